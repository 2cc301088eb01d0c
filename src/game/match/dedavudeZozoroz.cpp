/*
 * Runs the match: it holds the encounter, the running turn state and a copy of the state at turn
 * start, and swaps them when a turn file is loaded. Loading reads an encounter, moves its units
 * and objects into a new TurnState, copies its terrain, then picks the zone triggers and marks
 * lights for rebuilding. Deletions are queued and carried out later in one pass, so lists are not
 * changed under code that walks them. The first manager constructed becomes smInstance and
 * installs the process-wide handlers, which its destructor takes down again. Drawing is reached
 * through the smDisplay hooks.
 */
#include "game/match/dedavudeZozoroz.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleInternal.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "game/ai/charon.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gambitView.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameVariables.h"
#include "game/match/teamDefinitions.h"
#include "game/match/turnState.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"
#include "game/world/encounterLight.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/gameProjectile.h"
#include "game/world/gameTerrain.h"
#include "game/world/placedObjects.h"
#include "game/world/wallBase.h"
#include "platform/threads/thread.h"
#include "platform/timeSource.h"
#include "util/valueTicker.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

IMPLEMENT_CONOBJECT(DedavudeZozoroz);
DefineSimCreateExport(DedavudeZozoroz);
SIM_REF_TYPE(DedavudeZozoroz);

ConsoleType(DedavudeZozoroz, TypeDedavudeZozoroz, DedavudeZozoroz*, DedavudeZozoroz::staticGetType());
// A null pointer reads as the empty string. An unnamed manager reads as its id, copied to the
// console's return buffer.
ConsoleGetType(TypeDedavudeZozoroz)
{
   DedavudeZozoroz* manager = *static_cast<DedavudeZozoroz**>(dptr);
   if (!manager)
      return "";
   return manager->getName() ? manager->getName() : Con::cstringToReturnBuffer(manager->getIdString());
}
// The single argument is looked up as a sim object. When nothing is found, or the object is of
// another class, the dynamic_cast gives null and the field is cleared. With several arguments the
// field keeps its old value.
ConsoleSetType(TypeDedavudeZozoroz)
{
   if (argc == 1)
      *static_cast<DedavudeZozoroz**>(dptr) = dynamic_cast<DedavudeZozoroz*>(Sim::lookupObject(argv[0]));
   else
      Con::errorPrintf("Cannot set multiple args to a single ConsoleObject*.");
}

// Set by the constructor of a manager that finds it null and cleared by that same manager's
// destructor. Static functions such as currentEncounter and displayGenerator must cope with it
// being null.
DedavudeZozoroz* DedavudeZozoroz::smInstance = nullptr;

// The caller passes the key it was compiled with, and this file compares it with its own. A
// difference means the two disagree about the class's layout, so member offsets could not be
// relied on.
bool matchManagerLayoutMatches(U64 key)
{
   return key == DedavudeZozoroz::layoutKey();
}

// Returns true or does not return at all: a mismatch ends the process, because going on would read
// and write members at the wrong offsets.
bool checkMatchManagerLayout(U64 key)
{
   if (matchManagerLayoutMatches(key))
      return true;
   // At start-up, before the console: straight to the error stream.
   std::fprintf(stderr,
                "Fatal: a file of this program was compiled against another version of "
                "game/match/dedavudeZozoroz.h than the match manager's own (layout %llx, not %llx); "
                "rebuild it without the compiler cache.\n",
                (unsigned long long)key, (unsigned long long)DedavudeZozoroz::layoutKey());
   std::abort();
}

namespace
{
// Means nothing until gMainThreadKnown is true; isOffMainThread fills both.
std::atomic<U32> gMainThreadId{0};
// Stored after the id, so a thread that reads true here also finds the id in place.
std::atomic<bool> gMainThreadKnown{false};
} // namespace

namespace
{
/// The planner the manager made and owns.
Charon* sManagerPlanner = nullptr;
} // namespace

// Starts with an empty encounter, so getEncounter gives an object before any file is loaded. There
// is no turn state yet, which is why most methods below test mTurnState first.
DedavudeZozoroz::DedavudeZozoroz() : mEncounter(new Encounter())
{
   team1Name = gInternTable->intern("Team 1");
   team2Name = gInternTable->intern("Team 2");
   registerGameVariables();
   Con::writeBoolVariable("$preReleaseTesting", false);
   Con::writeBoolVariable("$debugGuard", false);
   // Just the manager that becomes the instance resets the gambit view, installs the kill and
   // blast handlers and makes the planner. The destructor makes the same smInstance test, so a
   // further manager neither sets up nor tears down what the first one uses.
   if (!smInstance)
   {
      smInstance = this;
      gambitView().reset();
      GamePlayer::setKillHandler(&killHandler);
      GameExplosion::setBlastHandler(&blastHandler);
      sManagerPlanner = new Charon();
      Charon::setMatchPlanner(sManagerPlanner);
   }
   mDefaultGameZoneTrigger = new GameTrigger("gameZone", RectF(0.0f, 0.0f, 100.0f, 100.0f));
   mGameZoneTrigger = mDefaultGameZoneTrigger;
   // Comes last because the hook is handed the manager itself, which by now has its encounter and
   // its game zone.
   callDisplay(smDisplay.createDisplayMembers, *this);
}

// Deletes the library through a pointer, so this file needs no knowledge of how the library is
// built. It has to be set before a manager holding a library is destroyed, since the destructor
// calls it only when both are there.
void (*DedavudeZozoroz::levelGenBlocksDeleter)(LevelGenBlockLibrary*) = nullptr;

DedavudeZozoroz::DisplayHooks DedavudeZozoroz::smDisplay;

// Just passes the step on to the display; playbackTime is not moved here.
void DedavudeZozoroz::advanceTime(F32 seconds)
{
   callDisplay(smDisplay.advanceTime, *this, seconds);
}

// The holder owns its display object and gives it back through the hook, as the display side made
// it. An empty holder does nothing.
DedavudeZozoroz::MatchFxHolder::~MatchFxHolder()
{
   if (display && smDisplay.deleteMatchFx)
      smDisplay.deleteMatchFx(display);
}

// The order matters: planner, gambit view, display members, turn states, AI records, zone, queued
// objects, encounter, and finally the instance pointer with its handlers. Each step may still use
// what is released after it.
DedavudeZozoroz::~DedavudeZozoroz()
{
   // The planner goes first: its worker is stopped while everything it may report to still lives.
   if (smInstance == this && sManagerPlanner)
   {
      // The static is cleared before the delete, so code that runs while the planner shuts down
      // does not find a pointer to a half-destroyed object.
      Charon* planner = sManagerPlanner;
      sManagerPlanner = nullptr;
      delete planner;
   }
   // The gambit view lives as long as the manager: its areas and order do not reach the next match.
   if (smInstance == this)
      gambitView().reset();
   // The display lets go while the states and the encounter it draws from still exist.
   callDisplay(smDisplay.destroyDisplayMembers, *this);
   mTurnState = nullptr;
   mTurnStartState = nullptr;
   clearAIRecords();
   if (levelGenBlocks && levelGenBlocksDeleter)
      levelGenBlocksDeleter(levelGenBlocks);
   levelGenBlocks = nullptr;
   // The member is cleared before the delete, so nothing reached from the trigger's destructor can
   // pick the dying trigger as the default zone again.
   GameTrigger* defaultZone = mDefaultGameZoneTrigger;
   mDefaultGameZoneTrigger = nullptr;
   delete defaultZone;
   // Objects queued since the last processDeleteList are deleted here directly. The turn states
   // have already been released, so there is no list left to take them out of.
   for (ObjectBase* object : mDeleteList)
      if (object)
         object->deleteSelf();
   mDeleteList.clear();
   mEncounter = nullptr;
   if (smInstance == this)
   {
      // Cleared before the editor is reset and the handlers are removed: from here on, static
      // lookups report that there is no manager.
      smInstance = nullptr;
      // The plan editor goes with its manager: its selections let go of the match's plans and
      // units, and its animation tickers were this manager's.
      PlanEditor& editor = PlanEditor::get();
      editor.reset();
      // The pointers are just dropped, not deleted, because the editor does not own the tickers.
      for (ValueTicker<float>*& ticker : editor.tickers)
         ticker = nullptr;
      GamePlayer::setKillHandler(nullptr);
      GameExplosion::setBlastHandler(nullptr);
   }
}

// The quoted name is what scripts use, and the offset is where the value lives, so scripts read
// and write the member directly with no setter in between. The type must match the member's real
// type. Renaming a quoted name breaks the scripts that use it, even if the member keeps its name.
void DedavudeZozoroz::initPersistFields()
{
   REGISTER_FIELDS_ONCE(DedavudeZozoroz);
   registerField("activeTeam", TypeS32, Offset(activeTeam, DedavudeZozoroz));
   registerField("playbackTime", TypeF32, Offset(playbackTime, DedavudeZozoroz));
   registerField("outcomePlaybackTime", TypeF32, Offset(outcomePlaybackTime, DedavudeZozoroz));
   registerField("lastTurnStartTime", TypeS32, Offset(lastTurnStartTime, DedavudeZozoroz));
   registerField("turnStartTime", TypeF32, Offset(turnStartTime, DedavudeZozoroz));
   registerField("turnEndTime", TypeF32, Offset(turnEndTime, DedavudeZozoroz));
   registerField("singlePlayer", TypeBool, Offset(singlePlayer, DedavudeZozoroz));
   registerField("firstSeed", TypeS32, Offset(firstSeed, DedavudeZozoroz));
   registerField("playing", TypeBool, Offset(playing, DedavudeZozoroz));
   registerField("controlDown", TypeBool, Offset(controlDown, DedavudeZozoroz));
   // This array and nMPC belong to the manager. The command functions such as pushMPCommand work
   // on the encounter's own mpCommands and mpCommandCount instead, so writing here does not change
   // that queue. The element count must agree with the member's declared length.
   registerFieldElements("mpCommands", TypeString, Offset(mpCommands, DedavudeZozoroz), 512);
   registerField("nMPC", TypeS32, Offset(nMPC, DedavudeZozoroz));
   registerField("visMode", TypeS32, Offset(visMode, DedavudeZozoroz));
   registerField("checkEndCons", TypeBool, Offset(checkEndCons, DedavudeZozoroz));
   registerField("preCheckEndCons", TypeBool, Offset(preCheckEndCons, DedavudeZozoroz));
   registerField("wallClipCheck", TypeBool, Offset(wallClipCheck, DedavudeZozoroz));
   registerField("missionEventsRunThrough", TypeBool, Offset(missionEventsRunThrough, DedavudeZozoroz));
   registerField("onlyEndOnGameEnd", TypeBool, Offset(onlyEndOnGameEnd, DedavudeZozoroz));
   registerField("debugDisableHealth", TypeBool, Offset(debugDisableHealth, DedavudeZozoroz));
   registerField("kRunCoverRange", TypeF32, Offset(kRunCoverRange, DedavudeZozoroz));
   registerField("kRunCoverVal", TypeF32, Offset(kRunCoverVal, DedavudeZozoroz));
   registerField("simpleRendering", TypeBool, Offset(simpleRendering, DedavudeZozoroz));
   registerField("guiEditorOpen", TypeBool, Offset(guiEditorOpen, DedavudeZozoroz));
   registerField("isEndplay", TypeBool, Offset(isEndplay, DedavudeZozoroz));
   registerField("isNoHuddle", TypeBool, Offset(isNoHuddle, DedavudeZozoroz));
   registerField("team1Name", TypeString, Offset(team1Name, DedavudeZozoroz));
   registerField("team2Name", TypeString, Offset(team2Name, DedavudeZozoroz));
   registerField("disableOrders", TypeBool, Offset(disableOrders, DedavudeZozoroz));
   registerField("disablePlaying", TypeBool, Offset(disablePlaying, DedavudeZozoroz));
   registerField("bidWinner", TypeS32, Offset(bidWinner, DedavudeZozoroz));
   registerField("renderVisLine", TypeBool, Offset(renderVisLine, DedavudeZozoroz));
   registerField("sp", TypeBool, Offset(sp, DedavudeZozoroz));
   registerField("dontDeleteOppPlans", TypeBool, Offset(dontDeleteOppPlans, DedavudeZozoroz));
   registerField("showAllPlansBrightly", TypeS32, Offset(showAllPlansBrightly, DedavudeZozoroz));
   registerField("inTutorial", TypeBool, Offset(inTutorial, DedavudeZozoroz));
   registerField("disableMostOrders", TypeBool, Offset(disableMostOrders, DedavudeZozoroz));
   registerField("disableDragging", TypeBool, Offset(disableDragging, DedavudeZozoroz));
   registerField("onlyDragTimebar", TypeBool, Offset(onlyDragTimebar, DedavudeZozoroz));
   registerField("penetrationStartTime", TypeS32, Offset(penetrationStartTime, DedavudeZozoroz));
   registerField("biddingPhase", TypeS32, Offset(biddingPhase, DedavudeZozoroz));
   registerField("runThrough", TypeBool, Offset(runThrough, DedavudeZozoroz));
   registerField("onLoadRunThrough", TypeBool, Offset(onLoadRunThrough, DedavudeZozoroz));
   registerField("boxStartLimit", TypeS32, Offset(boxStartLimit, DedavudeZozoroz));
   registerField("onlyTeam1GetBoxes", TypeBool, Offset(onlyTeam1GetBoxes, DedavudeZozoroz));
   registerField("onlyLeaveWithBoxes", TypeBool, Offset(onlyLeaveWithBoxes, DedavudeZozoroz));
   registerField("inBaseViewEditor", TypeBool, Offset(inBaseViewEditor, DedavudeZozoroz));
   registerField("hostageCanMoveTime", TypeS32, Offset(hostageCanMoveTime, DedavudeZozoroz));
   registerField("dropBoxOnDeath", TypeBool, Offset(dropBoxOnDeath, DedavudeZozoroz));
   registerField("hideOtherPlans", TypeBool, Offset(hideOtherPlans, DedavudeZozoroz));
   registerField("ordersMenuOpen", TypeBool, Offset(ordersMenuOpen, DedavudeZozoroz));
   registerField("ordersMenuX", TypeF32, Offset(ordersMenuX, DedavudeZozoroz));
   registerField("ordersMenuY", TypeF32, Offset(ordersMenuY, DedavudeZozoroz));
   registerField("indivMode", TypeBool, Offset(indivMode, DedavudeZozoroz));
   registerField("indivId", TypeS32, Offset(indivId, DedavudeZozoroz));
   registerField("onlySelectAimToken", TypeBool, Offset(onlySelectAimToken, DedavudeZozoroz));
   registerField("onlyDragAimHandle", TypeBool, Offset(onlyDragAimHandle, DedavudeZozoroz));
   registerField("mOnlyDragOrderSecondary", TypeBool, Offset(mOnlyDragOrderSecondary, DedavudeZozoroz));
   registerField("mOnlyDragOrderPrimary", TypeBool, Offset(mOnlyDragOrderPrimary, DedavudeZozoroz));
   registerField("grandServer", TypeBool, Offset(grandServer, DedavudeZozoroz));
   registerField("disableTurnPause", TypeBool, Offset(disableTurnPause, DedavudeZozoroz));
   registerField("colourBlind", TypeBool, Offset(colourBlind, DedavudeZozoroz));
   registerField("canDeployInBid", TypeBool, Offset(canDeployInBid, DedavudeZozoroz));
   registerField("onlyOneBidZone", TypeBool, Offset(onlyOneBidZone, DedavudeZozoroz));
   registerField("team1Colour", TypeColorF, Offset(team1Colour, DedavudeZozoroz));
   registerField("team2Colour", TypeColorF, Offset(team2Colour, DedavudeZozoroz));
   registerField("specColour", TypeColorF, Offset(specColour, DedavudeZozoroz));
   registerField("friendCivColour", TypeColorF, Offset(friendCivColour, DedavudeZozoroz));
   registerField("enemyCivColour", TypeColorF, Offset(enemyCivColour, DedavudeZozoroz));
   registerField("spawnZoneLine", TypeColorF, Offset(spawnZoneLine, DedavudeZozoroz));
   registerField("spawnZoneFill", TypeColorF, Offset(spawnZoneFill, DedavudeZozoroz));
   registerField("spawnZoneGlow", TypeColorF, Offset(spawnZoneGlow, DedavudeZozoroz));
   registerField("hisSpawnZoneLine", TypeColorF, Offset(hisSpawnZoneLine, DedavudeZozoroz));
   registerField("hisSpawnZoneFill", TypeColorF, Offset(hisSpawnZoneFill, DedavudeZozoroz));
   registerField("hisSpawnZoneGlow", TypeColorF, Offset(hisSpawnZoneGlow, DedavudeZozoroz));
   registerField("bidPhaseSpawnLine", TypeColorF, Offset(bidPhaseSpawnLine, DedavudeZozoroz));
   registerField("bidPhaseSpawnFill", TypeColorF, Offset(bidPhaseSpawnFill, DedavudeZozoroz));
   registerField("bidPhaseSpawnGlow", TypeColorF, Offset(bidPhaseSpawnGlow, DedavudeZozoroz));
   registerField("exitZoneLine", TypeColorF, Offset(exitZoneLine, DedavudeZozoroz));
   registerField("exitZoneFill", TypeColorF, Offset(exitZoneFill, DedavudeZozoroz));
   registerField("exitZoneGlow", TypeColorF, Offset(exitZoneGlow, DedavudeZozoroz));
   registerField("bidZoneUnactivatedLine", TypeColorF, Offset(bidZoneUnactivatedLine, DedavudeZozoroz));
   registerField("bidZoneUnactivatedFill", TypeColorF, Offset(bidZoneUnactivatedFill, DedavudeZozoroz));
   registerField("bidZoneUnactivatedGlow", TypeColorF, Offset(bidZoneUnactivatedGlow, DedavudeZozoroz));
   registerField("activatedBidLine", TypeColorF, Offset(activatedBidLine, DedavudeZozoroz));
   registerField("activatedBidFill", TypeColorF, Offset(activatedBidFill, DedavudeZozoroz));
   registerField("activatedBidGlow", TypeColorF, Offset(activatedBidGlow, DedavudeZozoroz));
   registerField("bidStartZoneBidWinnerLine", TypeColorF, Offset(bidStartZoneBidWinnerLine, DedavudeZozoroz));
   registerField("bidStartZoneBidWinnerFill", TypeColorF, Offset(bidStartZoneBidWinnerFill, DedavudeZozoroz));
   registerField("bidStartZoneBidWinnerGlow", TypeColorF, Offset(bidStartZoneBidWinnerGlow, DedavudeZozoroz));
   registerField("bidStartZoneEnemyLine", TypeColorF, Offset(bidStartZoneEnemyLine, DedavudeZozoroz));
   registerField("bidStartZoneEnemyFill", TypeColorF, Offset(bidStartZoneEnemyFill, DedavudeZozoroz));
   registerField("bidStartZoneEnemyGlow", TypeColorF, Offset(bidStartZoneEnemyGlow, DedavudeZozoroz));
   registerField("failedBidLine", TypeColorF, Offset(failedBidLine, DedavudeZozoroz));
   registerField("failedBidFill", TypeColorF, Offset(failedBidFill, DedavudeZozoroz));
   registerField("failedBidGlow", TypeColorF, Offset(failedBidGlow, DedavudeZozoroz));
   registerField("targetBoxLine", TypeColorF, Offset(targetBoxLine, DedavudeZozoroz));
   registerField("targetBoxFill", TypeColorF, Offset(targetBoxFill, DedavudeZozoroz));
   registerField("targetBoxGlow", TypeColorF, Offset(targetBoxGlow, DedavudeZozoroz));
   registerField("tutZoneLine", TypeColorF, Offset(tutZoneLine, DedavudeZozoroz));
   registerField("tutZoneFill", TypeColorF, Offset(tutZoneFill, DedavudeZozoroz));
   registerField("tutZoneGlow", TypeColorF, Offset(tutZoneGlow, DedavudeZozoroz));
   registerField("symetricalGen", TypeBool, Offset(symetricalGen, DedavudeZozoroz));
   registerField("symPoint", TypeF32, Offset(symPoint, DedavudeZozoroz));
   registerField("chargeMode", TypeBool, Offset(chargeMode, DedavudeZozoroz));
   registerField("disableTurnVising", TypeBool, Offset(disableTurnVising, DedavudeZozoroz));
   registerField("spActionTime", TypeS32, Offset(spActionTime, DedavudeZozoroz));
   registerField("recordingYT", TypeBool, Offset(recordingYT, DedavudeZozoroz));
   registerField("mSnapcam", TypeBool, Offset(mSnapcam, DedavudeZozoroz));
   registerField("finishYT", TypeBool, Offset(finishYT, DedavudeZozoroz));
   registerField("noDeathTeam1", TypeBool, Offset(noDeathTeam1, DedavudeZozoroz));
   registerField("WaypointColor", TypeColorF, Offset(WaypointColor, DedavudeZozoroz));
   registerField("WayLineColor", TypeColorF, Offset(WayLineColor, DedavudeZozoroz));
   registerField("LowWallColor", TypeColorF, Offset(LowWallColor, DedavudeZozoroz));
   registerField("WallColor", TypeColorF, Offset(WallColor, DedavudeZozoroz));
   registerField("WallLineColor", TypeColorF, Offset(WallLineColor, DedavudeZozoroz));
   registerField("WallTopColor", TypeColorF, Offset(WallTopColor, DedavudeZozoroz));
   registerField("LowWallTopColor", TypeColorF, Offset(LowWallTopColor, DedavudeZozoroz));
   registerField("WallGlowColor", TypeColorF, Offset(WallGlowColor, DedavudeZozoroz));
   registerField("BackgroundBoxTopColor", TypeColorF, Offset(BackgroundBoxTopColor, DedavudeZozoroz));
   registerField("BackgroundBoxBotColor", TypeColorF, Offset(BackgroundBoxBotColor, DedavudeZozoroz));
   registerField("BackgroundColor", TypeColorF, Offset(BackgroundColor, DedavudeZozoroz));
   registerField("GameZoneLine", TypeColorF, Offset(GameZoneLine, DedavudeZozoroz));
   registerField("GameZoneFill", TypeColorF, Offset(GameZoneFill, DedavudeZozoroz));
   registerField("GameZoneGlow", TypeColorF, Offset(GameZoneGlow, DedavudeZozoroz));
   registerField("SnakeColor", TypeColorF, Offset(SnakeColor, DedavudeZozoroz));
   registerField("LightColor", TypeColorF, Offset(LightColor, DedavudeZozoroz));
   registerField("LightColor2", TypeColorF, Offset(LightColor2, DedavudeZozoroz));
   registerField("LightColor3", TypeColorF, Offset(LightColor3, DedavudeZozoroz));
   registerField("SpinnerColor", TypeColorF, Offset(SpinnerColor, DedavudeZozoroz));
   registerField("FloorGrid", TypeColorF, Offset(FloorGrid, DedavudeZozoroz));
   registerField("triggerEditor", TypeBool, Offset(triggerEditor, DedavudeZozoroz));
   registerField("baseOffsetMod", TypeF32, Offset(baseOffsetMod, DedavudeZozoroz));
   registerField("baseBloodRate", TypeS32, Offset(baseBloodRate, DedavudeZozoroz));
   registerField("baseSpeedBoost", TypeF32, Offset(baseSpeedBoost, DedavudeZozoroz));
   registerField("shotgunBloodRate", TypeS32, Offset(shotgunBloodRate, DedavudeZozoroz));
   registerField("shotgunOffsetMod", TypeF32, Offset(shotgunOffsetMod, DedavudeZozoroz));
   registerField("shotgunSpeedBoost", TypeF32, Offset(shotgunSpeedBoost, DedavudeZozoroz));
   registerField("sniperBloodRate", TypeS32, Offset(sniperBloodRate, DedavudeZozoroz));
   registerField("sniperOffsetMod", TypeF32, Offset(sniperOffsetMod, DedavudeZozoroz));
   registerField("sniperSpeedBoost", TypeF32, Offset(sniperSpeedBoost, DedavudeZozoroz));
   registerField("explosiveBloodRate", TypeS32, Offset(explosiveBloodRate, DedavudeZozoroz));
   registerField("explosiveOffsetMod", TypeF32, Offset(explosiveOffsetMod, DedavudeZozoroz));
   registerField("explosiveSpeedBoost", TypeF32, Offset(explosiveSpeedBoost, DedavudeZozoroz));
   registerField("controlAI", TypeBool, Offset(controlAI, DedavudeZozoroz));
   registerField("aiProcess", TypeBool, Offset(aiProcess, DedavudeZozoroz));
   registerField("DisablePsychoffTicking", TypeBool, Offset(DisablePsychoffTicking, DedavudeZozoroz));
   registerField("igcEditor", TypeBool, Offset(igcEditor, DedavudeZozoroz));
   registerField("casting", TypeBool, Offset(casting, DedavudeZozoroz));
   registerField("actionMode", TypeBool, Offset(actionMode, DedavudeZozoroz));
   registerField("activeCoopPlayer", TypeS32, Offset(activeCoopPlayer, DedavudeZozoroz));
   registerField("redMode", TypeS32, Offset(redMode, DedavudeZozoroz));
   registerField("windSound", TypeString, Offset(windSound, DedavudeZozoroz));
   registerField("editingZones", TypeBool, Offset(editingZones, DedavudeZozoroz));
   registerField("canSelectBothTeams", TypeBool, Offset(canSelectBothTeams, DedavudeZozoroz));
   registerField("duringRealTick", TypeBool, Offset(duringRealTick, DedavudeZozoroz));
   registerField("loadingPhaseFinished", TypeBool, Offset(loadingPhaseFinished, DedavudeZozoroz));
   registerField("mDebugCallScriptTickState", TypeBool, Offset(mDebugCallScriptTickState, DedavudeZozoroz));
   registerField("disableMRender", TypeBool, Offset(disableMRender, DedavudeZozoroz));
   registerField("finalOutcome", TypeBool, Offset(finalOutcome, DedavudeZozoroz));
   registerField("noPlansExecuteAfterTime", TypeBool, Offset(noPlansExecuteAfterTime, DedavudeZozoroz));
   registerField("noPlansExecuteAfterTimeTime", TypeF32,
                 Offset(noPlansExecuteAfterTimeTime, DedavudeZozoroz));
   registerField("dontTakeBallAfterTime", TypeBool, Offset(dontTakeBallAfterTime, DedavudeZozoroz));
   registerField("dontTakeBallAfterTimeTime", TypeF32, Offset(dontTakeBallAfterTimeTime, DedavudeZozoroz));
   registerField("specialHighlightPlayer", TypeS32, Offset(specialHighlightPlayer, DedavudeZozoroz));
   registerField("canOnlySelectPlayer", TypeS32, Offset(canOnlySelectPlayer, DedavudeZozoroz));
   registerField("dalmerTakeCurrentPlan", TypeBool, Offset(dalmerTakeCurrentPlan, DedavudeZozoroz));
   registerField("notLoadingForPlay", TypeBool, Offset(notLoadingForPlay, DedavudeZozoroz));
   registerField("gridPlaneSize", TypeF32, Offset(gridPlaneSize, DedavudeZozoroz));
   registerField("gridPlaneColor", TypeColorI, Offset(gridPlaneColor, DedavudeZozoroz));
   registerField("gridPlaneOriginColor", TypeColorI, Offset(gridPlaneOriginColor, DedavudeZozoroz));
   registerField("gridPlaneMinorTickColor", TypeColorI, Offset(gridPlaneMinorTickColor, DedavudeZozoroz));
   registerField("gridPlaneMinorTicks", TypeS32, Offset(gridPlaneMinorTicks, DedavudeZozoroz));
   registerField("gridPlaneSizePixelBias", TypeF32, Offset(gridPlaneSizePixelBias, DedavudeZozoroz));
   registerField("gridSnapTo", TypeBool, Offset(gridSnapTo, DedavudeZozoroz));
   registerField("gridEnable", TypeBool, Offset(gridEnable, DedavudeZozoroz));
   registerField("gridDraw", TypeBool, Offset(gridDraw, DedavudeZozoroz));
   registerField("maximumZoomLevel", TypeF32, Offset(maximumZoomLevel, DedavudeZozoroz));
   registerField("minimumWallEdgeWidth", TypeF32, Offset(minimumWallEdgeWidth, DedavudeZozoroz));
   registerField("maximumWallEdgeWidth", TypeF32, Offset(maximumWallEdgeWidth, DedavudeZozoroz));
   Parent::initPersistFields();
}

// Seeds the random streams when the manager is registered as a sim object, before the parent class
// completes the registration.
bool DedavudeZozoroz::onAdd()
{
   // A second manager is reported but still registered; smInstance goes on naming the first.
   if (smInstance != this)
      Con::errorPrintf("Error: TWO PSYCHOFF MANAGERS OMFG");
   // A new match draws from the tick count until a seed is set; firstSeed remembers the stream.
   setGlobalRandomSeed(S32(Platform::timeSource().tickMilliseconds()));
   // The seed is read back from the global generator instead of reusing the tick count, so mRandom
   // and firstSeed match what that generator really holds. A loaded turn state takes its seed from
   // firstSeed.
   mRandom.reseed(globalRandomGenerator.getSeed());
   firstSeed = globalRandomGenerator.getSeed();
   return Parent::onAdd();
}

// --- lookups -----------------------------------------------------------------------------------------------

GamePlayerData* DedavudeZozoroz::findPlayerData(const char* name) const
{
   // Interned strings are unique, so comparing pointers is enough. This relies on the listed names
   // being interned as well.
   StringTableEntry interned = gInternTable->intern(name);
   for (GamePlayerData* data : mPlayerDataList)
      if (data->getName() == interned)
         return data;
   return nullptr;
}

// Names are unique in the list: a second data block with a listed name is ignored and the first
// stays. The script function addPlayerData hears only of blocks that were really added.
void DedavudeZozoroz::addPlayerData(GamePlayerData* data)
{
   StringTableEntry name = gInternTable->intern(data->getName());
   for (GamePlayerData* listed : mPlayerDataList)
      if (listed->getName() == name)
         return;
   mPlayerDataList.push_back(data);
   // The first element is the function's own name, so the count passed below is 2 for one real
   // argument.
   const char* argv[] = {"addPlayerData", name};
   if (Con::functionExists("addPlayerData"))
      Con::executeFunction(2, argv);
}

void DedavudeZozoroz::removePlayerData(GamePlayerData* data)
{
   mPlayerDataList.remove(data);
}

// This and the three lookups after it ask the current encounter, and give null or 0 when there is
// none.
GameTrigger* DedavudeZozoroz::findTrigger(const char* name) const
{
   return mEncounter ? mEncounter->findTrigger(name) : nullptr;
}

GameTrigger* DedavudeZozoroz::findTriggerWithPrefix(const char* prefix) const
{
   return mEncounter ? mEncounter->findTriggerWithPrefix(prefix) : nullptr;
}

GameTrigger* DedavudeZozoroz::findNthTriggerWithPrefix(const char* prefix, S32 n) const
{
   return mEncounter ? mEncounter->findNthTriggerWithPrefix(prefix, n) : nullptr;
}

S32 DedavudeZozoroz::countTriggersWithPrefix(const char* prefix) const
{
   return mEncounter ? mEncounter->countTriggersWithPrefix(prefix) : 0;
}

// Searches the running state alone; a unit that exists only in the turn-start copy or a snapshot
// is not found by way of this method.
GamePlayer* DedavudeZozoroz::findUnit(S32 id) const
{
   return mTurnState ? mTurnState->findUnit(id) : nullptr;
}

// Gives one more than the largest id among units and objects, which share a single number range.
// With units 3 and 7 and an object 5 the value goes 1, 4, 8 and stays 8, as 5 is below it. Without
// a state, or with no id above 0, it is 1.
void DedavudeZozoroz::recomputeNextObjectId()
{
   mNextObjectId = 1;
   if (!mTurnState)
      return;
   // A file may carry the largest id there is: the next id then stays at it rather than overflow.
   const auto after = [](S32 id) { return id < S32_MAX ? id + 1 : S32_MAX; };
   for (const GamePlayer* unit : mTurnState->units)
      if (unit->id >= mNextObjectId)
         mNextObjectId = after(unit->id);
   for (const ObjectBase* object : mTurnState->objects)
      if (object->id >= mNextObjectId)
         mNextObjectId = after(object->id);
}

// --- random numbers ----------------------------------------------------------------------------------------

MRandomLCG& DedavudeZozoroz::displayGenerator()
{
   // Lets display code draw numbers before a manager exists or after it is gone. The seed is
   // fixed, so that fallback sequence is the same in each run.
   static MRandomLCG withoutManager(1);
   return smInstance ? smInstance->mDisplayRandom : withoutManager;
}

// Resets both the global and the match generator, so each repeats its sequence from the seed. The
// display generator is left alone, and firstSeed keeps its value.
void DedavudeZozoroz::reseedRandom(S32 seed)
{
   setGlobalRandomSeed(seed);
   mRandom.reseed(seed);
}

namespace
{
/// The float truncated to an integer; values out of range (large salts times 10000) give the
/// lowest integer, as the processor's conversion does, instead of an undefined result.
S32 seedOf(F32 v)
{
   // The upper bound is exclusive because 2147483647 has no exact F32 and would round to
   // 2147483648, which no longer fits an S32. NaN fails both comparisons and takes the fallback as
   // well.
   if (v >= -2147483648.0f && v < 2147483648.0f)
      return S32(v);
   return std::numeric_limits<S32>::min();
}
} // namespace

// A number that depends only on the state's time, its first two units' positions and the salt, so
// the same state and salt give the same result on any thread. Callers that need several numbers at
// one moment must pass different salts. A null state counts as time 0 with no units.
F32 DedavudeZozoroz::deterministicRandom(const TurnState* state, S32 salt)
{
   // Salts lie 10000 apart so that the time added does not soon run into the next salt's values.
   // Salt 3 at time 2.5 gives 30002.5, and the seed becomes 30002.
   F32 v = F32(salt) * 10000.0f + (state ? state->now() : 0.0f);
   S32 seed = seedOf(v);
   if (state && state->units.size() >= 2)
   {
      // Mixes in where the first two units stand. With units at (10, 20) and (30, 40), a seed of
      // 30002 becomes 30102. Fractions are cut off after the sum, so very small moves may leave
      // the seed unchanged.
      Point2F first = state->units[0]->getPosition();
      Point2F second = state->units[1]->getPosition();
      seed = seedOf(first.x + first.y + second.x + second.y + F32(seed));
   }
   // The same draws the platform generator would make after being seeded with the value, taken
   // from a generator of our own so that no process-wide generator moves (the planner's thread
   // calls this too).
   MRandomLCG local(seed);
   // The first draw is thrown away and the second used. Removing this line would change every
   // result and with it the outcome of matches that depend on them.
   local.next31();
   // The factor is 2 to the power of -31, which brings a 31-bit draw into the range 0 to 1. A draw
   // close to 2147483647 rounds up to 2147483648 as an F32 and gives exactly 1, so code that turns
   // the result into an index must allow for 1.
   return F32(local.next31()) * 4.656612873077392578125e-10f;
}

// --- deletion ----------------------------------------------------------------------------------------------

bool DedavudeZozoroz::queueDelete(ObjectBase* object)
{
   // Refused objects are reported and give false; the caller still has them and nothing was
   // queued.
   if (!object)
   {
      Con::errorPrintf("trying to delete a null object?"
                       "?!");
      return false;
   }
   // A time this far out, in either direction, is taken as a sign that the object's contents are
   // broken, and such an object is not queued. The pointer is read here, so it must still point at
   // a live object.
   if (std::fabs(object->lastSeenTime) > 10000000.0f)
   {
      Con::errorPrintf("massive error: deleting a dodgy object");
      return false;
   }
   // An object listed twice would be deleted twice by processDeleteList.
   if (mDeleteList.contains(object))
   {
      Con::errorPrintf("deleting an object already on the delete list");
      return false;
   }
   // The object stays in the turn state and remains usable until processDeleteList runs. From here
   // on the queue is responsible for deleting it.
   mDeleteList.push_back(object);
   return true;
}

// A bullet homing on a deleted unit loses its target: a unit added later may be given the same id.
void DedavudeZozoroz::dropBulletTargetsOn(const GamePlayer* unit)
{
   // Needs a turn state and has to run while the unit is still listed, because the target id is
   // resolved through findUnit.
   for (ObjectBase* other : mTurnState->objects)
      if (other && other->objectType == OT_Bullet)
      {
         Bullet* bullet = static_cast<Bullet*>(other);
         // Compares the unit found and not just the ids, so only bullets whose id leads to this
         // very unit are changed. An id of 0 is passed over, and -1 marks a target that was lost.
         if (bullet->targetId != 0 && mTurnState->findUnit(bullet->targetId) == unit)
            bullet->targetId = -1;
      }
}

// For each queued object the order is: display effects, bullet targets, the state's lists, the
// editor's selection, and last the object itself. Each earlier step still reads the object or
// finds it by id.
void DedavudeZozoroz::processDeleteList()
{
   for (ObjectBase* object : mDeleteList)
   {
      if (!object)
      {
         Con::errorPrintf("Error: attempting to delete null object");
         continue;
      }
      // Effects attached to the object are let go while it can still be read.
      callDisplay(smDisplay.forgetAttachedEffects, *this, *object);
      if (mTurnState)
      {
         if (object->isUnit)
         {
            // Counts from the size down to 1 and uses i - 1, since an unsigned index cannot go
            // below 0 to end a downward loop.
            for (U32 i = mTurnState->units.size(); i > 0; i--)
               if (mTurnState->units[i - 1] == object)
               {
                  // Has to come before removeUnitAt: once the unit is off the list findUnit no
                  // longer returns it, and the bullets would keep the old id.
                  dropBulletTargetsOn(static_cast<GamePlayer*>(object));
                  mTurnState->removeUnitAt(i - 1);
                  // The running turn's unit is gone: no selection of the editor names it.
                  if (PlanEditor* editor = PlanEditor::mainThreadEditor())
                     editor->forgetUnit(object->id);
                  break;
               }
         }
         else
         {
            for (U32 i = mTurnState->objects.size(); i > 0; i--)
               if (mTurnState->objects[i - 1] == object)
               {
                  mTurnState->objects.erase(i - 1);
                  break;
               }
            // Runs even when the object was found among the objects, as the break above ends just
            // that loop. An object listed in both places is taken out of both, so neither keeps a
            // dangling pointer.
            for (U32 i = mTurnState->explosions.size(); i > 0; i--)
               if (mTurnState->explosions[i - 1] == object)
               {
                  mTurnState->explosions.erase(i - 1);
                  break;
               }
         }
      }
      // Deleted whether or not the running state listed it: a unit of another state (a dying
      // snapshot) would otherwise leak.
      object->deleteSelf();
   }
   // Emptied only after the whole pass, so until then queueDelete still recognises the objects of
   // this pass as already listed.
   mDeleteList.clear();
}

// --- the running match -------------------------------------------------------------------------------------

Encounter* DedavudeZozoroz::getEncounter() const
{
   return mEncounter;
}

// The static way to the encounter, for code without a manager at hand; null when there is no
// instance.
Encounter* DedavudeZozoroz::currentEncounter()
{
   return smInstance ? smInstance->mEncounter : nullptr;
}

// Swaps the encounter and nothing else. The cached zone triggers and the turn state still come
// from the one before; refreshZoneCaches updates the zones.
void DedavudeZozoroz::setEncounter(Encounter* encounter)
{
   mEncounter = encounter;
}

TurnState* DedavudeZozoroz::getTurnState() const
{
   return mTurnState;
}

void DedavudeZozoroz::setTurnState(TurnState* state)
{
   mTurnState = state;
}

TurnState* DedavudeZozoroz::getTurnStartState() const
{
   return mTurnStartState;
}

void DedavudeZozoroz::setTurnStartState(TurnState* state)
{
   mTurnStartState = state;
}

// Copies the running state into the turn-start state. An existing turn-start object is filled
// again instead of replaced, so pointers to it stay valid. Without a running state the old copy is
// kept.
void DedavudeZozoroz::saveTurnStartState()
{
   if (!mTurnState)
      return;
   if (!mTurnStartState)
      mTurnStartState = new TurnState();
   mTurnState->copyTo(*mTurnStartState);
}

// --- definitions -------------------------------------------------------------------------------------------

namespace
{
/// The slot of a team-definition kind, or -1.
S32 teamDefSlot(S32 kind)
{
   // Nine slots for two separate ranges of kinds: 1 to 3 go to slots 0 to 2, and 13 to 18 go to
   // slots 3 to 8. Kind 13, for example, gives 13 - 10 = 3. A new kind needs a free slot here and
   // room in mTeamDefs.
   if (kind >= 1 && kind <= 3)
      return kind - 1;
   if (kind >= 13 && kind <= 18)
      return kind - 10;
   return -1;
}
} // namespace

// A kind without a slot gives null, just as an empty slot does, so callers cannot tell the two
// apart.
TeamDef* DedavudeZozoroz::getTeamDef(S32 kind) const
{
   S32 slot = teamDefSlot(kind);
   return slot < 0 ? nullptr : mTeamDefs[slot].get();
}

// A kind without a slot is ignored silently.
void DedavudeZozoroz::setTeamDef(S32 kind, TeamDef* definition)
{
   S32 slot = teamDefSlot(kind);
   if (slot >= 0)
      mTeamDefs[slot] = definition;
}

// --- AI records, effects and lights ------------------------------------------------------------------------

UnitAIRecord* DedavudeZozoroz::getOrCreateAIRecord(S32 unitId, Plan* plan)
{
   // There is one record per unit id. A record that exists is emptied before the plan is added, so
   // on return it holds exactly the plan passed in. The manager keeps ownership, and the pointer
   // is valid until clearAIRecords.
   UnitAIRecord* record = nullptr;
   for (UnitAIRecord* listed : mAIRecords)
      if (listed->unitId == unitId)
      {
         record = listed;
         record->plans.clear();
         break;
      }
   if (!record)
   {
      record = new UnitAIRecord();
      record->unitId = unitId;
      mAIRecords.push_back(record);
   }
   record->plans.push_back(plan);
   return record;
}

// The list holds plain pointers, so each record is deleted before the list is emptied. Loading a
// turn calls this too, and pointers from getOrCreateAIRecord must not be kept across a load.
void DedavudeZozoroz::clearAIRecords()
{
   for (UnitAIRecord* record : mAIRecords)
      delete record;
   mAIRecords.clear();
}

// Positions that precacheEffectFile left null match no name, so gaps in the list are skipped.
S32 DedavudeZozoroz::findEffect(const char* name) const
{
   StringTableEntry interned = gInternTable->intern(name);
   for (U32 i = 0; i < mEffectNames.size(); i++)
      if (mEffectNames[i] == interned)
         return S32(i);
   return -1;
}

S32 DedavudeZozoroz::precacheEffectFile(const char* name)
{
   // The index is the display's effect registry's, which every activation is given: the registry
   // also holds effects registered by name alone (a unit's muzzle effect), so its numbering is not
   // this list's. Without a display, or off the main thread, the names are numbered here.
   const StringTableEntry interned = gInternTable->intern(name ? name : "");
   // The registry's number is used when it gives one. If a list of 2 names gets the number 5, it
   // grows to 6 entries: positions 2 to 4 are null and the name stands at 5.
   if (smDisplay.registerDisplayEffect)
   {
      const S32 registered = smDisplay.registerDisplayEffect(*this, interned);
      if (registered >= 0)
      {
         // The name stands at the registry's index here too (findEffect).
         while (mEffectNames.size() <= U32(registered))
            mEffectNames.push_back(nullptr);
         mEffectNames[U32(registered)] = interned;
         return registered;
      }
   }
   // Reached without a hook or when the registry answers with a negative number. A name already
   // listed keeps its position; a new one is added at the end.
   S32 index = findEffect(interned);
   if (index >= 0)
      return index;
   mEffectNames.push_back(interned);
   return S32(mEffectNames.size()) - 1;
}

// Set by whoever can load shapes. While it is null, precacheShapeFile does nothing.
ResourceBase (*DedavudeZozoroz::smLoadShapeHook)(const char* path) = nullptr;

void DedavudeZozoroz::precacheShapeFile(const char* path)
{
   StringTableEntry key = gInternTable->intern(path);
   for (StringTableEntry cached : mShapeCachePaths)
      if (cached == key)
         return;
   // Leaves before the path is noted, so the same shape can still be loaded by a later call once
   // the hook is set.
   if (!smLoadShapeHook)
      return;
   // The two lists run in parallel: a path and its shape share one index, which cachedShape relies
   // on. Add to or remove from both together. Whatever the hook returns is kept, and the path is
   // not tried again.
   mShapeCachePaths.push_back(key);
   mShapeCache.push_back(smLoadShapeHook(path));
}

// Looks up and does not load: a path that was not precached gives an empty resource.
ResourceBase DedavudeZozoroz::cachedShape(const char* path) const
{
   StringTableEntry key = gInternTable->intern(path);
   for (U32 i = 0; i < mShapeCachePaths.size(); i++)
      if (mShapeCachePaths[i] == key)
         return mShapeCache[i];
   return ResourceBase();
}

// Marks all lights of the running terrain to be worked out again. The manager's own flag is set
// even when there is no terrain yet.
void DedavudeZozoroz::flagAllLightsDirty()
{
   mLightsDirty = true;
   if (!mTurnState || !mTurnState->terrain)
      return;
   // The terrain gets a new revision along with the flags, so data built from the old one can be
   // told apart.
   mTurnState->terrain->takeNewRevision();
   for (EncounterLight* light : mTurnState->terrain->lights)
      light->dirty = true;
}

// For changes to walls that have no single place. When one spot changed, noteWallsChanged relights
// just the lights that reach it.
void DedavudeZozoroz::flagWallsDirty()
{
   mWallsChanged = true;
   flagAllLightsDirty();
}

void DedavudeZozoroz::noteWallsChanged(const Point2F& point)
{
   mWallsChanged = true;
   rebuildLightsNear(point);
}

// Marks the lights whose radius reaches the point. Unlike flagAllLightsDirty it does not give the
// terrain a new revision.
void DedavudeZozoroz::rebuildLightsNear(const Point2F& point)
{
   mLightsDirty = true;
   if (!mTurnState || !mTurnState->terrain)
      return;
   // Works on squares to avoid a root. Cutting the fraction off the squared distance lets a light
   // slightly out of reach count as well: radius 10.05 squares to about 101.0, and a squared
   // distance of 101.9 becomes 101, so the light is marked. With radius 10 a distance of exactly
   // 10 is not, as 100 is not greater than 100.
   for (EncounterLight* light : mTurnState->terrain->lights)
      if (light->radius * light->radius > std::trunc((light->position - point).lenSquared()))
         light->dirty = true;
}

// Null means the file was refused and nothing in the match has changed. Otherwise the state
// returned is already the running one, and the encounter has been replaced.
TurnState* DedavudeZozoroz::loadEncounterFile(const char* path, bool)
{
   // Read whole into an encounter of its own; only a file that validated replaces the match's.
   StrongRefPtr<Encounter> encounter(new Encounter());
   if (!encounter->loadTurnFile(path, "DedavudeZozoroz::loadEncounterFile", false))
      return nullptr;
   return loadTurnStateFromEncounter(encounter);
}

// Makes the encounter the match's own and builds the running state from it. Units and objects are
// moved, not copied, so the encounter gives them up and cannot be used to build a second state
// with them. Walls and lights are copied and stay in the encounter too.
TurnState* DedavudeZozoroz::loadTurnStateFromEncounter(Encounter* encounter)
{
   // Holds a reference for the whole call, so the encounter survives while mEncounter is
   // reassigned even if the caller keeps none.
   StrongRefPtr<Encounter> keep(encounter);
   // In the editor the match has no past turns. With the list empty, currentTurnNumber gives -1.
   if (mInEditor)
      encounter->turnStarts.clear();
   clearAIRecords();
   callDisplay(smDisplay.renewCameraTimeline, *this);
   callDisplay(smDisplay.renewOutcomeTimeline, *this);
   callDisplay(smDisplay.setUpLevelDisplay, *this);
   StrongRefPtr<TurnState> state(new TurnState());
   // A firstSeed of 0 becomes 1, so the state does not start with a zero seed.
   state->seed = firstSeed == 0 ? 1 : firstSeed;
   state->sourceName = encounter->fileName;

   // Each unit stands at the start of its first plan and takes the entry's plans with it.
   for (UnitEntry* entry : encounter->unitEntries)
   {
      GamePlayer* unit = entry->unit;
      if (!unit)
         continue;
      // An entry without a plan, or whose first plan has no edge, is only reported: the unit stays
      // where the file put it and is added all the same.
      Plan* first = entry->plans.empty() ? nullptr : entry->plans[0].get();
      if (first && !first->edges.empty())
         unit->setPosition(first->edges[0]->getStartWaypoint().position);
      else
         Con::errorPrintf("massive error: zero edge plan loaded.  BREAKS");
      // The unit's own plans go first, so it ends up with exactly the entry's plans, under its own
      // id. The current plan is chosen after they are in.
      unit->clearPlans();
      for (const StrongRefPtr<Plan>& plan : entry->plans)
         unit->plans.addPlanForUnit(plan, unit->id);
      unit->setCurrentPlan(0);
      state->addUnit(unit);
      // The state has the unit now. Clearing the entry keeps the encounter from holding it too,
      // and the null test at the top of the loop skips such an entry.
      entry->unit = nullptr;
   }
   for (ObjectBase* object : encounter->objects)
      state->objects.push_back(object);
   // Emptied without deleting anything, since the objects now belong to the state.
   encounter->objects.clear();
   // The encounter replaced zoned the match's snapshots: the reset that follows keeps its zones.
   if (mEncounter.get() != encounter)
      mReplacedEncounter = mEncounter;
   mEncounter = encounter;

   // The state's terrain is a copy of the encounter's walls and lights, all to be relit.
   state->terrain = new GameTerrain();
   state->terrain->copyFrom(*encounter->terrain, nullptr, nullptr);
   // Must be set before the next call, which reaches the terrain through mTurnState and would
   // otherwise mark the old state's lights.
   mTurnState = state;
   flagAllLightsDirty();
   rebuildTriggerLists();

   // The zones of the new encounter replace the cached ones; without them the old ones stay.
   for (GameTrigger* trigger : encounter->triggers)
   {
      // When several triggers carry the flag, the last one in the encounter's order is used.
      if (trigger->isGameZone)
         mGameZoneTrigger = trigger;
      if (trigger->isOverallCombined)
         mOverallCombinedTrigger = trigger;
   }
   // Done once the zone is settled, as the cells are laid out over its rectangle.
   if (mGameZoneTrigger)
      state->terrain->rebuildCells(mGameZoneTrigger->rect, state);

   // A trip wire for every team-less trip-wire zone and the fog zones, in the encounter's order.
   state->activate(true);
   // Needs the encounter as well as the state, and runs after the state's units, objects and
   // terrain are in place.
   state->readMatchKeys(encounter);
   // A timeline for every unit of the new state; those of the state before go with it.
   callDisplay(smDisplay.clearTimelines, *this);
   callDisplay(smDisplay.prepareUnitTimelines, *this);
   // The plain pointer stays valid after the local reference ends, because mTurnState holds the
   // state.
   return state;
}

// Adds the living units of the team to the end of the list. The list is not emptied first, so
// several teams can be gathered by repeated calls.
void DedavudeZozoroz::collectUnitsOfTeam(S32 team, Vector<GamePlayer*>& list) const
{
   if (!mTurnState)
      return;
   for (GamePlayer* unit : mTurnState->units)
      if (unit->alive && unit->team == team)
         list.push_back(unit);
}

// Has to change each state the match may go back to, not just the running one; otherwise seeking
// to the turn start would bring the unaware units back. The two members set first keep the request
// for later use.
void DedavudeZozoroz::makeTeamAware(S32 team)
{
   makeTeamAwareAtStart = true;
   makeTeamAwareTeam = team;
   auto apply = [team](TurnState* state)
   {
      if (!state)
         return;
      for (GamePlayer* unit : state->units)
      {
         if (unit->team != team)
            continue;
         // Locked: the unaware and truce side kinds of the unit's text no longer take effect.
         unit->sideUnitLocked = true;
         // Clears the side status and plan display, turns off activation, and makes the unit aware
         // without handing it to the AI.
         unit->sideStatus = 0;
         unit->sideShowPlan = false;
         unit->setActivation(false);
         unit->aware = true;
         unit->goesToAIOnAware = false;
      }
   };
   apply(mTurnState.get());
   // The turn-start state and the snapshots may be the same object as one already handled, so
   // pointers are compared to avoid applying the change to it again.
   if (mTurnStartState.get() != mTurnState.get())
      apply(mTurnStartState.get());
   for (const TurnStartSnapshot& snapshot : mTurnStartSnapshots)
      if (snapshot.state.get() != mTurnState.get() && snapshot.state.get() != mTurnStartState.get())
         apply(snapshot.state.get());
}

// Edits the match at its turn start: seek there, remove the unit, then save the result as the new
// turn-start state. Without the save, the next seek would bring the unit back.
void DedavudeZozoroz::removeUnitAt(U32 index)
{
   seekToTurnStart();
   // Checked after the seek, because the seek may change which state is running and how many units
   // it has. An index past the end removes nothing.
   if (!mTurnState || index >= mTurnState->units.size())
      return;
   // The pointer is fetched before the removal, after which the index names another unit or none.
   GamePlayer* unit = mTurnState->units[index];
   mTurnState->removeUnitAt(index);
   unit->deleteSelf();
   saveTurnStartState();
}

// Follows the same steps as removeUnitAt, for the objects list: seek, check, unlist, delete, save.
void DedavudeZozoroz::removeObjectAt(U32 index)
{
   seekToTurnStart();
   if (!mTurnState || index >= mTurnState->objects.size())
      return;
   ObjectBase* object = mTurnState->objects[index];
   mTurnState->objects.erase(index);
   object->deleteSelf();
   saveTurnStartState();
}

// Counts from 1 in the state's order. If the active team has A, B with a side status, and C, then
// A is 1, B is 2 and C is also 2, as B is not counted for those after it. On another team C would
// be 3. A null unit or a missing state gives 1, and a unit not listed gets the number after the
// last one counted.
S32 DedavudeZozoroz::getUnitNumberInTeam(const GamePlayer* unit) const
{
   S32 number = 1;
   if (!mTurnState || !unit)
      return number;
   for (const GamePlayer* other : mTurnState->units)
   {
      if (other == unit)
         return number;
      if (other->team != unit->team)
         continue;
      // Side units and friendly AI are passed over for the active team only, so its ordinary units
      // are numbered without gaps.
      if (unit->team == activeTeam && (other->sideStatus != 0 || other->friendlyAI))
         continue;
      number++;
   }
   return number;
}

// Chooses the zones anew from the current encounter. Unlike a load, which keeps the old zones when
// the file has none, this first goes back to the default game zone and no combined zone.
void DedavudeZozoroz::refreshZoneCaches()
{
   mGameZoneTrigger = mDefaultGameZoneTrigger;
   mOverallCombinedTrigger = nullptr;
   if (!mEncounter)
      return;
   for (GameTrigger* trigger : mEncounter->triggers)
   {
      if (trigger->isGameZone)
         mGameZoneTrigger = trigger;
      if (trigger->isOverallCombined)
         mOverallCombinedTrigger = trigger;
   }
}

// The caller receives a new plan and has to take hold of it.
Plan* DedavudeZozoroz::makeBasePlan(const Point2F& point)
{
   // One waypoint: a time edge of no duration where the unit stands.
   Plan* plan = new Plan();
   plan->name = gInternTable->intern("BasePlan");
   PlanTimeEdge* edge = new PlanTimeEdge();
   edge->setStartPosition(point);
   plan->edges.push_back(edge);
   return plan;
}

// Must be called before a trigger is deleted, as the cached zones and the editor's selected and
// dragged zones are plain pointers that would otherwise dangle.
void DedavudeZozoroz::forgetTrigger(GameTrigger* trigger)
{
   // The game zone falls back to the default one, unless the default is the trigger going away;
   // then it becomes null. The other zones have no fallback.
   if (mGameZoneTrigger == trigger)
      mGameZoneTrigger = mDefaultGameZoneTrigger == trigger ? nullptr : mDefaultGameZoneTrigger;
   if (mTargetZoneTrigger == trigger)
      mTargetZoneTrigger = nullptr;
   if (mMissionTrigger == trigger)
      mMissionTrigger = nullptr;
   if (mOverallCombinedTrigger == trigger)
      mOverallCombinedTrigger = nullptr;
   if (selectedZone == trigger)
      selectedZone = nullptr;
   if (draggedZone == trigger)
      draggedZone = nullptr;
   dropFromTriggerLists(trigger);
}

// --- thread and time predicates ----------------------------------------------------------------------------

bool DedavudeZozoroz::isOffMainThread()
{
   // The first thread to ask is remembered as the main thread for the rest of the run. The main
   // thread therefore has to make the first call, before any worker does.
   if (!gMainThreadKnown.load())
   {
      gMainThreadId.store(currentThreadId());
      gMainThreadKnown.store(true);
   }
   return currentThreadId() != gMainThreadId.load();
}

// The index of the last turn that has begun at playbackTime. With turn starts 0, 5 and 10 and a
// time of 7, the test fails for 10 and holds for 5, so the result is 1. A time before the second
// start gives 0.
S32 DedavudeZozoroz::currentTurnNumber() const
{
   Encounter* encounter = getEncounter();
   if (!encounter)
      return 0;
   const S32 count = S32(encounter->turnStarts.size());
   // One entry gives 0 and an empty list gives -1, while a missing encounter gives 0. Callers that
   // use the result as an index must check for -1.
   if (count < 2)
      return count - 1;
   for (S32 i = count - 1; i > 0; i--)
      if (F32(encounter->turnStarts[i]) <= playbackTime)
         return i;
   return 0;
}

// The thread is tested first, so a worker does not read duringRealTick, which the main thread may
// be changing.
bool DedavudeZozoroz::isMainThreadRealTick() const
{
   return !isOffMainThread() && duringRealTick;
}

// Strictly later than the start, so the moment of the start itself does not count;
// isAtOrPastTurnStartAt includes it. Outside the editor it is false until loading has finished.
bool DedavudeZozoroz::isPastTurnStart() const
{
   return playbackTime > turnStartTime && (mInEditor || loadingPhaseFinished);
}

// Effects play while the match is playing, or when the planning camera is off, but not in the city
// view in either case.
bool DedavudeZozoroz::canPlayEffects() const
{
   return (playing || !gUsePlanningCam) && !gInCityView;
}

// True from one turn length before the turn start. For a turn from 10 to 15 the limit is 10 - 5 =
// 5, so times above 5 count. There is no upper limit, and without onLoadRunThrough it is false.
bool DedavudeZozoroz::isScriptPlanChangingTime() const
{
   return onLoadRunThrough && playbackTime > turnStartTime - (turnEndTime - turnStartTime);
}

// Takes the time as an argument instead of reading playbackTime. In the editor it is true for any
// time, even one before the turn start.
bool DedavudeZozoroz::isAtOrPastTurnStartAt(F32 t) const
{
   return mInEditor || (loadingPhaseFinished && t >= turnStartTime);
}
