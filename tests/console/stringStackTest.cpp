#include "console/stringStack.h"

#include "console/consoleDictionary.h"
#include "console/consoleInternal.h"
#include "consoleTestSupport.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"

#include <gtest/gtest.h>

#include <string>

TEST(StringStack, JoiningWithAndWithoutSeparator)
{
   StringStack stack;
   stack.setText("a");
   stack.advanceChar(' ');
   stack.setText("b");
   stack.rewind();
   EXPECT_STREQ("a b", stack.topText());

   stack.setText("a");
   stack.advance();
   stack.setText("b");
   stack.rewind();
   EXPECT_STREQ("ab", stack.topText());
   EXPECT_EQ(2u, stack.topLength());
}

TEST(StringStack, TextsOfEveryLengthAndFromTheStackItselfAreCopiedWhole)
{
   StringStack stack;
   for (const size_t length : {size_t(0), size_t(1), size_t(15), size_t(16), size_t(17), size_t(300)})
   {
      const std::string text(length, 'q');
      stack.setText(text.c_str());
      EXPECT_EQ(text, stack.topText()) << length;
      EXPECT_EQ(length, stack.topLength());
   }

   // The text below the top ends where the top starts: setting the top to it must not read its
   // own copy.
   for (const char* text : {"abcdefgh", "abcdefghijklmnopqrstuvwxyz"})
   {
      stack.setText(text);
      stack.advance();
      U32 length = 0;
      const char* below = stack.textBelowTop(&length);
      stack.setText(below);
      EXPECT_STREQ(text, stack.topText());
      stack.rewind();
      EXPECT_EQ(std::string(text) + text, stack.topText());
   }
}

TEST(StringStack, JoinedIndexLengthIsKept)
{
   StringStack stack;
   stack.setText("%ops");
   stack.advance();
   stack.setIntAndRewind(-25);
   EXPECT_STREQ("%ops-25", stack.topText());
   EXPECT_EQ(7u, stack.topLength());
   // What follows the joined name joins after all of it.
   stack.advance();
   stack.setText("x");
   stack.rewind();
   EXPECT_STREQ("%ops-25x", stack.topText());
}

TEST(StringStack, WholeNumbersAreWrittenAsTheirDecimalTextsAndJoinAtTheirEnds)
{
   // Small numbers come from kept padded texts, the rest are written digit by digit: both must
   // leave the text and the length a join reads.
   const S32 values[] = {0, 7, 10, 99, 100, 9999, 10000, 123456, -1, -9999, 2147483647, -2147483647 - 1};
   for (S32 value : values)
   {
      StringStack stack;
      stack.setText("a");
      stack.advance();
      stack.setInt(value);
      EXPECT_EQ(std::to_string(value), stack.topText());
      EXPECT_EQ(std::to_string(value).size(), stack.topLength());
      stack.advance();
      stack.setText("x");
      stack.rewind();
      stack.rewind();
      EXPECT_EQ("a" + std::to_string(value) + "x", stack.topText()) << value;
      stack.setText("%e");
      stack.advance();
      stack.setIntAndRewind(value);
      EXPECT_EQ("%e" + std::to_string(value), stack.topText());
      EXPECT_EQ(2 + std::to_string(value).size(), stack.topLength()) << value;
   }
}

TEST(StringStack, CompareIgnoresCaseAndEmptiesTheTop)
{
   StringStack stack;
   stack.setText("ABC");
   stack.advanceChar(0);
   stack.setText("abc");
   EXPECT_TRUE(stack.compareTop());
   EXPECT_STREQ("", stack.topText());
   EXPECT_EQ(0u, stack.startStackSize());

   stack.setText("ABC");
   stack.advanceChar(0);
   stack.setText("abd");
   EXPECT_FALSE(stack.compareTop());
}

TEST(StringStack, DropAndRewindDiscardsTheSecondText)
{
   StringStack stack;
   stack.setText("keep");
   stack.advance();
   stack.setText("drop");
   stack.dropAndRewind();
   EXPECT_STREQ("keep", stack.topText());
}

TEST(StringStack, ArgumentFramesCollectArgumentsAndRestoreTheTop)
{
   StringStack stack;
   stack.setText("before");
   stack.advanceChar(0);
   stack.pushFrame();
   for (S32 i = 1; i <= 21; i++)
   {
      stack.setInt(i);
      stack.advanceChar(0);
   }
   // A caller's own copy: the same vector, the frame still open.
   const char* copied[StringStack::MaxArgs] = {};
   ASSERT_EQ(20u, stack.copyArguments("fn", copied));
   EXPECT_STREQ("fn", copied[0]);
   EXPECT_STREQ("19", copied[19]);
   EXPECT_EQ(1u, stack.frameCount());
   U32 argc = 0;
   const char** argv = nullptr;
   stack.argumentVector("fn", &argc, &argv, true);
   // The name and the first 19 arguments.
   ASSERT_EQ(20u, argc);
   EXPECT_STREQ("fn", argv[0]);
   EXPECT_STREQ("1", argv[1]);
   EXPECT_STREQ("19", argv[19]);
   EXPECT_EQ(0u, stack.frameCount());
   stack.rewind();
   EXPECT_STREQ("before", stack.topText());
}

TEST(StringStack, WholeNumberArgumentsKeepTheirValuesUntilTheirTextsAreAsked)
{
   StringStack stack;
   stack.setText("before");
   stack.advanceChar(0);
   stack.pushFrame();
   stack.pushWholeArgument(-42);
   // An empty text is an argument of its own, not a number.
   stack.setText("");
   stack.advanceChar(0);
   stack.pushWholeArgument(999999999);
   stack.setText("text");
   stack.advanceChar(0);
   // A nested call's whole numbers go with its frame.
   stack.pushFrame();
   stack.pushWholeArgument(5);
   stack.popFrame();
   stack.pushWholeArgument(0);

   const char* argv[StringStack::MaxArgs] = {};
   StringStack::ArgumentWholes wholes;
   ASSERT_EQ(6u, stack.copyArguments("fn", argv, &wholes));
   EXPECT_EQ(wholes.mask, 0b10101u);
   EXPECT_EQ(wholes.values[1], -42);
   EXPECT_EQ(wholes.values[3], 999999999);
   EXPECT_EQ(wholes.values[5], 0);
   EXPECT_STREQ(argv[1], "");
   EXPECT_STREQ(argv[2], "");
   EXPECT_STREQ(argv[4], "text");
   StringStack::writeWholeTexts(argv, wholes);
   EXPECT_EQ(wholes.mask, 0u);
   EXPECT_STREQ(argv[1], "-42");
   EXPECT_STREQ(argv[2], "");
   EXPECT_STREQ(argv[3], "999999999");
   EXPECT_STREQ(argv[4], "text");
   EXPECT_STREQ(argv[5], "0");
   // Written texts are read as texts.
   StringStack::ArgumentWholes again;
   stack.copyArguments("fn", argv, &again);
   EXPECT_EQ(again.mask, 0u);
   stack.popFrame();
   stack.rewind();
   EXPECT_STREQ("before", stack.topText());

   // The vectors for native callers have every text written.
   stack.pushFrame();
   for (S32 i = 1; i <= 21; i++)
      stack.pushWholeArgument(i * 1000);
   const char* copied[StringStack::MaxArgs] = {};
   ASSERT_EQ(20u, stack.copyArguments("fn", copied));
   EXPECT_STREQ("1000", copied[1]);
   EXPECT_STREQ("19000", copied[19]);
   U32 argc = 0;
   const char** vector = nullptr;
   stack.argumentVector("fn", &argc, &vector, true);
   ASSERT_EQ(20u, argc);
   EXPECT_STREQ("7000", vector[7]);
   EXPECT_EQ(0u, stack.frameCount());

   // Outside a frame the text is written at once.
   stack.setText("");
   stack.pushWholeArgument(77);
   stack.rewind();
   EXPECT_STREQ("77", stack.topText());
}

TEST(StringStack, ReferencedArgumentsOfTheRunningNativeCallComeWithTheirLengths)
{
   // A variable's text handed over where it is: the native call running now finds its length in
   // the call's record, without reading the text; other arguments and other vectors are measured.
   StringStack stack;
   const std::string kept = "a variable's text long enough to be referenced";
   stack.pushFrame();
   stack.pushTextReference(kept.c_str(), 9);
   stack.setText("plain");
   stack.advanceChar(0);
   const char* argv[StringStack::MaxArgs] = {};
   StringStack::ArgumentWholes wholes;
   ASSERT_EQ(3u, stack.copyArguments("fn", argv, &wholes));
   EXPECT_EQ(argv[1], kept.c_str());
   const StringStack::NativeCall outer = StringStack::enterNativeCall(
       StringStack::NativeCall{argv, wholes.mask, wholes.values, wholes.referenced});
   EXPECT_EQ(StringStack::argumentLength(argv, 1), 9u);
   EXPECT_EQ(StringStack::argumentLengthUpTo(argv, 1, 4), 4u);
   EXPECT_EQ(StringStack::argumentLength(argv, 2), 5u);
   const char* other[StringStack::MaxArgs] = {"fn", kept.c_str()};
   EXPECT_EQ(StringStack::argumentLength(other, 1), kept.size());
   EXPECT_EQ(StringStack::argumentLengthUpTo(other, 1, 7), 7u);
   StringStack::leaveNativeCall(outer);
   EXPECT_EQ(StringStack::argumentLength(argv, 1), kept.size());
   stack.popFrame();
}

TEST(StringStack, NumbersAndGrowth)
{
   StringStack stack;
   stack.setFloat(F64(0.1f));
   EXPECT_STREQ("0.100000001", stack.topText());
   stack.setInt(-7);
   EXPECT_STREQ("-7", stack.topText());

   // A text far beyond the initial buffer makes it grow and stays intact.
   std::string longText(50000, 'x');
   stack.setText(longText.c_str());
   EXPECT_EQ(longText, stack.topText());
   EXPECT_GE(stack.bufferSize(), 50002u);
}

TEST(StringStackDeathTest, ATextBeyondTheStacksLimitNamesItsSizeAndTheLimit)
{
   // The size is refused before the text is read, so the stack is never filled.
   static const char text[] = "x";
   EXPECT_EXIT(
       {
          StringStack stack;
          stack.setTextOfLength(text, StringStack::TextBufferReservation);
       },
       testing::ExitedWithCode(255),
       "a script text needs 1073741826 bytes of the string stack, beyond its limit of 1073741824 bytes");
}

TEST(StringStack, ReturnBufferAndArgumentBuffer)
{
   EXPECT_STREQ("text", Con::cstringToReturnBuffer("text"));
   EXPECT_STREQ("42", Con::intToArgBuffer(42));
   EXPECT_STREQ("1.5", Con::floatToArgBuffer(1.5));
   EXPECT_STREQ("1 2 3 4", Con::fourFloatsToArgBuffer(1, 2, 3, 4));
   EXPECT_STREQ("copy", Con::stringObjectToArgBuffer(String("copy")));
   EXPECT_STREQ("0.5 -2", Con::point2FToArgBuffer(Point2F(0.5f, -2.0f)));
   EXPECT_STREQ("1 2.5 -3", Con::point3FToArgBuffer(Point3F(1.0f, 2.5f, -3.0f)));
   // A formatted slot is cut at its size, terminator included.
   EXPECT_STREQ("-1.23457e+06 -1.23457e+06 -1.23",
                Con::point3FToArgBuffer(Point3F(-1234567.0f, -1234567.0f, -1234567.0f)));
}

TEST(StringStack, NamespaceChainText)
{
   ConsoleTest::startConsole();
   Namespace* child = Con::namespaceByName("StackChainChild");
   Namespace* parent = Con::namespaceByName("StackChainParent");
   ASSERT_TRUE(Con::setNamespaceParent(parent, child));
   EXPECT_STREQ("StackChainChild -> StackChainParent", Con::namespaceChainText(child));
   EXPECT_STREQ("", Con::namespaceChainText(nullptr));
}

TEST(VariableValues, StoredNumbersKeepTheirQuirks)
{
   Dictionary variables;
   Dictionary::Entry* entry = variables.add(ConsoleTest::intern("%value"));
   entry->storeInt(-1);
   EXPECT_STREQ("-1", entry->textValue());
   // A negative integer's float is the number, not its bits read unsigned (4294967296).
   EXPECT_FLOAT_EQ(-1.0f, entry->floatValue());

   entry->storeFloat(2.9f);
   EXPECT_EQ(2, entry->intValue());
   EXPECT_STREQ("2.9", entry->textValue());

   entry->storeFloat(entry->floatValue() * 0.0f / 0.0f);
   EXPECT_EQ(0, entry->intValue());
}
