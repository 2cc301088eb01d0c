/*
 * Implements the parts of a window that need no platform code: modifier translation, the input
 * generator, size locking and forwarding to the cursor controller. The installed graphics hooks
 * are also held here, one set shared by all windows.
 */
#include "windowManager/platformWindow.h"

#include "sim/actionMap.h"
#include "windowManager/platformCursorController.h"
#include "windowManager/windowInputGenerator.h"

namespace
{
WindowGraphicsHooks gGraphicsHooks;

struct ModifierRow
{
   U32 windowBit;
   U32 eventBit;
};

const ModifierRow kModifierRows[] = {
    {IDM_LALT, SI_LALT},   {IDM_RALT, SI_RALT},   {IDM_LSHIFT, SI_LSHIFT}, {IDM_RSHIFT, SI_RSHIFT},
    {IDM_LCTRL, SI_LCTRL}, {IDM_RCTRL, SI_RCTRL}, {IDM_LOPT, SI_LOPT},     {IDM_ROPT, SI_ROPT},
};
} // namespace

namespace WindowGraphics
{
void setHooks(const WindowGraphicsHooks& hooks)
{
   gGraphicsHooks = hooks;
}

const WindowGraphicsHooks& hooks()
{
   return gGraphicsHooks;
}
} // namespace WindowGraphics

U32 PlatformWindow::eventModifiersOf(U32 windowModifiers)
{
   U32 modifiers = 0;
   // Bits without a row are dropped. For example 0x048, IDM_LSHIFT with IDM_RCTRL, becomes
   // SI_LSHIFT with SI_RCTRL.
   for (const ModifierRow& row : kModifierRows)
      if (windowModifiers & row.windowBit)
         modifiers |= row.eventBit;
   return modifiers;
}

PlatformWindow::PlatformWindow()
{
   mInputGenerator = new WindowInputGenerator(this);
}

PlatformWindow::~PlatformWindow()
{
   // The window owns both objects; the cursor controller may be null, as the base constructor
   // makes none.
   delete mCursorController;
   mCursorController = nullptr;
   delete mInputGenerator;
   mInputGenerator = nullptr;
}

WindowInputGenerator* PlatformWindow::attachInputTarget(IProcessInput* target)
{
   mInputGenerator->setInputTarget(target);
   return mInputGenerator;
}

bool PlatformWindow::isKeyBoundGlobally(U32 modifiers, U32 keyCode) const
{
   if (!mInputGenerator)
      return false;
   ActionMap* global = ActionMap::getGlobalMap();
   return global && global->hasBinding(KeyboardDeviceType, 0, modifiers, keyCode);
}

void PlatformWindow::setOffscreen(bool offscreen)
{
   mOffscreen = offscreen;
   // Turning offscreen off does not deactivate the generator again.
   if (offscreen)
      mInputGenerator->setActive(true);
}

void PlatformWindow::lockSize(bool locked)
{
   mSizeLocked = locked;
   // The size is captured at each locking call, so locking again after a resize takes the new
   // size; unlocking leaves the old value in place.
   if (locked)
      mLockedSize = boundsRect().extent;
}

void PlatformWindow::setCursorPosition(S32 x, S32 y)
{
   if (mCursorController)
      mCursorController->setCursorPosition(x, y);
}

Point2I PlatformWindow::cursorPosition()
{
   // Without a controller the position reads as (0, 0), the same as a real cursor in that corner.
   return mCursorController ? mCursorController->cursorPosition() : Point2I(0, 0);
}

void PlatformWindow::setCursorVisible(bool visible)
{
   if (mCursorController)
      mCursorController->setCursorVisible(visible);
}

bool PlatformWindow::isCursorVisible()
{
   return mCursorController && mCursorController->isCursorVisible();
}
