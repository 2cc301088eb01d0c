// Folder trees over real folders made by the test, read from the main script folder in development
// mode and from the preferences folder otherwise: the two levels listed on wake, folders listed
// when first expanded, selection and its path, selecting by path, the filter's parsing, the root
// path, and the two error lines.

#include "gui/controls/guiFileTreeCtrl.h"

#include "gui/guiInputTestSupport.h"
#include "platform/platformFilePaths.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
// Builds real folders in two temporary places, one used as the main script folder and one as
// XDG_DATA_HOME, and compares the items of a folder tree with them. Each test calls makeTree
// first: it sets the mode before the control wakes, because waking does the listing, and fills the
// tree pointer the helpers use. Items are found by their value, the path below the listed root
// such as art/gui. The environment, the main folder and the script variables belong to the whole
// process, so the fixture saves or clears them around each test.
class GuiFileTreeTest : public GuiTest::GuiInputFixture
{
protected:
   void afterProfiles() override
   {
      mSavedMainFolder = Platform::mainScriptDirectory();
      const char* dataHome = std::getenv("XDG_DATA_HOME");
      // Remembers whether the variable existed at all, so that teardown can remove it again
      // instead of leaving an empty one. The value is copied into a string because setenv may
      // invalidate the pointer getenv returned.
      mHadDataHome = dataHome != nullptr;
      mSavedDataHome = dataHome ? dataHome : "";
      setenv("XDG_DATA_HOME", mPrefsHome.path().c_str(), 1);
      // The game name picks the folder inside the preferences home, so it must match the
      // FolderTreeGame directory created below.
      Con::writeVariable("$Game::GameName", "FolderTreeGame");
      Platform::setMainScriptDirectory(mMain.path().c_str());
      // Missing parents are created too, so these three entries make six folders: art, art/gui,
      // art/gui/icons, data, data/x and scripts.
      for (const char* folder : {"art/gui/icons", "data/x", "scripts"})
         std::filesystem::create_directories(mMain.file(folder));
      std::filesystem::create_directories(mPrefsHome.file("FolderTreeGame/saves/slot1"));
      mMain.write("art/readme.cs", "");
      eval("$log = \"\";"
           "new GuiControlProfile(TreeProfile) { fontType = \"Arial\"; fontSize = 14; };");
      makeCanvasWindow();
   }
   void TearDown() override
   {
      Platform::setMainScriptDirectory(mSavedMainFolder.c_str());
      if (mHadDataHome)
         setenv("XDG_DATA_HOME", mSavedDataHome.c_str(), 1);
      else
         unsetenv("XDG_DATA_HOME");
      Con::writeVariable("$Game::GameName", "");
      Con::writeVariable("$Platform::isDevMode", "");
      GuiTest::GuiInputFixture::TearDown();
   }
   /// The tree "Folders" in development mode or not, shown on the canvas (which wakes it);
   /// onSelectPath writes into $log.
   GuiFileTreeCtrl* makeTree(bool devMode, const std::string& fields = "")
   {
      // Must come before the control is created and woken, since the first listing already depends
      // on it.
      Con::writeVariable("$Platform::isDevMode", devMode ? "1" : "0");
      eval(("function Folders::onSelectPath(%this, %path) { $log = $log @ \"path \" @ %path @ \" \"; }"
            "new GuiFileTreeCtrl(Folders) { profile = TreeProfile; " +
            fields + " }; Canvas.setContent(Folders);")
               .c_str());
      pump();
      tree = named<GuiFileTreeCtrl>("Folders");
      return tree;
   }
   /// The item of a value, or null.
   GuiTreeViewCtrl::TreeItem* at(const char* value)
   {
      return tree->getItem(tree->findItemByText(value, true));
   }
   /// The texts of an item's children (the top level for null), separated by blanks.
   std::string children(const char* value)
   {
      std::string text;
      // The value must belong to an existing item, because the result of the lookup is used
      // without a null check.
      const GuiTreeViewCtrl::TreeItem* first = value ? at(value)->firstChild : tree->firstRootItem();
      for (const GuiTreeViewCtrl::TreeItem* item = first; item; item = item->next)
         text += (text.empty() ? "" : " ") + std::string(item->text);
      return text;
   }
   // The flag marks an item whose folder has subfolders that are not listed yet. It is cleared
   // once they are. The item must exist.
   bool virtualParent(const char* value) { return (at(value)->state & GuiTreeViewCtrl::VirtualParent) != 0; }
   std::string evalText(const std::string& expression)
   {
      eval(("$result = " + expression + ";").c_str());
      return Con::readVariable("$result");
   }

   VL2Test::TempFolder mMain;
   VL2Test::TempFolder mPrefsHome;
   std::string mSavedMainFolder;
   std::string mSavedDataHome;
   bool mHadDataHome = false;
   GuiFileTreeCtrl* tree = nullptr;
};
} // namespace

TEST_F(GuiFileTreeTest, WakingListsTwoLevelsAndExpandingListsAFolderOnce)
{
   makeTree(true);
   EXPECT_EQ(children(nullptr), "art data scripts");
   EXPECT_EQ(children("art"), "gui");
   EXPECT_EQ(children("data"), "x");
   ASSERT_NE(at("art/gui"), nullptr);
   EXPECT_EQ(std::string(at("art/gui")->text), "gui");
   EXPECT_EQ(at("art/gui")->normalImage, 2);
   EXPECT_EQ(at("art/gui")->expandedImage, 1);
   // gui has a folder below it, which is not listed yet; x has none.
   EXPECT_TRUE(virtualParent("art/gui"));
   EXPECT_EQ(at("art/gui/icons"), nullptr);
   EXPECT_FALSE(virtualParent("data/x"));
   // Files never become items, whatever the filter.
   EXPECT_EQ(at("art/readme.cs"), nullptr);

   // The id stays valid through expanding and collapsing, but after a reload the item has to be
   // looked up again.
   const S32 gui = at("art/gui")->id;
   EXPECT_EQ(evalText("Folders.expandItem(" + std::to_string(gui) + ")"), "1");
   EXPECT_EQ(children("art/gui"), "icons");
   EXPECT_FALSE(virtualParent("art/gui"));
   EXPECT_FALSE(virtualParent("art/gui/icons"));
   EXPECT_TRUE(tree->isItemExpanded(at("art/gui")));

   // Listed once: a folder made now shows only after a reload.
   std::filesystem::create_directories(mMain.file("art/gui/cursors"));
   // Collapsing and expanding again would show the new folder if expanding always read the disk.
   // The children stay as first listed.
   eval(("Folders.expandItem(" + std::to_string(gui) + ", false); Folders.expandItem(" + std::to_string(gui) +
         ");")
            .c_str());
   EXPECT_EQ(children("art/gui"), "icons");
   // The six are art, data, scripts, gui, x and icons; the new cursors folder is not among them.
   EXPECT_EQ(tree->getItemCount(), 6);
   eval("Folders.reload();");
   // The reload starts over with two levels, so the third one is missing again until gui is
   // expanded.
   EXPECT_EQ(at("art/gui/icons"), nullptr);
   eval(("Folders.expandItem(" + std::to_string(at("art/gui")->id) + ");").c_str());
   // Children come in name order, with cursors first although it was created after icons.
   EXPECT_EQ(children("art/gui"), "cursors icons");
}

TEST_F(GuiFileTreeTest, OutsideDevelopmentModeThePreferencesFolderIsRead)
{
   makeTree(false);
   EXPECT_EQ(children(nullptr), "saves");
   EXPECT_EQ(children("saves"), "slot1");
   EXPECT_EQ(std::string(tree->folderArea().chars()), std::string(getPrefsPath()));
   // With nothing selected, the current path resolves to the root folder itself.
   EXPECT_EQ(evalText("Folders.resolveCurrentPath()"), mPrefsHome.path() + "/FolderTreeGame");
}

TEST_F(GuiFileTreeTest, SelectingRecordsThePathAndTellsScript)
{
   makeTree(true);
   eval(("Folders.addSelection(" + std::to_string(at("art/gui")->id) + ");").c_str());
   // Script hears the path relative to the root, while resolveCurrentPath puts the main folder in
   // front of it.
   EXPECT_EQ(evalText("$log"), "path art/gui ");
   EXPECT_EQ(evalText("Folders.getSelectedPath()"), "art/gui");
   EXPECT_EQ(evalText("Folders.resolveCurrentPath()"), mMain.path() + "/art/gui");
   // The tree's own selection callbacks do not run for a folder tree.
   eval("function Folders::onSelect(%this, %id) { $log = $log @ \"select \"; }");
   eval(("Folders.addSelection(" + std::to_string(at("data/x")->id) + ");").c_str());
   // The log accumulates, so the absence of "select " shows that the onSelect defined just before
   // was not called for the second selection.
   EXPECT_EQ(evalText("$log"), "path art/gui path data/x ");
}

TEST_F(GuiFileTreeTest, SelectingByPathAddsTheMissingItemsAndShowsTheItem)
{
   makeTree(true);
   EXPECT_FALSE(tree->isItemExpanded(at("art")));
   // Icons lies on the third level and has no item yet, so the call must list the folders on the
   // way. It answers "0" here and also for the path that fails below, so success has to be read
   // from the selection.
   EXPECT_EQ(evalText("Folders.setSelectedPath(\"art/gui/icons\")"), "0");
   ASSERT_NE(at("art/gui/icons"), nullptr);
   EXPECT_TRUE(tree->isItemSelected(at("art/gui/icons")));
   EXPECT_TRUE(tree->isItemExpanded(at("art")));
   EXPECT_TRUE(tree->isItemExpanded(at("art/gui")));
   EXPECT_EQ(evalText("Folders.getSelectedPath()"), "art/gui/icons");
   EXPECT_EQ(children("art/gui"), "icons");

   // A path that is no folder selects nothing and adds nothing.
   const S32 count = tree->getItemCount();
   EXPECT_EQ(evalText("Folders.setSelectedPath(\"art/none\")"), "0");
   EXPECT_EQ(tree->getItemCount(), count);
   // A failed call leaves the earlier selection in place instead of clearing it.
   EXPECT_EQ(evalText("Folders.getSelectedPath()"), "art/gui/icons");
}

TEST_F(GuiFileTreeTest, TheRootPathAppliesAtTheNextReload)
{
   makeTree(true);
   // Setting the field changes what the current path resolves to at once, while the items shown
   // stay those of the old root until the reload.
   eval("Folders.rootPath = \"data\";");
   EXPECT_EQ(children(nullptr), "art data scripts");
   EXPECT_EQ(evalText("Folders.resolveCurrentPath()"), mMain.path() + "/data");
   eval("Folders.reload();");
   EXPECT_EQ(children(nullptr), "x");
}

TEST_F(GuiFileTreeTest, TheFilterIsSplitAtBlanksUpToTheFirstEmptyPattern)
{
   makeTree(true);
   struct Case
   {
      // Two blanks in a row enclose an empty pattern, which ends the list: "*.cs  *.gui" keeps
      // only *.cs, and a leading blank leaves no patterns at all.
      const char* filter;
      std::vector<std::string> patterns;
   } cases[] = {
       {"*.cs *.gui *.ed.cs", {"*.cs", "*.gui", "*.ed.cs"}},
       {"*.cs  *.gui", {"*.cs"}},
       {"*.png", {"*.png"}},
       {" *.png", {}},
       {"", {}},
   };
   auto patterns = [&]
   {
      std::vector<std::string> texts;
      for (const String& pattern : tree->filters())
         texts.push_back(pattern.chars());
      return texts;
   };
   // Checked before the field is first assigned, so these are the patterns a new tree starts with.
   EXPECT_EQ(patterns(), cases[0].patterns) << "the default";
   for (const Case& c : cases)
   {
      eval(("Folders.fileFilter = \"" + std::string(c.filter) + "\";").c_str());
      EXPECT_EQ(patterns(), c.patterns) << c.filter;
      // The field returns the text as it was written, including parts that the parsing dropped.
      EXPECT_EQ(evalText("Folders.fileFilter"), c.filter);
   }
   // No patterns match everything; patterns match ignoring case.
   EXPECT_TRUE(tree->matchesFileFilter("anything"));
   eval("Folders.fileFilter = \"*.CS\";");
   EXPECT_TRUE(tree->matchesFileFilter("main.cs"));
   EXPECT_FALSE(tree->matchesFileFilter("main.gui"));
}

TEST_F(GuiFileTreeTest, AMissingPathAndAnItemWithoutValueAreReported)
{
   makeTree(true);
   const S32 count = tree->getItemCount();
   {
      // The inner scope ends this capture before the next one starts, so each message is looked
      // for only among the lines of its own call.
      VL2Test::ConsoleCapture console;
      tree->addPathToTree(nullptr);
      EXPECT_TRUE(console.contains("GuiFileTreeCtrl::addPathToTree - Invalid Path!"));
      EXPECT_EQ(tree->getItemCount(), count);
   }
   // Allocated directly and given no value. Marking it as a virtual parent puts it in the state of
   // an unlisted folder, so expanding it needs the path it does not have.
   GuiTreeViewCtrl::TreeItem* bare = tree->allocateItem(-1);
   bare->setVirtualParent(true);
   VL2Test::ConsoleCapture console;
   EXPECT_FALSE(tree->onVirtualParentExpand(bare));
   EXPECT_TRUE(console.contains("GuiFileTreeCtrl::onVirtualParentExpand - Unable to retrieve item value!"));
   // A null item is not treated as a failure: the call answers true, unlike the item without a
   // value.
   EXPECT_TRUE(tree->onVirtualParentExpand(nullptr));
}
