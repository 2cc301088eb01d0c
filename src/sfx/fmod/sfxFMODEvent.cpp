/*
 * Turns one FMOD event into an engine track with its own description and parameters, and manages
 * its FMOD handle. An event is either built from an FMOD handle and joins its group in onAdd, or
 * unpacked from the network with only a group id, which preload resolves before linking. Linking
 * puts the event in the group's list and reports it to the project; onRemove undoes both. The
 * handle is opened and freed through the group's handle, so the group must be acquired before the
 * event and may drop its own handle only after the event is released.
 */
#include "sfx/fmod/sfxFMODEvent.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/stream/bitStream.h"
#include "core/strings/internTable.h"
#include "math/mathTypes.h"
#include "sfx/fmod/sfxFMODDevice.h"
#include "sfx/fmod/sfxFMODEventGroup.h"
#include "sfx/fmod/sfxFMODProject.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxNameConsoleType.h"
#include "sfx/sfxParameter.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxTypes.h"

#include <cstring>

IMPLEMENT_CONOBJECT_FULL(SFXFMODEvent, 1, AbstractClassRep::NetClassTypeDataBlock, 0, "SFX FMOD",
                         "An FMOD Designer event.");
DefineSimCreateExport(SFXFMODEvent);
SIM_REF_TYPE(SFXFMODEvent);
ConsoleDocClass(SFXFMODEvent, "@brief A playable sound event in an FMOD Designer audio project.\n\n"
                              "@ingroup SFXFMOD\n@ingroup Datablocks");

S32 TypeSFXFMODEvent = -1;
static SFXNameConsoleType<SFXFMODEvent> sEventType(&TypeSFXFMODEvent, "TypeSFXFMODEvent", "SFXFMODEvent");

namespace
{
/// FMOD's event property indices the engine reads.
enum EventProperty
{
   PropertyVolume = 1,
   PropertyPitch = 3,
   PropertyMode = 14,
   PropertyMinDistance = 17,
   PropertyMaxDistance = 18,
   PropertyConeInsideAngle = 20,
   PropertyConeOutsideAngle = 21,
   PropertyConeOutsideVolume = 22,
};

// Compared with the whole mode value, not tested as a bit: only a mode of exactly 0x10 makes a
// description 3D.
constexpr U32 FMODMode3D = 0x10;

// On false the target must not be used. The pointer is untyped, so its target has to fit the
// property: the constructor reads the mode into a U32 and the others into an F32.
bool readProperty(const FModFunctionTable& f, FMOD_EVENT* handle, S32 index, void* value)
{
   return FMODCall(f.FMOD_Event_GetPropertyByIndex, handle, index, value, FMOD_BOOL(1)) == FMOD_OK;
}

/// The last source of that exact name in the set of all sources.
SFXSource* findChannelSource(const char* name)
{
   SFXSource* found = nullptr;
   if (SimSet* sources = Sim::getSFXSourceSet())
      for (U32 i = 0; i < sources->size(); ++i)
      {
         // Set members of another type and sources without a name are passed over.
         SFXSource* source = dynamic_cast<SFXSource*>(sources->at(i));
         if (source && source->getName() && std::strcmp(source->getName(), name) == 0)
            found = source;
      }
   return found;
}

/// The game's channel source of an FMOD group name.
void assignSourceGroup(SFXDescription* description, const String& groupName)
{
   static const char* const effectGroups[] = {"planning", "outcome", "voice", "level", "slomo", "ui"};
   // Equal interned strings share one pointer, so the tests below compare pointers. Only the
   // group's own name counts, not its path: an event in "ui/buttons" is looked up as "buttons",
   // which matches nothing and is logged, while "voice" gives AudioChannelEffects.
   StringTableEntry name = gInternTable->intern(groupName.chars());
   const char* channel = nullptr;
   for (const char* group : effectGroups)
      if (name == gInternTable->intern(group))
         channel = "AudioChannelEffects";
   if (name == gInternTable->intern("music"))
      channel = "AudioChannelMusic";
   else if (name == gInternTable->intern("menu"))
      channel = "AudioChannelMenuMusic";
   if (!channel)
   {
      Con::normalPrintf("Source group not found for fmod group name %s", groupName.chars());
      return;
   }
   // When the channel has no source in the set, mSourceGroup stays as it was and nothing is
   // logged.
   if (SFXSource* source = findChannelSource(channel))
      description->mSourceGroup = source;
}
} // namespace

// Needs a loaded function table, which is used unchecked, and a group that already has its object
// name, which becomes part of the description's name. The group's list is not touched until onAdd.
SFXFMODEvent::SFXFMODEvent(SFXFMODEventGroup* group, FMOD_EVENT* handle) : mGroup(group), mHandle(handle)
{
   const FModFunctionTable& f = *SFXFMODDevice::fmodFunctions;

   char* name = nullptr;
   FMODCall(f.FMOD_Event_GetInfo, handle, static_cast<int*>(nullptr), &name, static_cast<void*>(nullptr));
   // Set before the parameters are read, because the error below prints the qualified name.
   mName = name ? name : "";

   S32 numParameters = 0;
   FMODCall(f.FMOD_Event_GetNumParameters, handle, &numParameters);
   // The slots are fixed arrays, so surplus parameters are dropped: with 10 in FMOD and room for
   // 8, indices 0 to 7 are kept.
   if (numParameters > S32(MaxNumParameters))
   {
      Con::errorPrintf("SFXFMODEvent::SFXFMODEvent - event '%s' has more parameters (%i) than supported per "
                       "SFXTrack (%i)",
                       getQualifiedName().chars(), numParameters, S32(MaxNumParameters));
      numParameters = S32(MaxNumParameters);
   }
   for (S32 i = 0; i < numParameters; ++i)
   {
      FMOD_EVENTPARAMETER* parameter = nullptr;
      // An unreadable parameter leaves its slot unnamed instead of moving later ones down, so slot
      // i still matches FMOD's index i. _createParameters skips unnamed slots.
      if (FMODCall(f.FMOD_Event_GetParameterByIndex, handle, i, &parameter) != FMOD_OK || !parameter)
         continue;
      char* parameterName = nullptr;
      FMODCall(f.FMOD_EventParameter_GetInfo, parameter, static_cast<int*>(nullptr), &parameterName);
      mParameters[i] = parameterName ? gInternTable->intern(parameterName) : nullptr;
      FMODCall(f.FMOD_EventParameter_GetValue, parameter, &mParameterValues[i]);
      F32 minimum = 0.0f;
      F32 maximum = 0.0f;
      FMODCall(f.FMOD_EventParameter_GetRange, parameter, &minimum, &maximum);
      mParameterRanges[i].set(minimum, maximum);
   }

   SFXDescription* description = new SFXDescription();
   if (group->hasDataBlockId())
      description->assignDataBlockId();

   // Each property is copied only if its read succeeds; otherwise the description keeps its
   // default. The reads share one variable, which may hold the previous property after a failure.
   U32 mode = 0;
   if (readProperty(f, handle, PropertyMode, &mode))
      description->mIs3D = mode == FMODMode3D;
   F32 value = 0.0f;
   if (readProperty(f, handle, PropertyVolume, &value))
      description->mVolume = value;
   // A pitch of 0 becomes 1; other values pass unchanged, so 0.5 stays 0.5.
   if (readProperty(f, handle, PropertyPitch, &value))
      description->mPitch = value == 0.0f ? 1.0f : value;
   if (readProperty(f, handle, PropertyMinDistance, &value))
      description->mMinDistance = value;
   if (readProperty(f, handle, PropertyMaxDistance, &value))
      description->mMaxDistance = value;
   // The casts drop the fraction: 359.7 becomes 359.
   if (readProperty(f, handle, PropertyConeInsideAngle, &value))
      description->mConeInsideAngle = S32(value);
   if (readProperty(f, handle, PropertyConeOutsideAngle, &value))
      description->mConeOutsideAngle = S32(value);
   if (readProperty(f, handle, PropertyConeOutsideVolume, &value))
      description->mConeOutsideVolume = value;
   assignSourceGroup(description, group->getFMODName());

   // Group "Proj_ui" and event "click" give "Proj_ui_click_Description" if cleanName leaves
   // "click" unchanged.
   String descriptionName = String::formatted("%s_%s_Description", group->getName() ? group->getName() : "",
                                              SFXFMODProject::cleanName(mName.chars()).chars());
   // The event takes the description only after registration succeeds; on failure it is deleted
   // and the event goes on without it.
   if (description->registerWithSimNamed(descriptionName.chars()))
   {
      if (!group->hasDataBlockId())
         Sim::rootGroup()->addObject(description);
      setDescription(description);
   }
   else
      delete description;
}

void SFXFMODEvent::initPersistFields()
{
   REGISTER_FIELDS_ONCE(SFXFMODEvent);
   beginFieldGroup("DO NOT MODIFY!!");
   registerFieldWithAccessors("fmodGroup", TypeSFXFMODEventGroup, Offset(mGroup, SFXFMODEvent),
                              &fmodSetTreeLink<SFXFMODEventGroup, kFMODGroupField>, &defaultFieldGetFn,
                              "DO NOT MODIFY!!");
   // acquire() looks the event up in FMOD by this text, so it has to stay the name used in the
   // project.
   registerField("fmodName", TypeRealString, Offset(mName, SFXFMODEvent), "DO NOT MODIFY!!");
   registerFieldElements("fmodParameterRanges", TypePoint2F, Offset(mParameterRanges, SFXFMODEvent),
                         MaxNumParameters, "DO NOT MODIFY!!");
   registerFieldElements("fmodParameterValues", TypeF32, Offset(mParameterValues, SFXFMODEvent),
                         MaxNumParameters, "DO NOT MODIFY!!");
   endFieldGroup("DO NOT MODIFY!!");
   Parent::initPersistFields();
}

String SFXFMODEvent::getQualifiedName() const
{
   // For example "weapons/rifle/shot"; without a group the result begins with the slash, "/shot".
   return (mGroup ? mGroup->getQualifiedName() : String()) + "/" + mName;
}

bool SFXFMODEvent::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // An event that came over the network finds its group on preload.
   if (!mGroup && mGroupId == 0)
   {
      Con::errorPrintf("SFXFMODEvent::onAdd - no group set; this event was not properly constructed");
      return false;
   }
   if (mGroup)
   {
      _link();
      // Datablock events wait for the client's preload to make their parameters.
      if (!hasDataBlockId())
         _createParameters();
   }
   return true;
}

// Pushes the event at the head of the list. It must run once per event: linking the head again
// would make mSibling point to the event itself, and walks of the list would not end. mLinked
// records that it ran.
void SFXFMODEvent::_link()
{
   mSibling = mGroup->mEvents;
   mGroup->mEvents = this;
   mGroup->mNumEvents++;
   if (SFXFMODProject* project = mGroup->getProject())
      project->_addEvent(this);
   mLinked = true;
}

void SFXFMODEvent::onRemove()
{
   if (mGroup && mLinked)
   {
      release();
      // link is the address of the pointer leading to the current entry, so the head needs no
      // special case: in A, B, C, removing B writes C into A's mSibling.
      SFXFMODEvent** link = &mGroup->mEvents;
      while (*link)
      {
         if (*link == this)
         {
            *link = mSibling;
            mGroup->mNumEvents--;
            break;
         }
         link = &(*link)->mSibling;
      }
      if (SFXFMODProject* project = mGroup->getProject())
         project->_removeEvent(this);
      mLinked = false;
   }
   Parent::onRemove();
}

bool SFXFMODEvent::preload(bool server, String& errorText)
{
   if (!Parent::preload(server, errorText))
      return false;
   if (!server)
   {
      if (mGroupId != 0)
      {
         // The cast also gives null for an object of another type, so a wrong id and a missing
         // group end in the same error.
         mGroup = dynamic_cast<SFXFMODEventGroup*>(Sim::objectById(SimObjectId(mGroupId)));
         if (!mGroup)
         {
            errorText = String::formatted("SFXFMODEvent - group '%i' does not exist", mGroupId);
            return false;
         }
      }
      // An event that had its group in onAdd is linked already; one from the network links here.
      if (mGroup && !mLinked)
         _link();
      _createParameters();
   }
   return true;
}

// unpackData must read in this same order. An unnamed slot costs one flag bit and sends no
// numbers.
void SFXFMODEvent::packData(BitStream* stream)
{
   Parent::packData(stream);
   stream->writePackedString(mName.chars());
   fmodWriteDataBlockId(stream, mGroup);
   for (U32 i = 0; i < MaxNumParameters; ++i)
      if (stream->putFlag(mParameters[i] && mParameters[i][0]))
      {
         stream->writeF32(mParameterValues[i]);
         stream->writeF32(mParameterRanges[i].x);
         stream->writeF32(mParameterRanges[i].y);
      }
}

void SFXFMODEvent::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   char name[256];
   stream->readPackedString(name);
   mName = name;
   // The id read is never 0, which is how onAdd tells an event still waiting for its group from
   // one built without any.
   mGroupId = fmodReadDataBlockId(stream);
   for (U32 i = 0; i < MaxNumParameters; ++i)
   {
      if (stream->getFlag())
      {
         stream->readF32(mParameterValues[i]);
         stream->readF32(mParameterRanges[i].x);
         stream->readF32(mParameterRanges[i].y);
      }
      else
      {
         mParameterValues[i] = 0.0f;
         mParameterRanges[i].set(0.0f, 0.0f);
      }
   }
}

void SFXFMODEvent::acquire()
{
   if (mHandle || !mGroup)
      return;
   mGroup->acquire();
   const FModFunctionTable* f = SFXFMODDevice::fmodFunctions;
   // The 4 asks for the information-only event. A missing function table or group handle is turned
   // into an error code, so these cases share the error branch with a failed lookup.
   FMOD_RESULT result = f && mGroup->getHandle() ? FMODCall(f->FMOD_EventGroup_GetEvent, mGroup->getHandle(),
                                                            mName.chars(), 4u, &mHandle)
                                                 : FMOD_RESULT(FMOD_ERR_INVALID_HANDLE);
   if (result != FMOD_OK)
   {
      mHandle = nullptr;
      Con::errorPrintf("SFXFMODEvent::acquire() - failed to acquire event '%s'", getQualifiedName().chars());
   }
}

// The handle is forgotten even if the function table or the group's handle is gone, but then
// nothing is freed in FMOD.
void SFXFMODEvent::release()
{
   if (!mHandle || !mGroup)
      return;
   if (const FModFunctionTable* f = SFXFMODDevice::fmodFunctions)
      if (mGroup->getHandle())
         FMODCall(f->FMOD_EventGroup_FreeEventData, mGroup->getHandle(), mHandle, FMOD_BOOL(0));
   mHandle = nullptr;
}

void SFXFMODEvent::_createParameters()
{
   String projectFile = mGroup && mGroup->getProject() ? mGroup->getProject()->getFileName() : String();
   String groupName = mGroup ? mGroup->getQualifiedName() : String();
   for (U32 i = 0; i < MaxNumParameters; ++i)
   {
      // The first event to bring a name sets the range and default: if one has "speed" from 0 to
      // 100 and a later one from 0 to 5, the parameter keeps 0 to 100.
      StringTableEntry name = mParameters[i];
      if (!name || !name[0] || SFXParameter::find(name))
         continue;
      SFXParameter* parameter = new SFXParameter();
      parameter->assignInternalName(name);
      parameter->setChannel(SFXChannelUser0);
      parameter->setRange(mParameterRanges[i].x, mParameterRanges[i].y);
      parameter->setDefaultValue(mParameterValues[i]);
      if (!parameter->registerWithSim())
      {
         delete parameter;
         continue;
      }
      parameter->setValue(mParameterValues[i]);
      // The script fields record where the parameter came from; the project text is empty after
      // its colon when the group has no project.
      parameter->storeFieldValue(gInternTable->intern("description"), nullptr,
                                 String::formatted("FMOD Event Parameter (%s)", projectFile.chars()).chars());
      StringTableEntry categories = gInternTable->intern("categories");
      parameter->storeFieldValue(categories, "0", "FMOD");
      parameter->storeFieldValue(categories, "1",
                                 String::formatted("FMOD Project: %s", projectFile.chars()).chars());
      parameter->storeFieldValue(categories, "2",
                                 String::formatted("FMOD Group: %s", groupName.chars()).chars());
   }
}
