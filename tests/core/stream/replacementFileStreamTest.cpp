// The one way savers write a whole file: beside the target, checked, then put in its place. A
// disk that fills up or a folder that cannot be written leaves the old file whole.

#include "core/stream/replacementFileStream.h"
#include "support/testPaths.h"

#include "app/net/banList.h"
#include "console/scriptTestSupport.h"
#include "core/gameVolume.h"
#include "support/faultVolume.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// The marker keeps a missing file apart from an empty one and shows up in the failure message.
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
   // Directory iteration has no fixed order, so the names are sorted to compare with a fixed list.
   std::sort(names.begin(), names.end());
   return names;
}

// Saves the text in one go and answers whether it is in place. The commit is reached only if the
// stream opened and took the bytes; otherwise the stream is destroyed uncommitted and the target
// stays. A short text may sit in the buffer until the commit, so a full disk can first show in the
// commit's answer.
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

   // Neither made nor made/deep exists yet; the save creates them.
   EXPECT_TRUE(saveText("game:/made/deep/new.txt", "fresh"));
   EXPECT_EQ(readNative(game.native("made/deep/new.txt")), "fresh");

   // With keepContents the new file starts from the old text, so "new" becomes "new and more".
   // Where there is no target it simply starts empty.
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
      // Leaving the scope without a commit must drop the temporary. The second stream below does
      // the same through discard, after which a commit is refused; the listing at the end covers
      // both.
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

TEST(ReplacementFileStreamTest, TwoProcessesSavingOneFileAtOnceEachWriteTheirOwnTemporary)
{
   GameVolume game(false);
   game.folder().write("cache.uft", "old");
   // The parent writes its text in two halves of 2048 bytes with the child's complete save in
   // between, so any sharing of a temporary would mix the two texts.
   const std::string parentText(4096, 'p');
   ReplacementFileStream stream;
   ASSERT_TRUE(stream.openReplacing("game:/cache.uft"));
   ASSERT_TRUE(stream.writeBytes(U32(parentText.size() / 2), parentText.data()));
   // The temporary carries this process's id, so a process saving the same file cannot open it.
   const std::vector<std::string> open = namesIn(game.folder().path());
   // The listing is sorted and the temporary's name begins with the target's, so the target is
   // first and the temporary second.
   ASSERT_EQ(open.size(), 2u);
   // A result of 0 from rfind with start 0 means that the name begins with this text. What follows
   // the dash is left open.
   EXPECT_EQ(open[1].rfind("cache.uft.tmp" + std::to_string(getpid()) + "-", 0), 0u) << open[1];

   const pid_t child = fork();
   ASSERT_GE(child, 0);
   // The child inherits a copy of the parent's open stream. _exit ends it without running
   // destructors, so that copy cannot touch the parent's temporary, and the child does not go on
   // to run the remaining tests.
   if (child == 0)
      _exit(saveText("game:/cache.uft", "the child's whole file") ? 0 : 1);
   int status = 0;
   ASSERT_EQ(waitpid(child, &status, 0), child);
   EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
   // The child's file is in place while the parent's temporary is still open. The parent commits
   // later and replaces it as a whole, so the last commit wins.
   EXPECT_EQ(readNative(game.native("cache.uft")), "the child's whole file");

   ASSERT_TRUE(stream.writeBytes(U32(parentText.size() / 2), parentText.data() + parentText.size() / 2));
   ASSERT_TRUE(stream.commit());
   EXPECT_EQ(readNative(game.native("cache.uft")), parentText);
   EXPECT_EQ(namesIn(game.folder().path()), std::vector<std::string>{"cache.uft"});
}

TEST(ReplacementFileStreamTest, AFullDiskOrAReadOnlyFolderKeepsTheOldFile)
{
   VL2Test::TempFolder folder;
   // The mounted volume serves the real folder, but room limits the bytes it accepts and
   // readOnlyFolder makes it refuse new files, so both faults can be produced without filling a
   // disk.
   VL2Test::FaultVolumeMount mount("full", folder.path());
   const std::string big(20000, 'x');
   // Room for none, a few bytes, and just under, at and over one 8 KiB buffer of the stream.
   for (U64 room : {0u, 5u, 8191u, 8192u, 8193u, 19999u})
   {
      folder.write("save.dat", "old contents");
      mount.volume().room = room;
      EXPECT_FALSE(saveText("full:/save.dat", big)) << room;
      // Keeping the contents adds the 12 old bytes to the 20000 new ones, so room for 0 or 5 bytes
      // cannot hold even the part to be carried over.
      EXPECT_FALSE(saveText("full:/save.dat", big, true)) << room;
      EXPECT_EQ(readNative(folder.file("save.dat")), "old contents") << room;
      EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"save.dat"}) << room;
   }
   // Exactly the size of the text is enough; the old file beside it does not count against the
   // room.
   mount.volume().room = 20000;
   EXPECT_TRUE(saveText("full:/save.dat", big));
   EXPECT_EQ(readNative(folder.file("save.dat")), big);

   // Lifts the space limit, so that only the read-only folder can make the next saves fail.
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
   // Set to something narrower than usual for a new file, so the check below fails if the
   // replacement brings its own permissions. The mask 07777 strips the file type from st_mode and
   // keeps the permission bits.
   chmod(game.native("secret.cfg").c_str(), 0600);
   EXPECT_TRUE(saveText("game:/secret.cfg", "new"));
   struct stat info;
   ASSERT_EQ(stat(game.native("secret.cfg").c_str(), &info), 0);
   EXPECT_EQ(info.st_mode & 07777, 0600u);

   std::filesystem::create_directory(game.native("folder"));
   // A folder in the target's place must be neither replaced nor removed, and the refused save
   // must leave no temporary next to it.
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
   // Without write permission on the folder no temporary can be created in it, even though
   // file.txt itself could still be written.
   chmod(game.native("locked").c_str(), 0555);
   EXPECT_FALSE(saveText("game:/locked/file.txt", "new"));
   // Write permission comes back before the checks so that the temporary folder can be cleaned up.
   // The save above uses EXPECT, not ASSERT, so this line is reached even if that check fails.
   chmod(game.native("locked").c_str(), 0755);
   EXPECT_EQ(readNative(game.native("locked/file.txt")), "old");
   EXPECT_EQ(namesIn(game.native("locked")), std::vector<std::string>{"file.txt"});
}

// --- the engine's savers ----------------------------------------------------------------------------

namespace
{
// Runs the savers from script, as callers do. The ban list is created after the script environment
// is up and destroyed before it goes down, since BanList::export works on that global list.
class SaversTest : public ScriptRunTest::ScriptFixture
{
protected:
   void SetUp() override
   {
      ScriptRunTest::ScriptFixture::SetUp();
      BanList::createGlobal();
   }
   void TearDown() override
   {
      BanList::destroyGlobal();
      ScriptRunTest::ScriptFixture::TearDown();
   }
   /// Runs the script with every "%p" replaced by the path and "{fixtures}" by the fixture folder.
   std::string run(std::string script, const std::string& path)
   {
      // Every occurrence is replaced, wherever it stands, so a script must not use a local
      // variable whose name begins with p. Each search starts from the front again, so the path
      // must not contain %p itself or the loop would not end.
      for (size_t at; (at = script.find("%p")) != std::string::npos;)
         script.replace(at, 2, path);
      const std::string fixtures = "{fixtures}";
      for (size_t at; (at = script.find(fixtures)) != std::string::npos;)
         script.replace(at, fixtures.size(), VL2Test::fixturePath());
      return eval(script.c_str());
   }
};

/// Each saver, its script (answering the saver's result, "" for savers without one) and the error
/// line a failure to write prints; a failure to create the file may print its own (openError), and
/// a saver may answer true for it (scripts rely on that of dumpToStream).
struct Saver
{
   const char* name;
   const char* script;
   const char* errorLine;
   // Null means that a failure to create the file prints errorLine too.
   const char* openError;
   bool trueWhenItCannotCreate = false;
};

// The error texts are searched for as parts of a printed line, and several contain
// saving:/saved.file, so the test has to use that mount and file name. Scripts delete the objects
// they create, which frees names such as SaverMatch for the next round. In the FileObject script,
// close stands first in its && so that it runs whatever writeLine answered: a short line is still
// buffered then, and the close is where the disk refuses it.
const Saver kSavers[] = {
    {"SimJSONDocument.saveFile",
     "%j = new SimJSONDocument(); %j.addHash(); %j.setHashKey(\"k\", \"new contents\"); %r = "
     "%j.saveFile(\"%p\");"
     "%j.delete(); return %r;",
     "SimJSONDocument::saveFile - could not write", nullptr},
    {"SimXMLDocument.saveFile",
     "%x = new SimXMLDocument(); %x.addHeader(); %x.pushNewElement(\"r\"); %x.addText(\"new contents\");"
     "%r = %x.saveFile(\"%p\"); %x.delete(); return %r;",
     "SimXMLDocument::saveFile - could not write", nullptr},
    {"Settings.write",
     "%s = new Settings(SaverSettings) { file = \"%p\"; }; %s.setValue(\"a\", \"new contents\");"
     "%r = %s.write(); %s.delete(); return %r;",
     "SimXMLDocument::saveFile - could not write", nullptr},
    {"saveObject",
     "%o = new ScriptObject() { big = \"new contents\"; }; %r = saveObject(%o, \"%p\"); %o.delete(); return "
     "%r;",
     "Sim::saveObjectToFile - could not write", "Sim::saveObjectToFile - could not create"},
    {"export", "$pref::SaverTest::x = \"new contents\"; export(\"$pref::SaverTest::*\", \"%p\");",
     "export - could not write", "Unable to open file 'saving:/saved.file for writing."},
    {"BanList::export", "BanList::add(7, \"IP:1.2.3.4:5\", -1); BanList::export(\"%p\");",
     "BanList::export - could not write", "BanList::export - could not create"},
    {"FileObject",
     "%f = new FileObject(); %r = %f.openForWrite(\"%p\") && %f.writeLine(\"new contents\");"
     "%r = %f.close() && %r; %f.delete(); return %r;",
     "FileObject::close - could not write", "FileObject::openForWrite - could not open"},
    {"ActionMap.save",
     "%m = new ActionMap(SaverMap); %m.bindCmd(keyboard, \"a\", \"echo(1);\", \"\"); %m.save(\"%p\");"
     "%m.delete();",
     "ActionMap::save - could not write", "Unable to open file 'saving:/saved.file' for writing."},
    // The game's savers: a match, collated turn files, a message and a file from the store.
    {"saveEncounter",
     "%m = new DedavudeZozoroz(SaverMatch); %r = saveEncounter(\"%p\", \"turn\"); %m.delete(); return %r;",
     "Encounter::saveTo - could not write", "Encounter::saveTo: could not open save file"},
    {"collateTurnFiles",
     "%m = new DedavudeZozoroz(SaverMatch); %d = new GamePlayerData(trialWalker);"
     "%r = collateTurnFiles(\"{fixtures}/game/turnSide1.enc\", \"{fixtures}/game/turnSide2.enc\", \"%p\", 2);"
     "%d.delete(); %m.delete(); return %r;",
     "DedavudeZozoroz::collateFiles - saving:/saved.file not written", nullptr},
    {"CommMessageProcessor.dumpToStream",
     "%c = new CommMessageProcessor(); %c.setSection(\"s\"); %c.appendData(); %c.datax = \"new contents\";"
     "%c.saveData(0); %r = %c.dumpToStream(\"%p\"); %c.delete(); return %r;",
     "CommMessageProcessor::dumpToStream - could not write",
     "CommMessageProcessor::dumpToStream - could not open", true},
    {"fetchFileFromDB",
     "%d = new SQLiteObject(DB); %d.openDatabase(\":memory:\");"
     "%d.query(\"CREATE TABLE fileTable(name TEXT, contents BLOB, team TEXT)\", 0);"
     "%d.query(\"INSERT INTO fileTable VALUES('saved', 'new contents', '1')\", 0);"
     "fetchFileFromDB(\"saved\", \"1\", \"%p\"); %d.delete();",
     "fetchFileFromDB - could not write", "Could not open saving:/saved.file for writing"},
};
} // namespace

TEST_F(SaversTest, EverySaverOnAFullDiskOrInAReadOnlyFolderKeepsTheOldFile)
{
   VL2Test::TempFolder folder;
   VL2Test::FaultVolumeMount mount("saving", folder.path());
   enum Fault
   {
      NoRoom,
      RoomForTenBytes,
      ReadOnlyFolder,
   };
   for (const Saver& saver : kSavers)
      for (Fault fault : {NoRoom, RoomForTenBytes, ReadOnlyFolder})
      {
         // Written anew each round, so a saver that damages the file does not make the following
         // ones fail too.
         folder.write("saved.file", "old contents");
         // The text saved is "new contents", 12 bytes before any formatting, so ten bytes let a
         // write begin and break off midway. The read-only case has unlimited room, which keeps
         // the two faults apart.
         mount.volume().room = fault == NoRoom ? 0 : fault == RoomForTenBytes ? 10 : ~U64(0);
         mount.volume().readOnlyFolder = fault == ReadOnlyFolder;
         // Discards what was printed before, so the lines taken after the run belong to this saver
         // and fault alone.
         takeLines();
         const std::string result = run(saver.script, "saving:/saved.file");
         const bool answersTrue = fault == ReadOnlyFolder && saver.trueWhenItCannotCreate;
         // A failed save answers 0, or 1 where the table allows it for a file that cannot be
         // created. Savers without a result give an empty string.
         EXPECT_TRUE(result == (answersTrue ? "1" : "0") || result.empty())
             << saver.name << " " << fault << ": " << result;
         const std::vector<std::string> lines = takeLines();
         // Only the read-only folder prevents creating the file, so openError can apply there
         // alone; lack of room appears later, as a failed write.
         const char* expected =
             fault == ReadOnlyFolder && saver.openError ? saver.openError : saver.errorLine;
         EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                 [&](const std::string& line)
                                 { return line.find(expected) != std::string::npos; }))
             << saver.name << " " << fault;
         EXPECT_EQ(readNative(folder.file("saved.file")), "old contents") << saver.name << " " << fault;
         EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"saved.file"})
             << saver.name << " " << fault;
      }

   // The same scripts must succeed on a healthy volume; otherwise the failures above could come
   // from a broken script and not from the fault.
   mount.volume().room = ~U64(0);
   mount.volume().readOnlyFolder = false;
   for (const Saver& saver : kSavers)
   {
      folder.write("saved.file", "old contents");
      const std::string result = run(saver.script, "saving:/saved.file");
      EXPECT_TRUE(result == "1" || result.empty()) << saver.name << ": " << result;
      const std::string written = readNative(folder.file("saved.file"));
      // Formats differ between savers, so it is enough that the old text is gone and something was
      // written.
      EXPECT_NE(written, "old contents") << saver.name;
      EXPECT_FALSE(written.empty()) << saver.name;
      EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"saved.file"}) << saver.name;
   }
}

TEST_F(SaversTest, FileObjectWritesTellTheScriptTheyFailed)
{
   VL2Test::TempFolder folder;
   VL2Test::FaultVolumeMount mount("saving", folder.path());
   folder.write("log.txt", "kept");
   const std::string line(3000, 'x');
   eval("$f = new FileObject();");
   ASSERT_EQ(eval("return $f.openForWrite(\"saving:/log.txt\");"), "1");
   // Limited only after opening. Two lines of 3000 characters fit the 8192-byte buffer; the third
   // passes it, and the flush of a full block does not fit into 5000 bytes.
   mount.volume().room = 5000;
   // The stream holds 8 KiB before it writes: the third line reaches the disk and fails there.
   std::vector<std::string> answers;
   for (int i = 0; i < 4; i++)
      answers.push_back(run("return $f.writeLine(\"" + line + "\");", ""));
   // The fourth line fails as well, because the block that could not be written still fills the
   // buffer.
   EXPECT_EQ(answers, (std::vector<std::string>{"1", "1", "0", "0"}));
   // The close must report the loss and give up the replacement, so log.txt keeps its old text and
   // not the 5000 bytes there was room for.
   EXPECT_EQ(eval("return $f.close();"), "0");
   EXPECT_EQ(readNative(folder.file("log.txt")), "kept");

   // Appending writes in place: what fits is there, and the script is told the rest is not.
   mount.volume().room = 10;
   ASSERT_EQ(eval("return $f.openForAppend(\"saving:/log.txt\");"), "1");
   // The 16 characters stay in the buffer when writeLine returns, so the failure is known only at
   // the close, whose answer is the one checked.
   EXPECT_EQ(eval("$f.writeLine(\"0123456789abcdef\"); return $f.close();"), "0");
   // Not open for writing: nothing to write to.
   EXPECT_EQ(eval("return $f.writeLine(\"x\");"), "0");
   // With no file open there is nothing left to lose, so closing again answers 1.
   EXPECT_EQ(eval("return $f.close();"), "1");
   eval("$f.delete();");
}
