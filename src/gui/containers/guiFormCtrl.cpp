/*
 * Implements two containers with a title bar, which share the header measuring, the bar drawing
 * and the mouse state. Waking measures the header from the profile's images and font; layout, hit
 * tests and drawing then rely on that height. The form fits its caption whenever it is resized
 * while awake, keeps a shortened copy for drawing, and passes clicks below the title to its
 * content. The pane toggles on a press and release on its header, which resizes it and hides or
 * shows its first child. A resize may end in the control's deletion, so the code tests isDeleted()
 * before touching members again.
 */
#include "gui/containers/guiFormCtrl.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/strings/internTable.h"
#include "gfx/gFont.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/core/guiControlProfile.h"
#include "gui/utility/guiMenuBar.h"

#include <algorithm>

IMPLEMENT_CONOBJECT_FULL(GuiFormCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Containers", "");
DefineSimCreateExport(GuiFormCtrl);
SIM_REF_TYPE(GuiFormCtrl);

ConsoleDocClass(GuiFormCtrl, "@brief An editor form: a title bar with its caption over one content child, "
                             "with an optional menu bar.\n\n@internal");

IMPLEMENT_CONOBJECT_FULL(GuiPaneControl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Containers",
                         "A container that wraps a single child control displaying a header\n"
                         "with a caption above it.  If enabled, the pane can be collapsed and expanded\n"
                         "by clicking the header.");
DefineSimCreateExport(GuiPaneControl);
SIM_REF_TYPE(GuiPaneControl);

ConsoleDocClass(
    GuiPaneControl,
    "@brief A collapsable pane control.\n\n"
    "It holds one child under a header showing its caption; a click on the header of a collapsable "
    "pane hides or shows the child. With a bitmap array in the profile, the first image is drawn while "
    "the pane is collapsed and the second while it is expanded; the third to fifth images draw the bar "
    "beside the caption.\n\n@ingroup GuiContainers");

// clang-format off
typedef void (*GuiFormCallbackHost)(GuiFormCtrl* control);
DefineSimCallbackSlot(GuiFormCtrl, onResize, GuiFormCallbackHost, (),
   "Called when the control is resized.");
// clang-format on

namespace
{
using GFXDrawing::drawUtil;

/// The title-bar size from images 0 and 1 of a usable bitmap array, raised to the font's height.
Point2I titleBarSize(GuiControlProfile* profile)
{
   // Without usable images the header keeps the same 20 by 20 that mThumbSize starts with.
   if (!profile || !profile->mUseBitmapArray || profile->constructBitmapArray() < 1)
      return Point2I(20, 20);
   const RectI a = profile->bitmapArrayRect(0), b = profile->bitmapArrayRect(1);
   // Each dimension takes the larger image: 16 by 12 and 14 by 18 give 16 by 18, and a font 20
   // high raises that to 16 by 20.
   Point2I size(std::max(a.extent.x, b.extent.x), std::max(a.extent.y, b.extent.y));
   // Without a font the images alone give the height.
   if (GFont* font = profile->font())
      size.y = std::max(size.y, S32(font->getHeight()));
   return size;
}

using RectMath::clampToS32;

/// The three-part bar of images 2 to 4 from 'left' to 'right' with its middle stretched, the
/// middle drawn only near the update rectangle.
void drawBar(GuiControlProfile* profile, S64 left, S64 right, S64 top, const RectI& updateRect)
{
   GFXDrawUtil* draw = drawUtil();
   GFXTextureObject* texture = profile->texture();
   if (!draw || !texture)
      return;
   const RectI start = profile->bitmapArrayRect(2), middle = profile->bitmapArrayRect(3);
   draw->drawTexturePartAt(texture, Point2I(clampToS32(left), clampToS32(top)), start);
   // The middle begins right after the start image: with left 0, a start image 8 wide and right
   // 100, it covers 8 to 100, a width of 92.
   const S64 x2 = left + start.extent.x;
   const S64 width = right - x2;
   // A bar too short for a middle shows just its start image. The source rectangle leaves out the
   // outermost column on each side, so a middle image 10 wide stretches its inner 8.
   if (width > 0)
      draw->drawTexturePartStretched(
          texture, RectMath::withinReach(x2, top, width, middle.extent.y, updateRect, RectMath::DrawReach),
          RectI(middle.point.x + 1, middle.point.y, middle.extent.x - 2, middle.extent.y));
}
} // namespace

// --- the form --------------------------------------------------------------------------------------------

GuiFormCtrl::GuiFormCtrl()
{
   mMinExtent.set(200, 100);
   mActive = true;
   mIsContainer = true;
   mContentLibrary = mContent = gInternTable->intern("");
   setFlag(saveDynamicFields, true);
}

GuiFormCtrl::~GuiFormCtrl()
{
   // The form owns its menu bar. dropObject clears the pointer when the bar is removed earlier, so
   // only one still attached is deleted here.
   if (mMenuBar && !mMenuBar->isDeleted())
      mMenuBar->deleteObject();
}

bool GuiFormCtrl::setHasMenuField(void* object, void*, const char*, const char* value)
{
   // setHasMenu writes mHasMenu itself, because the flag must change together with the creation or
   // deletion of the menu bar.
   static_cast<GuiFormCtrl*>(object)->setHasMenu(Con::textToBool(value));
   return false;
}

void GuiFormCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiFormCtrl);
   registerField("caption", TypeRealString, Offset(mCaption, GuiFormCtrl));
   registerField("contentLibrary", TypeString, Offset(mContentLibrary, GuiFormCtrl));
   registerField("content", TypeString, Offset(mContent, GuiFormCtrl));
   registerField("movable", TypeBool, Offset(mMovable, GuiFormCtrl));
   registerFieldWithAccessors("hasMenu", TypeBool, Offset(mHasMenu, GuiFormCtrl), setHasMenuField,
                              defaultFieldGetFn, "");
   Parent::initPersistFields();
}

void GuiFormCtrl::onResize()
{
   // A callback installed in the slot replaces the script method; the script is called only when
   // the slot is empty and the form is registered.
   if (cbGuiFormCtrl_onResize)
      cbGuiFormCtrl_onResize(this);
   else if (isProperlyAdded())
      Con::executeMethod0(this, "onResize");
}

S32 GuiFormCtrl::getMenuID() const
{
   // 0 stands for a form without a menu bar.
   return mMenuBar ? S32(mMenuBar->getId()) : 0;
}

void GuiFormCtrl::setHasMenu(bool value)
{
   if (value == mHasMenu)
      return;
   if (!value)
   {
      // The pointer and flag are cleared before the deletion, so that dropObject, if it runs
      // during it, finds no menu bar to forget.
      GuiMenuBar* menu = mMenuBar;
      mMenuBar = nullptr;
      mHasMenu = false;
      if (menu)
         menu->deleteObject();
      return;
   }
   if (!mMenuBar)
   {
      GuiMenuBar* menu = new GuiMenuBar();
      // Field by field as a GUI file would set them; the class keeps its trailing blank.
      const char* fields[][2] = {{"profile", "GuiFormMenuBarProfile"},
                                 {"horizSizing", "right"},
                                 {"vertSizing", "bottom"},
                                 {"extent", "16 16"},
                                 {"minExtent", "16 16"},
                                 {"position", "0 0"},
                                 {"class", "FormMenuBarClass "}};
      for (const auto& field : fields)
         menu->storeFieldValue(gInternTable->intern(field[0]), nullptr, field[1]);
      // A menu bar that fails to register is freed with a plain delete, and mHasMenu stays false,
      // so a later call can try again.
      if (!menu->registerWithSim())
      {
         delete menu;
         return;
      }
      menu->enableTicking(true);
      mMenuBar = menu;
   }
   // The flag must be set before the add, because addObject counts by it. A form that already
   // holds its content has size 1, which is full without the flag; the menu bar would then be
   // handed to the parent.
   mHasMenu = true;
   addObject(mMenuBar);
}

void GuiFormCtrl::addObject(SimObject* object)
{
   // Full means one child without a menu bar and two with it.
   const bool full = mHasMenu ? size() > 1 : size() > 0;
   if (full)
   {
      Con::warnPrintf("GuiFormCtrl::addObject - Forms may only have one *direct* child - Placing on Parent!");
      // The surplus object goes to the form's parent; if there is none, it is not added anywhere.
      if (GuiControl* parent = getParent())
         parent->addObject(object);
      return;
   }
   // Among child controls, only nested forms are allowed to be saved; for other controls saving is
   // turned off as they are added.
   if (GuiControl* control = dynamic_cast<GuiControl*>(object))
      control->allowSaving(dynamic_cast<GuiFormCtrl*>(object) != nullptr);
   Parent::addObject(object);
}

void GuiFormCtrl::dropObject(SimObject* object)
{
   // The menu bar is forgotten before it leaves the child list, so the destructor won't delete one
   // that no longer belongs to this form.
   if (mMenuBar && object == mMenuBar)
   {
      mHasMenu = false;
      mMenuBar = nullptr;
   }
   Parent::dropObject(object);
}

bool GuiFormCtrl::acceptsChild(SimObject* object)
{
   // Stricter than addObject: with a menu the size must be exactly 1, without one exactly 0.
   return Parent::acceptsChild(object) && size() == (mHasMenu ? 1u : 0u);
}

bool GuiFormCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Measured after the parent has woken, since the size comes from the profile's images and font.
   mThumbSize = titleBarSize(mProfile);
   return true;
}

bool GuiFormCtrl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   // False does not mean that the size stayed as it was. A form that is asleep or has no images is
   // resized by the parent class, but its caption isn't fitted and onResize isn't raised.
   if (!Parent::resize(newPosition, newExtent) || isDeleted() || !mAwake || !mProfile ||
       mProfile->constructBitmapArray() < 1)
      return false;
   // Room for the caption between the title image and the bar's end image: a form 200 wide with an
   // end image of 10 and a thumb of 20 leaves 170.
   const S64 available = S64(mExtent.x) - mProfile->bitmapArrayRect(4).extent.x - mThumbSize.x;
   const S64 textWidth = measureText(mCaption.chars());
   if (available < textWidth)
   {
      mUseSmallCaption = true;
      // Emptied first, so the short caption stays empty when not even "..." fits.
      mSmallCaption = String();
      const char* text = mCaption.chars();
      // Runs from the full length down, so the first candidate that fits is the longest one.
      // "Inspector" cut at n = 4 becomes "Insp...", and n = 0 leaves the dots alone. A cut text
      // must be narrower than the room, while the whole caption may fill it exactly.
      for (S32 n = S32(mCaption.byteLength()); n >= 0; n--)
      {
         // Cut only between characters of the UTF-8 text.
         if ((U8(text[n]) & 0xC0) == 0x80)
            continue;
         String candidate(text, U32(n));
         candidate += "...";
         if (S64(measureText(candidate.chars())) < available)
         {
            mSmallCaption = candidate;
            break;
         }
      }
   }
   else
      mUseSmallCaption = false;
   // Raised last, once the caption is settled, because the handler may delete the form; no member
   // is touched after it.
   onResize();
   return true;
}

void GuiFormCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   GFXDrawUtil* draw = drawUtil();
   if (!draw || !mProfile)
      return;
   // In 64 bits, the content drawn only near the update rectangle: a form at the integer limits.
   const S64 w = mExtent.x, h = mExtent.y;
   const RectI content = RectMath::withinReach(offset.x, S64(offset.y) + mThumbSize.y, w, h - mThumbSize.y,
                                               updateRect, RectMath::DrawReach);
   if (mProfile->mOpaque)
      draw->drawFilledRect(content, mProfile->mFillColor);
   if (mProfile->mBorder != 0)
      drawProfileBorder(content, mProfile);
   if (size() == 0)
   {
      draw->setModulationColor(ColorI(0, 0, 0, 255));
      drawAlignedText(content.point, content.extent, "[none]", false);
   }
   // The bar needs images 2 to 4. With fewer than five images neither the bar nor the caption is
   // drawn.
   if (mProfile->constructBitmapArray() >= 5)
   {
      draw->resetModulationColor();
      const RectI start = mProfile->bitmapArrayRect(2), middle = mProfile->bitmapArrayRect(3),
                  end = mProfile->bitmapArrayRect(4);
      // Centres the bar in the title: a thumb 20 high and a middle image 12 high put it 4 below
      // the top.
      const S64 barTop = mThumbSize.y / 2 - middle.extent.y / 2 + S64(offset.y);
      const S64 x2 = S64(offset.x) + start.extent.x;
      const S64 middleWidth = w - start.extent.x - end.extent.x + 1;
      drawBar(mProfile, offset.x, x2 + middleWidth, barTop, updateRect);
      if (mProfile->texture())
         draw->drawTexturePartAt(mProfile->texture(),
                                 Point2I(clampToS32(x2 + middleWidth), clampToS32(barTop)), end);
      // The second font colour marks the pointer being over the title. It is set after the bar,
      // whose images are drawn unmodulated.
      draw->setModulationColor(mTitle.mouseOver ? mProfile->mFontColors[1] : mProfile->fontColor());
      drawAlignedText(Point2I(clampToS32(S64(offset.x) + mThumbSize.x), offset.y),
                      Point2I(clampToS32(w - end.extent.x - mThumbSize.x), mThumbSize.y),
                      (mUseSmallCaption ? mSmallCaption : mCaption).chars(), false);
   }
   renderChildren(offset, updateRect);
}

void GuiFormCtrl::onMouseDown(const GuiInputEvent& event)
{
   const Point2I local = toLocalPoint(event.mousePoint);
   if (local.y < mThumbSize.y)
   {
      lockMouse();
      mGrabMoves = mMovable;
      mTitle.depressed = true;
      requestRedraw();
   }
   if (mGrabMoves)
   {
      lockMouse();
      return;
   }
   // The press is passed on to the control found under the pointer. The form itself is excluded,
   // or this handler would call itself without end.
   GuiControl* hit = findHitControl(local, -1);
   if (hit && hit != this)
      hit->onMouseDown(event);
}

void GuiFormCtrl::onMouseUp(const GuiInputEvent&)
{
   if (!mActive)
      return;
   unlockMouse();
   requestRedraw();
}

void GuiFormCtrl::onMouseMove(const GuiInputEvent& event)
{
   // The hover flag follows each move, the depressed flag only while the mouse is locked. With a
   // title 20 high, a locked move from y 5 to y 40 clears both.
   mTitle.move(toLocalPoint(event.mousePoint).y < mThumbSize.y, isMouseLocked());
}

void GuiFormCtrl::onMouseEnter(const GuiInputEvent&)
{
   requestRedraw();
   // Entering anywhere counts as being over the title until the next move checks the height.
   mTitle.cross(true, isMouseLocked());
}

void GuiFormCtrl::onMouseLeave(const GuiInputEvent&)
{
   requestRedraw();
   mTitle.cross(false, isMouseLocked());
}

// --- the pane --------------------------------------------------------------------------------------------

GuiPaneControl::GuiPaneControl()
{
   mMinExtent.set(16, 16);
   mActive = true;
   mIsContainer = true;
   mCaptionID = gInternTable->intern("");
}

void GuiPaneControl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiPaneControl);
   beginFieldGroup("Pane");
   registerField("caption", TypeRealString, Offset(mCaption, GuiPaneControl),
                 "Text label to display as the pane header.");
   registerField("captionID", TypeString, Offset(mCaptionID, GuiPaneControl),
                 "String table text ID to use as caption string (overrides 'caption').");
   registerField("collapsable", TypeBool, Offset(mCollapsable, GuiPaneControl),
                 "Whether the pane can be collapsed by clicking its header.");
   registerField("barBehindText", TypeBool, Offset(mBarBehindText, GuiPaneControl),
                 "Whether to draw the bitmapped pane bar behind the header text, too.");
   endFieldGroup("Pane");
   Parent::initPersistFields();
}

bool GuiPaneControl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Unlike the form, which measures its title without a font if need be, a pane refuses to wake
   // without one.
   if (!mProfile || !mProfile->font())
   {
      Con::errorPrintf("GuiPaneControl::onWake - profile has no valid font");
      return false;
   }
   // Applied on each wake, so a caption ID that resolves replaces the caption text.
   if (mCaptionID && *mCaptionID)
      applyCaptionIdVariable(mCaptionID);
   mThumbSize = titleBarSize(mProfile);
   return true;
}

void GuiPaneControl::applyCaptionIdVariable(const char* name)
{
   // -1 doubles as the default for a missing variable, so in that case both the ID and the caption
   // keep their values.
   const S32 id = Con::readIntVariable(name, -1);
   if (id == -1)
      return;
   // Interned because the member stores just a pointer, which must outlive the caller's string.
   mCaptionID = gInternTable->intern(name);
   applyCaptionId(id);
}

void GuiPaneControl::applyCaptionId(S32 id)
{
   const char* text = getLocalizedString(id);
   mCaption = text ? text : "";
}

bool GuiPaneControl::resize(const Point2I& newPosition, const Point2I& newExtent)
{
   if (!Parent::resize(newPosition, newExtent))
      return false;
   if (isDeleted())
      return true;
   // Only the width is taken over, so that a collapsed pane keeps its expanded height. A pane of
   // 200 by 150 that is collapsed and then widened to 300 expands to 300 by 150.
   mOriginalExtent.x = mExtent.x;
   // The child fills the area below the header: a new extent of 200 by 150 with a header of 20
   // puts it at (0, 20) with 200 by 130. A collapsed pane leaves it alone, as no height remains.
   if (size() > 0 && !mCollapsed)
      if (GuiControl* child = dynamic_cast<GuiControl*>(at(0)))
         child->resize(Point2I(0, mThumbSize.y), Point2I(newExtent.x, newExtent.y - mThumbSize.y));
   return true;
}

void GuiPaneControl::setCollapsed(bool collapse)
{
   // A pane without a child, or one that isn't collapsable, keeps its state in both directions.
   if (size() == 0 || !mCollapsable || collapse == mCollapsed)
      return;
   SimObjectHold hold(this);
   if (!collapse)
   {
      resize(mPosition, mOriginalExtent);
      if (isDeleted())
         return;
      mCollapsed = false;
      if (GuiControl* child = size() > 0 ? dynamic_cast<GuiControl*>(at(0)) : nullptr)
         child->setVisible(true);
      return;
   }
   // The whole extent is saved before shrinking, since resize stores just the width. The collapsed
   // flag is also set first, so that resize doesn't squeeze the child to no height.
   mOriginalExtent = mExtent;
   mCollapsed = true;
   resize(mPosition, Point2I(mExtent.x, mThumbSize.y));
   if (isDeleted())
      return;
   // The child is looked up after the resize, which may have changed the child list.
   if (GuiControl* child = size() > 0 ? dynamic_cast<GuiControl*>(at(0)) : nullptr)
      child->setVisible(false);
}

void GuiPaneControl::onMouseDown(const GuiInputEvent& event)
{
   // Rows 0 up to the header height less one belong to the header, so with a height of 20 a press
   // at y 20 is ignored.
   if (!mCollapsable || toLocalPoint(event.mousePoint).y >= mThumbSize.y)
      return;
   lockMouse();
   mTitle.depressed = true;
   requestRedraw();
}

void GuiPaneControl::onMouseUp(const GuiInputEvent& event)
{
   if (!mActive || !mCollapsable)
      return;
   unlockMouse();
   requestRedraw();
   // The release must also land on the header, so moving off it before letting go leaves the pane
   // unchanged. The toggle comes last because it may delete the pane.
   if (toLocalPoint(event.mousePoint).y < mThumbSize.y && mTitle.depressed)
      setCollapsed(!mCollapsed);
}

void GuiPaneControl::onMouseMove(const GuiInputEvent& event)
{
   mTitle.move(toLocalPoint(event.mousePoint).y < mThumbSize.y, isMouseLocked());
}

void GuiPaneControl::onMouseEnter(const GuiInputEvent&)
{
   requestRedraw();
   mTitle.cross(true, isMouseLocked());
}

void GuiPaneControl::onMouseLeave(const GuiInputEvent&)
{
   requestRedraw();
   mTitle.cross(false, isMouseLocked());
}

void GuiPaneControl::onRender(const Point2I& offset, const RectI& updateRect)
{
   GFXDrawUtil* draw = drawUtil();
   if (!draw || !mProfile)
      return;
   const S32 images = mProfile->constructBitmapArray();
   GFXTextureObject* texture = mProfile->texture();
   // The state image, 0 when collapsed and 1 when expanded, appears only on a pane that can
   // collapse.
   if (images >= 2 && mCollapsable && texture)
   {
      draw->resetModulationColor();
      draw->drawTexturePartAt(texture, offset, mProfile->bitmapArrayRect(mCollapsed ? 0 : 1));
   }
   GFont* font = mProfile->font();
   // Sums in 64 bits, held to the integer range: a pane at the integer limits must not wrap.
   const Point2I textAt(clampToS32(S64(offset.x) + mThumbSize.x), offset.y);
   // Returns where the drawn text ends, so the bar can begin there; without a font that is the
   // text's start.
   auto drawCaption = [&]() -> S32
   {
      draw->setModulationColor(mTitle.mouseOver ? mProfile->mFontColors[1] : mProfile->fontColor());
      if (!font)
         return textAt.x;
      return S32(draw->drawTextString(font, textAt, mCaption.chars(), mProfile->mFontColors));
   };
   S64 textEnd = textAt.x;
   // The order decides what covers what. With the bar behind the text, the bar starts at the
   // text's start and the caption is drawn over it later. Otherwise the caption goes first and the
   // bar begins at its end: with a thumb of 20 and a text 60 wide, at 80 instead of 20.
   if (!mBarBehindText)
      textEnd = drawCaption();
   if (images >= 5 && texture)
   {
      draw->resetModulationColor();
      const RectI middle = mProfile->bitmapArrayRect(3), end = mProfile->bitmapArrayRect(4);
      const S64 barTop = mThumbSize.y / 2 - middle.extent.y / 2 + S64(offset.y);
      // The end image closes flush with the pane: at a width of 200 and an end image of 10, the
      // middle stops at 190.
      const S64 right = S64(offset.x) + mExtent.x - end.extent.x;
      drawBar(mProfile, textEnd, right, barTop, updateRect);
      draw->drawTexturePartAt(texture, Point2I(clampToS32(right), clampToS32(barTop)), end);
   }
   if (mBarBehindText)
      drawCaption();
   // A collapsed pane skips its children altogether, so nothing is drawn below the header.
   if (!mCollapsed)
      renderChildren(offset, updateRect);
}

// --- script face -----------------------------------------------------------------------------------------

// clang-format off
DefineSimMethod(GuiFormCtrl, getMenuID, S32, (), , 0, 0,
   "Get the ID of this form's menu.\n\n@return The ID of the form menu\n")
{
   return object->getMenuID();
}

DefineSimMethod(GuiFormCtrl, setCaption, void, ( const char* caption ), , 3, 3,
   "Sets the title of the form.\n\n@param caption Form caption\n")
{
   object->setCaption(caption);
}

DefineSimMethod(GuiPaneControl, setCollapsed, void, ( bool collapse ), , 3, 3,
   "Collapse or un-collapse the control.\n\n@param collapse True to collapse the control, false to un-collapse "
   "it\n")
{
   // Has no effect on a pane without a child or with collapsing turned off.
   object->setCollapsed(collapse);
}
// clang-format on
