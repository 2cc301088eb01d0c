/*
 * Checks the static escaping helpers of a request in both directions, and the order and uniqueness
 * of its headers as the iterator walks them.
 */
#include "social/requestParty.h"

#include <gtest/gtest.h>

#include <string>

TEST(RequestPartyTest, OAuthEscapingFollowsRfc5849)
{
   struct Case
   {
      const char* text;
      const char* escaped;
   } cases[] = {
       {"a b~", "a%20b~"},
       {"\xc3\xa9", "%C3%A9"},
       {"AZaz09-._", "AZaz09-._"},
       {"!*'();:@&=+$,/?#[]", "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%23%5B%5D"},
       {"", ""},
   };
   for (const Case& c : cases)
   {
      EXPECT_STREQ(RequestParty::OAuthEscape(c.text).chars(), c.escaped) << c.text;
      EXPECT_STREQ(RequestParty::OAuthUnescape(c.escaped).chars(), c.text) << c.escaped;
   }
   // A null text is accepted and gives an empty string.
   EXPECT_STREQ(RequestParty::OAuthEscape(nullptr).chars(), "");
   // Only a '%' with two hex digits is decoded; '+' stays.
   EXPECT_STREQ(RequestParty::OAuthUnescape("%4a%zz+%4").chars(), "J%zz+%4");
}

TEST(RequestPartyTest, HttpEscapingRoundTrips)
{
   // Bytes are escaped one by one, so a two-byte character becomes %C3%A9, and a space becomes %20
   // rather than '+'.
   EXPECT_STREQ(RequestParty::HTTPEscape("a b&c=d/\xc3\xa9").chars(), "a%20b%26c%3Dd%2F%C3%A9");
   EXPECT_STREQ(RequestParty::HTTPUnescape("a%20b%26c%3Dd%2F%C3%A9").chars(), "a b&c=d/\xc3\xa9");
   EXPECT_STREQ(RequestParty::HTTPEscape("").chars(), "");
}

TEST(RequestPartyTest, HeadersAreUniqueByExactNameAndKeepTheirPlace)
{
   RequestParty party;
   party.setHeader("X-A", "1");
   party.setHeader("X-B", "2");
   party.setHeader("X-A", "3");
   party.setHeader("x-a", "4");
   RequestHeaderIterator headers(party);
   const char* name;
   const char* value;
   std::string walked;
   // Each token is handed to the next call; 0 both starts the walk and ends it.
   for (U32 token = headers.next(&name, &value, 0); token; token = headers.next(&name, &value, token))
      walked += std::string(name) + "=" + value + ";";
   // The second X-A changes the value in its old place, while x-a differs in case and is a header
   // of its own.
   EXPECT_EQ(walked, "X-A=3;X-B=2;x-a=4;");
   EXPECT_STREQ(headers.lookup("x-a"), "4");
   EXPECT_EQ(headers.lookup("X-C"), nullptr);

   party.clearHeader("X-B");
   party.clearHeader("X-Missing");
   EXPECT_EQ(party.findHeader("X-B"), -1);
   // With X-B gone, x-a moves from index 2 to 1.
   EXPECT_EQ(party.findHeader("x-a"), 1);
}
