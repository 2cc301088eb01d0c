#pragma once

// GuiFileTreeCtrl: a tree view of the folders below a root folder of the game's folder area (the
// main script folder in development mode, else the preferences folder). Waking lists two levels;
// folders with subfolders are virtual parents whose subfolders are listed when first expanded.
// Item values are paths relative to the tree's base, an item's text its last component. Selecting
// a folder records its path and tells script through "onSelectPath".

#include "gui/controls/guiTreeViewCtrl.h"

#include <vector>

class GuiFileTreeCtrl : public GuiTreeViewCtrl
{
   typedef GuiTreeViewCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiFileTreeCtrl);

   GuiFileTreeCtrl();
   ~GuiFileTreeCtrl() override;

   static void initPersistFields();
   static void consoleInit();

   /// Splits fileFilter at blanks into filters, up to the first empty unit.
   void parseFileFilter();
   bool matchesFileFilter(const char* path) const;
   /// The path names a folder under the main script folder or under the preferences folder.
   bool isGameFolder(const char* path) const;
   /// Whether the folder at 'path' below the tree's base holds a folder.
   bool folderHasSubfolders(const char* path) const;
   /// Empties the tree and lists two levels of folders below the base.
   void rebuildTree();
   /// Adds the items of a relative path, reusing those that are there.
   void addPathToTree(const char* path);
   /// Adds the path's missing folders, then selects the item of that path and shows it.
   void setSelectedPath(const char* path);
   /// The folder area, the root path and the selected path joined by '/'.
   String resolveCurrentPath() const;

   /// The main script folder in development mode, else the preferences folder.
   String folderArea() const;
   /// The folder area, with the root path when one is set.
   String treeBase() const;

   const String& selectedPath() const { return mSelectedPath; }
   const std::vector<String>& filters() const { return mFilters; }

   bool onWake() override;
   bool onVirtualParentExpand(TreeItem* item) override;
   bool onItemSelected(TreeItem* item) override;

private:
   static bool setFileFilterField(void* object, void*, const char*, const char* value);
   /// One component of a path below 'parent' (the top level when null), then the rest.
   void addPathToTreeStep(TreeItem* parent, const char* path);
   /// The base joined with the relative path; the base alone for an empty path.
   String folderOf(const char* path) const;

   String mSelectedPath;
   String mFileFilter;
   String mRootPath;
   std::vector<String> mFilters;
};
