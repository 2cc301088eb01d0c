/*
 * Shows the game zone from straight above and lets the mouse move the planning camera. The picture
 * is drawn into an off-screen texture, which is redrawn when it is marked dirty or when the
 * terrain revision, the control's size or the set of hidden walls changes; each frame copies it to
 * the screen and draws units, locked fog zones and the camera's frame over it. queryCamera sets
 * the view centre and half extents on which both coordinate conversions rest, so it has to run
 * before points are converted. A material hook at the end supplies the minimap's own material
 * variants.
 */
#include "game/planning/guiMinimapCtrl.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "game/display/planningCamera.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameCoordinates.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/match/wallClipper.h"
#include "game/timeline/cameraCollision.h"
#include "game/world/gamePlayer.h"
#include "game/world/gameTerrain.h"
#include "game/world/polygonFill.h"
#include "game/world/sceneryObject.h"
#include "gameObjects/camera.h"
#include "gameObjects/gameFunctions.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxTarget.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/sim/debugDrawer.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiControlProfile.h"
#include "gui/utility/ninePart.h"
#include "materials/material.h"
#include "math/mathTypes.h"
#include "scene/sceneManager.h"
#include "scene/sceneRenderState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

IMPLEMENT_CONOBJECT_FULL(GuiMinimapCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui 3D",
                         "Abstract base class for controls that render a 3D viewport.");
DefineSimCreateExport(GuiMinimapCtrl);
SIM_REF_TYPE(GuiMinimapCtrl);

bool GuiMinimapCtrl::smDebugRender = false;

namespace
{
const F32 kDeviceEventOrder = 0.5f;
/// Half the zone in world units plus this margin is the view's half extent.
const F32 kViewMargin = 1.5f;
/// The overlay may draw this far outside the control.
const S32 kOverlayBleed = 20;
/// The view frame stands this far outside the rectangle the planning camera shows.
const S32 kFrameMargin = 22;

// The order is that of iconFor's results: no tint, friendly, enemy.
const char* const kIconPaths[3] = {"core/art/VL2_Minimap/VL2_Minimap_UnitNoTint",
                                   "core/art/VL2_Minimap/VL2_Minimap_UnitGreen",
                                   "core/art/VL2_Minimap/VL2_Minimap_UnitRed"};

DedavudeZozoroz* manager()
{
   return DedavudeZozoroz::instance();
}

GameTrigger* gameZone()
{
   // A non-null zone implies a match, so code that has checked the zone uses manager() without a
   // second check.
   DedavudeZozoroz* match = manager();
   return match ? match->gameZoneTrigger() : nullptr;
}

bool positive(F32 value)
{
   return std::isfinite(value) && value > 0.0f;
}

/// The icon of a unit: 0 no tint, 1 friendly, 2 enemy.
U32 iconFor(const GamePlayer& unit, S32 activeTeam)
{
   if (unit.civilianSideUnit)
      return 0;
   // Only plain members of the active team are green; friendly AI units and units with a side
   // status share the untinted icon. Units of any other team fall through to red.
   if (unit.team == activeTeam)
      return (unit.friendlyAI || unit.sideStatus != 0) ? 0 : 1;
   return 2;
}

const ColorF kDebugZoneBox(0.0f, 1.0f, 0.0f, 1.0f);
const ColorF kDebugOutline(1.0f, 1.0f, 1.0f, 1.0f);
// The walls' outlines over the image, in the colour of the default wall material.
const ColorI kWallOutline(140, 140, 153, 255);

/// A game point at ground height in world units.
Point3F worldAtGround(const Point2F& game)
{
   const Point2F world = gameToWorldCoord2D(game, true);
   return Point3F(world.x, world.y, 0.0f);
}

/// Queues a closed polygon of game points, edge by edge, on the debug drawer.
void queueOutline(DebugDrawer* drawer, const Vector<Point2F>& points)
{
   // The last point joins back to the first: three points give the edges 0-1, 1-2 and 2-0. An
   // empty list draws nothing.
   for (U32 i = 0; i < points.size(); i++)
      drawer->drawLine(gameToWorldCoordFrom2D(points[i], true),
                       gameToWorldCoordFrom2D(points[i + 1 < points.size() ? i + 1 : 0], true),
                       kDebugOutline);
}
} // namespace

GuiMinimapCtrl::GuiMinimapCtrl()
{
   // With the override disabled, onRender publishes this control's camera to the shared view
   // instead of taking over the shared one.
   mDisableOverride = true;
   mActive = true;
}

GuiMinimapCtrl::~GuiMinimapCtrl() = default;

void GuiMinimapCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiMinimapCtrl);
   // Holds until the first redraw, where onRender replaces it with the control's extent rounded up
   // to powers of two.
   registerField("targetSize", TypePoint2I, Offset(mTargetSize, GuiMinimapCtrl));
   registerField("targetFormat", TypeGFXFormat, Offset(mTargetFormat, GuiMinimapCtrl));
   registerField("targetName", TypeRealString, Offset(mTargetName, GuiMinimapCtrl));
   Parent::initPersistFields();
}

void GuiMinimapCtrl::consoleInit()
{
   Con::bindTypedVariable("GuiMinimapCtrl::debugRender", TypeBool, &smDebugRender, "Debug render toggle");
}

// --- life --------------------------------------------------------------------------------------

bool GuiMinimapCtrl::onAdd()
{
   if (!GuiControl::onAdd())
      return false;
   mNamedTarget.registerName(mTargetName);
   _setupTargets();
   GFXTextureManager::eventSignal().insertByOrder(this, &GuiMinimapCtrl::onDeviceEvent, kDeviceEventOrder);
   if (GFXDevice::get())
      for (U32 i = 0; i < 3; i++)
         mIcons[i].assignFromFile(kIconPaths[i], &GFXDefaultGUIProfile, "GuiMinimapCtrl icon");
   return true;
}

void GuiMinimapCtrl::onRemove()
{
   // Unsubscribing comes first, so that no device event can rebuild the textures while they are
   // being let go, or reach the control after its removal.
   GFXTextureManager::eventSignal().removeDelegate(this, &GuiMinimapCtrl::onDeviceEvent);
   releaseTargets();
   mTarget = nullptr;
   mNamedTarget.unregister();
   Parent::onRemove();
}

void GuiMinimapCtrl::onDeviceEvent(GFXTexCallbackCode code)
{
   // A lost device takes the textures with it: they are dropped on zombify and made anew on
   // resurrect, where _setupTargets also marks the image for redrawing. onRender skips the copy
   // while there is no colour texture.
   if (code == GFXTexZombify)
      releaseTargets();
   else if (code == GFXTexResurrect)
      _setupTargets();
}

void GuiMinimapCtrl::releaseTargets()
{
   // mTarget itself is kept, so that _setupTargets can attach new textures to it.
   mNamedTarget.releaseTextures();
   mColorTexture = nullptr;
   mDepthTexture = nullptr;
}

void GuiMinimapCtrl::_setupTargets()
{
   releaseTargets();
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   if (!mTarget)
      mTarget = device->newTextureTarget();
   // Negative sizes become 0 first, since -1 converted straight to U32 would be 4294967295.
   const U32 width = U32(std::max(mTargetSize.x, 0));
   const U32 height = U32(std::max(mTargetSize.y, 0));
   mColorTexture.assignNew(width, height, mTargetFormat, &GFXDefaultRenderTargetProfile,
                           String::formatted("%s() - (line %d)", "GuiMinimapCtrl::_setupTargets", 768), 1, 0);
   mDepthTexture.assignNew(width, height, GFXFormatD24S8, &GFXDefaultZTargetProfile,
                           String::formatted("%s() - (line %d)", "GuiMinimapCtrl::_setupTargets", 774), 1, 0);
   if (mTarget)
   {
      mTarget->attachTexture(GFXTextureTarget::DepthStencil, mDepthTexture);
      mTarget->attachTexture(GFXTextureTarget::Color0, mColorTexture);
   }
   mNamedTarget.putTexture(0, mColorTexture);
   // New textures hold no picture yet, so the next onRender has to draw one.
   mDirty = true;
}

// --- the zone and the view ---------------------------------------------------------------------

GameTrigger* GuiMinimapCtrl::areaTrigger() const
{
   // The trigger may have gone with its encounter: only a trigger the match still has is used.
   DedavudeZozoroz* match = manager();
   if (!mAreaTrigger || !match)
      return nullptr;
   // Compares pointers without reading through the stored one, which may belong to a trigger that
   // is gone. The game zone and the combined trigger are tested apart from the encounter's list.
   // If nothing matches the result is null, and renderWorld and drawWallOutlines then draw
   // nothing.
   if (mAreaTrigger == match->gameZoneTrigger() || mAreaTrigger == match->overallCombinedTrigger())
      return mAreaTrigger;
   if (Encounter* encounter = match->getEncounter())
      for (GameTrigger* trigger : encounter->triggers)
         if (trigger == mAreaTrigger)
            return mAreaTrigger;
   return nullptr;
}

void GuiMinimapCtrl::initialiseView()
{
   GameTrigger* zone = gameZone();
   if (!zone)
      return;
   const RectF& r = zone->rect;
   // Wide means the zone is at least as wide in shape as the control, so its width sets the scale:
   // a 400 x 200 zone in a 300 x 300 control has 2 >= 1. A control or zone of zero height counts
   // as not wide.
   mWide = mExtent.y > 0 && r.extent.y != 0.0f && r.extent.x / r.extent.y >= F32(mExtent.x) / F32(mExtent.y);
   Encounter* encounter = manager()->getEncounter();
   GameTrigger* combined = encounter ? encounter->findTrigger("overallCombined") : nullptr;
   mAreaTrigger = combined ? combined : zone;
   mAreaTrigger->effectFlag = true;
   mAreaTrigger->effectAltFlag = true;
   ViewQuery query;
   // Called for what it leaves in the control: the view centre and half extents are set here, so
   // the onInitialize script can already convert points. The query itself is dropped.
   queryCamera(&query);
   Con::executeMethod0(this, "onInitialize");
}

void GuiMinimapCtrl::fitInBox(S32 W, S32 H)
{
   GameTrigger* zone = gameZone();
   if (!zone)
      return;
   const F32 w = zone->rect.extent.x;
   const F32 h = zone->rect.extent.y;
   // A zone or box without size has no shape to fit.
   if (!positive(w) || !positive(h) || W <= 0 || H <= 0)
      return;
   RectI bounds;
   // The zone keeps its shape and is centred on the spare axis. In a 300 x 300 box, a 400 x 200
   // zone gives height 200 / 400 x 300 = 150 and bounds (0, 75, 300, 150); a 200 x 400 zone gives
   // (75, 0, 150, 300).
   if (w / h >= F32(W) / F32(H))
   {
      const F32 height = h / w * F32(W);
      bounds = RectI(0, S32((F32(H) - height) * 0.5f), W, S32(height));
   }
   else
   {
      const F32 width = F32(H) * w / h;
      bounds = RectI(S32((F32(W) - width) * 0.5f), 0, S32(width), H);
   }
   setBounds(bounds);
   initialiseView();
}

void GuiMinimapCtrl::testGameZone(bool tall)
{
   GameTrigger* zone = gameZone();
   if (!zone)
      return;
   // Overwrites the match's real zone rectangle, so everything that reads the zone sees the test
   // shape.
   zone->setRect(tall ? RectF(-100.0f, -100.0f, 200.0f, 400.0f) : RectF(-100.0f, -100.0f, 400.0f, 200.0f));
   initialiseView();
}

Point2F GuiMinimapCtrl::gameToMinimap(const Point2F& point) const
{
   if (!positive(mHalfExtents.x) || !positive(mHalfExtents.y))
      return Point2F(0.0f, 0.0f);
   const Point2F w = gameToWorldCoord2D(point, true);
   // World y grows upwards and control y downwards, hence the minus in v. With centre (0, 0), half
   // extents (20, 10) and a 400 x 200 control, world (10, 5) gives u = 0.75 and v = 0.25, so pixel
   // (300, 50). Points outside the view are not clamped and land outside the control.
   const F32 u = (w.x - mViewCentre.x) / (2.0f * mHalfExtents.x) + 0.5f;
   const F32 v = 0.5f - (w.y - mViewCentre.y) / (2.0f * mHalfExtents.y);
   return Point2F(u * F32(mExtent.x), v * F32(mExtent.y));
}

Point2F GuiMinimapCtrl::minimapToGame(const Point2F& point) const
{
   if (mExtent.x <= 0 || mExtent.y <= 0 || !positive(mHalfExtents.x) || !positive(mHalfExtents.y))
      return Point2F(0.0f, 0.0f);
   // Undoes gameToMinimap step by step: in the same example pixel (300, 50) gives wx = 0.25 x 40 =
   // 10 and wy = 0.25 x 20 = 5.
   const F32 wx = (point.x / F32(mExtent.x) - 0.5f) * 2.0f * mHalfExtents.x + mViewCentre.x;
   const F32 wy = -(point.y / F32(mExtent.y) - 0.5f) * 2.0f * mHalfExtents.y + mViewCentre.y;
   return worldToGameCoord2D(Point2F(wx, wy), true);
}

// Fills the query and, as a side effect, updates the stored camera transform, the view centre, the
// half extents and the script variable minimapWidth; centre and half extents change only if the
// new half extents are positive. Fails only when there is no game zone, leaving all of these as
// they were.
bool GuiMinimapCtrl::queryCamera(ViewQuery* query)
{
   GameTrigger* zone = gameZone();
   if (!zone)
      return false;
   const RectF& r = zone->rect;
   const F32 x = r.point.x, y = r.point.y, w = r.extent.x, h = r.extent.y;
   const Point3F C = gameToWorldCoordFrom2D(Point2F(x + w * 0.5f, y + h * 0.5f), true);
   const Point3F a = gameToWorldCoordFrom2D(Point2F(x, y), true);
   const Point3F b = gameToWorldCoordFrom2D(Point2F(x + w, y + h), true);
   Box3F box(Point3F(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)),
             Point3F(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)));
   // A box that is flat on any axis is replaced by a cube reaching 500 units from the centre each
   // way; two corners at equal height are enough for that.
   if (!(box.maxExtents.x > box.minExtents.x) || !(box.maxExtents.y > box.minExtents.y) ||
       !(box.maxExtents.z > box.minExtents.z))
      box = Box3F(C - Point3F(500.0f, 500.0f, 500.0f), C + Point3F(500.0f, 500.0f, 500.0f));

   MatrixF camera;
   // Read by columns, right is +x, forward is -z and up is +y: the camera looks straight down with
   // +y at the top of the picture, which matches the flipped v in gameToMinimap.
   camera.setRow(0, Point3F(1.0f, 0.0f, 0.0f));
   camera.setRow(1, Point3F(0.0f, 0.0f, 1.0f));
   camera.setRow(2, Point3F(0.0f, -1.0f, 0.0f));
   // Keeps the camera above the box's top: with C.z = 0 and the 500-unit cube the choice is
   // between 500 and 501, so it stands at 501.
   camera.setPosition(Point3F(C.x, C.y, std::max(C.z + 500.0f, box.maxExtents.z + 1.0f)));
   query->cameraMatrix = camera;
   mCameraTransform = camera;
   query->fov = 1.0f;
   query->nearPlane = 1.0f;
   SceneManager* scene = SceneManager::global();
   query->farPlane = scene ? scene->getVisibleDistance() : 1000.0f;
   query->object = nullptr;
   query->ortho = true;
   query->ownCameraTransform = true;

   // Ten game units make one world unit: a zone 400 wide gives 400 x 0.5 x 0.1 + 1.5 = 21.5.
   const F32 hw = w * 0.5f * 0.1f + kViewMargin;
   const F32 hh = h * 0.5f * 0.1f + kViewMargin;
   Point2I aspect = mExtent;
   if (Con::readBoolVariable("$mmUseAspectRoot", false))
      if (GuiCanvas* root = getRoot())
         aspect = root->getExtent();
   // hy leads and hx follows from the control's own proportions below, so both axes keep one
   // scale. For a wide zone with hw = 21.5 in a 300 x 150 control, hy = 10.75 and hx comes back to
   // 21.5. With the root's aspect, hy follows the canvas shape instead.
   F32 hy = mWide ? (aspect.x > 0 ? hw * F32(aspect.y) / F32(aspect.x) : hw) : hh;
   const char* forced = Con::readVariable("mmFT");
   if (forced && forced[0])
   {
      const F32 value = F32(std::atof(forced));
      if (positive(value))
         hy = value;
   }
   const F32 hx = mExtent.y > 0 ? hy * F32(mExtent.x) / F32(mExtent.y) : hy;
   if (positive(hx) && positive(hy))
   {
      mHalfExtents.set(hx, hy);
      mViewCentre.set(C.x, C.y);
   }
   query->updateRect = RectI(mPosition, mExtent);

   char width[32];
   std::snprintf(width, sizeof(width), "%g", double(mExtent.x));
   Con::writeVariable("minimapWidth", width);
   if (smDebugRender)
      DebugDrawer::instance()->drawBoxEdges(box.minExtents, box.maxExtents, kDebugZoneBox);
   return true;
}

S32 GuiMinimapCtrl::nextPowerOfTwo(S32 size)
{
   if (size <= 0)
      return 0;
   // 300 gives 512, while 256 stays 256. The bound at 2^30 stops the shift before it overflows a
   // signed 32-bit value, so larger sizes come back as 2^30.
   S32 power = 1;
   while (power < size && power < (1 << 30))
      power <<= 1;
   return power;
}

U32 GuiMinimapCtrl::terrainRevision() const
{
   DedavudeZozoroz* match = manager();
   TurnState* state = match ? match->getTurnState() : nullptr;
   return state && state->terrain ? state->terrain->revision : 0;
}

// --- rendering ---------------------------------------------------------------------------------

void GuiMinimapCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   GFXMatrixStateGuard guard;
   const ViewFrustum savedFrustum = device->frustumCopy();
   mLastViewQuery.updateRect = updateRect;
   if (mExtent.x <= 0 || mExtent.y <= 0 || !queryCamera(&mLastViewQuery))
   {
      renderChildren(offset, updateRect);
      if (mExtent.x > 0 && mExtent.y > 0)
         countFrame();
      return;
   }

   const bool revisionChanged = manager() && terrainRevision() != mSeenRevision;
   // The walls the replay camera hides are left out of the map, and shown again when it lets them go.
   Vector<Point2F> hiddenWalls;
   cameraHiddenWallCentres(hiddenWalls);
   const bool hiddenWallsChanged = !(hiddenWalls == mSeenHiddenWalls);
   // A new size needs a new target, and the image drawn at the old size would be stale.
   const Point2I needed(nextPowerOfTwo(mExtent.x), nextPowerOfTwo(mExtent.y));
   const bool resized = mTarget && mTarget->targetSize() != needed;
   if (mDirty || !mTarget || revisionChanged || resized || hiddenWallsChanged)
   {
      device->pushTargetStack();
      mTargetSize = needed;
      if (!mTarget || mTarget->targetSize() != mTargetSize)
      {
         _setupTargets();
         mNamedTarget.setViewport(RectI(Point2I(0, 0), mTargetSize));
      }
      const Point2I size = mTarget ? mTarget->targetSize() : Point2I(0, 0);
      // Nothing can be drawn into an empty target; the stack pushed above must still be popped on
      // this way out.
      if (size.x == 0 || size.y == 0)
      {
         device->popTargetStack();
         return;
      }
      device->bindRenderTarget(mTarget);
      device->applyClipRect(RectI(Point2I(0, 0), size));
      device->clearTargets(GFXClearTarget, ColorI(0, 0, 0, 0), 1.0f, 0);
      device->setWorldMatrix(MatrixF());
      device->setViewMatrix(MatrixF());
      device->setProjectionMatrix(MatrixF());

      const bool shared = manager() != nullptr;
      SharedViewCamera& camera = sharedViewCamera();
      if (shared)
      {
         // The shared camera drives the map only when the override is allowed, the editor is off
         // and gCamConControllingCamera is clear; otherwise the map's own camera is written to the
         // shared one.
         if (!SceneManager::isEditorEnabled() && !mDisableOverride && !gCamConControllingCamera)
         {
            mLastViewQuery.cameraMatrix = camera.cameraTransform;
            mLastViewQuery.ortho = camera.ortho;
         }
         else
            camera.cameraTransform = mLastViewQuery.cameraMatrix;
      }
      // The picture fills only part of the rounded-up target. On OpenGL, whose rows count from the
      // bottom, it sits at the far end: a 300 x 150 control has a 512 x 256 target and y = 256 -
      // 150 = 106. The copy further down must read the same rectangle.
      const RectI viewport = device->adapterKind() == OpenGL
                                 ? RectI(0, size.y - mExtent.y, mExtent.x, mExtent.y)
                                 : RectI(0, 0, mExtent.x, mExtent.y);
      // Uses the half extents that gameToMinimap divides by, so icons drawn over the picture fall
      // on the right spots.
      const ViewFrustum frustum(true, -mHalfExtents.x, mHalfExtents.x, mHalfExtents.y, -mHalfExtents.y,
                                mLastViewQuery.nearPlane, mLastViewQuery.farPlane, MatrixF::Identity);
      if (shared)
      {
         camera.viewQuery = mLastViewQuery;
         camera.frustum = frustum;
         camera.viewport = updateRect;
      }
      mLastViewportExtent = viewport.extent;
      renderView(updateRect, viewport, frustum);
      drawWallOutlines(size, hiddenWalls);
      device->popTargetStack();
      // Recorded only after drawing; the early return above skips it, so the next frame tries
      // again.
      mDirty = false;
      mSeenRevision = terrainRevision();
      mSeenHiddenWalls = hiddenWalls;
   }

   device->applyClipRect(updateRect);
   GFXDrawUtil* draw = device->drawUtilOnDemand();
   draw->resetModulationColor();
   if (mColorTexture)
   {
      // Source and destination have the same size, so point filtering copies pixel for pixel.
      // OpenGL reads the part chosen for its viewport and flips it upright.
      const RectI destination(offset, mExtent);
      if (device->adapterKind() == OpenGL)
         draw->drawTexturePartStretched(mColorTexture, destination,
                                        RectI(0, mTargetSize.y - mExtent.y, mExtent.x, mExtent.y),
                                        GFXBitmapFlip_Y, GFXTextureFilterPoint);
      else
         draw->drawTexturePartStretched(mColorTexture, destination, RectI(Point2I(0, 0), mExtent),
                                        GFXBitmapFlip_None, GFXTextureFilterPoint);
   }
   const RectI bleed(updateRect.point.x - kOverlayBleed, updateRect.point.y - kOverlayBleed,
                     updateRect.extent.x + 2 * kOverlayBleed, updateRect.extent.y + 2 * kOverlayBleed);
   device->applyClipRect(bleed);
   renderOverlay(offset, bleed);
   device->applyClipRect(updateRect);
   if (mRenderStyle == RenderStyleStandard)
      renderChildren(offset, updateRect);
   device->applyFrustum(savedFrustum, true);
   device->applyClipRect(updateRect);
}

void GuiMinimapCtrl::renderWorld(const RectI&)
{
   if (!gameZone() || !areaTrigger())
      return;
   mWorldRenders++;
   countFrame();
   if (smDebugRender)
      queueDebugOutlines();
   renderMinimapView();
}

void GuiMinimapCtrl::drawWallOutlines(const Point2I& targetSize, const Vector<Point2F>& hiddenWalls)
{
   // A wall thinner than a pixel of the image may cover no pixel centre and drop out of it; each
   // edge of its outline goes over the image as a band one pixel wide, which always covers one.
   DedavudeZozoroz* match = manager();
   TurnState* state = match ? match->getTurnState() : nullptr;
   GFXDevice* device = GFXDevice::get();
   if (!state || !state->terrain || !device || !gameZone() || !areaTrigger())
      return;
   const Vector<WallRenderRecord>& records = match->wallMinimapRenderTable;
   device->bindRenderTarget(mTarget);
   device->applyClipRect(RectI(Point2I(0, 0), targetSize));
   GFXDrawUtil* draw = device->drawUtilOnDemand();
   Vector<Point2F> points;
   for (WallBase* wall : state->terrain->walls)
   {
      if (!wall || isCameraHiddenWall(*wall, hiddenWalls) ||
          !getWallRenderInfo(wallRenderInfoIndex(*wall, records), records))
         continue;
      points.clear();
      wall->getEdgePoints(points);
      for (U32 i = 0; i < points.size(); i++)
      {
         const Point2F a = gameToMinimap(points[i]);
         const Point2F b = gameToMinimap(points[(i + 1) % points.size()]);
         Point2F along = b - a;
         const F32 length = along.len();
         // Also turns away NaN; equal end points have no direction and would divide by zero.
         if (!(length > 0.0f))
            continue;
         along *= 0.5f / length;
         const Point2F across(-along.y, along.x);
         // The band reaches half a pixel past the edge on all sides, so neighbouring edges overlap
         // at their shared corner. An edge from (10, 10) to (20, 10) has along = (0.5, 0) and
         // across = (0, 0.5), and its band spans (9.5, 9.5) to (20.5, 10.5).
         const Point2F p0 = a - along - across, p1 = a - along + across;
         const Point2F p2 = b + along + across, p3 = b + along - across;
         draw->drawFilledTriangle2F(p0, p1, p2, kWallOutline);
         draw->drawFilledTriangle2F(p0, p2, p3, kWallOutline);
      }
   }
   // The bands land in the image before its target is let go.
   draw->flushQueuedDraws();
}

void GuiMinimapCtrl::queueDebugOutlines()
{
   DebugDrawer* drawer = DebugDrawer::instance();
   // Neither the match nor the area is checked here: renderWorld calls this only after finding a
   // zone and an area trigger.
   DedavudeZozoroz* match = manager();
   const PlanCameraRect& view = match->planningCamera().view;
   drawer->drawBoxEdges(worldAtGround(Point2F(view.minX, view.minY)),
                        worldAtGround(Point2F(view.maxX, view.maxY)), kDebugOutline);

   GameTrigger* area = areaTrigger();
   Vector<Point2F> points;
   for (S32 i = 0; i < S32(area->outline.size()); i++)
      points.push_back(area->getWorldSpaceVert(i));
   queueOutline(drawer, points);

   if (TurnState* state = match->getTurnState())
      for (ObjectBase* object : state->objects)
      {
         // Scenery that blocks is drawn; see-through props are not.
         if (!object || object->objectType != OT_SceneryObject ||
             static_cast<SceneryObject*>(object)->isSeeThrough())
            continue;
         points.clear();
         object->getOutlinePoints(points);
         queueOutline(drawer, points);
      }

   RectF click;
   if (mHovering && clickRect(mMouseLocal, click))
      drawer->drawBoxEdges(worldAtGround(click.point), worldAtGround(click.point + click.extent),
                           kDebugOutline);
}

void GuiMinimapCtrl::renderOverlay(const Point2I& offset, const RectI& updateRect)
{
   if (smDebugRender)
      drawDebugText(offset);
   drawUnits(offset);
   drawFogZones(offset);
   drawViewFrame(offset);
   renderChildren(offset, updateRect);
}

void GuiMinimapCtrl::drawDebugText(const Point2I& offset)
{
   GFont* font = mProfile ? mProfile->font() : nullptr;
   if (!font)
      return;
   GFXDrawUtil* draw = GFXDevice::get()->drawUtilOnDemand();
   char text[128];
   std::snprintf(text, sizeof(text), "MP=%i,%i, BC=%g %g", mMouseLocal.x, mMouseLocal.y,
                 double(mMouseGamePoint.x), double(mMouseGamePoint.y));
   draw->setModulationColor(mProfile->mFontColors[0]);
   draw->drawTextString(font, offset, text, mProfile->mFontColors, 9, 0.0f);
   // The checked point comes from sending the mouse position to game units and back in
   // onMouseMove, so after a move it agrees with the first pair as long as the two conversions
   // mirror each other.
   std::snprintf(text, sizeof(text), "SC=%g %g", double(mMouseCheckPoint.x), double(mMouseCheckPoint.y));
   draw->drawTextString(font, Point2I(offset.x, offset.y + 20), text, mProfile->mFontColors, 9, 0.0f);
   // The icons that follow draw untinted.
   draw->resetModulationColor();
}

void GuiMinimapCtrl::drawUnits(const Point2I& offset)
{
   DedavudeZozoroz* match = manager();
   TurnState* state = match ? match->getTurnState() : nullptr;
   if (!state)
      return;
   GFXDrawUtil* draw = GFXDevice::get()->drawUtilOnDemand();
   for (GamePlayer* unit : state->units)
   {
      if (!unit || !unit->isDisplayed())
         continue;
      GFXTextureObject* icon = mIcons[iconFor(*unit, match->activeTeam)];
      if (!icon)
         continue;
      const Point2F at = gameToMinimap(unit->getPosition());
      const Point2I p(S32(at.x) + offset.x, S32(at.y) + offset.y);
      const Point2I size(S32(icon->getWidth()), S32(icon->getHeight()));
      // Centres the icon on the unit; the halves are cut to whole pixels, so a 15-pixel icon
      // starts 7 pixels to the left.
      draw->drawTextureAt(icon, Point2I(p.x - S32(F32(size.x) * 0.5f), p.y - S32(F32(size.y) * 0.5f)),
                          GFXBitmapFlip_None, GFXTextureFilterPoint);
   }
}

void GuiMinimapCtrl::drawFogZones(const Point2I& offset)
{
   DedavudeZozoroz* match = manager();
   Encounter* encounter = match ? match->getEncounter() : nullptr;
   TurnState* state = match->getTurnState();
   if (!encounter || !state)
      return;
   GFXRenderStateDesc desc;
   desc.setBlending(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
   desc.setDepthTest(false, false);
   desc.setCulling(GFXCullNone);
   GFXDrawUtil* draw = GFXDevice::get()->drawUtilOnDemand();
   const ColorI red(255, 0, 0, 255);
   for (GameTrigger* trigger : encounter->triggers)
   {
      // Only triggers whose fog is still locked in the current turn state are filled, so a zone
      // disappears from the overlay as soon as it is unlocked.
      if (!trigger || !trigger->isFogZone || !state->isFogLocked(trigger->fogName))
         continue;
      PolygonFill fill;
      fill.build(trigger->volume);
      const PolygonFill::OutlineRecord* vertices = fill.getVertices();
      for (U32 part = 0; part < fill.getPartCount(); part++)
      {
         U32 vertexCount = 0, indexCount = 0;
         fill.getPartMeshCounts(part, vertexCount, indexCount);
         if (indexCount == 0)
            continue;
         PolygonFill::Part record;
         fill.getPart(record, part);
         Vector<U16> indices;
         indices.setSize(indexCount);
         const U32 written = fill.writePartTriangles(part, indices.address(), false, 0);
         auto corner = [&](U16 index)
         {
            // Indices count from the part's own first outline record: index 3 in a part that
            // starts at 12 means vertices[15].
            const PolygonFill::OutlineRecord& v = vertices[record.firstOutline + index];
            const Point2F at = gameToMinimap(Point2F(v.x, v.y));
            return Point3F(at.x + F32(offset.x), at.y + F32(offset.y), 0.0f);
         };
         for (U32 i = 0; i + 2 < std::min(written, indexCount); i += 3)
            draw->drawSolidTriangle(desc, corner(indices[i]), corner(indices[i + 1]), corner(indices[i + 2]),
                                    red);
      }
   }
}

void GuiMinimapCtrl::drawViewFrame(const Point2I& offset)
{
   DedavudeZozoroz* match = manager();
   if (!match || !mProfile)
      return;
   const PlanCameraRect& view = match->planningCamera().view;
   const Point2F a = gameToMinimap(Point2F(view.minX, view.minY));
   const Point2F b = gameToMinimap(Point2F(view.maxX, view.maxY));
   const Point2F m(std::min(a.x, b.x), std::min(a.y, b.y));
   const Point2F M(std::max(a.x, b.x), std::max(a.y, b.y));
   // A view covering 100 x 60 pixels at (50, 40), with no offset, gets the frame (28, 18, 144,
   // 104).
   const RectI frame(S32(F32(offset.x) + m.x) - kFrameMargin, S32(F32(offset.y) + m.y) - kFrameMargin,
                     S32(M.x - m.x) + 2 * kFrameMargin, S32(M.y - m.y) + 2 * kFrameMargin);
   mProfile->constructBitmapArray();
   mProfile->loadNinePartImages();
   NinePart* image = mProfile->ninePart(0);
   if (!image || !image->texture())
      return;
   image->constructBitmapArray();
   const Vector<RectI>& r = image->rects();
   // Eight pieces are needed, in the order they are used below: top left, top, top right, left,
   // right, bottom left, bottom, bottom right.
   if (r.size() < 8)
      return;
   const S32 X = frame.point.x, Y = frame.point.y, W = frame.extent.x, H = frame.extent.y;
   Vector<GFXTextureRegion> parts;
   auto add = [&](const RectI& destination, const RectI& source)
   {
      GFXTextureRegion region;
      region.texture = image->texture();
      region.destination = RectF(F32(destination.point.x), F32(destination.point.y),
                                 F32(destination.extent.x), F32(destination.extent.y));
      region.source =
          RectF(F32(source.point.x), F32(source.point.y), F32(source.extent.x), F32(source.extent.y));
      parts.push_back(region);
   };
   // Corners at their own size, edges stretched between them, no centre.
   add(RectI(X, Y, r[0].extent.x, r[0].extent.y), r[0]);
   add(RectI(X + r[0].extent.x, Y, W - r[0].extent.x - r[2].extent.x, r[1].extent.y), r[1]);
   add(RectI(X + W - r[2].extent.x, Y, r[2].extent.x, r[2].extent.y), r[2]);
   add(RectI(X, Y + r[0].extent.y, r[3].extent.x, H - r[0].extent.y - r[5].extent.y), r[3]);
   add(RectI(X + W - r[4].extent.x, Y + r[2].extent.y, r[4].extent.x, H - r[2].extent.y - r[7].extent.y),
       r[4]);
   add(RectI(X, Y + H - r[5].extent.y, r[5].extent.x, r[5].extent.y), r[5]);
   add(RectI(X + r[5].extent.x, Y + H - r[6].extent.y, W - r[5].extent.x - r[7].extent.x, r[6].extent.y),
       r[6]);
   add(RectI(X + W - r[7].extent.x, Y + H - r[7].extent.y, r[7].extent.x, r[7].extent.y), r[7]);
   GFXDevice::get()->drawUtilOnDemand()->drawTexturePartsBatch(parts);
}

// --- the mouse ---------------------------------------------------------------------------------

Point2I GuiMinimapCtrl::localPoint(const GuiInputEvent& event) const
{
   return event.mousePoint - toGlobalPoint(Point2I(0, 0));
}

// Gives the planning camera's view, at its present size, centred on the clicked point in game
// units. Points outside the zone's picture fail and leave rect untouched; points on its border
// count as inside.
bool GuiMinimapCtrl::clickRect(const Point2I& local, RectF& rect) const
{
   GameTrigger* zone = gameZone();
   if (!zone)
      return false;
   const RectF& r = zone->rect;
   const Point2F a = gameToMinimap(r.point);
   const Point2F b = gameToMinimap(r.point + r.extent);
   const F32 minX = std::min(a.x, b.x), maxX = std::max(a.x, b.x);
   const F32 minY = std::min(a.y, b.y), maxY = std::max(a.y, b.y);
   const Point2F p(F32(local.x), F32(local.y));
   if (p.x < minX || p.x > maxX || p.y < minY || p.y > maxY)
      return false;
   const Point2F g = minimapToGame(p);
   const PlanningCamera& camera = manager()->planningCamera();
   const Point2F half(camera.view.width() * 0.5f, camera.view.height() * 0.5f);
   rect = RectF(g - half, half * 2.0f);
   return true;
}

void GuiMinimapCtrl::centrePlanningCameraAt(const Point2I& local)
{
   RectF rect;
   // A point outside the zone leaves the camera where it was, so a drag that strays off the map
   // simply pauses.
   if (clickRect(local, rect))
      manager()->setCameraViewRect(rect.point, rect.point + rect.extent);
}

void GuiMinimapCtrl::onMouseDown(const GuiInputEvent& event)
{
   if (!mActive)
      return;
   // Locking the mouse keeps drag and release events coming to this control when the pointer
   // leaves it.
   lockMouse();
   if (mProfile && mProfile->mCanKeyFocus)
      setFirstResponder();
   mDragging = true;
   centrePlanningCameraAt(localPoint(event));
}

void GuiMinimapCtrl::onMouseDragged(const GuiInputEvent& event)
{
   mMouseLocal = localPoint(event);
   if (mActive && mDragging)
      centrePlanningCameraAt(mMouseLocal);
}

void GuiMinimapCtrl::onMouseUp(const GuiInputEvent&)
{
   if (mActive && mDragging)
      mDragging = false;
   // Stands outside the test, so the lock is released even if the control became inactive during
   // the drag.
   unlockMouse();
}

void GuiMinimapCtrl::onMouseMove(const GuiInputEvent& event)
{
   const Point2I local = localPoint(event);
   if (mActive)
      mMouseLocal = local;
   mMouseGamePoint = minimapToGame(Point2F(F32(local.x), F32(local.y)));
   mMouseCheckPoint = gameToMinimap(mMouseGamePoint);
}

void GuiMinimapCtrl::onMouseEnter(const GuiInputEvent& event)
{
   mHovering = true;
   mMouseLocal = localPoint(event);
}

void GuiMinimapCtrl::onMouseLeave(const GuiInputEvent&)
{
   mHovering = false;
}

// --- the minimap's materials ---------------------------------------------------------------------

const MatHookTypeId& MinimapMaterialHook::type()
{
   static const MatHookTypeId id("MiniMap");
   return id;
}

MinimapMaterialHook::~MinimapMaterialHook()
{
   delete variant;
}

// Leaves variant null on every way out but the last, and resolve then falls back to the original
// instance.
void MinimapMaterialHook::buildVariant(MatInstance* source)
{
   if (!source || !source->processedMaterial())
      return;
   Material* material = source->getMaterial();
   Material* override = material ? material->minimapOverride() : nullptr;
   if (!override)
      return;
   variant = override->newMatInstance();
   if (!variant)
      return;
   // The variant takes the source's features and vertex format, so it can draw the same geometry.
   // One that fails to initialise is deleted at once, so resolve cannot hand it out.
   if (!variant->initFeatures(source->requestedFeatures(), source->builtVertexFormat()))
   {
      delete variant;
      variant = nullptr;
      return;
   }
   variant->copyUserObjectFrom(source);
}

MatInstance* MinimapMaterialHook::resolve(MatInstance* instance)
{
   if (!instance)
      return instance;
   auto* hook = static_cast<MinimapMaterialHook*>(instance->findHook(type()));
   if (!hook)
   {
      // The hook is attached even if no variant came of it, so the search is made once per
      // instance and not on each call. An override given to the material later goes unnoticed
      // while the hook stays.
      hook = new MinimapMaterialHook();
      hook->buildVariant(instance);
      instance->attachHook(hook);
   }
   return hook->variant ? hook->variant : instance;
}

namespace
{
struct InstallMinimapVariant
{
   InstallMinimapVariant()
   {
      // Runs during static initialisation. Both entry points get the same function, so they share
      // one hook, and at most one variant, per material instance.
      SceneRenderState::setMinimapVariantHook(MinimapMaterialHook::resolve);
      Material::smMinimapHookAttach = MinimapMaterialHook::resolve;
   }
} gInstallMinimapVariant;
} // namespace
