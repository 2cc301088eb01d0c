/*
 * Extends the gamepad menu so that a row carries a list of texts with one of them current, and
 * draws that text between two arrows. Pad, arrow keys and mouse clicks all end in changeOption,
 * which moves the current index and then runs the row's script function; selectOption and
 * setOptions change a row without running it. Drawing and click testing both start from profile
 * positions multiplied by the control's horizontal scale, so a change to one layout has to be
 * matched in the other. An index of -1 means the row has no current option, and such a row draws
 * neither arrows nor text.
 */
#include "gui/controls/guiGameListOptionsCtrl.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/strings/internTable.h"
#include "gfx/gFont.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "math/mathTypes.h"
#include "platform/input/inputEvent.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_CONOBJECT_FULL(GuiGameListOptionsProfile, 0, AbstractClassRep::NetClassTypeNone, 0, "", "");
DefineSimCreateExport(GuiGameListOptionsProfile);

IMPLEMENT_CONOBJECT_FULL(GuiGameListOptionsCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Game",
                         "A control for showing pages of options that are gamepad friendly.");
DefineSimCreateExport(GuiGameListOptionsCtrl);
SIM_REF_TYPE(GuiGameListOptionsCtrl);

namespace
{
using GFXDrawing::drawUtil;

/// The tab-separated units of a text, each interned (letter case kept). An empty text has none.
std::vector<StringTableEntry> optionUnits(const char* text)
{
   // Splits on tabs without dropping empty units: "Low<tab><tab>High" gives "Low", "" and "High",
   // and a trailing tab adds one last empty unit. The entries come from the intern table, so they
   // do not depend on the caller's buffer or on the temporary String.
   std::vector<StringTableEntry> units;
   if (!text || !text[0])
      return units;
   const char* at = text;
   while (true)
   {
      const size_t length = std::strcspn(at, "\t");
      units.push_back(gInternTable->intern(String(at, U32(length)).chars(), true));
      // A unit that ended at the terminator rather than at a tab is the last one; stepping past it
      // would read beyond the text.
      if (!at[length])
         break;
      at += length + 1;
   }
   return units;
}
} // namespace

// --- the profile -----------------------------------------------------------------------------------------

void GuiGameListOptionsProfile::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiGameListOptionsProfile);
   // Measured in unscaled row pixels, the same space as the hit area corners it is checked
   // against. Controls multiply it by their horizontal scale before use.
   registerField("columnSplit", TypeS32, Offset(mColumnSplit, GuiGameListOptionsProfile),
                 "Padding between the leftmost edge of the control, and the row's left arrow.");
   registerField("rightPad", TypeS32, Offset(mRightPad, GuiGameListOptionsProfile),
                 "Padding between the rightmost edge of the control and the row's right arrow.");
   Parent::initPersistFields();
}

// Runs the parent's checks first, then forces the split between label and options into the hit
// area's horizontal range. With a hit area from 10 to 400, a split of 450 is reported and becomes
// 400.
void GuiGameListOptionsProfile::enforceConstraints()
{
   Parent::enforceConstraints();
   const S32 left = mHitAreaUpperLeft.x;
   const S32 right = mHitAreaLowerRight.x;
   if (mColumnSplit < left || mColumnSplit > right)
   {
      Con::errorPrintf(
          "GuiGameListOptionsProfile: You can't create %s with a ColumnSplit outside the hit area. "
          "You set the split to %d. Please change the ColumnSplit to be in the range [%d, %d].",
          nameForMessages(), mColumnSplit, left, right);
      // std::clamp needs its low bound not to exceed its high one, so the corners are ordered here
      // in case they were given the wrong way round.
      mColumnSplit = std::clamp(mColumnSplit, std::min(left, right), std::max(left, right));
   }
}

// --- the options list ------------------------------------------------------------------------------------

void GuiGameListOptionsCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiGameListOptionsCtrl);
   Parent::initPersistFields();
}

void GuiGameListOptionsCtrl::consoleInit()
{
   registerConsoleVariables();
}

// Starts the row on its first option. A row given no options gets index -1 and is added disabled,
// whatever 'enabled' says. The row is filled through a raw pointer before its ownership moves to
// the menu's list, so nothing here may use it after that.
void GuiGameListOptionsCtrl::addRow(const char* label, const char* optionsList, bool wrapOptions,
                                    const char* callback, S32 icon, S32 yPad, bool enabled)
{
   auto row = std::make_unique<OptionsRow>();
   row->options = optionUnits(optionsList);
   row->selectedOption = row->options.empty() ? -1 : 0;
   row->wrapOptions = wrapOptions;
   fillRow(row.get(), label, callback, icon, yPad, true, enabled && !row->options.empty());
   Parent::addRow(std::move(row));
}

// Gives an empty text for a bad row index or a row with no current option, so callers need no null
// check.
const char* GuiGameListOptionsCtrl::getCurrentOption(S32 rowIndex) const
{
   const OptionsRow* found = optionsRow(rowIndex);
   if (!found || found->selectedOption < 0 || found->selectedOption >= S32(found->options.size()))
      return "";
   return found->options[size_t(found->selectedOption)];
}

// Compares with letter case, and the first match wins when a text occurs twice. On no match the
// row keeps its current option and false is returned. The row's script function does not run.
bool GuiGameListOptionsCtrl::selectOption(S32 rowIndex, const char* option)
{
   OptionsRow* found = optionsRow(rowIndex);
   if (!found)
      return false;
   for (size_t i = 0; i < found->options.size(); i++)
      if (std::strcmp(found->options[i], option) == 0)
      {
         found->selectedOption = S32(i);
         return true;
      }
   return false;
}

void GuiGameListOptionsCtrl::setOptions(S32 rowIndex, const char* optionsList)
{
   OptionsRow* found = optionsRow(rowIndex);
   if (!found)
      return;
   // The position is kept, not the text: with index 3 and a new list of two options the index
   // becomes 1, and with an empty list it becomes -1.
   found->options = optionUnits(optionsList);
   const S32 count = S32(found->options.size());
   if (found->selectedOption >= count)
      found->selectedOption = count - 1;
}

// Moves the row's current option by 'step', then tells the script which way it went. With three
// options and index 2, a step of 1 gives 3, which becomes 0 on a wrapping row and stays at 2 on
// the others. Wrapping lands on the first or last option however large the step was.
void GuiGameListOptionsCtrl::changeOption(S32 rowIndex, S32 step)
{
   OptionsRow* found = optionsRow(rowIndex);
   if (!found)
      return;
   const S32 count = S32(found->options.size());
   if (count == 0)
      found->selectedOption = -1;
   else
   {
      S32 next = found->selectedOption + step;
      if (!found->wrapOptions)
         next = std::clamp(next, 0, count - 1);
      else if (next < 0)
         next = count - 1;
      else if (next >= count)
         next = 0;
      found->selectedOption = next;
   }
   if (!found->scriptCallback)
      return;
   // Set before the call so that the script function can tell which control it is running for.
   smThisControl = this;
   // The function gets "LEFT" or "RIGHT" as its one argument. It runs even when the clamp left the
   // option where it was, so a script must not take the call as proof of a change.
   if (step != 0 && Con::functionExists(found->scriptCallback))
   {
      const char* argv[] = {found->scriptCallback, step < 0 ? "LEFT" : "RIGHT"};
      Con::executeFunction(2, argv);
   }
}

bool GuiGameListOptionsCtrl::hasValidProfile() const
{
   return dynamic_cast<GuiGameListOptionsProfile*>(mProfile) != nullptr;
}

bool GuiGameListOptionsCtrl::onAdd()
{
   // Has to stay without captures, because requireProfile takes a plain function pointer. The
   // parent's step comes first, and a false from either one makes onAdd return false.
   auto fits = [](GuiControlProfile* profile)
   { return dynamic_cast<GuiGameListOptionsProfile*>(profile) != nullptr; };
   // The menu's own step may already have taken its default profile.
   return Parent::onAdd() && requireProfile(fits, "GuiGameListOptionsCtrl", "GuiGameListOptionsProfile",
                                            "DefaultOptionsMenuProfile");
}

// --- input -----------------------------------------------------------------------------------------------

void GuiGameListOptionsCtrl::onMouseDown(const GuiInputEvent& event)
{
   // Remembered before the parent handles the press, since that can move the selection; onMouseUp
   // compares against this value.
   mSelectedAtPress = mSelected;
   Parent::onMouseDown(event);
}

void GuiGameListOptionsCtrl::onMouseUp(const GuiInputEvent& event)
{
   // A press on another row only selects it; the arrows of the row selected before take the click.
   const S32 hit = getRowAt(event.mousePoint);
   // Both sides can be -1, when the release misses the rows and nothing was selected, so the test
   // below also checks hit against -1.
   const bool wasSelected = hit == mSelectedAtPress;
   mSelectedAtPress = -1;
   if (hit != -1 && hit == mSelected && wasSelected && isRowEnabled(hit))
      clickOption(toLocalPoint(event.mousePoint).x);
}

// Takes x relative to the control and acts on the selected row, which the caller has matched to
// the row under the mouse. With scale 0.5, split 100, right corner 400, right pad 20 and a 32
// pixel arrow cell, x from 50 to 82 steps left and x from 158 to 190 steps right. Clicks between
// the two zones do nothing, and where the zones overlap the left one wins.
void GuiGameListOptionsCtrl::clickOption(S32 x)
{
   if (!hasValidProfile())
      return;
   GuiGameListOptionsProfile* profile = optionsProfile();
   const RectI arrow = profile->bitmapArrayRect(LeftArrowOff);
   if (arrow.extent.x <= 0 || arrow.extent.y <= 0)
      return;
   const F32 scale = horizontalScale();
   const S32 width = arrow.extent.x;
   const S32 left = S32(F32(profile->mColumnSplit) * scale);
   const S32 right = S32(F32(profile->mHitAreaLowerRight.x - profile->mRightPad) * scale);
   if (x >= left && x <= left + width)
      changeOption(mSelected, -1);
   else if (x >= right - width && x <= right)
      changeOption(mSelected, 1);
}

bool GuiGameListOptionsCtrl::onPadLeft(const GuiInputEvent&)
{
   if (mSelected != -1)
      changeOption(mSelected, -1);
   // Reports the event as handled even when no row is selected.
   return true;
}

bool GuiGameListOptionsCtrl::onPadRight(const GuiInputEvent&)
{
   if (mSelected != -1)
      changeOption(mSelected, 1);
   return true;
}

bool GuiGameListOptionsCtrl::onKeyDown(const GuiInputEvent& event)
{
   // The arrow keys share the pad handlers, so both inputs behave alike; other keys go on to the
   // menu's own handling.
   if (event.keyCode == KEY_LEFT)
      return onPadLeft(event);
   if (event.keyCode == KEY_RIGHT)
      return onPadRight(event);
   return Parent::onKeyDown(event);
}

// --- drawing ---------------------------------------------------------------------------------------------

void GuiGameListOptionsCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   // The menu draws its rows first, so that the arrows and option texts land on top of them.
   Parent::onRender(offset, updateRect);
   GFXDrawUtil* draw = drawUtil();
   if (!draw || !hasValidProfile())
      return;
   GuiGameListOptionsProfile* profile = optionsProfile();
   const S32 height = profile->rowHeight();
   const F32 scale = horizontalScale();
   const RectI arrowCell = profile->bitmapArrayRect(LeftArrowOff);
   const bool arrows = arrowCell.extent.x > 0 && arrowCell.extent.y > 0;
   // Both sides use the vertical row scale, which keeps the arrow's proportions when the control
   // is stretched sideways: a 20 by 30 cell at 0.5 is drawn 10 by 15.
   const Point2I arrowExtent(S32(F32(arrowCell.extent.x) * profile->rowScale().y),
                             S32(F32(arrowCell.extent.y) * profile->rowScale().y));
   const S32 split = S32(F32(profile->mColumnSplit) * scale);
   const std::vector<S32> tops = rowTops();
   for (size_t i = 0; i < mRows.size(); i++)
   {
      // The unchecked cast relies on the rows having been created as OptionsRow, as addRow here
      // does.
      const OptionsRow* current = static_cast<const OptionsRow*>(mRows[i].get());
      const S32 count = S32(current->options.size());
      if (count == 0 || current->selectedOption < 0 || current->selectedOption >= count)
         continue;
      const S32 y = offset.y + tops[i];
      const bool selected = S32(i) == mSelected;
      const bool highlighted = S32(i) == mHighlighted && current->enabled;
      if (arrows)
      {
         // Centres the arrow in the row: a height of 60 and an arrow of 40 put it 10 pixels down.
         const S32 arrowTop = y + ((height - arrowExtent.y) >> 1);
         const bool lit = selected || highlighted;
         // An arrow lights only on a selected or highlighted row and only if a step that way would
         // lead somewhere. Without wrapping, the left arrow stays unlit on the first option and
         // the right one on the last.
         const bool canLeft = current->wrapOptions || current->selectedOption > 0;
         const bool canRight = current->wrapOptions || current->selectedOption < count - 1;
         // Clears the text colour left by the previous row, which would otherwise tint the arrow
         // bitmap.
         draw->resetModulationColor();
         draw->drawTexturePartStretched(
             profile->texture(), RectI(Point2I(offset.x + split, arrowTop), arrowExtent),
             profile->bitmapArrayRect(lit && canLeft ? LeftArrowOn : LeftArrowOff));
         const S32 rightX = S32(F32(profile->mHitAreaLowerRight.x - profile->mRightPad) * scale +
                                F32(offset.x) - F32(arrowExtent.x));
         draw->resetModulationColor();
         draw->drawTexturePartStretched(
             profile->texture(), RectI(Point2I(rightX, arrowTop), arrowExtent),
             profile->bitmapArrayRect(lit && canRight ? RightArrowOn : RightArrowOff));
      }
      // Disabled outranks selected, and selected outranks highlighted, so a disabled row keeps its
      // colour even while it is the selection.
      ColorI color = profile->mFontColors[0];
      if (!current->enabled)
         color = profile->mFontColors[2];
      else if (selected)
         color = profile->mFontColors[3];
      else if (highlighted)
         color = profile->mFontColors[1];
      const char* text = current->options[size_t(current->selectedOption)];
      const S32 column =
          S32(F32(profile->mHitAreaLowerRight.x) * scale - F32(profile->mRightPad) - F32(split));
      const S32 textWidth = S32(profile->getStringWidth(text));
      // Centres the text in the option column by hand: split 100, column 200 and a text 50 wide
      // start it at 175.
      const S32 start = split + (column >> 1) - (textWidth >> 1);
      draw->setModulationColor(color);
      drawAlignedText(Point2I(offset.x + start, y), Point2I(column, height), text, false);
   }
}

// Outlines the two parts of each row's hit area, yellow for the label side and green for the
// option side. It needs a draw utility and an options profile to be in place already. With a hit
// area 400 wide from 0, a split of 150 and scale 1, the label box is 149 wide and the option box
// starts at 150 with width 249.
void GuiGameListOptionsCtrl::onDebugRender(const Point2I& offset)
{
   Parent::onDebugRender(offset);
   GFXDrawUtil* draw = drawUtil();
   GuiGameListOptionsProfile* profile = optionsProfile();
   const F32 scale = horizontalScale();
   const Point2I hitExtent = profile->hitAreaExtent();
   const S32 wide = S32(F32(hitExtent.x) * scale) - 1;
   const S32 label = S32(F32(profile->mColumnSplit - profile->mHitAreaUpperLeft.x) * scale - 1);
   const S32 left = offset.x + S32(F32(profile->mHitAreaUpperLeft.x) * scale);
   for (S32 top : rowTops())
   {
      const S32 y = offset.y + top + profile->mHitAreaUpperLeft.y;
      draw->drawRectOutline(RectI(left, y, label, hitExtent.y - 1), ColorI(255, 255, 0, 255));
      draw->drawRectOutline(RectI(left + label + 1, y, wide - label - 1, hitExtent.y - 1),
                            ColorI(0, 255, 0, 255));
   }
}

// --- script face -----------------------------------------------------------------------------------------

// clang-format off
DefineSimMethod(GuiGameListOptionsCtrl, addRow, void,
   ( const char* label, const char* options, bool wrapOptions, const char* callback, S32 icon, S32 yPad, bool enabled ),
   ( -1, 0, true ), 6, 9,
   "Add a row to the list control.")
{
   object->addRow(label, options, wrapOptions, callback, icon, yPad, enabled);
}

DefineSimMethod(GuiGameListOptionsCtrl, getCurrentOption, const char*, ( S32 row ), , 3, 3,
   "Gets the text for the currently selected option of the given row.")
{
   return object->getCurrentOption(row);
}

DefineSimMethod(GuiGameListOptionsCtrl, selectOption, bool, ( S32 row, const char* option ), , 4, 4,
   "Set the row's current option to the one specified")
{
   return object->selectOption(row, option);
}

DefineSimMethod(GuiGameListOptionsCtrl, setOptions, void, ( S32 row, const char* optionsList ), , 4, 4,
   "Sets the list of options on the given row.")
{
   object->setOptions(row, optionsList);
}
// clang-format on
