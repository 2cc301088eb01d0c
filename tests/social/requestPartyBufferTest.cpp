/*
 * Calls a script buffer object through its console methods, while the tests write to its streams
 * and take its lock directly, as a running transfer would. One test parses raw header lines into a
 * lookup table and reads values back by name. The other holds the lock and checks that scripts can
 * neither read nor change the body until it is released.
 */
#include "social/requestPartyBuffer.h"

#include "console/scriptObjectTestSupport.h"

#include <string>

namespace
{
class RequestPartyBufferTest : public ConsoleTest::ScriptObjectFixture<RequestPartyBuffer>
{
protected:
   RequestPartyBufferTest() : ScriptObjectFixture("TestBuffer") {}

   /// Header lines as a transfer leaves them: each followed by a zero byte.
   void receiveHeaders(std::initializer_list<const char*> lines)
   {
      for (const char* line : lines)
      {
         mObject->streams()->headers.writeBytes(U32(std::strlen(line)), line);
         mObject->streams()->headers.writeByte(U8(0));
      }
   }
};
} // namespace

TEST_F(RequestPartyBufferTest, HeadersAreParsedFirstOccurrenceFirstInAnyLetterCase)
{
   // Content-Type comes twice; the first value wins, without the spaces around it.
   receiveHeaders({"HTTP/1.1 302 Found\r\n", "Location: /next\r\n", "Content-Type:  text/plain \r\n", "\r\n",
                   "HTTP/1.1 200 OK\r\n", "Content-Type: text/html\r\n", "X-Empty:\r\n", "Odd Name : v\r\n",
                   "\r\n"});
   call({"parseHeaders"});
   EXPECT_EQ(call({"getHeader", "content-TYPE"}), "text/plain");
   EXPECT_EQ(call({"getHeader", "location"}), "/next");
   EXPECT_EQ(call({"getHeader", "x-empty"}), "");
   // Only the value is trimmed, so the space before the colon belongs to the name and must be
   // given in the look-up.
   EXPECT_EQ(call({"getHeader", "Odd Name "}), "v");
   EXPECT_EQ(call({"getHeader", "HTTP/1.1 200 OK"}), "");

   call({"printHeaders"});
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelNormal, "Response Headers..."));
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelNormal, "   Location=/next"));

   // Resetting empties the texts but keeps the table until the next parse.
   call({"reset"});
   EXPECT_EQ(call({"getHeader", "location"}), "/next");
   call({"parseHeaders"});
   EXPECT_EQ(call({"getHeader", "location"}), "");
}

TEST_F(RequestPartyBufferTest, ABufferInUseReadsEmptyAndCannotBeChanged)
{
   call({"setString", "body text"});
   EXPECT_EQ(call({"getString"}), "body text");
   // The lock stands for a transfer in progress. The setString and reset below are ignored, as
   // "body text" coming back after the unlock shows.
   ASSERT_NE(mObject->lock(), nullptr);
   EXPECT_EQ(call({"getString"}), "");
   call({"setString", "other"});
   call({"reset"});
   EXPECT_EQ(mObject->lock(), nullptr);
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelWarning, "Couldn't lock request buffer, buffer is still in use"));
   mObject->streams()->unlock();
   EXPECT_EQ(call({"getString"}), "body text");

   EXPECT_EQ(call({"getMimeType"}), "application/data");
   call({"setMimeType", "text/csv"});
   EXPECT_EQ(call({"getMimeType"}), "text/csv");
}
