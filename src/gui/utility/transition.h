#pragma once

// Transition: how a GUI control animates in, while shown and out. Thirteen numbered channels, each
// an optional list of keys spaced dataStep x 32 ms apart, are sampled against the time since the
// control's transition started: 0 and 1 scale the drawn rectangle, 2 is visibility (drawn above 0.5),
// 3 opacity, 6 the characters of text shown, 7 and 8 offsets as fractions of the size, 9 a second
// opacity, 10 the rows a list draws, 11 the reveal point of text. Controls name transitions in their
// fields "transition", "OutTransition" and "normalTransition".

#include "console/simObject.h"
#include "core/util/str.h"
#include "math/mPoint2.h"
#include "math/mRect.h"

class GFont;
class GuiControl;
class NinePart;
struct TimedFloatCurve;

class Transition : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(Transition);

   enum
   {
      ChannelCount = 13,
      ChannelWidthScale = 0,
      ChannelHeightScale = 1,
      ChannelVisibility = 2,
      ChannelAlpha = 3,
      ChannelTextCount = 6,
      ChannelOffsetX = 7,
      ChannelOffsetY = 8,
      ChannelRows = 10,
      ChannelReveal = 11,
   };

   Transition();
   ~Transition() override;

   static void initPersistFields();
   /// Builds the channels from dataString and dataStep.
   bool onAdd() override;
   void onRemove() override;

   /// The channel's curve, or null when the channel has no keys.
   const TimedFloatCurve* channel(U32 index) const;
   /// The channel sampled without wrapping at the time; 'absent' for a channel without keys.
   F32 sample(U32 index, S32 timeMs, F32 absent) const;
   /// Whether the channel counts as ended at the time: absent, negative time, or a time in
   /// milliseconds not below the key count minus one.
   bool channelFinished(U32 index, S32 timeMs) const;

   S32 childOffsetFrames() const { return mChildOffsetFrames; }
   bool hideWhenFinished() const { return mHideWhenFinished; }

   /// The rectangle moved by channels 7 and 8 and scaled by 0 and 1 at the control's time.
   RectI applyToRect(const GuiControl* control, RectI& rect) const;
   RectI transformRect(const GuiControl* control, RectI& rect) const { return applyToRect(control, rect); }
   /// Draws the nine-part image into 'bounds' moved and scaled as applyToRect does (the caller's
   /// rectangle receives the result), its opacity multiplied by channel 3 at 'alphaTime' when that
   /// is 0 or more; nothing when the rectangle is narrower or lower than 1 pixel.
   void renderNinePart(const GuiControl* control, NinePart* ninePart, RectI& bounds, const RectI& clip,
                       bool stretchCenter, S32 alphaTime, F32 alpha, bool keepModulation) const;
   /// Draws the first min(length, floor(channel 6)) bytes of the text (all without channel 6) with
   /// the reveal of channel 11; the pen's x after the text, 0 when nothing is drawn.
   U32 drawText(const GuiControl* control, GFont* font, const Point2I& point, const char* text,
                const ColorI* colors, U32 maxColors, F32 rotation) const;
   U32 drawTextN(const GuiControl* control, GFont* font, const Point2I& point, const char* text, U32 count,
                 const ColorI* colors, U32 maxColors, F32 rotation) const;
   /// The same for UTF-16 text, counted in UTF-16 units.
   U32 drawText(const GuiControl* control, GFont* font, const Point2I& point, const UTF16* text,
                const ColorI* colors, U32 maxColors, F32 rotation) const;
   U32 drawTextN(const GuiControl* control, GFont* font, const Point2I& point, const UTF16* text, U32 count,
                 const ColorI* colors, U32 maxColors, F32 rotation) const;

private:
   void freeChannels();
   /// 'count' lowered to floor(channel 6) at the control's time; 0 when nothing is to be drawn.
   U32 shownCount(const GuiControl* control, GFont* font, U32 count) const;

   String mDataString[ChannelCount];
   S32 mDataStep[ChannelCount];
   S32 mChildOffsetFrames = 0;
   bool mHideWhenFinished = false;
   TimedFloatCurve* mChannels[ChannelCount] = {};
};
