// The C runtime's standard streams of a program built for the window (GUI subsystem): started
// without standard handles, stdin, stdout and stderr belong to no descriptor at all (their
// descriptor reads -2), and freopen refuses such a stream. Once a descriptor 0, 1 or 2 has
// something behind it, the stream is tied to it here.
#pragma once
#include <io.h>

#include <cstdio>

// Ties stream to descriptor fd when it has none; a stream with one keeps it.
inline void TieStreamToDescriptor(FILE* stream, int fd) {
  if (_fileno(stream) >= 0) return;
#ifdef _UCRT
  static_cast<void>(fd);  // the UCRT's streams are opaque; its own start ties them
#else
  stream->_file = fd;  // msvcrt's FILE is public; its flags already say read or write
#endif
  std::clearerr(stream);
}
