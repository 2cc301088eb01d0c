// The wall editor's script methods. Every method that edits walls, zones or objects runs under the
// simulation's float environment and first drops selected elements that scripts have deleted.

#include "game/levelgen/editors/wallBaseEditor.h"

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/consoleTypes.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/encounter/levelPreparation.h"
#include "game/levelgen/editors/levelEditorRegistration.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/simFloatEnvironment.h"
#include "game/world/wallBase.h"

#include <cstdlib>
#include <strings.h>

using LevelPrep::boolArgument;

namespace
{
// The console's own TypeS32Vector parser reads the text, the same type getSelectedWallPoints
// formats its result with, so a script can hand that result straight back to addWallPoints or
// deleteWallPoints.
Vector<S32> indexList(const char* text)
{
   Vector<S32> list;
   Con::parseTypedValue(TypeS32Vector, &list, 0, 1, &text, nullptr, 0);
   return list;
}

/// The single selected wall when the selection is exactly one wall.
WallBase* singleSelectedWall(WallBaseEditor& editor)
{
   // Must come before the size test and the cast, since an entry left by a script's delete would
   // be counted and then dereferenced.
   editor.dropVanishedSelection();
   if (editor.selection.size() != 1)
      return nullptr;
   // A zone entry has a null object and scenery is no WallBase, so both give null here and the
   // getters below answer false or 0.
   return dynamic_cast<WallBase*>(editor.selection[0].object);
}

// Runs the setter on every wall of the selection, so marking works on several walls at once while
// the matching getters answer for a single one. Zones and other objects in the selection are
// passed over.
template<class Apply> void markSelectedWalls(WallBaseEditor& editor, Apply apply)
{
   SimFloatEnvironmentScope floats;
   editor.dropVanishedSelection();
   for (WallBase* wall : editor.selectedWalls())
      apply(*wall);
   // Once after the loop is enough, since the stamp covers the level's geometry as a whole and not
   // one wall.
   bumpGeometryStamp();
}
} // namespace

IMPLEMENT_LEVEL_EDITOR_CLASS(WallBaseEditor);

void WallBaseEditor::initPersistFields()
{
   REGISTER_FIELDS_ONCE(WallBaseEditor);
   declareEditorFields();
}

// The counts 3, 3 include the method name and the editor itself, so the script's one argument is
// argv[2]. The same holds for every method below.
ConsoleMethod(WallBaseEditor, addWallPoints, void, 3, 3, "")
{
   SimFloatEnvironmentScope floats;
   object->dropVanishedSelection();
   object->insertMidpoints(indexList(argv[2]));
   bumpGeometryStamp();
}

ConsoleMethod(WallBaseEditor, deleteWallPoints, void, 3, 3, "")
{
   SimFloatEnvironmentScope floats;
   object->dropVanishedSelection();
   object->removePoints(indexList(argv[2]));
   bumpGeometryStamp();
}

// Takes x, y, width and height. atof reads text that is no number as 0, so a missing figure gives
// a zero and not an error.
ConsoleMethod(WallBaseEditor, createNewBlock, void, 6, 6, "")
{
   SimFloatEnvironmentScope floats;
   object->dropVanishedSelection();
   object->createNewBlock(F32(std::atof(argv[2])), F32(std::atof(argv[3])), F32(std::atof(argv[4])),
                          F32(std::atof(argv[5])));
}

ConsoleMethod(WallBaseEditor, createNewTrigger, void, 7, 7, "")
{
   SimFloatEnvironmentScope floats;
   object->dropVanishedSelection();
   object->createNewTrigger(F32(std::atof(argv[2])), F32(std::atof(argv[3])), F32(std::atof(argv[4])),
                            F32(std::atof(argv[5])), argv[6]);
}

ConsoleMethod(WallBaseEditor, deleteSelectedBlock, void, 2, 2, "")
{
   SimFloatEnvironmentScope floats;
   object->dropVanishedSelection();
   object->deleteSelectedBlock();
}

ConsoleMethod(WallBaseEditor, duplicateObjects, void, 2, 2, "")
{
   SimFloatEnvironmentScope floats;
   object->dropVanishedSelection();
   object->duplicateObjects();
}

ConsoleMethod(WallBaseEditor, editMove, void, 4, 4, "")
{
   SimFloatEnvironmentScope floats;
   // editMove drops vanished elements itself, so the call is not repeated here.
   object->editMove(Point2F(F32(std::atof(argv[2])), F32(std::atof(argv[3]))));
}

ConsoleMethod(WallBaseEditor, setEditMode, void, 3, 3, "")
{
   SimFloatEnvironmentScope floats;
   object->dropVanishedSelection();
   // Text that is no number parses as 0 and so asks for object mode. The result can be ignored
   // only because nothing touches the editor after this call, which may have deleted it.
   object->setEditMode(S32(std::strtol(argv[2], nullptr, 10)));
}

ConsoleMethod(WallBaseEditor, getEditMode, S32, 2, 2, "")
{
   return object->editMode;
}

ConsoleMethod(WallBaseEditor, setSelectionMask, void, 3, 3, "")
{
   // A bit mask for picking: 1 for walls, 2 for scenery, 4 for zones, and doors need 1 and 2
   // together. A mask of 5 picks walls and zones. The value is cut to eight bits, so 260 acts as
   // 4.
   object->selectionMask = U8(std::strtol(argv[2], nullptr, 10));
}

ConsoleMethod(WallBaseEditor, getSelectionMask, S32, 2, 2, "")
{
   return object->selectionMask;
}

ConsoleMethod(WallBaseEditor, setSelectedWall, void, 3, 3, "")
{
   SimFloatEnvironmentScope floats;
   object->dropVanishedSelection();
   object->setSelectedWall(S32(std::strtol(argv[2], nullptr, 10)));
}

ConsoleMethod(WallBaseEditor, getSelectedWall, S32, 2, 2, "")
{
   object->dropVanishedSelection();
   // This is the wall's id field, with -1 standing for no selected wall.
   return object->selectedWall ? object->selectedWall->id : -1;
}

ConsoleMethod(WallBaseEditor, getSelectedWallCount, S32, 2, 2, "")
{
   object->dropVanishedSelection();
   // Counts walls by dynamic type, so a selection of two walls and a zone gives 2.
   return S32(object->selectedWalls().size());
}

ConsoleMethod(WallBaseEditor, getSelectedWallPoints, const char*, 2, 2, "")
{
   // The indices are copied into a signed vector because the formatter for TypeS32Vector reads its
   // data as Vector<S32>.
   Vector<S32> points;
   for (U32 index : object->selectedPoints)
      points.push_back(S32(index));
   return Con::cstringToReturnBuffer(Con::formatTypedValue(TypeS32Vector, &points, 0, nullptr, 0));
}

ConsoleMethod(WallBaseEditor, getSelectedWallIsDoor, bool, 2, 2, "")
{
   WallBase* wall = singleSelectedWall(*object);
   // False covers three cases besides a wall that is no door: nothing selected, several elements
   // selected, or one element that is not a wall.
   return wall && wall->isDoor;
}

ConsoleMethod(WallBaseEditor, getSelectedWallIsLow, bool, 2, 2, "")
{
   WallBase* wall = singleSelectedWall(*object);
   return wall && wall->lowWall;
}

ConsoleMethod(WallBaseEditor, getSelectedWallIsNoFog, bool, 2, 2, "")
{
   WallBase* wall = singleSelectedWall(*object);
   return wall && wall->noFog;
}

ConsoleMethod(WallBaseEditor, getSelectedWallCurtainType, S32, 2, 2, "")
{
   WallBase* wall = singleSelectedWall(*object);
   // A result of 0 can mean curtain type 0 or no single selected wall.
   return wall ? S32(wall->curtain) : 0;
}

ConsoleMethod(WallBaseEditor, markWallAsDoor, void, 3, 3, "")
{
   // Parsed once before the loop and captured by value, so every wall gets the same flag.
   const bool flag = boolArgument(argv[2]);
   markSelectedWalls(*object, [flag](WallBase& wall) { wall.isDoor = flag; });
}

ConsoleMethod(WallBaseEditor, markWallLow, void, 3, 3, "")
{
   const bool flag = boolArgument(argv[2]);
   markSelectedWalls(*object, [flag](WallBase& wall) { wall.lowWall = flag; });
}

ConsoleMethod(WallBaseEditor, markWallNoFog, void, 3, 3, "")
{
   const bool flag = boolArgument(argv[2]);
   markSelectedWalls(*object, [flag](WallBase& wall) { wall.noFog = flag; });
}

ConsoleMethod(WallBaseEditor, markWallCurtainType, void, 3, 3, "")
{
   // Narrowed to eight bits like the field it goes into, so 257 is stored as 1.
   const U8 type = U8(std::strtol(argv[2], nullptr, 10));
   markSelectedWalls(*object, [type](WallBase& wall) { wall.curtain = type; });
}

ConsoleMethod(WallBaseEditor, setSelectedTrigger, void, 3, 3, "")
{
   SimFloatEnvironmentScope floats;
   object->dropVanishedSelection();
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   Encounter* encounter = manager ? manager->getEncounter() : nullptr;
   GameTrigger* trigger = encounter ? encounter->findTrigger(argv[2]) : nullptr;
   // An unknown name, or no match or encounter, leaves the present selection as it was.
   if (!trigger)
      return;
   EditorSelectionEntry entry;
   // An entry with a trigger and no object stands for a zone; the other code tells the two kinds
   // apart by which pointer is set.
   entry.trigger = trigger;
   object->selectObjects({entry});
}

ConsoleMethod(WallBaseEditor, getSelectedTriggerName, const char*, 2, 2, "")
{
   object->dropVanishedSelection();
   // Both the zone and its name may be null, and scripts get an empty string for either.
   return object->selectedTrigger && object->selectedTrigger->name ? object->selectedTrigger->name : "";
}

ConsoleMethod(WallBaseEditor, getSelectedTriggerDetails, const char*, 2, 2, "")
{
   object->dropVanishedSelection();
   if (!object->selectedTrigger)
      return "";
   // The vertices go out through dumpVerts; the script itself receives only the name.
   object->selectedTrigger->dumpVerts();
   return object->selectedTrigger->name ? object->selectedTrigger->name : "";
}

ConsoleMethod(WallBaseEditor, setSelectedTriggerName, void, 3, 3, "")
{
   object->dropVanishedSelection();
   // The name also steers picking: a zone whose name begins with gameZone, in any letter case, can
   // be picked only near its top-left corner.
   if (object->selectedTrigger)
      object->selectedTrigger->parseName(argv[2]);
}

// --- checks --------------------------------------------------------------------------------------------

ConsoleMethod(WallBaseEditor, debugWall, void, 2, 2, "")
{
   SimFloatEnvironmentScope floats;
   // This and the other checks that call an editor method rely on that method to drop vanished
   // elements.
   object->debugWall();
}

ConsoleMethod(WallBaseEditor, debugSelectedWallClipping, void, 2, 2, "")
{
   SimFloatEnvironmentScope floats;
   object->debugSelectedWallClipping();
}

ConsoleMethod(WallBaseEditor, printEdges, void, 2, 2, "")
{
   object->printEdges();
}

ConsoleMethod(WallBaseEditor, printSelTriggerVerts, void, 2, 2, "")
{
   // Needed here because the zone is called directly, with no editor method in between.
   object->dropVanishedSelection();
   if (object->selectedTrigger)
      object->selectedTrigger->dumpVerts();
}

ConsoleMethod(WallBaseEditor, printDoesSelTriggerContainWall, void, 2, 2, "")
{
   SimFloatEnvironmentScope floats;
   object->printDoesSelTriggerContainWall();
}

ConsoleMethod(WallBaseEditor, testRotateSelectedZone, void, 2, 2, "")
{
   SimFloatEnvironmentScope floats;
   object->dropVanishedSelection();
   // Turns the zone alone by a fixed angle, whereas the next method goes through
   // rotateContainedWalls.
   if (object->selectedTrigger)
      object->selectedTrigger->rotateAboutBoxCentre(-39.8f);
}

ConsoleMethod(WallBaseEditor, testRotateActualSelectedZone, void, 2, 2, "")
{
   SimFloatEnvironmentScope floats;
   object->dropVanishedSelection();
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   Encounter* encounter = manager ? manager->getEncounter() : nullptr;
   // The encounter is handed to the zone, so without a current one nothing turns.
   if (object->selectedTrigger && encounter)
      object->selectedTrigger->rotateContainedWalls(*encounter, 75.0f);
}
