#pragma once

// PhysicsShape: a destructible object whose motion the physics plug-in simulates. Its datablock
// gives the shape, the collision and the body's settings; without a plug-in the shape is not
// added ("PhysicsShape::onAdd - No physics plugin is active!"). Every shape is made as a
// client-side object that is never replicated: it simulates in the "client" world, and when
// destroyed leaves the scene and spawns its datablock's physics debris and explosion; restore
// brings it back. A server-side shape (made by a subclass or a test) records its reset transform
// for the physics reset signal, spawns the destroyed-shape replacement and sends its state:
//    1 [initial: transform, 1 playAmbient, 1 destroyed]
//    else 1 [state: packed position at 0.001, quaternion 9 bits, 1 sleeping, unless sleeping the
//            linear velocity (max 1000, 16 + 9 bits) and angular velocity (max 10, 10 + 9 bits)]
//    1 [1 destroyed]
// A client corrected by the server eases into the new position over the following ticks unless
// "$PhysicsShape::noSmoothing" is set. Main thread only.

#include "gameObjects/gameBase.h"
#include "scene/physicsPlugin.h"

#include <memory>

class PhysicsShapeData;
class TSShapeInstance;
class TSThread;
struct PhysicsBodySettings;

class PhysicsShape : public GameBase
{
   typedef GameBase Parent;

public:
   DECLARE_CONOBJECT(PhysicsShape);

   enum UpdateMask : U32
   {
      InitialUpdateMask = 1,
      StateMask = 64,
      DamageMask = 256,
   };

   PhysicsShape();
   ~PhysicsShape() override;
   static void initPersistFields();
   static void consoleInit();

   bool onAdd() override;
   void onRemove() override;
   bool onNewDataBlock(GameBaseData* data, bool reload) override;
   void onDataBlockGone() override;
   void inspectPostApply() override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   void setTransform(const MatrixF& transform) override;
   Point3F getVelocity() const override { return mState.linVelocity; }
   void applyImpulse(const Point3F& point, const Point3F& impulse) override;
   void applyRadialImpulse(const Point3F& origin, F32 radius, F32 magnitude) override;
   void submitRenderInstances(SceneRenderState* state) override;
   void tickStep(const Move* move) override;
   void interpolateStep(F32 delta) override;
   void advanceFrame(F32 seconds) override;

   /// The datablock's mass, 0 without one.
   F32 massOf() const override;
   void destroy();
   void restore();
   bool isDestroyed() const { return mDestroyed; }
   /// Records the current transform as the one a physics reset returns to.
   void storeResetTransform() { mResetTransform = transformRef(); }

   // --- what tests read ---------------------------------------------------------------------------
   PhysicsBody* body() const { return mBody.get(); }
   PhysicsWorld* world() const { return mWorld; }
   const PhysicsState& state() const { return mState; }
   const PhysicsState& renderState(S32 which) const { return mRenderState[which]; }
   const MatrixF& resetTransform() const { return mResetTransform; }
   TSShapeInstance* shapeInstance() const { return mShapeInstance.get(); }
   TSThread* ambientThread() const { return mAmbientThread; }
   PhysicsShape* destroyedReplacement() const { return mDestroyedShape; }
   bool playAmbient = false;

   /// "$PhysicsShape::noCorrections" and "$PhysicsShape::noSmoothing".
   static bool smNoCorrections;
   static bool smNoSmoothing;

private:
   bool createShape();
   void initAmbient();
   void updateContainerForces();
   void onPhysicsReset(PhysicsResetEvent event);

   PhysicsShapeData* mShapeData = nullptr;
   std::unique_ptr<PhysicsBody> mBody;
   PhysicsWorld* mWorld = nullptr;
   MatrixF mResetTransform;
   std::unique_ptr<TSShapeInstance> mShapeInstance;
   PhysicsState mState;
   PhysicsState mRenderState[2];
   bool mDestroyed = false;
   S32 mAmbientSequence = -1;
   TSThread* mAmbientThread = nullptr;
   SimObjectPtr<PhysicsShape> mDestroyedShape;
   bool mListeningForReset = false;
};

namespace PhysicsObjects
{
/// Water and physical-zone forces on a body whose world box is 'box': damping in water, buoyancy
/// and zone pushes, applied at the body's centre of mass. Nothing while the world is disabled.
void applyContainerForces(SceneObject* owner, PhysicsBody* body, PhysicsWorld* world, const Box3F& box,
                          const PhysicsBodySettings& settings);
/// The impulse a radial push from 'origin' gives a body centred at 'centre': away from the origin
/// (straight up when they coincide), magnitude x clamp(radius / distance, 0, 1), the whole
/// magnitude at distance 0.
Point3F radialImpulse(const Point3F& centre, const Point3F& origin, F32 radius, F32 magnitude);
/// The world an object of that side uses: "client" or "server"; null without a plug-in.
PhysicsWorld* worldFor(bool clientSide);
} // namespace PhysicsObjects
