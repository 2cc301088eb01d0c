// Shapes by path: the DTS load, the script beside a shape file, compileKorvexShape, the cache
// of converted COLLADA documents, and the match manager's cache of shapes.

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/scriptEval.h"
#include "core/resourceManager.h"
#include "game/match/dedavudeZozoroz.h"
#include "support/faultVolume.h"
#include "support/machineRootMount.h"
#include "support/testSupport.h"
#include "ts/tsShapeFixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace
{
using namespace TSShapeTest;

/// Loads a shape through the resource manager from script (a shape script loading its own shape).
ConsoleFunction(tsTestLoadShape, bool, 2, 2, "")
{
   // The handle is local, so the script learns just whether the load gave a shape.
   // AScriptLoadingItsOwnShapeRunsOnce calls this while the outer load of the same path is still
   // going on.
   Resource<TSShape> shape = ResourceManager::instance().loadResource(Korvex::Path(argv[1]));
   return shape.getPointer() != nullptr;
}

/// The importer of COLLADA documents the tests install: a cube, counted.
U32 gImports = 0;
// When set, importCube answers null, which stands for a document that cannot be read.
bool gImportFails = false;
TSShape* importCube(const Korvex::Path&)
{
   // Counted before the failure check, so a failed import counts as a call too.
   gImports++;
   // Ownership passes to the caller as a raw pointer, which the cache test wraps in a unique_ptr
   // again.
   return gImportFails ? nullptr : makeCubeShape().release();
}

class TSShapeResourceTest : public ::testing::Test
{
protected:
   // The counters are globals and outlive a test, so they are reset before each one. The importer
   // is installed here because the COLLADA paths below depend on it.
   void SetUp() override
   {
      gImports = 0;
      gImportFails = false;
      setColladaImporter(&importCube);
   }
   void TearDown() override
   {
      // The importer and the script variable are global as well. Clearing them here works even
      // when a test stops early at an ASSERT, so no later test starts with a forced import.
      setColladaImporter(nullptr);
      Con::writeVariable("$collada::forceLoadDAE", "");
   }
   void writeShapeFile(const std::string& name)
   {
      // Binary mode keeps the bytes as they were written. The stream is a temporary that closes at
      // the end of the statement, so the file is complete before a test loads it.
      std::ofstream(folder.file(name), std::ios::binary) << writeShape(*makeCubeShape());
   }
   // An unset variable reads as 0, the same as a counter that never ran. Script variables outlive
   // a test, so the tests write "0" to a counter before the load they measure.
   S32 intVariable(const char* name) { return Con::readIntVariable(name, 0); }

   // Declared before the folder, so it is set up first and torn down last.
   VL2Test::MachineRootMount root;
   VL2Test::TempFolder folder;
};

TEST_F(TSShapeResourceTest, LoadsDtsByPathAfterItsScript)
{
   writeShapeFile("rock.DTS");
   folder.write("rock.cs", "$TSTestRockRuns++; $TSTestSeenGroup = $InstantGroup;\n");
   Con::writeVariable("$TSTestRockRuns", "0");
   Con::writeVariable("InstantGroup", "TheGroup");
   // The extension is upper case here and lower case in other tests; both load. The script beside
   // the shape runs during this call, sees -1 as its group instead of the caller's TheGroup, and
   // the caller's value is back afterwards.
   Resource<TSShape> shape =
       ResourceManager::instance().loadResource(Korvex::Path(folder.file("rock.DTS").c_str()));
   ASSERT_NE(shape.getPointer(), nullptr);
   EXPECT_EQ(shape->objects.size(), 1u);
   EXPECT_EQ(intVariable("$TSTestRockRuns"), 1);
   EXPECT_STREQ(Con::readVariable("$TSTestSeenGroup"), "-1");
   EXPECT_STREQ(Con::readVariable("InstantGroup"), "TheGroup");
   // Emptied again so that the group name does not reach later tests.
   Con::writeVariable("InstantGroup", "");

   // Other extensions load nothing; a missing file gives nothing without a message.
   folder.write("rock.txt", "x");
   Resource<TSShape> text =
       ResourceManager::instance().loadResource(Korvex::Path(folder.file("rock.txt").c_str()));
   EXPECT_EQ(text.getPointer(), nullptr);
   // The capture starts after the rock.txt load, so the check for silence covers the missing file
   // alone.
   VL2Test::ConsoleCapture console;
   Resource<TSShape> missing =
       ResourceManager::instance().loadResource(Korvex::Path(folder.file("missing.dts").c_str()));
   EXPECT_EQ(missing.getPointer(), nullptr);
   EXPECT_TRUE(console.lines().empty());
}

// Loaded shapes carry the shape type's signature "tssh", under which the resource list finds them.
TEST_F(TSShapeResourceTest, ALoadedShapeIsListedUnderTheShapeSignature)
{
   writeShapeFile("listed.dts");
   Resource<TSShape> shape =
       ResourceManager::instance().loadResource(Korvex::Path(folder.file("listed.dts").c_str()));
   ASSERT_NE(shape.getPointer(), nullptr);
   EXPECT_EQ(shape.typeSignature(), makeFourCC('t', 's', 's', 'h'));
   bool listed = false;
   // The walk's position is kept in the manager: startResourceList begins it and nextResource
   // continues until a null entry. Comparing headers asks for the same resource, not for one with
   // equal content.
   for (ResourceBase entry = ResourceManager::instance().startResourceList(makeFourCC('t', 's', 's', 'h'));
        !entry.isNull(); entry = ResourceManager::instance().nextResource())
      listed = listed || entry.header() == shape.header();
   EXPECT_TRUE(listed);
}

TEST_F(TSShapeResourceTest, TheMaterialListLooksInTheShapesFolder)
{
   writeShapeFile("lamp.dts");
   Resource<TSShape> shape =
       ResourceManager::instance().loadResource(Korvex::Path(folder.file("lamp.dts").c_str()));
   ASSERT_NE(shape.getPointer(), nullptr);
   ASSERT_NE(shape->materialList, nullptr);
   // The folder comes from the argument, not from where the shape was loaded: the file name is
   // dropped and art/props/lamp remains.
   EXPECT_TRUE(shape->setMaterialListPath(Korvex::Path("art/props/lamp/lamp.dts")));
   EXPECT_STREQ(shape->materialList->textureLookupPath().chars(), "art/props/lamp");
   // A shape that was given no material list accepts the call too and answers true.
   TSShape bare;
   EXPECT_TRUE(bare.setMaterialListPath(Korvex::Path("art/props/lamp.dts")));
}

TEST_F(TSShapeResourceTest, ADamagedFileGivesNoResourceAndOneLine)
{
   // The cube's file cut short: its counts ask for more than is left.
   std::string bytes = writeShape(*makeCubeShape());
   // Half the bytes keep the start of the file intact, so the reader gets past the opening and
   // fails on the data that follows.
   std::ofstream(folder.file("broken.dts"), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
   const Korvex::Path path(folder.file("broken.dts").c_str());
   {
      // The block ends the capture and drops the empty handle before the same path is loaded
      // again.
      VL2Test::ConsoleCapture console;
      Resource<TSShape> shape = ResourceManager::instance().loadResource(path);
      EXPECT_EQ(shape.getPointer(), nullptr);
      ASSERT_EQ(console.lines().size(), 1u);
      EXPECT_TRUE(console.contains("Error: bad shape file."));
   }
   // Nothing of the refusal is kept: the mended file loads.
   std::ofstream(folder.file("broken.dts"), std::ios::binary) << bytes;
   Resource<TSShape> mended = ResourceManager::instance().loadResource(path);
   ASSERT_NE(mended.getPointer(), nullptr);
   EXPECT_EQ(mended->objects.size(), 1u);
}

TEST_F(TSShapeResourceTest, TheMatchManagerCachesAShapeOncePerPath)
{
   writeShapeFile("crate.dts");
   const std::string path = folder.file("crate.dts");
   auto manager = std::make_unique<DedavudeZozoroz>();
   // The script command below takes just a path, so it has to find its manager by itself. This
   // confirms that constructing the manager made it the current instance.
   ASSERT_EQ(DedavudeZozoroz::instance(), manager.get());
   Con::evaluateScriptFormatted("precacheShapeFile(\"%s\");", path.c_str());
   Resource<TSShape> cached = manager->cachedShape(path.c_str());
   ASSERT_NE(cached.getPointer(), nullptr);
   EXPECT_EQ(cached->objects.size(), 1u);
   // Again: the entry stays, and loading the path finds the cached shape.
   manager->precacheShapeFile(path.c_str());
   // Pointers are compared, not contents: a second precache that loaded a new shape would show
   // here.
   EXPECT_EQ(Resource<TSShape>(manager->cachedShape(path.c_str())).getPointer(), cached.getPointer());
   Resource<TSShape> again = ResourceManager::instance().loadResource(Korvex::Path(path.c_str()));
   EXPECT_EQ(again.getPointer(), cached.getPointer());
   // A path that was never precached answers a null resource.
   EXPECT_TRUE(manager->cachedShape(folder.file("other.dts").c_str()).isNull());
}

TEST_F(TSShapeResourceTest, ACompiledScriptAloneStillRuns)
{
   // Compiled scripts are used for paths inside the working folder only.
   const std::string local = "tsSidecarTest";
   // Clears what an earlier run may have left behind if it stopped at the ASSERT before the
   // removal at the end.
   std::filesystem::remove_all(local);
   std::filesystem::create_directories(local);
   std::ofstream(local + "/stone.dts", std::ios::binary) << writeShape(*makeCubeShape());
   std::ofstream(local + "/stone.cs") << "$TSTestStoneRuns++;\n";
   Con::evaluateScriptFormatted("compileToFile(\"%s/stone.cs\", \"%s/stone.cs.dso\");", local.c_str(),
                                local.c_str());
   // The source had to exist for the compile step. With it gone, only the .dso can raise the
   // counter.
   std::filesystem::remove(local + "/stone.cs");
   Con::writeVariable("$TSTestStoneRuns", "0");
   {
      // The handle lives in its own block, so it is released before the folder is deleted.
      Resource<TSShape> shape =
          ResourceManager::instance().loadResource(Korvex::Path((local + "/stone.dts").c_str()));
      ASSERT_NE(shape.getPointer(), nullptr);
   }
   EXPECT_EQ(intVariable("$TSTestStoneRuns"), 1);
   std::filesystem::remove_all(local);
}

TEST_F(TSShapeResourceTest, AScriptLoadingItsOwnShapeRunsOnce)
{
   writeShapeFile("self.dts");
   const std::string shapePath = folder.file("self.dts");
   // The script asks for the very shape whose load is running it. If the inner load ran the script
   // again, the two would call each other without end; a count of 1 shows that it does not.
   folder.write("self.cs", "$TSTestSelfRuns++; tsTestLoadShape(\"" + shapePath + "\");\n");
   Con::writeVariable("$TSTestSelfRuns", "0");
   Resource<TSShape> shape = ResourceManager::instance().loadResource(Korvex::Path(shapePath.c_str()));
   ASSERT_NE(shape.getPointer(), nullptr);
   EXPECT_EQ(intVariable("$TSTestSelfRuns"), 1);
}

TEST_F(TSShapeResourceTest, AQuoteInAPathStaysData)
{
   // Pasted into script text between quotes, this name would close the string and the call, then
   // run the assignment to $TSTestHacked as a statement of its own. The counter must reach 1 as
   // well, which shows that the script was found under this name and not merely skipped.
   const std::string name = "a\");$TSTestHacked=1;(\"b";
   writeShapeFile(name + ".dts");
   folder.write(name + ".cs", "$TSTestQuoteRuns++;\n");
   Con::writeVariable("$TSTestQuoteRuns", "0");
   Con::writeVariable("$TSTestHacked", "0");
   Resource<TSShape> shape =
       ResourceManager::instance().loadResource(Korvex::Path(folder.file(name + ".dts").c_str()));
   EXPECT_NE(shape.getPointer(), nullptr);
   EXPECT_EQ(intVariable("$TSTestQuoteRuns"), 1);
   EXPECT_EQ(intVariable("$TSTestHacked"), 0);
}

TEST_F(TSShapeResourceTest, CompileKorvexShapeConvertsOnlyDocuments)
{
   writeShapeFile("plain.dts");
   folder.write("doc.dae", "<COLLADA/>");
   auto compile = [&](const std::string& source, const std::string& destination)
   {
      // The return in the script makes the command's answer the result of the evaluation. Copying
      // it into a string makes the comparisons below go by content instead of by pointer.
      return std::string(Con::evaluateScriptFormatted("return compileKorvexShape(\"%s\", \"%s\");",
                                                      source.c_str(), destination.c_str()));
   };
   EXPECT_EQ(compile(folder.file("plain.dts"), folder.file("out1.dts")), "0");
   EXPECT_FALSE(std::ifstream(folder.file("out1.dts")).good());

   // The document's text does not matter, since importCube ignores its path and returns a cube.
   EXPECT_EQ(compile(folder.file("doc.dae"), folder.file("out2.dts")), "1");
   std::ifstream out2(folder.file("out2.dts"), std::ios::binary);
   auto written =
       readShape(std::string(std::istreambuf_iterator<char>(out2), std::istreambuf_iterator<char>()));
   ASSERT_NE(written, nullptr);
   EXPECT_EQ(written->readVersion, 28);

   // A destination that cannot be written reports it and answers false.
   VL2Test::ConsoleCapture console;
   // Nothing can be created under /proc, so the import succeeds and the save fails.
   EXPECT_EQ(compile(folder.file("doc.dae"), "/proc/nowhere/out.dts"), "0");
   EXPECT_TRUE(console.contains("compileKorvexShape - Couldn't save to shape /proc/nowhere/out.dts!"));
   // Now the import itself fails, which gives a different message from a failed save.
   gImportFails = true;
   EXPECT_EQ(compile(folder.file("doc.dae"), folder.file("out3.dts")), "0");
   EXPECT_TRUE(console.contains("compileKorvexShape - Error reading '"));
}

TEST_F(TSShapeResourceTest, CompileKorvexShapeOnAFullDiskKeepsTheOldFile)
{
   writeShapeFile("kept.dts");
   folder.write("doc.dae", "<COLLADA/>");
   const std::string old = VL2Test::readFileText(folder.file("kept.dts"));
   // The volume is mounted on the test's own folder, so compilefull:/kept.dts and the kept.dts
   // read below are the same file.
   VL2Test::FaultVolumeMount full("compilefull", folder.path());
   full.volume().room = 100;
   VL2Test::ConsoleCapture console;
   EXPECT_STREQ(Con::evaluateScriptFormatted("return compileKorvexShape(\"%s\", \"compilefull:/kept.dts\");",
                                             folder.file("doc.dae").c_str()),
                "0");
   EXPECT_TRUE(console.contains("compileKorvexShape - Couldn't save to shape compilefull:/kept.dts!"));
   // Compared inside EXPECT_TRUE so that a failure does not print two binary files.
   EXPECT_TRUE(VL2Test::readFileText(folder.file("kept.dts")) == old);
}

TEST_F(TSShapeResourceTest, TheDocumentCacheIsUsedWhileCurrent)
{
   const std::string document = folder.file("doc.dae");
   // This is the name loadColladaShape gives the cache: beside the document, with .cached.dts in
   // place of .dae.
   const std::string cache = folder.file("doc.cached.dts");
   struct Row
   {
      const char* what;
      bool documentExists;
      bool cacheExists;
      time_t documentTime;
      time_t cacheTime;
      const char* force;
      U32 imports;
   };
   // The cache is used when the document is missing or when the cache is at least as new, so 1000
   // against 1000 does not import while a document at 2000 against a cache at 1000 does. The force
   // variable overrides a newer cache.
   for (const Row& row :
        {Row{"cache without its document", false, true, 0, 1000, "", 0},
         Row{"cache newer", true, true, 1000, 2000, "", 0},
         Row{"cache as old", true, true, 1000, 1000, "", 0},
         Row{"cache older", true, true, 2000, 1000, "", 1},
         Row{"forced import", true, true, 1000, 2000, "1", 1}, Row{"no cache", true, false, 1000, 0, "", 1}})
   {
      // Both files go first, because an import in an earlier row has written a cache of its own.
      std::remove(document.c_str());
      std::remove(cache.c_str());
      if (row.documentExists)
      {
         folder.write("doc.dae", "<COLLADA/>");
         // Set after the write, which would otherwise leave the current time on the file.
         setModifyTime(document, row.documentTime);
      }
      if (row.cacheExists)
      {
         writeShapeFile("doc.cached.dts");
         setModifyTime(cache, row.cacheTime);
      }
      Con::writeVariable("$collada::forceLoadDAE", row.force);
      gImports = 0;
      VL2Test::ConsoleCapture console;
      std::unique_ptr<TSShape> shape(loadColladaShape(Korvex::Path(document.c_str())));
      EXPECT_NE(shape, nullptr) << row.what;
      EXPECT_EQ(gImports, row.imports) << row.what;
      // The message has to appear exactly in the rows that import, so a cache that was merely read
      // is not written again.
      EXPECT_EQ(console.contains("Writing cached COLLADA shape to " + cache), row.imports == 1) << row.what;
   }

   // A damaged cache is reported and the document imported; without an importer nothing loads.
   folder.write("doc.cached.dts", "not a shape");
   // The document is still there from the last row with time 1000, so by time alone this cache
   // would be chosen. Only its content makes the load turn to the importer.
   setModifyTime(cache, 5000);
   gImports = 0;
   VL2Test::ConsoleCapture console;
   std::unique_ptr<TSShape> shape(loadColladaShape(Korvex::Path(document.c_str())));
   EXPECT_NE(shape, nullptr);
   EXPECT_EQ(gImports, 1u);
   EXPECT_TRUE(console.contains("Failed to load cached COLLADA shape from " + cache));
   setColladaImporter(nullptr);
   // The import just made wrote a fresh cache, which would load without an importer and hide the
   // case being tested.
   std::remove(cache.c_str());
   EXPECT_EQ(loadColladaShape(Korvex::Path(document.c_str())), nullptr);
}
} // namespace
