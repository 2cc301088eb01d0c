// Prefab files: which files run (one plain "$ThisPrefab = new ..." declaration), children placed
// from their places in the file and following the prefab, the child-to-prefab map, a file that
// loads itself through a nested prefab, exploding into the mission group (also as an undo step),
// the "onLoad" callback and the admission table.

#include "gameObjects/world/prefab.h"

#include "gameObjects/world/explodePrefabUndoAction.h"

#include "console/consoleTestSupport.h"
#include "console/scriptEval.h"
#include "console/simTestSupport.h"
#include "core/gameVolume.h"
#include "core/util/journal/process.h"
#include "platform/platformFilePaths.h"
#include "scene/sceneManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

namespace
{
class PrefabFileTest : public SimTest::SimFixture
{
protected:
   void SetUp() override
   {
      SimFixture::SetUp();
      SceneManager::createGlobal();
   }
   void TearDown() override
   {
      SimFixture::TearDown();
      SceneManager::destroyGlobal();
   }

   /// A prefab of the file, added.
   Prefab* prefab(const std::string& file, const char* fields = "")
   {
      const std::string id = Con::evaluateScript(
          ("return new Prefab() { filename = \"" + file + "\"; " + fields + " };").c_str());
      return dynamic_cast<Prefab*>(Sim::lookupObject(id.c_str()));
   }

   /// Files in the mounted volume "game", named by their engine paths.
   struct Files
   {
      GameVolume volume{false};
      void write(const std::string& name, const std::string& text) const
      {
         volume.folder().write(name, text);
      }
      std::string file(const std::string& name) const { return "game:/" + name; }
   } folder;
};

const char* const kTwoBoxes = "$ThisPrefab = new SimGroup() {\n"
                              "   new SceneObject() { position = \"1 0 0\"; scale = \"1 1 1\"; };\n"
                              "   new SceneObject() { position = \"0 -2 0.5\"; };\n"
                              "};\n";

TEST_F(PrefabFileTest, OnlyOnePlainDeclarationRuns)
{
   struct Case
   {
      const char* text;
      bool accepted;
      U32 objects;
   };
   const Case cases[] = {
       {kTwoBoxes, true, 3},
       {"$ThisPrefab = new SimGroup() { new SimGroup() { new SceneObject() { position = \"-1 -2.5 3\"; }; }; "
        "};",
        true, 3},
       {"$thisprefab = new SimGroup(Named) { canSave = 1; count = -4; };", true, 1},
       {"$ThisPrefab = new SimGroup();", true, 1},
       {"", false, 0},
       {"$ThisPrefab = new SimGroup(); echo(\"more\");", false, 0},
       {"$ThisPrefab = new SimGroup() { position = getWord(\"1 2\", 0); };", false, 0},
       {"$ThisPrefab = new SimGroup() { position = $elsewhere; };", false, 0},
       {"$ThisPrefab = new NoSuchClass();", false, 0},
       {"$ThisPrefab = new SimGroup() { new NoSuchClass(); };", false, 0},
       {"datablock SimDataBlock(Data) {};", false, 0},
       {"$Other = new SimGroup();", false, 0},
       {"$ThisPrefab = new SimGroup() { field = 'tagged'; };", false, 0},
       {"$ThisPrefab = new SimGroup(\"a\" @ \"b\");", false, 0},
       {"$ThisPrefab = new SimGroup() {", false, 0},
       {"quit();", false, 0},
   };
   for (const Case& c : cases)
   {
      S32 line = -1;
      EXPECT_EQ(Prefab::declarationCount(c.text, "test.cs", line), c.objects) << c.text;
      EXPECT_EQ(Prefab::isPrefabDeclaration(c.text, "test.cs", line), c.accepted) << c.text;
   }

   // A refused file runs nothing and leaves the prefab with its unit box and an empty group.
   folder.write("bad.cs", "$ThisPrefab = new SimGroup(); $ran = 1;");
   Con::evaluateScript("$ran = 0;");
   ConsoleTest::LevelCapture capture;
   Prefab* refused = prefab(folder.file("bad.cs"));
   ASSERT_NE(refused, nullptr);
   EXPECT_STREQ(Con::evaluateScript("return $ran;"), "0");
   EXPECT_TRUE(capture.has(ConsoleLogLevelError, "Prefab::_loadFile() - file " + folder.file("bad.cs") +
                                                     " is not a prefab declaration (line 1)."));
   EXPECT_EQ(refused->childCount(), 0u);
   EXPECT_EQ(refused->getObjBox().maxExtents, Point3F(0.5f, 0.5f, 0.5f));

   // A name that would end the quoted text of the exec line is never run.
   Prefab* sneaky = new Prefab;
   sneaky->setFile("x\"); $ran = 1; (\"");
   ASSERT_TRUE(sneaky->registerWithSim());
   EXPECT_STREQ(Con::evaluateScript("return $ran;"), "0");
   sneaky->deleteObject();
}

TEST_F(PrefabFileTest, ChildrenTakeTheirPlacesAndFollowThePrefab)
{
   folder.write("boxes.cs", kTwoBoxes);
   Prefab* placed = prefab(folder.file("boxes.cs"), "position = \"10 0 0\"; scale = \"2 2 2\";");
   ASSERT_NE(placed, nullptr);
   ASSERT_NE(placed->childGroup(), nullptr);
   ASSERT_EQ(placed->childCount(), 2u);
   SceneObject* first = dynamic_cast<SceneObject*>(placed->childAt(0));
   SceneObject* second = dynamic_cast<SceneObject*>(placed->childAt(1));
   ASSERT_TRUE(first && second);
   EXPECT_EQ(first->transformRef().getPosition(), Point3F(12, 0, 0));
   EXPECT_EQ(first->getScale(), Point3F(2, 2, 2));
   EXPECT_EQ(second->transformRef().getPosition(), Point3F(10, -4, 1));
   EXPECT_EQ(Prefab::getPrefabByChild(first), placed);

   // Moved and scaled, the children follow from their places in the file.
   MatrixF moved;
   moved.setPosition(Point3F(0, 5, 0));
   placed->setScale(Point3F(1, 1, 1));
   placed->setTransform(moved);
   EXPECT_EQ(first->transformRef().getPosition(), Point3F(1, 5, 0));
   EXPECT_EQ(second->transformRef().getPosition(), Point3F(0, 3, 0.5f));
   EXPECT_EQ(first->getScale(), Point3F(1, 1, 1));

   // Two prefabs of one file: each child maps to its own prefab.
   Prefab* other = prefab(folder.file("boxes.cs"));
   ASSERT_EQ(other->childCount(), 2u);
   EXPECT_EQ(Prefab::getPrefabByChild(other->childAt(0)), other);
   EXPECT_EQ(Prefab::getPrefabByChild(first), placed);

   // An object of no prefab: null, and nothing said.
   ConsoleTest::LevelCapture capture;
   EXPECT_EQ(Prefab::getPrefabByChild(placed), nullptr);
   EXPECT_TRUE(capture.all().empty());

   // Removing the prefab takes its children with it.
   const SimObjectId firstId = first->getId();
   placed->deleteObject();
   EXPECT_EQ(Sim::objectById(firstId), nullptr);
}

TEST_F(PrefabFileTest, AFileThatLoadsItselfIsRefusedInsideAndTheOuterLoadCompletes)
{
   const std::string self = folder.file("self.cs");
   folder.write("self.cs", "$ThisPrefab = new SimGroup() {\n"
                           "   new SceneObject() { position = \"1 0 0\"; };\n"
                           "   new Prefab() { filename = \"" +
                               self + "\"; };\n};\n");
   ConsoleTest::LevelCapture capture;
   Prefab* outer = prefab(self);
   ASSERT_NE(outer, nullptr);
   EXPECT_EQ(outer->childCount(), 2u);
   U32 recursion = 0;
   for (const auto& line : capture.all())
      recursion += line.text.find("referenced recursively") != std::string::npos;
   EXPECT_EQ(recursion, 1u);
}

TEST_F(PrefabFileTest, NestingAndTheNumberOfNestedLoadsAreBounded)
{
   // A chain of 20 files, each nesting the next: the seventeenth is refused, the outer ones load.
   for (int i = 0; i < 20; i++)
      folder.write("chain" + std::to_string(i) + ".cs",
                   "$ThisPrefab = new SimGroup() { new Prefab() { filename = \"" +
                       folder.file("chain" + std::to_string(i + 1) + ".cs") + "\"; }; };\n");
   folder.write("chain20.cs", kTwoBoxes);
   {
      ConsoleTest::LevelCapture capture;
      ASSERT_NE(prefab(folder.file("chain0.cs")), nullptr);
      EXPECT_TRUE(capture.has(ConsoleLogLevelError, "Prefab::_loadFile() - file " +
                                                        folder.file("chain16.cs") +
                                                        ": prefab files nest more than 16 deep."));
   }

   // Six small files, each declaring ten prefabs of the next: a million prefabs unbounded.
   for (int i = 0; i < 6; i++)
   {
      std::string text = "$ThisPrefab = new SimGroup() {\n";
      for (int j = 0; j < 10; j++)
         text += "   new Prefab() { filename = \"" + folder.file("fan" + std::to_string(i + 1) + ".cs") +
                 "\"; };\n";
      folder.write("fan" + std::to_string(i) + ".cs", text + "};\n");
   }
   folder.write("fan6.cs", kTwoBoxes);
   const U32 before = U32(Sim::rootGroup()->size());
   ConsoleTest::LevelCapture capture;
   Prefab* fan = prefab(folder.file("fan0.cs"));
   ASSERT_NE(fan, nullptr);
   U32 refusals = 0;
   for (const auto& line : capture.all())
      refusals += line.text.find("more than 4096 prefab files load within one prefab.") != std::string::npos;
   EXPECT_GE(refusals, 1u);
   EXPECT_LE(refusals, 60u);
   fan->deleteObject();
   EXPECT_EQ(U32(Sim::rootGroup()->size()), before);
}

TEST_F(PrefabFileTest, UnloadingCostsTheSameForEveryPrefabOfAFile)
{
   // Many prefabs of one file, made into a group of their own and deleted with it, as quitting
   // deletes the object tree. Each prefab watching the file with a notification of its own makes
   // unloading search a list as long as the prefabs: they share one, asked for once.
   folder.write("one.cs", "$ThisPrefab = new SimGroup() { new SimGroup() {}; };\n");
   auto asked = [&](U32 count)
   {
      const U64 before = Korvex::FS::changeNotificationsAsked();
      Con::evaluateScript("$PrefabHolder = new SimGroup(); $InstantGroup = $PrefabHolder;");
      for (U32 i = 0; i < count; i++)
         EXPECT_NE(prefab(folder.file("one.cs")), nullptr);
      Con::evaluateScript("$InstantGroup = \"\";");
      SimObject* holder = Sim::lookupObject(Con::readVariable("$PrefabHolder"));
      EXPECT_NE(holder, nullptr);
      const U64 made = Korvex::FS::changeNotificationsAsked() - before;
      holder->deleteObject();
      return made;
   };
   EXPECT_EQ(asked(1000), 1u);
   // Once all are gone the file's notification goes with them, and the next prefab asks anew.
   EXPECT_EQ(asked(4000), 1u);
}

TEST_F(PrefabFileTest, ExplodingHandsTheChildrenToTheMissionGroup)
{
   folder.write("boxes.cs", kTwoBoxes);
   Prefab* placed = prefab(folder.file("boxes.cs"), "position = \"3 0 0\";");
   ASSERT_NE(placed, nullptr);
   {
      ConsoleTest::LevelCapture capture;
      EXPECT_EQ(placed->explode(), nullptr);
      EXPECT_TRUE(capture.has(ConsoleLogLevelError, "Prefab::explode, MissionGroup was not found."));
   }
   Con::evaluateScript("new SimGroup(MissionGroup);");
   SimObject* child = placed->childAt(0);
   SimGroup* group = placed->explode();
   ASSERT_NE(group, nullptr);
   EXPECT_EQ(group->getGroup(), Sim::lookupObject("MissionGroup"));
   EXPECT_EQ(Prefab::getPrefabByChild(child), nullptr);
   EXPECT_EQ(placed->childGroup(), nullptr);
   placed->deleteObject();
   EXPECT_NE(Sim::objectById(child->getId()), nullptr) << "exploded children outlive the prefab";
}

TEST_F(PrefabFileTest, Admission)
{
   Con::evaluateScript("new SimGroup(MissionGroup); new SceneObject(Plain); new SimObject(NotScene);");
   struct Case
   {
      const char* name;
      bool accepted;
      const char* warning;
   };
   const Case cases[] = {
       {"MissionGroup", false, "MissionGroup is not valid within a Prefab."},
       {"Plain", true, nullptr},
       {"NotScene", false, nullptr},
   };
   for (const Case& c : cases)
   {
      ConsoleTest::LevelCapture capture;
      EXPECT_EQ(Prefab::acceptsAsChild(Sim::lookupObject(c.name), true), c.accepted) << c.name;
      if (c.warning)
         EXPECT_TRUE(capture.has(ConsoleLogLevelWarning, c.warning)) << c.name;
      else
         EXPECT_TRUE(capture.all().empty()) << c.name;
      ConsoleTest::LevelCapture quiet;
      Prefab::acceptsAsChild(Sim::lookupObject(c.name), false);
      EXPECT_TRUE(quiet.all().empty()) << c.name;
   }
}

TEST_F(PrefabFileTest, TwoPrefabsOfOneFileReloadWhenItChanges)
{
   folder.write("boxes.cs", kTwoBoxes);
   Prefab* first = prefab(folder.file("boxes.cs"));
   Prefab* second = prefab(folder.file("boxes.cs"), "position = \"0 10 0\";");
   ASSERT_TRUE(first && second);
   ASSERT_EQ(first->childCount(), 2u);
   Korvex::FS::startFileChangeNotifications();

   folder.write("boxes.cs", "$ThisPrefab = new SimGroup() { new SceneObject() { position = \"0 0 4\"; }; };");
   const std::string native = folder.volume.native("boxes.cs");
   // Later than the file's first time, as a real edit is.
   const time_t later = time(nullptr) + 1000;
   timespec times[2] = {{later, 0}, {later, 0}};
   utimensat(AT_FDCWD, native.c_str(), times, 0);
   Process::processEvents();

   ASSERT_EQ(first->childCount(), 1u);
   ASSERT_EQ(second->childCount(), 1u);
   EXPECT_EQ(dynamic_cast<SceneObject*>(second->childAt(0))->transformRef().getPosition(), Point3F(0, 10, 4));
   EXPECT_EQ(Prefab::getPrefabByChild(first->childAt(0)), first);
   EXPECT_EQ(Prefab::getPrefabByChild(second->childAt(0)), second);

   // A removed prefab hears of no later change.
   first->deleteObject();
   folder.write("boxes.cs", kTwoBoxes);
   times[0].tv_sec = times[1].tv_sec = later + 1000;
   utimensat(AT_FDCWD, native.c_str(), times, 0);
   Process::processEvents();
   EXPECT_EQ(second->childCount(), 2u);
}

TEST_F(PrefabFileTest, TheFileNameIsKeptRelativeToTheMainScriptFolder)
{
   // The main script folder is the working path of the running game; here the volume's folder.
   struct MainFolder
   {
      const std::string saved = Platform::mainScriptDirectory();
      explicit MainFolder(const std::string& path) { Platform::setMainScriptDirectory(path.c_str()); }
      ~MainFolder() { Platform::setMainScriptDirectory(saved.c_str()); }
   } main(folder.volume.folder().path());
   folder.write("boxes.cs", kTwoBoxes);
   struct Case
   {
      std::string given;
      const char* kept;
      U32 children;
   };
   const Case cases[] = {
       {folder.volume.native("boxes.cs"), "boxes.cs", 2},
       {folder.volume.native("art/none.cs"), "art/none.cs", 0},
       // A file outside the folder keeps its full name.
       {"/nowhere/rocks.cs", "/nowhere/rocks.cs", 0},
       {folder.file("boxes.cs"), "game:/boxes.cs", 2},
       {"", "", 0},
   };
   for (const Case& test : cases)
   {
      ConsoleTest::LevelCapture capture;
      Prefab* placed = prefab(test.given);
      ASSERT_NE(placed, nullptr) << test.given;
      EXPECT_STREQ(placed->getFile().chars(), test.kept) << test.given;
      EXPECT_EQ(placed->childCount(), test.children) << test.given;
      placed->deleteObject();
   }
}

TEST_F(PrefabFileTest, OnLoadFiresAfterEveryLoadWithTheChildGroup)
{
   Con::evaluateScript("$loads = \"\"; function Prefab::onLoad(%this, %children) "
                       "{ $loads = $loads @ %children.getCount() @ \" \"; }");
   folder.write("boxes.cs", kTwoBoxes);
   // No scene objects in the group: the callback still fires and the box stays the unit box.
   folder.write("empty.cs", "$ThisPrefab = new SimGroup() { new SimObject(); };");
   folder.write("broken.cs", "$ThisPrefab = 4;");

   Prefab* placed = prefab(folder.file("boxes.cs"));
   ASSERT_NE(placed, nullptr);
   EXPECT_EQ(std::string(Con::readVariable("$loads")), std::string("2 "));
   placed->setFile(String(folder.file("empty.cs").c_str()));
   EXPECT_EQ(std::string(Con::readVariable("$loads")), std::string("2 1 "));
   EXPECT_EQ(placed->getObjBox().minExtents, Point3F(-0.5f, -0.5f, -0.5f));
   EXPECT_EQ(placed->getObjBox().maxExtents, Point3F(0.5f, 0.5f, 0.5f));
   {
      // A failed load raises nothing.
      ConsoleTest::LevelCapture capture;
      placed->setFile(String(folder.file("broken.cs").c_str()));
      placed->setFile(String(folder.file("missing.cs").c_str()));
   }
   EXPECT_EQ(std::string(Con::readVariable("$loads")), std::string("2 1 "));
   // Without a file nothing loads and nothing is raised either.
   EXPECT_NE(prefab(""), nullptr);
   EXPECT_EQ(std::string(Con::readVariable("$loads")), std::string("2 1 "));
}

TEST_F(PrefabFileTest, AnOnLoadThatDeletesThePrefabEndsTheLoadCleanly)
{
   Con::evaluateScript("function Prefab::onLoad(%this, %children) { if (%this.doomed) %this.delete(); }");
   folder.write("boxes.cs", kTwoBoxes);
   const std::string id = Con::evaluateScript(
       ("return new Prefab() { filename = \"" + folder.file("boxes.cs") + "\"; doomed = 1; };").c_str());
   EXPECT_EQ(Sim::lookupObject(id.c_str()), nullptr);

   Prefab* placed = prefab(folder.file("boxes.cs"));
   ASSERT_NE(placed, nullptr);
   const SimObjectId placedId = placed->getId();
   const SimObjectId childId = placed->childAt(0)->getId();
   Con::evaluateScript((std::string(placed->getIdString()) + ".doomed = 1;").c_str());
   placed->setFile(String(folder.file("boxes.cs").c_str()));
   EXPECT_EQ(Sim::objectById(placedId), nullptr);
   EXPECT_EQ(Sim::objectById(childId), nullptr);
}

TEST_F(PrefabFileTest, ExplodingAsAnUndoStepNamesTheGroupAndUndoesAndRedoes)
{
   Con::evaluateScript("new SimGroup(MissionGroup);");
   folder.write("boxes.cs", kTwoBoxes);
   Prefab* unnamed = prefab(folder.file("boxes.cs"));
   Prefab* named = prefab(folder.file("boxes.cs"));
   Prefab* again = prefab(folder.file("boxes.cs"));
   ASSERT_TRUE(unnamed && named && again);
   named->assignName("Rocks");
   again->assignName("Rocks2");
   SimTest::make<SimGroup>("Rocks_exploded");

   ExplodePrefabUndoAction first(unnamed);
   ExplodePrefabUndoAction second(named);
   EXPECT_EQ(first.actionName(), String("Explode Prefab"));
   ASSERT_NE(first.explodedGroup(), nullptr);
   ASSERT_NE(second.explodedGroup(), nullptr);
   EXPECT_STREQ(first.explodedGroup()->getName(), "prefab_exploded");
   // The name is made unique when taken.
   EXPECT_STRNE(second.explodedGroup()->getName(), "Rocks_exploded");
   EXPECT_EQ(std::string(second.explodedGroup()->getName()).rfind("Rocks_exploded", 0), 0u);
   EXPECT_EQ(first.explodedGroup()->getGroup(), Sim::lookupObject("MissionGroup"));
   EXPECT_EQ(unnamed->childGroup(), nullptr);

   // Undo deletes the exploded objects; a second undo has no group to delete.
   const SimObjectId groupId = first.explodedGroup()->getId();
   const SimObjectId childId = static_cast<SimGroup*>(Sim::objectById(groupId))->at(0)->getId();
   first.undo();
   EXPECT_EQ(Sim::objectById(groupId), nullptr);
   EXPECT_EQ(Sim::objectById(childId), nullptr);
   EXPECT_EQ(first.explodedGroup(), nullptr);
   {
      ConsoleTest::LevelCapture capture;
      first.undo();
      EXPECT_TRUE(capture.has(ConsoleLogLevelError, "ExplodePrefabUndoAction::undo - NULL Group"));
   }

   // Redo explodes the prefab again once it has children again (here from its file).
   unnamed->setFile(String(folder.file("boxes.cs").c_str()));
   first.redo();
   ASSERT_NE(first.explodedGroup(), nullptr);
   EXPECT_STREQ(first.explodedGroup()->getName(), "prefab_exploded");
   EXPECT_EQ(first.explodedGroup()->size(), 2u);

   // A group deleted meanwhile is not deleted twice.
   second.explodedGroup()->deleteObject();
   {
      ConsoleTest::LevelCapture capture;
      second.undo();
      EXPECT_TRUE(capture.has(ConsoleLogLevelError, "ExplodePrefabUndoAction::undo - NULL Group"));
   }

   // The prefab is gone: redo says so and keeps nothing.
   ExplodePrefabUndoAction third(again);
   ASSERT_NE(third.explodedGroup(), nullptr);
   EXPECT_STREQ(third.explodedGroup()->getName(), "Rocks2_exploded");
   third.undo();
   const SimObjectId againId = again->getId();
   again->deleteObject();
   ConsoleTest::LevelCapture capture;
   third.redo();
   EXPECT_EQ(third.explodedGroup(), nullptr);
   const std::string gone =
       "ExplodePrefabUndoAction::redo - Prefab (" + std::to_string(againId) + ") not found.";
   EXPECT_TRUE(capture.has(ConsoleLogLevelError, gone.c_str()));
   // An exploded prefab has no children left: nothing to name.
   ExplodePrefabUndoAction empty(named);
   EXPECT_EQ(empty.explodedGroup(), nullptr);
}
} // namespace
