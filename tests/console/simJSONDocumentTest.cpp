/*
 * Calls a JSON document object mostly as a script would, by method name with text arguments, and
 * compares the text that comes back. The object behaves as a stack of open elements: parsing or
 * adding a container opens one, a push goes deeper, popElement steps back, and getElementType or
 * getArraySize answers for the top element, while getString prints from the root. The order of
 * calls within a test therefore matters, since a call can move the element that the next one sees.
 * Second documents, made directly, read back what the first one printed or saved. Later tests try
 * the edges: number text, encodings, depth, size and an outside reader.
 */
#include "console/simJSONDocument.h"

#include "console/scriptObjectTestSupport.h"
#include "support/outsideReaders.h"

#include <string>
#include <vector>

namespace
{
// The base fixture supplies the pieces the tests lean on: mObject is the document, call runs a
// console method on it, and mCapture holds the printed lines with their levels.
class SimJSONDocumentTest : public ConsoleTest::ScriptObjectFixture<SimJSONDocument>
{
protected:
   SimJSONDocumentTest() : ScriptObjectFixture("TestJson") {}
};
} // namespace

TEST_F(SimJSONDocumentTest, ANewDocumentIsEmpty)
{
   EXPECT_EQ(call({"getElementType"}), "null");
   EXPECT_EQ(call({"getElementValue"}), "");
   EXPECT_EQ(call({"getString"}), "");
   EXPECT_EQ(call({"getArraySize"}), "0");
   EXPECT_EQ(call({"getHashKeyBool", "x"}), "0");
   // With nothing open the push still answers 1, yet the type stays null afterwards. Compare the
   // push of "nothing" in the next test, which answers 0 because a hash is open.
   EXPECT_EQ(call({"pushHashValue", "x"}), "1");
   EXPECT_EQ(call({"getElementType"}), "null");
   EXPECT_EQ(call({"saveFile", "/nonexistent/never.json"}), "0");
}

TEST_F(SimJSONDocumentTest, ParsingAndWalking)
{
   // One member of each kind, so the table below can show how a string, integer, real, boolean and
   // object turn into text.
   call({"parse",
         "{\"name\":\"bob\",\"list\":[1,2,3],\"ok\":true,\"n\":7,\"r\":2.5,\"o\":{},\"s\":\"true\"}"});
   EXPECT_EQ(call({"getElementType"}), "object");
   struct Case
   {
      const char* key;
      const char* text;
      const char* isTrue;
   };
   // Only a JSON true reads as true: the string "true" and the number 7 both give 0. An object has
   // no text of its own, so "o" reads like a missing key.
   const Case cases[] = {{"name", "bob", "0"}, {"n", "7", "0"},    {"r", "2.5", "0"},   {"ok", "1", "1"},
                         {"o", "", "0"},       {"s", "true", "0"}, {"missing", "", "0"}};
   for (const Case& c : cases)
   {
      EXPECT_EQ(call({"getHashKey", c.key}), c.text) << c.key;
      EXPECT_EQ(call({"getHashKeyBool", c.key}), c.isTrue) << c.key;
   }
   EXPECT_EQ(call({"hashKeyExists", "list"}), "1");
   EXPECT_EQ(call({"getHashKeyNumber", "r"}), "2.5");

   EXPECT_EQ(call({"pushHashValue", "list"}), "1");
   EXPECT_EQ(call({"getElementType"}), "array");
   EXPECT_EQ(call({"getArraySize"}), "3");
   // Three elements have the indexes 0 to 2, so 3 is one past the end. A refused push leaves the
   // array on top, which is why the push of 2 still works.
   EXPECT_EQ(call({"pushArrayValue", "3"}), "0");
   EXPECT_EQ(call({"pushArrayValue", "-1"}), "0");
   EXPECT_EQ(call({"pushArrayValue", "2"}), "1");
   EXPECT_EQ(call({"getElementType"}), "number");
   EXPECT_EQ(call({"getElementNumber"}), "3");
   // The top element is now the number 3, and anything that is not an array has size 0.
   EXPECT_EQ(call({"getArraySize"}), "0");
   // The first pop leaves the number and the second leaves the list, so the root object is on top
   // again.
   call({"popElement"});
   call({"popElement"});
   EXPECT_EQ(call({"pushHashValue", "nothing"}), "0");
   // The failed push opened nothing, so this single pop closes the root and the document is empty.
   call({"popElement"});
   EXPECT_EQ(call({"getElementType"}), "null");
}

TEST_F(SimJSONDocumentTest, ParseErrorsLeaveNoDocument)
{
   // The text is valid JSON, but parse takes only an object as its root. Building is less strict:
   // addArray can start a document, as ContainersNeedTheRightParent shows.
   call({"parse", "[1]"});
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError, "JSON: Invalid root"));
   EXPECT_EQ(call({"getString"}), "");

   call({"parse", "{} x"});
   // The prefix must stand at the start of the line, which is what rfind with position 0 checks.
   // What follows it is left open.
   bool reported = false;
   for (const ConsoleTest::LevelCapture::Line& line : mCapture.all())
      reported |= line.level == ConsoleLogLevelError && line.text.rfind("JSON: error: on line 1: ", 0) == 0;
   EXPECT_TRUE(reported);
   EXPECT_EQ(call({"getElementType"}), "null");
}

TEST_F(SimJSONDocumentTest, BuildingADocument)
{
   EXPECT_EQ(call({"addHash"}), "1");
   call({"setHashKeyInteger", "id", "5"});
   // The new array stays open, so the addHash without a key lands inside it as its element. Two
   // pops then return to the root, where the remaining keys belong.
   EXPECT_EQ(call({"addArray", "tags"}), "1");
   EXPECT_EQ(call({"addHash"}), "1");
   call({"popElement"});
   call({"popElement"});
   call({"setHashKeyNumber", "x", "0.1"});
   call({"setHashKeyBool", "b", "true"});
   call({"setHashKey", "s", "a\"b"});
   EXPECT_EQ(call({"getHashKeyNumber", "x"}), "0.1");

   // Member order is the library's hash order, so the text is read back rather than compared.
   const std::string text = call({"getString"});
   // This shows that the text is printed without blanks between tokens. It holds only while no key
   // or value set above contains a blank itself.
   EXPECT_EQ(text.find(' '), std::string::npos);
   // The number was kept in single precision: 0.1 as a float, widened to a double, prints as
   // 0.10000000149011612. getHashKeyNumber above rounds the same value back to 0.1.
   EXPECT_NE(text.find("\"x\":0.10000000149011612"), std::string::npos);
   SimJSONDocument* copy = SimTest::make<SimJSONDocument>();
   // Called directly, parse answers whether it worked. The exported parse returns void, as its
   // prototype further down shows, so the script-side tests look at the document or the console
   // instead.
   ASSERT_TRUE(copy->parse(text.c_str()));
   EXPECT_STREQ(copy->getHashKey("id").chars(), "5");
   EXPECT_STREQ(copy->getHashKey("s").chars(), "a\"b");
   EXPECT_TRUE(copy->getHashKeyBool("b"));
   ASSERT_TRUE(copy->pushHashValue("tags"));
   EXPECT_EQ(copy->getArraySize(), 1);
   ASSERT_TRUE(copy->pushArrayValue(0));
   EXPECT_STREQ(copy->getElementType(), "object");

   // This pop closes the root of the first document, after which there is nothing left to print.
   call({"popElement"});
   EXPECT_EQ(call({"getString"}), "");
}

TEST_F(SimJSONDocumentTest, ContainersNeedTheRightParent)
{
   // A key needs an open object to go into. Here nothing is open, and two lines down an array is,
   // so both calls are refused.
   EXPECT_EQ(call({"addHash", "key"}), "0");
   EXPECT_EQ(call({"addArray"}), "1");
   EXPECT_EQ(call({"addHash", "key"}), "0");
   // The call gives no answer to check. That the array ignored it shows in the text below, which
   // holds the inner array alone.
   call({"setHashKey", "ignored", "x"});
   EXPECT_EQ(call({"addArray"}), "1");
   call({"popElement"});
   EXPECT_EQ(call({"getString"}), "[[]]");
   // An empty key is still a key, so the array refuses it, whereas addArray without an argument
   // was appended above. In an object the empty key is an ordinary one.
   EXPECT_EQ(call({"addHash", ""}), "0");

   call({"reset"});
   call({"addHash"});
   EXPECT_EQ(call({"addHash", ""}), "1");
   call({"popElement"});
   // Clearing a key that is not there leaves the document as it was.
   call({"clearHashKey", "missing"});
   EXPECT_EQ(call({"getString"}), "{\"\":{}}");
   call({"clearHashKey", ""});
   EXPECT_EQ(call({"getString"}), "{}");
   // Text that is not UTF-8 can be neither a key nor a value.
   EXPECT_EQ(call({"addHash", "\xff"}), "0");
   call({"setHashKey", "k", "\xff"});
   EXPECT_EQ(call({"getString"}), "{}");
}

TEST_F(SimJSONDocumentTest, FilesRoundTrip)
{
   VL2Test::TempFolder folder;
   const std::string path = folder.file("doc.json");
   call({"addHash"});
   call({"setHashKey", "name", "bob"});
   EXPECT_EQ(call({"saveFile", path.c_str()}), "1");
   // With a single member there is only one possible order, so the whole file can be compared
   // here.
   EXPECT_EQ(ConsoleTest::readFile(path), "{\"name\":\"bob\"}");

   SimJSONDocument* loaded = SimTest::make<SimJSONDocument>();
   EXPECT_TRUE(loaded->loadFile(path.c_str()));
   EXPECT_STREQ(loaded->getHashKey("name").chars(), "bob");

   folder.write("empty.json", "");
   // A failed load also drops the document that was loaded before: the type is null afterwards,
   // not object.
   EXPECT_FALSE(loaded->loadFile(folder.file("empty.json").c_str()));
   EXPECT_STREQ(loaded->getElementType(), "null");
   EXPECT_FALSE(loaded->loadFile(folder.file("missing.json").c_str()));
}

TEST_F(SimJSONDocumentTest, ExportPrototypes)
{
   struct Case
   {
      const char* binding;
      const char* prototype;
   };
   // The prototypes are compared to the letter, including their uneven spacing.
   const Case cases[] = {
       {"fnSimJSONDocument_addArray", "virtual bool addArray(const char *key)"},
       {"fnSimJSONDocument_getString", "virtual const char* getString( )"},
       {"fnSimJSONDocument_getElementType", "virtual String getElementType()"},
       {"fnSimJSONDocument_pushArrayValue", "virtual bool pushArrayValue(U32 idx)"},
       {"fnSimJSONDocument_parse", "virtual void parse( const char* string )"},
       {"fnSimJSONDocument_setHashKey", "virtual void setHashKey(const char *key, const char *value)"},
   };
   for (const Case& c : cases)
      EXPECT_STREQ(ConsoleTest::exportPrototype(c.binding), c.prototype);

   // An export always passes a key: a null key is the empty key.
   typedef bool (*AddHashExport)(EngineArgRecord<SimJSONDocument*, const UTF16*>);
   // The address is cast to a function taking one record that holds the object and the key. The
   // compiler cannot check this, so the typedef must match the export's real signature.
   AddHashExport addHash = AddHashExport(ConsoleTest::findExport("fnSimJSONDocument_addHash")->address());
   ConsoleTest::EngineInitializedScope initialized;
   // Called directly on an empty document, a null key means no key and opens the root. The same
   // null passed through the export adds an object under the empty key instead.
   mObject->addHash(nullptr);
   EXPECT_TRUE(addHash({mObject, nullptr}));
   mObject->popElement();
   EXPECT_STREQ(mObject->getString().chars(), "{\"\":{}}");
}

// --- numbers, encodings, deep documents and outside readers ----------------------------------------------

namespace
{
// Matches the text anywhere in a line, but only in lines printed at error level.
bool printedError(ConsoleTest::LevelCapture& capture, const std::string& text)
{
   for (const ConsoleTest::LevelCapture::Line& line : capture.all())
      if (line.level == ConsoleLogLevelError && line.text.find(text) != std::string::npos)
         return true;
   return false;
}
} // namespace

TEST_F(SimJSONDocumentTest, NumbersReadBackAsTheyWereWritten)
{
   // Integers keep all 64 bits: 9007199254740993 is one more than 2^53 and would come back as
   // 9007199254740992 if it were held as a double. Reals print in the shorter forms shown, so
   // 1234567.0 loses its point and 5e-324 shows six digits.
   const struct
   {
      const char* json;
      const char* text;
   } cases[] = {
       {"7", "7"},
       {"-42", "-42"},
       {"1234567", "1234567"},
       {"9007199254740992", "9007199254740992"},
       {"9007199254740993", "9007199254740993"},
       {"-9223372036854775808", "-9223372036854775808"},
       {"2.5", "2.5"},
       {"0.1", "0.1"},
       {"3.141592653589793", "3.141592653589793"},
       {"1234567.0", "1234567"},
       {"1e300", "1e+300"},
       {"5e-324", "4.94066e-324"},
       {"-0.0", "-0"},
       {"0.10000000149011612", "0.10000000149011612"},
   };
   for (const auto& c : cases)
   {
      call({"parse", (std::string("{\"n\":") + c.json + "}").c_str()});
      EXPECT_EQ(call({"getHashKey", "n"}), c.text) << c.json;
      // The document's own text reads back as the same number.
      const std::string text = call({"getString"});
      call({"parse", text.c_str()});
      EXPECT_EQ(call({"getHashKey", "n"}), c.text) << c.json << " via " << text;
   }
   // Twenty-one digits do not fit in 64 bits, and the parser reports this rather than rounding to
   // a real.
   call({"parse", "{\"n\":123456789012345678901}"});
   EXPECT_TRUE(printedError(mCapture, "JSON: error: on line 1: too big integer"));
}

TEST_F(SimJSONDocumentTest, AByteOrderMarkIsSkippedAndTextThatIsNotUTF8IsRefusedAloud)
{
   call({"parse", "\xEF\xBB\xBF{\"a\":1}"});
   EXPECT_EQ(call({"getHashKey", "a"}), "1");
   VL2Test::TempFolder folder;
   folder.write("bom.json", "\xEF\xBB\xBF{\"b\":\"two\"}");
   EXPECT_EQ(call({"loadFile", folder.file("bom.json").c_str()}), "1");
   EXPECT_EQ(call({"getHashKey", "b"}), "two");

   const struct
   {
      // The method name comes first, followed by its arguments.
      std::vector<const char*> call;
      const char* error;
   } cases[] = {
       {{"parse", "{\"a\":\"\xff\"}"}, "JSON: error: on line 1: "},
       {{"parse", "{\"\xC3\":1}"}, "JSON: error: on line 1: "},
       {{"setHashKey", "k", "caf\xE9"}, "SimJSONDocument::setHashKey - a value must be valid UTF-8"},
       {{"setHashKey", "caf\xE9", "v"}, "SimJSONDocument::setHashKey - a key must be valid UTF-8"},
       {{"setHashKeyInteger", "\xff", "1"}, "SimJSONDocument::setHashKeyInteger - a key must be valid UTF-8"},
       {{"addHash", "\xff"}, "SimJSONDocument::addHash - a key must be valid UTF-8"},
       {{"addArray", "\xff"}, "SimJSONDocument::addArray - a key must be valid UTF-8"},
       {{"setHashKeyNumber", "k", "nan"}, "SimJSONDocument::setHashKeyNumber - a number must be finite"},
       {{"setHashKeyNumber", "k", "inf"}, "SimJSONDocument::setHashKeyNumber - a number must be finite"},
   };
   for (const auto& c : cases)
   {
      // A fresh open object gives the setters a place to write, so the refusal is due to the
      // argument. Clearing the capture last keeps earlier rows from satisfying this one.
      call({"reset"});
      call({"addHash"});
      mCapture.clear();
      // The place after the method name is left empty, so arguments start at index 2: {"addHash",
      // "\xff"} becomes {"addHash", "", "\xff"}.
      std::vector<const char*> argv{c.call[0], ""};
      argv.insert(argv.end(), c.call.begin() + 1, c.call.end());
      Con::execute(mObject, S32(argv.size()), argv.data());
      EXPECT_TRUE(printedError(mCapture, c.error)) << c.call[0] << " " << c.call[1];
   }
}

TEST_F(SimJSONDocumentTest, DeepAndHugeDocumentsEndInAnErrorLineOrWork)
{
   // Parsing: the library stops at its own depth.
   std::string deep;
   for (int i = 0; i < 100000; i++)
      deep += "{\"a\":";
   deep += "1";
   deep += std::string(100000, '}');
   call({"parse", deep.c_str()});
   EXPECT_TRUE(printedError(mCapture, "maximum parsing depth reached"));
   EXPECT_EQ(call({"getString"}), "");

   // Building: at most 2000 levels, so printing, saving and freeing stay shallow.
   mCapture.clear();
   call({"addHash"});
   // The root is level 1 and each accepted addHash adds one, so the count ends at the number of
   // levels built. The bound of 50000 only ends the loop if no limit is met.
   int levels = 1;
   for (; levels < 50000 && call({"addHash", "a"}) == "1"; levels++)
   {
   }
   EXPECT_EQ(levels, 2000);
   EXPECT_TRUE(
       printedError(mCapture, "SimJSONDocument::addHash - a document nests at most 2000 levels deep"));
   const std::string text = call({"getString"});
   // The innermost object is the two characters {}. Each of the 1999 around it adds five in front
   // and a closing brace, giving 2 + 11994 = 11996.
   EXPECT_EQ(text.size(), 2u + 1999u * 6u);
   VL2Test::TempFolder folder;
   EXPECT_EQ(call({"saveFile", folder.file("deep.json").c_str()}), "1");
   // The deepest document that can be built must also be accepted by the parser, or a saved file
   // could not be loaded again.
   EXPECT_EQ(call({"loadFile", folder.file("deep.json").c_str()}), "1");
   EXPECT_EQ(call({"getString"}), text);

   // Huge but flat: a 16 MiB string and 100,000 members.
   std::string huge = "{\"s\":\"" + std::string(16 << 20, 'x') + "\"";
   for (int i = 0; i < 100000; i++)
      huge += ",\"k" + std::to_string(i) + "\":" + std::to_string(i);
   huge += "}";
   call({"parse", huge.c_str()});
   EXPECT_EQ(call({"getHashKey", "k99999"}), "99999");
   // Members may come back in another order, but the input has no blanks and its numbers print as
   // written, so the length must be equal.
   EXPECT_EQ(call({"getString"}).size(), huge.size());
}

TEST_F(SimJSONDocumentTest, EveryFileWrittenPassesJqAndReadsBackEqual)
{
   VL2_REQUIRE_PROGRAM(jq, "jq");
   std::string everyCharacter;
   // Starts at 1 because a zero byte would end the C string, and takes in the control characters,
   // the quote and the backslash, which need escaping.
   for (int c = 1; c < 128; c++)
      everyCharacter += char(c);
   everyCharacter += "caf\xC3\xA9 \xF0\x9F\x98\x80";
   call({"addHash"});
   call({"setHashKey", "text", everyCharacter.c_str()});
   call({"setHashKey", everyCharacter.c_str(), "as a key"});
   call({"setHashKeyInteger", "int", "-2147483648"});
   call({"setHashKeyNumber", "real", "0.1"});
   call({"setHashKeyBool", "yes", "1"});
   call({"addArray", "list"});
   call({"addHash"});
   call({"popElement"});
   call({"popElement"});
   VL2Test::TempFolder folder;
   const std::string path = folder.file("all.json");
   ASSERT_EQ(call({"saveFile", path.c_str()}), "1");
   std::string output;
   // With -e, jq's exit status follows its last output, so the filter succeeds only if both
   // members exist and are neither null nor false.
   EXPECT_TRUE(VL2Test::readerAccepts(jq, {"-e", ".text and .list"}, path, output)) << output;

   SimJSONDocument* loaded = SimTest::make<SimJSONDocument>();
   ASSERT_TRUE(loaded->loadFile(path.c_str()));
   EXPECT_EQ(std::string(loaded->getHashKey("text").chars()), everyCharacter);
   EXPECT_STREQ(loaded->getHashKey(everyCharacter.c_str()).chars(), "as a key");
   EXPECT_STREQ(loaded->getHashKey("int").chars(), "-2147483648");
   // The file holds the widened float, so the loaded document shows all its digits and not the 0.1
   // that was set.
   EXPECT_STREQ(loaded->getHashKey("real").chars(), "0.10000000149011612");
   EXPECT_TRUE(loaded->getHashKeyBool("yes"));
   EXPECT_EQ(std::string(loaded->getString().chars()), call({"getString"}));
}
