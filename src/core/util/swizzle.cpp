#include "core/util/swizzle.h"

// Constant-initialised, so they are ready before any other static object's constructor runs.
constinit Swizzle<U8, 4> SwizzleBGRA({2, 1, 0, 3});
constinit Swizzle<U8, 4> SwizzleARGB({3, 0, 1, 2});
constinit Swizzle<U8, 4> SwizzleRGBA({0, 1, 2, 3});
constinit Swizzle<U8, 4> SwizzleABGR({3, 2, 1, 0});
constinit Swizzle<U8, 3> SwizzleBGR({2, 1, 0});
constinit Swizzle<U8, 3> SwizzleRGB({0, 1, 2});
constinit NullSwizzle<U8, 4> SwizzleNull;
