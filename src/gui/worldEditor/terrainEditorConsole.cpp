// The script face of TerrainEditor: its class record, fields and methods.

#include "gui/worldEditor/terrainEditor.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gui/worldEditor/terrainActions.h"
#include "gui/worldEditor/terrainBrushes.h"
#include "math/mathTypes.h"
#include "terrain/terrainBlock.h"

#include <cstdio>
#include <cstdlib>
#include <strings.h>

IMPLEMENT_CONOBJECT_FULL(TerrainEditor, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Editor",
                         "The terrain editor's 3D view.");
DefineSimCreateExport(TerrainEditor);
SIM_REF_TYPE(TerrainEditor);

ConsoleDocClass(TerrainEditor,
                "@brief The terrain editor's 3D view.\n\n"
                "Mouse strokes over the attached terrain run the current action through the brush, "
                "repeated every 30 ms while a button is held, each stroke one undo step. Editor use "
                "only.\n\n@internal");

ConsoleType(TerrainEditor, TypeTerrainEditor, TerrainEditor*, TerrainEditor::staticGetType());
ConsoleGetType(TypeTerrainEditor)
{
   TerrainEditor* editor = *static_cast<TerrainEditor**>(dptr);
   // A null editor reads as an empty string. Otherwise the name is returned, or the id text when
   // the object has no name.
   if (!editor)
      return "";
   return editor->getName() ? editor->getName() : Con::cstringToReturnBuffer(editor->getIdString());
}
ConsoleSetType(TypeTerrainEditor)
{
   // An object that is missing or is no TerrainEditor turns into null in the cast, so such a name
   // clears the field instead of leaving the old value.
   if (argc == 1)
      *static_cast<TerrainEditor**>(dptr) = dynamic_cast<TerrainEditor*>(Sim::lookupObject(argv[0]));
   else
      Con::errorPrintf("Cannot set multiple args to a single ConsoleObject*.");
}

namespace
{
const char* pairText(S32 a, S32 b)
{
   // Two 32-bit numbers take at most 11 characters each, so 64 is ample. The text is copied to a
   // return buffer because this array ends with the call.
   char text[64];
   std::snprintf(text, sizeof(text), "%d %d", a, b);
   return Con::cstringToReturnBuffer(text);
}

bool truthOf(const char* text)
{
   // Accepts "true" in any letter case or a number other than zero: "1" and "0.5" are true, while
   // "0", "yes" and an empty text are false.
   return strcasecmp(text, "true") == 0 || std::atof(text) != 0.0;
}

/// Prints the not-attached error for the method; true when there is an active terrain.
bool requireTerrain(TerrainEditor* editor, const char* method)
{
   if (editor->TerrainEditorData::getActiveTerrain())
      return true;
   Con::errorPrintfOfKind(ConsoleLogKind(2), "TerrainEditor::%s: not attached to a terrain block!", method);
   return false;
}
} // namespace

void TerrainEditor::initPersistFields()
{
   REGISTER_FIELDS_ONCE(TerrainEditor);
   // The fields are registered by their offsets with no setter named, so a script write does not
   // pass through the clamping, brush rebuild or change flag of the set methods.
   beginFieldGroup("Misc");
   registerField("isDirty", TypeBool, Offset(mIsDirty, TerrainEditor));
   registerField("isMissionDirty", TypeBool, Offset(mIsMissionDirty, TerrainEditor));
   registerField("renderBorder", TypeBool, Offset(mRenderBorder, TerrainEditor));
   registerField("borderHeight", TypeF32, Offset(mBorderHeight, TerrainEditor));
   registerField("borderFillColor", TypeColorI, Offset(mBorderFillColor, TerrainEditor));
   registerField("borderFrameColor", TypeColorI, Offset(mBorderFrameColor, TerrainEditor));
   registerField("borderLineMode", TypeBool, Offset(mBorderLineMode, TerrainEditor));
   registerField("selectionHidden", TypeBool, Offset(mSelectionHidden, TerrainEditor));
   registerField("renderVertexSelection", TypeBool, Offset(mRenderVertexSelection, TerrainEditor));
   registerField("renderSolidBrush", TypeBool, Offset(mRenderSolidBrush, TerrainEditor));
   registerField("processUsesBrush", TypeBool, Offset(mProcessUsesBrush, TerrainEditor));
   // setBrushSize reads this limit when it is called; lowering it does not shrink the present
   // brush.
   registerField("maxBrushSize", TypePoint2I, Offset(mMaxBrushSize, TerrainEditor));
   registerField("adjustHeightVal", TypeF32, Offset(mAdjustHeightVal, TerrainEditor));
   // An Alt + press with the setHeight action also writes this value.
   registerField("setHeightVal", TypeF32, Offset(mSetHeightVal, TerrainEditor));
   registerField("scaleVal", TypeF32, Offset(mScaleVal, TerrainEditor));
   registerField("smoothFactor", TypeF32, Offset(mSmoothFactor, TerrainEditor));
   registerField("noiseFactor", TypeF32, Offset(mNoiseFactor, TerrainEditor));
   registerField("materialGroup", TypeS32, Offset(mMaterialGroup, TerrainEditor));
   registerField("softSelectRadius", TypeF32, Offset(mSoftSelectRadius, TerrainEditor));
   // softSelectCurve parses the text again once it differs from the last one it saw, and keeps the
   // previous curve if a value is not finite.
   registerField("softSelectFilter", TypeRealString, Offset(mSoftSelectFilter, TerrainEditor));
   // A separate copy taken at construction: changing softSelectFilter leaves it alone.
   registerField("softSelectDefaultFilter", TypeRealString, Offset(mSoftSelectDefaultFilter, TerrainEditor));
   registerField("adjustHeightMouseScale", TypeF32, Offset(mAdjustHeightMouseScale, TerrainEditor));
   registerField("paintIndex", TypeS32, Offset(mPaintIndex, TerrainEditor));
   endFieldGroup("Misc");
   Parent::initPersistFields();
}

// --- blocks --------------------------------------------------------------------------------------

ConsoleMethod(TerrainEditor, attachTerrain, void, 2, 3, "")
{
   // argv[0] and argv[1] are the method and the object, so the first script argument is argv[2].
   // Without it, null asks for the blocks under the mission group.
   object->attach(argc > 2 ? argv[2] : nullptr);
}

ConsoleMethod(TerrainEditor, getActiveTerrain, S32, 2, 2, "")
{
   TerrainBlock* block = object->TerrainEditorData::getActiveTerrain();
   // Script ids are numbers, and 0 stands for no terrain.
   return block ? S32(block->getId()) : 0;
}

ConsoleMethod(TerrainEditor, getTerrainBlockCount, S32, 2, 2, "")
{
   return S32(object->getTerrainBlockCount());
}

ConsoleMethod(TerrainEditor, getTerrainBlock, S32, 3, 3, "")
{
   const S32 index = std::atoi(argv[2]);
   // A negative index is answered before the unsigned cast; one past the end gives null in
   // getTerrainBlock. Text that is no number reads as 0, the first block.
   TerrainBlock* block = index < 0 ? nullptr : object->getTerrainBlock(U32(index));
   return block ? S32(block->getId()) : 0;
}

ConsoleMethod(TerrainEditor, getTerrainUnderWorldPoint, S32, 3, 5, "")
{
   // Parts that sscanf cannot read stay zero: "10 20" gives (10, 20, 0).
   Point3F point(0.0f, 0.0f, 0.0f);
   if (argc == 3)
      std::sscanf(argv[2], "%f %f %f", &point.x, &point.y, &point.z);
   else if (argc == 5)
      point = Point3F(F32(std::atof(argv[2])), F32(std::atof(argv[3])), F32(std::atof(argv[4])));
   else
   {
      // Of the counts let through, only four gets here: two coordinates given separately, with no
      // z.
      Con::errorPrintf(
          "TerrainEditor.getTerrainUnderWorldPoint(): Invalid argument count! Valid arguments are "
          "either \"x y z\" or x,y,z\n");
      return 0;
   }
   // The search goes straight down for 1000 units among the attached blocks, so a point higher
   // above the ground than that yields 0.
   TerrainBlock* block = object->findTerrainBelow(point);
   return block ? S32(block->getId()) : 0;
}

// --- actions -------------------------------------------------------------------------------------

ConsoleMethod(TerrainEditor, setAction, void, 3, 3, "")
{
   // An unknown name leaves the current action as it was; the false result is not passed to the
   // script.
   object->setAction(argv[2]);
}

ConsoleMethod(TerrainEditor, getCurrentAction, const char*, 2, 2, "")
{
   // The constructor picks a first action and setAction replaces it only with one it found, so
   // there is an action to ask.
   return object->getCurrentAction()->getName();
}

ConsoleMethod(TerrainEditor, getNumActions, S32, 2, 2, "")
{
   return S32(object->getNumActions());
}

ConsoleMethod(TerrainEditor, getActionName, const char*, 3, 3, "")
{
   // "-1" wraps to 4294967295, which lies past the end and gives an empty name.
   return object->getActionName(U32(std::strtoul(argv[2], nullptr, 10)));
}

ConsoleMethod(TerrainEditor, processAction, void, 2, 3, "")
{
   // An empty name stands for the current action.
   object->processAction(argc > 2 ? argv[2] : "");
}

ConsoleMethod(TerrainEditor, clearSelection, void, 2, 2, "")
{
   object->mDefaultSel.reset();
}

ConsoleMethod(TerrainEditor, resetSelWeights, void, 3, 3, "")
{
   // True keeps just the primary samples; false keeps them all but takes their primary mark. Both
   // leave the weights at 1.
   object->resetSelWeights(truthOf(argv[2]));
}

// --- brush ---------------------------------------------------------------------------------------

ConsoleMethod(TerrainEditor, setBrushType, void, 3, 3, "")
{
   object->setBrushType(argv[2]);
}

ConsoleMethod(TerrainEditor, getBrushType, const char*, 2, 2, "")
{
   return object->getBrushType();
}

ConsoleMethod(TerrainEditor, setBrushSize, void, 3, 4, "")
{
   // One number gives a square brush. Text that is no number reads as 0, which setBrushSize raises
   // to 1.
   const S32 w = std::atoi(argv[2]);
   object->setBrushSize(w, argc > 3 ? std::atoi(argv[3]) : w);
}

ConsoleMethod(TerrainEditor, getBrushSize, const char*, 2, 2, "")
{
   return pairText(object->getBrushSize().x, object->getBrushSize().y);
}

ConsoleMethod(TerrainEditor, setBrushPressure, void, 3, 3, "")
{
   object->setBrushPressure(F32(std::atof(argv[2])));
}

ConsoleMethod(TerrainEditor, getBrushPressure, F32, 2, 2, "")
{
   return object->getBrushPressure();
}

ConsoleMethod(TerrainEditor, setBrushSoftness, void, 3, 3, "")
{
   object->setBrushSoftness(F32(std::atof(argv[2])));
}

ConsoleMethod(TerrainEditor, getBrushSoftness, F32, 2, 2, "")
{
   return object->getBrushSoftness();
}

ConsoleMethod(TerrainEditor, setBrushPos, void, 3, 4, "")
{
   // Takes "x y" as one argument or two separate numbers; a part that is not read stays 0.
   S32 x = 0, y = 0;
   if (argc == 3)
      std::sscanf(argv[2], "%d %d", &x, &y);
   else
   {
      x = std::atoi(argv[2]);
      y = std::atoi(argv[3]);
   }
   object->setBrushPos(x, y);
}

ConsoleMethod(TerrainEditor, getBrushPos, const char*, 2, 2, "")
{
   const Point2I pos = object->getBrushPos();
   return pairText(pos.x, pos.y);
}

ConsoleMethod(TerrainEditor, setSlopeLimitMinAngle, F32, 3, 3, "")
{
   // Returns the angle kept, which may differ from the one asked for: with the maximum at 30,
   // asking for 45 keeps 30.
   return object->setSlopeLimitMinAngle(F32(std::atof(argv[2])));
}

ConsoleMethod(TerrainEditor, getSlopeLimitMinAngle, F32, 2, 2, "")
{
   return object->getSlopeLimitMinAngle();
}

ConsoleMethod(TerrainEditor, setSlopeLimitMaxAngle, F32, 3, 3, "")
{
   // The minimum bounds it from below: with a minimum of 20, asking for 10 keeps 20.
   return object->setSlopeLimitMaxAngle(F32(std::atof(argv[2])));
}

ConsoleMethod(TerrainEditor, getSlopeLimitMaxAngle, F32, 2, 2, "")
{
   return object->getSlopeLimitMaxAngle();
}

// Accepted for the editor scripts; they change nothing on the terrain.

ConsoleMethod(TerrainEditor, markEmptySquares, void, 2, 2, "")
{
   requireTerrain(object, "markEmptySquares");
}

ConsoleMethod(TerrainEditor, mirrorTerrain, void, 3, 3, "")
{
   (void)std::atoi(argv[2]);
   requireTerrain(object, "mirrorTerrain");
}

ConsoleMethod(TerrainEditor, setTerraformOverlay, void, 3, 3, "") {}

// --- materials -----------------------------------------------------------------------------------

ConsoleMethod(TerrainEditor, getNumTextures, S32, 2, 2, "")
{
   // Adds up the lists of the attached blocks, so a material used by two blocks counts twice;
   // getTerrainBlocksMaterialList names it once.
   return object->getNumTextures();
}

ConsoleMethod(TerrainEditor, getMaterialCount, S32, 2, 2, "")
{
   return S32(object->getMaterialCount());
}

ConsoleMethod(TerrainEditor, getMaterials, const char*, 2, 2, "")
{
   // The String is a temporary that ends with this statement, so its text is copied to a return
   // buffer first.
   return Con::cstringToReturnBuffer(object->getMaterials().chars());
}

ConsoleMethod(TerrainEditor, getMaterialName, const char*, 3, 3, "")
{
   const char* name = object->getMaterialName(std::atoi(argv[2]));
   // Null, for no terrain or an index out of range, becomes an empty string for the script.
   return name ? name : "";
}

ConsoleMethod(TerrainEditor, getMaterialIndex, S32, 3, 3, "")
{
   return object->getMaterialIndex(argv[2]);
}

ConsoleMethod(TerrainEditor, addMaterial, S32, 3, 3, "")
{
   // The result tells success, 1 or 0; it is not the index of the new material.
   return object->addMaterial(argv[2]) ? 1 : 0;
}

ConsoleMethod(TerrainEditor, removeMaterial, void, 3, 3, "")
{
   object->removeMaterial(std::atoi(argv[2]));
}

ConsoleMethod(TerrainEditor, reorderMaterial, void, 4, 4, "")
{
   object->reorderMaterial(std::atoi(argv[2]), std::atoi(argv[3]));
}

ConsoleMethod(TerrainEditor, updateMaterial, bool, 4, 4, "")
{
   return object->updateMaterial(U32(std::strtoul(argv[2], nullptr, 10)), argv[3]);
}

ConsoleMethod(TerrainEditor, getTerrainBlocksMaterialList, const char*, 2, 2, "")
{
   return Con::cstringToReturnBuffer(object->getTerrainBlocksMaterialList().chars());
}
