/*
 * Exercises the shader generator end to end: a set of features goes in through a shader request,
 * and the tests judge the files written to a temporary cache folder, the console output and the
 * calls recorded by the device. Tests that need the common setup call start themselves, so that
 * they can first fill the folder or set console variables that the generator acts on while
 * starting. A feature set's key names its files, which is how a test finds the text it compares.
 * Console variables, the feature registry, the light manager id and global macros belong to the
 * process rather than to one generator, so tests that change them depend on cleanup and on taking
 * keys at the right moment.
 */
#include "shaderGeneration/shaderGen.h"

#include "console/consoleTestSupport.h"
#include "core/util/consoleSeam.h"
#include "core/volume.h"
#include "gfx/Null/gfxNullDevice.h"
#include "platformPOSIX/posixVolume.h"
#include "shaderGeneration/featureMgr.h"
#include "shaderGeneration/featureType.h"
#include "shaderGeneration/generatorFixture.h"
#include "shaderGeneration/languageRegistration.h"
#include "shaderGeneration/shaderFeature.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

using namespace ShaderGenTest;

namespace
{
// Binary mode keeps the "\r\n" line ends that the expected texts spell out. A file that cannot be
// opened reads as an empty string, so a missing shader shows up as a failed comparison and not as
// an exception.
std::string readFile(const std::string& path)
{
   std::ifstream in(path, std::ios::binary);
   std::stringstream text;
   text << in.rdbuf();
   return text.str();
}

// Nanoseconds, so that a rewrite within the same second is still noticed. The seconds are widened
// to 64 bits before the multiplication: 2 s and 5 ns give 2000000005. A path that cannot be
// examined gives -1.
S64 modifiedNanoseconds(const std::string& path)
{
   struct stat info;
   if (stat(path.c_str(), &info) != 0)
      return -1;
   return S64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

// Two slashes and 77 repeats make a line of 79 characters before the line end.
std::string rule(char c)
{
   return "//" + std::string(77, c) + "\r\n";
}

/// A feature that writes no code and carries the include dependencies it is given, in order.
class IncludesOnly : public ShaderFeatureCommon
{
public:
   // Ownership stays in mIncludes while attachDependency receives the bare pointer. Each
   // dependency is allocated separately because growth of the vector then moves only the owning
   // pointers, and the addresses already attached remain valid.
   IncludesOnly(const char* name, std::initializer_list<const char*> paths) : mName(name)
   {
      for (const char* path : paths)
      {
         mIncludes.push_back(std::make_unique<ShaderIncludeDependency>(Korvex::Path(path)));
         attachDependency(mIncludes.back().get());
      }
   }
   String displayName() override { return mName; }

private:
   String mName;
   std::vector<std::unique_ptr<ShaderIncludeDependency>> mIncludes;
};

/// A generator on a recording device of one language, with a test folder as its user cache.
class ShaderGenerationTest : public testing::Test
{
protected:
   // The order matters: the console runs before its variables are written, the device exists
   // before the generator, and cache paths and languages are in place before initialise uses them.
   // With userFolder false, neither path variable names a folder.
   void start(GFXAdapterType kind, bool userFolder = true)
   {
      ConsoleTest::startConsole();
      rootMount = std::make_unique<MachineRootMount>();
      scope.reset(new DeviceScope(kind));
      Con::writeVariable("$shaderGen::userCachePath", userFolder ? folder.path().c_str() : "");
      Con::writeVariable("$shaderGen::cachePath", "");
      generator.reset(new ShaderGen);
      generator->registerLanguage(OpenGL, registerGLSLFeatures);
      generator->registerLanguage(D3D9, registerHLSLFeatures);
      generator->initialise();
      // Position is the only vertex element, so the expected vertex files declare a single input.
      // The format is also passed to keyFor, so the same one must serve the request and the file
      // lookup.
      format.appendElement(GFXSemantic::POSITION, GFXDeclTypeFloat3);
   }

   // The generator goes before the device it was made on, and the cache volume is unmounted only
   // once the generator is gone. Console variables outlive the fixture, so the two switches that
   // tests flip are put back here, which also covers a test that stopped at a failed assertion.
   void TearDown() override
   {
      generator.reset();
      scope.reset();
      Korvex::FS::unmount("shadergen");
      rootMount.reset();
      Con::writeVariable("ShaderGen::GenNewShaders", "1");
      Con::writeVariable("Platform::isDevMode", "0");
   }

   GFXShader* request(const FeatureData& fd, const Vector<GFXShaderMacro>* macros = nullptr)
   {
      return generator->shaderFor(fd, &format, macros, Vector<String>());
   }

   FeatureData vertTransformOnly()
   {
      FeatureData fd;
      fd.features.insert(MFT_VertTransform);
      return fd;
   }

   // The suffix brings its own dot: key "1a2b", "_V." and "hlsl" give "1a2b_V.hlsl" in the test
   // folder. The key is computed afresh without macros, so this finds files of requests made
   // without macros, and only while the light manager id and global macros are as they were at the
   // request.
   std::string fileFor(const FeatureData& fd, const char* suffix, const char* extension)
   {
      return folder.file(std::string(generator->keyFor(fd, &format, nullptr).chars()) + suffix + extension);
   }

   VL2Test::TempFolder folder;
   std::unique_ptr<MachineRootMount> rootMount;
   std::unique_ptr<DeviceScope> scope;
   std::unique_ptr<ShaderGen> generator;
   GFXVertFormat format;
};
} // namespace

// The high and low 32 bits are printed in hexadecimal one after the other, without leading zeros.
// In the first case the halves are 1a and 2b; a zero half still prints one digit, so key 0 becomes
// "00".
TEST(ShaderGenKeyTest, KeyPrintsBothHalvesWithoutPadding)
{
   EXPECT_STREQ(ShaderGen::formatKey(0x0000001a0000002bull).chars(), "1a2b");
   EXPECT_STREQ(ShaderGen::formatKey(0).chars(), "00");
   EXPECT_STREQ(ShaderGen::formatKey(0xffffffff00000001ull).chars(), "ffffffff1");
}

TEST_F(ShaderGenerationTest, HlslVertexFileOfTheTransformAlone)
{
   start(D3D9);
   const FeatureData fd = vertTransformOnly();
   ASSERT_NE(request(fd), nullptr);
   // The whole file is compared, so a change to spacing, line ends or section order in the HLSL
   // output fails here.
   const std::string expected =
       rule('*') + "// Korvex -- HLSL procedural shader\r\n" + rule('*') + "\r\n" +
       "// Features:\r\n// Vert Position\r\n\r\n" +
       "struct VertData\r\n{\r\n   float3 position        : POSITION;\r\n};\r\n\r\n\r\n" +
       "struct ConnectData\r\n{\r\n   float4 hpos            : POSITION;\r\n};\r\n\r\n\r\n" + rule('-') +
       "// Main\r\n" + rule('-') +
       "ConnectData main( VertData IN,\r\n"
       "                  uniform float4x4 modelview       : register(C0)\r\n"
       ")\r\n{\r\n   ConnectData OUT;\r\n\r\n"
       "   // Vert Position\r\n"
       "   OUT.hpos = mul(modelview, float4(IN.position.xyz,1));\r\n"
       "   \r\n"
       "   return OUT;\r\n}\r\n";
   EXPECT_EQ(readFile(fileFor(fd, "_V.", "hlsl")), expected);
   const std::string pixel = readFile(fileFor(fd, "_P.", "hlsl"));
   const std::string key = generator->keyFor(fd, &format, nullptr).chars();
   // Unlike the vertex file, the pixel file starts with a line naming its key. Everything before
   // the first row of stars must be exactly that line.
   EXPECT_EQ(pixel.substr(0, pixel.find(rule('*'))), "// Shader " + key + "\r\n");
   EXPECT_NE(pixel.find("struct Fragout\r\n{\r\n   float4 col : COLOR0;\r\n};\r\n\r\n\r\n"),
             std::string::npos);
}

TEST_F(ShaderGenerationTest, GlslFramesOfTheTransformAlone)
{
   start(OpenGL);
   const FeatureData fd = vertTransformOnly();
   ASSERT_NE(request(fd), nullptr);
   // The title is padded with spaces to 79 characters, the width of the dashed rows around it.
   std::string main = "// Main";
   main.resize(79, ' ');
   const std::string header = rule('*') + "// GLSL procedural shader\r\n" + rule('*') +
                              "#include \"shaders/common/gl/hlslCompat.glsl\"\r\n\r\n" +
                              "// Features:\r\n// Vert Position\r\n\r\n";
   const std::string vertex = header + "in vec3 vPosition;\r\n\r\n" + "\r\n// Struct defines\r\n\r\n" +
                              rule('-') + main + "\r\n" + rule('-') +
                              "uniform mat4     modelview      ;\r\n" + "\r\n\r\nvoid main()\r\n{\r\n" +
                              "\r\n   //-------------------------\r\n"
                              "   vec3 IN_position = vPosition;\r\n"
                              "   //-------------------------\r\n\r\n"
                              "   // Vert Position\r\n"
                              "   gl_Position = (modelview * vec4(IN_position.xyz,1));\r\n"
                              "   \r\n"
                              "}\r\n";
   EXPECT_EQ(normalised(readFile(fileFor(fd, "_V.", "glsl150"))), vertex);

   const std::string key = generator->keyFor(fd, &format, nullptr).chars();
   // The pixel file shares the header with the vertex file but puts the key line first. Nothing
   // stands between the two short dashed lines because the transform passes no input to the pixel
   // stage.
   const std::string pixel =
       "// Shader " + key + "\r\n" + header + "\r\n// Fragment out\r\n// End fragment out\r\n\r\n" +
       "\r\n// Struct defines\r\n\r\n" + rule('-') + main + "\r\n" + rule('-') + "\r\nvoid main()\r\n{\r\n" +
       "\r\n   //-------------------------\r\n   //-------------------------\r\n\r\n" +
       "   // Vert Position\r\n   \r\n" + "   OUT_col = col;\r\n}\r\n";
   EXPECT_EQ(readFile(fileFor(fd, "_P.", "glsl150")), pixel);
}

TEST_F(ShaderGenerationTest, IndexedFeaturesNameTheirIndex)
{
   start(D3D9);
   FeatureData fd = vertTransformOnly();
   fd.features.insert(MFT_Wind, 2);
   ASSERT_NE(request(fd), nullptr);
   const std::string vertex = readFile(fileFor(fd, "_V.", "hlsl"));
   // The first search needs the name at the start of a line, which is the feature list in the
   // header; the next needs an indent, which is the comment above the feature's code in main. The
   // index must appear in both.
   EXPECT_NE(vertex.find("\r\n// Wind 2\r\n"), std::string::npos);
   EXPECT_NE(vertex.find("   // Wind 2\r\n"), std::string::npos);
   // The transform alone writes no dependency block, as the full HLSL text above shows, so this
   // include comes from the wind feature.
   EXPECT_NE(vertex.find("// Dependencies:\r\n#include \"shaders/common/korvex.hlsl\"\r\n\r\n"),
             std::string::npos);
}

TEST_F(ShaderGenerationTest, OfEqualDependenciesTheLastOneStays)
{
   start(D3D9);
   // Wind sorts before the transform, so its list comes first: a, b, then the transform's a.
   ShaderGenFeatureMgr& registry = ShaderGenFeatureMgr::get();
   registry.enrolFeature(MFT_Wind, new IncludesOnly("Early", {"shaders/a.hlsl", "shaders/b.hlsl"}));
   registry.enrolFeature(MFT_VertTransform, new IncludesOnly("Late", {"shaders/a.hlsl"}));
   FeatureData fd = vertTransformOnly();
   fd.features.insert(MFT_Wind);
   // The result is not checked because these features write no code; only the include block of the
   // vertex file matters.
   request(fd);
   const std::string vertex = readFile(fileFor(fd, "_V.", "hlsl"));
   // Dropping the earlier a from a, b, a leaves b, a. Keeping the first one instead would give a,
   // b and fail. The search runs from the heading to the blank line, so an extra include would
   // fail it too.
   EXPECT_NE(
       vertex.find("// Dependencies:\r\n#include \"shaders/b.hlsl\"\r\n#include \"shaders/a.hlsl\"\r\n\r\n"),
       std::string::npos)
       << vertex;
   // The language's own features again for whatever runs next.
   registerHLSLFeatures(generator.get());
}

TEST_F(ShaderGenerationTest, CacheReusesObjectsAndFiles)
{
   start(OpenGL);
   FeatureData fd;
   fd.features.insert(MFT_Wind);
   fd.features.insert(MFT_VertTransform);
   GFXShader* first = request(fd);
   ASSERT_NE(first, nullptr);
   const std::string vertexFile = fileFor(fd, "_V.", "glsl150");
   const S64 written = modifiedNanoseconds(vertexFile);

   // The same features inserted the other way round, with a different sampler list, must return
   // the very same object: neither insertion order nor samplers may take part in the lookup.
   FeatureData reordered;
   reordered.features.insert(MFT_VertTransform);
   reordered.features.insert(MFT_Wind);
   Vector<String> samplers;
   samplers.push_back("$other");
   EXPECT_EQ(generator->shaderFor(reordered, &format, nullptr, samplers), first);

   // A second generator (a later run) finds the files and writes nothing.
   generator->flushShaders();
   // This shader is not compared with the first one, since the flush emptied the object cache. The
   // unchanged modification time shows that the files were reused.
   GFXShader* again = request(fd);
   ASSERT_NE(again, nullptr);
   EXPECT_EQ(modifiedNanoseconds(vertexFile), written);
}

TEST_F(ShaderGenerationTest, NoNewShadersWithoutFilesGivesNull)
{
   start(OpenGL);
   Con::writeVariable("ShaderGen::GenNewShaders", "0");
   const FeatureData fd = vertTransformOnly();
   EXPECT_EQ(request(fd), nullptr);
   EXPECT_FALSE(VL2Test::pathExists(fileFor(fd, "_V.", "glsl150")));
   // The earlier null must not be remembered: once generation is allowed again, the same request
   // has to succeed.
   Con::writeVariable("ShaderGen::GenNewShaders", "1");
   EXPECT_NE(request(fd), nullptr);
}

TEST_F(ShaderGenerationTest, LoggingNamesEachGenerationOnce)
{
   start(OpenGL);
   // A different feature set from the logged one, so that the logged shader is not already cached
   // when logging is switched on.
   FeatureData quiet;
   quiet.features.insert(MFT_Wind);
   quiet.features.insert(MFT_VertTransform);
   const FeatureData logged = vertTransformOnly();
   const std::string key = generator->keyFor(logged, &format, nullptr).chars();
   ConsoleTest::LevelCapture capture;
   auto generationLines = [&]()
   {
      U32 count = 0;
      for (const ConsoleTest::LevelCapture::Line& line : capture.all())
         count += line.text.rfind("ShaderGen: generating shader ", 0) == 0 ? 1 : 0;
      return count;
   };

   // Off by default; on, each generation names its key, and a cached request prints nothing.
   ASSERT_NE(request(quiet), nullptr);
   EXPECT_EQ(generationLines(), 0u);
   Con::writeVariable("$ShaderGen::logGeneratedShaders", "1");
   ASSERT_NE(request(logged), nullptr);
   EXPECT_TRUE(capture.has(ConsoleLogLevelNormal, "ShaderGen: generating shader " + key + "\n"));
   EXPECT_EQ(generationLines(), 1u);
   ASSERT_NE(request(logged), nullptr);
   EXPECT_EQ(generationLines(), 1u);
}

TEST_F(ShaderGenerationTest, FailedCompilesAreRetried)
{
   start(OpenGL);
   // The device refuses every compile until the flag is set back. The second request succeeds only
   // if the failure was not cached under the key.
   scope->device->shadersCompile = false;
   const FeatureData fd = vertTransformOnly();
   EXPECT_EQ(request(fd), nullptr);
   scope->device->shadersCompile = true;
   EXPECT_NE(request(fd), nullptr);
}

TEST_F(ShaderGenerationTest, StartingDropsOnlyTheConditionerIncludeOutsideDevelopmentMode)
{
   // Both files are written before start because the cleanup happens while the generator starts.
   folder.write("old_V.glsl150", "kept");
   folder.write("autogenConditioners.h", "stale");
   start(OpenGL);
   EXPECT_FALSE(VL2Test::pathExists(folder.file("autogenConditioners.h")));
   EXPECT_EQ(readFile(folder.file("old_V.glsl150")), "kept");
}

TEST_F(ShaderGenerationTest, DevelopmentModeRemovesOnlyGeneratorFiles)
{
   folder.write("notes.txt", "keep me");
   folder.write("old_V.glsl150", "stale");
   folder.write("old_P.glsl150", "stale");
   folder.write("old_P.d9csf", "stale");
   folder.write("autogenConditioners.h", "stale");
   // Set before start, since the mode decides what the startup cleanup removes.
   Con::writeVariable("Platform::isDevMode", "1");
   start(OpenGL);
   EXPECT_TRUE(VL2Test::pathExists(folder.file("notes.txt")));
   EXPECT_FALSE(VL2Test::pathExists(folder.file("old_V.glsl150")));
   EXPECT_FALSE(VL2Test::pathExists(folder.file("old_P.glsl150")));
   EXPECT_FALSE(VL2Test::pathExists(folder.file("old_P.d9csf")));
   EXPECT_FALSE(VL2Test::pathExists(folder.file("autogenConditioners.h")));

   // Development mode rewrites files that exist.
   const FeatureData fd = vertTransformOnly();
   // The folder's write takes a name relative to the folder, so the folder path and the separator
   // after it are cut from the full path. For a folder path of 6 characters the name starts at
   // index 7.
   folder.write(fileFor(fd, "_V.", "glsl150").substr(folder.path().size() + 1), "stale");
   folder.write(fileFor(fd, "_P.", "glsl150").substr(folder.path().size() + 1), "stale");
   ASSERT_NE(request(fd), nullptr);
   EXPECT_NE(readFile(fileFor(fd, "_V.", "glsl150")), "stale");
}

TEST_F(ShaderGenerationTest, WithoutAUserFolderShadersLiveInMemory)
{
   // Capturing begins before start because both messages are printed during startup.
   VL2Test::ConsoleCapture capture;
   start(OpenGL, false);
   EXPECT_TRUE(capture.contains(
       "ShaderGen: User write permission unavailable, switching to virtualized memory storage"));
   EXPECT_TRUE(capture.contains("Shadergen: using mem store for user shaders"));
   EXPECT_TRUE(generator->usesMemoryStore());
   const FeatureData fd = vertTransformOnly();
   ASSERT_NE(request(fd), nullptr);
   const String key = generator->keyFor(fd, &format, nullptr);
   // The file is looked up through the engine's virtual file system, as a memory store has no path
   // on disk.
   EXPECT_TRUE(Korvex::FS::fileExists(Korvex::Path(String("shadergen:/") + key + "_V.glsl150")));
}

TEST_F(ShaderGenerationTest, DeviceDestructionFlushesTheCache)
{
   start(OpenGL);
   const FeatureData fd = vertTransformOnly();
   ASSERT_NE(request(fd), nullptr);
   // Empties the record of earlier calls, so that the later take holds only what follows the
   // destroy event.
   scope->device->takeCalls();
   generator->onDeviceEvent(GFXDeviceEventDestroy);
   ASSERT_NE(request(fd), nullptr);
   const std::vector<std::string> calls = scope->device->takeCalls();
   // A shader still in the cache would give no call at all; exactly one compile shows that the
   // object was dropped and built again.
   ASSERT_EQ(calls.size(), 1u);
   EXPECT_EQ(calls[0].rfind("compile shadergen:/", 0), 0u);
}

TEST_F(ShaderGenerationTest, LightManagersAndGlobalMacrosChangeTheKey)
{
   start(OpenGL);
   const FeatureData fd = vertTransformOnly();
   const String plain = generator->keyFor(fd, &format, nullptr);
   // The id and the macro are changed together, as a pair for each lighting mode, so the test
   // shows their joint effect on the key. Each key is taken while its pair is active, because
   // keyFor reads the current state.
   ShaderGen::setLightManagerId("BLM");
   GFXShader::addGlobalShaderMacro("KORVEX_BASIC_LIGHTING", "");
   GFXShader* basic = request(fd);
   const String basicKey = generator->keyFor(fd, &format, nullptr);
   GFXShader::removeGlobalShaderMacro("KORVEX_BASIC_LIGHTING");
   ShaderGen::setLightManagerId("ADVLM");
   GFXShader::addGlobalShaderMacro("KORVEX_ADVANCED_LIGHTING", "");
   GFXShader* advanced = request(fd);
   const String advancedKey = generator->keyFor(fd, &format, nullptr);
   GFXShader::removeGlobalShaderMacro("KORVEX_ADVANCED_LIGHTING");
   // The id is static and would otherwise carry over into the keys of later tests.
   ShaderGen::setLightManagerId("");

   EXPECT_NE(basic, advanced);
   EXPECT_NE(basicKey, advancedKey);
   EXPECT_NE(basicKey, plain);
   // The saved keys are used instead of fileFor, which would now compute a key without either
   // lighting mode.
   EXPECT_TRUE(VL2Test::pathExists(folder.file(std::string(basicKey.chars()) + "_V.glsl150")));
   EXPECT_TRUE(VL2Test::pathExists(folder.file(std::string(advancedKey.chars()) + "_V.glsl150")));
}

// Setup is done by hand because start would point the cache at the test folder or at none, while
// this case needs the root. The refusal must be reported and the generator must fall back to
// memory.
TEST_F(ShaderGenerationTest, TheGameFolderIsNoCache)
{
   VL2Test::ConsoleCapture capture;
   ConsoleTest::startConsole();
   MachineRootMount rootMount;
   DeviceScope deviceScope(OpenGL);
   Con::writeVariable("$shaderGen::userCachePath", "/");
   Con::writeVariable("$shaderGen::cachePath", "");
   ShaderGen gen;
   gen.registerLanguage(OpenGL, registerGLSLFeatures);
   gen.initialise();
   EXPECT_TRUE(gen.usesMemoryStore());
   EXPECT_TRUE(capture.contains("ShaderGen::mountCachePath - refusing / as a shader cache folder"));
}

TEST(ShaderGenNullDeviceTest, NoLanguageMeansNoShader)
{
   ConsoleTest::startConsole();
   VL2Test::ConsoleCapture capture;
   // Features an earlier generator of the process registered are not this one's.
   ShaderGenFeatureMgr::get().clear();
   GFXNullDevice* device = new GFXNullDevice;
   ShaderGen gen;
   gen.registerLanguage(OpenGL, registerGLSLFeatures);
   gen.registerLanguage(D3D9, registerHLSLFeatures);
   // Even when told the device is ready, the null device's kind has no language.
   gen.onDeviceEvent(GFXDeviceEventInit);
   EXPECT_FALSE(gen.isInitialised());
   GFXVertFormat format;
   format.appendElement(GFXSemantic::POSITION, GFXDeclTypeFloat3);
   FeatureData fd;
   fd.features.insert(MFT_VertTransform);
   EXPECT_EQ(gen.shaderFor(fd, &format, nullptr, Vector<String>()), nullptr);
   // Registering a language only stores its function. The registry, emptied above, stays empty
   // because no registered language matches the device and neither function is run.
   EXPECT_EQ(ShaderGenFeatureMgr::get().count(), 0u);
   delete device;
}
