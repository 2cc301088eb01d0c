#pragma once

// The engine's CRC-32 (reflected polynomial 0xEDB88320). Engine checksums start from 0xFFFFFFFF and
// use the register as it comes out, without the final inversion of the standard CRC-32: the sum of
// "123456789" is 0x340BC6D9, the complement of the standard check value. Only the zip code
// complements its sums.

#include "platform/types.h"

/// Continues the CRC register 'crc' over 'length' bytes and returns the new register.
U32 computeCrc32(const void* data, dsize_t length, U32 crc = 0xFFFFFFFF);
