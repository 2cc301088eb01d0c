#pragma once

// WMIVideoInfo: the platform's video card information. It asks two sources, each property of the
// first that knows it: the graphics layer's GL strings for the adapter its context runs on (in the
// place of DirectX Diagnostics), then the kernel's device tree under /sys/class/drm with /proc (in
// the place of WMI). No GL context exists before the graphics device starts, so until the graphics
// layer installs its query only the device tree answers: vendor, device name, driver version,
// video memory where the driver reports it, and "unknown" for the texts it cannot know.

#include "platform/platformVideoInfo.h"

/// What the graphics layer's context reports of its adapter.
struct GLAdapterStrings
{
   String renderer;
   String vendor;
   String version;
};
typedef bool (*GLAdapterStringsQuery)(GLAdapterStrings* strings);

class WMIVideoInfo : public PlatformVideoInfo
{
public:
   WMIVideoInfo();
   ~WMIVideoInfo() override;

   /// Installed by the graphics layer once it has a context; null removes it.
   static void setGLStringsQuery(GLAdapterStringsQuery query);
   /// Where the kernel's device tree and process information are read ("/sys" and "/proc");
   /// tests point them at fixtures.
   static void setSystemRoots(const char* sysRoot, const char* procRoot);

protected:
   bool initialize() override;
   bool queryProperty(VideoInfoProperty property, U32 adapter, String* text) override;

private:
   /// The GL strings' answer: adapter 0 only, and only non-empty texts.
   bool queryGL(VideoInfoProperty property, U32 adapter, String* text);
   bool queryDeviceTree(VideoInfoProperty property, U32 adapter, String* text);

   bool mGLAvailable = false;
};
