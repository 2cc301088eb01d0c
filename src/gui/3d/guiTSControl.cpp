/*
 * Renders a camera view inside a GUI control and answers projection questions from what that
 * render left behind. onRender obtains the camera, settles whether it comes from the shared record
 * or goes into it, and builds the frustum and viewport; renderView then sets up the device, calls
 * the subclass's renderWorld and handles snapshots. The matrices, frustum and scale stored by
 * renderView feed project, unproject, projectRadius and drawLine, so those answer for the last
 * render and not for a camera moved since. The list of awake views, kept by onWake, onSleep and
 * the destructor, decides how reflection time is divided.
 */
#include "gui/3d/guiTSControl.h"

#include "app/gameInterface.h"
#include "console/console.h"
#include "gameObjects/camera.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxTarget.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/gfxVertexBuffer.h"
#include "gfx/gfxVertexTypes.h"
#include "gfx/screenshot.h"
#include "gfx/sim/debugDrawer.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiOffscreenCanvas.h"
#include "math/mathUtils.h"
#include "platform/platformTime.h"
#include "postEffects/postEffectManager.h"
#include "scene/reflectionManager.h"
#include "scene/sceneManager.h"
#include "windowManager/platformWindow.h"

#include <algorithm>
#include <cmath>

namespace
{
const F32 kPi = 3.1415927f;

// A function-local static, so the list is constructed on first use, whichever code asks first. The
// pointers are not owned: a view has to leave the list before it is destroyed.
Vector<GuiTSCtrl*>& awakeList()
{
   static Vector<GuiTSCtrl*> views;
   return views;
}

void updateReflections(F32 share, const Point2I& renderSize, const ViewQuery& query)
{
   const F32 aspect = renderSize.y > 0 ? F32(renderSize.x) / F32(renderSize.y) : 1.0f;
   // The unit window is only a starting value; setFromFov replaces it with one derived from the
   // field of view and the aspect ratio.
   ViewFrustum culler(query.ortho, -1.0f, 1.0f, 1.0f, -1.0f, query.nearPlane, query.farPlane,
                      query.cameraMatrix);
   culler.setFromFov(query.ortho, query.fov, aspect, query.nearPlane, query.farPlane, query.cameraMatrix);
   ReflectionManager::get().update(share, renderSize, query.cameraMatrix, culler);
}

GuiTSCtrl::ReflectionUpdate gReflectionUpdate = updateReflections;

/// The match's shared camera is read and written only while a match manager exists.
bool sharedCameraInUse()
{
   return Game::matchRunning();
}

/// Whether p lies inside every plane within the tolerance.
bool insideAll(const PlaneF* planes, U32 count, const Point3F& p, F32 tolerance)
{
   // Plane distances are positive towards the inside. A negative tolerance therefore accepts
   // points slightly outside, which absorbs rounding for points that lie on a plane.
   for (U32 i = 0; i < count; i++)
      if (planes[i].distToPlane(p) < tolerance)
         return false;
   return true;
}

/// Clips the segment to the planes; false when nothing of it is inside.
bool clipSegment(const PlaneF* planes, U32 count, Point3F& p0, Point3F& p1)
{
   const Point3F start = p0;
   const Point3F end = p1;
   const Point3F direction = end - start;
   // Both start outside the range 0 to 1, on the far side, so the first crossing kept replaces
   // both.
   F32 smallest = 2.0f;
   F32 largest = -1.0f;
   U32 kept = 0;
   for (U32 i = 0; i < count; i++)
   {
      const F32 denominator =
          planes[i].x * direction.x + planes[i].y * direction.y + planes[i].z * direction.z;
      // A segment parallel to the plane has no crossing with it, and dividing would fail.
      if (denominator == 0.0f)
         continue;
      // With start 3 units inside and end 1 unit outside, the denominator is -4 and t is -3 / -4 =
      // 0.75, three quarters of the way along.
      const F32 t = -planes[i].distToPlane(start) / denominator;
      if (!(t >= 0.0f && t <= 1.0f))
         continue;
      // A plane extends beyond the face of the volume it bounds, so a crossing counts only where
      // the other planes accept it too.
      if (!insideAll(planes, count, start + direction * t, -0.0001f))
         continue;
      smallest = std::min(smallest, t);
      largest = std::max(largest, t);
      kept++;
   }
   // Without crossings both ends are on the same side, so testing start decides for the whole
   // segment.
   if (kept == 0)
      return insideAll(planes, count, start, -0.000001f);
   if (kept == 1)
   {
      // Start inside means the segment leaves the volume and its end is cut; otherwise it enters
      // and its start is cut.
      if (insideAll(planes, count, start, -0.000001f))
         p1 = start + direction * smallest;
      else
         p0 = start + direction * smallest;
      return true;
   }
   p0 = start + direction * smallest;
   p1 = start + direction * largest;
   return true;
}
} // namespace

S32 GuiTSCtrl::smFrameCount = 0;
bool GuiTSCtrl::smUseLatestDisplayTransform = true;

ViewQuery::ViewQuery()
{
   // Overwrites whatever the matrix constructor leaves, so a head matrix nobody has filled reads
   // as all zeros.
   for (F32& value : headMatrix.m)
      value = 0.0f;
}

SharedViewCamera::SharedViewCamera() : frustum(false, -1.0f, 1.0f, 1.0f, -1.0f, 0.1f, 1.0f, MatrixF::Identity)
{
}

SharedViewCamera& sharedViewCamera()
{
   static SharedViewCamera camera;
   return camera;
}

GuiTSCtrl::GuiTSCtrl() : mLastFrustum(false, -1.0f, 1.0f, 1.0f, -1.0f, 0.1f, 1.0f, MatrixF::Identity) {}

GuiTSCtrl::~GuiTSCtrl()
{
   // A view destroyed while awake would otherwise leave a dangling pointer that the priority sum
   // in renderView follows. The current render view is cleared for the same reason.
   Vector<GuiTSCtrl*>& views = awakeList();
   for (U32 i = 0; i < views.size(); i++)
      if (views[i] == this)
      {
         views.erase(i);
         break;
      }
   if (GFXRenderView::current() == this)
      GFXRenderView::setCurrent(nullptr);
}

const Vector<GuiTSCtrl*>& GuiTSCtrl::awakeViews()
{
   return awakeList();
}

void GuiTSCtrl::setReflectionUpdate(ReflectionUpdate update)
{
   // Passing null brings back the default update, so the pointer can be called without a check.
   gReflectionUpdate = update ? update : updateReflections;
}

// --- the frame -----------------------------------------------------------------------------------

void GuiTSCtrl::onPreRender()
{
   requestRedraw();
}

// The static holds the count of whichever view counted last, not a sum over the views. A subclass
// that overrides renderWorld has to call this itself if its frames are to be counted.
void GuiTSCtrl::countFrame()
{
   mFrameCount++;
   smFrameCount = mFrameCount;
}

void GuiTSCtrl::renderWorld(const RectI&)
{
   countFrame();
}

bool GuiTSCtrl::queryCamera(ViewQuery*)
{
   return false;
}

void GuiTSCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   if (Con::readBoolVariable("gDisableTSRender", false))
   {
      // The area is painted black and the method returns before the camera query, so neither
      // overlay nor children are drawn and no frame is counted.
      device->drawUtilOnDemand()->drawFilledRect(updateRect, ColorI(0, 0, 0, 255));
      return;
   }

   GFXMatrixStateGuard guard;
   // The query is a member that persists between frames: apart from the fields reset here,
   // queryCamera sees the values of the previous render.
   mLastViewQuery.updateRect = updateRect;
   mLastViewQuery.pendingTarget = nullptr;
   // A control without area has no frustum: only its children are drawn.
   if (mExtent.x <= 0 || mExtent.y <= 0 || !queryCamera(&mLastViewQuery))
   {
      renderChildren(offset, updateRect);
      // renderWorld, where the base class counts, is not reached on this path, so a view with area
      // but no camera counts its frame here.
      if (mExtent.x > 0 && mExtent.y > 0)
         countFrame();
      return;
   }

   // Remembered because rendering the scene may bind other targets; the overlay and children must
   // go to this one.
   GFXTargetRef target = device->activeRenderTarget();
   mLastViewQuery.currentEye = -1;
   const bool shared = sharedCameraInUse();
   SharedViewCamera& camera = sharedViewCamera();
   const ViewQuery savedShared = camera.viewQuery;
   if (shared)
   {
      // The shared transform flows one way or the other: this view takes it over, or, in the else
      // branch, publishes its own for views rendered later.
      if (!SceneManager::isEditorEnabled() && !mDisableOverride && !gCamConControllingCamera)
      {
         mLastViewQuery.cameraMatrix = camera.cameraTransform;
         mLastViewQuery.ortho = camera.ortho;
         mLastViewQuery.ownCameraTransform = false;
         if (mLastViewQuery.ortho)
         {
            const double z = mLastViewQuery.cameraMatrix.getPosition().z;
            mLastViewQuery.fov = F32(2.0 * z * std::tan(double(mLastViewQuery.fov) / 2.0));
         }
      }
      else
         camera.cameraTransform = mLastViewQuery.cameraMatrix;
      camera.viewQuery = mLastViewQuery;
   }

   // Must follow the camera exchange above, since it reads the projection mode and field of view
   // that the exchange may have replaced.
   ViewFrustum frustum = frustumForUpdateRect(offset, updateRect);
   if (shared)
   {
      // Stored before a pending screenshot can alter the local frustum, so the shared record keeps
      // the full one.
      camera.frustum = frustum;
      camera.viewport = updateRect;
   }
   if (gScreenShot && gScreenShot->isPending())
   {
      gScreenShot->tileFrustum(frustum);
      device->setViewMatrix(MatrixF());
   }

   const RectI viewport = computeViewportRect(offset);
   mLastViewportExtent = viewport.extent;
   renderView(updateRect, viewport, frustum);
   // Only the query is put back. The transform, frustum and viewport written above stay in the
   // shared record after this view is done.
   if (shared)
      camera.viewQuery = savedShared;

   device->bindRenderTarget(target);
   device->applyClipRect(updateRect);
   renderOverlay(offset, updateRect);
   // In the stereo styles the children are not drawn here.
   if (mRenderStyle == RenderStyleStandard)
      renderChildren(offset, updateRect);
}

ViewFrustum GuiTSCtrl::frustumForUpdateRect(const Point2I& offset, const RectI& updateRect) const
{
   // The part of the view's frustum the update rectangle covers, relative to the control's origin.
   const F32 width = F32(mExtent.x);
   const F32 height = F32(mExtent.y);
   // Needs a control with area, which onRender checks first. Example: a 200 by 100 control with a
   // half height of 1 has a half width of 2, so one pixel spans 0.02 units both ways. Redrawing
   // its right half (x from 100 to 200) gives left = 100 * 0.02 - 2 = 0 and right = 2, with top 1
   // and bottom -1.
   const F32 aspect = width / height;
   const F32 halfHeight = mLastViewQuery.ortho
                              ? mLastViewQuery.fov
                              : mLastViewQuery.nearPlane * std::tan(mLastViewQuery.fov / 2.0f);
   const F32 halfWidth = aspect * halfHeight;
   const F32 hs = 2.0f * halfWidth / width;
   const F32 vs = 2.0f * halfHeight / height;
   // Differences in 64 bits: an offset at the integer limits must not wrap.
   const F32 left = F32(S64(updateRect.point.x) - offset.x) * hs - halfWidth;
   const F32 right = F32(S64(updateRect.point.x) - offset.x + updateRect.extent.x) * hs - halfWidth;
   const F32 top = halfHeight - F32(S64(updateRect.point.y) - offset.y) * vs;
   const F32 bottom = halfHeight - F32(S64(updateRect.point.y) - offset.y + updateRect.extent.y) * vs;
   return ViewFrustum(mLastViewQuery.ortho, left, right, top, bottom, mLastViewQuery.nearPlane,
                      mLastViewQuery.farPlane, MatrixF::Identity);
}

RectI GuiTSCtrl::computeViewportRect(const Point2I& offset) const
{
   // The offset is the control's origin on the canvas already (the render walk adds the position);
   // adding the position again would draw the scene displaced from the control and from what
   // project and unproject answer.
   GFXDevice* device = GFXDevice::get();
   GFXTarget* target = device ? device->activeRenderTarget() : nullptr;
   const F32 scale = target ? target->scale() : 1.0f;
   // Dividing by the scale turns control units into target pixels: at scale 0.5 an offset of 10
   // becomes 20 and a width of 100 becomes 200. A scale of zero counts as 1 to avoid the division.
   const F32 inverse = scale != 0.0f ? 1.0f / scale : 1.0f;
   // Scaled in single precision, as always, and held to the integer range: a control at the integer
   // limits (whose corner rounds up to 2^31 in single precision) converts within it.
   const auto scaled = [inverse](S32 value) { return RectMath::floatToS32(F64(F32(value) * inverse)); };
   RectI rect(scaled(offset.x), scaled(offset.y), scaled(mExtent.x), scaled(mExtent.y));
   if (device && device->adapterKind() == OpenGL)
   {
      // GL counts rows from the bottom: of the window the canvas draws into, or, without a window
      // (an offscreen canvas), of the target being drawn into.
      GuiCanvas* root = getRoot();
      PlatformWindow* window = root ? root->platformWindow() : nullptr;
      const S32 targetHeight = window ? window->clientExtent().y : (target ? target->targetSize().y : 0);
      // For a target 600 high, a rectangle 100 high at y = 50 from the top starts at 600 - 100 -
      // 50 = 450 from the bottom. The subtraction runs in 64 bits so that extreme values are
      // clamped and do not wrap.
      rect.point.y = RectMath::clampToS32(S64(targetHeight) - rect.extent.y - rect.point.y);
   }
   return rect;
}

void GuiTSCtrl::renderView(const RectI& updateRect, const RectI& viewport, const ViewFrustum& frustum)
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   GFXMatrixStateGuard guard;
   const Point2I renderSize = viewport.extent;
   GFXTargetRef target = device->activeRenderTarget();
   GFXRenderView::setCurrent(this);

   // Zero means no override; other values are degrees, while the query holds radians, so 90
   // becomes about 1.571.
   if (mForceFOV != 0.0f)
      mLastViewQuery.fov = mForceFOV * kPi / 180.0f;
   if (mCameraZRot != 0.0f)
   {
      const MatrixF rotation(EulerAnglesF(0.0f, 0.0f, mCameraZRot * kPi / 180.0f));
      mLastViewQuery.cameraMatrix.mul(rotation);
   }
   if (mReflectPriority > 0.0f)
   {
      // The share is this view's part of the visible awake priorities: with priorities 1, 1 and 2,
      // the last view gets 2 / 4 = 0.5. Hidden views do not add to the total, and a total of zero
      // skips the update, which also avoids dividing by it.
      F32 total = 0.0f;
      for (GuiTSCtrl* view : awakeList())
         if (view->isVisible())
            total += view->mReflectPriority;
      if (total > 0.0f)
         gReflectionUpdate(mReflectPriority / total, renderSize, mLastViewQuery);
   }

   // The reflection update may have bound other targets and viewports, so both are set again
   // before the scene is drawn.
   device->bindRenderTarget(target);
   device->applyViewport(viewport);
   // Only depth is cleared. What the canvas has already drawn beneath the view stays until the
   // scene covers it.
   device->clearTargets(GFXClearZBuffer, ColorI(0, 0, 0, 0), 1.0f, 0);
   mLastProjection = device->applyFrustum(frustum, true);
   if (frustum.isOrtho())
   {
      mLastOrthoWidth = std::fabs(frustum.getNearRight() - frustum.getNearLeft());
      mLastOrthoHeight = std::fabs(frustum.getNearTop() - frustum.getNearBottom());
   }
   SceneManager* scene = SceneManager::global();
   if (scene)
      scene->setDisplayTargetResolution(renderSize);
   // The camera matrix places the camera in the world; its inverse takes world points into camera
   // space, which is what the device and the later projections need.
   MatrixF world = mLastViewQuery.cameraMatrix;
   world.inverse();
   device->setWorldMatrix(world);
   mLastWorldMatrix = world;
   mLastWorldToScreenScale = device->screenScaleAtUnitDistance();
   mLastFrustum = device->frustumCopy();
   // The device's frustum gets the camera's transform so that its planes lie in world space, where
   // drawLine clips world points against them.
   mLastFrustum.setTransformMatrix(mLastViewQuery.cameraMatrix);
   if (scene)
      scene->setNonClipProjection(mLastProjection);
   if (PostEffectManager* effects = PostEffectManager::get())
      effects->setFrameMatrices(mLastWorldMatrix, mLastProjection);

   renderWorld(updateRect);
   DebugDrawer::instance()->render();

   // The capture comes before the snapshot is drawn, so a new snapshot holds the rendered view
   // without an older one laid over it.
   if (mTakeSnapshotPending)
      captureSnapshot();
   if (mSnapshotShowing && mSnapshotTexture)
      drawSnapshot(updateRect);
   GFXRenderView::setCurrent(nullptr);
}

// --- snapshots -----------------------------------------------------------------------------------

void GuiTSCtrl::captureSnapshot()
{
   GFXDevice* device = GFXDevice::get();
   GFXTarget* target = device->activeRenderTarget();
   // Leaves the request pending, so the next render tries again.
   if (!target)
      return;
   GFXDebugEventScope event(ColorF(1.0f, 0.0f, 0.0f, 1.0f), "GuisTSCtrl_takeSnapshot");
   const Point2I size = target->targetSize();
   // The texture is reused while the target keeps its size and is allocated anew when either
   // dimension changes.
   if (!mSnapshotTexture || S32(mSnapshotTexture->getWidth()) != size.x ||
       S32(mSnapshotTexture->getHeight()) != size.y)
      mSnapshotTexture.assignNew(U32(size.x), U32(size.y), target->targetFormat(),
                                 &GFXDefaultRenderTargetProfile, "mSnapshotTexture", 1);
   if (mSnapshotTexture)
      target->resolveTo(mSnapshotTexture);
   if (mSnapshotTarget.isRegistered())
      mSnapshotTarget.putTexture(0, mSnapshotTexture);
   mTakeSnapshotPending = false;
}

void GuiTSCtrl::drawSnapshot(const RectI& updateRect)
{
   const U32 now = Platform::realMillis();
   // The rate is opacity lost per second: after fadeSnapshot(500) it is 2, so a frame 100 ms later
   // takes off 0.2 and leaves 0.8. The unsigned tick difference stays right when the millisecond
   // counter wraps around.
   mSnapshotAlpha -= F32(now - mSnapshotLastTick) / 1000.0f * mSnapshotFadeRate;
   mSnapshotLastTick = now;
   // A negative rate marks a held snapshot. The subtraction above has then raised the opacity
   // beyond 1, so it is set back each time.
   if (mSnapshotFadeRate < 0.0f)
      mSnapshotAlpha = 1.0f;
   else if (!(mSnapshotAlpha > 0.0f))
   {
      mSnapshotAlpha = 0.0f;
      mSnapshotShowing = false;
      return;
   }
   GFXDevice* device = GFXDevice::get();
   device->applyClipRect(updateRect);
   GFXDrawUtil* draw = device->drawUtilOnDemand();
   draw->setModulationColorF(ColorF(1.0f, 1.0f, 1.0f, mSnapshotAlpha));
   // OpenGL stores rendered rows from the bottom up, so the captured image is flipped to appear
   // upright.
   const U32 flip = device->adapterKind() == OpenGL ? GFXBitmapFlip_Y : GFXBitmapFlip_None;
   draw->drawTextureStretched(mSnapshotTexture, updateRect, flip, GFXTextureFilterLinear);
   draw->resetModulationColor();
}

void GuiTSCtrl::showSnapshot()
{
   mSnapshotShowing = true;
   mSnapshotAlpha = 1.0f;
   mSnapshotFadeRate = -1.0f;
   // Fading starts counting from this tick; without it the first draw would charge all the time
   // since an earlier snapshot.
   mSnapshotLastTick = Platform::realMillis();
}

void GuiTSCtrl::fadeSnapshot(S32 milliseconds)
{
   if (milliseconds < 0)
   {
      showSnapshot();
      return;
   }
   mSnapshotLastTick = Platform::realMillis();
   if (milliseconds == 0)
   {
      // A fade of no time is over before it starts.
      mSnapshotShowing = false;
      mSnapshotAlpha = 0.0f;
      mSnapshotFadeRate = 0.0f;
      return;
   }
   mSnapshotShowing = true;
   mSnapshotAlpha = 1.0f;
   // Turns a duration into opacity per second: 250 ms gives 1 / 0.25 = 4. Zero was handled above
   // because it would divide by zero.
   mSnapshotFadeRate = 1.0f / (F32(milliseconds) / 1000.0f);
}

// --- wake and sleep ------------------------------------------------------------------------------

bool GuiTSCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Added only after the parent has woken, so a failed wake leaves no entry to remove.
   awakeList().push_back(this);
   mFrameCount = 0;
   mLastViewQuery.canvas = getRoot();
   return true;
}

void GuiTSCtrl::onSleep()
{
   Parent::onSleep();
   Vector<GuiTSCtrl*>& views = awakeList();
   for (U32 i = 0; i < views.size(); i++)
      if (views[i] == this)
      {
         views.erase(i);
         break;
      }
}

// --- projection ----------------------------------------------------------------------------------

bool GuiTSCtrl::project(const Point3F& world, Point3F* out) const
{
   // The viewport starts at zero so that the projection yields coordinates within the control;
   // adding the position afterwards moves them into the parent's space.
   const RectI viewport(0, 0, mExtent.x, mExtent.y);
   const bool inside = MathUtils::projectToScreen(world, out, viewport, mLastWorldMatrix, mLastProjection);
   out->x += F32(mPosition.x);
   out->y += F32(mPosition.y);
   return inside;
}

bool GuiTSCtrl::unproject(const Point3F& screen, Point3F* out) const
{
   const RectI viewport(0, 0, mExtent.x, mExtent.y);
   MathUtils::unprojectFromScreen(screen, out, viewport, mLastWorldMatrix, mLastProjection,
                                  mLastViewQuery.farPlane, mLastViewQuery.nearPlane);
   return true;
}

F32 GuiTSCtrl::getAspect() const
{
   return mExtent.y > 0 ? F32(mExtent.x) / F32(mExtent.y) : 0.0f;
}

F32 GuiTSCtrl::calculateViewDistance(F32 radius) const
{
   if (mExtent.y <= 0)
      return 0.0f;
   F32 width = F32(mExtent.x);
   if (mRenderStyle == RenderStyleStereoSideBySide)
      width *= 0.5f;
   const F32 aspect = width / F32(mExtent.y);
   const ViewQuery& query = mLastViewQuery;
   const F32 halfHeight = query.ortho ? query.fov : std::tan(query.fov / 2.0f) * query.nearPlane;
   const F32 halfWidth = aspect * halfHeight;
   F32 angle = query.fov;
   // The narrower direction limits what fits. At 200 by 100 and 90 degrees a radius of 1 needs a
   // distance of 1; at 50 by 100 the half width is half the half height, so the tangent drops to
   // 0.5 and the distance becomes 2.
   if (halfHeight > halfWidth)
      angle = 2.0f * std::atan(halfWidth / query.nearPlane);
   return radius / std::tan(angle / 2.0f);
}

F32 GuiTSCtrl::projectRadius(F32 distance, F32 radius) const
{
   // A point at or behind the camera is treated as very near, which avoids a division by zero and
   // a negative size.
   if (distance <= 0.0f)
      distance = 0.001f;
   return radius / distance * mLastWorldToScreenScale.y;
}

// --- lines ---------------------------------------------------------------------------------------

void GuiTSCtrl::drawLine(const Point3F& from, const Point3F& to, const ColorI& color, F32 width)
{
   Point3F p0 = from;
   Point3F p1 = to;
   // Clipping has to come before projection, because points behind the camera do not project to
   // usable screen positions.
   if (!clipSegment(mLastFrustum.getPlanes(), ViewFrustum::PlaneCount, p0, p1))
      return;
   const RectI zeroViewport = computeViewportRect(Point2I(0, 0));
   const RectI viewport(0, 0, zeroViewport.extent.x, zeroViewport.extent.y);
   Point3F ends[2];
   MathUtils::projectToScreen(p0, &ends[0], viewport, mLastWorldMatrix, mLastProjection);
   MathUtils::projectToScreen(p1, &ends[1], viewport, mLastWorldMatrix, mLastProjection);
   for (Point3F& end : ends)
   {
      // Rounding can leave a clipped end slightly outside the viewport; clamping pulls it back
      // before the control's position is added.
      end.x = std::clamp(end.x, 0.0f, F32(mLastViewportExtent.x)) + F32(mPosition.x);
      end.y = std::clamp(end.y, 0.0f, F32(mLastViewportExtent.y)) + F32(mPosition.y);
      end.z = 0.0f;
   }
   drawScreenLine(ends[0], ends[1], color, width);
}

void GuiTSCtrl::drawLineList(const Vector<Point3F>& points, const ColorI& color, F32 width)
{
   // Joins neighbouring points, so n points give n - 1 lines and the shape is not closed. Fewer
   // than two points draw nothing.
   for (U32 i = 1; i < points.size(); i++)
      drawLine(points[i - 1], points[i], color, width);
}

void GuiTSCtrl::drawScreenLine(const Point3F& from, const Point3F& to, const ColorI& color, F32 width)
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   const F32 half = width / 2.0f;
   // These defaults serve a line of no length, whose direction cannot be normalized: it becomes a
   // small mark 0.2 pixels wide and as high as the line width.
   Point2F side(0.0f, half);
   Point2F extension(0.1f, 0.0f);
   if (from.x != to.x || from.y != to.y)
   {
      // The perpendicular is scaled to half the width and the direction to 0.1 pixel. A line from
      // (0,0) to (10,0) of width 4 gets side (0,2) and extension (0.1,0), so its corners lie at x
      // = -0.1 and 10.1, y = 2 and -2.
      side.set(from.y - to.y, to.x - from.x);
      side *= half / side.len();
      extension.set(to.x - from.x, to.y - from.y);
      extension *= 0.1f / extension.len();
   }
   const Point2F a(from.x - extension.x, from.y - extension.y);
   const Point2F b(to.x + extension.x, to.y + extension.y);

   GFXVertBufferRef buffer;
   buffer.allocate(device, 4, GFXVertexPCT::format(), sizeof(GFXVertexPCT), GFXBufferKindVolatile);
   if (!buffer)
      return;
   void* memory = nullptr;
   buffer->lock(0, 4, &memory);
   if (!memory)
      return;
   GFXVertexPCT* v = static_cast<GFXVertexPCT*>(memory);
   const GFXVertexColor packed(color);
   // Strip order: both corners on one side, then both on the other, so that the two triangles
   // share the diagonal from v[1] to v[2].
   v[0].point.set(a.x + side.x, a.y + side.y, from.z);
   v[1].point.set(b.x + side.x, b.y + side.y, to.z);
   v[2].point.set(a.x - side.x, a.y - side.y, from.z);
   v[3].point.set(b.x - side.x, b.y - side.y, to.z);
   for (U32 i = 0; i < 4; i++)
   {
      v[i].color = packed;
      v[i].texCoord.set(0.0f, 0.0f);
   }
   buffer->unlock();

   GFXRenderStateDesc desc;
   desc.setCulling(GFXCullNone);
   desc.setDepthTest(false, true);
   desc.setBlending(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
   device->applyStateDesc(desc);
   device->bindVertexBuffer(buffer);
   device->useGenericShader(0);
   device->drawPrims(GFXTriangleStrip, 0, 2);
}

void GuiTSCtrl::setStereoGui(GuiOffscreenCanvas* canvas)
{
   // Texture and canvas are set or cleared together, so the texture handle does not outlast the
   // canvas choice it came from.
   if (canvas)
   {
      mStereoGuiTexture = canvas->colorTexture();
      mStereoCanvas = canvas;
   }
   else
   {
      mStereoGuiTexture = nullptr;
      mStereoCanvas = nullptr;
   }
}
