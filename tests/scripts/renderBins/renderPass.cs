// Render passes, bins and zones from a script: the scene's switches, a pass built the way the
// game's scripts build "DiffuseRenderPassManager", the script face of passes and bins, custom
// bins and the zone functions of a running engine.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "renderPass";

check($Scene::maxOccludersPerZone == 4, "occluders per zone: " @ $Scene::maxOccludersPerZone);
check($Scene::occluderMinWidthPercentage == 0.1, "minimum width: " @ $Scene::occluderMinWidthPercentage);
check(!$Scene::lockCull && !$Scene::disableZoneCulling, "culling switches start off");
check($TerrainBlock::cellsRendered == 0, "terrain counters exist");

new RenderPassManager(DiffuseRenderPassManager);
%objects = new RenderObjectMgr() { renderOrder = 0.5; };
%terrain = new RenderTerrainMgr() { renderOrder = 0.4; };
%other = new RenderBinManager(OutlineBin) { binType = "Outline"; otherBinTypes = "Mesh Mesh Translucent"; };
DiffuseRenderPassManager.addManager(%objects);
DiffuseRenderPassManager.addManager(%other);
DiffuseRenderPassManager.addManager(%terrain);
DiffuseRenderPassManager.addManager(DiffuseRenderPassManager);
check(DiffuseRenderPassManager.getManagerCount() == 3, "three bins: " @ DiffuseRenderPassManager.getManagerCount());
check(DiffuseRenderPassManager.getManager(0) == %terrain.getId(), "the lowest render order first");
check(DiffuseRenderPassManager.getManager(2) == %other.getId(), "the highest last");
check(DiffuseRenderPassManager.getManager(-1) $= "", "index -1 gives nothing");
check(DiffuseRenderPassManager.getManager(3) $= "", "index count gives nothing");
check(%objects.getBinType() $= "Object", "object bin type: " @ %objects.getBinType());
check(%terrain.getBinType() $= "Terrain", "terrain bin type: " @ %terrain.getBinType());
check(%other.getBinType() $= "Outline", "script bin type: " @ %other.getBinType());

// Custom bins: a scene object names one by its object name.
DiffuseRenderPassManager.setupRenderTypes("OutlineBin");
%shape = new SceneObject() { renderType = "OutlineBin"; };
check(%shape.renderType $= "OutlineBin", "render type names the custom bin: " @ %shape.renderType);
%shape.delete();
// A material names one the same way; a name no custom bin has reads as none.
%material = new Material(OutlineMaterial) { overrideRenderType = "OutlineBin"; };
check(%material.overrideRenderType $= "OutlineBin", "the material's bin: " @ %material.overrideRenderType);
%material.overrideRenderType = "NoSuchBin";
check(%material.overrideRenderType $= "", "an unknown bin: " @ %material.overrideRenderType);
%material.delete();

DiffuseRenderPassManager.removeManager(%other);
check(DiffuseRenderPassManager.getManagerCount() == 2, "removed");
%other.delete();
DiffuseRenderPassManager.delete();
check(!isObject(%objects) && !isObject(%terrain), "deleting a pass deletes its bins");

// Zones: the root zone is zone 0 and never a registered object.
check(sceneGetZoneOwner(0) $= "", "zone 0's owner is not a script object");
check(sceneGetZoneOwner(1) $= "", "no zone 1");
%zone = new SceneSimpleZone() { position = "0 0 0"; scale = "20 20 20"; zoneGroup = 3; };
check(%zone.zoneGroup == 3, "zone group: " @ %zone.zoneGroup);
check(sceneGetZoneOwner(1) == %zone.getId(), "the new zone owns zone 1: " @ sceneGetZoneOwner(1));
sceneDumpZoneStates(true);
%zone.delete();
check(sceneGetZoneOwner(1) $= "", "zone 1 went with its space");

if (!$failed)
   quit();
