#pragma once

// Whole numeric functions run on an internal code of their own. A script function qualifies when
// its whole body does number work on its parameters and locals only (constants, local loads and
// stores, number arithmetic, comparisons, conversions and jumps, and a local's text compared with a
// constant text as `$=` and the cases of a switch$ compare) and on the fields of objects its
// parameters name (number reads and stores, the return of a field's text), returns a number, a
// local's text (also the one `%c ? %a : %b` chooses) or nothing, and calls only plain functions,
// methods of those objects or Parent:: with arguments made from numbers, locals or the results of
// other such calls. Its words are translated once per code block. A call of such a function from
// the interpreter runs it, and every function it calls, on that code: frames are flat arrays of
// variable entries, and calls between such functions go from one function's code straight to the
// other's. Nothing inside such a run can run script or native code (a run whose objects have static
// fields, change logging or methods routed elsewhere is refused), so the functions and objects it
// reaches are resolved when it starts; what the run leaves (texts, fields, results, messages) is
// what the interpreter leaves. The compiled words are never rewritten.

#include "platform/types.h"

#include <cstdint>

class CodeBlock;
class Namespace;
class SimObject;

namespace ScriptNumericCalls
{
/// Runs entered so far: tests check that their functions ran on the internal code.
extern U32 sRunCount;
/// Resolutions of what a run reaches (tests check that repeated runs are not resolved again).
extern U32 sResolutionCount;
/// Whole functions run on the internal code (when ScriptLoopCode::sEnabled too); tests turn it off
/// to run loops on the loop code alone.
extern bool sEnabled;

/// A call of a script function from the interpreter.
struct Call
{
   /// The function: its block and the offset of its declaration's operands.
   CodeBlock* block = nullptr;
   U32 offset = 0;
   /// The namespace the function was found in (its Parent:: calls look in its parents).
   Namespace* thisNamespace = nullptr;
   /// The arguments as the interpreter hands them (argv[0] is the function's name).
   U32 argc = 0;
   const char** argv = nullptr;
   /// Bit i - 1 set: argv[i] is the whole number wholes[i], whose text is not written (argv[i] is
   /// the empty text).
   U32 wholeMask = 0;
   const S32* wholes = nullptr;
   /// For a method call, the object the interpreter found by argv[1] (as an object selection finds
   /// it, but for a text of several words, which a selection refuses).
   SimObject* methodObject = nullptr;
   /// The caller takes a whole-number result without its text.
   bool numberWanted = false;
   /// The script runs that may still be nested (the call itself counts as one).
   U32 depthLeft = 0;

   /// Out: the result text (the interpreter copies it at once), or the whole number when
   /// 'numberHeld'. With 'wholeUnwritten' the result is the whole number 'number', whose text the
   /// caller writes where it keeps it ('text' is null).
   const char* text = nullptr;
   bool numberHeld = false;
   bool wholeUnwritten = false;
   S32 number = 0;
};

/// Runs the call on the internal code when the function and everything it calls qualify and
/// nothing could observe the frames it does not make (no debugger, no trace, no armed
/// breakpoint); false, with nothing done, otherwise.
bool run(Call& call);

/// The functions asked for lately, qualifying or not, by block and offset, so that the call of a
/// function known not to qualify costs the interpreter one probe.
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
/// 'wholes', as in Call) and, for a method call, the object the interpreter found, is refused as
/// that call was: the namespaces, the functions the calls reached and the object the verdict
/// depends on are as they were.
bool refusedAgain(const void* function, Namespace* thisNamespace, U32 argc, const char** argv, U32 wholeMask,
                  const S32* wholes, SimObject* methodObject);

/// False when the function at 'offset' of 'block' is known not to qualify, or when its call is
/// refused as its last one was (a repeated refusal costs a few compares); 'run' decides otherwise.
inline bool mayRun(CodeBlock* block, U32 offset, Namespace* thisNamespace, U32 argc, const char** argv,
                   U32 wholeMask, const S32* wholes, SimObject* methodObject)
{
   const Known& known = knownSlot(block, offset);
   if (known.block != block || known.offset != offset)
      return true;
   return known.function && !(known.refused && refusedAgain(known.function, thisNamespace, argc, argv,
                                                            wholeMask, wholes, methodObject));
}

/// The translated functions of a block, made on first use.
struct Table;
void destroy(Table* table);
} // namespace ScriptNumericCalls
