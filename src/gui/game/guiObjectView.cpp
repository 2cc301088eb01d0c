/*
 * Shows a shape, with an optional second shape mounted on one of its nodes, under its own light
 * and an orbiting camera. File, skin, sequence, node and light choices live in fields that may be
 * set before there is a model or a light: loading a model applies skin, animation and mount, and
 * the first wake applies the light. Console writes to the fields are acted on in
 * onStaticFieldModified. Each frame queryCamera places the camera, then renderWorld steps the
 * animation and draws the models. initAnimation and initMount need a loaded model, so their
 * callers test for one.
 */
#include "gui/game/guiObjectView.h"

#include "console/colorConsoleValue.h"
#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gfx/gfxDevice.h"
#include "gui/game/shapePreview.h"
#include "lighting/lightInfo.h"
#include "math/mathTypes.h"
#include "platform/platformTime.h"
#include "ts/tsShape.h"
#include "ts/tsShapeInstance.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <strings.h>

IMPLEMENT_CONOBJECT_FULL(GuiObjectView, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui 3D",
                         "A control that shows a TSShape model.");
DefineSimCreateExport(GuiObjectView);
SIM_REF_TYPE(GuiObjectView);

ConsoleDocClass(GuiObjectView, "@brief A control that shows a TSShape model, with an optional mounted "
                               "model and animation, lit by its own sun.\n\n@ingroup Gui3D");

// clang-format off
typedef void (*GuiObjectViewCallbackHost)(GuiObjectView* object);
// A host may fill this slot with a function; raiseMouseEnter looks here before it turns to script.
DefineSimCallbackSlot(GuiObjectView, onMouseEnter, GuiObjectViewCallbackHost, (),
                      "Called when the mouse enters the control.");
DefineSimCallbackSlot(GuiObjectView, onMouseLeave, GuiObjectViewCallbackHost, (),
                      "Called when the mouse leaves the control.");
// clang-format on

namespace
{
// Decides between an index and a name. Null and empty text count as names, and so does "-1", since
// a minus sign is no digit. The cast is needed because isdigit is undefined for negative char
// values.
bool beginsWithDigit(const char* text)
{
   return text && std::isdigit(static_cast<unsigned char>(text[0]));
}
} // namespace

GuiObjectView::GuiObjectView()
{
   mCameraMatrix.setPosition(mCameraPos);
   mReflectPriority = 0.0f;
}

// deleteModel also clears the thread pointer, which belongs to the model. The mounted model and
// the light are owned here too and may be null.
GuiObjectView::~GuiObjectView()
{
   deleteModel();
   delete mMountedModel;
   delete mLight;
}

// The console writes straight into these members, so a registered field changes nothing on screen
// by itself; onStaticFieldModified has to act on each one whose value is copied elsewhere, to a
// model or to the light.
void GuiObjectView::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiObjectView);
   beginFieldGroup("Model");
   registerField("shapeFile", TypeStringFilename, Offset(mModelName, GuiObjectView),
                 "The object model shape file to show in the view.");
   registerField("skin", TypeRealString, Offset(mSkinName, GuiObjectView),
                 "The skin to use on the object model.");
   endFieldGroup("Model");
   beginFieldGroup("Animation");
   registerField("animSequence", TypeRealString, Offset(mAnimSequence, GuiObjectView),
                 "The animation sequence to play on the model.");
   endFieldGroup("Animation");
   beginFieldGroup("Mounting");
   registerField("mountedShapeFile", TypeStringFilename, Offset(mMountedModelName, GuiObjectView),
                 "Optional shape file to mount on the primary model (e.g. weapon).");
   registerField("mountedSkin", TypeRealString, Offset(mMountSkinName, GuiObjectView),
                 "Skin name used on mounted shape file.");
   registerField("mountedNode", TypeRealString, Offset(mMountNodeName, GuiObjectView),
                 "Name of node on primary model to which to mount the secondary shape.");
   endFieldGroup("Mounting");
   beginFieldGroup("Lighting");
   registerField("lightColor", TypeColorF, Offset(mLightColor, GuiObjectView),
                 "Diffuse color of the sunlight used to render the model.");
   registerField("lightAmbient", TypeColorF, Offset(mLightAmbient, GuiObjectView),
                 "Ambient color of the sunlight used to render the model.");
   registerField("lightDirection", TypePoint3F, Offset(mLightDirection, GuiObjectView),
                 "Direction from which the model is illuminated.");
   endFieldGroup("Lighting");
   beginFieldGroup("Camera");
   // The three orbit names keep the spelling saved GUI files use.
   registerField("orbitDiststance", TypeF32, Offset(mOrbitDist, GuiObjectView),
                 "Distance from which to render the model.");
   registerField("minOrbitDiststance", TypeF32, Offset(mMinOrbitDist, GuiObjectView),
                 "Maxiumum distance to which the camera can be zoomed out.");
   registerField("maxOrbitDiststance", TypeF32, Offset(mMaxOrbitDist, GuiObjectView),
                 "Minimum distance below which the camera will not zoom in further.");
   // The orbit distance and this factor need no handling on a change, because queryCamera and the
   // drag handlers read them afresh.
   registerField("cameraSpeed", TypeF32, Offset(mCameraSpeed, GuiObjectView),
                 "Multiplier for mouse camera operations.");
   endFieldGroup("Camera");
   Parent::initPersistFields();
}

void GuiObjectView::onStaticFieldModified(const char* fieldName, const char* value)
{
   Parent::onStaticFieldModified(fieldName, value);
   if (!fieldName)
      return;
   // Field names are compared without regard to case, so "ShapeFile" and "shapefile" both match.
   auto is = [fieldName](const char* name) { return strcasecmp(fieldName, name) == 0; };
   // The loads clear the name fields first: they work from copies of what the fields hold.
   if (is("shapeFile"))
      setObjectModel(String(mModelName).chars());
   else if (is("mountedShapeFile"))
      setMountedObject(String(mMountedModelName).chars());
   // The skin fields already hold the new name: the models are re-skinned from the names they
   // wore, which the view keeps apart.
   else if (is("skin"))
      setSkin(String(mSkinName).chars());
   else if (is("mountedSkin"))
      setMountSkin(String(mMountSkinName).chars());
   else if (is("mountedNode"))
   {
      // Without a model there are no nodes to search; setObjectModel calls initMount itself once
      // there is one.
      if (mModel)
         initMount();
   }
   else if (is("lightColor") || is("lightAmbient"))
   {
      // Before the first wake the new colours just wait in their fields, and onWake copies them to
      // the light it makes.
      if (mLight)
      {
         mLight->mColor = mLightColor;
         mLight->mAmbient = mLightAmbient;
      }
   }
   else if (is("lightDirection"))
   {
      if (mLight)
         ShapePreview::applyDirection(mLight, mLightDirection);
   }
   else if (is("animSequence"))
   {
      // An index chosen earlier must not outlive the new name, so it is dropped and initAnimation
      // looks the name up.
      mSequence = -1;
      if (mModel)
         initAnimation();
   }
}

bool GuiObjectView::onWake()
{
   if (!Parent::onWake())
      return false;
   // Only the first wake makes and sets up the light. Later changes reach it through the setters,
   // so a second wake has nothing to restore.
   if (!mLight)
   {
      mLight = ShapePreview::newLight();
      mLight->mColor = mLightColor;
      mLight->mAmbient = mLightAmbient;
      ShapePreview::applyDirection(mLight, mLightDirection);
   }
   return true;
}

// --- models ----------------------------------------------------------------------------------------

void GuiObjectView::deleteModel()
{
   delete mModel;
   mModel = nullptr;
   // The thread was made by the model just deleted. A null here makes initAnimation create a new
   // one on the next model and keeps renderWorld from stepping the old one.
   mThread = nullptr;
}

void GuiObjectView::setObjectModel(const char* shapeName)
{
   deleteModel();
   // shapeName must not point into mModelName, as this clears the name before the load reads it.
   // If the load fails the name stays empty, so getModel never reports a file that is not shown.
   mModelName = String();
   mAppliedSkin = String();
   TSShapeInstance* model = ShapePreview::loadModel(shapeName);
   if (!model)
   {
      Con::warnPrintf("GuiObjectView::setObjectModel - Failed to load model '%s'",
                      shapeName ? shapeName : "");
      return;
   }
   mModel = model;
   mModelName = shapeName;
   // The chosen skin outlives the model. A freshly loaded model wears no skin of ours yet, so the
   // swap starts from the empty name, and mAppliedSkin records what later swaps have to replace.
   if (!mSkinName.hasNoChars())
   {
      mModel->swapSkin(mSkinName, String());
      mAppliedSkin = mSkinName;
   }
   // The camera now orbits this model's centre, and its radius becomes the minimum for
   // setOrbitDistance.
   ShapePreview::modelBounds(mModel, &mOrbitPos, &mMinOrbitDist);
   // Both calls read the shape through mModel, so they come after it is set. They pick up a
   // sequence or mount chosen before the model was there.
   initAnimation();
   initMount();
}

void GuiObjectView::setMountedObject(const char* shapeName)
{
   delete mMountedModel;
   mMountedModel = nullptr;
   // As with the main model, the old state is cleared first: a failed load leaves nothing mounted,
   // an empty name, and the main model untouched.
   mMountedModelName = String();
   mAppliedMountSkin = String();
   TSShapeInstance* model = ShapePreview::loadModel(shapeName);
   if (!model)
   {
      Con::warnPrintf("GuiObjectView::setMountedObject -  Failed to load object model '%s'",
                      shapeName ? shapeName : "");
      return;
   }
   mMountedModel = model;
   mMountedModelName = shapeName;
   // The mounted model has its own skin pair, so it can be re-skinned without affecting the main
   // one.
   if (!mMountSkinName.hasNoChars())
   {
      mMountedModel->swapSkin(mMountSkinName, String());
      mAppliedMountSkin = mMountSkinName;
   }
   // Without a main model the mounted one is simply kept; setObjectModel works out the mount
   // later.
   if (mModel)
      initMount();
}

void GuiObjectView::setSkin(const char* skinName)
{
   // The copy is taken before any field is written, so the argument may point into either skin
   // field. Null counts as the empty name.
   const String name = skinName ? skinName : "";
   // The swap needs the name worn now as well as the new one: going from "red" to "blue" passes
   // "blue" and "red". That is why mAppliedSkin is kept apart from mSkinName, which a console
   // write has already changed by this point.
   if (mModel)
      mModel->swapSkin(name, mAppliedSkin);
   mAppliedSkin = name;
   mSkinName = name;
}

void GuiObjectView::setMountSkin(const char* skinName)
{
   const String name = skinName ? skinName : "";
   if (mMountedModel)
      mMountedModel->swapSkin(name, mAppliedMountSkin);
   // Recorded even with nothing mounted, which does no harm to a later load: setMountedObject
   // clears it before it applies mMountSkinName.
   mAppliedMountSkin = name;
   mMountSkinName = name;
}

void GuiObjectView::setMount(const char* shapeName, const char* nodeIndexOrName)
{
   // A number is turned into a node name, so "3" and "mount3" choose the same node. Parsing stops
   // at the first character that is no digit: "2abc" gives "mount2".
   if (beginsWithDigit(nodeIndexOrName))
      mMountNodeName = String::formatted("mount%i", S32(std::strtol(nodeIndexOrName, nullptr, 10)));
   else
      mMountNodeName = nodeIndexOrName ? nodeIndexOrName : "";
   if (mModel)
      initMount();
   // The node name is already in place, so the initMount that follows a successful load uses the
   // new node. The call just before moves the shape that is still mounted.
   setMountedObject(shapeName);
}

// Name and index exclude each other: setting one clears the other. "4" stores index 4 and an empty
// name, while "run" stores the name and -1. The name has to be cleared because initAnimation
// prefers it.
void GuiObjectView::setSequence(const char* indexOrName)
{
   if (beginsWithDigit(indexOrName))
   {
      mSequence = S32(std::strtol(indexOrName, nullptr, 10));
      mAnimSequence = String();
   }
   else
   {
      mSequence = -1;
      mAnimSequence = indexOrName ? indexOrName : "";
   }
   if (mModel)
      initAnimation();
}

// Settles the chosen sequence against the present model and starts it. It runs again for each
// model loaded, because a name may have another index there and an index may be out of range.
void GuiObjectView::initAnimation()
{
   // With neither a name nor an index there is nothing to start, and a thread that is already
   // running is left alone.
   if (mAnimSequence.hasNoChars() && mSequence == -1)
      return;
   const TSShape* shape = mModel->getShape();
   if (!mAnimSequence.hasNoChars())
   {
      mSequence = shape->findSequence(mAnimSequence.chars());
      if (mSequence == -1)
      {
         Con::errorPrintf("GuiObjectView::_initAnimation - Cannot find animation sequence '%s' on '%s'",
                          mAnimSequence.chars(), mModelName.chars());
         // The name is kept although it was not found, so the next model is searched for it again.
         return;
      }
   }
   if (mSequence != -1)
   {
      // A shape with 5 sequences accepts 0 to 4. The sign is tested before the cast, and a
      // rejected index is dropped, so it is not tried on the next model.
      if (mSequence < 0 || U32(mSequence) >= shape->sequences().size())
      {
         Con::errorPrintf("GuiObjectView::_initAnimation - Sequence '%i' out of range for model '%s'",
                          mSequence, mModelName.chars());
         mSequence = -1;
         return;
      }
      // An existing thread is reused, so choosing another sequence on the same model does not add
      // threads; the sequence starts from its beginning.
      if (!mThread)
         mThread = mModel->newThread();
      mModel->startSequence(mThread, mSequence, 0.0f);
   }
   // The clock restarts here so that the first step covers only the time since the start, not the
   // time since the last drawn frame.
   mLastAnimTime = Platform::virtualMillis();
}

// Finds the node to mount on and the transform that aligns the mounted model with it. The results
// go into mMountNode and mMountTransform, which renderWorld reads each frame; a node of -1 keeps
// the mounted model from being drawn.
void GuiObjectView::initMount()
{
   if (!mMountedModel)
      return;
   // The identity is what remains when the mounted model has no "mountPoint" node: its origin then
   // lands on the mount node.
   mMountTransform.setIdentity();
   const TSShape* shape = mModel->getShape();
   if (!mMountNodeName.hasNoChars())
   {
      // A name is searched for anew on each call, since the same node may have another index in
      // another model.
      mMountNode = shape->findNode(mMountNodeName.chars());
      if (mMountNode == -1)
      {
         Con::errorPrintf("GuiObjectView::_initMount - No node '%s' on '%s'", mMountNodeName.chars(),
                          mModelName.chars());
         return;
      }
   }
   // With an empty name the index held from before is used, and it need not fit this model.
   // renderWorld indexes the node transforms with it unchecked, so it has to be in range or -1
   // when this returns.
   if (mMountNode != -1 && (mMountNode < 0 || U32(mMountNode) >= shape->nodes.size()))
   {
      Con::errorPrintf("GuiObjectView::_initMount - Mount node index '%i' out of range for '%s'", mMountNode,
                       mModelName.chars());
      mMountNode = -1;
      return;
   }
   // The mounted model's "mountPoint" node, in its default pose, lands on the mount node.
   const S32 point = mMountedModel->getShape()->findNode("mountPoint");
   if (point != -1)
   {
      // The inverse takes the mount point back to the origin: a point at (0, 0, 2) without
      // rotation gives a move of (0, 0, -2), so that spot, not the model's origin, sits on the
      // node.
      mMountTransform = mMountedModel->nodeTransforms()[U32(point)];
      mMountTransform.inverse();
   }
}

void GuiObjectView::setOrbitDistance(F32 distance)
{
   // The lower limit is applied last and so wins if the two cross: with a minimum of 6 and a
   // maximum of 5 the result is 6.
   mOrbitDist = std::max(std::min(distance, mMaxOrbitDist), mMinOrbitDist);
}

void GuiObjectView::setLightColor(const ColorF& color)
{
   // The field is written even when there is no light yet, so a colour chosen before the first
   // wake is used when the light is made.
   mLightColor = color;
   if (mLight)
      mLight->mColor = color;
}

void GuiObjectView::setLightAmbient(const ColorF& color)
{
   mLightAmbient = color;
   if (mLight)
      mLight->mAmbient = color;
}

void GuiObjectView::setLightDirection(const Point3F& direction)
{
   // The field keeps the direction as it was given; what applyDirection makes of it goes only to
   // the light.
   mLightDirection = direction;
   if (mLight)
      ShapePreview::applyDirection(mLight, direction);
}

// --- mouse -----------------------------------------------------------------------------------------

void GuiObjectView::onMouseDown(const GuiInputEvent& event)
{
   // A control that is inactive, hidden or asleep must not lock the mouse.
   if (!isActive() || !isVisible() || !isAwake())
      return;
   mMouseState = Rotating;
   mLastMousePoint = event.mousePoint;
   lockMouse();
}

// Unlocks and clears the state whatever the drag was; the right button's release does the same.
void GuiObjectView::onMouseUp(const GuiInputEvent&)
{
   unlockMouse();
   mMouseState = None;
}

void GuiObjectView::onMouseDragged(const GuiInputEvent& event)
{
   // A right press during a left drag changes the state to Zooming, after which left drags no
   // longer turn the camera.
   if (mMouseState != Rotating)
      return;
   const Point2I delta = event.mousePoint - mLastMousePoint;
   mLastMousePoint = event.mousePoint;
   // Horizontal movement turns about z and vertical movement about x. At a camera speed of 0.01,
   // 50 pixels to the right add 0.5 to z.
   mCameraRot.z += F32(delta.x) * mCameraSpeed;
   mCameraRot.x += F32(delta.y) * mCameraSpeed;
}

void GuiObjectView::onRightMouseDown(const GuiInputEvent& event)
{
   mMouseState = Zooming;
   mLastMousePoint = event.mousePoint;
   lockMouse();
}

void GuiObjectView::onRightMouseUp(const GuiInputEvent&)
{
   unlockMouse();
   mMouseState = None;
}

void GuiObjectView::onRightMouseDragged(const GuiInputEvent& event)
{
   if (mMouseState != Zooming)
      return;
   const S32 dy = event.mousePoint.y - mLastMousePoint.y;
   mLastMousePoint = event.mousePoint;
   // Dragging down moves the camera away and dragging up brings it closer; at a camera speed of
   // 0.01, 20 pixels down add 0.2. Horizontal movement has no effect.
   mOrbitDist += F32(dy) * mCameraSpeed;
}

void GuiObjectView::onMouseEnter(const GuiInputEvent&)
{
   raiseMouseEnter();
}

void GuiObjectView::onMouseLeave(const GuiInputEvent&)
{
   raiseMouseLeave();
}

// The host's callback takes precedence and the script method is called only when the slot is
// empty, so an event is never reported twice.
void GuiObjectView::raiseMouseEnter()
{
   if (cbGuiObjectView_onMouseEnter)
      cbGuiObjectView_onMouseEnter(this);
   else
      Con::executeMethod0(this, "onMouseEnter");
}

void GuiObjectView::raiseMouseLeave()
{
   if (cbGuiObjectView_onMouseLeave)
      cbGuiObjectView_onMouseLeave(this);
   else
      Con::executeMethod0(this, "onMouseLeave");
}

// --- drawing ---------------------------------------------------------------------------------------

bool GuiObjectView::queryCamera(ViewQuery* query)
{
   mCameraMatrix = ShapePreview::orbitRotation(mCameraRot);
   // Column 1 is the forward axis, so the camera backs away from the target by the orbit distance
   // and looks at it.
   mCameraPos = mOrbitPos - mCameraMatrix.getColumn(1) * mOrbitDist;
   // This must follow the rotation, whose assignment replaced the whole matrix and with it the old
   // position.
   mCameraMatrix.setPosition(mCameraPos);
   ShapePreview::fillQuery(query, mCameraMatrix);
   return true;
}

void GuiObjectView::renderWorld(const RectI&)
{
   if (!mModel)
      return;
   // Made before the first change to the matrices, so it covers the early return below as well as
   // the normal end.
   GFXMatrixStateGuard guard;
   const U32 now = Platform::virtualMillis();
   // The unsigned difference stays right when the clock wraps: from 4294967290 to 10 it is 16 ms.
   const S32 dt = S32(now - mLastAnimTime);
   // Stored before the readiness test, so a frame that cannot be drawn does not make the animation
   // jump in the next one.
   mLastAnimTime = now;
   ShapePreview::Draw draw(mLight, false, getStateBlock());
   if (!draw.ready())
      return;
   if (mThread)
   {
      // The step is given in seconds, so 16 ms becomes 0.016. It precedes the drawing and the
      // reading of the node transforms, so that the mounted model follows the pose of this frame.
      mModel->stepThread(F32(dt) / 1000.0f, mThread);
      mModel->refreshDetail(mModel->getCurrentDetail());
   }
   mModel->draw(draw.options());
   // The test for -1 has to come before the cast, which would turn it into a huge index.
   if (mMountedModel && mMountNode != -1)
   {
      GFXDevice* device = GFXDevice::get();
      device->pushWorldMatrix();
      // The mounted model is first aligned by the mount transform and then carried along by the
      // node; exchanging the two calls would move it away from the node whenever either has a
      // rotation.
      device->multiplyWorld(mModel->nodeTransforms()[U32(mMountNode)]);
      device->multiplyWorld(mMountTransform);
      mMountedModel->draw(draw.options());
      // Undoes the push above, so the node's transform does not reach what is drawn afterwards.
      device->popWorldMatrix();
   }
   // Runs once, after both models have been given the same draw options.
   draw.run();
}

// --- script face -----------------------------------------------------------------------------------

// clang-format off
DefineSimMethod(GuiObjectView, getModel, const char*, (), , 2, 2,
                "The shape file shown, as shapeFile holds it.\n"
                "@return The file name.")
{
   return object->modelName().chars();
}

DefineSimMethod(GuiObjectView, setModel, void, ( const char* shapeName ), , 3, 3,
                "Loads a shape file and shows it, replacing the model shown before.\n"
                "@param shapeName The shape file.")
{
   object->setObjectModel(shapeName);
}

DefineSimMethod(GuiObjectView, getSkin, const char*, (), , 2, 2,
                "The skin of the shown model.\n"
                "@return The skin's name.")
{
   return object->skin().chars();
}

DefineSimMethod(GuiObjectView, setSkin, void, ( const char* skinName ), , 3, 3,
                "Re-skins the shown model.\n"
                "@param skinName The new skin's name.")
{
   // Before a model is loaded the name is only stored, and the next successful load applies it.
   object->setSkin(skinName);
}

DefineSimMethod(GuiObjectView, getMountedModel, const char*, (), , 2, 2,
                "The shape file mounted on the model.\n"
                "@return The file name.")
{
   return object->mountedModelName().chars();
}

DefineSimMethod(GuiObjectView, setMountedModel, void, ( const char* shapeName ), , 3, 3,
                "Loads a shape file and mounts it on the model's mount node.\n"
                "@param shapeName The shape file.")
{
   // The node is the one chosen last, through setMount or the mountedNode field.
   object->setMountedObject(shapeName);
}

DefineSimMethod(GuiObjectView, getMountSkin, const char*, ( S32 param1, S32 param2 ), , 4, 4,
                "The skin of the mounted model; the two arguments are required but ignored.\n"
                "@return The skin's name.")
{
   return object->mountSkin().chars();
}

DefineSimMethod(GuiObjectView, setMountSkin, void, ( const char* skinName ), , 3, 3,
                "Re-skins the mounted model.\n"
                "@param skinName The new skin's name.")
{
   object->setMountSkin(skinName);
}

DefineSimMethod(GuiObjectView, setMount, void, ( const char* shapeName, const char* mountNodeIndexOrName ), , 4, 4,
                "Mounts a shape file on a node of the model.\n"
                "@param shapeName The shape file to mount.\n"
                "@param mountNodeIndexOrName The node's name, or a number n for the node \"mount<n>\".")
{
   // The node is recorded even when the shape fails to load, so a later setMountedModel uses it.
   object->setMount(shapeName, mountNodeIndexOrName);
}

DefineSimMethod(GuiObjectView, getOrbitDistance, F32, (), , 2, 2,
                "How far the camera is from the point it orbits.\n"
                "@return The distance.")
{
   return object->orbitDistance();
}

DefineSimMethod(GuiObjectView, setOrbitDistance, void, ( F32 distance ), , 3, 3,
                "Sets how far the camera is from the point it orbits; kept between the minimum and "
                "maximum orbit distances.\n"
                "@param distance The distance.")
{
   object->setOrbitDistance(distance);
}

DefineSimMethod(GuiObjectView, getCameraSpeed, F32, (), , 2, 2,
                "The factor applied to the camera's mouse rotation and zoom.\n"
                "@return The factor.")
{
   return object->cameraSpeed();
}

DefineSimMethod(GuiObjectView, setCameraSpeed, void, ( F32 factor ), , 3, 3,
                "Sets the factor applied to the camera's mouse rotation and zoom.\n"
                "@param factor The factor.")
{
   // The same factor serves rotation and zoom; at 0.02 a drag of 50 pixels changes either by 1.
   object->setCameraSpeed(factor);
}

DefineSimMethod(GuiObjectView, setSeq, void, ( const char* indexOrName ), , 3, 3,
                "Plays an animation sequence on the model; before a model is loaded, the choice waits "
                "for it.\n"
                "@param indexOrName The sequence's index (text beginning with a digit) or its name.")
{
   // A name that begins with a digit cannot be chosen here, as "2hands" is read as index 2; the
   // animSequence field takes such a name as it stands.
   object->setSequence(indexOrName);
}

DefineSimMethod(GuiObjectView, setLightColor, void, ( ColorF color ), , 3, 3,
                "Sets the colour of the light the model is drawn in.\n"
                "@param color The colour.")
{
   // The components are passed on unclamped and with their alpha, unlike in GuiMaterialPreview.
   object->setLightColor(color);
}

DefineSimMethod(GuiObjectView, setLightAmbient, void, ( ColorF color ), , 3, 3,
                "Sets the ambient colour of the light the model is drawn in.\n"
                "@param color The ambient colour.")
{
   object->setLightAmbient(color);
}

DefineSimMethod(GuiObjectView, setLightDirection, void, ( Point3F direction ), , 3, 3,
                "Sets the direction the light shines in; it is normalised.\n"
                "@param direction The direction, \"x y z\".")
{
   // The lightDirection field changes along with the light, so reading it back gives the vector
   // passed in.
   object->setLightDirection(direction);
}
// clang-format on
