// The chat view's cost of attaching to a message vector: 10,000 lines of chat text, each wrapped to a
// 300-pixel view, built into the control's rows, runs and matches by GuiMessageVectorCtrl::attach on
// the null device, beside a plain loop that wraps the same lines with the font's width functions
// alone (goal: at most 2), and 20,000 lines beside 10,000 (goal: at most 2.2, since the rows are
// numbered from the inserted line on). Medians of 5 runs.
//
//   messageVector

#include "guiBenchStart.h"

#include "../gfx/glBenchSupport.h"
#include "console/scriptEval.h"
#include "gfx/Null/gfxNullDevice.h"
#include "gfx/gFont.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiControlProfile.h"
#include "gui/utility/guiMessageVectorCtrl.h"
#include "gui/utility/messageVector.h"
#include "windowManager/platformWindowMgr.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
const S32 kWidth = 300;
const int kRuns = 5;

/// Chat lines of a few words, some with an address, some long enough to wrap twice.
std::string lineText(S32 i)
{
   std::string text = "Player" + std::to_string(i % 37) + ": ";
   const S32 words = 4 + (i * 7) % 30;
   for (S32 w = 0; w < words; w++)
      text +=
          (w % 11 == 5) ? "http://example.org/" + std::to_string(w) + " " : "word" + std::to_string(w) + " ";
   return text;
}

/// Greedy wrapping by the font's widths: the peer does only what every wrapper must.
size_t plainWrap(GFont* font, const std::vector<std::string>& lines)
{
   size_t rows = 0;
   for (const std::string& line : lines)
   {
      const char* text = line.c_str();
      size_t start = 0;
      while (start < line.size())
      {
         S32 width = 0;
         size_t end = start, blank = std::string::npos;
         while (end < line.size())
         {
            const S32 next = width + S32(font->textWidthPreciseN(text + end, 1));
            if (next > kWidth && end > start)
               break;
            if (text[end] == ' ')
               blank = end;
            width += S32(font->textWidthN(text + end, 1));
            end++;
         }
         if (end < line.size() && blank != std::string::npos && blank >= start)
            end = blank + 1;
         start = end;
         rows++;
      }
   }
   return rows;
}

double attachMs(GuiMessageVectorCtrl* chat, MessageVector* vector)
{
   const GLBench::Clock::time_point start = GLBench::Clock::now();
   chat->attach(vector);
   const double ms = GLBench::secondsSince(start) * 1000.0;
   chat->detach();
   return ms;
}
} // namespace

int main()
{
   setenv("SDL_VIDEODRIVER", getenv("SDL_VIDEODRIVER") ? getenv("SDL_VIDEODRIVER") : "dummy", 1);
   if (!GuiBench::startConsoleWithFonts("messageVector"))
      return 1;
   new GFXNullDevice;
   Con::writeVariable("$pref::Video::mode", "640 480 false 32 60 0");
   Con::evaluateScript(
       "new GuiControlProfile(GuiDefaultProfile) { fontType = \"Arial\"; fontSize = 14; };"
       "new GuiControlProfile(GuiTooltipProfile) { fontType = \"Arial\"; fontSize = 14; };"
       "new GuiCanvas(Canvas); new GuiControl(Screen) { extent = \"640 480\";"
       "   new GuiMessageVectorCtrl(Chat) { extent = \"300 20\"; allowedMatches[0] = \"http://\"; }; };"
       "Canvas.setContent(Screen); new MessageVector(Small); new MessageVector(Large);");
   GuiMessageVectorCtrl* chat = Sim::lookupObjectOf<GuiMessageVectorCtrl>("Chat");
   MessageVector* small = Sim::lookupObjectOf<MessageVector>("Small");
   MessageVector* large = Sim::lookupObjectOf<MessageVector>("Large");
   GuiControlProfile* profile = Sim::lookupObjectOf<GuiControlProfile>("GuiDefaultProfile");
   if (!chat || !chat->isAwake() || !small || !large || !profile || !profile->font())
   {
      std::fprintf(stderr, "messageVector: the chat view did not wake\n");
      return 1;
   }
   std::vector<std::string> lines;
   for (S32 i = 0; i < 20000; i++)
   {
      lines.push_back(lineText(i));
      if (i < 10000)
         small->insertLine(small->getNumLines(), lines.back().c_str(), i);
      large->insertLine(large->getNumLines(), lines.back().c_str(), i);
   }
   const std::vector<std::string> first(lines.begin(), lines.begin() + 10000);
   std::vector<double> smallRuns, largeRuns, plainRuns;
   size_t plainRows = 0;
   for (int run = 0; run < kRuns; run++)
   {
      smallRuns.push_back(attachMs(chat, small));
      largeRuns.push_back(attachMs(chat, large));
      const GLBench::Clock::time_point start = GLBench::Clock::now();
      plainRows = plainWrap(profile->font(), first);
      plainRuns.push_back(GLBench::secondsSince(start) * 1000.0);
   }
   chat->attach(small);
   const size_t rows =
       chat->lines().empty() ? 0 : size_t(chat->lines().back().firstRow) + chat->lines().back().rows.size();
   chat->detach();
   const double s = GLBench::median(smallRuns), l = GLBench::median(largeRuns),
                p = GLBench::median(plainRuns);
   // The plain wrap must break the lines into the rows the view built.
   if (rows == plainRows && rows > 0)
      std::printf(
          "messageVector: attaching 10,000 wrapped lines (%zu rows; the plain wrap %zu): %.1f ms, the font's "
          "widths alone %.1f ms, ratio %.2f (goal at most 2)\n",
          rows, plainRows, s, p, s / p);
   else
      std::printf(
          "messageVector: attaching 10,000 wrapped lines %.1f ms, the font's widths alone %.1f ms, no "
          "ratio: %zu rows against the plain wrap's %zu, not the same work\n",
          s, p, rows, plainRows);
   std::printf("messageVector: 20,000 lines %.1f ms, %.2f times 10,000 (goal at most 2.2)\n", l, l / s);
   Sim::shutDown();
   PlatformWindowManager::destroySingleton();
   GFXDevice::destroyCurrent();
   return rows == plainRows && rows > 0 ? 0 : 1;
}
