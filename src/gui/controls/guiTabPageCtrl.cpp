#include "gui/controls/guiTabPageCtrl.h"

#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/strings/internTable.h"
#include "gui/containers/guiTabBookCtrl.h"
#include "gui/core/guiEditorActive.h"

#include <cstring>

IMPLEMENT_CONOBJECT_FULL(GuiTabPageCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Containers",
                         "A page in a GuiTabBookCtrl.");
DefineSimCreateExport(GuiTabPageCtrl);
SIM_REF_TYPE(GuiTabPageCtrl);

ConsoleDocClass(GuiTabPageCtrl, "@brief A single page in a GuiTabBookCtrl.\n\n@ingroup GuiContainers");

GuiTabPageCtrl::GuiTabPageCtrl()
{
   mExtent.set(100, 200);
   mInitialText = gInternTable->intern("TabPage", true);
   std::strcpy(mDisplayText, "TabPage");
   mActive = true;
   mIsContainer = true;
}

void GuiTabPageCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiTabPageCtrl);
   registerField("fitBook", TypeBool, Offset(mFitBook, GuiTabPageCtrl),
                 "Determines whether to resize this page when it is added to the tab book. If true, the page "
                 "will be resized according to the tab book extents and <i>tabPosition</i> property.");
   Parent::initPersistFields();
}

void GuiTabPageCtrl::consoleInit()
{
   registerConsoleVariables();
}

void GuiTabPageCtrl::setText(const char* text)
{
   Parent::setText(text);
   // The book draws the caption on the page's header.
   if (GuiControl* book = getParent())
      book->requestRedraw();
}

void GuiTabPageCtrl::inspectPostApply()
{
   Parent::inspectPostApply();
   GuiTabBookCtrl* book = dynamic_cast<GuiTabBookCtrl*>(getParent());
   if (mFitBook && book)
      book->fitPageToBook(this);
}

void GuiTabPageCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   // A plain control's look: the caption is the book's to draw.
   GuiControl::onRender(offset, updateRect);
}

void GuiTabPageCtrl::onMouseDown(const GuiInputEvent& event)
{
   requestRedraw();
   GuiControl* hit = findHitControl(toLocalPoint(event.mousePoint), -1);
   if (hit && hit != this)
      hit->onMouseDown(event);
}

bool GuiTabPageCtrl::editorMouseDown(const GuiInputEvent& event)
{
   // A page clicked in the editor becomes its selection; the editor goes on with the click.
   guiEditorSelect(this);
   return false;
}

GuiControl* GuiTabPageCtrl::nextTabStop(GuiControl* from, bool)
{
   if (!controlIsChild(from))
      return nullptr;
   // The search starts afresh at the page, so tabbing wraps inside it: past its last stop comes its
   // first, before its first its last.
   GuiControl* found = Parent::nextTabStop(from, true);
   if (!found)
      found = firstTabStop();
   mFirstResponder = found;
   return found;
}

GuiControl* GuiTabPageCtrl::prevTabStop(GuiControl* from, bool)
{
   if (!controlIsChild(from))
      return nullptr;
   GuiControl* found = Parent::prevTabStop(from, true);
   if (!found)
      found = lastTabStop(true);
   mFirstResponder = found;
   return found;
}

void GuiTabPageCtrl::selectWindow()
{
   GuiTabBookCtrl* book = dynamic_cast<GuiTabBookCtrl*>(getParent());
   if (!book)
      return;
   for (U32 i = 0; i < book->headers().size(); i++)
      if (book->headers()[i].page == this)
      {
         book->selectPage(S32(i));
         return;
      }
}

// clang-format off
DefineSimMethod(GuiTabPageCtrl, select, void, (), , 0, 0, "Select this page in its tab book.")
{
   object->selectWindow();
}
// clang-format on
