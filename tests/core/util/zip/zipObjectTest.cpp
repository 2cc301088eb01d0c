// The script face of zip archives, checked against Info-ZIP's zip and unzip.

#include "core/util/zip/zipObject.h"

#include "core/scriptFaceFixture.h"
#include "core/util/zip/zipTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace
{
// Tests drive the archive through script text and compare the returned strings, so a true result
// reads "1", a false one "0" and a missing object "".
class ZipObjectTest : public ScriptFaceTest::Fixture
{
protected:
   // The base set-up comes first because eval() belongs to it. Each test then starts with a new
   // $zip that has no archive open.
   void SetUp() override
   {
      ScriptFaceTest::Fixture::SetUp();
      eval("$zip = new ZipObject();");
   }

   // The path goes in without escaping, so names passed here must hold no quotes or backslashes;
   // escaped() is for text that does.
   std::string quoted(const std::string& name) const
   {
      std::string text = "\"";
      text += path(name);
      return text + "\"";
   }
   std::string run(const std::string& text) { return eval(text.c_str()); }
   /// The text as a script string literal holds it.
   static std::string escaped(const std::string& text)
   {
      std::string out;
      for (char c : text)
      {
         // A name such as ..\back.txt is passed on as ..\\back.txt, which the script parser turns
         // back into the single backslash.
         if (c == '\\' || c == '"')
            out += '\\';
         out += c;
      }
      return out;
   }
   /// An archive made by Info-ZIP of the files given, stored without compression.
   void makeStoredArchive(const std::string& archive, const ZipTest::Members& members)
   {
      ZipTest::writeMembers(mFolder, "zipsrc", members);
      // The cd makes zip store bare member names instead of full paths. -0 turns compression off,
      // so both sizes in the listing are equal, and -X leaves out extra file attributes.
      std::vector<std::string> argv = {"sh", "-c",
                                       "cd " + path("zipsrc") + " && zip -q -0 -X " + path(archive)};
      // The names are appended to the shell command unquoted, so members must have no spaces or
      // shell characters.
      for (const auto& member : members)
         argv.back() += " " + member.first;
      ZipTest::run(argv);
   }
   std::string unzipTest(const std::string& archive) { return ZipTest::run({"unzip", "-t", path(archive)}); }
};
} // namespace

TEST_F(ZipObjectTest, ListsTheEntriesOfAToolMadeArchive)
{
   makeStoredArchive("hello.zip", {{"a.txt", "hello"}});
   EXPECT_EQ(run("return $zip.openArchive(" + quoted("hello.zip") + ");"), "1");
   EXPECT_EQ(run("return $zip.getFileEntryCount();"), "1");
   // The fields are separated by tabs: the name, the two sizes, the method (0 for stored) and the
   // CRC in hexadecimal without a prefix.
   EXPECT_EQ(run("return $zip.getFileEntry(0);"), "a.txt\t5\t5\t0\t3610a686");
   // An index past the end or below zero gives an empty string rather than an error.
   EXPECT_EQ(run("return $zip.getFileEntry(1);"), "");
   EXPECT_EQ(run("return $zip.getFileEntry(-1);"), "");

   // The member is stored as a.txt, so this also checks that the lookup ignores case. The result
   // identifies a stream object and can be spliced into later script text.
   const std::string stream = run("return $zip.openFileForRead(\"A.TXT\");");
   ASSERT_NE(stream, "");
   EXPECT_EQ(run("return " + stream + ".readLine();"), "hello");
   EXPECT_EQ(run("return $zip.openFileForRead(\"none.txt\");"), "");

   // Read mode refuses writing and deleting.
   EXPECT_EQ(run("return $zip.openFileForWrite(\"b.txt\");"), "");
   EXPECT_EQ(run("return $zip.deleteFile(\"a.txt\");"), "0");
   run("$zip.closeArchive();");
   // The archive deletes the streams it handed out when it closes, so a script must not use them
   // afterwards.
   EXPECT_EQ(run("return isObject(" + stream + ");"), "0");
   // The @ joins the count "0" to an empty entry; anything left of the old listing would lengthen
   // the result.
   EXPECT_EQ(run("return $zip.getFileEntryCount() @ $zip.getFileEntry(0);"), "0");
}

TEST_F(ZipObjectTest, WritesArchivesThatUnzipAccepts)
{
   mFolder.write("source.txt", "added from disk\n");
   // The mode is given in different letter case across these tests, as WRITE, readWrite and write,
   // and each is accepted.
   EXPECT_EQ(run("return $zip.openArchive(" + quoted("new.zip") + ", \"WRITE\");"), "1");
   EXPECT_EQ(run("return $zip.addFile(" + quoted("source.txt") + ", \"docs/source.txt\");"), "1");
   // The pieces join into one script, so every statement needs its own semicolon. $unclosed is
   // never passed to closeFile, which leaves it to closeArchive to finish that member.
   run("$s = $zip.openFileForWrite(\"notes/written.txt\");"
       "$s.writeLine(\"through a stream\");"
       "$zip.closeFile($s);"
       "$unclosed = $zip.openFileForWrite(\"unclosed.txt\");"
       "$unclosed.writeLine(\"committed on close\");"
       "$zip.closeArchive();");

   EXPECT_NE(unzipTest("new.zip").find("No errors detected"), std::string::npos);
   // addFile copies the file's bytes unchanged, so the lone \n stays, while writeLine ends its
   // lines with \r\n in the two members below.
   EXPECT_EQ(ZipTest::run({"unzip", "-p", path("new.zip"), "docs/source.txt"}), "added from disk\n");
   EXPECT_EQ(ZipTest::run({"unzip", "-p", path("new.zip"), "notes/written.txt"}), "through a stream\r\n");
   EXPECT_EQ(ZipTest::run({"unzip", "-p", path("new.zip"), "unclosed.txt"}), "committed on close\r\n");
}

TEST_F(ZipObjectTest, EditsInReadWriteMode)
{
   makeStoredArchive("edit.zip", {{"keep.txt", "kept"}, {"drop.txt", "dropped"}});
   mFolder.write("extra.txt", "extra");
   EXPECT_EQ(run("return $zip.openArchive(" + quoted("edit.zip") + ", \"readWrite\");"), "1");
   EXPECT_EQ(run("return $zip.deleteFile(\"drop.txt\");"), "1");
   // Deleting does not shrink the listing at once: both entries are still counted here, and
   // drop.txt goes when the archive is closed.
   EXPECT_EQ(run("return $zip.getFileEntryCount();"), "2");
   // With false as the third argument an existing member is not replaced, so the original keep.txt
   // must survive.
   EXPECT_EQ(run("return $zip.addFile(" + quoted("extra.txt") + ", \"keep.txt\", false);"), "0");
   EXPECT_EQ(run("return $zip.addFile(" + quoted("extra.txt") + ", \"extra.txt\");"), "1");
   run("$zip.closeArchive();");

   EXPECT_NE(unzipTest("edit.zip").find("No errors detected"), std::string::npos);
   // zipinfo -1 prints one name per line in directory order, so this checks that the kept member
   // stays ahead of the added one as well as that drop.txt is gone.
   EXPECT_EQ(ZipTest::run({"zipinfo", "-1", path("edit.zip")}), "keep.txt\nextra.txt\n");

   EXPECT_EQ(run("return $zip.openArchive(" + quoted("edit.zip") + ");"), "1");
   EXPECT_EQ(run("return $zip.getFileEntryCount();"), "2");
   // Nothing in this test has made the out folder, so extractFile has to create it.
   EXPECT_EQ(run("return $zip.extractFile(\"extra.txt\", " + quoted("out/extra.txt") + ");"), "1");
   EXPECT_EQ(ZipTest::readFile(path("out/extra.txt")), "extra");
   EXPECT_EQ(run("return $zip.extractFile(\"missing.txt\", " + quoted("out/missing.txt") + ");"), "0");
}

TEST_F(ZipObjectTest, NamesBeyondAsciiReadTheSameInEveryTool)
{
   // The e after \xA9 is written as \x65 because a hex escape takes in every hex digit that
   // follows: \xA9e would be read as one value too large for a char.
   const std::string umlaut = "donn\xC3\xA9\x65s/\xC3\x84rger.txt";
   const std::string kanji = "\xE6\x97\xA5\xE6\x9C\xAC.txt";
   mFolder.write("source.txt", "from disk\n");
   EXPECT_EQ(run("return $zip.openArchive(" + quoted("names.zip") + ", \"WRITE\");"), "1");
   run("$s = $zip.openFileForWrite(\"" + umlaut + "\"); $s.writeLine(\"umlaut\"); $zip.closeFile($s);");
   EXPECT_EQ(run("return $zip.addFile(" + quoted("source.txt") + ", \"" + kanji + "\");"), "1");
   // A backslash separates nothing in a zip file: it is stored as a slash.
   EXPECT_EQ(run("return $zip.addFile(" + quoted("source.txt") + ", \"docs\\\\read.txt\");"), "1");
   run("$zip.closeArchive();");

   // The tools print names according to the locale. Under a UTF-8 one the listings hold the same
   // bytes as the names, so a plain find() can compare them.
   const std::vector<std::string> utf8 = {"LANG=C.UTF-8", "LC_ALL=C.UTF-8"};
   std::string unzipListing, sevenZipListing;
   EXPECT_EQ(VL2Test::runProgram({"/usr/bin/unzip", "-l", path("names.zip")}, &unzipListing, utf8), 0);
   EXPECT_EQ(VL2Test::runProgram({"/usr/bin/7z", "l", path("names.zip")}, &sevenZipListing, utf8), 0);
   // Python encodes the names itself and writes to the byte buffer, which keeps the check
   // independent of the console encoding.
   const std::string pythonNames =
       ZipTest::python("import sys, zipfile\n"
                       "names = zipfile.ZipFile(sys.argv[1]).namelist()\n"
                       "sys.stdout.buffer.write('\\n'.join(names).encode() + b'\\n')\n",
                       {path("names.zip")});
   // The four backslashes in the C++ literal are two in the script and one in the member name,
   // which is stored as a slash.
   EXPECT_EQ(pythonNames, umlaut + "\n" + kanji + "\ndocs/read.txt\n");
   for (const std::string& name : {umlaut, kanji, std::string("docs/read.txt")})
   {
      EXPECT_NE(unzipListing.find(name), std::string::npos) << name << "\n" << unzipListing;
      EXPECT_NE(sevenZipListing.find(name), std::string::npos) << name << "\n" << sevenZipListing;
   }

   // unzip makes the files under those names, readable.
   std::string output;
   ASSERT_EQ(
       VL2Test::runProgram({"/usr/bin/unzip", "-q", path("names.zip"), "-d", path("out")}, &output, utf8), 0)
       << output;
   EXPECT_EQ(ZipTest::readFile(path("out/" + umlaut)), "umlaut\r\n");
   EXPECT_EQ(ZipTest::readFile(path("out/" + kanji)), "from disk\n");
   EXPECT_EQ(ZipTest::readFile(path("out/docs/read.txt")), "from disk\n");
   // Only the read bits are compared, as the others may vary with the umask.
   const auto permissions = std::filesystem::status(path("out/" + kanji)).permissions();
   EXPECT_EQ(permissions & std::filesystem::perms::owner_read, std::filesystem::perms::owner_read);
   EXPECT_EQ(permissions & std::filesystem::perms::others_read, std::filesystem::perms::others_read);
}

TEST_F(ZipObjectTest, UnknownAccessWordsRead)
{
   makeStoredArchive("words.zip", {{"a.txt", "hello"}});
   // The unknown word does not make the call fail. The archive opens as if no mode were given, and
   // the refused write below shows that it is read mode.
   EXPECT_EQ(run("return $zip.openArchive(" + quoted("words.zip") + ", \"append\");"), "1");
   EXPECT_EQ(run("return $zip.openFileForWrite(\"b.txt\");"), "");
   // The failed open also gives up the archive that was open before: words.zip had one entry, yet
   // the count is now 0.
   EXPECT_EQ(run("return $zip.openArchive(" + quoted("missing.zip") + ");"), "0");
   EXPECT_EQ(run("return $zip.getFileEntryCount();"), "0");
}

TEST_F(ZipObjectTest, WrappersAreReusedAfterCloseFile)
{
   makeStoredArchive("reuse.zip", {{"a.txt", "first"}, {"b.txt", "second"}});
   run("$zip.openArchive(" + quoted("reuse.zip") + ");");
   const std::string first = run("return $zip.openFileForRead(\"a.txt\");");
   const std::string second = run("return $zip.openFileForRead(\"b.txt\");");
   // Both members are open at the same time, so they cannot share a wrapper.
   EXPECT_NE(first, second);
   run("$zip.closeFile(" + first + ");");
   // closeFile detaches the member but keeps the wrapper object, which still answers calls, here
   // with an empty status.
   EXPECT_EQ(run("return " + first + ".getStatus();"), "");
   // The freed wrapper is handed out again for another member. A script that keeps a stream after
   // closeFile may therefore find itself reading a different file.
   EXPECT_EQ(run("return $zip.openFileForRead(\"b.txt\");"), first);
   EXPECT_EQ(run("return " + first + ".readLine();"), "second");

   // A wrapper deleted by a script leaves its slot to a new one.
   run("$zip.closeFile(" + first + "); " + first + ".delete();");
   const std::string third = run("return $zip.openFileForRead(\"a.txt\");");
   // The zip object must notice that the wrapper in the slot is gone and create another instead of
   // returning the dead one.
   EXPECT_NE(third, first);
   EXPECT_EQ(run("return " + third + ".readLine();"), "first");
}

TEST_F(ZipObjectTest, CloseFileWantsAStreamOfItsOwn)
{
   // $zip exists but is no stream, and the next call names no object at all; both end in the same
   // message.
   run("$zip.closeFile($zip);");
   EXPECT_TRUE(hasLine("ZipObject::closeFile - Invalid stream specified"));
   run("$zip.closeFile(NoSuchObject);");
   EXPECT_TRUE(hasLine("ZipObject::closeFile - Invalid stream specified"));

   // A stream object that the zip object did not hand out is left alone.
   mFolder.write("plain.txt", "plain");
   makeStoredArchive("own.zip", {{"a.txt", "hello"}});
   run("$zip.openArchive(" + quoted("own.zip") +
       ");"
       "$plain = new FileStreamObject(); $plain.open(" +
       quoted("plain.txt") +
       ", \"read\");"
       "$zip.closeFile($plain);");
   // Reading the first line shows that the file stream is still open and has not been moved.
   EXPECT_EQ(run("return $plain.readLine();"), "plain");
}

TEST_F(ZipObjectTest, MemberNamesThatLeaveTheTargetFolderAreNotExtracted)
{
   // These climb out directly, climb out after entering a folder, start at the root, use a
   // backslash as separator, or begin with a drive or another prefix ending in a colon.
   const std::vector<std::string> escaping = {"../../escape.txt", "a/../../up.txt", "/absolute.txt",
                                              "..\\back.txt",     "c:/drive.txt",   "game:/root.txt"};
   // Dots alone are no reason to refuse: ok/../fine.txt leads back to the target folder itself and
   // never above it.
   const std::vector<std::string> inside = {"ok/../fine.txt", "./here.txt"};
   // The names travel in one argument joined by newlines, which none of them contains, and the
   // Python script splits them again.
   std::string names;
   for (const std::vector<std::string>* list : {&escaping, &inside})
      for (const std::string& name : *list)
         names += (names.empty() ? "" : "\n") + name;
   ZipTest::python("import sys, zipfile\n"
                   "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                   "   for name in sys.argv[2].split('\\n'): z.writestr(zipfile.ZipInfo(name), b'payload')\n",
                   {path("slip.zip"), names});
   // The file makes the target folder exist two levels down, so ../../escape.txt would land in the
   // test folder itself, where the listing at the end would show it.
   mFolder.write("deep/down/keep.txt", "");
   const std::string target = path("deep/down");
   ASSERT_EQ(run("return $zip.openArchive(" + quoted("slip.zip") + ");"), "1");

   // The usual loop of a script that extracts everything: the target built from the member name.
   auto extract = [&](const std::string& name)
   {
      // The name goes through a script variable so that the member looked up and the target path
      // come from the same text.
      run("$name = \"" + escaped(name) + "\";");
      return run("return $zip.extractFile($name, \"" + target + "/\" @ $name);");
   };
   for (const std::string& name : escaping)
   {
      SCOPED_TRACE(name);
      // Refusal is an ordinary "0" plus a console line quoting the name unchanged, so a script's
      // loop can carry on with the next member.
      EXPECT_EQ(extract(name), "0");
      EXPECT_TRUE(hasLine("ZipObject::extractFile - refusing the member name \"" + name +
                          "\": it leads outside the target folder"));
   }
   for (const std::string& name : inside)
      EXPECT_EQ(extract(name), "1") << name;
   EXPECT_EQ(ZipTest::readFile(path("deep/down/fine.txt")), "payload");
   EXPECT_EQ(ZipTest::readFile(path("deep/down/here.txt")), "payload");

   // Nothing appeared anywhere else in the folder.
   std::vector<std::string> files;
   for (const auto& entry : std::filesystem::recursive_directory_iterator(mFolder.path()))
      if (entry.is_regular_file())
         files.push_back(entry.path().lexically_relative(mFolder.path()).string());
   // Directory iteration has no fixed order, so the list is sorted before it is compared.
   std::sort(files.begin(), files.end());
   EXPECT_EQ(files, (std::vector<std::string>{"deep/down/fine.txt", "deep/down/here.txt",
                                              "deep/down/keep.txt", "slip.zip"}));
}

TEST_F(ZipObjectTest, AnArchiveThatCannotBeWrittenLeavesTheOldOneWhole)
{
   // Random bytes hardly compress. The 300000 bytes of big.bin therefore stay above the
   // 200000-byte limit below even when deflated, and the write is sure to fail.
   ZipTest::Members old = {{"old.bin", ZipTest::randomBytes(50000, 4)}};
   ZipTest::infoZip(mFolder, old, path("keep.zip"));
   const std::string original = ZipTest::readFile(path("keep.zip"));
   mFolder.write("big.bin", ZipTest::randomBytes(300000, 5));

   // The second mode opens the same archive again, so it also depends on the first having left it
   // intact.
   for (const char* mode : {"write", "readwrite"})
   {
      SCOPED_TRACE(mode);
      ASSERT_EQ(run("return $zip.openArchive(" + quoted("keep.zip") + ", \"" + mode + "\");"), "1");
      // Adding the file still succeeds; the failure shows only when closeArchive writes the
      // archive out.
      ASSERT_EQ(run("return $zip.addFile(" + quoted("big.bin") + ", \"big.bin\");"), "1");
      {
         // The disk fills while the new archive is written.
         ZipTest::FileSizeLimit limit(200000);
         run("$zip.closeArchive();");
      }
      EXPECT_TRUE(hasLine("ZipArchive::closeArchive - " + path("keep.zip") +
                          (std::string(mode) == "write"
                               ? ": Could not write the archive, the old file is left unchanged"
                               : ": Could not write the new archive, it is left unchanged")));
      EXPECT_EQ(ZipTest::readFile(path("keep.zip")), original);
      // The unfinished temporary file next to the archive has to be removed too.
      EXPECT_FALSE(std::filesystem::exists(path("keep.zip.tmp")));
   }
}

TEST_F(ZipObjectTest, EntrySizesOfTwoGibibytesAndMoreAreListedUnsigned)
{
   // A directory that claims one stored member of 2^31 bytes: listing reads only the records.
   ZipTest::python(
       "import struct, sys\n"
       "name = b'big.bin'\n"
       "size = 0x80000000\n"
       "local = struct.pack('<IHHHHHIIIHH', 0x04034b50, 20, 0, 0, 0, 0, 0x12345678, size, size,\n"
       "                    len(name), 0) + name\n"
       "cd = struct.pack('<IHHHHHHIIIHHHHHII', 0x02014b50, 20, 20, 0, 0, 0, 0, 0x12345678, size,\n"
       "                 size, len(name), 0, 0, 0, 0, 0, 0) + name\n"
       "end = struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, 1, 1, len(cd), len(local), 0)\n"
       "open(sys.argv[1], 'wb').write(local + cd + end)\n",
       {path("big.zip")});
   ASSERT_EQ(run("return $zip.openArchive(" + quoted("big.zip") + ");"), "1");
   // 2^31 is one more than a signed 32-bit number can hold, and would be listed as -2147483648 if
   // the sizes were treated as signed.
   EXPECT_EQ(run("return $zip.getFileEntry(0);"), "big.bin\t2147483648\t2147483648\t0\t12345678");
}
