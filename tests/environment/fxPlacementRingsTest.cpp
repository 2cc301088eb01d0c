// The placement rings of the replicators: drawn and turned only while the editor is on.

#include "environment/fxReplication.h"

#include "console/consoleTestSupport.h"
#include "gfx/gfxVertexTypes.h"
#include "gfx/recordingDevice.h"
#include "scene/sceneManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Renders the placement rings into a recording device and checks the vertices it kept. This helper
// turns the raw bytes of the draws back into vertices and leaves out a tail too short for a whole
// one.
std::vector<GFXVertexPCT> verticesOf(const GFXTest::RecordingDevice& device)
{
   std::vector<GFXVertexPCT> all;
   for (const GFXTest::RecordingDevice::Draw& draw : device.draws)
      for (size_t at = 0; at + sizeof(GFXVertexPCT) <= draw.vertices.size(); at += sizeof(GFXVertexPCT))
      {
         // Copied, as the byte buffer need not be aligned for the vertex type.
         GFXVertexPCT vertex;
         std::memcpy(&vertex, draw.vertices.data() + at, sizeof(vertex));
         all.push_back(vertex);
      }
   return all;
}
} // namespace

TEST(FxPlacementRings, DrawnAndTurnedOnlyWhileTheEditorIsOn)
{
   ConsoleTest::startConsole();
   struct Restore
   {
      // The editor switch is shared by the whole process; the destructor puts it back even when an
      // ASSERT leaves the test early.
      ~Restore() { SceneManager::setEditorEnabled(editor); }
      bool editor = SceneManager::isEditorEnabled();
   } restore;

   FxPlacementRings::Area area;
   area.outerX = 20.0f;
   area.outerY = 10.0f;
   area.height = 4.0f;
   // A drawn frame turns the rings by 25 degrees and wraps at 360: 350 becomes 15.
   const struct
   {
      bool editor;
      F32 innerX;
      U32 angle;
      /// The angle afterwards; nothing is drawn where it stays.
      U32 after;
      bool twoRings;
   } cases[] = {
       {false, 5.0f, 30, 30, false},
       {true, 0.0f, 30, 55, false},
       {true, 5.0f, 350, 15, true},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(testing::Message() << c.editor << " " << c.innerX);
      SceneManager::setEditorEnabled(c.editor);
      // A new device for each case, so earlier draws are not counted.
      GFXTest::RecordingDevice device;
      area.innerX = area.innerY = c.innerX;
      U32 angle = c.angle;
      FxPlacementRings::render(MatrixF(), area, ColorF(0.4f, 0.0f, 0.8f, 1.0f), angle, 0.025f);
      EXPECT_EQ(angle, c.after);
      const std::vector<GFXVertexPCT> vertices = verticesOf(device);
      if (!c.editor)
      {
         EXPECT_TRUE(vertices.empty());
         continue;
      }
      ASSERT_FALSE(vertices.empty());
      // The strip starts at the old angle, at the bottom of the band.
      const F32 radians = -F32(c.angle) * 3.1415927f / 180.0f;
      // An angle of 30 starts at x = 20 cos(-30) = 17.32 and y = 10 sin(-30) = -5.
      EXPECT_NEAR(vertices[0].point.x, std::cos(radians) * 20.0f, 1e-3f);
      EXPECT_NEAR(vertices[0].point.y, std::sin(radians) * 10.0f, 1e-3f);
      // The band of height 4 is centred on the origin.
      EXPECT_FLOAT_EQ(vertices[0].point.z, -2.0f);
      bool inner = false;
      // Looks for a point at radius 5; the outer ellipse never comes nearer than 10, so it cannot
      // match.
      for (const GFXVertexPCT& vertex : vertices)
         inner = inner ||
                 std::fabs(vertex.point.x * vertex.point.x + vertex.point.y * vertex.point.y - 25.0f) < 1e-2f;
      EXPECT_EQ(inner, c.twoRings);
   }
}
