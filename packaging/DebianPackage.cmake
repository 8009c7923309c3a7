# Installing and packaging on Linux, included by CMakeLists.txt: the program, its desktop
# entry, icon and manual page, the systemd user units of the unattended runs, the README,
# the changelog and the copyright. `cmake --install` puts them under the prefix
# (/usr/local by default); `cpack -G DEB` builds a Debian package that installs them
# under /usr.

set(FALDINE_MAINTAINER "Faldine developers <faldine@example.org>"
    CACHE STRING "The package's maintainer, \"Name <address>\": whoever builds the package")
set(FALDINE_DEBIAN_REVISION 1)
set(FALDINE_DEBIAN_VERSION "${FALDINE_VERSION_TEXT}-${FALDINE_DEBIAN_REVISION}")

# The licence as the copyright file's license paragraph holds it: each line indented
# by one space, an empty line as " .".
file(STRINGS LICENSE FALDINE_LICENSE_LINES)
set(FALDINE_LICENSE_PARAGRAPH_LINES)
foreach(line IN LISTS FALDINE_LICENSE_LINES)
  if(line STREQUAL "")
    set(line ".")
  endif()
  list(APPEND FALDINE_LICENSE_PARAGRAPH_LINES " ${line}")
endforeach()
list(JOIN FALDINE_LICENSE_PARAGRAPH_LINES "\n" FALDINE_LICENSE_TEXT)

set(FALDINE_PACKAGING_DIR ${CMAKE_CURRENT_BINARY_DIR}/packaging)
configure_file(packaging/faldine.1.in ${FALDINE_PACKAGING_DIR}/faldine.1 @ONLY)
configure_file(packaging/changelog.Debian.in ${FALDINE_PACKAGING_DIR}/changelog.Debian @ONLY)
configure_file(packaging/copyright.in ${FALDINE_PACKAGING_DIR}/copyright @ONLY)

# Manual pages and changelogs are installed compressed: gzip -9, without the file's
# name and time, so that the same sources give the same package.
set(FALDINE_COMPRESSED_FILES)
foreach(file faldine.1 changelog.Debian)
  set(source ${FALDINE_PACKAGING_DIR}/${file})
  add_custom_command(OUTPUT ${source}.gz
                     COMMAND gzip -9nkf ${source}
                     DEPENDS ${source}
                     VERBATIM)
  list(APPEND FALDINE_COMPRESSED_FILES ${source}.gz)
endforeach()
add_custom_target(faldine_compressed_documents ALL DEPENDS ${FALDINE_COMPRESSED_FILES})

install(TARGETS faldine RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(FALDINE_WITH_QT)
  install(TARGETS faldine-window RUNTIME DESTINATION ${FALDINE_WINDOW_PROGRAM_DIR})
  install(FILES packaging/faldine.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES packaging/faldine.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()
install(FILES ${FALDINE_PACKAGING_DIR}/faldine.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# systemd reads user units from /usr/lib/systemd/user and /usr/local/lib/systemd/user,
# whatever the libraries' directory of the platform is.
install(FILES packaging/faldine.service packaging/faldine.timer packaging/faldine-watch@.path
        DESTINATION lib/systemd/user)
install(FILES README.md ${FALDINE_PACKAGING_DIR}/changelog.Debian.gz
              ${FALDINE_PACKAGING_DIR}/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME faldine)

set(CPACK_PACKAGE_NAME faldine)
set(CPACK_PACKAGE_VENDOR Faldine)
set(CPACK_PACKAGE_VERSION ${FALDINE_VERSION_TEXT})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${FALDINE_DEBIAN_REVISION})
set(CPACK_PACKAGE_CONTACT "${FALDINE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${FALDINE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Writes the back-office files of restaurant sites from their QOR data files")
# The extended description, in lines that Debian's tools show unbroken (79 characters).
set(CPACK_PACKAGE_DESCRIPTION
    "Faldine reads the XML data file that the labour-scheduling system QOR exports
for each restaurant site, with the week's schedule and the employee records,
and writes the flat files that older back-office programs read, byte for byte
in their formats: the schedule, the shift list, the scheduled hours, the
projections and the employee records.

It keeps the sites and their settings, and runs from its window as well as
without one: from a daily timer, or when a data file changes (systemd user
units).")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_STRIP_FILES ON)
# The window needs a platform plugin, which no library the program links names.
if(FALDINE_WITH_QT)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
endif()
find_program(FALDINE_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(FALDINE_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
elseif(FALDINE_WITH_QT)
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS
         ", libqt6core6, libqt6gui6, libqt6widgets6, libpugixml1v5, libexpat1")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libpugixml1v5, libexpat1")
endif()
include(CPack)
