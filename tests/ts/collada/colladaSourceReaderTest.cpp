// The small readers the COLLADA importer shares: values read out of a <source> through its
// accessor, the <source> an <input> names, and the parameters of an importer <extra> technique.

#include "support/testSupport.h"
#include "ts/collada/colladaShapeLoader.h"
#include "ts/collada/colladaUtils.h"

#include <dae.h>

#include <gtest/gtest.h>

#include <string>

namespace
{
// Builds small COLLADA documents as text, parses them from memory and checks what the shared
// readers return for them. source() and geometry() write the library content and collada() wraps
// it in a complete document. The fixture's open() parses that into root, and byId() resolves
// against root, so a test calls open() before it looks anything up. Elements found this way are
// then handed to a source reader, an input lookup or an extension.
std::string collada(const std::string& body)
{
   return "<?xml version=\"1.0\"?><COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" "
          "version=\"1.4.1\"><asset/>" +
          body + "<library_visual_scenes><visual_scene id=\"s\"/></library_visual_scenes></COLLADA>";
}

/// A <source> of 'count' rows of 'params' (names separated by spaces), its float array 'values'
/// (none when null).
std::string source(const char* id, const char* values, S32 count, const std::string& params)
{
   // The array's id is the source's id plus "-a". The accessor names that id even when values is
   // null, so the reference then leads to no array.
   std::string text = std::string("<source id=\"") + id + "\">";
   S32 valueCount = 0;
   if (values)
   {
      // A value starts at a non-space that opens the string or follows a space, so "1 0.5 1.5"
      // counts 3. Testing c == values first keeps c[-1] from reading before the string.
      for (const char* c = values; *c; c++)
         if (*c != ' ' && (c == values || c[-1] == ' '))
            valueCount++;
      text += std::string("<float_array id=\"") + id + "-a\" count=\"" + std::to_string(valueCount) + "\">" +
              values + "</float_array>";
   }
   S32 stride = 0;
   std::string paramText;
   size_t at = 0;
   // For "R G B" the names start at 0, 2 and 4; the last end is 5, at becomes 6 and the loop stops
   // with a stride of 3. Names must be separated by single spaces, as a double one would add a
   // param with an empty name.
   while (at < params.size())
   {
      size_t end = params.find(' ', at);
      if (end == std::string::npos)
         end = params.size();
      paramText += "<param name=\"" + params.substr(at, end - at) + "\" type=\"float\"/>";
      stride++;
      at = end + 1;
   }
   // The row count is the caller's and is not checked against the values, so a test can declare
   // rows that have no data.
   return text + "<technique_common><accessor source=\"#" + id + "-a\" count=\"" + std::to_string(count) +
          "\" stride=\"" + std::to_string(stride) + "\">" + paramText +
          "</accessor></technique_common></source>";
}

// inputSource is written as given and needs its leading "#". The vertices element gets the id plus
// "-v", by which the input test finds it.
std::string geometry(const char* id, const std::string& sources, const char* inputSource)
{
   return std::string("<geometry id=\"") + id + "\"><mesh>" + sources + "<vertices id=\"" + id +
          "-v\"><input semantic=\"POSITION\" source=\"" + inputSource + "\"/></vertices></mesh></geometry>";
}

class ColladaSourceReaderTest : public ::testing::Test
{
protected:
   // Every test opens its document under the same path, so the database is emptied on both sides
   // of each test to keep their documents apart.
   void SetUp() override { clearColladaDatabase(); }
   void TearDown() override { clearColladaDatabase(); }

   // Returns void because ASSERT_NE can only be used in a function that does.
   void open(const std::string& body)
   {
      const std::string text = collada(body);
      root = openColladaDocumentFromMemory("/tmp/sourceReaderTest.dae", text.c_str(), U32(text.size()));
      ASSERT_NE(root, nullptr);
   }
   daeElement* byId(const char* id)
   {
      return ColladaUtils::resolveUrl(root, (std::string("#") + id).c_str());
   }

   // Set by open() and never deleted here.
   daeElement* root = nullptr;
};

// Gives the tests an extension on a technique of their choice, null included. mTechnique belongs
// to the base class, so it is assigned in the body; an initializer list cannot name it.
class TestExtension : public ColladaExtension
{
public:
   explicit TestExtension(daeElement* technique) { mTechnique = technique; }
};

TEST_F(ColladaSourceReaderTest, ASourceWithoutValuesReadsDefaultsAtEveryRow)
{
   open("<library_geometries>" +
        geometry("g", source("bare", nullptr, 2, "X Y Z W S T U V A B C D E F G H"), "#bare") +
        "</library_geometries>");
   ColladaSourceReader reader;
   // Binding succeeds even without a float array; the reads below then fall back to their
   // defaults.
   ASSERT_TRUE(reader.bindElement(byId("bare"), nullptr));
   // The accessor declares two rows, so these are one index before them, both rows, and one past
   // the end.
   for (S64 index : {S64(-1), S64(0), S64(1), S64(2)})
   {
      EXPECT_EQ(reader.rowAt(index), nullptr) << index;
      EXPECT_EQ(reader.point3At(index), Point3F(1, 0, 0)) << index;
      EXPECT_EQ(reader.point2At(index), Point2F(0, 0)) << index;
      EXPECT_EQ(reader.colorAt(index), ColorI(255, 255, 255, 255)) << index;
      EXPECT_EQ(reader.floatAt(index), 0.0f) << index;
      EXPECT_TRUE(reader.matrixAt(index).isIdentity()) << index;
   }
}

TEST_F(ColladaSourceReaderTest, ColoursWrapToTheLowByteAndTakeAlphaOnlyFromRowsOfFour)
{
   open("<library_geometries>" +
        geometry("g",
                 source("rgb", "1 0.5 1.5", 1, "R G B") + source("rgba", "0 1 0.25 0.5", 1, "R G B A") +
                     source("bgr", "0 0 1", 1, "B G R"),
                 "#rgb") +
        "</library_geometries>");
   static const char* const channels[] = {"R", "G", "B", "A", ""};
   const struct
   {
      const char* id;
      // Channels are scaled by 255 and lose their fraction: 0.5 gives 127.5, read as 127, and 0.25
      // gives 63.75, read as 63.
      ColorI colour;
   } rows[] = {
       // 1.5 × 255 = 382.5, whose low byte is 126; a row of three has no alpha.
       {"rgb", ColorI(255, 127, 126, 255)},
       {"rgba", ColorI(0, 255, 63, 127)},
       // The accessor's params are found by name wherever they stand in the row.
       {"bgr", ColorI(255, 0, 0, 255)},
   };
   for (const auto& row : rows)
   {
      ColladaSourceReader reader;
      reader.bindElement(byId(row.id), channels);
      EXPECT_EQ(reader.colorAt(0), row.colour) << row.id;
      EXPECT_EQ(reader.colorAt(1), ColorI(255, 255, 255, 255)) << row.id << ": past the accessor's count";
   }
}

TEST_F(ColladaSourceReaderTest, BindingTakesParamsByNameOrAllInOrder)
{
   open("<library_geometries>" + geometry("g", source("xyz", "1 2 3 4 5 6", 2, "X Y Z"), "#xyz") +
        "</library_geometries>");
   static const char* const reversed[] = {"Z", "Y", "X", nullptr};
   static const char* const unknown[] = {"S", "T", ""};
   // One reader is bound three times on purpose: each binding has to replace the names of the one
   // before.
   ColladaSourceReader reader;
   reader.bindElement(byId("xyz"), nullptr);
   EXPECT_EQ(reader.point3At(1), Point3F(4, 5, 6)) << "no names: every param, in order";
   // Row 1 holds X=4, Y=5, Z=6, so asking for Z, Y, X gives 6, 5, 4.
   reader.bindElement(byId("xyz"), reversed);
   EXPECT_EQ(reader.point3At(1), Point3F(6, 5, 4));
   reader.bindElement(byId("xyz"), unknown);
   EXPECT_EQ(reader.point2At(0), Point2F(1, 2)) << "a name no param has keeps its own position";
   // A point needs three bound names; with fewer the reader returns its default point, not a
   // partly filled one.
   EXPECT_EQ(reader.point3At(0), Point3F(1, 0, 0)) << "two names read no point";
}

TEST_F(ColladaSourceReaderTest, AnInputFindsOnlyASourceOfItsOwnContainer)
{
   // Both meshes have a source "p"; the document resolves "#p" to the first mesh's.
   open("<library_geometries>" + geometry("a", source("p", "1 2 3", 1, "X Y Z"), "#p") +
        geometry("b", source("p", "4 5 6", 1, "X Y Z"), "#p") + geometry("c", "", "#p") +
        geometry("d", "", "#d-none") + "</library_geometries>");
   const struct
   {
      const char* vertices;
      // Null means that no source may be found: mesh c names a "p" that only other meshes have,
      // and mesh d names an id that is nowhere in the document.
      const char* values;
   } rows[] = {{"a-v", "1 2 3"}, {"b-v", "4 5 6"}, {"c-v", nullptr}, {"d-v", nullptr}};
   for (const auto& row : rows)
   {
      daeElement* vertices = byId(row.vertices);
      ASSERT_NE(vertices, nullptr) << row.vertices;
      daeElement* found = findInputSource(vertices->getChild("input"));
      if (!row.values)
      {
         EXPECT_EQ(found, nullptr) << row.vertices;
         continue;
      }
      ASSERT_NE(found, nullptr) << row.vertices;
      // Both sources have the id "p", so the id cannot tell them apart; the parent and the array's
      // text do.
      EXPECT_EQ(found->getParent(), vertices->getParent()) << row.vertices;
      EXPECT_EQ(found->getChild("float_array")->getCharData(), row.values) << row.vertices;
   }
   EXPECT_EQ(findInputSource(byId("a-v")), nullptr) << "an element that is no input";
}

TEST_F(ColladaSourceReaderTest, BooleanParamsReadTrueByWordOrNumberAndAbsentKeepTheValue)
{
   open("<library_geometries><geometry id=\"g\"><mesh/><extra><technique profile=\"Other\"><one>0</one>"
        "</technique><technique profile=\"Korvex\"><upper>TRUE</upper><two>2</two><zero>0</zero>"
        "<nan>nan</nan><word>yes</word></technique></extra></geometry></library_geometries>");
   // The "Other" technique stands first in the extra, so the lookup has to go by profile and not
   // by position.
   daeElement* technique = ColladaExtension::findTechnique(byId("g"), "Korvex");
   ASSERT_NE(technique, nullptr);
   EXPECT_EQ(ColladaExtension::findTechnique(byId("g"), "korvex"), nullptr) << "the profile matches exactly";
   const TestExtension extension(technique);
   const struct
   {
      const char* name;
      bool from;
      // Where an element decides the result, the starting value is its opposite, so a read that
      // did nothing would show. "one" exists only under the other profile and is tried from both
      // values, since an absent param must keep either. "Upper" stays false although "upper" would
      // read true, because names match by case.
      bool read;
   } rows[] = {{"upper", false, true}, {"two", false, true}, {"zero", true, false}, {"nan", false, true},
               {"word", true, false},  {"one", true, true},  {"one", false, false}, {"Upper", false, false}};
   for (const auto& row : rows)
   {
      bool value = row.from;
      extension.readBool(row.name, value);
      EXPECT_EQ(value, row.read) << row.name << " from " << row.from;
   }
   // An extension without a technique finds no params and leaves the caller's value alone.
   const TestExtension none(nullptr);
   EXPECT_EQ(none.findParam("upper"), nullptr);
   bool kept = true;
   none.readBool("upper", kept);
   EXPECT_TRUE(kept);
}
} // namespace
