#pragma once

// The colour rows of the inspector: the colour as editable text and a swatch painted in it whose
// click opens the editors' colour picker. When the inspector tracks modifications the picker is
// called with the longer protocol that brackets the time it is open.

#include "gui/editor/inspector/guiInspectorField.h"

class GuiSwatchButtonCtrl;

class GuiInspectorTypeColor : public GuiInspectorField
{
   typedef GuiInspectorField Parent;

public:
   DECLARE_CONOBJECT(GuiInspectorTypeColor);

   GuiControl* constructEditControl() override;
   bool updateRects() override;
   bool resize(const Point2I& newPosition, const Point2I& newExtent) override;
   /// The script function that converts the swatch's colour for the picker, or null.
   virtual const char* getColorConversionFunction() { return nullptr; }

   GuiSwatchButtonCtrl* getSwatch() const { return mSwatchButton; }
   StringTableEntry getPickerFunction() const { return mPickerFunction; }

protected:
   StringTableEntry mPickerFunction = nullptr;
   GuiSwatchButtonCtrl* mSwatchButton = nullptr;
   RectI mSwatchRect;
};

class GuiInspectorTypeColorF : public GuiInspectorTypeColor
{
   typedef GuiInspectorTypeColor Parent;

public:
   DECLARE_CONOBJECT(GuiInspectorTypeColorF);
   static void consoleInit();

   GuiInspectorTypeColorF();
   void setDisplayValue(const char* value) override;
};

class GuiInspectorTypeColorI : public GuiInspectorTypeColor
{
   typedef GuiInspectorTypeColor Parent;

public:
   DECLARE_CONOBJECT(GuiInspectorTypeColorI);
   static void consoleInit();

   GuiInspectorTypeColorI();
   void setDisplayValue(const char* value) override;
   const char* getColorConversionFunction() override { return "ColorFloatToInt"; }
};
