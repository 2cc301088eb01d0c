/*
 * Shows one shape under a light the control owns, seen by a camera that orbits a target point. A
 * mouse press chooses one drag state, and drags change the rotation, the pan offset or the light's
 * direction. queryCamera turns rotation, pan and distance into a camera matrix, and renderWorld
 * draws the model with the scene's fog replaced for the duration. The light exists only from the
 * first wake on, so the public calls that change it test for it first.
 */
#include "gui/game/guiMaterialPreview.h"

#include "console/colorConsoleValue.h"
#include "console/consoleCalls.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gui/game/shapePreview.h"
#include "lighting/lightInfo.h"
#include "platform/input/inputEvent.h"
#include "platform/platformTime.h"
#include "renderBins/renderMotionBlurMgr.h"
#include "scene/sceneManager.h"
#include "ts/tsShapeInstance.h"

#include <algorithm>

IMPLEMENT_CONOBJECT_FULL(GuiMaterialPreview, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Editor", "");
DefineSimCreateExport(GuiMaterialPreview);
SIM_REF_TYPE(GuiMaterialPreview);

ConsoleDocClass(GuiMaterialPreview, "@brief Previews a material on a model, for the editors only.\n\n"
                                    "@internal");

namespace
{
const Point3F kDefaultRotation(0.5235988f, 0.0f, -0.5235988f);
// This holds only until the first queryCamera, which works the position out again from target,
// rotation and distance.
const Point3F kDefaultPosition(0.0f, 1.75f, 1.25f);
const Point3F kDefaultLightDirection(0.0f, 0.707f, -0.707f);
/// The pan and the light move this far a pixel, four times less with a shift key.
const F32 kDragSpeed = 0.01f;
const F32 kDragSpeedFactor = 4.0f;
const F32 kTurnSpeed = 0.01f;
const F32 kWheelStep = 0.1f;

// A pixel counts 0.04 without shift and 0.01 with it.
F32 dragSpeed(U8 modifiers)
{
   return (modifiers & SI_SHIFT) ? kDragSpeed : kDragSpeed * kDragSpeedFactor;
}

// The incoming alpha is dropped: (1.5, -0.2, 0.5, 0.3) becomes (1, 0, 0.5, 1).
ColorF opaqueClamped(const ColorF& color)
{
   return ColorF(std::clamp(color.red, 0.0f, 1.0f), std::clamp(color.green, 0.0f, 1.0f),
                 std::clamp(color.blue, 0.0f, 1.0f), 1.0f);
}
} // namespace

GuiMaterialPreview::GuiMaterialPreview() : mCameraRot(kDefaultRotation), mCameraPos(kDefaultPosition)
{
   mActive = true;
   mReflectPriority = 0.0f;
   mCameraMatrix.setPosition(mCameraPos);
}

// The control owns both the model and the light; either may still be null here, which delete
// accepts.
GuiMaterialPreview::~GuiMaterialPreview()
{
   delete mModel;
   delete mLight;
}

bool GuiMaterialPreview::onWake()
{
   if (!Parent::onWake())
      return false;
   // The light is made once and reused by later wakes, but its colours and direction go back to
   // the defaults on each of them.
   if (!mLight)
      mLight = ShapePreview::newLight();
   resetLight();
   return true;
}

// Needs an existing light. The position is derived from the direction, so the direction must be
// applied first: the light ends up about 7070 units back along y and 7070 up, far enough to shine
// on the model almost evenly.
void GuiMaterialPreview::resetLight()
{
   mLight->mColor = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   mLight->mAmbient = ColorF(0.5f, 0.5f, 0.5f, 1.0f);
   ShapePreview::applyDirection(mLight, kDefaultLightDirection);
   mLight->setPosition(mLight->getDirection() * -10000.0f);
   mLight->mRange.set(2000000.0f, 2000000.0f, 2000000.0f);
}

// --- model, camera and light -----------------------------------------------------------------------

void GuiMaterialPreview::setModel(const char* shapeName)
{
   // The old model goes before the new one is loaded, so two models are never held at once.
   deleteModel();
   mModel = ShapePreview::loadModel(shapeName);
   if (!mModel)
   {
      Con::warnPrintf("GuiMaterialPreview: Failed to load model %s. Please check your model name and load a "
                      "valid model.",
                      shapeName ? shapeName : "");
      return;
   }
   // The model's centre becomes the orbit target and its radius the smallest distance
   // setOrbitDistance accepts. The current distance and rotation are left as they are.
   ShapePreview::modelBounds(mModel, &mOrbitPos, &mMinOrbitDist);
   mLastRenderTime = Platform::virtualMillis();
}

void GuiMaterialPreview::deleteModel()
{
   delete mModel;
   // renderWorld and reset take a null pointer as "no model", and the destructor deletes the
   // pointer again, so it must not be left dangling.
   mModel = nullptr;
}

void GuiMaterialPreview::reset()
{
   // Before the first wake there is nothing to reset to.
   if (!mLight)
      return;
   mCameraRot = kDefaultRotation;
   mCameraPos = kDefaultPosition;
   mOrbitDist = 5.0f;
   // The radius goes into a local that is not used further: the minimum orbit distance stays as
   // setModel left it.
   F32 radius = 0.0f;
   mOrbitPos.set(0.0f, 0.0f, 0.0f);
   if (mModel)
      ShapePreview::modelBounds(mModel, &mOrbitPos, &radius);
   mLight->mColor = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   mLight->mAmbient = ColorF(0.5f, 0.5f, 0.5f, 1.0f);
   ShapePreview::applyDirection(mLight, kDefaultLightDirection);
}

void GuiMaterialPreview::setOrbitDistance(F32 distance)
{
   // The minimum is applied last and so wins over the maximum. For a model of radius 8 with the
   // maximum of 5, a request for 6 is cut to 5 and then raised to 8. std::clamp would not do here,
   // as it needs its low bound to be no greater than its high one.
   mOrbitDist = std::max(std::min(distance, mMaxOrbitDist), mMinOrbitDist);
}

void GuiMaterialPreview::setLightColor(const ColorF& color)
{
   if (mLight)
      mLight->mColor = opaqueClamped(color);
}

void GuiMaterialPreview::setAmbientLightColor(const ColorF& color)
{
   if (mLight)
      mLight->mAmbient = opaqueClamped(color);
}

// Starts from the light's present direction, so successive drags add up. Vertical movement changes
// z, or y while ctrl is held; 10 pixels to the right without shift take 0.4 from x before the
// direction is applied.
void GuiMaterialPreview::moveLight(const Point2I& delta, U8 modifiers)
{
   if (!mLight)
      return;
   const F32 speed = dragSpeed(modifiers);
   VectorF direction = mLight->getDirection();
   direction.x -= speed * F32(delta.x);
   if (modifiers & SI_CTRL)
      direction.y += speed * F32(delta.y);
   else
      direction.z += speed * F32(delta.y);
   ShapePreview::applyDirection(mLight, direction);
}

void GuiMaterialPreview::pan(const Point2I& delta, U8 modifiers)
{
   // Panning slows down near the target.
   const F32 speed = dragSpeed(modifiers) * (mCameraPos - mOrbitPos).len() / 20.0f;
   // Only the offset is gathered here; queryCamera moves the target by it, since the camera's axes
   // are known there. At 5 units from the target and without shift, a pixel counts 0.04 * 5 / 20 =
   // 0.01.
   mPanOffset.x += speed * F32(delta.x);
   if (modifiers & SI_CTRL)
      mPanOffset.y += speed * F32(delta.y);
   else
      mPanOffset.z += speed * F32(delta.y);
}

// --- mouse -----------------------------------------------------------------------------------------

Point2I GuiMaterialPreview::takeDelta(const GuiInputEvent& event)
{
   // Call this once per event: a second call for the same event would return zero.
   const Point2I delta = event.mousePoint - mLastMousePoint;
   mLastMousePoint = event.mousePoint;
   return delta;
}

// The press point is stored so that the first drag is measured from it and not from where the
// previous drag ended. The mouse stays locked until onMouseUp releases it.
void GuiMaterialPreview::startDrag(MouseState state, const GuiInputEvent& event)
{
   mMouseState = state;
   mLastMousePoint = event.mousePoint;
   lockMouse();
}

void GuiMaterialPreview::onMouseDown(const GuiInputEvent& event)
{
   startDrag(MovingLight, event);
}

void GuiMaterialPreview::onRightMouseDown(const GuiInputEvent& event)
{
   startDrag(Rotating, event);
}

void GuiMaterialPreview::onMiddleMouseDown(const GuiInputEvent& event)
{
   if (isActive() && isVisible() && isAwake())
      startDrag(Panning, event);
}

// All three buttons end here, so releasing one of them ends whichever drag is under way.
void GuiMaterialPreview::onMouseUp(const GuiInputEvent&)
{
   unlockMouse();
   mMouseState = None;
}

void GuiMaterialPreview::onRightMouseUp(const GuiInputEvent& event)
{
   onMouseUp(event);
}

void GuiMaterialPreview::onMiddleMouseUp(const GuiInputEvent& event)
{
   onMouseUp(event);
}

void GuiMaterialPreview::onMouseDragged(const GuiInputEvent& event)
{
   // The state is tested before takeDelta, so a drag that does not own the state leaves the stored
   // mouse point alone.
   if (mMouseState == MovingLight)
      moveLight(takeDelta(event), event.modifier);
}

void GuiMaterialPreview::onRightMouseDragged(const GuiInputEvent& event)
{
   if (mMouseState != Rotating)
      return;
   const Point2I delta = takeDelta(event);
   // Vertical movement turns about x and horizontal movement about z; 100 pixels add 1.0.
   mCameraRot.x += F32(delta.y) * kTurnSpeed;
   mCameraRot.z += F32(delta.x) * kTurnSpeed;
}

void GuiMaterialPreview::onMiddleMouseDragged(const GuiInputEvent& event)
{
   if (mMouseState == Panning)
      pan(takeDelta(event), event.modifier);
}

bool GuiMaterialPreview::onMouseWheelUp(const GuiInputEvent&)
{
   // The new distance takes effect when queryCamera next places the camera.
   mOrbitDist -= kWheelStep;
   return true;
}

bool GuiMaterialPreview::onMouseWheelDown(const GuiInputEvent&)
{
   mOrbitDist += kWheelStep;
   return true;
}

void GuiMaterialPreview::onMouseEnter(const GuiInputEvent&)
{
   // Handed on to the script method of the same name.
   Con::executeMethod0(this, "onMouseEnter");
}

void GuiMaterialPreview::onMouseLeave(const GuiInputEvent&)
{
   Con::executeMethod0(this, "onMouseLeave");
}

// --- drawing ---------------------------------------------------------------------------------------

bool GuiMaterialPreview::queryCamera(ViewQuery* query)
{
   // The rotation comes first because its columns are the axes that both the pan and the camera's
   // position are measured along.
   mCameraMatrix = ShapePreview::orbitRotation(mCameraRot);
   const VectorF right = mCameraMatrix.getColumn(0);
   const VectorF forward = mCameraMatrix.getColumn(1);
   const VectorF up = mCameraMatrix.getColumn(2);
   if (mMouseState == Panning)
   {
      // The forward move stays horizontal.
      mOrbitPos +=
          up * mPanOffset.z - right * mPanOffset.x + VectorF(forward.x, forward.y, 0.0f) * mPanOffset.y;
      // The offset has now gone into the target; keeping it would move the target again on each
      // frame.
      mPanOffset.set(0.0f, 0.0f, 0.0f);
   }
   // The camera sits behind the target along its own forward axis: with the target at the origin,
   // forward (0, 1, 0) and distance 5 it is at (0, -5, 0).
   mCameraPos = mOrbitPos - forward * mOrbitDist;
   mCameraMatrix.setPosition(mCameraPos);
   ShapePreview::fillQuery(query, mCameraMatrix);
   return true;
}

void GuiMaterialPreview::renderWorld(const RectI&)
{
   if (!mModel)
      return;
   // The flag is global, as is the fog below, so both have to be put back before leaving; a return
   // added further down would leave them changed for the rest of the rendering.
   RenderMotionBlurMgr::smMaterialPreviewDrawing = true;
   mLastRenderTime = Platform::virtualMillis();
   SceneManager* scene = SceneManager::global();
   SceneManager::FogData saved;
   if (scene)
   {
      // No fog in the preview.
      saved = scene->getFogData();
      scene->fogData() = SceneManager::FogData();
      scene->fogData().color = ColorF(0.5f, 0.5f, 0.5f, 1.0f);
   }
   {
      // The inner block destroys the draw helper before the scene's fog is restored.
      ShapePreview::Draw draw(mLight, true, getStateBlock());
      if (draw.ready())
      {
         mModel->draw(draw.options());
         draw.run();
      }
   }
   if (scene)
      scene->fogData() = saved;
   RenderMotionBlurMgr::smMaterialPreviewDrawing = false;
}

// --- script face -----------------------------------------------------------------------------------

// clang-format off
DefineSimMethod(GuiMaterialPreview, setModel, void, ( const char* shapeName ), , 3, 3,
                "Loads a shape file to show the material on, replacing the model shown before; the "
                "camera then orbits its center.\n"
                "@param shapeName The shape file.")
{
   object->setModel(shapeName);
}

// The two counts include the method's name and the object, so 2, 2 means no arguments and 3, 3
// means one.
DefineSimMethod(GuiMaterialPreview, deleteModel, void, (), , 2, 2,
                "Deletes the model; the view then shows nothing.")
{
   object->deleteModel();
}

DefineSimMethod(GuiMaterialPreview, reset, void, (), , 2, 2,
                "Resets the viewport to default zoom, pan, rotate and lighting.")
{
   object->reset();
}

DefineSimMethod(GuiMaterialPreview, setOrbitDistance, void, ( F32 distance ), , 3, 3,
                "Sets how far the camera is from the point it orbits; kept between the minimum and "
                "maximum orbit distances.\n"
                "@param distance The distance.")
{
   // A distance out of range is not refused: the nearest permitted one is used.
   object->setOrbitDistance(distance);
}

DefineSimMethod(GuiMaterialPreview, setLightColor, void, ( ColorF color ), , 3, 3,
                "Sets the colour of the preview's light; each component is kept between 0 and 1, and "
                "alpha is 1.\n"
                "@param color The colour.")
{
   object->setLightColor(color);
}

DefineSimMethod(GuiMaterialPreview, setAmbientLightColor, void, ( ColorF color ), , 3, 3,
                "Sets the ambient colour of the preview's light; each component is kept between 0 and 1, "
                "and alpha is 1.\n"
                "@param color The ambient colour.")
{
   // Before the first wake this does nothing and the colour is not remembered, as the first wake
   // sets its own.
   object->setAmbientLightColor(color);
}
// clang-format on
