// Preparing a generated level from a script: the recursion bands of a baked block, units spawned
// along walls (the same seeds give the same spots), cast limits, escape routes and box picks.

exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "levelPreparation";

function advCsRecurse(%x, %y, %w, %h, %id)
{
   $bands = $bands @ %x SPC %y SPC %w SPC %h @ ";";
   $bandOwner = %id;
}

$fixtures = getWorkingDirectory() @ "/../../fixtures/game";
new DedavudeZozoroz(TestManager);
new GamePlayerData(rifle);

function prepared(%name)
{
   %e = new ScriptEncounter(%name);
   %e.loadEncounter($fixtures @ "/levelPrep.enc");
   %e.addWall(0, 490, 1000, 20, false);
   %e.addWall(100, 100, 150, 20, false);
   %e.addWall(400, 100, 20, 150, false);
   %e.addWall(700, 150, 150, 20, false);
   %e.addWall(150, 300, 20, 120, false);
   %e.addWall(100, 650, 150, 20, false);
   %e.addWall(450, 700, 20, 150, false);
   %e.addWall(700, 800, 150, 20, false);
   return %e;
}

/// Every unit's position, by id.
function unitSpots(%e)
{
   %text = "";
   for (%id = 1; %id <= 4; %id++)
   {
      %pos = getCurrentPlayerPos(%e, %id);
      if (%pos !$= "-1 -1")
         %text = %text @ %id @ ":" @ %pos @ ";";
   }
   return %text;
}

// --- arrangement --------------------------------------------------------------------------------
%e = prepared(first);
check(%e.getNTriggers() == 4, "four zones: " @ %e.getNTriggers());
$bands = "";
%e.doAdvancedImportStuff();
check($bands $= "500 600 70 80;0 0 100 40;0 60 100 40;0 40 40 20;60 40 40 20;", "bands: " @ $bands);
check($bandOwner == %e.getId(), "the encounter passes itself");
check(%e.getNTriggers() == 1, "only the game zone is left");

// --- spawning -----------------------------------------------------------------------------------
setRandomSeed(77);
check(%e.spawnUnitsWallWise(-1, 2, rifle, rifle, rifle, rifle), "four units dealt");
check(%e.getNUnitsForTeam(1) == 2 && %e.getNUnitsForTeam(2) == 2, "two units a side");
%spots = unitSpots(%e);
%again = prepared(second);
%again.doAdvancedImportStuff();
setRandomSeed(77);
%again.spawnUnitsWallWise(-1, 2, rifle, rifle, rifle, rifle);
check(unitSpots(%again) $= %spots, "same seeds, same spots: " @ %spots @ " / " @ unitSpots(%again));

// --- queries ------------------------------------------------------------------------------------
check(getCastRayLimitFor(%e, 500, 200, true, true) $= "420 1000", "cast limits: " @
      getCastRayLimitFor(%e, 500, 200, true, true));
check(getCastRayLimitFor(%e, 500, 200, true, false) $= "420 100000", "unclamped");
check(%e.pickForBoxes(1500, 1500, false) == 0, "no wall, zone not asked");
check(%e.pickForBoxes(1500, 1500, true) == 1, "outside the game zone");
check(%e.checkValidMoveLocation(300, 560), "a clear spot");
check(!%e.checkValidMoveLocation(300, 500), "on the long wall");
if (!$failed)
   quit();
