/*
 * Gives a sound datablock its description and parameter names, from script fields or from the
 * network, and keeps the description link under a deletion watch. onAdd fills in a missing
 * description, while unpackData leaves an unresolved reference that preload later turns into an
 * object through sfxResolve. As long as that reference is set, getDescription answers null.
 * packData and unpackData must handle the same items in the same order.
 */
#include "sfx/sfxTrack.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/watchedSlot.h"
#include "core/stream/bitStream.h"
#include "core/strings/internTable.h"
#include "sfx/sfxAmbience.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxPlayList.h"
#include "sfx/sfxSystem.h"
#include "sfx/sfxTypes.h"

IMPLEMENT_CO_DATABLOCK_V1(SFXTrack);
DefineSimCreateExport(SFXTrack);
SIM_REF_TYPE(SFXTrack);
ConsoleDocClass(SFXTrack, "Abstract base class for any kind of data that can be turned into SFXSources.");

void SFXTrack::initPersistFields()
{
   REGISTER_FIELDS_ONCE(SFXTrack);
   beginFieldGroup("Sound");
   registerFieldWithAccessors("description", TypeSFXDescriptionName, Offset(mDescription, SFXTrack),
                              &WatchedSlot::setField<SFXDescription>, &defaultFieldGetFn,
                              "Playback setup description for this track.\n\nIf unset, the description named "
                              "\"AudioEffects\" will automatically be assigned to the track.");
   registerFieldElements("parameters", TypeSFXParameterName, Offset(mParameters, SFXTrack), MaxNumParameters,
                         "Parameters to automatically attach to SFXSources created from this track.");
   endFieldGroup("Sound");
   Parent::initPersistFields();
}

bool SFXTrack::processArguments(S32 argc, const char** argv)
{
   // Only an object of exactly this class is refused; a derived class has its own class rep and
   // goes on to the parent.
   if (getOwnClassRep() == getStaticClassRep())
   {
      Con::errorPrintfOfKind(ConsoleLogKindScript,
                             "SFXTrack is an abstract base class that cannot be instantiated directly!");
      return false;
   }
   return Parent::processArguments(argc, argv);
}

bool SFXTrack::onAdd()
{
   if (!Parent::onAdd())
      return false;

   // The default applies only when there is neither a description nor a reference from unpackData.
   // Without the second test, a track still waiting for preload would take a local default or fail
   // here.
   if (!mDescription && !mDescriptionReference)
   {
      // The cast gives null for an object of another class as well as for no object, and then the
      // first member of the description set is tried.
      SFXDescription* description = dynamic_cast<SFXDescription*>(Sim::lookupObject("AudioEffects"));
      SimSet* descriptions = Sim::getSFXDescriptionSet();
      if (!description && descriptions && descriptions->size() > 0)
         description = dynamic_cast<SFXDescription*>(descriptions->first());
      WatchedSlot::hold<SFXDescription>(this, mDescription, description);
      if (!mDescription)
      {
         Con::errorPrintf("SFXTrack(%s)::onAdd: The profile is missing a description!",
                          getName() ? getName() : "");
         return false;
      }
   }

   if (SimSet* tracks = Sim::getSFXTrackSet())
      tracks->addObject(this);
   return true;
}

void SFXTrack::onRemove()
{
   // Play lists drop their slots' links to this track.
   SFXPlayList::_onDataBlockRemoved(this);
   SFXAmbience::_onDataBlockRemoved(this);
   Parent::onRemove();
}

void SFXTrack::inspectPostApply()
{
   Parent::inspectPostApply();
   // The singleton can be null, and then there is nobody to tell about the edit.
   if (SFXSystem* system = SFXSystem::getSingleton())
      system->notifyTrackChanged(this);
}

void SFXTrack::packData(BitStream* stream)
{
   Parent::packData(stream);
   sfxWriteTrack(stream, mDescription);
   // Each slot sends a flag, so that names keep their index on the other side. With only slot 2
   // set, the stream holds 0, 0, 1, the name, then five more 0 flags. A null and an empty name
   // both arrive as null.
   for (StringTableEntry parameter : mParameters)
      if (stream->putFlag(parameter && parameter[0]))
         stream->writePackedString(parameter);
}

void SFXTrack::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   // The description held before goes; the one sent is found on preload.
   WatchedSlot::hold<SFXDescription>(this, mDescription, nullptr);
   // What lands here may be a tagged id or a name, so it must not be used as an object before
   // preload has resolved it.
   sfxReadTrack(stream, reinterpret_cast<void**>(&mDescriptionReference));
   for (StringTableEntry& parameter : mParameters)
   {
      // Cleared first, so that unpacking again does not keep a name the sender no longer has.
      parameter = nullptr;
      if (stream->getFlag())
      {
         char name[256];
         stream->readPackedString(name);
         parameter = gInternTable->intern(name);
      }
   }
}

bool SFXTrack::preload(bool server, String& errorText)
{
   if (!Parent::preload(server, errorText))
      return false;
   // After a successful resolve setDescription empties the reference, so another preload skips
   // this step and succeeds.
   if (!server && mDescriptionReference)
   {
      // A reference that does not resolve stays pending, so that a retried preload fails again
      // instead of taking the emptied slot as a profile without description.
      SFXDescription* resolved = mDescriptionReference;
      if (!sfxResolve(&resolved, errorText))
         return false;
      setDescription(resolved);
   }
   return true;
}

void SFXTrack::setDescription(SFXDescription* description)
{
   WatchedSlot::hold(this, mDescription, description);
   // Must be emptied here, because getDescription answers null while a reference is pending, even
   // with the new description in place.
   mDescriptionReference = nullptr;
}

void SFXTrack::onWatchedObjectDeleted(SimObject* object)
{
   WatchedSlot::forget(mDescription, object);
   Parent::onWatchedObjectDeleted(object);
}
