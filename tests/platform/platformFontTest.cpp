/*
 * Checks how a font name is split into a face and its style words, and which names character set
 * numbers get. The last check provokes a fatal assert on purpose, so that test swaps in a
 * recording handler and puts the test handler back before it compares anything.
 */
#include "platform/platformFont.h"
#include "platform/platformAssert.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <string>

TEST(PlatformFontTest, TrailingStyleWordsChooseBoldAndItalic)
{
   // Style words count only at the end of the name, in either order and any letter case.
   // "DejaVuSansBold" gives "DejaVuSans" because no space is needed before the word, while
   // "Boldface" stays whole because its Bold is not at the end.
   struct Case
   {
      const char* name;
      const char* face;
      bool bold;
      bool italic;
   } cases[] = {
       {"Courier New bold", "Courier New", true, false}, {"Arial Bold Italic", "Arial", true, true},
       {"Arial italic BOLD", "Arial", true, true},       {"  DejaVu Sans  ", "DejaVu Sans", false, false},
       {"DejaVuSansBold", "DejaVuSans", true, false},    {"Bold", "", true, false},
       {"Boldface", "Boldface", false, false},
   };
   for (const Case& c : cases)
   {
      FontFaceStyle style = parseFontFaceStyle(c.name);
      EXPECT_STREQ(style.face.chars(), c.face) << c.name;
      EXPECT_EQ(style.bold, c.bold) << c.name;
      EXPECT_EQ(style.italic, c.italic) << c.name;
   }
}

namespace
{
class RecordingAssert : public PlatformAssert
{
public:
   bool handleAssert(Type kind, const char* file, U32 line, const char* message) override
   {
      text = std::string(typeName(kind)) + " " + file + ":" + std::to_string(line) + " " + message;
      return false;
   }
   std::string text;
};
} // namespace

TEST(PlatformFontTest, CharacterSetNames)
{
   EXPECT_STREQ(getCharSetName(0), "ansi");
   EXPECT_STREQ(getCharSetName(4), "hangul");
   EXPECT_STREQ(getCharSetName(15), "easteurope");
   EXPECT_STREQ(getCharSetName(18), "baltic");
   EXPECT_STREQ(getCharSetName(-1), "custom");

   RecordingAssert* recorder = new RecordingAssert();
   PlatformAssert::uninstall();
   PlatformAssert::install(recorder);
   const char* unknown = getCharSetName(19);
   // Copied before the handler is replaced, so the checks below do not need the recorder to exist
   // any longer.
   std::string raised = recorder->text;
   VL2Test::installTestAssertHandler();
   EXPECT_STREQ(unknown, "");
   EXPECT_EQ(raised,
             "Fatal-ISV platform/platformFont.cpp:36 getCharSetName - unknown charset! Update table in "
             "platformString!");
}
