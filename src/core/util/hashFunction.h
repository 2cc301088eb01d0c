#pragma once

// Bob Jenkins' hash functions of 1996/1997: lookup2's 32-bit hash and lookup8's 64-bit hash of a
// byte buffer. String hashes, name tables and cache keys use them; the values are stable across
// runs and machines (bytes are read little-endian).

#include "platform/types.h"

/// lookup2: state words start as the golden ratio (twice) and the initial value.
U32 computeJenkinsHash(const void* data, U32 length, U32 initialValue);
/// lookup8: state words start as the initial value (twice) and the 64-bit golden ratio.
U64 computeJenkinsHash64(const void* data, U32 length, U64 initialValue);
