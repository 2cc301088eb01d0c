#pragma once

// GuiBGCtrl: the game's animated background. Over its own picture, drawn as a plain backdrop, it
// draws picture and text elements added from script, each moved, scaled, faded or typed out by its
// own transition; curves loop unless looping is off. Keep-proportion measures vertical moves in
// widths and centres the layout, so that a slide show looks alike on screens of other shapes.

#include "core/resource.h"
#include "core/util/vector.h"
#include "gfx/gfxTextureHandle.h"
#include "gui/controls/guiBitmapCtrl.h"
#include "math/mColor.h"

class GFont;
class Transition;

class GuiBGCtrl : public GuiBitmapCtrl
{
   typedef GuiBitmapCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiBGCtrl);

   struct ImageElement
   {
      StringTableEntry path = nullptr;
      GFXTexHandle texture;
      SimObjectPtr<Transition> transition;
      ColorF color = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   };
   struct TextElement
   {
      StringTableEntry text = nullptr;
      SimObjectPtr<Transition> transition;
      Resource<GFont> font;
   };

   GuiBGCtrl();
   ~GuiBGCtrl() override;

   /// Adds a picture animated by the named transition; nothing when either does not resolve.
   void addElement(const char* path, const char* transitionName, const char* color);
   void addTextElement(const char* text, const char* transitionName, const char* face, const char* size);
   void clearElements();
   void setKeepProportion(bool value) { mKeepProportion = value; }
   void setLooping(bool value) { mLooping = value; }

   const Vector<ImageElement>& imageElements() const { return mImageElements; }
   const Vector<TextElement>& textElements() const { return mTextElements; }
   bool isLooping() const { return mLooping; }
   bool keepsProportion() const { return mKeepProportion; }
   /// Where an image element is drawn at the control's current time.
   RectF imagePlacement(const ImageElement& element) const;

   void onRender(const Point2I& offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;

protected:
   /// A channel of the element's transition at the control's time; 'absent' without a curve.
   F32 channel(const Transition* transition, U32 index, F32 absent) const;

   Vector<ImageElement> mImageElements;
   Vector<TextElement> mTextElements;
   bool mKeepProportion = false;
   bool mLooping = true;
};
