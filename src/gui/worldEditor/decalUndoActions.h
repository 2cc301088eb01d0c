#pragma once

// The decal editor's undo actions: creating one decal, deleting one, deleting every decal of a
// datablock and moving decals from one datablock to another. Decals are referred to by their id,
// the slot that holds them in the decal manager's table, and looked up at each use, so decals
// removed behind the editor's back (a decal file reloaded or cleared) are never touched. Removed
// decals come back under their old ids; the editor is held weakly and told through its script
// callbacks and the small interface below.

#include "math/mPoint3.h"
#include "util/undo.h"

struct DecalInstance;

/// What the decal actions need of the decal editor that records them.
class DecalEditorUndoClient
{
public:
   virtual ~DecalEditorUndoClient() = default;
   /// Clears the selected or hovered decal when it is the one with this id.
   virtual void forgetDecal(S32 id) = 0;
   /// Selects the decal and places the gizmo on it.
   virtual void selectDecal(S32 id) = 0;
};

/// The state of a decal that its re-creation restores.
struct DecalSnapshot
{
   SimObjectId datablockId = 0;
   Point3F position;
   Point3F normal = Point3F(0.0f, 0.0f, 1.0f);
   Point3F tangent = Point3F(1.0f, 0.0f, 0.0f);
   F32 size = 1.0f;
   S32 textureRectIdx = 0;
   U8 flags = 0;
   S32 id = -1;

   static DecalSnapshot of(const DecalInstance& decal);
};

/// The shared part of the four actions: the editor reference and the decal steps. Not a script
/// class of its own: the actions show UndoAction as their parent class.
class DecalUndoAction : public UndoAction
{
public:
   explicit DecalUndoAction(const char* actionName = " ");

   void setEditor(SimObject* editor) { mEditor = editor; }
   SimObject* editor() const { return mEditor.get(); }

protected:
   /// Removes the live decal with the snapshot's id, telling the editor first.
   void removeDecal(const DecalSnapshot& snapshot);
   /// Puts the snapshot's decal back under its id; null when it cannot come back (its datablock
   /// gone, or its slot outside the table or in use: one warning).
   DecalInstance* recreateDecal(const DecalSnapshot& snapshot);
   /// The editor's script method when it has one.
   void callEditor(const char* method, const char* a1 = nullptr, const char* a2 = nullptr);

private:
   SimObjectPtr<SimObject> mEditor;
};

class DICreateUndoAction : public DecalUndoAction
{
   typedef UndoAction Parent;

public:
   DECLARE_CONOBJECT(DICreateUndoAction);

   explicit DICreateUndoAction(const char* actionName = "Create Decal ");
   void addDecal(const DecalInstance& decal);
   void undo() override;
   void redo() override;

   DecalSnapshot snapshot;
};

class DIDeleteUndoAction : public DecalUndoAction
{
   typedef UndoAction Parent;

public:
   DECLARE_CONOBJECT(DIDeleteUndoAction);

   explicit DIDeleteUndoAction(const char* actionName = "Delete Decal");
   void deleteDecal(const DecalInstance& decal);
   void undo() override;
   void redo() override;

   DecalSnapshot snapshot;
};

class DBDeleteUndoAction : public DecalUndoAction
{
   typedef UndoAction Parent;

public:
   DECLARE_CONOBJECT(DBDeleteUndoAction);

   explicit DBDeleteUndoAction(const char* actionName = "Delete Decal Datablock");
   void deleteDecal(const DecalInstance& decal);
   /// Callback first, then the decals back, the last deleted first.
   void undo() override;
   /// The decals removed, the first first, then the callback.
   void redo() override;

   SimObjectId datablockId = 0;
   Vector<DecalSnapshot> deletedDecals;
};

class DBRetargetUndoAction : public DecalUndoAction
{
   typedef UndoAction Parent;

public:
   DECLARE_CONOBJECT(DBRetargetUndoAction);

   explicit DBRetargetUndoAction(const char* actionName = "Retarget Decal Datablock");
   void retargetDecal(const DecalInstance& decal);
   /// Points the listed decals still alive at the "from" datablock.
   void undo() override;
   /// Points them at the "to" datablock.
   void redo() override;

   SimObjectId fromDatablockId = 0;
   SimObjectId toDatablockId = 0;
   /// The ids of the retargeted decals.
   Vector<S32> retargetedDecals;

private:
   void pointAt(SimObjectId datablockId);
};
