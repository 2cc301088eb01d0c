// The wall editor's overlay over the level: the origin square, the selected walls, scenery and
// doors, the zones with their names, the box being dragged, the selection's handles and
// rectangles, and in point mode the point handles with their curve control points. Everything but
// the wireframe box of a single selected element is queued on the debug drawer for this frame.

#include "game/levelgen/editors/wallBaseEditor.h"

#include "game/encounter/encounter.h"
#include "game/encounter/gameCoordinates.h"
#include "game/encounter/gameTrigger.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/world/angleGeometry.h"
#include "game/world/gameTerrain.h"
#include "game/world/objectBase.h"
#include "game/world/polygonSet.h"
#include "game/world/sceneryObject.h"
#include "game/world/wallBase.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxStructs.h"
#include "gfx/sim/debugDrawer.h"
#include "math/mBox.h"
#include "scene/sceneRenderState.h"

#include <algorithm>
#include <optional>

namespace
{
using Colours::kBlue;
using Colours::kGreen;
using Colours::kRed;
using Colours::kWhite;
// 0.502 is 128/255 to three places, so a half channel comes out as byte 128.
const ColorF kGrey(0.502f, 0.502f, 0.502f, 1.0f);
const ColorF kCyan(0.0f, 1.0f, 1.0f, 1.0f);
const ColorF kTeal(0.0f, 0.502f, 0.502f, 1.0f);

/// A unit colour scaled on all four channels and turned into bytes, as colours are stored.
ColorF scaled(const ColorF& unit, F32 factor)
{
   // Adding 0.5 before the cast rounds to the nearest byte instead of cutting off: a full channel
   // at factor 0.25 gives 64.25, so byte 64 and about 0.251. The product of channel and factor has
   // to stay within 0 to 1, as a larger one would not fit in a U8. Alpha is scaled as well, so a
   // scaled black differs from plain black in its opacity alone.
   auto channel = [factor](F32 c) { return F32(U8(c * factor * 255.0f + 0.5f)) / 255.0f; };
   return ColorF(channel(unit.red), channel(unit.green), channel(unit.blue), channel(unit.alpha));
}

using Colours::kBlack;

// Only x and y are converted; z is taken as a finished world height. gameToWorldCoordFrom2D, used
// elsewhere here, yields a z of its own instead.
Point3F world2D(const Point2F& p, F32 z)
{
   const Point2F w = gameToWorldCoord2D(p, true);
   return Point3F(w.x, w.y, z);
}

/// The twelve edges of the box from a to b.
void boxEdges(const Point3F& a, const Point3F& b, const ColorF& colour)
{
   DebugDrawer::instance()->drawBoxEdges(a, b, colour);
}

/// A flat outline just above the ground around a game rectangle.
void flatRect(const RectF& r, const ColorF& colour)
{
   // Both corners get the same height, so the box collapses: its top and bottom edges coincide and
   // the uprights have no length, which leaves a plain rectangle.
   boxEdges(world2D(r.point, 0.01f), world2D(r.point + r.extent, 0.01f), colour);
}

/// The outline box of a wall, object or zone rectangle: ground corner to raised far corner.
void elementBox(const RectF& r, const ColorF& colour)
{
   Point3F far = gameToWorldCoordFrom2D(r.point + r.extent, true);
   far.z += 0.01f;
   boxEdges(gameToWorldCoordFrom2D(r.point, true), far, colour);
}

// Draws the contour as a closed loop. With four vertices, k = 3 joins vertex 3 back to vertex 0
// through the modulo. A contour without vertices never enters the loop, so the modulo is never
// taken by zero.
void drawContour(const PolygonSet& set, const PolygonSet::Contour& contour, const ColorF& colour)
{
   const Vector<PolygonSet::Vertex>& vertices = set.vertices();
   const U32 n = contour.vertexCount;
   // A record whose vertex range runs past the shared vertex array is dropped whole rather than
   // drawn in part.
   if (contour.firstVertex + n > vertices.size())
      return;
   for (U32 k = 0; k < n; k++)
   {
      const PolygonSet::Vertex& a = vertices[contour.firstVertex + k];
      const PolygonSet::Vertex& b = vertices[contour.firstVertex + (k + 1) % n];
      DebugDrawer::instance()->drawLine(gameToWorldCoordFrom2D(Point2F(a.x, a.y), true),
                                        gameToWorldCoordFrom2D(Point2F(b.x, b.y), true), colour);
   }
}

/// The contours nested below the record, red for holes and blue for outer contours.
void drawNestedContours(const PolygonSet& set, U32 parent, U32 depth)
{
   const Vector<PolygonSet::Contour>& contours = set.contours();
   // The parent index is not checked here, so callers must pass one inside the array; both callers
   // test it against the size first. Children lie in one consecutive run starting at firstChild.
   const PolygonSet::Contour& record = contours[parent];
   for (U32 c = record.firstChild; c < record.firstChild + record.childCount && c < contours.size(); c++)
   {
      drawContour(set, contours[c], contours[c].isHole() ? kRed : kBlue);
      // Descending only to a higher index means that a record naming itself or an earlier one as
      // its child cannot cause endless recursion. The depth limit bounds the stack as well:
      // children met at depth 64 are still drawn, but not entered.
      if (depth < 64 && c > parent)
         drawNestedContours(set, c, depth + 1);
   }
}

/// The contours of a polygon set as lines: the top-level ones (the root record's children) in the
/// given colours, the ones nested inside them red for holes and blue for outer contours.
void drawPolygonOutline(const PolygonSet& set, const ColorF& holeColour, const ColorF& outerColour)
{
   const Vector<PolygonSet::Contour>& contours = set.contours();
   if (contours.empty())
      return;
   // Record 0 only groups the top-level contours and is not drawn itself.
   const PolygonSet::Contour& root = contours[0];
   for (U32 c = root.firstChild; c < root.firstChild + root.childCount && c < contours.size(); c++)
      drawContour(set, contours[c], contours[c].isHole() ? holeColour : outerColour);
   // A second pass, so nested contours are queued after all the top-level ones. The test on c
   // keeps a root that lists itself from having its children drawn again in the nested colours.
   for (U32 c = root.firstChild; c < root.firstChild + root.childCount && c < contours.size(); c++)
      if (c > 0)
         drawNestedContours(set, c, 1);
}

// A set holding only the root record counts as empty, since drawPolygonOutline would draw nothing
// for it.
bool hasContours(const PolygonSet& set)
{
   return !set.contours().empty() && set.contours()[0].childCount > 0;
}

// Takes a point from an element's own space through its placement into game space, at height 0,
// and from there into world space.
Point3F worldThrough(const MatrixF& matrix, const Point2F& local)
{
   const Point3F p = matrix.mulP(Point3F(local.x, local.y, 0.0f));
   return gameToWorldCoord(p, true);
}

Point2F rectCentre(const RectF& r)
{
   return r.point + r.extent * 0.5f;
}
} // namespace

// Runs once per frame and draws from the broad to the particular: level elements first, then the
// zones, the drag box and last the overlay of the current edit mode. dropVanishedSelection comes
// before everything else because the code below follows the pointers held in the selection.
void WallBaseEditor::render(ObjectRenderInst*, SceneRenderState* state, MatInstance*)
{
   dropVanishedSelection();
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* turn = manager ? manager->getTurnState() : nullptr;
   Encounter* encounter = manager ? manager->getEncounter() : nullptr;
   // Only the manager and the turn state are required. Without an encounter just the zones are
   // left out, and without a device just the grid and the wireframe box.
   if (!manager || !turn)
      return;
   GFXDevice* device = GFXDevice::get();
   // The guard keeps the device's matrices from its making and puts them back as it goes, once: a
   // second save would leave one world matrix more on the device's stack at every frame.
   std::optional<GFXMatrixStateGuard> guard;
   if (device)
   {
      // The optional is declared outside this block so that the guard lasts until the function
      // returns; the wireframe box near the end still needs the matrix set here.
      guard.emplace();
      if (state)
      {
         // The camera transform maps camera space to world space, so its inverse is what brings
         // world coordinates in front of the camera. The local copy is inverted, not the state's
         // own matrix.
         MatrixF view = state->getCameraTransform();
         view.inverse();
         device->setWorldMatrix(view);
      }
      if (manager->gridEnable)
         renderGrid(gridSettingsOf(*manager));
   }

   // Origin square.
   boxEdges(gameToWorldCoordFrom2D(Point2F(0.0f, 0.0f), true),
            gameToWorldCoordFrom2D(Point2F(100.0f, 100.0f), true), kRed);

   // Matches only entries that hold an object and no trigger; triggerSelected is its mirror image.
   // An entry with both pointers set would match neither.
   auto objectSelected = [this](const ObjectBase* object)
   {
      for (const EditorSelectionEntry& entry : selection)
         if (!entry.trigger && entry.object == object)
            return true;
      return false;
   };
   auto triggerSelected = [this](const GameTrigger* trigger)
   {
      for (const EditorSelectionEntry& entry : selection)
         if (!entry.object && entry.trigger == trigger)
            return true;
      return false;
   };

   if (turn->terrain)
      for (WallBase* wall : turn->terrain->walls)
         if (objectSelected(wall))
            elementBox(wall->worldRect, kWhite);

   for (ObjectBase* object : turn->objects)
   {
      const bool chosen = objectSelected(object);
      if (object->objectType == OT_SceneryObject)
      {
         const SceneryObject* scenery = static_cast<const SceneryObject*>(object);
         // Selected scenery gets its outline and its box. Unselected scenery without contours
         // falls back to the box, as it would otherwise be invisible in the overlay; the rest get
         // a faint outline only.
         if (chosen)
         {
            drawPolygonOutline(scenery->outlinePolygons, scaled(kWhite, 0.6f), kWhite);
            elementBox(object->worldRect, kWhite);
         }
         else if (!hasContours(scenery->outlinePolygons))
            elementBox(object->worldRect, kWhite);
         else
            drawPolygonOutline(scenery->outlinePolygons, scaled(kBlack, 0.35f), scaled(kBlack, 0.2f));
      }
      else if (object->objectType == OT_DoorObject && chosen)
         elementBox(object->worldRect, kWhite);
   }

   if (encounter)
      for (GameTrigger* trigger : encounter->triggers)
      {
         // The label is drawn for each zone, whatever the mask says. Its red follows
         // selectedTrigger, while the box and bright outline below follow the selection list, so
         // the two can differ.
         DebugDrawer::instance()->drawLabel(gameToWorldCoordFrom2D(trigger->rect.point, true),
                                            String(trigger->name ? trigger->name : ""),
                                            trigger == selectedTrigger ? kRed : kWhite);
         if (triggerSelected(trigger))
         {
            elementBox(trigger->rect, kWhite);
            drawPolygonOutline(trigger->volume, scaled(kBlue, 0.5f), kBlue);
         }
         else if (selectionMask & 4)
         {
            // Unselected zones show their shape only while the bit of value 4 is set in
            // selectionMask.
            drawPolygonOutline(trigger->volume, scaled(kBlue, 0.25f), scaled(kBlue, 0.1f));
            elementBox(trigger->rect, kGrey);
         }
      }

   if (boxSelecting)
      boxEdges(world2D(pressPoint, 0.01f), world2D(lastDragPoint, 0.01f), kWhite);

   if (!selection.empty())
   {
      if (editMode == 1)
         drawPointModeOverlay();
      else
      {
         GFXRenderStateDesc desc;
         desc.setBlending(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
         desc.setDepthTest(true, false);
         desc.fillMode = GFXFillWireframe;
         // The first pointer set wins, in the order wall, object, zone. With none set no single
         // box is drawn, but the handles and rectangles still are.
         const RectF* single = selectedWall
                                   ? &selectedWall->worldRect
                                   : (elementObject ? &elementObject->worldRect
                                                    : (selectedTrigger ? &selectedTrigger->rect : nullptr));
         if (single)
         {
            const Point3F a = gameToWorldCoordFrom2D(single->point, true);
            Point3F b = gameToWorldCoordFrom2D(single->point + single->extent, true);
            // Raises the far corner so that the wireframe has a visible height.
            b.z += 20.0f;
            // The corners are sorted per axis because a box needs its minimum first, and the
            // conversion to world space need not keep the order of the game corners.
            if (device)
               if (GFXDrawUtil* draw = device->drawUtilOnDemand())
                  draw->drawBoxShape(
                      desc,
                      Box3F(Point3F(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)),
                            Point3F(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z))),
                      ColorI(255, 100, 100, 255));
            boxEdges(world2D(single->point, 0.01f), world2D(single->point + single->extent, 0.01f), kGreen);
         }
         drawObjectModeOverlay();
      }
   }
}

void WallBaseEditor::drawObjectModeOverlay()
{
   for (S32 i = 0; i < 4; i++)
   {
      const RectF& square = handleRects[i];
      // A handle less than one unit wide counts as absent; only the width is tested.
      if (square.extent.x < 1.0f)
         continue;
      flatRect(square, kRed);
      // The radius is half the square's width times 0.1: a square 16 wide gets a ring of radius
      // 0.8.
      if (rotateMode)
         DebugDrawer::instance()->drawRing(world2D(rectCentre(square), 0.0f), square.extent.x * 0.5f * 0.1f,
                                           kRed);
   }
   flatRect(elementRect, kRed);
   flatRect(dragStartRect, kGreen);
   for (const EditorSelectionEntry& entry : selection)
   {
      // Zones and elements with a rotation of exactly zero get no cyan outline.
      if (!entry.object || entry.object->rotation == 0.0f)
         continue;
      const ObjectBase& object = *entry.object;
      const MatrixF matrix = GameMath::placementTransform(object.rotation, object.scale, object.position);
      const RectF& r = object.localRect;
      // The corners go round the perimeter, so that joining neighbours gives sides and not
      // diagonals: a rectangle at (0,0) with extent (4,2) gives (0,0), (4,0), (4,2), (0,2).
      const Point2F corners[4] = {r.point, Point2F(r.point.x + r.extent.x, r.point.y), r.point + r.extent,
                                  Point2F(r.point.x, r.point.y + r.extent.y)};
      for (U32 k = 0; k < 4; k++)
         DebugDrawer::instance()->drawLine(worldThrough(matrix, corners[k]),
                                           worldThrough(matrix, corners[(k + 1) % 4]), kCyan);
   }
}

// Mixes two spaces: edges are in the element's own coordinates and go through its transform, while
// the handle rectangles are already in game coordinates and are converted directly.
void WallBaseEditor::drawPointModeOverlay()
{
   const MatrixF matrix = elementTransform();
   for (U32 i = 0; i < pointHandles.size(); i++)
   {
      const PointHandle& handle = pointHandles[i];
      Point2F point;
      if (!handleLocation(S32(i), 0, point))
         continue;
      const WallControlEdge* from = handleEdge(S32(i), true);
      const WallControlEdge* to = handleEdge(S32(i), false);
      // The normal stroke needs an edge on both sides, so a handle lacking either goes without
      // one.
      if (from && to)
      {
         auto normalOf = [](const WallControlEdge& edge)
         {
            // Turns the edge direction by a right angle: an edge from (0,0) to (10,0) gives
            // (0,-10), normalised to (0,-1). Normalising here keeps a long edge from outweighing a
            // short one in the sum.
            Point2F d = edge.end - edge.start;
            Point2F u(d.y, -d.x);
            u.normalizeGuarded();
            return u;
         };
         // The sum of the two unit normals points along their bisector. Normals (0,-1) and (1,0)
         // give about (0.71,-0.71), and the stroke then runs 16 units the opposite way, to about
         // (-11.3, 11.3) from its start.
         Point2F n = normalOf(*from) + normalOf(*to);
         n.normalizeGuarded();
         const Point2F local = from->start;
         DebugDrawer::instance()->drawLine(worldThrough(matrix, local),
                                           worldThrough(matrix, local - n * 16.0f), kGreen);
      }
      const bool chosen = std::find(selectedPoints.begin(), selectedPoints.end(), i) != selectedPoints.end();
      flatRect(handle.pointRect, chosen ? kGreen : kRed);
      const Point2F pointCentre = rectCentre(handle.pointRect);
      Point2F control;
      // A control point lying exactly on its point is treated as unused and not drawn.
      // activeControlPoint is a single number for the whole editor, so the green ring appears on
      // this control point of every handle drawn, not just the selected ones.
      if (handleLocation(S32(i), 1, control) && control != point)
      {
         const Point2F centre = rectCentre(handle.control1Rect);
         DebugDrawer::instance()->drawRing(world2D(centre, 0.01f), handle.control1Rect.extent.x * 0.5f * 0.1f,
                                           activeControlPoint == 1 ? kGreen : kBlue);
         DebugDrawer::instance()->drawLine(world2D(pointCentre, 0.0f), world2D(centre, 0.0f), kCyan);
      }
      // Same rules for the second control point; its teal line tells it from the first one's cyan.
      if (handleLocation(S32(i), 2, control) && control != point)
      {
         const Point2F centre = rectCentre(handle.control2Rect);
         DebugDrawer::instance()->drawRing(world2D(centre, 0.01f), handle.control2Rect.extent.x * 0.5f * 0.1f,
                                           activeControlPoint == 2 ? kGreen : kBlue);
         DebugDrawer::instance()->drawLine(world2D(pointCentre, 0.0f), world2D(centre, 0.0f), kTeal);
      }
   }
}
