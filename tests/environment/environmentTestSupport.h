#pragma once

// Helpers of the environment tests: what the console printed, and the object a script made.

#include "console/consoleTestSupport.h"
#include "console/scriptEval.h"
#include "console/sim.h"

#include <string>

namespace EnvironmentTest
{
/// Whether some printed line contains 'text'.
inline bool printed(const ConsoleTest::LevelCapture& capture, const std::string& text)
{
   for (const ConsoleTest::LevelCapture::Line& line : capture.all())
      if (line.text.find(text) != std::string::npos)
         return true;
   return false;
}

/// Every printed line, one a line.
inline std::string printedText(const ConsoleTest::LevelCapture& capture)
{
   std::string text;
   for (const ConsoleTest::LevelCapture::Line& line : capture.all())
      text += line.text + "\n";
   return text;
}

/// Runs the script and looks the named object up as T.
template<class T> T* scripted(const std::string& script, const char* name)
{
   Con::evaluateScript(script.c_str());
   return dynamic_cast<T*>(Sim::lookupObject(name));
}
} // namespace EnvironmentTest
