#pragma once

// The popup-menu rows of the inspector: the value is one of a known set of names, shown and chosen
// in a popup list. GuiInspectorTypeMenuBase builds the popup and keeps it in step with the field;
// each subclass fills the list from its own source (enumeration tables, cubemaps, GUI profiles,
// sound parameters, sources and states).

#include "gui/editor/inspector/guiInspectorField.h"

class GuiPopUpMenuCtrl;

class GuiInspectorTypeMenuBase : public GuiInspectorField
{
   typedef GuiInspectorField Parent;

public:
   DECLARE_CONOBJECT(GuiInspectorTypeMenuBase);

   GuiControl* constructEditControl() override;
   void setDisplayValue(const char* value) override;
   /// Adds the entries of the row's source and sorts them; nothing in the base class.
   virtual void populateMenu(GuiPopUpMenuCtrl* menu) {}
};

class GuiInspectorTypeEnum : public GuiInspectorTypeMenuBase
{
   typedef GuiInspectorTypeMenuBase Parent;

public:
   DECLARE_CONOBJECT(GuiInspectorTypeEnum);
   static void consoleInit();
   void populateMenu(GuiPopUpMenuCtrl* menu) override;
};

class GuiInspectorTypeCubemapName : public GuiInspectorTypeMenuBase
{
   typedef GuiInspectorTypeMenuBase Parent;

public:
   DECLARE_CONOBJECT(GuiInspectorTypeCubemapName);
   static void consoleInit();
   void populateMenu(GuiPopUpMenuCtrl* menu) override;
};

class GuiInspectorTypeGuiProfile : public GuiInspectorTypeMenuBase
{
   typedef GuiInspectorTypeMenuBase Parent;

public:
   DECLARE_CONOBJECT(GuiInspectorTypeGuiProfile);
   static void consoleInit();
   void populateMenu(GuiPopUpMenuCtrl* menu) override;
};

class GuiInspectorTypeSFXParameterName : public GuiInspectorTypeMenuBase
{
   typedef GuiInspectorTypeMenuBase Parent;

public:
   DECLARE_CONOBJECT(GuiInspectorTypeSFXParameterName);
   static void consoleInit();
   void populateMenu(GuiPopUpMenuCtrl* menu) override;
};

class GuiInspectorTypeSFXSourceName : public GuiInspectorTypeMenuBase
{
   typedef GuiInspectorTypeMenuBase Parent;

public:
   DECLARE_CONOBJECT(GuiInspectorTypeSFXSourceName);
   static void consoleInit();
   void populateMenu(GuiPopUpMenuCtrl* menu) override;
};

class GuiInspectorTypeSFXStateName : public GuiInspectorTypeMenuBase
{
   typedef GuiInspectorTypeMenuBase Parent;

public:
   DECLARE_CONOBJECT(GuiInspectorTypeSFXStateName);
   static void consoleInit();
   void populateMenu(GuiPopUpMenuCtrl* menu) override;
};
