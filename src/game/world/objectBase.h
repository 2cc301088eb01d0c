#pragma once

// The game's own light-weight object model. Every placed or moving thing of a match is an
// ObjectBase: a plain class (not a SimObject) with a position in game coordinates, a heading, an
// object type, an id, a team, a world and a local rectangle and its visibility bookkeeping. Objects
// are made by type through createNewObjectOfType when read from files and copied by type through
// cloneObjectOfType when a turn state is copied.

#include "core/strings/internTable.h"
#include "core/util/refBase.h"
#include "core/util/vector.h"
#include "math/mPoint2.h"
#include "math/mRect.h"
#include "platform/types.h"

class GameExplosion;
class MatrixF;
class Stream;
class TurnState;
struct SegmentHit;

/// Object-type ids, stored in every object and in front of every object record.
enum ObjectType : S32
{
   OT_ObjectBase = 0,
   OT_GamePlayer = 1,
   OT_Bullet = 2,
   OT_Panel = 3,
   OT_Rocket = 4,
   OT_Grenade = 5,
   OT_FlashBang = 6,
   OT_ThrownMine = 7,
   OT_Mine = 8,
   OT_GameExplosion = 9,
   OT_SimpleParticle = 10,
   OT_SimpleParticleEmitter = 11,
   OT_TripWire = 13,
   OT_SceneryObject = 14,
   OT_DoorObject = 15,
   OT_WallBase = 16,
   OT_GreebleObject = 17,
   OT_ToxicGasGrenade = 18,
   OT_SmokeGrenade = 19,
   OT_MissionItem = 20,
};

/// Cast flags: which kinds of object a cast or query takes.
enum CastFlags : S32
{
   CF_NonWall = 0x1,
   CF_Units = 0x2,
   CF_Walls = 0x4,
   CF_Scenery = 0x8,
   CF_Doors = 0x10,
   CF_LowOnly = 0x20,
   CF_HighOnly = 0x40,
};

class ObjectBase
{
public:
   ObjectBase();
   virtual ~ObjectBase();

   // --- display (no display object exists in a headless match) ------------------------------------------
   virtual void createSceneInstance();
   virtual void releaseSceneObject();
   /// Makes the display object's animation thread again (its body is the display's,
   /// smResetSceneAnimationHook; nothing without a display).
   virtual void resetSceneAnimation();
   static inline void (*smResetSceneAnimationHook)(ObjectBase& object) = nullptr;
   virtual void destroySceneObject();
   virtual void deleteSelf();
   virtual void emptyHook();

   // --- simulation --------------------------------------------------------------------------------------
   virtual void tick();
   virtual void detonateByExplosion(GameExplosion* explosion, SegmentHit* hit, TurnState* state);
   /// Per-frame extras of the display (debug drawing while "gDebugWeaponFX" is set): its body is
   /// the display's (smUpdateEffectsHook), nothing without a display.
   virtual void updateEffects();
   static inline void (*smUpdateEffectsHook)(ObjectBase& object) = nullptr;
   virtual void setPosition(const Point2F& point);
   virtual Point2F getPosition() const;
   /// Whether the object stands where the location type is a room.
   bool isInRoom() const;
   virtual Point2F getDrawPosition() const;
   virtual MatrixF getWorldTransform() const;
   virtual MatrixF getGameTransform() const;
   /// The current transform of a node of the display object's shape (its body is the display's,
   /// smNodeTransformHook); identity without a display object or without such a node.
   virtual MatrixF getNodeTransform(const char* nodeName) const;
   static inline MatrixF (*smNodeTransformHook)(const ObjectBase& object, const char* nodeName) = nullptr;
   virtual void updateWorldRect();
   virtual void setRotation(F32 degrees);
   virtual void setScale(const Point2F& value);
   virtual void bakeTransform();
   /// Writes the object record: S32 id, S32 type, F32 x, F32 y, then the subclass's fields.
   virtual void write(Stream& stream) const;
   /// Reads the object record of a file of the given version. Fails when the stream fails or the
   /// record names another object type than this object's.
   virtual bool read(Stream& stream, S32 version);
   virtual void rebuildGeometry();
   virtual bool containsPoint(const Point2F& point) const;
   virtual bool withinRadius(const Point2F& point, F32 radius, SegmentHit& hit);
   virtual bool intersectSegment(const Point2F& from, const Point2F& to, SegmentHit& hit);
   /// Copies the base members into another object (not the display link, the display stamp, the
   /// bullet flag, the deleted flag, inPlannerCopy nor turnContext).
   virtual void copyTo(ObjectBase* other) const;
   virtual void copyFromSource(const ObjectBase* source);
   virtual void updateDisplay();
   virtual void renderMinimap();
   /// Draws the object's flat plan-view picture into the current view, whose world transform maps
   /// game coordinates onto the level; the plan view calls it only while drawsInPlanView is set.
   virtual void renderPlanView(const Point2I& offset, const RectI& updateRect);
   virtual void getGamePoints(Vector<Point2F>& points);
   virtual void getOutlinePoints(Vector<Point2F>& points);

   // --- plain operations --------------------------------------------------------------------------------
   F32 getRotation() const { return rotation; }
   void setVisible(bool value) { visible = value; }
   /// World rectangle := rect; local rectangle := (0, 0, width, height).
   void setRect(const RectF& rect);
   bool overlapsRect(const RectF& rect, bool skipEmpty);
   bool isSightPassable() const;
   bool matchesCastFlags(S32 flags) const;
   /// Whether the object tests segments by its world rectangle (hit distance is then a fraction).
   virtual bool usesBaseSegmentTest() const;
   void registerForDisplay();
   void queueDelete();
   /// Removes the object after the tick: through the manager's deletion list when the state is the
   /// manager's running one; a state stepped on its own (a planner copy) drops it itself.
   void retire(TurnState* state);
   bool isWall() const { return objectType == OT_WallBase; }
   bool isScenery() const { return objectType == OT_SceneryObject; }
   /// The centre of the world rectangle.
   Point2F boxCentre() const { return worldRect.point + worldRect.extent * 0.5f; }

   /// The engine-side display object; null in a headless match.
   WeakRefPtr<WeakRefBase> displayLink;
   Point2F position;
   F32 rotation = 0.0f;
   S32 objectType = OT_ObjectBase;
   Point2F scale = Point2F(1.0f, 1.0f);
   S32 id = 0;
   S32 displayStamp = 0;
   Point2F velocity;
   F32 lastSeenTime = -100.0f;
   S32 knownToTeam = -1;
   Point2F lastSeenPosition;
   F32 lastSeenRotation = 0.0f;
   bool knownToAll = false;
   bool hasBeenSeen = false;
   bool isVolume = false;
   bool bulletFlag = false;
   bool deleted = false;
   bool visible = true;
   S32 team = 0;
   RectF worldRect;
   RectF localRect;
   bool isUnit = false;
   StringTableEntry name = nullptr;
   RectF displayRect;
   S32 keepVisibleMs = 50;
   bool deactivated = false;
   bool sighted = false;
   bool chainDetonated = false;
   bool inFogZone = false;
   bool spareFlag = false;
   /// A level paste placed this copy of something that reached over the edge of the pasted zone.
   bool pastedOverEdge = false;
   bool inPlannerCopy = false;
   /// Set on the encounter's own walls that stand in front of a low replay camera; the level
   /// display leaves them out. Display only: copies start without it.
   bool cameraHidden = false;
   /// The plan view's overlay pass asks the object to draw its plan-view picture. Display only:
   /// copies start without it.
   bool drawsInPlanView = false;
   /// The copied turn an object of a planner or playback copy belongs to.
   TurnState* turnContext = nullptr;
};

/// A new object of the type, or null (with a console error) for types the factory does not make.
ObjectBase* createNewObjectOfType(S32 type);
/// A copy of the source made by type: the class is constructed, then source.copyTo(new) and
/// new.copyFromSource(source). Null for types that cannot be copied.
ObjectBase* cloneObjectOfType(S32 type, const ObjectBase* source);
