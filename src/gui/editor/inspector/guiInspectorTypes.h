#pragma once

// The first typed field editors of the inspector: a check box for booleans, a number box with a drag
// slider for integers, and the object-name row that refuses names it may not give. Each binds itself
// to its console types when its class record initialises.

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
