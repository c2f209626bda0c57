# The manual page and the Debian package. The executable's own install rule
# is in the top CMakeLists.txt.
install(FILES ${PROJECT_SOURCE_DIR}/docs/hostage.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

set(HOSTAGE_PACKAGE_MAINTAINER "hostage maintainers <maintainer@example.org>" CACHE STRING
    "Maintainer named in the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hostage)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${HOSTAGE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${HOSTAGE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# CPack puts the summary above this and indents it as Debian wants.
set(CPACK_PACKAGE_DESCRIPTION "You are a journalist locked in a drug lord's flat. Walk through its six
rooms, find what you need, and get out through a barred window with the
evidence. The texts are in Russian; the commands are short English words.

On a terminal of at least 80 columns by 24 rows the game draws its own
screen; through a pipe, or with TERM unset or dumb, it writes plain lines,
for scripts and screen readers.")
# The library dependencies are read off the executable (needs dpkg-shlibdeps
# from dpkg-dev).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
