#pragma once

// SFXProfile: a track for one sound file. It loads the file as a shared resource and makes the
// device buffers its sounds play from: one shared buffer, or a new one per sound for streamed
// descriptions. It remakes its buffer when a device is created and reloads when its file changes.

#include "core/resource.h"
#include "core/util/refBase.h"
#include "core/util/signal.h"
#include "sfx/sfxResource.h"
#include "sfx/sfxTrack.h"

class SFXBuffer;
namespace Korvex
{
class Path;
}

class SFXProfile : public SFXTrack
{
   typedef SFXTrack Parent;

public:
   DECLARE_CONOBJECT(SFXProfile);

   typedef SignalBaseT<void(SFXProfile*)> ChangedSignal;

   SFXProfile();
   SFXProfile(SFXDescription* description, const String& fileName, bool preload);
   ~SFXProfile() override;

   static void initPersistFields();

   bool onAdd() override;
   void onRemove() override;
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;
   bool preload(bool server, String& errorText) override;

   /// Whether the description loops.
   virtual bool isLooping() const;

   const String& getFileName() const { return mFileName; }
   bool getPreload() const { return mPreload; }
   /// The loaded file, loading it on first use; empty when it cannot be loaded.
   Resource<SFXResource>& getResource();
   /// A buffer for a new sound: a new one per call for streamed descriptions, else the cached one.
   SFXBuffer* getBuffer();
   /// Seconds of the file; 0 when it cannot be loaded.
   F32 getSoundDuration();

   ChangedSignal& getChangedSignal() { return mChangedSignal; }

protected:
   SFXBuffer* _createBuffer();
   bool _preloadBuffer();
   void _onDeviceEvent(S32 event);
   void _onResourceChanged(const Korvex::Path& path);
   bool isStreamed() const;

   String mFileName;
   bool mPreload = false;
   Resource<SFXResource> mResource;
   StrongWeakRefPtr<SFXBuffer> mBuffer;
   ChangedSignal mChangedSignal;
   bool mDeviceHandler = false;
   bool mResourceHandler = false;
};
