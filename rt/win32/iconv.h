// The iconv calls of rt/RTEncoding.cpp on Windows, which has no iconv: conversions between
// UTF-8 and the Windows code pages (GBK is code page 936) through MultiByteToWideChar and
// WideCharToMultiByte. Same contract as POSIX iconv for what the callers use: E2BIG when the
// output is full, EILSEQ at an invalid or unrepresentable character (input left at it),
// EINVAL at an incomplete sequence at the end of the input.
#pragma once

#include <cstddef>

typedef void* iconv_t;

iconv_t iconv_open(const char* tocode, const char* fromcode);
size_t iconv(iconv_t cd, char** inbuf, size_t* inbytesleft, char** outbuf, size_t* outbytesleft);
int iconv_close(iconv_t cd);
