/*
 * Lets a designer select, transform, reshape, create, duplicate and delete the walls, objects and
 * triggers of the running match. The selection is a list of raw pointers, and for a single element
 * one of the typed pointers (selectedWall, elementObject with selectedScenery, selectedTrigger)
 * points at it too; dropVanishedSelection checks them against the live lists. New selections go
 * through selectObjects, which first leaves point mode and then tells the scripts. In point mode
 * the handles refer by index to control edges or outline points, so they are rebuilt after points
 * are inserted or removed. A script callback may delete the editor, so a false result means that
 * no member may be touched any more.
 */
#include "game/levelgen/editors/wallBaseEditor.h"

#include "console/console.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/levelgen/editors/wallBaseEditorScene.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/world/angleGeometry.h"
#include "game/world/encounterLight.h"
#include "game/world/gameTerrain.h"
#include "game/world/objectBase.h"
#include "game/world/sceneryObject.h"
#include "game/world/wallBase.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

namespace
{
using WallBaseEditorScene::matchManager;
using WallBaseEditorScene::currentState;
using WallBaseEditorScene::currentTerrain;
using WallBaseEditorScene::currentEncounter;
using WallBaseEditorScene::transformPoint;
using WallBaseEditorScene::rebuildCellsOverGameZone;

// Compares addresses without reading the item, so it can be asked about a pointer whose object is
// already gone.
template<class T, class U> bool listed(const Vector<T*>& list, const U* item)
{
   for (T* each : list)
      if (each == item)
         return true;
   return false;
}

bool wallListed(const ObjectBase* object)
{
   GameTerrain* terrain = currentTerrain();
   return terrain && listed(terrain->walls, object);
}

bool objectListed(const ObjectBase* object)
{
   TurnState* state = currentState();
   return state && listed(state->objects, object);
}

bool triggerListed(const GameTrigger* trigger)
{
   Encounter* encounter = currentEncounter();
   return encounter && listed(encounter->triggers, trigger);
}

// The position in the encounter's list serves as the trigger's number for scripts; -1 means that
// there is no encounter or the trigger is not listed.
S32 triggerIndex(const GameTrigger* trigger)
{
   Encounter* encounter = currentEncounter();
   if (!encounter)
      return -1;
   for (U32 i = 0; i < encounter->triggers.size(); i++)
      if (encounter->triggers[i] == trigger)
         return S32(i);
   return -1;
}

// An 8 by 8 square centred on the point: (100, 50) gives the corner (96, 46).
RectF handleRectAround(const Point2F& p)
{
   return RectF(p.x - 4.0f, p.y - 4.0f, 8.0f, 8.0f);
}

/// Wall and scenery objects transform their local points by position, rotation and scale.
MatrixF objectTransform(const ObjectBase& object)
{
   return GameMath::placementTransform(object.rotation, object.scale, object.position);
}

/// The object's own reaction to a direct change of its transform.
void objectMoved(ObjectBase& object)
{
   if (object.objectType == OT_SceneryObject)
      static_cast<SceneryObject&>(object).rebuildCollision();
   object.updateWorldRect();
   if (object.isWall())
   {
      // The world edges follow from the transform, so they are rebuilt after a move and the wall's
      // rect is refreshed once more after them.
      WallBase& wall = static_cast<WallBase&>(object);
      wall.buildWorldEdges();
      wall.updateWorldRect();
   }
}

// Closed means that the last edge ends within 0.0001 of where the first one starts, measured in
// the wall's local coordinates. A wall without edges counts as open, which also keeps last() away
// from an empty list.
bool wallIsClosed(const WallBase& wall)
{
   if (wall.controlEdges.empty())
      return false;
   const Point2F d = wall.controlEdges[0].start - wall.controlEdges.last().end;
   return d.len() <= 0.0001f;
}

// The result lives in one shared buffer and is overwritten by the next call, so use it before
// calling again. Sixteen bytes hold the longest value, -2147483648, with its terminator.
const char* intText(S32 value)
{
   static char buffer[16];
   snprintf(buffer, sizeof(buffer), "%d", value);
   return buffer;
}
} // namespace

void bumpGeometryStamp()
{
   if (GameTerrain* terrain = currentTerrain())
      terrain->takeNewRevision();
}

// Rounds towards zero to a multiple of g: with a grid of 16, 37.9 becomes 32 and -37 becomes -32.
// A grid of 0 just drops the fraction, which also avoids a modulo by zero.
F32 snapToGrid(F32 v, S32 g)
{
   // Infinities, NaN and values too large for a signed 32-bit integer come back unchanged, because
   // converting them would be undefined. The limit is the largest float below 2 to the power 31.
   if (!std::isfinite(v) || std::fabs(v) >= 2147483520.0f)
      return v;
   const S32 t = S32(v);
   if (g == 0)
      return F32(t);
   return F32(t - t % g);
}

// --- selection entries -------------------------------------------------------------------------------------

void EditorSelectionEntry::captureStart()
{
   // An object takes precedence over a trigger, and an entry with neither keeps its old start
   // values. These values are the base for startTransformMatrix and restoreStartTransform.
   if (object)
   {
      startPosition = object->position;
      startRotation = object->rotation;
      startScale = object->scale;
   }
   else if (trigger)
   {
      startPosition = trigger->offset;
      startRotation = trigger->rotation;
      startScale = trigger->scale;
   }
}

// Uses the captured values, not the live ones, so the result stays the same while the element is
// being moved.
MatrixF EditorSelectionEntry::startTransformMatrix() const
{
   return GameMath::placementTransform(startRotation, startScale, startPosition);
}

// Splits the matrix into the position, angle in degrees and scale that elements store. Scale is
// the length of the first two columns, so (0, 2, 0) and (-3, 0, 0) give a scale of 2 by 3; being
// lengths, the scales are never negative.
void EditorSelectionEntry::applyTransform(const MatrixF& matrix)
{
   Point3F columns[2];
   F32 lengths[2];
   for (S32 c = 0; c < 2; c++)
   {
      columns[c] = matrix.getColumn(U32(c));
      const F32 squared =
          columns[c].x * columns[c].x + columns[c].y * columns[c].y + columns[c].z * columns[c].z;
      // A column whose components are all about 0.01 or smaller counts as having length zero, so
      // the division below never works on a tiny length.
      lengths[c] = (columns[c].x * columns[c].x <= 0.0001f && columns[c].y * columns[c].y <= 0.0001f &&
                    columns[c].z * columns[c].z <= 0.0001f)
                       ? 0.0f
                       : std::sqrt(squared);
   }
   // A collapsed column carries no direction: the rotation then reads as 0.
   F32 radians = 0.0f;
   if (lengths[0] > 0.0f && lengths[1] > 0.0f)
   {
      MatrixF unit;
      // The scale is divided out and the third column set to the z axis, so that the angle is read
      // from a plain rotation in the plane.
      unit.setColumn(0, columns[0] / lengths[0]);
      unit.setColumn(1, columns[1] / lengths[1]);
      unit.setColumn(2, Point3F(0.0f, 0.0f, 1.0f));
      radians = unit.extractEuler().z;
   }
   const F32 degrees = radians * 180.0f / 3.1415927f;
   const Point3F translation = matrix.getPosition();
   const Point2F position(translation.x, translation.y);
   place(position, degrees, Point2F(lengths[0], lengths[1]));
}

// Needs an earlier captureStart. It goes through place, so the derived geometry returns along with
// the transform.
void EditorSelectionEntry::restoreStartTransform()
{
   place(startPosition, startRotation, startScale);
}

// applyTransform and restoreStartTransform both end here, so that a written transform is followed
// by the rebuild of whatever depends on it. A trigger keeps its position in offset.
void EditorSelectionEntry::place(const Point2F& position, F32 degrees, const Point2F& scale)
{
   if (object)
   {
      object->position = position;
      object->rotation = degrees;
      object->scale = scale;
      objectMoved(*object);
   }
   else if (trigger)
   {
      trigger->offset = position;
      trigger->rotation = degrees;
      trigger->scale = scale;
      trigger->rebuildVolume();
   }
}

// --- the editor --------------------------------------------------------------------------------------------

WallBaseEditor::WallBaseEditor() = default;

WallBaseEditor::~WallBaseEditor() = default;

// A null argument raises the callback without one. On false the caller must return at once,
// because the editor itself may be gone.
bool WallBaseEditor::raise(const char* method, const char* argument)
{
   return argument ? raiseCallback(method, argument) : raiseCallback(method);
}

// Removes entries and typed pointers whose element is no longer in the live lists, and ends point
// editing if the edited element is among them. Walls and objects belong to the turn state and
// triggers to the encounter, so the two groups are checked against separate serials. Run it before
// the selection is used after a rewind.
void WallBaseEditor::dropVanishedSelection()
{
   TurnState* state = currentState();
   Encounter* encounter = currentEncounter();
   const S32 stateSerial = state ? state->serial : -1;
   const U32 encounterSerial = encounter ? encounter->serial : 0;
   // A new object can be allocated at an old one's address, and the list lookup alone would then
   // accept the wrong one. When the serial has changed, the old pointers are therefore dropped
   // without a lookup. The serials are stored right away, so the next call compares with this one.
   const bool stateReplaced = stateSerial != mCheckedStateSerial;
   const bool encounterReplaced = encounterSerial != mCheckedEncounterSerial;
   mCheckedStateSerial = stateSerial;
   mCheckedEncounterSerial = encounterSerial;
   // Walks backwards so that an erase does not shift entries still to be checked.
   for (S32 i = S32(selection.size()) - 1; i >= 0; i--)
   {
      const EditorSelectionEntry& entry = selection[U32(i)];
      bool present = entry.object
                         ? (!stateReplaced && (wallListed(entry.object) || objectListed(entry.object)))
                         : (entry.trigger ? !encounterReplaced && triggerListed(entry.trigger) : false);
      if (!present)
         selection.erase(U32(i));
   }
   bool editedGone = false;
   if (selectedWall && (stateReplaced || !wallListed(selectedWall)))
   {
      selectedWall = nullptr;
      editedGone = true;
   }
   if (elementObject && (stateReplaced || !objectListed(elementObject)))
   {
      elementObject = nullptr;
      // selectedScenery is the same object as elementObject, so the two are cleared together.
      // Other objects have no editable points, so losing one does not end point editing.
      if (selectedScenery)
         editedGone = true;
      selectedScenery = nullptr;
   }
   if (selectedTrigger && (encounterReplaced || !triggerListed(selectedTrigger)))
   {
      selectedTrigger = nullptr;
      editedGone = true;
   }
   // The typed pointers may be set only while exactly one element is selected.
   if (selection.size() != 1)
   {
      selectedWall = nullptr;
      elementObject = nullptr;
      selectedScenery = nullptr;
      selectedTrigger = nullptr;
   }
   if (editedGone)
   {
      // The handles index into the lost element's points, so they go too. The mode is reset
      // directly, since setEditMode would try to finish and reselect the element; scripts get no
      // onModeChanged for this.
      clearPointEditing();
      editMode = 0;
   }
}

// selectedPoints holds indices into pointHandles, so the two must be emptied together. An
// activeControlPoint of -1 means none.
void WallBaseEditor::clearPointEditing()
{
   pointHandles.clear();
   selectedPoints.clear();
   activeControlPoint = -1;
}

// The cast gives null for trigger entries and for objects that are not walls, so both are skipped.
Vector<WallBase*> WallBaseEditor::selectedWalls() const
{
   Vector<WallBase*> walls;
   for (const EditorSelectionEntry& entry : selection)
      if (WallBase* wall = dynamic_cast<WallBase*>(entry.object))
         walls.push_back(wall);
   return walls;
}

// The union of the elements' world rects: (0, 0, 10, 10) and (20, 5, 10, 10) give (0, 0, 30, 15).
// Without an element the limits stay at their start values and the extents come out negative.
RectF WallBaseEditor::getSelectionBounds() const
{
   F32 minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
   for (const EditorSelectionEntry& entry : selection)
   {
      RectF r;
      if (entry.object)
         r = entry.object->worldRect;
      else if (entry.trigger)
         r = entry.trigger->rect;
      else
         continue;
      minX = std::min(minX, r.point.x);
      minY = std::min(minY, r.point.y);
      maxX = std::max(maxX, r.point.x + r.extent.x);
      maxY = std::max(maxY, r.point.y + r.extent.y);
   }
   return RectF(minX, minY, maxX - minX, maxY - minY);
}

void WallBaseEditor::refreshSelectionRect()
{
   if (selection.empty())
      return;
   RectF bounds = getSelectionBounds();
   setElementRect(bounds);
   rebuildCellsOverGameZone();
}

// Expects an entry with an object or a trigger, which selectObjects checks. It sets the matching
// typed pointer, clears the others, and raises the callback last, because the callback may delete
// the editor.
bool WallBaseEditor::selectSingle(const EditorSelectionEntry& given)
{
   EditorSelectionEntry entry = given;
   entry.captureStart();
   selection.clear();
   selection.push_back(entry);
   RectF bounds = getSelectionBounds();
   // Walls are objects as well, so they must be tested first; otherwise they would be announced as
   // plain objects.
   if (WallBase* wall = dynamic_cast<WallBase*>(entry.object))
   {
      selectedWall = wall;
      elementObject = nullptr;
      selectedScenery = nullptr;
      selectedTrigger = nullptr;
      setElementRect(bounds);
      // Copied after setElementRect, so that a drag starts from the rect the setter left in
      // elementRect, not from the raw bounds.
      dragStartRect = elementRect;
      return raise("onWallSelected", intText(wall->id));
   }
   if (entry.object)
   {
      elementObject = entry.object;
      selectedScenery =
          entry.object->objectType == OT_SceneryObject ? static_cast<SceneryObject*>(entry.object) : nullptr;
      selectedWall = nullptr;
      selectedTrigger = nullptr;
      setElementRect(bounds);
      dragStartRect = elementRect;
      return raise("onObjectsSelected", intText(entry.object->id));
   }
   selectedTrigger = entry.trigger;
   selectedWall = nullptr;
   elementObject = nullptr;
   selectedScenery = nullptr;
   setElementRect(bounds);
   dragStartRect = elementRect;
   // Scripts get a trigger's index in the encounter's list, while walls and objects are announced
   // by id.
   return raise("onTriggerSelected", intText(triggerIndex(entry.trigger)));
}

bool WallBaseEditor::selectObjects(const Vector<EditorSelectionEntry>& given)
{
   // The list may be the selection itself: work on a copy.
   const Vector<EditorSelectionEntry> list = given;
   // Must run before the new selection is stored, because leaving point mode finishes the old
   // element through the old pointers.
   if (!setEditMode(0))
      return false;
   activeHandle = 8;
   rotateMode = false;
   pressedInside = false;
   if (list.size() == 1)
   {
      // A lone entry with neither object nor trigger empties the selection without an
      // onObjectsSelected callback.
      if (list[0].object || list[0].trigger)
         return selectSingle(list[0]);
      selectedWall = nullptr;
      elementObject = nullptr;
      selectedScenery = nullptr;
      selectedTrigger = nullptr;
      selection.clear();
      return true;
   }
   selection = list;
   selectedWall = nullptr;
   elementObject = nullptr;
   selectedScenery = nullptr;
   selectedTrigger = nullptr;
   // An empty list and a group are both announced without an argument. The callback may change the
   // selection, so the bounds and start transforms below are read from the member, not from the
   // local list.
   if (!raise("onObjectsSelected"))
      return false;
   RectF bounds = getSelectionBounds();
   setElementRect(bounds);
   dragStartRect = elementRect;
   for (EditorSelectionEntry& entry : selection)
      entry.captureStart();
   return true;
}

// Brings the derived data in line with the edited points: world edges for a wall, volume for a
// trigger, collision for scenery. The wall's rect is refreshed both before and after its edges are
// built.
void WallBaseEditor::finishEditedElement()
{
   if (selectedWall)
   {
      selectedWall->updateWorldRect();
      selectedWall->buildWorldEdges();
      selectedWall->updateWorldRect();
   }
   if (selectedTrigger)
      selectedTrigger->rebuildVolume();
   if (selectedScenery)
      selectedScenery->rebuildCollision();
}

// Switches between whole elements (0) and point editing (1). Leaving point mode finishes the
// edited element and selects it again as a whole. The result tells whether the editor still
// exists, not whether the mode changed.
bool WallBaseEditor::setEditMode(S32 mode)
{
   refreshSelectionRect();
   rotateMode = false;
   pressedInside = false;
   if (mode != 0)
   {
      // Point mode needs a single wall, trigger or scenery object. A refused request still returns
      // true, because the editor is alive.
      if (mode != 1 || !(selectedWall || selectedTrigger || selectedScenery))
         return true;
      // The handles are made from the outline, so it has to exist before they are built.
      if (selectedScenery)
         selectedScenery->ensureOutline();
      rebuildPointHandles();
   }
   const S32 oldMode = editMode;
   if (mode == 0 && oldMode == 1)
   {
      finishEditedElement();
      // Set before the reselection below, because selectObjects calls setEditMode(0) again. With
      // the mode still at 1 that call would enter this branch and recurse without end.
      editMode = 0;
      // Held in locals, because selectObjects resets the members and its callbacks may select
      // something else.
      WallBase* wall = selectedWall;
      GameTrigger* trigger = selectedTrigger;
      SceneryObject* scenery = selectedScenery;
      if (wall)
      {
         EditorSelectionEntry entry;
         entry.object = wall;
         if (!selectObjects({entry}))
            return false;
      }
      // A callback from a reselection above may have removed the element, so it is looked up again
      // before reuse.
      if (trigger && triggerListed(trigger))
      {
         EditorSelectionEntry entry;
         entry.trigger = trigger;
         if (!selectObjects({entry}))
            return false;
      }
      if (scenery && objectListed(scenery))
      {
         EditorSelectionEntry entry;
         entry.object = scenery;
         if (!selectObjects({entry}))
            return false;
      }
      clearPointEditing();
   }
   if (oldMode == 1 && selectedScenery)
      if (SceneryEntry* entry = selectedScenery->getEntry())
         entry->orientOutline();
   // Scripts can hear onModeChanged more than once when point mode ends, since the reselection
   // above also passes through here.
   editMode = mode;
   return raise("onModeChanged", intText(mode));
}

// --- point handles -----------------------------------------------------------------------------------------

Vector<Point2F>* WallBaseEditor::editedOutline() const
{
   if (selectedTrigger)
      return &selectedTrigger->outline;
   // A wall is shaped by control edges and has no outline, so callers must be ready for null.
   if (selectedWall)
      return nullptr;
   if (selectedScenery)
      if (SceneryEntry* entry = selectedScenery->getEntry())
         return &entry->outline;
   return nullptr;
}

MatrixF WallBaseEditor::elementTransform() const
{
   if (selectedWall)
      return objectTransform(*selectedWall);
   if (selectedTrigger)
      return selectedTrigger->getTransform();
   if (selectedScenery)
      return objectTransform(*selectedScenery);
   return MatrixF();
}

// Builds the clickable squares in world space, each with the index of the point it stands for. The
// indices are plain list positions, so run this again whenever points are added or removed.
void WallBaseEditor::rebuildPointHandles()
{
   pointHandles.clear();
   if (selectedTrigger || (!selectedWall && selectedScenery))
   {
      Vector<Point2F>* outline = editedOutline();
      if (!outline)
         return;
      const MatrixF matrix =
          selectedTrigger ? selectedTrigger->getTransform() : objectTransform(*selectedScenery);
      for (U32 i = 0; i < outline->size(); i++)
      {
         PointHandle handle;
         handle.outlinePoint = S32(i);
         handle.pointRect = handleRectAround(transformPoint(matrix, (*outline)[i]));
         pointHandles.push_back(handle);
      }
      return;
   }
   if (!selectedWall)
      return;
   const MatrixF matrix = objectTransform(*selectedWall);
   const Vector<WallControlEdge>& edges = selectedWall->controlEdges;
   const bool closed = wallIsClosed(*selectedWall);
   for (U32 i = 0; i < edges.size(); i++)
   {
      PointHandle handle;
      // edgeFrom is the edge that starts at the point and edgeTo the one that ends there. In a
      // closed wall of four edges handle 0 has edges 0 and 3, and handle 2 has edges 2 and 1. The
      // first point of an open wall has no incoming edge, so edgeTo is -1 and there is no second
      // control square.
      handle.edgeFrom = S32(i);
      handle.edgeTo = i > 0 ? S32(i) - 1 : (closed ? S32(edges.size()) - 1 : -1);
      handle.pointRect = handleRectAround(transformPoint(matrix, edges[i].start));
      handle.control1Rect = handleRectAround(transformPoint(matrix, edges[i].control1));
      if (handle.edgeTo >= 0)
         handle.control2Rect = handleRectAround(transformPoint(matrix, edges[U32(handle.edgeTo)].control2));
      pointHandles.push_back(handle);
   }
}

// With from set it returns the edge leaving the handle's point, otherwise the one arriving. Null
// covers no wall, a bad handle and a missing incoming edge. The pointer reaches into controlEdges
// and is good until that list changes.
WallControlEdge* WallBaseEditor::handleEdge(S32 handle, bool from) const
{
   if (!selectedWall || handle < 0 || handle >= S32(pointHandles.size()))
      return nullptr;
   const S32 index = from ? pointHandles[U32(handle)].edgeFrom : pointHandles[U32(handle)].edgeTo;
   if (index < 0 || index >= S32(selectedWall->controlEdges.size()))
      return nullptr;
   return &selectedWall->controlEdges[U32(index)];
}

// The counterpart of handleEdge for triggers and scenery; for a wall it returns null, since
// editedOutline does. The pointer is good until the outline changes size.
Point2F* WallBaseEditor::handleOutlinePoint(S32 handle) const
{
   Vector<Point2F>* outline = editedOutline();
   if (!outline || handle < 0 || handle >= S32(pointHandles.size()))
      return nullptr;
   const S32 index = pointHandles[U32(handle)].outlinePoint;
   if (index < 0 || index >= S32(outline->size()))
      return nullptr;
   return &(*outline)[U32(index)];
}

// which selects the point itself (0), the control point of the edge leaving it (1) or of the edge
// arriving (2). Outline points have no controls, so for them just 0 works. On false, world is left
// untouched.
bool WallBaseEditor::handleLocation(S32 handle, S32 which, Point2F& world) const
{
   const MatrixF matrix = elementTransform();
   if (selectedWall)
   {
      WallControlEdge* from = handleEdge(handle, true);
      WallControlEdge* to = handleEdge(handle, false);
      if (which == 0 && from)
         world = transformPoint(matrix, from->start);
      else if (which == 1 && from)
         world = transformPoint(matrix, from->control1);
      else if (which == 2 && to)
         world = transformPoint(matrix, to->control2);
      else
         return false;
      return true;
   }
   Point2F* point = which == 0 ? handleOutlinePoint(handle) : nullptr;
   if (!point)
      return false;
   world = transformPoint(matrix, *point);
   return true;
}

// An index out of range, such as -1, clears the point selection; a valid one is added unless
// already present. Either way no control point stays active.
void WallBaseEditor::selectPoint(S32 index)
{
   if (index < 0 || index >= S32(pointHandles.size()))
      selectedPoints.clear();
   else if (std::find(selectedPoints.begin(), selectedPoints.end(), U32(index)) == selectedPoints.end())
      selectedPoints.push_back(U32(index));
   activeControlPoint = -1;
}

// --- inserting and removing points -------------------------------------------------------------------------

namespace
{
/// The chosen indices a of a sorted outline selection whose next index is a + 1, and the last one
/// when it is the outline's last point and the first index is 0.
Vector<S32> outlineMidpointStarts(const Vector<S32>& sorted, S32 count)
{
   // For the selection 0, 1, 3 of a four-point outline the result is 0 and 3: the pair 0 and 1,
   // and the closing pair 3 and 0. The closing one is appended last, so the list stays ascending.
   Vector<S32> chosen;
   for (U32 k = 0; k + 1 < sorted.size(); k++)
      if (sorted[k + 1] == sorted[k] + 1)
         chosen.push_back(sorted[k]);
   if (!sorted.empty() && sorted.last() == count - 1 && sorted[0] == 0 && count > 1)
      chosen.push_back(sorted.last());
   return chosen;
}

// Works from the highest index down, so an insertion does not shift the starts still to come. For
// the square (0, 0), (10, 0), (10, 10), (0, 10) with starts 0 and 3, (0, 5) goes in at the end
// first, then (5, 0) at index 1. The ends are copied, because inserting may move the storage.
void insertOutlineMidpoints(Vector<Point2F>& outline, const Vector<S32>& chosen)
{
   for (S32 k = S32(chosen.size()) - 1; k >= 0; k--)
   {
      const S32 a = chosen[U32(k)];
      const Point2F p = outline[U32(a)];
      const Point2F q = outline[U32(a + 1 >= S32(outline.size()) ? 0 : a + 1)];
      outline.insert(U32(a + 1), p + (q - p) * 0.5f);
   }
}
} // namespace

// Takes handle indices and adds a point halfway between selected neighbours. Indices out of range
// are ignored. On a wall a single selected point is enough and splits the edge that starts there,
// while outlines need a neighbouring pair.
void WallBaseEditor::insertMidpoints(const Vector<S32>& given)
{
   if (!selectedWall && !selectedTrigger && !selectedScenery)
      return;
   Vector<S32> sorted;
   for (S32 index : given)
      if (index >= 0 && index < S32(pointHandles.size()))
         sorted.push_back(index);
   std::sort(sorted.begin(), sorted.end());
   if (selectedWall)
   {
      if (sorted.empty())
         return;
      Vector<S32> edges;
      for (U32 k = 0; k < sorted.size(); k++)
      {
         // Pairs each selected handle with the next, the last with the first, and looks for the
         // edge they share. With handles 0 and 1 both pairings find edge 0, which is why
         // duplicates are filtered below.
         const PointHandle& a = pointHandles[U32(sorted[k])];
         const PointHandle& b = pointHandles[U32(sorted[(k + 1) % sorted.size()])];
         S32 shared = -1;
         if (a.edgeFrom >= 0 && (a.edgeFrom == b.edgeFrom || a.edgeFrom == b.edgeTo))
            shared = a.edgeFrom;
         else if (b.edgeFrom >= 0 && b.edgeFrom == a.edgeTo)
            shared = b.edgeFrom;
         if (shared >= 0 && shared < S32(selectedWall->controlEdges.size()) &&
             std::find(edges.begin(), edges.end(), shared) == edges.end())
            edges.push_back(shared);
      }
      std::sort(edges.begin(), edges.end());
      // Splitting from the highest index down keeps the remaining indices valid.
      for (S32 k = S32(edges.size()) - 1; k >= 0; k--)
      {
         const U32 index = U32(edges[U32(k)]);
         WallControlEdge old = selectedWall->controlEdges[index];
         // The midpoint of the straight line between the ends: (0, 0) to (10, 0) splits at (5, 0).
         // Both halves get their control points on their own ends, so they come out straight even
         // if the edge was curved. The second half keeps the old subdivisions and flag.
         const Point2F middle = old.start + (old.end - old.start) * 0.5f;
         WallControlEdge first;
         first.start = old.start;
         first.end = middle;
         first.control1 = old.start;
         first.control2 = middle;
         first.subdivisions = 8;
         first.flag = 0;
         WallControlEdge& second = old;
         second.start = middle;
         second.control1 = middle;
         second.control2 = second.end;
         // The second half replaces the old edge and the first is inserted before it, so the edges
         // still run in order.
         selectedWall->controlEdges[index] = second;
         selectedWall->controlEdges.insert(index, first);
      }
      selectedWall->worldEdges.clear();
      selectedWall->buildWorldEdges();
   }
   else if (selectedTrigger)
   {
      if (sorted.size() < 2)
         return;
      insertOutlineMidpoints(selectedTrigger->outline,
                             outlineMidpointStarts(sorted, S32(selectedTrigger->outline.size())));
      selectedTrigger->rebuildVolume();
   }
   else
   {
      SceneryEntry* entry = selectedScenery->getEntry();
      if (!entry || entry->outline.size() < 2)
         return;
      insertOutlineMidpoints(entry->outline, outlineMidpointStarts(sorted, S32(entry->outline.size())));
      // The outline belongs to the scenery entry, not to this object, so the rebuild goes by
      // scenery index.
      if (DedavudeZozoroz* manager = matchManager())
         manager->rebuildSceneryCollision(selectedScenery->sceneryIndex);
   }
   // The old handles and point selection refer to positions from before the insertion.
   clearPointEditing();
   rebuildPointHandles();
}

// Takes handle indices; bad ones and duplicates are dropped from the working list. For a wall a
// point is removed by merging its two edges, for an outline by erasing the point.
void WallBaseEditor::removePoints(const Vector<S32>& given)
{
   if (!selectedWall && !selectedTrigger && !selectedScenery)
      return;
   Vector<S32> sorted;
   for (S32 index : given)
      if (index >= 0 && index < S32(pointHandles.size()) &&
          std::find(sorted.begin(), sorted.end(), index) == sorted.end())
         sorted.push_back(index);
   std::sort(sorted.begin(), sorted.end());
   if (selectedWall)
   {
      Vector<WallControlEdge>& edges = selectedWall->controlEdges;
      // Three edges must remain: five edges with two points given pass, four with two are refused
      // with a warning. The signed arithmetic keeps the difference from wrapping when more points
      // are given than there are edges.
      if (S32(edges.size()) - S32(given.size()) < 3)
      {
         Con::warnPrintf("Trying to make a non-poly wall");
         return;
      }
      Vector<S32> removed;
      for (S32 index : sorted)
      {
         const PointHandle& handle = pointHandles[U32(index)];
         // Merging needs an edge on both sides, so the first point of an open wall is left alone.
         if (handle.edgeFrom < 0 || handle.edgeTo < 0 || handle.edgeFrom >= S32(edges.size()) ||
             handle.edgeTo >= S32(edges.size()))
            continue;
         // An edge already marked for removal must not take part in another merge, or the join
         // would be lost when it is erased.
         if (std::find(removed.begin(), removed.end(), handle.edgeFrom) != removed.end() ||
             std::find(removed.begin(), removed.end(), handle.edgeTo) != removed.end())
            continue;
         removed.push_back(handle.edgeFrom);
         // The arriving edge takes over the end of the leaving one and becomes straight: A to B
         // and B to C turn into A to C. The leaving edge is erased after the loop, so the handles'
         // indices stay valid meanwhile.
         WallControlEdge& to = edges[U32(handle.edgeTo)];
         to.end = edges[U32(handle.edgeFrom)].end;
         to.control1 = to.start;
         to.control2 = to.end;
      }
      std::sort(removed.begin(), removed.end());
      for (S32 k = S32(removed.size()) - 1; k >= 0; k--)
         edges.erase(U32(removed[U32(k)]));
      selectedWall->worldEdges.clear();
      selectedWall->buildWorldEdges();
   }
   else
   {
      Vector<Point2F>* outline = editedOutline();
      if (!outline)
         return;
      if (S32(outline->size()) - S32(given.size()) < 3)
      {
         Con::warnPrintf("Trying to make a non-poly trigger");
         return;
      }
      // The list is sorted and free of duplicates, so erasing from the back removes exactly the
      // points meant.
      for (S32 k = S32(sorted.size()) - 1; k >= 0; k--)
      {
         const S32 point = pointHandles[U32(sorted[U32(k)])].outlinePoint;
         if (point >= 0 && point < S32(outline->size()))
            outline->erase(U32(point));
      }
      if (selectedTrigger)
         selectedTrigger->rebuildVolume();
      else if (DedavudeZozoroz* manager = matchManager())
         manager->rebuildSceneryCollision(selectedScenery->sceneryIndex);
   }
   clearPointEditing();
   rebuildPointHandles();
}

// --- creating, deleting, duplicating -----------------------------------------------------------------------

void WallBaseEditor::createNewBlock(F32 x, F32 y, F32 w, F32 h)
{
   GameTerrain* terrain = currentTerrain();
   if (!terrain)
      return;
   WallBase* wall = new WallBase(false, 0);
   wall->setRect(RectF(x, y, w, h));
   // A rect with a diagonal under 0.1, as from a click without a drag, becomes 32 by 32.
   if (Point2F(w, h).len() < 0.1f)
      wall->setRect(RectF(x, y, 32.0f, 32.0f));
   // The id is the wall's position in the list, so it is taken before the wall is appended.
   wall->id = S32(terrain->walls.size());
   terrain->walls.push_back(wall);
   // The outline, edges and rect must be ready before selectObjects, which reads the wall's world
   // rect for the bounds.
   wall->makeRectangleOutline();
   wall->buildWorldEdges();
   wall->updateWorldRect();
   EditorSelectionEntry entry;
   entry.object = wall;
   if (!selectObjects({entry}))
      return;
   rebuildCellsOverGameZone();
   bumpGeometryStamp();
}

void WallBaseEditor::createNewTrigger(F32 x, F32 y, F32 w, F32 h, const char* name)
{
   Encounter* encounter = currentEncounter();
   if (!encounter)
      return;
   // A diagonal under 10 gives a 10 by 10 trigger: 3 by 4 is enlarged, 6 by 8 is kept.
   if (Point2F(w, h).len() < 10.0f)
      w = h = 10.0f;
   GameTrigger* trigger = new GameTrigger(gInternTable->intern(name), RectF(x, y, w, h));
   // Listed before it is selected, so that the callback can report its index.
   encounter->pushTrigger(trigger);
   EditorSelectionEntry entry;
   entry.trigger = trigger;
   selectObjects({entry});
}

// Unlinks the selected elements from their lists, clears the selection and then frees them. The
// order matters, because clearing the selection still reads the old elements.
void WallBaseEditor::deleteSelectedBlock()
{
   if (active && !selection.empty())
   {
      GameTerrain* terrain = currentTerrain();
      TurnState* state = currentState();
      Encounter* encounter = currentEncounter();
      Vector<ObjectBase*> objects;
      Vector<GameTrigger*> triggers;
      auto selectedObject = [&](const ObjectBase* object)
      {
         for (const EditorSelectionEntry& entry : selection)
            if (!entry.trigger && entry.object == object)
               return true;
         return false;
      };
      auto selectedZone = [&](const GameTrigger* trigger)
      {
         for (const EditorSelectionEntry& entry : selection)
            if (!entry.object && entry.trigger == trigger)
               return true;
         return false;
      };
      if (terrain)
         for (S32 i = S32(terrain->walls.size()) - 1; i >= 0; i--)
            if (selectedObject(terrain->walls[U32(i)]))
            {
               objects.push_back(terrain->walls[U32(i)]);
               terrain->walls.erase(U32(i));
            }
      if (state)
         for (S32 i = S32(state->objects.size()) - 1; i >= 0; i--)
            if (selectedObject(state->objects[U32(i)]))
            {
               objects.push_back(state->objects[U32(i)]);
               state->objects.erase(U32(i));
            }
      if (encounter)
         for (S32 i = S32(encounter->triggers.size()) - 1; i >= 0; i--)
            if (selectedZone(encounter->triggers[U32(i)]))
            {
               triggers.push_back(encounter->triggers[U32(i)]);
               encounter->removeTriggerAt(U32(i));
            }
      // Leaving the old selection refreshes its bounds through the old pointers, so the elements
      // must still exist here. They are freed afterwards from the local lists, even if the
      // callback deleted the editor; members are used again only when alive is true.
      const bool alive = selectObjects({});
      for (ObjectBase* object : objects)
         object->deleteSelf();
      for (GameTrigger* trigger : triggers)
         delete trigger;
      if (!alive)
         return;
      rebuildCellsOverGameZone();
   }
   bumpGeometryStamp();
}

void WallBaseEditor::duplicateObjects()
{
   GameTerrain* terrain = currentTerrain();
   TurnState* state = currentState();
   Encounter* encounter = currentEncounter();
   // The copies are collected apart, because selectObjects replaces the selection being walked
   // here. Entries whose container is missing or whose clone fails are skipped.
   Vector<EditorSelectionEntry> copies;
   for (const EditorSelectionEntry& entry : selection)
   {
      EditorSelectionEntry copy;
      if (WallBase* wall = dynamic_cast<WallBase*>(entry.object))
      {
         if (!terrain)
            continue;
         WallBase* made = new WallBase();
         wall->copyTo(made);
         // Set after copyTo, so the copy ends up with its own list position as id.
         made->id = S32(terrain->walls.size());
         terrain->walls.push_back(made);
         copy.object = made;
      }
      else if (entry.object)
      {
         ObjectBase* made = state ? cloneObjectOfType(entry.object->objectType, entry.object) : nullptr;
         if (!made)
            continue;
         state->objects.push_back(made);
         copy.object = made;
      }
      else if (entry.trigger)
      {
         GameTrigger* made = encounter ? entry.trigger->cloneAs(entry.trigger->name) : nullptr;
         if (!made)
            continue;
         // The volume is built before the copy is selected, since the selection bounds read the
         // trigger's rect.
         made->rebuildVolume();
         encounter->pushTrigger(made);
         copy.trigger = made;
      }
      else
         continue;
      copies.push_back(copy);
   }
   selectObjects(copies);
}

// The result tells whether the index was valid, not whether the editor survived the callback; no
// member is touched after selectObjects. A negative index or a missing terrain gives the same
// error as one that is too high.
bool WallBaseEditor::setSelectedWall(S32 index)
{
   GameTerrain* terrain = currentTerrain();
   if (!terrain || index < 0 || index >= S32(terrain->walls.size()))
   {
      Con::errorPrintf("setSelectedWall: too high a number");
      return false;
   }
   EditorSelectionEntry entry;
   entry.object = terrain->walls[U32(index)];
   selectObjects({entry});
   return true;
}

// --- activation --------------------------------------------------------------------------------------------

void WallBaseEditor::onActivated()
{
   active = true;
   boxSelecting = false;
   rotateMode = false;
   pressedInside = false;
   DedavudeZozoroz* manager = matchManager();
   if (manager)
   {
      // Editing works on the state at the start of the turn, so the match is rewound before
      // anything else is looked at.
      manager->resetToTurnStart();
      manager->disablePlaying = true;
   }
   // The rewind replaced the turn state: what the selection held may be gone.
   dropVanishedSelection();
   // Reads the selection to refresh its rect, so vanished entries have to be dropped first.
   if (!setEditMode(0))
      return;
   if (manager)
      manager->levelEditorActive = true;
   // Makes ids equal list positions again: after wall 2 of five is deleted, the ids 0, 1, 3, 4
   // become 0 to 3.
   if (GameTerrain* terrain = currentTerrain())
      for (U32 i = 0; i < terrain->walls.size(); i++)
         terrain->walls[i]->id = S32(i);
   raise("onActivated");
}

void WallBaseEditor::onDeactivated()
{
   active = false;
   boxSelecting = false;
   rotateMode = false;
   pressedInside = false;
   // The selection must hold live elements before selectObjects, which still reads the old entries
   // while replacing them.
   dropVanishedSelection();
   if (!selectObjects({}))
      return;
   DedavudeZozoroz* manager = matchManager();
   if (manager)
   {
      manager->flagWallsDirty();
      // Makes the edited state the start of the turn; without it the next resetToTurnStart would
      // bring back the state from before the edits.
      manager->copyCurrentToTurnStart();
      manager->levelEditorActive = false;
      manager->disablePlaying = false;
   }
   // The walls may have changed during editing, so the lights are rebuilt once the edits are
   // final.
   if (GameTerrain* terrain = currentTerrain())
      for (EncounterLight* light : terrain->lights)
         light->rebuild(true);
   raise("onDeactivated");
}
