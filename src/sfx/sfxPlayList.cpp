/*
 * Defines the play list datablock: its enumerations for script, its slot fields, their repair and
 * their transfer to clients. Slot settings are kept as one array per setting, indexed by slot, and
 * fields, packing and validation all rely on that layout. validate brings each checked setting
 * back into range and runs after edits, on preload and after unpacking. On a client, unpackData
 * stores references to tracks and states, and preload later turns them into pointers; until then
 * the live pointers are null. When a datablock goes away, the slots that point to it are cleared.
 */
#include "sfx/sfxPlayList.h"

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/stream/bitStream.h"
#include "math/mathTypes.h"
#include "sfx/sfxState.h"
#include "sfx/sfxTypes.h"

#include <cmath>

IMPLEMENT_CONOBJECT_FULL(SFXPlayList, 1, AbstractClassRep::NetClassTypeDataBlock, 0, "SFX",
                         "A playback list of SFXProfiles or nested SFXPlayLists.");
DefineSimCreateExport(SFXPlayList);
SIM_REF_TYPE(SFXPlayList);
ConsoleDocClass(SFXPlayList, "A playback list of SFXProfiles or nested SFXPlayLists.");

// --- the enumerations ------------------------------------------------------------------------------

namespace
{
// Takes the entry count from the array itself, so a value added to one of the lists below is
// counted without a second edit. The table keeps a pointer to the array, which therefore has to
// outlive it.
template<U32 N> constexpr EngineEnumTable tableOf(const EngineEnumTable::Value (&values)[N])
{
   return EngineEnumTable{N, values};
}

const EngineEnumTable::Value kLoopModeValues[] = {
    {SFXPlayList::LOOP_All, "All", "If the play list is looped, loop over all slots."},
    {SFXPlayList::LOOP_Single, "Single", "If the play list is looped, loop over the current slot only."},
};
const EngineEnumTable::Value kRandomModeValues[] = {
    {SFXPlayList::RANDOM_NotRandom, "NotRandom", "Play slots in sequential order."},
    {SFXPlayList::RANDOM_StrictRandom, "StrictRandom",
     "Play a strictly random selection of slots; a slot may be played more than once."},
    {SFXPlayList::RANDOM_OrderedRandom, "OrderedRandom", "Play all slots in a shuffled order."},
};
const EngineEnumTable::Value kReplayModeValues[] = {
    {SFXPlayList::REPLAY_IgnorePlaying, "IgnorePlaying",
     "Ignore any sources that the slot still plays and create a new one."},
    {SFXPlayList::REPLAY_RestartPlaying, "RestartPlaying",
     "Restart the sources that the slot still has; create no new one."},
    {SFXPlayList::REPLAY_KeepPlaying, "KeepPlaying",
     "Keep the slot's sources playing as if started now; create no new one."},
    {SFXPlayList::REPLAY_StartNew, "StartNew", "Stop the slot's sources, then create a new one."},
    {SFXPlayList::REPLAY_SkipIfPlaying, "SkipIfPlaying", "Skip the slot while it still has a source."},
};
const EngineEnumTable::Value kStateModeValues[] = {
    {SFXPlayList::STATE_StopWhenDeactivated, "StopWhenDeactivated",
     "Stop the slot's sources when its state becomes inactive."},
    {SFXPlayList::STATE_PauseWhenDeactivated, "PauseWhenDeactivated",
     "Pause the slot's sources when its state becomes inactive and resume them when it is active again."},
    {SFXPlayList::STATE_IgnoreWhenDeactivated, "IgnoreWhenDeactivated",
     "Keep the slot's sources playing when its state becomes inactive."},
};
const EngineEnumTable::Value kTransitionModeValues[] = {
    {SFXPlayList::TRANSITION_None, "None", "No transition."},
    {SFXPlayList::TRANSITION_Wait, "Wait", "Wait until the source started last stops playing."},
    {SFXPlayList::TRANSITION_WaitAll, "WaitAll", "Wait until every source started by the list has stopped."},
    {SFXPlayList::TRANSITION_Stop, "Stop", "Stop the source started last."},
    {SFXPlayList::TRANSITION_StopAll, "StopAll", "Stop every source started by the list."},
};

// These tables live as long as the program because the type descriptions below keep their
// addresses.
const EngineEnumTable kLoopModeTable = tableOf(kLoopModeValues);
const EngineEnumTable kRandomModeTable = tableOf(kRandomModeValues);
const EngineEnumTable kReplayModeTable = tableOf(kReplayModeValues);
const EngineEnumTable kStateModeTable = tableOf(kStateModeValues);
const EngineEnumTable kTransitionModeTable = tableOf(kTransitionModeValues);

// Makes a function that returns one type description. The description is a local static, built on
// the first call, so it is ready whenever the console types further down ask for it during
// start-up.
#define SFX_PLAYLIST_ENUM_TYPE(function, exportName, table, docs)                                            \
   const EngineTypeInfo* function()                                                                          \
   {                                                                                                         \
      static EngineZeroedTypeInfo type(exportName, engineApiGlobalScope(), EngineTypeKindEnum, sizeof(S32),  \
                                       docs, EngineTypeInstantiable, nullptr, &table);                       \
      return &type;                                                                                          \
   }

SFX_PLAYLIST_ENUM_TYPE(engineTypeLoopMode, "SFXPlayListLoopMode", kLoopModeTable,
                       "Playlist behavior when description is set to loop.")
SFX_PLAYLIST_ENUM_TYPE(engineTypeRandomMode, "SFXPlayListRandomMode", kRandomModeTable,
                       "Randomization pattern to apply to playlist slot playback order.")
SFX_PLAYLIST_ENUM_TYPE(engineTypeReplayMode, "SFXPlayListReplayMode", kReplayModeTable,
                       "Behavior when hitting the play stage of a slot that is still playing from a "
                       "previous cycle.")
SFX_PLAYLIST_ENUM_TYPE(engineTypeStateMode, "SFXPlayListStateMode", kStateModeTable,
                       "Reaction behavior when a state is changed incompatibly on a slot that has "
                       "already started playing.")
SFX_PLAYLIST_ENUM_TYPE(engineTypeTransitionMode, "SFXPlayListTransitionMode", kTransitionModeTable,
                       "Playlist behavior when transitioning in and out of invididual slots.")
#undef SFX_PLAYLIST_ENUM_TYPE

} // namespace

// The type numbers for the field registrations below. Each is passed by address to its console
// type object, and initPersistFields reads it by value, so the numbers have to be assigned before
// the fields are registered.
S32 TypeSFXPlayListLoopMode = -1;
S32 TypeSFXPlayListRandomMode = -1;
S32 TypeSFXPlayListReplayMode = -1;
S32 TypeSFXPlayListStateMode = -1;
S32 TypeSFXPlayListTransitionMode = -1;
static SFXEnumConsoleType sLoopModeType(&TypeSFXPlayListLoopMode, "TypeSFXPlayListLoopMode",
                                        engineTypeLoopMode());
static SFXEnumConsoleType sRandomModeType(&TypeSFXPlayListRandomMode, "TypeSFXPlayListRandomMode",
                                          engineTypeRandomMode());
static SFXEnumConsoleType sReplayModeType(&TypeSFXPlayListReplayMode, "TypeSFXPlayListReplayMode",
                                          engineTypeReplayMode());
static SFXEnumConsoleType sStateModeType(&TypeSFXPlayListStateMode, "TypeSFXPlayListStateMode",
                                         engineTypeStateMode());
static SFXEnumConsoleType sTransitionModeType(&TypeSFXPlayListTransitionMode, "TypeSFXPlayListTransitionMode",
                                              engineTypeTransitionMode());

// --- slots -----------------------------------------------------------------------------------------

namespace
{
// Gives every slot the same base value and empty random bounds, so that a new slot plays with
// exact values until bounds are set.
void fillVariant(SFXPlayList::VariantValue& variant, F32 value)
{
   for (U32 i = 0; i < SFXPlayList::NUM_SLOTS; i++)
   {
      variant.value[i] = value;
      variant.variance[i] = Point2F(0.0f, 0.0f);
   }
}

// Replaces NaN and both infinities with the fallback; any other value passes through unchanged.
F32 finiteOr(F32 value, F32 fallback)
{
   return std::isfinite(value) ? value : fallback;
}
} // namespace

// Sets up a list that plays its slots one after another: nothing to wait for on the way in, and a
// wait for the slot's sound on the way out.
SFXPlayList::SlotData::SlotData()
{
   fillVariant(delayTimeIn, 0.0f);
   fillVariant(delayTimeOut, 0.0f);
   // A negative fade or distance means that the track's own setting applies, which is why these
   // start at -1 while the delays start at 0 and the scales at 1.
   fillVariant(fadeTimeIn, -1.0f);
   fillVariant(fadeTimeOut, -1.0f);
   fillVariant(minDistance, -1.0f);
   fillVariant(maxDistance, -1.0f);
   fillVariant(volumeScale, 1.0f);
   fillVariant(pitchScale, 1.0f);
   for (U32 i = 0; i < NUM_SLOTS; i++)
   {
      replayMode[i] = REPLAY_IgnorePlaying;
      transitionIn[i] = TRANSITION_None;
      transitionOut[i] = TRANSITION_Wait;
      repeatCount[i] = 0;
      state[i] = nullptr;
      stateMode[i] = STATE_StopWhenDeactivated;
      track[i] = nullptr;
   }
}

SFXPlayList::SFXPlayList() = default;

void SFXPlayList::initPersistFields()
{
   REGISTER_FIELDS_ONCE(SFXPlayList);
// Registers one member of the slot data as a field with one element per slot. This works because
// each member named here is itself an array over the slots; a variant's values and its bounds are
// two separate arrays and so become two fields.
#define SLOT_FIELD(name, type, member, docs)                                                                 \
   registerFieldElements(name, type, Offset(mSlots.member, SFXPlayList), NUM_SLOTS, docs)

   beginFieldGroup("Sound");
   registerField("random", TypeSFXPlayListRandomMode, Offset(mRandomMode, SFXPlayList),
                 "Slot playback order randomization pattern.");
   registerField("loopMode", TypeSFXPlayListLoopMode, Offset(mLoopMode, SFXPlayList),
                 "Behavior when description has looping enabled.");
   registerField("numSlotsToPlay", TypeS32, Offset(mNumSlotsToPlay, SFXPlayList),
                 "Number of slots to play.\nUp to the maximum number of slots, this may be set to a "
                 "lower value than the number of slots in use to play only some of them.");
   beginFieldArray("slots", NUM_SLOTS);
   SLOT_FIELD("track", TypeSFXTrackName, track, "Track to play in this slot.");
   SLOT_FIELD("replay", TypeSFXPlayListReplayMode, replayMode,
              "Behavior when an already playing sound is encountered on this slot from a previous cycle.");
   SLOT_FIELD("transitionIn", TypeSFXPlayListTransitionMode, transitionIn,
              "Behavior when moving into this slot.");
   SLOT_FIELD("transitionOut", TypeSFXPlayListTransitionMode, transitionOut,
              "Behavior when moving out of this slot.");
   SLOT_FIELD("delayTimeIn", TypeF32, delayTimeIn.value,
              "Seconds to wait after moving into slot before "
              "transitionIn.");
   SLOT_FIELD("delayTimeInVariance", TypePoint2F, delayTimeIn.variance,
              "Bounds on randomization of delayTimeIn.");
   SLOT_FIELD("delayTimeOut", TypeF32, delayTimeOut.value,
              "Seconds to wait before moving out of slot after transitionOut.");
   SLOT_FIELD("delayTimeOutVariance", TypePoint2F, delayTimeOut.variance,
              "Bounds on randomization of delayTimeOut.");
   SLOT_FIELD("fadeTimeIn", TypeF32, fadeTimeIn.value,
              "Seconds to fade sound in (-1 to use the track's own fadeInTime.)");
   SLOT_FIELD("fadeTimeInVariance", TypePoint2F, fadeTimeIn.variance,
              "Bounds on randomization of fadeInTime.");
   SLOT_FIELD("fadeTimeOut", TypeF32, fadeTimeOut.value,
              "Seconds to fade sound out (-1 to use the track's own fadeOutTime.)");
   SLOT_FIELD("fadeTimeOutVariance", TypePoint2F, fadeTimeOut.variance,
              "Bounds on randomization of fadeOutTime.");
   SLOT_FIELD("referenceDistance", TypeF32, minDistance.value,
              "referenceDistance to set for 3D sounds in this slot (<0 to use the track's own).");
   SLOT_FIELD("referenceDistanceVariance", TypePoint2F, minDistance.variance,
              "Bounds on randomization of referenceDistance.");
   SLOT_FIELD("maxDistance", TypeF32, maxDistance.value,
              "maxDistance to apply to 3D sounds in this slot (<0 to use the track's own).");
   SLOT_FIELD("maxDistanceVariance", TypePoint2F, maxDistance.variance,
              "Bounds on randomization of maxDistance.");
   SLOT_FIELD("volumeScale", TypeF32, volumeScale.value,
              "Scale factor to apply to volume of sounds played on "
              "this list slot.");
   SLOT_FIELD("volumeScaleVariance", TypePoint2F, volumeScale.variance,
              "Bounds on randomization of volumeScale.");
   SLOT_FIELD("pitchScale", TypeF32, pitchScale.value,
              "Scale factor to apply to pitch of sounds played on this list slot.");
   SLOT_FIELD("pitchScaleVariance", TypePoint2F, pitchScale.variance,
              "Bounds on randomization of pitchScale.");
   SLOT_FIELD("repeatCount", TypeS32, repeatCount,
              "Number of times to loop this slot.\n0 and 1 both play the slot once.");
   SLOT_FIELD("state", TypeSFXStateName, state, "State that must be active for this slot to play.");
   SLOT_FIELD("stateMode", TypeSFXPlayListStateMode, stateMode,
              "Behavior when assigned state is deactivated while slot is playing.");
   endFieldArray("slots");
   endFieldGroup("Sound");

   beginFieldGroup("Debug");
   registerField("trace", TypeBool, Offset(mTrace, SFXPlayList),
                 "Enable/disable execution tracing for this playlist (local only).");
   endFieldGroup("Debug");

   Parent::initPersistFields();
#undef SLOT_FIELD
}

// Repairs settings in place instead of rejecting them, and can run any number of times: a list
// that is already valid is left as it is. Track and state pointers, repeat counts and the trace
// flag are not touched.
void SFXPlayList::validate()
{
   // Taken as unsigned, a negative count is above 16 as well.
   if (U32(mNumSlotsToPlay) > NUM_SLOTS)
      mNumSlotsToPlay = NUM_SLOTS;

   // Values outside their enumeration would index past the slot arrays or pick no instruction.
   if (mRandomMode < RANDOM_NotRandom || mRandomMode > RANDOM_OrderedRandom)
      mRandomMode = RANDOM_NotRandom;
   if (mLoopMode < LOOP_All || mLoopMode > LOOP_Single)
      mLoopMode = LOOP_All;

   // The variants whose bounds are put in order below. The two distances are not among them; their
   // values and bounds are only made finite.
   VariantValue* ordered[] = {&mSlots.fadeTimeIn,   &mSlots.fadeTimeOut, &mSlots.delayTimeIn,
                              &mSlots.delayTimeOut, &mSlots.volumeScale, &mSlots.pitchScale};
   struct Default
   {
      VariantValue* variant;
      F32 value;
   };
   // The replacement for a value that is not finite, the same as a new slot would have. Keep these
   // numbers in step with the SlotData constructor.
   const Default defaults[] = {{&mSlots.fadeTimeIn, -1.0f},  {&mSlots.fadeTimeOut, -1.0f},
                               {&mSlots.delayTimeIn, 0.0f},  {&mSlots.delayTimeOut, 0.0f},
                               {&mSlots.volumeScale, 1.0f},  {&mSlots.pitchScale, 1.0f},
                               {&mSlots.minDistance, -1.0f}, {&mSlots.maxDistance, -1.0f}};

   for (U32 i = 0; i < NUM_SLOTS; i++)
   {
      // This has to come before the ordering step: a comparison with NaN is false, so a NaN bound
      // would pass through that step unnoticed.
      for (const Default& entry : defaults)
      {
         entry.variant->value[i] = finiteOr(entry.variant->value[i], entry.value);
         entry.variant->variance[i].x = finiteOr(entry.variant->variance[i].x, 0.0f);
         entry.variant->variance[i].y = finiteOr(entry.variant->variance[i].y, 0.0f);
      }
      // A lower bound above the upper one is pulled down to it; the two are not swapped. Bounds
      // (3, 1) become (1, 1), and (NaN, -2) first becomes (0, -2) and then (-2, -2).
      for (VariantValue* variant : ordered)
         if (variant->variance[i].x > variant->variance[i].y)
            variant->variance[i].x = variant->variance[i].y;

      // The packed form of a mode has room for more values than the enumeration has. Three bits
      // carry eight values but there are five replay modes, so even a complete packet can deliver
      // a number that needs this check.
      if (mSlots.replayMode[i] < REPLAY_IgnorePlaying || mSlots.replayMode[i] > REPLAY_SkipIfPlaying)
         mSlots.replayMode[i] = REPLAY_IgnorePlaying;
      if (mSlots.transitionIn[i] < TRANSITION_None || mSlots.transitionIn[i] > TRANSITION_StopAll)
         mSlots.transitionIn[i] = TRANSITION_None;
      // An invalid mode falls back to None here, not to the Wait that a new slot starts with, so
      // the list does not wait for the sound of such a slot.
      if (mSlots.transitionOut[i] < TRANSITION_None || mSlots.transitionOut[i] > TRANSITION_StopAll)
         mSlots.transitionOut[i] = TRANSITION_None;
      if (mSlots.stateMode[i] < STATE_StopWhenDeactivated ||
          mSlots.stateMode[i] > STATE_IgnoreWhenDeactivated)
         mSlots.stateMode[i] = STATE_StopWhenDeactivated;
   }
}

void SFXPlayList::inspectPostApply()
{
   // Runs before the parent's handling, so whatever the parent does with the edited datablock
   // already sees repaired values.
   validate();
   Parent::inspectPostApply();
}

// Repairs the settings on both sides, and on a client turns the references read by unpackData into
// pointers. The references are resolved once per unpacking; later calls return the outcome of that
// attempt.
bool SFXPlayList::preload(bool server, String& errorText)
{
   if (!Parent::preload(server, errorText))
      return false;
   validate();
   // An earlier attempt failed. Its references are used up, so the same error is reported again
   // until unpackData brings new data and clears it.
   if (!server && !mResolveError.hasNoChars())
   {
      errorText = mResolveError;
      return false;
   }
   // The server has nothing to resolve, and a client only after unpackData has set the flag.
   if (server || !mReferencesPending)
      return true;

   // Every slot is resolved, so that none keeps an unresolved reference; the first failure is
   // the one reported.
   mReferencesPending = false;
   bool resolved = true;
   for (U32 i = 0; i < NUM_SLOTS; i++)
   {
      String error;
      // If the track fails, the state on the right of the || is not attempted.
      if (!sfxResolveInto(mSlots.track[i], mTrackReferences[i], error) ||
          !sfxResolveInto(mSlots.state[i], mStateReferences[i], error))
      {
         // Only the first failing slot sets the message. If slots 2 and 5 both fail, the error of
         // slot 2 is reported, yet slots 3 to 15 are still worked through.
         if (resolved)
            errorText = error;
         resolved = false;
         // The state may have been skipped after a failed track, so its pointer and its reference
         // are cleared by hand; otherwise the unresolved reference would stay behind.
         mSlots.state[i] = nullptr;
         mStateReferences[i] = nullptr;
      }
   }
   // Remembered so that the next preload fails with the same text although nothing is pending any
   // more.
   if (!resolved)
      mResolveError = errorText;
   return resolved;
}

namespace
{
// Writes three runs: the values of all slots, then all lower bounds, then all upper bounds. With
// 16 slots that makes 48 floats for one variant. readVariants has to follow the same order.
void writeVariants(BitStream* stream, const SFXPlayList::VariantValue& variant)
{
   for (F32 value : variant.value)
      stream->writeF32(value);
   for (const Point2F& bounds : variant.variance)
      stream->writeF32(bounds.x);
   for (const Point2F& bounds : variant.variance)
      stream->writeF32(bounds.y);
}

// Fills the variant in the order of writeVariants. The numbers are taken as they come; NaN and
// reversed bounds are dealt with by validate at the end of unpackData.
void readVariants(BitStream* stream, SFXPlayList::VariantValue& variant)
{
   for (F32& value : variant.value)
      stream->readF32(value);
   for (Point2F& bounds : variant.variance)
      stream->readF32(bounds.x);
   for (Point2F& bounds : variant.variance)
      stream->readF32(bounds.y);
}
} // namespace

// Writes the list in a fixed order with no tags or lengths, so unpackData has to read the same
// fields with the same bit widths. A change to one needs the same change in the other. The trace
// flag is left out because it applies locally only.
void SFXPlayList::packData(BitStream* stream)
{
   Parent::packData(stream);
   // The masks cut a value to the bits that are written. A mode in its valid range passes
   // unchanged; a stray 5 in this two-bit field would be sent as 1.
   stream->writeIntBits(U32(mRandomMode) & 3, 2);
   stream->writeIntBits(U32(mLoopMode) & 1, 1);
   // Five bits are needed because the count may be 16, one more than four bits can hold. They can
   // also carry 17 to 31, which validate on the reading side cuts back to 16.
   stream->writeIntBits(U32(mNumSlotsToPlay) & 31, 5);
   // Each mode goes out as a run over all slots, not slot by slot: first all replay modes, then
   // all transitions in, and so on.
   for (S32 mode : mSlots.replayMode)
      stream->writeIntBits(U32(mode) & 7, 3);
   for (S32 mode : mSlots.transitionIn)
      stream->writeIntBits(U32(mode) & 7, 3);
   for (S32 mode : mSlots.transitionOut)
      stream->writeIntBits(U32(mode) & 7, 3);
   for (S32 mode : mSlots.stateMode)
      stream->writeIntBits(U32(mode) & 3, 2);
   writeVariants(stream, mSlots.fadeTimeIn);
   writeVariants(stream, mSlots.fadeTimeOut);
   writeVariants(stream, mSlots.delayTimeIn);
   writeVariants(stream, mSlots.delayTimeOut);
   writeVariants(stream, mSlots.volumeScale);
   writeVariants(stream, mSlots.pitchScale);
   for (S32 count : mSlots.repeatCount)
      stream->writeU32(count);
   // States go before tracks, and both use the same reference format.
   for (SFXState* state : mSlots.state)
      sfxWriteTrack(stream, state);
   for (SFXTrack* track : mSlots.track)
      sfxWriteTrack(stream, track);
}

// Reads what packData wrote and leaves the list in its unresolved form: settings are usable at
// once, while tracks and states have to wait for preload.
void SFXPlayList::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   // Two bits can deliver a 3, for which there is no random mode. Such numbers stay in the members
   // only until validate runs at the end.
   mRandomMode = S32(stream->readIntBits(2));
   mLoopMode = S32(stream->readIntBits(1));
   mNumSlotsToPlay = S32(stream->readIntBits(5));
   for (S32& mode : mSlots.replayMode)
      mode = S32(stream->readIntBits(3));
   for (S32& mode : mSlots.transitionIn)
      mode = S32(stream->readIntBits(3));
   for (S32& mode : mSlots.transitionOut)
      mode = S32(stream->readIntBits(3));
   for (S32& mode : mSlots.stateMode)
      mode = S32(stream->readIntBits(2));
   readVariants(stream, mSlots.fadeTimeIn);
   readVariants(stream, mSlots.fadeTimeOut);
   readVariants(stream, mSlots.delayTimeIn);
   readVariants(stream, mSlots.delayTimeOut);
   readVariants(stream, mSlots.volumeScale);
   readVariants(stream, mSlots.pitchScale);
   for (S32& count : mSlots.repeatCount)
      stream->readU32(count);
   for (U32 i = 0; i < NUM_SLOTS; i++)
   {
      // What is read goes into the separate reference array and is not yet an object to work with.
      // The live pointer is set to null so that nothing uses an object from an earlier version of
      // the data before preload has resolved the new reference.
      sfxReadTrack(stream, reinterpret_cast<void**>(&mStateReferences[i]));
      mSlots.state[i] = nullptr;
   }
   for (U32 i = 0; i < NUM_SLOTS; i++)
   {
      sfxReadTrack(stream, reinterpret_cast<void**>(&mTrackReferences[i]));
      mSlots.track[i] = nullptr;
   }
   // Tells preload to resolve the references, and makes _onDataBlockRemoved pass over this list in
   // the meantime.
   mReferencesPending = true;
   // Drops the failure of earlier data; otherwise preload would return that error without trying
   // the new references.
   mResolveError = String();
   // Values off the wire are made safe at once, before anything can read them.
   validate();
}

// Searches the play lists in the track set for the removed object and sets the matching slots to
// null, so that no slot keeps a pointer to a deleted track or state. The object is only compared
// by address, so it may be of any class.
void SFXPlayList::_onDataBlockRemoved(SimObject* object)
{
   // The track set is asked for only while the object system runs. Without it there are no lists
   // to search.
   if (!Sim::isRunning())
      return;
   SimSet* tracks = Sim::getSFXTrackSet();
   for (U32 i = 0; tracks && i < tracks->size(); i++)
   {
      // The set holds other kinds of tracks as well; the cast filters them out.
      SFXPlayList* list = dynamic_cast<SFXPlayList*>(tracks->at(i));
      // A list that waits for preload has null in all its live pointers, set by unpackData, so
      // there is nothing to clear.
      if (!list || list->mReferencesPending)
         continue;
      // All slots are checked without stopping at the first match, because the same track or state
      // may be used in several slots.
      for (U32 slot = 0; slot < NUM_SLOTS; slot++)
      {
         if (list->mSlots.track[slot] == object)
            list->mSlots.track[slot] = nullptr;
         if (list->mSlots.state[slot] == object)
            list->mSlots.state[slot] = nullptr;
      }
   }
}
