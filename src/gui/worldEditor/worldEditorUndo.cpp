/*
 * Records editor edits as undo actions and reverses them. One kind of action keeps a transform and
 * scale per object and swaps them with the live values; the create and delete kinds share a list
 * of object states that can delete objects and rebuild them under their old ids. Entries refer to
 * objects by id rather than pointer, so they still resolve after another action has deleted and
 * recreated the object. State has to be captured before the change it protects: transforms before
 * the edit, declarations before the deletion.
 */
#include "gui/worldEditor/worldEditorUndo.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/simSet.h"
#include "gui/worldEditor/worldEditorSelection.h"
#include "scene/sceneObject.h"

IMPLEMENT_CONOBJECT_FULL(MECreateUndoAction, 0, AbstractClassRep::NetClassTypeNone, 0, "Editor World",
                         "Undoes the creation of objects by deleting them; redo recreates them.");
IMPLEMENT_CONOBJECT_FULL(MEDeleteUndoAction, 0, AbstractClassRep::NetClassTypeNone, 0, "Editor World",
                         "Deletes objects so that undo recreates them; redo deletes them again.");
DefineSimCreateExport(MECreateUndoAction);
DefineSimCreateExport(MEDeleteUndoAction);
SIM_REF_TYPE(MECreateUndoAction);
SIM_REF_TYPE(MEDeleteUndoAction);

void submitUndoAction(UndoManager* manager, UndoAction* action)
{
   if (!action->isProperlyAdded())
      action->registerWithSim();
   action->setUndoManager(manager);
   manager->recordAction(action);
}

namespace
{
/// The script method 'name' of a registered action; actions made in code may be unregistered.
void notifyScript(UndoAction* action, const char* name)
{
   if (action->isProperlyAdded())
      Con::executeMethod0(action, name);
}
} // namespace

UndoManager* editorUndoManager()
{
   return Sim::lookupObjectOf<UndoManager>("EUndoManager");
}

// --- WorldEditorUndoAction ------------------------------------------------------------------------

WorldEditorUndoAction::WorldEditorUndoAction(const char* description, SimObject* editor)
    : UndoAction(description), mEditor(editor)
{
}

void WorldEditorUndoAction::addEntry(SimObject* object)
{
   // Null and members that are no SceneObject get no entry. A nested selection is not expanded, so
   // its members go unrecorded.
   SceneObject* scene = dynamic_cast<SceneObject*>(object);
   if (!scene)
      return;
   TransformEntry entry;
   entry.transform = scene->transformRef();
   entry.scale = scene->getScale();
   entry.id = scene->getId();
   mEntries.push_back(entry);
}

// Call this before changing the objects, because the entries take their current transforms. A null
// selection still records an action, with no entries.
WorldEditorUndoAction* WorldEditorUndoAction::createUndo(SimObject* editor, WorldEditorSelection* selection,
                                                         const char* description)
{
   UndoManager* manager = editorUndoManager();
   if (!manager)
   {
      Con::errorPrintf("WorldEditor::createUndo() - EUndoManager not found!");
      return nullptr;
   }
   WorldEditorUndoAction* action = new WorldEditorUndoAction(description, editor);
   if (selection)
      for (U32 i = 0; i < selection->size(); i++)
         action->addEntry(selection->at(i));
   submitUndoAction(manager, action);
   if (WorldEditorUndoClient* client = dynamic_cast<WorldEditorUndoClient*>(editor))
      client->setDirty(true);
   return action;
}

void WorldEditorUndoAction::undo()
{
   for (TransformEntry& entry : mEntries)
   {
      SceneObject* object = dynamic_cast<SceneObject*>(Sim::objectById(entry.id));
      if (!object)
         continue;
      // Both live values are copied before either setter overwrites them, then stored in the
      // entry. With 0 in the entry and the object at 5, the object goes to 0 and the entry keeps
      // 5, so a second call brings 5 back.
      const MatrixF transform = object->transformRef();
      const Point3F scale = object->getScale();
      object->setTransform(entry.transform);
      object->setScale(entry.scale);
      entry.transform = transform;
      entry.scale = scale;
   }
   // The objects are restored even when the editor is gone; only its refresh is skipped then.
   SimObject* editor = mEditor.get();
   if (!editor)
      return;
   if (WorldEditorUndoClient* client = dynamic_cast<WorldEditorUndoClient*>(editor))
   {
      client->setDirty(true);
      // The objects were moved directly, not through the selection, so its cached centroid and
      // bounds are stale until the next query refreshes them.
      if (WorldEditorSelection* selection = client->getActiveSelection())
         selection->invalidateCentroid();
   }
   Con::executeMethod0(editor, "onWorldEditorUndo");
}

// --- create and delete actions --------------------------------------------------------------------

MEUndoObjectList::~MEUndoObjectList()
{
   for (UndoObjectState* state : states)
      delete state;
}

void MEUndoObjectList::recreate(U32 index)
{
   UndoObjectState& state = *states[index];
   // An object under that id is alive (never deleted, or recorded twice): a second one would share
   // its id.
   if (Sim::objectById(state.id))
      return;
   // The forced id goes to the next object registered, so nothing else may be created between this
   // call and the recreation.
   Sim::forceNextObjectId(state.id);
   SimObject* object = state.memento.recreateObject();
   // A recreation that registered nothing leaves the one-shot for the next object: clear it.
   SimObjectId unused;
   Sim::takeForcedObjectId(&unused);
   if (!object)
      return;
   if (SimGroup* group = dynamic_cast<SimGroup*>(Sim::objectById(state.groupId)))
      group->addObject(object);
}

void MEUndoObjectList::remove(U32 index, bool record)
{
   UndoObjectState& state = *states[index];
   SimObject* object = Sim::objectById(state.id);
   if (!object)
      return;
   if (record)
   {
      // Captured once: later undos reuse the first declaration.
      if (!state.memento.hasState())
         state.memento.captureObject(object);
      // Unlike the declaration, the group is updated at every recorded removal, so an object
      // regrouped after a redo returns to its latest group.
      if (SimGroup* group = object->getGroup())
         state.groupId = group->getId();
   }
   object->deleteObject();
}

MECreateUndoAction::MECreateUndoAction(const char* actionName) : UndoAction(actionName) {}

// Stores only the id; the declaration is captured when undo removes the object, which redo then
// depends on.
void MECreateUndoAction::addObject(SimObject* object)
{
   UndoObjectState* state = new UndoObjectState;
   state->id = object->getId();
   mObjects.states.push_back(state);
}

void MECreateUndoAction::undo()
{
   // Backwards, so members listed after their group are captured before deleting the group takes
   // them along. The unsigned index stops correctly: size 3 visits 2, 1, 0 and size 0 visits
   // nothing.
   for (U32 i = mObjects.states.size(); i-- > 0;)
      mObjects.remove(i, true);
   notifyScript(this, "onUndone");
}

void MECreateUndoAction::redo()
{
   for (U32 i = 0; i < mObjects.states.size(); i++)
      mObjects.recreate(i);
   notifyScript(this, "onRedone");
}

MEDeleteUndoAction::MEDeleteUndoAction(const char* actionName) : UndoAction(actionName) {}

// The object must not be null, and the caller's pointer is dead afterwards.
void MEDeleteUndoAction::deleteObject(SimObject* object)
{
   UndoObjectState* state = new UndoObjectState;
   state->id = object->getId();
   state->memento.captureObject(object);
   state->groupId = object->getGroup() ? object->getGroup()->getId() : 0;
   mObjects.states.push_back(state);
   object->deleteObject();
}

void MEDeleteUndoAction::undo()
{
   // The last deleted returns first: with a child at 0 and its group at 1, the group exists again
   // when the child looks it up.
   for (U32 i = mObjects.states.size(); i-- > 0;)
      mObjects.recreate(i);
   notifyScript(this, "onUndone");
}

void MEDeleteUndoAction::redo()
{
   // Nothing is recorded here; later undos reuse the state captured by deleteObject.
   for (U32 i = 0; i < mObjects.states.size(); i++)
      mObjects.remove(i, false);
   notifyScript(this, "onRedone");
}

ConsoleMethod(MECreateUndoAction, addObject, void, 3, 3, "")
{
   // A name or id that resolves to no object is ignored.
   if (SimObject* target = Sim::lookupObject(argv[2]))
      object->addObject(target);
}

ConsoleMethod(MEDeleteUndoAction, deleteObject, void, 3, 3, "")
{
   if (SimObject* target = Sim::lookupObject(argv[2]))
      object->deleteObject(target);
}
