#pragma once

// The canonical text of a loaded shape that tests/tools/dtsfix.py also prints: one JSON object, one
// key a line, floats as "%.9g". What a reader holds after loading: names, hierarchy, details, keys,
// sequences, materials and every mesh with its packed primitives and its vertices (read back from
// the packed data when the mesh keeps none of its own).

#include <string>

class TSShape;

namespace TSShapeTest
{
std::string dumpShape(const TSShape& shape);
} // namespace TSShapeTest
