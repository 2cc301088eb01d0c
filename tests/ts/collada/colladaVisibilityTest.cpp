// COLLADA node visibility: the FCOLLADA or OpenCOLLADA extra's value in the default pose, and a clip
// that animates it becoming a sequence with visibility states.

#include "support/machineRootMount.h"
#include "support/testSupport.h"
#include "ts/collada/colladaShapeLoader.h"
#include "ts/tsShape.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Imports documents holding a single triangle on one node and checks the visibility that ends up
// in the shape. visibilityDocument() assembles the text, with the node's extras and an optional
// animation library as the varying parts. The fixture's import() writes it to a temporary file and
// runs the importer on that. The tests then read the default pose from the first object state, and
// an animated clip from the states its sequence points at.
const char* const kTriangle =
    "<library_geometries><geometry id=\"tri\"><mesh><source id=\"p\"><float_array id=\"pa\" count=\"9\">"
    "0 0 0 1 0 0 0 1 0</float_array><technique_common><accessor source=\"#pa\" count=\"3\" stride=\"3\">"
    "<param name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/><param name=\"Z\" type=\"float\"/>"
    "</accessor></technique_common></source><vertices id=\"v\"><input semantic=\"POSITION\" source=\"#p\"/>"
    "</vertices><triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/><p>0 1 2</p>"
    "</triangles></mesh></geometry></library_geometries>";

// The extras land inside the node "blink", after its geometry instance. The animation's channel
// targets "blink/visibility", so the node's id and that target have to change together.
std::string visibilityDocument(const std::string& extras, const std::string& animation = "")
{
   return std::string("<?xml version=\"1.0\"?><COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" "
                      "version=\"1.4.1\"><asset/>") +
          kTriangle + animation +
          "<library_visual_scenes><visual_scene id=\"s\"><node id=\"blink\" name=\"Blink\">"
          "<instance_geometry url=\"#tri\"/>" +
          extras + "</node></visual_scene></library_visual_scenes></COLLADA>";
}

class ColladaVisibilityTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      clearColladaDatabase();
      setColladaImporter(&importColladaDocument);
   }
   void TearDown() override { clearColladaDatabase(); }

   // The caller owns the returned shape, which is null when the import fails.
   std::unique_ptr<TSShape> import(const std::string& name, const std::string& text)
   {
      folder.write(name, text);
      // The fade test imports different text under one file name twice, so the database is emptied
      // before each import to keep an earlier document from standing in for the new one.
      clearColladaDatabase();
      return std::unique_ptr<TSShape>(importColladaDocument(Korvex::Path(folder.file(name).c_str())));
   }

   // Members are built in this order and destroyed in reverse, so the mount is there before the
   // folder and outlasts it.
   VL2Test::MachineRootMount root;
   VL2Test::TempFolder folder;
};
} // namespace

TEST_F(ColladaVisibilityTest, TheExtraGivesTheDefaultVisibility)
{
   const struct
   {
      const char* name;
      std::string extras;
      // In "both" the OpenCOLLADA technique is written first, so 0.75 cannot come from simply
      // taking the first one found. "empty" expects 1, not the 0 that reading a blank as a number
      // might give.
      F32 visibility;
   } cases[] = {
       {"none", "", 1.0f},
       {"FCOLLADA", "<extra><technique profile=\"FCOLLADA\"><visibility>0.5</visibility></technique></extra>", 0.5f},
       {"OpenCOLLADA", "<extra><technique profile=\"OpenCOLLADA\"><visibility>0.25</visibility></technique></extra>",
        0.25f},
       // The FCOLLADA value wins over OpenCOLLADA's.
       {"both",
        "<extra><technique profile=\"OpenCOLLADA\"><visibility>0.25</visibility></technique>"
        "<technique profile=\"FCOLLADA\"><visibility>0.75</visibility></technique></extra>",
        0.75f},
       // An element without a number keeps the default; values outside 0..1 are held to it.
       {"empty", "<extra><technique profile=\"FCOLLADA\"><visibility/></technique></extra>", 1.0f},
       {"above one", "<extra><technique profile=\"FCOLLADA\"><visibility>3</visibility></technique></extra>", 1.0f},
   };
   U32 index = 0;
   for (const auto& c : cases)
   {
      // The counter gives each case a file of its own, vis0.dae to vis5.dae, whatever characters
      // the case's name has.
      std::unique_ptr<TSShape> shape = import("vis" + std::to_string(index++) + ".dae", visibilityDocument(c.extras));
      ASSERT_NE(shape, nullptr) << c.name;
      ASSERT_EQ(shape->objects.size(), 1u) << c.name;
      // Stops the test before the index below could reach into an empty list.
      ASSERT_FALSE(shape->objectStates.empty()) << c.name;
      EXPECT_NEAR(shape->objectStates[0].visibility, c.visibility, 1e-6f) << c.name;
      // Without an animation the extra sets only the default pose and must not create a sequence.
      EXPECT_TRUE(shape->sequences().empty()) << c.name;
   }
}

TEST_F(ColladaVisibilityTest, AClipAnimatingVisibilityGivesVisibilityStates)
{
   // Visible at 0 s, gone at 1 s; the node's extra holds 1 until the clip runs.
   const std::string animation =
       "<library_animations><animation id=\"fade\">"
       "<source id=\"in\"><float_array id=\"in-a\" count=\"2\">0 1</float_array><technique_common><accessor "
       "source=\"#in-a\" count=\"2\" stride=\"1\"><param name=\"TIME\" type=\"float\"/></accessor>"
       "</technique_common></source>"
       "<source id=\"out\"><float_array id=\"out-a\" count=\"2\">1 0</float_array><technique_common><accessor "
       "source=\"#out-a\" count=\"2\" stride=\"1\"><param name=\"V\" type=\"float\"/></accessor>"
       "</technique_common></source>"
       "<sampler id=\"smp\"><input semantic=\"INPUT\" source=\"#in\"/><input semantic=\"OUTPUT\" "
       "source=\"#out\"/></sampler><channel source=\"#smp\" target=\"blink/visibility\"/></animation>"
       "</library_animations><library_animation_clips><animation_clip id=\"fadeClip\" name=\"fade\" start=\"0\" "
       "end=\"1\"><instance_animation url=\"#fade\"/></animation_clip></library_animation_clips>";
   // The first pass has an element whose sid matches the channel's target; the second leaves the
   // channel with no element to point at. Both must give the same result.
   for (const char* extras : {"<extra><technique profile=\"FCOLLADA\"><visibility sid=\"visibility\">1</visibility>"
                              "</technique></extra>",
                              // Without the element: the fix-up makes it, and the default stays visible.
                              ""})
   {
      std::unique_ptr<TSShape> shape = import("fade.dae", visibilityDocument(extras, animation));
      ASSERT_NE(shape, nullptr) << extras;
      // The default pose stays visible although the clip ends at 0: the animation must not leak
      // into the first state.
      EXPECT_NEAR(shape->objectStates[0].visibility, 1.0f, 1e-6f) << extras;
      ASSERT_EQ(shape->sequences().size(), 1u) << extras;
      const TSShape::Sequence& sequence = shape->sequences()[0];
      // Bit 0 stands for the shape's only object.
      EXPECT_TRUE(sequence.visMatters.test(0)) << extras;
      ASSERT_GE(sequence.numKeyframes, 2) << extras;
      // The sequence has one state per keyframe here, from baseObjectState to baseObjectState +
      // numKeyframes - 1. This check keeps the three reads below inside the list.
      ASSERT_LE(U32(sequence.baseObjectState + sequence.numKeyframes), shape->objectStates.size()) << extras;
      const F32 first = shape->objectStates[sequence.baseObjectState].visibility;
      // The number of keyframes is left to the importer, so the middle is only held to a band.
      // With evenly spaced keys on a straight fade, 3 keyframes pick index 1 and 0.5, while 4 pick
      // index 2 and about 0.33. Two keyframes would pick the last one, at 0, and fail, so the fade
      // needs at least one key in between.
      const F32 middle = shape->objectStates[sequence.baseObjectState + sequence.numKeyframes / 2].visibility;
      const F32 last = shape->objectStates[sequence.baseObjectState + sequence.numKeyframes - 1].visibility;
      EXPECT_NEAR(first, 1.0f, 1e-4f) << extras;
      EXPECT_GT(middle, 0.2f) << extras;
      EXPECT_LT(middle, 0.8f) << extras;
      EXPECT_NEAR(last, 0.0f, 1e-4f) << extras;
   }
}
