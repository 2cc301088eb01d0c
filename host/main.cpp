// vl2: the host executable. It joins its arguments into one command line, enters the library
// through korvex_winmain and returns its result as the exit status.

#include "platform/platform.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VL2_HOST_EXITS_NORMALLY 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VL2_HOST_EXITS_NORMALLY 1
#endif
#endif

namespace
{
bool needsQuotes(const char* argument)
{
   if (!*argument)
      return true;
   for (const char* p = argument; *p; p++)
      if (std::isspace(static_cast<unsigned char>(*p)))
         return true;
   return false;
}

// The library's split has no escape character: a quoted argument cannot hold a quote, and an
// unquoted one cannot start with one.
bool canPass(const char* argument)
{
   if (!std::strchr(argument, '"'))
      return true;
   return !needsQuotes(argument) && argument[0] != '"';
}

bool hasArgument(int argc, char** argv, const char* name)
{
   for (int i = 1; i < argc; i++)
      if (strcasecmp(argv[i], name) == 0)
         return true;
   return false;
}
} // namespace

int main(int argc, char** argv)
{
   std::string commandLine;
   for (int i = 1; i < argc; i++)
   {
      if (!canPass(argv[i]))
      {
         std::fprintf(stderr, "vl2: argument %d cannot be passed on: it holds a double quote\n", i);
         return 2;
      }
      if (i > 1)
         commandLine += ' ';
      if (needsQuotes(argv[i]))
         commandLine += '"' + std::string(argv[i]) + '"';
      else
         commandLine += argv[i];
   }

   // The headless match prints its own lines and real errors only: the engine's start-up lines
   // (input devices, sound) stay in the console's log unless -verbose asks for them too.
   if (hasArgument(argc, argv, "-headless") && !hasArgument(argc, argv, "-verbose"))
      korvex_setEveryLineToDebugOutput(0);

   static int token;
   int result = korvex_winmain(&token, nullptr, commandLine.c_str());

   // The library has shut down what the process needs (or, after a failed start-up, its threads
   // may still run): the process ends without its static destructors, which only free memory the
   // exit returns anyway. Under the sanitizers it ends normally, so that their exit-time reports
   // (the leak check) still run.
   std::fflush(nullptr);
#ifndef VL2_HOST_EXITS_NORMALLY
   _exit(result);
#else
   if (result != 0)
      _exit(result);
   return result;
#endif
}
