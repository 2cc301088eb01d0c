// Fuzz target: markup text (chat, player names and files from other parties reach markup
// controls) laid out by the markup control at a fixed width of 300 in "Arial" 14 on the null
// device: every tag, malformed tags and long runs. After the layout the lines are walked, a point
// hit-tested, the cursor moved to the end and a selection copied out; the escaped form of the input
// must lay out as plain text with no tag acted on.

#include "core/strings/stringBuffer.h"
#include "gui/controls/guiMLTextCtrl.h"
#include "guiFuzzSupport.h"
#include "util/markupText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
GuiMLTextCtrl* gControl = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startGuiEngineForFuzzing();
   gControl = new GuiMLTextCtrl();
   if (!gControl->registerWithSim())
      std::abort();
   gControl->setProfile(Sim::lookupObjectOf<GuiControlProfile>("FuzzText"));
   gControl->setExtent(Point2I(300, 10));
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size > 64 * 1024)
      return 0;
   const char* text = reinterpret_cast<const char*>(data);
   gControl->replaceText(text, U32(size));
   gControl->layoutText();
   for (GuiMLTextCtrl::LayoutLine* line = gControl->firstLine(); line; line = line->next)
      for (GuiMLTextCtrl::TextRun* run = line->runs; run; run = run->next)
         if (run->textStart + run->length > gControl->textLength())
            std::abort();
   gControl->textIndexAtPoint(Point2I(150, 20));
   gControl->setCursorIndex(S32(gControl->textLength()));
   if (gControl->textLength() > 1)
   {
      gControl->setSelection(0, gControl->textLength() - 1);
      char* copied = gControl->textBuffer().newUtf8Range(0, gControl->textLength());
      std::free(copied);
   }

   // The escaped text shows every character: no tag survives to be acted on.
   const std::string input(text, size);
   const String escaped = escapeMLText(input.c_str());
   gControl->replaceText(escaped.chars(), escaped.byteLength());
   gControl->layoutText();
   if (gControl->firstPlacedBitmap() || gControl->firstTagAnchor())
      std::abort();
   return 0;
}
