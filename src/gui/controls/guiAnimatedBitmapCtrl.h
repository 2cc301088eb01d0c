#pragma once

// GuiAnimatedBitmapCtrl: a flip-book from one sprite sheet holding the frames side by side in a
// grid. It shows one cell at a time and, while playing, steps to the next when 1000 / fps ms of the
// virtual clock have passed, at most once per rendered frame. Opacity, transitions and the zoom
// window are the bitmap control's, applied to the current cell.

#include "gui/controls/guiBitmapCtrl.h"

class GuiAnimatedBitmapCtrl : public GuiBitmapCtrl
{
   typedef GuiBitmapCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiAnimatedBitmapCtrl);

   static void initPersistFields();

   void play() { mPlaying = true; }
   void stop()
   {
      mPlaying = false;
      mCurrentFrame = 0;
   }
   void setFrame(S32 frame) { mCurrentFrame = U32(frame); }
   U32 currentFrame() const { return mCurrentFrame; }
   bool isPlaying() const { return mPlaying; }
   /// Columns and rows of the sheet for its picture's size, rounded up; 0 0 without frames.
   Point2I sheetGrid() const;

   void onRender(const Point2I& offset, const RectI& updateRect) override;
   void setBitmap(const char* name, bool resize = false) override;
   void setBitmapHandle(GFXTexHandle texture, bool resize = false) override;

protected:
   /// The size of the sheet's picture in texels (needs a texture).
   Point2F sheetSize() const;

   Point2I mFrameSize;
   U32 mCurrentFrame = 0;
   U32 mLastFrameTime = 0;
   F32 mFps = 15.0f;
   bool mPlaying = false;
};
