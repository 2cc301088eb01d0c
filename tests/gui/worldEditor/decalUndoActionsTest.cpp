// The decal editor's undo actions on a real decal manager: after each edit (create, delete, delete a
// datablock's decals, retarget) the decal set (ids, positions, normals, tangents, sizes, datablocks)
// follows undo, redo, undo, with the editor's callbacks in order; decals removed behind the editor
// (the decal set cleared) and datablocks gone are skipped, and a live decal's slot is never taken.

#include "gui/worldEditor/decalUndoActions.h"

#include "console/consoleTestSupport.h"
#include "console/scriptEval.h"
#include "console/scriptObjects.h"
#include "console/simTestSupport.h"
#include "lighting/common/decalManager.h"
#include "platformPOSIX/posixVolume.h"
#include "scene/sceneTestSupport.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
/// The decal editor's side: its selection and hover by id, and script callbacks on its name.
class RecordingDecalEditor : public ScriptObject, public DecalEditorUndoClient
{
public:
   void forgetDecal(S32 id) override
   {
      if (selected == id)
         selected = -1;
      if (hover == id)
         hover = -1;
   }
   void selectDecal(S32 id) override { selected = id; }

   S32 selected = -1;
   S32 hover = -1;
};

class DecalUndoActionsTest : public SimTest::SimFixture
{
protected:
   void SetUp() override
   {
      SimFixture::SetUp();
      mRoot = Korvex::Win32::createNativeFileSystem("/");
      Korvex::FS::mount("/", mRoot.get());
      DecalManager::registerConsoleVariables();
      manager = new DecalManager;
      scene.manager.insertObject(manager);
      DecalManager::instance = manager;
      Con::evaluateScriptFormatted("$Client::MissionFile = \"%s\";", folder.file("levels/a.mis").c_str());
      Con::evaluateScript("datablock DecalData(Scorch) { size = 2; }; datablock DecalData(Moss) {};"
                          "datablock DecalData(Flat) { size = 0; };"
                          "$log = \"\";"
                          "function DecalEd::onDeleteInstance(%this, %id, %name) { $log = $log @ \"del \" @ "
                          "%id @ \" \" @ %name @ \";\"; }"
                          "function DecalEd::onCreateInstance(%this, %id, %name) { $log = $log @ \"add \" @ "
                          "%id @ \" \" @ %name @ \";\"; }"
                          "function DecalEd::undoDeleteDecalDatablock(%this, %name) { $log = $log @ \"undoDB "
                          "\" @ %name @ \";\"; }"
                          "function DecalEd::redoDeleteDecalDatablock(%this, %name) { $log = $log @ \"redoDB "
                          "\" @ %name @ \";\"; }"
                          "function DecalEd::rebuildInstanceTree(%this) { $log = $log @ \"rebuild;\"; }");
      for (const char* name : {"Scorch", "Moss", "Flat"})
      {
         String error;
         Sim::lookupObjectOf<DecalData>(name)->preload(true, error);
      }
      editor = new RecordingDecalEditor;
      editor->assignName("DecalEd");
      ASSERT_TRUE(editor->registerWithSim());
      Sim::rootGroup()->addObject(editor);
   }
   void TearDown() override
   {
      DecalManager::instance = nullptr;
      scene.manager.extractObject(manager);
      delete manager;
      Korvex::FS::mountSystem().unmount(mRoot.get());
      SimFixture::TearDown();
   }

   static DecalData* data(const char* name) { return Sim::lookupObjectOf<DecalData>(name); }
   /// A decal added as the editor adds one: the next id, the table's size.
   DecalInstance* place(const char* datablock, const Point3F& at, F32 scale = 1.0f)
   {
      DecalInstance* decal =
          manager->addDecalInstance(at, Point3F(0, 0.6f, 0.8f), Point3F(1, 0, 0), data(datablock), scale, -1,
                                    DECAL_PERMANENT | DECAL_SAVED);
      EXPECT_NE(decal, nullptr);
      decal->id = S32(manager->instanceList().size());
      decal->textureRectIdx = 0;
      manager->instanceList().push_back(decal);
      return decal;
   }
   /// The editor's deletion of a decal.
   void erase(S32 id)
   {
      DecalInstance* decal = manager->instanceList()[id];
      manager->removeDecalInstance(decal);
   }
   /// Every live decal as text: id, datablock, position, normal, tangent, size, rectangle.
   std::string decalSet()
   {
      std::string text;
      for (DecalInstance* decal : manager->instanceList())
      {
         if (!decal)
            continue;
         char line[256];
         std::snprintf(line, sizeof(line), "%d %s (%g %g %g) (%g %g %g) (%g %g %g) %g %d\n", decal->id,
                       decal->dataBlock ? decal->dataBlock->getName() : "-", decal->position.x,
                       decal->position.y, decal->position.z, decal->normal.x, decal->normal.y,
                       decal->normal.z, decal->tangent.x, decal->tangent.y, decal->tangent.z, decal->size,
                       decal->textureRectIdx);
         text += line;
      }
      return text;
   }
   std::string log()
   {
      const std::string text = Con::evaluateScript("return $log;");
      Con::evaluateScript("$log = \"\";");
      return text;
   }
   /// Undo, redo, undo of the action, with the set and the log after each.
   void roundTrip(UndoAction* action, const std::string& before, const std::string& after,
                  const std::vector<std::string>& logs)
   {
      log();
      action->undo();
      EXPECT_EQ(decalSet(), before) << "undo";
      EXPECT_EQ(log(), logs[0]) << "undo";
      action->redo();
      EXPECT_EQ(decalSet(), after) << "redo";
      EXPECT_EQ(log(), logs[1]) << "redo";
      action->undo();
      EXPECT_EQ(decalSet(), before) << "undo again";
      EXPECT_EQ(log(), logs[0]) << "undo again";
   }

   VL2Test::TempFolder folder;
   Korvex::FS::FileSystemRef mRoot;
   SceneTest::PrivateScene scene;
   DecalManager* manager = nullptr;
   RecordingDecalEditor* editor = nullptr;
};

TEST_F(DecalUndoActionsTest, CreateAndDeleteOneDecal)
{
   place("Moss", Point3F(1, 1, 0));
   const std::string before = decalSet();
   DecalInstance* made = place("Scorch", Point3F(4, 5, 6), 1.5f);
   made->textureRectIdx = 2;
   DICreateUndoAction create("Create Decal");
   create.setEditor(editor);
   create.addDecal(*made);
   const std::string after = decalSet();
   editor->selected = 1;
   editor->hover = 1;

   roundTrip(&create, before, after, {"del 1 Scorch;", "add 1 Scorch;"});
   EXPECT_EQ(editor->selected, -1) << "the removed decal is no longer selected";
   EXPECT_EQ(editor->hover, -1);
   create.redo();
   EXPECT_EQ(editor->selected, 1) << "the re-created decal is selected";
   EXPECT_NE(after.find("1 Scorch (4 5 6) (0 0.6 0.8) (1 0 0) 3 2"), std::string::npos) << after;

   // A deletion: undo brings the decal back under its id and selected.
   const std::string full = decalSet();
   DIDeleteUndoAction remove("Delete Decal");
   remove.setEditor(editor);
   remove.deleteDecal(*manager->instanceList()[0]);
   erase(0);
   const std::string without = decalSet();
   editor->selected = -1;
   roundTrip(&remove, full, without, {"add 0 Moss;", "del 0 Moss;"});
   EXPECT_EQ(editor->selected, 0);

   // Script-made actions start empty with their names; the create's name keeps its blank.
   EXPECT_EQ(std::string(Con::evaluateScript("return new DICreateUndoAction().actionName;")),
             "Create Decal ");
   EXPECT_EQ(std::string(Con::evaluateScript("return new DBRetargetUndoAction().actionName;")),
             "Retarget Decal Datablock");
   EXPECT_EQ(std::string(Con::evaluateScript("return new DICreateUndoAction().getClassName();")),
             "DICreateUndoAction");
}

TEST_F(DecalUndoActionsTest, DeleteADatablocksDecalsAndRetarget)
{
   place("Scorch", Point3F(0, 0, 0));
   place("Moss", Point3F(1, 0, 0));
   place("Scorch", Point3F(2, 0, 0), 2.0f);
   const std::string before = decalSet();
   DBDeleteUndoAction wipe("Delete Decal Datablock");
   wipe.setEditor(editor);
   wipe.datablockId = data("Scorch")->getId();
   for (S32 id : {0, 2})
   {
      wipe.deleteDecal(*manager->instanceList()[id]);
      erase(id);
   }
   const std::string after = decalSet();
   roundTrip(&wipe, before, after,
             {"undoDB Scorch;add 2 Scorch;add 0 Scorch;", "del 0 Scorch;del 2 Scorch;redoDB Scorch;"});

   // Retarget the two Scorch decals to Moss: they switch back and forth.
   DBRetargetUndoAction retarget("Retarget Decal Datablock");
   retarget.setEditor(editor);
   retarget.fromDatablockId = data("Scorch")->getId();
   retarget.toDatablockId = data("Moss")->getId();
   for (S32 id : {0, 2})
   {
      retarget.retargetDecal(*manager->instanceList()[id]);
      manager->instanceList()[id]->dataBlock = data("Moss");
   }
   const std::string moved = decalSet();
   roundTrip(&retarget, before, moved, {"rebuild;", "rebuild;"});

   // A decal removed meanwhile is not touched; a datablock gone makes the step do nothing.
   erase(2);
   retarget.redo();
   EXPECT_EQ(manager->instanceList()[0]->dataBlock, data("Moss"));
   data("Scorch")->deleteObject();
   log();
   retarget.undo();
   EXPECT_EQ(manager->instanceList()[0]->dataBlock, data("Moss"));
   EXPECT_EQ(log(), "");
}

TEST_F(DecalUndoActionsTest, DecalsRemovedBehindTheEditorAndSlotsInUse)
{
   DecalInstance* first = place("Scorch", Point3F(3, 3, 3));
   DIDeleteUndoAction remove("Delete Decal");
   remove.setEditor(editor);
   remove.deleteDecal(*first);
   erase(0);

   // The slot was taken by a live decal meanwhile: nothing is re-created over it, one warning.
   DecalInstance* squatter =
       manager->addDecalInstance(Point3F(), Point3F(0, 0, 1), Point3F(1, 0, 0), data("Moss"), 1.0f, -1, 0);
   squatter->id = 0;
   manager->instanceList()[0] = squatter;
   ConsoleTest::LevelCapture capture;
   remove.undo();
   EXPECT_EQ(manager->instanceList()[0], squatter);
   EXPECT_EQ(capture.all().size(), 1u);
   EXPECT_TRUE(capture.has(ConsoleLogLevelWarning,
                           "DIDeleteUndoAction::recreate - decal 0 cannot come back: its "
                           "id is outside the decal table or in use"));

   // The decal set cleared (a decal file reloaded): every id lies outside the table.
   Con::evaluateScript("decalManagerClear();");
   EXPECT_TRUE(manager->instanceList().empty());
   remove.redo();
   remove.undo();
   EXPECT_TRUE(manager->instanceList().empty());

   // The datablock gone: the re-creation is skipped silently.
   DecalInstance* again = place("Moss", Point3F(1, 2, 3));
   DIDeleteUndoAction lost("Delete Decal");
   lost.deleteDecal(*again);
   erase(again->id);
   data("Moss")->deleteObject();
   capture.clear();
   lost.undo();
   EXPECT_EQ(decalSet(), "");
   EXPECT_TRUE(capture.all().empty());

   // A datablock of size 0 re-creates at the decal's own size; without an editor nothing is told.
   DecalInstance* flat = place("Flat", Point3F(0, 0, 1), 3.0f);
   const S32 flatId = flat->id;
   const std::string before = decalSet();
   DIDeleteUndoAction flatRemove("Delete Decal");
   flatRemove.deleteDecal(*flat);
   erase(flatId);
   flatRemove.undo();
   log();
   EXPECT_EQ(decalSet(), before);

   // The editor deleted while its actions remain: the decals still follow.
   DICreateUndoAction create("Create Decal");
   create.setEditor(editor);
   create.addDecal(*manager->instanceList()[flatId]);
   editor->deleteObject();
   create.undo();
   EXPECT_EQ(decalSet(), "");
   EXPECT_EQ(log(), "");
}
} // namespace
