#pragma once

// GuiMessageVectorCtrl: the chat view. It attaches to a MessageVector as a spectator and mirrors its
// lines: each line wrapped to the control's width (rows after a line's first indented by
// lineContinuedIndex), coloured by the colour codes of the profile's font colours, and words that
// begin with one of up to sixteen patterns (web addresses, say) underlined in matchColor; pressing
// and releasing on one such word calls the script method urlClickCallback with it. The control
// sizes its height to its rows and keeps an enclosing scroll control at the bottom while the newest
// row was in view.

#include "gui/core/guiControl.h"
#include "math/mColor.h"

#include <vector>

class GFont;
class MessageVector;

class GuiMessageVectorCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(GuiMessageVectorCtrl);

   enum
   {
      MaxMatches = 16,
   };

   /// Characters [start, end] of a line's text; end is start - 1 for an empty piece.
   struct Span
   {
      S32 start;
      S32 end;
      bool operator==(const Span& other) const { return start == other.start && end == other.end; }
   };
   struct Match
   {
      S32 pattern;
      S32 start;
      S32 end;
   };
   struct Run
   {
      S32 start;
      S32 end;
      /// The index into the line's matches, -1 for plain text.
      S32 match;
   };
   struct Row
   {
      Span span;
      std::vector<Run> runs;
   };
   struct Line
   {
      S32 firstRow = 0;
      std::vector<Row> rows;
      std::vector<Match> matches;
   };

   GuiMessageVectorCtrl();
   ~GuiMessageVectorCtrl() override;

   static void initPersistFields();

   void onRemove() override;
   void onParentResized(const RectI& oldParentRect, const RectI& newParentRect) override;
   void onRender(const Point2I& offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDown(const GuiInputEvent& event) override;

   virtual void lineInserted(U32 index);
   virtual void lineDeleted(U32 index);
   virtual void vectorDeleted();

   /// False for no vector or a sleeping control; an attached control detaches first.
   bool attach(MessageVector* vector);
   void detach();
   bool isAttached() const { return mMessageVector != nullptr; }

   /// The pieces a text wraps into at the width (the indent taken off after the first piece).
   static std::vector<Span> wrapText(GFont* font, const char* text, S32 width, S32 continuedIndent);
   /// The words of the text starting with one of the patterns (empty ones ignored).
   static std::vector<Match> findMatches(const char* text, const String* patterns, U32 patternCount);

   const std::vector<Line>& lines() const { return mLines; }
   /// The row height: the font's height plus lineSpacing, at least 1.
   S32 rowHeight() const;
   /// The line and match under a point in the control's coordinates; false when there is none.
   bool hitTest(const Point2I& localPoint, S32& line, S32& match) const;

private:
   static void spectatorCallback(void* user, U32 message, U32 lineIndex);
   void renumberRows(U32 from);
   void sizeToRows();
   GFont* font() const;
   S32 totalRows() const;

   MessageVector* mMessageVector = nullptr;
   std::vector<Line> mLines;
   S32 mLineSpacing = 0;
   S32 mLineContinuedIndex = 10;
   String mAllowedMatches[MaxMatches];
   ColorI mMatchColor = ColorI(0, 0, 255, 255);
   S32 mMaxColorIndex = 9;
   bool mMouseDown = false;
   S32 mMouseDownLine = -1;
   S32 mMouseDownMatch = -1;
};
