# The message catalogues, po/*.po, compiled at build time into a C++ table of the core library
# (tools/catalogue.py, which reads each file with GNU gettext's msgfmt). Appends the table to
# HK_CORE_SOURCES; HK_ROOT is the source folder.
find_program(HK_PYTHON python3 REQUIRED)
find_program(HK_MSGFMT msgfmt REQUIRED)
file(GLOB HK_CATALOGUES CONFIGURE_DEPENDS ${HK_ROOT}/po/*.po)
set(HK_CATALOGUE_TABLE ${CMAKE_BINARY_DIR}/generated/catalogue_table.cpp)
add_custom_command(OUTPUT ${HK_CATALOGUE_TABLE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND ${HK_PYTHON} ${HK_ROOT}/tools/catalogue.py compile ${HK_CATALOGUE_TABLE}
    ${HK_ROOT}/po/messages.pot ${HK_CATALOGUES}
  DEPENDS ${HK_ROOT}/tools/catalogue.py ${HK_ROOT}/po/messages.pot ${HK_CATALOGUES}
  COMMENT "Compiling the message catalogues"
  VERBATIM)
list(APPEND HK_CORE_SOURCES ${HK_CATALOGUE_TABLE})
