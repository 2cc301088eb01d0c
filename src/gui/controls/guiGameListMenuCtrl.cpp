/*
 * Draws a vertical menu from the bitmap cells of its profile and runs script on input: a click
 * calls the row's function, a button evaluates text from the callbackOn fields. The profile's
 * enforceConstraints() builds the cells and fixes sizes and scale, so it has to run before
 * drawing; the menu calls it on waking. Drawing and hit tests both take row positions from
 * rowTops() and so agree. mSelected is -1 or a row index; changeRow() moves it for input and
 * reports onChange, while setSelected() and selectFirstEnabledRow() move it silently.
 */
#include "gui/controls/guiGameListMenuCtrl.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/strings/internTable.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "math/mathTypes.h"
#include "platform/input/inputEvent.h"

#include <algorithm>

IMPLEMENT_CONOBJECT_FULL(GuiGameListMenuProfile, 0, AbstractClassRep::NetClassTypeNone, 0, "", "");
DefineSimCreateExport(GuiGameListMenuProfile);

IMPLEMENT_CONOBJECT_FULL(GuiGameListMenuCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Game",
                         "Base class for cross platform menu controls that are gamepad friendly.");
DefineSimCreateExport(GuiGameListMenuCtrl);
SIM_REF_TYPE(GuiGameListMenuCtrl);

// clang-format off
typedef void (*GuiGameListMenuChangeHost)(GuiGameListMenuCtrl* control);
// When this slot is filled, raiseChange() calls it in place of the script method.
DefineSimCallbackSlot(GuiGameListMenuCtrl, onChange, GuiGameListMenuChangeHost, (),
   "Called when the selected row changes.");
// clang-format on

namespace
{
using GFXDrawing::drawUtil;

bool emptyCell(const RectI& cell)
{
   // A cell without width or height counts as missing from the bitmap.
   return cell.extent.x <= 0 || cell.extent.y <= 0;
}

StringTableEntry internLabel(const char* text)
{
   return gInternTable->intern(text ? text : "", true);
}

/// The fields of GuiControlProfile that a menu profile does not offer.
const char* const kRemovedProfileFields[] = {
    "tab",
    "mouseOverSelected",
    "modal",
    "opaque",
    "fillColor",
    "fillColorHL",
    "fillColorNA",
    "border",
    "borderThickness",
    "borderColor",
    "borderColorHL",
    "borderColorNA",
    "bevelColorHL",
    "bevelColorLL",
    "fontColorLink",
    "fontColorLinkHL",
    "justify",
    "returnTab",
    "numbersOnly",
    "cursorColor",
    "profileForChildren",
};
} // namespace

// --- the profile -----------------------------------------------------------------------------------------

void GuiGameListMenuProfile::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiGameListMenuProfile);
   registerField("hitAreaUpperLeft", TypePoint2I, Offset(mHitAreaUpperLeft, GuiGameListMenuProfile),
                 "Position of the upper left corner of the row hit area (relative to row's top left corner)");
   registerField(
       "hitAreaLowerRight", TypePoint2I, Offset(mHitAreaLowerRight, GuiGameListMenuProfile),
       "Position of the lower right corner of the row hit area (relative to row's top left corner)");
   registerField("iconOffset", TypePoint2I, Offset(mIconOffset, GuiGameListMenuProfile),
                 "Offset from the row's top left corner at which to render the row icon");
   registerField("rowSize", TypePoint2I, Offset(mRowSize, GuiGameListMenuProfile),
                 "The base size (\"width height\") of a row");
   // The parent call registers the fields that the loop below takes out, so it has to come first;
   // the other way round they would be there again.
   Parent::initPersistFields();
   for (const char* name : kRemovedProfileFields)
      unregisterField(name);
}

const char* GuiGameListMenuProfile::nameForMessages() const
{
   const char* name = getName();
   // An unnamed profile has a null name, which must not reach a %s in the messages.
   return name ? name : "";
}

// Refuses the profile for a missing bitmap name or a negative row size. A size of 0 passes, since
// it stands for the size of the normal bitmap cell.
bool GuiGameListMenuProfile::onAdd()
{
   if (!Parent::onAdd())
      return false;
   const char* bitmap = bitmapName();
   if (!bitmap || !bitmap[0])
   {
      Con::errorPrintf("GuiGameListMenuProfile: %s can't be created without a bitmap. Please add a 'Bitmap' "
                       "property to the object definition.",
                       nameForMessages());
      return false;
   }
   if (mRowSize.x < 0)
   {
      Con::errorPrintf("GuiGameListMenuProfile: %s can't have a negative row width. Please change the row "
                       "width to be non-negative.",
                       nameForMessages());
      return false;
   }
   if (mRowSize.y < 0)
   {
      Con::errorPrintf("GuiGameListMenuProfile: %s can't have a negative row height. Please change the row "
                       "height to be non-negative.",
                       nameForMessages());
      return false;
   }
   return true;
}

// Checks again when a menu wakes, as the fields may have changed since onAdd(). Here a negative
// size is reported and set to 0, so that the row falls back to the size of the bitmap cell, where
// onAdd() refuses the whole profile.
void GuiGameListMenuProfile::enforceConstraints()
{
   // The cells are built first: the check below, rowWidth() and rowHeight() all read them.
   constructBitmapArray();
   const RectI cell = bitmapArrayRect(GuiGameListMenuCtrl::BitmapNormal);
   if (emptyCell(cell))
      Con::errorPrintf(
          "GuiGameListMenuCtrl: %s can't be created without a bitmap. Please add a bitmap to the "
          "profile's definition.",
          nameForMessages());
   // Both sizes are put right before the scale is worked out from them; a negative size would give
   // a negative scale.
   if (mRowSize.x < 0)
   {
      Con::errorPrintf("GuiGameListMenuProfile: %s can't have a negative row width. Please change the row "
                       "width to be non-negative.",
                       nameForMessages());
      mRowSize.x = 0;
   }
   if (mRowSize.y < 0)
   {
      Con::errorPrintf("GuiGameListMenuProfile: %s can't have a negative row height. Please change the row "
                       "height to be non-negative.",
                       nameForMessages());
      mRowSize.y = 0;
   }
   // Without cell 0 the scale has nothing to compare with: it stays 1.
   mRowScale.x = cell.extent.x > 0 ? F32(rowWidth()) / F32(cell.extent.x) : 1.0f;
   // A normal cell 50 high and a row size of 100 give the scale 2. With the row size 0 the row
   // takes the cell's height and the scale is 1.
   mRowScale.y = cell.extent.y > 0 ? F32(rowHeight()) / F32(cell.extent.y) : 1.0f;
}

S32 GuiGameListMenuProfile::rowWidth()
{
   // A width of 0 means the width of the normal cell, so an unset size follows the bitmap.
   // rowHeight() does the same for the height.
   return mRowSize.x ? mRowSize.x : bitmapArrayRect(GuiGameListMenuCtrl::BitmapNormal).extent.x;
}

S32 GuiGameListMenuProfile::rowHeight()
{
   return mRowSize.y ? mRowSize.y : bitmapArrayRect(GuiGameListMenuCtrl::BitmapNormal).extent.y;
}

Point2I GuiGameListMenuProfile::hitAreaExtent() const
{
   if (mHitAreaUpperLeft == mHitAreaLowerRight)
      return mRowSize;
   return mHitAreaLowerRight - mHitAreaUpperLeft;
}

// --- the menu --------------------------------------------------------------------------------------------

GuiGameListMenuCtrl::GuiGameListMenuCtrl()
    : mCallbackOnA(internLabel("")), mCallbackOnB(internLabel("")), mCallbackOnX(internLabel("")),
      mCallbackOnY(internLabel(""))
{
}

GuiGameListMenuCtrl::~GuiGameListMenuCtrl() = default;

void GuiGameListMenuCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiGameListMenuCtrl);
   registerField("debugRender", TypeBool, Offset(mDebugRender, GuiGameListMenuCtrl),
                 "Enable debug rendering");
   registerField("callbackOnA", TypeString, Offset(mCallbackOnA, GuiGameListMenuCtrl),
                 "Script callback when the 'A' button is pressed. 'A' inputs are Keyboard: A, Return, Space; "
                 "Gamepad: A, Start");
   registerField(
       "callbackOnB", TypeString, Offset(mCallbackOnB, GuiGameListMenuCtrl),
       "Script callback when the 'B' button is pressed. 'B' inputs are Keyboard: B, Esc, Backspace, "
       "Delete; Gamepad: B, Back");
   registerField("callbackOnX", TypeString, Offset(mCallbackOnX, GuiGameListMenuCtrl),
                 "Script callback when the 'X' button is pressed. 'X' inputs are Keyboard: X; Gamepad: X");
   registerField("callbackOnY", TypeString, Offset(mCallbackOnY, GuiGameListMenuCtrl),
                 "Script callback when the 'Y' button is pressed. 'Y' inputs are Keyboard: Y; Gamepad: Y");
   Parent::initPersistFields();
}

void GuiGameListMenuCtrl::consoleInit()
{
   registerConsoleVariables();
}

// --- rows ------------------------------------------------------------------------------------------------

void GuiGameListMenuCtrl::fillRow(Row* row, const char* label, const char* callback, S32 icon, S32 yPad,
                                  bool useHighlightIcon, bool enabled)
{
   row->label = internLabel(label);
   // An empty name is stored as null, which activateRow() takes as nothing to call.
   row->scriptCallback = callback && callback[0] ? internLabel(callback) : nullptr;
   // Any negative index becomes -1, no icon.
   row->iconIndex = icon < 0 ? -1 : icon;
   row->heightPad = yPad;
   row->useHighlightIcon = useHighlightIcon;
   row->enabled = enabled;
}

void GuiGameListMenuCtrl::addRow(const char* label, const char* callback, S32 icon, S32 yPad,
                                 bool useHighlightIcon, bool enabled)
{
   auto row = std::make_unique<Row>();
   fillRow(row.get(), label, callback, icon, yPad, useHighlightIcon, enabled);
   addRow(std::move(row));
}

void GuiGameListMenuCtrl::addRow(std::unique_ptr<Row> row)
{
   mRows.push_back(std::move(row));
   const Point2I minimum = getMinExtent();
   // The menu grows when its rows no longer fit, and only in height; a menu that is already tall
   // enough keeps its size.
   if (mExtent.y < minimum.y)
      resize(mPosition, Point2I(mExtent.x, minimum.y));
   // The first enabled row becomes the selection. As long as just disabled rows have been added
   // this stays at -1, and the next added row tries again.
   if (mSelected == -1)
      selectFirstEnabledRow();
}

const char* GuiGameListMenuCtrl::getRowLabel(S32 index) const
{
   const Row* found = row(index);
   return found && found->label ? found->label : "";
}

void GuiGameListMenuCtrl::setRowLabel(S32 index, const char* label)
{
   if (Row* found = row(index))
      found->label = internLabel(label);
}

bool GuiGameListMenuCtrl::isRowEnabled(S32 index) const
{
   const Row* found = row(index);
   return found && found->enabled;
}

void GuiGameListMenuCtrl::setRowEnabled(S32 index, bool enabled)
{
   Row* found = row(index);
   if (!found)
      return;
   found->enabled = enabled;
   // The selection should rest on an enabled row, so it starts again from the top, and ends at -1
   // when no row is enabled.
   if (index == mSelected)
      selectFirstEnabledRow();
}

// --- selection -------------------------------------------------------------------------------------------

void GuiGameListMenuCtrl::setSelected(S32 index)
{
   if (index == -1)
   {
      mSelected = -1;
      return;
   }
   // A disabled row or an index without a row leaves the selection as it was.
   if (!isRowEnabled(index))
      return;
   mSelected = std::clamp(index, 0, getRowCount() - 1);
}

void GuiGameListMenuCtrl::selectFirstEnabledRow()
{
   // Cleared first, so that a menu without an enabled row ends with no selection and does not keep
   // a disabled one.
   setSelected(-1);
   for (S32 i = 0; i < getRowCount(); i++)
      if (isRowEnabled(i))
      {
         setSelected(i);
         return;
      }
}

// Moves the selection by step and wraps at both ends. With 3 rows and row 2 selected, step 1 gives
// 3, which becomes 0. With no selection, step 1 leads to row 0 and step -1 to the last row. A step
// past an end lands on the first or last row, however far it went.
void GuiGameListMenuCtrl::changeRow(S32 step)
{
   const S32 count = getRowCount();
   if (count == 0)
      return;
   // From the selected row (from the last one when none is) at most one pass over the rows: a menu
   // without an enabled row keeps its selection.
   S32 index = mSelected;
   bool found = false;
   for (S32 tries = 0; tries < count; tries++)
   {
      index += step;
      if (index >= count)
         index = 0;
      else if (index < 0)
         index = count - 1;
      // Disabled rows are passed over: with row 1 disabled, going down from 0 tries 1 and stops at
      // 2. Coming back to the selected row ends the search too, so a single enabled row stays
      // selected.
      if (isRowEnabled(index) || index == mSelected)
      {
         found = true;
         break;
      }
   }
   if (found)
      setSelected(index);
   raiseChange();
}

void GuiGameListMenuCtrl::raiseChange()
{
   // The native slot goes first; the script method is called only when the slot is empty and the
   // control has been added.
   if (cbGuiGameListMenuCtrl_onChange)
      cbGuiGameListMenuCtrl_onChange(this);
   else if (isProperlyAdded())
      Con::executeMethod0(this, "onChange");
}

void GuiGameListMenuCtrl::activateRow()
{
   // No selection, a disabled row and a row without a callback all end here without effect.
   const Row* selected = row(mSelected);
   if (!selected || !selected->enabled || !selected->scriptCallback)
      return;
   // Set before the call, so that code run by the function meets this menu as the current control.
   smThisControl = this;
   // A name with no function behind it is passed over without a message.
   if (Con::functionExists(selected->scriptCallback))
   {
      // The first argument is the function's own name, so the function is called without
      // parameters.
      const char* argv[] = {selected->scriptCallback};
      Con::executeFunction(1, argv);
   }
}

void GuiGameListMenuCtrl::runFaceButton(StringTableEntry script)
{
   // These fields hold script text to be evaluated, unlike a row's callback, which is the name of
   // a function.
   if (script && script[0])
      evaluateWithThisControl(String(script).chars());
}

// --- geometry --------------------------------------------------------------------------------------------

F32 GuiGameListMenuCtrl::horizontalScale()
{
   // Rows are drawn across the whole width of the control, so the profile's x positions have to be
   // stretched alike: a control 300 wide with rows of 200 gives 1.5. Callers check
   // hasValidProfile() beforehand. A row width of 0 gives 1 and avoids the division.
   const S32 width = menuProfile()->rowWidth();
   return width > 0 ? F32(mExtent.x) / F32(width) : 1.0f;
}

// Gives the top of each row relative to the control. A row's pad lies above it, and the first
// row's pad is ignored: with a row height of 40 and the pads 10, 5 and 0 the tops are 0, 45 and
// 85.
std::vector<S32> GuiGameListMenuCtrl::rowTops()
{
   std::vector<S32> tops;
   const S32 height = hasValidProfile() ? menuProfile()->rowHeight() : 0;
   S32 top = 0;
   for (size_t i = 0; i < mRows.size(); i++)
   {
      if (i)
         top += height + mRows[i]->heightPad;
      tops.push_back(top);
   }
   return tops;
}

Point2I GuiGameListMenuCtrl::getMinExtent() const
{
   Point2I minimum = Parent::getMinExtent();
   if (!hasValidProfile() || mRows.empty())
      return minimum;
   // Must add up rows and pads as rowTops() does, or the last row would not fit: height 40 with
   // the pads 10, 5 and 0 gives 40 + 45 + 40 = 125, which is the last top, 85, plus one row.
   const S32 height = menuProfile()->rowHeight();
   S32 total = 0;
   for (size_t i = 0; i < mRows.size(); i++)
      total += height + (i ? mRows[i]->heightPad : 0);
   minimum.y = std::max(minimum.y, total);
   return minimum;
}

// Finds the row whose hit area holds the point, or -1. Only x is stretched, as row heights do not
// follow the control's size. With the corners (10, 5) and (190, 35), scale 1.5 and a row top of
// 45, x runs from 15 to below 285 and y from 50 to below 80.
S32 GuiGameListMenuCtrl::getRowAt(const Point2I& canvasPoint)
{
   if (!hasValidProfile())
      return -1;
   const Point2I local = toLocalPoint(canvasPoint);
   GuiGameListMenuProfile* profile = menuProfile();
   const F32 scale = horizontalScale();
   const S32 left = S32(F32(profile->mHitAreaUpperLeft.x) * scale);
   const S32 right = S32(F32(profile->mHitAreaLowerRight.x) * scale);
   const std::vector<S32> tops = rowTops();
   for (size_t i = 0; i < tops.size(); i++)
   {
      const S32 top = profile->mHitAreaUpperLeft.y + tops[i];
      const S32 bottom = profile->mHitAreaLowerRight.y + tops[i];
      // The left and top edges belong to the area, the right and bottom ones do not, so areas that
      // touch share no point. Where areas overlap, the row with the lower index wins.
      if (local.x >= left && local.x < right && local.y >= top && local.y < bottom)
         return S32(i);
   }
   return -1;
}

bool GuiGameListMenuCtrl::hasValidProfile() const
{
   // The control can carry any GuiControlProfile, so the type is tested at run time; a null
   // profile fails as well. Code that uses menuProfile() depends on this test.
   return dynamic_cast<GuiGameListMenuProfile*>(mProfile) != nullptr;
}

void GuiGameListMenuCtrl::enforceConstraints()
{
   // The profile goes first, because getMinExtent() uses its row height, which may come from the
   // bitmap cells.
   if (hasValidProfile())
      menuProfile()->enforceConstraints();
   const Point2I minimum = getMinExtent();
   if (mExtent.y < minimum.y)
      resize(mPosition, Point2I(mExtent.x, minimum.y));
}

// --- life ------------------------------------------------------------------------------------------------

bool GuiGameListMenuCtrl::substituteProfile(const char* name)
{
   GuiControlProfile* substitute = Sim::lookupObjectOf<GuiControlProfile>(name);
   if (!substitute)
      return false;
   setProfile(substitute);
   return true;
}

// Makes sure that the control has a profile accepted by fits. If the present one is refused, the
// profile named defaultName takes its place with a warning, provided that it is accepted;
// otherwise an error is printed and the result is false, which makes onAdd() fail.
bool GuiGameListMenuCtrl::requireProfile(bool (*fits)(GuiControlProfile*), const char* controlClass,
                                         const char* profileClass, const char* defaultName)
{
   if (fits(mProfile))
      return true;
   const char* name = getName() ? getName() : "";
   // The lookup gives null when there is no such profile, so fits has to return false for null. A
   // test by dynamic_cast does.
   if (fits(Sim::lookupObjectOf<GuiControlProfile>(defaultName)))
   {
      Con::warnPrintf("%s: substituted non-%s in %s for %s", controlClass, profileClass, name, defaultName);
      return substituteProfile(defaultName);
   }
   Con::errorPrintf(
       "%s: %s can't be created with a profile of type %s. Please create it with a profile of type %s.",
       controlClass, name, mProfile ? mProfile->getClassName() : "", profileClass);
   return false;
}

bool GuiGameListMenuCtrl::onAdd()
{
   auto fits = [](GuiControlProfile* profile)
   { return dynamic_cast<GuiGameListMenuProfile*>(profile) != nullptr; };
   return Parent::onAdd() &&
          requireProfile(fits, "GuiGameListMenuCtrl", "GuiGameListMenuProfile", "DefaultListMenuProfile");
}

bool GuiGameListMenuCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   if (!hasValidProfile())
      return false;
   if (mRows.empty())
   {
      Con::errorPrintf(
          "GuiGameListMenuCtrl: %s can't be woken up without any rows. Please use \"addRow\" to add "
          "at least one row to the control before pushing it to the canvas.",
          getName() ? getName() : "");
      return false;
   }
   // Has to come before the menu is drawn or hit-tested, since it builds the bitmap cells and
   // makes room for the rows.
   enforceConstraints();
   // Each wake drops the earlier selection and starts at the first enabled row, without an
   // onChange.
   selectFirstEnabledRow();
   setFirstResponder();
   mHighlighted = -1;
   return true;
}

// --- input -----------------------------------------------------------------------------------------------

void GuiGameListMenuCtrl::onMouseDown(const GuiInputEvent& event)
{
   const S32 hit = getRowAt(event.mousePoint);
   if (hit == -1)
      return;
   // The onChange handler may delete the menu; the hold lasts until changeRow() has returned.
   SimObjectHold hold(this);
   // With a row selected, the step is the distance to the clicked one, so the first try lands on
   // it: from row 1 a click on row 3 is a step of 2.
   changeRow(mSelected == -1 ? 0 : hit - mSelected);
}

void GuiGameListMenuCtrl::onMouseUp(const GuiInputEvent& event)
{
   const S32 hit = getRowAt(event.mousePoint);
   // The press has already moved the selection, so a release over any other row runs nothing.
   if (hit != -1 && hit == mSelected && isRowEnabled(hit))
      activateRow();
}

void GuiGameListMenuCtrl::onMouseMove(const GuiInputEvent& event)
{
   // Outside the hit areas this is -1, and no row is drawn as highlighted.
   mHighlighted = getRowAt(event.mousePoint);
}

void GuiGameListMenuCtrl::onMouseLeave(const GuiInputEvent&)
{
   mHighlighted = -1;
}

bool GuiGameListMenuCtrl::onPadUp(const GuiInputEvent&)
{
   changeRow(-1);
   return true;
}

bool GuiGameListMenuCtrl::onPadDown(const GuiInputEvent&)
{
   changeRow(1);
   return true;
}

bool GuiGameListMenuCtrl::onKeyDown(const GuiInputEvent& event)
{
   // A key handled here counts as taken even when its callback field is empty, so the parent does
   // not see it.
   switch (event.keyCode)
   {
   case KEY_RETURN:
   case KEY_SPACE:
   case KEY_A:
   case KEY_NUMPADENTER:
   case XI_A:
   case XI_START:
      runFaceButton(mCallbackOnA);
      return true;
   case KEY_ESCAPE:
   case KEY_BACKSPACE:
   case KEY_DELETE:
   // The letter codes follow one another, so B is one after A. In the same way X is 23 and Y is 24
   // after it.
   case KEY_A + 1:
   case XI_B:
   case XI_BACK:
      runFaceButton(mCallbackOnB);
      return true;
   case KEY_A + ('X' - 'A'):
   case XI_X:
      runFaceButton(mCallbackOnX);
      return true;
   case KEY_A + ('Y' - 'A'):
   case XI_Y:
      runFaceButton(mCallbackOnY);
      return true;
   case KEY_UP:
      changeRow(-1);
      return true;
   case KEY_DOWN:
      changeRow(1);
      return true;
   default:
      return Parent::onKeyDown(event);
   }
}

// --- drawing ---------------------------------------------------------------------------------------------

void GuiGameListMenuCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   GFXDrawUtil* draw = drawUtil();
   // Without a drawing device or a menu profile no row can be drawn, but the children still are.
   if (!draw || !hasValidProfile())
   {
      renderChildren(offset, updateRect);
      return;
   }
   GuiGameListMenuProfile* profile = menuProfile();
   const S32 height = profile->rowHeight();
   const F32 scale = horizontalScale();
   const bool drawIcons = !emptyCell(profile->bitmapArrayRect(4));
   const RectI iconCell = profile->bitmapArrayRect(BitmapFirstIcon);
   // Both sides take the vertical scale, so the icon keeps its proportions however wide the menu
   // is: a 32 by 32 cell at scale 2 is drawn 64 by 64.
   const Point2I iconExtent(S32(F32(iconCell.extent.x) * profile->rowScale().y),
                            S32(F32(iconCell.extent.y) * profile->rowScale().y));
   // The icon is centred in the row's height and then shifted: a row of 100, an icon of 64 and an
   // offset of 3 give 18 + 3 = 21. The x offset is stretched with the menu.
   const Point2I iconOffset(S32(F32(profile->mIconOffset.x) * scale),
                            ((height - iconExtent.y) >> 1) + profile->mIconOffset.y);
   const S32 textLeft = S32(F32(profile->mTextOffset.x) * scale);
   const std::vector<S32> tops = rowTops();
   for (size_t i = 0; i < mRows.size(); i++)
   {
      const Row* current = mRows[i].get();
      const Point2I rowAt(offset.x, offset.y + tops[i]);
      U32 cell = BitmapNormal;
      ColorI color = profile->mFontColors[0];
      S32 icon = current->iconIndex;
      // Disabled goes before selected and selected before highlighted, so a disabled row looks the
      // same under the mouse.
      if (!current->enabled)
      {
         cell = BitmapDisabled;
         color = profile->mFontColors[2];
      }
      else if (S32(i) == mSelected)
      {
         cell = BitmapSelected;
         color = profile->mFontColors[3];
         // A selected row shows the icon that follows its own: index 2 becomes 3. Under the mouse
         // this happens only for rows with useHighlightIcon.
         if (icon >= 0)
            icon++;
      }
      else if (S32(i) == mHighlighted)
      {
         cell = BitmapHighlighted;
         color = profile->mFontColors[1];
         if (icon >= 0 && current->useHighlightIcon)
            icon++;
      }
      // The text colour of the row before is still set and would tint the bitmaps.
      draw->resetModulationColor();
      draw->drawTexturePartStretched(profile->texture(), RectI(rowAt, Point2I(mExtent.x, height)),
                                     profile->bitmapArrayRect(cell));
      if (icon >= 0 && drawIcons && !emptyCell(profile->bitmapArrayRect(U32(icon))))
         draw->drawTexturePartStretched(profile->texture(), RectI(rowAt + iconOffset, iconExtent),
                                        profile->bitmapArrayRect(U32(icon) + BitmapFirstIcon));
      draw->setModulationColor(color);
      // The text box is shortened by its left offset, so it ends at the right edge of the menu.
      drawAlignedText(Point2I(rowAt.x + textLeft, rowAt.y + profile->mTextOffset.y),
                      Point2I(mExtent.x - textLeft, height), current->label, false);
   }
   if (mDebugRender)
      onDebugRender(offset);
   renderChildren(offset, updateRect);
}

// Called from onRender() after that has checked the device and the profile, which is why neither
// is tested here.
void GuiGameListMenuCtrl::onDebugRender(const Point2I& offset)
{
   GFXDrawUtil* draw = drawUtil();
   GuiGameListMenuProfile* profile = menuProfile();
   const S32 height = profile->rowHeight();
   const F32 scale = horizontalScale();
   const Point2I hitExtent = profile->hitAreaExtent();
   draw->drawRectOutline(RectI(offset, Point2I(mExtent.x - 1, mExtent.y - 1)), ColorI(200, 200, 200, 255));
   for (S32 top : rowTops())
   {
      draw->drawRectOutline(RectI(offset.x, offset.y + top, mExtent.x - 1, height - 1),
                            ColorI(255, 127, 255, 255));
      // Built from the same corners, scale and row tops that getRowAt() uses.
      draw->drawRectOutline(RectI(offset.x + S32(F32(profile->mHitAreaUpperLeft.x) * scale),
                                  offset.y + top + profile->mHitAreaUpperLeft.y,
                                  S32(F32(hitExtent.x) * scale) - 1, hitExtent.y - 1),
                            ColorI(255, 0, 0, 255));
   }
}

// --- script face -----------------------------------------------------------------------------------------

// clang-format off
DefineSimMethod(GuiGameListMenuCtrl, addRow, void,
   ( const char* label, const char* callback, S32 icon, S32 yPad, bool useHighlightIcon, bool enabled ),
   ( -1, 0, true, true ), 4, 8,
   "Add a row to the list control.")
{
   // Script has to give the label and the callback. The defaults for the rest are no icon, no pad,
   // the highlight icon on and the row enabled.
   object->addRow(label, callback, icon, yPad, useHighlightIcon, enabled);
}

DefineSimMethod(GuiGameListMenuCtrl, activateRow, void, (), , 2, 2, "Activates the current row.")
{
   object->activateRow();
}

DefineSimMethod(GuiGameListMenuCtrl, getRowCount, S32, (), , 2, 2, "Gets the number of rows on the control.")
{
   return object->getRowCount();
}

DefineSimMethod(GuiGameListMenuCtrl, getRowLabel, const char*, ( S32 row ), , 3, 3,
   "Gets the label displayed on the specified row.")
{
   return object->getRowLabel(row);
}

DefineSimMethod(GuiGameListMenuCtrl, getSelectedRow, S32, (), , 2, 2, "Gets the index of the currently selected row.")
{
   return object->getSelectedRow();
}

DefineSimMethod(GuiGameListMenuCtrl, isRowEnabled, bool, ( S32 row ), , 3, 3, "Determines if the specified row is enabled or disabled.")
{
   // Also false for an index without a row.
   return object->isRowEnabled(row);
}

DefineSimMethod(GuiGameListMenuCtrl, setRowEnabled, void, ( S32 row, bool enabled ), , 4, 4,
   "Sets a row's enabled status according to the given parameters.")
{
   object->setRowEnabled(row, enabled);
}

DefineSimMethod(GuiGameListMenuCtrl, setRowLabel, void, ( S32 row, const char* label ), , 4, 4,
   "Sets the label on the given row.")
{
   // An index without a row changes nothing.
   object->setRowLabel(row, label);
}

DefineSimMethod(GuiGameListMenuCtrl, setSelected, void, ( S32 row ), , 3, 3, "Sets the selected row.")
{
   object->setSelected(row);
}
// clang-format on
