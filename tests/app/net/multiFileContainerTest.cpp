/*
 * Packs files into containers byte by byte and checks what extraction writes, answers and prints.
 * Entry describes one packed file and container() joins the entries into the bytes that each test
 * stores in its temporary folder. A full extraction answers with two lines for each file, its name
 * and the path written, and cleanup() takes that same text to delete the files. The refused
 * containers here answer with an empty string.
 */
#include "app/net/multiFileContainer.h"

#include "console/scriptTestSupport.h"
#include "support/testSupport.h"

#include <string>
#include <vector>

namespace
{
struct Entry
{
   std::string name;
   std::string contents;
   /// The size the entry claims; its real size when 0.
   U32 claimedSize = 0;
};

// Layout: a 4-byte count, then for each entry a 4-byte size, a 1-byte name length, the name and
// the contents, with no terminators. One entry a.txt holding "first" takes 19 bytes.
std::string container(const std::vector<Entry>& entries)
{
   auto u32 = [](U32 value) { return std::string(reinterpret_cast<const char*>(&value), 4); };
   std::string bytes = u32(U32(entries.size()));
   for (const Entry& entry : entries)
   {
      bytes += u32(entry.claimedSize ? entry.claimedSize : U32(entry.contents.size()));
      bytes += char(entry.name.size());
      bytes += entry.name + entry.contents;
   }
   return bytes;
}

class MultiFileContainerTest : public ScriptRunTest::ScriptFixture
{
protected:
   VL2Test::TempFolder mFolder;
};
} // namespace

TEST_F(MultiFileContainerTest, ExtractsEveryFileAndCleansThemUp)
{
   // The explicit length 3 is needed because the text starts with a zero byte and would otherwise
   // be empty.
   mFolder.write("pack.multi", container({{"a.txt", "first"}, {"b.bin", std::string("\0\1\2", 3)}}));
   mFolder.write("out/.keep", "");
   const std::string out = mFolder.file("out");
   const std::string result = eval(
       ("return extractFilesFromMulti(\"" + mFolder.file("pack.multi") + "\", \"" + out + "\");").c_str());
   EXPECT_EQ(result, "a.txt\n" + out + "/a.txt\nb.bin\n" + out + "/b.bin");
   EXPECT_EQ(ConsoleTest::readFile(out + "/a.txt"), "first");
   EXPECT_EQ(ConsoleTest::readFile(out + "/b.bin"), std::string("\0\1\2", 3));

   MultiFileContainer::cleanup(result.c_str());
   EXPECT_FALSE(VL2Test::pathExists(out + "/a.txt"));
   EXPECT_FALSE(VL2Test::pathExists(out + "/b.bin"));
}

TEST_F(MultiFileContainerTest, UnsafeNamesAndOverlongSizesEndTheExtraction)
{
   struct Case
   {
      std::vector<Entry> entries;
      const char* written;
   } cases[] = {
       {{{"../escape.txt", "x"}}, "escape.txt"},      {{{"sub/inner.txt", "x"}}, "sub"},
       {{{"game:evil.txt", "x"}}, "game:evil.txt"},   {{{"", "x"}}, ""},
       {{{"huge.txt", "tiny", 1000000}}, "huge.txt"},
   };
   const std::string out = mFolder.file("out");
   mFolder.write("out/.keep", "");
   for (const Case& c : cases)
   {
      mFolder.write("bad.multi", container(c.entries));
      EXPECT_STREQ(MultiFileContainer::extract(mFolder.file("bad.multi").c_str(), out.c_str()).chars(), "")
          << c.entries[0].name;
      // With an empty name the path would be the output folder itself, which does exist.
      if (c.written[0])
      {
         EXPECT_FALSE(VL2Test::pathExists(out + "/" + c.written)) << c.entries[0].name;
         EXPECT_FALSE(VL2Test::pathExists(mFolder.file(c.written))) << c.entries[0].name;
      }
   }
   EXPECT_STREQ(MultiFileContainer::extract(mFolder.file("missing.multi").c_str(), out.c_str()).chars(), "");
}

TEST_F(MultiFileContainerTest, AFileThatCannotBeOpenedIsNamedAndEndsTheExtraction)
{
   // The destination is a plain file, so no entry can be written below it.
   mFolder.write("pack.multi", container({{"a.txt", "first"}, {"b.txt", "second"}}));
   mFolder.write("plain", "");
   const std::string out = mFolder.file("plain");
   // Drops lines printed earlier, so the exact comparison below covers this extraction alone and
   // shows that b.txt was never tried.
   takeLines();
   const std::string result = eval(
       ("return extractFilesFromMulti(\"" + mFolder.file("pack.multi") + "\", \"" + out + "\");").c_str());
   EXPECT_EQ(result, "");
   const std::vector<std::string> expected = {"Extracting a.txt to " + out + "/a.txt",
                                              "Error opening " + out + "/a.txt!"};
   EXPECT_EQ(takeLines(), expected);
}
