// The main loop's console functions that answer without a running main loop: the player-name
// cleaner, the version data and the script-bridge tests.

#include "console/scriptTestSupport.h"
#include "platform/platformNet.h"
#include "windowManager/platformWindowMgr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
std::string call(std::initializer_list<const char*> args)
{
   const char* result = ConsoleTest::call(args);
   return result ? result : "<no function>";
}
} // namespace

TEST(MainLoopFunctions, StrToPlayerNameCleansNames)
{
   ConsoleTest::startConsole();
   const struct
   {
      const char* text;
      const char* name;
   } cases[] = {
       {"  __Jo'hn  Smith.", "John Smith"},
       {" _ __ ", ""},
       {"", ""},
       {"a,b`c\x01"
        "d",
        "abcd"},
       {"a _ b__c", "a b_c"},
       // Sixteen characters are taken before the tag stripper runs.
       {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnop"},
       {"<color:FF0000>Red", "Re"},
       {"<spush>Bob<spop>", "Bob"},
       {"trailing  ", "trailing "},
   };
   for (const auto& c : cases)
      EXPECT_EQ(call({"strToPlayerName", c.text}), c.name) << c.text;
}

TEST(MainLoopFunctions, VersionData)
{
   ConsoleTest::startConsole();
   EXPECT_EQ(call({"getVersionNumber"}), "1100");
   EXPECT_EQ(call({"getVersionString"}), "2011");
   EXPECT_EQ(call({"getEngineName"}), "Korvex 3D");
   EXPECT_EQ(call({"getBuildString"}), "Release");
   // "Mmm dd yyyy at hh:mm:ss", the day padded with a blank.
   const std::string compiled = call({"getCompileTimeString"});
   ASSERT_EQ(compiled.size(), 23u) << compiled;
   EXPECT_EQ(compiled.substr(11, 4), " at ");
   EXPECT_EQ(compiled[17], ':');
   EXPECT_EQ(call({"TestFunction2Args", "x", "y"}), "Return Value");
}

class MainLoopBridge : public ScriptRunTest::ScriptFixture
{
};

TEST_F(MainLoopBridge, JavaScriptBridgeCodes)
{
   EXPECT_EQ(call({"testJavaScriptBridge", "one", "two", "three"}), "3");
   eval("function JS::bridgeCallback(%a, %b, %c) { return 42; }");
   EXPECT_EQ(call({"testJavaScriptBridge", "one", "two", "three"}), "0");
   EXPECT_EQ(call({"testJavaScriptBridge", "one", "two", "Three"}), "2");
   eval("function JS::bridgeCallback(%a, %b, %c) { return %a @ %b @ %c; }");
   EXPECT_EQ(call({"testJavaScriptBridge", "one", "two", "three"}), "3");
}

namespace
{
/// An IPv4 UDP port that nothing holds right now.
U16 freeIPv4Port()
{
   int probe = socket(AF_INET, SOCK_DGRAM, 0);
   sockaddr_in address = {};
   address.sin_family = AF_INET;
   socklen_t length = sizeof(address);
   bind(probe, reinterpret_cast<sockaddr*>(&address), length);
   getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
   close(probe);
   return ntohs(address.sin_port);
}

bool portIsHeld(U16 port)
{
   int probe = socket(AF_INET, SOCK_DGRAM, 0);
   sockaddr_in address = {};
   address.sin_family = AF_INET;
   address.sin_port = htons(port);
   const bool held = bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0;
   close(probe);
   return held;
}
} // namespace

// setNetPort binds the game port unless its second argument reads false; isAddressTypeAvailable
// follows the sockets that are open.
TEST(MainLoopFunctions, NetPortFunctions)
{
   ConsoleTest::startConsole();
   ASSERT_TRUE(Net::init());
   const U16 bound = freeIPv4Port();
   EXPECT_EQ(call({"setNetPort", std::to_string(bound).c_str()}), "1");
   EXPECT_TRUE(portIsHeld(bound));
   const struct
   {
      const char* type;
      const char* available;
   } types[] = {{"0", "1"}, {"1", "0"}, {"2", "1"}, {"3", "0"}, {"4", "0"}, {"x", "1"}};
   for (const auto& t : types)
      EXPECT_EQ(call({"isAddressTypeAvailable", t.type}), t.available) << t.type;

   for (const char* flag : {"0", "false", "FALSE"})
   {
      const U16 port = freeIPv4Port();
      EXPECT_EQ(call({"setNetPort", std::to_string(port).c_str(), flag}), "1");
      EXPECT_FALSE(portIsHeld(port)) << flag;
      EXPECT_FALSE(portIsHeld(bound)) << "the earlier port is closed";
   }
   for (const char* flag : {"true", "1", "0.5"})
   {
      const U16 port = freeIPv4Port();
      EXPECT_EQ(call({"setNetPort", std::to_string(port).c_str(), flag}), "1");
      EXPECT_TRUE(portIsHeld(port)) << flag;
   }

   call({"closeNetPort"});
   EXPECT_EQ(call({"isAddressTypeAvailable", "0"}), "0");
   Net::shutdown();
}

// Without a window lockMouse only makes the window manager; no window or display appears.
TEST(MainLoopFunctions, LockMouseWithoutAWindowOnlyMakesTheManager)
{
   ConsoleTest::startConsole();
   PlatformWindowManager::destroySingleton();
   call({"lockMouse", "true"});
   EXPECT_TRUE(PlatformWindowManager::exists());
   EXPECT_EQ(PlatformWindowManager::singleton()->firstWindow(), nullptr);
   PlatformWindowManager::destroySingleton();
}
