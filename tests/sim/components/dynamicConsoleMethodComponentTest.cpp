// Routing of console methods through DynamicConsoleMethodComponent hierarchies: the order children
// receive a method in, what the owner's own method changes, disabled children, routed calls from
// engine code, callMethod and dispatchVarArgs, and objects deleted by a routed method.

#include "sim/components/dynamicConsoleMethodComponent.h"

#include "console/scriptTestSupport.h"

#include <string>

namespace
{
// Builds a small owner with two children in script and watches which ping functions run, and in
// what order, through the global $order. Each ping appends its own letter, so a string such as
// "B1A1" is a complete trace of one call. Tests extend the hierarchy with more script, then either
// call from script through routed or call from C++ and read $order back afterwards. RouteOwner has
// no ping of its own, while RouteSelf does, and that difference decides how script calls behave.
class ComponentRoutingTest : public ScriptRunTest::ScriptFixture
{
protected:
   void SetUp() override
   {
      ScriptFixture::SetUp();
      // Each receiver appends its letter and the argument to $order.
      eval("function RouteA::ping(%this, %x) { $order = $order @ \"A\" @ %x; return \"a\"; }"
           "function RouteB::ping(%this, %x) { $order = $order @ \"B\" @ %x; return \"b\"; }"
           "function RouteB1::ping(%this, %x) { $order = $order @ \"b1\"; }"
           "function RouteB2::ping(%this, %x) { $order = $order @ \"b2\"; }"
           "function RoutePlain::ping(%this, %x) { $order = $order @ \"P\"; }"
           "function RouteSelf::ping(%this, %x) { $order = $order @ \"O\" @ %x; return \"o\"; }"
           "new DynamicConsoleMethodComponent(RouteA);"
           "new DynamicConsoleMethodComponent(RouteB);"
           "new DynamicConsoleMethodComponent(RouteOwner);"
           "RouteOwner.addComponents(RouteA, RouteB);");
      // Output from the setup script is taken away here, so that a later search for "Unknown
      // command" sees only what the test itself caused.
      takeLines();
   }

   /// Runs the statements after clearing $order; answers "$order [result of 'call']".
   std::string routed(const char* setup, const char* call)
   {
      // Setup runs before $order is cleared, so anything it appends does not show in the trace.
      eval(setup);
      eval("$order = \"\";");
      const std::string result = eval((std::string("return ") + call + ";").c_str());
      return eval("return $order;") + " [" + result + "]";
   }

   bool printedUnknownCommand()
   {
      for (const std::string& line : takeLines())
         if (line.find("Unknown command") != std::string::npos)
            return true;
      return false;
   }
};
} // namespace

TEST_F(ComponentRoutingTest, ScriptCallRunsTheChildrenLastAddedFirst)
{
   // RouteA was added first and RouteB second, so B comes first. The children return "b" and "a",
   // but neither value reaches the caller: the brackets stay empty.
   EXPECT_EQ(routed("", "RouteOwner.ping(1)"), "B1A1 []");
   EXPECT_FALSE(printedUnknownCommand());
}

TEST_F(ComponentRoutingTest, OwnersOwnMethodRunsAloneOnScriptCalls)
{
   // The script call finds RouteSelf's own ping and runs just that, so no B or A appears and its
   // return value comes through.
   EXPECT_EQ(routed("new DynamicConsoleMethodComponent(RouteSelf); RouteSelf.addComponents(RouteA, RouteB);",
                    "RouteSelf.ping(1)"),
             "O1 [o]");
}

TEST_F(ComponentRoutingTest, EngineCallsRouteToTheChildrenFirst)
{
   eval("new DynamicConsoleMethodComponent(RouteSelf); RouteSelf.addComponents(RouteA, RouteB);");
   eval("$order = \"\";");
   // Unlike the same call from script, this one visits the children and then the object itself.
   // The result is the object's "o", not a child's value.
   EXPECT_EQ(SimTest::callMethod(Sim::lookupObject("RouteSelf"), {"ping", "2"}), "o");
   EXPECT_EQ(eval("return $order;"), "B2A2O2");
   // A call for the object alone reaches nobody else.
   eval("$order = \"\";");
   // The second slot is left for the object, so the method's first real argument is the third
   // element and the count is 3. The final true passed to execute is what keeps the children out.
   const char* argv[] = {"ping", "", "3"};
   EXPECT_EQ(std::string(Con::execute(Sim::lookupObject("RouteSelf"), 3, argv, true)), "o");
   EXPECT_EQ(eval("return $order;"), "O3");
}

TEST_F(ComponentRoutingTest, NestedComponentsRouteDepthFirst)
{
   // RouteB's children run before RouteB, and RouteB's whole branch runs before its sibling
   // RouteA. Last added first holds on both levels, which gives b2, b1, B, A.
   EXPECT_EQ(routed("new DynamicConsoleMethodComponent(RouteB1); new DynamicConsoleMethodComponent(RouteB2);"
                    "RouteB.addComponents(RouteB1, RouteB2);",
                    "RouteOwner.ping(1)"),
             "b2b1B1A1 []");
}

TEST_F(ComponentRoutingTest, DisabledChildrenAndChildrenWithoutTheMethodArePassedOver)
{
   // RouteQuiet is last in the list and so is visited first, but it has no ping; RouteA has one
   // but is disabled. Only RouteB is left, and one receiver is enough to avoid the unknown command
   // message.
   EXPECT_EQ(
       routed("RouteA.setEnabled(false); new SimComponent(RouteQuiet); RouteOwner.addComponents(RouteQuiet);",
              "RouteOwner.ping(1)"),
       "B1 []");
   EXPECT_FALSE(printedUnknownCommand());
}

TEST_F(ComponentRoutingTest, PlainComponentChildrenWithTheMethodReceiveIt)
{
   // A child need not be a DynamicConsoleMethodComponent to receive the call. RoutePlain was added
   // last, so its P leads the trace.
   EXPECT_EQ(
       routed("new SimComponent(RoutePlain); RouteOwner.addComponents(RoutePlain);", "RouteOwner.ping(1)"),
       "PB1A1 []");
}

TEST_F(ComponentRoutingTest, MethodNoComponentHasIsAnUnknownCommand)
{
   eval("RouteOwner.pong();");
   EXPECT_TRUE(printedUnknownCommand());
}

TEST_F(ComponentRoutingTest, CallMethodHandsTheArgumentsAfterTheName)
{
   // From script, callMethod routes like an engine call, children first and then the object, but
   // hands no result back: the brackets are empty although RouteSelf::ping returns "o".
   EXPECT_EQ(routed("new DynamicConsoleMethodComponent(RouteSelf); RouteSelf.addComponents(RouteA, RouteB);",
                    "RouteSelf.callMethod(ping, 7)"),
             "B7A7O7 []");
}

TEST_F(ComponentRoutingTest, DispatchVarArgsRoutesAndCallsTheObject)
{
   eval("new DynamicConsoleMethodComponent(RouteSelf); RouteSelf.addComponents(RouteA, RouteB); $order = "
        "\"\";");
   auto* self = Sim::lookupObjectOf<DynamicConsoleMethodComponent>("RouteSelf");
   ASSERT_NE(self, nullptr);
   // The count is 3 although two strings follow, the same count that an argument array with its
   // empty object slot has.
   EXPECT_EQ(std::string(self->dispatchVarArgs(3, "ping", "9")), "o");
   EXPECT_EQ(eval("return $order;"), "B9A9O9");
}

TEST_F(ComponentRoutingTest, RoutedMethodMayDeleteTheOwner)
{
   // RouteKill is added last so that it runs first, while RouteB and RouteA are still waiting for
   // their turn.
   eval("function RouteKill::ping(%this) { $order = $order @ \"K\"; RouteOwner.delete(); }"
        "new DynamicConsoleMethodComponent(RouteKill); RouteOwner.addComponents(RouteKill);");
   // The trace stops at K: once the owner is gone, the remaining children must not be called.
   // Deleting the owner took its registered children along, including the one whose method was
   // running.
   EXPECT_EQ(routed("", "RouteOwner.ping(1)"), "K []");
   EXPECT_EQ(eval("return isObject(RouteOwner) SPC isObject(RouteA) SPC isObject(RouteKill);"), "0 0 0");
   EXPECT_FALSE(printedUnknownCommand());
}
