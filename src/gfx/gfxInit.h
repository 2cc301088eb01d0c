#pragma once

// GFXInit: the front door of the renderer. It keeps the list of adapters the back-ends report,
// picks the adapter to start with from the user's preference with a fixed fallback order, creates
// the device for an adapter and supplies the initial and desktop video modes. It owns the start-up
// module "GFX", whose report (and the enumeration it runs) waits for the first use of the adapters.

#include "core/util/signal.h"
#include "core/util/vector.h"
#include "gfx/gfxAdapter.h"
#include "gfx/gfxEnums.h"
#include "gfx/gfxStructs.h"

class GFXDevice;

class GFXInit
{
public:
   typedef SignalBaseT<void(Vector<GFXAdapter*>&)> RegisterDeviceSignal;

   /// The signal the back-ends subscribe to; raised with the adapter list, each appends its adapters.
   /// Made on first use, with the back-ends attached.
   static RegisterDeviceSignal& registerDeviceSignal();
   /// Raises the register signal when the adapter list is empty; runs a pending start-up report
   /// instead, which enumerates.
   static void enumerateAdapters();
   /// The start-up report with the enumeration, once per process.
   static void init();
   /// Leaves the start-up report to the first use of the adapter list (enumeration, the readers
   /// below, the choice of an adapter), so a run that never asks for one never probes the drivers.
   static void deferInit();
   /// Deletes every adapter, last first, and the register signal, and forgets a pending report.
   static void cleanup();

   /// Replaces the contents of 'adapters' with the adapters.
   static void getAdapters(Vector<GFXAdapter*>& adapters);
   static U32 adapterCount();
   /// Null for an index out of range.
   static GFXAdapter* adapterAt(S32 index);

   /// The name scripts and preferences use for a type ("OpenGL" for a type out of range, with an
   /// error).
   static const char* getAdapterNameFromType(GFXAdapterType type);
   /// The type a name stands for (letter case ignored); D3D9 for any other name, with an error.
   static GFXAdapterType getAdapterTypeFromName(const char* name);
   /// The first adapter of the type, else OpenGL, else the null device, each step reported.
   static GFXAdapter* chooseAdapter(GFXAdapterType type);
   /// The adapter the engine starts with: the preference "$pref::Video::displayDevice", then the
   /// best Direct3D 9 or OpenGL adapter, then any other but the null device.
   static GFXAdapter* bestAdapter();
   /// Creates the adapter's device, gives it its adapter and modes, and raises
   /// GFXDeviceEventCreate whether or not that worked.
   static GFXDevice* createDevice(GFXAdapter* adapter);

   /// 800 x 600 windowed, 32 bits, 60 Hz, overwritten by "$pref::Video::mode".
   static GFXVideoMode initialVideoMode();
   /// The desktop's resolution and colour depth, 60 Hz, windowed.
   static GFXVideoMode desktopMode();

private:
   /// Attaches the back-ends' adapter registrations in the fixed order Direct3D 9, OpenGL, null.
   static void attachBackEnds(RegisterDeviceSignal& signal);
};
