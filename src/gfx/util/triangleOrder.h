#pragma once

// Reorders the triangles of an indexed triangle list so that consecutive triangles reuse recently
// transformed vertices: Forsyth's linear-speed vertex cache optimisation over a simulated cache of
// 32 vertices. Shapes run it over their triangle lists when they build their index buffers.

#include "platform/types.h"

/// Writes the triangles of 'input' (indexCount indices, three per triangle, each below
/// vertexCount) to 'output' in cache-friendly order, each triangle keeping its three indices in
/// their order. Input that is not such a list (no vertices or indices, a count that is no multiple
/// of 3, an index out of range) is copied to the output unchanged.
void optimizeTriangleOrder(U32 vertexCount, U32 indexCount, const U32* input, U32* output);
