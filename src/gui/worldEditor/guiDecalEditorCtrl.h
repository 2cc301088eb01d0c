#pragma once

// GuiDecalEditorCtrl: the editor view in which the level's decals are placed and edited. A click on
// a surface adds a decal of the current datablock, a click on a decal selects it, the gizmo moves,
// turns and scales the selected decal and Shift at the start of a drag copies it first. Decals of a
// datablock are deleted together or moved to another datablock. Every change is recorded in
// "EUndoManager"; the editor's scripts hear of creations, selections and deletions through its
// callbacks and record gizmo edits themselves ("prepGizmoTransform", "completeGizmoTransform").
// Decals are referred to by id, their slot in the decal manager's table, and looked up at each use,
// so decals removed behind the editor's back are simply gone. Main thread only.

#include "gui/worldEditor/decalUndoActions.h"
#include "gui/worldEditor/editTSCtrl.h"

class DecalData;

class GuiDecalEditorCtrl : public EditTSCtrl, public DecalEditorUndoClient
{
   typedef EditTSCtrl Parent;

public:
   DECLARE_CONOBJECT(GuiDecalEditorCtrl);

   GuiDecalEditorCtrl();

   static void initPersistFields();
   static void consoleInit();

   void leaveEditMode() override;
   void onWatchedObjectDeleted(SimObject* object) override;
   void renderGui(const Point2I& offset, const RectI& updateRect) override;
   void renderScene(const RectI& updateRect) override;
   void on3DMouseUp(const Gui3DMouseEvent& event) override;
   void on3DMouseDown(const Gui3DMouseEvent& event) override;
   void on3DMouseMove(const Gui3DMouseEvent& event) override;
   void on3DMouseDragged(const Gui3DMouseEvent& event) override;

   // What the undo actions ask.
   void forgetDecal(S32 id) override;
   void selectDecal(S32 id) override;

   void setMode(const char* mode, bool notify);
   void syncGizmoToDecal(DecalInstance* decal);
   void deleteSelectedDecal();
   void deleteDecalDatablock(const char* name);
   void retargetDecalDatablock(const char* from, const char* to);
   /// False with the parse message when the text is not seven finite numbers.
   bool editDecalDetails(S32 id, const char* text);

   /// The live decal in the id's slot, or null (empty slot, id outside the table, no manager).
   static DecalInstance* decalById(S32 id);
   /// Appends the decal to the table under the next id.
   static void assignNextId(DecalInstance* decal);
   /// "%f %f %f %f %f %f %f": position, tangent and size.
   static String stateText(const DecalInstance& decal);

   DecalInstance* selectedDecal() const { return decalById(mSelectedDecal); }
   DecalInstance* hoverDecal() const { return decalById(mHoverDecal); }
   const String& mode() const { return mMode; }

   /// "$DecalEditor::renderPixelSize".
   static bool smRenderPixelSize;

   String mMode = "AddDecalMode";
   S32 mSelectedDecal = -1;
   S32 mHoverDecal = -1;
   bool mCopiedThisDrag = false;
   DecalData* mCurrentDecalData = nullptr;
   Vector<Point3F> mSelectedOutline;
   Vector<Point3F> mHoverOutline;

private:
   struct Pick
   {
      bool surfaceHit = false;
      Point3F point;
      Point3F normal;
      S32 decal = -1;
   };
   Pick pickDecal(const Gui3DMouseEvent& event);
   void callIfDefined(const char* method, S32 id);
   void drawDecal(DecalInstance* decal, Vector<Point3F>& outline);
};

DefineConsoleType(TypeGuiDecalEditorCtrl, GuiDecalEditorCtrl*);
