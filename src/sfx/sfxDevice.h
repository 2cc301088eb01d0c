#pragma once

// SFXDevice: what produces audio, as made by a provider. It owns the buffers and voices made
// through it (they are counted objects; the device's lists do not own them, but deleting the
// device releases every one of them), receives the listener and the global 3D settings, and is
// stepped once per frame.

#include "core/util/str.h"
#include "core/util/vector.h"
#include "platform/threads/threadSafeRefCount.h"
#include "sfx/sfxCommon.h"

class SFXBuffer;
class SFXProvider;
class SFXStream;
class SFXVoice;
class VideoAudioGrabber;

class SFXDevice
{
public:
   /// Capability flags.
   enum Caps
   {
      CAPS_Reverb = 1 << 0,
      /// The device virtualises voices itself.
      CAPS_VoiceManagement = 1 << 1,
      CAPS_Occlusion = 1 << 2,
      CAPS_DSPEffects = 1 << 3,
      CAPS_MultiListener = 1 << 4,
      CAPS_FMODDesigner = 1 << 5,
   };

   /// Handler of the voice-destroyed signal: forgets a voice of this device.
   virtual void removeVoice(SFXVoice* voice);
   /// Releases every voice and buffer of the device.
   virtual ~SFXDevice();

   /// A buffer filled by the device from the file itself; null when the device does not read
   /// files (the caller then opens a stream and uses createBuffer).
   virtual SFXBuffer* createBufferFromFile(const String& fileName, SFXDescription* description)
   {
      return nullptr;
   }
   virtual SFXBuffer* createBuffer(const ThreadSafeRef<SFXStream>& stream, SFXDescription* description) = 0;
   /// A new voice, or null when the device cannot make another.
   virtual SFXVoice* createVoice(bool is3D, SFXBuffer* buffer) = 0;
   virtual void setDistanceModel(SFXDistanceModel model) {}
   virtual void setDopplerFactor(F32 factor) {}
   virtual void setRolloffFactor(F32 factor) {}
   virtual void setReverb(const SFXReverbProperties& reverb) {}
   virtual void resetReverb() {}
   virtual void setNumListeners(U32 count) {}
   virtual void setListener(U32 index, const SFXListenerProperties& listener) {}
   /// Once per frame on the main thread: without an update thread, one pass of the sound update
   /// list; then the retired buffers are deleted.
   virtual void update();
   /// The device's audio source for video capture, or null.
   virtual VideoAudioGrabber* getAudioGrabber() { return nullptr; }

   const String& getName() const { return mName; }
   SFXProvider* getProvider() const { return mProvider; }
   bool getUseHardware() const { return mUseHardware; }
   S32 getMaxBuffers() const { return mMaxBuffers; }
   U32 getCaps() const { return mCaps; }
   U32 getVoiceCount() const { return mVoices.size(); }
   U32 getBufferCount() const { return mBuffers.size(); }

   /// Milliseconds the update list may run per frame when no update thread does it.
   static constexpr S32 MainThreadUpdateBudget = 512;

protected:
   /// Binds the statistics to "SFX::Device::numBuffers", "SFX::Device::numVoices" and
   /// "SFX::Device::numBufferBytes".
   SFXDevice(const String& name, SFXProvider* provider, bool useHardware, S32 maxBuffers);
   SFXDevice(const SFXDevice&) = delete;
   SFXDevice& operator=(const SFXDevice&) = delete;

   /// Every buffer a subclass makes goes through here before it is returned; it starts loading.
   void addBuffer(SFXBuffer* buffer);
   /// Every voice a subclass makes goes through here before it is returned.
   void addVoice(SFXVoice* voice);
   /// Handler of the buffer-destroyed signal: forgets a buffer of this device.
   void removeBuffer(SFXBuffer* buffer);
   /// Stops the update thread, deletes the voices, disposes of the buffers, waits for the reads
   /// and deletes what was retired. Devices call it before they tear down their own back-end.
   void releaseResources();

   String mName;
   SFXProvider* mProvider;
   bool mUseHardware;
   S32 mMaxBuffers;
   Vector<SFXBuffer*> mBuffers;
   /// The bytes each buffer was counted with, in step with mBuffers.
   Vector<U32> mBufferBytes;
   Vector<SFXVoice*> mVoices;
   U32 mCaps = 0;
   S32 mStatNumBuffers = 0;
   S32 mStatNumVoices = 0;
   S32 mStatNumBufferBytes = 0;
};
