// scriptrun: runs one script file on the console and the sim alone, without windows or the game.
//
//    scriptrun [--golden expected.out] [--record] [--dev] [--quiet] script.cs
//
// The script's folder becomes the current and main script folder and the script is executed by its
// file name, so messages name it as it is written. Every console line is echoed to standard output
// (unless --quiet). With --golden the lines are compared with the expected file: one line per
// console line, warnings written "W: text" and errors "E: text", a line break inside a line as
// "\n"; "{id}" in an expected line matches a run of digits. The exit status is 0 when the lines
// match (or no golden file was given), 1 otherwise. --record prints the lines in the golden form
// instead of echoing them; --dev turns development mode (compiled-file writing) on.

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/sim.h"
#include "core/strings/internTable.h"
#include "core/util/frameScratch.h"
#include "platform/platformFile.h"
#include "platform/platformFilePaths.h"
#include "platformPOSIX/posixVolume.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> gLines;
bool gQuiet = false;

std::string recordedForm(U32 level, const char* text)
{
   std::string line = level == ConsoleLogLevelWarning ? "W: " : level == ConsoleLogLevelError ? "E: " : "";
   for (const char* c = text; *c; c++)
      line += *c == '\n' ? std::string("\\n") : std::string(1, *c);
   return line;
}

void listen(U32 level, const char* text)
{
   gLines.push_back(recordedForm(level, text));
   if (!gQuiet)
      std::printf("%s\n", text);
}

/// True when 'actual' equals 'expected', where "{id}" in the expected line stands for digits.
bool matches(const std::string& expected, const std::string& actual)
{
   size_t e = 0;
   size_t a = 0;
   while (e < expected.size())
   {
      if (expected.compare(e, 4, "{id}") == 0)
      {
         const size_t start = a;
         while (a < actual.size() && actual[a] >= '0' && actual[a] <= '9')
            a++;
         if (a == start)
            return false;
         e += 4;
         continue;
      }
      if (a >= actual.size() || actual[a] != expected[e])
         return false;
      a++;
      e++;
   }
   return a == actual.size();
}

bool compareWithGolden(const char* goldenPath)
{
   std::ifstream file(goldenPath);
   if (!file)
   {
      std::fprintf(stderr, "scriptrun: cannot read %s\n", goldenPath);
      return false;
   }
   std::vector<std::string> expected;
   for (std::string line; std::getline(file, line);)
      expected.push_back(line);
   bool same = expected.size() == gLines.size();
   for (size_t i = 0; i < std::max(expected.size(), gLines.size()); i++)
   {
      const std::string* want = i < expected.size() ? &expected[i] : nullptr;
      const std::string* got = i < gLines.size() ? &gLines[i] : nullptr;
      if (want && got && matches(*want, *got))
         continue;
      same = false;
      std::fprintf(stderr, "line %zu:\n  expected: %s\n  actual:   %s\n", i + 1,
                   want ? want->c_str() : "<none>", got ? got->c_str() : "<none>");
   }
   return same;
}
} // namespace

int main(int argc, char** argv)
{
   const char* golden = nullptr;
   const char* script = nullptr;
   bool devMode = false;
   bool record = false;
   for (int i = 1; i < argc; i++)
   {
      if (std::strcmp(argv[i], "--golden") == 0 && i + 1 < argc)
         golden = argv[++i];
      else if (std::strcmp(argv[i], "--dev") == 0)
         devMode = true;
      else if (std::strcmp(argv[i], "--quiet") == 0)
         gQuiet = true;
      else if (std::strcmp(argv[i], "--record") == 0)
         record = gQuiet = true;
      else
         script = argv[i];
   }
   if (!script)
   {
      std::fprintf(stderr,
                   "usage: scriptrun [--golden expected.out] [--record] [--dev] [--quiet] script.cs\n");
      return 2;
   }

   std::string folder = ".";
   std::string fileName = script;
   if (const char* slash = std::strrchr(script, '/'))
   {
      folder.assign(script, slash - script);
      fileName = slash + 1;
   }
   if (!Platform::setCurrentDirectory(folder.empty() ? "/" : folder.c_str()))
   {
      std::fprintf(stderr, "scriptrun: no folder %s\n", folder.c_str());
      return 2;
   }

   FrameScratch::init(16u << 20);
   InternTable::createGlobal();
   Korvex::Win32::mountDrives();
   Platform::setMainScriptDirectory(Platform::currentDirectory());
   Con::attachLineListener(listen);
   Con::startUp();
   Sim::startUp();
   if (devMode)
      Con::writeVariable("Platform::isDevMode", "1");

   const char* execArgv[] = {"exec", fileName.c_str()};
   Con::executeFunction(2, execArgv);

   Sim::shutDown();
   Con::shutDown();
   Con::detachLineListener(listen);
   if (record)
      for (const std::string& line : gLines)
         std::printf("%s\n", line.c_str());
   std::fflush(stdout);
   return (!golden || compareWithGolden(golden)) ? 0 : 1;
}
