#pragma once

// MenuBar: a set of PopupMenus that it puts, in member order, on the menu bar of the window that
// belongs to a canvas. While the bar is attached, changes of the set reach the window at once.

#include "console/simSet.h"

class PopupMenu;

class MenuBar : public SimSet
{
   typedef SimSet Parent;

public:
   DECLARE_CONOBJECT(MenuBar);

   MenuBar();
   /// Takes the bar off its window first.
   ~MenuBar() override;

   bool moveChildBefore(SimObject* object, SimObject* target) override;
   void addObject(SimObject* object) override;
   void dropObject(SimObject* object) override;
   void appendObject(SimObject* object) override;
   void removeLast() override;
   /// Adds the object and moves it in front of the member at 'position' (clamped to the members).
   virtual void insertObject(SimObject* object, S32 position);

   /// Puts every member on the canvas's menu bar from 'position' on.
   void attachToMenuBar(SimObject* canvas, S32 position);
   /// Takes every member off the menu bar and forgets the canvas.
   void removeFromMenuBar();
   /// The canvas the bar is attached to; null when detached.
   SimObject* canvas() const { return mCanvas; }

private:
   /// Shows a change of the set on the window: the menu concerned, or (none) the whole bar.
   void updateMenuBar(PopupMenu* menu);

   SimObjectPtr<SimObject> mCanvas;
};

ENGINE_EXPORT_FULL_DOCS(MenuBar);
