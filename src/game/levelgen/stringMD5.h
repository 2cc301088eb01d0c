#pragma once

// The MD5 digest (RFC 1321, core/util/md5.h) that level scripts take of texts with getStringMD5.

#include "platform/types.h"

#include <cstddef>

/// The digest as 32 upper-case hexadecimal digits in 'text' (33 bytes with the terminating zero).
void md5HexText(const U8* data, size_t length, char text[33]);
