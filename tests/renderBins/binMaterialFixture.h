#pragma once

// A fixture for bins on the recording device: the shader generator for OpenGL and material
// instances compiled from script-made materials for a mesh vertex format.

#include "materials/materialTestSupport.h"
#include "shaderGeneration/featureType.h"
#include "shaderGeneration/generatorFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace BinTest
{
class BinMaterialFixture : public MaterialTest::MaterialFixture
{
protected:
   void SetUp() override
   {
      MaterialFixture::SetUp();
      generator.reset(new ShaderGenTest::GeneratorFixture(OpenGL));
      generator->enrol(false);
      format = ShaderGenTest::makeFormat(ShaderGenTest::MeshFormat);
      requested.insert(MFT_VertTransform);
      requested.insert(MFT_DiffuseColor);
   }
   void TearDown() override
   {
      mMaterials.clear();
      generator.reset();
      MaterialFixture::TearDown();
   }
   GFXTest::RecordingDevice& device() { return *generator->scope.device; }

   /// A compiled instance of a material made by script from its fields; null when none was made.
   MatInstance* makeMaterial(const std::string& name, const std::string& fields)
   {
      eval(("new Material(" + name + ") { " + fields + " };").c_str());
      Material* m = material(name.c_str());
      EXPECT_NE(m, nullptr) << name;
      if (!m)
         return nullptr;
      mMaterials.emplace_back(new MatInstance(*m));
      EXPECT_TRUE(mMaterials.back()->initFeatures(requested, &format)) << name;
      return mMaterials.back().get();
   }

   std::unique_ptr<ShaderGenTest::GeneratorFixture> generator;
   GFXVertFormat format;
   ShaderFeatureSet requested;

private:
   std::vector<std::unique_ptr<MatInstance>> mMaterials;
};
} // namespace BinTest
