#pragma once

// A fixture that runs vl2 from a run folder of its own: a copy of vl2 beside the built libraries,
// so the folder's main.cs (when the test writes one) is the test's.

#include "support/testPaths.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace VL2Test
{
class RunFolder : public ::testing::Test
{
protected:
   void SetUp() override
   {
      namespace fs = std::filesystem;
      fs::copy_file(fs::path(VL2Test::runPath()) / "vl2", folder.file("vl2"));
      fs::create_directory_symlink(fs::path(VL2Test::runPath()) / "lib", folder.file("lib"));
   }
   /// Runs vl2 with the arguments; its exit status, with what it printed in 'output' when given.
   int run(const std::vector<std::string>& args, std::string* output = nullptr)
   {
      std::vector<std::string> argv = {folder.file("vl2")};
      argv.insert(argv.end(), args.begin(), args.end());
      return runProgram(argv, output);
   }
   static bool has(const std::string& output, const std::string& text)
   {
      return output.find(text) != std::string::npos;
   }
   /// The output's lines, without their line feeds.
   static std::vector<std::string> linesOf(const std::string& output)
   {
      std::vector<std::string> lines;
      std::istringstream stream(output);
      for (std::string line; std::getline(stream, line);)
         lines.push_back(line);
      return lines;
   }

   TempFolder folder;
};
} // namespace VL2Test
