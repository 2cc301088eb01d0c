// Bending an imported shot to the play: the time fit, turns, moves, the copy into the camera
// timeline, the side test, the refusals; and noise and shakes added to the camera timeline's targets.

#include "console/console.h"
#include "console/scriptEval.h"
#include "game/encounter/gameCoordinates.h"
#include "game/encounter/gameTrigger.h"
#include "game/gameTestSupport.h"
#include "game/timeline/animDatabase.h"
#include "game/timeline/cameraCollision.h"
#include "game/timeline/cameraLine.h"
#include "game/timeline/cameraNoise.h"
#include "game/timeline/floatCurve.h"
#include "game/timeline/scriptCamLine.h"
#include "game/timeline/timeline.h"
#include "game/world/angleGeometry.h"
#include "game/world/gamePlayer.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
CameraFrame shotFrame(F32 time, const Point3F& position)
{
   CameraFrame frame;
   frame.time = time;
   frame.position = position;
   return frame;
}

TimeProgramEntry shotEntry(F32 time, F32 value)
{
   TimeProgramEntry entry;
   entry.time = time;
   entry.value = value;
   return entry;
}

/// Positions along x every 1000 ms up to 'length', each looking one unit ahead along y.
void fillShot(CameraLine& line, F32 length)
{
   line.posProgram.clear();
   line.targetProgram.clear();
   // The bound is inclusive: a length of 4000 gives five frames and a length of 0 still gives one.
   // Lengths are multiples of 1000, otherwise the last frame would fall short of the length.
   for (F32 t = 0.0f; t <= length; t += 1000.0f)
   {
      line.posProgram.push_back(shotFrame(t, Point3F(t / 100.0f, 0, 5)));
      line.targetProgram.push_back(shotFrame(t, Point3F(t / 100.0f, 1, 5)));
   }
}

class CameraShot : public GameTest::ManagerFixture
{
protected:
   void SetUp() override
   {
      GameTest::ManagerFixture::SetUp();
      manager->renewCameraTimeline();
      // The name is how the scripts in these tests reach the shot. The object is made anew for
      // each test and deleted in TearDown before the manager goes.
      shot = new ScriptCamLine();
      ASSERT_TRUE(shot->registerWithSimNamed("TestShot"));
      CameraLine& line = timeline();
      // Both programs map a time to itself up to 100000, so times in the tests can be read as they
      // stand. Without entries a time program samples as -1.
      line.camTimeProgram.push_back(shotEntry(0, 0));
      line.camTimeProgram.push_back(shotEntry(100000, 100000));
      line.simTimeProgram = line.camTimeProgram;
   }
   void TearDown() override
   {
      shot->deleteObject();
      GameTest::ManagerFixture::TearDown();
   }

   CameraLine& timeline() { return *manager->cameraTimeline(); }

   ScriptCamLine* shot = nullptr;
};

/// The camera timeline looking from the origin along +y from 10 units, with a given FOV.
void fillView(CameraLine& line, F32 fov)
{
   line.posProgram.clear();
   line.targetProgram.clear();
   line.posProgram.push_back(shotFrame(0, Point3F(0, 0, 0)));
   line.posProgram.push_back(shotFrame(10000, Point3F(0, 0, 0)));
   line.targetProgram.push_back(shotFrame(0, Point3F(0, 10, 0)));
   line.targetProgram.push_back(shotFrame(10000, Point3F(0, 10, 0)));
   // A view may be filled again within one test, and a FOV key left from the last time would mix
   // with the new one.
   line.fovCurve().reset();
   line.fovCurve().addKey(0, fov);
}

/// A source whose target rises 0.1 view distances by 1000 ms and stays there until 2000.
CameraLine risingSource()
{
   CameraLine source;
   source.posProgram.push_back(shotFrame(0, Point3F(0, 0, 0)));
   source.targetProgram.push_back(shotFrame(0, Point3F(0, 1, 0)));
   source.targetProgram.push_back(shotFrame(1000, Point3F(0, 1, 0.1f)));
   source.targetProgram.push_back(shotFrame(2000, Point3F(0, 1, 0.1f)));
   return source;
}
} // namespace

TEST_F(CameraShot, TimeFitShrinksOrStretchesOnlyWhenAsked)
{
   struct Case
   {
      F32 length;
      F32 start, end;
      bool shrink, stretch;
      F32 lastTime;
      const char* message;
   };
   // Shrinking and stretching are separate permissions. A shot of 4000 for a window of 2000 keeps
   // its length when just stretching is allowed and ends at 2000 when shrinking is. A shot or a
   // window of length 0 gives no usable ratio, so both are refused with a message and the times
   // stay.
   const Case cases[] = {
       {4000, 0, 2000, false, true, 4000, nullptr},
       {4000, 0, 2000, true, false, 2000, nullptr},
       {2000, 0, 4000, false, true, 4000, nullptr},
       {2000, 0, 4000, true, false, 2000, nullptr},
       {0, 0, 2000, true, true, 0, "camImportCamPath: importLength is 0"},
       {4000, 1000, 1000, true, true, 4000, "camImportCamPath: desiredLength is 0"},
   };
   for (const Case& c : cases)
   {
      fillShot(shot->line, c.length);
      VL2Test::ConsoleCapture console;
      Con::evaluateScriptFormatted("TestShot.camImportTimeNorm(%g, %g, %d, %d);", double(c.start),
                                   double(c.end), c.shrink ? 1 : 0, c.stretch ? 1 : 0);
      EXPECT_EQ(shot->line.posProgram.last().time, c.lastTime) << c.length << " " << c.end;
      EXPECT_EQ(shot->line.targetProgram.last().time, c.lastTime);
      if (c.message)
      {
         EXPECT_TRUE(console.contains(c.message)) << c.message;
      }
   }
   // No frames at all is a third refusal. It is called directly because the returned false is
   // checked as well.
   shot->line.posProgram.clear();
   VL2Test::ConsoleCapture console;
   EXPECT_FALSE(normaliseShotTime(shot->line, 0, 1000, true, true));
   EXPECT_TRUE(console.contains("camImportCamPath: no frames"));
}

TEST_F(CameraShot, TurnsAndLengthScaling)
{
   fillShot(shot->line, 2000);
   // The copy is compared with the shot after a turn that should change nothing.
   const Vector<CameraFrame> before = shot->line.posProgram;
   // Heading 0 leaves the shot; minus 90 degrees about z takes (x, 0) to (0, -x).
   Con::evaluateScript("TestShot.camImportReorientForPlayVector(3, 3, 3, 2);");
   for (U32 i = 0; i < before.size(); i++)
      EXPECT_NEAR((shot->line.posProgram[i].position - before[i].position).len(), 0.0f, 1e-4f);
   Con::evaluateScript("TestShot.camImportReorientForAngle(90);");
   EXPECT_NEAR(shot->line.posProgram[2].position.x, 0.0f, 1e-4f);
   // The last position was (20, 0), so the quarter turn puts it 20 along the y axis. The absolute
   // value leaves the side of the turn open here.
   EXPECT_NEAR(std::fabs(shot->line.posProgram[2].position.y), 20.0f, 1e-4f);
   EXPECT_NEAR(shot->line.posProgram[2].position.z, 5.0f, 1e-4f);
   // A play of length 6 against a reference of 3 doubles every y.
   const F32 y = shot->line.targetProgram[1].position.y;
   // The shot is still turned, so y is read just before the call and not taken from fillShot. The
   // target at (10, 1) has become (1, -10), and the factor 6 / 3 = 2 brings its y to about -20.
   Con::evaluateScript("TestShot.camImportNormalizeForPlayLength(0, 0, 0, 6, 3);");
   EXPECT_NEAR(shot->line.targetProgram[1].position.y, 2 * y, 1e-4f);
}

TEST_F(CameraShot, MovedOffTheGameZoneCentreAndPrinted)
{
   // The rectangle starts at (100, 200) and measures 400 by 600, so its centre is (300, 500), the
   // point converted below.
   GameTrigger zone("gameZone", RectF(100, 200, 400, 600));
   manager->setGameZoneTrigger(&zone);
   fillShot(shot->line, 1000);
   const Point3F centre = gameToWorldCoord(Point3F(300, 500, 0), false);
   Con::evaluateScript("TestShot.camImportGetAroundZeroZero();");
   // The zone is a local of this test, so the manager has to let go of its address before the test
   // returns.
   manager->setGameZoneTrigger(nullptr);
   EXPECT_NEAR((shot->line.posProgram[1].position - (Point3F(10, 0, 5) - centre)).len(), 0.0f, 1e-4f);
   EXPECT_NEAR((shot->line.targetProgram[1].position - (Point3F(10, 1, 5) - centre)).len(), 0.0f, 1e-4f);

   // The call above moved the shot, so it is filled again for round numbers in the print.
   fillShot(shot->line, 1000);
   VL2Test::ConsoleCapture capture;
   Con::evaluateScript("TestShot.camPrintImportPosAndTargetProgram();");
   EXPECT_TRUE(capture.contains("----------------- CAM POS PROGRAM -- "));
   EXPECT_TRUE(capture.contains("     ** 1 : time: 1000.000000,  pos: 10.000000 0.000000"));
   EXPECT_TRUE(capture.contains("----------------- CAM TARGET PROGRAM -- "));
   EXPECT_TRUE(capture.contains("     ** 1 : time: 1000.000000,  pos: 10.000000 1.000000"));
   EXPECT_FALSE(capture.contains("pos: 10.000000 0.000000 5")) << "x and y only";
}

TEST_F(CameraShot, ProxyStretchKeepsTargetOffsets)
{
   ScriptCamLine* proxy = new ScriptCamLine();
   ASSERT_TRUE(proxy->registerWithSimNamed("TestProxy"));
   proxy->line.posProgram.push_back(shotFrame(0, Point3F(0, 0, 0)));
   proxy->line.posProgram.push_back(shotFrame(1000, Point3F(0, 10, 0)));
   fillShot(shot->line, 2000);
   Con::evaluateScript("TestShot.camImportNormalizeWithProxy(0, 0, 0, 6, 3, TestProxy);");
   // k = 2: y gains the proxy's y at the same fraction of its length.
   EXPECT_NEAR(shot->line.posProgram[1].position.y, 5.0f, 1e-4f);
   // The last frame is at the full length, so it gains the proxy's last y of 10. The middle one,
   // at 1000 of 2000, reads the proxy at 500 of 1000 and gains 5.
   EXPECT_NEAR(shot->line.posProgram[2].position.y, 10.0f, 1e-4f);
   // Targets gain what their positions gain and are not scaled themselves. Doubling y would turn
   // the offset of 1 into 2 and change the viewing direction.
   for (U32 i = 0; i < 3; i++)
      EXPECT_NEAR((shot->line.targetProgram[i].position - shot->line.posProgram[i].position).y, 1.0f, 1e-4f);

   // The shot as stretched by the first call. Both refused calls below must leave it so, and it is
   // compared once after the two of them.
   const Vector<CameraFrame> before = shot->line.posProgram;
   VL2Test::ConsoleCapture console;
   Con::evaluateScript("TestShot.camImportNormalizeWithProxy(0, 0, 0, 6, 3, NoSuchProxy);");
   EXPECT_TRUE(console.contains("camImportNormalizeWithProxy: could not find proxy cam file: NoSuchProxy"));
   // An empty proxy is refused too.
   proxy->line.posProgram.clear();
   Con::evaluateScript("TestShot.camImportNormalizeWithProxy(0, 0, 0, 6, 3, TestProxy);");
   for (U32 i = 0; i < before.size(); i++)
      EXPECT_EQ(shot->line.posProgram[i].position.y, before[i].position.y);
   // The fixture deletes just its own shot, so the proxy must go here.
   proxy->deleteObject();
}

TEST_F(CameraShot, FinishCopiesOnlyItsWindow)
{
   timeline().posProgram.push_back(shotFrame(1000, Point3F(1, 1, 1)));
   timeline().posProgram.push_back(shotFrame(7000, Point3F(7, 7, 7)));
   fillShot(shot->line, 2000);
   // The shot's window 0 to 1000 goes to 5000, so it fills 5000 to 6000 in the timeline. The
   // frames at 1000 and 7000 lie outside that and must survive with their positions.
   Con::evaluateScript("TestShot.camFinishImport(0, 1000, 5000, 0);");
   const Vector<CameraFrame>& frames = timeline().posProgram;
   EXPECT_EQ(frames.first().time, 1000.0f);
   EXPECT_EQ(frames.first().position, Point3F(1, 1, 1));
   EXPECT_EQ(frames.last().time, 7000.0f);
   EXPECT_EQ(frames.last().position, Point3F(7, 7, 7));
   // The window's end at 1000 in the shot, where x is 10, lands at 6000.
   EXPECT_EQ(CameraLine::sampleFrames(frames, 6000).x, 10.0f);
}

TEST_F(CameraShot, TheSideTestComparesTheCameraWithTheShotsFirstPosition)
{
   // The line runs between two game points; the camera and the shot stand beside it in world space.
   const Point2F a = gameToWorldCoord2D(Point2F(0, 0), false);
   const Point2F b = gameToWorldCoord2D(Point2F(100, 0), false);
   const Point2F middle = (a + b) * 0.5f;
   // Perpendicular to the line and a tenth of its length, so adding it and subtracting it give
   // points on opposite sides, however the game axes lie in the world.
   const Point2F across(-(b - a).y * 0.1f, (b - a).x * 0.1f);
   const Point3F left(middle.x + across.x, middle.y + across.y, 0);
   const Point3F right(middle.x - across.x, middle.y - across.y, 0);
   const struct
   {
      Point3F shotStart;
      const char* answer;
      const char* printed;
   } rows[] = {
       {right, "1", "    -- returning dif sides?: 1"},
       {left, "0", "    -- returning dif sides?: 0"},
   };
   for (const auto& row : rows)
   {
      timeline().posProgram.clear();
      // Two equal frames hold the camera on the left at the tested time of 5000.
      timeline().posProgram.push_back(shotFrame(0, left));
      timeline().posProgram.push_back(shotFrame(10000, left));
      shot->line.posProgram.clear();
      shot->line.posProgram.push_back(shotFrame(0, row.shotStart));
      // The later frame is on the left in both rows, so a test that looked at any frame but the
      // first would fail in the first row.
      shot->line.posProgram.push_back(shotFrame(1000, left));
      VL2Test::ConsoleCapture console;
      EXPECT_STREQ(Con::evaluateScript("return TestShot.firstPosDifSideToLine(\"0 0\", \"100 0\", 5000);"),
                   row.answer);
      // Comparing the whole list shows that the call prints this line and nothing else.
      EXPECT_EQ(console.lines(), std::vector<std::string>{row.printed});
   }
}

TEST_F(CameraShot, RefusalsPrintAndChangeNothing)
{
   fillShot(shot->line, 2000);
   const Vector<CameraFrame> before = shot->line.targetProgram;
   VL2Test::ConsoleCapture console;
   // A line whose two points coincide has no sides, so the answer is 0 and nothing is printed,
   // unlike the two calls below.
   EXPECT_STREQ(Con::evaluateScript("return TestShot.firstPosDifSideToLine(\"1 1\", \"1 1\", 0);"), "0");
   EXPECT_TRUE(console.lines().empty());
   Con::evaluateScript("TestShot.getTargettingPlayer(-1, 0, 100, 0, 0, 0, \"\", \"\", 0);");
   Con::evaluateScript("TestShot.getCenteringAroundPlayer(-1, 0, 100, 0, 0);");
   // One line for each of the two calls with a player id of -1.
   EXPECT_EQ(console.lines().size(), 2u);
   EXPECT_TRUE(console.contains("ERROR: getTargettingPlayer was passed a playerId of -1"));
   ASSERT_EQ(shot->line.targetProgram.size(), before.size());
   for (U32 i = 0; i < before.size(); i++)
      EXPECT_EQ(shot->line.targetProgram[i].position, before[i].position);
}

TEST_F(CameraShot, ShakeScalesWithTheFieldOfViewAndStopsAtTheLongestDuration)
{
   const CameraLine source = risingSource();
   F32 lift[2];
   const F32 fovs[2] = {20, 60};
   for (S32 i = 0; i < 2; i++)
   {
      // Filled anew for each FOV, otherwise the second shake would add to the first.
      fillView(timeline(), fovs[i]);
      ASSERT_TRUE(addCameraShake(timeline(), source, 0, 1000, -1, false));
      lift[i] = CameraLine::sampleFrames(timeline().targetProgram, 1000).z;
   }
   // 0.1 view distances of a view of 10, at 0.4 and at the full amplitude.
   EXPECT_NEAR(lift[1], 1.0f, 0.01f);
   // At a FOV of 20 the same shake lifts the target by about 0.4 instead of 1, so a narrow view is
   // not shaken more than the wide one seems to be.
   EXPECT_NEAR(lift[0] / lift[1], 0.4f, 1e-3f);

   fillView(timeline(), 60);
   // The window is 2000 ms but the shake may last 300 at most. The -1 in the calls above sets no
   // such limit: the full lift arrived at 1000.
   ASSERT_TRUE(addCameraShake(timeline(), source, 0, 2000, 300, true));
   EXPECT_EQ(timeline().targetProgram.last().time, 10000.0f);
   // By 300 ms the source has risen 0.03 of the view distance, which is 0.3 at 10 units.
   EXPECT_NEAR(CameraLine::sampleFrames(timeline().targetProgram, 300).z, 0.3f, 0.01f);
   // Apart from the view's own end frame at 10000, no frame may be written after the limit.
   for (const CameraFrame& frame : timeline().targetProgram)
      EXPECT_TRUE(frame.time <= 300.0f || frame.time == 10000.0f) << frame.time;
}

namespace
{
/// The shake files of the animation-shake test: "rise" is the rising source, others are empty.
void loadTestShake(CameraLine& source, const char* file)
{
   // For any other name the source is left as it was handed in, which stands for a file that
   // yields no targets.
   if (std::string(file) == "rise")
      source = risingSource();
}
} // namespace

TEST_F(CameraShot, AnimationShakesNeedTheirMomentInTheWindowCloseAndInView)
{
   // Both entries allow 300 ms and differ just in name, so the missing file is the sole cause when
   // the second one is not applied.
   AnimShakeEntry rise;
   rise.name = gInternTable->intern("rise");
   rise.value = 300.0f;
   AnimShakeEntry missing = rise;
   missing.name = gInternTable->intern("missing");
   const F32 rad = F32(M_PI) / 180.0f;
   struct Case
   {
      const char* what;
      const AnimShakeEntry* entry;
      // Where the unit stands in world space. The angled cases use 20 sin and 20 cos to stay 20
      // units away, so the angle alone decides between 59 and 61 degrees. The case at 31 units is
      // straight ahead, so there it is the distance.
      Point2F unit;
      F32 playback;
      S32 applied;
   };
   // The camera stands at the origin looking 10 units along +y; playback 0..1000 is simulation
   // time 0..1480, and the shake is replayed at 'playback'.
   const Case cases[] = {
       {"ahead within reach", &rise, Point2F(0, 20), 520, 1},
       {"59 degrees off", &rise, Point2F(20 * std::sin(59 * rad), 20 * std::cos(59 * rad)), 520, 1},
       {"61 degrees off", &rise, Point2F(20 * std::sin(61 * rad), 20 * std::cos(61 * rad)), 520, 0},
       {"31 units away", &rise, Point2F(0, 31), 520, 0},
       {"behind the camera", &rise, Point2F(0, -20), 520, 0},
       {"at the window's start", &rise, Point2F(0, 20), 0, 0},
       {"at the window's end", &rise, Point2F(0, 20), 1000, 0},
       {"after the window", &rise, Point2F(0, 20), 1200, 0},
       {"a file without targets", &missing, Point2F(0, 20), 520, 0},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      fillView(timeline(), 60);
      Timeline unit;
      // A single key makes the unit stand still, so the cue's time does not affect where the shake
      // comes from. Move programs hold game coordinates, hence the conversion.
      unit.moveProgram.push_back(MoveKeyframe::at(0, worldToGameCoord2D(c.unit, false)));
      Vector<ShakeCue> cues;
      ShakeCue cue;
      cue.entry = c.entry;
      // Cues carry simulation time while the window is given in playback time: playback 520 is
      // about 770 here. The cases on the window's two ends, 0 and 1000, show that both ends are
      // left out.
      cue.time = toSimTime(c.playback);
      // The cue holds the address of a local timeline, which therefore has to outlive the call.
      cue.owner = &unit;
      cues.push_back(cue);
      const Vector<CameraFrame> before = timeline().targetProgram;
      VL2Test::ConsoleCapture console;
      EXPECT_EQ(addAnimationShakes(timeline(), cues, 0, 1000, loadTestShake), c.applied);
      if (c.entry == &missing)
      {
         EXPECT_TRUE(console.contains("addShakeForPlaybackTimePeriod - no camera targets in \"missing\""));
      }
      // A shake that was turned down must add no frames, and the checks on its height below do not
      // apply to it.
      if (c.applied == 0)
      {
         ASSERT_EQ(timeline().targetProgram.size(), before.size());
         continue;
      }
      // Playback time measures the shake from its replay moment, cut at the entry's 300 ms.
      EXPECT_NEAR(CameraLine::sampleFrames(timeline().targetProgram, 515).z, 0.0f, 1e-4f);
      // 820 is 300 ms after the replay at 520, where the source has risen 0.03 view distances: 0.3
      // at 10 units.
      EXPECT_NEAR(CameraLine::sampleFrames(timeline().targetProgram, 820).z, 0.3f, 0.01f);
      // The bounds leave one step of 5 ms on either side of the shake from 520 to 820, and the
      // view's own frames at 0 and 10000 are still there.
      for (const CameraFrame& frame : timeline().targetProgram)
         EXPECT_TRUE(frame.time == 0 || (frame.time >= 515 && frame.time <= 825) || frame.time == 10000)
             << frame.time;
   }
}

TEST_F(CameraShot, NoiseTwiceAddsTwiceAndEmptySourcesAreRefused)
{
   const CameraLine source = risingSource();
   fillView(timeline(), 40);
   // One pass lifts the target by 0.1 of the view distance of 10, so by about 1. The second pass
   // starts from the lifted targets and adds about as much again.
   ASSERT_TRUE(addCameraNoise(timeline(), source, 0, 1000));
   ASSERT_TRUE(addCameraNoise(timeline(), source, 0, 1000));
   EXPECT_NEAR(CameraLine::sampleFrames(timeline().targetProgram, 1000).z, 2.0f, 0.01f);
   // A single frame that is not a number would spoil every sample blended with it, and the check
   // at 1000 alone might miss it.
   for (const CameraFrame& frame : timeline().targetProgram)
      EXPECT_FALSE(std::isnan(frame.position.z));

   const Vector<CameraFrame> before = timeline().targetProgram;
   CameraLine empty;
   VL2Test::ConsoleCapture console;
   // A source without frames is refused by the return value, while the script calls below fail
   // earlier, at the file.
   EXPECT_FALSE(addCameraNoise(timeline(), empty, 0, 1000));
   EXPECT_FALSE(addCameraShake(timeline(), empty, 0, 1000, -1, false));
   Con::evaluateScript("camAddNoise(\"no/such/noise.dts\", 0, 1000);");
   Con::evaluateScript("camAddShake(\"no/such/shake.dts\", 0, 1000);");
   EXPECT_TRUE(console.contains("Invalid path, file doesn't exist \"no/such/noise.dts\""));
   ASSERT_EQ(timeline().targetProgram.size(), before.size());
   for (U32 i = 0; i < before.size(); i++)
      EXPECT_EQ(timeline().targetProgram[i].position, before[i].position);
}

TEST_F(CameraShot, PassWindowsAreCountedInWholeStepsAndCapped)
{
   struct Case
   {
      F32 from, to;
      bool inclusive;
      S32 steps;
   };
   // Steps are 5 ms: 0 to 1000 holds 200 of them, and an inclusive end adds one. An end of 1002
   // does not fall on a step, so the step at 1000 still counts and gives 201 even when the end is
   // left out. A backward window and an end that is not a number give 0 instead of a meaningless
   // count, and a huge one stops at 100000.
   const Case cases[] = {
       {0, 1000, true, 201}, {0, 1000, false, 200}, {0, 1002, false, 201},    {10, 5, true, 0},
       {0, 0, true, 1},      {0, 0, false, 0},      {0, 1e12f, true, 100000}, {0, std::nanf(""), true, 0},
   };
   for (const Case& c : cases)
      EXPECT_EQ(passStepCount(c.from, c.to, c.inclusive), c.steps)
          << c.from << " " << c.to << " " << c.inclusive;
   // A huge window ends, with at most the capped number of frames.
   fillView(timeline(), 40);
   ASSERT_TRUE(addCameraNoise(timeline(), risingSource(), 0, 1e12f));
   // The cap of 100000 written frames plus the two that fillView put there.
   EXPECT_LE(timeline().targetProgram.size(), 100002u);
}

namespace
{
class CameraAim : public GameTest::TurnFixture
{
protected:
   void SetUp() override
   {
      GameTest::TurnFixture::SetUp();
      manager->renewCameraTimeline();
      // The tests add the timelines they need themselves, so none may be left over from the turn's
      // setup.
      manager->clearTimelines();
      shot = new ScriptCamLine();
      ASSERT_TRUE(shot->registerWithSimNamed("AimShot"));
      CameraLine& line = *manager->cameraTimeline();
      // As in the other fixture, a time maps to itself up to 100000.
      line.camTimeProgram.push_back(shotEntry(0, 0));
      line.camTimeProgram.push_back(shotEntry(100000, 100000));
      line.simTimeProgram = line.camTimeProgram;
   }
   void TearDown() override
   {
      shot->deleteObject();
      GameTest::TurnFixture::TearDown();
   }

   // A negative holder means a free ball. The place is given in game coordinates but stored as a
   // world position.
   void ballAt(F32 time, const Point2F& game, S32 holder)
   {
      BallKeyframe key;
      key.time = time;
      key.position = gameToWorldCoordFrom2D(game, false);
      key.holder = holder;
      // Derived from the holder so that the two cannot disagree. An id of 0 counts as a holder.
      key.held = holder >= 0 ? 1 : 0;
      manager->ballTimeline()->insertBallKeyframe(key);
   }

   ScriptCamLine* shot = nullptr;
};
} // namespace

TEST_F(CameraAim, AimingAtTheBallHoldsItsLastFreePlaceOnceCaught)
{
   // The catcher runs on with the ball.
   Timeline& catcher = unitAt(5, {300.0f, 300.0f});
   // A copy of the catcher's last key, moved on in time and x. After the catch the unit therefore
   // runs from 300 to 500, and an aim that followed the holder would show up as a moving target.
   MoveKeyframe on = catcher.moveProgram.last();
   on.time = 4000.0f;
   on.x = 500.0f;
   catcher.moveProgram.push_back(on);
   // Free at 0 and 1000 and held by unit 5 from 2000 on, all in simulation time.
   ballAt(0.0f, {0.0f, 0.0f}, -1);
   ballAt(1000.0f, {100.0f, 0.0f}, -1);
   ballAt(2000.0f, {300.0f, 300.0f}, 5);
   ballAt(4000.0f, {300.0f, 300.0f}, 5);
   shot->line.posProgram.push_back(shotFrame(0, Point3F(0, 0, 50)));
   shot->line.targetProgram.push_back(shotFrame(0, Point3F(0, 1, 50)));
   Con::evaluateScript("AimShot.getTargettingBall(0, 2500, 0, 0, 0, \"\", \"\");");
   const Vector<CameraFrame>& targets = shot->line.targetProgram;
   // One frame per 5 ms of playback with the end left out: 2500 / 5 = 500.
   ASSERT_EQ(targets.size(), 500u);
   // Playback 2500 is simulation time 3700: caught from 2000 on, the target stops where the ball
   // was last free, having moved while it flew.
   const Point3F last = targets.last().position;
   // Counts the frames before the catch that differ from the first one. Without it, a target that
   // never moved would pass the check on holding still.
   S32 moving = 0;
   for (const CameraFrame& frame : targets)
   {
      EXPECT_FALSE(std::isnan(frame.position.x));
      // Simulation time 2000 is about 1351 in playback, so the target must hold from the frame at
      // 1355 on. The comparison is exact because a held target repeats the same position.
      if (toSimTime(frame.time) >= 2000.0f)
      {
         EXPECT_EQ(frame.position, last) << frame.time;
      }
      else if (frame.position != targets.first().position)
         moving++;
   }
   EXPECT_GT(moving, 0);
}

TEST_F(CameraAim, AnimationShakesAreGatheredFromTheTurnsUnits)
{
   // Each unit's throw asks for a shake at its start; only the unit in view imports its file.
   AnimVariantRecord near, far;
   // Reused for both records: the name is changed between the two pushes, while the duration and
   // the parameter stay the same.
   AnimShakeEntry shake;
   shake.value = 300.0f;
   shake.parameters.push_back(0.0f);
   // Neither file exists, so an attempt to import one shows as a message with its name. That is
   // how the test can tell which units' shakes were tried.
   shake.name = gInternTable->intern("no/such/nearShake.dts");
   near.shakes.push_back(shake);
   shake.name = gInternTable->intern("no/such/farShake.dts");
   far.shakes.push_back(shake);
   struct Placed
   {
      S32 id;
      Point2F world;
      const AnimVariantRecord* variant;
   };
   // Both stand straight ahead of the camera, at 20 and 40 units, so distance alone separates
   // them.
   for (const Placed& placed : {Placed{5, Point2F(0, 20), &near}, Placed{6, Point2F(0, 40), &far}})
   {
      GamePlayer* unit = new GamePlayer();
      unit->id = placed.id;
      state->addUnit(unit);
      Timeline& timeline = *manager->addUnitTimeline(*unit);
      timeline.moveProgram.push_back(MoveKeyframe::at(0, worldToGameCoord2D(placed.world, false)));
      AnimProgramEvent event;
      // Playback 500 is the middle of the window asked for below, well away from its ends, where
      // shakes are not applied.
      event.time = toSimTime(500);
      // The event points at a record local to this test, so both records are declared before the
      // loop and outlive the script call.
      event.variant = placed.variant;
      timeline.animProgram.push_back(event);
   }
   fillView(*manager->cameraTimeline(), 60);
   VL2Test::ConsoleCapture console;
   Con::evaluateScript("addShakeForPlaybackTimePeriod(0, 1000);");
   EXPECT_TRUE(
       console.contains("addShakeForPlaybackTimePeriod - no camera targets in \"no/such/nearShake.dts\""));
   EXPECT_FALSE(console.contains("farShake"));
   // The two frames from fillView: the import that failed left no targets behind.
   EXPECT_EQ(manager->cameraTimeline()->targetProgram.size(), 2u);
}

TEST_F(CameraAim, FollowingAndAimingAtAUnitStandingStill)
{
   unitAt(7, {300.0f, 200.0f});
   // The expected world place comes from the same lookup and conversion chain that scripts work
   // through, so the test does not fix how game coordinates map to the world.
   const Point3F u = gameToWorldCoord(unitMovePositionAt(0.0f, 7, false), false);
   ASSERT_NE(manager->gameZoneTrigger(), nullptr);
   const RectF zone = manager->gameZoneTrigger()->rect;
   const Point2F centre = zone.point + zone.extent * 0.5f;
   const Point3F g = gameToWorldCoord(Point3F(centre.x, centre.y, 0), false);
   // Following and aiming both rewrite the shot, so each part starts again from one level view
   // along y at height 50.
   auto resetShot = [this]
   {
      shot->line.posProgram.clear();
      shot->line.targetProgram.clear();
      shot->line.posProgram.push_back(shotFrame(0, Point3F(0, 0, 50)));
      shot->line.targetProgram.push_back(shotFrame(0, Point3F(0, 1, 50)));
   };

   // Following: both programs move by the unit's place, one frame per 5 ms before the end.
   resetShot();
   Con::evaluateScript("AimShot.getCenteringAroundPlayer(7, 0, 100, 0, 0);");
   // From 0 to 100 in steps of 5 with the end left out: 20 frames, the last at 95. The single
   // frame of the shot is spread over all of them.
   ASSERT_EQ(shot->line.posProgram.size(), 20u);
   ASSERT_EQ(shot->line.targetProgram.size(), 20u);
   EXPECT_FLOAT_EQ(shot->line.posProgram[3].time, 15.0f);
   EXPECT_EQ(shot->line.posProgram.last().position, Point3F(0, 0, 50) + u);
   EXPECT_EQ(shot->line.targetProgram.last().position, Point3F(0, 1, 50) + u);

   // Aiming: the nearest point of the line of view plus the unit's offset from the zone centre;
   // recentred, the positions move from the centre to the unit.
   resetShot();
   Con::evaluateScript("AimShot.getTargettingPlayer(7, 0, 100, 0, 1, 0, \"\", \"\", 0);");
   ASSERT_EQ(shot->line.targetProgram.size(), 20u);
   // The view runs along y at x 0 and height 50, so its nearest point to the unit shares just the
   // unit's y.
   const Point3F nearest(0, u.y, 50);
   const Point3F aimed = shot->line.targetProgram.last().position;
   EXPECT_NEAR((aimed - (nearest + (u - g))).len(), 0.0f, 1e-3f);
   // Aiming writes new frames to the target program alone. The positions are moved and not
   // resampled, so the one frame stays one.
   ASSERT_EQ(shot->line.posProgram.size(), 1u);
   EXPECT_NEAR((shot->line.posProgram[0].position - (Point3F(0, 0, 50) - g + u)).len(), 0.0f, 1e-3f);
}

TEST_F(CameraAim, EaseKeysPairEveryWordOfTheTimesWithTheValueInItsPlace)
{
   unitAt(7, {300.0f, 200.0f});
   const Point3F u = gameToWorldCoord(unitMovePositionAt(0.0f, 7, false), false);
   const RectF zone = manager->gameZoneTrigger()->rect;
   const Point2F centre = zone.point + zone.extent * 0.5f;
   const Point3F g = gameToWorldCoord(Point3F(centre.x, centre.y, 0), false);
   struct Case
   {
      const char* times;
      const char* values;
      // The time and value pairs that the two strings should be read as. The third case also shows
      // that a tab parts words like a space does.
      std::vector<std::pair<F32, F32>> keys;
   };
   // A word that is no number reads 0 and keeps the later words in their places; a time without
   // a value takes 0.
   const Case cases[] = {
       {"0 1", "0 1", {{0.0f, 0.0f}, {1.0f, 1.0f}}},
       {"0 1", "none 1", {{0.0f, 0.0f}, {1.0f, 1.0f}}},
       {"0\t0.5", "1", {{0.0f, 1.0f}, {0.5f, 0.0f}}},
       {"none 1", "0.5 1", {{0.0f, 0.5f}, {1.0f, 1.0f}}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(std::string(c.times) + " / " + c.values);
      // Aiming replaces the targets, so without this the next case would start from the last one's
      // result.
      shot->line.posProgram.clear();
      shot->line.targetProgram.clear();
      shot->line.posProgram.push_back(shotFrame(0, Point3F(0, 0, 50)));
      shot->line.targetProgram.push_back(shotFrame(0, Point3F(0, 1, 50)));
      // Here recentring is off and easing is on, the reverse of the aiming call in the test
      // before. The two strings are the ease times and values.
      Con::evaluateScript((std::string("AimShot.getTargettingPlayer(7, 0, 100, 0, 0, 1, \"") + c.times +
                           "\", \"" + c.values + "\", 0);")
                              .c_str());
      ASSERT_EQ(shot->line.targetProgram.size(), 20u);
      // Built with the same curve class, so the check is about how the words are paired and not
      // about how a curve blends between keys.
      FloatCurve expected;
      for (const auto& key : c.keys)
         expected.addKey(key.first, key.second);
      // 95 is the time of the last of the 20 frames, and the curve is read at its fraction of the
      // span from 0 to 100.
      const F32 weight = expected.sample(GameMath::rampFraction(95.0f, 0.0f, 100.0f));
      const Point3F nearest(0, u.y, 50);
      // The weight scales the unit's offset from the zone centre and not the nearest point: a
      // weight of 0 leaves the target on the original line of view, and 1 gives the full offset.
      EXPECT_NEAR((shot->line.targetProgram.last().position - (nearest + (u - g) * weight)).len(), 0.0f,
                  1e-3f);
   }
}
