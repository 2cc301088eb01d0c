#pragma once

// The compiled form of a block: what its words translate into (compiledForm.cpp, one translator in
// two modes) for the loop regions (scriptLoopCode.h) and whole functions (scriptNumericCalls.h)
// that run on it, in the one instruction set of numericCode.h. A loop is translated at its first
// jump back, a function at its first call; the block owns what was translated, and it goes with
// the block.

#include "platform/types.h"

namespace ScriptLoopCode
{
struct Table;
}
namespace ScriptNumericCalls
{
struct Table;
}

struct CompiledForm
{
   CompiledForm() = default;
   CompiledForm(const CompiledForm&) = delete;
   CompiledForm& operator=(const CompiledForm&) = delete;
   ~CompiledForm();

   /// The translated loops by start, made on first use.
   ScriptLoopCode::Table* loops = nullptr;
   /// The translated functions by declaration, made on first use.
   ScriptNumericCalls::Table* functions = nullptr;
   /// The start of the last loop found to have no internal code: its jump back asks no more.
   U32 untranslatedLoop = ~0u;
};
