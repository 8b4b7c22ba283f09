# CMake toolchain for the Windows build: x86_64 mingw-w64 with POSIX threads (std::thread,
# std::mutex), static C and C++ runtimes so that the programs need no mingw DLL beside them.
# QUOVIX_WIN_PREFIX (cache variable or environment) names the prefix of the cross-built
# libraries (scripts/windows/build-deps.sh); QUOVIX_WIN_QT_PREFIX the one of Qt.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
# Test programs run under 64-bit Wine (Debian: /usr/lib/wine/wine64, or the wine launcher),
# through wine-run.sh so that Wine's helper processes do not hold CTest's pipe open.
find_program(QUOVIX_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(QUOVIX_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${QUOVIX_WINE})
endif()

if(NOT QUOVIX_WIN_PREFIX AND DEFINED ENV{QUOVIX_WIN_PREFIX})
  set(QUOVIX_WIN_PREFIX "$ENV{QUOVIX_WIN_PREFIX}")
endif()
if(NOT QUOVIX_WIN_QT_PREFIX AND DEFINED ENV{QUOVIX_WIN_QT_PREFIX})
  set(QUOVIX_WIN_QT_PREFIX "$ENV{QUOVIX_WIN_QT_PREFIX}")
endif()
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${QUOVIX_WIN_PREFIX} ${QUOVIX_WIN_QT_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUOVIX_WIN_PREFIX QUOVIX_WIN_QT_PREFIX)

if(QUOVIX_WIN_PREFIX)
  # pkg-config sees only the cross-built libraries, never the host's.
  set(ENV{PKG_CONFIG_LIBDIR} "${QUOVIX_WIN_PREFIX}/lib/pkgconfig")
  set(ENV{PKG_CONFIG_PATH} "")
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
endif()

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
