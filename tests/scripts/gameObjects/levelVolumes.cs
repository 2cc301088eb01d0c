// Triggers, physical zones and the mission area from scripts in the host: the polyhedron text,
// the occupant methods on an empty trigger, zone settings clamped on add, the mission area's
// rectangle, the lookup and the refused second area. levelVolumes.out holds the lines that must
// be printed, in order.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "levelVolumes";

// --- Trigger ----------------------------------------------------------------------------------------
datablock TriggerData(ScriptTrigger) { tickPeriodMS = 50; };
check(ScriptTrigger.tickPeriodMS == 50 && !ScriptTrigger.clientSide, "trigger datablock fields");
new Trigger(Gate) { dataBlock = ScriptTrigger; polyhedron = "0 0 0 1 0 0 0 -1 0 0 0 1"; };
check(Gate.polyhedron $= "0.0000000 0.0000000 0.0000000 1.0000000 0.0000000 0.0000000 0.0000000 -1.0000000 0.0000000 0.0000000 0.0000000 1.0000000",
   "polyhedron text: " @ Gate.polyhedron);
Gate.polyhedron = "1 2 3";
check(getWord(Gate.polyhedron, 7) $= "-1.0000000", "a short text changes nothing");
check(Gate.getNumObjects() == 0, "no occupants");
check(Gate.getObject(0) == -1 && Gate.getObject(-1) == -1, "getObject out of range");
check($Trigger::renderTriggers == 0, "$Trigger::renderTriggers default");
new Trigger(Empty) { dataBlock = ScriptTrigger; };
check(Empty.polyhedron $= "", "an empty volume formats as empty text");
Empty.delete();
Gate.delete();

// --- PhysicalZone -----------------------------------------------------------------------------------
new PhysicalZone(Pad) { velocityMod = 55; gravityMod = -41; appliedForce = "0 0 50000"; };
check(Pad.velocityMod == 40 && Pad.gravityMod == -40 && Pad.appliedForce $= "0 0 40000",
   "zone settings clamped: " @ Pad.velocityMod SPC Pad.gravityMod SPC Pad.appliedForce);
Pad.deactivate();
Pad.activate();
check($PhysicalZone::renderZones == 0, "$PhysicalZone::renderZones default");
check(($TypeMasks::PhysicalZoneObjectType & Pad.getType()) != 0, "zone type mask");
Pad.delete();

// --- MissionArea ------------------------------------------------------------------------------------
check(getMissionAreaServerObject() $= "", "no mission area yet");
new MissionArea(Bounds);
check(Bounds.getArea() $= "768 768 512 512", "default area: " @ Bounds.getArea());
check(getMissionAreaServerObject() == Bounds.getId(), "the lookup finds it");
Bounds.setArea(-152, -352, 1008, 864);
check(Bounds.getArea() $= "-152 -352 1008 864", "set area: " @ Bounds.getArea());
check(Bounds.area $= "-152 -352 1008 864", "area field: " @ Bounds.area);
check(Bounds.flightCeiling == 2000 && Bounds.flightCeilingRange == 50, "ceiling defaults");
Bounds.postApply();
%second = new MissionArea();
check(!isObject(%second), "a second mission area is refused");
Bounds.delete();
check(getMissionAreaServerObject() $= "", "deleted");

// --- OcclusionVolume --------------------------------------------------------------------------------
new OcclusionVolume(Blocker);
check($OcclusionVolume::isRenderable == 0 && $Zone::isRenderable == 0, "occluders are never drawn");
check(getCategoryOfClass("OcclusionVolume") $= "3D Scene", "occluder category");
check(getDescriptionOfClass("OcclusionVolume") $= "A volume that blocks visibility.", "occluder description");
Blocker.delete();
quit();
