// The particle graph as an editor script uses it, on a canvas of the null device: curves filled by
// addPlotPoint in x order, clamped to the range or growing it, read back by index and by value;
// points changed, inserted and removed with the callbacks the old particle editor listened to;
// selection by script; and the console's messages for invalid plots, samples and points.

$failed = false;
exec(getWorkingDirectory() @ "/../support/check.cs");
$Check::name = "particleGraph";

$heard = "";
function Graph::onPlotPointInserted(%this, %plot, %point) { $heard = $heard @ "inserted " @ %plot @ " " @ %point @ ";"; }
function Graph::onPlotPointRemoved(%this, %plot, %index, %point) { $heard = $heard @ "removed " @ %index @ " " @ %point @ ";"; }
function Graph::onPlotPointSelected(%this, %index) { $heard = $heard @ "selected " @ %index @ ";"; }
function Graph::onSetSelected(%this, %plot) { $heard = $heard @ "plot " @ %plot @ ";"; }

GFXInit::createNullDevice();
exec(getWorkingDirectory() @ "/../../../game/core/scripts/guiProfiles.cs");
new GuiCanvas(Canvas) { showWhenCreated = true; };
new GuiControl(GraphScreen) {
   extent = "640 480";
   new GuiParticleGraphCtrl(Graph) { position = "10 10"; extent = "300 200"; };
};
Canvas.setContent(GraphScreen);

// A size curve of three keys, added out of order.
Graph.setGraphName(1, "Size");
Graph.setGraphMax(1, 1, 10);
check(Graph.addPlotPoint(1, 1, 2) == 0, "the first key is point 0");
check(Graph.addPlotPoint(1, 0, 5) == 0, "an earlier key goes first");
check(Graph.addPlotPoint(1, 0.5, 30) == 1, "a middle key goes between");
check(Graph.getPlotPoint(1, 1) $= "0.500000 10.000000", "a key above the range is clamped");
check(Graph.getPlotIndex(1, 0.5, 10) == 1, "a key found by its values");
check(Graph.addPlotPoint(1, 0.5, 3) == -1, "a second key at the same time is refused");
check(Graph.isExistingPoint(1, 2) && !Graph.isExistingPoint(1, 3), "three keys");
check($heard $= "inserted 1 0.000000 5.000000;inserted 1 0.500000 10.000000;", "inserts heard: " @ $heard);
check(Graph.getGraphName(1) $= "Size", "the curve's name");

// Changing a key moves it in time order; the removal is heard with the new values.
$heard = "";
check(Graph.changePlotPoint(1, 0, 0.75, 4) == 1, "a changed key moves between the others");
check($heard $= "removed 0 0.750000 4.000000;inserted 1 0.750000 4.000000;", "change heard: " @ $heard);

// Selection by script.
$heard = "";
Graph.setSelectedPlot(1);
Graph.setSelectedPoint(2);
check(Graph.getSelectedPlot() == 1 && Graph.getSelectedPoint() == 2, "plot 1, point 2 selected");
check($heard $= "plot 1;selected 2;", "selection heard: " @ $heard);

// Growing ranges.
Graph.setAutoGraphMax(true);
Graph.addPlotPoint(3, 4, 80);
check(Graph.getGraphMax(3) $= "4.000000 80.000000", "the range grows to a new key");
Graph.setAutoGraphMax(false);

// Messages, and the answers of invalid calls.
check(Graph.addPlotPoint(40, 0, 0) == -2, "an invalid plot on add");
check(Graph.changePlotPoint(40, 0, 0, 0) == -1, "an invalid plot on change");
check(Graph.isExistingPoint(1, 201) == 0, "a sample above 200");
check(Graph.getPlotPoint(1, 7) $= "-1.000000 -1.000000", "a missing key");
Graph.setSelectedPoint(9);
Graph.setSelectedPlot(77);

Graph.clearAllGraphs();
check(!Graph.isExistingPoint(1, 0), "all curves cleared");

GraphScreen.delete();
if (!$failed)
   quit();
