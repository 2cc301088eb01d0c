#include "gfx/D3D9/gfxD3D9Shader.h"
#include "console/sim.h"
#include "core/gameVolume.h"
#include "core/util/consoleSeam.h"
#include "core/volume.h"
#include "gfx/D3D9/d3d9DeviceFixture.h"
#include "gfx/D3D9/gfxD3D9ShaderConstBuffer.h"
#include "materials/shaderData.h"
#include "math/mMatrix.h"
#include "math/mPoint4.h"
#include "platformPOSIX/posixVolume.h"
#include "support/machineRootMount.h"
#include "support/outsideReaders.h"
#include "support/testPaths.h"
#include "support/testSupport.h"
#include "windowManager/sdl/win32Window.h"

#include <d3d9Control.h>
#include <d3dCompiler.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

using namespace VL2Test;

namespace
{
// The registers are spread out on purpose for the offsets: "both" in c3 starts at byte 48 and
// "foo" fills c8 to c11, bytes 128 to 191. The float store therefore spans 12 registers, 192
// bytes, although c0 to c2 are not declared. "counts" is in the integer registers and has a store
// of its own.
const char kVertexText[] = "row_major float4x4 foo : register(c8);\n"
                           "int2 counts : register(i0);\n"
                           "float4 both : register(c3);\n"
                           "struct VertData { float4 pos : POSITION; };\n"
                           "float4 main(VertData IN) : POSITION\n"
                           "{\n"
                           "   return mul(foo, IN.pos) + both + counts.x;\n"
                           "}\n";

// "both" is here too, but in c0 instead of c3, so one handle has to carry a different offset for
// each stage. "frame" takes c1 to c3 and "tint" c4 and c5, which makes a float store of 6
// registers, 96 bytes. Nothing follows "tint", so a write past it would leave the store.
const char kPixelText[] = "sampler2D diffuseMap : register(s2);\n"
                          "samplerCUBE cubeMap : register(s5);\n"
                          "float4 both : register(c0);\n"
                          "float4x3 frame : register(c1);\n"
                          "float4 tint[2] : register(c4);\n"
                          "float4 main(float2 uv : TEXCOORD0) : COLOR0\n"
                          "{\n"
                          "   return tex2D(diffuseMap, uv) * both + texCUBE(cubeMap, uv.xyx) + tint[1] +\n"
                          "          float4(mul(float4(uv, 0, 1), frame), 1);\n"
                          "}\n";

// Counts the compiler calls since the log was last cleared. One shader with both stages adds two.
std::size_t compileCount()
{
   return D3D9Standin::callsStartingWith("D3DCompile ").size();
}

// Reads in binary mode, so the bytes come back unchanged. A file that cannot be opened gives an
// empty string, which callers catch by size or by comparison.
std::string fileBytes(const std::string& path)
{
   std::ifstream in(path, std::ios::binary);
   std::stringstream text;
   text << in.rdbuf();
   return text.str();
}

/// A Direct3D 9 device over the stand-in, and shader files in a temporary folder.
class D3D9ShaderTest : public D3D9DeviceFixture
{
protected:
   // The compiled file cache starts off, so builds go through the compiler unless a test turns it
   // on.
   void SetUp() override
   {
      D3D9DeviceFixture::SetUp();
      Con::writeBoolVariable("shaders::allowCSF", false);
      mFolder.write("shader_V.hlsl", kVertexText);
      mFolder.write("shader_P.hlsl", kPixelText);
   }

   // Buffers and shaders hold Direct3D objects and must go before the base class destroys the
   // device and counts what is left. The flags are global; resetting them here also covers a test
   // that stopped at a failed assertion.
   void releaseObjects() override
   {
      mBuffers.clear();
      mShaders.clear();
      Con::writeBoolVariable("shaders::allowCSF", false);
      GFXDevice::smDisassembleAllShaders = false;
      GFXShader::reportErrors = true;
      GFXShader::reportWarnings = true;
      D3D9Standin::setValidateWithGlslang(true);
   }

   // The shader is held in mShaders until releaseObjects(), so the returned raw pointer stays
   // valid for the whole test.
   GFXD3D9Shader* newShader()
   {
      GFXD3D9Shader* shader = static_cast<GFXD3D9Shader*>(mDevice->newShader());
      mShaders.push_back(shader);
      return shader;
   }

   /// A shader over the two files of the folder (or the given ones); false when it did not build.
   bool build(GFXD3D9Shader*& shader, F32 version = 3.0f, const Vector<GFXShaderMacro>& macros = {},
              const std::string& vertex = "shader_V.hlsl", const std::string& pixel = "shader_P.hlsl")
   {
      // The caller's pointer is replaced even when the build fails. A shader it named before stays
      // alive in mShaders.
      shader = newShader();
      // An empty name becomes an empty path, which means that the stage is left out.
      return shader->initFromFiles(vertex.empty() ? Korvex::Path()
                                                  : Korvex::Path(mFolder.file(vertex).c_str()),
                                   pixel.empty() ? Korvex::Path() : Korvex::Path(mFolder.file(pixel).c_str()),
                                   version, macros, Vector<String>());
   }

   // The buffer is held in mBuffers, so tests can use the raw pointer without counting references.
   GFXD3D9ShaderConstBuffer* newBuffer(GFXD3D9Shader* shader)
   {
      GFXD3D9ShaderConstBuffer* buffer = static_cast<GFXD3D9ShaderConstBuffer*>(shader->newConstantBuffer());
      mBuffers.push_back(buffer);
      return buffer;
   }

   MachineRootMount mRootMount;
   TempFolder mFolder;
   // Strong references to what newBuffer() made, dropped before the shaders.
   Vector<StrongRefPtr<GFXShaderConstBuffer>> mBuffers;
   Vector<StrongRefPtr<GFXShader>> mShaders;
};
} // namespace

// Versions 2.1 and 2.2 differ only in the pixel profile, and 1.4 pairs ps_1_4 with vs_1_1, since
// Direct3D 9 has no vertex profile of that number.
TEST(D3D9ShaderProfiles, VersionsGiveProfiles)
{
   const struct
   {
      F32 version;
      const char* vertex;
      const char* pixel;
   } cases[] = {
       {2.1f, "vs_2_0", "ps_2_a"}, {2.2f, "vs_2_0", "ps_2_b"}, {1.4f, "vs_1_1", "ps_1_4"},
       {3.0f, "vs_3_0", "ps_3_0"}, {2.0f, "vs_2_0", "ps_2_0"}, {1.1f, "vs_1_1", "ps_1_1"},
   };
   for (const auto& c : cases)
   {
      String vertex, pixel;
      GFXD3D9Shader::profilesFor(c.version, vertex, pixel);
      EXPECT_STREQ(vertex.chars(), c.vertex) << c.version;
      EXPECT_STREQ(pixel.chars(), c.pixel) << c.version;
   }
}

// Follows one build from its macros through the compiler calls to the handles, checking type,
// stage, offset, size and sampler register of each constant in the two texts.
TEST_F(D3D9ShaderTest, BuildsStagesAndNamesTheirConstants)
{
   GFXShader::addGlobalShaderMacro("KORVEX_TEST_GLOBAL", "1");
   GFXD3D9Shader* shader = nullptr;
   Vector<GFXShaderMacro> macros;
   macros.push_back(GFXShaderMacro("OWN", "2"));
   const bool built = build(shader, 3.0f, macros);
   // The global macro outlives this shader, so it is removed before the assertion that may end the
   // test.
   GFXShader::removeGlobalShaderMacro("KORVEX_TEST_GLOBAL");
   ASSERT_TRUE(built);
   EXPECT_NE(shader->vertexShader(), nullptr);
   EXPECT_NE(shader->pixelShader(), nullptr);
   // Global macros, the shader's own, then the shader model.
   const std::vector<std::string> compiles = D3D9Standin::callsStartingWith("D3DCompile ");
   // The vertex stage is compiled first, and the indices below rely on that.
   ASSERT_EQ(compiles.size(), 2u);
   EXPECT_NE(compiles[0].find("shader_V.hlsl vs_3_0 "), std::string::npos) << compiles[0];
   EXPECT_NE(compiles[0].find(" KORVEX_TEST_GLOBAL=1 OWN=2 KORVEX_SM=30"), std::string::npos) << compiles[0];
   EXPECT_NE(compiles[1].find("shader_P.hlsl ps_3_0"), std::string::npos) << compiles[1];

   // Offsets are register times 16: $foo in c8 gives 128 and $tint in c4 gives 64, with 32 bytes
   // for its two elements. The float4x3 $frame takes three registers, 48 bytes, and is reported as
   // a 3x4. A sampler has no bytes and no elements; its offset is the plain register number, 2 or
   // 5.
   const struct
   {
      const char* name;
      GFXConstType type;
      bool vertex, pixel;
      U32 offset, size, elements;
      // -1 for a constant that is not a sampler.
      S32 sampler;
   } cases[] = {
       {"$foo", GFXConstFloat4x4, true, false, 128, 64, 1, -1},
       {"$counts", GFXConstInt4, true, false, 0, 16, 1, -1},
       {"$both", GFXConstFloat4, true, true, 48, 16, 1, -1},
       {"$frame", GFXConstFloat3x4, false, true, 16, 48, 1, -1},
       {"$tint", GFXConstFloat4, false, true, 64, 32, 2, -1},
       {"$diffuseMap", GFXConstSampler, false, true, 2, 0, 0, 2},
       {"$cubeMap", GFXConstSamplerCube, false, true, 5, 0, 0, 5},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.name);
      GFXD3D9ShaderConstHandle* handle = static_cast<GFXD3D9ShaderConstHandle*>(shader->handleByName(c.name));
      ASSERT_TRUE(handle->isValid());
      EXPECT_EQ(handle->constType(), c.type);
      EXPECT_EQ(handle->hasVertexPart(), c.vertex);
      EXPECT_EQ(handle->hasPixelPart(), c.pixel);
      // For $both, which has two parts, the vertex part is the one compared: c3 gives 48.
      const GFXConstParamDesc& part = c.vertex ? handle->vertexPart() : handle->pixelPart();
      EXPECT_EQ(part.offset, c.offset);
      EXPECT_EQ(part.size, c.size);
      EXPECT_EQ(handle->arraySize(), c.elements);
      EXPECT_EQ(handle->samplerRegister(), c.sampler);
   }
   // Names compare without regard to case; samplers are not in the constant list.
   EXPECT_EQ(shader->handleByName("$FOO"), shader->handleByName("$foo"));
   // Three entries from the vertex text (foo, counts, both) and three from the pixel text (both,
   // frame, tint) make six.
   EXPECT_EQ(shader->constantDescList().size(), 6u);
   String listing;
   EXPECT_TRUE(shader->disassemblyText(listing));
}

// Handles outlive a rebuild: callers may fetch one once and keep it, and only its validity and
// offsets change with the source.
TEST_F(D3D9ShaderTest, AnUnknownHandleBecomesValidWhenARebuildAddsIt)
{
   GFXD3D9Shader* shader = nullptr;
   ASSERT_TRUE(build(shader));
   // An unknown name gives a handle that is not valid rather than null, and asking again gives the
   // same one. That is what lets a later build fill it in.
   GFXShaderConstHandle* later = shader->handleByName("$later");
   EXPECT_FALSE(later->isValid());
   EXPECT_EQ(shader->handleByName("$later"), later);
   EXPECT_EQ(later->samplerRegister(), -1);

   GFXD3D9ShaderConstBuffer* buffer = newBuffer(shader);
   buffer->setFloat4(shader->handleByName("$both"), Point4F(1, 2, 3, 4));
   // Applying clears the lost state, so when the buffer is lost again below, the rebuild is the
   // cause.
   mDevice->applyConstBuffer(buffer);
   EXPECT_FALSE(buffer->wasLost());

   // The new constant in c12 lies behind the old last register c11, so the vertex store has to
   // grow.
   mFolder.write("shader_V.hlsl", std::string("float4 later : register(c12);\n") + kVertexText);
   ASSERT_TRUE(shader->recompile());
   EXPECT_TRUE(later->isValid());
   // Register 12 times 16 bytes.
   EXPECT_EQ(static_cast<GFXD3D9ShaderConstHandle*>(later)->vertexPart().offset, 192u);
   // The buffer made before the rebuild follows the new layout: zero-filled, clean and lost.
   EXPECT_TRUE(buffer->wasLost());
   // Registers c0 to c12 are 13 times 16 bytes, up from 192.
   EXPECT_EQ(buffer->vertexFloatStore()->size(), 208u);
   EXPECT_FALSE(buffer->vertexFloatStore()->isDirty());
   for (U32 i = 0; i < buffer->vertexFloatStore()->size(); ++i)
      ASSERT_EQ(buffer->vertexFloatStore()->bytes()[i], 0) << i;

   // A failed rebuild leaves the handles reset until a build succeeds.
   mFolder.write("shader_V.hlsl", "#include \"nowhere.h\"\n");
   // The failure is wanted, so its messages are turned off.
   GFXShader::reportErrors = false;
   EXPECT_FALSE(shader->recompile());
   EXPECT_FALSE(later->isValid());
}

// The first build compiles and writes a cache file per stage; the second finds them and compiles
// nothing. Macros take no part in the match, so a shader with other macros gets the same code.
TEST_F(D3D9ShaderTest, CompiledShaderCacheIsWrittenThenLoadedWhateverTheMacros)
{
   Con::writeBoolVariable("shaders::allowCSF", true);
   GFXD3D9Shader* first = nullptr;
   ASSERT_TRUE(build(first));
   EXPECT_EQ(compileCount(), 2u);
   for (const char* name : {"shader_V.d9csf", "shader_P.d9csf"})
   {
      const std::string bytes = fileBytes(mFolder.file(name));
      // Room for the tag, the length and at least one 4-byte word of code.
      ASSERT_GE(bytes.size(), 12u) << name;
      EXPECT_EQ(bytes.substr(0, 4), "tcsf");
      U32 length = 0;
      std::memcpy(&length, bytes.data() + 4, 4);
      // The length counts what follows the 8 bytes of tag and length: a file of 108 bytes stores
      // 100.
      EXPECT_EQ(length, bytes.size() - 8);
   }

   D3D9Standin::clearCallLog();
   GFXD3D9Shader* second = nullptr;
   Vector<GFXShaderMacro> macros;
   // A macro the first build did not have; the cached code is used all the same.
   macros.push_back(GFXShaderMacro("SOMETHING_ELSE", "1"));
   ASSERT_TRUE(build(second, 3.0f, macros));
   EXPECT_EQ(compileCount(), 0u);
   // Names and registers are known without compiling, so they come from the cached code.
   EXPECT_TRUE(second->handleByName("$foo")->isValid());
   EXPECT_EQ(second->handleByName("$diffuseMap")->samplerRegister(), 2);

   // Only the vertex stage: the cache serves it, compiling cannot (no pixel file to compile).
   GFXD3D9Shader* vertexOnly = nullptr;
   EXPECT_TRUE(build(vertexOnly, 3.0f, {}, "shader_V.hlsl", ""));
   Con::writeBoolVariable("shaders::allowCSF", false);
   GFXShader::reportErrors = false;
   EXPECT_FALSE(build(vertexOnly, 3.0f, {}, "shader_V.hlsl", ""));
}

// Damages the pixel cache file in six ways. Each time the build must still succeed by compiling,
// and must leave a good file behind.
TEST_F(D3D9ShaderTest, ABadCacheFileIsAMissAndTheStagesCompile)
{
   Con::writeBoolVariable("shaders::allowCSF", true);
   GFXD3D9Shader* shader = nullptr;
   ASSERT_TRUE(build(shader));
   const std::string good = fileBytes(mFolder.file("shader_P.d9csf"));
   // Gives a copy of the good file with another length in bytes 4 to 7; the tag and the code stay
   // as they were.
   auto withLength = [&](U32 length)
   {
      std::string bytes = good;
      std::memcpy(&bytes[4], &length, 4);
      return bytes;
   };
   std::string runaway = good;
   // The constant-table comment's length reaches past the code.
   const U32 longComment = D3DSIO_COMMENT | (0x7000u << 16);
   // Byte 12 is the second word of the code: 8 bytes of header, then the 4-byte version token. A
   // comment token keeps its length, counted in 4-byte words, in the upper 16 bits, so 0x7000
   // claims 114688 bytes.
   std::memcpy(&runaway[12], &longComment, 4);
   std::string badName = good;
   // The first constant's name offset points far outside the table.
   const U32 farAway = 0x00FFFFF0;
   // The first constant's entry is at byte 48: 8 bytes of file header, 12 for the version token,
   // comment token and table tag, and 28 for the table's own header. The name offset is the first
   // field of the entry.
   std::memcpy(&badName[8 + 12 + 28], &farAway, 4);

   // "short body" states the size of the whole file as its length, 8 bytes more than really
   // follow. "only a tag" ends before the length.
   const struct
   {
      const char* name;
      std::string bytes;
   } cases[] = {
       {"wrong tag", "fcst" + good.substr(4)},   {"short body", withLength(U32(good.size()))},
       {"huge length", withLength(0xFFFFFFF0u)}, {"only a tag", "tcsf"},
       {"comment past the end", runaway},        {"name outside the table", badName},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.name);
      // Only the pixel file is damaged, yet a miss in one stage makes both compile again.
      mFolder.write("shader_P.d9csf", c.bytes);
      D3D9Standin::clearCallLog();
      ASSERT_TRUE(build(shader));
      // Both stages are compiled again, and the cache is good afterwards.
      EXPECT_EQ(compileCount(), 2u);
      EXPECT_TRUE(shader->handleByName("$tint")->isValid());
      // The source has not changed, so the rewritten file must match the first one byte for byte.
      EXPECT_EQ(fileBytes(mFolder.file("shader_P.d9csf")), good);
   }
   // Reads the cache file directly, without a build: a refused length must also leave the output
   // empty, with no buffer sized from the stated length.
   Vector<U8> code;
   mFolder.write("huge.d9csf", withLength(0xFFFFFFF0u));
   EXPECT_FALSE(GFXD3D9Shader::readCacheFile(mFolder.file("huge.d9csf").c_str(), code));
   EXPECT_EQ(code.size(), 0u);
}

// Nested includes are looked up from the folder of the file that includes them, and one that
// cannot be opened fails the build with a message at each level.
TEST_F(D3D9ShaderTest, IncludesResolveFromTheIncludingFilesFolder)
{
   D3D9Standin::setValidateWithGlslang(false);
   mFolder.write("lib/empty.h", "");
   // Names "deeper.h" without its folder, so it is found only if the search starts in lib/ and not
   // beside the shader.
   mFolder.write("lib/next.h", "#include \"deeper.h\"\nfloat4 fromNext : register(c1);\n");
   mFolder.write("lib/deeper.h", "float4 fromDeeper : register(c2);\n");
   mFolder.write("inc_V.hlsl", "#include \"lib/empty.h\"\n#include \"lib/next.h\"\nfloat4 main() : POSITION "
                               "{ return fromNext + fromDeeper; }\n");
   GFXD3D9Shader* shader = nullptr;
   ASSERT_TRUE(build(shader, 3.0f, {}, "inc_V.hlsl"));
   EXPECT_TRUE(shader->handleByName("$fromNext")->isValid());
   EXPECT_TRUE(shader->handleByName("$fromDeeper")->isValid());

   // Created after the good build, so the messages below come from the failing one.
   ConsoleCapture console;
   mFolder.write("inc_V.hlsl", "#include \"lib/missing.h\"\n");
   EXPECT_FALSE(build(shader, 3.0f, {}, "inc_V.hlsl"));
   EXPECT_TRUE(console.contains("Failed to open include 'lib/missing.h'."));
   EXPECT_TRUE(console.contains("GFXD3D9Shader::_compileShader - Error compiling shader: E_FAIL:"));
   EXPECT_TRUE(console.contains("GFXD3D9Shader::init - Unable to compile vertex shader for '"));
}

// Each case breaks one thing and lists messages that must appear. Their order is not checked, and
// other messages may appear too.
TEST_F(D3D9ShaderTest, FailuresAreReported)
{
   // The file has to exist, so that the build fails because of its extension and not because it is
   // missing.
   mFolder.write("shader.txt", "nothing");
   const struct
   {
      const char* name;
      F32 version;
      const char* vertex;
      const char* pixel;
      std::vector<std::string> messages;
   } cases[] = {
       {"version above the device",
        3.5f,
        "shader_V.hlsl",
        "shader_P.hlsl",
        {"GFXD3D9Shader::init - Bad pixel shader version!"}},
       {"pixel shader below 1.0",
        0.5f,
        "shader_V.hlsl",
        "shader_P.hlsl",
        {"GFXD3D9Shader::init - Pixel shaders not supported on SM 0.5!"}},
       {"unknown extension",
        3.0f,
        "shader.txt",
        "shader_P.hlsl",
        {"GFXD3D9Shader::_compileShader - Unsupported shader file type '",
         "GFXD3D9Shader::init - Unable to compile vertex shader for '"}},
       {"missing pixel file",
        3.0f,
        "shader_V.hlsl",
        "absent_P.hlsl",
        {"GFXD3D9Shader::initShader - failed to open shader '",
         "GFXD3D9Shader::_compileShader - Failed to open shader file '",
         "GFXD3D9Shader::init - Unable to compile pixel shader for '"}},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.name);
      // A fresh capture for each case keeps a message of an earlier case from counting for this
      // one.
      ConsoleCapture console;
      GFXD3D9Shader* shader = nullptr;
      EXPECT_FALSE(build(shader, c.version, {}, c.vertex, c.pixel));
      for (const std::string& message : c.messages)
         EXPECT_TRUE(console.contains(message)) << message;
   }
}

// A compile error must reach the console with file and line, and the report must stop once error
// reporting is turned off.
TEST_F(D3D9ShaderTest, CompilerErrorsCarryTheSourceLine)
{
   // The error text comes from a real HLSL front end, so the test depends on that tool.
   VL2_REQUIRE_PEER(D3D9Standin::glslangAvailable(), "glslangValidator (glslang-tools)");
   // The undeclared name is on the third line of the file, which is where the ":3" below comes
   // from.
   mFolder.write("bad_P.hlsl", "float4 main() : COLOR0\n{\n   return undefinedThing;\n}\n");
   ConsoleCapture console;
   GFXD3D9Shader* shader = nullptr;
   EXPECT_FALSE(build(shader, 3.0f, {}, "shader_V.hlsl", "bad_P.hlsl"));
   EXPECT_TRUE(console.contains("bad_P.hlsl:3")) << "the compiler's text names the line";
   EXPECT_TRUE(console.contains("GFXD3D9Shader::init - Unable to compile pixel shader for '"));

   // Quiet while the flags are off, except the messages that are always printed.
   console.clear();
   // Only the summary line is checked for absence here.
   GFXShader::reportErrors = false;
   EXPECT_FALSE(build(shader, 3.0f, {}, "shader_V.hlsl", "bad_P.hlsl"));
   EXPECT_FALSE(console.contains("Unable to compile"));
}

// --- constant buffers ----------------------------------------------------------------------------

TEST_F(D3D9ShaderTest, ConstantBufferSendsOnlyWhatChanged)
{
   GFXD3D9Shader* shader = nullptr;
   ASSERT_TRUE(build(shader));
   GFXD3D9ShaderConstBuffer* buffer = newBuffer(shader);
   GFXShaderConstHandle* both = shader->handleByName("$both");
   GFXShaderConstHandle* foo = shader->handleByName("$foo");
   // A new buffer counts as lost until its first apply.
   EXPECT_TRUE(buffer->wasLost());

   // A constant in both stages is written to both stores by one call.
   buffer->setFloat4(both, Point4F(1, 2, 3, 4));
   // Dirty ranges are in bytes and the end is exclusive: c3 covers 48 up to 64 in the vertex
   // store, while the same constant in c0 covers 0 up to 16 in the pixel store.
   EXPECT_EQ(buffer->vertexFloatStore()->dirtyStart(), 48u);
   EXPECT_EQ(buffer->vertexFloatStore()->dirtyEnd(), 64u);
   EXPECT_EQ(buffer->pixelFloatStore()->dirtyStart(), 0u);
   EXPECT_EQ(buffer->pixelFloatStore()->dirtyEnd(), 16u);

   // The matrix goes in transposed: row 0 of the registers is column 0 of the matrix.
   MatrixF matrix;
   // Each element holds its own index. With four elements to a row, column 0 is 0, 4, 8, 12, and
   // that is what c8 must hold after the transpose.
   for (U32 i = 0; i < 16; ++i)
      matrix.m[i] = F32(i);
   buffer->setMatrix(foo, matrix);
   D3D9Standin::clearCallLog();
   // Nothing has been sent yet, so the whole stores go: 12 vertex registers, 6 pixel registers and
   // the one integer register, including those never set.
   mDevice->applyConstBuffer(buffer);
   EXPECT_FALSE(buffer->wasLost());
   const std::vector<std::string> first = D3D9Standin::callsStartingWith("Set");
   // First apply: every register of each store.
   EXPECT_EQ(first, (std::vector<std::string>{"SetVertexShaderConstantF 0 12", "SetPixelShaderConstantF 0 6",
                                              "SetVertexShaderConstantI 0 1"}));
   const float* c8 = mDevice->d3dDevice()->vertexConstantF(8);
   EXPECT_EQ(c8[0], 0.0f);
   EXPECT_EQ(c8[1], 4.0f);
   EXPECT_EQ(c8[2], 8.0f);
   EXPECT_EQ(mDevice->d3dDevice()->pixelConstantF(0)[3], 4.0f);

   // The same value again: nothing for the vertex store; the pixel floats go every time.
   buffer->setFloat4(both, Point4F(1, 2, 3, 4));
   // The setter compares with the stored bytes and leaves the store clean when they are equal.
   EXPECT_FALSE(buffer->vertexFloatStore()->isDirty());
   D3D9Standin::clearCallLog();
   mDevice->applyConstBuffer(buffer);
   EXPECT_EQ(D3D9Standin::callsStartingWith("Set"), std::vector<std::string>{"SetPixelShaderConstantF 0 6"});

   // A changed value sends its registers only.
   buffer->setFloat4(both, Point4F(5, 6, 7, 8));
   Point2I counts(7, 9);
   // Here the integer register is sent because its value changed; the unchanged apply above did
   // not send it.
   buffer->setInt2(shader->handleByName("$counts"), counts);
   D3D9Standin::clearCallLog();
   mDevice->applyConstBuffer(buffer);
   // Only c3 goes to the vertex stage. $foo in c8 to c11 was not touched and is not sent again.
   EXPECT_EQ(D3D9Standin::callsStartingWith("Set"),
             (std::vector<std::string>{"SetVertexShaderConstantF 3 1", "SetPixelShaderConstantF 0 6",
                                       "SetVertexShaderConstantI 0 1"}));
   EXPECT_EQ(mDevice->d3dDevice()->vertexConstantI(0)[1], 9);
}

// Fixes the exact shape of the description: one header line, then the constant names run together
// on a single line.
TEST_F(D3D9ShaderTest, ConstantBufferDescribesItsVertexConstants)
{
   GFXD3D9Shader* shader = nullptr;
   ASSERT_TRUE(build(shader));
   const std::string text = newBuffer(shader)->describe().chars();
   const std::string header = "   GFXD3D9ShaderConstBuffer\n";
   ASSERT_EQ(text.compare(0, header.size(), header), 0) << text;
   EXPECT_NE(text.find("      Constant name: $both"), std::string::npos) << text;
   // The names follow one another without a separator.
   EXPECT_EQ(text.find('\n', header.size()), std::string::npos) << text;
}

// Collects the cases where a write marks more, or stores less, than the caller passed in.
TEST_F(D3D9ShaderTest, ConstantBufferWriteRules)
{
   GFXD3D9Shader* shader = nullptr;
   ASSERT_TRUE(build(shader));
   GFXD3D9ShaderConstBuffer* buffer = newBuffer(shader);

   // A 3x4 matrix marks its range dirty even when unchanged.
   MatrixF zero;
   // The store of a new buffer is zero-filled, so this matrix changes no byte and only the marking
   // rule can make it dirty.
   std::memset(zero.m, 0, sizeof(zero.m));
   buffer->setMatrix(shader->handleByName("$frame"), zero, GFXConstFloat3x4);
   EXPECT_TRUE(buffer->pixelFloatStore()->isDirty());
   // $frame starts at 16 and is 48 bytes long, so its range ends at 64.
   EXPECT_EQ(buffer->pixelFloatStore()->dirtyEnd(), 64u);

   // setInt on a sampler and any setter on an invalid handle change nothing.
   mDevice->applyConstBuffer(buffer);
   buffer->setInt(shader->handleByName("$diffuseMap"), 3);
   buffer->setFloat(shader->handleByName("$unknown"), 1.0f);
   EXPECT_FALSE(buffer->pixelFloatStore()->isDirty());
   EXPECT_FALSE(buffer->pixelIntStore()->isDirty());

   // An array longer than its constant is cut at the constant's end: $tint has two registers and
   // nothing follows it in the store.
   const Point4F values[4] = {{1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}, {4, 4, 4, 4}};
   // Four elements of 16 bytes are 64 bytes, offered to a constant that has room for 32.
   GFXD3D9StridedArray array;
   array.stride = sizeof(Point4F);
   array.count = 4;
   array.data = values;
   buffer->setFloatArray(shader->handleByName("$tint"), array);
   // The store keeps its 6 registers, and the written range ends exactly at its end.
   EXPECT_EQ(buffer->pixelFloatStore()->size(), 96u);
   EXPECT_EQ(buffer->pixelFloatStore()->dirtyStart(), 64u);
   EXPECT_EQ(buffer->pixelFloatStore()->dirtyEnd(), 96u);
   float stored[8];
   std::memcpy(stored, buffer->pixelFloatStore()->bytes() + 64, sizeof(stored));
   EXPECT_EQ(stored[0], 1.0f);
   // The last stored component belongs to the second element; the third and fourth were dropped.
   EXPECT_EQ(stored[7], 2.0f);

   // A matrix array of 4x4s larger than the constant stops at its end too.
   MatrixF matrices[3];
   // Three matrices need 192 bytes, while $foo has 64 and is the last constant in the vertex
   // store.
   buffer->setMatrixArray(shader->handleByName("$foo"), matrices, 3);
   EXPECT_EQ(buffer->vertexFloatStore()->size(), 192u);
}

// Array setters copy the elements as they lie in memory, without padding them to registers.
// Callers who want one element per register must pass elements 16 bytes apart.
TEST_F(D3D9ShaderTest, ArraySettersHandOverTheirBytesAsTheyLie)
{
   GFXD3D9Shader* shader = nullptr;
   ASSERT_TRUE(build(shader));
   GFXD3D9ShaderConstBuffer* buffer = newBuffer(shader);
   using Setter = void (GFXD3D9ShaderConstBuffer::*)(GFXShaderConstHandle*, const GFXD3D9StridedArray&);
   // Elements 16 bytes apart fill one register each; packed elements fill registers four
   // components at a time. "$tint" is two float registers at 64, "$counts" one integer register.
   const F32 floats[8] = {1, 2, 3, 4, 5, 6, 7, 8};
   const S32 ints[8] = {1, 2, 3, 4, 5, 6, 7, 8};
   // One table serves all eight setters through a member pointer. "setFloat3Array packed" shows
   // the rule: two elements of 12 bytes are 24 bytes, so the 4 lands in the last component of the
   // first register and the last two components stay 0.
   struct Case
   {
      const char* name;
      Setter setter;
      bool integer;
      U32 stride;
      U32 count;
      // Integer cases compare just the first four, because $counts is a single register.
      F32 expected[8];
   } cases[] = {
       {"setFloatArray packed",
        &GFXD3D9ShaderConstBuffer::setFloatArray,
        false,
        4,
        8,
        {1, 2, 3, 4, 5, 6, 7, 8}},
       {"setFloat2Array packed",
        &GFXD3D9ShaderConstBuffer::setFloat2Array,
        false,
        8,
        4,
        {1, 2, 3, 4, 5, 6, 7, 8}},
       {"setFloat2Array spread",
        &GFXD3D9ShaderConstBuffer::setFloat2Array,
        false,
        16,
        2,
        {1, 2, 3, 4, 5, 6, 7, 8}},
       {"setFloat3Array packed",
        &GFXD3D9ShaderConstBuffer::setFloat3Array,
        false,
        12,
        2,
        {1, 2, 3, 4, 5, 6, 0, 0}},
       {"setFloat4Array", &GFXD3D9ShaderConstBuffer::setFloat4Array, false, 16, 2, {1, 2, 3, 4, 5, 6, 7, 8}},
       {"setIntArray packed", &GFXD3D9ShaderConstBuffer::setIntArray, true, 4, 3, {1, 2, 3, 0}},
       {"setInt2Array packed", &GFXD3D9ShaderConstBuffer::setInt2Array, true, 8, 2, {1, 2, 3, 4}},
       {"setInt3Array packed", &GFXD3D9ShaderConstBuffer::setInt3Array, true, 12, 1, {1, 2, 3, 0}},
       {"setInt4Array", &GFXD3D9ShaderConstBuffer::setInt4Array, true, 16, 1, {1, 2, 3, 4}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      // Clears the stores to zero, so a component that the setter did not write reads 0 and not a
      // value from the case before.
      buffer->rebuildStores();
      GFXD3D9StridedArray array;
      array.stride = c.stride;
      array.count = c.count;
      array.data = c.integer ? static_cast<const void*>(ints) : static_cast<const void*>(floats);
      (buffer->*c.setter)(shader->handleByName(c.integer ? "$counts" : "$tint"), array);
      GFXD3D9ConstStore* store = c.integer ? buffer->vertexIntStore() : buffer->pixelFloatStore();
      ASSERT_TRUE(store->isDirty());
      // $counts is at the start of the integer store, and $tint is in c4, byte 64 of the float
      // store.
      const U32 offset = c.integer ? 0 : 64;
      const U32 components = c.integer ? 4 : 8;
      for (U32 i = 0; i < components; i++)
      {
         F32 value = 0;
         if (c.integer)
         {
            // The integer store holds real integers, so the bytes are read as such and converted
            // only for the comparison.
            S32 stored = 0;
            std::memcpy(&stored, store->bytes() + offset + 4 * i, 4);
            value = F32(stored);
         }
         else
            std::memcpy(&value, store->bytes() + offset + 4 * i, 4);
         EXPECT_EQ(value, c.expected[i]) << "component " << i;
      }
   }
}

TEST_F(D3D9ShaderTest, IntegerAndFloatRowSettersOfTheBufferInterfaceWriteTheStores)
{
   GFXD3D9Shader* shader = nullptr;
   ASSERT_TRUE(build(shader));
   // Materials set constants through the interface of every back-end.
   GFXShaderConstBuffer* buffer = newBuffer(shader);
   // The same buffer as its own type, needed to look into the stores, which the common interface
   // does not show.
   GFXD3D9ShaderConstBuffer* d3d = static_cast<GFXD3D9ShaderConstBuffer*>(buffer);
   // Cleans the stores, so that a dirty one below is the work of setInts().
   mDevice->applyConstBuffer(d3d);

   const S32 counts[2] = {7, 9};
   buffer->setInts(shader->handleByName("$counts"), counts, 2);
   ASSERT_TRUE(d3d->vertexIntStore()->isDirty());
   S32 stored[2] = {};
   std::memcpy(stored, d3d->vertexIntStore()->bytes(), sizeof(stored));
   EXPECT_EQ(stored[0], 7);
   EXPECT_EQ(stored[1], 9);
   // A count outside one to four writes nothing.
   mDevice->applyConstBuffer(d3d);
   // Five is one more than a register holds. The whole call is ignored, not cut to four.
   const S32 five[5] = {1, 2, 3, 4, 5};
   buffer->setInts(shader->handleByName("$counts"), five, 5);
   EXPECT_FALSE(d3d->vertexIntStore()->isDirty());

   // Rows past the constant's two registers are cut off.
   const Point4F rows[3] = {{1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}};
   // Three rows are 48 bytes, and $tint has 32 from byte 64, so the write ends at 96.
   buffer->setFloat4Array(shader->handleByName("$tint"), rows, 3);
   EXPECT_EQ(d3d->pixelFloatStore()->dirtyStart(), 64u);
   EXPECT_EQ(d3d->pixelFloatStore()->dirtyEnd(), 96u);
   float tint[8];
   std::memcpy(tint, d3d->pixelFloatStore()->bytes() + 64, sizeof(tint));
   EXPECT_EQ(tint[0], 1.0f);
   EXPECT_EQ(tint[7], 2.0f);
}

// The device compares a buffer with the one applied before it and can skip stores that hold the
// same bytes, even between two separate buffers.
TEST_F(D3D9ShaderTest, ABufferAfterAnEqualOneSendsNothingOfItsEqualStores)
{
   GFXD3D9Shader* shader = nullptr;
   ASSERT_TRUE(build(shader));
   GFXD3D9ShaderConstBuffer* first = newBuffer(shader);
   GFXD3D9ShaderConstBuffer* second = newBuffer(shader);
   GFXShaderConstHandle* both = shader->handleByName("$both");
   first->setFloat4(both, Point4F(1, 1, 1, 1));
   second->setFloat4(both, Point4F(1, 1, 1, 1));
   mDevice->applyConstBuffer(first);

   D3D9Standin::clearCallLog();
   mDevice->applyConstBuffer(second);
   // The vertex floats and the integers match the first buffer and are skipped; the pixel floats
   // go with every apply.
   EXPECT_EQ(D3D9Standin::callsStartingWith("Set"), std::vector<std::string>{"SetPixelShaderConstantF 0 6"});

   // After a buffer changed since its own apply, everything of the next one is sent.
   second->setFloat4(both, Point4F(2, 2, 2, 2));
   D3D9Standin::clearCallLog();
   mDevice->applyConstBuffer(first);
   EXPECT_EQ(D3D9Standin::callsStartingWith("Set"),
             (std::vector<std::string>{"SetVertexShaderConstantF 0 12", "SetPixelShaderConstantF 0 6",
                                       "SetVertexShaderConstantI 0 1"}));
   // Register c3 is $both in the vertex stage, and it holds the value of the first buffer again.
   EXPECT_EQ(mDevice->d3dDevice()->vertexConstantF(3)[0], 1.0f);
}

// Elements of the instance format become handles named after their semantic. Setting one writes
// into the caller's instance memory and leaves the constant stores alone.
TEST_F(D3D9ShaderTest, InstancingHandlesFollowTheInstanceFormat)
{
   // Made by hand instead of through build(), because the formats have to be set before the files
   // are compiled.
   GFXD3D9Shader* shader = newShader();
   GFXVertFormat vertexFormat, instancing;
   instancing.appendElement("TEXCOORD", GFXDeclTypeFloat4, 4, 1);
   instancing.appendElement("TEXCOORD", GFXDeclTypeFloat4, 5, 1);
   instancing.appendElement("COLOR", GFXDeclTypeColor, 0, 1);
   shader->setVertexFormats(vertexFormat, instancing);
   ASSERT_TRUE(shader->initFromFiles(mFolder.file("shader_V.hlsl").c_str(),
                                     mFolder.file("shader_P.hlsl").c_str(), 3.0f, {}, {}));
   GFXD3D9ShaderConstHandle* texCoord = shader->lookupHandle("$TEXCOORD");
   GFXD3D9ShaderConstHandle* color = shader->lookupHandle("$COLOR");
   ASSERT_NE(texCoord, nullptr);
   ASSERT_NE(color, nullptr);
   EXPECT_TRUE(texCoord->isInstancing());
   // The two TEXCOORD elements share one handle, which starts at the first of them.
   EXPECT_EQ(texCoord->pixelPart().offset, 0u);
   // Two float4 elements of 16 bytes come before the colour.
   EXPECT_EQ(color->pixelPart().offset, 32u);

   GFXD3D9ShaderConstBuffer* buffer = newBuffer(shader);
   // One instance: 16 + 16 bytes of texture coordinates and 4 bytes of colour.
   U8 instance[36] = {};
   buffer->setInstanceData(instance);
   buffer->setFloat(color, 2.5f);
   F32 written = 0;
   std::memcpy(&written, instance + 32, 4);
   EXPECT_EQ(written, 2.5f);
   // An ordinary constant would have made a store dirty here.
   EXPECT_FALSE(buffer->vertexFloatStore()->isDirty());
}

// Compiles the game's own replacement shaders at version 2.0 and checks the two names they share:
// the matrix at register 0 and the diffuse map at sampler 0.
TEST_F(D3D9ShaderTest, FixedFunctionReplacementShadersBuild)
{
   const struct
   {
      const char* name;
      bool texture;
   } kinds[] = {{"color", false}, {"texture", true}, {"modColorTexture", true}, {"addColorTexture", true}};
   const std::string folder = VL2Test::sourcePath("/game/shaders/common/fixedFunction/");
   for (const auto& kind : kinds)
   {
      SCOPED_TRACE(kind.name);
      GFXD3D9Shader* shader = newShader();
      ASSERT_TRUE(shader->initFromFiles((folder + kind.name + "V.hlsl").c_str(),
                                        (folder + kind.name + "P.hlsl").c_str(), 2.0f, {}, {}));
      GFXD3D9ShaderConstHandle* modelView = shader->lookupHandle("$modelView");
      ASSERT_NE(modelView, nullptr);
      EXPECT_EQ(modelView->constType(), GFXConstFloat4x4);
      EXPECT_EQ(modelView->vertexPart().offset, 0u);
      // The colour shader has no texture, so the name gives a handle without a register, -1.
      EXPECT_EQ(shader->handleByName("$diffuseMap")->samplerRegister(), kind.texture ? 0 : -1);
   }
}

// Shader stages are sent once per change, while a bound constant buffer waits for the next draw
// and must reach the registers before it.
TEST_F(D3D9ShaderTest, TheDeviceSetsStagesOnlyWhenTheyChangeAndAppliesTheBoundBuffer)
{
   GFXD3D9Shader* shader = nullptr;
   ASSERT_TRUE(build(shader));
   D3D9Standin::clearCallLog();
   mDevice->applyShader(shader);
   // The repeated call must add nothing to the log, which is why just one call per stage is
   // expected below.
   mDevice->applyShader(shader);
   EXPECT_EQ(D3D9Standin::callsStartingWith("Set"),
             (std::vector<std::string>{"SetPixelShader shader", "SetVertexShader shader"}));
   D3D9Standin::clearCallLog();
   mDevice->clearShaders();
   EXPECT_EQ(D3D9Standin::callsStartingWith("Set"),
             (std::vector<std::string>{"SetPixelShader null", "SetVertexShader null"}));

   GFXD3D9ShaderConstBuffer* buffer = newBuffer(shader);
   buffer->setFloat4(shader->handleByName("$both"), Point4F(1, 2, 3, 4));
   // Binding only notes the buffer; the draw applies it.
   mDevice->bindShaderConstBuffer(buffer);
   D3D9Standin::clearCallLog();
   mDevice->drawPrims(GFXTriangleList, 0, 1);
   const std::vector<std::string> log = D3D9Standin::callLog();
   // Positions in the log give the order of the calls. Each is checked to be found before the two
   // are compared.
   const auto constants = std::find(log.begin(), log.end(), "SetVertexShaderConstantF 0 12");
   const auto draw = std::find(log.begin(), log.end(), "DrawPrimitive 4 0 1");
   ASSERT_NE(constants, log.end());
   ASSERT_NE(draw, log.end());
   EXPECT_LT(constants, draw);
   EXPECT_EQ(mDevice->d3dDevice()->vertexConstantF(3)[1], 2.0f);
   // Unbound so that the device no longer refers to the buffer when the test lets go of it.
   mDevice->bindShaderConstBuffer(nullptr);
}

// Follows the generic shaders through their life: made together at first use, used again without
// compiling, given the world matrix at a draw, and removed with the device.
TEST_F(D3D9ShaderTest, GenericShadersAreMadeOnceAndTakeTheModelView)
{
   // The simulation may already be running for another test, so this one shuts down only what it
   // started itself.
   const bool ownSim = !Sim::isRunning();
   if (ownSim)
      Sim::startUp();
   GameVolume game(false);
   // The shader data objects name their files by game path, so the shaders are copied into the
   // game folder used by this test.
   std::filesystem::copy(VL2Test::sourcePath("/game/shaders"), game.native("shaders"),
                         std::filesystem::copy_options::recursive);
   MatrixF world;
   world.setPosition(Point3F(1, 2, 3));
   mDevice->setWorldMatrix(world);
   D3D9Standin::clearCallLog();
   // Taking an id before and another after the call brackets the objects made in between: if these
   // are 10 and 15, the new objects are 11 to 14.
   const SimObjectId before = Sim::takeNextObjectId();
   // A request for one kind makes all four, as the two lists below show.
   mDevice->useGenericShader(2);
   const SimObjectId after = Sim::takeNextObjectId();
   // Each shader comes from a shader data object of the sim, made in that order.
   std::vector<std::string> made;
   // Both ends are left out, since those ids were taken by the test itself. Objects of other types
   // in the range are skipped.
   for (SimObjectId id = before + 1; id < after; id++)
      if (ShaderData* data = dynamic_cast<ShaderData*>(Sim::objectById(id)))
      {
         // Builds one line per object from its internal name, vertex file and pixel version, so a
         // single comparison covers content and order.
         made.push_back(data->getInternalName() ? data->getInternalName() : "");
         made.back() +=
             std::string(" ") + data->lookupFieldValue(gInternTable->intern("DXVertexShaderFile"), nullptr);
         made.back() +=
             std::string(" ") + data->lookupFieldValue(gInternTable->intern("pixVersion"), nullptr);
      }
   EXPECT_EQ(made, (std::vector<std::string>{"FFC shaders/common/fixedFunction/colorV.hlsl 2",
                                             "FFCT shaders/common/fixedFunction/modColorTextureV.hlsl 2",
                                             "FFACT shaders/common/fixedFunction/addColorTextureV.hlsl 2",
                                             "FFT shaders/common/fixedFunction/textureV.hlsl 2"}));
   std::vector<std::string> files;
   // Cuts the file name out of the logged call, from behind the last slash up to the next space:
   // ".../colorV.hlsl vs_2_0" gives "colorV.hlsl".
   for (const std::string& call : D3D9Standin::callsStartingWith("D3DCompile "))
      files.push_back(
          call.substr(call.rfind('/') + 1, call.find(' ', call.rfind('/')) - call.rfind('/') - 1));
   EXPECT_EQ(files, (std::vector<std::string>{"colorV.hlsl", "colorP.hlsl", "modColorTextureV.hlsl",
                                              "modColorTextureP.hlsl", "addColorTextureV.hlsl",
                                              "addColorTextureP.hlsl", "textureV.hlsl", "textureP.hlsl"}));

   D3D9Standin::clearCallLog();
   // A different kind from the first call, and still nothing is compiled, because the first use
   // made them all.
   mDevice->useGenericShader(1);
   mDevice->drawPrims(GFXTriangleList, 0, 1);
   EXPECT_TRUE(D3D9Standin::callsStartingWith("D3DCompile").empty());
   // The matrix is the only vertex constant sent: four registers from c0.
   ASSERT_EQ(D3D9Standin::callsStartingWith("SetVertexShaderConstantF"),
             std::vector<std::string>{"SetVertexShaderConstantF 0 4"});
   // Registers hold the matrix's columns (it goes in transposed): the translation is the fourth.
   const float* translation = mDevice->d3dDevice()->vertexConstantF(3);
   // The position set on the world matrix above arrives unchanged; no view or other matrix was set
   // in this test.
   EXPECT_EQ(translation[0], 1.0f);
   EXPECT_EQ(translation[1], 2.0f);
   EXPECT_EQ(translation[2], 3.0f);
   mDevice->clearShaders();

   // The device's end takes its shader data with it.
   mDevice->teardown();
   for (SimObjectId id = before + 1; id < after; id++)
      EXPECT_FALSE(dynamic_cast<ShaderData*>(Sim::objectById(id))) << id;
   if (ownSim)
      Sim::shutDown();
}

// With the disassembly dump on ("$gfx::disassembleAllShaders"), each compiled stage's listing is written
// beside its source as one engine string, under the source's name with ".hlsl" turned into "_dis.txt"; off,
// nothing.
TEST_F(D3D9ShaderTest, DisassemblyListingsAreWrittenBesideTheirSourcesWhenAsked)
{
   // Runs without the dump first, so the flag alone decides whether the files appear.
   for (const bool dump : {false, true})
   {
      SCOPED_TRACE(dump ? "dumping" : "not dumping");
      GFXDevice::smDisassembleAllShaders = dump;
      // Removes listings of an earlier round, so a file found below was written by this build. A
      // file that is not there is no error.
      std::filesystem::remove(mFolder.file("shader_V_dis.txt"));
      std::filesystem::remove(mFolder.file("shader_P_dis.txt"));
      GFXD3D9Shader* shader = nullptr;
      ASSERT_TRUE(build(shader));
      String pixelListing;
      // The text kept by the shader is that of the pixel stage, and it is compared with the pixel
      // file below.
      ASSERT_TRUE(shader->disassemblyText(pixelListing));
      for (const char* name : {"shader_V_dis.txt", "shader_P_dis.txt"})
      {
         SCOPED_TRACE(name);
         EXPECT_EQ(std::filesystem::exists(mFolder.file(name)), dump);
      }
      if (!dump)
         continue;
      const std::string bytes = fileBytes(mFolder.file("shader_P_dis.txt"));
      const std::string listing = pixelListing.chars();
      ASSERT_FALSE(listing.empty());
      // The string is stored behind its length. Up to 254 characters take one length byte; longer
      // ones take 0xFF and two bytes, low byte first. A listing of 300 characters starts with FF
      // 2C 01.
      const std::string head = listing.size() <= 254 ? std::string(1, char(listing.size()))
                                                     : std::string("\xFF") + char(listing.size() & 0xFF) +
                                                           char(listing.size() >> 8);
      // Nothing follows the text: no terminator and no line end is added.
      EXPECT_EQ(bytes, head + listing);
   }
}
