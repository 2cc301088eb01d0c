/*
 * Holds the process's one table of OpenGL pointers and fills it by handing a resolver the listed
 * names, required ones first.
 */
#include "gfx/gl/glFunctions.h"

namespace GLFunctions
{
GLFunctionTable& table()
{
   // Built on the first call, so code that runs during static initialisation can already reach it;
   // until load runs, its entries are null.
   static GLFunctionTable sTable;
   return sTable;
}

// Running it again overwrites the whole table, including any entry a test has wrapped, so wrappers
// must go in afterwards.
const char* load(Resolver resolver)
{
   GLFunctionTable& functions = table();
   const char* missing = nullptr;
// Only the first failure is kept: if glClear and glFinish both come back null, the result is
// "glClear". The lookups still go on to the end, so one missing name does not leave later entries
// unfilled.
#define KORVEX_GL_LOAD_REQUIRED(name)                                                                        \
   functions.name = reinterpret_cast<decltype(&::name)>(resolver(#name));                                    \
   if (!functions.name && !missing)                                                                          \
      missing = #name;
// A null here is not reported, so code that uses an optional entry has to test the pointer before
// calling it.
#define KORVEX_GL_LOAD_OPTIONAL(name) functions.name = reinterpret_cast<decltype(&::name)>(resolver(#name));
   KORVEX_GL_REQUIRED(KORVEX_GL_LOAD_REQUIRED)
   KORVEX_GL_OPTIONAL(KORVEX_GL_LOAD_OPTIONAL)
#undef KORVEX_GL_LOAD_REQUIRED
#undef KORVEX_GL_LOAD_OPTIONAL
   return missing;
}
} // namespace GLFunctions
