/*
 * Tests put a level into the start state and the encounter with the builder helpers, then call
 * activate(), which copies the start state into a working turn state and hands the editor control.
 * From there eval() and the mouse helpers drive the editor, and the results are read from the
 * working state through walls(), objects() and stamp(), from the editor's own fields, and from
 * $log. The builders for walls and objects must run before activate(), because they fill the start
 * state and not the running copy. TearDown() takes the set apart in reverse, with the manager
 * last.
 */
#pragma once

// A running match for the wall editor: a manager with an encounter and a turn-start state (walls,
// objects, zones put in through the builders before activation), a gizmo profile, a registered
// WallBaseEditor named "wallEd", script callbacks that append to $log, and the plan view's mouse
// events through the editor base's forwarding function.

#include "console/console.h"
#include "console/scriptEval.h"
#include "core/util/consoleSeam.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameTestSupport.h"
#include "game/levelgen/editors/wallBaseEditor.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/world/gameTerrain.h"
#include "game/world/placedObjects.h"
#include "game/world/sceneryObject.h"
#include "game/world/wallBase.h"
#include "gui/guiTestSupport.h"
#include "gui/worldEditor/gizmoProfile.h"

#include <gtest/gtest.h>

#include <string>

namespace WallEditorTest
{
/// The console with fonts (a gizmo profile loads one).
class EditorFixture : public GuiTest::GuiFixture
{
protected:
   // A failed ASSERT here returns at once and skips the test body, but TearDown() still runs. The
   // manager is therefore made before the first ASSERT, and TearDown() tests the profile and
   // editor for null.
   void SetUp() override
   {
      GuiTest::GuiFixture::SetUp();
      manager = new DedavudeZozoroz();
      ASSERT_TRUE(manager->registerWithSim());
      encounter = new Encounter();
      manager->setEncounter(encounter.get());
      start = new TurnState();
      profile = new GizmoProfile();
      ASSERT_TRUE(profile->registerWithSim());
      editor = new WallBaseEditor();
      editor->gizmoProfile = profile;
      ASSERT_TRUE(editor->registerWithSimNamed("wallEd"));
      // Each callback appends an entry closed by a semicolon, so a test can compare the order of
      // several callbacks as one string, such as "mode 0;wall 1;".
      Con::evaluateScript(
          "$log = \"\";"
          "function WallBaseEditor::onActivated(%this) { $log = $log @ \"act;\"; }"
          "function WallBaseEditor::onDeactivated(%this) { $log = $log @ \"deact;\"; }"
          "function WallBaseEditor::onModeChanged(%this, %m) { $log = $log @ \"mode \" @ %m @ \";\"; }"
          "function WallBaseEditor::onWallSelected(%this, %id) { $log = $log @ \"wall \" @ %id @ \";\"; }"
          "function WallBaseEditor::onObjectsSelected(%this, %id) { $log = $log @ \"objects \" @ %id @ "
          "\";\"; }"
          "function WallBaseEditor::onTriggerSelected(%this, %i) { $log = $log @ \"zone \" @ %i @ \";\"; }"
          "function WallBaseEditor::onWESChanged(%this, %h) { $log = $log @ \"hover \" @ %h @ \";\"; }"
          "function openRightClickMenu() { $log = $log @ \"menu;\"; }"
          "function scriptStopDrag() { $log = $log @ \"stop;\"; }"
          "function rightMouseDragged(%x, %y, %sx, %sy) { $log = $log @ \"rdrag \" @ %x SPC %y SPC %sx SPC "
          "%sy @ \";\"; }"
          "$editorModifier = \"\"; $editorCtrlModifier = \"\";");
   }
   // The editor is switched off first, while the manager still holds its states, because
   // deactivation writes the edited level back as the turn start.
   void TearDown() override
   {
      LevelElementEditor::setActiveEditor(nullptr);
      // A test's script may already have deleted the editor; the pointer then reads null.
      if (editor.get())
         editor->deleteObject();
      if (profile)
         profile->deleteObject();
      manager->setTurnState(nullptr);
      manager->setTurnStartState(nullptr);
      manager->setEncounter(nullptr);
      encounter = nullptr;
      start = nullptr;
      // Script functions outlive the editor object, so these get empty bodies and add nothing to
      // $log afterwards.
      Con::evaluateScript("function WallBaseEditor::onWallSelected(%this, %id) {}"
                          "function WallBaseEditor::onObjectsSelected(%this, %id) {}"
                          "function WallBaseEditor::onTriggerSelected(%this, %i) {}"
                          "function WallBaseEditor::onModeChanged(%this, %m) {}"
                          "function WallBaseEditor::onActivated(%this) {}"
                          "function WallBaseEditor::onDeactivated(%this) {}"
                          "function WallBaseEditor::onWESChanged(%this, %h) {}");
      manager->deleteObject();
      GuiTest::GuiFixture::TearDown();
   }

   // --- the level before activation -------------------------------------------------------------------
   /// A block as the editor makes one: edges from the local corner (0, 0) down, across and up.
   WallBase* startWall(F32 x, F32 y, F32 w, F32 h)
   {
      WallBase* wall = new WallBase();
      wall->setRect(RectF(x, y, w, h));
      wall->makeRectangleOutline();
      wall->buildWorldEdges();
      wall->updateWorldRect();
      // The returned wall belongs to the start state. After activate() the editor works on a copy,
      // which walls() gives.
      start->terrain->walls.push_back(wall);
      return wall;
   }
   // Zones go into the encounter, which activate() does not copy, so the returned pointer is still
   // the zone being edited after activation.
   GameTrigger* zone(const char* name, F32 x, F32 y, F32 w, F32 h)
   {
      GameTrigger* trigger = new GameTrigger(name, RectF(x, y, w, h));
      encounter->pushTrigger(trigger);
      return trigger;
   }
   // The arguments give the corner and size, while the door keeps its centre: (100, 100, 20, 6)
   // becomes position (110, 103) with a local rectangle from (-10, -3). Ids count up from 500 by
   // the objects already in the list.
   DoorObject* startDoor(F32 x, F32 y, F32 w, F32 h)
   {
      DoorObject* door = new DoorObject();
      door->position = Point2F(x + w * 0.5f, y + h * 0.5f);
      door->localRect = RectF(-w * 0.5f, -h * 0.5f, w, h);
      door->updateWorldRect();
      door->id = 500 + S32(start->objects.size());
      start->objects.push_back(door);
      return door;
   }
   SceneryObject* startScenery(F32 x, F32 y, F32 side)
   {
      // Each call adds its own database entry, so sceneryIndex is the last index after the push.
      // The outline starts at the local (0, 0), which makes position the corner here and not the
      // centre as for a door.
      SceneryEntry entry;
      entry.name = gInternTable->intern("crate");
      entry.outline = {Point2F(0, 0), Point2F(side, 0), Point2F(side, side), Point2F(0, side)};
      manager->sceneryDatabase.entries.push_back(entry);
      SceneryObject* scenery = new SceneryObject();
      scenery->sceneryIndex = S32(manager->sceneryDatabase.entries.size()) - 1;
      scenery->position = Point2F(x, y);
      scenery->id = 600 + S32(start->objects.size());
      scenery->rebuildCollision();
      start->objects.push_back(scenery);
      return scenery;
   }

   /// Makes the start state the match's and activates the editor.
   void activate()
   {
      // Activation rewinds the match to the turn start, so the start state must be set before the
      // editor is made active.
      manager->setTurnStartState(start.get());
      StrongRefPtr<TurnState> working(new TurnState());
      start->copyTo(*working);
      manager->setTurnState(working.get());
      // The builder rebuilt the collision of the start state's scenery; the copies are objects of
      // their own and get theirs here.
      for (ObjectBase* object : working->objects)
         if (object->objectType == OT_SceneryObject)
            static_cast<SceneryObject*>(object)->rebuildCollision();
      LevelElementEditor::setActiveEditor(editor.get());
      // Activation itself calls script callbacks. Clearing the log lets a test see just what its
      // own steps cause.
      clearLog();
   }

   // --- the running level -------------------------------------------------------------------------------
   TurnState* turn() const { return manager->getTurnState(); }
   // Looked up through the manager on each call, so it follows a replaced turn state. It needs
   // activate() first, as the turn state is dereferenced unchecked.
   Vector<WallBase*>& walls() const { return turn()->terrain->walls; }
   Vector<ObjectBase*>& objects() const { return turn()->objects; }
   // Tests compare two readings for a difference and expect no particular increment.
   U32 stamp() const { return turn()->terrain->revision; }

   // --- scripts and the mouse -----------------------------------------------------------------------------
   static std::string eval(const std::string& text) { return Con::evaluateScript(text.c_str()); }
   /// The value of one script expression.
   static std::string ask(const std::string& expression)
   {
      return Con::evaluateScript(("return " + expression).c_str());
   }
   static std::string log() { return Con::readVariable("$log"); }
   static void clearLog() { Con::writeVariable("$log", ""); }
   static void modifier(bool on) { Con::writeVariable("$editorModifier", on ? "1" : ""); }
   static void ctrlModifier(bool on) { Con::writeVariable("$editorCtrlModifier", on ? "1" : ""); }

   // Button 2 is the right one; other values press the left.
   static void down(F32 x, F32 y, S32 button = 0)
   {
      LevelElementEditor::forwardPlanMouseToEditor(
          button == 2 ? LevelElementEditor::RightDown : LevelElementEditor::LeftDown, Point2F(x, y));
   }
   static void up(F32 x, F32 y, S32 button = 0)
   {
      LevelElementEditor::forwardPlanMouseToEditor(button == 2   ? LevelElementEditor::RightUp
                                                   : button == 1 ? LevelElementEditor::MiddleUp
                                                                 : LevelElementEditor::LeftUp,
                                                   Point2F(x, y));
   }
   static void move(F32 x, F32 y)
   {
      LevelElementEditor::forwardPlanMouseToEditor(LevelElementEditor::Move, Point2F(x, y));
   }
   /// A drag from (x0, y0) to (x1, y1) in n equal steps, as the plan view sends it.
   static void drag(F32 x0, F32 y0, F32 x1, F32 y1, S32 n = 4, S32 button = 0)
   {
      // The steps are measured from the start point and not summed, so rounding does not build up.
      // A drag from 20 to 30 in four steps sends 22.5, 25, 27.5 and 30; the start itself is left
      // to down(). n must not be zero.
      const Point2F step((x1 - x0) / F32(n), (y1 - y0) / F32(n));
      for (S32 i = 1; i <= n; i++)
         LevelElementEditor::forwardPlanMouseToEditor(
             button == 2 ? LevelElementEditor::RightDrag : LevelElementEditor::LeftDrag,
             Point2F(x0 + step.x * F32(i), y0 + step.y * F32(i)), step);
   }
   /// Press, drag in steps, release.
   static void gesture(F32 x0, F32 y0, F32 x1, F32 y1, S32 n = 4)
   {
      down(x0, y0);
      drag(x0, y0, x1, y1, n);
      up(x1, y1);
   }

   DedavudeZozoroz* manager = nullptr;
   StrongRefPtr<Encounter> encounter;
   StrongRefPtr<TurnState> start;
   // These pointers turn null when their object is deleted, even by a script, which the lifetime
   // tests rely on.
   SimObjectPtr<GizmoProfile> profile;
   SimObjectPtr<WallBaseEditor> editor;
};
} // namespace WallEditorTest
