// Passes made by the shader generator for the Direct3D 9 language, built by the Direct3D 9 device
// over the stand-in compiler: each builds, every constant the generator numbered sits in the
// register it printed, and a float4 set through the constant buffer reaches that register.

#include "d3d9DeviceFixture.h"
#include "gfx/D3D9/gfxD3D9Shader.h"
#include "gfx/D3D9/gfxD3D9ShaderConstBuffer.h"
#include "shaderGeneration/generatorFixture.h"
#include "support/testPaths.h"

#include <memory>
#include <regex>
#include <string>
#include <vector>

using namespace ShaderGenTest;

namespace
{
/// One uniform as the generator printed it.
struct PrintedConstant
{
   // The type word as printed, without an array suffix: "float4" stands for a single vector and
   // for an array of them.
   std::string type;
   std::string name;
   bool sampler;
   // Register number within its own letter, so C2 and S2 are different registers.
   U32 reg;
};

// Walks the whole text and returns the matches in the order printed. Text without a match gives an
// empty list, which the caller has to check for itself.
std::vector<PrintedConstant> printedConstants(const std::string& text)
{
   // The array suffix is matched but not captured. "uniform float4 rows[4] : register(C5)" gives
   // type "float4", name "rows", no sampler and register 5. Only capital C and S match.
   static const std::regex uniform(R"(uniform\s+(\w+)\s+(\w+)(?:\[\d+\])?\s*:\s*register\(([CS])(\d+)\))");
   std::vector<PrintedConstant> found;
   for (std::sregex_iterator it(text.begin(), text.end(), uniform), end; it != end; ++it)
      found.push_back({(*it)[1], (*it)[2], (*it)[3] == "S", U32(std::stoul((*it)[4]))});
   return found;
}

/// The D3D9 device over the stand-in as the current device, and a generator of its language.
class D3D9GeneratedShaderTest : public D3D9DeviceFixture
{
protected:
   // The console is started before the first variable is written, and the device exists before the
   // generator is made, since the generator's shaders are built by the current device.
   void SetUp() override
   {
      ConsoleTest::startConsole();
      mRootMount = std::make_unique<MachineRootMount>();
      D3D9DeviceFixture::SetUp();
      // With compiled shader files off, a build has to go through the compiler, which the test
      // counts.
      Con::writeBoolVariable("shaders::allowCSF", false);
      selectShaderTypeNames(D3D9);
      Korvex::FS::setWorkingPath(Korvex::Path(VL2Test::sourcePath("/game/").c_str()));
      // Generated files go to the temporary folder, where the test reads their text back.
      Con::writeVariable("$shaderGen::userCachePath", mFolder.path().c_str());
      Con::writeVariable("$shaderGen::cachePath", "");
      mGenerator.reset(new ShaderGen);
      mGenerator->registerLanguage(D3D9, registerHLSLFeatures);
      mGenerator->initialise();
      mPrepass.registerName("prepass");
      mForwardConditioner.reset(new GBufferConditioner(GFXFormatR16G16B16A16F, true));
      mPrepass.setConditioner(mForwardConditioner.get());
   }

   // Runs from the base class's TearDown while the device still exists. Buffers go first, and the
   // conditioner is detached from its target before it is destroyed, so the target never points at
   // a dead object.
   void releaseObjects() override
   {
      mBuffers.clear();
      mPrepass.setConditioner(nullptr);
      ShaderGenFeatureMgr::get().clear();
      mForwardConditioner.reset();
      mGenerator.reset();
      Korvex::FS::unmount("shadergen");
      LangElement::clearAll();
      mRootMount.reset();
   }

   // Asks the generator for a pass with the given features, all of them also entered as stage
   // features. The vertex format is kept in a member because its address is handed on.
   GFXShader* generate(const std::vector<const MaterialFeatureType*>& features)
   {
      FeatureData fd;
      for (const MaterialFeatureType* type : features)
         fd.features.insert(*type);
      fd.stageFeatures.assignFrom(fd.features);
      mFormat = makeFormat(MeshFormat);
      return mGenerator->shaderFor(fd, &mFormat, nullptr, Vector<String>());
   }

   std::unique_ptr<MachineRootMount> mRootMount;
   VL2Test::TempFolder mFolder;
   std::unique_ptr<ShaderGen> mGenerator;
   NamedTexTarget mPrepass;
   std::unique_ptr<ConditionerFeature> mForwardConditioner;
   GFXVertFormat mFormat;
   // Strong references that keep the raw buffer pointers of the test valid until releaseObjects().
   Vector<StrongRefPtr<GFXShaderConstBuffer>> mBuffers;
};
} // namespace

TEST_F(D3D9GeneratedShaderTest, GeneratedPassesBuildWithTheirConstantsInThePrintedRegisters)
{
   const MaterialFeatureType *vt = &MFT_VertTransform, *dm = &MFT_DiffuseMap;
   const struct
   {
      const char* name;
      std::vector<const MaterialFeatureType*> features;
   } cases[] = {
       {"diffuse, normal and fog", {vt, dm, &MFT_NormalMap, &MFT_Fog, &MFT_HDROut}},
       {"lit textured", {vt, dm, &MFT_NormalMap, &MFT_RTLighting, &MFT_PixSpecular, &MFT_Fog, &MFT_HDROut}},
       {"detail and overlay", {vt, dm, &MFT_DetailMap, &MFT_OverlayMap, &MFT_HDROut}},
       {"cube map", {vt, dm, &MFT_CubeMap, &MFT_HDROut}},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.name);
      D3D9Standin::clearCallLog();
      // The cast gives null for a missing shader as well as for one of another type, so one
      // assertion covers both.
      GFXD3D9Shader* shader = dynamic_cast<GFXD3D9Shader*>(generate(c.features));
      ASSERT_NE(shader, nullptr);
      ASSERT_NE(shader->vertexShader(), nullptr);
      ASSERT_NE(shader->pixelShader(), nullptr);
      EXPECT_EQ(D3D9Standin::callsStartingWith("D3DCompile ").size(), 2u);

      GFXD3D9ShaderConstBuffer* buffer = static_cast<GFXD3D9ShaderConstBuffer*>(shader->newConstantBuffer());
      mBuffers.push_back(buffer);
      const struct
      {
         Korvex::Path path;
         bool vertex;
      } stages[] = {{shader->vertexFile(), true}, {shader->pixelFile(), false}};
      // Stage and register of each float4 that was set, to be read back once the buffer is
      // applied.
      std::vector<std::pair<bool, U32>> float4Registers;
      U32 seen = 0;
      for (const auto& stage : stages)
      {
         for (const PrintedConstant& constant : printedConstants(generatedText(mFolder, stage.path)))
         {
            SCOPED_TRACE(constant.name);
            ++seen;
            // Handles are named with a leading "$" that the shader text does not have.
            GFXD3D9ShaderConstHandle* handle = static_cast<GFXD3D9ShaderConstHandle*>(
                shader->handleByName(String("$") + constant.name.c_str()));
            ASSERT_TRUE(handle->isValid());
            if (constant.sampler)
            {
               EXPECT_EQ(handle->samplerRegister(), S32(constant.reg));
               continue;
            }
            ASSERT_TRUE(stage.vertex ? handle->hasVertexPart() : handle->hasPixelPart());
            const GFXConstParamDesc& part = stage.vertex ? handle->vertexPart() : handle->pixelPart();
            // A float register is 16 bytes, so a constant printed in C5 must start at byte 80 of
            // its stage.
            EXPECT_EQ(part.offset, constant.reg * 16);
            // The array size has to be asked of the handle, because the printed type looks the
            // same for an array.
            if (constant.type == "float4" && handle->arraySize() == 1)
            {
               // The value tells where it belongs: x is the register number and y the stage, so a
               // value that lands in a wrong register or stage shows up below.
               buffer->setFloat4(handle, Point4F(F32(constant.reg), stage.vertex ? 1.0f : 2.0f, 3.0f, 4.0f));
               float4Registers.push_back({stage.vertex, constant.reg});
            }
         }
      }
      // Without this, a pattern that matched nothing would let the loop pass with no constant
      // checked.
      EXPECT_GT(seen, 0u);

      // Set float4s reach their registers in the stand-in.
      mDevice->applyConstBuffer(buffer);
      for (const auto& [vertex, reg] : float4Registers)
      {
         const float* value =
             vertex ? mDevice->d3dDevice()->vertexConstantF(reg) : mDevice->d3dDevice()->pixelConstantF(reg);
         EXPECT_EQ(value[0], F32(reg));
         EXPECT_EQ(value[1], vertex ? 1.0f : 2.0f);
      }
      mDevice->applyConstBuffer(nullptr);
   }
}
