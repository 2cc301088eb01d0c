/*
 * Shows the console log as a grid of rows and reports the row that is chosen. Before each render
 * the log's entry count is compared with the rows the control's height holds, and a difference
 * resizes the grid. Entries are reached through BorrowedLog, which lends the log for one scope, so
 * no entry pointer is kept between calls. A chosen row goes from onCellChosen to
 * raiseMessageSelected, and from there to a host callback or to script.
 */
#include "gui/controls/guiConsole.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleLogger.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/util/consoleSeam.h"
#include "gfx/gFont.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/core/guiControlProfile.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_CONOBJECT_FULL(GuiConsole, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Editor",
                         "Control that displays the console log text.");
DefineSimCreateExport(GuiConsole);
SIM_REF_TYPE(GuiConsole);

ConsoleDocClass(GuiConsole, "@brief The in-game console's view of the log, one line per entry.\n\n"
                            "@ingroup GuiCore");

// The callback's prototype names the level's type ConsoleLogEntry::Level; here it travels as its
// number. The name stands in only for the compiled uses of the argument list, not for its text.
namespace
{
struct GuiConsoleLogEntry
{
   typedef S32 Level;
};
} // namespace
typedef void (*GuiConsoleMessageHost)(GuiConsole* control, S32 level, const char* message);
#define ConsoleLogEntry GuiConsoleLogEntry
// clang-format off
DefineSimCallbackSlotReturning(GuiConsole, onMessageSelected, void, GuiConsoleMessageHost,
   ( ConsoleLogEntry::Level level, const char* message ),
   "Called when a line of the log is chosen.\n\n"
   "@param level The line's level: \"normal\", \"warning\" or \"error\".\n"
   "@param message The line's text.\n");
// clang-format on
#undef ConsoleLogEntry

namespace
{
/// The in-memory log, lent for the lifetime of the value.
class BorrowedLog
{
public:
   // Borrowing fills mCount while mEntries is being initialised. mCount has to stay declared
   // first, or its own initialiser would run afterwards and reset the count to 0.
   BorrowedLog() : mEntries(Con::borrowLogEntries(&mCount)) {}
   ~BorrowedLog() { Con::returnLogEntries(); }
   // A copy would return the same loan twice.
   BorrowedLog(const BorrowedLog&) = delete;
   BorrowedLog& operator=(const BorrowedLog&) = delete;

   S32 count() const { return S32(mCount); }
   /// The entry of that row; null outside the log.
   const ConsoleLogEntry* entry(S32 row) const
   {
      return row >= 0 && row < count() ? &mEntries[row] : nullptr;
   }

private:
   U32 mCount = 0;
   const ConsoleLogEntry* mEntries;
};

S32 logCount()
{
   return BorrowedLog().count();
}
} // namespace

GuiConsole::GuiConsole()
{
   setExtent(Point2I(64, 64));
   mCellSize.set(1, 1);
   mGridSize.set(1, 0);
}

GuiConsole::~GuiConsole() = default;

void GuiConsole::raiseMessageSelected(S32 level, const char* message)
{
   // A registered host callback takes the number and replaces the script call; script gets the
   // level's name, and only while the object is registered.
   if (cbGuiConsole_onMessageSelected)
      cbGuiConsole_onMessageSelected(this, level, message);
   else if (isProperlyAdded())
   {
      LogLevel value = LogLevel(level);
      const String name = Con::formatTypedValue(TypeLogLevel, &value, 0, nullptr, 0);
      Con::executeMethod2(this, "onMessageSelected", name.chars(), message);
   }
}

S32 GuiConsole::widestEntry(S32 first, S32 last)
{
   BorrowedLog log;
   GFont* font = mFont.getPointer();
   // An empty range is normal here: if the log shrinks from 12 entries to 5, onPreRender asks for
   // 12..4, gets 0 and keeps its present width.
   if (!font || first < 0 || first > last || last >= log.count())
      return 0;
   U32 widest = 0;
   for (S32 row = first; row <= last; row++)
      widest = std::max(widest, font->textWidth(log.entry(row)->text));
   // renderCell starts the text 3 pixels in, so 6 leaves the same margin on both sides.
   return S32(widest) + 6;
}

void GuiConsole::onPreRender()
{
   // The height set by the last resize tells how many entries were already measured. At 140 pixels
   // and 14 per row that is 10, so a log of 12 has only rows 10 and 11 measured.
   const S32 rowsShown = mCellSize.y > 0 ? getExtent().y / mCellSize.y : 0;
   const S32 count = logCount();
   if (count == rowsShown)
      return;
   GuiScrollCtrl* scroll = dynamic_cast<GuiScrollCtrl*>(getParent());
   // Asked before the resize, since a taller grid would no longer count as scrolled to its bottom.
   const bool atBottom = scroll && scroll->isScrolledToBottom();

   const S32 width = widestEntry(rowsShown, count - 1);
   if (width > mCellSize.x)
   {
      mCellSize.x = width;
      // A font without height would give rows of no height: nothing to see or click.
      mCellSize.y = std::max(S32(mFont->getHeight()), 1);
   }
   mGridSize.set(1, count);
   setExtent(Point2I(mCellSize.x, count * mCellSize.y));
   if (atBottom && !isDeleted())
      scrollCellVisible(Point2I(0, count - 1));
}

void GuiConsole::onCellChosen(Point2I cell)
{
   SimObjectHold hold(this);
   Parent::onCellChosen(cell);
   if (isDeleted())
      return;
   // Borrowed after the parent's handler, which may run script that changes the log; a row that
   // has gone then yields null.
   BorrowedLog log;
   const ConsoleLogEntry* entry = log.entry(cell.y);
   if (!entry)
      return;
   // A copy: the script may lend and return the log itself, after which the entry may go.
   const String message(entry->text);
   raiseMessageSelected(entry->level, message.chars());
}

void GuiConsole::renderCell(Point2I offset, Point2I cell, bool, bool)
{
   GFXDevice* device = GFXDevice::get();
   GFXDrawUtil* draw = device ? device->drawUtilOnDemand() : nullptr;
   GFont* font = mFont.getPointer();
   if (!draw || !font || !mProfile)
      return;
   BorrowedLog log;
   const ConsoleLogEntry* entry = log.entry(cell.y);
   if (!entry)
      return;
   // The level is used as an index into the profile's colours, so it is checked first; another
   // level keeps the modulation colour already set.
   if (entry->level >= ConsoleLogLevelNormal && entry->level <= ConsoleLogLevelError)
      draw->setModulationColor(mProfile->mFontColors[entry->level]);
   draw->drawTextString(font, Point2I(offset.x + 3, offset.y), entry->text, mProfile->mFontColors, 9, 0.0f);
}
