#pragma once

// The compiled form of a block's words: what the interpreter runs of them on internal code, in two
// modes over one instruction set and one instruction record. A loop region, from a backward jump's
// target to that jump, runs on the interpreter's variables and hands back to it before what it does
// not run (compiledFormRegions.cpp); a whole function runs on frames of its own, and calls between
// such functions go from one function's code straight to the other's (compiledFormEval.cpp, which
// holds the one evaluator of both modes). compiledForm.cpp translates the words, once per block,
// by one table of the opcodes taken; the block owns what was translated (CodeBlock::compiled).

#include "console/consoleDictionary.h"
#include "console/consoleInternal.h"
#include "console/joinedNames.h"
#include "console/numberText.h"
#include "console/opcodes.h"
#include "console/simIdFinds.h"
#include "console/simObject.h"
#include "console/stringStack.h"
#include "console/variableStores.h"
#include "core/strings/stringFunctions.h"
#include "platform/types.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

class CodeBlock;
class Namespace;
class NamespaceEntry;
class SimObject;

// Loop regions. A loop is translated at the first backward jump that reaches it, from that jump's
// target to the jump, by the one table of the opcodes the compiled form takes; a word a region does
// not run (a field, a return) becomes a hand-back to the interpreter there, and a loop none of
// whose turns runs without handing back stays with the interpreter. A region runs on the
// interpreter's number stacks and variables (locals, their indexed elements, global arrays' elements
// and plain globals), makes its calls (of script functions on the whole-function code when it takes
// them, of native functions as the interpreter calls them) and leaves before any instruction it
// cannot finish alone, with the stacks, the selected variable and the string stack's top as the
// interpreter would have them there. A loop that hands back, or has calls refused, after few turns
// run after run is left to the interpreter while the namespaces stay as they are; a run that left
// on a value past its first word counts so only when the interpreter made no variable before the
// loop came back (one that did went on to make what the run left before: a table's new key).
namespace ScriptMachine
{
struct Instruction;

/// Arguments a call hands over (the string stack's argument vector holds the name and these).
constexpr U32 MaxArguments = StringStack::MaxArgs - 1;

/// Loops and whole functions run on the compiled form ("$Con::compiledForm"); off, the interpreter
/// runs every instruction.
extern bool sCompiledForm;
/// Loops entered so far, and runs of whole numeric functions with loops (compiledForm.h):
/// tests check that their loops ran on an internal code.
extern U32 sLoopRuns;
/// Loop runs that readied the loop's instructions anew: tests check that a run on the variables the
/// last one readied them for keeps what it readied.
extern U32 sLoopReadyings;

/// What a loop run takes and gives back.
struct LoopRun
{
   /// In: the target of the backward jump. Out: where the interpreter goes on.
   U32 ip = 0;
   /// The number stack tops, in and out.
   U32 intTop = 0;
   U32 floatTop = 0;
   /// Out: the last variable selected, null when the loop selected none.
   Dictionary::Entry* selected = nullptr;
   /// The entry of local 'name' as the interpreter would select it, or null when the interpreter
   /// must do the selection (missing, or not a plain variable).
   Dictionary::Entry* (*findLocal)(void* context, StringTableEntry name) = nullptr;
   void* context = nullptr;
   /// The number of the interpreter's invocation the loop runs in (ScriptMachine::invocationNumber),
   /// for the elements of several indices it keeps.
   U64* invocation = nullptr;
   /// The running function's frame when it has the indexed bases of its layout, else null (an
   /// element's load or store then leaves to the interpreter).
   Dictionary* elements = nullptr;
   /// With 'elements', the frame's places (Dictionary::slotArray): the loop's locals that have a
   /// place are found there, the others by findLocal.
   Dictionary::Entry* slots = nullptr;
   /// The code runs in a function's body, where no statement's text is read after it, and makes
   /// its calls: loops that call functions run only there.
   bool inFunction = false;
   /// The script runs that may still be nested below the running one, for the loop's calls.
   U32 depthLeft = 0;
   /// The string constants of the code running.
   const char* strings = nullptr;
   /// The block running (run sets it).
   CodeBlock* block = nullptr;
};

/// Runs the loop that starts at run.ip, when there is one and no breakpoint is armed in it; false
/// (and nothing changed) otherwise. 'floats' is the float table of the code running.
bool runLoop(CodeBlock* block, const F64* floats, LoopRun& run);

/// The translated loops of a block, made on first use.
struct LoopTable;
void destroyLoops(LoopTable* table);

// Whole functions. A script function runs on the compiled form when its whole body translates (by
// the same table: number work, text tests and switch$ cases, text copies and constant texts, plain
// globals and global arrays' elements, fields of the objects its parameters name, returns) and it
// calls only script functions that do too (plain functions, methods of those objects, Parent::)
// and plain native functions registered as running no script (the reading functions: texts and
// numbers in, a result out), with arguments made of numbers, locals, constants or other such calls'
// results. A call of such a function from the interpreter runs it, and every function it calls, on
// frames of flat variable entries; nothing inside such a run can run script or other native code (a
// run whose objects have static fields, change logging or methods routed elsewhere is refused), so
// the functions and objects it reaches are resolved when it starts; what the run leaves (texts,
// fields, results, messages) is what the interpreter leaves. A function that calls any other native
// function stays with the interpreter, and its loops run as regions. A run may also use fields of
// objects that came from fields or results: each is found where it is first used, and when one is
// missing or not plain, a run of functions that leave no effect (they only read fields and work on
// their frames) stops and the interpreter makes the call from its start; any other run hands its
// frames over to the interpreter's invocations there, which go on from the start of the statement
// (every frame around it after its call), so it finds objects only where that can be done.
/// Runs entered so far: tests check that their functions ran on the internal code.
extern U32 sWholeRuns;
/// Runs that handed their frames over to the interpreter mid-run (tests check that they did).
extern U32 sHandOvers;
/// Calls of whole functions that readied a store of local arrays (tests check that their elements
/// were kept by the run).
extern U32 sLocalArrayStores;
/// Resolutions of what a run reaches (tests check that repeated runs are not resolved again).
extern U32 sResolutions;
/// Method calls whose callee a run picked for an object it found as it went (tests check which way
/// a call's callee is taken).
extern U32 sFoundMethodPicks;
/// Rows of global elements of two indices whose first index is a text, named by a whole run's
/// intern of their joined name (tests check that a row named by the same text again is kept).
extern U32 sJoinedTextRowsNamed;
/// Sets of object kinds kept for a function checked against a call's objects (tests check that a
/// call on objects of kinds seen before finds their set without walking the others).
extern U32 sKindSetsChecked;
/// Whole functions run on the internal code (when sCompiledForm too); tests turn it off
/// to run loops on the loop code alone.
extern bool sWholeFunctions;

/// A call of a script function from the interpreter. The pointers come first, then the numbers and
/// the flags, so that the record has no padding: the interpreter fills it on every call, and a
/// record with holes is cleared whole before its members are written.
struct WholeCall
{
   /// The function: its block and the offset of its declaration's operands.
   CodeBlock* block = nullptr;
   /// The namespace the function was found in (its Parent:: calls look in its parents).
   Namespace* thisNamespace = nullptr;
   /// The arguments as the interpreter hands them (argv[0] is the function's name).
   const char** argv = nullptr;
   /// See wholeMask.
   const S32* wholes = nullptr;
   /// For a method call, the object the interpreter found by argv[1] (as an object selection finds
   /// it, but for a text of several words, which a selection refuses).
   SimObject* methodObject = nullptr;
   /// Out: the result text (the interpreter copies it at once), or the whole number when
   /// 'numberHeld'. With 'wholeUnwritten' the result is the whole number 'number', whose text the
   /// caller writes where it keeps it ('text' is null).
   const char* text = nullptr;
   U32 offset = 0;
   U32 argc = 0;
   /// Bit i - 1 set: argv[i] is the whole number wholes[i], whose text is not written (argv[i] is
   /// the empty text).
   U32 wholeMask = 0;
   /// The script runs that may still be nested (the call itself counts as one).
   U32 depthLeft = 0;
   /// Out: see 'text'.
   S32 number = 0;
   /// The caller takes a whole-number result without its text.
   bool numberWanted = false;
   /// Out: see 'text'.
   bool numberHeld = false;
   bool wholeUnwritten = false;
   /// Out: the whole number is a returned constant's, which the interpreter holds as its text.
   bool numberWritten = false;
   /// Out: the function's code never runs whole (whatever the namespaces, objects or switches), so
   /// the caller may send its later calls straight to the interpreter.
   bool neverWhole = false;
};

/// A local of a whole run's frame handed over to the interpreter: its name and plain value (a
/// whole number, a float or a text, by 'type' as Dictionary::Entry has it).
struct HandedLocal
{
   StringTableEntry name = nullptr;
   S32 type = 0;
   U32 ival = 0;
   F32 fval = 0;
   std::string text;
};

/// A whole run's frame handed over to the interpreter mid-run: an invocation of the function
/// declared at 'offset' of 'block' (found in 'nameSpace' by 'name') with the frame's locals, going on
/// at 'ip': a statement's start, an instruction's own words (the numbers and a call's arguments its
/// statement's words before it left kept), or the word after a call, whose result 'called' is then
/// (null otherwise; with 'calledHeld' the whole number 'calledNumber' without its text). 'numberWanted':
/// its caller takes a whole-number result without its text, as a call from script asks it.
struct HandedFrame
{
   CodeBlock* block = nullptr;
   Namespace* nameSpace = nullptr;
   StringTableEntry name = nullptr;
   U32 offset = 0;
   U32 ip = 0;
   std::vector<HandedLocal> locals;
   const char* called = nullptr;
   S32 calledNumber = 0;
   bool calledHeld = false;
   bool numberWanted = false;
   /// The numbers the words of the statement before the call left on the stacks above the frame's
   /// tops (Instruction::keepsNumbers), there as the interpreter goes on, and an integer constant
   /// pushed after them where 'constantKept'.
   U32 intsKept = 0;
   U32 floatsKept = 0;
   bool constantKept = false;
   S64 keptConstant = 0;
   /// A frame that goes on at a call's word (not after a call): the texts of the call's arguments,
   /// pushed as its frame where 'pushesArguments', above the numbers kept. One that goes on after a
   /// call that opens its outer call's frame (Instruction::opensOuterFrame) pushes that frame empty.
   std::vector<std::string> arguments;
   bool pushesArguments = false;
};

/// Runs the rest of the function of 'frame' on the interpreter, from the stack tops gIntStackTop
/// and gFloatStackTop; returns its result text as the interpreter returns a call's, or with
/// '*numberHeld' the whole number '*number' without its text.
const char* resumeOnInterpreter(const HandedFrame& frame, bool* numberHeld, S32* number);
/// The argument vector of such an invocation: its opening puts the frame's locals into its own
/// frame 'frame', and goes on at the ip takeHandedFrame returns; there it first takes the result
/// of the call it goes on after (lastHandedFrame's).
extern const char* handedArguments[1];
U32 takeHandedFrame(Dictionary* frame);
const HandedFrame& lastHandedFrame();
/// resumeOnInterpreter's invocation of the interpreter with 'argv' (handedArguments).
const char* interpretHanded(const HandedFrame& frame, const char** argv, bool* numberHeld, S32* number);
/// Whether the words at 'ip' of 'block', after a call, take its result as a number (a call from
/// script then asks a script function for a whole number without its text); 'passNumber': the
/// calling function was asked so itself.
bool callResultWanted(CodeBlock* block, U32 ip, bool passNumber);

/// Runs the call on the internal code when the function and everything it calls qualify and
/// nothing could observe the frames it does not make (no debugger, no trace, no armed
/// breakpoint); false, with nothing done, otherwise. A function known not to qualify, or whose
/// call is refused as its last one was, costs one probe of the Known slots and a few compares.
bool runWhole(WholeCall& call);

/// What came of a loop region's call offered to runForRegion.
enum RegionRun : U8
{
   Ran,
   /// The interpreter must make the call: nothing changed that it would not.
   Refused,
   /// The verdict depends on what the arguments' texts name: the call goes through run.
   ByTexts,
};

/// Runs a loop region's call 'at' of a script function (its 'block', 'offset' and 'thisNamespace' set,
/// with 'methodObject', 'numberWanted' and 'depthLeft') as run runs it, when the function's last
/// verdict holds for the call without the arguments' texts: each parameter bound straight from its
/// argument's source in the region's run (the stacks' tops 'itop' and 'ftop', the frame's
/// 'elements'), the result handed to 'call' as run hands it.
RegionRun runForRegion(WholeCall& call, const Instruction& at, const S64* ints, const F64* floats, U32 itop,
                       U32 ftop, Dictionary* elements);

/// The functions asked for lately, qualifying or not, by block and offset, so that the call of a
/// function known not to qualify costs a call one probe.
struct Known
{
   CodeBlock* block = nullptr;
   U32 offset = 0;
   /// The function's last call was refused in a way refusedAgain checks.
   bool refused = false;
   /// Null when the function does not qualify.
   void* function = nullptr;
   /// The block's table, which owns the function.
   void* table = nullptr;
};
const U32 KnownSlots = 64;
extern Known sKnown[KnownSlots];

inline Known& knownSlot(CodeBlock* block, U32 offset)
{
   // Functions of one block differ in their offsets, blocks in their addresses' higher bits.
   return sKnown[(U32(reinterpret_cast<uintptr_t>(block) >> 6) ^ offset) & (KnownSlots - 1)];
}

/// True when the call of the qualifying 'function' of a Known slot (marked 'refused' by the
/// resolution that refused its last call), found in 'thisNamespace', with the
/// arguments in 'argv' (argv[0] is its name; those in 'wholeMask' are the whole numbers of
/// 'wholes', as in WholeCall) and, for a method call, the object the interpreter found, is refused as
/// that call was: the namespaces, the functions the calls reached and the object the verdict
/// depends on are as they were.
bool refusedAgain(const void* function, Namespace* thisNamespace, U32 argc, const char** argv, U32 wholeMask,
                  const S32* wholes, SimObject* methodObject);

/// The translated functions of a block, made on first use.
struct WholeTable;
/// Why the whole function whose declaration's operands are at 'offset' of 'block' does not run on
/// the compiled form (translating it when it was not yet): the check that refused it, and the
/// word where that shows; empty when it is taken.
std::string wholeRefusal(CodeBlock* block, U32 offset);
/// Each function and loop refused as it is first translated is named in the console with its
/// reason (VL2_COMPILED_FORM_REFUSALS=1 in the environment sets it as the process starts).
extern bool sReportRefusals;
void destroyWholes(WholeTable* table);
inline bool isJump(U32 opcode)
{
   return opcode >= OP_JUMP_IF_FLOAT_FALSE && opcode <= OP_JUMP;
}

/// The one instruction set of the internal codes, defined once in SCRIPT_KINDS: the kinds both
/// codes have, then those of loops (which run on the interpreter's variables and leave to it), then
/// those of whole functions (which run on frames of their own). Each code translates to the kinds
/// it runs; the enumeration, the stack effects and the evaluator's handler tables are made from
/// the list, a kind a code never makes pointing at a stop of its own.
///
/// X(Kind, family, mode, effect): the family gives one handler per operation of that family
/// (Single: one; FloatArithmetic, FloatComparison, IntOperation: the opcodes.h families); the mode
/// says which code runs it (Both, Region, Whole; Element: regions on a frame's indexed bases,
/// functions and regions on global arrays' elements, each with its own handlers); the effect is
/// what it needs on the integer and float stacks and how it changes them, EFFECT(needInts,
/// needFloats, ints, floats), or AS(NAME) for the opcode whose words it runs.
#define SCRIPT_KINDS(X)                                                                                      \
   X(PushInt, Single, Both, EFFECT(0, 0, 1, 0))                                                              \
   X(PushFloat, Single, Both, EFFECT(0, 0, 0, 1))                                                            \
   /* SELECT_VAR, LOAD_VAR_INT or LOAD_VAR_FLOAT */                                                          \
   X(LoadInt, Single, Both, EFFECT(0, 0, 1, 0))                                                              \
   X(LoadFloat, Single, Both, EFFECT(0, 0, 0, 1))                                                            \
   /* SELECT_VAR, STORE_VAR_INT or STORE_VAR_FLOAT, and then INT_TO_NONE or FLOAT_TO_NONE */                 \
   X(StoreInt, Single, Both, EFFECT(1, 0, 0, 0))                                                             \
   X(StoreFloat, Single, Both, EFFECT(0, 1, 0, 0))                                                           \
   X(StoreIntDrop, Single, Both, EFFECT(1, 0, -1, 0))                                                        \
   X(StoreFloatDrop, Single, Both, EFFECT(0, 1, 0, -1))                                                      \
   X(FloatBinary, FloatArithmetic, Both, AS(FLOAT_ADD))                                                      \
   /* the result pushed */                                                                                   \
   X(FloatCompare, FloatComparison, Both, AS(FLOAT_EQ))                                                      \
   X(IntBinary, IntOperation, Both, AS(INT_XOR))                                                             \
   X(IntNot, Single, Both, AS(INT_NOT))                                                                      \
   X(FloatNot, Single, Both, AS(FLOAT_NOT))                                                                  \
   X(IntComplement, Single, Both, AS(INT_COMPLEMENT))                                                        \
   X(FloatNeg, Single, Both, AS(FLOAT_NEG))                                                                  \
   X(FloatToInt, Single, Both, AS(FLOAT_TO_INT))                                                             \
   X(IntToFloat, Single, Both, AS(INT_TO_FLOAT))                                                             \
   X(FloatToNone, Single, Both, AS(FLOAT_TO_NONE))                                                           \
   X(IntToNone, Single, Both, AS(INT_TO_NONE))                                                               \
   X(Jump, Single, Both, AS(JUMP))                                                                           \
   X(JumpIfFloatFalse, Single, Both, AS(JUMP_IF_FLOAT_FALSE))                                                \
   X(JumpIfIntFalse, Single, Both, AS(JUMP_IF_INT_FALSE))                                                    \
   X(JumpIfFloatTrue, Single, Both, AS(JUMP_IF_FLOAT_TRUE))                                                  \
   X(JumpIfIntTrue, Single, Both, AS(JUMP_IF_INT_TRUE))                                                      \
   X(JumpIfFalseKeep, Single, Both, AS(JUMP_IF_FALSE_KEEP))                                                  \
   X(JumpIfTrueKeep, Single, Both, AS(JUMP_IF_TRUE_KEEP))                                                    \
   /* SELECT_VAR, LOAD_VAR_FLOAT, FLOAT_ADD .. FLOAT_DIV */                                                  \
   X(LocalFloatBinary, FloatArithmetic, Both, EFFECT(0, 1, 0, 0))                                            \
   /* SELECT_VAR, LOAD_VAR_FLOAT, then the same of another local ('local') after the first                   \
      ('firstLocal') */                                                                                      \
   X(LocalLocalBinary, FloatArithmetic, Both, EFFECT(0, 0, 0, 1))                                            \
   /* PUSH_FLOAT_CONST, SELECT_VAR, LOAD_VAR_FLOAT, FLOAT_ADD .. FLOAT_DIV */                                \
   X(LocalConstBinary, FloatArithmetic, Both, EFFECT(0, 0, 0, 1))                                            \
   /* ... then STORE_VAR_FLOAT, FLOAT_TO_NONE ("%i++", "%x *= 2") */                                         \
   X(LocalConstBinaryStore, FloatArithmetic, Both, EFFECT(0, 0, 0, 0))                                       \
   /* PUSH_FLOAT_CONST, SELECT_VAR, LOAD_VAR_FLOAT, FLOAT_EQ .. FLOAT_NE, JUMP_IF_INT_FALSE or               \
      JUMP_IF_INT_TRUE */                                                                                    \
   X(LocalConstCompareJump, FloatComparison, Both, EFFECT(0, 0, 0, 0))                                       \
   /* FLOAT_EQ .. FLOAT_NE, JUMP_IF_INT_FALSE or JUMP_IF_INT_TRUE */                                         \
   X(FloatCompareJump, FloatComparison, Both, EFFECT(0, 2, 0, -2))                                           \
   /* FLOAT_TO_INT, INT_XOR .. INT_OR on the integer constant pushed before the float work that              \
      made the value ('intValue'; its PUSH_INT_CONST has no instruction of its own) */                       \
   X(FloatToIntConstBinary, IntOperation, Both, EFFECT(0, 1, 1, -1))                                         \
   /* ... then SELECT_VAR, STORE_VAR_INT, INT_TO_NONE ("%x = %y % 7") */                                     \
   X(FloatToIntConstBinaryStore, IntOperation, Both, EFFECT(0, 1, 0, -1))                                    \
   /* A LocalConstBinaryStore adding or subtracting, then a LocalConstCompareJump of the same local          \
      ("%i++" and "%i < 10" of a for loop): 'floatValue' is added, 'limit' compared with */                  \
   X(LocalStepCompareJump, FloatComparison, Both, EFFECT(0, 0, 0, 0))                                        \
   /* The same with another local's float for the limit ('firstLocal', loaded before the stepped one:        \
      "%k < %n") */                                                                                          \
   X(LocalStepLocalCompareJump, FloatComparison, Both, EFFECT(0, 0, 0, 0))                                   \
   /* A LocalFloatBinary, then STORE_VAR_FLOAT into the same local and FLOAT_TO_NONE ("%sum += %x * 2") */   \
   X(LocalFloatBinaryStore, FloatArithmetic, Both, EFFECT(0, 1, 0, -1))                                      \
   /* A LocalFloatBinary ('floatOperation' of 'firstLocal'), then FloatToIntConstBinaryStore ("%sum =        \
      (%sum + %x) % 7"): the sum goes to the conversion without the stack between */                         \
   X(LocalFloatToIntConstBinaryStore, IntOperation, Both, EFFECT(0, 1, 0, -1))                               \
   /* Loops: LOAD_IDENT of an indexed base ('base'), STRING_ADVANCE, SELECT_VAR of the index ('local'),      \
      LOAD_VAR_STRING, STRING_REWIND, SELECT_VAR_BY_STRING: the element's load ("%a[%i]") ... */             \
   X(ElementLoadInt, Single, Element, EFFECT(0, 0, 1, 0))                                                    \
   X(ElementLoadFloat, Single, Element, EFFECT(0, 0, 0, 1))                                                  \
   /* ... or, with SELECT_VAR_BY_STRING_CREATE, its store ("%a[%i] = 1"), its value dropped after */         \
   X(ElementStoreInt, Single, Element, EFFECT(1, 0, 0, 0))                                                   \
   X(ElementStoreFloat, Single, Element, EFFECT(0, 1, 0, 0))                                                 \
   X(ElementStoreIntDrop, Single, Element, EFFECT(1, 0, -1, 0))                                              \
   X(ElementStoreFloatDrop, Single, Element, EFFECT(0, 1, 0, -1))                                            \
   /* Loops: the same of an element of two indices, each a local, a local's float plus or minus a            \
      constant or a whole constant ("%a[%i, %k]", "$a[%i - 1, 0]"): LOAD_IDENT of the base ('globalBase' for \
      a global's, 'base' unused), STRING_ADVANCE, the first index ('firstLocal' or 'sourceConstantIndex' as  \
      'sourceIndexForm' says), STRING_ADVANCE_UNDERSCORE, the second ('local' or 'constantIndex',            \
      'indexForm'), STRING_REWIND twice, the selection by the joined name and its load or store */           \
   X(JoinedLoadInt, Single, Region, EFFECT(0, 0, 1, 0))                                                      \
   X(JoinedLoadFloat, Single, Region, EFFECT(0, 0, 0, 1))                                                    \
   X(JoinedStoreInt, Single, Region, EFFECT(1, 0, 0, 0))                                                     \
   X(JoinedStoreFloat, Single, Region, EFFECT(0, 1, 0, 0))                                                   \
   X(JoinedStoreIntDrop, Single, Region, EFFECT(1, 0, -1, 0))                                                \
   X(JoinedStoreFloatDrop, Single, Region, EFFECT(0, 1, 0, -1))                                              \
   /* ... or the copy of its text into a local ('destinationLocal'): SELECT_VAR_BY_STRING, LOAD_VAR_STRING,  \
      SELECT_VAR_CREATE, STORE_VAR_STRING, STRING_TO_NONE ("%d = $w[%i, %k];") */                            \
   X(JoinedTextCopy, Single, Region, EFFECT(0, 0, 0, 0))                                                     \
   /* ... or the store of a text into a local's element: a local's ('destinationLocal') or a constant        \
      ('text'), before STRING_ADVANCE and the element's words, then SELECT_VAR_BY_STRING_CREATE,             \
      STRING_DROP_REWIND, STORE_VAR_STRING, STRING_TO_NONE ("%t[%i, %j] = %best;") */                        \
   X(JoinedTextStore, Single, Region, EFFECT(0, 0, 0, 0))                                                    \
   /* Loops: an element of a frame's indexed base ('base', its index 'local' as 'indexForm' says) as for     \
      ElementLoadInt, SELECT_VAR_BY_STRING, LOAD_VAR_STRING, then SELECT_VAR_CREATE of a local               \
      ('destinationLocal'), STORE_VAR_STRING, STRING_TO_NONE: its text copied ("%w = %ring[%c];") */         \
   X(ElementTextCopy, Single, Region, EFFECT(0, 0, 0, 0))                                                    \
   /* PUSH_INT_CONST, SELECT_VAR, LOAD_VAR_INT, INT_XOR .. INT_OR: an integer operation of a local and       \
      a constant ("%i % 6") */                                                                               \
   X(LocalIntConstBinary, IntOperation, Both, EFFECT(0, 0, 1, 0))                                            \
   /* BEGIN_CALL_ARGS .. CALL_RESOLVE or CALL and what takes the result: in a loop the call of a script      \
      function, its number arguments on the stacks (the instructions between make them); in a function       \
      CALL_RESOLVE of a plain function, CALL of a method or Parent::, and the result's conversion (its       \
      effect depends on its arguments and conversion: see effect in compiledForm.cpp) */                     \
   X(Invoke, Single, Both, EFFECT(0, 0, 0, 0))                                                               \
   /* Loops: an object statement at a statement's start, its id slot pushed before it: BEGIN_CALL_ARGS,      \
      LOAD_IDENT of the class, an empty name, NEW_OBJECT without a parent or arguments, fields of constant   \
      texts, REGISTER_OBJECT, CLOSE_OBJECT, LEAVE_OBJECT ("%o = new Class() { f = "t"; };"): made and        \
      registered as the interpreter makes it, the id (0 when it fails) in the slot. Functions: the same      \
      of a ScriptObject of no static fields after its PushInt, with SELECT_VAR_CREATE of a local             \
      ('local'), STORE_VAR_INT and INT_TO_NONE ('creates'; 'target' the word after them): the id stored      \
      there and the object kept beside the frame, the slot dropped. A function's fields may take             \
      numbers too, which the instructions before the make left above the slot ('intArguments',               \
      'floatArguments'): 'ip' is then the last value's word and 'madeIp' the BEGIN_CALL_ARGS. A make         \
      returned (INT_TO_STRING, RETURN_STRING) goes into a local of the translation's own, a ReturnLocal      \
      of it after ('conversion' PassOn, 'target' the RETURN_STRING) */                                       \
   X(MakeObject, Single, Both, EFFECT(1, 0, 0, 0))                                                           \
   /* Loops: back to the interpreter at 'ip' */                                                              \
   X(Leave, Single, Region, EFFECT(0, 0, 0, 0))                                                              \
   /* Loops that hand back before some word: first, where each turn starts (the turns are counted) */        \
   X(Turn, Single, Region, EFFECT(0, 0, 0, 0))                                                               \
   /* SELECT_VAR, LOAD_VAR_STRING, STRING_ADVANCE_NUL, LOAD_STRING_CONST, STRING_COMPARE and                 \
      JUMP_IF_INT_FALSE or JUMP_IF_INT_TRUE: `%v $= "text"` with its branch, as each case of a switch$ */    \
   X(LocalTextCompareJump, Single, Both, EFFECT(0, 0, 0, 0))                                                 \
   /* A chain of LocalTextCompareJump on one local, each failing test going to the next (the cases of a      \
      switch$): the local's text is read once and compared with the constants in order */                    \
   X(TextSwitch, Single, Both, EFFECT(0, 0, 0, 0))                                                           \
   /* The same test of a local without its branch, its result pushed (`%v $= "a" || ...`) */                 \
   X(LocalTextCompare, Single, Both, EFFECT(0, 0, 1, 0))                                                     \
   /* The same tests of a plain global ('globalBase' names it): `$v $= "text"` with its branch, or its       \
      result pushed */                                                                                       \
   X(GlobalTextCompareJump, Single, Both, EFFECT(0, 0, 0, 0))                                                \
   X(GlobalTextCompare, Single, Both, EFFECT(0, 0, 1, 0))                                                    \
   /* The same tests of a global array's element by a local ('globalBase', 'local'): `$a[%k] $= "text"`      \
      (LOAD_IDENT, STRING_ADVANCE, SELECT_VAR, LOAD_VAR_STRING, STRING_REWIND, SELECT_VAR_BY_STRING,         \
      LOAD_VAR_STRING), with its branch or its result pushed */                                              \
   X(KeyedTextCompareJump, Single, Both, EFFECT(0, 0, 0, 0))                                                 \
   X(KeyedTextCompare, Single, Both, EFFECT(0, 0, 1, 0))                                                     \
   /* The same element with SELECT_VAR_BY_STRING_CREATE, LOAD_VAR_FLOAT, FLOAT_ADD .. FLOAT_DIV              \
      ('operation'), STORE_VAR_FLOAT ("$count[%k] += %n"): as GlobalVarApply, its value dropped after */     \
   X(KeyedApply, Single, Both, EFFECT(0, 1, 0, 0))                                                           \
   X(KeyedApplyDrop, Single, Both, EFFECT(0, 1, 0, -1))                                                      \
   /* Functions: SELECT_VAR of a plain global ('globalBase'), LOAD_VAR_STRING, PUSH_ARG in a call's          \
      arguments: the global's text kept as a nested call's result is, read where the interpreter reads it */ \
   X(GlobalArgument, Single, Whole, EFFECT(0, 0, 0, 0))                                                      \
   /* Functions: LOAD_STRING_CONST ('text') of a branch of a `?:` in a call's arguments (`f(%c ? "a" :        \
      "b")`), then the JUMP to the PUSH_ARG where the branches meet, or that PUSH_ARG for the last: the       \
      constant kept as a nested call's result is */                                                          \
   X(TextArgument, Single, Whole, EFFECT(0, 0, 0, 0))                                                        \
   /* Functions: LOAD_IDENT of a global array ('globalBase'), STRING_ADVANCE, the index (a local or a whole  \
      constant, as 'indexForm' says), STRING_REWIND, SELECT_VAR_BY_STRING, LOAD_VAR_STRING, PUSH_ARG: the    \
      element's text (`before(%k, $keys[%j])`) kept as GlobalArgument keeps a global's */                    \
   X(GlobalElementArgument, Single, Whole, EFFECT(0, 0, 0, 0))                                               \
   /* ... the call's last argument, the call next: a text the element holds is bound from where it stands */ \
   X(HeldElementArgument, Single, Whole, EFFECT(0, 0, 0, 0))                                                 \
   /* Loops: SELECT_VAR of any local, LOAD_VAR_STRING, SELECT_OBJECT, SELECT_FIELD f, LOAD_FIELD_FLOAT or    \
      LOAD_FIELD_INT: the plain field of the object the local names, found as the interpreter's selection    \
      finds it each time; the loop leaves where the interpreter must read it (no such object, or a field     \
      that is not a plain dynamic one) */                                                                    \
   X(LoopFieldFloat, Single, Region, EFFECT(0, 0, 0, 1))                                                     \
   X(LoopFieldInt, Single, Region, EFFECT(0, 0, 1, 0))                                                       \
   /* ... LOAD_FIELD_FLOAT, FLOAT_ADD .. FLOAT_DIV ('operation'), STORE_FIELD_FLOAT, FLOAT_TO_NONE           \
      (`%u.hp -= %d`): the number under it and the field's, stored back into the field */                    \
   X(LoopFieldStep, Single, Region, EFFECT(0, 1, 0, -1))                                                     \
   /* ... the same of LOAD_FIELD_INT, an integer operation, STORE_FIELD_INT, INT_TO_NONE (`%u.f |= %d`) */   \
   X(LoopFieldIntStep, IntOperation, Region, EFFECT(1, 0, -1, 0))                                            \
   /* ... or LOAD_FIELD_STRING, STRING_ADVANCE_NUL, LOAD_STRING_CONST, STRING_COMPARE: its text tested       \
      (`%u.f $= "text"`), with its branch or its result pushed */                                            \
   X(LoopFieldTextCompareJump, Single, Region, EFFECT(0, 0, 0, 0))                                           \
   X(LoopFieldTextCompare, Single, Region, EFFECT(0, 0, 1, 0))                                               \
   /* ... or LOAD_FIELD_STRING, SELECT_VAR_CREATE of a local ('destinationLocal'), STORE_VAR_STRING,         \
      STRING_TO_NONE: its text copied into the local (`%d = %u.f;`) */                                       \
   X(LoopFieldCopy, Single, Region, EFFECT(0, 0, 0, 0))                                                      \
   /* A plain global's or a global array's element's text a call nested in none takes before any nested      \
      call of its arguments (`$team[%t].add(makeUnit(%t))`): the selection of 'sourceBase' (by the local     \
      'local' when 'fromElement'), LOAD_VAR_STRING, PUSH_ARG; the text copied where the interpreter reads    \
      it into the loop's entry fieldTexts['constantIndex'], which the call takes as a local's. The loop      \
      leaves where the interpreter must read it (a missing variable, an index naming no element) */          \
   X(LoopGlobalCopy, Single, Region, EFFECT(0, 0, 0, 0))                                                     \
   /* A text stored into such a field: a local's (ValueLocal, SELECT_VAR 'firstLocal', LOAD_VAR_STRING), a   \
      constant's ('text', LOAD_STRING_CONST) or the text of such a field of the object 'firstLocal' names    \
      (ValueField, 'sourceField', its selection and LOAD_FIELD_STRING) or a number the words before made     \
      (ValueInt, ValueFloat: INT_TO_STRING or FLOAT_TO_STRING), as 'valueForm' says, then                    \
      STRING_ADVANCE, the field's selection, STRING_DROP_REWIND, STORE_FIELD_STRING, STRING_TO_NONE          \
      (`%u.f = %v;`, `%u.f = %w.g;`); the loop leaves where either object or field is not one it takes */    \
   X(LoopFieldPut, Single, Region, EFFECT(0, 0, 0, 0))                                                       \
   /* Functions (a region hands back before them): fields of the objects of parameters. SELECT_VAR p,        \
      LOAD_VAR_STRING, SELECT_OBJECT, SELECT_FIELD f, LOAD_FIELD_FLOAT or LOAD_FIELD_INT */                  \
   X(FieldFloat, Single, Whole, EFFECT(0, 0, 0, 1))                                                          \
   X(FieldInt, Single, Whole, EFFECT(0, 0, 1, 0))                                                            \
   /* FLOAT_TO_STRING or INT_TO_STRING, STRING_ADVANCE, (the selection), STRING_DROP_REWIND,                 \
      STORE_FIELD_STRING, STRING_TO_NONE */                                                                  \
   X(FieldSetFloat, Single, Whole, EFFECT(0, 1, 0, -1))                                                      \
   X(FieldSetInt, Single, Whole, EFFECT(1, 0, -1, 0))                                                        \
   /* STORE_FIELD_FLOAT or STORE_FIELD_INT into the field the last selection chose */                        \
   X(FieldStoreFloat, Single, Whole, EFFECT(0, 1, 0, 0))                                                     \
   X(FieldStoreInt, Single, Whole, EFFECT(1, 0, 0, 0))                                                       \
   /* PUSH_FLOAT_CONST, (the selection), LOAD_FIELD_FLOAT, FLOAT_ADD .. FLOAT_DIV ('operation'),             \
      STORE_FIELD_FLOAT, FLOAT_TO_NONE ("%p.f++", "%p.f -= 2"): the field found once */                      \
   X(FieldConstStep, Single, Whole, EFFECT(0, 0, 0, 0))                                                      \
   /* PUSH_INT_CONST, (the selection), LOAD_FIELD_INT, INT_XOR .. INT_OR: an integer operation of a          \
      plain field and a constant ("%p.f % 4") */                                                             \
   X(FieldIntConstBinary, IntOperation, Whole, EFFECT(0, 0, 1, 0))                                           \
   /* (the selection), LOAD_FIELD_STRING, STRING_ADVANCE_NUL, LOAD_STRING_CONST, STRING_COMPARE and          \
      JUMP_IF_INT_FALSE or JUMP_IF_INT_TRUE: `%p.f $= "text"` with its branch (each case of a switch$ on     \
      a field), or its result pushed */                                                                      \
   X(FieldTextCompareJump, Single, Whole, EFFECT(0, 0, 0, 0))                                                \
   X(FieldTextCompare, Single, Whole, EFFECT(0, 0, 1, 0))                                                    \
   /* A chain of FieldTextCompareJump on one field of one parameter's object, as TextSwitch of a local:      \
      the field's text is read once */                                                                       \
   X(FieldTextSwitch, Single, Whole, EFFECT(0, 0, 0, 0))                                                     \
   /* (the selection), LOAD_FIELD_STRING, PUSH_ARG in a call's arguments: the field's text kept as a         \
      nested call's result is, read where the interpreter reads it */                                        \
   X(FieldArgument, Single, Whole, EFFECT(0, 0, 0, 0))                                                       \
   /* LOAD_STRING_CONST, STRING_ADVANCE, (the selection), STRING_DROP_REWIND, STORE_FIELD_STRING,            \
      STRING_TO_NONE */                                                                                      \
   X(FieldSetText, Single, Whole, EFFECT(0, 0, 0, 0))                                                        \
   /* An element of an array field (`%p.f[%i % 4]`): the index's text (a whole constant, or the number       \
      the words before made: INT_TO_STRING or FLOAT_TO_STRING), STRING_ADVANCE, (the selection),             \
      STRING_DROP_REWIND, SELECT_FIELD_INDEX, LOAD_FIELD_FLOAT or LOAD_FIELD_INT */                          \
   X(FieldIndexFloat, Single, Whole, EFFECT(0, 0, 0, 1))                                                     \
   X(FieldIndexInt, Single, Whole, EFFECT(0, 0, 1, 0))                                                       \
   /* (the selection), LOAD_FIELD_STRING, SELECT_VAR_CREATE of a local ('destinationLocal'),                 \
      STORE_VAR_STRING, STRING_TO_NONE: the field's text copied into the local (`%job = %queue.head;`) */    \
   X(FieldCopy, Single, Whole, EFFECT(0, 0, 0, 0))                                                           \
   /* A field's store of any text ('valueForm': a number made text, a constant, another field's text),       \
      into an array field's element or a plain field: the value's text, STRING_ADVANCE, the index's          \
      text and STRING_ADVANCE when there is one, (the selection), STRING_DROP_REWIND and                     \
      SELECT_FIELD_INDEX with an index, STRING_DROP_REWIND, STORE_FIELD_STRING, STRING_TO_NONE (a            \
      number stored comes off its stack: see effect in compiledForm.cpp) */                                  \
   X(FieldPut, Single, Whole, EFFECT(0, 0, 0, 0))                                                            \
   /* A text copied from a local, a plain global, a global element or a constant ('text') into a local       \
      or (in functions) a global element (`%b = %a;`, `$b[%j] = $a[%i];`, `%v = "0 0 0";`): the              \
      source's selection (SELECT_VAR 'firstLocal', or the element of 'sourceBase' by the index               \
      'firstLocal') and LOAD_VAR_STRING, or LOAD_STRING_CONST, then SELECT_VAR_CREATE 'local',               \
      STORE_VAR_STRING, STRING_TO_NONE, or STRING_ADVANCE, the element of 'globalBase' by the index          \
      'local' with SELECT_VAR_BY_STRING_CREATE, STRING_DROP_REWIND, STORE_VAR_STRING, STRING_TO_NONE.        \
      Regions index global elements by locals alone, copy into locals and global elements only, and          \
      leave before a missing source element */                                                               \
   X(TextCopy, Single, Both, EFFECT(0, 0, 0, 0))                                                             \
   /* SELECT_VAR 'local', LOAD_VAR_STRING, STRING_ADVANCE or STRING_ADVANCE_CHAR ('operation'), a            \
      constant ('text') or another local's text ('firstLocal'), STRING_REWIND, SELECT_VAR_CREATE 'local',    \
      STORE_VAR_STRING, STRING_TO_NONE (`%s = %s SPC %w;`): the text grows in the local */                   \
   X(TextAppend, Single, Both, EFFECT(0, 0, 0, 0))                                                           \
   /* A part of a text joined into a local (`%d = %a SPC %b @ "x" SPC %n * 2;`): the text of a local         \
      (SELECT_VAR 'firstLocal', LOAD_VAR_STRING), a constant ('text', LOAD_STRING_CONST) or a number         \
      (INT_TO_STRING or FLOAT_TO_STRING of the stack's top, 'valueForm' ValueInt or ValueFloat), with        \
      the STRING_REWIND words after it and the STRING_ADVANCE or STRING_ADVANCE_CHAR ('operation') that      \
      follows. The first part ('joinStarts') begins the text, a number there staying on its stack until      \
      the last ('joinEnds'), whose 'conversion' puts the text where the words after it do: ToLocal,          \
      SELECT_VAR_CREATE 'local', STORE_VAR_STRING, STRING_TO_NONE; ToArgument, PUSH_ARG (in a region, of a   \
      call nested in none, the text waiting in the loop's entry); in functions also PassOn, RETURN_STRING,   \
      ToGlobal of a plain global ('globalBase') and ToTextTest ('text'). Number work                         \
      runs between the parts (see effect in compiledForm.cpp), and calls, whose results are parts (an        \
      Invoke ToJoin, then a JoinPart ValueCalled with the joining words after the call; in regions at the    \
      join's top level). In functions joins nest in the arguments of such calls */                           \
   X(JoinPart, Single, Both, EFFECT(0, 0, 0, 0))                                                             \
   /* SELECT_VAR of a plain global ('globalBase' names it) with LOAD_VAR_INT or LOAD_VAR_FLOAT               \
      ("$size"), or SELECT_VAR_CREATE with a number store ("$size = %n"), its value dropped after */         \
   X(GlobalVarLoadInt, Single, Both, EFFECT(0, 0, 1, 0))                                                     \
   X(GlobalVarLoadFloat, Single, Both, EFFECT(0, 0, 0, 1))                                                   \
   X(GlobalVarStoreInt, Single, Both, EFFECT(1, 0, 0, 0))                                                    \
   X(GlobalVarStoreFloat, Single, Both, EFFECT(0, 1, 0, 0))                                                  \
   X(GlobalVarStoreIntDrop, Single, Both, EFFECT(1, 0, -1, 0))                                               \
   X(GlobalVarStoreFloatDrop, Single, Both, EFFECT(0, 1, 0, -1))                                             \
   /* PUSH_FLOAT_CONST, SELECT_VAR_CREATE of a plain global, LOAD_VAR_FLOAT, FLOAT_ADD .. FLOAT_DIV          \
      ('operation'), STORE_VAR_FLOAT ("$size++", "$size -= 2"), its value dropped after */                   \
   X(GlobalVarStep, Single, Both, EFFECT(0, 0, 0, 1))                                                        \
   X(GlobalVarStepDrop, Single, Both, EFFECT(0, 0, 0, 0))                                                    \
   /* SELECT_VAR_CREATE of a plain global, LOAD_VAR_FLOAT, FLOAT_ADD .. FLOAT_DIV, STORE_VAR_FLOAT ("$sum    \
      += %x"): the operand is the float stack's top, the value made replaces it (or is dropped after) */     \
   X(GlobalVarApply, Single, Both, EFFECT(0, 1, 0, 0))                                                       \
   X(GlobalVarApplyDrop, Single, Both, EFFECT(0, 1, 0, -1))                                                  \
   /* Functions: before an instruction on an element of a local array, the frame's arrays readied for it     \
      (the frame's store is made at the first such instruction of a call, see Translated::localArrays) */    \
   X(UseArrays, Single, Whole, EFFECT(0, 0, 0, 0))                                                           \
   /* Returns, from here to the end: FLOAT_TO_STRING or INT_TO_STRING, RETURN_STRING; SELECT_VAR,            \
      LOAD_VAR_STRING, RETURN_STRING; RETURN_EMPTY; LOAD_STRING_CONST of a whole number as "%d" writes       \
      it or of another text, RETURN_STRING; (the selection), LOAD_FIELD_STRING, RETURN_STRING */             \
   X(ReturnFloat, Single, Whole, EFFECT(0, 1, 0, 0))                                                         \
   X(ReturnInt, Single, Whole, EFFECT(1, 0, 0, 0))                                                           \
   /* The same, the number's text jumped to the return (see Instruction::writesText) */                      \
   X(ReturnFloatText, Single, Whole, EFFECT(0, 1, 0, 0))                                                     \
   X(ReturnIntText, Single, Whole, EFFECT(1, 0, 0, 0))                                                       \
   X(ReturnLocal, Single, Whole, EFFECT(0, 0, 0, 0))                                                         \
   X(ReturnEmpty, Single, Whole, EFFECT(0, 0, 0, 0))                                                         \
   X(ReturnWhole, Single, Whole, EFFECT(0, 0, 0, 0))                                                         \
   X(ReturnText, Single, Whole, EFFECT(0, 0, 0, 0))                                                          \
   X(ReturnField, Single, Whole, EFFECT(0, 0, 0, 0))                                                         \
   /* A TextCopy's source of a plain global or a global element indexed by a local or a whole constant,      \
      then RETURN_STRING (`return $g;`, `return $a[%i];`) */                                                 \
   X(ReturnGlobal, Single, Whole, EFFECT(0, 0, 0, 0))                                                        \
   /* A global element selected as an element's load selects it (of two indices, or by a number the words    \
      before made), its LOAD_VAR_STRING, then RETURN_STRING (`return $a[%x, %y];`, `return $p[%n + 1];`) */  \
   X(ReturnElement, Single, Whole, EFFECT(0, 0, 0, 0))

enum Kind : U8
{
#define SCRIPT_KIND_ENUM(kind, family, mode, effect) kind,
   SCRIPT_KINDS(SCRIPT_KIND_ENUM)
#undef SCRIPT_KIND_ENUM
       KindCount,
};

/// The handler families of the kinds.
enum KindFamily : U8
{
   Single,
   FloatArithmetic,
   FloatComparison,
   IntOperation,
};

/// What an instruction of a kind needs on the integer and float stacks ('needInts', 'needFloats')
/// and how it changes them ('ints', 'floats'; on a keep-jump, the path that falls through).
struct KindEffect
{
   S8 needInts;
   S8 needFloats;
   S8 ints;
   S8 floats;
};
/// The effect of the opcode whose words a kind runs.
constexpr KindEffect effectOfOpcode(U32 opcode)
{
   return KindEffect{S8(stackEffect(opcode).intsTaken), S8(stackEffect(opcode).floatsTaken),
                     S8(stackEffect(opcode).intsLeft - stackEffect(opcode).intsTaken),
                     S8(stackEffect(opcode).floatsLeft - stackEffect(opcode).floatsTaken)};
}

namespace Kinds
{
#define EFFECT(needInts, needFloats, ints, floats)                                                           \
   KindEffect                                                                                                \
   {                                                                                                         \
      needInts, needFloats, ints, floats                                                                     \
   }
#define AS(name) effectOfOpcode(OP_##name)
#define SCRIPT_KIND_ROW(kind, family, mode, effect) {family, effect},
struct Row
{
   KindFamily family;
   KindEffect effect;
};
constexpr Row sRows[KindCount] = {SCRIPT_KINDS(SCRIPT_KIND_ROW)};
#undef SCRIPT_KIND_ROW
#undef AS
#undef EFFECT
} // namespace Kinds

constexpr KindEffect kindEffect(Kind kind)
{
   return Kinds::sRows[kind].effect;
}

/// What the words after an Invoke do with the call's result.
enum Conversion : U8
{
   ToFloat, // STRING_TO_FLOAT
   ToInt,   // STRING_TO_INT
   ToNone,  // STRING_TO_NONE
   /// Functions: RETURN_STRING, the result is the caller's too.
   PassOn,
   /// Functions: PUSH_ARG, the result is an argument of the call being gathered around this one.
   ToArgument,
   /// SELECT_VAR_CREATE, STORE_VAR_STRING, STRING_TO_NONE: the result goes into a local
   /// (`%r = f(...);`).
   ToLocal,
   /// Functions: SELECT_VAR_CREATE of a plain global ('globalBase', 'plainDestination'),
   /// STORE_VAR_STRING, STRING_TO_NONE, or the words of a TextCopy's store into an element of
   /// 'globalBase' (its index 'indexForm': 'local' or 'constantIndex'): the result goes into the
   /// global (`$g = f(...);`, `$a[%i] = f(...);`).
   ToGlobal,
   /// STRING_ADVANCE_NUL, LOAD_STRING_CONST, STRING_COMPARE: the result's text compared with the
   /// constant 'text' (`f(...) $= "a"`), the outcome pushed on the integer stack.
   ToTextTest,
   /// Functions: the result is a part of the join under way (`%a @ f(...) @ "x"`), its text put at
   /// the join's end (the join begins with it when 'joinStarts'); a JoinPart of the result's kind
   /// (ValueCalled) follows with the words that join it.
   ToJoin,
   /// Functions: STRING_ADVANCE, the selection of a field ('field', 'find') of the object of the
   /// parameter 'local', STRING_DROP_REWIND, STORE_FIELD_STRING, STRING_TO_NONE: the result goes
   /// into the field (`%p.f = f(...);`).
   ToField,
   /// Functions: PassOn of a `call(%name, ...)` whose callee the run picks (Instruction::
   /// resultIsText): the result goes back as the native's text.
   PassOnText,
};

/// One argument of an internal call: a number the code before left on its stack ('depth' below its
/// top when the call starts), the text of a local ('local'), a constant text ('whole' when it is a
/// whole number as "%d" writes it), the result of a call made while a function gathered the
/// arguments ('depth' below the top of the run's results kept for arguments), or, in a loop, the
/// text of an element of an indexed base ('base') selected by the whole number of a local, of the
/// integer stack or of a constant ('whole'), as 'index' says.
struct Argument
{
   enum Form : U8
   {
      Float,
      Int,
      Local,
      Whole,
      Text,
      Called,
      Element,
      /// A region's plain global's text ('text' names it), read when the call starts.
      Global,
      /// A region's element of the global array 'text' (a base ending in no digit), read when the
      /// call starts: by a local ('local'), or by the integer or float the words before made
      /// ('index' Int or Float, at 'depth' below its stack's top).
      GlobalElement,
   };
   /// A region's local that is the result of the nested call before the call (Loop::called).
   static constexpr U16 CalledLocal = 0xffff;
   /// A region's field's text the call takes, read into the loop's entry fieldTexts['depth'].
   static constexpr U16 FieldLocal = 0xfffe;
   Form form = Local;
   Form index = Local;
   U8 base = 0;
   U16 local = 0;
   U16 depth = 0;
   S32 whole = 0;
   const char* text = nullptr;
   /// A Global's name names no array's element.
   bool plain = false;
};

/// Functions: what a FieldPut stores: a number made text (off the integer or the float stack), a
/// constant text ('text'), the text of another field ('sourceField' of the object in the
/// parameter 'sourceLocal'), or that of the local 'sourceLocal'.
enum FieldValue : U8
{
   ValueInt,
   ValueFloat,
   ValueText,
   ValueField,
   ValueLocal,
   /// A JoinPart's part that the call before it put at the join's end (ToJoin).
   ValueCalled,
   /// Functions: a JoinPart's part that is a plain global's text ('sourceBase' names it, read as
   /// the interpreter's selection finds it).
   ValueGlobal,
};

/// The interned names of an array field's elements of the whole indexes from 0 (`%p.f[2]` is the
/// field "f2"), joined once for a field instruction while the intern table is the one they came from.
struct JoinedFieldNames
{
   enum
   {
      Count = 32,
   };
   U32 serial = 0;
   StringTableEntry names[Count] = {};
};

/// A field instruction's last finds of a dynamic field, each the entry of 'name' in 'dictionary',
/// which holds while the dictionary has that serial (SimFieldDictionary::serial): the latest first,
/// the one of the dictionary before it second, so that calls taking two objects by turns find both.
/// The instructions of one function that reach one plain field of one parameter's object share
/// theirs: a method reads and stores the same fields of each object it is called for.
struct FieldFind
{
   struct Held
   {
      const void* dictionary = nullptr;
      U64 serial = 0;
      StringTableEntry name = nullptr;
      void* entry = nullptr;
   };
   Held held[2];
   /// The field the instructions select (an array field's base, which no element's name equals)
   /// and its entry's position in the last dictionary searched for it: each search of a new
   /// object's dictionary for that name looks there first.
   StringTableEntry field = nullptr;
   U32 position = 0;
};

/// Functions: where the index of a global array's element comes from: a local ('local'; a TextCopy's
/// source: 'firstLocal'), a whole constant ('constantIndex', 'sourceConstantIndex'), or the number the
/// words before made (`$a[%i + 1]`, `$a[(%i - 1) >> 1]`), taken off the float or the integer stack.
enum IndexForm : U8
{
   IndexLocal,
   IndexConstant,
   IndexFloat,
   IndexInt,
   /// Regions, an index of an element of two indices: the float a local loads with a constant
   /// added or taken off (`%t[%i - 1, %j]`), as the text of the sum writes it.
   IndexLocalOffset,
   /// The text of a plain global ('indexGlobal': `$a[$n]`), found as the interpreter's selection
   /// finds it each time: a global element's number load or store, the copy of its text into a
   /// local, or the store of a local's text or a constant into it.
   IndexGlobal,
   /// Regions, an index of an element of two indices whose text is copied into a local: the text of
   /// the plain field ('field' of the second index, 'sourceField' of the first) of the object a
   /// local names (`$a[%u.x, %u.y]`), found as the loop's field reads find it. Functions: the second
   /// index of a global's element of two indices that is such a field (JoinedElement).
   IndexField,
};

/// The operations of a handler family: one handler each.
constexpr U32 familySize(KindFamily family)
{
   return family == FloatArithmetic   ? sFloatArithmeticCount
          : family == FloatComparison ? sFloatComparisonCount
          : family == IntOperation    ? sIntOperationCount
                                      : 1;
}

// Handlers: one per kind, and one per operation for the kinds that carry one, so that the hot
// instructions branch once.
constexpr U32 operationsOf(Kind kind)
{
   return familySize(Kinds::sRows[kind].family);
}

/// Whether an instruction of 'kind' ends its path: a loop's leave, a function's return, or a call
/// whose result the function returns ('conversion').
inline bool endsPath(Kind kind, Conversion conversion)
{
   return kind == Leave || kind >= ReturnFloat ||
          ((kind == Invoke || kind == JoinPart) && (conversion == PassOn || conversion == PassOnText));
}

/// The first handler of each kind, and the handlers a table holds: one per kind and operation.
namespace Kinds
{
struct Firsts
{
   U32 first[KindCount + 1];
};
constexpr Firsts firsts()
{
   Firsts made{};
   for (U32 kind = 0; kind < KindCount; kind++)
      made.first[kind + 1] = made.first[kind] + operationsOf(Kind(kind));
   return made;
}
constexpr Firsts sFirsts = firsts();
} // namespace Kinds
constexpr U32 sHandlerCount = Kinds::sFirsts.first[KindCount];

/// The handler of 'instruction', one per kind in the order of the kinds and one per operation for
/// the kinds operationsOf gives several, in the order of their family in opcodes.h.
inline U16 handlerOf(Kind kind, U32 operation)
{
   const U32 first = Kinds::sFirsts.first[kind];
   switch (Kinds::sRows[kind].family)
   {
   case FloatArithmetic:
      return U16(first + placeIn(sFloatArithmeticOpcodes, sFloatArithmeticCount, operation));
   case FloatComparison:
      return U16(first + placeIn(sFloatComparisonOpcodes, sFloatComparisonCount, operation));
   case IntOperation:
      return U16(first + placeIn(sIntOperationOpcodes, sIntOperationCount, operation));
   default:
      return U16(first);
   }
}

inline bool isElementKind(Kind kind)
{
   return kind >= ElementLoadInt && kind <= ElementStoreFloatDrop;
}

inline bool isJoinedKind(Kind kind)
{
   return kind >= JoinedLoadInt && kind <= JoinedTextStore;
}

/// Whether an instruction of 'kind' reads or stores its local ('local').
inline bool selectsLocal(Kind kind)
{
   return (kind >= LoadInt && kind <= StoreFloatDrop) ||
          (kind >= LocalFloatBinary && kind <= LocalConstCompareJump) || kind == FloatToIntConstBinaryStore ||
          kind == LocalStepCompareJump || kind == LocalStepLocalCompareJump ||
          kind == LocalFloatBinaryStore || kind == LocalFloatToIntConstBinaryStore || isElementKind(kind) ||
          kind == LocalIntConstBinary || kind == LocalTextCompareJump || kind == TextSwitch ||
          kind == LocalTextCompare || (kind >= LoopFieldFloat && kind <= LoopFieldTextCompare) ||
          kind == KeyedTextCompareJump || kind == KeyedTextCompare || kind == KeyedApply ||
          kind == KeyedApplyDrop;
}

/// Whether an instruction of 'kind' stores a number into its local.
inline bool storesLocal(Kind kind)
{
   return (kind >= StoreInt && kind <= StoreFloatDrop) || kind == LocalConstBinaryStore ||
          kind == FloatToIntConstBinaryStore || kind == LocalStepCompareJump ||
          kind == LocalStepLocalCompareJump || kind == LocalFloatBinaryStore ||
          kind == LocalFloatToIntConstBinaryStore;
}

inline bool isFieldKind(Kind kind)
{
   return (kind >= FieldFloat && kind <= FieldPut) || kind == ReturnField;
}

/// The text tests of a local, a plain global, a global array's element or a field, with their branch
/// or their result pushed: their other side is the constant 'text', or the local 'firstLocal' where
/// 'text' is null.
inline bool isTextTest(Kind kind)
{
   return kind == LocalTextCompareJump || kind == LocalTextCompare || kind == GlobalTextCompareJump ||
          kind == GlobalTextCompare || kind == KeyedTextCompareJump || kind == KeyedTextCompare ||
          kind == FieldTextCompareJump || kind == FieldTextCompare || kind == LoopFieldTextCompareJump ||
          kind == LoopFieldTextCompare;
}

/// The kinds that may jump (to 'target').
inline bool jumps(Kind kind)
{
   return (kind >= Jump && kind <= JumpIfTrueKeep) || kind == LocalConstCompareJump ||
          kind == FloatCompareJump || kind == LocalStepCompareJump || kind == LocalStepLocalCompareJump ||
          kind == LocalTextCompareJump || kind == GlobalTextCompareJump || kind == FieldTextCompareJump ||
          kind == LoopFieldTextCompareJump || kind == KeyedTextCompareJump;
}

/// 'text' with its letters lowered as two words of eight bytes (the first byte lowest), zero-padded:
/// false when it has 16 bytes or more.
inline bool lowerKey(const char* text, U64 key[2])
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

struct Translated;
struct CallState;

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

/// A call the code makes: of a plain function (CallFunction), a method (CallMethod: the first
/// argument names the object) or, in a function, Parent:: (CallParent).
struct Site
{
   U32 kind = CallFunction;
   StringTableEntry name = nullptr;
   StringTableEntry nameSpace = nullptr;
   /// The CALL word, where the caller's frame says it is during the call.
   U32 callIp = 0;
   std::vector<Argument> arguments;
   /// `%obj.call(%name, ...)` or `call(%name, ...)` with the name a local's text, a constant or a
   /// text kept for the call: the arguments the method or function named takes (the method's
   /// object, then those after the name); empty for any other call.
   std::vector<Argument> byName;
};

/// The argument of a call by name (Site::byName) that gives the name.
inline U32 namedAt(const Site& site)
{
   return site.kind == CallMethod ? 1 : 0;
}

/// The one instruction record of both modes. What a loop region's run binds ('address', 'entry',
/// 'firstEntry') is set by each run; what a function's resolution finds ('callee', 'arguments',
/// 'resolvedIn') by each resolution; the rest by the translation.
/// Functions: an index of a global's element of two indices: a local's text (IndexLocal), a whole
/// constant (IndexConstant) or the text of a plain field of the object a parameter names
/// (IndexField: 'local' is the parameter).
struct JoinedIndex
{
   IndexForm form = IndexLocal;
   U16 local = 0;
   U32 constant = 0;
   StringTableEntry field = nullptr;
   FieldFind* find = nullptr;
};

/// Functions: a global's element of two indices (`$g[%x, %p.y]`). Its name joins the base, the
/// first index's text, "_" and the second's, so it is the element by the second index of the array
/// the base, the first index's text and "_" name (the row, "$g5_"), as the interpreter's split of
/// the joined name finds it. The instruction's index is the second one; 'row' keeps the row of
/// the last whole first index.
struct JoinedElement
{
   JoinedIndex first;
   JoinedIndex second;
   /// The rows found last, by the low bits of their first index: a walk over a grid moves among a
   /// few neighbouring rows.
   static constexpr U32 KeptRows = 64;
   mutable JoinedRow rows[KeptRows] = {};
   /// An element of one index, a field's text ('second'; 'rows' unused, and 'first' of a form that
   /// reads nothing and is never whole, IndexInt): `$a[%p.f]`.
   bool single = false;
   /// An element of three indices, each a local's text or a whole constant (`$g[%x, %y, %k]`): its
   /// row joins the base, the first index's text, "_", 'middle's and "_" ('rows' unused).
   bool three = false;
   JoinedIndex middle;
   /// The row a text first index (not a whole number's) named last: that text (when it is
   /// shorter than the room kept), the row's interned name and the intern table it is of.
   static constexpr U32 KeptTextRoom = 24;
   mutable char keptText[KeptTextRoom] = {};
   mutable U32 keptTextLength = 0;
   mutable StringTableEntry keptTextPrefix = nullptr;
   mutable U32 keptTextSerial = 0;
};

struct Instruction
{
   Kind kind;
   /// The compiled opcode of the arithmetic or comparison.
   U8 operation = 0;
   /// The float arithmetic before a LocalFloatToIntConstBinaryStore.
   U8 floatOperation = 0;
   /// A compare-and-jump's branch sense: jumps when the comparison gives this.
   bool jumpWhen = false;
   /// What the words after an Invoke do with its result.
   Conversion conversion = ToNone;
   /// A local's selection was SELECT_VAR_CREATE: the variable need not be there before.
   bool creates = false;
   /// Regions: a Leave before a word the region does not run (not its end or a jump out of it).
   bool handBack = false;
   /// Regions: a call in a join (see translateCall): a leave goes back to the join's first word,
   /// or, after a call of the join was made, hands the interpreter the text joined so far and goes
   /// on at the call's first word ('callStart'; a nested call's is the outer call's). Its
   /// 'joinKept' is the join's.
   bool inJoin = false;
   /// Regions: see 'inJoin'. Functions: where a run's hand-over to the interpreter goes on (0 for
   /// nowhere): after a call that starts its statement, the word after its call words, with the
   /// call's result; before any other instruction, the line start of its statement, whose
   /// instructions before it run again alike there (see handOverIp).
   U32 callStart = 0;
   /// Regions: the first instruction of a join that makes calls, which leaves when any instruction
   /// of the join would as the run starts.
   bool callingJoin = false;
   /// The instruction comes after a PUSH_INT_CONST that a later FloatToIntConstBinary took in: a
   /// leave (regions) or a hand-over after a call (functions, 'keepsNumbers') before that
   /// instruction's end pushes the constant ('pendingValue') first.
   bool pendingConstant = false;
   /// Regions: the instruction is part of a call's arguments (or is the call): it leaves at the
   /// call's first word ('ip'), taking off the values pushed since ('callInts', 'callFloats').
   bool inCall = false;
   U8 callInts = 0;
   U8 callFloats = 0;
   /// Regions: the calls around a call made inside another call's arguments, whose result
   /// (ToArgument) or a number made of it (ToInt, ToFloat) the call around it takes.
   U8 nesting = 0;
   /// Regions: a nested call begun after another call in the same arguments was made: refused, it
   /// hands the interpreter the frame of the call around it with its first 'argumentsBefore'
   /// arguments, and the numbers its own argument had begun with, at its first word
   /// ('statementIp').
   bool afterCall = false;
   U8 argumentsBefore = 0;
   /// Regions: the indexed base of an element's load or store, in the frame's layout.
   U8 base = 0;
   /// Every case of a TextSwitch is shorter than 16 bytes.
   bool allKeyed = false;
   /// A ReturnLocal reached through a JUMP (the first branch of `%c ? %a : %b`): the interpreter's
   /// load writes the local's text there, so a whole number is returned as its written text. The
   /// same of a number made text there (only one made right before the return goes back as a
   /// number) is a ReturnFloatText or ReturnIntText.
   bool writesText = false;
   /// Functions: a `call(%name, ...)` whose callee the run picks by the name: its result is the
   /// native's text, a whole number held as its text as any native's result is.
   bool resultIsText = false;
   /// Functions: a method call whose callees for the namespaces of the objects resolutions found it
   /// called on differ: a run sets 'callee', 'native' and 'openFrame' to those of its object's
   /// namespace as it makes the call (its function keeps them by the call's site).
   bool picksCallee = false;
   /// Functions: a method call on an object found as the run goes (a parameter no parameter of the
   /// first call handed on): a run finds the object and picks the callee kept for its namespace,
   /// handing over to the interpreter where none is (see noteCalledNamespace).
   bool findsMethod = false;
   /// Functions: a call whose statement's instructions before it run again alike, no jump from
   /// outside them landing among them: a hand-over before the call goes on at the statement's
   /// first word, 'statementIp' (where a method call finds no callee for its object, say): a line
   /// start, or the word after a store whose value is dropped (a loop's condition).
   bool startsAgain = false;
   U32 statementIp = 0;
   /// Functions: a call that would start again (startsAgain) were the calls before it in its
   /// statement, from the instruction 'statementFirst' on, made again alike: resolution takes it
   /// where each of those resolves to natives that only read (quietCallsBefore). Any other
   /// instruction so hands over at 'statementIp' where it has no 'callStart' (foundNoObjectIp).
   bool startsAgainAfterQuietCalls = false;
   /// Functions: the first instruction on the object named by the result of the call right before
   /// it (`f(...).x`), kept in a local of its own: a hand-over there goes on after that call, with
   /// its result, where the call is the first work of its statement (foundNoObjectIp).
   bool onCalledObject = false;
   /// Functions: such a call that is the first argument of a call starting its statement
   /// (`f(%set.getObject(%i).x, %y)`): a hand-over after it pushes the outer call's frame, empty,
   /// before the result ('callStart' names the outer call's first word until markHandOvers).
   bool opensOuterFrame = false;
   U32 statementFirst = 0;
   /// A function's MakeObject: its BEGIN_CALL_ARGS, where the make's words start.
   U32 madeIp = 0;
   /// Functions: a call after other work of its statement whose words leave only numbers on the
   /// interpreter's stacks, the ones the run holds below the call's arguments (and a constant
   /// pushed last, 'pendingConstant'): a hand-over after it gives the interpreter its frame with
   /// those numbers on the stacks (see handOver).
   bool keepsNumbers = false;
   /// Functions: a call (not nested in another's arguments) before whose first word its statement's
   /// words leave only numbers, the ones the run holds below its arguments: a hand-over before it is
   /// made goes on at its call word, the numbers kept and its arguments' frame pushed (see handOver).
   /// Field instructions with 'keepsNumbers' hand over at their own first word so.
   bool handsOverAtCall = false;
   /// Functions: a field instruction whose object an earlier instruction of its statement finds (on
   /// the same local, nothing between that changes a local or runs script): it finds none missing
   /// itself.
   bool foundBefore = false;
   /// Functions: a field instruction on a local whose text names its object (textObjectLocals)
   /// that an instruction before it on the same local found the object for, on the one path that
   /// reaches it, with nothing between that may change a local or run script: it takes the object
   /// found there instead of finding it again.
   bool objectKept = false;
   /// Functions: a method call on a local (a parameter, one whose text names its object, a made
   /// one) whose object no path on from it takes before the local is set again: a delete made
   /// there leaves the frame's slot of the object unread.
   bool lastUseOfObject = false;
   /// Functions: a call whose native callee may be one whose call the run checks first (the delete
   /// method, setFieldValue: one its resolution found; readyForCheckedNative).
   bool checked = false;
   U16 local = 0;
   U16 firstLocal = 0;
   /// The handler that runs the instruction: its kind, and its operation for the kinds that have one.
   U16 handler = 0;
   /// The numbers a call takes off the stacks, and the results of other calls it takes.
   U16 floatArguments = 0;
   U16 intArguments = 0;
   U16 calledArguments = 0;
   /// The handler's address (regions: for the run under way; the leave to the interpreter when a
   /// local the instruction needs is not there or a store must take the full path).
   const void* address = nullptr;
   /// Regions: the entries of 'local' and 'firstLocal' in the run under way, and of a
   /// JoinedTextCopy's or ElementTextCopy's destination ('destinationLocal'), JoinedTextStore's
   /// source.
   Dictionary::Entry* entry = nullptr;
   Dictionary::Entry* firstEntry = nullptr;
   Dictionary::Entry* destinationEntry = nullptr;
   U16 destinationLocal = 0;
   /// Functions: an element's load or store of a local array: 1 + the frame's slot of the store
   /// of its arrays (Translated::arraysSlot), which it readies itself; 0 for a global array's.
   U16 arraysSlot = 0;
   /// Functions: the caller's locals (set with 'openFrame'): the callee's frame follows them.
   U16 callerFrameSize = 0;
   /// Functions: the callee's parameters used as objects whose arguments are no parameters the
   /// caller keeps (set by the resolution with 'callee'), by slot: their objects are found where a
   /// field instruction of the callee first wants them.
   U32 objectsToFind = 0;
   static_assert(MaxArguments <= 32, "a bit per parameter");
   /// Regions: a jump's instruction.
   const Instruction* jumpTo = nullptr;
   /// Regions: where the instruction's first word is: the interpreter goes on there when it leaves
   /// before it.
   U32 ip = 0;
   /// A jump's instruction index (while translating: its compiled target).
   U32 target = 0;
   /// A call's site in its code.
   U32 site = 0;
   /// Functions: the stamp of the resolution that filled in 'callee' and 'arguments'.
   U32 resolvedIn = 0;
   U32 caseCount = 0;
   F64 floatValue = 0;
   S64 intValue = 0;
   S64 pendingValue = 0;
   F64 limit = 0;
   /// The base of a global array's element ("$a"), interned; null for a frame's indexed base.
   StringTableEntry globalBase = nullptr;
   /// Regions: an element of two indices is a global's ('globalBase' starts with '$').
   bool joinedGlobal = false;
   /// Functions: the element of 'globalBase' is one of two indices: its first index and row (its
   /// second is the instruction's index, IndexField taking the text of 'joinedElement->second').
   const JoinedElement* joinedElement = nullptr;
   /// Regions: a TextCopy into an element ('toElement') copies the element of the frame's indexed
   /// base 'sourceElementBase' by the index 'firstLocal' (`%a[%j] = %b[%i];`), or by its float and
   /// 'sourceOffset' when 'sourceIndexForm' is IndexLocalOffset (`%a[%j] = %a[%j + 1];`).
   bool fromElement = false;
   U8 sourceElementBase = 0;
   /// Regions: a local element of two indices: the grid of the run's invocation as the instruction
   /// last found it (none as each run starts).
   mutable GridView gridView = {};
   /// Regions: a local element of two indices: the rows of its base as the instruction last found
   /// them (none as each run starts).
   mutable Dictionary::RowView rowView = {};
   /// Regions: a global's element of two indices: the row of its first index as the instruction
   /// last found it.
   mutable JoinedRow joinedRow = {};
   /// A plain global's last find (the GlobalVar kinds; 'indexGlobal' of the element kinds).
   mutable GlobalFind globalFind = {};
   /// TextCopy: the global base of the element copied; null for a local.
   StringTableEntry sourceBase = nullptr;
   /// TextCopy: 'sourceBase' names a plain global, not an array.
   bool plainSource = false;
   /// TextCopy: 'globalBase' names a plain global, not an array.
   bool plainDestination = false;
   /// Functions: that plain global is written as an element by a constant text (`$a["n"]`), which
   /// the interpreter stores a call's result into as its text.
   bool namedByElement = false;
   /// Regions: a TextCopy's destination is the element of the frame's indexed base 'base' by the
   /// index 'local' (see 'fromElement').
   bool toElement = false;
   /// The plain global 'globalBase' (and a TextCopy's 'sourceBase') names no array's element: it is
   /// found among the plain variables alone.
   bool plainName = false;
   bool plainSourceName = false;
   /// Functions: where the index of the element of 'globalBase' comes from, and of a TextCopy's
   /// source element; the constants of IndexConstant. Regions: a JoinedTextCopy's indices that the
   /// words before made (IndexInt, IndexFloat) stay on their stacks until the copy is made, the
   /// second index on top ('intArguments' and 'floatArguments' count them).
   IndexForm indexForm = IndexLocal;
   IndexForm sourceIndexForm = IndexLocal;
   /// IndexGlobal (of the source or of the destination, never both): the global, whose last find is
   /// 'globalFind'.
   StringTableEntry indexGlobal = nullptr;
   U32 constantIndex = 0;
   U32 sourceConstantIndex = 0;
   /// The constants IndexLocalOffset adds to the locals' floats, and their wholeStep (set by each
   /// run's preparation).
   F64 offset = 0;
   F64 sourceOffset = 0;
   S32 step = NoStep;
   S32 sourceStep = NoStep;
   const char* text = nullptr;
   /// A field instruction's field (of the object in the parameter 'local'); with 'fieldIndexed', an
   /// array field whose element's index comes as 'indexForm' says (IndexConstant: 'constantIndex'
   /// as a whole number), its elements' names joined in 'joined'.
   StringTableEntry field = nullptr;
   FieldFind* find = nullptr;
   FieldFind* sourceFind = nullptr;
   bool fieldIndexed = false;
   JoinedFieldNames* joined = nullptr;
   /// A FieldPut's value, and the field whose text it copies; a JoinPart's part.
   FieldValue valueForm = ValueText;
   /// JoinPart: the first part, the last, and the number the first left on its stack, which the last
   /// takes off (0: none, 1: an integer, 2: a float). An Invoke ToJoin: its result is the first part.
   bool joinStarts = false;
   bool joinEnds = false;
   U8 joinKept = 0;
   U16 sourceLocal = 0;
   StringTableEntry sourceField = nullptr;
   /// Functions: a call's function and arguments, filled in by the resolution; a call of a native
   /// function that runs no script has its entry in 'native' instead of a function.
   Translated* callee = nullptr;
   const NamespaceEntry* native = nullptr;
   const Argument* arguments = nullptr;
   /// Functions: what makes the callee's frame (set by the resolution with 'callee'): its
   /// arguments in 'frame', its frame, the tops of the stacks and the empty text.
   void (*openFrame)(const Instruction& call, Dictionary::Entry* frame, Dictionary::Entry* calleeFrame,
                     const S64* ints, const F64* floats, char* emptyText) = nullptr;
   /// A TextSwitch's cases (where no case matches it goes to 'target').
   const TextCase* cases = nullptr;
   /// A call's site, and in a region the state of its calls (set once the code is complete).
   const Site* callSite = nullptr;
   CallState* callState = nullptr;
};

/// Functions: where a run's hand-over at or during the instruction goes on (Instruction::callStart).
inline U32 handOverIp(const Instruction& instruction)
{
   return instruction.callStart;
}

/// Whether the instruction is a FieldPut of another field's text, of the object of its 'sourceLocal'.
inline bool copiesField(const Instruction& instruction)
{
   return instruction.kind == FieldPut && instruction.valueForm == ValueField;
}

/// Whether the instruction reads or stores a field of the object of its 'local' (a call's result
/// stored into a field counts).
inline bool takesField(const Instruction& instruction)
{
   return isFieldKind(instruction.kind) || (instruction.kind == Invoke && instruction.conversion == ToField);
}

/// Whether the instruction reads the field of the object of its 'local' and stores into none: its
/// field need only be read plainly (isPlainFieldRead), which a static one may be.
inline bool readsFieldOnly(const Instruction& instruction)
{
   switch (instruction.kind)
   {
   case FieldFloat:
   case FieldInt:
   case FieldIntConstBinary:
   case FieldTextCompareJump:
   case FieldTextCompare:
   case FieldTextSwitch:
   case FieldArgument:
   case FieldIndexFloat:
   case FieldIndexInt:
   case FieldCopy:
   case ReturnField:
   case LoopFieldFloat:
   case LoopFieldInt:
   case LoopFieldTextCompareJump:
   case LoopFieldTextCompare:
   case LoopFieldCopy:
      return true;
   default:
      return false;
   }
}

/// What the translator makes of a loop region or a whole function.
struct Translated
{
   CodeBlock* block = nullptr;
   std::vector<Instruction> code;
   std::vector<StringTableEntry> locals;
   /// Regions: per local, its place in the frame of the function the loop is in, or -1 (top-level
   /// code, or a function without a layout): a local with a place lives there.
   std::vector<S32> places;
   /// The line starts inside the code: a breakpoint armed on any of them keeps runs out.
   std::vector<U32> lineStarts;
   std::vector<Site> sites;
   /// The cases of the TextSwitch instructions.
   std::vector<TextCase> textCases;
   /// The array fields' joined names, where they stay while the code does.
   std::deque<JoinedFieldNames> joinedNames;
   /// The field instructions' finds.
   std::deque<FieldFind> fieldFinds;
   /// Functions: what the fields of the makes take, at a MakeObject's 'intValue': the fields'
   /// count, then for each in order what it takes (a local whose text it takes, MadeText for a
   /// constant, MadeNumber for a number the words before the make left on its stack, which the
   /// value's last word, INT_TO_STRING or FLOAT_TO_STRING, names) and the count of its words.
   std::vector<U16> madeValues;
   /// The elements of two indices of the global element instructions.
   std::deque<JoinedElement> joinedElements;
   U32 intDepth = 0;
   U32 floatDepth = 0;
   /// Functions: the declared parameters are the first locals.
   U32 parameterCount = 0;
   U32 localCount = 0;
   /// Functions: some jump goes back.
   bool loops = false;
   /// Functions: the block has a file name, which the interpreter makes the current file as the
   /// function starts and as a call of it returns.
   bool named = false;
   /// Functions: parameters used as objects (fields, methods called on them), and locals stored or
   /// created anywhere in the body, by slot.
   U64 objectUses = 0;
   U64 storedLocals = 0;
   /// Functions: locals, not parameters and never made, whose fields the body takes: the object
   /// their text names is found at each field instruction on them.
   U64 textObjectLocals = 0;
   /// Functions: the locals whose objects, kept beside the frame, instructions take unchecked (the
   /// parameters, made locals); a delete looks for its object there in every live frame.
   U64 uncheckedObjects = 0;
   /// Functions: the body leaves nothing a caller could see but its result: it stores no global,
   /// element or field, reads no global (a missing one warns) and reads fields only by name, so a
   /// run of such functions alone may stop partway and leave the call to the interpreter.
   bool effectFree = false;
   /// Regions: some instruction makes an object (MakeObject), whose callbacks may run any script.
   bool makesObjects = false;
   /// Functions: some local may be read before the body sets it, as "" (the interpreter finds no
   /// such local then, and warns of it under Con::warnUndefinedVariables).
   bool readsUnset = false;
   /// Functions: some instruction works on an element of a local array (`%m[%i, %j]`, a base that
   /// starts with '%'), as the instructions on global arrays' elements do, on a store of the call's
   /// own whose slot in the frame is 'arraysSlot' (UseArrays readies it).
   bool localArrays = false;
   U16 arraysSlot = 0;
};

/// Entries of Translated::madeValues that name no local.
constexpr U16 MadeNumber = 0xFFFE;
constexpr U16 MadeText = 0xFFFF;

/// Functions: whether the field instruction takes a local of 'code' whose text names its object
/// (Translated::textObjectLocals), as its object or as the object whose field it copies.
inline bool takesTextObject(const Translated& code, const Instruction& instruction)
{
   return (code.textObjectLocals >> instruction.local & 1) ||
          (copiesField(instruction) && (code.textObjectLocals >> instruction.sourceLocal & 1));
}

/// The whole function a region's call ran last, and what its verdict held under then: the object's
/// namespace the function was found in (null for a plain function), the namespaces' change count,
/// the resolutions made so far, the breakpoint armings and the runs that may nest. While they stay,
/// a call finds the same function with the same verdict, and checks only its object's kind and the
/// room on the stacks (see runForRegion); with 'kindsBound', the kinds of the objects of the other
/// parameters the verdict depends on too, once they are bound.
struct RegionCallee
{
   void* function = nullptr;
   const Namespace* scope = nullptr;
   U32 changeCount = 0;
   U32 resolutions = 0;
   U32 armings = 0;
   U32 depthLeft = 0;
   bool kindsBound = false;
};

enum RegionCall : U8;

/// A region's way of making its call 'at' (see invokeFromRegion).
using RegionCaller = RegionCall (*)(const Instruction& at, S64* ints, F64* floats, U32* itop, U32* ftop,
                                    const LoopRun& run);

/// A translated region's call: the function it found last, and what the run under way hands over.
struct CallState
{
   RegionCallee callee;
   /// The stretch of region code (sCallStretch) in which 'callee' was last found to hold.
   U64 calleeHeldIn = 0;
   /// A method call's object found by the id 'objectId' and found to hold in the stretch
   /// 'objectHeldIn'.
   U64 objectHeldIn = 0;
   S32 objectId = 0;
   SimObject* object = nullptr;
   /// Per argument, the entry of its local (or of its index local) in the run under way.
   std::vector<Dictionary::Entry*> entries;
   /// The loop's entry for a nested call's result (Loop::called).
   Dictionary::Entry* called = nullptr;
   /// A nested call's: the call around it, and whether that one takes elements, which must be
   /// there before the nested call is made.
   const Instruction* outer = nullptr;
   bool outerElements = false;
   /// The function found under the namespaces' 'changeCount' in 'scope' (an object's namespace).
   U32 changeCount = 0;
   const void* scope = nullptr;
   NamespaceEntry* entry = nullptr;
   /// The call handed to the whole-function code, with its argument texts and whole numbers: kept
   /// from call to call (made afresh, it is cleared each time).
   WholeCall call;
   const char* argv[StringStack::MaxArgs] = {};
   S32 wholes[StringStack::MaxArgs] = {};
   /// The texts of numbers the arguments' sources write (argumentValue's buffers).
   char wholeTexts[StringStack::MaxArgs][ScriptNumbers::TextSize] = {};
   /// A native function's arguments: a number's text written in 'nativeTexts', a variable's text
   /// copied into 'texts' (the call may run script that changes the variable), a constant's where
   /// it is.
   char nativeTexts[StringStack::MaxArgs][ScriptNumbers::TextSize] = {};
   std::string texts[StringStack::MaxArgs];
   const char* nativeArgv[StringStack::MaxArgs] = {};
   /// The native function last found callable from the site as the interpreter calls it, under
   /// the namespaces' change count 'nativeCheckedAt'.
   const NamespaceEntry* nativeChecked = nullptr;
   U32 nativeCheckedAt = 0;
   /// A call of a native function that only reads its arguments and runs no script
   /// (NamespaceEntry::mReadsTextsOnly), found callable under the namespaces' change count
   /// 'readingAt' (a method's in the namespace 'readingScope' of its object): while that holds,
   /// the call takes 'readingCall' (a plain function's or a method's lean path, chosen as the
   /// verdict is kept), without the finds and checks of invokeFromRegion. 'readsWord': a getWord
   /// whose written word may be taken without the call (see takeWrittenWord).
   const NamespaceEntry* reading = nullptr;
   RegionCaller readingCall = nullptr;
   U32 readingAt = 0;
   const Namespace* readingScope = nullptr;
   bool readsWord = false;
   /// The loop's entries of the fields' texts its calls take (Loop::fieldTexts).
   std::deque<Dictionary::Entry>* fieldTexts = nullptr;
};

/// A translated region and what its runs keep.
struct Loop : Translated
{
   /// Per call site, its state.
   std::vector<CallState> calls;
   /// Runs that left at a call the whole-function code refused after few calls it took, one after
   /// the other: from a few on, the loop is left to the interpreter while the namespaces stay as
   /// they are ('givenUpAt').
   U32 refusedRuns = 0;
   bool givenUp = false;
   U32 givenUpAt = 0;
   /// The last run left on a value after few turns but past its first word: whether it made
   /// progress is judged as the loop comes back, from the variables there were as it left
   /// ('variablesAtLeave', see variableCount).
   bool judgeLastRun = false;
   U32 variablesAtLeave = 0;
   /// A run is under way: a native function it called may run script that reaches the same loop,
   /// which runs on the interpreter then (the run's instructions are bound to its own variables).
   bool running = false;
   /// The run under way: the turns it began, and whether a text test left the string stack's top
   /// empty after the last element's selection.
   U32 turns = 0;
   bool emptied = false;
   /// The run under way: the joins' texts as it began (a leave gives them back), whether a call of
   /// the join under way was made, the joining letter after that join's last part, and whether a
   /// call asked the run to leave (it armed a breakpoint) before the call or join around it was over.
   U32 joinedLength = 0;
   size_t joinsUnderWay = 0;
   bool joinCalled = false;
   U8 joinLetter = 0;
   bool leaveAfterCall = false;
   /// The loop has nested calls or joins that make calls, whose leaves are checked as a run starts.
   bool makesCallsAfterCalls = false;
   /// The result of a nested call, held as a whole number or a text: the outer call reads it as a
   /// local's (a call nested in that call puts its result there first: the call around it reads it
   /// before its own result goes there).
   Dictionary::Entry called;
   /// The texts of fields the calls take, each read where the interpreter reads it (a
   /// LoopFieldCopy's 'constantIndex'), as a local's.
   std::deque<Dictionary::Entry> fieldTexts;
   /// Where the run that handed a call over to the interpreter goes on (0: at the leave's ip).
   U32 handOver = 0;
   /// The locals' entries the instructions were last readied for, each with what readying read of
   /// it (readiedMark), and whether the frame's elements were there: a run on the same ones keeps
   /// what was readied, but for the views of elements of two indices ('viewsElements'), which each
   /// run starts without.
   struct ReadiedLocal
   {
      const Dictionary::Entry* entry;
      U32 mark;
   };
   std::vector<ReadiedLocal> readied;
   bool readiedElements = false;
   bool isReadied = false;
   bool viewsElements = false;
   Loop() { called.init(nullptr); }
   ~Loop()
   {
      called.release();
      for (Dictionary::Entry& entry : fieldTexts)
         entry.release();
   }
   Loop(const Loop&) = delete;
   Loop& operator=(const Loop&) = delete;
};

/// The modes of the translator and the evaluator.
enum Mode : U8
{
   /// A loop region, from a backward jump's target to that jump, on the interpreter's variables.
   Region,
   /// A whole function, on frames of its own.
   Whole,
};

const U32 MaxLocals = 64;

/// A float index that writes as a whole number: from 0 below a million (six significant digits, as
/// a float variable's text has).
/// Kept inline: the element handlers run it on every turn.
[[gnu::always_inline]] inline bool wholeIndex(const Dictionary::Entry* local, S32* index)
{
   const F32 value = local->fval;
   if (local->type != Dictionary::Entry::TypeInternalFloat || !(value >= 0.0f && value < 1.0e6f) ||
       std::signbit(value) || F32(S32(value)) != value)
      return false;
   *index = S32(value);
   return true;
}

/// A text index that joins into the name of a whole number's element (a number passed or copied as
/// its text): as the interpreter's selection reads it.
[[gnu::always_inline]] inline bool wholeTextIndex(const Dictionary::Entry* local, S32* index)
{
   if (local->holdsWholeText())
   {
      *index = S32(local->ival);
      return true;
   }
   return local->type == Dictionary::Entry::TypeInternalString && local->textBuffer &&
          ScriptNumbers::mayBeWholeIndexText(local->textBuffer) &&
          ScriptNumbers::isWholeIndexText(local->textBuffer, index);
}

/// The float a Float element holds.
inline F32 elementFloat(U32 bits)
{
   F32 value;
   std::memcpy(&value, &bits, sizeof(value));
   return value;
}
inline F32 elementFloat(const Dictionary::Element* element)
{
   return elementFloat(element->bits);
}

// The arguments of a region's calls, as the interpreter's words make their texts.

/// The texts of the arguments below, out of the way of the whole numbers most calls hand over.
inline __attribute__((noinline)) const char* writeWholeText(char* buffer, S32 value)
{
   ScriptNumbers::formatInt(buffer, value);
   return buffer;
}
inline __attribute__((noinline)) const char* writeNumberText(char* buffer, F64 value, S32 precision)
{
   ScriptNumbers::formatFloat(buffer, value, precision);
   return buffer;
}

/// A whole number handed over as an argument: below the interpreter's limit for such arguments as
/// 'whole', else as its text, written into 'buffer' (ScriptNumbers::TextSize bytes).
inline void wholeArgument(S32 value, char* buffer, S32* whole, const char** text)
{
   *whole = value;
   if (__builtin_expect(value <= -StringStack::WholeArgumentLimit || value >= StringStack::WholeArgumentLimit,
                        0))
      *text = writeWholeText(buffer, value);
}

/// The text a call binds for a number: a whole number "%d" writes as wholeArgument hands it over,
/// another as its text with 'precision' digits, written into 'buffer'.
inline void numberArgument(F64 value, S32 precision, char* buffer, S32* whole, const char** text)
{
   if (__builtin_expect(ScriptNumbers::printsAsInteger(value, precision, whole), 1))
      wholeArgument(*whole, buffer, whole, text);
   else
      *text = writeNumberText(buffer, value, precision);
}

/// The text a call binds for a variable's value, as its load writes it: see numberArgument. A text
/// the variable holds itself names the variable in 'held'.
inline void variableArgument(const Dictionary::Entry* variable, char* buffer, S32* whole, const char** text,
                             const Dictionary::Entry** held)
{
   if (variable->type == Dictionary::Entry::TypeInternalString)
   {
      *text = variable->textBuffer;
      *held = variable;
   }
   else if (variable->type == Dictionary::Entry::TypeInternalInt)
      wholeArgument(S32(variable->ival), buffer, whole, text);
   else if (variable->type == Dictionary::Entry::TypeInternalFloat)
      numberArgument(F64(variable->fval), Dictionary::Entry::TextPrecision, buffer, whole, text);
   else
      *text = variable->textValue();
}

/// The element an element argument selects, as the selection of the joined name finds it, and its
/// index; null when it is missing (the interpreter warns) or the index is not one the frame's
/// elements hold.
[[gnu::always_inline]] inline const Dictionary::Element*
argumentElement(const Argument& argument, const Dictionary::Entry* indexLocal, const S64* ints,
                const F64* floats, U32 itop, U32 ftop, Dictionary* elements, S32* index)
{
   if (argument.index == Argument::Int)
      *index = S32(ints[itop - argument.depth]);
   // As FLOAT_TO_STRING writes the index: any other text than a whole number's is no element's.
   else if (argument.index == Argument::Float)
   {
      if (!ScriptNumbers::printsAsInteger(floats[ftop - argument.depth], 9, index))
         return nullptr;
   }
   else if (argument.index == Argument::Whole)
      *index = argument.whole;
   else if (indexLocal->type == Dictionary::Entry::TypeInternalInt)
      *index = S32(indexLocal->ival);
   else if (!wholeIndex(indexLocal, index))
      return nullptr;
   if (U32(*index) >= U32(Dictionary::MaxElementIndex))
      return nullptr;
   const Dictionary::Element* element = elements->elementAt(argument.base, U32(*index));
   return element && element->kind != Dictionary::Element::Missing ? element : nullptr;
}

/// The element argument's text (see argumentElement); false when the element is missing or the
/// index is not one the frame's elements hold.
inline bool elementArgument(const Argument& argument, const Dictionary::Entry* indexLocal, const S64* ints,
                            const F64* floats, U32 itop, U32 ftop, Dictionary* elements, char* buffer,
                            S32* whole, const char** text, const Dictionary::Entry** held)
{
   S32 index;
   const Dictionary::Element* element =
       argumentElement(argument, indexLocal, ints, floats, itop, ftop, elements, &index);
   if (!element)
      return false;
   if (element->kind == Dictionary::Element::Variable)
      variableArgument(elements->elementVariable(argument.base, U32(index)), buffer, whole, text, held);
   else if (element->kind == Dictionary::Element::Integer)
      wholeArgument(S32(element->bits), buffer, whole, text);
   else
      numberArgument(F64(elementFloat(element)), Dictionary::Entry::TextPrecision, buffer, whole, text);
   return true;
}

/// The variable of a region's Global or GlobalElement argument (see argumentValue), as the
/// interpreter's selection finds the global or the element's joined name ('indexLocal': the index
/// local's entry); null when it is missing (the interpreter reads the empty text and may warn) or
/// an element's index joins into a name that is no array's element (compiledFormEval.cpp).
const Dictionary::Entry* globalArgument(const Argument& argument, const Dictionary::Entry* indexLocal,
                                        const S64* ints, const F64* floats, U32 itop, U32 ftop);

/// The value a region's call hands over for 'argument' (its local's or index local's entry in the
/// run under way is 'entry'; the stacks' tops are 'itop' and 'ftop'): a whole number in 'whole'
/// with 'text' left null, or a text (a number's written into 'buffer', ScriptNumbers::TextSize
/// bytes); a text a variable holds itself names the variable in 'held'. False when the interpreter
/// must make the call: an element that is not there, or the result of another call.
inline bool argumentValue(const Argument& argument, const Dictionary::Entry* entry, const S64* ints,
                          const F64* floats, U32 itop, U32 ftop, Dictionary* elements, char* buffer,
                          S32* whole, const char** text, const Dictionary::Entry** held)
{
   switch (argument.form)
   {
   case Argument::Local:
      variableArgument(entry, buffer, whole, text, held);
      return true;
   case Argument::Whole:
      *whole = argument.whole;
      return true;
   case Argument::Text:
      *text = argument.text;
      return true;
   case Argument::Int:
      // As INT_TO_STRING writes it.
      wholeArgument(S32(ints[itop - argument.depth]), buffer, whole, text);
      return true;
   case Argument::Float:
      // As FLOAT_TO_STRING writes it.
      numberArgument(floats[ftop - argument.depth], 9, buffer, whole, text);
      return true;
   case Argument::Element:
      return elementArgument(argument, entry, ints, floats, itop, ftop, elements, buffer, whole, text, held);
   case Argument::Global:
   case Argument::GlobalElement:
      if (const Dictionary::Entry* variable = globalArgument(argument, entry, ints, floats, itop, ftop))
      {
         variableArgument(variable, buffer, whole, text, held);
         return true;
      }
      return false;
   default:
      // A region's nested call leaves its result in the loop's entry, read as a local's.
      return false;
   }
}

/// The variables there are, globals and the running frame's locals: a count that grows as the
/// interpreter makes one (the element a region left before, most often).
inline U32 variableCount()
{
   const Dictionary* frame = gEvalState.currentFrame();
   return gEvalState.globalVars.entryCount() + (frame ? frame->entryCount() : 0);
}

/// Runs the region 'loop' for the interpreter's 'run' from its first instruction until it leaves
/// (the evaluator, compiledFormEval.cpp).
void runRegion(Loop& loop, LoopRun& run);

/// The stretches of region code that run no script or native code: one begins as a region starts
/// and as a call takes the general path (invokeFromRegion), which may run either. The same loop
/// does not run as a region again inside such a call, so its call sites' checks made before it
/// hold in no later stretch. What a region's known callee depends on (RegionCallee, and whether
/// whole runs may start) moves only in such code, and only there do objects come, go or change
/// their kind: each is checked once a stretch per call site.
extern U64 sCallStretch;

/// What came of a region's call.
enum RegionCall : U8
{
   /// The interpreter must make it: nothing changed.
   CallRefused,
   CallMade,
   /// Made, and the region leaves after it: a native function armed a breakpoint.
   CallMadeLeaveAfter,
};

/// The namespace the methods of 'object' are found in, as far as runs are concerned: its own, or
/// the one whose lookups its own gives (Namespace::findsAs), so that named objects whose namespaces
/// define nothing share their verdicts and callees. Null for an object without one.
inline Namespace* methodsNamespaceOf(const SimObject* object)
{
   Namespace* const own = object->getNamespace();
   return own ? own->findsAs() : nullptr;
}

/// The object a method call's first argument names, as the interpreter finds it: a whole number's
/// by its id, a text of one word by its id or name; null for none or a text of several words.
SimObject* methodObjectOf(S32 whole, const char* text);

/// The finds by id of the objects of regions' method calls, native and script ones alike, in the
/// slot of their id's low bits: a loop calling a method on each object of a set finds them all again
/// in turn, more than the thread's remembered finds hold. Regions run on the interpreter's one thread.
const U32 ObjectFindCount = 1024;
extern SimIdFinds::KeptFind sObjectFinds[ObjectFindCount];

/// Sim::objectById of 'id' through the kept finds.
inline SimObject* keptObjectOfId(S32 id)
{
   return SimIdFinds::keptObject(SimObjectId(id), sObjectFinds[U32(id) & (ObjectFindCount - 1)]);
}

/// methodObjectOf of a whole number, through the kept finds.
inline SimObject* methodObjectOfWhole(S32 whole)
{
   return whole >= 0 ? keptObjectOfId(whole) : nullptr;
}

/// As the interpreter makes a region's call at 'site': the stacks without the arguments (their tops
/// 'intTop' and 'floatTop'), the caller's frame at the call.
inline void enterCall(const LoopRun& run, const Site& site, U32 intTop, U32 floatTop)
{
   gIntStackTop = intTop;
   gFloatStackTop = floatTop;
   if (Dictionary* frame = gEvalState.currentFrame())
   {
      frame->code = run.block;
      frame->ip = site.callIp;
   }
}

/// Runs the script function 'entry' on the interpreter, called by the name 'calledName' with the
/// texts 'argv' (argv[0] the name), those in 'wholes' (null: none) whole numbers not yet written,
/// as a call from script makes it: 'numberWanted' lets a whole-number result come back without its
/// text (gNumberResultHeld). Returns the result text.
const char* interpretCall(NamespaceEntry* entry, StringTableEntry calledName, U32 argc, const char** argv,
                          StringStack::ArgumentWholes* wholes, bool numberWanted);

/// Runs the script function 'entry' for a call the host makes (Con::execute and what goes through
/// it: `call`, callbacks, schedules) with the texts 'argv' (argv[0] the name): on the internal code
/// when the function qualifies, as a call from script runs it, else on the interpreter. Returns the
/// result text, which stays until the next script call.
const char* callFromHost(NamespaceEntry* entry, U32 argc, const char** argv);

/// Nested script runs (function calls, exec and eval) now, and the most there may be: deeper nesting
/// is refused.
extern U32 gCallDepth;
const U32 MaxCallDepth = 1024;

/// The script runs that may still be nested under the current one (WholeCall::depthLeft of a call
/// made now).
inline U32 scriptRunsLeft()
{
   return gCallDepth < MaxCallDepth ? MaxCallDepth - gCallDepth : 0;
}

/// A region's call result as a part of the join under way (ToJoin), the first when 'starts'.
void joinCallText(const char* text, bool starts);

/// Makes the call of a region's Invoke 'at': of a script function when the whole-function code
/// takes it, of a native function as the interpreter calls it. Its arguments come off the stacks
/// (their tops in 'itop' and 'ftop') and its result goes where the words after the call put it
/// (compiledFormRegions.cpp).
RegionCall invokeFromRegion(const Instruction& at, S64* ints, F64* floats, U32* itop, U32* ftop,
                            const LoopRun& run);

/// The text 'returned' of a region's nested call 'at' of a script function handed on to the call
/// around it as the interpreter hands a call's result on (compiledFormRegions.cpp).
void handOnScriptResult(const Instruction& at, const char* returned);

/// invokeFromRegion of a plain function's call whose reading native function still holds
/// (CallState::reading), and of a method's (compiledFormRegions.cpp).
RegionCall callReadingFromRegion(const Instruction& at, S64* ints, F64* floats, U32* itop, U32* ftop,
                                 const LoopRun& run);
RegionCall callReadingMethodFromRegion(const Instruction& at, S64* ints, F64* floats, U32* itop, U32* ftop,
                                       const LoopRun& run);

/// Translates the loop region that starts at 'start' (the target of a backward jump) into 'region',
/// made fresh: its code ends in a Leave, and leaves wherever it jumps out. 'floats' and 'strings'
/// are the constants of the code running. False when no region can be translated there (named in
/// the console with the reason when sReportRefusals).
bool translateRegion(const CodeBlock* block, const F64* floats, const char* strings, U32 start,
                     Translated* region);
/// Name in the console the function whose declaration's operands are at 'offset', or the loop
/// that starts at 'start', that the compiled form refused, with the reason (when sReportRefusals;
/// interpreterSetting.cpp, away from the evaluator's code). A function is refused as it is
/// translated ('translating') or as a call would run it.
void reportFunctionRefusal(const CodeBlock* block, U32 offset, const std::string& refusal,
                           bool translating = true);
/// The name of the function whose declaration's operands are at 'offset' (Namespace::name), and
/// the place of the word at 'ip' as refusals name it (", line N", or ", word N" without lines).
std::string functionName(const CodeBlock* block, U32 offset);
std::string wordPlace(const CodeBlock* block, U32 ip);
void reportLoopRefusal(const CodeBlock* block, U32 start, const std::string& refusal);

/// Translates the whole function whose declaration's operands are at 'offset' into 'function',
/// made fresh. False when it does not qualify, with the reason in 'refusal' when it is given.
bool translateWhole(const CodeBlock* block, U32 offset, Translated* function, std::string* refusal = nullptr);
} // namespace ScriptMachine
