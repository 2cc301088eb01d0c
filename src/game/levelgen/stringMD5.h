#pragma once

// The MD5 message digest (RFC 1321) that level scripts take of texts with getStringMD5.

#include "platform/types.h"

#include <cstddef>

/// The 16-byte digest of the bytes.
void md5Digest(const U8* data, size_t length, U8 digest[16]);
/// The digest as 32 upper-case hexadecimal digits in 'text' (33 bytes with the terminating zero).
void md5HexText(const U8* data, size_t length, char text[33]);
