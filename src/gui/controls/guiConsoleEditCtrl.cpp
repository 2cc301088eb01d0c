/*
 * Handles the keys that set a console input line apart from a plain text field and passes the rest
 * to the parent. Tab sends the line through the console's completion and puts back both text and
 * cursor. The page keys go to a scroll control that is looked up once and kept weakly, and Shift
 * with Return rewrites the line before the commit.
 */
#include "gui/controls/guiConsoleEditCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/simSet.h"
#include "gui/containers/guiScrollCtrl.h"
#include "platform/input/inputEvent.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

IMPLEMENT_CONOBJECT_FULL(GuiConsoleEditCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Editor", "");
DefineSimCreateExport(GuiConsoleEditCtrl);
SIM_REF_TYPE(GuiConsoleEditCtrl);

ConsoleDocClass(GuiConsoleEditCtrl, "@brief The in-game console's input line, with completion of script "
                                    "names and paging of the log.\n\n@ingroup GuiCore");

namespace
{
/// The size of the line buffer the completion works in.
constexpr U32 kLineBytes = 1024;
/// What "echo(" and ");" add to a line.
constexpr U32 kEchoUnits = 7;

/// The UTF-8 bytes that the first 'units' UTF-16 units of the text take.
U32 bytesOfUnits(const StringBuffer& text, U32 units)
{
   // Needed because the two counts differ: an accented Latin letter is one unit but two bytes, so
   // a cursor after it is at unit 1 and byte 2.
   std::string prefix;
   StringBuffer::unitsToUtf8(text.data(), std::min(units, text.length()), prefix);
   return U32(prefix.size());
}

/// The UTF-16 units that the first 'bytes' bytes of a UTF-8 text make.
U32 unitsOfBytes(const char* text, U32 bytes)
{
   std::vector<UTF16> units;
   StringBuffer::utf8ToUnits(std::string(text, bytes).c_str(), units);
   return U32(units.size());
}
} // namespace

GuiConsoleEditCtrl::GuiConsoleEditCtrl()
{
   mSinkAllKeyEvents = true;
   mUseSiblingScroller = true;
}

GuiConsoleEditCtrl::~GuiConsoleEditCtrl() = default;

void GuiConsoleEditCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiConsoleEditCtrl);
   beginFieldGroup("GuiConsoleEditCtrl");
   registerField("useSiblingScroller", TypeBool, Offset(mUseSiblingScroller, GuiConsoleEditCtrl));
   endFieldGroup("GuiConsoleEditCtrl");
   Parent::initPersistFields();
}

void GuiConsoleEditCtrl::tabComplete(bool forward)
{
   char line[kLineBytes];
   mTextBuffer.copyUtf8(line, kLineBytes);
   // The completion counts bytes; the field counts UTF-16 units.
   const U32 cursorBytes = bytesOfUnits(mTextBuffer, U32(mCursorPos));
   const U32 newCursor = Con::tabComplete(line, cursorBytes, kLineBytes, forward);
   mTextBuffer.set(line);
   const U32 lineBytes = U32(std::strlen(line));
   // The text is replaced first, so the cursor is placed in the completed line. The minimum keeps
   // unitsOfBytes from reading past the end of that line.
   setCursorPos(S32(unitsOfBytes(line, std::min(newCursor, lineBytes))));
}

bool GuiConsoleEditCtrl::pageSibling(const GuiInputEvent& event)
{
   GuiScrollCtrl* scroll = mSiblingScroller.get();
   // The weak pointer can still reach a control that is marked deleted but held in memory, so it
   // is treated as gone and searched for again.
   if (scroll && scroll->isDeleted())
      scroll = nullptr;
   if (!scroll)
   {
      for (SimSetTreeIterator walk(getGroup()); walk.current() && !scroll; walk.next())
         scroll = dynamic_cast<GuiScrollCtrl*>(walk.current());
      mSiblingScroller = scroll;
   }
   if (!scroll)
   {
      // Later page keys then skip the tree walk and go straight to the parent class, until
      // useSiblingScroller is set again.
      mUseSiblingScroller = false;
      return false;
   }
   scroll->onKeyDown(event);
   return true;
}

void GuiConsoleEditCtrl::wrapInEcho()
{
   char text[kMaxTextBytes + 1];
   copyTextTo(text);
   std::string line;
   // A semicolon inside the parentheses would end the statement early, so each one is dropped: $a;
   // becomes echo($a);
   for (const char* at = text; *at; at++)
      if (*at != ';')
         line += *at;
   setText(("echo(" + line + ");").c_str());
}

bool GuiConsoleEditCtrl::onKeyDown(const GuiInputEvent& event)
{
   requestRedraw();
   const bool shift = event.modifier & SI_SHIFT;
   switch (event.keyCode)
   {
   case KEY_TAB:
      tabComplete(!shift);
      return true;
   case KEY_PAGE_DOWN:
   case KEY_PAGE_UP:
      if (mUseSiblingScroller && pageSibling(event))
         return true;
      return Parent::onKeyDown(event);
   case KEY_RETURN:
   case KEY_NUMPADENTER:
      // A line of 1017 units still fits, as 1017 + 7 = 1024; a longer one is committed as typed.
      if (shift && mTextBuffer.length() + kEchoUnits <= kLineBytes)
         wrapInEcho();
      commitOnReturn(false);
      return true;
   default:
      return Parent::onKeyDown(event);
   }
}
