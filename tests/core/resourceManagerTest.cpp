/*
 * Checks how the resource manager shares, loads, retires and drops resources, using text files in
 * a game volume rebuilt for each test. Two small payload types plug into Resource through
 * specialised members, and the counters those members raise tell a test whether an object was read
 * or unloaded. Tests ask the one process-wide manager for a path, convert the untyped handle to a
 * typed one, then change the file or drop handles and look again. Because manager and signals
 * outlive a test, delegates that point at local objects are taken out before the test returns.
 */
#include "core/resourceManager.h"

#include "console/consoleTestSupport.h"
#include "core/gameVolume.h"
#include "core/util/journal/process.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

namespace
{
// Keeps the file's content, so a test can tell which version of the file a handle still holds.
struct TextFile
{
   std::string text;
};

// A second payload type with its own signature, which gives the enumeration something to filter
// out.
struct OtherFile
{
   int unused = 0;
};

// Rises after a successful read only: a failed read returns earlier, and an object supplied
// through the load signal never gets here.
U32 gLoads = 0;
U32 gUnloads = 0;

struct ResourceChangeLog
{
   std::vector<std::string> paths;
   void changed(const Korvex::Path& path) { paths.push_back(path.fullPathString().chars()); }
};
} // namespace

// These specialisations stand ahead of the tests because a member must be specialised before its
// first use would instantiate the general one.
template<> U32 Resource<TextFile>::signature()
{
   return makeFourCC('t', 'e', 'x', 't');
}

template<> TextFile* Resource<TextFile>::load(const Korvex::Path& path)
{
   void* buffer = nullptr;
   U32 size = 0;
   // Null tells the resource that loading failed. The handle then stays null and a later request
   // runs this function again.
   if (!Korvex::FS::readWholeFile(path, buffer, size) || !buffer)
      return nullptr;
   gLoads++;
   // The size is passed along because the buffer is raw bytes: the string needs no terminator and
   // keeps embedded zeros.
   TextFile* file = new TextFile{std::string(static_cast<char*>(buffer), size)};
   // The buffer belongs to the caller. It is cast back first, since deleting through a void
   // pointer is undefined.
   delete[] static_cast<U8*>(buffer);
   return file;
}

template<> ResourceBase::UnloadFn Resource<TextFile>::unloadFunction()
{
   return [](const Korvex::Path&, void*) { gUnloads++; };
}

template<> U32 Resource<OtherFile>::signature()
{
   return makeFourCC('o', 't', 'h', 'r');
}

// Ignores the path and cannot fail for want of a file, unlike the text loader.
template<> OtherFile* Resource<OtherFile>::load(const Korvex::Path&)
{
   return new OtherFile();
}

class ResourceManagerTest : public testing::Test
{
protected:
   void SetUp() override
   {
      gLoads = gUnloads = 0;
      mGame.folder().write("a.txt", "first");
      // A fixed time gives later tests a known value to move forward from, independent of the
      // clock.
      mGame.setModified("a.txt", 1000000);
   }

   ResourceManager& manager() { return ResourceManager::instance(); }
   Korvex::FS::FileSystemChangeNotifier* notifier() { return mGame.fileSystem()->changeNotifier(); }

   GameVolume mGame{false};
};

TEST_F(ResourceManagerTest, OnePathOneHeaderLoadedOnce)
{
   // The two spellings differ in case alone and must lead to one header.
   ResourceBase first = manager().loadResource(Korvex::Path("game:/a.txt"));
   ResourceBase second = manager().loadResource(Korvex::Path("GAME:/A.TXT"));
   EXPECT_EQ(first.header(), second.header());
   {
      // loadResource names no payload type, so this conversion is what selects the text loader.
      // The second conversion finds the object already there, which keeps the count at 1.
      Resource<TextFile> a = first;
      Resource<TextFile> b = second;
      ASSERT_TRUE(a.getPointer());
      EXPECT_EQ(a->text, "first");
      EXPECT_EQ(a.getPointer(), b.getPointer());
      EXPECT_EQ(gLoads, 1u);
      EXPECT_EQ(a.typeSignature(), makeFourCC('t', 'e', 'x', 't'));
   }
   // The typed handles are gone, but the two untyped ones still hold the header. The unload comes
   // with the last of them.
   EXPECT_EQ(gUnloads, 0u);
   first = ResourceBase();
   second = ResourceBase();
   EXPECT_EQ(gUnloads, 1u);
   // A path without a resource still yields a header that can be dereferenced; it is blank rather
   // than a null pointer.
   EXPECT_TRUE(manager().findResource(Korvex::Path("game:/a.txt")).header()->isBlank());
}

TEST_F(ResourceManagerTest, LoadSignalSuppliesTheObject)
{
   struct Supplier
   {
      bool supply(const Korvex::Path&, void** object)
      {
         *object = new TextFile{"supplied"};
         // With the object set and false returned, the text loader does not run, as the load count
         // of 0 confirms below.
         return false;
      }
   } supplier;
   Resource<TextFile>::staticLoadSignal().insertByOrder(&supplier, &Supplier::supply);
   Resource<TextFile> text = manager().loadResource(Korvex::Path("game:/a.txt"));
   // The signal is static and the supplier a local, so it is removed ahead of the ASSERT, which
   // could leave the test early.
   Resource<TextFile>::staticLoadSignal().removeDelegate(&supplier, &Supplier::supply);
   ASSERT_TRUE(text.getPointer());
   EXPECT_EQ(text->text, "supplied");
   EXPECT_EQ(gLoads, 0u);
}

TEST_F(ResourceManagerTest, AFailedLoadIsTriedAgain)
{
   Korvex::Path path("game:/later.txt");
   Resource<TextFile> text = manager().loadResource(path);
   EXPECT_TRUE(text.isNull());
   // A failed load leaves the signature at 0, so the header is not yet tied to a type.
   EXPECT_EQ(text.header()->signature, 0u);
   mGame.folder().write("later.txt", "now here");
   text = manager().loadResource(path);
   ASSERT_TRUE(text.getPointer());
   EXPECT_EQ(text->text, "now here");
}

TEST_F(ResourceManagerTest, ReloadRetiresTheHeaderAndOldHandlesKeepTheirObject)
{
   VL2Test::ConsoleCapture console;
   ResourceChangeLog log;
   manager().changedSignal().insertByOrder(&log, &ResourceChangeLog::changed);
   Korvex::Path path("game:/a.txt");
   Resource<TextFile> old = manager().loadResource(path);
   mGame.folder().write("a.txt", "second");

   // Called directly, so no watching of the disk is involved. The path gets a new header at the
   // next request while the old handle keeps its own.
   manager().notifiedFileChanged(path, false);
   EXPECT_EQ(log.paths, (std::vector<std::string>{"game:/a.txt"}));
   Resource<TextFile> fresh = manager().loadResource(path);
   EXPECT_NE(old.header(), fresh.header());
   EXPECT_EQ(old->text, "first");
   EXPECT_EQ(fresh->text, "second");
   // The old header no longer stands under its path, yet releasing it must not be reported as an
   // unknown resource.
   old = Resource<TextFile>();
   EXPECT_FALSE(console.contains("non-existent resource"));

   // Listeners hear of a change even for a path that was never loaded, hence two entries in the
   // log.
   manager().notifiedFileChanged(Korvex::Path("game:/never.txt"), false);
   EXPECT_EQ(log.paths.size(), 2u);
   manager().changedSignal().removeDelegate(&log, &ResourceChangeLog::changed);
}

TEST_F(ResourceManagerTest, RetiringTwiceForgetsTheOlderHeader)
{
   VL2Test::ConsoleCapture console;
   Korvex::Path path("game:/a.txt");
   Resource<TextFile> oldest = manager().loadResource(path);
   manager().notifiedFileChanged(path, false);
   Resource<TextFile> middle = manager().loadResource(path);
   // The first change set the oldest header aside; this one sets the middle header aside in its
   // place. Releasing the oldest afterwards finds no record of it and prints the message.
   manager().notifiedFileChanged(path, false);
   oldest = Resource<TextFile>();
   EXPECT_TRUE(
       console.contains("ResourceManager::remove : Trying to remove non-existent resource [game:/a.txt]"));
}

TEST_F(ResourceManagerTest, SavedHeadersOutliveTheirHandles)
{
   {
      Resource<TextFile> text = manager().loadResource(Korvex::Path("game:/a.txt"));
      // Saving makes the manager hold the resources itself, so the end of this scope does not
      // release the last reference.
      manager().saveCurrent();
   }
   EXPECT_EQ(gUnloads, 0u);
   EXPECT_FALSE(manager().findResource(Korvex::Path("game:/a.txt")).isNull());
   manager().clearSaved();
   EXPECT_EQ(gUnloads, 1u);
}

TEST_F(ResourceManagerTest, EnumerationFiltersBySignature)
{
   mGame.folder().write("b.txt", "b");
   Resource<TextFile> a = manager().loadResource(Korvex::Path("game:/a.txt"));
   Resource<OtherFile> other = manager().loadResource(Korvex::Path("game:/b.txt"));
   U32 texts = 0;
   // A blank header ends the list. The position is kept in the manager, since nextResource takes
   // no argument, so two walks cannot be interleaved.
   for (ResourceBase r = manager().startResourceList(makeFourCC('t', 'e', 'x', 't')); !r.header()->isBlank();
        r = manager().nextResource())
      texts++;
   EXPECT_EQ(texts, 1u);
   // Resources other tests in this process left loaded are listed too: count this test's own.
   U32 all = 0;
   for (ResourceBase r = manager().startResourceList(); !r.header()->isBlank(); r = manager().nextResource())
      if (r.header() == a.header() || r.header() == other.header())
         all++;
   EXPECT_EQ(all, 2u);
}

TEST_F(ResourceManagerTest, AChangedFileOnDiskRetiresItsResourceInOnePass)
{
   VL2Test::ConsoleCapture console;
   Korvex::Path path("game:/a.txt");
   Resource<TextFile> text = manager().loadResource(path);
   ASSERT_TRUE(text.getPointer());
   // Watching starts before the file is touched, because the state found at the start is what
   // later changes are compared with.
   Korvex::FS::startFileChangeNotifications();
   EXPECT_TRUE(notifier()->isWatching());

   mGame.folder().write("a.txt", "changed");
   mGame.setModified("a.txt", 2000000);
   Process::processEvents();

   EXPECT_TRUE(console.contains("[ResourceManager::notifiedFileChanged] : File changed [game:/a.txt]"));
   Resource<TextFile> reloaded = manager().loadResource(path);
   EXPECT_NE(reloaded.header(), text.header());
   EXPECT_EQ(reloaded->text, "changed");
   EXPECT_EQ(text->text, "first");
}

TEST_F(ResourceManagerTest, ChangesMadeWhileStoppedAreNotReported)
{
   ResourceChangeLog log;
   Korvex::Path path("game:/a.txt");
   ASSERT_TRUE(Korvex::FS::addChangeNotification(path, {&log, &ResourceChangeLog::changed}));
   mGame.setModified("a.txt", 3000000);
   // The time set just before this becomes the starting point, so the first pass has nothing to
   // report.
   Korvex::FS::startFileChangeNotifications();
   Process::processEvents();
   EXPECT_TRUE(log.paths.empty());
   // Going from 3000000 back to 1000 is a different time but not a newer one, and it goes
   // unreported.
   mGame.setModified("a.txt", 1000);
   Process::processEvents();
   EXPECT_TRUE(log.paths.empty());
   // The log is a local object, so its delegate must not stay registered after the test.
   Korvex::FS::removeChangeNotification(path, {&log, &ResourceChangeLog::changed});
}

TEST_F(ResourceManagerTest, ChecksumOfAMissingFileIsAnError)
{
   VL2Test::ConsoleCapture console;
   // Asking for a missing file still gives a header that knows its path, which the error message
   // needs.
   ResourceBase gone = manager().loadResource(Korvex::Path("game:/gone.txt"));
   EXPECT_EQ(ResourceBase::getChecksum(gone.header()), 0u);
   EXPECT_TRUE(console.contains("ResourceBase::getChecksum could not access file: [game:/gone.txt]"));
}

// Scripts reach the manager through three console functions: reloading one path (quietly, unlike
// a change on disk) and keeping or dropping every resource loaded now.
TEST_F(ResourceManagerTest, ScriptsReloadKeepAndDropResources)
{
   ConsoleTest::startConsole();
   VL2Test::ConsoleCapture console;
   Korvex::Path path("game:/a.txt");
   Resource<TextFile> old = manager().loadResource(path);
   mGame.folder().write("a.txt", "second");

   ASSERT_NE(ConsoleTest::call({"reloadResource", "game:/a.txt"}), nullptr);
   EXPECT_FALSE(console.contains("File changed"));
   Resource<TextFile> fresh = manager().loadResource(path);
   EXPECT_NE(old.header(), fresh.header());
   EXPECT_EQ(old->text, "first");
   EXPECT_EQ(fresh->text, "second");
   old = Resource<TextFile>();
   // One unload for the first object; the reloaded one is still held by its handle.
   EXPECT_EQ(gUnloads, 1u);

   // From here the manager holds the reloaded object too, so dropping the last handle leaves the
   // count at 1 until the saved list is cleared.
   ASSERT_NE(ConsoleTest::call({"resourceSaveCurrent"}), nullptr);
   fresh = Resource<TextFile>();
   EXPECT_EQ(gUnloads, 1u);
   EXPECT_FALSE(manager().findResource(path).header()->isBlank());
   ASSERT_NE(ConsoleTest::call({"resourceClearSaved"}), nullptr);
   EXPECT_EQ(gUnloads, 2u);
   EXPECT_TRUE(manager().findResource(path).header()->isBlank());
}
