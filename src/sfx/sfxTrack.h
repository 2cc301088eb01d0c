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

   /// The description; null while a client has not resolved it yet.
   SFXDescription* getDescription() const { return mDescriptionPending ? nullptr : mDescription; }
   void setDescription(SFXDescription* description)
   {
      mDescription = description;
      mDescriptionPending = false;
   }
   /// The parameter name at 'index' (0-7), or null.
   StringTableEntry getParameter(U32 index) const
   {
      return index < MaxNumParameters ? mParameters[index] : nullptr;
   }

protected:
   /// Holds an unresolved reference between unpacking and preloading on a client.
   SFXDescription* mDescription = nullptr;
   /// Set from unpacking to preloading, while mDescription holds the unresolved reference.
   bool mDescriptionPending = false;
   StringTableEntry mParameters[MaxNumParameters] = {};
};
