// The world editor on the null device over a real mission group and undo manager: its state and
// script surface, the selection operations with their callbacks, the ignore list, the labels,
// picking, clicks, rubber bands and gizmo drags from a fixed camera, the drop types, the editing
// commands with undo and redo against the saved "MissionGroup" text, and scripts that delete
// objects or the editor from inside callbacks.

#include "gui/worldEditor/worldEditor.h"

#include "console/consoleTestSupport.h"
#include "console/simSet.h"
#include "core/stream/memStream.h"
#include "gameObjects/world/convexShape.h"
#include "gameObjects/world/prefab.h"
#include "gui/guiTestSupport.h"
#include "gui/worldEditor/worldEditorSelection.h"
#include "math/mFrustum.h"
#include "math/mRandom.h"
#include "scene/sceneManager.h"
#include "scene/sceneObject.h"
#include "scene/sceneTestSupport.h"
#include "scene/zones/scenePolyhedralSpace.h"
#include "util/undo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace WorldEditorTests
{
void expectNear(const Point3F& actual, const Point3F& expected, const std::string& what, F32 eps = 1e-3f)
{
   EXPECT_NEAR(actual.x, expected.x, eps) << what;
   EXPECT_NEAR(actual.y, expected.y, eps) << what;
   EXPECT_NEAR(actual.z, expected.z, eps) << what;
}

/// Every printed line while it lives, searched by part of its text.
class Capture
{
public:
   bool contains(const std::string& part) const
   {
      for (const ConsoleTest::LevelCapture::Line& line : mCapture.all())
         if (line.text.find(part) != std::string::npos)
            return true;
      return false;
   }

private:
   ConsoleTest::LevelCapture mCapture;
};

/// Callbacks append "name id;" to $log. Script names ignore letter case, so "onUnSelect" and
/// "onUnselect" reach the same function.
const char* const kCallbacks =
    "$log = \"\";"
    "function EWorldEditor::onSelect(%this, %id) { $log = $log @ \"select \" @ %id.getName() @ \";\"; }"
    "function EWorldEditor::onUnSelect(%this, %id) { $log = $log @ \"unselect \" @ %id.getName() @ \";\"; }"
    "function EWorldEditor::onClearSelection(%this) { $log = $log @ \"clear;\"; }"
    "function EWorldEditor::onClick(%this, %id) { $log = $log @ \"click \" @ %id.getName() @ \";\"; }"
    "function EWorldEditor::onDblClick(%this, %id) { $log = $log @ \"dblClick \" @ %id.getName() @ \";\"; }"
    "function EWorldEditor::onMultiSelect(%this, %set, %add) {"
    "   $log = $log @ \"multi \" @ (%set == EWorldEditorDragSelection.getId()) @ \" \" @ %add @ \";\"; }"
    "function EWorldEditor::onSelectionSetChanged(%this) { $log = $log @ \"setChanged;\"; }"
    "function EWorldEditor::onEndDrag(%this, %id) { $log = $log @ \"endDrag \" @ %id.getName() @ \";\"; }";

class WorldEditorTest : public GuiTest::GuiFixture
{
protected:
   void afterProfiles() override
   {
      SceneManager::createGlobal();
      for (const char* name : {"SelectHandle", "DefaultHandle", "LockedHandle"})
         writeImage(std::string("tools/worldEditor/images/") + name + ".png",
                    {"-size", "16x16", "xc:rgba(255,255,255,255)"});
      eval("new GizmoProfile(EGizmoProfile);"
           "new UndoManager(EUndoManager);"
           "new SimGroup(MissionGroup) {"
           "   new SceneObject(RockA) { position = \"0 0 0\"; };"
           "   new SceneObject(RockB) { position = \"4 0 0\"; };"
           "   new SceneObject(RockC) { position = \"-4 0 0\"; };"
           "};"
           "new WorldEditorSelection(ESelection);"
           "new WorldEditor(EWorldEditor) { gizmoProfile = EGizmoProfile; };"
           "EWorldEditor.setActiveSelection(ESelection);");
      eval(kCallbacks);
      editor = named<WorldEditor>("EWorldEditor");
      ASSERT_NE(editor, nullptr);
      selection = Sim::lookupObjectOf<WorldEditorSelection>("ESelection");
      for (const char* name : {"RockA", "RockB", "RockC"})
         scene(name)->setObjBox(Box3F(Point3F(-1, -1, -1), Point3F(1, 1, 1)));
      for (const char* name : {"RockA", "RockB", "RockC"})
      {
         // Plain scene objects carry no type bits; rays only meet objects of some type.
         scene(name)->setTypeMask(StaticObjectType);
         scene(name)->setTransform(scene(name)->transformRef());
         scene(name)->attachToScene();
      }
      camera.setPosition(Point3F(0.0f, -10.0f, 0.0f));
      EditTSCtrl::smCamPos = camera.getPosition();
      EditTSCtrl::smCamMatrix = camera;
      EditTSCtrl::smCamOrtho = false;
   }
   void TearDown() override
   {
      GuiTest::GuiFixture::TearDown();
      SceneManager::destroyGlobal();
   }

   SceneObject* scene(const char* name) { return Sim::lookupObjectOf<SceneObject>(name); }
   std::string log() { return Con::readVariable("$log"); }
   void clearLog() { Con::writeVariable("$log", ""); }

   std::string missionText()
   {
      SimObject* group = Sim::lookupObject("MissionGroup");
      if (!group)
         return "";
      MemStream stream(1024, true, true);
      group->write(stream, 0, 0);
      return std::string(static_cast<const char*>(stream.getBuffer()), stream.tell());
   }

   /// The gizmo placed at the selection as the overlay places it, and the camera's view recorded.
   void look()
   {
      Gizmo* gizmo = editor->getGizmo();
      if (!selection->empty())
      {
         SceneObject* single =
             selection->size() == 1 ? dynamic_cast<SceneObject*>(selection->first()) : nullptr;
         if (single)
            gizmo->set(single->transformRef(), editor->getSelectionCentroid(), single->getScale());
         else
            gizmo->set(MatrixF(), editor->getSelectionCentroid(), Point3F(1, 1, 1));
      }
      const F32 nearPlane = 0.1f;
      ViewFrustum frustum(false, -nearPlane, nearPlane, nearPlane, -nearPlane, nearPlane, 1000.0f, MatrixF());
      MatrixF projection;
      frustum.buildProjectionMatrix(&projection, true);
      MatrixF view = camera;
      view.inverse();
      gizmo->recordView(camera, 1.0f, view, projection, RectI(0, 0, 400, 400), Point2F(200.0f, 200.0f),
                        false);
   }
   /// The event of a screen point of the 400 x 400 view with the camera's ray through it.
   Gui3DMouseEvent at(F32 x, F32 y, U8 modifier = 0, U8 clicks = 1)
   {
      Gui3DMouseEvent event;
      event.mousePoint.set(S32(x), S32(y));
      event.modifier = modifier;
      event.mouseClickCount = clicks;
      Point3F direction = camera.mulV(Point3F((x - 200.0f) / 200.0f, 1.0f, -(y - 200.0f) / 200.0f));
      direction.normalize();
      event.vec = direction;
      event.pos = camera.getPosition();
      return event;
   }
   /// The screen x of a world x on the plane y = 0.
   static F32 screenX(F32 worldX) { return 200.0f + worldX * 20.0f; }

   void click(F32 x, F32 y, U8 modifier = 0, U8 clicks = 1)
   {
      editor->on3DMouseMove(at(x, y, modifier));
      editor->on3DMouseDown(at(x, y, modifier, clicks));
      editor->on3DMouseUp(at(x, y, modifier, clicks));
   }
   void select(std::initializer_list<const char*> names)
   {
      selection->removeAllObjects();
      for (const char* name : names)
         selection->addObject(scene(name));
      clearLog();
   }

   WorldEditor* editor = nullptr;
   WorldEditorSelection* selection = nullptr;
   MatrixF camera;
};

// --- state and script surface -------------------------------------------------------------------

TEST_F(WorldEditorTest, ConstructionMakesTheDragSelectionAndNamesTheGizmo)
{
   WorldEditorSelection* drag = Sim::lookupObjectOf<WorldEditorSelection>("EWorldEditorDragSelection");
   ASSERT_NE(drag, nullptr);
   EXPECT_EQ(drag, editor->getDragSelection());
   EXPECT_FALSE(drag->selectsMembers());
   EXPECT_EQ(Sim::lookupObject("WorldEditorGizmo"), editor->getGizmo());
   EXPECT_TRUE(editor->mDefaultClassEntry.mDefaultHandle);
   EXPECT_EQ(std::string(editor->objTextFormat), "$id$: $name|internal$");

   struct Field
   {
      const char* name;
      const char* value;
   };
   const Field defaults[] = {
       {"dropType", "screenCenter"},
       {"dropBelowCameraOffset", "15"},
       {"dropAtScreenCenterMax", "100"},
       {"objSelectColor", "255 0 0 200"},
       {"selectionBoxColor", "255 255 0 100"},
       {"fadeIconsDist", "8"},
       {"objectsUseBoxCenter", "1"},
       {"boundingBoxCollision", "1"},
       {"gridSnap", "0"},
       {"defaultHandle", "tools/worldEditor/images/DefaultHandle"},
   };
   for (const Field& field : defaults)
      EXPECT_EQ(eval((std::string("return EWorldEditor.") + field.name + ";").c_str()), field.value)
          << field.name;
   eval("EWorldEditor.dropType = \"belowSelection\";");
   EXPECT_EQ(editor->dropType, WorldEditor::DropBelowSelection);
}

TEST_F(WorldEditorTest, AMissingHandleTextureKeepsTheEditorFromBeingAdded)
{
   Capture capture;
   eval(
       "$made = new WorldEditor(Broken) { gizmoProfile = EGizmoProfile; lockedHandle = \"no/such/file\"; };");
   EXPECT_EQ(Sim::lookupObject("Broken"), nullptr);
   EXPECT_EQ(eval("return $made;"), "0");
}

/// Notes every hidden state it is given.
class HiddenStateProbe : public SceneObject
{
public:
   void markHidden(bool hidden) override
   {
      given.push_back(hidden);
      SceneObject::markHidden(hidden);
   }
   std::vector<bool> given;
};

TEST_F(WorldEditorTest, EnteringEditModeGivesServerObjectsTheirOwnHiddenState)
{
   // A shown and a hidden object in a nested group, and a client copy beside them.
   auto* shown = new HiddenStateProbe();
   auto* hidden = new HiddenStateProbe();
   auto* ghost = new HiddenStateProbe();
   ghost->addNetFlags(NetObject::IsGhost);
   SimGroup* nested = new SimGroup();
   ASSERT_TRUE(nested->registerWithSim());
   named<SimGroup>("MissionGroup")->addObject(nested);
   for (HiddenStateProbe* probe : {shown, hidden, ghost})
   {
      ASSERT_TRUE(probe->registerWithSim());
      nested->addObject(probe);
   }
   hidden->markHidden(true);
   hidden->given.clear();

   editor->enterEditMode();
   EXPECT_EQ(shown->given, std::vector<bool>{false});
   EXPECT_EQ(hidden->given, std::vector<bool>{true});
   EXPECT_TRUE(hidden->isMarkedHidden());
   EXPECT_TRUE(ghost->given.empty());
   nested->deleteObject();
}

TEST_F(WorldEditorTest, TheCentroidIsTheBoxCentreOrTheMeanAsObjectsUseBoxCenterSays)
{
   // RockB's box reaches 3 units to its right: the bounds run from -1 to 7, the positions' mean is 2.
   scene("RockB")->setObjBox(Box3F(Point3F(-1, -1, -1), Point3F(3, 1, 1)));
   scene("RockB")->setTransform(scene("RockB")->transformRef());
   select({"RockA", "RockB"});
   eval("EWorldEditor.invalidateSelectionCentroid();"
        "function EWorldEditor::onSelectionCentroidChanged(%this) { $log = $log @ \"centroid;\"; }");
   EXPECT_EQ(eval("return EWorldEditor.getSelectionCentroid();"), "3 0 0");
   eval("EWorldEditor.objectsUseBoxCenter = false;");
   EXPECT_EQ(log(), "centroid;");
   EXPECT_EQ(eval("return EWorldEditor.getSelectionCentroid();"), "2 0 0");
   eval("EWorldEditor.objectsUseBoxCenter = true;");
   EXPECT_EQ(log(), "centroid;centroid;");
   EXPECT_EQ(eval("return EWorldEditor.getSelectionCentroid();"), "3 0 0");
   // Without an active selection: no callback and the origin.
   editor->setActiveSelection(nullptr);
   clearLog();
   eval("EWorldEditor.objectsUseBoxCenter = false;");
   EXPECT_EQ(log(), "");
   EXPECT_FALSE(editor->objectsUseBoxCenter);
   EXPECT_EQ(eval("return EWorldEditor.getSelectionCentroid();"), "0 0 0");
}

TEST_F(WorldEditorTest, ScriptMethodsReadAndSetTheSnapSwitches)
{
   eval("EWorldEditor.setSoftSnap(true); EWorldEditor.setSoftSnapSize(3.5);"
        "EWorldEditor.setSoftSnapBackfaceTolerance(0.25); EWorldEditor.softSnapRenderTriangle(1);"
        "EWorldEditor.setSoftSnapAlignment(\"+Z\"); EWorldEditor.setTerrainSnapAlignment(\"-X\");");
   EXPECT_TRUE(editor->softSnap);
   EXPECT_FLOAT_EQ(editor->softSnapSize, 3.5f);
   EXPECT_FLOAT_EQ(editor->softSnapBackfaceTolerance, 0.25f);
   EXPECT_TRUE(editor->softSnapRenderTriangle);
   EXPECT_EQ(editor->softSnapAlignment, WorldEditor::AlignPosZ);
   EXPECT_EQ(editor->terrainSnapAlignment, WorldEditor::AlignNegX);
   EXPECT_EQ(eval("return EWorldEditor.getSoftSnapAlignment();"), "+Z");
   EXPECT_EQ(eval("return EWorldEditor.getTerrainSnapAlignment();"), "-X");
   EXPECT_EQ(eval("return EWorldEditor.getSoftSnap();"), "1");
}

TEST_F(WorldEditorTest, SelectionQueriesAndTheirErrors)
{
   select({"RockA", "RockB"});
   EXPECT_EQ(eval("return EWorldEditor.getSelectionSize();"), "2");
   EXPECT_EQ(eval("return EWorldEditor.getSelectedObject(1);"), scene("RockB")->getIdString());
   {
      Capture capture;
      EXPECT_EQ(eval("return EWorldEditor.getSelectedObject(2);"), "-1");
      EXPECT_TRUE(capture.contains("WorldEditor::getSelectedObject: invalid object index"));
   }
   EXPECT_EQ(eval("return EWorldEditor.getSelectionCentroid();"), "2 0 0");
   EXPECT_EQ(eval("return EWorldEditor.getSelectionExtent();"), "6 2 2");
   // Bounds (0,0,0)-(2,2,1): radius 1.5.
   scene("RockA")->setObjBox(Box3F(Point3F(0, 0, 0), Point3F(2, 2, 1)));
   scene("RockA")->setTransform(MatrixF());
   select({"RockA"});
   EXPECT_EQ(eval("return EWorldEditor.getSelectionRadius();"), "1.5");
   {
      Capture capture;
      eval("EWorldEditor.setActiveSelection(RockA);");
      EXPECT_TRUE(capture.contains("WorldEditor::setActiveSelectionSet - no selection set 'RockA'"));
      EXPECT_EQ(editor->getActiveSelection(), selection);
   }
}

TEST_F(WorldEditorTest, SetActiveSelectionRaisesCallbacksOnlyForTheDifference)
{
   eval("new WorldEditorSelection(SetA); new WorldEditorSelection(SetB);"
        "SetA.add(RockA); SetA.add(RockB); SetB.add(RockB); SetB.add(RockC);"
        "EWorldEditor.setActiveSelection(SetA);");
   clearLog();
   eval("EWorldEditor.setActiveSelection(SetB);");
   EXPECT_EQ(log(), "unselect RockA;select RockC;setChanged;");
   EXPECT_FALSE(scene("RockA")->isSelected());
   EXPECT_TRUE(scene("RockB")->isSelected());
   EXPECT_TRUE(scene("RockC")->isSelected());
   EXPECT_TRUE(Sim::lookupObjectOf<WorldEditorSelection>("SetB")->selectsMembers());
   EXPECT_FALSE(Sim::lookupObjectOf<WorldEditorSelection>("SetA")->selectsMembers());
}

TEST_F(WorldEditorTest, ClearSelectionReportsInReverseAndKeepsTheFlags)
{
   eval("EWorldEditor.selectObject(RockA); EWorldEditor.selectObject(RockB); "
        "EWorldEditor.selectObject(RockC);");
   EXPECT_EQ(log(), "select RockA;select RockB;select RockC;");
   clearLog();
   eval("EWorldEditor.clearSelection();");
   EXPECT_EQ(log(), "unselect RockC;unselect RockB;unselect RockA;clear;");
   EXPECT_TRUE(selection->empty());
   for (const char* name : {"RockA", "RockB", "RockC"})
      EXPECT_TRUE(scene(name)->isSelected()) << name;
}

TEST_F(WorldEditorTest, TheLockAndTheIgnoreListGuardSelectObject)
{
   editor->selectionLocked = true;
   eval("EWorldEditor.selectObject(RockA);");
   EXPECT_TRUE(selection->empty());
   editor->selectionLocked = false;
   eval("EWorldEditor.selectObject(RockA); EWorldEditor.selectObject(RockA);");
   EXPECT_EQ(log(), "select RockA;");
   editor->selectionLocked = true;
   eval("EWorldEditor.unselectObject(RockA); EWorldEditor.clearSelection();");
   EXPECT_EQ(selection->size(), 1u);
   editor->selectionLocked = false;
   eval("EWorldEditor.unselectObject(RockA);");
   EXPECT_EQ(log(), "select RockA;unselect RockA;");
   EXPECT_FALSE(scene("RockA")->isSelected());
}

TEST_F(WorldEditorTest, IgnoreListDecidesWhatCanBePicked)
{
   struct Case
   {
      const char* script;
      bool toggle;
      bool sceneIgnored;
      bool groupIgnored;
   };
   const Case cases[] = {
       {"", false, false, false},
       {"EWorldEditor.ignoreObjClass(\"sceneobject\", \"ScriptObject\");", false, true, false},
       {"EWorldEditor.ignoreObjClass(\"SceneObject\");", true, false, true},
       {"EWorldEditor.ignoreObjClass(\"SceneObject\"); EWorldEditor.clearIgnoreList();", false, false, false},
       {"EWorldEditor.ignoreObjClass(\"SceneObject\"); EWorldEditor.clearIgnoreList();", true, true, true},
   };
   SimObject* group = Sim::lookupObject("MissionGroup");
   for (const Case& c : cases)
   {
      editor->classEntries.clear();
      eval(c.script);
      editor->toggleIgnoreList = c.toggle;
      EXPECT_EQ(editor->isClassIgnored(scene("RockA")), c.sceneIgnored) << c.script << " toggle " << c.toggle;
      EXPECT_EQ(editor->isClassIgnored(group), c.groupIgnored) << c.script << " toggle " << c.toggle;
      // A walk asking once a run of one class gives the same answers as the classes change.
      WorldEditor::ClassRun run;
      for (SimObject* object :
           {static_cast<SimObject*>(scene("RockA")), group, static_cast<SimObject*>(scene("RockA")),
            static_cast<SimObject*>(scene("RockB")), group})
         EXPECT_EQ(editor->isClassIgnored(object, run), object == group ? c.groupIgnored : c.sceneIgnored)
             << c.script << " toggle " << c.toggle << ", " << object->getClassName();
   }
   // Entries stay after clearing, and a second ignore finds the existing one.
   editor->classEntries.clear();
   eval("EWorldEditor.ignoreObjClass(\"SceneObject\"); EWorldEditor.clearIgnoreList();"
        "EWorldEditor.ignoreObjClass(\"SCENEOBJECT\");");
   EXPECT_EQ(editor->classEntries.size(), 1u);
}

TEST_F(WorldEditorTest, LabelsExpandTheirTokens)
{
   SceneObject* rock = scene("RockA");
   const std::string id = rock->getIdString();
   SceneObject* lid = new SceneObject();
   lid->assignInternalName("lid");
   ASSERT_TRUE(lid->registerWithSim());
   const std::string lidId = lid->getIdString();
   struct Case
   {
      SimObject* object;
      std::string format;
      std::string expected;
   };
   const Case cases[] = {
       {rock, "$id$: $name|internal$", id + ": RockA"},
       {lid, "$id$: $name|internal$", lidId + ": [lid]"},
       {lid, "$name|class$", "SceneObject"},
       {rock, "$NAME$/$class$", "RockA/SceneObject"},
       {rock, "$id", ""},
       {rock, "$nothing$ x", " x"},
       {lid, "[$name$]", "[]"},
       {rock, "$" + std::string(80, 'a') + "$ok", "ok"},
       {rock, std::string(1100, 'z'), std::string(1023, 'z')},
   };
   // Names are interned, the first spelling seen in the process kept ("Lid" from another suite):
   // the labels compare without case.
   for (const Case& c : cases)
      EXPECT_STRCASEEQ(WorldEditor::expandObjectText(c.object, c.format.c_str()), c.expected.c_str())
          << c.format;
   lid->deleteObject();
}

// --- picking and the mouse ----------------------------------------------------------------------

TEST_F(WorldEditorTest, PickingPrefersIconsThenBoxesThenNothing)
{
   struct Case
   {
      const char* what;
      F32 x;
      bool boxes;
      bool icon;
      const char* expected;
   };
   const Case cases[] = {
       {"box under the mouse", screenX(4), true, false, "RockB"},
       {"between boxes", screenX(2), true, false, nullptr},
       {"box test off", screenX(4), false, false, nullptr},
       {"an icon wins over the box", screenX(4), true, true, "RockC"},
   };
   editor->objectMeshCollision = false;
   for (const Case& c : cases)
   {
      editor->boundingBoxCollision = c.boxes;
      editor->iconEntries.clear();
      if (c.icon)
      {
         WorldEditor::IconEntry far;
         far.object = scene("RockA");
         far.depth = 0.9f;
         far.rect = RectI(S32(c.x) - 8, 192, 16, 16);
         WorldEditor::IconEntry nearer = far;
         nearer.object = scene("RockC");
         nearer.depth = 0.5f;
         editor->iconEntries.push_back(far);
         editor->iconEntries.push_back(nearer);
      }
      SimObject* picked = editor->pickObject(at(c.x, 200));
      if (c.expected)
         EXPECT_EQ(picked, Sim::lookupObject(c.expected)) << c.what;
      else
         EXPECT_EQ(picked, nullptr) << c.what;
   }
}

// With the box test off, the ray through the rendered surfaces picks what it meets first, unless
// that is terrain or a ground plane: those count as nothing under the mouse.
TEST_F(WorldEditorTest, RenderedPicksPassOverTerrainAndGroundPlanes)
{
   SceneTest::BoxObject* solid =
       SceneTest::addGlobalBox(Box3F(Point3F(3, -1, -1), Point3F(5, 1, 1)), StaticObjectType);
   SceneTest::BoxObject* ground =
       SceneTest::addGlobalBox(Box3F(Point3F(-5, -1, -1), Point3F(-3, 1, 1)), TerrainObjectType);
   eval("new GroundPlane(Floor) { position = \"0 0 -5\"; };");
   SceneObject* floor = scene("Floor");
   ASSERT_NE(floor, nullptr);
   struct Case
   {
      const char* what;
      F32 x;
      F32 y;
      bool meshes;
      SceneObject* hit;
      SceneObject* expected;
   };
   const Case cases[] = {
       {"a solid under the mouse", screenX(4), 200, true, solid, solid},
       {"the mesh test off", screenX(4), 200, false, solid, nullptr},
       {"terrain under the mouse", screenX(-4), 200, true, ground, nullptr},
       {"a ground plane under the mouse", 200, 300, true, floor, nullptr},
   };
   editor->boundingBoxCollision = false;
   editor->iconEntries.clear();
   for (const Case& c : cases)
   {
      // The ray does meet the object; what the editor makes of it is the question.
      const Gui3DMouseEvent event = at(c.x, c.y);
      RayHitInfo info;
      info.clear();
      ASSERT_TRUE(SceneContainer::global().traceRayRendered(event.pos, event.pos + event.vec * 20000.0f,
                                                            0xFFFFFFFF, &info))
          << c.what;
      EXPECT_EQ(info.object, c.hit) << c.what;
      editor->objectMeshCollision = c.meshes;
      EXPECT_EQ(editor->pickObject(event), c.expected) << c.what;
   }
   for (SceneTest::BoxObject* box : {solid, ground})
   {
      SceneContainer::global().removeObject(box);
      box->deleteObject();
   }
   eval("Floor.delete();");
}

TEST_F(WorldEditorTest, AnObjectOfAPrefabIsPickedAsThePrefab)
{
   std::filesystem::path file = gameFile("rock.prefab");
   {
      std::FILE* out = std::fopen(file.c_str(), "w");
      ASSERT_NE(out, nullptr);
      std::fputs("$ThisPrefab = new SimGroup() { new SceneObject() { position = \"0 0 0\"; }; };\n", out);
      std::fclose(out);
   }
   eval("new Prefab(Pre) { filename = \"rock.prefab\"; position = \"0 5 6\"; };");
   Prefab* prefab = Sim::lookupObjectOf<Prefab>("Pre");
   ASSERT_NE(prefab, nullptr);
   ASSERT_EQ(prefab->childCount(), 1u);
   SceneObject* child = dynamic_cast<SceneObject*>(prefab->childAt(0));
   ASSERT_NE(child, nullptr);
   child->setObjBox(Box3F(Point3F(-1, -1, -1), Point3F(1, 1, 1)));
   child->setTypeMask(StaticObjectType);
   child->setTransform(child->transformRef());
   child->attachToScene();
   const Point3F c = child->transformPosition();
   // Screen point of the child's centre from the camera at y = -10.
   const F32 depth = c.y + 10.0f;
   const F32 x = 200.0f + c.x / depth * 200.0f;
   const F32 y = 200.0f - c.z / depth * 200.0f;
   EXPECT_EQ(editor->pickObject(at(x, y)), prefab);
}

TEST_F(WorldEditorTest, ClicksSelectToggleAndReport)
{
   select({"RockA", "RockC"});
   click(screenX(4), 200);
   EXPECT_EQ(log(), "unselect RockC;unselect RockA;select RockB;click RockB;");
   ASSERT_EQ(selection->size(), 1u);
   EXPECT_EQ(selection->first(), scene("RockB"));

   clearLog();
   click(screenX(-4), 200, SI_LCTRL);
   EXPECT_EQ(log(), "select RockC;click RockC;");
   EXPECT_EQ(selection->size(), 2u);
   clearLog();
   click(screenX(-4), 200, SI_RSHIFT);
   EXPECT_EQ(log(), "unselect RockC;click RockC;");
   EXPECT_EQ(selection->size(), 1u);

   // Clicking an object already selected keeps the selection; a second click is a double click.
   clearLog();
   click(screenX(4), 200, 0, 2);
   EXPECT_EQ(log(), "dblClick RockB;");
   EXPECT_EQ(selection->size(), 1u);
}

TEST_F(WorldEditorTest, ARedirectTargetReceivesClicksAndAMissingOneFallsBack)
{
   eval("new ScriptObject(Listener);"
        "function Listener::onClick(%this, %id) { $log = $log @ \"listener \" @ %id.getName() @ \";\"; }");
   eval("EWorldEditor.redirectConsole(Listener.getId());");
   click(screenX(0), 200);
   EXPECT_EQ(log(), "select RockA;listener RockA;");
   clearLog();
   eval("EWorldEditor.redirectConsole(987654);");
   click(screenX(0), 200);
   EXPECT_EQ(log(), "click RockA;");
}

TEST_F(WorldEditorTest, ClicksWithoutAnActiveSelectionStillReport)
{
   editor->setActiveSelection(nullptr);
   clearLog();
   click(screenX(4), 200, SI_LCTRL);
   EXPECT_EQ(log(), "click RockB;");
   click(screenX(2), 200);
   EXPECT_EQ(log(), "click RockB;");
}

TEST_F(WorldEditorTest, AMoveOfThreePixelsTurnsAPressIntoARubberBand)
{
   select({"RockC"});
   const Point3F before = scene("RockB")->transformPosition();
   editor->on3DMouseDown(at(screenX(4), 200));
   EXPECT_TRUE(editor->objectPicked);
   editor->on3DMouseDragged(at(screenX(4) + 2, 202));
   EXPECT_FALSE(editor->dragRectActive);
   editor->on3DMouseDragged(at(screenX(4) + 3, 200));
   EXPECT_TRUE(editor->dragRectActive);
   EXPECT_EQ(editor->dragRect, RectI(S32(screenX(4)), 200, 3, 0));
   EXPECT_EQ(log(), "unselect RockC;clear;");
   expectNear(scene("RockB")->transformPosition(), before, "the object is not moved");
   // The band is recorded as no undo step.
   EXPECT_EQ(Sim::lookupObjectOf<UndoManager>("EUndoManager")->undoStack().size(), 0u);
}

TEST_F(WorldEditorTest, ARubberBandEndsWithItsCallbacks)
{
   struct Case
   {
      const char* what;
      std::vector<const char*> inBand;
      U8 modifier;
      const char* expected;
      U32 size;
   };
   const Case cases[] = {
       {"two objects", {"RockA", "RockB"}, 0, "unselect RockC;clear;multi 1 0;click RockA;", 2},
       {"two added with shift", {"RockA", "RockB"}, SI_LSHIFT, "multi 1 1;click RockC;", 3},
       {"one object", {"RockB"}, 0, "unselect RockC;clear;select RockB;click RockB;", 1},
       {"nothing", {}, 0, "unselect RockC;clear;", 0},
   };
   for (const Case& c : cases)
   {
      select({"RockC"});
      editor->on3DMouseDown(at(390, 390, c.modifier));
      ASSERT_TRUE(editor->dragRectActive) << c.what;
      editor->on3DMouseDragged(at(395, 395, c.modifier));
      for (const char* name : c.inBand)
         editor->getDragSelection()->addObject(scene(name));
      // The press already cleared the selection without modifiers; the release clears again.
      clearLog();
      if (!c.modifier)
         selection->addObject(scene("RockC"));
      editor->on3DMouseUp(at(395, 395, c.modifier));
      EXPECT_EQ(log(), c.expected) << c.what;
      EXPECT_EQ(selection->size(), c.size) << c.what;
      EXPECT_TRUE(editor->getDragSelection()->empty()) << c.what;
      EXPECT_FALSE(editor->dragRectActive) << c.what;
   }
}

TEST_F(WorldEditorTest, GizmoDragsMoveRotateAndScaleTheSelection)
{
   struct Case
   {
      const char* what;
      S32 mode;
      Point2F press;
      Point2F to;
      Point3F position;
      Point3F scale;
   };
   const Case cases[] = {
       {"move along x", MoveMode, {250, 200}, {270, 200}, {1, 0, 0}, {1, 1, 1}},
       {"move along z", MoveMode, {200, 150}, {200, 110}, {0, 0, 2}, {1, 1, 1}},
       {"scale x", ScaleMode, {250, 200}, {270, 200}, {0, 0, 0}, {1.8f, 1, 1}},
   };
   GizmoProfile* profile = editor->getGizmoProfile();
   UndoManager* undo = Sim::lookupObjectOf<UndoManager>("EUndoManager");
   eval("function EWorldEditor::onSelectionCentroidChanged(%this) { $log = $log @ \"centroid;\"; }");
   for (const Case& c : cases)
   {
      scene("RockA")->setTransform(MatrixF());
      scene("RockA")->setScale(Point3F(1, 1, 1));
      select({"RockA"});
      profile->mode = c.mode;
      const U32 undoBefore = undo->undoStack().size();
      look();
      editor->on3DMouseMove(at(c.press.x, c.press.y));
      editor->on3DMouseDown(at(c.press.x, c.press.y));
      ASSERT_TRUE(editor->mouseOnGizmo) << c.what;
      editor->on3DMouseDragged(at((c.press.x + c.to.x) / 2, (c.press.y + c.to.y) / 2));
      editor->on3DMouseDragged(at(c.to.x, c.to.y));
      editor->on3DMouseUp(at(c.to.x, c.to.y));
      expectNear(scene("RockA")->transformPosition(), c.position, c.what, 0.05f);
      expectNear(scene("RockA")->getScale(), c.scale, c.what, 0.05f);
      EXPECT_EQ(undo->undoStack().size(), undoBefore + 1) << c.what << ": one record per drag";
      EXPECT_NE(log().find("endDrag RockA;"), std::string::npos) << c.what;
      // Only a drag that moves the centroid reports it.
      EXPECT_EQ(log().find("centroid;") != std::string::npos, c.mode == MoveMode) << c.what;
      EXPECT_TRUE(editor->isDirty) << c.what;
   }
}

TEST_F(WorldEditorTest, ARotateDragTurnsTheSelectionAboutItsCentroid)
{
   scene("RockA")->setTransform(MatrixF());
   select({"RockA"});
   editor->getGizmoProfile()->mode = RotateMode;
   UndoManager* undo = Sim::lookupObjectOf<UndoManager>("EUndoManager");
   const U32 undoBefore = undo->undoStack().size();
   look();
   // The near half of the z ring; 50 pixels along its tangent turn 0.8 radians.
   editor->on3DMouseMove(at(240, 200));
   editor->on3DMouseDown(at(240, 200));
   ASSERT_TRUE(editor->mouseOnGizmo);
   editor->on3DMouseDragged(at(265, 200));
   editor->on3DMouseDragged(at(290, 200));
   editor->on3DMouseUp(at(290, 200));
   const MatrixF& turned = scene("RockA")->transformRef();
   const Point3F forward = turned.getColumn(1);
   EXPECT_NEAR(std::fabs(forward.x), std::sin(0.8f), 0.01f);
   EXPECT_NEAR(forward.y, std::cos(0.8f), 0.01f);
   EXPECT_NEAR(forward.z, 0.0f, 1e-4f);
   expectNear(scene("RockA")->transformPosition(), Point3F(0, 0, 0), "turned in place");
   EXPECT_EQ(undo->undoStack().size(), undoBefore + 1) << "one record per drag";
}

TEST_F(WorldEditorTest, ShiftCopiesOnceAndAltTogglesGridSnapForTheDrag)
{
   editor->getGizmoProfile()->gridSize.set(1.0f, 1.0f, 1.0f);
   select({"RockA"});
   const std::string before = missionText();
   look();
   editor->on3DMouseMove(at(250, 200));
   editor->on3DMouseDown(at(250, 200, SI_LSHIFT));
   editor->on3DMouseDragged(at(255, 200, SI_LSHIFT | SI_LALT));
   EXPECT_TRUE(editor->gridSnap);
   EXPECT_TRUE(editor->getGizmoProfile()->snapToGrid);
   editor->on3DMouseDragged(at(270, 200, SI_LSHIFT | SI_LALT));
   editor->on3DMouseUp(at(270, 200));
   EXPECT_FALSE(editor->gridSnap);
   EXPECT_FALSE(editor->getGizmoProfile()->snapToGrid);

   SimGroup* group = Sim::lookupObjectOf<SimGroup>("MissionGroup");
   ASSERT_EQ(group->size(), 4u) << "one copy";
   ASSERT_EQ(selection->size(), 1u);
   SceneObject* copy = dynamic_cast<SceneObject*>(selection->first());
   ASSERT_NE(copy, nullptr);
   EXPECT_NE(copy, scene("RockA"));
   expectNear(scene("RockA")->transformPosition(), Point3F(0, 0, 0), "original stays");
   // Alt held: the dragged handle point 3.5 snaps to 3 on the grid of 1.
   expectNear(copy->transformPosition(), Point3F(3, 0, 0), "copy moved", 0.05f);

   // Undo the move, then the paste: the level is as before.
   UndoManager* undo = Sim::lookupObjectOf<UndoManager>("EUndoManager");
   undo->undo();
   undo->undo();
   EXPECT_EQ(missionText(), before);
}

TEST_F(WorldEditorTest, EveryShiftDragCopiesTheSelectionAgain)
{
   select({"RockA"});
   SimGroup* group = Sim::lookupObjectOf<SimGroup>("MissionGroup");
   // The second drag starts on the x handle of the first copy, 1 unit along x.
   const F32 presses[] = {250.0f, 270.0f};
   for (U32 i = 0; i < 2; i++)
   {
      look();
      editor->on3DMouseMove(at(presses[i], 200));
      editor->on3DMouseDown(at(presses[i], 200, SI_LSHIFT));
      ASSERT_TRUE(editor->mouseOnGizmo) << "drag " << i;
      editor->on3DMouseDragged(at(presses[i] + 10, 200, SI_LSHIFT));
      editor->on3DMouseDragged(at(presses[i] + 20, 200, SI_LSHIFT));
      editor->on3DMouseUp(at(presses[i] + 20, 200));
      EXPECT_EQ(group->size(), 4u + i) << "one copy for drag " << i;
   }
   ASSERT_EQ(selection->size(), 1u);
   expectNear(dynamic_cast<SceneObject*>(selection->first())->transformPosition(), Point3F(2, 0, 0),
              "the second copy", 0.05f);
   expectNear(scene("RockA")->transformPosition(), Point3F(0, 0, 0), "the original stays");
}

TEST_F(WorldEditorTest, APressSizesTheGizmosMoveGridToTheSelection)
{
   struct Case
   {
      const char* what;
      std::vector<const char*> members;
      F32 halfBoxOfA;
      F32 size;
      S32 spacing;
   };
   // Size: the largest extent plus 10, rounded up; spacing: a twentieth of it, rounded up.
   const Case cases[] = {
       {"one rock", {"RockA"}, 1.0f, 12.0f, 1},
       {"two rocks 10 apart", {"RockB", "RockC"}, 1.0f, 20.0f, 1},
       {"a large box", {"RockA"}, 20.5f, 51.0f, 3},
   };
   Gizmo* gizmo = editor->getGizmo();
   for (const Case& c : cases)
   {
      const F32 h = c.halfBoxOfA;
      scene("RockA")->setObjBox(Box3F(Point3F(-h, -h, -h), Point3F(h, h, h)));
      scene("RockA")->setTransform(scene("RockA")->transformRef());
      selection->removeAllObjects();
      for (const char* name : c.members)
         selection->addObject(scene(name));
      gizmo->moveGridSize = 0.0f;
      gizmo->moveGridSpacing = 0;
      editor->on3DMouseDown(at(390, 390));
      editor->on3DMouseUp(at(390, 390));
      EXPECT_FLOAT_EQ(gizmo->moveGridSize, c.size) << c.what;
      EXPECT_EQ(gizmo->moveGridSpacing, c.spacing) << c.what;
   }
}

TEST_F(WorldEditorTest, WithTheSelectionLockedAPressOnNothingChangesNothing)
{
   select({"RockA"});
   editor->selectionLocked = true;
   // A click on an object still reports it but leaves the selection.
   click(screenX(4), 200);
   EXPECT_EQ(log(), "click RockB;");
   clearLog();
   // A press on empty space starts no band and reports no click, not even the last one's.
   editor->on3DMouseMove(at(390, 390));
   editor->on3DMouseDown(at(390, 390));
   EXPECT_FALSE(editor->dragRectActive);
   editor->on3DMouseUp(at(390, 390));
   EXPECT_EQ(log(), "");
   ASSERT_EQ(selection->size(), 1u);
   EXPECT_EQ(selection->first(), scene("RockA"));
   editor->selectionLocked = false;
}

// A press on an object still turns into a band while the selection is locked; its release keeps
// the selection as it was, as the lock keeps every other selecting path, and reports the click.
TEST_F(WorldEditorTest, WithTheSelectionLockedABandSelectsNothing)
{
   select({"RockA"});
   editor->selectionLocked = true;
   editor->on3DMouseDown(at(screenX(4), 200));
   editor->on3DMouseDragged(at(screenX(4) + 3, 200));
   ASSERT_TRUE(editor->dragRectActive);
   editor->getDragSelection()->addObject(scene("RockB"));
   editor->on3DMouseUp(at(screenX(4) + 3, 200));
   EXPECT_EQ(log(), "click RockA;");
   ASSERT_EQ(selection->size(), 1u);
   EXPECT_EQ(selection->first(), scene("RockA"));
   EXPECT_TRUE(editor->getDragSelection()->empty());
   editor->selectionLocked = false;
}

TEST_F(WorldEditorTest, ALockedMemberCannotBeDragged)
{
   select({"RockA"});
   scene("RockA")->markLocked(true);
   look();
   editor->on3DMouseMove(at(250, 200));
   editor->on3DMouseDown(at(250, 200));
   editor->on3DMouseDragged(at(270, 200));
   editor->on3DMouseUp(at(270, 200));
   expectNear(scene("RockA")->transformPosition(), Point3F(0, 0, 0), "locked");
}

// --- dropping -----------------------------------------------------------------------------------

TEST_F(WorldEditorTest, DropTypesPlaceTheSelection)
{
   // Bounds x, y 10..12 and z 2..6: centre (11, 11, 4).
   SceneObject* rock = scene("RockA");
   rock->setObjBox(Box3F(Point3F(-1, -1, -2), Point3F(1, 1, 2)));
   EditTSCtrl::smCamPos = Point3F(5, 6, 30);
   MatrixF turned(EulerAnglesF(0, 0, 1.0f));
   turned.setPosition(EditTSCtrl::smCamPos);
   EditTSCtrl::smCamMatrix = turned;
   struct Case
   {
      const char* what;
      S32 dropType;
      bool atBounds;
      Point3F expected;
   };
   const Case cases[] = {
       {"origin", WorldEditor::DropAtOrigin, false, {0, 0, 0}},
       {"origin on bounds", WorldEditor::DropAtOrigin, true, {0, 0, 2}},
       {"camera", WorldEditor::DropAtCamera, false, {5, 6, 30}},
       {"camera floor", WorldEditor::DropAtCamera, true, {5, 6, 32}},
       {"camera with rotation", WorldEditor::DropAtCameraWithRot, false, {5, 6, 30}},
       {"below camera", WorldEditor::DropBelowCamera, false, {5, 6, 15}},
       {"centroid", WorldEditor::DropAtCentroid, false, {11, 11, 4}},
       {"unknown type", 42, false, {11, 11, 4}},
   };
   UndoManager* undo = Sim::lookupObjectOf<UndoManager>("EUndoManager");
   for (const Case& c : cases)
   {
      MatrixF at;
      at.setPosition(Point3F(11, 11, 4));
      rock->setTransform(at);
      select({"RockA"});
      editor->dropType = c.dropType;
      editor->dropAtBounds = c.atBounds;
      const U32 before = undo->undoStack().size();
      eval("EWorldEditor.dropSelection();");
      expectNear(rock->transformPosition(), c.expected, c.what);
      EXPECT_EQ(undo->undoStack().size(), before + 1) << c.what;
      if (c.dropType == WorldEditor::DropAtCameraWithRot)
         expectNear(rock->transformRef().getColumn(0), turned.getColumn(0), c.what);
   }
   const U32 before = undo->undoStack().size();
   eval("EWorldEditor.dropSelection(true);");
   EXPECT_EQ(undo->undoStack().size(), before) << "skipped undo";
}

TEST_F(WorldEditorTest, DropBelowSelectionLandsOnAStaticShape)
{
   eval("new GroundPlane(Floor);");
   ASSERT_NE(Sim::lookupObject("Floor"), nullptr);
   MatrixF high;
   high.setPosition(Point3F(4, 0, 10));
   scene("RockB")->setTransform(high);
   select({"RockB"});
   editor->dropType = WorldEditor::DropBelowSelection;
   editor->dropAtBounds = true;
   eval("EWorldEditor.dropSelection(true);");
   // The plane lies at z = 0; the bottom of the rock's bounds lands there.
   expectNear(scene("RockB")->transformPosition(), Point3F(4, 0, 1), "below selection");
   // Nothing below: the selection stays.
   high.setPosition(Point3F(4, 0, -20));
   scene("RockB")->setTransform(high);
   eval("EWorldEditor.dropSelection(true);");
   expectNear(scene("RockB")->transformPosition(), Point3F(4, 0, -20), "nothing below");
}

TEST_F(WorldEditorTest, TerrainSnapsLandOnTheGroundAndTurnToItsNormal)
{
   eval("new GroundPlane(Floor);");
   SceneObject* floor = Sim::lookupObjectOf<SceneObject>("Floor");
   ASSERT_NE(floor, nullptr);
   // The plane stands in for terrain: the snap casts for terrain only.
   floor->setTypeMask(TerrainObjectType);
   editor->boundingBoxCollision = false;
   editor->dropAtBounds = true;
   SceneObject* rock = scene("RockB");
   auto lift = [&](const Point3F& at)
   {
      MatrixF high(EulerAnglesF(0.0f, 0.0f, 0.7f));
      high.setPosition(at);
      rock->setTransform(high);
      select({"RockB"});
   };
   struct Case
   {
      const char* what;
      bool stick;
      bool force;
      S32 alignment;
      Point3F from;
      bool snapped;
   };
   const Case cases[] = {
       {"stick to ground off", false, false, WorldEditor::AlignNone, {4, 0, 10}, false},
       {"stick to ground on", true, false, WorldEditor::AlignNone, {4, 0, 10}, true},
       {"forced by the drop rule", false, true, WorldEditor::AlignNone, {4, 0, 10}, true},
       {"from below the ground", true, false, WorldEditor::AlignNone, {4, 0, -20}, true},
       {"turned +Y to the normal", true, false, WorldEditor::AlignPosY, {4, 0, 10}, true},
       {"turned +Z to the normal", true, false, WorldEditor::AlignPosZ, {4, 0, 10}, true},
   };
   for (const Case& c : cases)
   {
      lift(c.from);
      const MatrixF before = rock->transformRef();
      editor->stickToGround = c.stick;
      editor->terrainSnapAlignment = c.alignment;
      editor->terrainSnapped = !c.snapped;
      editor->snapToTerrain(selection, 0, c.force);
      EXPECT_EQ(editor->terrainSnapped, c.snapped) << c.what;
      // The bottom of the rock's bounds lands on the plane at z = 0.
      expectNear(rock->transformPosition(), c.snapped ? Point3F(4, 0, 1) : c.from, c.what);
      const MatrixF& now = rock->transformRef();
      if (c.alignment == WorldEditor::AlignPosY)
         expectNear(now.getColumn(1), Point3F(0, 0, 1), c.what);
      else if (c.alignment == WorldEditor::AlignPosZ)
         expectNear(now.getColumn(2), Point3F(0, 0, 1), c.what);
      else
         expectNear(now.getColumn(0), before.getColumn(0), c.what);
   }

   // The drop rule snaps whatever stickToGround says; nothing below leaves the selection be.
   editor->terrainSnapAlignment = WorldEditor::AlignNone;
   editor->stickToGround = false;
   editor->dropType = WorldEditor::DropToTerrain;
   lift(Point3F(4, 0, 10));
   eval("EWorldEditor.dropSelection(true);");
   expectNear(rock->transformPosition(), Point3F(4, 0, 1), "drop to terrain");
   floor->setTypeMask(StaticObjectType);
   lift(Point3F(4, 0, 10));
   eval("EWorldEditor.dropSelection(true);");
   expectNear(rock->transformPosition(), Point3F(4, 0, 10), "no terrain");
   EXPECT_FALSE(editor->terrainSnapped);
}

TEST_F(WorldEditorTest, SoftSnapLandsOnTheNearestSurfaceUnlessCtrlInvertsIt)
{
   eval("new GroundPlane(Floor);");
   ASSERT_NE(Sim::lookupObject("Floor"), nullptr);
   struct Case
   {
      const char* what;
      bool softSnap;
      U8 modifier;
      bool snapped;
   };
   const Case cases[] = {
       {"on", true, 0, true},
       {"on, Ctrl held", true, SI_LCTRL, false},
       {"off", false, 0, false},
       {"off, Ctrl held", false, SI_RCTRL, true},
   };
   editor->softSnapSize = 10.0f;
   for (const Case& c : cases)
   {
      MatrixF high;
      high.setPosition(Point3F(1, 2, 3));
      scene("RockA")->setTransform(high);
      select({"RockA"});
      editor->softSnap = c.softSnap;
      editor->softSnapSelection(selection, c.modifier, Point3F(1, 2, 2));
      EXPECT_EQ(editor->softSnapActive, c.snapped) << c.what;
      EXPECT_EQ(editor->softSnapHit, c.snapped) << c.what;
      // The centroid goes to the closest point of the plane's surface (a slab just below z = 0)
      // under the target.
      expectNear(scene("RockA")->transformPosition(), c.snapped ? Point3F(1, 2, 0) : Point3F(1, 2, 3), c.what,
                 0.06f);
   }
}

TEST_F(WorldEditorTest, SoftSnapTurnsTheSelectionToTheSurfaceWhenAligning)
{
   eval("new GroundPlane(Floor);");
   ASSERT_NE(Sim::lookupObject("Floor"), nullptr);
   editor->softSnap = true;
   editor->softSnapSize = 10.0f;
   // Over the half of the plane's top face that its first triangle covers, so that the top face
   // is the nearest.
   const struct
   {
      S32 alignment;
      U32 column;
   } cases[] = {{WorldEditor::AlignPosZ, 2}, {WorldEditor::AlignPosY, 1}, {WorldEditor::AlignNone, 0}};
   for (const auto& c : cases)
   {
      MatrixF tilted(EulerAnglesF(0.4f, 0.0f, 0.9f));
      tilted.setPosition(Point3F(2, 1, 3));
      scene("RockA")->setTransform(tilted);
      select({"RockA"});
      editor->softSnapAlignment = c.alignment;
      editor->softSnapSelection(selection, 0, Point3F(2, 1, 2));
      EXPECT_TRUE(editor->softSnapHit) << c.alignment;
      const MatrixF& now = scene("RockA")->transformRef();
      // The plane faces +z: the aligned axis follows it; without alignment the turn is kept.
      expectNear(now.getColumn(c.column),
                 c.alignment == WorldEditor::AlignNone ? tilted.getColumn(0) : Point3F(0, 0, 1),
                 std::to_string(c.alignment));
   }
   editor->softSnapAlignment = WorldEditor::AlignNone;
}

TEST_F(WorldEditorTest, ColladaExportWarnsAboutObjectsWithoutGeometry)
{
   select({"RockA", "RockB"});
   Capture capture;
   eval((std::string("EWorldEditor.colladaExportSelection(\"") + gameFile("rocks.dae") + "\");").c_str());
   for (const char* name : {"RockA", "RockB"})
      EXPECT_TRUE(capture.contains(std::string("colladaExportObjectList() - object ") +
                                   scene(name)->getIdString() + " returned no geometry."))
          << name;
}

// --- commands -----------------------------------------------------------------------------------

TEST_F(WorldEditorTest, CutAndPasteUndoAndRedoToTheSavedText)
{
   UndoManager* undo = Sim::lookupObjectOf<UndoManager>("EUndoManager");
   editor->dropType = WorldEditor::DropAtCentroid;
   select({"RockC"});
   const std::string before = missionText();
   eval("EWorldEditor.cutSelection();");
   const std::string cut = missionText();
   EXPECT_EQ(Sim::lookupObject("RockC"), nullptr);
   EXPECT_TRUE(selection->empty());
   EXPECT_EQ(eval("return EWorldEditor.canPasteSelection();"), "1");
   undo->undo();
   EXPECT_EQ(missionText(), before);
   undo->redo();
   EXPECT_EQ(missionText(), cut);

   clearLog();
   eval("EWorldEditor.pasteSelection();");
   EXPECT_EQ(log(), "clear;select RockC;click RockC;");
   EXPECT_EQ(selection->size(), 1u);
   const std::string pasted = missionText();
   EXPECT_EQ(pasted, before);
   undo->undo();
   EXPECT_EQ(missionText(), cut);
   undo->redo();
   EXPECT_EQ(missionText(), pasted);

   // Two objects pasted at once are selected with one "onSelect" each.
   select({"RockA", "RockB"});
   eval("EWorldEditor.copySelection(); EWorldEditor.clearSelection();");
   clearLog();
   eval("EWorldEditor.pasteSelection();");
   // The copies of named objects take fresh names.
   EXPECT_EQ(log(), "clear;select RockA1;select RockB1;click RockA1;");
   EXPECT_EQ(Sim::lookupObjectOf<SimGroup>("MissionGroup")->size(), 5u);
   undo->undo();
   EXPECT_EQ(missionText(), pasted);
}

TEST_F(WorldEditorTest, PasteGoesIntoTheScriptsGroupAndFallsBack)
{
   eval("new SimGroup(NewStuff); MissionGroup.add(NewStuff);"
        "function EWorldEditor::getNewObjectGroup(%this) { return $groupName; }");
   editor->dropType = WorldEditor::DropAtCentroid;
   select({"RockA"});
   eval("EWorldEditor.copySelection(); $groupName = \"NewStuff\"; EWorldEditor.pasteSelection();");
   EXPECT_EQ(Sim::lookupObjectOf<SimGroup>("NewStuff")->size(), 1u);
   Capture capture;
   eval("$groupName = \"Missing\"; EWorldEditor.pasteSelection();");
   EXPECT_TRUE(capture.contains("WorldEditor::pasteSelection() - no SimGroup called 'Missing'"));
   EXPECT_EQ(Sim::lookupObjectOf<SimGroup>("MissionGroup")->size(), 5u);

   // With the lock set the copies are made but not selected.
   editor->selectionLocked = true;
   select({"RockA"});
   eval("EWorldEditor.pasteSelection();");
   EXPECT_EQ(selection->size(), 1u);
   EXPECT_EQ(selection->first(), scene("RockA"));
}

TEST_F(WorldEditorTest, CommandsWithoutTheUndoManagerOrMissionGroupFail)
{
   select({"RockA"});
   eval("EUndoManager.delete();");
   Capture capture;
   eval("EWorldEditor.cutSelection(); EWorldEditor.pasteSelection(); EWorldEditor.addUndoState();");
   EXPECT_TRUE(capture.contains("WorldEditor::cutSelection() - EUndoManager not found!"));
   EXPECT_TRUE(capture.contains("WorldEditor::pasteSelection() - EUndoManager not found!"));
   EXPECT_TRUE(capture.contains("WorldEditor::createUndo() - EUndoManager not found!"));
   EXPECT_NE(Sim::lookupObject("RockA"), nullptr);
}

TEST_F(WorldEditorTest, AlignmentsMoveToTheReference)
{
   // World boxes with maxima on x of 5, 9 and 7 (half extent 1).
   const Point3F positions[3] = {{4, 0, 1}, {8, 3, 2}, {6, -2, 3}};
   const char* names[3] = {"RockA", "RockB", "RockC"};
   struct Case
   {
      const char* script;
      Point3F expected[3];
   };
   const Case cases[] = {
       {"EWorldEditor.alignByBounds(0);", {{8, 0, 1}, {8, 3, 2}, {8, -2, 3}}},
       {"EWorldEditor.alignByBounds(3);", {{4, 0, 1}, {4, 3, 2}, {4, -2, 3}}},
       {"EWorldEditor.alignByBounds(5);", {{4, 0, 1}, {8, 3, 1}, {6, -2, 1}}},
       {"EWorldEditor.alignByAxis(2);", {{4, 0, 1}, {8, 3, 1}, {6, -2, 1}}},
       {"EWorldEditor.alignByAxis(1);", {{4, 0, 1}, {8, 0, 2}, {6, 0, 3}}},
   };
   UndoManager* undo = Sim::lookupObjectOf<UndoManager>("EUndoManager");
   for (const Case& c : cases)
   {
      for (U32 i = 0; i < 3; i++)
      {
         MatrixF m;
         m.setPosition(positions[i]);
         scene(names[i])->setTransform(m);
      }
      select({"RockA", "RockB", "RockC"});
      const std::string before = missionText();
      eval(c.script);
      const std::string after = missionText();
      for (U32 i = 0; i < 3; i++)
         expectNear(scene(names[i])->transformPosition(), c.expected[i], std::string(c.script) + names[i]);
      undo->undo();
      EXPECT_EQ(missionText(), before) << c.script;
      undo->redo();
      EXPECT_EQ(missionText(), after) << c.script;
   }
   Capture capture;
   eval("EWorldEditor.alignByAxis(3); EWorldEditor.alignByBounds(-1);");
   EXPECT_TRUE(capture.contains("worldEditor.alignByAxis: invalid axis '3'"));
   EXPECT_TRUE(capture.contains("worldEditor.alignByBounds: invalid bounds axis '-1'"));
}

TEST_F(WorldEditorTest, TransformSelectionAppliesEachKindAndRecordsIt)
{
   struct Case
   {
      const char* what;
      const char* args;
      Point3F positionA;
      Point3F scaleA;
   };
   // RockA at (0,0,0), RockB at (4,0,0): centroid (2,0,0).
   const Case cases[] = {
       {"relative move", "1, \"1 2 3\", 1, 0, \"\", 0, 0, 0, \"\", 0, 0", {1, 2, 3}, {1, 1, 1}},
       {"absolute move", "1, \"10 0 0\", 0, 0, \"\", 0, 0, 0, \"\", 0, 0", {8, 0, 0}, {1, 1, 1}},
       {"absolute world rotation does nothing",
        "0, \"\", 0, 1, \"0 0 1\", 0, 0, 0, \"\", 0, 0",
        {0, 0, 0},
        {1, 1, 1}},
       {"scale about the centroid", "0, \"\", 0, 0, \"\", 0, 0, 1, \"2 2 2\", 1, 0", {-2, 0, 0}, {2, 2, 2}},
       {"local scale", "0, \"\", 0, 0, \"\", 0, 0, 1, \"3 1 1\", 0, 1", {0, 0, 0}, {3, 1, 1}},
       {"size", "0, \"\", 0, 0, \"\", 0, 0, 2, \"4 2 2\", 0, 0", {0, 0, 0}, {2, 1, 1}},
   };
   UndoManager* undo = Sim::lookupObjectOf<UndoManager>("EUndoManager");
   for (const Case& c : cases)
   {
      scene("RockA")->setTransform(MatrixF());
      scene("RockA")->setScale(Point3F(1, 1, 1));
      MatrixF b;
      b.setPosition(Point3F(4, 0, 0));
      scene("RockB")->setTransform(b);
      scene("RockB")->setScale(Point3F(1, 1, 1));
      select({"RockA", "RockB"});
      const std::string before = missionText();
      const U32 count = undo->undoStack().size();
      eval((std::string("EWorldEditor.transformSelection(") + c.args + ");").c_str());
      expectNear(scene("RockA")->transformPosition(), c.positionA, c.what);
      expectNear(scene("RockA")->getScale(), c.scaleA, c.what);
      EXPECT_EQ(undo->undoStack().size(), count + 1) << c.what;
      EXPECT_NE(log().find("endDrag RockA;"), std::string::npos) << c.what;
      undo->undo();
      EXPECT_EQ(missionText(), before) << c.what;
   }
}

TEST_F(WorldEditorTest, ASizeChangeStopsAtAMemberWithGlobalBounds)
{
   // RockA at (0,0,0), RockB at (4,0,0) with global bounds: the move happens and is recorded, the
   // size change and everything after it (re-applying the transforms, the callbacks) do not.
   scene("RockA")->setTransform(MatrixF());
   MatrixF b;
   b.setPosition(Point3F(4, 0, 0));
   scene("RockB")->setTransform(b);
   scene("RockB")->useGlobalBounds();
   select({"RockA", "RockB"});
   UndoManager* undo = Sim::lookupObjectOf<UndoManager>("EUndoManager");
   const U32 count = undo->undoStack().size();
   eval("EWorldEditor.transformSelection(1, \"1 0 0\", 1, 0, \"\", 0, 0, 2, \"4 2 2\", 0, 0);");
   expectNear(scene("RockA")->transformPosition(), Point3F(1, 0, 0), "moved");
   expectNear(scene("RockA")->getScale(), Point3F(1, 1, 1), "not resized");
   EXPECT_EQ(undo->undoStack().size(), count + 1);
   EXPECT_EQ(log().find("endDrag"), std::string::npos) << log();
}

TEST_F(WorldEditorTest, CommandsWithoutMissionGroupChangeNothing)
{
   // The cut without an undo manager has still filled the copy buffer.
   select({"RockA"});
   eval("EUndoManager.delete(); EWorldEditor.cutSelection();");
   EXPECT_EQ(eval("return EWorldEditor.canPasteSelection();"), "1");
   eval("new UndoManager(EUndoManager);");

   SimGroup* mission = Sim::lookupObjectOf<SimGroup>("MissionGroup");
   ASSERT_NE(mission, nullptr);
   mission->assignName("Elsewhere");
   Capture capture;
   eval("EWorldEditor.pasteSelection(); EWorldEditor.hideSelection(true);"
        "EWorldEditor.makeSelectionPrefab(\"x.prefab\");");
   EXPECT_TRUE(capture.contains("WorldEditor::pasteSelection() - MissionGroup not found"));
   EXPECT_EQ(mission->size(), 3u) << "nothing pasted";
   select({"RockA"});
   eval("EWorldEditor.hideSelection(true); EWorldEditor.makeSelectionPrefab(\"x.prefab\");");
   EXPECT_FALSE(scene("RockA")->isMarkedHidden());
   EXPECT_TRUE(capture.contains("WorldEditor::makeSelectionPrefab - Could not find MissionGroup."));
   EXPECT_NE(Sim::lookupObject("RockA"), nullptr);
   mission->assignName("MissionGroup");
}

TEST_F(WorldEditorTest, HideLockAndResetsActOnTheSelection)
{
   eval("new SceneObject(Outside);");
   select({"RockA", "Outside"});
   eval("EWorldEditor.hideSelection(true); EWorldEditor.lockSelection(true);");
   EXPECT_TRUE(scene("RockA")->isMarkedHidden());
   EXPECT_FALSE(scene("Outside")->isMarkedHidden()) << "outside MissionGroup";
   EXPECT_TRUE(scene("Outside")->isMarkedLocked());
   eval("EWorldEditor.hideObject(Outside, true);");
   EXPECT_TRUE(scene("Outside")->isMarkedHidden());

   MatrixF turned(EulerAnglesF(0.3f, 0, 1.0f));
   turned.setPosition(Point3F(1, 2, 3));
   scene("RockA")->setTransform(turned);
   scene("RockA")->setScale(Point3F(2, 3, 4));
   eval("EWorldEditor.resetSelectedRotation(); EWorldEditor.resetSelectedScale();");
   MatrixF expected;
   expected.setPosition(Point3F(1, 2, 3));
   EXPECT_TRUE(scene("RockA")->transformRef() == expected);
   expectNear(scene("RockA")->getScale(), Point3F(1, 1, 1), "scale reset");
}

TEST_F(WorldEditorTest, MakeSelectionPrefabReplacesTheObjectsAndUndoes)
{
   MatrixF a;
   a.setPosition(Point3F(10, 0, 0));
   scene("RockB")->setTransform(a);
   MatrixF b;
   b.setPosition(Point3F(12, 0, 0));
   scene("RockC")->setTransform(b);
   select({"RockB", "RockC"});
   const std::string before = missionText();
   const std::string file = gameFile("rocks.prefab");
   eval((std::string("EWorldEditor.makeSelectionPrefab(\"") + file + "\");").c_str());
   EXPECT_EQ(Sim::lookupObject("RockB"), nullptr);
   ASSERT_EQ(selection->size(), 1u);
   Prefab* prefab = dynamic_cast<Prefab*>(selection->first());
   ASSERT_NE(prefab, nullptr);
   expectNear(prefab->transformPosition(), Point3F(11, 0, 0), "prefab at the centroid");
   ASSERT_EQ(prefab->childCount(), 2u);

   // The file holds two unnamed objects about the centroid and passes the declaration check.
   std::string text;
   {
      std::FILE* in = std::fopen(file.c_str(), "r");
      ASSERT_NE(in, nullptr);
      char buffer[4096];
      const size_t n = std::fread(buffer, 1, sizeof(buffer), in);
      std::fclose(in);
      text.assign(buffer, n);
   }
   S32 line = 0;
   EXPECT_TRUE(Prefab::isPrefabDeclaration(text.c_str(), file.c_str(), line)) << text;
   EXPECT_EQ(text.find("RockB"), std::string::npos);
   EXPECT_NE(text.find("\"-1 0 0\""), std::string::npos) << text;
   EXPECT_NE(text.find("\"1 0 0\""), std::string::npos) << text;

   const std::string after = missionText();
   UndoManager* undo = Sim::lookupObjectOf<UndoManager>("EUndoManager");
   undo->undo();
   EXPECT_EQ(missionText(), before);
   undo->redo();
   EXPECT_EQ(missionText(), after);
}

TEST_F(WorldEditorTest, AFailedPrefabWriteLeavesTheObjectsAsTheyWere)
{
   MatrixF a;
   a.setPosition(Point3F(10, 0, 0));
   scene("RockA")->setTransform(a);
   select({"RockA", "RockB"});
   const std::string before = missionText();
   Capture capture;
   eval("EWorldEditor.makeSelectionPrefab(\"/proc/no/such/dir/rocks.prefab\");");
   EXPECT_EQ(missionText(), before);
   EXPECT_NE(Sim::lookupObject("RockA"), nullptr);
   EXPECT_EQ(scene("RockA")->getGroup(), Sim::lookupObject("MissionGroup"));
   EXPECT_EQ(selection->size(), 2u);
   EXPECT_TRUE(capture.contains("rocks.prefab"));
   eval("EWorldEditor.clearSelection(); EWorldEditor.makeSelectionPrefab(\"x.prefab\");");
   EXPECT_TRUE(capture.contains("WorldEditor::makeSelectionPrefab - Nothing selected."));
}

TEST_F(WorldEditorTest, ExplodingAPrefabUndoesAndRedoes)
{
   select({"RockB", "RockC"});
   eval((std::string("EWorldEditor.makeSelectionPrefab(\"") + gameFile("rocks.prefab") + "\");").c_str());
   ASSERT_EQ(selection->size(), 1u);
   const std::string before = missionText();
   const SimObjectId prefabId = selection->first()->getId();
   eval("EWorldEditor.explodeSelectedPrefab();");
   ASSERT_EQ(selection->size(), 1u);
   EXPECT_NE(dynamic_cast<SimGroup*>(selection->first()), nullptr);
   EXPECT_STREQ(selection->first()->getName(), "prefab_exploded");
   EXPECT_EQ(Sim::objectById(prefabId), nullptr);
   const std::string after = missionText();
   EXPECT_NE(after, before);
   UndoManager* undo = Sim::lookupObjectOf<UndoManager>("EUndoManager");
   undo->undo();
   EXPECT_EQ(missionText(), before);
   // The prefab is back under its id with its children from the file; the exploded group is gone.
   Prefab* back = dynamic_cast<Prefab*>(Sim::objectById(prefabId));
   ASSERT_NE(back, nullptr);
   EXPECT_EQ(back->childCount(), 2u);
   EXPECT_EQ(Sim::lookupObject("prefab_exploded"), nullptr);
   undo->redo();
   EXPECT_EQ(missionText(), after);
   EXPECT_NE(dynamic_cast<SimGroup*>(Sim::lookupObject("prefab_exploded")), nullptr);
   EXPECT_EQ(Sim::objectById(prefabId), nullptr);
   undo->undo();
   EXPECT_EQ(missionText(), before);
}

TEST_F(WorldEditorTest, PolyhedralObjectsTurnIntoConvexShapesAndBack)
{
   eval("new OcclusionVolume(Box) { position = \"1 2 3\"; scale = \"2 2 2\"; };");
   ASSERT_NE(Sim::lookupObject("Box"), nullptr);
   const std::string id = eval("return EWorldEditor.createConvexShapeFrom(Box);");
   ConvexShape* shape = Sim::lookupObjectOf<ConvexShape>(id.c_str());
   ASSERT_NE(shape, nullptr) << id;
   EXPECT_EQ(shape->surfaces().size(), 6u);
   expectNear(shape->transformPosition(), Point3F(1, 2, 3), "shape position");
   expectNear(shape->getScale(), Point3F(2, 2, 2), "shape scale");

   const std::string back = eval(
       (std::string("return EWorldEditor.createPolyhedralObject(\"OcclusionVolume\", ") + id + ");").c_str());
   ScenePolyhedralSpace* volume = Sim::lookupObjectOf<ScenePolyhedralSpace>(back.c_str());
   ASSERT_NE(volume, nullptr) << back;
   EXPECT_EQ(volume->getPolyhedron().planeList.size(), 6u);
   expectNear(volume->transformPosition(), Point3F(1, 2, 3), "volume position");
   expectNear(shape->getScale(), Point3F(2, 2, 2), "the provider gets its scale back");

   struct Case
   {
      const char* script;
      const char* error;
   };
   const Case cases[] = {
       {"return EWorldEditor.createConvexShapeFrom(NoSuchObject);",
        "WorldEditor::createConvexShapeFrom - Invalid object"},
       {"return EWorldEditor.createConvexShapeFrom(RockA);",
        "WorldEditor::createConvexShapeFrom - Not a polyhedral object!"},
       {"return EWorldEditor.createPolyhedralObject(\"OcclusionVolume\", NoSuchObject);",
        "WorldEditor::createPolyhedralObject - Invalid geometry provider!"},
       {"return EWorldEditor.createPolyhedralObject(\"\", Box);",
        "WorldEditor::createPolyhedralObject - Invalid class name"},
       {"return EWorldEditor.createPolyhedralObject(\"NoSuchClass\", Box);",
        "WorldEditor::createPolyhedralObject - No such class: NoSuchClass"},
       {"return EWorldEditor.createPolyhedralObject(\"ScriptObject\", Box);",
        "WorldEditor::createPolyhedralObject - No such class: ScriptObject"},
       {"return EWorldEditor.createPolyhedralObject(\"OcclusionVolume\", RockA);",
        "WorldEditor::createPolyhedralObject - Failed to extract geometry!"},
   };
   for (const Case& c : cases)
   {
      Capture capture;
      const std::string result = eval(c.script);
      EXPECT_EQ(result, "") << c.script;
      EXPECT_TRUE(capture.contains(c.error)) << c.script;
   }
}

// --- callbacks that delete ------------------------------------------------------------------------

TEST_F(WorldEditorTest, CallbacksMayDeleteObjectsAndTheEditor)
{
   // An "onUnSelect" that deletes the other members while the selection is cleared.
   select({"RockA", "RockB", "RockC"});
   eval("function EWorldEditor::onUnSelect(%this, %id) { if (isObject(RockB)) RockB.delete(); }");
   eval("EWorldEditor.clearSelection();");
   EXPECT_TRUE(selection->empty());

   // An "onClick" that deletes the editor ends the event.
   eval("function EWorldEditor::onClick(%this, %id) { %this.delete(); }");
   SimObjectPtr<WorldEditor> ref(editor);
   click(screenX(0), 200);
   EXPECT_FALSE(ref);
}

TEST_F(WorldEditorTest, ADeletedGizmoProfileLeavesTheMouseHarmless)
{
   select({"RockA"});
   look();
   eval("EGizmoProfile.delete();");
   editor->on3DMouseMove(at(250, 200));
   editor->on3DMouseDown(at(250, 200));
   editor->on3DMouseDragged(at(270, 200));
   editor->on3DMouseUp(at(270, 200));
   expectNear(scene("RockA")->transformPosition(), Point3F(0, 0, 0), "nothing moves without a profile");
}

TEST_F(WorldEditorTest, MountRelativeKeepsTheMountedObjectWhereItIs)
{
   MatrixF b;
   b.setPosition(Point3F(4, 0, 0));
   scene("RockB")->setTransform(b);
   eval("EWorldEditor.mountRelative(RockA, RockB);");
   EXPECT_EQ(scene("RockB")->mountParent(), scene("RockA"));
   expectNear(scene("RockB")->transformPosition(), Point3F(4, 0, 0), "mounted in place");
   eval("EWorldEditor.mountRelative(RockA, NoSuchObject);");
}

TEST_F(WorldEditorTest, AnEditorDeletedDuringSelectionChangesStops)
{
   eval("new WorldEditorSelection(SetA); SetA.add(RockA); SetA.add(RockB);"
        "function EWorldEditor::onSelect(%this, %id) { $count++; %this.delete(); }");
   Con::writeVariable("$count", "0");
   SimObjectPtr<WorldEditor> ref(editor);
   eval("EWorldEditor.setActiveSelection(SetA);");
   EXPECT_FALSE(ref);
   EXPECT_EQ(Con::readVariable("$count"), std::string("1"));
}
TEST(WorldEditorBoxTest, TheLaidOutPlanesAnswerAsTheFrustumDoes)
{
   // Perspective and orthographic frustums, turned and moved, against boxes inside, outside and
   // across their planes, flat boxes and boxes reaching far; the walks' test must agree every time.
   MRandomLCG random(2024);
   auto uniform = [&](F32 lo, F32 hi) { return lo + (hi - lo) * random.randomUnit(); };
   U32 met = 0, missed = 0, inside = 0;
   for (U32 round = 0; round < 40; round++)
   {
      const MatrixF camera(EulerAnglesF(uniform(-3, 3), uniform(-3, 3), uniform(-3, 3)),
                           Point3F(uniform(-20, 20), uniform(-20, 20), uniform(-20, 20)));
      const bool ortho = round % 3 == 0;
      const F32 side = ortho ? uniform(1, 30) : uniform(0.05f, 1);
      const ViewFrustum frustum(ortho, -side * uniform(0.2f, 1.5f), side * uniform(0.2f, 1.5f), side,
                                -side * uniform(0.2f, 1.5f), uniform(0.1f, 2), uniform(50, 500), camera);
      WorldEditor::BoxPlanes planes;
      WorldEditor::layBoxPlanes(frustum, &planes);
      for (U32 k = 0; k < 200; k++)
      {
         const Point3F centre(uniform(-200, 200), uniform(-200, 200), uniform(-200, 200));
         Point3F half(uniform(0, 10), uniform(0, 10), uniform(0, 10));
         if (k % 7 == 0)
            half.z = 0;
         if (k % 11 == 0)
            half.x = 1e6f;
         const Box3F box(centre - half, centre + half);
         const bool expected = WorldEditor::boxMeetsFrustum(box, frustum);
         ASSERT_EQ(WorldEditor::boxMeetsPlanes(box, planes), expected) << "round " << round << ", box " << k;
         (expected ? met : missed)++;
         // The rubber band's test: outside as the frustum says, inside when every corner is.
         bool cornersInside = true;
         for (U32 corner = 0; corner < 8; corner++)
            for (U32 i = 0; i < ViewFrustum::PlaneCount; i++)
               if (frustum.getPlanes()[i].distToPlane(
                       Point3F(corner & 1 ? box.maxExtents.x : box.minExtents.x,
                               corner & 2 ? box.maxExtents.y : box.minExtents.y,
                               corner & 4 ? box.maxExtents.z : box.minExtents.z)) < 0.0f)
                  cornersInside = false;
         for (bool nearFirst : {false, true})
         {
            const WorldEditor::BoxSide side = WorldEditor::boxSideOfPlanes(box, planes, nearFirst);
            ASSERT_EQ(side == WorldEditor::BoxOutside, !expected)
                << "round " << round << ", box " << k << ", near first " << nearFirst;
            ASSERT_EQ(side == WorldEditor::BoxInside, cornersInside)
                << "round " << round << ", box " << k << ", near first " << nearFirst;
         }
         if (cornersInside)
            inside++;
      }
   }
   EXPECT_GT(met, 100u);
   EXPECT_GT(missed, 100u);
   EXPECT_GT(inside, 20u);
}
} // namespace WorldEditorTests
