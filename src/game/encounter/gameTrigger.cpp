/*
 * Builds map zones from a name and a shape, and saves and loads them as records. The name is the
 * real definition: parseName turns its prefix and its separated units into kind flags and values,
 * which are not stored but worked out again when readRecord parses the name. Shapes come as a
 * rectangle or an outline, from which the volume is made. Some results also depend on the running
 * match, such as its active team, the fog setting and the editor mode, so the same name can parse
 * differently at another time.
 */
#include "game/encounter/gameTrigger.h"

#include "core/stream/stream.h"
#include "core/util/consoleSeam.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/world/recordCounts.h"
#include "platform/platform.h"
#include "util/valueTicker.h"

#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

namespace
{
// The largest finite float: it passes the finite checks in readRecord, yet no real rectangle
// starts there.
const F32 kOutlineRecordMarker = 3.4028235e38f;

// Case is ignored and only the start is compared, so "exitZone*1" also counts as "exit", while
// "timedEvent" does not count as "event".
bool beginsWith(const char* name, const char* prefix)
{
   return strncasecmp(name, prefix, std::strlen(prefix)) == 0;
}

/// Unit n of the name split at the separator (unit 0 is the prefix); empty when missing.
std::string unitOf(const char* name, char separator, S32 n)
{
   // For "hotspot*a*7" with '*', unit 0 is "hotspot", unit 2 is "7" and unit 3 is empty.
   const char* start = name;
   for (S32 i = 0; i < n; i++)
   {
      start = std::strchr(start, separator);
      if (!start)
         return std::string();
      start++;
   }
   const char* end = std::strchr(start, separator);
   return end ? std::string(start, end) : std::string(start);
}

/// Units n to the last, joined again with the separator.
std::string unitsFrom(const char* name, char separator, S32 n)
{
   const char* start = name;
   for (S32 i = 0; i < n; i++)
   {
      start = std::strchr(start, separator);
      if (!start)
         return std::string();
      start++;
   }
   return std::string(start);
}

// A missing unit or one without a leading number gives 0, so 0 can mean either a written zero or
// nothing at all.
S32 unitInt(const char* name, char separator, S32 n)
{
   return S32(std::strtol(unitOf(name, separator, n).c_str(), nullptr, 10));
}

F32 unitFloat(const char* name, char separator, S32 n)
{
   return F32(std::strtod(unitOf(name, separator, n).c_str(), nullptr));
}

StringTableEntry unitName(const char* name, char separator, S32 n)
{
   return gInternTable->intern(unitOf(name, separator, n).c_str());
}

// "TRUE" and "2" are true; "0", "yes" and an empty text are false.
bool textIsTrue(const std::string& text)
{
   if (strcasecmp(text.c_str(), "true") == 0)
      return true;
   return std::strtod(text.c_str(), nullptr) != 0.0;
}

bool fogOrEditor()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return gcmFogOfWarEnabled || (manager && manager->inEditorDumb());
}

/// Reads the "key=value" pairs of units from 'first' on.
void readFogPairs(const char* name, S32 first, F32& turnLenPost, StringTableEntry* unlockUnitPrefix)
{
   // Units are one more than the separators. A unit without '=' is skipped, and keys, unlike the
   // zone prefixes, must match in case.
   S32 units = 1;
   for (const char* c = name; *c; c++)
      units += *c == '*' ? 1 : 0;
   for (S32 n = first; n < units; n++)
   {
      std::string unit = unitOf(name, '*', n);
      size_t equals = unit.find('=');
      if (equals == std::string::npos)
         continue;
      std::string key = unit.substr(0, equals);
      std::string value = unit.substr(equals + 1);
      if (key == "turnLenPost")
         turnLenPost = F32(std::strtod(value.c_str(), nullptr));
      else if (key == "unlockUnitPrefix" && unlockUnitPrefix)
         *unlockUnitPrefix = gInternTable->intern(value.c_str());
   }
}
} // namespace

// --- construction ------------------------------------------------------------------------------------------

namespace
{
// Atomic because triggers are also built on the planner's thread, and two of them must not draw
// the same serial.
std::atomic<S32> gNextTriggerSerial{1};
} // namespace

// Has to run before parseName: it clears effectFlag and effectAltFlag, which parseName only ever
// switches on, so the reverse order would lose them.
void GameTrigger::initLinks()
{
   serial = gNextTriggerSerial.fetch_add(1);
   team = -1;
   offset = Point2F(0.0f, 0.0f);
   isAxisAlignedRect = true;
   effectFlag = false;
   effectAltFlag = false;
}

GameTrigger::GameTrigger()
{
   initLinks();
   parseName("");
   setRect(RectF(0.0f, 0.0f, 32.0f, 32.0f));
}

GameTrigger::GameTrigger(const char* triggerName, const RectF& r)
{
   initLinks();
   // Set ahead of parseName, which reads the width to decide isSmallZone for score, bonus and
   // points zones.
   rect = r;
   parseName(triggerName);
   setRect(r);
}

GameTrigger::GameTrigger(const char* triggerName, const Vector<Point2F>& points)
{
   initLinks();
   parseName(triggerName);
   setOutline(points);
}

// The shape, building ids and hidden edges come from the source, but the kind flags come from the
// new name alone.
GameTrigger::GameTrigger(const char* triggerName, const GameTrigger& source)
{
   initLinks();
   parseName(triggerName);
   source.copyGeometryTo(*this);
   buildingIds = source.buildingIds;
   hiddenEdges = source.hiddenEdges;
}

void (*GameTrigger::forgetHook)(const GameTrigger*) = nullptr;

GameTrigger::~GameTrigger()
{
   // Called first, while the trigger's fields and lists are still intact for the hook to look at.
   if (forgetHook)
      forgetHook(this);
   if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
   {
      manager->forgetTrigger(this);
      manager->removeValueTicker(valueTicker);
   }
   else
      delete valueTicker;
   delete attachedTriggers;
   delete attachedObjects;
}

// Takes a non-const source because the two attached lists move over and 'other' is left without
// them. The serial and the value ticker are not taken: this trigger keeps its own, so two
// destructors never dispose of one ticker.
GameTrigger& GameTrigger::operator=(GameTrigger& other)
{
   if (&other == this)
      return *this;
   Vector<GameTrigger*>* movedTriggers = other.attachedTriggers;
   Vector<ObjectBase*>* movedObjects = other.attachedObjects;
   other.attachedTriggers = nullptr;
   other.attachedObjects = nullptr;
   delete attachedTriggers;
   delete attachedObjects;

   // Every plain field is copied member by member; the two owned lists were moved above.
   StringTableEntry savedName = other.name;
   name = savedName;
   rect = other.rect;
   outline = other.outline;
   offset = other.offset;
   rotation = other.rotation;
   scale = other.scale;
   volume = other.volume;
   isAxisAlignedRect = other.isAxisAlignedRect;
   team = other.team;
   creationTag = other.creationTag;
   buildingIds = other.buildingIds;
   hiddenEdges = other.hiddenEdges;
   effectFlag = other.effectFlag;
   effectAltFlag = other.effectAltFlag;
   for (U32 i = 0; i < 3; i++)
      zoneColours[i] = other.zoneColours[i];
   randomFraction = other.randomFraction;
   randomPercent = other.randomPercent;
   reservedA = other.reservedA;
   reservedB = other.reservedB;
   reservedC = other.reservedC;
   namedFlag = other.namedFlag;
   isBidActivated = other.isBidActivated;
   fogCovered = other.fogCovered;
   groupIndex = other.groupIndex;
   // The display shows the copy with the same instance until its shape changes.
   effectHandle = other.effectHandle;
   volumeDisplayId = other.volumeDisplayId;
   cityPolygonId = other.cityPolygonId;
   // Copies the whole base of kind values at once instead of parsing the name again, which could
   // register a target zone with the manager as a side effect.
   static_cast<GameTriggerKinds&>(*this) = other;

   attachedTriggers = movedTriggers;
   attachedObjects = movedObjects;
   return *this;
}

// The caller owns the result. It has an empty name and its own serial, so none of the source's
// kind flags come along.
GameTrigger* GameTrigger::cloneGeometry() const
{
   GameTrigger* copy = new GameTrigger();
   copyGeometryTo(*copy);
   copy->rebuildVolume();
   return copy;
}

// --- naming ------------------------------------------------------------------------------------------------

void GameTrigger::drawNamingValues()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   // While a turn state is being stepped, the draws come from that state's generator, so adding,
   // dropping or reordering a draw shifts the values drawn after it. The fraction runs from 0 to
   // 0.99 (a draw of 73 gives 0.73), the percent from 0 to 100 inclusive.
   if (TurnState* stepped = manager ? manager->steppedState() : nullptr)
   {
      MRandomLCG& generator = stepped->random();
      randomFraction = F32(generator.next31() % 100u) * 0.01f;
      randomPercent = S32(generator.next31() % 101u);
      return;
   }
   randomFraction = F32(Platform::randomIntBetween(0, 99)) * 0.01f;
   randomPercent = Platform::randomIntBetween(0, 100);
}

// The prefix tests are mostly independent, so one name can set several flags. Null counts as an
// empty name.
void GameTrigger::parseName(const char* text)
{
   if (!text)
      text = "";
   name = gInternTable->intern(text);
   const char* n = name;
   StringTableEntry empty = gInternTable->emptyEntry();

   // Must come before the tests below, as most detail values are assigned only when their prefix
   // matches and would otherwise survive from the previous name.
   static_cast<GameTriggerKinds&>(*this) = GameTriggerKinds();
   spawnGroupName = timedEventName = textureName = nodeName = lotName = optDeployName = empty;
   missionTargetName = fogName = fogUnlockTarget = unlockUnitPrefix = enterFunction = enterArguments = empty;
   for (StringTableEntry& arg : eventArgs)
      arg = empty;

   namedFlag = true;
   isBidActivated = false;
   fogCovered = false;
   // Naming a trigger again drops its attached lists, so both pointers must be null or owned by
   // the time this runs, even from a constructor.
   delete attachedTriggers;
   delete attachedObjects;
   attachedTriggers = nullptr;
   attachedObjects = nullptr;
   zoneColours[0] = ColorF(0.08203125f, 0.1875f, 0.90234375f, 1.0f);
   zoneColours[1] = ColorF(0.25f, 0.53f, 0.86f, 0.0f);
   zoneColours[2] = ColorF(0.45f, 0.78f, 1.0f, 0.0f);
   randomFraction = 0.0f;
   randomPercent = 0;
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   reservedA = -1;
   reservedB = 0;
   reservedC = -1;
   hasDoorId = false;

   isDeploy = beginsWith(n, "deploy");
   isGameZone = beginsWith(n, "gameZone");
   isMove1 = beginsWith(n, "move1");
   isMove1RenderQuiet = beginsWith(n, "move1renderquiet");
   isMove2 = beginsWith(n, "move2");
   isStart1 = beginsWith(n, "start1");
   isStart2 = beginsWith(n, "start2");
   isDarken = beginsWith(n, "darken");
   isRoom = beginsWith(n, "room");
   isSolidRoom = beginsWith(n, "solidRoom");
   isExit = beginsWith(n, "exit");
   isExitZone = beginsWith(n, "exitZone");
   // "exitZone*2" gives team 2; a plain "exitZone" gives 0, which further down sets effectFlag
   // whatever team is active.
   if (isExitZone)
      exitZoneTeam = unitInt(n, '*', 1);
   isDisputeExit = beginsWith(n, "disputeExit");
   isHostageZone = beginsWith(n, "hostage");
   isBidZone = beginsWith(n, "BidZone");
   isMyBidZone = beginsWith(n, "myBidZone");
   isArea = beginsWith(n, "area");
   isFailedBid = beginsWith(n, "failedBid");
   noBid = beginsWith(n, "nobid");
   isTargetBox = beginsWith(n, "targetBox");
   // This kind separates its units with spaces: "targetBox 5 true" gives id 5 with the flag set,
   // and a missing id gives -1. An id above 31 withdraws the kind but leaves the parsed values.
   if (isTargetBox)
   {
      std::string idText = unitOf(n, ' ', 1);
      targetBoxId = idText.empty() ? -1 : S32(std::strtol(idText.c_str(), nullptr, 10));
      targetBoxFlag = textIsTrue(unitOf(n, ' ', 2));
      if (targetBoxId > 31)
      {
         Con::errorPrintf("targetbox id too high!");
         isTargetBox = false;
      }
   }
   isPowerZone = beginsWith(n, "power");
   noSpawn = beginsWith(n, "noSpawn");
   isNotZone = beginsWith(n, "not_");
   isTripWire = beginsWith(n, "tripWire");
   isDoorTrigger = beginsWith(n, "doorTrigger");
   if (isDoorTrigger)
   {
      std::string unit = unitOf(n, '*', 1);
      // Tells a door trigger without an id from one whose id is 0.
      hasDoorId = !unit.empty();
      doorId = hasDoorId ? S32(std::strtol(unit.c_str(), nullptr, 10)) : -1;
   }
   isBaked = beginsWith(n, "BAKED");
   isRecurse = beginsWith(n, "RECURSE");
   isRecBaked = beginsWith(n, "RECBAKED");
   isWiggle = beginsWith(n, "WIGGLE");
   // "RECURSE_3" gives level 3. The level counts as present even when the number is missing, and
   // is then 0.
   if (isBaked || isRecurse || isRecBaked || isWiggle)
   {
      recurseLevel = unitInt(n, '_', 1);
      hasRecurseLevel = true;
   }
   isDelWallsHere = beginsWith(n, "DELWALLSHERE");
   isSpawnGroup = beginsWith(n, "spawngroup");
   // "spawngroup_4_guards" gives id 4 and the name "guards". The name ends at the next underscore,
   // so "spawngroup_4_night_guards" keeps only "night".
   if (isSpawnGroup)
   {
      spawnId = unitInt(n, '_', 1);
      spawnGroupName = unitName(n, '_', 2);
   }
   isInstance = beginsWith(n, "inst_");
   isSpawnArea = beginsWith(n, "spawnArea");
   if (isSpawnArea)
      spawnId = unitInt(n, '_', 1);
   isOffense = beginsWith(n, "offense_");
   if (isOffense)
      offenseValue = unitInt(n, '_', 1);
   static const char* const tutorialPrefixes[] = {"tutMakeWPHere",  "tutMakeWPHere2", "TutSelectWPIn",
                                                  "TutCreateMAOIn", "tutMoveWPHere",  "TutCreateCMAOIn",
                                                  "IgnoreInTrig"};
   for (const char* prefix : tutorialPrefixes)
      isTutorialZone = isTutorialZone || beginsWith(n, prefix);
   isNudge = beginsWith(n, "nudge");
   isTeamDirection = beginsWith(n, "teamDirection");
   if (isTeamDirection)
      teamDirection = unitFloat(n, '*', 1);
   isHotspot = beginsWith(n, "hotspot");
   // The value is the second unit after the prefix; the first is not read.
   if (isHotspot)
      hotspotValue = unitInt(n, '*', 2);
   isTimedEvent = beginsWith(n, "timedEvent");
   if (isTimedEvent)
   {
      timedEventTime = unitInt(n, '*', 1);
      timedEventName = unitName(n, '*', 2);
   }
   isTriggerEvent = beginsWith(n, "triggerEvent");
   if (isTriggerEvent)
   {
      eventNumber = unitInt(n, '_', 1);
      triggerEventA = unitInt(n, '_', 2);
      triggerEventB = unitInt(n, '_', 3);
   }
   isEvent = beginsWith(n, "event");
   // The arguments start at unit 2: "event_5_a_b" gives number 5, "a" and "b" as the first two
   // arguments, and empty names for the other four.
   if (isEvent)
   {
      eventNumber = unitInt(n, '_', 1);
      for (S32 i = 0; i < 6; i++)
         eventArgs[i] = unitName(n, '_', i + 2);
   }
   isBallSpawn = beginsWith(n, "ballSpawn");
   isTargetZone = beginsWith(n, "targetZone");
   // The running match's link belongs to the main thread: a trigger named on the planner's thread
   // (in its copy of a turn file) leaves it alone.
   if (isTargetZone && manager && !DedavudeZozoroz::isOffMainThread())
      manager->setTargetZoneTrigger(this);
   isBlockHole = beginsWith(n, "blockHole");
   isScrimmage = beginsWith(n, "scrimmage");
   bool scoreZone = beginsWith(n, "scoreZone");
   isBonusZone = beginsWith(n, "bonusZone");
   isPointsZone = beginsWith(n, "pointsZone");
   if (scoreZone || isBonusZone || isPointsZone)
   {
      zonePoints = unitFloat(n, '*', 1);
      zoneValue = unitInt(n, '*', 2);
      isSmallZone = rect.extent.x < 150.0f;
      if (isBonusZone || isPointsZone)
         hideWhenInteracted = true;
   }
   isBoostZone = beginsWith(n, "boostZone");
   if (isBoostZone)
   {
      boostA = unitFloat(n, '*', 1);
      boostB = unitFloat(n, '*', 2);
   }
   noRunBehindLine = beginsWith(n, "noRunBehindLine");
   noWallsHere = beginsWith(n, "NoWallsHere");
   noHighWallsHere = beginsWith(n, "NoHighWallsHere");
   isSubGenZone = beginsWith(n, "subGenZone");
   noRecurseButAllowOutsideSubGen = beginsWith(n, "noRecurseButAllowOutsideSubGenHere");
   dontPasteHere = beginsWith(n, "dontPasteHere");
   // Follows the two flags it depends on. "noRecurseButAllowOutsideSubGenHere" does not itself
   // begin with "noRecurseHere", so it has to be added by hand.
   noRecurseHere = dontPasteHere || noRecurseButAllowOutsideSubGen || beginsWith(n, "noRecurseHere");
   extendedBoundingBox = beginsWith(n, "extendedBoundingBox");
   isSelect = beginsWith(n, "select");
   if (isSelect)
   {
      static const char* const directions[] = {"North",     "South",     "East",      "West",
                                               "NorthWest", "NorthEast", "SouthWest", "SouthEast"};
      std::string unit = unitOf(n, '*', 1);
      // Stays 0 for a missing or unknown direction; the known ones count from 1 in table order, so
      // "select*East" gives 3. Case matters here, unlike in the prefix.
      selectDirection = 0;
      for (S32 i = 0; i < 8; i++)
         if (unit == directions[i])
            selectDirection = i + 1;
   }
   isSubdivide = beginsWith(n, "subdivide");
   isComplexRecurseRoom = beginsWith(n, "complexRecurseRoom");
   isComplexRecurseCutIn = beginsWith(n, "complexRecurseCutIn");
   isMissionTarget = beginsWith(n, "misTarget");
   if (isMissionTarget)
   {
      renderOnInteracted = beginsWith(n, "misTarget*renderOnInteracted");
      hideWhenInteracted = beginsWith(n, "misTarget*dontRenderWhenInteracted");
   }
   if (beginsWith(n, "texture"))
   {
      hasTexture = true;
      textureName = unitName(n, '*', 1);
      textureHeight = 1.0f;
   }
   // Such a name has already passed the "texture" test above, so this block must come second to
   // replace the height of 1: "textureWithHeight*brick*2.5" ends with 2.5.
   if (beginsWith(n, "textureWithHeight"))
   {
      hasTexture = true;
      textureName = unitName(n, '*', 1);
      textureHeight = unitFloat(n, '*', 2);
   }
   isErase = beginsWith(n, "erase");
   isNavZone = beginsWith(n, "navZone");
   delHereBeforePasting = beginsWith(n, "delHereBeforePasting");
   isNodeZone = beginsWith(n, "nodeZone");
   if (isNodeZone)
      nodeName = unitName(n, '*', 1);
   isAlarmZone = beginsWith(n, "alarmZone");
   if (isAlarmZone)
   {
      alarmId = unitInt(n, '*', 1);
      effectFlag = true;
   }
   hasLocationType = beginsWith(n, "locationType");
   if (hasLocationType)
   {
      locationType = parseLocationType(unitOf(n, '*', 1).c_str());
      locationValue = unitInt(n, '*', 2);
   }
   isLotZone = beginsWith(n, "lotZone");
   if (isLotZone)
      lotName = unitName(n, '*', 1);
   isBombZone = beginsWith(n, "bombZone");
   isOptionalDeploy = beginsWith(n, "optDeploy");
   if (isOptionalDeploy)
      optDeployName = unitName(n, '*', 1);
   isLightRoom = beginsWith(n, "lightRoom");
   if (isLightRoom)
      lightRoomValue = unitInt(n, '*', 1);
   isTutorialHighlight = beginsWith(n, "tutorialHighlight") || beginsWith(n, "tutorial2Highlight");
   isOverallCombined = beginsWith(n, "overallCombined");
   if (isOverallCombined)
      effectFlag = effectAltFlag = true;
   // Decided with the team active at the moment of naming; parseName does not look again when the
   // active team changes.
   if (isExitZone && (exitZoneTeam == 0 || (manager && exitZoneTeam == manager->activeTeam)))
      effectFlag = true;
   isTimedHold = beginsWith(n, "timedHoldTrigger");
   isMissionTargetZone = beginsWith(n, "missionTargetZone");
   if (isMissionTargetZone)
      missionTargetName = unitName(n, '*', 1);
   noCivsHere = beginsWith(n, "noCivsHere");

   isFogZone = isFogUnlockZone = fogUnlockHidden = isFogUnlockGenerated = false;
   // Remains -1 when no turnLenPost pair is read.
   turnLenPost = -1.0f;
   if (beginsWith(n, "fogZone"))
      parseFogZone(n);
   else if (beginsWith(n, "fogUnlockZone"))
      parseFogUnlockZone(n);

   createExtendedWall = beginsWith(n, "createExtendedWall");
   noDeploy = beginsWith(n, "noDeploy");
   cantTargetEnemies = beginsWith(n, "cantTargetEnemiesInThisZone");
   callOnUnitEnter = beginsWith(n, "callOnUnitEnter");
   if (callOnUnitEnter)
   {
      // "callOnUnitEnter*onEnter*3*north" gives the function "onEnter" and the arguments
      // "3*north", still joined by the separator.
      enterFunction = unitName(n, '*', 1);
      enterArguments = gInternTable->intern(unitsFrom(n, '*', 2).c_str());
   }
}

void GameTrigger::parseFogZone(const char* n)
{
   isFogZone = true;
   fogName = unitName(n, '*', 1);
   // With fog off and outside the editor just the kind and the fog name are set: no texture, and
   // the pairs stay unread.
   if (!fogOrEditor())
      return;
   F32 height = 150.0f;
   std::string heightText = unitOf(n, '*', 2);
   // "fogZone*A*200" gives height 200; a missing or empty unit keeps 150, and exactly -2 picks
   // gDefaultFogZoneHeight.
   if (!unitsFrom(n, '*', 2).empty() && !heightText.empty())
   {
      height = F32(std::strtod(heightText.c_str(), nullptr));
      if (height == -2.0f)
         height = gDefaultFogZoneHeight;
   }
   readFogPairs(n, 3, turnLenPost, &unlockUnitPrefix);
   hasTexture = true;
   textureName = gInternTable->intern("CityContainerBlue");
   textureHeight = height;
}

void GameTrigger::parseFogUnlockZone(const char* n)
{
   isFogUnlockZone = true;
   isFogUnlockGenerated = beginsWith(n, "fogUnlockZoneGenerated");
   fogName = unitName(n, '*', 1);
   fogUnlockTarget = unitName(n, '*', 2);
   // Read whether or not fog is on, unlike in parseFogZone. Null means an unlockUnitPrefix pair is
   // ignored here.
   readFogPairs(n, 3, turnLenPost, nullptr);
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   bool editor = manager && manager->inEditorDumb();
   // The editor shows every unlock zone; in play a zone needs fog of war and a name that does not
   // begin with "fogUnlockZoneQuiet".
   if ((gcmFogOfWarEnabled && !beginsWith(n, "fogUnlockZoneQuiet")) || editor)
   {
      hasTexture = true;
      textureName = gInternTable->intern("FogUnlockFloor");
      textureHeight = 1.0f;
      fogUnlockHidden = false;
   }
   else
      fogUnlockHidden = true;
}

// --- the file record ---------------------------------------------------------------------------------------

void GameTrigger::writeRecord(Stream& stream) const
{
   // Deploy zones are stored under team 0 whatever team they hold, so the team does not survive a
   // save.
   stream.writeU32(beginsWith(name, "deploy") ? 0 : team);
   stream.writeF32(creationTag);
   // The marker stands where a rectangle's x and y would be and sends readRecord down the outline
   // branch, so this writer stores even plain rectangles as outlines.
   stream.writeF32(kOutlineRecordMarker);
   stream.writeF32(kOutlineRecordMarker);
   // A zone whose outline encloses no area has an empty volume, whose bounding box has no finite
   // extent: the record stores 0 for it, as every reader refuses a float that is not a number (the
   // outline that follows is what a reader builds the zone from).
   stream.writeF32(std::isfinite(rect.extent.x) ? rect.extent.x : 0.0f);
   stream.writeF32(std::isfinite(rect.extent.y) ? rect.extent.y : 0.0f);
   // The version text and number appear only when building ids follow; without them the name comes
   // first, and readRecord tells the two forms apart by that string.
   if (!buildingIds.empty())
   {
      stream.writeShortString("version");
      stream.writeU32(S32(1));
   }
   stream.writeShortString(name);
   stream.writeF32(offset.x);
   stream.writeF32(offset.y);
   stream.writeF32(scale.x);
   stream.writeF32(scale.y);
   stream.writeF32(rotation);
   stream.writeU32(S32(outline.size()));
   for (const Point2F& point : outline)
   {
      stream.writeF32(point.x);
      stream.writeF32(point.y);
   }
   if (!buildingIds.empty())
   {
      stream.writeU32(S32(buildingIds.size()));
      for (S32 id : buildingIds)
         stream.writeU32(id);
   }
}

bool GameTrigger::readRecord(Stream& stream)
{
   S32 readTeam = 0;
   // The tag is read as the float every writer stored. Every float of the record must be a number:
   // records come from the other player's turn files as often as from our own disk.
   F32 readTag = 0.0f;
   F32 x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
   if (!readS32(stream, readTeam) || !readFiniteF32(stream, readTag) || !readFinitePoint(stream, x, y) ||
       !readFinitePoint(stream, w, h))
      return false;
   char text[256];
   stream.readShortString(text);
   S32 version = 0;
   if (std::strcmp(text, "version") == 0)
   {
      stream.readU32(version);
      stream.readShortString(text);
   }
   // Nothing in the trigger has changed up to here, so a record cut short this early leaves it
   // untouched. A failure further down leaves it renamed and partly filled, and the caller should
   // not use it.
   if (stream.getStatus() != Stream::Ok)
      return false;

   initLinks();
   parseName(text);
   // Set after initLinks, which resets the team to -1.
   team = readTeam;
   creationTag = readTag;

   if (x != kOutlineRecordMarker || y != kOutlineRecordMarker)
      setRect(RectF(x, y, w, h));
   else
   {
      if (!readFinitePoint(stream, offset.x, offset.y) || !readFinitePoint(stream, scale.x, scale.y) ||
          !readFiniteF32(stream, rotation))
         return false;
      S32 count = 0;
      if (!readRecordCount(stream, 8, count))
         return false;
      outline.setSize(U32(count));
      for (Point2F& point : outline)
         if (!readFinitePoint(stream, point.x, point.y))
            return false;
      // Values that are finite one by one can still overflow when combined: a coordinate of 1e30
      // under a scale of 1e30 is beyond a float.
      if (!hasFinitePlacedOutline())
      {
         Con::errorPrintf("GameTrigger::readRecord - zone '%s' has no finite outline", name);
         return false;
      }
      // The outline is brought to positive winding before the volume is built from it, so records
      // may list their corners either way round.
      if (!isPositiveWinding(outline))
         reversePoints(outline);
      rebuildVolume();
   }
   if (version > 0)
   {
      S32 count = 0;
      if (!readRecordCount(stream, 4, count))
         return false;
      buildingIds.setSize(U32(count));
      for (S32& id : buildingIds)
         stream.readU32(id);
   }
   // The id reads above are not checked one by one; a stream that ran out among them is caught
   // here.
   return stream.getStatus() == Stream::Ok;
}

// --- location types ----------------------------------------------------------------------------------------

namespace
{
// The position in the table is the location type's number, so entries must not be reordered. The
// last one, 10, is the fallback.
const char* const kLocationTypeNames[11] = {
    "SLT_Road",          "SLT_Vehicle",
    "SLT_SmallRoom",     "SLT_LargeRoom",
    "SLT_OutsideNature", "SLT_OutsideConcrete",
    "SLT_OutsideRocky",  "SLT_Pavement",
    "SLT_CarPark",       "SLT_UndergroundCarPark",
    "SLT_FallThrough",
};
} // namespace

S32 parseLocationType(const char* text)
{
   // Compared in this order; the order decides nothing for distinct names but is kept as written.
   static const S32 order[10] = {0, 1, 2, 3, 4, 5, 7, 8, 6, 9};
   // Interned texts are compared by pointer, so both sides have to come from the same table.
   StringTableEntry interned = gInternTable->intern(text ? text : "");
   for (S32 value : order)
      if (interned == gInternTable->intern(kLocationTypeNames[value]))
         return value;
   // Unknown text, null and "SLT_FallThrough" itself all end here, as 10 is not among the values
   // tried.
   return 10;
}

StringTableEntry locationTypeName(S32 value)
{
   // Numbers outside 0 to 9 share the fallback name: -1 and 12 both give "SLT_FallThrough".
   return gInternTable->intern(kLocationTypeNames[(value >= 0 && value <= 9) ? value : 10]);
}

bool isRoomLocationType(S32 value)
{
   // Positions of SLT_SmallRoom and SLT_LargeRoom in the name table; the two must change together.
   return value == 2 || value == 3;
}
