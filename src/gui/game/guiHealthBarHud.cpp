/*
 * Draws a player's health or energy as a bar, in layers: background, bar, frame. Each frame reads
 * the fraction from the control object and keeps it for value(), lets pulseAlpha turn it and the
 * virtual clock into the bar's alpha, and scales the update rectangle by it. With no player under
 * control nothing is drawn and the last fraction stays.
 */
#include "gui/game/guiHealthBarHud.h"

#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/shapeBase.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/game/hudColor.h"
#include "platform/platformTime.h"
#include "scene/objectTypes.h"

IMPLEMENT_CONOBJECT_FULL(
    GuiHealthBarHud, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Game",
    "A basic health bar. Shows the damage value of the current\nPlayerObjectType control "
    "object.");
DefineSimCreateExport(GuiHealthBarHud);
SIM_REF_TYPE(GuiHealthBarHud);

GuiHealthBarHud::GuiHealthBarHud() = default;

void GuiHealthBarHud::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiHealthBarHud);
   beginFieldGroup("Colors");
   registerField("fillColor", TypeColorF, Offset(mFillColor, GuiHealthBarHud),
                 "Standard color for the background of the control.");
   registerField("frameColor", TypeColorF, Offset(mFrameColor, GuiHealthBarHud),
                 "Color for the control's frame.");
   registerField("damageFillColor", TypeColorF, Offset(mDamageFillColor, GuiHealthBarHud),
                 "As the health bar depletes, this color will represent the health loss amount.");
   endFieldGroup("Colors");
   beginFieldGroup("Pulse");
   registerField("pulseRate", TypeS32, Offset(mPulseRate, GuiHealthBarHud),
                 "Speed at which the control will pulse.");
   registerField("pulseThreshold", TypeF32, Offset(mPulseThreshold, GuiHealthBarHud),
                 "Health level the control must be under before the control will pulse.");
   endFieldGroup("Pulse");
   beginFieldGroup("Misc");
   registerField("showFill", TypeBool, Offset(mShowFill, GuiHealthBarHud),
                 "If true, we draw the background color of the control.");
   registerField("showFrame", TypeBool, Offset(mShowFrame, GuiHealthBarHud),
                 "If true, we draw the frame of the control.");
   registerField("displayEnergy", TypeBool, Offset(mDisplayEnergy, GuiHealthBarHud),
                 "If true, display the energy value rather than the damage value.");
   endFieldGroup("Misc");
   Parent::initPersistFields();
}

// With a period of 1000 ms the alpha climbs from 0 to 1 in the first half and falls back in the
// second: at 250 it is 0.5, at 500 it is 1, and at 750 the 1.5 is folded back to 0.5. A value
// equal to the threshold does not pulse.
F32 GuiHealthBarHud::pulseAlpha(U32 now, F32 value) const
{
   // A pulse period of no length, or a negative one, does not pulse.
   if (mPulseRate <= 0 || !(mPulseThreshold > value))
      return 1.0f;
   const U32 t = now % U32(mPulseRate);
   const F32 a = 2.0f * F32(t) / F32(mPulseRate);
   return a <= 1.0f ? a : 2.0f - a;
}

void GuiHealthBarHud::onRender(const Point2I&, const RectI& updateRect)
{
   GameConnection* connection = GameConnection::getConnectionToServer();
   ShapeBase* control = connection ? dynamic_cast<ShapeBase*>(connection->getControlObject()) : nullptr;
   if (!control || !(control->getTypeMask() & PlayerObjectType))
      return;
   // Damage is the fraction lost, so health is its complement: damage 0.25 gives 0.75.
   mValue = mDisplayEnergy ? control->getEnergyPercent() : 1.0f - control->getDamagePercent();
   GFXDrawUtil* draw = GFXDevice::get()->drawUtilOnDemand();
   if (mShowFill)
      draw->drawFilledRect(updateRect, hudColor(mFillColor));
   // A zero rate leaves the alpha set in damageFillColor alone; a nonzero one overwrites it each
   // frame, with 1 when the bar is not pulsing.
   if (mPulseRate != 0)
      mDamageFillColor.alpha = pulseAlpha(Platform::virtualMillis(), mValue);
   RectI bar = updateRect;
   if (mExtent.x > mExtent.y)
      bar.extent.x = mSaturateS32(F64(F32(updateRect.extent.x) * mValue));
   else
   {
      // The top edge moves down by what is missing so that the bottom stays fixed: at height 100
      // and value 0.25 the bar is 25 high and starts 75 below the top.
      const S32 height = mSaturateS32(F64(F32(updateRect.extent.y) * mValue));
      bar.point.y = updateRect.point.y + updateRect.extent.y - height;
      bar.extent.y = height;
   }
   draw->drawFilledRect(bar, hudColor(mDamageFillColor));
   if (mShowFrame)
      draw->drawRectOutline(updateRect, hudColor(mFrameColor));
}
