#pragma once

// Undo: editors record every change as an UndoAction and hand it to an UndoManager, which keeps an
// undo stack and a redo stack of bounded depth. Undoing moves the newest action to the redo stack
// and tells it to undo itself; redoing moves it back. Compound actions gather several actions that
// undo and redo together; while compounds are being built, new actions go into the innermost one.
// Scripts write their own actions as UndoScriptAction objects. Main thread only.

#include "console/simObject.h"
#include "core/util/str.h"
#include "core/util/vector.h"

class UndoManager;

class UndoAction : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(UndoAction);

   explicit UndoAction(const char* actionName = " ");
   ~UndoAction() override;
   static void initPersistFields();

   virtual void undo() {}
   virtual void redo() {}

   const String& actionName() const { return mActionName; }
   UndoManager* undoManager() const { return mUndoManager.get(); }
   void setUndoManager(UndoManager* manager) { mUndoManager = manager; }

protected:
   /// The manager whose stacks hold this action; cleared when the action leaves them, and read as
   /// null once the manager is deleted.
   SimObjectPtr<UndoManager> mUndoManager;
   String mActionName;
};

class CompoundUndoAction : public UndoAction
{
   typedef UndoAction Parent;

public:
   DECLARE_CONOBJECT(CompoundUndoAction);

   explicit CompoundUndoAction(const char* actionName = " ");
   /// Deletes the children, the last first.
   ~CompoundUndoAction() override;

   /// Appends the action and watches it: a child that is deleted leaves the compound.
   virtual void addAction(UndoAction* action);
   void undo() override;
   void redo() override;
   void onWatchedObjectDeleted(SimObject* object) override;

   U32 childCount() const { return mChildren.size(); }
   const Vector<UndoAction*>& children() const { return mChildren; }

private:
   Vector<UndoAction*> mChildren;
};

class UndoScriptAction : public UndoAction
{
   typedef UndoAction Parent;

public:
   DECLARE_CONOBJECT(UndoScriptAction);

   /// Run the script methods "undo" and "redo".
   void undo() override;
   void redo() override;
   bool onAdd() override;
   void onRemove() override;

private:
   /// Without a script method the call reaches the native console method, which calls back here.
   void callScript(const char* method);

   bool mInScriptCall = false;
};

class UndoManager : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(UndoManager);

   explicit UndoManager(U32 levels = 100);
   /// Deletes the actions of all three stacks.
   ~UndoManager() override;
   static void initPersistFields();

   /// Into the innermost compound when one is being built, else onto the undo stack (clearing the
   /// redo stack).
   void recordAction(UndoAction* action);
   void undo();
   void redo();
   /// Takes the action off whichever stack holds it, deleting it unless 'keep'.
   void removeAction(UndoAction* action, bool keep);
   /// Deletes every action of the stack.
   void clearStack(Vector<UndoAction*>& stack);
   void clearAll();

   CompoundUndoAction* pushCompound(const String& name);
   /// Records the innermost compound, or deletes it when discarded or empty. False when no
   /// compound is being built.
   bool popCompound(bool discard);

   Vector<UndoAction*>& undoStack() { return mUndoStack; }
   Vector<UndoAction*>& redoStack() { return mRedoStack; }
   U32 compoundDepth() const { return mCompoundStack.size(); }

   /// "DefaultUndoManager", made (again) when there is none.
   static UndoManager& getDefault();

private:
   /// Pushes onto a stack, then trims its oldest action off past numLevels: deleted when no script
   /// can name it (unregistered, and a compound holding only such actions), else left alive.
   void pushTrimmed(Vector<UndoAction*>& stack, UndoAction* action);
   void callback(const char* name);

   Vector<UndoAction*> mUndoStack;
   Vector<UndoAction*> mRedoStack;
   Vector<CompoundUndoAction*> mCompoundStack;
   S32 mNumLevels;
};
