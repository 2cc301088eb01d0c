/*
 * Keeps a history of actions in an undo and a redo stack and moves each action across as it is
 * undone or redone. A new action enters through recordAction, which hands it to the innermost open
 * compound or, with none open, empties the redo stack and pushes it for undo. The manager deletes
 * what its stacks hold and a compound deletes its children, while back pointers and deletion
 * watches take out actions deleted elsewhere. For that reason an action is taken off its list
 * before it is deleted. Scripts hear of changes through callbacks and reach the stacks through the
 * console methods.
 */
#include "util/undo.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/simSet.h"

#include <cstdlib>

IMPLEMENT_CONOBJECT(UndoAction);
IMPLEMENT_CONOBJECT(CompoundUndoAction);
IMPLEMENT_CONOBJECT(UndoScriptAction);
IMPLEMENT_CONOBJECT(UndoManager);
SIM_REF_TYPE(UndoAction);
SIM_REF_TYPE(CompoundUndoAction);
SIM_REF_TYPE(UndoScriptAction);
SIM_REF_TYPE(UndoManager);
DefineSimCreateExport(UndoAction);
DefineSimCreateExport(CompoundUndoAction);
DefineSimCreateExport(UndoScriptAction);
DefineSimCreateExport(UndoManager);

// --- UndoAction -----------------------------------------------------------------------------------------

UndoAction::UndoAction(const char* actionName) : mActionName(actionName) {}

// Passes keep as true because the deletion is already under way. If the manager took the action
// off its stack first, removeAction finds nothing and returns.
UndoAction::~UndoAction()
{
   // No stack may keep a deleted action.
   if (UndoManager* manager = mUndoManager.get())
      manager->removeAction(this, true);
}

void UndoAction::initPersistFields()
{
   REGISTER_FIELDS_ONCE(UndoAction);
   registerField("actionName", TypeRealString, Offset(mActionName, UndoAction),
                 "A brief description of the action, for UI representation of this undo/redo action.");
   Parent::initPersistFields();
}

// --- CompoundUndoAction ---------------------------------------------------------------------------------

CompoundUndoAction::CompoundUndoAction(const char* actionName) : UndoAction(actionName) {}

CompoundUndoAction::~CompoundUndoAction()
{
   while (!mChildren.empty())
   {
      UndoAction* child = mChildren.last();
      mChildren.pop_back();
      // The watch goes before the child does, so that this deletion does not call back into
      // onWatchedObjectDeleted.
      SimObject::removeDeletionWatch(this, child);
      child->deleteObject();
   }
}

// The compound owns the child from here on and deletes it in its destructor. The watch drops a
// child that something else deletes first, so that no dangling pointer stays in the list.
void CompoundUndoAction::addAction(UndoAction* action)
{
   mChildren.push_back(action);
   SimObject::addDeletionWatch(this, action);
}

// Runs the children backwards, since later ones may build on earlier ones: A, B, C are undone as
// C, B, A and redone as A, B, C.
void CompoundUndoAction::undo()
{
   // Children may be deleted by what they run: walk by index and re-check the bound.
   for (S32 i = S32(mChildren.size()) - 1; i >= 0; i--)
      if (U32(i) < mChildren.size())
         mChildren[U32(i)]->undo();
}

void CompoundUndoAction::redo()
{
   for (U32 i = 0; i < mChildren.size(); i++)
      mChildren[i]->redo();
}

void CompoundUndoAction::onWatchedObjectDeleted(SimObject* object)
{
   // The pointer is only compared with the list entries, never followed, as the object is already
   // being deleted.
   mChildren.remove(static_cast<UndoAction*>(object));
   Parent::onWatchedObjectDeleted(object);
}

// --- UndoScriptAction -----------------------------------------------------------------------------------

void UndoScriptAction::callScript(const char* method)
{
   // The console methods undo and redo lead back here, so a script method that calls them on its
   // own object would recurse without end. One flag serves both directions: a redo called from
   // inside the script's undo is ignored as well.
   if (mInScriptCall)
      return;
   mInScriptCall = true;
   Con::executeMethod0(this, method);
   mInScriptCall = false;
}

void UndoScriptAction::undo()
{
   callScript("undo");
}

void UndoScriptAction::redo()
{
   callScript("redo");
}

bool UndoScriptAction::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (hasMethod("onAdd"))
      Con::executeMethod0(this, "onAdd");
   return true;
}

void UndoScriptAction::onRemove()
{
   // Leaves the manager's stack before the script's onRemove runs, so that the script no longer
   // finds the action in the history.
   if (UndoManager* manager = mUndoManager.get())
      manager->removeAction(this, true);
   if (hasMethod("onRemove"))
      Con::executeMethod0(this, "onRemove");
   Parent::onRemove();
}

// --- UndoManager ----------------------------------------------------------------------------------------

UndoManager::UndoManager(U32 levels) : mUndoStack(10), mRedoStack(10), mNumLevels(S32(levels))
{
   setForceLinkName(true);
}

UndoManager::~UndoManager()
{
   // clearStack takes each action off before deleting it, so the removeAction call from the
   // action's destructor finds nothing to do. Compounds still open are deleted with their children
   // and never reach a stack.
   clearStack(mUndoStack);
   clearStack(mRedoStack);
   while (!mCompoundStack.empty())
   {
      CompoundUndoAction* compound = mCompoundStack.last();
      mCompoundStack.pop_back();
      compound->deleteObject();
   }
}

void UndoManager::initPersistFields()
{
   REGISTER_FIELDS_ONCE(UndoManager);
   registerField("numLevels", TypeS32, Offset(mNumLevels, UndoManager), "Number of undo & redo levels.");
   Parent::initPersistFields();
}

void UndoManager::callback(const char* name)
{
   Con::executeMethod0(this, name);
}

namespace
{
/// True when no script can hold the action: it is not registered, nor is anything it holds.
bool isUnnamed(const UndoAction* action)
{
   if (action->isProperlyAdded())
      return false;
   // A compound counts as held when a child at any depth is registered, because deleting the
   // compound would delete that child as well.
   if (const CompoundUndoAction* compound = dynamic_cast<const CompoundUndoAction*>(action))
      for (const UndoAction* child : compound->children())
         if (!isUnnamed(child))
            return false;
   return true;
}
} // namespace

void UndoManager::pushTrimmed(Vector<UndoAction*>& stack, UndoAction* action)
{
   stack.push_back(action);
   // With numLevels 3 and A, B, C on the stack, pushing D makes 4 and A leaves. One action at most
   // goes per push, so a lowered numLevels does not shrink the stack at once. A negative count
   // becomes a huge unsigned number, and nothing is trimmed.
   if (stack.size() <= U32(mNumLevels))
      return;
   // The trimmed action leaves the manager's care without being deleted; it must not point back at
   // a manager that may be deleted before it.
   UndoAction* oldest = stack.first();
   stack.pop_front();
   if (oldest->undoManager() == this)
      oldest->setUndoManager(nullptr);
   // An editor's own actions (a terrain stroke keeps its samples) would otherwise grow without bound.
   if (isUnnamed(oldest))
      oldest->deleteObject();
}

void UndoManager::recordAction(UndoAction* action)
{
   // While a compound is open the redo stack stays as it is and no callback runs; both wait until
   // popCompound records the finished compound.
   if (!mCompoundStack.empty())
   {
      mCompoundStack.last()->addAction(action);
      return;
   }
   // Undone actions no longer fit the state that the new action has made, so they are deleted. The
   // action's back pointer is not set here; addToManager sets it before the call.
   clearStack(mRedoStack);
   pushTrimmed(mUndoStack, action);
   callback("onAddUndo");
}

void UndoManager::undo()
{
   if (mUndoStack.empty())
      return;
   UndoAction* action = mUndoStack.last();
   mUndoStack.pop_back();
   // The action changes stacks before the callback and before it runs, so a script called from
   // either already sees it as the next redo.
   pushTrimmed(mRedoStack, action);
   callback("onUndo");
   action->undo();
}

void UndoManager::redo()
{
   if (mRedoStack.empty())
      return;
   UndoAction* action = mRedoStack.last();
   mRedoStack.pop_back();
   // Pushes directly and not through recordAction, which would delete the rest of the redo stack.
   pushTrimmed(mUndoStack, action);
   callback("onRedo");
   action->redo();
}

void UndoManager::removeAction(UndoAction* action, bool keep)
{
   // An action in neither stack falls through to the redo stack, where the removal fails and the
   // call ends without a callback.
   Vector<UndoAction*>* stack = mUndoStack.contains(action) ? &mUndoStack : &mRedoStack;
   if (!stack->remove(action))
      return;
   // Clearing the back pointer before the deletion keeps the action's destructor from calling in
   // here again.
   if (action->undoManager() == this)
      action->setUndoManager(nullptr);
   if (!keep)
      action->deleteObject();
   // Also runs for an action taken from the redo stack. The check keeps an unregistered manager
   // from calling a script method.
   if (isProperlyAdded())
      callback("onRemoveUndo");
}

void UndoManager::clearStack(Vector<UndoAction*>& stack)
{
   while (!stack.empty())
   {
      UndoAction* action = stack.first();
      stack.pop_front();
      action->deleteObject();
   }
}

// Open compounds are left alone, and onClear runs even when both stacks were empty.
void UndoManager::clearAll()
{
   clearStack(mUndoStack);
   clearStack(mRedoStack);
   callback("onClear");
}

// Actions recorded from now on go into this compound until popCompound. Calls may nest; the
// manager keeps ownership of the compound, so the caller must not delete it.
CompoundUndoAction* UndoManager::pushCompound(const String& name)
{
   CompoundUndoAction* compound = new CompoundUndoAction(name.chars());
   mCompoundStack.push_back(compound);
   return compound;
}

bool UndoManager::popCompound(bool discard)
{
   if (mCompoundStack.empty())
      return false;
   CompoundUndoAction* compound = mCompoundStack.last();
   // Off the stack before recordAction, which would otherwise add the compound to itself. With an
   // outer compound still open it becomes a child of that one.
   mCompoundStack.pop_back();
   // An empty compound is deleted, so it leaves no undo step that does nothing. Discarding deletes
   // the children without undoing them.
   if (!discard && compound->childCount() > 0)
      recordAction(compound);
   else
      compound->deleteObject();
   return true;
}

UndoManager& UndoManager::getDefault()
{
   // A weak pointer: a script may delete the default manager, and the next use makes a new one.
   static SimObjectPtr<UndoManager> sDefault;
   if (!sDefault)
   {
      UndoManager* manager = new UndoManager(100);
      manager->registerWithSimNamed("DefaultUndoManager");
      // In the object tree, so that the sim's shutdown deletes it.
      if (SimGroup* root = Sim::rootGroup())
         root->addObject(manager);
      sDefault = manager;
   }
   return *sDefault;
}

// --- console methods ------------------------------------------------------------------------------------

namespace
{
/// The element of a stack at an index from its oldest action, or null out of range.
UndoAction* actionAt(Vector<UndoAction*>& stack, S32 index)
{
   return index >= 0 && U32(index) < stack.size() ? stack[U32(index)] : nullptr;
}

/// The element at an index from the newest action.
UndoAction* actionFromNewest(Vector<UndoAction*>& stack, S32 index)
{
   // With three actions, index 0 gives position 2, the newest, and index 3 gives -1, which
   // actionAt answers with null. An empty stack gives -1 at index 0 too.
   return actionAt(stack, S32(stack.size()) - 1 - index);
}

const char* nameOf(UndoAction* action)
{
   return action ? Con::cstringToReturnBuffer(action->actionName().chars()) : "";
}

/// The action's id, registering it first; -1 for none.
S32 idOf(UndoAction* action)
{
   if (!action)
      return -1;
   // Scripts can only hold registered objects. From then on isUnnamed is false for the action, so
   // trimming takes it off the stack without deleting it.
   if (!action->isProperlyAdded())
      action->registerWithSim();
   return S32(action->getId());
}
} // namespace

ConsoleMethod(UndoAction, addToManager, void, 2, 3, "")
{
   // A missing argument, or one that names no UndoManager, selects the default manager.
   UndoManager* manager = argc > 2 ? Sim::lookupObjectOf<UndoManager>(argv[2]) : nullptr;
   if (!manager)
      manager = &UndoManager::getDefault();
   object->setUndoManager(manager);
   manager->recordAction(object);
}

ConsoleMethod(UndoAction, undo, void, 2, 2, "")
{
   // Runs the action alone and moves nothing between the stacks, unlike undo on the manager.
   object->undo();
}

ConsoleMethod(UndoAction, redo, void, 2, 2, "")
{
   object->redo();
}

ConsoleMethod(CompoundUndoAction, addAction, void, 3, 3, "")
{
   // An argument that names no UndoAction is ignored without a message.
   if (UndoAction* action = Sim::lookupObjectOf<UndoAction>(argv[2]))
      object->addAction(action);
}

ConsoleMethod(UndoManager, clearAll, void, 2, 2, "")
{
   object->clearAll();
}

ConsoleMethod(UndoManager, undo, void, 2, 2, "")
{
   object->undo();
}

ConsoleMethod(UndoManager, redo, void, 2, 2, "")
{
   object->redo();
}

ConsoleMethod(UndoManager, getUndoCount, S32, 2, 2, "")
{
   return S32(object->undoStack().size());
}

ConsoleMethod(UndoManager, getRedoCount, S32, 2, 2, "")
{
   return S32(object->redoStack().size());
}

ConsoleMethod(UndoManager, getUndoName, const char*, 3, 3, "")
{
   // Index 0 is the oldest action, and an index out of range gives "".
   return nameOf(actionAt(object->undoStack(), std::atoi(argv[2])));
}

ConsoleMethod(UndoManager, getRedoName, const char*, 3, 3, "")
{
   return nameOf(actionFromNewest(object->redoStack(), std::atoi(argv[2])));
}

ConsoleMethod(UndoManager, getUndoAction, S32, 3, 3, "")
{
   return idOf(actionAt(object->undoStack(), std::atoi(argv[2])));
}

ConsoleMethod(UndoManager, getRedoAction, S32, 3, 3, "")
{
   return idOf(actionAt(object->redoStack(), std::atoi(argv[2])));
}

ConsoleMethod(UndoManager, getNextUndoName, const char*, 2, 2, "")
{
   return nameOf(actionFromNewest(object->undoStack(), 0));
}

ConsoleMethod(UndoManager, getNextRedoName, const char*, 2, 2, "")
{
   return nameOf(actionFromNewest(object->redoStack(), 0));
}

ConsoleMethod(UndoManager, pushCompound, const char*, 2, 3, "")
{
   CompoundUndoAction* compound = object->pushCompound(argc > 2 ? argv[2] : "");
   // Registered so that the script gets an id to work with; as with idOf, trimming then no longer
   // deletes the compound.
   if (!compound->isProperlyAdded())
      compound->registerWithSim();
   return compound->getIdString();
}

ConsoleMethod(UndoManager, popCompound, void, 2, 3, "")
{
   // A true argument discards the compound. The error is printed only when none was open, not when
   // an empty one was dropped.
   if (!object->popCompound(argc > 2 && Con::textToBool(argv[2])))
      Con::errorPrintf("%s::popCompound - no compound on stack", argv[0]);
}
