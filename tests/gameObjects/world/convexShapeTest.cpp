// Convex brushes without a GPU: the default cube's geometry, surface lines saved and loaded again,
// hostile "surface" texts refused, faceless surfaces culled, resizing, ray casts against the planes,
// one convex per collider, polygon lists for collision and export, contacts with a box, physics
// bodies from the test plug-in, and the update on the wire.

#include "gameObjects/world/convexShape.h"

#include "collision/boxConvex.h"
#include "collision/collision.h"
#include "collision/concretePolyList.h"
#include "collision/optimizedPolyList.h"
#include "console/consoleTestSupport.h"
#include "console/scriptEval.h"
#include "console/simTestSupport.h"
#include "core/stream/bitStream.h"
#include "core/stream/memStream.h"
#include "gameObjects/physics/testPhysicsPlugin.h"
#include "gfx/recordingDevice.h"
#include "math/mRandom.h"
#include "scene/sceneContainer.h"
#include "scene/sceneManager.h"
#include "sim/netConnection.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// The fixture adds a global scene manager to the simulation, created after it and destroyed after
// its teardown, so that the scene outlasts the simulation's own cleanup. Most shapes here come
// from script through scripted(), which names them and finds them again by that name; saved() and
// surfaceLines() turn a shape back into text, and the two counters walk the collision lists.
class ConvexShapeTest : public SimTest::SimFixture
{
protected:
   void SetUp() override
   {
      SimFixture::SetUp();
      SceneManager::createGlobal();
   }
   void TearDown() override
   {
      SimFixture::TearDown();
      SceneManager::destroyGlobal();
   }

   /// A shape made by script with the given "surface" lines (none: the default cube).
   static ConvexShape* scripted(const char* name, const std::vector<std::string>& surfaces = {},
                                const char* fields = "")
   {
      // With the name Bad and one surface "1 2 3" the script reads: new ConvexShape(Bad) { surface
      // = "1 2 3"; }; with the extra fields placed ahead of the surfaces. Repeated assignments to
      // the one field append surfaces, they don't replace each other.
      std::string script = std::string("new ConvexShape(") + name + ") { " + fields;
      for (const std::string& surface : surfaces)
         script += " surface = \"" + surface + "\";";
      Con::evaluateScript((script + " };").c_str());
      return dynamic_cast<ConvexShape*>(Sim::lookupObject(name));
   }

   static std::string saved(ConvexShape* shape)
   {
      return SimTest::written([shape](Stream& stream) { shape->write(stream, 0); });
   }

   static std::vector<std::string> surfaceLines(const std::string& text)
   {
      std::vector<std::string> lines;
      // The search resumes one character past the last match, so it can't find the same line
      // twice. Each entry runs up to its line end but leaves that out, which lets lines of two
      // saves be compared directly.
      for (size_t at = text.find("surface = \""); at != std::string::npos;
           at = text.find("surface = \"", at + 1))
         lines.push_back(text.substr(at, text.find("\r\n", at) - at));
      return lines;
   }

   static U32 workingCount(Convex& convex)
   {
      U32 count = 0;
      // The list is a ring whose head is no entry itself: the walk starts behind the head and
      // stops on coming back to it, so an empty list, with the head linked to itself, gives 0.
      ConvexLink& head = convex.workingList();
      for (ConvexLink* link = head.workingNext; link != &head; link = link->workingNext)
         count++;
      return count;
   }

   static U32 ringCount(Convex& head)
   {
      // The count leaves out the ring's head, which belongs to the shape and stays when the last
      // convex has gone.
      U32 count = 0;
      for (Convex* c = head.ringNext(); c != &head; c = c->ringNext())
         count++;
      return count;
   }
};

void expectBrushPoint(const Point3F& actual, const Point3F& expected, F32 tolerance = 1e-4f)
{
   EXPECT_NEAR(actual.x, expected.x, tolerance);
   EXPECT_NEAR(actual.y, expected.y, tolerance);
   EXPECT_NEAR(actual.z, expected.z, tolerance);
}
} // namespace

TEST_F(ConvexShapeTest, WithoutSurfacesItIsTheUnitCube)
{
   ConvexShape* cube = scripted("Cube");
   ASSERT_NE(cube, nullptr);
   // 513 is two bits, 512 and 1. Masking before the comparison demands both and leaves the shape
   // free to have other type bits.
   EXPECT_EQ(cube->getTypeMask() & 513u, 513u);
   EXPECT_FALSE(cube->isGhostable());
   EXPECT_TRUE(cube->isClientObject());
   EXPECT_EQ(cube->mMaterialName, String("Grid512_OrangeLines_Mat"));
   const ConvexShapeGeometry& geometry = cube->getGeometry();
   EXPECT_EQ(geometry.faces.size(), 6u);
   // Faces share the eight corners here, but not in the vertex count below: 6 faces of 2 triangles
   // with 3 vertices make 36.
   EXPECT_EQ(geometry.points.size(), 8u);
   EXPECT_EQ(cube->getTriangleCount(), 12u);
   EXPECT_EQ(cube->getVertexCount(), 36u);
   expectBrushPoint(cube->getObjBox().minExtents, Point3F(-0.5f, -0.5f, -0.5f));
   expectBrushPoint(cube->getObjBox().maxExtents, Point3F(0.5f, 0.5f, 0.5f));
   for (U32 f = 0; f < geometry.faces.size(); f++)
   {
      const ConvexShapeFace& face = geometry.faces[f];
      // The id is the index of the surface that made the face. It equals the face's own index here
      // because no surface of the cube is without a face.
      EXPECT_EQ(face.id, S32(f));
      EXPECT_EQ(face.points.size(), 4u);
      EXPECT_EQ(face.edges.size(), 4u);
      EXPECT_EQ(face.triangles.size(), 2u);
      EXPECT_NEAR(face.area, 1.0f, 1e-4f);
      expectBrushPoint(face.centre, face.normal * 0.5f);
      // The centre's texture coordinate is (-0.5, -0.5); each corner is half a unit off on both.
      for (const Point2F& uv : face.texcoords)
      {
         EXPECT_NEAR(std::fabs(uv.x + 0.5f), 0.5f, 1e-4f);
         EXPECT_NEAR(std::fabs(uv.y + 0.5f), 0.5f, 1e-4f);
      }
      // The winding runs clockwise seen from in front: the first triangle's normal points inward.
      const Point3F& a = geometry.points[face.points[face.triangles[0].p0]];
      // A triangle's p0 to p2 are places in the face's own point list, and that list holds indices
      // into the geometry's points, hence the double look-up.
      const Point3F& b = geometry.points[face.points[face.triangles[0].p1]];
      const Point3F& c = geometry.points[face.points[face.triangles[0].p2]];
      EXPECT_LT(mDot(mCross(b - a, c - a), face.normal), 0.0f) << "face " << f;
   }
   EXPECT_STREQ(Con::evaluateScript("return Cube.surface;"), "");
}

TEST_F(ConvexShapeTest, EachFaceCarriesItsTableColourIntoTheVertexBuffer)
{
   GFXTest::RecordingDevice device;
   ConvexShape* cube = scripted("Cube");
   ASSERT_NE(cube, nullptr);
   ASSERT_TRUE(cube->hasRenderBuffers());
   const auto* buffer = static_cast<GFXTest::RecordingVertexBuffer*>(cube->getVertexBuffer());
   ASSERT_EQ(buffer->bytes().size(), 36 * sizeof(ConvexVert));
   const ConvexVert* vertices = reinterpret_cast<const ConvexVert*>(buffer->bytes().data());
   for (U32 v = 0; v < 36; v++)
   {
      // Four-cornered faces give six vertices each, so a division finds the face: vertices 0 to 5
      // belong to face 0 and 30 to 35 to face 5.
      const U8* expected = ConvexShape::FaceColors[v / 6];
      const U8* actual = reinterpret_cast<const U8*>(&vertices[v].color.packed);
      for (U32 k = 0; k < 4; k++)
         EXPECT_EQ(actual[k], expected[k]) << "vertex " << v;
      EXPECT_EQ(vertices[v].normal, cube->getGeometry().faces[v / 6].normal);
   }
   const auto* indices = static_cast<GFXTest::RecordingPrimitiveBuffer*>(cube->getPrimitiveBuffer());
   ASSERT_EQ(indices->indices().size(), 36u);
   // The indices simply count up. No vertex is shared, even inside a face or along an edge, so
   // each one can hold the normal and colour of its own face.
   for (U32 i = 0; i < 36; i++)
      EXPECT_EQ(indices->indices()[i], U16(i));
}

// A prism of seventeen sides has nineteen faces: the seventeenth face takes the first colour again.
TEST_F(ConvexShapeTest, FacesPastTheSixteenthTakeTheColoursFromTheStart)
{
   GFXTest::RecordingDevice device;
   const U32 sides = 17;
   std::vector<std::string> surfaces;
   auto add = [&](const Point3F& tangent, const Point3F& binormal, const Point3F& normal)
   {
      // The three axes must be right-handed, tangent cross binormal giving the normal, because the
      // text form keeps just a rotation and a position. At angle 0 a side has (0,1,0) x (0,0,1) =
      // (1,0,0). Each plane then lies half a unit from the origin along its normal.
      MatrixF surface;
      surface.setColumn(0, tangent);
      surface.setColumn(1, binormal);
      surface.setColumn(2, normal);
      surface.setPosition(normal * 0.5f);
      surfaces.push_back(ConvexShape::surfaceText(surface).chars());
   };
   add(Point3F(1, 0, 0), Point3F(0, 1, 0), Point3F(0, 0, 1));
   add(Point3F(-1, 0, 0), Point3F(0, 1, 0), Point3F(0, 0, -1));
   for (U32 k = 0; k < sides; k++)
   {
      const F32 angle = 2.0f * 3.14159265f * F32(k) / F32(sides);
      add(Point3F(-std::sin(angle), std::cos(angle), 0), Point3F(0, 0, 1),
          Point3F(std::cos(angle), std::sin(angle), 0));
   }
   ConvexShape* prism = scripted("Prism", surfaces);
   ASSERT_NE(prism, nullptr);
   const Vector<ConvexShapeFace>& faces = prism->getGeometry().faces;
   ASSERT_EQ(faces.size(), sides + 2);
   ASSERT_TRUE(prism->hasRenderBuffers());
   const auto* buffer = static_cast<GFXTest::RecordingVertexBuffer*>(prism->getVertexBuffer());
   const ConvexVert* vertices = reinterpret_cast<const ConvexVert*>(buffer->bytes().data());
   // Faces differ in vertex count here, so a running total finds where each one starts: a cap with
   // 17 corners splits into 15 triangles, or 45 vertices, and a side into 2 triangles, or 6.
   U32 first = 0;
   for (U32 f = 0; f < faces.size(); f++)
   {
      // Faces 16, 17 and 18 wrap round to colours 0, 1 and 2.
      const U8* expected = ConvexShape::FaceColors[f % 16];
      const U8* actual = reinterpret_cast<const U8*>(&vertices[first].color.packed);
      for (U32 k = 0; k < 4; k++)
         EXPECT_EQ(actual[k], expected[k]) << "face " << f;
      first += faces[f].triangles.size() * 3;
   }
   EXPECT_EQ(buffer->bytes().size(), first * sizeof(ConvexVert));
}

TEST_F(ConvexShapeTest, ATrapezoidsCentreIsTheMirrorOfItsCentroidThroughThePointAverage)
{
   // The cube with its +x side slanted: x = 0 at the top, 0.5 at the bottom. The +y face is a
   // trapezoid.
   ConvexShape* cube = scripted("Cube");
   ASSERT_NE(cube, nullptr);
   ConvexShape* shape = new ConvexShape;
   // The first five surfaces are kept and the sixth, the +x side, is left out for the slanted one
   // to replace.
   for (U32 i = 0; i < 5; i++)
      shape->surfaces().push_back(cube->surfaces()[i]);
   const F32 root5 = std::sqrt(5.0f);
   MatrixF slanted;
   // The slanted plane is 2x + z = 0.5, through (0.25, 0, 0): at z = 0.5 it gives x = 0 and at z =
   // -0.5 it gives x = 0.5. The division by the root of 5 brings the axes (1, 0, -2) and (2, 0, 1)
   // to unit length.
   slanted.setColumn(0, Point3F(1, 0, -2) / root5);
   slanted.setColumn(1, Point3F(0, 1, 0));
   slanted.setColumn(2, Point3F(2, 0, 1) / root5);
   slanted.setPosition(Point3F(0.25f, 0, 0));
   shape->surfaces().push_back(slanted);
   // The surfaces go in before registration, since a shape registered without any becomes the
   // default cube.
   ASSERT_TRUE(shape->registerWithSim());
   SimTest::inRoot(shape);

   const ConvexShapeGeometry& geometry = shape->getGeometry();
   const ConvexShapeFace* face = nullptr;
   // The face is looked up by its surface's index, 2 for the +y side, and not by its place among
   // the faces.
   for (const ConvexShapeFace& f : geometry.faces)
      if (f.id == 2)
         face = &f;
   ASSERT_NE(face, nullptr);
   ASSERT_EQ(face->points.size(), 4u);
   // The point average a and the area centroid g in the face's plane (x, z).
   Point3F a(0, 0, 0);
   for (U32 index : face->points)
      a += geometry.points[index];
   a /= 4.0f;
   // The sum of cross products is twice the signed area, so the centroid divides by three times
   // that sum. The sign depends on the winding direction and cancels out in gx and gz; for the
   // area it has to be removed. Parallel sides of 0.5 and 1, one unit apart, give 0.75.
   F32 area = 0, gx = 0, gz = 0;
   for (U32 k = 0; k < 4; k++)
   {
      // The face's point list need not follow the outline. The winding gives the order around it,
      // and the modulo closes the loop from the last corner to the first.
      const Point3F& p = geometry.points[face->points[face->winding[k]]];
      const Point3F& q = geometry.points[face->points[face->winding[(k + 1) % 4]]];
      const F32 cross = p.x * q.z - q.x * p.z;
      area += cross;
      gx += (p.x + q.x) * cross;
      gz += (p.z + q.z) * cross;
   }
   const Point3F g(gx / (3 * area), 0.5f, gz / (3 * area));
   EXPECT_NEAR(std::fabs(area) * 0.5f, 0.75f, 1e-5f);
   EXPECT_NEAR(face->area, 0.75f, 1e-5f);
   // In (x, z) the corners average to (-0.125, 0) and the centroid is about (-0.111, -0.056), so
   // the mirrored centre is about (-0.139, 0.056). On a cube face the two points coincide and this
   // rule would not show.
   expectBrushPoint(face->centre, a * 2.0f - g);
   EXPECT_GT((face->centre - g).len(), 0.01f) << "not the centroid";
   // Building the geometry moves the surface's position to its face's centre, so what is saved
   // later is this point and not the one first set.
   expectBrushPoint(shape->surfaces()[2].getPosition(), face->centre);
}

TEST_F(ConvexShapeTest, SurfaceLinesSaveAndLoadByteForByte)
{
   ConvexShape* cube = scripted("Cube");
   ASSERT_NE(cube, nullptr);
   const std::string first = saved(cube);
   const std::vector<std::string> lines = surfaceLines(first);
   ASSERT_EQ(lines.size(), 6u);
   EXPECT_EQ(lines[0], "surface = \"0 0 0 1 0 0 0.5\";");
   EXPECT_NE(first.find("\r\n\r\n   surface = "), std::string::npos) << "an empty line, then three spaces";

   // Loaded again under another name, the shape saves the same text. Names are interned without
   // regard to letter case, so a name another test spelled first keeps that spelling.
   auto nameAt = [](const std::string& text, const char* name)
   { return VL2Test::lowerCase(text).find(VL2Test::lowerCase(name)); };
   std::string copy = first;
   // The brackets are part of the match, so just the object's name is replaced. The length given
   // must fit the old name: 6 characters for (Cube), 7 for (Wedge).
   copy.replace(nameAt(copy, "(Cube)"), 6, "(Copy)");
   Con::evaluateScript(copy.c_str());
   ConvexShape* loaded = dynamic_cast<ConvexShape*>(Sim::lookupObject("Copy"));
   ASSERT_NE(loaded, nullptr);
   ASSERT_EQ(loaded->surfaces().size(), 6u);
   for (U32 i = 0; i < 6; i++)
      for (U32 k = 0; k < 16; k++)
         EXPECT_NEAR(loaded->surfaces()[i].m[k], cube->surfaces()[i].m[k], 1e-6f) << i << " " << k;
   std::string again = saved(loaded);
   // The spelling is taken from the first save, not written out as "(Cube)", because the interned
   // name may have other letter case and the texts are compared byte for byte.
   again.replace(nameAt(again, "(Copy)"), 6, first.substr(nameAt(first, "(Cube)"), 6));
   EXPECT_EQ(again, first);

   // A slanted wedge keeps its surfaces through a save too.
   ConvexShape* wedge = scripted(
       "Wedge", {"0 0 0 1 0 0 0.5", "0 1 0 0 0 0 -0.5", "0.382683 0 0 0.92388 0 0.3 0.2", "0 0 1 0 0 -0.5 0",
                 "0 -0.707107 0 0.707107 -0.5 0 0", "0 0.707107 0 0.707107 0.5 0 0"});
   ASSERT_NE(wedge, nullptr);
   const std::string wedgeText = saved(wedge);
   std::string wedgeCopy = wedgeText;
   wedgeCopy.replace(nameAt(wedgeCopy, "(Wedge)"), 7, "(WedgeCopy)");
   Con::evaluateScript(wedgeCopy.c_str());
   ConvexShape* wedgeLoaded = dynamic_cast<ConvexShape*>(Sim::lookupObject("WedgeCopy"));
   ASSERT_NE(wedgeLoaded, nullptr);
   // Texts are compared here, not matrices: the numbers are rounded when written, and what must
   // hold is that loading and saving again changes nothing more.
   EXPECT_EQ(surfaceLines(saved(wedgeLoaded)), surfaceLines(wedgeText));
}

TEST_F(ConvexShapeTest, HostileSurfaceTextsAreRefusedWithALine)
{
   // Among the causes for refusal are too few numbers, a value that is not a number or is
   // infinite, letters, and 1e39, which is beyond the largest 32-bit float of about 3.4e38.
   const char* const bad[] = {
       "", "1 2 3", "0 0 0 1 0 0", "nan 0 0 1 0 0 0", "0 0 0 1 0 0 inf", "a b c d e f g", "0 0 0 1 1e39 0 0"};
   for (const char* text : bad)
   {
      // A new capture for each text makes sure that the line found was logged for this text and
      // not for an earlier one.
      ConsoleTest::LevelCapture capture;
      // The shape is never registered, so no default cube is filled in and a count of 0 shows that
      // the text added nothing.
      ConvexShape shape;
      EXPECT_FALSE(shape.addSurfaceFromText(text)) << text;
      EXPECT_EQ(shape.surfaces().size(), 0u) << text;
      EXPECT_TRUE(capture.has(ConsoleLogLevelError, std::string("ConvexShape - bad surface '") + text + "'"))
          << text;
   }
   // Through the field too: nothing is appended, the shape falls back to the cube.
   ConvexShape* shape = scripted("Bad", {"1 2 3"});
   ASSERT_NE(shape, nullptr);
   EXPECT_EQ(shape->surfaces().size(), 6u);

   // At most 256 surfaces; the next one gives one line and is ignored.
   ConvexShape many;
   // The limit counts surfaces as they come: the 256 equal ones here are accepted without being
   // merged.
   for (U32 i = 0; i < ConvexShape::MaxSurfaces; i++)
      ASSERT_TRUE(many.addSurfaceFromText("0 0 0 1 0 0 0.5"));
   // The capture starts after the accepted surfaces, so its one line must come from the surface
   // past the limit.
   ConsoleTest::LevelCapture capture;
   EXPECT_FALSE(many.addSurfaceFromText("0 0 0 1 0 0 0.5"));
   EXPECT_EQ(many.surfaces().size(), ConvexShape::MaxSurfaces);
   EXPECT_EQ(capture.all().size(), 1u);
}

TEST_F(ConvexShapeTest, AFacelessSurfaceKeepsItsPlaceUntilCulled)
{
   // The cube and a seventh surface above it that touches nothing.
   ConvexShape* cube = scripted("Cube");
   ASSERT_NE(cube, nullptr);
   std::vector<std::string> texts;
   for (const MatrixF& surface : cube->surfaces())
      texts.push_back(ConvexShape::surfaceText(surface).chars());
   // This plane lies at z = 2, parallel to the top at 0.5 and facing the same way. The solid ends
   // below it, so no corner falls on it and it gets no face.
   texts.push_back("0 0 0 1 0 0 2");
   ConvexShape* shape = scripted("Capped", texts);
   ASSERT_NE(shape, nullptr);
   ASSERT_EQ(shape->surfaces().size(), 7u);
   EXPECT_EQ(shape->getGeometry().faces.size(), 6u);
   EXPECT_EQ(shape->getGeometry().points.size(), 8u);
   // With no face there is no centre to move to, so the surface keeps the position it was given.
   expectBrushPoint(shape->surfaces()[6].getPosition(), Point3F(0, 0, 2));
   // A ray from above still meets the top face, not the faceless plane.
   RayHitInfo hit;
   // The ray runs 10 units down from z = 5 and meets the top at (5 - 0.5) / 10 = 0.45. Stopping at
   // the faceless plane would give 0.3.
   ASSERT_TRUE(shape->intersectRay(Point3F(0, 0, 5), Point3F(0, 0, -5), &hit));
   EXPECT_EQ(hit.userData, 0u);
   EXPECT_NEAR(hit.t, 0.45f, 1e-5f);

   Vector<U32> removed;
   // Culling reports the index a removed surface had, and shortens surfaces and planes together so
   // that an index still means the same entry in both.
   shape->cullEmptyPlanes(&removed);
   ASSERT_EQ(removed.size(), 1u);
   EXPECT_EQ(removed[0], 6u);
   EXPECT_EQ(shape->surfaces().size(), 6u);
   EXPECT_EQ(shape->getPlanes().size(), 6u);
}

TEST_F(ConvexShapeTest, ResizingTheCubeSetsEachPlanesDistance)
{
   ConvexShape* cube = scripted("Cube");
   ASSERT_NE(cube, nullptr);
   cube->resizePlanes(Point3F(2, 4, 6));
   // A plane's d is minus its distance from the origin along its normal, so a size of 6 along z
   // gives -3 for both z faces. The surfaces run +z, -z, +y, -y, -x, +x.
   const F32 distances[6] = {-3, -3, -2, -2, -1, -1};
   const Point3F positions[6] = {Point3F(0, 0, 3),  Point3F(0, 0, -3), Point3F(0, 2, 0),
                                 Point3F(0, -2, 0), Point3F(-1, 0, 0), Point3F(1, 0, 0)};
   for (U32 i = 0; i < 6; i++)
   {
      EXPECT_NEAR(cube->getPlanes()[i].d, distances[i], 1e-5f) << i;
      expectBrushPoint(cube->surfaces()[i].getPosition(), positions[i]);
   }
   // The planes and positions above are already right without this call; the object box is checked
   // after it, once the geometry has been rebuilt from the new surfaces.
   cube->updateGeometry();
   expectBrushPoint(cube->getObjBox().minExtents, Point3F(-1, -2, -3));
   expectBrushPoint(cube->getObjBox().maxExtents, Point3F(1, 2, 3));
}

TEST_F(ConvexShapeTest, OutlinesAndSurfaceMatrices)
{
   ConvexShape* cube = scripted("Cube");
   ASSERT_NE(cube, nullptr);
   Vector<Point3F> outline;
   cube->getSurfaceLineList(0, outline);
   // The outline is closed: four corners, then the first one again, so it can be drawn as a single
   // line strip.
   ASSERT_EQ(outline.size(), 5u);
   expectBrushPoint(outline[4], outline[0]);
   for (const Point3F& p : outline)
      EXPECT_NEAR(p.z, 0.5f, 1e-5f);
   // The list is emptied first, so a size of 0 afterwards means that neither index outside the
   // range, 6 or -1, added a point.
   outline.clear();
   cube->getSurfaceLineList(6, outline);
   cube->getSurfaceLineList(-1, outline);
   EXPECT_EQ(outline.size(), 0u);
   EXPECT_EQ(cube->getSurfaceWorldMat(9), MatrixF());
   cube->setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(10, 0, 0)));
   // The surface's own position (0, 0, 0.5) is carried by the shape's transform to (10, 0, 0.5).
   expectBrushPoint(cube->getSurfaceWorldMat(0).getPosition(), Point3F(10, 0, 0.5f));
}

// The editor's face outlines: one blended, depth-tested line list per face, so that the faces of
// other solids hide them; the device's transforms come back as they were.
TEST_F(ConvexShapeTest, FaceEdgesDrawOneDepthTestedLineListPerFace)
{
   GFXTest::RecordingDevice device;
   ConvexShape* cube = scripted("Cube");
   ASSERT_NE(cube, nullptr);
   // Moving the cube gives the drawing a transform of its own to set, so a world matrix left
   // behind would show in the comparison below.
   cube->setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(10, 0, 0)));
   const MatrixF world = device.worldMatrix();
   const MatrixF projection = device.projectionMatrix();
   const struct
   {
      // Face -1 asks for the edges of the whole brush, 0 to 5 for one face; other numbers, such as
      // 6 and -2, draw nothing.
      S32 face;
      size_t draws;
   } cases[] = {{-1, 6}, {2, 1}, {5, 1}, {6, 0}, {-2, 0}};
   for (const auto& c : cases)
   {
      device.draws.clear();
      cube->renderFaceEdges(c.face, ColorI(255, 0, 0, 128));
      ASSERT_EQ(device.draws.size(), c.draws) << "face " << c.face;
      for (const GFXTest::RecordingDevice::Draw& draw : device.draws)
      {
         EXPECT_EQ(draw.type, GFXLineList);
         EXPECT_EQ(draw.primitiveCount, 4u) << "a cube face has four edges";
         EXPECT_TRUE(draw.state.zEnable);
         EXPECT_TRUE(draw.state.blendEnable);
      }
      EXPECT_EQ(device.worldMatrix(), world);
      EXPECT_EQ(device.projectionMatrix(), projection);
   }
}

TEST_F(ConvexShapeTest, RaysHitOnlyFacesTurnedTowardThem)
{
   ConvexShape* cube = scripted("Cube");
   ASSERT_NE(cube, nullptr);
   // Two cases need care. The ray along z = 0.5 lies in the top plane and runs parallel to it, so
   // it can hit just the -x side, at (5 - 0.5) / 10 = 0.45. The slanted ray reaches x = -0.5 and z
   // = 0.5 at the same t of 0.45, meeting surfaces 0 and 4 together, and the lower index is
   // reported.
   const struct
   {
      const char* what;
      Point3F start, end;
      bool hits;
      U64 face;
      F32 t;
   } cases[] = {
       {"from above", Point3F(0, 0, 5), Point3F(0, 0, -5), true, 0, 0.45f},
       {"from below", Point3F(0, 0, -5), Point3F(0, 0, 5), true, 1, 0.45f},
       {"from inside out", Point3F(0, 0, 0), Point3F(0, 0, 5), false, 0, 0},
       {"along the top face: the side is hit", Point3F(-5, 0, 0.5f), Point3F(5, 0, 0.5f), true, 4, 0.45f},
       {"an edge: the earlier plane", Point3F(-5, 0, 5), Point3F(5, 0, -5), true, 0, 0.45f},
       {"beside the cube", Point3F(2, 2, 5), Point3F(2, 2, -5), false, 0, 0},
       {"stopping short", Point3F(0, 0, 5), Point3F(0, 0, 1), false, 0, 0},
   };
   for (const auto& c : cases)
   {
      RayHitInfo hit;
      ASSERT_EQ(cube->intersectRay(c.start, c.end, &hit), c.hits) << c.what;
      if (!c.hits)
         continue;
      EXPECT_EQ(hit.object, cube) << c.what;
      EXPECT_EQ(hit.userData, c.face) << c.what;
      EXPECT_NEAR(hit.t, c.t, 1e-5f) << c.what;
      expectBrushPoint(hit.normal, cube->getPlanes()[U32(c.face)].getNormal());
   }
   // An unregistered shape has no planes to test, and that must count as a miss, not as a ray
   // inside an unbounded solid.
   ConvexShape empty;
   RayHitInfo hit;
   EXPECT_FALSE(empty.intersectRay(Point3F(0, 0, 5), Point3F(0, 0, -5), &hit));

   // Through the scene's container, on a moved and scaled cube.
   cube->setScale(Point3F(2, 2, 2));
   cube->setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(10, 0, 0)));
   SceneContainer* container = SceneManager::global()->getContainer();
   ASSERT_NE(container, nullptr);
   RayHitInfo found;
   // The container takes world coordinates: doubled, the cube's top is at z = 1, and the hit point
   // must come back in world space too.
   ASSERT_TRUE(container->traceRay(Point3F(10, 0, 5), Point3F(10, 0, -5), StaticShapeObjectType, &found));
   EXPECT_EQ(found.object, cube);
   expectBrushPoint(found.point, Point3F(10, 0, 1));
}

TEST_F(ConvexShapeTest, OneConvexPerColliderWhileTheQueryMeetsTheBox)
{
   ConvexShape* cube = scripted("Cube");
   ASSERT_NE(cube, nullptr);
   BoxConvex collider;
   // The box shares no more than the plane x = 0.5 with the cube, and touching is enough to count
   // as meeting.
   const Box3F touching(Point3F(0.5f, -0.1f, -0.1f), Point3F(1.5f, 0.1f, 0.1f));
   cube->collectConvexes(touching, &collider);
   // The second call must find the convex already in the collider's working list and not add
   // another.
   cube->collectConvexes(touching, &collider);
   EXPECT_EQ(workingCount(collider), 1u);
   EXPECT_EQ(ringCount(cube->convexRing()), 1u);
   BoxConvex other;
   cube->collectConvexes(Box3F(Point3F(0.6f, 0, 0), Point3F(1.5f, 1, 1)), &other);
   EXPECT_EQ(workingCount(other), 0u) << "apart from the object box";
   collider.emptyWorkingList();
   // Emptying the list drops the reference but doesn't delete the convex; that happens at the
   // start of a later query, even one like this whose box misses the cube.
   cube->collectConvexes(Box3F(Point3F(0.6f, 0, 0), Point3F(1.5f, 1, 1)), &other);
   EXPECT_EQ(ringCount(cube->convexRing()), 0u) << "the unreferenced convex is deleted on the next query";

   // A shape whose surfaces leave no solid gives nothing.
   ConvexShape* flat = scripted("Flat", {"0 0 0 1 0 0 0.5", "0 0 0 1 0 0 -0.5"});
   ASSERT_NE(flat, nullptr);
   // Two parallel planes facing the same way have no corner in common, so there are no faces, and
   // the queries below give nothing although the shape is registered.
   EXPECT_EQ(flat->getGeometry().faces.size(), 0u);
   flat->collectConvexes(touching, &other);
   EXPECT_EQ(workingCount(other), 0u);
   ConcretePolyList none;
   EXPECT_FALSE(flat->fillPolyList(0, &none, touching, SphereF()));
}

TEST_F(ConvexShapeTest, PolygonListsForCollisionAndExport)
{
   ConvexShape* cube = scripted("Cube");
   ASSERT_NE(cube, nullptr);
   ConcretePolyList collision;
   // The box and sphere are default ones, yet all six faces arrive: the shape does not clip its
   // polygons to them.
   ASSERT_TRUE(cube->fillPolyList(0, &collision, Box3F(), SphereF()));
   EXPECT_EQ(collision.mVertexList.size(), 8u);
   ASSERT_EQ(collision.mPolyList.size(), 6u);
   for (U32 i = 0; i < 6; i++)
   {
      // The eight corners are stored once, while a polygon lists six indices into them, two
      // triangles of three, and not the face's four corners.
      EXPECT_EQ(collision.mPolyList[i].vertexCount, 6u);
      EXPECT_EQ(collision.mPolyList[i].surfaceKey, i);
      EXPECT_EQ(collision.mPolyList[i].object, cube);
   }
   OptimizedPolyList exported;
   ASSERT_TRUE(cube->fillPolyList(3, &exported, Box3F(), SphereF()));
   ASSERT_EQ(exported.mPolys.size(), 6u);
   for (const OptimizedPolyList::Poly& poly : exported.mPolys)
   {
      EXPECT_EQ(poly.vertexCount, 6u);
      EXPECT_EQ(poly.kind, 2u);
   }
}

TEST_F(ConvexShapeTest, ABoxRestingOnTheCubeTouchesItsTop)
{
   ConvexShape* cube = scripted("Cube");
   ASSERT_NE(cube, nullptr);
   const struct
   {
      F32 gap;
      bool touching;
   } cases[] = {{0.005f, true}, {0.05f, false}};
   for (const auto& c : cases)
   {
      // A 0.5-wide box whose bottom lies 'gap' above the cube's top.
      SceneObject* mover = SimTest::make<SceneObject>();
      // The centre height is the cube's top, 0.5, plus the box's half height, 0.25, plus the gap.
      // With a gap of 0.005 it is 0.755 and the bottom is at 0.505.
      mover->setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(0, 0, 0.75f + c.gap)));
      BoxConvex box;
      box.mObject = mover;
      box.mCenter.set(0, 0, 0);
      box.mSize.set(0.25f, 0.25f, 0.25f);
      // The query box reaches down to z = 0.4, below the cube's top, so the convex is in the
      // working list for both gaps and the outcome rests on the contact tolerance alone.
      cube->collectConvexes(Box3F(Point3F(-0.5f, -0.5f, 0.4f), Point3F(0.5f, 0.5f, 1.2f)), &box);
      ASSERT_EQ(workingCount(box), 1u);
      const MatrixF place = box.objectTransform();
      CollisionState* nearest = box.nearestState(place, Point3F(1, 1, 1), 1.0f);
      ASSERT_NE(nearest, nullptr) << c.gap;
      EXPECT_NEAR(nearest->mDist, c.gap, 1e-4f);
      CollisionHitList list;
      // The tolerance of 0.01 lies between the two gaps: 0.005 gives contacts and 0.05 none,
      // although the state above reports the distance in both cases.
      box.gatherContacts(place, Point3F(1, 1, 1), &list, 0.01f);
      EXPECT_EQ(list.count > 0, c.touching) << c.gap;
      for (U32 i = 0; i < list.count; i++)
      {
         EXPECT_EQ(list.hits[i].object, cube);
         EXPECT_NEAR(list.hits[i].normal.z, 1.0f, 1e-4f);
      }
      // The working list is emptied while the mover that the box points to still exists, and
      // before the next round uses a box of its own.
      box.emptyWorkingList();
      mover->deleteObject();
   }
}

TEST_F(ConvexShapeTest, AWorkingListRefreshDropsSuspendedObjectsAndStatesBeyondReach)
{
   ConvexShape* cube = scripted("Cube");
   ASSERT_NE(cube, nullptr);
   SceneObject* mover = SimTest::make<SceneObject>();
   // A centre of 0.85 is the cube's top at 0.5, the box's half height of 0.25 and a gap of 0.1.
   mover->setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(0, 0, 0.85f)));
   BoxConvex box;
   box.mObject = mover;
   box.mCenter.set(0, 0, 0);
   box.mSize.set(0.25f, 0.25f, 0.25f);
   const Box3F reach(Point3F(-0.5f, -0.5f, 0.4f), Point3F(0.5f, 0.5f, 1.2f));
   const U32 mask = cube->getTypeMask();

   // Unlike a direct call to collectConvexes(), the refresh isn't handed the cube: it has to find
   // it by the box and the type mask.
   box.refreshWorkingList(reach, mask);
   ASSERT_EQ(workingCount(box), 1u);
   // The box sits 0.1 above the cube: a state is found only when the limit lies beyond that.
   const MatrixF place = box.objectTransform();
   EXPECT_EQ(box.nearestState(place, Point3F(1, 1, 1), 0.05f), nullptr);
   EXPECT_NE(box.nearestState(place, Point3F(1, 1, 1), 0.2f), nullptr);

   // A suspended owner's convex leaves the list, and the next refresh after the resume brings it back.
   cube->suspendCollision();
   box.refreshWorkingList(reach, mask);
   EXPECT_EQ(workingCount(box), 0u);
   cube->resumeCollision();
   box.refreshWorkingList(reach, mask);
   EXPECT_EQ(workingCount(box), 1u);
   box.emptyWorkingList();
   mover->deleteObject();
}

TEST_F(ConvexShapeTest, TheTestPluginGivesTheShapeAStaticBodyInTheClientWorld)
{
   // The plug-in has to be in place before the shape is made, so that the shape finds it when it
   // sets up its body.
   PhysicsTest::PluginScope scope;
   ConvexShape* cube = scripted("Cube");
   ASSERT_NE(cube, nullptr);
   PhysicsTest::Body* body = static_cast<PhysicsTest::Body*>(cube->getPhysicsBody());
   ASSERT_NE(body, nullptr);
   EXPECT_EQ(body->world, &scope.plugin.world("client"));
   EXPECT_EQ(body->owner, cube);
   EXPECT_EQ(body->mass, 0.0f);
   // The hull is made from the eight shared corners, not from the 36 vertices meant for drawing.
   EXPECT_EQ(static_cast<PhysicsTest::Collision*>(body->collision.get())->convexPoints, 8u);
   cube->setTransform(MatrixF(EulerAnglesF(0, 0, 0), Point3F(3, 0, 0)));
   expectBrushPoint(body->transform.getPosition(), Point3F(3, 0, 0));
   cube->deleteObject();
   // Deleting the shape must take its body out of the world as well; a body left there would point
   // to an owner that is gone.
   EXPECT_TRUE(scope.plugin.world("client").bodies.empty());
}

TEST_F(ConvexShapeTest, AHullThePluginRefusesLeavesTheShapeWithoutABody)
{
   PhysicsTest::PluginScope scope;
   ConvexShape* flat = scripted("Flat");
   // The shape starts as the default cube with a body, so a null body later shows that the old one
   // was dropped and not kept with an outdated hull.
   ASSERT_NE(flat->getPhysicsBody(), nullptr);
   // A triangle with no thickness: top and bottom in one plane, three sides around it. Its three
   // corners are too few for the test plug-in's hull.
   Vector<MatrixF>& surfaces = flat->surfaces();
   surfaces.clear();
   const auto add = [&surfaces](const Point3F& normal, const Point3F& position)
   {
      MatrixF surface;
      // For top and bottom the cross product with the z axis is zero and gives no direction, so
      // the x axis serves as the tangent. For the sides it gives a horizontal tangent at right
      // angles to the normal.
      surface.setColumn(0, mCross(Point3F(0.0f, 0.0f, 1.0f), normal).isZero()
                               ? Point3F(1.0f, 0.0f, 0.0f)
                               : mCross(Point3F(0.0f, 0.0f, 1.0f), normal));
      surface.setColumn(1, mCross(normal, surface.getColumn(0)));
      surface.setColumn(2, normal);
      surface.setPosition(position);
      surfaces.push_back(surface);
   };
   add(Point3F(0.0f, 0.0f, 1.0f), Point3F(0.0f, 0.0f, 0.0f));
   add(Point3F(0.0f, 0.0f, -1.0f), Point3F(0.0f, 0.0f, 0.0f));
   // Each side lies 1 unit from the centre, a third of a turn apart, so the corners are 2 units
   // out. Top and bottom share one plane, which leaves 3 points where a prism would have 6.
   for (F32 degrees : {90.0f, 210.0f, 330.0f})
   {
      const F32 a = mDegToRad(degrees);
      add(Point3F(std::cos(a), std::sin(a), 0.0f), Point3F(std::cos(a), std::sin(a), 0.0f));
   }
   flat->updateGeometry(true);
   ASSERT_EQ(flat->getGeometry().points.size(), 3u);
   EXPECT_EQ(flat->getPhysicsBody(), nullptr);
   EXPECT_TRUE(scope.plugin.world("client").bodies.empty());
   // The shape is deleted while the plug-in still stands, since the fixture's teardown comes after
   // the scope at the top of this test has ended.
   flat->deleteObject();
}

TEST_F(ConvexShapeTest, TheUpdateCarriesTransformMaterialAndSurfaces)
{
   ConvexShape* from = scripted("From", {}, "material = \"Other\";");
   ASSERT_NE(from, nullptr);
   // The size of 2 differs from the receiver's default cube, so a box that reaches 1 at the far
   // end proves that the surfaces were sent and the geometry rebuilt.
   from->resizePlanes(Point3F(2, 2, 2));
   from->updateGeometry();
   from->setScale(Point3F(1, 2, 3));
   from->setTransform(MatrixF(EulerAnglesF(0, 0, 1), Point3F(4, 5, 6)));
   ConvexShape* to = scripted("To");
   ASSERT_NE(to, nullptr);

   std::vector<U8> buffer(8192, 0);
   BitStream out(buffer.data(), S32(buffer.size()));
   from->packUpdate(nullptr, ConvexShape::TransformMask | ConvexShape::UpdateMask, &out);
   BitStream in(buffer.data(), S32(buffer.size()));
   to->unpackUpdate(nullptr, &in);
   // Reading must stop at the very bit where writing stopped. One bit too many or too few would
   // shift whatever follows this object in a packet.
   EXPECT_EQ(in.getBitPosition(), out.getBitPosition());
   EXPECT_FALSE(in.hasError());
   EXPECT_EQ(to->mMaterialName, String("Other"));
   EXPECT_EQ(to->transformRef(), from->transformRef());
   expectBrushPoint(to->getScale(), Point3F(1, 2, 3));
   expectBrushPoint(to->getObjBox().maxExtents, Point3F(1, 1, 1));

   // A surface count beyond the limit, or a cut-short update, is a packet error.
   const struct
   {
      const char* what;
      U32 count;
      U32 floats;
   } bad[] = {{"too many surfaces", ConvexShape::MaxSurfaces + 1, 0}, {"cut short", 2, 20}};
   for (const auto& c : bad)
   {
      // The error record belongs to NetConnection as a whole, not to one connection, so it is set
      // anew before each case and what is checked afterwards comes from this update.
      NetConnection::recordPacketError("%s", "");
      std::vector<U8> bytes(1024, 0);
      BitStream write(bytes.data(), S32(bytes.size()));
      // The bases' part: no dynamic fields, no flags, no mount.
      write.putFlag(false);
      write.putFlag(false);
      write.putFlag(false);
      write.putFlag(false);
      // After a fourth flag for no transform, this one opens the part with the material, the
      // surface count and sixteen floats for each surface. The "cut short" case promises 2
      // surfaces, 32 floats, but writes 20.
      write.putFlag(true);
      write.writeStringObject("Mat");
      write.writeU32(c.count);
      for (U32 i = 0; i < c.floats; i++)
         write.writeF32(1.0f);
      // The reader gets just the bytes written, with the bits rounded up to whole bytes, so 13
      // bits make 2. With the full buffer the missing floats would be read as zeros and nothing
      // would be cut short.
      BitStream read(bytes.data(), (write.getBitPosition() + 7) / 8);
      to->unpackUpdate(nullptr, &read);
      EXPECT_TRUE(NetConnection::hasPacketError()) << c.what;
      // A refused update must leave the shape as it was. That includes the material, which is read
      // before the surfaces and so can't be assigned until they have been accepted.
      EXPECT_EQ(to->surfaces().size(), 6u) << c.what;
      EXPECT_EQ(to->mMaterialName, String("Other")) << c.what;
   }
   NetConnection::recordPacketError("%s", "");
}

TEST_F(ConvexShapeTest, RandomSurfacesInUpdatesNeverGiveCornersThatAreNoNumber)
{
   ConvexShape* shape = scripted("Target");
   ASSERT_NE(shape, nullptr);
   // The fixed seed makes a failing round, whose number is printed, come out the same on the next
   // run.
   MRandomLCG random(20261228);
   for (U32 round = 0; round < 400; round++)
   {
      std::vector<U8> bytes(4096, 0);
      BitStream write(bytes.data(), S32(bytes.size()));
      // No dynamic fields, no flags, no mount, no transform; then material and surfaces.
      for (U32 i = 0; i < 4; i++)
         write.putFlag(false);
      write.putFlag(true);
      write.writeStringObject("Mat");
      // Between 0 and 10 surfaces, so an empty list and sets too small to close a solid turn up as
      // well.
      const U32 count = random.next31() % 11;
      write.writeU32(count);
      // Even rounds send values from -2 to 2, which often give real solids; odd rounds send raw
      // bit patterns. A draw has 31 bits, so a second one decides the top bit, the float's sign.
      for (U32 i = 0; i < count * 16; i++)
      {
         // Small values, or any bit pattern (huge, tiny, or no number at all).
         U32 bits = random.next31() ^ ((random.next31() & 1u) << 31);
         F32 value;
         // Copying the bytes keeps the bit pattern; an ordinary conversion would turn the integer
         // into a float of the same value and never give an infinity or a NaN.
         std::memcpy(&value, &bits, sizeof(value));
         write.writeF32(round % 2 ? value : random.randomUnit() * 4.0f - 2.0f);
      }
      BitStream read(bytes.data(), (write.getBitPosition() + 7) / 8);
      shape->unpackUpdate(nullptr, &read);
      ASSERT_LE(shape->surfaces().size(), ConvexShape::MaxSurfaces) << round;
      for (const Point3F& point : shape->getGeometry().points)
         ASSERT_TRUE(std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z)) << round;
      RayHitInfo hit;
      // The result doesn't matter, as the surfaces are random: the ray cast just has to come back,
      // whatever planes the update left.
      shape->intersectRay(Point3F(0, 0, 50), Point3F(0, 0, -50), &hit);
   }
   NetConnection::recordPacketError("%s", "");
}

// The convex's support point and features: the earliest farthest point, every feature appended
// after what the record already holds, and nothing but the box centre for a shape without points.
TEST_F(ConvexShapeTest, TheConvexGivesItsSupportPointAndEveryFeature)
{
   ConvexShape* cube = scripted("Cube");
   ASSERT_NE(cube, nullptr);
   // This convex is made by hand, not by collectConvexes(), so the test has to set both its object
   // and its shape.
   ConvexShapeCollisionConvex convex;
   convex.mObject = cube;
   convex.mShape = cube;
   const ConvexShapeGeometry& geometry = cube->getGeometry();
   ASSERT_EQ(geometry.points.size(), 8u);

   expectBrushPoint(convex.supportPointToward(Point3F(1, 1, 1)), Point3F(0.5f, 0.5f, 0.5f));
   // Four corners share the top: the first of them in point order wins.
   U32 firstTop = 0;
   // The cube's corners have z of 0.5 or -0.5, so 0.4 tells top from bottom, and the loop ends
   // because four of them are at the top.
   while (geometry.points[firstTop].z < 0.4f)
      firstTop++;
   expectBrushPoint(convex.supportPointToward(Point3F(0, 0, 1)), geometry.points[firstTop]);

   ConvexFeatureSet features;
   // The record starts with a vertex of someone else's, so the cube's vertices begin at 1 and the
   // indices in its edges and faces must be raised by 1.
   features.mVertexList.push_back(Point3F(7, 7, 7));
   const MatrixF moved(EulerAnglesF(0, 0, 0), Point3F(0, 0, 10));
   convex.collectFeatures(moved, Point3F(0, 0, -1), &features);
   EXPECT_EQ(features.mObject, cube);
   EXPECT_EQ(features.mMaterial, nullptr);
   ASSERT_EQ(features.mVertexList.size(), 9u);
   for (U32 i = 0; i < 8; i++)
      expectBrushPoint(features.mVertexList[i + 1], geometry.points[i] + Point3F(0, 0, 10));
   // Edges are listed face by face, 6 times 4, so an edge between two faces appears twice. The
   // triangles are 6 times 2. The direction passed in leaves out none of them.
   ASSERT_EQ(features.mEdgeList.size(), 24u);
   ASSERT_EQ(features.mFaceList.size(), 12u);
   const ConvexShapeFace& face = geometry.faces[0];
   EXPECT_EQ(features.mEdgeList[0].vertex[0], 1 + face.points[face.edges[0].p0]);
   EXPECT_EQ(features.mEdgeList[0].vertex[1], 1 + face.points[face.edges[0].p1]);
   EXPECT_EQ(features.mFaceList[0].vertex[2], 1 + face.points[face.triangles[0].p2]);
   expectBrushPoint(features.mFaceList[0].normal, face.normal);

   ConvexShape* flat = scripted("Flat", {"0 0 0 1 0 0 0.5", "0 0 0 1 0 0 -0.5"});
   ASSERT_NE(flat, nullptr);
   ASSERT_TRUE(flat->getGeometry().points.empty());
   ConvexShapeCollisionConvex empty;
   empty.mObject = flat;
   empty.mShape = flat;
   const Box3F& box = flat->getObjBox();
   // With no corner to pick, the support point falls back to the middle of the object box,
   // whatever the direction.
   expectBrushPoint(empty.supportPointToward(Point3F(1, 0, 0)), (box.minExtents + box.maxExtents) * 0.5f);
   ConvexFeatureSet none;
   // The object is set to the cube beforehand, so the null found afterwards shows that the call
   // cleared it and didn't just leave the record alone.
   none.mObject = cube;
   empty.collectFeatures(moved, Point3F(0, 0, -1), &none);
   EXPECT_EQ(none.mObject, nullptr);
   EXPECT_TRUE(none.mVertexList.empty());
   EXPECT_TRUE(none.mFaceList.empty());
}
