// Designer projects over the stand-in: the event script generated from a project, when it is
// reused, regenerated or run without FMOD, the names it declares, the parameters and source groups
// of its events, and the counted loading of group data.

#include "sfx/fmod/sfxFMODEventTestSupport.h"
#include "support/testPaths.h"
#include "support/testSupport.h"

#include "console/consoleTestSupport.h"

#include "console/codeBlock.h"
#include "console/scriptObjectTestSupport.h"
#include "core/stream/bitStream.h"
#include "core/stream/memStream.h"
#include "platform/platformFilePaths.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxParameter.h"
#include "sfx/sfxSource.h"
#include "support/machineRootMount.h"

#include <algorithm>
#include <set>

using namespace FmodEngineTest;
using ConsoleTest::LevelCapture;

class SFXFMODProjectTest : public FMODProjectFixture
{
};

TEST_F(SFXFMODProjectTest, GeneratesTheEventScriptUnderFMOD)
{
   // The device has to exist before the project is declared, because a project with no event
   // script can only generate one under FMOD; without the device the declaration fails.
   ASSERT_TRUE(createFMODDevice());
   std::string file = writeProject("weapons.fev", standardProject());
   LevelCapture log;
   SFXFMODProject* project = declareProject("P", file);
   ASSERT_TRUE(project);
   // The log counts only root groups: music and ui make 2, while getGroups() below returns 3
   // because it also holds calm, nested in music. The event count of 3 does include calm's pad.
   EXPECT_TRUE(log.has(ConsoleLogLevelNormal, "SFXFMODProject - P: Loading 'weapons' from '" + file +
                                                  "' (index: 3, events: 3, groups: 2)"));
   EXPECT_TRUE(
       log.has(ConsoleLogLevelNormal, "SFXFMODProject - P: Generated event script '" + file + ".cs'"));

   // Groups in the order added (each root group with its children before the next), then events.
   std::vector<std::string> groups, eventNames;
   for (SFXFMODEventGroup* group : project->getGroups())
      groups.push_back(group->getName());
   for (SFXFMODEvent* event : project->getEvents())
      eventNames.push_back(event->getName());
   // Object names are interned: they print as the process first spelled them ("P_Music" once
   // another test's group named "Music" came first).
   using ConsoleTest::spelling;
   EXPECT_EQ(groups, (std::vector<std::string>{spelling("P_music"), spelling("P_music_calm"), "P_ui"}));
   EXPECT_EQ(eventNames, (std::vector<std::string>{spelling("P_music_theme"), spelling("P_music_calm_pad"),
                                                   "P_ui_click"}));

   // Generated names join the project, the group path and the event with underscores, so
   // music/theme in project P is found as P_music_theme. The qualified name keeps the slashes and
   // leaves the project out.
   SFXFMODEvent* theme = Sim::lookupObjectOf<SFXFMODEvent>("P_music_theme");
   ASSERT_TRUE(theme);
   EXPECT_EQ(theme->getQualifiedName(), String("music/theme"));
   // Each event gets a description object of its own, named after the event with _Description
   // appended. The 3D flag, volume, distances and cone values of the project's event end up there,
   // not on the event.
   SFXDescription* description = theme->getDescription();
   ASSERT_TRUE(description);
   EXPECT_STREQ(description->getName(), "P_music_theme_Description");
   EXPECT_TRUE(description->mIs3D);
   EXPECT_FLOAT_EQ(description->mVolume, 0.5f);
   EXPECT_FLOAT_EQ(description->mPitch, 1.0f);
   EXPECT_FLOAT_EQ(description->mMinDistance, 2.0f);
   EXPECT_FLOAT_EQ(description->mMaxDistance, 50.0f);
   EXPECT_EQ(description->mConeInsideAngle, 90);
   EXPECT_EQ(description->mConeOutsideAngle, 180);
   EXPECT_FLOAT_EQ(description->mConeOutsideVolume, 0.25f);
   EXPECT_STREQ(theme->getParameter(0), "intensity");
   EXPECT_EQ(theme->getParameterRange(0), Point2F(0.0f, 10.0f));
   EXPECT_FLOAT_EQ(theme->getParameterValue(0), 2.0f);

   // The whole script is compared with a stored fixture, so a change in the generator's wording,
   // order or spacing fails here even when the objects come out the same. Such a change has to
   // update the fixture too.
   std::string script = ConsoleTest::readFile(native("weapons.fev.cs"));
   EXPECT_EQ(script, ConsoleTest::readFile(VL2Test::fixturePath("/sfx/fmodEventScript.cs")));
}

TEST_F(SFXFMODProjectTest, ScriptIsReusedWhileCurrentAndRegeneratedWhenTheProjectIsNewer)
{
   ASSERT_TRUE(createFMODDevice());
   std::string file = writeProject("weapons.fev", standardProject());
   ASSERT_TRUE(declareProject("P", file));
   // The objects of the first declaration must go, or the lookups below would find them and prove
   // nothing about the script having been run.
   deleteDeclaredObjects();
   // The numbers only order the files in time: the project at 0 is older than the script at 10,
   // which makes the script current.
   setFileTime("weapons.fev", 0);
   setFileTime("weapons.fev.cs", 10);

   {
      LevelCapture log;
      ASSERT_TRUE(declareProject("P", file));
      // No project is open in FMOD at this point, so the event found below can only have come from
      // running the script.
      EXPECT_TRUE(log.has(ConsoleLogLevelNormal, "SFXFMODProject - P: Loaded event script"));
      // The script made the datablocks; FMOD data is opened only when something acquires it.
      EXPECT_EQ(events.getInt("projects"), 0);
      EXPECT_TRUE(Sim::lookupObjectOf<SFXFMODEvent>("P_ui_click"));
      deleteDeclaredObjects();
   }

   // Touched newer than the script: regenerated from the project as it is now.
   writeProject("weapons.fev",
                R"({"name": "weapons", "groups": [{"name": "ui", "events": [{"name": "beep"}]}]})");
   // At 20 the project is newer than the script, still at 10 from the step above, so the script
   // counts as out of date although it would run without error.
   setFileTime("weapons.fev", 20);
   {
      LevelCapture log;
      SFXFMODProject* project = declareProject("P", file);
      ASSERT_TRUE(project);
      EXPECT_FALSE(log.has(ConsoleLogLevelNormal, "SFXFMODProject - P: Loaded event script"));
      EXPECT_TRUE(
          log.has(ConsoleLogLevelNormal, "SFXFMODProject - P: Generated event script '" + file + ".cs'"));
      EXPECT_TRUE(Sim::lookupObjectOf<SFXFMODEvent>("P_ui_beep"));
      // The old script declares P_ui_click, so its absence shows that the outdated script was not
      // run before the new one was generated.
      EXPECT_FALSE(Sim::lookupObject("P_ui_click"));
      EXPECT_NE(ConsoleTest::readFile(native("weapons.fev.cs")).find("P_ui_beep"), std::string::npos);
      deleteDeclaredObjects();
   }

   // A current script beside a compiled copy older than the project is out of date too.
   writeProject("weapons.fev.cs.dso", "stale");
   // The times 25, 30 and 40 put the project between the compiled copy and the script. The script
   // alone would pass as current (40 against 30); only the compiled copy (25 against 30) forces
   // the regeneration.
   setFileTime("weapons.fev.cs.dso", 25);
   setFileTime("weapons.fev", 30);
   setFileTime("weapons.fev.cs", 40);
   {
      LevelCapture log;
      ASSERT_TRUE(declareProject("P", file));
      EXPECT_FALSE(log.has(ConsoleLogLevelNormal, "SFXFMODProject - P: Loaded event script"));
      EXPECT_TRUE(
          log.has(ConsoleLogLevelNormal, "SFXFMODProject - P: Generated event script '" + file + ".cs'"));
   }
}

TEST_F(SFXFMODProjectTest, WithoutFMODTheScriptRunsOrTheProjectFails)
{
   std::string file = writeProject("weapons.fev", standardProject());
   {
      LevelCapture log;
      // No device has been created and no script written yet, so there is neither a source of
      // event data nor a replacement for it, and the project must fail with the error that says
      // so.
      EXPECT_FALSE(declareProject("P", file));
      EXPECT_TRUE(
          log.has(ConsoleLogLevelError, "SFXFMODProject::_load() - event script for '" + file +
                                            "' does not exist and device is not FMOD; load this project "
                                            "under FMOD first"));
   }

   // A script written under FMOD serves machines without it; an outdated one still runs, with a
   // warning.
   ASSERT_TRUE(createFMODDevice());
   // This declaration is made only for its side effect: it leaves weapons.fev.cs on disk for the
   // passes below, which run after the device is gone.
   ASSERT_TRUE(declareProject("P", file));
   deleteDeclaredObjects();
   system->deleteDevice();
   for (bool outdated : {false, true})
   {
      setFileTime("weapons.fev.cs", 10);
      // With the script at 10, a project time of 0 makes it current and 20 makes it outdated. Both
      // passes must load the same 3 events and 3 groups.
      setFileTime("weapons.fev", outdated ? 20 : 0);
      LevelCapture log;
      SFXFMODProject* project = declareProject("P", file);
      ASSERT_TRUE(project) << outdated;
      // Comparing the search result with the flag checks both directions: the warning appears for
      // the outdated script and stays away for the current one.
      EXPECT_EQ(
          log.has(ConsoleLogLevelWarning, "SFXMODProject::_load() - event script for '" + file +
                                              "' is outdated and device is not FMOD; event data may not "
                                              "match .fev contents"),
          outdated);
      EXPECT_TRUE(log.has(ConsoleLogLevelNormal, "SFXFMODProject - P: Loaded event script"));
      EXPECT_EQ(project->getEvents().size(), 3u);
      EXPECT_EQ(project->getGroups().size(), 3u);
      deleteDeclaredObjects();
   }

   // A script that does not compile fails the project without FMOD.
   writeProject("weapons.fev.cs", "this is { not script");
   // The project is still at 20 from the last pass, so 30 makes the broken script current. The
   // failure then comes from running it, not from its age.
   setFileTime("weapons.fev.cs", 30);
   LevelCapture log;
   EXPECT_FALSE(declareProject("P", file));
   EXPECT_TRUE(log.has(ConsoleLogLevelError,
                       "SFXFMODProject::_load() - failed to execute event script for '" + file + "'"));
}

// Characters that cannot stand in an identifier become one underscore each, with no merging:
// a"b;c}{d turns into a_b_c__d, where the double underscore comes from the two braces. The second
// event's name is itself script syntax, so a generator that copied it unescaped would write
// statements into the script.
TEST_F(SFXFMODProjectTest, DesignerNamesBecomeIdentifiers)
{
   ASSERT_TRUE(createFMODDevice());
   std::string file = writeProject("odd.fev", R"({"name": "odd", "groups": [{"name": "a\"b;c}{d", "events": [
          {"name": "x y/z(1)%$-w", "parameters": [{"name": "p\";q"}]},
          {"name": "\"; quit(); $x = \"", "sound": "a.wav"}]}]})");
   ASSERT_TRUE(declareProject("P", file));
   const char* names[] = {"P_a_b_c__d", "P_a_b_c__d_x_y_z_1____w", "P_a_b_c__d_x_y_z_1____w_Description",
                          "P_a_b_c__d____quit_____x____", "P_a_b_c__d____quit_____x_____Description"};
   for (const char* name : names)
      EXPECT_TRUE(Sim::lookupObject(name)) << name;

   // Run without FMOD, the script declares exactly these objects and nothing else.
   deleteDeclaredObjects();
   // Without FMOD the second declaration has to run the script written above, which tests the
   // quoting in the file itself and not just the names of the objects made.
   system->deleteDevice();
   for (const char* name : names)
      ASSERT_FALSE(Sim::lookupObject(name)) << name;
   // One event name contains an assignment to $x. If that text ever ran as script, this value
   // would be overwritten, and the check at the end would show it.
   Con::writeVariable("$x", "untouched");
   // Takes a snapshot of the names in the root group. Objects without a name share one empty
   // entry, since the result is a set.
   auto rootNames = []
   {
      std::set<std::string> names;
      for (U32 i = 0; i < Sim::rootGroup()->size(); ++i)
         names.insert(Sim::rootGroup()->at(i)->getName() ? Sim::rootGroup()->at(i)->getName() : "");
      return names;
   };
   // Taken after the device and the old objects are gone, so the difference from the later
   // snapshot holds only what the declaration and its script added.
   std::set<std::string> before = rootNames();
   ASSERT_TRUE(declareProject("P", file));
   std::set<std::string> added;
   for (const std::string& name : rootNames())
      if (!before.count(name))
         added.insert(name);
   std::set<std::string> expected(std::begin(names), std::end(names));
   // The project comes from declareProject and not from the script, but it lands in the root group
   // as well, so it belongs to the expected difference.
   expected.insert("P");
   EXPECT_EQ(added, expected);
   EXPECT_STREQ(Con::readVariable("$x"), "untouched");
   SFXFMODEvent* event = Sim::lookupObjectOf<SFXFMODEvent>("P_a_b_c__d_x_y_z_1____w");
   ASSERT_TRUE(event);
   // Only object names are rewritten. The FMOD name and the parameter name must survive the trip
   // through the script unchanged, quotes and semicolons included, because FMOD knows the event by
   // its original name.
   EXPECT_EQ(event->getFMODName(), String("x y/z(1)%$-w"));
   EXPECT_STREQ(event->getParameter(0), "p\";q");
}

TEST_F(SFXFMODProjectTest, EventsKeepEightParametersAndShareThemByName)
{
   ASSERT_TRUE(createFMODDevice());
   std::string parameters;
   // Parameter number i gets the range i to 20 and the value i + 1, so each one can be told apart;
   // p1, for example, has 1 to 20 and 2. Ten of them are two more than an event can hold.
   for (int i = 0; i < 10; ++i)
      parameters += std::string(i ? ", " : "") + "{\"name\": \"p" + std::to_string(i) +
                    "\", \"min\": " + std::to_string(i) +
                    ", \"max\": 20, \"value\": " + std::to_string(i + 1) + "}";
   std::string file = writeProject(
       "many.fev",
       R"({"name": "many", "groups": [{"name": "level", "events": [{"name": "wide", "parameters": [)" +
           parameters +
           R"(]}, {"name": "narrow", "parameters": [{"name": "p1", "min": -5, "max": 5, "value": 0}]}]}]})");
   LevelCapture log;
   ASSERT_TRUE(declareProject("P", file));
   EXPECT_TRUE(log.has(ConsoleLogLevelError, "SFXFMODEvent::SFXFMODEvent - event 'level/wide' has more "
                                             "parameters (10) than supported per SFXTrack (8)"));
   SFXFMODEvent* wide = Sim::lookupObjectOf<SFXFMODEvent>("P_level_wide");
   ASSERT_TRUE(wide);
   const char* kept[] = {"p0", "p1", "p2", "p3", "p4", "p5", "p6", "p7"};
   // EXPECT_EQ on two character pointers compares addresses, so this also requires the kept names
   // to be interned strings, not merely equal text.
   for (U32 i = 0; i < 8; ++i)
      EXPECT_EQ(wide->getParameter(i), ConsoleTest::intern(kept[i]));
   // A parameter beyond the limit is dropped entirely: no shared SFXParameter object is made for
   // it either.
   EXPECT_FALSE(SFXParameter::find(ConsoleTest::intern("p8")));

   // The event made first decides a shared parameter's range and value.
   SFXParameter* p1 = SFXParameter::find(ConsoleTest::intern("p1"));
   ASSERT_TRUE(p1);
   EXPECT_EQ(p1->getChannel(), SFXChannelUser0);
   // The event named narrow also declares p1, with -5 to 5 and value 0. It comes second in the
   // project, so the 1 to 20 and the value 2 from wide stand, for the current value and the
   // default alike.
   EXPECT_EQ(p1->getRange(), Point2F(1.0f, 20.0f));
   EXPECT_FLOAT_EQ(p1->getValue(), 2.0f);
   EXPECT_FLOAT_EQ(p1->getDefaultValue(), 2.0f);
   EXPECT_STREQ(p1->lookupFieldValue(ConsoleTest::intern("description"), nullptr),
                ("FMOD Event Parameter (" + file + ")").c_str());
   // categories is an array field, read by element index: the fixed FMOD entry first, then the
   // project file, then the group that holds the event.
   StringTableEntry categories = ConsoleTest::intern("categories");
   EXPECT_STREQ(p1->lookupFieldValue(categories, "0"), "FMOD");
   EXPECT_STREQ(p1->lookupFieldValue(categories, "1"), ("FMOD Project: " + file).c_str());
   EXPECT_STREQ(p1->lookupFieldValue(categories, "2"), "FMOD Group: level");
}

TEST_F(SFXFMODProjectTest, GroupNamesChooseTheGamesChannelSources)
{
   ASSERT_TRUE(createFMODDevice());
   // The order matters: each source below refers to this description by name, and the sources must
   // exist before the project is declared, because its events look them up while they are being
   // made.
   Con::evaluateScript("new SFXDescription(ChannelDescription);");
   for (const char* name : {"AudioChannelEffects", "AudioChannelMusic", "AudioChannelMenuMusic"})
      ASSERT_TRUE(Con::evaluateScript(
          (std::string("new SFXSource(") + name + ") { description = ChannelDescription; };").c_str()));
   for (const char* name : {"AudioChannelEffects", "AudioChannelMusic", "AudioChannelMenuMusic"})
      ASSERT_TRUE(Sim::lookupObjectOf<SFXSource>(name)) << name;
   struct Row
   {
      const char* group;
      const char* source;
   };
   // The rows mix letter case on purpose: OUTCOME and Music must find their sources although they
   // are not written in lower case. The last row has no source, which covers a group name that
   // matches none of the game's channels.
   const Row rows[] = {{"planning", "AudioChannelEffects"},
                       {"OUTCOME", "AudioChannelEffects"},
                       {"voice", "AudioChannelEffects"},
                       {"level", "AudioChannelEffects"},
                       {"slomo", "AudioChannelEffects"},
                       {"ui", "AudioChannelEffects"},
                       {"Music", "AudioChannelMusic"},
                       {"menu", "AudioChannelMenuMusic"},
                       {"weapons", nullptr}};
   std::string groups;
   for (const Row& row : rows)
      groups += std::string(groups.empty() ? "" : ", ") + "{\"name\": \"" + row.group +
                "\", \"events\": [{\"name\": \"e\"}]}";
   std::string file = writeProject("channels.fev", "{\"name\": \"channels\", \"groups\": [" + groups + "]}");
   LevelCapture log;
   ASSERT_TRUE(declareProject("P", file));
   for (const Row& row : rows)
   {
      SFXFMODEvent* event = Sim::lookupObjectOf<SFXFMODEvent>((std::string("P_") + row.group + "_e").c_str());
      ASSERT_TRUE(event && event->getDescription()) << row.group;
      SFXSource* source = event->getDescription()->mSourceGroup;
      // EXPECT_STREQ accepts null pointers and treats two of them as equal, so the row without a
      // source passes only when mSourceGroup is null.
      EXPECT_STREQ(source ? source->getName() : nullptr, row.source) << row.group;
      // The message must appear exactly for the rows without a source; a group that found its
      // source must not log it.
      EXPECT_EQ(log.has(ConsoleLogLevelNormal,
                        std::string("Source group not found for fmod group name ") + row.group),
                row.source == nullptr)
          << row.group;
   }
}

TEST_F(SFXFMODProjectTest, GroupDataIsLoadedByTheFirstLoadAndFreedByTheLast)
{
   ASSERT_TRUE(createFMODDevice());
   ASSERT_TRUE(declareProject("P", writeProject("weapons.fev", standardProject())));
   SFXFMODEventGroup* music = Sim::lookupObjectOf<SFXFMODEventGroup>("P_music");
   SFXFMODEventGroup* calm = Sim::lookupObjectOf<SFXFMODEventGroup>("P_music_calm");
   ASSERT_TRUE(music && calm);

   // Asking for neither samples nor streams counts as success but loads nothing and adds no load,
   // so no freeData() is needed to balance it.
   EXPECT_TRUE(music->loadData(false, false));
   EXPECT_FALSE(music->isDataLoaded());
   EXPECT_EQ(events.getInt("loads:music"), 0);

   struct Kind
   {
      bool samples, streams;
      int resource;
   };
   for (const Kind& kind : {Kind{true, true, 0}, Kind{true, false, 2}, Kind{false, true, 1}})
   {
      EXPECT_TRUE(music->loadData(kind.samples, kind.streams));
      EXPECT_TRUE(music->loadData(kind.samples, kind.streams));
      EXPECT_EQ(events.getInt("resource:music"), kind.resource);
      EXPECT_EQ(events.getInt("loads:music"), 1);
      // Loading a group covers the groups nested in it. The child reports its data as loaded
      // although its own load count stays at zero, so the two answers must not be taken for the
      // same thing.
      EXPECT_TRUE(calm->isDataLoaded());
      EXPECT_FALSE(calm->getLoadCount());
      music->freeData();
      EXPECT_TRUE(music->isDataLoaded());
      EXPECT_EQ(events.getInt("loadedGroups"), 1);
      music->freeData();
      EXPECT_FALSE(music->isDataLoaded());
      EXPECT_EQ(events.getInt("loadedGroups"), 0);
   }

   // Force frees every load at once; from script, loadData takes (streams, samples).
   EXPECT_STREQ(Con::evaluateScript("return P_music.loadData(1, 0);"), "1");
   EXPECT_EQ(events.getInt("resource:music"), 1);
   // Brings the count to two, so that a single forced free has more than one load to drop.
   EXPECT_TRUE(music->loadData());
   music->freeData(true);
   EXPECT_FALSE(music->isDataLoaded());
   EXPECT_EQ(events.getInt("loadedGroups"), 0);

   LevelCapture log;
   // Deleting the device closes the project and clears the handles of the project and its groups,
   // but the datablocks themselves stay registered and can still be looked up.
   system->deleteDevice();
   EXPECT_TRUE(log.has(ConsoleLogLevelNormal, "SFXFMODProject - P: Closing project 'game:/weapons.fev'"));
   EXPECT_FALSE(Sim::lookupObjectOf<SFXFMODProject>("P")->getHandle());
   EXPECT_FALSE(music->getHandle());
   EXPECT_TRUE(Sim::lookupObject("P_music_theme"));
}

TEST_F(SFXFMODProjectTest, AProjectWhoseDataBlocksDoNotFitTakesNoIds)
{
   ASSERT_TRUE(createFMODDevice());
   // 600 events need 1,201 ids with their descriptions and group: more than there are.
   std::string events;
   // The 1,201 ids are 600 events, 600 descriptions and 1 group. The project's own id is not among
   // them, since it is taken when the datablock is declared below.
   for (U32 i = 0; i < 600; i++)
      events += std::string(i ? "," : "") + "{\"name\": \"e" + std::to_string(i) + "\"}";
   const std::string file = writeProject(
       "huge.fev",
       "{\"name\": \"huge\", \"index\": 1, \"groups\": [{\"name\": \"all\", \"events\": [" + events + "]}]}");
   Con::evaluateScript(("datablock SFXFMODProject(HugeP) { fileName = \"" + file + "\"; };").c_str());
   SFXFMODProject* project = Sim::lookupObjectOf<SFXFMODProject>("HugeP");
   ASSERT_TRUE(project && project->hasDataBlockId());
   // Read after the project has its own id, so the number equals the one in the error message, and
   // an unchanged count afterwards shows that the refused load took none.
   const U32 freeBefore = SimDataBlock::freeDataBlockIds();
   LevelCapture log;
   String error;
   project->preload(true, error);
   EXPECT_TRUE(log.has(ConsoleLogLevelError, "SFXFMODProject::_load - '" + file +
                                                 "' needs 1201 datablock ids for its groups and events; " +
                                                 std::to_string(freeBefore) + " are left"));
   // Exactly one error: the need is checked as a whole before anything is made, instead of failing
   // again for each datablock that finds no id.
   EXPECT_EQ(std::count_if(log.all().begin(), log.all().end(),
                           [](const LevelCapture::Line& line) { return line.level == ConsoleLogLevelError; }),
             1);
   EXPECT_EQ(SimDataBlock::freeDataBlockIds(), freeBefore);
   EXPECT_TRUE(project->getEvents().empty());
   deleteDeclaredObjects();
}

TEST_F(SFXFMODProjectTest, ProjectDataBlocksReachAClientWithTheirGroupsAndEvents)
{
   // The server: a project datablock loads on preload and keeps its datablocks, not FMOD's data.
   ASSERT_TRUE(createFMODDevice());
   writeProject("weapons.fev", standardProject());
   Con::evaluateScript("datablock SFXFMODProject(NP) { fileName = \"game:/weapons.fev\"; };");
   SFXFMODProject* project = Sim::lookupObjectOf<SFXFMODProject>("NP");
   ASSERT_TRUE(project && project->hasDataBlockId());
   String error;
   ASSERT_TRUE(project->preload(true, error)) << error.chars();
   EXPECT_FALSE(project->getHandle());
   ASSERT_EQ(project->getGroups().size(), 3u);
   ASSERT_EQ(project->getEvents().size(), 3u);

   // Everything in id order, as the server sends it.
   struct Sent
   {
      SimObjectId id;
      std::string className;
      std::vector<U8> bytes;
   };
   // The list ends up with 10 blocks: the project, 3 groups, and 3 events with a description each.
   std::vector<SimDataBlock*> blocks = {project};
   for (SFXFMODEventGroup* group : project->getGroups())
      blocks.push_back(group);
   for (SFXFMODEvent* event : project->getEvents())
   {
      blocks.push_back(event->getDescription());
      blocks.push_back(event);
   }
   // Sorting by id undoes the order in which the blocks were gathered. The project comes first,
   // which the client half relies on when it takes received.front() as the project.
   std::sort(blocks.begin(), blocks.end(),
             [](SimDataBlock* a, SimDataBlock* b) { return a->getId() < b->getId(); });
   std::vector<Sent> sent;
   for (SimDataBlock* block : blocks)
   {
      ASSERT_TRUE(block->hasDataBlockId()) << block->getName();
      Sent entry{block->getId(), block->getClassName(), std::vector<U8>(4096, 0)};
      BitStream stream(entry.bytes.data(), S32(entry.bytes.size()));
      block->packData(&stream);
      sent.push_back(std::move(entry));
   }
   // The ids are copied out because the block pointers are no longer usable once the project's
   // deletion has taken its groups and events along.
   std::vector<SimObjectId> ids;
   for (SimDataBlock* block : blocks)
      ids.push_back(block->getId());
   project->deleteObject();
   // The descriptions outlive their events.
   for (SimObjectId id : ids)
      if (SimObject* left = Sim::objectById(id))
         left->deleteObject();
   // The client half runs without a device, so everything it checks has to come from the packed
   // data.
   system->deleteDevice();

   // The client: unpacked, registered under the same ids, then preloaded in order.
   std::vector<SimDataBlock*> received;
   for (Sent& entry : sent)
   {
      SimDataBlock* block =
          dynamic_cast<SimDataBlock*>(AbstractClassRep::createInstanceByName(entry.className.c_str()));
      ASSERT_TRUE(block) << entry.className;
      BitStream stream(entry.bytes.data(), S32(entry.bytes.size()));
      block->unpackData(&stream);
      ASSERT_TRUE(block->registerWithSimAsId(entry.id)) << entry.className;
      received.push_back(block);
   }
   // A second loop on purpose: links between datablocks are checked on preload, so all of them
   // must be registered before the first one is preloaded.
   for (SimDataBlock* block : received)
      ASSERT_TRUE(block->preload(false, error)) << block->getClassName() << ": " << error.chars();

   SFXFMODProject* clientProject = dynamic_cast<SFXFMODProject*>(received.front());
   ASSERT_TRUE(clientProject);
   EXPECT_EQ(clientProject->getFileName(), String("game:/weapons.fev"));
   EXPECT_EQ(clientProject->getGroups().size(), 3u);
   EXPECT_EQ(clientProject->getEvents().size(), 3u);
   for (SimDataBlock* block : received)
      if (SFXFMODEvent* event = dynamic_cast<SFXFMODEvent*>(block))
      {
         // The group and project links must lead to the client's own objects, found again through
         // the ids they were registered under.
         ASSERT_TRUE(event->getEventGroup());
         EXPECT_EQ(event->getEventGroup()->getProject(), clientProject);
         EXPECT_TRUE(event->getDescription());
         if (event->getFMODName() == String("theme"))
         {
            EXPECT_EQ(event->getQualifiedName(), String("music/theme"));
            EXPECT_EQ(event->getParameterRange(0), Point2F(0.0f, 10.0f));
            EXPECT_FLOAT_EQ(event->getParameterValue(0), 2.0f);
            // A slot without a name travels as one flag and arrives empty.
            EXPECT_EQ(event->getParameterRange(1), Point2F(0.0f, 0.0f));
            EXPECT_FLOAT_EQ(event->getParameterValue(1), 0.0f);
            EXPECT_TRUE(SFXParameter::find(ConsoleTest::intern("intensity")));
         }
         if (event->getFMODName() == String("pad"))
         {
            EXPECT_EQ(event->getQualifiedName(), String("music/calm/pad"));
         }
      }

   // A group whose project never arrived is refused on preload.
   SFXFMODEventGroup orphan;
   std::vector<U8> bytes(256, 0);
   {
      BitStream stream(bytes.data(), S32(bytes.size()));
      // Written by hand in the order unpackData() reads it, so a change to the group's packed
      // format has to be repeated here. The project's id travels as an offset in 10 bits, which
      // hold 0 to 1023; the 1000 written here comes back as 1003 in the error below.
      stream.writePackedString("lost");
      stream.writeIntBits(1000, 10);
      stream.putFlag(false);
   }
   // A new stream over the same bytes starts reading at the beginning, whereas the writing stream
   // stands behind the last field.
   BitStream stream(bytes.data(), S32(bytes.size()));
   orphan.unpackData(&stream);
   EXPECT_FALSE(orphan.preload(false, error));
   EXPECT_EQ(error, String("SFXFMODEventGroup - project '1003' does not exist"));
}

TEST_F(SFXFMODProjectTest, AnEventScriptWhoseDataBlocksDoNotFitIsNotRun)
{
   // A current event script without FMOD runs as it is: 1,200 declarations need more ids than
   // there are, so it is refused before it takes any. Its compiled file alone is counted the same
   // way, from its code, without running it.
   std::string script;
   for (U32 i = 0; i < 1200; i++)
      script += "datablock SFXDescription(ManyP_d" + std::to_string(i) + ") {};\n";
   // Compiled files are looked for beside scripts named below the game's folder, where a game
   // keeps its projects.
   VL2Test::MachineRootMount machineRoot;
   Korvex::FS::setWorkingPath(Korvex::Path("game:/"));
   struct GameFolder
   {
      // Member initializers run before the constructor's body, so both old folders are saved
      // before they are replaced. The destructor puts them back even when a failed ASSERT leaves
      // the test early.
      const std::string main = Platform::mainScriptDirectory();
      const std::string current = Platform::currentDirectory();
      explicit GameFolder(const std::string& folder)
      {
         Platform::setMainScriptDirectory(folder.c_str());
         Platform::setCurrentDirectory(folder.c_str());
      }
      ~GameFolder()
      {
         Platform::setMainScriptDirectory(main.c_str());
         Platform::setCurrentDirectory(current.c_str());
      }
   } gameFolder(volume.folder().path());
   for (const bool compiledOnly : {false, true})
   {
      const std::string name = compiledOnly ? "sound/compiled.fev" : "sound/many.fev";
      writeProject(name, standardProject());
      const std::string file = name;
      std::string counted = name + ".cs";
      if (compiledOnly)
      {
         // Compiles the script in memory and saves only the compiled form, so no .cs file exists
         // in this pass. After compiling, tell() gives the number of bytes written, which cuts the
         // unused rest of the buffer off.
         MemStream image(64 * 1024, true, true);
         ASSERT_TRUE(CodeBlock::compileToStream(image, (file + ".cs").c_str(), script.c_str()));
         writeProject(name + ".cs.dso",
                      std::string(static_cast<const char*>(image.getBuffer()), image.tell()));
         counted += ".dso";
      }
      else
         writeProject(name + ".cs", script);
      setFileTime(name, 0);
      // Whichever file is to be counted gets a time of 10 against the project's 0, so it is
      // current and the refusal can only come from its number of datablocks.
      setFileTime(counted, 10);
      const U32 freeBefore = SimDataBlock::freeDataBlockIds();
      LevelCapture log;
      EXPECT_FALSE(declareProject("ManyP", file)) << counted;
      EXPECT_TRUE(log.has(ConsoleLogLevelError, "SFXFMODProject::_load - event script '" + counted +
                                                    "' declares 1200 datablocks; " +
                                                    std::to_string(freeBefore) + " datablock ids are left"))
          << counted;
      // The very first declaration must be missing: the script is turned down before it starts,
      // not stopped at the point where the ids run out.
      EXPECT_FALSE(Sim::lookupObject("ManyP_d0")) << counted;
      EXPECT_EQ(SimDataBlock::freeDataBlockIds(), freeBefore) << counted;
      // Leaves room for the refusal and one error that follows from it, while a run that failed at
      // each declaration without an id would log far more.
      EXPECT_LT(std::count_if(log.all().begin(), log.all().end(),
                              [](const LevelCapture::Line& line)
                              { return line.level == ConsoleLogLevelError; }),
                3)
          << counted;
      deleteDeclaredObjects();
   }
}

TEST_F(SFXFMODProjectTest, AWholeProjectAcquiredGivesEachEventItsHandleAndReleaseFreesIt)
{
   ASSERT_TRUE(createFMODDevice());
   SFXFMODProject* project = declareProject("P", writeProject("weapons.fev", standardProject()));
   ASSERT_TRUE(project);
   SFXFMODEvent* theme = Sim::lookupObjectOf<SFXFMODEvent>("P_music_theme");
   SFXFMODEvent* pad = Sim::lookupObjectOf<SFXFMODEvent>("P_music_calm_pad");
   SFXFMODEvent* click = Sim::lookupObjectOf<SFXFMODEvent>("P_ui_click");
   ASSERT_TRUE(theme && pad && click);
   // An event script older than a project that lost an event still names it.
   Con::evaluateScript("P_ui_click.fmodName = \"gone\";");
   ASSERT_EQ(click->getFMODName(), String("gone"));
   EXPECT_FALSE(theme->getHandle());

   LevelCapture log;
   // One event that cannot be found is reported and left without a handle; it must not keep the
   // other events from getting theirs.
   project->acquire(true);
   EXPECT_TRUE(theme->getHandle());
   EXPECT_TRUE(pad->getHandle());
   EXPECT_FALSE(click->getHandle());
   EXPECT_TRUE(log.has(ConsoleLogLevelError, "SFXFMODEvent::acquire() - failed to acquire event 'ui/gone'"));

   // Releasing an event frees FMOD's data of that event alone: its playing instance goes, the
   // other event's stays.
   SFXSource* themeSource = system->createSource(theme);
   SFXSource* padSource = system->createSource(pad);
   ASSERT_TRUE(themeSource && padSource);
   // Each source holds one playing instance, which makes the drop from 2 to 1 below attributable
   // to the release of theme alone.
   ASSERT_EQ(events.getInt("instances"), 2);
   theme->release();
   EXPECT_FALSE(theme->getHandle());
   EXPECT_EQ(events.getInt("instances"), 1);
   EXPECT_TRUE(pad->getHandle());

   // The project's release forgets every handle below it.
   project->release();
   EXPECT_FALSE(project->getHandle());
   EXPECT_FALSE(pad->getHandle());
   EXPECT_FALSE(pad->getEventGroup()->getHandle());
   // The sources outlive the instances that were freed under them and are still deleted by the
   // test itself.
   themeSource->deleteObject();
   padSource->deleteObject();
}

// The links by which a project's tree holds its groups and events do not change once they are
// added: the tree deletes an object with what it links to, so a link moved elsewhere would point at
// a deleted group or project, and leave the old one holding a deleted event.
TEST_F(SFXFMODProjectTest, ALinkOfTheProjectsTreeKeepsItsObjectOnceAdded)
{
   ASSERT_TRUE(createFMODDevice());
   const std::string file = writeProject("weapons.fev", standardProject());
   const std::string other = writeProject("other.fev", standardProject());
   struct Case
   {
      const char* holder;
      const char* field;
      const char* moveTo;
      const char* kept;
      const char* qualifiedName;
   } cases[] = {
       {"P_ui_click", "fmodGroup", "P_music", "P_ui", "ui/click"},
       {"P_ui", "fmodGroup", "P_music", "", "ui"},
       {"P_ui", "fmodProject", "Q", "P", "ui"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(std::string(c.holder) + "." + c.field);
      // Declared anew for every row, since each row deletes the holder and the object it was to be
      // moved to.
      ASSERT_TRUE(declareProject("P", file));
      ASSERT_TRUE(declareProject("Q", other));
      SimDataBlock* holder = Sim::lookupObjectOf<SimDataBlock>(c.holder);
      ASSERT_TRUE(holder);
      {
         LevelCapture log;
         // The target is deleted right after the assignment. Had the link moved, the holder would
         // now point at a deleted object, and the name lookup and packData() below would follow
         // it.
         Con::evaluateScript(
             (std::string(c.holder) + "." + c.field + " = " + c.moveTo + ";" + c.moveTo + ".delete();")
                 .c_str());
         EXPECT_TRUE(log.has(ConsoleLogLevelError, ConsoleTest::spelling(c.holder) + ": the " + c.field +
                                                       " link cannot change once added"));
      }
      // Compared in lower case because object names print as the process first spelled them, which
      // may depend on tests that ran earlier.
      EXPECT_EQ(VL2Test::lowerCase(holder->lookupFieldValue(ConsoleTest::intern(c.field), nullptr)),
                VL2Test::lowerCase(c.kept));
      String name = dynamic_cast<SFXFMODEvent*>(holder)
                        ? static_cast<SFXFMODEvent*>(holder)->getQualifiedName()
                        : static_cast<SFXFMODEventGroup*>(holder)->getQualifiedName();
      EXPECT_STREQ(name.chars(), c.qualifiedName);
      U8 buffer[512] = {};
      BitStream out(buffer, sizeof(buffer));
      holder->packData(&out);
      EXPECT_FALSE(out.hasError());
      // Deleting the holder, then the rest, leaves no entry behind in the tree.
      holder->deleteObject();
      SFXFMODProject* project = Sim::lookupObjectOf<SFXFMODProject>("P");
      ASSERT_TRUE(project);
      // Only addresses are compared; holder is already deleted here and must not be dereferenced.
      for (SFXFMODEvent* event : project->getEvents())
         EXPECT_NE(static_cast<SimObject*>(event), holder);
      deleteDeclaredObjects();
   }
}

// Needs no device or project, so it uses plain TEST without the fixture. The prototypes are what
// scripts see: loadData takes streams before samples, and freeData has no argument, so the forced
// free is not offered there.
TEST(SFXFMODEventGroupExportTest, ExportsCarryTheirPrototypes)
{
   ConsoleTest::expectExportPrototypes({
       {"fnSFXFMODEventGroup_freeData", "virtual void freeData()"},
       {"fnSFXFMODEventGroup_isDataLoaded", "virtual bool isDataLoaded()"},
       {"fnSFXFMODEventGroup_loadData", "virtual bool loadData( bool loadStreams, bool loadSamples )"},
   });
}
