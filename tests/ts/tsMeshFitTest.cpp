// Collision meshes fitted to shapes through TSShapeConstructor: the unit source shapes, the fit
// types and their names, the collision node, the error thresholds of convex hulls, primitives and
// their parameters, and what is recorded.

#include "ts/tsMeshFit.h"
#include "support/testPaths.h"

#include "console/console.h"
#include "console/consoleTestSupport.h"
#include "console/scriptObjectTestSupport.h"
#include "core/resourceManager.h"
#include "core/stream/memStream.h"
#include "support/testSupport.h"
#include "ts/tsMesh.h"
#include "ts/tsShape.h"
#include "ts/tsShapeConstructor.h"
#include "ts/tsShapeFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace TSShapeTest;

// File names are appended straight onto this string, here and in the fixture's SetUp, so it has to
// keep its closing slash.
const std::string kShapesDir = VL2Test::sourcePath("/game/core/art/shapes/");

/// A round mesh of radius 1 about the Y axis: a sphere, or with 'capsule' one whose hemispheres sit
/// at y = 0.5 and -0.5 around a cylinder between them. Wound as shapes wind triangles.
void roundMesh(bool capsule, std::vector<Point3F>& positions, std::vector<U32>& indices)
{
   // Eight stacks put a ring exactly on the equator (i = 4, phi = 90 degrees), where the capsule
   // is split. Sixteen slices, a multiple of four, put vertices right on the x and z axes, so the
   // extents reach the full radius and tests can compare them with exact sizes.
   const U32 slices = 16, stacks = 8;
   struct Ring
   {
      F32 y, r;
   };
   std::vector<Ring> rings;
   // The poles (i = 0 and i = stacks) are left out because they are single vertices added
   // separately. That leaves 7 rings for the sphere.
   for (U32 i = 1; i < stacks; i++)
   {
      const F32 phi = F32(M_PI) * F32(i) / F32(stacks);
      const F32 y = std::cos(phi), r = std::sin(phi);
      if (!capsule)
         rings.push_back({y, r});
      else if (i < stacks / 2)
         rings.push_back({y + 0.5f, r});
      else if (i == stacks / 2)
      {
         // The equator goes in twice, once for each hemisphere's edge. The band joining these two
         // rings becomes the cylinder wall, so no separate code is needed for it, and the capsule
         // ends up with 8 rings.
         rings.push_back({0.5f, 1.0f});
         rings.push_back({-0.5f, 1.0f});
      }
      else
         rings.push_back({y - 0.5f, r});
   }
   const F32 pole = capsule ? 1.5f : 1.0f;
   positions.clear();
   indices.clear();
   positions.push_back(Point3F(0, pole, 0));
   for (const Ring& ring : rings)
      for (U32 j = 0; j < slices; j++)
      {
         const F32 theta = 2.0f * F32(M_PI) * F32(j) / F32(slices);
         positions.push_back(Point3F(ring.r * std::cos(theta), ring.y, ring.r * std::sin(theta)));
      }
   positions.push_back(Point3F(0, -pole, 0));
   // The vertex order is top pole, rings from the top down, bottom pole. The sphere has 1 + 7 * 16
   // + 1 = 114 vertices, so this is 113; the capsule has 130.
   const U32 bottom = U32(positions.size()) - 1;
   auto add = [&](U32 a, U32 b, U32 c)
   {
      // Outward: (c - a) x (b - a) points away from the axis' centre.
      const Point3F n = mCross(positions[c] - positions[a], positions[b] - positions[a]);
      // The sum of the corners is three times the triangle's centroid, which points outward
      // because both shapes are convex around the origin. A negative dot means the normal points
      // inward, and swapping two corners turns it round. Callers can therefore pass corners in
      // either order.
      if (mDot(n, positions[a] + positions[b] + positions[c]) < 0.0f)
         std::swap(b, c);
      indices.insert(indices.end(), {a, b, c});
   };
   // The 1 skips the top pole, and the modulo closes the seam: at(2, 16) is 1 + 32 + 0 = 33, the
   // same vertex as at(2, 0). Without it the last slice would run on into the next ring.
   auto at = [&](U32 ring, U32 j) { return 1 + ring * slices + j % slices; };
   for (U32 j = 0; j < slices; j++)
   {
      // A slice is one triangle at the top pole, two for the quad between neighbouring rings, and
      // one at the bottom pole. For the sphere that makes 16 * (1 + 6 * 2 + 1) = 224 triangles.
      add(0, at(0, j), at(0, j + 1));
      for (U32 k = 0; k + 1 < rings.size(); k++)
      {
         add(at(k, j), at(k + 1, j), at(k + 1, j + 1));
         add(at(k, j), at(k + 1, j + 1), at(k, j + 1));
      }
      add(bottom, at(U32(rings.size()) - 1, j + 1), at(U32(rings.size()) - 1, j));
   }
}

/// The bytes of the unit shape the fitter copies from: "unit_cube.dts" (the cube from -0.5 to
/// 0.5), "unit_sphere.dts" (radius 1) or "unit_capsule.dts" (radius 1, cylinder y = -0.5 .. 0.5).
std::string unitShapeBytes(const std::string& file)
{
   // The cube file is the fixture's shape as it stands. The other two keep its node, object and
   // detail set-up and exchange the name and the mesh, so the three files share one structure.
   auto shape = makeCubeShape(false);
   if (file != "unit_cube.dts")
   {
      const bool capsule = file == "unit_capsule.dts";
      shape->names[1] = TSShape::internName(capsule ? "Capsule" : "Sphere");
      std::vector<Point3F> positions;
      std::vector<U32> indices;
      roundMesh(capsule, positions, indices);
      TSMesh* mesh = makeListMesh(positions, indices, TSPrimitive::NoMaterial);
      // A normal points from the nearest point of the shape's core to the vertex. For the sphere
      // the clamp gives y = 0, the centre. For the capsule it gives a point between y = -0.5 and
      // 0.5: the pole (0, 1.5, 0) is measured from (0, 0.5, 0) and gets (0, 1, 0). The loop counts
      // normals but reads positions, so it relies on makeListMesh making one normal for each
      // position.
      for (U32 i = 0; i < mesh->normals.size(); i++)
      {
         Point3F n = positions[i] -
                     Point3F(0, std::clamp(positions[i].y, capsule ? -0.5f : 0.0f, capsule ? 0.5f : 0.0f), 0);
         n.normalize();
         mesh->normals[i] = n;
      }
      // The shape holds its meshes as raw pointers, so the old one is freed before its slot is
      // overwritten.
      delete shape->meshes[0];
      shape->meshes[0] = mesh;
      // Bounds and radii still describe the cube at this point. They are replaced before
      // rebuildDerivedData runs; 1.5 is the distance from the capsule's centre to its pole.
      shape->bounds = mesh->bounds;
      shape->radius = shape->auxRadius = capsule ? 1.5f : 1.0f;
      shape->rebuildDerivedData();
   }
   return writeShape(*shape);
}

// The unit shapes in the game folder are what this builder writes; VL2_WRITE_UNIT_SHAPES=1 writes
// them again.
TEST(FitSourceShapes, TheGameFolderHoldsWhatTheBuilderWrites)
{
   for (const char* file : {"unit_cube.dts", "unit_sphere.dts", "unit_capsule.dts"})
   {
      const std::string bytes = unitShapeBytes(file);
      // This comes before the write, so a shape that failed to serialise can't replace a good file
      // with an empty one.
      ASSERT_FALSE(bytes.empty()) << file;
      // The stream is a temporary, closed at the end of the statement, so the comparison below
      // reads the finished file back. With the variable set, the comparison checks the file just
      // written.
      if (std::getenv("VL2_WRITE_UNIT_SHAPES"))
         std::ofstream(kShapesDir + file, std::ios::binary) << bytes;
      EXPECT_EQ(VL2Test::readFileText(kShapesDir + file), bytes) << file;
      auto shape = readShape(bytes);
      ASSERT_NE(shape, nullptr) << file;
      ASSERT_FALSE(shape->meshes.empty());
   }
}

// Runs the fitter the way a script does: bind() saves a shape to a temporary file, loads it and
// attaches a constructor named "Fit", then the tests call its methods through eval(). They check
// the result in three places: the loaded shape behind mHandle, the console lines in mCapture and
// the commands from recorded(). The three source-shape paths are global console variables, so
// SetUp points them at the source tree and TearDown puts relative paths back for whatever runs
// later in the process.
class MeshFitTest : public ScriptRunTest::ScriptFixture
{
protected:
   void SetUp() override
   {
      ScriptRunTest::ScriptFixture::SetUp();
      setPaths(kShapesDir + "unit_cube.dts", kShapesDir + "unit_sphere.dts", kShapesDir + "unit_capsule.dts");
   }
   void TearDown() override
   {
      // This stays null in tests that never call bind(). Otherwise the constructor goes first,
      // while the shape it is attached to is still held by mHandle.
      if (mConstructor)
         mConstructor->deleteObject();
      mHandle = Resource<TSShape>();
      setPaths("core/art/shapes/unit_cube.dts", "core/art/shapes/unit_sphere.dts",
               "core/art/shapes/unit_capsule.dts");
      ScriptRunTest::ScriptFixture::TearDown();
   }
   void setPaths(const std::string& cube, const std::string& sphere, const std::string& capsule)
   {
      Con::writeVariable("$pref::TSShapeConstructor::CubeShapePath", cube.c_str());
      Con::writeVariable("$pref::TSShapeConstructor::SphereShapePath", sphere.c_str());
      Con::writeVariable("$pref::TSShapeConstructor::CapsuleShapePath", capsule.c_str());
   }
   /// Writes the shape to a file of its own, loads it and binds the constructor "Fit" to it.
   TSShape* bind(TSShape& shape)
   {
      // A test may bind several times in a loop, so the previous "Fit" has to go before another
      // object takes that name. The pointer returned at the end is the copy loaded from disk, not
      // the argument, which may be a temporary that dies after the call.
      if (mConstructor)
         mConstructor->deleteObject();
      mHandle = Resource<TSShape>();
      // A new number for each call gives loadResource a path it hasn't met in this test, so a
      // shape changed by an earlier case can't come back.
      const std::string path = mFolder.file("shape" + std::to_string(mFiles++) + ".dts");
      std::ofstream(path, std::ios::binary) << writeShape(shape);
      mHandle = ResourceManager::instance().loadResource(Korvex::Path(path.c_str()));
      eval(("new TSShapeConstructor(Fit) { baseShape = \"" + path + "\"; };").c_str());
      mConstructor = Sim::lookupObjectOf<TSShapeConstructor>("Fit");
      EXPECT_NE(mConstructor, nullptr);
      // Loading and binding may print lines of their own. Clearing them here means printed() sees
      // just what the test's own calls produce.
      mCapture.clear();
      return mHandle.getPointer();
   }
   bool printed(const std::string& text)
   {
      for (const auto& line : mCapture.all())
         if (line.text == text)
            return true;
      return false;
   }
   /// The recorded commands as their script lines (without "%this.").
   std::vector<std::string> recorded()
   {
      U8 bytes[16384];
      MemStream stream(sizeof(bytes), bytes, true, true);
      mConstructor->getChangeSet().write(mHandle.getPointer(), stream, "");
      // The buffer is not initialised and has no terminator, so the length comes from the stream's
      // position.
      std::istringstream text(std::string(reinterpret_cast<const char*>(bytes), stream.tell()));
      std::vector<std::string> lines;
      for (std::string line; std::getline(text, line);)
      {
         if (!line.empty() && line.back() == '\r')
            line.pop_back();
         // Drops everything up to the first dot, so "%this.addNode(...)" becomes "addNode(...)"
         // and later dots in numbers stay. A line without a dot is kept whole, because npos + 1
         // wraps to 0.
         lines.push_back(line.substr(line.find('.') + 1));
      }
      return lines;
   }
   static Vector<Point3F> positionsOf(const TSMesh& mesh)
   {
      Vector<Point3F> points, normals;
      mesh.readPointsAndNormals(points, normals);
      return points;
   }
   /// The distinct positions of a mesh, rounded to 1e-4.
   static std::set<std::vector<long>> corners(const TSMesh& mesh)
   {
      // Integer triples in a set make the comparison independent of vertex order, repeats and
      // small float errors: both -0.5 and -0.49999 become -5000.
      std::set<std::vector<long>> out;
      for (const Point3F& p : positionsOf(mesh))
         out.insert({std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4)});
      return out;
   }
   static Box3F extentOf(const TSMesh& mesh)
   {
      // The box starts with its minimum above its maximum, so the first point sets both ends. A
      // mesh without points returns it in that state.
      Box3F box(Point3F(1e30f, 1e30f, 1e30f), Point3F(-1e30f, -1e30f, -1e30f));
      for (const Point3F& p : positionsOf(mesh))
         box.extend(p);
      return box;
   }
   /// The object's mesh in the detail level of that name (names of size -1 find slot 0 instead).
   TSMesh* meshAt(const char* object, const char* level)
   {
      const S32 o = mHandle->findObject(object);
      const S32 d = mHandle->findDetailByName(mHandle->findName(level));
      // An object may have fewer meshes than the shape has detail levels. Without the last test,
      // the index below would run into the meshes of the next object.
      if (o < 0 || d < 0 || mHandle->detailLevels[d].objectDetail >= mHandle->objects[o].meshCount)
         return nullptr;
      return mHandle->meshes[mHandle->objects[o].firstMesh + mHandle->detailLevels[d].objectDetail];
   }
   S32 nodeOfObject(const char* name)
   {
      const S32 o = mHandle->findObject(name);
      // A missing object gives -2, so it can't compare equal to a failed node look-up that returns
      // -1. Several tests compare the two results directly.
      return o < 0 ? -2 : mHandle->objects[o].nodeIndex;
   }

   VL2Test::TempFolder mFolder;
   Resource<TSShape> mHandle;
   TSShapeConstructor* mConstructor = nullptr;
   // Number of the next file. The latest bind() wrote number mFiles - 1, which the replay test
   // uses to load the same file again.
   U32 mFiles = 0;
};

TEST_F(MeshFitTest, EveryTypeWordFitsTheCube)
{
   struct Case
   {
      const char* type;
      const char* object;
      bool onCollisionNode;
      U32 hullCorners;
      /// The mesh's lowest z in its node's space.
      F32 low;
   };
   // The lowest z shows the size of the fit on a cube of side 1. A sphere through the corners has
   // half the space diagonal as its radius, sqrt(3) / 2 = 0.866; the capsule has half a face
   // diagonal, sqrt(2) / 2 = 0.707. A non-zero hullCorners turns on the corner comparison. The
   // mixed case shows that type words match whatever their case.
   const Case cases[] = {
       {"Box", "ColBox", true, 0, -0.5f},
       {"SPHERE", "ColSphere", true, 0, -0.8660254f},
       // The capsule runs along the first of three equal sides (x): turned off the identity, and
       // as wide as the square's diagonal.
       {"capsule", "ColCapsule", false, 0, -0.7071068f},
       {"10-dop x", "ColConvex", true, 8, -0.5f},
       {"10-DOP y", "ColConvex", true, 8, -0.5f},
       {"10-dop z", "ColConvex", true, 8, -0.5f},
       {"18-dop", "ColConvex", true, 8, -0.5f},
       {"26-dop", "ColConvex", true, 8, -0.5f},
       {"convex hulls", "ColConvex", true, 8, -0.5f},
   };
   for (const Case& c : cases)
   {
      TSShape* shape = bind(*makeCubeShape(false));
      ASSERT_NE(shape, nullptr);
      const std::string call =
          std::string("return Fit.addCollisionDetail(-1, \"") + c.type + "\", \"bounds\");";
      ASSERT_EQ(eval(call.c_str()), "1") << c.type;
      // The size argument ends the names: -1 gives the node Col-1, the mesh ColBox-1 and the level
      // collision-1. Objects are looked up without the number, as ColBox.
      const S32 col = shape->findNode("Col-1");
      ASSERT_GE(col, 0) << c.type;
      EXPECT_EQ(shape->nodes[col].parentIndex, -1);
      const std::string meshName = std::string(c.object) + "-1";
      // In the level collision-1, made for it.
      TSMesh* mesh = meshAt(c.object, "collision-1");
      ASSERT_NE(mesh, nullptr) << c.type;
      // A fit that needs no placement hangs directly on the collision node. One that is moved or
      // turned gets a node of its own, named after the mesh and placed under the collision node.
      if (c.onCollisionNode)
      {
         EXPECT_EQ(nodeOfObject(c.object), col) << c.type;
      }
      else
      {
         const S32 own = shape->findNode(meshName.c_str());
         ASSERT_GE(own, 0) << c.type;
         EXPECT_EQ(shape->nodes[own].parentIndex, col);
         EXPECT_EQ(nodeOfObject(c.object), own);
      }
      if (c.hullCorners)
      {
         // Every k-DOP of a cube's corners is that cube.
         std::set<std::vector<long>> expected;
         for (const Point3F& p : boxCorners(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f)))
            expected.insert({std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4)});
         EXPECT_EQ(corners(*mesh), expected) << c.type;
         // 12 triangles of 3 indices. More would mean that the bevel planes of a k-DOP had left
         // slivers at the cube's edges or corners.
         EXPECT_EQ(mesh->indexList.size(), 36u) << c.type;
         EXPECT_EQ(mesh->drawPrims[0].materialWord, 0x30000000u);
      }
      const Box3F box = extentOf(*mesh);
      EXPECT_NEAR(box.minExtents.z, c.low, 1e-3f) << c.type;
      const std::vector<std::string> lines = recorded();
      // Nodes are recorded before the command that fills them. The call gave three arguments, but
      // the record spells out all ten, so the defaults 4, 30, 30, 32 and three zeros show up in
      // the last line. The type keeps the caller's spelling.
      ASSERT_EQ(lines.size(), c.onCollisionNode ? 2u : 3u) << c.type;
      EXPECT_EQ(lines[0], "addNode(\"Col-1\", \"\", \"0 0 0 0 0 1 0\", \"0\");");
      if (!c.onCollisionNode)
      {
         // rfind with position 0 tests for a prefix. The node's transform follows it and is left
         // out of the comparison.
         EXPECT_EQ(lines[1].rfind("addNode(\"ColCapsule-1\", \"Col-1\", ", 0), 0u) << lines[1];
      }
      EXPECT_EQ(lines.back(), std::string("addCollisionDetail(\"-1\", \"") + c.type +
                                  "\", \"bounds\", \"4\", \"30\", \"30\", \"32\", \"0\", \"0\", \"0\");");
   }
}

TEST_F(MeshFitTest, TargetsAndTypesThatFail)
{
   struct Case
   {
      const char* call;
      const char* message;
      const char* notPrinted;
   };
   const Case cases[] = {
       {"addCollisionDetail(-1, \"box\", \"Nothing\")",
        "TSShapeConstructor::addCollisionDetail: Failed to initialise mesh fitter using target: Nothing", ""},
       // The target is checked before the type.
       {"addCollisionDetail(-1, \"cone\", \"Nothing\")",
        "TSShapeConstructor::addCollisionDetail: Failed to initialise mesh fitter using target: Nothing",
        "TSShape::addCollisionDetail: Invalid type: 'cone'"},
       {"addCollisionDetail(-1, \"cone\", \"bounds\")", "TSShape::addCollisionDetail: Invalid type: 'cone'",
        ""},
       {"addCollisionDetail(-1, \"12-dop\", \"Cube\")", "TSShape::addCollisionDetail: Invalid type: '12-dop'",
        ""},
   };
   for (const Case& c : cases)
   {
      TSShape* shape = bind(*makeCubeShape(false));
      // Counted after binding, so the check below shows that a refused call leaves no collision
      // node behind. Nothing is recorded either, so a saved script would not repeat the failed
      // call.
      const U32 nodes = shape->nodes.size();
      EXPECT_EQ(eval((std::string("return Fit.") + c.call + ";").c_str()), "0") << c.call;
      EXPECT_TRUE(printed(c.message)) << c.call;
      if (c.notPrinted[0])
      {
         EXPECT_FALSE(printed(c.notPrinted)) << c.call;
      }
      EXPECT_EQ(shape->nodes.size(), nodes);
      EXPECT_EQ(mConstructor->getChangeSet().size(), 0u) << c.call;
   }
}

TEST_F(MeshFitTest, AnObjectTargetInItsNodesPlace)
{
   // The roof sits 3 up, turned a quarter: its box is placed by a node of its own under Col-2.
   TSShape* shape = bind(*makeBuilding());
   ASSERT_EQ(eval("return Fit.addCollisionDetail(-2, \"box\", \"Roof\");"), "1");
   const S32 own = shape->findNode("ColBox-2");
   ASSERT_GE(own, 0);
   EXPECT_EQ(shape->nodes[own].parentIndex, shape->findNode("Col-2"));
   EXPECT_EQ(nodeOfObject("ColBox"), own);
   MatrixF pose;
   shape->rootPoseNodeTransform(own, pose);
   EXPECT_NEAR(pose.getPosition().z, 3.0f, 1e-3f);
   ASSERT_NE(meshAt("ColBox", "collision-2"), nullptr);
   const Box3F box = extentOf(*meshAt("ColBox", "collision-2"));
   const Point3F size = box.maxExtents - box.minExtents;
   // The volume is the same whichever axis each side of the box runs along, so the test doesn't
   // depend on how the fitter orders the axes.
   EXPECT_NEAR(size.x * size.y * size.z, 2.0f, 1e-3f);
}

TEST_F(MeshFitTest, AnExistingCollisionNodeIsResetFirst)
{
   auto source = makeCubeShape(false);
   // The node starts one unit up, so the identity expected below can only come from a reset. As
   // the node already exists, the record opens with setNodeTransform where a new node would give
   // addNode.
   ASSERT_TRUE(source->addNode("Col-1", "root", Point3F(0, 0, 1), RotationQuatF()));
   TSShape* shape = bind(*source);
   ASSERT_EQ(eval("return Fit.addCollisionDetail(-1, \"sphere\", \"Cube\");"), "1");
   MatrixF pose;
   shape->rootPoseNodeTransform(shape->findNode("Col-1"), pose);
   EXPECT_TRUE(pose.isIdentity());
   const std::vector<std::string> lines = recorded();
   ASSERT_EQ(lines.size(), 2u);
   EXPECT_EQ(lines[0], "setNodeTransform(\"Col-1\", \"0 0 0 0 0 1 0\", \"0\");");
   EXPECT_EQ(lines[1].rfind("addCollisionDetail(\"-1\", \"sphere\", \"Cube\"", 0), 0u);
}

TEST_F(MeshFitTest, ConvexHullsAreNamedWithLetters)
{
   // 32 separate unit cubes, two apart on a 4 x 4 x 2 grid, as one mesh: 5 levels of cuts part them.
   std::vector<Point3F> positions;
   std::vector<U32> indices;
   for (U32 i = 0; i < 32; i++)
   {
      // Integer division splits i into grid steps: i = 21 gives x = 1, y = 5 % 4 = 1 and z = 1, so
      // the corner is (2, 2, 2). The gaps of one unit let cuts pass between the cubes.
      const Point3F lo(F32(i % 4) * 2, F32(i / 4 % 4) * 2, F32(i / 16) * 2);
      const U32 first = U32(positions.size());
      for (const Point3F& p : boxCorners(lo, lo + Point3F(1, 1, 1)))
         positions.push_back(p);
      for (U32 k : boxTriangles())
         indices.push_back(first + k);
   }
   auto source = makeCubeShape(false);
   delete source->meshes[0];
   source->meshes[0] = makeListMesh(positions, indices, TSPrimitive::NoMaterial);
   TSShape* shape = bind(*source);
   // Five levels of halving give up to 2^5 = 32 pieces, one for each cube.
   ASSERT_EQ(eval("return Fit.addCollisionDetail(-1, \"convex hulls\", \"Cube\", 5, 0, 1);"), "1");
   // Hulls count from 0, and the first has no letter. Number 1 is B and 25 is Z; from 26 on there
   // are two letters with the lower digit first: 26 is AB, 27 is BB and 31, the last, is FB. GB
   // would be a 33rd hull.
   const char* names[] = {"ColConvex",   "ColConvexB",  "ColConvexZ",
                          "ColConvexAB", "ColConvexBB", "ColConvexFB"};
   for (const char* name : names)
   {
      EXPECT_GE(shape->findObject(name), 0) << name;
      EXPECT_EQ(nodeOfObject(name), shape->findNode("Col-1")) << name;
   }
   EXPECT_LT(shape->findObject("ColConvexGB"), 0);
   const TSMesh* first = meshAt("ColConvex", "collision-1");
   ASSERT_NE(first, nullptr);
   EXPECT_EQ(corners(*first).size(), 8u);
}

TEST_F(MeshFitTest, HullsBecomePrimitivesWithinTheirErrors)
{
   // A prism whose cross-section is a trapezoid of bases 1 and 0.2 and height 1: 60 % of its box.
   const std::vector<Point3F> prism = {Point3F(-0.5f, 0, 0), Point3F(0.5f, 0, 0),  Point3F(0.1f, 0, 1),
                                       Point3F(-0.1f, 0, 1), Point3F(-0.5f, 1, 0), Point3F(0.5f, 1, 0),
                                       Point3F(0.1f, 1, 1),  Point3F(-0.1f, 1, 1)};
   const std::vector<U32> prismTriangles = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 5, 1, 0, 4, 5,
                                            1, 6, 2, 1, 5, 6, 2, 7, 3, 2, 6, 7, 3, 4, 0, 3, 7, 4};
   std::vector<U32> wound;
   // The table lists corners so that (b - a) x (c - a) points outward. Shapes wind the other way,
   // so the last two corners are exchanged: 0, 1, 2 becomes 0, 2, 1.
   for (U32 t = 0; t < prismTriangles.size(); t += 3)
      wound.insert(wound.end(), {prismTriangles[t], prismTriangles[t + 2], prismTriangles[t + 1]});
   struct Case
   {
      bool prismShape;
      const char* errors;
      const char* object;
   };
   // The three numbers are the largest errors in percent for box, sphere and capsule. The error is
   // the part of the primitive's volume that the hull leaves empty: the prism leaves 40 % of its
   // box, so 50 accepts it and 30 doesn't; the cube leaves 63 % of its sphere, so 70 accepts it
   // and 60 doesn't. Zero switches a kind off, even for the cube, whose box would fit without
   // error.
   const Case cases[] = {
       {false, "0, 0, 0", "ColConvex"},
       {false, "50, 0, 0", "ColBox"},
       // A cube fills 37 % of its sphere.
       {false, "0, 70, 0", "ColSphere"},
       {false, "0, 60, 0", "ColConvex"},
       // Both within: the box's smaller error wins.
       {false, "50, 70, 0", "ColBox"},
       {false, "0, 0, 99", "ColCapsule"},
       {true, "50, 0, 0", "ColBox"},
       {true, "30, 0, 0", "ColConvex"},
   };
   for (const Case& c : cases)
   {
      auto source = makeCubeShape(false);
      if (c.prismShape)
      {
         delete source->meshes[0];
         source->meshes[0] = makeListMesh(prism, wound, TSPrimitive::NoMaterial);
      }
      TSShape* shape = bind(*source);
      const std::string call =
          std::string("return Fit.addCollisionDetail(-1, \"convex hulls\", \"Cube\", 4, 30, 30, 32, ") +
          c.errors + ");";
      ASSERT_EQ(eval(call.c_str()), "1") << c.errors;
      EXPECT_GE(shape->findObject(c.object), 0) << c.prismShape << " " << c.errors;
      // Counts the kinds present. A total of one shows that the primitive replaced the hull and
      // was not added beside it.
      S32 objects = 0;
      for (const char* kind : {"ColConvex", "ColBox", "ColSphere", "ColCapsule"})
         objects += shape->findObject(kind) >= 0;
      EXPECT_EQ(objects, 1) << c.errors;
   }
}

TEST_F(MeshFitTest, PrimitivesFromTheirParameters)
{
   struct Case
   {
      const char* mesh;
      const char* type;
      const char* params;
      const char* txfm;
      bool made;
      Point3F lo, hi;
   };
   // Box sizes are full lengths, so "2 4 2" spans -1 to 1, -2 to 2 and -1 to 1; two numbers are
   // too few and a fourth is ignored. A capsule takes its radius and the length of its cylinder
   // along y: "0.5 3" reaches 3 / 2 + 0.5 = 2. A length of zero or less leaves a sphere, but a
   // radius of zero or less is refused, as are nan and inf. An unknown type is reported as invalid
   // parameters too.
   const Case cases[] = {
       {"Box2", "box", "2 4", "0 0 0 0 0 1 0", false, {}, {}},
       {"Box2", "BOX", "2 4 2 9", "0 0 0 0 0 1 0", true, {-1, -2, -1}, {1, 2, 1}},
       {"Cap2", "capsule", "0.5 3", "0 0 0 0 0 1 0", true, {-0.5f, -2, -0.5f}, {0.5f, 2, 0.5f}},
       {"Cap2", "capsule", "0.5 0", "0 0 0 0 0 1 0", true, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
       {"Cap2", "capsule", "0.5 -3", "0 0 0 0 0 1 0", true, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
       {"Cap2", "capsule", "0 3", "0 0 0 0 0 1 0", false, {}, {}},
       {"Cap2", "capsule", "-1 3", "0 0 0 0 0 1 0", false, {}, {}},
       {"Sph2", "sphere", "2", "5 0 0 0 0 1 0", true, {3, -2, -2}, {7, 2, 2}},
       {"Sph2", "sphere", "nan", "0 0 0 0 0 1 0", false, {}, {}},
       {"Sph2", "sphere", "inf", "0 0 0 0 0 1 0", false, {}, {}},
       {"Box2", "box", "1 inf 1", "0 0 0 0 0 1 0", false, {}, {}},
       {"Cone2", "cone", "1", "0 0 0 0 0 1 0", false, {}, {}},
   };
   for (const Case& c : cases)
   {
      TSShape* shape = bind(*makeCubeShape(false));
      const std::string call = std::string("return Fit.addPrimitive(\"") + c.mesh + "\", \"" + c.type +
                               "\", \"" + c.params + "\", \"" + c.txfm + "\", \"root\");";
      ASSERT_EQ(eval(call.c_str()), c.made ? "1" : "0") << c.type << " " << c.params;
      TSMesh* mesh = shape->findMesh(c.mesh);
      if (!c.made)
      {
         EXPECT_EQ(mesh, nullptr);
         EXPECT_TRUE(printed(std::string("TSShapeConstructor::addPrimitive: Invalid params: '") + c.params +
                             "' for type '" + c.type + "'"))
             << c.params;
         EXPECT_EQ(mConstructor->getChangeSet().size(), 0u);
         continue;
      }
      ASSERT_NE(mesh, nullptr) << c.params;
      const Box3F box = extentOf(*mesh);
      for (U32 k = 0; k < 3; k++)
      {
         EXPECT_NEAR(box.minExtents[k], c.lo[k], 1e-4f) << c.params << " axis " << k;
         EXPECT_NEAR(box.maxExtents[k], c.hi[k], 1e-4f) << c.params << " axis " << k;
      }
      std::string base = c.mesh;
      // The digit at the end of the mesh name is its detail size, so "Box2" belongs to the object
      // "Box". Taking off one character works because these sizes have one digit. The object sits
      // on "root", so the transform must be in the vertices, as the sphere's range of 3 to 7
      // shows.
      base.pop_back();
      EXPECT_EQ(nodeOfObject(base.c_str()), shape->findNode("root"));
      const std::vector<std::string> lines = recorded();
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(lines.back(), std::string("addPrimitive(\"") + c.mesh + "\", \"" + c.type + "\", \"" +
                                  c.params + "\", \"" + c.txfm + "\", \"root\");");
   }
}

// A fitted primitive is recorded as its one command, which also puts the object on its node: a fresh
// load replays the written script without a line that names an object not made yet.
TEST_F(MeshFitTest, AFittedPrimitiveReplaysOnAFreshLoad)
{
   bind(*makeCubeShape(false));
   ASSERT_EQ(eval("return Fit.addPrimitive(\"Crate2\", \"box\", \"1 2 3\", \"0 0 0 0 0 1 0\", \"root\");"),
             "1");
   const std::vector<std::string> lines = recorded();
   ASSERT_EQ(lines.size(), 1u);
   EXPECT_EQ(lines[0], "addPrimitive(\"Crate2\", \"box\", \"1 2 3\", \"0 0 0 0 0 1 0\", \"root\");");
   eval("Fit.writeChangeSet();");

   const std::string path = mFolder.file("shape" + std::to_string(mFiles - 1) + ".dts");
   // Lets go of the edited shape, so the load below reads the file again and the crate can come
   // only from the replayed script.
   mHandle = Resource<TSShape>();
   mCapture.clear();
   mHandle = ResourceManager::instance().loadResource(Korvex::Path(path.c_str()));
   ASSERT_NE(mHandle.getPointer(), nullptr);
   // A replayed command that fails would print a line with the class name, so finding none shows
   // that the script ran without complaint.
   for (const auto& line : mCapture.all())
      EXPECT_EQ(line.text.find("TSShapeConstructor"), std::string::npos) << line.text;
   const S32 crate = mHandle->findObject("Crate");
   ASSERT_GE(crate, 0);
   EXPECT_EQ(mHandle->objects[crate].nodeIndex, mHandle->findNode("root"));
   EXPECT_NE(mHandle->findMesh("Crate2"), nullptr);
   // The replayed function stays defined for the name: the next shapes bound as "Fit" run none.
   eval("function Fit::onLoad(%this) {}");
}

TEST_F(MeshFitTest, AMissingSourceShape)
{
   TSShape* shape = bind(*makeCubeShape(false));
   const std::string missing = mFolder.file("none.dts");
   setPaths(missing, missing, missing);
   // A fit without its source mesh still adds its node and records its command.
   EXPECT_EQ(eval("return Fit.addCollisionDetail(-1, \"box\", \"bounds\");"), "1");
   EXPECT_TRUE(printed("TSShape::createMesh: Could not load source mesh from " + missing));
   EXPECT_GE(shape->findNode("Col-1"), 0);
   EXPECT_LT(shape->findObject("ColBox"), 0);
   // The node and the fit command are recorded even though no ColBox exists. addPrimitive below
   // behaves differently: without a mesh it returns false and the count stays at two.
   EXPECT_EQ(recorded().size(), 2u);
   EXPECT_EQ(eval("return Fit.addPrimitive(\"Box2\", \"box\", \"1 1 1\", \"0 0 0 0 0 1 0\", \"root\");"),
             "0");
   EXPECT_EQ(recorded().size(), 2u);
}

TEST_F(MeshFitTest, NotLoadedAndBeforeStartUp)
{
   eval("new TSShapeConstructor(Unbound) { baseShape = \"nowhere.dts\"; };");
   EXPECT_EQ(eval("return Unbound.addCollisionDetail(-1, \"box\", \"bounds\");"), "0");
   EXPECT_TRUE(printed("TSShapeConstructor::addCollisionDetail - shape not loaded"));
   EXPECT_EQ(eval("return Unbound.addPrimitive(\"Box2\", \"box\", \"1 1 1\", \"0 0 0 0 0 1 0\", \"root\");"),
             "0");
   EXPECT_TRUE(printed("TSShapeConstructor::addPrimitive - shape not loaded"));
   // Three to ten arguments.
   mCapture.clear();
   // Two arguments are below the minimum, so the call has to be turned down before the method body
   // runs. The missing "shape not loaded" line proves that it was.
   eval("Unbound.addCollisionDetail(-1, \"box\");");
   EXPECT_FALSE(printed("TSShapeConstructor::addCollisionDetail - shape not loaded"));
   for (const char* name : {"fnTSShapeConstructor_addCollisionDetail", "fnTSShapeConstructor_addPrimitive"})
      EXPECT_NE(ConsoleTest::findExport(name), nullptr) << name;
   // The exported function takes its arguments packed in one record. The address is cast without a
   // check, so the order and types here must match the export exactly, with strings as UTF-16.
   typedef bool (*FitExport)(EngineArgRecord<TSShapeConstructor*, S32, const UTF16*, const UTF16*, S32, F32,
                                             F32, S32, F32, F32, F32>);
   auto fit = FitExport(ConsoleTest::findExport("fnTSShapeConstructor_addCollisionDetail")->address());
   TSShapeConstructor* unbound = Sim::lookupObjectOf<TSShapeConstructor>("Unbound");
   const String box("box"), bounds("bounds");
   {
      ConsoleTest::EngineInitializedScope initialized;
      mCapture.clear();
      EXPECT_FALSE(
          fit({unbound, -1, box.wideChars(), bounds.wideChars(), 4, 30.0f, 30.0f, 32, 0.0f, 0.0f, 0.0f}));
      EXPECT_TRUE(printed("TSShapeConstructor::addCollisionDetail - shape not loaded"));
   }
   // The flag is global, so its value is saved and put back. Left at false, it would make exported
   // calls in later tests fail.
   const bool was = EngineAPI::isInitialized();
   EngineAPI::setInitialized(false);
   mCapture.clear();
   EXPECT_FALSE(
       fit({unbound, -1, box.wideChars(), bounds.wideChars(), 4, 30.0f, 30.0f, 32, 0.0f, 0.0f, 0.0f}));
   EngineAPI::setInitialized(was);
   EXPECT_TRUE(
       printed("EngineAPI: Engine not initialized when calling TSShapeConstructor::addCollisionDetail"));
   // mConstructor was never set in this test, so TearDown would leave this object behind.
   Sim::lookupObject("Unbound")->deleteObject();
}

TEST_F(MeshFitTest, FittedShapeDumps)
{
   TSShape* shape = bind(*makeCubeShape(false));
   ASSERT_EQ(eval("return Fit.addCollisionDetail(-1, \"box\", \"bounds\");"), "1");
   // The new level follows the shape's own, so it has objectDetail 1 and size -1. An object lists
   // just the levels where it has a mesh: 2 for Cube and -1 for ColBox.
   const std::string text = hierarchyDump(shape);
   // The detail's name prints as the process first interned it ("Collision-1" after other shapes).
   const std::string expected = "\r\nShape Hierarchy:\r\n"
                                "\r\n   Details:\r\n"
                                "      detail2, Subtree 0, objectDetail 0, size 2\r\n"
                                "      " +
                                ConsoleTest::spelling("collision-1") +
                                ", Subtree 0, objectDetail 1, size -1\r\n"
                                "\r\n   Subtrees:\r\n"
                                "      Subtree 0\r\n"
                                "         root --> Object Cube with following details:  2\r\n"
                                "         Col-1 --> Object ColBox with following details:  -1\r\n"
                                "\r\n   Sequences:\r\n"
                                "\r\n   Material list:\r\n"
                                "   material #0: 'cubeMat'.\r\n";
   EXPECT_EQ(text, expected);
}
} // namespace
