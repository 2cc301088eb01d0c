#pragma once

// SFXProvider: one sound back-end. It lists the devices it can open and creates an SFXDevice on
// request. Every constructed provider is kept in one list, which initAllProviders walks; a
// provider that can serve registers itself in the registry of available providers, where the
// newest comes first. A provider that never registers (a back-end whose libraries are missing)
// stays constructed but cannot be found.

#include "core/util/str.h"
#include "core/util/vector.h"

class SFXDevice;

/// One device a provider can open.
class SFXDeviceInfo
{
public:
   virtual ~SFXDeviceInfo() = default;

   /// Free text about the driver.
   String driver;
   /// The name shown to scripts and matched when a device is created.
   String name;
   bool hasHardware = false;
   /// The device's voice limit.
   S32 maxBuffers = 0;
};

class SFXProvider
{
public:
   /// Lets every constructed provider enumerate its devices and register, in construction order.
   static void initAllProviders();
   /// Leaves initAllProviders to the first read of the registry (findProvider, getFirstProvider):
   /// opening a back-end probes the sound output, which a run that plays nothing does not need.
   /// The providers' messages then appear when that read happens, in the same order.
   static void deferInitAllProviders();
   /// Runs a deferred initAllProviders now; nothing when none is pending.
   static void initPendingProviders();
   /// Forgets a deferred initAllProviders that has not run.
   static void cancelPendingInit();
   /// Puts the provider at the head of the registry; a provider already there stays where it is.
   static void registerProvider(SFXProvider* provider);
   /// The newest registered provider of that name (any letter case); null for the empty name.
   static SFXProvider* findProvider(const String& name);
   /// The newest registered provider; the others follow through getNextProvider.
   static SFXProvider* getFirstProvider();
   SFXProvider* getNextProvider() const { return mNext; }

   /// Leaves the list and the registry and deletes the device records.
   virtual ~SFXProvider();

   const String& getName() const { return mName; }
   const Vector<SFXDeviceInfo*>& getDeviceInfo() const { return mDeviceInfo; }
   /// The record of that name (any letter case); for the empty name the first record; else null.
   SFXDeviceInfo* findDeviceInfo(const String& deviceName) const;

   /// Enumerates the back-end's devices and registers the provider when it can serve.
   virtual void init() = 0;
   /// A new device, or null when none of that name can be made.
   virtual SFXDevice* createDevice(const String& deviceName, bool useHardware, S32 maxBuffers) = 0;

protected:
   explicit SFXProvider(const String& name);
   SFXProvider(const SFXProvider&) = delete;
   SFXProvider& operator=(const SFXProvider&) = delete;

   SFXProvider* mNext = nullptr;
   String mName;
   Vector<SFXDeviceInfo*> mDeviceInfo;
};
