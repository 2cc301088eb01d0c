// Fuzz target: any bytes loaded as a compiled script file (after its version word). The loader
// must refuse what does not hold together; what it accepts must run without harm. Code with a
// backward jump may loop for ever, so only straight code is run, with calls and object creation
// turned off.

#include "console/codeBlock.h"
#include "console/console.h"
#include "core/stream/memStream.h"
#include "core/strings/internTable.h"
#include "core/util/frameScratch.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   FrameScratch::init(1u << 20);
   InternTable::createGlobal();
   Con::startUp();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size > 0xFFFFFFFFu)
      return 0;
   std::vector<uint8_t> bytes(data, data + size);
   MemStream stream(U32(size), bytes.data(), true, false);
   StrongRefPtr<CodeBlock> block = new CodeBlock();
   if (block->loadCompiled("fuzz.cs", stream) && !block->hasBackwardJump())
      block->interpret(0, block->name, nullptr, 0, nullptr, true, nullptr, -1);
   return 0;
}
