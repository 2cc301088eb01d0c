#include "core/stream/streamObject.h"

#include "core/scriptFaceFixture.h"
#include "core/stream/memStream.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class StreamObjectTest : public ScriptFaceTest::Fixture
{
protected:
   /// Opens a new FileStreamObject in $name on the file; answers the open's result.
   std::string open(const char* variable, const std::string& name, const char* mode)
   {
      std::string text = "$";
      text += variable;
      text += " = new FileStreamObject(); return $";
      text += variable;
      text += ".open(\"" + path(name) + "\", \"" + mode + "\");";
      return eval(text.c_str());
   }
};
} // namespace

TEST_F(StreamObjectTest, ModeNamesIgnoreCase)
{
   mFolder.write("data.txt", "abc");
   EXPECT_EQ(open("s", "data.txt", "READWRITE"), "1");
   EXPECT_EQ(eval("return $s.getStatus();"), "Ok");
   EXPECT_EQ(eval("return $s.getStreamSize();"), "3");
   EXPECT_EQ(open("t", "data.txt", "append"), "0");
   EXPECT_TRUE(
       hasLine("FileStreamObject::open - Mode must be one of Read, Write, ReadWrite or WriteAppend."));
   EXPECT_EQ(eval("return $t.getStatus();"), "");
   EXPECT_EQ(eval("return $t.isEOF() SPC $t.isEOS() SPC $t.getPosition() SPC $t.getStreamSize();"),
             "1 1 0 0");
   EXPECT_EQ(eval("return $t.readLine() @ $t.readString() @ $t.readLongString(5) @ $t.readSTString();"), "");
   EXPECT_EQ(eval("return $t.setPosition(0);"), "0");
   EXPECT_EQ(open("m", "missing.txt", "read"), "0");
}

TEST_F(StreamObjectTest, WriteAppendWritesAtTheEnd)
{
   mFolder.write("log.txt", "first\r\n");
   EXPECT_EQ(open("s", "log.txt", "WriteAppend"), "1");
   eval("$s.writeLine(\"second\"); $s.close();");
   EXPECT_EQ(ConsoleTest::readFile(path("log.txt")), "first\r\nsecond\r\n");

   EXPECT_EQ(open("s", "log.txt", "write"), "1");
   eval("$s.writeLine(\"only\"); $s.close();");
   EXPECT_EQ(ConsoleTest::readFile(path("log.txt")), "only\r\n");
   EXPECT_EQ(eval("return $s.getStatus();"), "");
}

TEST_F(StreamObjectTest, TypedStringsRoundTrip)
{
   const std::string longText(300, 'w');
   open("s", "typed.bin", "write");
   eval(("$s.writeString(\"" + longText +
         "\");"
         "$s.writeString(\"cut here\", 3);"
         "$s.writeLongString(20, \"01234567890123456789xyz\");"
         "$s.writeLongString(100, \"short\");"
         "$s.writeString(\"Interned\");"
         "$s.writeLine(\"a line\");"
         "$s.close();")
            .c_str());

   open("s", "typed.bin", "read");
   EXPECT_EQ(eval("return $s.readString();"), std::string(255, 'w'));
   EXPECT_EQ(eval("return $s.readString();"), "cut");
   EXPECT_EQ(eval("return $s.readLongString(20);"), "01234567890123456789");
   EXPECT_EQ(eval("return $s.readLongString(5);"), "short");
   EXPECT_EQ(eval("return $s.readSTString(true);"), "Interned");
   EXPECT_EQ(eval("return $s.getStatus();"), "Ok");
   EXPECT_EQ(eval("return $s.readLine();"), "a line");
   EXPECT_EQ(eval("return $s.readLine();"), "");
   EXPECT_EQ(eval("return $s.isEOF() SPC $s.getStatus();"), "1 EOS");

   const std::string position = eval("return $s.getStreamSize();");
   EXPECT_EQ(eval("return $s.getPosition();"), position);
   EXPECT_EQ(eval("return $s.setPosition(256);"), "1");
   EXPECT_EQ(eval("return $s.readString();"), "cut");
}

TEST_F(StreamObjectTest, LongStringLimitsAreChecked)
{
   open("s", "long.bin", "write");
   eval("$s.writeLongString(100, \"01234567890123456789\"); $s.writeLongString(100, \"next\"); $s.close();");

   open("s", "long.bin", "read");
   EXPECT_EQ(eval("return $s.readLongString(10);"), "");
   EXPECT_EQ(eval("return $s.getStatus();"), "IOError");

   open("s", "long.bin", "read");
   EXPECT_EQ(eval("return $s.readLongString(-1);"), "");
   EXPECT_EQ(eval("return $s.getStatus();"), "IOError");
   EXPECT_EQ(eval("return $s.getPosition();"), "0");
}

TEST_F(StreamObjectTest, CopiesBetweenStreams)
{
   mFolder.write("source.txt", "copied bytes");
   open("from", "source.txt", "read");
   open("to", "copy.txt", "write");
   EXPECT_EQ(eval("return $to.copyFrom($from);"), "1");
   EXPECT_EQ(eval("return $to.copyFrom(NoSuchObject);"), "0");
   eval("$to.close();");
   EXPECT_EQ(ConsoleTest::readFile(path("copy.txt")), "copied bytes");

   open("to", "block.bin", "write");
   eval("$to.writeLongString(100, \"raw\"); $to.close();");
   open("from", "block.bin", "read");
   open("to", "raw.txt", "write");
   EXPECT_EQ(eval("return $to.copyRawDataFrom($from);"), "1");
   // The source is at its end now.
   EXPECT_EQ(eval("return $to.copyRawDataFrom($from);"), "0");
   eval("$to.close();");
   EXPECT_EQ(ConsoleTest::readFile(path("raw.txt")), "raw");
}

TEST_F(StreamObjectTest, ScriptsCannotMakeAPlainStreamObject)
{
   EXPECT_EQ(eval("return new StreamObject();"), "0");
   EXPECT_TRUE(hasLine("StreamObject::onAdd - StreamObject can not be instantiated from script."));

   MemStream memory(64, nullptr, true, true);
   StreamObject* wrapper = new StreamObject(&memory);
   ASSERT_TRUE(wrapper->registerWithSim());
   memory.writeTextLine("in memory");
   memory.seek(0);
   const std::string read = std::string("return ") + wrapper->getIdString() + ".readLine();";
   EXPECT_EQ(eval(read.c_str()), "in memory");
   wrapper->deleteObject();
}
