// The chat view over a message vector, driven through the canvas with SDL events on the null device:
// wrapping against the font's own widths (continuation indents, one character a row at least, the
// blank a row ends at, whole UTF-8 characters), the matched words and their click callback, the
// scroll control kept at the bottom, attachment's rules, and deleting either side first.

#include "gui/utility/guiMessageVectorCtrl.h"

#include "console/scriptObjectTestSupport.h"
#include "gfx/gFont.h"
#include "gfx/gfxVertexTypes.h"
#include "gfx/recordingDevice.h"
#include "gui/containers/guiScrollCtrl.h"
#include "gui/core/guiControlProfile.h"
#include "gui/guiInputTestSupport.h"
#include "gui/utility/messageVector.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
typedef GuiMessageVectorCtrl::Span Span;

class GuiMessageVectorCtrlTest : public GuiTest::GuiInputFixture
{
protected:
   void afterProfiles() override
   {
      eval("new GuiControlProfile(ChatProfile) { modal = true; fontType = \"Arial\"; fontSize = 14; };"
           "new GuiControlProfile(ScrollProfile) { opaque = true; border = 0; hasBitmapArray = false; };"
           "$clicked = \"\";"
           "function Chat::urlClickCallback(%this, %text) { $clicked = $clicked @ \"[\" @ %text @ \"]\"; }");
      makeCanvasWindow();
      profile = named<GuiControlProfile>("ChatProfile");
      ASSERT_TRUE(profile->loadFont());
      font = profile->font();
      ASSERT_NE(font, nullptr);
   }
   /// The chat control "Chat" in a scroll control on the screen, and a vector "Lines".
   GuiMessageVectorCtrl* show(const char* fields = "")
   {
      eval((std::string(
                "new GuiControl(Screen) { extent = \"640 480\";"
                "   new GuiScrollCtrl(Scroll) { profile = ScrollProfile; position = \"10 10\"; "
                "      extent = \"300 100\"; hScrollBar = alwaysOff; vScrollBar = alwaysOn;"
                "      new GuiMessageVectorCtrl(Chat) { profile = ChatProfile; extent = \"270 20\"; ") +
            fields +
            "}; }; };"
            "Canvas.setContent(Screen); new MessageVector(Lines);")
               .c_str());
      pump();
      return named<GuiMessageVectorCtrl>("Chat");
   }
   MessageVector* lines() { return named<MessageVector>("Lines"); }
   S32 width(const char* text, U32 bytes) { return S32(font->textWidthPreciseN(text, bytes)); }

   GuiControlProfile* profile = nullptr;
   GFont* font = nullptr;
};
} // namespace

TEST_F(GuiMessageVectorCtrlTest, LinesWrapAtBlanksWithinTheWidthAndIndentTheirContinuations)
{
   const char* text = "hello world again";
   // Room for "hello wor" but not "hello worl": the row ends at the blank after "hello".
   const S32 fits = width(text, 9);
   EXPECT_EQ(GuiMessageVectorCtrl::wrapText(font, text, fits, 0),
             (std::vector<Span>{{0, 5}, {6, 11}, {12, 16}}));
   // Just too narrow for the whole text: two rows, split after the blank.
   const S32 almost = width("hello world", 11) - 1;
   EXPECT_EQ(GuiMessageVectorCtrl::wrapText(font, "hello world", almost, 0),
             (std::vector<Span>{{0, 5}, {6, 10}}));
   // An indent that leaves the continuation narrower than "world" splits it again.
   const std::vector<Span> rows =
       GuiMessageVectorCtrl::wrapText(font, "hello world", almost, almost - width("world", 5) + 1);
   ASSERT_GE(rows.size(), 3u);
   EXPECT_EQ(rows[0], (Span{0, 5}));
   EXPECT_EQ(rows[1].start, 6);
   // Explicit line breaks: each piece on its own, the indent applying after them too.
   EXPECT_EQ(GuiMessageVectorCtrl::wrapText(font, "ab\ncd\n", 1000, 10), (std::vector<Span>{{0, 1}, {3, 4}}));
   EXPECT_EQ(GuiMessageVectorCtrl::wrapText(font, "", 1000, 10), (std::vector<Span>{{0, -1}}));
   EXPECT_EQ(GuiMessageVectorCtrl::wrapText(font, "ab\n\ncd", 1000, 10),
             (std::vector<Span>{{0, 1}, {3, 2}, {4, 5}}));
   // Narrower than any character: one character a row.
   EXPECT_EQ(GuiMessageVectorCtrl::wrapText(font, "abc", 1, 0), (std::vector<Span>{{0, 0}, {1, 1}, {2, 2}}));
}

TEST_F(GuiMessageVectorCtrlTest, WrapsNeverSplitACharacter)
{
   // Two-byte characters: every row starts on a character and holds whole ones.
   const char* text = "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9";
   for (S32 w : {1, width(text, 2), width(text, 4) + 1, width(text, 6)})
   {
      const std::vector<Span> rows = GuiMessageVectorCtrl::wrapText(font, text, w, 0);
      S32 next = 0;
      for (const Span& row : rows)
      {
         EXPECT_EQ(row.start, next) << w;
         EXPECT_EQ(row.start % 2, 0) << w;
         EXPECT_EQ((row.end - row.start + 1) % 2, 0) << w;
         EXPECT_GT(row.end, row.start) << w << ": no empty row";
         next = row.end + 1;
      }
      EXPECT_EQ(next, 12) << w;
   }
}

TEST_F(GuiMessageVectorCtrlTest, WordsStartingWithAPatternAreMatched)
{
   String patterns[GuiMessageVectorCtrl::MaxMatches];
   patterns[1] = "http://";
   patterns[2] = "www.";
   patterns[3] = "Mail:";
   const struct
   {
      const char* text;
      std::vector<std::vector<S32>> matches;
   } cases[] = {
       {"see http://a.org now", {{1, 4, 15}}},
       {"HTTP://X.ORG\tand www.b.net", {{1, 0, 11}, {2, 17, 25}}},
       // The earliest occurrence wins; a pattern with capitals never matches.
       {"mail: www.http://c", {{2, 6, 17}}},
       {"plain text", {}},
   };
   for (const auto& c : cases)
   {
      const std::vector<GuiMessageVectorCtrl::Match> found =
          GuiMessageVectorCtrl::findMatches(c.text, patterns, GuiMessageVectorCtrl::MaxMatches);
      ASSERT_EQ(found.size(), c.matches.size()) << c.text;
      for (size_t i = 0; i < found.size(); i++)
      {
         EXPECT_EQ(found[i].pattern, c.matches[i][0]) << c.text;
         EXPECT_EQ(found[i].start, c.matches[i][1]) << c.text;
         EXPECT_EQ(found[i].end, c.matches[i][2]) << c.text;
      }
   }
}

TEST_F(GuiMessageVectorCtrlTest, AnAddressCallsBackOnlyWhenPressAndReleaseHitIt)
{
   GuiMessageVectorCtrl* chat = show("allowedMatches[0] = \"http://\";");
   eval("Lines.pushBackLine(\"go http://host.net now\", 0); Chat.attach(Lines);");
   ASSERT_TRUE(chat->isAttached());
   ASSERT_EQ(chat->lines().size(), 1u);
   const auto& runs = chat->lines()[0].rows[0].runs;
   ASSERT_EQ(runs.size(), 3u);
   EXPECT_EQ(runs[1].match, 0);
   const Point2I origin = chat->toGlobalPoint(Point2I(0, 0));
   const S32 y = origin.y + 5;
   const S32 onAddress = origin.x + S32(font->textWidthN("go ", 3)) + 10;
   const S32 onPlain = origin.x + 3;

   moveTo(onAddress, y);
   click(SDL_BUTTON_LEFT);
   EXPECT_EQ(Con::readVariable("$clicked"), std::string("[http://host.net]"));
   // Pressed on the address, released on plain text: nothing.
   moveTo(onAddress, y);
   button(SDL_BUTTON_LEFT, true);
   moveTo(onPlain, y);
   button(SDL_BUTTON_LEFT, false);
   // Pressed on plain text, released on the address: nothing either.
   button(SDL_BUTTON_LEFT, true);
   moveTo(onAddress, y);
   button(SDL_BUTTON_LEFT, false);
   EXPECT_EQ(Con::readVariable("$clicked"), std::string("[http://host.net]"));
}

TEST_F(GuiMessageVectorCtrlTest, RowsSizeTheControlAndTheScrollStaysAtTheBottom)
{
   GuiMessageVectorCtrl* chat = show("lineSpacing = 2; lineContinuedIndex = 10;");
   GuiScrollCtrl* scroll = named<GuiScrollCtrl>("Scroll");
   for (S32 i = 0; i < 50; i++)
      lines()->insertLine(lines()->getNumLines(), ("line " + std::to_string(i)).c_str(), i);
   ASSERT_TRUE(scroll->isScrolledToBottom());
   EXPECT_TRUE(chat->attach(lines()));
   const S32 row = S32(font->getHeight()) + 2;
   EXPECT_EQ(chat->rowHeight(), row);
   EXPECT_EQ(chat->getExtent().y, 50 * row);
   pump();
   EXPECT_TRUE(scroll->isScrolledToBottom());
   EXPECT_EQ(chat->lines()[49].firstRow, 49);

   // A new line keeps the bottom in view; scrolled up, the view stays where it is.
   lines()->insertLine(50, "one more", 0);
   EXPECT_TRUE(scroll->isScrolledToBottom());
   scroll->setScrollPosition(0, 0);
   lines()->insertLine(51, "and another", 0);
   EXPECT_EQ(scroll->scrollPosition().y, 0);

   // Deleting lines renumbers and shrinks.
   lines()->deleteLine(0);
   EXPECT_EQ(chat->lines()[0].firstRow, 0);
   EXPECT_EQ(chat->getExtent().y, 51 * row);

   // A spacing that would make rows of no height gives rows of 1; hit tests still work.
   eval("Chat.lineSpacing = -100;");
   EXPECT_EQ(chat->rowHeight(), 1);
   S32 line = -2, match = -2;
   chat->hitTest(Point2I(1, 3), line, match);
   EXPECT_EQ(line, 3);
}

TEST_F(GuiMessageVectorCtrlTest, AttachmentFollowsWakingAndEitherSideMayGoFirst)
{
   GuiMessageVectorCtrl* chat = show();
   eval("Lines.pushBackLine(a, 0); Lines.pushBackLine(b, 0);");
   takeLines();
   EXPECT_EQ(eval("return Chat.attach(NoSuchVector);"), "0");
   EXPECT_EQ(takeLines(), std::vector<std::string>{"Could not find MessageVector"});
   EXPECT_EQ(eval("return Chat.attach(Lines);"), "1");
   EXPECT_EQ(eval("return Chat.attach(Lines);"), "1");
   EXPECT_EQ(takeLines(), std::vector<std::string>{"GuiMessageVectorCtrl::attach: overriding attachment"});
   EXPECT_EQ(chat->lines().size(), 2u);
   eval("Chat.detach(); Chat.detach();");
   EXPECT_EQ(takeLines(), std::vector<std::string>{"GuiMessageVectorCtrl: double detach"});
   EXPECT_TRUE(chat->lines().empty());

   // Asleep: no attaching, and sleeping detaches.
   chat->attach(lines());
   named("Screen")->sleep();
   EXPECT_FALSE(chat->isAttached());
   EXPECT_FALSE(chat->attach(lines()));
   named("Screen")->awaken();

   // The vector goes first: the control detaches and shrinks to one row.
   ASSERT_TRUE(chat->attach(lines()));
   lines()->deleteObject();
   EXPECT_FALSE(chat->isAttached());
   EXPECT_EQ(chat->getExtent().y, chat->rowHeight());

   // The control goes first: the vector tells no one.
   eval("new MessageVector(Second); Second.pushBackLine(x, 0);");
   ASSERT_TRUE(chat->attach(named<MessageVector>("Second")));
   chat->deleteObject();
   eval("Second.pushBackLine(y, 0); Second.delete();");
   pump();
}

TEST_F(GuiMessageVectorCtrlTest, TheHostAttachesByPassingTheVectorItself)
{
   GuiMessageVectorCtrl* chat = show();
   eval("Lines.pushBackLine(a, 0);");
   ConsoleTest::EngineInitializedScope running;
   ConsoleTest::expectExportPrototypes(
       {{"fnGuiMessageVectorCtrl_attach", "virtual bool attach( MessageVector* item)"},
        {"fnGuiMessageVectorCtrl_detach", "virtual void detach()"}});
   takeLines();
   EXPECT_FALSE((ConsoleTest::callMethodExport<bool, bool(MessageVector*)>("fnGuiMessageVectorCtrl_attach",
                                                                           chat, (MessageVector*)nullptr)));
   EXPECT_EQ(takeLines(), std::vector<std::string>{"Could not find MessageVector"});
   EXPECT_TRUE((ConsoleTest::callMethodExport<bool, bool(MessageVector*)>("fnGuiMessageVectorCtrl_attach",
                                                                          chat, lines())));
   EXPECT_EQ(chat->lines().size(), 1u);
   ConsoleTest::callMethodExport<void, void()>("fnGuiMessageVectorCtrl_detach", chat);
   EXPECT_FALSE(chat->isAttached());
}

TEST_F(GuiMessageVectorCtrlTest, OutsideAScrollControlTheRowsStillSizeTheControl)
{
   eval("new GuiControl(Screen) { extent = \"640 480\";"
        "   new GuiMessageVectorCtrl(Chat) { profile = ChatProfile; extent = \"200 20\"; }; };"
        "Canvas.setContent(Screen); new MessageVector(Lines);"
        "Lines.pushBackLine(one, 0); Lines.pushBackLine(two, 0); Lines.pushBackLine(three, 0);");
   pump();
   GuiMessageVectorCtrl* chat = named<GuiMessageVectorCtrl>("Chat");
   ASSERT_TRUE(chat->attach(lines()));
   EXPECT_EQ(chat->getExtent().y, 3 * chat->rowHeight());
   lines()->insertLine(3, "four", 0);
   EXPECT_EQ(chat->getExtent().y, 4 * chat->rowHeight());
   pump();
}

namespace
{
/// The chat view drawn on the recording device, whose draws keep each glyph's vertices.
class GuiMessageVectorCtrlDrawTest : public GuiMessageVectorCtrlTest
{
protected:
   void beforeDevice() override
   {
      device = new GFXTest::RecordingDevice;
      device->makeWindowTargets = true;
      device->setInitialized();
   }

   struct Glyph
   {
      Point2F centre;
      U32 colour;
   };
   /// The glyphs of the recorded text draws (two triangles each) and the lines drawn.
   void collect(std::vector<Glyph>& glyphs, std::vector<std::vector<GFXVertexPCT>>& lines)
   {
      for (const GFXTest::RecordingDevice::Draw& draw : device->draws)
      {
         if (draw.vertexSize != sizeof(GFXVertexPCT))
            continue;
         std::vector<GFXVertexPCT> all(draw.vertices.size() / sizeof(GFXVertexPCT));
         std::memcpy(all.data(), draw.vertices.data(), all.size() * sizeof(GFXVertexPCT));
         if (draw.type == GFXTriangleList)
            for (U32 g = 0; g < draw.primitiveCount / 2; g++)
            {
               Point2F sum(0, 0);
               for (U32 k = 0; k < 6; k++)
               {
                  const GFXVertexPCT& v = all[draw.startVertex + 6 * g + k];
                  sum += Point2F(v.point.x, v.point.y);
               }
               glyphs.push_back(Glyph{sum * (1.0f / 6.0f), all[draw.startVertex + 6 * g].color.packed});
            }
         else if (draw.type == GFXLineList || draw.type == GFXLineStrip)
            lines.emplace_back(all.begin() + draw.startVertex, all.begin() + draw.startVertex + 2);
      }
   }

   GFXTest::RecordingDevice* device = nullptr;
};
} // namespace

// Colour codes carry over from run to run, row to row and line to line, up to maxColorIndex; a
// matched word is drawn in matchColor and underlined below the baseline without changing the
// colour in force; continuation rows start lineContinuedIndex in; rows outside the update
// rectangle are not drawn.
TEST_F(GuiMessageVectorCtrlDrawTest, RowsDrawTheirColoursIndentsAndUnderlinedMatches)
{
   eval("ChatProfile.fontColors[0] = \"10 20 30 255\"; ChatProfile.fontColors[1] = \"200 0 0 255\";"
        "ChatProfile.fontColors[2] = \"0 200 0 255\";");
   GuiMessageVectorCtrl* chat = show("lineSpacing = 3; lineContinuedIndex = 12; maxColorIndex = 1;"
                                     "matchColor = \"0 0 255 255\"; allowedMatches[0] = \"http://\";");
   lines()->insertLine(0,
                       "ab\x02"
                       "cdhttp://ef\ngh",
                       0);
   lines()->insertLine(1, "i\x03j", 0);
   ASSERT_TRUE(chat->attach(lines()));
   const S32 rowHeight = S32(font->getHeight()) + 3;
   const U32 dark = GFXVertexColor(ColorI(10, 20, 30, 255)).packed;
   const U32 red = GFXVertexColor(ColorI(200, 0, 0, 255)).packed;
   const U32 blue = GFXVertexColor(ColorI(0, 0, 255, 255)).packed;

   device->draws.clear();
   chat->onRender(Point2I(0, 0), RectI(0, 0, 270, 3 * rowHeight));
   std::vector<Glyph> glyphs;
   std::vector<std::vector<GFXVertexPCT>> underlines;
   collect(glyphs, underlines);
   // Per row: the glyphs of each colour and the leftmost glyph centre.
   std::map<S32, std::map<U32, int>> colours;
   std::map<S32, F32> left;
   for (const Glyph& glyph : glyphs)
   {
      const S32 row = S32(glyph.centre.y) / rowHeight;
      colours[row][glyph.colour]++;
      if (!left.count(row) || glyph.centre.x < left[row])
         left[row] = glyph.centre.x;
   }
   EXPECT_EQ(colours[0], (std::map<U32, int>{{dark, 2}, {red, 2}, {blue, 9}}));
   EXPECT_EQ(colours[1], (std::map<U32, int>{{red, 2}})) << "the colour in force after the match";
   EXPECT_EQ(colours[2], (std::map<U32, int>{{red, 2}})) << "the next line, past a code above the limit";
   EXPECT_GT(left[1], 12.0f) << "a continuation row starts indented";
   EXPECT_LT(left[2], 12.0f);
   ASSERT_EQ(underlines.size(), 1u);
   const std::vector<GFXVertexPCT>& underline = underlines[0];
   EXPECT_EQ(underline[0].color.packed, blue);
   EXPECT_NEAR(underline[0].point.y, F32(font->getBaseline()) + 1.0f, 1.0f);
   EXPECT_EQ(underline[0].point.y, underline[1].point.y);
   EXPECT_LT(underline[0].point.x, underline[1].point.x);

   // Only the rows the update rectangle reaches are drawn.
   device->draws.clear();
   chat->onRender(Point2I(0, 0), RectI(0, 2 * rowHeight + 1, 270, 4));
   glyphs.clear();
   underlines.clear();
   collect(glyphs, underlines);
   ASSERT_EQ(glyphs.size(), 2u);
   for (const Glyph& glyph : glyphs)
      EXPECT_EQ(S32(glyph.centre.y) / rowHeight, 2);
   EXPECT_TRUE(underlines.empty());
}
