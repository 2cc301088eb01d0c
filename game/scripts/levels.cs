// The level of a match: a city block generated from a seed. A road runs along the top; each lot
// below it holds a building whose rooms, doors and windows the generator cuts; the walkable ground
// and a border close the block. Both squads are then dealt along the walls, and the level is saved
// as the match's first file. The same seed makes the same level, byte for byte.

// The generator asks the game for ids and for sub-generation of zones; the city block has no
// sub-generated content, so those hooks do nothing.
function getAndIncrementNextLevelGenId()
{
   $City::genId++;
   return $City::genId - 1;
}
function getComplexRecurseRoomId()
{
   $City::roomId++;
   return $City::roomId;
}
function getCurrentCalcingCornerId() { return 0; }
function fillSubGenZone(%encounter, %name, %pass) { }
function declareExternalCutInZone(%encounter, %name) { }

/// Keeps the reason a level did not generate for the screen that reports it.
function Levels::fail(%what)
{
   $Levels::error = "The level did not generate: " @ %what;
   return false;
}

/// Cuts lot %lot of the block into a building.
function Levels::makeBuilding(%e, %lot)
{
   %name = "buildingZone_" @ %lot;
   %e.initComplexRecurse(%name);
   %lens = %e.findMaxTriggerSubdivideEdgeLens(%name, 0, 1, 100, 250, 6);
   if (%lens $= "")
      return Levels::fail("no room corner fits in lot " @ %lot);
   %e.subDivideTriggerFromVert(%name, 0, getWord(%lens, 0), getWord(%lens, 1), 1, "complexRecurseRoom");
   // The second corner is a room, or with $City::Yards set a yard cut out of the building (a
   // cut-in, floored as a yard).
   %e.subDivideTriggerFromVert(%name, 2, 150, 150, 0, $City::Yards ? "complexRecurseCutIn" : "complexRecurseRoom");
   %e.complexRecurseCreateGeometry(%name, CitySettings, true, "", false, false);
   %e.finishedComplexRecurseTriggerGenStage(%name);
   return true;
}

/// Adds a rectangular zone by its corners, as the generator's outlines are given.
function Levels::addOutline(%e, %name, %x, %y, %w, %h)
{
   %e.startAddComplexTrigger();
   %e.complexTriggerAddVert(%x, %y);
   %e.complexTriggerAddVert(%x + %w, %y);
   %e.complexTriggerAddVert(%x + %w, %y + %h);
   %e.complexTriggerAddVert(%x, %y + %h);
   %e.finishAddComplexTrigger(%name, "");
}

/// The floors the generator leaves out, and the ground around the block. The generator floors a
/// building's rooms (buildingFloorTextures) and its cut-ins (cutInFloorTexture), not the foyer
/// space between the rooms: each foyer gets the foyer floor as a textured copy of its zone. The
/// walkable ground is the road, the ground between it and the lots and the lots: one zone,
/// "overallCombined", drawn as the ground, and the no-go floor all around it.
///
/// They come after the squads are dealt: every zone made draws on the generator the dealing draws
/// its spots from, and none of them is anything a unit stands in or a wall is made from.
function Levels::floors(%e)
{
   %e.duplicateTriggersWithPrefix("complexFoyerRoom", "texture*" @ $City::FoyerFloor);
   // The generator finds the ground between the road and the lots (roadside zones) only when the
   // road's middle faces a lot, with an odd number of lots; with an even number it faces the gap
   // between two, and the walkable ground the generation read (for the lot borders) was the road
   // alone. Then each lot's front yard joins it here.
   if (!%e.hasTriggerWithPrefix("roadSideZone_"))
   {
      for (%lot = 0; %lot < $City::Lots; %lot++)
      {
         %x = $City::Margin + %lot * ($City::LotWidth + $City::LotGap);
         Levels::addOutline(%e, "roadSideZone_*" @ getAndIncrementNextLevelGenId(), %x, $City::RoadDepth,
                            $City::LotWidth, $City::LotTop - $City::RoadDepth);
      }
      %e.constructEntireLevelZone("mml_roadLot_1", false);
   }
   %e.doSurroundingNoGoTexture();
}

// The most lots a city block holds: each lot is a building the generator cuts into rooms, and the
// block is one zone along one road, so a longer row only makes a level too wide to play and too slow
// to generate.
$Levels::maxLots = 8;

/// Whether $City::Lots (set in data/levelGen.cs) is a whole number of lots the block can hold; the
/// level designer is told what to set otherwise.
function Levels::checkLots()
{
   %lots = $City::Lots;
   if (%lots $= "" || mFloor(%lots) !$= %lots || %lots < 1 || %lots > $Levels::maxLots)
      return Levels::fail("$City::Lots is \"" @ %lots @ "\"; a city block holds 1 to " @ $Levels::maxLots @
                          " lots (set $City::Lots in data/levelGen.cs to a whole number in that range)");
   return true;
}

// How often the squads are dealt again (on the block generated anew, from a draw of their own)
// when a large squad finds too few spots beside the walls of a block.
$Levels::dealAttempts = 4;

/// The match's level, saved to %file: the saved level $Game::LevelFile when one is given, else the
/// one generated for %seed. False (with $Levels::error set) when there is none.
function Levels::make(%seed, %file)
{
   if ($Game::LevelFile $= "")
      return Levels::generate(%seed, %file);
   $Levels::error = "";
   if (!LevelFile::copyTo($Game::LevelFile, %file))
      return Levels::fail("the level file " @ $Game::LevelFile @ " cannot be read");
   return true;
}

/// The generated level for %seed, with both squads dealt, saved to %file. False (with
/// $Levels::error set) when it did not generate.
function Levels::generate(%seed, %file)
{
   $Levels::error = "";
   if (!Levels::checkLots())
      return false;
   for (%attempt = 0; %attempt < $Levels::dealAttempts; %attempt++)
      if (Levels::generateWith(%seed, %attempt, %file) || !$Levels::dealFailed)
         return $Levels::error $= "";
   return false;
}

/// The block of %seed; the squads dealt from the draws that follow it, or, for a later %attempt,
/// from a seed of the attempt's own.
function Levels::generateWith(%seed, %attempt, %file)
{
   $Levels::error = "";
   $Levels::dealFailed = false;
   $City::genId = 1;
   $City::roomId = 0;
   // Every draw of the generator and the dealing follows from the seed.
   setRandomSeed(%seed);
   if (isObject(CityLevel))
      CityLevel.delete();
   %e = new ScriptEncounter(CityLevel);
   %e.newEncounter();
   %width = $City::Lots * $City::LotWidth + ($City::Lots - 1) * $City::LotGap;
   %left = $City::Margin;
   %e.addTrigger(0, -100, %width + 2 * %left, $City::LotTop + $City::LotDepth + 100 + $City::Margin, "gameZone");
   %e.addTrigger(%left - 200, 0, %width + 400, $City::RoadDepth, "mml_roadLot_1");
   for (%lot = 0; %lot < $City::Lots; %lot++)
   {
      %x = %left + %lot * ($City::LotWidth + $City::LotGap);
      Levels::addOutline(%e, "buildingLotZone_active" @ %lot, %x, $City::LotTop, $City::LotWidth, $City::LotDepth);
      // The building stands clear of its lot's edge: its walls face the outside and get doors and
      // windows.
      %in = $City::BuildingInset;
      Levels::addOutline(%e, "buildingZone_" @ %lot, %x + %in, $City::LotTop + %in, $City::LotWidth - 2 * %in,
                         $City::LotDepth - 2 * %in);
   }
   %e.lookForRoadsideZonesAround("mml_roadLot_1");
   %e.postProcessRoadsideZones();
   %e.getCombinationRoadTriggers();
   if (!%e.hasTriggerWithPrefix("mainRoadsZone"))
      return Levels::fail("the road has no roadside zones");
   for (%lot = 0; %lot < $City::Lots; %lot++)
      if (!Levels::makeBuilding(%e, %lot))
         return false;
   %e.constructEntireLevelZone("mml_roadLot_1", false);
   if (!%e.hasTriggerWithPrefix("overallCombined"))
      return Levels::fail("no walkable ground");
   %e.doBordersForZone("buildingLotZone_active0", "HighWall", 0, 300, 200, 50, "", 2);
   %e.setTurnStartAndLength(0, $City::TurnLength);

   // The squads stand beside building walls. The global spawnUnitsWallWise takes only walls wider
   // and deeper than 20, which building walls (6 to 8 thick) never are; the encounter's own method
   // takes any wall whose diagonal passes 40. It takes team 1's kinds, then team 2's, as arguments:
   // the call is written out for the squad's kinds (names of unit datablocks, which TurnFlow
   // checked).
   %kinds = "";
   foreach$ (%kind in $Game::Squad)
      %kinds = %kinds @ ", \"" @ %kind @ "\"";
   %count = getWordCount($Game::Squad);
   if (%attempt > 0)
      setRandomSeed((%seed % 1000000) * 10 + %attempt);
   // A deal that will be tried again keeps its errors in the console's log; the last attempt (or
   // -verbose) shows them.
   %quiet = setErrorsDiagnostic(%attempt + 1 < $Levels::dealAttempts && !$Game::Verbose);
   $Levels::dealFailed = !eval("return " @ %e.getId() @ ".spawnUnitsWallWise(-1, " @ %count @ %kinds @ %kinds @ ");");
   setErrorsDiagnostic(%quiet);
   if ($Levels::dealFailed)
      return Levels::fail("the squads of " @ %count @ " (\"" @ $Game::Squad @ "\", $Game::Squad) could not all be " @
                          "dealt along the walls");
   Levels::floors(%e);
   %e.saveEncounter(%file);
   if (!isFile(%file))
      return Levels::fail("cannot write " @ %file);
   return true;
}
