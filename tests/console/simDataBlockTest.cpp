/*
 * Exercises datablocks from declaration to deletion: the ids they take, the keys they get when
 * registered or changed, how they are written to a stream, and the order of their client preloads.
 * Two helpers build them in the order the engine needs, id first and then registration, and the
 * tests drive the rest through console functions such as deleteDataBlocks. Ids and the change
 * counter are shared by the whole simulation, so tests that expect id 3 or key 1 rely on starting
 * with no datablocks declared.
 */
#include "console/simTestSupport.h"

#include "console/consoleInternal.h"
#include "console/simDataBlock.h"

#include <string>
#include <vector>

using namespace SimTest;

namespace
{
/// A datablock as the script interpreter makes one: an id from the datablock range, then
/// registration.
SimDataBlock* declare(const char* name = nullptr)
{
   SimDataBlock* dataBlock = new SimDataBlock();
   if (name)
      dataBlock->assignName(name);
   // The short circuit matters: when no id is left, registration is not tried, so the name never
   // becomes findable. Either failure deletes the object here and the caller gets null.
   if (!dataBlock->assignDataBlockId() || !dataBlock->registerWithSim())
   {
      dataBlock->deleteObject();
      return nullptr;
   }
   return dataBlock;
}
} // namespace

/// A datablock whose client preloads are logged and fail for the one named SimTestBadBlock.
class SimTestPreloadData : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   DECLARE_CONOBJECT(SimTestPreloadData);

   bool preload(bool server, String& errorText) override
   {
      // The name goes straight into a std::string, which may not be built from null, so a
      // datablock of this class needs a name before it is preloaded.
      log().push_back(std::string(getName()) + (server ? " server" : " client"));
      if (std::string(getName()) != "SimTestBadBlock")
         return true;
      errorText = "no shape";
      return false;
   }
   static std::vector<std::string>& log()
   {
      // Lives as long as the process, so a test that compares the log has to clear it first.
      static std::vector<std::string> entries;
      return entries;
   }
};

IMPLEMENT_CO_DATABLOCK_V1(SimTestPreloadData);

namespace
{
SimTestPreloadData* declarePreloaded(const char* name)
{
   SimTestPreloadData* dataBlock = new SimTestPreloadData();
   dataBlock->assignName(name);
   // Unlike declare, a failure here is only recorded as a failed expectation, and the object is
   // returned all the same.
   EXPECT_TRUE(dataBlock->assignDataBlockId());
   EXPECT_TRUE(dataBlock->registerWithSim());
   return dataBlock;
}
} // namespace

class SimDataBlockTest : public SimFixture
{
};

TEST_F(SimDataBlockTest, IdsRunFromThreeTo1026AndNoFurther)
{
   SimDataBlock* first = declare();
   ASSERT_NE(first, nullptr);
   EXPECT_EQ(first->getId(), 3u);
   SimDataBlock* last = nullptr;
   // Starts at 1 because the first datablock is already made: 1023 more bring the last id to 3 +
   // 1023 = 1026.
   for (int i = 1; i < 1024; i++)
      last = declare();
   ASSERT_NE(last, nullptr);
   EXPECT_EQ(last->getId(), 1026u);
   EXPECT_EQ(Sim::dataBlockGroup()->size(), 1024u);

   VL2Test::ConsoleCapture capture;
   EXPECT_EQ(declare("SimTestOneTooMany"), nullptr);
   EXPECT_TRUE(capture.contains("SimDataBlock::assignDataBlockId - out of datablock ids"));
   EXPECT_EQ(Sim::lookupObject("SimTestOneTooMany"), nullptr);
   EXPECT_EQ(Sim::objectById(1027), nullptr);

   callFunction({"deleteDataBlocks"});
   EXPECT_TRUE(Sim::dataBlockGroup()->empty());
   EXPECT_EQ(declare()->getId(), 3u) << "deleteDataBlocks starts the ids again";
}

TEST_F(SimDataBlockTest, ADataBlockWithAnIdInRangeKeepsIt)
{
   SimDataBlock* dataBlock = new SimDataBlock();
   // Set before assignDataBlockId, which leaves 500 alone. Keeping it does not move the running
   // ids on, so the next datablock still gets 3.
   dataBlock->setId(500);
   EXPECT_TRUE(dataBlock->assignDataBlockId());
   EXPECT_TRUE(dataBlock->registerWithSim());
   EXPECT_EQ(dataBlock->getId(), 500u);
   EXPECT_EQ(dataBlock->getGroup(), Sim::dataBlockGroup());
   EXPECT_TRUE(Sim::getDataBlockSet()->isMember(dataBlock));
   EXPECT_EQ(declare()->getId(), 3u);
}

TEST_F(SimDataBlockTest, ADataBlockOutsideTheRangeIsWrittenAsAPlainObject)
{
   SimDataBlock* shared = declare("SimTestSharedBlock");
   // Not made through declare: it stays out of the datablock group but still joins the datablock
   // set.
   SimDataBlock* local = make<SimDataBlock>("SimTestLocalBlock");
   EXPECT_NE(local->getGroup(), Sim::dataBlockGroup());
   EXPECT_TRUE(Sim::getDataBlockSet()->isMember(local));

   std::string sharedText = written([&](Stream& stream) { shared->write(stream, 0); });
   std::string localText = written([&](Stream& stream) { local->write(stream, 1); });
   EXPECT_EQ(sharedText.substr(0, sharedText.find('\r')), "datablock SimDataBlock(SimTestSharedBlock) {");
   EXPECT_EQ(localText.substr(0, localText.find('\r')), "   new SimDataBlock(SimTestLocalBlock) {");
   // Seven characters: three spaces for indent level 1, the closing "};" and the two-character
   // line end.
   EXPECT_EQ(localText.substr(localText.size() - 7), "   };\r\n");
   local->deleteObject();
}

TEST_F(SimDataBlockTest, TheChangeCounterKeysRegistrationsAndChanges)
{
   SimDataBlock* first = declare();
   SimDataBlock* second = declare();
   EXPECT_EQ(first->getModifiedKey(), 1u);
   EXPECT_EQ(second->getModifiedKey(), 2u);
   EXPECT_EQ(SimDataBlock::changeCounter(), 2u);
   // A change keys the datablock above every key handed out before, the second's included.
   callMethod(first, {"setFieldValue", "hidden", "1"});
   EXPECT_EQ(first->getModifiedKey(), 3u);
   EXPECT_EQ(SimDataBlock::changeCounter(), 3u);
}

TEST_F(SimDataBlockTest, ClientPreloadsRunFromTheLastDataBlockAndGoOnAfterAFailure)
{
   SimTestPreloadData::log().clear();
   declarePreloaded("SimTestFirstBlock");
   // The failing one sits in the middle, so the log shows the walk carrying on past it.
   declarePreloaded("SimTestBadBlock");
   declarePreloaded("SimTestLastBlock");
   VL2Test::ConsoleCapture capture;
   callFunction({"preloadClientDataBlocks"});
   EXPECT_EQ(SimTestPreloadData::log(),
             (std::vector<std::string>{"SimTestLastBlock client", "SimTestBadBlock client",
                                       "SimTestFirstBlock client"}));
   EXPECT_TRUE(capture.contains("Failed to preload client datablock, SimTestBadBlock: no shape"));
}

TEST_F(SimDataBlockTest, WritingSkipsOnlyAnUnselectedDataBlockOfASelectedWrite)
{
   SimDataBlock* dataBlock = declare("SimTestWrittenBlock");
   auto header = [&](U32 flags)
   {
      std::string text = written([&](Stream& stream) { dataBlock->write(stream, 0, flags); });
      // When nothing was written, find gives npos and substr returns the empty text, which is how
      // a skipped write shows up below.
      return text.substr(0, text.find('\r'));
   };
   const std::string expected = "datablock SimDataBlock(SimTestWrittenBlock) {";
   dataBlock->allowSaving(false);
   EXPECT_EQ(header(0), expected) << "a datablock that may not be saved is still written";
   EXPECT_EQ(header(SimObject::NoName), expected) << "the name stays in a datablock's header";
   EXPECT_EQ(header(SimObject::SelectedOnly), "");
   // Saving is still disallowed here; selection alone brings the header back.
   dataBlock->markSelected(true);
   EXPECT_EQ(header(SimObject::SelectedOnly), expected);
}

TEST_F(SimDataBlockTest, DeletingTheDataBlocksStartsTheChangeCounterAgain)
{
   declare();
   declare();
   ASSERT_EQ(SimDataBlock::changeCounter(), 2u);
   callFunction({"deleteDataBlocks"});
   EXPECT_EQ(SimDataBlock::changeCounter(), 0u);
   EXPECT_EQ(declare()->getModifiedKey(), 1u);
}

TEST_F(SimDataBlockTest, TheClassDocumentationHasItsTwoSectionsAndNoBrief)
{
   const Namespace* space = Con::namespaceByName("SimDataBlock");
   ASSERT_NE(space, nullptr);
   // A null usage becomes an empty text, so the section checks below fail with a message instead
   // of reading through null.
   const std::string usage = space->mUsage ? space->mUsage : "";
   EXPECT_EQ(usage.find("@brief"), std::string::npos) << usage;
   for (const char* section : {"@section Datablock_Networking Datablocks and Networking\n",
                               "@section Datablock_ClientSide Client-Side Datablocks\n"})
      EXPECT_NE(usage.find(section), std::string::npos) << section;
}
