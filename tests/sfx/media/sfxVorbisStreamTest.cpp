/*
 * Checks the Ogg Vorbis stream against a reference decode. The decoding tests encode audio in
 * memory, open it through openOgg and compare the bytes read with what decodeOgg makes of the same
 * file. Lengths and positions count bytes, while sample counts count frames of one 16-bit value
 * per channel, so stereo moves in steps of 4 bytes. Encoded files come from a cache shared by the
 * tests, so a test that damages one has to work on its own copy. A source is handed over when it
 * is opened, and the tests never delete it themselves.
 */
#include "sfx/media/sfxVorbisStream.h"

#include "core/stream/fileStream.h"
#include "core/util/zip/zipTestSupport.h"
#include "core/util/zip/zipVolume.h"
#include "sfx/media/sfxWavStream.h"
#include "sfx/sfxStreamTestSupport.h"
#include "sfx/sfxTestMedia.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>

using namespace SFXTestMedia;
using SFXStreamTest::memoryStream;
using SFXStreamTest::readAll;
using SFXStreamTest::readSome;

namespace
{
std::unique_ptr<SFXFileStream> openOgg(Stream* source)
{
   // A null result from create becomes an empty pointer, which is how the tests recognise a
   // refused source.
   return std::unique_ptr<SFXFileStream>(SFXVorbisStream::create(source));
}

std::unique_ptr<SFXFileStream> openOgg(const std::string& bytes)
{
   return openOgg(memoryStream(bytes));
}

// A cross cast from the stream interface to the positioning one. It gives null if the stream has
// no positions, so the first user asserts on it.
IPositionable<U32>* positionOf(SFXStream* stream)
{
   return dynamic_cast<IPositionable<U32>*>(stream);
}

/// A memory stream that counts its seeks.
class SeekCountingStream : public MemStream
{
public:
   // The base gets no buffer to wrap, so the bytes are copied into the one it exposes and the
   // string need not live on. The counter is only pointed to and must outlive the stream.
   SeekCountingStream(const std::string& bytes, U32* seeks)
       : MemStream(U32(bytes.size()), nullptr, true, false), mSeeks(seeks)
   {
      std::memcpy(getBuffer(), bytes.data(), bytes.size());
   }
   bool seek(U32 position) override
   {
      (*mSeeks)++;
      // The count goes up before the seek is tried, so a failed seek is counted too.
      return MemStream::seek(position);
   }

private:
   U32* mSeeks;
};

/// A memory stream that cannot seek, as a pipe cannot.
class UnseekableStream : public MemStream
{
public:
   explicit UnseekableStream(const std::string& bytes) : MemStream(U32(bytes.size()), nullptr, true, false)
   {
      std::memcpy(getBuffer(), bytes.data(), bytes.size());
   }
   // Asked about seeking alone, this answers no. The inherited seek itself is still there, so the
   // refusal depends on the reader asking supports first.
   bool supports(U32 mask) const override { return (mask & StreamRead) != 0; }
};

/// A file made once per channel count for the whole program.
const std::string& testFile(U32 channels)
{
   // Adding an entry to a std::map leaves the others in place, so a reference returned for one
   // channel count stays valid when another file is made.
   static std::map<U32, std::string> files;
   std::string& file = files[channels];
   if (file.empty())
      file = oggFile(channels, 44100, 30000);
   return file;
}
} // namespace

TEST(SFXVorbisStreamTest, DecodesExactlyAsLibvorbisfile)
{
   for (U32 channels : {1u, 2u, 6u})
   {
      SCOPED_TRACE(testing::Message() << channels << " channels");
      const std::string& file = testFile(channels);
      const std::string expected = decodeOgg(file);
      ASSERT_FALSE(expected.empty());
      auto stream = openOgg(file);
      ASSERT_TRUE(stream);
      // The second argument is the width of a whole frame in bits: 16 for mono, 32 for stereo, 96
      // for six channels.
      EXPECT_EQ(stream->getFormat(), SFXFormat(U8(channels), U8(16 * channels), 44100));
      EXPECT_EQ(S64(stream->getSampleCount()), oggSampleCount(file));
      EXPECT_EQ(stream->getDataLength(), expected.size());

      // Requests smaller and larger than one decoder call, and not multiples of its size.
      U32 frameBytes = 2 * channels;
      // With six channels a frame is 12 bytes and the requests are 36, 4120, 10000 and 65536. The
      // last two are not whole frames: 10000 holds 833 frames, or 9996 bytes, so the read has to
      // stop short of the request.
      const U32 requests[] = {frameBytes * 3, 4096 + frameBytes * 2, 10000, 65536};
      std::string decoded;
      for (U32 i = 0;; i++)
      {
         std::string part = readSome(stream.get(), requests[i % 4]);
         if (part.empty())
            break;
         EXPECT_EQ(part.size() % frameBytes, 0u);
         decoded += part;
      }
      EXPECT_EQ(decoded.size(), expected.size());
      // Comparing inside EXPECT_TRUE keeps a mismatch from printing both buffers, which run to
      // hundreds of kilobytes. The size check before it still reports numbers.
      EXPECT_TRUE(decoded == expected);
      EXPECT_TRUE(stream->isEOS());
   }
}

TEST(SFXVorbisStreamTest, AChainedStreamPlaysEveryPartInOrder)
{
   // Three files joined end to end, each its own logical stream: the parts play one after the
   // other, each as it plays alone, from the start and again after a reset. (libvorbisfile, just
   // opened on such a stream, would begin with the second part.)
   const std::string first = oggFile(1, 22050, 5000, 0.3f, 11);
   const std::string second = oggFile(1, 22050, 9000, 0.5f, 12);
   const std::string third = oggFile(1, 22050, 3000, 0.3f, 13);
   const std::string expected = decodeOgg(first) + decodeOgg(second) + decodeOgg(third);
   auto stream = openOgg(first + second + third);
   ASSERT_TRUE(stream);
   // The count covers all parts: 5000 + 9000 + 3000 frames.
   EXPECT_EQ(stream->getSampleCount(), 17000u);
   EXPECT_EQ(stream->getDataLength(), expected.size());
   for (const char* pass : {"from the start", "after a reset"})
   {
      SCOPED_TRACE(pass);
      const std::string decoded = readAll(stream.get(), 4096);
      EXPECT_EQ(decoded.size(), expected.size());
      EXPECT_TRUE(decoded == expected);
      // Rewinds for the second pass, which must cross both joins again and so has to return to the
      // first part, not just to the start of the last.
      stream->reset();
   }
}

TEST(SFXVorbisStreamTest, ResetPositionsAndClonesFollowTheDecodedData)
{
   const std::string& file = testFile(2);
   const std::string expected = decodeOgg(file);
   auto stream = openOgg(file);
   ASSERT_TRUE(stream);
   IPositionable<U32>* position = positionOf(stream.get());
   ASSERT_TRUE(position);

   // 8000 bytes are 2000 stereo frames, so the position afterwards is exact.
   EXPECT_EQ(readSome(stream.get(), 8000), expected.substr(0, 8000));
   EXPECT_EQ(position->getPosition(), 8000u);

   std::unique_ptr<SFXStream> clone(stream->clone());
   ASSERT_TRUE(clone);
   EXPECT_EQ(positionOf(clone.get())->getPosition(), 8000u);
   // The clone is read to its end here, starting from the byte where the original stood when it
   // was cloned.
   EXPECT_TRUE(readAll(clone.get()) == expected.substr(8000));

   // 40002 lies inside a 4-byte frame and is rounded down to 40000, the start of frame 10000. The
   // read that follows shows that the decoder moved there too, not just the reported number.
   position->setPosition(40002);
   EXPECT_EQ(position->getPosition(), 40000u);
   EXPECT_TRUE(readSome(stream.get(), 4000) == expected.substr(40000, 4000));

   stream->reset();
   EXPECT_EQ(position->getPosition(), 0u);
   EXPECT_TRUE(readAll(stream.get()) == expected);

   // Moved without decoding anything: reset still goes back to the start.
   stream->reset();
   position->setPosition(20000);
   stream->reset();
   EXPECT_EQ(position->getPosition(), 0u);
}

TEST(SFXVorbisStreamTest, ResetOfAStreamAtItsStartDoesNotSeek)
{
   U32 seeks = 0;
   auto stream = openOgg(new SeekCountingStream(testFile(1), &seeks));
   ASSERT_TRUE(stream);
   // Moves the stream off its start, so that the first reset has something to undo. That reset may
   // seek; only the second, made at the start already, must add nothing to the count.
   readSome(stream.get(), 1000);
   stream->reset();
   U32 afterFirstReset = seeks;
   stream->reset();
   EXPECT_EQ(seeks, afterFirstReset);
}

TEST(SFXVorbisStreamTest, StreamsThatCannotBeServedAreRefused)
{
   // Each source is used for one attempt only. The damaged file is the first 200 bytes of a good
   // one.
   struct Case
   {
      const char* name;
      Stream* source;
   } cases[] = {
       {"16 channels", memoryStream(oggFile(16, 8000, 4000))},
       {"unseekable source", new UnseekableStream(testFile(1))},
       {"not an Ogg file", memoryStream(wavFile(2, 44100, 16, 100))},
       {"damaged headers", memoryStream(testFile(1).substr(0, 200))},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      EXPECT_FALSE(openOgg(c.source));
   }
   // The widest layout that opens. A frame of 15 channels is 240 bits, which fits the 8-bit field
   // of the format, while 16 channels need 256 and would wrap to 0.
   EXPECT_TRUE(openOgg(oggFile(15, 8000, 4000)));
}

TEST(SFXVorbisStreamTest, DamagedMiddleStaysInsideTheCallersBuffer)
{
   std::string file = testFile(2);
   // Overwrites 64 bytes at the midpoint and leaves the front of the file alone, so the stream
   // still opens and meets the damage while decoding.
   for (size_t i = file.size() / 2; i < file.size() / 2 + 64; i++)
      file[i] = char(0x55);
   auto stream = openOgg(file);
   ASSERT_TRUE(stream);
   // Exactly sized heap buffers let the address sanitizer see any write past a request.
   U32 total = 0;
   // The requests add up to about 2.8 million bytes against the 120000 the intact file decodes to,
   // so many of them fall after the end and must add nothing.
   for (U32 request : {4096u, 1000u, 12u, 9000u})
      for (U32 round = 0; round < 200; round++)
      {
         std::unique_ptr<U8[]> buffer(new U8[request]);
         U32 read = stream->read(buffer.get(), request);
         ASSERT_LE(read, request);
         total += read;
      }
   EXPECT_GT(total, 0u);
   // Damage may lose audio but must not add any, so the intact decode is the upper limit.
   EXPECT_LE(total, decodeOgg(testFile(2)).size());
}

TEST(SFXVorbisStreamTest, TruncatedFileReadsShort)
{
   const std::string truncated = testFile(2).substr(0, testFile(2).size() * 2 / 3);
   auto stream = openOgg(truncated);
   ASSERT_TRUE(stream);
   std::string decoded = readAll(stream.get());
   EXPECT_LT(decoded.size(), decodeOgg(testFile(2)).size());
   // The stated length may exceed what can be decoded from a cut file, but must never be less than
   // it.
   EXPECT_LE(decoded.size(), stream->getDataLength());
   EXPECT_TRUE(decoded == decodeOgg(truncated));
}

TEST(SFXVorbisStreamTest, ArchivedAndInMemoryStreamsCloneAtTheSameSample)
{
   ZipTest::NativeRoot root;
   VL2Test::TempFolder folder;
   const std::string& file = testFile(2);
   const std::string expected = decodeOgg(file);
   const std::string archive = folder.file("sounds.zip");
   ZipTest::infoZip(folder, {{"music/theme.ogg", file}}, archive);
   Korvex::FS::FileSystemRef zip = new Korvex::ZipFileSystem(archive.c_str());
   // The name given here is the prefix of the path opened below, so the mount has to come before
   // the table of cases is built.
   Korvex::FS::mount("sfxclonezip", zip.get());

   struct Case
   {
      const char* name;
      Stream* source;
   } cases[] = {
       {"zip member", FileStream::openNew("sfxclonezip:/music/theme.ogg", Korvex::FS::File::Read)},
       {"memory", memoryStream(file)},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      // Opening the zip member can fail and give null, which must be caught before the source
      // reaches the decoder.
      ASSERT_TRUE(c.source);
      auto stream = openOgg(c.source);
      ASSERT_TRUE(stream);
      readSome(stream.get(), 30000);
      std::unique_ptr<SFXStream> clone(stream->clone());
      ASSERT_TRUE(clone);
      EXPECT_EQ(positionOf(clone.get())->getPosition(), 30000u);
      // This takes the clone from byte 30000 to 50000, where the last comparison picks up.
      EXPECT_TRUE(readSome(clone.get(), 20000) == expected.substr(30000, 20000));
      // The original goes first: the clone keeps its own handle on the data.
      stream.reset();
      // The reset just above is the smart pointer's and destroys the original stream; it does not
      // rewind it. The clone must still read the rest from its own source.
      EXPECT_TRUE(readAll(clone.get()) == expected.substr(50000));
   }
   // Both the original and the clone of each round are gone by now, so nothing opened from the
   // archive is still in use.
   Korvex::FS::mountSystem().unmount(zip.get());
}
