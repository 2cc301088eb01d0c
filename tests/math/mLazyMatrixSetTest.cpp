/*
 * Exercises a set of matrices that derives products and inverses from a few sources when they are
 * read. A write to a source marks the slots that depend on it as pending; reading a pending slot
 * evaluates its pending operands first, stores the result and clears the mark, so a later read
 * costs nothing. View and projection can be given by pointer, and a repeated address is taken as
 * unchanged. The tests observe this through values, pending marks and the evaluation count.
 */
#include "math/mLazyMatrixSet.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

TEST(MathLazyMatrixSet, ProductsAndInversesFollowTheSources)
{
   LazyMatrixSet set;
   MatrixF world(EulerAnglesF(0.1f, 0.2f, 0.3f), Point3F(1, 2, 3));
   MatrixF view(EulerAnglesF(0, 0, 1.0f), Point3F(0, -5, 0));
   MatrixF projection;
   projection.scale(Point3F(2, 3, 4));
   set.setSource(LazyMatrixSet::M0, world);
   set.setViewSource(&view);
   set.setProjectionSource(&projection);

   EXPECT_EQ(set.get(LazyMatrixSet::M10), projection * view);
   // Comparisons are exact and float products are not associative, so the grouping matters: the
   // set multiplies projection by view first and then by world.
   EXPECT_EQ(set.get(LazyMatrixSet::M4), (projection * view) * world);
   EXPECT_EQ(set.get(LazyMatrixSet::M6), view * world);
   MatrixF inverse;
   world.invertTo(&inverse);
   EXPECT_EQ(set.get(LazyMatrixSet::M7), inverse);
   view.invertTo(&inverse);
   EXPECT_EQ(set.get(LazyMatrixSet::M8), inverse);
   (view * world).invertTo(&inverse);
   // The inverse is taken of the finished product; multiplying two separate inverses could round
   // differently.
   EXPECT_EQ(set.get(LazyMatrixSet::M9), inverse);

   // A new world re-arms its products.
   MatrixF world2(EulerAnglesF(0, 0, 0), Point3F(9, 9, 9));
   set.setSource(LazyMatrixSet::M0, world2);
   // This slot was read above with the old world, so a stored product that was not marked pending
   // would show here.
   EXPECT_EQ(set.get(LazyMatrixSet::M6), view * world2);
   set.setSource(LazyMatrixSet::M1, world);
   // Same view-projection product, but with the matrix from slot 1 in place of the one from slot
   // 0.
   EXPECT_EQ(set.get(LazyMatrixSet::M5), (projection * view) * world);
   set.setSource(LazyMatrixSet::M11, world);
   EXPECT_EQ(set.get(LazyMatrixSet::M11), world);
}

TEST(MathLazyMatrixSet, SamePointerIsNotNoticed)
{
   LazyMatrixSet set;
   MatrixF view(EulerAnglesF(0, 0, 1.0f), Point3F(0, -5, 0));
   set.setViewSource(&view);
   // A copy, because get() returns a reference into the set and comparing that with itself would
   // prove nothing.
   MatrixF first = set.get(LazyMatrixSet::M8);
   view.setPosition(Point3F(100, 0, 0));
   // The address is the one already known, so neither the copy in the set nor the inverse follows
   // the move to x = 100.
   set.setViewSource(&view);
   EXPECT_EQ(set.get(LazyMatrixSet::M8), first);
   EXPECT_EQ(set.get(LazyMatrixSet::M2).getPosition(), Point3F(0, -5, 0));

   // Equal contents at a new address are enough to make the set copy and recompute.
   MatrixF other = view;
   set.setViewSource(&other);
   EXPECT_NE(set.get(LazyMatrixSet::M8), first);
}

TEST(MathLazyMatrixSet, EvaluatesOncePerRearm)
{
   // Changing a slot's input behind the set's back shows whether the slot was computed again.
   LazyMatrixSet set;
   MatrixF view(EulerAnglesF(0, 0, 1.0f), Point3F(0, -5, 0));
   set.setViewSource(&view);
   const MatrixF& m8 = set.get(LazyMatrixSet::M8);
   MatrixF computed = m8;
   // Writes into the stored view without marking anything pending. A second evaluation of the
   // inverse would pick up (7, 7, 7) and differ from the saved copy.
   const_cast<MatrixF&>(set.get(LazyMatrixSet::M2)).setPosition(Point3F(7, 7, 7));
   EXPECT_EQ(set.get(LazyMatrixSet::M8), computed);
}

namespace
{
MatrixF sampleWorld()
{
   return MatrixF(EulerAnglesF(0.1f, 0.2f, 0.3f), Point3F(1, 2, 3));
}
MatrixF sampleView()
{
   return MatrixF(EulerAnglesF(0, 0, 1.0f), Point3F(0, -5, 0));
}
MatrixF sampleProjection()
{
   MatrixF projection;
   projection.scale(Point3F(2, 3, 4));
   return projection;
}

/// The entries that are pending, as slot numbers.
std::vector<int> pendingSlots(const LazyMatrixSet& set)
{
   std::vector<int> slots;
   // Slots are scanned upwards, so lists compared with the result must be in ascending order.
   for (int i = 0; i < LazyMatrixSet::SlotCount; i++)
      if (set.isPending(LazyMatrixSet::Slot(i)))
         slots.push_back(i);
   return slots;
}
} // namespace

TEST(MathLazyMatrixSet, ReadingEvaluatesOperandsFirstAndOnlyOnce)
{
   LazyMatrixSet set;
   const MatrixF world = sampleWorld(), view = sampleView(), projection = sampleProjection();
   set.setWorld(world);
   set.setViewSource(&view);
   set.setProjectionSource(&projection);
   // Writing sources evaluates nothing by itself.
   EXPECT_EQ(0u, set.evaluationCount());

   // World-view-projection reads view-projection first: two evaluations, both current after.
   EXPECT_EQ(set.worldViewProjection(), (projection * view) * world);
   EXPECT_EQ(2u, set.evaluationCount());
   EXPECT_FALSE(set.isPending(LazyMatrixSet::M4));
   EXPECT_FALSE(set.isPending(LazyMatrixSet::M10));
   set.worldViewProjection();
   set.viewProjection();
   EXPECT_EQ(2u, set.evaluationCount());

   // World-view inverse evaluates world-view on its way.
   ASSERT_TRUE(set.isPending(LazyMatrixSet::M6));
   MatrixF inverse;
   (view * world).invertTo(&inverse);
   EXPECT_EQ(set.worldViewInverse(), inverse);
   // Two more evaluations: world-view, then its inverse. The view-projection pair is not touched.
   EXPECT_EQ(4u, set.evaluationCount());
   EXPECT_FALSE(set.isPending(LazyMatrixSet::M6));
   EXPECT_EQ(set.worldView(), view * world);
   EXPECT_EQ(4u, set.evaluationCount());
}

TEST(MathLazyMatrixSet, EachWriteMakesItsDependantsPending)
{
   const MatrixF world = sampleWorld(), view = sampleView(), projection = sampleProjection();
   struct Row
   {
      const char* write;
      std::function<void(LazyMatrixSet&)> apply;
      std::vector<int> pending;
   };
   // These differ from view and projection in address as well as in contents; the address is what
   // makes the pointer setters act.
   const MatrixF otherView = sampleWorld(), otherProjection = sampleView();
   // The lists include indirect dependants. A new projection changes slot 10, projection * view,
   // and through it slots 4 and 5, which multiply a world onto that product. Inverses that do not
   // involve the projection stay current.
   const Row rows[] = {
       {"setWorld", [&](LazyMatrixSet& s) { s.setWorld(world); }, {4, 6, 7, 9}},
       {"setPreviousWorld", [&](LazyMatrixSet& s) { s.setPreviousWorld(world); }, {5}},
       {"setViewSource", [&](LazyMatrixSet& s) { s.setViewSource(&otherView); }, {4, 5, 6, 8, 9, 10}},
       {"setProjectionSource",
        [&](LazyMatrixSet& s) { s.setProjectionSource(&otherProjection); },
        {4, 5, 10}},
       {"setViewSource, same pointer", [&](LazyMatrixSet& s) { s.setViewSource(&view); }, {}},
       {"setSceneView", [&](LazyMatrixSet& s) { s.setSceneView(view); }, {4, 5, 6, 8, 9, 10}},
       {"setSceneProjection", [&](LazyMatrixSet& s) { s.setSceneProjection(projection); }, {4, 5, 10}},
       {"restoreSceneViewProjection",
        [&](LazyMatrixSet& s) { s.restoreSceneViewProjection(); },
        {4, 5, 6, 8, 9, 10}},
   };
   for (const Row& row : rows)
   {
      // A fresh set per row keeps one write's marks out of the next row.
      LazyMatrixSet set;
      set.setWorld(world);
      set.setPreviousWorld(world);
      set.setViewSource(&view);
      set.setProjectionSource(&projection);
      // Reading all the slots clears their marks, so what is pending after apply() comes from that
      // one write.
      for (int i = 0; i < LazyMatrixSet::SlotCount; i++)
         set.get(LazyMatrixSet::Slot(i));
      ASSERT_TRUE(pendingSlots(set).empty());
      row.apply(set);
      EXPECT_EQ(row.pending, pendingSlots(set)) << row.write;
   }
}

TEST(MathLazyMatrixSet, CaptureAndRestoreTheSceneViewAndProjection)
{
   LazyMatrixSet set;
   MatrixF view = sampleView(), projection = sampleProjection();
   set.setWorld(sampleWorld());
   set.setSceneView(view);
   set.setSceneProjection(projection);
   // Setting the scene view both records it and makes it the current view.
   EXPECT_EQ(set.sceneView(), view);
   EXPECT_EQ(set.sceneProjection(), projection);
   EXPECT_EQ(set.view(), view);

   // After a capture the same outside pointer copies again.
   view.setPosition(Point3F(4, 4, 4));
   set.setViewSource(&view);
   EXPECT_EQ(set.view().getPosition(), Point3F(4, 4, 4));

   // Another projection for a while, then the captured pair is current again.
   const MatrixF other = sampleWorld();
   set.setProjectionSource(&other);
   // Evaluates the product with the temporary projection, so that a restore which failed to mark
   // it pending would leave a wrong value behind.
   set.viewProjection();
   set.restoreSceneViewProjection();
   // The view had been moved to (4, 4, 4) through a pointer; the restore brings back the recorded
   // one.
   EXPECT_EQ(set.view(), set.sceneView());
   EXPECT_EQ(set.projection(), projection);
   EXPECT_EQ(set.viewProjection(), projection * set.sceneView());
   // The pointer given before the restore copies again.
   set.setProjectionSource(&other);
   // The restore has to forget the last address. Otherwise the same pointer would be skipped as
   // unchanged and the scene projection would stay current.
   EXPECT_EQ(set.projection(), other);
}

TEST(MathLazyMatrixSet, ASingularInverseKeepsTheOldValueAndCountsAsCurrent)
{
   LazyMatrixSet set;
   const MatrixF view = sampleView(), projection = sampleProjection();
   set.setViewSource(&view);
   set.setProjectionSource(&projection);
   const MatrixF world = sampleWorld();
   set.setWorld(world);
   // Both inverses are evaluated and copied while the world can still be inverted.
   const MatrixF inverse = set.worldInverse();
   const MatrixF viewInverse = set.worldViewInverse();

   MatrixF flat = world;
   // Scaling y by 0 empties one column, so the determinant is 0. The product with the view is
   // singular too, since determinants multiply.
   flat.scale(Point3F(1, 0, 1));
   set.setWorld(flat);
   EXPECT_EQ(set.worldInverse(), inverse);
   // The failed inversion still clears the mark, so it is not tried again until a source changes.
   // A reader gets the inverse of an earlier world and no sign of it.
   EXPECT_FALSE(set.isPending(LazyMatrixSet::M7));
   EXPECT_EQ(set.worldViewInverse(), viewInverse);
   EXPECT_FALSE(set.isPending(LazyMatrixSet::M9));
   // The products still follow the new world.
   EXPECT_EQ(set.worldView(), view * flat);
}
