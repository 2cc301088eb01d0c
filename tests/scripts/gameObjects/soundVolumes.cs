// Zones, portals, sound spaces and sound emitters from scripts in the host: a zone's body from
// its lines, the write-only fields reading empty, a refused short line, the zone id and the state
// dump, the ambience fields, a portal's closed side, and an emitter's fields and methods on the
// server. soundVolumes.out holds the lines that must be printed, in order.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "soundVolumes";

// --- Zone -------------------------------------------------------------------------------------------
datablock SFXAmbience(HallAmbience) {};
new Zone(Hall) {
   soundAmbience = "HallAmbience";
   plane = "1 0 0 0"; plane = "0 1 0 0"; plane = "0 0 1 0"; plane = "-0.57735 -0.57735 -0.57735 0.57735";
   point = "0 0 0"; point = "1 0 0"; point = "0 1 0"; point = "0 0 1";
   edge = "1 2 0 3"; edge = "0 2 0 2"; edge = "0 1 0 1"; edge = "2 3 1 2"; edge = "1 3 1 3"; edge = "0 3 2 3";
};
check(isObject(Hall), "a zone with a body of its own is created");
check(Hall.plane $= "" && Hall.point $= "" && Hall.edge $= "", "the body's fields read empty");
check(Hall.soundAmbience $= "HallAmbience", "ambience field: " @ Hall.soundAmbience);
Hall.soundAmbience = "NoSuchAmbience";
check(Hall.soundAmbience $= "", "an unknown ambience is none: " @ Hall.soundAmbience);
Hall.plane = "1 2";
check(Hall.getZoneId() != 0, "a zone is never the outdoor zone: " @ Hall.getZoneId());
Hall.dumpZoneState();
Hall.dumpZoneState(false);
check($Zone::isRenderable == 0, "zones draw only in the editor");
check(getCategoryOfClass("Zone") $= "3D" && getCategoryOfClass("Portal") $= "3D", "zones and portals are 3D");
check(getDescriptionOfClass("Zone") $= "An invisible volume that encloses objects for visibility culling.",
      "zone description: " @ getDescriptionOfClass("Zone"));
Hall.delete();

// --- Portal -----------------------------------------------------------------------------------------
new Portal(Door) { backSidePassable = false; };
check(isObject(Door), "a portal is created");
check(Door.frontSidePassable == 1 && Door.backSidePassable == 0, "passable sides");
check(Door.getScale() $= "1 0.25 1", "portal scale: " @ Door.getScale());
check($Portal::isRenderable == 0, "portals draw only in the editor");
Door.delete();

// A room's dump names the portal in its wall by classification: exterior with the room on one
// side, interior once a second room stands behind it, invalid when it touches no room.
new Zone(Cellar) { position = "0 0 0"; scale = "10 10 10"; };
new Portal(Hatch) { position = "0 7.5 0"; scale = "2 6 2"; };
Cellar.dumpZoneState();
check(Hatch.isExteriorPortal() && !Hatch.isInteriorPortal(), "a room on one side: exterior");
new Zone(Attic) { position = "0 20 0"; scale = "20 20 20"; };
Attic.dumpZoneState();
check(Hatch.isInteriorPortal(), "rooms on both sides: interior");
new Portal(Skylight) { position = "100 0 0"; };
Skylight.dumpZoneState();
check(!Skylight.isExteriorPortal() && !Skylight.isInteriorPortal(), "no room: invalid");
Skylight.delete();
Hatch.delete();
Attic.delete();
Cellar.delete();

// --- SFXSpace ---------------------------------------------------------------------------------------
new SFXSpace(Booth) { soundAmbience = "HallAmbience"; };
check(isObject(Booth) && Booth.soundAmbience $= "HallAmbience", "a sound space with an ambience");
check(Booth.getScale() $= "10 10 10", "sound space scale: " @ Booth.getScale());
check($SFXSpace::isRenderable == 0, "sound spaces draw only in the editor");
check(getCategoryOfClass("SFXSpace") $= "3D Sound" && getCategoryOfClass("SFXEmitter") $= "3D Sound",
      "sound spaces and emitters are listed under 3D Sound");
Booth.delete();

// --- SFXEmitter -------------------------------------------------------------------------------------
new SFXEmitter(Speaker) { maxDistance = 30; referenceDistance = 2; volume = 0.5; };
check(isObject(Speaker), "an emitter is created");
check(Speaker.getScale() $= "30 30 30", "the range is the scale: " @ Speaker.getScale());
check(Speaker.isLooping == 1 && Speaker.is3D == 1 && Speaker.playOnAdd == 1, "emitter defaults");
check(Speaker.fadeInTime == 0 && Speaker.fadeOutTime == 0, "negative fades are corrected on add");
check(Speaker.getSource() $= "", "a server emitter has no source");
Speaker.play();
Speaker.stop();
Speaker.delete();

HallAmbience.delete();
quit();
