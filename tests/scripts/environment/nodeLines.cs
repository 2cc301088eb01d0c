// Rivers, decal roads and mesh roads in level script: the nodes are saved as "Node" lines after the fields and
// read back from them in order; lines with too few numbers or a number that is not finite are
// ignored, and the field itself reads as empty.

$failed = false;
function check(%condition, %what)
{
   if (%condition || $failed)
      return;
   $failed = true;
   error("nodeLines: " @ %what);
   quitWithErrorMessage("nodeLines: " @ %what);
}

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
check(isObject(Creek), "the river is made");
check(Creek.Node $= "", "the node field reads as empty: " @ Creek.Node);
check(Creek.SegmentLength == 5, "the fields are kept");
check(Creek.save($dir @ "/creek.cs"), "the river saves");

%expected = "Node = \"0.000000 0.000000 0.000000 6.000000 2.000000 0.000000 0.000000 1.000000\";" @ "|" @
            "Node = \"0.000000 20.000000 1.000000 8.000000 3.000000 0.000000 0.000000 1.000000\";" @ "|" @
            "Node = \"10.000000 40.000000 1.500000 4.250000 2.000000 0.000000 0.500000 1.000000\";";
%saved = nodeLinesOf($dir @ "/creek.cs");
check(%saved $= %expected, "three node lines in order: " @ %saved);

// Loaded again, the river has the same nodes and writes the same lines.
Creek.delete();
exec($dir @ "/creek.cs");
check(isObject(Creek), "the saved river loads");
check(Creek.SegmentLength == 5, "the field comes back");
check(Creek.save($dir @ "/again.cs"), "the loaded river saves");
%again = nodeLinesOf($dir @ "/again.cs");
check(%again $= %expected, "the reloaded nodes: " @ %again);
Creek.delete();

new DecalRoad(Lane)
{
   textureLength = 8;
   Node = "1 2 3 4";
   Node = "1 2 3";
   Node = "5 6 nan 4";
   Node = "5 6 7 -inf";
   Node = "10.5 20 30 2.25";
};
check(isObject(Lane), "the road is made");
check(Lane.node $= "", "the road's node field reads as empty: " @ Lane.node);
check(Lane.save($dir @ "/lane.cs"), "the road saves");
%expected = "Node = \"1.000000 2.000000 3.000000 4.000000\";" @ "|" @
            "Node = \"10.500000 20.000000 30.000000 2.250000\";";
%saved = nodeLinesOf($dir @ "/lane.cs");
check(%saved $= %expected, "two road node lines in order: " @ %saved);
Lane.delete();
exec($dir @ "/lane.cs");
check(isObject(Lane) && Lane.textureLength == 8, "the saved road loads with its fields");
check(Lane.save($dir @ "/laneAgain.cs"), "the loaded road saves");
%again = nodeLinesOf($dir @ "/laneAgain.cs");
check(%again $= %expected, "the reloaded road nodes: " @ %again);
Lane.delete();

// Mesh roads write their numbers in the shortest form.
new MeshRoad(Ramp)
{
   widthSubdivisions = 2;
   Node = "0 0 0 4 2 0 0 1";
   Node = "0 0 0 4 2 0 0";
   Node = "0 10 0 4 2 0 nan 1";
   Node = "0.5 12.25 3 6 1.5 0 0.6 0.8";
};
check(isObject(Ramp), "the mesh road is made");
check(Ramp.save($dir @ "/ramp.cs"), "the mesh road saves");
%expected = "Node = \"0 0 0 4 2 0 0 1\";" @ "|" @ "Node = \"0.5 12.25 3 6 1.5 0 0.6 0.8\";";
%saved = nodeLinesOf($dir @ "/ramp.cs");
check(%saved $= %expected, "two mesh road node lines: " @ %saved);
Ramp.delete();
exec($dir @ "/ramp.cs");
check(isObject(Ramp) && Ramp.widthSubdivisions == 2, "the saved mesh road loads with its fields");
check(Ramp.save($dir @ "/rampAgain.cs"), "the loaded mesh road saves");
%again = nodeLinesOf($dir @ "/rampAgain.cs");
check(%again $= %expected, "the reloaded mesh road nodes: " @ %again);
Ramp.delete();

if (!$failed)
   quit();
