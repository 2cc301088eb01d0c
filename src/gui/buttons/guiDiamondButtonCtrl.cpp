/*
 * Loads up to four state images for a button and picks one of them at each draw from the active,
 * pressed, on and hover flags. setBitmap stores the interned name and loads images while the
 * control is awake; onWake runs it again with the stored name, and onSleep drops the handles but
 * keeps the name. The mouse handlers set mDepressed and mHighlighted, which stateTexture reads for
 * onRender. pointInControl works from position and size alone, so the hit area does not depend on
 * the images.
 */
#include "gui/buttons/guiDiamondButtonCtrl.h"

#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/strings/internTable.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxTextureProfile.h"
#include "gui/core/guiControlProfile.h"

#include <string>

IMPLEMENT_CONOBJECT_FULL(GuiDiamondButtonCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Buttons", "");
DefineSimCreateExport(GuiDiamondButtonCtrl);
SIM_REF_TYPE(GuiDiamondButtonCtrl);

ConsoleDocClass(GuiDiamondButtonCtrl,
                "@brief A diamond-shaped image button: only the diamond inside its rectangle takes the "
                "mouse, and the corners pass it to controls behind.\n\n"
                "Its images come from bitmap and the _n, _h, _d and _i files beside it. Entering the "
                "diamond calls onMouseEnter(modifier, mousePoint, mouseClickCount).\n\n"
                "@ingroup GuiButtons");

namespace
{
// A failed load comes back as a null handle, which is what the fallbacks in setBitmap test for.
GFXTexHandle loadState(const String& path, const char* description)
{
   GFXTexHandle handle;
   if (!handle.assignFromFile(path, &GFXDefaultStaticDiffuseProfile, description))
      handle = nullptr;
   return handle;
}

/// The same-side test of one triangle: the point is inside or on an edge.
bool inTriangle(F64 px, F64 py, F64 ax, F64 ay, F64 bx, F64 by, F64 cx, F64 cy)
{
   // Twice the signed area of the three points: the sign tells on which side of the line through
   // points 2 and 3 the first point lies, and zero means it is on the line.
   auto side = [](F64 x1, F64 y1, F64 x2, F64 y2, F64 x3, F64 y3)
   { return (x1 - x3) * (y2 - y3) - (x2 - x3) * (y1 - y3); };
   // Each pair compares the point with the triangle's remaining corner against one edge. Comparing
   // signs, not expecting a fixed one, makes the test work for either winding; pointInControl
   // passes its upper and lower halves with opposite windings.
   const F64 d1 = side(px, py, ax, ay, bx, by);
   const F64 d2 = side(cx, cy, ax, ay, bx, by);
   const F64 d3 = side(px, py, bx, by, cx, cy);
   const F64 d4 = side(ax, ay, bx, by, cx, cy);
   const F64 d5 = side(px, py, cx, cy, ax, ay);
   const F64 d6 = side(bx, by, cx, cy, ax, ay);
   return d1 * d2 >= 0.0 && d3 * d4 >= 0.0 && d5 * d6 >= 0.0;
}

/// Calls the script method with the event's modifier flags, mouse point and click count.
void raiseMouseScriptEvent(GuiControl* control, const char* method, const GuiInputEvent& event)
{
   // The named strings own the text until the call returns. The point travels as one argument, so
   // x 12 and y 7 arrive as "12 7".
   const std::string modifier = std::to_string(event.modifier);
   const std::string point = std::to_string(event.mousePoint.x) + " " + std::to_string(event.mousePoint.y);
   const std::string clicks = std::to_string(event.mouseClickCount);
   Con::executeMethod3(control, method, modifier.c_str(), point.c_str(), clicks.c_str());
}
} // namespace

GuiDiamondButtonCtrl::GuiDiamondButtonCtrl()
{
   mBitmapName = gInternTable->intern("");
   mExtent.set(140, 30);
}

GuiDiamondButtonCtrl::~GuiDiamondButtonCtrl()
{
   releaseTextures();
}

void GuiDiamondButtonCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiDiamondButtonCtrl);
   Parent::initPersistFields();
   registerField("bitmap", TypeFilename, Offset(mBitmapName, GuiDiamondButtonCtrl));
}

void GuiDiamondButtonCtrl::releaseTextures()
{
   mTextureNormal = nullptr;
   mTextureHilight = nullptr;
   mTextureDepressed = nullptr;
   mTextureInactive = nullptr;
}

void GuiDiamondButtonCtrl::setBitmap(const char* name)
{
   mBitmapName = gInternTable->intern(name ? name : "");
   // Asleep, only the name changes; the images follow at the next wake.
   if (!mAwake)
      return;
   if (!*mBitmapName)
      releaseTextures();
   else
   {
      // The names are built as Strings: no fixed work buffer to outgrow.
      const String base(mBitmapName);
      // The order of the loads matters, because later states borrow from earlier ones. With only
      // name and name_h present, pressed shows name_h and inactive shows name. With only name_d
      // present, the other three handles stay null and those states draw as text.
      mTextureNormal = loadState(base, "GUiDiamondButtonCtrl mTextureNormal");
      if (!mTextureNormal)
         mTextureNormal = loadState(base + "_n", "GUiDiamondButtonCtrl mTextureNormal");
      mTextureHilight = loadState(base + "_h", "GUiDiamondButtonCtrl mTextureHilight");
      if (!mTextureHilight)
         mTextureHilight = mTextureNormal;
      mTextureDepressed = loadState(base + "_d", "GUiDiamondButtonCtrl mTextureDepressed");
      if (!mTextureDepressed)
         mTextureDepressed = mTextureHilight;
      mTextureInactive = loadState(base + "_i", "GUiDiamondButtonCtrl mTextureInactive");
      if (!mTextureInactive)
         mTextureInactive = mTextureNormal;
   }
   requestRedraw();
}

bool GuiDiamondButtonCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Waking makes the button active, even if it was switched off before.
   setActive(true);
   setBitmap(mBitmapName);
   return true;
}

void GuiDiamondButtonCtrl::onSleep()
{
   releaseTextures();
   GuiControl::onSleep();
}

void GuiDiamondButtonCtrl::inspectPostApply()
{
   GuiControl::inspectPostApply();
   // A size of 0 by 0 is replaced by the normal image's size. One zero side is not enough, and
   // without a loaded image the size stays as it is.
   if (mExtent.x == 0 && mExtent.y == 0 && mTextureNormal)
      setExtent(Point2I(S32(mTextureNormal->getWidth()), S32(mTextureNormal->getHeight())));
}

bool GuiDiamondButtonCtrl::pointInControl(const Point2I& parentCoordPoint)
{
   // The point is in the parent's coordinates, so the corners include mPosition. Floating point
   // keeps half pixels: y 0 and height 31 put the middle at 15.5.
   const F64 x = mPosition.x, y = mPosition.y, w = mExtent.x, h = mExtent.y;
   const F64 px = parentCoordPoint.x, py = parentCoordPoint.y;
   const F64 leftX = x, midY = y + h / 2.0, rightX = x + w, midX = x + w / 2.0;
   // At position (10, 20) and size 140x30 the corners are (10, 35), (150, 35), (80, 20) and (80,
   // 50). The rectangle's corner (10, 20) fails both halves, while the centre (80, 35) lies on
   // their shared edge and passes.
   return inTriangle(px, py, leftX, midY, rightX, midY, midX, y) ||
          inTriangle(px, py, leftX, midY, rightX, midY, midX, y + h);
}

// --- mouse -----------------------------------------------------------------------------------------------

void GuiDiamondButtonCtrl::onMouseDown(const GuiInputEvent& event)
{
   if (!mActive)
      return;
   if (mProfile && mProfile->mCanKeyFocus)
      setFirstResponder();
   playDownSound();
   // onMouseEnter and onMouseLeave ask for this lock to tell a held press from plain hovering.
   lockMouse();
   mDepressed = true;
   requestRedraw();
}

void GuiDiamondButtonCtrl::onMouseUp(const GuiInputEvent& event)
{
   // The lock goes on every release, also when the button went inactive while held.
   unlockMouse();
   if (!mActive)
      return;
   requestRedraw();
   // The press is read and cleared before onAction, so code run by the action finds the button
   // released. Leaving the diamond while holding has already cleared mDepressed, so a release out
   // there does not fire.
   const bool fire = mDepressed;
   mDepressed = false;
   if (fire)
      onAction();
}

void GuiDiamondButtonCtrl::onMouseEnter(const GuiInputEvent& event)
{
   requestRedraw();
   // Coming back with the mouse held restores the press that onMouseLeave cleared. This return
   // plays no sound and calls no script method.
   if (isMouseLocked())
   {
      mDepressed = true;
      mHighlighted = true;
      return;
   }
   if (mActive)
      playOverSound();
   mHighlighted = true;
   // An inactive button makes this call too; only the sound depends on mActive.
   raiseMouseScriptEvent(this, "onMouseEnter", event);
}

void GuiDiamondButtonCtrl::onMouseLeave(const GuiInputEvent& event)
{
   requestRedraw();
   if (isMouseLocked())
      mDepressed = false;
   mHighlighted = false;
}

// --- drawing ---------------------------------------------------------------------------------------------

GFXTextureObject* GuiDiamondButtonCtrl::stateTexture() const
{
   // Inactive is tested first, so it hides a pressed, on or hover state.
   if (!mActive)
      return mTextureInactive ? mTextureInactive : mTextureNormal;
   if (mDepressed || mStateOn)
      return mTextureDepressed;
   if (mHighlighted)
      return mTextureHilight ? mTextureHilight : mTextureNormal;
   return mTextureNormal;
}

void GuiDiamondButtonCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   GFXTextureObject* texture = stateTexture();
   GFXDevice* device = GFXDevice::get();
   if (!texture || !device)
   {
      Parent::onRender(offset, updateRect);
      return;
   }
   GFXDrawUtil* draw = device->drawUtilOnDemand();
   // Clears a tint left by earlier drawing, which would otherwise colour the image.
   draw->resetModulationColor();
   draw->drawTextureStretched(texture, RectI(offset, mExtent), 0, GFXTextureFilterPoint);
   renderChildren(offset, updateRect);
}

// clang-format off
DefineSimConsoleMethod(GuiDiamondButtonCtrl, setBitmap, void, ( const char* path ), , 3, 3, "")
{
   object->setBitmap(path);
}
// clang-format on
