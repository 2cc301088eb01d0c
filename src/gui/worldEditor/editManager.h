#pragma once

// EditManager: a control without drawing of its own that editor scripts place in their GUI to
// switch the level editors on and off and to keep ten camera bookmarks. Switching on tells every
// object under the RootGroup that editing has begun, then raises the engine's editor flag
// (SceneManager::setEditorEnabled), so the objects' hooks still see the old value.

#include "gui/core/guiControl.h"
#include "math/mMatrix.h"

class SceneObject;

class EditManager : public GuiControl
{
   typedef GuiControl Parent;

public:
   DECLARE_CONOBJECT(EditManager);

   static constexpr S32 BookmarkCount = 10;

   /// Methods defined on the manager's name apply to it.
   bool onAdd() override;
   bool onWake() override;
   void onSleep() override;

   /// Walks the RootGroup (into nested groups, not other sets) calling enterEditMode, then raises
   /// the editor flag.
   void editorEnabled();
   void editorDisabled();
   static bool isEditorEnabled();

   /// Out-of-range numbers are ignored, as is a call without a bookmark object.
   void setBookmark(S32 index);
   void gotoBookmark(S32 index);
   const MatrixF& bookmark(S32 index) const { return mBookmarks[index]; }

   /// The control object of "LocalClientConnection" when it is a ShapeBase; else null.
   static SceneObject* bookmarkObject();

private:
   MatrixF mBookmarks[BookmarkCount];
};
