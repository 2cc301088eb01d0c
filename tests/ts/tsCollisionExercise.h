#pragma once

// Runs every collision query of a shape that was read from outside: detail bounds, accelerators,
// the detail pairing, the meshes' trees, and an instance's polygon lists, convexes and rays over
// every detail. Used by the shape reader's fuzz target and its mutation test; nothing may crash or
// read outside the shape's tables.

class TSShape;

namespace TSShapeTest
{
/// The number of ray and box queries that hit, so that callers can see the queries did work.
unsigned exerciseCollision(TSShape& shape);
} // namespace TSShapeTest
