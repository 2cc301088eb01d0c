/*
 * Checks saved object files from both directions: script saves an object tree and a small reader
 * takes the bytes apart, or the test builds bytes by hand and script loads them. Both directions
 * rest on one layout: a tag, a size, a class name, a name, a counted list of fields and, for sets,
 * a counted run of nested records. The builders can state false sizes and counts, which is how
 * damaged files are made. Loading goes through loadObject, which reads in one call, or through a
 * SimProgressiveLoader, where beginLoad makes the outer group and loadObjects adds its members
 * under a time limit. Names are global, so a test deletes the original before it looks up the
 * loaded object under the same name.
 */
#include "console/simSerialize.h"

#include "console/scriptTestSupport.h"
#include "console/simProgressiveLoader.h"
#include "platform/timeSource.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

using ScriptRunTest::ScriptFixture;

namespace
{
// The tags tell a reader whether a member count and nested records follow the fields. With the low
// byte stored first, SetTag lies in the file as the text SOBJ, which the first test checks.
const U32 SetTag = 0x4A424F53;
const U32 ObjectTag = 0x4B484353;

// --- building records by hand ---

std::string u32(U32 value)
{
   // Copies the value in the byte order of the machine, which is also how RecordReader takes it
   // back with memcpy.
   return std::string(reinterpret_cast<const char*>(&value), 4);
}

std::string u16(U16 value)
{
   return std::string(reinterpret_cast<const char*>(&value), 2);
}

std::string shortString(const std::string& text)
{
   // One length byte and then the text, with no terminator. The text must not exceed 255
   // characters, since a longer one would wrap the length byte while all its characters were still
   // appended.
   return std::string(1, char(text.size())) + text;
}

typedef std::vector<std::pair<std::string, std::string>> Fields;

std::string body(const std::string& name, const Fields& fields)
{
   // The part that sets and plain objects share: name, 32-bit field count, then name, 16-bit index
   // and value per field. The index is 0 here. For example, body("SerAfter", {}) is 1 + 8 + 4 = 13
   // bytes.
   std::string bytes = shortString(name) + u32(U32(fields.size()));
   for (const auto& field : fields)
      bytes += shortString(field.first) + u16(0) + shortString(field.second);
   return bytes;
}

std::string record(U32 tag, const std::string& className, const std::string& content)
{
   // The size counts what follows it, so the 8 bytes of tag and size are left out and the length
   // byte of the class name is added as 1. A SimObject with the 13-byte body of SerAfter gets 1 +
   // 9 + 13 = 23 and takes 31 bytes in the file.
   return u32(tag) + u32(U32(1 + className.size() + content.size())) + shortString(className) + content;
}

std::string setRecord(const std::string& className, const std::string& name,
                      const std::vector<std::string>& members, U32 count)
{
   // The member count is taken from the caller and not from the list, so a test can claim more
   // members than it supplies. The size still covers exactly the bytes present.
   std::string content = body(name, {}) + u32(count);
   for (const std::string& member : members)
      content += member;
   return record(SetTag, className, content);
}

/// The size field of a record.
U32 sizeOf(const std::string& record)
{
   // The size sits right after the 4-byte tag. Reading it back from the bytes gives the number the
   // loader reports even after a test has overwritten it.
   U32 size = 0;
   std::memcpy(&size, record.data() + 4, 4);
   return size;
}

// --- reading records back ---

struct Record
{
   // One parsed record with its nested records inside it. For a plain object memberCount stays 0
   // and members stays empty, because no count is stored for it.
   U32 tag = 0;
   std::string className;
   std::string name;
   std::vector<std::pair<std::string, std::string>> fields;
   U32 memberCount = 0;
   std::vector<Record> members;
};

class RecordReader
{
public:
   // Keeps a reference, so the bytes must outlive the reader. A temporary string passed in lasts
   // until the end of the full expression, which is enough for a reader that is built and read in
   // one statement.
   explicit RecordReader(const std::string& bytes) : mBytes(bytes) {}

   /// Reads one record and checks that its size field covers exactly its bytes.
   Record read()
   {
      Record result;
      result.tag = readU32();
      const U32 size = readU32();
      // Taken after the tag and size, so that the distance measured at the end leaves out those 8
      // bytes just as the size field does.
      const size_t start = mPosition;
      result.className = readShort();
      result.name = readShort();
      const U32 fieldCount = readU32();
      for (U32 i = 0; i < fieldCount; i++)
      {
         // The field name is read in a statement of its own. With both reads as arguments of one
         // call, C++ would not fix which came first, and name and value could be swapped.
         std::string field = readShort();
         // Passes over the index without looking at it. The value is then read in its short form,
         // so this reader is not for records that hold long-form values.
         readU16();
         result.fields.emplace_back(field, readShort());
      }
      if (result.tag == SetTag)
      {
         // Nested records follow their count directly and are read by recursion. Each one checks
         // its own size before control returns to the set around it.
         result.memberCount = readU32();
         for (U32 i = 0; i < result.memberCount; i++)
            result.members.push_back(read());
      }
      // Comes after the members, because the size of a set spans all records nested in it. A
      // mismatch names the class, which tells the levels of a tree apart.
      EXPECT_EQ(mPosition - start, size) << "size of the " << result.className << " record";
      return result;
   }
   bool atEnd() const { return mPosition == mBytes.size(); }

private:
   U32 readU32()
   {
      U32 value = 0;
      // The read functions copy at mPosition and move it on without comparing against the end, so
      // the reader must be given whole records.
      std::memcpy(&value, mBytes.data() + mPosition, 4);
      mPosition += 4;
      return value;
   }
   U16 readU16()
   {
      U16 value = 0;
      std::memcpy(&value, mBytes.data() + mPosition, 2);
      mPosition += 2;
      return value;
   }
   std::string readShort()
   {
      // The cast to U8 matters for lengths above 127, which a signed char would turn negative. The
      // 255-character value in the test of long values depends on it.
      const size_t length = U8(mBytes[mPosition]);
      std::string text = mBytes.substr(mPosition + 1, length);
      mPosition += 1 + length;
      return text;
   }

   const std::string& mBytes;
   size_t mPosition = 0;
};

std::string valueOf(const Record& record, const std::string& field)
{
   // Returns the first entry with that name. The marker text for a missing field keeps it distinct
   // from a field that was saved with an empty value.
   for (const auto& entry : record.fields)
      if (entry.first == field)
         return entry.second;
   return "<none>";
}

/// A clock that moves 5 ms every time it is read.
class SteppingClock : public Platform::ManualTimeSource
{
public:
   U32 tickMilliseconds() override
   {
      // Advances before answering, so two reads in a row are exactly 5 ms apart and a time limit
      // runs out after a fixed amount of work, whatever the speed of the machine.
      advanceMilliseconds(5);
      return ManualTimeSource::tickMilliseconds();
   }
};

// Runs saves and loads through script and hands back their result as text: save gives "1" or "0",
// load gives the id of the loaded object or an empty text on failure. The files live in a folder
// that belongs to the test.
class SimSerializeTest : public ScriptFixture
{
protected:
   std::string file(const char* name) { return mFolder.file(name); }
   std::string save(const char* object, const char* name, const char* exclusions = "")
   {
      return eval(
          (std::string("return saveObject(") + object + ", \"" + file(name) + "\", \"" + exclusions + "\");")
              .c_str());
   }
   /// Loads the file; the object loaded, which belongs to its caller, joins the RootGroup.
   std::string load(const char* name)
   {
      const std::string id = eval((std::string("return loadObject(\"") + file(name) + "\");").c_str());
      // The lookup goes by id and not by name, because a loaded object may end up without a name.
      // An empty id means the load failed and there is nothing to place in the RootGroup.
      if (SimObject* object = id.empty() ? nullptr : Sim::lookupObject(id.c_str()))
         SimTest::inRoot(object);
      return id;
   }
   /// The group G with a plain object and an empty set.
   void makeGroup()
   {
      eval("new SimGroup(SerG) { new SimObject(SerPlain) { note = \"n\"; }; new SimSet(SerEmpty); };");
   }

   VL2Test::TempFolder mFolder;
};
} // namespace

TEST_F(SimSerializeTest, AGroupIsWrittenAsNestedRecordsWithExactSizes)
{
   makeGroup();
   EXPECT_EQ(save("SerG", "g.bin"), "1");
   const std::string bytes = ConsoleTest::readFile(file("g.bin"));
   EXPECT_EQ(bytes.substr(0, 4), "SOBJ");
   RecordReader reader(bytes);
   Record group = reader.read();
   // The group is one outer record with its members inside it. Anything written after it would
   // leave the reader short of the end.
   EXPECT_TRUE(reader.atEnd());
   EXPECT_EQ(group.className, "SimGroup");
   EXPECT_EQ(group.name, "SerG");
   ASSERT_EQ(group.memberCount, 2u);
   EXPECT_EQ(group.members[0].tag, ObjectTag);
   EXPECT_EQ(group.members[0].className, "SimObject");
   EXPECT_EQ(valueOf(group.members[0], "note"), "n");
   EXPECT_EQ(group.members[1].tag, SetTag);
   EXPECT_EQ(group.members[1].className, "SimSet");
   EXPECT_EQ(group.members[1].memberCount, 0u);
}

// Exclusions are names separated by semicolons. The match ignores case, as serplain removes
// SerPlain, and a name that matches nothing is ignored. The stored count must drop with the
// member, or a reader would look for a second record that is not there.
TEST_F(SimSerializeTest, ExcludedObjectsAreLeftOutAndTheCountFollows)
{
   makeGroup();
   EXPECT_EQ(save("SerG", "g.bin", "serplain;Nothing"), "1");
   Record group = RecordReader(ConsoleTest::readFile(file("g.bin"))).read();
   ASSERT_EQ(group.memberCount, 1u);
   EXPECT_EQ(group.members[0].name, "SerEmpty");

   // Excluding the object to be saved leaves nothing to write, so the save reports failure and the
   // file reads as empty.
   EXPECT_EQ(save("SerG", "none.bin", "SerG"), "0");
   EXPECT_EQ(ConsoleTest::readFile(file("none.bin")), "");
   EXPECT_EQ(eval("return saveObject();"), "0");
}

TEST_F(SimSerializeTest, AnObjectTreeReadsBack)
{
   makeGroup();
   save("SerG", "g.bin");
   // The original must go first. Otherwise the lookups below could find it and pass without
   // anything having been loaded.
   eval("SerG.delete();");
   const std::string id = load("g.bin");
   SimGroup* group = Sim::lookupObjectOf<SimGroup>("SerG");
   ASSERT_NE(group, nullptr);
   // loadObject returns the id of the outermost object, here the group, and the members hang below
   // it.
   EXPECT_EQ(std::string(group->getIdString()), id);
   ASSERT_EQ(group->size(), 2u);
   EXPECT_EQ(eval("return SerPlain.note;"), "n");
   EXPECT_EQ(Sim::lookupObject("SerPlain")->getGroup(), group);
   EXPECT_EQ(load("missing.bin"), "");
}

// The loader gets past NoSuchClass by means of the record's size and goes on with the next member.
// The file claims two members and the group ends with one, which is not treated as damage.
TEST_F(SimSerializeTest, ARecordOfAnUnknownClassIsSkipped)
{
   mFolder.write("u.bin", setRecord("SimGroup", "SerU",
                                    {record(ObjectTag, "NoSuchClass", body("Ghost", {{"a", "1"}})),
                                     record(ObjectTag, "SimObject", body("SerAfter", {}))},
                                    2));
   load("u.bin");
   SimGroup* group = Sim::lookupObjectOf<SimGroup>("SerU");
   ASSERT_NE(group, nullptr);
   ASSERT_EQ(group->size(), 1u);
   EXPECT_STREQ(group->at(0)->getName(), "SerAfter");
}

TEST_F(SimSerializeTest, ADamagedFileEndsTheReadingInsteadOfLooping)
{
   // The group claims 0xFFFFFFFF members but holds one. A loop that trusted the count would run
   // about four billion times, so running out of bytes has to end it; the group and the one member
   // already read are kept.
   const std::string damaged =
       setRecord("SimGroup", "SerD", {record(ObjectTag, "SimObject", body("", {}))}, 0xFFFFFFFF);
   mFolder.write("d.bin", damaged);
   load("d.bin");
   SimGroup* group = Sim::lookupObjectOf<SimGroup>("SerD");
   ASSERT_NE(group, nullptr);
   EXPECT_EQ(group->size(), 1u);
   eval("SerD.delete();");

   eval("%l = new SimProgressiveLoader(SerLoader);");
   EXPECT_EQ(eval(("return SerLoader.beginLoad(\"" + file("d.bin") + "\");").c_str()), "1");
   // The answer "1" means that the loader has finished. The same damage ends a progressive load
   // too, with a warning that names the set.
   EXPECT_EQ(eval("return SerLoader.loadObjects(0);"), "1");
   EXPECT_TRUE(
       mCapture.has(ConsoleLogLevelWarning, "SimProgressiveLoader could not load object from set SerD!"));
   // What a loader makes belongs to its caller, as what loadObject returns does.
   if (SimObject* loaded = Sim::lookupObject("SerD"))
      SimTest::inRoot(loaded);

   // Eleven bytes are the tag, the size, the length byte of the class name and its first two
   // letters. The class itself cannot be read, so no object is made.
   mFolder.write("cut.bin", damaged.substr(0, 11));
   EXPECT_EQ(load("cut.bin"), "");
}

TEST_F(SimSerializeTest, ARecordWhoseContentDisagreesWithItsSizeIsRejected)
{
   const std::string after = record(ObjectTag, "SimObject", body("SerAfter", {}));
   // Content shorter than the size: the bytes the size still covers are passed over.
   std::string padded = record(ObjectTag, "SimObject", body("SerPadded", {}) + "junk!!");
   // The size is 1 + 9 + 14 + 6 = 30. The class name and body use 24 of these, and the last 6 are
   // the junk that the size still covers.
   padded.replace(4, 4, u32(U32(1 + 9 + body("SerPadded", {}).size() + 6)));
   // Content longer than the size: its field would be read from beyond the record's end.
   std::string overlong = record(ObjectTag, "SimObject", body("SerOverlong", {{"a", "1"}}));
   // The size becomes 1 + 9 + 16 = 26, but the field adds 2 + 2 + 2 = 6 bytes, so the content
   // really takes 32.
   overlong.replace(4, 4, u32(U32(1 + 9 + body("SerOverlong", {}).size())));
   struct Case
   {
      const char* rejected;
      std::string member;
      // The padded record still says correctly where the next one starts, so SerAfter is loaded.
      // The size of the overlong record ends on the bytes of its own field, where no record
      // begins, and the group stays empty.
      U32 membersLeft;
   } cases[] = {
       {"SerPadded", padded, 1},
       {"SerOverlong", overlong, 0},
   };
   for (const Case& c : cases)
   {
      mCapture.clear();
      mFolder.write("sized.bin", setRecord("SimGroup", "SerSized", {c.member, after}, 2));
      ASSERT_NE(load("sized.bin"), "") << c.rejected;
      // Offset of the first member from the start of the file: 8 for tag and size, 9 for the class
      // name, 13 for the body and 4 for the member count make 34. The error message must give this
      // position.
      const size_t memberStart = 8 + shortString("SimGroup").size() + body("SerSized", {}).size() + 4;
      EXPECT_TRUE(mCapture.has(ConsoleLogLevelError,
                               "Sim::loadObjectFromStream - the SimObject record at byte " +
                                   std::to_string(memberStart) + " does not match its size of " +
                                   std::to_string(sizeOf(c.member)) + " bytes"))
          << c.rejected;
      EXPECT_EQ(Sim::lookupObject(c.rejected), nullptr);
      SimGroup* group = Sim::lookupObjectOf<SimGroup>("SerSized");
      ASSERT_NE(group, nullptr);
      ASSERT_EQ(group->size(), c.membersLeft) << c.rejected;
      if (c.membersLeft)
      {
         EXPECT_STREQ(group->at(0)->getName(), "SerAfter");
      }
      // Each case loads a group of the same name, so the last one has to be gone before the next
      // lookup.
      eval("SerSized.delete();");
   }
}

TEST_F(SimSerializeTest, ADamagedSetLeavesNoneOfItsMembersBehind)
{
   // The set's size ends before its last member: that member belongs to no record.
   std::string set =
       setRecord("SimSet", "SerCutSet", {record(ObjectTag, "SimObject", body("SerMember", {}))}, 1);
   // The record takes 65 bytes, so the correct size is 57 and this writes 53. The size then ends
   // just before the field count of the member, its last 4 bytes.
   set.replace(4, 4, u32(U32(set.size() - 8 - 4)));
   mFolder.write("set.bin", set);
   EXPECT_EQ(load("set.bin"), "");
   EXPECT_TRUE(
       mCapture.has(ConsoleLogLevelError, "Sim::loadObjectFromStream - the SimSet record at byte 0 does "
                                          "not match its size of " +
                                              std::to_string(sizeOf(set)) + " bytes"));
   EXPECT_EQ(Sim::lookupObject("SerCutSet"), nullptr);
   // A plain set does not own its members, so deleting the rejected set alone would leave
   // SerMember registered. The loader has to remove it as well.
   EXPECT_EQ(Sim::lookupObject("SerMember"), nullptr);
}

TEST_F(SimSerializeTest, ALoadedNameNeverReplacesTheRootGroupOrLockedObjects)
{
   mFolder.write("root.bin", record(ObjectTag, "SimObject", body("RootGroup", {})));
   // The load itself succeeds. Only the name is refused, and the object is reached by its id from
   // then on.
   EXPECT_NE(load("root.bin"), "");
   EXPECT_EQ(Sim::lookupObject("RootGroup"), Sim::rootGroup());
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelWarning,
                            "Existing object RootGroup kept; the loaded object stays unnamed."));

   // An object whose name is locked keeps it, and its fields, as the RootGroup does.
   eval("new SimObject(SerLocked) { v = \"old\"; }; SerLocked.setNameChangeAllowed(false);");
   const std::string lockedId = eval("return SerLocked.getId();");
   mFolder.write("locked.bin", record(ObjectTag, "SimObject", body("SerLocked", {{"v", "new"}})));
   const std::string loadedId = load("locked.bin");
   ASSERT_NE(loadedId, "");
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelWarning,
                            "Existing object SerLocked kept; the loaded object stays unnamed."));
   EXPECT_EQ(eval("return SerLocked.getId();"), lockedId);
   EXPECT_EQ(eval("return SerLocked.v;"), "old");
   EXPECT_EQ(eval(("return " + loadedId + ".getName();").c_str()), "");
   EXPECT_EQ(eval(("return " + loadedId + ".v;").c_str()), "new");

   mFolder.write("plain.bin", record(ObjectTag, "SimObject", body("SerTaken", {{"v", "new"}})));
   // Here the existing object is not locked, so the loaded one takes its name and the old value
   // gives way to the new one.
   eval("new SimObject(SerTaken) { v = \"old\"; };");
   load("plain.bin");
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelWarning, "Existing object SerTaken replaced."));
   EXPECT_EQ(eval("return SerTaken.v;"), "new");
}

TEST_F(SimSerializeTest, TheLoaderRenamesTheMissionGroupAndKeepsCameraBookmarksAsAnInternalName)
{
   mFolder.write("m.bin", setRecord("SimGroup", "MissionGroup",
                                    {record(ObjectTag, "SimObject", body("CameraBookmarks", {}))}, 1));
   eval("new SimObject(SerMission);"
        "new SimProgressiveLoader(SerLoader2);"
        "SerLoader2.setMissionGroupName(\"SerMission\");");
   EXPECT_EQ(eval("return SerLoader2.getMissionGroupName();"), "SerMission");
   EXPECT_EQ(eval(("return SerLoader2.beginLoad(\"" + file("m.bin") + "\");").c_str()), "1");
   // The warning is already there before loadObjects runs: beginLoad makes the outer group and
   // gives it the loader's name, which pushes out the plain object made above.
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelWarning, "Existing object SerMission replaced."));
   EXPECT_EQ(eval("return SerLoader2.loadObjects(0);"), "1");
   SimGroup* group = Sim::lookupObjectOf<SimGroup>("SerMission");
   ASSERT_NE(group, nullptr);
   SimTest::inRoot(group);
   ASSERT_EQ(group->size(), 1u);
   // The saved name moves to the internal name and the object keeps no global name, for which
   // getName gives null.
   EXPECT_EQ(group->at(0)->getName(), nullptr);
   EXPECT_STREQ(group->at(0)->getInternalName(), "CameraBookmarks");
}

TEST_F(SimSerializeTest, TheLoaderNamesTheLevelInfoButNoOtherObject)
{
   // A level info object takes the loader's name whatever it was saved as; other objects keep theirs.
   mFolder.write("l.bin", setRecord("SimGroup", "SerLevelGroup",
                                    {record(ObjectTag, "LevelInfo", body("SerSavedInfo", {})),
                                     record(ObjectTag, "SimObject", body("SerSavedPlain", {}))},
                                    2));
   eval("new SimProgressiveLoader(SerLoader3); SerLoader3.setLevelInfoName(\"SerLevelInfo\");");
   EXPECT_EQ(eval("return SerLoader3.getLevelInfoName();"), "SerLevelInfo");
   EXPECT_EQ(eval(("return SerLoader3.beginLoad(\"" + file("l.bin") + "\");").c_str()), "1");
   EXPECT_EQ(eval("return SerLoader3.loadObjects(0);"), "1");
   SimGroup* group = Sim::lookupObjectOf<SimGroup>("SerLevelGroup");
   ASSERT_NE(group, nullptr);
   SimTest::inRoot(group);
   ASSERT_EQ(group->size(), 2u);
   EXPECT_STREQ(group->at(0)->getClassName(), "LevelInfo");
   EXPECT_STREQ(group->at(0)->getName(), "SerLevelInfo");
   EXPECT_STREQ(group->at(1)->getName(), "SerSavedPlain");
   // The saved name must not remain as a second way to reach the level info object.
   EXPECT_EQ(Sim::lookupObject("SerSavedInfo"), nullptr);
}

TEST_F(SimSerializeTest, AProgressiveLoadStopsAtItsTimeLimitAndResumes)
{
   eval("new SimGroup(SerBig) { new SimObject(); new SimObject(); new SimObject(); new SimObject(); };");
   save("SerBig", "big.bin");
   eval("SerBig.delete(); new SimProgressiveLoader(SerSlow);");
   EXPECT_EQ(eval(("return SerSlow.beginLoad(\"" + file("big.bin") + "\");").c_str()), "1");
   SimGroup* group = Sim::lookupObjectOf<SimGroup>("SerBig");
   ASSERT_NE(group, nullptr);
   SimTest::inRoot(group);
   // beginLoad makes the group alone. Its members arrive with the calls to loadObjects.
   EXPECT_EQ(group->size(), 0u);

   SteppingClock clock;
   // Installed after beginLoad, so that the steps of the clock are spent on loadObjects alone.
   Platform::setTimeSource(&clock);
   // With each clock read worth 5 ms, a limit of 10 ms lets two objects in per call, so the group
   // grows from 0 to 2 to 4. The second call still answers "0" although all four are in; the third
   // finds nothing left and answers "1".
   EXPECT_EQ(eval("return SerSlow.loadObjects(10);"), "0");
   EXPECT_EQ(group->size(), 2u);
   EXPECT_EQ(eval("return SerSlow.loadObjects(10);"), "0");
   EXPECT_EQ(group->size(), 4u);
   EXPECT_EQ(eval("return SerSlow.loadObjects(10);"), "1");
   // The clock is a local variable, so it must be uninstalled before the test returns, or the
   // platform would keep a pointer to a dead object.
   Platform::setTimeSource(nullptr);
   eval("SerSlow.endLoad();");
   // After endLoad there is no file left to read, and this counts as finished.
   EXPECT_EQ(eval("return SerSlow.loadObjects(10);"), "1");

   EXPECT_EQ(eval(("return SerSlow.beginLoad(\"" + file("nothing.bin") + "\");").c_str()), "0");
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError,
                            "SimProgressiveLoader failed to load from file " + file("nothing.bin") + "!"));
}

TEST_F(SimSerializeTest, LongValuesAreCutWithAWarning)
{
   const std::string longText(300, 'x');
   SimObject* object = SimTest::make<SimObject>("SerLong");
   object->assignInternalName(longText.c_str());
   save("SerLong", "long.bin");
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelWarning, "Field internalName too long!"));
   Record saved = RecordReader(ConsoleTest::readFile(file("long.bin"))).read();
   // An internal name is stored with a one-byte length, so 255 of the 300 characters fit and the
   // rest is dropped after the warning.
   EXPECT_EQ(valueOf(saved, "internalName"), std::string(255, 'x'));
}

TEST_F(SimSerializeTest, SetsNestedPastTheLimitFailTheSaveAndTheLoad)
{
   // A chain within the limit saves and loads back whole.
   eval("$serTop = new SimGroup(SerChain); %g = $serTop;"
        "for (%i = 1; %i < 900; %i++) { %n = new SimGroup(); %g.add(%n); %g = %n; }");
   EXPECT_EQ(save("SerChain", "chain.bin"), "1");
   eval("SerChain.delete();");
   load("chain.bin");
   // The chain has 900 groups, the top one and the 899 made in the loop. The full count leaves out
   // the group it is asked of.
   EXPECT_EQ(eval("return SerChain.getFullCount();"), "899");
   eval("SerChain.delete();");

   struct Case
   {
      const char* what;
      const char* build;
      const char* error;
   };
   // Both cases reach the same limit, one by real depth and one because the two sets lead back to
   // each other without end. The message begins with the class of the object being written, so the
   // two texts differ.
   const Case saves[] = {
       {"a chain of 1,500 groups",
        "%g = new SimGroup(SerDeep); for (%i = 1; %i < 1500; %i++) { %n = new SimGroup(); %g.add(%n); %g = "
        "%n; }",
        "SimGroup::writeToStream - sets nested deeper than 1000 levels (or holding each other) are not "
        "followed."},
       {"two sets holding each other", "%a = new SimSet(SerDeep); %b = new SimSet(); %a.add(%b); %b.add(%a);",
        "SimSet::writeToStream - sets nested deeper than 1000 levels (or holding each other) are not "
        "followed."},
   };
   for (const Case& c : saves)
   {
      eval(c.build);
      mCapture.clear();
      EXPECT_EQ(save("SerDeep", "deep.bin"), "0") << c.what;
      EXPECT_TRUE(mCapture.has(ConsoleLogLevelError, c.error)) << c.what;
      eval("SerDeep.delete();");
   }

   // A file of 100,000 sets each holding the next, written from the outside in: each record is
   // 24 bytes plus the records inside it.
   const U32 depth = 100000;
   std::string bytes;
   // The innermost record shows the sum: 4 + 4 for tag and size, 7 for the class name, 5 for an
   // empty body and 4 for the member count are 24, so its size is 16. Every record but the last
   // claims one member.
   for (U32 i = 0; i < depth; i++)
      bytes += u32(SetTag) + u32(24 * (depth - i) - 8) + shortString("SimSet") +
               body(i ? "" : "SerFromFile", {}) + u32(i + 1 < depth ? 1 : 0);
   mFolder.write("deep.bin", bytes);
   mCapture.clear();
   EXPECT_EQ(load("deep.bin"), "");
   EXPECT_TRUE(mCapture.has(
       ConsoleLogLevelError,
       "SimSet::readFromStream - sets nested deeper than 1000 levels (or holding each other) are not "
       "followed."));
   EXPECT_EQ(Sim::lookupObject("SerFromFile"), nullptr);
   // Shows that script still runs after the refused file.
   EXPECT_EQ(eval("return 1 + 2;"), "3");
}

TEST_F(SimSerializeTest, LongDynamicFieldsAreWrittenWholeAndReadBack)
{
   const std::string medium(300, 'm');
   // 70,005 characters do not fit a 16-bit length either, so this value needs the full 32 bits.
   // The quotes at its end must come back as they are.
   std::string huge(70000, 'h');
   huge += "\"end\"";
   eval("new ScriptObject(SerDynamic);");
   Con::writeVariable("SerDynamic.medium", medium.c_str());
   Con::writeVariable("SerDynamic.huge", huge.c_str());
   Con::writeVariable("SerDynamic.short", "abc");
   mCapture.clear();
   EXPECT_EQ(save("SerDynamic", "dynamic.bin"), "1");
   EXPECT_FALSE(mCapture.has(ConsoleLogLevelWarning, "Field medium too long!"));

   // A long value's entry carries the long-form flag in its index and a 32-bit length; a short one
   // keeps the short form.
   const std::string bytes = ConsoleTest::readFile(file("dynamic.bin"));
   const size_t mediumAt = bytes.find(shortString("medium"));
   ASSERT_NE(mediumAt, std::string::npos);
   // The stored name takes 1 + 6 = 7 bytes. The next 6 are the 16-bit index with its flag and the
   // 32-bit length.
   EXPECT_EQ(bytes.substr(mediumAt + 7, 6), u16(0x8000) + u32(300));
   const size_t shortAt = bytes.find(shortString("short"));
   ASSERT_NE(shortAt, std::string::npos);
   EXPECT_EQ(bytes.substr(shortAt + 6, 6), u16(0) + shortString("abc"));

   eval("SerDynamic.delete();");
   EXPECT_NE(load("dynamic.bin"), "");
   EXPECT_EQ(std::string(Con::readVariable("SerDynamic.medium")), medium);
   EXPECT_EQ(std::string(Con::readVariable("SerDynamic.huge")), huge);
   EXPECT_EQ(std::string(Con::readVariable("SerDynamic.short")), "abc");

   // A long value whose length runs past the end of the file is damage, not a value.
   std::string damaged = bytes;
   // Cuts the file after the name, the index, the length and 10 of the 300 characters, so the
   // length promises more than the file holds.
   damaged.resize(mediumAt + 7 + 6 + 10);
   mFolder.write("damaged.bin", damaged);
   eval("SerDynamic.delete();");
   EXPECT_EQ(load("damaged.bin"), "");
}
