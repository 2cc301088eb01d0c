// The same seed builds the same city block in a fresh process: a road with roadside zones snapped
// together, two lots made into buildings with doors, windows, a wall style, floor textures and
// lights, the walkable ground and a lot border. The saved level's checksum for each seed must match
// the checked-in lines; seed 1 again, after other objects have taken the heap, gives the same.

exec(getWorkingDirectory() @ "/../../support/check.cs");
$Check::name = "buildingHashes";

exec(getWorkingDirectory() @ "/../../../fixtures/game/levelgen/cityBlock.cs");
new DedavudeZozoroz(TestManager);
$dir = getTemporaryDirectory() @ "/buildingHashes";
createPath($dir @ "/");

function generate(%seed)
{
   %e = cityBlock(%seed);
   %file = $dir @ "/block" @ %seed @ ".enc";
   %e.saveEncounter(%file);
   %e.delete();
   return "seed " @ %seed @ " block " @ getFileCRC(%file) @ " next " @ getRandom(0, 1000000);
}

for (%seed = 1; %seed <= 3; %seed++)
{
   $line[%seed] = generate(%seed);
   echo($line[%seed]);
}
check($line[1] !$= $line[2], "seeds 1 and 2 differ");
// Objects and strings of other sizes now hold the heap the first run used.
for (%i = 0; %i < 300; %i++)
{
   $ballast[%i] = new ScriptObject() { text = strrepeat("x", %i); };
}
%again = generate(1);
check(%again $= $line[1], "seed 1 again: " @ %again);
for (%i = 0; %i < 300; %i++)
   $ballast[%i].delete();
echo("-- done");
if (!$failed)
   quit();
