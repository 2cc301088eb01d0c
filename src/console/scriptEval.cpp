#include "console/scriptEval.h"

#include "console/codeBlock.h"
#include "console/console.h"
#include "core/util/refBase.h"

#include <cstdarg>
#include <cstdio>

namespace Con
{
const char* evaluateScript(const char* text, bool echo, const char* fileName)
{
   if (echo)
   {
      if (text[0] == '%')
         normalPrintf("%s", text);
      else
         normalPrintf("%s%s", readVariable("$Con::Prompt"), text);
   }
   StringTableEntry name = fileName ? gInternTable->intern(fileName, true) : nullptr;
   StrongRefPtr<CodeBlock> block = new CodeBlock();
   return block->compileAndRun(name, text, false, name ? -1 : 0);
}

const char* evaluateScriptFormatted(const char* format, ...)
{
   char text[4096];
   va_list args;
   va_start(args, format);
   std::vsnprintf(text, sizeof(text), format, args);
   va_end(args);
   return evaluateScript(text);
}
} // namespace Con
