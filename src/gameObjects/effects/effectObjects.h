#pragma once

// The short-lived effect objects of the client: Explosion and Debris. Both exist only on a client
// with a connection to a server (they join that connection's objects and go with it), are never
// ghosted and tick in the client's process list.
//
// Explosion plays an ExplosionData: after its delay it throws debris, starts its sub-explosions,
// plays the "ambient" sequence of its shape, a one-shot sound, a particle burst and up to four
// emitters; on its add it shakes the viewer's camera when it is near, and it lights its
// surroundings with a point light that changes over its life. The delay, life, offset direction,
// debris count and speeds come from one generator of the explosions (seeded 3735928559), the
// shake's phases from the effects' display generator. A chain of sub-explosions makes no
// explosion whose datablock is already on the chain, none deeper than 8 and no more than 64 from
// one root explosion.
//
// Debris is one piece that flies out of something: it falls, spins, bounces off terrain and walls
// (and water unless its datablock ignores it), trails up to two emitters and after its last
// allowed bounce may explode, snap into a resting pose or come to rest. Pieces are refused
// without a DebrisData. Their draws come from the effects' display generator.
// Main thread only.

#include "gameObjects/effects/effectData.h"
#include "gameObjects/effects/particleEmitter.h"
#include "gameObjects/effects/splash.h"
#include "gameObjects/gameBase.h"
#include "lighting/sceneLight.h"

#include <memory>

class LightInfo;
class MRandomGenerator;
class ParticleEmitter;
class TSShapeInstance;
class TSShapePart;
class TSThread;

/// What the effect objects made since the counts were last reset (tests and owners read them).
struct EffectCounts
{
   U32 explosions = 0; // explosions added
   U32 debris = 0;     // debris pieces added
   U32 splashes = 0;   // splashes added
   U32 particles = 0;  // particle emitters added

   static EffectCounts& get();
   static void reset() { get() = EffectCounts(); }
};

/// The pieces of one broken shape: the instance behind them and its parts, shared by the debris
/// pieces that draw them; the last piece to go deletes it.
struct BrokenShape
{
   BrokenShape() = default;
   ~BrokenShape();
   BrokenShape(const BrokenShape&) = delete;
   BrokenShape& operator=(const BrokenShape&) = delete;

   std::unique_ptr<TSShapeInstance> instance;
   Vector<TSShapePart*> parts;
};

class Explosion : public GameBase, public ISceneLight
{
   typedef GameBase Parent;

public:
   DECLARE_CONOBJECT(Explosion);
   /// How far and how wide one root explosion's sub-explosions may reach.
   static constexpr U32 MaxChainDepth = 8;
   static constexpr U32 MaxChainExplosions = 64;

   Explosion();
   ~Explosion() override;

   bool onAdd() override;
   void onRemove() override;
   bool onNewDataBlock(GameBaseData* data, bool reload) override;
   void onDataBlockGone() override;
   void submitRenderInstances(SceneRenderState* state) override;
   void tickStep(const Move* move) override;
   void advanceFrame(F32 seconds) override;

   void submitLights(LightManager* manager, bool staticLighting) override;
   LightInfo* getLightInfo() override;

   /// Moves the explosion to 'position' keeping its rotation, and stores the normal and the fade.
   void setInitialState(const Point3F& position, const Point3F& normal, F32 fade);
   /// Starts the effects; false without a connection to a server.
   bool explode();
   /// The light's range, colour and brightness for the current time (the position follows the
   /// render position); false when the datablock gives no light.
   bool updateLight();
   /// The shape's scale for the current time from the datablock's keys, times explosionScale.
   void updateScale();

   /// The generator of every explosion.
   static MRandomGenerator& random();

   // --- what owners and tests read ---------------------------------------------------------------
   ExplosionData* explosionData() const { return mExplosionData; }
   const Point3F& initialNormal() const { return mInitialNormal; }
   F32 fade() const { return mFade; }
   U32 currentTime() const { return mCurrentMS; }
   U32 endTime() const { return mEndingMS; }
   U32 delay() const { return mDelayMS; }
   bool isActive() const { return mActive; }
   ParticleEmitter* emitter(S32 slot) const;
   ParticleEmitter* burstEmitter() const;
   TSShapeInstance* shapeInstance() const { return mShapeInstance; }
   const LightInfo* light() const { return mLight; }
   /// Type mask of what was hit; the projectile sets it.
   U32 hitTypeMask = 0;

private:
   struct Chain;

   void launchDebris(const Point3F& axis);
   void spawnSubExplosions();

   ExplosionData* mExplosionData = nullptr;
   TSShapeInstance* mShapeInstance = nullptr;
   TSThread* mAmbientThread = nullptr;
   SimObjectPtr<ParticleEmitter> mEmitters[ExplosionData::EmitterCount];
   SimObjectPtr<ParticleEmitter> mBurstEmitter;
   U32 mCurrentMS = 0;
   U32 mEndingMS = 1000;
   U32 mDelayMS = 0;
   F32 mRandomAngle = 0.0f;
   LightInfo* mLight = nullptr;
   Point3F mInitialNormal = Point3F(0.0f, 0.0f, 1.0f);
   F32 mFade = 1.0f;
   bool mActive = false;
   /// The datablocks from the root explosion down to this one and the root's count of made
   /// explosions; shared by the whole tree.
   std::shared_ptr<Chain> mChain;
   Vector<ExplosionData*> mAncestors;
};

class Debris final : public GameBase
{
   typedef GameBase Parent;

public:
   DECLARE_CONOBJECT(Debris);

   Debris();
   ~Debris() override;
   static void initPersistFields();

   bool onAdd() override;
   void onRemove() override;
   bool onNewDataBlock(GameBaseData* data, bool reload) override;
   void onDataBlockGone() override;
   void setVelocity(const Point3F& velocity) override { mVelocity = velocity; }
   Point3F getVelocity() const override { return mVelocity; }
   void submitRenderInstances(SceneRenderState* state) override;
   void tickStep(const Move* move) override;
   /// A piece's pose is its frame step's: nothing is placed between ticks.
   bool interpolatesBetweenTicks() const override { return false; }
   void advanceFrame(F32 seconds) override;

   /// Places the piece at 'position' keeping its rotation, and gives it the velocity.
   void init(const Point3F& position, const Point3F& velocity);
   /// The part of a broken shape the piece draws, given before registration.
   void setPart(const std::shared_ptr<BrokenShape>& shape, S32 part);

   /// Gravity and the speed cap over 'seconds': the new velocity and the proposed position.
   void computeNewState(const Point3F& position, Point3F& velocity, F32 seconds, Point3F& proposed) const;
   /// The ray from 'from' to one radius beyond 'to'; on a hit the velocity is reflected, 'placed'
   /// becomes the position at the hit and on, and true is answered.
   bool bounce(const Point3F& from, const Point3F& to, F32 seconds, Point3F& placed);

   // --- what tests read --------------------------------------------------------------------------
   DebrisData* debrisData() const { return mDebrisData; }
   S32 bouncesLeft() const { return mBouncesLeft; }
   F32 lifetime() const { return mLifetime; }
   void setLifetime(F32 seconds) { mLifetime = seconds; }
   const Point3F& spin() const { return mSpin; }
   F32 radius() const { return mRadius; }
   F32 size() const { return mSize; }
   bool isStatic() const { return mStatic; }
   F32 elasticity() const { return mElasticity; }
   F32 friction() const { return mFriction; }
   ParticleEmitter* emitter(S32 slot) const;
   /// The alpha the piece is drawn with: its last second fades out when the datablock asks.
   F32 drawAlpha() const;
   /// The ray mask of the bounce test.
   U32 bounceMask() const;

private:
   void explode();
   /// Counts a bounce down and applies the max-bounce behaviour once none are left.
   void afterBounce();
   /// The emitters' trail from the last position to the current one.
   void emitTrail(F32 seconds);
   /// The transform turned by the Euler angles 'turn' and placed at 'position', in one setting.
   void placeSpun(const Point3F& turn, const Point3F& position);

   // What every frame step reads and writes comes first, in as few cache lines as it fits: with a
   // thousand pieces in flight each frame walks them all, and a piece's cold members would
   // otherwise share its lines.
   /// The last spin turn (x, y, z, 0) and its rotation's first three rows, kept while frames of
   /// one length turn the piece by the same angles. Until a turn is kept lane 3 holds 1, which
   /// matches no turn.
   alignas(16) F32 mSpinTurn[4] = {0.0f, 0.0f, 0.0f, 1.0f};
   alignas(16) F32 mSpinRows[12] = {};
   Point3F mLastPosition = Point3F(0.0f, 0.0f, 0.0f);
   Point3F mVelocity = Point3F(0.0f, 0.0f, 4.0f);
   Point3F mSpin = Point3F(0.0f, 0.0f, 0.0f);
   F32 mLifetime = 0.0f;
   F32 mRadius = 0.2f;
   DebrisData* mDebrisData = nullptr;
   SimObjectPtr<ParticleEmitter> mEmitters[DebrisData::EmitterCount];
   bool mStatic = false;
   // Read by a bounce.
   S32 mBouncesLeft = 0;
   F32 mElasticity = 0.0f;
   F32 mFriction = 0.0f;
   // Read by the launch and drawing.
   F32 mSize = 2.0f;
   S32 mPart = -1;
   TSShapeInstance* mShapeInstance = nullptr;
   std::shared_ptr<BrokenShape> mBrokenShape;
};

DefineConsoleType(TypeExplosion, Explosion*);
DefineConsoleType(TypeDebris, Debris*);
