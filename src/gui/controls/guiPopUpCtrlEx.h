#pragma once

// GuiPopUpMenuCtrlEx: the extended drop-down. It opens, draws and keeps its entries as
// GuiPopUpMenuCtrl does; a press beside its open list selects the list's row as Return does, its
// rows report hovering through "onHotTrackItem", its sorts renumber the ids, and its notifications
// follow their own rules.

#include "gui/controls/guiPopUpCtrl.h"

class GuiPopupTextListCtrlEx : public GuiPopupTextListCtrl
{
   typedef GuiPopupTextListCtrl Parent;

public:
   explicit GuiPopupTextListCtrlEx(GuiPopUpMenuBase* owner) : GuiPopupTextListCtrl(owner) {}

   void onMouseMove(const GuiInputEvent& event) override;
   void renderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;
};

class GuiPopUpMenuCtrlEx : public GuiPopUpMenuBase
{
   typedef GuiPopUpMenuBase Parent;

public:
   DECLARE_CONOBJECT(GuiPopUpMenuCtrlEx);

   static void initPersistFields();
   static void consoleInit();

   void setSelected(S32 id, bool notify = true) override;
   void setFirstSelected(bool notify = true) override;
   void sort() override;
   void sortID() override;
   void onMouseDown(const GuiInputEvent& event) override;
   /// The colour box of the first entry with the id as "r g b a"; four zeros without one.
   String colorById(S32 id) const;
   void addCategory(const char* text) { addEntry(text, -1, 0); }

protected:
   GuiPopupTextListCtrl* makeList() override;
   bool loadsNineParts() const override { return false; }
   bool cancelsOnBackground() const override { return false; }
   void notifyClose(S32 index) override;

private:
   void renumber();

   bool mHotTrackItems = false;
};
