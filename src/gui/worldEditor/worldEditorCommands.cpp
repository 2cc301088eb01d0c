// WorldEditor's editing commands: undo states, copy, cut and paste, hide and lock, alignment,
// resets, typed-in transforms, mounting, and turning a selection into a prefab and back.

#include "gui/worldEditor/worldEditor.h"

#include "collision/optimizedPolyList.h"
#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/sim.h"
#include "console/simObjectMemento.h"
#include "console/simSet.h"
#include "gameObjects/world/convexShape.h"
#include "gameObjects/world/explodePrefabUndoAction.h"
#include "gameObjects/world/prefab.h"
#include "gui/worldEditor/worldEditorSelection.h"
#include "gui/worldEditor/worldEditorUndo.h"
#include "math/mPolyhedron.h"
#include "math/mQuat.h"
#include "math/mathUtils.h"
#include "scene/sceneObject.h"
#include "scene/zones/scenePolyhedralObject.h"
#include "ts/collada/colladaExport.h"
#include "util/undo.h"

#include <algorithm>

namespace
{
/// The members as weak references, so that callbacks and deletions cannot leave a walk on freed
/// objects.
Vector<SimObjectPtr<SimObject>> membersOf(WorldEditorSelection* selection)
{
   Vector<SimObjectPtr<SimObject>> members;
   if (selection)
      for (U32 i = 0; i < selection->size(); i++)
         members.push_back(selection->at(i));
   return members;
}

/// The convex body of a polyhedral zone or space, or null for other objects.
const Polyhedron* polyhedronOf(SceneObject* object)
{
   // The cast crosses from the scene object to an unrelated interface, so it gives null both for a
   // null object and for a class without that interface. The pointer returned looks into the
   // object and must not outlive it.
   const IScenePolyhedralObject* polyhedral = dynamic_cast<IScenePolyhedralObject*>(object);
   return polyhedral ? &polyhedral->getPolyhedron() : nullptr;
}
} // namespace

WorldEditorUndoAction* WorldEditor::createUndo(WorldEditorSelection* selection, const char* description)
{
   return WorldEditorUndoAction::createUndo(this, selection, description);
}

// Fails only on a null selection, which leaves the buffer as it was. An empty selection succeeds
// and empties the buffer, after which canPasteSelection answers false.
bool WorldEditor::copySelection(WorldEditorSelection* selection)
{
   if (!selection)
      return false;
   copyBuffer.clear();
   for (U32 i = 0; i < selection->size(); i++)
   {
      // The mementos belong to copyBuffer and hold captured state rather than references to the
      // members, so a paste does not need the originals to exist any more.
      auto memento = std::make_unique<SimObjectMemento>();
      memento->captureObject(selection->at(i));
      copyBuffer.push_back(std::move(memento));
   }
   return true;
}

// Unlike copySelection, this refuses an empty selection, so a cut with nothing selected keeps the
// earlier contents of the buffer.
bool WorldEditor::cutSelection(WorldEditorSelection* selection)
{
   if (!selection || selection->empty())
      return false;
   // The capture has to come before the deletions below, since a memento is taken from a live
   // object. When no undo manager is found the buffer already holds the copy, but nothing has been
   // deleted.
   copySelection(selection);
   UndoManager* manager = editorUndoManager();
   if (!manager)
   {
      Con::errorPrintf("WorldEditor::cutSelection() - EUndoManager not found!");
      return false;
   }
   // The members are taken first and each deleted once, whatever the deletions do to the set.
   Vector<SimObjectPtr<SimObject>> members = membersOf(selection);
   MEDeleteUndoAction* action = new MEDeleteUndoAction("Delete Object");
   for (SimObjectPtr<SimObject>& ref : members)
      if (SimObject* object = ref)
         action->deleteObject(object);
   submitUndoAction(manager, action);
   isDirty = true;
   return true;
}

// Rebuilds the buffered objects, selects them and records them as one "Paste" step. The buffer is
// left untouched, so the same contents can be pasted again. False means that no undo manager or
// target group was found, or that a callback deleted the editor.
bool WorldEditor::pasteSelection(bool drop)
{
   SimObjectPtr<WorldEditor> self(this);
   // Clearing raises callbacks that may delete the editor, hence the weak self reference taken
   // first and tested before the next member is touched.
   clearSelection();
   if (!self)
      return false;
   UndoManager* manager = editorUndoManager();
   if (!manager)
   {
      Con::errorPrintf("WorldEditor::pasteSelection() - EUndoManager not found!");
      return false;
   }
   // The group is chosen in two steps: the one a script names through getNewObjectGroup, if that
   // method exists and its answer resolves, else MissionGroup. A wrong name is reported but does
   // not stop the paste; a missing MissionGroup does, before any object has been made.
   SimGroup* target = nullptr;
   if (editorHasMethod("getNewObjectGroup"))
   {
      const char* name = Con::executeMethod0(this, "getNewObjectGroup");
      if (!self)
         return false;
      if (name && *name)
      {
         target = Sim::lookupObjectOf<SimGroup>(name);
         if (!target)
            Con::errorPrintf("WorldEditor::pasteSelection() - no SimGroup called '%s'", name);
      }
   }
   if (!target)
   {
      target = Sim::lookupObjectOf<SimGroup>("MissionGroup");
      if (!target)
      {
         Con::errorPrintf("WorldEditor::pasteSelection() - MissionGroup not found");
         return false;
      }
   }
   // The onSelect callback raised in the loop can delete the group, so it is looked up through a
   // weak reference for each object. Once it is gone, later objects are still created and
   // recorded, just not added to it.
   SimObjectPtr<SimGroup> targetRef(target);
   MECreateUndoAction* action = new MECreateUndoAction("Paste");
   for (std::unique_ptr<SimObjectMemento>& memento : copyBuffer)
   {
      // A memento that cannot be recreated is skipped, and the rest of the buffer is still pasted.
      SimObject* object = memento->recreateObject();
      if (!object)
         continue;
      if (SimGroup* group = targetRef)
         group->addObject(object);
      action->addObject(object);
      // The selection is read again for each object because the callback of the previous one may
      // have replaced it. With selectionLocked set, objects are pasted and recorded but not
      // selected.
      WorldEditorSelection* selection = getActiveSelection();
      if (!selectionLocked && selection)
      {
         selection->addObject(object);
         Con::executeMethod1(this, "onSelect", idText(object));
         if (!self)
         {
            // The editor is gone, but the objects made so far exist. Submitting the partly filled
            // action keeps them undoable and hands the action over instead of leaking it.
            submitUndoAction(manager, action);
            return false;
         }
      }
   }
   submitUndoAction(manager, action);
   WorldEditorSelection* selection = getActiveSelection();
   if (drop && selection)
      performDrop(selection);
   selection = getActiveSelection();
   // One onClick is raised for the first member, however many objects were pasted. It goes to
   // redirectTarget, whereas the onSelect calls above go to the editor itself.
   if (selection && !selection->empty())
   {
      Con::executeMethod1(redirectTarget(), "onClick", idText(selection->first()));
      if (!self)
         return false;
   }
   isDirty = true;
   return true;
}

// Touches just the scene objects that lie somewhere under MissionGroup; other members keep their
// state. Without that group nothing is changed. hideObject below makes no such group test.
void WorldEditor::hideSelection(bool hide)
{
   SimGroup* missionGroup = Sim::lookupObjectOf<SimGroup>("MissionGroup");
   WorldEditorSelection* selection = getActiveSelection();
   if (!missionGroup || !selection)
      return;
   for (U32 i = 0; i < selection->size(); i++)
      if (SceneObject* object = dynamic_cast<SceneObject*>(selection->at(i)))
         if (object->isWithinGroup(missionGroup))
            object->markHidden(hide);
}

void WorldEditor::hideObject(SimObject* object, bool hide)
{
   if (SceneObject* scene = dynamic_cast<SceneObject*>(object))
      scene->markHidden(hide);
}

// Locking applies to every member, not just to scene objects, so a selected group is marked as
// well.
void WorldEditor::lockSelection(bool lock)
{
   if (WorldEditorSelection* selection = getActiveSelection())
      for (U32 i = 0; i < selection->size(); i++)
         selection->at(i)->markLocked(lock);
}

void WorldEditor::resetSelectedRotation()
{
   WorldEditorSelection* selection = getActiveSelection();
   if (!selection)
      return;
   for (U32 i = 0; i < selection->size(); i++)
      if (SceneObject* object = dynamic_cast<SceneObject*>(selection->at(i)))
      {
         // Relies on a default-constructed MatrixF being the identity: only the position is
         // carried over, and the rotation is dropped.
         MatrixF transform;
         transform.setPosition(object->transformRef().getPosition());
         object->setTransform(transform);
      }
}

void WorldEditor::resetSelectedScale()
{
   WorldEditorSelection* selection = getActiveSelection();
   if (!selection)
      return;
   for (U32 i = 0; i < selection->size(); i++)
      if (SceneObject* object = dynamic_cast<SceneObject*>(selection->at(i)))
         object->setScale(Point3F(1.0f, 1.0f, 1.0f));
}

// Gives the scene objects the first member's coordinate on one axis. With axis 0 and the first
// member at x = 5, an object at (2, 7, 1) goes to (5, 7, 1). Fewer than two members counts as
// success with nothing to do, while a first member that is no scene object is a failure.
bool WorldEditor::alignByAxis(S32 axis)
{
   // The unsigned cast lets one comparison reject negative values too: -1 becomes 4294967295. The
   // axis is used as an index into Point3F below, so it must be 0, 1 or 2.
   if (U32(axis) > 2)
      return false;
   WorldEditorSelection* selection = getActiveSelection();
   if (!selection || selection->size() < 2)
      return true;
   SceneObject* first = dynamic_cast<SceneObject*>(selection->first());
   if (!first)
      return false;
   createUndo(selection, "Align By Axis");
   // Taken as a value before the loop, because the loop also places the first member.
   const Point3F reference = first->transformPosition();
   for (U32 i = 0; i < selection->size(); i++)
      if (SceneObject* object = dynamic_cast<SceneObject*>(selection->at(i)))
      {
         Point3F position = object->transformPosition();
         position[axis] = reference[axis];
         object->placeAt(position);
      }
   return true;
}

// Lines up one side of the world boxes with the outermost such side in the selection. Values 0 to
// 2 mean the maximum side on x, y and z, and 3 to 5 the minimum side: 4 gives axis 4 % 3 = 1 and,
// not being below 3, the minimum y side.
bool WorldEditor::alignByBounds(S32 boundsAxis)
{
   if (U32(boundsAxis) > 5)
      return false;
   WorldEditorSelection* selection = getActiveSelection();
   if (!selection || selection->size() < 2)
      return true;
   const U32 axis = U32(boundsAxis) % 3;
   const bool maxSide = boundsAxis < 3;
   SceneObject* reference = nullptr;
   F32 extreme = 0.0f;
   for (U32 i = 0; i < selection->size(); i++)
   {
      SceneObject* object = dynamic_cast<SceneObject*>(selection->at(i));
      if (!object)
         continue;
      const Box3F& box = object->getWorldBox();
      const F32 value = maxSide ? box.maxExtents[axis] : box.minExtents[axis];
      // The first scene object is taken whatever its value, so the initial 0 in extreme never
      // competes. The comparison is strict, so on a tie the earlier member stays the reference.
      if (!reference || (maxSide ? value > extreme : value < extreme))
      {
         reference = object;
         extreme = value;
      }
   }
   // No member is a scene object. Returning here keeps an undo state from being recorded for a
   // command that moves nothing.
   if (!reference)
      return true;
   createUndo(selection, "Align By Bounds");
   for (U32 i = 0; i < selection->size(); i++)
   {
      SceneObject* object = dynamic_cast<SceneObject*>(selection->at(i));
      if (!object || object == reference)
         continue;
      const Box3F& box = object->getWorldBox();
      const F32 side = maxSide ? box.maxExtents[axis] : box.minExtents[axis];
      Point3F position = object->transformPosition();
      // The position is shifted by the gap between the sides, since an object's origin need not
      // lie on its box. With extreme 10, a side at 7 and a position of 4, the object goes to 4 + 3
      // = 7 and its side to 10.
      position[axis] += extreme - side;
      object->placeAt(position);
   }
   return true;
}

// Applies position, then rotation, then scale, as one undo state taken before the first change.
// The order matters for the steps that work about the centroid, because each one starts from the
// result of the step before.
void WorldEditor::transformSelection(bool doPosition, const Point3F& position, bool positionRelative,
                                     bool doRotation, const Point3F& rotation, bool rotationRelative,
                                     bool rotationLocal, S32 scaleType, const Point3F& scale,
                                     bool scaleRelative, bool scaleLocal)
{
   WorldEditorSelection* selection = getActiveSelection();
   if (!selection || selection->empty())
      return;
   SimObjectPtr<WorldEditor> self(this);
   createUndo(selection, "Transform Selection");
   if (doPosition)
   {
      // A relative move is an offset and is given the grid step; an absolute one puts the centroid
      // at the position and is not snapped.
      if (positionRelative)
         selection->offset(position, snapSize());
      else
         selection->moveCentroidTo(objectsUseBoxCenter, position);
   }
   if (doRotation)
   {
      const EulerAnglesF euler(rotation.x, rotation.y, rotation.z);
      // Read after the move above, so that the rotation turns about where the selection now is.
      // The scale step reads it again for the same reason.
      const Point3F centre = getSelectionCentroid();
      // Relative and local turns each member in place, and relative alone turns the selection
      // about its centroid. Absolute angles are applied only with the local flag; without either
      // flag the rotation is left alone.
      if (rotationRelative && rotationLocal)
         selection->rotateMembersInPlace(euler);
      else if (rotationRelative)
         selection->rotateAbout(euler, centre);
      else if (rotationLocal)
         selection->setMemberOrientationEuler(euler);
   }
   // Type 1 works with scale factors and type 2 with sizes; other values leave the scale as it is.
   // For type 1 the local flag picks each member's own scale over scaling about the centroid. Type
   // 2 does not look at that flag.
   if (scaleType == 1)
   {
      const Point3F centre = getSelectionCentroid();
      if (scaleRelative && scaleLocal)
         selection->scaleBy(scale);
      else if (scaleRelative)
         selection->scaleAbout(scale, centre);
      else if (scaleLocal)
         selection->setMemberScale(scale);
      else
         selection->setMemberScaleAbout(scale, centre);
   }
   else if (scaleType == 2)
   {
      if (selection->containsGlobalBounds())
         return;
      if (scaleRelative)
         selection->growMembersBy(scale);
      else
         selection->setMemberSize(scale);
   }
   selection->reapplyMemberTransforms();
   if (selection->centroidMovedSinceSave())
   {
      Con::executeMethod0(this, "onSelectionCentroidChanged");
      if (!self)
         return;
   }
   // The centroid callback may have changed or emptied the selection, so it is fetched again
   // before its first member is named.
   selection = getActiveSelection();
   if (selection && !selection->empty() && editorHasMethod("onEndDrag"))
      Con::executeMethod1(redirectTarget(), "onEndDrag", idText(selection->first()));
}

void WorldEditor::mountRelative(SceneObject* a, SceneObject* b)
{
   if (!a || !b)
      return;
   // The rotation part of the mount comes from this product of b's transform with a's
   // getWorldTransform; the position it yields is replaced further down.
   MatrixF mount = b->transformRef() * a->getWorldTransform();
   MatrixF scaled = a->transformRef();
   MatrixF scaleMatrix;
   scaleMatrix[0] = a->getScale().x;
   scaleMatrix[5] = a->getScale().y;
   scaleMatrix[10] = a->getScale().z;
   scaled.mul(scaleMatrix);
   MatrixF inverse = scaled;
   inverse.inverse();
   // The offset is b's position taken through the inverse of a's transform with a's scale
   // included, so it is in a's scaled space. With a at the origin, unrotated and at scale 2, and b
   // at (4, 0, 0), the offset is (2, 0, 0).
   mount.setPosition(inverse.mulP(b->transformPosition()));
   a->attachMountedObject(b, -1, mount);
}

bool WorldEditor::makeSelectionPrefab(const char* fileName)
{
   WorldEditorSelection* selection = getActiveSelection();
   if (!selection || selection->empty())
   {
      Con::errorPrintf("WorldEditor::makeSelectionPrefab - Nothing selected.");
      return false;
   }
   SimGroup* missionGroup = Sim::lookupObjectOf<SimGroup>("MissionGroup");
   if (!missionGroup)
   {
      Con::errorPrintf("WorldEditor::makeSelectionPrefab - Could not find MissionGroup.");
      return false;
   }

   // The walk: groups open into their members (and are noted for deletion), valid objects are
   // collected in stack-pop order.
   Vector<SimObjectPtr<SimObject>> stack = membersOf(selection);
   Vector<SimObjectPtr<SimGroup>> groups;
   Vector<SimObjectPtr<SimObject>> collected;
   // The last entry is taken first, so a group holding C, D and E is collected as E, D, C. Groups
   // nested in groups are opened the same way, without recursion. Members that
   // Prefab::acceptsAsChild refuses are not collected.
   while (!stack.empty())
   {
      SimObject* object = stack.last();
      stack.pop_back();
      if (!object)
         continue;
      if (SimGroup* group = dynamic_cast<SimGroup*>(object))
      {
         for (U32 i = 0; i < group->size(); i++)
            stack.push_back(group->at(i));
         groups.push_back(group);
      }
      else if (Prefab::acceptsAsChild(object, true))
         collected.push_back(object);
   }
   if (collected.empty())
   {
      Con::warnPrintf("WorldEditor::makeSelectionPrefab - No valid objects selected.");
      return false;
   }

   // What restore needs to put one object back. The index is its place in its group, or -1 when it
   // had no group.
   struct Saved
   {
      SimObjectPtr<SimObject> object;
      StringTableEntry name = nullptr;
      MatrixF transform;
      SimObjectPtr<SimGroup> group;
      S32 index = -1;
   };
   // Everything is recorded before the first object is moved, so that each index still counts the
   // siblings in their original places.
   Vector<Saved> saved;
   for (SimObjectPtr<SimObject>& ref : collected)
   {
      Saved entry;
      entry.object = ref.get();
      entry.name = ref->getName();
      if (SceneObject* scene = dynamic_cast<SceneObject*>(ref.get()))
         entry.transform = scene->transformRef();
      entry.group = ref->getGroup();
      entry.index = entry.group ? entry.group->indexOf(ref.get()) : -1;
      saved.push_back(entry);
   }
   // Puts every collected object back as it was: name, transform and place in its group.
   auto restore = [&]()
   {
      // Walks backwards because an opened group was collected last to first. For a group of C, D
      // and E this re-adds C at 0, then D at 1, then E at 2, so that lower places are filled
      // before higher ones are used.
      for (U32 i = saved.size(); i-- > 0;)
      {
         Saved& entry = saved[i];
         SimObject* object = entry.object;
         if (!object)
            continue;
         object->assignName(entry.name ? entry.name : "");
         if (SceneObject* scene = dynamic_cast<SceneObject*>(object))
            scene->setTransform(entry.transform);
         if (SimGroup* group = entry.group)
         {
            group->addObject(object);
            // Re-adding puts the object at the end, so it is moved only if its place lies earlier.
            // With index 0 and two members after the add, 1 < 2 holds and it goes before the
            // member at 0; with index 1, 2 < 2 fails and it stays last.
            if (entry.index >= 0 && U32(entry.index) + 1 < group->size())
               group->moveChildBefore(object, group->at(U32(entry.index)));
         }
      }
   };

   SimGroup* temp = new SimGroup();
   if (!temp->registerWithSim())
   {
      // An unregistered group is freed with a plain delete, whereas the registered one is removed
      // through deleteObject further down. No collected object has been changed at this point, so
      // there is nothing to restore.
      delete temp;
      return false;
   }
   SimObjectPtr<SimGroup> tempRef(temp);
   // The frame holds just the centroid's position, without rotation. With the centroid at (10, 0,
   // 0), an object at (12, 3, 0) is written at (2, 3, 0), and the prefab placed at the frame shows
   // it where it was.
   MatrixF frame;
   frame.setPosition(selection->getCentroid());
   MatrixF frameInverse = frame;
   frameInverse.inverse();
   for (Saved& entry : saved)
   {
      SimObject* object = entry.object;
      // Names are cleared before the save, so the file does not carry them; restore gives them
      // back from the saved entries.
      object->assignName("");
      if (SceneObject* scene = dynamic_cast<SceneObject*>(object))
         scene->setTransform(frameInverse * scene->transformRef());
      temp->addObject(object);
   }

   bool ok = temp->saveToFile(fileName, false, "$ThisPrefab = ");
   Prefab* prefab = nullptr;
   if (ok)
   {
      prefab = new Prefab();
      // File and transform are set before registration, so both are already known when the prefab
      // registers.
      prefab->setFile(fileName);
      prefab->setTransform(frame);
      if (prefab->registerWithSim())
         missionGroup->addObject(prefab);
      else
      {
         delete prefab;
         prefab = nullptr;
         ok = false;
      }
   }
   // The objects go back to their places either way: on failure they stay, on success they are
   // recorded in that state and then deleted, so that undo brings them back as they were.
   restore();
   // This has to follow restore: a SimGroup deletes the members it still holds, and until then it
   // holds the user's objects.
   if (SimGroup* group = tempRef)
      group->deleteObject();
   if (!ok)
   {
      Con::errorPrintf("WorldEditor::makeSelectionPrefab - Could not write the prefab '%s'.",
                       fileName ? fileName : "");
      return false;
   }

   SimObjectPtr<Prefab> prefabRef(prefab);
   SimObjectPtr<WorldEditor> self(this);
   // From here on callbacks run that may delete the editor or the prefab, so both are held weakly.
   // The result stays true if the editor goes, because the file and the prefab have already been
   // made.
   clearSelection();
   if (!self)
      return true;
   if (Prefab* made = prefabRef)
      selectObject(made);
   if (!self)
      return true;
   isDirty = true;

   UndoManager* manager = editorUndoManager();
   CompoundUndoAction* compound = manager ? new CompoundUndoAction("Make Prefab") : nullptr;
   MEDeleteUndoAction* deletion = new MEDeleteUndoAction("Delete Object");
   for (SimObjectPtr<SimGroup>& ref : groups)
      if (SimGroup* group = ref)
         deletion->deleteObject(group);
   // Groups were deleted first, and objects that went with them now read as null through their
   // weak references, so they are not deleted twice.
   for (Saved& entry : saved)
      if (SimObject* object = entry.object)
         deletion->deleteObject(object);
   if (!compound)
   {
      delete deletion;
      return true;
   }
   MECreateUndoAction* creation = new MECreateUndoAction("Make Prefab");
   if (Prefab* made = prefabRef)
      creation->addObject(made);
   deletion->registerWithSim();
   creation->registerWithSim();
   compound->addAction(deletion);
   compound->addAction(creation);
   submitUndoAction(manager, compound);
   return true;
}

void WorldEditor::explodeSelectedPrefab()
{
   WorldEditorSelection* selection = getActiveSelection();
   if (!selection)
      return;
   // The prefabs are gathered before clearSelection below empties the selection they come from.
   Vector<SimObjectPtr<Prefab>> prefabs;
   for (U32 i = 0; i < selection->size(); i++)
      if (Prefab* prefab = dynamic_cast<Prefab*>(selection->at(i)))
         prefabs.push_back(prefab);
   if (prefabs.empty())
      return;
   UndoManager* manager = editorUndoManager();
   if (!manager)
   {
      Con::errorPrintf("WorldEditor::createUndo() - EUndoManager not found!");
      return;
   }
   SimObjectPtr<WorldEditor> self(this);
   CompoundUndoAction* compound = new CompoundUndoAction("Explode Prefab");
   clearSelection();
   for (SimObjectPtr<Prefab>& ref : prefabs)
   {
      Prefab* prefab = ref;
      // Once a callback has deleted the editor, no further prefab is exploded.
      if (!prefab || !self)
         continue;
      // Undoing the pair brings the prefab back (and its children with it from its file) and
      // deletes the exploded group; redo explodes it again and deletes the prefab.
      ExplodePrefabUndoAction* explosion = new ExplodePrefabUndoAction(prefab);
      explosion->registerWithSim();
      compound->addAction(explosion);
      // The explosion happens as the action is built, so its group can be selected right away. A
      // null group means there is nothing to select.
      if (SimGroup* group = explosion->explodedGroup())
      {
         selectObject(group);
         if (!self)
            break;
      }
      // Selecting the group raised callbacks, so the prefab is looked up again through its weak
      // reference before it is deleted.
      if (Prefab* still = ref)
      {
         MEDeleteUndoAction* deletion = new MEDeleteUndoAction("Delete Object");
         deletion->deleteObject(still);
         deletion->registerWithSim();
         compound->addAction(deletion);
      }
   }
   // Submitted even if the editor has gone, so that the explosions already carried out can still
   // be undone.
   submitUndoAction(manager, compound);
   if (self)
      isDirty = true;
}

void WorldEditor::colladaExportObjectList(const char* path)
{
   WorldEditorSelection* selection = getActiveSelection();
   if (!selection || !path)
      return;
   Vector<SceneObject*> objects;
   for (U32 i = 0; i < selection->size(); i++)
      if (SceneObject* object = dynamic_cast<SceneObject*>(selection->at(i)))
         objects.push_back(object);
   if (objects.empty())
      return;

   // The geometry is written relative to the origin: the one object's position, else the mean of
   // the positions of the objects without global bounds (the scene origin when every one has them).
   MatrixF base;
   // A single object brings its whole transform as the base, so its rotation is taken out of the
   // mesh as well as its position. For several, the base is a position alone and their rotations
   // stay. Objects at x = 0 and x = 10 are written at -5 and 5.
   if (objects.size() == 1)
      base = objects[0]->transformRef();
   else
   {
      Point3F sum(0.0f, 0.0f, 0.0f);
      U32 counted = 0;
      for (SceneObject* object : objects)
         if (!object->isGlobalBounds())
         {
            sum += object->transformPosition();
            counted++;
         }
      base.setPosition(counted > 0 ? sum / F32(counted) : Point3F(0.0f, 0.0f, 0.0f));
   }
   MatrixF inverse = base;
   inverse.inverse();
   OptimizedPolyList polys;
   polys.setBaseMatrix(inverse);
   for (SceneObject* object : objects)
   {
      // The list is shared by the objects, so an object without geometry shows as a count that has
      // not grown. It gets a warning, and the export goes on.
      const U32 before = polys.mPolys.size();
      polys.setObjectTransform(object->transformRef(), object->getScale());
      object->fillPolyList(3, &polys, object->getWorldBox(), object->getWorldSphere());
      if (polys.mPolys.size() == before)
         Con::warnPrintf("colladaExportObjectList() - object %i returned no geometry.", S32(object->getId()));
   }
   ColladaUtils::exportToCollada(Korvex::Path(path), polys, String());
}

// Builds the shape plane by plane from the object's polyhedron. The caller gets a registered
// shape, or null after an error message; it is neither added to a group nor selected here.
ConvexShape* WorldEditor::createConvexShapeFrom(SceneObject* polyObject)
{
   if (!polyObject)
   {
      Con::errorPrintf("WorldEditor::createConvexShapeFrom - Invalid object");
      return nullptr;
   }
   const Polyhedron* body = polyhedronOf(polyObject);
   if (!body)
   {
      Con::errorPrintf("WorldEditor::createConvexShapeFrom - Not a polyhedral object!");
      return nullptr;
   }
   if (body->planeList.empty())
   {
      Con::errorPrintf("WorldEditor::createConvexShapeFrom - Object returned no valid polyhedron");
      return nullptr;
   }
   ConvexShape* shape = new ConvexShape();
   StringTableEntry surfaceField = gInternTable->intern("surface");
   for (const PlaneF& plane : body->planeList)
   {
      const Point3F normal(plane.x, plane.y, plane.z);
      MatrixF basis;
      // The basis is built around the reversed normal, so the surface faces the opposite way to
      // the polyhedron's plane.
      MathUtils::orthonormalBasisFromVector(-normal, &basis);
      RotationQuatF rotation;
      rotation.setFromMatrix(basis);
      // Points on the plane satisfy normal · p + d = 0, so for a unit normal this is the plane's
      // point nearest the origin. Normal (0, 0, 1) with d = -2 gives (0, 0, 2).
      const Point3F position = normal * -plane.d;
      char text[256];
      std::snprintf(text, sizeof(text), "%g %g %g %g %g %g %g", rotation.x, rotation.y, rotation.z,
                    rotation.w, position.x, position.y, position.z);
      // The same field is stored once per plane, as four rotation numbers and then three position
      // numbers. This relies on the field adding a surface with each store rather than replacing
      // the last one.
      shape->storeFieldValue(surfaceField, nullptr, text);
   }
   // The planes are in the polyhedron's own space, so the shape takes the source object's
   // transform and scale to cover the same place.
   shape->setTransform(polyObject->transformRef());
   shape->setScale(polyObject->getScale());
   if (!shape->registerWithSim())
   {
      Con::errorPrintf("WorldEditor::createConvexShapeFrom - Could not register ConvexShape!");
      delete shape;
      return nullptr;
   }
   return shape;
}

SceneObject* WorldEditor::createPolyhedralObject(const char* className, SceneObject* provider)
{
   if (!provider)
   {
      Con::errorPrintf("WorldEditor::createPolyhedralObject - Invalid geometry provider!");
      return nullptr;
   }
   if (!className || !*className)
   {
      Con::errorPrintf("WorldEditor::createPolyhedralObject - Invalid class name");
      return nullptr;
   }
   ConsoleObject* made = AbstractClassRep::createInstanceByName(className);
   // The cast gives null both when no instance was made and when the class makes something other
   // than a scene object; deleting a null pointer in the first case does nothing.
   SceneObject* object = dynamic_cast<SceneObject*>(made);
   if (!object)
   {
      // A class that makes no scene object cannot take the geometry either.
      delete made;
      Con::errorPrintf("WorldEditor::createPolyhedralObject - No such class: %s", className);
      return nullptr;
   }

   // Kept as copies, because the provider is moved to the identity transform and unit scale for
   // the extraction. Its geometry then comes out in its own space, without the placement that the
   // new object is given separately below.
   const MatrixF transform = provider->transformRef();
   const Point3F scale = provider->getScale();
   provider->setTransform(MatrixF());
   provider->setScale(Point3F(1.0f, 1.0f, 1.0f));
   OptimizedPolyList polys;
   const Box3F& box = provider->getObjBox();
   // The sphere encloses the object box: its centre, with half the diagonal as radius. A box from
   // (-1, -1, -1) to (1, 1, 1) gives a radius of about 1.73.
   const SphereF sphere((box.minExtents + box.maxExtents) * 0.5f,
                        (box.maxExtents - box.minExtents).len() * 0.5f);
   polys.setObjectTransform(provider->transformRef(), provider->getScale());
   provider->fillPolyList(3, &polys, box, sphere);
   // The provider is put back before the result is checked, so the failure return below also
   // leaves it where it was.
   provider->setTransform(transform);
   provider->setScale(scale);
   if (polys.hasNoPolys())
   {
      delete object;
      Con::errorPrintf("WorldEditor::createPolyhedralObject - Failed to extract geometry!");
      return nullptr;
   }

   Polyhedron body;
   polys.buildPolyhedron(body);
   char text[256];
   StringTableEntry pointField = gInternTable->intern("point");
   StringTableEntry planeField = gInternTable->intern("plane");
   StringTableEntry edgeField = gInternTable->intern("edge");
   // Points, planes and edges are stored in list order, and that order must be kept: an edge names
   // its two faces and two vertices by index.
   for (const Point3F& point : body.pointList)
   {
      std::snprintf(text, sizeof(text), "%g %g %g", point.x, point.y, point.z);
      object->storeFieldValue(pointField, nullptr, text);
   }
   for (const PlaneF& plane : body.planeList)
   {
      std::snprintf(text, sizeof(text), "%g %g %g %g", plane.x, plane.y, plane.z, plane.d);
      object->storeFieldValue(planeField, nullptr, text);
   }
   for (const Polyhedron::Edge& edge : body.edgeList)
   {
      std::snprintf(text, sizeof(text), "%i %i %i %i ", S32(edge.face[0]), S32(edge.face[1]),
                    S32(edge.vertex[0]), S32(edge.vertex[1]));
      object->storeFieldValue(edgeField, nullptr, text);
   }
   // The new object takes the provider's original placement, so the geometry in object space lands
   // where the provider shows it.
   object->setTransform(transform);
   object->setScale(scale);
   // Registration comes last, once geometry and placement are set. If it fails the object is still
   // unregistered and is deleted directly.
   if (!object->registerWithSim())
   {
      Con::errorPrintf("WorldEditor::createPolyhedralObject - Failed to register object!");
      delete object;
      return nullptr;
   }
   return object;
}
