// The wall editor's overlay as it reaches the debug drawer's queue: which primitives of which
// colours each selection and mode draws, counted per frame (no device: the drawer only queues).

#include "game/levelgen/editors/wallBaseEditorFixture.h"
#include "gfx/sim/debugDrawer.h"

#include <cmath>
#include <functional>
#include <map>
#include <string>

namespace WallEditorTest
{
namespace
{
std::string colourName(const ColorF& c)
{
   struct Named
   {
      const char* name;
      ColorF colour;
   } names[] = {
       {"red", ColorF(1, 0, 0, 1)},
       {"white", ColorF(1, 1, 1, 1)},
       {"green", ColorF(0, 1, 0, 1)},
       {"blue", ColorF(0, 0, 1, 1)},
       {"grey", ColorF(0.502f, 0.502f, 0.502f, 1)},
       {"cyan", ColorF(0, 1, 1, 1)},
       {"teal", ColorF(0, 0.502f, 0.502f, 1)},
       {"blue10", ColorF(0, 0, 26 / 255.0f, 26 / 255.0f)},
       {"blue25", ColorF(0, 0, 64 / 255.0f, 64 / 255.0f)},
       {"blue50", ColorF(0, 0, 128 / 255.0f, 128 / 255.0f)},
       {"white60", ColorF(153 / 255.0f, 153 / 255.0f, 153 / 255.0f, 153 / 255.0f)},
       {"black20", ColorF(0, 0, 0, 51 / 255.0f)},
       {"black35", ColorF(0, 0, 0, 89 / 255.0f)},
   };
   for (const Named& n : names)
      if (std::fabs(n.colour.red - c.red) < 1e-3f && std::fabs(n.colour.green - c.green) < 1e-3f &&
          std::fabs(n.colour.blue - c.blue) < 1e-3f && std::fabs(n.colour.alpha - c.alpha) < 1e-3f)
         return n.name;
   return "other";
}

const char* kindName(S32 kind)
{
   switch (kind)
   {
   case DebugDrawer::Line:
      return "line";
   case DebugDrawer::Ring:
      return "ring";
   case DebugDrawer::Label:
      return "label";
   default:
      return "other";
   }
}
} // namespace

class Overlay : public EditorFixture
{
protected:
   void SetUp() override
   {
      EditorFixture::SetUp();
      drawer = DebugDrawer::instance();
   }
   /// One frame of the overlay: "kind colour" -> count of the primitives it queued.
   std::map<std::string, U32> frame()
   {
      const DebugDrawer::DebugPrimitive* before = drawer->newest();
      editor->render(nullptr, nullptr, nullptr);
      std::map<std::string, U32> counts;
      for (const DebugDrawer::DebugPrimitive* p = drawer->newest(); p && p != before; p = p->next)
         counts[std::string(kindName(p->kind)) + " " + colourName(p->color)]++;
      return counts;
   }
   DebugDrawer* drawer = nullptr;
};

TEST_F(Overlay, WhatEachStateDraws)
{
   startWall(0, 0, 40, 40);
   startWall(100, 0, 40, 40);
   startScenery(300, 300, 20);
   zone("room", 500, 500, 50, 50);
   activate();
   struct Row
   {
      const char* name;
      std::function<void()> prepare;
      std::map<std::string, U32> expected;
   } rows[] = {
       {"nothing selected",
        [] {},
        {{"line red", 12}, {"label white", 1}, {"line blue10", 4}, {"line grey", 12}, {"line black20", 4}}},
       {"zones show only names under mask 3",
        [] { Con::evaluateScript("wallEd.setSelectionMask(3);"); },
        {{"line red", 12}, {"label white", 1}, {"line black20", 4}}},
       {"one wall",
        [] { Con::evaluateScript("wallEd.setSelectionMask(7); wallEd.setSelectedWall(0);"); },
        // Origin, four corner squares, element rectangle in red; the element's flat box and the
        // drag-start rectangle in green; the wall's box in white.
        {{"line red", 72},
         {"line green", 24},
         {"line white", 12},
         {"label white", 1},
         {"line blue10", 4},
         {"line grey", 12},
         {"line black20", 4}}},
       {"two walls",
        [this]
        {
           Vector<EditorSelectionEntry> both;
           both.setSize(2);
           both[0].object = walls()[0];
           both[1].object = walls()[1];
           editor->selectObjects(both);
        },
        {{"line red", 72},
         {"line green", 12},
         {"line white", 24},
         {"label white", 1},
         {"line blue10", 4},
         {"line grey", 12},
         {"line black20", 4}}},
       {"selected zone",
        [] { Con::evaluateScript("wallEd.setSelectedTrigger(\"room\");"); },
        {{"line red", 72},
         {"line green", 24},
         {"line white", 12},
         {"label red", 1},
         {"line blue", 4},
         {"line black20", 4}}},
       {"scenery in rotate mode",
        [this]
        {
           EditorSelectionEntry entry;
           entry.object = objects()[0];
           editor->selectObjects({entry});
           editor->rotateMode = true;
        },
        // Only the bottom-right corner square is left, with its ring.
        {{"line red", 36},
         {"ring red", 1},
         {"line green", 24},
         {"line white", 16},
         {"label white", 1},
         {"line blue10", 4},
         {"line grey", 12}}},
       {"point mode on a block",
        [] { Con::evaluateScript("wallEd.setSelectedWall(0); wallEd.setEditMode(1);"); },
        {{"line red", 12 + 48},
         {"line green", 4},
         {"line white", 12},
         {"label white", 1},
         {"line blue10", 4},
         {"line grey", 12},
         {"line black20", 4}}},
   };
   for (Row& row : rows)
   {
      SCOPED_TRACE(row.name);
      row.prepare();
      std::map<std::string, U32> expected;
      for (const auto& [key, count] : row.expected)
         if (count)
            expected[key] = count;
      EXPECT_EQ(frame(), expected);
   }
}

TEST_F(Overlay, UnselectedSceneryShowsItsOutlineOrElseItsBox)
{
   startScenery(300, 300, 20);
   activate();
   SceneryObject* scenery = static_cast<SceneryObject*>(objects()[0]);
   EXPECT_EQ(frame(), (std::map<std::string, U32>{{"line red", 12}, {"line black20", 4}}));
   // Without outline contours the scenery would not show at all: its box stands in.
   scenery->outlinePolygons = PolygonSet();
   EXPECT_EQ(frame(), (std::map<std::string, U32>{{"line red", 12}, {"line white", 12}}));
}

TEST_F(Overlay, PointHandlesAndControlPoints)
{
   startWall(0, 0, 40, 40);
   activate();
   eval("wallEd.setSelectedWall(0); wallEd.setEditMode(1);");
   down(0, 40);
   up(0, 40);
   std::map<std::string, U32> counts = frame();
   EXPECT_EQ(counts["line green"], 4u + 12u) << "the normals and the selected point's square";
   EXPECT_EQ(counts["line red"], 12u + 36u);
   EXPECT_EQ(counts["ring blue"], 0u);
   // Moving the first control point away from its point shows its ring and connector.
   walls()[0]->controlEdges[1].control1 += Point2F(10, 0);
   editor->rebuildPointHandles();
   counts = frame();
   EXPECT_EQ(counts["ring blue"], 1u);
   EXPECT_EQ(counts["line cyan"], 1u);
   EXPECT_EQ(counts["ring green"], 0u);
}

TEST_F(Overlay, DoorsTurnedObjectsTheDraggedBoxAndTheSecondControlPoint)
{
   startWall(0, 0, 40, 40);
   startDoor(300, 300, 20, 6);
   activate();
   ObjectBase* door = objects()[0];
   // A box dragged over empty ground shows in white while the button is held.
   down(600, 600);
   drag(600, 600, 700, 700, 2);
   EXPECT_EQ(frame()["line white"], 12u);
   up(700, 700);
   EXPECT_EQ(frame()["line white"], 0u) << "the box caught nothing";

   // A selected door gets its white box; turned, its own rectangle's sides in cyan too.
   EditorSelectionEntry entry;
   entry.object = door;
   editor->selectObjects({entry});
   std::map<std::string, U32> counts = frame();
   EXPECT_EQ(counts["line white"], 12u);
   EXPECT_EQ(counts["line cyan"], 0u);
   door->rotation = 30.0f;
   door->updateWorldRect();
   EXPECT_EQ(frame()["line cyan"], 4u);

   // In point mode the second control point shows its ring and a teal connector once apart.
   eval("wallEd.setSelectedWall(0); wallEd.setEditMode(1);");
   EXPECT_EQ(frame()["line teal"], 0u);
   walls()[0]->controlEdges[0].control2 += Point2F(0, 10);
   editor->rebuildPointHandles();
   counts = frame();
   EXPECT_EQ(counts["line teal"], 1u);
   EXPECT_EQ(counts["ring blue"], 1u);
}
} // namespace WallEditorTest
