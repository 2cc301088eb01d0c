// COLLADA materials: the common profile's specular power and transparency rules, the names made
// safe for script, image paths kept inside the game folder, the "materials.cs" the first load
// writes, and a texture placement driven by a curve, which animates the meshes' material frames.

#include "console/console.h"
#include "materials/materialTestSupport.h"
#include "platform/platformFilePaths.h"
#include "support/machineRootMount.h"
#include "support/testPaths.h"
#include "support/testSupport.h"
#include "ts/collada/colladaAnimation.h"
#include "ts/collada/colladaAppMaterial.h"
#include "ts/collada/colladaAppMesh.h"
#include "ts/collada/colladaShapeLoader.h"
#include "ts/collada/colladaUtils.h"
#include "ts/loader/tsShapeLoader.h"

#include <dae.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace
{
/// A document holding one material "m" whose effect's common technique has the given body.
std::string materialDocument(const std::string& technique)
{
   // The ids are fixed and form a chain: material "m" points to effect "fx", and in the profile
   // the sampler "samp" names the surface "surf", which names the image "img". A technique body
   // can therefore reach textures/wood.png by writing texture="samp". The body is pasted in
   // unescaped, so it has to be well-formed XML; an empty one gives a technique without any
   // shading element, which the tests use to see the defaults.
   return "<?xml version=\"1.0\"?><COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" "
          "version=\"1.4.1\"><asset/>"
          "<library_images><image "
          "id=\"img\"><init_from>textures/wood.png</init_from></image></library_images>"
          "<library_materials><material id=\"m\" name=\"Wood\"><instance_effect url=\"#fx\"/></material>"
          "</library_materials><library_effects><effect id=\"fx\"><profile_COMMON>"
          "<newparam sid=\"surf\"><surface type=\"2D\"><init_from>img</init_from></surface></newparam>"
          "<newparam sid=\"samp\"><sampler2D><source>surf</source></sampler2D></newparam>"
          "<technique sid=\"t\">" +
          technique +
          "</technique></profile_COMMON></effect></library_effects>"
          "<library_visual_scenes><visual_scene id=\"s\"/></library_visual_scenes></COLLADA>";
}

// Opens the document under the same path on each call, so the database is emptied first and only
// the newest document is in it. A test that still needs elements of an earlier document has to
// finish with them before calling this. The result is null when the document does not open or "m"
// is not found.
std::unique_ptr<ColladaAppMaterial> readMaterial(const std::string& technique)
{
   clearColladaDatabase();
   const std::string text = materialDocument(technique);
   // The path only names the document, whose content comes from the string; image paths are
   // expected to follow TSShapeLoader::currentShapePath and not this folder.
   daeElement* root = openColladaDocumentFromMemory("/tmp/materialTest.dae", text.c_str(), U32(text.size()));
   if (!root)
      return nullptr;
   daeElement* material = ColladaUtils::resolveUrl(root, "#m");
   return material ? std::make_unique<ColladaAppMaterial>(material) : nullptr;
}
} // namespace

TEST(ColladaMaterialTest, SpecularPower)
{
   // Values up to and including 1 count as a fraction of 128, so 0.5 gives 64 and 1.0 gives 128,
   // not 1. Larger values are taken as the power itself: 64 stays 64. The result is held between 1
   // and 128, which is why 0 gives 1 and 300 gives 128.
   const std::pair<const char*, F32> rows[] = {{"0.5", 64}, {"1.0", 128}, {"0", 1}, {"64", 64}, {"300", 128}};
   for (const auto& row : rows)
   {
      std::unique_ptr<ColladaAppMaterial> material =
          readMaterial(std::string("<phong><shininess><float>") + row.first + "</float></shininess></phong>");
      ASSERT_NE(material, nullptr) << row.first;
      EXPECT_EQ(material->specularPower(), row.second) << row.first;
   }
   // Without a shininess element the power is 8, a default that differs from the 1 an explicit 0
   // gives.
   std::unique_ptr<ColladaAppMaterial> plain = readMaterial("");
   ASSERT_NE(plain, nullptr);
   EXPECT_EQ(plain->specularPower(), 8.0f);
   clearColladaDatabase();
}

TEST(ColladaMaterialTest, Transparency)
{
   struct Row
   {
      const char* name;
      std::string technique;
      bool translucent;
      F32 alpha;
   };
   // With transparency alone, the alpha is 1 - 0.25 = 0.75. A gray of 0.5 under RGB_ZERO gives 0.5
   // as its brightness and as the complement of it, so this row does not tell the two apart. The
   // last row leaves out the opaque attribute, for which COLLADA's default is A_ONE: alpha 1 times
   // transparency 1 is fully opaque, and the translucent flag must stay off.
   const Row rows[] = {
       {"transparency alone", "<phong><transparency><float>0.25</float></transparency></phong>", true, 0.75f},
       {"RGB_ZERO",
        "<phong><transparent opaque=\"RGB_ZERO\"><color>0.5 0.5 0.5 1</color></transparent></phong>", true,
        0.5f},
       {"opaque",
        "<phong><transparent><color>1 1 1 1</color></transparent><transparency><float>1</float>"
        "</transparency></phong>",
        false, 1.0f},
   };
   for (const Row& row : rows)
   {
      std::unique_ptr<ColladaAppMaterial> material = readMaterial(row.technique);
      ASSERT_NE(material, nullptr) << row.name;
      EXPECT_EQ((material->materialFlags() & ColladaAppMaterial::MatFlagTranslucent) != 0, row.translucent)
          << row.name;
      EXPECT_NEAR(material->diffuseColor().alpha, row.alpha, 1e-6f) << row.name;
   }
   // A constant technique has no diffuse element. The color must then be plain opaque white, and
   // the green of the reflective element must not end up in it.
   std::unique_ptr<ColladaAppMaterial> constant =
       readMaterial("<constant><reflective><color>0 1 0 1</color></reflective></constant>");
   ASSERT_NE(constant, nullptr);
   EXPECT_EQ(constant->diffuseColor(), ColorF(1, 1, 1, 1));
   clearColladaDatabase();
}

TEST(ColladaMaterialTest, DiffuseTextureBesideTheShape)
{
   // Set before the material is read, because the image's relative path is joined to the folder of
   // the shape: textures/wood.png becomes /game/art/textures/wood, without the extension, although
   // the document itself was opened under /tmp.
   TSShapeLoader::currentShapePath = Korvex::Path("/game/art/crate.dae");
   std::unique_ptr<ColladaAppMaterial> material =
       readMaterial("<lambert><diffuse><texture texture=\"samp\" texcoord=\"uv\"/></diffuse></lambert>");
   ASSERT_NE(material, nullptr);
   EXPECT_STREQ(material->diffuseMap().chars(), "/game/art/textures/wood");
   EXPECT_STREQ(material->materialName().chars(), "Wood");
   clearColladaDatabase();
}

TEST(ColladaMaterialTest, NamesAndImagePaths)
{
   // Each character other than a letter, digit or underscore turns into one underscore, and runs
   // are not merged: the seven characters between "quit" and "b" give seven underscores. A leading
   // digit is kept and gets an underscore in front, so that the name can stand as an identifier in
   // script.
   const std::pair<const char*, const char*> names[] = {
       {"3d wood-floor.x2", "_3d_wood_floor_x2"},
       {"a\"; quit(); //\nb", "a___quit_______b"},
       {"plain_Name1", "plain_Name1"},
   };
   for (const auto& row : names)
      EXPECT_STREQ(ColladaUtils::cleanMaterialName(String(row.first)).chars(), row.second) << row.first;

   TSShapeLoader::currentShapePath = Korvex::Path("/game/art/crate.dae");
   // A file directly in the shape's folder is named by its file name alone, and one in a subfolder
   // gets the full path, with %20 decoded to a space. Paths that climb out, full paths, a drive
   // letter and a web address are all cut down to the bare file name, here while the main script
   // directory is still the one the test run started with.
   const std::pair<const char*, const char*> paths[] = {
       {"wood.png", "wood"},
       {"textures/wood%20dark.png", "/game/art/textures/wood dark"},
       {"../../../etc/secret.png", "secret"},
       {"file:///etc/secret.png", "secret"},
       {"/C:/textures/wood.png", "wood"},
       {"http://example.invalid/x.png", "x"},
   };
   for (const auto& row : paths)
      EXPECT_STREQ(colladaImageFilePath(row.first).chars(), row.second) << row.first;

   // A full path keeps its folder when it lies in the game's folder, and is named by its file
   // name alone beside the shape or outside the game.
   const String mainFolder(Platform::mainScriptDirectory());
   // This setting is shared by the whole process. The old value was copied into a String above and
   // is put back at the end; the checks in between are EXPECT and not ASSERT, so that a failing
   // row cannot skip the restore.
   Platform::setMainScriptDirectory("/game");
   // A relative path that climbs keeps its folder, as written, while it stays in the game; the
   // shape may be named by a full path or relative to the game's folder.
   struct PathRow
   {
      const char* shape;
      const char* uri;
      const char* expected;
   };
   const char* crate = "/game/art/crate.dae";
   const char* nested = "art/shapes/crate/crate.dae";
   // The folder test has to work on whole path components after ".." is resolved.
   // "/gamer/wood.png" starts with the text "/game" but lies in another folder, and
   // "/game/art/../../etc/secret.png" starts inside the game but ends in /etc. For the nested
   // shape, three steps up from art/shapes/crate reach the game folder itself and the fourth
   // leaves it, so only the file name remains.
   const PathRow inGame[] = {
       {crate, "file:///game/textures/wood.png", "/game/textures/wood"},
       {crate, "/game/art/wood.png", "wood"},
       {crate, "/game/art/../../etc/secret.png", "secret"},
       {crate, "/gamer/wood.png", "wood"},
       {crate, "../textures/wood.png", "/game/art/../textures/wood"},
       {crate, "../../etc/secret.png", "secret"},
       {nested, "../textures/wood.png", "art/shapes/crate/../textures/wood"},
       {nested, "textures/wood.png", "art/shapes/crate/textures/wood"},
       {nested, "../../../../etc/secret.png", "secret"},
   };
   for (const PathRow& row : inGame)
   {
      TSShapeLoader::currentShapePath = Korvex::Path(row.shape);
      EXPECT_STREQ(colladaImageFilePath(row.uri).chars(), row.expected) << row.shape << " " << row.uri;
   }
   // The loop leaves the path of its last row behind, so the shape path is set back to the crate
   // along with the main folder.
   TSShapeLoader::currentShapePath = Korvex::Path(crate);
   Platform::setMainScriptDirectory(mainFolder.chars());
}

namespace
{
/// The material "m" of a document whose diffuse sampler holds 'samplerBody' and whose <texture>
/// carries a MAYA technique of 'maya'; 'effectExtra' and 'profileExtra' go into the effect's and
/// the common profile's <extra>.
std::unique_ptr<ColladaAppMaterial> readPlaced(const std::string& samplerBody, const std::string& maya,
                                               const std::string& effectExtra = "",
                                               const std::string& profileExtra = "")
{
   clearColladaDatabase();
   // The four strings land at four depths: inside the sampler, inside the texture's MAYA
   // technique, in the extra of the common profile and in the extra of the effect. Which of them
   // wins when they disagree is what the rows of the next test check.
   const std::string text =
       "<?xml version=\"1.0\"?><COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" "
       "version=\"1.4.1\"><asset/><library_images><image id=\"img\"><init_from>wood.png</init_from></image>"
       "</library_images><library_materials><material id=\"m\" name=\"Wood\"><instance_effect url=\"#fx\"/>"
       "</material></library_materials><library_effects><effect id=\"fx\"><profile_COMMON>"
       "<newparam sid=\"surf\"><surface type=\"2D\"><init_from>img</init_from></surface></newparam>"
       "<newparam sid=\"samp\"><sampler2D><source>surf</source>" +
       samplerBody +
       "</sampler2D></newparam><technique sid=\"t\"><lambert><diffuse><texture texture=\"samp\" "
       "texcoord=\"uv\"><extra><technique profile=\"MAYA\">" +
       maya + "</technique></extra></texture></diffuse></lambert></technique><extra>" + profileExtra +
       "</extra></profile_COMMON><extra>" + effectExtra +
       "</extra></effect></library_effects><library_visual_scenes><visual_scene id=\"s\"/>"
       "</library_visual_scenes></COLLADA>";
   daeElement* root = openColladaDocumentFromMemory("/tmp/placedTest.dae", text.c_str(), U32(text.size()));
   daeElement* material = root ? ColladaUtils::resolveUrl(root, "#m") : nullptr;
   return material ? std::make_unique<ColladaAppMaterial>(material) : nullptr;
}
} // namespace

TEST(ColladaMaterialTest, WrapMirrorAndDoubleSidedExtras)
{
   struct Row
   {
      const char* name;
      std::string sampler, maya, effectExtra, profileExtra;
      bool wrapU, wrapV, mirrorU, mirrorV, doubleSided;
   };
   // Both strings stop after the opening double_sided tag; each row adds the value and the two
   // closing tags, and a row that forgot them would not parse.
   const std::string ge = "<technique profile=\"GOOGLEEARTH\"><double_sided>";
   const std::string max = "<technique profile=\"MAX3D\"><double_sided>";
   // Wrapping starts on and mirroring off, for each axis separately. CLAMP, NONE and BORDER turn
   // wrapping off, while MIRROR keeps it on and adds mirroring. The MAYA values are applied over
   // the sampler's, so wrapU TRUE undoes a CLAMP. A word such as "yes" does not count as true. For
   // double_sided, the GOOGLEEARTH 0 in the profile wins over the MAX3D 1 in the effect.
   const Row rows[] = {
       {"defaults", "", "", "", "", true, true, false, false, false},
       {"clamp", "<wrap_s>CLAMP</wrap_s>", "", "", "", false, true, false, false, false},
       {"clamp set again", "<wrap_s>CLAMP</wrap_s>", "<wrapU>TRUE</wrapU>", "", "", true, true, false, false,
        false},
       {"none and border", "<wrap_s>NONE</wrap_s><wrap_t>BORDER</wrap_t>", "", "", "", false, false, false,
        false, false},
       {"mirror", "<wrap_t>MIRROR</wrap_t>", "", "", "", true, true, false, true, false},
       {"wrap", "<wrap_s>WRAP</wrap_s>", "<mirrorU>1</mirrorU>", "", "", true, true, true, false, false},
       {"false texts", "", "<wrapU>0</wrapU><wrapV>false</wrapV><mirrorU>yes</mirrorU>", "", "", false, false,
        false, false, false},
       {"max", "", "", max + "1</double_sided></technique>", "", true, true, false, false, true},
       {"earth overrides max", "", "", max + "1</double_sided></technique>",
        ge + "0</double_sided></technique>", true, true, false, false, false},
   };
   for (const Row& row : rows)
   {
      std::unique_ptr<ColladaAppMaterial> material =
          readPlaced(row.sampler, row.maya, row.effectExtra, row.profileExtra);
      ASSERT_NE(material, nullptr) << row.name;
      const ColladaExtension_effect& extras = *material->effectExtension();
      EXPECT_EQ(extras.wrapU, row.wrapU) << row.name;
      EXPECT_EQ(extras.wrapV, row.wrapV) << row.name;
      EXPECT_EQ(extras.mirrorU, row.mirrorU) << row.name;
      EXPECT_EQ(extras.mirrorV, row.mirrorV) << row.name;
      EXPECT_EQ(extras.double_sided, row.doubleSided) << row.name;
      // The same results are checked again on the material, in its own doubleSided field and its
      // wrap flags, so that the extension and the material cannot drift apart.
      EXPECT_EQ(material->doubleSided, row.doubleSided) << row.name;
      EXPECT_EQ((material->materialFlags() & ColladaAppMaterial::MatFlagWrapU) != 0, row.wrapU) << row.name;
      EXPECT_EQ((material->materialFlags() & ColladaAppMaterial::MatFlagWrapV) != 0, row.wrapV) << row.name;
   }
   clearColladaDatabase();
}

TEST(ColladaMaterialTest, TexturePlacement)
{
   struct Row
   {
      const char* name;
      std::string maya;
      Point2F in, out;
   };
   // The repeat is applied before the offset: u is 0.25 * 2 + 0.25 = 0.75 and v is 0.25 * 3 + 0.5
   // = 1.25. The other order would give 1.0 and 2.25. A result above 1 is left as it is and not
   // wrapped back into the unit square.
   const Row rows[] = {
       {"none", "", Point2F(0.25f, 0.75f), Point2F(0.25f, 0.75f)},
       {"repeat and offset",
        "<repeatU>2</repeatU><repeatV>3</repeatV><offsetU>0.25</offsetU><offsetV>0.5</offsetV>",
        Point2F(0.25f, 0.25f), Point2F(0.75f, 1.25f)},
       // The other placement values are read and kept but move nothing.
       {"frame values",
        "<coverageU>4</coverageU><translateFrameU>1</translateFrameU><rotateFrame>2</rotateFrame>",
        Point2F(0.5f, 0.5f), Point2F(0.5f, 0.5f)},
   };
   for (const Row& row : rows)
   {
      std::unique_ptr<ColladaAppMaterial> material = readPlaced("", row.maya);
      ASSERT_NE(material, nullptr) << row.name;
      // The transform writes into the point it is given, so it works on a copy and the row keeps
      // its input.
      Point2F uv = row.in;
      material->effectExtension()->applyTextureTransform(uv, -1.0f);
      EXPECT_NEAR(uv.x, row.out.x, 1e-6f) << row.name;
      EXPECT_NEAR(uv.y, row.out.y, 1e-6f) << row.name;
   }

   // A quarter turn swaps the axes (keeping lengths).
   std::unique_ptr<ColladaAppMaterial> turned = readPlaced("", "<rotateUV>1.5707963</rotateUV>");
   // The turn is about the origin, not the middle of the texture: (0.25, 0.75) turned about (0.5,
   // 0.5) would give (0.25, 0.25) or (0.75, 0.75) and fail. Taking absolute values leaves the
   // direction of the turn open.
   Point2F uv(0.25f, 0.75f);
   turned->effectExtension()->applyTextureTransform(uv, -1.0f);
   EXPECT_NEAR(std::fabs(uv.x), 0.75f, 1e-5f);
   EXPECT_NEAR(std::fabs(uv.y), 0.25f, 1e-5f);

   // Noise is drawn once per time: the same time gives the same place, another time a new one.
   std::unique_ptr<ColladaAppMaterial> noisy = readPlaced("", "<noiseU>1</noiseU><noiseV>1</noiseV>");
   ColladaExtension_effect& extras = *noisy->effectExtension();
   // Noise moves the texture over time but does not count as animation here; that answer depends
   // on curves, as the next test shows.
   EXPECT_FALSE(extras.animatesTextureTransform());
   Point2F a(0, 0), b(0, 0), c(0, 0);
   extras.applyTextureTransform(a, 0.5f);
   extras.applyTextureTransform(b, 0.5f);
   EXPECT_EQ(a, b);
   extras.applyTextureTransform(c, 0.75f);
   EXPECT_NE(a, c);
   // Starting from 0 with a noise amount of 1, the shift itself has to lie between 0 and 1.
   EXPECT_GE(a.x, 0.0f);
   EXPECT_LE(a.x, 1.0f);
   clearColladaDatabase();
}

TEST(ColladaMaterialTest, ACurveOnTheTexturePlacementAnimatesTheMaterialFrames)
{
   std::unique_ptr<ColladaAppMaterial> placed = readPlaced("", "<offsetU>0.25</offsetU>");
   ASSERT_NE(placed, nullptr);
   ColladaExtension_effect& extras = *placed->effectExtension();
   // The element exists because the document spells out offsetU; it is what a curve gets attached
   // to below.
   ASSERT_NE(extras.offsetU.element, nullptr);
   ColladaAppMesh mesh(nullptr, nullptr);
   // The shared list is static and takes the bare pointer, while 'placed' keeps ownership, so the
   // list has to be emptied before this test ends.
   TSShapeLoader::sharedMaterials.push_back(placed.get());
   EXPECT_FALSE(mesh.animatesMaterialFrames(nullptr)) << "a placement without curves";
   ColladaCurveList curves;
   // An attached curve list is enough for the placement to count as animated, even though this one
   // is empty.
   extras.offsetU.element->setUserData(&curves);
   EXPECT_TRUE(mesh.animatesMaterialFrames(nullptr));
   // The element and the shared list both point at objects local to this test, so both are
   // detached before those go out of scope.
   extras.offsetU.element->setUserData(nullptr);
   TSShapeLoader::sharedMaterials.clear();
   clearColladaDatabase();
}

TEST(ColladaMaterialTest, SpecularAndBumpMapsAndTheirMaterial)
{
   TSShapeLoader::currentShapePath = Korvex::Path("/game/art/panel.dae");
   clearColladaDatabase();
   const std::string text = VL2Test::readFileText(VL2Test::fixturePath("/collada/placed.dae"));
   daeElement* root = openColladaDocumentFromMemory("/game/art/panel.dae", text.c_str(), U32(text.size()));
   ASSERT_NE(root, nullptr);
   daeElement* element = ColladaUtils::resolveUrl(root, "#panel-mat");
   ASSERT_NE(element, nullptr);
   ColladaAppMaterial material(element);
   // The diffuse image lies beside the shape and is named by its file name alone; the other two
   // lie in a maps folder and keep their path.
   EXPECT_STREQ(material.diffuseMap().chars(), "wood");
   EXPECT_STREQ(material.specularMap().chars(), "/game/art/maps/shine");
   EXPECT_STREQ(material.normalMap().chars(), "/game/art/maps/bump");
   EXPECT_TRUE(material.doubleSided);
   const ColladaExtension_effect& extras = *material.effectExtension();
   EXPECT_TRUE(extras.wrapU);
   EXPECT_TRUE(extras.mirrorV);
   EXPECT_EQ(extras.repeatV.valueAt(-1.0f), 3.0);
   EXPECT_EQ(extras.coverageU.valueAt(-1.0f), 1.0);
   EXPECT_EQ(extras.stagger.valueAt(-1.0f), 0.0);

   // Named by the diffuse map's file when asked.
   ColladaUtils::importOptions().nameByDiffuseMap = true;
   // The option matters only while the material is constructed: it is reset before the name is
   // read, and the name still comes from the map. The material built earlier keeps its own name,
   // "panel".
   ColladaAppMaterial byMap(element);
   ColladaUtils::importOptions().reset();
   EXPECT_STREQ(byMap.materialName().chars(), "wood");
   EXPECT_STREQ(material.materialName().chars(), "panel");

   // A phong technique without extras reads neither map.
   std::unique_ptr<ColladaAppMaterial> plain =
       readMaterial("<phong><shininess><float>8</float></shininess></phong>");
   ASSERT_NE(plain, nullptr);
   EXPECT_EQ(plain->specularMap().byteLength(), 0u);
   EXPECT_EQ(plain->normalMap().byteLength(), 0u);
   clearColladaDatabase();
}

namespace
{
class ColladaCreatedMaterialTest : public MaterialTest::MaterialFixture
{
protected:
   // GoogleTest runs this after a failed ASSERT as well, so an import prefix set halfway through a
   // test does not reach the next one. The base fixture is torn down last.
   void TearDown() override
   {
      ColladaUtils::importOptions().reset();
      clearColladaDatabase();
      MaterialTest::MaterialFixture::TearDown();
   }
};
} // namespace

TEST_F(ColladaCreatedMaterialTest, TheShapesNameLeadsAndTheTranslucencyPicksTheBlend)
{
   // The amount is 1 - transparency here: above 1 adds and below 0 subtracts, each with what is
   // left as the diffuse alpha; 0 is opaque.
   TSShapeLoader::currentShapePath = Korvex::Path("/game/art/crate.dae");
   // The four transparencies give amounts of 1.5, -0.5, 0.75 and 0. Only the first two set a mode
   // flag; the third is ordinary alpha blending, and the last must come out with no blend at all.
   const struct
   {
      const char* transparency;
      U32 mode;
      F32 alpha;
      S32 blend;
   } rows[] = {
       {"-0.5", ColladaAppMaterial::MatFlagAdditive, 0.5f, Material::Add},
       {"1.5", ColladaAppMaterial::MatFlagSubtractive, 0.5f, Material::Sub},
       {"0.25", 0, 0.75f, Material::LerpAlpha},
       {"1", 0, 1.0f, Material::None},
   };
   // Numbers the prefixes. The prefix goes in front of the document's own name, so the rows create
   // Wood0Wood, Wood1Wood and so on.
   U32 made = 0;
   for (const auto& row : rows)
   {
      SCOPED_TRACE(row.transparency);
      std::unique_ptr<ColladaAppMaterial> read = readMaterial(
          std::string("<phong><transparency><float>") + row.transparency + "</float></transparency></phong>");
      ASSERT_NE(read, nullptr);
      // Masks out the other flags, such as wrapping, which may be set as well and are not under
      // test here.
      const U32 modes = ColladaAppMaterial::MatFlagAdditive | ColladaAppMaterial::MatFlagSubtractive;
      EXPECT_EQ(read->materialFlags() & modes, row.mode);
      EXPECT_NEAR(read->diffuseColor().alpha, row.alpha, 1e-6f);
      // Each material of the shape needs a name of its own.
      ColladaUtils::importOptions().matNamePrefix = String(("Wood" + std::to_string(made++)).c_str());
      // Read a second time because the prefix is taken up when the material is constructed;
      // setting it would not rename the one already read.
      read = readMaterial(std::string("<phong><transparency><float>") + row.transparency +
                          "</float></transparency></phong>");
      ColladaUtils::importOptions().reset();
      ASSERT_NE(read, nullptr);
      // A marker value, to show that createMaterial leaves this console variable as it found it.
      Con::writeVariable("$Con::File", "before");
      Material* material = read->createMaterial(Korvex::Path("/game/art/materials.cs"));
      ASSERT_NE(material, nullptr);
      EXPECT_STREQ(Con::readVariable("$Con::File"), "before");
      EXPECT_EQ(material->mTranslucentBlendOp, row.blend);
      EXPECT_EQ(material->mTranslucent, row.blend != Material::None);
      // The object's name gets the shape's file name in front, while mMapTo keeps the plain
      // material name: for the first row crate_Wood0Wood is mapped to Wood0Wood.
      EXPECT_STREQ(material->getName(), ("crate_" + std::string(read->materialName().chars())).c_str());
      EXPECT_STREQ(material->mMapTo.chars(), read->materialName().chars());
   }
   // The prefix test ignores case; a bare symbol takes the import prefix as every name does.
   ColladaAppMaterial already("Crate_Wood");
   // The name already starts with the shape's name, so nothing is added and its capital letter
   // stays; a case-sensitive test would make crate_Crate_Wood.
   Material* kept = already.createMaterial(Korvex::Path("/game/art/materials.cs"));
   ASSERT_NE(kept, nullptr);
   EXPECT_STREQ(kept->getName(), "Crate_Wood");
   // Stays set to the end of the test and is cleared by TearDown.
   ColladaUtils::importOptions().matNamePrefix = "lib_";
   EXPECT_STREQ(ColladaAppMaterial("stone").materialName().chars(), "lib_stone");
   EXPECT_STREQ(readMaterial("")->materialName().chars(), "lib_Wood");
}
