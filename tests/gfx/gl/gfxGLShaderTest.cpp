// GLSL shaders on Mesa: include expansion, compile and link failures, uniform reflection, constant
// uploads and fixed output locations.

#include "gfx/gl/glTestSupport.h"

#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/gl/gfxGLShader.h"
#include "gfx/gl/gfxGLTarget.h"
#include "gfx/gl/gfxGLTextureObject.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <SDL.h>

using namespace GLTest;

namespace
{
// Builds real GL programs from small sources written into the game folder and checks what comes
// out: return values, console lines, shaderError.log, GL call counts and pixels read back. build()
// writes the two stage files, creates a shader, stores a reference in mShaders and leaves the
// result in mBuilt. The tests then go from the shader to its handles, from there to a constant
// buffer, and let the device apply that buffer. Tests that need macros, vertex formats or a
// missing stage call initFromFiles() themselves and do not touch mBuilt.
class GLShader : public GLFixture
{
protected:
   // Returns the shader even when the build failed, so callers must check mBuilt before they rely
   // on a program. The same two file names are used each time: a second call replaces the sources
   // of the first on disk.
   GFXGLShader* build(const std::string& vertex, const std::string& pixel,
                      const Vector<String>& samplers = {})
   {
      mGame->folder().write("test/v.glsl", vertex);
      mGame->folder().write("test/p.glsl", pixel);
      GFXGLShader* shader = static_cast<GFXGLShader*>(device()->newShader());
      // The reference is taken before the build, which keeps the raw pointer handed to the test
      // valid for as long as the fixture holds the list.
      mShaders.push_back(shader);
      mBuilt =
          shader->initFromFiles(Korvex::Path("test/v.glsl"), Korvex::Path("test/p.glsl"), 3.0f, {}, samplers);
      return shader;
   }

   GFXShaderRef hold(GFXShader* shader) { return shader; }

   std::vector<GFXShaderRef> mShaders;
   // Result of the latest build() only; a second call in the same test overwrites it.
   bool mBuilt = false;
};

// Has no uniforms, so any constant found in a program built with it comes from the pixel source.
const char* const kPlainVertex = "in vec4 vPosition;\n"
                                 "void main() { gl_Position = vPosition; }\n";
} // namespace

TEST_F(GLShader, IncludesExpandNestedEmptyAndNotDirectives)
{
   // Each include is resolved against the folder of the file that names it: "../c.glsl" inside
   // inc/sub/b.glsl means inc/c.glsl, although the expansion started from inc/top.glsl.
   mGame->folder().write("inc/a.glsl", "A1\n#include \"sub/b.glsl\"\nA2\n");
   mGame->folder().write("inc/sub/b.glsl", "B\n#include \"../c.glsl\"\n");
   mGame->folder().write("inc/c.glsl", "C\n");
   mGame->folder().write("inc/empty.glsl", "");
   mGame->folder().write("inc/self.glsl", "#include \"self.glsl\"\n");
   struct Case
   {
      const char* text;
      bool ok;
      const char* expected;
   };
   // Only the directive is replaced, and the newline behind it stays. In the first case c gives
   // "C\n", b gives "B\nC\n" plus its own newline, and a puts "A1\n" before that and "\nA2\n"
   // after it, which explains the two empty lines before A2. The last case includes itself and
   // must end in failure instead of recursing forever.
   const Case cases[] = {
       {"#include \"a.glsl\"", true, "A1\nB\nC\n\n\nA2\n"},
       // An include shorter than its directive must not make the next one be skipped.
       {"#include \"empty.glsl\"#include \"c.glsl\"", true, "C\n"},
       {"#includeX \"c.glsl\"", true, "#includeX \"c.glsl\""},
       {"x #include", true, "x #include"},
       // A directive without its closing quote fails the source, as every back-end reads them.
       {"#include \"c.glsl", false, nullptr},
       {"#include \"missing.glsl\"", false, nullptr},
       {"#include \"self.glsl\"", false, nullptr},
   };
   for (const Case& test : cases)
   {
      // A new capture for each case, so a message from an earlier failure cannot count for a later
      // one.
      ConsoleTest::LevelCapture capture;
      String out;
      const bool ok = GFXGLShader::expandIncludes(Korvex::Path("inc/top.glsl"), String(test.text), out);
      EXPECT_EQ(ok, test.ok) << test.text;
      if (test.ok)
         EXPECT_STREQ(out.chars(), test.expected) << test.text;
      else
      {
         bool reported = false;
         // Either message will do, since a file that cannot be opened and a directive that cannot
         // be parsed are reported differently. Only the start of the line is compared.
         for (const auto& line : capture.all())
            reported = reported || line.text.find("failed to open include '") == 0 ||
                       line.text.find("GFXGLShader::_handleIncludes - Malformed include in '") == 0;
         EXPECT_TRUE(reported) << test.text;
      }
   }
}

TEST_F(GLShader, CompileFailureWritesTheWholeSourceToTheErrorLog)
{
   ConsoleTest::LevelCapture capture;
   build(kPlainVertex, "out vec4 OUT_col;\nvoid main() { OUT_col = nonsense; }\n");
   EXPECT_FALSE(mBuilt);
   // If the log was not written, the stream yields no text and the checks below fail.
   std::ifstream log(mGame->native("shaderError.log"));
   std::stringstream text;
   text << log.rdbuf();
   // rfind with position 0 can match only at the very start, so the version line must come before
   // everything else in the log.
   EXPECT_EQ(text.str().rfind("#version 150\r\n\r\n\r\n", 0), 0u);
   EXPECT_NE(text.str().find("#define KORVEX_PIXEL_SHADER \n"), std::string::npos);
   // The faulty identifier stands in the shader body, so finding it shows that the log holds the
   // source itself and not just the generated header.
   EXPECT_NE(text.str().find("nonsense"), std::string::npos);
   bool reported = false;
   for (const auto& line : capture.all())
      reported = reported || line.text == "GFXGLShader::initShader - Error compiling shader!";
   EXPECT_TRUE(reported);
}

// A failed vertex stage does not keep the fragment stage from being compiled and told about.
TEST_F(GLShader, BothStagesAreCompiledWhenTheFirstFails)
{
   ConsoleTest::LevelCapture capture;
   // Each stage has an undefined name of its own, so neither error follows from the other.
   build("in vec4 vPosition;\nvoid main() { gl_Position = vertexNonsense; }\n",
         "out vec4 OUT_col;\nvoid main() { OUT_col = pixelNonsense; }\n");
   EXPECT_FALSE(mBuilt);
   EXPECT_EQ(static_cast<GFXGLShader*>(mShaders.back().get())->program(), 0u);
   // Adds one for each matching line; the expected 2 is one message per stage.
   S32 compileErrors = 0;
   for (const auto& line : capture.all())
      compileErrors += line.text == "GFXGLShader::initShader - Error compiling shader!";
   EXPECT_EQ(compileErrors, 2);
}

TEST_F(GLShader, ErrorAndWarningReportingCanBeSwitchedOff)
{
   // Declared outside the block so that the captured text can still be examined after the capture
   // has ended.
   std::vector<std::string> lines;
   {
      ConsoleTest::LevelCapture capture;
      // These switches are static and apply to all shaders, so they must be on again before the
      // test ends. The checks in between use EXPECT, which does not return early, so the lines
      // that restore them are reached.
      GFXShader::reportErrors = false;
      GFXShader::reportWarnings = false;
      build(kPlainVertex, "out vec4 OUT_col;\nvoid main() { OUT_col = nonsense; }\n");
      EXPECT_FALSE(mBuilt);
      build(kPlainVertex, "#include \"missing.glsl\"\n");
      EXPECT_FALSE(mBuilt);
      GFXShader::reportErrors = true;
      GFXShader::reportWarnings = true;
      for (const auto& line : capture.all())
         lines.push_back(line.text);
   }
   // The compile error stays quiet; the missing include is always told, in its short form only.
   EXPECT_EQ(std::count(lines.begin(), lines.end(), "GFXGLShader::initShader - Error compiling shader!"), 0);
   // Exactly one: the first build has no include directive, the second has a single one that
   // cannot be opened.
   EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                           [](const std::string& line)
                           { return line.rfind("failed to open include '", 0) == 0; }),
             1);
   for (const std::string& line : lines)
   {
      EXPECT_EQ(line.find("Program "), std::string::npos) << line;
      EXPECT_EQ(line.find("_handleIncludes"), std::string::npos) << line;
   }
}

TEST_F(GLShader, LinkFailureIsReported)
{
   ConsoleTest::LevelCapture capture;
   // Each stage compiles by itself. The clash is between the two, vec3 written and vec4 read under
   // the same name, and only the linker compares them.
   build("in vec4 vPosition;\nout vec3 shared;\nvoid main() { shared = vec3(1); gl_Position = vPosition; }\n",
         "in vec4 shared;\nout vec4 OUT_col;\nvoid main() { OUT_col = shared; }\n");
   EXPECT_FALSE(mBuilt);
   // A program that did not link must not leave constants behind in the shader's description list.
   EXPECT_EQ(mShaders.back()->constantDescList().size(), 0u);
   bool reported = false;
   for (const auto& line : capture.all())
      reported = reported || line.text == "Warning: failed to link";
   EXPECT_TRUE(reported);
}

TEST_F(GLShader, ConstantAlignmentIsTheBytesOfOneElement)
{
   // The shader is never built: the answer has to come from the constant type alone.
   GFXShaderRef shader = device()->newShader();
   const struct
   {
      GFXConstType type;
      U32 bytes;
   } cases[] = {
       {GFXConstFloat, 4},
       {GFXConstInt, 4},
       {GFXConstSampler, 4},
       {GFXConstSamplerCube, 4},
       {GFXConstFloat2, 8},
       {GFXConstInt2, 8},
       {GFXConstFloat3, 12},
       {GFXConstInt3, 12},
       {GFXConstFloat4, 16},
       {GFXConstInt4, 16},
       {GFXConstFloat2x2, 16},
       {GFXConstFloat3x3, 36},
       {GFXConstFloat3x4, 48},
       {GFXConstFloat4x4, 64},
       // No GLSL uniform is reflected as this kind, and nothing of it is ever sent.
       {GFXConstFloat4x3, 0},
   };
   for (const auto& c : cases)
      EXPECT_EQ(shader->constantAlignment(c.type), c.bytes) << S32(c.type);
}

TEST_F(GLShader, UniformsAreReflectedWithKindsAndSizes)
{
   // The sources read the last element of each array, lights[3] and bones[1]. GL may report an
   // array only up to the highest element in use, so a lower index could make the expected counts
   // too large.
   GFXGLShader* shader =
       build("in vec4 vPosition;\n"
             "uniform mat4x3 bones[2];\n"
             "void main() { gl_Position = vec4(bones[1] * vPosition, 1.0); }\n",
             "uniform vec4 lights[4];\nuniform sampler2D second;\nuniform sampler2D first;\n"
             "out vec4 OUT_col;\n"
             "void main() { OUT_col = lights[3] + texture(first, vec2(0)) + "
             "texture(second, vec2(0)); }\n",
             {String("$first"), String("$second")});
   ASSERT_TRUE(mBuilt);
   struct Case
   {
      const char* name;
      GFXConstType type;
      U32 count;
      U32 size;
      S32 sampler;
   };
   // Sizes cover the whole array: 4 * 16 = 64 for the lights, 2 * 48 = 96 for the bones. GLSL's
   // mat4x3 has four columns and three rows, which is the 3x4 kind here. Sampler registers follow
   // the name list given to build(), not the declarations: "second" is declared first and still
   // gets 1. Constants that are not samplers report -1.
   const Case cases[] = {
       {"$lights", GFXConstFloat4, 4, 64, -1},
       {"$bones", GFXConstFloat3x4, 2, 96, -1},
       {"$first", GFXConstSampler, 1, 4, 0},
       {"$second", GFXConstSampler, 1, 4, 1},
   };
   for (const Case& test : cases)
   {
      GFXGLShaderConstHandle* handle = static_cast<GFXGLShaderConstHandle*>(shader->handleByName(test.name));
      // Asserted because the checks after it mean nothing on an invalid handle.
      ASSERT_TRUE(handle->isValid()) << test.name;
      EXPECT_EQ(handle->constType(), test.type) << test.name;
      EXPECT_EQ(handle->arraySize(), test.count) << test.name;
      EXPECT_EQ(handle->size(), test.size) << test.name;
      EXPECT_EQ(handle->samplerRegister(), test.sampler) << test.name;
   }
   // An unknown name still yields a handle object that can be asked; callers test isValid() rather
   // than compare with null.
   EXPECT_FALSE(shader->handleByName("$absent")->isValid());
}

TEST_F(GLShader, ConstantBuffersUploadChangesAndIgnoreInvalidHandles)
{
   GFXGLShader* shader = build(kPlainVertex, "uniform vec4 tint;\nuniform float gain;\nout vec4 OUT_col;\n"
                                             "void main() { OUT_col = tint * gain; }\n");
   ASSERT_TRUE(mBuilt);
   StrongRefPtr<GFXShaderConstBuffer> hold = shader->newConstantBuffer();
   GFXGLShaderConstBuffer* buffer = static_cast<GFXGLShaderConstBuffer*>(hold.get());
   int vectors = 0, scalars = 0;
   // Counting starts here, after the build, so the totals below contain only calls made while the
   // buffer is applied.
   GLTEST_COUNT(glUniform4fv, vectors);
   GLTEST_COUNT(glUniform1fv, scalars);
   const F32 tint[4] = {1, 2, 3, 4};
   buffer->setFloats(shader->handleByName("$tint"), tint, 4);
   buffer->setFloat(shader->handleByName("$gain"), 0.5f);
   // A handle of a constant the shader lacks writes nothing, and nothing past the block.
   const F32 big[64] = {};
   buffer->setFloats(shader->handleByName("$absent"), big, 64);
   device()->applyConstBuffer(buffer);
   EXPECT_EQ(vectors, 1);
   EXPECT_EQ(scalars, 1);
   // Nothing was set since the last apply, so no uniform may be sent again.
   device()->applyConstBuffer(buffer);
   EXPECT_EQ(vectors, 1);
   // Only the changed constant goes out: the scalar count rises to 2 while the vector stays at 1.
   buffer->setFloat(shader->handleByName("$gain"), 0.25f);
   device()->applyConstBuffer(buffer);
   EXPECT_EQ(vectors, 1);
   EXPECT_EQ(scalars, 2);
   // A value larger than its constant is cut to the constant: the neighbour and the end of the
   // block stay untouched.
   buffer->setFloat4(shader->handleByName("$gain"), Point4F(9.0f, 8.0f, 7.0f, 6.0f));
   device()->applyConstBuffer(buffer);
   // Sixteen floats aimed at a constant with room for one. Together with the four-float write
   // before it, this makes two more scalar uploads, 2 + 2 = 4. The vector count of 1 shows that
   // the neighbouring tint was not marked as changed.
   buffer->setMatrix(shader->handleByName("$gain"), MatrixF());
   device()->applyConstBuffer(buffer);
   EXPECT_EQ(vectors, 1);
   EXPECT_EQ(scalars, 4);
}

TEST_F(GLShader, MatrixArraysUploadEveryMatrix)
{
   GFXGLShader* shader = build("in vec4 vPosition;\nuniform mat4x3 bones[3];\n"
                               "void main() { gl_Position = vec4(bones[2] * vPosition, 1.0); }\n",
                               "out vec4 OUT_col;\nvoid main() { OUT_col = vec4(1); }\n");
   ASSERT_TRUE(mBuilt);
   StrongRefPtr<GFXShaderConstBuffer> hold = shader->newConstantBuffer();
   GFXGLShaderConstBuffer* buffer = static_cast<GFXGLShaderConstBuffer*>(hold.get());
   int uploads = 0;
   GLTEST_COUNT(glUniformMatrix4x3fv, uploads);
   // Two matrices for a uniform of three: an array shorter than the constant is allowed.
   MatrixF bones[2];
   bones[1].setPosition(Point3F(4.0f, 5.0f, 6.0f));
   buffer->setMatrixArray(shader->handleByName("$bones"), bones, 2, GFXConstFloat3x4);
   device()->applyConstBuffer(buffer);
   // One GL call carries the array; it is not one call per matrix.
   EXPECT_EQ(uploads, 1);
   // The second matrix reached the program: three rows of four, the translation last in each.
   GLfloat values[12] = {};
   // Fetched by name through SDL, which needs the GL context to be current; the pointer is checked
   // before use.
   auto getUniform =
       reinterpret_cast<void (*)(GLuint, GLint, GLfloat*)>(SDL_GL_GetProcAddress("glGetUniformfv"));
   ASSERT_NE(getUniform, nullptr);
   // "bones[1]" has a location of its own, so this reads just the second matrix. GL returns it
   // column by column with three values each, which puts the fourth column, the translation, at 3
   // * 3 = 9 up to 11.
   getUniform(shader->program(), gGL.glGetUniformLocation(shader->program(), "bones[1]"), values);
   EXPECT_EQ(values[9], 4.0f);
   EXPECT_EQ(values[10], 5.0f);
   EXPECT_EQ(values[11], 6.0f);
}

TEST_F(GLShader, InstancingHandlesWriteTheInstanceRecord)
{
   // Four "objTrans" rows then one "visibility" float per instance.
   mGame->folder().write("test/v.glsl", kPlainVertex);
   // The uniform deliberately has the same name as the instancing element added below, so that
   // both compete for "$visibility".
   mGame->folder().write("test/p.glsl", "uniform float visibility;\nout vec4 OUT_col;\n"
                                        "void main() { OUT_col = vec4(visibility); }\n");
   GFXGLShader* shader = static_cast<GFXGLShader*>(device()->newShader());
   mShaders.push_back(shader);
   GFXVertFormat vertexFormat, instancing;
   vertexFormat.appendElement("POSITION", GFXDeclTypeFloat3);
   // Four elements with one name and the indices 0 to 3 are joined into a single handle of 4 * 16
   // = 64 bytes. The next element therefore starts at byte 64.
   for (U32 i = 0; i < 4; i++)
      instancing.appendElement("objTrans", GFXDeclTypeFloat4, i, 1);
   instancing.appendElement("visibility", GFXDeclTypeFloat, 0, 1);
   // The formats are set before the build, so that the instancing elements are known when the
   // handles are looked up.
   shader->setVertexFormats(vertexFormat, instancing);
   ASSERT_TRUE(shader->initFromFiles(Korvex::Path("test/v.glsl"), Korvex::Path("test/p.glsl"), 3.0f, {}, {}));

   GFXGLShaderConstHandle* objTrans = static_cast<GFXGLShaderConstHandle*>(shader->handleByName("$objTrans"));
   GFXGLShaderConstHandle* visibility =
       static_cast<GFXGLShaderConstHandle*>(shader->handleByName("$visibility"));
   ASSERT_TRUE(objTrans->isValid());
   EXPECT_TRUE(objTrans->isInstancing());
   EXPECT_EQ(objTrans->offset(), 0u);
   EXPECT_EQ(objTrans->size(), 64u);
   // The uniform of the same name gives way to the per-instance value.
   EXPECT_TRUE(visibility->isInstancing());
   EXPECT_EQ(visibility->offset(), 64u);

   StrongRefPtr<GFXShaderConstBuffer> buffer = shader->newConstantBuffer();
   // Seventeen floats: 16 for the matrix and one for visibility, which at byte offset 64 is
   // record[16].
   F32 record[17] = {};
   // Without a record the values are dropped; with one they land at their offsets.
   buffer->setFloat(visibility, 0.5f);
   // The buffer writes straight into this local array from here on.
   buffer->setInstanceData(reinterpret_cast<U8*>(record));
   buffer->setFloat(visibility, 0.75f);
   MatrixF world;
   world.setPosition(Point3F(1.0f, 2.0f, 3.0f));
   buffer->setMatrix(objTrans, world);
   EXPECT_EQ(record[16], 0.75f);
   // Transposed: the translation is the last row.
   EXPECT_EQ(record[12], 1.0f);
   EXPECT_EQ(record[14], 3.0f);
   // Only full matrices fit the record; arrays never go there.
   record[12] = 0.0f;
   // record[12] was cleared first, so a write of the matrix would show up as its x translation,
   // 1.0.
   buffer->setMatrix(objTrans, world, GFXConstFloat3x4);
   buffer->setMatrixArray(objTrans, &world, 1);
   EXPECT_EQ(record[12], 0.0f);

   // No uniform is sent for the instancing values.
   int scalars = 0;
   // The pixel source does use a uniform float called visibility, so a count of 0 proves that the
   // instancing handle suppresses the upload.
   GLTEST_COUNT(glUniform1fv, scalars);
   device()->applyConstBuffer(static_cast<GFXGLShaderConstBuffer*>(buffer.get()));
   EXPECT_EQ(scalars, 0);
   // The record is declared after the buffer and so goes out of scope first; detaching it leaves
   // the buffer without a dangling pointer.
   buffer->setInstanceData(nullptr);
}

TEST_F(GLShader, TwoOutputsLandInTheirOwnTargets)
{
   // Declared second-first: the locations come from the names, not from the order.
   GFXGLShader* shader = build("in vec4 vPosition;\nvoid main() { gl_Position = vPosition; }\n",
                               "out vec4 OUT_col1;\nout vec4 OUT_col;\n"
                               "void main() { OUT_col = vec4(1, 0, 0, 1); OUT_col1 = vec4(0, 0, 1, 1); }\n");
   ASSERT_TRUE(mBuilt);
   GFXTexHandle first, second;
   first.assignNew(4, 4, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, "first");
   second.assignNew(4, 4, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, "second");
   GFXTextureTargetRef target = device()->newTextureTarget();
   target->attachTexture(GFXTextureTarget::Color0, first);
   target->attachTexture(GFXTextureTarget::RenderSlot(GFXTextureTarget::Color0 + 1), second);
   device()->bindRenderTarget(target);
   // The viewport has to match the 4x4 targets for the quad to cover all their pixels.
   device()->applyViewport(RectI(0, 0, 4, 4));

   // Four corners in the order a triangle strip needs, bottom pair then top pair; two triangles
   // fill the whole of clip space.
   std::vector<GFXVertexPC> vertices(4);
   const F32 xs[4] = {-1, 1, -1, 1};
   const F32 ys[4] = {-1, -1, 1, 1};
   for (U32 i = 0; i < 4; i++)
      vertices[i].point.set(xs[i], ys[i], 0);
   GFXVertexBuffer* buffer = colorVertices(vertices);
   device()->bindVertexBuffer(buffer);
   device()->applyShader(shader);
   // The shader has no uniforms, so it is drawn without a constant buffer.
   device()->bindShaderConstBuffer(nullptr);
   device()->drawPrims(GFXTriangleStrip, 0, 2);
   buffer->decRefCount();

   GBitmap pixels(4, 4, false, GFXFormatR8G8B8A8);
   ASSERT_TRUE(first->readIntoBitmap(&pixels));
   // Byte 0 is red and byte 2 is blue. The first target must be pure red and the second pure blue,
   // so swapped outputs would fail both pairs of checks.
   EXPECT_EQ(pixels.getAddress(1, 1)[0], 255);
   EXPECT_EQ(pixels.getAddress(1, 1)[2], 0);
   ASSERT_TRUE(second->readIntoBitmap(&pixels));
   EXPECT_EQ(pixels.getAddress(1, 1)[0], 0);
   EXPECT_EQ(pixels.getAddress(1, 1)[2], 255);
   // The window target is bound again before the local textures and their target go out of scope.
   device()->bindRenderTarget(windowTarget());
}

TEST_F(GLShader, AResourceCycleRebuildsTheProgramAndItsValuesAreSentAgain)
{
   GFXGLShader* shader = build(kPlainVertex, "uniform vec4 tint;\nout vec4 OUT_col;\n"
                                             "void main() { OUT_col = tint; }\n");
   ASSERT_TRUE(mBuilt);
   StrongRefPtr<GFXShaderConstBuffer> hold = shader->newConstantBuffer();
   GFXShaderConstBuffer* buffer = hold.get();
   std::vector<GFXVertexPC> vertices(4);
   const F32 xs[4] = {-1, 1, -1, 1};
   const F32 ys[4] = {-1, -1, 1, 1};
   for (U32 i = 0; i < 4; i++)
      vertices[i].point.set(xs[i], ys[i], 0);
   // Run once before and once after the resource cycle with the same value, so that the second run
   // passes only if the value is really sent to the rebuilt program.
   auto drawTinted = [&]
   {
      buffer->setFloat4(shader->handleByName("$tint"), Point4F(0.2f, 0.6f, 0.4f, 1.0f));
      GFXVertexBuffer* quad = colorVertices(vertices);
      device()->bindVertexBuffer(quad);
      device()->applyShader(shader);
      device()->bindShaderConstBuffer(buffer);
      device()->drawPrims(GFXTriangleStrip, 0, 2);
      quad->decRefCount();
      // The tint in bytes: 0.2 * 255 = 51, 0.6 * 255 = 153 and 0.4 * 255 = 102.
      expectFrame(readFrame(), [](U32, U32) { return Rgb{51, 153, 102}; });
   };
   drawTinted();
   // Kept as a baseline, so the check below counts only the rebuild caused by the cycle.
   const U32 reloads = shader->reloadCount();

   device()->cycleResources();
   // The program was built again; the buffer starts over from what the new program holds.
   EXPECT_EQ(shader->reloadCount(), reloads + 1);
   EXPECT_NE(shader->program(), 0u);
   EXPECT_TRUE(buffer->wasLost());
   // The same value set again reaches the new program.
   device()->clearTargets(GFXClearTarget, ColorI(0, 0, 0, 255), 1.0f, 0);
   drawTinted();
}

TEST_F(GLShader, ResourceDescriptionsNameTheProgramAndItsFiles)
{
   GFXGLShader* shader = build(kPlainVertex, "out vec4 OUT_col;\nvoid main() { OUT_col = vec4(1); }\n");
   ASSERT_TRUE(mBuilt);
   ConsoleTest::LevelCapture capture;
   device()->dumpResourceSummary("GFXShader", "", false);
   // The cast to GFXResource comes first because a base class may lie at another address than the
   // object itself. The address is then cut to 32 bits to match the printed form.
   const std::string expected =
       std::string(
           String::formatted("Addr: %x ", U32(reinterpret_cast<uintptr_t>(static_cast<GFXResource*>(shader))))
               .chars()) +
       "   Program: " + std::to_string(shader->program()) +
       "   Vertex Path: test/v.glsl   Pixel Path: test/p.glsl";
   std::string lines;
   for (const auto& line : capture.all())
      lines += line.text + "\n";
   // The added newline makes the description end right after the pixel path, so extra text at the
   // end would fail.
   EXPECT_NE(lines.find(expected + "\n"), std::string::npos) << lines;
}

// A stage's defines come in a fixed order: the shader's own macros, the global ones, the shader
// model, then the stage's own marker with an empty value.
TEST_F(GLShader, AVertexStageDefinesOwnThenGlobalMacrosThenTheModelAndItsMarker)
{
   // Global macros go into other shaders too, so this one has to be removed again before the test
   // ends.
   GFXShader::addGlobalShaderMacro("TEST_GLOBAL", "7");
   // Broken on purpose: the defines are checked through the error log, which receives the source
   // of a stage that fails to compile.
   mGame->folder().write("test/v.glsl", "void main() { gl_Position = nonsense; }\n");
   mGame->folder().write("test/p.glsl", "out vec4 OUT_col;\nvoid main() { OUT_col = vec4(1); }\n");
   GFXGLShader* shader = static_cast<GFXGLShader*>(device()->newShader());
   mShaders.push_back(shader);
   Vector<GFXShaderMacro> own;
   own.push_back(GFXShaderMacro("TEST_OWN", "1"));
   {
      ConsoleTest::LevelCapture quiet;
      // EXPECT and not ASSERT, so the removal of the global macro is reached even when the build
      // unexpectedly succeeds.
      EXPECT_FALSE(
          shader->initFromFiles(Korvex::Path("test/v.glsl"), Korvex::Path("test/p.glsl"), 3.0f, own, {}));
   }
   GFXShader::removeGlobalShaderMacro("TEST_GLOBAL");
   std::ifstream log(mGame->native("shaderError.log"));
   std::stringstream text;
   text << log.rdbuf();
   const std::string source = text.str();
   const size_t ownLine = source.find("#define TEST_OWN 1\n");
   const size_t globalLine = source.find("#define TEST_GLOBAL 7\n");
   // The shader model is written as a whole number, ten times the value passed in: 3.0 becomes 30.
   const size_t modelLine = source.find("#define KORVEX_SM 30\n");
   const size_t markerLine = source.find("#define KORVEX_VERTEX_SHADER \n");
   // All four must be found before their positions are compared; npos is the largest size_t and
   // would make some of the order checks pass by accident.
   ASSERT_NE(ownLine, std::string::npos) << source;
   ASSERT_NE(globalLine, std::string::npos) << source;
   ASSERT_NE(modelLine, std::string::npos) << source;
   ASSERT_NE(markerLine, std::string::npos) << source;
   EXPECT_LT(ownLine, globalLine);
   EXPECT_LT(globalLine, modelLine);
   EXPECT_LT(modelLine, markerLine);
   // The pixel stage compiles, so its marker must not appear in the log.
   EXPECT_EQ(source.find("KORVEX_PIXEL_SHADER"), std::string::npos);
   EXPECT_LT(markerLine, source.find("nonsense"));
}

// Either stage may be left out; a shader without both has nothing to build.
TEST_F(GLShader, OneStageBuildsAndNoStageFails)
{
   mGame->folder().write("test/v.glsl", kPlainVertex);
   mGame->folder().write("test/p.glsl", "out vec4 OUT_col;\nvoid main() { OUT_col = vec4(1); }\n");
   const struct
   {
      const char* vertex;
      const char* pixel;
      bool built;
   } cases[] = {
       {"", "test/p.glsl", true},
       {"test/v.glsl", "", true},
       {"", "", false},
   };
   for (const auto& test : cases)
   {
      SCOPED_TRACE(std::string(test.vertex) + " / " + test.pixel);
      // A new shader for each case, so a program left from an earlier case cannot pass for this
      // one.
      GFXGLShader* shader = static_cast<GFXGLShader*>(device()->newShader());
      mShaders.push_back(shader);
      const Korvex::Path vertex = *test.vertex ? Korvex::Path(test.vertex) : Korvex::Path();
      const Korvex::Path pixel = *test.pixel ? Korvex::Path(test.pixel) : Korvex::Path();
      EXPECT_EQ(shader->initFromFiles(vertex, pixel, 3.0f, {}, {}), test.built);
      // The program must agree with the return value: non-zero after a successful build and 0
      // after a failed one.
      EXPECT_EQ(shader->program() != 0, test.built);
   }
}
