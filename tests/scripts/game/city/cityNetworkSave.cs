// The 20 x 20 grid city saved with the standard object persistence and loaded again in a fresh
// process: the queries answer as before. A save with one lot name removed loads with
// "$gSaveCorruptionDetected" set, and every query still answers.
//
//    vl2 cityNetworkSave.cs FOLDER         builds the city and writes gridSave.cs, gridDamagedSave.cs
//                                           and the answers (answers.txt) in FOLDER
//    vl2 cityNetworkSave.cs FOLDER FILE    loads FILE in this fresh process and asks again
//
// support/runWithReloads.sh runs the first, then the second for every save.

$failed = false;
exec(getWorkingDirectory() @ "/../../support/check.cs");
$Check::name = "cityNetworkSave";

$dir = $Game::argv[2];
$reload = $Game::argv[3];
check($dir !$= "", "a folder is needed");
$side = 20;
$spacing = 30;

function nodeName(%x, %y) { return "n_" @ %x @ "_" @ %y; }
function lotName(%x, %y) { return "lot_" @ %x @ "_" @ %y; }

// Nodes at 30 spacing, each on a 20 x 20 plot; row 0 is a road. The network comes last, so that
// loading finds every object it names.
function buildCity()
{
   new SimGroup(CityGroup);
   for (%y = 0; %y < $side; %y++)
      for (%x = 0; %x < $side; %x++)
      {
         %cx = %x * $spacing;
         %cy = %y * $spacing;
         %lot = new Lot(lotName(%x, %y)) {
            nVerts = 4;
            vert[0] = (%cx - 10) SPC (%cy - 10);
            vert[1] = (%cx - 10) SPC (%cy + 10);
            vert[2] = (%cx + 10) SPC (%cy + 10);
            vert[3] = (%cx + 10) SPC (%cy - 10);
            isRoadLot = %y == 0;
         };
         CityGroup.add(%lot);
         %node = new NTNode(nodeName(%x, %y)) {
            pos = %cx SPC %cy SPC 0;
            isRoad = %y == 0;
            populationClass = %x < 10 ? "highCity" : "suburbs";
         };
         %node.lot[0] = %lot;
         %node.lot_name[0] = %lot.getName();
         %node.nLots = 1;
         if (%x == 7 && %y == 7)
         {
            %node.type[0] = "Hospital";
            %node.nTypes = 1;
         }
         CityGroup.add(%node);
      }
   %edges = 0;
   for (%y = 0; %y < $side; %y++)
      for (%x = 0; %x < $side; %x++)
      {
         if (%x + 1 < $side)
            $edge[%edges++] = joinNodes(nodeName(%x, %y), nodeName(%x + 1, %y));
         if (%y + 1 < $side)
            $edge[%edges++] = joinNodes(nodeName(%x, %y), nodeName(%x, %y + 1));
      }
   %network = new Network(CityNet);
   for (%i = 0; %i < $side * $side; %i++)
   {
      %network.node[%i] = nodeName(%i % $side, mFloor(%i / $side));
      %network.lot[%i] = lotName(%i % $side, mFloor(%i / $side));
   }
   %network.nNodes = $side * $side;
   %network.nLots = $side * $side;
   for (%i = 0; %i < %edges; %i++)
      %network.edge[%i] = $edge[%i + 1];
   %network.nEdges = %edges;
   CityGroup.add(%network);
}

function joinNodes(%a, %b)
{
   %edge = new NTEdge("e_" @ %a @ "_" @ %b) { node1 = %a; node2 = %b; node1_name = %a; node2_name = %b; };
   %edge.edgeLotName = %a.lot_name[0];
   %edge.recalc();
   foreach$ (%end in %a SPC %b)
   {
      %end.edge[%end.nEdges] = %edge;
      %end.edge_name[%end.nEdges] = %edge.getName();
      %end.nEdges++;
   }
   CityGroup.add(%edge);
   return %edge.getName();
}

// After loading: references from names, lengths, and the lots' unsaved geometry.
function restoreCity()
{
   for (%i = 0; %i < CityGroup.getCount(); %i++)
   {
      %object = CityGroup.getObject(%i);
      %class = %object.getClassName();
      if (%class $= "NTEdge" || %class $= "NTNode")
         %object.postLoad();
   }
   for (%i = 0; %i < CityGroup.getCount(); %i++)
   {
      %object = CityGroup.getObject(%i);
      if (%object.getClassName() $= "NTEdge")
         %object.recalc();
      else if (%object.getClassName() $= "Lot")
      {
         %object.init();
         %object.calcMaxInternalRect();
      }
   }
}

// Every query the graph answers, as one line of text.
function answers()
{
   %net = CityNet;
   %text = %net.findClosestNodeToPos(44, 61) SPC %net.findClosestNodeToPos(-500, 9000) SPC
           %net.findClosestNodeToPos(10000, 10000);
   %text = %text SPC %net.getClosestEdgeToNodeId(37, true) SPC %net.getClosestEdgeToNodeId(9000, true);
   %text = %text SPC %net.getNodeOfTypeNearPos("road", 62, 3) SPC %net.getNodeOfTypeNearPos("Hospital", 212, 208);
   %text = %text SPC strreplace(%net.calculateLotAdjacencyFor(lotName(5, 5)), "\t", ",");
   %text = %text SPC strreplace(%net.getLotsCloseToLot(lotName(0, 0), 31), "\t", ",");
   %text = %text SPC %net.findAllNodesInRect(0, 0, 95, 65) SPC %net.getNthResultNode(5);
   %text = %text SPC %net.getNodeListForBuildingType(10, 10, 0, 1, 1, 0, 3, "shop");
   %text = %text SPC %net.getNextUnassignedNodeFromList();
   %text = %text SPC lotName(3, 4).getArea() SPC lotName(3, 4).maxRectX SPC lotName(3, 4).maxRectY;

   %path = new NetworkPath() { network = %net; startNode = nodeName(0, 0); stopNode = nodeName(19, 19); };
   %path.search();
   %text = %text SPC %path.finished SPC %path.totalDist SPC %path.nReversePath SPC %path.getReversePathNode(1);
   %path.stopNode = "";
   %path.allWithinDistType = true;
   %path.maxDist = 60;
   %path.search();
   %text = %text SPC %path.nReversePath SPC %path.getReversePathNode(%path.nReversePath - 1);
   %path.delete();
   return %text;
}

function writeText(%path, %text)
{
   %file = new FileObject();
   %file.openForWrite(%path);
   %file.writeLine(%text);
   %file.close();
   %file.delete();
}

function readText(%path)
{
   %file = new FileObject();
   %file.openForRead(%path);
   %text = %file.readLine();
   %file.close();
   %file.delete();
   return %text;
}

// Copies the save without the line that names the lot of node n_4_4.
function writeDamagedCopy(%from, %to)
{
   %in = new FileObject();
   %out = new FileObject();
   %in.openForRead(%from);
   %out.openForWrite(%to);
   %dropped = 0;
   while (!%in.isEOF())
   {
      %line = %in.readLine();
      if (strstr(%line, "lot_name[0] = \"lot_4_4\"") >= 0)
      {
         %dropped++;
         continue;
      }
      %out.writeLine(%line);
   }
   %in.close();
   %out.close();
   %in.delete();
   %out.delete();
   check(%dropped == 1, "the damaged copy drops one name: " @ %dropped);
}

function buildAndSave()
{
   buildCity();
   restoreCity();
   %answers = answers();
   check(getWordCount(%answers) > 20, "the queries answer: " @ %answers);
   check(getWord(%answers, 0) $= "n_1_2", "the closest node: " @ %answers);
   writeText($dir @ "/answers.txt", %answers);
   check(CityGroup.save($dir @ "/gridSave.cs"), "the city saves");
   writeDamagedCopy($dir @ "/gridSave.cs", $dir @ "/gridDamagedSave.cs");

   // The save loads here too, after the city is gone.
   CityGroup.delete();
   $gSaveCorruptionDetected = false;
   exec($dir @ "/gridSave.cs");
   restoreCity();
   check(!$gSaveCorruptionDetected, "a whole save is not corrupt");
   check(answers() $= %answers, "reloaded here: " @ answers() @ " / " @ %answers);
   CityGroup.delete();
}

function reloadInFreshProcess(%file)
{
   $gSaveCorruptionDetected = false;
   exec(%file);
   check(isObject(CityNet) && CityNet.nNodes == $side * $side, "the network loads from " @ %file);
   restoreCity();
   %answers = answers();
   if (strstr(%file, "Damaged") >= 0)
   {
      check($gSaveCorruptionDetected, "the missing name is detected");
      check(n_4_4.lot[0] $= "", "the unresolved lot stays empty");
      check(getWordCount(%answers) > 20, "the damaged city still answers: " @ %answers);
   }
   else
   {
      check(!$gSaveCorruptionDetected, "a whole save is not corrupt");
      %before = readText($dir @ "/answers.txt");
      check(%answers $= %before, "the queries answer as before: " @ %answers @ " / " @ %before);
   }
   CityGroup.delete();
}

if ($reload !$= "")
   reloadInFreshProcess($reload);
else
   buildAndSave();
if (!$failed)
   quit();
