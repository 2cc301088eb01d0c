#pragma once

// Real roots of quadratic, cubic and quartic polynomials. Each solver is a replaceable function
// pointer that starts with the portable version. Roots go to the front of the array in ascending
// order; entries past the returned count are not written. Degenerate or complex cases give 0.

#include "platform/types.h"

/// a*x^2 + b*x + c = 0; roots[2].
extern U32 (*solveQuadratic)(F32 a, F32 b, F32 c, F32* roots);
/// a*x^3 + b*x^2 + c*x + d = 0; roots[3].
extern U32 (*solveCubic)(F32 a, F32 b, F32 c, F32 d, F32* roots);
/// a*x^4 + b*x^3 + c*x^2 + d*x + e = 0; roots[4].
extern U32 (*solveQuartic)(F32 a, F32 b, F32 c, F32 d, F32 e, F32* roots);
