// The script face of the math start-up.

#include "console/console.h"
#include "core/strings/stringFunctions.h"
#include "platform/platformCPU.h"

namespace
{
struct MathExtension
{
   const char* name;
   U32 property;
};

const MathExtension gMathExtensions[] = {
    {"C", CPU_PROP_C},         {"FPU", CPU_PROP_FPU}, {"MMX", CPU_PROP_MMX},
    {"3DNOW", CPU_PROP_3DNOW}, {"SSE", CPU_PROP_SSE},
};
} // namespace

// "DETECT" installs what the processor has and ends the list; other names add their extension.
ConsoleFunction(mathInit, void, 1, 10,
                "( ... )\n"
                "@brief Install the math library with the given extensions.\n\n"
                "@param ... Extensions to install: DETECT, C, FPU, MMX, 3DNOW or SSE; none detects them.\n"
                "@ingroup Math")
{
   if (argc <= 1)
   {
      Platform::installMathExtensions(0);
      return;
   }
   U32 properties = CPU_PROP_C;
   for (S32 i = 1; i < argc; i++)
   {
      const char* name = argv[i];
      if (compareTextNoCase(name, "DETECT") == 0)
      {
         Platform::installMathExtensions(0);
         return;
      }
      bool known = false;
      for (const MathExtension& extension : gMathExtensions)
         if (compareTextNoCase(name, extension.name) == 0)
         {
            properties |= extension.property;
            known = true;
         }
      if (!known)
         Con::errorPrintf("Error: MathInit(): ignoring unknown math extension '%s'", name);
   }
   Platform::installMathExtensions(properties);
}
