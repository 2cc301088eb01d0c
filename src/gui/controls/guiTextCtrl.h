#pragma once

// GuiTextCtrl: one line of text in the profile's font, colour and justification. The text is a
// literal, an entry of the language table named by a text ID, or the value of a bound variable,
// which the control follows every frame. The control can size itself to its text, fades with its
// transition, takes its parent's opacity and hides itself when its transition has run out. It never
// draws the profile's fill or border. Edit fields, menus and tab pages build on it.

#include "gui/containers/guiContainer.h"

class GuiTextCtrl : public GuiContainer
{
   typedef GuiContainer Parent;

public:
   DECLARE_CONOBJECT(GuiTextCtrl);

   /// The most bytes the shown text holds.
   static constexpr U32 kMaxTextBytes = 1024;

   GuiTextCtrl();

   static void initPersistFields();
   static void consoleInit();

   bool onAdd() override;
   void inspectPostApply() override;
   void onRender(const Point2I& offset, const RectI& updateRect) override;
   bool onWake() override;
   void onPreRender() override;
   const char* getValue() override { return mDisplayText; }
   void setValue(const char* value) override { setText(value); }

   virtual void setText(const char* text);
   virtual void setTextID(const char* id);
   virtual void setTextFromIndex(S32 index);

   /// Sizes the control to its text when the profile asks for it.
   void autoResize();
   const char* getText() const { return mDisplayText; }
   StringTableEntry getTextID() const { return mInitialTextID; }

   /// The length of the text's first bytes, at most maxBytes, that ends on a whole character.
   static U32 wholeCharacterLength(const char* text, U32 maxBytes);

protected:
   /// Copies at most maxBytes of the text into the shown text, ending on a whole character.
   void copyDisplayText(const char* text, U32 maxBytes);

   StringTableEntry mInitialText = nullptr;
   StringTableEntry mInitialTextID = nullptr;
   char mDisplayText[kMaxTextBytes + 1] = {};
   S32 mMaxStrLen = S32(kMaxTextBytes);

private:
   static bool setTextField(void* object, void* address, const char* index, const char* value);
   static const char* getTextField(void* object, void* address, const char* value);
};
