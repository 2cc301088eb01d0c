/*
 * Collects what compiling a statement chain yields: code words go into a CodeStream, while
 * constants and identifiers go into tables held by one process-wide CompilerState. compileProgram
 * empties the tables and the stream, then hands the stream to each statement in turn. emitIdent
 * ties the two sides together: depending on the identifier mode it writes an address into the code
 * or records the position in the identifier table. Jump targets learned late are only queued as
 * patches, so the code is complete once collect has copied the chunks and applied them. The
 * identifier mode has to be set before the first identifier is emitted.
 */
#include "console/compiler.h"

#include "console/nodeMemory.h"
#include "core/stream/stream.h"
#include "core/strings/stringFunctions.h"
#include "core/util/consoleSeam.h"

#include <cstdlib>
#include <cstring>

namespace
{
/// Room a tagged text needs for its converted form: tag byte 1, five digits and the terminator.
const U32 TaggedEntryMinLength = 7;

// The current pointers refer to members of this same object, so a copy would still point into the
// original. They change only through the setCurrent functions and resetTables.
struct CompilerState
{
   CompilerStringTable globalStrings;
   CompilerStringTable functionStrings;
   CompilerStringTable* currentStrings = &globalStrings;
   CompilerFloatTable globalFloats;
   CompilerFloatTable functionFloats;
   CompilerFloatTable* currentFloats = &globalFloats;
   CompilerIdentTable identifiers;
   Compiler::IdentMode identMode = Compiler::WriteIdentAddresses;
};

// The state is built on the first call, so it is ready whichever accessor runs first.
CompilerState& compilerState()
{
   static CompilerState state;
   return state;
}

std::string foldedText(const char* text)
{
   std::string folded(text);
   for (char& c : folded)
      c = toLowerAscii(c);
   return folded;
}
} // namespace

// --- CompilerStringTable ---------------------------------------------------------------------------

U32 CompilerStringTable::add(const char* text, bool caseSensitive, bool tagged)
{
   std::string folded = foldedText(text);
   auto found = mFirstByFoldedText.find(folded);
   S32 last = -1;
   if (found != mFirstByFoldedText.end())
   {
      // Entries that differ only in case or in the tagged flag share one chain, oldest first.
      // After exact adds of "Foo" and "foo", a lookup of "FOO" ignoring case answers the offset of
      // "Foo". When nothing matches, 'last' is left at the chain's tail for linking the new entry.
      for (S32 index = found->second; index >= 0; index = mEntries[index].nextSameFolded)
      {
         const Entry& entry = mEntries[index];
         // The tagged flag must match because a tagged entry's bytes may be overwritten later,
         // which would spoil an untagged text sharing them.
         if (entry.tagged == tagged && (!caseSensitive || std::strcmp(entry.text, text) == 0))
            return entry.offset;
         last = index;
      }
   }

   const U32 textLength = U32(std::strlen(text));
   Entry entry;
   entry.length = textLength + 1;
   // A tagged "ab" needs 3 bytes with its terminator but takes 7, so the next entry starts 7 bytes
   // further on.
   if (tagged && entry.length < TaggedEntryMinLength)
      entry.length = TaggedEntryMinLength;
   char* copy = static_cast<char*>(Compiler::nodeAlloc(entry.length));
   // Zeroing first supplies both the terminator and the padding, as only textLength bytes are
   // copied next.
   std::memset(copy, 0, entry.length);
   std::memcpy(copy, text, textLength);
   entry.text = copy;
   entry.offset = mTotalSize;
   entry.tagged = tagged;
   entry.nextSameFolded = -1;
   mTotalSize += entry.length;

   // Taken before the push, so it is the index the new entry is about to get. Links are indices
   // rather than pointers, which stay valid when the vector grows.
   const S32 index = S32(mEntries.size());
   mEntries.push_back(entry);
   if (last >= 0)
      mEntries[last].nextSameFolded = index;
   else
      mFirstByFoldedText.emplace(std::move(folded), index);
   return entry.offset;
}

U32 CompilerStringTable::addIntText(S32 value)
{
   char text[16];
   formatText(text, sizeof(text), "%d", value);
   return add(text, true, false);
}

// Shares entries with addIntText where the texts agree: 5 and 5.0 both become "5" and get one
// offset.
U32 CompilerStringTable::addFloatText(F64 value)
{
   char text[64];
   formatText(text, sizeof(text), "%.9g", value);
   return add(text, true, false);
}

char* CompilerStringTable::build() const
{
   if (mTotalSize == 0)
      return nullptr;
   char* image = new char[mTotalSize];
   for (const Entry& entry : mEntries)
      std::memcpy(image + entry.offset, entry.text, entry.length);
   return image;
}

void CompilerStringTable::write(Stream& stream) const
{
   stream.writeU32(mTotalSize);
   // Entries lie back to back in insertion order, so writing them in turn gives the same bytes as
   // build.
   for (const Entry& entry : mEntries)
      stream.writeBytes(entry.length, entry.text);
}

// Drops only the entries; the text copies belong to node memory and are released with it.
void CompilerStringTable::reset()
{
   mEntries.clear();
   mFirstByFoldedText.clear();
   mTotalSize = 0;
}

// --- CompilerFloatTable ----------------------------------------------------------------------------

U32 CompilerFloatTable::add(F64 value)
{
   // A linear search, so the cost of an add grows with the number of distinct values in the table.
   for (U32 i = 0; i < mValues.size(); i++)
   {
      if (mValues[i] == value)
         return i;
   }
   mValues.push_back(value);
   return mValues.size() - 1;
}

F64* CompilerFloatTable::build() const
{
   if (mValues.empty())
      return nullptr;
   F64* values = new F64[mValues.size()];
   std::memcpy(values, mValues.address(), mValues.size() * sizeof(F64));
   return values;
}

void CompilerFloatTable::write(Stream& stream) const
{
   stream.writeU32(mValues.size());
   for (F64 value : mValues)
      stream.writeF64(value);
}

// --- CompilerIdentTable ----------------------------------------------------------------------------

void CompilerIdentTable::addUse(StringTableEntry text, U32 position)
{
   // Ignoring case makes "Foo" and "foo" resolve to the oldest such entry, and so to one chain.
   // The global table is used even while a function's table is current.
   const U32 offset = Compiler::globalStringTable().add(text, false, false);
   auto found = mChainByOffset.find(offset);
   if (found != mChainByOffset.end())
   {
      mChains[found->second].positions.push_back(position);
      return;
   }
   mChainByOffset.emplace(offset, mChains.size());
   Chain chain;
   chain.offset = offset;
   chain.positions.push_back(position);
   mChains.push_back(std::move(chain));
}

void CompilerIdentTable::write(Stream& stream) const
{
   stream.writeU32(mChains.size());
   for (U32 c = mChains.size(); c-- > 0;)
   {
      const Chain& chain = mChains[c];
      stream.writeU32(chain.offset);
      stream.writeU32(chain.positions.size());
      stream.writeU32(chain.positions[0]);
      // Uses recorded at 3, 8 and 12 are written as 3, 12, 8. The unsigned counter is tested
      // before it is decremented, so the loop ends at index 1 without wrapping.
      for (U32 i = chain.positions.size(); i-- > 1;)
         stream.writeU32(chain.positions[i]);
   }
}

void CompilerIdentTable::reset()
{
   mChains.clear();
   mChainByOffset.clear();
}

// --- CodeStream ------------------------------------------------------------------------------------

CodeStream::~CodeStream()
{
   for (U32* chunk : mChunks)
      delete[] chunk;
}

void CodeStream::emit(U32 word)
{
   // A stream without chunks also starts with this count at ChunkWords, so the first word takes
   // this branch and allocates.
   if (mWordsInLastChunk == ChunkWords)
   {
      mChunks.push_back(new U32[ChunkWords]);
      mWordsInLastChunk = 0;
   }
   mChunks.last()[mWordsInLastChunk++] = word;
   mPosition++;
}

void CodeStream::emitIdent(StringTableEntry text)
{
   if (Compiler::identMode() == Compiler::WriteIdentAddresses)
   {
      // Widened to 64 bits so that the shift by 32 is valid whatever the pointer size. The low
      // half comes first.
      const U64 address = U64(reinterpret_cast<uintptr_t>(text));
      emit(U32(address));
      emit(U32(address >> 32));
      return;
   }
   // Recorded before the zeros are emitted, so the position is that of the first operand word. A
   // null text leaves two zeros and no use.
   if (text)
      Compiler::identTable().addUse(text, mPosition);
   emit(0);
   emit(0);
}

U32 CodeStream::emitPlaceholder()
{
   emit(0);
   return mPosition - 1;
}

// Leaves the chunks untouched; the value reaches the code only in collect.
void CodeStream::patch(U32 position, U32 value)
{
   mPatches.push_back({position, value});
}

void CodeStream::addLineEntry(S32 line)
{
   mLineEntries.push_back(U32(line));
   mLineEntries.push_back(mPosition);
}

void CodeStream::pushLoop()
{
   mLoopStarts.push_back(mLoopJumps.size());
}

void CodeStream::emitLoopJump(LoopJumpKind kind)
{
   // The kind emitted here is just a filler, and the recorded copy is what later selects the
   // target.
   mLoopJumps.push_back({mPosition, kind});
   emit(kind);
}

// Must run before popLoop, which discards the jumps it reads. Inner loops have to be popped by
// then, since only jumps from the last loop start onward are patched.
void CodeStream::resolveLoopJumps(U32 bodyStart, U32 exit, U32 continuePoint)
{
   const U32 targets[3] = {bodyStart, exit, continuePoint};
   for (U32 i = mLoopStarts.last(); i < mLoopJumps.size(); i++)
      patch(mLoopJumps[i].position, targets[mLoopJumps[i].value]);
}

void CodeStream::popLoop()
{
   // Cuts the list back to the enclosing loop's jumps. If the outer loop had 2 jumps when this one
   // began, those 2 remain for its own resolve.
   mLoopJumps.setSize(mLoopStarts.last());
   mLoopStarts.pop_back();
}

U32* CodeStream::collect(U32* codeSize, U32* lineEntryWords) const
{
   const U32 lineWords = mLineEntries.size() & ~1u;
   U32* code = new U32[mPosition + lineWords]();
   U32 copied = 0;
   for (U32 i = 0; i < mChunks.size() && copied < mPosition; i++)
   {
      // Every chunk but the last is full: 5000 words are copied as 4096 and then 904.
      const U32 words = i + 1 == mChunks.size() ? mWordsInLastChunk : ChunkWords;
      std::memcpy(code + copied, mChunks[i], words * sizeof(U32));
      copied += words;
   }
   if (lineWords > 0)
      std::memcpy(code + mPosition, mLineEntries.address(), lineWords * sizeof(U32));
   // Applied in the order they were queued, so the later of two patches to one position wins.
   for (const PatchEntry& entry : mPatches)
      code[entry.position] = entry.value;
   *codeSize = mPosition;
   *lineEntryWords = lineWords;
   return code;
}

void CodeStream::reset()
{
   while (mChunks.size() > 1)
   {
      delete[] mChunks.last();
      mChunks.pop_back();
   }
   // With a chunk kept, writing restarts at its first word; with none, the count must read as full
   // so that emit allocates one.
   mWordsInLastChunk = mChunks.empty() ? ChunkWords : 0;
   mPosition = 0;
   mLineEntries.clear();
   mPatches.clear();
   mLoopJumps.clear();
   mLoopStarts.clear();
}

// --- Compiler --------------------------------------------------------------------------------------

namespace Compiler
{
void setIdentMode(IdentMode mode)
{
   compilerState().identMode = mode;
}

IdentMode identMode()
{
   return compilerState().identMode;
}

CompilerStringTable& globalStringTable()
{
   return compilerState().globalStrings;
}

CompilerStringTable& functionStringTable()
{
   return compilerState().functionStrings;
}

CompilerStringTable& currentStringTable()
{
   return *compilerState().currentStrings;
}

void setCurrentStringTable(CompilerStringTable& table)
{
   compilerState().currentStrings = &table;
}

CompilerFloatTable& globalFloatTable()
{
   return compilerState().globalFloats;
}

CompilerFloatTable& functionFloatTable()
{
   return compilerState().functionFloats;
}

CompilerFloatTable& currentFloatTable()
{
   return *compilerState().currentFloats;
}

void setCurrentFloatTable(CompilerFloatTable& table)
{
   compilerState().currentFloats = &table;
}

CompilerIdentTable& identTable()
{
   return compilerState().identifiers;
}

// The identifier mode is deliberately not among the things reset, so a mode set before
// compileProgram stays in force.
void resetTables()
{
   CompilerState& state = compilerState();
   state.globalStrings.reset();
   state.functionStrings.reset();
   state.globalFloats.reset();
   state.functionFloats.reset();
   state.identifiers.reset();
   state.currentStrings = &state.globalStrings;
   state.currentFloats = &state.globalFloats;
}

void noteIdentifier(StringTableEntry text)
{
   if (text)
      globalStringTable().add(text, true, false);
}

U32 conversionOpcode(ValueRequest from, ValueRequest to)
{
   // The row is the kind at hand and the column the kind wanted; the range check below keeps other
   // values from indexing outside the table.
   static const U32 sConversions[4][4] = {
       {OP_INVALID, OP_INVALID, OP_INVALID, OP_INVALID},
       {OP_INT_TO_NONE, OP_INVALID, OP_INT_TO_FLOAT, OP_INT_TO_STRING},
       {OP_FLOAT_TO_NONE, OP_FLOAT_TO_INT, OP_INVALID, OP_FLOAT_TO_STRING},
       {OP_STRING_TO_NONE, OP_STRING_TO_INT, OP_STRING_TO_FLOAT, OP_INVALID},
   };
   return from <= ReqString && to <= ReqString ? sConversions[from][to] : U32(OP_INVALID);
}

F64 stringConstantNumber(const char* text, const char* fileName, S32 line)
{
   // Parsing stops at the first character that does not fit, so "12abc" gives 12. A result of 0
   // may mean a real zero or no number at all, hence the word checks that follow.
   const F64 value = std::strtof(text, nullptr);
   if (value != 0)
      return value;
   if (compareTextNoCase(text, "true") == 0)
      return 1;
   if (compareTextNoCase(text, "false") != 0 && fileName)
      Con::warnPrintf("%s (%d): string always evaluates to 0.", fileName, line);
   return 0;
}

U32 compileStatementList(StmtNode* first, CodeStream& stream)
{
   for (StmtNode* statement = first; statement; statement = statement->next)
      statement->compileAsStatement(stream);
   return stream.position();
}

U32 compileProgram(StmtNode* first, CodeStream& stream)
{
   resetTables();
   stream.reset();
   // Read before the final opcode is emitted. An empty program therefore answers 0 and has one
   // code word.
   const U32 end = compileStatementList(first, stream);
   stream.emit(OP_RETURN_STRING);
   return end;
}
} // namespace Compiler
