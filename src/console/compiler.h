#pragma once

// Code generation: walks the syntax tree (ast.h) and produces what a code block holds: 32-bit code
// words (opcodes.h), a global and a function string table, a global and a function float table,
// the identifier table and the line entries that map code positions to source lines.
//
// Every expression is compiled for a requested value kind; a node produces it directly or emits a
// conversion, and constants are converted at compile time. Top-level code uses the global tables,
// function bodies the function tables; every identifier is also entered in the global string table.
//
// One compilation, as a code block runs it:
//   Compiler::resetNodeMemory(); ScriptLexer::setScanBuffer(text, file); ScriptLexer::restart();
//   ScriptGrammar::parse();  // nothing to compile when ScriptLexer::syntaxError is set
//   CodeStream stream; U32 ip = Compiler::compileProgram(ScriptGrammar::statementList(), stream);
//   U32* code = stream.collect(&codeSize, &lineWords);  // ip + 1 == codeSize
//   ... take the tables (build or write), then Compiler::resetNodeMemory().
// The tables keep their texts in node memory, so node memory is reset only after they are used.
// All of it is process-wide state of the main thread; compilations do not nest.

#include "console/ast.h"
#include "console/opcodes.h"
#include "core/util/vector.h"
#include "platform/types.h"

#include <string>
#include <unordered_map>

class Stream;

/// The texts of one table, laid out one after another at the offsets that code refers to.
class CompilerStringTable
{
public:
   /// The offset of 'text': an existing entry with the same tagged flag and the same text (exactly,
   /// or ignoring case when !caseSensitive), else a new entry at the end. A tagged entry takes at
   /// least 7 bytes, so that the interpreter can later write the tag byte 1, the tag number (up to
   /// five digits) and the terminator over it; the room beyond the text is zero.
   U32 add(const char* text, bool caseSensitive, bool tagged);
   /// The offset of the untagged text "%d" of the value.
   U32 addIntText(S32 value);
   /// The offset of the untagged text "%.9g" of the value.
   U32 addFloatText(F64 value);

   U32 totalSize() const { return mTotalSize; }
   /// The table's image: totalSize bytes allocated with new[] (null when empty); the caller owns it.
   char* build() const;
   /// The size (32-bit) followed by the image.
   void write(Stream& stream) const;
   void reset();

private:
   struct Entry
   {
      const char* text; // copy in node memory, 'length' bytes
      U32 offset;
      U32 length; // including the terminator and any padding
      bool tagged;
      S32 nextSameFolded; // next entry whose text is equal ignoring case, -1 at the end
   };

   Vector<Entry> mEntries;
   /// The first entry of each text lower-cased.
   std::unordered_map<std::string, S32> mFirstByFoldedText;
   U32 mTotalSize = 0;
};

/// The doubles of one table; an index is the position in insertion order.
class CompilerFloatTable
{
public:
   /// The index of an equal value (NaN never equals one), else of the value appended.
   U32 add(F64 value);
   U32 count() const { return mValues.size(); }
   /// count() doubles allocated with new[] (null when empty); the caller owns them.
   F64* build() const;
   /// The count (32-bit) followed by each value as a 64-bit double.
   void write(Stream& stream) const;
   void reset() { mValues.clear(); }

private:
   Vector<F64> mValues;
};

/// Which code words receive which identifier, for code written to a compiled file: one chain per
/// identifier text (found in the global string table without regard to case), each listing the
/// positions of the first of the identifier's two operand words.
class CompilerIdentTable
{
public:
   void addUse(StringTableEntry text, U32 position);
   U32 chainCount() const { return mChains.size(); }
   /// The number of chains, then for each chain, newest first, the text's offset in the global
   /// string table, the number of uses and the positions: the first use recorded, then the others
   /// newest first.
   void write(Stream& stream) const;
   void reset();

private:
   struct Chain
   {
      U32 offset;
      Vector<U32> positions; // in recording order
   };

   Vector<Chain> mChains; // oldest first
   std::unordered_map<U32, U32> mChainByOffset;
};

/// Where a loop jump goes once the loop's code is complete.
enum LoopJumpKind : U32
{
   LoopJumpToBody = 0,
   LoopJumpToExit = 1,    // break
   LoopJumpToContinue = 2 // continue
};

/// The code of one compilation as it is emitted. Words go into fixed chunks and are copied once
/// into the final array by collect, which also fills in forward jump targets.
class CodeStream
{
public:
   CodeStream() = default;
   ~CodeStream();
   CodeStream(const CodeStream&) = delete;
   CodeStream& operator=(const CodeStream&) = delete;

   /// Number of code words emitted so far.
   U32 position() const { return mPosition; }
   void emit(U32 word);
   /// An identifier operand: two words holding the interned text's address, or two zero words and
   /// a use in the identifier table, as the compiler's identifier mode says. Call
   /// Compiler::noteIdentifier first.
   void emitIdent(StringTableEntry text);
   /// A zero word to be patched later; answers its position.
   U32 emitPlaceholder();
   /// Sets the word at 'position' to 'value' when the code is collected.
   void patch(U32 position, U32 value);
   /// Maps the current position to a source line.
   void addLineEntry(S32 line);

   void pushLoop();
   bool inLoop() const { return !mLoopStarts.empty(); }
   /// A placeholder jump target of the innermost loop, resolved by resolveLoopJumps.
   void emitLoopJump(LoopJumpKind kind);
   /// Patches every loop jump of the innermost loop with the target of its kind.
   void resolveLoopJumps(U32 bodyStart, U32 exit, U32 continuePoint);
   void popLoop();

   /// The code: codeSize words followed by the line entries (pairs of line and position, in
   /// position order), allocated with new[]; the caller owns it. lineEntryWords is twice the
   /// number of pairs.
   U32* collect(U32* codeSize, U32* lineEntryWords) const;
   /// Back to an empty stream (keeping one chunk).
   void reset();

private:
   static const U32 ChunkWords = 16384 / sizeof(U32);

   struct PatchEntry
   {
      U32 position;
      U32 value;
   };

   Vector<U32*> mChunks;
   U32 mWordsInLastChunk = ChunkWords;
   U32 mPosition = 0;
   Vector<U32> mLineEntries; // line, position, line, position, ...
   Vector<PatchEntry> mPatches;
   Vector<PatchEntry> mLoopJumps; // position, LoopJumpKind
   Vector<U32> mLoopStarts;       // mLoopJumps.size() when each open loop began
};

namespace Compiler
{
/// How identifier operands are written: the interned addresses straight into the code (code that
/// runs at once), or zeros recorded in the identifier table (code written to a compiled file).
enum IdentMode
{
   WriteIdentAddresses,
   RecordIdentUses,
};
void setIdentMode(IdentMode mode);
IdentMode identMode();

CompilerStringTable& globalStringTable();
CompilerStringTable& functionStringTable();
CompilerStringTable& currentStringTable();
void setCurrentStringTable(CompilerStringTable& table);
CompilerFloatTable& globalFloatTable();
CompilerFloatTable& functionFloatTable();
CompilerFloatTable& currentFloatTable();
void setCurrentFloatTable(CompilerFloatTable& table);
CompilerIdentTable& identTable();

/// Empties every table and makes the global tables current.
void resetTables();

/// Enters an identifier's text in the global string table (untagged, exact text) unless it is
/// there; nothing for null.
void noteIdentifier(StringTableEntry text);

/// The opcode converting a value of kind 'from' to kind 'to', or OP_INVALID where the conversion
/// table has none (equal kinds, conversions from no value).
U32 conversionOpcode(ValueRequest from, ValueRequest to);

/// A string constant used as a number: its leading number (single precision) when not 0; else 1
/// for "true" and 0 for anything else, which prints "<file> (<line>): string always evaluates
/// to 0." unless the text is "false" or no file name is known.
F64 stringConstantNumber(const char* text, const char* fileName, S32 line);

/// Compiles each statement of the chain in order; answers the position after the code.
U32 compileStatementList(StmtNode* first, CodeStream& stream);

/// The whole program: resets the tables and the stream, compiles the statement list (null for an
/// empty program) and emits the final OP_RETURN_STRING. Answers the position before that last
/// word, which a code block compares with the collected size less one.
U32 compileProgram(StmtNode* first, CodeStream& stream);
} // namespace Compiler
