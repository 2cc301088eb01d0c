#pragma once

// Readers nobody here wrote, for checking the files the engine writes: xmllint for XML and jq for
// JSON, and the other programs tests talk to. A test asks for one and skips with a message when it
// is not installed (the set-up script installs them all; CI makes a missing one a failure).

#include "support/testSupport.h"

#include <cstdlib>
#include <sstream>
#include <string>
#include <unistd.h>

namespace VL2Test
{
/// The full path of a program on the search path, or "" when there is none.
inline std::string findProgram(const char* name)
{
   const char* searchPath = std::getenv("PATH");
   std::stringstream folders(searchPath ? searchPath : "/usr/bin:/bin");
   std::string folder;
   while (std::getline(folders, folder, ':'))
   {
      const std::string candidate = folder + "/" + name;
      if (!folder.empty() && access(candidate.c_str(), X_OK) == 0)
         return candidate;
   }
   return std::string();
}

/// Runs the reader on a file; true when it accepts it, with its messages in 'output'.
inline bool readerAccepts(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& file, std::string& output)
{
   std::vector<std::string> argv{program};
   argv.insert(argv.end(), arguments.begin(), arguments.end());
   argv.push_back(file);
   return runProgram(argv, &output) == 0;
}

/// True when the environment asks that tests needing an outside program fail rather than skip
/// when it is missing (VL2_REQUIRE_PEERS=1; CI sets it, so a peer dropped from the set-up cannot
/// pass unnoticed).
inline bool peersRequired()
{
   const char* value = std::getenv("VL2_REQUIRE_PEERS");
   return value && value[0] && std::string(value) != "0";
}
} // namespace VL2Test

/// Leaves the running test when the program is missing (a failure under VL2_REQUIRE_PEERS, else
/// a skip); otherwise stores its path in 'variable'.
#define VL2_REQUIRE_PROGRAM(variable, name)                                                                  \
   const std::string variable = VL2Test::findProgram(name);                                                  \
   if (variable.empty())                                                                                     \
   {                                                                                                         \
      if (VL2Test::peersRequired())                                                                          \
         FAIL() << name << " is not installed, and VL2_REQUIRE_PEERS is set (scripts/install-deps installs " \
                << "it)";                                                                                    \
      GTEST_SKIP() << name << " is not installed (scripts/install-deps installs it)";                        \
   }

/// Leaves the running test when 'available' is false: a failure under VL2_REQUIRE_PEERS, else a skip.
/// 'what' names the missing peer and the package that installs it.
#define VL2_REQUIRE_PEER(available, what)                                                                    \
   if (!(available))                                                                                         \
   {                                                                                                         \
      if (VL2Test::peersRequired())                                                                          \
         FAIL() << what                                                                                      \
                << " is not installed, and VL2_REQUIRE_PEERS is set (scripts/install-deps installs it)";     \
      GTEST_SKIP() << what << " is not installed (scripts/install-deps installs it)";                        \
   }
