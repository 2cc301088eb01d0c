// A ".kmz" archive imported with its material script: the textures its materials name are copied out
// of the archive beside it and the materials point at the copies; nothing outside the archive is
// copied.

#include "console/console.h"
#include "console/sim.h"
#include "console/simTestSupport.h"
#include "materials/material.h"
#include "materials/materialManager.h"
#include "support/machineRootMount.h"
#include "support/testSupport.h"
#include "ts/collada/colladaShapeLoader.h"
#include "ts/tsShape.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace
{
/// One triangle for each of the materials "Wood" (an image beside the document), "Stone" (an image
/// that climbs out of the archive's folder) and "Bare" (no image).
std::string archivedDocument()
{
   // Each row appends to these strings, and each is wrapped in its own library element at the end,
   // so ids may be referred to before the element that declares them.
   std::string images, materials, effects, triangles, bindings;
   const std::pair<const char*, const char*> rows[] = {
       {"Wood", "wood.png"}, {"Stone", "../stone.png"}, {"Bare", ""}};
   for (const auto& [name, image] : rows)
   {
      const std::string n = name;
      std::string diffuse = "<color>1 1 1 1</color>";
      // Only the first character is tested, so the empty string of "Bare" adds no image element
      // and keeps the plain white colour, while "Wood" declares `Wood-img` and gets a diffuse
      // texture naming `Wood-samp`.
      if (*image)
      {
         images += "<image id=\"" + n + "-img\"><init_from>" + image + "</init_from></image>";
         diffuse = "<texture texture=\"" + n + "-samp\" texcoord=\"uv\"/>";
      }
      materials +=
          "<material id=\"" + n + "\" name=\"" + n + "\"><instance_effect url=\"#" + n + "-fx\"/></material>";
      // A texture is found through a chain of ids: diffuse names `Wood-samp`, the sampler names
      // `Wood-surf`, the surface names `Wood-img`, and that image holds `wood.png`. The parameters
      // are written for "Bare" too, where `Bare-img` is declared nowhere, but its diffuse colour
      // never refers to them.
      effects += "<effect id=\"" + n +
                 "-fx\"><profile_COMMON>"
                 "<newparam sid=\"" +
                 n + "-surf\"><surface type=\"2D\"><init_from>" + n +
                 "-img</init_from></surface></newparam><newparam sid=\"" + n + "-samp\"><sampler2D><source>" +
                 n + "-surf</source></sampler2D></newparam><technique sid=\"t\"><lambert><diffuse>" +
                 diffuse + "</diffuse></lambert></technique></profile_COMMON></effect>";
      triangles += "<triangles count=\"1\" material=\"" + n +
                   "\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/><p>0 1 2</p></triangles>";
      // The symbol must equal the material attribute of the triangles, and the target must be the
      // id of a material. Both come from the same name here.
      bindings += "<instance_material symbol=\"" + n + "\" target=\"#" + n + "\"/>";
   }
   // Nine floats read with a stride of 3 give three vertices, (0,0,0), (1,0,0) and (0,1,0), which
   // the index list `0 1 2` of every triangle shares.
   return "<?xml version=\"1.0\"?>\n<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" "
          "version=\"1.4.1\"><asset/><library_images>" +
          images + "</library_images><library_materials>" + materials +
          "</library_materials><library_effects>" + effects +
          "</library_effects><library_geometries><geometry id=\"g\" name=\"g\"><mesh>"
          "<source id=\"p\"><float_array id=\"p-a\" count=\"9\">0 0 0 1 0 0 0 1 0</float_array>"
          "<technique_common><accessor source=\"#p-a\" count=\"3\" stride=\"3\"><param name=\"X\" "
          "type=\"float\"/>"
          "<param name=\"Y\" type=\"float\"/><param name=\"Z\" type=\"float\"/></accessor></technique_common>"
          "</source><vertices id=\"v\"><input semantic=\"POSITION\" source=\"#p\"/></vertices>" +
          triangles +
          "</mesh></geometry></library_geometries><library_visual_scenes><visual_scene id=\"s\">"
          "<node id=\"n\" name=\"house\"><instance_geometry url=\"#g\"><bind_material><technique_common>" +
          bindings +
          "</technique_common></bind_material></instance_geometry></node></visual_scene>"
          "</library_visual_scenes></COLLADA>";
}

// Gives each test a material manager, an empty COLLADA database and a temporary folder. TearDown
// undoes the steps of SetUp in reverse, so the base fixture is set up first and torn down last.
class ColladaKmzTextureTest : public SimTest::SimFixture
{
protected:
   void SetUp() override
   {
      SimTest::SimFixture::SetUp();
      // Noted before anything is created, so that TearDown destroys the global manager only if
      // this fixture made it.
      mOwnsMaterials = MaterialManager::get() == nullptr;
      if (mOwnsMaterials)
         MaterialManager::createGlobal();
      clearColladaDatabase();
   }
   void TearDown() override
   {
      clearColladaDatabase();
      if (mOwnsMaterials)
         MaterialManager::destroyGlobal();
      SimTest::SimFixture::TearDown();
   }

   // The result can be null, so the tests assert on it before reading a field.
   Material* material(const char* name) { return Sim::lookupObjectOf<Material>(name); }

   VL2Test::MachineRootMount root;
   VL2Test::TempFolder folder;
   bool mOwnsMaterials = false;
};

TEST_F(ColladaKmzTextureTest, ArchiveTexturesAreCopiedBesideTheArchive)
{
   folder.write("inside/doc.dae", archivedDocument());
   folder.write("inside/wood.png", "wood pixels");
   // Beside the archive but not in it: the document's climbing path must not reach it.
   folder.write("stone.png", "stone pixels");
   const std::string kmz = folder.file("house.kmz");
   std::string output;
   // The `-j` option drops folder names: `inside/wood.png` is stored as `wood.png`, the very path
   // the document gives. Any exit status but 0 ends the test and prints what the program wrote.
   ASSERT_EQ(VL2Test::runProgram({"/usr/bin/zip", "-j", "-q", kmz, folder.file("inside/doc.dae"),
                                  folder.file("inside/wood.png")},
                                 &output),
             0)
       << output;
   // With the loose originals gone, the pixels found later can only have come out of the archive.
   std::filesystem::remove_all(folder.file("inside"));

   setColladaImporter(&importColladaDocument);
   std::unique_ptr<TSShape> shape(loadColladaShape(Korvex::Path(kmz.c_str())));
   ASSERT_NE(shape, nullptr);
   EXPECT_TRUE(std::filesystem::exists(folder.file("materials.cs")));

   // The copy is named after the document and the texture, with the texture's extension.
   EXPECT_EQ(VL2Test::readFileText(folder.file("doc_wood.cached.png")), "wood pixels");
   Material* wood = material("doc_Wood");
   ASSERT_NE(wood, nullptr);
   // The material holds the path without its extension, although the file on disk is
   // `doc_wood.cached.png`.
   EXPECT_STREQ(wood->mDiffuseMapFilename[0].chars(), folder.file("doc_wood.cached").c_str());
   // The material script saved afterwards names the copy.
   EXPECT_NE(VL2Test::readFileText(folder.file("materials.cs")).find("doc_wood.cached"), std::string::npos);

   // A texture not in the archive stays as the document named it; nothing is copied for it.
   Material* stone = material("doc_Stone");
   ASSERT_NE(stone, nullptr);
   // The expected name has lost both the leading `../` and the `.png` of the document's path.
   EXPECT_STREQ(stone->mDiffuseMapFilename[0].chars(), "stone");
   Material* bare = material("doc_Bare");
   ASSERT_NE(bare, nullptr);
   EXPECT_EQ(bare->mDiffuseMapFilename[0].byteLength(), 0u);
   // Files ending in `.dts` are left out because a name such as `house.cached.dts` would match
   // `.cached.` as well. The copy of the wood texture counts 1; a copied stone texture would make
   // it 2.
   U32 copies = 0;
   for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
      copies += entry.path().extension() != ".dts" &&
                        entry.path().filename().string().find(".cached.") != std::string::npos
                    ? 1
                    : 0;
   EXPECT_EQ(copies, 1u);

   // The archive is unmounted again; its copy stays usable.
   EXPECT_FALSE(Korvex::FS::fileExists(Korvex::Path("sketchup_house.kmz:/doc.dae")));
   EXPECT_TRUE(Korvex::FS::fileExists(Korvex::Path(folder.file("doc_wood.cached.png").c_str())));
}

TEST_F(ColladaKmzTextureTest, ADoubleSidedGeometryMakesItsBoundMaterialsDoubleSided)
{
   // The archive's document as a plain one, its geometry marked double sided, and one more
   // triangle whose symbol names no material of the document.
   std::string text = archivedDocument();
   // Inserts after the first match only. The assertion returns from the lambda, not from the test,
   // so a missing anchor marks the test as failed but the lines after the call still run.
   auto insertAfter = [&text](const std::string& at, const std::string& what)
   {
      const size_t found = text.find(at);
      ASSERT_NE(found, std::string::npos) << at;
      text.insert(found + at.size(), what);
   };
   // The first closing tag belongs to "Wood", so the new triangle lands between those of "Wood"
   // and "Stone".
   insertAfter("</triangles>", "<triangles count=\"1\" material=\"Lost\"><input semantic=\"VERTEX\" "
                               "source=\"#v\" offset=\"0\"/><p>0 1 2</p></triangles>");
   // The mark sits beside the mesh, inside the geometry, so it belongs to no single material.
   insertAfter("</mesh>", "<extra><technique profile=\"MAYA\"><double_sided>TRUE</double_sided>"
                          "</technique></extra>");
   // The extra binding goes in front of the first one. Its symbol matches the new triangle, but
   // its target is an id that no material has.
   const size_t bindings = text.find("<instance_material");
   ASSERT_NE(bindings, std::string::npos);
   text.insert(bindings, "<instance_material symbol=\"Lost\" target=\"#missing\"/>");
   folder.write("two/doc.dae", text);

   setColladaImporter(&importColladaDocument);
   std::unique_ptr<TSShape> shape(loadColladaShape(Korvex::Path(folder.file("two/doc.dae").c_str())));
   ASSERT_NE(shape, nullptr);
   // One material with a texture and one with only a colour, so the flag is shown not to depend on
   // an image.
   for (const char* name : {"doc_Wood", "doc_Bare"})
   {
      Material* bound = material(name);
      ASSERT_NE(bound, nullptr) << name;
      EXPECT_TRUE(bound->mDoubleSided) << name;
   }
   // A material is still made for the unresolved symbol, named after it, but the geometry's mark
   // does not reach it.
   Material* lost = material("doc_Lost");
   ASSERT_NE(lost, nullptr);
   EXPECT_FALSE(lost->mDoubleSided);
}

TEST_F(ColladaKmzTextureTest, TexturesOutsideAnArchiveAreLeftAlone)
{
   folder.write("plain/wood.png", "wood pixels");
   // Static state, set by hand because this test calls the copying function without loading a
   // shape.
   TSShapeLoader::currentShapePath = Korvex::Path(folder.file("plain/doc.dae").c_str());
   // A bare name, a full path without extension to an image that exists, and an empty name; each
   // must come back unchanged.
   const std::pair<std::string, std::string> rows[] = {
       {"wood", "wood"},
       {folder.file("plain/wood"), folder.file("plain/wood")},
       {"", ""},
   };
   for (const auto& [given, kept] : rows)
   {
      String texture(given.c_str());
      // The name is passed in and changed in place, hence a fresh string for each row.
      copyKmzTexture(Korvex::Path(folder.file("shape.kmz").c_str()), texture);
      EXPECT_STREQ(texture.chars(), kept.c_str()) << given;
   }
   EXPECT_FALSE(std::filesystem::exists(folder.file("doc_wood.cached.png")));
   // The path is given without an extension, and the one found on disk is returned without its
   // dot. An empty string means no image was found.
   EXPECT_STREQ(findImageFile(Korvex::Path(folder.file("plain/wood").c_str())).chars(), "png");
   EXPECT_EQ(findImageFile(Korvex::Path(folder.file("plain/none").c_str())).byteLength(), 0u);
}
} // namespace

// The archive extension is compared without regard to case; an archive without a COLLADA document
// yields no shape and is not left mounted.
TEST_F(ColladaKmzTextureTest, ArchivesByExtensionInAnyCaseAndOnlyWithADocument)
{
   folder.write("inside/doc.dae", archivedDocument());
   folder.write("inside/readme.txt", "no document here");
   std::string output;
   // Each archive holds a single member, so `HOUSE.KMZ` has the document but not its wood texture
   // and must still give a shape.
   for (const auto& [archive, member] :
        {std::make_pair("HOUSE.KMZ", "inside/doc.dae"), std::make_pair("empty.kmz", "inside/readme.txt")})
      ASSERT_EQ(VL2Test::runProgram({"/usr/bin/zip", "-j", "-q", folder.file(archive), folder.file(member)},
                                    &output),
                0)
          << output;
   std::filesystem::remove_all(folder.file("inside"));

   std::unique_ptr<TSShape> shape(importColladaDocument(Korvex::Path(folder.file("HOUSE.KMZ").c_str())));
   EXPECT_NE(shape, nullptr);
   // Empties the database between the two imports, so the second does not start with what the
   // first left there.
   clearColladaDatabase();

   shape.reset(importColladaDocument(Korvex::Path(folder.file("empty.kmz").c_str())));
   EXPECT_EQ(shape, nullptr);
   String mountPoint;
   Korvex::Path document;
   // The readme really is in the archive, so a mount left behind would make this true. Asking for
   // a document the archive lacks would prove nothing.
   EXPECT_FALSE(Korvex::FS::fileExists(Korvex::Path("sketchup_empty.kmz:/readme.txt")));
   // Calls the mounting step directly: it must report failure, leave nothing mounted and leave the
   // document path empty.
   EXPECT_FALSE(mountKmzArchive(Korvex::Path(folder.file("empty.kmz").c_str()), mountPoint, document));
   EXPECT_FALSE(Korvex::FS::fileExists(Korvex::Path("sketchup_empty.kmz:/readme.txt")));
   EXPECT_TRUE(document.fullPathString().hasNoChars());
}
