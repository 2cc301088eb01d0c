#include "math/mPolyhedron.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
bool isEdgeOf(const Polyhedron& body, U32 face, U16 a, U16 b)
{
   for (const Polyhedron::Edge& edge : body.edgeList)
      if ((edge.face[0] == face || edge.face[1] == face) &&
          ((edge.vertex[0] == a && edge.vertex[1] == b) || (edge.vertex[0] == b && edge.vertex[1] == a)))
         return true;
   return false;
}
} // namespace

TEST(Polyhedron, AFaceLoopWalksTheFacesEdgesFromItsFirstEdge)
{
   const Polyhedron cube = Polyhedron::buildFromBox(Box3F(Point3F(0, 0, 0), Point3F(1, 2, 3)));
   for (U32 face = 0; face < 6; face++)
   {
      SCOPED_TRACE(face);
      U16 loop[8];
      ASSERT_EQ(cube.faceVertexLoop(face, loop, 8), 4u);
      // The loop starts at the first edge touching the face, with the end that edge gives it.
      const Polyhedron::Edge* first = nullptr;
      for (const Polyhedron::Edge& edge : cube.edgeList)
         if (!first && (edge.face[0] == face || edge.face[1] == face))
            first = &edge;
      EXPECT_EQ(loop[0], first->face[0] == face ? first->vertex[0] : first->vertex[1]);
      std::set<U16> corners;
      for (U32 i = 0; i < 4; i++)
      {
         corners.insert(loop[i]);
         EXPECT_NEAR(cube.planeList[face].distToPlane(cube.pointList[loop[i]]), 0.0f, 1e-6f);
         EXPECT_TRUE(isEdgeOf(cube, face, loop[i], loop[(i + 1) % 4])) << i;
      }
      EXPECT_EQ(corners.size(), 4u);
   }
}

TEST(Polyhedron, AFaceLoopThatDoesNotFitOrHasNoEdgesGivesNothing)
{
   const Polyhedron cube = Polyhedron::buildFromBox(Box3F(Point3F(-1, -1, -1), Point3F(1, 1, 1)));
   struct Case
   {
      U32 face, capacity, count;
   };
   const Case cases[] = {
       {2, 4, 4}, // exactly room enough
       {2, 3, 0}, // the loop does not close within the room
       {2, 0, 0},
       {6, 8, 0}, // no edge touches the face
   };
   for (const Case& test : cases)
   {
      U16 loop[8];
      for (U16& index : loop)
         index = 0xFFFF;
      EXPECT_EQ(cube.faceVertexLoop(test.face, loop, test.capacity), test.count)
          << test.face << " " << test.capacity;
      // Nothing is written past the room given.
      for (U32 i = test.capacity; i < 8; i++)
         EXPECT_EQ(loop[i], 0xFFFF) << i;
   }
}
