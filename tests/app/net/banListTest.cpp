// The ban list through its script functions, on a wall clock the test drives.

#include "app/net/banList.h"
#include "console/scriptObjectTestSupport.h"
#include "platform/timeSource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
// Wall time in whole seconds. The fixture multiplies it by 1000000000 for the clock's nanoseconds,
// which needs the 64-bit type; the ban times derived from it still fit an S32.
const S64 kStart = 1700000000;

// The export's address is cast to these types unchecked, so each record must list the arguments in
// the export's own order and widths. Strings go in as UTF-16.
typedef void (*AddExport)(EngineArgRecord<S32, const UTF16*, S32>);
typedef bool (*IsBannedExport)(EngineArgRecord<S32, const UTF16*>);
typedef void (*RemoveExport)(EngineArgRecord<S32, const UTF16*>);
typedef void (*ExportExport)(EngineArgRecord<const UTF16*>);

// A missing export is recorded as a failure and gives null, so the caller has to test the pointer
// before calling it.
template<class F> F exportOf(const char* name)
{
   const EngineFunctionInfo* info = ConsoleTest::findExport(name);
   EXPECT_NE(info, nullptr) << name;
   return info ? F(info->address()) : nullptr;
}

class BanListTest : public ScriptRunTest::ScriptFixture
{
protected:
   void SetUp() override
   {
      ScriptRunTest::ScriptFixture::SetUp();
      clock.reset(0, kStart * 1000000000LL);
      // The clock is set and installed before the list exists, so the list never works with the
      // real time.
      Platform::setTimeSource(&clock);
      BanList::createGlobal();
   }
   void TearDown() override
   {
      BanList::destroyGlobal();
      // Taken out before the clock member is destroyed, as the platform holds only a pointer to
      // it.
      Platform::setTimeSource(nullptr);
      ScriptRunTest::ScriptFixture::TearDown();
   }
   bool isBanned(const char* call)
   {
      return eval(("$b = BanList::isBanned(" + std::string(call) + ");").c_str()) == "1";
   }
   const Vector<BanList::BanInfo>& bans() { return BanList::global()->bans(); }

   Platform::ManualTimeSource clock;
   VL2Test::TempFolder folder;
};
} // namespace

// A length of -1 is stored as an end time of 0, which never expires: even 1000000 seconds later
// the ban holds. The id alone is enough to match, whatever the address.
TEST_F(BanListTest, AForeverBanKeepsTheHostWithoutItsPort)
{
   eval("BanList::add(7, \"IP:10.1.2.3:28000\", -1);");
   ASSERT_EQ(bans().size(), 1u);
   EXPECT_STREQ(bans()[0].transportAddress, "IP:10.1.2.3:*");
   EXPECT_EQ(bans()[0].bannedUntil, 0);
   clock.advanceMilliseconds(1e9);
   EXPECT_TRUE(isBanned("7, \"IP:99.9.9.9:1\""));
   // The same host under another id is still banned; another host is not.
   EXPECT_TRUE(isBanned("8, \"ip:10.1.2.3:5000\""));
   EXPECT_FALSE(isBanned("8, \"IP:10.1.2.4:28000\""));
   EXPECT_FALSE(isBanned("8, \"local\""));
}

TEST_F(BanListTest, AHostMatchesOnlyItsOwnAddressWithOrWithoutAPort)
{
   eval("BanList::add(1, \"IP:1.2.3.4\", -1);");
   eval("BanList::add(2, \"IP6:[::1]:28000\", -1);");
   const struct
   {
      const char* call;
      bool banned;
   } cases[] = {
       {"9, \"IP:1.2.3.4:5\"", true},     {"9, \"IP:1.2.3.4\"", true}, {"9, \"IP:5.6.7.8\"", false},
       {"9, \"IP:1.2.3.45:1\"", false},   {"9, \"IP6:::1\"", true},    {"9, \"IP6:[::1]:7\"", true},
       {"9, \"IP6:[::2]:28000\"", false}, {"9, \"IP:\"", false},
   };
   for (const auto& c : cases)
      EXPECT_EQ(isBanned(c.call), c.banned) << c.call;
}

TEST_F(BanListTest, AddingKeepsOneRecordPerIdAndIgnoresPastTimes)
{
   eval(("BanList::addAbsolute(1, \"IP:1.1.1.1:1\", " + std::to_string(kStart - 10) + ");").c_str());
   EXPECT_EQ(bans().size(), 0u);
   eval("BanList::add(2, \"IP:2.2.2.2:2\", 60);");
   // The second ban for id 2 only moves the end time to 120 seconds ahead; the address of the
   // first one stays.
   eval("BanList::add(2, \"IP:3.3.3.3:3\", 120);");
   ASSERT_EQ(bans().size(), 1u);
   EXPECT_STREQ(bans()[0].transportAddress, "IP:2.2.2.2:*");
   EXPECT_EQ(bans()[0].bannedUntil, S32(kStart + 120));
}

TEST_F(BanListTest, ExpiredBansGoWhenACheckPassesThem)
{
   eval("BanList::add(3, \"IP:3.3.3.3:3\", 0);");
   eval("BanList::add(4, \"IP:4.4.4.4:4\", 100);");
   clock.advanceMilliseconds(1000);
   EXPECT_EQ(bans().size(), 2u) << "nothing expires by itself";
   // Id 99 matches nobody, but the check walks the list and drops id 3, whose time ended one
   // second ago. Id 4 has 99 seconds left and stays.
   EXPECT_FALSE(isBanned("99, \"\""));
   ASSERT_EQ(bans().size(), 1u);
   EXPECT_EQ(bans()[0].uniqueId, 4);
   EXPECT_TRUE(isBanned("4, \"\""));

   // Removal goes by id; the address given here matches nothing and does not matter.
   eval("BanList::removeBan(4, \"anything\");");
   EXPECT_EQ(bans().size(), 0u);
}

TEST_F(BanListTest, TheExportIsAScriptThatRebuildsTheList)
{
   eval("BanList::add(7, \"IP:127.0.0.1:28000\", -1);");
   eval("BanList::add(8, \"say \\\"hi\\\"\\\\\", 60);");
   const std::string file = folder.file("bans.cs");
   Con::writeVariable("$file", file.c_str());
   eval("BanList::export($file);");
   // The forever ban goes out with time 0, which addAbsolute reads back as forever. Quotes and
   // backslashes are escaped so that the script restores the same text.
   const std::string expected = "BanList::addAbsolute(7, \"IP:127.0.0.1:*\", 0);\r\n"
                                "BanList::addAbsolute(8, \"say \\\"hi\\\"\\\\\", " +
                                std::to_string(kStart + 60) + ");\r\n";
   EXPECT_EQ(ConsoleTest::readFile(file), expected);

   // The list is emptied first; otherwise the old records would satisfy the checks even if exec
   // did nothing.
   BanList::global()->removeBan(7);
   BanList::global()->removeBan(8);
   eval("exec($file);");
   ASSERT_EQ(bans().size(), 2u);
   EXPECT_STREQ(bans()[1].transportAddress, "say \"hi\"\\");
}

TEST_F(BanListTest, LongAddressesAreCutToTheRecord)
{
   Con::writeVariable("$address", ("IP:" + std::string(200, '1') + ":28000").c_str());
   eval("BanList::add(9, $address, -1);");
   ASSERT_EQ(bans().size(), 1u);
   // The record keeps 127 characters, 3 of prefix and 124 digits, so the port at the end is lost.
   EXPECT_EQ(std::string(bans()[0].transportAddress), "IP:" + std::string(124, '1'));
}

TEST_F(BanListTest, TheExportsWaitForTheEngineAndThenKeepTheSameList)
{
   const struct
   {
      const char* binding;
      const char* prototype;
   } prototypes[] = {
       {"fnBanList_addAbsolute",
        "void addAbsolute( S32 uniqueId, const char* transportAddress, S32 banTime )"},
       {"fnBanList_add", "void add( S32 uniqueId, const char* transportAddress, S32 banLength )"},
       {"fnBanList_isBanned", "bool isBanned( S32 uniqueId, const char* transportAddress )"},
       {"fnBanList_removeBan", "void removeBan( S32 uniqueId, const char* transportAddress )"},
       {"fnBanList_export", "void export( const char* filename )"},
   };
   for (const auto& p : prototypes)
      EXPECT_STREQ(ConsoleTest::exportPrototype(p.binding), p.prototype) << p.binding;

   const AddExport addAbsolute = exportOf<AddExport>("fnBanList_addAbsolute");
   const AddExport add = exportOf<AddExport>("fnBanList_add");
   const IsBannedExport isBannedExport = exportOf<IsBannedExport>("fnBanList_isBanned");
   const RemoveExport removeBan = exportOf<RemoveExport>("fnBanList_removeBan");
   const ExportExport exportList = exportOf<ExportExport>("fnBanList_export");
   ASSERT_TRUE(addAbsolute && add && isBannedExport && removeBan && exportList);

   const UTF16* const address = u"IP:10.0.0.5:28000";
   const std::string file = folder.file("exported.cs");
   // Widens byte by byte, which is right only for a path in plain ASCII.
   const std::u16string wideFile(file.begin(), file.end());
   eval("BanList::add(5, \"IP:10.0.0.5:1\", -1);");
   mCapture.clear();
   addAbsolute({6, address, 0});
   add({7, address, -1});
   // Id 5 is banned, so false here is the refusal's answer and not a lookup.
   EXPECT_FALSE(isBannedExport({5, address}));
   removeBan({5, address});
   exportList({wideFile.c_str()});
   for (const char* name : {"addAbsolute", "add", "isBanned", "removeBan", "export"})
      EXPECT_TRUE(
          mCapture.has(ConsoleLogLevelError,
                       std::string("EngineAPI: Engine not initialized when calling BanList::") + name))
          << name;
   // Still the one ban for id 5: both adds and the removal were refused.
   ASSERT_EQ(bans().size(), 1u) << "nothing changes before start-up";
   EXPECT_FALSE(std::filesystem::exists(file));

   // The engine counts as initialised from here to the end of the test, so the same pointers now
   // do their work.
   ConsoleTest::EngineInitializedScope initialized;
   add({7, address, -1});
   EXPECT_TRUE(isBannedExport({7, address}));
   EXPECT_TRUE(isBanned("7, \"\"")) << "scripts and the exports share one list";
   removeBan({5, address});
   exportList({wideFile.c_str()});
   EXPECT_EQ(ConsoleTest::readFile(file), "BanList::addAbsolute(7, \"IP:10.0.0.5:*\", 0);\r\n");
}
