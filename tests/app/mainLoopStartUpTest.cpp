// What a real start-up prints before and after the graphics adapters and the sound providers are
// first asked for: their reports wait for that first use, appear once, in their own order, and no
// sound library writes its own error text (a machine without a sound card makes ALSA try). The
// libraries only some runs need are not loaded by a run that needs none of them.

#include "support/runFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class StartUpProbes : public VL2Test::RunFolder
{
protected:
   /// Runs main.cs with the graphics scripts' headless video driver, the machine's own sound output
   /// and the extra environment; the combined output.
   std::string runScript(const std::string& script, const std::vector<std::string>& environment = {})
   {
      folder.write("main.cs", script);
      std::vector<std::string> settings = {"SDL_VIDEODRIVER=dummy"};
      settings.insert(settings.end(), environment.begin(), environment.end());
      std::string output;
      EXPECT_EQ(VL2Test::runProgram({folder.file("vl2")}, &output, settings), 0) << output;
      return output;
   }

   static U32 count(const std::vector<std::string>& lines, const std::string& wanted)
   {
      U32 found = 0;
      for (const std::string& line : lines)
         found += line == wanted ? 1 : 0;
      return found;
   }

   /// Whether the loader's report (LD_DEBUG=files) says it mapped the library: a line
   /// "file=<name> [0]; generating link map" (a look that loads nothing has no such line).
   static bool mapped(const std::vector<std::string>& lines, const std::string& library)
   {
      for (const std::string& line : lines)
         if (line.find("file=") != std::string::npos && line.find(library) != std::string::npos &&
             line.find("generating link map") != std::string::npos)
            return true;
      return false;
   }

   /// Whether 'wanted' appear in that order (other lines may come between).
   static bool inOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted)
   {
      size_t next = 0;
      for (const std::string& line : lines)
         if (next < wanted.size() && line == wanted[next])
            next++;
      return next == wanted.size();
   }
};

const char* const kGFXReport = "GFX Init:";
const char* const kExVersion = "SFXFMODProvider - FMOD Ex API version: 4.44.30";
const char* const kDesignerVersion = "SFXFMODProvider - FMOD Designer API version: 4.44.30";
} // namespace

TEST_F(StartUpProbes, ARunThatQuitsAtOnceProbesNeitherAdaptersNorSoundAndPrintsNoLibraryErrors)
{
   const std::string output = runScript("quit();\n");
   const std::vector<std::string> lines = linesOf(output);
   EXPECT_EQ(count(lines, kGFXReport), 0u) << output;
   EXPECT_EQ(count(lines, kExVersion), 0u) << output;
   EXPECT_FALSE(has(output, "ALSA")) << output;
   // The rest of the start-up still reports as before.
   EXPECT_TRUE(inOrder(lines, {"Input Init:", "   keyboard0 input device created.",
                               "   mouse0 input device created.", "   DirectInput enabled."}))
       << output;
}

TEST_F(StartUpProbes, AScriptDefiningItsCallbacksStartsWithOnlyThePlatformLines)
{
   // The graphics name tables and their one warning wait for the graphics system's first use; the
   // callbacks the engine raises are defined, so nothing warns about them either.
   const std::string output = runScript("function onQuit() {}\nfunction onGameWarmedUp() {}\nquit();\n");
   EXPECT_EQ(linesOf(output), (std::vector<std::string>{"Input Init:", "   keyboard0 input device created.",
                                                        "   mouse0 input device created.",
                                                        "   DirectInput enabled.", "", "Done"}))
       << output;
}

TEST_F(StartUpProbes, EachReportAppearsOnceWhereItsDeviceIsFirstAskedFor)
{
   // Adapters first, then sound; then sound first, then adapters: each report comes at its own
   // first use, whichever that is, and a second use repeats nothing.
   const struct
   {
      const char* script;
      std::vector<std::string> order;
   } cases[] = {
       {"echo(\"first\");\n"
        "GFXInit::getAdapterCount();\n"
        "echo(\"second\");\n"
        "sfxGetAvailableDevices();\n"
        "echo(\"third\");\n"
        "GFXInit::getAdapterName(0);\n"
        "sfxCreateDevice(\"Null\", \"\", false, 8);\n"
        "quit();\n",
        {"first", kGFXReport, "   Null device found", "", "second", kExVersion, kDesignerVersion, "third"}},
       {"echo(\"first\");\n"
        "sfxCreateDevice(\"Null\", \"\", false, 8);\n"
        "echo(\"second\");\n"
        "getDisplayDeviceList();\n"
        "echo(\"third\");\n"
        "sfxGetAvailableDevices();\n"
        "GFXInit::createNullDevice();\n"
        "quit();\n",
        {"first", kExVersion, kDesignerVersion, "SFXSystem::createDevice - created Null device ''", "second",
         kGFXReport, "   Null device found", "", "third"}},
   };
   for (const auto& row : cases)
   {
      const std::string output = runScript(row.script);
      const std::vector<std::string> lines = linesOf(output);
      EXPECT_TRUE(inOrder(lines, row.order)) << output;
      EXPECT_EQ(count(lines, kGFXReport), 1u) << output;
      EXPECT_EQ(count(lines, kExVersion), 1u) << output;
      EXPECT_EQ(count(lines, kDesignerVersion), 1u) << output;
      EXPECT_FALSE(has(output, "ALSA")) << output;
   }
}

TEST_F(StartUpProbes, ARunThatQuitsAtOnceLoadsNoneOfTheLibrariesOpenedAtFirstUse)
{
   // Asking whether SDL runs already loads nothing; the COLLADA importer's console functions are
   // registered all the same.
   const std::vector<std::string> lines = linesOf(runScript(
       "echo(isFunction(\"loadColladaLights\") SPC isFunction(\"enumColladaForImport\"));\nquit();\n",
       {"LD_DEBUG=files"}));
   ASSERT_TRUE(mapped(lines, "libVL2_64.so")) << "the loader's report is missing";
   for (const char* library :
        {"libSDL2", "libsqlite3", "libmng", "libvorbisfile", "libcurl", "libEGL_mesa", "libfmodex64",
         "libasound", "libpulse", "libX11", "libVL2_collada", "libcollada-dom", "libxml2",
         // Nor the font, image, compression, keyboard layout, JSON and EGL libraries, nor what
         // they bring.
         "libfreetype", "libfontconfig", "libexpat", "libbrotli", "libpng16", "libz.so", "libjpeg", "libgif",
         "libsquish", "libgomp", "libxkbcommon", "libjansson", "libEGL.so", "libGLdispatch"})
      EXPECT_FALSE(mapped(lines, library)) << library;
   EXPECT_EQ(count(lines, "1 1"), 1u);
}

TEST_F(StartUpProbes, TheCOLLADAImporterIsLoadedWhenADocumentIsFirstRead)
{
   // Compiling a document loads the importer and its document library; the shapes come out, the
   // second read by the importer already loaded.
   const std::string box = VL2Test::fixturePath("/collada/box.dae");
   const std::string script = "echo(\"before\");\n"
                              "echo(\"compiled \" @ compileKorvexShape(\"" +
                              box + "\", \"" + folder.file("box.dts") +
                              "\"));\n"
                              "echo(\"again \" @ compileKorvexShape(\"" +
                              VL2Test::fixturePath("/collada/limb.dae") + "\", \"" + folder.file("limb.dts") +
                              "\"));\n"
                              "echo(isFile(\"" +
                              folder.file("box.dts") + "\") SPC isFile(\"" + folder.file("limb.dts") +
                              "\"));\nquit();\n";
   const std::string output = runScript(script, {"LD_DEBUG=files"});
   const std::vector<std::string> lines = linesOf(output);
   EXPECT_TRUE(mapped(lines, "libVL2_collada.so"));
   EXPECT_TRUE(mapped(lines, "libcollada-dom"));
   EXPECT_TRUE(inOrder(lines, {"before", "compiled 1", "again 1", "1 1"})) << output;
}
