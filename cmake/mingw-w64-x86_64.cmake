# Cross-building for 64-bit Windows with Debian's mingw-w64 (the compilers with POSIX
# threads, which std::thread needs). The libraries the program links come from
# scripts/cross-deps, installed under FALDINE_CROSS_PREFIX; nothing of the build machine's
# own libraries is ever looked at.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(FALDINE_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${FALDINE_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${FALDINE_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${FALDINE_MINGW_TRIPLET}-windres)

set(FALDINE_CROSS_PREFIX /var/cache/faldine-cross/${FALDINE_MINGW_TRIPLET}
    CACHE PATH "Where scripts/cross-deps installs the libraries built for Windows")
set(CMAKE_FIND_ROOT_PATH /usr/${FALDINE_MINGW_TRIPLET} ${FALDINE_CROSS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Everything linked in, the C and C++ runtimes and the threads library too, so that the
# programs run anywhere (under Wine as well) without DLLs beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# The built programs (the tests' discovery, CTest) run under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
