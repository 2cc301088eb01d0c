// A unit's plan on the OpenGL device (SDL's offscreen driver on Mesa): a view of the world rendered
// by the scene manager draws the selected unit's plan on its way, and the movement line's piece (a
// flat green square stretched along the line) lands where the game-to-world conversion puts the
// line, seen from above; the selected aim order's view cone opens from its stack towards its
// target.

#include "console/simTestSupport.h"
#include "core/gameVolume.h"
#include "game/display/displayGLSupport.h"
#include "game/display/ostrimOrderDisplay.h"
#include "game/display/overlayRenders.h"
#include "game/display/planElementRegistry.h"
#include "game/encounter/gameCoordinates.h"
#include "game/match/turnState.h"
#include "game/plans/orders/aimOrders.h"
#include "game/plans/orders/flowOrders.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "gameObjects/world/prefab.h"
#include "gfx/bitmap/gBitmap.h"
#include "scene/sceneManager.h"

#include <gtest/gtest.h>

namespace
{
class PlanDisplayGLTest : public DisplayTest::DisplayGLFixture
{
protected:
   void SetUp() override
   {
      DisplayGLFixture::SetUp();
      if (IsSkipped() || HasFatalFailure())
         return;
      if (!SceneManager::global())
      {
         SceneManager::createGlobal();
         mOwnScene = true;
      }
      lookDownFromAbove();
      flatMaterial("PlanLineGreen", ColorF(0, 1, 0, 1));
      SimTest::make<SimGroup>("EncounterGroup");
      Prefab* prefab = SimTest::make<Prefab>("PlanLinePiece");
      OstrimOrderDisplay* square = new OstrimOrderDisplay();
      square->textureMat = "PlanLineGreen";
      ASSERT_TRUE(square->registerWithSim());
      prefab->addChild(square);
      const StringTableEntry name = gInternTable->intern("PlanLinePiece");
      manager->planElements()->typeAt(3)->setNames(name, name, name);
      manager->loadingPhaseFinished = true;
      PlanEditor::get().reset();
   }
   void TearDown() override
   {
      releaseDrawnPlanPieces();
      PlanEditor::get().reset();
      if (manager)
         manager->setTurnState(nullptr);
      DisplayGLFixture::TearDown();
      if (mOwnScene)
         SceneManager::destroyGlobal();
   }
   bool mOwnScene = false;
};

TEST_F(PlanDisplayGLTest, TheMovementLineLandsWhereTheGameToWorldConversionPutsIt)
{
   StrongRefPtr<TurnState> state(new TurnState());
   manager->setTurnState(state);
   // A leg 80 game units long through the point the world origin shows: 8 world units along x.
   const Point2F centre = worldToGameCoord2D(Point2F(0, 0), true);
   GamePlayer* unit = new GamePlayer();
   unit->id = 1;
   unit->team = 1;
   unit->setPosition(centre - Point2F(40, 0));
   state->addUnit(unit);
   Plan* plan = new Plan();
   PlanTimeEdge* first = new PlanTimeEdge();
   first->start.position = unit->getPosition();
   PlanPosEdge* move = new PlanPosEdge();
   move->start.position = unit->getPosition();
   move->end.position = unit->getPosition() + Point2F(80, 0);
   PlanTimeEdge* last = new PlanTimeEdge();
   last->start.position = move->end.position;
   plan->edges.push_back(first);
   plan->edges.push_back(move);
   plan->edges.push_back(last);
   unit->addPlan(plan);
   PlanSelection& selected = PlanEditor::get().selected;
   selected.unitId = 1;
   selected.setPlan(plan);
   selected.edge = first;

   std::unique_ptr<GBitmap> frame = renderFrame(
       [&](SceneRenderState* render)
       {
          SceneRenderState world(SceneManager::global(), SPT_Diffuse, SceneViewState::fromDevice(), pass,
                                 false);
          world.getCullingState().setDisableZoneCulling(true);
          SceneManager::global()->renderScene(&world, 0xFFFFFFFF);
          (void)render;
       });
   EXPECT_EQ(drawnPlanPieceCount(), 1u) << "the scene's view drew the plan";
   // The line's piece, 8 - 2 x 0.3975 long and 1 wide, is centred on the leg's midpoint.
   const Point3F mid = gameToWorldCoord(Point3F(centre.x, centre.y, 0), true);
   EXPECT_GT(channelAt(frame.get(), Point2F(mid.x, mid.y), 1), 250);
   EXPECT_GT(channelAt(frame.get(), Point2F(mid.x + 1.0f, mid.y + 0.3f), 1), 250);
   EXPECT_GT(channelAt(frame.get(), Point2F(mid.x - 1.0f, mid.y - 0.3f), 1), 250);
   EXPECT_LT(channelAt(frame.get(), Point2F(mid.x + 2.0f, mid.y), 1), 5) << "the piece is 2.4 long (7.2 / 3)";
   EXPECT_LT(channelAt(frame.get(), Point2F(mid.x, mid.y + 1.0f), 1), 5) << "and 1 wide";
}

TEST_F(PlanDisplayGLTest, TheSelectedAimOrdersViewConeOpensFromItsStackTowardsItsTarget)
{
   flatMaterial("UnitViewconeMaterial", ColorF(0, 1, 0, 1));
   StrongRefPtr<TurnState> state(new TurnState());
   manager->setTurnState(state);
   // The unit stands where the world origin shows; its aim order looks 60 game units along +x.
   const Point2F centre = worldToGameCoord2D(Point2F(0, 0), true);
   GamePlayerData data;
   data.maxVisRange = 80.0f;
   GamePlayer* unit = new GamePlayer();
   unit->id = 1;
   unit->team = 1;
   unit->visionAngle = 90.0f;
   unit->dataBlock = &data;
   unit->setPosition(centre);
   state->addUnit(unit);
   Plan* plan = new Plan();
   PlanTimeEdge* only = new PlanTimeEdge();
   only->start.position = centre;
   plan->edges.push_back(only);
   MoveAimOrder2* aim = new MoveAimOrder2(centre + Point2F(60, 0));
   OrderStack* stack = new OrderStack();
   stack->time = 0.0f;
   stack->percent = -1.0f;
   stack->orders.push_back(aim);
   only->stacks.push_back(stack);
   unit->addPlan(plan);
   PlanSelection& selected = PlanEditor::get().selected;
   selected.unitId = 1;
   selected.setPlan(plan);
   selected.edge = only;
   selected.stack = stack;
   selected.order = aim;

   manager->releaseOverlayRenders();
   manager->drawPlans();
   std::unique_ptr<GBitmap> frame =
       renderFrame([&](SceneRenderState* render) { manager->overlayRenders()->render(render); });
   unit->dataBlock = nullptr;
   // The cone's two edges, 90 degrees apart and 8 world units long, run from the apex to the
   // upper and the lower right: green pixels lie only right of the apex, on both sides of the
   // axis.
   const Point3F target = gameToWorldCoord(Point3F(aim->point.x, aim->point.y, 0), true);
   ASSERT_GT(target.x, 1.0f) << "the target lies to the right on screen";
   U32 green[2][2] = {};
   for (U32 y = 0; y < 64; y++)
      for (U32 x = 0; x < 64; x++)
         if (frame->getAddress(x, y)[1] > 200)
            green[x >= 32][y < 32]++;
   EXPECT_GT(green[1][1], 4u) << "the upper edge";
   EXPECT_GT(green[1][0], 4u) << "the lower edge";
   EXPECT_EQ(green[0][0] + green[0][1], 0u) << "nothing behind the unit";
   // Nothing between the edges on the axis: the cone is two lines.
   EXPECT_LT(channelAt(frame.get(), Point2F(5, 0), 1), 5);
}

TEST_F(PlanDisplayGLTest, ASignalOrderAbove9LoadsTheLinkPictureWhenDrawnAndCopiesShareIt)
{
   GameVolume game(false);
   writePicture(game, "art/images/tawLink.png", 4, 4, ColorI(0, 0, 255, 255));
   ASSERT_FALSE(HasFatalFailure());

   StrongRefPtr<TurnState> state(new TurnState());
   manager->setTurnState(state);
   GamePlayer* unit = new GamePlayer();
   unit->id = 1;
   unit->team = 1;
   state->addUnit(unit);
   Plan* plan = new Plan();
   PlanTimeEdge* only = new PlanTimeEdge();
   plan->edges.push_back(only);
   TAWOrder* link = new TAWOrder(12, true, false);
   TAWOrder* numbered = new TAWOrder(3, true, false);
   OrderStack* stack = new OrderStack();
   stack->time = 0.0f;
   stack->percent = -1.0f;
   stack->orders.push_back(link);
   stack->orders.push_back(numbered);
   only->stacks.push_back(stack);
   unit->addPlan(plan);
   PlanSelection& selected = PlanEditor::get().selected;
   selected.unitId = 1;
   selected.setPlan(plan);
   selected.edge = only;
   std::unique_ptr<Order> before(link->clone());
   EXPECT_EQ(orderAs<TAWOrder>(before.get())->signalTexture.get(), nullptr) << "copies load nothing";

   manager->drawPlans();
   GFXTextureObject* picture = dynamic_cast<GFXTextureObject*>(link->signalTexture.get());
   ASSERT_NE(picture, nullptr);
   EXPECT_EQ(picture->getWidth(), 4u);
   EXPECT_EQ(numbered->signalTexture.get(), nullptr) << "signals up to 9 load no picture";
   // A copy shares the picture; the last holder to go releases it.
   const U32 held = picture->refCount();
   std::unique_ptr<Order> copy(link->clone());
   EXPECT_EQ(orderAs<TAWOrder>(copy.get())->signalTexture.get(), picture);
   EXPECT_EQ(picture->refCount(), held + 1);
   copy.reset();
   EXPECT_EQ(picture->refCount(), held);
   manager->drawPlans();
   EXPECT_EQ(link->signalTexture.get(), picture) << "loaded once";
   stack->orders.clear();
   StrongRefPtr<GFXTextureObject> watch(picture);
   delete link;
   EXPECT_EQ(watch->refCount(), held) << "the order let go; the watch holds it alone";
   delete numbered;
}
} // namespace
