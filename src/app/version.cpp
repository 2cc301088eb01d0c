/*
 * Returns fixed version data from plain functions, to which console functions of the same names
 * forward, so C++ and scripts get the same values.
 */
#include "app/version.h"

#include "console/console.h"

U32 getVersionNumber()
{
   return 1100;
}

const char* getVersionString()
{
   return "2011";
}

const char* getEngineName()
{
   return "Korvex 3D";
}

const char* getBuildString()
{
   return "Release";
}

const char* getCompileTimeString()
{
   // Fixed when this file compiles, so rebuilding only other files leaves it unchanged.
   return __DATE__ " at " __TIME__;
}

ConsoleFunction(getVersionNumber, S32, 1, 1, "")
{
   return S32(getVersionNumber());
}

ConsoleFunction(getVersionString, const char*, 1, 1, "")
{
   return getVersionString();
}

ConsoleFunction(getEngineName, const char*, 1, 1, "")
{
   return getEngineName();
}

ConsoleFunction(getBuildString, const char*, 1, 1, "")
{
   return getBuildString();
}

ConsoleFunction(getCompileTimeString, const char*, 1, 1, "")
{
   return getCompileTimeString();
}
