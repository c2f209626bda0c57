# What is installed besides the executable (its rule is in the top
# CMakeLists.txt), and the Debian package made from it with cpack.

# The manual pages carry the version and the contact address, and are
# compressed without a name or a time stamp so that two builds give the
# same bytes.
find_program(HOSTAGE_GZIP gzip REQUIRED)
foreach(page hostage.6 hostage.ru.6)
  configure_file(docs/${page}.in docs/${page} @ONLY)
  add_custom_command(OUTPUT docs/${page}.gz
    COMMAND ${HOSTAGE_GZIP} -9nkf ${page}
    DEPENDS ${PROJECT_BINARY_DIR}/docs/${page}
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/docs
    VERBATIM)
  list(APPEND manual_pages docs/${page}.gz)
endforeach()
add_custom_target(hostage_manual_pages ALL DEPENDS ${manual_pages})
install(FILES ${PROJECT_BINARY_DIR}/docs/hostage.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_BINARY_DIR}/docs/hostage.ru.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/ru/man6
        RENAME hostage.6.gz)

install(FILES packaging/hostage.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/hostage.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

option(HOSTAGE_PACKAGE "Configure the Debian package, made with cpack (needs dpkg-dev)" OFF)
if(NOT HOSTAGE_PACKAGE)
  return()
endif()

# Without dpkg-shlibdeps cpack would still make a package, but one that
# depends on nothing and breaks where the C++ library is missing.
find_program(HOSTAGE_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(NOT HOSTAGE_DPKG_SHLIBDEPS)
  message(FATAL_ERROR "HOSTAGE_PACKAGE needs dpkg-shlibdeps to work out the package's dependencies: "
          "install dpkg-dev (apt-get install dpkg-dev)")
endif()

set(HOSTAGE_PACKAGE_MAINTAINER "hostage maintainers <maintainer@example.org>" CACHE STRING
    "Maintainer named in the Debian package")
if(HOSTAGE_PACKAGE_MAINTAINER MATCHES "@example\\.org>?$")
  message(WARNING "HOSTAGE_PACKAGE_MAINTAINER is still the placeholder '${HOSTAGE_PACKAGE_MAINTAINER}', "
          "which the package names as the one to write to. Set it: "
          "-DHOSTAGE_PACKAGE_MAINTAINER=\"Your Name <you@your.domain>\"")
endif()
set(HOSTAGE_DEBIAN_REVISION 1)
set(HOSTAGE_DEBIAN_VERSION ${PROJECT_VERSION}-${HOSTAGE_DEBIAN_REVISION})

# The doc folder: the licence in the machine-readable copyright format, the
# README, the release notes and the package's own changelog.
file(READ LICENSE licence_text)
string(REGEX REPLACE "\n+$" "" licence_text "${licence_text}")
string(REGEX REPLACE "\n\n" "\n.\n" licence_text "${licence_text}")
string(REGEX REPLACE "\n" "\n " licence_text "${licence_text}")
file(WRITE ${PROJECT_BINARY_DIR}/packaging/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: hostage
Upstream-Contact: ${HOSTAGE_CONTACT_EMAIL}

Files: *
Copyright: 2026 the hostage authors
License: Expat
 ${licence_text}
")
configure_file(packaging/changelog.Debian.in packaging/changelog.Debian @ONLY)
configure_file(NEWS packaging/changelog COPYONLY)
add_custom_command(OUTPUT packaging/changelog.Debian.gz packaging/changelog.gz
  COMMAND ${HOSTAGE_GZIP} -9nkf changelog.Debian changelog
  DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog.Debian ${PROJECT_BINARY_DIR}/packaging/changelog
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/packaging
  VERBATIM)
add_custom_target(hostage_package_docs ALL
  DEPENDS packaging/changelog.Debian.gz packaging/changelog.gz)
install(FILES
  ${PROJECT_BINARY_DIR}/packaging/copyright
  ${PROJECT_BINARY_DIR}/packaging/changelog.Debian.gz
  ${PROJECT_BINARY_DIR}/packaging/changelog.gz
  README.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hostage)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${HOSTAGE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_RELEASE ${HOSTAGE_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${HOSTAGE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# CPack puts the summary above this and indents it as Debian wants.
set(CPACK_PACKAGE_DESCRIPTION "You are a journalist locked in a drug lord's flat. Walk through its six
rooms, find what you need, and get out through a barred window with the
evidence. The texts are in Russian; the commands are short English words.

On a terminal of at least 80 columns by 24 rows the game draws its own
screen; through a pipe, or with TERM unset or dumb, it writes plain lines,
for scripts and screen readers.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
