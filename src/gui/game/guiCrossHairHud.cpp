/*
 * Draws the cross-hair picture and, when the view ray meets a shape with a name, a health bar for
 * that shape. Each frame starts from the server connection's control object, gives up unless that
 * object is a player or vehicle seen in first person, and lets the parent draw the picture. It
 * then traces from the camera and hands the damage of the shape it hit to the bar drawing. Nothing
 * about the target is kept between frames.
 */
#include "gui/game/guiCrossHairHud.h"

#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/shapeBase.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/game/hudColor.h"
#include "math/mathTypes.h"
#include "scene/objectTypes.h"
#include "scene/sceneContainer.h"
#include "scene/sceneManager.h"

#include <algorithm>

IMPLEMENT_CONOBJECT_FULL(
    GuiCrossHairHud, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Game",
    "Basic cross hair hud. Reacts to state of control object.\nAlso displays health bar for "
    "named objects under the cross hair.");
DefineSimCreateExport(GuiCrossHairHud);
SIM_REF_TYPE(GuiCrossHairHud);

namespace
{
/// What blocks the cross-hair's ray and the shape names' sight.
const U32 kLineOfSightMask = TerrainObjectType | WallObjectType | ShapeBaseObjectType;
} // namespace

GuiCrossHairHud::GuiCrossHairHud() = default;

void GuiCrossHairHud::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiCrossHairHud);
   beginFieldGroup("Damage");
   registerField("damageFillColor", TypeColorF, Offset(mDamageFillColor, GuiCrossHairHud),
                 "As the health bar depletes, this color will represent the health loss amount.");
   registerField("damageFrameColor", TypeColorF, Offset(mDamageFrameColor, GuiCrossHairHud),
                 "Color for the health bar's frame.");
   registerField("damageRect", TypePoint2I, Offset(mDamageRect, GuiCrossHairHud),
                 "Size for the health bar portion of the control.");
   registerField("damageOffset", TypePoint2I, Offset(mDamageOffset, GuiCrossHairHud),
                 "Offset for drawing the damage portion of the health control.");
   endFieldGroup("Damage");
   Parent::initPersistFields();
}

void GuiCrossHairHud::onRender(const Point2I& offset, const RectI& updateRect)
{
   GameConnection* connection = GameConnection::getConnectionToServer();
   if (!connection)
      return;
   ShapeBase* control = dynamic_cast<ShapeBase*>(connection->getControlObject());
   if (!control || !(control->getTypeMask() & (PlayerObjectType | VehicleObjectType)) ||
       !connection->isFirstPerson())
      return;
   // The picture is drawn before the camera is asked for, so a failed camera transform costs only
   // the health bar.
   Parent::onRender(offset, updateRect);

   MatrixF camera;
   if (!connection->computeCameraTransform(0.0f, &camera))
      return;
   SceneManager* scene = SceneManager::global();
   const Point3F start = camera.getPosition();
   // Column 1 is the camera's forward axis; without a scene the ray is 500 units long.
   const Point3F end = start + camera.getColumn(1) * (scene ? scene->getVisibleDistance() : 500.0f);
   SimObjectHold hold(control);
   // The ray starts at the control object's own camera and the mask takes in shapes, so without
   // this the ray could stop on the object itself. No return may come between here and
   // resumeCollision.
   control->suspendCollision();
   RayHitInfo hit;
   if (SceneContainer::global().traceRay(start, end, kLineOfSightMask, &hit))
      if (ShapeBase* shape = dynamic_cast<ShapeBase*>(hit.object))
         if (const char* name = shape->shapeNameTag.text(); name)
         {
            // For a view of 800 by 600 at the origin this is (400, 300); the default offset then
            // puts the bar's top centre at (400, 332).
            const Point2I centre(updateRect.point.x + updateRect.extent.x / 2,
                                 updateRect.point.y + updateRect.extent.y / 2);
            drawDamageBar(centre + mDamageOffset, shape->getDamagePercent(), 1.0f);
         }
   control->resumeCollision();
}

void GuiCrossHairHud::drawDamageBar(const Point2I& topCentre, F32 damage, F32 opacity)
{
   GFXDrawUtil* draw = GFXDevice::get()->drawUtilOnDemand();
   // The opacity overwrites the alpha held in the two colour fields, so an alpha set there does
   // not outlast a draw.
   mDamageFillColor.alpha = opacity;
   mDamageFrameColor.alpha = opacity;
   const RectI frame(topCentre.x - mDamageRect.x / 2, topCentre.y, mDamageRect.x, mDamageRect.y);
   draw->drawRectOutline(frame, hudColor(mDamageFrameColor));
   // Damage outside 0..1 ends as an empty or a full bar. With the default width of 50, damage 0.5
   // gives 0.5 * 49 = 24.5 before the conversion to whole pixels.
   const F32 health = std::clamp(1.0f - damage, 0.0f, 1.0f);
   S32 width = mSaturateS32(F64(health * F32(mDamageRect.x - 1)));
   if (width == 1)
      width = 2;
   if (width <= 0)
      return;
   draw->drawFilledRect(RectI(frame.point.x + 1, frame.point.y + 1, width, mDamageRect.y - 1),
                        hudColor(mDamageFillColor));
}
