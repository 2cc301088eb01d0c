// The world editor's selection set: membership and its refusals, the cached centroid, box centroid
// and bounds with the operations that invalidate them, the bulk moves, turns and scales, and the
// script methods.

#include "gui/worldEditor/worldEditorSelection.h"

#include "console/consoleTestSupport.h"
#include "console/scriptEval.h"
#include "console/scriptTestSupport.h"
#include "console/simPersistID.h"
#include "scene/sceneManager.h"
#include "scene/sceneObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace
{
// Gives each test a running script environment, a global scene manager and one registered, empty
// selection. Its helpers put what they make into the sim's root group, so tests hold plain
// pointers and delete an object only when the deletion itself is being tested.
class WorldEditorSelectionTest : public ScriptRunTest::ScriptFixture
{
protected:
   void SetUp() override
   {
      ScriptFixture::SetUp();
      SceneManager::createGlobal();
      // The selection is made last because make() registers it and files it in the root group, so
      // the base fixture has to be up first.
      selection = make();
   }
   void TearDown() override
   {
      // This is not the mirror of SetUp: the script fixture goes down first, while the scene
      // manager still exists, and the manager is destroyed last.
      ScriptFixture::TearDown();
      SceneManager::destroyGlobal();
   }

   // Makes an empty selection owned by the root group. A name is needed when a test wants script
   // callbacks: a set called "SeenSel" runs the functions of that namespace, an unnamed one does
   // not.
   WorldEditorSelection* make(const char* name = nullptr)
   {
      WorldEditorSelection* set = new WorldEditorSelection;
      if (name)
         set->assignName(name);
      // An EXPECT rather than an ASSERT, since a gtest ASSERT returns without a value and cannot
      // stand in a function that returns a pointer.
      EXPECT_TRUE(set->registerWithSim());
      Sim::rootGroup()->addObject(set);
      return set;
   }
   /// A registered scene object at the position with a box of the half extents about its origin.
   SceneObject* box(const Point3F& position, const Point3F& half = Point3F(0.5f, 0.5f, 0.5f),
                    const char* name = nullptr)
   {
      SceneObject* object = new SceneObject;
      // The box is symmetric about the origin, so the object's box centre and its position are the
      // same point. Tests that need a centroid and a box centroid to differ do it with unequal
      // boxes or with a plain member.
      object->setObjBox(Box3F(-half, half));
      if (name)
         object->assignName(name);
      EXPECT_TRUE(object->registerWithSim());
      Sim::rootGroup()->addObject(object);
      MatrixF transform;
      transform.setPosition(position);
      object->setTransform(transform);
      return object;
   }
   // A member with neither transform nor box: it counts towards the size and the centroid's
   // divisor but adds nothing to the bounds, and the bulk operations have to pass over it.
   SimObject* plain()
   {
      SimObject* object = new SimObject;
      EXPECT_TRUE(object->registerWithSim());
      Sim::rootGroup()->addObject(object);
      return object;
   }

   // Held by the root group, so the fixture never deletes it.
   WorldEditorSelection* selection = nullptr;
};

// Compares each component within eps. A NaN component fails, because no comparison with NaN holds.
void expectNear(const Point3F& actual, const Point3F& expected, const std::string& what, F32 eps = 1e-4f)
{
   EXPECT_NEAR(actual.x, expected.x, eps) << what;
   EXPECT_NEAR(actual.y, expected.y, eps) << what;
   EXPECT_NEAR(actual.z, expected.z, eps) << what;
}

// Compares all sixteen elements, translation included; pass both sides through rotationOnly when
// only the turn matters.
void expectNear(const MatrixF& actual, const MatrixF& expected, const std::string& what, F32 eps = 1e-4f)
{
   for (U32 i = 0; i < 16; i++)
      EXPECT_NEAR(actual[i], expected[i], eps) << what << " element " << i;
}

// Works on a copy with its translation set to zero, so the object's own transform is left alone.
MatrixF rotationOnly(const MatrixF& m)
{
   MatrixF r = m;
   r.setPosition(Point3F());
   return r;
}

// Pins what the getters give for no members, plain members, scene members and mixtures.
// Comparisons are exact, as the inputs are small values whose sums and halves a float holds
// without rounding.
TEST_F(WorldEditorSelectionTest, EmptyAndMixedMembersGiveThePinnedCachedValues)
{
   // Asked through script by id, as this set has no name. With no members the answer has to be
   // zero rather than the result of a division by zero.
   EXPECT_STREQ(eval(("return " + std::string(selection->getIdString()) + ".getCentroid();").c_str()).c_str(),
                "0 0 0");
   // The empty bounds run from 1e10 down to -1e10, so their middle is (1e10 - 1e10) / 2 = 0 on
   // each axis.
   EXPECT_EQ(selection->getBoxCentroid(), Point3F());
   EXPECT_FALSE(selection->containsGlobalBounds());
   // The start bounds are inverted, minimum above maximum, so that the first real box replaces
   // both ends when it is merged in. Code reading the bounds of an empty set must expect this.
   EXPECT_EQ(selection->getBounds(), Box3F(Point3F(1e10f, 1e10f, 1e10f), Point3F(-1e10f, -1e10f, -1e10f)));

   // The divisor counts every member: one scene object at (2, 4, 6) and one plain object.
   selection->addObject(box(Point3F(2, 4, 6)));
   selection->addObject(plain());
   // The plain object adds nothing to the sum but counts in the divisor: (2, 4, 6) / 2 = (1, 2,
   // 3).
   EXPECT_EQ(selection->getCentroid(), Point3F(1, 2, 3));
   EXPECT_EQ(selection->getBoxCentroid(), Point3F(2, 4, 6)) << "the bounds come from scene members only";

   // Two boxes: union bounds, their centre and the centre of the floor face.
   WorldEditorSelection* two = make();
   two->addObject(box(Point3F(0, 0, 0), Point3F(1, 1, 1)));
   // This box spans (3, 0, 7) to (5, 4, 13). Merged with the first it gives (-1, -1, -1) to (5, 4,
   // 13), whose middle is (2, 1.5, 6), while the mean of the two positions is (2, 1, 5). The floor
   // centre keeps the middle's x and y and takes the lowest z, -1.
   two->addObject(box(Point3F(4, 2, 10), Point3F(1, 2, 3)));
   EXPECT_EQ(two->getBounds(), Box3F(Point3F(-1, -1, -1), Point3F(5, 4, 13)));
   EXPECT_EQ(two->getCentroid(), Point3F(2, 1, 5));
   EXPECT_EQ(two->getBoxCentroid(), Point3F(2, 1.5f, 6));
   EXPECT_EQ(two->getBoundsFloorCentre(), Point3F(2, 1.5f, -1));
   EXPECT_FALSE(two->containsGlobalBounds());

   // Only plain members: box centroid (0, 0, 0) from the untouched start bounds.
   WorldEditorSelection* plainOnly = make();
   plainOnly->addObject(plain());
   EXPECT_EQ(plainOnly->getBoxCentroid(), Point3F());

   SceneObject* sky = box(Point3F(3, 3, 3));
   sky->useGlobalBounds();
   two->addObject(sky);
   EXPECT_TRUE(two->containsGlobalBounds());
   // The drop invalidates the cache, so the next query walks the remaining members again and finds
   // none with global bounds.
   two->dropObject(sky);
   EXPECT_FALSE(two->containsGlobalBounds()) << "the flag is cleared at each refresh";
}

// Covers the rules that keep a selection free of duplicates and cycles, the lock, and the index of
// held objects that has to stay in step with the list through drops, deletions and emptying.
TEST_F(WorldEditorSelectionTest, AddsAndRemovalsThatAreRefused)
{
   SimGroup* outer = new SimGroup;
   ASSERT_TRUE(outer->registerWithSim());
   Sim::rootGroup()->addObject(outer);
   SimGroup* inner = new SimGroup;
   ASSERT_TRUE(inner->registerWithSim());
   outer->addObject(inner);
   // Builds the chain outer, inner, selection, so that the set has both a direct group and a group
   // above that to refuse.
   inner->addObject(selection);

   WorldEditorSelection* nested = make();
   SceneObject* a = box(Point3F(1, 0, 0));
   SceneObject* b = box(Point3F(2, 0, 0));
   nested->addObject(a);
   selection->addObject(nested);
   // The size counts direct members only; the box inside the nested selection shows up in
   // holdsObject but not here.
   ASSERT_EQ(selection->size(), 1u);
   EXPECT_TRUE(selection->holdsObject(a)) << "held through the nested selection";

   struct Case
   {
      const char* what;
      SimObject* object;
   };
   const Case refused[] = {
       {"itself", selection},
       {"an object held through a nested selection", a},
       {"the nested selection again", nested},
       {"its group", inner},
       {"its group's group", outer},
   };
   // The nested selection stays the single member throughout, so one wrongly accepted object
   // raises the size to 2 and fails its own row.
   for (const Case& c : refused)
   {
      selection->addObject(c.object);
      EXPECT_EQ(selection->size(), 1u) << c.what;
   }
   // A selection that already holds this one cannot be added to it.
   WorldEditorSelection* container = make();
   // Taking the container in would make the two sets hold each other.
   container->addObject(selection);
   selection->addObject(container);
   EXPECT_EQ(selection->size(), 1u) << "a selection holding this one";

   // Dropping an object held only through the nested selection changes no list.
   selection->dropObject(a);
   // The drop acts on direct members only and does not reach down into the nested set.
   EXPECT_EQ(nested->size(), 1u);
   EXPECT_EQ(selection->size(), 1u);

   // A locked set neither takes nor gives members.
   selection->markLocked(true);
   selection->addObject(b);
   EXPECT_FALSE(selection->holdsObject(b));
   // While locked the drop is ignored, so the box is still held through the nested selection.
   selection->dropObject(nested);
   EXPECT_TRUE(selection->holdsObject(a));
   selection->markLocked(false);
   selection->addObject(b);
   EXPECT_TRUE(selection->holdsObject(b));

   // A member deleted while the set is locked still leaves it: nothing dangles.
   selection->markLocked(true);
   b->deleteObject();
   EXPECT_EQ(selection->size(), 1u);
   // Deleting the nested selection does not delete its member: a set only refers to its objects,
   // and the box lives in the root group. That is why it can be added directly below.
   nested->deleteObject();
   EXPECT_EQ(selection->size(), 0u);
   EXPECT_FALSE(selection->holdsObject(a));
   selection->markLocked(false);
   selection->addObject(a);
   EXPECT_TRUE(selection->holdsObject(a)) << "the index follows the deletions";

   // Emptied behind the set's back, it forgets its members too.
   selection->removeAllObjects();
   // Had the index kept the entry, the add that follows would be refused as a duplicate and the
   // set would stay empty.
   EXPECT_FALSE(selection->holdsObject(a));
   selection->addObject(a);
   EXPECT_EQ(selection->size(), 1u);

   // Adds trust the index rather than searching the list: a direct member added again, or dropped
   // and added back, is listed once.
   selection->addObject(a);
   EXPECT_EQ(selection->size(), 1u) << "a direct member again";
   selection->dropObject(a);
   selection->addObject(a);
   selection->addObject(a);
   ASSERT_EQ(selection->size(), 1u) << "dropped and added back";
   EXPECT_EQ(selection->at(0), a);
}

// setMembers must leave the same list, flags and index as emptying the set and adding the given
// objects in order. Every row runs once unobserved and once with script callbacks, where the full
// sequence of removals and additions has to be reported too.
TEST_F(WorldEditorSelectionTest, SetMembersEndsAsEmptyingAndAddingWouldSeenOrNot)
{
   // The callbacks only count. They belong to the namespace SeenSel, so they fire just for the set
   // given that name.
   eval("function SeenSel::onObjectAdded(%this, %object) { $seenAdded++; }"
        "function SeenSel::onObjectRemoved(%this, %object) { $seenRemoved++; }");
   // Indices into five boxes; -1 is a null object, 5 a member that is no scene object.
   struct Case
   {
      const char* what;
      std::vector<int> start, given, expected;
      bool locked;
   };
   // In "repeats and nulls" the list 1, null, 1, 0 ends as 1, 0: nulls are passed over and the
   // first occurrence of an object decides its place.
   const Case cases[] = {
       {"the same objects", {0, 1, 2}, {0, 1, 2}, {0, 1, 2}, false},
       {"one taken from the middle", {0, 1, 2, 3}, {0, 2, 3}, {0, 2, 3}, false},
       {"one put in the middle", {0, 2}, {0, 1, 2}, {0, 1, 2}, false},
       {"another order", {0, 1, 2}, {2, 0, 1}, {2, 0, 1}, false},
       {"one swapped for another", {0, 1, 2}, {0, 4, 2}, {0, 4, 2}, false},
       {"repeats and nulls", {}, {1, -1, 1, 0}, {1, 0}, false},
       {"emptied", {0, 1}, {}, {}, false},
       {"a member that is no scene object", {5, 0}, {0}, {0}, false},
       {"a locked set is emptied and takes nothing", {0}, {0, 1}, {}, true},
   };
   for (bool seen : {false, true})
      for (const Case& c : cases)
      {
         const std::string what = std::string(c.what) + (seen ? ", seen by scripts" : "");
         WorldEditorSelection* set = make(seen ? "SeenSel" : nullptr);
         std::vector<SimObject*> objects;
         for (int i = 0; i < 5; i++)
            objects.push_back(box(Point3F(F32(i), 0, 0)));
         // Lands at index 5, after the five boxes at 0 to 4.
         objects.push_back(plain());
         // Turned on before the first add so that members are flagged as they enter; the loop
         // below checks the flag on those that stayed as well as on those that came.
         set->setSelectsMembers(true);
         for (int i : c.start)
            set->addObject(objects[i]);
         // Locked only after the starting members are in, since a locked set takes none.
         set->markLocked(c.locked);
         Vector<SceneObject*> given;
         // The cast is valid because no row's given list contains index 5, the one object that is
         // not a SceneObject.
         for (int i : c.given)
            given.push_back(i < 0 ? nullptr : static_cast<SceneObject*>(objects[i]));
         // Reset after the starting adds, which already ran the callback for the named set.
         eval("$seenAdded = 0; $seenRemoved = 0;");
         set->setMembers(given);

         ASSERT_EQ(set->size(), c.expected.size()) << what;
         for (size_t i = 0; i < c.expected.size(); i++)
         {
            EXPECT_EQ(set->at(U32(i)), objects[c.expected[i]]) << what << ", member " << i;
            EXPECT_TRUE(objects[c.expected[i]]->isSelected()) << what;
         }
         for (size_t i = 0; i < objects.size(); i++)
            EXPECT_EQ(set->holdsObject(objects[i]),
                      std::find(c.expected.begin(), c.expected.end(), int(i)) != c.expected.end())
                << what << ", object " << i;
         // An observed set reports every old member as removed and every final one as added, even
         // if nothing changes: {0, 1, 2} given again counts 3 and 3. Unobserved, both counters
         // stay at 0.
         EXPECT_EQ(eval("return $seenRemoved;"), seen ? std::to_string(c.start.size()) : "0") << what;
         EXPECT_EQ(eval("return $seenAdded;"), seen ? std::to_string(c.expected.size()) : "0") << what;

         // Members that stayed or came are still watched: each deletion takes its object out.
         set->markLocked(false);
         for (SimObject*& object : objects)
            if (set->holdsObject(object))
            {
               const U32 before = set->size();
               object->deleteObject();
               // The loop variable is a reference, so this clears the vector's entry and the
               // clean-up loop below does not delete the object twice.
               object = nullptr;
               EXPECT_EQ(set->size(), before - 1) << what;
            }
         EXPECT_EQ(set->size(), 0u) << what;
         // Members that left are not: deleting them after the set reaches no freed set.
         set->deleteObject();
         // The set goes before the objects that left it. If one of them were still watched, its
         // deletion would notify a set that no longer exists. Deleting the set also frees the name
         // SeenSel for the next row.
         for (SimObject* object : objects)
            if (object)
               object->deleteObject();
      }
}

/// A scene object that runs a step of the test's own while it is being removed.
class RemovalHookObject : public SceneObject
{
public:
   // Left empty it does nothing, and the object is removed like any other.
   std::function<void()> whileRemoving;
   void onRemove() override
   {
      // Runs before the base class's part of the removal, so the step sees the object with its
      // deletion begun but not finished.
      if (whileRemoving)
         whileRemoving();
      SceneObject::onRemove();
   }
};

TEST_F(WorldEditorSelectionTest, SetMembersLeavesOutAMemberWhoseDeletionIsUnderWay)
{
   // The same list again normally keeps every member without reading them; a member whose
   // deletion has begun must still leave.
   SceneObject* a = box(Point3F());
   RemovalHookObject* dying = new RemovalHookObject;
   ASSERT_TRUE(dying->registerWithSim());
   Vector<SceneObject*> given;
   given.push_back(a);
   given.push_back(dying);
   selection->setMembers(given);
   // The second call gives the list the set already has, which is the case where members are kept
   // without being read.
   selection->setMembers(given);
   ASSERT_EQ(selection->size(), 2u);
   // A value that no correct run leaves behind: if the hook were not called, the check for 1 below
   // would fail.
   U32 sizeWhileRemoving = 99;
   // Captures locals by reference, which is fine because deleteObject runs the hook before this
   // test returns.
   dying->whileRemoving = [&]()
   {
      selection->setMembers(given);
      sizeWhileRemoving = selection->size();
   };
   dying->deleteObject();
   // The given list still names both objects, yet only the living one is taken while the other is
   // going away.
   EXPECT_EQ(sizeWhileRemoving, 1u);
   ASSERT_EQ(selection->size(), 1u);
   EXPECT_EQ(selection->at(0), a);
   EXPECT_TRUE(selection->holdsObject(a));
}

TEST_F(WorldEditorSelectionTest, SelectedFlagsAndSaving)
{
   SceneObject* a = box(Point3F());
   selection->addObject(a);
   EXPECT_FALSE(a->isSelected()) << "flags only while the set selects its members";
   // Taken out before the setting changes, so the flag seen next comes from the add and not from
   // the switch.
   selection->dropObject(a);
   selection->setSelectsMembers(true);
   selection->addObject(a);
   EXPECT_TRUE(a->isSelected());
   selection->dropObject(a);
   EXPECT_FALSE(a->isSelected());

   // Not savable and editor-only; becoming savable gives every member a persistent identity.
   EXPECT_TRUE(selection->isFlagSet(SimObject::notSavable));
   EXPECT_TRUE(selection->isFlagSet(SimObject::editorOnly));
   selection->addObject(a);
   // Plain membership in an unsavable set gives no identity; only allowSaving(true) creates one
   // for the members held at that moment.
   EXPECT_EQ(a->getPersistentId(), nullptr);
   selection->allowSaving(true);
   EXPECT_FALSE(selection->isFlagSet(SimObject::notSavable));
   EXPECT_NE(a->getPersistentId(), nullptr);
   selection->allowSaving(false);
   EXPECT_TRUE(selection->isFlagSet(SimObject::notSavable));
}

// Records which operations drop the cached centroid and bounds. Callers that use one marked false
// and then need fresh values have to call invalidateCentroid themselves.
TEST_F(WorldEditorSelectionTest, EachOperationInvalidatesTheCacheOrLeavesItAsTheTableSays)
{
   SceneObject* a = box(Point3F(1, 1, 1));
   selection->addObject(a);
   selection->addObject(box(Point3F(3, 1, 1)));
   struct Case
   {
      const char* what;
      // A std::function because most rows need no capture while the addObject row captures the
      // fixture to make its plain object.
      std::function<void(WorldEditorSelection*)> run;
      bool invalidates;
   };
   const Case cases[] = {
       {"offset", [](WorldEditorSelection* s) { s->offset(Point3F(1, 0, 0), 0); }, true},
       {"moveCentroidTo", [](WorldEditorSelection* s) { s->moveCentroidTo(true, Point3F(5, 5, 5)); }, true},
       {"setMemberOrientation", [](WorldEditorSelection* s) { s->setMemberOrientation(MatrixF()); }, true},
       {"setMemberOrientationEuler",
        [](WorldEditorSelection* s) { s->setMemberOrientationEuler(Point3F(0, 0, 1)); }, false},
       {"rotateAbout", [](WorldEditorSelection* s) { s->rotateAbout(Point3F(0, 0, 1), Point3F()); }, true},
       {"rotateMembersInPlace", [](WorldEditorSelection* s) { s->rotateMembersInPlace(Point3F(0, 0, 1)); },
        false},
       {"scaleBy", [](WorldEditorSelection* s) { s->scaleBy(Point3F(2, 2, 2)); }, true},
       {"scaleAbout", [](WorldEditorSelection* s) { s->scaleAbout(Point3F(2, 2, 2), Point3F()); }, false},
       {"setMemberScale", [](WorldEditorSelection* s) { s->setMemberScale(Point3F(1, 1, 1)); }, true},
       {"setMemberScaleAbout",
        [](WorldEditorSelection* s) { s->setMemberScaleAbout(Point3F(2, 2, 2), Point3F()); }, false},
       {"setMemberSize", [](WorldEditorSelection* s) { s->setMemberSize(Point3F(3, 3, 3)); }, false},
       {"growMembersBy", [](WorldEditorSelection* s) { s->growMembersBy(Point3F(1, 1, 1)); }, false},
       {"suspendMemberCollision", [](WorldEditorSelection* s) { s->suspendMemberCollision(); }, false},
       {"resumeMemberCollision", [](WorldEditorSelection* s) { s->resumeMemberCollision(); }, false},
       {"reapplyMemberTransforms", [](WorldEditorSelection* s) { s->reapplyMemberTransforms(); }, false},
       {"addObject", [this](WorldEditorSelection* s) { s->addObject(plain()); }, true},
       {"invalidateCentroid", [](WorldEditorSelection* s) { s->invalidateCentroid(); }, true},
   };
   // The rows share one selection, so each starts from whatever positions and scales the earlier
   // ones left; only the validity of the cache is judged, not the values.
   for (const Case& c : cases)
   {
      // Refreshes the cache first. Without this, a row after an invalidating one would start
      // invalid and prove nothing.
      selection->getCentroid();
      ASSERT_TRUE(selection->isCentroidValid());
      const Box3F before = selection->getBounds();
      c.run(selection);
      EXPECT_EQ(selection->isCentroidValid(), !c.invalidates) << c.what;
      if (std::string(c.what) == "setMemberSize")
      {
         EXPECT_EQ(selection->getBounds(), before) << "stale bounds stay until something invalidates them";
      }
   }
   // An empty set is invalidated by the invalidating operations too.
   WorldEditorSelection* empty = make();
   // Makes the empty set's cache valid, so that the invalid state checked below can only come from
   // scaleBy.
   empty->getCentroid();
   empty->scaleBy(Point3F(2, 2, 2));
   EXPECT_FALSE(empty->isCentroidValid());

   // Emptying the list by the base class keeps the cache as it was.
   selection->getCentroid();
   selection->removeAllObjects();
   // The cached values still describe the members that left, and remain in use until something
   // invalidates them.
   EXPECT_TRUE(selection->isCentroidValid());
   selection->addObject(a);
   selection->dropObject(a);
   EXPECT_FALSE(selection->isCentroidValid());
}

// The grid applies to the final position on each axis, not to the delta, and cuts towards zero.
TEST_F(WorldEditorSelectionTest, OffsetSnapsTowardZero)
{
   struct Case
   {
      Point3F start, delta;
      // Only a finite, non-zero grid snaps in these rows; 0, NaN and infinity leave the moved
      // position as it is.
      F32 grid;
      Point3F expected;
   };
   const F32 nan = std::numeric_limits<F32>::quiet_NaN();
   // First row: 1.7 + 0.5 = 2.2 becomes 2, and y snaps from -1.3 to -1 although its delta is 0;
   // rounding down would give -2. With a grid of 2.5, 7.9 holds three whole steps and becomes 7.5,
   // while -1.3 holds none and becomes 0.
   const Case cases[] = {
       {Point3F(1.7f, -1.3f, 0), Point3F(0.5f, 0, 0), 1, Point3F(2, -1, 0)},
       {Point3F(1.7f, -1.3f, 0), Point3F(0.5f, 0, 0), 0, Point3F(2.2f, -1.3f, 0)},
       {Point3F(0, 0, 0), Point3F(2.7f, -1.3f, 7.9f), 1, Point3F(2, -1, 7)},
       {Point3F(0, 0, 0), Point3F(2.7f, -1.3f, 7.9f), 2.5f, Point3F(2.5f, 0, 7.5f)},
       // A grid that is no number counts as none rather than making the positions NaN.
       {Point3F(1.7f, -1.3f, 0), Point3F(0.5f, 0, 0), nan, Point3F(2.2f, -1.3f, 0)},
       {Point3F(1.7f, -1.3f, 0), Point3F(0.5f, 0, 0), std::numeric_limits<F32>::infinity(),
        Point3F(2.2f, -1.3f, 0)},
   };
   for (const Case& c : cases)
   {
      WorldEditorSelection* set = make();
      SceneObject* object = box(c.start);
      set->addObject(object);
      // A member without a transform, which the move has to step over.
      set->addObject(plain());
      set->offset(c.delta, c.grid);
      expectNear(object->transformRef().getPosition(), c.expected, "grid " + std::to_string(c.grid));
   }

   // moveCentroidTo: the box centroid when asked, the centroid otherwise or with global bounds.
   SceneObject* a = box(Point3F(0, 0, 0), Point3F(1, 1, 1));
   // The boxes span x -1 to 7, so the box centroid is at 3 while the centroid is at 2. Moving the
   // former to 10 shifts both objects by 7, to 7 and 11; their centroid is then 9, and the second
   // move adds 1.
   SceneObject* b = box(Point3F(4, 0, 0), Point3F(3, 1, 1));
   selection->addObject(a);
   selection->addObject(b);
   selection->moveCentroidTo(true, Point3F(10, 0, 0));
   expectNear(a->transformRef().getPosition(), Point3F(7, 0, 0), "box centroid (3, 0, 0) to 10");
   selection->moveCentroidTo(false, Point3F(10, 0, 0));
   expectNear(a->transformRef().getPosition(), Point3F(8, 0, 0), "centroid (9, 0, 0) to 10");
   // With a global-bounds member the set falls back to the centroid even though the box centroid
   // is asked for: it goes from 10 to 0, taking the first object from 8 to -2.
   b->useGlobalBounds();
   selection->invalidateCentroid();
   selection->moveCentroidTo(true, Point3F(0, 0, 0));
   expectNear(a->transformRef().getPosition(), Point3F(-2, 0, 0), "global bounds use the centroid");
}

// Member scales are held between 0.01 and 1000 on each axis. The tests separate factors, which
// multiply the old scale, from absolute scales, which replace it.
TEST_F(WorldEditorSelectionTest, ScalesAreClampedAndPositionsFollowOnlyUnclampedScales)
{
   struct Case
   {
      Point3F start, factor, expected;
   };
   // In the last row 500 * 4 = 2000 is cut to 1000, and the negative and zero products are both
   // lifted to 0.01, so no object is mirrored or flattened.
   const Case cases[] = {
       {Point3F(1, 1, 1), Point3F(0.001f, 2, 5000), Point3F(0.01f, 2, 1000)},
       {Point3F(2, 3, 4), Point3F(0.5f, 1, 0.25f), Point3F(1, 3, 1)},
       {Point3F(500, 1, 1), Point3F(4, -1, 0), Point3F(1000, 0.01f, 0.01f)},
   };
   for (const Case& c : cases)
   {
      WorldEditorSelection* set = make();
      SceneObject* object = box(Point3F());
      object->setScale(c.start);
      set->addObject(object);
      set->scaleBy(c.factor);
      expectNear(object->getScale(), c.expected, "scaleBy");
   }

   // scaleAbout swings the position by the ratio of scales...
   SceneObject* a = box(Point3F(3, 2, 1));
   selection->addObject(a);
   // The scale doubles, so the offset from the centre does too: x is 1 + (3 - 1) * 2 = 5, y is 4
   // and z is 2.
   selection->scaleAbout(Point3F(2, 2, 2), Point3F(1, 0, 0));
   expectNear(a->getScale(), Point3F(2, 2, 2), "scaleAbout scale");
   expectNear(a->transformRef().getPosition(), Point3F(5, 4, 2), "scaleAbout position");
   // ...but not when the clamp kept the scale from what was asked.
   selection->scaleAbout(Point3F(1000, 1, 1), Point3F(1, 0, 0));
   expectNear(a->getScale(), Point3F(1000, 2, 2), "clamped");
   expectNear(a->transformRef().getPosition(), Point3F(5, 4, 2), "position kept after a clamp");

   // setMemberScaleAbout moves by the absolute scale, not a ratio.
   selection->setMemberScaleAbout(Point3F(3, 3, 3), Point3F(1, 0, 0));
   // The offset is multiplied by 3 whatever the old scale was: x is 1 + (5 - 1) * 3 = 13.
   // Repeating the call would therefore move the object again, though its scale would stay at 3.
   expectNear(a->transformRef().getPosition(), Point3F(13, 12, 6), "absolute scale about the centre");
   expectNear(a->getScale(), Point3F(3, 3, 3), "setMemberScaleAbout scale");

   // An axis of scale 0 has no ratio: the clamp lifts it to 0.01, which is not what was asked,
   // so the position stays (and never becomes NaN).
   WorldEditorSelection* flat = make();
   SceneObject* f = box(Point3F(4, 4, 4));
   // Only y is flat, but x and z stay at 4 as well rather than going to 8: one clamped axis holds
   // back the whole position.
   f->setScale(Point3F(1, 0, 1));
   flat->addObject(f);
   flat->scaleAbout(Point3F(2, 2, 2), Point3F());
   expectNear(f->getScale(), Point3F(2, 0.01f, 2), "axis of old scale 0");
   expectNear(f->transformRef().getPosition(), Point3F(4, 4, 4), "axis of old scale 0");
   for (U32 axis = 0; axis < 3; axis++)
      EXPECT_TRUE(std::isfinite(f->transformRef().getPosition()[axis]));
}

TEST_F(WorldEditorSelectionTest, SizesAndGrowthSkipGlobalBoundsAndZeroExtents)
{
   SceneObject* a = box(Point3F(), Point3F(1, 2, 0.5f));
   // Has no extent on y, so a size there cannot be turned into a scale by division.
   SceneObject* thin = box(Point3F(), Point3F(1, 0, 1));
   SceneObject* sky = box(Point3F());
   sky->useGlobalBounds();
   selection->addObject(a);
   selection->addObject(thin);
   selection->addObject(sky);

   selection->setMemberSize(Point3F(4, 4, 4));
   // The box measures (2, 4, 1) unscaled, so a size of 4 on each axis gives the scales 4 / 2, 4 /
   // 4 and 4 / 1.
   expectNear(a->getScale(), Point3F(2, 1, 4), "size / extent");
   expectNear(thin->getScale(), Point3F(2, 1, 2), "a zero extent keeps that axis");
   expectNear(sky->getScale(), Point3F(1, 1, 1), "global bounds skipped");

   // Extents now (4, 4, 4) for a: growing by 2 on x gives scale 2 * 6 / 4.
   selection->growMembersBy(Point3F(2, 0, -2));
   // The other axes follow the same rule: y keeps 1 * 4 / 4 = 1, and z shrinks to 4 * 2 / 4 = 2.
   expectNear(a->getScale(), Point3F(3, 1, 2), "growth");
   expectNear(thin->getScale(), Point3F(3, 1, 1), "a zero extent keeps that axis when growing");
   expectNear(sky->getScale(), Point3F(1, 1, 1), "global bounds skipped when growing");
}

// The meaning of rotateAbout depends on the member count: a single member turns in its local axes,
// several turn together in world axes.
TEST_F(WorldEditorSelectionTest, OneMemberTurnsAboutItsOwnAxesSeveralAboutTheWorlds)
{
   // The turn is about x and the starting orientation about z. Such rotations do not commute, so
   // startRot * r and r * startRot differ and the checks can tell local from world axes.
   const EulerAnglesF turn(0.5f, 0, 0);
   const EulerAnglesF initial(0, 0, 1.2f);
   const Point3F centre(1, 2, 0);

   // One member, pre-turned: the turn applies in its local axes, pivoting about the centre.
   SceneObject* one = box(Point3F(3, 2, 1));
   one->setTransform(MatrixF(initial, Point3F(3, 2, 1)));
   selection->addObject(one);
   selection->rotateAbout(turn, centre);
   const MatrixF startRot(initial), r(turn);
   MatrixF startRotT = startRot;
   // For a pure rotation the transpose is the inverse, which the pivot formula below needs.
   startRotT.transpose();
   expectNear(rotationOnly(one->transformRef()), startRot * r, "local axes");
   // The product startRot * r * startRotT is the local turn expressed in world axes. It swings the
   // offset from the centre, here (2, 0, 1), so the position follows the same turn as the
   // orientation.
   expectNear(one->transformRef().getPosition(),
              centre + (startRot * r * startRotT).mulV(Point3F(3, 2, 1) - centre), "single member's pivot");

   // Two members: world axes, positions swung about the centre.
   WorldEditorSelection* pair = make();
   SceneObject* a = box(Point3F(3, 2, 1));
   a->setTransform(MatrixF(initial, Point3F(3, 2, 1)));
   SceneObject* b = box(Point3F(-1, 0, 2));
   pair->addObject(a);
   pair->addObject(b);
   pair->rotateAbout(turn, centre);
   // The order is reversed from the single member: the turn comes on the left, applied after the
   // object's own orientation.
   expectNear(rotationOnly(a->transformRef()), r * startRot, "world axes");
   expectNear(rotationOnly(b->transformRef()), r, "world axes from identity");
   expectNear(a->transformRef().getPosition(), centre + r.mulV(Point3F(3, 2, 1) - centre), "swing a");
   expectNear(b->transformRef().getPosition(), centre + r.mulV(Point3F(-1, 0, 2) - centre), "swing b");

   // In place: about the member's own origin and axes.
   pair->rotateMembersInPlace(turn);
   // This member started unturned, so it now carries the same turn twice, and its position is
   // still the one the swing gave it.
   expectNear(rotationOnly(b->transformRef()), r * r, "in place");
   expectNear(b->transformRef().getPosition(), centre + r.mulV(Point3F(-1, 0, 2) - centre), "in place keeps");

   // Orientation setters keep each member's position.
   pair->setMemberOrientationEuler(initial);
   expectNear(rotationOnly(b->transformRef()), startRot, "orientation from Euler angles");
   // The far-off translation is there to show up in the position check if the setter copied the
   // whole matrix.
   MatrixF given(turn, Point3F(100, 100, 100));
   pair->setMemberOrientation(given);
   expectNear(rotationOnly(a->transformRef()), r, "orientation from a matrix");
   expectNear(a->transformRef().getPosition(), centre + r.mulV(Point3F(3, 2, 1) - centre),
              "the matrix's translation is not used");
}

/// Counts the transforms it is given; with snapping on it keeps its x on whole units, so the
/// transform it holds differs from the one it was given.
class CountingObject : public SceneObject
{
public:
   // Counts every call, including those made while a test sets the object up, so readers compare
   // two counts rather than use one alone.
   void setTransform(const MatrixF& matrix) override
   {
      transformsSet++;
      MatrixF kept = matrix;
      if (snapsX)
      {
         Point3F p = kept.getPosition();
         // Rounds down: given x = 0.5 the object holds 0, and a remembered 0.5 no longer matches
         // what it has.
         p.x = std::floor(p.x);
         kept.setPosition(p);
      }
      SceneObject::setTransform(kept);
   }
   void setScale(const Point3F& scale) override
   {
      scalesSet++;
      SceneObject::setScale(scale);
   }
   U32 transformsSet = 0;
   U32 scalesSet = 0;
   bool snapsX = false;
};

// After placing members, the set remembers the transforms it gave and reapplyMemberTransforms can
// skip members still holding them. The rows show when that memory counts and when it is lost; a
// skipped call must still leave the scale and world box right.
TEST_F(WorldEditorSelectionTest, ReapplyingSetsOnlyTransformsThatChangedSinceTheSetPlacedThem)
{
   struct Case
   {
      const char* what;
      // Acts on the whole set; the object passed along is its first member, the one whose calls
      // are counted.
      std::function<void(WorldEditorSelection*, CountingObject*)> step;
      bool snapsX;
      U32 reapplied; ///< setTransform calls reapplyMemberTransforms makes on the first member
   };
   const EulerAnglesF turn(0, 0, 0.25f);
   // The rows expecting 1 are those where the memory cannot be used: the object holds something
   // else, a scale, an add or an earlier reapply came after the move, or the operation never
   // recorded it.
   const Case cases[] = {
       {"offset", [](WorldEditorSelection* s, CountingObject*) { s->offset(Point3F(0.5f, 0, 0), 0); }, false,
        0},
       {"offset on a grid",
        [](WorldEditorSelection* s, CountingObject*) { s->offset(Point3F(1.5f, 0, 0), 1); }, false, 0},
       {"rotateAbout",
        [&](WorldEditorSelection* s, CountingObject*) { s->rotateAbout(turn, Point3F(1, 0, 0)); }, false, 0},
       {"moved again by someone else",
        [](WorldEditorSelection* s, CountingObject* o)
        {
           s->offset(Point3F(0.5f, 0, 0), 0);
           MatrixF elsewhere;
           elsewhere.setPosition(Point3F(7, 7, 7));
           o->setTransform(elsewhere);
        },
        false, 1},
       {"scaled after the move",
        [](WorldEditorSelection* s, CountingObject* o)
        {
           s->offset(Point3F(0.5f, 0, 0), 0);
           s->scaleBy(Point3F(2, 2, 2));
        },
        false, 1},
       {"an object keeping another transform than it was given",
        [](WorldEditorSelection* s, CountingObject*) { s->offset(Point3F(0.5f, 0, 0), 0); }, true, 1},
       {"an operation that does not remember",
        [&](WorldEditorSelection* s, CountingObject*) { s->setMemberOrientationEuler(turn); }, false, 1},
       {"a member added after the move",
        [this](WorldEditorSelection* s, CountingObject*)
        {
           s->offset(Point3F(0.5f, 0, 0), 0);
           s->addObject(box(Point3F(9, 0, 0)));
        },
        false, 1},
       {"reapplied twice",
        [](WorldEditorSelection* s, CountingObject*)
        {
           s->offset(Point3F(0.5f, 0, 0), 0);
           s->reapplyMemberTransforms();
        },
        false, 1},
   };
   for (const Case& c : cases)
   {
      WorldEditorSelection* set = make();
      CountingObject* objects[2];
      for (U32 i = 0; i < 2; i++)
      {
         CountingObject* object = new CountingObject;
         object->snapsX = c.snapsX;
         object->setObjBox(Box3F(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f)));
         ASSERT_TRUE(object->registerWithSim());
         Sim::rootGroup()->addObject(object);
         MatrixF start;
         // The objects start at x = 0.25 and 3.25, off the whole units, so both the grid row and
         // the snapping object really change the value they are given.
         start.setPosition(Point3F(F32(i) * 3.0f + 0.25f, 0, 0));
         object->setTransform(start);
         set->addObject(object);
         objects[i] = object;
      }
      c.step(set, objects[0]);
      // Both counts are taken after the step, so only the calls made by the reapply itself are
      // measured.
      const U32 transformsBefore = objects[0]->transformsSet;
      const U32 scalesBefore = objects[0]->scalesSet;
      const MatrixF held = objects[0]->transformRef();
      set->reapplyMemberTransforms();
      EXPECT_EQ(objects[0]->transformsSet - transformsBefore, c.reapplied) << c.what;
      // The scale is given again either way, and the object ends where it was.
      EXPECT_EQ(objects[0]->scalesSet - scalesBefore, 1u) << c.what;
      expectNear(objects[0]->transformRef(), held, c.what);
      // The expected world box is built independently: the unit box is scaled, then carried
      // through the held transform. This catches a box left out of date when setTransform was
      // skipped after a change.
      const Point3F half = objects[0]->getScale() * 0.5f;
      Box3F expected(-half, half);
      held.mul(expected);
      expectNear(objects[0]->getWorldBox().minExtents, expected.minExtents, c.what);
      expectNear(objects[0]->getWorldBox().maxExtents, expected.maxExtents, c.what);
   }
}

// The comparison is between the centroid stored by saveCentroid and the current one, so each save
// starts a new reference point.
TEST_F(WorldEditorSelectionTest, SavedCentroidNoticesMovement)
{
   SceneObject* a = box(Point3F(1, 1, 1));
   selection->addObject(a);
   selection->saveCentroid();
   EXPECT_FALSE(selection->centroidMovedSinceSave());
   selection->offset(Point3F(0, 0, 0.25f), 0);
   EXPECT_TRUE(selection->centroidMovedSinceSave());
   selection->saveCentroid();
   EXPECT_FALSE(selection->centroidMovedSinceSave());
   MatrixF nowhere;
   nowhere.setPosition(Point3F(std::numeric_limits<F32>::quiet_NaN(), 0, 0));
   a->setTransform(nowhere);
   // The object was moved directly, without the set being told. Its cache is still valid from the
   // checks above, and without this call the save would store the old centroid instead of the NaN.
   selection->invalidateCentroid();
   selection->saveCentroid();
   // NaN does not equal itself, so the centroid counts as moved even though nothing happened since
   // the save.
   EXPECT_TRUE(selection->centroidMovedSinceSave()) << "a NaN component counts as moved";
}

// Runs the script side of the set: arguments arrive as strings, the grid of offset may be left
// out, and sets are looked up by name.
TEST_F(WorldEditorSelectionTest, ScriptMethods)
{
   eval("new WorldEditorSelection(Sel);"
        "new SceneObject(PickedAlpha) { position = \"1.7 -1.3 0\"; };"
        "new SceneObject(Beta) { position = \"4 0 2\"; };"
        "new SimSet(Both) { };"
        "Both.add(PickedAlpha); Both.add(Beta);");
   WorldEditorSelection* sel = Sim::lookupObjectOf<WorldEditorSelection>("Sel");
   ASSERT_NE(sel, nullptr);
   EXPECT_TRUE(sel->isFlagSet(SimObject::notSavable));

   eval("Sel.union(Both);");
   EXPECT_EQ(sel->size(), 2u);
   // The mean of (1.7, -1.3, 0) and (4, 0, 2).
   EXPECT_EQ(eval("return Sel.getCentroid();"), "2.85 -0.65 1");
   EXPECT_EQ(eval("return Sel.containsGlobalBounds();"), "0");

   // The grid of 1 takes 2.2 to 2 and -1.3 to -1 for the first object, and 4.5 back to 4 for the
   // second, which therefore ends where it began.
   eval("Sel.offset(\"0.5 0 0\", 1);");
   EXPECT_EQ(eval("return PickedAlpha.position;"), "2 -1 0");
   EXPECT_EQ(eval("return Beta.position;"), "4 0 2");
   // Without a grid argument the move is exact.
   eval("Sel.offset(\"0.25 0.5 0\");");
   EXPECT_EQ(eval("return PickedAlpha.position;"), "2.25 -0.5 0");

   // Subtracting the selection from itself shrinks it during the walk: every member still leaves,
   // not every other one.
   eval("Sel.subtract(Sel);");
   EXPECT_EQ(sel->size(), 0u);
   // Both loses Beta between the two calls, so the subtraction takes out only the other object.
   eval("Sel.union(Both); Both.remove(Beta); Sel.subtract(Both);");
   EXPECT_EQ(sel->size(), 1u);
   EXPECT_EQ(sel->at(0), Sim::lookupObject("Beta"));

   // Clears earlier messages so that the errors found below come from these two calls.
   mCapture.clear();
   eval("Sel.union(NoSuchSet); Sel.subtract(PickedAlpha);");
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError, "WorldEditorSelection::union - no SimSet 'NoSuchSet'"));
   // The object exists but is not a SimSet, which is reported like a missing name and leaves the
   // selection as it was.
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError, "WorldEditorSelection::subtract - no SimSet 'PickedAlpha'"));
   EXPECT_EQ(sel->size(), 1u);

   EXPECT_EQ(eval("return Sel.getClassName();"), "WorldEditorSelection");
}
} // namespace
