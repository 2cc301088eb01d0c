// SimpleNetObject and SimpleMessageEvent over a local connection (the two-client case runs across
// processes in tests/sim/netGhostLoopbackTest.cpp).

#include "app/net/netTest.h"
#include "sim/netConnection.h"
#include "sim/netTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
class SimpleNetTest : public NetTest::NetFixture
{
protected:
   static long count(const std::vector<std::string>& lines, const std::string& text)
   {
      return std::count(lines.begin(), lines.end(), text);
   }
};
} // namespace

TEST_F(SimpleNetTest, MessagesReachTheOtherEndAndOnlyConnectionsAreSentTo)
{
   LocalPair pair;
   ASSERT_TRUE(connectLocally(pair));
   // Takes away the lines printed while connecting, so that the count below covers the messages
   // alone.
   takeLines();
   eval(("SimpleMessageEvent::msg(" + std::string(pair.server->getIdString()) + ", \"to the client\");")
            .c_str());
   // RootGroup exists but is no connection, so this call must not print its text at either end.
   eval("SimpleMessageEvent::msg(RootGroup, \"to nobody\");");
   passes(4);
   const auto lines = takeLines();
   // The script addressed the server's end, but the line names the client's id: the event is sent
   // through one end of the pair and processed at the other.
   EXPECT_EQ(count(lines, "RMSG " + std::string(pair.client->getIdString()) + "  to the client"), 1)
       << lines.size();
   EXPECT_TRUE(std::none_of(lines.begin(), lines.end(),
                            [](const std::string& line)
                            { return line.find("to nobody") != std::string::npos; }));
}

TEST_F(SimpleNetTest, AnObjectsMessageReachesItsGhostOncePerChangeAndLongOnesAreCut)
{
   SimpleNetObject* object = SimTest::make<SimpleNetObject>();
   Sim::rootGroup()->addObject(object);
   EXPECT_TRUE(object->isScopeAlways() && object->isGhostable());
   LocalPair pair;
   ASSERT_TRUE(connectLocally(pair));
   // Ghosting is enabled on both ends before it starts: one end may send ghosts, the other may
   // take them.
   pair.server->enableGhostingTo(true);
   pair.client->enableGhostingFrom(true);
   takeLines();
   pair.server->startGhosting();
   passes(6);
   EXPECT_EQ(count(takeLines(), "Got message: Hello World!"), 1);

   eval((std::string(object->getIdString()) + ".setMessage(\"changed\");").c_str());
   passes(6);
   // The previous takeLines() took the first text's lines, so a count of 1 means one update for
   // this change.
   EXPECT_EQ(count(takeLines(), "Got message: changed"), 1);

   // 300 characters are cut to 255 when stored, so the ghost receives the cut text too.
   const std::string longText(300, 'y');
   object->setMessage(longText.c_str());
   EXPECT_EQ(std::string(object->message()), longText.substr(0, 255));
   passes(6);
   EXPECT_EQ(count(takeLines(), "Got message: " + longText.substr(0, 255)), 1);
}
