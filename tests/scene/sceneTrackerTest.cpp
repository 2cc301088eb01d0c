// Scene trackers: objects of the tracker's side and types get links as they are added, hear of
// their moves and lose the links as they are removed; trackers leave the signals as they found them.

#include "scene/sceneTracker.h"
#include "console/simTestSupport.h"
#include "scene/sceneContainer.h"
#include "scene/sceneObject.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
// Checks that scene trackers link the objects of their side and types and drop those links again,
// using a tracker that keeps its links in a map and counts the moves it hears of. The fixture
// makes objects with their type and side set before registration, and adds, moves and deletions
// then reach the trackers without calls from the tests. A tracker built after an object has no
// link to it until init or a direct registerObject call. Links belong to the tracker, which
// deletes them on unregistering or when it is destroyed.
class CountingTracker : public SceneTracker
{
public:
   using SceneTracker::SceneTracker;
   ~CountingTracker() override
   {
      for (auto& entry : links)
         delete entry.second;
   }
   void registerObject(SceneObject* object) override
   {
      if (isTrackableObject(object))
         links[object] = new SceneObjectLink(this, object);
   }
   void unregisterObject(SceneObject* object) override
   {
      // An object the tracker never linked, such as one of another side or type, is not in the map
      // and is ignored.
      auto found = links.find(object);
      if (found == links.end())
         return;
      delete found->second;
      links.erase(found);
   }
   void updateObject(SceneObjectLink* link) override { updates[link->getObject()]++; }

   std::map<SceneObject*, SceneObjectLink*> links;
   std::map<SceneObject*, U32> updates;
};

class SceneTrackerTest : public SimTest::SimFixture
{
protected:
   SceneObject* make(U32 type, bool client)
   {
      SceneObject* object = new SceneObject();
      object->setTypeMask(type);
      // Ghosts count as client objects. The flag and the type go on before registerWithSim,
      // because a tracker decides on them when it hears of the add.
      if (client)
         object->addNetFlags(NetObject::IsGhost);
      EXPECT_TRUE(object->registerWithSim());
      Sim::rootGroup()->addObject(object);
      return object;
   }
};
} // namespace

TEST_F(SceneTrackerTest, TrackersSeeAddsMovesAndRemovals)
{
   CountingTracker serverTracker(false, LightObjectType | PlayerObjectType);
   CountingTracker clientTracker(true, LightObjectType);

   SceneObject* light = make(LightObjectType, false);
   SceneObject* player = make(PlayerObjectType, false);
   SceneObject* other = make(StaticObjectType, false);
   SceneObject* clientLight = make(LightObjectType, true);

   // The static object fails the type mask and the client light is on the other side, which leaves
   // the light and the player.
   EXPECT_EQ(serverTracker.links.size(), 2u);
   EXPECT_TRUE(serverTracker.links.count(light) && serverTracker.links.count(player));
   EXPECT_EQ(clientTracker.links.size(), 1u);
   EXPECT_TRUE(clientTracker.links.count(clientLight));
   EXPECT_EQ(other->firstTrackerLink(), nullptr);

   // Two trackers on one object: each finds its own link.
   CountingTracker second(false, LightObjectType);
   // This tracker was built after the light was added, so it has to be given the object by hand.
   second.registerObject(light);
   EXPECT_EQ(SceneObjectLink::find(&serverTracker, light), serverTracker.links[light]);
   EXPECT_EQ(SceneObjectLink::find(&second, light), second.links[light]);
   EXPECT_EQ(SceneObjectLink::find(&clientTracker, light), nullptr);

   MatrixF moved;
   moved.setPosition(Point3F(5, 0, 0));
   light->setTransform(moved);
   EXPECT_EQ(serverTracker.updates[light], 1u);
   EXPECT_EQ(second.updates[light], 1u);
   other->setTransform(moved);
   // count looks without inserting, where indexing the map would add a zero entry.
   EXPECT_EQ(serverTracker.updates.count(other), 0u);

   light->deleteObject();
   // From here the light's address serves as a map key and is not dereferenced, as the object is
   // gone.
   EXPECT_EQ(serverTracker.links.count(light), 0u);
   EXPECT_EQ(second.links.count(light), 0u);
   EXPECT_EQ(serverTracker.links.size(), 1u);
}

TEST_F(SceneTrackerTest, ATrackerLeavesTheSignalsAsItFoundThem)
{
   // The states are recorded instead of expected to be empty, since other code in the process may
   // listen too.
   const bool addedEmpty = SceneObject::sceneObjectAddedSignal().isEmpty();
   const bool removedEmpty = SceneObject::sceneObjectRemovedSignal().isEmpty();
   {
      CountingTracker tracker(false, ~0u);
      EXPECT_FALSE(SceneObject::sceneObjectAddedSignal().isEmpty());
      EXPECT_FALSE(SceneObject::sceneObjectRemovedSignal().isEmpty());
   }
   EXPECT_EQ(SceneObject::sceneObjectAddedSignal().isEmpty(), addedEmpty);
   EXPECT_EQ(SceneObject::sceneObjectRemovedSignal().isEmpty(), removedEmpty);
   // Objects made after the tracker went get no links.
   SceneObject* object = make(LightObjectType, false);
   EXPECT_EQ(object->firstTrackerLink(), nullptr);

   // A tracker that goes takes only its own delegates: one built before it still hears of adds.
   CountingTracker staying(false, LightObjectType);
   {
      CountingTracker leaving(false, LightObjectType);
   }
   SceneObject* later = make(LightObjectType, false);
   // The earlier object was made before this tracker, so the one link is the later object's.
   EXPECT_EQ(staying.links.size(), 1u);
   EXPECT_TRUE(staying.links.count(later));
   later->deleteObject();
   EXPECT_TRUE(staying.links.empty());
}

TEST_F(SceneTrackerTest, InitBringsInObjectsOfItsTypesMadeBeforeIt)
{
   SceneObject* light = make(LightObjectType, false);
   SceneObject* other = make(StaticObjectType, false);
   SceneObject* clientLight = make(LightObjectType, true);
   for (SceneObject* object : {light, other, clientLight})
      ASSERT_TRUE(SceneContainer::global().addObject(object));
   CountingTracker tracker(false, LightObjectType);
   EXPECT_TRUE(tracker.links.empty());
   tracker.init();
   EXPECT_EQ(tracker.links.size(), 1u);
   EXPECT_TRUE(tracker.links.count(light));
   EXPECT_EQ(other->firstTrackerLink(), nullptr);
   EXPECT_EQ(clientLight->firstTrackerLink(), nullptr);
}
