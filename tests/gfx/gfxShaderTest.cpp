/*
 * Tests the global shader macros, the compile and reload cycle of GFXShader, its list of constant
 * buffers, and the layout of generic constant buffers. TestShader replaces compiling with a preset
 * answer and a counter, so the logic of the base class shows without a graphics back-end. The
 * fixture creates a recording device, which brings the engine's own macros with it. The macro list
 * is static and shared by the tests, so a test that adds macros removes them again.
 */
#include "gfx/gfxShader.h"

#include "console/scriptObjectTestSupport.h"
#include "core/gameVolume.h"
#include "core/util/journal/process.h"
#include "gfx/genericConstBuffer.h"
#include "gfx/recordingDevice.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
/// A shader whose compile answers as told and counts itself.
class TestShader : public GFXShader
{
public:
   bool compiles = true;
   // Counts failed compiles too, since init() raises it before answering.
   U32 compiled = 0;

   GFXShaderConstBuffer* newConstantBuffer() override { return nullptr; }
   const Vector<GFXShaderConstDesc>& constantDescList() const override { return mNoConstants; }
   GFXShaderConstHandle* handleByName(const String& name) override { return nullptr; }
   U32 constantAlignment(GFXConstType type) const override { return 16; }
   bool init() override
   {
      compiled++;
      return compiles;
   }
   void releaseForReset() override {}
   void resurrect() override {}

private:
   Vector<GFXShaderConstDesc> mNoConstants;
};

// Keeps the order of the list, which the tests compare as well as the names.
std::vector<std::string> macroNames()
{
   std::vector<std::string> names;
   for (const GFXShaderMacro& macro : GFXShader::globalMacros())
      names.push_back(macro.name.chars());
   return names;
}

std::string globalValue(const char* name)
{
   for (const GFXShaderMacro& macro : GFXShader::globalMacros())
      if (macro.name == String(name))
         return macro.value.chars();
   return "<none>";
}

// Sets access and modification time to a whole second. A change of file is thus a clear step in
// time that needs no waiting and does not depend on the resolution of the clock.
void setModified(const std::string& path, S64 seconds)
{
   timespec times[2] = {{time_t(seconds), 0}, {time_t(seconds), 0}};
   utimensat(AT_FDCWD, path.c_str(), times, 0);
}

class GFXShaderTest : public testing::Test
{
protected:
   void SetUp() override
   {
      ConsoleTest::startConsole();
      device = new GFXTest::RecordingDevice;
   }
   void TearDown() override { delete device; }

   GFXTest::RecordingDevice* device = nullptr;
};
} // namespace

TEST_F(GFXShaderTest, TheDeviceAddsTheEngineMacrosOnce)
{
   // The fixture already made one device; a second one must not enter the macros again.
   GFXTest::RecordingDevice second;
   EXPECT_EQ(globalValue("KORVEX"), "1");
   EXPECT_EQ(globalValue("KORVEX_VERSION"), "1100");
   EXPECT_EQ(globalValue("KORVEX_OS_WIN32"), "");
   std::vector<std::string> names = macroNames();
   EXPECT_EQ(std::count(names.begin(), names.end(), "KORVEX"), 1);
}

TEST_F(GFXShaderTest, GlobalMacrosKeepOneEntryPerName)
{
   GFXShader::addGlobalShaderMacro("FOO", "1");
   GFXShader::addGlobalShaderMacro("BAR", "");
   GFXShader::addGlobalShaderMacro("FOO", "1");
   std::vector<std::string> names = macroNames();
   EXPECT_EQ(std::count(names.begin(), names.end(), "FOO"), 1);
   const auto fooAt = std::find(names.begin(), names.end(), "FOO") - names.begin();

   GFXShader::addGlobalShaderMacro("FOO", "2");
   EXPECT_EQ(globalValue("FOO"), "2");
   // A new value replaces the old one in place, so neither the order nor the number of entries
   // changes.
   EXPECT_EQ(macroNames(), names);
   EXPECT_EQ(macroNames()[fooAt], "FOO");

   EXPECT_FALSE(GFXShader::removeGlobalShaderMacro("NOT_THERE"));
   EXPECT_EQ(macroNames(), names);
   EXPECT_TRUE(GFXShader::removeGlobalShaderMacro("FOO"));
   EXPECT_EQ(globalValue("FOO"), "<none>");
   // BAR was added right after FOO, so it moves up into the freed place.
   EXPECT_EQ(macroNames()[fooAt], "BAR");
   EXPECT_TRUE(GFXShader::removeGlobalShaderMacro("BAR"));
}

TEST_F(GFXShaderTest, ScriptsEditAndDumpTheMacros)
{
   ConsoleTest::LevelCapture capture;
   // The value may be left out; the macro then has an empty one and is dumped as "SCRIPTED=".
   ConsoleTest::call({"addGlobalShaderMacro", "SCRIPTED"});
   ConsoleTest::call({"addGlobalShaderMacro", "VALUED", "7"});
   ConsoleTest::call({"dumpGlobalShaderMacros"});
   EXPECT_TRUE(capture.has(0, "SCRIPTED="));
   EXPECT_TRUE(capture.has(0, "VALUED=7"));
   EXPECT_TRUE(capture.has(0, "KORVEX=1"));
   ConsoleTest::call({"removeGlobalShaderMacro", "SCRIPTED"});
   ConsoleTest::call({"removeGlobalShaderMacro", "VALUED"});
   EXPECT_EQ(globalValue("SCRIPTED"), "<none>");
   EXPECT_EQ(globalValue("VALUED"), "<none>");

   EXPECT_STREQ(ConsoleTest::exportPrototype("fnaddGlobalShaderMacro"),
                "void addGlobalShaderMacro( const char *name, const char *value )");
   EXPECT_STREQ(ConsoleTest::exportPrototype("fnremoveGlobalShaderMacro"),
                "void removeGlobalShaderMacro( const char *name )");
   EXPECT_STREQ(ConsoleTest::exportPrototype("fndumpGlobalShaderMacros"), "void dumpGlobalShaderMacros()");
}

TEST_F(GFXShaderTest, DescriptionNamesFilesVersionAndMacros)
{
   TestShader* shader = new TestShader;
   // The reference owns the shader from here on, so the raw pointer is not deleted by hand.
   GFXShaderRef hold = shader;
   Vector<GFXShaderMacro> own;
   own.push_back(GFXShaderMacro("OWN", "2"));
   own.push_back(GFXShaderMacro("FLAG", ""));
   Vector<String> samplers;
   samplers.push_back("$diffuseMap");
   ASSERT_TRUE(shader->initFromFiles(Korvex::Path("a.hlsl"), Korvex::Path("b.hlsl"), 3.0f, own, samplers));
   const std::string description = shader->describe().chars();
   // Only the start and the end of the first line are compared, which leaves open how the file
   // paths between them are written.
   const std::string firstLine = description.substr(0, description.find('\n'));
   EXPECT_EQ(firstLine.substr(firstLine.size() - std::string("Pix Version: 3.00").size()),
             "Pix Version: 3.00")
       << description;
   EXPECT_EQ(firstLine.find("Files: "), 0u);
   // Global macros come before the shader's own, and each one ends in a semicolon. A macro with an
   // empty value appears as its bare name. The exact match fails if another test leaves a global
   // macro behind.
   EXPECT_EQ(description.substr(description.find('\n') + 1),
             "Macros: KORVEX=1;KORVEX_VERSION=1100;KORVEX_OS_WIN32;OWN=2;FLAG;");
   EXPECT_EQ(shader->samplerNames().size(), 1u);
   EXPECT_EQ(shader->compiled, 1u);
}

TEST_F(GFXShaderTest, FailedCompilesKeepTheDescriptionAndStillRaiseReload)
{
   TestShader* shader = new TestShader;
   GFXShaderRef hold = shader;
   shader->compiles = false;
   EXPECT_FALSE(shader->initFromFiles(Korvex::Path("a.hlsl"), Korvex::Path("b.hlsl"), 2.0f, {}, {}));
   // The description stays empty until a compile succeeds, but the files and the version are kept:
   // the successful recompile further down reports version 2.00 without being given it again.
   EXPECT_STREQ(shader->describe().chars(), "");

   U32 reloads = 0;
   struct Counter
   {
      U32* count;
      void reloaded() { (*count)++; }
   } counter{&reloads};
   shader->reloadSignal().insertByOrder(&counter, &Counter::reloaded);
   EXPECT_FALSE(shader->recompile());
   // The signal and the counter report an attempt, not a success, so a listener cannot conclude
   // from a reload that the shader compiled.
   EXPECT_EQ(reloads, 1u);
   EXPECT_EQ(shader->reloadCount(), 1u);
   EXPECT_STREQ(shader->describe().chars(), "");

   shader->compiles = true;
   EXPECT_TRUE(shader->recompile());
   EXPECT_EQ(reloads, 2u);
   EXPECT_EQ(shader->reloadCount(), 2u);
   EXPECT_NE(std::string(shader->describe().chars()).find("Pix Version: 2.00"), std::string::npos);
}

TEST_F(GFXShaderTest, ChangedSourceFilesRecompile)
{
   GameVolume game(false);
   game.folder().write("a.hlsl", "vertex");
   game.folder().write("b.hlsl", "pixel");
   // Both files get an old time before watching starts, so the later jump of b.hlsl to 2000000 is
   // the one change to be noticed.
   setModified(game.native("a.hlsl"), 1000000);
   setModified(game.native("b.hlsl"), 1000000);
   {
      // The inner block ends the shader's life before the last file change below.
      TestShader* shader = new TestShader;
      GFXShaderRef hold = shader;
      ASSERT_TRUE(
          shader->initFromFiles(Korvex::Path("game:/a.hlsl"), Korvex::Path("game:/b.hlsl"), 3.0f, {}, {}));
      Korvex::FS::startFileChangeNotifications();
      setModified(game.native("b.hlsl"), 2000000);
      // Pumps the event loop, in which the file change is noticed and passed on to the shader.
      Process::processEvents();
      EXPECT_EQ(shader->reloadCount(), 1u);
      // One compile comes from initFromFiles() and one from the changed file.
      EXPECT_EQ(shader->compiled, 2u);
   }
   // The notifications went with the shader.
   setModified(game.native("a.hlsl"), 3000000);
   // Nothing is left to compare here: the change must simply not reach the destroyed shader.
   Process::processEvents();
}

TEST_F(GFXShaderTest, ConstantBuffersUnlinkFromTheirShader)
{
   struct Buffer : GFXShaderConstBuffer
   {
      GFXShader* shader() override { return nullptr; }
      void releaseForReset() override {}
      void resurrect() override {}
      String describe() const override { return String(); }
   };
   TestShader* shader = new TestShader;
   GFXShaderRef hold = shader;
   Buffer a, b, c, stranger;
   shader->linkConstBuffer(&a);
   shader->linkConstBuffer(&b);
   shader->linkConstBuffer(&c);
   // Unlinking a buffer that was never linked leaves the list as it is.
   shader->unlinkConstBuffer(&stranger);
   EXPECT_EQ(shader->constBuffers().size(), 3u);
   shader->unlinkConstBuffer(&a);
   ASSERT_EQ(shader->constBuffers().size(), 2u);
   // The last entry fills the gap: a, b, c without a becomes c, b. The order of the list is
   // therefore not kept.
   EXPECT_EQ(shader->constBuffers()[0], &c);
   EXPECT_EQ(shader->constBuffers()[1], &b);
}

TEST(GenericConstBufferLayout, SizesIndicesAndChangedBytes)
{
   // Counts the calls that take the matrix path and passes them on, so the stored bytes are the
   // same as without it.
   struct CountingLayout : GenericConstBufferLayout
   {
      U32 matrices = 0;
      bool setMatrixConstant(const GFXConstParamDesc& param, GFXConstType type, U32 size, const void* source,
                             U8* base) override
      {
         matrices++;
         return GenericConstBufferLayout::setMatrixConstant(param, type, size, source, base);
      }
   };
   CountingLayout layout;
   layout.addConstant("$color", GFXConstFloat4, 0, 16, 1, 16);
   layout.addConstant("$transform", GFXConstFloat4x4, 64, 64, 1, 16);
   layout.addConstant("$rows", GFXConstFloat3x4, 16, 48, 1, 16);
   // The size is the furthest end of any constant, 64 + 64 = 128, and not the end of the one added
   // last, which is 16 + 48 = 64.
   EXPECT_EQ(layout.bufferSize(), 128u);
   GFXConstParamDesc param;
   ASSERT_TRUE(layout.constantAt(1, param));
   EXPECT_EQ(param.name, String("$transform"));
   EXPECT_EQ(param.index, 1u);
   EXPECT_FALSE(layout.constantAt(3, param));

   GenericConstBuffer buffer(&layout);
   ASSERT_NE(buffer.memory(), nullptr);
   EXPECT_EQ(buffer.memory()[127], 0);
   // The largest U32 as start and 0 as end stand for an empty range: nothing has been changed yet.
   EXPECT_EQ(buffer.dirtyStart(), 0xFFFFFFFFu);
   EXPECT_EQ(buffer.dirtyEnd(), 0u);

   const F32 color[4] = {1.0f, 0.5f, 0.25f, 1.0f};
   layout.constantAt(0, param);
   EXPECT_TRUE(layout.setConstant(param, GFXConstFloat4, sizeof(color), color, buffer.memory()));
   // The result tells whether any byte changed, so writing the same color twice gives true and
   // then false.
   EXPECT_FALSE(layout.setConstant(param, GFXConstFloat4, sizeof(color), color, buffer.memory()));

   F32 matrix[16] = {};
   matrix[0] = 2.0f;
   layout.constantAt(1, param);
   EXPECT_TRUE(layout.setConstant(param, GFXConstFloat4x4, sizeof(matrix), matrix, buffer.memory()));
   EXPECT_EQ(layout.matrices, 1u);
   // The matrix lands at the offset of 64 given when the constant was added.
   EXPECT_EQ(*reinterpret_cast<F32*>(buffer.memory() + 64), 2.0f);
   // The other square and 4x3 matrices go the same way (a back-end lays their rows out).
   U32 matrixCalls = layout.matrices;
   for (GFXConstType type : {GFXConstFloat2x2, GFXConstFloat3x3, GFXConstFloat4x3})
   {
      // The value has to differ each time, since an equal matrix would report no change.
      matrix[0] += 1.0f;
      EXPECT_TRUE(layout.setConstant(param, type, sizeof(matrix), matrix, buffer.memory())) << type;
      // The expected count rises along with the calls: it starts at 1 and reaches 2, 3 and 4 in
      // the three rounds.
      EXPECT_EQ(layout.matrices, ++matrixCalls) << type;
   }

   // A 3x4 constant is plain bytes.
   layout.constantAt(2, param);
   EXPECT_TRUE(layout.setConstant(param, GFXConstFloat3x4, 48, matrix, buffer.memory()));
   EXPECT_EQ(layout.matrices, matrixCalls);

   layout.clearConstants();
   EXPECT_EQ(layout.bufferSize(), 0u);
   // Clearing counts as one change, while the three constants added before it did not raise the
   // count.
   EXPECT_EQ(layout.changeCount(), 1u);
   layout.addConstant("$again", GFXConstInt, 4, 4, 1, 4);
   layout.constantAt(0, param);
   EXPECT_EQ(param.index, 0u);
   // Indices start at 0 again and the old extent is forgotten: offset 4 plus size 4 makes 8.
   EXPECT_EQ(layout.bufferSize(), 8u);

   GenericConstBuffer empty(nullptr);
   // A buffer without a layout is allowed and simply has no memory.
   EXPECT_EQ(empty.memory(), nullptr);
}
