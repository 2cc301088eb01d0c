/*
 * Checks the scenery database that the manager holds: its entries and outlines are parsed from
 * JSON, outlines are saved back as text, and prefab types are handed out by entry index. Entries
 * have to be parsed before outlines, because an outline is attached to an entry by name. The later
 * tests place a scenery object whose index picks an entry, and check the collision shape it builds
 * from that entry's outline, or from a default box where there is no usable outline. The last test
 * damages a written object record and expects reading to refuse it.
 */
#include "game/match/sceneryDatabase.h"
#include "core/stream/memStream.h"
#include "game/gameTestSupport.h"
#include "game/world/sceneryObject.h"
#include "support/testSupport.h"

#include <memory>

namespace
{
class SceneryTests : public GameTest::ManagerFixture
{
protected:
   SceneryDatabase& database() { return manager->sceneryDatabase; }
};

TEST_F(SceneryTests, DatabaseEntries)
{
   // Missing or wrongly typed fields don't fail the parse. The second item has no name, the third
   // has no prefab, and its "low" is a string, which counts as false.
   ASSERT_TRUE(database().parseDatabase(R"([{"name": "crate", "prefab": "crate.prefab", "low": true},
                                            {"prefab": "nameless.prefab", "low": false},
                                            {"name": "pillar", "low": "yes"}])"));
   ASSERT_EQ(database().entries.size(), 3u);
   struct Expected
   {
      const char* name;
      const char* prefab;
      bool low;
   };
   const Expected expected[] = {
       {"crate", "crate.prefab", true}, {"", "nameless.prefab", false}, {"pillar", "", false}};
   for (U32 i = 0; i < 3; i++)
   {
      const SceneryEntry& entry = database().entries[i];
      EXPECT_EQ(entry.name, gInternTable->intern(expected[i].name)) << i;
      EXPECT_EQ(entry.prefab, gInternTable->intern(expected[i].prefab)) << i;
      EXPECT_EQ(entry.low, expected[i].low) << i;
      // Parsing gives no prefab type; that waits for assignPrefabTypes.
      EXPECT_EQ(entry.prefabType, SceneryEntry::kNoPrefabType) << i;
   }
}

TEST_F(SceneryTests, LoadingTheSameFileAgainReadsItAgain)
{
   // Both texts are loaded under one file name. Two entries at the end, the first being "second",
   // show that the later load replaced the list and was neither skipped nor appended.
   for (const char* text : {R"([{"name": "first"}])", R"([{"name": "second"}, {"name": "third"}])"})
   {
      std::string bytes(text);
      MemStream stream(U32(bytes.size()), bytes.data(), true, false);
      ASSERT_TRUE(database().loadFromStream(stream, "scenery.json")) << text;
   }
   ASSERT_EQ(database().entries.size(), 2u);
   EXPECT_EQ(database().entries[0].name, gInternTable->intern("second"));
}

TEST_F(SceneryTests, MalformedFilesAreRefusedWithALine)
{
   struct Case
   {
      const char* text;
      bool outlines;
      const char* line;
   };
   // The flag picks the parser. Some texts are broken JSON, such as the unclosed list, and others
   // are valid JSON of the wrong shape, such as an object where a list is needed; each shape error
   // has its own message.
   const Case cases[] = {
       {"[{\"name\": ", false, "JSON: error: on line 1"},
       {"{\"name\": \"crate\"}", false, "JSON: prefabs should be in list"},
       {"[{\"name\": \"crate\"}, 7]", false, "JSON: scenery items should be in objects"},
       {"[[\"crate\", [1, 2]", true, "JSON: error: on line 1"},
       {"{}", true, "JSON: collision data should be in list"},
       {"[7]", true, "JSON: collision should be a list"},
       {"[[7, [1, 2]]]", true, "JSON: collision should point to an entry"},
   };
   for (const Case& c : cases)
   {
      // A valid parse first gives every case the same single entry to start from. The capture
      // opens after it, so only the refused call's output is searched.
      ASSERT_TRUE(database().parseDatabase("[{\"name\": \"crate\"}]"));
      VL2Test::ConsoleCapture capture;
      EXPECT_FALSE(c.outlines ? database().parseOutlines(c.text) : database().parseDatabase(c.text))
          << c.text;
      EXPECT_TRUE(capture.contains(c.line)) << c.text;
   }
   // A refused item leaves the entries from it on empty.
   EXPECT_FALSE(database().parseDatabase("[{\"name\": \"crate\"}, 7, {\"name\": \"late\"}]"));
   // The list still has its full length of three although the parse failed at index 1, so a caller
   // can't take the entry count as a sign of success.
   ASSERT_EQ(database().entries.size(), 3u);
   EXPECT_EQ(database().entries[2].name, gInternTable->emptyEntry());
}

TEST_F(SceneryTests, OutlinesMergeByName)
{
   ASSERT_TRUE(database().parseDatabase(R"([{"name": "crate"}, {"name": "barrel"}, {"prefab": "x"}])"));
   // Covers the loose ends of merging. The seven numbers for "crate" make three points, and the
   // odd 3 at the end is dropped. A name without an entry is passed over without failing the
   // parse. When a name comes twice the later item wins, so the null clears the two points
   // "barrel" had just received.
   ASSERT_TRUE(database().parseOutlines(R"([["crate", [0, 0, 10, 0, 10.5, 8, 3]],
                                           ["barrel", [1, 1, 2, 2]],
                                           ["unknown", [5, 5]],
                                           ["", [4, 4, 6, 6]],
                                           ["barrel", null]])"));
   const Vector<Point2F>& crate = database().entries[0].outline;
   ASSERT_EQ(crate.size(), 3u);
   EXPECT_EQ(crate[2], Point2F(10.5f, 8.0f));
   EXPECT_TRUE(database().entries[1].outline.empty());
   ASSERT_EQ(database().entries[2].outline.size(), 2u);
}

TEST_F(SceneryTests, OutlinesAreSavedOneLineAnEntry)
{
   // With no entries the result is still a valid, empty JSON list.
   EXPECT_EQ(GameTest::bytesOf([&](Stream& s) { EXPECT_TRUE(database().saveOutlines(s)); }), "[\n]");
   ASSERT_TRUE(database().parseDatabase(R"([{"name": "crate"}, {"name": "barrel"}])"));
   // Coordinates are written as x, y pairs with a decimal point even for whole numbers, so -5
   // becomes -5.0. An entry without an outline still gets its line, with an empty list.
   database().entries[0].outline = {Point2F(-5, -5), Point2F(0, -5.5f)};
   std::string text = GameTest::bytesOf([&](Stream& s) { EXPECT_TRUE(database().saveOutlines(s)); });
   EXPECT_EQ(text, "[\n[\"crate\", [-5.0, -5.0, 0.0, -5.5]],\n[\"barrel\", []]\n]");
   // The saved text must be accepted by the parser that reads outlines, so a change to one format
   // has to be matched in the other.
   ASSERT_TRUE(database().parseOutlines(text.c_str()));
   EXPECT_EQ(database().entries[0].outline[1], Point2F(0, -5.5f));
}

TEST_F(SceneryTests, PrefabTypesAndOrientation)
{
   ASSERT_TRUE(database().parseDatabase(R"([{"name": "a"}, {"name": "b"}, {"name": "c"}])"));
   database().firstPrefabType = 200;
   VL2Test::ConsoleCapture capture;
   // Numbers follow the order of this list, not of the entries: index 2 gets 200 and index 0 gets
   // 201. Index 9 is past the three entries, so it is reported and passed over, and entry 1, not
   // listed, keeps no type.
   database().assignPrefabTypes({2, 0, 9});
   EXPECT_TRUE(capture.contains("Scenery object 9 not in scenery database!"));
   EXPECT_EQ(database().getPrefabType(2), 200);
   EXPECT_EQ(database().getPrefabType(0), 201);
   EXPECT_EQ(database().getPrefabType(1), SceneryEntry::kNoPrefabType);
   EXPECT_EQ(database().getPrefabType(-1), SceneryEntry::kNoPrefabType);

   SceneryEntry entry;
   // The cross products of these points sum to -200. Reversing the order makes the sum +200 and
   // brings (20, 0) to the front.
   entry.outline = {Point2F(0, 0), Point2F(10, 10), Point2F(20, 0)};
   entry.orientOutline();
   EXPECT_EQ(entry.outline[0], Point2F(20, 0));
   // Once in the stored order it stays.
   entry.orientOutline();
   EXPECT_EQ(entry.outline[0], Point2F(20, 0));
}

TEST_F(SceneryTests, CollisionComesFromTheEntry)
{
   ASSERT_TRUE(
       database().parseDatabase(R"([{"name": "crate", "low": true}, {"name": "wall"}, {"name": "flat"}])"));
   // The three entries cover the three paths of rebuildCollision: no outline, a proper 20 by 10
   // rectangle, and three points on one line, which enclose no area.
   database().entries[1].outline = {Point2F(-10, -5), Point2F(10, -5), Point2F(10, 5), Point2F(-10, 5)};
   database().entries[2].outline = {Point2F(0, 0), Point2F(10, 0), Point2F(20, 0)};

   SceneryObject object;
   // Outlines and localRect are relative to this position, while containsPoint takes world
   // coordinates.
   object.setPosition(Point2F(100, 100));
   object.sceneryIndex = 0;
   object.rebuildCollision();
   // No outline: see-through, a 10 by 10 box about the position.
   EXPECT_TRUE(object.seeThrough);
   EXPECT_EQ(object.localRect, RectF(-5, -5, 10, 10));
   EXPECT_TRUE(object.outlinePolygons.contours().empty());
   // Such a prop is picked by its box, edges included, only in the editor while nothing plays.
   const struct
   {
      bool editor, playing;
      Point2F at;
      bool inside;
   } picks[] = {
       {true, false, Point2F(95, 95), true},       {true, false, Point2F(105, 100), true},
       {true, false, Point2F(105.5f, 100), false}, {false, false, Point2F(100, 100), false},
       {true, true, Point2F(100, 100), false},
   };
   for (const auto& pick : picks)
   {
      manager->mInEditor = pick.editor;
      manager->playing = pick.playing;
      EXPECT_EQ(object.containsPoint(pick.at), pick.inside)
          << pick.editor << pick.playing << " " << pick.at.x << "," << pick.at.y;
   }
   // Both flags go back to false so that the hits below come from the outline and not from editor
   // picking.
   manager->mInEditor = false;
   manager->playing = false;

   object.sceneryIndex = 1;
   object.rebuildCollision();
   EXPECT_FALSE(object.seeThrough);
   EXPECT_EQ(object.localRect, RectF(-10, -5, 20, 10));
   // Relative to the object this is (8, 3), within 10 and 5 of the centre; the next point is at
   // (12, 3), past the right edge.
   EXPECT_TRUE(object.containsPoint(Point2F(108, 103)));
   EXPECT_FALSE(object.containsPoint(Point2F(112, 103)));

   VL2Test::ConsoleCapture capture;
   object.sceneryIndex = 2;
   object.rebuildCollision();
   EXPECT_TRUE(capture.contains("Scenery object clip failed, using default colbox"));
   // The fallback box is 5 by 5 with its corner at the position, unlike the centred box used when
   // there is no outline at all.
   EXPECT_EQ(object.localRect, RectF(0, 0, 5, 5));

   object.sceneryIndex = 0;
   // The outline is stored in the database entry, not in the object, so it is there for whatever
   // else uses index 0. Its fourth point, (-5, 0), is the middle of the default box's left side,
   // not a corner.
   object.ensureOutline();
   ASSERT_EQ(database().entries[0].outline.size(), 4u);
   EXPECT_EQ(database().entries[0].outline[3], Point2F(-5, 0));
   EXPECT_TRUE(object.seeThrough);
}

TEST_F(SceneryTests, RecordsWithANegativeIndexOrABadTransformAreRefused)
{
   SceneryObject object;
   object.sceneryIndex = 1;
   std::string bytes = GameTest::bytesOf([&](Stream& s) { object.write(s); });
   // Offsets are counted back from the end of the record: the index starts 17 bytes before it, the
   // rotation 4 bytes later and a scale 12 bytes later. Anything write adds behind the index moves
   // them, and this number must follow.
   size_t tail = bytes.size() - 17;
   struct Case
   {
      const char* what;
      size_t offset;
      U32 value;
      bool readable;
   };
   // The bit patterns are -1 as a signed integer, then a quiet NaN and positive infinity as IEEE
   // 754 floats.
   const Case cases[] = {
       {"as written", 0, 0, true},
       {"a negative index", tail, 0xFFFFFFFFu, false},
       {"a NaN rotation", tail + 4, 0x7FC00000u, false},
       {"an infinite scale", tail + 12, 0x7F800000u, false},
   };
   for (const Case& c : cases)
   {
      std::string damaged = bytes;
      // Offset 0 means no damage. That case proves the record reads well as written, so the other
      // refusals come from the four changed bytes.
      if (c.offset)
         std::memcpy(&damaged[c.offset], &c.value, 4);
      std::unique_ptr<MemStream> stream(GameTest::readerOf(damaged));
      SceneryObject read;
      EXPECT_EQ(read.read(*stream, 14), c.readable) << c.what;
   }
}
} // namespace
