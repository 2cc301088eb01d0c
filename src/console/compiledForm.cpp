// The one translator of a block's words into its compiled form (compiledForm.h), in two modes: a
// loop region, from a backward jump's target to that jump (it runs on the interpreter's variables
// and hands back to it before any instruction it cannot finish alone), and a whole function, its
// body (it runs on frames of its own and calls other such functions straight). Both modes take the
// opcodes of one table (sTaken) and translate them alike: constants, arithmetic, comparisons with
// the jumps that branch on them, conversions, the fused runs of a loop's turn, a local's loads and
// stores, text tests and switch$ cases, text copies and constant texts, plain globals, global
// arrays' elements, and the arguments and results of calls. What a mode cannot run is chosen where
// the words are read: a region hands back to the interpreter before a field or a return (and copies
// no element's text nor a text into a plain global, indexes an element by a local only, nests one
// call in a call's arguments); a function takes no element of an indexed base (its frames have none) and is
// refused whole for a word it does not translate.

#include "console/compiledForm.h"
#include "console/codeBlock.h"
#include "console/frameLayout.h"
#include "console/numberText.h"
#include "console/objectCreation.h"
#include "console/scriptObjects.h"
#include "console/simFieldDictionary.h"
#include "console/stringStack.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ScriptMachine
{
namespace
{
enum
{
   /// Longer code is left to the interpreter: the translation is bounded.
   MaxWords = 4096,
   /// Cases a TextSwitch compares (a longer chain goes on with the tests after them).
   MaxTextCases = 64,
};

/// The opcodes the compiled form takes besides the constants, arithmetic, comparisons and jumps: one
/// rule for both modes. A function's translation runs every word it takes; a region runs them too,
/// or hands back to the interpreter before one it does not run (a field, a return), at a
/// statement's first word.
constexpr U32 sTaken[] = {
    OP_SELECT_VAR,
    OP_SELECT_VAR_CREATE,
    OP_LOAD_VAR_INT,
    OP_LOAD_VAR_FLOAT,
    OP_STORE_VAR_INT,
    OP_STORE_VAR_FLOAT,
    OP_INT_NOT,
    OP_FLOAT_NOT,
    OP_INT_COMPLEMENT,
    OP_FLOAT_NEG,
    OP_FLOAT_TO_INT,
    OP_INT_TO_FLOAT,
    OP_FLOAT_TO_NONE,
    OP_INT_TO_NONE,
    OP_STRING_ADVANCE_UNDERSCORE,
    OP_STRING_ADVANCE_CHAR,
    OP_STRING_ADVANCE,
    OP_LOAD_VAR_STRING,
    OP_CALL,
    OP_CALL_RESOLVE,
    OP_LOAD_STRING_CONST,
    OP_BEGIN_CALL_ARGS,
    OP_PUSH_ARG,
    OP_INT_TO_STRING,
    OP_FLOAT_TO_STRING,
    OP_STRING_TO_INT,
    OP_STRING_TO_FLOAT,
    OP_STRING_TO_NONE,
    OP_STORE_VAR_STRING,
    OP_LOAD_IDENT,
    OP_STRING_REWIND,
    OP_SELECT_VAR_BY_STRING,
    OP_SELECT_VAR_BY_STRING_CREATE,
    OP_SELECT_FIELD,
    OP_SELECT_FIELD_INDEX,
    OP_SELECT_OBJECT,
    OP_LOAD_FIELD_FLOAT,
    OP_LOAD_FIELD_INT,
    OP_LOAD_FIELD_STRING,
    OP_STORE_FIELD_FLOAT,
    OP_STORE_FIELD_INT,
    OP_STORE_FIELD_STRING,
    OP_STRING_DROP_REWIND,
    OP_STRING_ADVANCE_NUL,
    OP_STRING_COMPARE,
    OP_RETURN_STRING,
    OP_RETURN_EMPTY,
    // Object statements: a region takes the plainest whole (MakeObject), a function none.
    OP_NEW_OBJECT,
    OP_REGISTER_OBJECT,
    OP_CLOSE_OBJECT,
    OP_LEAVE_OBJECT,
    OP_SELECT_NEW_OBJECT,
};

/// Words of the instruction 'opcode' starts; 0 for an opcode the compiled form does not take.
U32 wordSize(U32 opcode)
{
   if (opcode == OP_PUSH_INT_CONST || opcode == OP_PUSH_FLOAT_CONST || isJump(opcode) ||
       isFloatArithmetic(opcode) || isFloatComparison(opcode) || isIntBinary(opcode))
      return fixedSize(opcode);
   for (const U32 taken : sTaken)
      if (taken == opcode)
         return fixedSize(opcode);
   return 0;
}

/// Whether a constant text is a whole number as "%d" writes it ('whole'), which a call may hand on as
/// that number: its text reads back the same.
bool isWholeConstant(const char* text, S32* whole)
{
   char written[ScriptNumbers::TextSize];
   return ScriptNumbers::parseShortInteger(text, whole) && ScriptNumbers::formatInt(written, *whole) &&
          std::strcmp(written, text) == 0;
}

/// Reads a block's words for translation: an armed breakpoint reads as the opcode it covers.
class Reader
{
public:
   explicit Reader(const CodeBlock* block) : mBlock(block) {}

   U32 opcodeAt(U32 ip) const
   {
      if (ip >= mBlock->codeSize)
         return OP_INVALID;
      const U32 word = mBlock->code[ip];
      if (word != OP_BREAKPOINT)
         return word;
      // The opcode the interpreter runs when it meets this breakpoint.
      U32 line, covered;
      mBlock->lineAtIp(ip, &line, &covered);
      return covered;
   }
   U32 word(U32 ip) const { return mBlock->code[ip]; }
   StringTableEntry identAt(U32 ip) const { return identifierAt(mBlock->code, ip); }
   U32 codeSize() const { return mBlock->codeSize; }

private:
   const CodeBlock* mBlock;
};

/// The end of the region that starts at 'start': just past the last jump back to 'start' before the
/// first instruction the compiled form does not take (and, without 'withCalls', before the first
/// call). 0 when there is none.
U32 regionEnd(const Reader& reader, U32 start, bool withCalls)
{
   U32 end = 0;
   for (U32 ip = start; ip < reader.codeSize() && ip - start < MaxWords;)
   {
      const U32 opcode = reader.opcodeAt(ip);
      const U32 size = wordSize(opcode);
      if (!size || ip + size > reader.codeSize() || (!withCalls && opcode == OP_BEGIN_CALL_ARGS))
         break;
      if (isJump(opcode) && reader.word(ip + 1) == start)
         end = ip + size;
      ip += size;
   }
   return end;
}

/// Whether a call's result goes onto the integer stack.
inline bool pushesInt(Conversion conversion)
{
   return conversion == ToInt || conversion == ToTextTest;
}

/// What an instruction needs on the stacks and how it changes them (on a keep-jump, the path that
/// falls through).
void effect(const Instruction& instruction, S32* needInts, S32* needFloats, S32* ints, S32* floats)
{
   const KindEffect own = kindEffect(instruction.kind);
   *needInts = own.needInts;
   *needFloats = own.needFloats;
   *ints = own.ints;
   *floats = own.floats;
   // An Invoke takes its number arguments and pushes its result when its conversion makes it a number.
   if (instruction.kind == Invoke)
   {
      *needInts = S32(instruction.intArguments);
      *needFloats = S32(instruction.floatArguments);
      *ints = -S32(instruction.intArguments) + (pushesInt(instruction.conversion) ? 1 : 0);
      *floats = -S32(instruction.floatArguments) + (instruction.conversion == ToFloat ? 1 : 0);
   }
   // A function's make stores the id slot into its local and drops it, and takes off the numbers its
   // fields take, which lie above.
   if (instruction.kind == MakeObject && instruction.creates)
   {
      *needInts = 1 + S32(instruction.intArguments);
      *needFloats = S32(instruction.floatArguments);
      *ints = -*needInts;
      *floats = -*needFloats;
   }
   // A field's number stored lies below the index, if the words before made that too.
   if ((instruction.kind == FieldPut || instruction.kind == LoopFieldPut) &&
       instruction.valueForm <= ValueFloat)
   {
      ++*(instruction.valueForm == ValueInt ? needInts : needFloats);
      --*(instruction.valueForm == ValueInt ? ints : floats);
   }
   // A joined number comes off its stack, but for the first part's, which stays there until the last
   // part takes it off.
   if (instruction.kind == JoinPart)
   {
      if (instruction.valueForm == ValueInt || instruction.valueForm == ValueFloat)
      {
         ++*(instruction.valueForm == ValueInt ? needInts : needFloats);
         if (!instruction.joinStarts)
            --*(instruction.valueForm == ValueInt ? ints : floats);
      }
      if (instruction.joinKept)
      {
         ++*(instruction.joinKept == 1 ? needInts : needFloats);
         --*(instruction.joinKept == 1 ? ints : floats);
      }
      // A join compared pushes the outcome.
      if (instruction.joinEnds && instruction.conversion == ToTextTest)
         ++*ints;
   }
   // An element's index made by the words before is on top, taken off first.
   // A TextCopy's source index, or its destination's (never both made by the words before).
   IndexForm index = instruction.indexForm;
   if (instruction.kind == TextCopy &&
       (instruction.sourceIndexForm == IndexFloat || instruction.sourceIndexForm == IndexInt))
      index = instruction.sourceIndexForm;
   if (index == IndexFloat)
   {
      ++*needFloats;
      --*floats;
   }
   else if (index == IndexInt)
   {
      ++*needInts;
      --*ints;
   }
   // A region's copy of an element of two indices takes its first index off too when the words made
   // it (it lies under the second).
   if (instruction.kind == JoinedTextCopy)
   {
      *needInts += instruction.sourceIndexForm == IndexInt;
      *ints -= instruction.sourceIndexForm == IndexInt;
      *needFloats += instruction.sourceIndexForm == IndexFloat;
      *floats -= instruction.sourceIndexForm == IndexFloat;
   }
}

bool ends(const Instruction& instruction)
{
   return endsPath(instruction.kind, instruction.conversion);
}

/// The numbers on the integer and float stacks as an instruction starts (-1 ints: not reached).
struct StackDepth
{
   S32 ints = -1;
   S32 floats = 0;
};

/// The stack depths every instruction of 'code' starts with, relative to its start (into
/// 'entered' where given): they must agree
/// wherever paths meet, never go below the start, and no path may run past the last instruction.
/// Code that does otherwise (damaged) is left to the interpreter's checks. False when the depths do
/// not agree; else the deepest depths reached.
bool measureDepths(const std::vector<Instruction>& code, U32* intDepth, U32* floatDepth,
                   std::vector<StackDepth>* entered = nullptr)
{
   using Depth = StackDepth;
   std::vector<Depth> depths(code.size());
   depths[0] = Depth{0, 0};
   std::vector<U32> pending{0};
   S32 maxInts = 0;
   S32 maxFloats = 0;
   while (!pending.empty())
   {
      const U32 index = pending.back();
      pending.pop_back();
      const Instruction& instruction = code[index];
      const Depth in = depths[index];
      S32 needInts = 0, needFloats = 0, ints = 0, floats = 0;
      effect(instruction, &needInts, &needFloats, &ints, &floats);
      if (in.ints < needInts || in.floats < needFloats)
         return false;
      const Depth out{in.ints + ints, in.floats + floats};
      maxInts = std::max(maxInts, std::max(in.ints, out.ints));
      maxFloats = std::max(maxFloats, std::max(in.floats, out.floats));
      if (ends(instruction))
         continue;
      const auto reach = [&](U32 to, Depth depth)
      {
         if (to >= code.size())
            return false;
         if (depths[to].ints < 0)
         {
            depths[to] = depth;
            pending.push_back(to);
            return true;
         }
         return depths[to].ints == depth.ints && depths[to].floats == depth.floats;
      };
      if (jumps(instruction.kind))
      {
         Depth taken = out;
         // A kept value stays on the stack on the jump only.
         if (instruction.kind == JumpIfFalseKeep || instruction.kind == JumpIfTrueKeep)
            taken.ints++;
         if (!reach(instruction.target, taken))
            return false;
         if (instruction.kind == Jump)
            continue;
      }
      if (!reach(index + 1, out))
         return false;
   }
   *intDepth = U32(maxInts);
   *floatDepth = U32(maxFloats);
   if (entered)
      *entered = std::move(depths);
   return true;
}

/// An element's selection leaves no local selected for the words after it.
bool selects(Kind kind)
{
   return selectsLocal(kind) && !isElementKind(kind);
}

/// Whether an instruction leaves the integer stack alone and runs on (no jump): a call's
/// arguments take off what they push, and a call leaves nothing there but an integer result. A
/// function's call that takes integers is not known to take only those its arguments pushed.
bool keepsToFloats(const Instruction& instruction)
{
   if (instruction.kind == Invoke)
      return !pushesInt(instruction.conversion) && (instruction.inCall || instruction.intArguments == 0);
   if (instruction.inCall)
      return true;
   switch (instruction.kind)
   {
   case PushFloat:
   case LoadFloat:
   case StoreFloat:
   case FloatBinary:
   case FloatNeg:
   case LocalFloatBinary:
   case LocalLocalBinary:
   case LocalConstBinary:
   case FieldFloat:
      return true;
   default:
      return false;
   }
}

class Translator
{
public:
   Translator(const CodeBlock* block, Mode mode, const F64* floats, const char* strings, Translated* out,
              std::string* refusal = nullptr)
       : mReader(block), mBlock(block), mMode(mode), mFloats(floats), mStrings(strings), mCode(*out),
         mRefusal(refusal)
   {
      mCode.block = const_cast<CodeBlock*>(block);
      if (mode == Region && block->frameLayouts)
         mPlaces = block->frameLayouts->places();
   }

   /// The region from 'start' to 'end'.
   bool translateRegion(U32 start, U32 end)
   {
      mStart = start;
      mEnd = end;
      if (!markTargets())
         return refuseAtUntaken();
      markCompoundStores();
      if (!translateWords())
         return refuse("a statement not translated", mRefusalIp);
      mCode.code.push_back(leaveAt(mEnd));
      if (!resolveJumps())
         return refuse("a jump into a statement");
      if (mHandsBack && !completesTurns())
      {
         // The first word handed back names one the turns meet.
         const auto leave = std::find_if(mCode.code.begin(), mCode.code.end(),
                                         [](const Instruction& instruction) { return instruction.handBack; });
         return refuse("no turn runs without handing back", leave != mCode.code.end() ? leave->ip : 0);
      }
      if (!measureDepths())
         return refuse("stacks out of balance");
      if (mHandsBack || std::any_of(mCode.code.begin(), mCode.code.end(), leavesOnValues))
         countTurns();
      fuseTextSwitches();
      finish();
      return true;
   }

   /// The function whose declaration's operands are at 'offset'.
   bool translateWhole(U32 offset)
   {
      const U32* code = mBlock->code;
      const U32 codeSize = mBlock->codeSize;
      if (offset + 9 > codeSize)
         return refuse("a damaged declaration");
      const U32 declared = code[offset + 8];
      if (declared > MaxArguments || offset + 9 + 2 * declared > codeSize)
         return refuse("too many parameters");
      mStart = offset + 9 + 2 * declared;
      mEnd = code[offset + 7];
      if (mEnd > codeSize || mEnd <= mStart || mEnd - mStart > MaxWords)
         return refuse("an empty, damaged or too long body");
      mCode.named = mBlock->name != nullptr;
      for (U32 i = 0; i < declared; i++)
      {
         StringTableEntry name = mReader.identAt(offset + 9 + 2 * i);
         U16 slot;
         // A parameter bound twice or a global parameter is left to the interpreter.
         if (!name || std::find(mCode.locals.begin(), mCode.locals.end(), name) != mCode.locals.end() ||
             !localNamed(name, -1, &slot))
            return refuse("a parameter bound twice or global");
      }
      mCode.parameterCount = declared;
      if (!markTargets())
         return refuseAtUntaken();
      // Object statements are a region's (their callbacks may run any script), but for a plain
      // ScriptObject made into a local (see MakeObject), whose make hands over where it would not be
      // quiet.
      for (U32 ip = mStart; ip < mEnd;)
      {
         U16 local;
         const U32 opcode = mReader.opcodeAt(ip);
         std::vector<U16> values;
         const U32 made = opcode == OP_PUSH_INT_CONST && mReader.word(ip + 1) == 0
                              ? madeLocalWords(ip + wordSize(opcode), &local, &values)
                              : 0;
         if (opcode == OP_NEW_OBJECT)
            return refuse("an object statement", ip);
         ip += wordSize(opcode) + made;
      }
      if (!translateWords())
         return refuse("a statement not translated", mRefusalIp);
      if (mArraysRefused)
         return refuse("too many locals for local arrays");
      if (const U32 ip = localNamedAsElement())
         return refuse("a local named as an element of a local array", ip);
      if (!resolveJumps())
         return refuse("a jump into a statement");
      if (!measureDepths())
         return refuse("stacks out of balance");
      if (!checkAssignments())
         return refuse("a local read before it is set");
      if (!checkObjectParameters())
         return refuse("fields or methods of a local the body sets");
      mCode.effectFree = leavesNoEffect();
      fuseTextSwitches();
      markHandOvers();
      markKeptObjects();
      markLastObjectUses();
      if (!mCode.effectFree && !handsItsOwnObjectsOn(offset) && !findsItsObjectsAsItRuns())
         return refuse("calls itself on an object not its own parameter, and leaves effects");
      mCode.uncheckedObjects =
          ((U64(1) << mCode.parameterCount) - 1) | (mCode.objectUses & ~mCode.textObjectLocals);
      finish();
      return true;
   }

private:
   /// A function's local arrays are kept apart from its other locals: where some local's name
   /// starts with the base of one (`%m` and `%m1_2`, `%a` and `%a[""]`), which would name one of
   /// its elements, the function is the interpreter's. The word of such an element's instruction,
   /// 0 when there is none.
   U32 localNamedAsElement() const
   {
      if (!mCode.localArrays)
         return 0;
      for (const Instruction& instruction : mCode.code)
         for (const StringTableEntry base : {instruction.globalBase, instruction.sourceBase})
         {
            if (!namesLocalArray(base))
               continue;
            for (const StringTableEntry local : mCode.locals)
               if (local[1] != '[' && textStartsWithNoCase(local, base))
                  return instruction.ip;
         }
      return 0;
   }

   /// Notes why the function is not taken, with the word where that shows (when there is one).
   bool refuse(const char* why, U32 ip = 0)
   {
      if (mRefusal)
      {
         *mRefusal = why;
         if (ip)
         {
            const char* name = opcodeName(mReader.opcodeAt(ip));
            *mRefusal += std::string(" at ") + (name ? name : "a damaged word") + wordPlace(mBlock, ip);
         }
      }
      return false;
   }

   /// The refusal of markTargets: the first word the compiled form does not take, or a jump out.
   bool refuseAtUntaken()
   {
      for (U32 ip = mStart; ip < mEnd; ip += wordSize(mReader.opcodeAt(ip)))
         if (!wordSize(mReader.opcodeAt(ip)) ||
             (mMode == Region && mReader.opcodeAt(ip) == OP_SELECT_FIELD_INDEX))
            return refuse("a word not taken", ip);
      return refuse(mMode == Whole ? "a jump out of the body, or a word past its end"
                                   : "a word past its end");
   }

   static Instruction leaveAt(U32 ip)
   {
      Instruction leave{Leave};
      leave.ip = ip;
      return leave;
   }

   /// Every instruction start, and the starts jumps land on: a jump inside the code lands on an
   /// instruction start; one out of it leaves a region, and is not in a function.
   bool markTargets()
   {
      mStarts.assign(mEnd - mStart, false);
      mTargets.assign(mEnd - mStart, false);
      for (U32 ip = mStart; ip < mEnd;)
      {
         const U32 size = wordSize(mReader.opcodeAt(ip));
         // Array fields are functions' alone: a loop that has one stays as it was translated before.
         if (!size || ip + size > mEnd || (mMode == Region && mReader.opcodeAt(ip) == OP_SELECT_FIELD_INDEX))
            return false;
         mStarts[ip - mStart] = true;
         ip += size;
      }
      for (U32 ip = mStart; ip < mEnd; ip += wordSize(mReader.opcodeAt(ip)))
         if (isJump(mReader.opcodeAt(ip)))
         {
            const U32 target = mReader.word(ip + 1);
            const bool inside = target >= mStart && target < mEnd;
            if (inside ? !mStarts[target - mStart] : mMode == Whole)
               return false;
            if (inside)
            {
               mTargets[target - mStart] = true;
               mJumpsTo[target]++;
            }
         }
      return true;
   }

   /// A compound field store (`%u.hp -= 1`: SELECT_FIELD, the number load, the operation, the
   /// store) stores into the field the interpreter selected for its load: the region takes the
   /// selection, load and store as one (LoopFieldStep) or hands back at the selection, never the
   /// load alone. Marks the SELECT_FIELD of each; a store in any other shape keeps every loop
   /// field read of the region with the interpreter.
   void markCompoundStores()
   {
      mCompoundSelections.assign(mEnd - mStart, false);
      for (U32 ip = mStart; ip < mEnd; ip += wordSize(mReader.opcodeAt(ip)))
      {
         const U32 opcode = mReader.opcodeAt(ip);
         if (opcode != OP_STORE_FIELD_FLOAT && opcode != OP_STORE_FIELD_INT)
            continue;
         const U32 load = ip - 2;
         const U32 select = load - wordSize(OP_SELECT_FIELD);
         const bool compound = ip >= mStart + 2 + wordSize(OP_SELECT_FIELD) && mStarts[select - mStart] &&
                               mReader.opcodeAt(select) == OP_SELECT_FIELD && mStarts[ip - 1 - mStart] &&
                               (follows(load, OP_LOAD_FIELD_FLOAT) || follows(load, OP_LOAD_FIELD_INT)) &&
                               !mTargets[ip - 1 - mStart] && !mTargets[ip - mStart];
         if (compound)
            mCompoundSelections[select - mStart] = true;
         else
            mStoresFieldsOtherwise = true;
      }
   }

   bool translateWords()
   {
      for (U32 ip = mStart; ip < mEnd;)
      {
         const bool atStatement = mOpenCalls.empty();
         const bool inJoin = mJoin.active;
         const bool inIndex = mIndexWork;
         U32 size = translateAt(ip);
         if (inIndex && (mIndexWork || mIndexRefused) &&
             (!size || mIndexRefused || !mOpenCalls.empty() || mJoin.active))
         {
            ip = refuseIndex(ip, size);
            continue;
         }
         // A part of a join or the work between its parts not taken: a region hands back at the
         // join's first word (its words all skipped), or at the first word of the call whose
         // argument it is; a function is not taken.
         if (inJoin && (!size || mJoin.refused || ip + size > mJoin.end))
         {
            if (mMode != Region)
               return false;
            if (mJoin.conversion == ToArgument)
            {
               endJoin();
               ip = refuseCall(ip);
            }
            else
               ip = refuseJoin();
            continue;
         }
         // A region hands back before a word it does not run; in a call's arguments (whose
         // instructions leave at the call's first word), or at a call whose result goes where the
         // region does not take it, at the call's first word.
         if (!size && mMode == Region && atStatement && mOpenCalls.empty() && !mBroken)
            size = handBack(ip);
         else if (!size && mMode == Region && !mOpenCalls.empty() && !mBroken)
         {
            ip = refuseCall(ip);
            continue;
         }
         if (!size || mBroken)
         {
            // A call's object's field is named by its SELECT_OBJECT (the words before are the call's).
            mRefusalIp = mCalledChains.count(ip) ? ip + 4 : ip;
            return false;
         }
         ip += size;
      }
      return mOpenCalls.empty() && mComputedElements.empty() && !mPutPending && !mStorePending &&
             !mJoin.active && mOuterJoins.empty();
   }

   /// Undoes the region's call under way, whose word at 'ip' is not taken, and hands back at its
   /// first word: where the words after 'ip' go on (they are reached only by a jump).
   U32 refuseCall(U32 ip)
   {
      mCode.code.erase(mCode.code.begin() + ptrdiff_t(mCallCode), mCode.code.end());
      for (U32 word = mCallStart; word <= ip; word++)
      {
         mIndexOf.erase(word);
         mJumpNesting.erase(word);
      }
      mOpenCalls.clear();
      mCallBegins.clear();
      mElementBase = 0;
      mSelected = -1;
      handBack(mCallStart);
      return ip + wordSize(mReader.opcodeAt(ip));
   }

   /// Undoes the join under way and hands back at its first word: where the words after it go on.
   U32 refuseJoin()
   {
      mCode.code.erase(mCode.code.begin() + ptrdiff_t(mJoin.codeSize), mCode.code.end());
      for (U32 word = mJoin.start; word < mJoin.end; word++)
      {
         mIndexOf.erase(word);
         mJumpNesting.erase(word);
      }
      endJoin();
      mOpenCalls.clear();
      mCallBegins.clear();
      mElementBase = 0;
      mSelected = -1;
      handBack(mJoin.start);
      return mJoin.end;
   }

   /// A leave to the interpreter at 'ip', which runs the word there itself: the words it covers.
   U32 handBack(U32 ip)
   {
      Instruction leave = leaveAt(ip);
      leave.handBack = true;
      add(leave, ip);
      mHandsBack = true;
      return wordSize(mReader.opcodeAt(ip));
   }

   /// Whether a region's instruction reads or stores a global by a name the script may change as it
   /// runs (a global array's element by a local, a text copied, a plain global), and so may leave
   /// before it on what it meets (a text index, an element or a global that is not there): a run
   /// that does so after few turns counts as one that hands back.
   static bool leavesOnValues(const Instruction& instruction)
   {
      const Kind kind = instruction.kind;
      return (isElementKind(kind) && instruction.globalBase) || kind == TextCopy ||
             (kind >= LoopFieldFloat && kind <= LoopFieldPut) ||
             (kind >= GlobalVarLoadInt && kind <= GlobalVarApplyDrop) || kind == GlobalTextCompareJump ||
             kind == GlobalTextCompare || kind == KeyedTextCompareJump || kind == KeyedTextCompare ||
             kind == KeyedApply || kind == KeyedApplyDrop;
   }

   /// Whether some path from the region's start goes back to it without handing back: a region
   /// that hands back on every turn is left to the interpreter.
   bool completesTurns() const
   {
      const std::vector<Instruction>& code = mCode.code;
      std::vector<bool> seen(code.size(), false);
      std::vector<U32> pending{0};
      seen[0] = true;
      while (!pending.empty())
      {
         const U32 index = pending.back();
         pending.pop_back();
         const Instruction& instruction = code[index];
         if (ends(instruction))
            continue;
         const auto reach = [&](U32 to)
         {
            if (to < code.size() && !seen[to])
            {
               seen[to] = true;
               pending.push_back(to);
            }
         };
         if (jumps(instruction.kind))
         {
            if (instruction.target == 0)
               return true;
            reach(instruction.target);
            if (instruction.kind == Jump)
               continue;
         }
         reach(index + 1);
      }
      return false;
   }

   /// Puts a Turn first, where every jump back to the start lands: a run that hands back after few
   /// turns counts towards leaving the loop to the interpreter.
   void countTurns()
   {
      std::vector<Instruction>& code = mCode.code;
      for (Instruction& instruction : code)
         if (jumps(instruction.kind) && instruction.target != 0)
            instruction.target++;
      Instruction turn{Turn};
      turn.ip = mStart;
      code.insert(code.begin(), turn);
   }

   /// Handlers, jumps' instructions, line starts and locals, once the code is complete.
   void finish()
   {
      for (Instruction& instruction : mCode.code)
      {
         instruction.handler = handlerOf(instruction.kind, instruction.operation);
         if (jumps(instruction.kind))
            instruction.jumpTo = &mCode.code[instruction.target];
         if (instruction.kind == Invoke)
            instruction.callSite = &mCode.sites[instruction.site];
      }
      for (U32 i = 0; i < mBlock->lineBreakPairCount; i++)
      {
         const U32 ip = mBlock->lineBreakPairs[2 * i + 1];
         if (ip >= mStart && ip < mEnd)
            mCode.lineStarts.push_back(ip);
      }
      mCode.localCount = U32(mCode.locals.size());
   }

   /// The opcode at 'ip' when it may join the run before it: inside the code and no jump lands on it.
   U32 opcodeFollowing(U32 ip) const
   {
      return ip < mEnd && !mTargets[ip - mStart] ? mReader.opcodeAt(ip) : OP_INVALID;
   }
   bool follows(U32 ip, U32 opcode) const { return opcodeFollowing(ip) == opcode; }

   static bool isSelection(U32 opcode) { return opcode == OP_SELECT_VAR || opcode == OP_SELECT_VAR_CREATE; }

   /// The local 'name' ('place' in the frame of the function a region is in, or -1).
   bool localNamed(StringTableEntry name, S32 place, U16* slot)
   {
      if (!name || name[0] == '$')
         return false;
      std::vector<StringTableEntry>& locals = mCode.locals;
      const auto found = std::find(locals.begin(), locals.end(), name);
      if (found != locals.end())
      {
         const size_t i = size_t(found - locals.begin());
         // Selections of one local that disagree on its place find it by name.
         if (mCode.places[i] != place)
            mCode.places[i] = -1;
         *slot = U16(i);
         return true;
      }
      if (locals.size() >= MaxLocals)
         return false;
      *slot = U16(locals.size());
      locals.push_back(name);
      mCode.places.push_back(place);
      return true;
   }

   /// The local a selection at 'ip' names (false for a global), and whether the selection creates it.
   bool selectionAt(U32 ip, Instruction* made)
   {
      // The rest of a field's object's field (`%a.b.c`): a selection of the local the text of
      // `%a.b` was copied into.
      const auto chained = mChained.find(ip);
      if (chained != mChained.end())
      {
         made->creates = false;
         made->local = chained->second;
         return true;
      }
      made->creates = mReader.opcodeAt(ip) == OP_SELECT_VAR_CREATE;
      return localNamed(mReader.identAt(ip + 1), mPlaces ? S32(mPlaces[ip + 1]) - 1 : -1, &made->local);
   }

   /// Whether 'name' is the base of an array whose elements the code takes: a global's, or in a
   /// function a local's (see Translated::localArrays).
   bool arrayBaseNamed(StringTableEntry name) const
   {
      return name && (name[0] == '$' || (mMode == Whole && name[0] == '%'));
   }

   static bool namesLocalArray(StringTableEntry base) { return base && base[0] == '%'; }

   /// A function's instruction on an element of a local array works on the frame's store of them:
   /// an element's load or store readies it itself, any other comes after a UseArrays that does.
   void useLocalArrays(Instruction* instruction, U32 ip)
   {
      if (!mCode.localArrays)
      {
         mCode.localArrays = true;
         // An element read before it is set reads as "", as a local does.
         mCode.readsUnset = true;
         if (!localNamed(gInternTable->intern(ArraysName), -1, &mCode.arraysSlot))
            mArraysRefused = true;
      }
      if (isElementKind(instruction->kind))
      {
         instruction->arraysSlot = U16(mCode.arraysSlot + 1);
         return;
      }
      Instruction use{UseArrays};
      use.local = mCode.arraysSlot;
      add(use, ip);
   }

   void add(Instruction instruction, U32 ip)
   {
      // The copies of indices an element's instruction reads come first.
      const auto copied =
          instruction.joinedElement ? mIndexCopies.find(instruction.joinedElement) : mIndexCopies.end();
      if (copied != mIndexCopies.end())
      {
         const std::vector<Instruction> copies = std::move(copied->second);
         mIndexCopies.erase(copied);
         for (const Instruction& copy : copies)
            add(copy, ip);
      }
      if (mMode == Whole && instruction.kind != UseArrays &&
          (namesLocalArray(instruction.globalBase) || namesLocalArray(instruction.sourceBase)))
         useLocalArrays(&instruction, ip);
      if (selects(instruction.kind))
         mSelected = instruction.local;
      mIndexOf.emplace(ip, U32(mCode.code.size()));
      mJumpNesting.emplace(ip, U32(mOpenCalls.size()));
      instruction.ip = ip;
      if (mMode == Region && !mOpenCalls.empty())
         placeArgumentWork(&instruction);
      else if (mMode == Region && mJoin.active && !instruction.joinStarts)
         placeJoinWork(&instruction);
      else if (mMode == Region && mIndexWork)
         placeIndexWork(&instruction);
      mCode.code.push_back(instruction);
   }

   /// Words that make no instruction still map to the next one a jump to them reaches.
   void addNothing(U32 ip)
   {
      mIndexOf.emplace(ip, U32(mCode.code.size()));
      mJumpNesting.emplace(ip, U32(mOpenCalls.size()));
   }

   /// A region's instruction of a call's arguments: number work without stores or jumps, which a
   /// leave undoes back to the call's first word.
   void placeArgumentWork(Instruction* instruction)
   {
      S32 needInts = 0, needFloats = 0, ints = 0, floats = 0;
      effect(*instruction, &needInts, &needFloats, &ints, &floats);
      if (storesLocal(instruction->kind) || jumps(instruction->kind) || isElementKind(instruction->kind) ||
          isJoinedKind(instruction->kind) || instruction->kind == Leave || mCallInts < needInts ||
          mCallFloats < needFloats)
         mBroken = true;
      instruction->inCall = true;
      instruction->ip = mCallStart;
      instruction->callInts = U8(mCallInts);
      instruction->callFloats = U8(mCallFloats);
      mCallInts += ints;
      mCallFloats += floats;
      if (mCallInts > 255 || mCallFloats > 255)
         mBroken = true;
   }

   /// A region's instruction of a computed index, or the element's own that ends it: number work
   /// without stores, jumps or selections of elements, which a leave undoes back to the element's
   /// first word (the words between are reached by no jump).
   void placeIndexWork(Instruction* instruction)
   {
      S32 needInts = 0, needFloats = 0, ints = 0, floats = 0;
      effect(*instruction, &needInts, &needFloats, &ints, &floats);
      switch (instruction->kind)
      {
      case GlobalVarLoadInt:
      case GlobalVarLoadFloat:
      case ElementTextCopy:
      case LoopFieldFloat:
      case LoopFieldInt:
      // The copy of an element of two indices that ends the work (translateJoinedTextCopy).
      case JoinedTextCopy:
         break;
      case TextCopy:
         if (instruction->sourceIndexForm != IndexInt && instruction->sourceIndexForm != IndexFloat)
            mIndexRefused = true;
         break;
      case ElementLoadInt:
      case ElementLoadFloat:
         if (!instruction->globalBase ||
             (instruction->indexForm != IndexInt && instruction->indexForm != IndexFloat))
            mIndexRefused = true;
         break;
      default:
         if (!isPlainNumberWork(instruction->kind))
            mIndexRefused = true;
      }
      for (U32 word = mIndexStart + 1; word <= instruction->ip && word < mEnd; word++)
         if (mTargets[word - mStart])
            mIndexRefused = true;
      if (mIndexInts < needInts || mIndexFloats < needFloats)
         mIndexRefused = true;
      instruction->ip = mIndexStart;
      // The element's copy or load takes its index off before it may leave (and pushes what it
      // loads after).
      const bool takesIndex = instruction->kind == ElementTextCopy || instruction->kind == TextCopy ||
                              instruction->kind == ElementLoadInt || instruction->kind == ElementLoadFloat;
      const IndexForm index =
          instruction->kind == TextCopy ? instruction->sourceIndexForm : instruction->indexForm;
      instruction->callInts = U8(mIndexInts - (takesIndex && index == IndexInt));
      instruction->callFloats = U8(mIndexFloats - (takesIndex && index == IndexFloat));
      mIndexInts += ints;
      mIndexFloats += floats;
      if (mIndexInts > 255 || mIndexFloats > 255)
         mIndexRefused = true;
   }

   /// Undoes the computed index under way, whose words up to 'ip' (the word there taken as 'size'
   /// words, or not taken) did not make the element's copy, and hands back at the element's first
   /// word: where the words after go on (they are reached only by a jump).
   U32 refuseIndex(U32 ip, U32 size)
   {
      const U32 end = ip + (size ? size : wordSize(mReader.opcodeAt(ip)));
      mCode.code.erase(mCode.code.begin() + ptrdiff_t(mIndexCode), mCode.code.end());
      for (U32 word = mIndexStart; word < end; word++)
      {
         mIndexOf.erase(word);
         mJumpNesting.erase(word);
      }
      if (!mComputedElements.empty() && mComputedElements.back().ip == mIndexStart)
         mComputedElements.pop_back();
      if (mJoin.active)
         endJoin();
      mOpenCalls.clear();
      mCallBegins.clear();
      mElementBase = 0;
      mSelected = -1;
      mIndexWork = false;
      handBack(mIndexStart);
      return end;
   }

   /// A region's instruction of a join after its first part: number work without stores, jumps or
   /// calls, or a part, which a leave undoes back to the join's first word.
   void placeJoinWork(Instruction* instruction)
   {
      S32 needInts = 0, needFloats = 0, ints = 0, floats = 0;
      effect(*instruction, &needInts, &needFloats, &ints, &floats);
      // A call (translateCall checked its place) takes off what its arguments pushed.
      if (instruction->kind == Invoke)
      {
         mJoin.ints += ints + S32(instruction->intArguments);
         mJoin.floats += floats + S32(instruction->floatArguments);
         return;
      }
      // The number the first part left lies below what the join's work pushed.
      if (instruction->joinKept)
      {
         --*(instruction->joinKept == 1 ? &needInts : &needFloats);
         ++*(instruction->joinKept == 1 ? &ints : &floats);
      }
      // After a call of the join, a word that may leave on what it meets (a global that is not
      // there) would leave at the join's first word and make the call again.
      if (storesLocal(instruction->kind) || jumps(instruction->kind) || isElementKind(instruction->kind) ||
          isJoinedKind(instruction->kind) || instruction->kind == Leave || mJoin.ints < needInts ||
          mJoin.floats < needFloats || (mJoin.called && leavesOnValues(*instruction)))
         mJoin.refused = true;
      instruction->ip = mJoin.start;
      instruction->callInts = U8(mJoin.ints);
      instruction->callFloats = U8(mJoin.floats);
      mJoin.ints += ints;
      mJoin.floats += floats;
      if (mJoin.ints > 255 || mJoin.floats > 255)
         mJoin.refused = true;
   }

   /// 'made' as the compare-and-jump 'kind' starting at 'ip' when the instruction at 'jumpIp' branches
   /// on the comparison: the words taken, 0 when it does not.
   U32 addCompareJump(Instruction made, Kind kind, U32 ip, U32 jumpIp)
   {
      const U32 next = opcodeFollowing(jumpIp);
      if (next != OP_JUMP_IF_INT_FALSE && next != OP_JUMP_IF_INT_TRUE)
         return 0;
      made.kind = kind;
      made.jumpWhen = next == OP_JUMP_IF_INT_TRUE;
      made.target = mReader.word(jumpIp + 1);
      add(made, ip);
      return jumpIp + 2 - ip;
   }

   /// Translates the instruction (or fused run) at 'ip'; the words it took, 0 when the code cannot
   /// be translated.
   U32 translateAt(U32 ip)
   {
      const U32 opcode = mReader.opcodeAt(ip);
      // The variable the instruction before selected, known when nothing jumps in between.
      const S32 selected = mTargets[ip - mStart] ? -1 : mSelected;
      mSelected = -1;
      if (!mMadeNumbers.empty() && ip + 1 >= mMadeNumbers[mMadeNumber].store)
         return continueMake(ip);
      if (joinHere())
         if (const U32 size = translateJoinPart(ip); size || mJoin.refused)
            return size;
      Instruction made{PushInt};
      // The rest of a field's or an element's object's field.
      if (mChained.count(ip))
         return mCalledChains.count(ip) ? translateCalledObject(ip)
                : mPutPending           ? translatePendingPut(ip)
                                        : translateSelection(ip);
      switch (opcode)
      {
      case OP_PUSH_FLOAT_CONST:
         return translateFloatConstant(ip);
      case OP_PUSH_INT_CONST:
         made.intValue = S64(mReader.word(ip + 1));
         if (const U32 size = fuseIntConstant(ip, made))
            return size;
         add(made, ip);
         return 2;
      case OP_SELECT_VAR:
      case OP_SELECT_VAR_CREATE:
         return translateSelection(ip);
      case OP_BEGIN_CALL_ARGS:
         if (mOpenCalls.empty() && !mJoin.active && !mIndexWork)
            if (const U32 size = translateObjectMaking(ip))
               return size;
         return beginCall(ip);
      case OP_LOAD_STRING_CONST:
         return translateStringConstant(ip);
      case OP_FLOAT_TO_STRING:
      case OP_INT_TO_STRING:
         return translateNumberText(ip, opcode == OP_INT_TO_STRING);
      case OP_CALL:
      case OP_CALL_RESOLVE:
         return translateCall(ip, opcode);
      case OP_LOAD_IDENT:
         if (const U32 size = translateNamedMethodObject(ip))
            return size;
         if (const U32 size = beginElementJoin(ip))
            return size;
         // A function's elements are of global arrays (it has no indexed bases), outside calls.
         if (mOpenCalls.empty())
            return translateElement(ip);
         if (mMode == Region)
            return translateElementArgument(ip);
         if (const U32 size = translateGlobalElementArgument(ip))
            return size;
         // A number an element by a local holds, in a call's number work (`f(%w, 40 - $hp[%w])`).
         return numberElementFollows(ip) ? translateElement(ip) : 0;
      case OP_STORE_FIELD_FLOAT:
      case OP_STORE_FIELD_INT:
         return translateFieldStore(ip, opcode == OP_STORE_FIELD_INT);
      case OP_RETURN_EMPTY:
         add(Instruction{ReturnEmpty}, ip);
         return 1;
      case OP_FLOAT_TO_INT:
         // Inside a call's arguments the conversion stays plain: their instructions leave at the
         // call's first word, which the fusion's constant would not.
         if (mOpenCalls.empty() && !(mMode == Region && (mJoin.active || mIndexWork)))
            if (const U32 size = translateConstantOperation(ip))
               return size;
         break;
      default:
         break;
      }
      if (isFloatComparison(opcode))
      {
         made.operation = U8(opcode);
         if (const U32 size = addCompareJump(made, FloatCompareJump, ip, ip + 1))
            return size;
         made.kind = FloatCompare;
         add(made, ip);
         return 1;
      }
      if (isJump(opcode))
      {
         static const Kind sJumps[] = {JumpIfFloatFalse,
                                       JumpIfIntFalse,
                                       JumpIfFloatTrue,
                                       JumpIfIntTrue,
                                       JumpIfFalseKeep,
                                       JumpIfTrueKeep,
                                       Jump};
         made.kind = sJumps[opcode - OP_JUMP_IF_FLOAT_FALSE];
         made.target = mReader.word(ip + 1);
         add(made, ip);
         return 2;
      }
      made.operation = U8(opcode);
      if (isFloatArithmetic(opcode))
         made.kind = FloatBinary;
      else if (isIntBinary(opcode))
         made.kind = IntBinary;
      else
      {
         // The instructions without operands.
         static const struct
         {
            U32 opcode;
            Kind kind;
         } sPlain[] = {
             {OP_INT_NOT, IntNot},
             {OP_FLOAT_NOT, FloatNot},
             {OP_INT_COMPLEMENT, IntComplement},
             {OP_FLOAT_NEG, FloatNeg},
             {OP_FLOAT_TO_INT, FloatToInt},
             {OP_INT_TO_FLOAT, IntToFloat},
             {OP_FLOAT_TO_NONE, FloatToNone},
             {OP_INT_TO_NONE, IntToNone},
         };
         const auto plain = std::find_if(std::begin(sPlain), std::end(sPlain),
                                         [opcode](const auto& entry) { return entry.opcode == opcode; });
         if (plain == std::end(sPlain))
         {
            // A load or store of the variable selected just before; any other is not known here.
            if (selected < 0)
               return 0;
            made.local = U16(selected);
            made.creates = true;
            return translateUse(ip, ip, opcode, made);
         }
         made.kind = plain->kind;
      }
      add(made, ip);
      return 1;
   }

   /// PUSH_FLOAT_CONST, with the selection, float load and operation or comparison that may follow.
   U32 translateFloatConstant(U32 ip)
   {
      Instruction made{PushFloat};
      made.floatValue = mFloats[mReader.word(ip + 1)];
      if (const U32 size = fuseFieldStep(ip, made))
         return size;
      const U32 operation = opcodeFollowing(ip + 6);
      if (isSelection(opcodeFollowing(ip + 2)) && follows(ip + 5, OP_LOAD_VAR_FLOAT) &&
          (isFloatArithmetic(operation) || isFloatComparison(operation)))
      {
         if (selectionAt(ip + 2, &made))
         {
            made.operation = U8(operation);
            if (isFloatArithmetic(operation))
            {
               if (const U32 size = fuseConstantStore(ip, made))
                  return size;
               made.kind = LocalConstBinary;
               add(made, ip);
               return 7;
            }
            if (const U32 size = addCompareJump(made, LocalConstCompareJump, ip, ip + 7))
               return size;
         }
         // A global in a fused run: a step of a global ("$size++") is one instruction, a plain load
         // after the constant another.
         else if (made.creates)
         {
            const StringTableEntry name = mReader.identAt(ip + 3);
            if (!mOpenCalls.empty() || !name || name[0] != '$' || !isFloatArithmetic(operation) ||
                !follows(ip + 7, OP_STORE_VAR_FLOAT))
               return 0;
            made.globalBase = name;
            made.plainName = namesNoElement(name);
            made.operation = U8(operation);
            const bool dropped = follows(ip + 8, OP_FLOAT_TO_NONE);
            made.kind = dropped ? GlobalVarStepDrop : GlobalVarStep;
            add(made, ip);
            return dropped ? 9 : 8;
         }
      }
      made.kind = PushFloat;
      made.creates = false;
      made.operation = 0;
      add(made, ip);
      return 2;
   }

   /// The load or store 'use' at 'useIp' of the local in 'made', with what fuses with it; the
   /// instruction starts at 'ip'. The words from 'useIp' on that it took.
   U32 translateUse(U32 ip, U32 useIp, U32 use, Instruction made)
   {
      switch (use)
      {
      case OP_LOAD_VAR_INT:
         made.kind = LoadInt;
         add(made, ip);
         return 1;
      case OP_LOAD_VAR_FLOAT:
         if (isSelection(opcodeFollowing(useIp + 1)))
         {
            U32 size;
            if (fuseLoad(ip, useIp, made, &size))
               return size;
         }
         if (isFloatArithmetic(opcodeFollowing(useIp + 1)))
         {
            made.operation = U8(mReader.opcodeAt(useIp + 1));
            // Stored back into the local and dropped: "%sum += %x * 2".
            if (follows(useIp + 2, OP_STORE_VAR_FLOAT) && follows(useIp + 3, OP_FLOAT_TO_NONE))
            {
               made.kind = LocalFloatBinaryStore;
               add(made, ip);
               return 4;
            }
            made.kind = LocalFloatBinary;
            add(made, ip);
            return 2;
         }
         made.kind = LoadFloat;
         add(made, ip);
         return 1;
      case OP_STORE_VAR_INT:
      case OP_STORE_VAR_FLOAT:
      {
         // A store to a local whose text an open call has taken as an argument would change it.
         if (takenAsArgument(made.local))
            return 0;
         return 1 + addStore(made, ip, useIp + 1, use == OP_STORE_VAR_INT, StoreInt);
      }
      default:
         return 0;
      }
   }

   /// 'made' as a number store, of the four kinds from 'first' (integer, float, and each with its
   /// value dropped), whose value the word at 'next' may drop: the words from 'next' on it took.
   U32 addStore(Instruction made, U32 ip, U32 next, bool isInt, Kind first)
   {
      static_assert(StoreFloatDrop - StoreInt == 3 && ElementStoreFloatDrop - ElementStoreInt == 3 &&
                        GlobalVarStoreFloatDrop - GlobalVarStoreInt == 3,
                    "integer, float, integer dropped, float dropped");
      const bool dropped = follows(next, isInt ? OP_INT_TO_NONE : OP_FLOAT_TO_NONE);
      made.kind = Kind(first + (isInt ? 0 : 1) + (dropped ? 2 : 0));
      add(made, ip);
      return dropped ? 1 : 0;
   }

   /// A selection with the load, store, argument, test or return that uses it.
   U32 translateSelection(U32 ip)
   {
      Instruction made{PushInt};
      if (!selectionAt(ip, &made))
         return translateGlobalVariable(ip, made);
      if (chainFollows(ip))
         return translateChainStart(ip, made);
      if (isFieldSelection(ip))
         return mMode == Whole ? translateField(ip, made) : translateLoopField(ip, made);
      if (opcodeFollowing(ip + 3) == OP_LOAD_VAR_STRING)
      {
         const U32 next = opcodeFollowing(ip + 4);
         if (mMode == Whole && next == OP_STRING_ADVANCE && !made.creates)
         {
            if (const U32 size = translateIndexedField(ip))
               return size;
            if (const U32 size = translatePendingPut(ip))
               return size;
         }
         if (next == OP_PUSH_ARG)
            return translateLocalArgument(ip, made);
         if (next == OP_STRING_ADVANCE_NUL)
            return translateTextComparison(ip, made);
         if (!made.creates && (next == OP_STRING_ADVANCE || next == OP_STRING_ADVANCE_CHAR))
         {
            // `%u.f = %v;` in a loop.
            Instruction value{PushInt};
            value.valueForm = ValueLocal;
            value.local = made.local;
            if (next == OP_STRING_ADVANCE)
               if (const U32 size = translateLoopFieldPut(ip, ip + 5, value))
                  return size;
            if (const U32 size = translateTextAppend(ip, made))
               return size;
            Instruction part{JoinPart};
            part.valueForm = ValueLocal;
            part.firstLocal = made.local;
            if (const U32 size = beginJoin(ip, part, 4))
               return size;
         }
         if (!made.creates)
            if (const U32 size = translateTextCopy(ip, ip + 4, made))
               return size;
         if (!made.creates)
            if (const U32 size = translateBranchCopy(ip, ip + 4, made))
               return size;
         // A region hands back before a return.
         if (mMode != Whole)
            return 0;
         // `%p.f[%i] = %v;`: the local's text stored into a field.
         Instruction value = made;
         value.valueForm = ValueLocal;
         if (next == OP_STRING_ADVANCE && !made.creates)
            return translateFieldPut(ip, value, 5);
         if (!made.creates)
            if (const U32 size = translateBranchPut(ip, value, 4))
               return size;
         made.kind = ReturnLocal;
         const U32 size = localReturnSize(ip + 4);
         made.writesText = size == 2;
         if (size)
            add(made, ip);
         return size ? 4 + size : 0;
      }
      const U32 size = translateUse(ip, ip + 3, opcodeFollowing(ip + 3), made);
      return size ? size + 3 : 0;
   }

   /// A function's number load or store of a plain global ('made' its selection at 'ip'): the words
   /// taken, 0 for anything else. The variable is found by name as the interpreter finds it.
   U32 translateGlobalVariable(U32 ip, Instruction made)
   {
      return translateGlobalNamed(ip, made, mReader.identAt(ip + 1), ip + 3);
   }

   /// translateGlobalVariable of the global 'name', whose selection's words end before 'at' (a
   /// plain selection's, or those of an element by a constant text, which names a plain global).
   U32 translateGlobalNamed(U32 ip, Instruction made, StringTableEntry name, U32 at)
   {
      if (!name || name[0] != '$')
         return 0;
      const U32 use = opcodeFollowing(at);
      // A call takes a global's text (`getSubStr($source, %i, 1)`): a region's copied where the
      // interpreter reads it (LoopGlobalCopy) or, where it cannot be, read when the call starts; a
      // function's as the interpreter reads it, in the arguments' order (a
      // call in a later argument may store into the global), kept as a nested call's result is. A
      // function's number work on a global there is as anywhere.
      const bool numberLoad = use == OP_LOAD_VAR_INT || use == OP_LOAD_VAR_FLOAT;
      // A function's join that begins with a global's text (`$prefix @ %n`).
      if (mMode == Whole && !made.creates && use == OP_LOAD_VAR_STRING &&
          (follows(at + 1, OP_STRING_ADVANCE) || follows(at + 1, OP_STRING_ADVANCE_CHAR)))
      {
         Instruction part{JoinPart};
         if (globalPartNamed(name, &part))
            if (const U32 size = beginJoin(ip, part, at + 1 - ip))
               return size;
      }
      if (!mOpenCalls.empty() && !(mMode == Whole && numberLoad && !made.creates))
      {
         if (made.creates || use != OP_LOAD_VAR_STRING || !follows(at + 1, OP_PUSH_ARG) || mElementBase)
            return 0;
         // `$set.add(%x)`: the global's text copied into a local of its own ("%$set"), whose object
         // the call finds as it does a local's (methodObjectTaken).
         if (mMode == Whole && readsMethodObject())
         {
            made.globalBase = name;
            if (!copyIntoOwnLocal(&made, std::string("%") + name))
               return 0;
            made.plainSource = true;
            made.plainSourceName = namesNoElement(name);
            return addObjectCopy(ip, made, ip + 5);
         }
         Argument argument;
         if (mMode == Whole)
         {
            argument.form = Argument::Called;
            if (!addArgument(argument))
               return 0;
            made.kind = GlobalArgument;
            made.globalBase = name;
            made.plainName = namesNoElement(name);
            add(made, ip);
            return at + 2 - ip;
         }
         Instruction copy{LoopGlobalCopy};
         copy.sourceBase = name;
         copy.plainSource = namesNoElement(name);
         if (addCopiedArgument(&copy))
         {
            add(copy, ip);
            return at + 2 - ip;
         }
         argument.form = Argument::Global;
         argument.text = name;
         argument.plain = namesNoElement(name);
         if (!addArgument(argument))
            return 0;
         addNothing(ip);
         return at + 2 - ip;
      }
      // `$kind $= "num"`.
      if (at == ip + 3 && use == OP_LOAD_VAR_STRING && follows(at + 1, OP_STRING_ADVANCE_NUL))
      {
         Instruction compared = made;
         compared.globalBase = name;
         compared.plainName = namesNoElement(name);
         return translateTextComparison(ip, compared, GlobalTextCompareJump, GlobalTextCompare);
      }
      // `%n = $size;` copies the global's text.
      if (!made.creates && use == OP_LOAD_VAR_STRING)
      {
         made.sourceBase = name;
         made.plainSource = true;
         made.plainSourceName = namesNoElement(name);
         if (const U32 size = translateTextCopy(ip, at + 1, made))
            return size;
         return translateBranchCopy(ip, at + 1, made);
      }
      made.globalBase = name;
      made.plainName = namesNoElement(name);
      // `$sum += %x;`: the operand is on the float stack.
      const U32 operation = opcodeFollowing(at + 1);
      if (made.creates && use == OP_LOAD_VAR_FLOAT && isFloatArithmetic(operation) &&
          follows(at + 2, OP_STORE_VAR_FLOAT))
      {
         made.operation = U8(operation);
         const bool dropped = follows(at + 3, OP_FLOAT_TO_NONE);
         made.kind = dropped ? GlobalVarApplyDrop : GlobalVarApply;
         add(made, ip);
         return at + (dropped ? 4 : 3) - ip;
      }
      if (!made.creates && (use == OP_LOAD_VAR_INT || use == OP_LOAD_VAR_FLOAT))
      {
         made.kind = use == OP_LOAD_VAR_INT ? GlobalVarLoadInt : GlobalVarLoadFloat;
         add(made, ip);
         return at + 1 - ip;
      }
      if (!made.creates || (use != OP_STORE_VAR_INT && use != OP_STORE_VAR_FLOAT))
         return 0;
      return at + 1 - ip + addStore(made, ip, at + 1, use == OP_STORE_VAR_INT, GlobalVarStoreInt);
   }

   // The fused runs: the usual steps of a loop's turn as one instruction each.

   /// "%i++", "%x *= 2": the operation stored back and its value dropped.
   U32 fuseConstantStore(U32 ip, Instruction made)
   {
      if (opcodeFollowing(ip + 7) != OP_STORE_VAR_FLOAT || !follows(ip + 8, OP_FLOAT_TO_NONE))
         return 0;
      if (const U32 size = fuseStepCompare(ip, made))
         return size;
      made.kind = LocalConstBinaryStore;
      add(made, ip);
      return 9;
   }

   /// "%p.f++", "%p.f *= 2" in a function: the constant, the plain field's number and the operation,
   /// stored back into the field and dropped.
   U32 fuseFieldStep(U32 ip, Instruction made)
   {
      const U32 operation = opcodeFollowing(ip + 11);
      if (!follows(ip + 2, OP_SELECT_VAR) || !isFieldSelection(ip + 2) ||
          !follows(ip + 10, OP_LOAD_FIELD_FLOAT) || !isFloatArithmetic(operation) ||
          !follows(ip + 12, OP_STORE_FIELD_FLOAT) || !follows(ip + 13, OP_FLOAT_TO_NONE) ||
          !fieldOf(ip + 2, &made))
         return 0;
      made.kind = FieldConstStep;
      made.operation = U8(operation);
      mLastFieldEnd = ip + 14;
      add(made, ip);
      return 14;
   }

   /// "%i % 6": the constant, the local's integer and the operation on the two; "%p.f % 4" the
   /// same of a plain field in a function.
   U32 fuseIntConstant(U32 ip, Instruction made)
   {
      const U32 fieldOperation = opcodeFollowing(ip + 11);
      if (follows(ip + 2, OP_SELECT_VAR) && isFieldSelection(ip + 2) && follows(ip + 10, OP_LOAD_FIELD_INT) &&
          isIntBinary(fieldOperation) && fieldOf(ip + 2, &made))
      {
         made.kind = FieldIntConstBinary;
         made.operation = U8(fieldOperation);
         mLastFieldEnd = ip + 12;
         add(made, ip);
         return 12;
      }
      const U32 operation = opcodeFollowing(ip + 6);
      if (!isSelection(opcodeFollowing(ip + 2)) || !follows(ip + 5, OP_LOAD_VAR_INT) ||
          !isIntBinary(operation) || !selectionAt(ip + 2, &made))
         return 0;
      made.kind = LocalIntConstBinary;
      made.operation = U8(operation);
      add(made, ip);
      return 7;
   }

   /// A step of a local ("%i++", "%i -= 2") and the comparison of that local with a constant that
   /// branches: the words taken, 0 when they do not fuse.
   U32 fuseStepCompare(U32 ip, Instruction made)
   {
      const U32 compareIp = ip + 9;
      if (made.operation != OP_FLOAT_ADD && made.operation != OP_FLOAT_SUB)
         return 0;
      // x - c is x + -c, to the last bit.
      const F64 step = made.operation == OP_FLOAT_SUB ? -made.floatValue : made.floatValue;
      Instruction compared{PushInt};
      // The limit another local's float, loaded first ("%k < %n").
      Instruction limit{PushInt};
      if (follows(compareIp, OP_SELECT_VAR) && follows(compareIp + 3, OP_LOAD_VAR_FLOAT) &&
          isSelection(opcodeFollowing(compareIp + 4)) && follows(compareIp + 7, OP_LOAD_VAR_FLOAT) &&
          isFloatComparison(opcodeFollowing(compareIp + 8)) && selectionAt(compareIp, &limit) &&
          !limit.creates && selectionAt(compareIp + 4, &compared) && compared.local == made.local)
      {
         made.floatValue = step;
         made.operation = U8(opcodeFollowing(compareIp + 8));
         made.firstLocal = limit.local;
         return addCompareJump(made, LocalStepLocalCompareJump, ip, compareIp + 9);
      }
      const U32 comparison = opcodeFollowing(compareIp + 6);
      if (!follows(compareIp, OP_PUSH_FLOAT_CONST) || !isSelection(opcodeFollowing(compareIp + 2)) ||
          !follows(compareIp + 5, OP_LOAD_VAR_FLOAT) || !isFloatComparison(comparison) ||
          !selectionAt(compareIp + 2, &compared) || compared.local != made.local)
         return 0;
      made.floatValue = step;
      made.operation = U8(comparison);
      made.limit = mFloats[mReader.word(compareIp + 1)];
      return addCompareJump(made, LocalStepCompareJump, ip, compareIp + 7);
   }

   /// A float load of one local, one of another and an operation on the two.
   bool fuseLoad(U32 ip, U32 useIp, Instruction made, U32* size)
   {
      if (!follows(useIp + 4, OP_LOAD_VAR_FLOAT) || !isFloatArithmetic(opcodeFollowing(useIp + 5)))
         return false;
      made.kind = LocalLocalBinary;
      made.firstLocal = made.local;
      // A global second goes its own way.
      if (!selectionAt(useIp + 1, &made))
         return false;
      made.operation = U8(mReader.opcodeAt(useIp + 5));
      add(made, ip);
      *size = 6;
      return true;
   }

   /// FLOAT_TO_INT and an integer operation on a constant pushed before the float work that made
   /// the value, with the store of the result that may follow: the words taken, 0 when they do not
   /// fuse. The constant's instruction goes; the instructions between remember it for a leave.
   U32 translateConstantOperation(U32 ip)
   {
      const U32 operation = opcodeFollowing(ip + 1);
      if (!isIntBinary(operation))
         return 0;
      std::vector<Instruction>& code = mCode.code;
      size_t constant = code.size();
      while (constant > 0 && keepsToFloats(code[constant - 1]))
         constant--;
      if (constant == 0 || code[constant - 1].kind != PushInt)
         return 0;
      constant--;
      // A jump into the float work would come with a constant of its own.
      for (U32 word = code[constant].ip + 1; word <= ip; word++)
         if (mTargets[word - mStart])
            return 0;
      Instruction made{FloatToIntConstBinary};
      made.operation = U8(operation);
      made.intValue = code[constant].intValue;
      made.pendingValue = made.intValue;
      made.pendingConstant = true;
      U32 size = 2;
      if (isSelection(opcodeFollowing(ip + 2)) && follows(ip + 5, OP_STORE_VAR_INT) &&
          follows(ip + 6, OP_INT_TO_NONE) && selectionAt(ip + 2, &made))
      {
         made.kind = FloatToIntConstBinaryStore;
         size = 7;
      }
      U32 first = ip;
      // The float operation with a local just before joins in.
      if (made.kind == FloatToIntConstBinaryStore && code.size() > constant + 1 &&
          code.back().kind == LocalFloatBinary)
      {
         made.kind = LocalFloatToIntConstBinaryStore;
         made.firstLocal = code.back().local;
         made.floatOperation = code.back().operation;
         first = code.back().ip;
         mIndexOf.erase(first);
         code.pop_back();
      }
      const U32 constantIp = code[constant].ip;
      code.erase(code.begin() + ptrdiff_t(constant));
      for (auto& start : mIndexOf)
         if (start.second > constant)
            start.second--;
      mIndexOf[constantIp] = U32(constant);
      for (size_t i = constant; i < code.size(); i++)
      {
         code[i].pendingConstant = true;
         code[i].pendingValue = made.intValue;
      }
      mHasPendingConstants = true;
      add(made, first);
      return size;
   }

   /// An element of an indexed base or a global array, with its load or number store (or, in a
   /// function, the copy of its text): the words taken, 0 when they are not that. A region's index
   /// is a local; a function's may be a whole constant or the number the words after make, whose
   /// conversion to text finishes the element (translateComputedElement).
   U32 translateElement(U32 ip)
   {
      if (const U32 size = translateJoined(ip))
         return size;
      Instruction made{Leave};
      const U32 base = mPlaces ? mPlaces[ip + 1] : 0;
      const StringTableEntry name = mReader.identAt(ip + 1);
      // A global base's array is found by its name as the code runs.
      if (!base && arrayBaseNamed(name))
         made.globalBase = name;
      if ((!base && !made.globalBase) || !follows(ip + 3, OP_STRING_ADVANCE))
         return 0;
      made.base = base ? U8(base - 1) : 0;
      if (follows(ip + 4, OP_SELECT_VAR) && follows(ip + 7, OP_LOAD_VAR_STRING) &&
          follows(ip + 8, OP_STRING_REWIND) && selectionAt(ip + 4, &made))
         return translateElementUse(ip, ip + 9, made);
      // `$a[$n]`, by a plain global's text. A base ending in a digit joins the text into another
      // array's element; that is left as written, and so are uses the global's index does not take.
      Instruction byGlobal = made;
      if (made.globalBase && !endsInDigit(name) && follows(ip + 8, OP_STRING_REWIND) &&
          globalIndexAt(ip + 4, &byGlobal))
         if (const U32 size = translateElementUse(ip, ip + 9, byGlobal))
            return size;
      // A region's `%a[%i - 1]`: the local's float and the constant, summed as the index runs.
      U32 unused = 0;
      if (mMode == Region && joinedIndexAt(ip + 4, &made.indexForm, &made.local, &unused, &made.offset) &&
          made.indexForm == IndexLocalOffset && follows(ip + 12, OP_STRING_REWIND))
         return translateElementUse(ip, ip + 13, made);
      made.indexForm = IndexLocal;
      // A region's copy of the text of a frame's element by a whole constant (`%w = %ring[0];`).
      if (mMode == Region && base && follows(ip + 4, OP_LOAD_STRING_CONST) &&
          follows(ip + 6, OP_STRING_REWIND) && follows(ip + 7, OP_SELECT_VAR_BY_STRING) &&
          follows(ip + 8, OP_LOAD_VAR_STRING))
      {
         if (!constantIndexOf(name, mStrings + mReader.word(ip + 5), &made.constantIndex))
            return 0;
         made.indexForm = IndexConstant;
         return translateElementTextCopy(ip, ip + 9, made, ElementTextCopy);
      }
      // A region's load of an element by a constant text that names a plain global (`$n["k"]`).
      if (mMode == Region && made.globalBase)
         if (const U32 size = translateConstantlyNamed(ip, name))
            return size;
      // A region's `%x[(%i - 1 + %r) % %n]` of a frame's indexed base: the number work up to the
      // index's conversion, which a leave undoes back to this word.
      // A global base ending in a digit would join into the name of another array's element.
      if (mMode == Region && (base || !endsInDigit(name)) && mOpenCalls.empty() && !mJoin.active &&
          !mIndexWork)
      {
         mComputedElements.push_back(ComputedElement{ip, 0, made.globalBase, base});
         beginIndexWork(ip);
         return 4;
      }
      if (mMode != Whole || !made.globalBase)
         return 0;
      if (const U32 size = translateFieldIndexedElement(ip, made))
         return size;
      if (const U32 size = translateConstantlyNamed(ip, name))
         return size;
      if (follows(ip + 4, OP_LOAD_STRING_CONST) && follows(ip + 6, OP_STRING_REWIND))
      {
         if (!constantIndexOf(name, mStrings + mReader.word(ip + 5), &made.constantIndex))
            return 0;
         made.indexForm = IndexConstant;
         return translateElementUse(ip, ip + 7, made);
      }
      if (const U32 size = translateCopiedIndex(ip, made))
         return size;
      // The index is the number the words up to its conversion make.
      if (endsInDigit(name))
         return 0;
      mComputedElements.push_back(ComputedElement{ip, U32(mOpenCalls.size()), name});
      addNothing(ip);
      return 4;
   }

   /// A function's element of the global array 'made' names (its LOAD_IDENT at 'ip') whose index is
   /// the text of another global element or of a field (`$said[$speaker[%n]]++`,
   /// `$made[%this.output] += %n`): that text is copied first into a local of the translation's own
   /// (copiedIndexAt), which then indexes the element as a local does. The words taken, 0 for any
   /// other words.
   U32 translateCopiedIndex(U32 ip, Instruction made)
   {
      Instruction copy{TextCopy};
      const U32 end = endsInDigit(made.globalBase) ? 0 : copiedIndexAt(ip + 4, &copy);
      if (!end || !follows(end, OP_STRING_REWIND))
         return 0;
      const size_t before = mCode.code.size();
      const bool mapped = mIndexOf.count(ip) != 0;
      add(copy, ip);
      made.indexForm = IndexLocal;
      made.local = copy.kind == FieldCopy ? copy.destinationLocal : copy.local;
      const U32 size = translateElementUse(ip, end + 1, made);
      if (!size)
         mCode.code.resize(before);
      if (!size && !mapped)
      {
         mIndexOf.erase(ip);
         mJumpNesting.erase(ip);
      }
      return size;
   }

   /// The text read at 'ip' of a global element (of one index by a local or a whole constant, or
   /// of two) or of a plain field of an object a local names, made in 'copy' the copy of that text
   /// into a local of the translation's own: the word after the read, 0 for any other words.
   U32 copiedIndexAt(U32 ip, Instruction* copy)
   {
      if (fieldSelectionFollows(ip) && follows(ip + 8, OP_LOAD_FIELD_STRING) && !chainFollows(ip))
         return fieldOf(ip, copy) && copyToOwnLocal(copy) ? ip + 9 : 0;
      const U32 end = elementTextAt(ip, copy, true);
      return end && copyElementToOwnLocal(copy) ? end : 0;
   }

   /// A function's element of the global array 'name' (its LOAD_IDENT at 'ip') by a constant text,
   /// read, stored or passed as the plain global it names: the words taken, 0 for any other words.
   U32 translateConstantlyNamed(U32 ip, StringTableEntry name)
   {
      const StringTableEntry plain = constantlyNamedGlobal(name, ip + 4, mMode == Region);
      if (!plain || !follows(ip + 6, OP_STRING_REWIND))
         return 0;
      Instruction selected{PushInt};
      selected.creates = follows(ip + 7, OP_SELECT_VAR_BY_STRING_CREATE);
      // A region's only as a number read.
      if (mMode == Region &&
          (selected.creates || (!follows(ip + 8, OP_LOAD_VAR_FLOAT) && !follows(ip + 8, OP_LOAD_VAR_INT))))
         return 0;
      if (!selected.creates && !follows(ip + 7, OP_SELECT_VAR_BY_STRING))
         return 0;
      return translateGlobalNamed(ip, selected, plain, ip + 8);
   }

   /// A function's number load or store of a global element indexed by the text of a field of the
   /// object a parameter names (`$a[%p.f]`, from its LOAD_IDENT at 'ip'), the field read as an
   /// element of two indices reads a field index: the words taken, 0 for any other words.
   U32 translateFieldIndexedElement(U32 ip, Instruction made)
   {
      JoinedElement single;
      single.single = true;
      single.first.form = IndexInt;
      JoinedIndex& index = single.second;
      F64 offset = 0.0;
      const U32 at = ip + 4;
      if (joinedIndexAt(at, &index.form, &index.local, &index.constant, &offset, &index.field) != 9 ||
          index.form != IndexField || !follows(at + 9, OP_STRING_REWIND))
         return 0;
      const U32 selection = opcodeFollowing(at + 10);
      const U32 use = opcodeFollowing(at + 11);
      const bool loads =
          selection == OP_SELECT_VAR_BY_STRING && (use == OP_LOAD_VAR_INT || use == OP_LOAD_VAR_FLOAT);
      const bool stores = selection == OP_SELECT_VAR_BY_STRING_CREATE &&
                          (use == OP_STORE_VAR_INT || use == OP_STORE_VAR_FLOAT);
      if ((!loads && !stores) || !joinedFieldOf(at, &index))
         return 0;
      made.indexForm = IndexField;
      made.local = index.local;
      made.joinedElement = &mCode.joinedElements.emplace_back(single);
      return translateElementUse(ip, at + 10, made);
   }

   /// LOAD_IDENT of a global array in a function's call's arguments: the text of its element by a
   /// local or a whole constant (`before(%key, $keys[%j])`), read where the interpreter reads it, in
   /// the arguments' order, and kept as a nested call's result is. The words taken, 0 for any other
   /// words; a base ending in a digit is left as written.
   U32 translateGlobalElementArgument(U32 ip)
   {
      const StringTableEntry name = mReader.identAt(ip + 1);
      if (!arrayBaseNamed(name) || endsInDigit(name) || mElementBase || !follows(ip + 3, OP_STRING_ADVANCE))
         return 0;
      if (const U32 size = translateConstantlyNamed(ip, name))
         return size;
      Instruction made{GlobalElementArgument};
      made.globalBase = name;
      U32 at;
      // An element of two indices (`join($from[%c, %k], ...)`), copied: its row is readied as the
      // argument is read.
      if (const U32 end = wholeJoinedAt(ip, &made))
         return readsMethodObject() ? elementObjectAt(ip, end - 1, made)
                                    : elementArgumentAt(ip, end - 1, made, false);
      if (follows(ip + 4, OP_SELECT_VAR) && follows(ip + 7, OP_LOAD_VAR_STRING) && selectionAt(ip + 4, &made))
         at = ip + 8;
      else if (follows(ip + 4, OP_LOAD_STRING_CONST) &&
               constantIndexOf(name, mStrings + mReader.word(ip + 5), &made.constantIndex))
      {
         made.indexForm = IndexConstant;
         at = ip + 6;
      }
      // The index is the number the words up to its conversion make (`f($p[%n + 1])`).
      else
      {
         mComputedElements.push_back(ComputedElement{ip, U32(mOpenCalls.size()), name});
         addNothing(ip);
         return 4;
      }
      return readsMethodObject() ? elementObjectAt(ip, at, made) : elementArgumentAt(ip, at, made, true);
   }

   /// Whether a function's join has at 'ip' (its LOAD_IDENT) the number of an element by a local
   /// (numberElementFollows) in the number work of a part.
   bool numberPartElementAt(U32 ip) const
   {
      const StringTableEntry index = follows(ip + 4, OP_SELECT_VAR) ? mReader.identAt(ip + 5) : nullptr;
      return mMode == Whole && numberElementFollows(ip) && index && index[0] != '$';
   }

   /// Whether the words at 'ip' load the number of a global array's element by a local's text
   /// (LOAD_IDENT, STRING_ADVANCE, SELECT_VAR, LOAD_VAR_STRING, STRING_REWIND, SELECT_VAR_BY_STRING,
   /// LOAD_VAR_FLOAT or LOAD_VAR_INT).
   bool numberElementFollows(U32 ip) const
   {
      return follows(ip + 3, OP_STRING_ADVANCE) && follows(ip + 4, OP_SELECT_VAR) &&
             follows(ip + 7, OP_LOAD_VAR_STRING) && follows(ip + 8, OP_STRING_REWIND) &&
             follows(ip + 9, OP_SELECT_VAR_BY_STRING) &&
             (follows(ip + 10, OP_LOAD_VAR_FLOAT) || follows(ip + 10, OP_LOAD_VAR_INT));
   }

   /// A method call's object that is the text of the global element 'made' selects
   /// (`$listener[%e, %i].run()`), its words as elementArgumentAt takes them: the text copied into
   /// a local of its own (copyElementToOwnLocal) as it is read, whose object the call finds as it
   /// does a local's (methodObjectTaken).
   U32 elementObjectAt(U32 ip, U32 at, Instruction made)
   {
      if (made.creates || !follows(at, OP_STRING_REWIND) || !follows(at + 1, OP_SELECT_VAR_BY_STRING) ||
          !follows(at + 2, OP_LOAD_VAR_STRING) || !follows(at + 3, OP_PUSH_ARG) ||
          !copyElementToOwnLocal(&made))
         return 0;
      return addObjectCopy(ip, made, at + 4);
   }

   /// The TextCopy 'made' (from 'ip' to 'end') of a method call's object into a local of its own,
   /// with that local as the call's first argument.
   U32 addObjectCopy(U32 ip, const Instruction& made, U32 end)
   {
      Argument argument;
      argument.form = Argument::Local;
      argument.local = made.local;
      if (!addArgument(argument))
         return 0;
      add(made, ip);
      return end - ip;
   }

   /// The argument of a function's call that is the text of the global element 'made' selects,
   /// from its first word 'ip' to its STRING_REWIND at 'at' (then SELECT_VAR_BY_STRING,
   /// LOAD_VAR_STRING, PUSH_ARG); 'held': the call's last argument may be bound where it stands.
   /// The words taken, 0 for any other words.
   U32 elementArgumentAt(U32 ip, U32 at, Instruction made, bool held)
   {
      if (made.creates || !follows(at, OP_STRING_REWIND) || !follows(at + 1, OP_SELECT_VAR_BY_STRING) ||
          !follows(at + 2, OP_LOAD_VAR_STRING) || !follows(at + 3, OP_PUSH_ARG))
         return 0;
      Argument argument;
      argument.form = Argument::Called;
      if (!addArgument(argument))
         return 0;
      // The call's last argument: nothing runs between its read and the call.
      if (held && (follows(at + 4, OP_CALL) || follows(at + 4, OP_CALL_RESOLVE)))
         made.kind = HeldElementArgument;
      add(made, ip);
      return at + 4 - ip;
   }

   /// The index at 'ip' of an element of a global array when it is a plain global's selection and
   /// text load ('made' takes it as IndexGlobal). A global that is itself an array's element
   /// ("$n5") is left as written: its entry is only lent.
   bool globalIndexAt(U32 ip, Instruction* made)
   {
      const StringTableEntry name = mReader.identAt(ip + 1);
      if (!follows(ip, OP_SELECT_VAR) || !follows(ip + 3, OP_LOAD_VAR_STRING) || !name || name[0] != '$' ||
          !namesNoElement(name))
         return false;
      made->indexForm = IndexGlobal;
      made->indexGlobal = name;
      return true;
   }

   /// An index of an element of two indices at 'ip': a local's selection and text load, the text
   /// of a local's float load plus or minus a float constant, or a whole constant; with 'field', also
   /// the text of a plain field of the object a local names. Its form, local, offset, constant and
   /// field set through the pointers. The words taken, 0 when the index is something else.
   U32 joinedIndexAt(U32 ip, IndexForm* form, U16* local, U32* constant, F64* offset,
                     StringTableEntry* field = nullptr)
   {
      // SELECT_VAR, LOAD_VAR_STRING, SELECT_OBJECT, SELECT_FIELD f, LOAD_FIELD_STRING.
      if (field && fieldSelectionFollows(ip) && follows(ip + 8, OP_LOAD_FIELD_STRING))
      {
         Instruction selection{Leave};
         if (!selectionAt(ip, &selection) || selection.creates || !mReader.identAt(ip + 6))
            return 0;
         *form = IndexField;
         *local = selection.local;
         *field = mReader.identAt(ip + 6);
         return 9;
      }
      if (follows(ip, OP_SELECT_VAR) && follows(ip + 3, OP_LOAD_VAR_STRING))
      {
         Instruction selection{Leave};
         if (!selectionAt(ip, &selection))
            return 0;
         *form = IndexLocal;
         *local = selection.local;
         return 4;
      }
      // The constant is pushed first, the local's float after it.
      if (follows(ip, OP_PUSH_FLOAT_CONST) && follows(ip + 2, OP_SELECT_VAR) &&
          follows(ip + 5, OP_LOAD_VAR_FLOAT) && follows(ip + 7, OP_FLOAT_TO_STRING) &&
          (follows(ip + 6, OP_FLOAT_ADD) || follows(ip + 6, OP_FLOAT_SUB)))
      {
         Instruction selection{Leave};
         if (!selectionAt(ip + 2, &selection))
            return 0;
         // Taking a float off adds its negation: the same sum to the last bit.
         const F64 step = mFloats[mReader.word(ip + 1)];
         *form = IndexLocalOffset;
         *local = selection.local;
         *offset = follows(ip + 6, OP_FLOAT_ADD) ? step : -step;
         return 8;
      }
      S32 whole;
      if (follows(ip, OP_LOAD_STRING_CONST) && isWholeConstant(mStrings + mReader.word(ip + 1), &whole))
      {
         *form = IndexConstant;
         *constant = U32(whole);
         return 2;
      }
      return 0;
   }

   /// A region's element of two indices (`%a[%i, %k]`), with its load or number store: the words
   /// taken, 0 when they are not that.
   U32 translateJoined(U32 ip)
   {
      if (mMode == Whole)
      {
         // A function's number load or store of a global's element of two indices.
         Instruction made{Leave};
         const U32 at = wholeJoinedAt(ip, &made);
         if (!at)
            return 0;
         const U32 selection = opcodeFollowing(at);
         const U32 use = opcodeFollowing(at + 1);
         const bool loads =
             selection == OP_SELECT_VAR_BY_STRING && (use == OP_LOAD_VAR_INT || use == OP_LOAD_VAR_FLOAT);
         const bool stores = selection == OP_SELECT_VAR_BY_STRING_CREATE &&
                             (use == OP_STORE_VAR_INT || use == OP_STORE_VAR_FLOAT);
         // `$g[%x, %y] += %n`, `$g[%x, %y]++`: the element's number changed in place.
         const bool applies = selection == OP_SELECT_VAR_BY_STRING_CREATE && use == OP_LOAD_VAR_FLOAT;
         if (const U32 size = translateElementReturn(ip, at, made))
            return size;
         // `$g[%x, %y] $= "text"`: the element's text tested where it stands, as a keyed one's.
         const JoinedIndex& first = made.joinedElement->first;
         if (selection == OP_SELECT_VAR_BY_STRING && use == OP_LOAD_VAR_STRING &&
             follows(at + 2, OP_STRING_ADVANCE_NUL) && made.indexForm == IndexLocal &&
             (first.form == IndexLocal || first.form == IndexConstant))
            return translateTextComparison(ip, made, KeyedTextCompareJump, KeyedTextCompare, at + 2 - ip);
         if (selection == OP_SELECT_VAR_BY_STRING && use == OP_LOAD_VAR_STRING)
            return follows(at + 2, OP_SELECT_OBJECT) ? translateElementObject(ip, at, made)
                                                     : translateWholeJoinedCopy(ip, at + 2, made);
         return loads || stores || applies ? translateElementUse(ip, at, made) : 0;
      }
      const StringTableEntry name = mReader.identAt(ip + 1);
      if (mMode != Region || !mOpenCalls.empty() || !name || !follows(ip + 3, OP_STRING_ADVANCE))
         return 0;
      Instruction made{Leave};
      made.globalBase = name;
      made.joinedGlobal = name[0] == '$';
      U32 at = ip + 4;
      U32 size = joinedIndexAt(at, &made.sourceIndexForm, &made.firstLocal, &made.sourceConstantIndex,
                               &made.sourceOffset, &made.sourceField);
      if (!size || !follows(at += size, OP_STRING_ADVANCE_UNDERSCORE))
         return 0;
      size =
          joinedIndexAt(at + 1, &made.indexForm, &made.local, &made.constantIndex, &made.offset, &made.field);
      // `%d = $w[%u.x, (%u.y + %k) % %n];`: the second index is the number the words after make.
      if (!size)
         return beginJoinedIndex(ip, at + 1, made);
      if (!follows(at += 1 + size, OP_STRING_REWIND) || !follows(at + 1, OP_STRING_REWIND))
         return 0;
      const U32 copy = at + 4;
      const bool byField = made.sourceIndexForm == IndexField || made.indexForm == IndexField;
      if (follows(at + 2, OP_SELECT_VAR_BY_STRING) && follows(at + 3, OP_LOAD_VAR_STRING))
      {
         // `%d = $w[%i, %k];`: its text copied into a local.
         if (follows(copy, OP_SELECT_VAR_CREATE))
            return translateJoinedTextCopy(ip, copy, made);
         if (byField)
            return 0;
         // `%t[%i, %j] = %s[%k, %l];`: the text waits in the loop's entry between the copy and the
         // store, whose leave goes back to the source's first word.
         Instruction store{Leave};
         store.firstLocal = Argument::CalledLocal;
         const U32 size = follows(copy, OP_STRING_ADVANCE) && follows(copy + 1, OP_LOAD_IDENT)
                              ? joinedDestinationAt(copy, &store)
                              : 0;
         if (!size)
            return 0;
         made.kind = JoinedTextCopy;
         made.destinationLocal = Argument::CalledLocal;
         add(made, ip);
         add(store, ip);
         return copy + size - ip;
      }
      const U32 used = byField ? 0 : translateElementUse(ip, at + 2, made);
      if (used)
      {
         Instruction& element = mCode.code.back();
         element.kind = Kind(JoinedLoadInt + (element.kind - ElementLoadInt));
      }
      return used;
   }

   /// A function's copy of the text of a global's element of two indices ('made', as wholeJoinedAt
   /// found it) into the local whose store starts at 'copy' (`%d = $from[%x, %y];`): a TextCopy
   /// whose source is the element of the row its first index names (copyText), the words from 'ip'
   /// taken; 0 for any other destination, or a second index other than a local or a constant.
   U32 translateWholeJoinedCopy(U32 ip, U32 copy, Instruction made)
   {
      Instruction destination{TextCopy};
      if (made.indexForm != IndexLocal && made.indexForm != IndexConstant)
         return 0;
      // `%m[%i, %j] = %m[%k, %j];`: into an element, through a local of the translation's own.
      Instruction store{TextCopy};
      U32 stored = 0;
      if (!localStoreAt(copy, &destination))
      {
         if (!(stored = copiedElementStoreAt(copy, &store)))
            return 0;
         destination.local = store.firstLocal;
         destination.creates = true;
      }
      copyElementText(&made, destination.local, destination.creates);
      add(made, ip);
      if (!stored)
         return copy + 5 - ip;
      add(store, ip);
      return copy + stored - ip;
   }

   /// The store at 'at' (STRING_ADVANCE, then elementDestinationAt's words) of the text a function
   /// copied into the local CopiedElementName, as a TextCopy from that local into the element
   /// ('store'): the words taken, 0 for any other words.
   U32 copiedElementStoreAt(U32 at, Instruction* store)
   {
      *store = Instruction{TextCopy};
      if (mMode != Whole || !follows(at, OP_STRING_ADVANCE) ||
          !localNamed(gInternTable->intern(CopiedElementName), -1, &store->firstLocal))
         return 0;
      return elementDestinationAt(at, store);
   }

   /// A function's read of the text of an element from its LOAD_IDENT at 'ip' (of one index by a
   /// local, or of two by locals or constants), as the source of a TextCopy into the local
   /// CopiedElementName ('copy'): the word after its LOAD_VAR_STRING, 0 for any other words. Without
   /// 'claim' the words are only read: the local is not made, and 'copy' holds no local.
   U32 copiedElementAt(U32 ip, Instruction* copy, bool claim = true)
   {
      Instruction made{TextCopy};
      const U32 end = elementTextAt(ip, &made, true);
      U16 local = copy->local;
      if (!end || (claim && !localNamed(gInternTable->intern(CopiedElementName), -1, &local)))
         return 0;
      *copy = made;
      copyElementText(copy, local, true);
      return end;
   }

   /// A function's last index at 'ip' of an element of two or three indices that is the text of a
   /// global element of one index by a local or a whole constant (`$g[%x, %y, $slot[%u]]`): that
   /// text copied first into a local of the translation's own (mIndexCopies: added before the
   /// element's instruction), which 'index' reads as a local. The words taken, 0 for any other.
   U32 indexCopyAt(U32 ip, JoinedIndex* index, std::vector<Instruction>* copies)
   {
      Instruction copy{TextCopy};
      const U32 end = elementTextAt(ip, &copy, true, false);
      if (!end || !copyElementToOwnLocal(&copy))
         return 0;
      index->form = IndexLocal;
      index->local = copy.local;
      copies->push_back(copy);
      return end - ip;
   }

   /// A function's read of the text of a global element from its LOAD_IDENT at 'ip', of one index
   /// by a local (or, with 'byConstant', a whole constant) or of two by locals or constants, its
   /// base and indices set in 'made' as an element's load sets them: the word after its
   /// LOAD_VAR_STRING, 0 for any other words.
   U32 elementTextAt(U32 ip, Instruction* made, bool byConstant, bool joined = true)
   {
      const StringTableEntry base = follows(ip, OP_LOAD_IDENT) ? mReader.identAt(ip + 1) : nullptr;
      if (mMode != Whole || !arrayBaseNamed(base) || endsInDigit(base))
         return 0;
      U32 at = joined ? wholeJoinedAt(ip, made) : 0;
      if (at && made->indexForm != IndexLocal && made->indexForm != IndexConstant)
         return 0;
      if (!at && !follows(ip + 3, OP_STRING_ADVANCE))
         return 0;
      if (!at && follows(ip + 4, OP_SELECT_VAR) && follows(ip + 7, OP_LOAD_VAR_STRING) &&
          follows(ip + 8, OP_STRING_REWIND) && selectionAt(ip + 4, made))
      {
         made->indexForm = IndexLocal;
         at = ip + 9;
      }
      else if (!at && byConstant && follows(ip + 4, OP_LOAD_STRING_CONST) &&
               follows(ip + 6, OP_STRING_REWIND) &&
               constantIndexOf(base, mStrings + mReader.word(ip + 5), &made->constantIndex))
      {
         made->indexForm = IndexConstant;
         at = ip + 7;
      }
      made->globalBase = base;
      return at && follows(at, OP_SELECT_VAR_BY_STRING) && follows(at + 1, OP_LOAD_VAR_STRING) ? at + 2 : 0;
   }

   /// Makes 'made' (a function's global element, of one index or two) the TextCopy of its text into
   /// 'local'.
   static void copyElementText(Instruction* made, U16 local, bool creates)
   {
      made->kind = TextCopy;
      made->sourceBase = made->globalBase;
      made->globalBase = nullptr;
      made->sourceIndexForm = made->indexForm;
      made->sourceConstantIndex = made->constantIndex;
      made->firstLocal = made->local;
      made->local = local;
      made->creates = creates;
   }

   /// Makes 'made' (as copyElementText takes it) a copy into a local of its own that no script can
   /// name ("%$a[%i]", "%$a[%e,2]"), which nothing but what the copy is for reads; its indices are locals or
   /// whole constants. A missing element read warns, so the function waits while the interpreter warns
   /// (Translated::readsUnset): a run handed over reads it again.
   bool copyElementToOwnLocal(Instruction* made)
   {
      const auto plain = [](IndexForm form) { return form == IndexLocal || form == IndexConstant; };
      const JoinedElement* joined = made->joinedElement;
      if (!made->globalBase || !plain(made->indexForm) || (joined && joined->three) ||
          (joined && (!plain(joined->first.form) || !plain(joined->second.form))))
         return false;
      // Each element its own: `$a[%i].f = $a[%j].g;` reads the source's object at the store.
      const auto spelt = [this](IndexForm form, U16 local, U32 constant)
      { return form == IndexLocal ? std::string(mCode.locals[local]) : std::to_string(constant); };
      const std::string name =
          std::string("%") + made->globalBase + "[" +
          (joined ? spelt(joined->first.form, joined->first.local, joined->first.constant) + "," : "") +
          spelt(made->indexForm, made->local, made->constantIndex) + "]";
      return copyIntoOwnLocal(made, name);
   }

   /// copyElementText of 'made' into the local 'name' of the translation's own, which nothing but
   /// what the copy is for reads. A missing variable read warns, so the function waits while the
   /// interpreter warns (Translated::readsUnset): a run handed over reads it again.
   bool copyIntoOwnLocal(Instruction* made, const std::string& name)
   {
      U16 slot;
      if (!ownLocal(name.c_str(), &slot))
         return false;
      copyElementText(made, slot, true);
      mCode.readsUnset = true;
      return true;
   }

   /// The local 'name' of the translation's own ('slot'), which only what it is made for reads
   /// (mChainLocals); false where there is no room for it.
   bool ownLocal(const char* name, U16* slot)
   {
      if (!localNamed(gInternTable->intern(name), -1, slot) || *slot >= 64)
         return false;
      mChainLocals |= U64(1) << *slot;
      return true;
   }

   /// A region's JoinedTextCopy of the element 'made' selects into the local whose store starts at
   /// 'copy' (the words from 'ip'), with the fields its indices read and the numbers it takes off
   /// the stacks; in a computed index's work it ends that work. The words taken, 0 for any other
   /// destination.
   U32 translateJoinedTextCopy(U32 ip, U32 copy, Instruction made)
   {
      if (made.sourceIndexForm == IndexField)
         made.sourceFind = newFind(made.sourceField);
      if (made.indexForm == IndexField)
         made.find = newFind(made.field);
      made.intArguments = U16((made.sourceIndexForm == IndexInt) + (made.indexForm == IndexInt));
      made.floatArguments = U16((made.sourceIndexForm == IndexFloat) + (made.indexForm == IndexFloat));
      const U32 size = translateElementTextCopy(ip, copy, made, JoinedTextCopy);
      if (size && mIndexWork && !mIndexRefused)
         mIndexWork = false;
      return size;
   }

   /// A function's element of two indices of a global base from its LOAD_IDENT at 'ip' (`$g[%x, 1]`,
   /// `$g[%p.x, %p.y]`), each index a local's text, a whole constant or the text of a plain field of
   /// the object a parameter names: the word after its two STRING_REWIND, with its base and indices
   /// set in 'made' (the second as the instruction's index); 0 for any other words.
   U32 wholeJoinedAt(U32 ip, Instruction* made)
   {
      const StringTableEntry base = mReader.identAt(ip + 1);
      if (mMode != Whole || !arrayBaseNamed(base) || !follows(ip + 3, OP_STRING_ADVANCE))
         return 0;
      std::vector<Instruction> copies;
      JoinedElement joined;
      F64 offset = 0.0;
      const U32 first = ip + 4;
      U32 size = joinedIndexAt(first, &joined.first.form, &joined.first.local, &joined.first.constant,
                               &offset, &joined.first.field);
      if (!size || joined.first.form == IndexLocalOffset ||
          !follows(first + size, OP_STRING_ADVANCE_UNDERSCORE))
         return 0;
      U32 second = first + size + 1;
      size = joinedIndexAt(second, &joined.second.form, &joined.second.local, &joined.second.constant,
                           &offset, &joined.second.field);
      // `$g[%x, %y, %k]`: the first two indices join first, the third after them.
      const auto plain = [](const JoinedIndex& index)
      { return index.form == IndexLocal || index.form == IndexConstant; };
      if (size && follows(second + size, OP_STRING_REWIND) &&
          follows(second + size + 1, OP_STRING_ADVANCE_UNDERSCORE))
      {
         joined.three = true;
         joined.middle = joined.second;
         second += size + 2;
         size = joinedIndexAt(second, &joined.second.form, &joined.second.local, &joined.second.constant,
                              &offset, &joined.second.field);
      }
      if (!size)
         size = indexCopyAt(second, &joined.second, &copies);
      if (joined.three && (!plain(joined.first) || !plain(joined.middle) || !plain(joined.second)))
         return 0;
      if (!size || joined.second.form == IndexLocalOffset || !follows(second + size, OP_STRING_REWIND) ||
          !follows(second + size + 1, OP_STRING_REWIND) || !joinedFieldOf(first, &joined.first) ||
          !joinedFieldOf(second, &joined.second))
         return 0;
      made->globalBase = base;
      made->indexForm = joined.second.form;
      made->local = joined.second.local;
      made->constantIndex = joined.second.constant;
      made->joinedElement = &mCode.joinedElements.emplace_back(joined);
      if (!copies.empty())
         mIndexCopies[made->joinedElement] = copies;
      return second + size + 2;
   }

   /// A function's index of an element of two indices at 'ip' that is a field: the field of a
   /// parameter's object, whose find it takes (fieldOf); true for the other forms.
   bool joinedFieldOf(U32 ip, JoinedIndex* index)
   {
      if (index->form != IndexField)
         return true;
      Instruction field{PushInt};
      if (!fieldOf(ip, &field))
         return false;
      index->find = field.find;
      return true;
   }

   /// The start of a region's element of two indices of a global base ('made', its first index
   /// found) whose second index, at 'at', is the number the words from there make: the words up to
   /// that index taken, 0 when the element is not one a region begins so.
   U32 beginJoinedIndex(U32 ip, U32 at, const Instruction& made)
   {
      if (!made.joinedGlobal || !mOpenCalls.empty() || mJoin.active || mIndexWork)
         return 0;
      ComputedElement begun{ip, 0, made.globalBase};
      begun.joined = true;
      begun.first = made;
      mComputedElements.push_back(begun);
      beginIndexWork(ip);
      return at - ip;
   }

   /// Regions: the number work of a computed index begins at the element's first word 'ip'.
   void beginIndexWork(U32 ip)
   {
      mIndexWork = true;
      mIndexRefused = false;
      mIndexStart = ip;
      mIndexCode = mCode.code.size();
      mIndexInts = mIndexFloats = 0;
      addNothing(ip);
   }

   /// The copy of the text of the element 'made' selects into the local whose store starts at
   /// 'copy' (the words from 'ip'), as an instruction of 'kind': the words taken, 0 for any other
   /// destination.
   U32 translateElementTextCopy(U32 ip, U32 copy, Instruction made, Kind kind)
   {
      Instruction destination{Leave};
      if (!localStoreAt(copy, &destination))
         return 0;
      made.kind = kind;
      made.destinationLocal = destination.local;
      add(made, ip);
      return copy + 5 - ip;
   }

   /// Whether the words at 'copy' store the text on the top into a local (SELECT_VAR_CREATE,
   /// STORE_VAR_STRING, STRING_TO_NONE), which 'destination' then selects.
   bool localStoreAt(U32 copy, Instruction* destination)
   {
      const StringTableEntry to = mReader.identAt(copy + 1);
      return follows(copy, OP_SELECT_VAR_CREATE) && follows(copy + 3, OP_STORE_VAR_STRING) &&
             follows(copy + 4, OP_STRING_TO_NONE) && to && to[0] != '$' && selectionAt(copy, destination);
   }

   /// Whether a base's name ends in a digit, as "$a1" does: an index joined to it would name an
   /// element of another array ("$a1" and "5" join into element 15 of "$a").
   static bool endsInDigit(StringTableEntry name)
   {
      const char last = name[std::strlen(name) - 1];
      return last >= '0' && last <= '9';
   }

   /// Whether a plain global's name names no array's element (as "$a12" names one).
   static bool namesNoElement(StringTableEntry name)
   {
      U32 prefix, index;
      return !Dictionary::splitElementName(name, &prefix, &index);
   }

   /// The whole constant a function's element of the global 'base' is indexed by ('text'), when
   /// the name they join splits into that base and the number as the interpreter splits it.
   static bool constantIndexOf(StringTableEntry base, const char* text, U32* index)
   {
      S32 whole;
      if (!isWholeConstant(text, &whole))
         return false;
      std::string joined = base;
      joined += text;
      U32 prefix;
      return Dictionary::splitElementName(joined.c_str(), &prefix, index) && prefix == std::strlen(base);
   }

   /// The plain global a function's element of the global 'base' names when its index is the
   /// constant text of the LOAD_STRING_CONST at 'at' (`$recipe["ingot"]` is `$recipeingot`): null
   /// for a whole number's text (an element by number) and for a joined name that is one.
   StringTableEntry constantlyNamedGlobal(StringTableEntry base, U32 at, bool inRegion = false) const
   {
      S32 whole;
      if ((mMode != Whole && !inRegion) || !base || base[0] != '$' || endsInDigit(base) ||
          !follows(at, OP_LOAD_STRING_CONST) || isWholeConstant(mStrings + mReader.word(at + 1), &whole))
         return nullptr;
      std::string joined = base;
      joined += mStrings + mReader.word(at + 1);
      return namesNoElement(joined.c_str()) ? gInternTable->intern(joined.c_str()) : nullptr;
   }

   /// A function's read of the text of a global element by one constant text or two (its
   /// LOAD_IDENT at 'ip': `$env["x"]`, `$bag["bo", "kit"]`) that names a plain global, as a join's
   /// part reading that global, into 'part': the word after its LOAD_VAR_STRING, 0 for other words.
   U32 constantlyNamedPartAt(U32 ip, Instruction* part) const
   {
      const StringTableEntry base = follows(ip, OP_LOAD_IDENT) ? mReader.identAt(ip + 1) : nullptr;
      if (!follows(ip + 3, OP_STRING_ADVANCE))
         return 0;
      StringTableEntry plain = nullptr;
      U32 at = 0;
      if (follows(ip + 6, OP_STRING_REWIND))
      {
         plain = constantlyNamedGlobal(base, ip + 4);
         at = ip + 7;
      }
      else if (mMode == Whole && base && base[0] == '$' && !endsInDigit(base) &&
               follows(ip + 4, OP_LOAD_STRING_CONST) && follows(ip + 6, OP_STRING_ADVANCE_UNDERSCORE) &&
               follows(ip + 7, OP_LOAD_STRING_CONST) && follows(ip + 9, OP_STRING_REWIND) &&
               follows(ip + 10, OP_STRING_REWIND))
      {
         const std::string joined =
             std::string(base) + (mStrings + mReader.word(ip + 5)) + "_" + (mStrings + mReader.word(ip + 8));
         plain = namesNoElement(joined.c_str()) ? gInternTable->intern(joined.c_str()) : nullptr;
         at = ip + 11;
      }
      if (!plain || !follows(at, OP_SELECT_VAR_BY_STRING) || !follows(at + 1, OP_LOAD_VAR_STRING))
         return 0;
      return globalPartNamed(plain, part) ? at + 2 : 0;
   }

   /// The conversion of a number to text at 'ip' that ends the index of the element whose words
   /// translateElement began ('isInt': INT_TO_STRING): the element with what uses it; 0 when the
   /// words are something else.
   U32 translateComputedElement(U32 ip, bool isInt)
   {
      const ComputedElement begun = mComputedElements.back();
      mComputedElements.pop_back();
      if (begun.calls != mOpenCalls.size())
         return 0;
      if (begun.store)
         return storePendingElement(ip, isInt);
      const IndexForm computed = isInt ? IndexInt : IndexFloat;
      if (follows(ip + 1, OP_STRING_ADVANCE_UNDERSCORE))
         return translateJoinedFirstIndex(ip, begun, computed);
      if (!follows(ip + 1, OP_STRING_REWIND))
         return 0;
      // `$a[%u.x, %k + 1]`: the second index of an element of two indices ends here.
      if (begun.joined)
      {
         Instruction made = begun.first;
         made.indexForm = computed;
         return mIndexWork && follows(ip + 2, OP_STRING_REWIND) && follows(ip + 3, OP_SELECT_VAR_BY_STRING) &&
                        follows(ip + 4, OP_LOAD_VAR_STRING) && follows(ip + 5, OP_SELECT_VAR_CREATE)
                    ? translateJoinedTextCopy(ip, ip + 5, made)
                    : 0;
      }
      Instruction made{Leave};
      made.globalBase = begun.base;
      made.indexForm = computed;
      if (mMode == Whole)
         return translateElementUse(ip, ip + 2, made);
      // A region's computed index is taken by a global element's number load, or by a copy of the
      // element's text into a local: a frame element's, or a global element's (a TextCopy whose
      // source index the words made).
      const U32 use = opcodeFollowing(ip + 3);
      if (!begun.place && mIndexWork && follows(ip + 2, OP_SELECT_VAR_BY_STRING) &&
          (use == OP_LOAD_VAR_INT || use == OP_LOAD_VAR_FLOAT))
      {
         made.kind = use == OP_LOAD_VAR_INT ? ElementLoadInt : ElementLoadFloat;
         add(made, ip);
         if (!mIndexRefused)
            mIndexWork = false;
         return 4;
      }
      if (!mIndexWork || !follows(ip + 2, OP_SELECT_VAR_BY_STRING) || use != OP_LOAD_VAR_STRING)
         return 0;
      U32 size = 0;
      if (begun.place)
      {
         made.base = U8(begun.place - 1);
         size = translateElementTextCopy(ip, ip + 4, made, ElementTextCopy);
      }
      else if (follows(ip + 4, OP_SELECT_VAR_CREATE) && mReader.identAt(ip + 5) &&
               mReader.identAt(ip + 5)[0] != '$')
      {
         Instruction source{Leave};
         source.sourceBase = begun.base;
         source.sourceIndexForm = made.indexForm;
         size = translateTextCopy(ip, ip + 4, source);
      }
      if (size && !mIndexRefused)
         mIndexWork = false;
      return size;
   }

   /// An element whose index the words after its first word make (translateElement).
   struct ComputedElement
   {
      U32 ip;
      U32 calls;
      StringTableEntry base;
      U32 place = 0;
      /// Regions: an element of two indices whose second index the number work under way makes;
      /// 'first' holds the base and the first index (a form of joinedIndexAt's, or a number left on
      /// its stack).
      bool joined = false;
      Instruction first{Leave};
      /// Functions: the element a TextCopy waits for (pendElementStore).
      bool store = false;
   };

   /// The conversion at 'ip' of the number that is the first index of a region's element of two
   /// indices of a global base, which translateElement began as 'begun': the element's copy into a
   /// local when the second index is one joinedIndexAt takes, else the words up to the second
   /// index, whose number work follows; 0 when the element is not one a region takes.
   U32 translateJoinedFirstIndex(U32 ip, ComputedElement begun, IndexForm computed)
   {
      if (mMode != Region || !mIndexWork || begun.joined || !begun.base || begun.base[0] != '$')
         return 0;
      Instruction made{Leave};
      made.globalBase = begun.base;
      made.joinedGlobal = true;
      made.sourceIndexForm = computed;
      const U32 at = ip + 2;
      const U32 size =
          joinedIndexAt(at, &made.indexForm, &made.local, &made.constantIndex, &made.offset, &made.field);
      if (!size)
      {
         begun.joined = true;
         begun.first = made;
         mComputedElements.push_back(begun);
         addNothing(ip);
         return 2;
      }
      const U32 end = at + size;
      return follows(end, OP_STRING_REWIND) && follows(end + 1, OP_STRING_REWIND) &&
                     follows(end + 2, OP_SELECT_VAR_BY_STRING) && follows(end + 3, OP_LOAD_VAR_STRING) &&
                     follows(end + 4, OP_SELECT_VAR_CREATE)
                 ? translateJoinedTextCopy(ip, end + 4, made)
                 : 0;
   }

   /// What uses an element whose selection by the joined name is at 'at' (its index found): its
   /// number load or store, or, in a function, the copy of its text. The instruction starts at
   /// 'ip'.
   U32 translateElementUse(U32 ip, U32 at, Instruction made)
   {
      const U32 selection = opcodeFollowing(at);
      const U32 use = opcodeFollowing(at + 1);
      if (made.indexForm == IndexInt || made.indexForm == IndexFloat)
      {
         if (const U32 size = translateElementReturn(ip, at, made))
            return size;
         if (mMode == Whole && !mOpenCalls.empty())
         {
            made.kind = GlobalElementArgument;
            return elementArgumentAt(ip, at - 1, made, true);
         }
      }
      // `$a[%k] $= "text"`: the element's text tested where it stands. A base ending in a digit
      // joins the key into another array's element; that is left as written.
      if (made.globalBase && made.indexForm == IndexLocal && selection == OP_SELECT_VAR_BY_STRING &&
          use == OP_LOAD_VAR_STRING && follows(at + 2, OP_STRING_ADVANCE_NUL) &&
          !endsInDigit(made.globalBase))
         return translateTextComparison(ip, made, KeyedTextCompareJump, KeyedTextCompare, at + 2 - ip);
      if (made.globalBase && mMode == Whole && selection == OP_SELECT_VAR_BY_STRING &&
          use == OP_LOAD_VAR_STRING && follows(at + 2, OP_SELECT_OBJECT))
         return translateElementObject(ip, at, made);
      // A region's copy of a global element's text leaves before a missing one, which warns.
      if (made.globalBase &&
          (mMode == Whole || made.indexForm == IndexLocal || made.indexForm == IndexGlobal) &&
          selection == OP_SELECT_VAR_BY_STRING && use == OP_LOAD_VAR_STRING)
      {
         made.sourceBase = made.globalBase;
         made.sourceIndexForm = made.indexForm;
         made.sourceConstantIndex = made.constantIndex;
         return translateTextCopy(ip, at + 2, made);
      }
      // A region's copy of a frame element's text into a local (`%w = %ring[%c];`), or into another
      // frame element by a local (`%ring[%j] = %ring[%i];`).
      if (mMode == Region && !made.globalBase && mOpenCalls.empty() && selection == OP_SELECT_VAR_BY_STRING &&
          use == OP_LOAD_VAR_STRING)
      {
         if (const U32 size = translateElementTextCopy(ip, at + 2, made, ElementTextCopy))
            return size;
         // The source's index is a local, or a local's float with a constant added
         // (`%a[%j] = %a[%j + 1];`).
         if (made.indexForm != IndexLocal && made.indexForm != IndexLocalOffset)
            return 0;
         Instruction source{Leave};
         source.fromElement = true;
         source.sourceElementBase = made.base;
         source.local = made.local;
         source.sourceIndexForm = made.indexForm;
         source.sourceOffset = made.offset;
         return translateTextCopy(ip, at + 2, source);
      }
      if (selection == OP_SELECT_VAR_BY_STRING && (use == OP_LOAD_VAR_INT || use == OP_LOAD_VAR_FLOAT))
      {
         made.kind = use == OP_LOAD_VAR_INT ? ElementLoadInt : ElementLoadFloat;
         add(made, ip);
         return at + 2 - ip;
      }
      // `$a[%k] += %n`: the operand is on the float stack.
      const U32 operation = opcodeFollowing(at + 2);
      const bool computed = made.indexForm == IndexInt || made.indexForm == IndexFloat;
      if (made.globalBase &&
          (made.indexForm == IndexLocal || (mMode == Whole && (computed || made.joinedElement))) &&
          selection == OP_SELECT_VAR_BY_STRING_CREATE && use == OP_LOAD_VAR_FLOAT &&
          isFloatArithmetic(operation) && follows(at + 3, OP_STORE_VAR_FLOAT) &&
          !endsInDigit(made.globalBase))
      {
         made.operation = U8(operation);
         const bool dropped = follows(at + 4, OP_FLOAT_TO_NONE);
         made.kind = dropped ? KeyedApplyDrop : KeyedApply;
         add(made, ip);
         return at + (dropped ? 5 : 4) - ip;
      }
      if (selection != OP_SELECT_VAR_BY_STRING_CREATE ||
          (use != OP_STORE_VAR_INT && use != OP_STORE_VAR_FLOAT))
         return 0;
      return at + 2 - ip + addStore(made, ip, at + 2, use == OP_STORE_VAR_INT, ElementStoreInt);
   }

   /// A function's return of the text of the global element 'made' selects (of two indices, or by
   /// the number the words before made), whose selection by the joined name is at 'at': the words
   /// from 'ip' taken, 0 when the element's text is not returned.
   U32 translateElementReturn(U32 ip, U32 at, Instruction made)
   {
      if (mMode != Whole || !made.globalBase || !mOpenCalls.empty() ||
          !follows(at, OP_SELECT_VAR_BY_STRING) || !follows(at + 1, OP_LOAD_VAR_STRING) ||
          !follows(at + 2, OP_RETURN_STRING))
         return 0;
      made.kind = ReturnElement;
      add(made, ip);
      return at + 3 - ip;
   }

   /// `%s = %s @ <operand>;` (or SPC, TAB, NL) from the load of the local 's' at 'ip' ('made' selects
   /// it), the operand a constant or another local: the words taken, 0 for any other words.
   U32 translateTextAppend(U32 ip, Instruction made)
   {
      if (!mOpenCalls.empty())
         return 0;
      U32 at = ip + 4;
      made.kind = TextAppend;
      made.operation = 0;
      if (follows(at, OP_STRING_ADVANCE_CHAR))
      {
         made.operation = U8(mReader.word(at + 1) & 0xFF);
         if (!made.operation)
            return 0;
         at += 2;
      }
      else
         at++;
      made.text = nullptr;
      // A function's element (`%t = %t SPC %m[%j, %n];`) is copied into a local of its own first.
      Instruction copied{TextCopy};
      U32 copiedEnd = 0;
      if (follows(at, OP_LOAD_STRING_CONST))
      {
         made.text = mStrings + mReader.word(at + 1);
         at += 2;
      }
      else if ((copiedEnd = copiedElementAt(at, &copied)) != 0)
      {
         made.firstLocal = copied.local;
         at = copiedEnd;
      }
      else if (follows(at, OP_SELECT_VAR) && follows(at + 3, OP_LOAD_VAR_STRING))
      {
         Instruction operand{TextAppend};
         if (!selectionAt(at, &operand) || operand.local == made.local)
            return 0;
         made.firstLocal = operand.local;
         at += 4;
      }
      else
         return 0;
      Instruction destination{TextAppend};
      if (!follows(at, OP_STRING_REWIND) || !follows(at + 1, OP_SELECT_VAR_CREATE) ||
          !follows(at + 4, OP_STORE_VAR_STRING) || !follows(at + 5, OP_STRING_TO_NONE) ||
          !selectionAt(at + 1, &destination) || destination.local != made.local)
         return 0;
      if (copiedEnd)
         add(copied, ip);
      add(made, ip);
      return at + 6 - ip;
   }

   // Joins: `%d = %a SPC %b @ "x" SPC %n * 2;`, parts of locals' texts, constants and numbers, with
   // number work between them, into a local.

   /// Whether the words from 'at' on store the text joined into a local (SELECT_VAR_CREATE,
   /// STORE_VAR_STRING, STRING_TO_NONE).
   bool joinStoreFollows(U32 at) const
   {
      const StringTableEntry name = follows(at, OP_SELECT_VAR_CREATE) ? mReader.identAt(at + 1) : nullptr;
      return name && name[0] != '$' && follows(at + 3, OP_STORE_VAR_STRING) &&
             follows(at + 4, OP_STRING_TO_NONE);
   }

   /// The word after the call whose BEGIN_CALL_ARGS is at 'ip' (CALL_RESOLVE or CALL closes it,
   /// the calls in its arguments closed before); 0 when a jump lands inside (unless 'jumpsInside')
   /// or the code ends first. With 'open' 1, 'ip' is the word after the BEGIN_CALL_ARGS.
   U32 callEnd(U32 ip, U32 open = 0, bool jumpsInside = false) const
   {
      for (U32 at = ip; at < mEnd;)
      {
         const U32 opcode = jumpsInside ? mReader.opcodeAt(at) : opcodeFollowing(at);
         const U32 size = opcode == OP_INVALID ? 0 : fixedSize(opcode);
         if (!size)
            return 0;
         if (opcode == OP_BEGIN_CALL_ARGS)
            open++;
         else if ((opcode == OP_CALL || opcode == OP_CALL_RESOLVE) && !--open)
            return at + size;
         at += size;
      }
      return 0;
   }

   /// The store (SELECT_VAR_CREATE) of a function's `?:` into a local or a plain global where the
   /// branches merge, for the branch whose text ends before 'at': the JUMP at 'at' goes to it, or
   /// the branch ends at it once every jump to it is a branch merged there. 0 for other words.
   U32 mergedStoreAt(U32 at)
   {
      if (mMode != Whole || !mOpenCalls.empty() || at >= mEnd)
         return 0;
      const bool earlier = follows(at, OP_JUMP);
      const U32 merge = earlier ? mReader.word(at + 1) : at;
      if (merge < at || merge + 5 > mEnd || !mTargets[merge - mStart] ||
          mReader.opcodeAt(merge) != OP_SELECT_VAR_CREATE || !mReader.identAt(merge + 1) ||
          !follows(merge + 3, OP_STORE_VAR_STRING) || !follows(merge + 4, OP_STRING_TO_NONE) ||
          (!earlier && mBranchesMerged[merge] != mJumpsTo[merge]))
         return 0;
      return merge;
   }

   /// The words that take the text of the join whose first part has its 'size' words at 'ip': their
   /// first, with what they do with it ('conversion': ToLocal, or in a function PassOn and
   /// ToArgument) and the word after them ('end'); 0 when the words after the part are not those of
   /// such a join (its parts joined by STRING_ADVANCE and STRING_ADVANCE_CHAR of a letter, ended by
   /// as many STRING_REWIND, with number work between them, in a function calls too, and nothing
   /// jumping in).
   U32 joinStoreAt(U32 ip, U32 size, Conversion* conversion, U32* end, Instruction* element, U32* merged)
   {
      U32 depth = 0;
      Instruction destination{Leave};
      for (U32 at = ip + size; at < mEnd;)
      {
         const U32 opcode = opcodeFollowing(at);
         if (opcode == OP_STRING_ADVANCE ||
             (opcode == OP_STRING_ADVANCE_CHAR && (mReader.word(at + 1) & 0xFF)))
            depth++;
         else if (!depth)
            return 0;
         else if (opcode == OP_BEGIN_CALL_ARGS)
         {
            // A call is a part, its arguments whatever they are.
            if (!(at = callEnd(at)))
               return 0;
            continue;
         }
         else if (opcode == OP_LOAD_IDENT)
         {
            // A function's element read is a part (translateJoinPart copies it first, or reads the
            // plain global an element by constants names); one's number is number work.
            if (numberPartElementAt(at))
            {
               at += 11;
               continue;
            }
            Instruction copied{TextCopy};
            Instruction named{JoinPart};
            const U32 namedEnd = constantlyNamedPartAt(at, &named);
            if (!(at = namedEnd ? namedEnd : copiedElementAt(at, &copied, false)))
               return 0;
            continue;
         }
         else if (opcode == OP_SELECT_VAR && fieldPartAt(at))
         {
            at += 9;
            continue;
         }
         else if (opcode == OP_STRING_REWIND)
         {
            if (!--depth)
            {
               const U32 next = opcodeFollowing(at + 1);
               *conversion = mOpenCalls.empty() ? PassOn : ToArgument;
               *end = at + 2;
               const StringTableEntry global =
                   follows(at + 1, OP_SELECT_VAR_CREATE) ? mReader.identAt(at + 2) : nullptr;
               if (joinStoreFollows(at + 1))
               {
                  *conversion = ToLocal;
                  *end = at + 6;
               }
               // A function's field of the object the join names (`("Recipe_" @ %x).price`): joined
               // into a local of its own whose text the field's selection reads (addJoinPart).
               else if (mMode == Whole && mOpenCalls.empty() && mOuterJoins.empty() &&
                        next == OP_SELECT_OBJECT && follows(at + 2, OP_SELECT_FIELD))
               {
                  *conversion = ToLocal;
                  *end = at + 1;
               }
               // A function's join into a plain global (`$g = %a SPC %b;`), or compared with a
               // constant (`(%a @ %b) $= "x"`).
               else if (mMode == Whole && mOpenCalls.empty() && global && global[0] == '$' &&
                        follows(at + 4, OP_STORE_VAR_STRING) && follows(at + 5, OP_STRING_TO_NONE))
               {
                  *conversion = ToGlobal;
                  *end = at + 6;
               }
               // Or into a global element (`$log[$n] = %a SPC %b;`), whose destination the words
               // after make as a call's result's (elementDestinationAt). Words that are not one
               // (the next part, `... @ $a[3]`) leave nothing of theirs in it.
               else if (U32 taken = mMode == Whole && mOpenCalls.empty() && next == OP_STRING_ADVANCE
                                        ? elementDestinationAt(at + 1, &(destination = *element))
                                        : 0)
               {
                  *element = destination;
                  *conversion = ToGlobal;
                  *end = at + 1 + taken;
               }
               else if (mMode == Whole && mOpenCalls.empty() && next == OP_STRING_ADVANCE_NUL &&
                        follows(at + 2, OP_LOAD_STRING_CONST) && follows(at + 4, OP_STRING_COMPARE))
               {
                  *conversion = ToTextTest;
                  *end = at + 5;
               }
               // Or into a plain field of a local's object (`%this.last = %who @ ":" @ %what;`),
               // through a local of the translation's own (addJoinPart).
               else if (mMode == Whole && mOpenCalls.empty() && next == OP_STRING_ADVANCE &&
                        fieldSelectionFollows(at + 2) && !chainFollows(at + 2) &&
                        follows(at + 10, OP_STRING_DROP_REWIND) && follows(at + 11, OP_STORE_FIELD_STRING) &&
                        follows(at + 12, OP_STRING_TO_NONE))
               {
                  *conversion = ToField;
                  *end = at + 13;
               }
               // Or a branch of `%v = %c ? %a SPC %b : %d;` (or into a plain global), stored where
               // the branches merge.
               else if (const U32 merge = mergedStoreAt(at + 1))
               {
                  *conversion = mReader.identAt(merge + 1)[0] == '$' ? ToGlobal : ToLocal;
                  *end = merge == at + 1 ? merge + 5 : at + 3;
                  *merged = merge;
               }
               else if (mMode == Whole ? next != (mOpenCalls.empty() ? OP_RETURN_STRING : OP_PUSH_ARG)
                                       : next != OP_PUSH_ARG || !joinArgumentFits())
                  *end = 0;
               if (*end)
                  return at + 1;
               // Another part follows.
               if (next != OP_STRING_ADVANCE && next != OP_STRING_ADVANCE_CHAR)
                  return 0;
            }
         }
         else if (!isFloatArithmetic(opcode) && !isFloatComparison(opcode) && !isIntBinary(opcode))
         {
            static const U32 sWork[] = {
                OP_SELECT_VAR,        OP_LOAD_VAR_INT,    OP_LOAD_VAR_FLOAT,   OP_LOAD_VAR_STRING,
                OP_LOAD_STRING_CONST, OP_PUSH_INT_CONST,  OP_PUSH_FLOAT_CONST, OP_INT_NOT,
                OP_FLOAT_NOT,         OP_INT_COMPLEMENT,  OP_FLOAT_NEG,        OP_FLOAT_TO_INT,
                OP_INT_TO_FLOAT,      OP_FLOAT_TO_STRING, OP_INT_TO_STRING,    OP_STRING_TO_FLOAT,
                OP_STRING_TO_INT,
            };
            if (std::find(std::begin(sWork), std::end(sWork), opcode) == std::end(sWork))
               return 0;
         }
         at += fixedSize(opcode);
      }
      return 0;
   }

   /// Whether a region's join can be an argument of the call under way: of a call nested in none, which
   /// takes no other call's result or join's text (the loop keeps one).
   bool joinArgumentFits() const
   {
      return mOpenCalls.size() == 1 &&
             std::none_of(mOpenCalls.back().begin(), mOpenCalls.back().end(),
                          [](const Argument& argument) { return argument.form == Argument::Called; });
   }

   /// The first part of a join at 'ip' ('part' its value, of 'size' words): the words taken, 0 when
   /// no join starts there. Joins stay outside field stores and indices, and in a call's arguments
   /// are the arguments themselves.
   U32 beginJoin(U32 ip, Instruction part, U32 size)
   {
      if (!startJoin(ip, size, part.valueForm == ValueInt ? 1 : part.valueForm == ValueFloat ? 2 : 0))
         return 0;
      return firstJoinPart(ip, part, size);
   }

   /// The first 'part' of the join just started at 'ip', of 'size' words: the words taken, 0 (the
   /// join over) when they are not those of a join's part.
   U32 firstJoinPart(U32 ip, Instruction part, U32 size)
   {
      part.joinStarts = true;
      const U32 taken = addJoinPart(ip, part, ip + size);
      if (!taken)
         endJoin();
      return taken;
   }

   /// Whether a join begins with the first part of 'size' words at 'ip' ('kept' the number it leaves
   /// on its stack: 1 an integer, 2 a float): it is then the join under way. A function's join in
   /// the arguments of a call that is a part of another join nests in that one.
   bool startJoin(U32 ip, U32 size, U8 kept)
   {
      if (joinHere() || (mJoin.active && mMode != Whole) || !mComputedElements.empty() || mPutPending ||
          mElementBase)
         return false;
      Conversion conversion = ToLocal;
      U32 end = 0;
      Instruction element{Leave};
      U32 merged = 0;
      const U32 store = joinStoreAt(ip, size, &conversion, &end, &element, &merged);
      if (!store || (!mOpenCalls.empty() && conversion != ToArgument))
         return false;
      if (mJoin.active)
         mOuterJoins.push_back(mJoin);
      mJoin = PendingJoin{};
      mJoin.active = true;
      // A region's join that is a call's argument leaves at the call's first word, which makes
      // the call's frame again.
      mJoin.start = mMode == Region && conversion == ToArgument ? mCallStart : ip;
      mJoin.store = store;
      mJoin.end = end;
      mJoin.conversion = conversion;
      mJoin.namesObject = conversion == ToLocal && follows(store, OP_SELECT_OBJECT);
      mJoin.element = element;
      mJoin.merged = merged;
      mJoin.codeSize = mCode.code.size();
      mJoin.kept = kept;
      mJoin.calls = mOpenCalls.size();
      return true;
   }

   /// The join under way is over: the one it nests in goes on.
   void endJoin()
   {
      mJoin.active = false;
      if (mOuterJoins.empty())
         return;
      mJoin = mOuterJoins.back();
      mOuterJoins.pop_back();
   }

   /// Whether the words at the current call depth are parts of the join under way (not those of a
   /// call's arguments inside it).
   bool joinHere() const { return mJoin.active && mJoin.calls == mOpenCalls.size(); }

   /// A function's element read at 'ip' as a join's part (`%k @ "=" @ $a[%k]`): copied into a local
   /// of its own first (copiedElementAt), as a TextAppend's is; 'copy' receives the copy and 'part'
   /// the part that reads it. The word after the read, 0 for other words.
   U32 elementPartAt(U32 ip, Instruction* copy, Instruction* part)
   {
      const U32 end = copiedElementAt(ip, copy);
      part->valueForm = ValueLocal;
      part->firstLocal = copy->local;
      part->local = 0;
      return end;
   }

   /// A join whose first part is a function's element (elementPartAt): the words taken, 0 for others.
   U32 beginElementJoin(U32 ip)
   {
      Instruction copy{TextCopy};
      Instruction part{JoinPart};
      // The element's local is made only for a join that starts.
      const U32 read = copiedElementAt(ip, &copy, false);
      if (!read || !(follows(read, OP_STRING_ADVANCE) || follows(read, OP_STRING_ADVANCE_CHAR)) ||
          !startJoin(ip, read - ip, 0))
         return 0;
      if (!elementPartAt(ip, &copy, &part))
      {
         endJoin();
         return 0;
      }
      add(copy, ip);
      return firstJoinPart(ip, part, read - ip);
   }

   /// A part of the join under way at 'ip': a local's text, a constant, a number made text or a
   /// function's element, with the words that join it; 0 for any other word.
   U32 translateJoinPart(U32 ip)
   {
      Instruction part{JoinPart};
      switch (mReader.opcodeAt(ip))
      {
      case OP_SELECT_VAR:
         if (fieldPartAt(ip))
         {
            // A function's field text (`"Recipe_" @ %order.item`), copied into a local of its own
            // first, as a chain's first field is.
            Instruction copy{PushInt};
            if (!fieldOf(ip, &copy) || !copyToOwnLocal(&copy))
            {
               mJoin.refused = true;
               return 0;
            }
            add(copy, ip);
            part.valueForm = ValueLocal;
            part.firstLocal = copy.destinationLocal;
            part.local = 0;
            return addJoinPart(ip, part, ip + 9);
         }
         if (!follows(ip + 3, OP_LOAD_VAR_STRING))
            return 0;
         if (!selectionAt(ip, &part))
         {
            // A function reads a plain global's text as the interpreter does; a region's is the
            // interpreter's.
            if (mMode == Whole && globalPart(ip, &part))
               return addJoinPart(ip, part, ip + 4);
            mJoin.refused = true;
            return 0;
         }
         part.valueForm = ValueLocal;
         part.firstLocal = part.local;
         part.local = 0;
         return addJoinPart(ip, part, ip + 4);
      case OP_LOAD_STRING_CONST:
         part.valueForm = ValueText;
         part.text = mStrings + mReader.word(ip + 1);
         return addJoinPart(ip, part, ip + 2);
      case OP_LOAD_IDENT:
      {
         if (const U32 end = constantlyNamedPartAt(ip, &part))
            return addJoinPart(ip, part, end);
         // An element's number in the number work of a part (`%w SPC ($hp[%w] + 1)`).
         if (numberPartElementAt(ip))
            return 0;
         Instruction copy{TextCopy};
         const U32 end = elementPartAt(ip, &copy, &part);
         if (!end)
         {
            mJoin.refused = true;
            return 0;
         }
         add(copy, ip);
         return addJoinPart(ip, part, end);
      }
      case OP_FLOAT_TO_STRING:
      case OP_INT_TO_STRING:
         part.valueForm = mReader.opcodeAt(ip) == OP_INT_TO_STRING ? ValueInt : ValueFloat;
         return addJoinPart(ip, part, ip + 1);
      default:
         return 0;
      }
   }

   /// A function's join part of the plain global the selection at 'ip' names, into 'part'; false for
   /// a local or an element's name.
   bool globalPart(U32 ip, Instruction* part) const { return globalPartNamed(mReader.identAt(ip + 1), part); }

   /// The same of the global 'name' (a selection's, or the one an element by constants names).
   bool globalPartNamed(StringTableEntry name, Instruction* part) const
   {
      if (!name || name[0] != '$')
         return false;
      part->valueForm = ValueGlobal;
      part->sourceBase = name;
      part->plainSourceName = namesNoElement(name);
      part->local = 0;
      return true;
   }

   /// 'part' of the join under way, at 'ip', whose joining words start at 'at' (the STRING_REWIND
   /// words, then the STRING_ADVANCE or STRING_ADVANCE_CHAR before the next part, or the store that
   /// ends the join): the words taken, 0 (the join refused) when they are not those.
   U32 addJoinPart(U32 ip, Instruction part, U32 at)
   {
      while (follows(at, OP_STRING_REWIND))
      {
         at++;
         mJoin.depth--;
      }
      if (at == mJoin.store && mJoin.conversion == ToField)
         return addJoinIntoField(ip, part, at);
      if (at == mJoin.store && mJoin.namesObject)
         return addJoinNamingObject(ip, part, at);
      if (at == mJoin.store)
      {
         part.joinEnds = true;
         part.joinKept = mJoin.kept;
         part.conversion = mJoin.conversion;
         Instruction destination{JoinPart};
         Argument argument;
         argument.form = Argument::Called;
         const U32 store = mJoin.merged ? mJoin.merged : at;
         if (part.conversion == ToLocal ? !selectionAt(store, &destination)
                                        : part.conversion == ToArgument && !addArgument(argument))
         {
            mJoin.refused = true;
            return 0;
         }
         part.local = destination.local;
         part.creates = part.conversion == ToLocal;
         if (mMode == Region && part.conversion == ToArgument)
            mJoinedArgument = true;
         if (part.conversion == ToGlobal && mJoin.element.globalBase)
         {
            part.globalBase = mJoin.element.globalBase;
            part.indexForm = mJoin.element.indexForm;
            part.local = mJoin.element.local;
            part.constantIndex = mJoin.element.constantIndex;
            part.indexGlobal = mJoin.element.indexGlobal;
            part.joinedElement = mJoin.element.joinedElement;
            // An element by a constant text that names a plain global (`$a["k"]`) is that global.
            part.plainDestination = mJoin.element.plainDestination;
            part.plainName = mJoin.element.plainName;
            part.creates = false;
         }
         else if (part.conversion == ToGlobal)
         {
            part.globalBase = mReader.identAt(store + 1);
            part.plainDestination = true;
            part.plainName = namesNoElement(part.globalBase);
         }
         if (part.conversion == ToTextTest)
         {
            // The constant compared with; a constant last part is a part of its own before.
            if (part.valueForm == ValueText)
            {
               Instruction constant = part;
               constant.joinEnds = false;
               constant.joinKept = 0;
               constant.conversion = ToNone;
               add(constant, ip);
               part.valueForm = ValueCalled;
               part.operation = 0;
            }
            part.text = mStrings + mReader.word(at + 2);
         }
         at = mJoin.end;
      }
      else if (follows(at, OP_STRING_ADVANCE))
      {
         at++;
         mJoin.depth++;
      }
      else if (follows(at, OP_STRING_ADVANCE_CHAR) && (mReader.word(at + 1) & 0xFF))
      {
         part.operation = U8(mReader.word(at + 1) & 0xFF);
         at += 2;
         mJoin.depth++;
      }
      else
      {
         mJoin.refused = true;
         return 0;
      }
      add(part, ip);
      if (part.joinEnds)
      {
         // A region's join that makes calls leaves before its first instruction when any of its
         // instructions would leave as a run starts.
         if (mMode == Region && mJoin.called)
            mCode.code[mJoin.codeSize].callingJoin = true;
         const U32 merged = mJoin.merged;
         const U32 jump = mJoin.store;
         endJoin();
         // An earlier branch of a `?:` jumps past the store where the branches merge.
         if (merged && merged != jump)
         {
            Instruction past{Jump};
            past.target = merged + 5;
            add(past, jump);
            mBranchesMerged[merged]++;
         }
      }
      return at - ip;
   }

   /// The last 'part' of the join under way, at 'ip', joined into the local of the translation's own
   /// 'name' ('*slot'), which ends the join; false (the join refused) where there is no such local.
   bool endJoinInOwnLocal(U32 ip, Instruction part, const char* name, U16* slot)
   {
      if (!ownLocal(name, slot))
      {
         mJoin.refused = true;
         return false;
      }
      part.joinEnds = true;
      part.joinKept = mJoin.kept;
      part.conversion = ToLocal;
      part.local = *slot;
      part.creates = true;
      add(part, ip);
      endJoin();
      return true;
   }

   /// The last 'part' of the join under way, at 'ip', whose text goes into a field (its store's words
   /// from 'at', STRING_ADVANCE then addFieldPut's): joined into a local of the translation's own,
   /// which nothing else reads, and put into the field from there as a local's text is. The words
   /// taken, 0 (the join refused) where the field is not one a FieldPut takes.
   U32 addJoinIntoField(U32 ip, Instruction part, U32 at)
   {
      U16 slot;
      if (!endJoinInOwnLocal(ip, part, JoinedFieldName, &slot))
         return 0;
      Instruction value{PushInt};
      value.valueForm = ValueLocal;
      value.local = slot;
      const U32 size = addFieldPut(at, value, at + 1, 0, Instruction{PushInt});
      if (!size)
      {
         mJoin.refused = true;
         return 0;
      }
      return at + size - ip;
   }

   /// The last 'part' of the join under way, at 'ip', whose text names the object of the field
   /// selected from 'at' (its SELECT_OBJECT): joined into a local of the translation's own, whose
   /// object the four words before 'at' then select as a chain's do (mChained); the field's
   /// instructions stand at 'at'. The words taken, 0 (the join refused) for a field not taken.
   U32 addJoinNamingObject(U32 ip, Instruction part, U32 at)
   {
      U16 slot;
      if (!endJoinInOwnLocal(ip, part, JoinedObjectName, &slot))
         return 0;
      const U32 selection = at - 4;
      mChained[selection] = slot;
      mJoinedChains.insert(selection);
      const size_t first = mCode.code.size();
      const U32 size = translateSelection(selection);
      if (!size)
      {
         mJoin.refused = true;
         return 0;
      }
      for (size_t i = first; i < mCode.code.size(); i++)
         mCode.code[i].ip = std::max(mCode.code[i].ip, at);
      // The join is over; the field's words end it as translateWords sees it.
      mJoin.end = selection + size;
      return selection + size - ip;
   }

   /// Whether a function's join part at 'ip' is a field's text of a local's object (`%p.f`, no
   /// chain nor index): SELECT_VAR, LOAD_VAR_STRING, SELECT_OBJECT, SELECT_FIELD, LOAD_FIELD_STRING.
   bool fieldPartAt(U32 ip) const
   {
      return mMode == Whole && !mChained.count(ip) && isFieldSelection(ip) && !chainFollows(ip) &&
             follows(ip + 8, OP_LOAD_FIELD_STRING);
   }

   /// A text copy whose source ('source': its local, or its global base and index) is read from 'ip'
   /// and whose destination's words start at 'at': the words taken, 0 when the text goes elsewhere.
   /// The destination is a local, a plain global or a global element indexed by a local or a
   /// constant.
   U32 translateTextCopy(U32 ip, U32 at, const Instruction& source, bool merged = false)
   {
      Instruction made{TextCopy};
      made.fromElement = source.fromElement;
      made.sourceElementBase = source.sourceElementBase;
      made.sourceBase = source.sourceBase;
      made.plainSource = source.plainSource;
      made.plainSourceName = source.plainSourceName;
      made.firstLocal = source.local;
      made.sourceIndexForm = source.sourceIndexForm;
      made.sourceConstantIndex = source.sourceConstantIndex;
      made.sourceOffset = source.sourceOffset;
      made.indexGlobal = source.indexGlobal;
      made.text = source.text;
      if (!mOpenCalls.empty())
         return 0;
      // An element by a plain global's text is copied into a local only (the global is read
      // after the source, as the words read it).
      const bool globalIndexed = made.sourceIndexForm == IndexGlobal;
      if (globalIndexed && (!follows(at, OP_SELECT_VAR_CREATE) || !mReader.identAt(at + 1) ||
                            mReader.identAt(at + 1)[0] == '$'))
         return 0;
      // A store where the branches of a `?:` merge is the one jumps land on.
      if ((merged ? mReader.opcodeAt(at) == OP_SELECT_VAR_CREATE : follows(at, OP_SELECT_VAR_CREATE)) &&
          follows(at + 3, OP_STORE_VAR_STRING) && follows(at + 4, OP_STRING_TO_NONE))
      {
         const StringTableEntry name = mReader.identAt(at + 1);
         if (name && name[0] == '$')
         {
            // A region's store into a plain global may need the interpreter's messages (a constant,
            // a watched variable): it hands back before it.
            if (mMode != Whole)
               return 0;
            made.globalBase = name;
            made.plainDestination = true;
            made.plainName = namesNoElement(name);
         }
         // `%a = %a;` would store a text into the variable that holds it.
         else if (!selectionAt(at, &made) ||
                  (!made.sourceBase && !made.text && made.local == made.firstLocal))
            return 0;
         add(made, ip);
         return at + 5 - ip;
      }
      // Or into a global element (`$a[%i] = %c ? "x" : %v;`).
      if (merged)
      {
         const U32 size = mMode == Whole && !made.fromElement ? elementDestinationAt(at, &made, true) : 0;
         if (!size)
            return 0;
         add(made, ip);
         return at + size - ip;
      }
      // `return $g;`, `return $a[%i];`: a function returns a global's text.
      if (mMode == Whole && made.sourceBase && follows(at, OP_RETURN_STRING) &&
          (made.plainSource || made.sourceIndexForm == IndexLocal || made.sourceIndexForm == IndexConstant))
      {
         made.kind = ReturnGlobal;
         add(made, ip);
         return at + 1 - ip;
      }
      // An element's text goes into another frame element only.
      const U32 size = made.fromElement ? frameDestinationAt(at, &made) : elementDestinationAt(at, &made);
      if (!size)
         return pendElementStore(ip, at, made);
      add(made, ip);
      return at + size - ip;
   }

   /// A function's store of the text before 'at' (a local's, a constant, a plain global's or a
   /// global element's by a local or a constant) into a global element whose index the words after
   /// make (`$a[%j + 1] = %key;`, `$a[%j + 1] = $a[%j];`): the copy waits for the index's
   /// conversion (storePendingElement), and the words up to the index are taken. The words taken,
   /// 0 for any other words.
   U32 pendElementStore(U32 ip, U32 at, const Instruction& made)
   {
      const U32 to = at + 1;
      const StringTableEntry base = follows(to, OP_LOAD_IDENT) ? mReader.identAt(to + 1) : nullptr;
      if (mMode != Whole || mStorePending || made.fromElement || made.indexGlobal ||
          made.sourceIndexForm == IndexFloat || made.sourceIndexForm == IndexInt ||
          !follows(at, OP_STRING_ADVANCE) || !arrayBaseNamed(base) || endsInDigit(base) ||
          !follows(to + 3, OP_STRING_ADVANCE))
         return 0;
      mStorePending = true;
      mPendingStore = made;
      mPendingStore.globalBase = base;
      mPendingStoreStart = ip;
      mPendingStoreCode = mCode.code.size();
      ComputedElement pending{to, U32(mOpenCalls.size()), base};
      pending.store = true;
      mComputedElements.push_back(pending);
      addNothing(ip);
      return to + 4 - ip;
   }

   /// The conversion at 'ip' ('isInt': INT_TO_STRING) that ends the index of the element a copy
   /// waits for (pendElementStore), with the element's selection and the text's store: the copy,
   /// the words taken; 0 for any other words. The copy reads its source after the index's words,
   /// which the interpreter runs after the read: they may only load locals and constants and work
   /// on numbers (no call, store, jump or global's read, whose warning would come first).
   U32 storePendingElement(U32 ip, bool isInt)
   {
      mStorePending = false;
      if (!follows(ip + 2, OP_SELECT_VAR_BY_STRING_CREATE) || !follows(ip + 3, OP_STRING_DROP_REWIND) ||
          !follows(ip + 4, OP_STORE_VAR_STRING) || !follows(ip + 5, OP_STRING_TO_NONE))
         return 0;
      for (size_t i = mPendingStoreCode; i < mCode.code.size(); i++)
         if (!isPlainNumberWork(mCode.code[i].kind))
            return 0;
      for (U32 word = mPendingStoreStart + 1; word <= ip + 5; word++)
         if (mTargets[word - mStart])
            return 0;
      Instruction made = mPendingStore;
      made.indexForm = isInt ? IndexInt : IndexFloat;
      add(made, ip);
      return 6;
   }

   /// Number work on constants and locals alone: what a computed index runs before its element.
   static bool isPlainNumberWork(Kind kind)
   {
      switch (kind)
      {
      case PushInt:
      case PushFloat:
      case LoadInt:
      case LoadFloat:
      case FloatBinary:
      case FloatCompare:
      case IntBinary:
      case IntNot:
      case FloatNot:
      case IntComplement:
      case FloatNeg:
      case FloatToInt:
      case IntToFloat:
      case LocalFloatBinary:
      case LocalLocalBinary:
      case LocalConstBinary:
      case LocalIntConstBinary:
      case FloatToIntConstBinary:
         return true;
      default:
         return false;
      }
   }

   /// The store of the text before 'at' (a local's or a constant) into a region's element of two
   /// indices, a local's or a global's (`%t[%i, %j] = %best;`, `$t[%r, %c] = %w;`): 'made' becomes
   /// the JoinedTextStore, and the words taken are returned; 0 for any other words.
   U32 joinedDestinationAt(U32 at, Instruction* made)
   {
      const U32 to = at + 1;
      const StringTableEntry base = mReader.identAt(to + 1);
      if (mMode != Region || made->sourceBase || !base || !follows(to + 3, OP_STRING_ADVANCE))
         return 0;
      Instruction joined{JoinedTextStore};
      U32 index = to + 4;
      U32 size = joinedIndexAt(index, &joined.sourceIndexForm, &joined.firstLocal,
                               &joined.sourceConstantIndex, &joined.sourceOffset);
      if (!size || !follows(index += size, OP_STRING_ADVANCE_UNDERSCORE))
         return 0;
      size =
          joinedIndexAt(index + 1, &joined.indexForm, &joined.local, &joined.constantIndex, &joined.offset);
      if (!size || !follows(index += 1 + size, OP_STRING_REWIND) || !follows(index + 1, OP_STRING_REWIND) ||
          !follows(index + 2, OP_SELECT_VAR_BY_STRING_CREATE) || !follows(index + 3, OP_STRING_DROP_REWIND) ||
          !follows(index + 4, OP_STORE_VAR_STRING) || !follows(index + 5, OP_STRING_TO_NONE))
         return 0;
      joined.globalBase = base;
      joined.joinedGlobal = base[0] == '$';
      joined.text = made->text;
      joined.destinationLocal = made->firstLocal;
      *made = joined;
      return index + 6 - at;
   }

   /// elementDestinationAt of a region's frame element alone.
   U32 frameDestinationAt(U32 at, Instruction* made)
   {
      const U32 to = at + 1;
      const StringTableEntry base = mReader.identAt(to + 1);
      if (!follows(at, OP_STRING_ADVANCE) || !follows(to, OP_LOAD_IDENT) || !base || base[0] == '$' ||
          !mPlaces || !mPlaces[to + 1])
         return 0;
      const U32 size = elementDestinationAt(at, made);
      return made->toElement && made->indexForm == IndexLocal ? size : 0;
   }

   /// The store of the text before 'at' into a global element or a region's frame element (STRING_ADVANCE,
   /// LOAD_IDENT of the base, STRING_ADVANCE, the index, STRING_REWIND, SELECT_VAR_BY_STRING_CREATE,
   /// STRING_DROP_REWIND, STORE_VAR_STRING, STRING_TO_NONE), its base and index set in 'made': the
   /// words taken, 0 for any other words. A region's index is a local; a function's may be a whole
   /// constant. With 'merged', the store is where the branches of a `?:` merge.
   U32 elementDestinationAt(U32 at, Instruction* made, bool merged = false)
   {
      const U32 to = at + 1;
      // A store where the branches of a `?:` merge begins on the word their jumps land on.
      if (!(merged ? mReader.opcodeAt(at) == OP_STRING_ADVANCE : follows(at, OP_STRING_ADVANCE)) ||
          !follows(to, OP_LOAD_IDENT))
         return 0;
      const StringTableEntry base = mReader.identAt(to + 1);
      if (const U32 size = joinedDestinationAt(at, made))
         return size;
      // A function's global element of two indices.
      Instruction joined = *made;
      if (const U32 end = wholeJoinedAt(to, &joined))
      {
         if (!follows(end, OP_SELECT_VAR_BY_STRING_CREATE) || !follows(end + 1, OP_STRING_DROP_REWIND) ||
             !follows(end + 2, OP_STORE_VAR_STRING) || !follows(end + 3, OP_STRING_TO_NONE))
            return 0;
         *made = joined;
         return end + 4 - at;
      }
      // A region copies a local's text or a constant into an element of the frame's indexed base.
      const U32 place = mPlaces ? mPlaces[to + 1] : 0;
      const bool frameElement = mMode == Region && place && !made->sourceBase;
      if (!base || (!arrayBaseNamed(base) && !frameElement) || !follows(to + 3, OP_STRING_ADVANCE))
         return 0;
      // A base ending in a digit has no array: its joined names are the interpreter's to select.
      const char last = base[std::strlen(base) - 1];
      if (mMode == Region && last >= '0' && last <= '9')
         return 0;
      U32 end;
      U32 unused = 0;
      StringTableEntry plain = nullptr;
      if (follows(to + 4, OP_SELECT_VAR) && follows(to + 7, OP_LOAD_VAR_STRING) && selectionAt(to + 4, made))
         end = to + 8;
      // A frame element's index may be a local's float with a constant added (`%a[%n - 1] = %w;`).
      else if (frameElement &&
               joinedIndexAt(to + 4, &made->indexForm, &made->local, &unused, &made->offset) &&
               made->indexForm == IndexLocalOffset)
         end = to + 12;
      else if (mMode == Whole && follows(to + 4, OP_LOAD_STRING_CONST) &&
               constantIndexOf(base, mStrings + mReader.word(to + 5), &made->constantIndex))
      {
         made->indexForm = IndexConstant;
         end = to + 6;
      }
      else if ((plain = constantlyNamedGlobal(base, to + 4)) != nullptr)
         end = to + 6;
      // `$a[$n] = %v;`: a local's text, a constant or (in a function) a call's result, by a plain
      // global's text.
      else if (arrayBaseNamed(base) && !made->sourceBase && !made->fromElement && !endsInDigit(base) &&
               globalIndexAt(to + 4, made))
         end = to + 8;
      else
         return 0;
      if (!follows(end, OP_STRING_REWIND) || !follows(end + 1, OP_SELECT_VAR_BY_STRING_CREATE) ||
          !follows(end + 2, OP_STRING_DROP_REWIND) || !follows(end + 3, OP_STORE_VAR_STRING) ||
          !follows(end + 4, OP_STRING_TO_NONE))
         return 0;
      if (frameElement)
      {
         made->toElement = true;
         made->base = U8(place - 1);
      }
      else if (plain)
      {
         made->globalBase = plain;
         made->plainDestination = true;
         made->plainName = true;
         made->namedByElement = true;
      }
      else
         made->globalBase = base;
      return end + 5 - at;
   }

   // Calls and their arguments. A region's call may have one call in its arguments, and the number
   // work of their arguments leaves at the outer call's first word; a function's nest, a call's
   // result may be an argument of the call around it.

   /// BEGIN_CALL_ARGS: the arguments of a call follow.
   /// A region's object statement whose BEGIN_CALL_ARGS is at 'ip' (see MakeObject): the words it
   /// covers, or 0 when it is not of that shape (a breakpoint on one of its words shows as one).
   U32 translateObjectMaking(U32 ip)
   {
      if (mMode == Whole)
         return translateMadeLocal(ip);
      const U32 size = objectMakingWords(ip);
      if (!size)
         return 0;
      Instruction made{MakeObject};
      made.madeIp = ip;
      add(made, ip);
      mCode.makesObjects = true;
      return size;
   }

   /// A function's object statement at 'ip' (see MakeObject): its BEGIN_CALL_ARGS after the id slot's
   /// PushInt, made into a local. The words it covers, or 0. A make whose fields take numbers covers
   /// the words up to the first number's: the words of each are translated as any others, and the
   /// make is added after the last (continueMake).
   U32 translateMadeLocal(U32 ip)
   {
      Instruction made{MakeObject};
      std::vector<U16> values;
      const U32 size = madeLocalWords(ip, &made.local, &values);
      if (!size || mTargets[ip - mStart] || mCode.code.empty() || mCode.code.back().kind != PushInt ||
          mCode.code.back().ip != ip - 2)
         return 0;
      // A make returned goes into a local of the translation's own, which the return then reads
      // (see addMake).
      const bool returned = made.local == MadeResult;
      if (returned &&
          (!localNamed(gInternTable->intern(MadeResultName), -1, &made.local) || made.local >= 64))
         return 0;
      made.conversion = returned ? PassOn : ToNone;
      made.intValue = S64(mCode.madeValues.size());
      mCode.madeValues.push_back(U16(values.size() / 2));
      mCode.madeValues.insert(mCode.madeValues.end(), values.begin(), values.end());
      made.creates = true;
      made.madeIp = ip;
      made.target = made.conversion == PassOn ? ip + size - 1 : ip + size;
      mMadeLocals |= U64(1) << made.local;
      mMadeNumbers.clear();
      U32 field = ip + MadeFieldsStart;
      for (size_t k = 0; k < values.size(); k += 2)
      {
         const U32 words = values[k + 1];
         if (values[k] == MadeNumber)
            mMadeNumbers.push_back({field, field + words, size_t(made.intValue) + 1 + k});
         field += words + MadeFieldStoreWords;
      }
      if (mMadeNumbers.empty())
         return addMake(made, ip, ip + size);
      mPendingMake = made;
      mPendingMakeCode = mCode.code.size();
      mPendingMakeEnd = ip + size;
      mMadeNumber = 0;
      addNothing(ip);
      return mMadeNumbers[0].start - ip;
   }

   /// The word at 'ip' of a make whose fields take numbers or calls' results (translateMadeLocal)
   /// where it is the last of a number's words (its INT_TO_STRING or FLOAT_TO_STRING) or the word
   /// after a call's (whose result went into a local of the translation's own, which the field then
   /// takes): the words up to the next such value, or the MakeObject and the rest of the statement
   /// after the last. 0 (refused) where the words translated went past that word, or made more
   /// than number work on constants and locals and calls (which the interpreter makes again from
   /// the statement's start where the make hands over there: the resolution sees that they only
   /// read).
   U32 continueMake(U32 ip)
   {
      const MadeValue& number = mMadeNumbers[mMadeNumber];
      const U32 opcode = mReader.opcodeAt(ip);
      const Instruction* last = mCode.code.size() > mPendingMakeCode ? &mCode.code.back() : nullptr;
      if (ip == number.store - 1 && opcode == OP_INT_TO_STRING)
         mPendingMake.intArguments++;
      else if (ip == number.store - 1 && opcode == OP_FLOAT_TO_STRING)
         mPendingMake.floatArguments++;
      else if (ip == number.store && last && last->kind == Invoke && last->conversion == ToLocal &&
               last->creates && mCode.sites[last->site].callIp + 6 == ip)
         mCode.madeValues[number.entry] = last->local;
      else
         return 0;
      if (++mMadeNumber < mMadeNumbers.size())
         return mMadeNumbers[mMadeNumber].start - ip;
      mMadeNumbers.clear();
      for (size_t i = mPendingMakeCode; i < mCode.code.size(); i++)
         if (!isPlainNumberWork(mCode.code[i].kind) && mCode.code[i].kind != Invoke)
            return 0;
      return addMake(mPendingMake, ip, mPendingMakeEnd);
   }

   /// Adds the make 'made' at 'ip' and, for one returned, the return of its local ('target' is then
   /// the RETURN_STRING, where a hand-over after the make goes on with the local's text as a call's
   /// result): the words from 'ip' to the statement's end 'end'.
   U32 addMake(const Instruction& made, U32 ip, U32 end)
   {
      add(made, ip);
      if (made.conversion == PassOn)
      {
         Instruction returned{ReturnLocal};
         returned.local = made.local;
         add(returned, made.target - 1);
      }
      return end - ip;
   }

   /// Whether the object statement whose BEGIN_CALL_ARGS is at 'ip' (its PUSH_INT_CONST 0 before it)
   /// makes a ScriptObject of no name and of fields that are no static ones but its class, and stores its id
   /// into a local, not a parameter, as a statement of its own (SELECT_VAR_CREATE, STORE_VAR_INT,
   /// INT_TO_NONE), or returns it (INT_TO_STRING, RETURN_STRING; 'local' is then MadeResult): the
   /// words from 'ip' to the statement's end, the local in 'local', what the fields take in
   /// 'values' (see Translated::madeValues); 0 for others.
   static constexpr U16 MadeResult = 0xFFFF;
   U32 madeLocalWords(U32 ip, U16* local, std::vector<U16>* values)
   {
      const U32* code = mBlock->code;
      std::vector<StringTableEntry> fields;
      const U32 size = objectMakingWords(ip, values, &fields);
      if (!size ||
          AbstractClassRep::findByName(identifierAt(code, ip + 2)) != ScriptObject::getStaticClassRep())
         return 0;
      // The class may be named (its namespace is linked as the object is registered: see
      // MakeObject); no other static field is stored.
      for (const StringTableEntry name : fields)
         if (const ConsoleField* field = ScriptObject::getStaticClassRep()->findField(name))
            if (!namesScriptClass(*field))
               return 0;
      const U32 store = ip + size;
      // `return new ScriptObject() {...};`: the id returned.
      if (follows(store, OP_INT_TO_STRING) && follows(store + 1, OP_RETURN_STRING))
      {
         *local = MadeResult;
         return store + 2 - ip;
      }
      const U32 stored = store + wordSize(OP_SELECT_VAR_CREATE);
      Instruction selection{PushInt};
      if (!follows(store, OP_SELECT_VAR_CREATE) || !follows(stored, OP_STORE_VAR_INT) ||
          !follows(stored + 1, OP_INT_TO_NONE) || !selectionAt(store, &selection) ||
          selection.local < mCode.parameterCount)
         return 0;
      *local = selection.local;
      return stored + 2 - ip;
   }

   /// The words of an object statement whose BEGIN_CALL_ARGS is at 'ip' (see MakeObject), or 0
   /// when it is not of that shape (a breakpoint on one of its words shows as one). A region's
   /// fields take constants; a function's ('values' given, see Translated::madeValues) locals'
   /// texts and numbers too. The fields' names go into 'fields' where it is given.
   U32 objectMakingWords(U32 ip, std::vector<U16>* values = nullptr,
                         std::vector<StringTableEntry>* fields = nullptr)
   {
      const U32* code = mBlock->code;
      // BEGIN_CALL_ARGS, LOAD_IDENT (2), PUSH_ARG, LOAD_STRING_CONST (1), PUSH_ARG, NEW_OBJECT (7).
      const U32 body = ip + MadeFieldsStart;
      if (body >= mEnd || code[ip + 1] != OP_LOAD_IDENT || !isPlainCreation(code, ip + 2, mStrings))
         return 0;
      // Each field: its value (LOAD_STRING_CONST; or SELECT_VAR (2) of a local, LOAD_VAR_STRING; or
      // number work ending in INT_TO_STRING or FLOAT_TO_STRING, or a call), then the store
      // (madeFieldStore).
      U32 at = body;
      for (;;)
      {
         const U32 store = madeFieldStore(at);
         if (!store)
            break;
         if (store == at + 2 && code[at] == OP_LOAD_STRING_CONST)
         {
            if (values)
               values->push_back(MadeText);
         }
         else if (!values || store - at > 0xFFFF)
            break;
         else if (store == at + 4 && code[at] == OP_SELECT_VAR && code[at + 3] == OP_LOAD_VAR_STRING)
         {
            Instruction selection{PushInt};
            if (!selectionAt(at, &selection) || selection.creates)
               return 0;
            values->push_back(selection.local);
         }
         // A number's words, or a call's (a local the translation makes takes its result).
         else
            values->push_back(MadeNumber);
         if (values)
            values->push_back(U16(store - at));
         if (fields)
            fields->push_back(identifierAt(code, store + 3));
         at = store + MadeFieldStoreWords;
      }
      if (at + 5 > mEnd || code[at] != OP_REGISTER_OBJECT || code[at + 1] != 1 ||
          code[at + 2] != OP_CLOSE_OBJECT || code[at + 3] != 1 || code[at + 4] != OP_LEAVE_OBJECT ||
          code[ip + 15] != at + 4)
         return 0;
      for (U32 word = ip + 1; word < at + 5; word++)
         if (mTargets[word - mStart])
            return 0;
      return at + 5 - ip;
   }

   /// The words of an object statement before its first field's value, and those of a field's store
   /// after the value: STRING_ADVANCE, SELECT_NEW_OBJECT, SELECT_FIELD (2), STRING_DROP_REWIND,
   /// STORE_FIELD_STRING, STRING_TO_NONE.
   static constexpr U32 MadeFieldsStart = 16;
   static constexpr U32 MadeFieldStoreWords = 8;

   /// The STRING_ADVANCE that starts the store of the object statement's field whose value starts at
   /// 'at', or 0 where no field starts there (its REGISTER_OBJECT) or its value makes an object.
   U32 madeFieldStore(U32 at) const
   {
      const U32* code = mBlock->code;
      for (U32 word = at; word + MadeFieldStoreWords <= mEnd;)
      {
         const U32 opcode = mReader.opcodeAt(word);
         const U32 size = wordSize(opcode);
         if (!size || opcode == OP_REGISTER_OBJECT || opcode == OP_NEW_OBJECT)
            return 0;
         if (opcode == OP_STRING_ADVANCE && code[word + 1] == OP_SELECT_NEW_OBJECT)
            return code[word + 2] == OP_SELECT_FIELD && identifierAt(code, word + 3) &&
                           code[word + 5] == OP_STRING_DROP_REWIND &&
                           code[word + 6] == OP_STORE_FIELD_STRING && code[word + 7] == OP_STRING_TO_NONE
                       ? word
                       : 0;
         word += size;
      }
      return 0;
   }

   U32 beginCall(U32 ip)
   {
      if (mMode == Region)
      {
         // One call nests in another's arguments (`f(%a, g(%b))`, `%set.getObject(%k).step()`);
         // the outer call's first word stays where a leave goes back to. A global the outer call
         // takes before it is read before the nested call runs: only one copied there is taken.
         // A call nests in the nested call too (`f(%s, 1, g(h(%s, %i)))`) where the outermost call's
         // arguments before it are locals and constants, which a hand-over reads again.
         // A second call in one call's arguments (`f(g(%a), 1 + h(%b))`) where those before it are
         // locals, constants, numbers the words made and the first call's result, which a
         // hand-over at its first word gives the interpreter (a number as the interpreter writes
         // it, taken off its stack).
         if (!mOpenCalls.empty())
         {
            const std::vector<Argument>& outer = mOpenCalls.back();
            const bool afterCall = mNumberCalledIn || std::any_of(outer.begin(), outer.end(),
                                                                  [](const Argument& argument) {
                                                                     return argument.form == Argument::Called;
                                                                  });
            if (mOpenCalls.size() > 2 || mElementBase ||
                std::any_of(outer.begin(), outer.end(),
                            [](const Argument& argument) {
                               return argument.form == Argument::Global ||
                                      argument.form == Argument::GlobalElement;
                            }) ||
                (mOpenCalls.size() == 2 &&
                 (mJoin.active || mCallAfterCall ||
                  !std::all_of(mOpenCalls[0].begin(), mOpenCalls[0].end(), readAgain))) ||
                (afterCall && (mOpenCalls.size() != 1 || mJoin.active || mJoinedArgument || mCallAfterCall ||
                               !std::all_of(outer.begin(), outer.end(),
                                            [](const Argument& argument)
                                            {
                                               return readAgain(argument) ||
                                                      argument.form == Argument::Called ||
                                                      argument.form == Argument::Int ||
                                                      argument.form == Argument::Float;
                                            }))))
               return 0;
            if (afterCall)
            {
               mCallAfterCall = ip;
               mArgumentsBeforeCall = U8(outer.size());
            }
            if (mOpenCalls.size() == 1)
            {
               mNestedInts = mCallInts;
               mNestedFloats = mCallFloats;
            }
            else
            {
               mInnerInts = mCallInts;
               mInnerFloats = mCallFloats;
            }
            addNothing(ip);
            mOpenCalls.emplace_back();
            mCallBegins.push_back(ip);
            return 1;
         }
         mCallStart = ip;
         mCallCode = mCode.code.size();
         mCallInts = mCallFloats = 0;
         mElementBase = 0;
         mJoinedArgument = false;
         mNumberCalledIn = 0;
         mCallAfterCall = 0;
      }
      // A function's call that starts its statement may take a run's hand-over after it.
      else if (mOpenCalls.empty())
         mCallStart = ip;
      // A jump to the call reaches its first instruction.
      addNothing(ip);
      mOpenCalls.emplace_back();
      mCallBegins.push_back(ip);
      return 1;
   }

   /// An argument a hand-over reads again as it was: a local's text or a constant.
   static bool readAgain(const Argument& argument)
   {
      return argument.form == Argument::Local || argument.form == Argument::Whole ||
             argument.form == Argument::Text;
   }

   /// A region's call argument whose text the instruction 'made' copies where the interpreter reads
   /// it, into an entry of the loop's the call takes as a local's (Loop::fieldTexts): in a call
   /// nested in none, before any call its arguments make (a leave at the copy goes back to the
   /// call's first word, and would make that call again), in no join (whose text so far a leave
   /// would lose). False, with no argument added, otherwise.
   bool addCopiedArgument(Instruction* made)
   {
      if (mOpenCalls.size() != 1 || mElementBase || mNumberCalledIn || mJoin.active ||
          std::any_of(mOpenCalls.back().begin(), mOpenCalls.back().end(),
                      [](const Argument& argument)
                      {
                         return argument.form == Argument::Called ||
                                (argument.form == Argument::Local && argument.local == Argument::CalledLocal);
                      }))
         return false;
      Argument argument;
      argument.local = Argument::FieldLocal;
      argument.depth = mFieldTexts;
      if (!addArgument(argument))
         return false;
      made->destinationLocal = Argument::FieldLocal;
      made->constantIndex = mFieldTexts++;
      return true;
   }

   /// A region's call 'site' nested in none that makes no nested call: the globals' texts copied
   /// for it (LoopGlobalCopy) are read as the call starts instead, where nothing runs between.
   void readGlobalsAtCallStart(Site* site)
   {
      std::vector<Instruction>& code = mCode.code;
      for (size_t i = code.size(); i-- > mCallCode;)
      {
         if (code[i].kind != LoopGlobalCopy)
            continue;
         const auto copied = std::find_if(site->arguments.begin(), site->arguments.end(),
                                          [&](const Argument& argument)
                                          {
                                             return argument.form == Argument::Local &&
                                                    argument.local == Argument::FieldLocal &&
                                                    argument.depth == code[i].constantIndex;
                                          });
         if (copied == site->arguments.end())
            continue;
         Argument& argument = *copied;
         argument = Argument{};
         argument.form = code[i].fromElement ? Argument::GlobalElement : Argument::Global;
         argument.text = code[i].sourceBase;
         argument.plain = code[i].plainSource;
         argument.local = code[i].local;
         code.erase(code.begin() + ptrdiff_t(i));
         for (auto& start : mIndexOf)
            if (start.second > i)
               start.second--;
      }
   }

   bool addArgument(const Argument& argument)
   {
      if (mOpenCalls.empty() || mOpenCalls.back().size() >= MaxArguments)
         return false;
      mOpenCalls.back().push_back(argument);
      return true;
   }

   /// Whether a function's method call at 'site' can take its object from its first argument: a
   /// parameter's text, the text of another local never made (`%n = %q.head; %n.run();`, a chain's
   /// own local of `%q.head.run()`), whose object the call finds as it runs
   /// (Translated::textObjectLocals), or a made local's object the call deletes.
   bool methodObjectTaken(const Site& site)
   {
      const Argument& argument = site.arguments[0];
      if (argument.form != Argument::Local || argument.local >= mCode.locals.size())
         return false;
      if (argument.local >= mCode.parameterCount)
      {
         if (!(mMadeLocals >> argument.local & 1))
            mCode.textObjectLocals |= U64(1) << argument.local;
         else if (!isDelete(site))
            return false;
      }
      mCode.objectUses |= U64(1) << argument.local;
      return true;
   }

   /// A store to a local whose text an open call has taken as an argument would change it.
   bool takenAsArgument(U16 local) const
   {
      for (const std::vector<Argument>& call : mOpenCalls)
         for (const Argument& argument : call)
            if (argument.form == Argument::Local && argument.local == local)
               return true;
      return false;
   }

   /// A local's text as an argument (SELECT_VAR, LOAD_VAR_STRING, PUSH_ARG), read when the call
   /// starts: the arguments after it must not store to it, and it must be there (not created).
   U32 translateLocalArgument(U32 ip, const Instruction& selection)
   {
      Argument argument;
      argument.form = Argument::Local;
      argument.local = selection.local;
      if (selection.creates || mElementBase || !addArgument(argument))
         return 0;
      addNothing(ip);
      if (mMode == Whole)
         mLocalArguments.push_back(PendingRead{ip, selection.local});
      return 5;
   }

   /// LOAD_STRING_CONST: a constant text passed (a whole number that reads back as its text is
   /// handed on as that), returned, or stored into a field.
   U32 translateStringConstant(U32 ip)
   {
      if (mMode == Whole && follows(ip + 2, OP_STRING_ADVANCE))
      {
         if (const U32 size = translateFieldSetText(ip))
            return size;
         if (const U32 size = translateIndexedField(ip))
            return size;
         if (const U32 size = translatePendingPut(ip))
            return size;
      }
      Argument argument;
      argument.form = Argument::Text;
      argument.text = mStrings + mReader.word(ip + 1);
      if (isWholeConstant(argument.text, &argument.whole))
         argument.form = Argument::Whole;
      const U32 next = opcodeFollowing(ip + 2);
      // `%u.f = "text";` in a loop.
      if (next == OP_STRING_ADVANCE)
      {
         Instruction value{PushInt};
         value.valueForm = ValueText;
         value.text = argument.text;
         if (const U32 size = translateLoopFieldPut(ip, ip + 3, value))
            return size;
      }
      if (next == OP_PUSH_ARG)
      {
         if (mElementBase || !addArgument(argument))
            return 0;
         addNothing(ip);
         return 3;
      }
      if (const U32 size = translateBranchArgument(ip, argument.text))
         return size;
      if (next == OP_STRING_ADVANCE || next == OP_STRING_ADVANCE_CHAR)
      {
         Instruction part{JoinPart};
         part.valueForm = ValueText;
         part.text = argument.text;
         if (const U32 size = beginJoin(ip, part, 2))
            return size;
      }
      // `%v = "text";`, and each branch of `%v = %c ? "a" : "b";`.
      {
         Instruction source{TextCopy};
         source.text = argument.text;
         if (next == OP_SELECT_VAR_CREATE || next == OP_STRING_ADVANCE)
            if (const U32 size = translateTextCopy(ip, ip + 2, source))
               return size;
         if (const U32 size = translateBranchCopy(ip, ip + 2, source))
            return size;
      }
      if (mMode == Whole && next == OP_STRING_ADVANCE)
      {
         Instruction value{PushInt};
         value.text = argument.text;
         return translateFieldPut(ip, value, 3);
      }
      {
         Instruction value{PushInt};
         value.text = argument.text;
         if (const U32 size = translateBranchPut(ip, value, 2))
            return size;
      }
      // `return "text";`, and each branch of `return %c ? "a" : "b";`.
      const U32 returned = mMode == Whole ? localReturnSize(ip + 2) : 0;
      if (!returned)
         return 0;
      Instruction made{argument.form == Argument::Whole ? ReturnWhole : ReturnText};
      made.text = argument.text;
      made.intValue = argument.whole;
      add(made, ip);
      return 2 + returned;
   }

   /// A number made text: an argument of the call being gathered (the number stays on its stack
   /// until the call), the index of an element whose text is the argument, a function's result or
   /// a field's new value.
   U32 translateNumberText(U32 ip, bool isInt)
   {
      const U32 next = opcodeFollowing(ip + 1);
      if (!mComputedElements.empty() && (next == OP_STRING_REWIND || next == OP_STRING_ADVANCE_UNDERSCORE))
         return translateComputedElement(ip, isInt);
      if (next == OP_STRING_ADVANCE || next == OP_STRING_ADVANCE_CHAR)
      {
         Instruction part{JoinPart};
         part.valueForm = isInt ? ValueInt : ValueFloat;
         if (const U32 size = beginJoin(ip, part, 1))
            return size;
      }
      // `%u.f = %i % 7;` in a loop.
      if (mMode == Region && next == OP_STRING_ADVANCE)
      {
         Instruction value{PushInt};
         value.valueForm = isInt ? ValueInt : ValueFloat;
         if (const U32 size = translateLoopFieldPut(ip, ip + 2, value))
            return size;
      }
      if (mMode == Whole && next == OP_STRING_ADVANCE)
      {
         if (const U32 size = translateFieldSet(ip, isInt))
            return size;
         if (const U32 size = translateIndexedField(ip))
            return size;
         if (const U32 size = translatePendingPut(ip))
            return size;
         Instruction value{PushInt};
         value.valueForm = isInt ? ValueInt : ValueFloat;
         return translateFieldPut(ip, value, 2);
      }
      // `return %n * 2;`, and each branch of `return %c ? %n * 2 : %n;`.
      if (const U32 returned = mMode == Whole ? localReturnSize(ip + 1) : 0)
      {
         const bool written = returned == 2;
         add(Instruction{isInt ? (written ? ReturnIntText : ReturnInt)
                               : (written ? ReturnFloatText : ReturnFloat)},
             ip);
         return 1 + returned;
      }
      {
         Instruction value{PushInt};
         value.valueForm = isInt ? ValueInt : ValueFloat;
         if (const U32 size = translateBranchPut(ip, value, 1))
            return size;
      }
      Argument argument;
      argument.form = isInt ? Argument::Int : Argument::Float;
      if (mElementBase)
      {
         // After LOAD_IDENT and STRING_ADVANCE: INT_TO_STRING or FLOAT_TO_STRING, STRING_REWIND,
         // SELECT_VAR_BY_STRING, LOAD_VAR_STRING, PUSH_ARG.
         const bool global = mElementBase == GlobalElementBase;
         if (!follows(ip + 1, OP_STRING_REWIND) || !follows(ip + 2, OP_SELECT_VAR_BY_STRING) ||
             !follows(ip + 3, OP_LOAD_VAR_STRING) || !follows(ip + 4, OP_PUSH_ARG))
            return 0;
         argument.index = isInt ? Argument::Int : Argument::Float;
         argument.form = global ? Argument::GlobalElement : Argument::Element;
         argument.base = global ? 0 : U8(mElementBase - 1);
         argument.text = global ? mElementGlobal : nullptr;
         mElementBase = 0;
         return addArgument(argument) ? 5 : 0;
      }
      if (next != OP_PUSH_ARG || !addArgument(argument))
         return 0;
      addNothing(ip);
      return 2;
   }

   /// LOAD_IDENT of an indexed base and STRING_ADVANCE in a region's call's arguments: the text of
   /// the element a local's whole number selects as an argument, or the start of one whose index
   /// the following number work makes.
   U32 translateElementArgument(U32 ip)
   {
      const U32 base = mPlaces ? mPlaces[ip + 1] : 0;
      if (!base)
         return translateRegionGlobalElementArgument(ip);
      if (mElementBase || !follows(ip + 3, OP_STRING_ADVANCE))
         return 0;
      Argument argument;
      argument.form = Argument::Element;
      argument.base = U8(base - 1);
      if (follows(ip + 4, OP_SELECT_VAR) && follows(ip + 7, OP_LOAD_VAR_STRING) &&
          follows(ip + 8, OP_STRING_REWIND) && follows(ip + 9, OP_SELECT_VAR_BY_STRING) &&
          follows(ip + 10, OP_LOAD_VAR_STRING) && follows(ip + 11, OP_PUSH_ARG))
      {
         Instruction selection{PushInt};
         if (!selectionAt(ip + 4, &selection))
            return 0;
         argument.local = selection.local;
         return addArgument(argument) ? 12 : 0;
      }
      // `getWord(%e[0], 1)`: a whole constant whose joined name is the element's.
      if (follows(ip + 4, OP_LOAD_STRING_CONST) && follows(ip + 6, OP_STRING_REWIND) &&
          follows(ip + 7, OP_SELECT_VAR_BY_STRING) && follows(ip + 8, OP_LOAD_VAR_STRING) &&
          follows(ip + 9, OP_PUSH_ARG))
      {
         U32 index;
         if (!constantIndexOf(mReader.identAt(ip + 1), mStrings + mReader.word(ip + 5), &index))
            return 0;
         argument.index = Argument::Whole;
         argument.whole = S32(index);
         return addArgument(argument) ? 10 : 0;
      }
      mElementBase = base;
      return 4;
   }

   /// LOAD_IDENT of a global array and STRING_ADVANCE in a region's call's arguments: the text of
   /// its element by a local (`before(%unit, $heap[%up])`), copied where the interpreter reads it
   /// (LoopGlobalCopy) or, where it cannot be, read when the call starts, or the start
   /// of one whose index the following number work makes (`$heap[%child + 1]`). A base ending in a
   /// digit joins into another array's element; it is left as written.
   U32 translateRegionGlobalElementArgument(U32 ip)
   {
      const StringTableEntry name = mReader.identAt(ip + 1);
      if (!name || name[0] != '$' || endsInDigit(name) || mElementBase || !follows(ip + 3, OP_STRING_ADVANCE))
         return 0;
      if (follows(ip + 4, OP_SELECT_VAR) && follows(ip + 7, OP_LOAD_VAR_STRING) &&
          follows(ip + 8, OP_STRING_REWIND) && follows(ip + 9, OP_SELECT_VAR_BY_STRING) &&
          follows(ip + 10, OP_LOAD_VAR_STRING) && follows(ip + 11, OP_PUSH_ARG))
      {
         Instruction selection{PushInt};
         if (!selectionAt(ip + 4, &selection) || selection.creates)
            return 0;
         // Read where the interpreter reads it when a nested call may come after it.
         Instruction copy{LoopGlobalCopy};
         copy.sourceBase = name;
         copy.fromElement = true;
         copy.local = selection.local;
         if (addCopiedArgument(&copy))
         {
            add(copy, ip);
            return 12;
         }
         Argument argument;
         argument.form = Argument::GlobalElement;
         argument.text = name;
         argument.local = selection.local;
         return addArgument(argument) ? 12 : 0;
      }
      mElementBase = GlobalElementBase;
      mElementGlobal = name;
      return 4;
   }

   /// CALL_RESOLVE of a plain function, CALL of a method or (in a function) Parent::, with what
   /// takes the result: the words taken, 0 when they are not a call the code makes.
   U32 translateCall(U32 ip, U32 opcode)
   {
      const bool whole = mMode == Whole;
      const U32 callKind = mReader.word(ip + 5);
      if (mOpenCalls.empty() || mElementBase || (opcode == OP_CALL_RESOLVE) != (callKind == CallFunction) ||
          (callKind != CallFunction && callKind != CallMethod && (!whole || callKind != CallParent)))
         return 0;
      // A call leaves the interpreter no field selected.
      mLastFieldValid = false;
      Instruction made{Invoke};
      U32 size = 7;
      bool indexesElement = false;
      switch (opcodeFollowing(ip + 6))
      {
      case OP_STRING_TO_FLOAT:
         made.conversion = ToFloat;
         break;
      case OP_STRING_TO_INT:
         made.conversion = ToInt;
         break;
      case OP_STRING_TO_NONE:
         made.conversion = ToNone;
         break;
      case OP_RETURN_STRING:
         if (!whole)
            return 0;
         made.conversion = PassOn;
         break;
      case OP_PUSH_ARG:
         // The call around this one takes the result; its room is checked below.
         if (!whole && mOpenCalls.size() != 2 && mOpenCalls.size() != 3)
            return 0;
         made.conversion = ToArgument;
         break;
      case OP_STRING_ADVANCE_NUL:
      {
         // `f(...) $= "text"`, the branch on it translated apart; in a function `f(...) $= %v`
         // too, the local's text read after the call, as the interpreter reads it.
         made.conversion = ToTextTest;
         Instruction other{PushInt};
         if (follows(ip + 7, OP_LOAD_STRING_CONST) && follows(ip + 9, OP_STRING_COMPARE))
         {
            made.text = mStrings + mReader.word(ip + 8);
            size = 10;
         }
         else if (whole && follows(ip + 7, OP_SELECT_VAR) && follows(ip + 10, OP_LOAD_VAR_STRING) &&
                  follows(ip + 11, OP_STRING_COMPARE) && selectionAt(ip + 7, &other) && !other.creates)
         {
            made.text = nullptr;
            made.firstLocal = other.local;
            size = 12;
         }
         else
            return 0;
         break;
      }
      case OP_SELECT_VAR_CREATE:
      {
         // `%r = f(...);`, and in a function `$g = f(...);`
         if (!follows(ip + 9, OP_STORE_VAR_STRING) || !follows(ip + 10, OP_STRING_TO_NONE))
            return 0;
         const StringTableEntry name = mReader.identAt(ip + 7);
         if (selectionAt(ip + 6, &made))
            made.conversion = ToLocal;
         else if (whole && name && name[0] == '$')
         {
            made.conversion = ToGlobal;
            made.creates = false;
            made.globalBase = name;
            made.plainDestination = true;
            made.plainName = namesNoElement(name);
         }
         else
            return 0;
         size = 11;
         break;
      }
      case OP_STRING_ADVANCE:
         // `$a[%i] = f(...);` in a function; else the result is a join's part.
         if (!whole)
         {
            made.conversion = ToJoin;
            break;
         }
         // A make's field `f = g(...);`: the result waits in a local of the translation's own, whose
         // text the make takes.
         if (!mMadeNumbers.empty() && mOpenCalls.size() == 1 && ip + 6 == mMadeNumbers[mMadeNumber].store)
         {
            const std::string name = std::string(MadeFieldName) + std::to_string(ip) + "]";
            if (!localNamed(gInternTable->intern(name.c_str()), -1, &made.local) || made.local >= 64)
               return 0;
            made.conversion = ToLocal;
            made.creates = true;
            size = 6;
            break;
         }
         {
            Instruction destination = made;
            if ((size = elementDestinationAt(ip + 6, &destination)) != 0)
            {
               made = destination;
               made.conversion = ToGlobal;
               size += 6;
               break;
            }
         }
         if (fieldSelectionFollows(ip + 7) && follows(ip + 15, OP_STRING_DROP_REWIND) &&
             follows(ip + 16, OP_STORE_FIELD_STRING) && follows(ip + 17, OP_STRING_TO_NONE))
         {
            // `%p.f = f(...);`: the field's store is the call's own (no field stays selected).
            Instruction field{PushInt};
            if (!fieldOf(ip + 7, &field))
               return 0;
            mLastFieldValid = false;
            made.conversion = ToField;
            made.local = field.local;
            made.field = field.field;
            made.find = field.find;
            size = 18;
            break;
         }
         made.conversion = ToJoin;
         break;
      case OP_SELECT_OBJECT:
      {
         // `f(...).x`, `%set.getObject(%i).x` in a function: the result waits in a local of the
         // translation's own, whose object the words from ip + 2 select as a chain's do (the call's
         // last words stand where a selection's do). So too as the first argument of a call that
         // may start its statement (Instruction::opensOuterFrame).
         made.opensOuterFrame = mOpenCalls.size() == 2 && mOpenCalls[0].empty() &&
                                mCallBegins[0] == mCallStart &&
                                mCallBegins[1] == mCallStart + wordSize(OP_BEGIN_CALL_ARGS);
         if (!whole || (mOpenCalls.size() != 1 && !made.opensOuterFrame) || mJoin.active || mIndexWork ||
             !follows(ip + 7, OP_SELECT_FIELD))
            return 0;
         const std::string name = std::string(CalledObjectName) + std::to_string(ip) + "]";
         if (!localNamed(gInternTable->intern(name.c_str()), -1, &made.local) || made.local >= 64)
            return 0;
         made.conversion = ToLocal;
         made.creates = true;
         mChained[ip + 2] = made.local;
         mCalledChains.insert(ip + 2);
         mChainLocals |= U64(1) << made.local;
         size = 2;
         break;
      }
      case OP_STRING_REWIND:
         // `$a[f(...)]` in a function: the result waits in a local of the translation's own, whose
         // text indexes the element as any local's does.
         if (whole && calledIndexFollows(ip))
         {
            if (!localNamed(gInternTable->intern(CalledIndexName), -1, &made.local))
               return 0;
            made.conversion = ToLocal;
            made.creates = true;
            indexesElement = true;
            size = 6;
            break;
         }
         [[fallthrough]];
      case OP_STRING_ADVANCE_CHAR:
         // A call whose result is a join's part (`%a @ f(...) SPC %b`).
         made.conversion = ToJoin;
         break;
      default:
         return 0;
      }
      Site site;
      site.kind = callKind;
      site.name = mReader.identAt(ip + 1);
      site.nameSpace = mReader.identAt(ip + 3);
      site.callIp = ip;
      if (!site.name)
         return 0;
      site.arguments = std::move(mOpenCalls.back());
      // A region's call one of whose numbers a call nested in it made (`f(%s, 1 + g(%i))`).
      const bool takesCalledNumber = !whole && mNumberCalledIn == mOpenCalls.size();
      const U32 begun = mCallBegins.back();
      mOpenCalls.pop_back();
      mCallBegins.pop_back();
      if (!whole && mOpenCalls.empty() && !takesCalledNumber &&
          std::none_of(site.arguments.begin(), site.arguments.end(),
                       [](const Argument& argument) { return argument.form == Argument::Called; }))
         readGlobalsAtCallStart(&site);
      if (callKind == CallMethod && site.arguments.empty())
         return 0;
      if (made.conversion == ToLocal && takenAsArgument(made.local))
         return 0;
      if (made.conversion == ToArgument)
      {
         Argument argument;
         argument.form = Argument::Called;
         if (!addArgument(argument))
            return 0;
      }
      if (whole && callKind == CallMethod && !methodObjectTaken(site))
         return 0;
      // Each argument's place below the stack tops when the call starts.
      U16 floatsAbove = 0, intsAbove = 0, calledAbove = 0;
      for (auto argument = site.arguments.rbegin(); argument != site.arguments.rend(); ++argument)
         if (argument->form == Argument::Int ||
             ((argument->form == Argument::Element || argument->form == Argument::GlobalElement) &&
              argument->index == Argument::Int))
            argument->depth = intsAbove++;
         else if (argument->form == Argument::Float ||
                  ((argument->form == Argument::Element || argument->form == Argument::GlobalElement) &&
                   argument->index == Argument::Float))
            argument->depth = floatsAbove++;
         else if (argument->form == Argument::Called)
            argument->depth = calledAbove++;
      if (!whole)
      {
         // The stacks hold the arguments alone, a nested call's above the outer call's made before
         // it; nothing jumps into the call. After a nested call only number work runs before the
         // call around it (which leaves only where a local is missing, known as a run starts), and
         // the outer call indexes no element by a number the words made.
         // A nested call's result is the outer call's argument as it is, or a number its number
         // work takes (which a leave before the outer call does not make again: the outer call
         // hands its frame to the interpreter as it does a nested call's result). A call that
         // gives such a number has no call nested in it.
         const bool nested = !mOpenCalls.empty();
         const bool inner = mOpenCalls.size() == 2;
         const bool givesNumber = made.conversion == ToInt || made.conversion == ToFloat;
         if (nested != (made.conversion == ToArgument || (nested && givesNumber)) || mOpenCalls.size() > 2 ||
             (nested && givesNumber && (calledAbove || takesCalledNumber)))
            return 0;
         // A second call's result waits where the first one's does: one of them only is handed on
         // as it is.
         const bool afterCall = nested && mCallAfterCall && mCallAfterCall == begun;
         if (afterCall && (made.conversion == ToArgument) +
                                  std::count_if(mOpenCalls.back().begin(), mOpenCalls.back().end(),
                                                [](const Argument& argument)
                                                { return argument.form == Argument::Called; }) >
                              1)
            return 0;
         const S32 intsBefore = inner ? mInnerInts : nested ? mNestedInts : 0;
         const S32 floatsBefore = inner ? mInnerFloats : nested ? mNestedFloats : 0;
         if (intsAbove + intsBefore != mCallInts || floatsAbove + floatsBefore != mCallFloats)
            return 0;
         // A global element is read when the call starts: a nested call made before could have
         // stored into it, and a hand-over after one would not read it again as the interpreter does.
         if ((calledAbove || takesCalledNumber) &&
             std::any_of(site.arguments.begin(), site.arguments.end(),
                         [](const Argument& argument)
                         {
                            return (argument.form == Argument::Element &&
                                    (argument.index == Argument::Int || argument.index == Argument::Float)) ||
                                   argument.form == Argument::GlobalElement;
                         }))
            return 0;
         for (U32 word = mCallStart + 1; word < ip + size; word++)
            if (mTargets[word - mStart])
               return 0;
         // A leave takes off what the outer call's arguments pushed since its first word (a nested
         // call's, as add places it, its own too).
         made.inCall = true;
         made.nesting = U8(mOpenCalls.size());
         if (afterCall)
         {
            made.afterCall = true;
            made.statementIp = mCallAfterCall;
            made.argumentsBefore = mArgumentsBeforeCall;
            mCallAfterCall = 0;
         }
         made.callInts = U8(mCallInts);
         made.callFloats = U8(mCallFloats);
         if (nested && givesNumber)
            mNumberCalledIn = U32(mOpenCalls.size());
         else if (takesCalledNumber)
            mNumberCalledIn = 0;
         for (Argument& argument : site.arguments)
            if (argument.form == Argument::Called)
            {
               argument.form = Argument::Local;
               argument.local = Argument::CalledLocal;
            }
      }
      // A join's part: of the join under way at this depth, or the first of one (in a region, the
      // call's first word is the join's).
      if (made.conversion == ToJoin && !joinHere())
      {
         if (follows(ip + 6, OP_STRING_REWIND) || !startJoin(ip, 6, 0))
            return 0;
         made.joinStarts = true;
         if (!whole)
         {
            mJoin.start = mCallStart;
            mJoin.codeSize = mCallCode;
         }
      }
      // A region's call in a join (a part, in a part's number work, or nested in a part's call):
      // at its top level, with nothing of the join's number work under way.
      const bool inJoin = !whole && mJoin.active;
      if (inJoin)
      {
         if (mJoin.depth != (made.joinStarts ? 0 : 1) || mJoin.ints || mJoin.floats)
         {
            mJoin.refused = true;
            return 0;
         }
         made.inJoin = true;
         made.joinKept = mJoin.kept;
         made.callStart = mCallStart;
         mJoin.called = true;
      }
      if (whole && ((made.conversion != ToArgument && mOpenCalls.empty()) || made.opensOuterFrame))
         made.callStart = mCallStart;
      made.site = U32(mCode.sites.size());
      made.floatArguments = floatsAbove;
      made.intArguments = intsAbove;
      // A region's joined argument is made again by a leave at the call's first word: only a
      // nested call's result, or a number made of one, is handed over with the frame.
      made.calledArguments =
          U16(calledAbove - (!whole && mJoinedArgument ? 1 : 0) + (takesCalledNumber ? 1 : 0));
      if (!whole)
         mJoinedArgument = false;
      if (whole)
         keepNamedArguments(site);
      mCode.sites.push_back(std::move(site));
      add(made, ip);
      // A region's call leaves at its first word, in a join at the join's.
      if (!whole)
         mCode.code.back().ip = inJoin ? mJoin.start : mCallStart;
      if (made.conversion == ToJoin)
      {
         // The words that join the result, in a part of no value of its own.
         Instruction part{JoinPart};
         part.valueForm = ValueCalled;
         const U32 joined = addJoinPart(ip + 6, part, ip + 6);
         return joined ? 6 + joined : 0;
      }
      if (indexesElement && mComputedElements.back().store)
      {
         // `$a[f(...)] = "text";`: the copy into the element the result indexes.
         mComputedElements.pop_back();
         mStorePending = false;
         if (!follows(ip + 7, OP_SELECT_VAR_BY_STRING_CREATE) || !follows(ip + 8, OP_STRING_DROP_REWIND) ||
             !follows(ip + 9, OP_STORE_VAR_STRING) || !follows(ip + 10, OP_STRING_TO_NONE))
            return 0;
         Instruction copy = mPendingStore;
         copy.indexForm = IndexLocal;
         copy.local = made.local;
         add(copy, ip + 6);
         return size + 5;
      }
      if (indexesElement)
      {
         Instruction element{Leave};
         element.globalBase = mComputedElements.back().base;
         element.local = made.local;
         mComputedElements.pop_back();
         const U32 used = translateElementUse(ip + 6, ip + 7, element);
         return used ? size + used : 0;
      }
      return size;
   }

   /// The name of the local a function's `$a[f(...)]` keeps the call's result in: one no script
   /// can write.
   static constexpr const char* CalledIndexName = "%[called index]";
   /// The local of a translation's own that holds the number of the frame's store of local arrays.
   static constexpr const char* ArraysName = "%[local arrays]";
   /// The local of a translation's own that an element's text goes through on its way.
   static constexpr const char* CopiedElementName = "%[copied element]";
   /// The start of the name of the local a function's `f(...).x` keeps the call's result in (the
   /// call's place and "]" follow): one no script can write.
   static constexpr const char* CalledObjectName = "%[called object ";
   /// The same of the local a make's field keeps a call's result in (continueMake).
   static constexpr const char* MadeFieldName = "%[made field ";
   /// The local a make returned is made into (translateMadeLocal).
   static constexpr const char* MadeResultName = "%[made result]";
   /// The local of a function's own that a join into a field is joined into (addJoinIntoField).
   static constexpr const char* JoinedFieldName = "%[joined field]";
   /// The local of a function's own that a join naming an object is joined into (addJoinNamingObject).
   static constexpr const char* JoinedObjectName = "%[joined object]";

   /// Whether the call at 'ip', whose result the STRING_REWIND after it ends an index with, is the
   /// whole index of the global element a function began just before it (translateElement).
   bool calledIndexFollows(U32 ip) const
   {
      if (mComputedElements.empty() || mJoin.active)
         return false;
      const ComputedElement& begun = mComputedElements.back();
      return (!begun.store || storeOutlastsCall()) && !begun.joined && !begun.place && begun.base &&
             begun.calls + 1 == mOpenCalls.size() && mReader.opcodeAt(begun.ip + 4) == OP_BEGIN_CALL_ARGS;
   }

   /// Whether the text a copy waits for (pendElementStore) reads the same after the call whose
   /// result is its element's index as the interpreter reads it before: a constant, or a local no
   /// instruction since names (the callee has a frame of its own).
   bool storeOutlastsCall() const
   {
      const Instruction& store = mPendingStore;
      if (store.text)
         return true;
      if (store.sourceBase || store.fromElement)
         return false;
      return std::none_of(mCode.code.begin() + ptrdiff_t(mPendingStoreCode), mCode.code.end(),
                          [&store](const Instruction& instruction) {
                             return instruction.local == store.firstLocal ||
                                    instruction.destinationLocal == store.firstLocal;
                          });
   }

   // The text tests, fields and returns of functions.

   /// `%v $= "text"` at 'ip' with the branch on it: the local's text compared with the constant
   /// where both stand. A local the selection would make is left to the interpreter. The other
   /// side may be a local (`%v $= %w`): its text is read as its load writes it ('text' null,
   /// 'firstLocal' the local).
   U32 translateTextComparison(U32 ip, Instruction made, Kind jumping = LocalTextCompareJump,
                               Kind pushing = LocalTextCompare, U32 loaded = 4)
   {
      // 'loaded': the words of the selection and the load of the text tested, before its
      // STRING_ADVANCE_NUL.
      const U32 other = ip + loaded + 1;
      if (made.creates)
         return 0;
      Instruction compared{PushInt};
      U32 end = other + 3;
      if (follows(other, OP_LOAD_STRING_CONST) && follows(other + 2, OP_STRING_COMPARE))
         made.text = mStrings + mReader.word(other + 1);
      else if (!made.fieldIndexed && follows(other, OP_SELECT_VAR) && !mChained.count(other) &&
               selectionAt(other, &compared) && follows(other + 3, OP_LOAD_VAR_STRING) &&
               follows(other + 4, OP_STRING_COMPARE))
      {
         made.text = nullptr;
         made.firstLocal = compared.local;
         end = other + 5;
      }
      else
         return 0;
      U32 size = addCompareJump(made, jumping, ip, end);
      // Without its branch (a `||` or `&&` chain keeps the result for its jump), outside calls.
      if (!size && mOpenCalls.empty())
      {
         made.kind = pushing;
         add(made, ip);
         size = end - ip;
      }
      // The interpreter's last selection is the other side's local.
      if (size && !made.text)
         mSelected = -1;
      return size;
   }

   /// The words after the load of a local's text or a constant at 'ip' that return that text: its
   /// RETURN_STRING, which may be where the other branch of `%c ? %a : %b` jumps to, or a JUMP to such a
   /// RETURN_STRING (the first branch). 0 when neither follows. A jump to a RETURN_STRING taken into
   /// a return here that is not itself such a JUMP finds no instruction there and leaves the function
   /// to the interpreter.
   U32 localReturnSize(U32 ip) const
   {
      if (ip < mEnd && mReader.opcodeAt(ip) == OP_RETURN_STRING)
         return 1;
      if (!follows(ip, OP_JUMP))
         return 0;
      const U32 target = mReader.word(ip + 1);
      return target >= mStart && target < mEnd && mStarts[target - mStart] &&
                     mReader.opcodeAt(target) == OP_RETURN_STRING
                 ? 2
                 : 0;
   }

   /// SELECT_VAR p, LOAD_VAR_STRING, SELECT_OBJECT, SELECT_FIELD f at 'ip' (the selection of p read).
   bool isFieldSelection(U32 ip) const
   {
      // A chained selection (see translateChainStart) has the same words' places: SELECT_FIELD b,
      // LOAD_FIELD_STRING, SELECT_OBJECT, SELECT_FIELD f.
      // An element's (see translateElementObject): LOAD_VAR_STRING where the field's load stands.
      // A call's (see translateCall): the call's last words where the load stands.
      if (mChained.count(ip))
         return (mCalledChains.count(ip) || mJoinedChains.count(ip) ||
                 follows(ip + 3, OP_LOAD_FIELD_STRING) || follows(ip + 3, OP_LOAD_VAR_STRING)) &&
                follows(ip + 4, OP_SELECT_OBJECT) && follows(ip + 5, OP_SELECT_FIELD);
      return mReader.opcodeAt(ip) == OP_SELECT_VAR && follows(ip + 3, OP_LOAD_VAR_STRING) &&
             follows(ip + 4, OP_SELECT_OBJECT) && follows(ip + 5, OP_SELECT_FIELD);
   }

   /// Whether a function's field selection at 'ip' selects a field of the object its field's text
   /// names (`%a.b.c`): LOAD_FIELD_STRING, SELECT_OBJECT, SELECT_FIELD after it.
   bool chainFollows(U32 ip) const
   {
      return mMode == Whole && isFieldSelection(ip) && follows(ip + 8, OP_LOAD_FIELD_STRING) &&
             follows(ip + 9, OP_SELECT_OBJECT) && follows(ip + 10, OP_SELECT_FIELD);
   }

   /// The first field of a chain at 'ip' (`%a.b` of `%a.b.c`): its text copied (FieldCopy) into a
   /// local of its own that no script can name ("%a.b"), whose object the words from ip + 5 then
   /// select as a local's (mChained). Outside calls, joins and indices.
   U32 translateChainStart(U32 ip, Instruction made)
   {
      if (!mOpenCalls.empty() || mJoin.active || mIndexWork || !fieldOf(ip, &made) || !copyToOwnLocal(&made))
         return 0;
      mChained[ip + 5] = made.destinationLocal;
      add(made, ip);
      return 5;
   }

   /// A field of the object a global element's text names (`$a[%i].f`, `$a[%i, 2].f`, its selection by the
   /// joined name at 'at'): the element's text copied into a local of its own (copyElementToOwnLocal) as the
   /// words up to its index's last word, whose object the words from there select as a chain's do (mChained):
   /// the index's last word, STRING_REWIND and SELECT_VAR_BY_STRING stand where a selection's words stand,
   /// LOAD_VAR_STRING where its text load does. Outside calls, joins and indices.
   U32 translateElementObject(U32 ip, U32 at, Instruction made)
   {
      if (!follows(at + 3, OP_SELECT_FIELD))
         return 0;
      const U32 selection = at - 2;
      if (selection <= ip || !mOpenCalls.empty() || mJoin.active || mIndexWork ||
          mTargets[selection - mStart] || !follows(at - 1, OP_STRING_REWIND) || !copyElementToOwnLocal(&made))
         return 0;
      mChained[selection] = made.local;
      add(made, ip);
      return selection - ip;
   }

   /// The field of the object named by the result of the call just translated (`f(...).x`, see
   /// translateCall), the words from 'ip' taken as a chain's: its first instruction is marked
   /// onCalledObject.
   U32 translateCalledObject(U32 ip)
   {
      const size_t first = mCode.code.size();
      if (!first || mPutPending || mCode.code[first - 1].kind != Invoke ||
          mCode.code[first - 1].local != mChained[ip])
         return 0;
      const U32 size = translateSelection(ip);
      if (size && mCode.code.size() > first)
         mCode.code[first].onCalledObject = true;
      return size;
   }

   /// Makes 'made' (a field chosen by fieldOf, indexed or not) a FieldCopy of its text into a local of
   /// its own that no script can name ("%a.b", "%a.b[]"), which nothing but what the copy is for reads.
   bool copyToOwnLocal(Instruction* made)
   {
      const std::string name =
          std::string(mCode.locals[made->local]) + "." + made->field + (made->fieldIndexed ? "[]" : "");
      U16 slot;
      if (!localNamed(gInternTable->intern(name.c_str()), -1, &slot))
         return false;
      made->kind = FieldCopy;
      made->destinationLocal = slot;
      mChainLocals |= U64(1) << slot;
      return true;
   }

   /// Whether the argument being read is the first of a function's method call, the call that
   /// closes the innermost open one (`%x.next.run()`, `%x.child[%i].tick(%u)`).
   bool readsMethodObject() const
   {
      if (mMode != Whole || mOpenCalls.empty() || !mOpenCalls.back().empty())
         return false;
      // The BEGIN_CALL_ARGS may be a jump's target (a loop's body starting with the call), and so
      // may words of its arguments (`%o.f(%c ? 1 : 2)`).
      const U32 end = callEnd(mCallBegins.back() + 1, 1, true);
      const U32 call = end - fixedSize(OP_CALL);
      return end && mReader.opcodeAt(call) == OP_CALL && mReader.word(call + 5) == CallMethod;
   }

   /// A name as a call's argument, the LOAD_IDENT at 'ip' with its PUSH_ARG: for a function's method
   /// call on the object it names (`Options.setFieldValue(%k, %v)`), copied into a local of its own,
   /// whose object the call finds as it does a local's (methodObjectTaken). The words taken, 0 for
   /// any other.
   U32 translateNamedMethodObject(U32 ip)
   {
      const StringTableEntry name = mReader.identAt(ip + 1);
      if (!name || name[0] == '$' || name[0] == '%' || mElementBase || !follows(ip + 3, OP_PUSH_ARG))
         return 0;
      // Another argument given by a name (`isObject(Options)`) is that constant text.
      if (!readsMethodObject())
      {
         Argument argument;
         argument.form = Argument::Text;
         argument.text = name;
         if (!addArgument(argument))
            return 0;
         addNothing(ip);
         return 4;
      }
      U16 slot;
      if (!localNamed(gInternTable->intern((std::string("%.") + name).c_str()), -1, &slot) || slot >= 64)
         return 0;
      Instruction made{TextCopy};
      made.text = name;
      made.local = slot;
      made.creates = true;
      mChainLocals |= U64(1) << slot;
      Argument argument;
      argument.form = Argument::Local;
      argument.local = slot;
      if (!addArgument(argument))
         return 0;
      add(made, ip);
      return 4;
   }

   /// A method call's object read from a field at 'ip' (its words to 'end'): its text copied into a
   /// local of its own as it is read, whose object the call finds as it does a local's
   /// (methodObjectTaken). The FieldArgument of other calls' arguments stays as it is.
   U32 addMethodObjectCopy(U32 ip, Instruction made, U32 end)
   {
      Argument argument;
      argument.form = Argument::Local;
      if (mElementBase || !copyToOwnLocal(&made))
         return 0;
      argument.local = made.destinationLocal;
      if (!addArgument(argument))
         return 0;
      add(made, ip);
      return end - ip;
   }

   /// A loop's number read or text test of the field of the object a local names (LoopFieldFloat,
   /// LoopFieldTextCompare), or its compound store whose value is dropped (LoopFieldStep), in a
   /// statement's own work (not in calls, joins or indices). The load of another compound store is
   /// not taken: its store takes the object the interpreter's own selection chose.
   U32 translateLoopField(U32 ip, Instruction made)
   {
      const U32 load = opcodeFollowing(ip + 8);
      made.field = mReader.identAt(ip + 6);
      const bool compound = mCompoundSelections[ip + 5 - mStart];
      // A computed index reads a field's number where the interpreter reads it.
      const bool numberLoad = load == OP_LOAD_FIELD_FLOAT || load == OP_LOAD_FIELD_INT;
      if (made.creates || !made.field || mStoresFieldsOtherwise || mJoin.active ||
          (mIndexWork && (compound || !numberLoad)))
         return 0;
      // `%u.f.m()`, `f(%u.f)`: the text read where the interpreter reads it, into an entry of the
      // loop's own that the call takes as a local's, in a call nested in none.
      if (!mOpenCalls.empty() && (load == OP_LOAD_FIELD_FLOAT || load == OP_LOAD_FIELD_INT))
      {
         // `f(%u.f - 1)`: the number read in the call's number work, in a call nested in none and
         // before any nested call's result (a leave here goes back to the call's first word, and
         // would make that call again).
         const std::vector<Argument>& taken = mOpenCalls.back();
         if (mOpenCalls.size() != 1 || mElementBase ||
             std::any_of(taken.begin(), taken.end(),
                         [](const Argument& argument) { return argument.form == Argument::Called; }))
            return 0;
         made.find = newFind(made.field);
         made.kind = load == OP_LOAD_FIELD_FLOAT ? LoopFieldFloat : LoopFieldInt;
         add(made, ip);
         return 9;
      }
      if (!mOpenCalls.empty())
      {
         if (load != OP_LOAD_FIELD_STRING || !follows(ip + 9, OP_PUSH_ARG) || !addCopiedArgument(&made))
            return 0;
         made.kind = LoopFieldCopy;
         made.find = newFind(made.field);
         add(made, ip);
         return 10;
      }
      made.find = newFind(made.field);
      // `%u.f -= %d`, `%u.f |= %d`, the value dropped: the operation's value stored back here.
      if (compound)
      {
         const U32 operation = opcodeFollowing(ip + 9);
         const bool isInt = load == OP_LOAD_FIELD_INT;
         if ((isInt ? !isIntBinary(operation)
                    : load != OP_LOAD_FIELD_FLOAT || !isFloatArithmetic(operation)) ||
             !follows(ip + 10, isInt ? OP_STORE_FIELD_INT : OP_STORE_FIELD_FLOAT) ||
             !follows(ip + 11, isInt ? OP_INT_TO_NONE : OP_FLOAT_TO_NONE))
            return 0;
         made.kind = isInt ? LoopFieldIntStep : LoopFieldStep;
         made.operation = U8(operation);
         add(made, ip);
         return 12;
      }
      // `%u.f $= "text"`.
      if (load == OP_LOAD_FIELD_STRING && follows(ip + 9, OP_STRING_ADVANCE_NUL))
         return translateTextComparison(ip, made, LoopFieldTextCompareJump, LoopFieldTextCompare, 9);
      // `%d = %u.f;`: the text copied into a local (a plain global's store may warn: the
      // interpreter's).
      if (load == OP_LOAD_FIELD_STRING && follows(ip + 9, OP_SELECT_VAR_CREATE) &&
          follows(ip + 12, OP_STORE_VAR_STRING) && follows(ip + 13, OP_STRING_TO_NONE))
      {
         Instruction destination{PushInt};
         if (!selectionAt(ip + 9, &destination))
            return 0;
         made.kind = LoopFieldCopy;
         made.destinationLocal = destination.local;
         add(made, ip);
         return 14;
      }
      // `%v.g = %u.f;`: the text stored into another field (or the same).
      if (load == OP_LOAD_FIELD_STRING && follows(ip + 9, OP_STRING_ADVANCE))
      {
         Instruction value{PushInt};
         value.valueForm = ValueField;
         value.local = made.local;
         value.field = made.field;
         value.find = made.find;
         return translateLoopFieldPut(ip, ip + 10, value);
      }
      if (load != OP_LOAD_FIELD_FLOAT && load != OP_LOAD_FIELD_INT)
         return 0;
      made.kind = load == OP_LOAD_FIELD_FLOAT ? LoopFieldFloat : LoopFieldInt;
      add(made, ip);
      return 9;
   }

   /// A find of its own for a loop's instruction of 'field'.
   FieldFind* newFind(StringTableEntry field)
   {
      FieldFind* find = &mCode.fieldFinds.emplace_back();
      find->field = field;
      return find;
   }

   /// A loop's store of the text 'value' made (ValueLocal: of its 'local'; ValueText: its 'text';
   /// ValueField: of its 'field' of the object its 'local' names, found in 'find'; ValueInt and
   /// ValueFloat: of the number the words before made, as its text) into the field
   /// of the object a local names whose selection starts at 'at' (LoopFieldPut), in a statement's
   /// own work; the words from 'ip' it took, 0 for any other.
   U32 translateLoopFieldPut(U32 ip, U32 at, const Instruction& value)
   {
      if (mMode != Region || !mOpenCalls.empty() || mJoin.active || mIndexWork || mStoresFieldsOtherwise ||
          !fieldSelectionFollows(at) || !follows(at + 8, OP_STRING_DROP_REWIND) ||
          !follows(at + 9, OP_STORE_FIELD_STRING) || !follows(at + 10, OP_STRING_TO_NONE))
         return 0;
      Instruction made{LoopFieldPut};
      made.field = mReader.identAt(at + 6);
      if (!made.field || !selectionAt(at, &made))
         return 0;
      made.find = newFind(made.field);
      made.valueForm = value.valueForm;
      made.firstLocal = value.local;
      made.text = value.text;
      made.sourceField = value.field;
      made.sourceFind = value.find;
      add(made, ip);
      return at + 11 - ip;
   }

   /// The field of a selection at 'ip' on the object of a parameter the body never stores, or of a
   /// local a make before it stores (never a static field of the ScriptObject it holds).
   bool fieldOf(U32 ip, Instruction* made)
   {
      made->kind = PushInt;
      if (!selectionAt(ip, made) || made->creates)
         return false;
      made->field = mReader.identAt(ip + 6);
      const bool madeLocal = mMadeLocals >> made->local & 1;
      // Another local holds a text (`%job = %queue.head;`) whose object is found at each field
      // instruction on it, as the interpreter's selection finds it (Translated::textObjectLocals).
      const bool textLocal = made->local >= mCode.parameterCount && !madeLocal;
      if (!made->field || (textLocal && mMode != Whole) ||
          (madeLocal && ScriptObject::getStaticClassRep()->findField(made->field)))
         return false;
      if (textLocal)
         mCode.textObjectLocals |= U64(1) << made->local;
      mCode.objectUses |= U64(1) << made->local;
      FieldFind*& find = mFinds[{made->local, made->field}];
      if (!find)
      {
         find = &mCode.fieldFinds.emplace_back();
         find->field = made->field;
      }
      made->find = find;
      // STORE_FIELD_FLOAT and STORE_FIELD_INT store into the field the interpreter selected last.
      mLastField = *made;
      mLastFieldEnd = ip + 8;
      mLastFieldValid = true;
      return true;
   }

   /// The text of an array field's index at 'ip' with the STRING_ADVANCE after it, into 'made': a
   /// whole constant, or a number the words before made. The words taken, 0 for any other.
   U32 fieldIndexAt(U32 ip, bool first, Instruction* made)
   {
      const U32 opcode = first ? mReader.opcodeAt(ip) : opcodeFollowing(ip);
      U32 size = 1;
      if (opcode == OP_LOAD_STRING_CONST)
      {
         S32 whole;
         if (!isWholeConstant(mStrings + mReader.word(ip + 1), &whole))
            return 0;
         made->indexForm = IndexConstant;
         made->constantIndex = U32(whole);
         size = 2;
      }
      else if (opcode == OP_INT_TO_STRING || opcode == OP_FLOAT_TO_STRING)
         made->indexForm = opcode == OP_INT_TO_STRING ? IndexInt : IndexFloat;
      else if (opcode == OP_SELECT_VAR && follows(ip + 3, OP_LOAD_VAR_STRING))
      {
         // A local's text (`%p.f[%i]`), which must be there as every local read is.
         Instruction selection{PushInt};
         if (!selectionAt(ip, &selection))
            return 0;
         made->indexForm = IndexLocal;
         made->firstLocal = selection.local;
         size = 4;
      }
      else
         return 0;
      return follows(ip + size, OP_STRING_ADVANCE) ? size + 1 : 0;
   }

   /// Whether a field selection of a parameter's object starts at 'ip', which is not a jump's target.
   bool fieldSelectionFollows(U32 ip) const
   {
      return (follows(ip, OP_SELECT_VAR) || (mChained.count(ip) && !mTargets[ip - mStart])) &&
             isFieldSelection(ip);
   }

   /// Makes 'made' (its field chosen by fieldOf) the element of its array field that 'index' gives;
   /// the instruction ends before 'end'. A later compound store finds the same element only by a
   /// constant index, as the words between hold no other.
   void indexField(Instruction* made, const Instruction& index, U32 end)
   {
      made->fieldIndexed = true;
      made->indexForm = index.indexForm;
      made->constantIndex = index.constantIndex;
      made->firstLocal = index.firstLocal;
      made->joined = &mCode.joinedNames.emplace_back();
      // Elements have finds of their own.
      made->find = &mCode.fieldFinds.emplace_back();
      mLastField = *made;
      mLastFieldEnd = end;
      mLastFieldValid = index.indexForm == IndexConstant;
   }

   /// An array field's element read (LOAD_FIELD_FLOAT, LOAD_FIELD_INT) or returned as text, from
   /// its index's text at 'ip'.
   U32 translateIndexedField(U32 ip)
   {
      Instruction index{PushInt};
      const U32 indexSize = fieldIndexAt(ip, true, &index);
      const U32 at = ip + indexSize;
      if (!indexSize || !fieldSelectionFollows(at) || !follows(at + 8, OP_STRING_DROP_REWIND) ||
          !follows(at + 9, OP_SELECT_FIELD_INDEX))
         return 0;
      Kind kind;
      U32 end = at + 11;
      switch (opcodeFollowing(at + 10))
      {
      case OP_LOAD_FIELD_FLOAT:
         kind = FieldIndexFloat;
         break;
      case OP_LOAD_FIELD_INT:
         kind = FieldIndexInt;
         break;
      case OP_LOAD_FIELD_STRING:
         return translateIndexedFieldText(ip, at, index);
      default:
         return 0;
      }
      Instruction made{PushInt};
      if (!fieldOf(at, &made))
         return 0;
      made.kind = kind;
      indexField(&made, index, end);
      add(made, ip);
      return end - ip;
   }

   /// The text of an array field's element (its index 'index' from 'ip', its selection at 'at'):
   /// the object of a method call (`%p.f[%i].run()`), a call's argument, copied into a local that
   /// is no parameter (`%n = %p.f[%i];`), tested against a constant by an index that is a local or
   /// a whole constant (`%p.f[%i] $= "q"`), or returned. The words taken, 0 for any other words.
   U32 translateIndexedFieldText(U32 ip, U32 at, const Instruction& index)
   {
      const U32 next = at + 11;
      const bool passed = follows(next, OP_PUSH_ARG);
      const bool methodObject = passed && readsMethodObject();
      const bool copied = follows(next, OP_SELECT_VAR_CREATE) && follows(next + 3, OP_STORE_VAR_STRING) &&
                          follows(next + 4, OP_STRING_TO_NONE);
      const bool tested = follows(next, OP_STRING_ADVANCE_NUL) &&
                          (index.indexForm == IndexLocal || index.indexForm == IndexConstant);
      Instruction destination{PushInt};
      if ((!passed && !copied && !tested && !follows(next, OP_RETURN_STRING)) ||
          (copied && (!mOpenCalls.empty() || mJoin.active || mIndexWork || !selectionAt(next, &destination) ||
                      destination.local < mCode.parameterCount)) ||
          (passed && !methodObject && mElementBase))
         return 0;
      Instruction made{PushInt};
      if (!fieldOf(at, &made))
         return 0;
      const U32 end = copied ? next + 5 : next + 1;
      indexField(&made, index, tested ? next : end);
      if (tested)
         return translateTextComparison(ip, made, FieldTextCompareJump, FieldTextCompare, next - ip);
      if (methodObject)
         return addMethodObjectCopy(ip, made, end);
      made.kind = copied ? FieldCopy : passed ? FieldArgument : ReturnField;
      made.destinationLocal = destination.local;
      Argument argument;
      argument.form = Argument::Called;
      if (passed && !addArgument(argument))
         return 0;
      add(made, ip);
      return end - ip;
   }

   /// A store into a field (see FieldPut) of the text at 'ip' whose form 'value' gives (with its
   /// constant, or the field it copies), the value's words with its STRING_ADVANCE 'valueSize'.
   /// A value whose index's words come between it and the store (`%p.f[%p.n % 4] = %p.x;`) waits
   /// for them (translatePendingPut): a number stays on its stack below the index, a text or a
   /// field is taken at the store, which no store or call between may change.
   U32 translateFieldPut(U32 ip, const Instruction& value, U32 valueSize)
   {
      U32 at = ip + valueSize;
      Instruction index{PushInt};
      U32 indexSize = 0;
      if (!fieldSelectionFollows(at) || chainFollows(at))
      {
         indexSize = fieldIndexAt(at, false, &index);
         if (!indexSize || !fieldSelectionFollows(at + indexSize))
         {
            if (mPutPending)
               return 0;
            mPutPending = true;
            mPendingValue = value;
            mPendingCode = mCode.code.size();
            addNothing(ip);
            return valueSize;
         }
         at += indexSize;
      }
      return addFieldPut(ip, value, at, indexSize, index);
   }

   /// A function's `%v = %c ? "a" : %b;` (or into a plain global or a global element): the text of
   /// the branch whose words end before 'at' copied as translateTextCopy copies it into the
   /// variable of the store where the branches merge; the earlier branch jumps past that store, the
   /// last takes it. The words taken, 0 for any other words.
   U32 translateBranchCopy(U32 ip, U32 at, const Instruction& source)
   {
      if (mMode != Whole || at >= mEnd || !mOpenCalls.empty())
         return 0;
      const bool earlier = follows(at, OP_JUMP);
      const U32 merge = earlier ? mReader.word(at + 1) : at;
      if (merge <= ip || merge + 5 > mEnd || !mTargets[merge - mStart] ||
          (!earlier && mBranchesMerged[merge] != mJumpsTo[merge]))
         return 0;
      const U32 size = translateTextCopy(ip, merge, source, true);
      if (!size || !earlier)
         return size;
      Instruction past{Jump};
      past.target = ip + size;
      add(past, at);
      mBranchesMerged[merge]++;
      return at + 2 - ip;
   }

   /// A branch of `%p.f = %c ? a : b;` (each branch's value of its words from 'ip', 'valueWords' of
   /// them, then a JUMP to the store's STRING_ADVANCE, or that STRING_ADVANCE itself for the last
   /// branch): each branch stores its own value as the interpreter's store does (FieldPut), an
   /// earlier one jumping past the store. The last takes the store's words once every jump to them
   /// is such a branch. The words from 'ip' to the branch's end, 0 for other words.
   U32 translateBranchPut(U32 ip, const Instruction& value, U32 valueWords)
   {
      const U32 at = ip + valueWords;
      if (mMode != Whole || at >= mEnd)
         return 0;
      const bool earlier = follows(at, OP_JUMP);
      const U32 merge = earlier ? mReader.word(at + 1) : at;
      if (merge < mStart || merge >= mEnd || !mTargets[merge - mStart] ||
          mReader.opcodeAt(merge) != OP_STRING_ADVANCE || !fieldSelectionFollows(merge + 1) ||
          chainFollows(merge + 1) || (!earlier && mBranchesMerged[merge] != mJumpsTo[merge]))
         return 0;
      const U32 size = addFieldPut(ip, value, merge + 1, 0, Instruction{PushInt});
      if (!size)
         return 0;
      // The next words' field is not the one this branch selected.
      mLastFieldValid = false;
      if (!earlier)
         return size;
      Instruction past{Jump};
      past.target = ip + size;
      add(past, at);
      mBranchesMerged[merge]++;
      return at + 2 - ip;
   }

   /// A branch of `f(%c ? "a" : "b")` in a function, the constant 'text' loaded at 'ip', then a JUMP to
   /// the PUSH_ARG where the branches meet, or that PUSH_ARG itself for the last branch: each branch
   /// keeps its constant as the call's argument (TextArgument), which the first adds; the last
   /// takes the PUSH_ARG once every jump to it is such a branch. The words taken, 0 for others.
   U32 translateBranchArgument(U32 ip, const char* text)
   {
      const U32 at = ip + 2;
      if (mMode != Whole || mOpenCalls.empty() || mElementBase || at >= mEnd)
         return 0;
      const bool earlier = follows(at, OP_JUMP);
      const U32 merge = earlier ? mReader.word(at + 1) : at;
      if (merge < at || merge >= mEnd || !mTargets[merge - mStart] || mReader.opcodeAt(merge) != OP_PUSH_ARG)
         return 0;
      U32& branches = mBranchesMerged[merge];
      if (!earlier && (!branches || branches != mJumpsTo[merge]))
         return 0;
      Argument argument;
      argument.form = Argument::Called;
      if (!branches && !addArgument(argument))
         return 0;
      Instruction made{TextArgument};
      made.text = text;
      add(made, ip);
      if (!earlier)
      {
         // The jumps of the earlier branches land after the argument.
         addNothing(merge);
         return merge + 1 - ip;
      }
      Instruction past{Jump};
      past.target = merge;
      add(past, at);
      branches++;
      return at + 2 - ip;
   }

   /// The index's text at 'ip' and the store of the value waiting for it.
   U32 translatePendingPut(U32 ip)
   {
      Instruction index{PushInt};
      // A chain's last selection takes no index here.
      const bool chained = mChained.count(ip) != 0;
      const U32 indexSize = chained ? 0 : fieldIndexAt(ip, true, &index);
      if (!mPutPending || (!indexSize && !chained) || !fieldSelectionFollows(ip + indexSize))
         return 0;
      if (mPendingValue.valueForm >= ValueField)
         for (size_t i = mPendingCode; i < mCode.code.size(); i++)
         {
            const Kind kind = mCode.code[i].kind;
            const bool storesField = kind == FieldSetFloat || kind == FieldSetInt ||
                                     kind == FieldStoreFloat || kind == FieldStoreInt ||
                                     kind == FieldConstStep || kind == FieldSetText || kind == FieldPut;
            const bool storesVariable =
                storesLocal(kind) || (kind == TextCopy && !(mChainLocals >> mCode.code[i].local & 1)) ||
                kind == TextAppend ||
                (kind == FieldCopy && !(mChainLocals >> mCode.code[i].destinationLocal & 1)) ||
                (kind == JoinPart && mCode.code[i].joinEnds);
            if (kind == Invoke || (mPendingValue.valueForm == ValueField ? storesField : storesVariable))
               return 0;
         }
      const U32 size = addFieldPut(ip, mPendingValue, ip + indexSize, indexSize, index);
      if (size)
         mPutPending = false;
      return size;
   }

   /// A FieldPut of 'value' into the field selected at 'at', with an index of 'indexSize' words
   /// before it: the words from 'ip' to the store's end, 0 when they are not such a store.
   U32 addFieldPut(U32 ip, const Instruction& value, U32 at, U32 indexSize, const Instruction& index)
   {
      U32 end = at + 8;
      if (indexSize)
      {
         if (!follows(end, OP_STRING_DROP_REWIND) || !follows(end + 1, OP_SELECT_FIELD_INDEX))
            return 0;
         end += 2;
      }
      if (!follows(end, OP_STRING_DROP_REWIND) || !follows(end + 1, OP_STORE_FIELD_STRING) ||
          !follows(end + 2, OP_STRING_TO_NONE))
         return 0;
      end += 3;
      Instruction made{PushInt};
      if (!fieldOf(at, &made))
         return 0;
      made.kind = FieldPut;
      made.valueForm = value.valueForm;
      made.text = value.text;
      made.sourceLocal = value.local;
      made.sourceField = value.field;
      made.sourceFind = value.find;
      if (indexSize)
         indexField(&made, index, end);
      else
         mLastFieldEnd = end;
      add(made, ip);
      return end - ip;
   }

   /// A field selection with its load or the return of its text.
   U32 translateField(U32 ip, Instruction made)
   {
      if (!fieldOf(ip, &made))
         return 0;
      switch (opcodeFollowing(ip + 8))
      {
      case OP_LOAD_FIELD_FLOAT:
         made.kind = FieldFloat;
         break;
      case OP_LOAD_FIELD_INT:
         made.kind = FieldInt;
         break;
      case OP_LOAD_FIELD_STRING:
         if (follows(ip + 9, OP_STRING_ADVANCE))
         {
            // The field's text stored into another field (or the same).
            made.valueForm = ValueField;
            return translateFieldPut(ip, made, 10);
         }
         // `f(%p.f)`: a later argument may change the field, so its text is read here.
         if (follows(ip + 9, OP_PUSH_ARG))
         {
            if (readsMethodObject())
               return addMethodObjectCopy(ip, made, ip + 10);
            Argument argument;
            argument.form = Argument::Called;
            if (mElementBase || !addArgument(argument))
               return 0;
            made.kind = FieldArgument;
            add(made, ip);
            return 10;
         }
         // `%d = %p.f;`: the text copied into a local that is no parameter.
         if (follows(ip + 9, OP_SELECT_VAR_CREATE) && follows(ip + 12, OP_STORE_VAR_STRING) &&
             follows(ip + 13, OP_STRING_TO_NONE))
         {
            Instruction destination{PushInt};
            if (!mOpenCalls.empty() || mJoin.active || mIndexWork || !selectionAt(ip + 9, &destination) ||
                destination.local < mCode.parameterCount)
               return 0;
            made.kind = FieldCopy;
            made.destinationLocal = destination.local;
            add(made, ip);
            return 14;
         }
         // `%p.f $= "text"`, a case of `switch$ (%p.f)`.
         if (follows(ip + 9, OP_STRING_ADVANCE_NUL))
            return translateTextComparison(ip, made, FieldTextCompareJump, FieldTextCompare, 9);
         if (opcodeFollowing(ip + 9) != OP_RETURN_STRING)
            return 0;
         made.kind = ReturnField;
         add(made, ip);
         return 10;
      default:
         return 0;
      }
      mLastFieldEnd = ip + 9;
      add(made, ip);
      return 9;
   }

   /// `%p.f = <number>;`: the number made text, the field selected and the text stored.
   U32 translateFieldSet(U32 ip, bool isInt)
   {
      Instruction made{PushInt};
      if (!follows(ip + 2, OP_SELECT_VAR) || !isFieldSelection(ip + 2) ||
          !follows(ip + 10, OP_STRING_DROP_REWIND) || !follows(ip + 11, OP_STORE_FIELD_STRING) ||
          !follows(ip + 12, OP_STRING_TO_NONE) || !fieldOf(ip + 2, &made))
         return 0;
      made.kind = isInt ? FieldSetInt : FieldSetFloat;
      mLastFieldEnd = ip + 13;
      add(made, ip);
      return 13;
   }

   /// `%p.f = "text";`: the constant stored as the field's text.
   U32 translateFieldSetText(U32 ip)
   {
      Instruction made{PushInt};
      if (!follows(ip + 3, OP_SELECT_VAR) || !isFieldSelection(ip + 3) ||
          !follows(ip + 11, OP_STRING_DROP_REWIND) || !follows(ip + 12, OP_STORE_FIELD_STRING) ||
          !follows(ip + 13, OP_STRING_TO_NONE) || !fieldOf(ip + 3, &made))
         return 0;
      made.kind = FieldSetText;
      made.text = mStrings + mReader.word(ip + 1);
      mLastFieldEnd = ip + 14;
      add(made, ip);
      return 14;
   }

   /// `%p.f += <number>;`: the number stays on its stack for what follows, but for a dropped text.
   U32 translateFieldStore(U32 ip, bool isInt)
   {
      if (!mLastFieldValid)
         return 0;
      // Every path to the store comes from the selection.
      for (U32 word = mLastFieldEnd; word <= ip; word++)
         if (mTargets[word - mStart])
            return 0;
      Instruction made = mLastField;
      made.kind = isInt ? FieldStoreInt : FieldStoreFloat;
      add(made, ip);
      return follows(ip + 1, OP_STRING_TO_NONE) ? 2 : 1;
   }

   // What holds once the words are translated.

   /// Jump targets become instruction indices, reached at the call nesting of the jump; a region's
   /// target outside it leaves there.
   bool resolveJumps()
   {
      std::unordered_map<U32, U32> leaves;
      std::vector<Instruction>& code = mCode.code;
      const size_t count = code.size();
      for (size_t i = 0; i < count; i++)
      {
         Instruction& instruction = code[i];
         if (!jumps(instruction.kind))
            continue;
         const U32 target = instruction.target;
         if (target >= mStart && target < mEnd)
         {
            const auto found = mIndexOf.find(target);
            if (found == mIndexOf.end() || found->second >= count ||
                mJumpNesting[target] != mJumpNesting[instruction.ip])
               return false;
            if (target <= instruction.ip)
               mCode.loops = true;
            instruction.target = found->second;
            continue;
         }
         const auto known = leaves.find(target);
         if (known != leaves.end())
         {
            instruction.target = known->second;
            continue;
         }
         const U32 index = U32(code.size());
         leaves.emplace(target, index);
         code.push_back(leaveAt(target));
         // push_back may have moved the instructions.
         code[i].target = index;
      }
      return true;
   }

   /// The stack depths of the code, with room in a function for a call's result and in a region for
   /// a constant a leave pushes.
   bool measureDepths()
   {
      if (!ScriptMachine::measureDepths(mCode.code, &mCode.intDepth, &mCode.floatDepth))
         return false;
      if (mMode == Whole)
      {
         mCode.intDepth++;
         mCode.floatDepth++;
      }
      else if (mHasPendingConstants)
         mCode.intDepth++;
      return true;
   }

   /// Every local a function reads is there on every path to the read: passed as a parameter or made
   /// by an earlier selection that creates it. The interpreter warns about any other read; such
   /// functions stay with it.
   bool checkAssignments()
   {
      const std::vector<Instruction>& code = mCode.code;
      // A plain local read before the body sets it reads as the interpreter's missing local: ""
      // (Translated::readsUnset). A local that holds an object (made, its fields read) must be set.
      U64 objectLocals = mCode.objectUses;
      for (const Instruction& instruction : code)
         if (instruction.kind == MakeObject || takesField(instruction))
            objectLocals |= U64(1) << instruction.local;
      const auto readsUnset = [&](U16 local)
      {
         if (objectLocals >> local & 1)
            return false;
         mCode.readsUnset = true;
         return true;
      };
      U64 parameters = 0;
      for (U32 slot = 0; slot < mCode.parameterCount; slot++)
         parameters |= U64(1) << slot;
      const U64 unknown = ~U64(0);
      std::vector<U64> there(code.size(), unknown);
      std::vector<bool> seen(code.size(), false);
      there[0] = parameters;
      seen[0] = true;
      std::vector<U32> pending{0};
      while (!pending.empty())
      {
         const U32 index = pending.back();
         pending.pop_back();
         const Instruction& instruction = code[index];
         U64 known = there[index];
         const auto set = [&](U16 local) { return (known >> local & 1) || readsUnset(local); };
         // A copy's source is read before its destination is made.
         if ((instruction.kind == TextCopy || instruction.kind == ReturnGlobal) &&
             readsSourceLocal(instruction) && !set(instruction.firstLocal))
            return false;
         // The first local of a fused run of two reads is read too, and the local that indexes a field.
         if ((instruction.kind == LocalLocalBinary || instruction.kind == LocalFloatToIntConstBinaryStore ||
              instruction.kind == LocalStepLocalCompareJump ||
              (isFieldKind(instruction.kind) && instruction.fieldIndexed &&
               instruction.indexForm == IndexLocal)) &&
             !set(instruction.firstLocal))
            return false;
         if ((instruction.kind == TextAppend && !instruction.text) ||
             (instruction.kind == JoinPart && instruction.valueForm == ValueLocal) ||
             (isTextTest(instruction.kind) && !instruction.text) ||
             (instruction.kind == Invoke && instruction.conversion == ToTextTest && !instruction.text))
            if (!set(instruction.firstLocal))
               return false;
         if (instruction.kind == FieldPut && instruction.valueForm == ValueLocal &&
             !set(instruction.sourceLocal))
            return false;
         // A make's fields read their locals before it stores its own.
         if (instruction.kind == MakeObject)
         {
            const U16* values = mCode.madeValues.data() + instruction.intValue;
            for (U32 k = 0; k < values[0]; k++)
               if (values[1 + 2 * k] < MadeNumber && !set(values[1 + 2 * k]))
                  return false;
         }
         if (instruction.kind == FieldCopy)
            known |= U64(1) << instruction.destinationLocal;
         // A made local's object is there once the make ran (parameters are there from the start).
         if (takesField(instruction) && !(known >> instruction.local & 1))
            return false;
         if (usesLocal(instruction))
         {
            const U64 bit = U64(1) << instruction.local;
            if (instruction.creates)
               known |= bit;
            else if (!(known & bit) && !readsUnset(instruction.local))
               return false;
         }
         if (ends(instruction))
            continue;
         const auto reach = [&](U32 to)
         {
            const U64 merged = seen[to] ? (there[to] & known) : known;
            if (!seen[to] || merged != there[to])
            {
               seen[to] = true;
               there[to] = merged;
               pending.push_back(to);
            }
         };
         if (jumps(instruction.kind))
         {
            reach(instruction.target);
            if (instruction.kind == Jump)
               continue;
         }
         reach(index + 1);
      }
      for (const PendingRead& read : mLocalArguments)
      {
         const U32 index = mIndexOf[read.ip];
         if (index >= code.size() ||
             (seen[index] && !(there[index] >> read.local & 1) && !readsUnset(read.local)))
            return false;
      }
      return true;
   }

   static bool usesLocal(const Instruction& instruction)
   {
      if (isElementKind(instruction.kind))
         return instruction.indexForm == IndexLocal;
      if (instruction.kind == TextAppend)
         return true;
      if (instruction.kind == GlobalElementArgument || instruction.kind == HeldElementArgument ||
          instruction.kind == ReturnElement)
         return instruction.indexForm == IndexLocal;
      // A join stored into a global element reads the local that indexes it.
      if (instruction.kind == JoinPart)
         return instruction.joinEnds &&
                (instruction.conversion == ToLocal ||
                 (instruction.conversion == ToGlobal && !instruction.plainDestination &&
                  instruction.indexForm == IndexLocal));
      if (instruction.kind == TextCopy)
         return !instruction.globalBase ||
                (!instruction.plainDestination && instruction.indexForm == IndexLocal);
      // A call's result stored into a global element reads the local that indexes it.
      if (instruction.kind == Invoke && instruction.conversion == ToGlobal)
         return !instruction.plainDestination && instruction.indexForm == IndexLocal;
      return selects(instruction.kind) || instruction.kind == ReturnLocal || storesResult(instruction) ||
             instruction.kind == MakeObject;
   }
   /// A TextCopy reads its source local, or the local that indexes its source element.
   static bool readsSourceLocal(const Instruction& instruction)
   {
      return !instruction.text && (!instruction.sourceBase ||
                                   (!instruction.plainSource && instruction.sourceIndexForm == IndexLocal));
   }
   static bool storesResult(const Instruction& instruction)
   {
      return instruction.kind == Invoke && instruction.conversion == ToLocal;
   }

   /// The local 'instruction' stores (a make's aside), or -1.
   static S32 storedLocalOf(const Instruction& instruction)
   {
      if (instruction.kind == FieldCopy)
         return instruction.destinationLocal;
      const bool stores = storesLocal(instruction.kind);
      if ((selects(instruction.kind) && (stores || instruction.creates)) || storesResult(instruction) ||
          (instruction.kind == TextCopy && !instruction.globalBase) || instruction.kind == TextAppend ||
          (instruction.kind == JoinPart && instruction.joinEnds && instruction.conversion == ToLocal))
         return instruction.local;
      return -1;
   }

   /// A parameter used as an object is never stored: its object is known when a run starts.
   bool checkObjectParameters()
   {
      for (const Instruction& instruction : mCode.code)
         if (const S32 local = storedLocalOf(instruction); local >= 0)
            mCode.storedLocals |= U64(1) << local;
      // A local whose text names its object is never made: a make's object is kept beside the frame.
      return !(mCode.storedLocals & mCode.objectUses & ~mCode.textObjectLocals) &&
             !(mMadeLocals & mCode.textObjectLocals);
   }

   /// Whether every instruction only reads fields by name and works on the frame: numbers, locals,
   /// text tests, calls whose results the function uses, and returns (see Translated::effectFree).
   bool leavesNoEffect() const
   {
      for (const Instruction& instruction : mCode.code)
      {
         const Kind kind = instruction.kind;
         if (kind <= LocalFloatToIntConstBinaryStore || kind == LocalIntConstBinary ||
             kind == LocalTextCompareJump || kind == TextSwitch || kind == LocalTextCompare ||
             (kind >= ReturnFloat && kind <= ReturnText))
            continue;
         // A call whose result is dropped is made for what it does (`%n.delete();`).
         if (kind == Invoke && instruction.conversion != ToGlobal && instruction.conversion != ToJoin &&
             instruction.conversion != ToNone && instruction.conversion != ToField)
            continue;
         const bool readsField = kind == FieldFloat || kind == FieldInt || kind == FieldIntConstBinary ||
                                 kind == FieldTextCompareJump || kind == FieldTextCompare ||
                                 kind == FieldTextSwitch || kind == FieldArgument || kind == ReturnField;
         if (!readsField || instruction.fieldIndexed)
            return false;
      }
      return true;
   }

   /// Whether a second run of the instruction from the same frame and stacks does what the first
   /// did and leaves what it left: it stores nothing, makes no call and reads no global (a missing
   /// one warns) and no field but by name.
   bool runsAgainAlike(const Instruction& instruction) const
   {
      const Kind kind = instruction.kind;
      // A copy into a local of its own (a chain's, a method call's object), which nothing before it
      // in the statement reads, from a field by name. An element's find runs again alike too: its
      // index is a constant, a local the statement has not stored or a number the statement's
      // work before it makes again; the name joined from it and the entry found are kept only as
      // caches of what the same name and dictionary give, and a missing element is read as ""
      // without being made.
      if (kind == FieldCopy && (mChainLocals >> instruction.destinationLocal & 1))
         return true;
      // The same of a global element by a local or a whole constant (translateElementObject), whose
      // function waits while a missing element warns.
      if (kind == TextCopy && (instruction.sourceBase || instruction.text) &&
          (mChainLocals >> instruction.local & 1))
         return true;
      if (storesLocal(kind))
         return false;
      // A part of a text joined for a call's argument or a test reads a local, a constant or a
      // number and stores nothing (`call("score" @ %order, %unit)`).
      // So does one joined into a local of the translation's own for a field's store.
      if (kind == JoinPart)
         return instruction.valueForm != ValueCalled &&
                (!instruction.joinEnds || instruction.conversion == ToArgument ||
                 instruction.conversion == ToTextTest ||
                 (instruction.conversion == ToLocal && (mChainLocals >> instruction.local & 1)));
      // A global's or an element's text kept for a call (`.call($method[%e, %i], %a)`) stores
      // nothing either.
      if (kind == GlobalArgument || kind == GlobalElementArgument || kind == HeldElementArgument)
         return true;
      // Readying the frame's store of local arrays finds the same store again.
      if (kind == UseArrays)
         return true;
      if (kind <= LocalFloatToIntConstBinaryStore || kind == LocalIntConstBinary ||
          kind == LocalTextCompareJump || kind == TextSwitch || kind == LocalTextCompare)
         return true;
      // A constant kept as a call's argument, and a join's part but a global's (a missing one warns)
      // or the last of a join stored.
      if (kind == TextArgument || (kind == JoinPart && instruction.valueForm != ValueGlobal &&
                                   (!instruction.joinEnds || instruction.conversion == ToArgument)))
         return true;
      const bool readsField = kind == FieldFloat || kind == FieldInt || kind == FieldIntConstBinary ||
                              kind == FieldTextCompareJump || kind == FieldTextCompare ||
                              kind == FieldTextSwitch || kind == FieldArgument;
      // A global element's number read makes nothing, and nothing alike before it stores.
      const bool readsElement = kind == ElementLoadInt || kind == ElementLoadFloat;
      return (readsField && !instruction.fieldIndexed) || readsElement;
   }

   /// The word after the INT_TO_NONE or FLOAT_TO_NONE that ends the store whose words start at 'ip'; 0
   /// where a word before it is not one the translation takes.
   U32 droppedStoreEnd(U32 ip) const
   {
      for (U32 at = ip; at < mEnd;)
      {
         const U32 opcode = mReader.opcodeAt(at);
         if (opcode == OP_INT_TO_NONE || opcode == OP_FLOAT_TO_NONE)
            return at + 1;
         const U32 size = wordSize(opcode);
         if (!size)
            return 0;
         at += size;
      }
      return 0;
   }

   /// The numbers the interpreter's words from the statement start 'from' to a call's first word
   /// 'to' leave on its stacks ('*ints', '*floats'), where they leave nothing else for the words
   /// after the call (the CALL word at 'callIp'): no text joined, no argument of a call under way,
   /// no jump landing among them or on the call, and a jump among them only past the call (an
   /// `&&` or `||` before it falls through to it). False otherwise.
   bool numbersBeforeCall(U32 from, U32 to, U32 callIp, S32* ints, S32* floats) const
   {
      *ints = *floats = 0;
      U32 frames = 0;
      for (U32 ip = from; ip < to;)
      {
         const U32 opcode = mReader.opcodeAt(ip);
         const U32 size = wordSize(opcode);
         if (!size || ip + size > to || mTargets[ip + size - mStart])
            return false;
         const bool numberWork = opcode >= OP_FLOAT_EQ && opcode <= OP_FLOAT_NEG;
         switch (opcode)
         {
         case OP_BEGIN_CALL_ARGS:
            frames++;
            break;
         case OP_CALL:
         case OP_CALL_RESOLVE:
            if (!frames--)
               return false;
            break;
         case OP_PUSH_ARG:
         case OP_FLOAT_TO_STRING:
         case OP_INT_TO_STRING:
            if (!frames)
               return false;
            break;
         case OP_JUMP_IF_FLOAT_FALSE:
         case OP_JUMP_IF_INT_FALSE:
         case OP_JUMP_IF_FLOAT_TRUE:
         case OP_JUMP_IF_INT_TRUE:
         case OP_JUMP_IF_FALSE_KEEP:
         case OP_JUMP_IF_TRUE_KEEP:
            if (frames || mReader.word(ip + 1) <= callIp)
               return false;
            break;
         case OP_PUSH_INT_CONST:
         case OP_PUSH_FLOAT_CONST:
         case OP_LOAD_STRING_CONST:
         case OP_LOAD_IDENT:
         case OP_SELECT_VAR:
         case OP_LOAD_VAR_INT:
         case OP_LOAD_VAR_FLOAT:
         case OP_LOAD_VAR_STRING:
         case OP_SELECT_OBJECT:
         case OP_SELECT_FIELD:
         case OP_LOAD_FIELD_INT:
         case OP_LOAD_FIELD_FLOAT:
         case OP_LOAD_FIELD_STRING:
         case OP_STRING_TO_INT:
         case OP_STRING_TO_FLOAT:
         case OP_FLOAT_TO_INT:
         case OP_INT_TO_FLOAT:
            break;
         default:
            if (!numberWork)
               return false;
         }
         const StackEffect effect = stackEffect(opcode);
         *ints += S32(effect.intsLeft) - S32(effect.intsTaken);
         *floats += S32(effect.floatsLeft) - S32(effect.floatsTaken);
         if (*ints < 0 || *floats < 0)
            return false;
         ip += size;
      }
      return !frames;
   }

   /// Where a run may hand its frames over to the interpreter (Instruction::callStart):
   /// at the line start of an instruction's statement when every instruction of the statement on
   /// the paths to it runs again alike and no jump from outside them lands among them, and after a call
   /// that is the first thing its statement does (the interpreter has nothing of the statement on
   /// its stacks then but the call's result). So too after a call the words before which in its
   /// statement leave only numbers on the stacks, the same the run holds there
   /// (Instruction::keepsNumbers).
   void markHandOvers()
   {
      std::vector<Instruction>& code = mCode.code;
      std::vector<StackDepth> entered;
      U32 intDepth = 0, floatDepth = 0;
      if (!ScriptMachine::measureDepths(code, &intDepth, &floatDepth, &entered))
         entered.assign(code.size(), StackDepth{});
      std::vector<U32> starts;
      for (U32 i = 0; i < mBlock->lineBreakPairCount; i++)
      {
         const U32 ip = mBlock->lineBreakPairs[2 * i + 1];
         if (ip >= mStart && ip < mEnd)
            starts.push_back(ip);
      }
      // A store whose value is dropped ends its statement: the words after it start one too, with
      // nothing on the interpreter's stacks (a loop's condition after its first or its step store,
      // `for (%i = 0; %i < %p.n; %i++)`). A call starting there starts at its first word, where
      // its arguments open (Instruction::callStart), before its instruction's own word.
      for (U32 j = 0; j + 1 < code.size(); j++)
      {
         const Kind kind = code[j].kind;
         if (kind == StoreIntDrop || kind == StoreFloatDrop || kind == LocalConstBinaryStore ||
             kind == LocalFloatBinaryStore || kind == FloatToIntConstBinaryStore)
            if (const U32 end = droppedStoreEnd(code[j].ip);
                end &&
                (code[j + 1].ip == end || (code[j + 1].kind == Invoke && code[j + 1].callStart == end)))
               starts.push_back(end);
      }
      std::sort(starts.begin(), starts.end());
      starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
      // Every jump as (from, to), a switch's to each case and past them.
      std::vector<std::pair<U32, U32>> jumpsTo;
      for (U32 j = 0; j < code.size(); j++)
      {
         const Instruction& from = code[j];
         if (jumps(from.kind) || from.kind == TextSwitch || from.kind == FieldTextSwitch)
            jumpsTo.emplace_back(j, from.target);
         for (U32 k = 0; from.cases && k < from.caseCount; k++)
            jumpsTo.emplace_back(j, from.cases[k].onEqual);
      }
      std::vector<std::vector<U32>> into(code.size());
      for (const std::pair<U32, U32>& jump : jumpsTo)
         if (jump.second < code.size())
            into[jump.second].push_back(jump.first);
      // Whether the instructions on every path from its statement's start to each instruction run
      // again alike (a branch of `%p.f = %c ? a : b;` is not on the other's path).
      std::vector<char> alikeAfter(code.size(), false);
      // The same where calls whose results stay on the number stacks or are kept for another call
      // (`%o.note(strlen(%t))`) run again alike: so they do where their callees only read, which
      // resolution finds.
      std::vector<char> alikeAfterQuiet(code.size(), false);
      size_t next = 0;
      U32 statement = 0, first = 0, lastIp = 0;
      // The locals whose objects field instructions of the statement found since the last work
      // that may change a local or run script (Instruction::foundBefore).
      U64 foundLocals = 0;
      for (U32 i = 0; i < code.size(); i++)
      {
         Instruction& at = code[i];
         // Instructions out of the words' order take no hand-over.
         if (at.ip < lastIp)
         {
            for (Instruction& instruction : code)
               instruction.callStart = 0;
            return;
         }
         lastIp = at.ip;
         bool opens = false;
         for (; next < starts.size() && starts[next] <= at.ip; next++)
         {
            statement = starts[next];
            first = i;
            opens = true;
         }
         if (opens)
            foundLocals = 0;
         bool alike = opens, alikeQuiet = opens;
         if (!opens && next > 0)
         {
            const Instruction& before = code[i - 1];
            const bool fallsInto = i > first && !ends(before) && before.kind != Jump &&
                                   before.kind != TextSwitch && before.kind != FieldTextSwitch;
            bool reached = fallsInto;
            alike = !fallsInto || alikeAfter[i - 1];
            alikeQuiet = !fallsInto || alikeAfterQuiet[i - 1];
            for (const U32 from : into[i])
               if (from >= first && from < i)
               {
                  reached = true;
                  alike = alike && alikeAfter[from];
                  alikeQuiet = alikeQuiet && alikeAfterQuiet[from];
               }
            alike = alike && reached;
            alikeQuiet = alikeQuiet && reached;
         }
         const bool landsInside = std::any_of(jumpsTo.begin(), jumpsTo.end(),
                                              [&](const std::pair<U32, U32>& jump) {
                                                 return jump.second > first && jump.second <= i &&
                                                        (jump.first < first || jump.first >= i);
                                              });
         // A call's first word gives way to where a hand-over goes on. Any other instruction after
         // calls of its statement that only read may hand over at the statement's start too, where
         // the resolution finds those calls so (foundNoObjectIp).
         at.startsAgain = at.kind == Invoke && alike && !landsInside;
         at.startsAgainAfterQuietCalls = !alike && alikeQuiet && !landsInside;
         if (at.kind == Invoke || at.startsAgainAfterQuietCalls)
         {
            at.statementIp = statement;
            at.statementFirst = first;
         }
         if (at.kind == Invoke)
         {
            // After other work of its statement, the numbers that work left must be the run's own
            // there, but for an integer constant an instruction after the call took in, the last
            // pushed (Instruction::pendingConstant), which a hand-over pushes itself.
            const U32 callIp = mCode.sites[at.site].callIp;
            S32 ints = 0, floats = 0;
            const bool opensStatement =
                at.callStart && std::binary_search(starts.begin(), starts.end(), at.callStart);
            at.keepsNumbers = at.callStart && !opensStatement && next > 0 && !landsInside &&
                              entered[first].ints == 0 && entered[first].floats == 0 &&
                              numbersBeforeCall(statement, at.callStart, callIp, &ints, &floats) &&
                              entered[i].ints - S32(at.intArguments) + at.pendingConstant == ints &&
                              entered[i].floats - S32(at.floatArguments) == floats;
            // One that opens the outer call's frame goes on after itself only where that call
            // starts the statement.
            if (at.opensOuterFrame)
               at.keepsNumbers = false;
            at.callStart = opensStatement || at.keepsNumbers ? callIp + 6 : 0;
            at.handsOverAtCall =
                at.callStart && !at.pendingConstant && at.conversion != ToArgument && !at.opensOuterFrame;
         }
         // A make goes on at its statement's first word (its id slot's PUSH_INT_CONST): nothing of the
         // statement is on the interpreter's stacks there.
         else if (at.kind == MakeObject)
            at.callStart = at.madeIp - wordSize(OP_PUSH_INT_CONST);
         else
         {
            at.callStart = alike && !landsInside ? statement : 0;
            // After a call of its statement that is not made again there, a field instruction whose
            // words open a selection of their own, before which the statement's words leave only
            // the numbers the run holds, hands over at its first word with them.
            S32 ints = 0, floats = 0;
            if (!at.callStart && isFieldKind(at.kind) && !at.onCalledObject && next > 0 && !landsInside &&
                !at.pendingConstant && mReader.opcodeAt(at.ip) == OP_SELECT_VAR && entered[first].ints == 0 &&
                entered[first].floats == 0 && numbersBeforeCall(statement, at.ip, at.ip, &ints, &floats) &&
                entered[i].ints == ints && entered[i].floats == floats)
            {
               at.callStart = at.ip;
               at.keepsNumbers = true;
            }
            // One after such an instruction on the same local, with nothing between that may change
            // a local or run script, finds the object that one found.
            at.foundBefore = !at.callStart && isFieldKind(at.kind) && !copiesField(at) && !at.joinedElement &&
                             at.local < 64 && (foundLocals >> at.local & 1);
         }
         // A plain field's read or store changes no local (a copy into one does). One that takes
         // another local's object too (a copy between objects) is left out.
         const bool onLocal = isFieldKind(at.kind) && at.kind != FieldCopy && !copiesField(at) &&
                              !at.joinedElement && at.local < 64;
         if (onLocal && (at.callStart || at.foundBefore))
            foundLocals |= U64(1) << at.local;
         else if (!onLocal && !runsAgainAlike(at))
            foundLocals = 0;
         alikeAfter[i] = alike && runsAgainAlike(at);
         alikeAfterQuiet[i] =
             alikeQuiet && (runsAgainAlike(at) ||
                            (at.kind == Invoke && (at.conversion == ToInt || at.conversion == ToFloat ||
                                                   at.conversion == ToArgument)));
      }
   }

   /// A call of the function by its own name (`walk(%node.left)`) hands each parameter it uses as
   /// an object a parameter of its own that it keeps: any other object is one no resolution knows
   /// as a run starts. A function that leaves no effect finds such objects as it runs
   /// (Translated::effectFree), and so does one that can hand over wherever it uses them
   /// (findsItsObjectsAsItRuns); any other would be refused by every run's resolution.
   bool handsItsOwnObjectsOn(U32 offset) const
   {
      const StringTableEntry name = mReader.identAt(offset);
      const StringTableEntry nameSpace = mReader.identAt(offset + 2);
      for (const Site& site : mCode.sites)
      {
         if (site.kind != CallFunction || site.name != name || site.nameSpace != nameSpace)
            continue;
         for (U32 i = 0; i < site.arguments.size() && i < mCode.parameterCount; i++)
         {
            const Argument& argument = site.arguments[i];
            if ((mCode.objectUses >> i & 1) &&
                (argument.form != Argument::Local || argument.local >= mCode.parameterCount ||
                 (mCode.storedLocals >> argument.local & 1)))
               return false;
         }
      }
      return true;
   }

   /// Whether a run of the function with effects can take the objects of its parameters as it finds
   /// them: it hands its frames over to the interpreter at every field instruction and every call
   /// (where an object found is missing or not plain, the effects made before kept), and calls no
   /// method on a parameter (a resolution knows no method of an object found as the run goes).
   bool findsItsObjectsAsItRuns() const
   {
      // A delete of a parameter's object the function is done with is made by the run (or handed
      // over at its statement's start where the deletion would run script).
      const bool callsMethodOnParameter =
          std::any_of(mCode.code.begin(), mCode.code.end(),
                      [this](const Instruction& instruction)
                      {
                         return instruction.kind == Invoke && callsOnParameter(instruction) &&
                                !(isDelete(mCode.sites[instruction.site]) && instruction.startsAgain &&
                                  instruction.lastUseOfObject);
                      });
      return !callsMethodOnParameter &&
             std::all_of(mCode.code.begin(), mCode.code.end(),
                         [](const Instruction& instruction)
                         {
                            return !(takesField(instruction) || instruction.kind == Invoke) ||
                                   handOverIp(instruction) != 0 || instruction.foundBefore;
                         });
   }

   /// Whether 'call' is a method call on a parameter's object.
   bool callsOnParameter(const Instruction& call) const
   {
      const Site& site = mCode.sites[call.site];
      return site.kind == CallMethod && site.arguments[0].form == Argument::Local &&
             site.arguments[0].local < mCode.parameterCount;
   }

   /// Sets Site::byName of a `%obj.call(%name, ...)` or a `call(%name, ...)` whose name is a local's
   /// text, a constant, or a text kept for the call (a field's, an element's, a join's).
   static void keepNamedArguments(Site& site)
   {
      static const StringTableEntry name = gInternTable->intern("call");
      const U32 at = namedAt(site);
      if (site.name != name || site.nameSpace || (site.kind != CallMethod && site.kind != CallFunction) ||
          site.arguments.size() <= at)
         return;
      const Argument::Form form = site.arguments[at].form;
      if (form != Argument::Local && form != Argument::Text && form != Argument::Called)
         return;
      site.byName = site.arguments;
      site.byName.erase(site.byName.begin() + at);
   }

   /// Whether the method call at 'site' is a delete of its object, with no other argument.
   static bool isDelete(const Site& site)
   {
      static const StringTableEntry name = gInternTable->intern("delete");
      return site.kind == CallMethod && site.name == name && site.arguments.size() == 1;
   }

   /// Marks the field instructions on locals whose texts name their objects that take the object
   /// an instruction before them found (Instruction::objectKept): reached only from the one before
   /// them, with no jump landing between, and nothing between that may change a local or run script.
   void markKeptObjects()
   {
      std::vector<Instruction>& code = mCode.code;
      // The instructions a jump or a switch's case lands on.
      std::vector<bool> landed(code.size() + 1);
      for (const Instruction& at : code)
      {
         if (jumps(at.kind) || at.kind == TextSwitch || at.kind == FieldTextSwitch)
            landed[std::min<size_t>(at.target, code.size())] = true;
         for (U32 k = 0; at.cases && k < at.caseCount; k++)
            landed[std::min<size_t>(at.cases[k].onEqual, code.size())] = true;
      }
      U64 found = 0;
      for (U32 i = 0; i < code.size(); i++)
      {
         Instruction& at = code[i];
         if (i > 0)
         {
            const Instruction& before = code[i - 1];
            if (landed[i] || ends(before) || before.kind == Jump || before.kind == TextSwitch ||
                before.kind == FieldTextSwitch)
               found = 0;
         }
         const bool onTextObject = isFieldKind(at.kind) && at.kind != FieldCopy && !copiesField(at) &&
                                   !at.joinedElement && at.local < 64 &&
                                   (mCode.textObjectLocals >> at.local & 1);
         if (onTextObject)
         {
            at.objectKept = found >> at.local & 1;
            found |= U64(1) << at.local;
         }
         // Copies and joins into locals of the translation's own may store the text of one.
         else if (!runsAgainAlike(at) || at.kind == JoinPart || at.kind == FieldCopy || at.kind == TextCopy)
            found = 0;
      }
   }

   /// Marks the method calls on locals after which the function takes their object no more
   /// (Instruction::lastUseOfObject): no path on from the call reaches an instruction that takes
   /// the local's object (the call itself again included) before one that stores the local.
   void markLastObjectUses()
   {
      std::vector<Instruction>& code = mCode.code;
      std::vector<bool> seen(code.size());
      std::vector<U32> pending;
      for (U32 i = 0; i < code.size(); i++)
      {
         if (code[i].kind != Invoke)
            continue;
         const Site& site = mCode.sites[code[i].site];
         if (site.kind != CallMethod || site.arguments[0].form != Argument::Local)
            continue;
         const U16 object = site.arguments[0].local;
         std::fill(seen.begin(), seen.end(), false);
         pending.clear();
         bool used = false;
         const auto reach = [&](U32 to)
         {
            // A path that runs past the end is one the code has not (see measureDepths).
            used = used || to >= code.size();
            if (!used && !seen[to])
            {
               seen[to] = true;
               pending.push_back(to);
            }
         };
         const auto follow = [&](U32 from)
         {
            const Instruction& at = code[from];
            if (ends(at))
               return;
            if (jumps(at.kind) || at.kind == TextSwitch || at.kind == FieldTextSwitch)
               reach(at.target);
            for (U32 k = 0; at.cases && k < at.caseCount; k++)
               reach(at.cases[k].onEqual);
            if (at.kind != Jump)
               reach(from + 1);
         };
         follow(i);
         while (!pending.empty() && !used)
         {
            const U32 j = pending.back();
            pending.pop_back();
            used = takesObjectOf(code[j], object);
            if (!used && !storesObjectLocal(code[j], object))
               follow(j);
         }
         code[i].lastUseOfObject = !used;
      }
   }

   /// Whether 'instruction' gives 'local' a text or object of its own (after reading what it takes).
   bool storesObjectLocal(const Instruction& instruction, U16 local) const
   {
      return (instruction.kind == MakeObject && instruction.local == local) ||
             storedLocalOf(instruction) == local;
   }

   /// Whether 'instruction' takes the object of 'local' (its fields, a method call on it, or the
   /// object handed to a callee with the local's text); element indices read from fields count
   /// whatever their object.
   bool takesObjectOf(const Instruction& instruction, U16 local) const
   {
      if (instruction.joinedElement)
         return true;
      if (instruction.kind == Invoke)
         return (instruction.conversion == ToField && instruction.local == local) ||
                std::any_of(mCode.sites[instruction.site].arguments.begin(),
                            mCode.sites[instruction.site].arguments.end(), [local](const Argument& argument)
                            { return argument.form == Argument::Local && argument.local == local; });
      return isFieldKind(instruction.kind) &&
             (instruction.local == local ||
              (instruction.kind == FieldPut && instruction.valueForm == ValueField &&
               instruction.sourceLocal == local));
   }

   /// Where a text test at 'index' goes when the texts are equal and when they differ.
   void textTestTargets(U32 index, U32* onEqual, U32* onDiffer) const
   {
      const Instruction& test = mCode.code[index];
      *onEqual = test.jumpWhen ? test.target : index + 1;
      *onDiffer = test.jumpWhen ? index + 1 : test.target;
   }

   /// Makes the first test of each chain of text tests on one local (or one field of one parameter's
   /// object), where each failing test goes straight to the next, a TextSwitch (a FieldTextSwitch)
   /// over the chain's constants. The tests of the chain stay
   /// as they are for any other jump that reaches them; nothing runs between the tests of a chain,
   /// so one reading of the local answers them all.
   void fuseTextSwitches()
   {
      std::vector<Instruction>& code = mCode.code;
      std::vector<TextCase>& textCases = mCode.textCases;
      std::vector<std::pair<U32, U32>> switches; // first test, its cases' start
      std::vector<bool> visited(code.size());
      for (U32 first = 0; first < code.size(); first++)
      {
         // A field's tests are a chain on one field of one object.
         const Kind test = code[first].kind;
         // An array field's element is found by its index as each test runs.
         if ((test != LocalTextCompareJump && test != FieldTextCompareJump) || !code[first].text ||
             code[first].fieldIndexed)
            continue;
         const U32 start = U32(textCases.size());
         std::fill(visited.begin(), visited.end(), false);
         U32 index = first, onEqual = 0, onDiffer = 0;
         for (;;)
         {
            visited[index] = true;
            textTestTargets(index, &onEqual, &onDiffer);
            TextCase textCase;
            textCase.text = code[index].text;
            textCase.onEqual = onEqual;
            textCase.keyed = lowerKey(textCase.text, textCase.key);
            textCases.push_back(textCase);
            if (onDiffer >= code.size() || visited[onDiffer] || code[onDiffer].kind != test ||
                !code[onDiffer].text || code[onDiffer].fieldIndexed ||
                code[onDiffer].local != code[first].local || code[onDiffer].field != code[first].field ||
                textCases.size() - start >= MaxTextCases)
               break;
            index = onDiffer;
         }
         if (textCases.size() - start < 2)
         {
            textCases.resize(start);
            continue;
         }
         code[first].kind = test == FieldTextCompareJump ? FieldTextSwitch : TextSwitch;
         code[first].target = onDiffer;
         code[first].caseCount = U32(textCases.size() - start);
         code[first].allKeyed = std::all_of(textCases.begin() + start, textCases.end(),
                                            [](const TextCase& textCase) { return textCase.keyed; });
         switches.emplace_back(first, start);
      }
      // The cases stay where they are now.
      for (const auto& made : switches)
         code[made.first].cases = textCases.data() + made.second;
   }

   Reader mReader;
   const CodeBlock* mBlock;
   const Mode mMode;
   /// The constants of the code running.
   const F64* mFloats;
   const char* mStrings;
   Translated& mCode;
   /// Functions: where the reason the function is not taken goes (null: not asked), and the word at
   /// which translateWords stopped.
   std::string* mRefusal = nullptr;
   U32 mRefusalIp = 0;
   /// Regions: the places of the block's frame layouts (the indexed bases of identifier loads), or
   /// null.
   const U16* mPlaces = nullptr;
   /// The frame had no room for the local of its arrays' store.
   bool mArraysRefused = false;
   U32 mStart = 0;
   U32 mEnd = 0;
   /// Per word of the code: whether an instruction starts there, whether a jump lands there.
   std::vector<bool> mStarts;
   std::vector<bool> mTargets;
   /// The jumps to each target, and those of them taken as branches of a merged field store (see
   /// translateBranchPut).
   std::unordered_map<U32, U32> mJumpsTo;
   std::unordered_map<U32, U32> mBranchesMerged;
   /// The instruction index of each instruction start, and the call nesting there: jumps stay at
   /// one nesting.
   std::unordered_map<U32, U32> mIndexOf;
   std::unordered_map<U32, U32> mJumpNesting;
   /// The local the last instruction translated selected, -1 when it selected none.
   S32 mSelected = -1;
   /// Functions: the locals a make translated so far stores (see MakeObject).
   U64 mMadeLocals = 0;
   /// Functions: the make whose fields' numbers are being translated (translateMadeLocal), begun
   /// with the code's size 'mPendingMakeCode': the first and last words of each number's value,
   /// and the next number's.
   Instruction mPendingMake{MakeObject};
   size_t mPendingMakeCode = 0;
   U32 mPendingMakeEnd = 0;
   struct MadeValue
   {
      U32 start;
      /// The STRING_ADVANCE after the value.
      U32 store;
      /// The value's entry in Translated::madeValues.
      size_t entry;
   };
   std::vector<MadeValue> mMadeNumbers;
   size_t mMadeNumber = 0;
   /// Functions: the selections that go on a chain of fields (`%a.b.c`) by the local its first
   /// field's text was copied into (translateChainStart), and those locals.
   std::unordered_map<U32, U16> mChained;
   /// The places of mChained that start at a call's words (`f(...).x`).
   std::unordered_set<U32> mCalledChains;
   /// The places of mChained four words before the SELECT_OBJECT after a join (addJoinNamingObject).
   std::unordered_set<U32> mJoinedChains;
   U64 mChainLocals = 0;
   /// The arguments of the calls being gathered, innermost last, and their BEGIN_CALL_ARGS words.
   std::vector<std::vector<Argument>> mOpenCalls;
   std::vector<U32> mCallBegins;
   /// Regions: a leave pushes a constant a later instruction took in.
   bool mHasPendingConstants = false;
   /// Regions: the code hands back before some word.
   bool mHandsBack = false;
   /// Regions: the SELECT_FIELD words of compound field stores (markCompoundStores).
   std::vector<bool> mCompoundSelections;
   /// Regions: some word stores a number into a field otherwise than a compound store does.
   bool mStoresFieldsOtherwise = false;
   /// Regions: something the code cannot do was met where the translation goes on (a store or a
   /// jump in a call's arguments).
   bool mBroken = false;
   /// Regions: the call whose arguments are being translated: its first word and the values they
   /// have pushed so far.
   U32 mCallStart = 0;
   size_t mCallCode = 0;
   S32 mCallInts = 0;
   S32 mCallFloats = 0;
   /// Regions: the numbers the outer call's arguments pushed before its nested call began, and
   /// those pushed before a call nested in that one began.
   S32 mNestedInts = 0;
   S32 mNestedFloats = 0;
   S32 mInnerInts = 0;
   S32 mInnerFloats = 0;
   /// Regions: an argument of the call under way is a join's text, which a leave makes again.
   bool mJoinedArgument = false;
   /// Regions: 1 + the open call one of whose numbers a call nested in it made (0 for none).
   U32 mNumberCalledIn = 0;
   /// Regions: the first word of the open call begun after another call in the same arguments
   /// was made (0 for none), and the arguments of the call around it before it.
   U32 mCallAfterCall = 0;
   U8 mArgumentsBeforeCall = 0;
   /// Regions: the fields' texts the calls take so far.
   U16 mFieldTexts = 0;
   /// Regions: an element argument whose index the number work under way makes: its base + 1, 0
   /// for none.
   U32 mElementBase = 0;
   /// mElementBase of a global array's element argument under way, and the array's base.
   static constexpr U32 GlobalElementBase = 0x10000;
   StringTableEntry mElementGlobal = nullptr;
   /// Functions: the elements of global arrays whose index the number work under way makes: where
   /// each began (its LOAD_IDENT), the calls open there and its base; the innermost last. Regions:
   /// the one element of a frame's indexed base ('place': the base + 1) whose index is made so.
   std::vector<ComputedElement> mComputedElements;
   /// Functions: the copies of indices into locals of the translation's own that the instruction
   /// of an element reads (indexCopyAt), made as it is added.
   std::unordered_map<const JoinedElement*, std::vector<Instruction>> mIndexCopies;
   /// Functions: the TextCopy waiting for its destination's index ('mPendingStore', begun at the
   /// word 'mPendingStoreStart' with the code's size 'mPendingStoreCode').
   bool mStorePending = false;
   Instruction mPendingStore{TextCopy};
   U32 mPendingStoreStart = 0;
   size_t mPendingStoreCode = 0;
   /// Regions: the number work of a computed index is under way (placeIndexWork), from the
   /// element's first word 'mIndexStart' and the instruction 'mIndexCode' on, with the numbers it
   /// pushed; 'mIndexRefused': it holds an instruction that is not number work.
   bool mIndexWork = false;
   bool mIndexRefused = false;
   U32 mIndexStart = 0;
   size_t mIndexCode = 0;
   S32 mIndexInts = 0;
   S32 mIndexFloats = 0;
   /// Functions: locals read as arguments: each must be there at the instruction that follows the
   /// read.
   struct PendingRead
   {
      U32 ip;
      U16 local;
   };
   std::vector<PendingRead> mLocalArguments;
   /// Functions: the field the last field selection chose, and where the words after that selection
   /// start.
   /// The finds of the plain fields by parameter and name.
   std::map<std::pair<U16, StringTableEntry>, FieldFind*> mFinds;
   /// A FieldPut's value waiting for its index (translateFieldPut), and the code's size then.
   bool mPutPending = false;
   Instruction mPendingValue{PushInt};
   /// The join under way (translateJoinPart): its first word, its store's and the word after that,
   /// the code's size before its first part, the number that part left on its stack (1: an integer,
   /// 2: a float), and in a region the numbers its work has pushed since; 'refused' when a word in
   /// it is not taken.
   struct PendingJoin
   {
      /// The calls open at its first part: the words of calls opened after are not its parts.
      size_t calls = 0;
      /// The text groups open (STRING_ADVANCE less STRING_REWIND so far), and whether a region's
      /// join makes calls.
      S32 depth = 0;
      bool called = false;
      Conversion conversion = ToLocal;
      /// ToGlobal into a global element: its base and index (elementDestinationAt); no base for a
      /// plain global.
      Instruction element{Leave};
      bool active = false;
      bool refused = false;
      /// Whether its text names the object of the field selected after it (its 'store' the
      /// SELECT_OBJECT).
      bool namesObject = false;
      U8 kept = 0;
      U32 start = 0;
      U32 store = 0;
      U32 end = 0;
      /// A `?:` branch's: the store where the branches merge (mergedStoreAt), else 0.
      U32 merged = 0;
      size_t codeSize = 0;
      S32 ints = 0;
      S32 floats = 0;
   };
   PendingJoin mJoin;
   /// Functions: the joins the one under way nests in, the innermost last.
   std::vector<PendingJoin> mOuterJoins;
   size_t mPendingCode = 0;
   Instruction mLastField{PushInt};
   U32 mLastFieldEnd = 0;
   bool mLastFieldValid = false;
};
} // namespace

bool translateRegion(const CodeBlock* block, const F64* floats, const char* strings, U32 start,
                     Translated* region)
{
   // With its calls, or else the part before the first call that jumps back. The reason noted is
   // the whole loop's, gathered only when it is asked for.
   std::string refusal;
   std::string* const noted = sReportRefusals ? &refusal : nullptr;
   const Reader reader(block);
   const U32 end = regionEnd(reader, start, true);
   if (!end && noted)
      refusal = "no backward jump to its start";
   if (end && Translator(block, Region, floats, strings, region, noted).translateRegion(start, end))
      return true;
   const U32 plainEnd = regionEnd(reader, start, false);
   bool taken = false;
   if (plainEnd && plainEnd != end)
   {
      *region = Translated();
      taken = Translator(block, Region, floats, strings, region).translateRegion(start, plainEnd);
   }
   if (!taken && noted)
      reportLoopRefusal(block, start, refusal);
   return taken;
}

bool translateWhole(const CodeBlock* block, U32 offset, Translated* function, std::string* refusal)
{
   return Translator(block, Whole, block->functionFloats, block->functionStrings, function, refusal)
       .translateWhole(offset);
}
} // namespace ScriptMachine
