#pragma once

// A named polygonal zone of an encounter. Everything a zone is follows from its name: a prefix
// picks the kind and further parameters ride in the name as units separated by "*" (or "_" or a
// blank for some kinds). Names are parsed once, when the trigger is constructed.

#include "core/strings/internTable.h"
#include "core/util/vector.h"
#include "game/world/effectHandle.h"
#include "game/world/polygonSet.h"
#include "math/mColor.h"
#include "math/mPoint2.h"
#include "math/mRect.h"
#include "platform/types.h"

class CityVertPolyObject;
class MatrixF;
class ObjectBase;
class Stream;
class Encounter;
class MRandomGenerator;
class ScriptEncounter;
class Ticker;
class TurnState;

/// Where a segment crosses a trigger's outline.
struct EdgeCrossing
{
   S32 edgeIndex = -1;
   Point2F edgeStart;
   S32 nextIndex = -1;
   Point2F edgeEnd;
   Point2F crossing;
};

/// One edge of a zone in world space, start first.
struct TriggerEdge
{
   Point2F start;
   Point2F end;
};

/// The kind flags and parameters a trigger derives from its name; every one is cleared before a
/// name is parsed.
struct GameTriggerKinds
{
   bool isDeploy = false, isGameZone = false, isMove1 = false, isMove1RenderQuiet = false, isMove2 = false;
   bool isStart1 = false, isStart2 = false, isDarken = false, isRoom = false, isSolidRoom = false;
   bool isExit = false, isExitZone = false, isDisputeExit = false, isHostageZone = false, isBidZone = false;
   bool isMyBidZone = false, isArea = false, isFailedBid = false, noBid = false, isTargetBox = false;
   bool isPowerZone = false, noSpawn = false, isNotZone = false, isTripWire = false, isDoorTrigger = false;
   bool hasDoorId = false, isBaked = false, isRecurse = false, isRecBaked = false, isWiggle = false;
   bool hasRecurseLevel = false, isDelWallsHere = false, isSpawnGroup = false, isInstance = false;
   bool isSpawnArea = false, isOffense = false, isTutorialZone = false, isNudge = false;
   bool isTeamDirection = false, isHotspot = false, isTimedEvent = false, isTriggerEvent = false;
   bool isEvent = false, isBallSpawn = false, isTargetZone = false, isBlockHole = false, isScrimmage = false;
   bool isBonusZone = false, isPointsZone = false, isSmallZone = false, hideWhenInteracted = false;
   bool isBoostZone = false, noRunBehindLine = false, noWallsHere = false, noHighWallsHere = false;
   bool isSubGenZone = false, noRecurseButAllowOutsideSubGen = false, dontPasteHere = false;
   bool noRecurseHere = false, extendedBoundingBox = false, isSelect = false, isSubdivide = false;
   bool isComplexRecurseRoom = false, isComplexRecurseCutIn = false, isMissionTarget = false;
   bool renderOnInteracted = false, hasTexture = false, isErase = false, isNavZone = false;
   bool delHereBeforePasting = false, isNodeZone = false, isAlarmZone = false, hasLocationType = false;
   bool isLotZone = false, isBombZone = false, isOptionalDeploy = false, isLightRoom = false;
   bool isTutorialHighlight = false, isOverallCombined = false, isTimedHold = false;
   bool isMissionTargetZone = false, noCivsHere = false, isFogZone = false, isFogUnlockZone = false;
   bool fogUnlockHidden = false, isFogUnlockGenerated = false, createExtendedWall = false, noDeploy = false;
   bool cantTargetEnemies = false, callOnUnitEnter = false, targetBoxFlag = false;

   S32 exitZoneTeam = 0;
   S32 doorId = -1;
   S32 recurseLevel = 0;
   S32 spawnId = 0;
   StringTableEntry spawnGroupName = nullptr;
   S32 offenseValue = 0;
   F32 teamDirection = 0.0f;
   S32 hotspotValue = 0;
   S32 timedEventTime = 0;
   StringTableEntry timedEventName = nullptr;
   S32 eventNumber = 0;
   S32 triggerEventA = 0;
   S32 triggerEventB = 0;
   StringTableEntry eventArgs[6] = {};
   F32 zonePoints = 0.0f;
   S32 zoneValue = 0;
   F32 boostA = 0.0f;
   F32 boostB = 0.0f;
   S32 selectDirection = 0;
   StringTableEntry textureName = nullptr;
   F32 textureHeight = 1.0f;
   StringTableEntry nodeName = nullptr;
   S32 alarmId = 0;
   S32 locationType = 10;
   S32 locationValue = 0;
   StringTableEntry lotName = nullptr;
   StringTableEntry optDeployName = nullptr;
   S32 lightRoomValue = 0;
   StringTableEntry missionTargetName = nullptr;
   StringTableEntry fogName = nullptr;
   StringTableEntry fogUnlockTarget = nullptr;
   StringTableEntry unlockUnitPrefix = nullptr;
   F32 turnLenPost = -1.0f;
   S32 targetBoxId = -1;
   StringTableEntry enterFunction = nullptr;
   StringTableEntry enterArguments = nullptr;
};

class GameTrigger : public GameTriggerKinds
{
public:
   GameTrigger();
   GameTrigger(const char* name, const RectF& rect);
   GameTrigger(const char* name, const Vector<Point2F>& points);
   GameTrigger(const char* name, const GameTrigger& source);
   ~GameTrigger();
   GameTrigger(const GameTrigger&) = delete;
   /// Called from the destructor so that higher layers holding zone pointers can let go of them.
   static void (*forgetHook)(const GameTrigger*);
   /// Copies every field; the attached lists move here (one owner each).
   GameTrigger& operator=(GameTrigger& other);

   /// Interns the name and derives every kind flag and parameter from it. Naming draws nothing: a
   /// trigger read from a file or made on any thread takes no number from any generator.
   void parseName(const char* name);
   /// Draws randomFraction and randomPercent for a trigger added to an encounter at run time: from
   /// the running state's generator when the simulation makes it (a script hook called from a match
   /// step, so re-simulation draws the same), else from the platform generator (scripts, the editor,
   /// level tools), which the match never reads.
   void drawNamingValues();
   GameTrigger* cloneGeometry() const;

   void writeRecord(Stream& stream) const;
   /// Reads a record into a default-constructed trigger; false when the stream fails or a count is
   /// out of bounds.
   bool readRecord(Stream& stream);

   // --- shape (trigger geometry) ------------------------------------------------------------------------
   /// Zones lie within this distance of the origin on both axes: far beyond any level, and well
   /// inside what the polygon clipper and the terrain's cells can hold.
   static constexpr F32 MaxCoordinate = 1000000.0f;
   /// True when a rectangle a script gave lies within MaxCoordinate (a size may be negative); a
   /// negative zero in it is made zero.
   static bool acceptableRect(RectF& rect);
   void setRect(const RectF& rect);
   bool setOutline(const Vector<Point2F>& points);
   void rebuildVolume();
   MatrixF getTransform() const;
   void applyRotation(bool force);
   Point2F getWorldSpaceVert(S32 i) const;
   void setWorldSpaceVert(S32 i, const Point2F& p);
   S32 nextVertIndex(S32 i) const { return i + 1 >= S32(outline.size()) ? 0 : i + 1; }
   Vector<Point2F> getWorldOutline() const;
   /// Prints the world outline's points to the console, one line each.
   void dumpVerts() const;
   void moveBy(const Point2F& d);
   void setPosition(const Point2F& p);
   void snapToIntegers();
   void syncRectFromVolume();
   void copyGeometryTo(GameTrigger& target) const;
   Point2F worldCentre() const;
   void growOutward(F32 d);
   /// growOutward by a distance a script gave: refused with a line naming 'who' when the distance is
   /// not finite or the grown outline would leave the plane zones lie in (MaxCoordinate).
   bool growOutwardChecked(F32 d, const char* who);
   Vector<Point2F> offsetOutlineFromCentre(F32 d) const;
   void scaleAboutCentre(F32 k);
   void fitInside(const GameTrigger& other);
   /// Pulls every world vertex lying outside the other zone onto its boundary: the ray from the
   /// vertex centre through the vertex (10000 long) is cut with the first of the other's edges, in
   /// outline order, that it crosses. A vertex whose ray meets none stays.
   void clampInto(const GameTrigger& other);
   Point2F getRectCorner() const { return rect.point; }
   F32 getArea() const;
   bool computeIsAxisAlignedRect() const;
   /// True when every outline point, placed by the scale, rotation and offset, is a finite point:
   /// finite numbers can multiply past the float range.
   bool hasFinitePlacedOutline() const;
   // Level preparation (zone sets): see zoneSets.cpp.
   /// Bakes the rotation and the offset into the outline and maps every point x to
   /// factor (x + p) - p; the volume and rect stay as they were until the caller rebuilds them.
   void scaleAroundPoint(const Point2F& p, F32 factor);
   /// Rebuilds the volume from the outline; the shape stays as it was.
   void deformInterestingly();
   /// Turns the zone about the point by degrees (its distance to the point times factor), then
   /// rebuilds the volume and rect with the rotation baked in.
   void rotateAroundPoint(const Point2F& point, F32 degrees, bool keepDistance, F32 factor);
   /// A new wall whose outline is the zone's world outline.
   class WallBase* makeWall(bool isLow, bool a, bool b) const;

   // --- outline reads of the level generator (gameTriggerEdges.cpp) ------------------------------------
   // Each world read complains, once per vertex, when the rotation has not been baked in; each local
   // read likewise. The reads then go on and ignore the rotation. Indexes are not checked.
   Point2F getLocalSpaceVert(S32 i) const;
   S32 prevVertIndex(S32 i) const { return i <= 0 ? S32(outline.size()) - 1 : i - 1; }
   Point2F getWorldEdgeVector(S32 i) const;
   Point2F getLocalEdgeVector(S32 i) const;
   Point2F getWorldBackEdgeVector(S32 i) const;
   Point2F getLocalBackEdgeVector(S32 i) const;
   /// The unit right-hand normal (dy, -dx) of edge i; of edge prev(i) for the back form.
   Point2F getEdgeNormal(S32 i) const;
   Point2F getBackEdgeNormal(S32 i) const;
   /// A new wall (not in any encounter) whose closed outline is the zone's world outline.
   class WallBase* createWall(bool isLow, bool skipClipping, bool skipTerrainScan) const;
   void dumpLocalVerts() const;

   // --- edge queries ------------------------------------------------------------------------------------
   /// The edge whose ends, seen from the world centre, point most along the direction (first of
   /// equal scores).
   TriggerEdge edgeOnSide(const Point2F& direction) const;
   /// The edge nearest the point, when one lies closer than 1000; 'edge' is untouched otherwise.
   void nearestEdge(const Point2F& point, TriggerEdge& edge) const;
   /// The index of the nearest edge closer than 1000 (0 when none); 'nearEnd' is written with each
   /// new winner: whether the point lies within 2 of one of its ends.
   S32 nearestEdgeIndex(const Point2F& point, bool& nearEnd) const;
   /// The indexes, in outline order, of the edges at least as long as the fourth longest (all of
   /// them with four edges or fewer).
   Vector<S32> longestEdgeIndices() const;
   /// Appends the long edges starting at 'startOffset' edges before the first one facing the
   /// street (no other building lot on either side) when asked, else at the first.
   void calcFourLongestEdges(Vector<TriggerEdge>& out, bool street, S32 startOffset,
                             const Encounter& encounter) const;
   /// Appends every edge, in outline order, with no other building lot on either side.
   void edgesClearOfOtherLots(Vector<TriggerEdge>& out, const Encounter& encounter) const;

   // --- turning (counter-clockwise by a positive angle, y up) --------------------------------------------
   /// Turns each world vertex about the pivot and sets the turned list as the outline.
   void rotateOutlineAbout(const Point2F& pivot, F32 degrees, bool scaleDistance, F32 factor);
   /// Turns the outline about the rectangle's centre; answers that centre.
   Point2F rotateAboutBoxCentre(F32 degrees);
   /// Turns through the rotation field (clockwise positive) and bakes it in.
   void rotateAbout(const Point2F& pivot, F32 degrees, bool scaleDistance, F32 factor);
   /// Turns the encounter's walls inside the zone about the zone's rectangle centre.
   void rotateContainedWalls(Encounter& encounter, F32 degrees);
   /// Turns the zone about its rectangle centre so that its longest edge lies along an axis (at most
   /// 45 degrees either way); answers the turn, 0 when none was needed.
   F32 longestEdgeRotation(Point2F& centre);

   // --- shared helpers ----------------------------------------------------------------------------------
   /// A copy under a new name (kinds parsed from it), not yet in any encounter.
   GameTrigger* cloneAs(const char* newName) const;
   /// Moves every world vertex d units away from the mean of the world vertices (towards it when d
   /// is negative) and makes the moved points the outline (rotation 0, scale 1).
   void growFromCentre(F32 d);
   bool overlapsWall(ObjectBase& wall) const { return overlapsUnit(wall); }
   /// Whether the zone touches a wall, a placed object or (when asked) a unit's 20 by 20 square.
   bool overlapsObstacles(const Encounter& encounter, bool includeUnits) const;

   // --- tests -------------------------------------------------------------------------------------------
   bool containsPoint(const Point2F& p) const { return volume.containsPoint(p); }
   bool containsRect(const RectF& r) const { return volume.containsRect(r); }
   bool overlapsRect(const RectF& r) const { return volume.overlapsRect(r); }
   bool overlapsObjectRect(const ObjectBase& object) const;
   bool containsTrigger(const GameTrigger& other) const { return volume.containsSet(other.volume); }
   bool overlapsTrigger(const GameTrigger& other) const { return volume.overlapsSet(other.volume); }
   bool containsShrunkTrigger(const GameTrigger& other) const;
   bool containsObject(ObjectBase& object, bool strict) const;
   bool overlapsUnit(ObjectBase& object) const;
   /// Whether the scenery object lies inside: its position when it has no outline; with 'strict'
   /// its first outline pushed 20 units outward, else its whole outline.
   bool containsScenery(ObjectBase& object, bool strict) const;
   /// Every outline point of the wall inside; with 'strict' each point first moved 20 units away
   /// from the outline's centroid.
   bool containsWall(ObjectBase& object, bool strict) const;

   // Effects on the running match (main thread).
   /// A door trigger opens its door while a unit of the current turn overlaps it, else closes it.
   void updateDoor();
   /// The trip-wire event: unless the action is "explode", it becomes "switchOffTripWires" and every
   /// trip wire of the current turn is queued for deletion.
   void switchOffTripWires();

   // --- display (the slot lookup in gameTriggerEffects.cpp, the rest in gameTriggerDisplay.cpp) ----
   /// The plan-element slot for none.
   static constexpr S32 NoZoneMaterial = 0x0FFFFFFF;
   /// The plan-element slot that shows the zone by its kind, the bidding state and the active team;
   /// NoZoneMaterial for none.
   S32 getZoneMaterialIndex() const;
   /// The zone's display for this frame: which slot's instance shows it, its volume filled from the
   /// zone's. Main thread; nothing without a display.
   void updateDisplay(TurnState* state);
   /// The instance showing the zone and the id of its "volume" member (0 for none): display links
   /// only, dropped by every change of shape.
   PFXInstanceHandle effectHandle;
   U32 volumeDisplayId = 0;
   /// The id of the city polygon that lays a textured zone's floor (the "volume" member of its
   /// instance; 0 for none), a display link like the two above.
   U32 cityPolygonId = 0;
   /// That polygon while it exists; null otherwise.
   CityVertPolyObject* cityPolygon() const;
   /// Forgets the three display links, so that the display builds the zone anew.
   void dropDisplayLinks()
   {
      effectHandle.detach();
      volumeDisplayId = 0;
      cityPolygonId = 0;
   }
   bool findEdgeCrossing(const Point2F& a, const Point2F& b, EdgeCrossing& out) const;
   bool castRay(const Point2F& origin, const Point2F& direction, EdgeCrossing& out, F32 length) const;
   bool intersectSegment(const Point2F& a, const Point2F& b, struct SegmentHit& hit) const;
   void getLongestEdge(Point2F& start, Point2F& end) const;
   F32 getLongestEdgeLength() const;
   void getInternalLongLine(Point2F& p, Point2F& q) const;
   bool joinNeighbour(const GameTrigger& other);
   /// Unites the other zone (and a 64-wide bridge along the segment) into this one; false when the
   /// union is not exactly one polygon.
   bool envolopNeighboringZoneNew(const GameTrigger& other, bool withBridge, const Point2F& s0,
                                  const Point2F& s1, F32 grow);
   /// The first edge of the other zone that crosses this outline twice, with both crossings.
   bool findCrossingChord(const GameTrigger& other, EdgeCrossing& first, EdgeCrossing& second) const;
   /// The shortest chord through the centre along the directions of the edges.
   void findNarrowestChord(EdgeCrossing& out1, EdgeCrossing& out2) const;
   Vector<Point2F> getOutlineBand(F32 k1, F32 k2) const;
   Point2F incomingEdgeDirection(S32 i) const;
   Point2F outgoingEdgeDirection(S32 i) const;
   Point2F getVertexBisector(S32 i) const;
   Point2F getVertexAngleDirection(S32 i, F32 fraction) const;
   bool unitOutlineGrownOverlaps(ObjectBase& unit) const;
   bool unitOutlineShiftedClear(ObjectBase& unit) const;
   bool unitCoreInside(ObjectBase& unit) const;
   void splitAlongChord(const EdgeCrossing& first, const EdgeCrossing& second, Vector<Point2F>& outA,
                        Vector<Point2F>& outB) const;

   // --- geometry ------------------------------------------------------------------------------------
   StringTableEntry name = nullptr;
   RectF rect;
   Vector<Point2F> outline;
   Point2F offset;
   F32 rotation = 0.0f;
   Point2F scale = Point2F(1.0f, 1.0f);
   PolygonSet volume;
   bool isAxisAlignedRect = true;

   // --- identity and links --------------------------------------------------------------------------
   /// A number no other trigger made in this process has; what the simulation holds a zone by across
   /// ticks (a pointer would dangle once the zone is deleted). Never stored or hashed: its value
   /// depends on how many triggers the process made before.
   S32 serial = 0;
   S32 team = -1;
   F32 creationTag = 0.0f;
   Vector<S32> buildingIds;
   /// Edges not drawn when the zone shows as a textured floor (where it meets a neighbour of its
   /// kind). Kept in memory and copied with the zone; the zone's file record has no place for them.
   Vector<S32> hiddenEdges;
   Vector<GameTrigger*>* attachedTriggers = nullptr;
   Vector<ObjectBase*>* attachedObjects = nullptr;
   bool effectFlag = false;
   bool effectAltFlag = false;
   ColorF zoneColours[3];
   F32 randomFraction = 0.0f;
   S32 randomPercent = 0;
   S32 reservedA = -1;
   S32 reservedB = 0;
   S32 reservedC = -1;
   bool namedFlag = false;
   bool isBidActivated = false;
   bool fogCovered = false;
   /// A ticker animating the zone's display (the flash ticker); removed from the manager with the zone.
   Ticker* valueTicker = nullptr;
   /// The index of the zone group (the manager's zone colour table) the name's first part names;
   /// -1 until the manager's trigger lists are built.
   S32 groupIndex = -1;

private:
   void initLinks();
   void parseFogZone(const char* name);
   void parseFogUnlockZone(const char* name);
};

// --- free helpers of zone geometry -------------------------------------------------------------------------
bool isPositiveWinding(const Vector<Point2F>& points);
RectF boundsOfPoints(const Vector<Point2F>& points);
Point2F averagePoint2D(const Vector<Point2F>& points);
void reversePoints(Vector<Point2F>& points);
Vector<Point2F> scalePointsAboutCentroid(const Vector<Point2F>& points, F32 k);
Vector<Point2F> joinRingsAtClosestVertices(const Vector<Point2F>& outer, const Vector<Point2F>& inner);
bool areSegmentsCollinear(Point2F a, Point2F b, Point2F& c, Point2F& d, bool* swapped, F32 cosTolerance,
                          F32* dotOut);

// --- location types ----------------------------------------------------------------------------------------
/// The location-type id of a name (any letter case); 10 for names not in the table.
S32 parseLocationType(const char* name);
/// The name of a location type; "SLT_FallThrough" outside 0 to 9.
StringTableEntry locationTypeName(S32 value);
/// The type of the location zones of the current encounter holding the point: the lowest priority
/// wins, then the smaller area, then the later zone; 10 when none holds it.
S32 locationTypeAt(const Point2F& point);
S32 locationTypeAtIn(const Encounter& encounter, const Point2F& point);
bool isRoomLocationType(S32 value);
/// Whether the location type at the point is a small or a large room.
bool isPointInRoom(const Point2F& point);

/// A random point of the zone at least 'margin' inside it (and free for a unit when asked); the
/// last point tried when 200 tries find none.
/// A point inside the trigger shrunk by the margin, drawn from the generator (the platform's own
/// when null). With a level generator, a free point is one where it may place a unit (other units
/// not counted); without one, a free unit spot of the game zone.
Point2F randomPointInTrigger(const GameTrigger& trigger, F32 margin, bool requireFree,
                             ScriptEncounter* levelGenerator, MRandomGenerator* generator = nullptr);
/// Turns p about c counter-clockwise by degrees (its distance to c times factor when asked);
/// writes and answers the result.
Point2F rotatePointAbout(Point2F& p, const Point2F& c, F32 degrees, bool scaleDistance, F32 factor);
/// Turns a placed object about the pivot through its rotation field.
void rotateObjectAbout(ObjectBase& object, const Point2F& pivot, F32 degrees, bool scaleDistance, F32 factor);
/// As rotateObjectAbout after the object has baked its own transform (walls do).
void rotateWallAbout(ObjectBase& object, const Point2F& pivot, F32 degrees, bool scaleDistance, F32 factor);
/// The first trigger of the list, other than 'except', that holds the point.
bool findTriggerContainingPoint(const Point2F& point, const Vector<GameTrigger*>& triggers,
                                GameTrigger** found, const GameTrigger* except);
/// Whether some trigger of the list holds the point.
inline bool pointInAnyTrigger(const Point2F& point, const Vector<GameTrigger*>& triggers)
{
   GameTrigger* found = nullptr;
   return findTriggerContainingPoint(point, triggers, &found, nullptr);
}

/// Whether the outline turns back on itself at some vertex.
bool hasDoubledBackVertex(const Vector<Point2F>& points);
