// The level's static shapes animate on the match's clock: with a match manager the ambient thread
// of a `TSStatic` moves only by the manager's frame advance, twice the elapsed time in whole
// milliseconds with the rest carried to the next frame; in the editor the shape steps itself again.

#include "game/display/displayTestSupport.h"
#include "gameObjects/processList.h"
#include "gameObjects/tsStatic.h"
#include "ts/tsShapeFixture.h"
#include "ts/tsShapeInstance.h"

#include <fstream>
#include <string>

namespace
{
class MatchStaticAnimation : public DisplayTest::DisplayFixture
{
protected:
   TSStatic* animated()
   {
      auto shape = TSShapeTest::makeFixtureShape();
      for (TSShape::Sequence& sequence : shape->sequences())
         if (std::string(shape->nameAt(sequence.nameIndex)) == "walk")
            sequence.nameIndex = TSShapeTest::addShapeName(*shape, "ambient");
      const std::string path = game.native("animated.dts");
      std::ofstream(path, std::ios::binary) << TSShapeTest::writeShape(*shape);
      eval("new TSStatic(Windmill) { shapeName = \"game:/animated.dts\"; };");
      return Sim::lookupObjectOf<TSStatic>("Windmill");
   }
};
} // namespace

TEST_F(MatchStaticAnimation, TheMatchClockAloneMovesTheAmbientAnimationOutsideTheEditor)
{
   TSStatic* windmill = animated();
   ASSERT_NE(windmill, nullptr);
   ASSERT_NE(windmill->ambientThread(), nullptr);
   ASSERT_TRUE(windmill->isTicking());
   ASSERT_TRUE(manager->drivesSceneTime());
   TSShapeInstance* instance = windmill->shapeInstance();
   TSThread* thread = windmill->ambientThread();
   const F32 start = instance->threadTime(thread);

   // The shape's own ticks and frames leave it alone while the match keeps its time.
   windmill->tickStep(nullptr);
   windmill->advanceFrame(0.25f);
   EXPECT_NEAR(instance->threadTime(thread) - start, 0.0f, 1e-6f);
   // 16.5 ms: 16 whole milliseconds (twice: 32 ms of animation), half a millisecond carried.
   manager->advanceTime(0.0165f);
   EXPECT_NEAR(instance->threadTime(thread) - start, 0.032f, 1e-5f);
   manager->advanceTime(0.0165f);
   EXPECT_NEAR(instance->threadTime(thread) - start, 0.066f, 1e-5f);
   // A frame of no time, or of a time that is no number, moves nothing.
   manager->advanceTime(0.0f);
   manager->advanceTime(std::numeric_limits<F32>::quiet_NaN());
   EXPECT_NEAR(instance->threadTime(thread) - start, 0.066f, 1e-5f);

   // In the editor the shape steps itself and the match's frames leave it.
   eval("startEditorDumb();");
   EXPECT_FALSE(manager->drivesSceneTime());
   windmill->tickStep(nullptr);
   EXPECT_NEAR(instance->threadTime(thread) - start, 0.098f, 1e-5f);
   manager->advanceTime(0.5f);
   EXPECT_NEAR(instance->threadTime(thread) - start, 0.098f, 1e-5f);
   windmill->deleteObject();
}
