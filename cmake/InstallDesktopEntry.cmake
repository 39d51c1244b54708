# Run at install time (ZETO_DESKTOP_ENTRY: the entry's source): writes the desktop entry with its
# Exec naming the installed program by its full path, quoted as the desktop entry format asks, so
# the desktop starts it wherever the prefix is.
set(program "${CMAKE_INSTALL_PREFIX}/bin/zetoreader")
# Inside the quotes: \ " ` $ escaped with a backslash...
string(REPLACE "\\" "\\\\" program "${program}")
foreach(special "\"" "`" "$")
    string(REPLACE "${special}" "\\${special}" program "${program}")
endforeach()
# ...then every backslash once more for the string level, and % for the field codes.
string(REPLACE "\\" "\\\\" program "${program}")
string(REPLACE "%" "%%" program "${program}")
file(READ "${ZETO_DESKTOP_ENTRY}" entry)
string(REPLACE "\nExec=zetoreader " "\nExec=\"${program}\" " entry "${entry}")
set(target "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/applications/zetoreader.desktop")
message(STATUS "Installing: ${target}")
file(WRITE "${target}" "${entry}")
