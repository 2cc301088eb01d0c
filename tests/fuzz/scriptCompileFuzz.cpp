// Fuzz target: any text compiled as a script. The lexer, the parser, the code generator and the
// compiled-file writer and loader all see it; none may crash, and a text that compiles must load
// back from its compiled image.

#include "console/codeBlock.h"
#include "console/console.h"
#include "core/stream/memStream.h"
#include "core/strings/internTable.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   InternTable::createGlobal();
   Con::startUp();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   const std::string text(reinterpret_cast<const char*>(data), size);
   MemStream image(4096, true, true);
   if (!CodeBlock::compileToStream(image, "fuzz.cs", text.c_str()))
      return 0;
   image.seek(4);
   StrongRefPtr<CodeBlock> block = new CodeBlock();
   if (!block->loadCompiled("fuzz.cs", image))
      std::abort();
   return 0;
}
