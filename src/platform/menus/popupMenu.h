#pragma once

// PopupMenu: one native menu that scripts build: text items, separators and submenu items with
// check marks, radio groups, disabled states and keyboard accelerators. It is shown as a top-level
// menu of a window's menu bar or popped up as a context menu. Items are not script objects: they
// live in the native menu, are addressed by position and carry a command id; a chosen item reaches
// scripts as "onSelectItem" on the menu that holds it.
//
// A window reports a chosen command through one process-wide signal, whose raises are journaled
// calls, so menu choices are recorded into a journal and replayed from it. The shell makes the
// signal at start-up and destroys it at shutdown.
//
// Command ids: a menu takes a range of 100 ids (range number × 100 + 1 ... + 99) when it is made,
// its first range number being its platform menu id, and hands them out in order, never giving one
// back. A menu that has handed out 99 ids takes a further free range instead of spilling into a
// neighbour's, and a deleted menu frees its ranges for menus made later: so every id fits the 16
// bits a window command carries and names one item. At most 655 ranges are in use at once.

#include "console/simObject.h"
#include "core/util/journal/journaledSignal.h"
#include "core/util/vector.h"
#include "platform/platformWindowSeam.h"
#include "util/messaging/dispatcher.h"

class CanvasWindowAccessor;
class NativeMenu;
class PlatformWindow;
class SimSet;

/// The native side of a PopupMenu.
struct PopupMenuData
{
   enum
   {
      IdsPerRange = 99,
      /// Ranges 0 to 654: every id stays below 65536.
      RangeCount = 655,
   };

   PopupMenuData();
   ~PopupMenuData();
   PopupMenuData(const PopupMenuData&) = delete;
   PopupMenuData& operator=(const PopupMenuData&) = delete;

   /// Takes the next command id; -1 (with a console error) when no free range is left.
   S32 takeCommandId();
   /// Whether the id lies in one of the menu's ranges.
   bool ownsCommandId(S32 id) const;
   /// Adds or updates the accelerator of the command; a key combination already in the list is not
   /// added again, and descriptors of other than keyboard keys are ignored.
   void addAccelerator(U8 modifierFlags, U8 eventType, U16 keyCode, S32 commandId);

   /// The native menu; made when the PopupMenu is registered.
   NativeMenu* menu = nullptr;
   /// The first range number: the base of the command ids and the command id of a menu-bar item.
   S32 platformMenuId = -1;
   S32 idsHandedOut = 0;
   Vector<MenuAccelerator> accelerators;
   /// Every range the menu holds, the first one first.
   Vector<S32> ranges;
};

class PopupMenu : public SimObject, public Dispatcher::IMessageListener
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(PopupMenu);

   typedef JournaledSignal<void(U32 menuId, U32 commandId)> SelectSignal;

   PopupMenu();
   ~PopupMenu() override;

   static void initPersistFields();
   bool onAdd() override;
   void onRemove() override;

   bool onMessageReceived(StringTableEntry queue, const char* event, const char* data) override;
   bool onMessageObjectReceived(StringTableEntry queue, Message* message) override;

   // --- the process-wide select path ----------------------------------------------------------------

   /// Makes the signal, declares it to the journal and lets accelerators reach the menus.
   static void createEventSignal();
   /// Withdraws it from the journal, destroys it and lets accelerators go nowhere.
   static void destroyEventSignal();
   /// The signal; null outside start-up and shutdown.
   static SelectSignal* selectSignal;
   /// Cleared by the window before each raise; set by the menu that handled the command.
   static bool selectHandled;
   /// What the window does with a menu command (from its menu bar or an accelerator): offers it,
   /// through the journaled signal, to each menu on its menu bar until one handles it. True when
   /// one did.
   static bool dispatchWindowCommand(PlatformWindow* window, U32 command);

   // --- items ---------------------------------------------------------------------------------------

   /// A text item ('title' empty: a separator) with an optional accelerator text; the new command
   /// id, or -1.
   S32 insertItem(S32 position, const char* title, const char* accelerator);
   S32 insertSubMenu(S32 position, const char* title, PopupMenu* submenu);
   bool setItem(S32 position, const char* title, const char* accelerator);
   void removeItem(S32 position);
   void enableItem(S32 position, bool enabled);
   void checkItem(S32 position, bool checked);
   void checkRadioItem(S32 first, S32 last, S32 checked);
   bool isItemChecked(S32 position);
   S32 getItemCount();

   // --- menu bars and pop-ups -----------------------------------------------------------------------

   /// Puts the menu on the menu bar of the canvas's window at 'position' with the title.
   void attachToMenuBar(SimObject* canvas, S32 position, const char* title);
   /// Takes the menu off its menu bar; nothing when it is on none.
   void removeFromMenuBar();
   /// The insertion a MenuBar makes: the item titled with barTitle (none while a journal plays
   /// back), then the attach notification.
   void insertIntoMenuBar(SimObject* canvas, S32 position);
   /// The position of the menu's item on its window's menu bar; -1 when it is on none.
   S32 positionOnMenuBar();
   /// Shows the menu as a context menu on the canvas's window and handles the chosen item. Menus
   /// are not drawn here, so where it would open does not matter.
   void showPopup(SimObject* canvas);

   // --- selection -----------------------------------------------------------------------------------

   /// Whether the id belongs to this menu or to one of its submenus.
   bool canHandleID(S32 id);
   /// Runs "onSelectItem" for the item with the id (in the submenu that holds it); false when no
   /// item has it, the item is disabled or the script did not handle it. 'text' null reads the
   /// item's own text.
   bool handleSelect(S32 id, const char* text);

   /// The system window of a canvas (a CanvasWindowAccessor): one that carries menus; null when it
   /// has none.
   static PlatformWindow* windowOfCanvas(SimObject* canvas);

   S32 menuId() const { return mMenuId; }
   PopupMenuData* platformData() const { return mData; }
   /// The canvas whose window shows the menu; null when detached.
   SimObject* canvas() const { return mCanvas; }
   StringTableEntry barTitle() const { return mBarTitle; }

private:
   void onAttachToMenuBar(SimObject* canvas, S32 position, const char* title);
   void onRemoveFromMenuBar(SimObject* canvas);
   void onSelectSignal(U32 menuId, U32 commandId);
   /// Undoes the connection to the select signal; run by the removal event.
   void disconnectSelect();
   friend class PopUpNotifyRemoveEvent;

   /// The window of the attached canvas, when it is a system window.
   PlatformWindow* attachedWindow();
   /// Attached to a canvas that has no system window: the item operations do nothing.
   bool isAttachedWithoutWindow();
   /// Runs 'change' on the accelerator list with this menu's entries out of the window meanwhile.
   template<class Change> void changeAccelerators(Change&& change);
   /// Adds (or removes) this menu's accelerators and those of its direct submenus to the window.
   void addAllAccelerators(PlatformWindow* window);
   void removeAllAccelerators(PlatformWindow* window);
   /// Parses the accelerator text for the command; prints the operation's error when it fails.
   void addAcceleratorText(const char* accelerator, S32 commandId, const char* operation);
   /// Whether 'menu' is this menu or a submenu of it at any depth.
   bool holds(PopupMenu* menu);
   /// Inserts the menu's item on the window's menu bar.
   void insertOnMenuBar(PlatformWindow* window, S32 position, const char* title);
   /// The command ids of the enabled items, the submenus' included, that a pop-up can answer.
   void collectCommands(Vector<S32>& commands);
   String itemTexts();

   PopupMenuData* mData;
   SimSet* mSubmenus;
   SimObjectPtr<SimObject> mCanvas;
   StringTableEntry mBarTitle;
   S32 mMenuId;
   bool mIsPopup = false;
   /// The queued event that will disconnect the menu from the select signal; 0 when none.
   U32 mRemovalEvent = 0;
};

ENGINE_EXPORT_FULL_DOCS(PopupMenu);
