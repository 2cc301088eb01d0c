// The world editor drawn on OpenGL (SDL's offscreen driver) through the canvas, in a 128 x 128 view
// at the canvas's corner over a black backdrop, with a perspective camera 10 units in front of the
// objects: icons with their distance fade and hover highlight, the icon records that picking uses,
// brackets and the selection box, the mouse pop-up of a drag, the rubber band, and mouse input pushed as SDL
// events (a click, a rubber band over two objects, a gizmo drag that moves an object and undoes), and a drop
// at the screen centre of a view that does not stand at the canvas corner.

#include "gui/worldEditor/worldEditor.h"
#include "gui/worldEditor/worldEditorTestSupport.h"

#include "gui/containers/guiCursorShape.h"
#include "gui/guiInputTestSupport.h"
#include "gui/guiPixelFixture.h"
#include "gui/worldEditor/worldEditorSelection.h"
#include "lighting/common/decalTestSupport.h"
#include "scene/sceneManager.h"
#include "scene/sceneObject.h"
#include "util/undo.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace WorldEditorGLTests
{
using GLTest::Rgb;

using WorldEditorTest::CameraWorldEditor;

Rgb pixel(GBitmap* image, S32 x, S32 y)
{
   const U8* p = image->getAddress(U32(x), U32(y));
   return Rgb{p[0], p[1], p[2]};
}

/// Whether some pixel of the square of half-size 'reach' around (x, y) has the colour.
bool nearbyHas(GBitmap* image, S32 x, S32 y, const Rgb& color, S32 reach = 1, int tolerance = 2)
{
   for (S32 dy = -reach; dy <= reach; dy++)
      for (S32 dx = -reach; dx <= reach; dx++)
      {
         const S32 px = x + dx;
         const S32 py = y + dy;
         if (px >= 0 && py >= 0 && px < S32(image->getWidth()) && py < S32(image->getHeight()) &&
             GuiTest::near(pixel(image, px, py), color, tolerance))
            return true;
      }
   return false;
}

class WorldEditorGLTest : public GuiTest::GuiPixelFixture
{
protected:
   void makeProfiles() override
   {
      SceneManager::createGlobal();
      for (const char* name : {"SelectHandle", "DefaultHandle", "LockedHandle"})
         writeImage(std::string("tools/worldEditor/images/") + name + ".png",
                    {"-size", "16x16", "xc:rgba(255,255,255,255)"});
      eval(
          "new GuiControlProfile(EditViewProfile) { modal = true; canKeyFocus = true; };"
          "new GizmoProfile(EGizmoProfile) { screenLength = 30; renderPlane = false; renderInfoText = false; "
          "};"
          "new UndoManager(EUndoManager);"
          "new RenderPassManager(DiffuseRenderPassManager);"
          "new SimGroup(MissionGroup) {"
          "   new SceneObject(RockA) { position = \"0 0 0\"; };"
          "   new SceneObject(RockB) { position = \"4 0 0\"; };"
          "};"
          "new WorldEditorSelection(ESelection);"
          "$log = \"\";"
          "function EWorldEditor::onSelect(%this, %id) { $log = $log @ \"select \" @ %id.getName() @ \";\"; }"
          "function EWorldEditor::onClick(%this, %id) { $log = $log @ \"click \" @ %id.getName() @ \";\"; }"
          "function EWorldEditor::onMultiSelect(%this, %set, %add) { $log = $log @ \"multi \" @ %add @ "
          "\";\"; }");
      for (const char* name : {"RockA", "RockB"})
      {
         SceneObject* object = Sim::lookupObjectOf<SceneObject>(name);
         object->setObjBox(Box3F(Point3F(-1, -1, -1), Point3F(1, 1, 1)));
         object->setTypeMask(StaticObjectType);
         object->setTransform(object->transformRef());
         object->attachToScene();
      }
   }
   void TearDown() override
   {
      GuiTest::GuiPixelFixture::TearDown();
      SceneManager::destroyGlobal();
   }
   CameraWorldEditor* makeEditor()
   {
      show("");
      auto* editor = new CameraWorldEditor();
      editor->mGizmoProfile = named<GizmoProfile>("EGizmoProfile");
      editor->storeFieldValue(gInternTable->intern("profile"), nullptr, "EditViewProfile");
      editor->camera.setPosition(Point3F(0.0f, -10.0f, 0.0f));
      editor->assignName("EWorldEditor");
      EXPECT_TRUE(editor->registerWithSim());
      named("Screen")->addObject(editor);
      editor->resize(Point2I(0, 0), Point2I(128, 128));
      editor->setActiveSelection(Sim::lookupObjectOf<WorldEditorSelection>("ESelection"));
      Con::writeVariable("$log", "");
      return editor;
   }
   static Point2I screenOf(WorldEditor* editor, const Point3F& world)
   {
      Point3F screen;
      editor->project(world, &screen);
      return Point2I(S32(screen.x), S32(screen.y));
   }
   SceneObject* scene(const char* name) { return Sim::lookupObjectOf<SceneObject>(name); }
   std::string log() { return Con::readVariable("$log"); }
};

TEST_F(WorldEditorGLTest, IconsFadeWithDistanceAndBrightenUnderTheMouse)
{
   CameraWorldEditor* editor = makeEditor();
   editor->renderObjText = false;
   struct Case
   {
      const char* what;
      bool fade;
      bool hovered;
      int grey;
   };
   // The icon stands 10 units from the camera; fading starts at 8: 255 - 2 / 10 * 255 = 204.
   const Case cases[] = {
       {"faded", true, false, 204},
       {"not faded", false, false, 255},
       {"faded and hovered", true, true, 254},
   };
   for (const Case& c : cases)
   {
      editor->fadeIcons = c.fade;
      editor->hitObject = c.hovered ? scene("RockA") : nullptr;
      frame();
      const Point2I a = screenOf(editor, Point3F(0, 0, 0));
      ASSERT_NEAR(a.x, 64, 1);
      expect({{a.x - 6, a.y + 5, Rgb{c.grey, c.grey, c.grey}, "icon of RockA"},
              {a.x - 10, a.y, Rgb{0, 0, 0}, "left of the icon"}},
             c.what);
   }
   // The icons drawn are recorded for picking, nearest first.
   ASSERT_EQ(editor->iconEntries.size(), 2u);
   EXPECT_EQ(editor->iconEntries[0].rect.extent, Point2I(16, 16));
   Gui3DMouseEvent event;
   event.mousePoint = Point2I(60, 60);
   EXPECT_EQ(editor->pickObject(event), scene("RockA"));
   const Point2I b = screenOf(editor, Point3F(4, 0, 0));
   event.mousePoint = b;
   EXPECT_EQ(editor->pickObject(event), scene("RockB"));
}

TEST_F(WorldEditorGLTest, FarIconsFadeOutAndModeNoneRecordsTheHoveredIconTwice)
{
   CameraWorldEditor* editor = makeEditor();
   editor->fadeIcons = true;
   editor->fadeIconsDist = 8.0f;
   editor->renderObjText = false;
   // RockB moved 30 units from the camera: 255 - 22 / 10 * 255 is below zero.
   MatrixF far;
   far.setPosition(Point3F(0, 20, 0));
   scene("RockB")->setTransform(far);
   frame();
   ASSERT_EQ(editor->iconEntries.size(), 2u);
   for (const WorldEditor::IconEntry& entry : editor->iconEntries)
      EXPECT_EQ(entry.alpha, entry.object.get() == scene("RockB") ? 0 : 204) << entry.object->getName();

   // With the gizmo mode None the label pass draws the hovered icon again and records it again.
   editor->renderObjText = true;
   editor->hitObject = scene("RockA");
   editor->getGizmoProfile()->mode = NoneMode;
   frame();
   U32 entriesOfA = 0;
   for (const WorldEditor::IconEntry& entry : editor->iconEntries)
      if (entry.object.get() == scene("RockA"))
         entriesOfA++;
   EXPECT_EQ(entriesOfA, 2u);
   EXPECT_EQ(editor->iconEntries.size(), 3u);
}

TEST_F(WorldEditorGLTest, ASelectedObjectShowsBracketsAndTheGizmoInsteadOfItsIcon)
{
   CameraWorldEditor* editor = makeEditor();
   editor->fadeIcons = false;
   editor->renderObjText = false;
   editor->selectObject(scene("RockB"));
   std::unique_ptr<GBitmap> image(frame());
   ASSERT_NE(image, nullptr);
   // The front corners of RockB's box at y = -1: brackets in objSelectColor.
   const Rgb red{255, 0, 0};
   const Point2I topLeft = screenOf(editor, Point3F(3, -1, 1));
   const Point2I bottomRight = screenOf(editor, Point3F(5, -1, -1));
   EXPECT_TRUE(nearbyHas(image.get(), topLeft.x, topLeft.y, red, 2, 60)) << "bracket at the top left";
   EXPECT_TRUE(nearbyHas(image.get(), bottomRight.x, bottomRight.y, red, 2, 60))
       << "bracket at the bottom right";
   // A bracket runs a tenth of the edge: the bottom front edge is dark a third of the way along
   // (its middle lies in front of a far corner's bracket).
   const Point2I alongEdge = screenOf(editor, Point3F(3.6f, -1, -1));
   EXPECT_FALSE(nearbyHas(image.get(), alongEdge.x, alongEdge.y, red, 1, 60)) << "no full edge";
   // Only RockA's icon is recorded; RockB carries the gizmo.
   ASSERT_EQ(editor->iconEntries.size(), 1u);
   EXPECT_EQ(editor->iconEntries[0].object.get(), scene("RockA"));

   // A scaled object's brackets sit at the corners of its scaled box.
   scene("RockB")->setScale(Point3F(2, 2, 2));
   image = frame();
   const Point2I scaledTopLeft = screenOf(editor, Point3F(2, -2, 2));
   EXPECT_TRUE(nearbyHas(image.get(), scaledTopLeft.x, scaledTopLeft.y, red, 2, 60))
       << "bracket at the scaled box's top left";
   scene("RockB")->setScale(Point3F(1, 1, 1));

   // Without boxes the brackets go, the gizmo stays.
   editor->renderSelectionBox = false;
   image = frame();
   EXPECT_FALSE(nearbyHas(image.get(), topLeft.x, topLeft.y, red, 2, 60)) << "no bracket";
}

TEST_F(WorldEditorGLTest, TwoSelectedObjectsShowIconsAndTheSelectionBox)
{
   CameraWorldEditor* editor = makeEditor();
   editor->fadeIcons = false;
   editor->renderObjText = false;
   editor->selectObject(scene("RockA"));
   editor->selectObject(scene("RockB"));
   std::unique_ptr<GBitmap> image(frame());
   ASSERT_NE(image, nullptr);
   EXPECT_EQ(editor->iconEntries.size(), 2u);
   // The far top edge of the union box (x -1..5 at y = 1, z = 1) in the selection box colour.
   const Point2I edge = screenOf(editor, Point3F(2, 1, 1));
   EXPECT_TRUE(nearbyHas(image.get(), edge.x, edge.y, Rgb{255, 255, 0}, 1, 60)) << "selection box edge";
}

TEST_F(WorldEditorGLTest, TheMousePopupShowsTheDragsNumbersUnderTheMouse)
{
   CameraWorldEditor* editor = makeEditor();
   editor->fadeIcons = false;
   editor->renderObjText = false;
   editor->selectObject(scene("RockA"));
   editor->getGizmoProfile()->renderInfoText = true;
   editor->lastMouseEvent.mousePoint = Point2I(64, 90);
   editor->popupBackgroundColor = ColorI(0, 0, 255, 255);
   editor->popupTextColor = ColorI(255, 0, 255, 255);
   const Rgb background{0, 0, 255};
   // The background starts 11 rows below the mouse, the text a row lower.
   const auto textShown = [&](GBitmap* image)
   {
      for (S32 y = 102; y < 120; y++)
         for (S32 x = 16; x < 112; x++)
         {
            // Glyph edges blend into what lies behind: red marks the text.
            const Rgb c = pixel(image, x, y);
            if (c.r > 128 && c.g < 64)
               return true;
         }
      return false;
   };
   const struct
   {
      const char* what;
      bool down, dragged;
      GizmoMode mode;
      bool backgroundDrawn, popupShown;
   } cases[] = {
       {"a move drag", true, true, MoveMode, true, true},
       {"a move drag without background", true, true, MoveMode, false, true},
       {"a press without drag", true, false, MoveMode, true, false},
       {"a drag with the button up", false, true, MoveMode, true, false},
       {"a rotate drag with nothing hovered", true, true, RotateMode, true, false},
       {"a drag in mode None", true, true, NoneMode, true, false},
   };
   for (const auto& row : cases)
   {
      editor->mouseDown = row.down;
      editor->mouseDragged = row.dragged;
      editor->getGizmoProfile()->mode = row.mode;
      editor->renderPopupBackground = row.backgroundDrawn;
      std::unique_ptr<GBitmap> image(frame());
      ASSERT_NE(image, nullptr) << row.what;
      EXPECT_EQ(GuiTest::near(pixel(image.get(), 64, 101), background, 2),
                row.popupShown && row.backgroundDrawn)
          << row.what;
      EXPECT_FALSE(GuiTest::near(pixel(image.get(), 64, 99), background, 2)) << row.what;
      EXPECT_EQ(textShown(image.get()), row.popupShown) << row.what;
   }
}

/// The pixels of the frame whose colour is the path's green over black.
int pathPixels(GBitmap* image)
{
   int count = 0;
   for (S32 y = 0; y < 128; y++)
      for (S32 x = 0; x < 128; x++)
         if (GuiTest::near(pixel(image, x, y), Rgb{0, 100, 0}, 3))
            count++;
   return count;
}

TEST_F(WorldEditorGLTest, SelectedPathsAreDrawnAsChainsOfArrows)
{
   CameraWorldEditor* editor = makeEditor();
   editor->renderObjHandle = false;
   editor->renderObjText = false;
   // Markers turned so that their arrows face the camera.
   eval("new Path(Loop) { isLooping = true;"
        "   new Marker(M0) { position = \"-3 0 -2\"; rotation = \"1 0 0 90\"; seqNum = 0; };"
        "   new Marker(M1) { position = \"3 0 -2\"; rotation = \"1 0 0 90\"; seqNum = 1; };"
        "   new Marker(M2) { position = \"0 0 3\"; rotation = \"1 0 0 90\"; seqNum = 2; };"
        "};"
        "new Path(Lone) { new Marker(L0) { position = \"0 0 0\"; rotation = \"1 0 0 90\"; }; };"
        "MissionGroup.add(Loop); MissionGroup.add(Lone);");
   ASSERT_NE(Sim::lookupObject("Loop"), nullptr);
   std::unique_ptr<GBitmap> image(frame());
   EXPECT_EQ(pathPixels(image.get()), 0) << "no path is selected";
   Sim::lookupObject("M1")->markSelected(true);
   image = frame();
   EXPECT_GT(pathPixels(image.get()), 20) << "the looping path";
   // The loop closes: arrows run on from the last marker back round to the second, where an open
   // path ends at the last marker with fewer of them.
   const int looping = pathPixels(image.get());
   eval("Loop.isLooping = false;");
   image = frame();
   EXPECT_GT(pathPixels(image.get()), 20) << "the open path";
   EXPECT_LT(pathPixels(image.get()), looping) << "the open path has no closing stretch";
   eval("Loop.isLooping = true;");
   Sim::lookupObject("M1")->markSelected(false);
   Sim::lookupObject("L0")->markSelected(true);
   image = frame();
   EXPECT_EQ(pathPixels(image.get()), 0) << "a path of one marker";
}

TEST_F(WorldEditorGLTest, ARubberBandOverPartOfAShapeCollectsItThroughItsPolygons)
{
   CameraWorldEditor* editor = makeEditor();
   // A convex slab 6 wide and 6 high about (0, 0, 0), built from a box volume; the rocks go away.
   eval("RockA.delete(); RockB.delete();"
        "new OcclusionVolume(Slab) { position = \"0 0 0\"; scale = \"6 2 6\"; };"
        "$shape = EWorldEditor.createConvexShapeFrom(Slab); Slab.delete();");
   SceneObject* shape = Sim::lookupObjectOf<SceneObject>(Con::readVariable("$shape"));
   ASSERT_NE(shape, nullptr);
   frame();
   const Point2I centre = screenOf(editor, Point3F(0, 0, 0));
   const Point2I right = screenOf(editor, Point3F(2.5f, -1, 0));
   struct Case
   {
      const char* what;
      RectI band;
      bool collected;
   };
   const Case cases[] = {
       // Over the shape's right part, away from its centre (and its icon point).
       {"over part of the shape", RectI(centre.x + 8, centre.y - 6, right.x - centre.x - 4, 12), true},
       // Held there another frame, the band keeps what it collected.
       {"still over part of the shape", RectI(centre.x + 8, centre.y - 6, right.x - centre.x - 4, 12), true},
       {"beside the shape", RectI(right.x + 20, centre.y - 6, 10, 12), false},
   };
   for (const Case& c : cases)
   {
      editor->dragRectActive = true;
      editor->dragRect = c.band;
      frame();
      EXPECT_EQ(editor->getDragSelection()->holdsObject(shape), c.collected) << c.what;
   }
   editor->dragRectActive = false;
}

TEST_F(WorldEditorGLTest, RubberBandsCollectBoxesThroughTheirPlacedPolygons)
{
   CameraWorldEditor* editor = makeEditor();
   eval("RockA.delete(); RockB.delete();");
   frame();
   // A box of half size 3 at the origin gives its faces to poly lists. Unturned and unscaled its
   // near face ends at x = 3; turned by 45 degrees about the view axis its corner reaches x = 4.24,
   // and scaled by 1.4 along x its faces reach x = 4.2. The bands keep away from its icon at the
   // centre, so only its polygons can bring it in.
   const Point2I centre = screenOf(editor, Point3F(0, 0, 0));
   const S32 edge = screenOf(editor, Point3F(3, -3, 0)).x;
   const S32 reach = screenOf(editor, Point3F(4.2f, -3, 0)).x;
   ASSERT_GT(reach - edge, 8);
   const RectI beyondEdge(edge + 2, centre.y - 4, reach - edge - 4, 8);
   struct Case
   {
      const char* what;
      F32 turn;
      Point3F scale;
      RectI band;
      bool collected;
   };
   const Case cases[] = {
       {"plain box, band beyond its edge", 0, Point3F(1, 1, 1), beyondEdge, false},
       {"turned box reaching into the band", F32(M_PI / 4), Point3F(1, 1, 1), beyondEdge, true},
       {"scaled box reaching into the band", 0, Point3F(1.4f, 1, 1), beyondEdge, true},
       {"turned and scaled down, short of the band", F32(M_PI / 4), Point3F(0.5f, 1, 0.5f), beyondEdge,
        false},
       // Across the box's right edge no corner lies inside the band: the faces are clipped to it.
       {"band across the box's edge", 0, Point3F(1, 1, 1), RectI(edge - 10, centre.y - 4, 20, 8), true},
       {"band inside the box's front face", 0, Point3F(1, 1, 1), RectI(centre.x + 6, centre.y - 4, 8, 8),
        true},
       {"band of no size inside the face", 0, Point3F(1, 1, 1), RectI(centre.x + 6, centre.y - 4, 0, 0),
        false},
       {"band one pixel wide inside the face", 0, Point3F(1, 1, 1), RectI(centre.x + 6, centre.y - 4, 1, 8),
        false},
   };
   for (const Case& c : cases)
   {
      DecalTest::SolidBox* box = new DecalTest::SolidBox(StaticObjectType);
      box->setObjBox(Box3F(Point3F(-3, -3, -3), Point3F(3, 3, 3)));
      ASSERT_TRUE(box->registerWithSim());
      box->setScale(c.scale);
      box->setTransform(MatrixF(EulerAnglesF(0, c.turn, 0)));
      box->attachToScene();
      editor->dragRectActive = true;
      editor->dragRect = c.band;
      frame();
      WorldEditorSelection* drag = editor->getDragSelection();
      EXPECT_EQ(drag->holdsObject(box), c.collected) << c.what;
      EXPECT_EQ(drag->size(), c.collected ? 1u : 0u) << c.what;
      editor->dragRectActive = false;
      drag->removeAllObjects();
      box->deleteObject();
   }
}

namespace
{
/// A box whose fill deletes another object once.
class DeletingBox : public DecalTest::SolidBox
{
public:
   DeletingBox() : SolidBox(StaticObjectType) {}
   SimObjectPtr<SimObject> victim;
   bool fillPolyList(U32 context, AbstractPolyList* list, const Box3F& box, const SphereF& sphere) override
   {
      if (SimObject* object = victim)
         object->deleteObject();
      return SolidBox::fillPolyList(context, list, box, sphere);
   }
};
} // namespace

TEST_F(WorldEditorGLTest, AnObjectDeletedByALaterFillStaysOutOfTheBand)
{
   CameraWorldEditor* editor = makeEditor();
   eval("RockA.delete(); RockB.delete();");
   frame();
   // The first box is collected, then the second box's fill deletes it.
   auto place = [](DecalTest::SolidBox* box, F32 x)
   {
      box->setObjBox(Box3F(Point3F(-1, -1, -1), Point3F(1, 1, 1)));
      box->registerWithSim();
      MatrixF at;
      at.setPosition(Point3F(x, 0, 0));
      box->setTransform(at);
      box->attachToScene();
   };
   DecalTest::SolidBox* first = new DecalTest::SolidBox(StaticObjectType);
   place(first, -2);
   DeletingBox* second = new DeletingBox;
   place(second, 2);
   second->victim = first;
   SimObjectPtr<SimObject> firstRef(first);
   editor->dragRectActive = true;
   editor->dragRect = RectI(Point2I(0, 0), Point2I(128, 128));
   frame();
   EXPECT_FALSE(firstRef);
   WorldEditorSelection* drag = editor->getDragSelection();
   ASSERT_EQ(drag->size(), 1u);
   EXPECT_EQ(drag->at(0), second);
   editor->dragRectActive = false;
   drag->removeAllObjects();
   second->deleteObject();
}

namespace
{
/// A box whose fill gives its faces and then deletes the box itself.
class SelfDeletingBox : public DecalTest::SolidBox
{
public:
   SelfDeletingBox() : SolidBox(StaticObjectType) {}
   bool fillPolyList(U32 context, AbstractPolyList* list, const Box3F& box, const SphereF& sphere) override
   {
      SolidBox::fillPolyList(context, list, box, sphere);
      deleteObject();
      return true;
   }
};
} // namespace

TEST_F(WorldEditorGLTest, TheBandsSearchStillAsksObjectsWhollyInsideItForPolygons)
{
   CameraWorldEditor* editor = makeEditor();
   frame();
   // The search alone (no icon pass), over the whole view: every object here lies wholly inside it.
   editor->dragRect = RectI(Point2I(0, 0), Point2I(128, 128));
   auto place = [](SceneObject* object, F32 x, bool registered)
   {
      object->setObjBox(Box3F(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f)));
      if (registered)
         object->registerWithSim();
      MatrixF at;
      at.setPosition(Point3F(x, 0, 0));
      object->setTransform(at);
      object->attachToScene();
   };
   WorldEditorSelection* drag = editor->getDragSelection();

   // RockA and RockB give no polygons: their boxes inside the band do not bring them in.
   DecalTest::SolidBox* solid = new DecalTest::SolidBox(StaticObjectType);
   place(solid, -2, true);
   editor->collectRubberBand();
   ASSERT_EQ(drag->size(), 1u) << "only the box giving polygons";
   EXPECT_EQ(drag->at(0), solid);

   // A fill that deletes its own object: the search reads nothing of it afterwards.
   SelfDeletingBox* selfDeleting = new SelfDeletingBox;
   place(selfDeleting, 2, true);
   SimObjectPtr<SimObject> selfRef(selfDeleting);
   editor->collectRubberBand();
   EXPECT_FALSE(selfRef);
   ASSERT_EQ(drag->size(), 1u) << "the box that deleted itself stays out";
   EXPECT_EQ(drag->at(0), solid);

   // Another fill ends an object: the registered box and one never registered both stay in.
   DecalTest::SolidBox* unregistered = new DecalTest::SolidBox(StaticObjectType);
   place(unregistered, 0, false);
   DeletingBox* deleting = new DeletingBox;
   place(deleting, 3, true);
   SimObject* victim = new SimObject;
   victim->registerWithSim();
   deleting->victim = victim;
   editor->collectRubberBand();
   EXPECT_FALSE(deleting->victim);
   EXPECT_EQ(drag->size(), 3u);
   for (SceneObject* object : {static_cast<SceneObject*>(solid), static_cast<SceneObject*>(unregistered),
                               static_cast<SceneObject*>(deleting)})
      EXPECT_TRUE(drag->holdsObject(object));
   drag->removeAllObjects();
   unregistered->detachFromScene();
   delete unregistered;
   solid->deleteObject();
   deleting->deleteObject();

   // An object without an id is held through its fill, also when it gives no polygons and stays
   // out: the hold is given back, so deleting it afterwards frees it at once.
   struct CountedBox : SceneObject
   {
      bool* freed = nullptr;
      ~CountedBox() override { *freed = true; }
   };
   bool freed = false;
   CountedBox* bare = new CountedBox;
   bare->freed = &freed;
   place(bare, 1, false);
   editor->collectRubberBand();
   EXPECT_EQ(drag->size(), 0u);
   bare->detachFromScene();
   bare->deleteObject();
   EXPECT_TRUE(freed) << "the band's hold on an object it left out was never released";
}

TEST_F(WorldEditorGLTest, TheBandLeavesOutGroundPlanesAndIgnoredClassesBetweenOthers)
{
   CameraWorldEditor* editor = makeEditor();
   eval("RockA.delete(); RockB.delete();");
   frame();
   editor->dragRect = RectI(Point2I(0, 0), Point2I(128, 128));
   // A box, the ground plane, another box: the walk meets a class, another, the first again.
   auto solid = [](F32 x)
   {
      DecalTest::SolidBox* box = new DecalTest::SolidBox(StaticObjectType);
      box->setObjBox(Box3F(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f)));
      box->registerWithSim();
      MatrixF at;
      at.setPosition(Point3F(x, 0, 0));
      box->setTransform(at);
      box->attachToScene();
      return box;
   };
   DecalTest::SolidBox* left = solid(-2);
   eval("new GroundPlane(Floor);");
   SimObject* floor = Sim::lookupObject("Floor");
   ASSERT_NE(floor, nullptr);
   DecalTest::SolidBox* right = solid(2);
   WorldEditorSelection* drag = editor->getDragSelection();
   editor->collectRubberBand();
   ASSERT_EQ(drag->size(), 2u) << "the boxes, not the ground plane";
   EXPECT_TRUE(drag->holdsObject(left));
   EXPECT_TRUE(drag->holdsObject(right));
   EXPECT_FALSE(drag->holdsObject(floor));
   // The boxes' class ignored: neither box comes in, before or after the plane.
   eval((std::string("EWorldEditor.ignoreObjClass(\"") + left->getClassName() + "\");").c_str());
   editor->collectRubberBand();
   EXPECT_EQ(drag->size(), 0u);
   eval("EWorldEditor.clearIgnoreList();");
   editor->collectRubberBand();
   EXPECT_EQ(drag->size(), 2u);
   drag->removeAllObjects();
   left->deleteObject();
   right->deleteObject();
   floor->deleteObject();
}

TEST_F(WorldEditorGLTest, AScreenCentreDropLandsOnTheViewsAxisWhereverTheViewStands)
{
   // The view away from the canvas's corner: the drop still aims through its own middle, which
   // the camera looks straight through (to within half a pixel: 0.05 units at 5).
   CameraWorldEditor* editor = makeEditor();
   editor->resize(Point2I(40, 24), Point2I(128, 128));
   frame();
   editor->selectObject(scene("RockB"));
   editor->dropType = WorldEditor::DropAtScreenCenter;
   // Below the maximum the distance frames the selection: its bounds' half diagonal is sqrt(3).
   const F32 framed = editor->calculateViewDistance(std::sqrt(3.0f)) * 0.5f;
   ASSERT_GT(framed, 0.5f);
   ASSERT_LT(framed, 9.0f);
   struct Case
   {
      const char* what;
      F32 scalar;
      F32 maximum;
      F32 distance;
   };
   const Case cases[] = {{"held to the maximum", 100.0f, 5.0f, 5.0f},
                         {"a nearer maximum", 100.0f, 2.5f, 2.5f},
                         {"framing distance", 0.5f, 100.0f, framed}};
   for (const Case& c : cases)
   {
      editor->dropAtScreenCenterScalar = c.scalar;
      editor->dropAtScreenCenterMax = c.maximum;
      MatrixF at;
      at.setPosition(Point3F(4, 0, 0));
      scene("RockB")->setTransform(at);
      editor->dropSelection(true);
      const Point3F p = scene("RockB")->transformPosition();
      EXPECT_NEAR(p.x, 0.0f, 0.05f) << c.what;
      EXPECT_NEAR(p.y, -10.0f + c.distance, 0.05f) << c.what;
      EXPECT_NEAR(p.z, 0.0f, 0.05f) << c.what;
   }
}

// The view answers for the cursor itself: no cursor object, and the canvas's pushed shape becomes
// the editor's, the arrow that every mouse move sets.
TEST_F(WorldEditorGLTest, TheViewShowsTheEditorsCursorShape)
{
   CameraWorldEditor* editor = makeEditor();
   frame();
   GuiCursorShape::show(canvas, 3);
   editor->on3DMouseMove(Gui3DMouseEvent());
   // Only compared: a stale value the call must clear.
   int stale = 0;
   GuiCursor* cursor = reinterpret_cast<GuiCursor*>(&stale);
   bool showCursor = true;
   editor->chooseCursor(cursor, showCursor, Gui3DMouseEvent());
   EXPECT_EQ(cursor, nullptr);
   EXPECT_FALSE(showCursor);
   EXPECT_EQ(canvas->pushedCursorShape(), 0);
   GuiCursorShape::show(canvas, -1);
}

TEST_F(WorldEditorGLTest, MouseInputClicksBandsAndDrags)
{
   CameraWorldEditor* editor = makeEditor();
   editor->fadeIcons = false;
   GuiTest::CanvasInput input;
   input.canvas = canvas;
   input.focus();
   frame();

   // A click on RockA's icon selects it.
   const Point2I a = screenOf(editor, Point3F(0, 0, 0));
   input.moveTo(a.x, a.y);
   input.button(SDL_BUTTON_LEFT, true);
   input.button(SDL_BUTTON_LEFT, false);
   EXPECT_EQ(log(), "select RockA;click RockA;");
   WorldEditorSelection* selection = editor->getActiveSelection();
   ASSERT_EQ(selection->size(), 1u);

   // The 3D ray of the event is the one unproject gives.
   Point3F far;
   editor->unproject(Point3F(F32(a.x), F32(a.y), 1.0f), &far);
   Point3F direction = far - EditTSCtrl::smCamPos;
   direction.normalize();
   EXPECT_NEAR(editor->lastMouseEvent.vec.x, direction.x, 1e-4f);
   EXPECT_NEAR(editor->lastMouseEvent.vec.z, direction.z, 1e-4f);

   // A rubber band from an empty corner over both objects.
   Con::writeVariable("$log", "");
   input.moveTo(4, 30);
   input.button(SDL_BUTTON_LEFT, true);
   input.moveTo(120, 100);
   std::unique_ptr<GBitmap> image(frame());
   EXPECT_TRUE(editor->dragRectActive);
   EXPECT_EQ(editor->getDragSelection()->size(), 2u);
   EXPECT_TRUE(nearbyHas(image.get(), 4, 60, Rgb{255, 255, 0}, 1, 40)) << "rubber band outline";
   input.button(SDL_BUTTON_LEFT, false);
   EXPECT_EQ(log(), "multi 0;click RockA;");
   EXPECT_EQ(selection->size(), 2u);

   // Select RockA alone again, then drag its gizmo's x handle to the right.
   editor->clearSelection();
   editor->selectObject(scene("RockA"));
   frame();
   frame();
   const F32 length = editor->getGizmo()->handleLength;
   ASSERT_GT(length, 0.0f);
   const Point2I handle = screenOf(editor, Point3F(length * 0.8f, 0, 0));
   const Point2I target = screenOf(editor, Point3F(length * 0.8f + 2.0f, 0, 0));
   UndoManager* undo = Sim::lookupObjectOf<UndoManager>("EUndoManager");
   const U32 before = undo->undoStack().size();
   input.moveTo(handle.x, handle.y);
   frame();
   input.button(SDL_BUTTON_LEFT, true);
   input.moveTo((handle.x + target.x) / 2, handle.y);
   input.moveTo(target.x, handle.y);
   input.button(SDL_BUTTON_LEFT, false);
   EXPECT_NEAR(scene("RockA")->transformPosition().x, 2.0f, 0.3f);
   EXPECT_NEAR(scene("RockA")->transformPosition().z, 0.0f, 1e-3f);
   ASSERT_EQ(undo->undoStack().size(), before + 1);
   undo->undo();
   EXPECT_NEAR(scene("RockA")->transformPosition().x, 0.0f, 1e-4f);
}
} // namespace WorldEditorGLTests
