/*
 * Checks that a SimObjectMemento can rebuild an object from the script text it captured, and which
 * name the rebuilt object takes. Two tests make an object through eval, capture it, call
 * recreateObject while the captured name is still in use, then delete the holder and call it again
 * on the same memento, expecting the name back.
 */
#include "console/simObjectMemento.h"

#include "console/scriptTestSupport.h"
#include "console/simDataBlock.h"

#include <string>

using ScriptRunTest::ScriptFixture;

TEST_F(ScriptFixture, AnEmptyMementoRecreatesNothing)
{
   SimObjectMemento memento;
   EXPECT_EQ(memento.recreateObject(), nullptr);
}

TEST_F(ScriptFixture, ARecreatedObjectWhoseNameWasTakenGetsAnotherName)
{
   eval("new ScriptObject(MementoBox) { note = \"kept\"; };");
   SimObjectMemento memento;
   memento.captureObject(Sim::lookupObject("MementoBox"));
   EXPECT_EQ(std::string(memento.state()).find("return new ScriptObject(MementoBox) {"), 0u);

   // A marker value: after recreateObject the variable must read the same, whatever the call does
   // with it meanwhile.
   eval("$Con::redefineBehavior = \"oldValue\";");
   SimObject* again = memento.recreateObject();
   ASSERT_NE(again, nullptr);
   EXPECT_STRNE(again->getName(), "MementoBox");
   EXPECT_EQ(SimTest::callMethod(again, {"getFieldValue", "note"}), "kept");
   EXPECT_EQ(std::string(Con::readVariable("$Con::redefineBehavior")), "oldValue");

   eval("MementoBox.delete();");
   SimObject* restored = memento.recreateObject();
   ASSERT_NE(restored, nullptr);
   EXPECT_STREQ(restored->getName(), "MementoBox");
}

TEST_F(ScriptFixture, ADataBlockMementoComesBackUnderAFreeNameWhenItsNameIsTaken)
{
   eval("datablock SimDataBlock(MementoData) { speed = 3; };");
   SimObject* original = Sim::lookupObject("MementoData");
   ASSERT_NE(original, nullptr);
   SimObjectMemento memento;
   memento.captureObject(original);
   EXPECT_EQ(std::string(memento.state()).find("datablock SimDataBlock(MementoData) {"), 0u);

   // The original is still registered, so this must be a second object, whose name starts with the
   // captured one without being equal to it.
   SimObject* copy = memento.recreateObject();
   ASSERT_NE(copy, nullptr);
   EXPECT_NE(copy, original);
   ASSERT_NE(copy->getName(), nullptr);
   EXPECT_STRNE(copy->getName(), "MementoData");
   EXPECT_EQ(std::string(copy->getName()).find("MementoData"), 0u);
   EXPECT_EQ(SimTest::callMethod(copy, {"getFieldValue", "speed"}), "3");

   original->deleteObject();
   SimObject* restored = memento.recreateObject();
   ASSERT_NE(restored, nullptr);
   EXPECT_STREQ(restored->getName(), "MementoData");
}
