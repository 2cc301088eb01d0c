#pragma once

// Helpers of the script runtime tests: a fixture with the console, a fresh sim and the machine's
// root mounted, which evaluates script text and keeps every printed line.

#include "console/codeBlock.h"
#include "console/scriptEval.h"
#include "console/simTestSupport.h"
#include "platformPOSIX/posixVolume.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ScriptRunTest
{
class ScriptFixture : public SimTest::SimFixture
{
protected:
   void SetUp() override
   {
      SimTest::SimFixture::SetUp();
      mRoot = Korvex::Win32::createNativeFileSystem("/");
      Korvex::FS::mount("/", mRoot.get());
      mCapture.clear();
   }
   void TearDown() override
   {
      Korvex::FS::mountSystem().unmount(mRoot.get());
      SimTest::SimFixture::TearDown();
   }

   /// Runs the text as typed input and answers its result.
   std::string eval(const char* text) { return Con::evaluateScript(text); }
   /// The texts of the lines printed since the last call.
   std::vector<std::string> takeLines()
   {
      std::vector<std::string> texts;
      for (const ConsoleTest::LevelCapture::Line& line : mCapture.all())
         texts.push_back(line.text);
      mCapture.clear();
      return texts;
   }

   ConsoleTest::LevelCapture mCapture;

private:
   Korvex::FS::FileSystemRef mRoot;
};
} // namespace ScriptRunTest
