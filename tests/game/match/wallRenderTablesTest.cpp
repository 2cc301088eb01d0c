/*
 * Calls the console functions that fill the manager's two wall render tables and checks which
 * entry each call writes. The index comes from style and low flag, and the table grows to reach
 * it, leaving the entries between unset. The last test calls the exported C function directly and
 * expects it to refuse.
 */
#include "console/scriptObjectTestSupport.h"
#include "game/match/matchFixture.h"
#include "support/testSupport.h"

#include <vector>

using GameTest::MatchLevelFixture;

namespace
{
class WallRenderTables : public MatchLevelFixture
{
protected:
   // Reduces a table to its isSet flags, so one comparison shows its length and which entries are
   // filled.
   std::vector<bool> setEntries(const Vector<WallRenderRecord>& table)
   {
      std::vector<bool> out;
      for (const WallRenderRecord& record : table)
         out.push_back(record.isSet);
      return out;
   }
};

TEST_F(WallRenderTables, EntriesGoToStyleTimesTwoPlusLow)
{
   run("setWallRenderInfo(3, true, \"top\", \"edge\", \"side\", 1.5, 9, 2, \"1 2\", true);");
   // Style 3, low: 3 * 2 + 1 = 7, so the table has to grow to 8 entries.
   ASSERT_EQ(manager->wallRenderTable.size(), 8u);
   const WallRenderRecord& entry = manager->wallRenderTable[7];
   EXPECT_EQ(entry.topMaterialName, ConsoleTest::intern("top"));
   EXPECT_EQ(entry.edgeMaterialName, ConsoleTest::intern("edge"));
   EXPECT_EQ(entry.wallMaterialName, ConsoleTest::intern("side"));
   EXPECT_EQ(entry.startZ, 1.5f);
   EXPECT_EQ(entry.topZ, 9.0f);
   EXPECT_EQ(entry.extrudeCount, 2);
   // Heights missing from the text are 0.
   EXPECT_EQ(std::vector<F32>(entry.extrusionHeights, entry.extrusionHeights + 5),
             (std::vector<F32>{1, 2, 0, 0, 0}));
   EXPECT_TRUE(entry.wallEdges);

   run("setWallRenderInfo(0, false, \"a\", \"b\", \"c\", 0, 1, 0, \"\", false);");
   EXPECT_EQ(setEntries(manager->wallRenderTable),
             (std::vector<bool>{true, false, false, false, false, false, false, true}));
   // The same style again replaces its entry; 259 is style 3 again.
   run("setWallRenderInfo(259, true, \"again\", \"b\", \"c\", 0, 1, 0, \"4 5 6 7 8 9 10\", false);");
   EXPECT_EQ(manager->wallRenderTable.size(), 8u);
   EXPECT_EQ(manager->wallRenderTable[7].topMaterialName, ConsoleTest::intern("again"));
   // Seven heights were given and five fit; the last one kept is 8.
   EXPECT_EQ(manager->wallRenderTable[7].extrusionHeights[4], 8.0f);
   EXPECT_TRUE(manager->wallMinimapRenderTable.empty());

   run("setWallMinimapRenderInfo(1, false, \"m\", \"b\", \"c\", 0, 1, 0, \"\", false);");
   // Style 1, full, is entry 2, so this table ends there.
   EXPECT_EQ(setEntries(manager->wallMinimapRenderTable), (std::vector<bool>{false, false, true}));
}

TEST_F(WallRenderTables, TheExportRefusesBeforeStartUp)
{
   // Texts cross the C interface as UTF-16.
   typedef void (*SetInfo)(EngineArgRecord<S32, bool, const char16_t*, const char16_t*, const char16_t*, F32,
                                           F32, S32, const char16_t*, bool>);
   // The cast must match the exported signature exactly, as the compiler cannot check it.
   SetInfo setInfo = SetInfo(ConsoleTest::findExport("fnsetWallRenderInfo")->address());
   ASSERT_NE(ConsoleTest::findExport("fnsetWallMinimapRenderInfo"), nullptr);
   VL2Test::ConsoleCapture capture;
   setInfo({1, false, u"t", u"e", u"w", 0.0f, 1.0f, 0, u"", false});
   EXPECT_TRUE(capture.contains("EngineAPI: Engine not initialized when calling setWallRenderInfo"));
   // A refused call leaves the table untouched.
   EXPECT_TRUE(manager->wallRenderTable.empty());
}
} // namespace
