#pragma once

// Shared helpers of the unit tests.

#include "platform/types.h"

#include <cctype>
#include <string>
#include <vector>

namespace VL2Test
{
/// Engine asserts of the fatal kinds become test failures; warnings are only counted.
void installTestAssertHandler();
/// Asserts of kind Warning raised since the handler was installed.
U32 assertWarningCount();

/// The text in lower case. Names (objects, datablocks, shape nodes, functions, paths) are interned
/// without regard to case and keep the first spelling the process met: a test that reads one back
/// compares it in lower case, since another test in the same process may have spelt it first.
inline std::string lowerCase(std::string text)
{
   for (char& c : text)
      c = char(std::tolower(static_cast<unsigned char>(c)));
   return text;
}
inline std::vector<std::string> lowerCase(std::vector<std::string> lines)
{
   for (std::string& line : lines)
      line = lowerCase(line);
   return lines;
}

/// Collects every console line printed while it lives. The printer is activated for its lifetime.
class ConsoleCapture
{
public:
   ConsoleCapture();
   ~ConsoleCapture();
   const std::vector<std::string>& lines() const;
   /// True when some line contains 'text'.
   bool contains(const std::string& text) const;
   /// True when some line contains 'text' in any letter case. Names (objects, shape nodes, fields)
   /// are interned without regard to case and keep the first spelling the process met, so a line
   /// that prints one may spell it as an earlier test did.
   bool containsIgnoringCase(const std::string& text) const;
   void clear();
};

/// What the shell command writes to its standard output; empty when it cannot be run.
std::string commandOutput(const std::string& command);

/// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempFolder
{
public:
   TempFolder();
   ~TempFolder();
   const std::string& path() const { return mPath; }
   /// path() + "/" + name.
   std::string file(const std::string& name) const;
   /// Writes a file below the folder, making folders on the way.
   void write(const std::string& name, const std::string& contents) const;

private:
   std::string mPath;
};

/// The bytes of a file; empty when it cannot be read.
std::string readFileText(const std::string& path);

/// True when a file or folder is at the path.
bool pathExists(const std::string& path);

/// The process's peak resident memory so far, in kilobytes.
long maxResidentKilobytes();

/// Runs a program with arguments (no shell) and returns its exit status (128 + signal on a
/// crash); standard output and error are captured into 'output' when given.
int runProgram(const std::vector<std::string>& argv, std::string* output = nullptr,
               const std::vector<std::string>& extraEnvironment = {});

/// True when the environment asks that tests needing OpenGL fail rather than skip without a
/// context (VL2_REQUIRE_GL=1; CI sets it, so a machine that lost its GL cannot pass silently).
bool glRequired();
} // namespace VL2Test

/// Leaves the running test when 'ready' is false: a failure under VL2_REQUIRE_GL, else a skip.
#define VL2_REQUIRE_GL_CONTEXT(ready)                                                                        \
   if (!(ready))                                                                                             \
   {                                                                                                         \
      if (VL2Test::glRequired())                                                                             \
         FAIL() << "no OpenGL context through SDL's offscreen driver, and VL2_REQUIRE_GL is set";            \
      GTEST_SKIP() << "no OpenGL context through SDL's offscreen driver";                                    \
   }
