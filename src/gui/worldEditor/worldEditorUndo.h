#pragma once

// The world editor's undo records. WorldEditorUndoAction keeps the transform and scale of every
// selected scene object before a move, turn or scale and swaps them back on each undo or redo.
// MECreateUndoAction and MEDeleteUndoAction make the creation and deletion of whole objects
// undoable: a deleted object comes back from its saved declaration under its old id and in its old
// group. Every record finds its objects again by id, so objects deleted meanwhile are skipped.

#include "console/simObjectMemento.h"
#include "math/mMatrix.h"
#include "math/mPoint3.h"
#include "util/undo.h"

class WorldEditorSelection;

/// The editors' shared undo manager, the object named "EUndoManager"; null when there is none.
UndoManager* editorUndoManager();

/// What a transform record needs of the editor that made it; the world editor provides it.
class WorldEditorUndoClient
{
public:
   virtual ~WorldEditorUndoClient() = default;
   virtual void setDirty(bool dirty) = 0;
   virtual WorldEditorSelection* getActiveSelection() const = 0;
};

class WorldEditorUndoAction : public UndoAction
{
   typedef UndoAction Parent;

public:
   struct TransformEntry
   {
      MatrixF transform;
      Point3F scale;
      SimObjectId id = 0;
   };

   /// 'editor' is the world editor (a SimObject that is a WorldEditorUndoClient), held weakly.
   WorldEditorUndoAction(const char* description, SimObject* editor);

   /// Records the scene-object members of the selection (none for a null selection) in the undo
   /// manager "EUndoManager" and marks the editor dirty. Without the manager: the error line and
   /// null, the caller going on with its change.
   static WorldEditorUndoAction* createUndo(SimObject* editor, WorldEditorSelection* selection,
                                            const char* description);

   /// Undo and redo both exchange the recorded and the current transforms and scales.
   void undo() override;
   void redo() override { undo(); }

   const Vector<TransformEntry>& entries() const { return mEntries; }
   void addEntry(SimObject* object);

private:
   SimObjectPtr<SimObject> mEditor;
   Vector<TransformEntry> mEntries;
};

/// One object recorded by a create or delete action.
struct UndoObjectState
{
   SimObjectId id = 0;
   SimObjectMemento memento;
   SimObjectId groupId = 0;
};

/// The recreation and deletion steps both actions share.
class MEUndoObjectList
{
public:
   /// Recreates each state's object under its old id and in its old group. A state whose id names
   /// a live object is skipped, so two objects never share an id.
   void recreate(U32 state);
   /// Deletes the state's object when it still exists. With 'record' its declaration is captured
   /// first (when the memento is still empty) and its group noted.
   void remove(U32 state, bool record);

   MEUndoObjectList() = default;
   MEUndoObjectList(const MEUndoObjectList&) = delete;
   MEUndoObjectList& operator=(const MEUndoObjectList&) = delete;
   ~MEUndoObjectList();

   /// Owned; in recording order.
   Vector<UndoObjectState*> states;
};

class MECreateUndoAction : public UndoAction
{
   typedef UndoAction Parent;

public:
   DECLARE_CONOBJECT(MECreateUndoAction);

   explicit MECreateUndoAction(const char* actionName = " ");

   /// Records an object that was just created and registered; its declaration is captured at the
   /// first undo.
   void addObject(SimObject* object);
   /// Deletes the objects, newest first.
   void undo() override;
   /// Recreates them, oldest first.
   void redo() override;

   U32 stateCount() const { return mObjects.states.size(); }
   const UndoObjectState& state(U32 index) const { return *mObjects.states[index]; }

private:
   MEUndoObjectList mObjects;
};

class MEDeleteUndoAction : public UndoAction
{
   typedef UndoAction Parent;

public:
   DECLARE_CONOBJECT(MEDeleteUndoAction);

   explicit MEDeleteUndoAction(const char* actionName = "Delete Object");

   using SimObject::deleteObject;
   /// Captures the object and its group, then deletes it: the caller must not use it afterwards.
   void deleteObject(SimObject* object);
   /// Recreates the objects, newest first.
   void undo() override;
   /// Deletes them again, oldest first.
   void redo() override;

   U32 stateCount() const { return mObjects.states.size(); }
   const UndoObjectState& state(U32 index) const { return *mObjects.states[index]; }

private:
   MEUndoObjectList mObjects;
};

/// Registers the action and records it with the manager (into its open compound when there is one).
void submitUndoAction(UndoManager* manager, UndoAction* action);
