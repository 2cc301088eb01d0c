#pragma once

// SFXTrack: the abstract base of every datablock the sound system turns into a playing source (a
// sound file, a play list). A track has a description and up to eight parameter names that its
// sources attach to.

#include "console/simDataBlock.h"

class SFXDescription;

class SFXTrack : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   DECLARE_CONOBJECT(SFXTrack);

   static constexpr U32 MaxNumParameters = 8;

   SFXTrack() = default;
   explicit SFXTrack(SFXDescription* description) : mDescription(description) {}

   static void initPersistFields();

   bool processArguments(S32 argc, const char** argv) override;
   bool onAdd() override;
   void onRemove() override;
   void inspectPostApply() override;
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;
   bool preload(bool server, String& errorText) override;
   void onWatchedObjectDeleted(SimObject* object) override;

   /// The description; null while a client has not resolved it yet.
   SFXDescription* getDescription() const { return mDescriptionReference ? nullptr : mDescription; }
   /// Holds 'description' under a deletion watch, in place of an unresolved one.
   void setDescription(SFXDescription* description);
   /// The parameter name at 'index' (0-7), or null.
   StringTableEntry getParameter(U32 index) const
   {
      return index < MaxNumParameters ? mParameters[index] : nullptr;
   }

protected:
   /// Watched once set by the field, the setter, the default or the preload; reads null once the
   /// description is deleted. A track made in code with a description keeps it plain.
   SFXDescription* mDescription = nullptr;
   /// The unresolved reference from unpacking to preloading on a client, kept apart so that no
   /// watch ever takes it for an object.
   SFXDescription* mDescriptionReference = nullptr;
   StringTableEntry mParameters[MaxNumParameters] = {};
};
