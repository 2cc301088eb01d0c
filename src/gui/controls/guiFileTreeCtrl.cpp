/*
 * Builds a tree of folders from disk listings and extends it as items are expanded or a path is
 * selected. Paths become items through addPathToTree(), which finds the top-level item, and
 * addPathToTreeStep(), which works down one component at a time. treeBase() is worked out anew for
 * each listing, so a changed root path shows after the next rebuild. Selecting runs script, so the
 * code after it looks items up again and does not rely on earlier pointers.
 */
#include "gui/controls/guiFileTreeCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/strings/stringFunctions.h"
#include "platform/platformFile.h"
#include "platform/platformFilePaths.h"

#include <cstring>
#include <strings.h>

IMPLEMENT_CONOBJECT_FULL(
    GuiFileTreeCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Lists",
    "A control that displays a hierarchical tree view of a path in the game file system.");
DefineSimCreateExport(GuiFileTreeCtrl);
SIM_REF_TYPE(GuiFileTreeCtrl);

ConsoleDocClass(GuiFileTreeCtrl, "@brief A tree of the game's folders.\n\n@ingroup GuiControls");

namespace
{
const char* const kDefaultFilter = "*.cs *.gui *.ed.cs";

String joined(const String& folder, const char* path)
{
   // An empty or null path gives the folder alone, without a trailing slash.
   return path && path[0] ? String::formatted("%s/%s", folder.chars(), path) : folder;
}

String prefsFolder()
{
   const char* folder = getPrefsPath();
   // Without a preferences folder the callers get an empty string, which underGameFolders() tests
   // for.
   return folder ? folder : "";
}

/// Whether the folder holds a folder: first the quick test, then a listing one level deep.
bool holdsFolder(const String& folder)
{
   if (Platform::hasSubDirectory(folder.chars()))
      return true;
   Vector<StringTableEntry> folders;
   Platform::collectDirectories(folder.chars(), folders, 1, true);
   return !folders.empty();
}
} // namespace

GuiFileTreeCtrl::GuiFileTreeCtrl()
{
   mPosition.set(0, 0);
   mExtent.set(200, 100);
   mDestroyOnSleep = false;
   mSupportMouseDragging = false;
   mMultipleSelections = false;
   mFileFilter = kDefaultFilter;
   // mFilters is derived from mFileFilter, so a write to the text has to be followed by this call.
   parseFileFilter();
}

GuiFileTreeCtrl::~GuiFileTreeCtrl() = default;

bool GuiFileTreeCtrl::setFileFilterField(void* object, void*, const char*, const char* value)
{
   auto* tree = static_cast<GuiFileTreeCtrl*>(object);
   tree->mFileFilter = value ? value : "";
   // Items already in the tree stay as they are; the new patterns count for paths added later. The
   // result is false because the text has been stored here.
   tree->parseFileFilter();
   return false;
}

void GuiFileTreeCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiFileTreeCtrl);
   beginFieldGroup("File Tree");
   registerField("rootPath", TypeRealString, Offset(mRootPath, GuiFileTreeCtrl),
                 "Path in game directory that should be displayed in the control.");
   registerFieldWithAccessors("fileFilter", TypeRealString, Offset(mFileFilter, GuiFileTreeCtrl),
                              setFileFilterField, defaultFieldGetFn,
                              "Vector of file patterns.  If not empty, only files matching the pattern will "
                              "be shown in the control.");
   endFieldGroup("File Tree");
   Parent::initPersistFields();
}

void GuiFileTreeCtrl::consoleInit()
{
   registerConsoleVariables();
}

// --- filters and folder tests ----------------------------------------------------------------------------

void GuiFileTreeCtrl::parseFileFilter()
{
   mFilters.clear();
   const char* at = mFileFilter.chars();
   while (true)
   {
      // A leading blank or two blanks in a row give length 0 and end the list: *.cs, two blanks
      // and *.gui leave just *.cs.
      const size_t length = std::strcspn(at, " ");
      if (!length)
         break;
      mFilters.push_back(String(at, U32(length)));
      if (!at[length])
         break;
      at += length + 1;
   }
}

bool GuiFileTreeCtrl::matchesFileFilter(const char* path) const
{
   // Without filters each path passes; otherwise one matching pattern is enough.
   if (mFilters.empty())
      return true;
   for (const String& pattern : mFilters)
      if (wildcardMatch(pattern.chars(), path, false))
         return true;
   return false;
}

namespace
{
/// Whether 'test' holds for the path under the main script folder or else under the preferences folder
/// (when there is one).
template<class Test> bool underGameFolders(const char* path, Test test)
{
   if (test(joined(Platform::mainScriptDirectory(), path)))
      return true;
   const String prefs = prefsFolder();
   return !prefs.hasNoChars() && test(joined(prefs, path));
}
} // namespace

bool GuiFileTreeCtrl::isGameFolder(const char* path) const
{
   return underGameFolders(path, [](const String& folder) { return Platform::isDirectory(folder.chars()); });
}

String GuiFileTreeCtrl::folderArea() const
{
   if (Con::readBoolVariable("$Platform::isDevMode", false))
      return Platform::mainScriptDirectory();
   return prefsFolder();
}

String GuiFileTreeCtrl::treeBase() const
{
   return joined(folderArea(), mRootPath.chars());
}

String GuiFileTreeCtrl::folderOf(const char* path) const
{
   return joined(treeBase(), path);
}

bool GuiFileTreeCtrl::folderHasSubfolders(const char* path) const
{
   // The base without a root path is taken to hold folders, with no look at the disk.
   if ((!path || !path[0]) && mRootPath.hasNoChars())
      return true;
   return holdsFolder(folderOf(path));
}

String GuiFileTreeCtrl::resolveCurrentPath() const
{
   // With the root path art and the selected path ui this is the folder area followed by /art/ui.
   // Nothing checks that the folder exists.
   return joined(treeBase(), mSelectedPath.chars());
}

// --- building --------------------------------------------------------------------------------------------

void GuiFileTreeCtrl::rebuildTree()
{
   clear();
   Vector<StringTableEntry> folders;
   // The listing gives paths relative to the base, such as art and art/ui. Each is added on its
   // own: art/ui finds the item art by its first component and adds just ui below it.
   Platform::collectDirectories(treeBase().chars(), folders, 1, true);
   for (StringTableEntry folder : folders)
      addPathToTree(folder);
}

void GuiFileTreeCtrl::addPathToTree(const char* path)
{
   if (!path)
   {
      Con::errorPrintf("GuiFileTreeCtrl::addPathToTree - Invalid Path!");
      return;
   }
   const char* slash = std::strchr(path, '/');
   const String first = slash ? String(path, U32(slash - path)) : String(path);
   for (TreeItem* item = firstRootItem(); item; item = item->next)
      if (item->value && strcasecmp(item->value, first.chars()) == 0)
      {
         // For a path without a slash the item found is all that is asked for, and the null rest
         // makes the step do nothing.
         addPathToTreeStep(item, slash ? slash + 1 : nullptr);
         return;
      }
   // The step inserts at the top level without looking for an equal item, so the search above has
   // to come first.
   addPathToTreeStep(nullptr, path);
}

// Each turn splits off one component, forms the item's value from the parent's value, and finds or
// inserts the item. For the folders art/ui/icons from the top level the values are art, art/ui and
// art/ui/icons, while the texts are art, ui and icons.
void GuiFileTreeCtrl::addPathToTreeStep(TreeItem* parent, const char* path)
{
   // One component per turn; the item it gives (or the top level) takes the rest.
   String rest = path ? String(path) : String();
   bool hasRest = path != nullptr;
   while (hasRest)
   {
      const char* at = rest.chars();
      if (*at == '/')
         at++;
      const char* slash = std::strchr(at, '/');
      const String component = slash ? String(at, U32(slash - at)) : String(at);
      const bool more = slash != nullptr;
      const String after = more ? String(slash + 1) : String();
      const String full =
          parent ? String::formatted("%s/%s", parent->getValue(), component.chars()) : component;

      TreeItem* item = nullptr;
      if (parent)
      {
         // Below the top level a path needs to be a folder or pass the filter to get an item. One
         // already there is reused, so adding a path twice makes no duplicates.
         const bool wanted = isGameFolder(full.chars()) || matchesFileFilter(full.chars());
         item = parent->findChildByValue(full.chars());
         if (wanted && !item && !component.hasNoChars())
         {
            parent->setVirtualParent(false);
            item = getItem(insertItem(parent->id, component.chars(), full.chars(), "", 0, 1));
         }
      }
      else
         item = getItem(insertItem(0, component.chars(), component.chars(), "", 0, 1));

      if (item)
      {
         item->setValue(full.chars());
         const bool folder = isGameFolder(full.chars());
         if (folder)
         {
            item->setNormalImage(2);
            item->setExpandedImage(1);
            // A folder starts as a virtual parent. At the top level it stays one until it is
            // expanded or gets a child, even if it holds no folders; further down the tests below
            // decide.
            item->setVirtualParent(true);
            item->setExpanded(false);
         }
         else
            item->setNormalImage(3);
         item->setExpanded(false);
         // The value is relative to the base: it is looked up where isGameFolder looks.
         if (parent)
            item->setVirtualParent(folder &&
                                   underGameFolders(full.chars(), [](const String& at)
                                                    { return Platform::hasSubDirectory(at.chars()); }));
         // This is the last component, also when a slash follows it as in art/. It ends collapsed.
         if (!more || after.hasNoChars())
         {
            item->setExpanded(false);
            if (parent)
               item->setVirtualParent(folderHasSubfolders(full.chars()));
         }
      }
      parent = item;
      rest = after;
      hasRest = more;
   }
}

// --- expanding and selecting -----------------------------------------------------------------------------

bool GuiFileTreeCtrl::onVirtualParentExpand(TreeItem* item)
{
   // An item that is no virtual parent has nothing left to list.
   if (!item || !(item->state & VirtualParent))
      return true;
   if (!item->value)
   {
      Con::errorPrintf("GuiFileTreeCtrl::onVirtualParentExpand - Unable to retrieve item value!");
      return false;
   }
   if (!item->value[0] && mRootPath.hasNoChars())
      return true;
   Vector<StringTableEntry> folders;
   // Depth 0 lists the direct subfolders only, so the tree is read from disk one level per
   // expansion.
   Platform::collectDirectories(folderOf(item->value).chars(), folders, 0, true);
   for (StringTableEntry folder : folders)
      addPathToTreeStep(item, folder);
   if (!folders.empty())
      item->setExpanded(true);
   // Cleared even when the listing was empty; otherwise the item would stay expandable and be
   // listed again at each try.
   item->setVirtualParent(false);
   buildVisibleTree(false);
   return true;
}

bool GuiFileTreeCtrl::onItemSelected(TreeItem* item)
{
   mLastSelectedItemId = item->id;
   const String value = item->getValue();
   // Taken before the script call, which may delete the item or reuse its slot. Afterwards the
   // item is touched only if the id still gives the same pointer and the generation still fits.
   const S32 id = item->id;
   const U32 generation = item->generation;
   SimObjectHold hold(this);
   raise("onSelectPath", value.chars());
   if (isDeleted())
      return true;
   // Recorded after the event, so a script that asks for the selected path inside onSelectPath
   // still gets the earlier one.
   mSelectedPath = value;
   // Made virtual again, the folder is listed anew on its next expansion, which adds folders
   // created since; items already there are found by their value.
   if (folderHasSubfolders(mSelectedPath.chars()) && getItem(id) == item && stillLive(item, generation))
      item->setVirtualParent(true);
   return true;
}

void GuiFileTreeCtrl::setSelectedPath(const char* path)
{
   if (!path)
      return;
   SimObjectHold hold(this);
   // A copy, because the script run by selecting may overwrite the caller's text.
   const String wanted = path;
   // A path that names no folder adds nothing, but an item that already has this value can still
   // be selected.
   if (isGameFolder(wanted.chars()))
      addPathToTree(wanted.chars());
   // Slots are walked by id and looked up again after each step: selecting runs script.
   for (S32 id = 1; id <= slotCount() && !isDeleted(); id++)
   {
      TreeItem* item = getItem(id);
      if (!item || !item->value || strcasecmp(item->value, wanted.chars()) != 0)
         continue;
      item->setExpanded(true);
      clearSelection();
      if (isDeleted())
         return;
      setItemSelected(id, true);
      // The item's ancestors are opened up to the top level and the visible lines rebuilt; only
      // then does the item have a line to scroll to. Its own pointer is fetched again for that, as
      // script has run.
      for (S32 ancestor = getParentId(id); ancestor > 0 && !isDeleted(); ancestor = getParentId(ancestor))
         setItemExpanded(ancestor, true);
      if (isDeleted())
         return;
      buildVisibleTree(false);
      if (TreeItem* shown = getItem(id))
         scrollVisible(shown);
   }
}

bool GuiFileTreeCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   rebuildTree();
   return true;
}

// --- script face -----------------------------------------------------------------------------------------

// clang-format off
DefineSimConsoleMethod(GuiFileTreeCtrl, getSelectedPath, const char*, (), , 2, 2, "")
{
   return Con::cstringToReturnBuffer(object->selectedPath().chars());
}

DefineSimConsoleMethod(GuiFileTreeCtrl, reload, void, (), , 2, 2, "")
{
   object->rebuildTree();
}

DefineSimConsoleMethod(GuiFileTreeCtrl, resolveCurrentPath, const char*, (), , 2, 2, "")
{
   return Con::cstringToReturnBuffer(object->resolveCurrentPath().chars());
}

DefineSimConsoleMethod(GuiFileTreeCtrl, setSelectedPath, bool, ( const char* path ), , 3, 3, "")
{
   object->setSelectedPath(path);
   return false;
}
// clang-format on
