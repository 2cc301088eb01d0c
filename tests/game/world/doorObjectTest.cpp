/*
 * Drives doors by direct calls, by script text and through their written record, and checks the
 * state and open amount that result. The two move together: a request picks the direction, each
 * tick steps the amount by the door's speed, and reaching an end settles the state. The script
 * tests act on the fixture's turn state, so a door has to be added there before its id can be
 * used. The other tests work on doors of their own on the stack.
 */
#include "console/scriptEval.h"
#include "game/encounter/encounter.h"
#include "game/gameTestSupport.h"
#include "game/match/turnState.h"
#include "game/world/gamePlayer.h"
#include "game/world/placedObjects.h"
#include "platform/threads/thread.h"
#include "support/testSupport.h"

#include <thread>

namespace
{
class Doors : public GameTest::TurnFixture
{
protected:
   void SetUp() override
   {
      GameTest::TurnFixture::SetUp();
      manager->setEncounter(new Encounter());
   }

   // The cast is unchecked, so the id must belong to a door; an id of another kind of object would
   // not be noticed here.
   DoorObject* door(S32 id) { return static_cast<DoorObject*>(state->findObject(id)); }
   /// The value of the script expression.
   static std::string eval(const std::string& text)
   {
      // The callers supply the closing semicolon, since only the leading return is added. The
      // result comes back as text, so numbers are compared as strings.
      return Con::evaluateScript(("return " + text).c_str());
   }
};

TEST_F(Doors, TicksToOpenAndClose)
{
   DoorObject door;
   door.state = DoorObject::Closed;
   door.openAmount = 0.0f;
   door.requestState(DoorObject::Opening);
   S32 ticks = 0;
   // The bound of 100 ends the loop even if the door never arrives; the tick count below then
   // fails instead of the test hanging.
   while (door.state == DoorObject::Opening && ticks < 100)
   {
      door.tick();
      ticks++;
   }
   // At the default speed of 0.03125 the way from 0 to 1 takes 1 / 0.03125 = 32 ticks. The step is
   // a power of two, so the sums are exact and the amounts can be compared without a tolerance.
   EXPECT_EQ(ticks, 32);
   EXPECT_EQ(door.state, DoorObject::Open);
   EXPECT_EQ(door.openAmount, 1.0f);

   // Turning back half way starts from the amount reached.
   door.requestState(DoorObject::Closing);
   for (S32 i = 0; i < 16; i++)
      door.tick();
   // 16 ticks of 0.03125 take 0.5 off the full 1.0; the next tick after the reversal adds one
   // step, giving 0.53125.
   EXPECT_EQ(door.openAmount, 0.5f);
   door.requestState(DoorObject::Opening);
   door.tick();
   EXPECT_EQ(door.openAmount, 0.53125f);

   // A speed of 0 never arrives.
   door.openSpeed = 0.0f;
   for (S32 i = 0; i < 100; i++)
      door.tick();
   EXPECT_EQ(door.state, DoorObject::Opening);
}

TEST_F(Doors, RequestsThatChangeNothing)
{
   // A request towards the end where the door already rests is ignored, while a moving door may be
   // turned round. The last row asks for a resting state directly, which is taken without passing
   // through Opening.
   const struct
   {
      S32 from;
      S32 request;
      S32 to;
   } cases[] = {
       {DoorObject::Closed, DoorObject::Closing, DoorObject::Closed},
       {DoorObject::Open, DoorObject::Opening, DoorObject::Open},
       {DoorObject::Open, DoorObject::Closing, DoorObject::Closing},
       {DoorObject::Closed, DoorObject::Opening, DoorObject::Opening},
       {DoorObject::Opening, DoorObject::Closing, DoorObject::Closing},
       {DoorObject::Closing, DoorObject::Opening, DoorObject::Opening},
       {DoorObject::Closed, DoorObject::Open, DoorObject::Open},
   };
   for (const auto& c : cases)
   {
      DoorObject door;
      door.state = c.from;
      door.requestState(c.request);
      EXPECT_EQ(door.state, c.to) << c.from << " " << c.request;
   }
}

TEST_F(Doors, ScriptFunctions)
{
   S32 id = std::atoi(eval("addDoorObject(2, 100, 200, 90, \"-10 -5 20 10\");").c_str());
   ASSERT_GT(id, 0);
   DoorObject* made = door(id);
   ASSERT_NE(made, nullptr);
   EXPECT_EQ(made->doorKind, 2);
   EXPECT_EQ(made->rotation, 90.0f);
   // The local rectangle is shifted by the position, 100 - 10 = 90 and 200 - 5 = 195, and the
   // rotation of 90 leaves it unturned.
   EXPECT_EQ(made->worldRect, RectF(90, 195, 20, 10));
   EXPECT_EQ(eval(std::string("getDoorOpenSpeed(") + std::to_string(id) + ");"), "0.03125");

   // The rows share one door and depend on their order. A word that is no state name, such as
   // half, gives the open door; case does not matter; and CLOSING without an amount keeps the 0.5
   // set by the row before it.
   const struct
   {
      const char* call;
      const char* after;
   } cases[] = {
       {"\"open\"", "0 1.000000"},         {"\"Closed\"", "1 0.000000"},  {"\"half\"", "0 1.000000"},
       {"\"Opening\", 0.5", "2 0.500000"}, {"\"CLOSING\"", "3 0.500000"},
   };
   std::string idText = std::to_string(id);
   for (const auto& c : cases)
   {
      eval("setDoorOpenState(" + idText + ", " + c.call + ");");
      EXPECT_EQ(eval("getDoorOpenState(" + idText + ");"), c.after) << c.call;
   }

   // Set to Closing while Closed (no request rule): the next tick ends it at once.
   eval("setDoorOpenState(" + idText + ", \"Closed\");");
   eval("setDoorOpenState(" + idText + ", \"Closing\");");
   state->tick();
   EXPECT_EQ(eval("getDoorOpenState(" + idText + ");"), "1 0.000000");

   eval("setDoorOpenSpeed(" + idText + ", 0.25);");
   EXPECT_EQ(made->openSpeed, 0.25f);

   // Unknown ids and objects that are not doors answer the neutral results.
   GamePlayer* unit = new GamePlayer();
   // The three ids cover a unit, an object of another class and no object at all.
   unit->id = 500;
   state->addUnit(unit);
   ObjectBase* other = new Panel();
   other->id = 501;
   state->objects.push_back(other);
   for (const char* missing : {"999", "500", "501"})
   {
      EXPECT_EQ(eval(std::string("getDoorOpenSpeed(") + missing + ");"), "-1") << missing;
      EXPECT_EQ(eval(std::string("getDoorOpenState(") + missing + ");"), "") << missing;
      eval(std::string("setDoorOpenState(") + missing + ", \"Closed\");");
   }
}

TEST_F(Doors, ScriptFunctionsWithoutEncounterOrTurn)
{
   // The encounter is still set at this point, so the console message is about the turn alone.
   manager->setTurnState(nullptr);
   {
      VL2Test::ConsoleCapture console;
      EXPECT_EQ(eval("addDoorObject(0, 1, 2, 0, \"0 0 4 4\");"), "-1");
      EXPECT_TRUE(console.contains("addDoorObject: no current turn"));
      EXPECT_EQ(eval("getDoorOpenSpeed(1);"), "-1");
      EXPECT_EQ(eval("getDoorOpenState(1);"), "");
   }
   manager->setEncounter(nullptr);
   EXPECT_EQ(eval("addDoorObject(0, 1, 2, 0, \"0 0 4 4\");"), "-1");
}

TEST_F(Doors, CopiesFollowTheEffectOnlyOnTheMainThread)
{
   DoorObject source;
   source.id = 4;
   source.state = DoorObject::Opening;
   source.openAmount = 0.25f;
   source.openSpeed = 0.5f;
   source.doorKind = 3;
   source.effectHandle.attach(17);

   DoorObject mainCopy;
   source.copyTo(&mainCopy);
   EXPECT_EQ(mainCopy.effectHandle.instance, 17u);
   // The kind goes with the copy: a turn written from a copied state keeps the door's look.
   EXPECT_EQ(mainCopy.doorKind, 3);
   EXPECT_EQ(mainCopy.state, DoorObject::Opening);
   EXPECT_EQ(mainCopy.openAmount, 0.25f);
   EXPECT_EQ(mainCopy.openSpeed, 0.5f);

   DoorObject workerCopy;
   // The target starts attached, so the check below shows that a copy made on a worker thread
   // detaches the handle and does not merely leave it alone.
   workerCopy.effectHandle.attach(3);
   std::thread worker([&] { source.copyTo(&workerCopy); });
   // The join has to come before the checks, because the worker writes into the copy.
   worker.join();
   EXPECT_FALSE(workerCopy.effectHandle.isAttached());
   EXPECT_EQ(workerCopy.state, DoorObject::Opening);
}

TEST_F(Doors, DamagedRecordsAreRefused)
{
   DoorObject door;
   door.id = 3;
   std::string good = GameTest::bytesOf([&](Stream& s) { door.write(s); });
   // Byte 21 is the state, 17..20 the speed (after id, type, x, y and the kind byte).
   const struct
   {
      U32 offset;
      std::string bytes;
   } damage[] = {
       {21, std::string("\x04", 1)},
       {17, std::string("\x00\x00\xc0\x7f", 4)},
       {22, std::string("\x00\x00\x80\x7f", 4)},
   };
   // Each case starts again from the good record and overwrites bytes without changing the length,
   // so a refusal comes from the value and not from a short stream.
   for (const auto& d : damage)
   {
      std::string bytes = good;
      bytes.replace(d.offset, d.bytes.size(), d.bytes);
      std::unique_ptr<MemStream> stream(GameTest::readerOf(bytes));
      DoorObject read;
      VL2Test::ConsoleCapture console;
      EXPECT_FALSE(read.read(*stream, 14)) << d.offset;
      EXPECT_TRUE(console.contains("DoorObject::read"));
   }
}
} // namespace
