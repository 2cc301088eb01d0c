// Level generation against loading: the city block fixture (roads, roadside zones, two buildings
// with doors, windows and lights, the walkable ground and a lot border) is generated, saved, and
// loaded again; the medians of 5 generations and of 5 loads are printed with their ratio (the goal
// is at most 30). Both are timed in batches, as the clock counts whole milliseconds.
//
//   build/run/vl2 $PWD/bench/game/levelGen.cs
//
// The template window search is measured by the program levelGenBench (build/bench/game/).

exec(getWorkingDirectory() @ "/../../tests/fixtures/game/levelgen/cityBlock.cs");
new DedavudeZozoroz(BenchManager);
$dir = getTemporaryDirectory() @ "/levelGenBench";
createPath($dir @ "/");
$file = $dir @ "/block.enc";

exec(filePath(makeFullPath($Con::File)) @ "/median5.cs");

$generationsPerRun = 10;
$loadsPerRun = 50;
%generate = "";
%load = "";
for (%run = 0; %run < 5; %run++)
{
   %start = getRealTime();
   for (%i = 0; %i < $generationsPerRun; %i++)
   {
      %e = cityBlock(1 + %run);
      if (%i + 1 < $generationsPerRun)
         %e.delete();
   }
   %generate = %generate SPC (getRealTime() - %start) / $generationsPerRun;
   %e.saveEncounter($file);
   %e.delete();

   %reader = new ScriptEncounter();
   %start = getRealTime();
   for (%i = 0; %i < $loadsPerRun; %i++)
      %reader.loadEncounter($file);
   %load = %load SPC (getRealTime() - %start) / $loadsPerRun;
   %reader.delete();
}
%generateMs = median5(trim(%generate));
%loadMs = median5(trim(%load));
echo("levelGen: generation " @ %generateMs @ " ms, loading the saved level " @ %loadMs @ " ms");
if (%loadMs > 0)
   echo("levelGen: generation / loading = " @ %generateMs / %loadMs @ " (goal <= 30)");
else
   echo("levelGen: loading took under the clock's resolution");
quit();
