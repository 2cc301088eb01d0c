// The city layout from a script in a fresh process: the three-polygon city, its metrics, a spawner
// tree's placements, polygon methods, and the two dumps written to a temporary folder.

$failed = false;
exec(getWorkingDirectory() @ "/../../support/check.cs");
$Check::name = "cityLayout";

$fixtures = getWorkingDirectory() @ "/../../../fixtures/game/city";
$dir = getTemporaryDirectory() @ "/cityLayout";
createPath($dir @ "/");
exec($fixtures @ "/threePolygonCity.cs");

check(DefaultCityLayout.getGroup() == CityDefGroup.getId(), "the definition is in CityDefGroup");
check(tower.layout $= "DefaultCityLayout", "the tower's layout reads back by name");
check(road.nVerts == 4, "the road line became a rectangle");
check(tower.getSurfaceCentroid() $= "10 10 10", "the tower's centroid: " @ tower.getSurfaceCentroid());
check(hall.intersectsRect(50, 10, 2, 2), "the rectangle overlaps the hall");
check(!hall.intersectsRect(0, 30, 2, 2), "the rectangle misses the hall");
getCityLayoutMetrics();

// Every point of the tower and the hall, tagged 2 / 11.
new CityPrefabSpawnerSelectBuildings(pickAll) { cityDefs = DefaultCityLayout; filterVerts = true;
   minimumVerts = 4; maximumVerts = 5; };
new CityPrefabSpawnerSpawnAlongPoints(corners) { divisor = 1; };
new CityPrefabSpawnerMarkPoints(tagAll) { prefabType = 2; instanceType = 11; };
pickAll.add(corners);
corners.add(tagAll);
pickAll.replicate(9);
echo("-- placements replicated");
new DedavudeZozoroz(TestManager);
TestManager.makeSureEveryDamnSpawnListIsCleared();
DefaultCityLayout.addBuildingPrefabs(4, 1);

%clone = tower.quickClone();
check(%clone !$= "" && %clone.nVerts == 4, "a clone of the tower");
check(%clone.getName() $= "", "the clone is unnamed");
getCityLayoutMetrics();

dumpEntireCVPList($dir @ "/layout.txt");
check(isFile($dir @ "/layout.txt"), "the layout dump");
dumpCityToObj($dir @ "/city.obj");
check(isFile($dir @ "/city.obj"), "the OBJ export");
hall.dumpToObj($dir @ "/hall.obj");
check(isFile($dir @ "/hall.obj"), "one polygon's OBJ");
echo("-- dumps written");
quit();
