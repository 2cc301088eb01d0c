// The wall editor's mouse: picking and box selection of walls, zones, scenery and doors; move,
// scale and rotate drags of the selection with grid snapping; picking, box selection and drags of
// outline points and curve control points; smoothing; the low-wall toggle of the middle button and
// the script hooks of the right button.

#include "game/levelgen/editors/wallBaseEditor.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "core/util/consoleSeam.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/levelgen/editors/wallBaseEditorScene.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/simFloatEnvironment.h"
#include "game/match/turnState.h"
#include "game/planning/guiPlanCtrl.h"
#include "game/world/angleGeometry.h"
#include "game/world/gameTerrain.h"
#include "game/world/objectBase.h"
#include "game/world/sceneryObject.h"
#include "game/world/segmentHit.h"
#include "game/world/wallBase.h"
#include "gui/worldEditor/gizmo.h"
#include "math/mAngAxis.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

namespace
{
using WallBaseEditorScene::currentEncounter;
using WallBaseEditorScene::currentState;
using WallBaseEditorScene::matchManager;
using WallBaseEditorScene::rebuildCellsOverGameZone;
using WallBaseEditorScene::transformPoint;

// Read from a script variable at every event and false while unset, so a change during a drag
// takes effect at the next event.
bool modifierHeld()
{
   return Con::readBoolVariable("$editorModifier", false);
}

bool ctrlModifierHeld()
{
   return Con::readBoolVariable("$editorCtrlModifier", false);
}

/// Half-open containment of the handle and element tests.
bool strictlyInside(const RectF& r, const Point2F& p)
{
   // All four edges are excluded: for a rectangle from 0 to 8, both x = 0 and x = 8 miss, and a
   // rectangle without size holds no point.
   return r.point.x < p.x && p.x < r.point.x + r.extent.x && r.point.y < p.y && p.y < r.point.y + r.extent.y;
}

/// Containment with the edges included.
bool insideWithEdges(const RectF& r, const Point2F& p)
{
   // A zero rectangle at the origin does hold the point (0, 0), so callers must first check that a
   // handle's control point exists.
   return r.point.x <= p.x && p.x <= r.point.x + r.extent.x && r.point.y <= p.y &&
          p.y <= r.point.y + r.extent.y;
}

/// Whether r lies inside the box spanned by a and b (edges included, any corner order).
bool rectInsideBox(const RectF& r, const Point2F& a, const Point2F& b)
{
   // The box may be dragged in any direction, so its corners are sorted before the comparison.
   const F32 minX = std::min(a.x, b.x), maxX = std::max(a.x, b.x);
   const F32 minY = std::min(a.y, b.y), maxY = std::max(a.y, b.y);
   return r.point.x >= minX && r.point.y >= minY && r.point.x + r.extent.x <= maxX &&
          r.point.y + r.extent.y <= maxY;
}

bool isGameZone(const GameTrigger& trigger)
{
   // Only the first eight letters count and their case does not, so GameZone2 qualifies too.
   return trigger.name && strncasecmp(trigger.name, "gameZone", 8) == 0;
}

F32 diagonalSquared(const EditorSelectionEntry& entry)
{
   // The zone is read only when there is no object. The square serves for ordering without a root:
   // 30 by 40 gives 2500.
   const RectF r = entry.object ? entry.object->worldRect : entry.trigger->rect;
   return r.extent.x * r.extent.x + r.extent.y * r.extent.y;
}

MatrixF translation(const Point2F& p)
{
   MatrixF m;
   m.setPosition(Point3F(p.x, p.y, 0.0f));
   return m;
}

MatrixF scaling(F32 sx, F32 sy)
{
   MatrixF m;
   m.scale(Point3F(sx, sy, 1.0f));
   return m;
}

MatrixF rotationZ(F32 degrees)
{
   MatrixF m;
   // Elements keep their rotation in degrees, while the axis-angle type takes radians, so 90
   // becomes about 1.5708.
   AngAxisF(Point3F(0.0f, 0.0f, 1.0f), degrees * 3.1415927f / 180.0f).toMatrix(&m);
   return m;
}

// In the product a x b the matrix b acts on a point first, so chains built with it read from right
// to left.
MatrixF product(const MatrixF& a, const MatrixF& b)
{
   MatrixF out;
   out.mul(a, b);
   return out;
}

Point2F snapPoint(const Point2F& p, S32 g)
{
   // Snapping goes toward zero on each axis: with a grid of 10, 37 becomes 30 and -37 becomes -30.
   return Point2F(snapToGrid(p.x, g), snapToGrid(p.y, g));
}

/// The unit right-hand perpendicular (dy, -dx) of the segment a to b.
Point2F rightPerpendicular(const Point2F& a, const Point2F& b)
{
   // For the segment (0, 0) to (10, 0) this is (0, -10), which normalizes to (0, -1).
   Point2F n(b.y - a.y, -(b.x - a.x));
   n.normalizeGuarded();
   return n;
}

// Brings the data derived from an element's transform up to date, by kind of element. Anything
// that writes position or rotation directly has to call it, or picking and collision go on using
// the old place.
void finishMovedElement(const EditorSelectionEntry& entry)
{
   if (entry.trigger && !entry.object)
      entry.trigger->rebuildVolume();
   else if (entry.object && entry.object->objectType == OT_SceneryObject)
      static_cast<SceneryObject*>(entry.object)->rebuildCollision();
   else if (entry.object)
   {
      entry.object->updateWorldRect();
      if (entry.object->isWall())
      {
         static_cast<WallBase*>(entry.object)->buildWorldEdges();
         // Picking and box selection read worldRect, so a wall takes it again once its edges stand
         // in the new place.
         entry.object->updateWorldRect();
      }
   }
}
} // namespace

// --- handle layout -----------------------------------------------------------------------------------------

void WallBaseEditor::setElementRect(RectF& rect)
{
   // The parent lays out all handles and must run first, or it would overwrite the three corners
   // emptied below.
   Parent::setElementRect(rect);
   // A single scenery object (or other non-door object) can only be grabbed by its bottom-right
   // corner, its strips or its inside.
   if (elementObject && elementObject->objectType != OT_DoorObject)
      for (S32 i = 0; i < 3; i++)
         handleRects[i].extent = Point2F(0.0f, 0.0f);
}

// --- press -------------------------------------------------------------------------------------------------

void WallBaseEditor::collectObjectsAt(const Point2F& point, U8 mask, Vector<EditorSelectionEntry>& out)
{
   TurnState* state = currentState();
   if (!state)
      return;
   for (ObjectBase* object : state->objects)
   {
      const bool scenery = object->objectType == OT_SceneryObject;
      const bool door = object->objectType == OT_DoorObject;
      // Doors need bits 1 and 2 together: a mask of 2 skips them here, and a mask of 1 lets them
      // through here but not past the test before the push. Scenery needs bit 2 alone.
      if ((scenery && !(mask & 2)) || (door && !(mask & 1)))
         continue;
      if (!object->containsPoint(point))
         continue;
      if ((scenery || door) && (mask & 2))
      {
         EditorSelectionEntry entry;
         entry.object = object;
         out.push_back(entry);
      }
   }
}

// The handles of the present selection are tried before any element, so a grabbed corner wins over
// whatever lies beneath it. A result of false means a script deleted the editor and no member may
// be touched.
bool WallBaseEditor::pressObjectMode(const Point2F& point)
{
   const bool modifier = modifierHeld();
   if (!selection.empty())
   {
      activeHandle = hitTestHandle(point);
      if (rotateMode)
      {
         // The arm from the centre to the cursor is what dragSelection measures the first turn
         // against.
         const Point2F centre = elementRect.point + elementRect.extent * 0.5f;
         rotationReference = Point3F(point.x - centre.x, point.y - centre.y, 0.0f);
      }
      if (activeHandle >= 0 && activeHandle <= 7 && !modifier)
         return true;
      if (activeHandle == 9)
      {
         // Remembers that the press began inside the old selection; a release without a drag then
         // toggles rotate mode. With the modifier held the press goes on, to add an element lying
         // under the cursor.
         pressedInside = true;
         if (!modifier)
            return true;
      }
   }
   Vector<EditorSelectionEntry> candidates;
   // Walls are tested by their bounding rectangle, so a press in the empty corner of an L-shaped
   // wall still picks it.
   if (selectionMask & 1)
      if (TurnState* state = currentState())
         if (state->terrain)
            for (WallBase* wall : state->terrain->walls)
               if (strictlyInside(wall->worldRect, point))
               {
                  EditorSelectionEntry entry;
                  entry.object = wall;
                  candidates.push_back(entry);
               }
   if (selectionMask & 4)
      if (Encounter* encounter = currentEncounter())
         for (GameTrigger* trigger : encounter->triggers)
         {
            if (!trigger->containsPoint(point))
               continue;
            // A game zone answers only in the 50 by 50 square at its top-left corner, so presses
            // elsewhere inside it reach other elements. With its corner at (100, 100), a press at
            // (149, 149) picks it and one at (150, 100) does not.
            if (isGameZone(*trigger))
            {
               const RectF corner(trigger->rect.point, Point2F(50.0f, 50.0f));
               if (!(corner.point.x <= point.x && point.x < corner.point.x + 50.0f &&
                     corner.point.y <= point.y && point.y < corner.point.y + 50.0f))
                  continue;
            }
            EditorSelectionEntry entry;
            entry.trigger = trigger;
            candidates.push_back(entry);
         }
   collectObjectsAt(point, selectionMask, candidates);
   if (candidates.empty())
   {
      // A press on empty ground clears the selection, except inside the old one, which happens
      // here only with the modifier held.
      if (!selection.empty() && activeHandle != 9)
         return selectObjects({});
      return true;
   }
   // The smallest element comes first, so a small one can be picked on top of a large one: 50 by
   // 50 (5000) beats 100 by 10 (10100). The stable sort keeps walls before zones before other
   // objects when sizes are equal.
   std::stable_sort(candidates.begin(), candidates.end(),
                    [](const EditorSelectionEntry& a, const EditorSelectionEntry& b)
                    { return diagonalSquared(a) < diagonalSquared(b); });
   Vector<EditorSelectionEntry> list;
   list.push_back(candidates[0]);
   // The modifier keeps the old selection and puts the picked element in front. One that was
   // already selected is not listed twice; it only moves to the front.
   if (modifier)
      for (const EditorSelectionEntry& entry : selection)
         if (!entry.sameElement(list[0]))
            list.push_back(entry);
   const EditorSelectionEntry& picked = list[0];
   // Pressing the one element that is already selected must not go through selectObjects again,
   // which would count as a change of selection and could run script callbacks.
   const bool alreadySingle =
       list.size() == 1 &&
       ((picked.object && (picked.object == selectedWall || picked.object == elementObject)) ||
        (!picked.object && picked.trigger && picked.trigger == selectedTrigger));
   if (!alreadySingle)
   {
      if (!selectObjects(list))
         return false;
      // Acts as if the inside had been grabbed, so a drag can move the new selection without a
      // second press. For a press outside the old selection pressedInside stays false, so the
      // click that selects does not also toggle rotate mode.
      activeHandle = 9;
   }
   return true;
}

void WallBaseEditor::smoothPointAt(const Point2F& point)
{
   for (U32 i = 0; i < pointHandles.size(); i++)
   {
      if (!insideWithEdges(pointHandles[i].pointRect, point))
         continue;
      WallControlEdge* from = handleEdge(S32(i), true);
      WallControlEdge* to = handleEdge(S32(i), false);
      // The end points of an open wall have an edge on one side only and are left unsmoothed.
      if (from && to)
      {
         // The two edge normals add up to the bisector, and t is the tangent along the outline.
         // For edges (0, 0) to (10, 0) and (10, 0) to (10, 10), n is (0.71, -0.71) and t is (0.71,
         // 0.71), so the controls land at about (15.66, 5.66) and (4.34, -5.66), on one line
         // through the corner.
         Point2F n = rightPerpendicular(from->start, from->end) + rightPerpendicular(to->start, to->end);
         n.normalizeGuarded();
         const Point2F t(-n.y, n.x);
         from->control1 = from->start + t * 8.0f;
         to->control2 = to->end - t * 8.0f;
         selectedWall->worldEdges.clear();
         selectedWall->buildWorldEdges();
      }
      break;
   }
   // The handle rectangles hold world positions and have to follow the moved control points.
   rebuildPointHandles();
}

bool WallBaseEditor::pressPointMode(const Point2F& point)
{
   if (ctrlModifierHeld())
   {
      smoothPointAt(point);
      return true;
   }
   const bool modifier = modifierHeld();
   for (U32 i = 0; i < pointHandles.size(); i++)
   {
      const PointHandle& handle = pointHandles[i];
      Point2F at, c1, c2;
      const bool hasPoint = handleLocation(S32(i), 0, at);
      const bool has1 = handleLocation(S32(i), 1, c1);
      const bool has2 = handleLocation(S32(i), 2, c2);
      // While both controls still sit on the point they are not offered, or they would cover the
      // point and it could not be grabbed. One of them standing off is enough for both to be
      // tried.
      const bool controlsApart = (has1 || has2) && !((!has1 || c1 == at) && (!has2 || c2 == at));
      if (hasPoint && controlsApart)
      {
         S32 hit = -1;
         // The has1 and has2 checks matter because an absent control has a zero rectangle, which
         // would accept a press at the origin. Control 1 wins where the two overlap.
         if (has1 && insideWithEdges(handle.control1Rect, point))
            hit = 1;
         else if (has2 && insideWithEdges(handle.control2Rect, point))
            hit = 2;
         if (hit > 0)
         {
            activeControlPoint = hit;
            // A control drag works on the first selected point only, so the selection shrinks to
            // the point that owns the control.
            selectedPoints.clear();
            selectedPoints.push_back(i);
            return true;
         }
      }
      if (insideWithEdges(handle.pointRect, point))
      {
         // A plain press on a point that is already selected leaves the others selected, so the
         // drag that follows moves them together.
         if (modifier)
            selectPoint(S32(i));
         else if (std::find(selectedPoints.begin(), selectedPoints.end(), i) == selectedPoints.end())
         {
            selectedPoints.clear();
            selectedPoints.push_back(i);
         }
         activeControlPoint = -1;
         return true;
      }
   }
   // With no point left selected, a drag that follows this press draws a selection box.
   selectedPoints.clear();
   activeControlPoint = -1;
   return true;
}

void WallBaseEditor::onMouseDown(S32 button, const Point2F& point)
{
   SimFloatEnvironmentScope floats;
   dropVanishedSelection();
   // Reset for every button, not just the left one, because the release of the right button also
   // asks whether a drag took place.
   dragged = false;
   pressedInside = false;
   boxSelecting = false;
   pressPoint = point;
   accumulatedDrag = Point2F(0.0f, 0.0f);
   if (button != 0)
      return;
   // The results are dropped since nothing after these calls touches the editor, which a script
   // may have deleted.
   if (editMode == 1)
      pressPointMode(point);
   else
      pressObjectMode(point);
}

// --- move --------------------------------------------------------------------------------------------------

void WallBaseEditor::onMouseMove(const Point2F& point)
{
   SimFloatEnvironmentScope floats;
   dropVanishedSelection();
   boxSelecting = false;
   if (selection.empty())
      return;
   const S32 handle = hitTestHandle(point);
   if (handle != hoveredHandle)
   {
      // Stored before the call because the script may delete the editor. editMove later uses this
      // value as its handle.
      hoveredHandle = handle;
      char text[16];
      snprintf(text, sizeof(text), "%d", handle);
      // Scripts hear only of changes, not of every mouse move.
      raise("onWESChanged", text);
      return;
   }
   hoveredHandle = handle;
}

// --- drag --------------------------------------------------------------------------------------------------

void WallBaseEditor::moveSelectedPoints(const Point2F& target)
{
   // The target is a world position while outline points are stored in the element's own space, so
   // it goes through the inverse transform. The caller makes sure that selectedPoints is not
   // empty.
   MatrixF inverse = elementTransform();
   inverse.inverse();
   const Point2F local = transformPoint(inverse, target);
   const S32 first = S32(selectedPoints[0]);
   Point2F firstLocation;
   // The first selected point leads. Its place comes from the edge that starts there, else from
   // the edge that ends there (the last point of an open wall), else from the outline.
   if (WallControlEdge* edge = handleEdge(first, true))
      firstLocation = edge->start;
   else if (WallControlEdge* to = handleEdge(first, false))
      firstLocation = to->end;
   else if (Point2F* p = handleOutlinePoint(first))
      firstLocation = *p;
   else
      return;
   // The leader lands on the target and the rest keep their distance to it: a leader going from
   // (10, 10) to (25, 10) takes a point at (40, 40) to (55, 40).
   const Point2F d = local - firstLocation;
   for (U32 index : selectedPoints)
   {
      // A wall point is stored twice, as the end of one edge and the start of the next. Both must
      // move or the outline tears open, and the controls go along so the curve keeps its shape at
      // the point.
      if (WallControlEdge* to = handleEdge(S32(index), false))
      {
         to->end += d;
         to->control2 += d;
      }
      if (WallControlEdge* from = handleEdge(S32(index), true))
      {
         from->start += d;
         from->control1 += d;
      }
      if (Point2F* p = handleOutlinePoint(S32(index)))
         *p += d;
   }
}

void WallBaseEditor::onMouseDragged(S32 button, const Point2F& point, const Point2F& givenStep)
{
   SimFloatEnvironmentScope floats;
   dropVanishedSelection();
   // A copy, because dragSelection replaces the step with a snapped one.
   Point2F step = givenStep;
   dragged = true;
   // The release uses this as the far corner of the selection box.
   lastDragPoint = point;
   if (button == 2)
   {
      char texts[4][32];
      const F32 values[4] = {point.x, point.y, step.x, step.y};
      // Nine significant digits are enough to give back the exact F32 value.
      for (U32 i = 0; i < 4; i++)
         snprintf(texts[i], sizeof(texts[i]), "%.9g", F64(values[i]));
      const char* argv[] = {texts[0], texts[1], texts[2], texts[3]};
      raiseGlobal("rightMouseDragged", 4, argv);
      return;
   }
   if (button != 0)
      return;
   if (Gizmo* editorGizmo = getGizmo())
   {
      // The plan view's event with its camera ray under the cursor; a drag that came without a
      // view carries no ray (a zero direction meets nothing).
      Gui3DMouseEvent event;
      if (planEvent)
      {
         static_cast<GuiInputEvent&>(event) = *planEvent;
         event.pos = planEvent->origin;
         event.vec = planEvent->direction;
      }
      else
         event.pos = Point3F(point.x, point.y, 0.0f);
      editorGizmo->updateFromDrag(event);
   }
   DedavudeZozoroz* manager = matchManager();
   if (editMode == 1)
   {
      // The modifier draws a box even while points are selected, so a further group can be taken
      // in.
      if (selectedPoints.empty() || modifierHeld())
      {
         boxSelecting = true;
         return;
      }
      MatrixF matrix = elementTransform();
      MatrixF inverse = matrix;
      inverse.inverse();
      if (activeControlPoint < 1)
      {
         Point2F target = point;
         // Snapping happens in world space, before the conversion to the element's space, so
         // points meet the visible grid even on a rotated or scaled element.
         if (manager && manager->gridSnapTo)
            target = snapPoint(target, S32(manager->gridPlaneSize));
         moveSelectedPoints(target);
         accumulatedDrag += step;
         if (selectedTrigger)
            selectedTrigger->rebuildVolume();
         else if (selectedScenery)
            selectedScenery->rebuildCollision();
      }
      else
      {
         // Subtracting two transformed points cancels the translation and leaves the step in the
         // element's space: a step of 10 on an element scaled by 2 becomes 5. Control points do
         // not snap to the grid.
         const Point2F d = transformPoint(inverse, point) - transformPoint(inverse, point - step);
         const S32 first = S32(selectedPoints[0]);
         if (activeControlPoint == 1)
         {
            if (WallControlEdge* from = handleEdge(first, true))
               from->control1 += d;
         }
         else if (WallControlEdge* to = handleEdge(first, false))
            to->control2 += d;
      }
      if (selectedWall)
      {
         // The built edges are dropped first, as they still describe the outline before this step.
         selectedWall->worldEdges.clear();
         selectedWall->buildWorldEdges();
      }
      rebuildPointHandles();
   }
   else
   {
      if (selection.empty())
      {
         boxSelecting = true;
         return;
      }
      dragSelection(point, step);
   }
   // Box drags and right-button drags return earlier, so they do not cause the level geometry to
   // be rebuilt.
   bumpGeometryStamp();
}

void WallBaseEditor::dragSelection(const Point2F& point, Point2F& step)
{
   DedavudeZozoroz* manager = matchManager();
   const RectF& start = dragStartRect;
   if (rotateMode)
   {
      const Point2F centre = start.point + start.extent * 0.5f;
      const Point2F reference(rotationReference.x, rotationReference.y);
      // The angle is in degrees, and the cursor's heading is rounded to a whole one: a reference
      // heading of 40 and a cursor at 55.4 give 40 - 55 = -15.
      const F32 theta =
          GameMath::headingOf(reference) - std::floor(GameMath::headingOf(point - centre) + 0.5f);
      // The reference moves along with the cursor, so the next event adds only the turn made since
      // this one.
      rotationReference = Point3F(point.x - centre.x, point.y - centre.y, 0.0f);
      MatrixF turn;
      AngAxisF(Point3F(0.0f, 0.0f, 1.0f), theta * 3.1415927f / 180.0f).toMatrix(&turn);
      const bool several = selection.size() > 1;
      for (EditorSelectionEntry& entry : selection)
      {
         if (entry.object)
         {
            entry.object->rotation += theta;
            // Several elements also swing around the common centre; a single one turns without
            // changing its position.
            if (several)
               entry.object->position = centre + transformPoint(turn, entry.object->position - centre);
         }
         else if (entry.trigger)
         {
            entry.trigger->rotation += theta;
            if (several)
               entry.trigger->offset = centre + transformPoint(turn, entry.trigger->offset - centre);
         }
         finishMovedElement(entry);
         // The turn is added to the elements step by step, so the start transforms must keep up
         // for a later move or scale that builds on them.
         entry.captureStart();
      }
      RectF bounds = getSelectionBounds();
      setElementRect(bounds);
      return;
   }
   Point2F topLeft = elementRect.point;
   Point2F bottomRight = elementRect.point + elementRect.extent;
   const S32 handle = activeHandle;
   if (handle < 0 || handle > 9)
      return;
   // The corner the handle drags: its snapped candidate decides the step. The strips (and no
   // handle) drag nothing and snap nothing, yet their steps count toward the accumulated drag.
   const bool dragsCorner = handle <= 3 || handle == 9;
   Point2F corner;
   switch (handle)
   {
   // The inside handle moves the whole rectangle and snaps by its top-left corner.
   case 9:
   case 0:
      corner = topLeft;
      break;
   case 1:
      corner = Point2F(bottomRight.x, topLeft.y);
      break;
   case 2:
      corner = Point2F(topLeft.x, bottomRight.y);
      break;
   default:
      corner = bottomRight;
      break;
   }
   if (dragsCorner && manager && manager->gridSnapTo)
   {
      const Point2F candidate = corner + step - accumulatedDrag + (point - pressPoint);
      // The step becomes whatever brings the corner onto the grid: with a grid of 10, a corner at
      // 103 and a candidate of 118 give 110 - 103 = 7.
      step = snapPoint(candidate, S32(manager->gridPlaneSize)) - corner;
   }
   switch (handle)
   {
   case 9:
   {
      topLeft += step;
      bottomRight += step;
      // The move is the whole offset since the drag began, applied to the start transforms, so
      // rounding does not build up over many events. A rectangle gone from (100, 100) to (130,
      // 100) puts each element 30 right of its start.
      const MatrixF move = translation(topLeft - start.point);
      for (EditorSelectionEntry& entry : selection)
         entry.applyTransform(product(move, entry.startTransformMatrix()));
      break;
   }
   case 3:
   {
      bottomRight += step;
      // A collapsed axis of the drag-start rectangle keeps its scale.
      const F32 sx = start.extent.x != 0.0f ? (bottomRight.x - start.point.x) / start.extent.x : 1.0f;
      const F32 sy = start.extent.y != 0.0f ? (bottomRight.y - start.point.y) / start.extent.y : 1.0f;
      for (EditorSelectionEntry& entry : selection)
      {
         // The previous event left the element scaled, while the factors are relative to the start
         // of the drag, so each event begins from the start transform again.
         entry.restoreStartTransform();
         if (entry.object)
         {
            entry.object->bakeTransform();
            finishMovedElement(entry);
         }
         else if (entry.trigger)
         {
            entry.trigger->applyRotation(false);
            entry.trigger->rebuildVolume();
         }
         // Read again because bakeTransform or applyRotation may have changed the transform from
         // which the matrix below is built.
         entry.captureStart();
         // Read from the right: the element's own scale and rotation, its place relative to the
         // rectangle's corner, the drag's scale, then back to the corner. With the corner at x =
         // 100, an element at 140 and sx of 1.5, the new x is 100 + 40 * 1.5 = 160.
         MatrixF m = product(translation(start.point), scaling(sx, sy));
         m = product(m, translation(entry.startPosition - start.point));
         m = product(m, rotationZ(entry.startRotation));
         m = product(m, scaling(entry.startScale.x, entry.startScale.y));
         entry.applyTransform(m);
      }
      break;
   }
   // Corners 0 to 2 change only the rectangle; the bottom-right corner is the one that scales
   // elements.
   case 0:
      topLeft += step;
      break;
   case 1:
      bottomRight.x += step.x;
      topLeft.y += step.y;
      break;
   case 2:
      topLeft.x += step.x;
      bottomRight.y += step.y;
      break;
   }
   RectF rect(topLeft, bottomRight - topLeft);
   // Counts the step actually applied, after snapping, not the one the mouse reported.
   accumulatedDrag += step;
   setElementRect(rect);
}

// --- release -----------------------------------------------------------------------------------------------

bool WallBaseEditor::releaseBoxSelection()
{
   const Point2F a = pressPoint;
   const Point2F b = lastDragPoint;
   Vector<EditorSelectionEntry> list;
   TurnState* state = currentState();
   // Walls come straight from the terrain, and the whole bounding rectangle must lie inside the
   // box; touching it is not enough.
   if ((selectionMask & 1) && state && state->terrain)
      for (WallBase* wall : state->terrain->walls)
         if (rectInsideBox(wall->worldRect, a, b))
         {
            EditorSelectionEntry entry;
            entry.object = wall;
            list.push_back(entry);
         }
   if (state && (selectionMask & 3))
   {
      // Turns the selection mask into query flags: bit 1 gives 4, bit 2 gives 25, and both
      // together give 29.
      const S32 flags = ((selectionMask & 1) ? 4 : 0) | ((selectionMask & 2) ? 25 : 0);
      const RectF box(a, b - a);
      state->queryRectByFlags(box, flags);
      // Only scenery and doors are taken from the hits; walls were already listed above and would
      // otherwise appear twice.
      if (selectionMask & 2)
         for (const SegmentHit& hit : state->hits)
            if (hit.object &&
                (hit.object->objectType == OT_SceneryObject || hit.object->objectType == OT_DoorObject))
            {
               EditorSelectionEntry entry;
               entry.object = hit.object;
               list.push_back(entry);
            }
   }
   if (selectionMask & 4)
      if (Encounter* encounter = currentEncounter())
         for (GameTrigger* trigger : encounter->triggers)
            if (rectInsideBox(trigger->rect, a, b))
            {
               EditorSelectionEntry entry;
               entry.trigger = trigger;
               list.push_back(entry);
            }
   // The box replaces the selection, so one that holds nothing clears it.
   return selectObjects(list);
}

void WallBaseEditor::releaseLeftObjectMode()
{
   // A script told of the new selection may have deleted the editor.
   if (boxSelecting && !releaseBoxSelection())
      return;
   // Every left release ends an edit: the rectangle goes back around the selection (a corner drag
   // moved only the rectangle), the cells under moved walls are rebuilt, and scripts hear of it.
   if (!selection.empty())
   {
      RectF bounds = getSelectionBounds();
      setElementRect(bounds);
      // The next drag starts from the rectangle as it now stands.
      dragStartRect = elementRect;
      rebuildCellsOverGameZone();
   }
   // Comes last because the script may delete the editor. It is sent even when nothing is
   // selected.
   raiseGlobal("scriptStopDrag", 0, nullptr);
}

void WallBaseEditor::onMouseUp(S32 button, const Point2F& point)
{
   SimFloatEnvironmentScope floats;
   dropVanishedSelection();
   // Becomes null if a script called below deletes the editor, which is checked before the drag
   // state is written.
   SimObjectPtr<WallBaseEditor> self(this);
   if (editMode == 0)
   {
      // A click inside the selection without a drag switches between rotating and the other drags.
      // Only a left press sets pressedInside, so other buttons never toggle it.
      if (!dragged && activeHandle == 9 && pressedInside)
      {
         rotateMode = !rotateMode;
         if (elementObject)
         {
            RectF bounds = getSelectionBounds();
            setElementRect(bounds);
         }
      }
      // The rectangle and the start transforms must be taken together: the next drag measures its
      // offset from one and applies it to the other, so elements would jump if they disagreed.
      dragStartRect = elementRect;
      for (EditorSelectionEntry& entry : selection)
         entry.captureStart();
      if (button == 1)
      {
         if (selectedWall)
         {
            selectedWall->lowWall = !selectedWall->lowWall;
            bumpGeometryStamp();
         }
      }
      else if (button == 2)
      {
         if (!dragged)
         {
            raiseGlobal("openRightClickMenu", 0, nullptr);
         }
      }
      else if (button == 0)
         releaseLeftObjectMode();
   }
   else if (button == 0 && selectedWall && boxSelecting)
   {
      // Serves wall points only. The full 8 by 8 handle must lie in the box, so a point at (50,
      // 50) needs it to span 46 to 54 on both axes.
      for (U32 i = 0; i < pointHandles.size(); i++)
         if (rectInsideBox(pointHandles[i].pointRect, pressPoint, lastDragPoint))
            selectPoint(S32(i));
   }
   if (!self)
      return;
   dragged = false;
   pressedInside = false;
   boxSelecting = false;
}

// --- keyboard-style move -----------------------------------------------------------------------------------

void WallBaseEditor::editMove(const Point2F& offset)
{
   dropVanishedSelection();
   if (!active || selection.empty())
      return;
   const S32 saved = activeHandle;
   // dragSelection works on activeHandle, so the hovered handle is lent to it for this call and
   // the old value is put back afterwards. Outside rotate mode, hovering no handle (-1) leaves the
   // selection where it is.
   activeHandle = hoveredHandle;
   Point2F step = offset;
   dragSelection(Point2F(0.0f, 0.0f), step);
   activeHandle = saved;
}
