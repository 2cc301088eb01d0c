// Repairs made to parsed COLLADA documents: each case's document before and after, the warnings
// given, and that a document reused from the last parse is not repaired twice.

#include "support/machineRootMount.h"
#include "support/testSupport.h"
#include "ts/collada/colladaAppMaterial.h"
#include "ts/collada/colladaAppNode.h"
#include "ts/collada/colladaShapeLoader.h"
#include "ts/collada/colladaUtils.h"

#include <dae.h>
#include <dae/daeSIDResolver.h>
#include <dae/daeURI.h>
#include <dom/domImage.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using ColladaUtils::childrenNamed;

namespace
{
// The asset text is placed before the body, and with none given the document has an empty asset
// element, which is the case of no authoring tool. One visual scene is appended after every body,
// so a body may bring its own scene library but must not reuse the id "s".
std::string collada(const std::string& body, const std::string& asset = "")
{
   return "<?xml version=\"1.0\"?><COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" "
          "version=\"1.4.1\"><asset>" +
          asset + "</asset>" + body +
          "<library_visual_scenes><visual_scene id=\"s\"/></library_visual_scenes></COLLADA>";
}

// The tool name sits in the second contributor, behind one that has an author alone. A lookup that
// stopped at the first contributor would find no tool, and the cases that expect warnings would
// fail.
std::string tool(const std::string& name)
{
   return "<contributor><author>a</author></contributor><contributor><authoring_tool>" + name +
          "</authoring_tool></contributor>";
}

/// The "Warning: " lines printed, without the prefix.
std::vector<std::string> warnings(const VL2Test::ConsoleCapture& capture)
{
   // The order of printing is kept, so cases can tell by index which repair spoke first. Searching
   // backwards from position 0 can match at the start of a line alone, so a line with the prefix
   // further in is left out; 9 is the length of the prefix.
   std::vector<std::string> out;
   for (const std::string& line : capture.lines())
      if (line.rfind("Warning: ", 0) == 0)
         out.push_back(line.substr(9));
   return out;
}

// Parsed documents are kept in a database that outlives a single case, so it is emptied both
// before and after each one. Otherwise a case could be handed a document repaired by another and
// see no warnings.
class ColladaFixupTest : public ::testing::Test
{
protected:
   void SetUp() override { clearColladaDatabase(); }
   void TearDown() override { clearColladaDatabase(); }

   // Every document is opened under the same path, so the database has to be emptied first or an
   // earlier parse could be taken for this one. Clearing the capture limits warnings() to this
   // parse. Elements fetched before the call belong to the previous document and must be looked up
   // again.
   daeElement* open(const std::string& text)
   {
      capture.clear();
      clearColladaDatabase();
      root = openColladaDocumentFromMemory("/tmp/fixupTest.dae", text.c_str(), U32(text.size()));
      return root;
   }
   // Resolves against the current root, so a successful open() must come first. Cases also rely on
   // getting null for an id the document lacks, as when no clip was added.
   daeElement* byId(const char* id)
   {
      return ColladaUtils::resolveUrl(root, (std::string("#") + id).c_str());
   }

   // Shared by all parses of a case, so text from one parse stays until it is cleared; open() does
   // that, while a case that reads a file by path has to do it itself.
   VL2Test::ConsoleCapture capture;
   // Null until open() succeeds, and overwritten by each call, also with null on failure. Cases
   // therefore assert on the result before they use byId().
   daeElement* root = nullptr;
};

// The argument is pasted as it stands into the tag of the second effect: opaque="A_ONE" gives that
// effect a mode of its own, and an empty string leaves it without one, like the first. The third
// effect has no transparent element and must be passed over without a warning.
std::string transparentEffects(const std::string& secondOpaque)
{
   return "<library_effects>"
          "<effect id=\"fx1\"><profile_COMMON><technique sid=\"t\"><phong><transparent><color>0.5 0.5 0.5 "
          "1</color></transparent></phong></technique></profile_COMMON></effect>"
          "<effect id=\"fx2\"><profile_COMMON><technique sid=\"t\"><lambert><transparent " +
          secondOpaque +
          "><color>0.5 0.5 0.5 1</color></transparent></lambert></technique></profile_COMMON></effect>"
          "<effect id=\"fx3\"><profile_COMMON><technique sid=\"t\"><blinn/></technique></profile_COMMON>"
          "</effect></library_effects>";
}

// Looks under phong and then lambert, which covers fx1 and fx2. It must not be called for fx3,
// whose blinn shading matches neither and would leave a null pointer to be followed.
daeElement* transparentOf(daeElement* effect)
{
   daeElement* technique = effect->getChild("profile_COMMON")->getChild("technique");
   daeElement* shading =
       technique->getChild("phong") ? technique->getChild("phong") : technique->getChild("lambert");
   return shading->getChild("transparent");
}
} // namespace

TEST_F(ColladaFixupTest, TransparentModeFollowsTheAuthoringTool)
{
   struct Row
   {
      const char* tool;
      const char* secondOpaque;
      // One warning is expected per effect changed: 2 when both transparent elements lack the
      // attribute, 1 when the second already has it, and 0 when the tool is not one whose files
      // are repaired.
      U32 warnings;
   };
   // The first row shows that a name followed by a version still counts, and the lower-case row
   // that the comparison respects case: "google sketchup" is expected to change nothing.
   const Row rows[] = {
       {"Google SketchUp 8.0.4811", "", 2},  {"FBX COLLADA exporter", "opaque=\"A_ONE\"", 1},
       {"Illusoft Collada Exporter", "", 2}, {"FCollada", "", 2},
       {"google sketchup", "", 0},           {"Blender 2.79", "", 0},
   };
   for (const Row& row : rows)
   {
      ASSERT_NE(open(collada(transparentEffects(row.secondOpaque), tool(row.tool))), nullptr) << row.tool;
      const std::vector<std::string> lines = warnings(capture);
      ASSERT_EQ(lines.size(), row.warnings) << row.tool;
      daeElement* first = transparentOf(byId("fx1"));
      daeElement* second = transparentOf(byId("fx2"));
      if (row.warnings == 0)
      {
         // The schema gives this attribute a default, so its value alone would not show whether it
         // had been written. Asking if it is set does.
         EXPECT_FALSE(first->isAttributeSet("opaque")) << row.tool;
         EXPECT_FALSE(second->isAttributeSet("opaque")) << row.tool;
         continue;
      }
      EXPECT_EQ(lines[0], "Setting <transparent> \"opaque\" attribute to RGB_ZERO for fx1 <effect>");
      EXPECT_TRUE(first->isAttributeSet("opaque"));
      EXPECT_EQ(first->getAttribute("opaque"), "RGB_ZERO") << row.tool;
      // With 1 warning the second effect must still read A_ONE, which shows that a mode written in
      // the file is never replaced. With 2 warnings both effects end up as RGB_ZERO.
      EXPECT_EQ(second->getAttribute("opaque"), row.warnings == 2 ? "RGB_ZERO" : "A_ONE") << row.tool;
   }
   // Without an authoring tool nothing changes.
   ASSERT_NE(open(collada(transparentEffects(""))), nullptr);
   EXPECT_TRUE(warnings(capture).empty());
}

TEST_F(ColladaFixupTest, ImageUrisAreRepaired)
{
   struct Row
   {
      const char* written;
      const char* repaired;
      U32 warnings;
   };
   const Row rows[] = {
       {"file://wood.png", "wood.png", 1},
       {"C:\\art\\wood.png", "C:/art/wood.png", 1},
       {"file://C:\\wood.png", "file://C:/wood.png", 1},
       {"textures/wood.png", "textures/wood.png", 0},
       {"file:///textures/wood.png", "file:///textures/wood.png", 0},
   };
   for (const Row& row : rows)
   {
      // The second image has no init_from at all; the repair has to step over it, and the exact
      // warning count shows that it says nothing about it.
      ASSERT_NE(open(collada(std::string("<library_images><image id=\"img\"><init_from>") + row.written +
                             "</init_from></image><image id=\"empty\"/></library_images>")),
                nullptr)
          << row.written;
      const std::vector<std::string> lines = warnings(capture);
      ASSERT_EQ(lines.size(), row.warnings) << row.written;
      if (row.warnings)
      {
         // The message quotes the text as written in the file, not the repaired form.
         EXPECT_EQ(lines[0], std::string("Fixup invalid URI in img: \"") + row.written + "\"");
      }
      // The typed element is needed to reach the value as a URI object. Its original string is
      // compared because the resolved form would also carry the location of the document.
      auto* initFrom = daeSafeCast<ColladaDOM141::domImage::domInit_from>(byId("img")->getChild("init_from"));
      ASSERT_NE(initFrom, nullptr);
      EXPECT_EQ(initFrom->getValue().originalStr(), row.repaired) << row.written;
   }
}

TEST_F(ColladaFixupTest, DiffuseTextureNamingAnImageGainsSamplerAndSurface)
{
   // The texture of fx names the image id directly, where the format expects the sid of a sampler
   // parameter. Readers that follow texture, sampler, surface and image in turn would find nothing
   // under that name.
   const std::string body =
       "<library_images><image id=\"wood-image\"><init_from>wood.png</init_from></image></library_images>"
       "<library_materials><material id=\"m\" name=\"Wood\"><instance_effect url=\"#fx\"/></material>"
       "</library_materials><library_effects><effect id=\"fx\"><profile_COMMON><technique sid=\"t\">"
       "<phong><diffuse><texture texture=\"wood-image\" texcoord=\"uv\"/></diffuse></phong>"
       "</technique></profile_COMMON></effect>"
       // A texture naming a sampler is already regular.
       "<effect id=\"fx2\"><profile_COMMON><newparam sid=\"samp\"><sampler2D><source>surf</source>"
       "</sampler2D></newparam><technique sid=\"t\"><lambert><diffuse><texture texture=\"samp\" "
       "texcoord=\"uv\"/></diffuse></lambert></technique></profile_COMMON></effect></library_effects>";
   ASSERT_NE(open(collada(body)), nullptr);
   const std::vector<std::string> lines = warnings(capture);
   ASSERT_EQ(lines.size(), 1u);
   EXPECT_EQ(lines[0], "Fixup fx <diffuse>.<texture> pointing at <image> instead of <sampler2D>");

   daeElement* effect = byId("fx");
   daeElement* texture = ColladaUtils::findDiffuseInput(effect)->getChild("texture");
   // The new names are the image id with a suffix: "wood-image" gives "wood-image-sampler" and
   // "wood-image-surface". The checks below walk the chain from texture to sampler to surface and
   // end at the image id.
   EXPECT_EQ(texture->getAttribute("texture"), "wood-image-sampler");
   // The sid is resolved with the effect as its starting point, so this also proves that the
   // parameter was put where a lookup from that effect finds it.
   daeElement* sampler = daeSidRef("wood-image-sampler", effect).resolve().elt;
   ASSERT_NE(sampler, nullptr);
   EXPECT_EQ(sampler->getChild("sampler2D")->getChild("source")->getCharData(), "wood-image-surface");
   daeElement* surfaceParam = daeSidRef("wood-image-surface", effect).resolve().elt;
   ASSERT_NE(surfaceParam, nullptr);
   daeElement* surface = surfaceParam->getChild("surface");
   ASSERT_NE(surface, nullptr);
   EXPECT_EQ(surface->getAttribute("type"), "2D");
   EXPECT_EQ(surface->getChild("init_from")->getCharData(), "wood-image");
   EXPECT_EQ(surface->getChild("format")->getCharData(), "A8R8G8B8");
   // Still the one parameter it was written with, so the regular effect gained neither a sampler
   // nor a surface.
   EXPECT_EQ(childrenNamed(byId("fx2")->getChild("profile_COMMON"), "newparam").size(), 1u);

   // The material reader reaches the image through the new sampler and surface.
   ColladaAppMaterial material(byId("m"));
   // The image file is wood.png and the expected map name is "wood", without the extension.
   EXPECT_STREQ(material.diffuseMap().chars(), "wood");
}

TEST_F(ColladaFixupTest, BindShapeMatrixThatHasNoInverseIsReported)
{
   auto controller = [](const char* id, const char* matrix)
   {
      return std::string("<controller id=\"") + id + "\"><skin source=\"#g\"><bind_shape_matrix>" + matrix +
             "</bind_shape_matrix></skin></controller>";
   };
   // The third row of "flat" is all zeros, so its determinant is 0. For "fine" it is 2 * 2 * 2 =
   // 8. For "tiny" it is 0.01 * 0.01 * 0.01 = 0.000001, not zero but still expected to be
   // reported: a determinant very close to zero counts as having no inverse.
   const std::string text =
       collada("<library_controllers>" + controller("flat", "1 0 0 0 0 1 0 0 0 0 0 0 0 0 0 1") +
               controller("fine", "2 0 0 1 0 2 0 0 0 0 2 0 0 0 0 1") +
               controller("tiny", "0.01 0 0 0 0 0.01 0 0 0 0 0.01 0 0 0 0 1") + "</library_controllers>");
   ASSERT_NE(open(text), nullptr);
   const std::vector<std::string> lines = warnings(capture);
   ASSERT_EQ(lines.size(), 2u);
   EXPECT_EQ(lines[0], "<bind_shape_matrix> in flat <controller> is not invertible (may cause problems with "
                       "skinning)");
   EXPECT_EQ(lines[1], "<bind_shape_matrix> in tiny <controller> is not invertible (may cause problems with "
                       "skinning)");
}

TEST_F(ColladaFixupTest, JointsGivenByNumberTakeTheJointNames)
{
   // The weights take their joints from a float array, while the joints element lists them by
   // name. INV_BIND_MATRIX comes before JOINT there, so the name list must be picked by its
   // semantic and not by its position.
   const std::string text = collada(
       "<library_controllers><controller id=\"c\"><skin source=\"#g\">"
       "<source id=\"names\"><Name_array id=\"names-a\" count=\"1\">bone</Name_array></source>"
       "<source id=\"numbers\"><float_array id=\"numbers-a\" count=\"1\">0</float_array></source>"
       "<source id=\"w\"><float_array id=\"w-a\" count=\"1\">1</float_array></source>"
       "<joints><input semantic=\"INV_BIND_MATRIX\" source=\"#w\"/><input semantic=\"JOINT\" "
       "source=\"#names\"/></joints>"
       "<vertex_weights count=\"1\"><input semantic=\"JOINT\" source=\"#numbers\" offset=\"0\"/>"
       "<input semantic=\"WEIGHT\" source=\"#w\" offset=\"1\"/><vcount>1</vcount><v>0 0</v></vertex_weights>"
       "</skin></controller></library_controllers>");
   ASSERT_NE(open(text), nullptr);
   // This repair prints nothing, so the input sources below are the sole evidence that it ran.
   EXPECT_TRUE(warnings(capture).empty());
   daeElement* weights = byId("c")->getChild("skin")->getChild("vertex_weights");
   std::vector<daeElement*> inputs = childrenNamed(weights, "input");
   ASSERT_EQ(inputs.size(), 2u);
   // Sources are compared by the element they lead to, so the check holds however the reference is
   // spelled after the repair.
   EXPECT_EQ(ColladaUtils::resolveUrl(inputs[0], inputs[0]->getAttribute("source").c_str()), byId("names"));
   // The weights are a float array too, yet must keep their source: the change applies to the
   // JOINT input alone.
   EXPECT_EQ(ColladaUtils::resolveUrl(inputs[1], inputs[1]->getAttribute("source").c_str()), byId("w"));

   // Without a JOINT input among the <joints> the numbers stay.
   std::string noNames = text;
   const std::string named = "<input semantic=\"JOINT\" source=\"#names\"/>";
   // The searched text has to match the document above letter for letter. If it were not found,
   // replace() would throw for a position past the end.
   noNames.replace(noNames.find(named), named.size(), "");
   ASSERT_NE(open(noNames), nullptr);
   weights = byId("c")->getChild("skin")->getChild("vertex_weights");
   inputs = childrenNamed(weights, "input");
   ASSERT_EQ(inputs.size(), 2u);
   EXPECT_EQ(ColladaUtils::resolveUrl(inputs[0], inputs[0]->getAttribute("source").c_str()), byId("numbers"));

   // Joints the weights already give by name keep their own list.
   std::string byName = text;
   // The trailing word ties the match to the input of the weights, the one place where this source
   // is followed by an offset. The replacement repeats it so that the attribute survives.
   const std::string numbered = "source=\"#numbers\" offset";
   byName.replace(byName.find(numbered), numbered.size(), "source=\"#others\" offset");
   byName.insert(byName.find("<source id=\"names\">"),
                 "<source id=\"others\"><Name_array id=\"others-a\" count=\"1\">bone</Name_array></source>");
   ASSERT_NE(open(byName), nullptr);
   weights = byId("c")->getChild("skin")->getChild("vertex_weights");
   inputs = childrenNamed(weights, "input");
   ASSERT_EQ(inputs.size(), 2u);
   EXPECT_EQ(ColladaUtils::resolveUrl(inputs[0], inputs[0]->getAttribute("source").c_str()), byId("others"));
}

TEST_F(ColladaFixupTest, AnimationsWithoutClipsGetOneCyclicClip)
{
   // The animations are spread over two libraries, one has no id to be referred to by, and one
   // holds a nested animation, so gathering them has to handle all three.
   const std::string body = "<library_animations><animation id=\"a0\"/><animation/></library_animations>"
                            "<library_animations><animation id=\"a2\"><animation id=\"nested\"/></animation>"
                            "</library_animations>";
   struct Row
   {
      const char* name;
      std::string clips;
      bool added;
   };
   const Row rows[] = {
       {"no clip library", "", true},
       {"an empty clip library", "<library_animation_clips/>", true},
       {"a clip already",
        "<library_animation_clips><animation_clip id=\"walk\" start=\"0\" end=\"1\">"
        "<instance_animation url=\"#a0\"/></animation_clip></library_animation_clips>",
        false},
   };
   for (const Row& row : rows)
   {
      ASSERT_NE(open(collada(body + row.clips)), nullptr) << row.name;
      const std::vector<std::string> lines = warnings(capture);
      // The id under which the added clip is expected; in the row that already has a clip, nothing
      // may be found under it.
      daeElement* clip = byId("dummy_ambient_clip");
      if (!row.added)
      {
         EXPECT_TRUE(lines.empty()) << row.name;
         EXPECT_EQ(clip, nullptr) << row.name;
         continue;
      }
      ASSERT_EQ(lines.size(), 1u) << row.name;
      EXPECT_EQ(lines[0], "Creating cyclic animation clip to hold all animations");
      ASSERT_NE(clip, nullptr) << row.name;
      // For the row with an empty clip library this means the library was filled, not joined by a
      // second one.
      EXPECT_EQ(childrenNamed(root, "library_animation_clips").size(), 1u) << row.name;
      EXPECT_EQ(clip->getParent(), childrenNamed(root, "library_animation_clips")[0]);
      EXPECT_EQ(clip->getAttribute("name"), "ambient");
      EXPECT_TRUE(clip->isAttributeSet("start") && clip->isAttributeSet("end"));
      EXPECT_EQ(clip->getAttribute("start"), "0");
      const std::vector<daeElement*> instances = childrenNamed(clip, "instance_animation");
      // The three top-level animations from both libraries. The nested one gets no instance of its
      // own, since it is part of a2.
      ASSERT_EQ(instances.size(), 3u) << row.name;
      // The animation without an id must be given one before a url can point to it. The 1 in the
      // made-up id agrees with its place when counting from 0: a0 is 0, the unnamed one 1, a2 is
      // 2.
      const char* ids[] = {"a0", "dummy-animation-id1", "a2"};
      for (size_t i = 0; i < 3; i++)
      {
         daeElement* target =
             ColladaUtils::resolveUrl(instances[i], instances[i]->getAttribute("url").c_str());
         ASSERT_NE(target, nullptr) << ids[i];
         EXPECT_EQ(target->getAttribute("id"), ids[i]);
         EXPECT_EQ(target, byId(ids[i]));
      }
      daeElement* technique = ColladaExtension::findTechnique(clip, "Korvex");
      ASSERT_NE(technique, nullptr);
      ASSERT_NE(technique->getChild("cyclic"), nullptr);
      EXPECT_EQ(technique->getChild("cyclic")->getCharData(), "1");
   }
   // Clip libraries without animations to hold stay untouched.
   ASSERT_NE(open(collada("<library_animations/>")), nullptr);
   // An animation library with nothing in it must produce neither a warning nor an empty clip
   // library.
   EXPECT_TRUE(warnings(capture).empty());
   EXPECT_TRUE(childrenNamed(root, "library_animation_clips").empty());
}

TEST_F(ColladaFixupTest, MissingVisibilityTargetsAreCreated)
{
   auto channel = [](const char* target)
   { return std::string("<channel source=\"#samp\" target=\"") + target + "\"/>"; };
   const std::string samplerBody =
       "<source id=\"in\"><float_array id=\"in-a\" count=\"2\">0 1</float_array></source>"
       "<sampler id=\"samp\"><input semantic=\"INPUT\" source=\"#in\"/><input semantic=\"OUTPUT\" "
       "source=\"#in\"/></sampler>";
   // Of the six channels, three need a repair. The translate target exists, "nowhere" names no
   // node to add to, and the channel for node15 has a plain source where a sampler belongs. The
   // clip is there so that no cyclic clip is created, whose warning would upset the count.
   const std::string text = collada(
       "<library_animations><animation id=\"a\">" + samplerBody + channel("node12/visibility") +
       channel("node13/VISIBILITY") + channel("node12/translate") + channel("nowhere/visibility") +
       "<animation id=\"inner\">" + channel("node14/visibility") +
       "<channel source=\"#in\" target=\"node15/visibility\"/></animation></animation>"
       "<animation id=\"clipped\"/></library_animations>"
       "<library_animation_clips><animation_clip id=\"c\"><instance_animation url=\"#a\"/></animation_clip>"
       "</library_animation_clips>"
       "<library_visual_scenes><visual_scene id=\"vs\">"
       "<node id=\"node12\"><translate sid=\"translate\">0 0 0</translate></node>"
       "<node id=\"node13\"><extra><technique "
       "profile=\"MAX3D\"><visibility>1</visibility></technique></extra></node>"
       "<node id=\"node14\"/><node id=\"node15\"/></visual_scene></library_visual_scenes>");
   ASSERT_NE(open(text), nullptr);
   const std::vector<std::string> lines = warnings(capture);
   ASSERT_EQ(lines.size(), 3u);
   EXPECT_EQ(lines[0], "Creating missing visibility animation target: node12/visibility");
   // The target is quoted with the capitals of the channel, though the sid given to the element is
   // lower case.
   EXPECT_EQ(lines[1], "Creating missing visibility animation target: node13/VISIBILITY");
   // This channel belongs to an animation inside another, so nested animations have to be searched
   // as well.
   EXPECT_EQ(lines[2], "Creating missing visibility animation target: node14/visibility");

   for (const char* target : {"node12/visibility", "node14/visibility"})
   {
      // The channel's own target text is used for the lookup, first the node id and then the sid,
      // so this passes only if the animation can now find its element.
      daeElement* made = daeSidRef(target, root).resolve().elt;
      ASSERT_NE(made, nullptr) << target;
      EXPECT_STREQ(made->getElementName(), "visibility");
      EXPECT_EQ(made->getParent()->getAttribute("profile"), "FCOLLADA");
   }
   // The existing element was given the sid, nothing added.
   daeElement* node13 = byId("node13");
   EXPECT_EQ(childrenNamed(node13, "extra").size(), 1u);
   EXPECT_EQ(node13->getDescendant("visibility")->getAttribute("sid"), "visibility");
   // The skipped channel must leave its node untouched, without even an empty technique.
   EXPECT_EQ(ColladaExtension::findTechnique(byId("node15"), "FCOLLADA"), nullptr);
}

TEST_F(ColladaFixupTest, AVisibilityWhoseTextIsNoNumberKeepsItsDefault)
{
   // A malformed or empty visibility leaves the node shown rather than reading as 0.
   auto node = [](const char* id, const char* visibility)
   {
      return std::string("<node id=\"") + id + "\"><extra><technique profile=\"FCOLLADA\"><visibility>" +
             visibility + "</visibility></technique></extra></node>";
   };
   ASSERT_NE(open(collada("<library_visual_scenes><visual_scene id=\"vs\">" + node("quarter", "0.25") +
                          node("word", "abc") + node("empty", "") + "<node id=\"none\"/>" +
                          "</visual_scene></library_visual_scenes>")),
             nullptr);
   // The 0.25 row shows that a readable number is really used; without it, a reader that gave 1
   // for everything would pass. The last row has no visibility element at all and sets the default
   // that the malformed ones must match.
   const struct
   {
      const char* id;
      F32 visibility;
   } rows[] = {{"quarter", 0.25f}, {"word", 1.0f}, {"empty", 1.0f}, {"none", 1.0f}};
   for (const auto& row : rows)
   {
      daeElement* element = byId(row.id);
      ASSERT_NE(element, nullptr) << row.id;
      ColladaAppNode appNode(element, nullptr);
      EXPECT_FLOAT_EQ(appNode.visibilityAt(-1.0f), row.visibility) << row.id;
   }
}

TEST_F(ColladaFixupTest, RepairsRunInOrderOncePerParse)
{
   VL2Test::MachineRootMount mount;
   VL2Test::TempFolder folder;
   // One document that needs each repair that prints a warning. The image serves two of them: its
   // URI is malformed, and the texture names it directly instead of a sampler.
   const std::string text = collada(
       "<library_images><image id=\"img\"><init_from>file://wood.png</init_from></image></library_images>"
       "<library_effects><effect id=\"fx\"><profile_COMMON><technique sid=\"t\"><phong><diffuse><texture "
       "texture=\"img\" texcoord=\"uv\"/></diffuse><transparent><color>1 1 1 1</color></transparent>"
       "</phong></technique></profile_COMMON></effect></library_effects>"
       "<library_controllers><controller id=\"c\"><skin source=\"#g\"><bind_shape_matrix>0 0 0 0 0 0 0 0 0 0 "
       "0 0 0 0 0 0</bind_shape_matrix></skin></controller></library_controllers>"
       "<library_animations><animation id=\"a\"><source id=\"in\"><float_array id=\"in-a\" count=\"1\">0"
       "</float_array></source><sampler id=\"samp\"><input semantic=\"INPUT\" source=\"#in\"/></sampler>"
       "<channel source=\"#samp\" target=\"n/visibility\"/></animation></library_animations>"
       "<library_visual_scenes><visual_scene id=\"vs\"><node "
       "id=\"n\"/></visual_scene></library_visual_scenes>",
       tool("Google SketchUp 8.0.4811"));
   folder.write("all.dae", text);
   const Korvex::Path path(folder.file("all.dae").c_str());
   // The read below goes by path and not through open(), so the capture is cleared by hand to hold
   // the output of this parse alone.
   capture.clear();
   ASSERT_NE(readColladaDocument(path), nullptr);
   // The order is that of the repairs, not of the document: the image library comes first in the
   // text, yet the texture warning precedes the URI one. Comparing whole lists pins both the order
   // and the absence of further warnings.
   const std::vector<std::string> expected = {
       "Fixup fx <diffuse>.<texture> pointing at <image> instead of <sampler2D>",
       "Fixup invalid URI in img: \"file://wood.png\"",
       "Setting <transparent> \"opaque\" attribute to RGB_ZERO for fx <effect>",
       "<bind_shape_matrix> in c <controller> is not invertible (may cause problems with skinning)",
       "Creating cyclic animation clip to hold all animations",
       "Creating missing visibility animation target: n/visibility",
   };
   EXPECT_EQ(warnings(capture), expected);
   // The unchanged document is reused as it was repaired.
   capture.clear();
   // The file has not been written since the first read, so no new parse is due, and silence shows
   // that the repairs did not run again.
   ASSERT_NE(readColladaDocument(path), nullptr);
   EXPECT_TRUE(warnings(capture).empty());
   // Exactly one clip tells two failures apart: none would mean a fresh parse without repairs, and
   // two would mean the repair had been applied again to its own result.
   EXPECT_EQ(
       childrenNamed(childrenNamed(readColladaDocument(path), "library_animation_clips")[0], "animation_clip")
           .size(),
       1u);
}
