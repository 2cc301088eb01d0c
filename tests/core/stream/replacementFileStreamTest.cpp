// The one way savers write a whole file: beside the target, checked, then put in its place. A
// disk that fills up or a folder that cannot be written leaves the old file whole.

#include "core/stream/replacementFileStream.h"

#include "core/gameVolume.h"
#include "support/faultVolume.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::string readNative(const std::string& path)
{
   std::ifstream in(path, std::ios::binary);
   if (!in)
      return "<missing>";
   return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// The names in a folder, so a test sees that nothing was left beside the target.
std::vector<std::string> namesIn(const std::string& folder)
{
   std::vector<std::string> names;
   for (const auto& entry : std::filesystem::directory_iterator(folder))
      names.push_back(entry.path().filename().string());
   std::sort(names.begin(), names.end());
   return names;
}

bool saveText(const char* target, const std::string& text, bool keepContents = false)
{
   ReplacementFileStream stream;
   return stream.openReplacing(target, keepContents) && stream.writeBytes(U32(text.size()), text.data()) &&
          stream.commit();
}
} // namespace

TEST(ReplacementFileStreamTest, CommitPutsTheNewFileInPlaceAndLeavesNothingBeside)
{
   GameVolume game(false);
   game.folder().write("prefs.cs", "old");
   // Files of the names a save would use beside the target belong to someone else.
   game.folder().write("prefs.cs.tmp", "not ours");
   game.folder().write("prefs.cs.old", "a backup");

   EXPECT_TRUE(saveText("game:/prefs.cs", "new"));
   EXPECT_EQ(readNative(game.native("prefs.cs")), "new");
   EXPECT_EQ(readNative(game.native("prefs.cs.tmp")), "not ours");
   EXPECT_EQ(readNative(game.native("prefs.cs.old")), "a backup");
   EXPECT_EQ(namesIn(game.folder().path()),
             (std::vector<std::string>{"prefs.cs", "prefs.cs.old", "prefs.cs.tmp"}));

   EXPECT_TRUE(saveText("game:/made/deep/new.txt", "fresh"));
   EXPECT_EQ(readNative(game.native("made/deep/new.txt")), "fresh");

   EXPECT_TRUE(saveText("game:/prefs.cs", " and more", true));
   EXPECT_EQ(readNative(game.native("prefs.cs")), "new and more");
   EXPECT_TRUE(saveText("game:/appended.txt", "first", true));
   EXPECT_EQ(readNative(game.native("appended.txt")), "first");
}

TEST(ReplacementFileStreamTest, AStreamDroppedOrDiscardedLeavesTheTarget)
{
   GameVolume game(false);
   game.folder().write("data.bin", "kept");
   {
      ReplacementFileStream stream;
      ASSERT_TRUE(stream.openReplacing("game:/data.bin"));
      stream.writeRawText("lost");
   }
   ReplacementFileStream stream;
   ASSERT_TRUE(stream.openReplacing("game:/data.bin"));
   stream.writeRawText("lost");
   stream.discard();
   EXPECT_FALSE(stream.commit());
   EXPECT_EQ(readNative(game.native("data.bin")), "kept");
   EXPECT_EQ(namesIn(game.folder().path()), std::vector<std::string>{"data.bin"});
}

TEST(ReplacementFileStreamTest, AFullDiskOrAReadOnlyFolderKeepsTheOldFile)
{
   VL2Test::TempFolder folder;
   VL2Test::FaultVolumeMount mount("full", folder.path());
   const std::string big(20000, 'x');
   // Room for none, a few bytes, and just under, at and over one 8 KiB buffer of the stream.
   for (U64 room : {0u, 5u, 8191u, 8192u, 8193u, 19999u})
   {
      folder.write("save.dat", "old contents");
      mount.volume().room = room;
      EXPECT_FALSE(saveText("full:/save.dat", big)) << room;
      EXPECT_FALSE(saveText("full:/save.dat", big, true)) << room;
      EXPECT_EQ(readNative(folder.file("save.dat")), "old contents") << room;
      EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"save.dat"}) << room;
   }
   mount.volume().room = 20000;
   EXPECT_TRUE(saveText("full:/save.dat", big));
   EXPECT_EQ(readNative(folder.file("save.dat")), big);

   mount.volume().room = ~U64(0);
   mount.volume().readOnlyFolder = true;
   EXPECT_FALSE(saveText("full:/save.dat", "new"));
   EXPECT_FALSE(saveText("full:/other.dat", "new"));
   EXPECT_EQ(readNative(folder.file("save.dat")), big);
   EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"save.dat"});
}

TEST(ReplacementFileStreamTest, TheNativeReplaceKeepsPermissionsAndRefusesFolders)
{
   GameVolume game(false);
   game.folder().write("secret.cfg", "old");
   chmod(game.native("secret.cfg").c_str(), 0600);
   EXPECT_TRUE(saveText("game:/secret.cfg", "new"));
   struct stat info;
   ASSERT_EQ(stat(game.native("secret.cfg").c_str(), &info), 0);
   EXPECT_EQ(info.st_mode & 07777, 0600u);

   std::filesystem::create_directory(game.native("folder"));
   EXPECT_FALSE(saveText("game:/folder", "text"));
   EXPECT_TRUE(std::filesystem::is_directory(game.native("folder")));
   EXPECT_EQ(namesIn(game.folder().path()), (std::vector<std::string>{"folder", "secret.cfg"}));
}

TEST(ReplacementFileStreamTest, ARealReadOnlyFolderKeepsTheOldFile)
{
   if (geteuid() == 0)
      GTEST_SKIP() << "permissions do not bind the superuser";
   GameVolume game(false);
   game.folder().write("locked/file.txt", "old");
   chmod(game.native("locked").c_str(), 0555);
   EXPECT_FALSE(saveText("game:/locked/file.txt", "new"));
   chmod(game.native("locked").c_str(), 0755);
   EXPECT_EQ(readNative(game.native("locked/file.txt")), "old");
   EXPECT_EQ(namesIn(game.native("locked")), std::vector<std::string>{"file.txt"});
}
