/*
 * Runs scripts that send web requests to a local server and checks what comes back through
 * callbacks and the response buffer. Workers of a thread pool carry out the transfers, and the
 * answers reach the scripts while the test advances sim time, so a test sends a request and then
 * pumps until its callback has run. The callbacks leave their results in script globals such as
 * $responses and $body. A test that waits more than once has to clear $responses in between, or
 * the wait would end on an old answer.
 */
#include "social/scriptRequestParty.h"

#include "app/net/netTestSupport.h"
#include "console/console.h"
#include "console/scriptTestSupport.h"
#include "platform/threads/threadPool.h"
#include "social/requestPartyBuffer.h"
#include "social/webTestServer.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace
{
/// Scripts make requests against a local server; a pool of two workers runs them, as on the
/// development machines.
class ScriptRequestPartyTest : public ScriptRunTest::ScriptFixture
{
protected:
   void SetUp() override
   {
      ScriptFixture::SetUp();
      RequestParty::initGlobal();
      // The pool that was global before is remembered, so that TearDown can put it back after this
      // test's own pool is destroyed.
      mPreviousPool = ThreadPool::globalPool();
      mPool = std::make_unique<ThreadPool>("GLOBAL", 2);
      ThreadPool::setGlobalPool(mPool.get());
      // The default callback appends "id:code " for each answer, and waitForResponses counts the
      // space at the end. The progress callback counts only reports whose download total is
      // 300000, the size of the /big body.
      eval("$responses = \"\"; $progress = 0; $pref::Net::CertificateBundle = \"\";"
           "function Web::onRequestResponse(%this, %id, %code)"
           "{ $responses = $responses @ %id @ \":\" @ %code @ \" \";"
           "  $body = WebBuffer.getString(); $contentType = WebBuffer.getHeader(\"content-type\"); }"
           "function Web::onRequestProgress(%this, %id, %dlTotal, %dlNow, %ulTotal, %ulNow)"
           "{ if (%dlTotal $= \"300000\") $progress++; }"
           "new RequestPartyBuffer(WebBuffer);");
   }
   void TearDown() override
   {
      // Transfers end before the sim goes: a late answer must find it still there or cleanly gone.
      mPool.reset();
      // The test's pool no longer exists at this point, so the global pointer must be replaced
      // before other code can use it.
      ThreadPool::setGlobalPool(mPreviousPool);
      RequestParty::shutdownGlobal();
      ScriptFixture::TearDown();
   }

   /// A new request object "Web" for the server, writing into "WebBuffer".
   void makeParty(const std::string& baseURI)
   {
      // An earlier Web is deleted first, so a test can call this again for another address.
      // WebBuffer is not replaced and keeps the body it last received.
      eval(("if (isObject(Web)) Web.delete(); new ScriptRequestParty(Web) { baseURI = \"" + baseURI +
            "\"; }; Web.setResponseBuffer(WebBuffer);")
               .c_str());
   }

   /// Advances sim time until the condition holds; false after the watchdog's twenty seconds.
   bool pumpUntil(const std::function<bool()>& done)
   {
      return NetTest::runUntil(
          done, [] { Sim::advanceTime(1); }, 20);
   }
   std::string variable(const char* name) { return Con::readVariable(name); }
   /// The value of a script expression.
   std::string value(const std::string& expression) { return eval(("return " + expression + ";").c_str()); }
   /// Waits for 'count' responses and answers the "id:code" list.
   std::string waitForResponses(U32 count)
   {
      // A timeout marks the test as failed but does not stop it, so the returned list may then be
      // shorter than asked for.
      EXPECT_TRUE(pumpUntil(
          [&]
          {
             U32 seen = 0;
             // Each answer ends in one space, so a list such as "5:200 6:404 " counts as 2.
             for (char c : variable("responses"))
                seen += c == ' ';
             return seen >= count;
          }));
      return variable("responses");
   }
   /// The body line that starts with 'prefix', or "".
   std::string bodyLine(const std::string& prefix)
   {
      const std::string body = variable("body");
      // The prefix is compared only at the start of a line, and the first match wins. A last line
      // without a newline reaches to the end of the body.
      for (size_t at = 0; at < body.size();)
      {
         size_t end = body.find('\n', at);
         if (end == std::string::npos)
            end = body.size();
         if (body.compare(at, prefix.size(), prefix) == 0)
            return body.substr(at, end - at);
         at = end + 1;
      }
      return "";
   }

   // Built before SetUp and destroyed after TearDown, so it outlasts the transfers that use it.
   WebTest::WebServer mServer;

private:
   ThreadPool* mPreviousPool = nullptr;
   std::unique_ptr<ThreadPool> mPool;
};
} // namespace

TEST_F(ScriptRequestPartyTest, AGetDeliversCodeBodyAndHeadersOnTheMainThread)
{
   ASSERT_NE(mServer.port(), 0);
   makeParty(mServer.url());
   // X-One is set twice to show that the later value replaces the earlier one. The value of b
   // holds a space and an ampersand, which have to be escaped as x%20y%26z or the query would fall
   // apart.
   eval("new ArrayObject(Params); Params.add(\"a\", \"1\"); Params.add(\"b\", \"x y&z\");"
        "new ArrayObject(Extra); Extra.add(\"X-Two\", \"2\");"
        "Web.requestFormat = \"text/plain\"; Web.responseFormat = \"application/json\";"
        "Web.setHeader(\"X-One\", \"0\"); Web.setHeader(\"X-One\", \"1\");");
   const std::string id = value("Web.get(\"/echo\", Params.getId(), Extra.getId())");

   EXPECT_EQ(waitForResponses(1), id + ":200 ");
   // The /echo page answers with the request it received, one item per line, so the body shows
   // what was really sent.
   EXPECT_EQ(bodyLine("REQUEST"), "REQUEST GET /echo?a=1&b=x%20y%26z HTTP/1.1");
   EXPECT_EQ(variable("contentType"), "text/html");
   // The first of two headers of one name wins; the lines arrive without their line ends.
   EXPECT_EQ(value("WebBuffer.getHeader(\"X-TWICE\")"), "first");

   // Content type, accepted type, the object's headers, then the extra ones.
   const std::string body = variable("body");
   // The positions of these lines in the echoed body give the order in which the headers were
   // sent.
   const size_t contentType = body.find("HEADER Content-Type: text/plain");
   const size_t accept = body.find("HEADER Accept: application/json");
   const size_t one = body.find("HEADER X-One: 1");
   const size_t two = body.find("HEADER X-Two: 2");
   // Checking the last position is enough. A missing line gives npos, the largest size_t, so if
   // one of the other three were missing, a less-than check below would fail.
   ASSERT_NE(two, std::string::npos) << body;
   EXPECT_LT(contentType, accept);
   EXPECT_LT(accept, one);
   EXPECT_LT(one, two);
   EXPECT_EQ(body.find("X-One: 0"), std::string::npos);
}

TEST_F(ScriptRequestPartyTest, AQueryStartsWithAQuestionMarkAndKeepsItsNamesUnescaped)
{
   makeParty(mServer.url());
   // The plus sign stands in both the name and the value: in the name it goes out unchanged, in
   // the value it becomes %2B.
   eval("new ArrayObject(Plus); Plus.add(\"a+b\", \"c+d\");"
        "new ScriptObject(Fields) { k = \"v w\"; }; new ScriptObject(HeaderFields) { XField = \"3\"; };");
   struct Case
   {
      const char* call;
      const char* line;
   } cases[] = {
       {"Web.get(\"/echo\")", "REQUEST GET /echo HTTP/1.1"},
       // A query already in the path does not change how the parameters begin.
       {"Web.get(\"/echo?x=0\", Plus.getId())", "REQUEST GET /echo?x=0?a+b=c%2Bd HTTP/1.1"},
       // Any other object gives its dynamic fields, as parameters and as headers.
       {"Web.get(\"/echo\", Fields.getId(), HeaderFields.getId())", "REQUEST GET /echo?k=v%20w HTTP/1.1"},
   };
   for (const Case& c : cases)
   {
      // Cleared before the request, so that the wait below cannot be satisfied by the answer of
      // the previous case.
      eval("$responses = \"\";");
      value(c.call);
      waitForResponses(1);
      EXPECT_EQ(bodyLine("REQUEST"), c.line) << c.call;
   }
   // The body is still that of the last case, the one that passed HeaderFields.
   EXPECT_EQ(bodyLine("HEADER XField"), "HEADER XField: 3");
}

TEST_F(ScriptRequestPartyTest, IdsRiseByOneAndANamedCallbackReplacesTheDefault)
{
   makeParty(mServer.url());
   eval("function Web::custom(%this, %id, %code) { $custom = %id @ \":\" @ %code; }");
   // The call returns the id of the request, and the callback receives the same id. The fourth
   // argument names the method that is called in place of onRequestResponse.
   const S32 first = std::stoi(value("Web.get(\"/status/200\", \"\", \"\", \"custom\")"));
   EXPECT_TRUE(pumpUntil([&] { return !variable("custom").empty(); }));
   EXPECT_EQ(variable("custom"), std::to_string(first) + ":200");
   // The named callback took the answer, so the default one did not run as well.
   EXPECT_EQ(variable("responses"), "");

   eval(("new ScriptRequestParty(Other) { baseURI = \"" + mServer.url() + "\"; };").c_str());
   // Request objects share one counter: the request of Other takes first + 1, and the next one of
   // Web takes first + 2.
   const S32 second = std::stoi(value("Other.get(\"/status/200\")"));
   const S32 third = std::stoi(value("Web.get(\"/status/200\")"));
   EXPECT_EQ(second, first + 1);
   EXPECT_EQ(third, first + 2);
   // One answer is enough to wait for, since the recording callback is defined for Web and not for
   // Other.
   waitForResponses(1);
}

TEST_F(ScriptRequestPartyTest, ErrorStatusesFailuresAndRedirects)
{
   // A failed transfer gives the script only code 0, so its reason has to be read from the
   // console.
   VL2Test::ConsoleCapture console;
   makeParty(mServer.url());
   struct Case
   {
      const char* path;
      bool follow;
      const char* code;
      const char* body;
   } cases[] = {
       {"/status/404", true, "404", "status body"},
       {"/redirect/six/6", true, "200", "end"},
       // The seventh redirect is not followed: the transfer fails and reports no response.
       {"/redirect/seven/7", true, "0", ""},
       {"/redirect/off/3", false, "302", ""},
   };
   // The cases share one buffer. The empty body expected after the cut chain also shows that the
   // "end" of the case before it does not survive a failed request.
   for (const Case& c : cases)
   {
      eval((std::string("$responses = \"\"; Web.followRedirect = ") + (c.follow ? "true" : "false") + ";")
               .c_str());
      const std::string id = value("Web.get(\"" + std::string(c.path) + "\")");
      EXPECT_EQ(waitForResponses(1), id + ":" + c.code + " ") << c.path;
      EXPECT_EQ(variable("body"), c.body) << c.path;
   }
   EXPECT_TRUE(console.contains("RequestParty - transfer failed: Maximum (6) redirects followed"));

   // Six redirects followed make seven requests, as does the chain that was cut after six.
   eval("$responses = \"\"; Web.followRedirect = true;");
   // The server counts requests under the name in the path, which is why the two chains have
   // different names. The first request and the six redirects that are followed make 7.
   eval("Web.get(\"/hits/six\");");
   waitForResponses(1);
   EXPECT_EQ(variable("body"), "7");
   eval("$responses = \"\";");
   eval("Web.get(\"/hits/seven\");");
   waitForResponses(1);
   EXPECT_EQ(variable("body"), "7");
}

TEST_F(ScriptRequestPartyTest, AClosedPortAnswersCodeZeroAndSaysWhy)
{
   U16 closedPort;
   {
      // This server exists only to obtain a port number. It is gone when the block ends, so
      // nothing listens on that port when the request is made.
      WebTest::WebServer gone;
      closedPort = U16(gone.port());
   }
   VL2Test::ConsoleCapture console;
   makeParty("http://127.0.0.1:" + std::to_string(closedPort));
   const std::string id = value("Web.get(\"/echo\")");
   EXPECT_EQ(waitForResponses(1), id + ":0 ");
   // Only the beginning of the message is compared; the reason after the colon is left open.
   EXPECT_TRUE(console.contains("RequestParty - transfer failed: "));
}

TEST_F(ScriptRequestPartyTest, PostsFormsRawDataFilesAndEmptyBodies)
{
   VL2Test::TempFolder folder;
   folder.write("note.txt", "file contents");
   makeParty(mServer.url());
   // This format must not appear in a request made from the builder; the last Content-Type check
   // below looks for it.
   eval("Web.requestFormat = \"text/never\"; new RequestFormBuilder(Form);");

   eval(("Form.addString(\"a\", \"1\"); Form.addFile(\"f\", \"" + folder.file("note.txt") +
         "\", \"text/plain\"); Web.post(\"/multipart\", Form.getId());")
            .c_str());
   waitForResponses(1);
   // The parts come back as name, file name, type and contents. A string field has no file name,
   // which leaves the second place empty, and it is sent as text/plain.
   EXPECT_EQ(bodyLine("a|"), "a||text/plain|1");
   EXPECT_EQ(bodyLine("f|"), "f|note.txt|text/plain|file contents");

   // Raw data replaces the fields, and fields cannot join it.
   eval("$responses = \"\"; Form.setData(\"raw body\", \"application/x-test\"); Form.addString(\"b\", \"2\");"
        "Web.post(\"/echo\", Form.getId());");
   waitForResponses(1);
   EXPECT_EQ(bodyLine("BODY"), "BODY raw body");
   EXPECT_EQ(bodyLine("HEADER Content-Type"), "HEADER Content-Type: application/x-test");

   eval(("$responses = \"\"; Form.setFileData(\"" + folder.file("note.txt") +
         "\", \"text/x-note\"); Web.post(\"/echo\", Form.getId());")
            .c_str());
   // The file now takes the place of the raw data, and it is sent as the body itself, not as a
   // part of a form.
   waitForResponses(1);
   EXPECT_EQ(bodyLine("BODY"), "BODY file contents");
   EXPECT_EQ(bodyLine("HEADER Content-Type"), "HEADER Content-Type: text/x-note");

   // An empty builder posts nothing, and a builder never sends requestFormat.
   eval("$responses = \"\"; Form.reset(); Web.post(\"/echo\", Form.getId());");
   waitForResponses(1);
   EXPECT_EQ(bodyLine("REQUEST"), "REQUEST POST /echo HTTP/1.1");
   EXPECT_EQ(bodyLine("HEADER Content-Length"), "HEADER Content-Length: 0");
   // If the header is absent, bodyLine gives an empty string, and searching that also yields npos.
   // The check therefore holds whether or not some other type is sent.
   EXPECT_EQ(bodyLine("HEADER Content-Type").find("text/never"), std::string::npos);

   // A file body that cannot be opened makes no request.
   eval("$responses = \"\"; Form.setFileData(\"/no/such/file\", \"text/plain\");");
   EXPECT_EQ(value("Web.post(\"/echo\", Form.getId())"), "-1");
   // A request that was not made must leave the buffer unlocked, or the next request could not
   // write into it.
   EXPECT_FALSE(Sim::lookupObjectOf<RequestPartyBuffer>("WebBuffer")->isInUse());
}

TEST_F(ScriptRequestPartyTest, ProgressArrivesAndPendingRequestsKnowTheirBuffer)
{
   makeParty(mServer.url());
   const std::string id = value("Web.get(\"/big\")");
   const std::string bufferId = value("WebBuffer.getId()");
   // Sim time has not advanced since the request was made, so its answer is still outstanding and
   // the id still leads to the buffer.
   EXPECT_EQ(value("Web.getResponseBuffer(" + id + ")"), bufferId);
   // While the request writes into it the buffer reads empty and cannot be changed.
   eval("WebBuffer.setString(\"changed\");");
   EXPECT_EQ(value("WebBuffer.getString()"), "");
   waitForResponses(1);
   // How many reports arrive depends on timing, so the test asks only for at least one that
   // carried the full size.
   EXPECT_GT(std::atoi(variable("progress").c_str()), 0);
   EXPECT_EQ(variable("body").size(), 300000u);
   // Once answered, the request is no longer pending, and its id gives 0 instead of a buffer.
   EXPECT_EQ(value("Web.getResponseBuffer(" + id + ")"), std::string("0"));
}

TEST_F(ScriptRequestPartyTest, ABinaryBodyReadsUpToItsFirstZeroByteWithOneWarning)
{
   VL2Test::ConsoleCapture console;
   const auto warnings = [&]
   {
      // Only the exact text is counted, numbers included: the body has 16 bytes and the first zero
      // byte is at index 6, so the six characters "GIF89a" are what a script gets.
      return std::count_if(console.lines().begin(), console.lines().end(),
                           [](const std::string& line)
                           {
                              return line ==
                                     "RequestPartyBuffer::getString - the body is binary (16 bytes, a "
                                     "zero byte at 6); only the 6 bytes before it are returned";
                           });
   };
   makeParty(mServer.url());
   // Each round reads the body twice, once in the callback and once below, but adds one warning,
   // so the count equals the number of the request.
   for (int request = 1; request <= 2; request++)
   {
      SCOPED_TRACE(request);
      eval("$responses = \"\";");
      value("Web.get(\"/binary\")");
      waitForResponses(1);
      // The callback read the body once; reading it again warns no more, a new body warns again.
      EXPECT_EQ(variable("body"), "GIF89a");
      EXPECT_EQ(value("WebBuffer.getString()"), "GIF89a");
      EXPECT_EQ(warnings(), request);
   }
   // A text body is no binary one.
   eval("$responses = \"\";");
   value("Web.get(\"/status/200\")");
   waitForResponses(1);
   EXPECT_EQ(variable("body"), "status body");
   EXPECT_EQ(warnings(), 2);
}

TEST_F(ScriptRequestPartyTest, ABusyBufferIsNotSharedByASecondRequest)
{
   VL2Test::ConsoleCapture console;
   makeParty(mServer.url());
   // No sim time passes between the two calls, so the first request still holds the buffer when
   // the second one asks for it.
   const std::string first = value("Web.get(\"/big\")");
   const std::string second = value("Web.get(\"/status/404\")");
   EXPECT_TRUE(console.contains("Couldn't lock request buffer, buffer is still in use"));
   // The second request runs all the same, but without a buffer: its code is reported while its
   // body does not reach WebBuffer.
   EXPECT_EQ(value("Web.getResponseBuffer(" + second + ")"), std::string("0"));
   // Either request may finish first, so the answers are looked for one by one and not compared as
   // a list.
   const std::string responses = waitForResponses(2);
   EXPECT_NE(responses.find(first + ":200 "), std::string::npos);
   EXPECT_NE(responses.find(second + ":404 "), std::string::npos);
   EXPECT_EQ(value("WebBuffer.getString()").size(), 300000u);
}

TEST_F(ScriptRequestPartyTest, ObjectsDeletedDuringATransferAreLeftAlone)
{
   makeParty(mServer.url());
   // With Web deleted there is no callback to wait for. The buffer reads empty while the transfer
   // uses it, so its full size is the sign that the transfer is over and the lock released.
   eval("Web.get(\"/big\"); Web.delete();");
   // The answer finds no object and releases the buffer all the same.
   EXPECT_TRUE(pumpUntil([&] { return value("WebBuffer.getString()").size() == 300000; }));
   EXPECT_EQ(variable("responses"), "");

   makeParty(mServer.url());
   // The default callback reads WebBuffer, which is deleted here, so it is replaced by one that
   // only keeps the code.
   eval("function Web::onRequestResponse(%this, %id, %code) { $responses = %code; }"
        "Web.get(\"/big\"); WebBuffer.delete();");
   EXPECT_TRUE(pumpUntil([&] { return !variable("responses").empty(); }));
   EXPECT_EQ(variable("responses"), "200");
}

TEST_F(ScriptRequestPartyTest, HttpsVerifiesThePeerAgainstTheConfiguredAuthorities)
{
   WebTest::TestCertificates certificates;
   ASSERT_TRUE(certificates.made());
   // This second server uses the generated certificate and key, while the server of the fixture is
   // left unused.
   WebTest::WebServer secure(certificates.path("server.pem"), certificates.path("server.key"));
   ASSERT_NE(secure.port(), 0);
   VL2Test::ConsoleCapture console;
   makeParty(secure.url("https"));

   // The test CA is not in the system's store.
   std::string id = value("Web.get(\"/status/200\")");
   EXPECT_EQ(waitForResponses(1), id + ":0 ");
   EXPECT_TRUE(console.contains("RequestParty - transfer failed: "));

   // The same Web object succeeds after this change, so the setting takes effect for later
   // requests without a new object.
   Con::writeVariable("pref::Net::CertificateBundle", certificates.path("ca.pem").c_str());
   eval("$responses = \"\";");
   id = value("Web.get(\"/status/200\")");
   EXPECT_EQ(waitForResponses(1), id + ":200 ");
}

TEST_F(ScriptRequestPartyTest, OnlyWebSchemesAreFetched)
{
   VL2Test::TempFolder folder;
   folder.write("secret.txt", "secret");
   // The file exists, so code 0 and an empty body come from the scheme being refused and not from
   // a missing file.
   makeParty("file://" + folder.path());
   const std::string id = value("Web.get(\"/secret.txt\")");
   EXPECT_EQ(waitForResponses(1), id + ":0 ");
   EXPECT_EQ(variable("body"), "");
}

TEST_F(ScriptRequestPartyTest, HeadersAfterRedirectsAreThoseOfTheFinalResponse)
{
   makeParty(mServer.url());
   // The replaced callback reads the headers at the moment the answer is delivered, as a game
   // script would.
   eval(
       "function Web::onRequestResponse(%this, %id, %code)"
       "{ $responses = $responses @ %id @ \":\" @ %code @ \" \";"
       "  $location = WebBuffer.getHeader(\"Location\"); $length = WebBuffer.getHeader(\"Content-Length\"); }"
       "Web.followRedirect = true;");
   const std::string id = value("Web.get(\"/redirect/final/2\")");
   EXPECT_EQ(waitForResponses(1), id + ":200 ");
   // The redirects that were followed had to carry a Location header. Finding none shows that
   // headers of earlier responses are dropped; otherwise the first value would win in the look-up.
   EXPECT_EQ(variable("location"), "");
   EXPECT_EQ(variable("length"), "3");
}

TEST_F(ScriptRequestPartyTest, FileSizesAndTheSystemTimeForRequestBuilders)
{
   VL2Test::TempFolder folder;
   folder.write("note.txt", "file contents");
   // The text "file contents" has 13 characters. A missing file gives 0 and no error value.
   EXPECT_EQ(value("getRequestFileSize(\"" + folder.file("note.txt") + "\")"), "13");
   EXPECT_EQ(value("getRequestFileSize(\"" + folder.file("missing.txt") + "\")"), "0");

   // std::time may read a coarse clock that lags the real-time clock by a tick, so the bounds
   // come from the same clock the engine reads.
   const auto seconds = []
   {
      return static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(
                                        std::chrono::system_clock::now().time_since_epoch())
                                        .count());
   };
   // The script call lies between two readings of the clock, so the check holds even when a new
   // second begins during the call.
   const long long before = seconds();
   const long long now = std::stoll(value("requestSystemTime()"));
   EXPECT_GE(now, before);
   EXPECT_LE(now, seconds());
}
