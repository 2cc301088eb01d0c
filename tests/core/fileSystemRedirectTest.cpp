/*
 * Mounts one path as a volume of its own and checks that files, renames and change reports pass
 * through to the target. GameVolume supplies the real folder behind it, so results can be checked
 * both through the mounted name and on disk. Each test mounts its target before the redirect and
 * unmounts the redirect while the target is still there.
 */
#include "core/fileSystemRedirect.h"

#include "core/gameVolume.h"
#include "core/stream/fileStream.h"
#include "core/util/journal/process.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

using namespace Korvex;

namespace
{
// Records each reported path as text. It is subscribed as an object and member function pair, and
// the same pair is needed to remove the subscription.
struct RedirectChangeLog
{
   std::vector<std::string> paths;
   void changed(const Path& path) { paths.push_back(path.fullPathString().chars()); }
};
} // namespace

TEST(FileSystemRedirectTest, ForwardsIntoTheTargetFolder)
{
   GameVolume game;
   ASSERT_TRUE(FS::mount("shadergen", Path("game:/cache/")));
   FS::FileSystemRef redirect = FS::fileSystemForPath(Path("shadergen:/x"));
   ASSERT_TRUE(redirect);
   EXPECT_EQ(redirect->typeName(), String("Redirect"));
   // The root is exchanged for the target folder: "shadergen:/" becomes "game:/cache/" and the
   // rest is appended.
   EXPECT_EQ(static_cast<FileSystemRedirect*>(redirect.get())
                 ->mergePath(Path("shadergen:/procedural/a.hlsl"))
                 .fullPathString(),
             String("game:/cache/procedural/a.hlsl"));

   // The redirect forwards; it does not make its target folder.
   std::filesystem::create_directory(game.native("cache"));
   FileStream* stream = FileStream::openNew("shadergen:/procedural/a.hlsl", FS::File::Write);
   ASSERT_NE(stream, nullptr);
   stream->writeRawText("shader");
   // Closes the file before it is looked for on disk and renamed.
   delete stream;
   EXPECT_TRUE(std::filesystem::exists(game.native("cache/procedural/a.hlsl")));
   EXPECT_TRUE(FS::fileExists(Path("shadergen:/procedural/a.hlsl")));
   EXPECT_TRUE(FS::renamePath(Path("shadergen:/procedural/a.hlsl"), Path("shadergen:/procedural/b.hlsl")));
   EXPECT_TRUE(FS::fileExists(Path("game:/cache/procedural/b.hlsl")));

   FS::unmount("shadergen");
}

TEST(FileSystemRedirectTest, RenamingAcrossFileSystemsBehindTheTargetFails)
{
   // Both volumes are mounted on the root "multi", each over its own folder.
   GameVolume older(false, "multi");
   GameVolume newer(false, "multi");
   newer.folder().write("only-new.txt", "n");
   FS::mount("r", Path("multi:/"));
   // The existing name is served by the newer volume, the new one by the older.
   EXPECT_FALSE(FS::renamePath(Path("r:/only-new.txt"), Path("r:/renamed.txt")));
   EXPECT_TRUE(std::filesystem::exists(newer.native("only-new.txt")));
   FS::unmount("r");
}

TEST(FileSystemRedirectTest, ChangesAreReportedWithTheMergedPath)
{
   GameVolume game;
   game.folder().write("cache/s.txt", "s");
   // Access and modification time, a fixed number of seconds after the epoch. Setting 1000000 and
   // later 4000000 makes the change plain whatever the clock's resolution.
   timespec earlier[2] = {{1000000, 0}, {1000000, 0}};
   utimensat(AT_FDCWD, game.native("cache/s.txt").c_str(), earlier, 0);
   FS::mount("shadergen", Path("game:/cache/"));
   RedirectChangeLog log;
   ASSERT_TRUE(FS::addChangeNotification(Path("shadergen:/s.txt"), {&log, &RedirectChangeLog::changed}));
   FS::startFileChangeNotifications();
   timespec later[2] = {{4000000, 0}, {4000000, 0}};
   utimensat(AT_FDCWD, game.native("cache/s.txt").c_str(), later, 0);
   // The change is delivered while events are processed, so the log is read after this.
   Process::processEvents();
   EXPECT_EQ(log.paths, (std::vector<std::string>{"game:/cache/s.txt"}));
   EXPECT_TRUE(FS::removeChangeNotification(Path("shadergen:/s.txt"), {&log, &RedirectChangeLog::changed}));
   FS::unmount("shadergen");
}
