#pragma once

// OstrimPlayerObject: the 3D model of one unit on the map. Beyond its base it runs several indexed
// animation threads, carries plan-element prefabs mounted on skeleton nodes (the held weapon, the
// shield parts) and feeds the unit's team colours, fade and emission gains to its materials every
// frame. The unit is its owner; the match manager creates, moves and refreshes it while the match
// is replicated into the scene. Main thread only.

#include "game/display/ostrimSceneObject.h"
#include "game/display/playerBloodMaterials.h"
#include "game/display/ringRenders.h"
#include "game/world/effectHandle.h"
#include "math/mColor.h"
#include "math/mPoint4.h"

class GamePlayer;
class MultipartShapeBuilder;
class TSShapePart;
class MatInstance;
struct ObjectRenderInst;
class Timeline;
class TSShapeInstance;

class OstrimPlayerObject : public OstrimSceneObject
{
   typedef OstrimSceneObject Parent;

public:
   DECLARE_CONOBJECT(OstrimPlayerObject);
   static void initPersistFields();

   static constexpr U32 PlayerObjectType = 0x8000;
   /// The prefab type of an empty mount slot.
   static constexpr S32 NoPrefab = 0x0FFFFFFF;

   /// A prefab carried on a skeleton node.
   struct MountRecord
   {
      S32 prefabType = NoPrefab;
      PFXInstanceHandle handle;
      TSShapeInstance* shapeInstance = nullptr;
      S32 node = -1;
      Point3F offset = Point3F(0.0f, 0.0f, 0.0f);
      Point3F scale = Point3F(1.0f, 1.0f, 1.0f);
      bool enabled = false;
   };

   OstrimPlayerObject();
   ~OstrimPlayerObject() override;

   bool onAdd() override;
   void onRemove() override;
   void setTransform(const MatrixF& matrix) override;
   void submitRenderInstances(SceneRenderState* state) override;
   void onApplyTeamColors() override;
   void onClearTeamColors() override;
   void destroyShape() override;
   void resetAnimationThread() override;
   void advanceFrame(F32 seconds) override;

   // --- indexed threads ---------------------------------------------------------------------------------
   /// Starts the named sequence on the thread of the index (made when empty). An unknown name
   /// removes the thread of that index.
   void playOnThread(S32 index, const char* sequenceName, F32 position, F32 transitionTime);
   void setThreadTime(S32 index, F32 seconds);
   bool setThreadTimeScale(F32 scale);
   void removeAllThreads();
   F32 threadTime(S32 index) const;
   F32 threadDuration(S32 index) const;
   bool threadAtEnd(S32 index) const;
   bool threadIsPlaying(S32 index, const char* sequenceName) const;
   StringTableEntry threadSequenceName(S32 index) const;
   bool threadIsEmpty(S32 index) const;
   bool hasSequence(const char* name) const;
   U32 threadSlotCount() const { return mThreads.size(); }
   F32 timeScale() const { return mTimeScale; }

   // --- mounts ------------------------------------------------------------------------------------------
   void mountPrefab(S32 slot, S32 prefabType, const char* nodeName);
   void setMountOffset(S32 slot, const Point3F& offset, bool enabled);
   void clearMounts();
   const Vector<MountRecord>& mounts() const { return mMounts; }
   /// The mount point of the type (0 "Bip01", 1 "Bip01 R Calf", 2 the muzzle, 3 "Bip01 L Thigh",
   /// 4 "Bip01 R Hand", 5 "Bip01 L Hand", 6 the weapon's node) on the base matrix; unless keepWorld
   /// the translation is given in game coordinates.
   MatrixF mountTransform(const MatrixF& baseMatrix, S32 mountType, bool keepWorld);
   MatrixF mountTransformWorld(S32 mountType, bool keepWorld);
   /// Whether the model's shape has the node of the mount type.
   bool hasMountNode(S32 mountType) const;

   // --- per frame ---------------------------------------------------------------------------------------
   void finishSetup();
   /// Loads the holograms again when the builder rebuilt or the unit type's list changed.
   void reloadHologramsIfNeeded();
   /// The hologram pieces of the unit type's list, made from the match's merged hologram shape.
   void loadHolograms();
   /// A hologram piece and the model's node it follows (-1 without one); the piece is null when
   /// the merged shape has no part of the name.
   struct HologramPart
   {
      TSShapePart* piece = nullptr;
      S32 node = -1;
   };
   const Vector<HologramPart>& holograms() const { return mHolograms; }
   TSShapeInstance* hologramInstance() const { return mHologramInstance; }
   bool hologramsDirty() const { return mHologramsDirty; }
   /// The overrides back to "unset"; emission gains by the unit's selection state.
   void resetDisplayOverrides();
   /// The model part of the per-frame update: scale, nodes and the mounted prefabs.
   void updateDisplay();
   /// The unit's avatar prefab (its type's, else the default one) placed under the unit and tinted.
   void updateAvatar();
   /// 1 without an owner; fades a dead unit, dims the unit selected away from its plan start and
   /// those crowding the selected one.
   F32 fadeFactor() const;
   /// 0.5 for the selected unit placed where it may not be deployed, else 1.
   F32 alphaFactor() const;
   /// Whether the owning unit is shown at all (fog, focus, deactivation outside pre-play, exit).
   bool ownerVisible() const;
   /// Whether the overlays around the unit are drawn: a visible, living, active unit that is shown,
   /// not a side unit of team 3, while plans are drawn.
   bool showsOverlays() const;
   /// The game position the model stands at. While an outcome plays the model follows the unit's
   /// timeline, not the match's own position (which runs ahead), and the overlays stand with it.
   Point2F standingPosition() const;
   /// The match places the model at a game position (the unit's, or its timeline's sample).
   void standAt(const Point2F& at)
   {
      mStandsAt = at;
      mStandsPlaced = true;
   }
   GamePlayer* unit() const;
   /// Writes the tint, visibility and emission constants of every tinted material of the model.
   void applyTintConstants();

   ColorF ovrALMTex1 = ColorF(-1.0f, -1.0f, -1.0f, -1.0f);
   ColorF ovrALMTex2 = ColorF(-1.0f, -1.0f, -1.0f, -1.0f);
   ColorF ovrTeamColor = ColorF(-1.0f, -1.0f, -1.0f, -1.0f);
   F32 ovrVisibility = -1.0f;
   Point4F ovrEmissionGain = Point4F(-1.0f, -1.0f, -1.0f, -1.0f);
   /// World position of the last-seen label.
   Point3F labelPosition = Point3F(0.0f, 0.0f, 0.1f);
   /// Where the match last placed the model; until it has, the model stands at its unit.
   Point2F mStandsAt = Point2F(0.0f, 0.0f);
   bool mStandsPlaced = false;
   PFXInstanceHandle avatarHandle;
   PFXInstanceHandle volumeHandle;
   /// The muzzle effect scripts started on the unit ("setPlayerMuzzleEffect").
   PFXInstanceHandle muzzleHandle;
   /// What keeps the muzzle effect emitting past the frame it started in: the hold, or time left
   /// (ms) on the timer. Without either the next update stops its emitters and lets it go.
   bool muzzleHold = false;
   F32 muzzleTimer = 0.0f;
   /// The label's draw: "LAST SEEN" boxed at the label position, main pass only; true when drawn.
   bool renderLabel(SceneRenderState* state);
   /// The unit's blood materials and the splats of its landed drops.
   PlayerBloodMaterials& bloodMaterials() { return mBlood; }
   /// Queues the splats of the unit's landed drops in the splatter material; nothing without that
   /// material, before the unit has bled or while no drop has landed. True when queued.
   bool submitBloodSplats(SceneRenderState* state);
   /// The unit's radius annulus, given "UnitRadiusMaterial" by finishSetup; its pulse moves with
   /// the elapsed time.
   UnitRadiusRing& radiusRing() { return mRadiusRing; }

private:
   void deleteHolograms();
   void onHologramShapeChanged(MultipartShapeBuilder* builder);
   void drawHolograms(SceneRenderState* state);
   /// Under "gDebugRenderPlayerMuzzle": boxes round the muzzle and the unit's aim origin, and the
   /// muzzle's forward axis.
   void drawMuzzleDebug();
   /// The overlay part of the per-frame update: the target zone, the icon row and the selected
   /// unit's view cone.
   void updateOverlays();
   /// Stops the emitters of a living, active unit's muzzle effect unless it is held or timed.
   void endMuzzleEffect();
   void drawLabel(ObjectRenderInst* inst, SceneRenderState* state, MatInstance* overrideMaterial);
   TSThread* threadAt(S32 index) const;
   void refreshNodes();
   MatrixF nodeMatrix(S32 node) const;

   Vector<TSThread*> mThreads;
   bool mNodesDirty = true;
   Vector<MountRecord> mMounts;
   F32 mTimeScale = 1.0f;
   TSShapeInstance* mHologramInstance = nullptr;
   Vector<HologramPart> mHolograms;
   bool mHologramsDirty = true;
   SimObjectPtr<MultipartShapeBuilder> mListenedBuilder;
   PlayerBloodMaterials mBlood;
   UnitRadiusRing mRadiusRing;
};

/// The unit's display model, or null.
OstrimPlayerObject* unitModelOf(const GamePlayer* unit);

/// Where the replication shows a unit at dilated time t: the timeline's blend track ramping over
/// the last 200 units before the blend end into the movement track, else the movement track, else
/// the unit's own position.
Point2F replicatedUnitPosition(const Timeline& timeline, F32 t, const Point2F& own);
