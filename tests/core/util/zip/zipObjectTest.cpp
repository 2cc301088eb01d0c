// The script face of zip archives, checked against Info-ZIP's zip and unzip.

#include "core/util/zip/zipObject.h"

#include "core/scriptFaceFixture.h"
#include "core/util/zip/zipTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class ZipObjectTest : public ScriptFaceTest::Fixture
{
protected:
   void SetUp() override
   {
      ScriptFaceTest::Fixture::SetUp();
      eval("$zip = new ZipObject();");
   }

   std::string quoted(const std::string& name) const
   {
      std::string text = "\"";
      text += path(name);
      return text + "\"";
   }
   std::string run(const std::string& text) { return eval(text.c_str()); }
   /// An archive made by Info-ZIP of the files given, stored without compression.
   void makeStoredArchive(const std::string& archive, const ZipTest::Members& members)
   {
      ZipTest::writeMembers(mFolder, "zipsrc", members);
      std::vector<std::string> argv = {"sh", "-c",
                                       "cd " + path("zipsrc") + " && zip -q -0 -X " + path(archive)};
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
   EXPECT_EQ(run("return $zip.getFileEntry(0);"), "a.txt\t5\t5\t0\t3610a686");
   EXPECT_EQ(run("return $zip.getFileEntry(1);"), "");
   EXPECT_EQ(run("return $zip.getFileEntry(-1);"), "");

   const std::string stream = run("return $zip.openFileForRead(\"A.TXT\");");
   ASSERT_NE(stream, "");
   EXPECT_EQ(run("return " + stream + ".readLine();"), "hello");
   EXPECT_EQ(run("return $zip.openFileForRead(\"none.txt\");"), "");

   // Read mode refuses writing and deleting.
   EXPECT_EQ(run("return $zip.openFileForWrite(\"b.txt\");"), "");
   EXPECT_EQ(run("return $zip.deleteFile(\"a.txt\");"), "0");
   run("$zip.closeArchive();");
   EXPECT_EQ(run("return isObject(" + stream + ");"), "0");
   EXPECT_EQ(run("return $zip.getFileEntryCount() @ $zip.getFileEntry(0);"), "0");
}

TEST_F(ZipObjectTest, WritesArchivesThatUnzipAccepts)
{
   mFolder.write("source.txt", "added from disk\n");
   EXPECT_EQ(run("return $zip.openArchive(" + quoted("new.zip") + ", \"WRITE\");"), "1");
   EXPECT_EQ(run("return $zip.addFile(" + quoted("source.txt") + ", \"docs/source.txt\");"), "1");
   run("$s = $zip.openFileForWrite(\"notes/written.txt\");"
       "$s.writeLine(\"through a stream\");"
       "$zip.closeFile($s);"
       "$unclosed = $zip.openFileForWrite(\"unclosed.txt\");"
       "$unclosed.writeLine(\"committed on close\");"
       "$zip.closeArchive();");

   EXPECT_NE(unzipTest("new.zip").find("No errors detected"), std::string::npos);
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
   EXPECT_EQ(run("return $zip.getFileEntryCount();"), "2");
   EXPECT_EQ(run("return $zip.addFile(" + quoted("extra.txt") + ", \"keep.txt\", false);"), "0");
   EXPECT_EQ(run("return $zip.addFile(" + quoted("extra.txt") + ", \"extra.txt\");"), "1");
   run("$zip.closeArchive();");

   EXPECT_NE(unzipTest("edit.zip").find("No errors detected"), std::string::npos);
   EXPECT_EQ(ZipTest::run({"zipinfo", "-1", path("edit.zip")}), "keep.txt\nextra.txt\n");

   EXPECT_EQ(run("return $zip.openArchive(" + quoted("edit.zip") + ");"), "1");
   EXPECT_EQ(run("return $zip.getFileEntryCount();"), "2");
   EXPECT_EQ(run("return $zip.extractFile(\"extra.txt\", " + quoted("out/extra.txt") + ");"), "1");
   EXPECT_EQ(ZipTest::readFile(path("out/extra.txt")), "extra");
   EXPECT_EQ(run("return $zip.extractFile(\"missing.txt\", " + quoted("out/missing.txt") + ");"), "0");
}

TEST_F(ZipObjectTest, UnknownAccessWordsRead)
{
   makeStoredArchive("words.zip", {{"a.txt", "hello"}});
   EXPECT_EQ(run("return $zip.openArchive(" + quoted("words.zip") + ", \"append\");"), "1");
   EXPECT_EQ(run("return $zip.openFileForWrite(\"b.txt\");"), "");
   EXPECT_EQ(run("return $zip.openArchive(" + quoted("missing.zip") + ");"), "0");
   EXPECT_EQ(run("return $zip.getFileEntryCount();"), "0");
}

TEST_F(ZipObjectTest, WrappersAreReusedAfterCloseFile)
{
   makeStoredArchive("reuse.zip", {{"a.txt", "first"}, {"b.txt", "second"}});
   run("$zip.openArchive(" + quoted("reuse.zip") + ");");
   const std::string first = run("return $zip.openFileForRead(\"a.txt\");");
   const std::string second = run("return $zip.openFileForRead(\"b.txt\");");
   EXPECT_NE(first, second);
   run("$zip.closeFile(" + first + ");");
   EXPECT_EQ(run("return " + first + ".getStatus();"), "");
   EXPECT_EQ(run("return $zip.openFileForRead(\"b.txt\");"), first);
   EXPECT_EQ(run("return " + first + ".readLine();"), "second");

   // A wrapper deleted by a script leaves its slot to a new one.
   run("$zip.closeFile(" + first + "); " + first + ".delete();");
   const std::string third = run("return $zip.openFileForRead(\"a.txt\");");
   EXPECT_NE(third, first);
   EXPECT_EQ(run("return " + third + ".readLine();"), "first");
}

TEST_F(ZipObjectTest, CloseFileWantsAStreamOfItsOwn)
{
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
   EXPECT_EQ(run("return $plain.readLine();"), "plain");
}
