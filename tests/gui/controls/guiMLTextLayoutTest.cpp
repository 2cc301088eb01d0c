// The markup control's layout on "Arial" at 14 (Liberation Sans here): runs, their places, styles
// and links, line breaking, clipping, tabs, margins, the line limit, tag anchors, and the limits that
// hold for text from outside. Expected places come from the loaded font's widths.

#include "gui/controls/guiMLTextCtrl.h"

#include "console/consoleTestSupport.h"
#include "gfx/gFont.h"
#include "gui/guiTestSupport.h"

#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Holds copies rather than pointers into the control's layout, so the result of one layout can be
// kept and compared with a later one, as the margin test does with plain and wide.
struct RunInfo
{
   std::string text;
   S32 x, y;
   U32 width;
   bool clipped;
   bool link;
};

// The font's measuring calls take UTF-16 units and a count, while the tests write UTF-8. The
// returned string owns the units, so callers keep it in a local for as long as they pass its data
// pointer on.
std::u16string units(const std::string& utf8)
{
   std::vector<UTF16> out;
   StringBuffer::utf8ToUnits(utf8.c_str(), out);
   return std::u16string(out.begin(), out.end());
}

// Every test lays text out in the one control ml and then walks its lists: lines, and within each
// line its runs. The font member is acquired with the face and size the profile names, so expected
// widths are measured instead of written down as pixel numbers.
class GuiMLTextLayoutTest : public GuiTest::GuiFixture
{
protected:
   void afterProfiles() override
   {
      // The profile has to exist before it is looked up by name below. Its font colour, 10 20 30,
      // differs from every colour the tags in the tests set, so a run in that colour shows that no
      // colour tag applied to it.
      eval("new GuiControlProfile(MLProfile) { fontType = \"Arial\"; fontSize = 14; "
           "fontColor = \"10 20 30 255\"; fontColorLink = \"0 0 255 255\"; fontColorLinkHL = \"255 0 255 "
           "255\"; };");
      ml = make<GuiMLTextCtrl>("ML");
      ml->setProfile(named<GuiControlProfile>("MLProfile"));
      font = GFont::acquire("Arial", 14, GFont::cacheDirectory().chars());
      ASSERT_TRUE(font.getPointer());
   }
   void TearDown() override
   {
      // Lets go of the font handle before the base fixture is torn down, so the handle does not
      // outlive that teardown.
      font = Resource<GFont>();
      GuiTest::GuiFixture::TearDown();
   }

   // Sets the width first because wrapping, margins and justification depend on it, then lays out
   // at once so that lines, runs and margins can be read on return. The height of 10 is only a
   // start: the layout replaces it with the height of the text. Look runs up again after each
   // call, as the tests do.
   void layout(const std::string& text, S32 width = 300)
   {
      ml->setExtent(Point2I(width, 10));
      ml->replaceText(text.c_str(), U32(text.size()));
      ml->layoutText();
   }
   // Flattens the lines into one list, in line order and then run order. Neighbours in the result
   // may therefore lie on the same line or on different ones; compare their y to tell.
   std::vector<RunInfo> runs()
   {
      std::vector<RunInfo> out;
      for (GuiMLTextCtrl::LayoutLine* line = ml->firstLine(); line; line = line->next)
         for (GuiMLTextCtrl::TextRun* run = line->runs; run; run = run->next)
            out.push_back(RunInfo{rangeText(run->textStart, run->length), run->x, run->y, run->width,
                                  run->clipped, run->link != nullptr});
      return out;
   }
   // Finds the first run whose whole text equals the argument. Text that wrapping or a tag has
   // split over several runs is not found and gives null, so check the result before using it
   // where a split is possible.
   GuiMLTextCtrl::TextRun* runNamed(const std::string& text)
   {
      for (GuiMLTextCtrl::LayoutLine* line = ml->firstLine(); line; line = line->next)
         for (GuiMLTextCtrl::TextRun* run = line->runs; run; run = run->next)
            if (rangeText(run->textStart, run->length) == text)
               return run;
      return nullptr;
   }
   // The range refers to the control's text buffer, where runs and links alike keep a start and a
   // length. The buffer call hands over a block the caller must free, so it is copied into a
   // string first.
   std::string rangeText(U32 start, U32 length)
   {
      char* bytes = ml->textBuffer().newUtf8Range(start, length);
      std::string text(bytes);
      std::free(bytes);
      return text;
   }
   // Counts by walking the list, independently of the control's own lineCount().
   U32 lines()
   {
      U32 count = 0;
      for (GuiMLTextCtrl::LayoutLine* line = ml->firstLine(); line; line = line->next)
         count++;
      return count;
   }
   U32 width(const std::string& text)
   {
      const std::u16string u = units(text);
      return font->wideTextWidthN(reinterpret_cast<const UTF16*>(u.data()), U32(u.size()));
   }
   // A second measure beside width(). Run widths and justified places are compared with this one,
   // while the tests use width() to choose how much room a layout gets.
   U32 precise(const std::string& text)
   {
      const std::u16string u = units(text);
      return font->wideTextWidthPreciseN(reinterpret_cast<const UTF16*>(u.data()), U32(u.size()));
   }
   // Asks the font how many units fit into the room, so tests expect the same break the font would
   // choose. The wrapping checks pass true for spaces and the clipping checks pass false. The
   // result serves as a length for substr, which works because the texts are ASCII: one unit is
   // one byte.
   U32 breakAt(const std::string& text, U32 room, bool spaces)
   {
      const std::u16string u = units(text);
      return font->breakPosition(reinterpret_cast<const UTF16*>(u.data()), U32(u.size()), room, spaces);
   }
   // Joins the runs with nothing between them, not even at line ends. Tags that were understood
   // leave no text here, so a result equal to the input means that none was taken as a tag.
   std::string allText()
   {
      std::string text;
      for (const RunInfo& run : runs())
         text += run.text;
      return text;
   }

   GuiMLTextCtrl* ml = nullptr;
   Resource<GFont> font;
};
} // namespace

TEST_F(GuiMLTextLayoutTest, ColoursFontsAndLinksAsTheTagsSay)
{
   struct Case
   {
      const char* text;
      // The whole text of the run to look for. For a tag that is refused this includes the tag
      // itself, which is how the case shows that it was left as text.
      const char* run;
      // Six digits give an alpha of 255, and with eight the last two are the alpha: 80 is 128. In
      // the zz case z counts 10 + 25 = 35, so the channel is 16 * 35 + 35 = 595, and 595 % 256 =
      // 83.
      ColorI color;
   } cases[] = {
       {"<color:ff0000>red", "red", ColorI(255, 0, 0, 255)},
       {"<color:ff000080>half", "half", ColorI(255, 0, 0, 128)},
       // Four digits is no colour: the tag is text in the profile's colour.
       {"<color:f00>x", "<color:f00>x", ColorI(10, 20, 30, 255)},
       // Letters beyond F count 10 plus their place; the channel wraps at 256 (z z: 16 * 35 + 35).
       {"<color:zz00A0>z", "z", ColorI((16 * 35 + 35) % 256, 0, 160, 255)},
       {"<COLOR:00ff00>up", "up", ColorI(0, 255, 0, 255)},
       {"<font:Arial:0>a", "<font:Arial:0>a", ColorI(10, 20, 30, 255)},
       {"<font:Arial:300>a", "<font:Arial:300>a", ColorI(10, 20, 30, 255)},
       {"<font::14>a", "<font::14>a", ColorI(10, 20, 30, 255)},
       {"<spush><color:0000ff>b<spop>c", "c", ColorI(10, 20, 30, 255)},
       {"<spop><spop>d", "d", ColorI(10, 20, 30, 255)},
       {"<unknown>e", "<unknown>e", ColorI(10, 20, 30, 255)},
   };
   for (const Case& c : cases)
   {
      layout(c.text);
      GuiMLTextCtrl::TextRun* run = runNamed(c.run);
      ASSERT_NE(run, nullptr) << c.text;
      EXPECT_EQ(run->style->color, c.color) << c.text;
   }

   // A font tag that loads changes the font; the run's baseline follows it.
   layout("a<font:Arial:28>B");
   GuiMLTextCtrl::TextRun* big = runNamed("B");
   ASSERT_NE(big, nullptr);
   EXPECT_EQ(big->style->font->size, 28u);
   EXPECT_GT(big->baseline, runNamed("a")->baseline);
   // Runs of different sizes share one baseline, so the smaller is pushed down by the difference.
   // With baselines of 26 and 13, for example, "a" would start at y 13.
   EXPECT_EQ(runNamed("a")->y, S32(big->baseline - runNamed("a")->baseline));

   // Shadows and link colours are style fields.
   layout("<shadow:2:-3><shadowcolor:112233><linkcolor:445566><linkcolorhl:778899ff>s");
   GuiMLTextCtrl::TextStyle* style = runNamed("s")->style;
   EXPECT_EQ(style->shadowOffset, Point2I(2, -3));
   EXPECT_EQ(style->shadowColor, ColorI(0x11, 0x22, 0x33, 255));
   EXPECT_EQ(style->linkColor, ColorI(0x44, 0x55, 0x66, 255));
   EXPECT_EQ(style->linkColorHL, ColorI(0x77, 0x88, 0x99, 255));
}

// Tags that are cut short, lack an argument or have an unknown word must come back letter for
// letter. The single line also shows that a broken tag such as "<br" had no effect.
TEST_F(GuiMLTextLayoutTest, MalformedTagsShowAsText)
{
   const char* cases[] = {
       "<",           "<<<<",          "a<b>c",      "<br",
       "<a:",         "<a:x",          "<tab:",      "<tab:10",
       "<font:",      "<font:a:",      "<font:a:12", "<shadow:1:>",
       "<shadow::1>", "<bitmap:>",     "<bitmapk:a", "<color:ff00ff",
       "<color:>",    "<just:middle>", "<lmargin>",  "<rmargin%:>",
       "<clip:",      "<div:>",        "</a",        "<spush",
       "<tag:x:1>",   "<font:a:b:12>", "text<",      "<>",
   };
   for (const char* text : cases)
   {
      layout(text);
      EXPECT_EQ(allText(), text);
      EXPECT_EQ(lines(), 1u) << text;
   }
}

TEST_F(GuiMLTextLayoutTest, LinksKeepTheirWholeTargets)
{
   struct Case
   {
      const char* text;
      const char* target;
      // The link stores the opposite, noUnderline. Targets that begin with gamelink, in either
      // letter case, are expected without an underline and the web address with one.
      bool underline;
   } cases[] = {
       {"<a:gamelink:unit:7>go</a>", "gamelink:unit:7", false},
       {"<a:GameLink_x>go</a>", "GameLink_x", false},
       {"<a:http://example.org/a>go</a>", "http://example.org/a", true},
   };
   for (const Case& c : cases)
   {
      // The trailing text follows the closing tag directly, so its run shows whether the link
      // stopped there.
      layout(std::string(c.text) + " after");
      GuiMLTextCtrl::TextRun* run = runNamed("go");
      ASSERT_NE(run, nullptr) << c.text;
      ASSERT_NE(run->link, nullptr) << c.text;
      // The target runs to the closing bracket, further colons included, so "gamelink:unit:7"
      // stays whole. The link holds it as a range of the text buffer, hence rangeText.
      EXPECT_EQ(rangeText(run->link->textStart, run->link->length), c.target);
      EXPECT_EQ(run->link->noUnderline, !c.underline) << c.text;
      EXPECT_EQ(runNamed(" after")->link, nullptr) << "the link ends at </a>";
   }
}

TEST_F(GuiMLTextLayoutTest, AFirstWordBreaksInsideAndALaterWordMovesWhole)
{
   const std::string word = "Incomprehensibilities";
   // Half the word's own width, so the word cannot fit on one line and has to be broken inside.
   const S32 span = S32(width(word)) / 2;
   layout(word, span);
   std::vector<RunInfo> got = runs();
   const U32 first = breakAt(word, U32(span), true);
   ASSERT_GE(got.size(), 2u);
   EXPECT_EQ(got[0].text, word.substr(0, first));
   EXPECT_EQ(got[0].width, precise(word.substr(0, first)));
   // Only three letters are compared because the rest of the word may itself be broken again
   // further on.
   EXPECT_EQ(got[1].text.substr(0, 3), word.substr(first, 3));

   // A second run that does not fit after the first moves to the next line whole.
   layout("ab<color:ff0000>" + word, span);
   got = runs();
   ASSERT_GE(got.size(), 2u);
   EXPECT_EQ(got[0].text, "ab");
   // The expected break uses the full span, not what "ab" left over. That tells a word moved to a
   // fresh line from one broken in the remaining room.
   EXPECT_EQ(got[1].text, word.substr(0, breakAt(word, U32(span), true)));
   EXPECT_EQ(got[1].x, 0);
   EXPECT_GT(got[1].y, got[0].y);

   // In one run, the break falls after the space and the next word starts the next line.
   layout("one " + word.substr(0, 8) + " two", S32(width("one " + word.substr(0, 8))) - 1);
   got = runs();
   ASSERT_GE(got.size(), 2u);
   EXPECT_EQ(got[0].text, "one ");
   EXPECT_EQ(got[1].text.substr(0, 8), word.substr(0, 8));
}

TEST_F(GuiMLTextLayoutTest, ClippingCutsToTheRoomLeftForDotsAndDoesNotWrap)
{
   const std::string text = "Wonderfulwordthatislong";
   layout("<clip:50>" + text + "<color:ff0000>after</clip>", 300);
   const std::vector<RunInfo> got = runs();
   ASSERT_EQ(lines(), 1u);
   ASSERT_EQ(got.size(), 2u);
   // The dots take their width out of the 50, and the text is cut to what remains. If they were 12
   // wide, the text would get 38. Passing false lets the cut fall inside a word.
   const U32 cut = breakAt(text, 50 - width("..."), false);
   EXPECT_EQ(got[0].text, text.substr(0, cut));
   EXPECT_TRUE(got[0].clipped);
   // A clipped run reports the whole clip width, not the width of the letters left in it.
   EXPECT_EQ(got[0].width, 50u);
   // Text after the cut on the same line takes no room.
   EXPECT_EQ(got[1].text, "");
   EXPECT_EQ(got[1].width, 0u);

   // A run that fits whole before one that finds no room is shortened for the dots.
   layout("<clip:" + std::to_string(width("abcd") + 2) + ">abcd<color:ff0000>efgh", 300);
   const std::vector<RunInfo> two = runs();
   ASSERT_EQ(two.size(), 2u);
   EXPECT_EQ(two[0].text,
             std::string("abcd").substr(0, breakAt("abcd", precise("abcd") - width("..."), false)));
   EXPECT_TRUE(two[0].clipped);
   EXPECT_EQ(two[1].text, "");

   // Negative and zero widths clip nothing.
   for (const char* tag : {"<clip:-5>", "<clip:0>"})
   {
      // The width holds one copy of the word but not two. A second line shows that the text still
      // wraps, which clipped text would not do.
      layout(std::string(tag) + text + " " + text, S32(width(text) + 10));
      EXPECT_EQ(lines(), 2u) << tag;
      EXPECT_FALSE(runs()[0].clipped) << tag;
   }
}

TEST_F(GuiMLTextLayoutTest, TabStopsPlaceTheTextAfterEachTab)
{
   layout("<tab:100,200>a\tb\tc\td");
   std::vector<RunInfo> got = runs();
   ASSERT_EQ(got.size(), 4u);
   EXPECT_EQ(got[0].x, 0);
   EXPECT_EQ(got[1].x, 100);
   EXPECT_EQ(got[2].x, 200);
   // Two stops serve the first two tabs. The third has no stop left, so "d" starts right where "c"
   // ends.
   EXPECT_EQ(got[3].x, S32(200 + got[2].width));

   // An empty entry ends the list: one stop, and the rest of the tag reads as text.
   layout("<tab:10,,20>a\tb");
   got = runs();
   ASSERT_EQ(got.size(), 2u);
   EXPECT_EQ(got[0].text, "20>a");
   EXPECT_EQ(got[1].text, "b");
   // The text "20>a" already reaches past the stop at 10, so that stop is no use and "b" follows
   // directly. With the stop at 60 below, the text ends before it and "b" lands on it.
   EXPECT_EQ(got[1].x, S32(got[0].width));
   layout("<tab:60,,20>a\tb");
   got = runs();
   ASSERT_EQ(got.size(), 2u);
   ASSERT_LT(got[0].width, 60u);
   EXPECT_EQ(got[1].x, 60);
}

TEST_F(GuiMLTextLayoutTest, MarginsStayInsideTheWidth)
{
   const std::string words =
       "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron";
   layout(words, 300);
   const std::vector<RunInfo> plain = runs();
   layout("<rmargin:5000>" + words, 300);
   const std::vector<RunInfo> wide = runs();
   // A right margin of 5000 is held to the width of 300, so the words must break exactly as they
   // do with no tag.
   ASSERT_EQ(plain.size(), wide.size());
   ASSERT_GT(plain.size(), 1u);
   for (size_t i = 0; i < plain.size(); i++)
   {
      EXPECT_EQ(wide[i].text, plain[i].text);
      EXPECT_LE(wide[i].x + S32(wide[i].width), 300);
   }
   EXPECT_EQ(ml->rightMargin(), 300u);

   // Expected margins for a width of 300. A left margin that is too large or negative ends at 299,
   // one short of the right margin, so a column of one pixel remains. Percentages are of the
   // width: 10 and 90 give 30 and 270. For the large ones, 99999999 * 300 is 29999999700, more
   // than 32 bits hold.
   struct Case
   {
      const char* tags;
      U32 left, right;
   } cases[] = {
       {"<lmargin:400>", 299, 300},
       {"<lmargin:-1>", 299, 300},
       {"<lmargin:30><rmargin:200>", 30, 200},
       {"<lmargin%:10><rmargin%:90>", 30, 270},
       // Percentages multiply in 64 bits and stay within the width.
       {"<lmargin%:99999999>", 299, 300},
       {"<rmargin%:99999999>", 0, 300},
       {"<rmargin%:-50>", 0, 0},
       {"<lmargin%:-2147483648>", 0, 300},
   };
   for (const Case& c : cases)
   {
      layout(std::string(c.tags) + "x", 300);
      EXPECT_EQ(ml->leftMargin(), c.left) << c.tags;
      EXPECT_EQ(ml->rightMargin(), c.right) << c.tags;
   }
   // The margin stays in force after the line break, so both lines start at 30.
   layout("<lmargin:30>x\ny", 300);
   EXPECT_EQ(runNamed("x")->x, 30);
   EXPECT_EQ(runNamed("y")->x, 30);
}

TEST_F(GuiMLTextLayoutTest, JustificationMovesRunsAndBitmapsIntoTheSpareRoom)
{
   writeImage("art/pic.png", {"-size", "40x30", "xc:red"});
   const U32 word = precise("word");
   // The spare room is the space between the margins less the width of the run or picture. The
   // picture is 40 wide: right gives 300 - 40 = 260, centre gives 130, and centre with a right
   // margin of 200 gives 80.
   struct Case
   {
      const char* tag;
      S32 runX, bitmapX;
   } cases[] = {
       {"<just:left>", 0, 0},
       {"<just:right>", S32(300 - word), 300 - 40},
       {"<just:center>", S32((300 - word) / 2), (300 - 40) / 2},
       // Inside margins the spare room is that between them.
       {"<lmargin:100><just:right>", S32(300 - word), 300 - 40},
       {"<rmargin:200><just:center>", S32((200 - word) / 2), (200 - 40) / 2},
   };
   for (const Case& c : cases)
   {
      layout(std::string(c.tag) + "word", 300);
      ASSERT_NE(runNamed("word"), nullptr) << c.tag;
      EXPECT_EQ(runNamed("word")->x, c.runX) << c.tag;
      // The picture gets a layout of its own, so that the word takes none of the room it is placed
      // in.
      layout(std::string(c.tag) + "<bitmap:art/pic.png>", 300);
      ASSERT_NE(ml->firstPlacedBitmap(), nullptr) << c.tag;
      EXPECT_EQ(ml->firstPlacedBitmap()->x, c.bitmapX) << c.tag;
   }
   // A justification tag flushes first: text before it keeps the old one.
   layout("left<just:right>right", 300);
   EXPECT_EQ(runNamed("left")->x, 0);
   EXPECT_EQ(runNamed("right")->x, S32(300 - precise("right")));
}

TEST_F(GuiMLTextLayoutTest, TheLineLimitDropsLongRunsPastItButNotNewParagraphs)
{
   const std::string words = "one two three four five six seven eight nine ten eleven twelve";
   // Wide enough for three short words, so the twelve words need more lines than the limit allows.
   const S32 span = S32(width("one two three"));
   ml->setExtent(Point2I(span, 10));
   eval("ML.mMaxLine = 2;");
   layout(words + "\nparagraph", span);
   std::vector<std::string> texts;
   for (GuiMLTextCtrl::LayoutLine* line = ml->firstLine(); line; line = line->next)
   {
      std::string text;
      for (GuiMLTextCtrl::TextRun* run = line->runs; run; run = run->next)
         text += rangeText(run->textStart, run->length);
      texts.push_back(text);
   }
   // Two lines, then a third with what fits; the rest of the paragraph is dropped.
   ASSERT_EQ(texts.size(), 4u);
   // The three lines joined must be an unbroken beginning of the words: text is lost only at the
   // end, never between lines. The next check makes sure that something was in fact dropped.
   EXPECT_EQ(texts[0] + texts[1] + texts[2], words.substr(0, (texts[0] + texts[1] + texts[2]).size()));
   EXPECT_LT((texts[0] + texts[1] + texts[2]).size(), words.size());
   EXPECT_EQ(texts[3], "paragraph");
   eval("ML.mMaxLine = -1;");
}

TEST_F(GuiMLTextLayoutTest, AnchorsEmptyTextsAndHeights)
{
   {
      // Forgets earlier console output, so that the count covers this layout alone.
      mCapture.clear();
      layout("<tag:7>first\nsecond<tag:7>third<tag:8>");
      U32 warnings = 0;
      for (const auto& line : mCapture.all())
         warnings += line.text == "GuiMLTextCtrl - can't add duplicate line tags!";
      EXPECT_EQ(warnings, 1u);
   }
   U32 anchors = 0;
   // Starts at -1 because 0 is the expected place; a missing anchor would otherwise pass.
   S32 y7 = -1;
   for (GuiMLTextCtrl::TagAnchor* anchor = ml->firstTagAnchor(); anchor; anchor = anchor->next)
   {
      anchors++;
      if (anchor->id == 7)
         y7 = anchor->y;
   }
   EXPECT_EQ(anchors, 2u);
   // The first use of id 7 wins. Had the later one replaced it, the anchor would lie on the second
   // line, below 0.
   EXPECT_EQ(y7, 0);

   layout("");
   // An empty text still makes one line of the font's height, so the control never shrinks to
   // nothing here.
   ASSERT_EQ(lines(), 1u);
   EXPECT_EQ(ml->firstLine()->height, font->getHeight());
   EXPECT_EQ(ml->getExtent().y, S32(font->getHeight()));
   EXPECT_EQ(ml->lineCount(), 1);

   // The control's height follows the text.
   layout("a\nb\nc");
   EXPECT_EQ(lines(), 3u);
   EXPECT_EQ(ml->getExtent().y, S32(ml->contentHeight()));
   EXPECT_EQ(ml->contentHeight(), 3 * (font->getBaseline() + font->getDescent()));
}

TEST_F(GuiMLTextLayoutTest, BitmapsAreObstaclesAndComeOnlyFromTheGameVolumes)
{
   writeImage("art/pic.png", {"-size", "40x30", "xc:red"});
   {
      mCapture.clear();
      layout("<bitmap:art/pic.png>beside<bitmapk:art/pic.png>below", 300);
      for (const auto& line : mCapture.all())
         EXPECT_NE(line.level, 1u) << line.text;
   }
   GuiMLTextCtrl::PlacedBitmap* first = ml->firstPlacedBitmap();
   ASSERT_NE(first, nullptr);
   EXPECT_EQ(first->x, 0);
   EXPECT_EQ(first->width, 40u);
   // Text on the same line starts where the 40 pixel wide picture ends.
   EXPECT_EQ(runNamed("beside")->x, 40);
   // The keep-clear bitmap starts below the first one.
   ASSERT_NE(first->next, nullptr);
   // The first picture is 30 high, so a picture that keeps clear of it cannot start above y 30.
   EXPECT_GE(first->next->y, 30);
   EXPECT_GE(runNamed("below")->y, first->next->y);

   // Plain relative names and names with the game volume in front are accepted. Names that start
   // with either slash or with a colon are refused, and so is a ".." step anywhere, even where the
   // path would lead back to the same picture, as in "art/../art/pic.png".
   struct Case
   {
      const char* name;
      bool loads;
   } cases[] = {
       {"art/pic.png", true},       {"game:/art/pic.png", true},
       {"/proc/self/mem", false},   {"\\proc\\self\\mem", false},
       {"../art/pic.png", false},   {"art/../art/pic.png", false},
       {"art\\..\\pic.png", false}, {"/:x", false},
       {":/art/pic.png", false},
   };
   for (const Case& c : cases)
      EXPECT_EQ(GuiMLTextCtrl::isGameVolumePath(c.name), c.loads) << c.name;

   mCapture.clear();
   layout("<bitmap:/proc/self/mem>a<bitmap:../pic.png>b<bitmapk:/etc/passwd>c");
   EXPECT_EQ(ml->firstPlacedBitmap(), nullptr);
   EXPECT_EQ(allText(), "abc");
   U32 warnings = 0;
   for (const auto& line : mCapture.all())
      warnings += line.level == 1 && line.text.find("GuiMLTextCtrl::allocBitmap") == 0;
   // Three pictures are refused but one warning is expected, so the warning is not repeated for
   // each tag. The text around the refused tags is still laid out.
   EXPECT_EQ(warnings, 1u);
}

// Each text goes through escapeMLText and must then show in full with no effect on the layout: no
// line break, picture, anchor, link or extra font.
TEST_F(GuiMLTextLayoutTest, OutsideTextEscapedShowsEveryCharacter)
{
   const char* hostile[] = {
       "<br><font:Arial:40><tag:1><color:ff0000><shadowcolor:00ff00><linkcolor:0000ff><linkcolorhl:ffffff>",
       "<shadow:1:1><bitmap:/proc/self/mem><bitmapk:../x.png><spush><spop><sbreak>",
       "<just:left><just:right><just:center><a:gamelink:kick>click</a><a:http://evil>x</a>",
       "<lmargin%:99999999><lmargin:400><rmargin%:-5><rmargin:0><clip:1></clip><div:1><tab:1,2,3>",
       "<font:F1:12><font:F2:12><font:F3:12><font:F4:12><font:F5:12><font:F6:12><font:F7:12>",
       "a < b and c <> d <<br>> <",
   };
   std::string twentyFaces;
   for (int i = 1; i <= 20; i++)
      twentyFaces += "<font:Face" + std::to_string(i) + ":" + std::to_string(10 + i) + ">f";
   std::vector<std::string> texts(std::begin(hostile), std::end(hostile));
   texts.push_back(twentyFaces);
   for (const std::string& text : texts)
   {
      const char* line = text.c_str();
      const String escaped = escapeMLText(line);

      // The width of 20000 leaves no reason to wrap, so a second line could only come from a tag.
      layout(escaped.chars(), 20000);
      // The runs hold the line's characters and the joiners, which take no room.
      std::string shown;
      for (const RunInfo& run : runs())
         shown += run.text;
      EXPECT_EQ(shown, escaped.chars());
      // The three bytes are U+2060, the word joiner, in UTF-8. Every pass removes one and searches
      // again from the start; once all are gone the original text must remain.
      for (size_t at = shown.find("\xE2\x81\xA0"); at != std::string::npos; at = shown.find("\xE2\x81\xA0"))
         shown.erase(at, 3);
      EXPECT_EQ(shown, line);
      EXPECT_EQ(width(escaped.chars()), width(line)) << line;
      EXPECT_EQ(lines(), 1u) << line;
      EXPECT_EQ(ml->firstPlacedBitmap(), nullptr) << line;
      EXPECT_EQ(ml->firstTagAnchor(), nullptr) << line;
      // The one font is the profile's. A font tag that took effect would have added another.
      EXPECT_EQ(ml->cachedFontCount(), 1u) << line;
      for (const RunInfo& run : runs())
         EXPECT_FALSE(run.link) << line;
   }
   EXPECT_STREQ(escapeMLText(nullptr).chars(), "");
   EXPECT_STREQ(escapeMLText("no tags").chars(), "no tags");
}

TEST_F(GuiMLTextLayoutTest, OneLayoutUsesAtMostSixteenFonts)
{
   // Twenty faces the machine does not have: each one the control loads makes a font (and a cache
   // file when it is released).
   std::string text, shown;
   for (int i = 1; i <= 20; i++)
   {
      // Each face is followed by its own number, so the joined runs read 1 to 20 if no text is
      // lost.
      text += "<font:Face" + std::to_string(i) + ":14>" + std::to_string(i);
      shown += std::to_string(i);
   }
   mCapture.clear();
   layout(text, 20000);
   U32 warnings = 0;
   for (const auto& line : mCapture.all())
      warnings += line.level == 1 && line.text.find("GuiMLTextCtrl::layoutText - more than 16 fonts") == 0;
   EXPECT_EQ(warnings, 1u);
   EXPECT_EQ(ml->cachedFontCount(), GuiMLTextCtrl::kMaxLayoutFonts);
   // The profile's font and fifteen faces; the text after a refused tag keeps the current font.
   std::string lastFace;
   // The wide layout keeps all runs on the first line, so the last run of that line carries the
   // font in force at the end. With the profile's font counted, Face1 to Face15 fill the sixteen
   // places and Face16 to Face20 are refused.
   for (GuiMLTextCtrl::TextRun* run = ml->firstLine()->runs; run; run = run->next)
      lastFace = run->style->font->face.chars();
   EXPECT_EQ(lastFace, "Face15");
   // The refused font tags are not shown as text; only the numbers are.
   EXPECT_EQ(allText(), shown);

   // A second layout of the same text loads nothing new.
   layout(text, 20000);
   EXPECT_EQ(ml->cachedFontCount(), GuiMLTextCtrl::kMaxLayoutFonts);
   // Must come before the count below, since the cache files are written when the fonts are
   // released.
   ml->releaseResources();
   U32 cacheFiles = 0;
   // The rfind at position 0 tests whether the file name starts with "Face".
   for (const auto& entry : std::filesystem::directory_iterator(gameFile("fonts")))
      cacheFiles += entry.path().filename().string().rfind("Face", 0) == 0;
   EXPECT_LE(cacheFiles, 15u);
}

TEST_F(GuiMLTextLayoutTest, AFontWithoutHeightStillEndsTheLayout)
{
   writeImage("art/tall.png", {"-size", "20x40", "xc:blue"});
   // A font whose lines have no height, as a damaged cache file may give.
   GFont flat;
   flat.setMetrics("Flat", 12, 0, 0, 0);
   const U8 pixels[4] = {255, 255, 255, 255};
   // Covers every letter the text below uses, so all its runs can be drawn from this font.
   for (UTF16 c = 'a'; c <= 'z'; c++)
      flat.addGlyph(c, pixels, 2, 2, 0, 0, 3);
   // The file goes where the cache keeps face "Flat" at size 12, so the font tag in the layout
   // below picks up this font.
   flat.setCacheFile(GFont::cacheFilePath("Flat", 12));
   ASSERT_TRUE(flat.writeCacheFile());

   // Moving down by the height of such a line would get nowhere, so passing a picture has to rely
   // on the picture's own height. The test also hangs if the layout never gets past it.
   layout("<bitmap:art/tall.png><font:Flat:12>abc<sbreak>def<bitmapk:art/tall.png>ghi", 300);
   EXPECT_GE(lines(), 2u);
   GuiMLTextCtrl::TextRun* after = runNamed("def");
   ASSERT_NE(after, nullptr);
   // The picture is 40 high, and the break has to carry "def" below it.
   EXPECT_GE(after->y, 40);
   // Two pictures of 40, the second placed below the first, need at least 80.
   EXPECT_GE(ml->contentHeight(), 80u);
}
