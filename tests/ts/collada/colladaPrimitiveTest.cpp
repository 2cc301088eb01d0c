// The COLLADA reading machinery on its own: the corner order each primitive kind gives, the
// ordering of a primitive's inputs into the semantic slots, and the turn to Z-up.

#include "math/mMatrix.h"
#include "ts/collada/colladaShapeLoader.h"
#include "ts/collada/colladaUtils.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
/// A document whose one mesh holds the positions, normals and the given primitive body.
daeElement* meshDocument(const std::string& primitive)
{
   // Every call replaces the document before it, so an element returned earlier must not be used
   // after the next call.
   clearColladaDatabase();
   // Position and normal both name the one source "p", since these tests look at indices and input
   // slots and not at the values. Having both under "v" lets a VERTEX input fill two slots.
   const std::string text =
       "<?xml version=\"1.0\"?><COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" "
       "version=\"1.4.1\"><asset/><library_geometries><geometry id=\"g\"><mesh>"
       "<source id=\"p\"><float_array id=\"pa\" count=\"3\">0 0 0</float_array><technique_common>"
       "<accessor source=\"#pa\" count=\"1\" stride=\"3\"><param name=\"X\" type=\"float\"/>"
       "<param name=\"Y\" type=\"float\"/><param name=\"Z\" type=\"float\"/></accessor>"
       "</technique_common></source>"
       "<vertices id=\"v\"><input semantic=\"POSITION\" source=\"#p\"/>"
       "<input semantic=\"NORMAL\" source=\"#p\"/></vertices>" +
       primitive +
       "</mesh></geometry></library_geometries>"
       "<library_visual_scenes><visual_scene id=\"s\"/></library_visual_scenes></COLLADA>";
   daeElement* root = openColladaDocumentFromMemory("/tmp/primitiveTest.dae", text.c_str(), U32(text.size()));
   daeElement* geometry = root ? ColladaUtils::resolveUrl(root, "#g") : nullptr;
   const std::vector<daeElement*> meshes = ColladaUtils::childrenNamed(geometry, "mesh");
   if (meshes.empty())
      return nullptr;
   // The body is expected to hold one primitive. With several, the order of this list would decide
   // which is returned, not the order in the document.
   for (const char* kind : {"triangles", "polylist", "polygons", "trifans", "tristrips"})
   {
      const std::vector<daeElement*> found = ColladaUtils::childrenNamed(meshes[0], kind);
      if (!found.empty())
         return found[0];
   }
   return nullptr;
}

std::vector<U64> corners(const std::string& primitive)
{
   daeElement* element = meshDocument(primitive);
   std::unique_ptr<BasePrimitive> reader(element ? BasePrimitive::create(element) : nullptr);
   // No row expects 9999, so a document that fails to open or a primitive without a reader shows
   // up as a mismatch instead of an empty list.
   return reader ? reader->triangleIndices() : std::vector<U64>{9999};
}

/// One case of a table: what it shows, the document text it reads and the values it should give.
template<class Value> struct Case
{
   const char* what;
   std::string body;
   // Signed for the slot table, where -1 marks an empty slot, and U64 for the index lists.
   std::vector<Value> expected;
};
} // namespace

TEST(ColladaPrimitiveTest, EachKindGivesItsCornersInOrder)
{
   // Two offsets make each vertex two numbers wide, so whole pairs must be carried along when a
   // polygon is split.
   const std::string two = "<input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/>"
                           "<input semantic=\"TEXCOORD\" source=\"#p\" offset=\"1\"/>";
   const std::string one = "<input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/>";
   // The square with vertices 0 to 3 splits into (0,1,2) and (0,2,3). The strip gives (0,1,2),
   // then (1,3,2) with its last two swapped to keep the winding, then (2,3,4). A skipped polygon
   // still uses up its indices, so the triangle after it starts at 2. With a count of 2 the empty
   // second <p> is one of the two, and the third is left unread.
   const Case<U64> rows[] = {
       // Vertex k holds the values 10k and 10k + 1.
       {"a square and a triangle, two values a vertex",
        "<polylist count=\"2\">" + two +
            "<vcount>4 3</vcount><p>0 1 10 11 20 21 30 31 40 41 50 51 60 61</p></polylist>",
        {0, 1, 10, 11, 20, 21, 0, 1, 20, 21, 30, 31, 40, 41, 50, 51, 60, 61}},
       {"a two-vertex polygon is passed over",
        "<polylist count=\"2\">" + one + "<vcount>2 3</vcount><p>0 1 2 3 4</p></polylist>",
        {2, 3, 4}},
       {"a strip turns every other triangle",
        "<tristrips count=\"1\">" + one + "<p>0 1 2 3 4</p></tristrips>",
        {0, 1, 2, 1, 3, 2, 2, 3, 4}},
       {"a fan turns about its first vertex",
        "<trifans count=\"1\">" + one + "<p>5 6 7 8</p></trifans>",
        {5, 6, 7, 5, 7, 8}},
       {"polygons read only as many as their count",
        "<polygons count=\"2\">" + one + "<p>0 1 2</p><p></p><p>3 4 5</p></polygons>",
        {0, 1, 2}},
   };
   for (const auto& row : rows)
      EXPECT_EQ(corners(row.body), row.expected) << row.what;
   // There is no fixture here, so the last document is cleared by hand.
   clearColladaDatabase();
}

// The expected lists show the slots in use: position, normal, colour, then two texture sets. Set 0
// at offset 2 goes to the first texture slot, set 1 at offset 1 to the second, and set 2 finds no
// room.
TEST(ColladaPrimitiveTest, InputsFillTheSemanticSlotsBySet)
{
   // The offset of the input in each slot, -1 for none.
   const Case<S32> rows[] = {
       {"texture sets in ascending order; the third falls out",
        "<input semantic=\"TEXCOORD\" source=\"#p\" offset=\"1\" set=\"1\"/>"
        "<input semantic=\"TEXCOORD\" source=\"#p\" offset=\"2\" set=\"0\"/>"
        "<input semantic=\"TEXCOORD\" source=\"#p\" offset=\"3\" set=\"2\"/>",
        {-1, -1, -1, 2, 1, -1, -1, -1}},
       {"the first of two normals without a set stays",
        "<input semantic=\"NORMAL\" source=\"#p\" offset=\"4\"/>"
        "<input semantic=\"NORMAL\" source=\"#p\" offset=\"5\"/>",
        {-1, 4, -1, -1, -1, -1, -1, -1}},
       {"a vertex input stands for its position and normal",
        "<input semantic=\"COLOR\" source=\"#p\" offset=\"6\"/>"
        "<input semantic=\"VERTEX\" source=\"#v\" offset=\"7\"/>"
        "<input semantic=\"BINORMAL\" source=\"#p\" offset=\"8\"/>",
        {7, 7, 6, -1, -1, -1, -1, -1}},
       {"a vertex input naming no vertices fills nothing",
        "<input semantic=\"VERTEX\" source=\"#p\" offset=\"0\"/>",
        {-1, -1, -1, -1, -1, -1, -1, -1}},
   };
   for (const auto& row : rows)
   {
      // A count of 0 needs no index list, as only the inputs are examined.
      daeElement* element = meshDocument("<triangles count=\"0\">" + row.body + "</triangles>");
      ASSERT_NE(element, nullptr) << row.what;
      // Left unset, so orderInputs() has to write every slot, the empty ones as null. The expected
      // lists hold one entry per slot and must grow if SlotCount does.
      daeElement* slots[ColladaMeshStreams::SlotCount];
      ColladaUtils::orderInputs(element, slots);
      std::vector<S32> offsets;
      for (daeElement* input : slots)
         offsets.push_back(input ? ColladaUtils::inputOffset(input) : -1);
      EXPECT_EQ(offsets, row.expected) << row.what;
   }
   clearColladaDatabase();
}

TEST(ColladaPrimitiveTest, TheUpAxisTurnsToZUp)
{
   // The point (1,2,3) goes to (3,1,2) for axis 0 and to (-1,3,2) for axis 1. Axis 2 is already
   // Z-up, and the value 3 also leaves the matrix alone.
   const struct
   {
      S32 axis;
      F32 rows[3][3];
   } cases[] = {
       {0, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}},
       {1, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}},
       {2, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
       {3, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
   };
   for (const auto& c : cases)
   {
      ColladaUtils::importOptions().upAxis = decltype(ColladaUtils::importOptions().upAxis)(c.axis);
      // A translation shows the turn applies on the left.
      MatrixF m;
      m.setPosition(Point3F(1, 2, 3));
      ColladaUtils::applyUpAxis(m);
      for (U32 r = 0; r < 3; r++)
      {
         for (U32 k = 0; k < 3; k++)
            EXPECT_EQ(m(r, k), c.rows[r][k]) << c.axis << " " << r << "," << k;
         // The position goes through the turn as well. Applied on the right, the turn would have
         // left it at (1,2,3). Entries of 0, 1 and -1 on small whole numbers give exact floats, so
         // plain equality will do.
         const F32 moved = c.rows[r][0] * 1 + c.rows[r][1] * 2 + c.rows[r][2] * 3;
         EXPECT_EQ(m(r, 3), moved) << c.axis << " row " << r;
      }
   }
   // The options are global, so the axis set by the last row is not left for other tests.
   ColladaUtils::importOptions().reset();
}
