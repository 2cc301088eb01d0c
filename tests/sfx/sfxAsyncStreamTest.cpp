// The packet reader of sound buffers over a stream that records its reads.

#include "sfx/sfxInternal.h"

#include "platform/threads/threadPool.h"
#include "sfx/sfxFakeStream.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

using SFXInternal::SFXAsyncStream;
using SFXInternal::SFXStreamPacket;

namespace
{
/// 8-bit mono at 1000 Hz: a one-second packet is 1000 bytes.
const SFXFormat ByteFormat(1, 8, 1000);

// Saves and restores the global switch that decides whether pool work runs on the calling thread.
// Each test sets the switch itself before it makes a reader, and whatever pool exists is destroyed
// afterwards, so neither leaks into the next test.
class SFXAsyncStreamTest : public testing::Test
{
protected:
   void SetUp() override { mForced = ThreadPool::forceAllMainThread; }
   void TearDown() override
   {
      ThreadPool::forceAllMainThread = mForced;
      SFXInternal::destroyThreadPool();
   }

   /// Takes every packet that has arrived.
   static std::vector<SFXStreamPacket*> takeAll(SFXAsyncStream* reader)
   {
      std::vector<SFXStreamPacket*> packets;
      SFXStreamPacket* packet = nullptr;
      // With reads forced onto this thread, a take can itself bring in the next packet, so the
      // loop goes on until the stream has ended. Do not use it on a looping reader: that one
      // always has another packet, and the loop would not finish.
      while (reader->read(&packet, 1) == 1)
         packets.push_back(packet);
      // The caller now owns the packets and has to hand them to `freeAll`.
      return packets;
   }
   static std::string bytesOf(const SFXStreamPacket* packet)
   {
      // Covers the full `size`, padding included, and not just `sizeActual`; passing the length
      // keeps zero bytes from ending the string.
      return std::string(packet->data, packet->size);
   }
   static void freeAll(std::vector<SFXStreamPacket*>& packets)
   {
      for (SFXStreamPacket* packet : packets)
         SFXStreamPacket::destroy(packet);
      // Clearing leaves no pointers to destroyed packets behind.
      packets.clear();
   }

   bool mForced = false;
};
} // namespace

TEST_F(SFXAsyncStreamTest, NonLoopingReaderFillsTheLastPacketWithSilence)
{
   ThreadPool::forceAllMainThread = true;
   const std::string data = FakeSFXStream::pattern(3500);
   for (bool silenceAtEnd : {false, true})
   {
      SCOPED_TRACE(silenceAtEnd ? "with a silent packet" : "without");
      FakeSFXStream* source = new FakeSFXStream(ByteFormat, data);
      ThreadSafeRef<SFXStream> stream(source);
      // One-second packets with a read-ahead of 8: all five can arrive before anything is taken.
      ThreadSafeRef<SFXAsyncStream> reader(new SFXAsyncStream(stream, true, 1, 8, false));
      // Must come before `requestNext`, which on this thread runs the reads at once.
      reader->setReadSilenceAtEnd(silenceAtEnd);
      reader->requestNext();

      std::vector<SFXStreamPacket*> packets = takeAll(reader.ptr());
      ASSERT_EQ(packets.size(), silenceAtEnd ? 5u : 4u);
      // 3500 bytes make three full packets and one of 500. The fifth entry is the silent packet
      // and is used only when that was asked for.
      const U32 actual[] = {1000, 1000, 1000, 500, 0};
      for (U32 i = 0; i < packets.size(); i++)
      {
         SCOPED_TRACE(i);
         EXPECT_EQ(packets[i]->index, i);
         EXPECT_EQ(packets[i]->size, 1000u);
         EXPECT_EQ(packets[i]->sizeActual, actual[i]);
         // The flag moves with the setting: packet 3 carries it without the silent packet, packet
         // 4 with it.
         EXPECT_EQ(packets[i]->isLast, i == packets.size() - 1);
         EXPECT_EQ(packets[i]->format, ByteFormat);
         // The silent packet would start at 4000, past the 3500 bytes, where `substr` throws.
         // Limited to 3500 it yields an empty string, which the resize below fills with zeros.
         std::string expected = data.substr(std::min<size_t>(i * 1000, data.size()), actual[i]);
         expected.resize(1000, '\0');
         EXPECT_EQ(bytesOf(packets[i]), expected);
      }
      // Every read ran on this thread.
      for (const FakeSFXStream::Read& read : source->reads())
         EXPECT_EQ(read.thread, std::this_thread::get_id());
      freeAll(packets);
      // Asking again after the last packet must deliver nothing.
      reader->requestNext();
      EXPECT_EQ(reader->getNumBuffered(), 0u);
   }
}

TEST_F(SFXAsyncStreamTest, PacketsOnTheMemoryOfEarlierPacketsHoldOnlyTheirOwnBytes)
{
   ThreadPool::forceAllMainThread = true;
   // Packets done with, their memory full of other bytes.
   std::vector<SFXStreamPacket*> earlier;
   for (int i = 0; i < 6; i++)
   {
      // The same size as the reader's packets, and one more than the five it needs, so that their
      // memory is likely to be handed out again.
      earlier.push_back(SFXStreamPacket::create(1000));
      std::memset(earlier.back()->data, 0xAB, 1000);
   }
   std::set<const char*> earlierData;
   // The addresses are noted before the packets are freed and are only compared afterwards, never
   // read through.
   for (SFXStreamPacket* packet : earlier)
      earlierData.insert(packet->data);
   freeAll(earlier);

   const std::string data = FakeSFXStream::pattern(3500);
   ThreadSafeRef<SFXStream> stream(new FakeSFXStream(ByteFormat, data));
   ThreadSafeRef<SFXAsyncStream> reader(new SFXAsyncStream(stream, true, 1, 8, false));
   reader->setReadSilenceAtEnd(true);
   reader->requestNext();
   std::vector<SFXStreamPacket*> packets = takeAll(reader.ptr());
   ASSERT_EQ(packets.size(), 5u);
   std::string expected = data;
   // Zeros stand for the second half of packet 3 and for all of packet 4.
   expected.resize(5000, '\0');
   size_t reused = 0;
   for (U32 i = 0; i < packets.size(); i++)
   {
      SCOPED_TRACE(i);
      EXPECT_EQ(bytesOf(packets[i]), expected.substr(i * 1000, 1000));
      reused += earlierData.count(packets[i]->data);
   }
   // Guards the test itself: if no memory came back, correct bytes would say nothing about
   // leftovers.
   EXPECT_GT(reused, 0u) << "the reader used fresh memory only";
   freeAll(packets);
}

TEST_F(SFXAsyncStreamTest, LoopingReaderWrapsIntoTheStartOfTheData)
{
   ThreadPool::forceAllMainThread = true;
   const std::string data = FakeSFXStream::pattern(2500);
   FakeSFXStream* source = new FakeSFXStream(ByteFormat, data);
   // A looping reader begins its first pass at the first sample, wherever its source stood.
   source->setPosition(1500);
   ThreadSafeRef<SFXStream> stream(source);
   ThreadSafeRef<SFXAsyncStream> reader(new SFXAsyncStream(stream, true, 1, 5, true));
   reader->requestNext();

   // A looping reader never runs dry: every take starts the next read.
   std::vector<SFXStreamPacket*> packets(5, nullptr);
   // Five packets are exactly two passes of 2500 bytes. Packet 2 crosses the seam: bytes 2000 to
   // 2499, then 0 to 499.
   ASSERT_EQ(reader->read(packets.data(), 5), 5u);
   const std::string looped = data + data + data;
   for (U32 i = 0; i < packets.size(); i++)
   {
      SCOPED_TRACE(i);
      EXPECT_FALSE(packets[i]->isLast);
      EXPECT_EQ(packets[i]->sizeActual, 1000u);
      EXPECT_EQ(bytesOf(packets[i]), looped.substr(i * 1000, 1000));
   }
   freeAll(packets);
}

TEST_F(SFXAsyncStreamTest, ALoopShorterThanAPacketRepeatsWithinEachPacket)
{
   ThreadPool::forceAllMainThread = true;
   // Packets of 1000 bytes over passes of these lengths: each packet goes on where the last ended.
   for (U32 length : {300u, 1000u, 999u, 1700u})
   {
      SCOPED_TRACE(length);
      const std::string data = FakeSFXStream::pattern(length);
      ThreadSafeRef<SFXStream> stream(new FakeSFXStream(ByteFormat, data));
      ThreadSafeRef<SFXAsyncStream> reader(new SFXAsyncStream(stream, true, 1, 6, true));
      reader->requestNext();

      std::vector<SFXStreamPacket*> packets(6, nullptr);
      ASSERT_EQ(reader->read(packets.data(), 6), 6u);
      std::string looped;
      while (looped.size() < 6000)
         looped += data;
      for (U32 i = 0; i < packets.size(); i++)
      {
         SCOPED_TRACE(i);
         EXPECT_FALSE(packets[i]->isLast);
         EXPECT_EQ(packets[i]->sizeActual, 1000u);
         EXPECT_EQ(bytesOf(packets[i]), looped.substr(i * 1000, 1000));
      }
      freeAll(packets);
   }
}

TEST_F(SFXAsyncStreamTest, WholeReaderDeliversOnePacketFlaggedLast)
{
   ThreadPool::forceAllMainThread = true;
   const std::string data = FakeSFXStream::pattern(3500);
   ThreadSafeRef<SFXStream> stream(new FakeSFXStream(ByteFormat, data));
   // With the second argument false the reader takes the stream as a whole: the packet has the
   // 3500 bytes of the data, not the 8000 that eight seconds would make.
   ThreadSafeRef<SFXAsyncStream> reader(new SFXAsyncStream(stream, false, 8, 3, false));
   reader->requestNext();
   std::vector<SFXStreamPacket*> packets = takeAll(reader.ptr());
   ASSERT_EQ(packets.size(), 1u);
   EXPECT_TRUE(packets[0]->isLast);
   EXPECT_EQ(bytesOf(packets[0]), data);
   freeAll(packets);
}

TEST_F(SFXAsyncStreamTest, SettingsAreLimitedToTheirRanges)
{
   ThreadSafeRef<SFXStream> stream(new FakeSFXStream(ByteFormat, FakeSFXStream::pattern(100)));
   struct Case
   {
      S32 seconds;
      S32 readAhead;
      U32 packetSize;
      // Seconds are held to 1 through 255 and read-ahead to 1 through 16. So 300 s gives 255 *
      // 1000 = 255000 bytes, and 0 or a negative value counts as 1.
      U32 expectedReadAhead;
   } cases[] = {{0, 0, 1000, 1}, {-5, -1, 1000, 1}, {3, 4, 3000, 4}, {300, 100, 255000, 16}};
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << c.seconds << " s, read-ahead " << c.readAhead);
      ThreadSafeRef<SFXAsyncStream> reader(new SFXAsyncStream(stream, true, c.seconds, c.readAhead, false));
      EXPECT_EQ(reader->getPacketSize(), c.packetSize);
      EXPECT_EQ(reader->getReadAhead(), c.expectedReadAhead);
   }

   // 255 s at 768 kHz of 31-byte frames would be about 6 GB a packet.
   VL2Test::ConsoleCapture console;
   // 255 * 768000 * 31 is 6071040000, more than 32 bits can hold. The four frames of data are
   // never read, as only the settings matter here.
   ThreadSafeRef<SFXStream> wide(new FakeSFXStream(SFXFormat(31, 248, 768000), std::string(31 * 4, '\1')));
   ThreadSafeRef<SFXAsyncStream> reader(new SFXAsyncStream(wide, true, 255, 3, false));
   EXPECT_LE(reader->getPacketSize(), SFXAsyncStream::MaxPacketBytes);
   // The reduced size must still be a whole number of 31-byte frames, or packets would split a
   // frame.
   EXPECT_EQ(reader->getPacketSize() % 31, 0u);
   EXPECT_TRUE(console.contains("SFXInternal::SFXAsyncStream - packet size too large"));
}

TEST_F(SFXAsyncStreamTest, ReadAheadPausesAndEachTakeRestartsOneRead)
{
   ThreadPool::forceAllMainThread = false;
   SFXInternal::createThreadPool();
   const U32 takes = 1000;
   // The ten spare packets keep the reader away from its end: the loop causes at most 1004 reads.
   FakeSFXStream* source = new FakeSFXStream(ByteFormat, FakeSFXStream::pattern(1000 * (takes + 10)));
   ThreadSafeRef<SFXStream> stream(source);
   ThreadSafeRef<SFXAsyncStream> reader(new SFXAsyncStream(stream, true, 1, 3, false));
   reader->requestNext();

   ASSERT_TRUE(waitUntil([&] { return reader->getNumBuffered() == 3; }));
   // The third arrival decided not to go on: the chain has paused.
   EXPECT_EQ(source->readCount(), 3u);

   for (U32 i = 0; i < takes; i++)
   {
      SFXStreamPacket* packet = nullptr;
      ASSERT_EQ(reader->read(&packet, 1), 1u);
      EXPECT_EQ(packet->index, i);
      SFXStreamPacket::destroy(packet);
      // Every other round takes a second packet while the restarted read is still running.
      if (i % 2 == 1 && reader->read(&packet, 1) == 1)
      {
         SFXStreamPacket::destroy(packet);
         // Keeps `i` at the index of the last packet taken, on which the checks of index and read
         // count depend.
         i++;
      }
      ASSERT_TRUE(waitUntil([&] { return reader->getNumBuffered() == 3; }));
      // `i + 1` packets taken plus three buffered: after the first take that is 4 reads. A higher
      // count would mean that a take had started more than one read.
      ASSERT_EQ(source->readCount(), i + 4);
   }
   EXPECT_EQ(source->mostReadsAtOnce(), 1u);
   // Stopping comes before the wait, so that the reader does not go on reading while the pool
   // drains and before it is destroyed.
   reader->setStopped(true);
   SFXInternal::getThreadPool()->waitForAllItems(-1);
}
