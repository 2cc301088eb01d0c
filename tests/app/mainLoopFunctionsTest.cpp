// The main loop's console functions that answer without a running main loop: the player-name
// cleaner, the version data and the script-bridge tests.

#include "console/scriptTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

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
