#include "core/gameVolume.h"
#include "core/volume.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Korvex;

namespace
{
/// A notifier over the "game" volume that records what it is asked to watch natively and
/// accepts or refuses as told.
class RecordingNotifier : public FS::FileSystemChangeNotifier
{
public:
   explicit RecordingNotifier(FS::FileSystem* fileSystem) : FileSystemChangeNotifier(fileSystem) {}

   void process() override {}

   bool accept = true;
   std::vector<std::string> added;
   std::vector<std::string> removed;

protected:
   bool internalAddNotification(const Path& directory, bool) override
   {
      added.push_back(directory.fullPathString().chars());
      return accept;
   }
   bool internalRemoveNotification(const Path& directory) override
   {
      removed.push_back(directory.fullPathString().chars());
      return true;
   }
};

struct Listener
{
   std::vector<std::string> heard;
   void changed(const Path& path) { heard.push_back(path.fullPathString().chars()); }
};
} // namespace

TEST(FileSystemChangeNotifierTest, RegistrationsKeepTheirEntryWhateverTheVolumeAnswers)
{
   GameVolume game(false);
   RecordingNotifier notifier(game.fileSystem());
   Listener listener;

   // A volume that cannot watch the folder: false, yet the entry stays and the next file of
   // the folder is taken without asking the volume again.
   notifier.accept = false;
   EXPECT_FALSE(notifier.addNotification(Path("game:/a.txt"), {&listener, &Listener::changed}, false));
   EXPECT_TRUE(notifier.addNotification(Path("game:/b.txt"), {&listener, &Listener::changed}, false));
   EXPECT_EQ(notifier.added, (std::vector<std::string>{"/"}));

   // Folders, named as the volume sees them, are told apart by case; with keepName the path
   // is the folder.
   notifier.accept = true;
   EXPECT_TRUE(notifier.addNotification(Path("game:/Sub/a.txt"), {&listener, &Listener::changed}, false));
   EXPECT_TRUE(notifier.addNotification(Path("game:/sub/a.txt"), {&listener, &Listener::changed}, false));
   EXPECT_TRUE(notifier.addNotification(Path("game:/kept"), {&listener, &Listener::changed}, true));
   EXPECT_EQ(notifier.added, (std::vector<std::string>{"/", "/Sub", "/sub", "/kept"}));

   // Empty paths and paths no file system serves are refused outright.
   EXPECT_FALSE(notifier.addNotification(Path(""), {&listener, &Listener::changed}, false));
   EXPECT_FALSE(notifier.addNotification(Path("nowhere:/a.txt"), {&listener, &Listener::changed}, false));
   EXPECT_FALSE(FS::addChangeNotification(Path("nowhere:/a.txt"), {&listener, &Listener::changed}));
   EXPECT_FALSE(notifier.removeNotification(Path("game:/never/a.txt"), {&listener, &Listener::changed}));

   // The folder's native watch goes with its last file, not before.
   EXPECT_TRUE(notifier.removeNotification(Path("game:/a.txt"), {&listener, &Listener::changed}));
   EXPECT_TRUE(notifier.removed.empty());
   EXPECT_TRUE(notifier.removeNotification(Path("game:/b.txt"), {&listener, &Listener::changed}));
   EXPECT_EQ(notifier.removed, (std::vector<std::string>{"/"}));
}

namespace
{
/// Hears a change once, then takes itself off and puts another file of the folder on.
struct SelfRemovingListener
{
   RecordingNotifier* notifier = nullptr;
   Listener* other = nullptr;
   U32 calls = 0;
   void changed(const Path& path)
   {
      calls++;
      notifier->removeNotification(path, {this, &SelfRemovingListener::changed});
      notifier->addNotification(Path("game:/late.txt"), {other, &Listener::changed}, false);
   }
};
} // namespace

TEST(FileSystemChangeNotifierTest, CallbacksMayChangeRegistrationsWhileAChangeIsReported)
{
   GameVolume game(false);
   RecordingNotifier notifier(game.fileSystem());
   Listener after;
   SelfRemovingListener first{&notifier, &after};
   Listener second;
   for (const char* name : {"one.txt", "two.txt", "late.txt"})
   {
      game.folder().write(name, "x");
      game.setModified(name, 1000000);
   }
   ASSERT_TRUE(
       notifier.addNotification(Path("game:/one.txt"), {&first, &SelfRemovingListener::changed}, false));
   ASSERT_TRUE(notifier.addNotification(Path("game:/two.txt"), {&second, &Listener::changed}, false));
   notifier.startWatching();
   VL2Test::ConsoleCapture console;

   game.setModified("one.txt", 2000000);
   game.setModified("two.txt", 2000000);
   notifier.notifyDirectoryChanged(Path("/"));
   EXPECT_EQ(first.calls, 1u);
   EXPECT_EQ(second.heard, (std::vector<std::string>{"game:/two.txt"}));
   EXPECT_TRUE(console.contains("    : file changed [game:/one.txt]"));
   EXPECT_TRUE(after.heard.empty());

   // The removed callback hears no more; the file it added is heard once it changes.
   game.setModified("one.txt", 3000000);
   game.setModified("late.txt", 3000000);
   notifier.notifyDirectoryChanged(Path("/"));
   EXPECT_EQ(first.calls, 1u);
   EXPECT_EQ(after.heard, (std::vector<std::string>{"game:/late.txt"}));

   // A file that went away reports nothing; neither does a folder nobody watches.
   std::filesystem::remove(game.native("two.txt"));
   notifier.notifyDirectoryChanged(Path("/"));
   notifier.notifyDirectoryChanged(Path("/elsewhere"));
   EXPECT_EQ(second.heard.size(), 1u);
   notifier.stopWatching();
}

TEST(FileSystemChangeNotifierTest, OnePathTakesSeveralCallbacksAndOnlyANewerTimeIsReported)
{
   GameVolume game(false);
   RecordingNotifier notifier(game.fileSystem());
   Listener first, second;
   game.folder().write("f.txt", "x");
   game.setModified("f.txt", 1000000);
   ASSERT_TRUE(notifier.addNotification(Path("game:/f.txt"), {&first, &Listener::changed}, false));
   ASSERT_TRUE(notifier.addNotification(Path("game:/f.txt"), {&second, &Listener::changed}, false));
   EXPECT_EQ(notifier.added, (std::vector<std::string>{"/"}));
   notifier.startWatching();

   // Each step: the file's new time, and how often each callback has heard of it since the start.
   const struct
   {
      const char* what;
      S64 between; // a change before the last one of the step, 0 for none
      S64 modified;
      size_t firstHeard, secondHeard;
   } steps[] = {
       {"two changes between polls are one report", 2000000, 3000000, 1, 1},
       {"a time moved backwards is no change", 0, 2000000, 1, 1},
       {"an unchanged time is no change", 0, 2000000, 1, 1},
       {"nor one below the last reported", 0, 2500000, 1, 1},
       {"a time newer than the last seen is", 0, 3500000, 2, 2},
   };
   for (const auto& step : steps)
   {
      if (step.between)
         game.setModified("f.txt", step.between);
      game.setModified("f.txt", step.modified);
      notifier.notifyDirectoryChanged(Path("/"));
      EXPECT_EQ(first.heard.size(), step.firstHeard) << step.what;
      EXPECT_EQ(second.heard.size(), step.secondHeard) << step.what;
   }

   // Removing one callback keeps the file for the other; the folder's watch goes with the last.
   EXPECT_TRUE(notifier.removeNotification(Path("game:/f.txt"), {&first, &Listener::changed}));
   EXPECT_TRUE(notifier.removed.empty());
   game.setModified("f.txt", 4000000);
   notifier.notifyDirectoryChanged(Path("/"));
   EXPECT_EQ(first.heard.size(), 2u);
   EXPECT_EQ(second.heard, (std::vector<std::string>{"game:/f.txt", "game:/f.txt", "game:/f.txt"}));
   EXPECT_TRUE(notifier.removeNotification(Path("game:/f.txt"), {&second, &Listener::changed}));
   EXPECT_EQ(notifier.removed, (std::vector<std::string>{"/"}));
   notifier.stopWatching();
}
