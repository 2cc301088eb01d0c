// COLLADA materials: the common profile's specular power and transparency rules, the names made
// safe for script, image paths kept inside the game folder, and the "materials.cs" the first load
// writes.

#include "support/machineRootMount.h"
#include "support/testSupport.h"
#include "ts/collada/colladaAppMaterial.h"
#include "ts/collada/colladaShapeLoader.h"
#include "ts/collada/colladaUtils.h"
#include "ts/loader/tsShapeLoader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
/// A document holding one material "m" whose effect's common technique has the given body.
std::string materialDocument(const std::string& technique)
{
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

std::unique_ptr<ColladaAppMaterial> readMaterial(const std::string& technique)
{
   clearColladaDatabase();
   const std::string text = materialDocument(technique);
   daeElement* root = openColladaDocumentFromMemory("/tmp/materialTest.dae", text.c_str(), U32(text.size()));
   if (!root)
      return nullptr;
   daeElement* material = ColladaUtils::resolveUrl(root, "#m");
   return material ? std::make_unique<ColladaAppMaterial>(material) : nullptr;
}
} // namespace

TEST(ColladaMaterialTest, SpecularPower)
{
   const std::pair<const char*, F32> rows[] = {{"0.5", 64}, {"1.0", 128}, {"0", 1}, {"64", 64}, {"300", 128}};
   for (const auto& row : rows)
   {
      std::unique_ptr<ColladaAppMaterial> material =
          readMaterial(std::string("<phong><shininess><float>") + row.first + "</float></shininess></phong>");
      ASSERT_NE(material, nullptr) << row.first;
      EXPECT_EQ(material->specularPower(), row.second) << row.first;
   }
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
   std::unique_ptr<ColladaAppMaterial> constant =
       readMaterial("<constant><reflective><color>0 1 0 1</color></reflective></constant>");
   ASSERT_NE(constant, nullptr);
   EXPECT_EQ(constant->diffuseColor(), ColorF(1, 1, 1, 1));
   clearColladaDatabase();
}

TEST(ColladaMaterialTest, DiffuseTextureBesideTheShape)
{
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
   const std::pair<const char*, const char*> names[] = {
       {"3d wood-floor.x2", "_3d_wood_floor_x2"},
       {"a\"; quit(); //\nb", "a___quit_______b"},
       {"plain_Name1", "plain_Name1"},
   };
   for (const auto& row : names)
      EXPECT_STREQ(ColladaUtils::cleanMaterialName(String(row.first)).chars(), row.second) << row.first;

   TSShapeLoader::currentShapePath = Korvex::Path("/game/art/crate.dae");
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
}
