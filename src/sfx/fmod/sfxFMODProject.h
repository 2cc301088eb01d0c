#pragma once

// SFXFMODProject: a designer project file turned into datablocks. Loading it through FMOD makes an
// SFXFMODEventGroup for every group and an SFXFMODEvent (with a generated description) for every
// event, and writes them out as an event script beside the file (its name with ".cs" appended).
// Later loads, and machines without FMOD Event, execute that script while it is current. The
// FMOD project is opened only when something acquires it and closed with the FMOD device.

#include "console/simDataBlock.h"
#include "core/util/str.h"
#include "core/util/vector.h"
#include "fmod.h"

class SFXFMODEvent;
class SFXFMODEventGroup;

class SFXFMODProject : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   DECLARE_CONOBJECT(SFXFMODProject);

   SFXFMODProject();
   ~SFXFMODProject() override;

   static void initPersistFields();

   bool onAdd() override;
   void onRemove() override;
   bool preload(bool server, String& errorText) override;
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;

   /// Executes the event script when it is current, else regenerates it through FMOD.
   bool _load();
   /// Opens the FMOD project when it is not open; with 'recursive', every group and event too.
   void acquire(bool recursive = false);
   /// Closes the FMOD project and forgets every FMOD handle below it.
   void release();

   FMOD_EVENTPROJECT* getHandle() const { return mHandle; }
   const String& getFileName() const { return mFileName; }
   const String& getMediaPath() const { return mMediaPath; }
   const Vector<SFXFMODEventGroup*>& getGroups() const { return mGroups; }
   const Vector<SFXFMODEvent*>& getEvents() const { return mEvents; }
   /// The groups _load made without a parent, newest first, linked through their sibling link.
   SFXFMODEventGroup* getRootGroups() const { return mRootGroups; }

   void _addGroup(SFXFMODEventGroup* group);
   void _removeGroup(SFXFMODEventGroup* group);
   void _addEvent(SFXFMODEvent* event);
   void _removeEvent(SFXFMODEvent* event);

   /// Set while a project is being removed: groups then leave their data to the project's closing.
   static bool isBeingRemoved() { return smBeingRemoved; }

   /// The event script of a project file: its name with ".cs" appended.
   static String scriptPathFor(const String& fileName);
   /// The text of a designer name inside a datablock name: every character that cannot be part
   /// of a script identifier becomes '_'.
   static String cleanName(const char* name);

protected:
   void _onSystemEvent(S32 event);
   bool _executeScript(const String& scriptPath, bool canRegenerate, bool& failed);
   bool _regenerate();
   void _writeScript(const String& scriptPath);

   String mFileName;
   String mMediaPath;
   FMOD_EVENTPROJECT* mHandle = nullptr;
   SFXFMODEventGroup* mRootGroups = nullptr;
   Vector<SFXFMODEventGroup*> mGroups;
   Vector<SFXFMODEvent*> mEvents;
   bool mSystemHandler = false;

   static bool smBeingRemoved;
};

DefineConsoleType(TypeSFXFMODProject, SFXFMODProject*)
