#pragma once

// SFXEmitter: a level object that plays a sound at its place, either a track datablock or a file
// named on the emitter with the emitter's own settings. The server object keeps the settings and
// marks each edited one for its ghosts; only ghosts own the playing source, and they recreate it
// only when the kind of sound changed. The emitter's scale is its audible range.

#include "core/util/str.h"
#include "scene/sceneObject.h"
#include "sfx/sfxDescription.h"

class SFXProfile;
class SFXSource;
class SFXTrack;

class SFXEmitter : public SceneObject
{
   typedef SceneObject Parent;

public:
   DECLARE_CONOBJECT(SFXEmitter);

   /// One bit per setting, marked when it changed and not yet sent or applied.
   enum Dirty : U32
   {
      TrackDirty = 1,
      FileNameDirty = 4,
      VolumeDirty = 16,
      IsLoopingDirty = 32,
      Is3DDirty = 64,
      MinDistanceDirty = 128,
      MaxDistanceDirty = 256,
      ConeInsideAngleDirty = 512,
      ConeOutsideAngleDirty = 1024,
      ConeOutsideVolumeDirty = 2048,
      TransformDirty = 4096,
      SourceGroupDirty = 8192,
      IsStreamingDirty = 32768,
      FadeInTimeDirty = 65536,
      FadeOutTimeDirty = 131072,
      PitchDirty = 262144,
      ScatterDistanceDirty = 524288,
      TrackOnlyDirty = 1048576,
      AllDirty = 0xFFFFFFFF,
   };
   enum UpdateMask : U32
   {
      InitialUpdate = 1,
      TransformUpdate = 2,
      DirtyUpdate = 4,
      PlayUpdate = 8,
      StopUpdate = 16,
   };

   SFXEmitter();
   ~SFXEmitter() override;

   static void initPersistFields();
   bool onAdd() override;
   void onRemove() override;
   void onStaticFieldModified(const char* fieldName, const char* value) override;
   void inspectPostApply() override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   void setTransform(const MatrixF& matrix) override;
   void setScale(const Point3F& scale) override;

   /// With a source, plays or stops it; a server object asks its ghosts to.
   void play();
   void stop();
   SFXSource* getSource() const { return mSource; }
   SFXTrack* getTrack() const { return mTrack; }
   const SFXDescription& getLocalDescription() const { return mDescription; }
   U32 getDirty() const { return mDirty; }
   /// Whether listener 0 is within the 3D range.
   bool listenerWithinRange() const;

   /// The setting's dirty bit for a field name; 0 for fields that mark nothing.
   static U32 dirtyBitOf(const char* fieldName);

private:
   /// Brings the ghost's source up to the dirty settings.
   void applyChanges();
   /// The maxDistance the scale follows: the track's with useTrackDescriptionOnly.
   F32 rangeForScale() const;

   U32 mDirty = 0;
   SFXSource* mSource = nullptr;
   SFXTrack* mTrack = nullptr;
   bool mUseTrackDescriptionOnly = false;
   SFXProfile* mLocalProfile = nullptr;
   SFXDescription mDescription;
   String mFileName;
   bool mPlayOnAdd = true;
};
