#pragma once

// The engine's fixed-width value types, used throughout in place of the C names.

#include <cstddef>
#include <cstdint>

typedef int8_t S8;
typedef uint8_t U8;
typedef int16_t S16;
typedef uint16_t U16;
typedef int32_t S32;
typedef uint32_t U32;
typedef int64_t S64;
typedef uint64_t U64;
typedef float F32;
typedef double F64;

typedef char UTF8;
typedef char16_t UTF16;
typedef char32_t UTF32;

typedef size_t dsize_t;

static const S8 S8_MIN = INT8_MIN;
static const S8 S8_MAX = INT8_MAX;
static const U8 U8_MAX = UINT8_MAX;
static const S16 S16_MIN = INT16_MIN;
static const S16 S16_MAX = INT16_MAX;
static const U16 U16_MAX = UINT16_MAX;
static const S32 S32_MIN = INT32_MIN;
static const S32 S32_MAX = INT32_MAX;
static const U32 U32_MAX = UINT32_MAX;
static const F32 F32_MAX = 3.402823466e+38F;
static const F32 F32_MIN = 1.175494351e-38F;

/// Marks a function or variable that the library exports by name; everything else stays hidden.
#define KORVEX_EXPORT __attribute__((visibility("default")))

#define KORVEX_ARRAY_COUNT(a) (sizeof(a) / sizeof((a)[0]))

/// printf-style format checking for the engine's formatting functions.
#define KORVEX_PRINTF(fmtIndex, firstArg) __attribute__((format(printf, fmtIndex, firstArg)))
