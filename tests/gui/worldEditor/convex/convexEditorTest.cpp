// The convex editor on the null device with real brushes in a real scene: the hull validity rules,
// face moves, scales and refits from the drag-start copy, extrusion, folds and splits, hollowing,
// recentring, dropping and deletion, each edit undone and redone to the same saved "MissionGroup"
// text; picking and clicking faces, drags through the gizmo that stop at the last valid hull, the
// status bar texts and the sketch tool's stages. Shapes deleted behind the editor are never used.

#include "gui/worldEditor/convexEditorTools.h"
#include "gui/worldEditor/guiConvexShapeEditorCtrl.h"

#include "console/simTestSupport.h"
#include "gui/guiTestSupport.h"
#include "math/mFrustum.h"
#include "platform/input/input.h"
#include "platform/input/inputEvent.h"
#include "scene/sceneManager.h"
#include "util/undo.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace ConvexEditorTests
{
void expectNear(const Point3F& actual, const Point3F& expected, F32 tolerance,
                const std::string& context = "")
{
   EXPECT_NEAR(actual.x, expected.x, tolerance) << context;
   EXPECT_NEAR(actual.y, expected.y, tolerance) << context;
   EXPECT_NEAR(actual.z, expected.z, tolerance) << context;
}

// Each test gets a fresh console, gizmo profile, undo manager, level group and editor. The helpers
// come in two kinds: those that make and measure brushes, and those that build mouse events.
// Events from down() carry a world ray but no screen point; events from at() carry both and match
// the view that look() records, which the drags on gizmo handles need.
class ConvexEditorTest : public GuiTest::GuiFixture
{
public:
   // The scene manager is created before the script runs, so the objects made there and the
   // brushes registered later find it. The gizmo profile is made before the editor because the
   // editor's initialiser refers to it by name. The script callback appends "shape:face;" to
   // $selections for each announced selection, with "none" for no shape, so a test can compare the
   // exact sequence of announcements.
   void afterProfiles() override
   {
      SceneManager::createGlobal();
      eval("new GizmoProfile(ConvexGizmoProfile);"
           "new UndoManager(EUndoManager);"
           "new SimGroup(MissionGroup);"
           "new GuiConvexEditorCtrl(ConvexEditor) { gizmoProfile = ConvexGizmoProfile; };"
           "$selections = \"\";"
           "function ConvexEditor::onSelectionChanged(%this, %shape, %face)"
           "{ $selections = $selections @ (%shape $= \"\" ? \"none\" : %shape.getName()) @ \":\" @ %face @ "
           "\";\"; }");
      editor = named<GuiConvexEditorCtrl>("ConvexEditor");
      ASSERT_NE(editor, nullptr);
      undo = Sim::lookupObjectOf<UndoManager>("EUndoManager");
      // The camera stands 10 units back along y with no rotation, so it looks along +y at the
      // origin. The 20 pixels per unit that the drag tests count with hold at this distance.
      camera.setPosition(Point3F(0.0f, -10.0f, 0.0f));
   }
   // Goes in the reverse order of afterProfiles: the base fixture ends first, while the scene
   // manager still exists, and the scene manager goes last.
   void TearDown() override
   {
      GuiTest::GuiFixture::TearDown();
      SceneManager::destroyGlobal();
   }

   /// A registered cube brush (1 x 1 x 1 about its origin) in "MissionGroup".
   ConvexShape* cube(const char* name, const Point3F& at = Point3F(0.0f, 0.0f, 0.0f),
                     const Point3F& scale = Point3F(1.0f, 1.0f, 1.0f))
   {
      // Transform and scale are set before registration, and the name and group after it. The
      // default surfaces are the six sides of the unit cube, so a scale of 2 on an axis gives
      // world extents of -1 to 1 there.
      auto* shape = new ConvexShape();
      MatrixF transform;
      transform.setPosition(at);
      shape->setTransform(transform);
      shape->setScale(scale);
      EXPECT_TRUE(shape->registerWithSim());
      shape->assignName(name);
      group()->addObject(shape);
      return shape;
   }
   /// A brush of the given surfaces.
   ConvexShape* brush(const char* name, const Vector<MatrixF>& surfaces)
   {
      auto* shape = new ConvexShape();
      // The surfaces are replaced before registration and no updateGeometry call follows, so the
      // hull has to be built from them while the shape registers. In each matrix column 2 is the
      // outward normal and the position is a point on the plane.
      shape->surfaces() = surfaces;
      EXPECT_TRUE(shape->registerWithSim());
      shape->assignName(name);
      group()->addObject(shape);
      return shape;
   }
   // Looked up by name on each call instead of being kept, because some tests delete
   // "MissionGroup" and make it again. While the group is missing the result is null, so neither
   // level() nor the brush helpers may be called then.
   static SimGroup* group() { return Sim::lookupObjectOf<SimGroup>("MissionGroup"); }
   /// The saved level group; a negative zero reads as zero.
   static std::string level()
   {
      std::string text = SimTest::written([](Stream& stream) { group()->write(stream, 0); });
      // Only a whole "-0" token is shortened: it must be preceded by a space or quote and followed
      // by one. "0 -0 1" becomes "0 0 1", while "-0.5" stays because a dot follows. Without this,
      // an undo that restores 0 as -0 would fail the text comparison. The search resumes one
      // character on, past the zero that moved into the place of the sign.
      for (size_t at = text.find("-0"); at != std::string::npos; at = text.find("-0", at + 1))
         if ((text[at - 1] == ' ' || text[at - 1] == '"') && (text[at + 2] == ' ' || text[at + 2] == '"'))
            text.erase(at, 1);
      return text;
   }
   /// The face whose outward normal is nearest to the direction.
   static S32 faceFacing(ConvexShape* shape, const Point3F& direction)
   {
      S32 best = -1;
      // Lies below -1, the lowest dot product of two unit vectors, so the first face is taken
      // whatever its direction. A later face must be strictly better, so ties keep the lower
      // index. A hull without faces gives -1.
      F32 bestDot = -2.0f;
      for (U32 i = 0; i < shape->getGeometry().faces.size(); i++)
      {
         // Planes are looked up by the face's id, while the returned value is the position in the
         // face list. The direction is compared with the stored planes without applying the
         // shape's transform, so it is meant in the brush's own space.
         const F32 d = mDot(shape->getPlanes()[shape->getGeometry().faces[i].id].getNormal(), direction);
         if (d > bestDot)
         {
            bestDot = d;
            best = S32(i);
         }
      }
      return best;
   }
   static Box3F hullBox(ConvexShape* shape)
   {
      // Starts inside out, so the first point sets both corners. For a hull without points the box
      // stays inverted, with its minimum at 1e9.
      Box3F box(Point3F(1e9f, 1e9f, 1e9f), Point3F(-1e9f, -1e9f, -1e9f));
      MatrixF world = shape->transformRef();
      // The scale is put in on the object side of the transform, so points are scaled about the
      // brush's origin first and placed in the world afterwards. The box is therefore in world
      // units.
      world.scale(shape->getScale());
      for (const Point3F& p : shape->getGeometry().points)
         box.extend(world.mulP(p));
      return box;
   }
   /// A ray straight down onto (x, y).
   static Gui3DMouseEvent down(F32 x, F32 y, U8 modifier = 0)
   {
      Gui3DMouseEvent event;
      // The ray starts at z = 100, above the brushes these tests place, so it meets a brush's top
      // face first. The screen point is left unset.
      event.pos.set(x, y, 100.0f);
      event.vec.set(0.0f, 0.0f, -1.0f);
      event.modifier = modifier;
      event.mouseClickCount = 1;
      return event;
   }
   /// The gizmo's view from the camera: 10 units before the gizmo, 400 x 400 pixels, 20 per unit.
   void look()
   {
      const F32 nearPlane = 0.1f;
      // The half width of the near plane equals its distance, which makes a view of 90 degrees. At
      // 10 units the half view is 10 units wide and covers 200 of the 400 pixels, hence 20 pixels
      // per unit. The frustum itself stands at the identity; the camera's placement comes in
      // through the inverted view matrix.
      ViewFrustum frustum(false, -nearPlane, nearPlane, nearPlane, -nearPlane, nearPlane, 1000.0f,
                          MatrixF::Identity);
      MatrixF projection;
      frustum.buildProjectionMatrix(&projection, true);
      MatrixF view = camera;
      view.inverse();
      // Stores the view as it is now. A test that moves the camera or wants the gizmo elsewhere
      // has to do so first and then call look(), or the handles are tested against an old picture.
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
      // Screen y grows downwards, so its sign is turned for the world's z. With the unrotated
      // camera, the point (200, 140) gives the direction (0, 1, 0.3), which passes 3 units above
      // the centre at a distance of 10. mulV only rotates; the ray's start is the camera position
      // below.
      Point3F direction = camera.mulV(Point3F((x - 200.0f) / 200.0f, 1.0f, -(y - 200.0f) / 200.0f));
      direction.normalize();
      event.vec = direction;
      event.pos = camera.getPosition();
      return event;
   }
   /// Undo and redo bring back the texts before and after the edit.
   void expectRoundTrip(const std::string& before, const std::string& after, const std::string& context)
   {
      EXPECT_NE(before, after) << context;
      undo->undo();
      EXPECT_EQ(level(), before) << context << " after undo";
      undo->redo();
      EXPECT_EQ(level(), after) << context << " after redo";
      undo->undo();
      EXPECT_EQ(level(), before) << context << " after the second undo";
   }

public:
   // Plain pointers that do not notice a deletion. A test that deletes the editor sets this to
   // null, so that nothing reaches the dead object through it afterwards.
   GuiConvexEditorCtrl* editor = nullptr;
   UndoManager* undo = nullptr;
   MatrixF camera;
};

// --- validity -------------------------------------------------------------------------------------

TEST_F(ConvexEditorTest, HullValidityFollowsItsFourRules)
{
   ConvexShape* shape = cube("Box");
   ASSERT_TRUE(GuiConvexEditorCtrl::hullIsValid(shape));
   // One broken or borderline hull. The change works on copies of the cube's geometry and planes,
   // so no case sees the damage done by another.
   struct Case
   {
      const char* name;
      std::function<void(ConvexShapeGeometry&, Vector<PlaneF>&)> change;
      bool valid;
   };
   const std::vector<Case> cases = {
       {"the cube", [](ConvexShapeGeometry&, Vector<PlaneF>&) {}, true},
       {"no points", [](ConvexShapeGeometry& g, Vector<PlaneF>&) { g.points.clear(); }, false},
       {"area 0", [](ConvexShapeGeometry& g, Vector<PlaneF>&) { g.faces[0].area = 0.0f; }, true},
       {"negative area", [](ConvexShapeGeometry& g, Vector<PlaneF>&) { g.faces[0].area = -1e-6f; }, false},
       {"no triangles", [](ConvexShapeGeometry& g, Vector<PlaneF>&) { g.faces[2].triangles.clear(); }, false},
       {"a point on two faces",
        [](ConvexShapeGeometry& g, Vector<PlaneF>&)
        {
           // Every face but the first two forgets point 0 where it lists it.
           for (U32 f = 0; f < g.faces.size(); f++)
           {
              // A cube's corner belongs to three faces. From the third face on, each mention of
              // point 0 is turned into point 1, so at most two faces still list it. The count
              // afterwards makes sure that the case really holds fewer than three mentions,
              // whichever faces meet at point 0.
              Vector<U32>& points = g.faces[f].points;
              U32 users = 0;
              for (U32 i = 0; i < points.size(); i++)
                 if (points[i] == 0 && ++users && f > 1)
                    points[i] = 1;
           }
           U32 count = 0;
           for (const ConvexShapeFace& face : g.faces)
              for (U32 p : face.points)
                 count += p == 0 ? 1 : 0;
           ASSERT_LT(count, 3u);
        },
        false},
       {"normals at dot 0.999",
        [](ConvexShapeGeometry&, Vector<PlaneF>& p)
        {
           // Two planes are enough for the rule on normals. The second normal is deliberately
           // shorter than 1, so the dot product equals its x: 0.999 sits exactly on the limit and
           // passes, and 0.9991 in the next case is over it and fails.
           p.setSize(2);
           p[0] = PlaneF(1.0f, 0.0f, 0.0f, 0.0f);
           p[1] = PlaneF(0.999f, 0.0f, 0.0f, 0.0f);
        },
        true},
       {"normals at dot 0.9991",
        [](ConvexShapeGeometry&, Vector<PlaneF>& p)
        {
           p.setSize(2);
           p[0] = PlaneF(1.0f, 0.0f, 0.0f, 0.0f);
           p[1] = PlaneF(0.9991f, 0.0f, 0.0f, 0.0f);
        },
        false},
       {"opposite normals",
        [](ConvexShapeGeometry&, Vector<PlaneF>& p)
        {
           // The dot product here is -1. The comparison keeps its sign, so opposite sides of a box
           // are not taken for the same direction.
           p.setSize(2);
           p[0] = PlaneF(0.0f, 0.0f, 1.0f, 0.0f);
           p[1] = PlaneF(0.0f, 0.0f, -1.0f, 0.0f);
        },
        true},
   };
   for (const Case& c : cases)
   {
      ConvexShapeGeometry geometry = shape->getGeometry();
      Vector<PlaneF> planes = shape->getPlanes();
      c.change(geometry, planes);
      EXPECT_EQ(GuiConvexEditorCtrl::hullIsValid(geometry, planes), c.valid) << c.name;
   }
   // The overload for a shape takes null and calls it invalid.
   EXPECT_FALSE(GuiConvexEditorCtrl::hullIsValid(nullptr));
}

// --- face edits -----------------------------------------------------------------------------------

TEST_F(ConvexEditorTest, FaceMovesCountFromTheDragStartSoStepsDoNotAddUp)
{
   ConvexShape* once = cube("Once");
   ConvexShape* steps = cube("Steps", Point3F(5.0f, 0.0f, 0.0f));
   // One index serves all three brushes, because default cubes list their faces in the same order.
   const S32 top = faceFacing(once, Point3F(0.0f, 0.0f, 1.0f));
   editor->moveFacePoints(once, top, Point3F(0.0f, 0.0f, 0.3f));
   // geometrySaved says that the drag-start copy is held. Clearing it ends the drag, so the next
   // move takes a new copy from the brush it is given.
   editor->geometrySaved = false;
   // The flag stays set through this loop, so each total counts from the same start and the last
   // one alone decides: 0.5 + 0.3 = 0.8. Were the steps added up, the top would stand at 0.5 +
   // 0.85 = 1.35.
   for (F32 total : {0.1f, 0.2f, 0.25f, 0.3f})
      editor->moveFacePoints(steps, top, Point3F(0.0f, 0.0f, total));
   editor->geometrySaved = false;
   ASSERT_EQ(once->getGeometry().points.size(), steps->getGeometry().points.size());
   // The points are in each brush's own space, so the 5 units between the two brushes do not show
   // here.
   for (U32 i = 0; i < once->getGeometry().points.size(); i++)
      expectNear(once->getGeometry().points[i], steps->getGeometry().points[i], 1e-5f, std::to_string(i));
   const Box3F box = hullBox(once);
   EXPECT_NEAR(box.maxExtents.z, 0.8f, 1e-5f);
   EXPECT_NEAR(box.minExtents.z, -0.5f, 1e-5f);
   EXPECT_NEAR(box.maxExtents.x, 0.5f, 1e-5f);
   EXPECT_TRUE(GuiConvexEditorCtrl::hullIsValid(once));

   // The offset is taken into object space: a brush twice as tall moves its face by half the units.
   ConvexShape* tall = cube("Tall", Point3F(-5.0f, 0.0f, 0.0f), Point3F(1.0f, 1.0f, 2.0f));
   // The top starts at 0.5 * 2 = 1. One world unit is 0.5 in the brush's space, which gives (0.5 +
   // 0.5) * 2 = 2. An offset used without the conversion would end at (0.5 + 1) * 2 = 3.
   editor->moveFacePoints(tall, top, Point3F(0.0f, 0.0f, 1.0f));
   editor->geometrySaved = false;
   EXPECT_NEAR(hullBox(tall).maxExtents.z, 2.0f, 1e-5f);
}

TEST_F(ConvexEditorTest, ScalingAFaceStaysInItsPlane)
{
   // The z factor points along the face's normal and must have no effect: the top stays at 0.5 for
   // 1, 0.2 and 5 alike. The factor 2 in x and y moves the face's edges from 0.5 to 1, while the
   // bottom keeps its height.
   for (F32 zScale : {1.0f, 0.2f, 5.0f})
   {
      ConvexShape* shape = cube("Scaled");
      const S32 top = faceFacing(shape, Point3F(0.0f, 0.0f, 1.0f));
      editor->scaleFacePoints(shape, top, Point3F(2.0f, 2.0f, zScale));
      editor->geometrySaved = false;
      const Box3F box = hullBox(shape);
      EXPECT_NEAR(box.maxExtents.z, 0.5f, 1e-5f) << zScale;
      EXPECT_NEAR(box.minExtents.z, -0.5f, 1e-5f) << zScale;
      EXPECT_NEAR(box.maxExtents.x, 1.0f, 1e-5f) << zScale;
      EXPECT_NEAR(box.maxExtents.y, 1.0f, 1e-5f) << zScale;
      EXPECT_TRUE(GuiConvexEditorCtrl::hullIsValid(shape));
      // Removed before the next pass, so that the name "Scaled" is free again and the passes do
      // not share the group.
      shape->deleteObject();
   }
}

TEST_F(ConvexEditorTest, RefittingAnUnmovedFaceKeepsEverySurface)
{
   ConvexShape* shape = cube("Box");
   // A copy, not a reference: the refit writes into the shape's own list, and the comparison needs
   // the values from before it.
   const Vector<MatrixF> before = shape->surfaces();
   GuiConvexEditorCtrl::refitTouchingSurfaces(shape, 0);
   ASSERT_EQ(shape->surfaces().size(), before.size());
   for (U32 i = 0; i < before.size(); i++)
   {
      expectNear(shape->surfaces()[i].getColumn(2), before[i].getColumn(2), 1e-5f,
                 "normal " + std::to_string(i));
      expectNear(shape->surfaces()[i].getPosition(), before[i].getPosition(), 1e-5f,
                 "origin " + std::to_string(i));
   }
   // Out-of-range faces change nothing.
   GuiConvexEditorCtrl::refitTouchingSurfaces(shape, 6);
   // The cube has the faces 0 to 5, so 6 is the first index past the end and -1 is the value for
   // no face. checkedFace turns an index outside the range into -1 and passes a valid one through.
   GuiConvexEditorCtrl::refitTouchingSurfaces(shape, -1);
   EXPECT_EQ(GuiConvexEditorCtrl::checkedFace(shape, 6), -1);
   EXPECT_EQ(GuiConvexEditorCtrl::checkedFace(shape, 5), 5);
}

TEST_F(ConvexEditorTest, OrthonormalizeKeepsTheFirstAxisAndLeavesRigidMatrices)
{
   const MatrixF rigid(EulerAnglesF(0.3f, -0.2f, 1.1f), Point3F(1.0f, 2.0f, 3.0f));
   MatrixF copy = rigid;
   GuiConvexEditorCtrl::orthonormalize(copy);
   // Compared exactly, not within a tolerance: a matrix that is already rigid has to come back
   // with the same values, so that repeated calls cannot make it drift.
   for (U32 i = 0; i < 16; i++)
      EXPECT_EQ(copy[i], rigid[i]) << i;

   MatrixF skewed;
   skewed.setColumn(0, Point3F(2.0f, 0.0f, 0.0f));
   skewed.setColumn(1, Point3F(1.0f, 1.0f, 0.0f));
   skewed.setColumn(2, Point3F(0.0f, 0.3f, 3.0f));
   skewed.setPosition(Point3F(4.0f, 5.0f, 6.0f));
   // The first axis keeps its direction and is brought to length 1: (2, 0, 0) gives (1, 0, 0). The
   // second loses its part along the first: (1, 1, 0) gives (0, 1, 0). The third ends square to
   // both as (0, 0, 1), although it leaned by 0.3 in y. The position must not change at all.
   GuiConvexEditorCtrl::orthonormalize(skewed);
   expectNear(skewed.getColumn(0), Point3F(1.0f, 0.0f, 0.0f), 1e-6f);
   expectNear(skewed.getColumn(1), Point3F(0.0f, 1.0f, 0.0f), 1e-6f);
   expectNear(skewed.getColumn(2), Point3F(0.0f, 0.0f, 1.0f), 1e-6f);
   expectNear(skewed.getPosition(), Point3F(4.0f, 5.0f, 6.0f), 0.0f);
}

// --- shape operations and undo --------------------------------------------------------------------

TEST_F(ConvexEditorTest, AnExtrusionStandsOnTheFaceWithASideOnEachEdge)
{
   ConvexShape* shape = cube("Box", Point3F(0.0f, 0.0f, 1.0f));
   const S32 top = faceFacing(shape, Point3F(0.0f, 0.0f, 1.0f));
   // The brush is built flat on the face: its origin lies at the face's centre, 1 + 0.5 = 1.5 up,
   // and it joins the group of its source. It has no volume until its cap is moved.
   ConvexShape* extrusion = editor->sketchTool->buildExtrusion(shape, top);
   ASSERT_NE(extrusion, nullptr);
   EXPECT_EQ(extrusion->getGroup(), group());
   EXPECT_EQ(extrusion->mMaterialName, String("Grid512_OrangeLines_Mat"));
   ASSERT_EQ(extrusion->surfaces().size(), 6u);
   expectNear(extrusion->transformRef().getPosition(), Point3F(0.0f, 0.0f, 1.5f), 1e-5f);
   // Pulled out by one unit along the face, it is a box over the face.
   MatrixF& cap = extrusion->surfaces()[0];
   // Surface 0 is the cap, and its position is in the extrusion's own space, where z runs along
   // the face's normal. The hull follows only after updateGeometry. The box then reaches from 1.5
   // to 2.5 in the world.
   cap.setPosition(cap.getPosition() + Point3F(0.0f, 0.0f, 1.0f));
   extrusion->updateGeometry(true);
   EXPECT_TRUE(GuiConvexEditorCtrl::hullIsValid(extrusion));
   EXPECT_EQ(extrusion->getGeometry().faces.size(), 6u);
   const Box3F box = hullBox(extrusion);
   expectNear(box.minExtents, Point3F(-0.5f, -0.5f, 1.5f), 1e-4f);
   expectNear(box.maxExtents, Point3F(0.5f, 0.5f, 2.5f), 1e-4f);
   // The cube has no face 9, so nothing is built and null comes back.
   EXPECT_EQ(editor->sketchTool->buildExtrusion(shape, 9), nullptr);
}

TEST_F(ConvexEditorTest, HollowingMakesSixSlabsInOneCompoundAction)
{
   ConvexShape* shape = cube("Box", Point3F(0.0f, 0.0f, 0.0f), Point3F(2.0f, 2.0f, 2.0f));
   editor->changeSelection(shape, -1);
   const std::string before = level();
   // The source is replaced by one slab for each of its six faces. The least side of each slab is
   // its wall thickness, 0.15 in world units even though the source is scaled by 2.
   editor->hollowSelection();
   EXPECT_EQ(group()->size(), 6u);
   EXPECT_EQ(Sim::lookupObject("Box"), nullptr);
   for (U32 i = 0; i < group()->size(); i++)
   {
      auto* slab = dynamic_cast<ConvexShape*>(group()->at(i));
      ASSERT_NE(slab, nullptr);
      EXPECT_TRUE(GuiConvexEditorCtrl::hullIsValid(slab)) << i;
      const Box3F box = hullBox(slab);
      const Point3F size = box.maxExtents - box.minExtents;
      EXPECT_NEAR(std::min({size.x, size.y, size.z}), 0.15f, 1e-4f) << i;
   }
   // Six creations and one deletion share a single record, so one undo brings the source back and
   // takes the slabs away. Separate records would leave a half-hollowed level between two undo
   // steps.
   ASSERT_EQ(undo->undoStack().size(), 1u);
   EXPECT_EQ(undo->undoStack()[0]->actionName(), String("Hollow ConvexShape"));
   EXPECT_FALSE(editor->hasSelection());
   EXPECT_TRUE(editor->isDirty);
   expectRoundTrip(before, level(), "hollow");
}

TEST_F(ConvexEditorTest, SplittingWithoutAValidTiltChangesAndRecordsNothing)
{
   // A low frustum whose sides lean 15 degrees off the top: every tilt of a new face through the
   // top meets a side's direction.
   Vector<MatrixF> surfaces;
   surfaces.push_back(MatrixF());
   MatrixF bottom;
   // The y axis is turned together with z, which keeps the matrix a right-handed rotation: x cross
   // y is again the third column.
   bottom.setColumn(1, Point3F(0.0f, -1.0f, 0.0f));
   bottom.setColumn(2, Point3F(0.0f, 0.0f, -1.0f));
   bottom.setPosition(Point3F(0.0f, 0.0f, -1.0f));
   surfaces.push_back(bottom);
   // 15 degrees in radians. The side normals lean this far from straight up, so the sides are
   // shallow slopes.
   const F32 a = 0.2617994f;
   for (const EulerAnglesF& turn :
        {EulerAnglesF(a, 0, 0), EulerAnglesF(-a, 0, 0), EulerAnglesF(0, a, 0), EulerAnglesF(0, -a, 0)})
   {
      MatrixF side(turn);
      Point3F out = side.getColumn(2);
      // The normal is flattened to find the outward direction, and the plane is set 0.5 out at z =
      // 0. This makes the top 1 x 1; at the bottom, one unit lower, a side has run out to 0.5 + 1
      // / tan(15 degrees), about 4.23.
      out.z = 0.0f;
      out.normalize();
      side.setPosition(out * 0.5f);
      surfaces.push_back(side);
   }
   ConvexShape* shape = brush("Frustum", surfaces);
   ASSERT_TRUE(GuiConvexEditorCtrl::hullIsValid(shape));
   editor->changeSelection(shape, 0);
   const std::string before = level();
   // With no usable tilt, the trial face has to be taken out again and no record left on the
   // stack; otherwise the user would have an undo step that changes nothing.
   editor->splitSelectedFace();
   EXPECT_EQ(level(), before);
   EXPECT_EQ(shape->surfaces().size(), 6u);
   EXPECT_TRUE(undo->undoStack().empty());
   EXPECT_EQ(editor->selectedFace, 0);

   // On a cube the first tilt holds: one new face, selected, and one record that removes it.
   ConvexShape* box = cube("Box", Point3F(5.0f, 0.0f, 0.0f));
   // The new face is appended to the cube's six surfaces, so it has index 6 and the older indices
   // keep their meaning.
   editor->changeSelection(box, faceFacing(box, Point3F(0.0f, 0.0f, 1.0f)));
   const std::string beforeSplit = level();
   editor->splitSelectedFace();
   EXPECT_EQ(box->surfaces().size(), 7u);
   EXPECT_EQ(editor->selectedFace, 6);
   EXPECT_TRUE(GuiConvexEditorCtrl::hullIsValid(box));
   ASSERT_EQ(undo->undoStack().size(), 1u);
   expectRoundTrip(beforeSplit, level(), "split");
}

TEST_F(ConvexEditorTest, EveryEditUndoesAndRedoesToTheSameLevel)
{
   // One editor operation with the state it starts from. The edit must leave exactly one record
   // bearing the given name, whatever steps it takes inside.
   struct Case
   {
      const char* name;
      S32 face; // selected before the edit: -2 the top face, -1 the whole shape
      std::function<void(ConvexEditorTest&, ConvexShape*)> prepare; // unrecorded, before the edit
      std::function<void(ConvexEditorTest&, ConvexShape*)> edit;
      const char* actionName;
   };
   const std::vector<Case> cases = {
       {"face move", -2, nullptr,
        [](ConvexEditorTest& t, ConvexShape* s)
        {
           // The snapshot is taken before the points move, because undo restores what the brush
           // was when it was submitted. moveFacePoints and scaleFacePoints record nothing
           // themselves, so these two cases do it as a drag would.
           t.editor->submitUndo(GuiConvexEditorCtrl::ModifyShape, s);
           t.editor->moveFacePoints(s, t.editor->selectedFace, Point3F(0.0f, 0.0f, 0.7f));
           t.editor->geometrySaved = false;
        },
        "Modified a ConvexShape"},
       {"face scale", -2, nullptr,
        [](ConvexEditorTest& t, ConvexShape* s)
        {
           t.editor->submitUndo(GuiConvexEditorCtrl::ModifyShape, s);
           t.editor->scaleFacePoints(s, t.editor->selectedFace, Point3F(0.5f, 0.5f, 1.0f));
           t.editor->geometrySaved = false;
        },
        "Modified a ConvexShape"},
       {"fold", -2, nullptr,
        [](ConvexEditorTest& t, ConvexShape*)
        {
           // The fold reads its angle, here 0.4 radians about x, from the gizmo's drag rotation,
           // so the value is put there without a real drag. The fold makes its own record, and its
           // new face is appended as index 6.
           t.editor->getGizmo()->dragRotation.set(0.4f, 0.0f, 0.0f);
           EXPECT_TRUE(t.editor->foldSelectedFace());
           EXPECT_EQ(t.editor->selectedFace, 6);
        },
        "Modified a ConvexShape"},
       {"extrude", -2, nullptr,
        [](ConvexEditorTest& t, ConvexShape*)
        {
           t.editor->extrudeSelectedFace(t.down(0.0f, 0.0f));
           // Face 0 of the new brush is its cap, so a continuing drag pulls the cap out and leaves
           // the source alone.
           EXPECT_EQ(t.editor->selectedFace, 0);
           EXPECT_EQ(group()->size(), 2u);
        },
        "Create ConvexShape"},
       {"duplicate", -1, nullptr,
        [](ConvexEditorTest& t, ConvexShape* s)
        {
           t.editor->duplicateSelectedShape();
           EXPECT_NE(t.editor->selectedShape.get(), s);
           EXPECT_EQ(group()->size(), 2u);
        },
        "Create ConvexShape"},
       {"recenter", -1,
        [](ConvexEditorTest&, ConvexShape* s)
        {
           // Shifts the hull one unit in x away from the brush's origin. With the brush at (1, 2,
           // 3), the hull's centre is then at (2, 2, 3), and that is where recentring has to put
           // the transform.
           for (MatrixF& surface : s->surfaces())
              surface.setPosition(surface.getPosition() + Point3F(1.0f, 0.0f, 0.0f));
           s->updateGeometry(true);
        },
        [](ConvexEditorTest& t, ConvexShape* s)
        {
           t.editor->recenterSelection();
           expectNear(s->transformRef().getPosition(), Point3F(2.0f, 2.0f, 3.0f), 1e-5f, "recenter");
        },
        "Modified a ConvexShape"},
       {"drop", -1, nullptr,
        [](ConvexEditorTest& t, ConvexShape* s)
        {
           t.editor->dropSelectionAtScreenCenter();
           // The drop goes at most 100 units out from the camera; the extra 0.001 allows for
           // rounding.
           EXPECT_LE((s->transformRef().getPosition() - EditTSCtrl::smCamPos).len(), 100.001f);
        },
        "Modified a ConvexShape"},
       {"delete a face", -2,
        [](ConvexEditorTest& t, ConvexShape* s)
        {
           // A corner cut gives the cube a seventh face whose removal keeps the hull closed.
           MatrixF cut(EulerAnglesF(0.6f, 0.6f, 0.0f));
           // The plane lies 0.6 out along its normal. The nearest corner reaches about 0.86 in
           // that direction and the next ones at most about 0.39, so exactly one corner is cut off
           // and the six sides keep their faces.
           cut.setPosition(cut.getColumn(2) * 0.6f);
           s->surfaces().push_back(cut);
           s->updateGeometry(true);
           t.editor->changeSelection(s, 6);
        },
        [](ConvexEditorTest& t, ConvexShape* s)
        {
           t.editor->handleDelete();
           EXPECT_EQ(t.editor->selectedFace, -1);
           EXPECT_EQ(s->surfaces().size(), 6u);
        },
        "Modified a ConvexShape"},
       {"delete the shape", -1, nullptr,
        [](ConvexEditorTest& t, ConvexShape*)
        {
           t.editor->handleDelete();
           EXPECT_EQ(group()->size(), 0u);
           EXPECT_FALSE(t.editor->hasSelection());
        },
        "Deleted ConvexShape"},
   };
   for (const Case& c : cases)
   {
      // Records are dropped before the shapes they refer to, and the group is emptied so that the
      // name "Box" and the level text start afresh for each case.
      undo->clearAll();
      while (group()->size())
         group()->at(0)->deleteObject();
      ConvexShape* shape = cube("Box", Point3F(1.0f, 2.0f, 3.0f));
      editor->changeSelection(shape, c.face == -2 ? faceFacing(shape, Point3F(0.0f, 0.0f, 1.0f)) : -1);
      if (c.prepare)
         c.prepare(*this, shape);
      // Taken after the preparation, which has no record of its own: undo has to lead back to the
      // prepared state, not to the plain cube.
      const std::string before = level();
      c.edit(*this, shape);
      ASSERT_EQ(undo->undoStack().size(), 1u) << c.name;
      EXPECT_EQ(undo->undoStack()[0]->actionName(), String(c.actionName)) << c.name;
      expectRoundTrip(before, level(), c.name);
   }
}

// Taking one side off a cube leaves a hull that is not closed. The editor puts the surfaces back
// and keeps the face selected, but the record submitted before the attempt remains on the stack.
TEST_F(ConvexEditorTest, AFaceDeletionThatOpensTheHullIsRevertedAndStaysRecorded)
{
   ConvexShape* shape = cube("Box");
   const Vector<MatrixF> before = shape->surfaces();
   editor->changeSelection(shape, 2);
   editor->handleDelete();
   EXPECT_EQ(editor->selectedFace, 2);
   ASSERT_EQ(shape->surfaces().size(), before.size());
   for (U32 i = 0; i < before.size(); i++)
      expectNear(shape->surfaces()[i].getColumn(2), before[i].getColumn(2), 1e-6f);
   EXPECT_TRUE(GuiConvexEditorCtrl::hullIsValid(shape));
   EXPECT_EQ(undo->undoStack().size(), 1u);

   // Without an undo manager the copy taken before still restores the shape.
   undo->deleteObject();
   // Throws away the console lines so far, so that the first line read below is the one from this
   // deletion.
   takeLines();
   editor->handleDelete();
   EXPECT_EQ(shape->surfaces().size(), before.size());
   EXPECT_TRUE(GuiConvexEditorCtrl::hullIsValid(shape));
   EXPECT_EQ(takeLines().front(), "GuiConvexEditorCtrl::submitUndo() - EUndoManager not found!");
   // A whole shape is not deleted without one.
   editor->changeSelection(shape, -1);
   editor->handleDelete();
   EXPECT_EQ(Sim::lookupObject("Box"), shape);
}

TEST_F(ConvexEditorTest, DroppingAHugeShapeStopsAHundredUnitsOut)
{
   ConvexShape* shape = cube("Huge", Point3F(0.0f, 0.0f, 0.0f), Point3F(1000.0f, 1000.0f, 1000.0f));
   editor->changeSelection(shape, -1);
   // The drop reads the camera from these static members, not from the fixture's camera. Column 1
   // of the matrix is the viewing direction. A shape of 1000 units would need a far greater
   // distance to fit the view, so the limit of 100 decides.
   EditTSCtrl::smCamPos.set(10.0f, 20.0f, 30.0f);
   EditTSCtrl::smCamMatrix = MatrixF(EulerAnglesF(0.0f, 0.0f, 1.5707963f), Point3F(10.0f, 20.0f, 30.0f));
   editor->dropSelectionAtScreenCenter();
   expectNear(shape->transformRef().getPosition(),
              Point3F(10.0f, 20.0f, 30.0f) + EditTSCtrl::smCamMatrix.getColumn(1) * 100.0f, 1e-3f);
}

TEST_F(ConvexEditorTest, TheSnapshotIsHeldByIdAndTheEditorWeakly)
{
   ConvexShape* shape = cube("Box");
   editor->changeSelection(shape, -1);
   // The record must work without the editor that made it. Undo runs here after the editor is gone
   // and still moves the brush back to exactly 0. Then the brush goes too, and redo has to look up
   // its id, find nothing and do nothing.
   editor->submitUndo(GuiConvexEditorCtrl::ModifyShape, shape);
   MatrixF moved = shape->transformRef();
   moved.setPosition(Point3F(3.0f, 0.0f, 0.0f));
   shape->setTransform(moved);
   editor->deleteObject();
   editor = nullptr;
   undo->undo();
   expectNear(shape->transformRef().getPosition(), Point3F(0.0f, 0.0f, 0.0f), 0.0f);
   shape->deleteObject();
   undo->redo();
}

// --- selection and input --------------------------------------------------------------------------

TEST_F(ConvexEditorTest, ClicksSelectFacesAndShapes)
{
   ConvexShape* box = cube("Box");
   cube("Other", Point3F(5.0f, 0.0f, 0.0f));
   const S32 top = faceFacing(box, Point3F(0.0f, 0.0f, 1.0f));
   // A move comes before each press, as with a real mouse, because it sets the hover that the
   // click then acts on. There is no drag between press and release, so the release counts as a
   // click.
   auto click = [this](F32 x, F32 y)
   {
      editor->on3DMouseMove(down(x, y));
      editor->on3DMouseDown(down(x, y));
      editor->on3DMouseUp(down(x, y));
   };
   // The steps build on each other: what a click does depends on the selection the step before
   // left. That is why the same point (5, 0) first leads back to the whole "Box" and selects
   // "Other" only the second time.
   struct Step
   {
      F32 x, y;
      const char* shape;
      S32 face;
   };
   const std::vector<Step> steps = {
       {0.0f, 0.0f, "Box", -1},     // another shape: selected whole
       {0.2f, 0.1f, "Box", top},    // a face of the selected shape
       {0.1f, 0.0f, "Box", -1},     // the selected face again: the whole shape
       {0.0f, 0.3f, "Box", top},    //
       {5.0f, 0.0f, "Box", -1},     // another shape while a face is selected: back to the shape
       {5.0f, 0.0f, "Other", -1},   // then the other shape
       {20.0f, 20.0f, nullptr, -1}, // empty space
   };
   for (const Step& step : steps)
   {
      click(step.x, step.y);
      ConvexShape* selected = editor->selectedShape;
      // This compares pointers, not text. Interned names have one address per string, so equal
      // pointers mean equal names, and the empty-space step compares null with null.
      EXPECT_EQ(selected ? selected->getName() : nullptr,
                step.shape ? gInternTable->intern(step.shape) : nullptr)
          << step.x << " " << step.y;
      EXPECT_EQ(editor->selectedFace, step.face) << step.x << " " << step.y;
   }
   // Seven clicks give seven announcements, none missing or doubled. Both sides are put into lower
   // case, since the spelling the intern table keeps for a name need not be the one used here.
   EXPECT_EQ(VL2Test::lowerCase(eval("return $selections;")),
             VL2Test::lowerCase("Box:-1;Box:" + std::to_string(top) + ";Box:-1;Box:" + std::to_string(top) +
                                ";Box:-1;Other:-1;none:-1;"));
}

TEST_F(ConvexEditorTest, TheHoverFollowsTheMouseAndADragOffTheGizmoEditsNothing)
{
   ConvexShape* box = cube("Box");
   ConvexShape* other = cube("Other", Point3F(5.0f, 0.0f, 0.0f));
   const S32 top = faceFacing(box, Point3F(0.0f, 0.0f, 1.0f));
   // Where the mouse goes under a given selection, and the hover expected from it. With a face
   // selected, pointing at the other brush or at nothing keeps the selected shape as the hover,
   // with no face.
   struct Step
   {
      S32 selectedFace; // -2: nothing selected
      F32 x;
      ConvexShape* hoverShape;
      S32 hoverFace;
   };
   // Without a selection a shape is hovered whole; on the selected shape its faces are hovered;
   // another shape is hovered only while no face is selected.
   const Step steps[] = {
       {-2, 0.0f, box, -1},   {-2, 5.0f, other, -1}, {-1, 0.0f, box, top},  {-1, 5.0f, other, -1},
       {top, 0.0f, box, top}, {top, 5.0f, box, -1},  {top, 20.0f, box, -1}, {-1, 20.0f, nullptr, -1},
   };
   for (const Step& step : steps)
   {
      editor->changeSelection(step.selectedFace == -2 ? nullptr : box,
                              step.selectedFace < 0 ? -1 : step.selectedFace);
      editor->on3DMouseMove(down(step.x, 0.1f));
      EXPECT_EQ(editor->hoverShape.get(), step.hoverShape) << step.selectedFace << " " << step.x;
      EXPECT_EQ(editor->hoverFace, step.hoverFace) << step.selectedFace << " " << step.x;
   }

   // A press that meets no gizmo handle: the drag moves the hover (shape and face) only.
   editor->changeSelection(box, -1);
   const std::string before = level();
   // The point lies over the other brush, away from the gizmo, so the press takes no handle. The
   // level text and the undo stack are checked as well, because a drag that edits by mistake could
   // otherwise still leave the hover right.
   editor->on3DMouseDown(down(5.0f, 0.1f));
   ASSERT_EQ(editor->getGizmo()->getSelection(), Gizmo::None);
   editor->on3DMouseDragged(down(5.0f, 0.1f));
   EXPECT_EQ(editor->hoverShape.get(), other);
   EXPECT_EQ(editor->hoverFace, faceFacing(other, Point3F(0.0f, 0.0f, 1.0f)));
   EXPECT_FALSE(editor->dragged);
   EXPECT_EQ(level(), before);
   EXPECT_TRUE(undo->undoStack().empty());
}

TEST_F(ConvexEditorTest, SelectConvexTakesAShapeByNameOrIdAndIgnoresTheRest)
{
   ConvexShape* box = cube("Box");
   ConvexShape* other = cube("Other", Point3F(5.0f, 0.0f, 0.0f));
   eval("new ScriptObject(NotAShape);");
   struct Step
   {
      std::string argument;
      ConvexShape* expected;
   };
   const std::vector<Step> steps = {
       {"Box", box},
       {std::to_string(other->getId()), other},
       {"NoSuchObject", other}, // nothing found: the selection stays
       {"NotAShape", other},    // another class: the selection stays
   };
   // Starts with a face selected, so the first step also shows that selecting the same shape by
   // name goes back to the whole shape. The order matters: the last two steps expect "Other" from
   // the second one.
   editor->changeSelection(box, faceFacing(box, Point3F(0.0f, 0.0f, 1.0f)));
   for (const Step& step : steps)
   {
      eval(("ConvexEditor.selectConvex(\"" + step.argument + "\");").c_str());
      EXPECT_EQ(editor->selectedShape.get(), step.expected) << step.argument;
      EXPECT_EQ(editor->selectedFace, -1) << step.argument << ": selected as a whole";
      EXPECT_EQ(eval("return ConvexEditor.hasSelection();"), "1") << step.argument;
   }
}

TEST_F(ConvexEditorTest, AFaceDragThroughTheGizmoStopsAtTheLastValidHull)
{
   ConvexShape* box = cube("Box");
   const S32 top = faceFacing(box, Point3F(0.0f, 0.0f, 1.0f));
   editor->changeSelection(box, top);
   // The profile and the gizmo's place depend on the selection, so both are refreshed after it and
   // before look(). The camera is level with the face's centre at z = 0.5, which puts the gizmo in
   // the middle of the screen.
   editor->resetGizmoProfile();
   editor->placeGizmo();
   camera.setPosition(Point3F(0.0f, -10.0f, 0.5f));
   look();
   const std::string before = level();
   // The face's normal handle, 3 units above the gizmo, pulled down through the bottom.
   editor->on3DMouseMove(at(200.0f, 140.0f));
   ASSERT_EQ(editor->getGizmo()->getSelection(), Gizmo::AxisZ);
   editor->on3DMouseDown(at(200.0f, 140.0f));
   // Each step of 10 pixels is half a unit down. At 150 the top is at 0.5 - 0.5 = 0, still a valid
   // hull. At 160 it would lie on the bottom at -0.5 and the hull would be flat, so that step and
   // the later ones are refused and the top stays at 0. The whole drag makes one record.
   for (F32 y = 150.0f; y <= 240.0f; y += 10.0f)
      editor->on3DMouseDragged(at(200.0f, y));
   EXPECT_NEAR(hullBox(box).maxExtents.z, 0.0f, 1e-3f);
   EXPECT_TRUE(GuiConvexEditorCtrl::hullIsValid(box));
   editor->on3DMouseUp(at(200.0f, 240.0f));
   EXPECT_EQ(editor->selectedShape.get(), box);
   EXPECT_EQ(undo->undoStack().size(), 1u);
   expectRoundTrip(before, level(), "face drag");
}

TEST_F(ConvexEditorTest, AWholeShapeDragMovesOrScalesTheShapeWithOneRecord)
{
   // The same drag is run in both modes. The flag chooses which property must change, and the
   // other must keep its value.
   const struct
   {
      GizmoMode mode;
      bool moves;
   } cases[] = {{MoveMode, true}, {ScaleMode, false}};
   for (const auto& c : cases)
   {
      ConvexShape* box = cube("Box");
      editor->getGizmoProfile()->mode = c.mode;
      editor->changeSelection(box, -1);
      editor->resetGizmoProfile();
      editor->placeGizmo();
      // Set back completely for each pass, so the view does not depend on the pass before.
      camera = MatrixF::Identity;
      camera.setPosition(Point3F(0.0f, -10.0f, 0.0f));
      look();
      const std::string before = level();
      // The z handle, somewhere above the gizmo on the screen's centre line.
      F32 y = 100.0f;
      // The handle's place along the axis is not the same for the two modes, so the mouse steps
      // down by 2 pixels from 5 units above the gizmo until the z handle is hit. If it never is,
      // the loop ends at 200 and the assertion after it stops the test.
      for (; y < 200.0f; y += 2.0f)
      {
         editor->on3DMouseMove(at(200.0f, y));
         if (editor->getGizmo()->getSelection() == Gizmo::AxisZ)
            break;
      }
      ASSERT_EQ(editor->getGizmo()->getSelection(), Gizmo::AxisZ) << c.mode;
      editor->on3DMouseDown(at(200.0f, y));
      // Three steps of 10 pixels come to 1.5 units up. The checks ask only for a clear change in
      // the right direction. The three steps must still share one record.
      for (F32 step = 1.0f; step <= 3.0f; step++)
         editor->on3DMouseDragged(at(200.0f, y - 10.0f * step));
      editor->on3DMouseUp(at(200.0f, y - 30.0f));

      const Point3F position = box->transformRef().getPosition();
      const Point3F scale = box->getScale();
      if (c.moves)
      {
         EXPECT_GT(position.z, 0.5f) << "moved up";
         EXPECT_NEAR(position.x, 0.0f, 1e-4f);
         expectNear(scale, Point3F(1.0f, 1.0f, 1.0f), 1e-6f);
      }
      else
      {
         EXPECT_GT(scale.z, 1.2f) << "stretched along z";
         EXPECT_NEAR(scale.x, 1.0f, 1e-6f);
         EXPECT_NEAR(scale.y, 1.0f, 1e-6f);
         expectNear(position, Point3F(0.0f, 0.0f, 0.0f), 1e-6f);
      }
      // The surfaces stay as they were: only the transform or the scale changed.
      EXPECT_EQ(editor->selectedShape.get(), box) << c.mode;
      ASSERT_EQ(undo->undoStack().size(), 1u) << c.mode;
      expectRoundTrip(before, level(), c.moves ? "shape move" : "shape scale");
      // The next pass expects a stack of one record and uses the name "Box" again.
      undo->clearAll();
      box->deleteObject();
   }
}

TEST_F(ConvexEditorTest, AnExtrusionsStepsThatLeaveItFlatKeepItOnItsFace)
{
   // Raised, so that the brush's own coordinates and the world's differ.
   ConvexShape* box = cube("Box", Point3F(0.0f, 0.0f, 2.0f));
   const S32 top = faceFacing(box, Point3F(0.0f, 0.0f, 1.0f));
   editor->changeSelection(box, top);
   editor->resetGizmoProfile();
   editor->placeGizmo();
   const Box3F before = hullBox(box);
   // The top is at 2.5, and the camera goes to the same height, so that the gizmo is again at the
   // screen's centre and its normal handle is 60 pixels above it.
   camera.setPosition(Point3F(0.0f, -10.0f, before.maxExtents.z));
   look();
   editor->on3DMouseMove(at(200.0f, 140.0f));
   ASSERT_EQ(editor->getGizmo()->getSelection(), Gizmo::AxisZ);
   editor->on3DMouseDown(at(200.0f, 140.0f));
   // The first step extrudes; the second has not moved yet, so the new brush is still flat (its
   // hull invalid) and goes back to how it was made, not to the brush it grew from.
   editor->on3DMouseDragged(at(200.0f, 140.0f, SI_LSHIFT));
   editor->on3DMouseDragged(at(200.0f, 140.0f, SI_LSHIFT));
   // Ends at 120, which is 20 pixels or one unit above the press. The new brush therefore reaches
   // from 2.5 to 3.5, and the source keeps its box.
   for (F32 y = 135.0f; y >= 120.0f; y -= 5.0f)
      editor->on3DMouseDragged(at(200.0f, y, SI_LSHIFT));
   editor->on3DMouseUp(at(200.0f, 120.0f));
   ASSERT_EQ(group()->size(), 2u);
   auto* slab = dynamic_cast<ConvexShape*>(group()->at(1));
   ASSERT_NE(slab, nullptr);
   const Box3F grown = hullBox(slab);
   EXPECT_NEAR(grown.minExtents.z, before.maxExtents.z, 1e-3f);
   EXPECT_NEAR(grown.maxExtents.z, before.maxExtents.z + 1.0f, 1e-3f);
   expectNear(hullBox(box).minExtents, before.minExtents, 1e-4f);
   expectNear(hullBox(box).maxExtents, before.maxExtents, 1e-4f);
}

TEST_F(ConvexEditorTest, ShiftAtTheStartOfAMoveDragMovesACopy)
{
   ConvexShape* box = cube("Box");
   editor->changeSelection(box, -1);
   const std::string before = level();
   editor->on3DMouseDown(down(0.0f, 0.0f));
   // SHIFT is held through both steps, yet only the first makes a copy: two brushes remain in the
   // group. The record has to cover the creation and the movement together, so that redo brings
   // the copy back at its final place.
   editor->on3DMouseDragged(down(0.5f, 0.0f, SI_LSHIFT));
   editor->on3DMouseDragged(down(1.0f, 0.0f, SI_LSHIFT));
   editor->on3DMouseUp(down(1.0f, 0.0f));
   EXPECT_EQ(group()->size(), 2u);
   EXPECT_NE(editor->selectedShape.get(), box);
   expectNear(box->transformRef().getPosition(), Point3F(0.0f, 0.0f, 0.0f), 0.0f);
   ASSERT_EQ(undo->undoStack().size(), 1u);
   expectRoundTrip(before, level(), "duplicate");
}

TEST_F(ConvexEditorTest, FacesRemovedAtMouseUpRenumberTheSelection)
{
   ConvexShape* box = cube("Box");
   // Surface 6 lies outside the hull and makes no face; surface 7 cuts a corner.
   MatrixF outside;
   // The plane at z = 3 is parallel to the top at 0.5 and beyond it, so it cuts nothing. It still
   // takes up index 6 in the surface list.
   outside.setPosition(Point3F(0.0f, 0.0f, 3.0f));
   box->surfaces().push_back(outside);
   MatrixF cut(EulerAnglesF(0.6f, 0.6f, 0.0f));
   cut.setPosition(cut.getColumn(2) * 0.6f);
   box->surfaces().push_back(cut);
   box->updateGeometry(true);
   editor->changeSelection(box, 7);
   editor->hoverShape = box;
   editor->hoverFace = 6;
   // Marks the end of a drag by hand, because the clean-up of unused surfaces belongs to the mouse
   // up after one. The release at (30, 30) meets no brush.
   editor->dragged = true;
   editor->on3DMouseUp(down(30.0f, 30.0f));
   // Surface 6 is dropped, leaving 7 of 8. The selected index 7 has to follow its surface down to
   // 6, and the hover on the dropped one becomes -1. An index left at 7 would point past the end.
   EXPECT_EQ(box->surfaces().size(), 7u);
   EXPECT_EQ(editor->selectedFace, 6);
   EXPECT_EQ(editor->hoverFace, -1);
   EXPECT_EQ(GuiConvexEditorCtrl::checkedFace(box, editor->selectedFace), 6);
}

TEST_F(ConvexEditorTest, EscapeStepsBackAndAltATogglesTheAlignment)
{
   ConvexShape* box = cube("Box");
   editor->changeSelection(box, 1);
   GuiInputEvent escape;
   escape.keyCode = KEY_ESCAPE;
   // Each press goes back one level: from face to shape, then from shape to nothing. With nothing
   // left to drop the key is reported as not handled, so that it can go on to others.
   EXPECT_TRUE(editor->onKeyDown(escape));
   EXPECT_EQ(editor->selectedFace, -1);
   EXPECT_TRUE(editor->onKeyDown(escape));
   EXPECT_FALSE(editor->hasSelection());
   EXPECT_FALSE(editor->onKeyDown(escape));
   GuiInputEvent altA;
   altA.keyCode = KEY_A;
   altA.modifier = SI_LALT;
   GizmoProfile* profile = editor->getGizmoProfile();
   EXPECT_TRUE(editor->onKeyDown(altA));
   EXPECT_EQ(profile->alignment, AlignObject);
   EXPECT_TRUE(editor->onKeyDown(altA));
   EXPECT_EQ(profile->alignment, AlignWorld);
   GuiInputEvent other;
   other.keyCode = KEY_A;
   // The same key without ALT is not handled and leaves the alignment alone.
   EXPECT_FALSE(editor->onKeyDown(other));
}

TEST_F(ConvexEditorTest, TheGizmoProfileFollowsTheSelection)
{
   ConvexShape* box = cube("Box");
   GizmoProfile* profile = editor->getGizmoProfile();
   // A selection, gizmo mode and held keys, with the flag bits that must then be on and those that
   // must be off. Bits in neither mask are not checked. For ALT the second mask covers the whole
   // word, so the flags must be 0.
   struct Case
   {
      S32 face;
      S32 mode;
      U8 keys;
      U32 set;
      U32 cleared;
   };
   const U32 planar =
       GizmoProfile::CanTranslateX | GizmoProfile::CanTranslateY | GizmoProfile::PlanarHandlesOn;
   const std::vector<Case> cases = {
       {-1, MoveMode, 0, GizmoProfile::CanRotateScreen | GizmoProfile::CanScaleZ | planar,
        GizmoProfile::CanRotateUniform},
       {0, MoveMode, 0, GizmoProfile::CanRotateUniform | planar, GizmoProfile::CanRotateScreen},
       {0, MoveMode, SI_LCTRL, GizmoProfile::CanRotateUniform, planar},
       {0, ScaleMode, 0, GizmoProfile::CanRotateUniform, GizmoProfile::CanScaleZ},
       {0, MoveMode, SI_LALT, 0, 0xFFFFFFFFu},
   };
   for (const Case& c : cases)
   {
      editor->changeSelection(box, c.face);
      profile->mode = c.mode;
      // The profile reads the held keys from this global state and not from an event. It is put
      // back to 0 right after the call, so the key of one case does not reach the next or another
      // test.
      Input::modifierKeys = c.keys;
      editor->resetGizmoProfile();
      Input::modifierKeys = 0;
      EXPECT_EQ(U32(profile->flags) & c.set, c.set) << c.face << " " << c.mode << " " << int(c.keys);
      EXPECT_EQ(U32(profile->flags) & c.cleared, 0u) << c.face << " " << c.mode << " " << int(c.keys);
      // Selected faces use the gizmo in object alignment, along their own normal. With ALT held
      // the alignment is left unchecked.
      if (c.face >= 0 && c.keys != SI_LALT)
      {
         EXPECT_EQ(profile->alignment, AlignObject);
      }
   }
}

TEST_F(ConvexEditorTest, ShapesDeletedBehindTheEditorAreForgotten)
{
   cube("Box");
   editor->changeSelection(Sim::lookupObjectOf<ConvexShape>("Box"), 2);
   editor->submitUndo(GuiConvexEditorCtrl::ModifyShape, editor->selectedShape);
   editor->on3DMouseMove(down(0.0f, 0.0f));
   editor->on3DMouseDown(down(0.0f, 0.0f));
   // A script deletes the brush in the middle of the drag.
   eval("Box.delete();");
   // With SHIFT held this step would otherwise extrude or duplicate, which needs the shape that
   // has just gone. The calls after the release go through drawing, deletion, hollowing and
   // splitting with the same lost selection.
   editor->on3DMouseDragged(down(0.5f, 0.0f, SI_LSHIFT));
   editor->on3DMouseUp(down(0.5f, 0.0f));
   EXPECT_FALSE(editor->hasSelection());
   EXPECT_EQ(editor->hoverShape.get(), nullptr);
   editor->renderScene(RectI(0, 0, 100, 100));
   editor->handleDelete();
   editor->hollowSelection();
   editor->splitSelectedFace();
   // The snapshot of the deleted brush restores nothing.
   undo->undo();
   undo->redo();
   EXPECT_EQ(group()->size(), 0u);
}

// --- status bar -----------------------------------------------------------------------------------

TEST_F(ConvexEditorTest, TheStatusBarDescribesTheSelectionAndTheDrag)
{
   ConvexShape* box = cube("Box");
   Gizmo* gizmo = editor->getGizmo();
   // The text depends on what is selected and on the gizmo's mode. These cases have no drag under
   // way; the drag texts have their own table below.
   struct Case
   {
      S32 face; // -2: nothing selected
      S32 mode;
      const char* text;
   };
   const std::vector<Case> cases = {
       {-2, MoveMode, "Sketch Tool.  ALT + Click-Drag to create a new ConvexShape."},
       {-2, NoneMode, "Sketch Tool.  ALT + Click-Drag to create a new ConvexShape."},
       {-1, MoveMode, "Move selection.  SHIFT while dragging duplicates objects."},
       {-1, RotateMode, "Rotate selection."},
       {-1, ScaleMode, "Scale selection."},
       {-1, NoneMode, "Sketch Tool."},
       {0, MoveMode,
        "Move face.  SHIFT while beginning a drag EXTRUDES a new convex. Press CTRL for alternate "
        "translation mode."},
       {0, RotateMode,
        "Rotate face.  Gizmo/Pivot is draggable. CTRL while dragging splits/folds a new face. "
        "SHIFT while dragging extrudes a new convex."},
       {0, ScaleMode, "Scale face."},
       {0, NoneMode, "Sketch Tool."},
   };
   for (const Case& c : cases)
   {
      editor->changeSelection(c.face == -2 ? nullptr : box, c.face);
      gizmo->currentMode = c.mode;
      EXPECT_EQ(std::string(editor->statusText().chars()), c.text) << c.face << " " << c.mode;
   }

   // While a handle is dragged: the drag's change, tiny values as zero.
   editor->changeSelection(box, -1);
   gizmo->currentAlignment = AlignWorld;
   gizmo->selection = Gizmo::AxisX;
   // Two things make a drag for the status bar: the mouse is held and a handle is selected. Both
   // are set directly, so no mouse events or camera are needed.
   editor->mouseHeld = true;
   struct DragCase
   {
      S32 mode;
      Point3F value;
      const char* text;
   };
   const std::vector<DragCase> drags = {
       {MoveMode, Point3F(0.00005f, -1.25f, 2.0f), "Delta position ( x: 0.00, y: -1.25, z: 2.00 )."},
       {ScaleMode, Point3F(0.5f, 0.0f, -0.00009f), "Delta scale ( x: 0.50, y: 0.00, z: 0.00 )."},
       {RotateMode, Point3F(3.1415927f / 2.0f, 0.0f, 0.0f), "Delta angle ( x: 90.00, y: 0.00, z: 0.00 )."},
       {NoneMode, Point3F(1.0f, 1.0f, 1.0f), "Sketch Tool."},
   };
   for (const DragCase& d : drags)
   {
      // The same value goes into all three places, and the mode decides which is read. Only the
      // rotation is converted, so half of pi shows as 90.00. The small negative scale must show as
      // 0.00 and not as -0.00.
      gizmo->currentMode = d.mode;
      gizmo->offset = d.value;
      gizmo->scaleOffset = d.value;
      gizmo->dragRotation = d.value;
      EXPECT_EQ(std::string(editor->statusText().chars()), d.text) << d.mode;
   }
   editor->mouseHeld = false;
   gizmo->selection = Gizmo::None;
}

TEST_F(ConvexEditorTest, AFrameSetsTheStatusBarAndTheWorldEditorSelection)
{
   eval("new ScriptObject(EditorGuiStatusBar);"
        "function EditorGuiStatusBar::setInfo(%this, %text) { $info = %text; }"
        "function EditorGuiStatusBar::setSelectionObjectsByCount(%this, %count) { $count = %count; }"
        "new ScriptObject(EWorldEditor) { list = \"1 2 3\"; };"
        "function EWorldEditor::getSelectionSize(%this) { return getWordCount(%this.list); }"
        "function EWorldEditor::getSelectedObject(%this, %i) { return getWord(%this.list, %i); }"
        "function EWorldEditor::clearSelection(%this) { %this.list = \"\"; }"
        "function EWorldEditor::selectObject(%this, %obj) { %this.list = trim(%this.list SPC %obj.getId()); "
        "}");
   ConvexShape* box = cube("Box");
   editor->changeSelection(box, -1);
   editor->getGizmo()->currentMode = MoveMode;
   editor->renderScene(RectI(0, 0, 100, 100));
   EXPECT_EQ(eval("return $info;"), "Move selection.  SHIFT while dragging duplicates objects.");
   EXPECT_EQ(eval("return $count;"), "1");
   EXPECT_EQ(eval("return EWorldEditor.list;"), std::string(box->getIdString()));
   // An empty selection must be passed on too: the world editor's list is emptied and the count
   // goes to 0, instead of keeping the last brush.
   editor->changeSelection(nullptr, -1);
   editor->renderScene(RectI(0, 0, 100, 100));
   EXPECT_EQ(eval("return EWorldEditor.list;"), "");
   EXPECT_EQ(eval("return $count;"), "0");
}

// --- the sketch tool ------------------------------------------------------------------------------

TEST_F(ConvexEditorTest, SketchingDrawsABaseThenAHeightAndRecordsTheShape)
{
   // One sketch from press to finished brush. A height ray below the base is held at the least
   // height of 0.1. A click without a drag gives a base of 0.1 x 0.1 centred on the press, hence
   // the corners at -0.05 and 0.05.
   struct Case
   {
      const char* name;
      Point2F to; // where the base drag ends; the press is at (0, 0)
      F32 height; // where the height ray meets the upright plane
      Point3F min, max;
   };
   const std::vector<Case> cases = {
       {"a box", Point2F(2.0f, 1.0f), 1.5f, Point3F(0.0f, 0.0f, 0.0f), Point3F(2.0f, 1.0f, 1.5f)},
       {"dragged backwards", Point2F(-2.0f, -1.0f), 1.5f, Point3F(-2.0f, -1.0f, 0.0f),
        Point3F(0.0f, 0.0f, 1.5f)},
       {"below the base", Point2F(1.0f, 1.0f), -3.0f, Point3F(0.0f, 0.0f, 0.0f), Point3F(1.0f, 1.0f, 0.1f)},
       {"a click", Point2F(0.0f, 0.0f), 0.0f, Point3F(-0.05f, -0.05f, 0.0f), Point3F(0.05f, 0.05f, 0.1f)},
   };
   for (const Case& c : cases)
   {
      undo->clearAll();
      while (group()->size())
         group()->at(0)->deleteObject();
      const std::string before = level();
      editor->on3DMouseDown(down(0.0f, 0.0f, SI_LALT));
      ASSERT_EQ(editor->activeTool, editor->sketchTool) << c.name;
      if (c.to.x != 0.0f || c.to.y != 0.0f)
         editor->on3DMouseDragged(down(c.to.x, c.to.y, SI_LALT));
      editor->on3DMouseUp(down(c.to.x, c.to.y));
      // Stage 0 is the height stage, entered by releasing the base drag. The tool stays active
      // across the release, so the following move and press go to it and not to the selection.
      ASSERT_EQ(editor->sketchTool->stage, 0) << c.name;
      // A level ray along the upright plane's normal, at the wanted height.
      const Point3F normal = editor->sketchTool->workPlane.getNormal();
      const Point3F through = editor->sketchTool->startTransform.getPosition();
      Gui3DMouseEvent height;
      // The ray starts 10 units in front of the upright plane and runs along its normal, so it
      // meets the plane exactly at the wanted height above the start point, whichever way the
      // plane faces.
      height.pos = through - normal * 10.0f + Point3F(0.0f, 0.0f, c.height);
      height.vec = normal;
      editor->on3DMouseMove(height);
      editor->on3DMouseDown(height);
      editor->on3DMouseUp(height);
      EXPECT_EQ(editor->activeTool, nullptr) << c.name;
      ASSERT_EQ(group()->size(), 1u) << c.name;
      auto* shape = dynamic_cast<ConvexShape*>(group()->at(0));
      ASSERT_NE(shape, nullptr);
      const Box3F box = hullBox(shape);
      expectNear(box.minExtents, c.min, 1e-4f, c.name);
      expectNear(box.maxExtents, c.max, 1e-4f, c.name);
      EXPECT_EQ(editor->selectedShape.get(), shape) << c.name;
      EXPECT_EQ(eval("return ConvexEditor.isDirty;"), "1");
      // The base, the height and the creation leave one record. Undoing it has to give the text of
      // the empty group taken before the press.
      ASSERT_EQ(undo->undoStack().size(), 1u) << c.name;
      EXPECT_EQ(undo->undoStack()[0]->actionName(), String("Create ConvexShape"));
      expectRoundTrip(before, level(), c.name);
   }
}

TEST_F(ConvexEditorTest, StartingASketchDropsTheSelectionAndTheHover)
{
   ConvexShape* box = cube("Box", Point3F(5.0f, 5.0f, 0.0f));
   editor->changeSelection(box, 0);
   editor->hoverShape = box;
   editor->hoverFace = 1;
   // The changeSelection call above has already been announced. Clearing the record here leaves
   // just what the start of the sketch adds, which must be one empty selection.
   eval("$selections = \"\";");
   editor->on3DMouseDown(down(-5.0f, -5.0f, SI_LALT));
   EXPECT_EQ(editor->activeTool, editor->sketchTool);
   EXPECT_EQ(editor->selectedShape.get(), nullptr);
   EXPECT_EQ(editor->selectedFace, -1);
   EXPECT_EQ(editor->hoverShape.get(), nullptr);
   EXPECT_EQ(editor->hoverFace, -1);
   EXPECT_EQ(eval("return $selections;"), "none:-1;");
   EXPECT_NE(editor->sketchTool->newShape.get(), nullptr);
   // A second press while the tool is active starts no second tool change.
   editor->on3DMouseUp(down(-5.0f, -5.0f));
   editor->on3DMouseDown(down(-5.0f, -5.0f, SI_LALT));
   EXPECT_EQ(eval("return $selections;"), "none:-1;");
}

TEST_F(ConvexEditorTest, ASketchOnABrushLiesOnItsFace)
{
   // Centred at z = -0.5 and one unit thick, the floor has its top at z = 0 and reaches 10 units
   // out in x and y, so the press at (1, 2) meets it.
   cube("Floor", Point3F(0.0f, 0.0f, -0.5f), Point3F(20.0f, 20.0f, 1.0f));
   editor->on3DMouseDown(down(1.0f, 2.0f, SI_LALT));
   ConvexShape* sketch = editor->sketchTool->newShape;
   ASSERT_NE(sketch, nullptr);
   expectNear(sketch->transformRef().getColumn(2), Point3F(0.0f, 0.0f, 1.0f), 1e-5f);
   expectNear(editor->sketchTool->startTransform.getPosition(), Point3F(1.0f, 2.0f, 0.0f), 1e-4f);
   const Box3F box = hullBox(sketch);
   // Until the height is drawn, the pending shape is a plate 0.1 thick lying half on each side of
   // the face's plane.
   EXPECT_NEAR(box.minExtents.z, -0.05f, 1e-4f);
   EXPECT_NEAR(box.maxExtents.z, 0.05f, 1e-4f);
   // Escape ends the sketch and deletes the pending shape unrecorded.
   GuiInputEvent escape;
   escape.keyCode = KEY_ESCAPE;
   EXPECT_TRUE(editor->onKeyDown(escape));
   EXPECT_EQ(editor->activeTool, nullptr);
   EXPECT_EQ(group()->size(), 1u);
   EXPECT_TRUE(undo->undoStack().empty());
}

TEST_F(ConvexEditorTest, TheSketchSurvivesItsShapeAndAMissingGroupOrUndoManager)
{
   // The shape deleted in the height stage: the sketch ends without a record.
   editor->on3DMouseDown(down(0.0f, 0.0f, SI_LALT));
   editor->on3DMouseDragged(down(1.0f, 1.0f, SI_LALT));
   editor->on3DMouseUp(down(1.0f, 1.0f));
   ConvexShape* pending = editor->sketchTool->newShape;
   ASSERT_NE(pending, nullptr);
   pending->deleteObject();
   // The tool learns of the deletion from its own pointer to the shape. It must take the remaining
   // events without using the shape, and end at stage -1, the state with no sketch under way.
   editor->on3DMouseMove(down(1.0f, 1.0f));
   editor->on3DMouseDown(down(1.0f, 1.0f));
   editor->on3DMouseUp(down(1.0f, 1.0f));
   EXPECT_TRUE(undo->undoStack().empty());
   EXPECT_EQ(editor->sketchTool->stage, -1);

   // Without "MissionGroup" the shape stays outside any group, recorded as created.
   group()->deleteObject();
   // Drops the active tool, so that the next ALT press starts a new sketch. With the group gone,
   // level() and group() cannot be used until it is made again.
   editor->setActiveTool(nullptr);
   editor->on3DMouseDown(down(0.0f, 0.0f, SI_LALT));
   editor->on3DMouseUp(down(0.0f, 0.0f));
   editor->on3DMouseDown(down(0.0f, 0.0f));
   // Taken before the release, because the tool lets go of its shape when the sketch ends. The
   // pointer clears itself on deletion, so the check below shows that the shape still exists.
   SimObjectPtr<ConvexShape> loose = editor->sketchTool->newShape.get();
   editor->on3DMouseUp(down(0.0f, 0.0f));
   ASSERT_TRUE(loose);
   EXPECT_EQ(loose->getGroup(), nullptr);
   EXPECT_EQ(undo->undoStack().size(), 1u);

   // Without "EUndoManager": the error line, the shape kept and no record.
   eval("new SimGroup(MissionGroup);");
   undo->deleteObject();
   editor->on3DMouseDown(down(0.0f, 0.0f, SI_LALT));
   editor->on3DMouseUp(down(0.0f, 0.0f));
   editor->on3DMouseDown(down(0.0f, 0.0f));
   // Called just before the final release, so the first line afterwards is the error from that
   // release and not output of the earlier stages.
   takeLines();
   editor->on3DMouseUp(down(0.0f, 0.0f));
   EXPECT_EQ(takeLines().front(), "ConvexEditorCreateTool::toolMouseUp() - EUndoManager not found!");
   EXPECT_EQ(group()->size(), 1u);
   EXPECT_EQ(editor->sketchTool->newShape.get(), nullptr);
}
} // namespace ConvexEditorTests

namespace ConvexEditorTests
{
TEST_F(ConvexEditorTest, ASelectionCallbackMayDeleteTheEditor)
{
   ConvexShape* box = cube("Box");
   eval("function ConvexEditor::onSelectionChanged(%this, %shape, %face) { %this.delete(); }");
   // Follows the editor's life, which the plain pointer cannot. The callback deletes the editor
   // while one of its own mouse handlers is running, so after the announcement that handler may
   // not touch its members.
   SimObjectPtr<GuiConvexEditorCtrl> weak(editor);
   editor->on3DMouseMove(down(0.0f, 0.0f));
   editor->on3DMouseDown(down(0.0f, 0.0f));
   editor->on3DMouseUp(down(0.0f, 0.0f));
   EXPECT_FALSE(weak);
   EXPECT_TRUE(Sim::lookupObject("Box") == box);
   // The object is gone, so the fixture's pointer is cleared before the teardown.
   editor = nullptr;
}
} // namespace ConvexEditorTests

namespace ConvexEditorTests
{
TEST_F(ConvexEditorTest, ShowingTakesTheWorldEditorsFirstBrushAndHidingRestoresTheGizmoFlags)
{
   eval("new ScriptObject(EWorldEditor);"
        "function EWorldEditor::getSelectionSize(%this) { return getWordCount(%this.list); }"
        "function EWorldEditor::getSelectedObject(%this, %i) { return getWord(%this.list, %i); }"
        "function EWorldEditor::clearSelection(%this) { %this.list = \"\"; }"
        "function EWorldEditor::selectObject(%this, %obj) { %this.list = trim(%this.list SPC %obj); }");
   ConvexShape* first = cube("First");
   ConvexShape* second = cube("Second", Point3F(3.0f, 0.0f, 0.0f));
   // The list begins with an object that is not a brush, followed by "Second" and then "First".
   // The editor has to pass over the undo manager and take the first brush in this order, not the
   // one that was created first.
   eval(("EWorldEditor.list = \"" + std::string(undo->getIdString()) + " " + second->getIdString() + " " +
         first->getIdString() + "\";")
            .c_str());
   GizmoProfile* profile = editor->getGizmoProfile();
   profile->flags = 0x1234;
   eval("$selections = \"\";");
   editor->setVisible(true);
   EXPECT_EQ(editor->selectedShape.get(), second);
   EXPECT_EQ(eval("return EWorldEditor.list;"), std::string(second->getIdString()));
   EXPECT_EQ(editor->savedGizmoFlags, 0x1234);
   // Changed while the editor is shown, so that the restored 0x1234 can only come from the saved
   // value. After hiding, -1 stands for nothing saved.
   profile->flags = 0;
   editor->setVisible(false);
   EXPECT_FALSE(editor->hasSelection());
   EXPECT_EQ(profile->flags, 0x1234);
   EXPECT_EQ(editor->savedGizmoFlags, -1);
   // Showing and hiding announce two empty selections in all. Taking "Second" over from the world
   // editor is not announced.
   EXPECT_EQ(eval("return $selections;"), "none:-1;none:-1;");

   // Waking takes the level's first brush, unannounced.
   editor->onSleep();
   EXPECT_TRUE(editor->onWake());
   EXPECT_EQ(editor->selectedShape.get(), first);
   EXPECT_EQ(eval("return $selections;"), "none:-1;none:-1;");
}
} // namespace ConvexEditorTests

namespace ConvexEditorTests
{
TEST_F(ConvexEditorTest, BrushesOfAPrefabAreNeverPicked)
{
   mGame->folder().write("brush.prefab", "$ThisPrefab = new SimGroup() {\n"
                                         "   new ConvexShape() { position = \"0 0 2\"; };\n"
                                         "};\n");
   const std::string id = eval("return new Prefab() { filename = \"game:/brush.prefab\"; };");
   ASSERT_NE(Sim::lookupObject(id.c_str()), nullptr);
   cube("Below");
   cube("Beside", Point3F(5.0f, 0.0f, 2.0f));
   ConvexShape* hit = nullptr;
   // Starts with a value that is no valid result, so the test sees that a failed pick writes -1
   // here and does not leave the old value.
   S32 face = 7;
   // The prefab's brush lies first on the ray: no pick.
   EXPECT_FALSE(editor->pickFace(down(0.0f, 0.0f), &hit, &face));
   EXPECT_EQ(hit, nullptr);
   EXPECT_EQ(face, -1);
   // The same kind of ray on a brush outside the prefab gives a hit, so the refusal above comes
   // from the prefab and not from the ray.
   EXPECT_TRUE(editor->pickFace(down(5.0f, 0.0f), &hit, &face));
   EXPECT_EQ(hit, Sim::lookupObject("Beside"));
   EXPECT_GE(face, 0);
}
} // namespace ConvexEditorTests

namespace ConvexEditorTests
{
TEST_F(ConvexEditorTest, TheRotatePivotIsDraggedAcrossTheFacesPlane)
{
   ConvexShape* box = cube("Box");
   const S32 top = faceFacing(box, Point3F(0.0f, 0.0f, 1.0f));
   GizmoProfile* profile = editor->getGizmoProfile();
   profile->mode = RotateMode;
   editor->changeSelection(box, top);
   editor->resetGizmoProfile();
   editor->placeGizmo();
   // From above and aside, 10 units from the face's centre, so no ring crosses the centre.
   const Point3F centre(0.0f, 0.0f, 0.5f);
   // The camera's axes are built by hand. Forward cross up gives a horizontal right axis along (1,
   // 1, 0), and right cross forward gives the axis that points up the screen. Placing the camera
   // 10 units back along forward keeps the scale of 20 pixels per unit at the centre.
   Point3F forward(-1.0f, 1.0f, -1.0f);
   forward.normalize();
   Point3F right = mCross(forward, Point3F(0.0f, 0.0f, 1.0f));
   right.normalize();
   camera.setColumn(0, right);
   camera.setColumn(1, forward);
   camera.setColumn(2, mCross(right, forward));
   camera.setPosition(centre - forward * 10.0f);
   look();
   editor->on3DMouseMove(at(200.0f, 200.0f));
   ASSERT_EQ(editor->getGizmo()->getSelection(), Gizmo::Centroid);
   editor->on3DMouseDown(at(200.0f, 200.0f));
   EXPECT_TRUE(editor->draggingPivot);
   EXPECT_TRUE(editor->usePivot);
   expectNear(editor->pivotPoint, centre, 1e-4f);
   // 30 pixels are 1.5 units along the horizontal right axis, so the pivot slides within the plane
   // z = 0.5. The check asks for more than 0.5 and leaves room for how the drag is measured.
   editor->on3DMouseDragged(at(230.0f, 200.0f));
   EXPECT_NEAR(editor->pivotPoint.z, 0.5f, 1e-4f);
   EXPECT_GT((editor->pivotPoint - centre).len(), 0.5f);
   expectNear(editor->getGizmo()->transform.getPosition(), editor->pivotPoint, 1e-4f);
   // The first 16 characters are enough. While the pivot is dragged the text speaks of a position,
   // although the gizmo is in rotate mode.
   EXPECT_EQ(std::string(editor->statusText().chars()).substr(0, 16), "Delta position (");
   editor->on3DMouseUp(at(230.0f, 200.0f));
   EXPECT_FALSE(editor->draggingPivot);
   // The pivot moved nothing of the shape and recorded nothing; it lasts while rotating.
   EXPECT_NEAR(hullBox(box).maxExtents.z, 0.5f, 1e-5f);
   EXPECT_TRUE(undo->undoStack().empty());
   EXPECT_EQ(editor->selectedFace, top);
   EXPECT_TRUE(editor->usePivot);
   // The pivot is given up by the next frame drawn in another mode, not at the moment the mode
   // changes.
   editor->getGizmo()->currentMode = MoveMode;
   editor->renderScene(RectI(0, 0, 100, 100));
   EXPECT_FALSE(editor->usePivot);
}
} // namespace ConvexEditorTests

namespace ConvexEditorTests
{
TEST_F(ConvexEditorTest, WithoutAnUndoManagerEditsHappenUnrecorded)
{
   ConvexShape* box = cube("Box");
   undo->deleteObject();
   undo = nullptr;
   editor->changeSelection(box, -1);
   takeLines();
   // Recentring and hollowing each report the missing manager once, which makes the two lines
   // expected below. Both still take effect.
   editor->recenterSelection();
   editor->changeSelection(box, -1);
   editor->hollowSelection();
   // The source stays beside its six slabs.
   EXPECT_EQ(group()->size(), 7u);
   EXPECT_EQ(Sim::lookupObject("Box"), box);
   const std::vector<std::string> lines = takeLines();
   ASSERT_EQ(lines.size(), 2u);
   for (const std::string& line : lines)
      EXPECT_EQ(line, "GuiConvexEditorCtrl::submitUndo() - EUndoManager not found!");
   // Edits without a record do not mark the level as changed, and the editor holds no last record
   // to which later changes could be added.
   EXPECT_FALSE(editor->isDirty);
   EXPECT_FALSE(editor->lastUndo);

   // Deleting a whole shape is the exception: with no record to bring it back it is kept.
   editor->changeSelection(box, -1);
   editor->handleDelete();
   EXPECT_EQ(Sim::lookupObject("Box"), box);
   EXPECT_EQ(group()->size(), 7u);
   EXPECT_EQ(takeLines(),
             std::vector<std::string>{"GuiConvexEditorCtrl::handleDelete() - EUndoManager not found!"});
   EXPECT_FALSE(editor->isDirty);
}
} // namespace ConvexEditorTests
