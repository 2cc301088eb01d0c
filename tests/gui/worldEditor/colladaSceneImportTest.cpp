// A COLLADA document's lights placed in the level (loadColladaLights) and its contents listed in the
// import dialog's tree (enumColladaForImport), both called from script on hand-written documents:
// light kinds, colours and attenuations, node transforms under units and up axes, target groups and
// base objects; the tree's rows, counters and fields, archives, caches and refused arguments.

#include "console/console.h"
#include "console/sim.h"
#include "console/simSet.h"
#include "gameObjects/world/pointLight.h"
#include "gui/controls/guiTreeViewCtrl.h"
#include "gui/guiTestSupport.h"
#include "scene/sceneManager.h"
#include "support/testSupport.h"
#include "ts/collada/colladaShapeLoader.h"
#include "ts/tsShape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Puts the pieces into a document with a single visual scene. They are inserted as they are, so
// each has to be well-formed XML; an empty asset leaves the asset element empty, which tests the
// default unit and axis.
std::string colladaDocument(const std::string& asset, const std::string& libraries, const std::string& nodes)
{
   return "<?xml version=\"1.0\"?>\n<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" "
          "version=\"1.4.1\">\n<asset>" +
          asset + "</asset>\n" + libraries + "\n<library_visual_scenes><visual_scene id=\"scene\">" + nodes +
          "</visual_scene></library_visual_scenes>\n</COLLADA>\n";
}

// Nodes refer to these by "#" and the id. "sp" gives only a linear attenuation and "plain" gives
// neither colour nor attenuation, so both show which defaults are filled in. "bare" has no common
// technique and cannot become a light.
const char* const kLights =
    "<library_lights>"
    "<light id=\"amb\"><technique_common><ambient><color>0.1 0.2 "
    "0.3</color></ambient></technique_common></light>"
    "<light id=\"dir\"><technique_common><directional><color>0.5 0.5 0.5</color></directional>"
    "</technique_common></light>"
    "<light id=\"pt\"><technique_common><point><color>1 0 0</color>"
    "<constant_attenuation>0.5</constant_attenuation><linear_attenuation>0.25</linear_attenuation>"
    "<quadratic_attenuation>0.125</quadratic_attenuation></point></technique_common></light>"
    "<light id=\"sp\"><technique_common><spot><color>0 1 0</color><linear_attenuation>2</linear_attenuation>"
    "<falloff_angle>30</falloff_angle></spot></technique_common></light>"
    "<light id=\"plain\"><technique_common><point/></technique_common></light>"
    "<light id=\"bare\"><extra/></light>"
    "</library_lights>";

// Reads until the text ends or something is not a number. The result may be shorter than expected,
// even empty, so callers check its size before they index it.
std::vector<float> numbers(const std::string& text)
{
   std::istringstream in(text);
   std::vector<float> values;
   for (float v; in >> v;)
      values.push_back(v);
   return values;
}

class ColladaSceneImportTest : public GuiTest::GuiFixture
{
protected:
   void SetUp() override
   {
      // The base comes first because the eval() call below needs the console it sets up.
      GuiTest::GuiFixture::SetUp();
      SceneManager::createGlobal();
      clearColladaDatabase();
      // The script function gathers the loader's progress texts in $progress, each followed by a
      // semicolon, so that "Import failed" and then "Load complete" read as "Import failed;Load
      // complete;". Nothing here empties the variable; a test that needs a fresh record writes an
      // empty text to it first.
      eval("new GuiControlProfile(TreeProfile) { fontType = \"Arial\"; fontSize = 14; };"
           "new GuiTreeViewCtrl(Tree) { profile = TreeProfile; };"
           "function updateTSShapeLoadProgress(%fraction, %text) { $progress = $progress @ %text @ \";\"; }");
      tree = named<GuiTreeViewCtrl>("Tree");
   }
   void TearDown() override
   {
      clearColladaDatabase();
      GuiTest::GuiFixture::TearDown();
      // The scene manager goes after the base fixture, so anything the base takes down can still
      // reach it.
      SceneManager::destroyGlobal();
   }

   /// Writes a document into the game folder and answers its path.
   std::string write(const std::string& name, const std::string& text)
   {
      const std::string path = gameFile(name);
      // Allows names with folders in them, such as "archive/doc.dae".
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      // The temporary stream is closed at the end of this statement, so the document is complete
      // on disk before its path is handed to a script call.
      std::ofstream(path, std::ios::binary) << text;
      return path;
   }
   // Runs the expression in script and returns its value as text. A true result reads "1" and a
   // false one "0"; a call refused for its number of arguments reads as an empty text, which keeps
   // refusal and failure apart.
   std::string evalText(const std::string& expression)
   {
      eval(("$result = " + expression + ";").c_str());
      return Con::readVariable("$result");
   }
   bool printed(const std::string& text)
   {
      // Whole lines are compared, so part of a message is not enough; every line captured so far
      // in the test is searched.
      for (const ConsoleTest::LevelCapture::Line& line : mCapture.all())
         if (line.text == text)
            return true;
      return false;
   }
   // Gives null when no object has the name, which some tests use to show that nothing was
   // created.
   template<class T> T* object(const char* name) { return Sim::lookupObjectOf<T>(name); }
   Point3F positionOf(const char* name)
   {
      SceneObject* found = object<SceneObject>(name);
      EXPECT_NE(found, nullptr) << name;
      // NaN fails every EXPECT_NEAR, so a missing object also fails the position check that
      // follows, without a null pointer being read.
      return found ? found->transformRef().getPosition() : Point3F(NAN, NAN, NAN);
   }
   // The tolerance is absolute. Near 300, the largest coordinate used here, neighbouring floats
   // are about 0.00003 apart, so it leaves room for only a few rounding steps.
   static void expectNear(const Point3F& got, const Point3F& want, const char* what)
   {
      EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
      EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
      EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
   }

   /// The tree's items as "parent text/text=value" lines, depth first.
   std::vector<std::string> rows()
   {
      std::vector<std::string> lines;
      // An explicit stack stands in for recursion. The item pushed last is taken first, so
      // siblings are pushed from last to first and come out in tree order, with all of an item's
      // descendants ahead of its next sibling.
      std::vector<std::pair<const GuiTreeViewCtrl::TreeItem*, std::string>> pending;
      std::vector<const GuiTreeViewCtrl::TreeItem*> tops;
      for (const GuiTreeViewCtrl::TreeItem* item = tree->firstRootItem(); item; item = item->next)
         tops.push_back(item);
      for (auto at = tops.rbegin(); at != tops.rend(); ++at)
         pending.push_back({*at, ""});
      while (!pending.empty())
      {
         // Copies the pair out before it is popped, as a reference would dangle after the next
         // line.
         auto [item, prefix] = pending.back();
         pending.pop_back();
         // The path leads down from the top item and serves as prefix for the children: "Shape",
         // then "Shape/Root", then "Shape/Root/Root".
         const std::string path = prefix + item->getText();
         lines.push_back(path + "=" + item->getValue());
         std::vector<const GuiTreeViewCtrl::TreeItem*> children;
         for (const GuiTreeViewCtrl::TreeItem* child = item->firstChild; child; child = child->next)
            children.push_back(child);
         for (auto at = children.rbegin(); at != children.rend(); ++at)
            pending.push_back({*at, path + "/"});
      }
      return lines;
   }
   // The import leaves its counters, unit and axis as fields on the tree control, and this reads
   // one of them as text.
   std::string field(const char* name) { return tree->lookupFieldValue(intern(name), nullptr); }
   static StringTableEntry intern(const char* text) { return TSShape::internName(text); }

   // Set in SetUp() to the control the script created there; the fixture does not delete it
   // itself.
   GuiTreeViewCtrl* tree = nullptr;
};
} // namespace

// --- lights --------------------------------------------------------------------------------------------

TEST_F(ColladaSceneImportTest, LightsOfEachKindGoIntoMissionGroup)
{
   // Six nodes but five lights: Bulb has no light of its own and only moves its child, so Lamp
   // ends at (4, 0, 0) + (0, 1, 0) = (4, 1, 0).
   const std::string path =
       write("lights.dae",
             colladaDocument(
                 "", kLights,
                 "<node name=\"Sun\"><translate>1 2 3</translate><instance_light url=\"#amb\"/></node>"
                 "<node name=\"Key\"><translate>0 0 5</translate><instance_light url=\"#dir\"/></node>"
                 "<node name=\"Bulb\"><translate>4 0 0</translate>"
                 "<node name=\"Lamp\"><translate>0 1 0</translate><instance_light url=\"#pt\"/></node></node>"
                 "<node name=\"Cone\"><instance_light url=\"#sp\"/></node>"
                 "<node name=\"Plain\"><instance_light url=\"#plain\"/></node>"));
   eval("new SimGroup(MissionGroup);");
   EXPECT_EQ(evalText("loadColladaLights(\"" + path + "\")"), "1");

   const struct
   {
      const char* name;
      const char* className;
      const char* kind;
      Point3F position;
      std::vector<float> color;
      // Constant, linear and quadratic factor in that order, compared as text with six decimals. A
      // factor the document leaves out reads 0, 1 or 1 by position, so Cone, with only a linear 2,
      // reads 0, 2, 1.
      const char* attenuation;
   } cases[] = {
       {"Sun",
        "PointLight",
        "ambient",
        Point3F(1, 2, 3),
        {0.1f, 0.2f, 0.3f, 1},
        "0.000000 1.000000 1.000000"},
       {"Key",
        "SpotLight",
        "directional",
        Point3F(0, 0, 5),
        {0.5f, 0.5f, 0.5f, 1},
        "0.000000 1.000000 1.000000"},
       {"Lamp", "PointLight", "point", Point3F(4, 1, 0), {1, 0, 0, 1}, "0.500000 0.250000 0.125000"},
       {"Cone", "SpotLight", "spot", Point3F(0, 0, 0), {0, 1, 0, 1}, "0.000000 2.000000 1.000000"},
       {"Plain", "PointLight", "point", Point3F(0, 0, 0), {1, 1, 1, 1}, "0.000000 1.000000 1.000000"},
   };
   SimGroup* mission = object<SimGroup>("MissionGroup");
   ASSERT_NE(mission, nullptr);
   // Checked besides the names below, so that an extra light under some other name is noticed too.
   EXPECT_EQ(mission->size(), 5u);
   for (const auto& c : cases)
   {
      SimObject* light = object<SimObject>(c.name);
      ASSERT_NE(light, nullptr) << c.name;
      EXPECT_STREQ(light->getClassName(), c.className) << c.name;
      EXPECT_EQ(light->getGroup(), mission) << c.name;
      expectNear(positionOf(c.name), c.position, c.name);
      const std::vector<float> color = numbers(evalText(std::string(c.name) + ".color"));
      // The documents give three colour components and the light has four; the last is expected to
      // be 1.
      ASSERT_EQ(color.size(), 4u) << c.name;
      for (size_t i = 0; i < 4; i++)
         EXPECT_NEAR(color[i], c.color[i], 1e-5f) << c.name << " " << i;
      EXPECT_EQ(evalText(std::string(c.name) + ".attenuationRatio"), c.attenuation) << c.name;
      EXPECT_TRUE(
          printed(std::string("Adding <") + c.kind + "> light \"" + c.name + "\" as a " + c.className))
          << c.name;
   }
   const std::string progress = Con::readVariable("$progress");
   // Only the end is compared: completion has to be the last report, whatever steps were reported
   // before it.
   EXPECT_EQ(progress.substr(progress.size() - std::strlen("Load complete;")), "Load complete;");
}

TEST_F(ColladaSceneImportTest, LightNamesTransformsAndRefusedInstances)
{
   // Pair turns by 90 degrees about z before it moves 3 along x, so the move ends up on the y
   // axis. Lost carries two instances that both fail, one with an unknown url and one whose light
   // has no common technique.
   const std::string path = write(
       "names.dae",
       colladaDocument("", kLights,
                       "<node name=\"Lamp\"><translate>1 0 0</translate><instance_light url=\"#pt\"/></node>"
                       "<node name=\"Lamp\"><translate>2 0 0</translate><instance_light url=\"#pt\"/></node>"
                       "<node name=\"Pair\"><rotate>0 0 1 90</rotate><translate>3 0 0</translate>"
                       "<instance_light url=\"#amb\"/><instance_light url=\"#sp\"/></node>"
                       "<node name=\"Lost\"><instance_light url=\"#nothing\"/><instance_light url=\"#bare\"/>"
                       "</node>"));
   eval("new SimGroup(MissionGroup);");
   EXPECT_EQ(evalText("loadColladaLights(\"" + path + "\")"), "1");
   SimGroup* mission = object<SimGroup>("MissionGroup");
   // Two from the nodes named Lamp and two from Pair. The lights lie in document order, which the
   // index lookups below depend on.
   ASSERT_EQ(mission->size(), 4u);

   // Two nodes named Lamp: the second light takes the next free name.
   std::vector<std::string> names;
   // An object may have no name; it then counts as an empty text instead of building a string from
   // null.
   for (U32 i = 0; i < mission->size(); i++)
      names.push_back(mission->at(i)->getName() ? mission->at(i)->getName() : "");
   ASSERT_EQ(names.size(), 4u);
   EXPECT_EQ(VL2Test::lowerCase(names[0]), "lamp");
   // The exact new name is left open: it must begin with "Lamp" and must not be "Lamp" itself.
   EXPECT_NE(names[1], "Lamp");
   EXPECT_EQ(names[1].rfind("Lamp", 0), 0u);
   expectNear(positionOf(names[0].c_str()), Point3F(1, 0, 0), "first Lamp");
   expectNear(positionOf(names[1].c_str()), Point3F(2, 0, 0), "second Lamp");

   // One node with two instances: two lights with the same transform, rotated then moved along the
   // rotated x axis.
   SceneObject* first = dynamic_cast<SceneObject*>(mission->at(2));
   // The cast gives null for anything that is not a scene object, which the assertions below catch
   // before use.
   SceneObject* second = dynamic_cast<SceneObject*>(mission->at(3));
   ASSERT_NE(first, nullptr);
   ASSERT_NE(second, nullptr);
   EXPECT_STREQ(first->getClassName(), "PointLight");
   EXPECT_STREQ(second->getClassName(), "SpotLight");
   // Compares the whole matrix, so a difference in rotation is found as well as one in position.
   for (U32 i = 0; i < 16; i++)
      EXPECT_NEAR(first->transformRef()[i], second->transformRef()[i], 1e-5f) << i;
   const Point3F moved = first->transformRef().getPosition();
   // The sign is left open; what matters is that the full distance of 3 went to y and nothing
   // stayed on x.
   EXPECT_NEAR(std::fabs(moved.y), 3.0f, 1e-4f);
   EXPECT_NEAR(moved.x, 0.0f, 1e-4f);

   EXPECT_TRUE(printed("Failed to find light for URL \"#nothing\""));
   // The message names the node, not the light's id "bare".
   EXPECT_TRUE(printed("No <technique_common> for light \"Lost\""));
}

// A light of no known kind is passed over without a word; a node without a name is named by its
// id, and one with neither by "null".
TEST_F(ColladaSceneImportTest, UnknownLightKindsAndUnnamedNodes)
{
   // This makes a second light library in the same document, so lights must be found in either of
   // the two.
   const char* lights = "<library_lights>"
                        "<light id=\"odd\"><technique_common><quad/></technique_common></light>"
                        "</library_lights>";
   const std::string path =
       write("kinds.dae", colladaDocument("", std::string(kLights) + lights,
                                          "<node name=\"Odd\"><instance_light url=\"#odd\"/></node>"
                                          "<node id=\"byId\"><instance_light url=\"#pt\"/></node>"
                                          "<node><instance_light url=\"#pt\"/></node>"));
   eval("new SimGroup(MissionGroup);");
   // Marks where the import's own output begins, so that earlier console lines are not searched.
   const size_t linesBefore = mCapture.all().size();
   EXPECT_EQ(evalText("loadColladaLights(\"" + path + "\")"), "1");
   for (const char* name : {"byId", "null"})
   {
      SimObject* light = object<SimObject>(name);
      ASSERT_NE(light, nullptr) << name;
      EXPECT_STREQ(light->getClassName(), "PointLight") << name;
      EXPECT_TRUE(printed(std::string("Adding <point> light \"") + name + "\" as a PointLight")) << name;
   }
   EXPECT_EQ(object<SimGroup>("MissionGroup")->size(), 2u);
   EXPECT_EQ(object<SimObject>("Odd"), nullptr);
   // The search respects case: it looks for the node's name "Odd", not for the light's id "odd".
   for (size_t i = linesBefore; i < mCapture.all().size(); i++)
      EXPECT_EQ(mCapture.all()[i].text.find("Odd"), std::string::npos) << mCapture.all()[i].text;
}

TEST_F(ColladaSceneImportTest, UnitsAndUpAxesScaleAndTurnLightPositions)
{
   // All cases place the light at (100, 200, 300). A unit of 0.01 scales this to (1, 2, 3). With
   // Y_UP, (x, y, z) becomes (-x, z, y), giving (-1, 3, 2) after scaling; with X_UP it becomes (z,
   // x, y), giving (300, 100, 200). Z_UP leaves the position alone.
   const struct
   {
      const char* asset;
      Point3F position;
   } cases[] = {
       {"", Point3F(100, 200, 300)},
       {"<unit meter=\"0.01\"/>", Point3F(1, 2, 3)},
       {"<unit meter=\"0.01\"/><up_axis>Y_UP</up_axis>", Point3F(-1, 3, 2)},
       {"<up_axis>X_UP</up_axis>", Point3F(300, 100, 200)},
       {"<up_axis>Z_UP</up_axis>", Point3F(100, 200, 300)},
       // A unit that is not a positive number would collapse or poison every transform: read as 1.
       {"<unit meter=\"0\"/>", Point3F(100, 200, 300)},
       {"<unit meter=\"nan\"/>", Point3F(100, 200, 300)},
   };
   eval("new SimGroup(MissionGroup);");
   // Each case gets its own file and node name, since the lights of earlier cases stay in
   // MissionGroup and a repeated name would find the wrong one.
   U32 index = 0;
   for (const auto& c : cases)
   {
      const std::string file = "units" + std::to_string(index) + ".dae";
      // Counts up only here, after the file name has used the number, so file and node of a case
      // match.
      const std::string name = "Unit" + std::to_string(index++);
      const std::string path = write(
          file,
          colladaDocument(c.asset, kLights,
                          "<node name=\"" + name +
                              "\"><translate>100 200 300</translate><instance_light url=\"#pt\"/></node>"));
      EXPECT_EQ(evalText("loadColladaLights(\"" + path + "\")"), "1") << c.asset;
      expectNear(positionOf(name.c_str()), c.position, c.asset);
   }
}

TEST_F(ColladaSceneImportTest, GroupAndBaseObjectArguments)
{
   // One document serves all the calls below, and each call adds another light named after Lamp.
   // The lights are therefore fetched by their place in a group and not by name.
   const std::string path =
       write("group.dae", colladaDocument("", kLights,
                                          "<node name=\"Lamp\"><translate>1 0 0</translate>"
                                          "<instance_light url=\"#pt\"/></node>"));
   // Existing is created outside MissionGroup, so the test can tell whether an import moves a
   // group it is given.
   eval("new SimGroup(MissionGroup); new SimGroup(Existing);"
        "new PointLight(Base) { position = \"10 20 30\"; };");
   SimGroup* mission = object<SimGroup>("MissionGroup");

   // A group that does not exist is made inside MissionGroup and holds the lights.
   EXPECT_EQ(evalText("loadColladaLights(\"" + path + "\", \"Imported\")"), "1");
   SimGroup* imported = object<SimGroup>("Imported");
   ASSERT_NE(imported, nullptr);
   EXPECT_EQ(imported->getGroup(), mission);
   ASSERT_EQ(imported->size(), 1u);
   expectNear(static_cast<SceneObject*>(imported->at(0))->transformRef().getPosition(), Point3F(1, 0, 0),
              "in the new group");

   // An existing group is used as it is; the base object's transform comes first.
   EXPECT_EQ(evalText("loadColladaLights(\"" + path + "\", \"Existing\", \"Base\")"), "1");
   SimGroup* existing = object<SimGroup>("Existing");
   ASSERT_EQ(existing->size(), 1u);
   // Using a group that exists must not move it into MissionGroup.
   EXPECT_NE(existing->getGroup(), mission);
   // The base lies at (10, 20, 30) and is not rotated, so the node's (1, 0, 0) is simply added.
   expectNear(static_cast<SceneObject*>(existing->at(0))->transformRef().getPosition(), Point3F(11, 20, 30),
              "on the base object");

   // An empty group name and an unknown base object: MissionGroup, at the node's own place.
   const U32 before = mission->size();
   EXPECT_EQ(evalText("loadColladaLights(\"" + path + "\", \"\", \"NoSuchObject\")"), "1");
   // New members go to the end, so the old size is the index of the light just added.
   ASSERT_EQ(mission->size(), before + 1);
   expectNear(static_cast<SceneObject*>(mission->at(before))->transformRef().getPosition(), Point3F(1, 0, 0),
              "without a base");

   // A name that holds an object other than a group: a new group of that name inside MissionGroup
   // takes the lights, and the object stays.
   SimObject* base = object<SimObject>("Base");
   EXPECT_EQ(evalText("loadColladaLights(\"" + path + "\", \"Base\")"), "1");
   EXPECT_FALSE(base->isDeleted());
   // Two objects are now called "Base", which makes a lookup by name ambiguous. The new group is
   // found as the one group inside MissionGroup besides Imported; Existing is not a member there.
   SimGroup* named = nullptr;
   for (U32 i = 0; i < mission->size(); i++)
      if (SimGroup* member = dynamic_cast<SimGroup*>(mission->at(i)))
         if (member != imported)
            named = member;
   ASSERT_NE(named, nullptr);
   EXPECT_EQ(VL2Test::lowerCase(named->getName()), "base");
   EXPECT_EQ(named->size(), 1u);
}

TEST_F(ColladaSceneImportTest, LightImportFailuresAndArgumentCounts)
{
   // Without MissionGroup and without a group the lights are registered in no group.
   const std::string path =
       write("loose.dae",
             colladaDocument("", kLights, "<node name=\"Loose\"><instance_light url=\"#pt\"/></node>"));
   // This test does not create MissionGroup, so there is no default group to put the light in.
   EXPECT_EQ(evalText("loadColladaLights(\"" + path + "\")"), "1");
   SimObject* loose = object<SimObject>("Loose");
   ASSERT_NE(loose, nullptr);
   EXPECT_EQ(loose->getGroup(), nullptr);

   // A missing document: false, the reader's failure then "Load complete".
   Con::writeVariable("$progress", "");
   // gameFile() only forms the path; nothing was written there.
   EXPECT_EQ(evalText("loadColladaLights(\"" + gameFile("missing.dae") + "\")"), "0");
   const std::string progress = Con::readVariable("$progress");
   // The two texts must follow each other directly, so completion is reported after a failure as
   // well.
   EXPECT_NE(progress.find("Import failed;Load complete;"), std::string::npos) << progress;

   // A document that does not parse fails the same way.
   const std::string broken = write("broken.dae", "<COLLADA><library_visual_scenes>");
   EXPECT_EQ(evalText("loadColladaLights(\"" + broken + "\")"), "0");

   // One to three arguments.
   EXPECT_EQ(evalText("loadColladaLights()"), "");
   // Refused calls give an empty text and not "0", so they cannot be mistaken for an import that
   // ran and failed.
   EXPECT_EQ(evalText("loadColladaLights(\"" + path + "\", \"\", \"\", \"extra\")"), "");
}

TEST_F(ColladaSceneImportTest, LightImportEndsOnInstanceCycles)
{
   // A node that instances its own ancestor is refused, not repeated without end.
   const std::string path = write(
       "cycle.dae", colladaDocument("", kLights,
                                    "<node id=\"top\" name=\"Top\"><instance_light url=\"#pt\"/>"
                                    "<node id=\"inner\" name=\"Inner\"><instance_node url=\"#top\"/>"
                                    "<instance_node url=\"#side\"/></node></node>"
                                    "<node id=\"side\" name=\"Side\"><instance_light url=\"#amb\"/></node>"));
   // Inner instances Side before Side is defined in the document, so the lookup also has to find
   // nodes that come later.
   eval("new SimGroup(MissionGroup);");
   EXPECT_EQ(evalText("loadColladaLights(\"" + path + "\")"), "1");
   // Top's light, Side's light through the instance, Side's own light.
   EXPECT_EQ(object<SimGroup>("MissionGroup")->size(), 3u);
   EXPECT_TRUE(printed("Failed to resolve instance_node with url=#top"));
}

// --- the import dialog's summary -----------------------------------------------------------------------

namespace
{
// The counts are chosen to tell the sources apart: box has 12 + 3 = 15 polygons, and its 100 lines
// must not be added; strip has 2 + 4 + 5 = 11. Names, ids and their absence are mixed among the
// materials and clips to show which one becomes the row text.
const char* const kSummaryLibraries =
    "<library_geometries>"
    "<geometry id=\"box\" name=\"BoxMesh\"><mesh><triangles count=\"12\"/><polylist count=\"3\"/>"
    "<lines count=\"100\"/></mesh></geometry>"
    "<geometry id=\"strip\"><mesh><tristrips count=\"2\"/><trifans count=\"4\"/><polygons "
    "count=\"5\"/></mesh>"
    "</geometry>"
    "<geometry id=\"spline\"><spline/></geometry>"
    "</library_geometries>"
    "<library_controllers>"
    "<controller id=\"skin\"><skin source=\"#strip\"/></controller>"
    "<controller id=\"morph\"><morph source=\"#box\"/></controller>"
    "<controller id=\"skinOfMorph\"><skin source=\"#morph\"/></controller>"
    "</library_controllers>"
    "<library_lights><light id=\"pt\"><technique_common><point/></technique_common></light></library_lights>"
    "<library_materials><material id=\"m1\" name=\"Wood\"/><material "
    "id=\"m2\"/><material/></library_materials>"
    "<library_animations><animation id=\"a1\"/></library_animations>"
    "<library_animation_clips><animation_clip id=\"walk\" name=\"Walk\"/><animation_clip id=\"run\"/>"
    "</library_animation_clips>";

// Root mixes the cases that give rows with those that give none: "#missing" and "#nowhere" refer
// to nothing, and "#spline" is a geometry without a mesh. Shared is reached twice, once through
// its instance under Root and once as a node of the scene.
const char* const kSummaryNodes =
    "<node id=\"root\" name=\"Root\">"
    "<instance_geometry url=\"#box\"/><instance_geometry url=\"#box\"/>"
    "<node name=\"BodyPIVOT\"><instance_controller url=\"#skin\"/></node>"
    "<node name=\"null\"><instance_controller url=\"#morph\"/><instance_light url=\"#pt\"/></node>"
    "<node><instance_controller url=\"#skinOfMorph\"/><instance_geometry url=\"#spline\"/>"
    "<instance_geometry url=\"#missing\"/></node>"
    "<instance_node url=\"#shared\"/><instance_node url=\"#nowhere\"/>"
    "</node>"
    "<node id=\"shared\" name=\"Shared\"><instance_light url=\"#pt\"/></node>";
} // namespace

TEST_F(ColladaSceneImportTest, SummaryListsNodesMeshesLightsMaterialsAndClips)
{
   const std::string path =
       write("summary.dae", colladaDocument("<unit meter=\"0.0254\"/><up_axis>Y_UP</up_axis>",
                                            kSummaryLibraries, kSummaryNodes));
   // Empties the record, because the check near the end looks for the completion text anywhere in
   // it.
   Con::writeVariable("$progress", "");
   EXPECT_EQ(evalText("enumColladaForImport(\"" + path + "\", Tree)"), "1");
   // Mesh rows under "BodyPIVOT" and "null" both show "Root", the parent's name, while the light
   // under "null" keeps its own node's name. The animation a1 has no row, since this document has
   // clips and those are listed instead.
   const std::vector<std::string> expected = {
       "Shape=",
       "Shape/Root=node",
       // Two instances of one geometry: two mesh items.
       "Shape/Root/Root=mesh",
       "Shape/Root/Root=mesh",
       "Shape/Root/BodyPIVOT=node",
       // A skin's source geometry is shown; a node named "...PIVOT" shows its parent's name.
       "Shape/Root/BodyPIVOT/Root=mesh",
       "Shape/Root/null=node",
       "Shape/Root/null/Root=mesh",
       // The light item carries the node's name.
       "Shape/Root/null/null=light",
       // A node without name or id; a skin whose source is a morph and a spline are no meshes.
       "Shape/Root/null=node",
       // Child nodes first, then instanced nodes; an unresolved instance is passed over.
       "Shape/Root/Shared=node",
       "Shape/Root/Shared/Shared=light",
       "Shape/Shared=node",
       "Shape/Shared/Shared=light",
       "Materials=",
       "Materials/Wood=Wood",
       "Materials/m2=m2",
       "Materials/null=null",
       "Animations=",
       "Animations/Walk=animation",
       "Animations/run=animation",
   };
   // Compares the complete list, so a row that is missing, doubled or out of order fails.
   EXPECT_EQ(rows(), expected);
   // The node count is the number of node rows, with Shared counted in both places: Root,
   // BodyPIVOT, null, the unnamed one and Shared twice make 6. The light of Shared is likewise
   // counted twice, which together with the one under "null" makes 3.
   const struct
   {
      const char* field;
      const char* value;
   } fields[] = {
       {"_nodeCount", "6"},
       {"_meshCount", "4"},
       // (12 + 3) twice for the two instances, (12 + 3) for the morph, 2 + 4 + 5 for the skin.
       {"_polygonCount", "56"},
       {"_materialCount", "3"},
       {"_lightCount", "3"},
       {"_animCount", "2"},
       {"_unit", "0.0254"},
       {"_upAxis", "Y_AXIS"},
   };
   for (const auto& f : fields)
      EXPECT_EQ(field(f.field), f.value) << f.field;
   EXPECT_NE(std::string(Con::readVariable("$progress")).find("Load complete;"), std::string::npos);

   // Only a reading: no cache and no material script beside the document.
   EXPECT_FALSE(std::filesystem::exists(gameFile("summary.cached.dts")));
   EXPECT_FALSE(std::filesystem::exists(gameFile("materials.cs")));
}

// Covers what the listing falls back to. Without an asset the unit reads 1 and the axis Z_AXIS.
// Animations without clips give a single row called "ambient", and a library that holds no
// animation gives no row.
TEST_F(ColladaSceneImportTest, SummaryAnimationsUnitsAndAxes)
{
   const struct
   {
      const char* name;
      std::string text;
      std::vector<std::string> animationRows;
      const char* animCount;
      const char* unit;
      const char* upAxis;
   } cases[] = {
       {"no asset",
        "<?xml version=\"1.0\"?><COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" "
        "version=\"1.4.1\"><library_visual_scenes><visual_scene id=\"s\"/></library_visual_scenes></COLLADA>",
        {},
        "0",
        "1",
        "Z_AXIS"},
       {"animations without clips",
        colladaDocument("<up_axis>X_UP</up_axis>", "<library_animations><animation/></library_animations>",
                        ""),
        {"Animations/ambient=animation"},
        "1",
        "1",
        "X_AXIS"},
       {"an empty animation library",
        colladaDocument("<unit meter=\"2\"/><up_axis>Z_UP</up_axis>", "<library_animations/>", ""),
        {},
        "0",
        "2",
        "Z_AXIS"},
   };
   U32 index = 0;
   for (const auto& c : cases)
   {
      const std::string path = write("anim" + std::to_string(index++) + ".dae", c.text);
      EXPECT_EQ(evalText("enumColladaForImport(\"" + path + "\", Tree)"), "1") << c.name;
      // The three top rows are present even for an empty scene. "Animations=" is the last of them,
      // so the expected animation rows can simply be appended.
      std::vector<std::string> expected = {"Shape=", "Materials=", "Animations="};
      expected.insert(expected.end(), c.animationRows.begin(), c.animationRows.end());
      // All cases fill the same tree, so this also shows that no row of the previous document is
      // left.
      EXPECT_EQ(rows(), expected) << c.name;
      EXPECT_EQ(field("_animCount"), c.animCount) << c.name;
      EXPECT_EQ(field("_unit"), c.unit) << c.name;
      EXPECT_EQ(field("_upAxis"), c.upAxis) << c.name;
      EXPECT_EQ(field("_nodeCount"), "0") << c.name;
   }
}

TEST_F(ColladaSceneImportTest, SummaryRefusalsLeaveTheTree)
{
   const std::string path =
       write("refusals.dae", colladaDocument("", kSummaryLibraries, "<node name=\"One\"/>"));
   EXPECT_EQ(evalText("enumColladaForImport(\"" + path + "\", Tree)"), "1");
   // The state that the refused calls below have to leave as it is.
   const std::vector<std::string> filled = rows();
   ASSERT_FALSE(filled.empty());

   // Not a tree control: an error line, false, nothing changed.
   eval("new GuiControl(NotATree) { profile = TreeProfile; };");
   EXPECT_EQ(evalText("enumColladaForImport(\"" + path + "\", NotATree)"), "0");
   EXPECT_TRUE(printed("enumColladaScene::Could not find GuiTreeViewCtrl 'NotATree'"));
   // A name that belongs to no object gets the same message as a control of another kind.
   EXPECT_EQ(evalText("enumColladaForImport(\"" + path + "\", NoSuchControl)"), "0");
   EXPECT_TRUE(printed("enumColladaScene::Could not find GuiTreeViewCtrl 'NoSuchControl'"));

   // A document that cannot be read: "Load complete", false, the tree untouched.
   Con::writeVariable("$progress", "");
   EXPECT_EQ(evalText("enumColladaForImport(\"" + gameFile("missing.dae") + "\", Tree)"), "0");
   EXPECT_NE(std::string(Con::readVariable("$progress")).find("Load complete;"), std::string::npos);
   EXPECT_EQ(rows(), filled);

   // A usable cache: false, the tree untouched; a forced import makes the cache unusable again.
   const std::string cached = write("cachedDoc.dae", colladaDocument("", "", "<node name=\"Other\"/>"));
   write("cachedDoc.cached.dts", "not read");
   // The date is set ten seconds past the document's, so the cache is clearly the newer file and
   // does not depend on how finely the file system stores times.
   std::filesystem::last_write_time(gameFile("cachedDoc.cached.dts"),
                                    std::filesystem::last_write_time(cached) + std::chrono::seconds(10));
   EXPECT_EQ(evalText("enumColladaForImport(\"" + cached + "\", Tree)"), "0");
   EXPECT_EQ(rows(), filled);
   // The same document with the same cache beside it is now listed, so the earlier refusal came
   // from the cache and not from the document.
   Con::writeVariable("$collada::forceLoadDAE", "1");
   EXPECT_EQ(evalText("enumColladaForImport(\"" + cached + "\", Tree)"), "1");
   // Switched off again because the variable is global and would affect every later import.
   Con::writeVariable("$collada::forceLoadDAE", "0");
   // The second call removed every item of the first.
   const std::vector<std::string> second = {"Shape=", "Shape/Other=node", "Materials=", "Animations="};
   EXPECT_EQ(rows(), second);

   // Exactly two arguments.
   EXPECT_EQ(evalText("enumColladaForImport(\"" + path + "\")"), "");
   // One and three arguments are both refused with an empty text.
   EXPECT_EQ(evalText("enumColladaForImport(\"" + path + "\", Tree, 1)"), "");
}

TEST_F(ColladaSceneImportTest, SummaryReadsAKmzArchive)
{
   // The unit and the three materials of this document are checked below to show that the archived
   // file was the one read.
   const std::string inner =
       write("archive/doc.dae",
             colladaDocument("<unit meter=\"0.5\"/>", kSummaryLibraries, "<node name=\"Zipped\"/>"));
   const std::string kmz = gameFile("house.kmz");
   std::string output;
   // Needs the zip program at this path. The -j option drops the folder, so the entry is "doc.dae"
   // at the top of the archive. A failure stops the test and shows the program's output.
   ASSERT_EQ(VL2Test::runProgram({"/usr/bin/zip", "-j", "-q", kmz, inner}, &output), 0) << output;
   // Removes the loose copy, so the listing can only come from the archive.
   std::filesystem::remove(inner);
   EXPECT_EQ(evalText("enumColladaForImport(\"" + kmz + "\", Tree)"), "1");
   const std::vector<std::string> got = rows();
   // Guards the access to the second row; the first is the "Shape" item.
   ASSERT_GE(got.size(), 2u);
   EXPECT_EQ(got[1], "Shape/Zipped=node");
   EXPECT_EQ(field("_unit"), "0.5");
   EXPECT_EQ(field("_materialCount"), "3");
   // The archive is unmounted again.
   EXPECT_FALSE(Korvex::FS::fileExists(Korvex::Path("sketchup_house.kmz:/doc.dae")));
   // As with a plain document, listing an archive writes no cache beside it.
   EXPECT_FALSE(std::filesystem::exists(gameFile("house.cached.dts")));
}

TEST_F(ColladaSceneImportTest, SummaryBoundsInstanceCycles)
{
   // A node instancing its ancestor is refused; a doubling instance tree is cut at the item limit.
   std::string nodes = "<node id=\"top\" name=\"Top\"><node id=\"inner\" name=\"Inner\">"
                       "<instance_node url=\"#top\"/></node></node>";
   // Each node instances the next one twice, so n0 alone would unfold to 2^21 - 1 = 2097151 nodes,
   // far beyond the limit, from a document of a few lines.
   for (int level = 0; level < 20; level++)
      nodes += "<node id=\"n" + std::to_string(level) + "\"><instance_node url=\"#n" +
               std::to_string(level + 1) + "\"/><instance_node url=\"#n" + std::to_string(level + 1) +
               "\"/></node>";
   // Ends the chain, so the instance in n19 resolves and the tree is very large but finite.
   nodes += "<node id=\"n20\"/>";
   const std::string path = write("cycles.dae", colladaDocument("", "", nodes));
   EXPECT_EQ(evalText("enumColladaForImport(\"" + path + "\", Tree)"), "1");
   // The refused cycle does not end the listing: the nodes after it are still unfolded up to the
   // limit.
   EXPECT_TRUE(printed("Failed to resolve instance_node with url=#top"));
   EXPECT_LE(tree->getItemCount(), 65536);
   // The lower bound shows that the listing ran almost to the limit and did not give up early.
   EXPECT_GT(tree->getItemCount(), 60000);
   EXPECT_TRUE(printed("Collada document has more than 65536 items; the rest are not listed"));
}
