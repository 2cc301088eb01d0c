// The internal code of whole numeric functions (see scriptNumericCalls.h): translation of a
// function's compiled words, the resolution of the functions a run reaches, and the loop that runs
// them. Every instruction does what the interpreter's handlers do with the same words; values
// handed between functions are made and read as the interpreter makes and reads their texts, with
// the text itself made only where it is not a whole number.

#include "console/scriptNumericCalls.h"

#include "console/codeBlock.h"
#include "console/console.h"
#include "console/consoleDictionary.h"
#include "console/consoleInternal.h"
#include "console/consoleObject.h"
#include "console/numberText.h"
#include "console/numericCode.h"
#include "console/opcodes.h"
#include "console/rememberedField.h"
#include "console/scriptFieldAccess.h"
#include "console/scriptLoopCode.h"
#include "console/simFieldDictionary.h"
#include "console/simIdFinds.h"
#include "console/simObject.h"
#include "console/stringStack.h"
#include "console/telnetDebugger.h"
#include "console/variableStores.h"
#include "core/strings/stringFunctions.h"
#include "platform/platformAssert.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace ScriptNumericCalls
{
U32 sRunCount = 0;
U32 sResolutionCount = 0;
bool sEnabled = true;
Known sKnown[KnownSlots];

namespace
{
using namespace NumericCode;

enum
{
   /// Longer functions are left to the interpreter: the translation is bounded.
   MaxFunctionWords = 4096,
   MaxLocals = 64,
   /// Arguments a call hands over (the string stack's argument vector holds the name and these).
   MaxArguments = StringStack::MaxArgs - 1,
   /// Kinds of objects remembered as usable for runs from one function.
   MaxUsableKinds = 4,
   /// Cases a TextSwitch compares (a longer chain goes on with the tests after them).
   MaxTextCases = 64,
};

struct Function;

/// A case of a TextSwitch: its constant with the letters lowered, and where a match goes.
struct TextCase
{
   /// The lowered text, zero-padded, when it is shorter than sizeof(key); else 'text' is compared.
   U64 key[2] = {0, 0};
   bool keyed = false;
   const char* text = nullptr;
   /// The instruction index a match goes to.
   U32 onEqual = 0;
};

/// A call of a function, resolved when a run starts.
struct Site
{
   /// CallFunction, CallMethod (the first argument is the object) or CallParent.
   U32 kind = CallFunction;
   StringTableEntry name = nullptr;
   StringTableEntry nameSpace = nullptr;
   std::vector<Argument> arguments;
};

struct Instruction
{
   Kind kind;
   /// The compiled opcode of the arithmetic or comparison.
   U8 operation = 0;
   /// A compare-and-jump's branch sense: jumps when the comparison gives this.
   bool jumpWhen = false;
   Conversion conversion = ToNone;
   U16 local = 0;
   /// A local's selection was SELECT_VAR_CREATE: the variable need not be there before.
   bool creates = false;
   U16 handler = 0;
   const void* address = nullptr;
   /// A jump's instruction index (while translating: its compiled target).
   U32 target = 0;
   /// A call's site in its function.
   U32 site = 0;
   F64 floatValue = 0;
   S64 intValue = 0;
   const char* text = nullptr;
   /// A field instruction's field (of the object in the parameter 'local'), and the two latest
   /// finds of it that the instruction keeps (shared with the store into the field it selects): a
   /// method of a parent class reached with objects of two classes in turns finds both.
   StringTableEntry field = nullptr;
   RememberedField* finds = nullptr;
   /// A call's function and arguments, filled in by the resolution ('resolvedIn' its stamp).
   Function* callee = nullptr;
   U32 resolvedIn = 0;
   const Argument* arguments = nullptr;
   /// A TextSwitch's cases (where no case matches it goes to 'target').
   const TextCase* cases = nullptr;
   U32 caseCount = 0;
   /// Every case's constant is shorter than 16 bytes.
   bool allKeyed = false;
   /// The numbers a call takes off the stacks, and the results of other calls it takes.
   U16 floatArguments = 0;
   U16 intArguments = 0;
   U16 calledArguments = 0;
};

/// What a run's verdict depends on of an object: where its methods are found, its class's fields
/// (static ones are refused) and its flags.
struct ObjectKind
{
   U32 slot = 0;
   Namespace* nameSpace = nullptr;
   const AbstractClassRep* classRep = nullptr;
   U32 fieldCount = 0;
   U32 flags = 0;

   /// The kind of 'object', or of no object (null): a run refused for want of it stays refused while
   /// there is none.
   static ObjectKind of(U32 slot, const SimObject* object)
   {
      if (!object)
         return ObjectKind{slot, nullptr, nullptr, 0, ~0u};
      const U32 relevant =
          SimObject::staticFieldAccess | SimObject::dynamicFieldAccess | SimObject::logChanges;
      const AbstractClassRep* rep = object->getOwnClassRep();
      return ObjectKind{slot, object->getNamespace(), rep, rep ? U32(rep->fieldList().size()) : 0,
                        object->getFlags() & relevant};
   }
   bool operator==(const ObjectKind& other) const
   {
      return slot == other.slot && nameSpace == other.nameSpace && classRep == other.classRep &&
             fieldCount == other.fieldCount && flags == other.flags;
   }
   /// Whether 'object' is of this kind: of(slot, object) == *this, compared member by member as each
   /// is read (a kind made on the stack and read back whole waits on its own stores).
   bool describes(const SimObject* object) const
   {
      if (!object)
         return nameSpace == nullptr && classRep == nullptr && fieldCount == 0 && flags == ~0u;
      const U32 relevant =
          SimObject::staticFieldAccess | SimObject::dynamicFieldAccess | SimObject::logChanges;
      if (object->getNamespace() != nameSpace || (object->getFlags() & relevant) != flags)
         return false;
      const AbstractClassRep* rep = object->getOwnClassRep();
      return rep == classRep && (rep ? U32(rep->fieldList().size()) : 0) == fieldCount;
   }
};

/// The object a parameter holds during a resolution, with the parameter of the run's first call
/// it came from (-1 for none: the parameter is not an object passed down).
struct Bound
{
   SimObject* object = nullptr;
   S32 rootSlot = -1;

   bool operator==(const Bound& other) const { return object == other.object && rootSlot == other.rootSlot; }
};

struct Function
{
   CodeBlock* block = nullptr;
   std::vector<Instruction> code;
   /// The cases of the function's TextSwitch instructions.
   std::vector<TextCase> textCases;
   /// The field instructions' finds, where they stay while the function does.
   std::deque<std::array<RememberedField, 2>> finds;
   std::vector<StringTableEntry> locals;
   U32 localCount = 0;
   /// The declared parameters are the first locals.
   U32 parameterCount = 0;
   std::vector<Site> sites;
   /// The line starts of the body: a breakpoint armed on any of them keeps runs out.
   std::vector<U32> lineStarts;
   U32 intDepth = 0;
   U32 floatDepth = 0;
   /// Some jump goes back: the function loops.
   bool loops = false;
   /// The block has a file name, which the interpreter makes the current file as the function
   /// starts and as a call of it returns.
   bool named = false;

   /// Parameters used as objects here (fields, methods called on them), and locals stored or
   /// created anywhere in the body, by slot.
   U64 objectUses = 0;
   U64 storedLocals = 0;

   /// The verdict on runs from here, valid under 'closureAt' while the objects named by the
   /// parameters in 'objectSlots' are of the kinds in 'objectKinds' (see ObjectKind), the
   /// function's namespace is 'closureNamespace' and no resolution has given a call another callee
   /// since ('closureCalleeStamp': a method's callee depends on its object, so a run on objects of
   /// another kind may have changed one).
   bool closureKnown = false;
   bool closureUsable = false;
   U32 closureAt = 0;
   Namespace* closureNamespace = nullptr;
   U32 closureCalleeStamp = 0;
   U64 objectSlots = 0;
   std::vector<ObjectKind> objectKinds;
   /// The verdict is a refusal depending on one object at most ('refusedOnObject': the one of
   /// 'refusedKind'): a repeat is a few compares (see refusedAgain).
   bool quickRefusal = false;
   bool refusedOnObject = false;
   ObjectKind refusedKind;
   /// Methods called on the objects of those parameters: none may be routed to components.
   std::vector<std::pair<U32, StringTableEntry>> methodsCalled;
   /// Other kinds of objects runs from here were found usable with, under 'usableAt',
   /// 'usableNamespace' and 'usableCalleeStamp' (a parent method called in turn for objects of two
   /// classes). Kept only where the closure calls no method: then no callee and nothing the run
   /// needs depends on the objects but the kinds themselves.
   std::vector<std::vector<ObjectKind>> usableKinds;
   U32 usableAt = 0;
   Namespace* usableNamespace = nullptr;
   U32 usableCalleeStamp = 0;
   /// What the functions a run from here reaches need: the words at their line starts (where a
   /// breakpoint is armed), locals, stack depths, and whether one loops.
   std::vector<const U32*> closureLineStarts;
   /// CodeBlock::breakpointArmings when those words were last found free of breakpoints (0: not
   /// since the last resolution).
   U32 closureFreeAt = 0;
   U32 closureLocals = 0;
   U32 closureIntDepth = 0;
   U32 closureFloatDepth = 0;
   bool closureLoops = false;
   /// During a resolution: the namespace the function was found in and the objects its
   /// parameters were seen holding.
   U32 visit = 0;
   Namespace* nameSpace = nullptr;
   std::vector<std::vector<Bound>> seen;
};

/// Words of the instructions a function may hold; 0 for every other opcode.
U32 functionWordSize(U32 opcode)
{
   if (const U32 size = supportedSize(opcode))
      return size;
   if (opcode == OP_LOAD_STRING_CONST)
      return 2;
   if (opcode == OP_CALL_RESOLVE || opcode == OP_CALL)
      return 6;
   if (opcode == OP_SELECT_FIELD)
      return 3;
   switch (opcode)
   {
   case OP_SELECT_OBJECT:
   case OP_LOAD_FIELD_FLOAT:
   case OP_LOAD_FIELD_INT:
   case OP_LOAD_FIELD_STRING:
   case OP_STORE_FIELD_FLOAT:
   case OP_STORE_FIELD_INT:
   case OP_STORE_FIELD_STRING:
   case OP_STORE_VAR_STRING:
   case OP_STRING_ADVANCE:
   case OP_STRING_DROP_REWIND:
   case OP_LOAD_VAR_STRING:
   case OP_FLOAT_TO_STRING:
   case OP_INT_TO_STRING:
   case OP_STRING_TO_INT:
   case OP_STRING_TO_FLOAT:
   case OP_STRING_TO_NONE:
   case OP_STRING_ADVANCE_NUL:
   case OP_STRING_COMPARE:
   case OP_PUSH_ARG:
   case OP_BEGIN_CALL_ARGS:
   case OP_RETURN_STRING:
   case OP_RETURN_EMPTY:
      return 1;
   default:
      return 0;
   }
}

/// The handler addresses of the running loop, in the order handlerOf numbers them.
const void* const* sHandlers = nullptr;

bool ends(const Instruction& instruction)
{
   return endsPath(instruction.kind, instruction.conversion);
}

/// 'text' with its letters lowered as two words of eight bytes (the first byte lowest), zero-padded:
/// false when it has 16 bytes or more.
bool lowerKey(const char* text, U64 key[2])
{
   key[0] = key[1] = 0;
   for (U32 length = 0; text[length]; length++)
   {
      if (length == 15)
         return false;
      key[length / 8] |= U64(U8(toLowerAscii(text[length]))) << (8 * (length % 8));
   }
   return true;
}

class Translator : public Translation<Translator, Instruction>
{
   template<class Code, class Any>
   friend bool NumericCode::measureDepths(const std::vector<Any>& code, U32* intDepth, U32* floatDepth);
   friend class Translation<Translator, Instruction>;

public:
   Translator(const CodeBlock* block, U32 offset) : Translation(Reader(block)), mBlock(block), mOffset(offset)
   {
   }

   std::unique_ptr<Function> translate()
   {
      const U32* code = mBlock->code;
      const U32 codeSize = mBlock->codeSize;
      if (mOffset + 9 > codeSize)
         return nullptr;
      const U32 declared = code[mOffset + 8];
      if (declared > MaxArguments || mOffset + 9 + 2 * declared > codeSize)
         return nullptr;
      mStart = mOffset + 9 + 2 * declared;
      mEnd = code[mOffset + 7];
      if (mEnd > codeSize || mEnd <= mStart || mEnd - mStart > MaxFunctionWords)
         return nullptr;
      mFunction->block = const_cast<CodeBlock*>(mBlock);
      mFunction->named = mBlock->name != nullptr;
      for (U32 i = 0; i < declared; i++)
      {
         StringTableEntry name = mReader.identAt(mOffset + 9 + 2 * i);
         U16 slot;
         // A parameter bound twice or a global parameter is left to the interpreter.
         if (!name ||
             std::find(mFunction->locals.begin(), mFunction->locals.end(), name) != mFunction->locals.end())
            return nullptr;
         if (!localAt(name, &slot))
            return nullptr;
      }
      mFunction->parameterCount = declared;
      if (!markTargets())
         return nullptr;
      for (U32 ip = mStart; ip < mEnd;)
      {
         const U32 size = translateAt(ip);
         if (!size)
            return nullptr;
         ip += size;
      }
      if (!mOpenCalls.empty() || !resolveJumps() || !measureDepths() || !checkAssignments() ||
          !checkObjectParameters())
         return nullptr;
      fuseTextSwitches();
      for (U32 i = 0; i < mBlock->lineBreakPairCount; i++)
      {
         const U32 ip = mBlock->lineBreakPairs[2 * i + 1];
         if (ip >= mStart && ip < mEnd)
            mFunction->lineStarts.push_back(ip);
      }
      mFunction->localCount = U32(mFunction->locals.size());
      for (Instruction& instruction : mFunction->code)
      {
         instruction.handler = handlerOf(instruction);
         instruction.address = sHandlers[instruction.handler];
      }
      return std::move(mFunction);
   }

private:
   /// Where a text test at 'index' goes when the texts are equal and when they differ.
   void textTestTargets(U32 index, U32* onEqual, U32* onDiffer) const
   {
      const Instruction& test = mFunction->code[index];
      *onEqual = test.jumpWhen ? test.target : index + 1;
      *onDiffer = test.jumpWhen ? index + 1 : test.target;
   }

   /// Makes the first test of each chain of text tests on one local, where each failing test goes
   /// straight to the next, a TextSwitch over the chain's constants. The tests of the chain stay
   /// as they are for any other jump that reaches them; nothing runs between the tests of a chain,
   /// so one reading of the local answers them all.
   void fuseTextSwitches()
   {
      std::vector<Instruction>& code = mFunction->code;
      std::vector<std::pair<U32, U32>> switches; // first test, its cases' start
      std::vector<bool> visited(code.size());
      for (U32 first = 0; first < code.size(); first++)
      {
         if (code[first].kind != LocalTextCompareJump)
            continue;
         const U32 start = U32(mFunction->textCases.size());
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
            mFunction->textCases.push_back(textCase);
            if (onDiffer >= code.size() || visited[onDiffer] || code[onDiffer].kind != LocalTextCompareJump ||
                code[onDiffer].local != code[first].local ||
                mFunction->textCases.size() - start >= MaxTextCases)
               break;
            index = onDiffer;
         }
         if (mFunction->textCases.size() - start < 2)
         {
            mFunction->textCases.resize(start);
            continue;
         }
         code[first].kind = TextSwitch;
         code[first].target = onDiffer;
         code[first].caseCount = U32(mFunction->textCases.size() - start);
         code[first].allKeyed = std::all_of(mFunction->textCases.begin() + start, mFunction->textCases.end(),
                                            [](const TextCase& textCase) { return textCase.keyed; });
         switches.emplace_back(first, start);
      }
      // The cases stay where they are now.
      for (const auto& made : switches)
         code[made.first].cases = mFunction->textCases.data() + made.second;
   }

   /// Jump targets must be instruction starts inside the body, reached at the same call nesting.
   bool markTargets()
   {
      mStarts.assign(mEnd - mStart, false);
      mTargets.assign(mEnd - mStart, false);
      for (U32 ip = mStart; ip < mEnd;)
      {
         const U32 size = functionWordSize(mReader.opcodeAt(ip));
         if (!size || ip + size > mEnd)
            return false;
         mStarts[ip - mStart] = true;
         ip += size;
      }
      for (U32 ip = mStart; ip < mEnd; ip += functionWordSize(mReader.opcodeAt(ip)))
         if (isJump(mReader.opcodeAt(ip)))
         {
            const U32 target = mReader.word(ip + 1);
            if (target < mStart || target >= mEnd || !mStarts[target - mStart])
               return false;
            mTargets[target - mStart] = true;
         }
      return true;
   }

   bool localAt(StringTableEntry name, U16* slot)
   {
      if (!name || name[0] == '$')
         return false;
      std::vector<StringTableEntry>& locals = mFunction->locals;
      const auto found = std::find(locals.begin(), locals.end(), name);
      if (found != locals.end())
      {
         *slot = U16(found - locals.begin());
         return true;
      }
      if (locals.size() >= MaxLocals)
         return false;
      *slot = U16(locals.size());
      locals.push_back(name);
      return true;
   }

   /// The local of the selection at 'ip', with its kind.
   bool selectionAt(U32 ip, Instruction* made)
   {
      made->creates = mReader.opcodeAt(ip) == OP_SELECT_VAR_CREATE;
      return localAt(mReader.identAt(ip + 1), &made->local);
   }

   static bool selects(Kind kind)
   {
      return (kind >= LoadInt && kind <= StoreFloatDrop) || kind == LocalConstBinary ||
             kind == LocalFloatBinary || kind == LocalConstCompareJump || kind == LocalTextCompareJump;
   }

   // What the shared translation asks of the function code.
   std::vector<Instruction>& code() { return mFunction->code; }
   void place(const Instruction& instruction, U32 ip)
   {
      mJumpNesting.emplace(ip, U32(mOpenCalls.size()));
      mFunction->code.push_back(instruction);
      if (jumps(instruction.kind))
         mJumpSources.push_back(ip);
   }
   F64 floatConstant(U32 index) const { return mBlock->functionFloats[index]; }
   Operand selectOperand(U32 ip, Instruction* made)
   {
      return selectionAt(ip, made) ? Selected : Untranslatable;
   }
   static void plainConstant(Instruction* made) { made->creates = false; }
   static U32 fuseConstantStore(U32, const Instruction&) { return 0; }
   static U32 fuseIntConstant(U32, const Instruction&) { return 0; }
   static void useSelected(Instruction* made) { made->creates = true; }
   static bool fuseLoad(U32, U32, const Instruction&, U32*) { return false; }
   bool mayStore(U16 local) const { return !takenAsArgument(local); }

   /// Words that make no instruction still map to the next one a jump to them reaches.
   void addNothing(U32 ip)
   {
      mIndexOf.emplace(ip, U32(mFunction->code.size()));
      mJumpNesting.emplace(ip, U32(mOpenCalls.size()));
   }

   /// The instructions only functions have: calls and their arguments, and returns.
   bool translateOwn(U32 ip, U32 opcode, U32* size)
   {
      switch (opcode)
      {
      case OP_BEGIN_CALL_ARGS:
         addNothing(ip);
         mOpenCalls.emplace_back();
         *size = 1;
         return true;
      case OP_FLOAT_TO_STRING:
      case OP_INT_TO_STRING:
         *size = translateText(ip, opcode == OP_INT_TO_STRING);
         return true;
      case OP_CALL_RESOLVE:
      case OP_CALL:
         *size = translateCall(ip, opcode);
         return true;
      case OP_STORE_FIELD_FLOAT:
      case OP_STORE_FIELD_INT:
         *size = translateFieldStore(ip, opcode == OP_STORE_FIELD_INT);
         return true;
      case OP_RETURN_EMPTY:
         add(Instruction{ReturnEmpty}, ip);
         *size = 1;
         return true;
      case OP_LOAD_STRING_CONST:
         *size = follows(ip + 2, OP_STRING_ADVANCE) ? translateFieldSetText(ip) : translateConstantResult(ip);
         return true;
      default:
         return false;
      }
   }

   /// A selection with the load, store or return that uses it.
   U32 translateSelection(U32 ip)
   {
      Instruction made{PushInt};
      if (!selectionAt(ip, &made))
         return 0;
      if (isFieldSelection(ip))
         return translateField(ip, made);
      if (opcodeFollowing(ip + 3) == OP_LOAD_VAR_STRING)
      {
         if (opcodeFollowing(ip + 4) == OP_STRING_ADVANCE_NUL)
            return translateTextComparison(ip, made);
         if (opcodeFollowing(ip + 4) == OP_PUSH_ARG)
         {
            // The variable must be there when the argument is taken.
            mSelectionIp = ip;
            if (made.creates || !addLocalArgument(made))
               return 0;
            mLocalArguments.push_back(PendingRead{ip, made.local});
            return 5;
         }
         made.kind = ReturnLocal;
         const U32 size = localReturnSize(ip + 4);
         if (size)
            add(made, ip);
         return size ? 4 + size : 0;
      }
      const U32 size = translateUse(ip, ip + 3, opcodeFollowing(ip + 3), made);
      return size ? size + 3 : 0;
   }

   /// `%v $= "text"` at 'ip' with the branch on it: the local's text compared with the constant
   /// where both stand. A local the selection would make is left to the interpreter.
   U32 translateTextComparison(U32 ip, Instruction made)
   {
      if (made.creates || !follows(ip + 5, OP_LOAD_STRING_CONST) || !follows(ip + 7, OP_STRING_COMPARE))
         return 0;
      made.text = mBlock->functionStrings + mReader.word(ip + 6);
      return addCompareJump(made, LocalTextCompareJump, ip, ip + 8);
   }

   /// The words after the load of a local's text at 'ip' that return that text: its RETURN_STRING,
   /// which may be where the other branch of `%c ? %a : %b` jumps to, or a JUMP to such a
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

   /// A constant text returned or passed: a whole number that reads back as its text is handed on
   /// as that.
   U32 translateConstantResult(U32 ip)
   {
      const char* text = mBlock->functionStrings + mReader.word(ip + 1);
      S32 whole = 0;
      const bool isWhole = isWholeConstant(text, &whole);
      if (opcodeFollowing(ip + 2) == OP_PUSH_ARG)
      {
         if (mOpenCalls.empty() || mOpenCalls.back().size() >= MaxArguments)
            return 0;
         Argument argument;
         argument.form = isWhole ? Argument::Whole : Argument::Text;
         argument.whole = whole;
         argument.text = text;
         mOpenCalls.back().push_back(argument);
         addNothing(ip);
         return 3;
      }
      if (opcodeFollowing(ip + 2) != OP_RETURN_STRING)
         return 0;
      Instruction made{ReturnText};
      made.text = text;
      if (isWhole)
      {
         made.kind = ReturnWhole;
         made.intValue = whole;
      }
      add(made, ip);
      return 3;
   }

   /// A number made text: an argument of the call being gathered (the number stays on its stack
   /// until the call), or the function's result.
   U32 translateText(U32 ip, bool isInt)
   {
      const U32 next = opcodeFollowing(ip + 1);
      if (next == OP_STRING_ADVANCE)
         return translateFieldSet(ip, isInt);
      if (next == OP_RETURN_STRING)
      {
         Instruction made{isInt ? ReturnInt : ReturnFloat};
         add(made, ip);
         return 2;
      }
      if (next != OP_PUSH_ARG || mOpenCalls.empty() || mOpenCalls.back().size() >= MaxArguments)
         return 0;
      addNothing(ip);
      Argument argument;
      argument.form = isInt ? Argument::Int : Argument::Float;
      mOpenCalls.back().push_back(argument);
      return 2;
   }

   /// The text of a local as an argument: read when the call starts, so the arguments after it
   /// must not store to it.
   bool addLocalArgument(const Instruction& selection)
   {
      if (mOpenCalls.empty() || mOpenCalls.back().size() >= MaxArguments)
         return false;
      Argument argument;
      argument.form = Argument::Local;
      argument.local = selection.local;
      mOpenCalls.back().push_back(argument);
      addNothing(mSelectionIp);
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

   /// SELECT_VAR p, LOAD_VAR_STRING, SELECT_OBJECT, SELECT_FIELD f at 'ip' (the selection of p read).
   bool isFieldSelection(U32 ip) const
   {
      return mReader.opcodeAt(ip) == OP_SELECT_VAR && follows(ip + 3, OP_LOAD_VAR_STRING) &&
             follows(ip + 4, OP_SELECT_OBJECT) && follows(ip + 5, OP_SELECT_FIELD);
   }

   /// The field of a selection at 'ip' on the object of a parameter the body never stores.
   bool fieldOf(U32 ip, Instruction* made)
   {
      made->kind = PushInt;
      if (!selectionAt(ip, made) || made->creates || made->local >= mFunction->parameterCount)
         return false;
      made->field = mReader.identAt(ip + 6);
      if (!made->field)
         return false;
      mFunction->objectUses |= U64(1) << made->local;
      made->finds = mFunction->finds.emplace_back().data();
      // STORE_FIELD_FLOAT and STORE_FIELD_INT store into the field the interpreter selected last.
      mLastField = *made;
      mLastFieldEnd = ip + 8;
      mLastFieldValid = true;
      return true;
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
      made.text = mBlock->functionStrings + mReader.word(ip + 1);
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

   U32 translateCall(U32 ip, U32 opcode)
   {
      const U32 callKind = mReader.word(ip + 5);
      if (mOpenCalls.empty() || (opcode == OP_CALL_RESOLVE) != (callKind == CallFunction) ||
          (callKind != CallFunction && callKind != CallMethod && callKind != CallParent))
         return 0;
      // A call leaves the interpreter no field selected.
      mLastFieldValid = false;
      Instruction made{Invoke};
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
         made.conversion = PassOn;
         break;
      case OP_PUSH_ARG:
         // The call around this one takes the result; its room is checked below.
         made.conversion = ToArgument;
         break;
      case OP_SELECT_VAR_CREATE:
         // `%r = f(...);`
         if (!follows(ip + 9, OP_STORE_VAR_STRING) || !follows(ip + 10, OP_STRING_TO_NONE) ||
             !localAt(mReader.identAt(ip + 7), &made.local))
            return 0;
         made.conversion = ToLocal;
         made.creates = true;
         break;
      default:
         return 0;
      }
      Site site;
      site.kind = callKind;
      site.name = mReader.identAt(ip + 1);
      site.nameSpace = mReader.identAt(ip + 3);
      if (!site.name)
         return 0;
      site.arguments = std::move(mOpenCalls.back());
      mOpenCalls.pop_back();
      if (made.conversion == ToLocal && takenAsArgument(made.local))
         return 0;
      if (made.conversion == ToArgument)
      {
         if (mOpenCalls.empty() || mOpenCalls.back().size() >= MaxArguments)
            return 0;
         Argument argument;
         argument.form = Argument::Called;
         mOpenCalls.back().push_back(argument);
      }
      if (callKind == CallMethod)
      {
         // The object is a parameter's text.
         if (site.arguments.empty() || site.arguments[0].form != Argument::Local ||
             site.arguments[0].local >= mFunction->parameterCount)
            return 0;
         mFunction->objectUses |= U64(1) << site.arguments[0].local;
      }
      // Each argument's place below the stack tops when the call starts.
      U16 floatsAbove = 0, intsAbove = 0, calledAbove = 0;
      for (auto argument = site.arguments.rbegin(); argument != site.arguments.rend(); ++argument)
         if (argument->form == Argument::Float || argument->form == Argument::Int)
            argument->depth = argument->form == Argument::Int ? intsAbove++ : floatsAbove++;
         else if (argument->form == Argument::Called)
            argument->depth = calledAbove++;
      made.site = U32(mFunction->sites.size());
      made.floatArguments = floatsAbove;
      made.intArguments = intsAbove;
      made.calledArguments = calledAbove;
      mFunction->sites.push_back(std::move(site));
      add(made, ip);
      return made.conversion == ToLocal ? 11 : 7;
   }

   bool resolveJumps()
   {
      for (const U32 source : mJumpSources)
      {
         Instruction& instruction = mFunction->code[mIndexOf[source]];
         const U32 target = instruction.target;
         const auto found = mIndexOf.find(target);
         // A jump into or out of a call's arguments is not code the compiler makes.
         if (found == mIndexOf.end() || found->second >= mFunction->code.size() ||
             mJumpNesting[target] != mJumpNesting[source])
            return false;
         instruction.target = found->second;
         if (target <= source)
            mFunction->loops = true;
      }
      return true;
   }

   /// The stack depths of the function, with room for a call's result.
   bool measureDepths()
   {
      if (!NumericCode::measureDepths<Translator>(mFunction->code, &mFunction->intDepth,
                                                  &mFunction->floatDepth))
         return false;
      mFunction->intDepth++;
      mFunction->floatDepth++;
      return true;
   }

   // What measureDepths asks of an instruction.
   static bool ends(const Instruction& instruction) { return ScriptNumericCalls::ends(instruction); }

   static void effect(const Instruction& instruction, S32* needInts, S32* needFloats, S32* ints, S32* floats)
   {
      stackEffect(instruction.kind, instruction.intArguments, instruction.floatArguments,
                  instruction.conversion, needInts, needFloats, ints, floats);
   }

   /// Every local read is there on every path to the read: passed as a parameter or made by an
   /// earlier selection that creates it. The interpreter warns about any other read; such functions
   /// stay with it.
   bool checkAssignments()
   {
      const std::vector<Instruction>& code = mFunction->code;
      U64 parameters = 0;
      for (U32 slot = 0; slot < mFunction->parameterCount; slot++)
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
         if (usesLocal(instruction))
         {
            const U64 bit = U64(1) << instruction.local;
            if (instruction.creates)
               known |= bit;
            else if (!(known & bit))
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
         if (index >= code.size() || (seen[index] && !(there[index] >> read.local & 1)))
            return false;
      }
      return true;
   }

   static bool usesLocal(const Instruction& instruction)
   {
      return selects(instruction.kind) || instruction.kind == ReturnLocal || storesResult(instruction);
   }
   static bool storesResult(const Instruction& instruction)
   {
      return instruction.kind == Invoke && instruction.conversion == ToLocal;
   }

   /// A parameter used as an object is never stored: its object is known when a run starts.
   bool checkObjectParameters()
   {
      for (const Instruction& instruction : mFunction->code)
      {
         const bool stores = instruction.kind >= StoreInt && instruction.kind <= StoreFloatDrop;
         if ((selects(instruction.kind) && (stores || instruction.creates)) || storesResult(instruction))
            mFunction->storedLocals |= U64(1) << instruction.local;
      }
      return !(mFunction->storedLocals & mFunction->objectUses);
   }

   const CodeBlock* mBlock;
   const U32 mOffset;
   std::vector<bool> mStarts;
   /// The call nesting at each instruction start: jumps stay at one nesting.
   std::unordered_map<U32, U32> mJumpNesting;
   std::vector<U32> mJumpSources;
   std::vector<std::vector<Argument>> mOpenCalls;
   /// Locals read as arguments: each must be there at the instruction that follows the read.
   struct PendingRead
   {
      U32 ip;
      U16 local;
   };
   std::vector<PendingRead> mLocalArguments;
   U32 mSelectionIp = 0;
   /// The field the last field selection chose, and where the words after that selection start.
   Instruction mLastField{PushInt};
   U32 mLastFieldEnd = 0;
   bool mLastFieldValid = false;
   std::unique_ptr<Function> mFunction = std::make_unique<Function>();
};
} // namespace

struct Table
{
   /// By declaration offset: the function, or null where it does not qualify.
   std::unordered_map<U32, std::unique_ptr<Function>> functions;
};

namespace
{
void publishHandlers();

__attribute__((noinline)) Function* findFunction(CodeBlock* block, U32 offset)
{
   if (!sHandlers)
      publishHandlers();
   Table*& table = block->compiled.functions;
   if (!table)
      table = new Table;
   auto found = table->functions.find(offset);
   if (found == table->functions.end())
      found = table->functions.emplace(offset, Translator(block, offset).translate()).first;
   Function* function = found->second.get();
   knownSlot(block, offset) = Known{block, offset, function && function->quickRefusal, function, table};
   return found->second.get();
}

inline Function* functionAt(CodeBlock* block, U32 offset)
{
   const Known& known = knownSlot(block, offset);
   if (known.block == block && known.offset == offset)
      return static_cast<Function*>(known.function);
   return findFunction(block, offset);
}

/// Bumped whenever a resolution gives a call another callee than it had: the runs resolved before
/// are resolved again.
U32 sCalleeStamp = 0;
U32 sVisitStamp = 0;

/// The function the entry names when it qualifies for a call with 'argumentCount' arguments.
Function* qualifyingCallee(const NamespaceEntry* entry, size_t argumentCount)
{
   if (entry->mType != NamespaceEntry::ConsoleFunctionType || !entry->mFunctionOffset || !entry->mCode)
      return nullptr;
   Function* callee = functionAt(entry->mCode, entry->mFunctionOffset);
   // Parameters the call does not pass are missing variables in the callee.
   return callee && argumentCount >= callee->parameterCount ? callee : nullptr;
}

/// A field the run reads or stores on 'object' runs no native code that could run script or print:
/// not a static field (it may have a setter, a validator and a modification callback), dynamic
/// fields allowed, and no change logging (which calls a script function).
bool fieldIsPlain(SimObject* object, StringTableEntry field)
{
   return object->isFlagSet(SimObject::dynamicFieldAccess) && !object->isFlagSet(SimObject::logChanges) &&
          !(object->isFlagSet(SimObject::staticFieldAccess) && object->findField(field));
}

bool isFieldInstruction(Kind kind)
{
   return (kind >= FieldFloat && kind <= FieldSetText) || kind == ReturnField;
}

/// The text of argv[i], written into 'buffer' (ScriptNumbers::TextSize bytes) when it is a whole
/// number of 'wholes' without its text.
inline const char* argumentText(const char** argv, U32 wholeMask, const S32* wholes, U32 i, char* buffer)
{
   if (!(wholeMask >> (i - 1) & 1))
      return argv[i];
   ScriptNumbers::formatInt(buffer, wholes[i]);
   return buffer;
}

/// objectOfArgument of an argument other than a method call's own object.
__attribute__((noinline)) SimObject* objectOfOtherArgument(const Call& call, U32 slot)
{
   if (call.wholeMask >> slot & 1)
   {
      // A whole number's text has no space and names the object of that id; a negative one is
      // looked up by its text.
      if (slot == 0 && call.methodObject)
         return call.methodObject;
      const S32 id = call.wholes[slot + 1];
      if (id >= 0)
         return ScriptFieldAccess::objectOfId(id);
      char text[ScriptNumbers::TextSize];
      ScriptNumbers::formatInt(text, id);
      return ScriptFieldAccess::objectOfText(text);
   }
   const char* text = call.argv[slot + 1];
   if (slot == 0 && call.methodObject && !std::strchr(text, ' '))
      return call.methodObject;
   return ScriptFieldAccess::objectOfText(text);
}

/// The object the argument for the parameter 'slot' names, as the object selection of the
/// parameter finds it. A method call's object (a whole number, or a text of one word) is the one
/// the interpreter found, which most calls ask for.
inline SimObject* objectOfArgument(const Call& call, U32 slot)
{
   if (slot == 0 && call.methodObject && ((call.wholeMask & 1) || !std::strchr(call.argv[1], ' ')))
      return call.methodObject;
   return objectOfOtherArgument(call, slot);
}

/// Resolves everything a run of 'root' for 'call' may reach: every call's function (as the
/// interpreter would find it: the namespace named, the object's namespace for a method, the
/// calling function's parents for Parent::) and every object a field instruction or a method call
/// uses (passed down from the parameters of the first call), and records the verdict on 'root'.
/// 'objects' receives the objects of the first call's parameters.
class Resolution
{
public:
   Resolution(Function* root, const Call& call, U32 changeCount, SimObject** objects)
       : mRoot(root), mCall(call), mChangeCount(changeCount), mObjects(objects)
   {
   }

   bool run()
   {
      const U32 stamp = ++sVisitStamp;
      mRoot->closureLineStarts.clear();
      mRoot->closureFreeAt = 0;
      mRoot->closureLocals = mRoot->closureIntDepth = mRoot->closureFloatDepth = 0;
      mRoot->closureLoops = false;
      std::vector<Bound> binding(mRoot->parameterCount);
      for (U32 slot = 0; slot < mRoot->parameterCount; slot++)
         if (!(mRoot->storedLocals >> slot & 1))
            binding[slot] = Bound{objectOfArgument(mCall, slot), S32(slot)};
      std::vector<Visit> pending{Visit{mRoot, mCall.thisNamespace, binding}};
      bool usable = true;
      U32 visits = 0;
      while (!pending.empty() && usable)
      {
         Visit visit = std::move(pending.back());
         pending.pop_back();
         Function* function = visit.function;
         if (function->visit != stamp)
         {
            function->visit = stamp;
            function->nameSpace = visit.nameSpace;
            function->seen.clear();
            for (const U32 ip : function->lineStarts)
               mRoot->closureLineStarts.push_back(function->block->code + ip);
            mRoot->closureLocals = std::max(mRoot->closureLocals, U32(function->locals.size()));
            mRoot->closureIntDepth = std::max(mRoot->closureIntDepth, function->intDepth);
            mRoot->closureFloatDepth = std::max(mRoot->closureFloatDepth, function->floatDepth);
            mRoot->closureLoops = mRoot->closureLoops || function->loops;
         }
         else if (function->nameSpace != visit.nameSpace)
            usable = false;
         if (!usable ||
             std::find(function->seen.begin(), function->seen.end(), visit.binding) != function->seen.end())
            continue;
         // Objects passed around in circles could make the bindings many: such runs are refused.
         if (++visits > MaxVisits)
         {
            usable = false;
            break;
         }
         function->seen.push_back(visit.binding);
         usable = resolveFunction(visit, stamp, &pending);
      }
      Function& root = *mRoot;
      root.closureUsable = usable;
      root.closureKnown = usable || mLasting;
      root.closureAt = mChangeCount;
      root.closureNamespace = mCall.thisNamespace;
      root.closureCalleeStamp = sCalleeStamp;
      root.objectSlots = mObjectSlots;
      root.objectKinds.clear();
      for (U32 slot = 0; slot < root.parameterCount; slot++)
         if (mObjectSlots >> slot & 1)
         {
            root.objectKinds.push_back(ObjectKind::of(slot, binding[slot].object));
            mObjects[slot] = binding[slot].object;
         }
      root.methodsCalled = std::move(mMethodsCalled);
      root.quickRefusal = root.closureKnown && !usable && root.objectKinds.size() <= 1;
      root.refusedOnObject = !root.objectKinds.empty();
      if (root.refusedOnObject)
         root.refusedKind = root.objectKinds[0];
      return usable;
   }

private:
   enum
   {
      MaxVisits = 256,
   };

   struct Visit
   {
      Function* function;
      Namespace* nameSpace;
      std::vector<Bound> binding;
   };

   /// The object of the parameter 'slot' where 'visit' needs one; null when it has none.
   SimObject* objectOf(const Visit& visit, U32 slot)
   {
      const Bound& bound = visit.binding[slot];
      // A parameter not passed down from the first call never names an object here.
      if (bound.rootSlot < 0)
         return nullptr;
      // The verdict depends on the object, or on there being none.
      mObjectSlots |= U64(1) << bound.rootSlot;
      return bound.object;
   }

   /// The function the call 'site' of 'visit' reaches, null when it does not qualify.
   Function* calleeOf(const Visit& visit, const Site& site, Namespace** calleeNamespace)
   {
      NamespaceEntry* entry = nullptr;
      if (site.kind == CallFunction)
      {
         Namespace* ns = site.nameSpace ? Namespace::findExisting(site.nameSpace) : Namespace::global();
         entry = ns ? ns->entryNamed(site.name) : nullptr;
         // A namespace or function made later may answer.
         if (!entry)
            mLasting = false;
      }
      else if (site.kind == CallParent)
         entry = visit.nameSpace ? visit.nameSpace->parentEntryNamed(site.name) : nullptr;
      else
      {
         SimObject* object = objectOf(visit, site.arguments[0].local);
         if (!object)
            return nullptr;
         S32 routing = 0;
         if (object->handlesConsoleMethod(site.name, &routing) && routing == -2)
            return nullptr;
         mMethodsCalled.emplace_back(U32(visit.binding[site.arguments[0].local].rootSlot), site.name);
         entry = object->getNamespace() ? object->getNamespace()->entryNamed(site.name) : nullptr;
      }
      if (!entry)
         return nullptr;
      *calleeNamespace = entry->mNamespace;
      return qualifyingCallee(entry, site.arguments.size());
   }

   bool resolveFunction(const Visit& visit, U32 stamp, std::vector<Visit>* pending)
   {
      Function* function = visit.function;
      for (Instruction& instruction : function->code)
      {
         if (isFieldInstruction(instruction.kind))
         {
            SimObject* object = objectOf(visit, instruction.local);
            if (!object || !fieldIsPlain(object, instruction.field))
               return false;
            continue;
         }
         if (instruction.kind != Invoke)
            continue;
         const Site& site = function->sites[instruction.site];
         Namespace* calleeNamespace = nullptr;
         Function* callee = calleeOf(visit, site, &calleeNamespace);
         if (!callee || (instruction.resolvedIn == stamp && instruction.callee != callee))
            return false;
         if (instruction.callee != callee)
            sCalleeStamp++;
         instruction.callee = callee;
         instruction.arguments = site.arguments.data();
         instruction.resolvedIn = stamp;
         // A parameter passed on unchanged hands its object on.
         std::vector<Bound> binding(callee->parameterCount);
         for (U32 i = 0; i < callee->parameterCount; i++)
         {
            const Argument& argument = site.arguments[i];
            if (argument.form == Argument::Local && argument.local < function->parameterCount &&
                !(function->storedLocals >> argument.local & 1))
               binding[i] = visit.binding[argument.local];
         }
         pending->push_back(Visit{callee, calleeNamespace, std::move(binding)});
      }
      return true;
   }

   Function* const mRoot;
   const Call& mCall;
   const U32 mChangeCount;
   SimObject** const mObjects;
   bool mLasting = true;
   U64 mObjectSlots = 0;
   std::vector<std::pair<U32, StringTableEntry>> mMethodsCalled;
};

/// Whether the last resolution of 'root' was made under these namespaces: the same change count, the
/// function found in the same namespace and no call given another callee since.
inline bool resolvedUnder(const Function* root, U32 changeCount, const Namespace* thisNamespace)
{
   return root->closureAt == changeCount && root->closureNamespace == thisNamespace &&
          root->closureCalleeStamp == sCalleeStamp;
}

/// Whether the verdict of the last resolution holds for this call: the namespaces as they were and
/// the objects of the same kinds. Fills 'objects' with the objects of the call's parameters.
bool verdictHolds(const Function* root, const Call& call, U32 changeCount, SimObject** objects)
{
   if (!root->closureKnown || !resolvedUnder(root, changeCount, call.thisNamespace))
      return false;
   for (const ObjectKind& kind : root->objectKinds)
   {
      SimObject* object = objectOfArgument(call, kind.slot);
      if (!kind.describes(object))
         return false;
      objects[kind.slot] = object;
   }
   for (const auto& method : root->methodsCalled)
   {
      S32 routing = 0;
      if (objects[method.first]->handlesConsoleMethod(method.second, &routing) && routing == -2)
         return false;
   }
   return true;
}

/// Whether the objects of this call are of kinds an earlier resolution found usable, while the
/// last verdict (whose closure every usable kind shares) is a usable one under the same namespaces.
/// Fills 'objects' as verdictHolds does.
bool usableBefore(const Function* root, const Call& call, U32 changeCount, SimObject** objects)
{
   if (root->usableKinds.empty() || !root->closureKnown || !root->closureUsable ||
       !resolvedUnder(root, changeCount, call.thisNamespace) || root->usableAt != changeCount ||
       root->usableNamespace != call.thisNamespace || root->usableCalleeStamp != sCalleeStamp)
      return false;
   for (const std::vector<ObjectKind>& kinds : root->usableKinds)
   {
      bool same = true;
      for (const ObjectKind& kind : kinds)
      {
         SimObject* object = objectOfArgument(call, kind.slot);
         if (!kind.describes(object))
         {
            same = false;
            break;
         }
         objects[kind.slot] = object;
      }
      if (same)
         return true;
   }
   return false;
}

/// Keeps the kinds of a usable verdict beside the others of the same namespaces.
void rememberUsableKinds(Function* root)
{
   if (!root->methodsCalled.empty())
      return;
   if (root->usableAt != root->closureAt || root->usableNamespace != root->closureNamespace ||
       root->usableCalleeStamp != root->closureCalleeStamp)
   {
      root->usableKinds.clear();
      root->usableAt = root->closureAt;
      root->usableNamespace = root->closureNamespace;
      root->usableCalleeStamp = root->closureCalleeStamp;
   }
   if (root->usableKinds.size() < MaxUsableKinds)
      root->usableKinds.push_back(root->objectKinds);
}

/// Resolves what a run from 'root' reaches; false when something does not qualify.
bool resolveClosure(Function* root, const Call& call, U32 changeCount, SimObject** objects)
{
   if (verdictHolds(root, call, changeCount, objects))
      return root->closureUsable;
   if (usableBefore(root, call, changeCount, objects))
      return true;
   sResolutionCount++;
   const bool usable = Resolution(root, call, changeCount, objects).run();
   if (usable)
      rememberUsableKinds(root);
   // run checks a repeat of a quick refusal before it resolves again.
   Known& known = knownSlot(call.block, call.offset);
   if (known.function == root)
      known.refused = root->quickRefusal;
   return usable;
}

bool breakpointArmed(Function* root)
{
   const U32 armings = CodeBlock::breakpointArmings();
   if (root->closureFreeAt == armings)
      return false;
   for (const U32* word : root->closureLineStarts)
      if (*word == OP_BREAKPOINT)
         return true;
   root->closureFreeAt = armings;
   return false;
}

/// The variable entries of the frames of a run, reused from run to run. An entry keeps a text too
/// long to hold itself until a later run takes the entry again (see resetLocal).
struct EntryPool
{
   std::unique_ptr<Dictionary::Entry[]> entries;
   /// Beside each entry of a parameter used as an object, that object.
   std::unique_ptr<SimObject*[]> objects;
   U32 size = 0;
   char* emptyText = nullptr;

   void reserve(U32 needed)
   {
      if (needed <= size)
         return;
      for (U32 i = 0; i < size; i++)
         entries[i].freeText();
      entries.reset(new Dictionary::Entry[needed]);
      objects.reset(new SimObject*[needed]());
      for (U32 i = 0; i < needed; i++)
      {
         entries[i].init(nullptr);
         // A case test reads the entry's own text a word at a time, past its end (lowerInlineKey).
         std::memset(entries[i].inlineText, 0, sizeof(entries[i].inlineText));
      }
      emptyText = entries[0].textBuffer;
      size = needed;
   }
};
EntryPool sPool;

/// Where a call goes back to.
struct Record
{
   const Instruction* call;
   Dictionary::Entry* frame;
   Function* function;
   U32 intTop;
   U32 floatTop;
};
std::vector<Record> sRecords;
bool sRunning = false;

/// A function's result, as the interpreter would have made its text.
struct Result
{
   enum Form : U8
   {
      /// A whole number the text writes as "%d".
      Whole,
      /// A number the text writes with 'precision' significant digits (not as a whole number).
      Number,
      Text,
   };
   Form form = Text;
   S32 whole = 0;
   U8 precision = 0;
   F64 number = 0;
   const char* text = "";

   static Result ofWhole(S32 value)
   {
      Result result;
      result.form = Whole;
      result.whole = value;
      return result;
   }
   static Result ofNumber(F64 value, S32 precision)
   {
      S32 whole;
      if (ScriptNumbers::printsAsInteger(value, precision, &whole))
         return ofWhole(whole);
      Result result;
      result.form = Number;
      result.number = value;
      result.precision = U8(precision);
      return result;
   }
   static Result ofText(const char* text)
   {
      Result result;
      result.text = text;
      return result;
   }
   /// Writes the text into 'buffer' (ScriptNumbers::TextSize bytes) when it is not held elsewhere.
   const char* textIn(char* buffer) const
   {
      switch (form)
      {
      case Whole:
         ScriptNumbers::formatInt(buffer, whole);
         return buffer;
      case Number:
         ScriptNumbers::formatFloat(buffer, number, precision);
         return buffer;
      default:
         return text;
      }
   }
};

/// A call's result kept as an argument of the call around it until that call starts: a text is
/// copied, as the frame that held it may be reused by then.
struct CalledArgument
{
   Result result;
   std::string text;
};
/// The run's results kept for arguments; 'sCalledTop' are in use.
std::vector<CalledArgument> sCalled;
U32 sCalledTop = 0;

/// The text of a variable as LOAD_VAR_STRING reads it.
Result localResult(const Dictionary::Entry* local)
{
   if (local->type == Dictionary::Entry::TypeInternalInt)
      return Result::ofWhole(S32(local->ival));
   if (local->type == Dictionary::Entry::TypeInternalFloat)
      return Result::ofNumber(F64(local->fval), Dictionary::Entry::TextPrecision);
   return Result::ofText(local->textValue());
}

/// The local's text as LOAD_VAR_STRING writes it: a number's is written into 'buffer'
/// (ScriptNumbers::TextSize bytes).
inline const char* loadedText(const Dictionary::Entry* local, char* buffer)
{
   if (local->type == Dictionary::Entry::TypeInternalString)
      return local->textBuffer;
   if (local->type == Dictionary::Entry::TypeInternalInt)
   {
      ScriptNumbers::formatInt(buffer, S32(local->ival));
      return buffer;
   }
   if (local->type == Dictionary::Entry::TypeInternalFloat)
   {
      ScriptNumbers::formatFloat(buffer, F64(local->fval), Dictionary::Entry::TextPrecision);
      return buffer;
   }
   return local->textValue();
}

/// Whether the local's text, as its load would write it, is 'text' but for the case of letters (the
/// comparison STRING_COMPARE makes). Out of the running loop, which keeps its registers.
__attribute__((noinline)) bool localTextIs(const Dictionary::Entry* local, const char* text)
{
   char buffer[ScriptNumbers::TextSize];
   return textsEqualNoCase(loadedText(local, buffer), text);
}

/// The eight bytes of 'word' with the letters among them lowered.
inline U64 lowerWord(U64 word)
{
   const U64 high = 0x8080808080808080ull;
   const U64 heptets = word & ~high;
   const U64 fromA = heptets + 0x3f3f3f3f3f3f3f3full; // a byte's top bit: at least 'A'
   const U64 pastZ = heptets + 0x2525252525252525ull; // past 'Z'
   return word | ((fromA & ~pastZ & ~word & high) >> 2);
}

/// lowerKey of a text held in the entry itself, a word at a time (the entry's bytes after the
/// text's end are dropped).
inline bool lowerInlineKey(const char* text, U64 key[2])
{
   const U64 ones = 0x0101010101010101ull, high = 0x8080808080808080ull;
   U64 words[2];
   std::memcpy(words, text, sizeof(words));
   for (U32 i = 0; i < 2; i++)
   {
      // The lowest flagged byte is the first zero byte.
      const U64 zeros = (words[i] - ones) & ~words[i] & high;
      if (zeros)
      {
         key[i] = lowerWord(words[i]) & (((zeros & (0 - zeros)) >> 7) - 1);
         if (i == 0)
            key[1] = 0;
         return true;
      }
      key[i] = lowerWord(words[i]);
   }
   return false;
}

/// textSwitchTarget where the local's text or some case's is 16 bytes or more, or the entry does not
/// hold the text itself: the text as its load writes it, compared with each case in turn.
__attribute__((noinline)) U32 textSwitchSlowly(const Dictionary::Entry* local, const Instruction& at)
{
   char buffer[ScriptNumbers::TextSize];
   const char* text = loadedText(local, buffer);
   U64 key[2];
   const bool keyed = lowerKey(text, key);
   for (U32 i = 0; i < at.caseCount; i++)
   {
      const TextCase& textCase = at.cases[i];
      if (textCase.keyed ? keyed && textCase.key[0] == key[0] && textCase.key[1] == key[1]
                         : !keyed && textsEqualNoCase(text, textCase.text))
         return textCase.onEqual;
   }
   return at.target;
}

/// Where a TextSwitch on 'local' goes: the first case whose constant is the local's text as its load
/// writes it, but for the case of letters, or the switch's target when none is.
__attribute__((noinline)) U32 textSwitchTarget(const Dictionary::Entry* local, const Instruction& at)
{
   static_assert(Dictionary::Entry::InlineTextSize >= 16, "a word-wise read stays in the entry");
   U64 key[2];
   if (__builtin_expect(local->type != Dictionary::Entry::TypeInternalString ||
                            local->textBuffer != local->inlineText ||
                            !lowerInlineKey(local->inlineText, key) || !at.allKeyed,
                        0))
      return textSwitchSlowly(local, at);
   // Every case keyed and the text keyed: a match is two equal words.
   const TextCase* const end = at.cases + at.caseCount;
   for (const TextCase* textCase = at.cases; textCase != end; textCase++)
      if (textCase->key[0] == key[0] && textCase->key[1] == key[1])
         return textCase->onEqual;
   return at.target;
}

/// STRING_TO_FLOAT and STRING_TO_INT of a result that is not a whole number.
__attribute__((noinline)) F64 resultAsFloat(const Result& result)
{
   char buffer[ScriptNumbers::TextSize];
   return F64(ScriptNumbers::parseFloat(result.textIn(buffer)));
}

__attribute__((noinline)) S32 resultAsInt(const Result& result)
{
   char buffer[ScriptNumbers::TextSize];
   return ScriptNumbers::parseSaturatedInt(result.textIn(buffer));
}

/// A text argument: bound as a call binds it, out of the running loop's way. Parameters are bound
/// just after resetLocal made them plain variables without text (pool entries never carry a
/// signal or a constant's mark), so the test for a plain variable is left out.
__attribute__((noinline)) void bindText(Dictionary::Entry* entry, const char* text)
{
   ScriptVariables::bindFreshArgument(entry, text);
}

/// An argument made by FLOAT_TO_STRING or INT_TO_STRING that is not a short whole number.
__attribute__((noinline)) void bindFloatText(Dictionary::Entry* entry, F64 value)
{
   char text[ScriptNumbers::TextSize];
   ScriptNumbers::formatFloat(text, value, 9);
   bindText(entry, text);
}

__attribute__((noinline)) void bindIntText(Dictionary::Entry* entry, S32 value)
{
   char text[ScriptNumbers::TextSize];
   ScriptNumbers::formatInt(text, value);
   bindText(entry, text);
}

/// A local's text as an argument (LOAD_VAR_STRING, PUSH_ARG).
__attribute__((noinline)) void bindLocalText(Dictionary::Entry* entry, const Dictionary::Entry* local)
{
   char text[ScriptNumbers::TextSize];
   bindText(entry, localResult(local).textIn(text));
}

/// Keeps a call's result as an argument of the call around it.
__attribute__((noinline)) void keepCalledArgument(const Result& result)
{
   if (sCalledTop == sCalled.size())
      sCalled.emplace_back();
   CalledArgument& kept = sCalled[sCalledTop++];
   kept.result = result;
   if (result.form == Result::Text)
      kept.text.assign(result.text);
}

/// `%r = f(...);`: the result stored as the interpreter stores it (a whole number it takes without
/// its text as that number).
__attribute__((noinline)) void storeResult(Dictionary::Entry* local, const Result& result)
{
   if (result.form == Result::Whole && ScriptVariables::storeWholeQuickly(local, result.whole))
      return;
   char text[ScriptNumbers::TextSize];
   local->setStringValue(result.textIn(text));
}

/// A kept result as an argument: bound as its text binds.
__attribute__((noinline)) void bindCalled(Dictionary::Entry* entry, const CalledArgument& kept)
{
   char text[ScriptNumbers::TextSize];
   bindText(entry, kept.result.form == Result::Text ? kept.text.c_str() : kept.result.textIn(text));
}

/// A fresh frame's variable, as Dictionary::add makes it. A text it held in the last run that used
/// it is freed now: the interpreter has copied the result that may have been that text.
/// A parameter is made in two halves: the name and the empty text first, then either a whole
/// number (which sets the value itself) or clearValue and the binding of a text.
inline void resetName(Dictionary::Entry* entry, StringTableEntry name, char* emptyText)
{
   if (__builtin_expect(!entry->holdsNoAllocatedText(), 0))
      entry->freeText();
   entry->name = name;
   entry->textBuffer = emptyText;
   entry->bufferLen = 0;
}

inline void clearValue(Dictionary::Entry* entry)
{
   entry->type = Dictionary::Entry::TypeInternalString;
   entry->ival = 0;
   entry->fval = 0;
}

inline void resetLocal(Dictionary::Entry* entry, StringTableEntry name, char* emptyText)
{
   resetName(entry, name, emptyText);
   clearValue(entry);
}

/// Makes the frame of the call 'call' from the frame 'frame': the callee's variables fresh, each
/// parameter bound as the interpreter binds the text its argument makes (a whole number "%d"
/// writes with at most nine digits is kept as that integer, anything else as its text). 'ints' and
/// 'floats' point at the stack tops. Out of the running loop, which keeps its registers.
__attribute__((noinline)) void openFrame(const Instruction& call, Dictionary::Entry* frame,
                                         Dictionary::Entry* calleeFrame, const S64* ints, const F64* floats,
                                         char* emptyText)
{
   const Function* callee = call.callee;
   const U32 localCount = callee->localCount;
   // The parameters are the first locals, in order; each is made fresh as it is bound.
   const U32 parameterCount = callee->parameterCount;
   const Argument* const arguments = call.arguments;
   // Read once: the stores below could be the vector's memory as far as the compiler knows.
   const StringTableEntry* const names = callee->locals.data();
   for (U32 i = 0; i < parameterCount; i++)
   {
      Dictionary::Entry* const parameter = calleeFrame + i;
      resetName(parameter, names[i], emptyText);
      if (__builtin_expect(arguments[i].form == Argument::Float, 1))
      {
         const F64 value = floats[-S32(arguments[i].depth)];
         S32 whole;
         if (__builtin_expect(ScriptNumbers::printsAsInteger(value, 9, &whole), 1))
            ScriptVariables::storeWholePlain(parameter, whole);
         else
         {
            clearValue(parameter);
            bindFloatText(parameter, value);
         }
      }
      else if (arguments[i].form == Argument::Int)
      {
         const S32 whole = S32(ints[-S32(arguments[i].depth)]);
         if (whole > -1000000000 && whole < 1000000000)
            ScriptVariables::storeWholePlain(parameter, whole);
         else
         {
            clearValue(parameter);
            bindIntText(parameter, whole);
         }
      }
      else if (arguments[i].form == Argument::Local)
      {
         // The local's text, and the object it may name with it (see objectAt). A whole number
         // "%d" writes with at most nine digits binds as that integer.
         const Dictionary::Entry* variable = frame + arguments[i].local;
         if (variable->type == Dictionary::Entry::TypeInternalInt && S32(variable->ival) > -1000000000 &&
             S32(variable->ival) < 1000000000)
            ScriptVariables::storeWholePlain(parameter, S32(variable->ival));
         else
         {
            clearValue(parameter);
            bindLocalText(parameter, variable);
         }
         const U32 base = U32(frame - sPool.entries.get());
         sPool.objects[base + U32(calleeFrame - frame) + i] = sPool.objects[base + arguments[i].local];
      }
      else if (arguments[i].form == Argument::Whole)
         ScriptVariables::storeWholePlain(parameter, arguments[i].whole);
      else if (arguments[i].form == Argument::Called)
      {
         const CalledArgument& kept = sCalled[sCalledTop - 1 - arguments[i].depth];
         // A whole number "%d" writes with at most nine digits binds as that integer.
         if (kept.result.form == Result::Whole && kept.result.whole > -1000000000 &&
             kept.result.whole < 1000000000)
            ScriptVariables::storeWholePlain(parameter, kept.result.whole);
         else
         {
            clearValue(parameter);
            bindCalled(parameter, kept);
         }
      }
      else
      {
         clearValue(parameter);
         bindText(parameter, arguments[i].text);
      }
   }
   for (U32 slot = parameterCount; slot < localCount; slot++)
      resetLocal(calleeFrame + slot, names[slot], emptyText);
}

__attribute__((noinline)) void reportOverflow()
{
   Con::errorPrintf("Script call stack overflow");
}

__attribute__((noinline)) void storeFloatSlowly(Dictionary::Entry* entry, F32 value)
{
   entry->storeFloat(value);
}

__attribute__((noinline)) void storeIntSlowly(Dictionary::Entry* entry, S32 value)
{
   entry->storeInt(value);
}

// Field instructions, out of the running loop as the interpreter keeps its own: each calls what the
// interpreter's handlers of the same words call, so that a field ends as they leave it.

/// The object of the parameter 'slot' of the frame at 'frame'.
inline SimObject* objectAt(const Dictionary::Entry* frame, U32 slot)
{
   return sPool.objects[U32(frame - sPool.entries.get()) + slot];
}

/// The entry of the instruction's field on 'object' when one of the instruction's finds holds.
inline SimFieldDictionary::Entry* keptEntry(SimObject* object, const Instruction& at)
{
   if (SimFieldDictionary::Entry* entry = heldEntry(at.finds[0], object, at.field))
      return entry;
   return heldEntry(at.finds[1], object, at.field);
}

/// Keeps the find the field reads and stores have of the instruction's field on 'object' as the
/// instruction's latest, the one before it second.
__attribute__((noinline)) void keepFind(SimObject* object, const Instruction& at)
{
   RememberedField latest{};
   copyRememberedField(object, at.field, &latest);
   if (!latest.object)
      return;
   if (at.finds[0].object != object)
      at.finds[1] = at.finds[0];
   at.finds[0] = latest;
}

/// A field read of a whole number through the instruction's find: true with it.
inline bool keptInteger(SimObject* object, const Instruction& at, S32* integer)
{
   SimFieldDictionary::Entry* entry = keptEntry(object, at);
   return entry && entry->value && SimFieldDictionary::integerOf(entry, integer);
}

/// The entry's whole number when one of the instruction's finds holds and the entry has learnt
/// it is a plain one: the reads' common case, answered without a frame of their own.
inline bool heldInteger(SimObject* object, const Instruction& at, S32* integer)
{
   SimFieldDictionary::Entry* entry = keptEntry(object, at);
   if (!entry || !entry->value || entry->integerState != SimFieldDictionary::IntegerHeld)
      return false;
   *integer = entry->integer;
   return true;
}

__attribute__((noinline)) F64 readFieldFloatSlowly(SimObject* object, const Instruction& at)
{
   S32 integer;
   if (keptInteger(object, at, &integer))
      return F64(F32(integer));
   const F64 value = ScriptFieldAccess::fieldAsFloat(object, at.field);
   keepFind(object, at);
   return value;
}

__attribute__((noinline)) S64 readFieldIntSlowly(SimObject* object, const Instruction& at)
{
   S32 integer;
   if (!keptInteger(object, at, &integer))
   {
      integer = ScriptFieldAccess::fieldAsInt(object, at.field);
      keepFind(object, at);
   }
   return S64(U32(integer));
}

/// LOAD_FIELD_FLOAT and LOAD_FIELD_INT: the whole number of a kept find, as 'ofWhole' reads it,
/// where one holds; else the read of 'slowly'.
template<class Value, Value ofWhole(S32), Value slowly(SimObject*, const Instruction&)>
__attribute__((noinline)) Value readField(const Dictionary::Entry* frame, const Instruction& at)
{
   SimObject* object = objectAt(frame, at.local);
   S32 integer;
   if (heldInteger(object, at, &integer))
      return ofWhole(integer);
   return slowly(object, at);
}

inline F64 floatOfWhole(S32 integer)
{
   return F64(F32(integer));
}

inline S64 intOfWhole(S32 integer)
{
   return S64(U32(integer));
}

/// storeFieldInteger of the whole number 'integer' through the instruction's find.
inline void storeKeptInteger(SimObject* object, const Instruction& at, S32 integer)
{
   char text[ScriptNumbers::TextSize];
   const U32 length = ScriptNumbers::formatInt(text, integer);
   if (SimFieldDictionary::Entry* entry = keptEntry(object, at))
   {
      storeEntryInteger(object, entry, text, length, integer);
      return;
   }
   storeFieldInteger(object, at.field, nullptr, text, integer);
   keepFind(object, at);
}

/// STORE_FIELD_STRING of the text FLOAT_TO_STRING or INT_TO_STRING made, and STORE_FIELD_FLOAT: a
/// whole number of at most nine digits goes in beside its text, as the store of the text learns it.
__attribute__((noinline)) void setFieldFloat(const Dictionary::Entry* frame, const Instruction& at, F64 value)
{
   SimObject* object = objectAt(frame, at.local);
   S32 whole;
   if (__builtin_expect(ScriptNumbers::printsAsInteger(value, 9, &whole), 1))
   {
      storeKeptInteger(object, at, whole);
      return;
   }
   char text[ScriptNumbers::TextSize];
   ScriptNumbers::formatFloat(text, value, 9);
   object->storeFieldValue(at.field, nullptr, text);
}

__attribute__((noinline)) void setFieldInt(const Dictionary::Entry* frame, const Instruction& at, S32 value)
{
   SimObject* object = objectAt(frame, at.local);
   if (__builtin_expect(value > -1000000000 && value < 1000000000, 1))
   {
      storeKeptInteger(object, at, value);
      return;
   }
   char text[ScriptNumbers::TextSize];
   ScriptNumbers::formatInt(text, value);
   object->storeFieldValue(at.field, nullptr, text);
}

/// STORE_FIELD_STRING of a constant text.
__attribute__((noinline)) void setFieldText(const Dictionary::Entry* frame, const Instruction& at)
{
   SimObject* object = objectAt(frame, at.local);
   // An empty text removes the field, which the store does.
   if (at.text[0])
      if (SimFieldDictionary::Entry* entry = keptEntry(object, at))
      {
         storeEntryText(object, entry, at.text);
         return;
      }
   object->storeFieldValue(at.field, nullptr, at.text);
   keepFind(object, at);
}

/// STORE_FIELD_INT: a whole number goes in beside its text.
__attribute__((noinline)) void storeFieldInt(const Dictionary::Entry* frame, const Instruction& at, S32 value)
{
   storeKeptInteger(objectAt(frame, at.local), at, value);
}

/// fieldResult where no find holds a whole number the entry has learnt.
__attribute__((noinline)) Result fieldResultSlowly(SimObject* object, const Instruction& at)
{
   S32 whole;
   if (SimFieldDictionary::Entry* entry = keptEntry(object, at))
   {
      if (!entry->value)
         return Result::ofText("");
      if (SimFieldDictionary::integerOf(entry, &whole) && ScriptVariables::writesAsInteger(entry->value))
         return Result::ofWhole(whole);
      return Result::ofText(entry->value);
   }
   const Result result = ScriptFieldAccess::fieldAsWholeNumber(object, at.field, &whole)
                             ? Result::ofWhole(whole)
                             : Result::ofText(object->lookupFieldValue(at.field, nullptr));
   keepFind(object, at);
   return result;
}

/// LOAD_FIELD_STRING, RETURN_STRING: the field's whole number when its text is the one "%d" writes
/// for it (whoever takes the result as text writes the same text), else its text (which lasts
/// until the field is next written, after the result is read).
__attribute__((noinline)) Result fieldResult(const Dictionary::Entry* frame, const Instruction& at)
{
   SimObject* object = objectAt(frame, at.local);
   const SimFieldDictionary::Entry* entry = keptEntry(object, at);
   if (entry && entry->value && entry->integerState == SimFieldDictionary::IntegerHeld &&
       ScriptVariables::writesAsInteger(entry->value))
      return Result::ofWhole(entry->integer);
   return fieldResultSlowly(object, at);
}

/// Runs 'root' in the frame at 'frame' until it returns; null 'root' only publishes the handlers.
/// 'lastNamed' receives the function of a named block the interpreter would have made current last.
Result execute(Function* root, Dictionary::Entry* frame, U32 intTop, U32 floatTop, U32 depthLeft,
               Function** lastNamed)
{
   // In the order handlerOf numbers them; a function has none of a loop's own kinds.
#define NOT_MADE_ADDRESS(family, name, operation) &&NotMade,
   static const void* const sTable[] = {KIND_HANDLERS(NOT_MADE_ADDRESS, HANDLER_ADDRESS)};
#undef NOT_MADE_ADDRESS
   static_assert(sizeof(sTable) / sizeof(sTable[0]) == sHandlerCount, "one handler per kind and operation");
   if (!root)
   {
      sHandlers = sTable;
      return Result();
   }
   Function* function = root;
   Function* named = root->named ? root : nullptr;
   const Instruction* code = root->code.data();
   const Instruction* at = code;
   S64* const ints = gIntStack;
   F64* const floats = gFloatStack;
   U32 itop = intTop;
   U32 ftop = floatTop;
   Record* const records = sRecords.data();
   U32 depth = 0;
   char* const emptyText = sPool.emptyText;
   Dictionary::Entry* local;
   Result result;

#define DISPATCH goto * at->address
#define NEXT_INSTRUCTION                                                                                     \
   do                                                                                                        \
   {                                                                                                         \
      ++at;                                                                                                  \
      DISPATCH;                                                                                              \
   } while (0)
#define JUMP_IF(condition)                                                                                   \
   do                                                                                                        \
   {                                                                                                         \
      at = (condition) ? code + at->target : at + 1;                                                         \
      DISPATCH;                                                                                              \
   } while (0)
#define SELECT_LOCAL local = frame + at->local
#define STORE(label, store, slow, value)                                                                     \
   label:                                                                                                    \
   SELECT_LOCAL;                                                                                             \
   if (!ScriptVariables::store(local, value))                                                                \
      slow(local, value);                                                                                    \
   NEXT_INSTRUCTION;
#define LOCAL_CONST_BINARY(family, name, op)                                                                 \
   family##name : SELECT_LOCAL;                                                                              \
   floats[++ftop] = F64(local->fval) op at->floatValue;                                                      \
   NEXT_INSTRUCTION;
#define LOCAL_FLOAT_BINARY(family, name, op)                                                                 \
   family##name : SELECT_LOCAL;                                                                              \
   floats[ftop] = F64(local->fval) op floats[ftop];                                                          \
   NEXT_INSTRUCTION;
#define LOCAL_CONST_COMPARE_JUMP(family, name, op)                                                           \
   family##name : SELECT_LOCAL;                                                                              \
   JUMP_IF((F64(local->fval) op at->floatValue) == at->jumpWhen);

   DISPATCH;

PushInt:
   ints[++itop] = at->intValue;
   NEXT_INSTRUCTION;
PushFloat:
   floats[++ftop] = at->floatValue;
   NEXT_INSTRUCTION;
LoadInt:
   SELECT_LOCAL;
   ints[++itop] = S64(S32(local->ival));
   NEXT_INSTRUCTION;
LoadFloat:
   SELECT_LOCAL;
   floats[++ftop] = F64(local->fval);
   NEXT_INSTRUCTION;
   STORE(StoreInt, storeIntQuickly, storeIntSlowly, S32(ints[itop]))
   STORE(StoreFloat, storeFloatQuickly, storeFloatSlowly, F32(floats[ftop]))
   STORE(StoreIntDrop, storeIntQuickly, storeIntSlowly, S32(ints[itop--]))
   STORE(StoreFloatDrop, storeFloatQuickly, storeFloatSlowly, F32(floats[ftop--]))
   FLOAT_OPERATIONS(FLOAT_BINARY, FloatBinary)
   FLOAT_COMPARISONS(FLOAT_COMPARE, FloatCompare)
   INT_OPERATIONS(INT_BINARY, IntBinary)
   PLAIN_HANDLERS
   FLOAT_OPERATIONS(LOCAL_CONST_BINARY, LocalConstBinary)
   FLOAT_OPERATIONS(LOCAL_FLOAT_BINARY, LocalFloatBinary)
   FLOAT_COMPARISONS(LOCAL_CONST_COMPARE_JUMP, LocalConstCompareJump)
   FLOAT_COMPARISONS(FLOAT_COMPARE_JUMP, FloatCompareJump)
LocalTextCompareJump:
   SELECT_LOCAL;
   JUMP_IF(localTextIs(local, at->text) == at->jumpWhen);
TextSwitch:
   SELECT_LOCAL;
   at = code + textSwitchTarget(local, *at);
   DISPATCH;

Invoke:
{
   // Every call counts as a nested script run; at the limit the callee does not run and its
   // result is empty.
   if (__builtin_expect(depth + 1 >= depthLeft, 0))
   {
      reportOverflow();
      ftop -= at->floatArguments;
      itop -= at->intArguments;
      sCalledTop -= at->calledArguments;
      result = Result::ofText("");
      goto consume;
   }
   Function* const callee = at->callee;
   Dictionary::Entry* const calleeFrame = frame + function->localCount;
   openFrame(*at, frame, calleeFrame, ints + itop, floats + ftop, emptyText);
   ftop -= at->floatArguments;
   itop -= at->intArguments;
   sCalledTop -= at->calledArguments;
   records[depth] = Record{at, frame, function, itop, ftop};
   depth++;
   if (callee->named)
      named = callee;
   function = callee;
   frame = calleeFrame;
   code = callee->code.data();
   at = code;
   DISPATCH;
}

FieldFloat:
   floats[++ftop] = readField<F64, floatOfWhole, readFieldFloatSlowly>(frame, *at);
   NEXT_INSTRUCTION;
FieldInt:
   ints[++itop] = readField<S64, intOfWhole, readFieldIntSlowly>(frame, *at);
   NEXT_INSTRUCTION;
FieldSetFloat:
   setFieldFloat(frame, *at, floats[ftop--]);
   NEXT_INSTRUCTION;
FieldSetInt:
   setFieldInt(frame, *at, S32(ints[itop--]));
   NEXT_INSTRUCTION;
FieldStoreFloat:
   setFieldFloat(frame, *at, floats[ftop]);
   NEXT_INSTRUCTION;
FieldStoreInt:
   storeFieldInt(frame, *at, S32(ints[itop]));
   NEXT_INSTRUCTION;
FieldSetText:
   setFieldText(frame, *at);
   NEXT_INSTRUCTION;

ReturnFloat:
   result = Result::ofNumber(floats[ftop], 9);
   goto returned;
ReturnInt:
   result = Result::ofWhole(S32(ints[itop]));
   goto returned;
ReturnLocal:
   SELECT_LOCAL;
   result = localResult(local);
   goto returned;
// A loop's own kind, which the translation of a function never makes.
NotMade:
   AssertFatal(false, "A loop's instruction in a function's code");
ReturnEmpty:
   result = Result::ofText("");
   goto returned;
ReturnWhole:
   result = Result::ofWhole(S32(at->intValue));
   goto returned;
ReturnText:
   result = Result::ofText(at->text);
   goto returned;
ReturnField:
   result = fieldResult(frame, *at);
   goto returned;

returned:
   if (!depth)
   {
      *lastNamed = named;
      return result;
   }
   {
      const Record& record = records[--depth];
      at = record.call;
      frame = record.frame;
      function = record.function;
      code = function->code.data();
      if (function->named)
         named = function;
      itop = record.intTop;
      ftop = record.floatTop;
   }
consume:
   switch (at->conversion)
   {
   case ToFloat:
      floats[++ftop] = result.form == Result::Whole ? F64(F32(result.whole)) : resultAsFloat(result);
      break;
   case ToInt:
      ints[++itop] = S64(U32(result.form == Result::Whole ? result.whole : resultAsInt(result)));
      break;
   case ToNone:
      break;
   case ToArgument:
      keepCalledArgument(result);
      break;
   case ToLocal:
      storeResult(frame + at->local, result);
      break;
   default:
      goto returned;
   }
   NEXT_INSTRUCTION;

#undef DISPATCH
#undef NEXT_INSTRUCTION
#undef JUMP_IF
#undef SELECT_LOCAL
#undef STORE
#undef LOCAL_CONST_BINARY
#undef LOCAL_FLOAT_BINARY
#undef LOCAL_CONST_COMPARE_JUMP
}

void publishHandlers()
{
   execute(nullptr, nullptr, 0, 0, 0, nullptr);
}

/// The result handed back to the interpreter: its text in a buffer that lasts until the next run.
char sResultText[ScriptNumbers::TextSize];
} // namespace

void destroy(Table* table)
{
   if (!table)
      return;
   // The block goes: another may be made at its address.
   for (Known& known : sKnown)
      if (known.table == table)
         known = Known();
   delete table;
}

namespace
{
/// Runs a qualifying function when it and everything it reaches can run now.
__attribute__((always_inline)) inline bool runFunction(Function* root, Call& call)
{
   // The objects the parameters name, where the run uses them as objects.
   SimObject* objects[MaxArguments];
   if (call.argc - 1 < root->parameterCount ||
       !resolveClosure(root, call, Namespace::changeCount(), objects) || breakpointArmed(root))
      return false;
   // Every frame of the run fits on the number stacks and in the entry pool.
   const U64 frames = call.depthLeft;
   if (gIntStackTop + frames * root->closureIntDepth >= ValueStackSize ||
       gFloatStackTop + frames * root->closureFloatDepth >= ValueStackSize)
      return false;
   sPool.reserve(U32(frames * root->closureLocals) + 1);
   if (sRecords.size() < frames)
      sRecords.resize(frames);

   Dictionary::Entry* frame = sPool.entries.get();
   char* const emptyText = sPool.emptyText;
   SimObject** const poolObjects = sPool.objects.get();
   const U32 localCount = U32(root->locals.size());
   const U32 parameterCount = root->parameterCount;
   const U64 objectSlots = root->objectSlots;
   for (U32 i = 0; i < parameterCount; i++)
   {
      resetName(frame + i, root->locals[i], emptyText);
      // A whole number binds as the number its text reads as.
      if (call.wholeMask >> i & 1)
         ScriptVariables::storeWholePlain(frame + i, call.wholes[i + 1]);
      else
      {
         clearValue(frame + i);
         bindText(frame + i, call.argv[i + 1]);
      }
      poolObjects[i] = objectSlots >> i & 1 ? objects[i] : nullptr;
   }
   for (U32 slot = parameterCount; slot < localCount; slot++)
      resetLocal(frame + slot, root->locals[slot], emptyText);

   sCalledTop = 0;
   // As the interpreter does at every entry: the argument buffer starts again.
   gStringStack.resetFunctionOffset();
   sRunCount++;
   // The loops of the functions run on an internal code too.
   if (root->closureLoops)
      ScriptLoopCode::sRunCount++;
   sRunning = true;
   Function* lastNamed = nullptr;
   const Result result = execute(root, frame, gIntStackTop, gFloatStackTop, call.depthLeft, &lastNamed);
   sRunning = false;
   // The current file the calls would have left: the caller's when it has one (the interpreter set
   // it and restores it), else that of the last named block made current.
   const CodeBlock* caller = CodeBlock::running();
   if (!(caller && caller->name) && lastNamed)
   {
      Con::currentFile = lastNamed->block->name;
      Con::currentRoot = lastNamed->block->modPath;
   }
   call.numberHeld = call.numberWanted && result.form == Result::Whole;
   call.number = result.whole;
   // A number handed back as a number needs no text; the text of another whole number the caller
   // writes where it keeps it.
   call.wholeUnwritten = !call.numberHeld && result.form == Result::Whole;
   call.text = call.wholeUnwritten ? nullptr : call.numberHeld ? "" : result.textIn(sResultText);
   return true;
}
} // namespace

bool refusedAgain(const void* function, Namespace* thisNamespace, U32 argc, const char** argv, U32 wholeMask,
                  const S32* wholes, SimObject* methodObject)
{
   const Function* root = static_cast<const Function*>(function);
   // Too few arguments is refused at once by run.
   if (argc - 1 < root->parameterCount || !root->quickRefusal ||
       !resolvedUnder(root, Namespace::changeCount(), thisNamespace))
      return false;
   if (!root->refusedOnObject)
      return true;
   const ObjectKind& kind = root->refusedKind;
   // The object a method call found stands for its first parameter even where the text names
   // several words: no object there is refused too (each use of a missing object is).
   SimObject* object = methodObject;
   if (kind.slot != 0 || !object)
   {
      char whole[ScriptNumbers::TextSize];
      const char* text = argumentText(argv, wholeMask, wholes, kind.slot + 1, whole);
      S32 id;
      bool known = false;
      if (text[0] != '-' && ScriptNumbers::parseShortInteger(text, &id))
         object = SimIdFinds::rememberedObject(SimObjectId(id), &known);
      if (!known)
         object = ScriptFieldAccess::objectOfText(text);
   }
   return kind.describes(object);
}

bool run(Call& call)
{
   if (!ScriptLoopCode::sEnabled || !sEnabled || TelnetDebugger::observesScripts() || gEvalState.traceOn ||
       sRunning || !call.depthLeft)
      return false;
   // One probe answers for a function known not to qualify and for a quick refusal repeated.
   const Known& known = knownSlot(call.block, call.offset);
   Function* root;
   if (known.block == call.block && known.offset == call.offset)
   {
      root = static_cast<Function*>(known.function);
      if (!root || (known.refused && refusedAgain(root, call.thisNamespace, call.argc, call.argv,
                                                  call.wholeMask, call.wholes, call.methodObject)))
         return false;
   }
   else
      root = findFunction(call.block, call.offset);
   return root && runFunction(root, call);
}
} // namespace ScriptNumericCalls
