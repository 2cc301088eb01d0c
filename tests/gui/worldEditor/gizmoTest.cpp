// The gizmo's handle picking and drags from fixed cameras, on the null device: the camera sits 10
// units in front of the gizmo looking along +y with a 90-degree view of 400 x 400 pixels, so the
// handles are 5 units long, the centre of the view is the gizmo and one unit at the gizmo is 20
// pixels. Events carry the ray through their screen point, as the editor view builds them.

#include "gui/worldEditor/gizmo.h"

#include "gui/guiTestSupport.h"
#include "math/mFrustum.h"

#include <cmath>
#include <string>
#include <vector>

namespace GizmoTests
{
const F32 kPi = 3.14159265358979f;

// The angle is in radians.
MatrixF rotationZ(F32 angle)
{
   return MatrixF(EulerAnglesF(0.0f, 0.0f, angle));
}

void expectNear(const Point3F& actual, const Point3F& expected, F32 tolerance, const std::string& context)
{
   EXPECT_NEAR(actual.x, expected.x, tolerance) << context;
   EXPECT_NEAR(actual.y, expected.y, tolerance) << context;
   EXPECT_NEAR(actual.z, expected.z, tolerance) << context;
}

// All sixteen elements are compared, so the translation is checked together with the rotation.
void expectMatrixNear(const MatrixF& actual, const MatrixF& expected, const std::string& context)
{
   for (U32 i = 0; i < 16; i++)
      EXPECT_NEAR(actual[i], expected[i], 1e-4f) << context << " element " << i;
}

// Each test places the gizmo, records a view for it and sends it mouse events, then reads the
// public results of the drag. Picking and dragging work from the last recorded view, so nothing
// needs to be drawn. The object registers with the simulation, hence the explicit deletion at the
// end.
class GizmoTest : public GuiTest::GuiFixture
{
protected:
   // The order matters: a gizmo without a profile refuses to register, so the profile is made and
   // assigned first. The camera keeps its identity rotation, which looks along +y, and only moves
   // back 10 units.
   void afterProfiles() override
   {
      profile = new GizmoProfile();
      ASSERT_TRUE(profile->registerWithSim());
      gizmo = new Gizmo();
      gizmo->setProfile(profile);
      ASSERT_TRUE(gizmo->registerWithSim());
      camera.setPosition(Point3F(0.0f, -10.0f, 0.0f));
   }
   // The profile may already have been deleted by a test, in which case its pointer reads null and
   // is skipped. The gizmo pointer is plain and stays null if the setup stopped early. Both
   // objects go before the base fixture takes down what they were registered with.
   void TearDown() override
   {
      if (gizmo)
         gizmo->deleteObject();
      if (GizmoProfile* p = profile)
         p->deleteObject();
      GuiTest::GuiFixture::TearDown();
   }
   /// The camera's view as a render would record it.
   void look()
   {
      // The half width of the view equals the near distance, so the half angle is 45 degrees and
      // the whole view 90.
      const F32 nearPlane = 0.1f;
      ViewFrustum frustum(false, -nearPlane, nearPlane, nearPlane, -nearPlane, nearPlane, 1000.0f,
                          MatrixF::Identity);
      MatrixF projection;
      frustum.buildProjectionMatrix(&projection, true);
      // The view matrix takes world points into camera space, so it is the inverse of the camera's
      // own transform.
      MatrixF view = camera;
      view.inverse();
      // The scale of 200 pixels is for one unit at distance 1; at the gizmo's distance of 10 it
      // becomes 20 pixels per unit.
      gizmo->recordView(camera, 1.0f, view, projection, RectI(0, 0, 400, 400), Point2F(200.0f, 200.0f),
                        false);
   }
   /// The event of a screen point with the camera's ray through it.
   Gui3DMouseEvent at(F32 x, F32 y, U8 modifier = 0)
   {
      Gui3DMouseEvent event;
      // The integer point loses any fraction of the pixel, while the ray below is built from the
      // unrounded values.
      event.mousePoint.set(S32(x), S32(y));
      event.modifier = modifier;
      // Pixel offsets from the centre become slopes: x = 250 gives 0.25 to the right per unit
      // forward, which is 2.5 units at the gizmo. Screen y grows downward, so the z part is
      // negated. Only the camera's rotation applies to a direction.
      Point3F direction = camera.mulV(Point3F((x - 200.0f) / 200.0f, 1.0f, -(y - 200.0f) / 200.0f));
      direction.normalize();
      event.vec = direction;
      event.pos = camera.getPosition();
      return event;
   }
   // Any drag must have been released before this is called, since the gizmo ignores a new
   // placement while dragging. The saved scale is always 1 on each axis.
   void place(const Point3F& position, const MatrixF& rotation = MatrixF())
   {
      MatrixF object = rotation;
      object.setPosition(position);
      gizmo->set(object, position, Point3F(1.0f, 1.0f, 1.0f));
      look();
   }
   // Picking happens on the mouse move; the result is the handle's index, or -1 for no handle.
   S32 hit(F32 x, F32 y)
   {
      gizmo->on3DMouseMove(at(x, y));
      return gizmo->getSelection();
   }
   /// Press at one point, drag to the others.
   void drag(F32 x, F32 y, const std::vector<Point2F>& path, U8 modifier = 0)
   {
      // The move comes first because it picks the handle that is then pressed. The button is left
      // down, so the caller can inspect the running drag and must send the release itself; an
      // empty path gives a press alone.
      gizmo->on3DMouseMove(at(x, y, modifier));
      gizmo->on3DMouseDown(at(x, y, modifier));
      for (const Point2F& p : path)
         gizmo->on3DMouseDragged(at(p.x, p.y, modifier));
   }

   // This pointer clears itself when the profile is deleted; the gizmo's does not, so tests leave
   // deleting that gizmo to the teardown.
   SimObjectPtr<GizmoProfile> profile;
   Gizmo* gizmo = nullptr;
   MatrixF camera;
};

TEST_F(GizmoTest, SnapRoundsToTheNearestStepWithHalfStepsTowardZero)
{
   struct Case
   {
      F32 value, step, expected;
   };
   // The value is rounded in whole steps: 16 by 10 is 1.6 steps and gives 20, while -15 by 10 is
   // exactly -1.5 steps and gives -10. A step of zero returns the value unchanged.
   const Case cases[] = {
       {2.7f, 1.0f, 3.0f},    {2.5f, 1.0f, 2.0f},  {2.2f, 1.0f, 2.0f},    {-2.5f, 1.0f, -2.0f},
       {-2.7f, 1.0f, -3.0f},  {5.3f, 0.0f, 5.3f},  {16.0f, 10.0f, 20.0f}, {-15.0f, 10.0f, -10.0f},
       {44.0f, 15.0f, 45.0f}, {0.0f, 15.0f, 0.0f},
   };
   for (const Case& c : cases)
      EXPECT_FLOAT_EQ(Gizmo::snap(c.value, c.step), c.expected) << c.value << " by " << c.step;
}

TEST_F(GizmoTest, HandlesAreHitWhereTheyShowFromAFixedCamera)
{
   struct Case
   {
      S32 mode;
      F32 x, y;
      S32 expected;
      const char* what;
   };
   // The 5-unit handles span 100 pixels, so the x axis runs from 200 to 300 on screen and 320 lies
   // past its tip. The plane point (237, 162) is about 1.85 units along x and 1.9 along z. The
   // rejected ring point (235, 165) is about as far from the centre as (250, 200), so it is the
   // ring's facing that rules it out, not the distance.
   const Case cases[] = {
       {MoveMode, 250, 200, Gizmo::AxisX, "along the x axis"},
       {MoveMode, 295, 202, Gizmo::AxisX, "near the x axis tip"},
       {MoveMode, 200, 150, Gizmo::AxisZ, "along the z axis"},
       {MoveMode, 200, 200, Gizmo::Centroid, "the centre"},
       {MoveMode, 237, 162, Gizmo::PlaneXZ, "the outer quarter of the xz plane"},
       {MoveMode, 215, 185, -1, "the inner part of the xz plane"},
       {MoveMode, 320, 200, -1, "beyond the x axis"},
       {MoveMode, 100, 100, -1, "empty space"},
       {ScaleMode, 250, 200, Gizmo::AxisX, "a scale axis"},
       {ScaleMode, 200, 200, Gizmo::Centroid, "the scale centre"},
       {ScaleMode, 237, 162, Gizmo::PlaneXZ, "a scale plane"},
       {RotateMode, 200, 170, Gizmo::AxisX, "the near half of the x ring"},
       {RotateMode, 240, 200, Gizmo::AxisZ, "the near half of the z ring"},
       // The y ring faces the camera: no segment lies on the camera's side.
       {RotateMode, 250, 200, Gizmo::AxisZ, "the z ring's end, not the y ring"},
       {RotateMode, 235, 165, -1, "the ring facing the camera"},
       {RotateMode, 300, 300, -1, "outside the rings"},
       {NoneMode, 250, 200, -1, "anything in mode None"},
   };
   for (const Case& c : cases)
   {
      profile->mode = c.mode;
      place(Point3F(0.0f, 0.0f, 0.0f));
      EXPECT_EQ(hit(c.x, c.y), c.expected) << c.what;
   }
}

TEST_F(GizmoTest, AnAxisPointingAtTheCameraCannotBeHit)
{
   place(Point3F(0.0f, 0.0f, 0.0f));
   // The y axis runs straight away from the camera: its strip has no width.
   EXPECT_EQ(hit(200, 200), Gizmo::Centroid);
   // Without the centre the x strip, which starts at the gizmo, takes the point; never y.
   profile->flags &= ~S32(GizmoProfile::CanTranslateUniform | GizmoProfile::CanTranslateX);
   look();
   // The z strip also starts at the gizmo, so it takes the point once the centre and x are off.
   // When z goes too the result is -1, although y is still enabled.
   EXPECT_EQ(hit(200, 200), Gizmo::AxisZ);
   profile->flags &= ~S32(GizmoProfile::CanTranslateZ);
   look();
   EXPECT_EQ(hit(200, 200), -1);
}

TEST_F(GizmoTest, FlagsDecideWhichHandlesCanBeHit)
{
   struct Case
   {
      U32 cleared;
      F32 x, y;
      S32 expected;
   };
   // The CanTranslate bit governs every move handle, so clearing it also removes the centre while
   // the bits of the axes stay set. Without the uniform bit the centre point falls to the x strip.
   // The scale bit changes nothing here, as the mode is still Move.
   const Case cases[] = {
       {0, 250, 200, Gizmo::AxisX},
       {GizmoProfile::CanTranslateX, 250, 200, -1},
       {GizmoProfile::CanTranslateZ, 200, 150, -1},
       {GizmoProfile::CanTranslate, 250, 200, -1},
       {GizmoProfile::CanTranslate, 200, 200, -1},
       {GizmoProfile::PlanarHandlesOn, 237, 162, -1},
       {GizmoProfile::CanTranslateUniform, 200, 200, Gizmo::AxisX},
       {GizmoProfile::CanScale, 250, 200, Gizmo::AxisX},
   };
   for (const Case& c : cases)
   {
      // The flags are built from the defaults for each row, so bits cleared for one row do not
      // pile up in the next.
      profile->flags = S32(GizmoProfile::DefaultFlags & ~c.cleared);
      place(Point3F(0.0f, 0.0f, 0.0f));
      EXPECT_EQ(hit(c.x, c.y), c.expected) << "flags without " << c.cleared;
   }
}

TEST_F(GizmoTest, NothingIsHitBeforeTheFirstRender)
{
   MatrixF object;
   // The placement is set directly rather than through place(), which would record a view.
   gizmo->set(object, Point3F(0.0f, 0.0f, 0.0f), Point3F(1.0f, 1.0f, 1.0f));
   EXPECT_EQ(hit(250, 200), -1);
   // A whole press, drag and release without a picked handle must leave the gizmo unchanged, so it
   // does not become dirty.
   gizmo->on3DMouseDown(at(250, 200));
   gizmo->on3DMouseDragged(at(270, 200));
   EXPECT_FALSE(gizmo->isDirty());
   gizmo->on3DMouseUp(at(270, 200));
}

TEST_F(GizmoTest, MoveDragsFollowTheHandle)
{
   struct Case
   {
      const char* what;
      Point2F press;
      Point2F to;
      bool snapToGrid;
      Point3F start;
      Point3F expectedPosition;
   };
   // Twenty pixels are one unit, so the z row's 40 pixels give 2. Without snapping the gizmo moves
   // by the mouse's offset; with it the gizmo goes to the snapped point under the mouse, so the
   // same x drag ends at 3 instead of 1. In the row starting at 0.3 the point is (276 - 200) / 20
   // = 3.8, which rounds to 4.
   const Case cases[] = {
       {"x axis", {250, 200}, {270, 200}, false, {0, 0, 0}, {1, 0, 0}},
       {"z axis", {200, 150}, {200, 110}, false, {0, 0, 0}, {0, 0, 2}},
       {"xz plane", {237, 162}, {257, 142}, false, {0, 0, 0}, {1, 0, 1}},
       {"centre", {200, 200}, {220, 180}, false, {0, 0, 0}, {1, 0, 1}},
       // Snapped: the dragged point 3.5 rounds to 3 (a half step toward zero).
       {"x axis snapped", {250, 200}, {270, 200}, true, {0, 0, 0}, {3, 0, 0}},
       // Only the dragged world component is snapped; z keeps 0.7.
       {"x axis snaps x only", {256, 186}, {276, 186}, true, {0.3f, 0, 0.7f}, {4, 0, 0.7f}},
       {"plane snapped", {237, 162}, {257, 142}, true, {0, 0, 0}, {3, 0, 3}},
   };
   for (const Case& c : cases)
   {
      profile->snapToGrid = c.snapToGrid;
      profile->gridSize.set(1.0f, 1.0f, 1.0f);
      place(c.start);
      drag(c.press.x, c.press.y, {c.to});
      expectNear(gizmo->objectTransform.getPosition(), c.expectedPosition, 0.02f, c.what);
      expectNear(gizmo->transform.getPosition(), c.expectedPosition, 0.02f, c.what);
      // With a single drag event the last step is also the whole move.
      expectNear(gizmo->deltaPosition, c.expectedPosition - c.start, 0.02f, c.what);
      EXPECT_TRUE(gizmo->isDirty()) << c.what;
      gizmo->on3DMouseUp(at(c.to.x, c.to.y));
      // The release is needed before the next row can be placed, and it sets the offset to exactly
      // zero.
      expectNear(gizmo->offset, Point3F(0, 0, 0), 0.0f, c.what);
   }
}

TEST_F(GizmoTest, MoveOffsetsCountFromThePress)
{
   place(Point3F(0.0f, 0.0f, 0.0f));
   // Two steps of 10 pixels are half a unit each, which separates the total since the press from
   // the last step.
   drag(250, 200, {{260, 200}, {270, 200}});
   expectNear(gizmo->offset, Point3F(1, 0, 0), 0.02f, "offset since the press");
   expectNear(gizmo->deltaPosition, Point3F(0.5f, 0, 0), 0.02f, "the last step only");

   // Snapped, the offset is measured from the snapped anchor (2.5 rounds to 2).
   gizmo->on3DMouseUp(at(270, 200));
   profile->snapToGrid = true;
   profile->gridSize.set(1.0f, 1.0f, 1.0f);
   place(Point3F(0.0f, 0.0f, 0.0f));
   drag(250, 200, {{270, 200}});
   // The dragged point 3.5 rounds to 3 and the anchor to 2, hence 1. An unsnapped anchor of 2.5
   // would give 0.5.
   expectNear(gizmo->offset, Point3F(1, 0, 0), 0.02f, "snapped offset");
}

TEST_F(GizmoTest, AMoveWhoseRayRunsAlongThePlaneKeepsThePosition)
{
   place(Point3F(0.0f, 0.0f, 0.0f));
   drag(237, 162, {{247, 152}});
   const Point3F before = gizmo->objectTransform.getPosition();
   EXPECT_TRUE(gizmo->isDirty());
   // The direction is replaced by one lying in the xz plane's directions, so the ray never crosses
   // the dragged plane and yields no point to move to.
   Gui3DMouseEvent along = at(250, 150);
   along.vec.set(1.0f, 0.0f, 0.0f);
   gizmo->on3DMouseDragged(along);
   expectNear(gizmo->objectTransform.getPosition(), before, 0.0f, "parallel ray");
   // The earlier check read the flag for the first step, so false here speaks for the parallel
   // step alone.
   EXPECT_FALSE(gizmo->isDirty());
}

TEST_F(GizmoTest, ScaleDragsFromTheSavedScale)
{
   profile->mode = ScaleMode;
   place(Point3F(0.0f, 0.0f, 0.0f));
   drag(250, 200, {{270, 200}});
   // Scaling works in the object's own axes even though the profile still says World.
   EXPECT_EQ(gizmo->getAlignment(), AlignObject);
   expectNear(gizmo->scaleOffset, Point3F(1, 0, 0), 0.02f, "x axis offset");
   // The offset of 1 unit is multiplied by the profile's default scaleScalar of 0.8 and added to
   // the saved scale of 1.
   expectNear(gizmo->scale, Point3F(1.8f, 1, 1), 0.02f, "x axis scale");
   expectNear(gizmo->deltaScale, Point3F(0.8f, 0, 0), 0.02f, "x axis delta");
   expectNear(gizmo->deltaPosition, Point3F(0, 0, 0), 0.0f, "scales do not move");

   // Far past the anchor the other way: the scale stops at 0.01, the delta is unclamped.
   gizmo->on3DMouseDragged(at(150, 200));
   // From the anchor at 250 to 150 is -100 pixels, or -5 units. The scale would be 1 - 5 x 0.8 =
   // -3 and is held at 0.01. The delta counts from the previous step, whose offset was 1: (-5 - 1)
   // x 0.8 = -4.8.
   expectNear(gizmo->scaleOffset, Point3F(-5, 0, 0), 0.02f, "negative offset");
   expectNear(gizmo->scale, Point3F(0.01f, 1, 1), 1e-5f, "clamped scale");
   expectNear(gizmo->deltaScale, Point3F(-4.8f, 0, 0), 0.02f, "unclamped delta");

   // Back at the anchor: no offset, the saved scale.
   gizmo->on3DMouseDragged(at(250, 200));
   // The scale is worked out from the one saved at the press, not from the last step, so the
   // clamping just before leaves no trace.
   expectNear(gizmo->scaleOffset, Point3F(0, 0, 0), 1e-4f, "at the anchor");
   expectNear(gizmo->scale, Point3F(1, 1, 1), 1e-4f, "saved scale");
}

TEST_F(GizmoTest, ScaleHandlesScaleTheirAxes)
{
   struct Case
   {
      const char* what;
      Point2F press, to;
      bool uniformly;
      Point3F expectedOffset;
   };
   // A plane drag of one unit along both axes uses the length of the diagonal, 1.4142, for each of
   // them. The uniform setting spreads a single axis's offset over all three, as the centre handle
   // does without it.
   const Case cases[] = {
       {"z axis", {200, 150}, {200, 130}, false, {0, 0, 1}},
       {"xz plane", {237, 162}, {257, 142}, false, {1.4142f, 0, 1.4142f}},
       {"x axis uniformly", {250, 200}, {270, 200}, true, {1, 1, 1}},
       {"centre", {200, 200}, {200, 180}, false, {1, 1, 1}},
   };
   profile->mode = ScaleMode;
   for (const Case& c : cases)
   {
      profile->scaleUniformly = c.uniformly;
      place(Point3F(0.0f, 0.0f, 0.0f));
      drag(c.press.x, c.press.y, {c.to});
      expectNear(gizmo->scaleOffset, c.expectedOffset, 0.03f, c.what);
      gizmo->on3DMouseUp(at(c.to.x, c.to.y));
   }
}

TEST_F(GizmoTest, RotateDragsTurnAlongTheRingTangent)
{
   profile->mode = RotateMode;
   place(Point3F(0.0f, 0.0f, 0.0f));
   ASSERT_EQ(hit(240, 200), Gizmo::AxisZ);
   // The tangent is already set by the hover that picked the ring. At the ring's near side it runs
   // along world x, but its sign is left open, so only the size is checked.
   const Point3F tangent = gizmo->rotateTangent;
   EXPECT_NEAR(std::fabs(tangent.x), 1.0f, 0.05f);
   gizmo->on3DMouseDown(at(240, 200));
   gizmo->on3DMouseDragged(at(240 + 25, 200));
   // This is 25 pixels times the default rotateScalar of 0.8 times 0.02 radians, which gives 0.4.
   const F32 angle = 25.0f * 0.8f * 0.02f;
   EXPECT_NEAR(std::fabs(gizmo->totalAngle), angle, 1e-3f);
   // The direction of the turn follows the tangent's sign, so it is taken from the first step and
   // the later steps are compared with it.
   const F32 firstSign = gizmo->totalAngle > 0.0f ? 1.0f : -1.0f;
   expectNear(gizmo->dragRotation, Point3F(0, 0, gizmo->totalAngle), 0.0f, "one component");
   gizmo->on3DMouseDragged(at(240 + 50, 200));
   // The second step adds another 25 pixels: the delta is 0.4 again while the total has reached
   // 0.8.
   EXPECT_NEAR(gizmo->deltaAngle, firstSign * angle, 1e-3f);
   expectNear(gizmo->deltaRotation, Point3F(0, 0, firstSign * angle), 1e-3f, "world-aligned delta");
   // The other way turns the other way.
   gizmo->on3DMouseDragged(at(240 - 25, 200));
   // The total counts from the press at 240, so the pointer at 215 gives -25 pixels whatever the
   // steps in between were.
   EXPECT_NEAR(gizmo->totalAngle, -firstSign * angle, 1e-3f);
   gizmo->on3DMouseUp(at(215, 200));
   expectNear(gizmo->dragRotation, Point3F(0, 0, 0), 0.0f, "cleared at release");
}

TEST_F(GizmoTest, ShiftSnapsRotationsToTheStep)
{
   struct Case
   {
      bool allow;
      F32 stepDegrees;
      U8 modifier;
      F32 expectedDegrees;
   };
   // 50 pixels turn 0.8 radians (45.84 degrees).
   const Case cases[] = {
       {true, 15.0f, 0x1, 45.0f},    {true, 15.0f, 0x2, 45.0f},  {true, 15.0f, 0x0, 45.837f},
       {false, 15.0f, 0x1, 45.837f}, {true, 0.0f, 0x1, 45.837f}, {true, 20.0f, 0x1, 40.0f},
   };
   profile->mode = RotateMode;
   for (const Case& c : cases)
   {
      profile->allowSnapRotations = c.allow;
      profile->rotationSnap = c.stepDegrees;
      place(Point3F(0.0f, 0.0f, 0.0f));
      drag(240, 200, {{290, 200}}, c.modifier);
      EXPECT_NEAR(std::fabs(gizmo->totalAngle) * 180.0f / kPi, c.expectedDegrees, 0.01f)
          << "step " << c.stepDegrees << " modifier " << int(c.modifier);
      gizmo->on3DMouseUp(at(290, 200));
   }
}

TEST_F(GizmoTest, RotationsTurnWorldOrObjectAxes)
{
   profile->mode = RotateMode;
   const MatrixF turned = rotationZ(kPi / 2.0f);
   for (S32 alignment : {S32(AlignWorld), S32(AlignObject)})
   {
      profile->alignment = alignment;
      place(Point3F(0.0f, 0.0f, 0.0f), turned);
      // The same ring on screen has a different index in each alignment: after the quarter turn
      // the object's y axis lies along world x.
      ASSERT_EQ(hit(200, 170), alignment == AlignWorld ? Gizmo::AxisX : Gizmo::AxisY) << alignment;
      const S32 axis = gizmo->getSelection();
      drag(200, 170, {{200, 145}});
      // The sign and size are read from the gizmo, so the check below is about the axis and the
      // order of the rotations, not the angle.
      const F32 angle = gizmo->totalAngle;
      ASSERT_NE(angle, 0.0f);
      Point3F euler(0, 0, 0);
      euler[U32(axis)] = angle;
      const MatrixF rotation(euler);
      MatrixF expected;
      // A turn about a world axis is multiplied on the left of the object's rotation, a turn about
      // the object's own axis on the right. The quarter turn makes the two products differ.
      if (alignment == AlignWorld)
         expected.mul(rotation, turned);
      else
         expected.mul(turned, rotation);
      expectMatrixNear(gizmo->objectTransform, expected, alignment == AlignWorld ? "world" : "object");
      gizmo->on3DMouseUp(at(200, 145));
   }
}

TEST_F(GizmoTest, ObjectAlignmentTurnsTheHandles)
{
   profile->alignment = AlignObject;
   // Turned a quarter about z, the object's x axis points along world y (away from the camera),
   // its y axis along world x one way or the other.
   const MatrixF turned = rotationZ(kPi / 2.0f);
   // The side is read from the matrix, so the test does not depend on which way a positive angle
   // turns.
   const F32 side = turned.getColumn(1).x > 0.0f ? 1.0f : -1.0f;
   place(Point3F(0.0f, 0.0f, 0.0f), turned);
   EXPECT_EQ(hit(200 + side * 50, 200), Gizmo::AxisY);
   expectNear(gizmo->worldAxes[0], turned.getColumn(0), 1e-5f, "x");
   expectNear(gizmo->worldAxes[1], turned.getColumn(1), 1e-5f, "y");
   drag(200 + side * 50, 200, {{200 + side * 70, 200}});
   expectNear(gizmo->objectTransform.getPosition(), Point3F(side, 0, 0), 0.02f, "moved along object y");
   gizmo->on3DMouseUp(at(200 + side * 70, 200));

   // Snapped, the gizmo goes to the point under the mouse with the world component of the
   // handle's index snapped: y, so the move along world x keeps its 3.25 rather than rounding to 3.
   profile->snapToGrid = true;
   profile->gridSize.set(1.0f, 1.0f, 1.0f);
   place(Point3F(0.0f, 0.0f, 0.0f), turned);
   // The 65 pixels are 3.25 units along world x. The snapped component is world y, which is 0 and
   // stays 0.
   drag(200 + side * 50, 200, {{200 + side * 65, 200}});
   expectNear(gizmo->objectTransform.getPosition(), Point3F(side * 3.25f, 0, 0), 0.02f, "snapped by index");
   gizmo->on3DMouseUp(at(200 + side * 65, 200));
   profile->snapToGrid = false;

   // Back to world alignment the frame turns back.
   profile->alignment = AlignWorld;
   // The axes are refreshed by a mouse move alone, without a new placement; the corner of the view
   // is far from the handles.
   gizmo->on3DMouseMove(at(0, 0));
   expectNear(gizmo->worldAxes[0], Point3F(1, 0, 0), 1e-5f, "world x");
}

TEST_F(GizmoTest, SetIsIgnoredWhileDragging)
{
   place(Point3F(0.0f, 0.0f, 0.0f));
   drag(250, 200, {{270, 200}});
   MatrixF elsewhere;
   elsewhere.setPosition(Point3F(50.0f, 0.0f, 0.0f));
   gizmo->set(elsewhere, Point3F(50.0f, 0.0f, 0.0f), Point3F(2.0f, 2.0f, 2.0f));
   expectNear(gizmo->transform.getPosition(), Point3F(1, 0, 0), 0.02f, "kept during the drag");
   gizmo->on3DMouseUp(at(270, 200));
   // The same call is taken once the button is up, and the position is then exact.
   gizmo->set(elsewhere, Point3F(50.0f, 0.0f, 0.0f), Point3F(2.0f, 2.0f, 2.0f));
   expectNear(gizmo->transform.getPosition(), Point3F(50, 0, 0), 0.0f, "taken after it");
}

TEST_F(GizmoTest, AModeChangeEndsTheDrag)
{
   place(Point3F(0.0f, 0.0f, 0.0f));
   drag(250, 200, {{260, 200}});
   ASSERT_TRUE(gizmo->isDragging());
   // The result is dropped on purpose: reading the flag clears what the first step set, so the
   // later check sees only the event after the mode change.
   gizmo->isDirty();
   profile->mode = RotateMode;
   // The drag event itself notices that the mode differs, ends the drag and makes no move, so the
   // position stays at the 0.5 reached before.
   gizmo->on3DMouseDragged(at(280, 200));
   EXPECT_FALSE(gizmo->isDragging());
   EXPECT_EQ(gizmo->getSelection(), -1);
   EXPECT_EQ(gizmo->getMode(), RotateMode);
   EXPECT_FALSE(gizmo->isDirty());
   expectNear(gizmo->objectTransform.getPosition(), Point3F(0.5f, 0, 0), 0.02f, "no further step");
}

TEST_F(GizmoTest, AMouseMoveDuringADragKeepsTheDraggedHandle)
{
   // A move that reaches the gizmo while the button is down (over the z axis here) does not pick
   // another handle: the drag goes on along the handle that was pressed.
   place(Point3F(0.0f, 0.0f, 0.0f));
   // The empty path presses the x handle and leaves the button down.
   drag(250, 200, {});
   ASSERT_EQ(gizmo->getSelection(), Gizmo::AxisX);
   gizmo->on3DMouseMove(at(200, 150));
   EXPECT_EQ(gizmo->getSelection(), Gizmo::AxisX);
   gizmo->on3DMouseDragged(at(270, 200));
   expectNear(gizmo->objectTransform.getPosition(), Point3F(1, 0, 0), 0.02f, "dragged along x");
   gizmo->on3DMouseUp(at(270, 200));
   // The gizmo moved by 1 unit, so its z axis now stands at pixel 220.
   EXPECT_EQ(hit(220, 150), Gizmo::AxisZ) << "after the drag, moves pick again (the gizmo now at x 1)";
}

TEST_F(GizmoTest, AGizmoWhoseProfileIsDeletedDoesNothing)
{
   place(Point3F(0.0f, 0.0f, 0.0f));
   ASSERT_EQ(hit(250, 200), Gizmo::AxisX);
   profile->deleteObject();
   EXPECT_EQ(gizmo->getProfile(), nullptr);
   EXPECT_EQ(gizmo->getSelection(), -1);
   // Each mouse entry point and the render call must cope with the missing profile, here after a
   // handle had been picked.
   drag(250, 200, {{270, 200}});
   EXPECT_FALSE(gizmo->isDirty());
   gizmo->on3DMouseUp(at(270, 200));
   gizmo->renderGizmo(camera, 1.0f);
}

TEST_F(GizmoTest, AGizmoWithoutAProfileIsNotAdded)
{
   Gizmo* lone = new Gizmo();
   EXPECT_FALSE(lone->registerWithSim());
   // The refused registration leaves the object with the caller, so it is deleted directly.
   delete lone;
}

TEST_F(GizmoTest, OrthographicViewsPickFromTheNearPlaneAlongTheView)
{
   // Looking down from 100 units up, 20 world units across 400 pixels; a width of 25 makes the
   // handles 5 units long.
   MatrixF down;
   // The columns are the camera's right, forward and up directions in the world: forward is -z and
   // the top of the screen is +y.
   down.setColumn(0, Point3F(1, 0, 0));
   down.setColumn(1, Point3F(0, 0, -1));
   down.setColumn(2, Point3F(0, 1, 0));
   down.setPosition(Point3F(0, 0, 100));
   ViewFrustum frustum(true, -10.0f, 10.0f, 10.0f, -10.0f, 0.1f, 1000.0f, MatrixF::Identity);
   MatrixF projection;
   frustum.buildProjectionMatrix(&projection, true);
   MatrixF view = down;
   view.inverse();
   MatrixF object;
   gizmo->set(object, Point3F(0, 0, 0), Point3F(1, 1, 1));
   gizmo->recordView(down, 25.0f, view, projection, RectI(0, 0, 400, 400), Point2F(20.0f, 20.0f), true);
   // In an orthographic view the rays are parallel, so the start point moves across the near
   // plane, at 100 - 0.1 = 99.9, and the direction stays fixed. The fixture's own events fan out
   // from the camera and would not fit.
   auto event = [](F32 x, F32 y)
   {
      Gui3DMouseEvent e;
      e.mousePoint.set(S32(x), S32(y));
      e.pos.set((x - 200.0f) / 20.0f, -(y - 200.0f) / 20.0f, 99.9f);
      e.vec.set(0.0f, 0.0f, -1.0f);
      return e;
   };
   struct Case
   {
      F32 x, y;
      S32 expected;
   };
   // World y now runs up the screen, so the former z point hits y, and z, pointing at the camera,
   // is not expected anywhere. The handles extend only in the positive directions, so (150, 200)
   // hits nothing.
   const Case cases[] = {{250, 200, Gizmo::AxisX},    {200, 150, Gizmo::AxisY}, {237, 162, Gizmo::PlaneXY},
                         {200, 200, Gizmo::Centroid}, {150, 200, -1},           {320, 200, -1}};
   for (const Case& c : cases)
   {
      gizmo->on3DMouseMove(event(c.x, c.y));
      EXPECT_EQ(gizmo->getSelection(), c.expected) << c.x << " " << c.y;
   }
   EXPECT_FLOAT_EQ(gizmo->handleLength, 5.0f);
   // A plane drag moves in the ground plane by the mouse's world offset.
   gizmo->on3DMouseMove(event(237, 162));
   gizmo->on3DMouseDown(event(237, 162));
   // The mouse goes 20 pixels right and 40 up, which is 1 unit along x and 2 along y.
   gizmo->on3DMouseDragged(event(257, 122));
   expectNear(gizmo->objectTransform.getPosition(), Point3F(1, 2, 0), 1e-4f, "ground move");
}

TEST_F(GizmoTest, OrthographicHandlesFollowTheFieldOfView)
{
   MatrixF object;
   gizmo->set(object, Point3F(0.0f, 0.0f, 0.0f), Point3F(1.0f, 1.0f, 1.0f));
   // Identity matrices are enough here because only the handle length is checked, not what is hit.
   gizmo->recordView(camera, 50.0f, MatrixF(), MatrixF(), RectI(0, 0, 400, 400), Point2F(8.0f, 8.0f), true);
   gizmo->on3DMouseMove(at(0, 0));
   // The length grows with the recorded view width: the default screenLength of 100 times 50 times
   // 0.002 is 10 units, twice that of a width of 25.
   EXPECT_FLOAT_EQ(gizmo->handleLength, 100.0f * 50.0f * 0.002f);
}
} // namespace GizmoTests
