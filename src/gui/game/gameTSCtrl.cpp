/*
 * Draws the game's main view from the server connection's camera and hands mouse buttons and the
 * wheel to script. queryCamera steps the zoom and fills the view query, while renderWorld draws
 * the world. The button handlers let the parent act first and then call the script method of the
 * same name, if there is one, with three short texts. Those texts are worked out from
 * mLastViewQuery, so the pick ray follows the stored view and not a camera computed at the time of
 * the click.
 */
#include "gui/game/gameTSCtrl.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gameObjects/gameBase.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/gameFunctions.h"
#include "gfx/gfxDrawUtil.h"
#include "scene/sceneManager.h"

#include <algorithm>
#include <cstdio>

IMPLEMENT_CONOBJECT_FULL(GameTSCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui 3D",
                         "A control that renders a 3D view from the current control object.");
DefineSimCreateExport(GameTSCtrl);
SIM_REF_TYPE(GameTSCtrl);

ConsoleDocClass(GameTSCtrl, "@brief The game's 3D view, rendered from the camera of the connection to the "
                            "server.\n\n"
                            "Button presses and releases and the wheel call the script method of the "
                            "same name, when the view has one, with the mouse point, the camera "
                            "position and the direction of the pick ray.\n\n"
                            "@ingroup Gui3D");

bool GameTSCtrl::smSnapLine = false;

bool fillCameraQueryFromConnection(ViewQuery* query)
{
   // The transform goes into a local first, and the query is written only after both checks pass,
   // so a failed call leaves the caller's query untouched.
   GameConnection* connection = GameConnection::getConnectionToServer();
   MatrixF transform;
   if (!connection || !connection->computeCameraTransform(0.032f, &transform))
      return false;
   query->object = connection->getViewObject();
   query->cameraMatrix = transform;
   // Both eyes share the camera's transform with zero offset and no targets, which describes a
   // single, non-stereo view.
   query->eyeTransforms[0] = transform;
   query->eyeTransforms[1] = transform;
   query->eyeOffset[0].set(0.0f, 0.0f, 0.0f);
   query->eyeOffset[1].set(0.0f, 0.0f, 0.0f);
   query->headMatrix = transform;
   query->stereoTargets = false;
   query->stereoSeparate = false;
   query->eyeTargets[0] = nullptr;
   query->eyeTargets[1] = nullptr;
   SceneManager* scene = SceneManager::global();
   query->nearPlane = scene ? scene->getNearClip() : 0.1f;
   // The clamped scale is written back, so the preference itself is brought into range: a stored 3
   // becomes 1 and a stored 0 becomes 0.01. With a visible distance of 1000 and a scale of 0.5 the
   // far plane lies at 500.
   const F32 scale = std::clamp(Con::readFloatVariable("$pref::Camera::distanceScale", 1.0f), 0.01f, 1.0f);
   Con::writeFloatVariable("$pref::Camera::distanceScale", scale);
   query->farPlane = (scene ? scene->getVisibleDistance() : 500.0f) * scale;
   // 90 degrees stands if the connection leaves the value alone. The query takes radians, so 90
   // becomes about 1.571.
   F32 fov = 90.0f;
   connection->getControlCameraFov(&fov);
   query->fov = fov * 3.1415927f / 180.0f;
   return true;
}

GameTSCtrl::GameTSCtrl() = default;

bool GameTSCtrl::onAdd()
{
   return GuiControl::onAdd();
}

void GameTSCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   // With this variable set the area is painted black and the method returns before the parent's
   // rendering, so no world is drawn.
   if (Con::readBoolVariable("gDisableTSRender", false))
   {
      device->drawUtilOnDemand()->drawFilledRect(updateRect, ColorI(0, 0, 0, 255));
      return;
   }
   // The black-out is updated only while white-out and damage flash are both below 1, and before
   // the parent renders, so the coming frame can use the new value.
   if (GameConnection* connection = GameConnection::getConnectionToServer())
      if (connection->whiteOut() < 1.0f && connection->damageFlash() < 1.0f)
         connection->updateBlackOut();
   Parent::onRender(offset, updateRect);
}

bool GameTSCtrl::queryCamera(ViewQuery* query)
{
   // The zoom is stepped first so that a change it makes can show in the field of view read right
   // after. It is stepped even when the query then fails.
   stepCameraZoom();
   return fillCameraQueryFromConnection(query);
}

void GameTSCtrl::renderWorld(const RectI&)
{
   renderWorldView();
}

// --- the mouse -----------------------------------------------------------------------------------

namespace
{
/// Three numbers in %g form, cut to the 31 characters a script argument of the view holds.
void formatPoint(char out[32], const Point3F& p)
{
   // %g prints up to six significant digits, so a number such as -1.23457e-05 takes 12 characters
   // and three of them with spaces take 38. The larger buffer holds the full text, and the second
   // call cuts it to 31, which can shorten or drop the last number.
   char text[64];
   std::snprintf(text, sizeof(text), "%g %g %g", p.x, p.y, p.z);
   std::snprintf(out, 32, "%.31s", text);
}
} // namespace

void GameTSCtrl::mouseScriptArguments(const Point2I& mousePoint, char screen[32], char camera[32],
                                      char direction[32])
{
   std::snprintf(screen, 32, "%d %d", mousePoint.x, mousePoint.y);
   // The camera position comes from the last view query, the same one the view was set up with,
   // and is also the origin of the ray below.
   const Point3F position = mLastViewQuery.cameraMatrix.getPosition();
   formatPoint(camera, position);
   // The point reported is the canvas's; the ray goes through it in the control's own pixels.
   const Point2I local = toLocalPoint(mousePoint);
   Point3F world;
   // The depth of 1 merely picks a point along the ray; subtracting the camera position and
   // normalizing leaves the direction.
   unproject(Point3F(F32(local.x), F32(local.y), 1.0f), &world);
   Point3F ray = world - position;
   ray.normalizeGuarded();
   formatPoint(direction, ray);
}

void GameTSCtrl::callMouseScript(const char* method, const GuiInputEvent& event)
{
   char screen[32], camera[32], direction[32];
   mouseScriptArguments(event.mousePoint, screen, camera, direction);
   Con::executeMethod3(this, method, screen, camera, direction);
}

void GameTSCtrl::callIfDefined(const char* method, const GuiInputEvent& event)
{
   // A view that is not registered, is being deleted or has no such method ignores the event, and
   // none of the argument texts are built.
   if (isProperlyAdded() && !isDeleted() && hasMethod(method))
      callMouseScript(method, event);
}

void GameTSCtrl::onMouseDown(const GuiInputEvent& event)
{
   // The parent's handler can lead to script that deletes this view; the hold keeps the object
   // usable until callIfDefined has checked its state.
   SimObjectHold hold(this);
   Parent::onMouseDown(event);
   callIfDefined("onMouseDown", event);
}

void GameTSCtrl::onMouseUp(const GuiInputEvent& event)
{
   Parent::onMouseUp(event);
   callIfDefined("onMouseUp", event);
}

void GameTSCtrl::onRightMouseDown(const GuiInputEvent& event)
{
   Parent::onRightMouseDown(event);
   callIfDefined("onRightMouseDown", event);
}

void GameTSCtrl::onRightMouseUp(const GuiInputEvent& event)
{
   Parent::onRightMouseUp(event);
   callIfDefined("onRightMouseUp", event);
}

void GameTSCtrl::onMiddleMouseDown(const GuiInputEvent& event)
{
   Parent::onMiddleMouseDown(event);
   callIfDefined("onMiddleMouseDown", event);
}

void GameTSCtrl::onMiddleMouseUp(const GuiInputEvent& event)
{
   Parent::onMiddleMouseUp(event);
   callIfDefined("onMiddleMouseUp", event);
}

bool GameTSCtrl::onMouseWheelUp(const GuiInputEvent& event)
{
   // The parent is not called for the wheel, and true is returned whether or not a script method
   // exists, so the event counts as handled.
   callIfDefined("onMouseWheelUp", event);
   return true;
}

bool GameTSCtrl::onMouseWheelDown(const GuiInputEvent& event)
{
   callIfDefined("onMouseWheelDown", event);
   return true;
}

void GameTSCtrl::onMouseMove(const GuiInputEvent&)
{
   // Moves are consumed; with the snap line on they end here at once.
   if (smSnapLine)
      return;
}

// clang-format off
DefineEngineFunctionWithLimits(snapToggle, void, (), , 1, 1,
                               "Prevents mouse movement from being processed. Each call flips the "
                               "switch; the game's 3D view passes no mouse moves to script in either "
                               "state.")
// clang-format on
{
   // The flag is static, so one call changes it for all views of this class, and a second call
   // restores it.
   GameTSCtrl::smSnapLine = !GameTSCtrl::smSnapLine;
}
