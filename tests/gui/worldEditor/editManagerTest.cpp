// The edit manager: the walk that tells every object of the level that editing begins or ends (into
// nested groups only, the editor flag raised after it), the flag read by script, the ten camera
// bookmarks on the local connection's control object, and methods defined on its name.

#include "gui/worldEditor/editManager.h"

#include "gameObjects/cameraTestSupport.h"
#include "scene/sceneManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
/// Notes each edit-mode call with the editor flag as it was then; may delete another object.
class EditModeProbe : public SimObject
{
public:
   explicit EditModeProbe(std::vector<std::string>& log, const char* tag) : mLog(log), mTag(tag) {}
   void enterEditMode() override { note("enter"); }
   void leaveEditMode() override { note("leave"); }

   SimObjectPtr<SimObject> deletes;

private:
   void note(const char* what)
   {
      mLog.push_back(std::string(what) + " " + mTag + (SceneManager::isEditorEnabled() ? " on" : " off"));
      if (SimObject* victim = deletes.get())
         victim->deleteObject();
   }
   std::vector<std::string>& mLog;
   std::string mTag;
};

class EditManagerTest : public CameraTestSupport::CameraFixture
{
protected:
   void SetUp() override
   {
      CameraFixture::SetUp();
      SceneManager::setEditorEnabled(false);
      eval("new GuiControlProfile(GuiDefaultProfile) {}; new GuiControlProfile(GuiTooltipProfile) {};"
           "new EditManager(EM);");
      manager = Sim::lookupObjectOf<EditManager>("EM");
      ASSERT_NE(manager, nullptr);
   }
   void TearDown() override
   {
      SceneManager::setEditorEnabled(false);
      CameraFixture::TearDown();
   }

   EditModeProbe* probe(const char* tag, SimSet* into)
   {
      EditModeProbe* object = new EditModeProbe(log, tag);
      EXPECT_TRUE(object->registerWithSim());
      into->addObject(object);
      return object;
   }
   /// A local connection whose server end controls a new camera.
   Camera* connectWithCamera()
   {
      GameConnection* client = new GameConnection();
      EXPECT_TRUE(client->registerWithSim());
      EXPECT_STREQ(client->connectLocal(), "");
      GameConnection* server = GameConnection::getLocalClientConnection();
      EXPECT_NE(server, nullptr);
      Camera* camera = makeCamera();
      server->setControlObject(camera);
      return camera;
   }
   static MatrixF placed(const Point3F& at, const EulerAnglesF& turn = EulerAnglesF())
   {
      return MatrixF(turn, at);
   }

   EditManager* manager = nullptr;
   std::vector<std::string> log;
};

TEST_F(EditManagerTest, TheWalkReachesNestedGroupsThenRaisesTheFlag)
{
   SimGroup* root = Sim::rootGroup();
   SimGroup* mission = new SimGroup;
   ASSERT_TRUE(mission->registerWithSim());
   root->addObject(mission);
   SimSet* plainSet = new SimSet;
   ASSERT_TRUE(plainSet->registerWithSim());
   mission->addObject(plainSet);

   probe("top", root);
   probe("nested", mission);
   EditModeProbe* killer = probe("killer", mission);
   EditModeProbe* victim = probe("victim", mission);
   // Only in a set: no group owns it, so the test deletes it.
   EditModeProbe* inSet = probe("inSet", plainSet);
   killer->deletes = victim;

   EXPECT_EQ(eval("return EM.isEditorEnabled();"), "0");
   eval("EM.editorEnabled();");
   EXPECT_TRUE(SceneManager::isEditorEnabled());
   EXPECT_EQ(eval("return EM.isEditorEnabled();"), "1");
   // Depth first: the mission group's members before the later member of the root. The set's
   // member is not reached (sets are not descended); the victim, deleted by the hook
   // before its turn, is skipped; every hook saw the flag still off.
   const std::vector<std::string> entered = {"enter nested off", "enter killer off", "enter top off"};
   EXPECT_EQ(log, entered);

   log.clear();
   eval("EM.editorDisabled();");
   EXPECT_FALSE(SceneManager::isEditorEnabled());
   EXPECT_EQ(eval("return EM.isEditorEnabled();"), "0");
   const std::vector<std::string> left = {"leave nested on", "leave killer on", "leave top on"};
   EXPECT_EQ(log, left);
   inSet->deleteObject();
}

TEST_F(EditManagerTest, BookmarksMoveTheLocalControlObject)
{
   // Without a connection the bookmarks do nothing.
   eval("EM.setBookmark(3); EM.gotoBookmark(3);");
   EXPECT_TRUE(manager->bookmark(3).isIdentity());

   Camera* camera = connectWithCamera();
   ASSERT_EQ(EditManager::bookmarkObject(), camera);
   camera->setTransform(placed(Point3F(10, -4, 3), EulerAnglesF(0.2f, 0, 1.1f)));
   // The camera keeps its own reading of the rotation.
   const MatrixF home = camera->transformRef();
   eval("EM.setBookmark(3);");
   camera->setTransform(placed(Point3F(50, 50, 50)));
   eval("EM.gotoBookmark(3);");
   for (U32 i = 0; i < 16; i++)
      EXPECT_NEAR(camera->transformRef()[i], home[i], 1e-5f) << i;

   // A bookmark never set is the identity: the world origin without rotation.
   eval("EM.gotoBookmark(5);");
   EXPECT_EQ(camera->transformRef().getPosition(), Point3F());

   // Numbers outside 0..9 (also ones too large to read) change nothing; text reads as 0.
   camera->setTransform(placed(Point3F(7, 7, 7)));
   struct Case
   {
      const char* argument;
      S32 changed;
   };
   const Case cases[] = {{"10", -1}, {"-1", -1}, {"4294967299", -1}, {"abc", 0}, {"9", 9}};
   for (const Case& c : cases)
   {
      MatrixF before[EditManager::BookmarkCount];
      for (S32 i = 0; i < EditManager::BookmarkCount; i++)
         before[i] = manager->bookmark(i);
      eval(("EM.setBookmark(\"" + std::string(c.argument) + "\");").c_str());
      for (S32 i = 0; i < EditManager::BookmarkCount; i++)
         EXPECT_EQ(manager->bookmark(i) == before[i], i != c.changed) << c.argument << " bookmark " << i;
   }
   camera->setTransform(placed(Point3F(1, 1, 1)));
   eval("EM.gotoBookmark(-1); EM.gotoBookmark(10);");
   EXPECT_EQ(camera->transformRef().getPosition(), Point3F(1, 1, 1));
   eval("EM.gotoBookmark(abc);");
   EXPECT_EQ(camera->transformRef().getPosition(), Point3F(7, 7, 7));

   // A control object that is no ShapeBase gives no bookmark object.
   GameBase* plain = new GameBase();
   ASSERT_TRUE(plain->registerWithSim());
   Sim::rootGroup()->addObject(plain);
   GameConnection::getLocalClientConnection()->setControlObject(plain);
   EXPECT_EQ(EditManager::bookmarkObject(), nullptr);
   eval("EM.gotoBookmark(3);");
   EXPECT_EQ(camera->transformRef().getPosition(), Point3F(7, 7, 7));
}

TEST_F(EditManagerTest, MethodsOnItsNameApplyEvenWhenDefinedLater)
{
   eval("function EM::greet(%this) { return \"hello \" @ %this.getClassName(); }");
   EXPECT_EQ(eval("return EM.greet();"), "hello EditManager");
   EXPECT_EQ(eval("return EM.getClassName();"), "EditManager");
}
} // namespace
