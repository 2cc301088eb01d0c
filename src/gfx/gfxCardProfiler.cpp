/*
 * Start-up runs in a fixed order: the back-end's scan fills the capability table, then profile
 * scripts are evaluated from the most general name to the most specific, so a later script
 * overrides an earlier one. Queries ask the back-end first and the table second, so a script
 * cannot change a capability that the back-end answers itself. The script functions at the end act
 * on the current device's profiler and fall back to an empty string, zero or the caller's default
 * when there is none.
 */
#include "gfx/gfxCardProfiler.h"

#include "console/console.h"
#include "console/engineAPI.h"
#include "core/util/chunkedHashTable.h"
#include "core/volume.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxEngineTypes.h"

namespace
{
// Must stay paired with NoCaseEqual: names that compare equal have to hash alike, or a lookup
// spelled with other capitals could miss its entry.
struct NoCaseHash
{
   U32 operator()(const String& name) const { return name.noCaseHash(); }
};

struct NoCaseEqual
{
   bool operator()(const String& a, const String& b) const { return a.equalsWithMode(b, String::IgnoreCase); }
};

/// Keeps only the ASCII letters and digits, so profile names cannot leave their folder.
String lettersAndDigits(const String& text)
{
   // "Card-X 2 (Rev. B)" becomes "CardX2RevB"; a text without letters or digits becomes empty.
   String result;
   for (const char* c = text.chars(); *c; c++)
   {
      const char ch = *c;
      if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9'))
         result += ch;
   }
   return result;
}
} // namespace

// Defined here so that the header needs only a forward declaration, and the hash table does not
// reach the header's users.
struct GFXCardProfiler::CapabilityMap
{
   ChunkedHashTable<String, U32, NoCaseHash, NoCaseEqual> values{512};
};

GFXCardProfiler::GFXCardProfiler() : mCapabilities(new CapabilityMap) {}

GFXCardProfiler::~GFXCardProfiler()
{
   delete mCapabilities;
}

void GFXCardProfiler::init()
{
   Con::normalPrintf("Initializing GFXCardProfiler (%s)", rendererString().chars());
   Con::normalPrintf("   o Chipset : '%s'", mChipset.chars());
   Con::normalPrintf("   o Card    : '%s'", mCard.chars());
   Con::normalPrintf("   o Version : '%s'", mVersion.chars());
   Con::normalPrintf("   - Scanning card capabilities...");
   // The scan has to come before the scripts: setCapability overwrites, so a scan run afterwards
   // would undo their adjustments.
   setupCardCapabilities();

   const String renderer = lettersAndDigits(rendererString());
   const String chipset = lettersAndDigits(mChipset);
   const String card = lettersAndDigits(mCard);
   const String version = lettersAndDigits(mVersion);

   Con::normalPrintf("   - Loading card profiles...");
   // The dots are added after the filtering, so they only ever separate parts. Renderer "D3D9",
   // chipset "Acme", card "X 100" and version "1.2" try D3D9.cs, D3D9.Acme.cs, D3D9.Acme.X100.cs
   // and D3D9.Acme.X100.12.cs. An empty part still adds its dot.
   String name = renderer;
   loadProfileScript(name + ".cs");
   name += "." + chipset;
   loadProfileScript(name + ".cs");
   name += "." + card;
   loadProfileScript(name + ".cs");
   name += "." + version;
   loadProfileScript(name + ".cs");
}

void GFXCardProfiler::loadProfileScript(const String& fileName)
{
   String folder = Con::readVariable("$pref::Video::profilePath");
   if (folder.hasNoChars())
      folder = "profile";
   const String path = folder + "/" + fileName;

   void* text = nullptr;
   U32 size = 0;
   // A missing profile only gives a warning, and init goes on to the more specific names.
   if (!Korvex::FS::readWholeFile(path, text, size, true))
   {
      Con::warnPrintf("      - No card profile %s exists", path.chars());
      return;
   }
   Con::normalPrintf("      - Loaded card profile %s", path.chars());
   // An empty file comes without a buffer.
   Con::executeFunction1("eval", text ? static_cast<const char*>(text) : "");
   // The buffer is freed here only after the script has run, as eval is given a pointer into it.
   // Deleting null does nothing.
   delete[] static_cast<U8*>(text);
}

bool GFXCardProfiler::lookUp(const String& name, U32& value)
{
   if (queryCardCap(name, value))
      return true;
   if (auto* node = mCapabilities->values.find(name))
   {
      value = node->value;
      return true;
   }
   return false;
}

// Unlike queryOrDefault this treats an unknown name as an error. A stored 0 returns the same
// number, but without the message.
U32 GFXCardProfiler::queryProfile(const String& name)
{
   U32 value = 0;
   if (lookUp(name, value))
      return value;
   Con::errorPrintf("GFXCardProfiler (%s) - Unknown capability '%s'.", rendererString().chars(),
                    name.chars());
   return 0;
}

U32 GFXCardProfiler::queryOrDefault(const String& name, U32 defaultValue)
{
   U32 value = 0;
   // The found flag decides, not the value, so a capability stored as 0 returns 0 and not the
   // default.
   return lookUp(name, value) ? value : defaultValue;
}

void GFXCardProfiler::setCapability(const String& name, U32 value)
{
   // A name already present, in whatever letter case, yields its existing node with inserted
   // false. The value is then replaced below, so the last call wins: setting 1 and then 0 leaves
   // 0.
   auto [node, inserted] = mCapabilities->values.insertUnique(name, value);
   if (inserted)
   {
      Con::normalPrintf("GFXCardProfiler (%s) - Setting capability '%s' to %d.", rendererString().chars(),
                        name.chars(), value);
      return;
   }
   Con::warnPrintf("GFXCardProfiler (%s) - Setting capability '%s' multiple times.", rendererString().chars(),
                   name.chars());
   node->value = value;
}

// --- script functions ----------------------------------------------------------------------------------

namespace
{
EngineExportScope* cardProfilerScope()
{
   // Made on the first call and shared by the script functions below.
   static EngineExportScope scope("GFXCardProfiler", engineScopeGFX(), "");
   return &scope;
}

/// The current device's profiler; an error naming the function when there is none.
GFXCardProfiler* currentProfiler(const char* function)
{
   if (GFXDevice* device = GFXDevice::get())
      if (GFXCardProfiler* profiler = device->cardProfiler())
         return profiler;
   Con::errorPrintf("GFXCardProfilerAPI::%s - no graphics device", function);
   return nullptr;
}
} // namespace

// The argument counts include the function name, so a function without parameters gives 1 and one
// with two parameters gives 3.
#define DefineCardProfilerFunction(name, returnType, args, minArgs, maxArgs, usage)                          \
   DefineEngineStaticFunction(GFXCardProfilerAPI, cardProfilerScope(), name, returnType, args, , minArgs,    \
                              maxArgs, usage)

// Declarations of engine functions keep their spacing: it is part of their documented prototypes.
// clang-format off
DefineCardProfilerFunction(getVersion, String, (), 1, 1, "Returns the driver version string.")
{
   GFXCardProfiler* profiler = currentProfiler("getVersion");
   return profiler ? profiler->version() : String();
}

DefineCardProfilerFunction(getCard, String, (), 1, 1, "Returns the card name.")
{
   GFXCardProfiler* profiler = currentProfiler("getCard");
   return profiler ? profiler->card() : String();
}

DefineCardProfilerFunction(getVendor, String, (), 1, 1, "Returns the card vendor name.")
{
   GFXCardProfiler* profiler = currentProfiler("getVendor");
   return profiler ? profiler->chipset() : String();
}

DefineCardProfilerFunction(getRenderer, String, (), 1, 1, "Returns the renderer name.  For example D3D9 or OpenGL.")
{
   GFXCardProfiler* profiler = currentProfiler("getRenderer");
   return profiler ? profiler->rendererString() : String();
}

DefineCardProfilerFunction(getVideoMemoryMB, S32, (), 1, 1, "Returns the amount of video memory in megabytes.")
{
   GFXCardProfiler* profiler = currentProfiler("getVideoMemoryMB");
   return profiler ? S32(profiler->videoMemory()) : 0;
}

DefineCardProfilerFunction(setCapability, void, ( const char *name, S32 value ), 3, 3,
   "Used to set the value for a specific card capability.\n@param name The name of the capability being set.\n"
   "@param value The value to set for that capability.")
{
   if (GFXCardProfiler* profiler = currentProfiler("setCapability"))
      profiler->setCapability(name, U32(value));
}

DefineCardProfilerFunction(queryProfile, S32, ( const char *name, S32 defaultValue ), 3, 3,
   "Used to query the value of a specific card capability.\n@param name The name of the capability being "
   "queried.\n@param defaultValue The value to return if the capability is not defined.")
{
   GFXCardProfiler* profiler = currentProfiler("queryProfile");
   // The default goes through U32 and back unchanged: -1 becomes 4294967295 and returns to the
   // script as -1.
   return profiler ? S32(profiler->queryOrDefault(name, U32(defaultValue))) : defaultValue;
}
// clang-format on

#undef DefineCardProfilerFunction
