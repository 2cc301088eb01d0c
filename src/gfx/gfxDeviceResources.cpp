// The device's resource listings (leak tracking, counts and descriptions by kind, the state-block
// dump), its console variables and its console face.

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/stream/fileStream.h"
#include "gfx/gfxCubemap.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxEngineTypes.h"
#include "gfx/gfxFence.h"
#include "gfx/gfxInit.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxShader.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxStringEnumTranslate.h"
#include "gfx/gfxTarget.h"
#include "gfx/gfxTextureObject.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/gfxVertexBuffer.h"

#include <cstring>

// The listings walk the device's linked list of resources from its head and find out what each
// entry is by trying dynamic casts from one table of kinds, since the list itself holds only base
// pointers. Counting tallies on the fly, while the description dump first sorts the resources into
// one list per kind and then writes them through a sink that picks file or console. The
// state-block dump walks the same list on its own and uses the same sink. The script functions at
// the end look up the current device on each call and pass their arguments on to these methods or
// to the back-end. The static settings belong to no device, so the console can bind them before
// one exists.
bool GFXDevice::smWireframe = false;
bool GFXDevice::smDisassembleAllShaders = false;
bool GFXDevice::smDisableOcclusionQuery = false;
// Starts as true, so vertical sync is off unless a script or a preference turns it on.
bool GFXDevice::smDisableVSync = true;
bool GFXDevice::smBorderlessFullscreen = false;
F32 GFXDevice::smBorderlessFullscreenScale = 1.0f;
// The negative default lies outside the positive range in which a version is forced, so nothing is
// forced until a script sets it.
F32 GFXDevice::smForcedPixVersion = -1.0f;

namespace
{
// A plain function pointer, so that the table of kinds can be constant data and one loop can test
// any kind.
typedef bool (*KindTest)(GFXResource*);

// Also true for classes derived from T, which is how the back-ends' own resource types are
// recognised through the neutral base classes. The cast needs T to be a complete type, so the
// header of each tested kind must be included here. A null resource gives false.
template<class T> bool isKind(GFXResource* resource)
{
   return dynamic_cast<T*>(resource) != nullptr;
}

// One row of the table of kinds. Rows are looked up by the enumerator's value, so their order must
// follow ResourceKind exactly. A new kind needs an enumerator before ResourceKindCount, a row at
// the same position and an entry in both order arrays; without the entries its resources would be
// reported as unknown by the counts and left out of the descriptions.
struct KindInfo
{
   KindTest test;
   /// The class name a filter must contain.
   const char* className;
   /// The word of the printed counts.
   const char* countWord;
   /// The word of the description headers.
   const char* summaryWord;
};

/// Indexed by GFXDevice::ResourceKind.
const KindInfo kKinds[GFXDevice::ResourceKindCount] = {
    {&isKind<GFXTextureObject>, "GFXTextureObject", "textures", "texture"},
    {&isKind<GFXTextureTarget>, "GFXTextureTarget", "texture targets", "texture target"},
    {&isKind<GFXWindowTarget>, "GFXWindowTarget", "window targets", "window target"},
    {&isKind<GFXVertexBuffer>, "GFXVertexBuffer", "vertex buffers", "vertex buffers"},
    {&isKind<GFXPrimitiveBuffer>, "GFXPrimitiveBuffer", "primitive buffers", "primitive buffers"},
    {&isKind<GFXFence>, "GFXFence", "fences", "fences"},
    {&isKind<GFXCubemap>, "GFXCubemap", "cubemaps", "cubemaps"},
    {&isKind<GFXShader>, "GFXShader", "shaders", "shaders"},
    {&isKind<GFXStateBlock>, "GFXStateBlock", "state blocks", "stateblocks"},
};

/// The order in which the counts classify and print.
const GFXDevice::ResourceKind kCountOrder[] = {
    GFXDevice::ResourceTexture,         GFXDevice::ResourceShader,  GFXDevice::ResourceTextureTarget,
    GFXDevice::ResourceWindowTarget,    GFXDevice::ResourceCubemap, GFXDevice::ResourceVertexBuffer,
    GFXDevice::ResourcePrimitiveBuffer, GFXDevice::ResourceFence,   GFXDevice::ResourceStateBlock,
};

/// The order in which the collection tests a resource's kind.
const GFXDevice::ResourceKind kCollectOrder[] = {
    GFXDevice::ResourceTexture,         GFXDevice::ResourceShader,        GFXDevice::ResourceVertexBuffer,
    GFXDevice::ResourcePrimitiveBuffer, GFXDevice::ResourceTextureTarget, GFXDevice::ResourceWindowTarget,
    GFXDevice::ResourceCubemap,         GFXDevice::ResourceFence,         GFXDevice::ResourceStateBlock,
};

/// Lines go to a file when one is named and opens, else to the console.
class LineSink
{
public:
   // A null path, an empty path and a failed opening all end the same way: the flag stays false
   // and the output goes to the console, without an error from here.
   explicit LineSink(const char* filePath)
   {
      // The pointer is tested before its first character is read, so null is allowed.
      if (filePath && *filePath)
         mToFile = mStream.openPath(filePath, Korvex::FS::File::Write);
   }
   void line(const char* text)
   {
      // The console call passes the text as an argument and not as the format, so a percent sign
      // inside a description is printed as it stands.
      if (mToFile)
         mStream.writeTextLine(text);
      else
         Con::normalPrintf("%s", text);
   }
   void line(const String& text) { line(text.chars()); }

private:
   FileStream mStream;
   // Decided once in the constructor; a sink does not change its destination between lines.
   bool mToFile = false;
};
} // namespace

// Makes one pass to count and then prints the totals. Warnings about unknown resources come out
// during the pass, so they stand above the heading. For example, with three textures of which two
// are flagged, the unflagged listing prints "1 unflagged textures" and the full one "3 allocated
// textures".
void GFXDevice::printResourceList(bool unflaggedOnly)
{
   U32 counts[ResourceKindCount] = {};
   for (GFXResource* resource = mResourceListHead; resource; resource = resource->nextResource())
   {
      if (unflaggedOnly && resource->isFlagged())
         continue;
      // Stays false when no row of the table matches, which separates an unknown resource from one
      // already counted.
      bool known = false;
      // The first matching kind takes the resource and ends the search, so a resource is counted
      // once at most.
      for (ResourceKind kind : kCountOrder)
         if (kKinds[kind].test(resource))
         {
            counts[kind]++;
            known = true;
            break;
         }
      // The resource is named by its address alone, as its class is not known here; it is in none
      // of the totals.
      if (!known)
         Con::warnPrintf("Unknown resource: %p", static_cast<void*>(resource));
   }

   const char* state = unflaggedOnly ? "unflagged" : "allocated";
   Con::normalPrintf("GFX currently has:");
   // Kinds with a count of zero are printed too, so two listings have the same lines and can be
   // compared one by one.
   for (ResourceKind kind : kCountOrder)
      Con::normalPrintf("   %i %s %s", counts[kind], state, kKinds[kind].countWord);
}

// Appends to the caller's lists without emptying them, so lists that are used twice would hold the
// earlier entries as well. The entries are plain pointers that keep nothing alive: use them before
// any resource can be released. Resources that fit no enabled kind are left out silently, unlike
// in the counts.
void GFXDevice::collectResourcesByType(const char* typeFilter, bool unflaggedOnly, ResourceLists& lists)
{
   bool enabled[ResourceKindCount];
   const bool all = !typeFilter || !*typeFilter;
   // The class name is searched for inside the filter, with case respected, so the separator
   // between names does not matter. "GFXShader GFXFence" enables shaders and fences and leaves the
   // other seven kinds off. A null or empty filter enables all.
   for (U32 kind = 0; kind < ResourceKindCount; kind++)
      enabled[kind] = all || std::strstr(typeFilter, kKinds[kind].className) != nullptr;

   for (GFXResource* resource = mResourceListHead; resource; resource = resource->nextResource())
   {
      if (unflaggedOnly && resource->isFlagged())
         continue;
      // The cheap enabled check comes first and spares the cast for kinds that are not wanted.
      for (ResourceKind kind : kCollectOrder)
         if (enabled[kind] && kKinds[kind].test(resource))
         {
            lists[kind].push_back(resource);
            break;
         }
   }
}

// Collects first and writes afterwards, so the output is grouped by kind in the order of the
// enumeration, whatever the order of the device's list. Kinds without resources get no header at
// all.
void GFXDevice::dumpResourceSummary(const char* typeFilter, const char* filePath, bool unflaggedOnly)
{
   ResourceLists lists;
   collectResourcesByType(typeFilter, unflaggedOnly, lists);

   LineSink sink(filePath);
   for (U32 kind = 0; kind < ResourceKindCount; kind++)
   {
      if (lists[kind].empty())
         continue;
      sink.line(
          String::formatted("--------Dumping GFX %s descriptions...----------", kKinds[kind].summaryWord));
      // The %x conversion takes a 32-bit value, so the pointer is cut to its low 32 bits:
      // 0x7ff612345678 is shown as 12345678. It helps to tell entries apart, but it is not a full
      // address in a 64-bit process.
      for (GFXResource* resource : lists[kind])
         sink.line(String::formatted("Addr: %x %s", U32(reinterpret_cast<uintptr_t>(resource)),
                                     resource->describe().chars()));
      sink.line("--------------------Done---------------------");
      sink.line("");
   }
}

// The first part shows the block last applied, not one still pending for the next draw. The second
// part ignores the leak-tracking flags and includes the applied block again if it is in the
// device's list.
void GFXDevice::dumpStateBlocks(const char* filePath)
{
   LineSink sink(filePath);
   sink.line("Current state");
   // No block has been applied before the first state change reaches the back-end, so null is a
   // normal case here.
   if (mAppliedStateBlock)
      sink.line(mAppliedStateBlock->desc().fullDescription());
   else
      sink.line("No state!");
   sink.line("\nAll states:\n");
   // Casts directly instead of using the table's test, because the typed pointer is needed to
   // reach the description.
   for (GFXResource* resource = mResourceListHead; resource; resource = resource->nextResource())
      if (GFXStateBlock* block = dynamic_cast<GFXStateBlock*>(resource))
         sink.line(block->desc().fullDescription());
}

// Binds the addresses of static members, which stay valid for the whole process, so the bindings
// outlive any single device and need none to be present.
void GFXDevice::registerConsoleVariables()
{
   // The name tables (and their one warning) are built when the graphics system is first used
   // (GFXInit::init, GFXInit::createDevice).
   Con::bindTypedVariable("$gfx::wireframe", TypeBool, &smWireframe,
                          "Used to toggle wireframe rendering at runtime.\n@ingroup GFX\n");
   Con::bindTypedVariable(
       "$gfx::disassembleAllShaders", TypeBool, &smDisassembleAllShaders,
       "On supported devices this will dump shader disassembly to the procedural shader folder.\n"
       "@ingroup GFX\n");
   Con::bindTypedVariable(
       "$gfx::disableOcclusionQuery", TypeBool, &smDisableOcclusionQuery,
       "Debug helper that disables all hardware occlusion queries causing them to return only the "
       "visibile state.\n@ingroup GFX\n");
   // For this variable and the two borderless ones a new value is only stored at first; it shows
   // once the video mode is reset.
   Con::bindTypedVariable(
       "$pref::Video::disableVerticalSync", TypeBool, &smDisableVSync,
       "Disables vertical sync on the active device.\n@note The video mode must be reset for the "
       "change to take affect.\n@ingroup GFX\n");
   Con::bindTypedVariable(
       "$pref::Video::borderlessFullscreen", TypeBool, &smBorderlessFullscreen,
       "Fullscreen windows are borderless\n@note The video mode must be reset for the change to take "
       "affect.\n@ingroup GFX\n");
   Con::bindTypedVariable(
       "$pref::Video::borderlessFullscreenScale", TypeF32, &smBorderlessFullscreenScale,
       "Scaling factor for internal buffer of borderless fullscreen mode\n@note The video mode must "
       "be reset for the change to take affect.\n@ingroup GFX\n");
   Con::bindTypedVariable(
       "$pref::Video::forcedPixVersion", TypeF32, &smForcedPixVersion,
       "Will force the shader model if the value is positive and less than the shader model "
       "supported by the active device.  Use 0 for fixed function.\n@note The graphics device must "
       "be reset for the change to take affect.\n@ingroup GFX\n");
}

// --- script functions ----------------------------------------------------------------------------------

namespace
{
/// The current device; an error naming the function when there is none.
GFXDevice* currentDevice(const char* function)
{
   // The error is printed here, so callers only have to test for null and return their fallback.
   GFXDevice* device = GFXDevice::get();
   if (!device)
      Con::errorPrintf("%s - no graphics device", function);
   return device;
}
} // namespace

// Declarations of engine functions keep their spacing: it is part of their documented prototypes.
// clang-format off
DefineEngineFunction(clearGFXResourceFlags, void, (), ,
   "Clears the flagged state on all allocated GFX resources. See flagCurrentGFXResources for usage details.\n"
   "@ingroup GFX\n@see flagCurrentGFXResources, listGFXResources, describeGFXResources")
{
   // Undoes flagCurrentGFXResources; afterwards an unflagged-only listing covers the resources
   // that were marked before.
   if (GFXDevice* device = currentDevice("clearGFXResourceFlags"))
      device->unflagAllResources();
}

DefineEngineFunction(describeGFXResources, void, ( const char *resourceTypes, const char *filePath, bool unflaggedOnly ), ( false ),
   "@brief Dumps a description of GFX resources to a file or the console.\n@param resourceTypes A space seperated "
   "list of resource types or an empty string for all resources.\n@param filePath A file to dump the list to or an "
   "empty string to write to the console.\n@param unflaggedOnly If true only unflagged resources are dumped. See "
   "flagCurrentGFXResources.\n@note The resource types can be one or more of the following:\n\n  - texture\n  - "
   "texture target\n  - window target\n  - vertex buffers\n  - primitive buffers\n  - fences\n  - cubemaps\n  - "
   "shaders\n  - stateblocks\n\n@ingroup GFX\n")
{
   if (GFXDevice* device = currentDevice("describeGFXResources"))
      device->dumpResourceSummary(resourceTypes, filePath, unflaggedOnly);
}

DefineEngineFunction(describeGFXStateBlocks, void, ( const char *filePath ), ,
   "Dumps a description of all state blocks.\n@param filePath A file to dump the state blocks to or an empty string "
   "to write to the console.\n@ingroup GFX\n")
{
   if (GFXDevice* device = currentDevice("describeGFXStateBlocks"))
      device->dumpStateBlocks(filePath);
}

DefineEngineFunction(flagCurrentGFXResources, void, (), ,
   "@brief Flags all currently allocated GFX resources.\nUsed for resource allocation and leak tracking by flagging "
   "current resources then dumping a list of unflagged resources at some later point in execution.\n@ingroup GFX\n"
   "@see listGFXResources, clearGFXResourceFlags, describeGFXResources")
{
   if (GFXDevice* device = currentDevice("flagCurrentGFXResources"))
      device->flagAllResources();
}

DefineEngineFunction(getBestHDRFormat, GFXFormat, (), ,
   "Returns the best texture format for storage of HDR data for the active device.\n@ingroup GFX\n")
{
   // Without a device there is nothing to ask, so the plain 8-bit format is returned after the
   // error.
   GFXDevice* device = currentDevice("getBestHDRFormat");
   if (!device)
      return GFXFormatR8G8B8A8;
   // Only one candidate is offered. The three true arguments require that the format works as a
   // texture, with blending and with filtering.
   Vector<GFXFormat> candidates;
   candidates.push_back(GFXFormatR16G16B16A16F);
   return device->pickSupportedFormat(&GFXDefaultRenderTargetProfile, candidates, true, true, true);
}

DefineEngineFunction(getDisplayDeviceInformation, const char*, (), ,
   "Get the string describing the active GFX device.\n@ingroup GFX\n")
{
   // Asks for the device directly, as having none is an ordinary answer here and not an error. The
   // null device gives the same text as no device.
   GFXDevice* device = GFXDevice::get();
   if (!device || device->adapterKind() == NullDevice)
      return "(no device)";
   return device->adapterName();
}

DefineEngineFunction(getDisplayDeviceList, String, (), ,
   "Returns a tab-seperated string of the detected devices across all adapters.\n@ingroup GFX\n")
{
   // The adapters come from the graphics initialisation and not from a device, so this works
   // before one is created.
   Vector<GFXAdapter*> adapters;
   GFXInit::getAdapters(adapters);
   String names;
   for (U32 i = 0; i < adapters.size(); i++)
   {
      // A tab goes before each name but the first, so two adapters give "A", tab, "B" with none at
      // the end, and no adapters give an empty string.
      if (i > 0)
         names += '\t';
      names += adapters[i]->name;
   }
   return names;
}

DefineEngineFunction(getPixelShaderVersion, F32, (), ,
   "Returns the pixel shader version for the active device.\n@ingroup GFX\n")
{
   GFXDevice* device = currentDevice("getPixelShaderVersion");
   // A result of zero together with the console error means that there was no device.
   return device ? device->shaderModelVersion() : 0.0f;
}

DefineEngineFunction(listGFXResources, void, ( bool unflaggedOnly ), ( false ),
   "Returns a list of the unflagged GFX resources. See flagCurrentGFXResources for usage details.\n@ingroup GFX\n"
   "@see flagCurrentGFXResources, clearGFXResourceFlags, describeGFXResources")
{
   // With the argument left out the value is false, and the counts cover flagged and unflagged
   // resources alike.
   if (GFXDevice* device = currentDevice("listGFXResources"))
      device->printResourceList(unflaggedOnly);
}

DefineEngineFunction(setPixelShaderVersion, void, ( float version ), ,
   "@brief Sets the pixel shader version for the active device.\nThis can be used to force a lower pixel shader "
   "version than is supported by the device for testing or performance optimization.\n@param version The floating "
   "point shader version number.\n@note This will only affect shaders/materials created after the call and should "
   "be used before the game begins.\n@see $pref::Video::forcedPixVersion\n@ingroup GFX\n")
{
   // Changes the version held by the current device only; the forcedPixVersion preference keeps
   // its value.
   if (GFXDevice* device = currentDevice("setPixelShaderVersion"))
      device->storeShaderModelVersion(version);
}
// clang-format on
