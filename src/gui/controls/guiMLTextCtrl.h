#pragma once

// GuiMLTextCtrl: a block of rich text in the engine's markup. Tags in angle brackets change the
// font, colours, shadow, justification, margins, tab stops, links, clipping and line highlighting,
// and place bitmaps that the text flows around. The layout (guiMLTextLayout.cpp) turns the text into
// lines of styled runs whenever the control is dirty and sets the control's height to the text's;
// this file's .cpp draws them, presses links, selects and copies text and scrolls the scroll control
// the text sits in. Indices count the UTF-16 units of the text.
//
// The markup has no escape: text from outside goes through escapeMLText (util/markupText.h) before
// it reaches a control. The control itself loads bitmaps only from the game's volumes and keeps at
// most kMaxLayoutFonts fonts in one layout.

#include "core/resource.h"
#include "core/strings/stringBuffer.h"
#include "core/util/dataChunker.h"
#include "core/util/str.h"
#include "gfx/gfxTextureHandle.h"
#include "gui/core/guiControl.h"
#include "util/markupText.h"

#include <memory>
#include <vector>

class GFont;
class GuiScrollCtrl;
class SFXTrack;

class GuiMLTextCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(GuiMLTextCtrl);

   /// Distinct fonts one layout may use; a font tag beyond them is consumed with one warning.
   static constexpr U32 kMaxLayoutFonts = 16;
   /// Bytes of a bitmap name kept (longer names are cut).
   static constexpr U32 kMaxBitmapName = 1023;

   struct FontEntry
   {
      String face;
      U32 size = 0;
      Resource<GFont> font;
   };
   struct BitmapEntry
   {
      String name;
      GFXTexHandle texture;
   };
   struct TextStyle
   {
      ColorI color, shadowColor, linkColor, linkColorHL;
      Point2I shadowOffset;
      FontEntry* font;
      /// A run refers to this style: a change makes a copy first.
      bool used;
      /// The style below on the style stack.
      TextStyle* next;
   };
   struct LinkSpan
   {
      bool pressed;
      /// The target text's range.
      U32 textStart, length;
      bool noUnderline;
   };
   struct TextRun
   {
      U32 textStart, length;
      S32 x, y;
      U32 width, baseline, descent;
      TextStyle* style;
      bool clipped;
      LinkSpan* link;
      TextRun* next;
   };
   struct LayoutLine
   {
      S32 y;
      U32 height;
      S32 div;
      U32 textStart, length;
      TextRun* runs;
      LayoutLine* next;
   };
   struct PlacedBitmap
   {
      S32 x, y;
      U32 width, height;
      PlacedBitmap* nextObstacle;
      BitmapEntry* bitmap;
      PlacedBitmap* next;
   };
   struct TagAnchor
   {
      S32 id;
      S32 y;
      TagAnchor* next;
   };

   GuiMLTextCtrl();
   ~GuiMLTextCtrl() override;

   static void initPersistFields();
   static void consoleInit();

   // --- callbacks -------------------------------------------------------------------------------------
   virtual void raiseURL(const char* url);
   virtual void raiseResize(const char* width, const char* maxY);

   // --- layout (guiMLTextLayout.cpp) ------------------------------------------------------------------
   /// Parses the whole text and rebuilds the lines, placed bitmaps and tag anchors.
   virtual void layoutText();
   FontEntry* acquireFont(const char* face, U32 faceLength, U32 size);
   BitmapEntry* allocBitmap(const char* name, U32 nameLength);
   TagAnchor* addTagAnchor(S32 id);
   /// Drops fonts, bitmaps and every layout record; the control becomes dirty.
   void releaseResources();
   /// The value of a colour digit: 0-9, 10-35 for letters of either case, -1 for anything else.
   static S32 hexDigitValue(UTF16 c);
   /// Whether a bitmap name lies inside the game's volumes: relative, without "..".
   static bool isGameVolumePath(const char* name);

   // --- the text ---------------------------------------------------------------------------------------
   void appendText(const char* text, U32 byteLength, bool reformat);
   void replaceText(const char* text, U32 byteLength);
   /// True when the index had to be clamped.
   bool setCursorIndex(S32 index);
   S32 getCursorIndex() const { return mCursorIndex; }
   bool isSelectionActive() const { return mSelectionActive; }
   U32 selectionStart() const { return mSelectionStart; }
   U32 selectionEnd() const { return mSelectionEnd; }
   /// Selects [start, end] (end inclusive); an empty text or a reversed range clears it.
   void setSelection(U32 start, U32 end);
   U32 textLength() const { return mTextBuffer.length(); }
   const StringBuffer& textBuffer() const { return mTextBuffer; }
   void setTextAlpha(F32 alpha) { mTextAlpha = alpha; }
   void defineSpecialColour(const char* text);
   void setSpecialBitmapMode(S32 mode);
   bool isDirty() const { return mDirty; }
   void markDirty() { mDirty = true; }

   // --- scrolling ------------------------------------------------------------------------------------
   void scrollToTop();
   void scrollToBottom();
   void scrollToTag(S32 id);
   void scrollCursorIntoView();

   // --- hit tests (laying out first when dirty) --------------------------------------------------------
   TextRun* runAtPoint(const Point2I& localPoint);
   S32 textIndexAtPoint(const Point2I& localPoint);
   void cursorLineGeometry(Point2I& top, Point2I& bottom, ColorI& color);

   // --- results of the layout ---------------------------------------------------------------------------
   LayoutLine* firstLine() const { return mLines; }
   PlacedBitmap* firstPlacedBitmap() const { return mPlacedBitmaps; }
   TagAnchor* firstTagAnchor() const { return mTagAnchors; }
   S32 lineCount() const { return mNLines; }
   U32 contentHeight() const { return mContentHeight; }
   /// The margins where the last layout ended.
   U32 leftMargin() const { return mLeftMargin; }
   U32 rightMargin() const { return mRightMargin; }
   TextRun* hoveredRun() const { return mHoveredRun; }
   LinkSpan* pressedLink() const { return mPressedLink; }
   /// The fonts the cache holds now.
   U32 cachedFontCount() const { return U32(mFonts.size()); }

   // --- GuiControl ------------------------------------------------------------------------------------
   bool onAdd() override;
   void inspectPostApply() override;
   void onWatchedObjectDeleted(SimObject* object) override;
   void restoreCursor(class GuiCursor*& cursor, bool& show, const GuiInputEvent& lastEvent) override;
   bool resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void onParentResized(const RectI& oldParentRect, const RectI& newParentRect) override;
   void onRender(const Point2I& offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onPreRender() override;
   const char* getValue() override;
   void setValue(const char* value) override;
   void onMouseUp(const GuiInputEvent& event) override;
   void onMouseDown(const GuiInputEvent& event) override;
   void onMouseMove(const GuiInputEvent& event) override;
   void onMouseDragged(const GuiInputEvent& event) override;
   void onMouseLeave(const GuiInputEvent& event) override;
   bool onKeyDown(const GuiInputEvent& event) override;

protected:
   // --- layout steps (guiMLTextLayout.cpp) -------------------------------------------------------------
   TextStyle* copyStyle(const TextStyle* style);
   void queueTextRun(U32 start, U32 length);
   void flushPendingRuns();
   TextRun* fitRunsInSpan(TextRun* runs, U32 span);
   void closeLine(U32 index);
   void placeBitmap(BitmapEntry* bitmap, U32 index, bool keepClear);
   /// Parses the tag at the scan position; false when it is none the markup knows.
   bool parseTag();
   /// The tab stops of a tab tag whose entries start at 'start'.
   bool parseTabTag(U32 start);
   /// The current style, copied first when a run uses it.
   TextStyle* writableStyle();
   /// The length of the argument at 'start' when it ends at 'terminator' and is not empty; -1 else.
   S32 argumentLength(U32 start, UTF16 terminator, bool colonEnds = true) const;
   /// Reads a decimal integer at 'start' (white space, sign, digits); saturated to 32 bits.
   S32 readNumber(U32 start) const;
   /// Reads a colour of exactly 6 or 8 digits ending at '>'; the units it takes, 0 when it is none.
   U32 readColour(U32 start, ColorI& color) const;
   /// Whether the text at 'index' starts with 'word' (ASCII, any case).
   bool textStartsWith(U32 index, const char* word) const;
   String utf8Range(U32 start, U32 length) const;
   void setLeftMargin(U32 margin);
   void setRightMargin(U32 margin);
   /// The cache entry of a font for a font tag, within the layout's font limit.
   FontEntry* fontForTag(const String& face, U32 size);
   void freeLayout();
   template<class T> T* newRecord();

   // --- drawing ---------------------------------------------------------------------------------------
   void drawRunText(bool selected, U32 start, U32 end, TextRun* run, LayoutLine* line, const Point2I& offset);
   void copySelectionToClipboard();
   GuiScrollCtrl* parentScroll() const;
   GFont* profileFont() const;

   bool mIsEditCtrl = false;
   U32* mTabStops = nullptr;
   U32 mTabStopCount = 0;
   U32 mCurrentTabStop = 0;
   /// The text's own alpha factor (setAlpha).
   F32 mTextAlpha = 1.0f;
   DataChunker mLayoutPool;
   std::vector<std::unique_ptr<FontEntry>> mFonts;
   std::vector<std::unique_ptr<BitmapEntry>> mBitmaps;
   LayoutLine* mLines = nullptr;
   LayoutLine** mLinesTail = &mLines;
   PlacedBitmap* mPlacedBitmaps = nullptr;
   TagAnchor* mTagAnchors = nullptr;
   bool mDirty = true;
   TextStyle* mCurrentStyle = nullptr;
   U32 mLeftMargin = 0;
   U32 mRightMargin = 0;
   S32 mJustify = 0;
   S32 mDivFlag = 0;
   U32 mCurrentY = 0;
   U32 mClipX = 0;
   TextRun* mLineRuns = nullptr;
   TextRun** mLineRunsTail = nullptr;
   TextRun* mPendingRuns = nullptr;
   TextRun** mPendingRunsTail = nullptr;
   PlacedBitmap mEdgeObstacle = {};
   PlacedBitmap* mObstacles = nullptr;
   U32 mScanPosition = 0;
   U32 mCurrentX = 0;
   U32 mContentHeight = 0;
   LinkSpan* mCurrentLink = nullptr;
   S32 mNLines = 0;
   LinkSpan* mPressedLink = nullptr;
   S32 mCursorIndex = -1;
   StringBuffer mTextBuffer;
   U32 mLineStart = 0;
   S32 mMaxChars = -1;
   StringTableEntry mInitialText = nullptr;
   bool mSelectionActive = false;
   U32 mSelectionStart = 0;
   U32 mSelectionEnd = 0;
   S32 mGoalX = 0;
   bool mGoalXValid = false;
   S32 mSelectionAnchor = 0;
   Point2I mMouseDownPoint;
   S32 mLineSpacing = 2;
   bool mAllowColorChars = false;
   bool mUseURLMouseCursor = false;
   /// Watched: reads null once the track is deleted.
   SFXTrack* mDeniedSound = nullptr;
   TextRun* mHoveredRun = nullptr;
   S32 mMaxLine = -1;
   bool mUseSpecialColour = false;
   ColorF mSpecialColour = ColorF(0.0f, 0.0f, 0.0f, 0.0f);

   // Layout bookkeeping of our own: the layout's distinct fonts, its warnings, and whether a
   // resize comes from the layout itself.
   std::vector<FontEntry*> mLayoutFonts;
   bool mWarnedFonts = false;
   bool mWarnedBitmap = false;
   bool mInLayout = false;
};
