/*
 * Routes the plan view's mouse events and the frame's drawing to the one active level editor, and
 * gives the tools their shared handles, script callbacks and drawing state. The manager's weak
 * reference tells who is active, while a pointer kept here tells who still has to be deactivated;
 * storeActiveEditor sets both and installs or withdraws the plan view's forwarder. setActiveEditor
 * deactivates the old editor before it activates the new one, and the tools bracket their work
 * with enterLevelEditing and leaveLevelEditing. Scripts run in the middle of all this and may
 * delete the editor, so it is held during events, drawing and activation.
 */
#include "game/levelgen/editors/levelElementEditor.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/simFloatEnvironment.h"
#include "game/planning/guiPlanCtrl.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/gfxStateBlock.h"
#include "gfx/gfxStructs.h"
#include "gui/3d/guiTSControl.h"
#include "gui/worldEditor/gizmo.h"
#include "gui/worldEditor/gizmoProfile.h"

#include <cmath>

namespace
{
/// Hands the plan view's level-tool events to the active editor while one is set.
class PlanViewForwarder : public PlanLevelTool
{
public:
   // PlanMouseEvent has no middle press, so any button but the right goes on as LeftDown. The
   // release does tell the middle button apart: a middle click reaches the editor as a left press
   // followed by a middle release.
   void onMouseDown(S32 button, const Point2F& ground) override
   {
      LevelElementEditor::forwardPlanMouseToEditor(button == LevelElementEditor::RightButton
                                                       ? LevelElementEditor::RightDown
                                                       : LevelElementEditor::LeftDown,
                                                   ground);
   }
   void onMouseUp(S32 button, const Point2F& ground) override
   {
      const LevelElementEditor::PlanMouseEvent event =
          button == LevelElementEditor::RightButton    ? LevelElementEditor::RightUp
          : button == LevelElementEditor::MiddleButton ? LevelElementEditor::MiddleUp
                                                       : LevelElementEditor::LeftUp;
      LevelElementEditor::forwardPlanMouseToEditor(event, ground);
   }
   void onMouseDragged(S32 button, const Point2F& ground, const Point2F& delta) override
   {
      LevelElementEditor::forwardPlanMouseToEditor(button == LevelElementEditor::RightButton
                                                       ? LevelElementEditor::RightDrag
                                                       : LevelElementEditor::LeftDrag,
                                                   ground, delta);
   }
   // The same choice of button as the plain drag, but the view's event goes along by address. The
   // editor finds it in planEvent while it handles this drag and must not keep the pointer.
   void onMouseDraggedWithRay(S32 button, const Point2F& ground, const Point2F& delta,
                              const GuiWorldMouseEvent& ray) override
   {
      LevelElementEditor::forwardPlanMouseToEditor(button == LevelElementEditor::RightButton
                                                       ? LevelElementEditor::RightDrag
                                                       : LevelElementEditor::LeftDrag,
                                                   ground, delta, &ray);
   }
   void onMouseMove(const Point2F& ground) override
   {
      LevelElementEditor::forwardPlanMouseToEditor(LevelElementEditor::Move, ground);
   }
};

// One forwarder serves all editors. Its address also identifies it: storeActiveEditor compares
// against it to see whether the installed tool is this one.
PlanViewForwarder sPlanViewForwarder;

/// The editor last activated and not yet deactivated. The manager holds it weakly, and a weak
/// reference reads null before the editor's onRemove runs: this is how onRemove knows it was active.
LevelElementEditor* sActivated = nullptr;

/// The active editor becomes the given one (null for none), and the plan view sends its events to
/// the editors only while one is active.
void storeActiveEditor(DedavudeZozoroz* manager, LevelElementEditor* editor)
{
   // Set even without a manager, so that onRemove and setActiveEditor do not deactivate the same
   // editor again.
   sActivated = editor;
   if (manager)
      manager->activeEditor = editor;
   // Clearing withdraws the forwarder only where it is the installed tool; a tool that somebody
   // else has set in the meantime stays.
   if (editor)
      setActivePlanLevelTool(&sPlanViewForwarder);
   else if (activePlanLevelTool() == &sPlanViewForwarder)
      setActivePlanLevelTool(nullptr);
}

// Only drops the two flags. Unlike leaveLevelEditing it neither flags the walls nor copies the
// state to the turn start, so it can follow any deactivation, whether or not the tool has left
// level editing itself.
void clearLevelEditingFlags()
{
   if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
   {
      manager->disablePlaying = false;
      manager->levelEditorActive = false;
   }
}

/// Beyond this many cells a grid is a camera out of all proportion (or no number at all).
constexpr F32 kMaxGridCells = 100000.0f;
} // namespace

LevelElementEditor::LevelElementEditor()
{
   setForceLinkName(true);
}

LevelElementEditor::~LevelElementEditor()
{
   gizmo = nullptr;
   overlayStateBlock = nullptr;
}

bool LevelElementEditor::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Checked before the gizmo is made, so a refused registration leaves no gizmo behind.
   if (!gizmoProfile)
   {
      Con::errorPrintf("LevelElementEditor::onadd - gizmoProfile was not assigned, cannot create control!");
      return false;
   }
   Gizmo* made = new Gizmo();
   gizmo = made;
   made->setProfile(gizmoProfile);
   made->registerWithSim();
   return true;
}

// The order matters for an active editor: it is cleared as the active one first, then deactivated,
// and only then are the flags dropped. Its onDeactivated still does its work on the manager, but
// the raise functions call no script because the editor is already being deleted.
void LevelElementEditor::onRemove()
{
   if (sActivated == this)
   {
      SimFloatEnvironmentScope floats;
      storeActiveEditor(DedavudeZozoroz::instance(), nullptr);
      onDeactivated();
      clearLevelEditingFlags();
   }
   // The gizmo is this editor's alone: it goes with it rather than linger in the sim.
   if (Gizmo* own = gizmo)
   {
      // Emptied before the delete, so that nothing running during the deletion reaches the gizmo
      // through this editor.
      gizmo = nullptr;
      own->deleteObject();
   }
   Parent::onRemove();
}

Gizmo* LevelElementEditor::getGizmo() const
{
   return gizmo;
}

GizmoProfile* LevelElementEditor::getGizmoProfile() const
{
   return gizmoProfile;
}

// --- the base's operations -------------------------------------------------------------------------

void LevelElementEditor::onActivated() {}
// Empty defaults: a tool overrides the operations it uses, and the events it leaves alone pass
// without effect. The manager's flags are not touched here, so a tool that edits the level has to
// call enterLevelEditing and leaveLevelEditing from its own overrides.
void LevelElementEditor::onDeactivated() {}
void LevelElementEditor::render(ObjectRenderInst*, SceneRenderState*, MatInstance*) {}
void LevelElementEditor::onMouseDown(S32, const Point2F&) {}
void LevelElementEditor::onMouseUp(S32, const Point2F&) {}
void LevelElementEditor::onMouseMove(const Point2F&) {}
void LevelElementEditor::onMouseDragged(S32, const Point2F&, const Point2F&) {}

// With x 100 and width 50, a point at 100 is inside and one at 150 is not. The right strip starts
// at 150, so a point on the shared border belongs to one of the two and not to both.
bool LevelElementEditor::rectContains(const RectF& rect, const Point2F& point)
{
   return rect.point.x <= point.x && point.x < rect.point.x + rect.extent.x && rect.point.y <= point.y &&
          point.y < rect.point.y + rect.extent.y;
}

// The handles lie outside the rectangle and touch its borders. For a rectangle at (100, 100) of 50
// by 30 the top left corner handle is at (84, 84) and 16 by 16, the right strip at (150, 100) and
// 16 by 30, the bottom strip at (100, 130) and 50 by 16.
void LevelElementEditor::setElementRect(RectF& rect)
{
   const F32 x = rect.point.x;
   const F32 y = rect.point.y;
   const F32 w = rect.extent.x;
   const F32 h = rect.extent.y;
   const F32 right = x + w;
   const F32 bottom = y + h;
   const F32 s = kHandleSize;
   handleRects[HandleTopLeft] = RectF(x - s, y - s, s, s);
   handleRects[HandleTopRight] = RectF(right, y - s, s, s);
   handleRects[HandleBottomLeft] = RectF(x - s, bottom, s, s);
   handleRects[HandleBottomRight] = RectF(right, bottom, s, s);
   handleRects[HandleLeft] = RectF(x - s, y, s, h);
   handleRects[HandleTop] = RectF(x, y - s, w, s);
   handleRects[HandleRight] = RectF(right, y, s, h);
   handleRects[HandleBottom] = RectF(x, bottom, w, s);
   elementRect = rect;
}

// Handles go before the inside and the lowest number wins, which counts once a tool lays a handle
// over another or over the rectangle. The result relies on the last setElementRect: moving the
// element without calling it leaves the old areas in force.
S32 LevelElementEditor::hitTestHandle(const Point2F& point)
{
   // Only the width is tested: a rectangle of zero width loses its top and bottom strips.
   for (S32 i = 0; i < kHandleCount; i++)
      if (handleRects[i].extent.x >= 1.0f && rectContains(handleRects[i], point))
         return i;
   return rectContains(elementRect, point) ? HandleInside : HandleNone;
}

// --- callbacks -------------------------------------------------------------------------------------

bool LevelElementEditor::raiseCallback(const char* method)
{
   // An editor being deleted (deactivated by its removal) calls no scripts and finishes its work.
   if (isDeleted())
      return true;
   // The weak reference reads null once the script has deleted the editor, which makes it the
   // answer to return. After the call no member may be read here.
   SimObjectPtr<LevelElementEditor> self(this);
   Con::executeMethod0(this, method);
   return !self.isNull();
}

bool LevelElementEditor::raiseCallback(const char* method, const char* argument)
{
   if (isDeleted())
      return true;
   SimObjectPtr<LevelElementEditor> self(this);
   Con::executeMethod1(this, method, argument);
   return !self.isNull();
}

// The function name takes the first of the eight slots, so at most seven arguments are passed and
// further ones are dropped. Four arguments make a call of five entries. With argc 0 argv is not
// read and may be null.
bool LevelElementEditor::raiseGlobal(const char* function, S32 argc, const char* const* argv)
{
   if (isDeleted())
      return true;
   SimObjectPtr<LevelElementEditor> self(this);
   const char* call[8] = {function};
   const S32 count = argc < 7 ? argc : 7;
   for (S32 i = 0; i < count; i++)
      call[i + 1] = argv[i];
   Con::executeFunction(count + 1, call);
   return !self.isNull();
}

// --- activation --------------------------------------------------------------------------------------

LevelElementEditor* LevelElementEditor::getActiveEditor()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   return manager ? manager->activeEditor.get() : nullptr;
}

void LevelElementEditor::setActiveEditor(SimObject* object)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!manager)
      return;
   SimFloatEnvironmentScope floats;
   // Both references are weak because the previous editor's deactivation can run scripts: the
   // manager or the next editor may be gone when it returns.
   SimObjectPtr<DedavudeZozoroz> managerRef(manager);
   // Null and objects that are not editors both become null here and so take the clearing path
   // below.
   SimObjectPtr<LevelElementEditor> next(dynamic_cast<LevelElementEditor*>(object));
   if (next && next->isDeleted())
      next = nullptr;
   LevelElementEditor* previous = sActivated;
   // The active editor is deactivated even when it is set again: its deactivation makes its edits the
   // turn start, which its activation rewinds to.
   if (previous)
   {
      // Cleared first, so that a previous editor deleted by its own callback is not deactivated twice.
      storeActiveEditor(manager, nullptr);
      // Keeps the previous editor's memory until its onDeactivated has returned, even if a script
      // deletes it meanwhile.
      SimObjectHold hold(previous);
      previous->onDeactivated();
   }
   if (!managerRef)
      return;
   // Also reached when the previous editor's callbacks have deleted the next one: the result is
   // then no active editor, with both flags down.
   if (!next)
   {
      storeActiveEditor(manager, nullptr);
      clearLevelEditingFlags();
      return;
   }
   // Stored before onActivated, so that scripts called from the activation already find this
   // editor as the active one.
   storeActiveEditor(manager, next.get());
   SimObjectHold hold(next.get());
   next->onActivated();
}

void LevelElementEditor::enterLevelEditing()
{
   if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
   {
      // The rewind comes first: editing starts from the turn start, not from a match in progress,
      // and changes made since then are dropped.
      manager->resetToTurnStart();
      manager->disablePlaying = true;
      manager->levelEditorActive = true;
   }
}

void LevelElementEditor::leaveLevelEditing()
{
   if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
   {
      manager->flagWallsDirty();
      // Makes the edits last: the next enterLevelEditing rewinds to the turn start, and whatever
      // had not been copied there would be lost.
      manager->copyCurrentToTurnStart();
      manager->levelEditorActive = false;
      manager->disablePlaying = false;
   }
}

// --- the plan view's events and the frame's drawing ---------------------------------------------------

void LevelElementEditor::forwardPlanMouseToEditor(PlanMouseEvent event, const Point2F& point,
                                                  const Point2F& step, const GuiWorldMouseEvent* viewEvent)
{
   LevelElementEditor* editor = getActiveEditor();
   if (!editor)
      return;
   // Held for the event: a callback that deletes the editor only unregisters it until the end.
   SimObjectHold hold(editor);
   SimFloatEnvironmentScope floats;
   // The view's event lives on the caller's stack: the editor sees it only during this call.
   struct PlanEventScope
   {
      LevelElementEditor* editor;
      const GuiWorldMouseEvent* saved;
      // Restores the earlier value on every way out, so an event forwarded from within another one
      // gives the outer one its ray back. This scope is declared after the hold and therefore ends
      // before it, while the editor's memory still exists.
      ~PlanEventScope() { editor->planEvent = saved; }
   } planEventScope{editor, editor->planEvent};
   // Stored even when null, so that an event without a view does not see the ray of an outer one.
   editor->planEvent = viewEvent;
   switch (event)
   {
   case LeftDown:
      editor->onMouseDown(LeftButton, point);
      break;
   case RightDown:
      editor->onMouseDown(RightButton, point);
      break;
   case LeftUp:
      editor->onMouseUp(LeftButton, point);
      break;
   case MiddleUp:
      editor->onMouseUp(MiddleButton, point);
      break;
   case RightUp:
      editor->onMouseUp(RightButton, point);
      break;
   case Move:
      editor->onMouseMove(point);
      break;
   case LeftDrag:
      editor->onMouseDragged(LeftButton, point, step);
      break;
   case RightDrag:
      editor->onMouseDragged(RightButton, point, step);
      break;
   }
}

void LevelElementEditor::renderEditorInstance(ObjectRenderInst* instance, SceneRenderState* state,
                                              MatInstance* overrideMaterial)
{
   LevelElementEditor* editor = getActiveEditor();
   if (!editor)
      return;
   // A render that leads to the editor's deletion must not free it before render returns.
   SimObjectHold hold(editor);
   editor->render(instance, state, overrideMaterial);
}

// --- drawing helpers -----------------------------------------------------------------------------------

LevelElementEditor::GridSettings LevelElementEditor::gridSettingsOf(const DedavudeZozoroz& manager)
{
   // Copies the manager's values as they are. Negative tick counts are dealt with where the grid
   // is computed, not here.
   GridSettings grid;
   grid.planeSize = manager.gridPlaneSize;
   grid.planeColor = manager.gridPlaneColor;
   grid.originColor = manager.gridPlaneOriginColor;
   grid.minorTickColor = manager.gridPlaneMinorTickColor;
   grid.draw = manager.gridDraw;
   grid.snapTo = manager.gridSnapTo;
   grid.enable = manager.gridEnable;
   grid.minorTicks = manager.gridPlaneMinorTicks;
   grid.sizePixelBias = manager.gridPlaneSizePixelBias;
   return grid;
}

S32 LevelElementEditor::gridCellCount(F32 cameraHeight, S32 minorTicks)
{
   // A negative tick count would make the major step zero or negative: it reads as 0.
   const S32 ticks = minorTicks < 0 ? 0 : minorTicks;
   const F32 f = F32(F64(cameraHeight) * std::tan(22.5) * 6.0);
   F32 total = F32(ticks) + f;
   // Written as a negation so that a value that is no number also ends as 0. Together with the
   // upper limit this keeps the conversion to an integer below within range.
   if (!(total >= 0.0f))
      total = 0.0f;
   else if (total > kMaxGridCells)
      total = kMaxGridCells;
   const S32 major = ticks + 1;
   // Rounds down to whole major cells, so that the major lines end at the grid's edge. With 9
   // ticks a major cell has 10 minor ones: a total of 47.3 gives 40, and anything below 10 gives
   // 0.
   return (S32(total) / major) * major;
}

void LevelElementEditor::renderGrid(const GridSettings& grid)
{
   if (!grid.draw)
      return;
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   GFXDebugEventScope event(ColorF(1.0f, 1.0f, 1.0f, 1.0f), "LevelElementEditor_renderGrid");
   const Point3F camera = sharedViewCamera().cameraTransform.getPosition();
   // The grid lies on the ground plane and follows the camera in x and y; the camera's height only
   // decides how many cells are drawn.
   const Point3F centre(camera.x, camera.y, 0.0f);
   const S32 ticks = grid.minorTicks < 0 ? 0 : grid.minorTicks;
   const S32 cells = gridCellCount(camera.z, ticks);
   // A plane size of 10 gives minor steps of 1. With 9 ticks the major step is then 10, and 40
   // cells make an extent of 40, which is four major cells.
   const F32 step = grid.planeSize * 0.1f;
   const F32 extent = F32(cells) * step;
   const F32 majorStep = F32(ticks + 1) * step;

   GFXRenderStateDesc desc;
   desc.setBlending(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
   desc.setDepthTest(false, false);
   GFXDrawUtil* draw = device->drawUtilOnDemand();
   if (!draw)
      return;
   const U32 planeXY = 0;
   // Minor lines first: with the depth test off, the major lines drawn after them cover them where
   // both fall together.
   draw->drawGridPlane(desc, centre, Point2F(extent, extent), Point2F(step, step), grid.minorTickColor,
                       planeXY);
   draw->drawGridPlane(desc, centre, Point2F(extent, extent), Point2F(majorStep, majorStep), grid.planeColor,
                       planeXY);
}

void LevelElementEditor::applyOverlayStateBlock()
{
   GFXDevice* device = GFXDevice::get();
   if (!device)
      return;
   // Made once and kept by the strong reference for the editor's lifetime; later calls only apply
   // it. A change to the description below therefore has no effect on a block already made.
   if (!overlayStateBlock)
   {
      GFXRenderStateDesc desc;
      desc.blendDefined = true;
      desc.blendEnable = false;
      // No depth test and no culling: the overlay shows over the level whatever lies in front of
      // it, and its faces may be wound either way.
      desc.setDepthTest(false, false);
      desc.setCulling(GFXCullNone);
      desc.fillMode = GFXFillSolid;
      overlayStateBlock = device->stateBlockFor(desc);
   }
   device->applyStateBlock(overlayStateBlock);
}
