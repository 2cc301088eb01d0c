#pragma once

// A sound stream over bytes in memory that records its reads: where each started, how many bytes
// were asked for, on which thread, and how many ran at once. A gate can hold reads until the test
// opens it.

#include "sfx/sfxStream.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class FakeSFXStream : public SFXStream, public IPositionable<U32>
{
public:
   struct Read
   {
      U32 position;
      U32 count;
      std::thread::id thread;
   };

   FakeSFXStream(const SFXFormat& format, const std::string& data) : mFormat(format), mData(data) {}

   /// Bytes 0, 1, 2, ... wrapping at 251, so every position within a few hundred bytes differs.
   static std::string pattern(U32 count)
   {
      std::string bytes(count, '\0');
      for (U32 i = 0; i < count; i++)
         bytes[i] = char(i % 251);
      return bytes;
   }

   U32 read(U8* buffer, U32 count) override
   {
      waitForGate();
      U32 running = ++mRunning;
      U32 most = mMostAtOnce.load();
      while (running > most && !mMostAtOnce.compare_exchange_weak(most, running))
      {
      }
      U32 available = U32(mData.size()) - mPosition;
      U32 taken = std::min(count, available);
      std::memcpy(buffer, mData.data() + mPosition, taken);
      {
         std::lock_guard<std::mutex> lock(mLock);
         mReads.push_back({mPosition, count, std::this_thread::get_id()});
      }
      mPosition += taken;
      --mRunning;
      return taken;
   }
   void reset() override { mPosition = 0; }
   SFXStream* clone() const override
   {
      FakeSFXStream* copy = new FakeSFXStream(mFormat, mData);
      copy->mPosition = mPosition.load();
      return copy;
   }
   const SFXFormat& getFormat() const override { return mFormat; }
   U32 getSampleCount() const override { return U32(mData.size()) / mFormat.getBytesPerSample(); }
   U32 getDataLength() const override { return U32(mData.size()); }
   U32 getDuration() const override { return mFormat.getDuration(getSampleCount()); }
   bool isEOS() const override { return mPosition >= mData.size(); }
   U32 getPosition() override { return mPosition; }
   void setPosition(U32 position) override { mPosition = std::min(position, U32(mData.size())); }

   std::vector<Read> reads() const
   {
      std::lock_guard<std::mutex> lock(mLock);
      return mReads;
   }
   U32 readCount() const
   {
      std::lock_guard<std::mutex> lock(mLock);
      return U32(mReads.size());
   }
   U32 mostReadsAtOnce() const { return mMostAtOnce.load(); }

   /// While closed, reads wait.
   void closeGate()
   {
      std::lock_guard<std::mutex> lock(mLock);
      mGateOpen = false;
   }
   /// Notifies under the lock: a reader let through may drop the last reference to this stream
   /// as soon as the lock is free, so nothing of it is touched after that.
   void openGate()
   {
      std::lock_guard<std::mutex> lock(mLock);
      mGateOpen = true;
      mGate.notify_all();
   }

private:
   void waitForGate()
   {
      std::unique_lock<std::mutex> lock(mLock);
      mGate.wait(lock, [this] { return mGateOpen; });
   }

   SFXFormat mFormat;
   std::string mData;
   std::atomic<U32> mPosition{0};
   std::atomic<U32> mRunning{0};
   std::atomic<U32> mMostAtOnce{0};
   mutable std::mutex mLock;
   std::condition_variable mGate;
   bool mGateOpen = true;
   std::vector<Read> mReads;
};

/// Waits, yielding, until 'condition' holds; false after a generous bound that only a hang
/// reaches.
template<class Condition> bool waitUntil(Condition condition)
{
   for (U32 spins = 0; spins < 50000000; spins++)
   {
      if (condition())
         return true;
      std::this_thread::yield();
   }
   return condition();
}
