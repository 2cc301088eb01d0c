// The mission area: its default and set rectangles, the one-on-the-server rule, the server-object
// lookup, client objects refusing edits and the update's form.

#include "gameObjects/world/missionArea.h"
#include "console/scriptObjectTestSupport.h"
#include "console/sim.h"
#include "core/stream/bitStream.h"
#include "sim/netConnection.h"
#include "sim/netTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace
{
// Script runs through the fixture's eval, which hands results back as text, so most checks here
// compare strings.
class MissionAreaTest : public NetTest::NetFixture
{
protected:
   // The method text must bring its own parentheses and arguments: "getArea()" on object 12 runs
   // as "return 12.getArea();".
   std::string call(MissionArea* area, const std::string& method)
   {
      return eval(("return " + std::string(area->getIdString()) + "." + method + ";").c_str());
   }
   // Gives null when the object was refused at registration, since its id then finds nothing and
   // dynamic_cast of null stays null. The test for a second area relies on that.
   MissionArea* makeArea(const char* fields = "")
   {
      const std::string id = eval((std::string("return new MissionArea() { ") + fields + " };").c_str());
      return dynamic_cast<MissionArea*>(Sim::lookupObject(id.c_str()));
   }
};

TEST_F(MissionAreaTest, TheAreaReadsAndSetsAsFourIntegers)
{
   EXPECT_EQ(eval("return getMissionAreaServerObject();"), "");
   MissionArea* area = makeArea();
   ASSERT_NE(area, nullptr);
   EXPECT_EQ(call(area, "getArea()"), "768 768 512 512");
   EXPECT_EQ(eval("return getMissionAreaServerObject();"), area->getIdString());

   // Creation may leave dirty bits behind. Clearing them means the mask check below can only pass
   // because of setArea.
   area->clearDirtyBits(0xFFFFFFFF);
   call(area, "setArea(-152, -352, 1008, 864)");
   EXPECT_EQ(call(area, "getArea()"), "-152 -352 1008 864");
   // The rectangle is also kept statically, so code without a pointer to the area reads the same
   // values.
   EXPECT_EQ(MissionArea::currentArea().point, Point2I(-152, -352));
   EXPECT_EQ(MissionArea::currentArea().extent, Point2I(1008, 864));
   EXPECT_EQ(area->dirtyMask() & MissionArea::UpdateMask, U32(MissionArea::UpdateMask));

   // The next update carries it.
   std::vector<U8> buffer(256);
   BitStream out(buffer.data(), S32(buffer.size()));
   // A result of 0 means that no bits are left over for a later update.
   EXPECT_EQ(area->packUpdate(nullptr, MissionArea::UpdateMask, &out), 0u);
   MissionArea copy;
   // The copy is never registered. It becomes a ghost before unpacking, so that it takes the
   // update as a client object.
   copy.becomeGhost(0);
   // Bits are rounded up to whole bytes, so 9 bits give 2, and the reader sees no more than was
   // written.
   BitStream in(buffer.data(), (out.getBitPosition() + 7) / 8);
   copy.unpackUpdate(nullptr, &in);
   EXPECT_EQ(copy.getArea().point, Point2I(-152, -352));
   EXPECT_EQ(copy.getArea().extent, Point2I(1008, 864));
   // The test never set the ceiling or its range, so both arrive with their defaults.
   EXPECT_EQ(copy.getFlightCeiling(), 2000.0f);
   EXPECT_EQ(copy.getFlightCeilingRange(), 50.0f);

   // An edited field goes out again once the editors or a script apply it.
   area->clearDirtyBits(0xFFFFFFFF);
   eval((std::string(area->getIdString()) + ".flightCeiling = 300;").c_str());
   // Writing the field alone marks nothing; only postApply sets the mask bit.
   EXPECT_EQ(area->dirtyMask() & MissionArea::UpdateMask, 0u);
   call(area, "postApply()");
   EXPECT_EQ(area->dirtyMask() & MissionArea::UpdateMask, U32(MissionArea::UpdateMask));
   area->deleteObject();
}

TEST_F(MissionAreaTest, TheServerHoldsOneAreaAtATime)
{
   MissionArea* first = makeArea();
   ASSERT_NE(first, nullptr);
   mCapture.clear();
   // The refusal comes from registration, so the script's id leads to no object.
   EXPECT_EQ(makeArea(), nullptr);
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError, "MissionArea::onAdd - MissionArea already instantiated!"));

   // Hosts get the object itself from the export.
   EXPECT_STREQ(ConsoleTest::exportPrototype("fngetMissionAreaServerObject"),
                "MissionArea* getMissionAreaServerObject()");
   // The export table holds a bare address, so this type has to match the exported function
   // exactly; the compiler can't check the cast.
   typedef MissionArea* (*ServerObjectExport)(EngineArgRecord<>);
   const ServerObjectExport serverObject =
       ServerObjectExport(ConsoleTest::findExport("fngetMissionAreaServerObject")->address());
   {
      ConsoleTest::EngineInitializedScope initialized;
      EXPECT_EQ(serverObject({}), first);
   }

   first->deleteObject();
   // Deleting the holder frees the server's place, and only then can another area register.
   EXPECT_EQ(eval("return getMissionAreaServerObject();"), "");
   // Fields in the braces are applied before registration, so the static rectangle starts as point
   // 1 2 and extent 3 4.
   MissionArea* second = makeArea("area = \"1 2 3 4\";");
   ASSERT_NE(second, nullptr);
   EXPECT_EQ(MissionArea::currentArea().point, Point2I(1, 2));
   EXPECT_EQ(MissionArea::currentArea().extent, Point2I(3, 4));
   EXPECT_EQ(eval("return getMissionAreaServerObject();"), second->getIdString());
   second->deleteObject();
}

TEST_F(MissionAreaTest, AClientObjectRefusesEdits)
{
   MissionArea* ghost = new MissionArea();
   // This must come before registration: a ghost doesn't claim the server's place, as the empty
   // lookup below shows.
   ghost->becomeGhost(0);
   ASSERT_TRUE(ghost->registerWithSim());
   EXPECT_EQ(eval("return getMissionAreaServerObject();"), "");
   mCapture.clear();
   call(ghost, "setArea(1, 2, 3, 4)");
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError, "MissionArea::cSetArea - cannot alter client object!"));
   EXPECT_EQ(call(ghost, "getArea()"), "768 768 512 512");
   ghost->deleteObject();
}

TEST_F(MissionAreaTest, ACeilingThatIsNoNumberIsAnInvalidPacket)
{
   MissionArea* area = makeArea();
   ASSERT_NE(area, nullptr);
   // Written straight to the member, so the bad value reaches the stream and the receiver has to
   // refuse it.
   area->mFlightCeiling = std::numeric_limits<F32>::quiet_NaN();
   std::vector<U8> buffer(256);
   BitStream out(buffer.data(), S32(buffer.size()));
   area->packUpdate(nullptr, MissionArea::UpdateMask, &out);
   MissionArea copy;
   copy.becomeGhost(0);
   BitStream in(buffer.data(), (out.getBitPosition() + 7) / 8);
   // The packet error is shared by all connections, so an old one would be mistaken for this
   // unpack's.
   clearPacketError();
   copy.unpackUpdate(nullptr, &in);
   // rfind with position 0 tests only the start of the text, so the rest of the message is free to
   // change.
   EXPECT_EQ(
       std::string(NetConnection::lastPacketError()).rfind("Invalid packet MissionArea::unpackUpdate", 0),
       0u);
   EXPECT_EQ(copy.getFlightCeiling(), 2000.0f);
   clearPacketError();
   area->deleteObject();
}
} // namespace
