// Fuzz target: typing and pasting arbitrary bytes into a one-line edit field and a markup edit
// control. Each input is a list of steps: a key with modifiers and a typed UTF-16 unit, a paste of
// the bytes that follow (the clipboard holds them as text), a cursor placement or select-all. After
// every step the cursor and the selection lie within the text and the field's text stays within its
// byte limit.

#include "gui/controls/guiMLTextEditCtrl.h"
#include "gui/controls/guiTextEditCtrl.h"
#include "guiFuzzSupport.h"
#include "platform/input/inputEvent.h"
#include "platform/platformClipboard.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
GuiTextEditCtrl* gField = nullptr;
GuiMLTextEditCtrl* gMarkup = nullptr;

/// Reads the next byte, 0 past the end.
struct Reader
{
   const uint8_t* data;
   size_t size;
   size_t at = 0;
   bool more() const { return at < size; }
   uint8_t byte() { return at < size ? data[at++] : 0; }
};

void checkField()
{
   const S32 length = S32(gField->textBuffer().length());
   if (gField->getCursorPos() < 0 || gField->getCursorPos() > length || gField->blockStart() < 0 ||
       gField->blockEnd() > length || gField->blockStart() > gField->blockEnd())
      std::abort();
   if (gField->getTextUtf8().byteLength() > GuiTextEditCtrl::kMaxTextBytes)
      std::abort();
}

void checkMarkup()
{
   const U32 length = gMarkup->textLength();
   // A placement below 0 leaves the cursor at -1, as the control's script face documents.
   if (gMarkup->getCursorIndex() < -1 || gMarkup->getCursorIndex() > S32(length))
      std::abort();
   if (gMarkup->isSelectionActive() &&
       (gMarkup->selectionStart() > gMarkup->selectionEnd() || gMarkup->selectionEnd() >= length))
      std::abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   startGuiEngineForFuzzing();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size > 4096)
      return 0;
   // Fresh controls for each input, so that a failure reproduces from its input alone.
   Con::evaluateScript("new GuiTextEditCtrl(FuzzField) { profile = FuzzText; extent = \"120 20\"; "
                       "   maxLength = 40; historySize = 4; };"
                       "new GuiMLTextEditCtrl(FuzzMarkup) { profile = FuzzText; extent = \"200 100\"; };");
   gField = Sim::lookupObjectOf<GuiTextEditCtrl>("FuzzField");
   gMarkup = Sim::lookupObjectOf<GuiMLTextEditCtrl>("FuzzMarkup");
   if (!gField || !gMarkup)
      std::abort();
   gField->awaken();
   gMarkup->awaken();
   Reader in{data, size};
   for (U32 step = 0; in.more() && step < 256; step++)
   {
      const uint8_t op = in.byte();
      const bool markup = op & 0x80;
      switch (op & 0x03)
      {
         case 0:
         case 1:
         {
            // A key: its code, its modifiers (shift, control, alt) and the UTF-16 unit it types.
            GuiInputEvent event;
            event.keyCode = in.byte() % (KEY_NUMPAD9 + 1);
            const uint8_t modifiers = in.byte();
            event.modifier = U8((modifiers & 1 ? SI_LSHIFT : 0) | (modifiers & 2 ? SI_LCTRL : 0) |
                                (modifiers & 4 ? SI_LALT : 0));
            event.ascii = U16(in.byte() | (in.byte() << 8));
            if (markup)
               gMarkup->onKeyDown(event);
            else
               gField->onKeyDown(event);
            break;
         }
         case 2:
         {
            // A paste of the next bytes, cut at a zero, through Ctrl+V.
            const size_t length = in.byte();
            std::string clip;
            while (clip.size() < length && in.more())
            {
               const char c = char(in.byte());
               if (!c)
                  break;
               clip += c;
            }
            Platform::setClipboard(clip.c_str());
            GuiInputEvent event;
            event.keyCode = KEY_A + ('V' - 'A');
            event.modifier = SI_LCTRL;
            if (markup)
               gMarkup->onKeyDown(event);
            else
               gField->onKeyDown(event);
            break;
         }
         default:
         {
            // A cursor placement anywhere, the ends and beyond included, or select-all.
            const S32 position = S32(int8_t(in.byte()));
            if (markup)
               gMarkup->setCursorIndex(position);
            else if (position == -128)
               gField->selectAllText();
            else
               gField->setCursorPos(position);
            break;
         }
      }
      if (!gField->isProperlyAdded() || !gMarkup->isProperlyAdded())
         std::abort();
      checkField();
      checkMarkup();
   }
   gField->sleep();
   gMarkup->sleep();
   gField->deleteObject();
   gMarkup->deleteObject();
   return 0;
}
