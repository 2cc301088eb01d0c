#pragma once

// A CD-audio device for the tests: three tracks, volume 0.5, and a log of what was done to it.

#include "platform/platformRedBook.h"

#include <cstring>
#include <string>
#include <vector>

namespace VL2Test
{
class FakeRedBookDevice : public RedBookDevice
{
public:
   /// 'log' receives "open <name>", "close <name>" and "delete <name>" when given.
   explicit FakeRedBookDevice(const char* name, bool opens = true, std::vector<std::string>* log = nullptr)
       : mOpens(opens), mLog(log)
   {
      mDeviceName = new char[std::strlen(name) + 1];
      std::strcpy(mDeviceName, name);
   }
   ~FakeRedBookDevice() override { record("delete"); }
   bool open() override
   {
      record("open");
      mAcquired = mOpens;
      return mOpens;
   }
   bool close() override
   {
      record("close");
      mAcquired = false;
      return true;
   }
   bool play(U32 track) override { return track < 3; }
   bool stop() override { return true; }
   bool getTrackCount(U32* count) override
   {
      *count = 3;
      return true;
   }
   bool getVolume(F32* volume) override
   {
      *volume = 0.5f;
      return true;
   }
   bool setVolume(F32) override { return true; }

private:
   void record(const char* what)
   {
      if (mLog)
         mLog->push_back(std::string(what) + " " + mDeviceName);
   }

   bool mOpens;
   std::vector<std::string>* mLog;
};
} // namespace VL2Test
