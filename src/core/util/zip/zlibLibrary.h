#pragma once

// zlib, opened at the first stream deflated or inflated: a run that reads no compressed member or
// font cache never loads it. Every call goes through the table.

#include "platform/platformDlibrary.h"

#include <zlib.h>

/// The functions the engine calls, by their zlib names (the Init2 ones behind zlib's macros).
#define KORVEX_ZLIB_FUNCTIONS(X)                                                                             \
   X(compress2)                                                                                              \
   X(compressBound)                                                                                          \
   X(deflate)                                                                                                \
   X(deflateEnd)                                                                                             \
   X(deflateInit2_)                                                                                          \
   X(inflate)                                                                                                \
   X(inflateEnd)                                                                                             \
   X(inflateInit2_)                                                                                          \
   X(inflateReset)                                                                                           \
   X(uncompress)

KORVEX_LIBRARY_TABLE(ZlibLibrary, KORVEX_ZLIB_FUNCTIONS)

/// The library, opened on the first call from any thread.
inline KORVEX_REQUIRED_LIBRARY(ZlibLibrary, KORVEX_ZLIB_FUNCTIONS, zlibLibrary, "libz.so.1")
