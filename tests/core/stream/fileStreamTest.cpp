/*
 * Checks the file stream at two levels. Some tests run against real files in a folder mounted as
 * game:/ and compare contents, positions and statuses. The block tests mount a volume whose single
 * file lives in memory and logs each transfer, so they can tell how the stream cuts its work into
 * 8192-byte blocks. That file can also be told to refuse writes with a chosen status, which shows
 * how node statuses become stream statuses and what happens to bytes that could not be flushed.
 */
#include "core/stream/fileStream.h"

#include "core/gameVolume.h"
#include "core/stream/typedValueSequence.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using Korvex::Path;
using Korvex::FS::File;
using Korvex::FS::FileNode;

namespace
{
/// An in-memory file that records the transfers the stream asks of it.
class CountingFile : public File
{
public:
   std::string data;
   // An entry is "read" or "write", then the file position, then the number of bytes asked for,
   // not the number delivered. Writes are logged before the failure check, so refused ones appear
   // as well.
   std::vector<std::string> calls;
   /// A node status other than Open: every write fails and leaves the file in it.
   U32 failWith = Open;

   Path nodeName() const override { return Path("count:/file.bin"); }
   NodeStatus nodeStatus() const override { return mStatus; }
   bool queryAttributes(Attributes* attributes) override
   {
      attributes->flags = FileFlag;
      attributes->size = data.size();
      return true;
   }
   U32 computeChecksum() override { return 0; }
   U32 tell() override { return mPosition; }
   U32 seek(U32 position, SeekMode) override
   {
      // A seek always succeeds and resets the status, so it clears an end of file or an injected
      // failure. The position is not limited to the data, which is why readBytes checks it.
      mPosition = position;
      mStatus = Open;
      return position;
   }
   bool openWith(AccessMode mode) override
   {
      // Write alone empties the file; ReadWrite keeps what is there.
      if (mode == Write)
         data.clear();
      mPosition = 0;
      mStatus = Open;
      return true;
   }
   bool closeHandle() override
   {
      mStatus = Closed;
      return true;
   }
   U32 readBytes(void* destination, U32 count) override
   {
      calls.push_back("read " + std::to_string(mPosition) + " " + std::to_string(count));
      // A position past the end must count as nothing available, since the unsigned subtraction
      // would wrap to a huge number.
      U32 available = mPosition < data.size() ? U32(data.size()) - mPosition : 0;
      U32 take = count < available ? count : available;
      std::memcpy(destination, data.data() + mPosition, take);
      mPosition += take;
      // Only a read that comes up short reports the end. One that stops exactly on the last byte
      // leaves the status Open.
      if (take < count)
         mStatus = EndOfFile;
      return take;
   }
   U32 writeBytes(const void* source, U32 count) override
   {
      calls.push_back("write " + std::to_string(mPosition) + " " + std::to_string(count));
      // A refused write stores nothing and leaves the position alone, so a later retry starts at
      // the same place.
      if (failWith != Open)
      {
         mStatus = NodeStatus(failWith);
         return 0;
      }
      // A write that starts or runs past the end grows the string first; a gap left by a seek
      // becomes zero bytes.
      if (data.size() < mPosition + count)
         data.resize(mPosition + count);
      std::memcpy(data.data() + mPosition, source, count);
      mPosition += count;
      return count;
   }

private:
   U32 mPosition = 0;
   NodeStatus mStatus = Closed;
};

/// A volume of one CountingFile.
class CountingFileSystem : public Korvex::FS::FileSystem
{
public:
   // Held by the volume rather than by a stream, so a test can still look at the data and the log
   // after the stream is closed.
   Korvex::FS::FileRef file = new CountingFile();

   CountingFile& counting() { return static_cast<CountingFile&>(*file); }
   String typeName() const override { return "Counting"; }
   Korvex::FS::FileNodeRef resolvePath(const Path& path) override
   {
      // The name part is compared without its extension, so count:/file.bin matches. Other names
      // resolve to null.
      return path.fileNamePart() == String("file") ? Korvex::FS::FileNodeRef(file.get()) : nullptr;
   }
   Korvex::FS::FileNodeRef createNode(const Path&, U32) override { return file.get(); }
   bool removePath(const Path&) override { return false; }
   bool renamePath(const Path&, const Path&) override { return false; }
   Path mapToNative(const Path& path) override { return path; }
   Path mapFromNative(const Path& path) override { return path; }
};

class FileStreamBlockTest : public testing::Test
{
protected:
   void SetUp() override { Korvex::FS::mount("count", mVolume); }
   void TearDown() override { Korvex::FS::mountSystem().unmount(mVolume); }

   CountingFile& file() { return mVolume->counting(); }

   // Must stay declared before mVolume, whose initialiser reads it; members are initialised in
   // order of declaration.
   Korvex::FS::FileSystemRef mVolumeRef = new CountingFileSystem();
   CountingFileSystem* mVolume = static_cast<CountingFileSystem*>(mVolumeRef.get());
};

// Reads through the standard library so that the check does not depend on the stream under test. A
// file that cannot be opened gives an empty string.
std::string readNative(const std::string& path)
{
   std::ifstream in(path, std::ios::binary);
   return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

TEST(FileStreamTest, TypedRoundTripMatchesTheByteFixture)
{
   GameVolume game(false);
   FileStream* writer = FileStream::openNew("game:/typed.bin", File::Write);
   ASSERT_NE(writer, nullptr);
   StreamTestValues::writeSequence(*writer);
   // Deleting the writer comes before the comparison, because bytes may still sit in its buffer
   // until then.
   delete writer;
   EXPECT_EQ(readNative(game.native("typed.bin")), readNative(StreamTestValues::fixturePath()));

   FileStream* reader = FileStream::openNew("game:/typed.bin", File::Read);
   ASSERT_NE(reader, nullptr);
   StreamTestValues::expectSequence(*reader);
   delete reader;
}

TEST(FileStreamTest, ReadingPastTheEndOfATenByteFile)
{
   GameVolume game(false);
   game.folder().write("ten.bin", "0123456789");
   FileStream stream;
   ASSERT_TRUE(stream.openPath("game:/ten.bin", File::Read));
   char bytes[10];
   EXPECT_TRUE(stream.readBytes(10, bytes));
   EXPECT_EQ(stream.getStatus(), Stream::Ok);
   char more = 'x';
   // Reading exactly ten bytes left the status Ok. The first read beyond them still answers true,
   // delivers a zero and sets EOS; the next one fails.
   EXPECT_TRUE(stream.readBytes(1, &more));
   EXPECT_EQ(more, 0);
   EXPECT_EQ(stream.getStatus(), Stream::EOS);
   EXPECT_FALSE(stream.readBytes(1, &more));

   // Seeking back inside the buffer clears the end of the stream.
   EXPECT_TRUE(stream.seek(3));
   EXPECT_EQ(stream.getStatus(), Stream::Ok);

   // A typed read that runs into the end answers true and zero-fills what was not there.
   stream.seek(8);
   // Starts with all bits set so that the zero fill shows. Offsets 8 and 9 hold '8' (0x38) and '9'
   // (0x39); as the low two bytes they give 0x3938, and the upper two become zero.
   U32 value = 0xFFFFFFFF;
   EXPECT_TRUE(stream.readU32(value));
   EXPECT_EQ(value, 0x3938u);
}

TEST(FileStreamTest, DuplicateIsAnIndependentReader)
{
   GameVolume game(false);
   // The 'b' sits at offset 1000, the last of 1001 bytes, so reading it proves that the copy
   // really moved there.
   game.folder().write("big.bin", std::string(1000, 'a') + "b");
   FileStream* stream = FileStream::openNew("game:/big.bin", File::Read);
   ASSERT_NE(stream, nullptr);
   stream->seek(500);
   Stream* copy = stream->duplicate();
   ASSERT_NE(copy, nullptr);
   EXPECT_EQ(copy->tell(), 500u);
   copy->seek(1000);
   char c = 0;
   copy->readBytes(1, &c);
   EXPECT_EQ(c, 'b');
   EXPECT_EQ(stream->tell(), 500u);
   delete copy;
   delete stream;

   FileStream* writer = FileStream::openNew("game:/w.bin", File::Write);
   ASSERT_NE(writer, nullptr);
   // A stream that cannot read has no duplicate; the answer is null, not a second writer.
   EXPECT_EQ(writer->duplicate(), nullptr);
   EXPECT_FALSE(writer->readBytes(1, &c));
   EXPECT_EQ(writer->getStatus(), Stream::IllegalCall);
   delete writer;
}

TEST_F(FileStreamBlockTest, ReadsEndingOnTheBlocksLastByteBypassTheBuffer)
{
   file().data = std::string(20000, 'r');
   // From position 0, 8191 bytes stop short of the block's last byte, so the stream fetches a
   // whole block of 8192 and copies from it. 8192 bytes go directly to the caller, which gives the
   // same log entry; 9000 makes the direct path visible, because the request is not cut to a
   // block.
   struct Case
   {
      U32 count;
      std::string call;
   } cases[] = {{8191, "read 0 8192"}, {8192, "read 0 8192"}, {9000, "read 0 9000"}};
   for (const Case& c : cases)
   {
      FileStream stream;
      ASSERT_TRUE(stream.openPath("count:/file.bin", File::Read));
      file().calls.clear();
      std::vector<char> out(c.count);
      EXPECT_TRUE(stream.readBytes(c.count, out.data()));
      ASSERT_EQ(file().calls.size(), 1u) << c.count;
      EXPECT_EQ(file().calls[0], c.call) << c.count;
      // A buffered read fills the whole block; a direct one leaves nothing buffered.
      EXPECT_EQ(stream.tell(), c.count);
   }
}

TEST_F(FileStreamBlockTest, WritesFlushWholeBlocks)
{
   FileStream stream;
   ASSERT_TRUE(stream.openPath("count:/file.bin", File::Write));
   file().calls.clear();
   // 8190 bytes fit the 8192-byte block, so nothing is written yet. Of the next three, two fill
   // the block and trigger its flush; the third waits in the buffer until the close, yet totalSize
   // already counts it.
   std::string bytes(8190, 'w');
   EXPECT_TRUE(stream.writeBytes(8190, bytes.data()));
   EXPECT_TRUE(file().calls.empty());
   EXPECT_TRUE(stream.writeBytes(3, "xyz"));
   EXPECT_EQ(file().calls, (std::vector<std::string>{"write 0 8192"}));
   EXPECT_EQ(stream.totalSize(), 8193u);
   stream.closeFile();
   EXPECT_EQ(file().calls.back(), "write 8192 1");
   EXPECT_EQ(file().data.substr(8190), "xyz");
}

TEST_F(FileStreamBlockTest, TheStatusComesFromTheFileAndAFailedFlushStaysDirty)
{
   // Pairs the status the file is left in with the stream status and the answer of writeBytes. The
   // answer follows the stream status, not the bytes taken: EndOfFile and 10 store nothing and
   // still answer true.
   struct Case
   {
      U32 node;
      Stream::Status stream;
      bool result;
   } cases[] = {
       {FileNode::Open, Stream::Ok, true},
       {FileNode::Closed, Stream::Closed, false},
       {FileNode::EndOfFile, Stream::EOS, true},
       {FileNode::UnknownError, Stream::UnknownError, false},
       {FileNode::VolumeFull, Stream::IOError, false},
       {FileNode::NoSuchFile, Stream::IOError, false},
       {FileNode::AccessDenied, Stream::IOError, false},
       {FileNode::IllegalCall, Stream::IllegalCall, false},
       {FileNode::SharingViolation, Stream::IOError, false},
       {9, Stream::IOError, false},
       // A status beyond the known ones leaves the stream's as it was.
       {10, Stream::Ok, true},
   };
   const std::string bytes(9000, 'w');
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.node);
      FileStream stream;
      ASSERT_TRUE(stream.openPath("count:/file.bin", File::Write));
      file().failWith = c.node;
      // Too long for the buffer: written straight to the file.
      EXPECT_EQ(stream.writeBytes(9000, bytes.data()), c.result);
      EXPECT_EQ(stream.getStatus(), c.stream);
      // Reset while the stream still exists, so that its closing meets a working file.
      file().failWith = FileNode::Open;
   }

   // A buffered write whose flush fails stays dirty and fails the seek, a write and a read that
   // would drop it; once the file takes writes again the same bytes reach it.
   FileStream stream;
   // ReadWrite does not empty the file. It is empty here because the last case above opened it
   // with Write and had its write refused, so the final "abc" is all this stream's work.
   ASSERT_TRUE(stream.openPath("count:/file.bin", File::ReadWrite));
   EXPECT_TRUE(stream.supports(Stream::StreamRead) && stream.supports(Stream::StreamWrite));
   EXPECT_TRUE(stream.writeBytes(3, "abc"));
   file().failWith = FileNode::AccessDenied;
   file().calls.clear();
   // Position 5000 lies beyond the three buffered bytes, so they have to be flushed before the
   // stream can move.
   EXPECT_FALSE(stream.seek(5000));
   EXPECT_EQ(stream.getStatus(), Stream::IOError);
   EXPECT_FALSE(stream.writeBytes(9000, bytes.data()));
   char out[4];
   EXPECT_FALSE(stream.readBytes(4, out));
   file().failWith = FileNode::Open;
   // Drops the log of the refused attempts, leaving just the write made by the close.
   file().calls.clear();
   stream.closeFile();
   EXPECT_EQ(file().calls, (std::vector<std::string>{"write 0 3"}));
   EXPECT_EQ(file().data, "abc");
}
