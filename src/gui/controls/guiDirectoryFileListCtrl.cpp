/*
 * Fills a list box with file names from one folder, filtered by wildcard patterns. Setting the
 * path or the filter, by field or by script, stores an interned string and ends in update(), which
 * reads the folder again and replaces the items; waking calls update() alone. The selection
 * getters read the item texts back from the list box, so their results carry no folder.
 */
#include "gui/controls/guiDirectoryFileListCtrl.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/strings/internTable.h"
#include "core/strings/stringFunctions.h"
#include "core/strings/unicode.h"
#include "platform/input/inputEvent.h"
#include "platform/platformFile.h"
#include "platform/platformFilePaths.h"

#include <cstdlib>
#include <cstring>

IMPLEMENT_CONOBJECT_FULL(GuiDirectoryFileListCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Lists",
                         "A control that displays a list of files from within a single\ndirectory in the "
                         "game file system.");
DefineSimCreateExport(GuiDirectoryFileListCtrl);
SIM_REF_TYPE(GuiDirectoryFileListCtrl);

ConsoleDocClass(GuiDirectoryFileListCtrl,
                "@brief A list of the files of one folder.\n\n@ingroup GuiControls");

namespace
{
/// Each further name of getSelectedFiles is cut, with its blank, at this many bytes.
constexpr U32 kSelectedNamePieceLimit = 255;

StringTableEntry intern(const char* text)
{
   return gInternTable->intern(text ? text : "", true);
}
} // namespace

GuiDirectoryFileListCtrl::GuiDirectoryFileListCtrl() : mFilePath(intern("")), mFilter(intern("*.*")) {}

GuiDirectoryFileListCtrl::~GuiDirectoryFileListCtrl() = default;

bool GuiDirectoryFileListCtrl::setPathField(void* object, void*, const char*, const char* value)
{
   auto* list = static_cast<GuiDirectoryFileListCtrl*>(object);
   // Passing the current filter keeps it. The result is false because setPath() has stored the
   // interned string already and the field's own write must not follow.
   list->setPath(value, list->mFilter);
   return false;
}

bool GuiDirectoryFileListCtrl::setFilterField(void* object, void*, const char*, const char* value)
{
   static_cast<GuiDirectoryFileListCtrl*>(object)->setFilter(value);
   return false;
}

void GuiDirectoryFileListCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiDirectoryFileListCtrl);
   registerFieldWithAccessors("filePath", TypeString, Offset(mFilePath, GuiDirectoryFileListCtrl),
                              setPathField, defaultFieldGetFn,
                              "Path in game directory from which to list files.");
   registerFieldWithAccessors(
       "fileFilter", TypeString, Offset(mFilter, GuiDirectoryFileListCtrl), setFilterField, defaultFieldGetFn,
       "Tab-delimited list of file name patterns. Only matched files will be displayed.");
   Parent::initPersistFields();
}

void GuiDirectoryFileListCtrl::consoleInit()
{
   registerConsoleVariables();
}

void GuiDirectoryFileListCtrl::update()
{
   const char* folder = mFilePath && mFilePath[0] ? mFilePath : Platform::mainScriptDirectory();
   Vector<Platform::FileInfo> files;
   Platform::collectFiles(folder, files, 0);
   // The old items go once the folder has been read; each name is then inserted at itemCount(),
   // the end, which keeps the order of the listing.
   clearItems();
   // An empty filter lets every file through.
   for (const Platform::FileInfo& file : files)
      if (!mFilter || !mFilter[0] || wildcardMatchAny(mFilter, file.fileName, false))
         insertItem(itemCount(), file.fileName, 0);
}

bool GuiDirectoryFileListCtrl::setPath(const char* path, const char* filter)
{
   if (!path)
      return false;
   // The path data/ui/ has length 8 and is stored with 7 characters, as data/ui.
   size_t length = std::strlen(path);
   if (length && path[length - 1] == '/')
      length--;
   mFilePath = intern(String(path, U32(length)).chars());
   // Null keeps the old filter, while an empty string replaces it. It must be stored before
   // update() reads it.
   if (filter)
      mFilter = intern(filter);
   update();
   return true;
}

void GuiDirectoryFileListCtrl::setFilter(const char* filter)
{
   mFilter = intern(filter);
   update();
}

const char* GuiDirectoryFileListCtrl::getSelectedFile() const
{
   const char* text = getItemText(getSelectedItem());
   return text ? text : "";
}

String GuiDirectoryFileListCtrl::getSelectedFiles() const
{
   const String indices = getSelectedItems();
   String result;
   bool first = true;
   const char* at = indices.chars();
   while (*at)
   {
      char* end = nullptr;
      const long index = std::strtol(at, &end, 10);
      // No number was read: without this stop the loop would stay at the same place for good.
      if (end == at)
         break;
      at = end + std::strspn(end, " ");
      const ListBoxItem* selected = item(S32(index));
      const char* text = selected && selected->text ? selected->text : "";
      if (first)
      {
         // In first place an empty text or an index without an item ends the whole call with an
         // empty string; further on it only adds a blank.
         if (!*text)
            return String();
         result = text;
         first = false;
         continue;
      }
      const String piece = String::formatted(" %s", text);
      const U32 length = U32(std::strlen(piece.chars()));
      // The limit counts the leading blank, which leaves 254 bytes for the name. The first name is
      // not cut.
      result += String(piece.chars(), wholeUtf8Prefix(piece.chars(), length, kSelectedNamePieceLimit));
   }
   return result;
}

bool GuiDirectoryFileListCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   update();
   return true;
}

void GuiDirectoryFileListCtrl::onMouseDown(const GuiInputEvent& event)
{
   SimObjectHold hold(this);
   Parent::onMouseDown(event);
   // The press may run script that deletes the list, so that is asked first. Only a count of
   // exactly 2 raises the event; a third quick click does not.
   if (!isDeleted() && event.mouseClickCount == 2)
      raiseDoubleClick();
}

// --- script face -----------------------------------------------------------------------------------------

// clang-format off
DefineSimMethod(GuiDirectoryFileListCtrl, getSelectedFile, const char*, (), , 2, 2,
   "virtual const char* getSelectedFile()")
{
   return Con::cstringToReturnBuffer(object->getSelectedFile());
}

DefineSimMethod(GuiDirectoryFileListCtrl, getSelectedFiles, const char*, (), , 2, 2,
   "virtual const char* getSelectedFiles()")
{
   // The String is a temporary that dies with this statement, so its text is copied out first.
   return Con::cstringToReturnBuffer(object->getSelectedFiles().chars());
}

DefineSimMethod(GuiDirectoryFileListCtrl, reload, void, (), , 2, 2, "virtual void reload()")
{
   object->update();
}

DefineSimMethod(GuiDirectoryFileListCtrl, setFilter, void, ( const char* filter ), , 3, 3,
   "virtual void setFilter(const char* filter)")
{
   object->setFilter(filter);
}

DefineSimMethod(GuiDirectoryFileListCtrl, setPath, bool, ( const char* path, const char* filter ), , 4, 4,
   "virtual bool setPath(const char* path, const char* filter)")
{
   return object->setPath(path, filter);
}
// clang-format on
