// POSIX calls the tests use, in their Windows forms; every test source of the Windows build
// includes this first (tests/CMakeLists.txt).
#pragma once

#include <direct.h>
#include <process.h>
#include <stdlib.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

// Replaces the trailing XXXXXX of tmpl by a unique suffix and creates that folder.
inline char* mkdtemp(char* tmpl) {
  static std::atomic<unsigned> counter{0};
  const size_t n = std::strlen(tmpl);
  if (n < 6 || std::strcmp(tmpl + n - 6, "XXXXXX") != 0) {
    errno = EINVAL;
    return nullptr;
  }
  static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned v = static_cast<unsigned>(_getpid()) * 7919u + ++counter * 104729u +
                 static_cast<unsigned>(attempt);
    for (size_t k = 0; k < 6; ++k, v /= 36) tmpl[n - 6 + k] = digits[v % 36];
    if (_mkdir(tmpl) == 0) return tmpl;
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;
}

inline int setenv(const char* name, const char* value, int overwrite) {
  if (!overwrite && std::getenv(name) != nullptr) return 0;
  return _putenv_s(name, value);
}

inline int unsetenv(const char* name) {
  return _putenv_s(name, "");
}
