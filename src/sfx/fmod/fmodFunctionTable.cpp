/*
 * Fills the function table from the loaded FMOD libraries and turns FMOD result codes into text.
 * bind() expands the two macro lists that also declare the slots in the class, so a slot and the
 * exported name it is looked up by cannot drift apart. The lists are counted at compile time
 * against the class's constants. The mutex pointer defined here is the one FMODCall takes around
 * each call through a bound slot. For messages, FMODErrorString first asks FMODResultToString and
 * builds a numbered text only when that returns an empty name.
 */
#include "sfx/fmod/fmodFunctionTable.h"

#include "core/util/consoleSeam.h"

#include <cstdio>
#include <type_traits>

// While this is null, FMODCall goes ahead without locking, so it has to be set before a second
// thread makes FMOD calls.
Mutex* fmodMutex = nullptr;

void FModFunctionTable::bind()
{
   // Both flags start as true and can only be cleared below, so one missing name is enough to
   // leave its library's flag false. The other slots are still filled.
   exBound = true;
   eventBound = true;
// The macro makes one lambda per library. It is generic because each slot has its own function
// pointer type. The slot is cleared first, so binding again after a library has gone leaves no
// stale pointer. A library that is not loaded clears the flag without a warning, while a missing
// name in a loaded library is reported by name.
#define FMOD_BIND_SLOT(library, flag)                                                                        \
   [&](auto& slot, const char* name)                                                                         \
   {                                                                                                         \
      slot = nullptr;                                                                                        \
      if (!library)                                                                                          \
      {                                                                                                      \
         flag = false;                                                                                       \
         return;                                                                                             \
      }                                                                                                      \
      slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(library->bind(name));                 \
      if (!slot)                                                                                             \
      {                                                                                                      \
         Con::warnPrintf("FMOD Loader: DLL bind failed for %s", name);                                       \
         flag = false;                                                                                       \
      }                                                                                                      \
   }
   auto bindEx = FMOD_BIND_SLOT(exLibrary, exBound);
   auto bindEvent = FMOD_BIND_SLOT(eventLibrary, eventBound);
#undef FMOD_BIND_SLOT
// #name turns the slot's identifier into the text that is looked up, so a slot must be spelled
// exactly like the exported function.
#define FMOD_BIND_EX(name, params) bindEx(name, #name);
#define FMOD_BIND_EVENT(name, params) bindEvent(name, #name);
   FMOD_STANDIN_EX_FUNCTIONS(FMOD_BIND_EX)
   FMOD_STANDIN_EVENT_FUNCTIONS(FMOD_BIND_EVENT)
#undef FMOD_BIND_EX
#undef FMOD_BIND_EVENT
}

namespace
{
// The index is the result code, so the order matters and an entry may not be left out. Code 69 has
// no name and holds an empty string to keep its place: without it FMOD_ERR_RECORD would move from
// 70 to 69, and the codes after it would be off by one too.
const char* const kResultNames[] = {
    "FMOD_OK",
    "FMOD_ERR_ALREADYLOCKED",
    "FMOD_ERR_BADCOMMAND",
    "FMOD_ERR_CDDA_DRIVERS",
    "FMOD_ERR_CDDA_INIT",
    "FMOD_ERR_CDDA_INVALID_DEVICE",
    "FMOD_ERR_CDDA_NOAUDIO",
    "FMOD_ERR_CDDA_NODEVICES",
    "FMOD_ERR_CDDA_NODISC",
    "FMOD_ERR_CDDA_READ",
    "FMOD_ERR_CHANNEL_ALLOC",
    "FMOD_ERR_CHANNEL_STOLEN",
    "FMOD_ERR_COM",
    "FMOD_ERR_DMA",
    "FMOD_ERR_DSP_CONNECTION",
    "FMOD_ERR_DSP_FORMAT",
    "FMOD_ERR_DSP_NOTFOUND",
    "FMOD_ERR_DSP_RUNNING",
    "FMOD_ERR_DSP_TOOMANYCONNECTIONS",
    "FMOD_ERR_FILE_BAD",
    "FMOD_ERR_FILE_COULDNOTSEEK",
    "FMOD_ERR_FILE_DISKEJECTED",
    "FMOD_ERR_FILE_EOF",
    "FMOD_ERR_FILE_NOTFOUND",
    "FMOD_ERR_FILE_UNWANTED",
    "FMOD_ERR_FORMAT",
    "FMOD_ERR_HTTP",
    "FMOD_ERR_HTTP_ACCESS",
    "FMOD_ERR_HTTP_PROXY_AUTH",
    "FMOD_ERR_HTTP_SERVER_ERROR",
    "FMOD_ERR_HTTP_TIMEOUT",
    "FMOD_ERR_INITIALIZATION",
    "FMOD_ERR_INITIALIZED",
    "FMOD_ERR_INTERNAL",
    "FMOD_ERR_INVALID_ADDRESS",
    "FMOD_ERR_INVALID_FLOAT",
    "FMOD_ERR_INVALID_HANDLE",
    "FMOD_ERR_INVALID_PARAM",
    "FMOD_ERR_INVALID_POSITION",
    "FMOD_ERR_INVALID_SPEAKER",
    "FMOD_ERR_INVALID_SYNCPOINT",
    "FMOD_ERR_INVALID_VECTOR",
    "FMOD_ERR_MAXAUDIBLE",
    "FMOD_ERR_MEMORY",
    "FMOD_ERR_MEMORY_CANTPOINT",
    "FMOD_ERR_MEMORY_SRAM",
    "FMOD_ERR_NEEDS2D",
    "FMOD_ERR_NEEDS3D",
    "FMOD_ERR_NEEDSHARDWARE",
    "FMOD_ERR_NEEDSSOFTWARE",
    "FMOD_ERR_NET_CONNECT",
    "FMOD_ERR_NET_SOCKET_ERROR",
    "FMOD_ERR_NET_URL",
    "FMOD_ERR_NET_WOULD_BLOCK",
    "FMOD_ERR_NOTREADY",
    "FMOD_ERR_OUTPUT_ALLOCATED",
    "FMOD_ERR_OUTPUT_CREATEBUFFER",
    "FMOD_ERR_OUTPUT_DRIVERCALL",
    "FMOD_ERR_OUTPUT_ENUMERATION",
    "FMOD_ERR_OUTPUT_FORMAT",
    "FMOD_ERR_OUTPUT_INIT",
    "FMOD_ERR_OUTPUT_NOHARDWARE",
    "FMOD_ERR_OUTPUT_NOSOFTWARE",
    "FMOD_ERR_PAN",
    "FMOD_ERR_PLUGIN",
    "FMOD_ERR_PLUGIN_INSTANCES",
    "FMOD_ERR_PLUGIN_MISSING",
    "FMOD_ERR_PLUGIN_RESOURCE",
    "FMOD_ERR_PRELOADED",
    "",
    "FMOD_ERR_RECORD",
    "FMOD_ERR_REVERB_INSTANCE",
    "FMOD_ERR_SUBSOUND_ALLOCATED",
    "FMOD_ERR_SUBSOUND_CANTMOVE",
    "FMOD_ERR_SUBSOUND_MODE",
    "FMOD_ERR_SUBSOUNDS",
    "FMOD_ERR_TAGNOTFOUND",
    "FMOD_ERR_TOOMANYCHANNELS",
    "FMOD_ERR_UNIMPLEMENTED",
    "FMOD_ERR_UNINITIALIZED",
    "FMOD_ERR_UNSUPPORTED",
    "FMOD_ERR_UPDATE",
    "FMOD_ERR_VERSION",
    "FMOD_ERR_EVENT_FAILED",
    "FMOD_ERR_EVENT_INFOONLY",
    "FMOD_ERR_EVENT_INTERNAL",
    "FMOD_ERR_EVENT_MAXSTREAMS",
    "FMOD_ERR_EVENT_MISMATCH",
    "FMOD_ERR_EVENT_NAMECONFLICT",
    "FMOD_ERR_EVENT_NOTFOUND",
    "FMOD_ERR_EVENT_NEEDSSIMPLE",
    "FMOD_ERR_EVENT_GUIDCONFLICT",
    "FMOD_ERR_EVENT_ALREADY_LOADED",
    "FMOD_ERR_MUSIC_UNINITIALIZED",
};
static_assert(sizeof(kResultNames) / sizeof(kResultNames[0]) == 94, "result names run from 0 to 93");
} // namespace

// Never returns null: a negative code, one past the end and the unnamed 69 give an empty string.
// The text is static, so callers may keep the pointer.
const char* FMODResultToString(FMOD_RESULT result)
{
   // The count is cast to S32 so that both comparisons are signed; 93 is the last code accepted.
   if (result < 0 || result >= S32(sizeof(kResultNames) / sizeof(kResultNames[0])))
      return "";
   return kResultNames[result];
}

const char* FMODErrorString(FMOD_RESULT result)
{
   // FMOD's own descriptions are not available here; the name says what went wrong, and a code
   // without a name is given as a number.
   const char* name = FMODResultToString(result);
   // An empty first character is how FMODResultToString reports a code without a name, so 69 and
   // 500 both go on to the numbered text.
   if (name[0])
      return name;
   // Each thread has its own buffer, so threads do not overwrite each other's text. The next
   // unnamed code on the same thread does overwrite it, so two such results cannot be shown in one
   // message. The longest text, with -2147483648, takes 24 bytes with its terminator.
   static thread_local char text[32];
   std::snprintf(text, sizeof(text), "FMOD result %d", result);
   return text;
}

// Each list entry expands to +1, so the sum 0 +1 +1 ... is the length of the list. Adding or
// removing a function stops the build until NumExFunctions or NumEventFunctions is changed to
// match.
#define FMOD_COUNT_SLOT(name, params) +1
static_assert(0 FMOD_STANDIN_EX_FUNCTIONS(FMOD_COUNT_SLOT) == FModFunctionTable::NumExFunctions);
static_assert(0 FMOD_STANDIN_EVENT_FUNCTIONS(FMOD_COUNT_SLOT) == FModFunctionTable::NumEventFunctions);
#undef FMOD_COUNT_SLOT
