#pragma once

// GuiMaterialCtrl: a material of the renderer shown as a flat swatch, one screen-aligned quad drawn
// with the material's passes over the part of the control being redrawn (the material editor's
// thumbnails). The material instance lives only while the control is awake.

#include "core/util/str.h"
#include "gui/containers/guiContainer.h"

class MatInstance;

class GuiMaterialCtrl : public GuiContainer
{
   typedef GuiContainer Parent;

public:
   DECLARE_CONOBJECT(GuiMaterialCtrl);

   GuiMaterialCtrl();
   ~GuiMaterialCtrl() override;

   static void initPersistFields();

   /// Drops the instance, stores the name and, awake, makes the instance of that material.
   bool setMaterial(const String& name);
   MatInstance* materialInstance() const { return mMaterialInst; }
   const String& materialName() const { return mMaterialName; }

   bool onWake() override;
   void onSleep() override;
   void onRender(const Point2I& offset, const RectI& updateRect) override;
   void inspectPostApply() override;

protected:
   void dropInstance();

   String mMaterialName;
   MatInstance* mMaterialInst = nullptr;

private:
   static bool setMaterialNameField(void* object, void* address, const char* index, const char* value);
};
