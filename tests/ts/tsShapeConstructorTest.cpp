// TSShapeConstructor: the change set's compaction and script form, binding to shapes as they load
// (and after), the script file rewrite, the not-loaded results and the engine-API exports.

#include "ts/tsShapeConstructor.h"

#include "console/console.h"
#include "console/scriptObjectTestSupport.h"
#include "core/resourceManager.h"
#include "core/stream/memStream.h"
#include "support/faultVolume.h"
#include "support/testSupport.h"
#include "ts/tsMaterialList.h"
#include "ts/tsMesh.h"
#include "ts/tsShape.h"
#include "ts/tsShapeFixture.h"
#include "ts/tsShapeInstance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
using namespace TSShapeTest;

// One edit as plain strings: the command's name first, then its arguments in order.
typedef std::vector<std::string> Call;

// Takes the name from the first string, so a call must hold at least one. The arguments that
// follow become argv[0] onwards; the name is not counted among them.
ChangeSet::Command commandOf(const Call& call)
{
   ChangeSet::Command command(call[0].c_str());
   for (size_t i = 1; i < call.size(); i++)
      command.addArgs(call[i].c_str());
   return command;
}

/// The set's script lines, without the indentation and line ends.
std::vector<std::string> written(const ChangeSet& set, const TSShape* shape = nullptr,
                                 const char* directory = "")
{
   // The set writes into this fixed buffer, so a test's script text has to fit in 8192 bytes. The
   // text is not terminated, and the stream's position gives its length.
   U8 bytes[8192];
   MemStream stream(sizeof(bytes), bytes, true, true);
   set.write(shape, stream, directory);
   const std::string text(reinterpret_cast<const char*>(bytes), stream.tell());
   std::vector<std::string> lines;
   size_t start = 0;
   while (start < text.size())
   {
      const size_t end = text.find("\r\n", start);
      std::string line = text.substr(start, end - start);
      // Each command has to begin with three blanks and "%this.", nine characters together, which
      // the next step cuts off. The text is also expected to end each line with a carriage return
      // and a line feed.
      EXPECT_EQ(line.rfind("   %this.", 0), 0u) << line;
      lines.push_back(line.substr(9));
      start = end + 2;
   }
   return lines;
}

// Feeds the calls one by one, as edits would arrive, then writes the set without a shape or a
// directory. What comes back is the result of the folding done while adding.
std::vector<std::string> compacted(const std::vector<Call>& calls)
{
   ChangeSet set;
   for (const Call& call : calls)
      set.add(commandOf(call));
   return written(set);
}

// --- the change set ---------------------------------------------------------------------------------------

TEST(ChangeSetTest, CompactsEditsAsTheyArrive)
{
   // One sequence of edits and the script it should shrink to.
   struct Case
   {
      const char* what;
      // The order counts: a command is folded into, or cancels, those recorded before it.
      std::vector<Call> calls;
      // Empty where the edits cancel out, such as a rename and its reverse, so that replaying the
      // script leaves the file's shape as it was.
      std::vector<std::string> lines;
   };
   // Names match without regard to case, so "A" to "B" followed by "b" to "C" becomes one rename
   // from "A" to "C". A removal is written under the name the shape file uses: after "A" was
   // renamed "B", removing "B" writes removeNode("A"), because the rename is dropped too and the
   // replay starts from the file.
   const Case cases[] = {
       {"a transform folds into the add",
        {{"addNode", "N1", "", "0 0 0 0 0 1 0", "0"}, {"setNodeTransform", "N1", "1 2 3 0 0 1 0", "1"}},
        {"addNode(\"N1\", \"\", \"1 2 3 0 0 1 0\", \"1\");"}},
       {"renames chain", {{"renameNode", "A", "B"}, {"renameNode", "b", "C"}}, {"renameNode(\"A\", \"C\");"}},
       {"a rename back cancels", {{"renameNode", "A", "B"}, {"renameNode", "B", "A"}}, {}},
       {"a removed added node leaves nothing",
        {{"addNode", "N", "root"}, {"renameNode", "N", "M"}, {"setNodeParent", "M", ""}, {"removeNode", "M"}},
        {}},
       {"a removed file node is removed under the name the file gives it",
        {{"renameNode", "A", "B"}, {"setNodeTransform", "B", "0 0 1 0 0 1 0", "0"}, {"removeNode", "B"}},
        {"removeNode(\"A\");"}},
       {"a renamed file object is removed under its file name",
        {{"renameObject", "Panel", "Sheet"}, {"setObjectNode", "Sheet", "root"}, {"removeObject", "Sheet"}},
        {"removeObject(\"Panel\");"}},
       {"a renamed file sequence is removed under its file name",
        {{"renameSequence", "wave", "flap"},
         {"setSequencePriority", "flap", "3"},
         {"removeSequence", "flap"}},
        {"removeSequence(\"wave\");"}},
       {"an added sequence removed takes its properties",
        {{"addSequence", "walk", "walk2", "0", "-1", "1", "0"},
         {"setSequenceCyclic", "walk2", "1"},
         {"removeSequence", "walk2"}},
        {}},
       {"cyclic on then off", {{"setSequenceCyclic", "s", "true"}, {"setSequenceCyclic", "s", "0"}}, {}},
       {"rename, property, rename back",
        {{"renameSequence", "A", "B"}, {"setSequenceCyclic", "B", "1"}, {"renameSequence", "B", "A"}},
        {"setSequenceCyclic(\"A\", \"1\");"}},
       {"the last bounds win",
        {{"setBounds", "0 0 0 1 1 1"}, {"addNode", "x", ""}, {"setBounds", "0 0 0 2 2 2"}},
        {"addNode(\"x\", \"\");", "setBounds(\"0 0 0 2 2 2\");"}},
       {"a second imposter replaces the first in place",
        {{"addImposter", "10", "4", "2", "0", "64", "1", "0"},
         {"addNode", "x", ""},
         {"addImposter", "20", "6", "2", "0", "128", "0", "0.5"}},
        {"addImposter(\"20\", \"6\", \"2\", \"0\", \"128\", \"0\", \"0.5\");", "addNode(\"x\", \"\");"}},
       {"an imposter removed",
        {{"addImposter", "10", "4", "2", "0", "64", "1", "0"}, {"removeImposter"}},
        {"removeImposter();"}},
       {"proxies are never recorded",
        {{"addNode", "__proxy__x", ""}, {"addSequence", "walk", "__PROXY__walk", "0", "-1", "1", "0"}},
        {}},
       {"unknown commands are dropped", {{"frobnicate", "a"}}, {}},
       {"a trigger added and removed", {{"addTrigger", "s", "1", "2"}, {"removeTrigger", "S", "1", "2"}}, {}},
       {"a trigger of another keyframe stays",
        {{"addTrigger", "s", "1", "2"}, {"removeTrigger", "s", "2", "2"}},
        {"addTrigger(\"s\", \"1\", \"2\");", "removeTrigger(\"s\", \"2\", \"2\");"}},
       {"priorities merge",
        {{"setSequencePriority", "s", "1"}, {"setSequencePriority", "s", "5"}},
        {"setSequencePriority(\"s\", \"5\");"}},
       {"detail sizes chain and cancel",
        {{"setDetailLevelSize", "32", "8"}, {"setDetailLevelSize", "8", "32"}},
        {}},
       {"removing a level takes the meshes added at it",
        {{"addMesh", "Box16", "other.dts", "Box2"},
         {"setMeshType", "Box16", "billboard"},
         {"removeDetailLevel", "16"}},
        {"removeDetailLevel(\"16\");"}},
       {"removing an object takes its mesh commands",
        {{"addMesh", "Box8", "other.dts", "Cube2"},
         {"setMeshMaterial", "Box2", "red"},
         {"removeObject", "Box"}},
        {"removeObject(\"Box\");"}},
       {"mesh types merge",
        {{"setMeshType", "Box2", "billboard"}, {"setMeshType", "Box2", "normal"}},
        {"setMeshType(\"Box2\", \"normal\");"}},
       {"a removed mesh takes its settings",
        {{"setMeshSize", "Box2", "4"}, {"setMeshMaterial", "Box2", "red"}, {"removeMesh", "Box2"}},
        {"removeMesh(\"Box2\");"}},
       {"ground speeds merge",
        {{"setSequenceGroundSpeed", "s", "1 0 0", "0 0 0"},
         {"setSequenceGroundSpeed", "s", "2 0 0", "0 0 1"}},
        {"setSequenceGroundSpeed(\"s\", \"2 0 0\", \"0 0 1\");"}},
       {"blend on and off against the same frame",
        {{"setSequenceBlend", "s", "1", "root", "0"}, {"setSequenceBlend", "s", "0", "ROOT", "0"}},
        {}},
       {"a parent folds into the add",
        {{"addNode", "N", "root"}, {"setNodeParent", "n", "mid"}},
        {"addNode(\"N\", \"mid\");"}},
       {"object nodes merge",
        {{"setObjectNode", "Box", "root"}, {"setObjectNode", "box", "mid"}},
        {"setObjectNode(\"Box\", \"mid\");"}},
       {"level renames cancel",
        {{"renameDetailLevel", "detail2", "low2"}, {"renameDetailLevel", "LOW2", "detail2"}},
        {}},
       {"renames of objects and levels do not meet",
        {{"renameObject", "A", "B"}, {"renameDetailLevel", "B", "C"}},
        {"renameObject(\"A\", \"B\");", "renameDetailLevel(\"B\", \"C\");"}},
       {"an added primitive removed leaves nothing",
        {{"addPrimitive", "Box4", "1"}, {"removeMesh", "box4"}},
        {}},
       {"a mesh copied from the removed one keeps its source",
        {{"addMesh", "Box16", "other.dts", "Box2"}, {"removeMesh", "Box2"}},
        {"addMesh(\"Box16\", \"other.dts\", \"Box2\");", "removeMesh(\"Box2\");"}},
       {"an added mesh takes its new size",
        {{"addMesh", "Box16", "other.dts", "Box2"}, {"setMeshSize", "box16", "Box8"}},
        {"addMesh(\"Box8\", \"other.dts\", \"Box2\");"}},
       {"mesh sizes chain and cancel",
        {{"setMeshSize", "Box2", "Box4"}, {"setMeshSize", "Box4", "Box2"}},
        {}},
       {"materials of an added mesh merge after the add",
        {{"setMeshMaterial", "Box16", "red"},
         {"addMesh", "Box16", "other.dts", "Box2"},
         {"setMeshMaterial", "Box16", "green"},
         {"setMeshMaterial", "BOX16", "blue"}},
        {"setMeshMaterial(\"Box16\", \"red\");", "addMesh(\"Box16\", \"other.dts\", \"Box2\");",
         "setMeshMaterial(\"Box16\", \"blue\");"}},
       {"a removed collision level that was added leaves nothing",
        {{"addCollisionDetail", "-1", "box", "bounds"}, {"removeDetailLevel", "-1"}},
        {}},
       {"an imposter moved folds its size into the add",
        {{"addImposter", "10", "4", "2", "0", "64", "1", "0"}, {"setDetailLevelSize", "10", "20"}},
        {"addImposter(\"20\", \"4\", \"2\", \"0\", \"64\", \"1\", \"0\");"}},
       {"a removed imposter takes the size change that followed it",
        {{"addImposter", "10", "4", "2", "0", "64", "1", "0"},
         {"setDetailLevelSize", "30", "40"},
         {"setDetailLevelSize", "10", "30"},
         {"removeImposter"}},
        {"setDetailLevelSize(\"30\", \"40\");", "removeImposter();"}},
       {"a second imposter takes the size change that followed the first",
        {{"addImposter", "10", "4", "2", "0", "64", "1", "0"},
         {"setDetailLevelSize", "30", "40"},
         {"setDetailLevelSize", "10", "30"},
         {"addImposter", "50", "8", "1", "0", "128", "0", "0"}},
        {"addImposter(\"50\", \"8\", \"1\", \"0\", \"128\", \"0\", \"0\");",
         "setDetailLevelSize(\"30\", \"40\");"}},
   };
   // In the last two rows a change from 30 to 40 stands between the imposter's add at 10 and its
   // move to 30. It belongs to another level and has to survive, while the move from 10 to 30
   // follows the imposter and goes with it.
   for (const Case& c : cases)
      EXPECT_EQ(compacted(c.calls), c.lines) << c.what;
}

TEST(ChangeSetTest, WritesArgumentsAsScriptStrings)
{
   ChangeSet set;
   // The first argument joins a path and a sequence name with a blank. Only the part under the
   // given directory is shortened, to "./", so the script keeps working when the folder is moved.
   set.add(commandOf({"addSequence", "art/shapes/anims/walk.dae walk", "walk", "0", "-1", "1", "0"}));
   // Quotes and backslashes have to be escaped in the output, or the written line would not read
   // back as the same strings.
   set.add(commandOf({"renameNode", "say \"hi\"", "back\\slash"}));
   set.add(commandOf({"removeImposter"}));
   EXPECT_EQ(written(set, nullptr, "art/shapes"),
             (std::vector<std::string>{
                 "addSequence(\"./anims/walk.dae walk\", \"walk\", \"0\", \"-1\", \"1\", \"0\");",
                 "renameNode(\"say \\\"hi\\\"\", \"back\\\\slash\");", "removeImposter();"}));
}

TEST(ChangeSetTest, BackupSequencesOfTheShapeAreNotWritten)
{
   auto shape = makeFixtureShape();
   // The set is written against this shape, so the backup's name has to belong to one of its
   // sequences before the filter can recognise it.
   ASSERT_TRUE(shape->renameSequence("wave", "__backup__walk_1"));
   ChangeSet set;
   set.add(commandOf({"addSequence", "walk", "__backup__walk_1", "0", "-1", "1", "0"}));
   set.add(commandOf({"setSequenceCyclic", "walk", "0"}));
   // Only the command on the real sequence is left. The addSequence that made the backup stays in
   // the set but is not written.
   EXPECT_EQ(written(set, shape.get()), (std::vector<std::string>{"setSequenceCyclic(\"walk\", \"0\");"}));

   // A backup restored: the new sequence reads from the sequence the backup came from.
   ChangeSet restore;
   restore.add(commandOf({"addSequence", "walk", "__backup__walk_1", "0", "-1", "1", "0"}));
   // Copies the backup back over the original name. As backups are left out of the script, a
   // replay would find no such sequence, so the source is traced back to "walk", where the backup
   // came from.
   restore.add(commandOf({"addSequence", "__backup__walk_1", "walk", "0", "-1", "1", "0"}));
   EXPECT_EQ(restore[1].argv[0], String("walk"));
}

TEST(ChangeSetTest, SequenceEntriesSplitAtTheLastBlank)
{
   struct Case
   {
      const char* entry;
      const char* source;
      const char* name;
   };
   // Only the one blank at the cut is dropped. With two blanks before the name the source keeps
   // the first of them, and an entry that ends in a blank gives an empty name. Without a blank the
   // whole entry is the source. A tab counts as a blank.
   const Case cases[] = {
       {"../anims/walk.dae walk", "../anims/walk.dae", "walk"},
       {"../anims/walk.dae  walk", "../anims/walk.dae ", "walk"},
       {"a b.dae\tc", "a b.dae", "c"},
       {"alone.dsq", "alone.dsq", ""},
       {"path\t  ", "path\t ", ""},
   };
   for (const Case& c : cases)
   {
      String source, name;
      // The results are compared as std::string, so a trailing blank in the source makes a
      // difference and shows in the failure text.
      TSShapeConstructor::splitSequenceEntry(c.entry, source, name);
      EXPECT_EQ(std::string(source.chars()), c.source) << c.entry;
      EXPECT_EQ(std::string(name.chars()), c.name) << c.entry;
   }
}

// --- the object -------------------------------------------------------------------------------------------

class TSShapeConstructorTest : public ScriptRunTest::ScriptFixture
{
protected:
   // Writes the fixture shape as thing.dts and names thing.cs beside it, the script that is run
   // when the shape loads. The temporary stream closes at the end of its statement, so the file is
   // complete before a test loads it.
   void SetUp() override
   {
      ScriptRunTest::ScriptFixture::SetUp();
      shapePath = folder.file("thing.dts");
      scriptPath = folder.file("thing.cs");
      std::ofstream(shapePath, std::ios::binary) << writeShape(*makeFixtureShape());
   }
   // Releases the shape while the script fixture is still up, because a release can call a
   // constructor's onUnload in script.
   void TearDown() override
   {
      handle = Resource<TSShape>();
      ScriptRunTest::ScriptFixture::TearDown();
   }
   // Returns a counted handle. The tests keep it in the fixture's member, and assigning an empty
   // resource there is how they release the shape and so force the next load to read the file
   // again.
   Resource<TSShape> load()
   {
      return ResourceManager::instance().loadResource(Korvex::Path(shapePath.c_str()));
   }
   // Reads in binary so that line ends can be checked exactly. A file that does not exist reads as
   // an empty string, so a test comparing two reads also has to make sure there was something in
   // them.
   std::string read(const std::string& path)
   {
      std::ifstream in(path, std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      return text.str();
   }
   // Null when no object has the name or the object is of another type, which the tests use to see
   // that a creation was refused.
   TSShapeConstructor* constructor(const char* name) { return Sim::lookupObjectOf<TSShapeConstructor>(name); }
   /// In any letter case: the names in a line keep the first spelling the process interned.
   bool printed(const std::string& text)
   {
      // Compares whole lines, not parts of them. It looks at everything captured since the last
      // clear, so a test clears the capture before the call whose message it wants to see.
      for (const auto& line : mCapture.all())
         if (VL2Test::lowerCase(line.text) == VL2Test::lowerCase(text))
            return true;
      return false;
   }

   // Declared first and therefore destroyed last, after the handle to a shape that was read from
   // it.
   VL2Test::TempFolder folder;
   std::string shapePath, scriptPath;
   Resource<TSShape> handle;
};

TEST_F(TSShapeConstructorTest, BindsAtLoadAndRunsOnLoadOnce)
{
   // The script runs again on each load of the shape, hence the isObject test: without it the
   // second run would try to make another constructor for the same path.
   folder.write(
       "thing.cs",
       "if (!isObject(ThingDts)) new TSShapeConstructor(ThingDts) { baseShape = \"./thing.dts\"; };\n"
       "function ThingDts::onLoad(%this)\n{\n"
       "   $ThingNodes = %this.getNodeCount();\n"
       "   %this.addNode(\"extra\", \"root\");\n"
       "   $ThingLoads++;\n}\n");
   // onLoad counts up from here, so the checks below can tell one run from two.
   Con::writeVariable("$ThingLoads", "0");
   handle = load();
   ASSERT_NE(handle.getPointer(), nullptr);
   EXPECT_EQ(Con::readIntVariable("$ThingLoads", 0), 1);
   // Read before onLoad adds its own node, so it is the file's three nodes. It shows that the
   // shape is already bound and can be queried when onLoad runs.
   EXPECT_EQ(Con::readIntVariable("$ThingNodes", 0), 3);
   EXPECT_GE(handle->findNode("extra"), 0);
   TSShapeConstructor* object = constructor("ThingDts");
   ASSERT_NE(object, nullptr);
   EXPECT_EQ(object->getShape(), handle.getPointer());
   ASSERT_EQ(object->getChangeSet().size(), 1u);
   // The script gave only a name and a parent. The command is recorded with all four arguments,
   // the missing ones as the identity transform and "0" for not in world space.
   EXPECT_EQ(object->getChangeSet()[0].argv[2], String("0 0 0 0 0 1 0"));
   EXPECT_EQ(object->getChangeSet()[0].argc, 4);
   // With no reserve every non-empty table earns its warning.
   EXPECT_TRUE(
       printed("Potential performance optimization by increasing shape node rotations reserve size to 6 in " +
               std::string(object->baseShape.chars())));

   // The loaded-resource handler binds the path's constructor again and runs its onLoad.
   object->unbindShape();
   TSShapeConstructor::handleShapeLoaded(handle);
   EXPECT_EQ(object->getShape(), handle.getPointer());
   // The second binding runs onLoad again, although the shape never left memory.
   EXPECT_EQ(Con::readIntVariable("$ThingLoads", 0), 2);

   // The release unbinds; methods then answer "shape not loaded".
   handle = Resource<TSShape>();
   // Dropping the last handle frees the shape, and the constructor has to let go of its pointer.
   // The object itself lives on and can be bound by a later load.
   EXPECT_EQ(object->getShape(), nullptr);
   mCapture.clear();
   EXPECT_EQ(eval("return ThingDts.getNodeCount();"), "0");
   EXPECT_TRUE(printed("TSShapeConstructor::getNodeCount - shape not loaded"));
   // Deleted by the test, so that the name and the path are free for the tests that follow.
   object->deleteObject();
}

TEST_F(TSShapeConstructorTest, ReleaseFiresOnUnloadWhileBoundAndBadSequencesDoNotStopTheLoad)
{
   // Every reserve but the names' is large enough; the first sequence entry names no file.
   folder.write(
       "thing.cs",
       "if (!isObject(ThingDts)) new TSShapeConstructor(ThingDts) { baseShape = \"./thing.dts\";\n"
       "   sequence = \"./nosuch.dsq lost\"; sequence = \"walk again\";\n"
       "   nodeRotationsReserveSize = 1000; nodeTranslationReserveSize = 1000;\n"
       "   nodeAlignedScalesReserveSize = 1000; groundRotationReserveSize = 1000;\n"
       "   groundTranslationReserveSize = 1000; nameReserveSize = 1; };\n"
       "function ThingDts::onLoad(%this) { $ThingLoads++; $ThingAgain = %this.getSequenceIndex(\"again\"); "
       "}\n"
       "function ThingDts::onUnload(%this) { $ThingUnloads++; $ThingUnloadNodes = %this.getNodeCount(); }\n");
   // Both counters are set to 0 before the load, since the script functions only ever add to them.
   Con::writeVariable("$ThingLoads", "0");
   Con::writeVariable("$ThingUnloads", "0");
   handle = load();
   ASSERT_NE(handle.getPointer(), nullptr);
   EXPECT_EQ(Con::readIntVariable("$ThingLoads", 0), 1);
   // The file's two sequences hold indices 0 and 1, so "again" gets 2. The entry whose file is
   // missing is skipped without taking an index and without keeping the next entry from being
   // added.
   EXPECT_EQ(Con::readIntVariable("$ThingAgain", -1), 2);
   EXPECT_LT(handle->findSequence("lost"), 0);
   U32 reserveWarnings = 0;
   for (const auto& line : mCapture.all())
      reserveWarnings += line.text.find("Potential performance optimization") != std::string::npos;
   // Only the name reserve, set to 1, is too small. The other five are 1000, so each of them stays
   // silent.
   EXPECT_EQ(reserveWarnings, 1u);
   TSShapeConstructor* object = constructor("ThingDts");
   ASSERT_NE(object, nullptr);
   EXPECT_TRUE(printed("Potential performance optimization by increasing shape name reserve size to " +
                       std::to_string(handle->names.size()) + " in " + object->baseShape.chars()));
   // The reserve is not just compared for the warning: the table really was given room for that
   // many entries.
   EXPECT_GE(handle->keyRotations().capacity(), 1000u);
   // This onLoad makes no edits, so what is recorded comes from the constructor's sequence
   // entries.
   const U32 recorded = object->getChangeSet().size();
   EXPECT_GE(recorded, 1u);

   // onUnload runs while the shape is still bound; the change set outlives the release and the next
   // load starts it again.
   handle = Resource<TSShape>();
   EXPECT_EQ(Con::readIntVariable("$ThingUnloads", 0), 1);
   // An unbound constructor answers 0 here, so the 3 proves that the shape was still bound while
   // onUnload ran.
   EXPECT_EQ(Con::readIntVariable("$ThingUnloadNodes", 0), 3);
   EXPECT_EQ(object->getShape(), nullptr);
   // The edits stay available after the release, when the shape they were made on is gone.
   EXPECT_EQ(object->getChangeSet().size(), recorded);
   handle = load();
   ASSERT_NE(handle.getPointer(), nullptr);
   EXPECT_EQ(Con::readIntVariable("$ThingLoads", 0), 2);
   // The same count as after the first load, not twice that. The set is started again before the
   // entries and onLoad are replayed; otherwise each reload would add a second copy of every edit.
   EXPECT_EQ(object->getChangeSet().size(), recorded);
   object->deleteObject();
}

/// The paths the resource manager's file-changed signal was raised with while it lives.
struct ChangedPaths
{
   // Subscribes with this object's address, so a listener must stay where it was made for as long
   // as it lives.
   ChangedPaths() { ResourceManager::instance().changedSignal().insertByOrder(this, &ChangedPaths::heard); }
   // The signal belongs to the resource manager and outlives the listener. Without this it would
   // later call into a destroyed object.
   ~ChangedPaths() { ResourceManager::instance().changedSignal().removeDelegate(this, &ChangedPaths::heard); }
   void heard(const Korvex::Path& path) { paths.push_back(path.fullPathString().chars()); }
   std::vector<std::string> paths;
};

TEST_F(TSShapeConstructorTest, NotifyingAChangeRaisesTheFileSignalOnlyWhileBound)
{
   eval(("new TSShapeConstructor(Told) { baseShape = \"" + shapePath + "\"; };").c_str());
   TSShapeConstructor* told = constructor("Told");
   ASSERT_NE(told, nullptr);
   // Listens from before the first call, so that a signal raised without a bound shape would be
   // caught.
   ChangedPaths changed;
   mCapture.clear();
   eval("Told.notifyShapeChanged();");
   EXPECT_TRUE(changed.paths.empty());
   EXPECT_TRUE(printed("TSShapeConstructor::notifyShapeChanged - shape not loaded"));

   handle = load();
   ASSERT_EQ(told->getShape(), handle.getPointer());
   // Taken after the load and before the call, as notifying is not an edit and must leave the set
   // as it was.
   const U32 recorded = told->getChangeSet().size();
   eval("Told.notifyShapeChanged();");
   ASSERT_EQ(changed.paths.size(), 1u);
   // The path is compared without case, because only its identity matters here and not the
   // spelling it was interned with.
   EXPECT_EQ(VL2Test::lowerCase(changed.paths[0]), VL2Test::lowerCase(shapePath));
   EXPECT_EQ(told->getChangeSet().size(), recorded);
   // Raising the signal does not release the shape or rebind the constructor; the same pointer is
   // still bound.
   EXPECT_EQ(told->getShape(), handle.getPointer());
   told->deleteObject();
}

TEST_F(TSShapeConstructorTest, BindsAtOnceWhenTheShapeIsAlreadyLoaded)
{
   // The shape comes first here. Its folder has no script, so nothing is bound until the
   // constructor is made by hand.
   handle = load();
   ASSERT_NE(handle.getPointer(), nullptr);
   Con::writeVariable("$LateLoads", "0");
   // Defined before the object exists, because creating the constructor binds it and runs onLoad
   // within the same statement.
   eval("function Late::onLoad(%this) { $LateLoads++; $LateSequences = %this.getSequenceCount(); }");
   // The same field is set twice. Each assignment adds an entry and does not replace the one
   // before.
   const std::string declaration = "new TSShapeConstructor(Late) { baseShape = \"" + shapePath +
                                   "\"; sequence = \"walk walk_copy\"; sequence = \"wave wave_copy\"; };";
   eval(declaration.c_str());
   TSShapeConstructor* late = constructor("Late");
   ASSERT_NE(late, nullptr);
   EXPECT_EQ(late->getShape(), handle.getPointer());
   EXPECT_EQ(Con::readIntVariable("$LateLoads", 0), 1);
   // Two sequences from the file and two copies. They are counted inside onLoad, so the entries
   // have been added before it runs.
   EXPECT_EQ(Con::readIntVariable("$LateSequences", 0), 4);
   // The field can be set but reads as empty; the entries are kept in the list checked next.
   EXPECT_EQ(eval("return Late.sequence;"), "");
   EXPECT_EQ(late->sequenceEntries.size(), 2u);

   // One constructor per path, whatever the case.
   std::string upper = shapePath;
   // Changes only the extension to capitals. That is enough to spell the path differently while it
   // still means the same file.
   upper.replace(upper.size() - 3, 3, "DTS");
   mCapture.clear();
   eval(("new TSShapeConstructor(Second) { baseShape = \"" + upper + "\"; };").c_str());
   // The object was refused while being added, so its name leads nowhere. The message names the
   // constructor that already holds the path.
   EXPECT_EQ(constructor("Second"), nullptr);
   EXPECT_TRUE(printed("TSShapeConstructor::onAdd failed: " + upper +
                       " is already referenced by another TSShapeConstructor object (Late - " +
                       late->getIdString() + ")"));
   late->deleteObject();
}

TEST_F(TSShapeConstructorTest, NumberedSequenceFieldsStopAtTheFirstGap)
{
   handle = load();
   // Entries 0 and 2 are given and 1 is missing. Reading stops at 1, so "walk b" is never added,
   // though its field was set.
   eval(("new TSShapeConstructor(Gappy) { baseShape = \"" + shapePath +
         "\"; sequence0 = \"walk a\"; sequence2 = \"walk b\"; };")
            .c_str());
   TSShapeConstructor* gappy = constructor("Gappy");
   ASSERT_NE(gappy, nullptr);
   ASSERT_EQ(gappy->sequenceEntries.size(), 1u);
   EXPECT_GE(handle->findSequence("a"), 0);
   EXPECT_LT(handle->findSequence("b"), 0);
   gappy->deleteObject();
}

TEST_F(TSShapeConstructorTest, NotLoadedResultsThroughScriptAndExports)
{
   // No shape of this name is ever loaded, so the constructor exists but stays unbound for the
   // whole test.
   eval("new TSShapeConstructor(Idle) { baseShape = \"nowhere.dts\"; };");
   TSShapeConstructor* idle = constructor("Idle");
   ASSERT_NE(idle, nullptr);
   struct Case
   {
      // Written as it would follow the object's name in a script, and with arguments that a bound
      // constructor could work on.
      const char* call;
      // What a script sees when there is no shape: 0 for counts and failed edits, -1 for indices.
      // Setting a level's size gives the old size back, the transform is the identity and the
      // bounds are an inside-out box.
      const char* result;
      // The method's name as it stands in the message.
      const char* method;
   };
   const Case cases[] = {
       {"getNodeCount()", "0", "getNodeCount"},
       {"getNodeIndex(\"a\")", "-1", "getNodeIndex"},
       {"getSequencePriority(\"a\")", "-1", "getSequencePriority"},
       {"setDetailLevelSize(7, 3)", "7", "setDetailLevelSize"},
       {"addImposter(1, 2, 3, 4, 5, 1, 0)", "-1", "addImposter"},
       {"renameNode(\"a\", \"b\")", "0", "renameNode"},
       {"getBounds()", "3.40282e+38 3.40282e+38 3.40282e+38 -3.40282e+38 -3.40282e+38 -3.40282e+38",
        "getBounds"},
       {"getNodeTransform(\"a\")", "0 0 0 0 0 1 0", "getNodeTransform"},
       {"getMeshType(\"a\")", "", "getMeshType"},
       {"writeChangeSet()", "", "writeChangeSet"},
   };
   for (const Case& c : cases)
   {
      // Cleared for each call, so that a message from an earlier row cannot satisfy this one.
      mCapture.clear();
      EXPECT_EQ(eval((std::string("return Idle.") + c.call + ";").c_str()), c.result) << c.call;
      EXPECT_TRUE(printed(std::string("TSShapeConstructor::") + c.method + " - shape not loaded")) << c.call;
   }

   // The export's address carries no type, so the compiler cannot check these. The return type and
   // the argument record have to match the exported function exactly, or the call itself is
   // undefined.
   typedef F32 (*PriorityExport)(EngineArgRecord<TSShapeConstructor*, const UTF16*>);
   typedef S32 (*CountExport)(EngineArgRecord<TSShapeConstructor*>);
   auto priority =
       PriorityExport(ConsoleTest::findExport("fnTSShapeConstructor_getSequencePriority")->address());
   auto count = CountExport(ConsoleTest::findExport("fnTSShapeConstructor_getNodeCount")->address());
   const String name("walk");
   {
      // Exports do their work only while the engine is marked as initialised. The scope sets that
      // for this block.
      ConsoleTest::EngineInitializedScope initialized;
      mCapture.clear();
      // Called directly, the export returns a number and not a string, and takes its text as
      // UTF-16. The result for a missing shape is the same -1 as in script.
      EXPECT_EQ(priority({idle, name.wideChars()}), -1.0f);
      EXPECT_TRUE(printed("TSShapeConstructor::getSequencePriority - shape not loaded"));
   }
   // The flag is process-wide, so its value is kept, cleared for one call and put back for the
   // tests that follow.
   const bool was = EngineAPI::isInitialized();
   EngineAPI::setInitialized(false);
   mCapture.clear();
   // The export answers its default before the object is asked, which is why the message is about
   // the engine and not about the shape.
   EXPECT_EQ(count({idle}), 0);
   EXPECT_TRUE(printed("EngineAPI: Engine not initialized when calling TSShapeConstructor::getNodeCount"));
   EngineAPI::setInitialized(was);
   idle->deleteObject();
}

TEST_F(TSShapeConstructorTest, WritingKeepsTheFieldsItShould)
{
   // The shape is never loaded, so only the object's own fields are involved in the writing.
   eval("new TSShapeConstructor(Written) { baseShape = \"art/shapes/myShape.dae\"; sequence = \"x.dsq a\"; "
        "upAxis = \"Y_AXIS\"; };");
   TSShapeConstructor* written = constructor("Written");
   ASSERT_NE(written, nullptr);
   U8 bytes[8192];
   MemStream stream(sizeof(bytes), bytes, true, true);
   // Written at indentation 0 into memory, so the result can be searched as text.
   written->write(stream, 0);
   const std::string text(reinterpret_cast<const char*>(bytes), stream.tell());
   // The folder is replaced by "./", which ties the script to the shape beside it and not to a
   // place in the tree.
   EXPECT_NE(text.find("baseShape = \"./myShape.dae\";"), std::string::npos) << text;
   EXPECT_NE(text.find("upAxis = \"Y_AXIS\";"), std::string::npos) << text;
   // Searches for the bare word, so neither the field nor an entry's text may appear. Bound
   // entries are recorded as edits, and writing them as fields too would add them twice on the
   // next load.
   EXPECT_EQ(text.find("sequence"), std::string::npos) << text;
   written->deleteObject();
}

TEST_F(TSShapeConstructorTest, ChangeSetRoundTripsThroughTheScriptFile)
{
   // The script has a line above and a function below the constructor, and ends its lines with a
   // bare line feed. Both parts have to survive the rewrite.
   folder.write("thing.cs",
                "// kept above\n"
                "if (!isObject(TripDts)) new TSShapeConstructor(TripDts) { baseShape = \"./thing.dts\"; };\n"
                "function other() { return 1; }\n");
   handle = load();
   ASSERT_NE(handle.getPointer(), nullptr);
   // Later edits rely on earlier ones: "hand" is added before it is moved or given an object,
   // "walk2" before its properties are set, and "Bip01 Tip" is renamed "tip" and then removed
   // under that name. The list covers folding as well as plain recording.
   const char* edits[] = {
       "addNode(\"extra\", \"root\", \"0 0 1 0 0 1 0\", false)",
       "addNode(\"hand\", \"mid\")",
       "setNodeTransform(\"hand\", \"0 1 0 0 0 1 1.5\")",
       "renameNode(\"Bip01 Tip\", \"tip\")",
       "setNodeParent(\"extra\", \"mid\")",
       "renameObject(\"Panel\", \"Sheet\")",
       "setObjectNode(\"Sheet\", \"hand\")",
       "setMeshType(\"Box8\", \"billboardzaxis\")",
       "setMeshMaterial(\"Box2\", \"blue\")",
       "renameDetailLevel(\"detail8\", \"middle\")",
       "setBounds(\"-2 -2 -2 2 2 3\")",
       "addSequence(\"walk\", \"walk2\", 0, 1)",
       "setSequenceCyclic(\"walk2\", true)",
       "setSequencePriority(\"walk2\", 2.9)",
       "addTrigger(\"walk2\", 1, 3)",
       "renameSequence(\"wave\", \"flap\")",
       "setSequenceGroundSpeed(\"walk\", \"0 2 0\")",
       "setSequenceBlend(\"walk2\", true, \"flap\", 0)",
       "removeNode(\"tip\")",
       "removeMesh(\"Box32\")",
   };
   // Each edit has to succeed by itself. One that failed would not be recorded, and the comparison
   // of the two dumps could still pass without it.
   for (const char* edit : edits)
      EXPECT_EQ(eval((std::string("return TripDts.") + edit + ";").c_str()), "1") << edit;
   // The shape as edited in memory, dumped before anything is written. It is the reference for the
   // replayed one.
   const std::string firstDump = folder.file("first.txt");
   eval(("TripDts.dumpShape(\"" + firstDump + "\");").c_str());
   eval("TripDts.writeChangeSet();");
   const std::string script = read(scriptPath);
   // Writing again without new edits has to give the same bytes. It fails if the old onLoad is
   // left in the file and a second one added.
   eval("TripDts.writeChangeSet();");
   EXPECT_EQ(read(scriptPath), script);
   // The kept lines come back with a carriage return and a line feed, whatever ends they had
   // before.
   EXPECT_EQ(script.rfind("// kept above\r\n", 0), 0u) << script;
   EXPECT_NE(script.find("function other() { return 1; }\r\n"), std::string::npos) << script;
   EXPECT_NE(script.find("function TripDts::onLoad(%this)\r\n{\r\n"), std::string::npos) << script;

   // Released and loaded again, the script replays the edits.
   handle = Resource<TSShape>();
   // The constructor is still alive, so the script's isObject test skips its creation. The script
   // redefines onLoad, and binding the fresh shape runs it.
   handle = load();
   ASSERT_NE(handle.getPointer(), nullptr);
   EXPECT_GE(handle->findNode("hand"), 0);
   // The file still has this node as "Bip01 Tip", so the replay has to remove it by that name.
   EXPECT_LT(handle->findNode("tip"), 0);
   const std::string secondDump = folder.file("second.txt");
   eval(("TripDts.dumpShape(\"" + secondDump + "\");").c_str());
   // Equal dumps mean that the replayed edits rebuilt the same hierarchy, details, sequences and
   // materials as the direct ones.
   EXPECT_EQ(read(secondDump), read(firstDump));
   // Guards the comparison above, which two missing files would also pass.
   EXPECT_NE(read(firstDump).find("Sheet"), std::string::npos);
   constructor("TripDts")->deleteObject();
}

TEST_F(TSShapeConstructorTest, TheOldOnLoadIsReplacedWithoutLosingOtherLines)
{
   // A script as found on disk and the lines that must still be in it after the rewrite.
   struct Case
   {
      const char* what;
      const char* before;
      // Looked for with the line end that the rewrite gives them.
      std::vector<std::string> kept;
   };
   // The old body ends at a line holding only a closing brace, with or without blanks around it.
   // Without such a line the function's end is unknown, so the lines after its header are kept,
   // the old edit included, and the function that follows is not lost.
   const Case cases[] = {
       {"a plain closing line",
        "// head\nfunction KeepDts::onLoad(%this)\n{\n   %this.oldEdit();\n}\n// tail\n",
        {"// head", "// tail"}},
       {"an indented closing line",
        "// head\nfunction KeepDts::onLoad(%this)\n{\n   %this.oldEdit();\n  }  \nfunction keep() {}\n",
        {"// head", "function keep() {}"}},
       {"no closing line",
        "// head\nfunction KeepDts::onLoad(%this)\n{\n   %this.oldEdit();\nfunction keep() {}\n",
        {"// head", "   %this.oldEdit();", "function keep() {}"}},
   };
   handle = load();
   eval(("new TSShapeConstructor(KeepDts) { baseShape = \"" + shapePath + "\"; };").c_str());
   ASSERT_NE(constructor("KeepDts"), nullptr);
   // The one edit that each rewritten script has to contain. It is recorded once and written for
   // each row.
   eval("KeepDts.addNode(\"fresh\", \"\");");
   for (const Case& c : cases)
   {
      // Each row replaces the whole script, so nothing from the row before is left in it.
      folder.write("thing.cs", c.before);
      eval("KeepDts.writeChangeSet();");
      const std::string after = read(scriptPath);
      for (const std::string& line : c.kept)
         EXPECT_NE(after.find(line + "\r\n"), std::string::npos) << c.what << "\n" << after;
      EXPECT_NE(after.find("   %this.addNode(\"fresh\", \"\", \"0 0 0 0 0 1 0\", \"0\");\r\n"),
                std::string::npos)
          << c.what << "\n"
          << after;
      const size_t header = after.find("function KeepDts::onLoad(%this)");
      // Searches on from just behind the first header: there must be exactly one onLoad, whatever
      // the old one looked like.
      EXPECT_EQ(after.find("function KeepDts::onLoad(%this)", header + 1), std::string::npos) << c.what;
   }

   // A missing file is made with an empty first line.
   std::filesystem::remove(scriptPath);
   // With no script on disk there is nothing to keep, and the write has to create the file instead
   // of failing.
   eval("KeepDts.writeChangeSet();");
   EXPECT_EQ(read(scriptPath).rfind("\r\nfunction KeepDts::onLoad(%this)\r\n{\r\n", 0), 0u);
   constructor("KeepDts")->deleteObject();
}

TEST_F(TSShapeConstructorTest, AFailedWriteLeavesTheOldScript)
{
   handle = load();
   eval(("new TSShapeConstructor(FailDts) { baseShape = \"" + shapePath + "\"; };").c_str());
   eval("FailDts.addNode(\"fresh\", \"\");");
   folder.write("thing.cs", "// the old script\n");
   // The folder loses its write permission, while the script file keeps its own. The write still
   // has to fail, so it must begin with a new file in the folder and not by opening the old
   // script, which a failure halfway would have spoiled.
   std::filesystem::permissions(folder.path(),
                                std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
   mCapture.clear();
   eval("FailDts.writeChangeSet();");
   // Given back before the checks, so that a failed check cannot leave behind a folder that the
   // clean-up is unable to empty.
   std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all);
   // The root user is not held back by permission bits, so the write would succeed and there would
   // be no failure to check.
   if (getuid() != 0)
   {
      EXPECT_TRUE(printed("Failed to write TSShapeConstructor change set to " + scriptPath));
      EXPECT_EQ(read(scriptPath), "// the old script\n");
   }

   // An unnamed constructor has no onLoad to write.
   TSShapeConstructor* named = constructor("FailDts");
   // The function is written as the object's name followed by onLoad, so without a name there is
   // nothing to call it. The folder can be written again here, and the same message appears for
   // this other reason.
   named->assignName("");
   mCapture.clear();
   // Called from C++, since a script could no longer reach the object by name.
   named->writeChangeSet();
   EXPECT_TRUE(printed("Failed to write TSShapeConstructor change set to " + scriptPath));
   named->deleteObject();
}

TEST_F(TSShapeConstructorTest, SaveShapeOnAFullDiskKeepsTheOldFile)
{
   handle = load();
   eval(("new TSShapeConstructor(FullDts) { baseShape = \"" + shapePath + "\"; };").c_str());
   // The bytes from before the attempt, to compare with what is left afterwards.
   const std::string old = read(shapePath);
   // Mounts the test's own folder under a second name. "shapefull:/thing.dts" is therefore the
   // very file the shape was loaded from, which is what makes a half-finished write dangerous.
   VL2Test::FaultVolumeMount full("shapefull", folder.path());
   // Too little for the shape, so the write starts and then runs out of room part way.
   full.volume().room = 4096;
   mCapture.clear();
   eval("FullDts.saveShape(\"shapefull:/thing.dts\");");
   EXPECT_TRUE(printed("TSShapeConstructor::saveShape - could not write 'shapefull:/thing.dts'"));
   // Compared inside EXPECT_TRUE, so that a difference does not print two binary files into the
   // log.
   EXPECT_TRUE(read(shapePath) == old);

   // With room the shape is written and loads again.
   full.volume().room = ~U64(0);
   mCapture.clear();
   eval("FullDts.saveShape(\"shapefull:/thing.dts\");");
   EXPECT_FALSE(printed("TSShapeConstructor::saveShape - could not write 'shapefull:/thing.dts'"));
   // Reads the shape from the bytes on disk without the resource manager, which could answer from
   // the shape already in memory.
   EXPECT_NE(readShape(read(shapePath)), nullptr);
   constructor("FullDts")->deleteObject();
}

TEST_F(TSShapeConstructorTest, EditMethodsRecordWhatTheyWereGiven)
{
   handle = load();
   eval(("new TSShapeConstructor(Rec) { baseShape = \"" + shapePath + "\"; };").c_str());
   TSShapeConstructor* rec = constructor("Rec");
   ASSERT_NE(rec, nullptr);
   struct Case
   {
      // Runs on the shape as the rows above left it, so their order matters.
      const char* call;
      const char* result;
      // The command as it should be recorded, or empty when the call must leave the set alone.
      std::string line;
   };
   // An empty line goes with a refusal, but also with success when nothing changes: "walk" is
   // already cyclic, so making it cyclic answers 1 and records nothing. A mesh type has to be
   // spelled in lower case, so "Billboard" is refused.
   const Case cases[] = {
       {"addNode(\"n1\", \"mid\", \"0 0 3 0 0 1 0\", true)", "1",
        "addNode(\"n1\", \"mid\", \"0 0 3 0 0 1 0\", \"1\");"},
       // Without a parent a world transform is taken as it is.
       {"addNode(\"n2\", \"\", \"0 0 3 0 0 1 0\", true)", "1",
        "addNode(\"n2\", \"\", \"0 0 3 0 0 1 0\", \"1\");"},
       // Two arguments record four: the identity and not world.
       {"addNode(\"n3\", \"mid\")", "1", "addNode(\"n3\", \"mid\", \"0 0 0 0 0 1 0\", \"0\");"},
       {"setSequenceCyclic(\"walk\", true)", "1", ""},
       {"setSequencePriority(\"wave\", -2.9)", "1", "setSequencePriority(\"wave\", \"-2.9\");"},
       {"setMeshType(\"Box2\", \"Billboard\")", "0", ""},
       {"setNodeParent(\"root\", \"mid\")", "0", ""},
       {"setNodeParent(\"mid\", \"nobody\")", "0", ""},
       {"setSequenceGroundSpeed(\"walk\", \"1 0 0\")", "1",
        "setSequenceGroundSpeed(\"walk\", \"1 0 0\", \"0 0 0\");"},
       {"removeImposter()", "0", ""},
   };
   for (const Case& c : cases)
   {
      // The size before the call, by which a call that should record nothing is judged.
      const U32 before = rec->getChangeSet().size();
      EXPECT_EQ(eval((std::string("return Rec.") + c.call + ";").c_str()), c.result) << c.call;
      if (c.line.empty())
      {
         EXPECT_EQ(rec->getChangeSet().size(), before) << c.call;
      }
      else
      {
         ChangeSet one;
         // Copies just the newest command into a set of its own, so that the line can be compared
         // without those of the earlier rows.
         one.add(rec->getChangeSet()[rec->getChangeSet().size() - 1]);
         EXPECT_EQ(written(one), std::vector<std::string>{c.line}) << c.call;
      }
   }
   // A world position under a parent translated by (0, 0, 1) is local (0, 0, 2).
   EXPECT_EQ(handle->rootPoseTranslations[handle->findNode("n1")], Point3F(0, 0, 2));
   // With no parent there is nothing to subtract, and the position stays at 3.
   EXPECT_EQ(handle->rootPoseTranslations[handle->findNode("n2")], Point3F(0, 0, 3));
   // The sequence stores a whole number and cuts the fraction off towards zero, so -2.9 becomes
   // -2. The recorded command keeps "-2.9" as given, and a replay arrives at the same value.
   EXPECT_EQ(handle->sequences()[handle->findSequence("wave")].priority, -2);
   EXPECT_TRUE(printed("setMeshType: Unknown mesh type 'Billboard'"));
   EXPECT_TRUE(
       printed("TSShapeConstructor::setNodeParent: 'root' cannot be parented to its own descendant 'mid'"));
   EXPECT_TRUE(printed("TSShapeConstructor::setNodeParent: Could not find node 'nobody'"));
   // Two equal ground rotations differ by a zero quaternion, which reads as the identity.
   EXPECT_EQ(eval("return Rec.getSequenceGroundSpeed(\"walk\");"), "0.0666667 0 0 0 -0 -0");
   // A priority beyond the integer field saturates instead of wrapping to the other sign.
   EXPECT_EQ(eval("return Rec.setSequencePriority(\"wave\", 1e20);"), "1");
   // The limit is 2147483647, and the check accepts anything above two thousand million. A wrapped
   // value would be negative or small.
   EXPECT_GT(handle->sequences()[handle->findSequence("wave")].priority, 2000000000);
   EXPECT_EQ(eval("return Rec.setSequencePriority(\"wave\", -1e20);"), "1");
   EXPECT_LT(handle->sequences()[handle->findSequence("wave")].priority, -2000000000);
   rec->deleteObject();
}

TEST_F(TSShapeConstructorTest, BoundsAndMeshMaterialsChangeTheShape)
{
   handle = load();
   eval(("new TSShapeConstructor(Looks) { baseShape = \"" + shapePath + "\"; };").c_str());
   ASSERT_NE(constructor("Looks"), nullptr);

   // The box is 2 units on each side. Its centre is (0, 0, 1), and the distance from there to a
   // corner is the square root of 1 + 1 + 1, which is the radius expected below.
   EXPECT_EQ(eval("return Looks.setBounds(\"-1 -1 0 1 1 2\");"), "1");
   EXPECT_EQ(handle->center, Point3F(0, 0, 1));
   EXPECT_FLOAT_EQ(handle->radius, std::sqrt(3.0f));
   EXPECT_FLOAT_EQ(handle->auxRadius, std::sqrt(3.0f));

   // A new name adds one entry, a known one is reused; the primitives keep their top three bits.
   TSMesh* mesh = handle->findMesh("Box2");
   ASSERT_NE(mesh, nullptr);
   ASSERT_FALSE(mesh->drawPrims.empty());
   // Sets bits 31 and 29 of each primitive's word. These top three bits are not part of the
   // material number, so a change of material has to carry them over.
   for (TSPrimitive& prim : mesh->drawPrims)
      prim.materialWord |= 0xA0000000u;
   // A shape may have no material list at all, which counts as no entries; the call below then has
   // to make one.
   const U32 entries = handle->materialList ? handle->materialList->size() : 0;
   EXPECT_EQ(eval("return Looks.setMeshMaterial(\"Box2\", \"freshLook\");"), "1");
   ASSERT_NE(handle->materialList, nullptr);
   EXPECT_EQ(handle->materialList->size(), entries + 1);
   EXPECT_EQ(eval("return Looks.setMeshMaterial(\"Box2\", \"freshLook\");"), "1");
   // Setting the same name again finds the entry and does not add another, so repeated edits do
   // not let the list grow.
   EXPECT_EQ(handle->materialList->size(), entries + 1);
   for (const TSPrimitive& prim : mesh->drawPrims)
   {
      // The first mask picks the top three bits, which must be as set above. The second picks the
      // other 29, which hold the material's index: the number of entries before the call, because
      // the new one was put at the end.
      EXPECT_EQ(prim.materialWord & 0xE0000000u, 0xA0000000u);
      EXPECT_EQ(prim.materialWord & 0x1FFFFFFFu, entries);
   }
   constructor("Looks")->deleteObject();
}

TEST_F(TSShapeConstructorTest, AShapeSavedAfterSettingAMeshMaterialLoadsAgain)
{
   // The file's material list cannot hold an empty name (it ends the list), so one is refused
   // with no change: the shape as saved must load again.
   struct Case
   {
      const char* material;
      // The call's result, which also goes into the saved file's name further down.
      const char* answer;
      const char* loaded; ///< Box2's material in the saved shape, loaded again
   };
   // The first row's name is accepted and comes back after saving. The empty name is refused, and
   // the mesh keeps "red", the material it has in the fixture.
   const Case cases[] = {{"freshLook", "1", "freshLook"}, {"", "0", "red"}};
   for (const Case& c : cases)
   {
      // The handle was released at the end of the previous round, so each row starts from the file
      // and not from the shape the row before had edited.
      handle = load();
      eval(("new TSShapeConstructor(Saved) { baseShape = \"" + shapePath + "\"; };").c_str());
      TSShapeConstructor* saved = constructor("Saved");
      ASSERT_NE(saved, nullptr);
      const U32 entries = handle->materialList ? handle->materialList->size() : 0;
      // Counted before the call, as loading and binding may already have recorded something.
      const U32 changes = saved->getChangeSet().size();
      mCapture.clear();
      const std::string call = std::string("return Saved.setMeshMaterial(\"Box2\", \"") + c.material + "\");";
      EXPECT_EQ(eval(call.c_str()), c.answer) << c.material;
      if (!c.material[0])
      {
         // A refusal must be complete: the reason is printed, the material list keeps its length
         // and no edit is recorded.
         EXPECT_TRUE(printed("TSShapeConstructor::setMeshMaterial: The material name must not be empty"));
         EXPECT_EQ(handle->materialList ? handle->materialList->size() : 0, entries);
         EXPECT_EQ(saved->getChangeSet().size(), changes);
      }
      // Gives "saved1.dts" and "saved0.dts". With separate names the second row cannot be answered
      // with the first row's shape.
      const std::string file = folder.file(std::string("saved") + c.answer + ".dts");
      eval(("Saved.saveShape(\"" + file + "\");").c_str());
      // The edited shape and its constructor are both gone before the saved file is read, so the
      // result can only come from that file. It also frees the name "Saved" for the next round.
      saved->deleteObject();
      handle = Resource<TSShape>();

      mCapture.clear();
      // Goes through the resource manager, the way a saved shape would be loaded in use, and not
      // through the fixture's reader.
      Resource<TSShape> again = ResourceManager::instance().loadResource(Korvex::Path(file.c_str()));
      ASSERT_TRUE(bool(again)) << c.material;
      EXPECT_FALSE(printed("Error: bad shape file.")) << c.material;
      eval(("new TSShapeConstructor(Again) { baseShape = \"" + file + "\"; };").c_str());
      ASSERT_NE(constructor("Again"), nullptr);
      // The shape is already loaded at this point, so the new constructor was bound as soon as it
      // was made and can answer at once.
      EXPECT_EQ(eval("return Again.getMeshMaterial(\"Box2\");"), c.loaded) << c.material;
      constructor("Again")->deleteObject();
   }
}

TEST_F(TSShapeConstructorTest, EditsOfMissingPartsFailWithTheirMessageAndRecordNothing)
{
   handle = load();
   eval(("new TSShapeConstructor(Miss) { baseShape = \"" + shapePath + "\"; };").c_str());
   TSShapeConstructor* miss = constructor("Miss");
   ASSERT_NE(miss, nullptr);
   struct Case
   {
      // An edit of a node, mesh or sequence that the fixture does not have.
      const char* call;
      // The whole line expected, with the method's name and the missing part's name as the caller
      // spelled it.
      const char* message;
   };
   // Each kind of part is looked up before anything is changed. "walk" exists in the
   // setSequenceBlend row, so only the sequence being edited is at fault there.
   const Case cases[] = {
       {"removeNode(\"nobody\")", "TSShapeConstructor::removeNode: Could not find node 'nobody'"},
       {"renameNode(\"nobody\", \"x\")", "TSShapeConstructor::renameNode: Could not find node 'nobody'"},
       {"setNodeTransform(\"nobody\", \"0 0 1 0 0 1 0\")",
        "TSShapeConstructor::setNodeTransform: Could not find node 'nobody'"},
       {"setNodeParent(\"nobody\", \"\")", "TSShapeConstructor::setNodeParent: Could not find node 'nobody'"},
       {"setMeshType(\"Nothing2\", \"billboard\")",
        "TSShapeConstructor::setMeshType: Could not find mesh 'Nothing2'"},
       {"setMeshMaterial(\"Nothing2\", \"Sheet\")",
        "TSShapeConstructor::setMeshMaterial: Could not find mesh 'Nothing2'"},
       {"renameSequence(\"nothing\", \"x\")",
        "TSShapeConstructor::renameSequence: Could not find sequence named 'nothing'"},
       {"setSequenceBlend(\"nothing\", true, \"walk\", 0)",
        "TSShapeConstructor::setSequenceBlend: Could not find sequence named 'nothing'"},
       {"setSequenceCyclic(\"nothing\", true)",
        "TSShapeConstructor::setSequenceCyclic: Could not find sequence named 'nothing'"},
       {"setSequencePriority(\"nothing\", 2)",
        "TSShapeConstructor::setSequencePriority: Could not find sequence named 'nothing'"},
   };
   // Taken once for all rows, since not one of them may add to the set.
   const U32 before = miss->getChangeSet().size();
   for (const Case& c : cases)
   {
      mCapture.clear();
      EXPECT_EQ(eval((std::string("return Miss.") + c.call + ";").c_str()), "0") << c.call;
      EXPECT_TRUE(printed(c.message)) << c.call;
      EXPECT_EQ(miss->getChangeSet().size(), before) << c.call;
   }

   // A file that cannot be opened for writing is named as it was expanded.
   const std::string blocked = folder.file("plain.txt");
   // An ordinary file stands where the path needs a folder, so the open fails for every user, root
   // included, unlike a test that relies on permissions.
   folder.write("plain.txt", "a file, not a folder");
   mCapture.clear();
   eval(("Miss.saveShape(\"" + blocked + "/thing.dts\");").c_str());
   EXPECT_TRUE(printed("saveShape failed: Could not open '" + blocked + "/thing.dts' for writing"));
   eval(("Miss.dumpShape(\"" + blocked + "/dump.txt\");").c_str());
   EXPECT_TRUE(printed("dumpShape failed: Could not open file '" + blocked + "/dump.txt' for writing"));
   // Saving and dumping are not edits, and a failed one leaves no trace in the set either.
   EXPECT_EQ(miss->getChangeSet().size(), before);
   miss->deleteObject();
}

TEST_F(TSShapeConstructorTest, SequencesAndMeshesComeFromOtherShapeFiles)
{
   const std::string other = folder.file("other.dts");
   // The cube has a mesh and a material but no sequences, which the third call below depends on.
   std::ofstream(other, std::ios::binary) << writeShape(*makeCubeShape());
   const std::string animated = folder.file("animated.dts");
   // The same fixture under another name, so that its sequences come from a different file than
   // the bound shape.
   std::ofstream(animated, std::ios::binary) << writeShape(*makeFixtureShape());
   handle = load();
   eval(("new TSShapeConstructor(Borrow) { baseShape = \"" + shapePath + "\"; };").c_str());
   TSShapeConstructor* borrow = constructor("Borrow");
   ASSERT_NE(borrow, nullptr);

   // A shape file's first sequence when no name follows the path, else the one named.
   EXPECT_EQ(eval(("return Borrow.addSequence(\"" + animated + "\", \"first\");").c_str()), "1");
   // The last argument is the first frame to take. "wave" has two frames, so starting at 1 leaves
   // one frame, and its source reads as first frame 1, last frame 1, out of 2.
   EXPECT_EQ(eval(("return Borrow.addSequence(\"" + animated + " wave\", \"second\", 1);").c_str()), "1");
   // The source sequence's name is interned, in the first spelling the process met.
   EXPECT_EQ(VL2Test::lowerCase(eval("return Borrow.getSequenceSource(\"first\");")),
             VL2Test::lowerCase(animated + "\twalk\t0\t2\t3"));
   EXPECT_EQ(VL2Test::lowerCase(eval("return Borrow.getSequenceSource(\"second\");")),
             VL2Test::lowerCase(animated + "\twave\t1\t1\t2"));
   // A file that loads but has no sequence to offer is a failure as well, not an empty sequence.
   EXPECT_EQ(eval(("return Borrow.addSequence(\"" + other + "\", \"none\");").c_str()), "0");

   // A mesh and its material from another file; the command keeps the path as given.
   EXPECT_EQ(eval(("return Borrow.addMesh(\"Cube2\", \"" + other + "\", \"Cube2\");").c_str()), "1");
   // The source mesh's material comes along and is known by name in the bound shape.
   EXPECT_EQ(eval("return Borrow.getMeshMaterial(\"Cube2\");"), "cubeMat");
   EXPECT_EQ(
       eval(("return Borrow.addMesh(\"Cube8\", \"" + folder.file("missing.dts") + "\", \"Cube2\");").c_str()),
       "0");
   const ChangeSet& set = borrow->getChangeSet();
   // Two sequences and one mesh. The two calls that failed have left nothing behind.
   ASSERT_EQ(set.size(), 3u);
   // argv[0] is the new mesh's name and argv[1] the file. It is kept in full here and shortened
   // only when the script is written.
   EXPECT_EQ(set[2].argv[1], String(other.c_str()));
   borrow->deleteObject();
}

TEST_F(TSShapeConstructorTest, QueriesReadTheBoundShape)
{
   handle = load();
   eval(("new TSShapeConstructor(Ask) { baseShape = \"" + shapePath + "\"; };").c_str());
   ASSERT_NE(constructor("Ask"), nullptr);
   // Adds a third trigger to "walk" before the queries, and the trigger rows below count on it.
   eval("Ask.addTrigger(\"walk\", 2, -2);");
   // A detail level's name is interned: one spelling per name whatever the case, the first seen in
   // the process, so it compares without case.
   struct Case
   {
      const char* call;
      const char* result;
      // Set for names that may come back in another spelling; the others are compared exactly.
      bool anyCase = false;
   };
   // An empty node name stands for the level above the roots, so asking for its children counts
   // the root nodes. Queries for something missing give a harmless default, such as "normal" for a
   // mesh that does not exist or an empty text for an index out of range, and the reason goes to
   // the console.
   const Case cases[] = {
       {"getNodeChildCount(\"\")", "1"},
       {"getNodeChildName(\"root\", 0)", "mid"},
       {"getNodeObjectCount(\"\")", "4"},
       {"getNodeObjectName(\"mid\", 0)", "Box", true},
       {"getNodeParentName(\"Bip01 Tip\")", "mid"},
       {"getObjectNode(\"Col\")", "root", true},
       {"getMeshCount(\"Col\")", "1"},
       {"getMeshName(\"Box\", 1)", "Box 8"},
       // Meshes are indexed over the present slots only: Col's one mesh sits in its last slot.
       {"getMeshName(\"Col\", 0)", "Col -1"},
       {"getMeshSize(\"Box\", 2)", "2"},
       {"getMeshMaterial(\"Box32\")", "red"},
       {"getMeshType(\"Box8\")", "billboard"},
       {"getMeshType(\"Nothing\")", "normal"},
       {"getDetailLevelName(3)", "Collision-1", true},
       {"getDetailLevelSize(3)", "-1"},
       {"getDetailLevelIndex(8)", "1"},
       {"getImposterSettings(0)", "0\t0\t0\t0\t0\t0\t0"},
       {"getSequenceSource(\"walk\")", "\t\t0\t2\t3"},
       {"getSequenceBlend(\"wave\")", "1\t\t0"},
       {"getSequenceCyclic(\"walk\")", "1"},
       {"getSequenceFrameCount(\"walk\")", "3"},
       {"getTriggerCount(\"walk\")", "3"},
       {"getTrigger(\"walk\", 0)", "0 1"},
       {"getTrigger(\"walk\", 1)", "2 -1"},
       {"getTrigger(\"walk\", 2)", "3 -2"},
       {"getTargetCount()", "2"},
       {"getTargetName(1)", "green"},
       {"getTargetName(5)", ""},
       {"getNodeTransform(\"mid\")", "0 0 1 0 0 1 1.57066"},
       {"getNodeName(7)", ""},
   };
   for (const Case& c : cases)
   {
      const std::string result = eval((std::string("return Ask.") + c.call + ";").c_str());
      // EXPECT_STRCASEEQ needs C strings, which is why the two comparisons take their arguments
      // differently.
      if (c.anyCase)
         EXPECT_STRCASEEQ(result.c_str(), c.result) << c.call;
      else
         EXPECT_EQ(result, c.result) << c.call;
   }
   EXPECT_TRUE(printed("TSShapeConstructor::getMeshType: Could not find mesh 'Nothing'"));
   // The fixture has three nodes, so the message gives 0 to 2 as the valid range.
   EXPECT_TRUE(printed("TSShapeConstructor::getNodeName: index out of range (0-2)"));

   // A state word without a state bit reads as state 126 (the float exponent of 0), negative when
   // it turns on.
   TSShape& shape = *constructor("Ask")->shape;
   const TSShape::Sequence& walk = shape.sequences()[shape.lookupSequence(shape.findName("walk"))];
   // A reference into the shape's own trigger list, so that the loop below can plant raw state
   // words that a script call would not produce.
   TSShape::Trigger& first = shape.animation->triggers[walk.firstTrigger];
   // The two words differ only in the top bit, and only the sign of the answer changes with it.
   for (const auto& [word, result] : {std::pair<U32, const char*>{0u, "0 126"}, {0x80000000u, "0 -126"}})
   {
      first.state = word;
      EXPECT_EQ(eval("return Ask.getTrigger(\"walk\", 0);"), result) << word;
   }

   // In the shape's space a node's root pose is composed with its ancestors': the tip's offset
   // turns with "mid" and is raised by its translation.
   MatrixF mid;
   // The matrix is filled from the rotation first and given its position afterwards, as the
   // conversion writes the matrix anew.
   shape.rootPoseRotations[1].toFloatQuat().toMatrix(&mid);
   mid.setPosition(shape.rootPoseTranslations[1]);
   // Turns the tip's offset by the rotation of "mid" and adds its translation. The root has an
   // identity pose, so going up one level is enough.
   const Point3F tip = mid.mulP(shape.rootPoseTranslations[2]);
   // The same node asked for in both spaces. Leaving the last argument out has to mean the same as
   // passing false.
   const struct
   {
      const char* call;
      Point3F position;
   } places[] = {
       {"getNodeTransform(\"Bip01 Tip\", true)", tip},
       {"getNodeTransform(\"Bip01 Tip\")", shape.rootPoseTranslations[2]},
       {"getNodeTransform(\"Bip01 Tip\", false)", shape.rootPoseTranslations[2]},
   };
   for (const auto& place : places)
   {
      // The answer holds position and rotation in one line; only the first three numbers, the
      // position, are read.
      std::istringstream words(eval((std::string("return Ask.") + place.call + ";").c_str()));
      Point3F read;
      words >> read.x >> read.y >> read.z;
      EXPECT_NEAR(read.x, place.position.x, 1e-4f) << place.call;
      EXPECT_NEAR(read.y, place.position.y, 1e-4f) << place.call;
      EXPECT_NEAR(read.z, place.position.z, 1e-4f) << place.call;
   }
   // Were the two positions close together, the checks above could not tell an ignored argument
   // from a working one.
   EXPECT_GT((tip - shape.rootPoseTranslations[2]).len(), 0.5f) << "the two places differ";
   constructor("Ask")->deleteObject();
}

// Ground speed is the step between the first two ground frames; the imposter level is the first
// without a subshape; a text query reaches a host in UTF-16.
TEST_F(TSShapeConstructorTest, GroundSpeedImposterLevelAndTextExports)
{
   handle = load();
   eval(("new TSShapeConstructor(Ground) { baseShape = \"" + shapePath + "\"; };").c_str());
   TSShapeConstructor* ground = constructor("Ground");
   ASSERT_NE(ground, nullptr);
   // Without ground frames every value is 0; the rotations are told apart component by component.
   EXPECT_EQ(eval("return Ground.getSequenceGroundSpeed(\"wave\");"), "0 0 0 0 0 0");
   EXPECT_EQ(eval("return Ground.getSequenceGroundSpeed(\"walk\");"), "0 0.5 0 0 -0 -0.00405522");
   // The fixture has no level without a subshape yet, so there is no imposter to find.
   EXPECT_EQ(eval("return Ground.getImposterDetailLevel();"), "-1");

   TSShape& shape = *ground->shape;
   EXPECT_EQ(eval("return Ground.setSequenceGroundSpeed(\"wave\", \"2 4 6\");"), "1");
   const TSShape::Sequence& wave = shape.sequences()[shape.lookupSequence(shape.findName("wave"))];
   // The speed given is spread evenly over the ground frames, so reading back gives the value
   // divided by their number: 2, 4 and 6 become 2, 4 and 6 over the frame count. At least two
   // frames are needed for there to be a step between them.
   const F32 frames = F32(wave.numGroundFrames);
   ASSERT_GT(frames, 1.0f);
   std::istringstream words(eval("return Ground.getSequenceGroundSpeed(\"wave\");"));
   F32 speed[6] = {};
   for (F32& value : speed)
      words >> value;
   const F32 expected[6] = {2.0f / frames, 4.0f / frames, 6.0f / frames, 0.0f, 0.0f, 0.0f};
   for (U32 i = 0; i < 6; i++)
      EXPECT_NEAR(speed[i], expected[i], 1e-5f) << i;
   mCapture.clear();
   // A missing sequence gives an empty text, which a script can tell from six zeros, the answer
   // for a sequence that does not move.
   EXPECT_EQ(eval("return Ground.getSequenceGroundSpeed(\"nothing\");"), "");
   EXPECT_TRUE(
       printed("TSShapeConstructor::getSequenceGroundSpeed: Could not find sequence named 'nothing'"));

   // Returns the index of the new level as text, or "-1" on failure. The index is used in the
   // calls that follow.
   const std::string imposter = eval("return Ground.addImposter(4, 2, 3, 0, 64, 1, 0.5);");
   ASSERT_NE(imposter, "-1");
   EXPECT_EQ(eval("return Ground.getImposterDetailLevel();"), imposter);
   // The leading 1 says that the level is an imposter; the other six values are the arguments
   // after the size. An ordinary level gives seven zeros.
   EXPECT_EQ(eval(("return Ground.getImposterSettings(" + imposter + ");").c_str()),
             "1\t2\t3\t0\t64\t1\t0.5");

   typedef const UTF16* (*NameExport)(EngineArgRecord<TSShapeConstructor*, S32>);
   auto nodeName = NameExport(ConsoleTest::findExport("fnTSShapeConstructor_getNodeName")->address());
   // Stays in force to the end of the test, since the export would otherwise answer its default.
   ConsoleTest::EngineInitializedScope initialized;
   const UTF16* name = nodeName({ground, 1});
   ASSERT_NE(name, nullptr);
   // Turned back from UTF-16 before comparing, and without case, as the name may be interned in
   // another spelling.
   EXPECT_STRCASEEQ(String(name).chars(), "mid");
   ground->deleteObject();
}

TEST_F(TSShapeConstructorTest, DumpTextsByteForByte)
{
   auto shape = makeCubeShape();
   // Three sequences without a name, which the dump has to print as "(none)" with their index and
   // without failing on the lookup.
   shape->sequences().push_back(TSShape::Sequence());
   shape->sequences().push_back(TSShape::Sequence());
   shape->sequences().push_back(TSShape::Sequence());
   TSShape::Sequence run;
   run.nameIndex = shape->internNameIndex("run");
   // Both flags are set, so that the order of the two notes in the dump is fixed by the test.
   run.flags = TSShape::Cyclic | TSShape::Blend;
   shape->sequences().push_back(run);
   ASSERT_TRUE(shape->addNode("dumpedChild", "root", Point3F(0, 0, 0), RotationQuatF()));
   // An object without meshes: its list of detail sizes stays empty, and its line ends in the
   // blank after the colon.
   ASSERT_TRUE(shape->addObject("DumpedSibling", 0) >= 0);
   // Puts it on the same node as the cube. A node's second object goes on a line of its own, with
   // the arrow indented and the node's name not repeated.
   shape->objects[shape->findObject("DumpedSibling")].nodeIndex = 0;
   const std::string text = hierarchyDump(shape.get());
   const std::string expected = "\r\nShape Hierarchy:\r\n"
                                "\r\n   Details:\r\n"
                                "      detail2, Subtree 0, objectDetail 0, size 2\r\n"
                                "\r\n   Subtrees:\r\n"
                                "      Subtree 0\r\n"
                                "         root --> Object Cube with following details:  2\r\n"
                                "              --> Object DumpedSibling with following details: \r\n"
                                "            dumpedChild\r\n"
                                "\r\n   Sequences:\r\n"
                                "        0: (none)\r\n"
                                "        1: (none)\r\n"
                                "        2: (none)\r\n"
                                "        3: run (cyclic) (blend)\r\n"
                                "\r\n   Material list:\r\n"
                                "   material #0: 'cubeMat'.\r\n";
   // The node name keeps the first spelling the process met ("Root" after the GUI editor's tests).
   EXPECT_EQ(VL2Test::lowerCase(text), VL2Test::lowerCase(expected));
   // The comparison above ignores case, so this one pins the spelling of the heading, which does
   // not depend on interned names.
   EXPECT_NE(text.find("\r\nShape Hierarchy:\r\n"), std::string::npos);
}

// Two subtrees, an imposter level, a skin and materials of every flag kind: the sizes each subtree
// lists, the skin's sizes of the whole detail list, and the material notes.
TEST_F(TSShapeConstructorTest, DumpOfSubtreesSkinsAndMaterialFlags)
{
   auto shape = makeCubeShape();
   TSShape& s = *shape;
   const std::vector<Point3F> corners = {Point3F(0, 0, 0), Point3F(1, 0, 0), Point3F(0, 1, 0)};
   // Meshes: the cube's two details (0, 1), the skin's three slots (2, 3 empty, 4), the gun (5).
   s.meshes.push_back(makeListMesh(corners, {0, 1, 2}));
   s.meshes.push_back(makeListMesh(corners, {0, 1, 2}));
   s.meshes.push_back(nullptr);
   s.meshes.push_back(makeListMesh(corners, {0, 1, 2}));
   s.meshes.push_back(makeListMesh(corners, {0, 1, 2}));
   // An object owns a run of the mesh list, given by its first index and its length. The runs here
   // are 0 to 1, 2 to 4 and 5, and they must follow the order in which the meshes were pushed.
   s.objects[0].meshCount = 2;
   // Its node index is left as it was constructed, which is what makes the dump list it under the
   // skins and not under a node.
   TSShape::Object skin;
   skin.nameIndex = addShapeName(s, "DumpedSkin");
   skin.firstMesh = 2;
   skin.meshCount = 3;
   s.objects.push_back(skin);
   TSShape::Node other;
   other.nameIndex = addShapeName(s, "DumpedNode");
   s.nodes.push_back(other);
   s.rootPoseRotations.push_back(PackedQuat());
   s.rootPoseTranslations.push_back(Point3F());
   TSShape::Object gun;
   gun.nameIndex = addShapeName(s, "Gun");
   gun.nodeIndex = 1;
   gun.firstMesh = 5;
   gun.meshCount = 1;
   s.objects.push_back(gun);
   // One state for each of the two objects added, as the states are kept beside the objects.
   s.objectStates.push_back(TSShape::ObjectState());
   s.objectStates.push_back(TSShape::ObjectState());
   // Objects 0 and 1, the cube and the skin, belong to the first subtree. The second one gets node
   // 1 and object 2, so neither range overlaps the other.
   s.subShapeObjectCount[0] = 2;
   s.subShapeNodeStart.push_back(1);
   s.subShapeNodeCount.push_back(1);
   s.subShapeObjectStart.push_back(2);
   s.subShapeObjectCount.push_back(1);
   addDetail(s, "detail1", 1.5f, 1, 0);
   // The last two arguments are the object detail and the subshape. Sizes are printed without
   // their fraction: 30.7 as 30, 1.5 as 1 and the imposter's 0.9 as 0.
   addDetail(s, "otherDetail", 30.7f, 0, 1);
   TSShape::Detail billboard = imposterLevel(0.9f, 0);
   billboard.nameIndex = addShapeName(s, "billboard");
   s.detailLevels.push_back(billboard);

   using M = TSMaterialList;
   const char* names[5] = {"plain", "glass", "glow", "shade", "flat"};
   // One material per case. Wrapping in either direction is enough to count as tiled, and additive
   // or subtractive is noted only together with translucent, so the last material gets no note
   // although it is additive.
   const U32 flags[5] = {0, M::S_Wrap | M::Translucent, M::Translucent | M::Additive,
                         M::T_Wrap | M::Translucent | M::Subtractive, M::S_Wrap | M::Additive};
   const S32 c1[5] = {0, 0, 0, 0, 0}, none[5] = {-1, -1, -1, -1, -1};
   const F32 one[5] = {1, 1, 1, 1, 1};
   s.materialList = std::make_shared<TSMaterialList>(5, names, flags, c1, none, none, one, one);
   // Details, objects and subshapes have all changed since the cube was made, so the derived
   // tables are rebuilt before the dump.
   s.rebuildDetailLookup();
   s.rebuildDerivedData();

   const std::string text = hierarchyDump(shape.get());
   // The skin's slots are matched against the whole detail list: slot 0 with size 2, slot 1 empty,
   // slot 2 with size 30. A subtree's objects are matched only against that subtree's levels, so
   // the cube shows 2 and 1 and the gun shows 30.
   const std::string expected = "\r\nShape Hierarchy:\r\n"
                                "\r\n   Details:\r\n"
                                "      detail2, Subtree 0, objectDetail 0, size 2\r\n"
                                "      detail1, Subtree 0, objectDetail 1, size 1\r\n"
                                "      otherDetail, Subtree 1, objectDetail 0, size 30\r\n"
                                "      billboard, AutoBillboard, size 0\r\n"
                                "\r\n   Subtrees:\r\n"
                                "      Subtree 0\r\n"
                                "         root --> Object Cube with following details:  2 1\r\n"
                                "      Subtree 1\r\n"
                                "         DumpedNode --> Object Gun with following details:  30\r\n"
                                "\r\n   Skins:\r\n"
                                "      Skin DumpedSkin with following details:  2 30\r\n"
                                "\r\n"
                                "\r\n   Sequences:\r\n"
                                "\r\n   Material list:\r\n"
                                "   material #0: 'plain' not tiled.\r\n"
                                "   material #1: 'glass'.  Translucent.\r\n"
                                "   material #2: 'glow' not tiled.  Additive-translucent.\r\n"
                                "   material #3: 'shade'.  Subtractive-translucent.\r\n"
                                "   material #4: 'flat'.\r\n";
   EXPECT_EQ(VL2Test::lowerCase(text), VL2Test::lowerCase(expected));
   // The skin's line checked in its exact spelling, which the caseless comparison above would let
   // slip.
   EXPECT_NE(text.find("Skin DumpedSkin with following details:"), std::string::npos);
}
} // namespace
