// Rivers, decal roads and mesh roads in level script: the nodes are saved as "Node" lines after the fields and
// read back from them in order; lines with too few numbers or a number that is not finite are
// ignored, and the field itself reads as empty.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "nodeLines";

/// Every line of a file that holds "Node =", joined by "|".
function nodeLinesOf(%path)
{
   %file = new FileObject();
   %file.openForRead(%path);
   %lines = "";
   while (!%file.isEOF())
   {
      %line = trim(%file.readLine());
      if (strstr(%line, "Node =") == 0)
         %lines = %lines $= "" ? %line : %lines @ "|" @ %line;
   }
   %file.close();
   %file.delete();
   return %lines;
}

$dir = getTemporaryDirectory() @ "/nodeLines";

/// Saves the named object, checks its node lines, loads the save again in its place and checks
/// that the loaded object has the field and writes the same lines; deletes it at the end.
function saveAndReload(%name, %field, %value, %expected)
{
   check(isObject(%name), %name @ " is made");
   check(%name.Node $= "", %name @ ": the node field reads as empty: " @ %name.Node);
   check(%name.save($dir @ "/" @ %name @ ".cs"), %name @ " saves");
   %saved = nodeLinesOf($dir @ "/" @ %name @ ".cs");
   check(%saved $= %expected, %name @ ": the node lines in order: " @ %saved);
   %name.delete();
   exec($dir @ "/" @ %name @ ".cs");
   check(isObject(%name), %name @ ": the save loads");
   check(%name.getFieldValue(%field) == %value, %name @ ": the field comes back");
   check(%name.save($dir @ "/" @ %name @ "Again.cs"), %name @ ": the loaded object saves");
   %again = nodeLinesOf($dir @ "/" @ %name @ "Again.cs");
   check(%again $= %expected, %name @ ": the reloaded node lines: " @ %again);
   %name.delete();
}

new River(Creek)
{
   SegmentLength = 5;
   Node = "0 0 0 6 2 0 0 1";
   Node = "0 20 1 8 3 0 0 1";
   Node = "1 2 3";
   Node = "0 30 nan 8 3 0 0 1";
   Node = "inf 30 0 8 3 0 0 1";
   Node = "10 40 1.5 4.25 2 0 0.5 1";
};
saveAndReload(Creek, "SegmentLength", 5,
   "Node = \"0.000000 0.000000 0.000000 6.000000 2.000000 0.000000 0.000000 1.000000\";" @ "|" @
   "Node = \"0.000000 20.000000 1.000000 8.000000 3.000000 0.000000 0.000000 1.000000\";" @ "|" @
   "Node = \"10.000000 40.000000 1.500000 4.250000 2.000000 0.000000 0.500000 1.000000\";");

new DecalRoad(Lane)
{
   textureLength = 8;
   Node = "1 2 3 4";
   Node = "1 2 3";
   Node = "5 6 nan 4";
   Node = "5 6 7 -inf";
   Node = "10.5 20 30 2.25";
};
saveAndReload(Lane, "textureLength", 8,
   "Node = \"1.000000 2.000000 3.000000 4.000000\";" @ "|" @ "Node = \"10.500000 20.000000 30.000000 2.250000\";");

// Mesh roads write their numbers in the shortest form.
new MeshRoad(Ramp)
{
   widthSubdivisions = 2;
   Node = "0 0 0 4 2 0 0 1";
   Node = "0 0 0 4 2 0 0";
   Node = "0 10 0 4 2 0 nan 1";
   Node = "0.5 12.25 3 6 1.5 0 0.6 0.8";
};
saveAndReload(Ramp, "widthSubdivisions", 2,
   "Node = \"0 0 0 4 2 0 0 1\";" @ "|" @ "Node = \"0.5 12.25 3 6 1.5 0 0.6 0.8\";");

if (!$failed)
   quit();
