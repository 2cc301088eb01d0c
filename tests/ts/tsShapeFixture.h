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

/// The box of boxCorners with four corners of its own a face, each with the face's outward normal,
/// wound as boxTriangles winds them.
TSMesh* makeFacetedBoxMesh(const Point3F& lo, const Point3F& hi);

/// The packed rotation by an angle (radians) about a unit axis.
PackedQuat packedAbout(F32 angle, const Point3F& axis);

/// Appends a name to the shape's name table; its index.
S32 addShapeName(TSShape& shape, const char* text);
/// Appends a detail level of that name and size showing the object detail of a subshape.
void addDetail(TSShape& shape, const char* name, F32 size, S32 objectDetail = 0, S32 subShape = 0);
/// An imposter level of that size picturing 'sourceDetail': cards of 'dimension' pixels, the given
/// steps around the equator and between the poles (the name index 0).
TSShape::Detail imposterLevel(F32 size, S32 sourceDetail, S32 dimension = 64, S32 equatorSteps = 4,
                              S32 polarSteps = 0);
/// Appends an object of one mesh on a node.
void addObject(TSShape& shape, const char* name, S32 node, TSMesh* mesh);
/// Appends a sequence of the name (an index of the name table) one second long, of two keyframes
/// that move no node.
void addPlainSequence(TSShape& shape, S32 nameIndex, bool cyclic);
/// The hierarchy dump of the shape, through a fresh instance.
std::string hierarchyDump(TSShape* shape);
/// Gives the shape a material list of the one material (flags 3).
void setSingleMaterial(TSShape& shape, const char* name);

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

/// What the shape-object box holds besides its unit cube "Box" and its small "Lid".
struct ShapeBoxOptions
{
   /// Nodes "eye", "ear", "cam", "mount0".."mount2", "mount31" and "AIRepairNode".
   bool eye = true;
   bool ear = false;
   bool cam = false;
   bool mount31 = true;
   bool aiRepairNode = true;
   /// Plain detail levels before the collision detail (which then has this index).
   S32 detailsBefore = 1;
   /// The "Collision-1" detail (without it, no matching line-of-sight detail either).
   bool collision = true;
   /// "LOS-<collision index + 9>" after the collision detail, and an unmatched "LOS-20".
   bool matchingLineOfSight = true;
   bool extraLineOfSight = false;
   /// The box's depth along y (the cube is 1 x depth x 1).
   F32 depth = 1.0f;
   /// The root names the first mount node as its parent: a cycle that loaders refuse.
   bool parentCycle = false;
   /// Each face of "Box" has corners of its own with the face's outward normal (24 corners), as
   /// lighting and reflections need; without it the eight shared corners all have normal +z.
   bool faceNormals = false;
};
/// The shape of the shape-object tests: a unit cube "Box" (x and z from -0.5 to 0.5) and a small
/// "Lid" on top, both on "root"; a detail "detail2" and a "Collision-1" detail showing both; the
/// nodes of the options; sequences "Damage", "Visibility", a cyclic "spin" and a non-cyclic "open",
/// each one second long and moving no node.
std::unique_ptr<TSShape> makeShapeBox(const ShapeBoxOptions& options = ShapeBoxOptions());

/// The hull wedge of the convex tests: one object "Wedge" on "root", a ramp whose floor is the
/// unit square around the origin (z = 0) rising to height 1 at y = 0.5 (six corners, eight
/// triangles); details "detail2" and "Collision-1" show it.
std::unique_ptr<TSShape> makeHullWedge();
/// The corners of the hull wedge, in the order its mesh lists them.
std::vector<Point3F> hullWedgeCorners();

/// The item box: a cube of side 0.4 resting on the origin (z from 0 to 0.4) as the object "Item"
/// on "root", with "detail2" and "Collision-1", and a cyclic sequence "ambient".
std::unique_ptr<TSShape> makeItemBox();

/// Two line-of-sight cubes on "root": "Front" (y from -1.5 to -0.5) and "Back" (y from 0.5 to 1.5),
/// x and z from -0.5 to 0.5. "detail2" and "Collision-1" show both; "LOS-10" (the collision
/// detail's partner, listed first) shows only Back, "LOS-11" only Front.
std::unique_ptr<TSShape> makeSightPair();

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
