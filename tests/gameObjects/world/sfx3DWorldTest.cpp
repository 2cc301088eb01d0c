// The 3D sound world: spaces entering and leaving scope as the listener walks among them, their
// ambiences stacked largest first, the edge rows of faces, equal sizes, diagonal entries, portals
// and cleared ambiences, and a long random walk among 1,000 spaces checked against testing every
// space at every step.

#include "gameObjects/world/sfx3DWorld.h"

#include "console/simTestSupport.h"
#include "gameObjects/portal.h"
#include "gameObjects/world/sfxSpace.h"
#include "gameObjects/world/zone.h"
#include "math/mRandom.h"
#include "scene/sceneManager.h"
#include "scene/sceneTestSupport.h"
#include "sfx/sfxAmbience.h"
#include "sfx/sfxSoundscape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
class SFX3DWorldTest : public SimTest::SimFixture
{
protected:
   void SetUp() override
   {
      SimFixture::SetUp();
      SceneManager::createGlobal();
      stack = std::make_unique<SFXSoundscapeManager>();
      world = std::make_unique<SFX3DWorld>(stack.get());
      // Spaces tell the process's world of their changes: this one, for the test.
      saved = sfx3DWorldInstance;
      sfx3DWorldInstance = world.get();
      listener.setObjBox(Box3F(Point3F(-0.1f, -0.1f, -0.1f), Point3F(0.1f, 0.1f, 0.1f)));
   }
   void TearDown() override
   {
      sfx3DWorldInstance = saved;
      world.reset();
      for (SFXSpace* space : spaces)
         space->deleteObject();
      spaces.clear();
      stack.reset();
      ambiences.clear();
      SimFixture::TearDown();
      SceneManager::destroyGlobal();
   }

   SFXAmbience* ambience()
   {
      ambiences.push_back(std::make_unique<SFXAmbience>());
      return ambiences.back().get();
   }

   /// A registered space of that size centred there, with an ambience unless told otherwise.
   SFXSpace* space(const Point3F& centre, const Point3F& size, bool withAmbience = true)
   {
      SFXSpace* made = new SFXSpace;
      made->setScale(size);
      MatrixF at;
      at.setPosition(centre);
      made->setTransform(at);
      if (withAmbience)
         made->setSoundAmbience(ambience());
      EXPECT_TRUE(made->registerWithSim());
      spaces.push_back(made);
      return made;
   }

   void moveListener(const Point3F& to)
   {
      MatrixF at;
      at.setPosition(to);
      listener.setTransform(at);
   }

   /// The ambiences above the global entry, bottom first.
   std::vector<SFXAmbience*> stacked() const
   {
      std::vector<SFXAmbience*> out;
      for (U32 i = 1; i < stack->getStackSize(); i++)
         out.push_back(stack->getEntry(i)->getAmbience());
      return out;
   }

   std::unique_ptr<SFXSoundscapeManager> stack;
   std::unique_ptr<SFX3DWorld> world;
   SFX3DWorld* saved = nullptr;
   std::vector<std::unique_ptr<SFXAmbience>> ambiences;
   std::vector<SFXSpace*> spaces;
   SceneTest::BoxObject listener;
};

TEST_F(SFX3DWorldTest, NestedSpacesStackTheSmallerLast)
{
   SFXSpace* outer = space(Point3F(0, 0, 0), Point3F(40, 40, 40));
   SFXSpace* inner = space(Point3F(5, 0, 0), Point3F(10, 10, 10));
   SFXSpace* quiet = space(Point3F(-10, 0, 0), Point3F(5, 5, 5), false);
   EXPECT_TRUE(world->isTracked(outer));
   EXPECT_FALSE(world->isTracked(quiet)) << "no ambience, not tracked";

   moveListener(Point3F(5, 0, 0));
   world->setListenerObject(&listener);
   world->updateAmbiences();
   EXPECT_EQ(stacked(), (std::vector<SFXAmbience*>{outer->getSoundAmbience(), inner->getSoundAmbience()}));

   moveListener(Point3F(-15, 0, 0));
   world->updateAmbiences();
   EXPECT_EQ(stacked(), (std::vector<SFXAmbience*>{outer->getSoundAmbience()}));
   // Back inside: the inner space goes above the outer again.
   moveListener(Point3F(6, 1, 1));
   world->updateAmbiences();
   EXPECT_EQ(stacked(), (std::vector<SFXAmbience*>{outer->getSoundAmbience(), inner->getSoundAmbience()}));

   // Replacing the inner ambience changes its entry in place.
   SFXSoundscapeEntry* entry = stack->getEntry(2);
   SFXAmbience* replacement = ambience();
   inner->setSoundAmbience(replacement);
   EXPECT_EQ(stack->getEntry(2), entry);
   EXPECT_EQ(entry->getAmbience(), replacement);

   // Clearing it drops the space from the world and its entry from the stack at once.
   inner->setSoundAmbience(nullptr);
   EXPECT_FALSE(world->isTracked(inner));
   EXPECT_EQ(stacked(), (std::vector<SFXAmbience*>{outer->getSoundAmbience()}));

   // Without a listener every entry the world added goes.
   world->setListenerObject(nullptr);
   EXPECT_TRUE(stacked().empty());
   EXPECT_TRUE(world->getScopeList().empty());
}

TEST_F(SFX3DWorldTest, ALeavingListenerObjectTakesEveryAmbienceWithIt)
{
   SFXSpace* outer = space(Point3F(0, 0, 0), Point3F(40, 40, 40));
   SFXSpace* inner = space(Point3F(5, 0, 0), Point3F(10, 10, 10));
   SceneTest::BoxObject* leaving = new SceneTest::BoxObject;
   leaving->setObjBox(Box3F(Point3F(-0.1f, -0.1f, -0.1f), Point3F(0.1f, 0.1f, 0.1f)));
   MatrixF at;
   at.setPosition(Point3F(5, 0, 0));
   leaving->setTransform(at);
   ASSERT_TRUE(leaving->registerWithSim());
   world->setListenerObject(leaving);
   world->updateAmbiences();
   ASSERT_EQ(stacked(), (std::vector<SFXAmbience*>{outer->getSoundAmbience(), inner->getSoundAmbience()}));

   leaving->deleteObject();
   EXPECT_EQ(world->getListenerObject(), nullptr);
   EXPECT_TRUE(world->getScopeList().empty());
   EXPECT_TRUE(stacked().empty());
   // Without a listener the update adds nothing back.
   world->updateAmbiences();
   EXPECT_TRUE(stacked().empty());
}

TEST_F(SFX3DWorldTest, EdgeRows)
{
   // A point on a face: inside when the space starts being tracked, outside when the listener is
   // attached afterwards.
   moveListener(Point3F(5, 0, 0));
   world->setListenerObject(&listener);
   SFXSpace* touching = space(Point3F(0, 0, 0), Point3F(10, 10, 10));
   EXPECT_EQ(world->getScopeList().size(), 1u) << "tracked with the point on its face";
   world->setListenerObject(nullptr);
   world->setListenerObject(&listener);
   EXPECT_TRUE(world->getScopeList().empty()) << "attached with the point on its face";
   touching->setSoundAmbience(nullptr);

   // Equal sizes: the later one to enter stands after the other and above it in the stack.
   moveListener(Point3F(100, 100, 100));
   SFXSpace* first = space(Point3F(50, 0, 0), Point3F(10, 10, 10));
   SFXSpace* second = space(Point3F(52, 0, 0), Point3F(10, 10, 10));
   moveListener(Point3F(51, 0, 0));
   ASSERT_EQ(world->getScopeList().size(), 2u);
   world->updateAmbiences();
   const std::vector<SFXAmbience*> both = stacked();
   ASSERT_EQ(both.size(), 2u);
   EXPECT_EQ(world->getScopeList()[1].record->getObject()->getSoundAmbience(), both[1]);
   EXPECT_TRUE(both[1] == first->getSoundAmbience() || both[1] == second->getSoundAmbience());

   // A diagonal move crossing two faces enters once; leaving removes the single entry.
   moveListener(Point3F(200, 200, 0));
   world->updateAmbiences();
   EXPECT_TRUE(stacked().empty());
   SFXSpace* diagonal = space(Point3F(210, 210, 0), Point3F(10, 10, 10));
   moveListener(Point3F(208, 208, 0));
   EXPECT_EQ(world->getScopeList().size(), 1u);
   world->updateAmbiences();
   EXPECT_EQ(stacked(), (std::vector<SFXAmbience*>{diagonal->getSoundAmbience()}));
   moveListener(Point3F(200, 200, 0));
   EXPECT_TRUE(world->getScopeList().empty());
   EXPECT_TRUE(stacked().empty());

   // Deleting a space the listener is in takes its entry away.
   moveListener(Point3F(208, 208, 0));
   world->updateAmbiences();
   ASSERT_EQ(stacked().size(), 1u);
   spaces.erase(std::find(spaces.begin(), spaces.end(), diagonal));
   diagonal->deleteObject();
   EXPECT_TRUE(stacked().empty());
}

TEST_F(SFX3DWorldTest, ASpaceCorneredOnTheListeningPointLeavesWithTheListener)
{
   // The space's lowest corner is the listening point on all three axes, so none of its faces lies
   // below the point: it is in scope from the start, and must still leave when the listener goes.
   moveListener(Point3F(5, 5, 5));
   world->setListenerObject(&listener);
   SFXSpace* cornered = space(Point3F(10, 10, 10), Point3F(10, 10, 10));
   ASSERT_EQ(world->getScopeList().size(), 1u);
   world->setListenerObject(nullptr);
   EXPECT_TRUE(world->getScopeList().empty());

   // A listener attached far away finds it out of scope, and walking in enters it once.
   moveListener(Point3F(100, 100, 100));
   world->setListenerObject(&listener);
   EXPECT_TRUE(world->getScopeList().empty());
   moveListener(Point3F(10, 10, 10));
   world->updateAmbiences();
   ASSERT_EQ(world->getScopeList().size(), 1u);
   EXPECT_EQ(stacked(), (std::vector<SFXAmbience*>{cornered->getSoundAmbience()}));
   moveListener(Point3F(100, 100, 100));
   world->updateAmbiences();
   EXPECT_TRUE(world->getScopeList().empty());
   EXPECT_TRUE(stacked().empty());
}

TEST_F(SFX3DWorldTest, ShapesPortalsAndServerObjects)
{
   // A tetrahedron in its box: in scope all over the box, its ambience only inside the body.
   SFXSpace* body = new SFXSpace;
   body->setScale(Point3F(1, 1, 1));
   body->appendPolyhedronText('p', "1 0 0 0");
   body->appendPolyhedronText('p', "0 1 0 0");
   body->appendPolyhedronText('p', "0 0 1 0");
   body->appendPolyhedronText('p', "-0.57735 -0.57735 -0.57735 5.7735");
   for (const char* point : {"0 0 0", "10 0 0", "0 10 0", "0 0 10"})
      body->appendPolyhedronText('o', point);
   body->setSoundAmbience(ambience());
   ASSERT_TRUE(body->registerWithSim());
   spaces.push_back(body);
   moveListener(Point3F(8, 8, 8));
   world->setListenerObject(&listener);
   world->updateAmbiences();
   EXPECT_EQ(world->getScopeList().size(), 1u);
   EXPECT_TRUE(stacked().empty());
   moveListener(Point3F(1, 1, 1));
   world->updateAmbiences();
   EXPECT_EQ(stacked(), (std::vector<SFXAmbience*>{body->getSoundAmbience()}));

   // A portal without an ambience is tracked but never in scope.
   Portal* portal = new Portal;
   portal->setScale(Point3F(50, 50, 50));
   ASSERT_TRUE(portal->registerWithSim());
   EXPECT_TRUE(world->isTracked(portal));
   EXPECT_EQ(world->getScopeList().size(), 1u);
   portal->deleteObject();

   // A server object is never tracked, whatever its ambience.
   SceneTest::BoxObject server;
   server.setObjBox(Box3F(Point3F(-1, -1, -1), Point3F(1, 1, 1)));
   EXPECT_FALSE(world->acceptsObject(&server));
}

TEST_F(SFX3DWorldTest, ARandomWalkAmongAThousandSpacesMatchesTestingEverySpace)
{
   MRandomLCG random(1234);
   auto uniform = [&random](F32 lo, F32 hi) { return lo + (hi - lo) * random.randomUnit(); };
   for (U32 i = 0; i < 1000; i++)
      space(Point3F(uniform(-500, 500), uniform(-500, 500), uniform(-50, 50)),
            Point3F(uniform(5, 200), uniform(5, 200), uniform(5, 100)));
   Point3F at(0, 0, 0);
   moveListener(at);
   world->setListenerObject(&listener);
   for (U32 step = 0; step < 10000; step++)
   {
      // Mostly short steps, now and then a jump.
      const F32 reach = step % 97 == 0 ? 300.0f : 8.0f;
      at += Point3F(uniform(-reach, reach), uniform(-reach, reach), uniform(-reach, reach) * 0.25f);
      at.x = std::clamp(at.x, -600.0f, 600.0f);
      at.y = std::clamp(at.y, -600.0f, 600.0f);
      at.z = std::clamp(at.z, -80.0f, 80.0f);
      moveListener(at);
      world->updateAmbiences();

      std::vector<SFXSpace*> holding;
      for (SFXSpace* candidate : spaces)
         if (candidate->pointInside(at))
            holding.push_back(candidate);
      std::stable_sort(holding.begin(), holding.end(),
                       [](SFXSpace* a, SFXSpace* b)
                       { return SFX3DWorld::sortKeyOf(a) > SFX3DWorld::sortKeyOf(b); });
      std::vector<SFXAmbience*> expected;
      for (SFXSpace* holder : holding)
         expected.push_back(holder->getSoundAmbience());
      ASSERT_EQ(stacked(), expected) << "step " << step;
   }
}
} // namespace
