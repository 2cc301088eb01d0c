/*
 * Carries a sound's settings from the server object to its ghosts and turns them into a playing
 * source there. On the server, an edit of a field listed in kFieldBits marks its bit in mDirty,
 * and packUpdate writes the marked settings. On the ghost, unpackUpdate stores them and marks
 * their bits again, and applyChanges then either replaces the source or adjusts the one it has.
 * The first update waits for onAdd, so a source is made only for a registered ghost. Play and stop
 * requests travel beside the settings as bits of the update mask.
 */
#include "gameObjects/world/sfxEmitter.h"

#include "console/console.h"
#include "console/scriptEval.h"
#include "console/sim.h"
#include "console/watchedSlot.h"
#include "core/stream/bitStream.h"
#include "core/strings/internTable.h"
#include "scene/objectTypes.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxProfile.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxSystem.h"
#include "sfx/sfxTrack.h"
#include "sfx/sfxTypes.h"

#include <algorithm>
#include <cstring>

namespace
{
/// The settings whose change needs a new source.
constexpr U32 kRecreateBits = SFXEmitter::TrackDirty | SFXEmitter::FileNameDirty |
                              SFXEmitter::IsLoopingDirty | SFXEmitter::Is3DDirty |
                              SFXEmitter::IsStreamingDirty | SFXEmitter::TrackOnlyDirty;

// Ties a script field name to the bit that an edit of the field marks. The names must match those
// registered by initPersistFields or the parent class; a field without an entry, such as
// playOnAdd, marks nothing.
struct FieldBit
{
   const char* name;
   U32 bit;
};
// Position and rotation share TransformDirty because they travel together as one matrix.
const FieldBit kFieldBits[] = {
    {"track", SFXEmitter::TrackDirty},
    {"fileName", SFXEmitter::FileNameDirty},
    {"volume", SFXEmitter::VolumeDirty},
    {"pitch", SFXEmitter::PitchDirty},
    {"isLooping", SFXEmitter::IsLoopingDirty},
    {"isStreaming", SFXEmitter::IsStreamingDirty},
    {"is3D", SFXEmitter::Is3DDirty},
    {"referenceDistance", SFXEmitter::MinDistanceDirty},
    {"maxDistance", SFXEmitter::MaxDistanceDirty},
    {"coneInsideAngle", SFXEmitter::ConeInsideAngleDirty},
    {"coneOutsideAngle", SFXEmitter::ConeOutsideAngleDirty},
    {"coneOutsideVolume", SFXEmitter::ConeOutsideVolumeDirty},
    {"position", SFXEmitter::TransformDirty},
    {"rotation", SFXEmitter::TransformDirty},
    {"scale", SFXEmitter::TransformDirty},
    {"sourceGroup", SFXEmitter::SourceGroupDirty},
    {"fadeInTime", SFXEmitter::FadeInTimeDirty},
    {"fadeOutTime", SFXEmitter::FadeOutTimeDirty},
    {"scatterDistance", SFXEmitter::ScatterDistanceDirty},
    {"useTrackDescriptionOnly", SFXEmitter::TrackOnlyDirty},
};

// Takes the pointer by reference and leaves it null, so a second call does nothing. onRemove and
// the destructor rely on this, since both call it on the same member.
void deleteSource(SFXSource*& source)
{
   if (!source)
      return;
   // A registered source has to leave through deleteObject, which also unregisters it; plain
   // delete is only for one that is not registered.
   if (source->isProperlyAdded())
      source->deleteObject();
   else
      delete source;
   source = nullptr;
}
} // namespace

SFXEmitter::SFXEmitter()
{
   mTypeMask |= MarkerObjectType;
   mDefaultTypeMask |= MarkerObjectType;
   // ScopeAlways ghosts the emitter to clients however far away it is, so the source already
   // exists when the listener comes near.
   addNetFlags(Ghostable | ScopeAlways);
   // The box reaches 1 unit each way, so a uniform scale equal to the range makes it reach exactly
   // as far as the range: with a maxDistance of 100 it spans -100 to 100 on each axis.
   mObjBox = Box3F(Point3F(-1.0f, -1.0f, -1.0f), Point3F(1.0f, 1.0f, 1.0f));
   mDescription.mIsLooping = true;
   mDescription.mIsStreaming = false;
   mDescription.mIs3D = true;
   mDescription.mFadeInTime = -1.0f;
   mDescription.mFadeOutTime = -1.0f;
}

SFXEmitter::~SFXEmitter()
{
   // The source goes before the profile because it may have been made from mLocalProfile. If
   // onRemove has run, mSource is already null here.
   deleteSource(mSource);
   delete mLocalProfile;
}

// Compares the name with each table entry: "position" gives TransformDirty, 4096, while null,
// "playOnAdd" or an unknown name gives 0.
U32 SFXEmitter::dirtyBitOf(const char* fieldName)
{
   if (!fieldName)
      return 0;
   for (const FieldBit& field : kFieldBits)
      if (std::strcmp(field.name, fieldName) == 0)
         return field.bit;
   return 0;
}

bool SFXEmitter::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (isClientObject())
   {
      // The initial unpackUpdate only stored the settings and their bits, so the ghost's first
      // source is made here.
      applyChanges();
      if (mPlayOnAdd && mSource)
         mSource->play(-1.0f);
   }
   else
   {
      // A server object makes no source and does not run applyChanges here, so its description is
      // validated directly.
      mDescription.validate();
      resolveLegacyFields();
   }
   const F32 range = mDescription.mMaxDistance;
   // The parent's setScale is used because the emitter's own would mark maxDistance as edited. The
   // scale has to be set before the world box is computed and the object joins the scene.
   Parent::setScale(Point3F(range, range, range));
   updateWorldBounds();
   attachToScene();
   return true;
}

void SFXEmitter::resolveLegacyFields()
{
   static StringTableEntry sProfile = gInternTable->intern("profile");
   static StringTableEntry sChannel = gInternTable->intern("channel");
   static StringTableEntry sSourceGroup = gInternTable->intern("sourceGroup");
   // Older levels named the track "profile".
   const char* profile = lookupFieldValue(sProfile, nullptr);
   // A track that is already set wins, and the old name is then left as it is.
   if (!mTrack && profile && profile[0])
   {
      // The lookup can find an object of another class; the cast turns that into null, so it is
      // reported just like a name that finds nothing.
      if (SFXTrack* track = dynamic_cast<SFXTrack*>(Sim::lookupObject(profile)))
      {
         WatchedSlot::hold(this, mTrack, track);
         // Emptied once the track is held, so the old name is not resolved again. A name that
         // could not be resolved stays in the field.
         storeFieldValue(sProfile, nullptr, "");
      }
      else
         Con::errorPrintf("SFXEmitter::onAdd - No SFXTrack '%s' in SFXEmitter '%i' (%s)", profile,
                          S32(getId()), getName() ? getName() : "");
   }
   // ... and its source group by a channel number, which the game's scripts map to a group. Only
   // a number goes into the script line.
   const char* channel = lookupFieldValue(sChannel, nullptr);
   if (channel && channel[0])
   {
      const String number(channel);
      if (SFXSource* group = sfxSourceGroupOfOldChannel(number.chars()))
      {
         // The group is stored by its id through the sourceGroup field, not held in the slot
         // directly as the track is.
         storeFieldValue(sSourceGroup, nullptr, group->getIdString());
         storeFieldValue(sChannel, nullptr, "");
      }
      else
         Con::errorPrintf("SFXEmitter::onAdd - could not resolve channel '%s' to SFXSource", number.chars());
   }
}

void SFXEmitter::onRemove()
{
   // The sound ends before the emitter leaves the scene, and the parent's onRemove comes last, as
   // its onAdd came first.
   deleteSource(mSource);
   detachFromScene();
   Parent::onRemove();
}

void SFXEmitter::onStaticFieldModified(const char* fieldName, const char* value)
{
   Parent::onStaticFieldModified(fieldName, value);
   // Ghosts get their settings from the server, so an edit made on a ghost marks nothing to send.
   if (isClientObject())
      return;
   // Only the field just set travels: an earlier unsent edit is forgotten.
   mDirty = dirtyBitOf(fieldName);
   // The two marks differ: DirtyUpdate says that an update is due, mDirty says which settings it
   // carries.
   if (mDirty)
      markDirtyBits(DirtyUpdate);
}

F32 SFXEmitter::rangeForScale() const
{
   // Falls back to the emitter's own range unless the flag, a track and that track's description
   // are all there.
   if (mUseTrackDescriptionOnly && mTrack && mTrack->getDescription())
      return mTrack->getDescription()->mMaxDistance;
   return mDescription.mMaxDistance;
}

void SFXEmitter::setTransform(const MatrixF& matrix)
{
   Parent::setTransform(matrix);
   // A move is noted in the update mask and not in mDirty, so a field edit, which overwrites
   // mDirty, cannot lose it. packUpdate writes the matrix for either mark.
   markDirtyBits(TransformUpdate);
}

void SFXEmitter::setScale(const Point3F& scale)
{
   // The new range is the mean of the three axes, but not below the reference distance: a scale of
   // (10, 20, 30) gives 20, or 25 when mMinDistance is 25.
   F32 range;
   // Here the track decides the range: the scale asked for is ignored and no setting is marked.
   if (mUseTrackDescriptionOnly && mTrack && mTrack->getDescription())
      range = mTrack->getDescription()->mMaxDistance;
   else
   {
      // Scaling the emitter edits its range.
      range = std::max((scale.x + scale.y + scale.z) / 3.0f, mDescription.mMinDistance);
      mDescription.mMaxDistance = range;
      mDirty |= MaxDistanceDirty;
      markDirtyBits(DirtyUpdate);
   }
   Parent::setScale(Point3F(range, range, range));
}

void SFXEmitter::inspectPostApply()
{
   // An edit of maxDistance writes only the field, so the scale is brought level with it here: a
   // range of 50 gives a scale of (50, 50, 50).
   const F32 range = rangeForScale();
   Parent::setScale(Point3F(range, range, range));
   // The scene object's post-apply marks the bit that is the emitter's play bit: applying an edit
   // starts the sound on every client.
   Parent::inspectPostApply();
}

void SFXEmitter::play()
{
   if (mSource)
   {
      mSource->play(-1.0f);
      return;
   }
   // Both requests are cleared first so that the latest one wins: stop followed by play before the
   // next update sends only play.
   clearDirtyBits(PlayUpdate | StopUpdate);
   markDirtyBits(PlayUpdate);
}

void SFXEmitter::stop()
{
   if (mSource)
   {
      mSource->stop(-1.0f);
      return;
   }
   clearDirtyBits(PlayUpdate | StopUpdate);
   markDirtyBits(StopUpdate);
}

bool SFXEmitter::listenerWithinRange() const
{
   // The answer is false for a sound that is not 3D and when there is no sound system or listener.
   // The limit itself counts as inside: with a range of 100, a listener offset by (60, 80, 0) is
   // exactly 100 away and within range.
   SFXSystem* system = SFXSystem::getSingleton();
   if (!mDescription.mIs3D || !system || system->getNumListeners() == 0)
      return false;
   const Point3F listener = system->getListener(0).transform.getPosition();
   return (listener - transformRef().getPosition()).len() <= mDescription.mMaxDistance;
}

// Writes a flag per setting, followed by the value when the flag is set; unpackUpdate must read
// everything in this same order. After an edit of the volume alone, the other settings' flags are
// 0 and cost no more than that.
U32 SFXEmitter::packUpdate(NetConnection* connection, U32 mask, BitStream* stream)
{
   const U32 remaining = Parent::packUpdate(connection, mask, stream);
   U32 dirty = mDirty;
   if (stream->putFlag((mask & InitialUpdate) != 0))
   {
      // A new ghost has none of the settings, so it gets all of them and the transform. Play and
      // stop requests are dropped, since mPlayOnAdd decides in onAdd whether it starts.
      dirty = AllDirty;
      mask |= TransformUpdate;
      mask &= ~(PlayUpdate | StopUpdate);
   }
   stream->putFlag(mPlayOnAdd);
   if (stream->putFlag((mask & TransformUpdate) != 0 || (dirty & TransformDirty) != 0))
      stream->writeTransformMatrix(mObjToWorld);
   if (stream->putFlag(dirty & TrackDirty))
      sfxWriteTrack(stream, mTrack);
   // The limit of 255 characters leaves room for the terminator in the reader's 256-byte buffer.
   if (stream->putFlag(dirty & FileNameDirty))
      stream->writePackedString(mFileName.chars(), 255);
   if (stream->putFlag(dirty & VolumeDirty))
      stream->writeF32(mDescription.mVolume);
   if (stream->putFlag(dirty & PitchDirty))
      stream->writeF32(mDescription.mPitch);
   if (stream->putFlag(dirty & IsLoopingDirty))
      stream->putFlag(mDescription.mIsLooping);
   if (stream->putFlag(dirty & IsStreamingDirty))
      stream->putFlag(mDescription.mIsStreaming);
   if (stream->putFlag(dirty & Is3DDirty))
      stream->putFlag(mDescription.mIs3D);
   if (stream->putFlag(dirty & MinDistanceDirty))
      stream->writeF32(mDescription.mMinDistance);
   if (stream->putFlag(dirty & MaxDistanceDirty))
      stream->writeF32(mDescription.mMaxDistance);
   // The signed angle travels as its 32 raw bits and is cast back on arrival: -1 goes out as
   // 4294967295 and is read as -1 again.
   if (stream->putFlag(dirty & ConeInsideAngleDirty))
      stream->writeIntBits(U32(mDescription.mConeInsideAngle), 32);
   if (stream->putFlag(dirty & ConeOutsideAngleDirty))
      stream->writeIntBits(U32(mDescription.mConeOutsideAngle), 32);
   if (stream->putFlag(dirty & ConeOutsideVolumeDirty))
      stream->writeF32(mDescription.mConeOutsideVolume);
   if (stream->putFlag(dirty & SourceGroupDirty))
      sfxWriteSource(stream, mDescription.mSourceGroup);
   if (stream->putFlag(dirty & FadeInTimeDirty))
      stream->writeF32(mDescription.mFadeInTime);
   if (stream->putFlag(dirty & FadeOutTimeDirty))
      stream->writeF32(mDescription.mFadeOutTime);
   if (stream->putFlag(dirty & ScatterDistanceDirty))
   {
      stream->writeF32(mDescription.mScatterDistance.x);
      stream->writeF32(mDescription.mScatterDistance.y);
      stream->writeF32(mDescription.mScatterDistance.z);
   }
   mDirty = 0;
   // These three flags are the values themselves and are part of every update, so no presence flag
   // precedes them.
   stream->putFlag(mUseTrackDescriptionOnly);
   stream->putFlag((mask & PlayUpdate) != 0);
   stream->putFlag((mask & StopUpdate) != 0);
   return remaining;
}

void SFXEmitter::unpackUpdate(NetConnection* connection, BitStream* stream)
{
   Parent::unpackUpdate(connection, stream);
   const bool initial = stream->getFlag();
   mPlayOnAdd = stream->getFlag();
   if (stream->getFlag())
   {
      MatrixF transform;
      stream->readTransformMatrix(&transform);
      // Without this bit applyChanges would leave the source at its old place. The parent's
      // setTransform is called because the emitter's own would mark an update.
      mDirty |= TransformDirty;
      Parent::setTransform(transform);
   }
   // A presence flag of 0 keeps the held value and leaves its bit alone.
   auto readF32 = [stream](F32& value, U32 bit, U32& dirty)
   {
      if (!stream->getFlag())
         return;
      stream->readF32(value);
      dirty |= bit;
   };
   // Reads up to two flags, presence and then value: 1 0 sets false, 1 1 sets true, and a single 0
   // changes nothing.
   auto readBool = [stream](bool& value, U32 bit, U32& dirty)
   {
      if (!stream->getFlag())
         return;
      value = stream->getFlag();
      dirty |= bit;
   };
   if (stream->getFlag())
   {
      SFXTrack* track = nullptr;
      sfxReadTrack(stream, reinterpret_cast<void**>(&track));
      String error;
      if (!sfxResolve(&track, error))
         Con::errorPrintf("%s", error.chars());
      WatchedSlot::hold(this, mTrack, track);
      mDirty |= TrackDirty;
   }
   if (stream->getFlag())
   {
      char name[256];
      stream->readPackedString(name);
      mFileName = name;
      mDirty |= FileNameDirty;
   }
   readF32(mDescription.mVolume, VolumeDirty, mDirty);
   readF32(mDescription.mPitch, PitchDirty, mDirty);
   readBool(mDescription.mIsLooping, IsLoopingDirty, mDirty);
   readBool(mDescription.mIsStreaming, IsStreamingDirty, mDirty);
   readBool(mDescription.mIs3D, Is3DDirty, mDirty);
   readF32(mDescription.mMinDistance, MinDistanceDirty, mDirty);
   if (stream->getFlag())
   {
      stream->readF32(mDescription.mMaxDistance);
      mDirty |= MaxDistanceDirty;
      // A received range is the emitter's scale.
      const F32 range = mDescription.mMaxDistance;
      Parent::setScale(Point3F(range, range, range));
   }
   if (stream->getFlag())
   {
      mDescription.mConeInsideAngle = S32(stream->readIntBits(32));
      mDirty |= ConeInsideAngleDirty;
   }
   if (stream->getFlag())
   {
      mDescription.mConeOutsideAngle = S32(stream->readIntBits(32));
      mDirty |= ConeOutsideAngleDirty;
   }
   readF32(mDescription.mConeOutsideVolume, ConeOutsideVolumeDirty, mDirty);
   if (stream->getFlag())
   {
      String error;
      // An unknown group leaves the one held.
      SFXSource* group = mDescription.mSourceGroup;
      if (!sfxReadAndResolve(stream, &group, error))
         Con::errorPrintf("%s", error.chars());
      WatchedSlot::hold(this, mDescription.mSourceGroup, group);
      mDirty |= SourceGroupDirty;
   }
   readF32(mDescription.mFadeInTime, FadeInTimeDirty, mDirty);
   readF32(mDescription.mFadeOutTime, FadeOutTimeDirty, mDirty);
   if (stream->getFlag())
   {
      stream->readF32(mDescription.mScatterDistance.x);
      stream->readF32(mDescription.mScatterDistance.y);
      stream->readF32(mDescription.mScatterDistance.z);
      mDirty |= ScatterDistanceDirty;
   }
   mUseTrackDescriptionOnly = stream->getFlag();
   const bool playing = stream->getFlag();
   const bool stopping = stream->getFlag();
   // After a read error nothing is applied, played or stopped.
   if (stream->hasError())
      return;
   // The initial update is applied when the ghost is added.
   if (!initial && isProperlyAdded())
      applyChanges();
   // Requests come after applyChanges so that they act on the new source. If both are set, stop
   // has the last word.
   if (playing)
      play();
   if (stopping)
      stop();
}

void SFXEmitter::applyChanges()
{
   SFXSystem* system = SFXSystem::getSingleton();
   // Read before the old source is deleted, so that its replacement can carry on playing.
   SFXStatus before = mSource ? mSource->getStatus() : SFXStatusNull;
   mDescription.validate();
   const MatrixF transform = transformRef();
   const VectorF velocity = getVelocity();

   if (mDirty & kRecreateBits)
   {
      deleteSource(mSource);
      if (mTrack)
      {
         // A source made from a track starts out without the emitter's settings, so success marks
         // every bit and the steps below hand them over.
         mSource = system ? system->createSource(mTrack, &transform, &velocity) : nullptr;
         if (!mSource)
            Con::errorPrintf("SFXEmitter::_update() - failed to create sound for track %i (%s)",
                             S32(mTrack->getId()), mTrack->getName() ? mTrack->getName() : "");
         else
            mDirty = AllDirty;
      }
      else
      {
         // A new profile loads the file again.
         delete mLocalProfile;
         mLocalProfile = nullptr;
         // With neither a track nor a file name the emitter simply has no source and stays silent.
         if (mFileName.byteLength() > 0)
         {
            mLocalProfile = new SFXProfile(&mDescription, mFileName, false);
            mSource = system ? system->createSource(mLocalProfile, &transform, &velocity) : nullptr;
            if (!mSource)
               Con::errorPrintf("SFXEmitter::_update() - failed to create sound for: %s", mFileName.chars());
         }
      }
      // With mPlayOnAdd set, a replacement source starts even if the old one was stopped.
      if (mPlayOnAdd)
         before = SFXStatusPlaying;
      mDirty &= ~kRecreateBits;
   }

   // With only the track's description, the emitter's settings stay off the sound.
   const bool settingsApply = !(mUseTrackDescriptionOnly && mTrack);
   if (mSource && settingsApply)
   {
      if (mDirty & VolumeDirty)
         mSource->setVolume(mDescription.mVolume);
      if (mDirty & PitchDirty)
         mSource->setPitch(mDescription.mPitch);
      if (mDirty & (FadeInTimeDirty | FadeOutTimeDirty))
         mSource->setFadeTimes(mDescription.mFadeInTime, mDescription.mFadeOutTime);
      // A null group leaves the source in the group it has.
      if ((mDirty & SourceGroupDirty) && mDescription.mSourceGroup)
         mDescription.mSourceGroup->addObject(mSource);
   }
   if (mSource && mDescription.mIs3D)
   {
      // Place and velocity follow the emitter even when only the track's description counts;
      // distances and cone do not.
      if (mDirty & TransformDirty)
      {
         mSource->setTransform(transform);
         mSource->setVelocity(velocity);
      }
      if (settingsApply && (mDirty & (MinDistanceDirty | MaxDistanceDirty)))
         mSource->setMinMaxDistance(mDescription.mMinDistance, mDescription.mMaxDistance);
      if (settingsApply && (mDirty & (ConeInsideAngleDirty | ConeOutsideAngleDirty | ConeOutsideVolumeDirty)))
         mSource->setCone(F32(mDescription.mConeInsideAngle), F32(mDescription.mConeOutsideAngle),
                          mDescription.mConeOutsideVolume);
   }
   // Cleared even when no source took the values. They stay in mDescription, which a later source
   // draws on.
   mDirty &= ~(MinDistanceDirty | MaxDistanceDirty | ConeInsideAngleDirty | ConeOutsideAngleDirty |
               ConeOutsideVolumeDirty | TransformDirty);
   // Started last, so that the source already has its settings and place.
   if (before == SFXStatusPlaying && mSource)
      mSource->play(-1.0f);
   mDirty &=
       ~(VolumeDirty | TransformDirty | SourceGroupDirty | FadeInTimeDirty | FadeOutTimeDirty | PitchDirty);
}

void SFXEmitter::onWatchedObjectDeleted(SimObject* object)
{
   // Both held pointers must be dropped here, or they would outlive the object they point to.
   WatchedSlot::forget(mTrack, object);
   WatchedSlot::forget(mDescription.mSourceGroup, object);
   Parent::onWatchedObjectDeleted(object);
}
