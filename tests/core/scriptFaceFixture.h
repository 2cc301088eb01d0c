#pragma once

// Helpers of the tests of the core's script faces: the script fixture with a temporary folder,
// printed lines looked up, and UTF-16 results of exports read back.

#include "console/scriptTestSupport.h"
#include "core/strings/unicode.h"
#include "support/testSupport.h"

#include <cstdlib>
#include <string>

namespace ScriptFaceTest
{
class Fixture : public ScriptRunTest::ScriptFixture
{
protected:
   std::string path(const std::string& name) const { return mFolder.file(name); }
   /// True when a line with exactly this text was printed since the last look.
   bool hasLine(const std::string& text)
   {
      for (const std::string& line : takeLines())
         if (line == text)
            return true;
      return false;
   }

   VL2Test::TempFolder mFolder;
};

/// The UTF-8 form of an export's UTF-16 result.
inline std::string narrow(const UTF16* text)
{
   char* copy = utf16ToUtf8Copy(text);
   std::string result(copy);
   std::free(copy);
   return result;
}
} // namespace ScriptFaceTest
