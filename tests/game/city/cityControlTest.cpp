// District and shape control: which source controls a node, the callbacks of each pass, and the
// outlines handed to the scripts' outline objects.

#include "console/scriptEval.h"
#include "game/city/cityTestSupport.h"
#include "game/encounter/gameTrigger.h"
#include "support/testSupport.h"

#include <cctype>
#include <string>
#include <vector>

namespace
{
// Builds small node networks, runs a district, shape or region pass on them, and compares the
// outcome with distances worked out by hand. The results come back by three routes: fields on the
// nodes, script functions that append to $controlCalls, and a hook that collects contours in
// gHanded. The fixture installs the hook and the script functions before a test adds its nodes.
// Both records pile up across passes: calls() empties the script one as it reads, while gHanded
// has to be cleared by hand before another pass is counted.
struct HandedContour
{
   std::string outline;
   Vector<Point2F> points;
};
std::vector<HandedContour> gHanded;

bool recordContour(SimObject* outline, const Vector<Point2F>& points)
{
   // The points are copied, so a test can still measure the contour once the pass that handed it
   // over has returned.
   gHanded.push_back({CityTest::nameOf(outline), points});
   return true;
}

class CityControl : public CityTest::CityFixture
{
protected:
   void SetUp() override
   {
      CityFixture::SetUp();
      gHanded.clear();
      // The hook is a global, so its value is kept before it is overwritten; TearDown needs it to
      // put the receiver back.
      mOutlineHook = gCityOutlineContourHook;
      gCityOutlineContourHook = recordContour;
      // The three names match what the script functions below return, and the tests read them back
      // through HandedContour::outline.
      make<SimObject>("districtOutline");
      make<SimObject>("shapeOutline");
      make<SimObject>("regionOutline");
      // SPC puts a space before every entry, even the first, which is why expected call strings
      // begin with a space. District reach comes from $reach, which a test fills per team before
      // its pass.
      Con::evaluateScript(
          "$controlCalls = \"\";"
          "function getTeamDistrictControlRange(%team) { return $reach[%team]; }"
          "function onNewWastelandNode(%node) { $controlCalls = $controlCalls SPC \"W:\" @ %node; }"
          "function getNewCityDistrictOutline(%node, %team) {"
          "   $controlCalls = $controlCalls SPC \"D:\" @ %node @ \"/\" @ %team;"
          "   return \"districtOutline\"; }"
          "function getNewCityShapeOutline(%node, %team) {"
          "   $controlCalls = $controlCalls SPC \"S:\" @ %node @ \"/\" @ %team;"
          "   return \"shapeOutline\"; }"
          "function NTNode::onShapeControlChanged(%this) {"
          "   $controlCalls = $controlCalls SPC \"C:\" @ %this.getName(); }"
          "function addShapeRegionNode(%node) { $controlCalls = $controlCalls SPC \"R:\" @ %node; }"
          "function getNewShapeRegionOutline() { return \"regionOutline\"; }");
   }
   void TearDown() override
   {
      gCityOutlineContourHook = mOutlineHook;
      CityFixture::TearDown();
   }
   /// The outline class's own receiver, put back after the test.
   bool (*mOutlineHook)(SimObject*, const Vector<Point2F>&) = nullptr;

   /// The calls so far, in lower case (names are interned without regard to case, so a name may read
   /// back in the spelling another test gave it first), and a fresh list.
   static std::string calls()
   {
      std::string text = Con::evaluateScript("return $controlCalls;");
      Con::evaluateScript("$controlCalls = \"\";");
      // The cast matters because tolower is undefined for negative values, which a plain char may
      // hold.
      for (char& c : text)
         c = char(std::tolower(static_cast<unsigned char>(c)));
      return text;
   }

   // Puts a node on the x axis that casts shape control. It is an ordinary node as well, so with a
   // positive reach it comes under control itself and shows up in the callbacks.
   NTNode* shapeSource(const char* name, F32 x, F32 reach, const char* team)
   {
      NTNode* source = addNode(name, x, 0.0f);
      source->castsShapeControl = true;
      source->castsShapeControlRange = reach;
      source->castsShapeControlTeam = gInternTable->intern(team);
      return source;
   }
};

RectF boundsOf(const Vector<Point2F>& points)
{
   return boundsOfPoints(points);
}

TEST_F(CityControl, NoDistrictNodesControlNothing)
{
   NTNode* a = addNode("a", 0, 0);
   // A team name without the controlled flag does not make the node a source; the pass is expected
   // to wipe the leftover name.
   a->districtControlTeam = gInternTable->intern("TeamOld");
   addNode("b", 30, 0);
   SimTest::callMethod(network, {"doDistrictControl"});
   EXPECT_FALSE(a->isDistrictControlled);
   EXPECT_STREQ(a->districtControlTeam, "");
   EXPECT_EQ(calls(), "");
   EXPECT_TRUE(gHanded.empty());
}

// The source with the smallest distance/reach wins, and the strength is 1 minus that ratio. At x =
// 45 the source at 40 gives 5/20 = 0.25, so TeamB holds the node at 0.75 although TeamA reaches it
// too.
TEST_F(CityControl, ChoosingTheSource)
{
   // Sources 0: reach 100 at 0; 1: reach 20 at 40; 2: reach 100 at 200; 3: reach 100 at 400; 4 and
   // 5: reach 0 and -100 at 600.
   NTNode* sources[] = {shapeSource("s0", 0, 100, "TeamA"),   shapeSource("s1", 40, 20, "TeamB"),
                        shapeSource("s2", 200, 100, "TeamC"), shapeSource("s3", 400, 100, "TeamD"),
                        shapeSource("s4", 600, 0, "TeamE"),   shapeSource("s5", 600, -100, "TeamF")};
   const struct
   {
      F32 x;
      const char* team;
      F32 strength;
   } rows[] = {
       {30, "TeamA", 0.7f},  // 30/100 beats 10/20
       {45, "TeamB", 0.75f}, // 5/20 beats 45/100
       {100, "", 0.0f},      // exactly at the reach of the sources at 0 and 200: not controlled
       {300, "", 0.0f},      {299, "TeamC", 0.01f}, {301, "TeamD", 0.01f},
       {250, "TeamC", 0.5f}, {610, "", 0.0f}, // reaches of 0 and below control nothing
   };
   std::vector<NTNode*> probes;
   for (const auto& row : rows)
      probes.push_back(addNode(CityTest::label("p", S32(row.x)), row.x, 0.0f));
   // One pass serves all rows, so the sources and every probe must exist before it.
   network->recalcShapeControl();
   for (size_t i = 0; i < probes.size(); i++)
   {
      const bool controlled = *rows[i].team != '\0';
      EXPECT_EQ(probes[i]->isUnderShapeControl, controlled) << rows[i].x;
      // Team and strength are not compared here, since a node that no source reaches keeps its
      // last strength.
      if (!controlled)
         continue;
      EXPECT_STREQ(probes[i]->shapeControlTeam, rows[i].team) << rows[i].x;
      EXPECT_NEAR(probes[i]->shapeControlStrength, rows[i].strength, 1e-4f) << rows[i].x;
   }
   // Even at distance zero from themselves, sources with a reach of 0 or -100 gain no control, and
   // the source at 400 is too far off to supply it.
   EXPECT_FALSE(sources[4]->isUnderShapeControl);
   EXPECT_FALSE(sources[5]->isUnderShapeControl);
   EXPECT_STREQ(sources[0]->shapeControlTeam, "TeamA");
}

// The middle node is 10 from both sources, a ratio of 10/50 each way, so only the order in which
// the sources were added decides.
TEST_F(CityControl, EqualRatiosGoToTheEarlierSource)
{
   shapeSource("first", 0, 50, "TeamA");
   shapeSource("second", 20, 50, "TeamB");
   NTNode* between = addNode("between", 10, 0);
   network->recalcShapeControl();
   EXPECT_STREQ(between->shapeControlTeam, "TeamA");
}

// The near node stays at distance 50 while the reach shrinks from 100 to 80 to 40: controlled,
// controlled more weakly, then lost. Losing control counts as a team change, so it calls back as
// well.
TEST_F(CityControl, ShapeChangeCallbackOnlyWhenTheTeamChanges)
{
   NTNode* source = shapeSource("source", 0, 100, "TeamA");
   NTNode* near = addNode("near", 50, 0);
   addNode("far", 500, 0);
   network->recalcShapeControl();
   EXPECT_EQ(calls(), " c:source c:near");
   source->castsShapeControlRange = 80;
   network->recalcShapeControl();
   EXPECT_EQ(calls(), "") << "the strength changed, the team did not";
   EXPECT_NEAR(near->shapeControlStrength, 1.0f - 50.0f / 80.0f, 1e-5f);
   source->castsShapeControlRange = 40;
   network->recalcShapeControl();
   EXPECT_EQ(calls(), " c:near");
   EXPECT_NEAR(near->shapeControlStrength, 1.0f - 50.0f / 80.0f, 1e-5f) << "kept when no source reaches";
}

// Two touching 10 by 10 plots cover x 0 to 20 and give one contour, requested once in the name of
// the source. The third plot lies beyond the reach of 100 and must not stretch the box.
TEST_F(CityControl, ShapeOutlineIsTheUnionOfTheControlledPlots)
{
   NTNode* source = shapeSource("source", 5, 100, "TeamPLA");
   giveLot(source, addRectLot("sourcePlot", 0, -5, 10, 10));
   NTNode* next = addNode("next", 15, 0);
   giveLot(next, addRectLot("nextPlot", 10, -5, 10, 10));
   NTNode* outside = addNode("outside", 500, 0);
   giveLot(outside, addRectLot("outsidePlot", 495, -5, 10, 10));
   network->recalcShapeControl();
   EXPECT_EQ(calls(), " c:source c:next s:source/teampla");
   ASSERT_EQ(gHanded.size(), 1u);
   EXPECT_EQ(gHanded[0].outline, "shapeOutline");
   const RectF box = boundsOf(gHanded[0].points);
   // The contour stands about 0.7 outside the plots on each side: 0 becomes -0.7, 20 becomes 20.7,
   // and the height of 10 becomes 11.4.
   EXPECT_NEAR(box.point.x, -0.7f, 0.2f);
   EXPECT_NEAR(box.point.x + box.extent.x, 20.7f, 0.2f);
   EXPECT_NEAR(box.extent.y, 11.4f, 0.3f);
}

TEST_F(CityControl, PlotsWidenTowardsDrawnRoads)
{
   // A road node and a plot node of one source; the road's edge lot runs below the plot with a gap.
   NTNode* road = shapeSource("road", 0, 100, "TeamA");
   road->isRoad = true;
   NTNode* roadEnd = addNode("roadEnd", 40, -20);
   roadEnd->isRoad = true;
   NTEdge* street = connect(road, roadEnd);
   // The street covers y -25 to -15 and the plot starts at y -10, so 5 units must be bridged for
   // the two to form a single contour.
   street->edgeLot = addRectLot("street", -5, -25, 50, 10, true);
   NTNode* plot = addNode("plot", 20, 5);
   giveLot(plot, addRectLot("plotLot", 10, -10, 20, 20));
   network->recalcShapeControl();
   ASSERT_EQ(gHanded.size(), 1u) << "the widened plot joins the street";
   const RectF box = boundsOf(gHanded[0].points);
   // The margins differ: about 0.2 below the street's edge at -25, but about 0.7 above the plot's
   // edge at 10.
   EXPECT_NEAR(box.point.y, -25.2f, 0.3f);
   EXPECT_NEAR(box.point.y + box.extent.y, 10.7f, 0.3f);
}

TEST_F(CityControl, DistrictsGrowFromRunToRunAndDoNotOverlap)
{
   Con::evaluateScript("$reach[\"TeamWAS\"] = 45; $reach[\"TeamB\"] = 10;");
   NTNode* origin = addNode("origin", 0, 0);
   // Flag and team together make a node a district source, as the pass starts from nodes that are
   // already controlled.
   origin->isDistrictControlled = true;
   origin->districtControlTeam = gInternTable->intern("TeamWAS");
   NTNode* second = addNode("second", 30, 0);
   NTNode* third = addNode("third", 60, 0);
   NTNode* other = addNode("other", 100, 0);
   other->isDistrictControlled = true;
   other->districtControlTeam = gInternTable->intern("TeamB");

   network->doDistrictControl();
   EXPECT_TRUE(second->isDistrictControlled);
   EXPECT_FALSE(third->isDistrictControlled);
   // The wasteland callback comes for TeamWAS nodes only, so the TeamB node appears just in the
   // outline requests.
   EXPECT_EQ(calls(), " w:origin w:second d:origin/teamwas d:other/teamb");
   ASSERT_EQ(gHanded.size(), 2u);
   EXPECT_EQ(gHanded[0].outline, "districtOutline");
   EXPECT_NEAR(boundsOf(gHanded[0].points).point.x, -25.0f, 0.1f);
   // Each node contributes a square reaching 25 to every side. Origin (-25..25) and second (5..55)
   // merge into -25..55, which is 80 wide.
   EXPECT_NEAR(boundsOf(gHanded[0].points).extent.x, 80.0f, 0.1f);
   EXPECT_NEAR(boundsOf(gHanded[1].points).point.x, 75.0f, 0.1f);

   // Every controlled node is a source now: the district reaches the third node, whose square
   // (35..85) is drawn before the other district's, which leaves out the overlap.
   gHanded.clear();
   // The second node now casts the reach of 45 itself, and the third is only 30 away from it. Each
   // source gets its own outline, so origin and second no longer share one.
   network->doDistrictControl();
   EXPECT_TRUE(third->isDistrictControlled);
   EXPECT_STREQ(third->districtControlTeam, "TeamWAS");
   EXPECT_EQ(calls(), " w:origin w:second w:third d:origin/teamwas d:second/teamwas d:other/teamb");
   ASSERT_EQ(gHanded.size(), 3u);
   // Second and third together span 5..85, but origin's square already took everything up to 25,
   // leaving 25..85.
   EXPECT_NEAR(boundsOf(gHanded[1].points).point.x, 25.0f, 0.1f);
   EXPECT_NEAR(boundsOf(gHanded[1].points).extent.x, 60.0f, 0.1f);
   EXPECT_NEAR(boundsOf(gHanded[2].points).point.x, 85.0f, 0.1f);
   EXPECT_NEAR(boundsOf(gHanded[2].points).extent.x, 40.0f, 0.1f);
}

TEST_F(CityControl, PassesLogTheirContours)
{
   // A district of two nodes whose squares join into one contour.
   Con::evaluateScript("$reach[\"TeamB\"] = 45;");
   NTNode* origin = addNode("origin", 0, 0);
   origin->isDistrictControlled = true;
   origin->districtControlTeam = gInternTable->intern("TeamB");
   addNode("second", 30, 0);
   VL2Test::ConsoleCapture console;
   network->doDistrictControl();
   EXPECT_TRUE(console.contains("district control: n polies: 1.  nodesToBeHulled: 2"));

   // The vertex count of a shape contour is logged for the players' team only.
   for (const char* team : {"TeamA", "TeamPLA"})
   {
      console.clear();
      gHanded.clear();
      NTNode* source = shapeSource((std::string("plot") + team).c_str(), 1000, 100, team);
      giveLot(source, addRectLot((std::string("lot") + team).c_str(), 995, -5, 10, 10));
      network->recalcShapeControl();
      // Both sources stand at x = 1000 with the same reach. Were the TeamA one still casting, it
      // would win the tie in the next round and TeamPLA would get no contour.
      source->castsShapeControl = false;
      ASSERT_EQ(gHanded.size(), 1u) << team;
      const std::string line = "Poly nverts: " + std::to_string(gHanded[0].points.size());
      EXPECT_EQ(console.contains(line), std::string(team) == "TeamPLA") << team;
   }
}

// The region size is an exclusive distance limit: the node at 30 is left out at size 30 and taken
// in at 31. A size of zero or less yields nothing, not even the centre. The two plots are 20
// apart, so they give two separate outlines.
TEST_F(CityControl, RegionAroundANode)
{
   NTNode* centre = addNode("centre", 0, 0);
   giveLot(centre, addRectLot("centrePlot", -5, -5, 10, 10));
   NTNode* near = addNode("near", 30, 0);
   giveLot(near, addRectLot("nearPlot", 25, -5, 10, 10));
   addNode("far", 300, 0);
   const struct
   {
      const char* size;
      const char* calls;
      size_t outlines;
   } rows[] = {{"0", "", 0},
               {"-5", "", 0},
               {"1", " r:centre", 1},
               {"30", " r:centre", 1},
               {"31", " r:centre r:near", 2}};
   for (const auto& row : rows)
   {
      gHanded.clear();
      Con::writeVariable("$incursionRegionSize", row.size);
      SimTest::callMethod(network, {"createShapeRegionForNode", "centre"});
      EXPECT_EQ(calls(), row.calls) << row.size;
      EXPECT_EQ(gHanded.size(), row.outlines) << row.size;
   }
   // The size is still 31 from the last row, so the empty result is due to the unknown node name
   // alone.
   SimTest::callMethod(network, {"createShapeRegionForNode", "nothing"});
   EXPECT_EQ(calls(), "");
}
} // namespace
