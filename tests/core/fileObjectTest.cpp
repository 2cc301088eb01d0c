/*
 * Tests FileObject mostly as scripts use it: each test evaluates script text on the global $file
 * and compares the returned strings, the console lines or the bytes on disk. The fixture makes a
 * new $file before each test and turns file names into paths of its test folder. Files are opened
 * first, then read or written, and closed before most checks of written contents. The compression
 * and export tests also reach the same object from C++, by looking up the value of $file.
 */
#include "core/fileObject.h"

#include "console/engineAPI.h"
#include "console/engineExports.h"
#include "core/scriptFaceFixture.h"
#include "core/strings/unicode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

// Exported entry points, declared here by hand; each takes its arguments packed in one record,
// object first.
extern "C" const UTF16* fnFileObject_readLine(EngineArgRecord<FileObject*>);
extern "C" bool fnFileObject_openForRead(EngineArgRecord<FileObject*, const UTF16*>);

namespace
{
class FileObjectTest : public ScriptFaceTest::Fixture
{
protected:
   void SetUp() override
   {
      ScriptFaceTest::Fixture::SetUp();
      eval("$file = new FileObject();");
   }

   /// Evaluates 'call' on $file with the quoted path of 'name' as its argument.
   std::string callWithPath(const char* method, const std::string& name)
   {
      // The leading return makes eval hand back the method's result as text, so true reads as "1".
      const std::string text = std::string("return $file.") + method + "(\"" + path(name) + "\");";
      return eval(text.c_str());
   }
};
} // namespace

TEST_F(FileObjectTest, ReadsLinesWhateverTheirEnds)
{
   // One file mixes all three line ends, and its last line has none. The CR LF pair must count as
   // one end, or an empty line would follow "one".
   mFolder.write("lines.txt", "one\r\ntwo\nthree\rfour");
   EXPECT_EQ(callWithPath("openForRead", "lines.txt"), "1");
   for (const char* expected : {"one", "two", "three", "four"})
   {
      // Checked before each read: the end is reported after "four" was taken, not while it is
      // still waiting.
      EXPECT_EQ(eval("return $file.isEOF();"), "0");
      EXPECT_EQ(eval("return $file.readLine();"), expected);
   }
   EXPECT_EQ(eval("return $file.isEOF();"), "1");
   EXPECT_EQ(eval("return $file.readLine();"), "");

   eval("$file.close();");
   // A closed object answers like one at its end instead of failing.
   EXPECT_EQ(eval("return $file.isEOF();"), "1");
   EXPECT_EQ(eval("return $file.readLine();"), "");
}

TEST_F(FileObjectTest, PeekLineKeepsThePositionAndCutsAt511)
{
   mFolder.write("long.txt", std::string(600, 'x') + "\nnext");
   callWithPath("openForRead", "long.txt");
   const std::string first = eval("return $file.peekLine();");
   // The peeked copy stops at 511 characters, while readLine returns all 600. The cut does not
   // move the position, so the following peek finds "next".
   EXPECT_EQ(first, std::string(511, 'x'));
   EXPECT_EQ(eval("return $file.peekLine();"), first);
   EXPECT_EQ(eval("return $file.readLine();"), std::string(600, 'x'));
   EXPECT_EQ(eval("return $file.peekLine();"), "next");
}

TEST_F(FileObjectTest, MissingAndEmptyFilesDoNotOpen)
{
   EXPECT_EQ(callWithPath("openForRead", "missing.txt"), "0");
   EXPECT_TRUE(hasLine("[DEV] FileObject does not exist at " + path("missing.txt") + "!"));
   mFolder.write("empty.txt", "");
   // An empty file exists but is refused like a missing one.
   EXPECT_EQ(callWithPath("openForRead", "empty.txt"), "0");
   EXPECT_EQ(eval("return $file.isEOF();"), "1");
}

TEST_F(FileObjectTest, WriteEmptiesAndAppendKeeps)
{
   mFolder.write("out.txt", "old contents\r\n");
   EXPECT_EQ(callWithPath("openForWrite", "out.txt"), "1");
   eval("$file.writeLine(\"first\"); $file.close();");
   EXPECT_EQ(ConsoleTest::readFile(path("out.txt")), "first\r\n");

   EXPECT_EQ(callWithPath("openForAppend", "out.txt"), "1");
   // writeBinary takes the smaller of the count and the string with its closing zero: 3 of
   // "abcdef" gives "abc", and 99 of "z" gives "z" and one zero byte.
   eval("$file.writeLine(\"second\"); $file.writeBinary(3, \"abcdef\"); $file.writeBinary(99, \"z\");"
        "$file.close();");
   // The length is given because the text ends in a zero: 7 + 8 bytes of lines, 3 for "abc" and 2
   // for "z" with its zero make 20.
   EXPECT_EQ(ConsoleTest::readFile(path("out.txt")), std::string("first\r\nsecond\r\nabcz\0", 20));

   EXPECT_EQ(callWithPath("openForAppend", "sub/new.txt"), "1");
   eval("$file.writeLine(\"created\"); $file.close();");
   EXPECT_EQ(ConsoleTest::readFile(path("sub/new.txt")), "created\r\n");
}

TEST_F(FileObjectTest, WritesIgnoredWhenNotOpenForWriting)
{
   mFolder.write("in.txt", "data");
   callWithPath("openForRead", "in.txt");
   eval("$file.writeLine(\"ignored\"); $file.writeBinary(2, \"xy\");");
   // The write calls on an object opened for reading must leave the file untouched, without
   // stopping the script.
   EXPECT_EQ(ConsoleTest::readFile(path("in.txt")), "data");
}

TEST_F(FileObjectTest, RelativeNamesWarnOutsideDevelopmentMode)
{
   Con::writeVariable("Platform::isDevMode", "0");
   EXPECT_EQ(eval("return $file.openForWrite(\"\");"), "0");
   EXPECT_TRUE(hasLine("[DEV]FileObject being saved to !"));
   callWithPath("openForWrite", "quiet.txt");
   // With the mode off, a full path must not print the message that the refused name did.
   EXPECT_FALSE(hasLine("[DEV]FileObject being saved to " + path("quiet.txt") + "!"));
}

TEST_F(FileObjectTest, WriteObjectWritesScriptText)
{
   callWithPath("openForWrite", "objects.cs");
   // The unknown name logs an error and the script goes on, so the close after it still runs.
   eval("new ScriptObject(SavedThing) { answer = 42; };"
        "$file.writeObject(SavedThing);"
        "$file.writeObject(SavedThing, \"// again\\n\");"
        "$file.writeObject(NoSuchObject);"
        "$file.close();");
   EXPECT_TRUE(hasLine("FileObject::writeObject - Invalid Object!"));
   const std::string text = ConsoleTest::readFile(path("objects.cs"));
   // Without a second argument the text starts with a line break. A given prefix takes its place,
   // so "// again" is followed directly by the object.
   EXPECT_EQ(text.rfind("\r\nnew ScriptObject(SavedThing) {", 0), 0u) << text;
   EXPECT_NE(text.find("answer = \"42\";"), std::string::npos) << text;
   EXPECT_NE(text.find("// again\nnew ScriptObject(SavedThing) {"), std::string::npos) << text;
}

TEST_F(FileObjectTest, WriteObjectFormsAreDocumentedInTheClass)
{
   ASSERT_EQ(eval(("return dumpEngineDocs(\"" + path("docs.h") + "\");").c_str()), "1");
   const std::string text = ConsoleTest::readFile(path("docs.h"));
   const size_t begin = text.find("class FileObject : public SimObject {");
   ASSERT_NE(begin, std::string::npos);
   const size_t end = text.find("};\r\n", begin);
   for (const char* form : {"void writeObject( SimObject* object);\r\n",
                            "void writeObject( SimObject* object, string prepend);\r\n"})
   {
      // Searching from the class header and comparing with its closing brace ensures the forms
      // belong to this class and not to a later one.
      const size_t at = text.find(form, begin);
      EXPECT_TRUE(at != std::string::npos && at < end) << form;
   }
}

TEST_F(FileObjectTest, CompressAndDecompressRoundTrip)
{
   mFolder.write("ten.txt", "0123456789");
   callWithPath("openForRead", "ten.txt");
   EXPECT_EQ(eval("return $file.getSize();"), "10");
   eval("$file.compress();");
   const std::string deflated = eval("return $file.getSize();");
   // The deflated size is left open, as it depends on the compressor; it must just differ from 10
   // and be positive.
   EXPECT_NE(deflated, "10");
   EXPECT_GT(std::atoi(deflated.c_str()), 0);
   eval("$file.decompress(10);");
   EXPECT_EQ(eval("return $file.getSize();"), "10");
   // Reading works on the inflated data from its first byte.
   EXPECT_EQ(eval("return $file.readLine();"), "0123456789");
}

TEST_F(FileObjectTest, IncompressibleDataIsNeverCut)
{
   // Random bytes deflate to more than they were, past any fixed margin.
   std::mt19937 random(7);
   std::string noise(300000, '\0');
   for (char& c : noise)
      c = char('a' + random() % 26 + (random() % 2) * 100);
   mFolder.write("noise.bin", noise);
   callWithPath("openForRead", "noise.bin");
   FileObject* file = Sim::lookupObjectOf<FileObject>(Con::readVariable("$file"));
   ASSERT_NE(file, nullptr);
   file->compress();
   EXPECT_NE(file->bufferSize(), 300000u);
   // The caller supplies the original size, since decompress is told how many bytes to expect.
   ASSERT_TRUE(file->decompress(300000));
   EXPECT_EQ(std::string(reinterpret_cast<const char*>(file->buffer()), file->bufferSize()), noise);
}

TEST_F(FileObjectTest, DecompressOfShortDataKeepsTheCopy)
{
   mFolder.write("ten.txt", "0123456789");
   callWithPath("openForRead", "ten.txt");
   eval("$file.compress();");
   const std::string deflated = eval("return $file.getSize();");
   // The data inflates to 10 bytes, so asking for 11 fails and the compressed copy stays. The
   // negative size below is refused the same way, which leaves the later call with 10 able to
   // succeed.
   eval("$file.decompress(11);");
   EXPECT_TRUE(hasLine("FileObject::decompress - the data does not inflate to 11 bytes"));
   EXPECT_EQ(eval("return $file.getSize();"), deflated);
   eval("$file.decompress(-1);");
   EXPECT_EQ(eval("return $file.getSize();"), deflated);

   // Data that is no deflate stream at all.
   eval("$file.decompress(10);");
   // The buffer now holds the plain digits, and those are what the second call fails to inflate.
   EXPECT_EQ(eval("return $file.getSize();"), "10");
   eval("$file.decompress(10);");
   EXPECT_TRUE(hasLine("FileObject::decompress - the data does not inflate to 10 bytes"));
}

TEST_F(FileObjectTest, ExportsWaitForTheEngine)
{
   FileObject* file = Sim::lookupObjectOf<FileObject>(Con::readVariable("$file"));
   mFolder.write("a.txt", "exported\n");
   UTF16* name = utf8ToUtf16Copy(path("a.txt").c_str());
   // Before initialization the export logs the error and returns false; the same arguments succeed
   // once the flag is set.
   EXPECT_FALSE(fnFileObject_openForRead({file, name}));
   EXPECT_TRUE(hasLine("EngineAPI: Engine not initialized when calling FileObject::openForRead"));

   EngineAPI::setInitialized(true);
   EXPECT_TRUE(fnFileObject_openForRead({file, name}));
   EXPECT_EQ(ScriptFaceTest::narrow(fnFileObject_readLine({file})), "exported");
   // The flag is shared by the whole process, so it is put back for the tests that follow.
   EngineAPI::setInitialized(false);
   // The UTF-16 copy belongs to the caller and is released with free, not delete.
   std::free(name);
}
