// The script face of GuiShapeEdPreview: the class and its console types, the fields with their
// accessors, the thread-position callback with its host slot, and the console methods with their
// engine-API exports.

#include "gui/editor/guiShapeEdPreview.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/stringStack.h"
#include "math/mathTypes.h"

#include <cmath>
#include <cstdlib>

IMPLEMENT_CONOBJECT_FULL(GuiShapeEdPreview, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Editor",
                         "This class provides a 3D preview of a shape for the shape editor.");
DefineSimCreateExport(GuiShapeEdPreview);
SIM_REF_TYPE(GuiShapeEdPreview);

ConsoleDocClass(GuiShapeEdPreview,
                "@brief This control provides the 3D view for the Shape Editor tool, and is "
                "not intended for general purpose use.\n\n@internal");

ConsoleType(GuiShapeEdPreview, TypeGuiShapeEdPreview, GuiShapeEdPreview*, GuiShapeEdPreview::staticGetType());
ConsoleGetType(TypeGuiShapeEdPreview)
{
   GuiShapeEdPreview* view = *static_cast<GuiShapeEdPreview**>(dptr);
   if (!view)
      return "";
   return view->getName() ? view->getName() : Con::cstringToReturnBuffer(view->getIdString());
}
ConsoleSetType(TypeGuiShapeEdPreview)
{
   if (argc == 1)
      *static_cast<GuiShapeEdPreview**>(dptr) = dynamic_cast<GuiShapeEdPreview*>(Sim::lookupObject(argv[0]));
   else
      Con::errorPrintf("Cannot set multiple args to a single ConsoleObject*.");
}

// clang-format off
typedef void (*GuiShapeEdPreviewThreadPosHost)(GuiShapeEdPreview* object, F32 pos, bool inTransition);
DefineSimCallbackSlot(GuiShapeEdPreview, onThreadPosChanged, GuiShapeEdPreviewThreadPosHost,
                      ( F32 pos, bool inTransition ),
                      "Called when the position of the active thread has changed, such as during playback.");
// clang-format on

void GuiShapeEdPreview::onThreadPosChanged(F32 pos, bool inTransition)
{
   if (cbGuiShapeEdPreview_onThreadPosChanged)
      cbGuiShapeEdPreview_onThreadPosChanged(this, pos, inTransition);
   else if (isProperlyAdded())
      Con::executeMethod2(this, "onThreadPosChanged", Con::floatToArgBuffer(pos), inTransition ? "1" : "0");
}

namespace
{
GuiShapeEdPreview* previewOf(void* object)
{
   return static_cast<GuiShapeEdPreview*>(static_cast<ConsoleObject*>(object));
}

/// The sun fields keep the parsed value and relight the preview.
bool setSunField(S32 type, void* object, void* field, const char* value)
{
   const char* argv[1] = {value ? value : ""};
   Con::parseTypedValue(type, field, 0, 1, argv, nullptr, 0);
   previewOf(object)->updateSun();
   return false;
}

bool setSunColor(void* object, void* field, const char*, const char* value)
{
   return setSunField(TypeColorI, object, field, value);
}

bool setSunAngle(void* object, void* field, const char*, const char* value)
{
   return setSunField(TypeF32, object, field, value);
}

bool setCurrentDL(void* object, void*, const char*, const char* value)
{
   // Rounded to the nearest level, halves up.
   const F64 level = std::floor(std::atof(value ? value : "0") + 0.5);
   if (std::isfinite(level))
      previewOf(object)->setCurrentDetail(S32(std::max(-1.0e9, std::min(level, 1.0e9))));
   return false;
}

bool setThreadPos(void* object, void*, const char*, const char* value)
{
   previewOf(object)->setActiveThreadPos(F32(std::atof(value ? value : "0")));
   return false;
}

const char* getThreadPos(void* object, void*, const char*)
{
   return Con::floatToArgBuffer(previewOf(object)->getActiveThreadPos());
}

bool setThreadDirection(void* object, void*, const char*, const char* value)
{
   previewOf(object)->setActiveThreadDirection(S32(std::strtol(value ? value : "0", nullptr, 10)));
   return false;
}

const char* getThreadDirection(void* object, void*, const char*)
{
   return Con::intToArgBuffer(previewOf(object)->getActiveThreadDirection());
}

bool setThreadPingPong(void* object, void*, const char*, const char* value)
{
   previewOf(object)->setActiveThreadPingPong(Con::textToBool(value ? value : ""));
   return false;
}

const char* getThreadPingPong(void* object, void*, const char*)
{
   return previewOf(object)->getActiveThreadPingPong() ? "1" : "0";
}
} // namespace

void GuiShapeEdPreview::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiShapeEdPreview);
   beginFieldGroup("Rendering");
   registerField("editSun", TypeBool, Offset(mEditSun, GuiShapeEdPreview),
                 "If true, dragging the gizmo will rotate the sun direction");
   registerField("selectedNode", TypeS32, Offset(mSelectedNode, GuiShapeEdPreview),
                 "Index of the selected node, or -1 if none");
   registerField("selectedObject", TypeS32, Offset(mSelectedObject, GuiShapeEdPreview),
                 "Index of the selected object, or -1 if none");
   registerField("selectedObjDetail", TypeS32, Offset(mSelectedObjDetail, GuiShapeEdPreview),
                 "Index of the selected object detail mesh, or 0 if none");
   registerField("gridDimension", TypePoint2I, Offset(mGridDimension, GuiShapeEdPreview),
                 "Grid dimensions (number of rows and columns) in the form \"rows cols\"");
   registerField("renderGrid", TypeBool, Offset(mRenderOrthoGrid, GuiShapeEdPreview),
                 "Flag indicating whether to draw the grid");
   registerField("renderNodes", TypeBool, Offset(mRenderNodes, GuiShapeEdPreview),
                 "Flag indicating whether to render the shape nodes");
   registerField("renderGhost", TypeBool, Offset(mRenderGhost, GuiShapeEdPreview),
                 "Flag indicating whether to render the shape in 'ghost' mode (transparent)");
   registerField("renderBounds", TypeBool, Offset(mRenderBounds, GuiShapeEdPreview),
                 "Flag indicating whether to render the shape bounding box");
   registerField("renderObjBox", TypeBool, Offset(mRenderObjBox, GuiShapeEdPreview),
                 "Flag indicating whether to render the selected object's bounding box");
   registerField("renderColMeshes", TypeBool, Offset(mRenderColMeshes, GuiShapeEdPreview),
                 "Flag indicating whether to render the shape's collision geometry");
   registerField("renderMounts", TypeBool, Offset(mRenderMounts, GuiShapeEdPreview),
                 "Flag indicating whether to render mounted objects");
   endFieldGroup("Rendering");

   beginFieldGroup("Sun");
   registerFieldWithAccessors("sunDiffuse", TypeColorI, Offset(mSunDiffuse, GuiShapeEdPreview), &setSunColor,
                              &defaultFieldGetFn, "Diffuse color for the sun");
   registerFieldWithAccessors("sunAmbient", TypeColorI, Offset(mSunAmbient, GuiShapeEdPreview), &setSunColor,
                              &defaultFieldGetFn, "Ambient color for the sun");
   registerFieldWithAccessors("sunAngleX", TypeF32, Offset(mSunAngleX, GuiShapeEdPreview), &setSunAngle,
                              &defaultFieldGetFn, "X-axis rotation angle for the sun");
   registerFieldWithAccessors("sunAngleZ", TypeF32, Offset(mSunAngleZ, GuiShapeEdPreview), &setSunAngle,
                              &defaultFieldGetFn, "Z-axis rotation angle for the sun");
   endFieldGroup("Sun");

   beginFieldGroup("Animation");
   registerField("activeThread", TypeS32, Offset(mActiveThread, GuiShapeEdPreview),
                 "Index of the active thread, or -1 if none");
   registerFieldWithAccessors("threadPos", TypeF32, Offset(mThreadPosField, GuiShapeEdPreview), &setThreadPos,
                              &getThreadPos, "Current position of the active thread (0-1)");
   registerFieldWithAccessors("threadDirection", TypeS32, Offset(mThreadDirectionField, GuiShapeEdPreview),
                              &setThreadDirection, &getThreadDirection,
                              "Playback direction of the active thread");
   registerFieldWithAccessors("threadPingPong", TypeBool, Offset(mThreadPingPongField, GuiShapeEdPreview),
                              &setThreadPingPong, &getThreadPingPong, "'PingPong' mode of the active thread");
   endFieldGroup("Animation");

   beginFieldGroup("Detail Stats");
   registerField("fixedDetail", TypeBool, Offset(mFixedDetail, GuiShapeEdPreview),
                 "If false, the current detail is selected based on camera distance");
   registerField("orbitDist", TypeF32, Offset(mOrbitDist, GuiShapeEdPreview),
                 "The current distance from the camera to the model");
   registerFieldWithAccessors("currentDL", TypeS32, Offset(mCurrentDL, GuiShapeEdPreview), &setCurrentDL,
                              &defaultFieldGetFn, "The current detail level");
   registerField("detailSize", TypeS32, Offset(mDetailSize, GuiShapeEdPreview),
                 "The size of the current detail");
   registerField("detailPolys", TypeS32, Offset(mDetailPolys, GuiShapeEdPreview),
                 "Number of polygons in the current detail");
   registerField("pixelSize", TypeF32, Offset(mPixelSize, GuiShapeEdPreview),
                 "The current pixel size of the model");
   registerField("numMaterials", TypeS32, Offset(mNumMaterials, GuiShapeEdPreview),
                 "The number of materials in the current detail level");
   registerField("numDrawCalls", TypeS32, Offset(mNumDrawCalls, GuiShapeEdPreview),
                 "The number of draw calls in the current detail level");
   registerField("numBones", TypeS32, Offset(mNumBones, GuiShapeEdPreview),
                 "The number of bones in the current detail level (skins only)");
   registerField("numWeights", TypeS32, Offset(mNumWeights, GuiShapeEdPreview),
                 "The number of vertex weights in the current detail level (skins only)");
   registerField("colMeshes", TypeS32, Offset(mColMeshes, GuiShapeEdPreview),
                 "The number of collision meshes in the shape");
   registerField("colPolys", TypeS32, Offset(mColPolys, GuiShapeEdPreview),
                 "The total number of collision polygons (all meshes) in the shape");
   endFieldGroup("Detail Stats");

   Parent::initPersistFields();
}

// clang-format off
DefineSimMethod(GuiShapeEdPreview, setModel, bool, ( const char* shapePath ), , 3, 3,
                "Sets the model to be displayed in this control\n"
                "@param shapePath Name of the model to display\n@return True if the model was loaded successfully")
{
   return object->setModel(shapePath);
}

DefineSimMethod(GuiShapeEdPreview, refreshShape, void, (), , 0, 0,
                "Refresh the shape (used when the shape meshes or nodes have been added or removed)")
{
   object->refreshShape();
}

DefineSimMethod(GuiShapeEdPreview, updateNodeTransforms, void, (), , 0, 0,
                "Refresh the shape node transforms (used when a node transform has been modified externally)")
{
   object->updateNodeTransforms();
}

DefineSimMethod(GuiShapeEdPreview, computeShapeBounds, Box3F, (), , 0, 0,
                "Compute the bounding box of the shape using the current detail and node transforms\n"
                "@return the bounding box \"min.x min.y min.z max.x max.y max.z\"")
{
   return object->computeShapeBounds();
}

DefineSimMethod(GuiShapeEdPreview, getMeshHidden, bool, ( const char* name ), , 3, 3,
                "Return whether the named object is currently hidden")
{
   return object->getMeshHidden(name);
}

DefineSimMethod(GuiShapeEdPreview, setMeshHidden, void, ( const char* name, bool hidden ), , 4, 4,
                "Show or hide the named object in the shape")
{
   object->setMeshHidden(name, hidden);
}

DefineSimMethod(GuiShapeEdPreview, setAllMeshesHidden, void, ( bool hidden ), , 3, 3,
                "Show or hide all objects in the shape")
{
   object->setAllMeshesHidden(hidden);
}

DefineSimMethod(GuiShapeEdPreview, addThread, void, (), , 0, 0,
                "Add a new thread (initially without any sequence set)")
{
   object->addThread();
}

DefineSimMethod(GuiShapeEdPreview, removeThread, void, ( S32 slot ), , 3, 3,
                "Removes the specifed thread\n@param slot index of the thread to remove")
{
   object->removeThread(slot);
}

DefineSimMethod(GuiShapeEdPreview, getThreadCount, S32, (), , 0, 0,
                "Get the number of threads\n@return the number of threads")
{
   return object->getThreadCount();
}

DefineSimMethod(GuiShapeEdPreview, getThreadSequence, const char*, (), , 0, 0,
                "Get the name of the sequence assigned to the active thread")
{
   return object->getThreadSequence();
}

DefineSimMethod(GuiShapeEdPreview, setThreadSequence, void,
                ( const char* name, F32 duration, F32 pos, bool play ), ( 0, 0, false ), 3, 6,
                "Sets the sequence to play for the active thread.\n"
                "@param name name of the sequence to play\n"
                "@param duration transition duration (0 for no transition)\n"
                "@param pos position in the new sequence to transition to\n"
                "@param play if true, the new sequence will play during the transition")
{
   object->setThreadSequence(name, duration, pos, play);
}

DefineSimMethod(GuiShapeEdPreview, refreshThreadSequences, void, (), , 0, 0,
                "Refreshes thread sequences (in case of removed/renamed sequences)")
{
   object->refreshThreadSequences();
}

DefineSimMethod(GuiShapeEdPreview, setTimeScale, void, ( F32 scale ), , 3, 3,
                "Set the time scale of all threads\n@param scale new time scale value")
{
   object->setTimeScale(scale);
}

DefineSimMethod(GuiShapeEdPreview, mountShape, bool,
                ( const char* shapePath, const char* nodeName, const char* type, S32 slot ), , 6, 6,
                "Mount a shape onto the main shape at the specified node\n"
                "@param shapePath path to the shape to mount\n"
                "@param nodeName name of the node on the main shape to mount to\n"
                "@param type type of mounting to use (Object, Image or Wheel)\n"
                "@param slot mount slot")
{
   return object->mountShape(shapePath, nodeName, type, slot);
}

DefineSimMethod(GuiShapeEdPreview, setMountNode, void, ( S32 slot, const char* nodeName ), , 4, 4,
                "Set the node a shape is mounted to.\n@param slot mounted shape slot\n"
                "@param nodeName name of the node to mount to")
{
   object->setMountNode(slot, nodeName);
}

DefineSimMethod(GuiShapeEdPreview, unmountShape, void, ( S32 slot ), , 3, 3,
                "Unmount the shape in the specified slot\n@param slot mounted shape slot")
{
   object->unmountShape(slot);
}

DefineSimMethod(GuiShapeEdPreview, unmountAll, void, (), , 0, 0, "Unmount all shapes")
{
   object->unmountAll();
}

DefineSimMethod(GuiShapeEdPreview, getMountThreadSequence, const char*, ( S32 slot ), , 3, 3,
                "Get the name of the sequence playing on this mounted shape\n@param slot mounted shape slot")
{
   return object->getMountThreadSequence(slot);
}

DefineSimMethod(GuiShapeEdPreview, setMountThreadSequence, void, ( S32 slot, const char* name ), , 4, 4,
                "Set the sequence to play for the shape mounted in the specified slot\n"
                "@param slot mounted shape slot\n@param name name of the sequence to play")
{
   object->setMountThreadSequence(slot, name);
}

DefineSimMethod(GuiShapeEdPreview, getMountThreadPos, F32, ( S32 slot ), , 3, 3,
                "Get the playback position of the sequence playing on this mounted shape\n"
                "@param slot mounted shape slot")
{
   return object->getMountThreadPos(slot);
}

DefineSimMethod(GuiShapeEdPreview, setMountThreadPos, void, ( S32 slot, F32 pos ), , 4, 4,
                "Set the sequence position of the shape mounted in the specified slot\n"
                "@param slot mounted shape slot\n@param pos sequence position (0-1)")
{
   object->setMountThreadPos(slot, pos);
}

DefineSimMethod(GuiShapeEdPreview, getMountThreadDir, F32, ( S32 slot ), , 3, 3,
                "Get the playback direction of the sequence playing on this mounted shape\n"
                "@param slot mounted shape slot")
{
   return object->getMountThreadDir(slot);
}

DefineSimMethod(GuiShapeEdPreview, setMountThreadDir, void, ( S32 slot, F32 dir ), , 4, 4,
                "Set the playback direction of the shape mounted in the specified slot\n"
                "@param slot mounted shape slot\n@param dir playback direction (-1=backwards, 0=paused, 1=forwards)")
{
   object->setMountThreadDir(slot, dir);
}

DefineSimMethod(GuiShapeEdPreview, fitToShape, void, (), , 0, 0,
                "Adjust the camera position and zoom to fit the shape within the view.")
{
   object->fitToShape();
}

DefineSimMethod(GuiShapeEdPreview, setOrbitPos, void, ( Point3F pos ), , 3, 3,
                "Set the camera orbit position\n@param pos position in the form \"x y z\"")
{
   object->setOrbitPos(pos);
}

DefineSimMethod(GuiShapeEdPreview, exportToCollada, void, ( const char* path ), , 3, 3,
                "Export the current shape and all mounted objects to COLLADA (.dae).\n"
                "Note that animation is not exported, and all geometry is combined into a single mesh.\n"
                "@param path Destination filename")
{
   object->exportToCollada(path);
}
// clang-format on
