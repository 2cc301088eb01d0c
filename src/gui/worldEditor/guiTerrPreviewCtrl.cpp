/*
 * Draws a wrapped top-down view of the active terrain around the camera and keeps two script
 * points beside it. onAdd finds the terrain editor and makes the line state; each onRender then
 * reads the camera, asks the editor for its active terrain and maps world units to pixels with one
 * factor. Positions pass through wrapToTerrain, so the picture repeats as the camera leaves the
 * terrain. The script methods at the end only read and change the root and origin, which the
 * drawing does not use.
 */
#include "gui/worldEditor/guiTerrPreviewCtrl.h"

#include "console/console.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/primBuilder.h"
#include "gui/3d/guiTSControl.h"
#include "gui/game/gameTSCtrl.h"
#include "gui/worldEditor/terrainEditorData.h"
#include "terrain/terrainBlock.h"

#include <cmath>
#include <cstdio>

IMPLEMENT_CONOBJECT_FULL(GuiTerrPreviewCtrl, 0, AbstractClassRep::NetClassTypeNone, 0, "Gui Editor",
                         "Very old GUI used for terrain preview. Deprecated.\n\n@internal");
DefineSimCreateExport(GuiTerrPreviewCtrl);
SIM_REF_TYPE(GuiTerrPreviewCtrl);

F32 GuiTerrPreviewCtrl::wrapToTerrain(F32 value, F32 size)
{
   // Both ends belong to the range and come back unchanged: with size 2048, 0 stays 0 and 2048
   // stays 2048.
   if (value >= 0.0f && value <= size)
      return value;
   // One step for any distance.
   F32 wrapped = std::fmod(value, size);
   // fmod keeps the sign of the value, so a negative remainder is moved up by one size: -100 with
   // size 2048 gives 1948.
   if (wrapped < 0.0f)
      wrapped += size;
   // Stepping down from above stops at the top of the range: a whole multiple lands on size.
   if (wrapped == 0.0f && value > size)
      return size;
   // A value above the range that is no whole multiple ends here: 5000 with size 2048 gives 904.
   return wrapped;
}

void GuiTerrPreviewCtrl::setValue(const char* text)
{
   // The zeros are the defaults for numbers that sscanf does not reach: "1 2" sets the root to (1,
   // -2) as stored and the origin to zero.
   F32 v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
   std::sscanf(text ? text : "", "%g %g %g %g", &v[0], &v[1], &v[2], &v[3]);
   mRoot = Point2F(v[0], negated(v[1]));
   mOrigin = Point2F(v[2], negated(v[3]));
}

TerrainEditorData* GuiTerrPreviewCtrl::getTerrainEditor() const
{
   return dynamic_cast<TerrainEditorData*>(mTerrainEditor.get());
}

bool GuiTerrPreviewCtrl::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The control cannot be added before an object of this name exists.
   SimObject* editor = Sim::lookupObject("ETerrainEditor");
   if (!editor)
   {
      Con::errorPrintf("TerrainEditor::onAdd: failed to load Terrain Editor");
      return false;
   }
   // An object of that name but another class does not stop the add; the reference is then null
   // and onRender returns before it draws.
   mTerrainEditor = dynamic_cast<TerrainEditorData*>(editor) ? editor : nullptr;
   if (GFXDevice* device = GFXDevice::get())
   {
      GFXRenderStateDesc desc;
      desc.setCulling(GFXCullNone);
      desc.setDepthTest(false, true);
      mLineStateBlock = device->stateBlockFor(desc);
   }
   return true;
}

void GuiTerrPreviewCtrl::onRender(const Point2I& offset, const RectI& updateRect)
{
   ViewQuery query;
   fillCameraQueryFromConnection(&query);
   const MatrixF& camera = query.cameraMatrix;
   // The y is negated, as it is for the stored root and origin.
   mCamera = Point2F(camera.getPosition().x, -camera.getPosition().y);
   const F32 a = camera(1, 0), b = camera(1, 1);

   TerrainEditorData* editor = getTerrainEditor();
   TerrainBlock* terrain = editor ? editor->getActiveTerrain() : nullptr;
   GFXDevice* device = GFXDevice::get();
   GFXDrawUtil* draw = device ? device->drawUtilOnDemand() : nullptr;
   if (!terrain || !terrain->file() || !draw)
      return;
   mTerrainSize = F32(terrain->blockSize()) * terrain->getSquareSize();
   const F32 size = mTerrainSize;
   // A terrain without extent has nothing to wrap to.
   if (!(size > 0.0f) || !std::isfinite(size))
      return;
   const Point3F t = terrain->transformRef().getPosition();

   draw->drawRectOutline(RectI(offset, mExtent), ColorI(0, 0, 0, 255));
   // The outline is put out before the line state is applied and the immediate drawing starts.
   draw->flushQueuedDraws();
   if (mLineStateBlock)
      device->applyStateBlock(mLineStateBlock);

   // Pixels per world unit, taken from the width and used for both axes. A 256 pixel wide control
   // over a 2048 unit terrain gives 0.125.
   const F32 k = F32(mExtent.x) / size;
   // The terrain's middle relative to the camera, wrapped and then scaled. With size 2048, terrain
   // x -1024 and the camera at 0, the sum is -1024, which wraps to 1024 and lands on pixel 128 of
   // 256.
   const Point2F centre(wrapToTerrain(size / 2.0f + t.x - mCamera.x - mWorldScreenCenter.x, size) * k,
                        wrapToTerrain(size / 2.0f + t.y - mCamera.y - mWorldScreenCenter.y, size) * k);
   ImmediatePrim::setColor4f(1.0f, 1.0f, 1.0f, 1.0f);
   // Nine crosses of two lines, with two vertices for each line, make 36; the count must follow
   // the loops below.
   ImmediatePrim::start(GFXLineList, 36);
   for (S32 i = -1; i <= 1; i++)
   {
      for (S32 j = -1; j <= 1; j++)
      {
         const F32 cx = F32(offset.x + 256 * j) + centre.x, cy = F32(offset.y + 256 * i) + centre.y;
         ImmediatePrim::addVertex2f(cx, cy - 5.0f);
         ImmediatePrim::addVertex2f(cx, cy + 6.0f);
         ImmediatePrim::addVertex2f(cx - 5.0f, cy);
         ImmediatePrim::addVertex2f(cx + 6.0f, cy);
      }
   }
   ImmediatePrim::finish();

   // The 0.125 lifts a result that falls just short of a whole pixel, so 127.9 becomes 128 and not
   // 127.
   const Point2I origin(
       S32(std::floor(k * wrapToTerrain(t.x - mCamera.x - mWorldScreenCenter.x, size) + 0.125f)),
       S32(std::floor(k * wrapToTerrain(t.y - mCamera.y - mWorldScreenCenter.y, size) + 0.125f)));
   for (S32 i = -1; i <= 1; i++)
   {
      for (S32 j = -1; j <= 1; j++)
      {
         const F32 cx = F32(offset.x + 256 * j + origin.x), cy = F32(offset.y + 256 * i + origin.y);
         // The first strip joins the top arm to the right one, the second the bottom arm to the
         // left one. Arms of 128 pixels meet those of the next copy 256 pixels away, and fade from
         // 0.7 at the crossing to 0.3 at their ends.
         for (S32 half = 0; half < 2; half++)
         {
            const F32 sign = half == 0 ? 1.0f : -1.0f;
            ImmediatePrim::start(GFXLineStrip, 3);
            ImmediatePrim::setColor4f(1.0f, 1.0f, 1.0f, 0.3f);
            ImmediatePrim::addVertex2f(cx, cy - 128.0f * sign);
            ImmediatePrim::setColor4f(1.0f, 1.0f, 1.0f, 0.7f);
            ImmediatePrim::addVertex2f(cx, cy);
            ImmediatePrim::setColor4f(1.0f, 1.0f, 1.0f, 0.3f);
            ImmediatePrim::addVertex2f(cx + 128.0f * sign, cy);
            ImmediatePrim::finish();
         }
      }
   }

   // The normal is the forward vector turned by a right angle. With a spread of tan(0.5), about
   // 0.546, each side of the wedge stands 0.5 radians off the heading, nearly 22 pixels aside at
   // 40 ahead.
   const Point2F forward(-40.0f * a, -40.0f * b), normal(40.0f * b, -40.0f * a);
   const F32 spread = std::tan(0.5f);
   const Point2F middle(F32(offset.x + mExtent.x / 2), F32(offset.y + mExtent.y / 2));
   const Point2F left = middle + forward + normal * spread, right = middle + forward - normal * spread;
   ImmediatePrim::start(GFXLineStrip, 3);
   ImmediatePrim::setColor4f(1.0f, 0.0f, 0.0f, 0.7f);
   ImmediatePrim::addVertex2f(std::trunc(left.x), std::trunc(left.y));
   ImmediatePrim::setColor4f(1.0f, 0.0f, 0.0f, 1.0f);
   ImmediatePrim::addVertex2f(std::trunc(middle.x), std::trunc(middle.y));
   ImmediatePrim::setColor4f(1.0f, 0.0f, 0.0f, 0.7f);
   ImmediatePrim::addVertex2f(std::trunc(right.x), std::trunc(right.y));
   ImmediatePrim::finish();

   renderChildren(offset, updateRect);
}

// --- script face ---------------------------------------------------------------------------------

namespace
{
// The getters' results live in buffers shared by every preview control, as scripts have known them.
char gRootBuffer[32];
// A buffer for each getter lets a root result outlive a call for the origin; the next call of the
// same getter overwrites its text.
char gOriginBuffer[32];
char gValueBuffer[64];
} // namespace

ConsoleMethod(GuiTerrPreviewCtrl, getRoot, const char*, 2, 2, "")
{
   const Point2F root = object->getRoot();
   std::snprintf(gRootBuffer, sizeof(gRootBuffer), "%g %g", root.x, root.y);
   return gRootBuffer;
}

ConsoleMethod(GuiTerrPreviewCtrl, getOrigin, const char*, 2, 2, "")
{
   const Point2F origin = object->getOrigin();
   std::snprintf(gOriginBuffer, sizeof(gOriginBuffer), "%g %g", origin.x, origin.y);
   return gOriginBuffer;
}

ConsoleMethod(GuiTerrPreviewCtrl, getValue, const char*, 2, 2, "")
{
   // Written in the order setValue reads, with y negated back, so the text can be handed to
   // setValue again.
   const Point2F root = object->getRoot(), origin = object->getOrigin();
   std::snprintf(gValueBuffer, sizeof(gValueBuffer), "%g %g %g %g", root.x, root.y, origin.x, origin.y);
   return gValueBuffer;
}

ConsoleMethod(GuiTerrPreviewCtrl, setOrigin, void, 4, 4, "")
{
   object->setOrigin(Point2F(F32(std::atof(argv[2])), F32(std::atof(argv[3]))));
}

ConsoleMethod(GuiTerrPreviewCtrl, setRoot, void, 2, 2, "")
{
   // Adds the origin to the root and clears the origin: root "10 5" and origin "3 2" become "13 7"
   // and "0 0".
   object->setRoot();
}

ConsoleMethod(GuiTerrPreviewCtrl, setValue, void, 3, 3, "")
{
   object->setValue(argv[2]);
}

ConsoleMethod(GuiTerrPreviewCtrl, reset, void, 2, 2, "")
{
   object->reset();
}
