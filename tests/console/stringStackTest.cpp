#include "console/stringStack.h"

#include "console/consoleDictionary.h"
#include "console/consoleInternal.h"
#include "consoleTestSupport.h"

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

TEST(StringStack, ReturnBufferAndArgumentBuffer)
{
   EXPECT_STREQ("text", Con::cstringToReturnBuffer("text"));
   EXPECT_STREQ("42", Con::intToArgBuffer(42));
   EXPECT_STREQ("1.5", Con::floatToArgBuffer(1.5));
   EXPECT_STREQ("1 2 3 4", Con::fourFloatsToArgBuffer(1, 2, 3, 4));
   EXPECT_STREQ("copy", Con::stringObjectToArgBuffer(String("copy")));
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
   EXPECT_FLOAT_EQ(4294967296.0f, entry->floatValue());

   entry->storeFloat(2.9f);
   EXPECT_EQ(2, entry->intValue());
   EXPECT_STREQ("2.9", entry->textValue());

   entry->storeFloat(entry->floatValue() * 0.0f / 0.0f);
   EXPECT_EQ(0, entry->intValue());
}
