// COLLADA morph controllers captured as frames: NORMALIZED and RELATIVE blends of target
// geometries by their weights, weights animated by a clip, too few weights, a base without normals
// and colours adding byte by byte, a target lacking the base's primitives left unread; a plain geometry
// captured again appends a frame, and a symbol without a bound material answers the same every time.

#include "console/consoleTestSupport.h"
#include "ts/collada/colladaAnimation.h"
#include "ts/collada/colladaAppMesh.h"
#include "ts/collada/colladaAppNode.h"
#include "ts/collada/colladaShapeLoader.h"
#include "ts/collada/colladaUtils.h"
#include "ts/loader/tsShapeLoader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
/// A triangle geometry: positions raised by 'lift' along z, optional normals and colours.
std::string triangleGeometry(const std::string& id, float lift, bool withNormals, const char* color)
{
   // The text depends only on the arguments, and ATargetWithoutTheBasesPrimitivesIsNotRead relies
   // on that: it builds the "up10" geometry a second time to find it inside a finished document.
   const std::string z = std::to_string(lift);
   std::string text =
       "<geometry id=\"" + id + "\"><mesh><source id=\"" + id + "-p\"><float_array id=\"" + id +
       "-pa\" count=\"9\">0 0 " + z + " 1 0 " + z + " 0 1 " + z +
       "</float_array><technique_common><accessor source=\"#" + id +
       "-pa\" count=\"3\" stride=\"3\"><param name=\"X\" type=\"float\"/><param name=\"Y\" "
       "type=\"float\"/><param name=\"Z\" type=\"float\"/></accessor></technique_common></source>";
   // One normal serves all three corners, so the normal index written below is 0 each time.
   if (withNormals)
      text +=
          "<source id=\"" + id + "-n\"><float_array id=\"" + id +
          "-na\" count=\"3\">0 0 1</float_array>"
          "<technique_common><accessor source=\"#" +
          id +
          "-na\" count=\"1\" stride=\"3\"><param name=\"X\" "
          "type=\"float\"/><param name=\"Y\" type=\"float\"/><param name=\"Z\" type=\"float\"/></accessor>"
          "</technique_common></source>";
   // The colour is passed as four numbers in one string, red to alpha, and is shared by the three
   // corners in the same way. Null leaves the source out.
   if (color)
      text += "<source id=\"" + id + "-c\"><float_array id=\"" + id + "-ca\" count=\"4\">" + color +
              "</float_array><technique_common><accessor source=\"#" + id +
              "-ca\" count=\"1\" stride=\"4\">"
              "<param name=\"R\" type=\"float\"/><param name=\"G\" type=\"float\"/><param name=\"B\" "
              "type=\"float\"/><param name=\"A\" type=\"float\"/></accessor></technique_common></source>";
   text += "<vertices id=\"" + id + "-v\"><input semantic=\"POSITION\" source=\"#" + id +
           "-p\"/></vertices><triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#" + id +
           "-v\" offset=\"0\"/>";
   // The index list holds one number per input for each corner, so it has to be rewritten whenever
   // an input is added. With positions alone it is one index a corner.
   std::string p = "0 1 2";
   if (withNormals)
   {
      text += "<input semantic=\"NORMAL\" source=\"#" + id + "-n\" offset=\"1\"/>";
      // Two inputs make pairs of vertex and normal: (0,0), (1,0), (2,0).
      p = "0 0 1 0 2 0";
   }
   if (color)
   {
      // The colour takes the next free offset, 2 after normals and 1 without them. A gap in the
      // offsets would no longer match the index lists below.
      text +=
          "<input semantic=\"COLOR\" source=\"#" + id + "-c\" offset=\"" + (withNormals ? "2" : "1") + "\"/>";
      // With normals each corner is a triple of vertex, normal and colour: (0,0,0), (1,0,0),
      // (2,0,0). Without them the pairs are vertex and colour.
      p = withNormals ? "0 0 0 1 0 0 2 0 0" : "0 0 1 0 2 0";
   }
   return text + "<p>" + p + "</p></triangles></mesh></geometry>";
}

// One morph set-up for morphDocument(). The tests fill it by position, so a new or moved field
// changes the meaning of every braced list in this file.
struct MorphCase
{
   // Appears only in failure messages, never in the document.
   const char* name;
   // Null leaves the method attribute out, which must behave as NORMALIZED: the first two rows of
   // the blend table expect the same result.
   const char* method;
   const char* weights;
   // Written as the count of both the array and its accessor, so it must agree with the numbers in
   // 'weights'. A value of 1 against the two fixed targets gives the mismatch case.
   U32 weightCount;
   // Concerns the base alone; both targets are written with normals in every case.
   bool baseNormals;
   const char* baseColor;
   // Given to both targets; null leaves them without colours.
   const char* targetColor;
};

// Builds a scene whose single node instances a morph of "base" towards "up10" and "up20", raised
// by 10 and 20. Tests lean on several names in here: the controller name "Blend" turns up in the
// expected warning, and the weight array's id "wa" is what the channels address, "wa(0)" being the
// first weight. The animation text must be whole library elements, since it is placed between the
// controllers and the scenes.
std::string morphDocument(const MorphCase& c, const std::string& animation = "")
{
   std::string text =
       "<?xml version=\"1.0\"?><COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" "
       "version=\"1.4.1\"><asset/><library_geometries>" +
       triangleGeometry("base", 0, c.baseNormals, c.baseColor) +
       triangleGeometry("up10", 10, true, c.targetColor) + triangleGeometry("up20", 20, true, c.targetColor) +
       "</library_geometries><library_controllers><controller id=\"blend\" name=\"Blend\">"
       "<morph source=\"#base\"" +
       (c.method ? std::string(" method=\"") + c.method + "\"" : std::string()) +
       "><source id=\"t\"><IDREF_array id=\"ta\" count=\"2\">up10 up20</IDREF_array>"
       "<technique_common><accessor source=\"#ta\" count=\"2\" stride=\"1\"><param name=\"MORPH_TARGET\" "
       "type=\"IDREF\"/></accessor></technique_common></source><source id=\"w\"><float_array id=\"wa\" "
       "count=\"" +
       std::to_string(c.weightCount) + "\">" + c.weights +
       "</float_array><technique_common><accessor source=\"#wa\" count=\"" + std::to_string(c.weightCount) +
       "\" stride=\"1\"><param name=\"MORPH_WEIGHT\" type=\"float\"/></accessor></technique_common>"
       "</source><targets><input semantic=\"MORPH_TARGET\" source=\"#t\"/><input "
       "semantic=\"MORPH_WEIGHT\" source=\"#w\"/></targets></morph></controller>"
       "</library_controllers>" +
       animation +
       "<library_visual_scenes><visual_scene id=\"s\"><node id=\"n\" name=\"Blob\">"
       "<instance_controller url=\"#blend\"/></node></visual_scene></library_visual_scenes>"
       "</COLLADA>";
   return text;
}

// Holds the open document and the node built on it. The COLLADA database and the import options
// are global, so each test starts by putting both into a known state.
class ColladaMorphTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      clearColladaDatabase();
      ColladaUtils::importOptions().reset();
      // Unit 1 and up axis 2 leave coordinates as the document writes them, so a target's lift
      // along z can be compared directly. The primitive tests show that axis 2 turns nothing.
      ColladaUtils::importOptions().unit = 1.0f;
      ColladaUtils::importOptions().upAxis = 2;
   }
   void TearDown() override
   {
      // The node was built on an element of the document, so it is destroyed before the document
      // is cleared.
      node.reset();
      clearColladaDatabase();
   }

   /// Parses the document and captures the node's mesh at a time.
   AppMesh* capture(const std::string& text, F32 time = TSShapeLoader::DefaultTime)
   {
      // The text must contain a visual scene with a node, because the first match of each is taken
      // without a check. The mesh returned is reached through 'node', so callers finish with it
      // before they reset the node.
      root = openColladaDocumentFromMemory("/tmp/morphTest.dae", text.c_str(), U32(text.size()));
      EXPECT_NE(root, nullptr);
      // EXPECT_NE lets the function run on, and the ASSERT macros cannot be used where a value is
      // returned. The null result is what callers then assert on.
      if (!root)
         return nullptr;
      daeElement* scene = ColladaUtils::childrenNamed(
          ColladaUtils::childrenNamed(root, "library_visual_scenes")[0], "visual_scene")[0];
      node = std::make_unique<ColladaAppNode>(ColladaUtils::childrenNamed(scene, "node")[0], nullptr);
      node->collectMeshes();
      EXPECT_EQ(node->meshCount(), 1);
      if (node->meshCount() != 1)
         return nullptr;
      AppMesh* mesh = node->meshAt(0);
      // The default matrix moves nothing, so the captured points are the blend itself.
      mesh->captureFrame(time, MatrixF());
      return mesh;
   }

   daeElement* root = nullptr;
   std::unique_ptr<ColladaAppNode> node;
};
} // namespace

TEST_F(ColladaMorphTest, TargetsBlendByMethodAndWeights)
{
   // Base corners (0,0), (1,0), (0,1) at z 0; the targets lie 10 and 20 above.
   const struct
   {
      MorphCase morph;
      // Factor on x and y. All three geometries share the same x and y, so this equals the sum of
      // the shares: 0.8 + 0.8 = 1.6 once the base has dropped out, and 1 + 1 + 0 = 2 for RELATIVE.
      F32 scale;
      // The lifts summed by weight: 0.3 × 10 + 0.3 × 20 = 9, and 0.8 × 10 + 0.8 × 20 = 24. With
      // "nan 0.5" only the second target counts, giving 0.5 × 20 = 10.
      F32 z;
      // Compared for equality below, so a warning that appears where none belongs fails as well.
      bool warned;
   } cases[] = {
       // 0.4 base + 0.3 target1 + 0.3 target2.
       {{"normalized", nullptr, "0.3 0.3", 2, true, nullptr, nullptr}, 1.0f, 9.0f, false},
       {{"normalized by name", "NORMALIZED", "0.3 0.3", 2, true, nullptr, nullptr}, 1.0f, 9.0f, false},
       // Weights past 1 leave the base out.
       {{"base weight 0", "NORMALIZED", "0.8 0.8", 2, true, nullptr, nullptr}, 1.6f, 24.0f, false},
       // RELATIVE adds the targets to the whole base.
       {{"relative", "RELATIVE", "1 0", 2, true, nullptr, nullptr}, 2.0f, 10.0f, false},
       // Too few weights: the missing one is 0, after a warning.
       {{"one weight", nullptr, "0.5", 1, true, nullptr, nullptr}, 1.0f, 5.0f, true},
       // No weight at all keeps the base.
       {{"zero weights", nullptr, "0 0", 2, true, nullptr, nullptr}, 1.0f, 0.0f, false},
       // Weights that are not numbers count as 0.
       {{"nan weight", nullptr, "nan 0.5", 2, true, nullptr, nullptr}, 1.0f, 10.0f, false},
   };
   for (const auto& c : cases)
   {
      // Made afresh for each row and before the capture, so that a warning from one row is not
      // counted for the next.
      ConsoleTest::LevelCapture lines;
      AppMesh* mesh = capture(morphDocument(c.morph));
      ASSERT_NE(mesh, nullptr) << c.morph.name;
      // A tuple records which source vertex a captured point came from.
      const auto& tuples = static_cast<ColladaAppMesh*>(mesh)->tuples();
      ASSERT_EQ(mesh->points.size(), tuples.size()) << c.morph.name;
      ASSERT_EQ(tuples.size(), 3u) << c.morph.name;
      const Point3F corners[3] = {Point3F(0, 0, 0), Point3F(1, 0, 0), Point3F(0, 1, 0)};
      for (U32 i = 0; i < tuples.size(); i++)
      {
         // Points are compared through their tuple's vertex, so the check does not depend on the
         // order in which the mesh emits its corners.
         const Point3F want = corners[tuples[i].vertex] * c.scale + Point3F(0, 0, c.z);
         EXPECT_NEAR(mesh->points[i].x, want.x, 1e-4f) << c.morph.name << " " << i;
         EXPECT_NEAR(mesh->points[i].y, want.y, 1e-4f) << c.morph.name << " " << i;
         EXPECT_NEAR(mesh->points[i].z, want.z, 1e-4f) << c.morph.name << " " << i;
      }
      EXPECT_EQ(lines.has(ConsoleLogLevelWarning, "Mismatched morph targets and weights in Blend."), c.warned)
          << c.morph.name;
      // The next row opens a document with the same path and the same ids, so this one is taken
      // down first, node before database.
      node.reset();
      clearColladaDatabase();
   }
}

TEST_F(ColladaMorphTest, NormalsAndColoursOfTheBlend)
{
   // A base without normals gives none, whatever its targets hold.
   AppMesh* mesh = capture(morphDocument({"no normals", nullptr, "0.5 0", 2, false, nullptr, nullptr}));
   ASSERT_NE(mesh, nullptr);
   EXPECT_EQ(mesh->points.size(), 3u);
   // Both targets do carry normals here, so the empty list can only follow from the base.
   EXPECT_TRUE(mesh->normals.empty());
   node.reset();
   clearColladaDatabase();

   // Colours are not scaled by the base weight; each target adds byte × weight + 0.5, wrapping.
   mesh = capture(morphDocument({"colours", nullptr, "0.5 0", 2, true, "0.4 0.4 0.4 1", "0.8 0 0 1"}));
   ASSERT_NE(mesh, nullptr);
   ASSERT_EQ(mesh->vertexColors.size(), 3u);
   ASSERT_EQ(mesh->normals.size(), 3u);
   // The document's floats as bytes: 0.4 × 255 = 102 and 0.8 × 255 = 204.
   const ColorI base(102, 102, 102, 255);
   const ColorI target(204, 0, 0, 255);
   // One target's contribution at weight 0.5, cut to a whole number: 204 gives 102.5 and so 102,
   // 255 gives 128, and 0 gives 0.
   auto half = [](U8 byte) { return U8(S32(byte * 0.5f + 0.5f) & 0xFF); };
   // The sum is taken as an int and cut back to a byte by U8. Red becomes 102 + 102 = 204, while
   // green and blue stay at 102. The second target has weight 0 and adds nothing.
   const ColorI want(U8(base.red + half(target.red)), U8(base.green + half(target.green)),
                     U8(base.blue + half(target.blue)), U8(base.alpha + half(target.alpha)));
   for (const ColorI& color : mesh->vertexColors)
   {
      EXPECT_EQ(color.red, want.red);
      EXPECT_EQ(color.green, want.green);
      EXPECT_EQ(color.blue, want.blue);
      // 255 + 128 wraps to 127.
      EXPECT_EQ(color.alpha, 127);
   }
   // Normals blend like positions: 0.5 × (0, 0, 1) + 0.5 × (0, 0, 1).
   for (const Point3F& normal : mesh->normals)
      EXPECT_NEAR(normal.z, 1.0f, 1e-5f);
}

TEST_F(ColladaMorphTest, AnimatedWeightsAreFollowed)
{
   // The first weight runs from 0 at 0 s to 1 at 1 s.
   const std::string animation =
       "<library_animations><animation id=\"wave\">"
       "<source id=\"in\"><float_array id=\"in-a\" count=\"2\">0 1</float_array><technique_common><accessor "
       "source=\"#in-a\" count=\"2\" stride=\"1\"><param name=\"TIME\" type=\"float\"/></accessor>"
       "</technique_common></source>"
       "<source id=\"out\"><float_array id=\"out-a\" count=\"2\">0 "
       "1</float_array><technique_common><accessor "
       "source=\"#out-a\" count=\"2\" stride=\"1\"><param name=\"W\" type=\"float\"/></accessor>"
       "</technique_common></source>"
       "<sampler id=\"smp\"><input semantic=\"INPUT\" source=\"#in\"/><input semantic=\"OUTPUT\" "
       "source=\"#out\"/></sampler><channel source=\"#smp\" "
       "target=\"wa(0)\"/></animation></library_animations>"
       "<library_animation_clips><animation_clip id=\"clip\" name=\"wave\" start=\"0\" end=\"1\">"
       "<instance_animation url=\"#wave\"/></animation_clip></library_animation_clips>";
   // The weights in the document are both 0, so any lift found below must come from the animation.
   const std::string text = morphDocument({"animated", nullptr, "0 0", 2, true, nullptr, nullptr}, animation);
   // The document is opened here and not through capture(), because the curves must be collected
   // and switched on before the first frame is taken.
   root = openColladaDocumentFromMemory("/tmp/morphTest.dae", text.c_str(), U32(text.size()));
   ASSERT_NE(root, nullptr);
   daeElement* clipElement = ColladaUtils::childrenNamed(
       ColladaUtils::childrenNamed(root, "library_animation_clips")[0], "animation_clip")[0];
   daeElement* animationElement = ColladaUtils::childrenNamed(
       ColladaUtils::childrenNamed(root, "library_animations")[0], "animation")[0];
   std::vector<std::pair<daeElement*, ColladaCurveList*>> made;
   // Passed in as running bounds, so the latest time starts low and the smallest interval starts
   // high. This test does not look at the results.
   F32 latest = 0.0f, smallest = 1000.0f;
   collectAnimationCurves(root, animationElement, latest, smallest, made);
   ColladaAppSequence sequence(clipElement);
   // Curves start switched off, as the next test checks, so the clip has to be activated before
   // the frames are captured.
   sequence.activate(true);

   daeElement* scene = ColladaUtils::childrenNamed(
       ColladaUtils::childrenNamed(root, "library_visual_scenes")[0], "visual_scene")[0];
   node = std::make_unique<ColladaAppNode>(ColladaUtils::childrenNamed(scene, "node")[0], nullptr);
   node->collectMeshes();
   ASSERT_EQ(node->meshCount(), 1);
   AppMesh* mesh = node->meshAt(0);
   // Frames at 0 s, 0.5 s and 1 s: the target's share rises 0, 5, 10.
   for (F32 time : {0.0f, 0.5f, 1.0f})
      mesh->captureFrame(time, MatrixF());
   // Each capture appends its three points behind the earlier ones, so frame f begins at 3 × f.
   ASSERT_EQ(mesh->points.size(), 9u);
   const F32 lifts[3] = {0.0f, 5.0f, 10.0f};
   for (U32 frame = 0; frame < 3; frame++)
      for (U32 i = 0; i < 3; i++)
         EXPECT_NEAR(mesh->points[3 * frame + i].z, lifts[frame], 1e-4f) << frame << " " << i;
   sequence.activate(false);
   // The node, whose mesh followed the curves, goes before the curves are released. TearDown
   // clears the document last.
   node.reset();
   releaseAnimationCurves(made);
}

// A clip turns on the curves of the animations it instances, nested ones included; a URL naming
// something other than an animation is passed over. Two clips of one animation share its curves:
// turning one on and the other off leaves them off.
TEST_F(ColladaMorphTest, ClipsSwitchTheCurvesOfTheirAnimations)
{
   // Writes the sources, sampler and channel of one animation from 0 to 1 over a second. The id is
   // a prefix, "o" giving "oin", "oout" and "osmp", so that two sets can stand in one document
   // without clashing.
   auto keys = [](const std::string& id, const std::string& target)
   {
      return "<source id=\"" + id + "in\"><float_array id=\"" + id +
             "in-a\" count=\"2\">0 1</float_array><technique_common><accessor source=\"#" + id +
             "in-a\" count=\"2\" stride=\"1\"><param name=\"TIME\" type=\"float\"/></accessor>"
             "</technique_common></source><source id=\"" +
             id + "out\"><float_array id=\"" + id +
             "out-a\" count=\"2\">0 1</float_array><technique_common><accessor source=\"#" + id +
             "out-a\" count=\"2\" stride=\"1\"><param name=\"W\" type=\"float\"/></accessor>"
             "</technique_common></source><sampler id=\"" +
             id + "smp\"><input semantic=\"INPUT\" source=\"#" + id +
             "in\"/><input semantic=\"OUTPUT\" source=\"#" + id + "out\"/></sampler><channel source=\"#" +
             id + "smp\" target=\"" + target + "\"/>";
   };
   // The inner animation lies inside the outer one and drives the second weight. The first clip
   // names the sampler "osmp" before "outer", so it must get past a URL that is no animation and
   // still reach the next.
   const std::string animation =
       "<library_animations><animation id=\"outer\">" + keys("o", "wa(0)") + "<animation id=\"inner\">" +
       keys("i", "wa(1)") +
       "</animation></animation></library_animations><library_animation_clips>"
       "<animation_clip id=\"first\" start=\"0\" end=\"1\"><instance_animation url=\"#osmp\"/>"
       "<instance_animation url=\"#outer\"/></animation_clip>"
       "<animation_clip id=\"second\" start=\"0\" end=\"1\"><instance_animation url=\"#outer\"/>"
       "</animation_clip></library_animation_clips>";
   const std::string text = morphDocument({"clips", nullptr, "0 0", 2, true, nullptr, nullptr}, animation);
   root = openColladaDocumentFromMemory("/tmp/morphTest.dae", text.c_str(), U32(text.size()));
   ASSERT_NE(root, nullptr);
   const std::vector<daeElement*> clips = ColladaUtils::childrenNamed(
       ColladaUtils::childrenNamed(root, "library_animation_clips")[0], "animation_clip");
   // Only the outer element is handed over; the two curves expected below show that collecting
   // goes down into nested animations.
   daeElement* outer = ColladaUtils::childrenNamed(ColladaUtils::childrenNamed(root, "library_animations")[0],
                                                   "animation")[0];
   std::vector<std::pair<daeElement*, ColladaCurveList*>> made;
   F32 latest = 0.0f, smallest = 1000.0f;
   collectAnimationCurves(root, outer, latest, smallest, made);
   // The outer animation's curve is collected before its nested one's.
   std::vector<ColladaAnimCurve*> curves;
   for (const auto& entry : made)
      for (ColladaAnimCurve* curve : entry.second->curves)
         curves.push_back(curve);
   ASSERT_EQ(curves.size(), 2u);
   EXPECT_FALSE(curves[0]->enabled);
   EXPECT_FALSE(curves[1]->enabled);

   ColladaAppSequence first(clips[0]);
   ColladaAppSequence second(clips[1]);
   first.activate(true);
   EXPECT_TRUE(curves[0]->enabled);
   EXPECT_TRUE(curves[1]->enabled) << "the nested animation's channel";
   // The second clip was never turned on, yet this clears what the first one set: 'enabled' is a
   // single flag on the shared curve, not a count of the clips using it.
   second.activate(false);
   EXPECT_FALSE(curves[0]->enabled);
   EXPECT_FALSE(curves[1]->enabled);
   releaseAnimationCurves(made);
}

TEST_F(ColladaMorphTest, EachCaptureOfAGeometryAppendsOneFrame)
{
   const std::string text =
       "<?xml version=\"1.0\"?><COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" "
       "version=\"1.4.1\"><asset/><library_geometries>" +
       triangleGeometry("g", 0, true, nullptr) +
       "</library_geometries><library_visual_scenes><visual_scene id=\"s\"><node id=\"n\" "
       "name=\"Tri\"><instance_geometry url=\"#g\"/></node></visual_scene>"
       "</library_visual_scenes></COLLADA>";
   AppMesh* mesh = capture(text);
   ASSERT_NE(mesh, nullptr);
   EXPECT_EQ(mesh->points.size(), 3u);
   EXPECT_EQ(mesh->indices.size(), 3u);
   // capture() has already taken the first frame, so this is the second.
   mesh->captureFrame(TSShapeLoader::DefaultTime, MatrixF());
   EXPECT_EQ(mesh->points.size(), 6u) << "a second frame of positions";
   // The geometry has no texture input, yet there is still one coordinate per point in every
   // frame.
   EXPECT_EQ(mesh->texCoords.size(), 6u) << "a second frame of texture coordinates";
   EXPECT_EQ(mesh->normals.size(), 6u);
   EXPECT_EQ(mesh->primitives.size(), 1u) << "records and indices are built once";
   EXPECT_EQ(mesh->indices.size(), 3u);

   // A symbol without a bound material adds one named material and keeps answering no material.
   ColladaAppMesh* collada = static_cast<ColladaAppMesh*>(mesh);
   // The material list is static and may already hold entries, so the test measures growth and not
   // an absolute size.
   const U32 before = TSShapeLoader::sharedMaterials.size();
   EXPECT_EQ(collada->findMaterialIndex("paint"), U32(TSPrimitive::NoMaterial));
   EXPECT_EQ(collada->findMaterialIndex("paint"), U32(TSPrimitive::NoMaterial));
   // A null symbol gets the same answer but must add no material, or the count below would grow by
   // two.
   EXPECT_EQ(collada->findMaterialIndex(nullptr), U32(TSPrimitive::NoMaterial));
   EXPECT_EQ(TSShapeLoader::sharedMaterials.size(), before + 1);
   // The list holds plain pointers, and shrinking it does not free what they point to, so the
   // added materials are deleted first.
   for (U32 i = before; i < TSShapeLoader::sharedMaterials.size(); i++)
      delete TSShapeLoader::sharedMaterials[i];
   TSShapeLoader::sharedMaterials.setSize(before);
}

TEST_F(ColladaMorphTest, ATargetWithoutTheBasesPrimitivesIsNotRead)
{
   std::string text = morphDocument({"relative", "RELATIVE", "1 0", 2, true, nullptr, nullptr});
   // Must repeat the arguments morphDocument() uses for this target. If the two texts differed,
   // find() would fail and replace() would throw.
   const std::string target = triangleGeometry("up10", 10, true, nullptr);
   // Keeps the sources and vertices and drops the triangles, so the target still resolves but has
   // no primitives to set against the base's.
   const std::string bare = target.substr(0, target.find("<triangles")) + "</mesh></geometry>";
   text.replace(text.find(target), target.size(), bare);
   VL2Test::ConsoleCapture console;
   AppMesh* mesh = capture(text);
   ASSERT_NE(mesh, nullptr);
   EXPECT_TRUE(
       console.contains("Failed to get vertex data for up10. Primitives do not match base geometry."));
   ASSERT_EQ(mesh->points.size(), 3u);
   // Had the target been read, its weight of 1 would have raised every point to z = 10.
   for (const Point3F& point : mesh->points)
      EXPECT_EQ(point.z, 0.0f) << "the unread target adds the base's own values, none of its lift";
}
