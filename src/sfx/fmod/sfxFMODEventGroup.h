#pragma once

// SFXFMODEventGroup: a group of events of a designer project, a datablock made by the project
// (or read from its event script). It owns its events and child groups, finds its FMOD group when
// acquired and counts the loads of its sample data: the first loadData loads it, the freeData that
// brings the count back to 0 frees it. Event sources hold a load while they exist.

#include "console/console.h"
#include "console/sim.h"
#include "console/simDataBlock.h"
#include "core/util/str.h"
#include "fmod.h"

class BitStream;
class SFXFMODEvent;
class SFXFMODProject;

class SFXFMODEventGroup : public SimDataBlock
{
   typedef SimDataBlock Parent;
   friend class SFXFMODProject;
   friend class SFXFMODEvent;

public:
   DECLARE_CONOBJECT(SFXFMODEventGroup);

   SFXFMODEventGroup() = default;
   /// A group read from FMOD, not yet registered.
   SFXFMODEventGroup(SFXFMODProject* project, FMOD_EVENTGROUP* handle, SFXFMODEventGroup* parent);

   static void initPersistFields();

   bool onAdd() override;
   void onRemove() override;
   bool preload(bool server, String& errorText) override;
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;

   /// Finds the FMOD group; with 'recursive', every event and child group too.
   void acquire(bool recursive = false);
   /// Frees the data it holds and forgets the FMOD handles of the group and everything below.
   void release();
   /// Makes the datablocks of the group's events and child groups from FMOD, recursively.
   void createChildren();
   /// Counts a load; the first loads FMOD's data. False (with an error line) when FMOD fails.
   bool loadData(bool samples = true, bool streams = true);
   /// Takes a load back (all of them with 'force'); the last frees FMOD's data.
   void freeData(bool force = false);
   /// True while the group or one of its ancestors holds loads.
   bool isDataLoaded() const;

   String getQualifiedName() const;
   const String& getFMODName() const { return mName; }
   FMOD_EVENTGROUP* getHandle() const { return mHandle; }
   SFXFMODProject* getProject() const { return mProject; }
   SFXFMODEventGroup* getParentGroup() const { return mParent; }
   S32 getLoadCount() const { return mLoadCount; }
   U32 getNumEvents() const { return mNumEvents; }
   U32 getNumGroups() const { return mNumGroups; }

protected:
   /// Joins the parent's child list and the project's groups.
   void _link();
   /// The datablock name of a new object made by this group: "<group name>_<cleaned name>".
   String childName(const char* fmodName) const;

   SFXFMODProject* mProject = nullptr;
   SFXFMODEventGroup* mParent = nullptr;
   String mName;
   FMOD_EVENTGROUP* mHandle = nullptr;
   SFXFMODEventGroup* mChildren = nullptr;
   U32 mNumGroups = 0;
   SFXFMODEventGroup* mSibling = nullptr;
   SFXFMODEvent* mEvents = nullptr;
   U32 mNumEvents = 0;
   S32 mLoadCount = 0;
   /// Ids received from the network, resolved on preload.
   S32 mProjectId = 0;
   S32 mParentId = 0;
};

DefineConsoleType(TypeSFXFMODEventGroup, SFXFMODEventGroup*)

    /// The network form of the references between project datablocks: the id (clamped to the
    /// datablock range) less 3, in 10 bits.
    void fmodWriteDataBlockId(BitStream* stream, SimObject* object);
S32 fmodReadDataBlockId(BitStream* stream);

/// The setter of a field naming the object by which a project's tree holds a group or event (its
/// group, parent group or project). Until the holder is added it takes the object named; then the
/// tree holds it through the link, and deletes it with the linked object only, so a change is
/// refused and the link keeps what it has.
template<class T, const char* FieldName>
bool fmodSetTreeLink(void* object, void* address, const char* index, const char* value)
{
   SimObject* holder = static_cast<SimObject*>(static_cast<ConsoleObject*>(object));
   T*& link = *static_cast<T**>(address);
   T* named = dynamic_cast<T*>(Sim::lookupObject(value ? value : ""));
   if (named != link && holder->isProperlyAdded())
      Con::errorPrintf("%s: the %s link cannot change once added",
                       holder->getName() ? holder->getName() : holder->getIdString(), FieldName);
   else
      link = named;
   return false;
}
inline constexpr char kFMODGroupField[] = "fmodGroup";
inline constexpr char kFMODProjectField[] = "fmodProject";
