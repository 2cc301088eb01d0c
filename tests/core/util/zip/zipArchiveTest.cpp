// Zip archives opened, edited and rewritten, checked against Info-ZIP's unzip and Python's zipfile.

#include "core/util/zip/zipArchive.h"

#include "core/stream/fileStream.h"
#include "core/stream/memStream.h"
#include "core/util/zip/zipTempStream.h"
#include "core/util/zip/zipTestSupport.h"
#include "platform/platformFilePaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <zlib.h>

using namespace Zip;
using ZipTest::Members;

namespace
{
std::string readMember(ZipArchive& archive, const char* path)
{
   Stream* stream = archive.openFile(path, ZipArchive::Read);
   if (!stream)
      return "<none>";
   std::string bytes(stream->totalSize(), '\0');
   // An empty member counts as read without a call, so the result does not hang on how a stream
   // treats a zero-byte read.
   bool read = bytes.empty() || stream->readBytes(U32(bytes.size()), bytes.data());
   archive.closeFile(stream);
   return read ? bytes : "<failed>";
}

// Writes one member through a stream and closes it, which ends the write and lets the member be
// read or replaced. The result covers opening and writing; the archive itself is put together
// later, in closeArchive.
bool writeMember(ZipArchive& archive, const char* path, const std::string& bytes)
{
   Stream* stream = archive.openFile(path, ZipArchive::Write);
   if (!stream)
      return false;
   bool written = bytes.empty() || stream->writeBytes(U32(bytes.size()), bytes.data());
   archive.closeFile(stream);
   return written;
}

std::string unzipTest(const std::string& archive)
{
   // unzip -t unpacks the members in memory and compares their CRCs. Callers look for "No errors
   // detected" in the returned output.
   return ZipTest::run({"unzip", "-t", archive});
}

/// Temporary member files of this process.
size_t temporaryMemberFiles()
{
   size_t count = 0;
   // rfind with position 0 can match at the start of the name alone, so this is a prefix test; its
   // true or false is added as 1 or 0.
   for (const auto& entry : std::filesystem::directory_iterator(Platform::temporaryDirectory()))
      count += entry.path().filename().string().rfind(ZipTempStream::NamePrefix, 0) == 0;
   return count;
}

// Gives each test its own root and temporary folder. Members are constructed in the order declared
// and destroyed in reverse, so the root exists for the whole life of the folder.
class ZipArchiveTest : public testing::Test
{
protected:
   ZipTest::NativeRoot mRoot;
   VL2Test::TempFolder mFolder;
};
} // namespace

TEST_F(ZipArchiveTest, WritesArchivesThatOtherToolsAccept)
{
   // The set mixes an empty member, 3 MiB of random bytes that deflate cannot shrink, and 6 MiB of
   // text that it can, so both poor and good compression pass through the writer.
   Members members = {{"empty.txt", ""},
                      {"noise.bin", ZipTest::randomBytes(3 << 20, 11)},
                      {"big/text.txt", ZipTest::compressibleText(6 << 20, 12)}};
   // Each small member gets its own text, such as "member 7919" for file1, so contents assigned to
   // the wrong name would show in the comparison.
   for (int i = 0; i < 200; i++)
      members["small/file" + std::to_string(i) + ".txt"] = "member " + std::to_string(i * 7919);
   ZipTest::writeMembers(mFolder, "src", members);

   std::string path = mFolder.file("written.zip");
   ZipArchive archive;
   ASSERT_TRUE(archive.openArchive(path.c_str(), ZipArchive::Write));
   for (const auto& member : members)
      ASSERT_TRUE(archive.addFile(mFolder.file("src/" + member.first).c_str(), member.first.c_str()));
   // Added members wait in temporary files until closeArchive copies them into the archive.
   // Checking the count on both sides of the close shows that they were used and then removed.
   EXPECT_GT(temporaryMemberFiles(), 0u);
   ASSERT_TRUE(archive.closeArchive());
   EXPECT_EQ(temporaryMemberFiles(), 0u);

   EXPECT_NE(unzipTest(path).find("No errors detected"), std::string::npos);
   EXPECT_EQ(ZipTest::readWithPython(path, mFolder), members);
   // zipinfo prints defN for normal deflate. The random member is checked because it gains nothing
   // from compression and is still written deflated.
   std::string listing = ZipTest::run({"zipinfo", path, "noise.bin"});
   EXPECT_NE(listing.find("defN"), std::string::npos) << listing;

   // Read back through this code as well.
   ASSERT_TRUE(archive.openArchive(path.c_str(), ZipArchive::Read));
   // The count is 203: the 200 small members and the three listed first.
   EXPECT_EQ(archive.numEntries(), members.size());
   EXPECT_EQ(readMember(archive, "big/text.txt"), members["big/text.txt"]);
   // The upper byte of this field names the system that made the member and the lower byte the
   // version. A value of 11 therefore means MS-DOS, which is what members with plain ASCII names
   // get.
   EXPECT_EQ(archive.findEntry("big/text.txt")->record.versionMadeBy, 11);
}

TEST_F(ZipArchiveTest, AnEmptyArchiveIsOnlyAnEndRecord)
{
   std::string path = mFolder.file("empty.zip");
   ZipArchive archive;
   ASSERT_TRUE(archive.openArchive(path.c_str(), ZipArchive::Write));
   ASSERT_TRUE(archive.closeArchive());
   std::string bytes = ZipTest::readFile(path);
   // An end record is 22 bytes long without a comment. After the four signature bytes, the disk
   // numbers, member counts, directory size, directory offset and comment length are all zero
   // here.
   EXPECT_EQ(bytes, std::string("PK\x05\x06", 4) + std::string(18, '\0'));
}

TEST_F(ZipArchiveTest, EditsKeepUnchangedMembersAndDropDataDescriptors)
{
   Members members = ZipTest::sampleMembers();
   // Written unseekable, so every local header says "sizes follow the data".
   std::string path = mFolder.file("edit.zip");
   ZipTest::pythonZip(mFolder, members, path, true);
   // The listing has to be taken now, because closing the archive replaces the file at this path.
   // It is compared with a second listing after the rewrite.
   std::string before = ZipTest::run({"zipinfo", "-v", path, "data/deep/story.txt"});

   ZipArchive archive;
   ASSERT_TRUE(archive.openArchive(path.c_str(), ZipArchive::ReadWrite));
   EXPECT_TRUE(archive.deleteFile("readme.txt"));
   // Deleted members count until the archive is closed.
   EXPECT_EQ(archive.numEntries(), 4u);
   EXPECT_TRUE(writeMember(archive, "added/new.txt", "a new member"));
   // This name already exists in the archive, so the write replaces a member, while the one before
   // it adds a new one.
   EXPECT_TRUE(writeMember(archive, "data/Table.bin", "replaced"));
   // A member written and closed reads back from its temporary file before the rewrite.
   EXPECT_EQ(readMember(archive, "ADDED/NEW.TXT"), "a new member");
   ASSERT_TRUE(archive.closeArchive());

   // The rewrite must leave no work files beside the archive once it has succeeded.
   EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
   EXPECT_FALSE(std::filesystem::exists(path + ".old"));
   EXPECT_NE(unzipTest(path).find("No errors detected"), std::string::npos);
   // The expected set repeats the three edits on the source members: one removed, one added, one
   // replaced. Whatever else was in the archive must come through unchanged.
   Members expected = members;
   expected.erase("readme.txt");
   expected["added/new.txt"] = "a new member";
   expected["data/Table.bin"] = "replaced";
   EXPECT_EQ(ZipTest::readWithPython(path, mFolder), expected);

   // The copied member keeps its compressed bytes and CRC; its local header now carries them.
   std::string after = ZipTest::run({"zipinfo", "-v", path, "data/deep/story.txt"});
   // These two values come from the central directory, and they would change if the member had
   // been compressed again with another result or damaged while being copied.
   for (const char* field : {"compressed size:", "32-bit CRC value (hex):"})
   {
      size_t was = before.find(field), is = after.find(field);
      ASSERT_NE(was, std::string::npos);
      ASSERT_NE(is, std::string::npos);
      // Both substrings run from the label to the end of its line, so label and value are compared
      // as text without parsing the numbers.
      EXPECT_EQ(before.substr(was, before.find('\n', was) - was),
                after.substr(is, after.find('\n', is) - is));
   }
   std::string bytes = ZipTest::readFile(path);
   // The name follows directly after the fixed part of a local header, and local headers come
   // before the central directory. The first match minus RecordSize is therefore the start of this
   // member's local header; the signature check below confirms it.
   size_t header = bytes.find("data/deep/story.txt") - FileHeader::RecordSize;
   ASSERT_EQ(bytes.substr(header, 4), "PK\x03\x04");
   // Bit 3 of the flags at offset 6 says that CRC and sizes follow the data. It must be clear now
   // that the header holds them, or a reader would look for a descriptor that is not there.
   EXPECT_EQ(bytes[header + 6] & 0x08, 0);
   const std::string& story = members["data/deep/story.txt"];
   // The CRC is computed over the uncompressed text, as zip defines it, and independently of the
   // archive code.
   U32 crc = U32(crc32(0, reinterpret_cast<const Bytef*>(story.data()), uInt(story.size())));
   // The CRC field sits at offset 14 of the local header in little-endian order. Comparing it with
   // the bytes of crc in memory relies on a machine with the same byte order.
   EXPECT_EQ(bytes.substr(header + 14, 4), std::string(reinterpret_cast<const char*>(&crc), 4));
}

TEST_F(ZipArchiveTest, ReadWriteOnAFileWithoutArchiveStartsEmpty)
{
   // The file exists but has no bytes, so there is no end record to find. ReadWrite takes this as
   // an archive without members, unlike a file with a damaged directory, which it refuses.
   mFolder.write("plain.zip", "");
   std::string path = mFolder.file("plain.zip");
   ZipArchive archive;
   ASSERT_TRUE(archive.openArchive(path.c_str(), ZipArchive::ReadWrite));
   EXPECT_EQ(archive.numEntries(), 0u);
   EXPECT_TRUE(writeMember(archive, "only.txt", "the only member"));
   ASSERT_TRUE(archive.closeArchive());
   EXPECT_EQ(ZipTest::readWithPython(path, mFolder), (Members{{"only.txt", "the only member"}}));
}

TEST_F(ZipArchiveTest, ARewriteLeavesFilesNamedLikeItsTemporaryAlone)
{
   Members members = {{"keep.txt", "keep me"}};
   std::string path = mFolder.file("keep.zip");
   ZipTest::infoZip(mFolder, members, path);
   // Someone else's file and folder where the new archive would first be written.
   mFolder.write("keep.zip.tmp", "not ours");
   // Writing a file below keep.zip.tmp1 turns that name into a folder, so the second candidate
   // name is taken by something that cannot simply be overwritten.
   mFolder.write("keep.zip.tmp1/blocker", "x");

   ZipArchive archive;
   ASSERT_TRUE(archive.openArchive(path.c_str(), ZipArchive::ReadWrite));
   EXPECT_TRUE(writeMember(archive, "added.txt", "stored"));
   ASSERT_TRUE(archive.closeArchive());
   EXPECT_EQ(ZipTest::readWithPython(path, mFolder),
             (Members{{"added.txt", "stored"}, {"keep.txt", "keep me"}}));
   EXPECT_EQ(ZipTest::readFile(path + ".tmp"), "not ours");
   EXPECT_TRUE(std::filesystem::exists(path + ".tmp1/blocker"));
   // With .tmp and .tmp1 taken, .tmp2 is the next name in the row. It must be gone after the close
   // if the rewrite used it.
   EXPECT_FALSE(std::filesystem::exists(path + ".tmp2"));
   EXPECT_EQ(temporaryMemberFiles(), 0u);
}

TEST_F(ZipArchiveTest, ABrokenCentralDirectoryIsNotRewrittenAway)
{
   Members members = {{"a.txt", "first"}, {"b.txt", "second"}};
   std::string path = mFolder.file("broken.zip");
   ZipTest::infoZip(mFolder, members, path, {"-0"});
   std::string bytes = ZipTest::readFile(path);
   // Break the signature of the second central record.
   size_t second = bytes.rfind("PK\x01\x02");
   // Changing one signature byte leaves the first central record readable and the second not. The
   // archive then looks partly valid, which is the dangerous case for a rewrite.
   bytes[second + 2] = 'X';
   mFolder.write("broken.zip", bytes);

   ZipArchive archive;
   // If ReadWrite accepted what it could read, closing would write a new archive without the
   // second member and lose it. Refusing at open keeps the file as it is, as the last check
   // confirms.
   EXPECT_FALSE(archive.openArchive(path.c_str(), ZipArchive::ReadWrite));
   EXPECT_FALSE(archive.openArchive(path.c_str(), ZipArchive::Read));
   EXPECT_EQ(ZipTest::readFile(path), bytes);
}

TEST_F(ZipArchiveTest, WritingNeedsAnArchiveOpenForWriting)
{
   Members members = {{"a.txt", "alpha"}};
   std::string path = mFolder.file("read.zip");
   ZipTest::infoZip(mFolder, members, path);
   mFolder.write("source.txt", "source");

   ZipTest::Variables variables;
   // The refusals checked below are printed when this variable is on, so it has to be set before
   // the calls.
   variables.set("$pref::Zip::Verbose", "1");
   ZipArchive archive;
   ASSERT_TRUE(archive.openArchive(path.c_str(), ZipArchive::Read));
   VL2Test::ConsoleCapture console;
   EXPECT_EQ(archive.openFile("b.txt", ZipArchive::Write), nullptr);
   EXPECT_TRUE(console.contains("open for reading only"));
   EXPECT_FALSE(archive.addFile(mFolder.file("source.txt").c_str(), "b.txt"));
   EXPECT_FALSE(archive.deleteFile("a.txt"));
   // A single member cannot be opened for both directions, although ReadWrite is a valid mode for
   // the archive as a whole.
   EXPECT_EQ(archive.openFile("a.txt", ZipArchive::ReadWrite), nullptr);
   EXPECT_TRUE(console.contains("can only be opened as read or write, but not both"));
   // The refused write, add and delete must leave the directory untouched: still one entry,
   // neither b.txt added nor a.txt gone.
   EXPECT_EQ(archive.numEntries(), 1u);
}

TEST_F(ZipArchiveTest, OneWriterPerMemberAndNoReplacingWhenAsked)
{
   mFolder.write("source.txt", "source");
   ZipTest::Variables variables;
   variables.set("$pref::Zip::Verbose", "true");
   ZipArchive archive;
   ASSERT_TRUE(archive.openArchive(mFolder.file("w.zip").c_str(), ZipArchive::Write));
   // This stream stays open across the next checks, which is what makes the member busy for a
   // second writer and for a reader.
   Stream* first = archive.openFile("m.txt", ZipArchive::Write);
   ASSERT_NE(first, nullptr);
   VL2Test::ConsoleCapture console;
   EXPECT_EQ(archive.openFile("m.txt", ZipArchive::Write), nullptr);
   EXPECT_TRUE(console.contains("ZipArchive::openFile - File m.txt is already open"));
   // Not readable while it is being written.
   EXPECT_EQ(archive.openFile("m.txt", ZipArchive::Read), nullptr);
   // Closing the stream releases the member. The next two calls then fail or succeed because of
   // their last argument alone, not because the member is in use.
   archive.closeFile(first);
   // With false as the last argument an existing name is refused; with true its contents are
   // replaced.
   EXPECT_FALSE(archive.addFile(mFolder.file("source.txt").c_str(), "m.txt", false));
   EXPECT_TRUE(archive.addFile(mFolder.file("source.txt").c_str(), "m.txt", true));
   // Replacing keeps the single entry instead of adding a second one under the same name.
   EXPECT_EQ(archive.numEntries(), 1u);
   // A source file that does not exist makes addFile fail, and x.txt does not appear in the
   // finished archive that is read back below.
   EXPECT_FALSE(archive.addFile(mFolder.file("missing.txt").c_str(), "x.txt"));
   ASSERT_TRUE(archive.closeArchive());
   EXPECT_EQ(ZipTest::readWithPython(mFolder.file("w.zip"), mFolder), (Members{{"m.txt", "source"}}));
}

TEST_F(ZipArchiveTest, LookupsIgnoreCaseAndSlashKindsAndMakeDirectories)
{
   ZipArchive archive;
   // The archive is written to a stream supplied by the test, so openArchive has no file path to
   // work with here.
   MemStream stream(256, true, true);
   ASSERT_TRUE(archive.openArchive(&stream, ZipArchive::Write));
   // Names as tools write them: a directory record, a backslash, and a deep path.
   ASSERT_TRUE(writeMember(archive, "dir/", ""));
   ASSERT_TRUE(writeMember(archive, "data\\a.txt", "a"));
   ASSERT_TRUE(writeMember(archive, "dir/sub/f.txt", "f"));
   // Directories do not count as entries: three writes give two, data/a.txt and dir/sub/f.txt,
   // while "dir/" just makes a directory.
   EXPECT_EQ(archive.numEntries(), 2u);
   ZipEntry* entry = archive.findEntry("DATA/A.TXT");
   ASSERT_NE(entry, nullptr);
   EXPECT_FALSE(entry->isDirectory);
   // The backslash spelling must lead to the same entry object, not to a second entry with equal
   // contents.
   EXPECT_EQ(archive.findEntry("data\\a.txt"), entry);
   // No record was written for dir/sub. The directory was made while adding dir/sub/f.txt, and it
   // keeps the spelling of that path without a closing slash.
   ZipEntry* sub = archive.findEntry("dir/SUB");
   ASSERT_NE(sub, nullptr);
   EXPECT_TRUE(sub->isDirectory);
   EXPECT_EQ(std::string(sub->record.filename.chars()), "dir/sub");
   // Lookups forgive case and the kind of slash but nothing else: an empty name, a leading slash,
   // a doubled slash, a slash after a file name and an absent name all find nothing.
   for (const char* missing : {"", "/data/a.txt", "data//a.txt", "data/a.txt/", "data/b.txt"})
      EXPECT_EQ(archive.findEntry(missing), nullptr) << missing;
}

TEST_F(ZipArchiveTest, ExtractionChecksTheCrc)
{
   Members members = {{"good.txt", "the quick brown fox"}, {"bad.txt", "jumps over the lazy dog"}};
   std::string path = mFolder.file("crc.zip");
   // The option -0 stores members without compression, so the text can be found in the archive and
   // changed in place.
   ZipTest::infoZip(mFolder, members, path, {"-0"});
   std::string bytes = ZipTest::readFile(path);
   size_t at = bytes.find("jumps");
   ASSERT_NE(at, std::string::npos);
   // One changed letter leaves all sizes and offsets right. The stored CRC no longer matches, so
   // the checksum is the one thing that can reveal the damage.
   bytes[at] = 'J';
   mFolder.write("crc.zip", bytes);

   ZipArchive archive;
   ASSERT_TRUE(archive.openArchive(path.c_str(), ZipArchive::Read));
   // The flag starts as true so that the check after a good extraction proves that extractFile
   // sets it to false.
   bool crcFailed = true;
   EXPECT_TRUE(archive.extractFile("good.txt", mFolder.file("out/good.txt").c_str(), &crcFailed));
   EXPECT_FALSE(crcFailed);
   EXPECT_EQ(ZipTest::readFile(mFolder.file("out/good.txt")), "the quick brown fox");

   {
      VL2Test::ConsoleCapture console;
      EXPECT_FALSE(archive.extractFile("bad.txt", mFolder.file("out/bad.txt").c_str(), &crcFailed));
      EXPECT_TRUE(crcFailed);
      // Without the verbose variable the mismatch is reported through the result and the flag, and
      // nothing about it is printed.
      EXPECT_FALSE(console.contains("CRC failure"));
   }
   ZipTest::Variables variables;
   variables.set("$pref::Zip::Verbose", "1");
   VL2Test::ConsoleCapture console;
   // The flag argument is left out here. A CRC mismatch must still make the call fail, and with
   // verbose on the message names the member.
   EXPECT_FALSE(archive.extractFile("bad.txt", mFolder.file("out/bad.txt").c_str()));
   EXPECT_TRUE(console.contains("ZipArchive::extractFile - CRC failure extracting file bad.txt"));
   EXPECT_FALSE(archive.extractFile("none.txt", mFolder.file("out/none.txt").c_str()));
}

TEST_F(ZipArchiveTest, EncryptedMembersNeedTheRightPassword)
{
   Members members = {{"secret.txt", ZipTest::compressibleText(5000, 3)}, {"tiny.txt", "x"}};
   std::string path = mFolder.file("locked.zip");
   ZipTest::infoZip(mFolder, members, path, {"-P", "another"});

   ZipArchive archive;
   ASSERT_TRUE(archive.openArchive(path.c_str(), ZipArchive::Read));
   {
      // The check byte catches a wrong password but for one chance in 256 per member, so of two
      // members at least one is refused cleanly.
      VL2Test::ConsoleCapture console;
      EXPECT_NE(readMember(archive, "secret.txt"), members["secret.txt"]);
      EXPECT_NE(readMember(archive, "tiny.txt"), "x");
      EXPECT_TRUE(console.contains("the password does not match"));
   }
   ZipTest::Variables variables;
   // The archive has been open since before this assignment and its members now read correctly, so
   // the password is looked up when a member is opened and not when the archive is.
   variables.set(ZipArchive::PasswordVariable, "another");
   EXPECT_EQ(readMember(archive, "secret.txt"), members["secret.txt"]);
   EXPECT_EQ(readMember(archive, "tiny.txt"), "x");
}

TEST_F(ZipArchiveTest, EditingAnEncryptedArchiveKeepsItReadable)
{
   Members members = {{"a.txt", ZipTest::compressibleText(4000, 8)},
                      {"b.bin", ZipTest::randomBytes(3000, 9)}};
   std::string path = mFolder.file("locked.zip");
   ZipTest::infoZip(mFolder, members, path, {"-P", "pintovar"});
   ZipArchive archive;
   ASSERT_TRUE(archive.openArchive(path.c_str(), ZipArchive::ReadWrite));
   // The new member is written without encryption, so the rewritten archive mixes encrypted and
   // plain members. unzip must accept both in a single run below.
   EXPECT_TRUE(writeMember(archive, "c.txt", "plain"));
   ASSERT_TRUE(archive.closeArchive());
   std::string output = ZipTest::run({"unzip", "-t", "-P", "pintovar", path});
   EXPECT_NE(output.find("No errors detected"), std::string::npos) << output;
   ASSERT_TRUE(archive.openArchive(path.c_str(), ZipArchive::Read));
   // The test sets no password variable itself, so this read uses whatever password is already in
   // effect. It shows that the copied member still decrypts after the rewrite.
   EXPECT_EQ(readMember(archive, "b.bin"), members["b.bin"]);
}

TEST_F(ZipArchiveTest, CorruptArchivesAreRefusedWithoutHarm)
{
   Members members = ZipTest::sampleMembers();
   std::string path = mFolder.file("whole.zip");
   ZipTest::infoZip(mFolder, members, path);
   const std::string whole = ZipTest::readFile(path);

   // Every cut of the archive either opens or is refused; members that open read or fail.
   for (size_t length = 0; length < whole.size(); length += length < 200 ? 7 : 4093)
   {
      // Cuts are 7 bytes apart at the start, to fall inside the first header and its fields, and
      // 4093 apart later to keep the loop short: 0, 7 and so on to 203, then 4296.
      std::string cut = whole.substr(0, length);
      MemStream stream(U32(cut.size()), cut.data(), true, false);
      ZipArchive archive;
      if (!archive.openArchive(&stream, ZipArchive::Read))
         continue;
      // The results are ignored on purpose. Members of a cut archive may read or fail, and what
      // matters is that the attempt ends normally.
      for (ZipEntry* entry : archive.entries())
         readMember(archive, entry->record.filename.chars());
   }

   // Corrupt deflate data fails the read instead of giving wrong bytes silently.
   std::string broken = whole;
   // The first match is the name in the local header. The damage starts 60 bytes after it, well
   // past its 19 characters, and XOR with a nonzero value changes each byte it touches.
   size_t story = broken.find("data/deep/story.txt");
   for (size_t i = story + 60; i < story + 400; i++)
      broken[i] = char(broken[i] ^ 0x5A);
   MemStream stream(U32(broken.size()), broken.data(), true, false);
   ZipArchive archive;
   // Opening still succeeds because the central directory was not touched. The damage comes to
   // light when the member's data is read.
   ASSERT_TRUE(archive.openArchive(&stream, ZipArchive::Read));
   EXPECT_NE(readMember(archive, "data/deep/story.txt"), members["data/deep/story.txt"]);
   // Damage to one member must not affect another one in the same archive.
   EXPECT_EQ(readMember(archive, "readme.txt"), members["readme.txt"]);
}

TEST_F(ZipArchiveTest, RewrittenArchivesPassEveryToolWithRecordsThatAgree)
{
   // One way of making and closing an archive. The text in what goes into the failure trace, edit
   // selects whether members change before the close, and dataDescriptors selects how Python
   // stores the sizes.
   struct Case
   {
      const char* what;
      bool edit;
      bool dataDescriptors;
   };
   const Case cases[] = {
       {"data descriptors, closed unchanged", false, true},
       {"data descriptors, edited", true, true},
       {"sizes in the headers, edited", true, false},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      Members members = ZipTest::sampleMembers();
      std::string path = mFolder.file("rewrite.zip");
      // The cases share one path, so the archive of the previous round is removed before the next
      // is made.
      std::filesystem::remove(path);
      ZipTest::pythonZip(mFolder, members, path, c.dataDescriptors);

      ZipArchive archive;
      ASSERT_TRUE(archive.openArchive(path.c_str(), ZipArchive::ReadWrite));
      if (c.edit)
      {
         EXPECT_TRUE(archive.deleteFile("readme.txt"));
         EXPECT_TRUE(writeMember(archive, "added.txt", "added"));
         // The expected members follow the edit. In the unchanged case they stay as Python wrote
         // them.
         members.erase("readme.txt");
         members["added.txt"] = "added";
      }
      // Closing rewrites a ReadWrite archive even without an edit, so the first case checks that a
      // plain copy also turns data descriptors into consistent headers.
      ASSERT_TRUE(archive.closeArchive());

      std::string sevenZip = ZipTest::sevenZipTest(path);
      EXPECT_NE(sevenZip.find("Everything is Ok"), std::string::npos) << sevenZip;
      EXPECT_NE(unzipTest(path).find("No errors detected"), std::string::npos);
      // An empty result means that local headers and central records agree. Tools that trust just
      // one of the two would not notice a difference, hence this separate check.
      EXPECT_EQ(ZipTest::localAndCentralDisagree(path), "");
      EXPECT_EQ(ZipTest::readWithPython(path, mFolder), members);
   }
}

TEST_F(ZipArchiveTest, NamesBeyondAsciiAreStoredAsMarkedUtf8)
{
   // The letter e is written as \x65 because a hex escape takes in all hex digits that follow.
   // "\xA9e" would be read as one oversized escape instead of a byte and a letter.
   const Members members = {{"donn\xC3\xA9\x65s/\xC3\x84rger.txt", "umlaut"},
                            {"\xE6\x97\xA5\xE6\x9C\xAC.txt", "kanji"},
                            {"plain.txt", "ascii"}};
   std::string path = mFolder.file("names.zip");
   ZipArchive archive;
   ASSERT_TRUE(archive.openArchive(path.c_str(), ZipArchive::Write));
   for (const auto& member : members)
      ASSERT_TRUE(writeMember(archive, member.first.c_str(), member.second));
   // Bytes that are not UTF-8 are stored as given and not marked.
   ASSERT_TRUE(writeMember(archive, "latin\xE9.txt", "latin-1"));
   ASSERT_TRUE(archive.closeArchive());

   std::string sevenZip = ZipTest::sevenZipTest(path);
   EXPECT_NE(sevenZip.find("Everything is Ok"), std::string::npos) << sevenZip;
   std::string listing;
   // The UTF-8 locale makes 7z print names as UTF-8. In a plain C locale the names beyond ASCII
   // could not be found in its output.
   VL2Test::runProgram({"/usr/bin/7z", "l", path}, &listing, {"LANG=C.UTF-8", "LC_ALL=C.UTF-8"});
   for (const auto& member : members)
      EXPECT_NE(listing.find(member.first), std::string::npos) << member.first << "\n" << listing;
   EXPECT_EQ(ZipTest::localAndCentralDisagree(path), "");
   Members read = ZipTest::readWithPython(path, mFolder);
   // Members are looked up one by one, because the archive also holds the latin-1 name, which
   // Python returns in converted form.
   for (const auto& member : members)
      EXPECT_EQ(read[member.first], member.second) << member.first;
   // Python takes unmarked names as code page 437, where 0xE9 is the letter theta.
   EXPECT_EQ(read["latin\xCE\x98.txt"], "latin-1");

   // Marked names are made by Unix, with a file mode, so that Info-ZIP's unzip takes them as UTF-8
   // too; the others stay made by MS-DOS. Archives written before get their marked names so when
   // rewritten.
   const char* const makers = "import sys, zipfile\n"
                              "for i in zipfile.ZipFile(sys.argv[1]).infolist():\n"
                              "   print(i.create_system, i.create_version, oct(i.external_attr >> 16))\n";
   // There is one line per member in archive order. The map sorts by byte value, giving donn...,
   // plain.txt, then the kanji name, with the latin-1 name written last, so marked and unmarked
   // members alternate.
   const std::string expectedMakers = "3 20 0o100644\n0 11 0o0\n3 20 0o100644\n0 11 0o0\n";
   EXPECT_EQ(ZipTest::python(makers, {path}), expectedMakers);
   // The script sets each central record back to made by MS-DOS, with 11 at offset 4, and clears
   // the external attributes at offset 38. The names and their UTF-8 marks stay.
   ZipTest::python("import struct, sys\n"
                   "data = bytearray(open(sys.argv[1], 'rb').read())\n"
                   "at = data.find(b'PK\\x01\\x02')\n"
                   "while at >= 0:\n"
                   "   struct.pack_into('<H', data, at + 4, 11)\n"
                   "   struct.pack_into('<I', data, at + 38, 0)\n"
                   "   at = data.find(b'PK\\x01\\x02', at + 4)\n"
                   "open(sys.argv[1], 'wb').write(data)\n",
                   {path});
   ASSERT_TRUE(archive.openArchive(path.c_str(), ZipArchive::ReadWrite));
   // Nothing was edited, yet this close has to restore the maker and file mode of the marked
   // names, as the next comparison shows.
   ASSERT_TRUE(archive.closeArchive());
   EXPECT_EQ(ZipTest::python(makers, {path}), expectedMakers);

   // Names marked UTF-8 by another tool are found as the UTF-8 text.
   std::string python = mFolder.file("python.zip");
   ZipTest::pythonZip(mFolder, members, python, false);
   ASSERT_TRUE(archive.openArchive(python.c_str(), ZipArchive::Read));
   // Case is ignored for the ASCII letters, while the accented letters are given exactly as
   // stored. The E is written as \x45 for the same hex escape reason as in the member list.
   ZipEntry* entry = archive.findEntry("DONN\xC3\xA9\x45S/\xC3\x84rger.txt");
   ASSERT_NE(entry, nullptr);
   EXPECT_TRUE(entry->record.flags & FlagUtf8Name);
   EXPECT_EQ(readMember(archive, "\xE6\x97\xA5\xE6\x9C\xAC.txt"), "kanji");
}

namespace
{
/// The bytes of 'archive' with the little-endian field at 'offset' set to 'value'.
void patchField(std::string& bytes, size_t offset, U32 value, U32 width)
{
   // The lowest byte goes first, as zip stores numbers. For example 4464, which is 0x1170, with
   // width 2 becomes the bytes 0x70 and 0x11.
   for (U32 i = 0; i < width; i++)
      bytes[offset + i] = char((value >> (8 * i)) & 0xFF);
}

/// Opens the archive in both reading modes and expects each refusal to print one line: the zip64
/// refusal with its reason, or the damage found.
void expectZip64Refusal(const std::string& path, const std::string& why)
{
   // Size and time are taken before any open, so that the checks at the end can show that even the
   // ReadWrite attempt left the file alone.
   const U64 sizeBefore = std::filesystem::file_size(path);
   const auto timeBefore = std::filesystem::last_write_time(path);
   for (ZipArchive::AccessMode mode : {ZipArchive::Read, ZipArchive::ReadWrite})
   {
      VL2Test::ConsoleCapture console;
      ZipArchive archive;
      EXPECT_FALSE(archive.openArchive(path.c_str(), mode));
      // This has to be an ASSERT, because the next line reads the first console line and there
      // would be none to read if nothing had been printed.
      ASSERT_EQ(console.lines().size(), 1u);
      EXPECT_EQ(console.lines()[0], "ZipArchive::openArchive - " + path + ": " + why);
   }
   EXPECT_EQ(std::filesystem::file_size(path), sizeBefore);
   EXPECT_EQ(std::filesystem::last_write_time(path), timeBefore);
}
} // namespace

TEST_F(ZipArchiveTest, ArchivesThatNeedZip64AreRefusedWhenRead)
{
   // 70,000 members: Python writes a zip64 end record and 0xFFFF in the 16-bit counts.
   std::string many = mFolder.file("many.zip");
   ZipTest::python("import sys, zipfile\n"
                   "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                   "   for i in range(70000): z.writestr('m%d' % i, b'')\n",
                   {many});
   const std::string needs =
       "the archive needs zip64 (more than 65,535 members or 4 GiB), which is not supported: ";
   expectZip64Refusal(many, needs + "its end record defers to a zip64 end record");

   // The same zip64 end record moved: the locator leads to none.
   std::string moved = ZipTest::readFile(many);
   const size_t record = moved.rfind(std::string("PK\x06\x06", 4));
   ASSERT_NE(record, std::string::npos);
   // The locator behind this record still holds its offset, but the signature there is now broken,
   // so following it finds no zip64 end record.
   moved[record + 2] = 'x';
   mFolder.write("moved.zip", moved);
   expectZip64Refusal(mFolder.file("moved.zip"),
                      "its zip64 locator leads to no zip64 end record; the archive is damaged");

   // The same directory from a writer that let the count wrap and wrote no zip64 records.
   std::string bytes = ZipTest::readFile(many);
   size_t zip64End = bytes.rfind(std::string("PK\x06\x06", 4));
   size_t end = bytes.rfind(std::string("PK\x05\x06", 4));
   ASSERT_NE(zip64End, std::string::npos);
   // This removes everything from the zip64 end record up to the plain one, the locator included.
   // The plain end record then starts where the zip64 record was, so end is set to that offset.
   bytes.erase(zip64End, end - zip64End);
   end = zip64End;
   // Offsets 8 and 10 hold the member counts for this disk and in total. 70,000 wraps at 65,536 to
   // 4,464, an ordinary looking number that contradicts the longer directory.
   patchField(bytes, end + 8, 70000 & 0xFFFF, 2);
   patchField(bytes, end + 10, 70000 & 0xFFFF, 2);
   mFolder.write("wrapped.zip", bytes);
   expectZip64Refusal(mFolder.file("wrapped.zip"),
                      needs +
                          "its central directory holds more members than its end record counts, a count that "
                          "wrapped");

   // Markers in a small archive: the directory offset, and a member's size.
   std::string small = mFolder.file("small.zip");
   ZipTest::infoZip(mFolder, {{"a.txt", "alpha"}, {"b.txt", "bravo"}}, small, {"-0"});
   const std::string whole = ZipTest::readFile(small);
   bytes = whole;
   // Offset 16 of the end record is the directory offset. All bits set means that the real value
   // is in a zip64 record, and this archive has none.
   patchField(bytes, bytes.rfind(std::string("PK\x05\x06", 4)) + 16, 0xFFFFFFFF, 4);
   mFolder.write("offset.zip", bytes);
   expectZip64Refusal(mFolder.file("offset.zip"),
                      "its end record holds the zip64 marker in its directory offset, "
                      "but no zip64 end record precedes it; the archive is damaged");
   bytes = whole;
   const size_t last = bytes.rfind(std::string("PK\x01\x02", 4));
   // Offset 24 of a central record is the uncompressed size. The last record belongs to a.txt,
   // which is why the expected message names that member.
   patchField(bytes, last + 24, 0xFFFFFFFF, 4);
   mFolder.write("size.zip", bytes);
   expectZip64Refusal(mFolder.file("size.zip"),
                      "member a.txt holds the zip64 marker in its uncompressed size, but "
                      "no zip64 extra field; the archive is damaged");
   // The same marker with a zip64 extra field of the member's real sizes: a zip64 member.
   const std::string extra("\x01\x00\x08\x00\x05\x00\x00\x00\x00\x00\x00\x00", 12);
   // A central record has 46 fixed bytes, and the name a.txt adds five. The extra field belongs
   // directly after the name.
   const size_t nameEnd = last + 46 + 5;
   bytes.insert(nameEnd, extra);
   // Offset 30 holds the length of the extra field. It must say 12, or the reader would take the
   // inserted bytes for the next record.
   patchField(bytes, last + 30, 12, 2);
   const size_t endRecord = bytes.rfind(std::string("PK\x05\x06", 4));
   // The directory grew by 12 bytes, so its size at offset 12 of the end record is computed again,
   // from the first central record to the end record. Its start has not moved.
   patchField(bytes, endRecord + 12, U32(endRecord - bytes.find(std::string("PK\x01\x02", 4))), 4);
   mFolder.write("zip64member.zip", bytes);
   expectZip64Refusal(mFolder.file("zip64member.zip"),
                      needs + "member a.txt keeps its uncompressed size in a zip64 extra field");

   // A file of 4 GiB or more (sparse here) cannot be addressed by the 32-bit records.
   std::filesystem::resize_file(small, 5ull << 30);
   // Enlarging the file fills it with zeros, so no end record stands at its end any more. The
   // refusal has to come from the file size itself.
   expectZip64Refusal(small, needs + "the file is 4 GiB or larger");
}

TEST_F(ZipArchiveTest, AMemberWithoutANameIsLeftOutAndNamedByItsPlace)
{
   const std::string path = mFolder.file("nameless.zip");
   ZipTest::python("import sys, zipfile\n"
                   "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                   "   z.writestr('a.txt', 'alpha')\n"
                   "   z.writestr(zipfile.ZipInfo(''), 'nameless')\n"
                   "   z.writestr('b.txt', 'bravo')\n",
                   {path});
   VL2Test::ConsoleCapture console;
   ZipArchive archive;
   ASSERT_TRUE(archive.openArchive(path.c_str(), ZipArchive::Read));
   // Exactly one line is expected although verbose is not set. Members are counted from 1 in
   // directory order, so the nameless one between a.txt and b.txt is number 2 of 3.
   EXPECT_EQ(console.lines(), std::vector<std::string>{"ZipArchive::openArchive - " + path +
                                                       ": member number 2 of 3 (no name) is left out"});
   EXPECT_EQ(readMember(archive, "a.txt"), "alpha");
   EXPECT_EQ(readMember(archive, "b.txt"), "bravo");
}

TEST_F(ZipArchiveTest, MembersThatCannotBeReadSayWhy)
{
   // A member with zip64 sizes in its local header reads; a member marked Deflate64 says why not.
   const std::string path = mFolder.file("kinds.zip");
   ZipTest::python("import sys, zipfile\n"
                   "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                   "   with z.open('big.txt', 'w', force_zip64=True) as f: f.write(b'big')\n"
                   "   z.writestr('d64.txt', 'deflated64')\n",
                   {path});
   std::string bytes = ZipTest::readFile(path);
   // The method is stored twice, in the local header and in the central record. Both copies are
   // changed so that the records agree and the method is the only obstacle.
   for (const char* signature : {"PK\x03\x04", "PK\x01\x02"})
   {
      // Searching from the end finds the last record of each kind, which belongs to d64.txt
      // because it was written second.
      const size_t header = bytes.rfind(std::string(signature, 4));
      // The method field is at offset 8 in a local header and at offset 10 in a central record.
      // The third signature byte, 3 or 1, tells which of the two this is.
      patchField(bytes, header + (signature[2] == 3 ? 8 : 10), 9, 2);
   }
   mFolder.write("kinds.zip", bytes);

   ZipArchive archive;
   ASSERT_TRUE(archive.openArchive(path.c_str(), ZipArchive::Read));
   VL2Test::ConsoleCapture console;
   Stream* big = archive.openFile("big.txt", ZipArchive::Read);
   std::string text(3, ' ');
   // The stream is closed before the ASSERT below, which would leave the test at once. The text
   // starts as three spaces, so a failed read cannot pass for "big".
   if (big)
   {
      EXPECT_TRUE(big->readBytes(3, text.data()));
      archive.closeFile(big);
   }
   ASSERT_NE(big, nullptr);
   EXPECT_EQ(text, "big");
   EXPECT_EQ(archive.openFile("d64.txt", ZipArchive::Read), nullptr);
   EXPECT_TRUE(console.contains("ZipArchive::openFile - " + path +
                                ": Unsupported compression method (9, Deflate64) for file d64.txt"));
}

TEST_F(ZipArchiveTest, ArchivesInfoZipWritesFromAStreamOpenAndRewrite)
{
   // Writing a member from its input ("zip out.zip -") or the archive to its output ("zip - -")
   // into a file, Info-ZIP adds zip64 records although every value fits the plain ones. Into a
   // pipe it writes data descriptors instead.
   const std::string text = ZipTest::compressibleText(5000, 7);
   mFolder.write("input.txt", text);
   // Each case pairs an archive with whether Info-ZIP is expected to put zip64 records into it.
   // The check on the raw bytes keeps the test from passing without such records.
   const struct
   {
      std::string path;
      bool zip64Records;
   } cases[] = {
       {mFolder.file("from-input.zip"), true},
       {mFolder.file("to-output-file.zip"), true},
       {mFolder.file("to-output-pipe.zip"), false},
   };
   // The same input is zipped three times: standard input into a named archive, then both ends
   // streamed with the output going to a file, and last with the output going to a pipe.
   ZipTest::python(
       "import subprocess, sys\n"
       "data = open(sys.argv[1], 'rb').read()\n"
       "subprocess.run(['zip', '-q', sys.argv[2], '-'], input=data, check=True)\n"
       "with open(sys.argv[3], 'wb') as out:\n"
       "   subprocess.run(['zip', '-q', '-', '-'], input=data, check=True, stdout=out)\n"
       "piped = subprocess.run(['zip', '-q', '-', '-'], input=data, check=True, stdout=subprocess.PIPE)\n"
       "open(sys.argv[4], 'wb').write(piped.stdout)\n",
       {mFolder.file("input.txt"), cases[0].path, cases[1].path, cases[2].path});
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.path);
      const std::string bytes = ZipTest::readFile(c.path);
      // The signature ending in 6 and 6 is the zip64 end record, and the one ending in 6 and 7 is
      // its locator. They must be present or absent together.
      EXPECT_EQ(bytes.find(std::string("PK\x06\x06", 4)) != std::string::npos, c.zip64Records);
      EXPECT_EQ(bytes.find(std::string("PK\x06\x07", 4)) != std::string::npos, c.zip64Records);

      ZipArchive archive;
      ASSERT_TRUE(archive.openArchive(c.path.c_str(), ZipArchive::Read));
      // Info-ZIP names a member read from standard input "-", so that is the name to look up.
      EXPECT_EQ(readMember(archive, "-"), text);
      ASSERT_TRUE(archive.closeArchive());

      ASSERT_TRUE(archive.openArchive(c.path.c_str(), ZipArchive::ReadWrite));
      EXPECT_TRUE(writeMember(archive, "added.txt", "added"));
      ASSERT_TRUE(archive.closeArchive());
      EXPECT_NE(unzipTest(c.path).find("No errors detected"), std::string::npos);
      EXPECT_EQ(ZipTest::localAndCentralDisagree(c.path), "");
      EXPECT_EQ(ZipTest::readWithPython(c.path, mFolder), (Members{{"-", text}, {"added.txt", "added"}}));
   }
}

TEST_F(ZipArchiveTest, RewritesThatWouldNeedZip64AreRefusedAndKeepTheArchive)
{
   // 65,535 members still fit; one more does not.
   std::string most = mFolder.file("most.zip");
   ZipTest::python("import sys, zipfile\n"
                   "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                   "   for i in range(65535): z.writestr('m%d' % i, b'')\n",
                   {most});
   // A member close to 4 GiB, stored sparse, leaves no room for another: the archive ends 13 bytes
   // short of 4 GiB.
   std::string huge = mFolder.file("huge.zip");
   // The script seeks over the data instead of writing it, which leaves a hole. Around the
   // 0xFFFFFF80 data bytes stand 38 bytes of local header and name, 54 of central record and 22 of
   // end record.
   ZipTest::python(
       "import struct, sys\n"
       "size, name = 0xFFFFFF80, b'huge.bin'\n"
       "with open(sys.argv[1], 'wb') as f:\n"
       "   f.write(struct.pack('<IHHHHHIIIHH', 0x04034b50, 20, 0, 0, 0, 0x21, 0, size, size, "
       "len(name), 0) + name)\n"
       "   f.seek(30 + len(name) + size)\n"
       "   offset = f.tell()\n"
       "   record = struct.pack('<IHHHHHHIIIHHHHHII', 0x02014b50, 20, 20, 0, 0, 0, 0x21, 0, size, "
       "size, len(name), 0, 0, 0, 0, 0, 0) + name\n"
       "   f.write(record)\n"
       "   f.write(struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, 1, 1, len(record), offset, 0))\n",
       {huge});

   for (const std::string& path : {most, huge})
   {
      SCOPED_TRACE(path);
      const U64 sizeBefore = std::filesystem::file_size(path);
      const auto timeBefore = std::filesystem::last_write_time(path);
      ZipArchive archive;
      ASSERT_TRUE(archive.openArchive(path.c_str(), ZipArchive::ReadWrite));
      // Writing the member succeeds, since it goes to a temporary file first. The limit is checked
      // when the archive is put together, so the refusal comes from closeArchive.
      EXPECT_TRUE(writeMember(archive, "one-more.txt", "one more"));
      VL2Test::ConsoleCapture console;
      EXPECT_FALSE(archive.closeArchive());
      ASSERT_EQ(console.lines().size(), 1u);
      EXPECT_NE(console.lines()[0].find("ZipArchive::closeArchive - " + path + ": the archive needs zip64"),
                std::string::npos)
          << console.lines()[0];
      // A refused close must keep the old archive as it was. Size and time are compared instead of
      // contents, which for the second file would mean reading close to 4 GiB.
      EXPECT_EQ(std::filesystem::file_size(path), sizeBefore);
      EXPECT_EQ(std::filesystem::last_write_time(path), timeBefore);
      EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
   }

   // Closed unchanged, the largest archive without zip64 is written again whole.
   ZipArchive archive;
   ASSERT_TRUE(archive.openArchive(most.c_str(), ZipArchive::ReadWrite));
   // 65,535 is 0xFFFF, the same value that marks a count kept in a zip64 record. No such record
   // exists here, so it has to be taken as the real count.
   EXPECT_EQ(archive.numEntries(), 65535u);
   ASSERT_TRUE(archive.closeArchive());
   EXPECT_NE(unzipTest(most).find("No errors detected"), std::string::npos);
}

TEST_F(ZipArchiveTest, AFailedExtractionLeavesTheTargetAsItWas)
{
   Members members = {{"good.txt", "the quick brown fox"},
                      {"bad.txt", "jumps over the lazy dog"},
                      {"odd.txt", "an unknown method"}};
   std::string path = mFolder.file("extract.zip");
   ZipTest::infoZip(mFolder, members, path, {"-0"});
   std::string bytes = ZipTest::readFile(path);
   bytes[bytes.find("jumps")] = 'J';
   // Method 12 (bzip2) in the central record of odd.txt.
   size_t central = bytes.find("odd.txt", bytes.find(std::string("PK\x01\x02", 4))) - CentralDir::RecordSize;
   // Offset 10 is the method. The name was searched from the first central record onwards, so the
   // match is the one in the directory and the local header keeps its own method.
   patchField(bytes, central + 10, 12, 2);
   mFolder.write("extract.zip", bytes);
   std::string locked = mFolder.file("locked.zip");
   mFolder.write("lockedsrc/secret.txt", "sealed");
   // The shell changes into the source folder first, so that the member is stored as secret.txt
   // without a path in front.
   ZipTest::run(
       {"sh", "-c", "cd " + mFolder.file("lockedsrc") + " && zip -q -P another " + locked + " secret.txt"});

   // An archive and the member whose extraction from it must fail.
   struct Case
   {
      std::string archive;
      const char* member;
   };
   // The three fail for different reasons: a CRC mismatch found after reading the data, a method
   // that is not supported, and a password that this test does not provide.
   const Case cases[] = {{path, "bad.txt"}, {path, "odd.txt"}, {locked, "secret.txt"}};
   const std::string target = mFolder.file("out/precious.txt");
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.member);
      // The target is written anew in each round, so damage done in one case cannot carry over to
      // the next.
      mFolder.write("out/precious.txt", "precious contents");
      ZipArchive archive;
      ASSERT_TRUE(archive.openArchive(c.archive.c_str(), ZipArchive::Read));
      EXPECT_FALSE(archive.extractFile(c.member, target.c_str()));
      EXPECT_EQ(ZipTest::readFile(target), "precious contents");
      EXPECT_FALSE(std::filesystem::exists(target + ".tmp"));
   }

   ZipArchive archive;
   ASSERT_TRUE(archive.openArchive(path.c_str(), ZipArchive::Read));
   // After the failures a good member must still replace the existing target, which shows that the
   // file was kept because of the errors and not because it existed.
   EXPECT_TRUE(archive.extractFile("good.txt", target.c_str()));
   EXPECT_EQ(ZipTest::readFile(target), "the quick brown fox");
   EXPECT_EQ(std::filesystem::directory_iterator(mFolder.file("out"))->path().filename(), "precious.txt");
}

TEST_F(ZipArchiveTest, DirectoriesThatCannotBeReadAndAesMembersSayWhy)
{
   const std::string path = mFolder.file("plain.zip");
   ZipTest::infoZip(mFolder, {{"a.txt", "alpha"}, {"b.txt", "bravo"}}, path, {"-0"});
   const std::string whole = ZipTest::readFile(path);
   const size_t end = whole.rfind(std::string("PK\x05\x06", 4));
   // zip stores b.txt first: the last central record is a.txt's.
   const size_t last = whole.rfind(std::string("PK\x01\x02", 4));

   // Each damaged copy is refused in Read mode; its line shows only with "$pref::Zip::Verbose".
   struct Case
   {
      const char* name;
      size_t offset;
      const char* message;
   };
   const Case cases[] = {
       {"disks.zip", end + 4, "Zips that span multiple disks are not supported."},
       {"records.zip", last, "Error reading central directory."},
   };
   for (const Case& test : cases)
   {
      std::string bytes = whole;
      // The value 1 is written over two bytes. At end + 4 it becomes a nonzero disk number; at the
      // start of a central record it overwrites the letters PK and breaks the signature.
      patchField(bytes, test.offset, 1, 2);
      mFolder.write(test.name, bytes);
      const std::string damaged = mFolder.file(test.name);
      const std::string line = "ZipArchive::readCentralDirectory - " + damaged + ": " + test.message;
      for (const char* verbose : {"0", "1"})
      {
         // The variable is set anew for each round, before the archive is opened, because the
         // message is printed during the open.
         ZipTest::Variables variables;
         variables.set("$pref::Zip::Verbose", verbose);
         VL2Test::ConsoleCapture console;
         ZipArchive archive;
         EXPECT_FALSE(archive.openArchive(damaged.c_str(), ZipArchive::Read)) << test.name;
         // The line must appear exactly when the value is "1". The open is refused either way, so
         // verbosity changes what is printed and not the result.
         EXPECT_EQ(console.contains(line), verbose[0] == '1') << test.name;
      }
   }

   // A member marked encrypted with method 99 says so whatever the verbosity, and does not open.
   std::string bytes = whole;
   // Bit 0 of the flags at offset 8 marks the member as encrypted, and the method at offset 10
   // becomes 99. Both changes are made in the central record of a.txt alone.
   patchField(bytes, last + 8, 1, 2);
   patchField(bytes, last + 10, 99, 2);
   mFolder.write("aes.zip", bytes);
   const std::string aes = mFolder.file("aes.zip");
   ZipArchive archive;
   // An unsupported method does not prevent the archive from opening. It matters when the member
   // is opened, where two lines are expected, one about AES and one about the method.
   ASSERT_TRUE(archive.openArchive(aes.c_str(), ZipArchive::Read));
   VL2Test::ConsoleCapture console;
   EXPECT_EQ(archive.openFile("a.txt", ZipArchive::Read), nullptr);
   EXPECT_TRUE(console.contains("ZipArchive::openFile - " + aes +
                                ": File a.txt is AES encrypted, but AES is not supported in this version."));
   EXPECT_TRUE(console.contains("ZipArchive::openFile - " + aes +
                                ": Unsupported compression method (99) for file a.txt"));
   // The other member has nothing unusual about it and must stay readable.
   EXPECT_EQ(readMember(archive, "b.txt"), "bravo");
}
