#pragma once

// GuiIconButtonCtrl: a button with its background from the profile, an icon and a text label each
// placed by a location setting (the label cut with "..." to fit), and optionally sized to its icon
// and label.

#include "gfx/gfxTextureHandle.h"
#include "gui/buttons/guiButtonCtrl.h"

enum GuiIconButtonIconLocation : S32
{
   IconLocNone = 0,
   IconLocLeft = 1,
   IconLocRight = 2,
   IconLocCenter = 3,
};

enum GuiIconButtonTextLocation : S32
{
   TextLocNone = 0,
   TextLocBottom = 1,
   TextLocRight = 2,
   TextLocTop = 3,
   TextLocLeft = 4,
   TextLocCenter = 5,
};

DefineConsoleType(TypeGuiIconButtonIconLocation, S32) DefineConsoleType(TypeGuiIconButtonTextLocation, S32)

    class GuiIconButtonCtrl : public GuiButtonCtrl
{
   typedef GuiButtonCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiIconButtonCtrl);

   GuiIconButtonCtrl();

   static void initPersistFields();

   bool resize(const Point2I& newPosition, const Point2I& newExtent) override;
   void onRender(const Point2I& offset, const RectI& updateRect) override;
   bool onWake() override;
   void onSleep() override;

   void setBitmap(const char* name);
   GFXTextureObject* iconTexture() const { return mTextureNormal; }
   /// Where the icon is drawn in local coordinates; empty when none is.
   RectI iconRect() const;
   /// The label as drawn (cut to fit) and where it starts in local coordinates.
   String labelText(Point2I& position);
   /// The background the current state draws: the bitmap-array state (1 idle, 2 highlighted, 3
   /// pressed or forced, 4 inactive); without an array a pressed box for 3 when pressed, a fill for
   /// a highlight or a force, nothing otherwise.
   enum Background
   {
      BackgroundIdle,
      BackgroundHighlighted,
      BackgroundForced,
      BackgroundPressed,
      BackgroundInactive,
   };
   Background background() const;

private:
   static bool setAutoSizeField(void* object, void* address, const char* index, const char* value);

   Point2I mButtonMargin = Point2I(4, 4);
   StringTableEntry mBitmapName = nullptr;
   S32 mIconLocation = IconLocLeft;
   bool mFitBitmapToButton = false;
   bool mMakeIconSquare = false;
   S32 mTextLocation = TextLocLeft;
   S32 mTextMargin = 4;
   bool mAutoSize = false;
   GFXTexHandle mTextureNormal;
};
