// The script face of the planning camera: the framing, position and zoom functions, the plan-camera
// exports, the camera-area commands and the zoom request of the planning scripts. Every function
// acts on the match manager's camera; without a manager the getters give 0 (or an empty text) and
// the rest do nothing.

#include "console/console.h"
#include "console/engineAPI.h"
#include "console/stringStack.h"
#include "game/display/matchFxDisplay.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameCoordinates.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/planning/guiPlanCtrl.h"
#include "game/world/gamePlayer.h"
#include "math/mathTypes.h"

#include <cstdio>
#include <cstdlib>

namespace
{
// Missing text counts as 0, and atof also gives 0 for text that starts with no number, so a bad
// script argument acts as a zero.
F32 number(const char* text)
{
   return text ? F32(std::atof(text)) : 0.0f;
}

const char* formatPoint(const Point3F& p)
{
   // The buffer comes from the console, so the text outlives this call. %g keeps six significant
   // digits, which rounds 12345.67 to 12345.7.
   char* buffer = Con::reserveReturnBuffer(96);
   std::snprintf(buffer, 96, "%g %g %g", F64(p.x), F64(p.y), F64(p.z));
   return buffer;
}

const char* formatArea(const PlanCameraRect& r)
{
   char* buffer = Con::reserveReturnBuffer(128);
   // Nine significant digits are enough to read an F32 back exactly, so a script can hand the area
   // back unchanged after splitting it at the commas. Four numbers of at most 15 characters and
   // three separators make 66, well inside 128.
   std::snprintf(buffer, 128, "%.9g, %.9g, %.9g, %.9g", F64(r.minX), F64(r.minY), F64(r.maxX), F64(r.maxY));
   return buffer;
}

/// The living, visible units of the running turn: the active team's first, then the others, each
/// in list order.
Vector<Point2F> livingVisibleUnits(const DedavudeZozoroz& match)
{
   // The order matters: centreOnPoints drops points from the end when they do not fit, so the
   // other teams' units go before the active team's. Without a turn state the list is empty and
   // centreOnPoints frames its default area.
   Vector<Point2F> points;
   const TurnState* state = match.getTurnState();
   if (!state)
      return points;
   // Pass 0 takes units whose team equals activeTeam and pass 1 the rest; with active team 1 and
   // units of teams 2, 1, 2, 1 the second and fourth come first, then the first and third.
   for (S32 pass = 0; pass < 2; pass++)
      for (const GamePlayer* unit : state->units)
         if (unit && unit->alive && unit->visible && ((unit->team == match.activeTeam) == (pass == 0)))
            points.push_back(unit->getPosition());
   return points;
}
} // namespace

ConsoleFunction(centerCameraOnLivingVisibleUnits, void, 1, 1, "")
{
   if (DedavudeZozoroz* match = DedavudeZozoroz::instance())
      match->planningCamera().centreOnPoints(livingVisibleUnits(*match));
}

ConsoleFunction(getPlanningCameraCenterX, F32, 1, 1, "")
{
   if (DedavudeZozoroz* match = DedavudeZozoroz::instance())
   {
      // Read from the target, so during a glide this is the centre the camera is heading for,
      // while getPlanningCameraX reads the position that followView takes from the view on its
      // way. The value may lie where the zone does not let the view go.
      const PlanCameraRect& t = match->planningCamera().target;
      return t.minX + (t.maxX - t.minX) * 0.5f;
   }
   return 0.0f;
}

ConsoleFunction(getPlanningCameraCenterY, F32, 1, 1, "")
{
   if (DedavudeZozoroz* match = DedavudeZozoroz::instance())
   {
      const PlanCameraRect& t = match->planningCamera().target;
      return t.minY + (t.maxY - t.minY) * 0.5f;
   }
   return 0.0f;
}

ConsoleFunction(getPlanningCameraX, F32, 1, 1, "")
{
   return DedavudeZozoroz::instance() ? DedavudeZozoroz::instance()->planningCamera().position.x : 0.0f;
}

ConsoleFunction(getPlanningCameraY, F32, 1, 1, "")
{
   return DedavudeZozoroz::instance() ? DedavudeZozoroz::instance()->planningCamera().position.y : 0.0f;
}

ConsoleFunction(getPlanningCameraZoom, F32, 1, 1, "")
{
   // A height, not a magnification: followView sets it to the view's height times 1.2071068, so
   // zooming in makes it smaller.
   return DedavudeZozoroz::instance() ? DedavudeZozoroz::instance()->planningCamera().zoom : 0.0f;
}

// The argument counts include the function's own name in argv[0], so 3 means two values from the
// script.
ConsoleFunction(moveCameraByPixels, void, 3, 3, "")
{
   if (DedavudeZozoroz* match = DedavudeZozoroz::instance())
      match->planningCamera().moveCameraByPixels(number(argv[1]), number(argv[2]));
}

ConsoleFunction(printPlanningCamera, void, 1, 1, "")
{
   if (DedavudeZozoroz* match = DedavudeZozoroz::instance())
   {
      const PlanCameraRect& t = match->planningCamera().target;
      Con::normalPrintf("plan cam min: %f %f", F64(t.minX), F64(t.minY));
      Con::normalPrintf("plan cam max: %f %f", F64(t.maxX), F64(t.maxY));
   }
}

ConsoleFunction(setPlanningCameraXY, void, 3, 3, "")
{
   if (DedavudeZozoroz* match = DedavudeZozoroz::instance())
      match->planningCamera().centreOn(number(argv[1]), number(argv[2]));
}

ConsoleFunction(setPlanningCameraZoom, void, 2, 2, "")
{
   if (DedavudeZozoroz* match = DedavudeZozoroz::instance())
   {
      PlanningCamera& camera = match->planningCamera();
      camera.height = camera.zoom = number(argv[1]);
      camera.constrain();
   }
}

ConsoleFunction(testCoords, void, 1, 1, "")
{
   if (!DedavudeZozoroz::instance())
      return;
   for (const Point3F& p : {Point3F(0.0f, 0.0f, 0.0f), Point3F(10.0f, 10.0f, 10.0f)})
      (void)worldToGameCoord(gameToWorldCoord(p, false), false);
   Con::normalPrintf("check debugger");
}

ConsoleFunction(testSCP, void, 1, 1, "")
{
   if (DedavudeZozoroz* match = DedavudeZozoroz::instance())
      match->planningCamera().setFromPosition();
}

// --- the plan-camera exports ---------------------------------------------------------------------------

// clang-format off
DefineEngineFunction(GetPlanCameraPosition, const char*, (), , "")
// clang-format on
{
   if (!DedavudeZozoroz::instance())
      return "0 0 0";
   return formatPoint(DedavudeZozoroz::instance()->planningCamera().worldPosition());
}

// clang-format off
DefineEngineFunction(GetPlanCameraTarget, const char*, (), , "")
// clang-format on
{
   if (!DedavudeZozoroz::instance())
      return "0 0 0";
   // Game coordinates with a z of 0, whereas GetPlanCameraPosition reports converted world
   // coordinates.
   const Point2F& c = DedavudeZozoroz::instance()->planningCamera().centre;
   return formatPoint(Point3F(c.x, c.y, 0.0f));
}

// clang-format off
DefineEngineFunction(SetPlanCameraZTarget, void, (F32 zTarget), (0.0f), "")
// clang-format on
{
   if (DedavudeZozoroz* match = DedavudeZozoroz::instance())
      match->planningCamera().setZoom(zTarget);
}

// The three setters below are kept for the scripts that call them; the camera has no use for them.
// clang-format off
DefineEngineFunction(SetPlanFOVRange, void, (F32 startVal, F32 endVal), (0.0f, 0.0f), "")
// clang-format on
{
   (void)startVal;
   (void)endVal;
}

// clang-format off
DefineEngineFunction(SetPlanStartCorners, void, (Point3F a, Point3F b, Point3F c, Point3F d, Point3F direction),
                     (Point3F(0.0f, 0.0f, 0.0f), Point3F(0.0f, 0.0f, 0.0f), Point3F(0.0f, 0.0f, 0.0f),
                      Point3F(0.0f, 0.0f, 0.0f), Point3F(0.0f, 0.0f, 0.0f)), "")
// clang-format on
{
   (void)a, (void)b, (void)c, (void)d, (void)direction;
}

// clang-format off
DefineEngineFunction(SetPlanEndCorners, void, (Point3F a, Point3F b, Point3F c, Point3F d, Point3F direction),
                     (Point3F(0.0f, 0.0f, 0.0f), Point3F(0.0f, 0.0f, 0.0f), Point3F(0.0f, 0.0f, 0.0f),
                      Point3F(0.0f, 0.0f, 0.0f), Point3F(0.0f, 0.0f, 0.0f)), "")
// clang-format on
{
   (void)a, (void)b, (void)c, (void)d, (void)direction;
}

// --- camera areas --------------------------------------------------------------------------------------

ConsoleFunction(centerCameraOn, void, 5, 6, "")
{
   DedavudeZozoroz* match = DedavudeZozoroz::instance();
   if (!match)
      return;
   PlanningCamera& camera = match->planningCamera();
   const F32 x = number(argv[1]), y = number(argv[2]);
   const S32 sizeMode = std::atoi(argv[3]);
   const F32 size = number(argv[4]);
   // The fifth argument is optional, so argc is checked before argv[5] is read.
   const bool immediate = argc > 5 && Con::textToBool(argv[5]);
   const F32 aspect = camera.env.aspect();
   F32 width = camera.view.width(), height = camera.view.height();
   // Mode 1 makes size the width and a higher mode makes it the height, with the other side taken
   // from the aspect; 0 or below keeps the view's size and ignores the argument. At aspect 1.6,
   // mode 1 with 800 and mode 2 with 500 both give 800 x 500.
   if (sizeMode == 1)
   {
      width = size;
      height = size / aspect;
   }
   else if (sizeMode > 1)
   {
      height = size;
      width = size * aspect;
   }
   const Point2F first(x - width / 2.0f, y - height / 2.0f), second(x + width / 2.0f, y + height / 2.0f);
   if (immediate)
      camera.setRect(first, second);
   else
      camera.setTarget(first, second);
}

ConsoleFunction(moveCamera, void, 3, 3, "")
{
   // Offsets are in game units from the current position, not in pixels as for moveCameraByPixels.
   if (DedavudeZozoroz* match = DedavudeZozoroz::instance())
      match->planningCamera().moveBy(number(argv[1]), number(argv[2]));
}

ConsoleFunction(setCameraArea, void, 6, 6, "")
{
   if (DedavudeZozoroz* match = DedavudeZozoroz::instance())
      match->setCameraArea(Point2F(number(argv[1]), number(argv[2])),
                           Point2F(number(argv[3]), number(argv[4])), Con::textToBool(argv[5]));
}

ConsoleFunction(setCurrentCameraArea, void, 5, 5, "")
{
   if (DedavudeZozoroz* match = DedavudeZozoroz::instance())
   {
      PlanningCamera& camera = match->planningCamera();
      // Ends a running glide, whose next step would go through constrain and could change the area
      // set here.
      camera.moving = false;
      camera.view = camera.target = PlanCameraRect::spanned(Point2F(number(argv[1]), number(argv[2])),
                                                            Point2F(number(argv[3]), number(argv[4])));
      // followView rather than constrain, so the area is taken as given, beyond the zone or off
      // the aspect if need be; it holds until another operation calls constrain.
      camera.followView();
   }
}

ConsoleFunction(setTargetCameraArea, void, 5, 5, "")
{
   if (DedavudeZozoroz* match = DedavudeZozoroz::instance())
   {
      PlanningCamera& camera = match->planningCamera();
      // Skips the width limit setTarget applies and leaves the view where it is until
      // stepTowardTarget runs; each step then constrains the view but not this target.
      camera.target = PlanCameraRect::spanned(Point2F(number(argv[1]), number(argv[2])),
                                              Point2F(number(argv[3]), number(argv[4])));
      camera.moving = true;
   }
}

ConsoleFunction(getCurrentCameraArea, const char*, 1, 1, "")
{
   // Minimum x, minimum y, maximum x, maximum y: the order in which setCurrentCameraArea takes
   // them.
   return DedavudeZozoroz::instance() ? formatArea(DedavudeZozoroz::instance()->planningCamera().view) : "";
}

ConsoleFunction(getTargetCameraArea, const char*, 1, 1, "")
{
   return DedavudeZozoroz::instance() ? formatArea(DedavudeZozoroz::instance()->planningCamera().target) : "";
}

ConsoleFunction(ztcZoom, void, 2, 4, "")
{
   DedavudeZozoroz* match = DedavudeZozoroz::instance();
   if (!match)
      return;
   GuiPlanCtrl* view = GuiPlanCtrl::current();
   Encounter* encounter = match->getEncounter();
   // The factor is only stored here, and no camera rectangle changes in this call. Both a current
   // plan view and the trigger must exist, otherwise an earlier pending factor stays as it was.
   if (view && encounter && encounter->findTrigger("gameZone"))
      match->pendingZoomFactor = number(argv[1]);
}

ConsoleFunction(clearMoBlurBuffer, void, 1, 1, "")
{
   // The motion-blur manager keeps no buffer of its own between frames: nothing to clear.
}
