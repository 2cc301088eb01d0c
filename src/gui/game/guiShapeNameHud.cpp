/*
 * Draws name labels over the shapes held by the server connection, as a child of a 3D view whose
 * projection turns world points into screen points. Each frame, onRender takes the camera from the
 * connection and passes every candidate shape through distance, view-angle and line-of-sight
 * tests. Survivors go to drawShapeLabel with an opacity from labelOpacity. Collision is suspended
 * around the ray tests and has to be resumed on every path that suspended it.
 */
#include "gui/game/guiShapeNameHud.h"

#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/shapeBase.h"
#include "gfx/gFont.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/3d/guiTSControl.h"
#include "gui/core/guiControlProfile.h"
#include "gui/game/hudColor.h"
#include "scene/objectTypes.h"
#include "scene/sceneContainer.h"
#include "scene/sceneManager.h"

#include <cmath>

IMPLEMENT_CONOBJECT_FULL(GuiShapeNameHud, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Game",
                         "Displays name and damage of ShapeBase objects in its bounds.\nMust be a child of a "
                         "GuiTSCtrl and a server connection must be present.");
DefineSimCreateExport(GuiShapeNameHud);
SIM_REF_TYPE(GuiShapeNameHud);

namespace
{
// Shapes are in the mask as well as terrain and walls, so one shape standing in front of another
// hides its label.
const U32 kNameLineOfSightMask = TerrainObjectType | WallObjectType | ShapeBaseObjectType;
} // namespace

GuiShapeNameHud::GuiShapeNameHud() = default;

void GuiShapeNameHud::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiShapeNameHud);
   beginFieldGroup("Colors");
   registerField("fillColor", TypeColorF, Offset(mFillColor, GuiShapeNameHud),
                 "Standard color for the background of the control.");
   registerField("frameColor", TypeColorF, Offset(mFrameColor, GuiShapeNameHud),
                 "Color for the control's frame.");
   registerField("textColor", TypeColorF, Offset(mTextColor, GuiShapeNameHud),
                 "Color for the text on this control.");
   endFieldGroup("Colors");
   beginFieldGroup("Misc");
   registerField("showFill", TypeBool, Offset(mShowFill, GuiShapeNameHud),
                 "If true, we draw the background color of the control.");
   registerField("showFrame", TypeBool, Offset(mShowFrame, GuiShapeNameHud),
                 "If true, we draw the frame of the control.");
   // Added to the world z of the label's anchor before projection, so its effect on screen shrinks
   // with distance.
   registerField("verticalOffset", TypeF32, Offset(mVerticalOffset, GuiShapeNameHud),
                 "Amount to vertically offset the control in relation to the ShapeBase object in focus.");
   // Used as a fraction of the visible distance: 0.1 of 500 starts the fade at 50.
   registerField(
       "distanceFade", TypeF32, Offset(mDistanceFade, GuiShapeNameHud),
       "Visibility distance (how far the player must be from the ShapeBase object in focus) for this "
       "control to render.");
   endFieldGroup("Misc");
   Parent::initPersistFields();
}

// Linear between the two distances. With a fade distance of 50 and a visible distance of 500, a
// shape at 275 gets 1 - 225 / 450 = 0.5. The caller has already dropped shapes beyond the visible
// distance, which would give a negative result.
F32 GuiShapeNameHud::labelOpacity(F32 distance, F32 fadeDistance, F32 visibleDistance)
{
   if (distance < fadeDistance)
      return 1.0f;
   const F32 opacity = 1.0f - (distance - fadeDistance) / (visibleDistance - fadeDistance);
   // A fade over no distance (distanceFade 1 at the visible distance) leaves nothing to show.
   return std::isfinite(opacity) ? opacity : 0.0f;
}

void GuiShapeNameHud::onRender(const Point2I&, const RectI& updateRect)
{
   GFXDrawUtil* draw = GFXDevice::get()->drawUtilOnDemand();
   if (mShowFill)
      draw->drawFilledRect(updateRect, hudColor(mFillColor));
   GuiTSCtrl* parent = dynamic_cast<GuiTSCtrl*>(getParent());
   GameConnection* connection = GameConnection::getConnectionToServer();
   GameBase* control = connection ? connection->getControlObject() : nullptr;
   // Leaving here or at the camera test below skips the frame outline too, though the fill is
   // already drawn. Both exits come before any collision is suspended.
   if (!parent || !control)
      return;
   MatrixF camera;
   if (!connection->computeCameraTransform(0.0f, &camera))
      return;
   const Point3F cameraPosition = camera.getPosition();
   const Point3F forward = camera.getColumn(1);
   F32 fov = 90.0f;
   connection->getControlCameraFov(&fov);
   const F32 halfFov = fov * 3.1415927f / 180.0f * 0.5f;
   SceneManager* scene = SceneManager::global();
   const F32 visible = scene ? scene->getVisibleDistance() : 500.0f;
   const F32 fade = visible * mDistanceFade;

   SimObjectHold hold(control);
   // The camera may sit inside the controlled object, which would then block every ray; it stays
   // suspended for the whole walk.
   control->suspendCollision();
   for (SimSetTreeIterator walk(connection); SimObject* object = walk.current(); walk.next())
   {
      ShapeBase* shape = dynamic_cast<ShapeBase*>(object);
      if (!shape || shape == control)
         continue;
      const char* name = shape->shapeNameTag.text();
      if (!name)
         continue;
      Point3F point;
      // Players are tested and labelled at the eye, other shapes at their draw position.
      if (shape->getTypeMask() & PlayerObjectType)
      {
         MatrixF eye;
         shape->renderEyeTransform(&eye);
         point = eye.getPosition();
      }
      else
         point = shape->getDrawPosition();
      Point3F d = point - cameraPosition;
      const F32 squared = mDot(d, d);
      // Zero is excluded because the direction is divided by the distance below. Comparing squares
      // spares the root for shapes out of range.
      if (squared == 0.0f || squared > visible * visible)
         continue;
      const F32 distance = std::sqrt(squared);
      // Unit length makes the dot product with the camera's forward axis the cosine of the angle
      // between them. At a fov of 90 the limit is 0.785, which keeps shapes within about 38
      // degrees of the view axis.
      d *= 1.0f / distance;
      // The half angle in radians against the dot product, as the HUD has always compared them.
      if (halfFov > mDot(d, forward))
         continue;
      ShapeBase* mount = shape->mountShape;
      // The ray ends inside the shape, so the shape and its mount must not count as obstacles to
      // their own label. Both resume right after the trace, before any continue, so they can still
      // hide other shapes.
      shape->suspendCollision();
      if (mount)
         mount->suspendCollision();
      RayHitInfo hit;
      const bool blocked = SceneContainer::global().traceRay(cameraPosition, point, kNameLineOfSightMask, &hit);
      shape->resumeCollision();
      if (mount)
         mount->resumeCollision();
      if (blocked)
         continue;
      // Raised only after the trace, so visibility is judged at the shape itself and not at the
      // label's place above it.
      point.z += mVerticalOffset;
      Point3F projected;
      if (!parent->project(point, &projected))
         continue;
      drawShapeLabel(Point2I(S32(projected.x), S32(projected.y)), name,
                     labelOpacity(distance, fade, visible));
   }
   control->resumeCollision();
   if (mShowFrame)
      draw->drawRectOutline(updateRect, hudColor(mFrameColor));
}

void GuiShapeNameHud::drawShapeLabel(const Point2I& point, const char* name, F32 opacity)
{
   GFont* font = mProfile ? mProfile->font() : nullptr;
   if (!font)
      return;
   // Half the text width to the left and a full line up: a label 60 wide and 14 high for point
   // (100, 50) starts at (70, 36).
   const Point2I at(point.x - S32(font->textWidth(name) / 2), point.y - S32(font->getHeight()));
   // Overwrites the field's own alpha for each label, so distance alone sets the opacity.
   mTextColor.alpha = opacity;
   GFXDrawUtil* draw = GFXDevice::get()->drawUtilOnDemand();
   draw->setModulationColor(hudColor(mTextColor));
   draw->drawTextString(font, at, name);
   draw->resetModulationColor();
}
