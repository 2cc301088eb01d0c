/*
 * Keeps a script's menu in step with its native item list, the window's accelerators and the menu
 * bar it hangs on. Items get command ids from number blocks the menu owns, and accelerators carry
 * the same ids. A window command enters dispatchWindowCommand, reaches the bar's menus through the
 * shared select signal and descends by canHandleID and handleSelect to the menu that owns the id,
 * where the script's onSelectItem decides whether it was handled. A pop-up enters at handleSelect
 * directly. createEventSignal must run before menus are attached, because they connect on
 * attachment if the signal exists.
 */
#include "platform/menus/popupMenu.h"

#include "console/consoleCalls.h"
#include "console/simEvents.h"
#include "console/simSet.h"
#include "core/util/consoleSeam.h"
#include "platform/input/inputNames.h"
#include "platform/menus/canvasWindowAccessor.h"
#include "platform/menus/nativeMenu.h"
#include "platform/nativeDialogs/modalAnswers.h"
#include "util/messaging/message.h"

#include <bitset>
#include <cstdio>

PopupMenu::SelectSignal* PopupMenu::selectSignal = nullptr;
// Carries the answer of onSelectSignal back to dispatchWindowCommand, which clears it before each
// trigger.
bool PopupMenu::selectHandled = false;

namespace
{
/// The menu ids of the select signal: one per PopupMenu made, never reused.
S32 gNextMenuId = 0;

/// The command-id ranges in use.
std::bitset<PopupMenuData::RangeCount>& rangesInUse()
{
   static std::bitset<PopupMenuData::RangeCount> used;
   return used;
}

/// The lowest free range, now in use; -1 when every range is taken.
S32 takeRange()
{
   std::bitset<PopupMenuData::RangeCount>& used = rangesInUse();
   for (U32 range = 0; range < used.size(); range++)
   {
      if (!used[range])
      {
         used[range] = true;
         return S32(range);
      }
   }
   return -1;
}

/// The texts of a native item are formatted into 1024 bytes.
String itemText(const char* title, const char* accelerator)
{
   char text[1024];
   // A tab parts the title from the accelerator, so "Open" with "Ctrl O" becomes "Open\tCtrl O".
   // Longer texts are cut to fit the buffer.
   if (accelerator && accelerator[0])
      std::snprintf(text, sizeof(text), "%s\t%s", title ? title : "", accelerator);
   else
      std::snprintf(text, sizeof(text), "%s", title ? title : "");
   return String(text);
}

const char* idTextOf(SimObject* object)
{
   return object ? object->getIdString() : "0";
}

/// Lets the window's accelerators reach the menus on its menu bar.
void runAcceleratorCommand(PlatformWindow* window, U16 command)
{
   PopupMenu::dispatchWindowCommand(window, command);
}

void addWindowAccelerators(PlatformWindow* window, const Vector<MenuAccelerator>& accelerators)
{
   // Without a window seam there is nobody to tell, and the accelerators stay in the menu's own
   // list.
   if (PlatformWindowSeam* windows = PlatformWindowSeam::get())
      windows->addAccelerators(window, accelerators);
}

void removeWindowAccelerators(PlatformWindow* window, const Vector<MenuAccelerator>& accelerators)
{
   if (PlatformWindowSeam* windows = PlatformWindowSeam::get())
      windows->removeAccelerators(window, accelerators);
}

void setWindowCommandHandler(PlatformWindowSeam::CommandHandler handler)
{
   if (PlatformWindowSeam* windows = PlatformWindowSeam::get())
      windows->setCommandHandler(handler);
}

/// Calls 'visit' with every PopupMenu member of the set, in member order.
template<class Visit> void forEachMenu(SimSet* set, Visit&& visit)
{
   for (U32 i = 0; i < set->size(); i++)
      if (PopupMenu* menu = dynamic_cast<PopupMenu*>(set->at(i)))
         visit(menu);
}
} // namespace

/// Disconnects its menu from the select signal when the sim next processes its events, so that a
/// menu removed from its menu bar while a selection runs stays connected until that selection ends.
class PopUpNotifyRemoveEvent : public SimEvent
{
public:
   // The cast relies on the event being queued with a PopupMenu as its target, as
   // onRemoveFromMenuBar does.
   void fire(SimObject* target) override { static_cast<PopupMenu*>(target)->disconnectSelect(); }
};

// --- PopupMenuData ---------------------------------------------------------------------------------------

PopupMenuData::PopupMenuData()
{
   // The first block is taken at once because its number also serves as the id of the menu's item
   // on a menu bar. If none is free, ranges stays empty and takeCommandId tries again later.
   platformMenuId = takeRange();
   if (platformMenuId >= 0)
      ranges.push_back(platformMenuId);
}

PopupMenuData::~PopupMenuData()
{
   // Gives the blocks back, so a menu made later can hand out the same command ids.
   for (S32 range : ranges)
      rangesInUse()[U32(range)] = false;
   delete menu;
}

// Hands out ids in sequence and takes a further block when the present ones are used up. Ids of
// removed items are not handed out again by this menu.
S32 PopupMenuData::takeCommandId()
{
   U32 rangeIndex = U32(idsHandedOut) / IdsPerRange;
   if (rangeIndex >= ranges.size())
   {
      S32 range = takeRange();
      if (range < 0)
      {
         Con::errorPrintf("PopupMenuData::takeCommandId - no free menu command ids are left");
         return -1;
      }
      ranges.push_back(range);
   }
   // The first id from range 3 is 3 * 100 + 0 + 1 = 301. Ids start at 1 even in range 0, which
   // leaves 0 free to mean "nothing chosen" in showPopup.
   S32 id = ranges[rangeIndex] * 100 + idsHandedOut % IdsPerRange + 1;
   idsHandedOut++;
   return id;
}

// Tests whole blocks: with range 3 the menu owns 300 to 399, whether or not an item has the id.
// handleSelect deals with ids that match no item.
bool PopupMenuData::ownsCommandId(S32 id) const
{
   for (S32 range : ranges)
      if (id >= range * 100 && id < range * 100 + 100)
         return true;
   return false;
}

void PopupMenuData::addAccelerator(U8 modifierFlags, U8 eventType, U16 keyCode, S32 commandId)
{
   if (eventType != SI_KEY)
      return;
   for (MenuAccelerator& accelerator : accelerators)
   {
      // A command has one accelerator at most; a new one for the same command replaces it in
      // place.
      if (accelerator.commandId == commandId)
      {
         accelerator.eventType = eventType;
         accelerator.keyCode = keyCode;
         accelerator.modifierFlags = modifierFlags;
         return;
      }
      // The key combination is already taken by another command, which keeps it; the new one is
      // not recorded.
      if (accelerator.eventType == SI_KEY && accelerator.keyCode == keyCode &&
          accelerator.modifierFlags == modifierFlags)
         return;
   }
   accelerators.push_back(MenuAccelerator{commandId, modifierFlags, eventType, keyCode});
}

// --- construction and registration -------------------------------------------------------------------------

PopupMenu::PopupMenu()
    : mData(new PopupMenuData()), mSubmenus(new SimSet()), mBarTitle(""), mMenuId(gNextMenuId++)
{
   mSubmenus->registerWithSim();
}

PopupMenu::~PopupMenu()
{
   // Comes first because taking the menu off its bar still needs the submenus and the accelerators
   // in mData.
   removeFromMenuBar();
   // A submenu belongs to the menu that holds it.
   mSubmenus->deleteAllObjects();
   mSubmenus->deleteObject();
   delete mData;
   // The removal at the top may just have queued this event. Left in the queue, it would fire on a
   // deleted menu.
   if (mRemovalEvent)
      Sim::dropQueuedEvent(mRemovalEvent);
   if (selectSignal)
      selectSignal->removeDelegate(this, &PopupMenu::onSelectSignal);
}

bool PopupMenu::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The native menu is made here and not in the constructor, when the script's fields could not
   // have been set yet. Until then insertItem answers -1. A menu that already has one keeps it and
   // its items.
   if (!mData->menu)
   {
      mData->menu = new NativeMenu(mIsPopup);
      mData->menu->setMenuData(this);
   }
   Con::executeMethod0(this, "onAdd");
   return true;
}

void PopupMenu::onRemove()
{
   Con::executeMethod0(this, "onRemove");
   Parent::onRemove();
}

bool PopupMenu::onMessageReceived(StringTableEntry queue, const char* event, const char* data)
{
   Con::executeMethod3(this, "onMessageReceived", queue, event, data);
   return true;
}

bool PopupMenu::onMessageObjectReceived(StringTableEntry queue, Message* message)
{
   // Message objects arrive in the same script callback as plain messages, but with one argument
   // after the queue, the object's id, instead of two.
   Con::executeMethod2(this, "onMessageReceived", queue, message ? message->getIdString() : "0");
   return true;
}

// --- the select path
// ------------------------------------------------------------------------------------------

void PopupMenu::createEventSignal()
{
   // A second call keeps the existing signal and with it the menus already connected.
   if (!selectSignal)
      selectSignal = new SelectSignal();
   setWindowCommandHandler(runAcceleratorCommand);
}

void PopupMenu::destroyEventSignal()
{
   // The handler goes before the signal, so no window command is sent on once the signal is
   // deleted.
   setWindowCommandHandler(nullptr);
   delete selectSignal;
   selectSignal = nullptr;
}

bool PopupMenu::dispatchWindowCommand(PlatformWindow* window, U32 command)
{
   nativeModalLoopActive = false;
   NativeMenu* bar = NativeMenuBars::menuBarOf(window);
   if (!bar || !selectSignal)
      return false;
   // By index: a menu may leave the bar while its selection runs.
   for (U32 position = 0; position < bar->itemCount(); position++)
   {
      // Reads null when the menu has been deleted while its item is still on the bar.
      PopupMenu* menu = bar->itemAt(position)->submenu;
      if (!menu)
         continue;
      selectHandled = false;
      // The signal reaches all connected menus, and the menu id picks out the one meant. The mask
      // keeps the low 16 bits of the command, so 0x1012D arrives as 0x12D, which is 301.
      selectSignal->trigger(U32(menu->menuId()), command & 0xFFFF);
      if (selectHandled)
         return true;
   }
   return false;
}

void PopupMenu::onSelectSignal(U32 menuId, U32 commandId)
{
   // Submenus are connected as well, but the id sent belongs to a menu on the bar; its submenus
   // are reached through canHandleID and handleSelect.
   if (S32(menuId) != mMenuId || !canHandleID(S32(commandId)))
      return;
   if (handleSelect(S32(commandId), nullptr))
      selectHandled = true;
}

void PopupMenu::disconnectSelect()
{
   // The event is firing or was never queued, so its id is forgotten; otherwise a later attach
   // would try to drop it.
   mRemovalEvent = 0;
   if (selectSignal)
      selectSignal->removeDelegate(this, &PopupMenu::onSelectSignal);
}

bool PopupMenu::canHandleID(S32 id)
{
   bool handled = false;
   forEachMenu(mSubmenus, [&](PopupMenu* submenu) { handled = handled || submenu->canHandleID(id); });
   return handled || mData->ownsCommandId(id);
}

bool PopupMenu::handleSelect(S32 id, const char* text)
{
   // Submenus are asked first, and the one that can handle the id gives the final answer, even
   // when that is false.
   for (U32 i = 0; i < mSubmenus->size(); i++)
   {
      PopupMenu* submenu = dynamic_cast<PopupMenu*>(mSubmenus->at(i));
      if (submenu && submenu->canHandleID(id))
         return submenu->handleSelect(id, text);
   }
   NativeMenu* menu = mData->menu;
   for (U32 position = 0; menu && position < menu->itemCount(); position++)
   {
      const NativeMenuItem* item = menu->itemAt(position);
      if (item->id != U32(id))
         continue;
      if (!text)
      {
         // A disabled item refuses the command, so the script is not called. The test is made only
         // when the caller passes no text.
         if (item->state & NativeMenuItem::Disabled)
            return false;
         // Item texts are read back through 512 bytes.
         char buffer[512];
         std::snprintf(buffer, sizeof(buffer), "%s", item->text.chars());
         // The buffer ends with this block while the text is used after it, so the text points at
         // the interned string instead.
         text = gInternTable->intern(buffer, true);
      }
      char positionText[16];
      std::snprintf(positionText, sizeof(positionText), "%u", position);
      return Con::textToBool(Con::executeMethod2(this, "onSelectItem", positionText, text));
   }
   Con::errorPrintf(
       "PopupMenu::handleSelect - Could not find menu item position for ID %d ... this shouldn't happen!",
       id);
   return false;
}

// --- items
// ------------------------------------------------------------------------------------------------------

PlatformWindow* PopupMenu::windowOfCanvas(SimObject* canvas)
{
   // Casting null gives null, so a missing canvas, an object that is no canvas, a missing window
   // and a window that carries no menus all end in the same null.
   CanvasWindowAccessor* accessor = dynamic_cast<CanvasWindowAccessor*>(canvas);
   PlatformWindow* window = accessor ? accessor->platformWindow() : nullptr;
   PlatformWindowSeam* windows = PlatformWindowSeam::get();
   return window && windows && windows->carriesMenus(window) ? window : nullptr;
}

PlatformWindow* PopupMenu::attachedWindow()
{
   return windowOfCanvas(mCanvas);
}

bool PopupMenu::isAttachedWithoutWindow()
{
   // Insertion, setItem and removeItem refuse to work in this state, in which the menu has a
   // canvas but no window to pass accelerator changes to.
   return mCanvas && !attachedWindow();
}

// Takes the whole old list off the window, applies the change and puts the new list on. A changed
// or erased accelerator is thus removed by its old keys and does not linger on the window. Off a
// window just the change runs.
template<class Change> void PopupMenu::changeAccelerators(Change&& change)
{
   PlatformWindow* window = attachedWindow();
   if (window)
      removeWindowAccelerators(window, mData->accelerators);
   change();
   if (window)
      addWindowAccelerators(window, mData->accelerators);
}

void PopupMenu::addAllAccelerators(PlatformWindow* window)
{
   addWindowAccelerators(window, mData->accelerators);
   forEachMenu(mSubmenus,
               [&](PopupMenu* submenu) { addWindowAccelerators(window, submenu->mData->accelerators); });
}

void PopupMenu::removeAllAccelerators(PlatformWindow* window)
{
   removeWindowAccelerators(window, mData->accelerators);
   forEachMenu(mSubmenus,
               [&](PopupMenu* submenu) { removeWindowAccelerators(window, submenu->mData->accelerators); });
}

void PopupMenu::addAcceleratorText(const char* accelerator, S32 commandId, const char* operation)
{
   EventDescriptor descriptor;
   // A text that cannot be parsed is reported and gives no accelerator; the item itself is still
   // inserted or changed.
   if (InputNames::parseEventDescriptor(accelerator, &descriptor))
      mData->addAccelerator(descriptor.flags, descriptor.eventType, descriptor.eventCode, commandId);
   else
      Con::errorPrintf("%s - Could not create event descriptor for accelerator \"%s\"", operation,
                       accelerator);
}

S32 PopupMenu::insertItem(S32 position, const char* title, const char* accelerator)
{
   if (isAttachedWithoutWindow())
      return -1;
   S32 id = mData->takeCommandId();
   if (id < 0)
      return -1;
   NativeMenuItem item;
   item.id = U32(id);
   item.separator = !title || !title[0];
   item.text = itemText(title, accelerator);
   if (accelerator && accelerator[0])
      changeAccelerators([&] { addAcceleratorText(accelerator, id, "PopupMenu::insertItem"); });
   if (!mData->menu)
      return -1;
   // A negative position turns into a very large unsigned one and so appends the item.
   mData->menu->insertItem(U32(position), item);
   return id;
}

bool PopupMenu::holds(PopupMenu* menu)
{
   // The menu counts as holding itself, and the walk goes down through all levels. insertSubMenu
   // can therefore refuse both the menu itself and one that contains it further down.
   bool held = menu == this;
   forEachMenu(mSubmenus, [&](PopupMenu* submenu) { held = held || submenu->holds(menu); });
   return held;
}

S32 PopupMenu::insertSubMenu(S32 position, const char* title, PopupMenu* submenu)
{
   if (isAttachedWithoutWindow())
      return -1;
   if (mSubmenus->isMember(submenu))
   {
      Con::errorPrintf("PopupMenu::insertSubMenu - Attempting to add submenu twice");
      return -1;
   }
   // A menu inside itself would make every walk over the submenus endless.
   if (submenu->holds(this))
   {
      Con::errorPrintf("PopupMenu::insertSubMenu - A menu cannot be a submenu of itself");
      return -1;
   }
   S32 id = mData->takeCommandId();
   if (id < 0 || !mData->menu)
      return -1;
   NativeMenuItem item;
   item.id = U32(id);
   item.separator = !title || !title[0];
   item.text = title ? title : "";
   item.submenu = submenu;
   mData->menu->insertItem(U32(position), item);
   // From here on this menu owns the submenu and deletes it in its destructor; the item above has
   // just a weak reference.
   mSubmenus->addObject(submenu);
   if (PlatformWindow* window = attachedWindow())
      addWindowAccelerators(window, submenu->mData->accelerators);
   return id;
}

bool PopupMenu::setItem(S32 position, const char* title, const char* accelerator)
{
   if (isAttachedWithoutWindow() || !mData->menu)
      return false;
   NativeMenuItem* item = mData->menu->itemAt(U32(position));
   if (!item)
      return false;
   // The id survives the change, so ids the script has kept stay valid and a new accelerator
   // replaces the old one in addAccelerator.
   S32 id = S32(item->id);
   if (accelerator && accelerator[0])
      changeAccelerators([&] { addAcceleratorText(accelerator, id, "PopupMenu::setItem"); });
   item->separator = !title || !title[0];
   item->text = itemText(title, accelerator);
   return true;
}

void PopupMenu::removeItem(S32 position)
{
   if (isAttachedWithoutWindow() || !mData->menu)
      return;
   const NativeMenuItem* item = mData->menu->itemAt(U32(position));
   if (!item)
      return;
   if (PopupMenu* submenu = item->submenu)
   {
      if (PlatformWindow* window = attachedWindow())
         removeWindowAccelerators(window, submenu->mData->accelerators);
      // The submenu is released, not deleted, so it no longer goes away with this menu.
      mSubmenus->dropObject(submenu);
   }
   else
   {
      Vector<MenuAccelerator>& accelerators = mData->accelerators;
      for (U32 i = 0; i < accelerators.size(); i++)
      {
         if (accelerators[i].commandId == S32(item->id))
         {
            changeAccelerators([&] { accelerators.erase(i); });
            break;
         }
      }
   }
   // Comes last, because 'item' points into the list that this call shortens.
   mData->menu->removeItem(U32(position));
}

void PopupMenu::enableItem(S32 position, bool enabled)
{
   NativeMenuItem* item = mData->menu ? mData->menu->itemAt(U32(position)) : nullptr;
   if (!item)
      return;
   // Disabled covers two bits, 0x1 and 0x2. Both are set or cleared together, and the tests
   // elsewhere take either one as disabled.
   if (enabled)
      item->state &= ~NativeMenuItem::Disabled;
   else
      item->state |= NativeMenuItem::Disabled;
}

void PopupMenu::checkItem(S32 position, bool checked)
{
   NativeMenuItem* item = mData->menu ? mData->menu->itemAt(U32(position)) : nullptr;
   if (item)
      item->state = checked ? U32(NativeMenuItem::Checked) : 0;
}

void PopupMenu::checkRadioItem(S32 first, S32 last, S32 checked)
{
   if (mData->menu)
      mData->menu->checkRadioItem(U32(first), U32(last), U32(checked));
}

bool PopupMenu::isItemChecked(S32 position)
{
   const NativeMenuItem* item = mData->menu ? mData->menu->itemAt(U32(position)) : nullptr;
   return item && (item->state & NativeMenuItem::Checked);
}

S32 PopupMenu::getItemCount()
{
   return mData->menu ? S32(mData->menu->itemCount()) : 0;
}

// --- menu bars
// ---------------------------------------------------------------------------------------------------

void PopupMenu::insertOnMenuBar(PlatformWindow* window, S32 position, const char* title)
{
   // The window must already have a menu bar, since the result of menuBarOf is used without a
   // test. The item's id is the menu's first block number, not a command id.
   NativeMenuItem item;
   item.id = U32(mData->platformMenuId);
   item.text = title ? title : "";
   item.submenu = this;
   NativeMenuBars::menuBarOf(window)->insertItem(U32(position), item);
}

void PopupMenu::attachToMenuBar(SimObject* canvas, S32 position, const char* title)
{
   if (!canvas || mCanvas)
      return;
   // Has to be set before attachedWindow is asked, which finds the window through it.
   mCanvas = canvas;
   PlatformWindow* window = attachedWindow();
   if (!window)
      return;
   NativeMenuBars::createMenuBar(window);
   insertOnMenuBar(window, position, title);
   addAllAccelerators(window);
   onAttachToMenuBar(canvas, position, title);
}

// The path used by MenuBar. Unlike attachToMenuBar it takes the title from mBarTitle and does not
// make the native bar. During journal playback the native bar is left alone, but the notification
// below still runs.
void PopupMenu::insertIntoMenuBar(SimObject* canvas, S32 position)
{
   PlatformWindow* window = windowOfCanvas(canvas);
   if (!window)
      return;
   if (!Journal::isPlaying() && NativeMenuBars::menuBarOf(window))
   {
      insertOnMenuBar(window, position, mBarTitle);
      addAllAccelerators(window);
   }
   onAttachToMenuBar(canvas, position, mBarTitle);
}

void PopupMenu::onAttachToMenuBar(SimObject* canvas, S32 position, const char* title)
{
   mCanvas = canvas;
   // A removal still pending is cancelled rather than followed by a second connection, so the
   // menu never handles one command twice.
   if (mRemovalEvent)
   {
      Sim::dropQueuedEvent(mRemovalEvent);
      mRemovalEvent = 0;
   }
   if (selectSignal && !selectSignal->contains(SelectSignal::DelegateSig(this, &PopupMenu::onSelectSignal)))
      selectSignal->insertByOrder(this, &PopupMenu::onSelectSignal, 0.5f);
   // Submenus get the canvas too, so that later changes to their items can find the window and
   // update its accelerators.
   forEachMenu(mSubmenus, [&](PopupMenu* submenu) { submenu->onAttachToMenuBar(canvas, position, title); });
   if (isProperlyAdded())
   {
      char positionText[16];
      std::snprintf(positionText, sizeof(positionText), "%d", position);
      Con::executeMethod3(this, "onAttachToMenuBar", idTextOf(canvas), positionText, title);
   }
}

// Finds the menu by the object its bar item opens, not by title or id. The answer is -1 when there
// is no window, no bar or no such item.
S32 PopupMenu::positionOnMenuBar()
{
   PlatformWindow* window = attachedWindow();
   NativeMenu* bar = window ? NativeMenuBars::menuBarOf(window) : nullptr;
   for (U32 position = 0; bar && position < bar->itemCount(); position++)
      if (bar->itemAt(position)->submenu == this)
         return S32(position);
   return -1;
}

void PopupMenu::removeFromMenuBar()
{
   // A menu that is not on a bar is left untouched, so the destructor can call this without asking
   // first.
   S32 position = positionOnMenuBar();
   if (position < 0)
      return;
   // Fetched before onRemoveFromMenuBar clears mCanvas, without which the window could not be
   // found.
   PlatformWindow* window = attachedWindow();
   NativeMenuBars::menuBarOf(window)->removeItem(U32(position));
   removeAllAccelerators(window);
   onRemoveFromMenuBar(mCanvas);
}

void PopupMenu::onRemoveFromMenuBar(SimObject* canvas)
{
   mCanvas = nullptr;
   bool connected =
       selectSignal && selectSignal->contains(SelectSignal::DelegateSig(this, &PopupMenu::onSelectSignal));
   if (connected && !mRemovalEvent)
   {
      // One pending event is enough; an attach that comes before it fires cancels it and keeps the
      // connection.
      mRemovalEvent = Sim::queueEvent(this, new PopUpNotifyRemoveEvent(), Sim::TimeNow);
      // Without a sim to deliver the event the menu lets go at once.
      if (!mRemovalEvent)
         disconnectSelect();
   }
   forEachMenu(mSubmenus, [&](PopupMenu* submenu) { submenu->onRemoveFromMenuBar(canvas); });
   if (isProperlyAdded())
      Con::executeMethod1(this, "onRemoveFromMenuBar", idTextOf(canvas));
}

// --- pop-ups
// ------------------------------------------------------------------------------------------------------

void PopupMenu::collectCommands(Vector<S32>& commands)
{
   // Gathers the ids in display order, with a submenu's commands in the place of its item. A
   // disabled submenu item leaves out everything below it.
   NativeMenu* menu = mData->menu;
   for (U32 position = 0; menu && position < menu->itemCount(); position++)
   {
      const NativeMenuItem* item = menu->itemAt(position);
      if (item->separator || (item->state & NativeMenuItem::Disabled))
         continue;
      if (PopupMenu* submenu = item->submenu)
         submenu->collectCommands(commands);
      else
         commands.push_back(S32(item->id));
   }
}

// Lists this menu's own level, disabled items and submenu titles included, so it can name entries
// that collectCommands leaves out.
String PopupMenu::itemTexts()
{
   String texts;
   NativeMenu* menu = mData->menu;
   for (U32 position = 0; menu && position < menu->itemCount(); position++)
   {
      const NativeMenuItem* item = menu->itemAt(position);
      if (item->separator)
         continue;
      if (!texts.hasNoChars())
         texts += ", ";
      texts += item->text;
   }
   return texts;
}

void PopupMenu::showPopup(SimObject* canvas)
{
   if (!canvas)
   {
      Con::warnPrintf("PopupMenu::showPopup - Invalid canvas supplied!");
      return;
   }
   if (!windowOfCanvas(canvas))
      return;
   // Lasts until the method returns, so the script's reaction to the choice still runs inside the
   // modal scope.
   ModalAnswers::ModalLoopScope modal;
   Vector<S32> commands;
   collectCommands(commands);
   const char* title = mBarTitle[0] ? mBarTitle : "PopupMenu";
   S32 chosen = ModalAnswers::chooseMenuCommand(title, itemTexts().chars(), commands);
   // Item ids start at 1, so 0 cannot be a command and stands for no choice.
   if (chosen != 0)
      handleSelect(chosen, nullptr);
}
