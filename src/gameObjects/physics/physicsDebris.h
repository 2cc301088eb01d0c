#pragma once

// PhysicsDebris: a short-lived client-side object that breaks one shape into rigid bodies, one per
// collision node of the shape; the visible meshes beside each collision node follow its body. It
// lives for its datablock's lifetime (scaled by "$pref::PhysicsDebris::lifetimeScale", which at 0
// turns debris off) and fades as that runs out. Without a physics plug-in it is not added.
// The lifetime's spread comes from the effects' display generator. Main thread only.

#include "gameObjects/gameBase.h"
#include "scene/physicsPlugin.h"

#include <memory>

class PhysicsDebrisData;
class TSShapeInstance;

class PhysicsDebris : public GameBase
{
   typedef GameBase Parent;

public:
   DECLARE_CONOBJECT(PhysicsDebris);

   /// One body and the nodes it moves.
   struct Fragment
   {
      Vector<S32> nodes;
      std::unique_ptr<PhysicsBody> body;
      Point3F position = Point3F(0.0f, 0.0f, 0.0f);
      Point3F lastPosition = Point3F(0.0f, 0.0f, 0.0f);
      RotationQuatF orientation;
      RotationQuatF lastOrientation;
   };

   PhysicsDebris();
   ~PhysicsDebris() override;
   static void consoleInit();

   /// Debris of 'data' at 'transform' launched with 'velocity'; null without a datablock, when the
   /// scaled lifetime is below a second, or when it is not added.
   static PhysicsDebris* create(PhysicsDebrisData* data, const MatrixF& transform, const Point3F& velocity);

   bool onAdd() override;
   void onRemove() override;
   bool onNewDataBlock(GameBaseData* data, bool reload) override;
   void onDataBlockGone() override;
   void applyImpulse(const Point3F& point, const Point3F& impulse) override;
   void applyRadialImpulse(const Point3F& origin, F32 radius, F32 magnitude) override;
   void submitRenderInstances(SceneRenderState* state) override;
   void tickStep(const Move* move) override;
   void interpolateStep(F32 delta) override;
   void advanceFrame(F32 seconds) override;

   void setInitialVelocity(const Point3F& velocity) { mInitialVelocity = velocity; }
   /// The remaining lifetime drawn in onAdd: lifetime - variance + 2 x variance x (2r - 1).
   static F32 drawLifetime(F32 lifetime, F32 variance, F32 r);
   /// The fade it draws with: min(1, scale x remaining) for a positive lifetime, else 1.
   F32 fade() const;

   // --- what tests read ---------------------------------------------------------------------------
   F32 remainingLifetime() const { return mRemaining; }
   void setRemainingLifetime(F32 seconds) { mRemaining = seconds; }
   U32 fragmentCount() const { return U32(mFragments.size()); }
   const Fragment& fragment(U32 index) const { return *mFragments[index]; }
   TSShapeInstance* shapeInstance() const { return mShapeInstance.get(); }

   /// "$pref::PhysicsDebris::lifetimeScale".
   static F32 smLifetimeScale;

private:
   void createFragments();
   void clearFragments();
   void boundsFrom(const Box3F& box);
   void onPhysicsReset(PhysicsResetEvent event);

   F32 mRemaining = 0.0f;
   Point3F mInitialVelocity = Point3F(0.0f, 0.0f, 0.0f);
   PhysicsDebrisData* mDebrisData = nullptr;
   std::unique_ptr<TSShapeInstance> mShapeInstance;
   PhysicsWorld* mWorld = nullptr;
   Vector<std::unique_ptr<Fragment>> mFragments;
   bool mListeningForReset = false;
};
