// WorldEditor's overlay: brackets around selected, dragged-over and hovered objects, the box around
// a multiple selection, the gizmo and the soft-snap helpers in the 3D pass; the rubber band, the
// icons and labels of the objects in view (recorded for next frame's picking), the gizmo's text
// and the mouse pop-up in the 2D pass that follows.

#include "gui/worldEditor/worldEditor.h"

#include "console/sim.h"
#include "console/simClassRunCast.h"
#include "console/simSet.h"
#include "gameObjects/cameraSpline.h"
#include "gameObjects/gameBase.h"
#include "gameObjects/gameConnection.h"
#include "gameObjects/world/prefab.h"
#include "gfx/gFont.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/primBuilder.h"
#include "gui/core/guiControlProfile.h"
#include "gui/utility/editorIconRegistry.h"
#include "gui/worldEditor/worldEditorSelection.h"
#include "math/mAngAxis.h"
#include "math/mFrustum.h"
#include "math/mQuat.h"
#include "scene/sceneContainer.h"
#include "scene/sceneObject.h"
#include "scene/simPath.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace
{
// Bit 2 of k picks the x extent, bit 1 the y and bit 0 the z: k = 5 (binary 101) gives high x, low
// y, high z. The strip table in renderSelectionBounds is written in this numbering.
Point3F boxCorner(const Box3F& box, U32 k)
{
   return Point3F((k & 4) ? box.maxExtents.x : box.minExtents.x,
                  (k & 2) ? box.maxExtents.y : box.minExtents.y,
                  (k & 1) ? box.maxExtents.z : box.minExtents.z);
}

GFont* profileFont(GuiControlProfile* profile)
{
   return profile ? profile->font() : nullptr;
}

GFXRenderStateDesc wireDesc(bool blend, bool depth)
{
   // Culling is off so that the solid soft-snap triangle shows from both sides, whatever its
   // winding.
   GFXRenderStateDesc desc;
   desc.setBlending(blend, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
   desc.setDepthTest(depth, false);
   desc.setCulling(GFXCullNone);
   return desc;
}
} // namespace

// Tests one corner per plane and gives up at the first plane that has the whole box behind it. The
// answer is conservative: a box beyond an edge of the frustum, yet not wholly behind any single
// plane, still counts as meeting it.
bool WorldEditor::boxMeetsFrustum(const Box3F& box, const ViewFrustum& frustum)
{
   const PlaneF* planes = frustum.getPlanes();
   for (U32 i = 0; i < ViewFrustum::PlaneCount; i++)
   {
      const PlaneF& plane = planes[i];
      // The corner farthest along the plane's inward normal.
      const Point3F p(plane.x >= 0.0f ? box.maxExtents.x : box.minExtents.x,
                      plane.y >= 0.0f ? box.maxExtents.y : box.minExtents.y,
                      plane.z >= 0.0f ? box.maxExtents.z : box.minExtents.z);
      // With the plane x - 5 = 0 and a box from x = 1 to x = 4, the chosen corner has x = 4 and
      // distance -1, so the box is out. A box that just touches the plane has distance 0 and stays
      // in.
      if (plane.distToPlane(p) < 0.0f)
         return false;
   }
   return true;
}

// Turns the planes into one array per component so that cornersBehind can load four at once. The
// result depends on the frustum alone: a walk lays it out once and reuses it for every box, and it
// must be laid out again when the frustum changes.
void WorldEditor::layBoxPlanes(const ViewFrustum& frustum, BoxPlanes* out)
{
   static_assert(ViewFrustum::PlaneCount <= 8, "the planes fill at most two vectors");
   const PlaneF* planes = frustum.getPlanes();
   for (U32 i = 0; i < 8; i++)
   {
      // A spare lane is the plane 0 x + 0 y + 0 z + 1, which every box passes.
      const PlaneF plane = i < ViewFrustum::PlaneCount ? planes[i] : PlaneF(0.0f, 0.0f, 0.0f, 1.0f);
      out->x[i] = plane.x;
      out->y[i] = plane.y;
      out->z[i] = plane.z;
      out->d[i] = plane.d;
      // The mask has all 32 bits set or none, because flipLanes ANDs it with the bits of a float;
      // a 1 would let just the lowest bit through. A zero component counts as positive, as in
      // boxMeetsFrustum, so both choose the same corner.
      out->maxX[i] = plane.x >= 0.0f ? -1 : 0;
      out->maxY[i] = plane.y >= 0.0f ? -1 : 0;
      out->maxZ[i] = plane.z >= 0.0f ? -1 : 0;
   }
}

#if defined(__SSE__)
namespace
{
/// A box's extents, each component in all four lanes, and per component the bits in which its
/// low and high extents differ.
struct BoxLanes
{
   // The order of declaration matters: members are initialised in it, and the swap values are
   // computed from the low and high lanes, which must therefore come first.
   __m128 loX, loY, loZ, hiX, hiY, hiZ, swapX, swapY, swapZ;
   explicit BoxLanes(const Box3F& box)
       : loX(_mm_set1_ps(box.minExtents.x)), loY(_mm_set1_ps(box.minExtents.y)),
         loZ(_mm_set1_ps(box.minExtents.z)), hiX(_mm_set1_ps(box.maxExtents.x)),
         hiY(_mm_set1_ps(box.maxExtents.y)), hiZ(_mm_set1_ps(box.maxExtents.z)), swapX(_mm_xor_ps(loX, hiX)),
         swapY(_mm_xor_ps(loY, hiY)), swapZ(_mm_xor_ps(loZ, hiZ))
   {
   }
};

/// Per lane 'b' with the bits of 'swap' flipped where the mask is set: a box's other extent there.
inline __m128 flipLanes(const S32* mask, __m128 swap, __m128 b)
{
   // XOR with (low ^ high) turns either extent into the other without a branch: for 2 and 6, a set
   // mask makes 6 of 2 and 2 of 6, while a clear mask leaves the value alone. The aligned load
   // needs the mask address on a 16-byte boundary.
   return _mm_xor_ps(b, _mm_and_ps(_mm_load_ps(reinterpret_cast<const float*>(mask)), swap));
}

/// The distances of a corner to four laid-out planes from 'first' on; each lane computes what
/// PlaneF::distToPlane computes, in the same order.
inline __m128 planeDistances(const WorldEditor::BoxPlanes& planes, U32 first, __m128 px, __m128 py, __m128 pz)
{
   // These loads are aligned as well, so the arrays must start on 16-byte boundaries and 'first'
   // must be a multiple of four. The order of the additions is kept because float sums depend on
   // it, and a box at the very border could otherwise get another answer than from
   // boxMeetsFrustum.
   return _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_load_ps(planes.x + first), px),
                                           _mm_mul_ps(_mm_load_ps(planes.y + first), py)),
                                _mm_mul_ps(_mm_load_ps(planes.z + first), pz)),
                     _mm_load_ps(planes.d + first));
}

/// The corner farthest along the normals of four planes from 'first' on, per axis: the high
/// extent where the plane's mask is set, else the low one. With 'far' false the nearest corner,
/// which takes the other extent of each.
struct PlaneCorners
{
   __m128 x, y, z;
   // The far corner starts from the low extents and the near corner from the high ones; the same
   // masks then flip both, so one set of masks serves the two tests.
   PlaneCorners(const BoxLanes& box, const WorldEditor::BoxPlanes& planes, U32 first, bool far = true)
       : x(flipLanes(planes.maxX + first, box.swapX, far ? box.loX : box.hiX)),
         y(flipLanes(planes.maxY + first, box.swapY, far ? box.loY : box.hiY)),
         z(flipLanes(planes.maxZ + first, box.swapZ, far ? box.loZ : box.hiZ))
   {
   }
};

/// The lanes whose distance is below zero.
inline __m128 behind(__m128 distances)
{
   // Each lane becomes all ones or all zeros, so its sign bit alone tells the result to the
   // movemask in cornersBehind. A distance of exactly zero is not behind.
   return _mm_cmplt_ps(distances, _mm_setzero_ps());
}
} // namespace
#endif

namespace
{
/// Whether any laid-out plane has the box's corner farthest along its normal behind it (far), or
/// its nearest corner. With SSE four planes at a time, corners chosen by masks.
inline bool cornersBehind(const Box3F& box, const WorldEditor::BoxPlanes& planes, bool far)
{
#if defined(__SSE__)
   const BoxLanes lanes(box);
   // 'low' and 'high' are the two groups of planes, 0 to 3 and 4 to 7, not the box's extents. The
   // spare lanes in the second group give distance 1 and so cannot report a box as behind.
   const PlaneCorners low(lanes, planes, 0, far), high(lanes, planes, 4, far);
   return _mm_movemask_ps(_mm_or_ps(behind(planeDistances(planes, 0, low.x, low.y, low.z)),
                                    behind(planeDistances(planes, 4, high.x, high.y, high.z)))) != 0;
#else
   const Point3F& lo = box.minExtents;
   const Point3F& hi = box.maxExtents;
   // The spare lanes are left out here, since they could not change the answer.
   for (U32 i = 0; i < ViewFrustum::PlaneCount; i++)
   {
      // The high extent is taken when the mask is set and the far corner is wanted, or when the
      // mask is clear and the near one is wanted; the two remaining cases take the low extent.
      const Point3F p((planes.maxX[i] != 0) == far ? hi.x : lo.x, (planes.maxY[i] != 0) == far ? hi.y : lo.y,
                      (planes.maxZ[i] != 0) == far ? hi.z : lo.z);
      if (planes.x[i] * p.x + planes.y[i] * p.y + planes.z[i] * p.z + planes.d[i] < 0.0f)
         return true;
   }
   return false;
#endif
}

/// The same out of line: the second test of a box, which most boxes of a walk never need, keeps
/// apart from the first, whose values then stay in registers.
[[gnu::noinline]] bool cornersBehindApart(const Box3F& box, const WorldEditor::BoxPlanes& planes, bool far)
{
   return cornersBehind(box, planes, far);
}
} // namespace

bool WorldEditor::boxMeetsPlanes(const Box3F& box, const BoxPlanes& planes)
{
   // The walks over every object of a level test each box against six planes. The answers are
   // those of boxMeetsFrustum.
   return !cornersBehind(box, planes, true);
}

// A far corner behind some plane means outside; otherwise a near corner behind some plane means
// crossing, and none means inside. Against the plane x = 0 facing +x, a box from -1 to 2 has its
// far corner at 2 and its near one at -1, so it crosses. For a box whose low extents do not exceed
// its high ones, nearFirst changes the cost and not the answer: it pays when most boxes lie
// inside.
WorldEditor::BoxSide WorldEditor::boxSideOfPlanes(const Box3F& box, const BoxPlanes& planes, bool nearFirst)
{
   if (nearFirst)
   {
      // A box wholly inside needs no second test.
      if (!cornersBehind(box, planes, false))
         return BoxInside;
      // Some near corner is already known to be behind a plane here, so inside is ruled out and
      // the far corners decide between the other two.
      return cornersBehindApart(box, planes, true) ? BoxOutside : BoxCrossing;
   }
   if (cornersBehind(box, planes, true))
      return BoxOutside;
   return cornersBehindApart(box, planes, false) ? BoxCrossing : BoxInside;
}

// Averages the eight corners in world space. The scale is applied first because the box is in the
// object's own axes: a box from 0 to 2 in x with scale 3 has corners at 0 and 6 and its centre at
// 3 before the transform.
Point3F WorldEditor::objectBoxCentre(SceneObject* object)
{
   const Box3F& box = object->getObjBox();
   const Point3F& scale = object->getScale();
   Point3F sum(0.0f, 0.0f, 0.0f);
   for (U32 k = 0; k < 8; k++)
   {
      Point3F corner = boxCorner(box, k);
      corner.x *= scale.x;
      corner.y *= scale.y;
      corner.z *= scale.z;
      sum += object->transformRef().mulP(corner);
   }
   return sum * 0.125f;
}

// Draws in layers: paths, selection brackets, drag brackets, hover bracket, common bounds, gizmo
// and last the soft-snap helpers. The gizmo is given its placement here each frame before it is
// rendered.
void WorldEditor::renderScene(const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   GFXDebugEventScope event(ColorF(1.0f, 1.0f, 1.0f, 1.0f), "Editor_renderScene");
   // A listener of the signal may delete this editor. The reference then reads null, and the test
   // after the signal leaves before any member is touched.
   SimObjectPtr<WorldEditor> self(this);
   renderSceneSignal().raise(this);
   if (!self)
      return;

   renderPaths(Sim::lookupObject("MissionGroup"));

   WorldEditorSelection* selection = getActiveSelection();
   if (selection && renderSelectionBox)
   {
      const U32 count = selection->size();
      for (U32 i = 0; i < count; i++)
      {
         SceneObject* object = dynamic_cast<SceneObject*>(selection->at(i));
         // The hovered object is left out because it gets its own bracket further down, in a
         // colour that also tells whether it is selected. Drawing both would put two colours on
         // the same lines.
         if (object && object != hitObject.get())
            renderObjectBox(object, count < 2 ? objSelectColor : multiSelectColor);
      }
   }
   if (WorldEditorSelection* drag = getDragSelection(); drag && renderSelectionBox)
      for (U32 i = 0; i < drag->size(); i++)
         if (SceneObject* object = dynamic_cast<SceneObject*>(drag->at(i)))
            renderObjectBox(object, objSelectColor);

   // Without an active selection the frame ends here: the hover bracket, the gizmo and the
   // soft-snap helpers are skipped too, while paths and drag brackets are already drawn.
   if (!selection)
      return;
   if (SceneObject* hovered = hitObject; hovered && renderSelectionBox)
      renderObjectBox(hovered, selection->holdsObject(hovered) ? objMouseOverSelectColor : objMouseOverColor);

   if (!selection->empty())
   {
      if (renderSelectionBox && selection->size() >= 2)
         renderSelectionBounds(selection);
      if (Gizmo* gizmo = getGizmo())
      {
         // A single member that is no scene object leaves this null, and the gizmo is then set up
         // as for several members.
         SceneObject* single =
             selection->size() == 1 ? dynamic_cast<SceneObject*>(selection->first()) : nullptr;
         const Point3F centroid = getSelectionCentroid();
         // The gizmo takes the axes and scale of a lone object but sits at the selection's
         // centroid. Several members have no common orientation, so they get the default matrix
         // and unit scale.
         if (single)
            gizmo->set(single->transformRef(), centroid, single->getScale());
         else
            gizmo->set(MatrixF(), centroid, Point3F(1.0f, 1.0f, 1.0f));
         const bool highlight = softSnapHit || terrainSnapped;
         // The flag is raised but not lowered before rendering, so a highlight set elsewhere still
         // shows this frame. It is cleared afterwards, so each frame has to ask for it again.
         if (highlight)
            gizmo->highlightCenter = true;
         gizmo->renderGizmo(smCamMatrix, lastViewQuery().fov);
         gizmo->highlightCenter = false;
      }
   }

   GFXDrawUtil* draw = device->drawUtilOnDemand();
   if (softSnapActive && (softSnapRender || softSnapRenderTriangle))
   {
      // The triangle needs a hit to have something to show; the query box below is drawn while
      // soft snapping is active, hit or not.
      if (softSnapRenderTriangle && softSnapHit)
         draw->drawWireTriangle(wireDesc(false, false), softSnapTriangle.p[0], softSnapTriangle.p[1],
                                softSnapTriangle.p[2], ColorI(255, 255, 128, 255));
      if (softSnapRender)
      {
         const Point3F size = softSnapQueryBox.maxExtents - softSnapQueryBox.minExtents;
         const Point3F centre = (softSnapQueryBox.maxExtents + softSnapQueryBox.minExtents) * 0.5f;
         draw->drawWireCube(wireDesc(true, true), size, centre, ColorI(64, 64, 0, 255));
         // The sphere marks the centre of the query box with a radius of a twentieth of its
         // diagonal: a box of 3 by 4 by 12 has the diagonal 13 and gets a radius of 0.65.
         draw->drawSphere(wireDesc(true, true), 0.05f * size.len(), centre, ColorI(64, 64, 0, 255));
      }
   }
   // This block asks for a hit but not for softSnapActive, so it does not depend on the condition
   // above. The filled triangle comes after the white outlines so that it is drawn over them.
   if (softSnapDebugRender && softSnapHit)
   {
      draw->drawArrow(wireDesc(false, false), getSelectionCentroid(), softSnapDebugPoint,
                      ColorI(255, 0, 0, 255));
      for (const Triangle& tri : softSnapDebugTriangles)
         draw->drawWireTriangle(wireDesc(false, false), tri.p[0], tri.p[1], tri.p[2],
                                ColorI(255, 255, 255, 255));
      draw->drawSolidTriangle(wireDesc(false, false), softSnapDebugTriangle.p[0], softSnapDebugTriangle.p[1],
                              softSnapDebugTriangle.p[2], ColorI(255, 255, 0, 255));
   }
}

// Rebuilds iconEntries from nothing on every call while it draws, so the list matches the icons of
// the latest frame. The rubber band's outline and the gizmo's text come after the icons and so lie
// on top of them.
void WorldEditor::renderGui(const Point2I& offset, const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   SimObjectPtr<WorldEditor> self(this);
   const RectI& rect = mLastUpdateRect;
   device->applyClipRect(rect);

   if (dragRectActive)
      collectRubberBand();

   // Icon pass: every object whose box meets the camera's frustum.
   iconEntries.clear();
   const ViewFrustum& frustum = lastFrustum();
   // The objects in view are gathered before anything is drawn, so the longer loop below does not
   // walk the container's own list. An object that goes away in between leaves a null reference,
   // which that loop skips.
   Vector<SimObjectPtr<SceneObject>> visible;
   // Reserved: a Vector grows by a fixed step, and each step would copy every reference again.
   visible.reserve(SceneContainer::global().objects().size());
   BoxPlanes planes;
   layBoxPlanes(frustum, &planes);
   for (SceneObject* object : SceneContainer::global().objects())
      if (object && boxMeetsPlanes(object->getWorldBox(), planes))
         visible.push_back(object);
   ClassRun run;
   for (SimObjectPtr<SceneObject>& ref : visible)
   {
      SceneObject* object = ref;
      if (!object || isClassIgnored(object, run) || !object->isSelectionEnabled())
         continue;
      // An object with global bounds is anchored at its position even when objectsUseBoxCenter is
      // set, as its box does not tell where it stands.
      const Point3F world = (object->isGlobalBounds() || !objectsUseBoxCenter) ? object->transformPosition()
                                                                               : objectBoxCentre(object);
      Point3F screen;
      if (!project(world, &screen))
         continue;
      const Point2I point(S32(screen.x), S32(screen.y));
      // The right and bottom edges are exclusive: a rectangle starting at 0 and 640 wide keeps the
      // points 0 to 639. The test is on the anchor point alone, so an icon vanishes once its
      // middle leaves the view, even if part of it would still show.
      if (point.x < rect.point.x || point.x >= rect.point.x + rect.extent.x || point.y < rect.point.y ||
          point.y >= rect.point.y + rect.extent.y)
         continue;
      // The band tests the point before renderScreenObject runs, so the early returns there
      // (control object, hidden objects, prefab children) do not decide what reaches this test.
      if (dragRectActive)
         rubberBandPointTest(object, point);
      renderScreenObject(object, screen, world);
   }

   if (showMousePopupInfo && mouseDown)
      renderMousePopupInfo();

   GFXDrawUtil* draw = device->drawUtilOnDemand();
   // A band one pixel wide or high is not outlined, though the point tests above have already run
   // for it.
   if (dragRectActive && dragRect.extent.x > 1 && dragRect.extent.y > 1)
      draw->drawRectOutline(dragRect, dragRectColor);

   WorldEditorSelection* selection = getActiveSelection();
   if (selection && !selection->empty())
      if (Gizmo* gizmo = getGizmo())
         gizmo->renderText(mLastUpdateRect, lastWorldMatrix(), lastProjection());
}

// Collects the object itself, if it is a path, and the paths in the tree below it, then draws
// those that are selected or have a selected member. Null, as from a failed lookup, draws nothing.
void WorldEditor::renderPaths(SimObject* object)
{
   if (!object)
      return;
   // One selected marker is enough to show the whole path, so the curve stays visible while a
   // marker is being edited.
   auto drawWhenSelected = [this](SimPath::Path* path)
   {
      bool selected = path->isSelected();
      for (U32 i = 0; i < path->size() && !selected; i++)
         selected = path->at(i)->isSelected();
      if (selected)
         renderSplinePath(path);
   };
   Vector<SimObjectPtr<SimPath::Path>> paths;
   if (SimPath::Path* path = dynamic_cast<SimPath::Path*>(object))
      paths.push_back(path);
   SimClassRunCast<SimPath::Path> asPath;
   if (SimSet* set = dynamic_cast<SimSet*>(object))
      for (SimSetTreeIterator it(set); it.current(); it.next())
         if (SimPath::Path* path = asPath(it.current()))
            if (path != object)
               paths.push_back(path);
   for (SimObjectPtr<SimPath::Path>& ref : paths)
      if (SimPath::Path* path = ref)
         drawWhenSelected(path);
}

// Builds a temporary spline from the path's markers, walks it in equal distances and draws a flat
// arrow at each step, turned by the spline's rotation there. Nothing of the spline is kept between
// frames, so an edited marker shows at once.
void WorldEditor::renderSplinePath(SimPath::Path* path)
{
   GFXDevice* device = GFXDevice::get();
   if (!device || !path)
      return;
   // The markers in sequence order.
   Vector<Marker*> markers;
   for (U32 i = 0; i < path->size(); i++)
      if (Marker* marker = dynamic_cast<Marker*>(path->at(i)))
         markers.push_back(marker);
   // The sort is stable so that markers sharing a sequence number keep their order in the path;
   // otherwise the curve could change between frames.
   std::stable_sort(markers.begin(), markers.end(),
                    [](const Marker* a, const Marker* b) { return a->seqNum < b->seqNum; });
   CameraSpline spline;
   for (Marker* marker : markers)
   {
      RotationQuatF rotation;
      rotation.setFromMatrix(marker->transformRef());
      // The cast relies on Marker and CameraSpline::Knot giving the same numbers to these two
      // types. Whatever else a marker holds becomes a normal knot.
      const CameraSpline::Knot::Type type =
          (marker->knotType == Marker::KnotPositionOnly || marker->knotType == Marker::KnotKink)
              ? CameraSpline::Knot::Type(marker->knotType)
              : CameraSpline::Knot::NORMAL;
      const CameraSpline::Knot::Path smoothing =
          marker->smoothingType != 0 ? CameraSpline::Knot::SPLINE : CameraSpline::Knot::LINEAR;
      spline.append(new CameraSpline::Knot(marker->transformPosition(), rotation, 1.0f, type, smoothing));
   }
   // A single knot has no stretch to walk, and the looping case below needs a second knot to copy.
   if (spline.knotCount() < 2)
      return;
   F32 t = 0.0f;
   // To close the loop, copies of the first two knots follow the last one and the walk starts at
   // knot 1. Four markers give knots 0 to 5, and going from 1 to 5 covers four stretches, one full
   // lap that ends where it began. The opening stretch from 0 to 1 is skipped because the copies
   // repeat it.
   if (path->isLooping())
   {
      CameraSpline::Knot* first = spline.knotAt(0);
      CameraSpline::Knot* second = spline.knotAt(1);
      spline.append(new CameraSpline::Knot(*first));
      spline.append(new CameraSpline::Knot(*second));
      t = 1.0f;
   }
   // Must come after the last append, as the walk by distance below has to know the whole curve,
   // the closing knots included.
   spline.rebuildDistanceMap();

   // One arrow every 4 units, at most 4000 of them.
   Vector<F32> steps;
   // The curve's parameter grows by one per knot, so five knots end at 4.
   const F32 end = F32(spline.knotCount() - 1);
   while (t < end && steps.size() < 4000)
   {
      steps.push_back(t);
      const F32 next = spline.stepByDistance(t, 4.0f);
      // Stops when a step makes no headway, as when knots coincide. Written as a negation so that
      // a NaN stops the walk too; otherwise the same arrow would be stored up to the limit.
      if (!(next > t))
         break;
      t = next;
   }
   if (steps.empty())
      return;
   // Created on first use and kept in the editor, so later frames only apply it; the object and
   // selection boxes do the same with their own blocks.
   if (!mPathStateBlock)
   {
      GFXRenderStateDesc desc;
      desc.setBlending(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
      desc.setCulling(GFXCullNone);
      mPathStateBlock = device->stateBlockFor(desc);
   }
   device->applyStateBlock(mPathStateBlock);
   // The arrow lies flat in the knot's xy plane with its tip along +y, 0.9 wide and 1.1 long. With
   // culling off it can be seen from below as well.
   const Point3F arrow[3] = {Point3F(-0.45f, -0.55f, 0.0f), Point3F(0.0f, 0.55f, 0.0f),
                             Point3F(0.45f, -0.55f, 0.0f)};
   ImmediatePrim::start(GFXTriangleList, steps.size() * 3);
   ImmediatePrim::setColorI(ColorI(0, 255, 0, 100));
   for (F32 at : steps)
   {
      CameraSpline::Knot knot;
      spline.sample(at, &knot);
      MatrixF rotation;
      knot.rotation.toMatrix(&rotation);
      for (const Point3F& corner : arrow)
         ImmediatePrim::addVertex3fv(knot.position + rotation.mulV(corner));
   }
   ImmediatePrim::finish();
}

// Draws a bracket at each corner of the object's box, turned with the object rather than aligned
// to the world. Each corner sends out three short lines along the box's edges.
void WorldEditor::renderObjectBox(SceneObject* object, const ColorI& color)
{
   GFXDevice* device = GFXDevice::get();
   if (!device || !object)
      return;
   if (!mBoxStateBlock)
   {
      GFXRenderStateDesc desc;
      desc.setCulling(GFXCullNone);
      desc.setDepthTest(true, true);
      mBoxStateBlock = device->stateBlockFor(desc);
   }
   const Box3F& objBox = object->getObjBox();
   Point3F extent = objBox.maxExtents - objBox.minExtents;
   const Point3F& scale = object->getScale();
   extent.x *= scale.x;
   extent.y *= scale.y;
   extent.z *= scale.z;
   const Box3F& worldBox = object->getWorldBox();
   // The size comes from the object's own box but the centre from the world box. The world box of
   // a turned object is larger than the object, yet the box fitted around it shares its centre.
   const Point3F centre = (worldBox.minExtents + worldBox.maxExtents) * 0.5f;
   MatrixF orientation = object->transformRef();
   orientation.setPosition(Point3F(0.0f, 0.0f, 0.0f));

   device->applyStateBlock(mBoxStateBlock);
   // Eight corners times three axes times two ends make 48 vertices; the count must change with
   // the loops below.
   ImmediatePrim::start(GFXLineList, 48);
   ImmediatePrim::setColorI(color);
   for (U32 k = 0; k < 8; k++)
   {
      const Point3F unit((k & 4) ? 0.5f : -0.5f, (k & 2) ? 0.5f : -0.5f, (k & 1) ? 0.5f : -0.5f);
      for (U32 axis = 0; axis < 3; axis++)
      {
         Point3F inner = unit;
         // Moving one component from 0.5 to 0.4 makes the line a tenth of that edge: on an edge of
         // length 10 it runs from 5 to 4, measured from the centre.
         inner[axis] = unit[axis] > 0.0f ? 0.4f : -0.4f;
         Point3F a(unit.x * extent.x, unit.y * extent.y, unit.z * extent.z);
         Point3F b(inner.x * extent.x, inner.y * extent.y, inner.z * extent.z);
         ImmediatePrim::addVertex3fv(centre + orientation.mulV(a));
         ImmediatePrim::addVertex3fv(centre + orientation.mulV(b));
      }
   }
   ImmediatePrim::finish();
}

// Draws one world-aligned box around all scene objects of the selection. Members of other kinds
// are passed over, and if there are no scene objects at all nothing is drawn.
void WorldEditor::renderSelectionBounds(WorldEditorSelection* selection)
{
   GFXDevice* device = GFXDevice::get();
   if (!device || !renderSelectionBox || !selection || selection->empty())
      return;
   // Starts inside out, so the first box extended into it sets all six extents. If none were, the
   // inverted box would remain, which is what 'any' guards against.
   Box3F bounds(Point3F(1e10f, 1e10f, 1e10f), Point3F(-1e10f, -1e10f, -1e10f));
   bool any = false;
   for (U32 i = 0; i < selection->size(); i++)
      if (SceneObject* object = dynamic_cast<SceneObject*>(selection->at(i)))
      {
         bounds.extend(object->getWorldBox());
         any = true;
      }
   if (!any)
      return;
   if (!mSelectionStateBlock)
   {
      GFXRenderStateDesc desc;
      desc.setCulling(GFXCullNone);
      desc.setDepthTest(true, true);
      mSelectionStateBlock = device->stateBlockFor(desc);
   }
   // Each row names the corners of one face in boxCorner's numbering. A strip of four points draws
   // three sides and leaves the face open: the first row draws 0-2, 2-3 and 3-1, and its missing
   // side 0-1 comes from the third row. Together the six rows cover all twelve edges, so changing
   // a single row can lose one.
   static const U32 kStrips[6][4] = {{0, 2, 3, 1}, {7, 6, 4, 5}, {0, 1, 5, 4},
                                     {3, 2, 6, 7}, {0, 4, 6, 2}, {3, 7, 5, 1}};
   device->applyStateBlock(mSelectionStateBlock);
   for (const U32* strip : kStrips)
   {
      ImmediatePrim::start(GFXLineStrip, 4);
      ImmediatePrim::setColorI(selectionBoxColor);
      for (U32 k = 0; k < 4; k++)
         ImmediatePrim::addVertex3fv(boxCorner(bounds, strip[k]));
      ImmediatePrim::finish();
   }
}

// Draws one object's icon and label and records an IconEntry for picking. An object refused by the
// early returns gets no entry, so it cannot be picked by its icon.
void WorldEditor::renderScreenObject(SceneObject* object, const Point3F& screen, const Point3F& world)
{
   GFXDevice* device = GFXDevice::get();
   if (!device || !object)
      return;
   GameConnection* connection = GameConnection::getLocalClientConnection();
   // The object the local client controls, such as the camera one looks through, gets no icon. A
   // null control object matches nothing, since 'object' is known not to be null here.
   if (connection && static_cast<SceneObject*>(connection->getControlObject()) == object)
      return;
   if (object->isMarkedHidden() || Prefab::getPrefabByChild(object))
      return;

   GFXTextureObject* icon = EditorIconRegistry::get().findIcon(object);
   if (!icon)
      icon = mDefaultClassEntry.mDefaultHandle;
   // Without any icon the size is 0 and the rectangle shrinks to the anchor point; the entry is
   // recorded all the same.
   const S32 width = icon ? S32(icon->getWidth()) : 0;
   const S32 height = icon ? S32(icon->getHeight()) : 0;
   const S32 sx = S32(screen.x);
   const S32 sy = S32(screen.y);
   const RectI iconRect(sx - width / 2, sy - height / 2, width, height);
   WorldEditorSelection* drag = getDragSelection();
   const bool highlighted = object == hitObject.get() || (drag && drag->holdsObject(object));
   GFXDrawUtil* draw = device->drawUtilOnDemand();

   // An object that is the whole selection has the gizmo at its place, so its icon is left out
   // here.
   const bool underGizmo = object->isSelected() && getSelectionSize() <= 1;
   if (renderObjHandle && !underGizmo)
   {
      S32 alpha = 255;
      if (fadeIcons && mDisplayType == DisplayTypePerspective)
      {
         const F32 d = (smCamPos - world).len();
         if (d > fadeIconsDist)
         {
            // Beyond fadeIconsDist the icon fades out over ten units: with a distance of 20, an
            // object 24 away gets 255 - 0.4 * 255 = 153, and from 30 on the value is zero or less.
            // The clamp keeps it within a byte.
            const F32 faded = 255.0f - (d - fadeIconsDist) / 10.0f * 255.0f;
            alpha = S32(std::clamp(faded, 0.0f, 255.0f));
         }
      }
      // Hovering or dragging brightens what is drawn by 50, up to 255. The entry below stores the
      // plain alpha, so the highlight does not alter what is recorded.
      const S32 drawn = highlighted ? std::min(alpha + 50, 255) : alpha;
      if (icon)
      {
         draw->setModulationColor(ColorI(255, 255, 255, U8(drawn)));
         draw->drawTextureStretched(icon, iconRect);
         draw->resetModulationColor();
      }
      // Drawn after the modulation colour is reset, so the lock mark stays at full strength on a
      // faded icon.
      if (object->isMarkedLocked() && mDefaultClassEntry.mLockedHandle)
         draw->drawTextureAt(mDefaultClassEntry.mLockedHandle, iconRect.point);
      IconEntry entry;
      entry.object = object;
      entry.depth = screen.z;
      entry.rect = iconRect;
      entry.alpha = alpha;
      iconEntries.push_back(entry);
   }

   if (renderObjText && (object == hitObject.get() || object->isSelected()))
   {
      const char* text = expandObjectText(object, objTextFormat);
      GFont* font = profileFont(mProfile);
      const S32 textWidth = font ? S32(font->textWidth(text)) : 0;
      Point2I position(sx, sy);
      if (renderObjHandle)
      {
         position.x = sx + width / 2 - textWidth / 2;
         // With icons on, the label starts three pixels below the icon's lower edge instead of at
         // the anchor point, so it does not cover the icon.
         position.y = sy + height / 2 + 3;
      }
      GizmoProfile* profile = getGizmoProfile();
      // A missing profile counts as NoneMode and takes the second branch below.
      const S32 mode = profile ? profile->mode : NoneMode;
      if (mode != NoneMode)
      {
         draw->setModulationColor(objectTextColor);
         if (font)
            draw->drawTextString(font, position, text);
         draw->resetModulationColor();
      }
      else
      {
         // With no gizmo mode, the lone selected object passed over above gets its icon, lock mark
         // and picking entry here.
         if (icon)
            draw->drawTextureStretched(icon, iconRect);
         draw->setModulationColor(ColorI(255, 255, 255, 255));
         if (font)
            draw->drawTextString(font, position, text);
         if (object->isMarkedLocked() && mDefaultClassEntry.mLockedHandle)
            draw->drawTextureAt(mDefaultClassEntry.mLockedHandle, iconRect.point);
         IconEntry entry;
         entry.object = object;
         entry.depth = screen.z;
         entry.rect = iconRect;
         iconEntries.push_back(entry);
      }
   }
}

// Shows the values a running gizmo drag is changing, next to the mouse. It needs an actual drag
// and a gizmo mode, and it draws nothing when the mode has no values to show.
void WorldEditor::renderMousePopupInfo()
{
   GizmoProfile* profile = getGizmoProfile();
   GFXDevice* device = GFXDevice::get();
   if (!device || !mouseDragged || !profile || profile->mode == NoneMode || !profile->renderInfoText)
      return;
   char text[256];
   WorldEditorSelection* selection = getActiveSelection();
   SceneObject* hit = hitObject;
   // Rotation and size are read from the object under the mouse and make sense for one object
   // only; the move text uses the centroid and so serves a selection of any size.
   const bool single = hit && getSelectionSize() == 1;
   if (profile->mode == MoveMode && selection && !selection->empty())
   {
      const Point3F c = getSelectionCentroid();
      std::snprintf(text, sizeof(text), "x: %0.3f, y: %0.3f, z: %0.3f", c.x, c.y, c.z);
   }
   else if (profile->mode == RotateMode && single)
   {
      AngAxisF rotation;
      rotation.setFromMatrix(hit->transformRef());
      // The angle is turned from radians into degrees: 1.5708 prints as 90.000.
      std::snprintf(text, sizeof(text), "x: %0.3f, y: %0.3f, z: %0.3f, a: %0.3f", rotation.axis.x,
                    rotation.axis.y, rotation.axis.z, rotation.angle * 180.0f / 3.1415927f);
   }
   else if (profile->mode == ScaleMode && single)
   {
      const Box3F& box = hit->getObjBox();
      const Point3F& scale = hit->getScale();
      // Prints the scaled size and not the scale factor: a box 2 wide with scale 1.5 shows w:
      // 3.000. The letters w, h and d stand for the x, y and z extents.
      std::snprintf(
          text, sizeof(text), "w: %0.3f, h: %0.3f, d: %0.3f", (box.maxExtents.x - box.minExtents.x) * scale.x,
          (box.maxExtents.y - box.minExtents.y) * scale.y, (box.maxExtents.z - box.minExtents.z) * scale.z);
   }
   else
      return;
   GFont* font = profileFont(mProfile);
   if (!font)
      return;
   const Point2I mouse = lastMouseEvent.mousePoint;
   const S32 t = S32(font->textWidth(text));
   const S32 left = mouse.x - t / 2;
   GFXDrawUtil* draw = device->drawUtilOnDemand();
   // The background leaves two pixels at either side of the text and one above and below: the text
   // starts at mouse.y + 12, the rectangle at + 11. It is drawn first so that the text lies on
   // top.
   if (renderPopupBackground)
      draw->drawFilledRectCorners(Point2I(left - 2, mouse.y + 11),
                                  Point2I(mouse.x + t / 2 + 2, mouse.y + S32(font->getHeight()) + 13),
                                  popupBackgroundColor);
   draw->setModulationColor(popupTextColor);
   draw->drawTextString(font, Point2I(left, mouse.y + 12), text);
   // The modulation colour is state of the shared drawing helper; left set, it would tint whatever
   // is drawn next.
   draw->resetModulationColor();
}
