/*
 * Runs ShaderData script objects against a device that records its calls as text, and checks which
 * compiles they cause and which shader comes back. A compile test makes the device and sets its
 * adapterType, declares the object through script, asks shaderForMacros for a shader and then
 * reads the recorded compile calls. The device kind decides which file and define fields of the
 * object count. The last tests go on to users of the object: the reload on light manager
 * activation, CustomMaterial and PostEffect.
 */
#include "materials/shaderData.h"

#include "core/gameVolume.h"
#include "core/util/hashFunction.h"
#include "gfx/recordingDevice.h"
#include "gfx/textureTestDevice.h"
#include "lighting/lightManager.h"
#include "materials/customMaterial.h"
#include "materials/materialTestSupport.h"
#include "postEffects/postEffect.h"
#include "postEffects/postEffectManager.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

using MaterialTest::MaterialFixture;

namespace
{
class ShaderDataTest : public MaterialFixture
{
protected:
   // The OpenGL tests name the .glsl pair and the D3D9 tests the .hlsl pair, so both must exist
   // before a test declares its object. Each is reached from script as game:/shaders/...
   void SetUp() override
   {
      MaterialFixture::SetUp();
      mGame.folder().write("shaders/v.glsl", "void main() {}\n");
      mGame.folder().write("shaders/p.glsl", "void main() {}\n");
      mGame.folder().write("shaders/v.hlsl", "vertex\n");
      mGame.folder().write("shaders/p.hlsl", "pixel\n");
   }
   // Deleting null does nothing, so this also serves tests that made no device or have already
   // deleted it and cleared the pointer.
   void TearDown() override
   {
      delete mDevice;
      mDevice = nullptr;
      MaterialFixture::TearDown();
   }
   // Goes through the script parser, so an escape meant for the script needs a double backslash in
   // the C++ text. Returns null when no object of that name exists or when it is not a ShaderData.
   ShaderData* declare(const char* name, const std::string& fields)
   {
      eval(("new ShaderData(" + std::string(name) + ") { " + fields + " };").c_str());
      return dynamic_cast<ShaderData*>(Sim::lookupObject(name));
   }
   /// The compile calls recorded since the last look.
   std::vector<std::string> compiles()
   {
      // Taking the calls empties the record, and calls of other kinds are dropped with it. Tests
      // also call this without using the result, just to clear the record before the step they
      // measure.
      std::vector<std::string> found;
      for (const std::string& call : mDevice->takeCalls())
         if (call.rfind("compile ", 0) == 0)
            found.push_back(call);
      return found;
   }
   static Vector<GFXShaderMacro> macros(std::initializer_list<std::pair<const char*, const char*>> pairs)
   {
      Vector<GFXShaderMacro> list;
      for (const auto& pair : pairs)
         list.push_back(GFXShaderMacro(pair.first, pair.second));
      return list;
   }

   GameVolume mGame{false};
   // Owned by the fixture once a test sets it. A test that deletes the device itself must set this
   // back to null, or TearDown deletes it a second time.
   GFXTest::RecordingDevice* mDevice = nullptr;
};

// Ends with a semicolon so that a test can append more fields directly after it.
const char* const kGLFiles = "OGLVertexShaderFile = \"game:/shaders/v.glsl\"; "
                             "OGLPixelShaderFile = \"game:/shaders/p.glsl\";";
} // namespace

// A macro adds its name, then "=" and the value only if the value is not empty, then ";". So A
// with value 1 followed by B without one gives "A=1;B;", and an empty list gives an empty key.
TEST_F(ShaderDataTest, MacroKeysNameEachMacroAndItsValue)
{
   struct Case
   {
      Vector<GFXShaderMacro> list;
      const char* key;
   };
   const Case cases[] = {
       {macros({}), ""},
       {macros({{"A", ""}}), "A;"},
       {macros({{"A", "1"}, {"B", ""}}), "A=1;B;"},
       {macros({{"NAME", "value"}}), "NAME=value;"},
   };
   for (const Case& entry : cases)
      EXPECT_EQ(std::string(ShaderData::macroKey(entry.list).chars()), entry.key);
}

TEST_F(ShaderDataTest, DefinesOfTheDeviceKindBecomeTheObjectsMacros)
{
   mDevice = new GFXTest::RecordingDevice;
   mDevice->adapterType = OpenGL;
   // The script turns the doubled escapes into a real tab and newline, so semicolon, tab and
   // newline are all tried as separators. definesDX must leave no trace, because the device is an
   // OpenGL one.
   ShaderData* data = declare("Defined", "definesDX = \"DX_ONLY\"; definesOGL = \"A=1;B\\tC=x\\nD=\";");
   ASSERT_NE(data, nullptr) << ::testing::PrintToString(takeLines());
   const Vector<GFXShaderMacro>& own = data->ownMacros();
   std::vector<std::string> texts;
   // The "=" is always written here, so B, given without "=", and D, given with nothing after it,
   // both show as macros with an empty value.
   for (const GFXShaderMacro& macro : own)
      texts.push_back(std::string(macro.name.chars()) + "=" + macro.value.chars());
   EXPECT_EQ(texts, (std::vector<std::string>{"A=1", "B=", "C=x", "D="}));
}

// The macro set is the cache key and its case does not count: LIGHTS=4 and lights=4 share one
// shader, while LIGHTS=2 gets its own.
TEST_F(ShaderDataTest, OneCompileForEachMacroSetIgnoringCase)
{
   mDevice = new GFXTest::RecordingDevice;
   mDevice->adapterType = OpenGL;
   ShaderData* data = declare("Cached", std::string(kGLFiles) + " samplerNames[0] = \"diffuseMap\"; "
                                                                "samplerNames[1] = \"$already\"; "
                                                                "samplerNames[8] = \"ninth\";");
   // Drops what declaring the object recorded, so that the count below covers the two requests
   // alone.
   compiles();
   GFXShader* first = data->shaderForMacros(macros({{"LIGHTS", "4"}}));
   ASSERT_NE(first, nullptr);
   EXPECT_EQ(data->shaderForMacros(macros({{"lights", "4"}})), first);
   EXPECT_EQ(compiles().size(), 1u);
   EXPECT_NE(data->shaderForMacros(macros({{"LIGHTS", "2"}})), first);

   const Vector<String>& samplers = first->samplerNames();
   // The shader gets eight sampler slots although just two valid names were given. Index 8 lies
   // past the last slot, so "ninth" may not turn up in any of them. A name gets a leading "$"
   // unless it already has one.
   ASSERT_EQ(samplers.size(), 8u);
   EXPECT_EQ(std::string(samplers[0].chars()), "$diffuseMap");
   EXPECT_EQ(std::string(samplers[1].chars()), "$already");
   for (const String& sampler : samplers)
      EXPECT_EQ(sampler.findText("ninth"), -1);
}

TEST_F(ShaderDataTest, CompilingSwitchesTheShaderMessagesBackOn)
{
   mDevice = new GFXTest::RecordingDevice;
   mDevice->adapterType = OpenGL;
   ShaderData* data = declare("ReportingShader", kGLFiles);
   ASSERT_NE(data, nullptr);
   // Both flags are static and so shared by all shaders. They are switched off here to show that a
   // compile leaves them on.
   GFXShader::reportErrors = false;
   GFXShader::reportWarnings = false;
   EXPECT_NE(data->shaderForMacros(), nullptr);
   EXPECT_TRUE(GFXShader::reportErrors);
   EXPECT_TRUE(GFXShader::reportWarnings);
}

// A null result is not kept in the cache. The first request fails because late.glsl does not exist
// yet; the second, with the same empty macro set, compiles again and succeeds. The two recorded
// calls show that the failed try reached the device as well.
TEST_F(ShaderDataTest, AFailedCompileIsTriedAgain)
{
   mDevice = new GFXTest::RecordingDevice;
   mDevice->adapterType = OpenGL;
   ShaderData* data = declare("Retried", "OGLVertexShaderFile = \"game:/shaders/late.glsl\"; "
                                         "OGLPixelShaderFile = \"game:/shaders/p.glsl\";");
   EXPECT_EQ(data->shaderForMacros(), nullptr);
   mGame.folder().write("shaders/late.glsl", "void main() {}\n");
   EXPECT_NE(data->shaderForMacros(), nullptr);
   EXPECT_EQ(compiles().size(), 2u);
}

TEST_F(ShaderDataTest, NoShaderWithoutFilesForTheDeviceOrOnTheNullDevice)
{
   // adapterType is left as the constructor sets it; with OpenGL files alone the object has no
   // shader to give for that kind.
   mDevice = new GFXTest::RecordingDevice;
   ShaderData* data = declare("NullKind", kGLFiles);
   EXPECT_EQ(data->shaderForMacros(), nullptr);
   // The first device has to go before the next one is made, and the pointer is cleared because
   // TearDown deletes it too.
   delete mDevice;
   mDevice = nullptr;

   GFXTest::TextureTestDevice* nullDevice = new GFXTest::TextureTestDevice;
   EXPECT_EQ(data->shaderForMacros(), nullptr);
   // The fixture never holds this device, so it is taken down here and not in TearDown.
   GFXDevice::destroyCurrent();
   (void)nullDevice;
}

TEST_F(ShaderDataTest, CompiledShaderCacheCopiesNameTheShaderTwiceBeforeThePixelFile)
{
   Korvex::Path vertexCopy;
   Korvex::Path pixelCopy;
   ShaderData::variantPaths("_Fx12ab", Korvex::Path("shaders/v.hlsl"), Korvex::Path("shaders/p.hlsl"),
                            &vertexCopy, &pixelCopy);
   // The prefix goes in front of the file name, while folder and extension stay: "_Fx12ab" and
   // "shaders/v.hlsl" give "shaders/_Fx12abv.hlsl".
   EXPECT_EQ(std::string(vertexCopy.fullPathString().chars()), "shaders/_Fx12abv.hlsl");
   EXPECT_EQ(std::string(pixelCopy.fullPathString().chars()), "shaders/_Fx12ab_Fx12abv.hlsl");

   mDevice = new GFXTest::RecordingDevice;
   mDevice->adapterType = D3D9;
   eval("$shaders::allowCSF = true;");
   ShaderData* data = declare("Fx", "DXVertexShaderFile = \"game:/shaders/v.hlsl\"; "
                                    "DXPixelShaderFile = \"game:/shaders/p.hlsl\";");
   compiles();
   ASSERT_NE(data->shaderForMacros(), nullptr);
   const std::vector<std::string> calls = compiles();
   ASSERT_EQ(calls.size(), 1u);
   EXPECT_NE(calls[0].find("game:/shaders/_" + ConsoleTest::spelling("Fx")), std::string::npos) << calls[0];
   // The searched text begins at "v.hlsl", so it would also match a copied vertex file followed by
   // the object's own pixel file. Its absence means the pixel file was replaced by a copy too.
   EXPECT_EQ(calls[0].find("v.hlsl game:/shaders/p.hlsl"), std::string::npos) << calls[0];
   EXPECT_EQ(eval("return $shaders::allowCSF;"), "1");
   // The permission is a script global and not part of the object, so it would outlast this test
   // if it were left on.
   eval("$shaders::allowCSF = false;");
}

TEST_F(ShaderDataTest, ACopyThatCannotBeMadeCompilesTheFilesThemselves)
{
   // A folder where the vertex copy would go makes the copy fail: the permission is off for this
   // compile only, and the shader still compiles, from the files the object names.
   mDevice = new GFXTest::RecordingDevice;
   mDevice->adapterType = D3D9;
   eval("$shaders::allowCSF = true;");
   ShaderData* data = declare("Blocked", "DXVertexShaderFile = \"game:/shaders/v.hlsl\"; "
                                         "DXPixelShaderFile = \"game:/shaders/p.hlsl\";");
   // Rebuilds the name the copy will get: an underscore, the object's name, then the 64-bit hash
   // as two hex halves, high half first and without padding zeros. If this differs from what
   // ShaderData builds, the folder made below blocks nothing and the expected compile call no
   // longer matches.
   const U64 hash = computeJenkinsHash64("", 0, 0);
   const std::string name = std::string(String::formatted("_%s%x%x", ConsoleTest::spelling("Blocked").c_str(),
                                                          U32(hash >> 32), U32(hash & 0xFFFFFFFFu))
                                            .chars());
   std::filesystem::create_directories(mGame.folder().file("shaders/" + name + "v.hlsl"));
   compiles();
   ASSERT_NE(data->shaderForMacros(), nullptr);
   // Comparing the whole list also rules out an earlier compile attempt with the copies.
   EXPECT_EQ(compiles(), (std::vector<std::string>{"compile game:/shaders/v.hlsl game:/shaders/p.hlsl"}));
   EXPECT_EQ(eval("return $shaders::allowCSF;"), "1");
   eval("$shaders::allowCSF = false;");
}

// The signal carries a name and whether the manager becomes active. Only the raise with true
// reloads, so the count goes 0, 1 and then 2 after the script call. The same shader pointer is
// read throughout, since a reload works on the existing shader.
TEST_F(ShaderDataTest, ActivatingALightManagerRecompilesEveryShader)
{
   mDevice = new GFXTest::RecordingDevice;
   mDevice->adapterType = OpenGL;
   ShaderData* data = declare("Reloaded", kGLFiles);
   GFXShader* shader = data->shaderForMacros();
   ASSERT_NE(shader, nullptr);
   LightManager::activateSignal().raise("TEST", false);
   EXPECT_EQ(shader->reloadCount(), 0u);
   LightManager::activateSignal().raise("TEST", true);
   EXPECT_EQ(shader->reloadCount(), 1u);
   eval("Reloaded.reload();");
   EXPECT_EQ(shader->reloadCount(), 2u);
}

// The material names its shader as text and must end up with the very object declared before it.
// This test makes no device and asks for no shader.
TEST_F(ShaderDataTest, CustomMaterialsFindTheirShaderData)
{
   declare("Found", kGLFiles);
   eval("new CustomMaterial(UsesShader) { shader = \"Found\"; };");
   CustomMaterial* custom = dynamic_cast<CustomMaterial*>(Sim::lookupObject("UsesShader"));
   ASSERT_NE(custom, nullptr);
   EXPECT_EQ(custom->shaderData(), Sim::lookupObject("Found"));
}

TEST_F(ShaderDataTest, APostEffectResolvesItsOwnTargetBeforeLeavingIt)
{
   mDevice = new GFXTest::RecordingDevice;
   mDevice->adapterType = OpenGL;
   mDevice->installTextureManager(new GFXTest::RecordingTextureManager);
   StrongRefPtr<GFXTest::RecordingTarget> window = mDevice->makeTarget("window", Point2I(64, 32));
   mDevice->bindRenderTarget(window);
   // The effect manager is global and may already exist. It is created, and later destroyed, only
   // if this test found none.
   const bool ownsEffects = PostEffectManager::get() == nullptr;
   if (ownsEffects)
      PostEffectManager::createGlobal();
   declare("PfxResolveShader", kGLFiles);
   eval("new PostEffect(PfxResolved) { shader = PfxResolveShader; target = \"$outTex\"; };"
        "new PostEffect(PfxInPlace) { shader = PfxResolveShader; };");
   auto resolvesOf = [&](const char* name)
   {
      auto* effect = dynamic_cast<PostEffect*>(Sim::lookupObject(name));
      EXPECT_NE(effect, nullptr) << name;
      // Minus one matches neither expected count, so a missing effect also fails the comparison at
      // the call. ASSERT_NE cannot be used here because it returns without a value, while the
      // lambda returns an int.
      if (!effect)
         return -1;
      GFXTexHandle inOut;
      // Clears the record so that only resolves made by runEffect are counted.
      mDevice->takeCalls();
      effect->runEffect(nullptr, inOut);
      int resolves = 0;
      for (const std::string& call : mDevice->takeCalls())
         resolves += call.rfind("resolve ", 0) == 0 ? 1 : 0;
      return resolves;
   };
   // An effect drawing into a texture of its own resolves it once; one drawing over the active
   // target resolves nothing.
   EXPECT_EQ(resolvesOf("PfxResolved"), 1);
   EXPECT_EQ(resolvesOf("PfxInPlace"), 0);
   // The device lets go of the window target before the local reference ends with the test body;
   // the device itself is deleted after that, in TearDown.
   mDevice->bindRenderTarget(nullptr);
   if (ownsEffects)
      PostEffectManager::destroyGlobal();
}
