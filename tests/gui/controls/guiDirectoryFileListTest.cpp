// Directory file lists over real folders made by the test: the folder and filter rules, the main
// script folder as the default, rebuilding on wake and reload with the selection dropped, the
// selected names (long selections whole), and double clicks through the canvas.

#include "gui/controls/guiDirectoryFileListCtrl.h"

#include "gui/guiInputTestSupport.h"
#include "platform/platformFilePaths.h"

#include <string>

namespace
{
class GuiDirectoryFileListTest : public GuiTest::GuiInputFixture
{
protected:
   void afterProfiles() override
   {
      mSavedMainFolder = Platform::mainScriptDirectory();
      for (const char* name : {"a.png", "b.PNG", "c.jpg", "noext", ".hidden", "sub/inner.png"})
         mFolder.write(name, "x");
      eval("new GuiControlProfile(ListProfile) { fontType = \"Arial\"; fontSize = 14; };");
      makeCanvasWindow();
   }
   void TearDown() override
   {
      Platform::setMainScriptDirectory(mSavedMainFolder.c_str());
      GuiTest::GuiInputFixture::TearDown();
   }
   /// The list "Files" with the fields given, shown on the canvas; callbacks write into $log.
   GuiDirectoryFileListCtrl* makeList(const std::string& fields)
   {
      eval(("$log = \"\";"
            "function Files::onDoubleClick(%this) { $log = $log @ \"dbl \"; }"
            "new GuiDirectoryFileListCtrl(Files) { profile = ListProfile; fitParentWidth = false; " +
            fields + " }; Canvas.setContent(Files);")
               .c_str());
      pump();
      return named<GuiDirectoryFileListCtrl>("Files");
   }
   std::string texts()
   {
      std::string text;
      GuiDirectoryFileListCtrl* list = named<GuiDirectoryFileListCtrl>("Files");
      for (S32 i = 0; i < list->itemCount(); i++)
         text += std::string(i ? " " : "") + list->item(i)->text;
      return text;
   }
   std::string evalText(const std::string& expression)
   {
      eval(("$result = " + expression + ";").c_str());
      return Con::readVariable("$result");
   }
   std::string folder() const { return mFolder.path(); }

   VL2Test::TempFolder mFolder;
   std::string mSavedMainFolder;
};
} // namespace

TEST_F(GuiDirectoryFileListTest, ListsTheFilesOfOneFolderThatMatchTheFilter)
{
   GuiDirectoryFileListCtrl* list = makeList("");
   struct Case
   {
      const char* filter;
      const char* shown;
   } cases[] = {
       {"*.png", "a.png b.PNG"},
       {"*.PNG", "a.png b.PNG"},
       {"*.png\t*.jpg", "a.png b.PNG c.jpg"},
       {"*.png\t\t*.jpg", "a.png b.PNG c.jpg"},
       {"?.jpg", "c.jpg"},
       // Every file, hidden ones too; never the folder "sub" or what it holds.
       {"", ".hidden a.png b.PNG c.jpg noext"},
       {"*.*", ".hidden a.png b.PNG c.jpg"},
       {"*.gif", ""},
   };
   for (const Case& c : cases)
   {
      eval(("Files.setPath(\"" + folder() + "/\", \"" + c.filter + "\");").c_str());
      EXPECT_EQ(texts(), c.shown) << c.filter;
      EXPECT_EQ(std::string(list->filePath()), folder()) << "one trailing slash goes";
      EXPECT_EQ(std::string(list->fileFilter()), c.filter);
   }

   // The filter alone, through the method and through the field.
   eval("Files.setFilter(\"*.jpg\");");
   EXPECT_EQ(texts(), "c.jpg");
   eval("Files.fileFilter = \"n*\";");
   EXPECT_EQ(texts(), "noext");
   EXPECT_EQ(evalText("Files.fileFilter"), "n*");

   // A folder that is not there lists nothing, quietly; a missing path changes nothing.
   mCapture.clear();
   EXPECT_EQ(evalText("Files.setPath(\"" + folder() + "/none\", \"\")"), "1");
   EXPECT_EQ(texts(), "");
   for (const ConsoleTest::LevelCapture::Line& line : mCapture.all())
      EXPECT_EQ(line.level, U32(ConsoleLogLevelNormal)) << line.text;
   EXPECT_FALSE(list->setPath(nullptr, "*.png"));
   EXPECT_EQ(std::string(list->filePath()), folder() + "/none");
   EXPECT_EQ(std::string(list->fileFilter()), "");
}

TEST_F(GuiDirectoryFileListTest, AnEmptyPathListsTheMainScriptFolderAndWakingListsAgain)
{
   Platform::setMainScriptDirectory(folder().c_str());
   makeList("fileFilter = \"*.png\";");
   EXPECT_EQ(texts(), "a.png b.PNG");

   // Nothing watches the folder: a new file shows after a reload, or when the list wakes again.
   mFolder.write("d.png", "x");
   EXPECT_EQ(texts(), "a.png b.PNG");
   eval("Canvas.setContent(new GuiControl()); Canvas.setContent(Files);");
   EXPECT_EQ(texts(), "a.png b.PNG d.png");
   mFolder.write("e.png", "x");
   eval("Files.reload();");
   EXPECT_EQ(texts(), "a.png b.PNG d.png e.png");
}

TEST_F(GuiDirectoryFileListTest, SelectedNamesAndTheSelectionLostAtEachUpdate)
{
   makeList("filePath = \"" + folder() + "\"; fileFilter = \"\";");
   EXPECT_EQ(evalText("Files.getSelectedFile()"), "");
   EXPECT_EQ(evalText("Files.getSelectedFiles()"), "");
   eval("Files.setSelected(3); Files.setSelected(1);");
   EXPECT_EQ(evalText("Files.getSelectedFile()"), "a.png");
   EXPECT_EQ(evalText("Files.getSelectedFiles()"), "a.png c.jpg");

   for (const char* update :
        {"Files.reload();", "Files.setFilter(\"\");", "Files.setPath(Files.filePath, \"\");"})
   {
      eval("Files.setSelected(2);");
      eval(update);
      EXPECT_EQ(evalText("Files.getSelCount()"), "0") << update;
      EXPECT_EQ(evalText("Files.getSelectedFiles()"), "") << update;
   }
}

TEST_F(GuiDirectoryFileListTest, ManyLongSelectedNamesComeBackWhole)
{
   // 300 names of 200 bytes: far past a buffer of 64 bytes a name.
   VL2Test::TempFolder many;
   std::string expected;
   for (int i = 0; i < 300; i++)
   {
      char prefix[16];
      std::snprintf(prefix, sizeof(prefix), "%03d", i);
      const std::string name = prefix + std::string(197, 'n');
      many.write(name, "");
      expected += (i ? " " : "") + name;
   }
   makeList("filePath = \"" + many.path() + "\"; fileFilter = \"\";");
   eval("Files.setCurSelRange(0, 299);");
   const std::string answer = evalText("Files.getSelectedFiles()");
   EXPECT_EQ(answer.size(), 300u * 200u + 299u);
   EXPECT_EQ(answer, expected);

   // Past the first name each piece with its blank is cut at 255 bytes, between characters: the 255th
   // byte would be the first half of a two-byte character.
   std::string accents;
   for (int i = 0; i < 200; i++)
      accents += "\xc3\xa9";
   eval(("Files.clearItems(); Files.addItem(\"first\"); Files.addItem(\"a" + accents +
         "\"); Files.setCurSelRange(0, 1);")
            .c_str());
   EXPECT_EQ(evalText("Files.getSelectedFiles()"), "first a" + accents.substr(0, 252));
}

TEST_F(GuiDirectoryFileListTest, ADoubleClickRaisesOnDoubleClickOnceMore)
{
   GuiDirectoryFileListCtrl* list = makeList("filePath = \"" + folder() + "\"; fileFilter = \"*.png\";");
   const S32 h = list->itemSize().y;
   Platform::advanceTime(2000);
   moveTo(4, h / 2);
   click(SDL_BUTTON_LEFT);
   EXPECT_EQ(evalText("$log"), "");
   // The list box raises it for a second click on the same item, and the file list once more.
   click(SDL_BUTTON_LEFT);
   EXPECT_EQ(evalText("$log"), "dbl dbl ");
   EXPECT_EQ(evalText("Files.getSelectedFile()"), "a.png");
}
