# Writes the link graph of the configured tree into FILE, for
# scripts/check-layers, one fact a line, fields split by tabs:
#   folder  DIR                 a folder whose CMakeLists.txt was read
#   target  NAME TYPE           a library or an executable
#   source  NAME PATH           one of its source files in the tree
#   link    NAME OTHER          what it links
#   usage   NAME OTHER          what its users get with it (PUBLIC, INTERFACE)
#   build   NAME DIR            a folder of the build its includes come from
#   handed  NAME DIR            one that its users' includes come from too
# Paths are relative to the source tree; written at configure time, so that
# the check sees the graph CMake itself follows.
# Appends to the variable named OUT one fact KIND of TARGET for each entry of its
# PROPERTY, those within the folder UNDER only when it is given. Entries
# that are generator expressions, such as $<LINK_ONLY:...> for a private
# library that only the linker sees, are left out.
function(link_graph_facts out kind target property under)
  get_target_property(entries ${target} ${property})
  set(facts "${${out}}")
  foreach(entry IN LISTS entries)
    if(NOT entry OR entry MATCHES "\\$<")
      continue()
    endif()
    if(under)
      cmake_path(IS_PREFIX under "${entry}" NORMALIZE inside)
      if(NOT inside)
        continue()
      endif()
    endif()
    string(APPEND facts "${kind}\t${target}\t${entry}\n")
  endforeach()
  set(${out} "${facts}" PARENT_SCOPE)
endfunction()

function(write_link_graph file)
  set(lines "")
  set(folders ${PROJECT_SOURCE_DIR})
  while(folders)
    list(POP_FRONT folders folder)
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${folder})
    if(relative STREQUAL "")
      set(relative ".")
    endif()
    string(APPEND lines "folder\t${relative}\n")
    get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${subfolders})
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|INTERFACE_LIBRARY|EXECUTABLE)$")
        continue()
      endif()
      string(APPEND lines "target\t${target}\t${type}\n")
      get_target_property(sources ${target} SOURCES)
      get_target_property(source_dir ${target} SOURCE_DIR)
      foreach(source IN LISTS sources)
        if(source MATCHES "\\$<")
          continue()
        endif()
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE path)
        cmake_path(IS_PREFIX CMAKE_BINARY_DIR ${path} NORMALIZE generated)
        cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${path} NORMALIZE in_tree)
        if(in_tree AND NOT generated)
          file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${path})
          string(APPEND lines "source\t${target}\t${path}\n")
        endif()
      endforeach()
      if(NOT type STREQUAL "INTERFACE_LIBRARY")
        link_graph_facts(lines link ${target} LINK_LIBRARIES "")
        link_graph_facts(lines build ${target} INCLUDE_DIRECTORIES ${CMAKE_BINARY_DIR})
      endif()
      link_graph_facts(lines usage ${target} INTERFACE_LINK_LIBRARIES "")
      link_graph_facts(lines handed ${target} INTERFACE_INCLUDE_DIRECTORIES ${CMAKE_BINARY_DIR})
    endforeach()
  endwhile()
  file(WRITE ${file} "${lines}")
endfunction()
