// The script face of WorldEditor: its class record, console types, the drop-type and alignment
// enumerations, fields and methods, with the engine-API exports of the alignment methods.

#include "gui/worldEditor/worldEditor.h"

#include "console/console.h"
#include "console/consoleConstructor.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/enumConsoleType.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/stringStack.h"
#include "gameObjects/world/convexShape.h"
#include "gui/worldEditor/worldEditorSelection.h"
#include "math/mathTypes.h"
#include "scene/sceneObject.h"

#include <cstdio>
#include <cstdlib>
#include <strings.h>

// Exposes WorldEditor to the console so that scripts and typed engine calls can drive it. Enum
// tables map drop and alignment values to script words, and the types built on them serve both the
// field registration and the alignment methods. A script call arrives as text, is converted by the
// small parsing helpers or by the typed method macros, and is handed to the editor object or
// stored in one of its members. Editing work is left to WorldEditor and its active selection; the
// code here converts, checks for a missing selection or object in several methods, and reports
// errors. The snap settings have no registered field here, so scripts reach them through the
// methods.
IMPLEMENT_CONOBJECT_FULL(WorldEditor, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Editor",
                         "@brief The main World Editor tool class\n\nEditor use only.\n\n@internal");
DefineSimCreateExport(WorldEditor);
SIM_REF_TYPE(WorldEditor);

ConsoleDocClass(WorldEditor, "@brief The main World Editor tool class\n\nEditor use only.\n\n@internal");

ConsoleType(WorldEditor, TypeWorldEditor, WorldEditor*, WorldEditor::staticGetType());
// Reads a stored editor pointer back as text. A null pointer becomes the empty string, and a named
// editor gives its name. An unnamed one gives its id, copied into a console return buffer.
ConsoleGetType(TypeWorldEditor)
{
   WorldEditor* editor = *static_cast<WorldEditor**>(dptr);
   if (!editor)
      return "";
   return editor->getName() ? editor->getName() : Con::cstringToReturnBuffer(editor->getIdString());
}
// Stores the editor that the text refers to. The dynamic_cast yields null when the lookup finds
// nothing or finds an object of another class, so such text clears the stored pointer instead of
// leaving the old one.
ConsoleSetType(TypeWorldEditor)
{
   if (argc == 1)
      *static_cast<WorldEditor**>(dptr) = dynamic_cast<WorldEditor*>(Sim::lookupObject(argv[0]));
   else
      Con::errorPrintf("Cannot set multiple args to a single ConsoleObject*.");
}

namespace
{
// The quoted words are the script spelling of each value, as in dropType = "atCentroid", so
// renaming one breaks scripts that use it. The enum value is stored beside its word, so a row's
// position carries no meaning.
const EngineEnumTable::Value kDropTypeValues[] = {
    {WorldEditor::DropAtOrigin, "atOrigin", "Place at the scene origin (usually 0,0,0)"},
    {WorldEditor::DropAtCamera, "atCamera", "Places at the same position as the camera, without rotation."},
    {WorldEditor::DropAtCameraWithRot, "atCameraRot",
     "Places at the same position as the camera, with the camera's rotation."},
    {WorldEditor::DropBelowCamera, "belowCamera", "Places below the camera."},
    {WorldEditor::DropAtScreenCenter, "screenCenter",
     "Places at a position projected outwards from the screen's center."},
    {WorldEditor::DropAtCentroid, "atCentroid", "Places at the center position of the current centroid."},
    {WorldEditor::DropToTerrain, "toTerrain", "Places on the terrain."},
    {WorldEditor::DropBelowSelection, "belowSelection", "Places at a position below the selected object."},
};
// The count is written by hand and must change with the array: too small hides the last rows, too
// large reads past the end.
const EngineEnumTable kDropTypeTable = {8, kDropTypeValues};

// The sign gives the direction and the letter the axis, so "-Z" stands for AlignNegZ. "None" is an
// ordinary entry, which lets a script switch alignment off by name.
const EngineEnumTable::Value kAlignmentValues[] = {
    {WorldEditor::AlignNone, "None", "No alignement type."},
    {WorldEditor::AlignPosX, "+X", "Snap towards the higher position on the X plane."},
    {WorldEditor::AlignPosY, "+Y", "Snap towards the higher position on the Y plane."},
    {WorldEditor::AlignPosZ, "+Z", "Snap towards the higher position on the Z plane."},
    {WorldEditor::AlignNegX, "-X", "Snap towards the lower position on the X plane."},
    {WorldEditor::AlignNegY, "-Y", "Snap towards the lower position on the Y plane."},
    {WorldEditor::AlignNegZ, "-Z", "Snap towards the lower position on the Z plane."},
};
const EngineEnumTable kAlignmentTable = {7, kAlignmentValues};

/// The console's reading of a boolean argument: "true" in any case, else a number other than 0.
bool argBool(const char* text)
{
   // Null counts as false and must be caught before strcasecmp, which can't take a null pointer.
   if (!text)
      return false;
   if (strcasecmp(text, "true") == 0)
      return true;
   // strtof returns 0 when the text doesn't start with a number, so "yes" and the empty string are
   // false, while "0.5" and "-1" are true.
   return std::strtof(text, nullptr) != 0.0f;
}

// Parses up to three numbers separated by white space over a copy of the fallback. sscanf stops at
// the first part it can't read, and the components not reached keep their fallback values: "5 6"
// with a fallback of 1 1 1 gives 5 6 1. Null text returns the fallback unchanged.
Point3F argPoint(const char* text, const Point3F& fallback)
{
   Point3F p = fallback;
   if (text)
      std::sscanf(text, "%g %g %g", &p.x, &p.y, &p.z);
   return p;
}

// Formats a point as three numbers separated by spaces, the form argPoint reads. %g keeps six
// significant digits, so 1234567 comes out as 1.23457e+06 and a round trip through script can lose
// precision.
const char* pointReturnText(const Point3F& p)
{
   // The text must outlive this function, so it goes into console memory and not a local array.
   // Three %g floats with their separators fit well within 100 characters.
   char* buffer = Con::reserveReturnBuffer(100);
   std::snprintf(buffer, 100, "%g %g %g", p.x, p.y, p.z);
   return buffer;
}

} // namespace

// The descriptor is a function-local static, built on the first call. That lets the static console
// types below ask for it during start-up without depending on the order in which source files are
// initialised.
const EngineTypeInfo* engineTypeWorldEditorDropType()
{
   static EngineZeroedTypeInfo type("WorldEditorDropType", engineApiGlobalScope(), EngineTypeKindEnum,
                                    sizeof(S32), "How to drop objects when placed or dropped in the world.",
                                    EngineTypeInstantiable, nullptr, &kDropTypeTable);
   return &type;
}

// Built on first use like the drop type, and needed by both the console type and the engine traits
// for AlignmentType.
const EngineTypeInfo* engineTypeWorldEditorAlignmentType()
{
   static EngineZeroedTypeInfo type("WorldEditorAlignmentType", engineApiGlobalScope(), EngineTypeKindEnum,
                                    sizeof(S32), "How to snap when snapping is enabled.",
                                    EngineTypeInstantiable, nullptr, &kAlignmentTable);
   return &type;
}

// Ties the C++ enum to its descriptor, so that AlignmentType can appear as a parameter or return
// type in the typed methods further down. It has to come before them. The drop type needs no such
// line here because it is used only as a field type.
KORVEX_ENGINE_SIMPLE_TRAITS(WorldEditor::AlignmentType, engineTypeWorldEditorAlignmentType);

// Both ids start at a constant, which is set before any constructor of a static object runs, so
// the two objects below can't have their work on these variables overwritten by a later
// initialiser.
S32 TypeWorldEditorDropType = -1;
S32 TypeWorldEditorAlignmentType = -1;
static EnumConsoleType<S32> sDropType(&TypeWorldEditorDropType, "TypeWorldEditorDropType",
                                      engineTypeWorldEditorDropType());
static EnumConsoleType<S32> sAlignmentType(&TypeWorldEditorAlignmentType, "TypeWorldEditorAlignmentType",
                                           engineTypeWorldEditorAlignmentType());

namespace
{
// Routes script writes through setObjectsUseBoxCenter instead of storing the flag directly, so
// whatever the editor does on a change also happens for scripts. Returning false tells the console
// that the value has been dealt with and that it shouldn't write the member itself.
bool setObjectsUseBoxCenterField(void* object, void*, const char*, const char* value)
{
   // The cast goes through ConsoleObject because the console passes its objects as that base;
   // going straight from void* to WorldEditor would skip any pointer adjustment between the two.
   static_cast<WorldEditor*>(static_cast<ConsoleObject*>(object))->setObjectsUseBoxCenter(argBool(value));
   return false;
}
} // namespace

// Publishes members as script fields by their offset, so a script write lands in the member
// without running editor code, except for objectsUseBoxCenter. Each group must be closed under the
// name it was opened with. The parent's fields are added after these.
void WorldEditor::initPersistFields()
{
   REGISTER_FIELDS_ONCE(WorldEditor);
   beginFieldGroup("Grid");
   registerField("gridSnap", TypeBool, Offset(gridSnap, WorldEditor),
                 "If true, transform operations will snap to the grid.");
   endFieldGroup("Grid");
   beginFieldGroup("Dropping");
   registerField("dropAtBounds", TypeBool, Offset(dropAtBounds, WorldEditor));
   registerField("dropBelowCameraOffset", TypeF32, Offset(dropBelowCameraOffset, WorldEditor));
   registerField("dropAtScreenCenterScalar", TypeF32, Offset(dropAtScreenCenterScalar, WorldEditor));
   registerField("dropAtScreenCenterMax", TypeF32, Offset(dropAtScreenCenterMax, WorldEditor));
   // Passes the current value of the type id, so the console types must have been set up before
   // this function runs.
   registerField("dropType", TypeWorldEditorDropType, Offset(dropType, WorldEditor));
   endFieldGroup("Dropping");
   beginFieldGroup("Colors");
   registerField("popupBackgroundColor", TypeColorI, Offset(popupBackgroundColor, WorldEditor));
   registerField("popupTextColor", TypeColorI, Offset(popupTextColor, WorldEditor));
   registerField("objectTextColor", TypeColorI, Offset(objectTextColor, WorldEditor));
   registerField("selectionBoxColor", TypeColorI, Offset(selectionBoxColor, WorldEditor));
   registerField("objSelectColor", TypeColorI, Offset(objSelectColor, WorldEditor));
   registerField("objMouseOverSelectColor", TypeColorI, Offset(objMouseOverSelectColor, WorldEditor));
   registerField("objMouseOverColor", TypeColorI, Offset(objMouseOverColor, WorldEditor));
   registerField("dragRectColor", TypeColorI, Offset(dragRectColor, WorldEditor));
   registerField("faceSelectColor", TypeColorI, Offset(faceSelectColor, WorldEditor));
   endFieldGroup("Colors");
   beginFieldGroup("Selections");
   registerField("boundingBoxCollision", TypeBool, Offset(boundingBoxCollision, WorldEditor));
   registerField("objectMeshCollision", TypeBool, Offset(objectMeshCollision, WorldEditor));
   registerField("selectionLocked", TypeBool, Offset(selectionLocked, WorldEditor));
   // The one field here with a write hook. It has no read hook, as reading needs no extra work.
   registerFieldWithAccessors("objectsUseBoxCenter", TypeBool, Offset(objectsUseBoxCenter, WorldEditor),
                              &setObjectsUseBoxCenterField, nullptr);
   endFieldGroup("Selections");
   beginFieldGroup("Rendering");
   registerField("objTextFormat", TypeString, Offset(objTextFormat, WorldEditor));
   registerField("renderPopupBackground", TypeBool, Offset(renderPopupBackground, WorldEditor));
   registerField("showMousePopupInfo", TypeBool, Offset(showMousePopupInfo, WorldEditor));
   registerField("renderObjText", TypeBool, Offset(renderObjText, WorldEditor));
   registerField("renderObjHandle", TypeBool, Offset(renderObjHandle, WorldEditor));
   registerField("renderSelectionBox", TypeBool, Offset(renderSelectionBox, WorldEditor));
   registerField("selectHandle", TypeFilename, Offset(selectHandle, WorldEditor));
   registerField("defaultHandle", TypeFilename, Offset(defaultHandle, WorldEditor));
   registerField("lockedHandle", TypeFilename, Offset(lockedHandle, WorldEditor));
   endFieldGroup("Rendering");
   beginFieldGroup("Rendering: Icons");
   registerField("fadeIcons", TypeBool, Offset(fadeIcons, WorldEditor),
                 "Whether object icons should fade out with distance to camera pos.");
   registerField("fadeIconsDist", TypeF32, Offset(fadeIconsDist, WorldEditor),
                 "Distance from camera pos at which to start fading out icons.");
   endFieldGroup("Rendering: Icons");
   beginFieldGroup("Misc");
   registerField("isDirty", TypeBool, Offset(isDirty, WorldEditor));
   registerField("stickToGround", TypeBool, Offset(stickToGround, WorldEditor));
   registerField("toggleIgnoreList", TypeBool, Offset(toggleIgnoreList, WorldEditor));
   endFieldGroup("Misc");
   Parent::initPersistFields();
}

// clang-format off
ConsoleMethod(WorldEditor, addUndoState, void, 2, 2, "")
{
   object->createUndo(object->getActiveSelection(), "World Editor Action");
}

// In these methods argv[0] is the method name and argv[1] the object, so script arguments start at
// argv[2] and the two counts in the macro include both. The editor decides which axis numbers are
// valid, and its false result becomes the warning.
ConsoleMethod(WorldEditor, alignByAxis, void, 3, 3, "")
{
   if (!object->alignByAxis(std::atoi(argv[2])))
      Con::warnPrintf("worldEditor.alignByAxis: invalid axis '%s'", argv[2]);
}

ConsoleMethod(WorldEditor, alignByBounds, void, 3, 3, "")
{
   if (!object->alignByBounds(std::atoi(argv[2])))
      Con::warnPrintf("worldEditor.alignByBounds: invalid bounds axis '%s'", argv[2]);
}

ConsoleMethod(WorldEditor, canPasteSelection, bool, 2, 2, "")
{
   return object->canPasteSelection();
}

ConsoleMethod(WorldEditor, clearIgnoreList, void, 2, 2, "")
{
   object->clearIgnoreList();
}

ConsoleMethod(WorldEditor, clearSelection, void, 2, 2, "")
{
   object->clearSelection();
}

ConsoleMethod(WorldEditor, colladaExportSelection, void, 3, 3, "")
{
   object->colladaExportObjectList(argv[2]);
}

// Without an active selection this does nothing and prints no message; cutSelection behaves the
// same way.
ConsoleMethod(WorldEditor, copySelection, void, 2, 2, "")
{
   if (WorldEditorSelection* selection = object->getActiveSelection())
      object->copySelection(selection);
}

ConsoleMethod(WorldEditor, cutSelection, void, 2, 2, "")
{
   if (WorldEditorSelection* selection = object->getActiveSelection())
      object->cutSelection(selection);
}

ConsoleMethod(WorldEditor, dropSelection, void, 2, 3, "")
{
   // The argument is optional, so argv[2] may be read only when argc exceeds 2. Leaving it out
   // means false.
   object->dropSelection(argc > 2 ? argBool(argv[2]) : false);
}

ConsoleMethod(WorldEditor, explodeSelectedPrefab, void, 2, 2, "")
{
   object->explodeSelectedPrefab();
}

// Returns the id of the selection object itself, not of anything it contains, or 0 when there is
// none. getSelectedObject uses -1 for failure, so a script has to test the two differently.
ConsoleMethod(WorldEditor, getActiveSelection, S32, 2, 2, "")
{
   WorldEditorSelection* selection = object->getActiveSelection();
   return selection ? S32(selection->getId()) : 0;
}

ConsoleMethod(WorldEditor, getSelectedObject, S32, 3, 3, "")
{
   const S32 index = std::atoi(argv[2]);
   // Valid indices run from 0 to size - 1: with three objects, 2 works and 3 fails. An empty
   // selection rejects every index.
   if (index < 0 || index >= object->getSelectionSize())
   {
      Con::errorPrintf("WorldEditor::getSelectedObject: invalid object index");
      return -1;
   }
   return object->getSelectedObjectId(index);
}

ConsoleMethod(WorldEditor, getSelectionCentroid, const char*, 2, 2, "")
{
   return pointReturnText(object->getSelectionCentroid());
}

// Gives the size of the selection's bounds along each axis, not a position. Bounds from 1 1 0 to 3
// 4 6 return "2 3 6"; no active selection returns "0 0 0".
ConsoleMethod(WorldEditor, getSelectionExtent, const char*, 2, 2, "")
{
   WorldEditorSelection* selection = object->getActiveSelection();
   if (!selection)
      return pointReturnText(Point3F(0.0f, 0.0f, 0.0f));
   const Box3F& bounds = selection->getBounds();
   return pointReturnText(bounds.maxExtents - bounds.minExtents);
}

// Half the diagonal of the bounds, which is the radius of the sphere around that box. It can be
// larger than the objects need. A box of 2 by 3 by 6 has a diagonal of 7, giving 3.5.
ConsoleMethod(WorldEditor, getSelectionRadius, F32, 2, 2, "")
{
   WorldEditorSelection* selection = object->getActiveSelection();
   if (!selection)
      return 0.0f;
   const Box3F& bounds = selection->getBounds();
   return (bounds.maxExtents - bounds.minExtents).len() * 0.5f;
}

ConsoleMethod(WorldEditor, getSelectionSize, S32, 2, 2, "")
{
   return object->getSelectionSize();
}

ConsoleMethod(WorldEditor, getSoftSnap, bool, 2, 2, "")
{
   return object->softSnap;
}

ConsoleMethod(WorldEditor, getSoftSnapBackfaceTolerance, F32, 2, 2, "")
{
   return object->softSnapBackfaceTolerance;
}

ConsoleMethod(WorldEditor, getSoftSnapSize, F32, 2, 2, "")
{
   return object->softSnapSize;
}

ConsoleMethod(WorldEditor, hideObject, void, 4, 4, "")
{
   object->hideObject(Sim::lookupObject(argv[2]), argBool(argv[3]));
}

ConsoleMethod(WorldEditor, hideSelection, void, 3, 3, "")
{
   object->hideSelection(argBool(argv[2]));
}

// Takes one or more class names; the maximum of 0 in the macro means no upper limit. Two names
// give an argc of 4 and are passed on one at a time from argv[2] and argv[3].
ConsoleMethod(WorldEditor, ignoreObjClass, void, 3, 0, "")
{
   for (S32 i = 2; i < argc; i++)
      object->ignoreObjClass(argv[i]);
}

ConsoleMethod(WorldEditor, invalidateSelectionCentroid, void, 2, 2, "")
{
   if (WorldEditorSelection* selection = object->getActiveSelection())
      selection->invalidateCentroid();
}

ConsoleMethod(WorldEditor, lockSelection, void, 3, 3, "")
{
   object->lockSelection(argBool(argv[2]));
}

ConsoleMethod(WorldEditor, makeSelectionPrefab, void, 3, 3, "")
{
   object->makeSelectionPrefab(argv[2]);
}

ConsoleMethod(WorldEditor, mountRelative, void, 4, 4, "")
{
   object->mountRelative(Sim::lookupObjectOf<SceneObject>(argv[2]), Sim::lookupObjectOf<SceneObject>(argv[3]));
}

ConsoleMethod(WorldEditor, pasteSelection, void, 2, 2, "")
{
   object->pasteSelection(true);
}

ConsoleMethod(WorldEditor, redirectConsole, void, 3, 3, "")
{
   // Expects a numeric id. An object name isn't looked up and would be stored as 0.
   object->consoleRedirectId = std::atoi(argv[2]);
}

ConsoleMethod(WorldEditor, resetSelectedRotation, void, 2, 2, "")
{
   object->resetSelectedRotation();
}

ConsoleMethod(WorldEditor, resetSelectedScale, void, 2, 2, "")
{
   object->resetSelectedScale();
}

// Hands the text over unresolved and leaves the lookup to the editor, unlike unselectObject, which
// finds the object first and ignores text that matches nothing.
ConsoleMethod(WorldEditor, selectObject, void, 3, 3, "")
{
   object->selectObjectByName(argv[2]);
}

ConsoleMethod(WorldEditor, setActiveSelection, void, 3, 3, "")
{
   WorldEditorSelection* selection = Sim::lookupObjectOf<WorldEditorSelection>(argv[2]);
   // Text that names no object, or one that isn't a WorldEditorSelection, is refused and the
   // current active selection stays in place. This method therefore can't be used to clear it.
   if (!selection)
   {
      Con::errorPrintf("WorldEditor::setActiveSelectionSet - no selection set '%s'", argv[2]);
      return;
   }
   object->setActiveSelection(selection);
}

ConsoleMethod(WorldEditor, setSoftSnap, void, 3, 3, "")
{
   object->softSnap = argBool(argv[2]);
}

ConsoleMethod(WorldEditor, setSoftSnapBackfaceTolerance, void, 3, 3, "")
{
   object->softSnapBackfaceTolerance = std::strtof(argv[2], nullptr);
}

// Stores the number as given, with no range check at this point; text that doesn't start with a
// number becomes 0.
ConsoleMethod(WorldEditor, setSoftSnapSize, void, 3, 3, "")
{
   object->softSnapSize = std::strtof(argv[2], nullptr);
}

// Despite the lack of "set" in their names, this method and the three after it are setters: each
// overwrites the editor member of the same name with its argument.
ConsoleMethod(WorldEditor, softSnapDebugRender, void, 3, 3, "")
{
   object->softSnapDebugRender = argBool(argv[2]);
}

ConsoleMethod(WorldEditor, softSnapRender, void, 3, 3, "")
{
   object->softSnapRender = argBool(argv[2]);
}

ConsoleMethod(WorldEditor, softSnapRenderTriangle, void, 3, 3, "")
{
   object->softSnapRenderTriangle = argBool(argv[2]);
}

ConsoleMethod(WorldEditor, softSnapSizeByBounds, void, 3, 3, "")
{
   object->softSnapSizeByBounds = argBool(argv[2]);
}

// Eleven script arguments, argv[2] to argv[12], are passed on in the order they arrive, so a
// change to the order in transformSelection must be matched here and in calling scripts. The first
// two points fall back to zeros and the third to ones, so "2" as the third point is read as 2 1 1.
ConsoleMethod(WorldEditor, transformSelection, void, 13, 13, "")
{
   object->transformSelection(argBool(argv[2]), argPoint(argv[3], Point3F(0.0f, 0.0f, 0.0f)), argBool(argv[4]),
                              argBool(argv[5]), argPoint(argv[6], Point3F(0.0f, 0.0f, 0.0f)), argBool(argv[7]),
                              argBool(argv[8]), std::atoi(argv[9]), argPoint(argv[10], Point3F(1.0f, 1.0f, 1.0f)),
                              argBool(argv[11]), argBool(argv[12]));
}

ConsoleMethod(WorldEditor, unselectObject, void, 3, 3, "")
{
   if (SimObject* target = Sim::lookupObject(argv[2]))
      object->unselectObject(target);
}

// The typed macro turns the script text into a SceneObject pointer before the body runs, so no
// argv handling is needed here.
DefineSimMethod(WorldEditor, createConvexShapeFrom, ConvexShape*, ( SceneObject* polyObject ), , 3, 3,
                "Create a ConvexShape from the given polyhedral object.")
{
   return object->createConvexShapeFrom(polyObject);
}

DefineSimMethod(WorldEditor, createPolyhedralObject, SceneObject*,
                ( const char* className, SceneObject* geometryProvider ), , 4, 4,
                "Grab the geometry from @a geometryProvider, create a @a className object, and assign it the "
                "extracted geometry.")
{
   return object->createPolyhedralObject(className, geometryProvider);
}

// Scripts receive the word from the alignment table, such as "+X", because the return type is the
// registered enum. The cast turns the stored member back into that enum.
DefineSimMethod(WorldEditor, getSoftSnapAlignment, WorldEditor::AlignmentType, (), , 0, 0,
                "Get the soft snap alignment.")
{
   return WorldEditor::AlignmentType(object->softSnapAlignment);
}

// The argument has already been turned from its word into the enum. Only the soft snap setting
// changes; terrain snapping keeps its own alignment in a separate member.
DefineSimMethod(WorldEditor, setSoftSnapAlignment, void, ( WorldEditor::AlignmentType type ), , 3, 3,
                "Set the soft snap alignment.")
{
   object->softSnapAlignment = type;
}

DefineSimMethod(WorldEditor, getTerrainSnapAlignment, WorldEditor::AlignmentType, (), , 0, 0,
                "Get the terrain snap alignment. ")
{
   return WorldEditor::AlignmentType(object->terrainSnapAlignment);
}

DefineSimMethod(WorldEditor, setTerrainSnapAlignment, void, ( WorldEditor::AlignmentType alignment ), , 3, 3,
                "Set the terrain snap alignment.")
{
   object->terrainSnapAlignment = alignment;
}
// clang-format on
