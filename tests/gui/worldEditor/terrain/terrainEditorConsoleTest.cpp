// The terrain editor control's script surface on the null device: attaching blocks, the action
// list, brush shape and slope setters with their clamps, scripted actions with their errors and
// undo, selection weights, readouts and the brush-changed callback, and blocks deleted behind one
// or two editors.

#include "gui/worldEditor/terrainEditor.h"

#include "gui/guiTestSupport.h"
#include "gui/worldEditor/terrainBrushes.h"
#include "terrain/terrainBlock.h"
#include "terrainEditorTestSupport.h"

#include <string>
#include <vector>

namespace
{
using TerrainEditorTest::makeFile;

// Each test drives the control through script text and compares the returned text, then looks at
// the C++ objects for what script can't show. The object names are fixed: call() and
// selectSquare() reach the editor only as "ETerrainEditor", so a test that uses them must have
// created it under that name first.
class TerrainEditorConsoleTest : public GuiTest::GuiFixture
{
protected:
   void afterProfiles() override
   {
      // Grown only when below 8 << 20 = 8388608, so a larger scratch buffer set up earlier is
      // kept.
      if (FrameScratch::getCapacity() < (8u << 20))
         FrameScratch::init(8u << 20);
      // Must exist before makeEditor(), whose script refers to this profile by name.
      eval("new GizmoProfile(EditorGizmo);");
   }
   // Declares a block in the test's folder and moves it by script when a position is given; null
   // leaves it where it was declared. The result can be null, so callers that dereference it check
   // first.
   TerrainBlock* block(const std::string& name, const TerrainTest::CurrentFile& file, F32 squareSize = 1.0f,
                       const char* position = nullptr)
   {
      TerrainBlock* made = TerrainTest::declareBlock(mFolder, name, file, squareSize);
      if (made && position)
         eval((name + ".position = \"" + position + "\";").c_str());
      return made;
   }
   // Creates the manager under the name that the tests look up again later; a test calls this
   // before the first edit it expects to find on the undo stack.
   UndoManager* undoManager()
   {
      eval("new UndoManager(EUndoManager);");
      return Sim::lookupObjectOf<UndoManager>("EUndoManager");
   }
   // Copies the raw 16-bit samples, so a before and after comparison is exact and covers the whole
   // block, not just the edited vertices.
   static std::vector<U16> heights(TerrainBlock* b)
   {
      return {b->file()->heightMap().begin(), b->file()->heightMap().end()};
   }
   // Stored heights count 1/32 steps: a raw 320 reads as 10.0 and a raw 1344 as 42.0. The casts to
   // U32 mean x and y must not be negative.
   static F32 heightAt(TerrainBlock* b, S32 x, S32 y) { return b->file()->getHeight(U32(x), U32(y)) / 32.0f; }
   /// In any letter case: the names in a line keep the first spelling the process interned.
   bool printed(const std::string& text)
   {
      // takeLines() hands over the pending lines and empties the list, so each check sees only
      // output since the previous one. Two messages from one call can't be tested with two calls
      // to this.
      for (const std::string& line : takeLines())
         if (VL2Test::lowerCase(line).find(VL2Test::lowerCase(text)) != std::string::npos)
            return true;
      return false;
   }
   /// "ETerrainEditor" over a MissionGroup holding West (x 0..15) and, nested, East (x 15..30).
   void makeBlocks()
   {
      // Both blocks are 16 samples wide at spacing 1, so with East moved to x = 15 they share that
      // edge. West is flat at 10, while East rises from 20 by 1 per column.
      mWest = block("West", makeFile(16, [](U32, U32) { return 10.0f; }));
      mEast = block("East", makeFile(16, [](U32 x, U32) { return 20.0f + F32(x); }), 1.0f, "15 0 0");
      // Inner is created inside MissionGroup's own block and so becomes its child before West is
      // added. The attach test depends on this order for which block ends up active.
      eval("new SimGroup(MissionGroup) { new SimGroup(Inner); };"
           "MissionGroup.add(West); Inner.add(East);");
   }
   // Blocks and mission group come first because attachTerrain() without an argument searches that
   // group. The output of the setup is dropped, so tests start with no pending lines; the editor
   // is null if it couldn't be created.
   TerrainEditor* editorWithBlocks(bool attach = true)
   {
      makeBlocks();
      TerrainEditor* editor = makeEditor("ETerrainEditor");
      if (attach && editor)
         eval("ETerrainEditor.attachTerrain();");
      takeLines();
      return editor;
   }
   TerrainEditor* makeEditor(const char* name)
   {
      eval((std::string("new TerrainEditor(") + name + ") { gizmoProfile = EditorGizmo; };").c_str());
      return Sim::lookupObjectOf<TerrainEditor>(name);
   }
   /// West's vertices within 'reach' of (x, y) in the default selection, primary, weight 1.
   void selectSquare(S32 x, S32 y, S32 reach)
   {
      TerrainEditor* editor = Sim::lookupObjectOf<TerrainEditor>("ETerrainEditor");
      for (S32 i = x - reach; i <= x + reach; i++)
         for (S32 j = y - reach; j <= y + reach; j++)
         {
            GridInfo sample;
            editor->getGridInfo(GridPos(i, j, mWest), mWest, sample);
            editor->mDefaultSel.add(sample);
         }
   }
   // Adds the "return" and the closing semicolon itself, so the text is a bare method call. The
   // result is always text, which is why counts and ids are compared as strings.
   std::string call(const std::string& text) { return eval(("return ETerrainEditor." + text + ";").c_str()); }

   VL2Test::TempFolder mFolder;
   // Set by makeBlocks() and not owned here: once script deletes a block, its pointer must not be
   // used again.
   TerrainBlock* mWest = nullptr;
   TerrainBlock* mEast = nullptr;
};

TEST_F(TerrainEditorConsoleTest, ActionsAreListedInTheirOrderAndChosenByName)
{
   ASSERT_NE(nullptr, makeEditor("ETerrainEditor"));
   // The position in this table is the index script passes to getActionName(), so a new or moved
   // action has to change the table and both uses of 18.
   const char* names[] = {"select",        "deselect",          "clear",          "softSelect",
                          "outlineSelect", "paintMaterial",     "clearMaterials", "raiseHeight",
                          "lowerHeight",   "setHeight",         "setEmpty",       "clearEmpty",
                          "scaleHeight",   "brushAdjustHeight", "adjustHeight",   "flattenHeight",
                          "smoothHeight",  "paintNoise"};
   EXPECT_EQ(call("getNumActions()"), "18");
   for (int i = 0; i < 18; i++)
      EXPECT_EQ(call("getActionName(" + std::to_string(i) + ")"), names[i]) << i;
   // One past the last index and a negative index both give empty text.
   EXPECT_EQ(call("getActionName(18)"), "");
   EXPECT_EQ(call("getActionName(-1)"), "");
   EXPECT_EQ(call("getCurrentAction()"), "select");
   eval("ETerrainEditor.setAction(\"RAISEheight\");");
   EXPECT_EQ(call("getCurrentAction()"), "raiseHeight");
   takeLines();
   eval("ETerrainEditor.setAction(\"sculpt\");");
   EXPECT_EQ(call("getCurrentAction()"), "raiseHeight") << "an unknown name changes nothing";
   EXPECT_TRUE(takeLines().empty()) << "and says nothing";
}

TEST_F(TerrainEditorConsoleTest, BrushSettersClampTheirValues)
{
   ASSERT_NE(nullptr, makeEditor("ETerrainEditor"));
   // Shared by three tables: args is either an argument list or a whole call, and size is the
   // expected result as text, also for pressures and angles.
   struct Case
   {
      const char* args;
      const char* size;
   };
   // One number sets both sides, limited to 1..48 here. The quoted "3 7" is a single argument and
   // is read as the number 3, giving 3 by 3, unlike the two arguments 3, 7.
   const Case sizes[] = {{"0", "1 1"}, {"100", "48 48"}, {"5", "5 5"}, {"3, 7", "3 7"}, {"\"3 7\"", "3 3"}};
   for (const Case& c : sizes)
   {
      eval((std::string("ETerrainEditor.setBrushSize(") + c.args + ");").c_str());
      EXPECT_EQ(call("getBrushSize()"), c.size) << c.args;
   }
   // The maximum applies per axis: 20 by 20 becomes 10 by 4.
   eval("ETerrainEditor.maxBrushSize = \"10 4\"; ETerrainEditor.setBrushSize(20, 20);");
   EXPECT_EQ(call("getBrushSize()"), "10 4");

   const Case scalars[] = {{"setBrushPressure(2)", "1"},
                           {"setBrushPressure(0)", "0.01"},
                           {"setBrushPressure(0.5)", "0.5"},
                           {"setBrushSoftness(-3)", "0.01"},
                           {"setBrushSoftness(7)", "1"}};
   for (const Case& c : scalars)
   {
      eval((std::string("ETerrainEditor.") + c.args + ";").c_str());
      const std::string getter = std::string(c.args).find("Pressure") != std::string::npos
                                     ? "getBrushPressure()"
                                     : "getBrushSoftness()";
      // Compared as numbers with a tolerance, because the getter returns a float printed as text.
      EXPECT_NEAR(std::stof(call(getter)), std::stof(c.size), 1e-6f) << c.args;
   }

   // Slope limits: the minimum stays below the maximum and both inside 0..90.
   const Case slopes[] = {{"setSlopeLimitMaxAngle(30)", "30"}, {"setSlopeLimitMinAngle(45)", "30"},
                          {"setSlopeLimitMinAngle(-5)", "0"},  {"setSlopeLimitMaxAngle(120)", "90"},
                          {"setSlopeLimitMinAngle(20)", "20"}, {"setSlopeLimitMaxAngle(10)", "20"}};
   // The rows build on each other, so their order matters: with the maximum at 30, a minimum of 45
   // is cut to 30; later, with the minimum at 20, a maximum of 10 is raised to 20. Each setter
   // returns the value it actually stored.
   for (const Case& c : slopes)
      EXPECT_EQ(call(c.args), c.size) << c.args;
   EXPECT_EQ(call("getSlopeLimitMinAngle()") + " " + call("getSlopeLimitMaxAngle()"), "20 20");

   EXPECT_EQ(call("getBrushType()"), "box");
   for (const char* type : {"ellipse", "Selection", "star", "BOX"})
      eval((std::string("ETerrainEditor.setBrushType(\"") + type + "\");").c_str());
   EXPECT_EQ(call("getBrushType()"), "box") << "the last known type wins, an unknown one is ignored";
}

// The brush's grid position comes as one "x y" text or as two numbers and keeps its block; the
// rebuild that follows still centres the brush on the mouse (at the origin here), not on them.
TEST_F(TerrainEditorConsoleTest, BrushPositionsComeAsOneTextOrTwoNumbersAndKeepTheBlock)
{
   TerrainEditor* editor = editorWithBlocks();
   ASSERT_NE(nullptr, editor);
   // Set in C++ because setBrushPos() takes only coordinates; the loop then checks that the block
   // survives each call.
   editor->getBrush()->setBlock(mWest);
   const struct
   {
      const char* args;
      const char* pos;
   } rows[] = {{"\"3 4\"", "3 4"}, {"5, 6", "5 6"}};
   for (const auto& row : rows)
   {
      eval((std::string("ETerrainEditor.setBrushPos(") + row.args + ");").c_str());
      EXPECT_EQ(call("getBrushPos()"), row.pos) << row.args;
      EXPECT_EQ(editor->getBrush()->getBlock(), mWest) << row.args;
      // An assertion rather than an expectation, since the next line dereferences begin().
      ASSERT_EQ(editor->getBrush()->size(), 1u) << row.args;
      const GridInfo& sample = *editor->getBrush()->begin();
      EXPECT_EQ(sample.pos.x, 0) << row.args;
      EXPECT_EQ(sample.pos.y, 0) << row.args;
   }
}

TEST_F(TerrainEditorConsoleTest, BrushChangedIsRaisedOnceAMethodExists)
{
   TerrainEditor* editor = makeEditor("ETerrainEditor");
   ASSERT_NE(nullptr, editor);
   // onBrushChanged is deliberately left undefined at first, so the first update has nobody to
   // notify.
   eval("$changed = 0; $info = \"\";"
        "function ETerrainEditor::onGuiUpdate(%this, %text) { $info = %text; }");
   editor->updateGuiInfo();
   EXPECT_TRUE(editor->mBrushChanged) << "no onBrushChanged method: the flag stays set";
   EXPECT_EQ(eval("return $info;"), "0 0 0 0 0 0");
   eval("function ETerrainEditor::onBrushChanged(%this) { $changed++; }");
   // The flag left over from the earlier update triggers the callback now and is then cleared, so
   // the second update adds nothing and the count is 1.
   editor->updateGuiInfo();
   editor->updateGuiInfo();
   EXPECT_EQ(eval("return $changed;"), "1");
   EXPECT_FALSE(editor->mBrushChanged);

   eval("ETerrainEditor.setBrushPressure(1);");
   editor->updateGuiInfo();
   EXPECT_EQ(eval("return $changed;"), "1") << "setting the current pressure again changes nothing";
   eval("ETerrainEditor.setBrushPressure(0.3);");
   editor->updateGuiInfo();
   EXPECT_EQ(eval("return $changed;"), "2");
}

TEST_F(TerrainEditorConsoleTest, AttachingCollectsServerBlocksOnce)
{
   TerrainEditor* editor = makeEditor("ETerrainEditor");
   ASSERT_NE(nullptr, editor);
   // Has to run before makeBlocks(), while no MissionGroup exists.
   eval("ETerrainEditor.attachTerrain();");
   EXPECT_TRUE(printed("TerrainEditor::attach: no mission group found"));

   makeBlocks();
   eval("ETerrainEditor.attachTerrain(West); ETerrainEditor.attachTerrain(West);");
   EXPECT_EQ(call("getTerrainBlockCount()"), "1");
   eval("ETerrainEditor.attachTerrain(Nowhere);");
   EXPECT_TRUE(printed("TerrainEditor::attach: failed to attach to object 'Nowhere'"));
   eval("ETerrainEditor.attachTerrain();");
   EXPECT_EQ(call("getTerrainBlockCount()"), "2") << "the nested block joins, West stays once";
   // The list keeps attach order, West having been attached by name first. The active block
   // follows the order of the group search instead.
   EXPECT_EQ(call("getTerrainBlock(0)"), std::to_string(mWest->getId()));
   EXPECT_EQ(call("getTerrainBlock(1)"), std::to_string(mEast->getId()));
   for (const char* index : {"2", "-1"})
      EXPECT_EQ(call(std::string("getTerrainBlock(") + index + ")"), "0") << index;
   // Depth first: the nested group (made first) gives East, then West; the last collected is active.
   EXPECT_EQ(call("getActiveTerrain()"), std::to_string(mWest->getId()));

   // The point may be one text or three numbers. x = 4 lies on West (0..15), x = 20 on East
   // (15..30), and x = 60 on neither, which gives 0.
   EXPECT_EQ(call("getTerrainUnderWorldPoint(\"4 4 50\")"), std::to_string(mWest->getId()));
   EXPECT_EQ(call("getTerrainUnderWorldPoint(20, 4, 50)"), std::to_string(mEast->getId()));
   EXPECT_EQ(call("getTerrainUnderWorldPoint(60, 4, 50)"), "0");
   takeLines();
   EXPECT_EQ(call("getTerrainUnderWorldPoint(4, 4)"), "0");
   EXPECT_TRUE(printed("TerrainEditor.getTerrainUnderWorldPoint(): Invalid argument count!"));

   // A client copy is never edited: named or found in the mission group, it is refused.
   TerrainBlock* ghost = block("Ghost", makeFile(16, [](U32, U32) { return 5.0f; }), 1.0f, "60 0 0");
   ASSERT_NE(nullptr, ghost);
   // Setting the flag by hand makes an ordinary block look like a client copy; it is taken off
   // again at the end of the test.
   ghost->addNetFlags(NetObject::IsGhost);
   eval("MissionGroup.add(Ghost);");
   for (const char* attach : {"ETerrainEditor.attachTerrain(Ghost);", "ETerrainEditor.attachTerrain();"})
   {
      takeLines();
      eval(attach);
      EXPECT_TRUE(printed("TerrainEditor::attach: cannot attach to client TerrainBlock")) << attach;
      EXPECT_EQ(call("getTerrainBlockCount()"), "2") << attach;
      EXPECT_NE(call("getActiveTerrain()"), std::to_string(ghost->getId())) << attach;
   }
   ghost->removeNetFlags(NetObject::IsGhost);
}

TEST_F(TerrainEditorConsoleTest, MethodsThatNeedATerrainSayWhich)
{
   ASSERT_NE(nullptr, makeEditor("ETerrainEditor"));
   takeLines();
   for (const char* method :
        {"processAction()", "markEmptySquares()", "mirrorTerrain(1)", "getNumTextures()"})
   {
      // The expected message carries the method's name, cut from the call text at the bracket:
      // "mirrorTerrain(1)" gives "mirrorTerrain".
      eval((std::string("ETerrainEditor.") + method + ";").c_str());
      const std::string name = std::string(method).substr(0, std::string(method).find('('));
      EXPECT_TRUE(printed("TerrainEditor::" + name + ": not attached to a terrain block!")) << method;
   }
   eval("ETerrainEditor.setTerraformOverlay(1);");
   // printed() has already emptied the list in the loop, so any line here could only come from
   // setTerraformOverlay().
   EXPECT_TRUE(takeLines().empty());
}

TEST_F(TerrainEditorConsoleTest, ProcessActionAppliesOnceAsOneUndoStep)
{
   TerrainEditor* editor = editorWithBlocks();
   ASSERT_NE(nullptr, editor);
   UndoManager* undo = undoManager();
   call("processAction(\"fly\")");
   EXPECT_TRUE(printed("TerrainEditor::cProcessAction: invalid action name 'fly'."));

   // Nothing selected and no brush: nothing changes, nothing is recorded.
   const std::vector<U16> before = heights(mWest);
   call("processAction(\"setHeight\")");
   EXPECT_EQ(undo->undoStack().size(), 0u);
   EXPECT_FALSE(editor->mIsDirty);

   // Selecting is the mouse's work: from script it does nothing.
   editor->getBrush()->setBlock(mWest);
   // The brush option is switched off again so that the following setHeight works on the
   // selection, not on the brush.
   eval("ETerrainEditor.processUsesBrush = true; ETerrainEditor.processAction(\"select\");"
        "ETerrainEditor.processUsesBrush = false;");
   EXPECT_TRUE(editor->mDefaultSel.empty());
   // West's (3..5, 3..5) selected, then heights set on the selection.
   selectSquare(4, 4, 1);
   eval("ETerrainEditor.setHeightVal = 42; ETerrainEditor.processAction(\"setHeight\");");
   editor->flushGridUpdate(false);
   EXPECT_EQ(undo->undoStack().size(), 1u) << "one step";
   EXPECT_TRUE(editor->mIsDirty);
   EXPECT_FLOAT_EQ(heightAt(mWest, 4, 4), 42.0f);
   EXPECT_FLOAT_EQ(heightAt(mWest, 3, 5), 42.0f);
   // The first column outside the selected 3..5 keeps its height of 10.
   EXPECT_FLOAT_EQ(heightAt(mWest, 6, 4), 10.0f);
   const std::vector<U16> after = heights(mWest);
   undo->undo();
   EXPECT_EQ(heights(mWest), before);
   undo->redo();
   EXPECT_EQ(heights(mWest), after);
   undo->undo();
   EXPECT_EQ(heights(mWest), before);

   // The current action serves an empty name.
   eval("ETerrainEditor.setAction(\"setHeight\"); ETerrainEditor.setHeightVal = 7;"
        "ETerrainEditor.processAction(\"\");");
   // The last undo restored 10 while the selection stayed, so 7 shows that the empty name ran
   // setHeight again.
   EXPECT_FLOAT_EQ(heightAt(mWest, 4, 4), 7.0f);
}

TEST_F(TerrainEditorConsoleTest, SelectionWeightsResetWithOrWithoutTheSoftRing)
{
   TerrainEditor* editor = editorWithBlocks();
   ASSERT_NE(nullptr, editor);
   selectSquare(8, 8, 0);
   eval("ETerrainEditor.softSelectRadius = 3;"
        "ETerrainEditor.processAction(\"softSelect\");");
   const U32 soft = editor->mDefaultSel.size();
   ASSERT_GT(soft, 1u) << "the soft ring joins the one primary sample";

   // The first reset clears the primary flags, so the second variant needs this copy to have a
   // primary sample to keep.
   Selection kept = editor->mDefaultSel;
   eval("ETerrainEditor.resetSelWeights(\"false\");");
   ASSERT_EQ(editor->mDefaultSel.size(), soft);
   for (const GridInfo& s : editor->mDefaultSel)
   {
      EXPECT_FALSE(s.primarySelect);
      EXPECT_FLOAT_EQ(s.weight, 1.0f);
   }

   editor->mDefaultSel = kept;
   eval("ETerrainEditor.resetSelWeights(\"TRUE\");");
   ASSERT_EQ(editor->mDefaultSel.size(), 1u) << "only the primary sample stays";
   EXPECT_EQ(editor->mDefaultSel[0].pos.x, 8);
   EXPECT_EQ(editor->mDefaultSel[0].pos.y, 8);
   EXPECT_FLOAT_EQ(editor->mDefaultSel[0].weight, 1.0f);
   // The lookup by position must still match after the other samples were removed, not only the
   // list itself.
   EXPECT_GE(editor->mDefaultSel.lookup(8, 8), 0) << "and can be found again";
   eval("ETerrainEditor.clearSelection();");
   EXPECT_TRUE(editor->mDefaultSel.empty());
}

TEST_F(TerrainEditorConsoleTest, DeletedBlocksLeaveEveryEditor)
{
   TerrainEditor* editor = editorWithBlocks();
   ASSERT_NE(nullptr, editor);
   // A second editor without a name holds West too.
   auto* other = new TerrainEditor();
   other->mGizmoProfile = Sim::lookupObjectOf<GizmoProfile>("EditorGizmo");
   ASSERT_TRUE(other->registerWithSim());
   other->attachBlock(mWest);
   undoManager();
   editor->getBrush()->setBlock(mWest);
   eval("ETerrainEditor.setBrushPos(2, 2); ETerrainEditor.setBrushSize(3);"
        "ETerrainEditor.setHeightVal = 30; ETerrainEditor.processUsesBrush = true;"
        "ETerrainEditor.processAction(\"setHeight\"); ETerrainEditor.processAction(\"select\");");
   // Only the setHeight stroke is recorded; the select after it adds no undo step.
   ASSERT_EQ(Sim::lookupObjectOf<UndoManager>("EUndoManager")->undoStack().size(), 1u);

   // mWest dangles from here on, so the remaining checks use only mEast and the editors.
   eval("West.delete();");
   EXPECT_EQ(call("getTerrainBlockCount()"), "1");
   EXPECT_EQ(call("getTerrainBlock(0)"), std::to_string(mEast->getId()));
   EXPECT_EQ(other->getTerrainBlockCount(), 0u);
   EXPECT_EQ(editor->getBrush()->getBlock(), nullptr);
   EXPECT_TRUE(editor->getBrush()->empty());
   // The stroke's record and the selection name a gone block: undo, redo and drawing skip them.
   eval("EUndoManager.undo(); EUndoManager.redo();");
   // Undo followed by redo puts the step back on the stack even though its block is gone.
   EXPECT_EQ(Sim::lookupObjectOf<UndoManager>("EUndoManager")->undoStack().size(), 1u);
   editor->renderSelection();
   other->deleteObject();
}
} // namespace
