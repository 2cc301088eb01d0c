// The display device's face to scripts: "initDisplayDeviceInfo" reads the PCI vendor and device ids
// of the primary display device into "$PCI_VEN" and "$PCI_DEV".

#include "console/console.h"
#include "console/engineAPI.h"
#include "platform/platformVideoInfo.h"

namespace
{
/// The 8 characters from 'key' on in the device id text, or 'fallback' when the key is absent.
String idField(const String& deviceId, const char* key, const char* fallback)
{
   S32 position = deviceId.findText(key);
   return position < 0 ? String(fallback) : deviceId.subString(U32(position), 8);
}
} // namespace

DefineEngineFunction(initDisplayDeviceInfo, void, (), , "")
{
   Con::normalPrintf("Reading Display Device information...");
   String deviceId = Platform::primaryDisplayDeviceId();
   Con::normalPrintf("   Primary Display Device Found:");
   String vendor = idField(deviceId, "VEN_", "VEN_0000");
   Con::normalPrintf("      Vendor Id: %s", vendor.chars());
   String device = idField(deviceId, "DEV_", "DEV_0000");
   Con::normalPrintf("      Device Id: %s", device.chars());
   Con::writeVariable("$PCI_VEN", vendor.chars());
   Con::writeVariable("$PCI_DEV", device.chars());
}
