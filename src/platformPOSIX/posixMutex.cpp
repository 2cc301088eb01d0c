#include "platform/threads/mutex.h"

#include <mutex>

struct Mutex::PlatformMutexData
{
   std::recursive_mutex mutex;
};

Mutex::Mutex() : mData(new PlatformMutexData) {}

Mutex::~Mutex()
{
   delete mData;
}

bool Mutex::acquire(bool block)
{
   if (!block)
      return mData->mutex.try_lock();
   mData->mutex.lock();
   return true;
}

void Mutex::release()
{
   mData->mutex.unlock();
}
