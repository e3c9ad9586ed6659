# Blocks of --help's text turned into roff for the manual page, so that the
# page repeats them without a second copy to keep in step.

# TEXT with roff's special characters written out: a backslash, a minus sign,
# and a dot or an apostrophe that would start a request.
function(roff_escaped out text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The list under "Коды выхода:", one ".TP" item per status, lines that go on
# an item indented further.
function(help_exit_statuses_as_roff out help)
  string(REGEX MATCH "\nКоды выхода:\n(  [^\n]+\n)+" block "${help}")
  if(NOT block)
    message(FATAL_ERROR "help.txt has no list under \"Коды выхода:\"")
  endif()
  string(REGEX REPLACE "^\nКоды выхода:\n" "" block "${block}")
  roff_escaped(block "${block}")
  string(REGEX REPLACE "(^|\n)  ([0-9]+)  +" "\\1.TP\n.B \\2\n" block "${block}")
  string(REGEX REPLACE "\n +" "\n" block "${block}")
  string(REGEX REPLACE "\n$" "" block "${block}")
  set(${out} "${block}" PARENT_SCOPE)
endfunction()

# The last paragraph, as lines that roff fills.
function(help_last_paragraph_as_roff out help)
  string(REGEX MATCH "\n\n([^\n]+\n)+$" block "${help}")
  if(NOT block)
    message(FATAL_ERROR "help.txt does not end in a paragraph")
  endif()
  string(REGEX REPLACE "^\n\n" "" block "${block}")
  string(REGEX REPLACE "\n$" "" block "${block}")
  roff_escaped(block "${block}")
  set(${out} "${block}" PARENT_SCOPE)
endfunction()
