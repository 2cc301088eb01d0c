// The city block's lot count as a level designer sets it in data/levelGen.cs: a whole number from 1
// to the block's most; anything else stops the level with an error that says what to set, before
// any generation starts or any file is written.

$game = getWorkingDirectory() @ "/../../../game";
exec($game @ "/data/levelGen.cs");
exec($game @ "/scripts/levels.cs");

$file = getTemporaryDirectory() @ "/levelLots.enc";
foreach$ (%lots in "1 2 8 0 9 40 -1 2.5 abc 1e3")
{
   $City::Lots = %lots;
   if (Levels::checkLots())
      echo(%lots @ ": fits");
   else
      echo(%lots @ ": " @ $Levels::error);
}
$City::Lots = "";
echo("empty: " @ (Levels::checkLots() ? "fits" : $Levels::error));

// The generator refuses before it makes anything: no level object, no file.
$City::Lots = 40;
if (isFile($file))
   fileDelete($file);
echo("generate: " @ (Levels::generate(7, $file) ? "made" : $Levels::error));
echo("level object: " @ isObject(CityLevel) @ ", file: " @ isFile($file));
quit();
