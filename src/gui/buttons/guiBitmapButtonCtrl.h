#pragma once

// GuiBitmapButtonCtrl: a push button drawn from image files found by suffix from one base name: a
// set per keyboard modifier (none, "_ctrl", "_alt", "_shift"), each holding the states normal "_n",
// highlighted "_h", depressed "_d" and inactive "_i", a missing state falling back to a neighbour and
// a missing modifier set to the default one. Control wins over alt, alt over shift. With no image
// for the state it draws as a GuiButtonCtrl. GuiBitmapButtonTextCtrl adds its label on top.

#include "gfx/gfxTextureHandle.h"
#include "gui/buttons/guiButtonCtrl.h"

class GuiBitmapButtonCtrl : public GuiButtonCtrl
{
   typedef GuiButtonCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiBitmapButtonCtrl);

   enum BitmapMode : S32
   {
      BitmapStretched = 0,
      BitmapCentered = 1,
   };
   enum Modifier : U32
   {
      ModifierNone = 0,
      ModifierCtrl,
      ModifierAlt,
      ModifierShift,
      ModifierCount,
   };
   enum State : U32
   {
      StateNormal = 0,
      StateHighlighted,
      StateDepressed,
      StateInactive,
      StateCount,
   };

   /// The images shown when a base name finds none.
   static const char* const kUnavailableImage;

   GuiBitmapButtonCtrl();
   ~GuiBitmapButtonCtrl() override;

   static void initPersistFields();

   void inspectPostApply() override;
   void onRender(const Point2I& offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;
   void onAction() override;

   virtual void drawStateBitmap(GFXTextureObject* texture, const Point2I& offset, const RectI& updateRect);
   virtual void raiseOnDefaultClick();
   virtual void raiseOnCtrlClick();
   virtual void raiseOnAltClick();
   virtual void raiseOnShiftClick();

   void setBitmap(const String& name);
   /// The texture of the current state and modifier set, falling back to the default set; may be null.
   GFXTextureObject* currentStateTexture() const;
   /// The modifier set in use now: none unless useModifiers is set.
   Modifier currentModifier() const;
   GFXTextureObject* texture(Modifier modifier, State state) const { return mTextures[modifier][state]; }
   const String& bitmapName() const { return mBitmapName; }

protected:
   static bool setBitmapField(void* object, void* address, const char* index, const char* value);
   static bool setAutoFitField(void* object, void* address, const char* index, const char* value);
   /// Loads the sets of the name; false when the default set found no image at all.
   bool loadSets(const String& name);
   void releaseTextures();

   String mBitmapName;
   S32 mBitmapMode = BitmapStretched;
   bool mAutoFitExtents = false;
   bool mUseModifiers = false;
   bool mUseStates = true;
   GFXTexHandle mTextures[ModifierCount][StateCount];
};

class GuiBitmapButtonTextCtrl : public GuiBitmapButtonCtrl
{
   typedef GuiBitmapButtonCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiBitmapButtonTextCtrl);

   void drawStateBitmap(GFXTextureObject* texture, const Point2I& offset, const RectI& updateRect) override;
};
