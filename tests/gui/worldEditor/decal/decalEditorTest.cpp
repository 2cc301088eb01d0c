// The decal editor view on the null device over a real decal manager and a real floor brush: modes,
// clicks that add and select decals, Shift-drag copies, gizmo moves and scales with the scripts'
// transform callbacks recorded through UndoScriptAction, deletion singly and per datablock,
// retargeting, editing by numbers and the script surface; every recorded edit undoes and redoes
// to the same decal set, and decals removed behind the editor are never touched.

#include "gui/worldEditor/decalUndoActions.h"
#include "gui/worldEditor/guiDecalEditorCtrl.h"

#include "gameObjects/world/convexShape.h"
#include "gui/guiTestSupport.h"
#include "lighting/common/decalData.h"
#include "lighting/common/decalManager.h"
#include "math/mFrustum.h"
#include "platform/input/inputEvent.h"
#include "scene/sceneManager.h"
#include "support/testSupport.h"
#include "util/undo.h"

#include <cstdio>
#include <string>
#include <vector>

namespace DecalEditorTests
{
// Runs the editor without a canvas: tests hand 3D mouse events straight to it and compare the
// decals as text. Clicks use vertical rays from down(), while gizmo drags use camera rays from
// at() and need look() first.
class DecalEditorTest : public GuiTest::GuiFixture
{
public:
   // The scene comes first, then the manager that is inserted into it, then the script objects and
   // the floor.
   void afterProfiles() override
   {
      SceneManager::createGlobal();
      DecalManager::registerConsoleVariables();
      manager = new DecalManager;
      SceneManager::global()->insertObject(manager);
      DecalManager::instance = manager;
      eval(("$Client::MissionFile = \"" + folder.file("levels/a.mis") + "\";").c_str());
      // The callbacks append to $log, and $steps counts syncNodeDetails calls. A gizmo edit is
      // recorded in two halves: the press stores the state in $prep, and the release builds an
      // action from $prep and the new state. Undo and redo pass one of these texts back to
      // editDecalDetails.
      eval(
          "datablock DecalData(Scorch) { size = 2; };"
          "datablock DecalData(Moss) { size = 1; };"
          "new GizmoProfile(DecalGizmoProfile);"
          "new UndoManager(EUndoManager);"
          "new GuiDecalEditorCtrl(DecalEd) { gizmoProfile = DecalGizmoProfile; };"
          "$log = \"\";"
          "function DecalEd::onSelectInstance(%this, %id, %name) { $log = $log @ \"select \" @ %id @ \" \" @ "
          "%name @ \";\"; }"
          "function DecalEd::onCreateInstance(%this, %id, %name) { $log = $log @ \"add \" @ %id @ \" \" @ "
          "%name @ \";\"; }"
          "function DecalEd::onDeleteInstance(%this, %id, %name) { $log = $log @ \"del \" @ %id @ \" \" @ "
          "%name @ \";\"; }"
          "function DecalEd::paletteSync(%this, %mode) { $log = $log @ \"palette \" @ %mode @ \";\"; }"
          "function DecalEd::syncNodeDetails(%this) { $steps++; }"
          // The editor scripts record gizmo edits: the state before at the press, an action at the release.
          "function DecalEd::prepGizmoTransform(%this, %id, %state) { $prep = %state; $log = $log @ \"prep "
          "\" @ %id @ \";\"; }"
          "function DecalEd::completeGizmoTransform(%this, %id, %state)"
          "{ $log = $log @ \"complete \" @ %id @ \";\";"
          "  %a = new UndoScriptAction() { class = DecalTransformUndo; actionName = \"Edit Decal Transform\";"
          "     decalId = %id; before = $prep; after = %state; };"
          "  %a.addToManager(EUndoManager); }"
          "function DecalTransformUndo::undo(%this) { DecalEd.editDecalDetails(%this.decalId, %this.before); "
          "}"
          "function DecalTransformUndo::redo(%this) { DecalEd.editDecalDetails(%this.decalId, %this.after); "
          "}");
      // The datablocks are preloaded by hand, before any decal uses them.
      for (const char* name : {"Scorch", "Moss"})
      {
         String error;
         Sim::lookupObjectOf<DecalData>(name)->preload(true, error);
      }
      editor = named<GuiDecalEditorCtrl>("DecalEd");
      ASSERT_NE(editor, nullptr);
      // A plain pointer: a test that deletes the undo manager must clear it too.
      undo = Sim::lookupObjectOf<UndoManager>("EUndoManager");
      // A floor whose top lies at z = 0.
      floor = new ConvexShape();
      MatrixF at;
      at.setPosition(Point3F(0.0f, 0.0f, -0.5f));
      floor->setTransform(at);
      // The floor is 40 units wide around the origin and reaches 20 units each way, so (10, 10) is
      // on it and (100, 100) is beyond it.
      floor->setScale(Point3F(40.0f, 40.0f, 1.0f));
      ASSERT_TRUE(floor->registerWithSim());
      // With no rotation the camera looks along +y, so the origin is 10 units straight ahead.
      camera.setPosition(Point3F(0.0f, -10.0f, 0.0f));
   }
   // The base is torn down while the manager and scene still exist. The manager is then
   // unpublished and extracted before its deletion, and the scene goes last.
   void TearDown() override
   {
      GuiTest::GuiFixture::TearDown();
      DecalManager::instance = nullptr;
      SceneManager::global()->extractObject(manager);
      delete manager;
      SceneManager::destroyGlobal();
   }

   /// A click's ray straight down onto (x, y).
   static Gui3DMouseEvent down(F32 x, F32 y, U8 clicks = 1, U8 modifier = 0)
   {
      // Leaves mousePoint alone, as these events aim by their ray only; gizmo tests use at(),
      // which fills in both.
      Gui3DMouseEvent event;
      event.pos.set(x, y, 50.0f);
      event.vec.set(0.0f, 0.0f, -1.0f);
      event.mouseClickCount = clicks;
      event.modifier = modifier;
      return event;
   }
   // Moves first, so the hover decal is up to date when the press arrives. The click count goes
   // with the press and the release; the move keeps the default.
   void click(F32 x, F32 y, U8 clicks = 1)
   {
      editor->on3DMouseMove(down(x, y));
      editor->on3DMouseDown(down(x, y, clicks));
      editor->on3DMouseUp(down(x, y, clicks));
   }
   /// Adds a decal by clicking in "AddDecalMode".
   S32 add(const char* datablock, F32 x, F32 y)
   {
      editor->setMode("AddDecalMode", false);
      editor->mCurrentDecalData = Sim::lookupObjectOf<DecalData>(datablock);
      // The next id equals the length of the table, where deleted decals keep their empty slots.
      // With ids 0 and 1 in use and slot 2 empty, the length is 3 and the new decal gets id 3.
      const S32 id = S32(manager->instanceList().size());
      click(x, y);
      EXPECT_EQ(editor->mSelectedDecal, id);
      return id;
   }
   // Writes one line for each decal in the id table, in table order, so two states can be compared
   // as strings. Empty slots are skipped, and decals without an id do not show up. Four decimals
   // hide rounding noise, and a value such as -0.00001, printed as "-0.0000", loses its minus
   // sign.
   std::string decalSet()
   {
      std::string text;
      for (DecalInstance* decal : manager->instanceList())
      {
         if (!decal)
            continue;
         char line[256];
         std::snprintf(line, sizeof(line), "%d %s (%.4f %.4f %.4f) (%.4f %.4f %.4f) (%.4f %.4f %.4f) %.4f\n",
                       decal->id, decal->dataBlock ? decal->dataBlock->getName() : "-", decal->position.x,
                       decal->position.y, decal->position.z, decal->normal.x, decal->normal.y,
                       decal->normal.z, decal->tangent.x, decal->tangent.y, decal->tangent.z, decal->size);
         text += line;
      }
      // Values within the text's precision of zero read alike whatever their sign.
      for (size_t at = text.find("-0.0000"); at != std::string::npos; at = text.find("-0.0000", at))
         text.erase(at, 1);
      return text;
   }
   // Reading also empties the log, so each check sees just the callbacks since the last call.
   std::string log()
   {
      const std::string text = eval("return $log;");
      eval("$log = \"\";");
      return text;
   }
   // Checks undo, redo and undo again for the newest action. It ends in the undone state: a caller
   // that goes on with the edited decals must call redo itself.
   void expectRoundTrip(const std::string& before, const std::string& after, const std::string& context)
   {
      // An edit that changed nothing would pass all the checks below, so the two states must
      // differ.
      EXPECT_NE(before, after) << context;
      undo->undo();
      EXPECT_EQ(decalSet(), before) << context << " after undo";
      undo->redo();
      EXPECT_EQ(decalSet(), after) << context << " after redo";
      // The second undo shows that redo left the action fit to be undone again.
      undo->undo();
      EXPECT_EQ(decalSet(), before) << context << " after the second undo";
   }
   // Gives the gizmo the view that drawing a frame would otherwise record, so it can find its
   // handles under the mouse. Call it after the gizmo has been synced to the decal.
   void look()
   {
      const F32 nearPlane = 0.1f;
      // The edges equal the near distance, which makes a 90 degree view. At 10 units the 400
      // pixels span 20 units, or 20 pixels a unit.
      ViewFrustum frustum(false, -nearPlane, nearPlane, nearPlane, -nearPlane, nearPlane, 1000.0f,
                          MatrixF::Identity);
      MatrixF projection;
      frustum.buildProjectionMatrix(&projection, true);
      // inverse() works in place, so the camera matrix is copied first.
      MatrixF view = camera;
      view.inverse();
      editor->getGizmo()->recordView(camera, 1.0f, view, projection, RectI(0, 0, 400, 400),
                                     Point2F(200.0f, 200.0f), false);
   }
   /// The camera's ray through a screen point.
   Gui3DMouseEvent at(F32 x, F32 y, U8 modifier = 0)
   {
      Gui3DMouseEvent event;
      event.mousePoint.set(S32(x), S32(y));
      event.modifier = modifier;
      event.mouseClickCount = 1;
      // Must match the view in look(): pixel 200 is the centre and 200 pixels are one unit
      // sideways per unit of depth. For x = 260 this gives 0.3, which is 3 units right at a depth
      // of 10. Screen y runs down, hence the minus sign for z.
      Point3F direction = camera.mulV(Point3F((x - 200.0f) / 200.0f, 1.0f, -(y - 200.0f) / 200.0f));
      direction.normalize();
      event.vec = direction;
      event.pos = camera.getPosition();
      return event;
   }

   VL2Test::TempFolder folder;
   // Owned by the fixture; TearDown deletes it after taking it out of the scene.
   DecalManager* manager = nullptr;
   GuiDecalEditorCtrl* editor = nullptr;
   UndoManager* undo = nullptr;
   ConvexShape* floor = nullptr;
   MatrixF camera;
};

// Covers both ways of setting a mode: the script call stays silent, while the C++ call with true
// tells the palette.
TEST_F(DecalEditorTest, ModesSetTheGizmoAndOnlyTheMouseNotifiesThePalette)
{
   GizmoProfile* profile = editor->getGizmoProfile();
   EXPECT_EQ(eval("return DecalEd.getMode();"), "AddDecalMode");
   struct Case
   {
      const char* mode;
      S32 gizmoMode;
   };
   // The rows run in order on one editor, so each starts from the gizmo mode of the row before.
   // For "PaintDecalMode" the name is stored as given and the gizmo is still in MoveMode, as the
   // previous row had it.
   const std::vector<Case> cases = {{"MoveDecalMode", MoveMode},   {"RotateDecalMode", RotateMode},
                                    {"ScaleDecalMode", ScaleMode}, {"SelectDecalMode", NoneMode},
                                    {"MoveDecalMode", MoveMode},   {"moveDecalMode", MoveMode},
                                    {"PaintDecalMode", MoveMode},  {"AddDecalMode", NoneMode}};
   for (const Case& c : cases)
   {
      eval((std::string("DecalEd.setMode(\"") + c.mode + "\");").c_str());
      EXPECT_EQ(eval("return DecalEd.getMode();"), c.mode);
      EXPECT_EQ(profile->mode, c.gizmoMode) << c.mode;
   }
   // Covers the whole table: none of the script calls reached paletteSync.
   EXPECT_EQ(log(), "");
   editor->setMode("RotateDecalMode", true);
   EXPECT_EQ(log(), "palette RotateDecalMode;");
}

TEST_F(DecalEditorTest, AClickOnASurfaceAddsASelectedRecordedDecal)
{
   const std::string before = decalSet();
   // Without a datablock, or off every surface, nothing is made.
   click(1.0f, 2.0f);
   click(100.0f, 100.0f);
   EXPECT_EQ(eval("return DecalEd.getDecalCount();"), "0");

   const S32 id = add("Scorch", 1.0f, 2.0f);
   EXPECT_EQ(id, 0);
   DecalInstance* decal = editor->selectedDecal();
   ASSERT_NE(decal, nullptr);
   EXPECT_NEAR(decal->position.x, 1.0f, 1e-4f);
   EXPECT_NEAR(decal->position.y, 2.0f, 1e-4f);
   EXPECT_NEAR(decal->position.z, 0.0f, 1e-4f);
   EXPECT_NEAR(decal->normal.z, 1.0f, 1e-5f);
   // The size comes from the datablock, which sets it to 2.
   EXPECT_EQ(decal->size, 2.0f);
   EXPECT_EQ(decal->flags & 3, 3);
   EXPECT_EQ(log(), "add 0 Scorch;");
   EXPECT_EQ(eval("return DecalEd.getSelectionCount();"), "1");
   EXPECT_EQ(eval("return DecalEd.getDecalLookupName(0);"), "Scorch");
   const std::string transform = eval("return DecalEd.getDecalTransform(0);");
   EXPECT_EQ(transform, std::string(GuiDecalEditorCtrl::stateText(*decal).chars()));
   // Eighteen characters are two numbers of eight characters, each with its space: the x and y
   // position. The last eight characters, checked next, are the size.
   EXPECT_EQ(transform.substr(0, 18), "1.000000 2.000000 ");
   EXPECT_EQ(transform.substr(transform.size() - 8), "2.000000");
   // One action in total, so the clicks that made no decal recorded nothing.
   ASSERT_EQ(undo->undoStack().size(), 1u);
   EXPECT_EQ(undo->undoStack()[0]->actionName(), String("Create Decal"));
   expectRoundTrip(before, decalSet(), "create");

   // Without "EUndoManager": the decal stays, unrecorded and unannounced.
   undo->redo();
   // Drops whatever the undo and redo steps logged, so the later check sees the Moss click alone.
   log();
   undo->deleteObject();
   // The object is gone, so the pointer must not be used again.
   undo = nullptr;
   // Empties the captured console lines, so the first one afterwards comes from the click.
   takeLines();
   add("Moss", 3.0f, 3.0f);
   EXPECT_EQ(takeLines().front(), "GuiDecalEditorCtrl::on3DMouseDown() - EUndoManager not found!");
   EXPECT_EQ(log(), "");
   EXPECT_EQ(eval("return DecalEd.getDecalLookupName(1);"), "Moss");
}

// Two decals 5 units apart, with sizes 2 and 1, leave clear floor between them, so each click has
// one possible target.
TEST_F(DecalEditorTest, ClicksSelectDecalsAndDoubleClicksSwitchModes)
{
   add("Scorch", 0.0f, 0.0f);
   add("Moss", 5.0f, 0.0f);
   log();
   // In "AddDecalMode" a single click on a decal does nothing, a double click selects it.
   click(0.2f, 0.0f);
   // Moss was added last and is still selected; the click neither selected Scorch nor added a
   // third decal on top of it.
   EXPECT_EQ(editor->mSelectedDecal, 1);
   EXPECT_EQ(eval("return DecalEd.getDecalCount();"), "2");
   click(0.2f, 0.0f, 2);
   EXPECT_EQ(editor->mSelectedDecal, 0);
   EXPECT_EQ(editor->mode(), String("SelectDecalMode"));
   // The selection is announced before the mode change.
   EXPECT_EQ(log(), "select 0 Scorch;palette SelectDecalMode;");
   // In a select mode a click picks the decal under the mouse.
   click(5.1f, 0.1f);
   EXPECT_EQ(editor->mSelectedDecal, 1);
   // The picked decal was the hover decal until the press; once selected, it no longer counts as
   // hovered.
   EXPECT_EQ(editor->mHoverDecal, -1);
   EXPECT_EQ(log(), "select 1 Moss;");
   // A single click on bare ground changes nothing; a double click returns to adding.
   click(10.0f, 10.0f);
   EXPECT_EQ(editor->mode(), String("SelectDecalMode"));
   // This second click differs from the one before only in its click count, so the count alone
   // causes the switch.
   click(10.0f, 10.0f, 2);
   EXPECT_EQ(editor->mode(), String("AddDecalMode"));
   EXPECT_EQ(log(), "palette AddDecalMode;");
   eval("DecalEd.selectDecal(0);");
   EXPECT_EQ(editor->mSelectedDecal, 0);
   // 7 is past the end of the table and -3 is before its start; the selection stays at 0.
   eval("DecalEd.selectDecal(7); DecalEd.selectDecal(-3); DecalEd.selectDecal(\"x\");");
   EXPECT_EQ(editor->mSelectedDecal, 0);
   // Selecting by script does not call onSelectInstance, unlike a click.
   EXPECT_EQ(log(), "");
}

TEST_F(DecalEditorTest, TheHoverDecalFollowsTheMouseOverSurfacesOnly)
{
   add("Scorch", 0.0f, 0.0f);
   add("Moss", 5.0f, 0.0f);
   ASSERT_EQ(editor->mSelectedDecal, 1);
   struct Step
   {
      const char* what;
      F32 x, y;
      S32 hover; // afterwards
   };
   // The steps depend on their order. The selected decal is visited twice with different results,
   // 0 and then -1, because passing over it leaves the hover value as it was.
   const Step steps[] = {
       {"over the other decal", 0.2f, 0.0f, 0},
       {"beyond the floor: no surface, the hover stays", 100.0f, 100.0f, 0},
       {"over the selected decal: the hover stays", 5.1f, 0.0f, 0},
       {"over bare floor", 10.0f, 10.0f, -1},
       {"over the selected decal: never the hover", 5.1f, 0.0f, -1},
   };
   for (const Step& step : steps)
   {
      editor->on3DMouseMove(down(step.x, step.y));
      EXPECT_EQ(editor->mHoverDecal, step.hover) << step.what;
   }
}

TEST_F(DecalEditorTest, ShiftDragCopiesOncePerPress)
{
   add("Scorch", 0.0f, 0.0f);
   DecalInstance* source = editor->selectedDecal();
   // The tangent and size are moved away from what a fresh decal would get, so the copy can match
   // only by taking them from the source and not from the datablock, whose size is 2.
   source->tangent.set(0.0f, 1.0f, 0.0f);
   source->size = 3.0f;
   log();
   // Taken after the direct changes to the source, since undoing the copy must bring back exactly
   // this state.
   const std::string before = decalSet();
   editor->setMode("MoveDecalMode", false);
   editor->on3DMouseDown(down(0.0f, 0.0f));
   // The press came without Shift; the modifier on the drag is what starts the copy. The second
   // drag event must not make another.
   editor->on3DMouseDragged(down(0.5f, 0.0f, 1, SI_LSHIFT));
   editor->on3DMouseDragged(down(1.0f, 0.0f, 1, SI_LSHIFT));
   editor->on3DMouseUp(down(1.0f, 0.0f));
   EXPECT_EQ(eval("return DecalEd.getDecalCount();"), "2");
   ASSERT_EQ(editor->mSelectedDecal, 1);
   DecalInstance* copy = editor->selectedDecal();
   EXPECT_EQ(copy->tangent, source->tangent);
   EXPECT_EQ(copy->size, 3.0f);
   EXPECT_EQ(copy->dataBlock, source->dataBlock);
   EXPECT_EQ(log(), "add 1 Scorch;");
   // The source's creation and one copy.
   ASSERT_EQ(undo->undoStack().size(), 2u);
   expectRoundTrip(before, decalSet(), "copy");
}

// The editor moves the decal during the drag, and the script callbacks record the edit, so this
// also tests the action built in afterProfiles.
TEST_F(DecalEditorTest, GizmoDragsMoveAndScaleTheSelectedDecalForTheScriptsToRecord)
{
   add("Scorch", 0.0f, 0.0f);
   log();
   const std::string before = decalSet();
   editor->setMode("MoveDecalMode", false);
   // No frame is drawn here, so the gizmo is placed on the decal by hand before its handles are
   // looked for.
   editor->syncGizmoToDecal(editor->selectedDecal());
   look();
   // The decal's x handle, 3 units right of it, dragged one unit further.
   editor->on3DMouseMove(at(260.0f, 200.0f));
   ASSERT_EQ(editor->getGizmo()->getSelection(), Gizmo::AxisX);
   editor->on3DMouseDown(at(260.0f, 200.0f));
   // At 20 pixels a unit, the mouse goes from 3 units right of the centre to 3.5 and then 4, so
   // the decal ends at x = 1.
   editor->on3DMouseDragged(at(270.0f, 200.0f));
   editor->on3DMouseDragged(at(280.0f, 200.0f));
   editor->on3DMouseUp(at(280.0f, 200.0f));
   DecalInstance* decal = editor->selectedDecal();
   EXPECT_NEAR(decal->position.x, 1.0f, 1e-3f);
   // One call for each drag event and none for the press or release.
   EXPECT_EQ(eval("return $steps;"), "2");
   EXPECT_EQ(log(), "prep 0;complete 0;");
   // The state was taken at the press, before the first movement, so undo returns to the origin.
   EXPECT_EQ(eval("return $prep;").substr(0, 18), "0.000000 0.000000 ");
   ASSERT_EQ(undo->undoStack().size(), 2u);
   expectRoundTrip(before, decalSet(), "gizmo move");

   // Scaling: the size follows the mean of the gizmo's x and y scale.
   undo->redo();
   editor->setMode("ScaleDecalMode", false);
   // The decal is back at x = 1 after the redo, so the gizmo has to be synced again, and the view
   // recorded again, before the next handle is picked.
   editor->syncGizmoToDecal(editor->selectedDecal());
   look();
   // Scaling works in the decal's own frame, whose x axis (the tangent) points to -x here.
   editor->on3DMouseMove(at(140.0f, 200.0f));
   ASSERT_EQ(editor->getGizmo()->getSelection(), Gizmo::AxisX);
   editor->on3DMouseDown(at(140.0f, 200.0f));
   editor->on3DMouseDragged(at(100.0f, 200.0f));
   // Read before the release, while the gizmo still holds the scale of the drag.
   const Point3F scale = editor->getGizmo()->scale;
   editor->on3DMouseUp(at(100.0f, 200.0f));
   EXPECT_NE(decal->size, 2.0f);
   // With a scale of 3 in x and 2 in y, for example, the size would be 2.5.
   EXPECT_NEAR(decal->size, (scale.x + scale.y) * 0.5f, 1e-5f);
}

// A turn must copy the gizmo's axes to the decal and leave its position and size alone. The start
// values are kept to show both.
TEST_F(DecalEditorTest, AGizmoTurnTakesTheNormalAndTangentFromTheGizmo)
{
   add("Scorch", 0.0f, 0.0f);
   DecalInstance* decal = editor->selectedDecal();
   ASSERT_NE(decal, nullptr);
   const Point3F position = decal->position, normal = decal->normal, tangent = decal->tangent;
   const F32 size = decal->size;
   eval("$steps = 0;");
   editor->setMode("RotateDecalMode", false);
   editor->syncGizmoToDecal(decal);
   look();
   Gizmo* gizmo = editor->getGizmo();
   // Any point of the view over one of the three rings.
   F32 hx = -1.0f, hy = -1.0f;
   // Where the rings appear on screen is not computed; the mouse is swept over the middle of the
   // view in steps of 2 pixels until the gizmo reports a single axis.
   for (F32 y = 100.0f; y <= 300.0f && hx < 0.0f; y += 2.0f)
      for (F32 x = 100.0f; x <= 300.0f && hx < 0.0f; x += 2.0f)
      {
         editor->on3DMouseMove(at(x, y));
         const S32 handle = gizmo->getSelection();
         if (handle >= Gizmo::AxisX && handle <= Gizmo::AxisZ)
            hx = x, hy = y;
      }
   ASSERT_GE(hx, 0.0f) << "no ring under the mouse";
   editor->on3DMouseMove(at(hx, hy));
   editor->on3DMouseDown(at(hx, hy));
   editor->on3DMouseDragged(at(hx + 20.0f, hy + 20.0f));
   editor->on3DMouseDragged(at(hx + 40.0f, hy + 40.0f));
   // The gizmo's frame is copied before the release, so the decal is compared with the frame that
   // the last drag gave it.
   const MatrixF frame = gizmo->objectTransform;
   editor->on3DMouseUp(at(hx + 40.0f, hy + 40.0f));

   ASSERT_EQ(editor->selectedDecal(), decal);
   // Column 2 of the frame is the decal's normal and column 0 its tangent.
   const Point3F z = frame.getColumn(2), x = frame.getColumn(0);
   EXPECT_NEAR((decal->normal - z).len(), 0.0f, 1e-5f);
   EXPECT_NEAR((decal->tangent - x).len(), 0.0f, 1e-5f);
   // The two changes are added because the ring found may turn about the normal, which changes the
   // tangent alone.
   EXPECT_GT((decal->normal - normal).len() + (decal->tangent - tangent).len(), 0.01f)
       << "the turn did nothing";
   // A turn moves and sizes nothing.
   EXPECT_NEAR((decal->position - position).len(), 0.0f, 1e-5f);
   EXPECT_EQ(decal->size, size);
   EXPECT_EQ(eval("return $steps;"), "2");
}

TEST_F(DecalEditorTest, DeletingSinglyAndByDatablockIsUndoable)
{
   add("Scorch", 0.0f, 0.0f);
   add("Moss", 5.0f, 0.0f);
   add("Scorch", 10.0f, 0.0f);
   log();
   std::string before = decalSet();
   eval("DecalEd.deleteSelectedDecal();");
   EXPECT_EQ(eval("return DecalEd.getSelectionCount();"), "0");
   // The count is the number of slots, so it stays at 3 although one decal is gone.
   EXPECT_EQ(eval("return DecalEd.getDecalCount();"), "3");
   EXPECT_EQ(eval("return DecalEd.getDecalLookupName(2);"), "invalid");
   EXPECT_EQ(eval("return DecalEd.getDecalTransform(2);"), "");
   EXPECT_EQ(log(), "del 2 Scorch;");
   // Ends with the deletion undone, so decal 2 exists again for the next step.
   expectRoundTrip(before, decalSet(), "delete one");
   // Deletes decal 2 again without a new click, which relies on the undo having selected the
   // restored decal.
   eval("DecalEd.deleteSelectedDecal();");
   undo->undo();
   log();

   // A new decal takes the next id, never a freed slot.
   eval("DecalEd.deleteSelectedDecal();");
   EXPECT_EQ(add("Moss", 2.0f, 2.0f), 3);
   // The first undo takes back the new Moss decal and the second brings back decal 2, so both
   // Scorch decals exist for the datablock test.
   undo->undo();
   undo->undo();
   log();

   before = decalSet();
   // Makes the datablock about to be deleted the current one, to show that the editor lets go of
   // it.
   editor->mCurrentDecalData = Sim::lookupObjectOf<DecalData>("Scorch");
   eval("DecalEd.deleteDecalDatablock(Scorch);");
   EXPECT_EQ(decalSet().find("Scorch"), std::string::npos);
   EXPECT_NE(decalSet().find("Moss"), std::string::npos);
   EXPECT_EQ(editor->mCurrentDecalData, nullptr);
   EXPECT_EQ(editor->mSelectedDecal, -1);
   const std::string deleted = log();
   // Both deletions must be announced, but the order of the two is left open.
   EXPECT_NE(deleted.find("del 0 Scorch;"), std::string::npos);
   EXPECT_NE(deleted.find("del 2 Scorch;"), std::string::npos);
   EXPECT_EQ(undo->undoStack().last()->actionName(), String("Delete Decal Datablock"));
   expectRoundTrip(before, decalSet(), "delete datablock");
   // Unknown names do nothing.
   const U32 records = undo->undoStack().size();
   eval("DecalEd.deleteDecalDatablock(Nothing); DecalEd.deleteDecalDatablock(\"\");");
   EXPECT_EQ(undo->undoStack().size(), records);
}

// The decal keeps its id and changes its datablock, all under one action.
TEST_F(DecalEditorTest, RetargetingMovesDecalsToAnotherDatablock)
{
   add("Scorch", 0.0f, 0.0f);
   add("Moss", 5.0f, 0.0f);
   const std::string before = decalSet();
   eval("DecalEd.retargetDecalDatablock(Scorch, Moss);");
   EXPECT_EQ(eval("return DecalEd.getDecalLookupName(0);"), "Moss");
   EXPECT_EQ(undo->undoStack().last()->actionName(), String("Retarget Decal Datablock"));
   expectRoundTrip(before, decalSet(), "retarget");
   const U32 records = undo->undoStack().size();
   // An unknown target and an empty source name are both refused before anything is recorded.
   eval("DecalEd.retargetDecalDatablock(Scorch, Nothing); DecalEd.retargetDecalDatablock(\"\", Moss);");
   EXPECT_EQ(undo->undoStack().size(), records);
}

TEST_F(DecalEditorTest, DecalsWithoutAnIdAreRemovedUnrecordedAndNeverRetargeted)
{
   add("Scorch", 0.0f, 0.0f);
   // Decals the game adds itself have no id: they are in the decal file but not in the id table.
   DecalData* scorch = Sim::lookupObjectOf<DecalData>("Scorch");
   // Adds a decal as game code would, past the editor and with id -1, so no undo action or
   // callback goes with it.
   auto stray = [&](const Point3F& at)
   {
      DecalInstance* decal =
          manager->addDecalInstance(at, Point3F(0.0f, 0.0f, 1.0f), Point3F(1.0f, 0.0f, 0.0f), scorch, 1.0f,
                                    -1, DECAL_PERMANENT | DECAL_SAVED);
      EXPECT_NE(decal, nullptr);
      EXPECT_EQ(decal->id, -1);
      return decal;
   };
   // Walks the decal file's spheres, because decals without an id are missing from the instance
   // list that decalSet() reads.
   auto strays = [&]
   {
      U32 count = 0;
      for (DecalSphere* sphere : manager->data()->spheres())
         for (DecalInstance* decal : sphere->items)
            count += decal->id == -1 ? 1 : 0;
      return count;
   };
   DecalInstance* kept = stray(Point3F(3.0f, 3.0f, 0.0f));
   log();
   eval("DecalEd.retargetDecalDatablock(Scorch, Moss);");
   EXPECT_EQ(eval("return DecalEd.getDecalLookupName(0);"), "Moss");
   // Retargeting works on decals with an id; the stray shares the datablock and still keeps it.
   EXPECT_EQ(kept->dataBlock, scorch) << "a decal without id keeps its datablock";
   // Decal 0 goes back to Scorch, so the deletion below finds one decal with an id and two strays.
   undo->undo();

   stray(Point3F(-3.0f, 3.0f, 0.0f));
   ASSERT_EQ(strays(), 2u);
   eval("DecalEd.deleteDecalDatablock(Scorch);");
   // Both strays are removed too. The pointer kept is not used after this, as its decal no longer
   // exists.
   EXPECT_EQ(strays(), 0u);
   // One callback for three removed decals: strays have no id to report.
   EXPECT_EQ(log(), "del 0 Scorch;");
   auto* action = dynamic_cast<DBDeleteUndoAction*>(undo->undoStack().last());
   ASSERT_NE(action, nullptr);
   // Only the decal with an id was stored, which is why the strays stay gone after the undo.
   EXPECT_EQ(action->deletedDecals.size(), 1u);
   // Undo brings back the recorded decal alone.
   undo->undo();
   EXPECT_EQ(eval("return DecalEd.getDecalLookupName(0);"), "Scorch");
   EXPECT_EQ(strays(), 0u);
}

TEST_F(DecalEditorTest, EditingByNumbersNeedsSevenFiniteNumbers)
{
   add("Scorch", 0.0f, 0.0f);
   struct Case
   {
      const char* text;
      bool applied;
   };
   // The numbers are position, tangent and size: the first row means (1, 2, 3), tangent (0, 1, 0)
   // and size 4. The other rows are one number short, hold a value that is not finite, or are
   // empty. They run after the first, so each must leave its result in place.
   const std::vector<Case> cases = {
       {"1 2 3 0 1 0 4", true},
       {"1 2 3 0 1 0", false},
       {"1 2 3 0 1 0 nan", false},
       {"1 2 inf 0 1 0 4", false},
       {"", false},
   };
   for (const Case& c : cases)
   {
      const std::string before = decalSet();
      // Clears earlier console output, so the lines read below belong to this edit.
      takeLines();
      eval((std::string("DecalEd.editDecalDetails(0, \"") + c.text + "\");").c_str());
      const std::vector<std::string> lines = takeLines();
      if (c.applied)
      {
         EXPECT_EQ(eval("return DecalEd.getDecalTransform(0);"),
                   "1.000000 2.000000 3.000000 0.000000 1.000000 0.000000 4.000000");
         EXPECT_TRUE(lines.empty());
      }
      else
      {
         EXPECT_EQ(decalSet(), before) << c.text;
         ASSERT_FALSE(lines.empty()) << c.text;
         // The message quotes the refused text in full, even when it is empty.
         EXPECT_EQ(lines.front(),
                   std::string("Failed to parse decal information \"px py pz tx ty tz s\" from '") + c.text +
                       "'");
      }
   }
   // Ids outside the table are empty slots.
   takeLines();
   // The text itself is valid here, so the ids alone make the calls do nothing, and they do it
   // without a message.
   eval("DecalEd.editDecalDetails(5, \"1 2 3 0 1 0 4\"); DecalEd.editDecalDetails(-1, \"1 2 3 0 1 0 4\");");
   EXPECT_TRUE(takeLines().empty());
}

// The manager is emptied while the editor still holds a selected id and an undo action. Much of
// the test has no explicit check: each call must simply get by without the decal.
TEST_F(DecalEditorTest, DecalsRemovedBehindTheEditorAreNeverTouched)
{
   add("Scorch", 0.0f, 0.0f);
   editor->on3DMouseMove(down(0.0f, 0.0f));
   manager->clearData();
   // The lookup goes through the manager's table, so a stale id gives null instead of a pointer to
   // a removed decal.
   EXPECT_EQ(editor->selectedDecal(), nullptr);
   editor->setMode("MoveDecalMode", false);
   editor->on3DMouseDown(down(0.0f, 0.0f));
   // A Shift-drag would normally copy the selection, but there is no source left to copy.
   editor->on3DMouseDragged(down(1.0f, 0.0f, 1, SI_LSHIFT));
   editor->on3DMouseUp(down(1.0f, 0.0f));
   editor->renderScene(RectI(0, 0, 100, 100));
   eval("DecalEd.deleteSelectedDecal(); DecalEd.editDecalDetails(0, \"1 2 3 0 1 0 4\");");
   // The recorded action is the creation of a decal that has already gone; undo and redo must both
   // cope with that.
   undo->undo();
   undo->redo();
   // Leaving the mode resets both ids to -1, the value for no decal.
   editor->leaveEditMode();
   EXPECT_EQ(editor->mSelectedDecal, -1);
   EXPECT_EQ(editor->mHoverDecal, -1);
}
} // namespace DecalEditorTests

namespace DecalEditorTests
{
// The first of the two deletion callbacks destroys the editor while its own method is still
// looping over the decals.
TEST_F(DecalEditorTest, ADeletionCallbackMayDeleteTheEditor)
{
   add("Scorch", 0.0f, 0.0f);
   add("Scorch", 5.0f, 0.0f);
   // Replaces the logging version of the callback that the fixture defined.
   eval("function DecalEd::onDeleteInstance(%this, %id, %name) { %this.delete(); }");
   // This pointer becomes null when the object is deleted; the fixture's plain editor pointer does
   // not, so it must not be used after the call below.
   SimObjectPtr<GuiDecalEditorCtrl> weak(editor);
   eval("DecalEd.deleteDecalDatablock(Scorch);");
   EXPECT_FALSE(weak);
   // Every decal of the datablock is still removed and recorded.
   EXPECT_EQ(decalSet(), "");
   // The undo manager is a separate object, so the deletion can be undone without the editor.
   undo->undo();
   EXPECT_NE(decalSet().find("0 Scorch"), std::string::npos);
   EXPECT_NE(decalSet().find("1 Scorch"), std::string::npos);
}

// The editor keeps no pointer to a deleted datablock: the field reads empty and a click adds none.
TEST_F(DecalEditorTest, ADeletedCurrentDatablockLeavesNoneToAdd)
{
   editor->setMode("AddDecalMode", false);
   // Scorch is deleted after it was replaced, which must not clear the field: it now refers to
   // Moss. Deleting Moss below does clear it.
   eval("DecalEd.currentDecalData = Scorch; DecalEd.currentDecalData = Moss; Scorch.delete();");
   EXPECT_EQ(eval("return DecalEd.currentDecalData;"), "Moss");
   eval("Moss.delete();");
   EXPECT_EQ(eval("return DecalEd.currentDecalData;"), "");
   // The point is on the floor and the mode is adding, so the missing datablock is the reason that
   // no decal appears.
   click(1.0f, 2.0f);
   EXPECT_EQ(eval("return DecalEd.getDecalCount();"), "0");
}
} // namespace DecalEditorTests
