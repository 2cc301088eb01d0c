#pragma once

// Video card information for the graphics card profiler: for every video adapter its description,
// device name, chip set (vendor), driver version, video memory and the number of devices it
// drives. PlatformVideoInfo collects the records from numbered property queries; the platform's
// WMIVideoInfo answers them (platformPOSIX/posixVideoInfo.h).

#include "core/util/str.h"
#include "core/util/vector.h"
#include "platform/types.h"

enum VideoInfoProperty
{
   VIP_DevicesControlled = 0,
   VIP_Description = 1,
   VIP_Name = 2,
   VIP_ChipSet = 3,
   VIP_DriverVersion = 4,
   VIP_VideoMemoryMB = 5,
   /// Asked for adapter 0.
   VIP_AdapterCount = 7,
};

struct VideoAdapterInfo
{
   S32 devicesControlled = 0;
   String description;
   String name;
   String chipSet;
   String driverVersion;
   S32 videoMemoryMB = 0;
};

class PlatformVideoInfo
{
public:
   virtual ~PlatformVideoInfo();

   /// Fills one record per adapter (one when the adapter count is not known); false only when the
   /// sources cannot be opened.
   bool profileAdapters();
   U32 adapterCount() const { return mAdapters.size(); }
   /// The record at 'index', which must be below adapterCount().
   const VideoAdapterInfo& adapterInfo(U32 index) const { return mAdapters[index]; }

   /// The description without the vendor's prefix: "ATI " (and a trailing " Series"), "NVIDIA ",
   /// "INTEL " or "MATROX ", letter case ignored.
   static String cleanDescription(const String& description);
   /// The chip set named by its vendor: "ATI Technologies Inc.", "NVIDIA", "INTEL" or "MATROX" for
   /// texts that begin with those names (letter case ignored); any other text unchanged.
   static String cleanChipSet(const String& chipSet);

protected:
   virtual bool initialize() = 0;
   /// Answers one property of one adapter as text; false when the sources do not know it.
   virtual bool queryProperty(VideoInfoProperty property, U32 adapter, String* text) = 0;

private:
   Vector<VideoAdapterInfo> mAdapters;
};

namespace Platform
{
/// The device id text of the primary display device ("PCI\VEN_10DE&DEV_1B80" and so on); "" when
/// no display device is known.
String primaryDisplayDeviceId();
} // namespace Platform
