#pragma once

// SFXEmitter: a level object that plays a sound at its place, either a track datablock or a file
// named on the emitter with the emitter's own settings. The server object keeps the settings and
// marks each edited one for its ghosts; only ghosts own the playing source, and they recreate it
// only when the kind of sound changed. The emitter's scale is its audible range.

#include "core/util/str.h"
#include "math/mColor.h"
#include "scene/sceneObject.h"
#include "sfx/sfxDescription.h"

class MatInstance;
class SceneRenderState;
class SFXProfile;
struct ObjectRenderInst;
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
   void onWatchedObjectDeleted(SimObject* object) override;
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

   // --- editor drawing ---------------------------------------------------------------------------
   static void consoleInit();
   /// In the editor, one instance that draws the marker cube and, when asked, the range.
   void submitRenderInstances(SceneRenderState* state) override;
   /// The marker cube in the colour of the playback and the listener's range; the range feedback
   /// when every emitter is asked to show it or this one is selected, and the sound is 3D.
   void drawEditorMarker(ObjectRenderInst* inst, SceneRenderState* state, MatInstance* overrideMaterial);
   /// The range sphere and the cone point clouds, in the emitter's render space.
   void drawRangeFeedback();
   /// The playing status the editor shows: a server object shows its local client ghost's.
   S32 playbackStatusForEditor() const;
   /// The points the range feedback drew last (the budget bounds them).
   U32 lastFeedbackPoints() const { return mLastFeedbackPoints; }

   /// The console's "$SFXEmitter::render..." settings.
   static bool smRenderEmitters;
   static F32 smRenderPointDistance;
   static F32 smRenderRadialIncrements;
   static F32 smRenderSweepIncrements;
   static ColorI smRenderColorPlayingInRange;
   static ColorI smRenderColorPlayingOutOfRange;
   static ColorI smRenderColorStoppedInRange;
   static ColorI smRenderColorStoppedOutOfRange;
   static ColorI smRenderColorInnerCone;
   static ColorI smRenderColorOuterCone;
   static ColorI smRenderColorOutsideVolume;
   static ColorI smRenderColorRangeSphere;

private:
   /// The track named by an older level's "profile" and the source group of its "channel".
   void resolveLegacyFields();
   /// Brings the ghost's source up to the dirty settings.
   void applyChanges();
   /// The maxDistance the scale follows: the track's with useTrackDescriptionOnly.
   F32 rangeForScale() const;

   struct ConeSweep;
   /// One cone's points from 'startAngle' to 'endAngle' (degrees), their volume going from
   /// 'startVolume' to 'endVolume'; at most 'room' points, the count drawn returned.
   U32 drawConePoints(const ConeSweep& sweep, F32 startAngle, F32 endAngle, F32 startVolume, F32 endVolume,
                      const ColorI& color, U32 room) const;
   /// The description the sound plays with: the track's with a track, else the emitter's.
   const SFXDescription& playingDescription() const;

   U32 mLastFeedbackPoints = 0;
   U32 mDirty = 0;
   SFXSource* mSource = nullptr;
   SFXTrack* mTrack = nullptr;
   bool mUseTrackDescriptionOnly = false;
   SFXProfile* mLocalProfile = nullptr;
   SFXDescription mDescription;
   String mFileName;
   bool mPlayOnAdd = true;
};
