// GuiShapeEdPreview's frame and export: the model and its mounts under the preview's own sun with
// the level's fog off, the detail choice and animation advanced per frame, the grid, collision
// meshes, bounds, sun arrows, skeleton and gizmo, the node names, and the COLLADA export of the
// model with its mounts.

#include "gui/editor/guiShapeEdPreview.h"

#include "collision/concretePolyList.h"
#include "collision/optimizedPolyList.h"
#include "core/util/path.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gui/core/guiControlProfile.h"
#include "gui/game/shapePreview.h"
#include "gui/worldEditor/gizmoProfile.h"
#include "lighting/lightInfo.h"
#include "math/mColorBytes.h"
#include "platform/platformTime.h"
#include "scene/sceneManager.h"
#include "ts/collada/colladaExport.h"
#include "ts/tsMesh.h"
#include "ts/tsShape.h"
#include "ts/tsShapeInstance.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

namespace
{
const ColorI kWhite(255, 255, 255, 255);
const ColorI kGreen(0, 255, 0, 255);
const ColorI kRed(255, 0, 0, 255);
/// More grid lines than this along one axis and the grid is left out.
const F32 kMaxGridLines = 10000.0f;

/// Depth test off, depth write on, no culling: the skeleton shows through the model.
GFXRenderStateDesc overlayDesc()
{
   GFXRenderStateDesc desc;
   desc.setDepthTest(false, true);
   desc.setCulling(GFXCullNone);
   return desc;
}

/// The scene's fog cleared for the preview's frame and put back after it.
class FogOff
{
public:
   // Without a scene manager mScene is null, and both the constructor and the destructor then do
   // nothing.
   FogOff() : mScene(SceneManager::global())
   {
      if (!mScene)
         return;
      // The record must be saved before it is overwritten below, as it is what the destructor puts
      // back.
      mSaved = mScene->getFogData();
      // A fresh record is no fog: densities and height 0, grey.
      mScene->fogData() = SceneManager::FogData();
   }
   // Restoring in the destructor covers the early returns of renderWorld too.
   ~FogOff()
   {
      if (mScene)
         mScene->fogData() = mSaved;
   }
   // Not copyable: a second object would write the saved fog back a second time, at its own end of
   // life.
   FogOff(const FogOff&) = delete;
   FogOff& operator=(const FogOff&) = delete;

private:
   SceneManager* mScene;
   SceneManager::FogData mSaved;
};
} // namespace

void GuiShapeEdPreview::renderWorld(const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   if (!mModel || !device)
      return;
   countFrame();
   resetGizmoProfile();
   mLastUpdateRect = updateRect;
   {
      // Works on a copy of the device's frustum. The camera matrix is set only on the stored
      // mLastFrustum, after the projection has been applied.
      ViewFrustum frustum = device->frustumCopy();
      frustum.setFarDistance(100000.0f);
      mLastProjection = device->applyFrustum(frustum, true);
      mLastFrustum = frustum;
      mLastFrustum.setTransformMatrix(smCamMatrix);
      mLastWorldToScreenScale = device->screenScaleAtUnitDistance();
      // fitToShape turns pixels into a distance with this value, so it can fit the perspective
      // view only once a frame has been drawn.
      mPixelsPerUnit = mLastWorldToScreenScale.y;
   }
   // drawModel makes calls after which the control may be deleted or the model gone. This pointer
   // becomes null on deletion, so it is tested before any member is touched again.
   SimObjectPtr<GuiShapeEdPreview> self(this);
   // Lives until the function returns, so the fog stays off for the helpers drawn after the model
   // as well.
   FogOff fog;
   drawModel(updateRect);
   if (!self || !mModel)
      return;

   if (mRenderColMeshes)
      drawCollisionMeshes();
   GFXDrawUtil* draw = device->drawUtilOnDemand();
   if (mRenderBounds)
   {
      const TSShape* shape = mModel->getShape();
      GFXRenderStateDesc desc;
      draw->drawWireCube(desc, shape->bounds.getExtents(), shape->center, kWhite);
   }
   const S32 object = validObject(mSelectedObject);
   if (mRenderObjBox && object != -1)
   {
      const TSShape* shape = mModel->getShape();
      const TSShape::Object& record = shape->objects[U32(object)];
      // An object's meshes lie in a row, one per detail: first mesh 12 and detail 2 give mesh 14.
      // With a mesh count of 3, detail 3 is refused below, since index 15 would lie outside this
      // object's run.
      const S32 meshIndex = record.firstMesh + mSelectedObjDetail;
      if (mSelectedObjDetail >= 0 && mSelectedObjDetail < record.meshCount && meshIndex >= 0 &&
          U32(meshIndex) < shape->meshes.size() && shape->meshes[U32(meshIndex)])
      {
         const Box3F& box = shape->meshes[U32(meshIndex)]->bounds;
         // The mesh's box is in the space of its node, so the node's transform is applied for this
         // one cube. An object without a valid node is drawn in shape space.
         device->pushWorldMatrix();
         if (record.nodeIndex >= 0 && U32(record.nodeIndex) < mModel->nodeTransforms().size())
            device->multiplyWorld(mModel->nodeTransforms()[U32(record.nodeIndex)]);
         GFXRenderStateDesc desc;
         draw->drawWireCube(desc, box.getExtents(), box.getCenter(), kRed);
         device->popWorldMatrix();
      }
   }
   drawSunArrows();
   drawNodes();
   if (mRightButtonDown)
   {
      // The orbit centre while orbiting: a move gizmo half-way into the view.
      GizmoProfile* profile = getGizmoProfile();
      // The profile is also used for editing nodes, so its mode is saved here and put back after
      // the drawing; otherwise orbiting would leave the user in move mode.
      const S32 savedMode = profile ? profile->mode : NoneMode;
      if (profile)
         profile->mode = MoveMode;
      Point3F centre;
      unproject(Point3F(F32(updateRect.point.x + updateRect.extent.x / 2),
                        F32(updateRect.point.y + updateRect.extent.y / 2), 0.5f),
                &centre);
      MatrixF at;
      at.setPosition(centre);
      drawGizmoAt(at);
      if (profile)
         profile->mode = savedMode;
   }
}

// Draws the grid, the model and its mounts in one pass, and on the way refreshes the projected
// nodes, the detail level and the animation. It may return early, so the caller checks the control
// and the model again.
void GuiShapeEdPreview::drawModel(const RectI&)
{
   GFXDevice* device = GFXDevice::get();
   SimObjectPtr<GuiShapeEdPreview> self(this);
   {
      // The preview's pass works in camera space: the sun is turned into it for the draw.
      if (mSun)
         ShapePreview::applyDirection(mSun, device->worldMatrix().mulV(mSun->getDirection()));
      ShapePreview::Draw pass(mSun, false, getStateBlock());
      // Refreshed each frame for pickNode and drawNodeName, which read the stored points between
      // and after the draws.
      projectNodes();
      const U32 now = Platform::virtualMillis();
      // Unsigned subtraction stays right when the millisecond counter wraps: from 4294967290 to 10
      // gives 16.
      const U32 dt = now - mLastRenderTime;
      mLastRenderTime = now;
      updateDetailLevel(pass.options().sceneState);
      // Tested after each step that could remove the control or the model, as the code below uses
      // both.
      if (!self || !mModel)
         return;
      renderGrid();
      // Threads advance in seconds: 16 ms become 0.016.
      advanceThreads(F32(dt) / 1000.0f);
      if (!self || !mModel)
         return;
      mModel->refreshDetail(mModel->getCurrentDetail());
      if (pass.ready())
      {
         // A copy, so the ghost's half fade leaves the pass's own options alone. The mounts are
         // drawn with the same copy and fade along with the model.
         TSRenderOptions options = pass.options();
         if (mRenderGhost)
            options.fade = 0.5f;
         mModel->draw(options);
         if (mRenderMounts)
            for (MountedShape* mount : mMounts)
            {
               if (!mount->shape)
                  continue;
               device->pushWorldMatrix();
               // A mount whose node is not valid is still drawn, but with the model's own world
               // matrix.
               if (validNode(mount->node) != -1)
                  device->multiplyWorld(mountMatrix(*mount));
               mount->shape->refreshDetail(mount->shape->getCurrentDetail());
               mount->shape->draw(options);
               device->popWorldMatrix();
            }
         // Run once, after the model and all its mounts have been handed over for drawing.
         pass.run();
      }
   }
   // The sun was turned into camera space for the pass. It is updated again here because
   // drawSunArrows reads its transform later in the same frame.
   updateSun();
}

void GuiShapeEdPreview::renderGui(const Point2I& offset, const RectI&)
{
   if (!mModel)
      return;
   const S32 hover = validNode(mHoverNode);
   // The hover name goes away with the skeleton, while the selected node's name stays, just as
   // drawNodes keeps the selected node's axes.
   if (mRenderNodes && hover != -1)
      drawNodeName(hover, kWhite);
   const S32 selected = validNode(mSelectedNode);
   if (selected != -1)
      drawNodeName(selected, kWhite);
   (void)offset;
}

void GuiShapeEdPreview::renderGrid()
{
   if (!mRenderOrthoGrid)
      return;
   if (mDisplayType != DisplayTypePerspective)
   {
      Parent::renderGrid();
      return;
   }
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   // A major cell holds m = n + 1 minor cells. Clamping n at 0 keeps m at 1 or more, so the
   // divisions below are never by zero. With n 9, a dimension of 40 stays 40 and 41 becomes 50.
   const S32 n = std::max(mGridMinorTickCount, 0);
   const S32 m = n + 1;
   const F32 g = mGridSize;
   // Whole major cells: the dimensions are rounded up to multiples of m minor cells.
   const Point2F size(F32(m * ((mGridDimension.x + n) / m)) * g, F32(m * ((mGridDimension.y + n) / m)) * g);
   GFXRenderStateDesc desc;
   desc.setBlending(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
   // The blended grid is tested against depth but writes none, so it can't hide the model drawn
   // after it.
   desc.setDepthTest(true, false);
   GFXDrawUtil* draw = device->drawUtilOnDemand();
   auto drawPlane = [&](F32 step, const ColorI& color)
   {
      // A step too fine (or not a number) would hang the frame: that plane is left out.
      if (!(step > 0.0f) || !std::isfinite(step) || std::fabs(size.x) / step > kMaxGridLines ||
          std::fabs(size.y) / step > kMaxGridLines)
         return;
      draw->drawGridPlane(desc, Point3F(0.0f, 0.0f, 0.0f), size, Point2F(step, step), color, 0);
   };
   // The minor lines go first so that the major ones are drawn over them where they coincide. With
   // a grid size of 1 and n 9 the steps are 1 and 10. Each plane is checked on its own, so the
   // major one can appear without the minor.
   drawPlane(g, mGridMinorTickColor);
   drawPlane(F32(m) * g, mGridColor);
}

void GuiShapeEdPreview::drawCollisionMeshes()
{
   ConcretePolyList list;
   // Identity and unit scale keep the polygons in the shape's own space.
   list.setObjectTransform(MatrixF(), Point3F(1.0f, 1.0f, 1.0f));
   const TSShape* shape = mModel->getShape();
   for (U32 d = 0; d < shape->detailLevels.size(); d++)
   {
      const char* name = shape->nameAt(shape->detailLevels[d].nameIndex);
      // The 10 is the length of the prefix including its dash, and case is ignored: "collision-1"
      // matches, "Collision" does not. The polygons of all matching details gather in one list,
      // rendered once at the end.
      if (name && strncasecmp(name, "Collision-", 10) == 0)
         mModel->buildPolyList(&list, S32(d));
   }
   list.render();
}

void GuiShapeEdPreview::drawSunArrows()
{
   if (!mEditSun || !mSun)
      return;
   const TSShape* shape = mModel->getShape();
   // The arrows scale with the shape: a bounds diagonal of 10 gives 8.
   const F32 a = 0.8f * (shape->bounds.maxExtents - shape->bounds.minExtents).len();
   const MatrixF& sun = mSun->mTransform;
   const Point3F f = sun.getColumn(1);
   const Point3F r8 = sun.getColumn(0) * (a / 8.0f);
   const Point3F u8 = sun.getColumn(2) * (a / 8.0f);
   // Half the spacing in both directions is taken off, which centres the two by two group of
   // arrows on the line through the shape's centre.
   const Point3F half = (r8 + u8) * 0.5f;
   // Each arrow starts a before the centre and stops a third of a short of it, pointing the way
   // the light travels. For a of 8 it runs from 8 to about 2.67 away.
   const Point3F p1 = shape->center - f * a - half;
   const Point3F p2 = shape->center - f * (a / 3.0f) - half;
   GFXRenderStateDesc desc;
   desc.setDepthTest(true, true);
   GFXDrawUtil* draw = GFXDevice::get()->drawUtilOnDemand();
   const ColorI color = mColorToBytes(mSun->mColor);
   const Point3F offsets[4] = {Point3F(0.0f, 0.0f, 0.0f), u8, r8, u8 + r8};
   for (const Point3F& o : offsets)
      draw->drawArrow(desc, p1 + o, p2 + o, color);
}

void GuiShapeEdPreview::drawNodes()
{
   const TSShape* shape = mModel->getShape();
   const Vector<MatrixF>& transforms = mModel->nodeTransforms();
   // Bounds every index below, parents included, in both the nodes and the transforms.
   const U32 count = std::min(U32(shape->nodes.size()), U32(transforms.size()));
   const S32 selected = validNode(mSelectedNode);
   const S32 hover = validNode(mHoverNode);
   if (mRenderNodes)
   {
      GFXDevice* device = GFXDevice::get();
      // drawLine takes no state description, unlike the cubes, so the overlay state is applied to
      // the device beforehand.
      device->applyStateBlock(device->stateBlockFor(overlayDesc()).get());
      GFXDrawUtil* draw = device->drawUtilOnDemand();
      for (U32 i = 0; i < count; i++)
      {
         const S32 parent = shape->nodes[i].parentIndex;
         // A root node has no parent and so gets no line.
         if (parent < 0 || U32(parent) >= count)
            continue;
         const Point3F a = transforms[i].getPosition();
         const Point3F b = transforms[U32(parent)].getPosition();
         draw->drawLine(a.x, a.y, a.z, b.x, b.y, b.z, kWhite);
      }
      for (U32 i = 0; i < count; i++)
         if (S32(i) != selected && S32(i) != hover)
            drawNodeAxes(S32(i), kWhite);
      if (hover != -1)
         drawNodeAxes(hover, kGreen);
   }
   // Outside the mRenderNodes block, so the selected node keeps its axes and gizmo when the
   // skeleton is hidden.
   if (selected != -1 && U32(selected) < count)
   {
      drawNodeAxes(selected, kGreen);
      drawGizmoAt(transforms[U32(selected)]);
   }
}

void GuiShapeEdPreview::drawGizmoAt(const MatrixF& transform)
{
   Gizmo* gizmo = getGizmo();
   if (!gizmo || !getGizmoProfile())
      return;
   // Serves both the selected node and the orbit centre, so the gizmo is placed anew before each
   // drawing.
   gizmo->set(transform, transform.getPosition(), Point3F(1.0f, 1.0f, 1.0f));
   gizmo->renderGizmo(smCamMatrix, 1.5f);
}

void GuiShapeEdPreview::drawNodeAxes(S32 node, const ColorI& color)
{
   GFXDevice* device = GFXDevice::get();
   GFXDrawUtil* draw = device->drawUtilOnDemand();
   device->pushWorldMatrix();
   device->multiplyWorld(mModel->nodeTransforms()[U32(node)]);
   // Sized by the orbit distance, the bars keep their size on screen as the camera zooms.
   const F32 l = mOrbitDist / 60.0f;
   // Three crossed bars along the node's own axes, each 0.15 as thick as it is long: at an orbit
   // distance of 60 they are 1 long and 0.15 thick.
   const F32 t = 0.15f * l;
   const Point3F origin(0.0f, 0.0f, 0.0f);
   const GFXRenderStateDesc desc = overlayDesc();
   draw->drawSolidCube(desc, Point3F(l, t, t), origin, color);
   draw->drawSolidCube(desc, Point3F(t, l, t), origin, color);
   draw->drawSolidCube(desc, Point3F(t, t, l), origin, color);
   device->popWorldMatrix();
}

void GuiShapeEdPreview::drawNodeName(S32 node, const ColorI& color)
{
   GFXDevice* device = GFXDevice::get();
   GuiControlProfile* profile = getProfile();
   // A node beyond the projected points has no place on screen yet, so its name is skipped.
   if (!device || !profile || !profile->font() || U32(node) >= mProjectedNodes.size())
      return;
   const Point3F& p = mProjectedNodes[U32(node)];
   // Projected points are in the parent's coordinates; text goes to the canvas's.
   const Point2I at = toGlobalPoint(Point2I(S32(p.x), S32(p.y + 22.0f)) - mPosition);
   GFXDrawUtil* draw = device->drawUtilOnDemand();
   // The colour is state of the shared draw helper, so it is reset after the text; later drawing
   // would be tinted otherwise.
   draw->setModulationColor(color);
   draw->drawTextString(profile->font(), at, mModel->getShape()->nodeName(node));
   draw->resetModulationColor();
}

// --- export --------------------------------------------------------------------------------------

void GuiShapeEdPreview::exportToCollada(const char* path)
{
   if (!mModel || !path || !*path)
      return;
   OptimizedPolyList polys;
   MatrixF centring;
   // Moves the centre of the model's bounds to the origin of the exported file.
   centring.setPosition(-mModel->getShape()->bounds.getCenter());
   const Point3F unit(1.0f, 1.0f, 1.0f);
   polys.setObjectTransform(centring, unit);
   // The list applies the transform it holds to the polygons added next, so each
   // setObjectTransform must come before its buildPolyList. The model is exported at its current
   // detail and the mounts at detail 0.
   mModel->buildPolyList(&polys, mCurrentDL);
   for (MountedShape* mount : mMounts)
   {
      if (!mount->shape)
         continue;
      MatrixF transform;
      // The mount is first placed on the model and then shifted by the same centring, so it keeps
      // its place relative to the model.
      transform.mul(centring, mountMatrix(*mount));
      polys.setObjectTransform(transform, unit);
      mount->shape->buildPolyList(&polys, 0);
   }
   ColladaUtils::exportToCollada(Korvex::Path(path), polys, String());
}
