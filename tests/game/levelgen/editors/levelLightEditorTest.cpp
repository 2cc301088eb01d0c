// The light editor: activation round trips, light creation, picking, move and range drags, the
// right button, deletion and duplication, the selected light's script methods, selections that
// vanish under the editor, and what it queues on the debug drawer.

#include "game/levelgen/editors/levelLightEditor.h"
#include "game/levelgen/editors/editorTestSupport.h"

#include "console/console.h"
#include "game/world/encounterLight.h"
#include "game/world/gameTerrain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace LevelLightEditorTest
{
using EditorTest::prim;

// Fixture in which the scripts' callbacks append short marks to $calls, so a test checks both
// which callbacks ran and in what order by comparing one string, such as "sel-1;on;".
class LightEditor : public EditorTest::EditorBase
{
protected:
   void SetUp() override
   {
      EditorBase::SetUp();
      // The terrain has to be in place before the turn start is saved. Activation rewinds to that
      // saved state, and the tests read the terrain from it afterwards.
      state->terrain = new GameTerrain();
      manager->saveTurnStartState();
      // The scripts' side: every callback and global function the editor calls is written down.
      Con::evaluateScript(
          "$calls = \"\";"
          "function Lights::onLightSelected(%this, %i) { $calls = $calls @ \"sel\" @ %i @ \";\"; }"
          "function Lights::onActivated(%this) { $calls = $calls @ \"on;\"; }"
          "function Lights::onDeactivated(%this) { $calls = $calls @ \"off;\"; }"
          "function rightMouseDragged(%x, %y, %dx, %dy) {"
          "   $calls = $calls @ \"drag\" @ %x SPC %y SPC %dx SPC %dy @ \";\"; }"
          "function openRightClickMenu() { $calls = $calls @ \"menu;\"; }");
      // The object name matters: the callbacks above are defined in the Lights namespace, and the
      // tests' script lines address the editor as Lights.
      editor = makeEditorOf<LevelLightEditor>("Lights");
   }

   // Returns the marks recorded since the previous call and empties the record. The text is copied
   // into a std::string before the variable is overwritten, so the result does not depend on the
   // console's storage.
   std::string calls()
   {
      const std::string text = Con::readVariable("$calls");
      Con::writeVariable("$calls", "");
      return text;
   }
   // Looked up anew on each use, because activating the editor and resetting the turn both replace
   // the running state. A reference kept across either one would belong to the old state.
   GameTerrain& terrain() { return *manager->getTurnState()->terrain; }
   // Puts a light straight into the running state without going through the editor, so nothing
   // gets selected and no callback runs. Call it after activate(), or save the turn start
   // afterwards; otherwise the rewind on activation drops the light.
   EncounterLight* addLight(F32 x, F32 y, F32 range)
   {
      EncounterLight* light = new EncounterLight();
      light->position.set(x, y);
      light->radius = range;
      terrain().lights.push_back(light);
      return light;
   }
   // Activates the editor and throws away the marks this causes, so that a test's first calls()
   // covers just its own steps.
   void activate()
   {
      LevelElementEditor::setActiveEditor(editor);
      calls();
   }
   // Sends the event to whichever editor is active, the same route for all the mouse tests. (x, y)
   // is the cursor position and (dx, dy) the movement that a drag reports; presses and releases
   // leave the movement at zero.
   void event(LevelElementEditor::PlanMouseEvent kind, F32 x, F32 y, F32 dx = 0, F32 dy = 0)
   {
      LevelElementEditor::forwardPlanMouseToEditor(kind, Point2F(x, y), Point2F(dx, dy));
   }

   // A plain pointer that is not cleared when the editor goes away. Tests that delete the editor
   // must not touch it afterwards.
   LevelLightEditor* editor = nullptr;
};

TEST_F(LightEditor, ActivationRewindsAndDeactivationKeepsTheEdits)
{
   TurnState* before = manager->getTurnState();
   LevelElementEditor::setActiveEditor(editor);
   // The selection is reset, reported as index -1, before onActivated runs.
   EXPECT_EQ(calls(), "sel-1;on;");
   EXPECT_TRUE(editor->isActive());
   EXPECT_STREQ(Con::evaluateScript("return Lights.isActive();"), "1");
   // The rewind puts a new state object in place of the running one. The old pointer serves for
   // comparing addresses and is not dereferenced.
   EXPECT_NE(manager->getTurnState(), before);
   EXPECT_TRUE(manager->disablePlaying);
   EXPECT_TRUE(manager->levelEditorActive);

   Con::evaluateScript("Lights.createNewLight(100, 200, 40, 20);");
   EXPECT_EQ(calls(), "sel0;");
   LevelElementEditor::setActiveEditor(nullptr);
   // Deactivation follows the same order as activation: first the selection is dropped with -1,
   // then onDeactivated runs.
   EXPECT_EQ(calls(), "sel-1;off;");
   EXPECT_FALSE(editor->isActive());
   EXPECT_FALSE(manager->disablePlaying);
   EXPECT_FALSE(manager->levelEditorActive);
   EXPECT_EQ(editor->selectedLight, nullptr);
   // The light was created in the running state, so finding it in the turn start state shows that
   // deactivation saved the edits there. Its position is the rectangle's centre: 100 + 40/2 = 120
   // and 200 + 20/2 = 210.
   ASSERT_EQ(manager->getTurnStartState()->terrain->lights.size(), 1u);
   EXPECT_EQ(manager->getTurnStartState()->terrain->lights[0]->position, Point2F(120, 210));
   EXPECT_TRUE(terrain().lights[0]->dirty);
}

TEST_F(LightEditor, DeletedWhileActiveItIsDeactivatedAndKeepsTheEdits)
{
   activate();
   editor->createNewLight(0, 0, 10, 10);
   // Discards the mark left by the creation, so the empty record expected at the end speaks for
   // the deletion alone.
   calls();
   editor->deleteObject();
   EXPECT_EQ(LevelElementEditor::getActiveEditor(), nullptr);
   EXPECT_FALSE(manager->disablePlaying);
   EXPECT_FALSE(manager->levelEditorActive);
   EXPECT_EQ(manager->getTurnStartState()->terrain->lights.size(), 1u);
   // A dying editor calls no scripts.
   EXPECT_EQ(calls(), "");
}

// Runs without activating the editor, since creation works in either state, unlike deletion and
// duplication. The full height becomes the range, not half of it, and the width has no part in it:
// 40 by 20 gives 20. A height of -30 still centres at y = -15, but the range is held at 0.
TEST_F(LightEditor, NewLightsTakeTheRectangleCentreAndItsHeightAsRange)
{
   struct Case
   {
      F32 x, y, w, h;
      Point2F position;
      F32 range;
   };
   const Case cases[] = {
       {100, 200, 40, 20, Point2F(120, 210), 20},
       {0, 0, 10, -30, Point2F(5, -15), 0},
       {-50, -50, 0, 0, Point2F(-50, -50), 0},
   };
   S32 index = 0;
   for (const Case& c : cases)
   {
      SCOPED_TRACE(index);
      // Revisions are compared for inequality alone, so the tests do not depend on how far the
      // number moves.
      const U32 stamp = terrain().revision;
      editor->createNewLight(c.x, c.y, c.w, c.h);
      // Lights pile up across the cases, so the case index is also the new light's place in the
      // list and the index that the callback reports.
      ASSERT_EQ(terrain().lights.size(), U32(index + 1));
      const EncounterLight* light = terrain().lights.last();
      EXPECT_EQ(light->position, c.position);
      EXPECT_EQ(light->radius, c.range);
      EXPECT_EQ(light->colour, ColorF(1, 1, 1, 1));
      EXPECT_EQ(light->brightness, 1.0f);
      EXPECT_TRUE(light->castsShadows);
      EXPECT_FALSE(light->hardEdge);
      EXPECT_STREQ(light->material, "DefaultGameLightMaterial");
      // Creation already builds the light, so nothing is left waiting for a rebuild.
      EXPECT_FALSE(light->dirty);
      EXPECT_NE(terrain().revision, stamp);
      EXPECT_EQ(editor->selectedLight, light);
      EXPECT_EQ(calls(), "sel" + std::to_string(index) + ";");
      index++;
   }
}

TEST_F(LightEditor, PressPicksTheSmallestLightUnderTheCursor)
{
   // Activation comes first because its rewind would discard lights added before it.
   activate();
   addLight(0, 0, 300);
   EncounterLight* small = addLight(50, 0, 40);
   EncounterLight* point = addLight(500, 500, 0);
   struct Case
   {
      Point2F press;
      const EncounterLight* selected;
      const char* calls;
   };
   const Case cases[] = {
       {Point2F(60, 0), small, "sel1;"},
       {Point2F(-100, 0), terrain().lights[0], "sel0;"},
       // A light of range 0 is picked within 8 units of its centre.
       {Point2F(507, 500), point, "sel2;"},
       {Point2F(509, 500), nullptr, "sel-1;"},
       // Nothing under the cursor and nothing selected: no callback.
       {Point2F(2000, 2000), nullptr, ""},
   };
   // The rows depend on their order. (60, 0) lies in both discs, 60 from the first centre and 10
   // from the second, and the range of 40 beats 300. (-100, 0) is 150 from the small light and
   // falls to the large one. The miss at (509, 500) clears the selection, which is why the last
   // miss has nothing to report.
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << c.press.x << "," << c.press.y);
      event(LevelElementEditor::LeftDown, c.press.x, c.press.y);
      EXPECT_EQ(editor->selectedLight, c.selected);
      EXPECT_EQ(calls(), c.calls);
      if (c.selected)
      {
         // The press that picks a light also takes hold of it, so a drag can move it without a
         // second press.
         EXPECT_EQ(editor->activeHandle, LevelElementEditor::HandleInside);
      }
      // Ends the hold before the next row, so each press starts afresh.
      event(LevelElementEditor::LeftUp, c.press.x, c.press.y);
   }
   // The right button never picks.
   event(LevelElementEditor::RightDown, 50, 0);
   // (50, 0) lies inside two discs and the selection was empty beforehand, so a pick by the right
   // button would show here.
   EXPECT_EQ(editor->selectedLight, nullptr);
}

TEST_F(LightEditor, DragsMoveTheLightOrResizeItsRangeByTheKnob)
{
   activate();
   EncounterLight* light = addLight(100, 100, 50);
   event(LevelElementEditor::LeftDown, 100, 100);
   ASSERT_EQ(editor->selectedLight, light);
   U32 stamp = terrain().revision;
   // The light moves by the reported delta: (100, 100) plus (10, -5) gives (110, 95). It stays
   // dirty while the drag lasts and is rebuilt on release.
   event(LevelElementEditor::LeftDrag, 110, 95, 10, -5);
   EXPECT_EQ(light->position, Point2F(110, 95));
   EXPECT_TRUE(light->dirty);
   EXPECT_NE(terrain().revision, stamp);
   // The handles follow the light square; the knob sits centred on its top edge.
   EXPECT_EQ(editor->getElementRect().point, Point2F(60, 45));
   // With range 50 around (110, 95) the square starts at (60, 45). The knob is 16 units wide and
   // centred on (110, 45), so its corner is at (110 - 8, 45 - 8).
   EXPECT_EQ(editor->getHandleRect(LevelLightEditor::kRangeKnob).point, Point2F(102, 37));
   EXPECT_EQ(editor->getHandleRect(LevelLightEditor::kRangeKnob).extent, Point2F(16, 16));
   event(LevelElementEditor::LeftUp, 110, 95);
   EXPECT_FALSE(light->dirty);

   struct Case
   {
      F32 stepY;
      F32 range;
   };
   // Upward (negative y) enlarges; past zero the range stays 0.
   const Case steps[] = {{-10, 60}, {25, 35}, {100, 0}, {-4, 4}};
   // (110, 46) is inside both the knob and the light's disc. The knob has to win, or the drag
   // would move the light instead of resizing it.
   event(LevelElementEditor::LeftDown, 110, 45 + 1);
   ASSERT_EQ(editor->activeHandle, LevelLightEditor::kRangeKnob);
   // The steps build on one another: 50 + 10 = 60, 60 - 25 = 35, 35 - 100 is held at 0, then 0 + 4
   // = 4. The last step shows that the clamped value is what gets stored; a remembered -65 would
   // keep the range at 0.
   for (const Case& c : steps)
   {
      stamp = terrain().revision;
      // The cursor position stays the same throughout, so the range must come from the vertical
      // delta. The sideways 3 must not shift the light.
      event(LevelElementEditor::LeftDrag, 110, 45, 3, c.stepY);
      EXPECT_EQ(light->radius, c.range);
      EXPECT_EQ(light->position, Point2F(110, 95));
      EXPECT_NE(terrain().revision, stamp);
   }
   event(LevelElementEditor::LeftUp, 110, 45);
   // The final range of 4 gives a square with sides of 8.
   EXPECT_EQ(editor->getElementRect().extent, Point2F(8, 8));
}

// The light has range 20 at the origin. The expected results are 5 on the knob, 9 on the disc and
// 8 outside both.
TEST_F(LightEditor, HitTestKnowsTheKnobAndTheDiscOfTheSelectedLight)
{
   activate();
   EncounterLight* light = addLight(0, 0, 20);
   event(LevelElementEditor::LeftDown, 0, 0);
   event(LevelElementEditor::LeftUp, 0, 0);
   ASSERT_EQ(editor->selectedLight, light);
   // Knob (-8, -28, 16, 16).
   EXPECT_EQ(editor->hitTestHandle(Point2F(-8, -28)), 5);
   // The knob spans x from -8 up to but not including 8: its left edge hits, its right edge does
   // not. This point is also about 29 units from the centre, well off the disc.
   EXPECT_EQ(editor->hitTestHandle(Point2F(8, -28)), 9 - 1);
   // This point is on the disc as well, 19 units from the centre, and the knob takes precedence.
   EXPECT_EQ(editor->hitTestHandle(Point2F(0, -19)), 5);
   // A point at exactly the range still counts as inside.
   EXPECT_EQ(editor->hitTestHandle(Point2F(20, 0)), 9);
   // Inside the bounding square but about 20.08 units from the centre, so the test is against the
   // circle and not the square.
   EXPECT_EQ(editor->hitTestHandle(Point2F(14.2f, 14.2f)), 8);
   // A rectangle given while a light is selected is replaced by its square.
   RectF given(1, 2, 3, 4);
   // The rectangle is passed by reference and rewritten in place, which is why the caller's own
   // variable is checked afterwards.
   editor->setElementRect(given);
   EXPECT_EQ(given.point, Point2F(-20, -20));
   EXPECT_EQ(given.extent, Point2F(40, 40));
}

TEST_F(LightEditor, RightButtonOpensTheMenuOnlyWithoutADrag)
{
   activate();
   addLight(0, 0, 20);
   event(LevelElementEditor::RightDown, 5, 5);
   event(LevelElementEditor::RightUp, 5, 5);
   EXPECT_EQ(calls(), "menu;");
   event(LevelElementEditor::RightDown, 5, 5);
   // Each drag event is passed on to the script with position and delta unchanged, fractions
   // included. Having dragged, the release no longer opens the menu.
   event(LevelElementEditor::RightDrag, 6.5f, 5, 1.5f, 0);
   event(LevelElementEditor::RightDrag, 6.5f, 7.25f, 0, 2.25f);
   event(LevelElementEditor::RightUp, 6.5f, 7.25f);
   EXPECT_EQ(calls(), "drag6.5 5 1.5 0;drag6.5 7.25 0 2.25;");
   EXPECT_EQ(editor->selectedLight, nullptr);
   EXPECT_EQ(terrain().lights[0]->position, Point2F(0, 0));
}

TEST_F(LightEditor, DeleteAndDuplicateWorkOnlyWhileActive)
{
   editor->createNewLight(0, 0, 10, 10);
   calls();
   // A light is selected at this point, so it is the inactive editor that makes both calls do
   // nothing.
   editor->deleteSelectedLight();
   editor->duplicateObjects();
   EXPECT_EQ(terrain().lights.size(), 1u);
   EXPECT_EQ(calls(), "");

   // The rewind removes the light created above, as it was not part of the saved turn start. The
   // counts below therefore begin from the one light added next.
   activate();
   EncounterLight* light = addLight(300, 300, 25);
   light->colour.set(0.5f, 0.25f, 1.0f, 1.0f);
   event(LevelElementEditor::LeftDown, 300, 300);
   calls();
   U32 stamp = terrain().revision;
   editor->duplicateObjects();
   ASSERT_EQ(terrain().lights.size(), 2u);
   // The duplicate is a separate object appended to the list, and the selection moves on to it.
   EXPECT_NE(terrain().lights[1], light);
   EXPECT_EQ(terrain().lights[1]->colour, light->colour);
   EXPECT_EQ(terrain().lights[1]->radius, 25.0f);
   EXPECT_EQ(editor->selectedLight, terrain().lights[1]);
   EXPECT_EQ(calls(), "sel1;");
   EXPECT_NE(terrain().revision, stamp);

   stamp = terrain().revision;
   // The duplicate is the selected light, so it is the one removed and the original stays at index
   // 0.
   Con::evaluateScript("Lights.deleteSelectedLight();");
   ASSERT_EQ(terrain().lights.size(), 1u);
   EXPECT_EQ(terrain().lights[0], light);
   EXPECT_EQ(editor->selectedLight, nullptr);
   EXPECT_EQ(calls(), "sel-1;");
   EXPECT_EQ(terrain().revision, stamp);
}

TEST_F(LightEditor, ScriptMethodsReadAndSetTheSelectedLight)
{
   struct Getter
   {
      const char* script;
      const char* withoutSelection;
   };
   const Getter getters[] = {
       {"return Lights.getSelectedLightBrightness();", ""},
       {"return Lights.getSelectedLightCastsShadows();", ""},
       {"return Lights.getSelectedLightColor();", ""},
       {"return Lights.getSelectedLightHardEdge();", ""},
       {"return Lights.getSelectedLightMaterial();", ""},
   };
   // Without a selection the getters return an empty string, which a script can tell apart from a
   // real value such as "0".
   for (const Getter& g : getters)
      EXPECT_STREQ(Con::evaluateScript(g.script), g.withoutSelection) << g.script;
   // Setters without a selection change nothing and complain of nothing.
   Con::evaluateScript("Lights.setSelectedLightBrightness(5); Lights.setSelectedLightMaterial(Other);");

   // Creating a light selects it, so the setters below have a target without any mouse events.
   editor->createNewLight(0, 0, 10, 10);
   EncounterLight* light = editor->selectedLight;
   struct Case
   {
      const char* set;
      const char* get;
      const char* expected;
   };
   const Case cases[] = {
       {"Lights.setSelectedLightBrightness(2.5);", "return Lights.getSelectedLightBrightness();", "2.5"},
       {"Lights.setSelectedLightBrightness(bright);", "return Lights.getSelectedLightBrightness();", "0"},
       {"Lights.setSelectedLightCastsShadows(yes);", "return Lights.getSelectedLightCastsShadows();", "0"},
       {"Lights.setSelectedLightCastsShadows(TRUE);", "return Lights.getSelectedLightCastsShadows();", "1"},
       {"Lights.setSelectedLightCastsShadows(0);", "return Lights.getSelectedLightCastsShadows();", "0"},
       {"Lights.setSelectedLightCastsShadows(2);", "return Lights.getSelectedLightCastsShadows();", "1"},
       {"Lights.setSelectedLightHardEdge(true);", "return Lights.getSelectedLightHardEdge();", "1"},
       {"Lights.setSelectedLightHardEdge(0.5);", "return Lights.getSelectedLightHardEdge();", "1"},
       {"Lights.setSelectedLightHardEdge(no);", "return Lights.getSelectedLightHardEdge();", "0"},
       {"Lights.setSelectedLightColor(\"0.5 0.25 1 1\");", "return Lights.getSelectedLightColor();",
        "0.5 0.25 1 1"},
       {"Lights.setSelectedLightMaterial(LampMaterial);", "return Lights.getSelectedLightMaterial();",
        "LampMaterial"},
   };
   // Text that is not a number reads as 0 for the brightness. For the flags, "true" counts in any
   // case and so does a nonzero number, fractions included, while other words such as yes mean
   // false. A new light casts shadows, so the row with yes does switch the flag off.
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.set);
      Con::evaluateScript(c.set);
      EXPECT_STREQ(Con::evaluateScript(c.get), c.expected);
   }
   // The setters that rebuild leave the light built; colour and material do not rebuild.
   light->dirty = true;
   Con::evaluateScript("Lights.setSelectedLightColor(\"1 0 0 1\"); Lights.setSelectedLightMaterial(M);");
   EXPECT_TRUE(light->dirty);
   Con::evaluateScript("Lights.setSelectedLightHardEdge(1);");
   EXPECT_FALSE(light->dirty);
   // Wrong argument counts are refused by the console.
   Con::evaluateScript("Lights.setSelectedLightBrightness();");
   // The 0 is left over from the row that set the brightness to a word; the refused call did not
   // alter it.
   EXPECT_STREQ(Con::evaluateScript("return Lights.getSelectedLightBrightness();"), "0");
}

TEST_F(LightEditor, SelectionsThatLeaveTheListAreDropped)
{
   EncounterLight* light = addLight(0, 0, 30);
   // Saving again makes the light part of the turn start, so it survives the rewind on activation.
   // The pointer is then fetched anew, because the running state holds different light objects
   // from there on.
   manager->saveTurnStartState();
   activate();
   light = terrain().lights[0];
   event(LevelElementEditor::LeftDown, 0, 0);
   ASSERT_EQ(editor->selectedLight, light);
   // A rewind to the turn start replaces every light of the running state during the drag.
   manager->resetToTurnStart();
   // The selection made before the reset refers to a light that is no longer in the list. The drag
   // has to notice this and leave the replacement at (0, 0) alone.
   event(LevelElementEditor::LeftDrag, 10, 10, 10, 10);
   event(LevelElementEditor::LeftUp, 10, 10);
   EXPECT_EQ(editor->getSelectedLight(), nullptr);
   EXPECT_EQ(terrain().lights[0]->position, Point2F(0, 0));
   EXPECT_STREQ(Con::evaluateScript("return Lights.getSelectedLightMaterial();"), "");
   // With the selection gone both calls do nothing; a deletion or a duplicate would change the
   // count of 1.
   Con::evaluateScript("Lights.deleteSelectedLight(); Lights.duplicateObjects();");
   EXPECT_EQ(terrain().lights.size(), 1u);

   // Another editor deletes the selected light.
   LevelLightEditor* other = makeEditorOf<LevelLightEditor>("OtherLights");
   event(LevelElementEditor::LeftDown, 0, 0);
   ASSERT_NE(editor->selectedLight, nullptr);
   // The flag is set directly because deletion requires an active editor, while going through
   // setActiveEditor would deactivate the first one and clear the selection under test.
   other->active = true;
   other->selectedLight = terrain().lights[0];
   other->deleteSelectedLight();
   EXPECT_TRUE(terrain().lights.empty());
   event(LevelElementEditor::LeftDrag, 10, 10, 10, 10);
   event(LevelElementEditor::LeftUp, 10, 10);
   EXPECT_EQ(editor->getSelectedLight(), nullptr);
}

TEST_F(LightEditor, ScriptThatDeletesTheEditorDuringSelectionEndsTheEvent)
{
   activate();
   addLight(0, 0, 30);
   // Redefined only after activation, since activation itself reports a selection of -1 and would
   // delete the editor too early. SetUp defines the recording version again for the next test.
   Con::evaluateScript("function Lights::onLightSelected(%this, %i) { %this.delete(); }");
   // This pointer becomes null when its object is deleted, so it can be asked about the editor
   // once the plain pointer is no longer usable.
   SimObjectPtr<LevelLightEditor> ref(editor);
   event(LevelElementEditor::LeftDown, 0, 0);
   EXPECT_TRUE(ref.isNull());
   EXPECT_EQ(LevelElementEditor::getActiveEditor(), nullptr);
   EXPECT_FALSE(manager->levelEditorActive);
   // With no active editor left, the forwarded drag reaches nobody and the light stays where it
   // was.
   event(LevelElementEditor::LeftDrag, 5, 5, 5, 5);
   EXPECT_EQ(terrain().lights[0]->position, Point2F(0, 0));
}

TEST_F(LightEditor, RenderQueuesWhiteMarksAndARedSelection)
{
   activate();
   addLight(0, 0, 30);
   addLight(200, 0, 50);
   // The queue may already hold entries, so the counts are taken as a difference from this point.
   EditorTest::QueueCount before = EditorTest::countQueue();
   editor->render(nullptr, nullptr, nullptr);
   // Each light: a ring, its radius line and the twelve edges of its marker box.
   EditorTest::QueueCount expected = {{prim(DebugDrawer::Ring, 255, 255, 255), 2},
                                      {prim(DebugDrawer::Line, 255, 255, 255), 26}};
   EXPECT_EQ(EditorTest::queuedSince(before), expected);

   // The press is at the second light's centre and 200 units from the first, whose range is 30, so
   // the second is selected.
   event(LevelElementEditor::LeftDown, 200, 0);
   event(LevelElementEditor::LeftUp, 200, 0);
   before = EditorTest::countQueue();
   editor->render(nullptr, nullptr, nullptr);
   // Selection changes the colour and not the number of primitives: each light still has one ring
   // and 1 + 12 = 13 lines, now split between white and red.
   expected = {{prim(DebugDrawer::Ring, 255, 255, 255), 1},
               {prim(DebugDrawer::Line, 255, 255, 255), 13},
               {prim(DebugDrawer::Ring, 255, 0, 0), 1},
               {prim(DebugDrawer::Line, 255, 0, 0), 13}};
   EXPECT_EQ(EditorTest::queuedSince(before), expected);
}
} // namespace LevelLightEditorTest
