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
#include "console/numberText.h"
#include "console/numericCode.h"
#include "console/opcodes.h"
#include "console/scriptLoopCode.h"
#include "console/stringStack.h"
#include "console/telnetDebugger.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <vector>

namespace ScriptNumericCalls
{
U32 sRunCount = 0;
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
};

enum Kind : U8
{
   PushInt,
   PushFloat,
   LoadInt,
   LoadFloat,
   StoreInt,
   StoreFloat,
   StoreIntDrop,
   StoreFloatDrop,
   FloatBinary,
   FloatCompare,
   IntBinary,
   IntNot,
   FloatNot,
   IntComplement,
   FloatNeg,
   FloatToInt,
   IntToFloat,
   FloatToNone,
   IntToNone,
   Jump,
   JumpIfFloatFalse,
   JumpIfIntFalse,
   JumpIfFloatTrue,
   JumpIfIntTrue,
   JumpIfFalseKeep,
   JumpIfTrueKeep,
   LocalConstBinary,      // PUSH_FLOAT_CONST, SELECT_VAR, LOAD_VAR_FLOAT, FLOAT_ADD .. FLOAT_DIV
   LocalFloatBinary,      // SELECT_VAR, LOAD_VAR_FLOAT, FLOAT_ADD .. FLOAT_DIV
   LocalConstCompareJump, // ... FLOAT_EQ .. FLOAT_NE, JUMP_IF_INT_FALSE or JUMP_IF_INT_TRUE
   FloatCompareJump,      // FLOAT_EQ .. FLOAT_NE, JUMP_IF_INT_FALSE or JUMP_IF_INT_TRUE
   Invoke,                // CALL_RESOLVE of a plain function and the conversion of its result
   ReturnFloat,           // FLOAT_TO_STRING, RETURN_STRING
   ReturnInt,             // INT_TO_STRING, RETURN_STRING
   ReturnLocal,           // SELECT_VAR, LOAD_VAR_STRING, RETURN_STRING
   ReturnEmpty,
   ReturnWhole, // LOAD_STRING_CONST of a whole number as "%d" writes it, RETURN_STRING
   ReturnText,  // LOAD_STRING_CONST, RETURN_STRING
   KindCount,
};

/// What the word after a call does with its result.
enum Conversion : U8
{
   ToFloat,
   ToInt,
   ToNone,
   /// RETURN_STRING: the result is the caller's too.
   PassOn,
};

struct Function;

/// One argument of a call: a number left on its stack by the code that made it, 'depth' below the
/// stack's top when the call starts, the text of a local (the local 'depth'), or a constant text
/// ('whole' when it is a whole number as "%d" writes it).
struct Argument
{
   enum Form : U8
   {
      Float,
      Int,
      Local,
      Whole,
      Text,
   };
   Form form = Float;
   U16 depth = 0;
   S32 whole = 0;
   const char* text = nullptr;
};

/// A call of a plain function, resolved when a run starts.
struct Site
{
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
   /// A call's function and arguments, filled in by the resolution.
   Function* callee = nullptr;
   const Argument* arguments = nullptr;
   /// The numbers a call takes off the stacks.
   U16 floatArguments = 0;
   U16 intArguments = 0;
};

struct Function
{
   CodeBlock* block = nullptr;
   std::vector<Instruction> code;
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

   /// The namespace change count the calls were resolved under; 'resolved' says whether they were.
   bool resolved = false;
   U32 resolvedAt = 0;
   /// The functions a run from here reaches, with what they need, valid under 'closureAt'.
   bool closureKnown = false;
   bool closureUsable = false;
   U32 closureAt = 0;
   std::vector<Function*> closure;
   U32 closureLocals = 0;
   U32 closureIntDepth = 0;
   U32 closureFloatDepth = 0;
   bool closureLoops = false;
   U32 visit = 0;
};

/// Words of the instructions a function may hold; 0 for every other opcode.
U32 functionWordSize(U32 opcode)
{
   if (const U32 size = supportedSize(opcode))
      return size;
   if (opcode == OP_LOAD_STRING_CONST)
      return 2;
   if (opcode == OP_CALL_RESOLVE)
      return 6;
   switch (opcode)
   {
   case OP_LOAD_VAR_STRING:
   case OP_FLOAT_TO_STRING:
   case OP_INT_TO_STRING:
   case OP_STRING_TO_INT:
   case OP_STRING_TO_FLOAT:
   case OP_STRING_TO_NONE:
   case OP_PUSH_ARG:
   case OP_BEGIN_CALL_ARGS:
   case OP_RETURN_STRING:
   case OP_RETURN_EMPTY:
      return 1;
   default:
      return 0;
   }
}

// Handlers: one per kind, and one per operation for the kinds that carry one.
U32 operationsOf(Kind kind)
{
   switch (kind)
   {
   case FloatBinary:
   case LocalConstBinary:
   case LocalFloatBinary:
      return sFloatOperations;
   case FloatCompare:
   case FloatCompareJump:
   case LocalConstCompareJump:
      return sFloatComparisons;
   case IntBinary:
      return sIntOperations;
   default:
      return 1;
   }
}

/// The handler addresses of the running loop, in the order handlerOf numbers them.
const void* const* sHandlers = nullptr;

bool ends(const Instruction& instruction)
{
   return instruction.kind >= ReturnFloat || (instruction.kind == Invoke && instruction.conversion == PassOn);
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
      if (!mOpenCalls.empty() || !resolveJumps() || !measureDepths() || !checkAssignments())
         return nullptr;
      for (U32 i = 0; i < mBlock->lineBreakPairCount; i++)
      {
         const U32 ip = mBlock->lineBreakPairs[2 * i + 1];
         if (ip >= mStart && ip < mEnd)
            mFunction->lineStarts.push_back(ip);
      }
      mFunction->localCount = U32(mFunction->locals.size());
      for (Instruction& instruction : mFunction->code)
      {
         instruction.handler = handlerOf(instruction, operationsOf);
         instruction.address = sHandlers[instruction.handler];
      }
      return std::move(mFunction);
   }

private:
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
             kind == LocalFloatBinary || kind == LocalConstCompareJump;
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
         *size = translateCall(ip);
         return true;
      case OP_RETURN_EMPTY:
         add(Instruction{ReturnEmpty}, ip);
         *size = 1;
         return true;
      case OP_LOAD_STRING_CONST:
         *size = translateConstantResult(ip);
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
      if (opcodeFollowing(ip + 3) == OP_LOAD_VAR_STRING)
      {
         if (opcodeFollowing(ip + 4) == OP_PUSH_ARG)
         {
            // The variable must be there when the argument is taken.
            mSelectionIp = ip;
            if (made.creates || !addLocalArgument(made))
               return 0;
            mLocalArguments.push_back(PendingRead{ip, made.local});
            return 5;
         }
         if (opcodeFollowing(ip + 4) != OP_RETURN_STRING)
            return 0;
         made.kind = ReturnLocal;
         add(made, ip);
         return 5;
      }
      const U32 size = translateUse(ip, ip + 3, opcodeFollowing(ip + 3), made);
      return size ? size + 3 : 0;
   }

   /// A constant text returned or passed: a whole number that reads back as its text is handed on
   /// as that.
   U32 translateConstantResult(U32 ip)
   {
      const char* text = mBlock->functionStrings + mReader.word(ip + 1);
      S32 whole = 0;
      char written[ScriptNumbers::TextSize];
      const bool isWhole = ScriptNumbers::parseShortInteger(text, &whole) &&
                           ScriptNumbers::formatInt(written, whole) && std::strcmp(written, text) == 0;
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
      argument.depth = selection.local;
      mOpenCalls.back().push_back(argument);
      addNothing(mSelectionIp);
      return true;
   }

   /// A store to a local whose text an open call has taken as an argument would change it.
   bool takenAsArgument(U16 local) const
   {
      for (const std::vector<Argument>& call : mOpenCalls)
         for (const Argument& argument : call)
            if (argument.form == Argument::Local && argument.depth == local)
               return true;
      return false;
   }

   U32 translateCall(U32 ip)
   {
      if (mOpenCalls.empty() || mReader.word(ip + 5) != CallFunction)
         return 0;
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
      default:
         return 0;
      }
      Site site;
      site.name = mReader.identAt(ip + 1);
      site.nameSpace = mReader.identAt(ip + 3);
      if (!site.name)
         return 0;
      site.arguments = std::move(mOpenCalls.back());
      mOpenCalls.pop_back();
      // Each argument's place below the stack tops when the call starts.
      U16 floatsAbove = 0, intsAbove = 0;
      for (auto argument = site.arguments.rbegin(); argument != site.arguments.rend(); ++argument)
         if (argument->form == Argument::Float || argument->form == Argument::Int)
            argument->depth = argument->form == Argument::Int ? intsAbove++ : floatsAbove++;
      made.site = U32(mFunction->sites.size());
      made.floatArguments = floatsAbove;
      made.intArguments = intsAbove;
      mFunction->sites.push_back(std::move(site));
      add(made, ip);
      return 7;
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
      switch (instruction.kind)
      {
         PLAIN_EFFECTS
      case ReturnInt:
         *needInts = 1;
         break;
      case ReturnFloat:
         *needFloats = 1;
         break;
      case Invoke:
         *needInts = instruction.intArguments;
         *needFloats = instruction.floatArguments;
         *ints = -S32(instruction.intArguments) + (instruction.conversion == ToInt ? 1 : 0);
         *floats = -S32(instruction.floatArguments) + (instruction.conversion == ToFloat ? 1 : 0);
         break;
      default:
         break;
      }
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
         if (usesLocal(instruction.kind))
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

   static bool usesLocal(Kind kind) { return selects(kind) || kind == ReturnLocal; }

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
   Table*& table = ScriptLoopCode::functionTable(block);
   if (!table)
      table = new Table;
   auto found = table->functions.find(offset);
   if (found == table->functions.end())
      found = table->functions.emplace(offset, Translator(block, offset).translate()).first;
   knownSlot(block, offset) = Known{block, offset, found->second.get(), table};
   return found->second.get();
}

inline Function* functionAt(CodeBlock* block, U32 offset)
{
   const Known& known = knownSlot(block, offset);
   if (known.block == block && known.offset == offset)
      return static_cast<Function*>(known.function);
   return findFunction(block, offset);
}

/// The function a call site reaches now, when it qualifies for the call: null otherwise, with
/// 'lasting' false when the miss may end without the namespaces changing (a namespace made later).
Function* resolveSite(const Site& site, bool* lasting)
{
   Namespace* ns = site.nameSpace ? Namespace::findExisting(site.nameSpace) : Namespace::global();
   NamespaceEntry* entry = ns ? ns->entryNamed(site.name) : nullptr;
   if (!entry)
   {
      *lasting = false;
      return nullptr;
   }
   if (entry->mType != NamespaceEntry::ConsoleFunctionType || !entry->mFunctionOffset || !entry->mCode)
      return nullptr;
   Function* callee = functionAt(entry->mCode, entry->mFunctionOffset);
   // Parameters the call does not pass are missing variables in the callee.
   if (!callee || site.arguments.size() < callee->parameterCount)
      return nullptr;
   return callee;
}

bool resolveCalls(Function* function, U32 changeCount, bool* lasting)
{
   if (function->resolved && function->resolvedAt == changeCount)
      return true;
   for (Instruction& instruction : function->code)
      if (instruction.kind == Invoke)
      {
         const Site& site = function->sites[instruction.site];
         instruction.callee = resolveSite(site, lasting);
         if (!instruction.callee)
         {
            function->resolved = false;
            return false;
         }
         instruction.arguments = site.arguments.data();
      }
   function->resolved = true;
   function->resolvedAt = changeCount;
   return true;
}

U32 sVisitStamp = 0;

/// Resolves every function a run from 'root' reaches; false when one does not qualify.
bool resolveClosure(Function* root, U32 changeCount)
{
   if (root->closureKnown && root->closureAt == changeCount)
      return root->closureUsable;
   const U32 stamp = ++sVisitStamp;
   root->closure.clear();
   root->closureLocals = root->closureIntDepth = root->closureFloatDepth = 0;
   root->closureLoops = false;
   bool lasting = true;
   bool usable = true;
   std::vector<Function*> pending{root};
   while (!pending.empty() && usable)
   {
      Function* function = pending.back();
      pending.pop_back();
      if (function->visit == stamp)
         continue;
      function->visit = stamp;
      root->closure.push_back(function);
      root->closureLocals = std::max(root->closureLocals, U32(function->locals.size()));
      root->closureIntDepth = std::max(root->closureIntDepth, function->intDepth);
      root->closureFloatDepth = std::max(root->closureFloatDepth, function->floatDepth);
      root->closureLoops = root->closureLoops || function->loops;
      usable = resolveCalls(function, changeCount, &lasting);
      if (usable)
         for (const Instruction& instruction : function->code)
            if (instruction.kind == Invoke)
               pending.push_back(instruction.callee);
   }
   root->closureUsable = usable;
   root->closureKnown = usable || lasting;
   root->closureAt = changeCount;
   return usable;
}

bool breakpointArmed(const Function* root)
{
   for (const Function* function : root->closure)
      for (const U32 ip : function->lineStarts)
         if (function->block->code[ip] == OP_BREAKPOINT)
            return true;
   return false;
}

/// The variable entries of the frames of a run, reused from run to run. An entry keeps a text too
/// long to hold itself until a later run takes the entry again (see resetLocal).
struct EntryPool
{
   std::unique_ptr<Dictionary::Entry[]> entries;
   U32 size = 0;
   char* emptyText = nullptr;

   void reserve(U32 needed)
   {
      if (needed <= size)
         return;
      for (U32 i = 0; i < size; i++)
         entries[i].freeText();
      entries.reset(new Dictionary::Entry[needed]);
      for (U32 i = 0; i < needed; i++)
         entries[i].init(nullptr);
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

/// The text of a variable as LOAD_VAR_STRING reads it.
Result localResult(const Dictionary::Entry* local)
{
   if (local->type == Dictionary::Entry::TypeInternalInt)
      return Result::ofWhole(S32(local->ival));
   if (local->type == Dictionary::Entry::TypeInternalFloat)
      return Result::ofNumber(F64(local->fval), Dictionary::Entry::TextPrecision);
   return Result::ofText(local->textValue());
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

/// A text argument: bound as a call binds it, out of the running loop's way.
__attribute__((noinline)) void bindText(Dictionary::Entry* entry, const char* text)
{
   ScriptVariables::bindArgument(entry, text);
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

/// A fresh frame's variable, as Dictionary::add makes it. A text it held in the last run that used
/// it is freed now: the interpreter has copied the result that may have been that text.
inline void resetLocal(Dictionary::Entry* entry, StringTableEntry name, char* emptyText)
{
   if (__builtin_expect(!entry->holdsNoAllocatedText(), 0))
      entry->freeText();
   entry->name = name;
   entry->type = Dictionary::Entry::TypeInternalString;
   entry->textBuffer = emptyText;
   entry->bufferLen = 0;
   entry->ival = 0;
   entry->fval = 0;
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
   for (U32 slot = 0; slot < localCount; slot++)
      resetLocal(calleeFrame + slot, callee->locals[slot], emptyText);
   // The parameters are the first locals, in order.
   const U32 parameterCount = callee->parameterCount;
   const Argument* const arguments = call.arguments;
   for (U32 i = 0; i < parameterCount; i++)
   {
      Dictionary::Entry* const parameter = calleeFrame + i;
      if (__builtin_expect(arguments[i].form == Argument::Float, 1))
      {
         const F64 value = floats[-S32(arguments[i].depth)];
         S32 whole;
         if (__builtin_expect(ScriptNumbers::printsAsInteger(value, 9, &whole), 1))
            ScriptVariables::storeWholePlain(parameter, whole);
         else
            bindFloatText(parameter, value);
      }
      else if (arguments[i].form == Argument::Int)
      {
         const S32 whole = S32(ints[-S32(arguments[i].depth)]);
         if (whole > -1000000000 && whole < 1000000000)
            ScriptVariables::storeWholePlain(parameter, whole);
         else
            bindIntText(parameter, whole);
      }
      else if (arguments[i].form == Argument::Local)
         bindLocalText(parameter, frame + arguments[i].depth);
      else if (arguments[i].form == Argument::Whole)
         ScriptVariables::storeWholePlain(parameter, arguments[i].whole);
      else
         bindText(parameter, arguments[i].text);
   }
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

/// Runs 'root' in the frame at 'frame' until it returns; null 'root' only publishes the handlers.
/// 'lastNamed' receives the function of a named block the interpreter would have made current last.
Result execute(Function* root, Dictionary::Entry* frame, U32 intTop, U32 floatTop, U32 depthLeft,
               Function** lastNamed)
{
   // clang-format off
   static const void* const sTable[] = {
       &&PushInt, &&PushFloat, &&LoadInt, &&LoadFloat,
       &&StoreInt, &&StoreFloat, &&StoreIntDrop, &&StoreFloatDrop,
       FLOAT_OPERATIONS(HANDLER_ADDRESS, FloatBinary)
       FLOAT_COMPARISONS(HANDLER_ADDRESS, FloatCompare)
       INT_OPERATIONS(HANDLER_ADDRESS, IntBinary)
       &&IntNot, &&FloatNot, &&IntComplement, &&FloatNeg,
       &&FloatToInt, &&IntToFloat, &&FloatToNone, &&IntToNone,
       &&Jump, &&JumpIfFloatFalse, &&JumpIfIntFalse, &&JumpIfFloatTrue,
       &&JumpIfIntTrue, &&JumpIfFalseKeep, &&JumpIfTrueKeep,
       FLOAT_OPERATIONS(HANDLER_ADDRESS, LocalConstBinary)
       FLOAT_OPERATIONS(HANDLER_ADDRESS, LocalFloatBinary)
       FLOAT_COMPARISONS(HANDLER_ADDRESS, LocalConstCompareJump)
       FLOAT_COMPARISONS(HANDLER_ADDRESS, FloatCompareJump)
       &&CallFunction, &&ReturnFloat, &&ReturnInt, &&ReturnLocal, &&ReturnEmpty,
       &&ReturnWhole, &&ReturnText,
   };
   // clang-format on
   static_assert(sizeof(sTable) / sizeof(sTable[0]) == KindCount + 3 * (sFloatOperations - 1) +
                                                           3 * (sFloatComparisons - 1) + (sIntOperations - 1),
                 "one handler per kind and operation");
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

CallFunction:
{
   // Every call counts as a nested script run; at the limit the callee does not run and its
   // result is empty.
   if (__builtin_expect(depth + 1 >= depthLeft, 0))
   {
      reportOverflow();
      ftop -= at->floatArguments;
      itop -= at->intArguments;
      result = Result::ofText("");
      goto consume;
   }
   Function* const callee = at->callee;
   Dictionary::Entry* const calleeFrame = frame + function->localCount;
   openFrame(*at, frame, calleeFrame, ints + itop, floats + ftop, emptyText);
   ftop -= at->floatArguments;
   itop -= at->intArguments;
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
ReturnEmpty:
   result = Result::ofText("");
   goto returned;
ReturnWhole:
   result = Result::ofWhole(S32(at->intValue));
   goto returned;
ReturnText:
   result = Result::ofText(at->text);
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
__attribute__((noinline)) bool runFunction(Function* root, Call& call)
{
   if (call.argc - 1 < root->parameterCount || !resolveClosure(root, Namespace::changeCount()) ||
       breakpointArmed(root))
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
   const U32 localCount = U32(root->locals.size());
   for (U32 slot = 0; slot < localCount; slot++)
      resetLocal(frame + slot, root->locals[slot], sPool.emptyText);
   for (U32 i = 0; i < root->parameterCount; i++)
      bindText(frame + i, call.argv[i + 1]);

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
   call.text = result.textIn(sResultText);
   return true;
}
} // namespace

bool run(Call& call)
{
   if (!ScriptLoopCode::sEnabled || !sEnabled || TelnetDebugger::instance() || gEvalState.traceOn ||
       sRunning || !call.depthLeft)
      return false;
   Function* root = functionAt(call.block, call.offset);
   return root && runFunction(root, call);
}
} // namespace ScriptNumericCalls
