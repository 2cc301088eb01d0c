/*
 * Turns mouse events over the 3D view into strokes of the current terrain action. A press that
 * starts a stroke locks the mouse, raises the press counter, opens an undo selection, runs the
 * action with Begin and queues the first repeat; drags and repeat ticks run it with Update, and
 * the release runs End and closes the undo selection. The counter ties a queued repeat to its
 * press, so a release or a new press ends the old chain. Brush, selection and pending grid
 * rectangles belong to the data base class, and beforeRender flushes those rectangles ahead of
 * drawing. Script callbacks may delete the editor, so the press, move and readout handlers check
 * for that before they go on.
 */
#include "gui/worldEditor/terrainEditor.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/sim.h"
#include "console/simEvents.h"
#include "console/simSet.h"
#include "gui/core/guiCanvas.h"
#include "gui/worldEditor/terrainActions.h"
#include "gui/worldEditor/terrainBrushes.h"
#include "platform/input/inputEvent.h"
#include "terrain/terrainBlock.h"
#include "windowManager/platformCursorController.h"
#include "windowManager/platformWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
/// Repeats the current action while the button is held; carries the press counter of its press.
class TerrainProcessActionEvent : public SimEvent
{
public:
   explicit TerrainProcessActionEvent(S32 counter) : mCounter(counter) {}
   void fire(SimObject* target) override
   {
      if (TerrainEditor* editor = dynamic_cast<TerrainEditor*>(target))
         editor->processActionTick(mCounter);
   }

private:
   S32 mCounter;
};

const U32 kRepeatMs = 30;
} // namespace

// Bases are constructed before members, so mSoftSelectFilter already holds the default text when
// it is copied here.
TerrainEditor::TerrainEditor() : mSoftSelectDefaultFilter(mSoftSelectFilter) {}

TerrainEditor::~TerrainEditor() = default;

bool TerrainEditor::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Without a graphics device the editor still registers; it just has no selection state block.
   if (GFXDevice* device = GFXDevice::get())
   {
      GFXRenderStateDesc desc;
      desc.setBlending(true, GFXBlendSrcAlpha, GFXBlendDestAlpha, GFXBlendOpAdd);
      desc.setDepthTest(false, false);
      desc.setCulling(GFXCullNone);
      mSelectionStateBlock = device->stateBlockFor(desc);
   }
   return true;
}

void TerrainEditor::onWatchedObjectDeleted(SimObject* object)
{
   Parent::onWatchedObjectDeleted(object);
   // The cast brings the active block to its SimObject address, so both sides compare the same
   // base object. The null test keeps a null object from matching an editor without active
   // terrain.
   if (object && object == static_cast<SimObject*>(TerrainEditorData::getActiveTerrain()))
      setActiveTerrain(nullptr);
}

bool TerrainEditor::onWake()
{
   if (!Parent::onWake())
      return false;
   GuiCanvas* root = getRoot();
   PlatformWindow* window = root ? root->platformWindow() : nullptr;
   if (PlatformCursorController* controller = window ? window->cursorController() : nullptr)
   {
      // The flag records that a cursor went onto the stack, so onSleep pops one only after a wake
      // that pushed one.
      controller->pushCursor(PlatformCursorController::curArrow);
      mCursorPushed = true;
   }
   return true;
}

void TerrainEditor::onSleep()
{
   GuiCanvas* root = getRoot();
   PlatformWindow* window = root ? root->platformWindow() : nullptr;
   if (PlatformCursorController* controller = window ? window->cursorController() : nullptr)
      if (mCursorPushed)
         controller->popCursor();
   mCursorPushed = false;
   Parent::onSleep();
}

// --- attaching -----------------------------------------------------------------------------------

void TerrainEditor::attach(const char* name)
{
   // The group is required even when a name is given: without it nothing is attached.
   SimSet* missionGroup = dynamic_cast<SimSet*>(Sim::lookupObject("MissionGroup"));
   if (!missionGroup)
   {
      Con::errorPrintfOfKind(ConsoleLogKind(2), "TerrainEditor::attach: no mission group found");
      return;
   }
   Vector<TerrainBlock*> found;
   if (!name)
   {
      for (SimSetTreeIterator it(missionGroup); it.current(); it.next())
         if (TerrainBlock* block = dynamic_cast<TerrainBlock*>(it.current()))
            found.push_back(block);
   }
   else
   {
      if (TerrainBlock* block = dynamic_cast<TerrainBlock*>(Sim::lookupObject(name)))
         found.push_back(block);
      if (found.empty())
         Con::errorPrintfOfKind(ConsoleLogKind(2), "TerrainEditor::attach: failed to attach to object '%s'",
                                name);
   }
   // attachBlock makes the block active each time, so the last one found ends up active: with A, B
   // and C under the group that is C. A client block is reported and skipped, and the rest still
   // attach.
   for (TerrainBlock* block : found)
   {
      if (block->isClientObject())
      {
         Con::errorPrintfOfKind(ConsoleLogKind(2),
                                "TerrainEditor::attach: cannot attach to client TerrainBlock");
         continue;
      }
      attachBlock(block);
   }
}

// --- picking -------------------------------------------------------------------------------------

TerrainEditEvent TerrainEditor::editEvent(const Gui3DMouseEvent& event)
{
   TerrainEditEvent out;
   out.modifier = event.modifier;
   out.pos = event.pos;
   out.vec = event.vec;
   return out;
}

TerrainBlock* TerrainEditor::pickTerrain(const TerrainEditEvent& event, Point3F& out)
{
   if (getTerrainBlockCount() == 0)
      return nullptr;
   if (mMouseDown && currentActionIs("paintMaterial"))
   {
      // While painting, the stroke stays on the plane of its press and on the active block.
      const F32 along = mDot(mMousePlaneNormal, event.vec);
      // A ray almost parallel to the plane has no usable crossing, and dividing by a value this
      // small would throw the point far off.
      if (std::fabs(along) < 0.000001f)
         return nullptr;
      // Solves normal . (pos + t * vec) + distance = 0. For a press at height 20 (distance -20),
      // pos.z 120 and vec.z -0.5, t = -(120 - 20) / -0.5 = 200.
      const F32 t = -(mDot(mMousePlaneNormal, event.pos) + mMousePlaneDistance) / along;
      out = event.pos + event.vec * t;
      return TerrainEditorData::getActiveTerrain();
   }
   // The nearest attached block along 10000 units of the ray: only blocks the editor holds can
   // become active, never a client ghost or a block it was not attached to.
   return TerrainEditorData::pickTerrain(event, out);
}

TerrainBlock* TerrainEditor::pickTerrain(const Gui3DMouseEvent& event, Point3F& out)
{
   return pickTerrain(editEvent(event), out);
}

void TerrainEditor::requestMouseCapture()
{
   lockMouse();
}

void TerrainEditor::releaseMouseCapture()
{
   if (isMouseLocked())
      unlockMouse();
}

void TerrainEditor::onMaterialUndo()
{
   Con::executeMethod0(this, "onMaterialUndo");
}

// --- the mouse -----------------------------------------------------------------------------------

void TerrainEditor::switchActiveTerrain(TerrainBlock* block)
{
   // The block is active before the callback runs, so the script already reads the new one.
   setActiveTerrain(block);
   Con::executeMethod1(this, "onActiveTerrainChange", block->getIdString());
}

void TerrainEditor::moveBrushTo(TerrainBlock* block, const Point3F& point)
{
   setMousePos(point);
   getBrush()->setBlock(block);
   getBrush()->setPosition(point);
}

void TerrainEditor::on3DMouseDown(const Gui3DMouseEvent& event)
{
   // Holds the editor for the whole call; the isDeleted checks after the script callback and the
   // action rely on it.
   SimObjectHold hold(this);
   if (GuiCanvas* root = getRoot())
      root->showCursor(false);
   if (getTerrainBlockCount() == 0)
      return;

   if (currentActionIs("paintMaterial"))
   {
      Point3F hit;
      TerrainBlock* block = pickTerrain(event, hit);
      if (!block)
         return;
      if (block != TerrainEditorData::getActiveTerrain())
      {
         // The first press on another block only switches to it.
         switchActiveTerrain(block);
         if (isDeleted())
            return;
         moveBrushTo(TerrainEditorData::getActiveTerrain(), hit);
         return;
      }
   }
   else if ((event.modifier & SI_ALT) && currentActionIs("setHeight"))
   {
      // Alt + press picks the height under the brush.
      if (getBrush()->getBlock())
      {
         // The height comes from the vertex at the brush's grid position. No stroke starts here,
         // so there is no mouse lock and no undo step.
         mSetHeightVal = getGridHeight(getBrush()->getGridPos());
         mBrushChanged = true;
      }
      return;
   }

   mMousePlaneNormal = Point3F(0.0f, 0.0f, 1.0f);
   // Uses the last stored mouse position, not the ray of this press. The plane is z = height, so
   // its distance is minus that height.
   mMousePlaneDistance = -mDot(mMousePlaneNormal, getMousePos());
   mMouseDown = true;
   mBrushPinned = false;
   lockMouse();
   // Raised before the event below is queued, so that event carries the new count and repeats of
   // earlier presses no longer match.
   mPressCounter++;
   // The record has to be open before Begin, the first call of the stroke that may change the
   // terrain.
   beginUndoSelection();
   getCurrentAction()->process(getBrush(), editEvent(event), true, TerrainAction::Begin);
   if (isDeleted())
      return;
   Sim::queueEvent(this, new TerrainProcessActionEvent(mPressCounter), Sim::currentTime() + kRepeatMs);
}

void TerrainEditor::processActionTick(S32 counter)
{
   // A stale repeat returns without queueing another, which ends its chain: press 5 queues events
   // holding 5, the release makes the counter 6, and the next event stops.
   if (counter != mPressCounter)
      return;
   // Queued before the action runs, so that nothing here touches the editor once process has
   // returned.
   Sim::queueEvent(this, new TerrainProcessActionEvent(counter), Sim::currentTime() + kRepeatMs);
   getCurrentAction()->process(getBrush(), editEvent(getLastEvent()), false, TerrainAction::Update);
}

void TerrainEditor::on3DMouseDragged(const Gui3DMouseEvent& event)
{
   // The lock stands for a running stroke: a press that only switched blocks or picked a height
   // took none, so its drags do nothing.
   if (getTerrainBlockCount() == 0 || !isMouseLocked())
      return;
   if (!mBrushPinned)
   {
      Point3F hit;
      TerrainBlock* block = pickTerrain(event, hit);
      if (!block)
         getBrush()->reset();
      else
      {
         setMousePos(hit);
         // Only the position follows the drag; the brush keeps its block even when the ray hits
         // another one.
         getBrush()->setPosition(hit);
      }
   }
   getCurrentAction()->process(getBrush(), editEvent(event), true, TerrainAction::Update);
}

void TerrainEditor::on3DMouseMove(const Gui3DMouseEvent& event)
{
   if (getTerrainBlockCount() == 0)
      return;
   SimObjectHold hold(this);
   Point3F hit;
   TerrainBlock* block = pickTerrain(event, hit);
   if (!block)
   {
      getBrush()->reset();
      return;
   }
   // While painting, hovering over another block does not switch to it; that takes a press.
   if (!currentActionIs("paintMaterial") && block != TerrainEditorData::getActiveTerrain())
   {
      switchActiveTerrain(block);
      if (isDeleted())
         return;
   }
   moveBrushTo(TerrainEditorData::getActiveTerrain(), hit);
}

void TerrainEditor::on3DMouseUp(const Gui3DMouseEvent& event)
{
   // Cleared ahead of the early return, so picking leaves the press plane even when no stroke was
   // running.
   mMouseDown = false;
   if (GuiCanvas* root = getRoot())
      root->showCursor(true);
   if (getTerrainBlockCount() == 0 || !isMouseLocked())
      return;
   unlockMouse();
   mPressCounter++;
   // End runs before the undo selection closes, so what it changes joins the same undo step.
   getCurrentAction()->process(getBrush(), editEvent(event), false, TerrainAction::End);
   endUndoSelection();
}

bool TerrainEditor::onMouseWheelUp(const GuiInputEvent& event)
{
   const bool ctrl = event.modifier & SI_CTRL, shift = event.modifier & SI_SHIFT;
   // The combination is tested first, or one of the single-key branches would take it. The setters
   // clamp, so a turn at the limit changes nothing but still counts as handled.
   if (ctrl && shift)
      setBrushPressure(getBrushPressure() + 0.1f);
   else if (shift)
      setBrushSoftness(getBrushSoftness() - 0.05f);
   else if (ctrl)
      setBrushSize(getBrushSize().x + 1, getBrushSize().y + 1);
   else
      return Parent::onMouseWheelUp(event);
   return true;
}

bool TerrainEditor::onMouseWheelDown(const GuiInputEvent& event)
{
   const bool ctrl = event.modifier & SI_CTRL, shift = event.modifier & SI_SHIFT;
   if (ctrl && shift)
      setBrushPressure(getBrushPressure() - 0.1f);
   else if (shift)
      setBrushSoftness(getBrushSoftness() + 0.05f);
   else if (ctrl)
      setBrushSize(getBrushSize().x - 1, getBrushSize().y - 1);
   else
      return Parent::onMouseWheelDown(event);
   return true;
}

// --- frames --------------------------------------------------------------------------------------

void TerrainEditor::beforeRender()
{
   // With both flags set, this call refreshes the layers too and empties the rectangle. The
   // material flag stays up until a later flushMaterialUpdate clears it.
   if (mNeedsGridUpdate)
      flushGridUpdate(mNeedsMaterialUpdate);
   else if (mNeedsMaterialUpdate)
      flushMaterialUpdate();
   requestRedraw();
}

void TerrainEditor::onRender(const Point2I& offset, const RectI& updateRect)
{
   beforeRender();
   Parent::onRender(offset, updateRect);
}

String TerrainEditor::guiInfoText() const
{
   const Brush* brush = getBrush();
   char text[128];
   std::snprintf(text, sizeof(text), "%d %g %g %g %d %g", S32(brush->size()), brush->getMinHeight(),
                 brush->getAvgHeight(), brush->getMaxHeight(), S32(mDefaultSel.size()),
                 mDefaultSel.getAvgHeight());
   return String(text);
}

void TerrainEditor::updateGuiInfo()
{
   // Reads null if the onGuiUpdate callback deletes the editor, in which case no member is touched
   // afterwards.
   SimObjectPtr<TerrainEditor> self(this);
   Con::executeMethod1(this, "onGuiUpdate", guiInfoText().chars());
   if (!self || !mBrushChanged || !hasMethod("onBrushChanged"))
      return;
   // Cleared before the callback, so a brush change made inside it is reported at the next update.
   mBrushChanged = false;
   Con::executeMethod0(this, "onBrushChanged");
}
