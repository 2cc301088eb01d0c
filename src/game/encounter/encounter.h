#pragma once

// One level of a match in memory: its units with their plans, its placed objects, its zones, its
// terrain (walls, lights, grid), the turn timing and the multiplayer command queue. Encounters are
// shared by strong reference and destroyed with the last one.

#include "core/strings/internTable.h"
#include "core/util/refBase.h"
#include "core/util/vector.h"
#include "game/plans/plan.h"
#include "math/mPoint2.h"
#include "math/mRect.h"
#include "platform/types.h"

class GamePlayer;
class GameTerrain;
class GameTrigger;
class ObjectBase;
class Stream;
struct EncounterLight;

/// What a read of an encounter file met: whether it was refused as damaged (and where), and whether
/// it reached the final stop byte. A file may end early at a stop flag and still be whole (old
/// files do); a turn file from the other player must reach its final stop byte.
struct EncounterReadResult
{
   bool damaged = false;
   /// The record that was damaged ("unit", "object", "trigger", ...) and its index, -1 for none.
   const char* record = nullptr;
   S32 index = -1;
   /// What was wrong with it.
   const char* reason = nullptr;
   bool finalStopRead = false;
   U8 finalStop = 0;
};

/// A unit of the encounter with its plans; the first plan's start is the unit's start.
struct UnitEntry
{
   GamePlayer* unit = nullptr;
   Vector<StrongRefPtr<Plan>> plans;
   /// Set on a source entry whose unit a paste copied within one encounter.
   U8 copied = 0;
   U8 flagB = 0;
   Vector<void*> genList;
   /// Texts a paste tags the unit with (the template zone it came from, ...), in order.
   Vector<StringTableEntry> zoneTags;

   Point2F startPosition() const;
   /// Whether a waypoint of any plan lies inside the zone or a move's bounding rectangle overlaps it.
   bool planTouchesTrigger(const GameTrigger& zone) const;
   /// Whether a waypoint of any plan lies outside the zone.
   bool planLeavesTrigger(const GameTrigger& zone) const;
   /// Moves the unit (when no zone is given or it stands inside) by the offset, then turns it about
   /// the pivot by the angle (counter-clockwise, its distance times the factor when asked); the
   /// plans' points inside the zone (all without one) move the same way. A turn other than 0 is added
   /// to the heading field of the unit's attribute text.
   void rotateAbout(const Point2F& offset, const Point2F& pivot, F32 angle, bool scaleDistance, F32 factor,
                    const GameTrigger* zone);
   void translate(const Point2F& offset);
   void moveTo(const Point2F& point);
   /// Moves the unit when it stands inside the zone, and the plans' waypoints that lie inside it.
   void shiftInTrigger(const GameTrigger& zone, const Point2F& offset);
};

/// A room the level generator made, as the location zones need it: its zone and the four flags
/// (the foyer flag and three more) any of which keeps it out.
struct GeneratedRoomZone
{
   const GameTrigger* zone = nullptr;
   bool isFoyer = false;
   bool excludedA = false;
   bool excludedB = false;
   bool excludedC = false;
};

/// One entry of the encounter's block grid: the wall variant (0 to 15) its walls are drawn with.
/// The grid is not stored in encounter files.
struct EncounterBlock
{
   U8 wallVariant = 0;
};

class Encounter : public StrongRefBase
{
public:
   static constexpr S32 kMaxMPCommands = 512;

   Encounter();
   ~Encounter() override;
   Encounter(const Encounter&) = delete;
   Encounter& operator=(const Encounter&) = delete;

   /// A number no other encounter made in this process has: records that name a source encounter
   /// keep it, since a freed encounter's address may be handed to a new one.
   const U32 serial;

   /// Deletes the units, plans, triggers and placed objects; the terrain, turn data and commands stay.
   void clear();
   void releaseAllPlans();

   GameTrigger* findTrigger(const char* name) const;
   /// The trigger with the serial (GameTrigger::serial); null when it is not in the list.
   GameTrigger* findTriggerBySerial(S32 serial) const;
   GameTrigger* findTriggerWithPrefix(const char* prefix) const;
   GameTrigger* findNthTriggerWithPrefix(const char* prefix, S32 n) const;
   S32 countTriggersWithPrefix(const char* prefix) const;
   void findTriggersWithPrefix(const char* prefix, Vector<GameTrigger*>& list) const;
   GameTrigger* findGameZone() const;
   UnitEntry* findUnitEntry(S32 id) const;
   /// The exit zones that panicking civilians run to: those of side 0 or 30, in order.
   void findPanicExitZones(Vector<GameTrigger*>& zones) const;
   /// Releases the entry's plans and deletes it with its unit.
   void removeUnitEntryAt(U32 index);
   GamePlayer* findUnit(S32 id) const;
   ObjectBase* findObject(S32 id) const;
   S32 nextFreeObjectId() const;

   /// Appends a trigger made at run time (commands, zone rules, level tools), which draws its naming
   /// values now; triggers copied from files are appended to the list directly.
   void pushTrigger(GameTrigger* trigger);
   void removeTriggerAt(U32 index);
   void deleteTriggersNamed(const char* name);
   void deleteTriggersWithPrefix(const char* prefix);
   /// The next level-generation number, from the script function "getAndIncrementNextLevelGenId".
   static S32 nextLevelGenId();
   /// Adds a location zone ("locationType*<type>*2*<id>") over each room not kept out by its flags:
   /// the small-room type below an area of 100000, else the large-room type; ids come from the script
   /// function "getAndIncrementNextLevelGenId".
   void addRoomLocationZones(const Vector<GeneratedRoomZone>& rooms, const char* smallRoomType,
                             const char* largeRoomType);
   /// Adds the unlock zone of a building ("buildingUnlockZone*<building>*<id>") over the points
   /// p + 40a + 8b, p + 8b, p + 28b, p + 40a + 28b; with flag 0 a second, identical zone under the next
   /// id goes in before it. The two sizes are accepted and not used.
   void addBuildingUnlockZone(S32 buildingId, const Point2F& p, const Point2F& a, const Point2F& b, S32 flag,
                              F32 width, F32 depth);
   void renumberTriggerTeams(const char* prefixTwo, const char* prefixOne, U32 position);

   bool lightInNoPasteZone(const EncounterLight& light) const;
   bool triggerInNoPasteZone(const GameTrigger& trigger) const;
   bool objectInNoPasteZone(const ObjectBase& object) const;
   bool wallInNoPasteZone(ObjectBase& object) const;
   void eraseInTrigger(const GameTrigger& trigger);
   bool rectIsClear(const RectF& rect, bool withUnits);
   F32 activatedBidArea() const;

   /// Adds a unit of the datablock at the point and returns its id (the next free one); the unit
   /// gets a base plan.
   S32 addGamePlayer(const Point2F& point, const char* text, S32 team, class GamePlayerData* datablock,
                     const char* nameString, bool flag);
   /// Adds a unit of the datablock set up from the attribute text, at the point, with the next free
   /// id and a base plan; answers the id.
   S32 addUnit(const Point2F& point, S32 team, class GamePlayerData* datablock, const char* text,
               bool deployed);
   /// Gives the unit the next free id, the team and the point, a unit entry (flagB from 'flag')
   /// and a base plan; answers the id.
   S32 addUnitEntry(class GamePlayer* unit, const Point2F& point, S32 team, bool flag);

   // --- content paste (contentPaste.cpp) -----------------------------------------------------------------
   /// Copies what lies inside the source zone of this encounter into the destination (which may be
   /// this encounter): walls, lights, placed objects, units with their plans, then zones, each moved
   /// by the offset and, when rotating, turned about the pivot (distances scaled when asked). Groups,
   /// areas cleared first, dontPasteHere and noCivsHere zones steer it; the generator receives the
   /// pasted zones, the copied unit ids and the plan moves of units left behind. Answers the walls
   /// and objects placed; 0, with an error line, without a destination or a generator.
   S32 pasteTriggerContent(Encounter* destination, GameTrigger& sourceZone, const Point2F& offset,
                           bool rotate, F32 angle, const Point2F& pivot, bool copySourceZone,
                           const char* copyName, bool scaleDistances, F32 scaleFactor,
                           class ScriptEncounter* generator, StringTableEntry unitTag,
                           bool flagPartialCopies);
   /// The walls and objects that a paste with these arguments would place (no scaling) and the sum
   /// of the areas of the walls and scenery among them; changes nothing. Without a destination no
   /// dontPasteHere test is made. A search measuring many windows passes the outlines of this
   /// encounter's content, worked out once.
   S32 measureContentPaste(Encounter* destination, GameTrigger& sourceZone, const Point2F& offset,
                           bool rotate, F32 angle, const Point2F& pivot, F32& area,
                           const class ContentOutlines* outlines = nullptr);

   /// Places the units added since the last call on free 30 by 30 cells of the zones named by the
   /// prefixes: team 1 in the first zones, team 2 in the second.
   void placeUnitsInZones(const Vector<const char*>& firstPrefixes,
                          const Vector<const char*>& secondPrefixes);

   // --- files -------------------------------------------------------------------------------------------
   /// The version every file is written with.
   static constexpr S32 kFileVersion = 14;
   /// Writes the encounter file (always the current version) beside the target and puts it in place
   /// when whole; false with an error line, the old file left as it was, when it cannot be made or
   /// written, or when a plan is one the reader would refuse.
   bool saveTo(const char* path) const;
   void writeBody(Stream& stream) const;
   /// Reads an encounter file into this encounter (lists are appended to: load into a new or cleared
   /// encounter). False when the file cannot be opened or is damaged: one error line names the file
   /// and the record, and what was read before the damage stays, but for the units of inline
   /// datablocks: those are registered only when the whole file was read, and the match's generator,
   /// which the zones read draw from, is put back.
   bool loadFrom(const char* path, bool flag, bool skipZoneRefresh, EncounterReadResult* result = nullptr);
   /// Reads a turn file as loadFrom does: a file of the current version must also reach its final
   /// stop byte (older ones are levels, which may end at any stop flag), and with 'everyVersion' any
   /// file must. False with an error line naming the file otherwise. Read into a new encounter, the
   /// file leaves no trace in the running match: what its zones draw from the match's generator is put
   /// back whether it is taken or refused.
   bool loadTurnFile(const char* path, const char* caller, bool skipZoneRefresh, bool everyVersion = false);
   /// The header of an encounter file: "" for files before version 5 (with an error line) and for a
   /// file that cannot be opened or read.
   static StringTableEntry readHeader(const char* path);
   /// The body of loadFrom over any stream; false when damaged (the result says where).
   bool readBody(Stream& stream, bool skipZoneRefresh, EncounterReadResult& result);

   // --- the open-ground grid (encounterGrid.cpp) ---------------------------------------------------------
   /// Cuts the game zone's rectangle into cells of about the size, clear of the second team's
   /// movement zones (grown by 120) and of solid rooms; each room away from those comes back as one
   /// cell of its own at the end. Empty, with an error line, without a game zone or with a size
   /// below 1, not finite, or giving more than 65,536 cells. The terrain is accepted and not read.
   Vector<RectF> generateGrid(F32 cellSize, const GameTerrain* terrain = nullptr) const;
   /// Gives every entry of the block grid a wall variant from randomIntBetween(0, 15), in order.
   void randomizeBlockWalls();

   /// Pushes a multiplayer command; false (with an error line) when the queue is full.
   bool pushMPCommand(const char* command);

   F32 turnStart = 0.0f;
   F32 turnLength = 0.0f;
   F32 randomSeed = 0.0f;
   /// Interned with its case: it is the level's own text, shown as written.
   StringTableEntry header = nullptr;
   StringTableEntry fileName = nullptr;
   Vector<UnitEntry*> unitEntries;
   Vector<StrongRefPtr<Plan>> splitPlans;
   Vector<GameTrigger*> triggers;
   /// Triggers taken out of the list without being destroyed (scripts may still hold them); freed
   /// with the encounter.
   Vector<GameTrigger*> unlistedTriggers;
   Vector<ObjectBase*> objects;
   StrongRefPtr<GameTerrain> terrain;
   S32 version = 14;
   S32 zonePlacedUnits = 0;
   Vector<S32> turnStarts;
   StringTableEntry mpCommands[kMaxMPCommands] = {};
   S32 mpCommandCount = 0;
   Vector<EncounterBlock> blockGrid;
};

/// The cells of one rectangle: columns of the size along x (the last one takes the rest, up to
/// twice the size), rows likewise along y, column by column. Nothing for a size below 1 or not
/// finite.
void splitRectIntoCells(const RectF& rect, F32 size, Vector<RectF>& cells);

/// The area of a bid zone that the player activated, at least 0.
F32 triggerAreaClamped(const GameTrigger& trigger);
