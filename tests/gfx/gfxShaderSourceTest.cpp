/*
 * Expands the include directives of shader sources written to a temporary folder and compares the
 * resulting status and text. The table mixes plain and nested includes with malformed, missing,
 * endlessly nested and oversized ones, and the main file is held to the size bound as well.
 */
#include "gfx/gfxShaderSource.h"

#include "core/volume.h"
#include "support/machineRootMount.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(GFXShaderSourceTest, IncludesExpandWithinBounds)
{
   VL2Test::MachineRootMount rootMount;
   VL2Test::TempFolder folder;
   folder.write("lib/a.h", "float a;\n");
   folder.write("lib/nested.h", "#include \"a.h\"\nfloat nested;\n");
   folder.write("lib/empty.h", "");
   folder.write("lib/self.h", "#include \"self.h\"\n");
   // Two megabytes exceed what the reader accepts, and the outcome is the same status as for a
   // file that does not exist.
   folder.write("lib/huge.h", std::string(2 * 1024 * 1024, ' '));

   // Includes are looked up next to the file that names them: the main file says lib/a.h, while
   // nested.h, itself in lib, says a.h. The line end after a directive stays, so "float a;\n" is
   // followed by an empty line.
   const struct
   {
      const char* source;
      GFXShaderSource::Status status;
      // Null for the failing rows, where a non-empty failure text is expected instead.
      const char* expanded;
   } cases[] = {
       {"#include \"lib/a.h\"\nvoid main() {}\n", GFXShaderSource::Expanded, "float a;\n\nvoid main() {}\n"},
       {"#include \"lib/nested.h\"\n", GFXShaderSource::Expanded, "float a;\n\nfloat nested;\n\n"},
       // An include that expands to little text must not hide the next directive.
       {"#include \"lib/empty.h\"#include \"lib/a.h\"", GFXShaderSource::Expanded, "float a;\n"},
       {"#includeX \"lib/a.h\"\n", GFXShaderSource::Expanded, "#includeX \"lib/a.h\"\n"},
       {"#include \"lib/self.h\"\n", GFXShaderSource::IncludesTooDeep, nullptr},
       {"#include \"lib/huge.h\"\n", GFXShaderSource::UnreadableFile, nullptr},
       {"#include \"lib/a.h\n", GFXShaderSource::MalformedInclude, nullptr},
       {"#include \"lib/missing.h\"\n", GFXShaderSource::UnreadableFile, nullptr},
   };
   for (const auto& c : cases)
   {
      folder.write("main.glsl", c.source);
      String text;
      String failed;
      const Korvex::Path path(String(folder.file("main.glsl").c_str()));
      EXPECT_EQ(GFXShaderSource::readExpanded(path, text, failed), c.status) << c.source;
      if (c.expanded)
         EXPECT_STREQ(text.chars(), c.expanded) << c.source;
      else
         EXPECT_NE(failed.byteLength(), 0u) << c.source;
   }

   // The source itself is bounded too.
   folder.write("big.glsl", std::string(2 * 1024 * 1024, ' '));
   String text;
   String failed;
   EXPECT_EQ(
       GFXShaderSource::readExpanded(Korvex::Path(String(folder.file("big.glsl").c_str())), text, failed),
       GFXShaderSource::UnreadableFile);
}
