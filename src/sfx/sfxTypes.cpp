/*
 * Registers the console types of the sound system and carries references to sound objects over the
 * network. A datablock reference travels in two steps: sfxReadTrack stores a tagged id or an
 * interned name in a pointer slot, and a later sfxResolve swaps that for the object. A source
 * reference is a name that is looked up while it is read. The enumeration types rest on type
 * records held in function-local statics, which are built when first asked for.
 */
#include "sfx/sfxTypes.h"

#include "console/console.h"
#include "console/engineAPI.h"
#include "console/sim.h"
#include "core/stream/bitStream.h"
#include "core/strings/internTable.h"
#include "sfx/sfxAmbience.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxEnvironment.h"
#include "sfx/sfxNameConsoleType.h"
#include "sfx/sfxParameter.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxState.h"
#include "sfx/sfxTrack.h"

#include <cstdint>

namespace
{
/// The parameter name type: an interned string.
class SFXParameterNameConsoleType : public ConsoleTypeOf<StringTableEntry>
{
public:
   SFXParameterNameConsoleType()
       : ConsoleTypeOf<StringTableEntry>(sizeof(StringTableEntry), &TypeSFXParameterName,
                                         "TypeSFXParameterName")
   {
   }

   // Interning gives the field a string that does not depend on the lifetime of argv. With any
   // other count than one argument the error is printed and the field keeps its old value.
   void parseInto(void* dptr, S32 argc, const char** argv, const EngineEnumTable*, U32) override
   {
      if (argc != 1)
      {
         Con::errorPrintf("(TypeSFXParameterName) Cannot set multiple args to a single SFXParameter.");
         return;
      }
      *static_cast<StringTableEntry*>(dptr) = gInternTable->intern(argv[0]);
   }

   const char* formatFrom(void* dptr, const EngineEnumTable*, U32) override
   {
      // A field that was never set holds null; scripts read it as an empty string.
      StringTableEntry name = *static_cast<StringTableEntry*>(dptr);
      return name ? name : "";
   }

   const char* typeClassName() override { return "string"; }
};
} // namespace

// These are constant initialisers, so they take effect before the console type objects below are
// constructed and cannot overwrite an id written through the pointers handed to them.
S32 TypeSFXSourceName = -1;
S32 TypeSFXDescriptionName = -1;
S32 TypeSFXTrackName = -1;
S32 TypeSFXParameterName = -1;
S32 TypeSFXStateName = -1;
S32 TypeSFXEnvironmentName = -1;
S32 TypeSFXAmbienceName = -1;

static SFXNameConsoleType<SFXSource> sSourceNameType(&TypeSFXSourceName, "TypeSFXSourceName", "SFXSource");
static SFXNameConsoleType<SFXDescription> sDescriptionNameType(&TypeSFXDescriptionName,
                                                               "TypeSFXDescriptionName", "SFXDescription");
static SFXNameConsoleType<SFXTrack> sTrackNameType(&TypeSFXTrackName, "TypeSFXTrackName", "SFXTrack");
static SFXNameConsoleType<SFXState> sStateNameType(&TypeSFXStateName, "TypeSFXStateName", "SFXState");
static SFXNameConsoleType<SFXEnvironment> sEnvironmentNameType(&TypeSFXEnvironmentName,
                                                               "TypeSFXEnvironmentName", "SFXEnvironment");
static SFXNameConsoleType<SFXAmbience> sAmbienceNameType(&TypeSFXAmbienceName, "TypeSFXAmbienceName",
                                                         "SFXAmbience");
static SFXParameterNameConsoleType sParameterNameType;

// --- enumerations --------------------------------------------------------------------------------

namespace
{
const EngineEnumTable::Value kStatusValues[] = {
    {SFXStatusPlaying, "Playing", "The source is playing."},
    {SFXStatusStopped, "Stopped", "Playback of the source is stopped."},
    {SFXStatusPaused, "Paused", "Playback of the source is paused."},
};
// The count is written by hand and must follow the number of rows above; the same goes for the
// distance model table.
const EngineEnumTable kStatusTable = {3, kStatusValues};

const EngineEnumTable::Value kDistanceModelValues[] = {
    {SFXDistanceModelLinear, "Linear",
     "Volume attenuates linearly from the reference distance to zero at the max distance."},
    {SFXDistanceModelLogarithmic, "Logarithmic",
     "Volume halves with every reference distance beyond the reference distance; attenuation stops at "
     "the max distance."},
};
const EngineEnumTable kDistanceModelTable = {2, kDistanceModelValues};

/// The channel names are the parameters' own, so the table is made on first use.
const EngineEnumTable& channelTable()
{
   // Static because the table keeps a pointer to these rows after the function has returned.
   static EngineEnumTable::Value values[SFXChannelCount];
   static const EngineEnumTable table = []
   {
      // Each row's value equals its index, so the channel enumerators have to run from 0 to
      // SFXChannelCount - 1 without gaps.
      for (S32 i = 0; i < SFXChannelCount; i++)
         values[i] = {i, SFXParameter::channelName(SFXChannel(i)), ""};
      return EngineEnumTable{SFXChannelCount, values};
   }();
   return table;
}

// The record is a function-local static, so the console type below and callers of
// engineTypeSFXStatus get the same address, whichever asks first.
const EngineTypeInfo* statusType()
{
   static EngineZeroedTypeInfo type("SFXStatus", engineApiGlobalScope(), EngineTypeKindEnum, sizeof(S32),
                                    "Playback status of sound source.", EngineTypeInstantiable, nullptr,
                                    &kStatusTable);
   return &type;
}

const EngineTypeInfo* distanceModelType()
{
   static EngineZeroedTypeInfo type("SFXDistanceModel", engineApiGlobalScope(), EngineTypeKindEnum,
                                    sizeof(S32), "Type of volume distance attenuation curve.",
                                    EngineTypeInstantiable, nullptr, &kDistanceModelTable);
   return &type;
}

const EngineTypeInfo* channelType()
{
   static EngineZeroedTypeInfo type(
       "SFXChannel", engineApiGlobalScope(), EngineTypeKindEnum, sizeof(S32),
       "Channels are individual properties of sound sources that may be animated over time.",
       EngineTypeInstantiable, nullptr, &channelTable());
   return &type;
}
} // namespace

// The record functions above are local to this file; this one and the next let other code reach
// the status and distance model records.
const EngineTypeInfo* engineTypeSFXStatus()
{
   return statusType();
}

const EngineTypeInfo* engineTypeSFXDistanceModel()
{
   return distanceModelType();
}

S32 TypeSFXStatus = -1;
S32 TypeSFXDistanceModel = -1;
S32 TypeSFXChannel = -1;
// Each constructor calls its record function during static initialisation, which is why the
// records and the channel table are made on demand.
static SFXEnumConsoleType sStatusType(&TypeSFXStatus, "TypeSFXStatus", statusType());
static SFXEnumConsoleType sDistanceModelType(&TypeSFXDistanceModel, "TypeSFXDistanceModel",
                                             distanceModelType());
static SFXEnumConsoleType sChannelType(&TypeSFXChannel, "TypeSFXChannel", channelType());

// --- network references ---------------------------------------------------------------------------

void sfxWriteTrack(BitStream* stream, SimObject* dataBlock)
{
   if (!stream->putFlag(dataBlock != nullptr))
      return;
   // The subtraction is unsigned, so an id below DataBlockObjectIdFirst wraps to a huge offset and
   // takes the name branch, as does one 1024 or more above it. An id of DataBlockObjectIdFirst + 5
   // gives offset 5 and goes out in 10 bits; DataBlockObjectIdFirst - 1 gives 4294967295 and goes
   // by name.
   U32 offset = U32(dataBlock->getId()) - U32(Sim::DataBlockObjectIdFirst);
   if (stream->putFlag(offset >= 1024))
      stream->writePackedString(dataBlock->getName() ? dataBlock->getName() : "");
   else
      stream->writeIntBits(offset, 10);
}

void sfxReadTrack(BitStream* stream, void** slot)
{
   // The flags mirror sfxWriteTrack: the first tells whether there is a reference at all, the
   // second whether a name follows instead of an id.
   if (!stream->getFlag())
   {
      *slot = nullptr;
      return;
   }
   if (stream->getFlag())
   {
      // The buffer ends with this block, while the slot is read again at resolve time, so the slot
      // gets the interned copy.
      char name[256];
      stream->readPackedString(name);
      *slot = const_cast<char*>(gInternTable->intern(name));
      return;
   }
   // The low bit marks an id, since interned names are expected at even addresses. Id 300 is
   // stored as 601, and resolveReference gets it back as 601 >> 1 = 300.
   uintptr_t id = uintptr_t(stream->readIntInRange(Sim::DataBlockObjectIdFirst, Sim::DataBlockObjectIdLast));
   *slot = reinterpret_cast<void*>(id * 2 + 1);
}

namespace
{
template<class T> bool resolveReference(T** slot, String& errorText, const char* className)
{
   // The slot must hold what sfxReadTrack stored, not a resolved object: an object's even address
   // would be taken for a name and read as text. Resolving the same slot twice is therefore not
   // allowed.
   uintptr_t value = reinterpret_cast<uintptr_t>(*slot);
   // No reference was sent; that counts as success and the slot stays null.
   if (value == 0)
      return true;
   if (value & 1)
   {
      SimObjectId id = SimObjectId(value >> 1);
      // An object of the wrong class fails the cast and is reported just like a missing one.
      if (T* object = dynamic_cast<T*>(Sim::objectById(id)))
      {
         *slot = object;
         return true;
      }
      errorText = String::formatted("sfxResolve - Could not resolve networked %s datalock with id '%i'",
                                    className, S32(id));
   }
   else
   {
      const char* name = reinterpret_cast<const char*>(value);
      if (T* object = dynamic_cast<T*>(Sim::lookupObject(name)))
      {
         *slot = object;
         return true;
      }
      errorText = String::formatted("sfxResolve - Could not resolve local %s datablock with name '%s'",
                                    className, name);
   }
   *slot = nullptr;
   // The slot was emptied above, so the raw id or name cannot be mistaken for an object later. A
   // caller that wants to retry has to resolve a copy, as SFXTrack::preload does.
   return false;
}
} // namespace

// The template is local to this file, so each datablock class needs an overload here;
// sfxResolveInto picks one by the type of its link.
bool sfxResolve(SFXDescription** slot, String& errorText)
{
   return resolveReference(slot, errorText, "SFXDescription");
}

bool sfxResolve(SFXTrack** slot, String& errorText)
{
   return resolveReference(slot, errorText, "SFXTrack");
}

bool sfxResolve(SFXState** slot, String& errorText)
{
   return resolveReference(slot, errorText, "SFXState");
}

bool sfxResolve(SFXEnvironment** slot, String& errorText)
{
   return resolveReference(slot, errorText, "SFXEnvironment");
}

bool sfxResolve(SFXAmbience** slot, String& errorText)
{
   return resolveReference(slot, errorText, "SFXAmbience");
}

void sfxWriteSource(BitStream* stream, SFXSource* source)
{
   // Only the name is sent, so the receiving side has to find a source of its own under that name.
   if (stream->putFlag(source != nullptr))
      stream->writePackedString(source->getName() ? source->getName() : "");
}

bool sfxReadAndResolve(BitStream* stream, SFXSource** slot, String& errorText)
{
   if (!stream->getFlag())
   {
      *slot = nullptr;
      // An absent source is a valid value: the slot becomes null and the read succeeds.
      return true;
   }
   char name[256];
   stream->readPackedString(name);
   // The lookup happens at once, so the source must already exist when the stream is read. The
   // name is needed only within this call and is not interned.
   SFXSource* source = dynamic_cast<SFXSource*>(Sim::lookupObject(name));
   if (!source)
   {
      errorText = String::formatted("sfxReadAndResolve - no SFXSource '%s'", name);
      return false;
   }
   *slot = source;
   return true;
}
