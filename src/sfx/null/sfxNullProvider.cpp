/*
 * Offers a single silent device and ties the provider's lifetime to the engine's module order. A
 * static module object creates the provider on initialize and deletes it on shutdown. The
 * provider's init registers it and describes its device, and createDevice looks the requested name
 * up in that description.
 */
#include "sfx/null/sfxNullProvider.h"

#include "core/module.h"
#include "sfx/null/sfxNullDevice.h"

const char* const SFXNullProvider::ProviderName = "Null";
const char* const SFXNullProvider::DeviceName = "SFX Null Device";

namespace
{
SFXNullProvider* gNullProvider = nullptr;

/// The engine module "SFXNull": the provider exists before the sound module starts and until
/// after it has shut down.
class SFXNullModule : public Module
{
public:
   SFXNullModule()
   {
      addDependency(ModeInitialize, DependencyBefore, "SFX");
      addDependency(ModeShutdown, DependencyAfter, "SFX");
   }
   const char* moduleName() const override { return "SFXNull"; }
   void initialize() override
   {
      if (!gNullProvider)
         gNullProvider = new SFXNullProvider();
   }
   void shutdown() override
   {
      delete gNullProvider;
      gNullProvider = nullptr;
   }
};
SFXNullModule gSFXNullModule;
} // namespace

SFXNullProvider::SFXNullProvider() : SFXProvider(ProviderName) {}

void SFXNullProvider::init()
{
   registerProvider(this);
   // A repeated init must not list the same device twice.
   if (!mDeviceInfo.empty())
      return;
   SFXDeviceInfo* info = new SFXDeviceInfo();
   info->driver = "Null";
   info->name = DeviceName;
   info->hasHardware = false;
   info->maxBuffers = SFXNullDevice::MinVoices;
   mDeviceInfo.push_back(info);
}

SFXDevice* SFXNullProvider::createDevice(const String& deviceName, bool useHardware, S32 maxBuffers)
{
   SFXDeviceInfo* info = findDeviceInfo(deviceName);
   if (!info)
      return nullptr;
   // The name comes from the entry found, not from the request, so an empty request still gives
   // the device its listed name.
   return new SFXNullDevice(this, info->name, useHardware, maxBuffers);
}
