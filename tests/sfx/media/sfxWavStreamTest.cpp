/*
 * Checks the WAV reader on files assembled in memory, chunk by chunk, so that order, sizes and
 * format fields can be given wrong values. The sample bytes that go into a file are kept beside
 * it, and what the stream reads must equal them exactly. Requests and positions count bytes but
 * move by whole frames, a frame being one sample for every channel. Where a stated size could send
 * the parser round in circles, it runs over a stream with a limited number of calls, so the test
 * fails instead of hanging.
 */
#include "sfx/media/sfxWavStream.h"

#include "sfx/sfxStreamTestSupport.h"
#include "sfx/sfxTestMedia.h"

#include <gtest/gtest.h>

#include <memory>

using namespace SFXTestMedia;
using SFXStreamTest::memoryStream;
using SFXStreamTest::readAll;
using SFXStreamTest::readSome;

namespace
{
std::unique_ptr<SFXFileStream> openWav(const std::string& bytes)
{
   return std::unique_ptr<SFXFileStream>(SFXWavStream::create(memoryStream(bytes)));
}

/// A stream over memory that counts its calls. Past its budget it reports the end of the data to
/// every call and remembers that the budget ran out, so a parse that would loop for ever returns
/// and the test sees why.
class BudgetStream : public Stream
{
public:
   /// 'exhausted' outlives the stream, which its reader deletes.
   BudgetStream(const std::string& bytes, U32 budget, bool* exhausted)
       : mInner(memoryStream(bytes)), mBudget(budget), mExhausted(exhausted)
   {
      // The status belongs to this object, not to the inner stream, so it starts as Ok here and is
      // copied over after each forwarded read or seek.
      mStatus = Ok;
   }

   bool readBytes(U32 count, void* buffer) override
   {
      if (!step())
         return false;
      bool ok = mInner->readBytes(count, buffer);
      mStatus = mInner->getStatus();
      return ok;
   }
   bool writeBytes(U32, const void*) override { return false; }
   bool supports(U32 mask) const override { return mInner->supports(mask & ~StreamWrite); }
   U32 tell() const override { return mInner->tell(); }
   bool seek(U32 position) override
   {
      if (!step())
         return false;
      bool ok = mInner->seek(position);
      mStatus = mInner->getStatus();
      return ok;
   }
   U32 totalSize() override { return mInner->totalSize(); }

private:
   // Spends one unit of the budget. Only reads and seeks pass through here; asking for the
   // position, the size or the abilities is free.
   bool step()
   {
      // The old value is compared, so a budget of 64 lets 64 calls through and the 65th sets the
      // flag.
      if (mSteps++ < mBudget)
         return true;
      *mExhausted = true;
      mStatus = EOS;
      return false;
   }

   // Owned here, so the memory goes away together with this wrapper.
   std::unique_ptr<MemStream> mInner;
   U32 mBudget;
   U32 mSteps = 0;
   bool* mExhausted;
};
} // namespace

TEST(SFXWavStreamTest, PcmFormatsReadExactlyTheDataChunk)
{
   struct Case
   {
      U32 channels;
      U32 bits;
   } cases[] = {{1, 8}, {2, 8}, {1, 16}, {2, 16}, {1, 24}, {2, 24}, {1, 32}, {2, 32}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << c.channels << " channels, " << c.bits << " bits");
      std::string samples;
      // Also fills samples with the bare sample bytes, the reference for the length and the
      // content. In 8-bit mono that is 1001 bytes, an odd data size.
      auto stream = openWav(wavFile(c.channels, 22050, c.bits, 1001, &samples));
      ASSERT_TRUE(stream);
      EXPECT_EQ(stream->getFormat(), SFXFormat(U8(c.channels), U8(c.channels * c.bits), 22050));
      EXPECT_EQ(stream->getSampleCount(), 1001u);
      EXPECT_EQ(stream->getDataLength(), samples.size());
      // Whole milliseconds, rounded down: 1001000 / 22050 gives 45.
      EXPECT_EQ(stream->getDuration(), 1001u * 1000 / 22050);
      // An odd request size keeps every read to whole frames.
      EXPECT_EQ(readAll(stream.get(), 1000), samples);
      // Either the end is already reported or one more read brings nothing. The widest frame here
      // is 8 bytes, so 64 is room enough and an empty result can only mean the end.
      EXPECT_TRUE(stream->isEOS() || readSome(stream.get(), 64).empty());
   }
}

TEST(SFXWavStreamTest, ChunksAroundTheDataAreSkipped)
{
   const std::string samples = pcmBytes(300, 2, 16);
   Chunk list{"LIST", "INFOISFT\x05\0\0\0tool\0", true};
   // Three bytes of content, so a pad byte follows. A parser that steps by the stated size alone
   // would look for the next chunk one byte too early.
   Chunk odd{"junk", "abc", true};
   Chunk sampler{"smpl", std::string(60, '\x7f'), true};
   Chunk trailer{"id3 ", "trailing tag", true};
   Chunk format = formatChunk(1, 2, 44100, 16);
   Chunk data = dataChunk(samples);
   struct Case
   {
      const char* name;
      std::vector<Chunk> chunks;
   } cases[] = {
       {"list between format and data", {format, list, data}},
       {"odd chunk with its pad byte", {odd, format, odd, data}},
       {"chunks after the data", {format, data, odd, trailer}},
       {"sampler before and after", {sampler, format, sampler, data, sampler}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      auto stream = openWav(riffFile(c.chunks));
      ASSERT_TRUE(stream);
      // The same 300 frames are expected in every layout, so bytes of a neighbouring chunk counted
      // as audio would show here or in the comparison below.
      EXPECT_EQ(stream->getSampleCount(), 300u);
      EXPECT_EQ(readAll(stream.get()), samples);
   }
}

TEST(SFXWavStreamTest, OddDataChunkReadsItsSamplesOnly)
{
   // Three bytes of 8-bit mono: the pad byte and the chunk behind it are no samples.
   const std::string samples = "\x10\x20\x30";
   auto stream = openWav(riffFile({formatChunk(1, 1, 8000, 8), dataChunk(samples), Chunk{"tail", "zzzz"}}));
   ASSERT_TRUE(stream);
   EXPECT_EQ(readAll(stream.get()), samples);
}

TEST(SFXWavStreamTest, FilesThatCannotBeServedAreRefused)
{
   const std::string samples = pcmBytes(100, 2, 16);
   Chunk format = formatChunk(1, 2, 44100, 16);
   // 10 bytes, where the PCM format fields take 16.
   Chunk shortFormat{"fmt ", std::string(10, '\1')};
   // Most cases spoil one thing in an otherwise valid file. Nine channels of 32 bits make a
   // 288-bit frame, over the 255 that the 8-bit field of the format can hold, and 768001 is one
   // past the highest rate. The one-frame case keeps 4 bytes, a single 16-bit stereo frame. The
   // truncated header passes its length of 10 because the text contains zero bytes, at which a
   // plain string would end.
   struct Case
   {
      const char* name;
      std::string file;
   } cases[] = {
       {"data before format", riffFile({dataChunk(samples), format})},
       {"floating point (tag 3)", riffFile({formatChunk(3, 2, 44100, 32), dataChunk(samples)})},
       {"extensible (tag 0xFFFE)", riffFile({formatChunk(0xFFFE, 2, 44100, 16), dataChunk(samples)})},
       {"12 bits per channel", riffFile({formatChunk(1, 2, 44100, 12), dataChunk(samples)})},
       {"no channels", riffFile({formatChunk(1, 0, 44100, 16), dataChunk(samples)})},
       {"rate 0", riffFile({formatChunk(1, 2, 0, 16), dataChunk(samples)})},
       {"rate above 768 kHz", riffFile({formatChunk(1, 2, 768001, 16), dataChunk(samples)})},
       {"frame wider than 255 bits", riffFile({formatChunk(1, 9, 44100, 32), dataChunk(samples)})},
       {"format chunk too short", riffFile({shortFormat, dataChunk(samples)})},
       {"no data chunk", riffFile({format})},
       {"empty data", riffFile({format, dataChunk("")})},
       {"one frame", riffFile({format, dataChunk(samples.substr(0, 4))})},
       {"truncated header", std::string("RIFF\x10\0\0\0WA", 10)},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      EXPECT_FALSE(openWav(c.file));
   }
}

TEST(SFXWavStreamTest, HugeChunkSizesEndTheParse)
{
   // Chosen to wrap in 32 bits. The content of the first chunk starts at byte 20, and 20 +
   // 0xFFFFFFF8 comes to 12, the start of that same chunk's header, so a parser that adds without
   // care would read it again and again.
   U32 huge = 0xFFFFFFF8;
   Chunk hugeFirst{"junk", "", false, true, huge};
   // Only 8 bytes are present behind this size. The file still opens, since the data can be cut to
   // what is there.
   Chunk hugeData{"data", pcmBytes(4, 1, 16), false, true, huge};
   // The largest size is odd, so rounding it up for the pad byte wraps to 0 and would make the
   // chunk look empty.
   struct Case
   {
      const char* name;
      std::string file;
      bool opens;
   } cases[] = {
       // 20 bytes: the header and one chunk claiming nearly 4 GiB.
       {"first chunk", riffFile({hugeFirst}), false},
       {"data chunk", riffFile({formatChunk(1, 1, 8000, 16), hugeData}), true},
       {"largest size", riffFile({Chunk{"junk", "", false, true, 0xFFFFFFFF}}), false},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      bool exhausted = false;
      std::unique_ptr<SFXFileStream> stream(SFXWavStream::create(new BudgetStream(c.file, 64, &exhausted)));
      // Checked apart from the result, because a parse stopped by the budget could also end in a
      // refusal and pass for a proper one.
      EXPECT_FALSE(exhausted);
      EXPECT_EQ(bool(stream), c.opens);
   }
}

TEST(SFXWavStreamTest, DataBeyondTheFileYieldsOnlyTheBytesPresent)
{
   const std::string samples = pcmBytes(50, 2, 16);
   Chunk data = dataChunk(samples);
   // The chunk header now claims 1000000 bytes while 200 follow. The count must come from those:
   // 200 / 4 = 50 frames.
   data.overrideSize = true;
   data.size = 1000000;
   auto stream = openWav(riffFile({formatChunk(1, 2, 44100, 16), data}));
   ASSERT_TRUE(stream);
   EXPECT_EQ(stream->getSampleCount(), 50u);
   EXPECT_EQ(readAll(stream.get()), samples);
}

TEST(SFXWavStreamTest, UnderstatedRiffSizeStillReadsToTheEnd)
{
   const std::string samples = pcmBytes(40, 1, 16);
   // Written into the RIFF header in place of the true size. A parser that took it as the limit
   // would find no chunks at all.
   U32 riffSize = 0;
   auto stream = openWav(riffFile({formatChunk(1, 1, 8000, 16), dataChunk(samples)}, &riffSize));
   ASSERT_TRUE(stream);
   EXPECT_EQ(readAll(stream.get()), samples);
}

TEST(SFXWavStreamTest, PositionsAreWholeFramesInsideTheData)
{
   std::string samples;
   auto stream = openWav(wavFile(2, 44100, 16, 100, &samples));
   ASSERT_TRUE(stream);
   auto* positionable = dynamic_cast<IPositionable<U32>*>(stream.get());
   ASSERT_TRUE(positionable);

   // The data is 100 frames of 4 bytes. 11 and 399 fall inside a frame and go down to 8 and 396;
   // 400 is the end and a valid position; 5000 is held to 400.
   struct Case
   {
      U32 set;
      U32 expected;
   } cases[] = {{0, 0}, {8, 8}, {11, 8}, {399, 396}, {400, 400}, {5000, 400}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.set);
      positionable->setPosition(c.set);
      EXPECT_EQ(positionable->getPosition(), c.expected);
      // Reads to the end each time, so the next case also has to move from there. At 400 the
      // expected rest is empty.
      EXPECT_EQ(readAll(stream.get()), samples.substr(c.expected));
   }

   positionable->setPosition(0);
   // Less than one frame gives nothing and must not move the position: the next read still starts
   // at byte 0, and its 7 bytes yield one frame of 4.
   EXPECT_EQ(readSome(stream.get(), 3), "");
   EXPECT_EQ(readSome(stream.get(), 7), samples.substr(0, 4));
   stream->reset();
   EXPECT_EQ(positionable->getPosition(), 0u);
}

TEST(SFXWavStreamTest, CloneReadsOnIndependentlyFromTheSamePosition)
{
   std::string samples;
   auto stream = openWav(wavFile(1, 8000, 16, 500, &samples));
   ASSERT_TRUE(stream);
   readSome(stream.get(), 200);
   std::unique_ptr<SFXStream> clone(stream->clone());
   ASSERT_TRUE(clone);
   // The clone runs to its end first. The original must then still continue at byte 200, which it
   // would not if the two shared a position.
   EXPECT_EQ(readAll(clone.get()), samples.substr(200));
   EXPECT_EQ(readAll(stream.get()), samples.substr(200));
   // Reset takes the clone to the start of the data, not to the point where it was cloned.
   clone->reset();
   EXPECT_EQ(readAll(clone.get()), samples);
}
