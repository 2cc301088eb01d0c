/*
 * Turns script text into code words, either run at once by compileAndRun or written to a compiled
 * file by compileToStream and read back by loadCompiled. A block owns its string tables, float
 * tables and code, with the line pairs stored in the same allocation behind the code words.
 * Loading goes through CheckedReader and validateCode before identifier addresses are patched in,
 * and only then is the block named and linked into the list of loaded blocks. prepareForRunning
 * packs each line with its opcode, which the breakpoint methods and lineAtIp depend on. A second
 * list maps file extensions to parsers.
 */
#include "console/codeBlock.h"

#include "console/compiledForm.h"
#include "console/compiler.h"
#include "console/console.h"
#include "console/frameLayout.h"
#include "console/nodeMemory.h"
#include "console/scriptEval.h"
#include "console/scriptGrammar.h"
#include "console/scriptLexer.h"
#include "console/telnetDebugger.h"
#include "core/stream/memStream.h"
#include "core/stream/replacementFileStream.h"
#include "core/stream/stream.h"
#include "core/strings/stringFunctions.h"
#include "core/util/vector.h"
#include "core/volume.h"
#include "platform/platformAssert.h"
#include "platform/platformFile.h"
#include "platform/platformFilePaths.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Newest block first, chained through nextFile. The list holds plain pointers, so a named block
// has to unlink itself before it dies.
CodeBlock* gLoadedHead = nullptr;
ScriptParser* gParsers = nullptr;
// Points at an entry of gParsers and owns nothing.
ScriptParser* gDefaultParser = nullptr;

/// Line words hold the line above the saved opcode.
const U32 LineShift = 8;
const U32 OpcodeMask = 0xFF;
/// A tagged-string entry is rewritten in place: the tag byte, the id and a terminator.
const U32 TaggedEntrySize = 7;

StringTableEntry internCase(const char* text)
{
   InternTable::createGlobal();
   return gInternTable->intern(text, true);
}

/// The part of 'path' after 'folder' and its separator, or null when it does not start with it.
const char* pathBelow(const char* path, const char* folder)
{
   // The comparison ignores case, and the match has to end at a separator: with folder "c:/game",
   // "c:/game/base/x" gives "base/x", while "c:/games/x" gives null. A folder that itself ends in
   // a slash, such as "c:/", also counts.
   const U32 length = folder ? U32(std::strlen(folder)) : 0;
   if (length == 0 || compareTextNoCaseN(path, folder, length) != 0)
      return nullptr;
   if (path[length] == '/')
      return path + length + 1;
   return folder[length - 1] == '/' ? path + length : nullptr;
}

ScriptParser* requireParser(const char* fileName)
{
   ScriptParser* parser = ScriptParser::forFile(fileName);
   AssertISV(parser,
             formatToScratch("CodeBlock::compile - no parser available for '%s'!", fileName ? fileName : ""));
   return parser;
}

/// Parses 'text' with the parser of its file; the statement list, or null on a syntax error (which
/// the parser has reported).
StmtNode* parseText(const char* fileName, const char* text, bool* ok)
{
   // Dropping the old list first keeps statements of an earlier parse out of this result.
   ScriptGrammar::clearStatementList();
   ScriptParser* parser = requireParser(fileName);
   *ok = false;
   if (!parser)
      return nullptr;
   parser->setScanBuffer(text, fileName);
   parser->restart();
   parser->parse();
   *ok = !ScriptLexer::syntaxError;
   // An empty script can give a null list with *ok true, so callers that must tell it from a
   // syntax error look at *ok.
   return *ok ? ScriptGrammar::statementList() : nullptr;
}

// --- compiled files ---------------------------------------------------------------------------------------

/// Code words below 255 take one byte; the others the byte 255 and the word.
void writeCodeWord(Stream& stream, U32 word)
{
   // 254 is written as one byte, but 255 takes five, because the byte 255 alone announces a full
   // word.
   if (word < 0xFF)
   {
      stream.writeByte(U8(word));
      return;
   }
   stream.writeByte(U8(0xFF));
   stream.writeU32(word);
}

/// Reads from a stream, refusing any count that the rest of the stream cannot hold.
class CheckedReader
{
public:
   // The first failure sticks: later reads leave the stream alone and give zero, so a caller may
   // read several values and test ok() once.
   explicit CheckedReader(Stream& stream) : mStream(stream) {}

   bool ok() const { return mOk; }
   U32 remaining()
   {
      const U32 size = mStream.totalSize();
      const U32 position = mStream.tell();
      return size > position ? size - position : 0;
   }
   bool fits(U64 count, U64 unitSize)
   {
      // The product is formed in 64 bits, so a huge count from the file cannot wrap around to a
      // small size and pass.
      if (mOk && count * unitSize > remaining())
         mOk = false;
      return mOk;
   }
   U32 readU32()
   {
      U32 value = 0;
      if (mOk && !mStream.readU32(value))
         mOk = false;
      return mOk ? value : 0;
   }
   bool readBytes(U32 count, void* buffer)
   {
      if (mOk && count && !mStream.readBytes(count, buffer))
         mOk = false;
      return mOk;
   }
   U32 readCodeWord()
   {
      U8 byte = 0;
      if (mOk && !mStream.readByte(byte))
         mOk = false;
      // After a failed read the byte is still zero, so the result is zero and no further word is
      // read.
      return byte == 0xFF ? readU32() : byte;
   }

private:
   Stream& mStream;
   bool mOk = true;
};

char* readStringTable(CheckedReader& reader, U32* size)
{
   *size = reader.readU32();
   // A size that does not fit stays in *size although no table is returned. The reader has failed
   // by then, and readTablesAndCode rejects the block before the size is used.
   if (*size == 0 || !reader.fits(*size, 1))
      return nullptr;
   char* table = new char[*size];
   reader.readBytes(*size, table);
   // Returned even after a short read, so that the block owns the memory and frees it.
   return table;
}

F64* readFloatTable(CheckedReader& reader, U32* count)
{
   *count = reader.readU32();
   if (*count == 0 || !reader.fits(*count, sizeof(F64)))
      return nullptr;
   F64* table = new F64[*count];
   // fits() has bounded the byte count by the rest of the stream, so this 32-bit product cannot
   // overflow.
   reader.readBytes(*count * U32(sizeof(F64)), table);
   return table;
}

void writeIdentifierAddress(U32* code, U32 index, StringTableEntry text)
{
   // Widening to 64 bits first keeps the shift by 32 valid where pointers have 32 bits; the high
   // word is then zero. The low word comes first.
   const U64 address = U64(reinterpret_cast<uintptr_t>(text));
   code[index] = U32(address);
   code[index + 1] = U32(address >> 32);
}

using ScriptMachine::identifierAt;

/// Writes the image of a compiled file to 'path' through a file beside it that replaces it whole,
/// so a reader never sees half a file.
bool writeFileAtomically(const char* path, const void* bytes, U32 size)
{
   ReplacementFileStream stream;
   // The commit is reached only when opening and writing both succeeded.
   return stream.openReplacing(path) && stream.writeBytes(size, bytes) && stream.commit();
}
} // namespace

// --- life
// ----------------------------------------------------------------------------------------------------

CodeBlock::CodeBlock() = default;

CompiledForm::~CompiledForm()
{
   ScriptMachine::destroyLoops(loops);
   ScriptMachine::destroyWholes(functions);
}

CodeBlock::~CodeBlock()
{
   AssertFatal(refCount() == 0, "References still exist");
   // unlinkLoaded writes saved opcodes back into the code words, so it must run before the code is
   // deleted. A block without a name was not linked by this file's methods.
   if (name)
      unlinkLoaded();
   freeTables();
   delete frameLayouts;
   // Frees the line pairs too, since lineBreakPairs points into this array.
   delete[] code;
   delete[] breakList;
   code = nullptr;
   breakList = nullptr;
}

void CodeBlock::freeTables()
{
   delete[] globalStrings;
   delete[] functionStrings;
   delete[] globalFloats;
   delete[] functionFloats;
   globalStrings = functionStrings = nullptr;
   globalFloats = functionFloats = nullptr;
   globalStringsSize = functionStringsSize = 0;
   globalFloatCount = functionFloatCount = 0;
}

// --- the list of loaded blocks
// ---------------------------------------------------------------------------------

CodeBlock* CodeBlock::findLoaded(StringTableEntry blockName)
{
   // Names are compared as pointers, so blockName has to be interned the same way as the blocks'
   // names.
   for (CodeBlock* walk = gLoadedHead; walk; walk = walk->nextFile)
      if (walk->name == blockName)
         return walk;
   return nullptr;
}

CodeBlock* CodeBlock::firstLoaded()
{
   return gLoadedHead;
}

void CodeBlock::linkLoaded()
{
   // Keeps at most one block per name in the list. The older one is taken out but not deleted,
   // since others may still hold references to it; its breakpoints are removed while its pairs and
   // code still exist.
   for (CodeBlock** link = &gLoadedHead; *link; link = &(*link)->nextFile)
   {
      if ((*link)->name == name)
      {
         CodeBlock* older = *link;
         older->disarmAllBreakpoints();
         *link = older->nextFile;
         older->nextFile = nullptr;
         break;
      }
   }
   nextFile = gLoadedHead;
   gLoadedHead = this;
}

void CodeBlock::unlinkLoaded()
{
   disarmAllBreakpoints();
   for (CodeBlock** link = &gLoadedHead; *link; link = &(*link)->nextFile)
   {
      if (*link == this)
      {
         *link = nextFile;
         break;
      }
   }
   nextFile = nullptr;
}

// --- the running block
// --------------------------------------------------------------------------------------------

CodeBlock* CodeBlock::sRunning = nullptr;
// Grows when code is prepared to run and at every call that arms breakpoints, even if
// armBreakpointAtLine finds no such line. Disarming leaves it unchanged.
U32 CodeBlock::sBreakpointArmings = 1;

StringTableEntry CodeBlock::runningName()
{
   return sRunning ? sRunning->name : nullptr;
}

StringTableEntry CodeBlock::runningFullPath()
{
   return sRunning ? sRunning->fullPath : nullptr;
}

namespace Con
{
// The mod is the first folder of the path: "base/scripts/a.cs" gives "base". A full path is first
// cut down to the part below the main script directory; one outside it, or a path without a
// folder, gives null.
StringTableEntry modNameFromPath(const char* path)
{
   if (!path)
      return nullptr;
   const char* rest = path;
   if (Platform::isFullPath(path))
   {
      rest = pathBelow(path, Platform::mainScriptDirectory());
      if (!rest)
         return nullptr;
   }
   const char* slash = std::strchr(rest, '/');
   if (!slash)
      return nullptr;
   return gInternTable->internBytes(rest, U32(slash - rest));
}
} // namespace Con

void CodeBlock::setNamesFrom(const char* fileName)
{
   char expanded[1024];
   // Interning copies the expanded text out of the stack buffer, so fullPath stays valid after
   // this method returns.
   if (Platform::isFullPath(fileName))
      fullPath = internCase(fileName);
   else
      fullPath = internCase(
          Platform::expandToFullPath(fileName, expanded, sizeof(expanded), Platform::currentDirectory()));

   // The main script directory takes precedence over the current one. A path below neither, such
   // as one that is already relative, becomes the name as given.
   const char* relative = pathBelow(fileName, Platform::mainScriptDirectory());
   if (!relative)
      relative = pathBelow(fileName, Platform::currentDirectory());
   name = internCase(relative ? relative : fileName);
   modPath = Con::modNameFromPath(fileName);
}

// --- compiling
// --------------------------------------------------------------------------------------------------

bool CodeBlock::compileToStream(Stream& stream, const char* scriptFileName, const char* text)
{
   Compiler::resetNodeMemory();
   // Interned addresses differ from one process to the next, so a compiled file records where
   // identifiers are used, and loadCompiled fills in the addresses.
   Compiler::setIdentMode(Compiler::RecordIdentUses);
   bool parsed = false;
   StmtNode* statements = parseText(scriptFileName, text, &parsed);
   // Tests the parse result and not the list, so an empty script still produces a compiled file.
   if (!parsed)
   {
      Compiler::resetNodeMemory();
      return false;
   }

   CodeStream code;
   // compileProgram fills the tables written below, so it has to run first.
   const U32 lastIp = Compiler::compileProgram(statements, code);
   U32 collectedSize = 0;
   U32 lineWords = 0;
   // One array holds the code words followed by the line words, two per pair; it is released
   // below.
   U32* words = code.collect(&collectedSize, &lineWords);

   // The order of these writes is the file format. readTablesAndCode reads the four tables, both
   // counts, the code and the pairs in the same order, and loadCompiled reads the identifiers
   // last.
   stream.writeU32(U32(Version));
   Compiler::globalStringTable().write(stream);
   Compiler::functionStringTable().write(stream);
   Compiler::globalFloatTable().write(stream);
   Compiler::functionFloatTable().write(stream);
   // A mismatch is only reported; the file is still written with the collected size.
   if (lastIp + 1 != collectedSize)
      Con::errorPrintf("CodeBlock::compile - precompile size mismatch, a precompile/compile function pair is "
                       "probably mismatched. (off by %i)",
                       S32(collectedSize) - S32(lastIp + 1));
   stream.writeU32(collectedSize);
   stream.writeU32(lineWords / 2);
   for (U32 i = 0; i < collectedSize; i++)
      writeCodeWord(stream, words[i]);
   for (U32 i = 0; i < lineWords; i++)
      stream.writeU32(words[collectedSize + i]);
   Compiler::identTable().write(stream);
   delete[] words;
   Compiler::resetNodeMemory();
   return true;
}

bool CodeBlock::compile(const char* compiledFileName, const char* scriptFileName, const char* text)
{
   // The image is built in memory first, so a syntax error leaves an existing compiled file as it
   // was.
   MemStream image(64 * 1024, true, true);
   return compileToStream(image, scriptFileName, text) &&
          writeFileAtomically(compiledFileName, image.getBuffer(), image.tell());
}

const char* CodeBlock::compileAndRun(const char* fileName, const char* text, bool noCalls, S32 setFrame,
                                     bool* parsed)
{
   // This code runs in the same process, so interned addresses can go straight into the code
   // words.
   Compiler::setIdentMode(Compiler::WriteIdentAddresses);
   Compiler::resetNodeMemory();
   if (fileName)
   {
      // Naming comes before linking because linkLoaded looks for an older block with the same
      // name.
      setNamesFrom(fileName);
      linkLoaded();
   }

   bool parsedText = false;
   StmtNode* statements = parseText(fileName, text, &parsedText);
   if (parsed)
      *parsed = parsedText;
   // Covers both a syntax error and an empty script; *parsed tells the caller which one it was.
   if (!statements)
   {
      Compiler::resetNodeMemory();
      return "";
   }

   CodeStream stream;
   const U32 lastIp = Compiler::compileProgram(statements, stream);
   // The tables have to be copied into the block before resetNodeMemory, and before another
   // compilation fills them again.
   globalStringsSize = Compiler::globalStringTable().totalSize();
   globalStrings = Compiler::globalStringTable().build();
   functionStringsSize = Compiler::functionStringTable().totalSize();
   functionStrings = Compiler::functionStringTable().build();
   globalFloatCount = Compiler::globalFloatTable().count();
   globalFloats = Compiler::globalFloatTable().build();
   functionFloatCount = Compiler::functionFloatTable().count();
   functionFloats = Compiler::functionFloatTable().build();
   U32 lineWords = 0;
   code = stream.collect(&codeSize, &lineWords);
   lineBreakPairCount = lineWords / 2;
   // Not an allocation of its own: the pairs start right behind the last code word.
   lineBreakPairs = code + codeSize;
   Compiler::resetNodeMemory();

   // Without a file name or line pairs there is nothing for the debugger to arm, so only the frame
   // layouts are built and the counter raised.
   if (lineBreakPairCount && fileName)
      prepareForRunning();
   else
   {
      delete frameLayouts;
      frameLayouts = FrameLayouts::build(code, codeSize);
      sBreakpointArmings++;
   }
   if (lastIp + 1 != codeSize)
      Con::warnPrintf("precompile size mismatch, precompile: %d compile: %d", codeSize, lastIp);

   // Runs from the first code word. A name is passed on only for code that came from a file.
   return interpret(0, fileName ? name : nullptr, nullptr, 0, nullptr, noCalls, nullptr, setFrame);
}

// --- loading
// ----------------------------------------------------------------------------------------------------

namespace
{
/// Reads the tables and code words of a compiled file whose version word was read; false when they
/// do not fit the stream. Loading and counting what a file declares share it.
bool readTablesAndCode(CheckedReader& reader, CodeBlock& block)
{
   // Results go straight into the block's fields, so its destructor frees whatever was read before
   // a failure. A file with a code size of zero is refused, because no code array is made for it.
   U32& codeSize = block.codeSize;
   U32& lineBreakPairCount = block.lineBreakPairCount;
   block.globalStrings = readStringTable(reader, &block.globalStringsSize);
   block.functionStrings = readStringTable(reader, &block.functionStringsSize);
   block.globalFloats = readFloatTable(reader, &block.globalFloatCount);
   block.functionFloats = readFloatTable(reader, &block.functionFloatCount);

   codeSize = reader.readU32();
   lineBreakPairCount = reader.readU32();
   // Every code word takes at least one byte, every pair eight.
   if (reader.fits(codeSize, 1) && reader.fits(lineBreakPairCount, 8) && codeSize)
   {
      // The size is summed in 64 bits, so two large counts cannot wrap to a small allocation.
      // Pairs stay behind the code, as compileAndRun lays them out.
      block.code = new U32[U64(codeSize) + 2 * U64(lineBreakPairCount)];
      for (U32 i = 0; i < codeSize && reader.ok(); i++)
         block.code[i] = reader.readCodeWord();
      block.lineBreakPairs = block.code + codeSize;
      reader.readBytes(lineBreakPairCount * 8, block.lineBreakPairs);
   }
   return reader.ok() && block.code;
}
} // namespace

// Counts creations in the code, not executions: one inside a loop counts once. The temporary block
// is never named or linked, and its identifiers stay unpatched, since only the flag word is
// needed. Any failure returns false with a count of zero.
bool CodeBlock::countDataBlockDeclarations(Stream& stream, U64& count)
{
   count = 0;
   U32 version = 0;
   if (!stream.readU32(version) || version != Version)
      return false;
   CheckedReader reader(stream);
   StrongRefPtr<CodeBlock> block = new CodeBlock();
   // validateCode must pass before the walk below: it proves that no instruction has size zero,
   // which would stop the loop from advancing, and that operands lie inside the code.
   if (!readTablesAndCode(reader, *block) || !block->validateCode())
      return false;
   // Every datablock is made by an object creation whose datablock flag is set: the first operand
   // after the parent name's identifier.
   for (U32 ip = 0; ip < block->codeSize;
        ip += ScriptMachine::instructionSize(block->code, block->codeSize, ip))
      if (block->code[ip] == OP_NEW_OBJECT && block->code[ip + 3] != 0)
         count++;
   return true;
}

// Expects the stream just after the version word. A damaged file returns false before the block is
// named or linked, so it does not displace a loaded block of the same name.
bool CodeBlock::loadCompiled(const char* fileName, Stream& stream)
{
   CheckedReader reader(stream);
   bool valid = readTablesAndCode(reader, *this) && validateCode();
   const U32 identifierCount = reader.readU32();
   // Each entry takes at least eight bytes, an offset and a use count.
   valid = valid && reader.fits(identifierCount, 8);
   std::vector<bool> slots;
   if (valid)
   {
      // Identifier uses may only name the first word of an identifier operand.
      slots.assign(codeSize, false);
      // Marks the first word of every identifier operand. A list operand starts with its count:
      // with count 2 at word 11, words 12 and 14 are marked and words 12 to 15 cleared.
      for (U32 ip = 0; ip < codeSize;)
      {
         const U32 size = ScriptMachine::instructionSize(code, codeSize, ip);
         U32 at = ip + 1;
         for (const char* kind = ScriptMachine::operandLayout(code[ip]); *kind; kind++)
         {
            const U32 count = *kind == 'a' ? code[at++] : *kind == 'i' ? 1 : 0;
            for (U32 i = 0; i < count; i++, at += 2)
            {
               // Only the identifier list may put addresses here.
               slots[at] = true;
               code[at] = code[at + 1] = 0;
            }
            if (*kind != 'a' && *kind != 'i')
               at++;
         }
         ip += size;
      }
   }
   for (U32 i = 0; i < identifierCount && valid; i++)
   {
      const U32 offset = reader.readU32();
      const U32 useCount = reader.readU32();
      if (!reader.fits(useCount, 4))
      {
         valid = false;
         break;
      }
      // An offset outside the table falls back to the interned empty text instead of reading past
      // the table's end.
      StringTableEntry text = offset < globalStringsSize ? gInternTable->intern(globalStrings + offset)
                                                         : gInternTable->intern("");
      for (U32 use = 0; use < useCount && valid; use++)
      {
         const U32 index = reader.readU32();
         // Only marked words may be patched, so a use cannot overwrite an opcode, a count or a
         // jump target. The second word of the address also fits, because validateCode has checked
         // the size of the instruction.
         valid = reader.ok() && index < codeSize && slots[index];
         if (valid)
            writeIdentifierAddress(code, index, text);
      }
   }

   // Runs after patching: operands that no entry named are still zero from the walk above and are
   // found here.
   valid = valid && namesAllIdentifiers();
   if (!valid)
   {
      Con::errorPrintf("CodeBlock::loadCompiled - %s is damaged and was not loaded.", fileName);
      return false;
   }
   setNamesFrom(fileName);
   linkLoaded();
   if (lineBreakPairCount)
      prepareForRunning();
   return true;
}

// Works in two passes. The first finds the instruction starts and the region of each; the second
// checks operands against the tables and regions, and needs the first complete because jumps may
// lead forward. Expects at least one code word, which readTablesAndCode guarantees.
bool CodeBlock::validateCode() const
{
   // Tables must end with a terminator so every offset reads a terminated text.
   if ((globalStringsSize && globalStrings[globalStringsSize - 1]) ||
       (functionStringsSize && functionStrings[functionStringsSize - 1]))
      return false;

   // Region of each instruction start: 0 for top-level code, else 1 + the declaration's ip.
   // Execution must never run off a region: the last instruction of a function body and of the
   // code ends the invocation or jumps.
   auto endsFlow = [](U32 opcode)
   {
      return opcode == OP_RETURN_STRING || opcode == OP_RETURN_EMPTY || opcode == OP_JUMP ||
             opcode >= OP_INVALID;
   };
   // Words that do not start an instruction keep the value -1. The 1 added to the declaration's ip
   // keeps a function declared at word 0 apart from top-level code.
   std::vector<U32> region(codeSize, U32(-1));
   U32 functionEnd = 0;
   U32 functionRegion = 0;
   U32 previous = 0;
   for (U32 ip = 0; ip < codeSize;)
   {
      const U32 size = ScriptMachine::instructionSize(code, codeSize, ip);
      // A breakpoint opcode in a file would have no original opcode to restore, as
      // prepareForRunning would save the breakpoint itself.
      if (size == 0 || code[ip] == OP_BREAKPOINT)
         return false;
      if (functionRegion && ip >= functionEnd)
      {
         // The body must end exactly between two instructions, and its last one must not fall
         // through. An empty body fails too, because the previous instruction is then the
         // declaration.
         if (ip != functionEnd || !endsFlow(code[previous]))
            return false;
         functionRegion = 0;
      }
      previous = ip;
      region[ip] = functionRegion;
      if (code[ip] == OP_DECLARE_FUNCTION)
      {
         const U32 end = code[ip + 8];
         // Declarations cannot nest inside a body, and the end must lie after the declaration and
         // still inside the code.
         if (functionRegion || end < ip + size || end >= codeSize)
            return false;
         // Without this flag no body region is opened, and the words up to the end count as
         // top-level code.
         if (code[ip + 7] & 1)
         {
            functionRegion = ip + 1;
            functionEnd = end;
         }
      }
      ip += size;
   }
   // An open region here means that the code ran out before the body's end was reached.
   if (functionRegion || !endsFlow(code[previous]))
      return false;

   for (U32 ip = 0; ip < codeSize; ip += ScriptMachine::instructionSize(code, codeSize, ip))
   {
      const bool inFunction = region[ip] != 0;
      // Functions and top-level code have separate tables, so the same offset can be valid in one
      // and out of range in the other.
      const U32 stringLimit = inFunction ? functionStringsSize : globalStringsSize;
      const U32 floatLimit = inFunction ? functionFloatCount : globalFloatCount;
      U32 at = ip + 1;
      for (const char* kind = ScriptMachine::operandLayout(code[ip]); *kind; kind++)
      {
         const U32 word = code[at];
         switch (*kind)
         {
         case 'a':
            at += 1 + 2 * word;
            continue;
         case 'i':
            at += 2;
            continue;
         case 's':
            // A tagged entry needs room for its rewrite: in a table of 20 bytes offset 13 passes
            // and 14 fails.
            if (word >= stringLimit ||
                (code[ip] == OP_LOAD_TAGGED_STRING && word + TaggedEntrySize > stringLimit))
               return false;
            break;
         case 'f':
            if (word >= floatLimit)
               return false;
            break;
         case 't':
         {
            // The end of a declaration leads back to top-level code; other jumps stay in their region.
            const bool declarationEnd = code[ip] == OP_DECLARE_FUNCTION;
            // A target in the middle of an instruction has region -1, which matches neither case,
            // so it is refused as well.
            if (word >= codeSize || region[word] != (declarationEnd ? 0 : region[ip]))
               return false;
            break;
         }
         default:
            break;
         }
         at++;
      }
   }

   // Arming overwrites the word at a pair's ip, so that word must be an opcode and not an operand.
   for (U32 i = 0; i < lineBreakPairCount; i++)
      if (lineBreakPairs[2 * i + 1] >= codeSize || region[lineBreakPairs[2 * i + 1]] == U32(-1))
         return false;
   return true;
}

bool CodeBlock::namesAllIdentifiers() const
{
   // Namespace and package operands may be empty; every other identifier names something.
   for (U32 ip = 0; ip < codeSize; ip += ScriptMachine::instructionSize(code, codeSize, ip))
   {
      U32 at = ip + 1;
      U32 operand = 0;
      for (const char* kind = ScriptMachine::operandLayout(code[ip]); *kind; kind++, operand++)
      {
         if (*kind == 'a')
         {
            const U32 count = code[at++];
            for (U32 i = 0; i < count; i++, at += 2)
               if (!identifierAt(code, at))
                  return false;
            continue;
         }
         if (*kind != 'i')
         {
            at++;
            continue;
         }
         // The operand index counts from zero: for a declaration, operand 0 is the function's name
         // and stays required.
         const bool optional = (code[ip] == OP_DECLARE_FUNCTION && operand > 0) ||
                               ((code[ip] == OP_CALL || code[ip] == OP_CALL_RESOLVE) && operand == 1);
         if (!optional && !identifierAt(code, at))
            return false;
         at += 2;
      }
   }
   return true;
}

// --- lines and breakpoints
// -----------------------------------------------------------------------------------

void CodeBlock::prepareForRunning()
{
   // Runs of consecutive lines, each as the gap after the previous run and its length.
   Vector<U32> runs;
   U32 previousEnd = 0;
   U32 runStart = 0;
   U32 runEnd = 0;
   for (U32 i = 0; i <= lineBreakPairCount; i++)
   {
      const bool last = i == lineBreakPairCount;
      const U32 line = last ? 0 : lineBreakPairs[2 * i];
      if (!last && i > 0 && (line == runEnd || line == runEnd + 1))
      {
         runEnd = line;
         continue;
      }
      if (i > 0)
      {
         runs.push_back(runStart - previousEnd - 1);
         runs.push_back(runEnd - runStart + 1);
         previousEnd = runEnd;
      }
      runStart = runEnd = line;
   }
   delete[] breakList;
   breakListSize = runs.size();
   breakList = new U32[breakListSize ? breakListSize : 1];
   for (U32 i = 0; i < breakListSize; i++)
      breakList[i] = runs[i];

   for (U32 i = 0; i < lineBreakPairCount; i++)
   {
      U32* pair = lineBreakPairs + 2 * i;
      pair[0] = (pair[0] << LineShift) | (code[pair[1]] & OpcodeMask);
   }
   delete frameLayouts;
   frameLayouts = FrameLayouts::build(code, codeSize);
   sBreakpointArmings++;
   // Pending breakpoints of this file are armed now.
   if (TelnetDebugger* debugger = TelnetDebugger::instance())
      debugger->onCodeBlockAdded(this);
}

const char* CodeBlock::describeLocation(U32 ip) const
{
   // Shared by all calls, so the text lasts only until the next one.
   static char sBuffer[256];
   U32 line = 0;
   U32 opcode = 0;
   lineAtIp(ip, &line, &opcode);
   std::snprintf(sBuffer, sizeof(sBuffer), "%s (%d)", name ? name : "<input>", S32(line));
   return sBuffer;
}

// Finds the last pair at or before ip by binary search, which relies on the pairs being in
// ascending ip order. Without such a pair the line is 0 and the opcode OP_INVALID. The opcode is
// the saved one, so it is right even while a breakpoint covers it.
void CodeBlock::lineAtIp(U32 ip, U32* line, U32* opcode) const
{
   *line = 0;
   *opcode = OP_INVALID;
   // Code after the last pair (the rest of a file's last statement) belongs to that pair's line.
   if (!lineBreakPairCount || ip < lineBreakPairs[1] || ip >= codeSize)
      return;
   U32 low = 0;
   U32 high = lineBreakPairCount - 1;
   while (low < high)
   {
      // Rounding up makes low advance when only two pairs are left. For pairs at ips 0, 5 and 9
      // and ip 7, the middle is pair 1, then pair 2, and the search ends at pair 1.
      const U32 middle = (low + high + 1) / 2;
      if (lineBreakPairs[2 * middle + 1] <= ip)
         low = middle;
      else
         high = middle - 1;
   }
   *line = lineBreakPairs[2 * low] >> LineShift;
   *opcode = lineBreakPairs[2 * low] & OpcodeMask;
}

U32 CodeBlock::firstBreakableLineFrom(U32 line) const
{
   for (U32 i = 0; i < lineBreakPairCount; i++)
      if ((lineBreakPairs[2 * i] >> LineShift) >= line)
         return lineBreakPairs[2 * i] >> LineShift;
   return 0;
}

void CodeBlock::armAllBreakpoints()
{
   sBreakpointArmings++;
   // Only the opcode word is replaced; operands stay in place and the original opcode remains in
   // the pair.
   for (U32 i = 0; i < lineBreakPairCount; i++)
      code[lineBreakPairs[2 * i + 1]] = OP_BREAKPOINT;
}

void CodeBlock::disarmAllBreakpoints()
{
   for (U32 i = 0; i < lineBreakPairCount; i++)
      code[lineBreakPairs[2 * i + 1]] = lineBreakPairs[2 * i] & OpcodeMask;
}

// Arms just the first pair of the line, the same one that disarmBreakpointAtLine restores. Returns
// false when no pair has exactly this line.
bool CodeBlock::armBreakpointAtLine(U32 line)
{
   sBreakpointArmings++;
   for (U32 i = 0; i < lineBreakPairCount; i++)
   {
      if ((lineBreakPairs[2 * i] >> LineShift) == line)
      {
         code[lineBreakPairs[2 * i + 1]] = OP_BREAKPOINT;
         return true;
      }
   }
   return false;
}

void CodeBlock::disarmBreakpointAtLine(U32 line)
{
   for (U32 i = 0; i < lineBreakPairCount; i++)
   {
      if ((lineBreakPairs[2 * i] >> LineShift) == line)
      {
         code[lineBreakPairs[2 * i + 1]] = lineBreakPairs[2 * i] & OpcodeMask;
         return;
      }
   }
}

bool CodeBlock::hasBackwardJump() const
{
   for (U32 ip = 0; ip < codeSize; ip += ScriptMachine::instructionSize(code, codeSize, ip))
   {
      U32 at = ip + 1;
      for (const char* kind = ScriptMachine::operandLayout(code[ip]); *kind; kind++)
      {
         // A jump to itself counts as backward too, so a target equal to ip is enough.
         if (*kind == 't' && code[at] <= ip)
            return true;
         at += *kind == 'i' ? 2 : *kind == 'a' ? 1 + 2 * code[at] : 1;
      }
   }
   return false;
}

void CodeBlock::argumentListText(char* buffer, U32 size, U32 functionOffset) const
{
   if (size == 0)
      return;
   buffer[0] = 0;
   // Too short a code gives an empty text, as the count could not be read.
   if (functionOffset + 8 >= codeSize)
      return;
   const U32 count = code[functionOffset + 8];
   std::string text;
   // Each argument takes two words, and the bound makes sure that the second one still lies inside
   // the code.
   for (U32 i = 0; i < count && functionOffset + 10 + 2 * i < codeSize; i++)
   {
      StringTableEntry argument = identifierAt(code, functionOffset + 9 + 2 * i);
      if (i)
         text += ", ";
      text += "string ";
      // Skips the first character of the stored name and prints the rest.
      text += (argument && argument[0]) ? argument + 1 : "JUNK";
   }
   std::snprintf(buffer, size, "%s", text.c_str());
}

void CodeBlock::reloadWatchedScript(const char* path)
{
   // The reference keeps the block alive while it runs; afterwards it survives only if something
   // else holds one.
   StrongRefPtr<CodeBlock> block = new CodeBlock();
   void* text = nullptr;
   U32 size = 0;
   if (!Korvex::FS::readWholeFile(Korvex::Path::fromString(path), text, size, true) || !text)
   {
      delete[] static_cast<char*>(text);
      return;
   }
   block->compileAndRun(internCase(path), static_cast<const char*>(text), false, 0);
   // The text must stay valid through compileAndRun, which scans it.
   delete[] static_cast<char*>(text);
}

// --- parsers
// ------------------------------------------------------------------------------------------------------

bool ScriptParser::add(const char* extension, const char* (*currentFile)(), S32 (*currentLine)(),
                       S32 (*parse)(), void (*restart)(), void (*setScanBuffer)(const char*, const char*),
                       bool isDefault)
{
   ScriptParser* parser = new ScriptParser();
   parser->extension = extension;
   parser->currentFile = currentFile;
   parser->currentLine = currentLine;
   parser->parse = parse;
   parser->restart = restart;
   parser->setScanBuffer = setScanBuffer;
   // New parsers go to the front, so a later one with the same extension is found first. The last
   // one added as default replaces an earlier default.
   parser->next = gParsers;
   gParsers = parser;
   if (isDefault)
      gDefaultParser = parser;
   return true;
}

ScriptParser* ScriptParser::forFile(const char* fileName)
{
   // Takes the text after the last dot and ignores case, so "ui/main.GUI" looks for "gui". No file
   // name, no dot or an unknown extension leads to the default parser, which is null if none was
   // added.
   const char* dot = fileName ? std::strrchr(fileName, '.') : nullptr;
   if (dot)
   {
      for (ScriptParser* walk = gParsers; walk; walk = walk->next)
         if (compareTextNoCase(walk->extension, dot + 1) == 0)
            return walk;
   }
   return gDefaultParser;
}

void ScriptParser::freeAll()
{
   while (gParsers)
   {
      // The next pointer is read before its owner is deleted.
      ScriptParser* next = gParsers->next;
      delete gParsers;
      gParsers = next;
   }
   // The default was one of the parsers just deleted, so it must not be kept.
   gDefaultParser = nullptr;
}
