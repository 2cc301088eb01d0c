/*
 * Sets a unit up from a datablock and a '*'-separated name string, then looks after its plans,
 * stance, file record and copies. The constructor applies the datablock first and reads the name
 * string afterwards, so words such as "startDucking" work on values already in place. Time and
 * other units are reached through the turn state the unit is stepped in, so a copied unit sees its
 * own turn. Copying assigns the GamePlayerState base whole and then strips what belongs to the
 * source's display. Model-dependent work goes through hook tables that the display fills.
 */
#include "game/world/gamePlayer.h"

#include "console/console.h"
#include "console/sim.h"
#include "core/stream/stream.h"
#include "game/displayHooks.h"
#include "game/encounter/gameCoordinates.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/unitAIType.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/plans/planEditor.h"
#include "game/plans/planSelection.h"
#include "game/world/angleGeometry.h"
#include "game/world/deathEffects.h"
#include "game/world/gamePlayerData.h"
#include "game/world/muzzleOffsets.h"
#include "game/world/recordCounts.h"
#include "math/mMatrix.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

// The member access operator and the pointer conversion both come through here, so a type that has
// gone reads as null there as well.
SimObject* UnitAITypeRef::get() const
{
   return mId != 0 ? Sim::objectById(mId) : nullptr;
}

namespace
{
// Keeps empty words, because the name string is read by position: "a**b" gives "a", "" and "b", so
// the status stays word 2 when the heading is left blank. Null or empty text gives no words at
// all, not one empty word.
std::vector<std::string> splitAt(const char* text, char separator)
{
   std::vector<std::string> words;
   if (!text || !*text)
      return words;
   const char* start = text;
   for (const char* p = text;; p++)
   {
      // The terminating zero counts as a separator too, so the last word is stored before the loop
      // ends.
      if (*p == separator || *p == 0)
      {
         words.emplace_back(start, p);
         if (*p == 0)
            break;
         start = p + 1;
      }
   }
   return words;
}

/// Words separated by blanks (runs of blanks count once).
std::vector<std::string> blankWords(const std::string& text)
{
   std::vector<std::string> words;
   std::string word;
   for (char c : text)
   {
      if (c == ' ')
      {
         if (!word.empty())
            words.push_back(word);
         word.clear();
      }
      else
         word += c;
   }
   // The last word has no blank after it and would be lost without this.
   if (!word.empty())
      words.push_back(word);
   return words;
}

StringTableEntry intern(const std::string& text)
{
   return gInternTable->intern(text.c_str());
}

/// The unit AI types are script objects found by name; an object of another class is none.
SimObject* findUnitAIType(const char* name)
{
   return name && *name ? dynamic_cast<UnitAIType*>(Sim::lookupObject(name)) : nullptr;
}

/// Whether an order's target name names nothing. Names are interned without regard to case, so
/// "none" may reach here spelt as another name met it first ("None").
bool isNone(const char* text)
{
   return !text || !*text || strcasecmp(text, "none") == 0;
}
} // namespace

// --- construction ------------------------------------------------------------------------------------------

GamePlayer::GamePlayer()
{
   objectType = OT_GamePlayer;
   isUnit = true;
   id = -1;
   displayRect = RectF(0.0f, 0.0f, 64.0f, 64.0f);
   // String members start as the interned empty entry, not as the null their declarations give, so
   // readers get a valid string before a name string is applied.
   nameString = unitName = cityAgentName = teamType = gInternTable->emptyEntry();
   baseAnim = gInternTable->intern("run");
   specialAnim = holdAnim = deathAnim = gInternTable->emptyEntry();
   for (StringTableEntry& argument : unitAI.arguments)
      argument = gInternTable->emptyEntry();
}

GamePlayer::GamePlayer(GamePlayerData* datablock, const char* nameText) : GamePlayer()
{
   // Must come before the aim time and range below, which are read from the datablock it settles
   // on; that may be the "machineGun" substitute and not the argument.
   setDataBlock(datablock);
   animDataBlock = Sim::lookupObjectOf<PlayerAnimData>("standardAnimDB");
   if (dataBlock)
   {
      // Summed wide: an inline datablock from a file may hold any values.
      tta = F32(S64(dataBlock->newTargetAdd) + S64(dataBlock->stanceStandingStillAdd));
      maxTargetDistance = dataBlock->maxRange;
   }
   // The floor and the displayed values are copied before the name string is read. With a start
   // value of 500 and a changeStanceTTA of 200, "startDucking" raises tta to 700 while these three
   // stay at 500.
   ttaFloor = displayTta = displayTtaFloor = tta;
   targetId = 0;
   localRect = RectF(0.0f, 0.0f, 10.0f, 10.0f);
   worldRect = RectF(0.0f, 0.0f, 64.0f, 64.0f);
   applyNameString(nameText);

   // Runs after the name string, which may have named a co-op player. With no active co-op player
   // that choice is cleared; otherwise a unit that named none goes to player 1, while one marked
   // "coopPlayer2" keeps 2. When grandServer is set, the name string's choice stands.
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (manager && !manager->grandServer)
   {
      if (manager->activeCoopPlayer <= 0)
      {
         coopControlled = false;
         coopPlayer = -1;
      }
      else if (coopPlayer == -1)
      {
         coopControlled = true;
         coopPlayer = 1;
      }
   }
}

GamePlayer::~GamePlayer()
{
   // Inside a destructor a virtual call cannot reach a derived override; the qualified name makes
   // plain which body runs.
   GamePlayer::destroySceneObject();
}

void GamePlayer::setDataBlock(GamePlayerData* datablock)
{
   if (!datablock)
   {
      Con::errorPrintf("no player data found - incorrect player data used");
      DedavudeZozoroz* manager = DedavudeZozoroz::instance();
      datablock = manager ? manager->findPlayerData("machineGun") : nullptr;
   }
   dataBlock = datablock;
   // Without even the substitute, the derived values below keep what they held, so users of
   // dataBlock have to test it for null.
   if (!dataBlock)
      return;
   // The global is read at this moment; changing it later does not alter visionAngle until a
   // datablock is set again.
   visionAngle = gcmEveryoneHas360Vis ? 360.0f : dataBlock->visAngle;
   // The datablock's speeds are distances per 32 ms tick.
   speedStanding = dataBlock->standRunSpeed / 32.0f;
   speedDucking = dataBlock->duckRunSpeed / 32.0f;
   // Milliseconds to cover 20 units. A standRunSpeed of 3.2 per tick is 0.1 per millisecond, so
   // 200 ms straight and, times 1.414 (about the square root of 2), 282.8 ms across the diagonal
   // of a 20 by 20 square.
   msFor20Standing = 20.0f / speedStanding;
   msFor20Ducking = 20.0f / speedDucking;
   msFor20StandingDiagonal = msFor20Standing * 1.414f;
   msFor20DuckingDiagonal = msFor20Ducking * 1.414f;
   engageOnAdvantage = dataBlock->engageOnAdvantage || gEveryoneEngageOnAdvantage;
}

S32 unitIconForWeaponType(S32 weaponType)
{
   // Indexed by weapon type, so the order is fixed by the type numbers and must agree with the
   // table in getIconName, which starts at type 2: type 13 is the melee icon here and "knife.png"
   // there.
   static const S32 kIcons[] = {
       PET_UnitIconHostage,      PET_UnitIconCivillian, PET_UnitIconSniper,     PET_UnitIconShotgun,
       PET_UnitIconRocket,       PET_UnitIconGrenade,   PET_UnitIconRiotShield, PET_UnitIconMachineGun,
       PET_UnitIconFlameThrower, PET_UnitIconRail,      PET_UnitIconPistol,     PET_UnitIconMiniGun,
       PET_UnitIconTurret,       PET_UnitIconMelee,     PET_UnitIconUzi,        PET_UnitIconScoped,
       PET_UnitIconSmokeGrenade, PET_UnitIconToxicGas,  PET_UnitIconMine,       PET_UnitIconAk,
   };
   // The bound follows the table's size, so an entry appended to it is reachable at once. Types
   // outside it show as a machine gun.
   if (weaponType < 0 || weaponType >= S32(sizeof(kIcons) / sizeof(kIcons[0])))
      return PET_UnitIconMachineGun;
   return kIcons[weaponType];
}

void GamePlayer::updateFromDatablock()
{
   if (!dataBlock)
      return;
   // The conditional covers the whole "or": either flag gives 0. militiaSideUnit comes from the
   // name string, so this has to run after applyNameString to take it into account, and it
   // overwrites any engageOnSight set before.
   engageOnSight = dataBlock->autoCOS || militiaSideUnit ? 0 : 1;
   S32 overload = dataBlock->iconOverload;
   // A negative overload means the weapon decides the icon; 0 to 2 pick from the short table, and
   // a larger value leaves iconType as it was.
   if (overload < 0)
      iconType = unitIconForWeaponType(dataBlock->weaponTypeValue);
   else if (overload <= 2)
   {
      static const S32 kOverloads[] = {PET_UnitIconCivillian, PET_UnitIconDev, PET_UnitIconCommando};
      iconType = kOverloads[overload];
   }
}

// --- name string -------------------------------------------------------------------------------------------

void GamePlayer::makeSideUnit()
{
   // Being deactivated is separate from being a side unit: addPlan may activate the unit again
   // while sideStatus keeps it out of isPlainActiveUnit.
   sideStatus = 1;
   sideShowPlan = true;
   deactivated = true;
}

void GamePlayer::applyNameString(const char* text)
{
   // For example "scout*90*sideUnitCiv*untargetable*panicType=PanicWhenHearGunfire" names the unit
   // scout, turns it to 90, makes it an inactive civilian side unit, then sets untargetable and
   // panicType 2. Most flags are only changed by a word that mentions them, so applying a second
   // string builds on the first.
   nameString = gInternTable->intern(text ? text : "");
   std::vector<std::string> words = splitAt(text, '*');
   if (!words.empty())
   {
      unitName = intern(words[0]);
      hasUnitName = words[0] != "none";
   }
   // Text that does not begin with a number reads as 0, so a blank heading still sets the
   // rotation, to 0.
   if (words.size() > 1)
      setRotation(F32(std::atof(words[1].c_str())));

   if (words.size() > 2)
   {
      // One status word at most is taken, from this position. A third word that is really an
      // attribute matches nothing in this chain and is picked up by the loop further down.
      const std::string& status = words[2];
      if (status == "sideUnit" || status == "sideUnitKeep")
         makeSideUnit();
      else if (status == "sideUnitUnaware")
      {
         // A unit the level generator has turned into a regular one ignores this status
         // completely, its awareness included.
         if (!sideUnitLocked)
         {
            makeSideUnit();
            aware = false;
            goesToAIOnAware = true;
         }
      }
      else if (status == "sideUnitTruce")
      {
         if (!sideUnitLocked)
         {
            makeSideUnit();
            truce = true;
            truceSideUnit = true;
         }
      }
      else if (status == "sideUnitShowPlanDuringPlanning")
      {
         // Unlike makeSideUnit this leaves deactivated alone, so the unit stays on the board.
         sideStatus = 1;
         sideShowPlan = true;
         showPlanDuringPlanning = true;
      }
      else if (status == "sideUnitHidden" || status == "sideUnitHiddenToEmerge")
      {
         makeSideUnit();
         // Stops addPlan from activating the unit when its plan starts inside the game zone. With
         // hiddenToEmerge set as well, shouldAIPlan still accepts it although it is inactive.
         canEmerge = false;
         hiddenToEmerge = status == "sideUnitHiddenToEmerge";
      }
      else if (status == "sideUnitUntargetable" || status == "sideUnitUntargetableByUnsideUnits" ||
               status == "sideUnitInvincible")
      {
         sideStatus = 1;
         sideShowPlan = true;
         deactivated = true;
         if (status == "sideUnitUntargetableByUnsideUnits")
            untargetableByNonSide = true;
         else
            untargetable = true;
         // The "or" keeps an invincible flag that was set earlier when the status is one of the
         // other two.
         invincible = status == "sideUnitInvincible" || invincible;
      }
      else if (status == "sideUnitMilitia")
      {
         sideStatus = 1;
         militiaSideUnit = true;
         sideShowPlan = true;
         untargetable = true;
         deactivated = true;
         panicType = 2;
         // The same answer updateFromDatablock gives for a militia side unit, so running that
         // later does not undo it.
         engageOnSight = 0;
      }
      else if (status == "sideUnitCiv")
      {
         makeSideUnit();
         civilianSideUnit = true;
      }
      else if (status == "friendlyAI")
         friendlyAI = true;
      else if (status == "coopPlayer1" || status == "coopPlayer2")
      {
         coopPlayer = status == "coopPlayer1" ? 1 : 2;
         coopControlled = true;
      }
   }

   // Words 2 onwards are attributes; the status word is read again and matches nothing here except
   // "friendlyAI".
   bool aiTypeSet = false;
   // Makes the word order irrelevant. If "dontGoToAIOnAware" comes before "unaware", this keeps
   // the latter from setting goesToAIOnAware; if it comes after, it clears the flag itself. Both
   // end with false.
   bool dontGoToAI = false;
   for (size_t i = 2; i < words.size(); i++)
   {
      const std::string& word = words[i];
      std::vector<std::string> parts = blankWords(word);
      std::string key = parts.empty() ? std::string() : parts[0];
      // A word is looked at in three ways: whole, by its first blank-separated part (key), and
      // split at the first '='. "teamType=red" gives left "teamType" and right "red"; without an
      // '=' left is the whole word and right is empty, so a bare "teamType" clears the team type.
      size_t equals = word.find('=');
      std::string left = equals == std::string::npos ? word : word.substr(0, equals);
      std::string right = equals == std::string::npos ? std::string() : word.substr(equals + 1);

      if (word == "uncity")
         uncity = true;
      else if (word == "cantDeploy")
         cantDeploy = true;
      else if (word == "militia")
         militia = true;
      else if (word == "humanMilitia")
         militia = humanMilitia = true;
      else if (word == "dontGoToAIOnAware")
      {
         goesToAIOnAware = false;
         dontGoToAI = true;
      }
      else if (word == "dontShowMyPlans")
         dontShowMyPlans = true;
      else if (word == "cancelSideAtTime")
      {
         // The next word is the time; it is consumed here and not read as an attribute.
         if (i + 1 < words.size())
         {
            // "cancelSideAtTime*5000" stores 5000. As the last word of the string it has no time
            // and is ignored.
            cancelSideAtTime = std::atoi(words[i + 1].c_str());
            cancelSideAtTimeSet = true;
            i++;
         }
      }
      else if (word == "startDucking")
         setStance(1);
      else if (key == "unitAIType")
      {
         // Passes the whole word, key included, because setUnitAIFromWords expects the type as its
         // second part.
         setUnitAIFromWords(word.c_str());
         aiTypeSet = true;
      }
      else if (key == "cityAgent")
         cityAgentName = intern(parts.size() > 1 ? parts[1] : std::string());
      else if (word == "panicType=PanicWhenSeeEnemy")
         panicType = 1;
      else if (word == "panicType=PanicWhenHearGunfire")
         panicType = 2;
      else if (word == "panicType=PanicAtMissionStart")
         panicType = 3;
      else if (left == "teamType")
         teamType = intern(right);
      else if (word == "untargetable")
         untargetable = true;
      else if (word == "aware")
         aware = true;
      else if (word == "unaware")
      {
         // Also turns the unit into an inactive side unit, so this attribute works without a
         // status word in third place.
         aware = false;
         makeSideUnit();
         if (!dontGoToAI)
            goesToAIOnAware = true;
      }
      else if (word == "truce")
         truce = true;
      else if (word == "friendlyAI")
         friendlyAI = true;
      else if (word == "highlight")
         highlight = true;
      else if (word == "IKillCivilians")
         iKillCivilians = true;
      else if (word == "panicking")
         panicStartTime = 1.0f;
   }

   // A string without a "unitAIType" word puts the type back to the default, even when another had
   // been set before; the three arguments are left alone.
   if (!aiTypeSet)
   {
      unitAI.type = findUnitAIType("DefaultUnitAI");
      if (!unitAI.type)
         Con::errorPrintf("Could not find UnitAIType: %s", "DefaultUnitAI");
   }
   // Only raised here: a later string without a side status does not clear it.
   if (sideStatus != 0)
      wasSideUnit = true;
}

void GamePlayer::setUnitAIType(const char* typeName)
{
   // An empty or null name finds nothing and so takes the error and default path below. When the
   // default is missing as well, the type is stored as id 0 and reads as null.
   unitAI.type = findUnitAIType(typeName);
   if (unitAI.type)
      return;
   Con::errorPrintf("Could not find UnitAIType: %s", typeName ? typeName : "");
   unitAI.type = findUnitAIType("DefaultUnitAI");
}

void GamePlayer::setUnitAIFromWords(const char* text)
{
   std::vector<std::string> words = blankWords(text ? text : "");
   // Part 0 is the key and part 1 the type, so arguments start at part 2: "unitAIType Guard zoneA
   // unit7" gives Guard with "zoneA", "unit7" and an empty third. Absent arguments are emptied, so
   // none survive from an earlier setting.
   for (U32 i = 0; i < 3; i++)
      unitAI.arguments[i] = intern(words.size() > i + 2 ? words[i + 2] : std::string());
   setUnitAIType(words.size() > 1 ? words[1].c_str() : "");
}

void GamePlayer::setUnitAIDetails(const char* details)
{
   hasAIDetails = true;
   aiDetails = gInternTable->intern(details ? details : "");
   std::vector<std::string> words = blankWords(aiDetails);
   // There is no leading key in this text, so the arguments start one part earlier than in
   // setUnitAIFromWords: "Guard zoneA" puts "zoneA" in argument 0.
   for (U32 i = 0; i < 3; i++)
      unitAI.arguments[i] = intern(words.size() > i + 1 ? words[i + 1] : std::string());
   setUnitAIType(words.empty() ? "" : words[0].c_str());
}

void GamePlayer::setUnitAIFromOrder(const char* typeName, const char* first, const char* second)
{
   // An order that names neither a zone nor a unit keeps the target the unit had.
   if (!isNone(first))
      unitAI.arguments[0] = gInternTable->intern(first);
   else if (!isNone(second))
      unitAI.arguments[0] = gInternTable->intern(second);
   // Cleared even when the first target was kept, so targets left by an earlier type do not reach
   // the new one.
   unitAI.arguments[1] = unitAI.arguments[2] = gInternTable->emptyEntry();
   setUnitAIType(typeName);
}

// --- plans -------------------------------------------------------------------------------------------------

void GamePlayer::addPlan(Plan* plan)
{
   if (!plan)
      return;
   plans.addPlanForUnit(plan, id);
   // The new plan is the last in the list: with two plans already held, the size is now 3 and
   // index 2 becomes current.
   setCurrentPlan(S32(plans.size()) - 1);
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   // A plan that starts inside the game zone brings an inactive unit into play. Without a manager,
   // a zone or a first edge, the activation is left as it was.
   GameTrigger* zone = manager ? manager->gameZoneTrigger() : nullptr;
   if (zone && !plan->edges.empty() && canEmerge &&
       zone->containsPoint(plan->edges[0]->getStartWaypoint().position))
      deactivated = false;
}

PlanExecInfo* GamePlayer::findListedExecInfo(const Plan* plan)
{
   // Plans and execution records are matched by index, hence the test against both sizes. The
   // result points into the list itself, so look it up again after the list has changed.
   for (U32 i = 0; i < plans.size() && i < plans.execInfos.size(); i++)
      if (plans.plans[i].get() == plan)
         return &plans.execInfos[i];
   return nullptr;
}

const PlanExecInfo* GamePlayer::findListedExecInfo(const Plan* plan) const
{
   // The search changes nothing, so dropping const is harmless here; the result becomes a const
   // pointer again on return.
   return const_cast<GamePlayer*>(this)->findListedExecInfo(plan);
}

void GamePlayer::setCurrentPlan(S32 index)
{
   plans.setPlanId(index);
   if (gDebugPlanForUnit && gDebugPlanForUnitId == id)
      Con::normalPrintf("  %.1f\t\tHello I am setting a new plan id: %i", F64(now()), index);
}

void GamePlayer::clearPlans()
{
   plans.clear();
}

// --- small operations --------------------------------------------------------------------------------------

F32 GamePlayer::now() const
{
   // Asks the state the unit is stepped in first, so a copy reads its own clock. The playback time
   // serves units outside a turn state, and 0 those without a manager.
   if (TurnState* state = tickState())
      return state->now();
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager ? manager->playbackTime : 0.0f;
}

GamePlayer* GamePlayer::lookupUnit(S32 unitId) const
{
   if (unitId == 0)
      return nullptr;
   // The state the unit is stepped in: a copy finds the copies, wherever it is stepped.
   TurnState* state = tickState();
   return state ? state->findUnit(unitId) : nullptr;
}

void GamePlayer::setStance(S32 value)
{
   // Repeating the current stance must cost nothing: with tta 300 and a changeStanceTTA of 150,
   // ducking gives 450, and a second order to duck leaves 450 and does not restart
   // msSinceStanceChange.
   if (value == stance)
      return;
   stance = value;
   if (dataBlock && dataBlock->changeStanceTTA > 0)
      tta += F32(dataBlock->changeStanceTTA);
   msSinceStanceChange = 0;
   if (value == 0)
      standUpTime = now();
}

void GamePlayer::teleport(const Point2F& point)
{
   ObjectBase::setPosition(point);
   // The first edge's start moves too; otherwise the current plan would still begin at the old
   // spot. Plans are shared with copies of the unit, so those see the new start as well.
   Plan* plan = plans.getCurrentPlan();
   if (plan && !plan->edges.empty())
      plan->edges[0]->setStartPosition(point);
}

F32 GamePlayer::getSpeedPerMs(bool ducking, bool moveAiming) const
{
   if (!dataBlock)
      return 0.0f;
   // Datablock speeds are per 32 ms tick: 6.4 with a moveAimSlowdown of 0.5 becomes 3.2 per tick,
   // or 0.1 per millisecond.
   F32 speed = ducking ? dataBlock->duckRunSpeed : dataBlock->standRunSpeed;
   if (moveAiming)
      speed *= dataBlock->moveAimSlowdown;
   return speed / 32.0f;
}

bool GamePlayer::isPlainActiveUnit() const
{
   return team != 3 && !deactivated && alive && sideStatus == 0;
}

bool GamePlayer::shouldAIPlan(bool force) const
{
   // Units waiting to emerge are planned for though inactive; a unit still in the fog that never
   // stood outside it is not.
   if (team == 3 || (deactivated && !hiddenToEmerge) || !alive || (inFogZone && !leftFogOnce))
      return false;
   // The refusals above come first, so not even 'force' gets a dead, neutral or inactive unit
   // planned. From here on the tests concern side units.
   if (sideStatus == 0)
      return true;
   const DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if ((!aware || truce) && manager && team == manager->activeTeam)
      return true;
   if (hiddenToEmerge)
      return true;
   // Plans ahead for an unaware unit that would join in once alerted; the global switches this
   // off. The truce test after it works the same way.
   if (!aware && gUnawareSideunitsCalcAIInCaseOfAlert && goesActiveWhenAware())
      return true;
   if (truce && gUnawareSideunitsCalcAIInCaseOfAlert && isTruceSideUnit())
      return true;
   // Reached by side units that no rule took in, such as one that is aware, not in truce and not
   // waiting to emerge.
   return force;
}

bool GamePlayer::hiddenByFogOrFocus() const
{
   if (inFogZone && !gDebugFogOfWar)
      return true;
   const PlanEditor* editor = PlanEditor::mainThreadEditor();
   if (editor && editor->onlySelected)
   {
      const GamePlayer* selected = editor->selected.getUnit();
      if (selected && selected != this && selected->team == team)
         return true;
   }
   return false;
}

bool GamePlayer::isDisplayed() const
{
   if (hiddenByFogOrFocus())
      return false;
   if (sideStatus != 0 && team == 3)
      return false;
   return alive && !deactivated && gRenderPlanStuff && visible;
}

Point2F GamePlayer::firstCheckPoint() const
{
   // (-1, -1) stands for no point, so compare with it before using the result as a position.
   return checkPoints.empty() ? Point2F(-1.0f, -1.0f) : checkPoints[0].point;
}

void GamePlayer::getShieldSegment(Point2F& left, Point2F& right) const
{
   F32 ahead = dataBlock ? dataBlock->weaponArg1 : 0.0f;
   F32 half = dataBlock ? dataBlock->weaponArg2 : 0.0f;
   Point2F forward = GameMath::headingToDirection(rotation);
   // The heading turned by a quarter turn. At (100, 100) facing (1, 0), with 10 ahead and a half
   // width of 5, the centre is (110, 100) and the ends are (110, 95) and (110, 105). Without a
   // datablock both ends fall on the unit.
   Point2F side(-forward.y, forward.x);
   Point2F centre = getPosition() + forward * ahead;
   left = centre - side * half;
   right = centre + side * half;
}

MatrixF GamePlayer::getEstimatedMuzzleTransform() const
{
   MatrixF offset;
   offset.setPosition(getEstimatedMuzzleOffset(dataBlock ? dataBlock->weaponTypeValue : -1));
   // Multiplying by the offset, and not adding it to the position, turns it with the unit's
   // heading.
   MatrixF transform = getGameTransform();
   transform.mul(offset);
   return transform;
}

MatrixF GamePlayer::getRenderTransform(bool worldCoordinates) const
{
   MatrixF transform;
   DeathEffectHooks& hooks = deathEffectHooks();
   // Needs a display object, an installed hook and a successful answer from it; if one is lacking,
   // the unit's own transform is used.
   if (displayLink && hooks.nodeTransform && hooks.nodeTransform(*this, 6, transform))
   {
      // The model's node comes back in game coordinates.
      if (worldCoordinates)
         transform.setPosition(gameToWorldCoord(transform.getPosition(), true));
      return transform;
   }
   // Replaces whatever a failed hook left in the matrix. This transform starts in world
   // coordinates, so the conversion here is the reverse of the one above.
   transform = getWorldTransform();
   if (!worldCoordinates)
      transform.setPosition(worldToGameCoord3D(transform.getPosition(), false));
   return transform;
}

// --- ObjectBase --------------------------------------------------------------------------------------------

void GamePlayer::destroySceneObject()
{
   Parent::destroySceneObject();
   clearPlans();
   // These resets leave null behind, so an explicit call followed by the one from the destructor
   // deletes nothing twice.
   meleeVolume.reset();
   gambitAreas.reset();
}

void GamePlayer::releaseSceneObject()
{
   Parent::releaseSceneObject();
   gibs.clear();
   bloodPool.reset();
   bloodSprays.clear();
}

void GamePlayer::write(Stream& stream) const
{
   // read must take the fields in this same order. An id of -1 is written as its 32-bit pattern
   // and comes back as -1 through the signed read. Unit 7 of team 2 carrying items 30 and 31 is
   // written as 7, 2, 2, 30, 31.
   stream.writeU32(id);
   stream.writeU32(team);
   stream.writeU32(S32(carriedItemIds.size()));
   for (S32 item : carriedItemIds)
      stream.writeU32(item);
}

bool GamePlayer::read(Stream& stream, S32 version)
{
   S32 readId = 0;
   S32 readTeam = 0;
   // Both values are read before either is stored, so a record cut short here leaves id and team
   // unchanged.
   if (!readS32(stream, readId) || !readS32(stream, readTeam))
      return false;
   // A warning only; the id is still taken.
   if (readId > 1000000)
      Con::warnPrintf("Player id is really large! %i", readId);
   id = readId;
   team = readTeam;
   // Such a record ends here. Reading a count anyway would consume the start of whatever follows
   // it in the stream.
   if (version <= 10)
      return true;
   S32 count = 0;
   if (!readRecordCount(stream, 4, count))
      return false;
   for (S32 i = 0; i < count; i++)
   {
      S32 item = 0;
      if (!readS32(stream, item))
         return false;
      // Items are added to those the unit already carries, and the ones read before a failure stay
      // in the list.
      carriedItemIds.push_back(item);
   }
   return true;
}

void GamePlayer::copyTo(ObjectBase* other) const
{
   // Done before the cast, so a target that is not a unit still receives the object part.
   Parent::copyTo(other);
   GamePlayer* unit = dynamic_cast<GamePlayer*>(other);
   if (!unit || unit == this)
      return;
   // One assignment: plans shared, records copied, owned pieces deep-copied, datablocks shared.
   static_cast<GamePlayerState&>(*unit) = *this;
   // Effect instances belong to the source's display; faded sprays are not worth copying.
   for (GibRecord& gib : unit->gibs)
      gib.display.detach();
   unit->laserEffect.detach();
   unit->targetLineEffect.detach();
   unit->invalidSpotIcon.detach();
   if (unit->bloodPool)
      unit->bloodPool->display.detach();
   // The blood belongs to the source's display alone: copies (the planner's among them) have none.
   unit->bloodDropCount = 0;
   // The assignment had deep-copied the mark, so this drops the copy's own and leaves the source's
   // in place.
   unit->wallBloodMark.reset();
   // Runs from the last spray down, because erasing moves the later ones forward and an upward
   // loop would skip one. The test comes before the decrement, so three sprays give 2, 1, 0 and
   // the unsigned index stops there.
   for (U32 i = unit->bloodSprays.size(); i-- > 0;)
      if (unit->bloodSprays[i].fade > unit->bloodSprays[i].end)
         unit->bloodSprays[i].display.detach();
      else
         unit->bloodSprays.erase(i);
   // Selects the index the copy already has, so that the trace line is printed for the copy too.
   if (gDebugPlanForUnit && gDebugPlanForUnitId == unit->id)
      unit->setCurrentPlan(unit->plans.current);
}

StringTableEntry GamePlayer::getIconName() const
{
   // Weapon types 2 to 19 have their own icon; an overridden icon or any other type has none.
   static const char* const kIcons[] = {
       "sniper.png",          "shotgun.png",      "rocket.png", "grenade.png",     "riotShield.png",
       "machineGun.png",      "flameThrower.png", "rail.png",   "pistol.png",      "minigun.png",
       "turret.png",          "knife.png",        "uzi.png",    "scopedrifle.png", "smokeGrenade.png",
       "toxicGasGrenade.png", "mine.png",         "ak.png"};
   // 18 names starting at type 2 cover types 2 to 19; type 13 reads index 11, "knife.png". Other
   // types get "invalid.png", whereas unitIconForWeaponType falls back to the machine gun.
   const S32 first = 2, count = S32(sizeof(kIcons) / sizeof(kIcons[0]));
   const char* icon = "invalid.png";
   if (dataBlock && dataBlock->iconOverload < 0 && dataBlock->weaponTypeValue >= first &&
       dataBlock->weaponTypeValue < first + count)
      icon = kIcons[dataBlock->weaponTypeValue - first];
   return gInternTable->intern(icon);
}

// --- the display's members ---------------------------------------------------------------------------

GamePlayer::DisplayHooks GamePlayer::smDisplay;

void GamePlayer::updateDisplay()
{
   // The display's code is reached through a pointer in the table, so the simulation does not
   // depend on the display being present.
   callDisplay(smDisplay.updateDisplay, *this);
}

void GamePlayer::resetSceneAnimation()
{
   callDisplay(smDisplay.resetSceneAnimation, *this);
}
