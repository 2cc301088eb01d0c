/*
 * Lets a test follow sound data and voice control without sound hardware. makeBuffer and makeVoice
 * go through the same createBuffer and createVoice that SFXDevice declares, so the objects are
 * added to the device, and then hand back the concrete test types. Packets enter through write,
 * pass to SFXWrapAroundBuffer and come back as bytes in copyData, while a voice answers position
 * and status queries from fields that the test can set.
 */
#pragma once

// A device for the buffer and voice tests: its buffers keep a real byte ring and record what is
// copied into it, its voices record the device operations and play from a position the test
// sets.

#include "sfx/sfxDescription.h"
#include "sfx/sfxDevice.h"
#include "sfx/sfxInternal.h"
#include "sfx/sfxVoice.h"

#include <atomic>
#include <cstring>
#include <string>
#include <vector>

class TestRingBuffer : public SFXInternal::SFXWrapAroundBuffer
{
public:
   struct Copy
   {
      U32 offset;
      U32 count;
   };

   // The base class is constructed before ring, so getBufferSize() can already be used to size it.
   TestRingBuffer(const ThreadSafeRef<SFXStream>& stream, SFXDescription* description)
       : SFXWrapAroundBuffer(stream, description), ring(getBufferSize(), '\0')
   {
   }

   void write(SFXInternal::SFXStreamPacket* const* packets, U32 count) override
   {
      for (U32 i = 0; i < count; i++)
      {
         packetSizes.push_back(packets[i]->sizeActual);
         packetLast.push_back(packets[i]->isLast);
      }
      // Adds only the growth during this call: an offset going from 500 to 800 adds 300, and a
      // flush between writes takes nothing away.
      U32 before = getWriteOffset();
      SFXWrapAroundBuffer::write(packets, count);
      totalWritten.fetch_add(getWriteOffset() - before);
   }

   /// Everything written so far, including what a flush took out of the count.
   std::atomic<U32> totalWritten{0};
   std::string ring;
   std::vector<Copy> copies;
   std::vector<U32> packetSizes;
   std::vector<bool> packetLast;
   U32 flushes = 0;

protected:
   bool copyData(U32 offset, const U8* data, U32 count) override
   {
      // Records the offset as passed in, before it is reduced to a place in the ring.
      copies.push_back({offset, count});
      // With a ring of 3000 bytes, offset 3500 lands at 500. The memcpy below does not wrap, so
      // start plus count must stay within the ring.
      U32 start = offset % getBufferSize();
      std::memcpy(&ring[start], data, count);
      return true;
   }
   void flush() override
   {
      flushes++;
      SFXWrapAroundBuffer::flush();
   }
};

class TestVoice : public SFXVoice
{
public:
   explicit TestVoice(SFXBuffer* buffer) : SFXVoice(buffer) {}
   // Detaching here, not in the base destructor, means virtual calls still reach the overrides
   // below while their fields exist.
   ~TestVoice() override { detachFromBuffer(); }

   /// What deviceTell answers: sample frames since the last flush of the buffer.
   std::atomic<U32> devicePosition{0};
   /// What the channel reports.
   SFXStatus channelStatus = SFXStatusStopped;
   std::vector<std::string> calls;

   void setTransform(const MatrixF&) override {}
   void setVelocity(const VectorF&) override {}
   void setMinMaxDistance(F32, F32) override {}
   void setVolume(F32) override {}
   void setPitch(F32) override {}
   void setCone(F32, F32, F32) override {}

   SFXStatus statusField() const { return loadStatus(); }

protected:
   SFXStatus queryDeviceStatus() override { return channelStatus; }
   // Stop, play and pause also set channelStatus, so the next queryDeviceStatus agrees with the
   // last operation.
   void deviceStop() override
   {
      calls.push_back("stop");
      channelStatus = SFXStatusStopped;
   }
   void devicePlay() override
   {
      calls.push_back("play");
      channelStatus = SFXStatusPlaying;
   }
   void devicePause() override
   {
      calls.push_back("pause");
      channelStatus = SFXStatusPaused;
   }
   // Moves the position but leaves channelStatus alone; a seek to 250 is logged as "seek 250".
   void deviceSeek(U32 sample) override
   {
      calls.push_back("seek " + std::to_string(sample));
      devicePosition = sample;
   }
   U32 deviceTell() override { return devicePosition.load(); }
};

class TestDevice : public SFXDevice
{
public:
   explicit TestDevice(S32 maxBuffers = 32) : SFXDevice("Test Device", nullptr, false, maxBuffers) {}
   // Releases while the TestDevice part still exists, for the same reason as in the voice's
   // destructor.
   ~TestDevice() override { releaseResources(); }

   void release() { releaseResources(); }

   SFXBuffer* createBuffer(const ThreadSafeRef<SFXStream>& stream, SFXDescription* description) override
   {
      TestRingBuffer* buffer = new TestRingBuffer(stream, description);
      addBuffer(buffer);
      return buffer;
   }
   SFXVoice* createVoice(bool, SFXBuffer* buffer) override
   {
      TestVoice* voice = new TestVoice(buffer);
      addVoice(voice);
      return voice;
   }
   // The downcast holds because createBuffer above creates nothing but TestRingBuffer objects.
   TestRingBuffer* makeBuffer(SFXStream* stream, SFXDescription* description)
   {
      return static_cast<TestRingBuffer*>(createBuffer(ThreadSafeRef<SFXStream>(stream), description));
   }
   TestVoice* makeVoice(SFXBuffer* buffer) { return static_cast<TestVoice*>(createVoice(false, buffer)); }
};

/// A description with the settings the tests vary.
inline SFXDescription testDescription(bool streaming, bool looping, S32 packetSeconds = 1, S32 readAhead = 3)
{
   // Fields not set here keep the constructor's defaults, and the object is not registered with
   // the sim.
   SFXDescription description;
   description.mIsStreaming = streaming;
   description.mIsLooping = looping;
   description.mStreamPacketSize = packetSeconds;
   description.mStreamReadAhead = readAhead;
   return description;
}
