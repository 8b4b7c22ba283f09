# Settings of the Windows build (cross-built with scripts/windows/mingw-w64.cmake).
# Windows 10 API level; no min/max macros; the POSIX names of the C runtime (localtime_r,
# popen, ...) stay visible.
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 WIN32_LEAN_AND_MEAN NOMINMAX
  _POSIX_THREAD_SAFE_FUNCTIONS)
set(CMAKE_CXX_EXTENSIONS ON)
set(CMAKE_C_EXTENSIONS ON)
# The benchmarks and fuzzing stay with the Linux build.
set(QUOVIX_BUILD_BENCH OFF CACHE BOOL "" FORCE)
set(QUOVIX_FUZZ OFF CACHE BOOL "" FORCE)
# The host's resource compiler may compress with zstd, which the cross-built Qt cannot read.
set(CMAKE_AUTORCC_OPTIONS --no-zstd)
