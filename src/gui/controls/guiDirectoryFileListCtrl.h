#pragma once

// GuiDirectoryFileListCtrl: a list box of the file names directly in one folder, in the order the
// system lists them, optionally only those matching tab-separated wildcard patterns (letter case
// ignored). The list is rebuilt on wake and whenever the folder or the filter changes; nothing
// watches the folder in between, and every rebuild drops the selection.

#include "gui/controls/guiListBoxCtrl.h"

class GuiDirectoryFileListCtrl : public GuiListBoxCtrl
{
   typedef GuiListBoxCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiDirectoryFileListCtrl);

   GuiDirectoryFileListCtrl();
   ~GuiDirectoryFileListCtrl() override;

   static void initPersistFields();
   static void consoleInit();

   /// Lists the folder again (the main script folder when no path is set).
   void update();
   /// Stores the folder (one trailing '/' removed) and, when given, the filter, then rebuilds; false
   /// without a path.
   bool setPath(const char* path, const char* filter);
   void setFilter(const char* filter);
   /// The text of the lowest selected item; "" when nothing is selected.
   const char* getSelectedFile() const;
   /// The selected items' texts separated by single blanks; "" when nothing is selected.
   String getSelectedFiles() const;

   StringTableEntry filePath() const { return mFilePath; }
   StringTableEntry fileFilter() const { return mFilter; }

   bool onWake() override;
   void onMouseDown(const GuiInputEvent& event) override;

private:
   static bool setPathField(void* object, void*, const char*, const char* value);
   static bool setFilterField(void* object, void*, const char*, const char* value);

   StringTableEntry mFilePath;
   StringTableEntry mFilter;
};
