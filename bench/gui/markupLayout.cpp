// Markup layout: 200 KB of paragraphs with tab stops and colour changes laid out by the markup
// control at one width and font, beside Pango laying out the same paragraphs with the same tab
// stops and the colour changes as attributes. Both lay out from scratch each run with their fonts
// loaded; the medians of 5 runs are compared. The face is "Arial" (Liberation Sans here) at the
// engine's size 14, Pango's size scaled so that a sample line is as wide in both.

#include "guiBenchStart.h"

#include "console/consoleTestSupport.h"
#include "console/scriptEval.h"
#include "console/sim.h"
#include "gfx/Null/gfxNullDevice.h"
#include "gfx/gFont.h"
#include "gui/controls/guiMLTextCtrl.h"
#include "gui/core/guiControlProfile.h"
#include "platform/platformFont.h"
#include "platformPOSIX/posixVolume.h"

#include <pango/pangoft2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

const S32 kWidth = 600;
const size_t kTextBytes = 200 * 1024;
const int kRuns = 5;
const int kTabStops[] = {64, 128, 192, 256, 320, 384, 448, 512};

/// The text twice: as markup, and as plain paragraphs with each colour change as an attribute
/// range within its paragraph (a paragraph starts in the colour the one before ended in).
struct Text
{
   struct Colour
   {
      size_t start;
      U32 rgb;
   };
   struct Paragraph
   {
      std::string plain;
      std::vector<Colour> colours;
   };
   std::string markup;
   std::vector<Paragraph> paragraphs;
   size_t plainBytes = 0;
   size_t colourChanges = 0;
};

/// Paragraphs of words from a fixed-seed generator: a tab every 11 words, a colour change every 7.
Text makeText()
{
   static const char* words[] = {"the",    "squad",   "moves",  "across", "open",   "ground", "under",
                                 "cover",  "of",      "smoke",  "while",  "its",    "leader", "plans",
                                 "orders", "for",     "the",    "next",   "turn",   "and",    "watches",
                                 "every",  "doorway", "window", "street", "corner", "quietly"};
   const U32 wordCount = sizeof(words) / sizeof(words[0]);
   Text text;
   text.markup = "<tab:";
   for (size_t i = 0; i < sizeof(kTabStops) / sizeof(kTabStops[0]); i++)
   {
      if (i)
         text.markup += ',';
      text.markup += std::to_string(kTabStops[i]);
   }
   text.markup += ">";
   U32 seed = 12345;
   auto next = [&seed]()
   {
      seed = seed * 1664525u + 1013904223u;
      return seed >> 8;
   };
   U32 word = 0, colour = 0;
   while (text.plainBytes < kTextBytes)
   {
      Text::Paragraph paragraph;
      paragraph.colours.push_back({0, colour});
      const U32 paragraphWords = 40 + next() % 60;
      for (U32 i = 0; i < paragraphWords; i++, word++)
      {
         if (word % 7 == 0)
         {
            colour = next() & 0xFFFFFF;
            char tag[24];
            std::snprintf(tag, sizeof(tag), "<color:%06x>", colour);
            text.markup += tag;
            if (paragraph.colours.back().start == paragraph.plain.size())
               paragraph.colours.back().rgb = colour;
            else
               paragraph.colours.push_back({paragraph.plain.size(), colour});
            text.colourChanges++;
         }
         if (i > 0)
         {
            const char separator = word % 11 == 0 ? '\t' : ' ';
            text.markup += separator;
            paragraph.plain += separator;
         }
         const char* piece = words[next() % wordCount];
         text.markup += piece;
         paragraph.plain += piece;
      }
      text.markup += "\n";
      text.plainBytes += paragraph.plain.size() + 1;
      text.paragraphs.push_back(std::move(paragraph));
   }
   return text;
}

double median(std::vector<double> values)
{
   std::sort(values.begin(), values.end());
   return values[values.size() / 2];
}

double secondsSince(Clock::time_point start)
{
   return std::chrono::duration<double>(Clock::now() - start).count();
}

/// Pango laying out the paragraphs with the tab stops and colours, one layout a paragraph (Pango's
/// own layout of the whole text at once takes about a hundred times longer).
struct PangoSide
{
   PangoFontMap* fontMap = nullptr;
   PangoContext* context = nullptr;
   PangoFontDescription* font = nullptr;
   PangoTabArray* tabs = nullptr;
   std::vector<PangoAttrList*> attributes;

   explicit PangoSide(const Text& text)
   {
      fontMap = pango_ft2_font_map_new();
      context = pango_font_map_create_context(fontMap);
      font = pango_font_description_from_string("Liberation Sans");
      const int stopCount = int(sizeof(kTabStops) / sizeof(kTabStops[0]));
      tabs = pango_tab_array_new(stopCount, TRUE);
      for (int i = 0; i < stopCount; i++)
         pango_tab_array_set_tab(tabs, i, PANGO_TAB_LEFT, kTabStops[i]);
      for (const Text::Paragraph& paragraph : text.paragraphs)
      {
         PangoAttrList* list = pango_attr_list_new();
         for (size_t i = 0; i < paragraph.colours.size(); i++)
         {
            const U32 rgb = paragraph.colours[i].rgb;
            PangoAttribute* colour =
                pango_attr_foreground_new(guint16(((rgb >> 16) & 0xFF) * 257),
                                          guint16(((rgb >> 8) & 0xFF) * 257), guint16((rgb & 0xFF) * 257));
            colour->start_index = guint(paragraph.colours[i].start);
            colour->end_index = guint(i + 1 < paragraph.colours.size() ? paragraph.colours[i + 1].start
                                                                       : paragraph.plain.size());
            pango_attr_list_insert(list, colour);
         }
         attributes.push_back(list);
      }
   }
   ~PangoSide()
   {
      for (PangoAttrList* list : attributes)
         pango_attr_list_unref(list);
      pango_tab_array_free(tabs);
      pango_font_description_free(font);
      g_object_unref(context);
      g_object_unref(fontMap);
   }
   /// The face at 'pixels' to the em.
   void setSize(double pixels) { pango_font_description_set_absolute_size(font, pixels * PANGO_SCALE); }
   PangoLayout* newLayout()
   {
      PangoLayout* layout = pango_layout_new(context);
      pango_layout_set_font_description(layout, font);
      pango_layout_set_width(layout, kWidth * PANGO_SCALE);
      pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
      pango_layout_set_tabs(layout, tabs);
      return layout;
   }
   int width(const char* line)
   {
      PangoLayout* layout = newLayout();
      pango_layout_set_text(layout, line, -1);
      PangoRectangle logical;
      pango_layout_get_pixel_extents(layout, nullptr, &logical);
      g_object_unref(layout);
      return logical.width;
   }
   /// Lays out every paragraph from scratch; returns the line count.
   int layout(const Text& text)
   {
      int lines = 0;
      for (size_t i = 0; i < text.paragraphs.size(); i++)
      {
         PangoLayout* layout = newLayout();
         pango_layout_set_attributes(layout, attributes[i]);
         const std::string& plain = text.paragraphs[i].plain;
         pango_layout_set_text(layout, plain.data(), int(plain.size()));
         PangoRectangle logical;
         pango_layout_get_pixel_extents(layout, nullptr, &logical);
         lines += pango_layout_get_line_count(layout);
         g_object_unref(layout);
      }
      return lines;
   }
};

int lineCount(GuiMLTextCtrl* control)
{
   int lines = 0;
   for (GuiMLTextCtrl::LayoutLine* line = control->firstLine(); line; line = line->next)
      lines++;
   return lines;
}
} // namespace

int main()
{
   if (!GuiBench::startConsoleWithFonts("markupLayout"))
      return 1;
   new GFXNullDevice;
   Con::evaluateScript("new GuiControlProfile(GuiDefaultProfile) { fontType = \"Arial\"; fontSize = 14; };"
                       "new GuiControlProfile(GuiTooltipProfile) { fontType = \"Arial\"; fontSize = 14; };"
                       "new GuiControlProfile(BenchText) { fontType = \"Arial\"; fontSize = 14;"
                       "   fontColor = \"0 0 0 255\"; };");
   GuiControlProfile* profile = Sim::lookupObjectOf<GuiControlProfile>("BenchText");
   GuiMLTextCtrl* control = new GuiMLTextCtrl();
   if (!profile || !control->registerWithSim())
   {
      std::fprintf(stderr, "markupLayout: the control or its profile was not made\n");
      return 1;
   }
   control->setProfile(profile);
   control->setExtent(Point2I(kWidth, 10));

   const Text text = makeText();
   PangoSide pango(text);
   // One layout each loads the fonts and their glyphs.
   control->replaceText(text.markup.c_str(), U32(text.markup.size()));
   control->layoutText();
   const int markupLines = lineCount(control);
   // The engine's size 14 is the face's line height; Pango's is its em. Pango's size is set so that
   // a sample line is as wide in both.
   const char* sample = "the squad moves across open ground while its leader plans";
   pango.setSize(14.0);
   Resource<GFont> face = GFont::acquire("Arial", 14, GFont::cacheDirectory().chars());
   if (!face.getPointer())
   {
      std::fprintf(stderr, "markupLayout: \"Arial\" did not load\n");
      return 1;
   }
   const double engineWidth = double(face->textWidth(sample));
   face = Resource<GFont>();
   pango.setSize(14.0 * engineWidth / double(pango.width(sample)));
   const int pangoLines = pango.layout(text);

   std::vector<double> markupRuns, pangoRuns;
   for (int run = 0; run < kRuns; run++)
   {
      Clock::time_point start = Clock::now();
      control->replaceText(text.markup.c_str(), U32(text.markup.size()));
      control->layoutText();
      markupRuns.push_back(secondsSince(start));
      start = Clock::now();
      pango.layout(text);
      pangoRuns.push_back(secondsSince(start));
   }
   const double markupMs = median(markupRuns) * 1000.0, pangoMs = median(pangoRuns) * 1000.0;
   // Both must lay the whole text out at the width: as many lines within one in twenty, since the two
   // measure words apart (Pango's scaled size and its own shaping make some a pixel wider), which moves
   // breaks.
   const bool same = markupLines > 0 && std::abs(markupLines - pangoLines) * 20 <= markupLines;
   if (same)
      std::printf(
          "markupLayout: %zu bytes of text in %zu paragraphs (%zu colour changes) at %d pixels: markup "
          "control %.2f ms (%d lines), Pango %.2f ms (%d lines), ratio %.2f (goal at most 1.5)\n",
          text.plainBytes, text.paragraphs.size(), text.colourChanges, kWidth, markupMs, markupLines, pangoMs,
          pangoLines, markupMs / pangoMs);
   else
      std::printf("markupLayout: markup control %.2f ms (%d lines), Pango %.2f ms (%d lines), no ratio: the "
                  "two break the text otherwise, not the same work\n",
                  markupMs, markupLines, pangoMs, pangoLines);
   control->deleteObject();
   Sim::shutDown();
   GFXDevice::destroyCurrent();
   return same ? 0 : 1;
}
