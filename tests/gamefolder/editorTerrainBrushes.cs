// The terrain editor's other brushes with real input, driven by editorByInput.sh with
// "-editor -seed 3" and this file. On a new terrain a Raise drag makes a ridge; then one click each:
// Flatten on the ridge's flank and Smooth on its other flank even the ground under the brush, Set
// height lifts it to the editor's height of 20, and Paint (at full push) lays the second material.
// Each shows on screen where the brush stands. The level saved, its terrain file loaded into a
// second block gives the same heights and the painted samples; Ctrl+Z then takes back each stroke,
// newest first, to the heights (and materials) before it. The soft brush's fall-off curve in the
// palette, its middle point dragged to the bottom, gives the brush the new curve (its samples' dots
// drawn lighter); then the terrain is undone too.

$Input::name = "editorTerrainBrushes";
exec(filePath($Game::Exec) @ "/editorInput.cs");
exec(filePath($Game::Exec) @ "/editorSteps.cs");

// The strokes after the ridge: the palette's action, where the brush clicks (pixels from the view's
// middle), the capture's name, and the palette's buttons clicked before with what they give. Smooth
// takes a hard brush (a soft one hardly moves the samples at its rim, the lowest and highest), and
// Paint a full push (it lays a sample at a chance of the push).
$Brush::count = 4;
// Each button a field: its name, then what holds once it is clicked.
$Brush::buttons[1] = "TerrainSoftBrush ETerrainEditor.getBrushSoftness() < 0.02";
$Brush::buttons[3] = "TerrainPressureMore ETerrainEditor.getBrushPressure() == 0.75\t" @
                     "TerrainPressureMore ETerrainEditor.getBrushPressure() == 1";
$Brush::action[0] = 2;
$Brush::offset[0] = "0 14";
$Brush::name[0] = "flatten";
$Brush::action[1] = 3;
$Brush::offset[1] = "0 -14";
$Brush::name[1] = "smooth";
$Brush::action[2] = 4;
$Brush::offset[2] = "70 40";
$Brush::name[2] = "setHeight";
$Brush::action[3] = 5;
$Brush::offset[3] = "-70 40";
$Brush::name[3] = "paint";

function Brush::start()
{
   $Brush::base = EUndoManager.getUndoCount();
   // File > New Terrain: the menu's fifth row.
   Steps::chooseMenuItem("File", 4, "isObject(EditorTerrainDialog) && EditorTerrainDialog.isVisible()", "Brush::fill");
}

function Brush::type(%box, %text)
{
   Input::clickControl(%box);
   Input::say("key ctrl+a");
   Input::say("type " @ %text);
}

function Brush::fill()
{
   Brush::type(EditorTerrainName, "BrushTerrain");
   Brush::type(EditorTerrainSize, "256");
   Brush::type(EditorTerrainHeight, "0");
   Input::clickControl(EditorTerrainOk);
   Input::when("isObject(BrushTerrain) && $Editor::active $= \"TerrainTool\" && ETerrainEditor.isVisible()", "Brush::made", 100);
}

function Brush::made()
{
   // The new terrain's heights, which every stroke undone comes back to.
   BrushTerrain.exportHeightMap(getUserDataDirectory() @ "/brushFlat.png", "png");
   // Compared as text: a checksum is too long a number for the script's numbers to tell apart.
   $Brush::flatCrc = getFileCRC(getUserDataDirectory() @ "/brushFlat.png");
   %w = getWord(ETerrainEditor.getExtent(), 0);
   %h = getWord(ETerrainEditor.getExtent(), 1);
   $Brush::centre = Steps::viewPoint(mFloor(%w / 2), mFloor(%h / 2));
   Input::say("move " @ $Brush::centre);
   Input::when("getWord($TerrainTool::readout, 0) > 0", "Brush::ridge", 50);
}

/// The brush's samples as the view reads them each frame: their count, lowest, average and highest
/// height.
function Brush::heights()
{
   return getWords($TerrainTool::readout, 0, 3);
}

/// The highest height under the brush less the lowest.
function Brush::spread(%heights)
{
   return getWord(%heights, 3) - getWord(%heights, 1);
}

function Brush::ridge()
{
   %x = getWord($Brush::centre, 0);
   %y = getWord($Brush::centre, 1);
   Input::drag(%x - 30 SPC %y, %x + 30 SPC %y);
   Input::when("EUndoManager.getUndoCount() == " @ $Brush::base + 2, "Brush::ridged", 100);
}

function Brush::ridged()
{
   $Brush::step = 0;
   Brush::next();
}

// --- one stroke a brush ---------------------------------------------------------------------------------

function Brush::next()
{
   if ($Brush::step == $Brush::count)
      return Brush::save();
   $Brush::button = 0;
   Brush::nextButton();
}

/// The step's palette buttons, one click each waited for, then its action's button.
function Brush::nextButton()
{
   %i = $Brush::step;
   %field = getField($Brush::buttons[%i], $Brush::button);
   if (%field $= "")
   {
      Input::clickControl("TerrainAction" @ $Brush::action[%i]);
      Input::when("ETerrainEditor.getCurrentAction() $= $TerrainTool::action[" @ $Brush::action[%i] @ "]", "Brush::aim", 50);
      return;
   }
   $Brush::button++;
   Input::clickControl(getWord(%field, 0));
   Input::when(getWords(%field, 1), "Brush::nextButton", 50);
}

/// The brush rests where it clicks next, so that the captures before and after differ by the stroke.
function Brush::aim()
{
   $Brush::point = VectorAdd($Brush::centre SPC 0, $Brush::offset[$Brush::step] SPC 0);
   $Brush::point = mFloor(getWord($Brush::point, 0)) SPC mFloor(getWord($Brush::point, 1));
   $Brush::was = ETerrainEditor.getBrushPos();
   Input::say("move " @ $Brush::point);
   Input::when("ETerrainEditor.getBrushPos() !$= $Brush::was", "Brush::aimed", 50);
}

function Brush::aimed()
{
   %i = $Brush::step;
   $Brush::at[%i] = ETerrainEditor.getBrushPos();
   $Brush::points[%i] = $Brush::point;
   $Brush::before[%i] = Brush::heights();
   Input::sync("Brush::shotBefore");
}

function Brush::shotBefore()
{
   Input::shot($Brush::name[$Brush::step] @ "Before", "Brush::stroke");
}

function Brush::stroke()
{
   $Brush::undos[$Brush::step] = EUndoManager.getUndoCount();
   Input::click($Brush::point);
   // The view reads the brush's heights again in the frame after the stroke.
   Input::when("EUndoManager.getUndoCount() == " @ $Brush::undos[$Brush::step] + 1 @
               " && ($Brush::name[$Brush::step] $= \"paint\" || Brush::heights() !$= $Brush::before[$Brush::step])",
               "Brush::stroked", 100);
}

function Brush::stroked()
{
   %i = $Brush::step;
   Input::check(ETerrainEditor.getBrushPos() $= $Brush::at[%i], "the " @ $Brush::name[%i] @ " click moved the brush to " @
                ETerrainEditor.getBrushPos() @ " from " @ $Brush::at[%i]);
   %before = $Brush::before[%i];
   %after = Brush::heights();
   $Brush::after[%i] = %after;
   %name = $Brush::name[%i];
   if (%name $= "flatten" || %name $= "smooth")
      Input::check(Brush::spread(%after) < Brush::spread(%before) * 0.8 && Brush::spread(%before) > 0.5,
                   %name @ " left the heights under the brush " @ Brush::spread(%before) @ " apart, then " @
                   Brush::spread(%after));
   else if (%name $= "setHeight")
      Input::check(mAbs(getWord(%after, 1) - ETerrainEditor.setHeightVal) < 0.05 && Brush::spread(%after) < 0.05,
                   "set height left the ground under the brush at " @ %after);
   else
      Input::check(%after $= %before, "painting changed the heights:\n" @ %before @ "\n" @ %after);
   // On screen: the view looks down on the ground, where the paint shows; the status bar reads the
   // heights under the brush anew.
   %x = getWord($Brush::point, 0);
   %y = getWord($Brush::point, 1);
   %at = EditorStatus.getGlobalPosition();
   %size = EditorStatus.getExtent();
   if (%name $= "paint")
      Input::say("pixels " @ %name SPC "differs " @ %name @ "Before " @ %x - 20 SPC %y - 20 SPC %x + 20 SPC %y + 20 SPC 6);
   else
   {
      Input::check(strstr($Editor::statusText, "heights " @ mFloatLength(getWord(%after, 1), 1) @ " to " @
                          mFloatLength(getWord(%after, 3), 1)) > 0, "after " @ %name @ " the status bar says: " @
                   $Editor::statusText);
      Input::say("pixels " @ %name SPC "differs " @ %name @ "Before " @ getWord(%at, 0) SPC getWord(%at, 1) SPC
                 getWord(%at, 0) + getWord(%size, 0) - 1 SPC getWord(%at, 1) + getWord(%size, 1) - 1 SPC 24);
   }
   Input::sync("Brush::shotAfter");
}

function Brush::shotAfter()
{
   $Brush::step++;
   Input::shot($Brush::name[$Brush::step - 1], "Brush::next");
}

// --- the saved terrain file, read back into a second block ----------------------------------------------

function Brush::save()
{
   $Brush::file = getUserDataDirectory() @ "/levels/brushes.enc";
   Steps::saveAs($Brush::file, "Brush::saved");
}

function Brush::saved()
{
   %objects = Steps::readLines(LevelFile::objectsFile($Brush::file));
   Input::check(strstr(%objects, "new TerrainBlock(BrushTerrain)") >= 0, "the objects file lacks the terrain:\n" @ %objects);
   // The saved file read into a second block, far off, gives the edited block's heights and layers.
   %square = BrushTerrain.squareSize;
   %offset = 4 * 256 * %square;
   new TerrainBlock(BrushReadBack)
   {
      terrainFile = BrushTerrain.terrainFile;
      squareSize = %square;
      position = %offset SPC %offset SPC getWord(BrushTerrain.getPosition(), 2);
   };
   if (!Input::check(isObject(BrushReadBack), "the saved terrain file " @ BrushTerrain.terrainFile @ " does not load"))
      return;
   %folder = getUserDataDirectory();
   BrushTerrain.exportHeightMap(%folder @ "/brushEdited.png", "png");
   BrushReadBack.exportHeightMap(%folder @ "/brushSaved.png", "png");
   BrushTerrain.exportLayerMaps(%folder @ "/brushEditedLayer", "png");
   BrushReadBack.exportLayerMaps(%folder @ "/brushSavedLayer", "png");
   BrushReadBack.delete();
   Input::check(getFileCRC(%folder @ "/brushEdited.png") !$= $Brush::flatCrc, "the edited terrain's heights are the flat ones");
   Input::check(getFileCRC(%folder @ "/brushSaved.png") $= getFileCRC(%folder @ "/brushEdited.png"),
                "the saved terrain file's heights are not the edited ones");
   Input::check(getFileCRC(%folder @ "/brushSavedLayer_1_grass.png") $= getFileCRC(%folder @ "/brushEditedLayer_1_grass.png"),
                "the saved terrain file's second layer is not the edited one");
   // The layer map is white where a sample has the layer: the painted samples have the second,
   // the ones set to a height kept the first.
   %paint = $Brush::at[3];
   %set = $Brush::at[2];
   Input::expect("brushSavedLayer_1_grass", "has", getWord(%paint, 0) - 2, getWord(%paint, 1) - 2, getWord(%paint, 0) + 2,
                 getWord(%paint, 1) + 2, "255 255 255", 8);
   Input::expect("brushSavedLayer_1_grass", "lacks", getWord(%set, 0) - 4, getWord(%set, 1) - 4, getWord(%set, 0) + 4,
                 getWord(%set, 1) + 4, "255 255 255", 8);
   $Brush::step = $Brush::count;
   Brush::undo();
}

// --- undone, newest first -------------------------------------------------------------------------------

function Brush::undo()
{
   $Brush::step--;
   if ($Brush::step < 0)
   {
      Input::say("key ctrl+z");
      return Input::when("EUndoManager.getUndoCount() == $Brush::base + 1", "Brush::ridgeUndone", 50);
   }
   // The brush back where the stroke was, which the view's readout reads.
   Input::say("move " @ $Brush::points[$Brush::step]);
   Input::when("ETerrainEditor.getBrushPos() $= $Brush::at[$Brush::step]", "Brush::undoStroke", 50);
}

function Brush::undoStroke()
{
   Input::say("key ctrl+z");
   Input::when("EUndoManager.getUndoCount() == $Brush::undos[$Brush::step] && Brush::heights() $= $Brush::before[$Brush::step]",
               "Brush::undone", 50);
}

function Brush::undone()
{
   %i = $Brush::step;
   if ($Brush::name[%i] $= "paint")
   {
      BrushTerrain.exportLayerMaps(getUserDataDirectory() @ "/brushUndone", "png");
      %paint = $Brush::at[%i];
      Input::expect("brushUndone_1_grass", "lacks", getWord(%paint, 0) - 4, getWord(%paint, 1) - 4, getWord(%paint, 0) + 4,
                    getWord(%paint, 1) + 4, "255 255 255", 8);
   }
   Brush::undo();
}

/// Without the ridge the terrain has its first heights; then the terrain goes too.
function Brush::ridgeUndone()
{
   BrushTerrain.exportHeightMap(getUserDataDirectory() @ "/brushUndone.png", "png");
   Input::check(getFileCRC(getUserDataDirectory() @ "/brushUndone.png") $= $Brush::flatCrc,
                "every stroke undone leaves other heights than the new terrain's");
   Input::clickControl(TerrainSoftBrush);
   Input::when("ETerrainEditor.getBrushSoftness() == 1", "Brush::soft", 50);
}

// --- the soft brush's fall-off curve ----------------------------------------------------------------------

/// The brush soft again, resting on the view's middle.
function Brush::soft()
{
   $Brush::was = ETerrainEditor.getBrushPos();
   Input::say("move " @ $Brush::centre);
   Input::when("ETerrainEditor.getBrushPos() !$= $Brush::was", "Brush::curveStart", 50);
}

function Brush::curveStart()
{
   $Brush::filter = ETerrainEditor.softSelectFilter;
   Input::check(Brush::curveDiffersAt(TerrainBrushCurve.getValue(), $Brush::filter) $= "", "the palette's curve shows \"" @
                TerrainBrushCurve.getValue() @ "\", the brush has \"" @ $Brush::filter @ "\"");
   Input::sync("Brush::shotCurve");
}

/// The points (by index) at which the curves %a and %b (texts of values) differ by more than their
/// texts' rounding.
function Brush::curveDiffersAt(%a, %b)
{
   %points = "";
   %count = getMax(getWordCount(%a), getWordCount(%b));
   for (%i = 0; %i < %count; %i++)
      if (getWord(%a, %i) $= "" || getWord(%b, %i) $= "" || mAbs(getWord(%a, %i) - getWord(%b, %i)) > 0.0001)
         %points = %points SPC %i;
   return trim(%points);
}

function Brush::shotCurve()
{
   Input::shot("curveBefore", "Brush::dragCurve");
}

/// The curve's middle point (of 7) dragged to the bottom: half way out the samples weigh nothing.
function Brush::dragCurve()
{
   %at = TerrainBrushCurve.getGlobalPosition();
   %size = TerrainBrushCurve.getExtent();
   %x = getWord(%at, 0) + mFloor(3 * (getWord(%size, 0) - 4) / 6);
   %y = getWord(%at, 1) + mFloor((1 - getWord($Brush::filter, 3)) * getWord(%size, 1));
   Input::drag(%x SPC %y, %x SPC getWord(%at, 1) + getWord(%size, 1) + 10);
   Input::when("getWord(ETerrainEditor.softSelectFilter, 3) < 0.05", "Brush::curved", 50);
}

function Brush::curved()
{
   Input::check(Brush::curveDiffersAt(ETerrainEditor.softSelectFilter, $Brush::filter) $= "3",
                "the drag moved the curve's points " @ Brush::curveDiffersAt(ETerrainEditor.softSelectFilter, $Brush::filter) @
                ": " @ ETerrainEditor.softSelectFilter);
   // The brush where it stood, its samples' dots drawn as heavy as they weigh now.
   Input::say("move " @ $Brush::centre);
   Input::sync("Brush::shotCurved");
}

function Brush::shotCurved()
{
   %x = getWord($Brush::centre, 0);
   %y = getWord($Brush::centre, 1);
   Input::say("pixels curveAfter differs curveBefore " @ %x - 40 SPC %y - 40 SPC %x + 40 SPC %y + 40 SPC 6);
   %at = TerrainBrushCurve.getGlobalPosition();
   %size = TerrainBrushCurve.getExtent();
   Input::say("pixels curveAfter differs curveBefore " @ getWord(%at, 0) SPC getWord(%at, 1) SPC getWord(%at, 0) +
              getWord(%size, 0) - 1 SPC getWord(%at, 1) + getWord(%size, 1) - 1 SPC 24);
   Input::shot("curveAfter", "Brush::lastUndo");
}

/// The terrain goes too.
function Brush::lastUndo()
{
   Input::say("key ctrl+z");
   Input::when("EUndoManager.getUndoCount() == $Brush::base && BrushTerrain.getGroup() != LevelObjects.getId()",
               "Brush::finished", 50);
}

function Brush::finished()
{
   Input::done();
}

Input::when("$Editor::open && $Screens::current $= \"EditorGui\" && Screens::takesPresses()", "Brush::start", 300);
