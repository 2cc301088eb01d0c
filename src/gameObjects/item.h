#pragma once

// Item: a small shape that falls, bounces, slides and rests, with the simple point-mass physics of
// its ItemData run on the server and on every client in the same ticks. It collides as its object
// box, never rotated. Clients are corrected by the server's position updates, at once or walked
// over a few ticks ("warping"). An item may spin on clients ("rotate"), ignore one shape for a
// while (its thrower), and stick to static shapes ("sticky").
//
// Update of an Item, after ShapeBase's:
//    1  initial; set: 1 rotate, 1 static, 1 scaled; scaled: 3 x F32 scale
//    1  collision timeout with a ghosted object; set: 12 ghost index
//    1  rotation of a non-rotating item; set: 1 axis z < 0, F32 angle
//    1  position; set: 3 x F32 position, 1 at rest; moving: 3 x F32 velocity; 1 may warp
// Datablock stream, after ShapeBaseData's: 10-bit unit friction, 10-bit unit elasticity,
// 1 sticky, 1 gravityMod differs from 1 (then 10-bit unit), 1 maxVelocity differs from -1 (then
// F32), 1 light (then 2 type, 4 x 7-bit unit colour, U32 time, F32 radius, 1 only static),
// 1 simpleServerCollision.
// Main thread only.

#include "collision/boxConvex.h"
#include "gameObjects/shapeBase.h"
#include "math/mColor.h"

class ItemData : public ShapeBaseData
{
   typedef ShapeBaseData Parent;

public:
   DECLARE_CONOBJECT(ItemData);
   static void initPersistFields();

   enum LightType : S32
   {
      NoLight = 0,
      ConstantLight = 1,
      PulsingLight = 2,
      NumLightTypes = 3,
   };

   ItemData();
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;

   F32 friction = 0.0f;
   F32 elasticity = 0.0f;
   bool sticky = false;
   F32 gravityMod = 1.0f;
   F32 maxVelocity = 25.0f;
   /// Stored and sent only.
   S32 lightType = NoLight;
   ColorF lightColor = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   S32 lightTime = 1000;
   F32 lightRadius = 10.0f;
   bool lightOnlyStatic = false;
   bool simpleServerCollision = true;
};

class Item : public ShapeBase
{
   typedef ShapeBase Parent;

public:
   DECLARE_CONOBJECT(Item);
   static void initPersistFields();
   static void consoleInit();

   enum ItemMask : U32
   {
      NoWarpMask = 0x100,
      TimeoutMask = 0x8000000,
      PositionMask = 0x10000000,
      RotationMask = 0x20000000,
   };
   /// Types an item collides with.
   static const U32 CollisionMask;
   /// "Item::minWarpTicks", "Item::maxWarpTicks".
   static F32 sMinWarpTicks;
   static S32 sMaxWarpTicks;
   /// Ticks a collision timeout lasts.
   static constexpr S32 TimeoutTicks = 15;

   Item();
   ~Item() override;

   bool onAdd() override;
   void onRemove() override;
   bool onNewDataBlock(GameBaseData* data, bool reload) override;
   void onDataBlockGone() override;
   void onWatchedObjectDeleted(SimObject* object) override;
   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;
   /// Keeps the position and only the yaw (no rotation for a rotating item).
   void setTransform(const MatrixF& matrix) override;
   void collectConvexes(const Box3F& box, Convex* convex) override;
   bool fillPolyList(U32 context, AbstractPolyList* list, const Box3F& box, const SphereF& sphere) override;
   /// A destroyed item draws nothing, whatever its datablock says of drawing wrecks.
   void submitRenderInstances(SceneRenderState* state) override;
   Point3F getVelocity() const override { return itemVelocity; }
   /// Clamped to "maxVelocity"; wakes the item.
   void setVelocity(const Point3F& velocity) override;
   /// Replaces the velocity with impulse / mass.
   void applyImpulse(const Point3F& position, const Point3F& impulse) override;
   void tickStep(const Move* move) override;
   void interpolateStep(F32 delta) override;
   void advanceFrame(F32 seconds) override;

   /// "setCollisionTimeout": false unless the object is a registered ShapeBase.
   bool setCollisionTimeout(ShapeBase* object);
   /// The warp ticks a client takes for a correction of 'distance' at 'speed' units per tick
   /// (0: placed at once).
   static S32 warpTicksFor(F32 distance, F32 speed);

   virtual void onStickyCollision();
   virtual void onEnterLiquid(F32 coverage, const char* kind);
   virtual void onLeaveLiquid(const char* kind);

   ItemData* itemData = nullptr;
   bool isStatic = false;
   bool rotate = false;
   Point3F itemVelocity = Point3F(0.0f, 0.0f, 0.0f);
   bool isResting = true;
   S32 restTicks = 0;
   bool liquidReported = false;
   /// The liquid named when it was entered, named again when it is left.
   String enteredLiquidKind;
   ShapeBase* collisionTimeoutObject = nullptr;
   S32 collisionTimeoutTicks = 0;
   bool deferRegistration = false;
   Point3F stuckPosition = Point3F(0.0f, 0.0f, 0.0f);
   Point3F stuckNormal = Point3F(0.0f, 0.0f, 1.0f);
   OrthoBoxConvex boxConvex;
   Box3F workingBox;
   Point3F tickEndPosition = Point3F(0.0f, 0.0f, 0.0f);
   Point3F tickBackDelta = Point3F(0.0f, 0.0f, 0.0f);
   F32 tickFraction = 1.0f;
   S32 warpTicksLeft = 0;
   Point3F warpStep = Point3F(0.0f, 0.0f, 0.0f);

private:
   void applyForces(F32 dt);
   void refreshCollisionSet(U32 mask, F32 dt);
   void moveAndCollide(U32 mask, F32 dt);
   /// The tangential loss and the normal reflection of a contact; queues it with a shape.
   void bounce(const Point3F& normal, F32 approach, SceneObject* hit, bool& hitNonStatic);
   void stick(const Point3F& point, const Point3F& normal);
   void suspendWithTimeoutObject(bool suspend);
   void placeAt(const Point3F& position);
   bool readUpdateFloat(BitStream* stream, F32& value);
};

DefineConsoleType(TypeItemData, ItemData*);
DefineConsoleType(TypeItem, Item*);
