#pragma once

// Inspector rows that name a datablock: a popup of the datablocks of one set, narrowed to one
// datablock class when the row is given one, with an empty entry first and datablocks outside the
// ordinary datablock ids in red. Four subclasses list the sound datablock sets.

#include "gui/editor/inspector/guiInspectorTypesMenu.h"

class AbstractClassRep;
class SimSet;

class GuiInspectorDatablockField : public GuiInspectorTypeMenuBase
{
   typedef GuiInspectorTypeMenuBase Parent;

public:
   DECLARE_CONOBJECT(GuiInspectorDatablockField);

   GuiInspectorDatablockField() = default;
   /// Lists only datablocks of this class and its subclasses; an unknown name logs an error.
   explicit GuiInspectorDatablockField(const char* className);

   void populateMenu(GuiPopUpMenuCtrl* menu) override;
   /// The set whose members are listed: the sim's datablock group here.
   virtual SimSet* getDatablockSet();

   AbstractClassRep* getDesiredClass() const { return mDesiredClass; }

   /// True for a console type whose values name datablocks.
   static bool isDatablockType(ConsoleBaseType* type);

protected:
   AbstractClassRep* mDesiredClass = nullptr;
};

class GuiInspectorTypeSFXAmbienceName : public GuiInspectorDatablockField
{
   typedef GuiInspectorDatablockField Parent;

public:
   DECLARE_CONOBJECT(GuiInspectorTypeSFXAmbienceName);
   static void consoleInit();
   SimSet* getDatablockSet() override;
};

class GuiInspectorTypeSFXDescriptionName : public GuiInspectorDatablockField
{
   typedef GuiInspectorDatablockField Parent;

public:
   DECLARE_CONOBJECT(GuiInspectorTypeSFXDescriptionName);
   static void consoleInit();
   SimSet* getDatablockSet() override;
};

class GuiInspectorTypeSFXEnvironmentName : public GuiInspectorDatablockField
{
   typedef GuiInspectorDatablockField Parent;

public:
   DECLARE_CONOBJECT(GuiInspectorTypeSFXEnvironmentName);
   static void consoleInit();
   SimSet* getDatablockSet() override;
};

class GuiInspectorTypeSFXTrackName : public GuiInspectorDatablockField
{
   typedef GuiInspectorDatablockField Parent;

public:
   DECLARE_CONOBJECT(GuiInspectorTypeSFXTrackName);
   static void consoleInit();
   SimSet* getDatablockSet() override;
};
