# Packaging on Windows, included by CMakeLists.txt: `cpack -G ZIP` builds
# faldine-<version>-win64.zip with the program, the README, the licence and the
# definition of the daily task (packaging/faldine-task.xml), all at the top of the archive, so that it
# unpacks into the folder the README names (C:\Faldine).

install(TARGETS faldine RUNTIME DESTINATION .)
install(FILES README.md LICENSE packaging/faldine-task.xml DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME faldine)
set(CPACK_PACKAGE_VENDOR Faldine)
set(CPACK_PACKAGE_VERSION ${FALDINE_VERSION_TEXT})
set(CPACK_SYSTEM_NAME win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_STRIP_FILES ON)
include(CPack)
