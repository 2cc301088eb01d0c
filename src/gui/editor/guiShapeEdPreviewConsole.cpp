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
                         "The shape editor's 3D view of one shape.");
DefineSimCreateExport(GuiShapeEdPreview);
SIM_REF_TYPE(GuiShapeEdPreview);

ConsoleDocClass(GuiShapeEdPreview,
                "@brief The shape editor's 3D view: one shape under its own sun, with animation threads, "
                "mounted shapes, node picking and detail statistics. It serves the shape editor only.\n\n"
                "@internal");

// Lets a variable or field hold a pointer to this view. The getter and setter that follow turn the
// pointer into text and back.
ConsoleType(GuiShapeEdPreview, TypeGuiShapeEdPreview, GuiShapeEdPreview*, GuiShapeEdPreview::staticGetType());
ConsoleGetType(TypeGuiShapeEdPreview)
{
   // dptr is the address of the variable that holds the pointer, hence the double indirection. A
   // null reference reads as empty text.
   GuiShapeEdPreview* view = *static_cast<GuiShapeEdPreview**>(dptr);
   if (!view)
      return "";
   // A named view is given by its name, an unnamed one by its id. Only the id text is copied into
   // the console's return buffer.
   return view->getName() ? view->getName() : Con::cstringToReturnBuffer(view->getIdString());
}
ConsoleSetType(TypeGuiShapeEdPreview)
{
   // The text may be an object's name or its id. dynamic_cast stores null when the object found is
   // of another class, so the variable never holds a pointer of the wrong type. With more than one
   // argument the old reference stays and an error is printed.
   if (argc == 1)
      *static_cast<GuiShapeEdPreview**>(dptr) = dynamic_cast<GuiShapeEdPreview*>(Sim::lookupObject(argv[0]));
   else
      Con::errorPrintf("Cannot set multiple args to a single ConsoleObject*.");
}

// clang-format off
typedef void (*GuiShapeEdPreviewThreadPosHost)(GuiShapeEdPreview* object, F32 pos, bool inTransition);
// Declares the slot as a function pointer, cbGuiShapeEdPreview_onThreadPosChanged, that a host
// program can fill. onThreadPosChanged below tests it on every report.
DefineSimCallbackSlot(GuiShapeEdPreview, onThreadPosChanged, GuiShapeEdPreviewThreadPosHost,
                      ( F32 pos, bool inTransition ),
                      "Called when the active thread's position changes, for example while it plays.");
// clang-format on

void GuiShapeEdPreview::onThreadPosChanged(F32 pos, bool inTransition)
{
   // The host's slot wins: when it is set, the script callback is not run. The script is called
   // only once the view is registered, while the slot is called without that check. A report of
   // 0.5 during a transition reaches script as position text plus "1".
   if (cbGuiShapeEdPreview_onThreadPosChanged)
      cbGuiShapeEdPreview_onThreadPosChanged(this, pos, inTransition);
   else if (isProperlyAdded())
      Con::executeMethod2(this, "onThreadPosChanged", Con::floatToArgBuffer(pos), inTransition ? "1" : "0");
}

namespace
{
// The field accessors receive the object as void*. It goes back to ConsoleObject* first, because a
// void* must be cast to the type it was made from; the second cast then applies any base offset.
// Neither step checks the class, so only this class's fields may use these accessors.
GuiShapeEdPreview* previewOf(void* object)
{
   return static_cast<GuiShapeEdPreview*>(static_cast<ConsoleObject*>(object));
}

/// The sun fields keep the parsed value and relight the preview.
bool setSunField(S32 type, void* object, void* field, const char* value)
{
   // The whole value travels as one argument, so a colour such as "255 200 150 255" is not split
   // here. A null value becomes empty text.
   const char* argv[1] = {value ? value : ""};
   // field already points at the member inside the object, so the parsed value lands directly in
   // the sun colour or angle.
   Con::parseTypedValue(type, field, 0, 1, argv, nullptr, 0);
   // Must follow the parse: updateSun takes no arguments and can only pick up the new value from
   // the members.
   previewOf(object)->updateSun();
   // False tells the field code that the value has been dealt with. True would make it parse and
   // store the text a second time, after the sun was updated.
   return false;
}

// The accessor signature does not carry the field's type, so each type needs a small function of
// its own to pass it to setSunField. Both sun colours share this one, told apart by the field
// address.
bool setSunColor(void* object, void* field, const char*, const char* value)
{
   return setSunField(TypeColorI, object, field, value);
}

// Shared in the same way by sunAngleX and sunAngleZ.
bool setSunAngle(void* object, void* field, const char*, const char* value)
{
   return setSunField(TypeF32, object, field, value);
}

bool setCurrentDL(void* object, void*, const char*, const char* value)
{
   // Rounded to the nearest level, halves up.
   const F64 level = std::floor(std::atof(value ? value : "0") + 0.5);
   // atof also accepts "inf" and "nan"; these are dropped and the level stays as it was. The clamp
   // only keeps the conversion to S32 defined, it does not know the shape's levels: "1.5" gives 2,
   // "-1.5" gives -1 and "5e12" gives 1000000000.
   if (std::isfinite(level))
      previewOf(object)->setCurrentDetail(S32(std::max(-1.0e9, std::min(level, 1.0e9))));
   // False also keeps the field code from writing the raw number over mCurrentDL after
   // setCurrentDetail has run.
   return false;
}

// The three thread fields act on the slot that mActiveThread names, so their setters and getters
// ignore the field address. Storing a copy in the view would go stale as soon as another thread
// became active or the animation moved on.
bool setThreadPos(void* object, void*, const char*, const char* value)
{
   // Text that does not start with a number parses as 0, the beginning of the sequence.
   previewOf(object)->setActiveThreadPos(F32(std::atof(value ? value : "0")));
   return false;
}

const char* getThreadPos(void* object, void*, const char*)
{
   // The text lies in a temporary console buffer, so a caller that wants to keep it must copy it.
   return Con::floatToArgBuffer(previewOf(object)->getActiveThreadPos());
}

bool setThreadDirection(void* object, void*, const char*, const char* value)
{
   // Parsed as a decimal integer that stops at the first other character: "-1" gives -1, "1.9"
   // gives 1 and "abc" gives 0.
   previewOf(object)->setActiveThreadDirection(S32(std::strtol(value ? value : "0", nullptr, 10)));
   return false;
}

const char* getThreadDirection(void* object, void*, const char*)
{
   return Con::intToArgBuffer(previewOf(object)->getActiveThreadDirection());
}

bool setThreadPingPong(void* object, void*, const char*, const char* value)
{
   // A null value is passed on as empty text, so textToBool always gets a valid string.
   previewOf(object)->setActiveThreadPingPong(Con::textToBool(value ? value : ""));
   return false;
}

const char* getThreadPingPong(void* object, void*, const char*)
{
   // String literals need no console buffer and stay valid for good.
   return previewOf(object)->getActiveThreadPingPong() ? "1" : "0";
}
} // namespace

void GuiShapeEdPreview::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiShapeEdPreview);
   beginFieldGroup("Rendering");
   registerField("editSun", TypeBool, Offset(mEditSun, GuiShapeEdPreview),
                 "If true, dragging the gizmo will rotate the sun direction");
   // Plain fields are written straight into their members with no check or callback, so a script
   // can store an index that names nothing. Code that uses this one should go through validNode,
   // which turns such an index into -1.
   registerField("selectedNode", TypeS32, Offset(mSelectedNode, GuiShapeEdPreview),
                 "Index of the selected node, or -1 if none");
   // Unchecked in the same way; validObject is the matching filter.
   registerField("selectedObject", TypeS32, Offset(mSelectedObject, GuiShapeEdPreview),
                 "Index of the selected object, or -1 if none");
   registerField("selectedObjDetail", TypeS32, Offset(mSelectedObjDetail, GuiShapeEdPreview),
                 "Index of the selected object detail mesh, or 0 if none");
   registerField("gridDimension", TypePoint2I, Offset(mGridDimension, GuiShapeEdPreview),
                 "Grid dimensions (number of rows and columns) in the form \"rows cols\"");
   // mRenderOrthoGrid is not declared in this class but inherited, so this field switches a flag
   // that the base view shares.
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
   // Only writing needs a hook, to relight the preview. The member holds the true value, so the
   // default getter serves for reading.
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
   // Decides which slot the next three fields read and write, so set it first: activeThread 1
   // followed by threadPos 0.25 moves slot 1. The index is not checked here; activeThreadSlot
   // gives null when it names no slot.
   registerField("activeThread", TypeS32, Offset(mActiveThread, GuiShapeEdPreview),
                 "Index of the active thread, or -1 if none");
   // The offset of mThreadPosField only gives the registration a member to name. Both accessors
   // bypass it, so its content never reaches script; the direction and ping-pong fields work
   // alike.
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
   // Writing forces a level through setCurrentDetail, while reading returns the member, which also
   // shows a level chosen by camera distance.
   registerFieldWithAccessors("currentDL", TypeS32, Offset(mCurrentDL, GuiShapeEdPreview), &setCurrentDL,
                              &defaultFieldGetFn, "The current detail level");
   // This and the following statistics are plain members: a read returns the number last stored
   // and computes nothing.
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

   // The inherited fields are registered last, after this class's own groups. Without this call
   // the view would lose them.
   Parent::initPersistFields();
}

// clang-format off
DefineSimMethod(GuiShapeEdPreview, setModel, bool, ( const char* shapePath ), , 3, 3,
                "Shows a shape file in the view, replacing the shape shown before.\n"
                "@param shapePath The shape file.\n"
                "@return true when the shape loaded")
{
   // True does not prove that a shape is on show, since an empty path also succeeds and leaves the
   // view empty.
   return object->setModel(shapePath);
}

DefineSimMethod(GuiShapeEdPreview, refreshShape, void, (), , 0, 0,
                "Takes up meshes or nodes added to or removed from the shape.")
{
   object->refreshShape();
}

DefineSimMethod(GuiShapeEdPreview, updateNodeTransforms, void, (), , 0, 0,
                "Takes up node transforms changed outside the view.")
{
   object->updateNodeTransforms();
}

DefineSimMethod(GuiShapeEdPreview, computeShapeBounds, Box3F, (), , 0, 0,
                "The shape's bounding box at the current detail level and node transforms.\n"
                "@return the bounding box \"min.x min.y min.z max.x max.y max.z\"")
{
   // Without a model the script receives six zeros rather than an error or empty text.
   return object->computeShapeBounds();
}

DefineSimMethod(GuiShapeEdPreview, getMeshHidden, bool, ( const char* name ), , 3, 3,
                "Whether the named object of the shape is hidden.")
{
   return object->getMeshHidden(name);
}

DefineSimMethod(GuiShapeEdPreview, setMeshHidden, void, ( const char* name, bool hidden ), , 4, 4,
                "Hides or shows one named object of the shape.")
{
   object->setMeshHidden(name, hidden);
}

DefineSimMethod(GuiShapeEdPreview, setAllMeshesHidden, void, ( bool hidden ), , 3, 3,
                "Hides or shows every object of the shape.")
{
   object->setAllMeshesHidden(hidden);
}

DefineSimMethod(GuiShapeEdPreview, addThread, void, (), , 0, 0,
                "Adds an animation thread without a sequence; threads are numbered from 0.")
{
   object->addThread();
}

DefineSimMethod(GuiShapeEdPreview, removeThread, void, ( S32 slot ), , 3, 3,
                "Removes an animation thread.\n"
                "@param slot The thread's index.")
{
   object->removeThread(slot);
}

DefineSimMethod(GuiShapeEdPreview, getThreadCount, S32, (), , 0, 0,
                "The number of animation threads.\n"
                "@return the count")
{
   return object->getThreadCount();
}

DefineSimMethod(GuiShapeEdPreview, getThreadSequence, const char*, (), , 0, 0,
                "The name of the active thread's sequence.")
{
   return object->getThreadSequence();
}

// The limits 3 and 6 count the method name and the object too, so script passes one to four
// arguments. The three defaults belong to the last three parameters: giving just a name means
// duration 0, position 0 and play false, an immediate switch.
DefineSimMethod(GuiShapeEdPreview, setThreadSequence, void,
                ( const char* name, F32 duration, F32 pos, bool play ), ( 0, 0, false ), 3, 6,
                "Gives the active thread a sequence.\n"
                "@param name The sequence.\n"
                "@param duration Transition time; 0 switches at once.\n"
                "@param pos The position, 0 to 1, to reach in the new sequence.\n"
                "@param play true to play the new sequence during the transition")
{
   object->setThreadSequence(name, duration, pos, play);
}

DefineSimMethod(GuiShapeEdPreview, refreshThreadSequences, void, (), , 0, 0,
                "Takes up sequences that were removed or renamed.")
{
   object->refreshThreadSequences();
}

DefineSimMethod(GuiShapeEdPreview, setTimeScale, void, ( F32 scale ), , 3, 3,
                "Sets the playback speed of every thread.\n"
                "@param scale 1 for normal speed.")
{
   object->setTimeScale(scale);
}

// All four arguments are required, the slot included. The mount type travels as text and is not
// checked here.
DefineSimMethod(GuiShapeEdPreview, mountShape, bool,
                ( const char* shapePath, const char* nodeName, const char* type, S32 slot ), , 6, 6,
                "Mounts a shape file on a node of the shown shape.\n"
                "@param shapePath The shape file to mount.\n"
                "@param nodeName The node of the shown shape.\n"
                "@param type How it mounts: Object, Image or Wheel.\n"
                "@param slot The mount slot, from 0.\n"
                "@return true when the shape was mounted")
{
   return object->mountShape(shapePath, nodeName, type, slot);
}

// The slot comes first here, whereas mountShape takes it last.
DefineSimMethod(GuiShapeEdPreview, setMountNode, void, ( S32 slot, const char* nodeName ), , 4, 4,
                "Moves a mounted shape to another node.\n"
                "@param slot The mount slot, from 0.\n"
                "@param nodeName The node of the shown shape.")
{
   object->setMountNode(slot, nodeName);
}

DefineSimMethod(GuiShapeEdPreview, unmountShape, void, ( S32 slot ), , 3, 3,
                "Removes the shape mounted in a slot.\n"
                "@param slot The mount slot, from 0.")
{
   object->unmountShape(slot);
}

DefineSimMethod(GuiShapeEdPreview, unmountAll, void, (), , 0, 0, "Unmount all shapes")
{
   object->unmountAll();
}

DefineSimMethod(GuiShapeEdPreview, getMountThreadSequence, const char*, ( S32 slot ), , 3, 3,
                "The name of the sequence a mounted shape plays.\n"
                "@param slot The mount slot, from 0.")
{
   return object->getMountThreadSequence(slot);
}

// Unlike setThreadSequence, this takes no transition time, position or play flag, and it addresses
// the mount by slot instead of using the active thread.
DefineSimMethod(GuiShapeEdPreview, setMountThreadSequence, void, ( S32 slot, const char* name ), , 4, 4,
                "Sets the sequence a mounted shape plays.\n"
                "@param slot The mount slot, from 0.\n"
                "@param name The sequence.")
{
   object->setMountThreadSequence(slot, name);
}

DefineSimMethod(GuiShapeEdPreview, getMountThreadPos, F32, ( S32 slot ), , 3, 3,
                "The position, 0 to 1, of the sequence a mounted shape plays.\n"
                "@param slot The mount slot, from 0.")
{
   return object->getMountThreadPos(slot);
}

DefineSimMethod(GuiShapeEdPreview, setMountThreadPos, void, ( S32 slot, F32 pos ), , 4, 4,
                "Sets the position of the sequence a mounted shape plays.\n"
                "@param slot The mount slot, from 0.\n"
                "@param pos The position, 0 to 1.")
{
   object->setMountThreadPos(slot, pos);
}

DefineSimMethod(GuiShapeEdPreview, getMountThreadDir, F32, ( S32 slot ), , 3, 3,
                "The playback direction of a mounted shape: -1 backwards, 0 paused, 1 forwards.\n"
                "@param slot The mount slot, from 0.")
{
   return object->getMountThreadDir(slot);
}

DefineSimMethod(GuiShapeEdPreview, setMountThreadDir, void, ( S32 slot, F32 dir ), , 4, 4,
                "Sets the playback direction of a mounted shape.\n"
                "@param slot The mount slot, from 0.\n"
                "@param dir -1 backwards, 0 paused, 1 forwards.")
{
   object->setMountThreadDir(slot, dir);
}

DefineSimMethod(GuiShapeEdPreview, fitToShape, void, (), , 0, 0,
                "Moves and zooms the camera so that the shape fills the view.")
{
   // Fitting relies on the pixel scale saved while a frame is drawn. That scale is 0 in a new
   // view, so a frame should have been drawn before this call.
   object->fitToShape();
}

DefineSimMethod(GuiShapeEdPreview, setOrbitPos, void, ( Point3F pos ), , 3, 3,
                "Sets the point the camera orbits.\n"
                "@param pos The point, \"x y z\".")
{
   // Only the orbit point changes; the camera's rotation and orbit distance keep their values, so
   // the view shifts without turning or zooming.
   object->setOrbitPos(pos);
}

DefineSimMethod(GuiShapeEdPreview, exportToCollada, void, ( const char* path ), , 3, 3,
                "Writes the shape and every mounted shape to a COLLADA (.dae) file, as one mesh and "
                "without animation.\n"
                "@param path The file to write.")
{
   object->exportToCollada(path);
}
// clang-format on
