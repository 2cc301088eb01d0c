#pragma once

// SFXFMODEvent: a playable event of a designer project, a track whose sources are FMOD event
// sources. It carries the event's FMOD name, its group and the range and value of up to eight
// FMOD parameters, which become SFXParameters on the channel User0 shared by name.

#include "core/util/str.h"
#include "fmod.h"
#include "math/mPoint2.h"
#include "sfx/sfxTrack.h"

class SFXFMODEventGroup;

class SFXFMODEvent : public SFXTrack
{
   typedef SFXTrack Parent;
   friend class SFXFMODEventGroup;
   friend class SFXFMODProject;

public:
   DECLARE_CONOBJECT(SFXFMODEvent);

   SFXFMODEvent() = default;
   /// An event read from FMOD (information-only handle), with its description made and
   /// registered; the event itself is not registered yet.
   SFXFMODEvent(SFXFMODEventGroup* group, FMOD_EVENT* handle);

   static void initPersistFields();

   bool onAdd() override;
   void onRemove() override;
   bool preload(bool server, String& errorText) override;
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;

   /// Opens the information-only FMOD event when it is not open.
   void acquire();
   /// Frees the event's data in FMOD and forgets the handle.
   void release();
   String getQualifiedName() const;

   const String& getFMODName() const { return mName; }
   SFXFMODEventGroup* getEventGroup() const { return mGroup; }
   FMOD_EVENT* getHandle() const { return mHandle; }
   const Point2F& getParameterRange(U32 index) const { return mParameterRanges[index]; }
   F32 getParameterValue(U32 index) const { return mParameterValues[index]; }

protected:
   /// Makes an SFXParameter for every named slot that has none yet.
   void _createParameters();
   /// Joins the group's event list and the project's events.
   void _link();

   SFXFMODEventGroup* mGroup = nullptr;
   String mName;
   Point2F mParameterRanges[MaxNumParameters];
   F32 mParameterValues[MaxNumParameters] = {};
   FMOD_EVENT* mHandle = nullptr;
   SFXFMODEvent* mSibling = nullptr;
   S32 mGroupId = 0;
   bool mLinked = false;
};

DefineConsoleType(TypeSFXFMODEvent, SFXFMODEvent*)
