// COLLADA documents imported as shapes: the hand-written box and skinned limb, and small documents
// made by the tests for readers, transforms, welding, skins and damaged input.

#include "support/machineRootMount.h"
#include "support/testPaths.h"
#include "support/testSupport.h"
#include "ts/collada/colladaLargeDocuments.h"
#include "ts/collada/colladaShapeLoader.h"
#include "ts/collada/colladaUtils.h"
#include "ts/tsMaterialList.h"
#include "ts/tsMesh.h"
#include "ts/tsShape.h"
#include "ts/tsSkinMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace
{
// Appends the name straight to the fixture folder's path, so the slash that ends "/collada/" is
// what separates the two. Callers pass a bare file name such as "box.dae".
std::string readFixture(const char* name)
{
   return VL2Test::readFileText(VL2Test::fixturePath("/collada/") + name);
}

// GoogleTest makes a new object of this class for each test, so the mount and the temporary folder
// are new each time. The COLLADA database and the import options are reached through free
// functions and outlive the object, which is why they need clearing or resetting by hand.
class ColladaImportTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      // The database outlives a test object, so it is emptied here as well as in TearDown. A test
      // then starts clean even when something outside this fixture loaded a document before it.
      clearColladaDatabase();
      // Registers the importer as a plain function pointer. The import() helper below calls
      // importColladaDocument directly and does not pass through this registration.
      setColladaImporter(&importColladaDocument);
   }
   void TearDown() override { clearColladaDatabase(); }

   // Writes the text to a real file in the temporary folder and imports it by path, so the file
   // reading is exercised too. The caller owns the result, which is null when the document is
   // refused. Writing a second text under the same name reuses the path, and most loops here
   // therefore clear the database between two imports.
   std::unique_ptr<TSShape> import(const std::string& name, const std::string& text)
   {
      folder.write(name, text);
      return std::unique_ptr<TSShape>(importColladaDocument(Korvex::Path(folder.file(name).c_str())));
   }
   // Copies the fixture into the temporary folder under its own name first, so the importer is
   // handed a path there and not one in the fixture tree.
   std::unique_ptr<TSShape> importFixture(const char* name) { return import(name, readFixture(name)); }

   // Declared before the folder, so it is constructed first and destroyed last: the mount is in
   // place for the folder's whole life. Swapping the two members would reverse that.
   VL2Test::MachineRootMount root;
   VL2Test::TempFolder folder;
};

/// A document around a geometry's <mesh> body and a visual scene's nodes.
std::string document(const std::string& meshBody, const std::string& nodes, const std::string& asset = "")
{
   // The geometry id "g" and the scene id "s" are fixed, so nodes must refer to "#g". The tag
   // <library_visual_scenes> is written once, and tests look for it to insert further libraries in
   // front of it. No <scene> element is written, so the importer has to find the visual scene in
   // its library.
   return "<?xml version=\"1.0\"?>\n<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" "
          "version=\"1.4.1\">\n<asset>" +
          asset + "</asset>\n<library_geometries><geometry id=\"g\" name=\"g\"><mesh>\n" + meshBody +
          "\n</mesh></geometry></library_geometries>\n<library_visual_scenes><visual_scene id=\"s\">" +
          nodes + "</visual_scene></library_visual_scenes>\n</COLLADA>\n";
}

// Builds a <source> whose declared sizes are independent of its data, which lets a test claim more
// rows than it supplies. For the quad, twelve numbers with count 4 and stride 3 give a float_array
// of count 12 and an accessor of four rows with params X, Y and Z. An arrayCount of 0 means that
// the numbers are counted.
std::string floatSource(const std::string& id, const std::string& values, U32 count, U32 stride,
                        const std::string& params, U32 arrayCount = 0)
{
   std::string paramText;
   // One character makes one param, so names are limited to a single letter. The number of params
   // is not compared with the stride; a caller has to keep "RGBA" and 4 in step itself.
   for (char c : params)
      paramText += std::string("<param name=\"") + c + "\" type=\"float\"/>";
   std::istringstream in(values);
   U32 n = 0;
   // Counting ends at the first token that the stream cannot read as a double, so the declared
   // array count covers just the numbers in front of it.
   for (double v; in >> v;)
      n++;
   // The array's id is the source's id with "-a" added, and the accessor points at it by that
   // name. Two sources in one document therefore need different ids.
   return "<source id=\"" + id + "\"><float_array id=\"" + id + "-a\" count=\"" +
          std::to_string(arrayCount ? arrayCount : n) + "\">" + values +
          "</float_array><technique_common><accessor source=\"#" + id + "-a\" count=\"" +
          std::to_string(count) + "\" stride=\"" + std::to_string(stride) + "\">" + paramText +
          "</accessor></technique_common></source>";
}

// Corners 0 to 3 are (0,0,0), (1,0,0), (1,1,0) and (0,1,0): a unit square in the plane z = 0,
// counter-clockwise seen from +z. Expected values in many tests are read off this order. It must
// be defined before kOneTriangle, since constants of one source file are initialised from top to
// bottom.
const std::string kQuadPositions = floatSource("p", "0 0 0 1 0 0 1 1 0 0 1 0", 4, 3, "XYZ");
// Ties the id "v", which the primitives name as their VERTEX input, to the source "p". A test can
// swap the positions by writing another source with the id "p" and keep this string.
const std::string kVertices = "<vertices id=\"v\"><input semantic=\"POSITION\" source=\"#p\"/></vertices>";
/// The quad's positions and one triangle over them.
const std::string kOneTriangle = kQuadPositions + kVertices +
                                 "<triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#v\" "
                                 "offset=\"0\"/><p>0 1 2</p></triangles>";
// Tests look this node up as "quad", its name, and not by its id "n". Its url matches the geometry
// id that document() writes.
const std::string kNode = "<node id=\"n\" name=\"quad\"><instance_geometry url=\"#g\"/></node>";

/// Imports the document at 'path' with the options that 'configure' sets; the options are reset after.
std::unique_ptr<TSShape> importWithOptions(const Korvex::Path& path,
                                           const std::function<void(ColladaUtils::ImportOptions&)>& configure)
{
   // Callers import one path several times with different options, so whatever an earlier pass
   // left in the database is dropped before the file is read again.
   clearColladaDatabase();
   // This is a reference to the one shared options object, not a copy: what 'configure' changes is
   // what the loader sees.
   ColladaUtils::ImportOptions& options = ColladaUtils::importOptions();
   // Starting from the defaults means that 'configure' has to set just the fields a test is about.
   // The options must be complete before the document is read and built below.
   options.reset();
   configure(options);
   std::unique_ptr<TSShape> shape;
   // A document that cannot be read leaves the shape null and still falls through to the reset at
   // the end, so a failed import does not leak its options.
   if (daeElement* root = readColladaDocument(path))
   {
      // The loader lives in this block alone, so it is destroyed before the options go back to
      // their defaults.
      ColladaShapeLoader loader(root);
      shape.reset(loader.buildShape(path));
   }
   // Neither SetUp nor TearDown touches the options. Without this reset a setting such as
   // ignoreNodeScale would still be in force for whichever test runs next.
   options.reset();
   return shape;
}

// Sums over the whole mesh list and skips null entries, so a shape without geometry gives 0 and
// does not fail. Tests use that 0 to show that a primitive was dropped.
U32 triangleCount(const TSShape& shape)
{
   U32 total = 0;
   for (const TSMesh* mesh : shape.meshes)
      if (mesh)
         total += mesh->countTriangles();
   return total;
}

/// The shape's first skinned mesh, or null.
TSSkinMesh* skinOf(const TSShape& shape)
{
   // The kind is compared before the cast because static_cast checks nothing at run time; a plain
   // mesh cast this way would be read as a skin.
   for (TSMesh* mesh : shape.meshes)
      if (mesh && mesh->kind() == TSMesh::SkinKind)
         return static_cast<TSSkinMesh*>(mesh);
   return nullptr;
}

// Returns the first entry that is not null, or null if there is none, and the shape keeps
// ownership. Assigning a new shape to the caller's unique_ptr deletes the old one with its meshes,
// so tests call this again after each import.
TSMesh* firstMesh(const TSShape& shape)
{
   for (TSMesh* mesh : shape.meshes)
      if (mesh)
         return mesh;
   return nullptr;
}
} // namespace

// Checks the whole path on one hand-written fixture: node, object, material, vertex sharing,
// bounds, winding and texture coordinates. The later tests each take one of these apart with a
// small document of their own.
TEST_F(ColladaImportTest, BoxLoadsAsAShape)
{
   std::unique_ptr<TSShape> shape = importFixture("box.dae");
   ASSERT_NE(shape, nullptr);
   EXPECT_TRUE(shape->validate());
   ASSERT_EQ(shape->objects.size(), 1u);
   // Compared in lower case, so the test holds whichever case the shape keeps for the name.
   EXPECT_EQ(VL2Test::lowerCase(shape->objectName(0)), "crate");
   EXPECT_GE(shape->findNode("Crate"), 0);
   EXPECT_EQ(shape->rootPoseTranslations[shape->findNode("Crate")], Point3F(0, 0, 1));
   TSMesh* mesh = firstMesh(*shape);
   ASSERT_NE(mesh, nullptr);
   // Six faces of two triangles each.
   EXPECT_EQ(mesh->countTriangles(), 12u);
   // Six faces of four corners each: corners of different faces differ in their normals.
   EXPECT_EQ(mesh->positions.size(), 24u);
   // Normals run parallel to positions: one for each of the 24 vertices, not one for each face.
   EXPECT_EQ(mesh->normals.size(), 24u);
   ASSERT_NE(shape->materialList, nullptr);
   ASSERT_EQ(shape->materialList->size(), 1u);
   EXPECT_STREQ(shape->materialList->getMaterialName(0).chars(), "crate");
   EXPECT_EQ(mesh->drawPrims[0].material(), 0u);
   // The node sits at z = 1 and the bounds run from 0 to 2, so the box reaches 1 below and 1 above
   // its node. The bounds are thus in the shape's space, with the node's translation applied.
   EXPECT_NEAR(shape->bounds.minExtents.z, 0.0f, 1e-5f);
   EXPECT_NEAR(shape->bounds.maxExtents.z, 2.0f, 1e-5f);
   // Triangles are wound as shapes wind them: (c - a) x (b - a) points out of the box.
   for (U32 t = 0; t < 12; t++)
   {
      // Mesh positions are relative to the node and surround the origin. That is what lets the
      // triangle's centre, (a + b + c) / 3, stand in for the outward direction in the check below;
      // with the node's offset added, the bottom face would lie at z = 0 and the product would be
      // 0.
      const Point3F a = mesh->positions[mesh->indexList[3 * t]];
      const Point3F b = mesh->positions[mesh->indexList[3 * t + 1]];
      const Point3F c = mesh->positions[mesh->indexList[3 * t + 2]];
      EXPECT_GT(mDot(mCross(c - a, b - a), (a + b + c) / 3.0f), 0.0f) << t;
   }
   // The texture coordinate v is flipped.
   bool sawFlipped = false;
   for (const Point2F& uv : mesh->uvs)
      sawFlipped = sawFlipped || (uv.x == 1.0f && uv.y == 1.0f);
   EXPECT_TRUE(sawFlipped);
}

TEST_F(ColladaImportTest, SkinnedLimbBindsBothJoints)
{
   std::unique_ptr<TSShape> shape = importFixture("limb.dae");
   ASSERT_NE(shape, nullptr);
   EXPECT_TRUE(shape->validate());
   const S32 upper = shape->findNode("upper"), lower = shape->findNode("lower");
   ASSERT_GE(upper, 0);
   ASSERT_GE(lower, 0);
   // Parents are stored as node indices, so the joint hierarchy of the document is checked by
   // comparing with the index that findNode returned.
   EXPECT_EQ(shape->nodes[lower].parentIndex, upper);
   TSSkinMesh* skin = skinOf(*shape);
   ASSERT_NE(skin, nullptr);
   // Bones follow the order of the skin's joint list, and bindTransforms runs parallel to them:
   // entry 1 is the lower joint in both.
   ASSERT_EQ(skin->boneNodes.size(), 2u);
   EXPECT_EQ(skin->boneNodes[0], upper);
   EXPECT_EQ(skin->boneNodes[1], lower);
   // Vertices at z = 1 are shared half and half; weights of each vertex sum to 1.
   std::map<S32, F32> sums;
   // Influences are parallel arrays with one entry for each pairing of a vertex and a bone, so a
   // vertex can appear several times. Summing by vertex also shows, through the size of the map,
   // that all six vertices have at least one influence.
   for (U32 i = 0; i < skin->influenceVertices.size(); i++)
      sums[skin->influenceVertices[i]] += skin->influenceWeights[i];
   EXPECT_EQ(sums.size(), 6u);
   for (const auto& entry : sums)
      EXPECT_NEAR(entry.second, 1.0f, 1e-6f);
   // The lower joint's bind transform takes a point at z = 1 to its origin.
   EXPECT_NEAR(skin->bindTransforms[1].mulP(Point3F(0, 0, 1)).z, 0.0f, 1e-5f);
}

// A joint's bind transform drops the scale of its inverse bind matrix (unless node scale is
// ignored) and undoes a mirrored one with an extra z flip: the lower joint's inverse bind of
// diag(2, 2, -2) moved by 2 in z takes (0, 0, 3) to z = 2, or to 4 with the scale kept.
TEST_F(ColladaImportTest, MirroredAndScaledInverseBindMatrices)
{
   // The expected heights follow from the replaced matrix: z = 3 goes to -2 x 3 + 2 = -4, and the
   // extra flip makes that 4. Dividing out the scale of 2 leaves 2. The two passes differ in
   // ignoreNodeScale alone.
   std::string text = readFixture("limb.dae");
   const std::string lowerBind = "1 0 0 0 0 1 0 0 0 0 1 -1 0 0 0 1</float_array>";
   // Stops the test if the fixture's text has changed. Without this, find would return npos and
   // the replace that follows would throw std::out_of_range.
   ASSERT_NE(text.find(lowerBind), std::string::npos);
   text.replace(text.find(lowerBind), lowerBind.size(), "2 0 0 0 0 2 0 0 0 0 -2 2 0 0 0 1</float_array>");
   // Written once and imported twice; importWithOptions clears the database before each reading.
   folder.write("mirroredLimb.dae", text);
   for (const bool ignoreScale : {false, true})
   {
      SCOPED_TRACE(ignoreScale ? "scale ignored" : "scale removed");
      std::unique_ptr<TSShape> shape = importWithOptions(
          Korvex::Path(folder.file("mirroredLimb.dae").c_str()),
          [ignoreScale](ColladaUtils::ImportOptions& options) { options.ignoreNodeScale = ignoreScale; });
      ASSERT_NE(shape, nullptr);
      TSSkinMesh* skin = skinOf(*shape);
      ASSERT_NE(skin, nullptr);
      ASSERT_EQ(skin->bindTransforms.size(), 2u);
      // Bone 1 is the lower joint, whose matrix was replaced. The point lies on the z axis, so the
      // factors 2 in x and y cannot affect it and x has to stay 0.
      const Point3F at = skin->bindTransforms[1].mulP(Point3F(0, 0, 3));
      EXPECT_NEAR(at.z, ignoreScale ? 4.0f : 2.0f, 1e-4f);
      EXPECT_NEAR(at.x, 0.0f, 1e-4f);
      // The first joint's identity inverse bind is left alone.
      EXPECT_NEAR(skin->bindTransforms[0].mulP(Point3F(0, 0, 3)).z, 3.0f, 1e-4f);
   }
}

TEST_F(ColladaImportTest, PrimitiveReaders)
{
   // One row is a primitive element, written over the quad's positions, and the number of
   // triangles it should yield.
   struct Row
   {
      const char* name;
      std::string primitive;
      U32 triangles;
   };
   // A single input at offset 0 makes the stride 1, so one number in <p> is one corner.
   const std::string in = "<input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/>";
   // A polygon of n corners gives n - 2 triangles, so four corners give 2. A vcount of 5 over four
   // indices drops the whole element. In "2 3" the two-corner polygon uses up its two indices
   // without a triangle, and the next three give 1. The count attribute limits how many <p> lists
   // are read: with count 1 the second list adds nothing. Five indices in a <triangles> element
   // leave one whole triangle.
   const Row rows[] = {
       {"triangles", "<triangles count=\"2\">" + in + "<p>0 1 2 0 2 3</p></triangles>", 2},
       {"polylist", "<polylist count=\"1\">" + in + "<vcount>4</vcount><p>0 1 2 3</p></polylist>", 2},
       {"polylist with a bad p",
        "<polylist count=\"1\">" + in + "<vcount>5</vcount><p>0 1 2 3</p></polylist>", 0},
       {"polylist with a small polygon",
        "<polylist count=\"2\">" + in + "<vcount>2 3</vcount><p>0 1 0 1 2</p></polylist>", 1},
       {"polygons", "<polygons count=\"2\">" + in + "<p>0 1 2 3</p><p>0 1</p></polygons>", 2},
       {"trifans", "<trifans count=\"1\">" + in + "<p>0 1 2 3</p></trifans>", 2},
       {"tristrips", "<tristrips count=\"1\">" + in + "<p>0 1 3 2</p></tristrips>", 2},
       {"polygons past their count", "<polygons count=\"1\">" + in + "<p>0 1 2 3</p><p>0 1 2</p></polygons>",
        2},
       {"trifans past their count", "<trifans count=\"1\">" + in + "<p>0 1 2 3</p><p>0 1 2</p></trifans>", 2},
       {"tristrips past their count",
        "<tristrips count=\"1\">" + in + "<p>0 1 3 2</p><p>0 1 2</p></tristrips>", 2},
       {"no inputs", "<triangles count=\"1\"><p>0 1 2</p></triangles>", 0},
       {"lines", "<lines count=\"1\">" + in + "<p>0 1</p></lines>", 0},
       {"a short p", "<triangles count=\"2\">" + in + "<p>0 1 2 0 2</p></triangles>", 1},
   };
   for (const Row& row : rows)
   {
      // Made anew for each row, so a message printed for an earlier row cannot satisfy a later
      // check.
      VL2Test::ConsoleCapture capture;
      clearColladaDatabase();
      std::unique_ptr<TSShape> shape =
          import("prim.dae", document(kQuadPositions + kVertices + row.primitive, kNode));
      // Holds for the rows with 0 triangles too: a primitive that cannot be read costs its
      // triangles, not the whole document.
      ASSERT_NE(shape, nullptr) << row.name;
      EXPECT_EQ(triangleCount(*shape), row.triangles) << row.name;
      if (std::string(row.name) == "lines")
      {
         // The "g" in the message is the geometry's name, as document() writes it.
         EXPECT_TRUE(capture.contains("Collada <lines> element in g is not supported."));
      }
      if (std::string(row.name) == "polylist with a bad p")
      {
         EXPECT_TRUE(capture.contains("<polylist> element found with invalid <p> array"));
      }
   }
}

TEST_F(ColladaImportTest, SourceReadsStayInsideTheirArrays)
{
   // The accessor claims more rows than the array holds, and an index points past every row.
   const std::string positions = floatSource("p", "0 0 0 1 0 0 1 1 0", 1000, 3, "XYZ");
   // The array holds nine values, which is three rows, while the accessor claims 1000. Index
   // 999999 lies beyond both figures, so the reader has to check against the data as well as
   // against the declared count.
   const std::string body = positions + kVertices +
                            "<triangles count=\"2\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/>"
                            "<p>0 1 2 0 2 999999</p></triangles>";
   std::unique_ptr<TSShape> shape = import("bad.dae", document(body, kNode));
   ASSERT_NE(shape, nullptr);
   TSMesh* mesh = firstMesh(*shape);
   ASSERT_NE(mesh, nullptr);
   // Rows that the array does not hold read as the documented default (1, 0, 0).
   bool sawDefault = false;
   for (const Point3F& p : mesh->positions)
      sawDefault = sawDefault || p == Point3F(1, 0, 0);
   EXPECT_TRUE(sawDefault);

   // Values that are not numbers read as 0, with one warning for the source.
   VL2Test::ConsoleCapture capture;
   clearColladaDatabase();
   // The nan is the x of row 0 and the inf is the z of row 2. The triangle uses all three rows, so
   // both values reach the mesh positions unless the reader replaces them.
   const std::string nans = floatSource("p", "nan 0 0 1 0 0 1 1 inf", 3, 3, "XYZ");
   shape = import("nan.dae", document(nans + kVertices +
                                          "<triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#v\" "
                                          "offset=\"0\"/><p>0 1 2</p></triangles>",
                                      kNode));
   ASSERT_NE(shape, nullptr);
   mesh = firstMesh(*shape);
   ASSERT_NE(mesh, nullptr);
   for (const Point3F& p : mesh->positions)
      EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));

   // Colour channels outside 0..1 keep the low byte of channel x 255; ones too large for any
   // integer give 0.
   clearColladaDatabase();
   // Worked through: 0.4 x 255 = 102. 2 x 255 = 510, which is 0x1FE and leaves 0xFE = 254. -0.5 x
   // 255 = -127.5 is cut to -127, whose low byte is 129. 1e300 does not even fit a float, unlike
   // 1e30, so it takes a different way to the same 0.
   const struct
   {
      const char* channel;
      U8 byte;
   } channels[] = {{"0.4", 102}, {"1", 255},   {"2", 254},  {"-0.5", 129},
                   {"1e30", 0},  {"-1e30", 0}, {"1e300", 0}};
   for (const auto& c : channels)
   {
      SCOPED_TRACE(c.channel);
      // The trailing space matters, because three of these rows are joined into one list below.
      // The alpha of 1 gives the 255 expected at the end.
      const std::string row = std::string(c.channel) + " 0 0 1 ";
      const std::string colors = floatSource("c", row + row + row, 3, 4, "RGBA");
      // With a second input at offset 1, a corner is a pair in <p>, position index then colour
      // index. "0 0 1 1 2 2" is therefore three corners.
      shape =
          import("colors.dae", document(kQuadPositions + colors + kVertices +
                                            "<triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#v\" "
                                            "offset=\"0\"/><input semantic=\"COLOR\" source=\"#c\" "
                                            "offset=\"1\"/><p>0 0 1 1 2 2</p></triangles>",
                                        kNode));
      clearColladaDatabase();
      ASSERT_NE(shape, nullptr);
      mesh = firstMesh(*shape);
      ASSERT_NE(mesh, nullptr);
      // Without this the loop below would run over nothing and pass.
      ASSERT_FALSE(mesh->vertexColors.empty());
      // The three colour rows are equal, so the order in which the vertices come out does not
      // matter.
      for (const ColorI& color : mesh->vertexColors)
         EXPECT_EQ(color, ColorI(c.byte, 0, 0, 255));
   }
}

TEST_F(ColladaImportTest, AnRgbColourSourceReadsEveryRowWithFullAlpha)
{
   // Three values a row: no alpha is read, not even from the next row, and the last row is whole.
   const std::string colors = floatSource("c", "0.4 0 0 0 0.4 0 0 0 0.4", 3, 3, "RGB");
   // Position and colour indices go up together, so each of the three corners has a colour of its
   // own and none can be merged with another.
   std::unique_ptr<TSShape> shape =
       import("rgb.dae", document(kQuadPositions + colors + kVertices +
                                      "<triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#v\" "
                                      "offset=\"0\"/><input semantic=\"COLOR\" source=\"#c\" "
                                      "offset=\"1\"/><p>0 0 1 1 2 2</p></triangles>",
                                  kNode));
   ASSERT_NE(shape, nullptr);
   const TSMesh* mesh = firstMesh(*shape);
   ASSERT_NE(mesh, nullptr);
   ASSERT_EQ(mesh->vertexColors.size(), 3u);
   // 0.4 x 255 = 102 again. Had a fourth value been read as alpha, the first row would have taken
   // the 0 that starts the second. The colours are searched for and not compared by position,
   // since the importer reverses the corner order.
   for (const ColorI& expected : {ColorI(102, 0, 0, 255), ColorI(0, 102, 0, 255), ColorI(0, 0, 102, 255)})
      EXPECT_NE(std::find(mesh->vertexColors.begin(), mesh->vertexColors.end(), expected),
                mesh->vertexColors.end())
          << U32(expected.red) << " " << U32(expected.green) << " " << U32(expected.blue);
}

TEST_F(ColladaImportTest, WeldingByPositionAndValues)
{
   // Two opposite normals, so a corner at the same position can be given a value that truly
   // differs.
   const std::string normals = floatSource("nr", "0 0 1 0 0 -1", 2, 3, "XYZ");
   // The normal's offset of 1 makes a corner a pair: position index, then normal index.
   const std::string inputs = "<input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/>"
                              "<input semantic=\"NORMAL\" source=\"#nr\" offset=\"1\"/>";
   // Same position and normal: one vertex; same position, another normal: a second one.
   const std::string body = kQuadPositions + normals + kVertices + "<triangles count=\"2\">" + inputs +
                            "<p>0 0 1 0 2 0 0 0 2 0 3 0</p></triangles><triangles count=\"1\">" + inputs +
                            "<p>0 1 1 1 2 1</p></triangles>";
   std::unique_ptr<TSShape> shape = import("weld.dae", document(body, kNode));
   ASSERT_NE(shape, nullptr);
   TSMesh* mesh = firstMesh(*shape);
   ASSERT_NE(mesh, nullptr);
   // The first element has six corners, of which (0,0) and (2,0) occur twice, leaving four
   // vertices. The second uses positions 0, 1 and 2 with the other normal and adds three: 4 + 3 =
   // 7.
   EXPECT_EQ(mesh->positions.size(), 7u);

   // Position 3 repeats position 0: equal values under another index stay a vertex of their own.
   const std::string twin = floatSource("p", "0 0 0 1 0 0 1 1 0 0 0 0", 4, 3, "XYZ") + kVertices +
                            "<triangles count=\"2\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/>"
                            "<p>0 1 2 3 2 1</p></triangles>";
   shape = import("twin.dae", document(twin, kNode));
   ASSERT_NE(shape, nullptr);
   mesh = firstMesh(*shape);
   ASSERT_NE(mesh, nullptr);
   // By value there are three distinct points, by index four. A count of 3 would mean that
   // vertices were being merged by coordinates.
   EXPECT_EQ(mesh->positions.size(), 4u);
}

TEST_F(ColladaImportTest, AnInputNamesItsSourceByIdOrByTheDocumentsOwnPath)
{
   // The same quad with its position input written three ways; a reference into another
   // document, or to a source of another mesh, finds nothing.
   const std::string path = folder.file("refs.dae");
   // A row is the text of the source reference and whether it should reach the quad's positions.
   // The second form carries the document's own path, so the file has to be imported under exactly
   // the name used for 'path'.
   const struct
   {
      std::string source;
      bool readsP;
   } rows[] = {{"#p", true}, {"file:" + path + "#p", true}, {"other.dae#p", false}, {"#q", false}};
   // A second geometry that no node instances. Its points have the z values 5, 6 and 7, found
   // nowhere in the quad, so reading the wrong source would show at once.
   const std::string foreign = "<library_geometries><geometry id=\"h\"><mesh>" +
                               floatSource("q", "5 5 5 6 6 6 7 7 7", 3, 3, "XYZ") +
                               "</mesh></geometry></library_geometries>";
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.source);
      clearColladaDatabase();
      const std::string body = kQuadPositions + "<vertices id=\"v\"><input semantic=\"POSITION\" source=\"" +
                               row.source +
                               "\"/></vertices><triangles count=\"2\"><input semantic=\"VERTEX\" "
                               "source=\"#v\" offset=\"0\"/><p>0 1 2 0 2 3</p></triangles>";
      std::string text = document(body, kNode);
      // Placed in front of the scene library as a second <library_geometries>, next to the one
      // from document().
      text.insert(text.find("<library_visual_scenes>"), foreign);
      std::unique_ptr<TSShape> shape = import("refs.dae", text);
      // A null shape turns into a null mesh here, so the one assertion below covers both failures.
      const TSMesh* mesh = shape ? firstMesh(*shape) : nullptr;
      ASSERT_NE(mesh, nullptr);
      // Unread positions take the reader's default (1, 0, 0); no value of the other mesh appears.
      bool readP = false;
      for (const Point3F& point : mesh->positions)
      {
         // The point (1, 1, 0) is used because the default for unread rows, (1, 0, 0), is itself a
         // corner of the quad and would prove nothing.
         readP = readP || point == Point3F(1, 1, 0);
         EXPECT_NE(point.z, 5.0f);
      }
      EXPECT_EQ(readP, row.readsP);
   }
}

TEST_F(ColladaImportTest, SixteenBitWindows)
{
   // 65,543 separate corners: the window boundary falls inside the one <triangles> element.
   const U32 triangles = 21848;
   std::string positions;
   std::string p;
   positions.reserve(triangles * 3 * 12);
   for (U32 i = 0; i < triangles * 3; i++)
   {
      // Each corner has an index and an x of its own, so no two corners can share a vertex and the
      // vertex count grows with the triangles.
      positions += std::to_string(i) + " 0 " + std::to_string(i % 3) + " ";
      p += std::to_string(i) + " ";
   }
   const std::string body = floatSource("p", positions, triangles * 3, 3, "XYZ") + kVertices +
                            "<triangles count=\"" + std::to_string(triangles) +
                            "\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/><p>" + p +
                            "</p></triangles>";
   VL2Test::ConsoleCapture capture;
   std::unique_ptr<TSShape> shape = import("big.dae", document(body, kNode));
   ASSERT_NE(shape, nullptr);
   TSMesh* mesh = firstMesh(*shape);
   ASSERT_NE(mesh, nullptr);
   EXPECT_TRUE(capture.contains("Splitting primitive in g: too many verts for 16-bit indices."));
   ASSERT_EQ(mesh->drawPrims.size(), 2u);
   // The first window ends on a whole triangle; the second starts at vertex 65,536.
   const TSPrimitive& second = mesh->drawPrims[1];
   // 65,536 is not a multiple of 3: 21,845 triangles take 65,535 corners, and the next one would
   // lie on both sides of the boundary. The two loops show that neither primitive mixes indices
   // from both sides.
   for (U32 i = second.firstIndex; i < second.firstIndex + second.indexCount; i++)
      EXPECT_GE(mesh->indexList[i], 65536u);
   const TSPrimitive& first = mesh->drawPrims[0];
   for (U32 i = first.firstIndex; i < first.firstIndex + first.indexCount; i++)
      EXPECT_LT(mesh->indexList[i], 65536u);
   // The split must neither lose nor repeat the triangle at the boundary.
   EXPECT_EQ(mesh->countTriangles(), triangles);
}

TEST_F(ColladaImportTest, TransformsUnitsAndAxes)
{
   // A row is the <asset> content, the transform elements of the child node, and where that node
   // should end up in the shape.
   struct Row
   {
      const char* name;
      std::string asset;
      std::string transforms;
      Point3F expected;
   };
   // With Y up, (1, 2, 3) becomes (-1, 3, 2): x is negated, and y and z change places. With X up
   // it becomes (3, 1, 2). Transform elements apply in the order written, each in the frame of
   // those before it: after a quarter turn about z, a step along x lands on (0, 1, 0). A
   // <translate> with two values lacks its third and is skipped, and the next one still counts.
   const Row rows[] = {
       {"unit", "<unit meter=\"0.01\"/>", "<translate>1 2 3</translate>", Point3F(0.01f, 0.02f, 0.03f)},
       {"Y up", "<up_axis>Y_UP</up_axis>", "<translate>1 2 3</translate>", Point3F(-1, 3, 2)},
       {"X up", "<up_axis>X_UP</up_axis>", "<translate>1 2 3</translate>", Point3F(3, 1, 2)},
       {"rotate", "", "<rotate>0 0 1 90</rotate><translate>1 0 0</translate>", Point3F(0, 1, 0)},
       {"matrix", "", "<matrix>1 0 0 5 0 1 0 6 0 0 1 7 0 0 0 1</matrix>", Point3F(5, 6, 7)},
       // A skew of 45 degrees about y along x takes the angle negated: x moves to -y.
       {"skew", "", "<skew>45 0 1 0 1 0 0</skew><translate>1 0 0</translate>", Point3F(1, -1, 0)},
       {"short transform skipped", "", "<translate>1 2</translate><translate>0 0 4</translate>",
        Point3F(0, 0, 4)},
   };
   for (const Row& row : rows)
   {
      clearColladaDatabase();
      // The transforms are on a child and not on the top node, so the position is found by going
      // through a parent.
      const std::string nodes = "<node id=\"r\" name=\"root\"><node id=\"c\" name=\"child\">" +
                                row.transforms + "<instance_geometry url=\"#g\"/></node></node>";
      const std::string body = kQuadPositions + kVertices +
                               "<triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#v\" "
                               "offset=\"0\"/><p>0 1 2</p></triangles>";
      std::unique_ptr<TSShape> shape = import("axes.dae", document(body, nodes, row.asset));
      ASSERT_NE(shape, nullptr) << row.name;
      MatrixF world;
      // Gives the node's transform with its parents' applied, so unit and axis conversion show
      // here wherever in the hierarchy the importer puts them.
      shape->rootPoseNodeTransform(shape->findNode("child"), world);
      const Point3F at = world.getPosition();
      EXPECT_NEAR(at.x, row.expected.x, 1e-3f) << row.name;
      EXPECT_NEAR(at.y, row.expected.y, 1e-3f) << row.name;
      EXPECT_NEAR(at.z, row.expected.z, 1e-3f) << row.name;
   }
}

TEST_F(ColladaImportTest, MirroredNodeKeepsCornerOrder)
{
   const std::string body = kOneTriangle;
   std::unique_ptr<TSShape> plain = import("plain.dae", document(body, kNode));
   clearColladaDatabase();
   // A scale of -1 in x turns the winding round by itself. Reversing the corners as well, as is
   // done for a plain node, would turn it a second time and leave the face pointing the wrong way.
   std::unique_ptr<TSShape> mirrored =
       import("mirror.dae", document(body, "<node id=\"n\" name=\"quad\"><scale>-1 1 1</scale>"
                                           "<instance_geometry url=\"#g\"/></node>"));
   ASSERT_NE(plain, nullptr);
   ASSERT_NE(mirrored, nullptr);
   TSMesh* a = firstMesh(*plain);
   TSMesh* b = firstMesh(*mirrored);
   ASSERT_TRUE(a && b);
   // Plain: COLLADA's order reversed; mirrored: kept as written.
   EXPECT_EQ(a->positions[a->indexList[0]], Point3F(1, 1, 0));
   // The triangle is written 0 1 2. Reversed, it begins with position 2 at (1, 1, 0); kept, it
   // begins with position 0. The origin is its own mirror image, so this check does not depend on
   // where the mirroring is applied.
   EXPECT_EQ(b->positions[b->indexList[0]], Point3F(0, 0, 0));
}

TEST_F(ColladaImportTest, InstanceCyclesAreRefused)
{
   const std::string body = kOneTriangle;
   // Node b is a child of a and instances a again, so following the reference would never end.
   const std::string nodes = "<node id=\"a\" name=\"a\"><instance_geometry url=\"#g\"/>"
                             "<node id=\"b\" name=\"b\"><instance_node url=\"#a\"/></node></node>";
   VL2Test::ConsoleCapture capture;
   std::unique_ptr<TSShape> shape = import("cycle.dae", document(body, nodes));
   ASSERT_NE(shape, nullptr);
   // Just a and b themselves: the instance that leads back is reported and left out, and the rest
   // of the shape is still built.
   EXPECT_EQ(shape->nodes.size(), 2u);
   EXPECT_TRUE(capture.contains("Failed to resolve instance_node with url=#a"));
}

TEST_F(ColladaImportTest, ExponentialInstanceTreesStopAtTheNodeLimit)
{
   // Each level instances the next twice: 2^30 nodes if nothing bounded the walk.
   std::string library = "<library_nodes>";
   // Level 29 is the leaf and holds no instances. The text grows by one node a level while the
   // expanded tree doubles, so a small document describes over a billion nodes.
   for (U32 level = 0; level < 30; level++)
      library += "<node id=\"l" + std::to_string(level) + "\" name=\"l" + std::to_string(level) + "\">" +
                 (level + 1 < 30 ? "<instance_node url=\"#l" + std::to_string(level + 1) +
                                       "\"/><instance_node url=\"#l" + std::to_string(level + 1) + "\"/>"
                                 : std::string()) +
                 "</node>";
   library += "</library_nodes>";
   // The plain quad node stands beside the tree, so the scene has geometry whatever becomes of the
   // tree.
   std::string text = document(kQuadPositions + kVertices +
                                   "<triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#v\" "
                                   "offset=\"0\"/><p>0 1 2</p></triangles>",
                               kNode + "<node id=\"top\" name=\"top\"><instance_node url=\"#l0\"/></node>");
   // A replace of length 0 is an insertion: the library goes in front of the scenes.
   text.replace(text.find("<library_visual_scenes>"), 0, library);
   VL2Test::ConsoleCapture capture;
   std::unique_ptr<TSShape> shape = import("tree.dae", text);
   // Reaching the limit ends the expansion but does not refuse the document, unlike the test below
   // with too many nodes written out in the file.
   ASSERT_NE(shape, nullptr);
   EXPECT_LE(shape->nodes.size(), TSShape::MaxNodes);
}

TEST_F(ColladaImportTest, ATextNodeOverTenMegabytesIsRead)
{
   // libxml2 refuses text nodes past 10 MB unless asked not to; an exported shape of 150,000
   // triangles holds one in its positions. Here the long text is a comment of the asset.
   VL2Test::ConsoleCapture capture;
   // 11u << 20 is 11,534,336, which is past the ten-million limit on a text node.
   std::unique_ptr<TSShape> shape = import("long.dae", ColladaLarge::longText(11u << 20));
   // On failure the first console line is shown as the reason. The empty check comes first,
   // because indexing an empty list would itself be an error.
   ASSERT_NE(shape, nullptr) << (capture.lines().empty() ? "" : capture.lines()[0]);
   EXPECT_EQ(triangleCount(*shape), 1u);
}

TEST_F(ColladaImportTest, MoreNodesThanADocumentImportsAreRefusedBeforeTheDocumentIsRead)
{
   // 200,000 sibling nodes, which took 25 s inside the document library (it slows with each);
   // the import takes 65,536.
   VL2Test::ConsoleCapture capture;
   // The result has to be null, not a shortened shape. The message is checked as well, so that a
   // refusal for some other reason does not pass.
   EXPECT_EQ(import("many.dae", ColladaLarge::siblingNodes(200000)), nullptr);
   EXPECT_TRUE(
       capture.contains(": more than 65536 nodes, or children of one element, than a shape is made from"));
}

TEST_F(ColladaImportTest, RefusedDocuments)
{
   struct Row
   {
      const char* name;
      std::string text;
      const char* message;
   };
   // The second row is well-formed XML and still gets the same message, as it has nothing to build
   // a shape from. In the third, entity a is 10 characters and each of b to i repeats the one
   // before it ten times, so &i; would expand to 10^9 characters.
   const Row rows[] = {
       {"not XML", "this is not a document", "Could not parse"},
       {"no visual scenes",
        "<?xml version=\"1.0\"?><COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" "
        "version=\"1.4.1\"><asset/></COLLADA>",
        "Could not parse"},
       {"entity bomb",
        "<?xml version=\"1.0\"?><!DOCTYPE COLLADA [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
        "\"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
        "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">"
        "<!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\"><!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\">"
        "<!ENTITY i \"&h;&h;&h;&h;&h;&h;&h;&h;&h;&h;\">]>"
        "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\"><asset>"
        "<contributor><author>&i;</author></contributor></asset></COLLADA>",
        "Could not parse"},
   };
   for (const Row& row : rows)
   {
      // One capture for each row, so that the shared message text has to be printed again for
      // every document.
      VL2Test::ConsoleCapture capture;
      clearColladaDatabase();
      EXPECT_EQ(import("refused.dae", row.text), nullptr) << row.name;
      EXPECT_TRUE(capture.contains(row.message)) << row.name;
   }
   // An external entity is never read.
   folder.write("secret.txt", "SECRET-TEXT");
   const std::string external =
       "<?xml version=\"1.0\"?><!DOCTYPE COLLADA [<!ENTITY x SYSTEM \"file://" + folder.file("secret.txt") +
       "\">]><COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\"><asset>"
       "<contributor><author>&x;</author></contributor></asset>"
       "<library_visual_scenes><visual_scene id=\"s\"/></library_visual_scenes></COLLADA>";
   VL2Test::ConsoleCapture capture;
   clearColladaDatabase();
   import("external.dae", external);
   EXPECT_FALSE(capture.contains("SECRET-TEXT"));
}

TEST_F(ColladaImportTest, ExternalReferencesAreNotFollowed)
{
   // The other document really exists beside the importing one and holds a usable box, so the
   // reference would have something to find if it were followed.
   folder.write("other.dae", readFixture("box.dae"));
   const std::string body = kOneTriangle;
   VL2Test::ConsoleCapture capture;
   std::unique_ptr<TSShape> shape = import(
       "refs.dae",
       document(body, kNode + "<node id=\"x\" name=\"x\"><instance_geometry url=\"other.dae#box-mesh\"/>"
                              "<instance_node url=\"/etc/passwd#n\"/></node>"));
   ASSERT_NE(shape, nullptr);
   EXPECT_TRUE(capture.contains("Failed to load external reference: /etc/passwd#n"));
   // Just the triangle of the document's own geometry. The box has twelve, so a followed reference
   // would raise the count.
   EXPECT_EQ(triangleCount(*shape), 1u);
}

TEST_F(ColladaImportTest, ThroughTheResourceLoaderAndItsCache)
{
   folder.write("box.dae", readFixture("box.dae"));
   const std::string path = folder.file("box.dae");
   // Goes through the loader by path and not through the fixture's import(), since the loader is
   // what writes the cache beside the document.
   std::unique_ptr<TSShape> shape(loadColladaShape(Korvex::Path(path.c_str())));
   ASSERT_NE(shape, nullptr);
   // The cache keeps the document's base name with a new ending: box.dae gives box.cached.dts in
   // the same folder.
   std::ifstream cache(folder.file("box.cached.dts"), std::ios::binary);
   EXPECT_TRUE(cache.good());
   // A usable cache is read even when the document is gone.
   std::remove(path.c_str());
   // With the document deleted, the cache is the one source left for this shape. Its twelve
   // triangles show that the geometry survived being written and read back.
   std::unique_ptr<TSShape> cached(loadColladaShape(Korvex::Path(path.c_str())));
   ASSERT_NE(cached, nullptr);
   EXPECT_EQ(triangleCount(*cached), 12u);
}

namespace
{
/// A one-triangle skin: joints j0 ... j(n-1) (nodes, or names that resolve to nothing), each vertex
/// with the given (joint, weight index) pairs, the weights array as given.
std::string skinDocument(U32 jointCount, const std::string& weights, const std::string& vcount,
                         const std::string& v, const std::string& extraJointName = "")
{
   std::string names, nodes, binds;
   // Builds three lists in step: entry j of the names, of the nodes and of the inverse bind
   // matrices belongs to the same joint. The matrices are identities, so binding moves nothing and
   // tests can look at the weights alone.
   for (U32 j = 0; j < jointCount; j++)
   {
      names += "j" + std::to_string(j) + " ";
      nodes += "<node id=\"j" + std::to_string(j) + "\" name=\"j" + std::to_string(j) + "\" sid=\"j" +
               std::to_string(j) + "\" type=\"JOINT\"/>";
      binds += "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 ";
   }
   // The extra name gets a matrix below but no <node>. It is thus a joint of the skin that the
   // scene does not contain, unless the name is the id of some other element.
   names += extraJointName;
   const U32 nameCount = jointCount + (extraJointName.empty() ? 0 : 1);
   if (!extraJointName.empty())
      binds += "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 ";
   // The weights array declares as many values as the string holds, so an index past the end in
   // 'v' is out of range by the declared count too.
   std::istringstream in(weights);
   U32 weightCount = 0;
   for (double value; in >> value;)
      weightCount++;
   // The quad has four positions, so vertex_weights declares four and 'vcount' must have four
   // entries, although the triangle uses positions 0, 1 and 2. In 'v' an influence is a pair:
   // joint index, then weight index.
   return "<?xml version=\"1.0\"?>\n<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" "
          "version=\"1.4.1\"><asset/>"
          "<library_geometries><geometry id=\"g\" name=\"g\"><mesh>" +
          kQuadPositions + kVertices +
          "<triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/><p>0 1 "
          "2</p></triangles>"
          "</mesh></geometry></library_geometries>"
          "<library_controllers><controller id=\"c\"><skin source=\"#g\">"
          "<source id=\"jn\"><Name_array id=\"jn-a\" count=\"" +
          std::to_string(nameCount) + "\">" + names +
          "</Name_array><technique_common><accessor source=\"#jn-a\" count=\"" + std::to_string(nameCount) +
          "\" stride=\"1\"><param name=\"JOINT\" type=\"name\"/></accessor></technique_common></source>"
          "<source id=\"jb\"><float_array id=\"jb-a\" count=\"" +
          std::to_string(16 * nameCount) + "\">" + binds +
          "</float_array><technique_common><accessor source=\"#jb-a\" count=\"" + std::to_string(nameCount) +
          "\" stride=\"16\"><param name=\"TRANSFORM\" "
          "type=\"float4x4\"/></accessor></technique_common></source>"
          "<source id=\"w\"><float_array id=\"w-a\" count=\"" +
          std::to_string(weightCount) + "\">" + weights +
          "</float_array><technique_common><accessor source=\"#w-a\" count=\"" + std::to_string(weightCount) +
          "\" stride=\"1\"><param name=\"WEIGHT\" type=\"float\"/></accessor></technique_common></source>"
          "<joints><input semantic=\"JOINT\" source=\"#jn\"/><input semantic=\"INV_BIND_MATRIX\" "
          "source=\"#jb\"/></joints>"
          "<vertex_weights count=\"4\"><input semantic=\"JOINT\" source=\"#jn\" offset=\"0\"/>"
          "<input semantic=\"WEIGHT\" source=\"#w\" offset=\"1\"/><vcount>" +
          vcount + "</vcount><v>" + v +
          "</v></vertex_weights></skin></controller></library_controllers>"
          "<library_visual_scenes><visual_scene id=\"s\">" +
          nodes +
          "<node id=\"m\" name=\"skinned\"><instance_controller url=\"#c\"/></node>"
          "</visual_scene></library_visual_scenes></COLLADA>";
}

/// The weights of one output vertex, in influence order.
std::vector<F32> weightsOf(const TSSkinMesh& skin, S32 vertex)
{
   // The vertex is an index into the mesh's output, not a COLLADA position index; callers
   // translate through the index list. A vertex without influences gives an empty list.
   std::vector<F32> out;
   for (U32 i = 0; i < skin.influenceVertices.size(); i++)
      if (skin.influenceVertices[i] == vertex)
         out.push_back(skin.influenceWeights[i]);
   return out;
}
} // namespace

TEST_F(ColladaImportTest, SkinInfluences)
{
   // Vertex 0: 0.5, 0.25, 0.25 kept; vertex 1: 2 and 2 become halves; vertex 2: a weight index of -1,
   // a zero, a negative and a joint beyond the list are dropped, leaving one influence.
   std::unique_ptr<TSShape> shape =
       import("skin.dae",
              skinDocument(3, "0.5 0.25 2 0 -1", "3 2 5 0", "0 0 1 1 2 1  0 2 1 2  0 -1 1 3 2 4 7 0 1 2"));
   ASSERT_NE(shape, nullptr);
   TSSkinMesh* skin = skinOf(*shape);
   ASSERT_NE(skin, nullptr);
   // Output vertices follow COLLADA's reversed corner order: position 2 first.
   std::map<S32, S32> outputOf;
   // The triangle 0 1 2 comes out as 2 1 0, so entry t of the index list is COLLADA position 2 -
   // t. This loop records the way back from position to output vertex.
   for (U32 t = 0; t < 3; t++)
      outputOf[2 - S32(t)] = S32(skin->indexList[t]);
   // Comparing floats exactly is fine here: halves, quarters and their sums have exact binary
   // forms, and dividing by a sum of 1 or 4 keeps them exact.
   EXPECT_EQ(weightsOf(*skin, outputOf[0]), (std::vector<F32>{0.5f, 0.25f, 0.25f}));
   EXPECT_EQ(weightsOf(*skin, outputOf[1]), (std::vector<F32>{0.5f, 0.5f}));
   // The five pairs of vertex 2 are weight index -1, weight 0, weight -1, joint 7 of three, and
   // joint 1 with weight 2. The last alone survives and is scaled from 2 to 1.
   EXPECT_EQ(weightsOf(*skin, outputOf[2]), (std::vector<F32>{1.0f}));
   for (S32 bone : skin->influenceBones)
      EXPECT_LT(bone, 3);
}

TEST_F(ColladaImportTest, SkinKeepsTheSixteenLargestInfluences)
{
   std::string weights, v;
   // Joint k gets weight k + 1, all on vertex 0, so size and joint number rise together and a
   // dropped influence can be recognised by its bone.
   for (U32 k = 0; k < 20; k++)
   {
      weights += std::to_string(k + 1) + " ";
      v += std::to_string(k) + " " + std::to_string(k) + " ";
   }
   // Vertices 1 and 2 get one influence each, matching the "1 1" in the vcount below; the fourth
   // vertex has 0 and takes no pairs.
   for (U32 vertex = 0; vertex < 2; vertex++)
      v += "0 0 ";
   VL2Test::ConsoleCapture capture;
   std::unique_ptr<TSShape> shape = import("many.dae", skinDocument(20, weights, "20 1 1 0", v));
   ASSERT_NE(shape, nullptr);
   TSSkinMesh* skin = skinOf(*shape);
   ASSERT_NE(skin, nullptr);
   // Corner order is reversed, so the last index of the triangle is COLLADA vertex 0, the one with
   // twenty influences.
   const S32 vertex = S32(skin->indexList[2]);
   std::vector<F32> kept = weightsOf(*skin, vertex);
   ASSERT_EQ(kept.size(), 16u);
   F32 total = 0.0f;
   for (U32 i = 0; i < skin->influenceVertices.size(); i++)
      if (skin->influenceVertices[i] == vertex)
      {
         // Bones 0 to 3 carry the weights 1 to 4, the ones that must go.
         EXPECT_GE(skin->influenceBones[i], 4) << "one of the four smallest was kept";
         total += skin->influenceWeights[i];
      }
   // The kept weights 5 to 20 add up to 200, so they are scaled again after the cut: the smallest
   // becomes 5 / 200 = 0.025 and the largest 20 / 200 = 0.1.
   EXPECT_NEAR(total, 1.0f, 1e-5f);
   U32 warnings = 0;
   // The comparison adds 1 for a matching line and 0 for another. Exactly one warning is expected,
   // not one for each dropped influence.
   for (const std::string& line : capture.lines())
      warnings += line.find("Limiting to the largest 16 influences.") != std::string::npos;
   EXPECT_EQ(warnings, 1u);
}

TEST_F(ColladaImportTest, UnresolvedBoneBindsTheOwningNode)
{
   // A name that resolves to nothing, and names of elements that are no <node> (the geometry, a
   // source of the skin), bind the owning node.
   for (const char* name : {"ghost", "g", "jn"})
   {
      SCOPED_TRACE(name);
      VL2Test::ConsoleCapture capture;
      // One real joint, j0, and the extra name after it. All the weights are on j0, so the extra
      // joint influences nothing.
      std::unique_ptr<TSShape> shape =
          import("unresolved.dae", skinDocument(1, "1", "1 1 1 0", "0 0 1 0 1 0", name));
      ASSERT_NE(shape, nullptr);
      EXPECT_TRUE(capture.contains("Failed to find bone '" + std::string(name) +
                                   "', defaulting to instance_controller parent node 'skinned'"));
      TSSkinMesh* skin = skinOf(*shape);
      ASSERT_NE(skin, nullptr);
      // The joint that was not found keeps its place in the list and so does not shift the indices
      // of the others. Here its entry points at the node that instances the controller.
      ASSERT_EQ(skin->boneNodes.size(), 2u);
      EXPECT_EQ(skin->boneNodes[1], shape->findNode("skinned"));
   }
}

TEST_F(ColladaImportTest, ClipsBecomeSequences)
{
   std::unique_ptr<TSShape> shape = importFixture("limb.dae");
   ASSERT_NE(shape, nullptr);
   EXPECT_TRUE(shape->validate());
   ASSERT_EQ(shape->sequences().size(), 2u);
   const S32 upper = shape->findNode("upper"), lower = shape->findNode("lower");
   const TSShape::Sequence& bend = shape->sequences()[0];
   EXPECT_STREQ(shape->nameAt(bend.nameIndex), "bend");
   // Masking first keeps other flag bits from affecting the comparison. The expected value says
   // that Cyclic is set and Blend is not.
   EXPECT_EQ(bend.flags & (TSShape::Cyclic | TSShape::Blend), U32(TSShape::Cyclic));
   // Keys 0.5 s apart give the lowest rate, 15 keyframes a second: 16 keyframes over one second.
   EXPECT_EQ(bend.numKeyframes, 16);
   // A node is marked only for the kind of movement that its animation changes. The lower joint
   // turns, while the upper one neither turns nor moves in this clip.
   EXPECT_TRUE(bend.rotationMatters.test(lower));
   EXPECT_FALSE(bend.rotationMatters.test(upper));
   EXPECT_FALSE(bend.translationMatters.test(upper));
   // The last keyframe turns the lower joint a quarter about x (COLLADA's sense: y towards z).
   MatrixF last;
   // Keyframes count from 0, so the end of the clip is at numKeyframes - 1.
   shape->nodeKeyTransform(lower, bend, bend.numKeyframes - 1, last);
   const Point3F y = last.mulV(Point3F(0, 1, 0));
   EXPECT_NEAR(std::fabs(y.z), 1.0f, 2e-3f);

   // A clip without an end takes its animations' last key.
   const TSShape::Sequence& lift = shape->sequences()[1];
   EXPECT_STREQ(shape->nameAt(lift.nameIndex), "lift");
   EXPECT_FLOAT_EQ(lift.duration, 2.0f);
   EXPECT_EQ(lift.flags & TSShape::Cyclic, 0u);
   EXPECT_TRUE(lift.translationMatters.test(upper));
   EXPECT_FALSE(lift.rotationMatters.test(lower));
   // The clip's translations start at baseTranslation, with one entry for each keyframe of the
   // node that moves, so the last is numKeyframes - 1 further on.
   EXPECT_NEAR(shape->keyTranslations()[lift.baseTranslation + lift.numKeyframes - 1].z, 1.0f, 1e-4f);
}

TEST_F(ColladaImportTest, AnAnimatedLookatAndAMadeVisibilityFollowTheirCurves)
{
   // One clip raises the whole look-at (eye and interest) by 5 and fades the node in from 0.25;
   // the node has no visibility of its own, so the document's repair makes one.
   auto sampler = [](const std::string& id, const std::string& values, U32 stride, const std::string& params)
   {
      // Makes the two sources and the sampler that joins them, for two keys at 0 and 1 seconds.
      // The -in and -out endings keep the source ids apart when several samplers share a document.
      return floatSource(id + "-in", "0 1", 2, 1, "T") + floatSource(id + "-out", values, 2, stride, params) +
             "<sampler id=\"" + id + "\"><input semantic=\"INPUT\" source=\"#" + id +
             "-in\"/><input semantic=\"OUTPUT\" source=\"#" + id + "-out\"/></sampler>";
   };
   // A channel's target is a node id and the sid of an element in it: "look" is on the <lookat>
   // below, while "visibility" is written nowhere in the document. The nine letters give the
   // look-at's nine values, eye, interest and up, a param each.
   const std::string animations =
       "<library_animations><animation id=\"a\">" +
       sampler("eye", "0 0 0 0 1 0 0 0 1  0 0 5 0 1 5 0 0 1", 9, "ABCDEFGHI") +
       sampler("fade", "0.25 1", 1, "V") +
       "<channel source=\"#eye\" target=\"n/look\"/><channel source=\"#fade\" "
       "target=\"n/visibility\"/></animation></library_animations><library_animation_clips>"
       "<animation_clip id=\"c\" start=\"0\" end=\"1\"><instance_animation url=\"#a\"/>"
       "</animation_clip></library_animation_clips>";
   const std::string node = "<node id=\"n\" name=\"quad\"><lookat sid=\"look\">0 0 0 0 1 0 0 0 1</lookat>"
                            "<instance_geometry url=\"#g\"/></node>";
   std::string text = document(kQuadPositions + kVertices +
                                   "<triangles count=\"2\"><input semantic=\"VERTEX\" source=\"#v\" "
                                   "offset=\"0\"/><p>0 1 2 0 2 3</p></triangles>",
                               node);
   text.insert(text.find("<library_visual_scenes>"), animations);
   std::unique_ptr<TSShape> shape = import("look.dae", text);
   ASSERT_NE(shape, nullptr);
   ASSERT_EQ(shape->sequences().size(), 1u);
   const TSShape::Sequence& clip = shape->sequences()[0];
   const S32 quad = shape->findNode("quad");
   ASSERT_GE(quad, 0);
   // Eye and interest rise together and up stays the same, so the direction of view does not
   // change and the movement shows as translation.
   ASSERT_TRUE(clip.translationMatters.test(quad));
   const Point3F& end = shape->keyTranslations()[clip.baseTranslation + clip.numKeyframes - 1];
   EXPECT_NEAR(end.z, 5.0f, 1e-4f);
   EXPECT_NEAR(end.x, 0.0f, 1e-4f);
   // The default pose shows the first key's visibility; the clip ends fully visible.
   ASSERT_FALSE(shape->objectStates.empty());
   // The default states come first, so entry 0 is object 0 in the default pose. Its 0.25 is the
   // value of the "fade" curve at time 0.
   EXPECT_NEAR(shape->objectStates[0].visibility, 0.25f, 1e-6f);
   ASSERT_TRUE(clip.visMatters.test(0));
   // Visibility keyframes are in the same list as the default states, from the clip's
   // baseObjectState onwards.
   EXPECT_NEAR(shape->objectStates[clip.baseObjectState + clip.numKeyframes - 1].visibility, 1.0f, 1e-6f);
}

// adjustFloor lifts a model whose lowest point is at z = -3 by 3: the box, the top-level node's
// default pose and every keyframe of the clip that moves it; adjustCenter moves them by the centre.
TEST_F(ColladaImportTest, AdjustedFloorAndCentreMoveTheAnimatedTopLevelNodes)
{
   // The clip moves the node from z = -3 to z = -1. Its first key equals the pose written on the
   // node, so the rest position and the first keyframe can share one expected value.
   const std::string animations =
       "<library_animations><animation id=\"a\">" + floatSource("k-in", "0 1", 2, 1, "T") +
       floatSource("k-out", "0 0 -3  0 0 -1", 2, 3, "XYZ") +
       "<sampler id=\"k\"><input semantic=\"INPUT\" source=\"#k-in\"/><input semantic=\"OUTPUT\" "
       "source=\"#k-out\"/></sampler><channel source=\"#k\" target=\"n/t\"/></animation>"
       "</library_animations><library_animation_clips><animation_clip id=\"c\" start=\"0\" end=\"1\">"
       "<instance_animation url=\"#a\"/></animation_clip></library_animation_clips>";
   std::string text = document(kQuadPositions + kVertices +
                                   "<triangles count=\"2\"><input semantic=\"VERTEX\" source=\"#v\" "
                                   "offset=\"0\"/><p>0 1 2 0 2 3</p></triangles>",
                               "<node id=\"n\" name=\"quad\"><translate sid=\"t\">0 0 -3</translate>"
                               "<instance_geometry url=\"#g\"/></node>");
   text.insert(text.find("<library_visual_scenes>"), animations);
   folder.write("lifted.dae", text);
   const Korvex::Path path(folder.file("lifted.dae").c_str());

   // 'rest' is expected both for the default pose and for the first keyframe, 'last' for the final
   // keyframe, and 'boxMin' for the lower corner of the bounds.
   struct Row
   {
      bool center, floor;
      Point3F rest, last, boxMin;
   };
   // Lifting the floor adds 3 to each height: -3 becomes 0 and -1 becomes 2. The square spans 0 to
   // 1 in x and y at z = -3, so its centre is (0.5, 0.5, -3), and taking that away gives (-0.5,
   // -0.5, 0) at rest and a last height of -1 + 3 = 2.
   const Row rows[] = {
       {false, false, {0, 0, -3}, {0, 0, -1}, {0, 0, -3}},
       {false, true, {0, 0, 0}, {0, 0, 2}, {0, 0, 0}},
       // The flat quad's centre is its floor: the centring lifts it by 3 as well.
       {true, false, {-0.5f, -0.5f, 0}, {-0.5f, -0.5f, 2}, {-0.5f, -0.5f, 0}},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(std::string(row.center ? "center" : "") + (row.floor ? " floor" : ""));
      std::unique_ptr<TSShape> shape = importWithOptions(path,
                                                         [&row](ColladaUtils::ImportOptions& options)
                                                         {
                                                            options.adjustCenter = row.center;
                                                            options.adjustFloor = row.floor;
                                                         });
      ASSERT_NE(shape, nullptr);
      const S32 quad = shape->findNode("quad");
      ASSERT_GE(quad, 0);
      ASSERT_EQ(shape->sequences().size(), 1u);
      const TSShape::Sequence& clip = shape->sequences()[0];
      ASSERT_TRUE(clip.translationMatters.test(quad));
      const Point3F& rest = shape->rootPoseTranslations[quad];
      // If the adjustment reached the default pose but not the keyframes, this value would stay at
      // -3 and the model would jump when the clip starts.
      const Point3F& first = shape->keyTranslations()[clip.baseTranslation];
      const Point3F& last = shape->keyTranslations()[clip.baseTranslation + clip.numKeyframes - 1];
      for (U32 axis = 0; axis < 3; axis++)
      {
         EXPECT_NEAR(rest[axis], row.rest[axis], 1e-4f) << axis;
         EXPECT_NEAR(first[axis], row.rest[axis], 1e-4f) << axis;
         EXPECT_NEAR(last[axis], row.last[axis], 1e-4f) << axis;
         EXPECT_NEAR(shape->bounds.minExtents[axis], row.boxMin[axis], 1e-4f) << axis;
      }
   }
}

// The detail size of a mesh: under DetectDTS a top-level "base..." node holding a "start..." child
// asks for trailing numbers, any other scene takes singleDetailSize; the other two kinds force one.
// The node and mesh patterns: neverImport drops a node (not its meshes or children) unless
// alwaysImport names it; neverImportMesh drops a mesh.
TEST_F(ColladaImportTest, ImportOptionsChooseSizesNodesAndMeshes)
{
   const std::string body = kOneTriangle;
   const std::string mesh = "<instance_geometry url=\"#g\"/>";
   // The two scenes hold the same mesh node "box30". They differ in the base and start nodes, the
   // second of which also shows that the names match in any case.
   folder.write("plain.dae", document(body, "<node id=\"b\" name=\"box30\">" + mesh + "</node>"));
   folder.write("lods.dae",
                document(body, "<node id=\"r\" name=\"BaseShape\"><node id=\"s\" name=\"StartLod\"/>"
                               "<node id=\"b\" name=\"box30\">" +
                                   mesh + "</node></node>"));
   struct Row
   {
      const char* file;
      ColladaUtils::ImportOptions::eLodType lodType;
      const char* object;
      S32 size;
   };
   // When trailing numbers are in use, "box30" splits into the object "box" and the size 30. With
   // a single size the name stays whole and the size is the option's.
   const Row rows[] = {
       {"plain.dae", ColladaUtils::ImportOptions::DetectDTS, "box30", 7},
       {"lods.dae", ColladaUtils::ImportOptions::DetectDTS, "box", 30},
       {"lods.dae", ColladaUtils::ImportOptions::SingleSize, "box30", 7},
       {"plain.dae", ColladaUtils::ImportOptions::TrailingNumber, "box", 30},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(std::string(row.file) + " " + std::to_string(row.lodType));
      std::unique_ptr<TSShape> shape = importWithOptions(Korvex::Path(folder.file(row.file).c_str()),
                                                         [&row](ColladaUtils::ImportOptions& options)
                                                         {
                                                            options.lodType = row.lodType;
                                                            // Chosen to differ from 30, so the size alone tells
                                                            // which rule was applied.
                                                            options.singleDetailSize = 7;
                                                         });
      ASSERT_NE(shape, nullptr);
      ASSERT_EQ(shape->objects.size(), 1u);
      EXPECT_EQ(VL2Test::lowerCase(shape->objectName(0)), row.object);
      ASSERT_EQ(shape->detailLevels.size(), 1u);
      EXPECT_EQ(S32(shape->detailLevels[0].size), row.size);
   }

   // The rig holds BipHead and BipSpine, and BipSpine holds Arm and Tail. The four nodes below the
   // rig each have a mesh, so nodes and meshes can be told apart when one is dropped and the other
   // kept.
   folder.write("rig.dae",
                document(body, "<node id=\"r\" name=\"rig\"><node id=\"h\" name=\"BipHead\">" + mesh +
                                   "</node><node id=\"sp\" name=\"BipSpine\">" + mesh +
                                   "<node id=\"a\" name=\"Arm\">" + mesh +
                                   "</node><node id=\"t\" name=\"Tail\">" + mesh + "</node></node></node>"));
   std::unique_ptr<TSShape> shape = importWithOptions(Korvex::Path(folder.file("rig.dae").c_str()),
                                                      [](ColladaUtils::ImportOptions& options)
                                                      {
                                                         // The pattern matches both BipHead and BipSpine. The
                                                         // next option names the head in a different mix of
                                                         // cases and rescues it, and the last one is a list
                                                         // separated by a tab whose second entry matches
                                                         // Tail.
                                                         options.neverImport = "Bip*";
                                                         options.alwaysImport = "bIPhEAD";
                                                         options.neverImportMesh = "zzz\tTAIL*";
                                                      });
   ASSERT_NE(shape, nullptr);
   // findNode and findObject give a negative index for a name they do not find, so "below 0" means
   // absent in the checks that follow.
   EXPECT_GE(shape->findNode("BipHead"), 0);
   EXPECT_LT(shape->findNode("BipSpine"), 0);
   const S32 arm = shape->findNode("Arm");
   ASSERT_GE(arm, 0);
   // The skipped node's child hangs from the skipped node's parent; its mesh stays, on the parent.
   EXPECT_EQ(shape->nodes[arm].parentIndex, shape->findNode("rig"));
   const S32 spine = shape->findObject("BipSpine");
   ASSERT_GE(spine, 0);
   EXPECT_EQ(shape->objects[spine].nodeIndex, shape->findNode("rig"));
   EXPECT_GE(shape->findObject("Arm"), 0);
   EXPECT_LT(shape->findObject("Tail"), 0);
   // The mesh pattern took Tail's object away but not its node.
   EXPECT_GE(shape->findNode("Tail"), 0);
}

// A node's user properties come from its FCOLLADA extra, replaced by an OpenCOLLADA one: one word
// per key and value, the first definition of a key winning; they set a billboard detail's
// parameters. ignoreNodeScale takes the scale out of every transform element of a node.
TEST_F(ColladaImportTest, NodeUserPropertiesAndIgnoredScale)
{
   const std::string body = kOneTriangle;
   // The values are written to test the reading of them: spaces around the equals sign still give
   // 8, the first DIM, 128, wins over the later 5, and "0.5x" gives 0.5 with the rest of the word
   // ignored. The FCOLLADA text asks for other numbers, so a mix of the two blocks would show.
   const std::string nodes =
       "<node id=\"r\" name=\"root\"><node id=\"c\" name=\"child\"><scale>2 2 2</scale><translate>1 0 0"
       "</translate><instance_geometry url=\"#g\"/></node></node>"
       "<node id=\"b\" name=\"BB::tree50\"><extra><technique profile=\"FCOLLADA\"><user_properties>"
       "BB::EQUATOR_STEPS=3 BB::POLAR_STEPS=6</user_properties></technique><technique "
       "profile=\"OpenCOLLADA\"><user_properties>  BB::EQUATOR_STEPS =  8\nBB::DIM=128 BB::DIM=5\n"
       "BB::INCLUDE_POLES=0 BB::POLAR_ANGLE=0.5x</user_properties></technique></extra></node>";
   folder.write("props.dae", document(body, nodes));
   const Korvex::Path path(folder.file("props.dae").c_str());

   for (const bool ignoreScale : {false, true})
   {
      SCOPED_TRACE(ignoreScale ? "scale ignored" : "scale kept");
      std::unique_ptr<TSShape> shape =
          importWithOptions(path, [ignoreScale](ColladaUtils::ImportOptions& options)
                            { options.ignoreNodeScale = ignoreScale; });
      ASSERT_NE(shape, nullptr);
      MatrixF world;
      shape->rootPoseNodeTransform(shape->findNode("child"), world);
      // The scale of 2 stands before the translate and so doubles its step of 1. With the scale
      // ignored the step stays 1.
      EXPECT_NEAR(world.getPosition().x, ignoreScale ? 1.0f : 2.0f, 1e-4f);

      // The number at the end of "BB::tree50" becomes the detail's size and appears in its name.
      const S32 detail = shape->findDetailByName(shape->findName("bbDetail50"));
      ASSERT_GE(detail, 0);
      const TSShape::Detail& level = shape->detailLevels[detail];
      EXPECT_EQ(level.equatorSteps, 8);
      // Set only in the FCOLLADA text, which the OpenCOLLADA text replaced.
      EXPECT_EQ(level.polarSteps, 0);
      EXPECT_EQ(level.imposterDimension, 128);
      EXPECT_EQ(level.includePoles, 0);
      EXPECT_NEAR(level.polarAngle, 0.5f, 1e-6f);
      // Neither text sets this one, so it shows the default.
      EXPECT_EQ(level.imposterDetail, 0);
   }
}

// A controller instance whose controller, or whose skin's source, is missing or of another kind
// captures nothing and says which mesh it was; the rest of the scene still loads.
TEST_F(ColladaImportTest, ControllerInstancesWithoutGeometryCaptureNothing)
{
   const std::string body = kOneTriangle;
   // Beside the good quad, the four ways to fail are: no element with that id, a controller whose
   // skin names a missing source, one whose source is a light, and a url that leads to a geometry
   // and not a controller.
   const std::string nodes =
       "<node id=\"q\" name=\"quad\"><instance_geometry url=\"#g\"/></node>"
       "<node id=\"a\" name=\"lost\"><instance_controller url=\"#nothing\"/></node>"
       "<node id=\"b\" name=\"unskinned\"><instance_controller url=\"#noSource\"/></node>"
       "<node id=\"c\" name=\"lit\"><instance_controller url=\"#onLight\"/></node>"
       "<node id=\"d\" name=\"named\"><instance_controller url=\"#g\"/></node>";
   const std::string libraries =
       "<library_lights><light id=\"lamp\"><technique_common><point><color>1 1 1</color></point>"
       "</technique_common></light></library_lights><library_controllers>"
       "<controller id=\"noSource\"><skin source=\"#missing\"/></controller>"
       "<controller id=\"onLight\"><skin source=\"#lamp\"/></controller></library_controllers>";
   std::string text = document(body, nodes);
   text.insert(text.find("<library_visual_scenes>"), libraries);
   VL2Test::ConsoleCapture capture;
   std::unique_ptr<TSShape> shape = import("controllers.dae", text);
   ASSERT_NE(shape, nullptr);
   // The one triangle is the quad's, which shows that the four failures neither add geometry nor
   // stop the import.
   EXPECT_EQ(triangleCount(*shape), 1u);
   EXPECT_TRUE(capture.contains("Failed to find <controller> element for lost 2"));
   EXPECT_TRUE(capture.contains("Failed to find <controller> element for named 2"));
   EXPECT_TRUE(capture.contains("Failed to find source geometry for unskinned 2"));
   EXPECT_TRUE(capture.contains("Unsupported geometry type '<light>' for lit 2"));
}

// A clip's flags come from its "Korvex" extra only: a flag is "true" in any case or a number other
// than 0. A clip with neither name nor id is named "null".
TEST_F(ColladaImportTest, ClipFlagsAndNames)
{
   // The clip names no animation. It becomes a sequence even so, which lets the test look at flags
   // and names without any curves.
   auto clip = [](const std::string& attributes, const std::string& profile, const std::string& params)
   {
      return "<animation_clip " + attributes + " start=\"0\" end=\"1\"><extra><technique profile=\"" +
             profile + "\">" + params + "</technique></extra></animation_clip>";
   };
   std::string text = document(kOneTriangle, kNode);
   text.insert(text.find("<library_visual_scenes>"),
               "<library_animation_clips>" +
                   clip("id=\"c1\" name=\"half\"", "Korvex", "<cyclic>1.5</cyclic>") +
                   clip("id=\"c2\"", "Korvex", "<cyclic>yes</cyclic><blend>tRUE</blend>") +
                   clip("name=\"other\"", "MAYA", "<cyclic>1</cyclic><blend>1</blend>") +
                   clip("", "Korvex", "<blend>-2</blend>") + "</library_animation_clips>");
   std::unique_ptr<TSShape> shape = import("clips.dae", text);
   ASSERT_NE(shape, nullptr);
   // 1.5 is a number other than 0, so it sets Cyclic. "yes" is neither "true" nor a number and
   // sets nothing, while "tRUE" beside it counts. The third clip's flags belong to another profile
   // and are passed over, and -2 sets Blend. The second clip has no name and takes its id.
   const struct
   {
      const char* name;
      U32 flags;
   } rows[] = {{"half", TSShape::Cyclic}, {"c2", TSShape::Blend}, {"other", 0}, {"null", TSShape::Blend}};
   // Has to be an ASSERT, since the loop below indexes four sequences.
   ASSERT_EQ(shape->sequences().size(), 4u);
   for (U32 i = 0; i < 4; i++)
   {
      const TSShape::Sequence& sequence = shape->sequences()[i];
      EXPECT_EQ(VL2Test::lowerCase(shape->nameAt(sequence.nameIndex)), rows[i].name);
      EXPECT_EQ(sequence.flags & (TSShape::Cyclic | TSShape::Blend), rows[i].flags) << rows[i].name;
      // None of the clips sets a priority, so this is the default.
      EXPECT_EQ(sequence.priority, 5) << rows[i].name;
   }
}

// A clip is sampled at 1 / (its smallest key step) + 0.5 keyframes a second, truncated and held to
// 15..60: over one second that many keyframes plus one.
TEST_F(ColladaImportTest, TheSmallestKeyStepSetsTheFrameRate)
{
   // A step of 0.5 gives 2.5, cut to 2 and raised to 15: 16 keyframes. A step of 0.04 gives 25.5,
   // cut to 25: 26. A step of 0.0083333 gives about 120.5, held to 60: 61. In the last two rows
   // the gap up to 1 is much longer, which shows that the smallest step counts and not the
   // average.
   const struct
   {
      const char* keys;
      S32 keyframes;
   } rows[] = {{"0 0.5 1", 16}, {"0 0.04 1", 26}, {"0 0.0083333 1", 61}};
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.keys);
      // The same file name is written again with other keys on each pass, so the document read
      // before is dropped first.
      clearColladaDatabase();
      const std::string animations =
          "<library_animations><animation id=\"a\">" + floatSource("k-in", row.keys, 3, 1, "T") +
          floatSource("k-out", "0 0 0  0 0 1  0 0 2", 3, 3, "XYZ") +
          "<sampler id=\"k\"><input semantic=\"INPUT\" source=\"#k-in\"/><input semantic=\"OUTPUT\" "
          "source=\"#k-out\"/></sampler><channel source=\"#k\" target=\"n/t\"/></animation>"
          "</library_animations><library_animation_clips><animation_clip id=\"c\" start=\"0\" end=\"1\">"
          "<instance_animation url=\"#a\"/></animation_clip></library_animation_clips>";
      std::string text = document(kOneTriangle, "<node id=\"n\" name=\"quad\"><translate sid=\"t\">0 0 0"
                                                "</translate><instance_geometry url=\"#g\"/></node>");
      text.insert(text.find("<library_visual_scenes>"), animations);
      std::unique_ptr<TSShape> shape = import("rate.dae", text);
      ASSERT_NE(shape, nullptr);
      ASSERT_EQ(shape->sequences().size(), 1u);
      EXPECT_EQ(shape->sequences()[0].numKeyframes, row.keyframes);
   }
}

TEST_F(ColladaImportTest, TexturePlacementMovesTheStoredCoordinates)
{
   std::unique_ptr<TSShape> shape = importFixture("placed.dae");
   ASSERT_NE(shape, nullptr);
   EXPECT_TRUE(shape->validate());
   TSMesh* mesh = firstMesh(*shape);
   ASSERT_NE(mesh, nullptr);
   // (0.25, 0.25) repeated (2, 3) and offset (0.25, 0.5), then v flipped: (0.75, -0.25).
   bool placed = false;
   // In full: u is 0.25 x 2 + 0.25 = 0.75, and v is 0.25 x 3 + 0.5 = 1.25, which the flip 1 - v
   // turns into -0.25. Flipping before placing would give 0.75 x 3 + 0.5 = 2.75 instead, so the
   // order matters.
   for (const Point2F& uv : mesh->uvs)
      placed = placed || (std::fabs(uv.x - 0.75f) < 1e-6f && std::fabs(uv.y + 0.25f) < 1e-6f);
   EXPECT_TRUE(placed);
   // The list is reached through a pointer, so it is checked before its flags are read. The mask
   // of 3 picks out the two wrap bits, and both have to be set.
   ASSERT_NE(shape->materialList, nullptr);
   // Wrapping on both axes: MAYA sets U again after the sampler's CLAMP, V mirrors.
   EXPECT_EQ(shape->materialList->flags(0) & 3u, 3u);
}
