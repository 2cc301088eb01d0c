#pragma once

// The simpler typed field editors of the inspector: a check box for booleans, a number box with a
// drag slider for integers, the object-name row that refuses names it may not give, a command opened
// in the text pad, and text rows with a button that opens a script dialog (ease curve, material and
// terrain-material pickers, UV editor). Each binds itself to its console types when its class record
// initialises.

#include "console/simObject.h"
#include "gui/editor/inspector/guiInspectorField.h"

class GuiInspectorTypeCheckBox : public GuiInspectorField
{
   typedef GuiInspectorField Parent;

public:
   DECLARE_CONOBJECT(GuiInspectorTypeCheckBox);
   static void consoleInit();

   GuiControl* constructEditControl() override;
   void setDisplayValue(const char* value) override;
   const char* readEditorValue() override;
};

class GuiInspectorTypeS32 : public GuiInspectorField
{
   typedef GuiInspectorField Parent;

public:
   DECLARE_CONOBJECT(GuiInspectorTypeS32);
   static void consoleInit();

   GuiControl* constructEditControl() override;
   void setDisplayValue(const char* value) override;
};

class GuiInspectorTypeName : public GuiInspectorField
{
   typedef GuiInspectorField Parent;

public:
   DECLARE_CONOBJECT(GuiInspectorTypeName);
   static void consoleInit();

   bool verifyData(const char* data) override;
};

/// A script command shown as the button's text; a click opens the text pad on it.
class GuiInspectorTypeCommand : public GuiInspectorField
{
   typedef GuiInspectorField Parent;

public:
   DECLARE_CONOBJECT(GuiInspectorTypeCommand);
   static void consoleInit();

   GuiInspectorTypeCommand();

   GuiControl* constructEditControl() override;
   void setDisplayValue(const char* value) override;

   StringTableEntry getDialogFunction() const { return mDialogFunction; }

protected:
   /// Sets the button's text to the value and its command to the dialog on the escaped value.
   void setUpButton(GuiControl* button, const char* value);

   StringTableEntry mDialogFunction;
};

/// An ease curve as text, with an "E" button that opens the ease editor.
class GuiInspectorTypeEaseF : public GuiInspectorField
{
   typedef GuiInspectorField Parent;

public:
   DECLARE_CONOBJECT(GuiInspectorTypeEaseF);
   static void consoleInit();

   GuiControl* constructEditControl() override;
   bool updateRects() override;
   bool resize(const Point2I& newPosition, const Point2I& newExtent) override;

   GuiControl* getBrowseButton() const { return mBrowseButton.get(); }
   const RectI& getBrowseRect() const { return mBrowseRect; }

protected:
   SimObjectPtr<GuiControl> mBrowseButton;
   RectI mBrowseRect;
};

/// A name as text with a bitmap button that opens a script dialog; the dialog command differs per
/// class. The material and terrain-material pickers and the UV editor are of this form.
class GuiInspectorTypeMaterialName : public GuiInspectorField
{
   typedef GuiInspectorField Parent;

public:
   DECLARE_CONOBJECT(GuiInspectorTypeMaterialName);
   static void consoleInit();

   GuiControl* constructEditControl() override;
   bool updateRects() override;

   GuiControl* getBrowseButton() const { return mBrowseButton; }
   const RectI& getBrowseRect() const { return mBrowseRect; }

protected:
   /// The text edit and the dialog button whose command is 'format' filled with the row's id.
   GuiControl* constructWithDialog(const char* format, const char* bitmap);

   GuiControl* mBrowseButton = nullptr;
   RectI mBrowseRect;
};

class GuiInspectorTypeTerrainMaterialIndex : public GuiInspectorTypeMaterialName
{
   typedef GuiInspectorTypeMaterialName Parent;

public:
   DECLARE_CONOBJECT(GuiInspectorTypeTerrainMaterialIndex);
   static void consoleInit();

   GuiControl* constructEditControl() override;
};

class GuiInspectorTypeTerrainMaterialName : public GuiInspectorTypeMaterialName
{
   typedef GuiInspectorTypeMaterialName Parent;

public:
   DECLARE_CONOBJECT(GuiInspectorTypeTerrainMaterialName);
   static void consoleInit();

   GuiControl* constructEditControl() override;
};

/// A texture rectangle as text, with a button that opens the UV editor on the first object.
class GuiInspectorTypeRectUV : public GuiInspectorField
{
   typedef GuiInspectorField Parent;

public:
   DECLARE_CONOBJECT(GuiInspectorTypeRectUV);
   static void consoleInit();

   GuiControl* constructEditControl() override;
   bool updateRects() override;

   GuiControl* getBrowseButton() const { return mBrowseButton; }

protected:
   GuiControl* mBrowseButton = nullptr;
   RectI mBrowseRect;
};

/// Binds an editor class to a console type by the type's name; unknown types are passed over.
void bindInspectorEditor(const char* typeName, const char* editorClass);
/// Binds an editor class to every console type whose engine type record has the given kind.
void bindInspectorEditorToKind(S32 engineTypeKind, const char* editorClass);
/// The text as the check box and bitmask rows read it: "true" in any case, or a number other than 0.
bool inspectorTextIsOn(const char* text);
