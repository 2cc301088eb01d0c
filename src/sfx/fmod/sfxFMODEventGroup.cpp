/*
 * Keeps the tree of FMOD event groups, through which events get their handles and sample and
 * stream data is loaded and freed. createChildren reads the tree from FMOD and registers each
 * group before its contents; groups from the network carry ids that preload turns back into links.
 * Handles are opened from the project downwards, and release frees data and events before it
 * clears the group's handle. Loads are counted per group, and a load also counts for the groups
 * below it.
 */
#include "sfx/fmod/sfxFMODEventGroup.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/stream/bitStream.h"
#include "sfx/fmod/sfxFMODDevice.h"
#include "sfx/fmod/sfxFMODEvent.h"
#include "sfx/fmod/sfxFMODProject.h"
#include "sfx/sfxNameConsoleType.h"
#include "sfx/sfxTypes.h"

IMPLEMENT_CONOBJECT_FULL(SFXFMODEventGroup, 1, AbstractClassRep::NetClassTypeDataBlock, 0, "SFX FMOD",
                         "An event group in an FMOD Designer project.");
DefineSimCreateExport(SFXFMODEventGroup);
SIM_REF_TYPE(SFXFMODEventGroup);
ConsoleDocClass(SFXFMODEventGroup, "@brief A group of events in an imported FMOD Designer project.\n\n"
                                   "@note Instances of this class \n\n"
                                   "@ingroup SFXFMOD\n@ingroup Datablocks");

S32 TypeSFXFMODEventGroup = -1;
static SFXNameConsoleType<SFXFMODEventGroup> sGroupType(&TypeSFXFMODEventGroup, "TypeSFXFMODEventGroup",
                                                        "SFXFMODEventGroup");

/// Datablock ids travel as id - 3 in 10 bits.
void fmodWriteDataBlockId(BitStream* stream, SimObject* object)
{
   // A null object is written like the first datablock id, and the reader cannot tell them apart,
   // so an optional link needs its own flag, as packData does for mParent. Ids out of range are
   // clamped: 10 travels as 7, 1 as 0.
   S32 id = object ? S32(object->getId()) : 0;
   if (id < S32(Sim::DataBlockObjectIdFirst))
      id = Sim::DataBlockObjectIdFirst;
   if (id > S32(Sim::DataBlockObjectIdLast))
      id = Sim::DataBlockObjectIdLast;
   stream->writeIntBits(U32(id - S32(Sim::DataBlockObjectIdFirst)), 10);
}

S32 fmodReadDataBlockId(BitStream* stream)
{
   // A stored 7 comes back as 10. The result is never 0, which leaves 0 free to mean "no id" in
   // mProjectId and mParentId.
   return S32(stream->readIntBits(10)) + S32(Sim::DataBlockObjectIdFirst);
}

namespace
{
const char* fmodText(const char* text)
{
   return text ? text : "";
}
} // namespace

SFXFMODEventGroup::SFXFMODEventGroup(SFXFMODProject* project, FMOD_EVENTGROUP* handle,
                                     SFXFMODEventGroup* parent)
    : mProject(project), mParent(parent), mHandle(handle)
{
   char* name = nullptr;
   // Without a function table the group simply gets an empty name.
   if (SFXFMODDevice::fmodFunctions)
      FMODCall(SFXFMODDevice::fmodFunctions->FMOD_EventGroup_GetInfo, handle, static_cast<int*>(nullptr),
               &name);
   mName = fmodText(name);
}

void SFXFMODEventGroup::initPersistFields()
{
   REGISTER_FIELDS_ONCE(SFXFMODEventGroup);
   beginFieldGroup("DO NOT MODIFY!!");
   registerFieldWithAccessors("fmodProject", TypeSFXFMODProject, Offset(mProject, SFXFMODEventGroup),
                              &fmodSetTreeLink<SFXFMODProject, kFMODProjectField>, &defaultFieldGetFn,
                              "DO NOT MODIFY!!");
   registerFieldWithAccessors("fmodGroup", TypeSFXFMODEventGroup, Offset(mParent, SFXFMODEventGroup),
                              &fmodSetTreeLink<SFXFMODEventGroup, kFMODGroupField>, &defaultFieldGetFn,
                              "DO NOT MODIFY!!");
   // One step of the path, not the whole path: acquire() asks the parent's handle, or the
   // project's, for a group of this name.
   registerField("fmodName", TypeRealString, Offset(mName, SFXFMODEventGroup), "DO NOT MODIFY!!");
   endFieldGroup("DO NOT MODIFY!!");
   Parent::initPersistFields();
}

String SFXFMODEventGroup::getQualifiedName() const
{
   // Recurses up to the group without a parent, so "rifle" below "weapons" gives "weapons/rifle".
   if (mParent)
      return mParent->getQualifiedName() + "/" + mName;
   return mName;
}

String SFXFMODEventGroup::childName(const char* fmodName) const
{
   // Uses this group's object name as prefix, so the group has to be registered before its
   // children are named: "Proj_weapons" and "shot" give "Proj_weapons_shot" if cleanName changes
   // nothing.
   return String::formatted("%s_%s", getName() ? getName() : "", SFXFMODProject::cleanName(fmodName).chars());
}

bool SFXFMODEventGroup::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // A group that came over the network finds its project on preload.
   if (!mProject && mProjectId == 0)
   {
      Con::errorPrintf("SFXFMODEventGroup - not part of a project");
      return false;
   }
   if (mProject)
      _link();
   return true;
}

// Needs mProject. A top-level group has no parent list to join and is known only to the project. A
// second call would corrupt the sibling list, as the group could end up pointing to itself.
void SFXFMODEventGroup::_link()
{
   if (mParent)
   {
      mSibling = mParent->mChildren;
      mParent->mChildren = this;
      mParent->mNumGroups++;
   }
   mProject->_addGroup(this);
}

void SFXFMODEventGroup::onRemove()
{
   // Linking needs a project, so a group without one has no lists to leave.
   if (!mProject)
   {
      Parent::onRemove();
      return;
   }
   // Comes first, while events and child groups are still in the lists and can be released through
   // this group's handle.
   release();
   // Deleting an event changes the list, so the loop takes the head afresh each time instead of
   // stepping along the siblings.
   while (mEvents)
   {
      SFXFMODEvent* event = mEvents;
      event->deleteObject();
      // An event that was never added does not unlink itself.
      if (mEvents == event)
      {
         mEvents = event->mSibling;
         mNumEvents--;
      }
   }
   // A child runs this same method while being deleted, so its own events and subgroups go before
   // it leaves the list.
   while (mChildren)
   {
      SFXFMODEventGroup* child = mChildren;
      child->deleteObject();
      if (mChildren == child)
      {
         mChildren = child->mSibling;
         mNumGroups--;
      }
   }
   if (mParent)
   {
      SFXFMODEventGroup** link = &mParent->mChildren;
      while (*link)
      {
         if (*link == this)
         {
            *link = mSibling;
            mParent->mNumGroups--;
            break;
         }
         link = &(*link)->mSibling;
      }
   }
   // Left until the end because events removed above still reach the project through this group.
   mProject->_removeGroup(this);
   Parent::onRemove();
}

bool SFXFMODEventGroup::preload(bool server, String& errorText)
{
   if (!Parent::preload(server, errorText))
      return false;
   if (!server)
   {
      // A parent id of 0 marks a top-level group and is no error; a non-zero id that leads to no
      // group is.
      mParent = mParentId != 0 ? dynamic_cast<SFXFMODEventGroup*>(Sim::objectById(SimObjectId(mParentId)))
                               : nullptr;
      if (mParentId != 0 && !mParent)
      {
         errorText = String::formatted("SFXFMODEventGroup - parent group '%i' does not exist", mParentId);
         return false;
      }
      mProject = dynamic_cast<SFXFMODProject*>(Sim::objectById(SimObjectId(mProjectId)));
      if (!mProject)
      {
         errorText = String::formatted("SFXFMODEventGroup - project '%i' does not exist", mProjectId);
         return false;
      }
      // The project's group list serves as the "already linked" mark, so a group linked in onAdd
      // does not join the lists twice.
      if (!mProject->getGroups().contains(this))
         _link();
   }
   return true;
}

void SFXFMODEventGroup::packData(BitStream* stream)
{
   Parent::packData(stream);
   stream->writePackedString(mName.chars());
   fmodWriteDataBlockId(stream, mProject);
   // The flag keeps "no parent" distinct from the first datablock id; unpackData turns a cleared
   // flag into 0.
   if (stream->putFlag(mParent != nullptr))
      fmodWriteDataBlockId(stream, mParent);
}

void SFXFMODEventGroup::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   char name[256];
   stream->readPackedString(name);
   mName = name;
   mProjectId = fmodReadDataBlockId(stream);
   mParentId = stream->getFlag() ? fmodReadDataBlockId(stream) : 0;
}

void SFXFMODEventGroup::acquire(bool recursive)
{
   if (!mProject)
      return;
   mProject->acquire();
   const FModFunctionTable* f = SFXFMODDevice::fmodFunctions;
   if (!mHandle && f)
   {
      // Each level resolves its parent first. For "a/b/c", c asks b and b asks a; a is fetched
      // from the project, then b from a's handle and c from b's. A failed step leaves mHandle null
      // without a message, so callers have to check it.
      if (mParent)
      {
         mParent->acquire();
         if (mParent->mHandle)
            FMODCall(f->FMOD_EventGroup_GetGroup, mParent->mHandle, mName.chars(), FMOD_BOOL(0), &mHandle);
      }
      else if (mProject->getHandle())
         FMODCall(f->FMOD_EventProject_GetGroup, mProject->getHandle(), mName.chars(), FMOD_BOOL(0),
                  &mHandle);
   }
   // Goes down the tree even if this group found no handle; each event that then fails logs its
   // own error.
   if (recursive)
   {
      for (SFXFMODEvent* event = mEvents; event; event = event->mSibling)
         event->acquire();
      for (SFXFMODEventGroup* child = mChildren; child; child = child->mSibling)
         child->acquire(true);
   }
}

void SFXFMODEventGroup::release()
{
   if (!mHandle)
      return;
   // FMOD needs the handle to free the data, so this precedes clearing it. Forcing sets the count
   // to 0 however many loads were made, unless freeData returns early because a project is being
   // removed.
   if (isDataLoaded())
      freeData(true);
   for (SFXFMODEvent* event = mEvents; event; event = event->mSibling)
      event->release();
   for (SFXFMODEventGroup* child = mChildren; child; child = child->mSibling)
      child->release();
   // Cleared after the events, which pass this handle to FMOD to free their own data.
   mHandle = nullptr;
}

void SFXFMODEventGroup::createChildren()
{
   if (!mHandle)
      acquire();
   const FModFunctionTable* f = SFXFMODDevice::fmodFunctions;
   // With no handle or function table there is nothing to read, and the group stays without
   // children.
   if (!mHandle || !f)
      return;

   S32 numEvents = 0;
   S32 numGroups = 0;
   FMODCall(f->FMOD_EventGroup_GetNumEvents, mHandle, &numEvents);
   FMODCall(f->FMOD_EventGroup_GetNumGroups, mHandle, &numGroups);

   for (S32 i = 0; i < numEvents; ++i)
   {
      FMOD_EVENT* handle = nullptr;
      if (FMODCall(f->FMOD_EventGroup_GetEventByIndex, mHandle, i, 4u, &handle) != FMOD_OK || !handle)
         continue;
      SFXFMODEvent* event = new SFXFMODEvent(this, handle);
      // Events take after their group: below a datablock group they get a datablock id before
      // registration, otherwise they are added to the root group afterwards.
      if (hasDataBlockId())
         event->assignDataBlockId();
      // A failed registration costs only this event; the loop goes on with the next index.
      if (!event->registerWithSimNamed(childName(event->getFMODName().chars()).chars()))
      {
         delete event;
         continue;
      }
      if (!event->hasDataBlockId())
         Sim::rootGroup()->addObject(event);
   }

   for (S32 i = 0; i < numGroups; ++i)
   {
      FMOD_EVENTGROUP* handle = nullptr;
      if (FMODCall(f->FMOD_EventGroup_GetGroupByIndex, mHandle, i, FMOD_BOOL(1), &handle) != FMOD_OK ||
          !handle)
         continue;
      SFXFMODEventGroup* group = new SFXFMODEventGroup(mProject, handle, this);
      if (hasDataBlockId())
         group->assignDataBlockId();
      // If this fails, the whole branch below the group is left out, since the recursion is not
      // reached.
      if (!group->registerWithSimNamed(childName(group->getFMODName().chars()).chars()))
      {
         delete group;
         continue;
      }
      if (!group->hasDataBlockId())
         Sim::rootGroup()->addObject(group);
      // Runs only now because the children's names and descriptions are built from this group's
      // registered name.
      group->createChildren();
   }
}

bool SFXFMODEventGroup::loadData(bool samples, bool streams)
{
   if (!mHandle)
      acquire();
   // Only the first load reaches FMOD; later ones just raise the count, whatever they ask for. Two
   // loads therefore need two calls of freeData before the data goes.
   if (mLoadCount == 0)
   {
      S32 resource;
      if (samples && streams)
         resource = 0;
      else if (samples)
         resource = 2;
      else if (streams)
         resource = 1;
      else
         return true;
      const FModFunctionTable* f = SFXFMODDevice::fmodFunctions;
      FMOD_RESULT result = f ? FMODCall(f->FMOD_EventGroup_LoadEventData, mHandle, resource, 0u)
                             : FMOD_RESULT(FMOD_ERR_UNINITIALIZED);
      // The count is not raised on failure, so a later call tries again.
      if (result != FMOD_OK)
      {
         Con::errorPrintf("SFXFMODEventGroup::loadData - could not load data: %s", FMODErrorString(result));
         return false;
      }
      if (SFXFMODDevice::currentDevice)
         SFXFMODDevice::currentDevice->updateMemoryStatistics();
   }
   mLoadCount++;
   return true;
}

void SFXFMODEventGroup::freeData(bool force)
{
   if (SFXFMODProject::isBeingRemoved())
      return;
   // A group with no load of its own still counts as loaded when an ancestor is, and then frees
   // its own data while the ancestor's count stays unchanged.
   bool loaded;
   if (mLoadCount > 0)
   {
      mLoadCount = force ? 0 : mLoadCount - 1;
      loaded = true;
   }
   else
      loaded = mParent && mParent->isDataLoaded();

   // With a count of 2, one unforced call leaves 1 and keeps the data; the next reaches 0 and
   // frees it. If nothing was loaded, FMOD is not called.
   if (mLoadCount == 0 && loaded)
   {
      const FModFunctionTable* f = SFXFMODDevice::fmodFunctions;
      FMOD_RESULT result = f ? FMODCall(f->FMOD_EventGroup_FreeEventData, mHandle,
                                        static_cast<FMOD_EVENT*>(nullptr), FMOD_BOOL(0))
                             : FMOD_RESULT(FMOD_ERR_UNINITIALIZED);
      if (result != FMOD_OK)
         Con::errorPrintf("SFXFMODEventGroup - failed freeing event data: %s", FMODErrorString(result));
      if (SFXFMODDevice::currentDevice)
         SFXFMODDevice::currentDevice->updateMemoryStatistics();
   }
}

bool SFXFMODEventGroup::isDataLoaded() const
{
   // Starts at the group itself and climbs, since a load on an ancestor covers it too.
   for (const SFXFMODEventGroup* group = this; group; group = group->mParent)
      if (group->mLoadCount > 0)
         return true;
   return false;
}

// --- script face ----------------------------------------------------------------------------------

DefineSimMethod(
    SFXFMODEventGroup, freeData, void, (), , 2, 2,
    "Release the resource data for this group and its subgroups.\n\n@see SFXFMODProject_resources")
{
   object->freeData();
}

DefineSimMethod(
    SFXFMODEventGroup, isDataLoaded, bool, (), , 2, 2,
    "Test whether the resource data for this group has been loaded.\n\n@return True if the resource "
    "data for this group is currently loaded.\n")
{
   return object->isDataLoaded();
}

// clang-format off
// The prototype text a host reads is the argument list as written here.
DefineSimMethod(SFXFMODEventGroup, loadData, bool, ( bool loadStreams, bool loadSamples ), ( true, true ), 2, 4,
    "Load the resource data for this group, if it has not already been loaded (either directly or "
    "indirectly through a parent group).\nThis method works recursively and thus data for direct and "
    "indirect child groups to this group will be loaded as well.\n\n@param loadStreams Whether to open "
    "streams.\n@param loadSamples Whether to load sample banks.\n@return True if the data has been "
    "successfully loaded; false otherwise.\n\n@see SFXFMODProject_resources")
{
   // Script passes streams first, the method takes samples first, so the arguments are swapped
   // here: loadData(true, false) from script loads streams only, resource 1.
   return object->loadData(loadSamples, loadStreams);
}
// clang-format on
