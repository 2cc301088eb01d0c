// The COLLADA exporter: names, number formats, triangle orders and material entries against the
// written text, a refused destination, and an exported box read back by the importer and by assimp.

#include "ts/collada/colladaExport.h"
#include "collision/optimizedPolyList.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "platform/platformFile.h"
#include "support/machineRootMount.h"
#include "support/outsideReaders.h"
#include "support/testPaths.h"
#include "support/testSupport.h"
#include "ts/collada/colladaLargeDocuments.h"
#include "ts/collada/colladaShapeLoader.h"
#include "ts/tsMesh.h"
#include "ts/tsShape.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

namespace
{
using ColladaLarge::addStrip;
using ColladaLarge::PolyListBuilder;

/// The text between the first "<tag" after 'from' and its closing tag.
std::string section(const std::string& text, const std::string& open, size_t from = 0)
{
   // The result starts with the opening tag itself, so a caller can also check the attributes in
   // it. A tag that isn't found gives an empty string.
   const size_t begin = text.find(open, from);
   if (begin == std::string::npos)
      return std::string();
   // The element name runs from after "<" to the first space or ">". "<float_array id=..." gives
   // "float_array" and "<asset>" gives "asset"; "<triangles" has neither, so the length clamps to
   // the end of the string and the name is "triangles".
   const std::string name = open.substr(1, open.find_first_of(" >", 1) - 1);
   // The first closing tag ends the section, so nested elements of the same name would cut it
   // short. Without a closing tag the rest of the text is returned.
   const size_t end = text.find("</" + name + ">", begin);
   return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

/// A unit quad of kind 0 (points A, B, C, D) without material.
void addQuad(PolyListBuilder& b)
{
   b.point(0, 0, 0);
   b.point(1, 0, 0);
   b.point(1, 1, 0);
   b.point(0, 1, 0);
   // The first argument is the material index: -1 names none, while 0 and up pick an entry of
   // mMaterials. The second is the polygon kind.
   b.poly(-1, 0, {0, 1, 2, 3});
}
} // namespace

// With an empty name argument, the folder and the extension are dropped from the path:
// "art/export/crate.dae" gives "crate", and every id is that name plus a suffix.
TEST(ColladaExportTest, NamesComeFromTheDestination)
{
   PolyListBuilder b;
   addQuad(b);
   const std::string text = ColladaUtils::exportColladaText("art/export/crate.dae", b.list, "").chars();
   // Searching backwards from position 0 can match only at the very start, so this checks a
   // prefix: nothing may come before the XML declaration.
   EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n", 0), 0u) << text;
   EXPECT_NE(text.find("<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.0\">"),
             std::string::npos);
   EXPECT_NE(text.find("<geometry id=\"crate-lib\" name=\"crateMesh\">"), std::string::npos);
   EXPECT_NE(text.find("<node id=\"crate\" name=\"crate\">"), std::string::npos);
   for (const char* id : {"crate-Position", "crate-Normal", "crate-UV0"})
      EXPECT_NE(text.find(std::string("<source id=\"") + id + "\">"), std::string::npos) << id;
   EXPECT_NE(text.find("<unit meter=\"1.000000\" />"), std::string::npos);
   EXPECT_NE(text.find("<up_axis>Z_UP</up_axis>"), std::string::npos);
   EXPECT_NE(text.find("<instance_visual_scene url=\"#RootNode\" />"), std::string::npos);
   // Without material entries there is no library of images, materials or effects (the schema
   // takes none empty), and the geometry is instanced without a material binding.
   for (const char* empty : {"<library_images", "<library_materials", "<library_effects", "<bind_material"})
      EXPECT_EQ(text.find(empty), std::string::npos) << empty;
   EXPECT_NE(text.find("<instance_geometry url=\"#crate-lib\" />"), std::string::npos);
   // A given name wins over the file name.
   const std::string named = ColladaUtils::exportColladaText("art/export/crate.dae", b.list, "Box").chars();
   // The path still says "crate" here, so finding "Box-lib" shows that the argument decided the
   // name.
   EXPECT_NE(named.find("<geometry id=\"Box-lib\" name=\"BoxMesh\">"), std::string::npos);
}

// One triangle is enough to pin down the number format, the indentation and the index order, since
// its first point has a whole, a fractional and a negative coordinate.
TEST(ColladaExportTest, ValuesAndLayout)
{
   PolyListBuilder b;
   b.point(1, 2.5f, -3);
   b.point(0, 0, 0);
   b.point(0, 1, 0);
   b.poly(-1, 0, {0, 1, 2});
   const std::string text = ColladaUtils::exportColladaText("/tmp/v.dae", b.list, "v").chars();
   // Several text children: each on a line of its own, four spaces a level.
   const std::string positions = section(text, "<float_array id=\"v-Position-array\"");
   // Three points of three coordinates give count 9. Numbers have four decimals, one point to a
   // line, and the 24 spaces are six levels of nesting.
   EXPECT_NE(positions.find("count=\"9\">\n                        1.0000 2.5000 -3.0000\n"),
             std::string::npos)
       << positions;
   EXPECT_NE(section(text, "<float_array id=\"v-UV0-array\"").find("0.2500 0.2500"), std::string::npos);
   // The accessor counts points, not numbers: three points of two coordinates each, so count 3
   // with stride 2.
   EXPECT_NE(text.find("<accessor source=\"#v-UV0-array\" count=\"3\" stride=\"2\">"), std::string::npos);
   EXPECT_NE(text.find("<param name=\"S\" type=\"float\" />"), std::string::npos);
   // One text child: on the element's line.
   EXPECT_NE(text.find("<p>2 2 2 1 1 1 0 0 0</p>"), std::string::npos) << text;
}

// Each expected triangle is three corners with the corner number repeated three times, one index
// for each input. Corners come out in reverse, so a quad 0 1 2 3 is written as 2 1 0 and 3 2 0. A
// strip is cut as a fan over its outline: five corners run 0 1 3 4 2 around the edge, which gives
// 3 1 0, then 4 3 0, then 2 4 0.
TEST(ColladaExportTest, TriangleOrderByPolygonKind)
{
   struct Row
   {
      const char* name;
      U32 kind;
      U32 corners;
      std::vector<std::string> triangles;
      // Zero means that no triangles element may be written at all, not one with a count of zero.
      U32 count;
   };
   const Row rows[] = {
       {"quad", 0, 4, {"2 2 2 1 1 1 0 0 0", "3 3 3 2 2 2 0 0 0"}, 2},
       {"strip of five", 1, 5, {"3 3 3 1 1 1 0 0 0", "4 4 4 3 3 3 0 0 0", "2 2 2 4 4 4 0 0 0"}, 3},
       {"fan of five", 2, 5, {"2 2 2 1 1 1 0 0 0", "3 3 3 2 2 2 0 0 0", "4 4 4 3 3 3 0 0 0"}, 3},
       {"unknown kind", 7, 4, {}, 0},
       {"two corners", 0, 2, {}, 0},
   };
   for (const Row& row : rows)
   {
      PolyListBuilder b;
      // Five points are added for every row, also where fewer corners are used. The corner numbers
      // then equal the point numbers, which is what lets the expected strings be read as corners.
      for (U32 i = 0; i < 5; i++)
         b.point(F32(i), 0, 0);
      std::vector<U32> corners;
      for (U32 i = 0; i < row.corners; i++)
         corners.push_back(i);
      // The polygon is put into the list directly, with its kind and corner count taken from the
      // row. Its material is left at the default, and the tag expected below, which has no
      // material attribute, relies on that.
      OptimizedPolyList::Poly p;
      p.kind = row.kind;
      p.vertexCount = row.corners;
      // The index list must hold this polygon's corners and nothing before them.
      b.list.mIndices = Vector<U32>();
      for (U32 c : corners)
         b.list.mIndices.push_back(c);
      b.list.mPolys.push_back(p);
      // The counter is compared with its earlier value, because rows and tests that ran before may
      // already have raised it.
      const U32 warningsBefore = VL2Test::assertWarningCount();
      const std::string text = ColladaUtils::exportColladaText("/tmp/t.dae", b.list, "t").chars();
      // Kinds 0, 1 and 2 are the ones that can be cut into triangles. Any other must raise a
      // warning as well as write nothing.
      if (row.kind > 2)
      {
         EXPECT_GT(VL2Test::assertWarningCount(), warningsBefore);
      }
      if (row.count == 0)
      {
         EXPECT_EQ(text.find("<triangles"), std::string::npos) << row.name;
         continue;
      }
      const std::string triangles = section(text, "<triangles");
      EXPECT_NE(triangles.find("<triangles count=\"" + std::to_string(row.count) + "\">"), std::string::npos)
          << row.name << triangles;
      // Each search starts where the last match was found, so the triangles must appear in the
      // listed order and not merely be present.
      size_t at = 0;
      for (const std::string& triangle : row.triangles)
      {
         at = triangles.find(triangle, at);
         ASSERT_NE(at, std::string::npos) << row.name << ": " << triangle << "\n" << triangles;
      }
      // Offset 2 is the third index of each corner's group, which is why every corner number
      // appears three times above.
      EXPECT_NE(triangles.find("<input semantic=\"TEXCOORD\" offset=\"2\" set=\"0\" source=\"#t-UV0\" />"),
                std::string::npos);
   }
}

// The same list is exported twice, first while no texture file exists and then with one in place,
// so the change in init_from comes from the file alone.
TEST(ColladaExportTest, MaterialEntries)
{
   VL2Test::MachineRootMount mount;
   VL2Test::TempFolder folder;
   Material wood;
   wood.assignName("WoodFloor");
   wood.mDiffuseMapFilename[0] = "wood";
   // The polygon list keeps plain pointers to material instances, so this one has to live until
   // the last export of the list.
   MatInstance woodInstance(wood);
   PolyListBuilder b;
   addQuad(b);
   b.list.mMaterials.push_back(&woodInstance);
   // A null entry is allowed and still takes up an index: this one is entry 1, which gives the
   // name "Material1" below.
   b.list.mMaterials.push_back(nullptr);
   b.poly(0, 0, {0, 1, 2});
   const std::string destination = folder.file("art/export/crate.dae");

   std::string text = ColladaUtils::exportColladaText(destination.c_str(), b.list, "").chars();
   // The ids derive from the material's name and must agree with each other: the image is
   // "WoodFloor-Diffuse" and the sampler names it, the effect is "WoodFloor-fx" and the material
   // refers to it with a leading "#".
   EXPECT_NE(text.find("<image id=\"WoodFloor-Diffuse\" name=\"WoodFloor-Diffuse\">"), std::string::npos);
   // No file matches "wood" yet, so the name is written as the material gives it, without a folder
   // or an extension.
   EXPECT_NE(text.find("<init_from>file://wood</init_from>"), std::string::npos) << text;
   EXPECT_NE(text.find("<material id=\"WoodFloor\" name=\"WoodFloor\">"), std::string::npos);
   EXPECT_NE(text.find("<instance_effect url=\"#WoodFloor-fx\" />"), std::string::npos);
   EXPECT_NE(text.find("<effect id=\"WoodFloor-fx\" name=\"WoodFloor-fx\">"), std::string::npos);
   EXPECT_NE(text.find("<texture texture=\"WoodFloor-Diffuse\" texcoord=\"CHANNEL0\">"), std::string::npos);
   EXPECT_NE(text.find("<wrapU sid=\"wrapU0\">TRUE</wrapU>"), std::string::npos);
   EXPECT_NE(text.find("<blend_mode>ADD</blend_mode>"), std::string::npos);
   EXPECT_NE(text.find("<instance_material symbol=\"WoodFloor\" target=\"#WoodFloor\" />"),
             std::string::npos);
   // The entry without a material keeps its numbered name and only its instance material.
   EXPECT_NE(text.find("<instance_material symbol=\"Material1\" target=\"#Material1\" />"),
             std::string::npos);
   // The hyphen covers every derived id at once, such as an image or an effect made for the null
   // entry.
   EXPECT_EQ(text.find("Material1-"), std::string::npos);
   EXPECT_EQ(text.find("id=\"Material1\""), std::string::npos);
   // Triangles without material come first, naming none.
   EXPECT_LT(text.find("<triangles count=\"2\">"),
             text.find("<triangles material=\"WoodFloor\" count=\"1\">"));

   // A texture one folder above the destination is named relative to it.
   folder.write("art/wood.png", "not read");
   // Now the extension is found from the file on disk, and the path is given from art/export,
   // where the document goes, up to art.
   text = ColladaUtils::exportColladaText(destination.c_str(), b.list, "").chars();
   EXPECT_NE(text.find("<init_from>file://../wood.png</init_from>"), std::string::npos) << text;
}

TEST(ColladaExportTest, WrittenFileReimportsAndAssimpReadsIt)
{
   VL2Test::MachineRootMount mount;
   VL2Test::TempFolder folder;
   PolyListBuilder b;
   // Corners 0 to 3 are the bottom of a unit cube and 4 to 7 the top, in the same order around.
   const F32 corners[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                              {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
   for (const auto& c : corners)
      b.point(c[0], c[1], c[2]);
   // Each face lists its corners counter-clockwise as seen from outside the box.
   const U32 faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                            {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
   for (const auto& face : faces)
      b.poly(-1, 0, {face[0], face[1], face[2], face[3]});
   const std::string path = folder.file("box.dae");
   ColladaUtils::exportToCollada(path.c_str(), b.list, "Box");
   const std::string text = VL2Test::readFileText(path);
   ASSERT_FALSE(text.empty());
   // The creation time can differ between two exports, so the comparison covers the text up to
   // "<created>"; from there on the expected side is taken from the file itself.
   EXPECT_EQ(text, std::string(ColladaUtils::exportColladaText(path.c_str(), b.list, "Box").chars())
                           .substr(0, text.find("<created>")) +
                       text.substr(text.find("<created>")));

   // The importer's database holds one document at a time. It is emptied before the import, so
   // that nothing from an earlier test is read, and again afterwards for the tests that follow.
   clearColladaDatabase();
   std::unique_ptr<TSShape> shape(importColladaDocument(Korvex::Path(path.c_str())));
   ASSERT_NE(shape, nullptr);
   U32 triangles = 0;
   // The shape's mesh list can contain null entries, which are passed over.
   for (const TSMesh* mesh : shape->meshes)
      if (mesh)
         triangles += mesh->countTriangles();
   // Six quads of two triangles each.
   EXPECT_EQ(triangles, 12u);
   clearColladaDatabase();

   std::string output;
   // This requirement stands after the importer's checks, so those are made whether or not assimp
   // is installed.
   VL2_REQUIRE_PEER(access("/usr/bin/assimp", X_OK) == 0, "assimp (assimp-utils)");
   EXPECT_EQ(VL2Test::runProgram({"/usr/bin/assimp", "info", path}, &output), 0) << output;
}

TEST(ColladaExportTest, TheAssetIsWrittenAsTheSchemaTakesIt)
{
   PolyListBuilder b;
   addQuad(b);
   const std::string text = ColladaUtils::exportColladaText("/tmp/t.dae", b.list, "t").chars();
   const std::string asset = section(text, "<asset>");
   // The fields in the schema's order, the dates as xs:dateTime.
   size_t at = 0;
   // Every search begins at the previous field, which makes this a check of order as well as
   // presence. Names without a closing bracket also match an empty element such as "<keywords />".
   for (const char* field : {"<contributor>", "<created>", "<keywords", "<modified>", "<revision", "<subject",
                             "<title", "<unit ", "<up_axis>"})
   {
      const size_t found = asset.find(field, at);
      ASSERT_NE(found, std::string::npos) << field << "\n" << asset;
      at = found;
   }
   // Nine is the length of "<created>", so the stamp starts right after the tag.
   const size_t created = asset.find("<created>") + 9;
   const std::string stamp = asset.substr(created, asset.find("</created>") - created);
   // The form is YYYY-MM-DDThh:mm:ss, 19 characters with no fraction and no time zone. The loop
   // below checks the separators at 4, 7, 10, 13 and 16 and expects digits elsewhere.
   ASSERT_EQ(stamp.size(), 19u) << stamp;
   for (size_t i = 0; i < stamp.size(); i++)
      EXPECT_TRUE(i == 4 || i == 7     ? stamp[i] == '-'
                  : i == 10            ? stamp[i] == 'T'
                  : i == 13 || i == 16 ? stamp[i] == ':'
                                       : std::isdigit(U8(stamp[i])) != 0)
          << stamp;
   // The quad has no material, so the attribute has to be left out rather than written empty.
   EXPECT_EQ(text.find("material=\"\""), std::string::npos);
}

TEST(ColladaExportTest, AnExportOfTwoHundredThousandTrianglesImportsWhole)
{
   // A strip of 100,000 quads: its positions are one text node of more than 10 MB.
   VL2Test::MachineRootMount mount;
   VL2Test::TempFolder folder;
   PolyListBuilder b;
   addStrip(b, 100000);
   const std::string path = folder.file("strip.dae");
   ColladaUtils::exportToCollada(path.c_str(), b.list, "Strip");
   clearColladaDatabase();
   std::unique_ptr<TSShape> shape(importColladaDocument(Korvex::Path(path.c_str())));
   ASSERT_NE(shape, nullptr);
   U32 triangles = 0;
   for (const TSMesh* mesh : shape->meshes)
      if (mesh)
         triangles += mesh->countTriangles();
   // Two triangles for each of the 100,000 quads; a text node cut off on the way in would give
   // fewer.
   EXPECT_EQ(triangles, 200000u);
   clearColladaDatabase();

   // assimp reads it too, every triangle a face.
   VL2_REQUIRE_PEER(access("/usr/bin/assimp", X_OK) == 0, "assimp (assimp-utils)");
   std::string output;
   ASSERT_EQ(VL2Test::runProgram({"/usr/bin/assimp", "info", path}, &output), 0) << output;
   // The leading newline ties the match to the start of a line. The search text is seven
   // characters long, hence the 7 below, and strtoul skips the blanks before the number.
   const size_t faces = output.find("\nFaces:");
   ASSERT_NE(faces, std::string::npos) << output;
   EXPECT_EQ(std::strtoul(output.c_str() + faces + 7, nullptr, 10), 200000ul) << output.substr(faces, 40);
}

TEST(ColladaExportTest, UnwritableDestinationIsReported)
{
   VL2Test::MachineRootMount mount;
   VL2Test::TempFolder folder;
   // Writing a file inside it makes "taken" a folder that is not empty.
   folder.write("taken/file", "x");
   PolyListBuilder b;
   addQuad(b);
   VL2Test::ConsoleCapture capture;
   // A folder cannot be replaced by the document.
   const std::string target = folder.file("taken");
   ColladaUtils::exportToCollada(target.c_str(), b.list, "q");
   EXPECT_TRUE(capture.contains("ColladaUtils::exportToCollada(): Unable to export to " + target));
   // The failed export must leave the folder's contents as they were.
   EXPECT_EQ(VL2Test::readFileText(folder.file("taken/file")), "x");

   // A relative destination is reported by the full path it stands for.
   const std::string relative =
       std::filesystem::path(target).lexically_relative(Platform::currentDirectory()).string();
   // lexically_relative gives an empty path when it can't relate the two. The checks here make
   // sure that the second export really gets a relative destination.
   ASSERT_FALSE(relative.empty());
   ASSERT_NE(relative.front(), '/');
   ColladaUtils::exportToCollada(relative.c_str(), b.list, "q");
   EXPECT_TRUE(capture.contains("ColladaUtils::exportToCollada(): Unable to export to " + target));
   EXPECT_FALSE(capture.contains("ColladaUtils::exportToCollada(): Unable to export to " + relative));
}

// A destination longer than a short path buffer is written where it names, not at a cut path.
TEST(ColladaExportTest, ALongDestinationIsWrittenWhereItNames)
{
   VL2Test::MachineRootMount mount;
   VL2Test::TempFolder folder;
   // Six levels of a slash and 60 characters add 366 to the folder's own path. Each single name
   // stays well below the usual limit of 255, so it is the whole path that is long.
   std::string deep = folder.file("");
   for (int level = 0; level < 6; level++)
      deep += "/" + std::string(60, char('a' + level));
   // The folders are made here, so the result depends on how the exporter handles the path and not
   // on whether it creates folders.
   std::filesystem::create_directories(deep);
   const std::string target = deep + "/crate.dae";
   ASSERT_GT(target.size(), 300u);
   PolyListBuilder b;
   addQuad(b);
   VL2Test::ConsoleCapture capture;
   ColladaUtils::exportToCollada(target.c_str(), b.list, "q");
   EXPECT_FALSE(capture.contains("Unable to export"));
   EXPECT_NE(VL2Test::readFileText(target).find("<COLLADA"), std::string::npos);
}

/// The COLLADA 1.4.1 schema Debian's opencollada-tools installs, copied into the folder so that
/// xmllint validates offline: the schema imports the XML namespace's own schema from the web for its
/// one use, xml:base, and the copy names a local declaration of that attribute instead. The copy's
/// path, or empty after a failure.
std::string offlineColladaSchema(VL2Test::TempFolder& folder)
{
   const std::string schema = "/usr/lib/opencollada/collada_schema_1_4_1.xsd";
   std::string schemaText = VL2Test::readFileText(schema);
   const std::string remote = "schemaLocation=\"http://www.w3.org/2001/03/xml.xsd\"";
   const size_t remoteAt = schemaText.find(remote);
   // ASSERT macros can't be used in a function that returns a value, so the failure is recorded
   // here and the empty string makes the caller stop.
   EXPECT_NE(remoteAt, std::string::npos);
   if (remoteAt == std::string::npos)
      return std::string();
   // A bare file name is resolved next to the schema that imports it, so both files must be
   // written to the same folder.
   schemaText.replace(remoteAt, remote.size(), "schemaLocation=\"xml.xsd\"");
   folder.write("schema/collada.xsd", schemaText);
   folder.write("schema/xml.xsd", "<?xml version=\"1.0\"?>\n"
                                  "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"\n"
                                  "           targetNamespace=\"http://www.w3.org/XML/1998/namespace\">\n"
                                  "  <xs:attribute name=\"base\" type=\"xs:anyURI\"/>\n"
                                  "</xs:schema>\n");
   return folder.file("schema/collada.xsd");
}

// This has to come before offlineColladaSchema(), which reads the same file and records a failure
// when the text it looks for isn't there.
#define VL2_REQUIRE_COLLADA_SCHEMA()                                                                         \
   VL2_REQUIRE_PEER(access("/usr/lib/opencollada/collada_schema_1_4_1.xsd", R_OK) == 0,                      \
                    "the COLLADA 1.4.1 schema (opencollada-tools)")

TEST(ColladaExportTest, ExportsValidateAgainstTheSchema)
{
   VL2_REQUIRE_COLLADA_SCHEMA();
   VL2_REQUIRE_PROGRAM(xmllint, "xmllint");
   VL2Test::MachineRootMount mount;
   VL2Test::TempFolder folder;
   const std::string localSchema = offlineColladaSchema(folder);
   ASSERT_FALSE(localSchema.empty());
   Material wood;
   wood.assignName("WoodFloor");
   wood.mDiffuseMapFilename[0] = "wood";
   MatInstance woodInstance(wood);
   // A shape of every part the exporter writes: triangles without a material, a textured
   // material, and an entry without one; one without materials, and one without triangles.
   PolyListBuilder textured;
   addQuad(textured);
   textured.list.mMaterials.push_back(&woodInstance);
   textured.list.mMaterials.push_back(nullptr);
   // Material 0 is the textured one and material 1 the null entry, the latter used by a strip, so
   // the document has three groups of triangles with the quad that names none.
   textured.poly(0, 0, {0, 1, 2});
   textured.poly(1, 1, {0, 1, 2, 3});
   PolyListBuilder plain;
   addQuad(plain);
   PolyListBuilder empty;
   // 200,000 triangles: the largest export the import test reads back.
   PolyListBuilder strip;
   addStrip(strip, 100000);
   const struct
   {
      const char* name;
      // A reference, so the large strip isn't copied; the builders above must outlive this table.
      const PolyListBuilder& shape;
   } cases[] = {{"textured", textured}, {"plain", plain}, {"empty", empty}, {"strip", strip}};
   for (const auto& c : cases)
   {
      const std::string path = folder.file(std::string("art/") + c.name + ".dae");
      ColladaUtils::exportToCollada(path.c_str(), c.shape.list, c.name);
      // An export that wrote nothing stops the test here, before xmllint would report it as a
      // schema error.
      ASSERT_FALSE(VL2Test::readFileText(path).empty()) << c.name;
      std::string output;
      // The --huge option lifts the parser's limit of 10 MB for a text node, which the strip's
      // positions exceed. With --nonet nothing is fetched, so the schema has to be complete on
      // disk.
      EXPECT_TRUE(VL2Test::readerAccepts(xmllint, {"--noout", "--nonet", "--huge", "--schema", localSchema},
                                         path, output))
          << c.name << "\n"
          << output;
   }
}

TEST(ColladaExportTest, TheGamesOwnArtValidatesAgainstTheSchema)
{
   // Other tools read what the game ships: every COLLADA document under the game's art folder.
   VL2_REQUIRE_COLLADA_SCHEMA();
   VL2_REQUIRE_PROGRAM(xmllint, "xmllint");
   VL2Test::TempFolder folder;
   const std::string localSchema = offlineColladaSchema(folder);
   ASSERT_FALSE(localSchema.empty());
   // Counted so that an empty folder, in which nothing is validated, can't pass.
   U32 documents = 0;
   for (const auto& entry : std::filesystem::recursive_directory_iterator(VL2Test::sourcePath("/game/art")))
   {
      if (entry.path().extension() != ".dae")
         continue;
      documents++;
      std::string output;
      // A document that fails doesn't end the loop, so one run reports every invalid file with its
      // path.
      EXPECT_TRUE(VL2Test::readerAccepts(xmllint, {"--noout", "--nonet", "--schema", localSchema},
                                         entry.path().string(), output))
          << entry.path() << "\n"
          << output;
   }
   // The soldier, the fallen soldier, four plan elements and three camera shots.
   EXPECT_GE(documents, 9u);
}
