#pragma once

// SFXFMODProvider: the "FMOD" sound back-end. It loads FMOD Ex and FMOD Event by file name, binds
// their functions into one table, creates the one FMOD system the engine shares, lists FMOD's output
// drivers and makes SFXFMODDevice objects. The engine module "FMOD" constructs it before the sound
// module starts.

#include "core/strings/internTable.h"
#include "sfx/fmod/fmodFunctionTable.h"
#include "sfx/sfxProvider.h"

class SFXFMODProvider : public SFXProvider
{
public:
   /// One FMOD output driver.
   class FModDeviceInfo : public SFXDeviceInfo
   {
   public:
      U32 caps = 0;
      S32 speakerMode = 0;
   };

   static const char* const ExLibraryName;
   static const char* const ExFallbackLibraryName;
   static const char* const EventLibraryName;

   SFXFMODProvider();
   ~SFXFMODProvider() override;

   void init() override;
   SFXDevice* createDevice(const String& deviceName, bool useHardware, S32 maxBuffers) override;
   /// Creates the event system (and through it the system), or the system alone.
   bool createFMODSystem();

   const FModFunctionTable& getFunctions() const { return mFunctions; }

   /// The provider the "FMOD" module made, or null.
   static SFXFMODProvider* getSingleton();
   /// Tests: load the libraries from this folder (full paths) instead of the loader's search.
   static void setLibraryFolder(const String& folder);

   // Variables bound to the console.
   static S32 smNumEventSources;
   static S32 smCoreMem;
   static S32 smEventMem;
   static bool smDisableSoftware;
   static bool smUseSoftwareHRTF;
   static bool smUseSoftwareReverbLowmem;
   static bool smEnableProfile;
   static StringTableEntry smDSoundHRTF;
   static StringTableEntry smPluginPath;

private:
   DLibraryRef loadLibrary(const char* name);

   FModFunctionTable mFunctions;
   /// The provider that made the FMOD lock deletes it.
   bool mOwnsMutex = false;
};
