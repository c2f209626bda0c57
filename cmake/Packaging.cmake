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

option(HOSTAGE_PACKAGE "Configure the Debian package, made with cpack (needs dpkg-dev)" OFF)

# The day of the release, in the package's changelog and the metainfo: the
# time of SOURCE_DATE_EPOCH, else of the last commit, so that two builds of
# the same source say the same.
set(release_epoch "$ENV{SOURCE_DATE_EPOCH}")
if(release_epoch STREQUAL "")
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE release_epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
endif()
if(release_epoch MATCHES "^[0-9]+$")
  set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
  set(ENV{SOURCE_DATE_EPOCH} ${release_epoch})
  string(TIMESTAMP HOSTAGE_RELEASE_DATE "%Y-%m-%d" UTC)
  string(TIMESTAMP HOSTAGE_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
  set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")
else()
  string(TIMESTAMP HOSTAGE_RELEASE_DATE "%Y-%m-%d" UTC)
  string(TIMESTAMP HOSTAGE_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
endif()

# The desktop entry names the program by the path it is installed at, for a
# PATH without the games folder (systemd's, root's).
if(HOSTAGE_PACKAGE)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(installed_prefix ${CPACK_PACKAGING_INSTALL_PREFIX})
else()
  set(installed_prefix ${CMAKE_INSTALL_PREFIX})
endif()
if(IS_ABSOLUTE "${HOSTAGE_INSTALL_GAMESDIR}")
  set(HOSTAGE_INSTALLED_PROGRAM ${HOSTAGE_INSTALL_GAMESDIR}/hostage)
else()
  set(HOSTAGE_INSTALLED_PROGRAM ${installed_prefix}/${HOSTAGE_INSTALL_GAMESDIR}/hostage)
endif()
configure_file(packaging/hostage.desktop.in packaging/hostage.desktop @ONLY)

# An AppStream id is a domain reversed: the contact address's, with what an
# id cannot hold made safe, then the program's name.
string(REGEX REPLACE "^.*@" "" contact_domain "${HOSTAGE_CONTACT_EMAIL}")
string(TOLOWER "${contact_domain}" contact_domain)
string(REPLACE "-" "_" contact_domain "${contact_domain}")
string(REPLACE "." ";" domain_parts "${contact_domain}")
list(REVERSE domain_parts)
list(TRANSFORM domain_parts REPLACE "^([0-9])" "_\\1")
list(JOIN domain_parts "." HOSTAGE_APPSTREAM_ID)
string(APPEND HOSTAGE_APPSTREAM_ID ".hostage")
configure_file(packaging/hostage.metainfo.xml.in packaging/${HOSTAGE_APPSTREAM_ID}.metainfo.xml @ONLY)

install(FILES ${PROJECT_BINARY_DIR}/packaging/hostage.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/hostage.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_BINARY_DIR}/packaging/${HOSTAGE_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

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
set(HOSTAGE_DEBIAN_REVISION 1 CACHE STRING "The Debian revision of the package: 1 for the first package of a release")
if(NOT HOSTAGE_DEBIAN_REVISION MATCHES "^[0-9][A-Za-z0-9.+~]*$")
  string(REGEX REPLACE "[^ -~]" "?" shown_revision "${HOSTAGE_DEBIAN_REVISION}")
  message(FATAL_ERROR "HOSTAGE_DEBIAN_REVISION must start with a digit and hold only letters, digits "
          "and . + ~, got '${shown_revision}'")
endif()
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
# Debian compresses the documents of more than 4 kB; the README is one.
configure_file(README.md packaging/README.md COPYONLY)
add_custom_command(OUTPUT packaging/changelog.Debian.gz packaging/changelog.gz packaging/README.md.gz
  COMMAND ${HOSTAGE_GZIP} -9nkf changelog.Debian changelog README.md
  DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog.Debian ${PROJECT_BINARY_DIR}/packaging/changelog
          ${PROJECT_BINARY_DIR}/packaging/README.md
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/packaging
  VERBATIM)
add_custom_target(hostage_package_docs ALL
  DEPENDS packaging/changelog.Debian.gz packaging/changelog.gz packaging/README.md.gz)
install(FILES
  ${PROJECT_BINARY_DIR}/packaging/copyright
  ${PROJECT_BINARY_DIR}/packaging/changelog.Debian.gz
  ${PROJECT_BINARY_DIR}/packaging/changelog.gz
  ${PROJECT_BINARY_DIR}/packaging/README.md.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hostage)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${HOSTAGE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_STRIP_FILES ON)
# What cpack makes takes the umask of whoever runs it (a folder's mode from
# install is only ever masked further): the package's folders are set to
# 0755 and its archive's members to 0644 whatever it is.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/PackageFolderModes.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/PackageMemberModes.cmake)

set(CPACK_DEBIAN_PACKAGE_RELEASE ${HOSTAGE_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${HOSTAGE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# CPack puts the summary above this and indents it as Debian wants.
set(CPACK_PACKAGE_DESCRIPTION "You are a journalist locked in a drug lord's flat. Walk through its six
rooms, find what you need, and get out through a barred window with the
evidence. The texts are in English or in their Russian original; the
commands are short English words in both.

On a terminal of at least 80 columns by 24 rows the game draws its own
screen; through a pipe, or with TERM unset or dumb, it writes plain lines,
for scripts and screen readers.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
