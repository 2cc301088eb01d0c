#pragma once

// Shapes the shape tests share, built in memory, and helpers that write and read them.

#include "ts/tsShape.h"

#include <ctime>
#include <memory>
#include <string>
#include <vector>

class TSMesh;
class TSSkinMesh;

namespace TSShapeTest
{
/// The shape of the round trips: nodes "root", "mid" and "Bip01 Tip"; the object "Box" with three
/// detail meshes (a coloured cube with a second UV set, strips, lists), "Panel" with a sorted mesh,
/// "Col" with a mesh at "Collision-1" only, and an unnamed skin of five influences a vertex; the
/// sequences "walk" (rotations, translations and uniform scales, two triggers, two ground frames,
/// cyclic and path-tracking) and "wave" (a blend with visibility and frame keys); two materials.
/// Derived data are built (with no device unless one is current).
std::unique_ptr<TSShape> makeFixtureShape();

/// A unit cube (one object "Cube" on node "root", one detail "detail2" of size 2) whose triangles use
/// one material "cubeMat", or no material.
std::unique_ptr<TSShape> makeCubeShape(bool withMaterial = true);

/// A standard mesh of the given vertices and triangle-list indices (material 0), with normals +z.
TSMesh* makeListMesh(const std::vector<Point3F>& positions, const std::vector<U32>& indices,
                     U32 material = 0);

/// The corners of a box, index = x + 2y + 4z with each bit choosing the maximum on its axis.
std::vector<Point3F> boxCorners(const Point3F& lo, const Point3F& hi);
/// The twelve triangles of a box over those corners as a list, two per face (faces -z, +z, -y, +y,
/// -x, +x), wound as shapes wind them: (c - a) x (b - a) points out of the box.
std::vector<U32> boxTriangles();

/// Appends a name to the shape's name table; its index.
S32 addShapeName(TSShape& shape, const char* text);
/// Appends a detail level of that name and size showing the object detail of a subshape.
void addDetail(TSShape& shape, const char* name, F32 size, S32 objectDetail = 0, S32 subShape = 0);
/// Appends an object of one mesh on a node.
void addObject(TSShape& shape, const char* name, S32 node, TSMesh* mesh);

/// A building: the object "Box" (a 2-unit cube) on node "root" and "Roof" (1 x 2 x 1) on node
/// "upper", 3 units up and turned a quarter about z. Details "detail2" (size 2), "Collision-1",
/// "LOS-10" and "LOS-3" all show both meshes.
std::unique_ptr<TSShape> makeBuilding();
/// The shape-space triangles of the building in its root pose, three corners each.
std::vector<Point3F> buildingTriangles(const TSShape& shape);
/// The earliest hit of the segment on any triangle (brute force), with the triangle's outward
/// normal.
bool bruteForceHit(const std::vector<Point3F>& triangles, const Point3F& start, const Point3F& end,
                   F32& bestT, Point3F& normal);

/// The bytes of a shape written as version 28, or 24 with 'old'.
std::string writeShape(TSShape& shape, bool old = false);
/// A shape read from bytes; null when the reader refuses them.
std::unique_ptr<TSShape> readShape(const std::string& bytes);

/// Runs tests/tools/dtsfix.py with the arguments; its exit status, standard output in 'output'.
int runDtsfix(const std::vector<std::string>& args, std::string* output = nullptr);
/// Whether python3 can run the tool on this machine.
bool dtsfixAvailable();

/// Sets a file's access and modification times to 'seconds' after the epoch (a test failure when
/// the file cannot be touched).
void setModifyTime(const std::string& path, time_t seconds);
} // namespace TSShapeTest
