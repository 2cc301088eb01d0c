// Rivers in level script: the nodes are saved as "Node" lines after the fields and read back from
// them in order; lines with the wrong count of numbers or a number that is not finite are ignored,
// and the field itself reads as empty.

$failed = false;
function check(%condition, %what)
{
   if (%condition || $failed)
      return;
   $failed = true;
   error("riverNodes: " @ %what);
   quitWithErrorMessage("riverNodes: " @ %what);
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

$dir = getTemporaryDirectory() @ "/riverNodes";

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

if (!$failed)
   quit();
