/*
 * Does the bookkeeping common to concrete devices: lists of live buffers and voices, three console
 * statistics, the per-frame step and the teardown. A subclass hands its new objects to addBuffer
 * or addVoice, and the static destroyed signals later lead to removeBuffer and removeVoice, which
 * undo the entry. Teardown disconnects those handlers first and then empties the lists itself.
 */
#include "sfx/sfxDevice.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "platform/threads/threadPool.h"
#include "sfx/sfxBuffer.h"
#include "sfx/sfxInternal.h"
#include "sfx/sfxVoice.h"

using namespace SFXInternal;

namespace
{
const char* const NumBuffersVariable = "SFX::Device::numBuffers";
const char* const NumVoicesVariable = "SFX::Device::numVoices";
const char* const NumBufferBytesVariable = "SFX::Device::numBufferBytes";
} // namespace

SFXDevice::SFXDevice(const String& name, SFXProvider* provider, bool useHardware, S32 maxBuffers)
    : mName(name), mProvider(provider), mUseHardware(useHardware), mMaxBuffers(maxBuffers)
{
   SFXBuffer::getDestroyedSignal().insertByOrder(this, &SFXDevice::removeBuffer, 0.5f);
   SFXVoice::getDestroyedSignal().insertByOrder(this, &SFXDevice::removeVoice, 0.5f);
   Con::bindTypedVariable(NumBuffersVariable, TypeS32, &mStatNumBuffers, "Sound buffers of the device.");
   Con::bindTypedVariable(NumVoicesVariable, TypeS32, &mStatNumVoices, "Voices of the device.");
   Con::bindTypedVariable(NumBufferBytesVariable, TypeS32, &mStatNumBufferBytes,
                          "Bytes of device memory held by the device's sound buffers.");
}

SFXDevice::~SFXDevice()
{
   // The console holds the addresses of the three counters, so the variables must go before the
   // members do.
   Con::removeVariable(NumBuffersVariable);
   Con::removeVariable(NumVoicesVariable);
   Con::removeVariable(NumBufferBytesVariable);
   releaseResources();
}

void SFXDevice::addBuffer(SFXBuffer* buffer)
{
   U32 bytes = buffer->getMemoryUsed();
   mBuffers.push_back(buffer);
   mBufferBytes.push_back(bytes);
   mStatNumBuffers++;
   mStatNumBufferBytes += S32(bytes);
   buffer->load();
}

void SFXDevice::addVoice(SFXVoice* voice)
{
   voice->attachToBuffer();
   mVoices.push_back(voice);
   mStatNumVoices++;
}

void SFXDevice::removeBuffer(SFXBuffer* buffer)
{
   S32 index = mBuffers.find_next(buffer);
   // The signal is shared by all buffers, so one that this device does not list is ignored.
   if (index < 0)
      return;
   // The amount it was counted with: its own answer is gone with its class by now.
   mStatNumBufferBytes -= S32(mBufferBytes[U32(index)]);
   mStatNumBuffers--;
   mBuffers.erase(U32(index));
   mBufferBytes.erase(U32(index));
}

void SFXDevice::removeVoice(SFXVoice* voice)
{
   S32 index = mVoices.find_next(voice);
   if (index < 0)
      return;
   mStatNumVoices--;
   mVoices.erase(U32(index));
}

void SFXDevice::update()
{
   if (getUpdateThread().isNull())
      getUpdateList().process(MainThreadUpdateBudget);
   deleteDeadBuffers();
}

void SFXDevice::releaseResources()
{
   ThreadSafeRef<AsyncUpdateThread> thread = getUpdateThread();
   if (!thread.isNull())
   {
      // Clearing the shared reference first keeps wakeUpdateThread from finding the thread. The
      // stop flag is set before the trigger so that the woken thread can see it.
      getUpdateThread() = nullptr;
      thread->shouldStop.store(1);
      thread->triggerUpdate();
      thread->join();
      thread = nullptr;
   }

   // With the handler still connected, a destroyed voice could be erased from mVoices while this
   // loop walks it.
   SFXVoice::getDestroyedSignal().removeDelegate(this, &SFXDevice::removeVoice);
   for (SFXVoice* voice : mVoices)
      voice->destroySelf();
   mVoices.clear();

   SFXBuffer::getDestroyedSignal().removeDelegate(this, &SFXDevice::removeBuffer);
   for (SFXBuffer* buffer : mBuffers)
      if (!buffer->isDead())
         buffer->disposeSelf();
   mBuffers.clear();
   mBufferBytes.clear();

   // No packet read may touch a buffer any more.
   if (ThreadPool* pool = getThreadPool())
      pool->waitForAllItems(-1);
   getUpdateList().process(-1);
   deleteDeadBuffers();

   // The handlers were disconnected above, so these objects were not counted down one by one.
   mStatNumBuffers = 0;
   mStatNumVoices = 0;
   mStatNumBufferBytes = 0;
}
