#include "console/codeBlock.h"
#include "support/testPaths.h"

#include "console/frameLayout.h"
#include "console/opcodes.h"
#include "console/scriptTestSupport.h"
#include "console/stringStack.h"
#include "core/stream/memStream.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

using ScriptRunTest::ScriptFixture;

namespace
{
std::vector<U8> readBytes(const std::string& path)
{
   std::ifstream file(path, std::ios::binary);
   return std::vector<U8>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

/// Compiles 'text' into a compiled file and answers its bytes.
std::vector<U8> compiledImage(const VL2Test::TempFolder& folder, const char* text)
{
   const std::string path = folder.file("image.cs.dso");
   StrongRefPtr<CodeBlock> block = new CodeBlock();
   EXPECT_TRUE(block->compile(path.c_str(), "image.cs", text));
   return readBytes(path);
}

/// Loads a compiled image (without its version word) into a new block.
bool loadImage(const std::vector<U8>& image, StrongRefPtr<CodeBlock>* block)
{
   std::vector<U8> bytes(image);
   MemStream stream(U32(bytes.size()), bytes.data(), true, false);
   U32 version = 0;
   stream.readU32(version);
   *block = new CodeBlock();
   return (*block)->loadCompiled("image.cs", stream);
}

/// Counts the objects of its class alive.
int gCountedAlive = 0;
class CodeBlockTestCounted : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(CodeBlockTestCounted);
   CodeBlockTestCounted() { gCountedAlive++; }
   ~CodeBlockTestCounted() override { gCountedAlive--; }
};
IMPLEMENT_CONOBJECT(CodeBlockTestCounted);

/// Replaces the block's first instruction of that opcode by a word past the last opcode, where
/// the interpreter stops.
bool cutAtFirst(CodeBlock& block, U32 opcode)
{
   for (U32 ip = 0, size = 0; ip < block.codeSize; ip += size)
   {
      size = ScriptMachine::instructionSize(block.code, block.codeSize, ip);
      if (size == 0)
         return false;
      if (block.code[ip] == opcode)
      {
         block.code[ip] = OP_INVALID;
         return true;
      }
   }
   return false;
}

/// Writes 'to' over every instruction of opcode 'from'; the number of instructions changed.
U32 replaceOpcodes(CodeBlock& block, U32 from, U32 to)
{
   U32 changed = 0;
   for (U32 ip = 0, size = 0; ip < block.codeSize; ip += size)
   {
      size = ScriptMachine::instructionSize(block.code, block.codeSize, ip);
      if (size == 0)
         break;
      if (block.code[ip] == from)
      {
         block.code[ip] = to;
         changed++;
      }
   }
   return changed;
}

const char* const SampleScript = "function add(%a, %b) { return %a + %b; }\n"
                                 "$sample = add(2, 3) @ 'tag' @ 4.5;\n"
                                 "new ScriptObject(SampleObject) { value = \"x\" SPC $sample; };\n";

/// Where each identifier entry of a compiled image starts (its text offset word), by the text it
/// names in the global string table.
std::vector<std::pair<std::string, size_t>> identifierEntries(const std::vector<U8>& image)
{
   size_t at = 4;
   auto word = [&]()
   {
      U32 value = 0;
      std::memcpy(&value, &image[at], 4);
      at += 4;
      return value;
   };
   const U32 globalSize = word();
   const size_t globalStrings = at;
   at += globalSize;
   at += word();
   at += 8 * size_t(word());
   at += 8 * size_t(word());
   const U32 codeSize = word();
   const U32 pairs = word();
   for (U32 i = 0; i < codeSize; i++)
      at += image[at] == 255 ? 5 : 1;
   at += 8 * size_t(pairs);
   std::vector<std::pair<std::string, size_t>> entries;
   for (U32 count = word(), i = 0; i < count; i++)
   {
      const size_t entry = at;
      const U32 offset = word();
      entries.push_back({reinterpret_cast<const char*>(&image[globalStrings + offset]), entry});
      at += 4 * size_t(word());
   }
   return entries;
}
} // namespace

TEST_F(ScriptFixture, CompiledFileStartsWithTheVersionAndEscapesLargeWords)
{
   VL2Test::TempFolder folder;
   std::vector<U8> empty = compiledImage(folder, "");
   ASSERT_GE(empty.size(), 4u);
   EXPECT_EQ(std::vector<U8>(empty.begin(), empty.begin() + 4), (std::vector<U8>{0x2F, 0, 0, 0}));
   // Two empty tables, two empty float tables, then a code size of 1 (OP_RETURN_STRING) and no pairs.
   const U8 tail[] = {1, 0, 0, 0, 0, 0, 0, 0, OP_RETURN_STRING, 0, 0, 0, 0};
   ASSERT_EQ(empty.size(), 4u + 16u + sizeof(tail));
   EXPECT_EQ(0, std::memcmp(empty.data() + 20, tail, sizeof(tail)));

   // A jump past word 255 is written as the byte 255 and the word.
   std::string longScript = "if ($x) {";
   for (int i = 0; i < 40; i++)
      longScript += "$y = $y + 1;";
   longScript += "}";
   std::vector<U8> image = compiledImage(folder, longScript.c_str());
   StrongRefPtr<CodeBlock> block;
   ASSERT_TRUE(loadImage(image, &block));
   EXPECT_GT(block->codeSize, 255u);
}

TEST_F(ScriptFixture, CompiledFileRoundTripRunsLikeTheSource)
{
   VL2Test::TempFolder folder;
   std::vector<U8> image = compiledImage(folder, SampleScript);
   StrongRefPtr<CodeBlock> block;
   ASSERT_TRUE(loadImage(image, &block));
   block->interpret(0, block->name, nullptr, 0, nullptr, false, nullptr, -1);
   // The tag's number depends on the tags the process made before; the same text gets the same one.
   const std::string tag = eval("return 'tag';");
   ASSERT_EQ(tag.substr(0, 1), "\x01");
   EXPECT_EQ(std::string(Con::readVariable("$sample")), "5" + tag + "4.5");
   EXPECT_EQ(eval("return SampleObject.value;"), "x 5" + tag + "4.5");
   EXPECT_EQ(eval("return add(20, 22);"), "42");
}

TEST_F(ScriptFixture, DamagedCompiledFilesAreRefusedWithoutHarm)
{
   VL2Test::TempFolder folder;
   const std::vector<U8> image = compiledImage(folder, SampleScript);
   StrongRefPtr<CodeBlock> block;

   // Every truncation is refused.
   for (size_t length = 4; length < image.size(); length++)
   {
      std::vector<U8> cut(image.begin(), image.begin() + length);
      EXPECT_FALSE(loadImage(cut, &block)) << "length " << length;
   }
   EXPECT_TRUE(mCapture.has(ConsoleLogLevelError,
                            "CodeBlock::loadCompiled - image.cs is damaged and was not loaded."));

   // Random damage either is refused or loads code that runs to its end.
   std::mt19937 random(1234);
   U32 loaded = 0;
   for (int round = 0; round < 3000; round++)
   {
      std::vector<U8> damaged(image);
      for (int flips = 1 + round % 4; flips > 0; flips--)
         damaged[4 + random() % (damaged.size() - 4)] = U8(random());
      if (!loadImage(damaged, &block) || block->hasBackwardJump())
         continue;
      loaded++;
      block->interpret(0, block->name, nullptr, 0, nullptr, false, nullptr, -1);
   }
   EXPECT_GT(loaded, 0u);
   EXPECT_EQ(gIntStackTop, 0u);
   EXPECT_EQ(gFloatStackTop, 0u);
   EXPECT_EQ(gStringStack.frameCount(), 0u);
}

TEST_F(ScriptFixture, AnIdentifierBeyondTheStringTableIsEmpty)
{
   VL2Test::TempFolder folder;
   const std::vector<U8> image =
       compiledImage(folder, "function EdgeSpace::edgeProbe() { %local = 7; return %local; }");
   auto moved = [&](const char* text)
   {
      std::vector<U8> damaged(image);
      for (const auto& [name, entry] : identifierEntries(image))
         if (name == text)
         {
            const U32 beyond = 0x7FFFFFF0u;
            std::memcpy(&damaged[entry], &beyond, 4);
            return damaged;
         }
      ADD_FAILURE() << "no identifier " << text;
      return damaged;
   };

   // The local's name becomes the empty text: the function still stores and returns it.
   StrongRefPtr<CodeBlock> block;
   ASSERT_TRUE(loadImage(moved("%local"), &block));
   block->interpret(0, block->name, nullptr, 0, nullptr, false, nullptr, -1);
   EXPECT_EQ(eval("return EdgeSpace::edgeProbe();"), "7");
}

TEST_F(ScriptFixture, DataBlockDeclarationsAreCountedWithoutRunning)
{
   VL2Test::TempFolder folder;
   const struct
   {
      const char* text;
      U64 datablocks;
   } cases[] = {
       {"$x = 1;", 0},
       {"new ScriptObject(Plain) {};", 0},
       {"datablock SimDataBlock(A) {}; datablock SimDataBlock(B : A) { x = new ScriptObject() {}; };", 2},
       // Inside a function and inside a loop: each declaration counts once, as written.
       {"function f() { datablock SimDataBlock(C) {}; } for ($i = 0; $i < 9; $i++) datablock SimDataBlock(D) "
        "{};",
        2},
   };
   for (const auto& c : cases)
   {
      std::vector<U8> image = compiledImage(folder, c.text);
      MemStream stream(U32(image.size()), image.data(), true, false);
      U64 count = 99;
      EXPECT_TRUE(CodeBlock::countDataBlockDeclarations(stream, count)) << c.text;
      EXPECT_EQ(count, c.datablocks) << c.text;
      EXPECT_EQ(Sim::lookupObject("A"), nullptr) << "nothing ran";
   }
   // Another version or a file cut short is not counted.
   std::vector<U8> image = compiledImage(folder, cases[2].text);
   U64 count = 0;
   std::vector<U8> cut(image.begin(), image.begin() + image.size() / 2);
   MemStream cutStream(U32(cut.size()), cut.data(), true, false);
   EXPECT_FALSE(CodeBlock::countDataBlockDeclarations(cutStream, count));
   image[0]--;
   MemStream oldStream(U32(image.size()), image.data(), true, false);
   EXPECT_FALSE(CodeBlock::countDataBlockDeclarations(oldStream, count));
}

TEST_F(ScriptFixture, AnObjectStatementStoppedBeforeItsRegistrationHoldsNothing)
{
   VL2Test::TempFolder folder;
   const std::vector<U8> image = compiledImage(folder, "new CodeBlockTestCounted(CutShort) { value = 1; };");
   const int aliveBefore = gCountedAlive;
   for (bool existing : {false, true})
   {
      SCOPED_TRACE(existing ? "taking over an existing object" : "making a new object");
      if (existing)
         eval("new CodeBlockTestCounted(CutShort);");
      StrongRefPtr<CodeBlock> block;
      ASSERT_TRUE(loadImage(image, &block));
      ASSERT_TRUE(cutAtFirst(*block, OP_REGISTER_OBJECT));
      block->interpret(0, block->name, nullptr, 0, nullptr, false, nullptr, -1);

      // A new object is gone; an existing one is let go, so that deleting it frees it.
      EXPECT_EQ(gCountedAlive, aliveBefore + (existing ? 1 : 0));
      SimObject* object = Sim::lookupObject("CutShort");
      ASSERT_EQ(object != nullptr, existing);
      if (object)
         object->deleteObject();
      EXPECT_EQ(gCountedAlive, aliveBefore);
   }
}

TEST_F(ScriptFixture, ArgumentEndsAndWordsPastTheLastOpcodeRunAsTheInstructionSetSays)
{
   VL2Test::TempFolder folder;
   StrongRefPtr<CodeBlock> block;

   // Ending a call argument and keeping two texts apart are one instruction under two numbers.
   ASSERT_TRUE(loadImage(compiledImage(folder, "$word = getWord(\"a b c\", 1) @ strlen(\"xyz\");"), &block));
   ASSERT_EQ(replaceOpcodes(*block, OP_PUSH_ARG, OP_STRING_ADVANCE_NUL), 3u);
   block->interpret(0, block->name, nullptr, 0, nullptr, false, nullptr, -1);
   EXPECT_STREQ(Con::readVariable("$word"), "b3");

   // A word past the last opcode ends the invocation with the top text as its result, also in the
   // middle of a function: here right after "top" was stored, before the number is pushed.
   ASSERT_TRUE(loadImage(
       compiledImage(folder, "function cutShort() { %s = \"top\"; %n = 5; return \"end\"; }"), &block));
   ASSERT_TRUE(cutAtFirst(*block, OP_PUSH_INT_CONST));
   block->interpret(0, block->name, nullptr, 0, nullptr, false, nullptr, -1);
   EXPECT_EQ(eval("return cutShort();"), "top");

   // Ended inside a loop, the invocation still closes the loops it opened, as a return does: the
   // caller's own loop goes on over its own words.
   ASSERT_TRUE(loadImage(compiledImage(folder, "function cutInLoop() { foreach$ (%w in \"x y z\") { %s = %w; "
                                               "%n = 5; } return \"end\"; }"),
                         &block));
   ASSERT_TRUE(cutAtFirst(*block, OP_PUSH_INT_CONST));
   block->interpret(0, block->name, nullptr, 0, nullptr, false, nullptr, -1);
   // (A loop left open would have the caller's loop step through the callee's words: the length
   // check keeps that from running on.)
   EXPECT_EQ(eval("%seen = \"\"; foreach$ (%v in \"a b c\") { %seen = %seen @ %v @ cutInLoop(); "
                  "if (strlen(%seen) > 12) break; } return %seen;"),
             "axbxcx");
}

TEST_F(ScriptFixture, LinesBreakpointsAndLocations)
{
   StrongRefPtr<CodeBlock> block = new CodeBlock();
   block->compileAndRun("lines.cs", "$a = 1;\n\n$b = 2;\n$c = 3;\n", true, -1);
   EXPECT_EQ(CodeBlock::findLoaded(gInternTable->intern("lines.cs", true)), block.get());
   EXPECT_STREQ(block->describeLocation(0), "lines.cs (1)");
   EXPECT_EQ(block->firstBreakableLineFrom(2), 3u);
   EXPECT_EQ(block->firstBreakableLineFrom(9), 0u);
   // Lines 1, 3 and 4: the runs (gap 0, length 1) and (gap 1, length 2).
   ASSERT_EQ(block->breakListSize, 4u);
   EXPECT_EQ(std::vector<U32>(block->breakList, block->breakList + 4), (std::vector<U32>{0, 1, 1, 2}));

   U32 line = 0;
   U32 opcode = 0;
   block->lineAtIp(block->lineBreakPairs[3], &line, &opcode);
   EXPECT_EQ(line, 3u);
   const U32 saved = block->code[block->lineBreakPairs[3]];
   EXPECT_FALSE(block->armBreakpointAtLine(2));
   EXPECT_TRUE(block->armBreakpointAtLine(3));
   EXPECT_EQ(block->code[block->lineBreakPairs[3]], U32(OP_BREAKPOINT));
   block->disarmBreakpointAtLine(3);
   EXPECT_EQ(block->code[block->lineBreakPairs[3]], saved);

   // A block of the same name replaces the older one in the list; the older one lives on.
   StrongRefPtr<CodeBlock> newer = new CodeBlock();
   newer->compileAndRun("lines.cs", "$d = 4;", true, -1);
   EXPECT_EQ(CodeBlock::findLoaded(gInternTable->intern("lines.cs", true)), newer.get());
   EXPECT_STREQ(CodeBlock().describeLocation(0), "<input> (0)");
}

TEST_F(ScriptFixture, LineAtIpCoversTheLastStatementButNothingBeforeTheFirstPair)
{
   // Five words; pairs at ip 1 (line 2) and ip 3 (line 4).
   StrongRefPtr<CodeBlock> block = new CodeBlock();
   block->codeSize = 5;
   block->lineBreakPairCount = 2;
   // Line words as a block ready to run holds them: the line above the opcode at its ip.
   block->code = new U32[9]{OP_RETURN_EMPTY,
                            OP_FLOAT_EQ,
                            OP_LEAVE_OBJECT,
                            OP_RETURN_STRING,
                            OP_RETURN_EMPTY,
                            2u << 8 | OP_FLOAT_EQ,
                            1,
                            4u << 8 | OP_RETURN_STRING,
                            3};
   block->lineBreakPairs = block->code + 5;

   struct Case
   {
      U32 ip, line, opcode;
   };
   // The word after the last pair belongs to the last statement's line; the error messages of that
   // statement name it rather than line 0.
   const Case cases[] = {{0, 0, OP_INVALID},       {1, 2, OP_FLOAT_EQ},      {2, 2, OP_FLOAT_EQ},
                         {3, 4, OP_RETURN_STRING}, {4, 4, OP_RETURN_STRING}, {5, 0, OP_INVALID}};
   for (const Case& c : cases)
   {
      U32 line = 99;
      U32 opcode = 99;
      block->lineAtIp(c.ip, &line, &opcode);
      EXPECT_EQ(line, c.line) << "ip " << c.ip;
      EXPECT_EQ(opcode, c.opcode) << "ip " << c.ip;
   }
   EXPECT_STREQ(block->describeLocation(0), "<input> (0)");
   EXPECT_STREQ(block->describeLocation(4), "<input> (4)");
}

TEST_F(ScriptFixture, ArgumentListTextNamesTheParameters)
{
   StrongRefPtr<CodeBlock> block = new CodeBlock();
   block->compileAndRun("args.cs", "function two(%first, %second) {}", false, -1);
   char text[256];
   block->argumentListText(text, sizeof(text), 0 + 1);
   EXPECT_STREQ(text, "string first, string second");
}

TEST_F(ScriptFixture, CompiledFileCorpusLoadsOrIsRefusedWithoutHarm)
{
   // The fuzz corpus of the compiled-file loader: compiled fixtures and inputs that once broke it.
   const std::string folder = VL2Test::sourcePath("/tests/fuzz/corpus/compiledFileFuzz");
   U32 files = 0;
   for (const char* name :
        {"lang_basics", "lang_interp", "lang_strings", "fall-off-the-end", "rewind-below-frame"})
   {
      std::vector<U8> bytes = readBytes(folder + "/" + name);
      ASSERT_FALSE(bytes.empty()) << name;
      files++;
      MemStream stream(U32(bytes.size()), bytes.data(), true, false);
      StrongRefPtr<CodeBlock> block = new CodeBlock();
      if (block->loadCompiled(name, stream) && !block->hasBackwardJump())
         block->interpret(0, block->name, nullptr, 0, nullptr, true, nullptr, -1);
   }
   EXPECT_EQ(files, 5u);
   EXPECT_EQ(gStringStack.frameCount(), 0u);
}

TEST_F(ScriptFixture, LoadedFunctionsGiveTheirLocalsPlaces)
{
   VL2Test::TempFolder folder;
   std::string many = "function many() {";
   for (int i = 0; i < 40; i++)
      many += " %m" + std::to_string(i) + " = " + std::to_string(i) + ";";
   many += " }\n";
   const std::string text = "function f(%a, %b, %a2) { %c = %a; $g = %b; %a = %c + 1;\n"
                            "foreach$ (%w in %a) %d = %w; %e[%c] = 1; return %c; }\n" +
                            many + "function noLocals() { return $g; }\n%top = 1;\n";
   std::vector<U8> image = compiledImage(folder, text.c_str());
   StrongRefPtr<CodeBlock> block;
   ASSERT_TRUE(loadImage(image, &block));
   ASSERT_NE(nullptr, block->frameLayouts);

   // Each declaration with a body, by the start of its operands; the layout's names in order.
   std::vector<std::vector<std::string>> layouts;
   std::vector<U32> declarations;
   for (U32 ip = 0; ip < block->codeSize;)
   {
      if (block->code[ip] == OP_DECLARE_FUNCTION)
      {
         declarations.push_back(ip + 1);
         std::vector<std::string> names;
         if (const FrameLayouts::Layout* layout = block->frameLayouts->atFunction(ip + 1))
            for (U32 i = 0; i < layout->count; i++)
               names.push_back(layout->names[i]);
         layouts.push_back(names);
      }
      const U32 size = ScriptMachine::instructionSize(block->code, block->codeSize, ip);
      ASSERT_GT(size, 0u);
      ip += size;
   }
   ASSERT_EQ(3u, layouts.size());
   // Parameters first, then the locals in order of first use; globals and joined names have none.
   EXPECT_EQ(layouts[0], (std::vector<std::string>{"%a", "%b", "%a2", "%c", "%w", "%d"}));
   ASSERT_EQ(size_t(FrameLayouts::MaxSlots), layouts[1].size());
   EXPECT_EQ("%m31", layouts[1].back());
   EXPECT_TRUE(layouts[2].empty());

   // Every selection of a local by a fixed name in f's body points at its name's place.
   U32 selections = 0;
   for (U32 ip = declarations[0] - 1; ip < block->code[declarations[0] + 7];)
   {
      const U32 opcode = block->code[ip];
      if (opcode == OP_SELECT_VAR || opcode == OP_SELECT_VAR_CREATE)
      {
         const std::string name = ScriptMachine::identifierAt(block->code, ip + 1);
         const S32 slot = block->frameLayouts->slotAt(ip + 1);
         if (name[0] == '$')
            EXPECT_EQ(-1, slot);
         else
         {
            ASSERT_GE(slot, 0) << name;
            EXPECT_EQ(layouts[0][size_t(slot)], name);
            selections++;
         }
      }
      ip += ScriptMachine::instructionSize(block->code, block->codeSize, ip);
   }
   EXPECT_GE(selections, 6u);
}
