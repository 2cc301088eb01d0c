#pragma once

// Loops of local numeric work run on an internal code of their own. A loop qualifies when every
// instruction from a backward jump's target to that jump works on numbers and local variables only
// (constants, local loads and stores, number arithmetic, comparisons and conversions, jumps, and
// number loads and stores of the frame's elements `%a[%i]` selected by a local index), and, in a
// function's body, calls of script functions whose arguments are locals, constants, elements and
// number work and whose result is dropped, read as a number or stored into a local; its
// words are translated once per code block, at the first backward jump that reaches it, into
// instructions with decoded operands, several compiled instructions fused into one where they
// usually follow each other. The interpreter enters a loop at its backward jump, so the first turn
// and everything else run as compiled; the compiled words are never rewritten. Nothing inside a
// loop can run script: an instruction it cannot finish alone (a local not yet there, a store that
// needs the full path) hands back to the interpreter at that instruction. A call runs only when the
// whole-function code takes it (ScriptNumericCalls::run, which refuses whatever could run native
// code, print or be observed); otherwise the loop hands back at the call's first word, with the
// values its arguments pushed taken off, and the interpreter makes the call.

#include "console/consoleDictionary.h"
#include "console/variableStores.h"
#include "platform/types.h"

class CodeBlock;

namespace ScriptLoopCode
{
/// Loops run on the internal code; tests turn it off to compare with the plain interpreter.
extern bool sEnabled;
/// Loops entered so far, and runs of whole numeric functions with loops (scriptNumericCalls.h):
/// tests check that their loops ran on an internal code.
extern U32 sRunCount;

/// What a loop run takes and gives back.
struct Run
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
bool run(CodeBlock* block, const F64* floats, Run& run);

/// The translated loops of a block, made on first use.
struct Table;
void destroy(Table* table);
} // namespace ScriptLoopCode
