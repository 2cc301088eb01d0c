/*
 * Draws a top-down grey map of a terrain with the mission area's rectangle and the camera's view
 * on it, and lets the mouse move or resize that rectangle. updateTerrain picks the terrain and
 * builds the picture; onRender then recomputes the world-to-screen mapping, which hit testing and
 * dragging reuse until the next frame. The mouse therefore has no effect on the area until a frame
 * has been drawn with both an area and a terrain set. Drags and undo both write through
 * applyAreaTo, and the undo action keeps the rectangle from before the drag.
 */
#include "gui/worldEditor/guiMissionAreaCtrl.h"

#include "console/consoleCalls.h"
#include "console/consoleTypes.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/simSet.h"
#include "gameObjects/world/missionArea.h"
#include "gfx/bitmap/gBitmap.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxTextureObject.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/primBuilder.h"
#include "gui/3d/guiTSControl.h"
#include "gui/core/guiControlProfile.h"
#include "gui/game/gameTSCtrl.h"
#include "terrain/terrainBlock.h"

#include <cmath>

IMPLEMENT_CONOBJECT_FULL(GuiMissionAreaCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Images",
                         "@brief Visual representation of Mission Area Editor.\n\n@internal");
DefineSimCreateExport(GuiMissionAreaCtrl);
SIM_REF_TYPE(GuiMissionAreaCtrl);

namespace
{
bool finite2(const Point2F& p)
{
   // Division by a zero terrain side yields infinity or NaN, which this turns into an unusable
   // mapping.
   return std::isfinite(p.x) && std::isfinite(p.y);
}

S32 roundAway(F32 value)
{
   // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
   return S32(std::lround(value));
}

// Adds one segment of a GFXLineList, so it belongs between start and finish, and the count given
// to start must allow two vertices per call.
void addLine(const Point2F& a, const Point2F& b)
{
   ImmediatePrim::addVertex2f(a.x, a.y);
   ImmediatePrim::addVertex2f(b.x, b.y);
}

/// The first terrain block among the always-ghosted objects.
TerrainBlock* firstGhostAlwaysTerrain()
{
   SimSet* set = Sim::getGhostAlwaysSet();
   if (!set)
      return nullptr;
   // Objects of other classes fail the cast and are skipped; with several terrains, the first in
   // set order wins.
   for (U32 i = 0; i < set->size(); i++)
      if (TerrainBlock* block = dynamic_cast<TerrainBlock*>(set->at(i)))
         return block;
   return nullptr;
}
} // namespace

GuiMissionAreaCtrl::GuiMissionAreaCtrl() = default;

GuiMissionAreaCtrl::~GuiMissionAreaCtrl() = default;

void GuiMissionAreaCtrl::initPersistFields()
{
   REGISTER_FIELDS_ONCE(GuiMissionAreaCtrl);
   registerField("squareBitmap", TypeBool, Offset(mSquareBitmap, GuiMissionAreaCtrl), "");
   registerField("handleBitmap", TypeImageFilename, Offset(mHandleBitmap, GuiMissionAreaCtrl),
                 "Bitmap file for the mission area handles.\n");
   registerField("missionBoundsColor", TypeColorI, Offset(mMissionBoundsColor, GuiMissionAreaCtrl), "");
   registerField("cameraColor", TypeColorI, Offset(mCameraColor, GuiMissionAreaCtrl), "");
   Parent::initPersistFields();
}

bool GuiMissionAreaCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   if (GFXDevice* device = GFXDevice::get())
   {
      // With no depth test, the layers of the map cover each other in the order onRender draws
      // them.
      GFXRenderStateDesc desc;
      desc.setCulling(GFXCullNone);
      desc.setDepthTest(false, true);
      mSolidStateBlock = device->stateBlockFor(desc);
   }
   mHandleTexture = nullptr;
   mHandleOffset = Point2F(0.0f, 0.0f);
   // The picture is loaded at registration, so handleBitmap has to be set by then. Without a
   // device or a file name the handle texture stays null.
   if (mHandleBitmap.byteLength() > 0 && GFXDevice::get())
   {
      mHandleTexture = GFXTexHandle(
          mHandleBitmap, &GFXDefaultPersistentProfile,
          String::formatted("%s() - mHandleTexture (line %d)", "GuiMissionAreaCtrl::onAdd", 102));
      // Half the picture's size, which drawHandles subtracts to centre it on a point: a 9 by 9
      // picture gives 4.5, 4.5.
      if (mHandleTexture)
         mHandleOffset =
             Point2F(F32(mHandleTexture->getWidth()) * 0.5f, F32(mHandleTexture->getHeight()) * 0.5f);
   }
   return true;
}

bool GuiMissionAreaCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   refreshTerrainBitmap();
   // Passes the area's own rectangle back through the setter and the post-edit notification.
   if (MissionArea* area = mMissionArea.get())
      applyArea(area->getArea());
   setActive(true);
   return true;
}

void GuiMissionAreaCtrl::onSleep()
{
   // Terrain and area are dropped along with the picture, so after a sleep both updateTerrain and
   // setMissionArea must run again before the map shows anything.
   mTextureObject = nullptr;
   mMissionArea = nullptr;
   mTerrain = nullptr;
   Parent::onSleep();
}

// --- area and terrain ----------------------------------------------------------------------------

void GuiMissionAreaCtrl::setMissionArea(MissionArea* area)
{
   // Assigned first because applyArea works on mMissionArea. Null just detaches the control.
   mMissionArea = area;
   if (area)
      applyArea(area->getArea());
}

TerrainBlock* GuiMissionAreaCtrl::getTerrain() const
{
   return mTerrain.get();
}

void GuiMissionAreaCtrl::updateTerrain()
{
   mTerrain = firstGhostAlwaysTerrain();
   refreshTerrainBitmap();
}

void GuiMissionAreaCtrl::applyArea(const RectI& area)
{
   // The static applyAreaTo does the work so that an undo action can restore an area after its
   // control is gone.
   if (MissionArea* missionArea = mMissionArea.get())
      applyAreaTo(missionArea, area);
}

void GuiMissionAreaCtrl::applyAreaTo(MissionArea* missionArea, const RectI& area)
{
   // The setter alone marks only server objects; the post-edit notification marks the area for
   // sending whichever side it is on, as the inspector's edit does.
   missionArea->setArea(area);
   missionArea->inspectPostApply();
}

// Makes one grey pixel per terrain square, with the lowest height black and the highest 255. The
// bitmap is newly allocated and passes to the caller; null means there is no terrain data to draw.
GBitmap* GuiMissionAreaCtrl::buildTerrainBitmap() const
{
   TerrainBlock* terrain = mTerrain.get();
   if (!terrain || !terrain->file() || terrain->blockSize() == 0)
      return nullptr;
   const U32 n = terrain->blockSize();
   GBitmap* bitmap = new GBitmap(n, n, false, GFXFormatR8G8B8);
   F32 lowest, highest;
   terrain->heightRange(&lowest, &highest);
   // A flat terrain is black.
   const F32 scale = highest > lowest ? 255.0f / (highest - lowest) : 0.0f;
   const TerrainFile* data = terrain->file();
   for (U32 y = 0; y < n; y++)
   {
      for (U32 x = 0; x < n; x++)
      {
         // Stored heights count in steps of 1/32, and the product is in the unit of heightRange. A
         // stored 3200 is 100; in a range of 50 to 150 the scale is 2.55 and the pixel becomes
         // 127.
         const F32 height = F32(data->getHeight(x, y)) * 0.03125f;
         // The mask wraps and does not clamp, so the result relies on every height lying within
         // the range.
         const U8 v = U8(S32((height - lowest) * scale) & 0xFF);
         U8* pixel = bitmap->getAddress(x, y);
         pixel[0] = pixel[1] = pixel[2] = v;
      }
   }
   return bitmap;
}

void GuiMissionAreaCtrl::refreshTerrainBitmap()
{
   GBitmap* bitmap = GFXDevice::get() ? buildTerrainBitmap() : nullptr;
   if (!bitmap)
   {
      setBitmap("", false);
      return;
   }
   setBitmapHandle(GFXTexHandle::fromBitmap(bitmap, &GFXDefaultGUIProfile, true, "Terrain Bitmap Update"),
                   false);
}

// --- mapping -------------------------------------------------------------------------------------

bool GuiMissionAreaCtrl::computeMapTransform(const Point2I& offset)
{
   // Cleared first so that an early return leaves no stale mapping. A mapped point is world *
   // mMapScale + mMapOffset. For a terrain 1024 wide at (-512, -512) in a 256 by 256 control at
   // offset 0, the scale is (0.25, -0.25) and the offset (128, 128): world (-512, -512) lands at
   // (0, 256), the lower-left corner, and (512, 512) at (256, 0).
   mMapValid = false;
   TerrainBlock* terrain = mTerrain.get();
   if (!terrain || !terrain->file())
      return false;
   const Point3F t = terrain->transformRef().getPosition();
   const F32 side = F32(terrain->blockSize()) * terrain->getSquareSize();
   F32 w = F32(mExtent.x), h = F32(mExtent.y);
   // The smaller extent serves both axes, so 300 by 200 maps onto 200 by 200. onRender sizes the
   // picture by the same rule; the two must agree or the outline drifts off the terrain.
   if (mSquareBitmap)
      w = h = std::min(w, h);
   mMapScale = Point2F(w / side, -h / side);
   mMapOffset = Point2F(F32(offset.x) - t.x * w / side, F32(offset.y) + t.y * h / side + h);
   // A zero-size terrain or control gives no usable mapping: nothing is dragged.
   mMapValid = finite2(mMapScale) && finite2(mMapOffset) && mMapScale.x != 0.0f && mMapScale.y != 0.0f;
   return mMapValid;
}

// The y scale is negative, so the result starts at the low-y edge, lower on screen, and has a
// negative height. With a scale of (0.25, -0.25) and an offset of (128, 128), the area (-100,
// -100) sized 200 by 200 becomes (103, 153) sized 50 by -50.
RectF GuiMissionAreaCtrl::areaScreenRectF() const
{
   MissionArea* area = mMissionArea.get();
   if (!area)
      return RectF();
   const RectI& a = area->getArea();
   const F32 x = mMapScale.x * F32(a.point.x) + mMapOffset.x;
   const F32 y = mMapScale.y * F32(a.point.y) + mMapOffset.y;
   const F32 w = mMapScale.x * F32(a.point.x + a.extent.x) + mMapOffset.x - x;
   const F32 h = mMapScale.y * F32(a.point.y + a.extent.y) + mMapOffset.y - y;
   return RectF(x, y, w, h);
}

RectI GuiMissionAreaCtrl::areaScreenRect() const
{
   // Rounding keeps the negative height, which hitHandles and drawHandles both expect.
   const RectF r = areaScreenRectF();
   return RectI(roundAway(r.point.x), roundAway(r.point.y), roundAway(r.extent.x), roundAway(r.extent.y));
}

S32 GuiMissionAreaCtrl::hitHandles(const Point2I& p, const RectI& b)
{
   // Since b has a negative height, yl is the lower edge on screen and yh the upper. For (103,
   // 153) sized 50 by -50, x runs from 103 to 152 and y from 153 up to 102.
   const S32 xl = b.point.x, xh = b.point.x + b.extent.x - 1, xm = (xl + xh) >> 1;
   const S32 yl = b.point.y, yh = b.point.y + b.extent.y - 1, ym = (yl + yh) >> 1;
   // Each handle answers within 3 pixels either way, a 7 by 7 square.
   auto nearTo = [&](S32 x, S32 y) { return std::abs(p.x - x) <= 3 && std::abs(p.y - y) <= 3; };
   const struct
   {
      // The bits name the edges a handle drags: 1 left, 2 right, 4 the high-y edge, 8 the low-y
      // edge. Corners add two of them, so 5 is left plus high y.
      S32 x, y, bits;
   } handles[] = {{xl, yh, 5}, {xm, yh, 4},  {xh, yh, 6}, {xl, yl, 9},
                  {xm, yl, 8}, {xh, yl, 10}, {xl, ym, 1}, {xh, ym, 2}};
   // Handles are tested before the interior because they overlap it. When a tiny rectangle makes
   // handles overlap each other, the earlier table entry wins.
   for (const auto& handle : handles)
      if (nearTo(handle.x, handle.y))
         return handle.bits;
   if (xl <= p.x && p.x <= xh && yh <= p.y && p.y <= yl)
      return HitMove;
   return 0;
}

// --- mouse ---------------------------------------------------------------------------------------

void GuiMissionAreaCtrl::onMouseDown(const GuiInputEvent& event)
{
   if (!mMissionArea)
      return;
   // The part hit at the press stays in force for the drag, since onMouseDragged does not test
   // again.
   mHitMode = mMapValid ? hitHandles(event.mousePoint, areaScreenRect()) : 0;
   mLastMouse = event.mousePoint;
   // The lock keeps drag events coming when the pointer leaves the control.
   lockMouse();
}

void GuiMissionAreaCtrl::onMouseMove(const GuiInputEvent& event)
{
   if (!mMissionArea)
      return;
   mHitMode = mMapValid ? hitHandles(event.mousePoint, areaScreenRect()) : 0;
}

void GuiMissionAreaCtrl::onMouseUp(const GuiInputEvent& event)
{
   // Unlocking comes before the area check, so the lock is released even if the area vanished
   // during the drag.
   if (isMouseLocked())
      unlockMouse();
   if (!mMissionArea)
      return;
   mHitMode = mMapValid ? hitHandles(event.mousePoint, areaScreenRect()) : 0;
   // The flag is set only by a drag step, so a plain click does not notify the script.
   if (mDragUndoSubmitted)
   {
      mDragUndoSubmitted = false;
      // Slot 1 is left for the object's id, which the console fills in on the call.
      const char* argv[2] = {"onMissionAreaModified", nullptr};
      if (hasMethod(argv[0]))
         Con::execute(this, 2, argv);
      return;
   }
   mDragUndoSubmitted = false;
}

void GuiMissionAreaCtrl::onMouseDragged(const GuiInputEvent& event)
{
   MissionArea* area = mMissionArea.get();
   if (!area || mHitMode == 0 || !mMapValid)
      return;
   if (!mDragUndoSubmitted)
   {
      // Must run before the area changes, because the action stores the rectangle as it is now.
      // The flag then keeps later steps from recording again, so one undo takes back the whole
      // drag.
      submitUndo("Modify Node");
      mDragUndoSubmitted = true;
   }
   // Whole world units per step: slow motion on a fine map moves nothing.
   const S32 dx = S32(std::trunc(F32(event.mousePoint.x - mLastMouse.x) / mMapScale.x));
   // Dividing by the negative y scale turns upward motion into growing y: 3 pixels up at a scale
   // of -0.25 is -3 / -0.25 = 12 units.
   const S32 dy = S32(std::trunc(F32(event.mousePoint.y - mLastMouse.y) / mMapScale.y));
   RectI r = area->getArea();
   if (mHitMode == HitMove)
   {
      r.point.x += dx;
      r.point.y += dy;
   }
   else
   {
      // Position and width change by opposite amounts, so the right edge stays put: x 10 and width
      // 20 with dx 5 become 15 and 15. A step that would bring the width to 0 or less is dropped
      // whole. Each axis has its own check, so a corner drag can be refused in x and still apply
      // in y.
      if ((mHitMode & HitLeft) && r.extent.x - dx > 0)
      {
         r.point.x += dx;
         r.extent.x -= dx;
      }
      if ((mHitMode & HitRight) && r.extent.x + dx > 0)
         r.extent.x += dx;
      // The low-y edge works like the left one: the opposite edge keeps its place.
      if ((mHitMode & HitBottom) && r.extent.y - dy > 0)
      {
         r.point.y += dy;
         r.extent.y -= dy;
      }
      if ((mHitMode & HitTop) && r.extent.y + dy > 0)
         r.extent.y += dy;
   }
   applyArea(r);
   mLastMouse = event.mousePoint;
}

void GuiMissionAreaCtrl::onMouseEnter(const GuiInputEvent&)
{
   mHitMode = 0;
}

void GuiMissionAreaCtrl::onMouseLeave(const GuiInputEvent&)
{
   mHitMode = 0;
}

void GuiMissionAreaCtrl::submitUndo(const char* name)
{
   UndoManager* manager = Sim::lookupObjectOf<UndoManager>("EUndoManager");
   MissionArea* area = mMissionArea.get();
   // Checked before the area, so a missing manager is reported even when there is nothing to
   // record.
   if (!manager)
   {
      Con::errorPrintf("GuiMissionAreaCtrl::submitUndo() - EUndoManager not found!");
      return;
   }
   if (area)
      manager->recordAction(new GuiMissionAreaUndoAction(name, this, S32(area->getId()), area->getArea()));
}

// --- drawing -------------------------------------------------------------------------------------

void GuiMissionAreaCtrl::drawHandles(const RectI& box, F32 f)
{
   // Needs a device; onRender calls this only after checking for one.
   GFXDrawUtil* draw = GFXDevice::get()->drawUtilOnDemand();
   // Without a handle picture no handles are drawn; they still answer the mouse.
   if (!mHandleTexture || !draw)
      return;
   const F32 l = F32(box.point.x) + f, r = F32(box.point.x + box.extent.x) + f;
   const F32 yl = F32(box.point.y) + f, yh = F32(box.point.y + box.extent.y) + f;
   const F32 xm = (l + r) / 2.0f, ym = (yl + yh) / 2.0f;
   // The corners and edge middles, the places hitHandles tests to within about a pixel.
   const Point2F points[8] = {{l, yh}, {l, ym}, {l, yl}, {r, yh}, {r, ym}, {r, yl}, {xm, yh}, {xm, yl}};
   draw->resetModulationColor();
   for (const Point2F& p : points)
      draw->drawTextureAt(mHandleTexture, Point2I(S32(p.x - mHandleOffset.x), S32(p.y - mHandleOffset.y)),
                          GFXBitmapFlip_None, GFXTextureFilterPoint);
}

void GuiMissionAreaCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   GFXDevice* device = GFXDevice::get();
   GFXDrawUtil* draw = device ? device->drawUtilOnDemand() : nullptr;
   if (!draw)
      return;
   const F32 f = device->pixelCenterOffset();
   // Asks for another frame each time, so the map follows the camera and area changes made
   // elsewhere.
   requestRedraw();
   draw->flushQueuedDraws();
   if (mSolidStateBlock)
      device->applyStateBlock(mSolidStateBlock);

   if (!mMissionArea || !mTerrain || !computeMapTransform(offset))
   {
      // Needed because a missing area or terrain skips computeMapTransform, which would leave the
      // last mapping valid for the mouse.
      mMapValid = false;
      ImmediatePrim::setColorI(ColorI(0, 0, 0, 255));
      ImmediatePrim::start(GFXLineList, 4);
      addLine(Point2F(F32(offset.x) + f, F32(updateRect.point.y) + f),
              Point2F(F32(offset.x + updateRect.extent.x) + f,
                      F32(updateRect.point.y + updateRect.extent.y) + f));
      addLine(Point2F(F32(offset.x) + f, F32(updateRect.point.y + updateRect.extent.y) + f),
              Point2F(F32(offset.x + updateRect.extent.x) + f, F32(updateRect.point.y) + f));
      ImmediatePrim::finish();
      return;
   }

   S32 w = mExtent.x, h = mExtent.y;
   if (mSquareBitmap)
      w = h = std::min(w, h);

   // The terrain image, row 0 (the low-y edge) at the bottom.
   draw->resetModulationColor();
   if (mTextureObject)
      draw->drawTextureStretched(mTextureObject, RectI(offset, Point2I(w, h)), GFXBitmapFlip_Y,
                                 GFXTextureFilterLinear);
   // The picture must reach the screen before the lines below, or it would cover them. The state
   // block is then set again for those lines.
   draw->flushQueuedDraws();
   if (mSolidStateBlock)
      device->applyStateBlock(mSolidStateBlock);

   // Axis cross in the lower-left corner.
   const Point2F corner(F32(offset.x + 5) + f, F32(offset.y + h - 5) + f);
   ImmediatePrim::start(GFXLineList, 4);
   ImmediatePrim::setColorI(ColorI(255, 0, 0, 255));
   addLine(corner, corner + Point2F(20.0f, 0.0f));
   // Green points up the screen, the direction of growing world y; red points along x.
   ImmediatePrim::setColorI(ColorI(0, 255, 0, 255));
   addLine(corner, corner + Point2F(0.0f, -20.0f));
   ImmediatePrim::finish();

   // The area's outline.
   const RectF area = areaScreenRectF();
   ImmediatePrim::setColorI(mMissionBoundsColor);
   // Five vertices, the first repeated at the end, close the rectangle.
   ImmediatePrim::start(GFXLineStrip, 5);
   const Point2F a0(area.point.x + f, area.point.y + f);
   ImmediatePrim::addVertex2f(a0.x, a0.y);
   ImmediatePrim::addVertex2f(a0.x + area.extent.x, a0.y);
   ImmediatePrim::addVertex2f(a0.x + area.extent.x, a0.y + area.extent.y);
   ImmediatePrim::addVertex2f(a0.x, a0.y + area.extent.y);
   ImmediatePrim::addVertex2f(a0.x, a0.y);
   ImmediatePrim::finish();

   // The camera's view wedge: its forward axis turned 30 degrees either way about its up axis.
   ViewQuery query;
   fillCameraQueryFromConnection(&query);
   const MatrixF& camera = query.cameraMatrix;
   const Point3F eye = camera.getPosition(), forward = camera.getColumn(1), up = camera.getColumn(2);
   // Perpendicular to forward and up. Its sign does not matter, as the wedge uses both sides.
   const Point3F side = mCross(up, forward);
   auto toMap = [&](const Point3F& p)
   { return Point2F(p.x * mMapScale.x + mMapOffset.x + f, p.y * mMapScale.y + mMapOffset.y + f); };
   const F32 c = std::cos(0.5235988f), s = std::sin(0.5235988f);
   ImmediatePrim::setColorI(mCameraColor);
   ImmediatePrim::start(GFXLineList, 4);
   // For a level camera each line ends 433 units ahead and 250 to one side. toMap ignores height,
   // so a pitched camera gets shorter lines.
   addLine(toMap(eye), toMap(eye + (forward * c + side * s) * 500.0f));
   addLine(toMap(eye), toMap(eye + (forward * c - side * s) * 500.0f));
   ImmediatePrim::finish();

   // Handles come after the outline so that they lie on top of it, and child controls cover both.
   drawHandles(areaScreenRect(), f);
   renderChildren(offset, updateRect);
}

// --- undo ----------------------------------------------------------------------------------------

GuiMissionAreaUndoAction::GuiMissionAreaUndoAction(const char* name, GuiMissionAreaCtrl* control, S32 areaId,
                                                   const RectI& area)
    : Parent(name), mControl(control), mAreaId(areaId), mArea(area)
{
}

void GuiMissionAreaUndoAction::undo()
{
   // The area is found by id, so if it has been deleted nothing happens and the stored rectangle
   // is kept.
   MissionArea* area = dynamic_cast<MissionArea*>(Sim::objectById(SimObjectId(mAreaId)));
   if (!area)
      return;
   const RectI current = area->getArea();
   GuiMissionAreaCtrl::applyAreaTo(area, mArea);
   // Undo swaps the stored rectangle with the current one, so running it a second time brings the
   // edit back.
   mArea = current;
   // The area is restored even when the control no longer exists; just the script callback is left
   // out.
   if (GuiMissionAreaCtrl* control = mControl.get())
   {
      const char* argv[2] = {"onUndo", nullptr};
      if (control->hasMethod(argv[0]))
         Con::execute(control, 2, argv);
   }
}

// --- script face ---------------------------------------------------------------------------------

// The prototypes are made from the argument lists as written.
// clang-format off
DefineSimMethod(GuiMissionAreaCtrl, setMissionArea, void, ( MissionArea* area ), , 3, 3,
                "@brief Set the MissionArea to edit.\n\n")
{
   object->setMissionArea(area);
}

DefineSimMethod(GuiMissionAreaCtrl, updateTerrain, void, ( ), , 0, 0, "@brief Update the terrain bitmap.\n\n")
{
   // Until updateTerrain has run, mTerrain is null and onRender draws only a black cross.
   object->updateTerrain();
}
// clang-format on
