// Message vectors: the script methods and their failures, what spectators hear and in which order
// (registration replays, removal of the vector, a spectator that leaves while it is told), and the
// dump file: its bytes with escapes, and a failed dump that keeps the old file.

#include "gui/utility/messageVector.h"

#include "console/consoleCalls.h"
#include "console/scriptObjectTestSupport.h"
#include "console/simTestSupport.h"
#include "gui/guiTestSupport.h"
#include "support/faultVolume.h"

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Each entry is a (message, line) pair in order of arrival, so comparing two lists checks what was
// told and in which sequence.
typedef std::vector<std::pair<U32, U32>> Heard;

// The user pointer is both the place to write to and the key of the subscription: the tests hand
// the same address to registerSpectator and unregisterSpectator. The list must therefore outlive
// its registration.
void record(void* user, U32 message, U32 line)
{
   static_cast<Heard*>(user)->push_back({message, line});
}

const U32 kIns = MessageVector::LineInserted, kDel = MessageVector::LineDeleted,
          kGone = MessageVector::VectorDeletion;

class MessageVectorTest : public GuiTest::GuiFixture
{
protected:
   // Made by script under a name because some tests reach it from evaluated script, as in
   // Chat.dump(...). chat() looks the name up on each call and keeps no pointer.
   void afterProfiles() override { eval("new MessageVector(Chat);"); }
   MessageVector* chat() { return named<MessageVector>("Chat"); }
   std::string call(std::initializer_list<const char*> args) { return SimTest::callMethod(chat(), args); }
   // Binary mode keeps "\r\n" as written, which the dump test compares byte by byte. A file that
   // can't be opened reads as an empty string.
   std::string readFile(const std::string& native)
   {
      std::ifstream in(native, std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      return text.str();
   }
};
} // namespace

TEST_F(MessageVectorTest, LinesAreAddedFoundAndRemovedByPositionAndTag)
{
   const struct
   {
      std::vector<const char*> args;
      const char* result;
      // Null means the call must print nothing, so a quiet refusal such as insertLine at 4 is told
      // apart from one that logs, such as getLineText at 3.
      const char* error;
   } steps[] = {
       {{"pushBackLine", "b", "2"}, "", nullptr},
       {{"pushFrontLine", "a", "1"}, "", nullptr},
       {{"insertLine", "2", "c", "2"}, "1", nullptr},
       {{"insertLine", "4", "x", "9"}, "0", nullptr},
       {{"insertLine", "-1", "x", "9"}, "0", nullptr},
       {{"getNumLines"}, "3", nullptr},
       {{"getLineIndexByTag", "2"}, "1", nullptr},
       {{"getLineIndexByTag", "7"}, "-1", nullptr},
       {{"getLineTextByTag", "2"}, "b", nullptr},
       {{"getLineTextByTag", "7"}, "", nullptr},
       {{"getLineText", "2"}, "c", nullptr},
       {{"getLineText", "3"}, "", "MessageVector::getLineText(con): out of bounds line"},
       {{"getLineTag", "0"}, "1", nullptr},
       {{"getLineTag", "-1"}, "0", "MessageVector::getLineTag(con): out of bounds line"},
       {{"deleteLine", "3"}, "0", nullptr},
       {{"deleteLine", "1"}, "1", nullptr},
       {{"popFrontLine"}, "1", nullptr},
       {{"getLineText", "0"}, "c", nullptr},
       {{"popBackLine"}, "1", nullptr},
       {{"popBackLine"}, "0", "MessageVector::popBackLine(): underflow"},
       {{"popFrontLine"}, "0", "MessageVector::popFrontLine(): underflow"},
   };
   for (const auto& step : steps)
   {
      // An empty slot goes between the method name and its arguments, the place of the object in a
      // method call: insertLine, 2, c, 2 becomes five entries with "" second.
      std::vector<const char*> argv = {step.args[0], ""};
      argv.insert(argv.end(), step.args.begin() + 1, step.args.end());
      // Drops what was printed before, so the lines taken after the call are its own.
      takeLines();
      const std::string result = Con::execute(chat(), S32(argv.size()), argv.data());
      EXPECT_EQ(result, step.result) << step.args[0];
      const std::vector<std::string> lines = takeLines();
      if (step.error)
         EXPECT_EQ(lines, std::vector<std::string>{step.error}) << step.args[0];
      else
         EXPECT_TRUE(lines.empty()) << step.args[0];
   }
   // The table left the vector empty, so two lines go in first to give clear something to remove.
   call({"pushBackLine", "a", "0"});
   call({"pushBackLine", "b", "0"});
   call({"clear"});
   EXPECT_EQ(chat()->getNumLines(), 0u);
}

TEST_F(MessageVectorTest, SpectatorsHearEveryChangeInOrder)
{
   // These lines exist before anyone listens, so the three insertions heard below can only come
   // from the replay at registration.
   for (const char* text : {"zero", "one", "two"})
      chat()->insertLine(chat()->getNumLines(), text, 0);
   Heard heard;
   chat()->registerSpectator(record, &heard);
   EXPECT_EQ(heard, (Heard{{kIns, 0}, {kIns, 1}, {kIns, 2}}));
   heard.clear();
   // Same callback and same user pointer: no replay now, and no doubled messages in the lists
   // checked further down.
   chat()->registerSpectator(record, &heard);
   EXPECT_TRUE(heard.empty()) << "a second registration is ignored";

   // The lines become zero, new, one, two, then new, one, two. Each message carries the index
   // valid at the moment of its change.
   chat()->insertLine(1, "new", 0);
   chat()->deleteLine(0);
   EXPECT_EQ(heard, (Heard{{kIns, 1}, {kDel, 0}}));
   heard.clear();
   // Leaving replays a deletion for each of the three remaining lines, last to first, so a
   // listener that mirrors the lines can remove 2, 1, 0 without any index shifting under it.
   chat()->unregisterSpectator(&heard);
   EXPECT_EQ(heard, (Heard{{kDel, 2}, {kDel, 1}, {kDel, 0}}));

   takeLines();
   chat()->unregisterSpectator(&heard);
   EXPECT_EQ(
       takeLines(),
       std::vector<std::string>{
           "MessageVector::unregisterSpectator: tried to unregister a spectator that isn't subscribed!"});

   // Removal of a vector of two lines: both deletions from the last, then the vector's.
   eval("new MessageVector(Short); Short.pushBackLine(a, 0); Short.pushBackLine(b, 0);");
   heard.clear();
   named<MessageVector>("Short")->registerSpectator(record, &heard);
   // Drops the two insertions replayed at registration, leaving only what the removal sends.
   heard.clear();
   named<MessageVector>("Short")->deleteObject();
   EXPECT_EQ(heard, (Heard{{kDel, 1}, {kDel, 0}, {kGone, 0}}));
}

namespace
{
/// A spectator that leaves at the first line it hears, and the one after it that keeps listening.
struct Leaver
{
   // Also serves as the mark of being subscribed: null once the spectator has left.
   MessageVector* vector;
   Heard heard;
};

void leaveAtOnce(void* user, U32 message, U32 line)
{
   Leaver* leaver = static_cast<Leaver*>(user);
   leaver->heard.push_back({message, line});
   // Only an insertion makes it leave; the deletion replayed by its own departure is just
   // recorded.
   if (message == MessageVector::LineInserted && leaver->vector)
   {
      MessageVector* vector = leaver->vector;
      // Cleared before the call, because unregisterSpectator enters this function again with the
      // replayed deletion before it returns. It also keeps a later insertion from unregistering
      // twice.
      leaver->vector = nullptr;
      vector->unregisterSpectator(leaver);
   }
}
} // namespace

TEST_F(MessageVectorTest, ASpectatorMayLeaveWhileItIsTold)
{
   Leaver leaver{chat(), {}};
   Heard stays;
   // The leaver registers first, so it drops out of the list with another spectator subscribed
   // behind it, which must be neither skipped nor told twice.
   chat()->registerSpectator(leaveAtOnce, &leaver);
   chat()->registerSpectator(record, &stays);
   chat()->insertLine(0, "hello", 0);
   chat()->insertLine(1, "again", 0);
   // The leaver heard the first line and its own replayed deletion; the other heard everything.
   EXPECT_EQ(leaver.heard, (Heard{{kIns, 0}, {kDel, 0}}));
   EXPECT_EQ(stays, (Heard{{kIns, 0}, {kIns, 1}}));
   // Chat outlives this local list and tells its remaining spectators when it is removed, so the
   // list must be unsubscribed before it goes out of scope.
   chat()->unregisterSpectator(&stays);
}

TEST_F(MessageVectorTest, DumpWritesEscapedLinesAndKeepsTheOldFileOnFailure)
{
   chat()->insertLine(0, "tab\there", 7);
   // The space after \x01 ends the hex escape. The byte comes out as \c0 in the file, and the
   // negative tag as plain -2.
   chat()->insertLine(1, "colour \x01 \"quoted\" back\\slash", -2);
   chat()->insertLine(2, "", 0);
   eval(("Chat.dump(\"" + gameFile("chat.txt") + "\", \"Header\");").c_str());
   // Header, line count, then tag, one space and escaped text per line. The empty third line still
   // gets its tag and space.
   EXPECT_EQ(readFile(gameFile("chat.txt")),
             "Header\r\n3\r\n7 tab\\there\r\n-2 colour \\c0 \\\"quoted\\\" back\\\\slash\r\n0 \r\n");
   // Without a header argument the count is the first line.
   eval(("Chat.dump(\"" + gameFile("plain.txt") + "\");").c_str());
   EXPECT_EQ(readFile(gameFile("plain.txt")).substr(0, 3), "3\r\n");

   // A disk that fills while the dump is written keeps the old file, with one error line.
   VL2Test::FaultVolumeMount full("chatfull", gameFile(""));
   // Two points of failure: no room at all, and a little room that runs out before the dump is
   // complete.
   for (U64 room : {0u, 10u})
   {
      full.volume().room = room;
      takeLines();
      // The volume is mounted over the game folder, so this is the chat.txt written above. No
      // header is passed: a file replaced by this dump would begin with the count, so finding
      // "Header" proves the old one is still there.
      EXPECT_FALSE(chat()->dump("chatfull:/chat.txt", nullptr));
      const std::vector<std::string> lines = takeLines();
      ASSERT_EQ(lines.size(), 2u) << room;
      EXPECT_EQ(lines[0], "Dumping message vector Chat to chatfull:/chat.txt...");
      EXPECT_NE(lines[1].find("MessageVector::dump - could not"), std::string::npos) << lines[1];
      EXPECT_EQ(readFile(gameFile("chat.txt")).substr(0, 6), "Header") << room;
   }
}

// The class text names what the vector is, says it is not the control on screen, and shows one
// attached to a control.
TEST_F(MessageVectorTest, TheClassTextDescribesTheListAndShowsItAttached)
{
   const std::string usage = ConsoleTest::classText("MessageVector");
   // A search with rfind from position 0 can match only at the very start, so this is a prefix
   // test.
   EXPECT_EQ(usage.rfind("@brief Store a list of chat messages.\n", 0), 0u) << usage;
   for (const char* part : {"chat HUD", "not the control drawn on screen", "new GuiMessageVectorCtrl(",
                            "new MessageVector(", ".attach("})
      EXPECT_NE(usage.find(part), std::string::npos) << part;
}

namespace
{
// The text exports hand back UTF-16 although their signature says const char*; this converts to
// UTF-8 for comparison and turns null into "".
std::string textOf(const UTF16* text)
{
   return text ? String(text).chars() : "";
}
} // namespace

// The methods' exports take and give texts as UTF-16 and refuse to run before the engine has
// started, each with its line; the dump has none.
TEST_F(MessageVectorTest, TheExportsConvertTheirTextsAndWaitForTheEngine)
{
   using ConsoleTest::callMethodExport;
   typedef bool PositionSignature(S32);
   typedef S32 NumberSignature(S32);
   typedef const char* TextSignature(S32);
   typedef void LineSignature(const char*, S32);
   // The results are dropped here: what counts is that each call is refused.
   const struct
   {
      const char* name;
      std::function<void(MessageVector*)> call;
   } exports[] = {
       {"clear", [](MessageVector* v) { callMethodExport<void, void()>("fnMessageVector_clear", v); }},
       {"deleteLine", [](MessageVector* v)
        { callMethodExport<bool, PositionSignature>("fnMessageVector_deleteLine", v, 0); }},
       {"getLineIndexByTag", [](MessageVector* v)
        { callMethodExport<S32, NumberSignature>("fnMessageVector_getLineIndexByTag", v, 1); }},
       {"getLineTag",
        [](MessageVector* v) { callMethodExport<S32, NumberSignature>("fnMessageVector_getLineTag", v, 0); }},
       {"getLineTextByTag", [](MessageVector* v)
        { callMethodExport<const char*, TextSignature>("fnMessageVector_getLineTextByTag", v, 1); }},
       {"getLineText", [](MessageVector* v)
        { callMethodExport<const char*, TextSignature>("fnMessageVector_getLineText", v, 0); }},
       {"getNumLines",
        [](MessageVector* v) { callMethodExport<S32, S32()>("fnMessageVector_getNumLines", v); }},
       {"insertLine",
        [](MessageVector* v) {
           callMethodExport<bool, bool(S32, const char*, S32)>("fnMessageVector_insertLine", v, 0, u"x", 1);
        }},
       {"popBackLine",
        [](MessageVector* v) { callMethodExport<bool, bool()>("fnMessageVector_popBackLine", v); }},
       {"popFrontLine",
        [](MessageVector* v) { callMethodExport<bool, bool()>("fnMessageVector_popFrontLine", v); }},
       {"pushBackLine", [](MessageVector* v)
        { callMethodExport<void, LineSignature>("fnMessageVector_pushBackLine", v, u"x", 1); }},
       {"pushFrontLine", [](MessageVector* v)
        { callMethodExport<void, LineSignature>("fnMessageVector_pushFrontLine", v, u"x", 1); }},
   };
   // One line must be present, or a clear, pop or delete that ran too early would leave no trace
   // in the count below.
   call({"pushBackLine", "kept", "3"});
   {
      ConsoleTest::LevelCapture capture;
      ConsoleTest::expectEachWaitsForTheEngine(capture, "MessageVector", chat(), exports);
   }
   EXPECT_EQ(call({"getNumLines"}), "1") << "nothing ran";
   EXPECT_EQ(ConsoleTest::findExport("fnMessageVector_dump"), nullptr);

   // The exports run while this object lives, here to the end of the test.
   ConsoleTest::EngineInitializedScope started;
   // The additional parentheses keep the commas of the template arguments from splitting the
   // macro's argument. The vector is now the new line with tag 7, then kept.
   EXPECT_TRUE((callMethodExport<bool, bool(S32, const char*, S32)>("fnMessageVector_insertLine", chat(), 0,
                                                                    u"gr\u00fc\u00dfe", 7)));
   callMethodExport<void, LineSignature>("fnMessageVector_pushBackLine", chat(), u"\u00e9t\u00e9", 9);
   // The literal is split before the e, which would otherwise be read as a further digit of the
   // hex escape.
   EXPECT_EQ(call({"getLineText", "0"}), "gr\xc3\xbc\xc3\x9f"
                                         "e");
   EXPECT_EQ(textOf(callMethodExport<const char*, TextSignature>("fnMessageVector_getLineText", chat(), 2)),
             "\xc3\xa9t\xc3\xa9");
   EXPECT_EQ(
       textOf(callMethodExport<const char*, TextSignature>("fnMessageVector_getLineTextByTag", chat(), 7)),
       "gr\xc3\xbc\xc3\x9f"
       "e");
   EXPECT_EQ((callMethodExport<S32, NumberSignature>("fnMessageVector_getLineIndexByTag", chat(), 9)), 2);
   EXPECT_EQ((callMethodExport<S32, S32()>("fnMessageVector_getNumLines", chat())), 3);
   // Three lines have indexes 0 to 2, so 3 is refused and nothing is removed; the pop then takes
   // the first line and kept moves to 0.
   EXPECT_FALSE((callMethodExport<bool, PositionSignature>("fnMessageVector_deleteLine", chat(), 3)));
   EXPECT_TRUE((callMethodExport<bool, bool()>("fnMessageVector_popFrontLine", chat())));
   EXPECT_EQ(call({"getLineText", "0"}), "kept");
}
