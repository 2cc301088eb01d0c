#pragma once

// Lightning: a storm over a box-shaped area (its position the centre, its scale the size). The
// server strikes a number of times a minute at a random point of the area, hits the highest
// Player or Vehicle there that a ray from the top of the area reaches first (a player only while
// a connection controls it, and only when the chance test passes), reports the hit to scripts
// through "applyDamage" and tells every client with a LightningStrikeEvent. A client then builds
// three branched bolts down to the hit point, draws them for a moment with additive blending,
// plays the strike sound there and a random thunder sound delayed by the camera's distance at 330
// units a second. A count of strikes per minute of 0 or less makes no automatic strikes.
//
// Network forms:
//    Lightning update     1 [initial or edited: 3 x F32 position, 3 x F32 scale, F32 strikeWidth,
//                         chanceToHitTarget, strikeRadius, boltStartRadius, 3 x F32 color,
//                         3 x F32 fadeColor, 8 useFog, 32 strikesPerMinute]
//    LightningStrikeEvent 1 [13 storm ghost, 10 unit fx, 10 unit fy, 1 [13 target ghost]]
//    LightningData        8 x thunder sound, 8 x packed texture name, strike sound
// Strike points, bolts and show delays come from the effects' display generator; the thunder
// index from the class's own generator. Main thread only.

#include "core/util/vector.h"
#include "gameObjects/gameBase.h"
#include "gfx/gfxTextureHandle.h"
#include "math/mColor.h"
#include "sim/netEvent.h"

class GFXStateBlock;
class MatInstance;
struct ObjectRenderInst;
class MRandomGenerator;
class SFXTrack;
class ShapeBase;

// --- bolt geometry --------------------------------------------------------------------------------

struct BoltNode
{
   Point3F point = Point3F(0.0f, 0.0f, 0.0f);
   /// Towards the end of the chain.
   Point3F direction = Point3F(0.0f, 0.0f, 1.0f);
};

struct BoltNodeChain
{
   static constexpr U32 MaxNodes = 10;
   BoltNode nodes[MaxNodes];
   Point3F start = Point3F(0.0f, 0.0f, 0.0f);
   Point3F end = Point3F(0.0f, 0.0f, 0.0f);
   U32 nodeCount = 0;
   F32 bendAngle = 0.0f;

   /// Nodes from start to end, each wandering within the bend angle of the line to the end.
   void scatterNodes(MRandomGenerator& random);
};

/// Where a bolt's strips go: the immediate-mode builder when drawn, a recorder in tests.
class BoltStripSink
{
public:
   virtual ~BoltStripSink() = default;
   virtual void start(U32 vertexRoom) = 0;
   virtual void vertex(F32 u, F32 v, const Point3F& point) = 0;
   virtual void finish() = 0;
};

struct LightningBoltPath
{
   BoltNodeChain majorChain;
   Vector<BoltNodeChain> minorChains;
   Vector<LightningBoltPath> branches;
   F32 lifetime = 1.0f;
   F32 elapsed = 0.0f;
   F32 fadeTime = 0.0f;
   bool fading = false;
   F32 fadeFraction = 0.0f;
   bool shown = false;
   F32 showDelay = 0.0f;
   F32 width = 0.1f;
   F32 branchChance = 0.0f;
   Point3F start = Point3F(0.0f, 0.0f, 0.0f);
   Point3F end = Point3F(0.0f, 0.0f, 0.0f);
   U32 majorNodeCount = 0;
   F32 majorBendAngle = 0.0f;
   U32 minorNodeCount = 0;
   F32 minorBendAngle = 0.0f;

   /// The major chain from start to end with the major settings.
   void scatterMajorChain(MRandomGenerator& random);
   /// One minor chain per major segment.
   void buildMinorChains(MRandomGenerator& random);
   /// A branch tree from each major segment with chance 0.3.
   void sproutBranches(MRandomGenerator& random);
   /// With chance 0.7 (and depth above 0) a branch from a to b at least 0.75 wide, then two
   /// sub-branches from b one level shallower; all go to the owner's list.
   static void addBranch(LightningBoltPath& owner, const Point3F& a, const Point3F& b, S32 depth,
                         F32 branchWidth, MRandomGenerator& random);
   /// Advances the show delay, the full-colour time and the fade.
   void advanceTime(F32 seconds);
   /// The bolt and its branches as camera-facing strips; minor chains are rebuilt while not fading.
   void drawStrip(const Point3F& camera, BoltStripSink& sink, MRandomGenerator& random);
   void drawChain(const BoltNodeChain& chain, const Point3F& camera, bool withLastNode,
                  BoltStripSink& sink) const;
};

/// A random unit direction within minAngle..maxAngle degrees of 'axis', at an azimuth within
/// minAzimuth..maxAzimuth degrees around it.
Point3F randomDirectionInCone(const Point3F& axis, F32 minAngle, F32 maxAngle, F32 minAzimuth, F32 maxAzimuth,
                              MRandomGenerator& random);

// --- datablock and event --------------------------------------------------------------------------

class LightningData : public GameBaseData
{
   typedef GameBaseData Parent;

public:
   DECLARE_CONOBJECT(LightningData);
   static constexpr U32 MaxThunders = 8;
   static constexpr U32 MaxTextures = 8;

   LightningData();
   ~LightningData() override;
   static void initPersistFields();

   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;
   bool preload(bool server, String& errorText) override;
   void onWatchedObjectDeleted(SimObject* object) override;

   SFXTrack* thunderSounds[MaxThunders] = {};
   SFXTrack* strikeSound = nullptr;
   StringTableEntry strikeTextureNames[MaxTextures] = {};
   GFXTexHandle strikeTextures[MaxTextures];
   U32 numThunders = 0;

private:
   void watchReferences();
};

class Lightning;

class LightningStrikeEvent : public NetEvent
{
   typedef NetEvent Parent;

public:
   DECLARE_CONOBJECT(LightningStrikeEvent);

   LightningStrikeEvent() = default;
   LightningStrikeEvent(Lightning* storm, F32 fx, F32 fy, SceneObject* target);
   ~LightningStrikeEvent() override;

   void pack(NetConnection* connection, BitStream* stream) override;
   void unpack(NetConnection* connection, BitStream* stream) override;
   void applyOnReceiver(NetConnection* connection) override;

   Lightning* storm() const { return mStorm; }
   SceneObject* target() const { return mTarget; }
   F32 fractionX() const { return mFx; }
   F32 fractionY() const { return mFy; }

private:
   F32 mFx = 0.0f;
   F32 mFy = 0.0f;
   SimObjectPtr<SceneObject> mTarget;
   SimObjectPtr<Lightning> mStorm;
};

// --- the storm ------------------------------------------------------------------------------------

class Lightning : public GameBase
{
   typedef GameBase Parent;

public:
   DECLARE_CONOBJECT(Lightning);
   static constexpr U32 InitialUpdateMask = 1;
   /// The inspector's edits: the settings section goes out again.
   static constexpr U32 EditedMask = GameBase::InspectorEditMask;
   static constexpr F32 StrikeLifetime = 1.6f;
   static constexpr F32 SpeedOfSound = 330.0f;

   /// One strike as a client shows it.
   struct StrikeRecord
   {
      F32 x = 0.0f;
      F32 y = 0.0f;
      F32 lifetime = StrikeLifetime;
      F32 age = 0.0f;
      LightningBoltPath bolts[3];
   };

   Lightning();
   ~Lightning() override;
   static void initPersistFields();

   bool onAdd() override;
   void onRemove() override;
   bool onNewDataBlock(GameBaseData* data, bool reload) override;
   void onDataBlockGone() override { mLightningData = nullptr; }
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   void submitRenderInstances(SceneRenderState* state) override;
   void tickStep(const Move* move) override;
   void advanceFrame(F32 seconds) override;

   /// The interval of automatic strikes in milliseconds; 0 for none.
   U32 strikeInterval() const;
   /// One strike at a random point of the area (server objects only).
   void strikeRandomPoint();
   /// Strike events without a target to every client (server objects only).
   void warningFlashes();
   /// Reports a hit: the host's callback slot, else the script method "applyDamage".
   virtual void applyDamage(const Point3F& hitPosition, const Point3F& hitNormal, SceneObject* hitObject);
   /// A client's strike: the hit point, its record and bolts, thunder and the strike sound.
   void performStrike(F32 fx, F32 fy, SceneObject* target);
   /// Draws every strike record's bolts into the sink, as the render delegate does.
   void drawStrikes(const Point3F& camera, BoltStripSink& sink);
   /// The height of the first terrain block under the point, else 0.
   static F32 terrainHeightAt(F32 x, F32 y);

   // --- what tests read ---------------------------------------------------------------------------
   const Vector<StrikeRecord*>& strikes() const { return mStrikes; }
   const Vector<F32>& thunderCues() const { return mThunderCues; }
   U32 thundersPlayed() const { return mThundersPlayed; }
   U32 strikeSoundsPlayed() const { return mStrikeSoundsPlayed; }
   LightningData* lightningData() const { return mLightningData; }
   U32 accumulator() const { return mStrikeAccumulator; }
   /// The colour a bolt draws with now.
   ColorF boltColor(const LightningBoltPath& bolt) const;

   S32 strikesPerMinute = 12;
   F32 strikeWidth = 2.5f;
   F32 strikeRadius = 20.0f;
   ColorF color = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   ColorF fadeColor = ColorF(0.1f, 0.1f, 1.0f, 1.0f);
   F32 chanceToHitTarget = 0.5f;
   F32 boltStartRadius = 20.0f;
   bool useFog = true;

private:
   void renderStrikes(ObjectRenderInst* inst, SceneRenderState* state, MatInstance* overrideMaterial);
   void scheduleThunder(const Point3F& hitPoint);
   void playThunder();
   void sendStrike(F32 fx, F32 fy, SceneObject* target);

   LightningData* mLightningData = nullptr;
   U32 mStrikeAccumulator = 0;
   Vector<StrikeRecord*> mStrikes;
   Vector<F32> mThunderCues;
   U32 mThundersPlayed = 0;
   U32 mStrikeSoundsPlayed = 0;
};
