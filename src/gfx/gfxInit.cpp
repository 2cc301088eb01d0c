/*
 * Collects the adapters that the back-ends report, picks one, turns it into a device and offers
 * these steps to scripts. Module start only sets a flag; the first reader that goes through
 * knownAdapters runs init, which prints the report and raises the register signal so that the
 * back-ends append to one shared list. Choosing an adapter walks that list, and createDevice calls
 * the function pointer stored in the chosen adapter. The list owns its adapters until cleanup, so
 * pointers from the lookups must not be deleted or kept beyond it.
 */
#include "gfx/gfxInit.h"

#include "console/console.h"
#include "core/module.h"
#include "core/strings/stringFunctions.h"
#include "gfx/D3D9/pc/gfxPCD3D9Device.h"
#include "gfx/Null/gfxNullDevice.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxEngineTypes.h"
#include "gfx/gfxStringEnumTranslate.h"
#include "gfx/gfxTextureManager.h"
#include "gfx/gl/gfxGLDevice.h"
#include "math/mathTypes.h"
#include "windowManager/platformWindowMgr.h"

#include <cstring>

namespace
{
// A function-local static is built at the first call, so the list is ready whatever the order in
// which static objects elsewhere are constructed. It holds owning raw pointers, which cleanup
// deletes.
Vector<GFXAdapter*>& adapterList()
{
   static Vector<GFXAdapter*> adapters;
   return adapters;
}

// Null until registerDeviceSignal makes it and null again after cleanup, so a later call builds a
// new signal with the back-ends attached.
GFXInit::RegisterDeviceSignal* gRegisterDeviceSignal = nullptr;

/// Set once the start-up report has run.
bool gReported = false;
/// Set by the "GFX" module's start: the report, and with it the enumeration, waits for the first
/// use of the adapter list. Probing the drivers loads them (about a tenth of a second for Mesa's),
/// which a run that never asks for an adapter does not need.
bool gReportPending = false;

/// The adapter list as every reader sees it: after the start-up report when that is pending.
Vector<GFXAdapter*>& knownAdapters()
{
   // init clears the flag before it reads the list, so its own call back into this function goes
   // straight to the list.
   if (gReportPending)
      GFXInit::init();
   return adapterList();
}

// Indexed by GFXAdapterType, so the order must follow the enum's values; a new type needs its name
// at the matching position.
const char* const kAdapterTypeNames[GFXAdapterTypeCount] = {"OpenGL", "D3D11", "D3D9", "NullDevice", "Xenon"};

/// The adapter of that type with the highest shader model above 0; the earlier one on a tie.
GFXAdapter* bestOfType(GFXAdapterType type)
{
   GFXAdapter* best = nullptr;
   // Starting at 0 with a strict comparison leaves out adapters of model 0, such as the null
   // device's. With models 2.0, 3.0 and 3.0 the second adapter wins, because the third is not
   // greater.
   F32 bestModel = 0.0f;
   for (GFXAdapter* adapter : knownAdapters())
   {
      if (adapter->type == type && adapter->shaderModel > bestModel)
      {
         best = adapter;
         bestModel = adapter->shaderModel;
      }
   }
   return best;
}

// List order decides here, not the shader model. Null means that no adapter has the type.
GFXAdapter* firstOfType(GFXAdapterType type)
{
   for (GFXAdapter* adapter : knownAdapters())
      if (adapter->type == type)
         return adapter;
   return nullptr;
}
} // namespace

void GFXAdapter::setName(const char* text)
{
   // strncpy writes no terminator when the text fills the count, so the last byte is set by hand;
   // a longer name is cut to NameSize - 1 characters.
   std::strncpy(name, text, NameSize - 1);
   name[NameSize - 1] = 0;
}

GFXInit::RegisterDeviceSignal& GFXInit::registerDeviceSignal()
{
   if (!gRegisterDeviceSignal)
   {
      gRegisterDeviceSignal = new RegisterDeviceSignal;
      attachBackEnds(*gRegisterDeviceSignal);
   }
   return *gRegisterDeviceSignal;
}

void GFXInit::attachBackEnds(RegisterDeviceSignal& signal)
{
   // Each back-end's registration goes here, Direct3D 9 first, then OpenGL, then the null device,
   // so the adapter list always holds them in that order.
   signal.insertByOrder(RegisterDeviceSignal::DelegateSig(&GFXPCD3D9Device::appendAdapters), 0.3f);
   signal.insertByOrder(RegisterDeviceSignal::DelegateSig(&GFXGLDevice::enumerateAdapters), 0.4f);
   signal.insertByOrder(RegisterDeviceSignal::DelegateSig(&GFXNullDevice::enumerateAdapters), 0.5f);
}

// With a report pending, init does the work and calls back here with the flag cleared, which leads
// to the second branch. A list that already holds adapters is left alone, since raising the signal
// again would append them a second time.
void GFXInit::enumerateAdapters()
{
   if (gReportPending)
      init();
   else if (adapterList().empty())
      registerDeviceSignal().raise(adapterList());
}

void GFXInit::deferInit()
{
   // Once the report has run, a further call leaves the flag off, so the report is not repeated.
   gReportPending = !gReported;
}

void GFXInit::init()
{
   if (gReported)
      return;
   // Both flags change before any other work. Were gReportPending still set, enumerateAdapters
   // below would call init again, which returns at once, and the list would stay empty.
   gReported = true;
   gReportPending = false;

   // The graphics system's first use: its name tables are built (with their one warning) here
   // rather than at start-up, which a script that never draws need not pay for.
   GFXStringEnumTranslate();
   Con::normalPrintf("GFX Init:");
   enumerateAdapters();
   // This vector receives just the pointers; the adapters stay owned by the shared list.
   Vector<GFXAdapter*> adapters;
   getAdapters(adapters);
   if (adapters.empty())
      Con::errorPrintf("Could not find a display adapter");
   for (GFXAdapter* adapter : adapters)
   {
      switch (adapter->type)
      {
      case OpenGL:
         Con::normalPrintf("   OpenGL device found");
         break;
      case D3D11:
         Con::normalPrintf("   Direct 3D (version 11) device found");
         break;
      case D3D9:
         Con::normalPrintf("   Direct 3D (version 9.x) device found");
         break;
      case NullDevice:
         Con::normalPrintf("   Null device found");
         break;
      default:
         Con::normalPrintf("   Unknown device found");
         break;
      }
   }
   Con::normalPrintf("%s", "");
}

void GFXInit::cleanup()
{
   // Uses adapterList and not knownAdapters, which would run a pending report, and so probe the
   // drivers, in the middle of shutdown. gReported stays set, so the report is not printed again
   // in this process.
   Vector<GFXAdapter*>& adapters = adapterList();
   while (!adapters.empty())
   {
      delete adapters.last();
      adapters.pop_back();
   }
   delete gRegisterDeviceSignal;
   gRegisterDeviceSignal = nullptr;
   gReportPending = false;
}

void GFXInit::getAdapters(Vector<GFXAdapter*>& adapters)
{
   adapters = knownAdapters();
}

U32 GFXInit::adapterCount()
{
   return knownAdapters().size();
}

// The index is a position in the shared list, not the adapter's own index field, which the
// back-end fills in and createDevice passes back to it.
GFXAdapter* GFXInit::adapterAt(S32 index)
{
   Vector<GFXAdapter*>& adapters = knownAdapters();
   if (index < 0 || U32(index) >= adapters.size())
      return nullptr;
   return adapters[index];
}

const char* GFXInit::getAdapterNameFromType(GFXAdapterType type)
{
   // The cast turns a negative value into a very large one, so a single comparison rejects both
   // ends of the range.
   if (U32(type) >= GFXAdapterTypeCount)
   {
      Con::errorPrintf("GFXInit::getAdapterNameFromType - Invalid renderer type, defaulting to OpenGL");
      return kAdapterTypeNames[OpenGL];
   }
   return kAdapterTypeNames[type];
}

GFXAdapterType GFXInit::getAdapterTypeFromName(const char* name)
{
   // -1 marks "no match", because 0 is a valid position. The name "d3d9" matches entry 2 and so
   // returns GFXAdapterType(2).
   S32 found = -1;
   for (U32 i = 0; i < GFXAdapterTypeCount; i++)
      if (compareTextNoCase(kAdapterTypeNames[i], name) == 0)
         found = S32(i);
   if (found < 0)
   {
      Con::errorPrintf("GFXInit::getAdapterTypeFromName - Invalid renderer name, defaulting to D3D9");
      return D3D9;
   }
   return GFXAdapterType(found);
}

// Returns null when the list has no adapter of the requested type, no OpenGL one and no null one.
// A request for D3D11 with just OpenGL and null adapters present logs one error and returns the
// first OpenGL adapter.
GFXAdapter* GFXInit::chooseAdapter(GFXAdapterType type)
{
   if (GFXAdapter* adapter = firstOfType(type))
      return adapter;
   // A request for OpenGL has already failed by this point, so the second search is skipped and
   // the null device comes next.
   if (type != OpenGL)
   {
      Con::errorPrintf(
          "The requested renderer, %s, doesn't seem to be available. Trying the default, OpenGL.",
          getAdapterNameFromType(type));
      if (GFXAdapter* adapter = firstOfType(OpenGL))
         return adapter;
   }
   Con::errorPrintf("The OpenGL renderer doesn't seem to be available. Trying the GFXNulDevice.");
   return firstOfType(NullDevice);
}

GFXAdapter* GFXInit::bestAdapter()
{
   const GFXAdapterType preferred = getAdapterTypeFromName(Con::readVariable("$pref::Video::displayDevice"));
   // chooseAdapter itself falls back to the null device, so the searches below are reached only
   // when the preferred type, OpenGL and the null device are all absent from the list.
   if (GFXAdapter* adapter = chooseAdapter(preferred))
      return adapter;
   if (GFXAdapter* adapter = bestOfType(D3D9))
      return adapter;
   if (GFXAdapter* adapter = bestOfType(OpenGL))
      return adapter;
   for (GFXAdapter* adapter : knownAdapters())
      if (adapter->type != NullDevice)
         return adapter;
   return nullptr;
}

// The adapter must not be null, as its name is read at once. The result is null when the adapter
// has no creation function or that function returns null, so callers must test it.
GFXDevice* GFXInit::createDevice(GFXAdapter* adapter)
{
   GFXStringEnumTranslate();
   Con::normalPrintf("Attempting to create GFX device: %s", adapter->name);
   GFXDevice* device = adapter->createDevice ? adapter->createDevice(adapter->index) : nullptr;
   if (device)
   {
      Con::normalPrintf("Device created, setting adapter and enumerating modes");
      device->assignAdapter(*adapter);
      device->enumerateVideoModes();
   }
   else
      Con::errorPrintf("Failed to create GFX device");
   GFXDevice::eventSignal().raiseUntilFalse(GFXDeviceEventCreate);
   return device;
}

GFXVideoMode GFXInit::initialVideoMode()
{
   GFXVideoMode mode;
   mode.parseText(Con::readVariable("$pref::Video::mode"));
   return mode;
}

GFXVideoMode GFXInit::desktopMode()
{
   GFXVideoMode mode;
   PlatformWindowManager* manager = PlatformWindowManager::singleton();
   // An unknown desktop keeps the default size and depth.
   const Point2I size = manager->desktopSize();
   // Size and depth are judged separately: a desktop reported as 1920 x 0 at 24 bits keeps the
   // default size but takes the depth of 24.
   if (size.x > 0 && size.y > 0)
      mode.resolution = size;
   const S32 depth = manager->desktopColourDepth();
   if (depth > 0)
      mode.bitDepth = U32(depth);
   return mode;
}

// --- the "GFX" module ------------------------------------------------------------------------------------

namespace
{
class GFXModule : public Module
{
public:
   const char* moduleName() const override { return "GFX"; }
   void initialize() override
   {
      GFXInit::deferInit();
      GFXDevice::registerConsoleVariables();
      GFXTextureManager::registerConsoleVariables();
   }
   void shutdown() override
   {
      // The device goes first because createDevice gave it a reference to its adapter, and cleanup
      // deletes the adapters.
      GFXDevice::destroyCurrent();
      GFXInit::cleanup();
   }
};
GFXModule sGFXModule;
} // namespace

// --- script functions ----------------------------------------------------------------------------------

namespace
{
EngineExportScope* gfxInitScope()
{
   static EngineExportScope scope("GFXInit", engineScopeGFX(),
                                  "Functions for tracking GFX adapters and initializing them into devices.");
   return &scope;
}
} // namespace

// Fixes the class and scope for the functions below. The argument counts include the function's
// own name, so a function without parameters passes 1, 1 and one with a single index passes 2, 2.
#define DefineGFXInitFunction(name, returnType, args, minArgs, maxArgs, usage)                               \
   DefineEngineStaticFunction(GFXInit, gfxInitScope(), name, returnType, args, , minArgs, maxArgs, usage)

// Declarations of engine functions keep their spacing: it is part of their documented prototypes.
// clang-format off
DefineGFXInitFunction(createNullDevice, void, (), 1, 1,
   "Create the NULL graphics device used for testing or headless operation.")
{
   // Refills the list if cleanup has emptied it, which the readers alone do not do once the report
   // has run.
   GFXInit::enumerateAdapters();
   GFXAdapter* adapter = GFXInit::chooseAdapter(NullDevice);
   // An existing device of any kind is kept and merely told not to render; no second one is
   // created.
   if (GFXDevice* current = GFXDevice::get())
   {
      current->setAllowRender(false);
      return;
   }
   if (!adapter)
   {
      Con::errorPrintf("GFXInit::createNullDevice - No null device adapter is registered.");
      return;
   }
   if (GFXDevice* device = GFXInit::createDevice(adapter))
      device->setAllowRender(false);
}

DefineGFXInitFunction(getAdapterCount, S32, (), 1, 1, "Return the number of graphics adapters available. @ingroup GFX")
{
   return S32(GFXInit::adapterCount());
}

DefineGFXInitFunction(getAdapterName, String, ( S32 index ), 2, 2,
   "Returns the name of the graphics adapter.\n@param index The index of the adapter.")
{
   if (GFXAdapter* adapter = GFXInit::adapterAt(index))
      return String(adapter->name);
   Con::errorPrintf("GFXInit::getAdapterName - Out of range adapter index.");
   return String();
}

DefineGFXInitFunction(getAdapterShaderModel, F32, ( S32 index ), 2, 2,
   "Returns the supported shader model of the graphics adapter or -1 if the index is bad.\n@param index The "
   "index of the adapter.")
{
   if (GFXAdapter* adapter = GFXInit::adapterAt(index))
      return adapter->shaderModel;
   Con::errorPrintf("GFXInit::getAdapterShaderModel - Out of range adapter index.");
   return -1.0f;
}

DefineGFXInitFunction(getAdapterType, GFXAdapterType, ( S32 index ), 2, 2,
   "Returns the type (D3D9, D3D8, GL, Null) of a graphics adapter.\n@param index The index of the adapter.")
{
   if (GFXAdapter* adapter = GFXInit::adapterAt(index))
      return adapter->type;
   Con::errorPrintf("GFXInit::getAdapterType - Out of range adapter index.");
   // The count serves as the answer for a bad index, as it lies just past the valid types.
   return GFXAdapterTypeCount;
}

DefineGFXInitFunction(getAdapterModeCount, S32, ( S32 index ), 2, 2,
   "Gets the number of modes available on the specified adapter.\n\n@param index Index of the adapter to get "
   "modes from.\n@return The number of video modes supported by the adapter or -1 if the given adapter was not "
   "found.")
{
   if (GFXAdapter* adapter = GFXInit::adapterAt(index))
      return S32(adapter->videoModes.size());
   Con::warnPrintf("GFXInit::getAdapterModeCount - The index was out of range.");
   return -1;
}

DefineConsoleStaticFunction(GFXInit, getAdapterMode, String, ( S32 index, S32 modeIndex ), , 3, 3,
   "Gets the details of the specified adapter mode.\n\n@param index Index of the adapter to query.\n@param "
   "modeIndex Index of the mode to get data from.\n@return A video mode string in the format 'width height "
   "fullscreen bitDepth refreshRate aaLevel'.\n@see GuiCanvas::getVideoMode()")
{
   // A bad adapter and a bad mode both give an empty string; the warning tells them apart.
   GFXAdapter* adapter = GFXInit::adapterAt(index);
   if (!adapter)
   {
      Con::warnPrintf("GFXInit::getAdapterMode - The adapter index was out of range.");
      return String();
   }
   if (modeIndex < 0 || U32(modeIndex) >= adapter->videoModes.size())
   {
      Con::warnPrintf("GFXInit::getAdapterMode - The mode index was out of range.");
      return String();
   }
   return adapter->videoModes[modeIndex].asText();
}

DefineGFXInitFunction(getDefaultAdapterIndex, S32, (), 1, 1,
   "Returns the index of the default graphics adapter.  This is the graphics device which will be used to "
   "initialize the engine.")
{
   if (GFXAdapter* best = GFXInit::bestAdapter())
   {
      // Index and type are compared together because an index is the back-end's own number and can
      // repeat across types. With a D3D9 adapter 0 followed by an OpenGL adapter 0, and the latter
      // best, position 0 fails on the type and the result is 1.
      for (U32 i = 0; i < GFXInit::adapterCount(); i++)
      {
         GFXAdapter* adapter = GFXInit::adapterAt(S32(i));
         if (adapter->index == best->index && adapter->type == best->type)
            return S32(i);
      }
   }
   Con::warnPrintf("GFXInit::getDefaultAdapterIndex - Didn't find the adapter in the list!");
   return -1;
}

DefineEngineFunction(getDesktopResolution, Point3F, (), ,
   "Returns the width, height, and bitdepth of the screen/desktop.\n\n@ingroup GFX")
{
   const GFXVideoMode mode = GFXInit::desktopMode();
   // A 1920 x 1080 desktop at 32 bits gives (1920, 1080, 32).
   return Point3F(F32(mode.resolution.x), F32(mode.resolution.y), F32(mode.bitDepth));
}

DefineEngineFunction(isRenderOpenGL, bool, (), , "")
{
   GFXDevice* device = GFXDevice::get();
   // Without a current device the answer is false, so scripts may ask before one is created.
   return device && device->adapterKind() == OpenGL;
}
// clang-format on

#undef DefineGFXInitFunction
