// The sound world hears from the match's camera: the view the match manager placed last, and
// nothing (the listener's own transform is used) before the manager made its view.

#include "game/display/displayTestSupport.h"
#include "game/display/matchFxDisplay.h"
#include "gameObjects/world/sfx3DWorld.h"

namespace
{
class MatchListenerCameraTest : public DisplayTest::DisplayFixture
{
};

TEST_F(MatchListenerCameraTest, TheListenerHearsTheMatchCamera)
{
   SFX3DWorld::ListenerCameraSource source = SFX3DWorld::listenerCameraSource();
   ASSERT_NE(source, nullptr);
   MatrixF heard;
   if (!manager->matchFxDisplay())
   {
      EXPECT_FALSE(source(&heard));
   }
   manager->matchEffects();
   ASSERT_NE(manager->matchFxDisplay(), nullptr);
   MatrixF view;
   view.setColumn(1, Point3F(0, 0, -1));
   view.setColumn(2, Point3F(0, 1, 0));
   view.setPosition(Point3F(4, 5, 600));
   manager->matchFxDisplay()->cameraTransform = view;
   ASSERT_TRUE(source(&heard));
   EXPECT_TRUE(heard == view) << "the manager's last view";
}
} // namespace
