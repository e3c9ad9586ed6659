# Runs at install time, once the prefix is known: writes the desktop entry
# with the launcher's full path, so that it starts the program also where the
# prefix's bin/ is not on PATH.

set(prefix "${CMAKE_INSTALL_PREFIX}")

# Exec takes a quoted argument with \ " ` $ escaped, and the key's value
# escapes \ once more; % stands for itself as %%.
set(exec "${prefix}/${TAYNOVYAZ_BINDIR}/taynovyaz")
string(REPLACE "\\" "\\\\\\\\" exec "${exec}")
foreach(special "\"" "`" "$")
  string(REPLACE "${special}" "\\\\${special}" exec "${exec}")
endforeach()
string(REPLACE "%" "%%" exec "${exec}")
set(TAYNOVYAZ_EXEC "\"${exec}\"")
configure_file("${TAYNOVYAZ_DESKTOP_TEMPLATE}" "${TAYNOVYAZ_STAGE_DIR}/org.taynovyaz.Taynovyaz.desktop" @ONLY)
file(INSTALL DESTINATION "${prefix}/${TAYNOVYAZ_APPLICATIONS_DIR}" TYPE FILE
     FILES "${TAYNOVYAZ_STAGE_DIR}/org.taynovyaz.Taynovyaz.desktop")
