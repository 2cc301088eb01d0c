// Custom materials drawn on the OpenGL device (SDL's offscreen driver on Mesa): their own shader,
// textures bound by sampler name and constants given by dynamic fields.

#include "materials/processedCustomMaterial.h"

#include "console/consoleTestSupport.h"
#include "console/scriptEval.h"
#include "console/sim.h"
#include "core/stream/fileStream.h"
#include "gfx/bitmap/gBitmap.h"
#include "materials/customMaterial.h"
#include "materials/matInstance.h"
#include "materials/materialGLSupport.h"
#include "materials/materialManager.h"
#include "platformPOSIX/posixVolume.h"
#include "renderBins/renderBinManager.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
const char* const kVertexShader = "in vec4 vPosition;\n"
                                  "in vec2 vTexCoord0;\n"
                                  "uniform mat4 modelview;\n"
                                  "out vec2 texCoord;\n"
                                  "void main()\n"
                                  "{\n"
                                  "   gl_Position = modelview * vPosition;\n"
                                  "   texCoord = vTexCoord0;\n"
                                  "}\n";

// The diffuse texture times a colour constant; a second sampler adds a tenth of its texel so a
// wrongly bound slot shows.
const char* const kPixelShader = "in vec2 texCoord;\n"
                                 "uniform sampler2D diffuseMap;\n"
                                 "uniform sampler2D extraMap;\n"
                                 "uniform vec4 myColor;\n"
                                 "uniform ivec2 myInts;\n"
                                 "out vec4 OUT_col;\n"
                                 "void main()\n"
                                 "{\n"
                                 "   OUT_col = texture(diffuseMap, texCoord) * myColor;\n"
                                 "   OUT_col.rgb += texture(extraMap, texCoord).rgb * 0.1;\n"
                                 "   OUT_col.b += float(myInts.x + myInts.y) / 255.0;\n"
                                 "}\n";

class CustomMaterialGL : public GLTest::GLFixture
{
protected:
   void SetUp() override
   {
      GLTest::GLFixture::SetUp();
      if (HasFatalFailure() || IsSkipped())
         return;
      mRoot = Korvex::Win32::createNativeFileSystem("/");
      Korvex::FS::mount("/", mRoot.get());
      Sim::startUp();
      mSimStarted = true;
      mOwnsManager = MaterialManager::get() == nullptr;
      if (mOwnsManager)
         MaterialManager::createGlobal();
      writeFile("shaders/custom/customV.glsl", kVertexShader);
      writeFile("shaders/custom/customP.glsl", kPixelShader);
      writeImage("art/solid.png", ColorI(200, 100, 40, 255));
      Con::evaluateScript(
          "new ShaderData(CustomShader) { OGLVertexShaderFile = \"shaders/custom/customV.glsl\"; "
          "OGLPixelShaderFile = \"shaders/custom/customP.glsl\"; samplerNames[0] = \"diffuseMap\"; "
          "samplerNames[1] = \"$extraMap\"; pixVersion = 2.0; };");
      mCapture.clear();
   }
   void TearDown() override
   {
      if (mOwnsManager)
         MaterialManager::destroyGlobal();
      if (mSimStarted)
         Sim::shutDown();
      if (mRoot)
         Korvex::FS::mountSystem().unmount(mRoot.get());
      GLTest::GLFixture::TearDown();
   }

   void writeFile(const std::string& name, const char* text) { mGame->folder().write(name, text); }
   void writeImage(const std::string& name, const ColorI& color)
   {
      GBitmap image(4, 4, false, GFXFormatR8G8B8A8);
      image.fill(color);
      mGame->folder().write(name, "");
      FileStream stream;
      ASSERT_TRUE(stream.openPath(mGame->native(name).c_str(), Korvex::FS::File::Write));
      ASSERT_TRUE(image.writeBitmap("png", stream));
   }

   /// A custom material made by script from its fields; null when refused.
   CustomMaterial* makeCustom(const std::string& fields)
   {
      const std::string name = "Custom" + std::to_string(mMade++);
      Con::evaluateScript(("new CustomMaterial(" + name + ") { " + fields + " };").c_str());
      return dynamic_cast<CustomMaterial*>(Sim::lookupObject(name.c_str()));
   }

   /// The colour drawn by the material in the left half, the right half black.
   void expectLeftHalf(ProcessedMaterial& processed, const GLTest::Rgb& colour)
   {
      mDevice->clearTargets(GFXClearTarget | GFXClearZBuffer, ColorI(0, 0, 0, 255), 1.0f, 0);
      MaterialGLTest::drawLeftHalf(mDevice, processed, MaterialGLTest::plainSceneData());
      expectLeftHalfColour(colour, 1);
   }

   std::vector<std::string> errors() const
   {
      std::vector<std::string> texts;
      for (const ConsoleTest::LevelCapture::Line& line : mCapture.all())
         if (line.level == 2)
            texts.push_back(line.text);
      return texts;
   }

   ConsoleTest::LevelCapture mCapture;
   Korvex::FS::FileSystemRef mRoot;
   bool mSimStarted = false;
   bool mOwnsManager = false;
   int mMade = 0;
};
} // namespace

TEST_F(CustomMaterialGL, SamplerTextureTimesFieldColour)
{
   CustomMaterial* custom = makeCustom("shader = CustomShader; sampler[\"diffuseMap\"] = \"art/solid\"; "
                                       "myColor = \"0.5 0.25 1 1\"; myInts = \"3 4\"; doubleSided = true;");
   ASSERT_NE(custom, nullptr);

   // Through an instance: the custom material gets its own processed form with one pass.
   MatInstance instance(*custom);
   ASSERT_TRUE(instance.initFeatures(ShaderFeatureSet(), GFXVertexPNT::format()));
   ProcessedCustomMaterial* processed = dynamic_cast<ProcessedCustomMaterial*>(instance.processedMaterial());
   ASSERT_NE(processed, nullptr);
   EXPECT_EQ(processed->getNumPasses(), 1u);
   EXPECT_EQ(processed->usedSlots(), 1u);
   EXPECT_FALSE(processed->usesBackBuffer());
   EXPECT_TRUE(errors().empty()) << errors().front();

   // 200 * 0.5, 100 * 0.25, 40 * 1 + 3 + 4 (the second sampler is unbound and reads black).
   expectLeftHalf(*processed, GLTest::Rgb{100, 25, 47});
}

TEST_F(CustomMaterialGL, SecondSamplerBindsToItsOwnRegister)
{
   writeImage("art/white.png", ColorI(255, 255, 255, 255));
   // The second declared slot's sampler sits in register 1 of the shader data's names.
   CustomMaterial* custom = makeCustom("shader = CustomShader; sampler[\"diffuseMap\"] = \"art/solid\"; "
                                       "sampler[\"extraMap\"] = \"art/white\"; myColor = \"1 1 1 1\"; "
                                       "doubleSided = true;");
   ASSERT_NE(custom, nullptr);
   ProcessedCustomMaterial processed(*custom);
   ASSERT_TRUE(processed.build(ShaderFeatureSet(), GFXVertexPNT::format()));
   EXPECT_EQ(processed.usedSlots(), 2u);
   // 200 + 25.5, 100 + 25.5, 40 + 25.5.
   expectLeftHalf(processed, GLTest::Rgb{226, 126, 66});
}

TEST_F(CustomMaterialGL, BadFieldsAndSlotsAreReportedAndLeftOut)
{
   struct Case
   {
      std::string fields;
      std::vector<std::string> errors;
      /// Whether the second slot received something.
      bool extraFilled;
      bool usesBackBuffer;
   };
   const Case cases[] = {
       // A value that does not parse leaves the constant as it was.
       {"myColor = \"red\";", {"Error setting $myColor, parse error: red"}, false, false},
       // Integers are read as integers: a fraction does not parse.
       {"myColor = \"1 1 1 1\"; myInts = \"1.7 2\";",
        {"Error setting $myInts, parse error: 1.7 2"},
        false,
        false},
       // A field no constant of the shader has is ignored.
       {"myColor = \"1 1 1 1\"; notAConstant = \"1 2\";", {}, false, false},
       {"sampler[\"extraMap\"] = \"art/none\"; myColor = \"1 1 1 1\";",
        {"Failed to load texture art/none"},
        false,
        false},
       {"sampler[\"extraMap\"] = \"$cubemap\"; myColor = \"1 1 1 1\";",
        {"Could not find CubemapData - "},
        false,
        false},
       {"sampler[\"extraMap\"] = \"$backbuff\"; myColor = \"1 1 1 1\";", {}, true, true},
       {"sampler[\"extraMap\"] = \"#noSuchTarget\"; myColor = \"1 1 1 1\";", {}, true, false},
   };
   for (const Case& entry : cases)
   {
      CustomMaterial* custom =
          makeCustom("shader = CustomShader; sampler[\"diffuseMap\"] = \"art/solid\"; " + entry.fields);
      ASSERT_NE(custom, nullptr) << entry.fields;
      // Slots count to the last one filled: an empty slot after the diffuse one is not counted.
      U32 last = 0;
      for (U32 i = 0; i < custom->samplerCount(); i++)
         if (entry.extraFilled || custom->samplerName(i) == String("$diffuseMap"))
            last = i + 1;
      mCapture.clear();
      ProcessedCustomMaterial processed(*custom);
      EXPECT_TRUE(processed.build(ShaderFeatureSet(), GFXVertexPNT::format())) << entry.fields;
      EXPECT_EQ(errors(), entry.errors) << entry.fields;
      EXPECT_EQ(processed.usedSlots(), last) << entry.fields;
      EXPECT_EQ(processed.usesBackBuffer(), entry.usesBackBuffer) << entry.fields;
   }
}

TEST_F(CustomMaterialGL, ShaderDataDecidesWhetherThereArePasses)
{
   // Without shader data nothing is drawn, yet the build succeeds.
   CustomMaterial* bare = makeCustom("");
   ASSERT_NE(bare, nullptr);
   MatInstance bareInstance(*bare);
   EXPECT_TRUE(bareInstance.initFeatures(ShaderFeatureSet(), GFXVertexPNT::format()));
   EXPECT_FALSE(bareInstance.hasPass(0));

   // Shader data whose files do not compile gives no shader: the instance fails and says so.
   Con::evaluateScript("new ShaderData(BrokenShader) { OGLVertexShaderFile = \"shaders/custom/none.glsl\"; "
                       "OGLPixelShaderFile = \"shaders/custom/none.glsl\"; };");
   CustomMaterial* broken = makeCustom("shader = BrokenShader;");
   ASSERT_NE(broken, nullptr);
   mCapture.clear();
   MatInstance brokenInstance(*broken);
   EXPECT_FALSE(brokenInstance.initFeatures(ShaderFeatureSet(), GFXVertexPNT::format()));
   EXPECT_FALSE(brokenInstance.hasPass(0));
   const std::vector<std::string> lines = VL2Test::lowerCase(errors());
   const std::string expected =
       VL2Test::lowerCase(std::string("Failed to initialize material '") + broken->getName() + "'");
   EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << testing::PrintToString(lines);
}

// A custom material's state block overrides the groups it defines in the pass's render state and
// leaves the others as the material makes them.
TEST_F(CustomMaterialGL, TheStateBlockOverridesTheGroupsItDefines)
{
   Con::evaluateScript("new GFXStateBlockData(CustomAddBlend) { blendDefined = true; blendEnable = true; "
                       "blendSrc = GFXBlendOne; blendDest = GFXBlendOne; };");
   CustomMaterial* plain = makeCustom("shader = CustomShader; sampler[\"diffuseMap\"] = \"art/solid\";");
   CustomMaterial* blended = makeCustom("shader = CustomShader; sampler[\"diffuseMap\"] = \"art/solid\"; "
                                        "stateBlock = CustomAddBlend;");
   ASSERT_NE(plain, nullptr);
   ASSERT_NE(blended, nullptr);
   ProcessedCustomMaterial plainProcessed(*plain);
   ProcessedCustomMaterial blendedProcessed(*blended);
   ASSERT_TRUE(plainProcessed.build(ShaderFeatureSet(), GFXVertexPNT::format()));
   ASSERT_TRUE(blendedProcessed.build(ShaderFeatureSet(), GFXVertexPNT::format()));
   GFXRenderStateDesc plainDesc, blendedDesc;
   plainProcessed.fillPassStateDesc(*plainProcessed.getPass(0), plainDesc);
   blendedProcessed.fillPassStateDesc(*blendedProcessed.getPass(0), blendedDesc);
   EXPECT_FALSE(plainDesc.blendEnable);
   EXPECT_TRUE(blendedDesc.blendEnable);
   EXPECT_EQ(blendedDesc.blendSrc, GFXBlendOne);
   EXPECT_EQ(blendedDesc.blendDest, GFXBlendOne);
   EXPECT_EQ(blendedDesc.cullMode, plainDesc.cullMode);
   EXPECT_EQ(blendedDesc.zWriteEnable, plainDesc.zWriteEnable);
}

// Matrix constants from dynamic fields are read column by column: the first two numbers of a 2x2
// value are its first column.
TEST_F(CustomMaterialGL, MatrixFieldsAreReadColumnByColumn)
{
   writeFile("shaders/custom/matrixP.glsl",
             "in vec2 texCoord;\n"
             "uniform mat2 myPair;\n"
             "uniform mat3 myTriple;\n"
             "out vec4 OUT_col;\n"
             "void main()\n"
             "{\n"
             "   OUT_col = vec4(myPair[0][1], myPair[1][0], myTriple[0][2], 1.0);\n"
             "}\n");
   Con::evaluateScript(
       "new ShaderData(MatrixShader) { OGLVertexShaderFile = \"shaders/custom/customV.glsl\"; "
       "OGLPixelShaderFile = \"shaders/custom/matrixP.glsl\"; pixVersion = 2.0; };");
   CustomMaterial* custom =
       makeCustom("shader = MatrixShader; myPair = \"0.2 0.4 0.6 0.8\"; "
                  "myTriple = \"0.1 0.1 0.8 0.3 0.3 0.3 0.3 0.3 0.3\"; doubleSided = true;");
   ASSERT_NE(custom, nullptr);
   ProcessedCustomMaterial processed(*custom);
   ASSERT_TRUE(processed.build(ShaderFeatureSet(), GFXVertexPNT::format()));
   EXPECT_TRUE(errors().empty()) << errors().front();
   // Read row by row the channels would swap to 153, 102 and 77.
   expectLeftHalf(processed, GLTest::Rgb{102, 153, 204});
}
