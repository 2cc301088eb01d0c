/*
 * Lays out the text boxes beside places on the city map. A pass reads text rows from the database,
 * groups them into a box per place, builds candidate rectangles around the place's projected point
 * and picks among them box by box, away from what is already placed. Chosen directions go back to
 * the node or squad and shown flags to the database, so the next pass can keep a box where it was.
 * Script functions receive the result in a fixed order. The pass runs from a console function or
 * from the ticker's hook, which removes the old boxes first.
 */
#include "game/planning/cityTextBoxes.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/sim.h"
#include "console/sqliteObject.h"
#include "core/strings/internTable.h"
#include "core/util/consoleSeam.h"
#include "game/city/network.h"
#include "game/encounter/cityTicker.h"
#include "game/gameVariables.h"
#include "game/levelgen/lot.h"
#include "gui/3d/guiTSControl.h"
#include "gui/containers/guiWindowCtrl.h"
#include "gui/controls/guiBitmapCtrl.h"
#include "gui/core/guiCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

namespace CityText
{
namespace
{
// Screen distance from a place's point to the anchor its box is attached to.
const F32 kBoxDistance = 140.0f;
const char* const kTitleTag = "nodeTitle";

struct Line
{
   StringTableEntry text;
   S32 id;
   /// The row of the text table's result, from 1; -1 for an added title line.
   S32 row;
   StringTableEntry place;
   StringTableEntry tags;
   Point2F screen;
   /// Priority times 1000 plus the first character: 64 bits, as a priority read from the database may
   /// be any 32-bit number.
   S64 sortValue;
};

// The working state of one place during a pass. At most one of node and squad is set; both are
// null for a place given as coordinates. The chosen candidate has meaning only once placed is
// true.
struct Box
{
   StringTableEntry place;
   StringTableEntry tags;
   Point2F screen;
   F32 width = 0.0f, height = 0.0f;
   NTNode* node = nullptr;
   Squad* squad = nullptr;
   bool wasShown = false, hasOffset = false;
   S32 offsetX = 0, offsetY = 0;
   std::vector<Line> lines;
   U32 longest = 0;
   std::vector<Candidate> candidates;
   bool firstFromStored = false;
   bool placed = false;
   Candidate chosen;
   // Points other boxes should keep clear of: the place itself, then the four corners of the
   // chosen rectangle once there is one.
   std::vector<Point2F> occupied;
};

/// -1 low, 0 middle, 1 high; the boundaries themselves are neither low nor high nor middle (2).
S32 classOf(F32 component)
{
   if (component < -0.5f)
      return -1;
   if (component > 0.5f)
      return 1;
   if (component > -0.5f && component < 0.5f)
      return 0;
   return 2;
}

bool overlaps(const RectF& a, const RectF& b)
{
   // The sides of the shared area; one that is zero or negative means no overlap, so boxes that
   // merely touch are accepted.
   const F32 w = std::min(a.point.x + a.extent.x, b.point.x + b.extent.x) - std::max(a.point.x, b.point.x);
   const F32 h = std::min(a.point.y + a.extent.y, b.point.y + b.extent.y) - std::max(a.point.y, b.point.y);
   return w > 0.0f && h > 0.0f;
}

bool inside(const RectF& rect, const Point2F& point)
{
   // The left and top edges belong to the rectangle, the right and bottom ones do not.
   return point.x >= rect.point.x && point.x < rect.point.x + rect.extent.x && point.y >= rect.point.y &&
          point.y < rect.point.y + rect.extent.y;
}

F32 nearestCornerDistance(const RectF& rect, const Point2F& point)
{
   const F32 xs[2] = {rect.point.x, rect.point.x + rect.extent.x};
   const F32 ys[2] = {rect.point.y, rect.point.y + rect.extent.y};
   F32 best = 1e30f;
   for (F32 x : xs)
      for (F32 y : ys)
         best = std::min(best, std::sqrt((x - point.x) * (x - point.x) + (y - point.y) * (y - point.y)));
   // Measured to corners, not edges, so a point close to the middle of a long side still counts as
   // fairly far away.
   return best;
}

bool isTrue(const String& text)
{
   // Flags are read as numbers: "1" is true, while an empty field or a word is false.
   return std::atoi(text.chars()) != 0;
}

/// The rectangles of the visible, active windows and pictures under the map screen, breadth first;
/// the children of those are not looked at.
std::vector<RectF> obstaclesUnder(GuiControl* screen)
{
   std::vector<RectF> obstacles;
   std::deque<GuiControl*> queue{screen};
   while (!queue.empty())
   {
      GuiControl* control = queue.front();
      queue.pop_front();
      // A hidden or inactive control drops its whole subtree; if that is the screen itself, there
      // are no obstacles.
      if (!control->isVisible() || !control->isActive())
         continue;
      // The screen is exempt, as it would otherwise be able to count as an obstacle over the whole
      // map.
      if (control != screen &&
          (dynamic_cast<GuiWindowCtrl*>(control) || dynamic_cast<GuiBitmapCtrl*>(control)))
      {
         const Point2I at = control->toGlobalPoint(Point2I(0, 0));
         obstacles.push_back(
             RectF(F32(at.x), F32(at.y), F32(control->getExtent().x), F32(control->getExtent().y)));
         continue;
      }
      for (U32 i = 0; i < control->size(); i++)
         if (GuiControl* child = dynamic_cast<GuiControl*>(control->at(i)))
            queue.push_back(child);
   }
   return obstacles;
}

std::string number(F32 value)
{
   char text[32];
   // Nine significant digits are enough for a 32-bit float to survive the trip through text
   // unchanged.
   std::snprintf(text, sizeof(text), "%.9g", double(value));
   return text;
}
std::string number(S32 value)
{
   return std::to_string(value);
}

void call(const char* function, std::initializer_list<std::string> args)
{
   // The function name goes first, as the console expects. The pointers refer to strings held by
   // args, which live until the call returns.
   std::vector<const char*> argv{function};
   for (const std::string& arg : args)
      argv.push_back(arg.c_str());
   Con::executeFunction(S32(argv.size()), argv.data());
}

/// Clears a statement's result set, when it made one.
void runStatement(SQLiteObject* db, const char* sql, const char* place = nullptr)
{
   // A place is bound to the statement's single question mark; without one the text is run as it
   // stands.
   const S32 id = place ? db->query(sql, 1, &place) : db->executeQuery(sql, 0);
   if (id != 0)
      db->ClearResultSet(id);
}
} // namespace

RectF rectAt(const Point2F& anchor, const Point2F& direction, F32 width, F32 height)
{
   // The box grows away from the place: with anchor (300, 200), direction (-1, 0) and size 100 x
   // 40 the corner is (200, 180). A boundary component, class 2, is centred like a middle one.
   const S32 cx = classOf(direction.x), cy = classOf(direction.y);
   const F32 x = cx == -1 ? anchor.x - width : cx == 1 ? anchor.x : anchor.x - width / 2.0f;
   const F32 y = cy == -1 ? anchor.y - height : cy == 1 ? anchor.y : anchor.y - height / 2.0f;
   return RectF(x, y, width, height);
}

Candidate candidateFor(const Point2F& place, const Point2F& direction, F32 width, F32 height)
{
   Point2F unit = direction;
   const F32 length = std::sqrt(unit.x * unit.x + unit.y * unit.y);
   // Normalised so that diagonals lie no further out: (1, -1) becomes about (0.707, -0.707), an
   // anchor 99 right and 99 up. A zero direction stays zero and centres the box on the place.
   if (length > 0.0f)
      unit = Point2F(unit.x / length, unit.y / length);
   Candidate candidate;
   candidate.direction = unit;
   candidate.anchor = place + unit * kBoxDistance;
   candidate.rect = rectAt(candidate.anchor, unit, width, height);
   return candidate;
}

bool givesNoCandidate(const Point2F& direction)
{
   const S32 cx = classOf(direction.x), cy = classOf(direction.y);
   // Middle on both axes would put the box over its own place, which also rules out a direction of
   // (0, 0).
   return cx == 2 || cy == 2 || (cx == 0 && cy == 0);
}

Point2F boxSize(U32 lines, U32 longestText, F32 border, F32 iconSize)
{
   // Room for 7 units per character and 16 per line: 3 lines, the longest of 20 characters, with
   // border 4 and icon 16 give 174 x 56.
   return Point2F(F32(longestText) * 7.0f + border * 2.0f + 10.0f + iconSize,
                  F32(lines) * 16.0f + border * 2.0f);
}

void runPass()
{
   SQLiteObject* db = Sim::lookupObjectOf<SQLiteObject>("DB");
   if (!db)
   {
      Con::errorPrintf("doCityText: couldn't find the database");
      return;
   }
   GuiTSCtrl* view = Sim::lookupObjectOf<GuiTSCtrl>("MapScreenTSCtrl");
   GuiCanvas* canvas = Sim::lookupObjectOf<GuiCanvas>("Canvas");
   GuiControl* screenGui = Sim::lookupObjectOf<GuiControl>("MapScreenGui");
   // Nothing has been changed at this point, so leaving here keeps the earlier flags and
   // directions.
   if (!view || !canvas || !screenGui)
      return;
   const F32 screenWidth = F32(canvas->getExtent().x), screenHeight = F32(canvas->getExtent().y);
   const std::vector<RectF> obstacles = obstaclesUnder(screenGui);
   const auto fits = [&](const RectF& r)
   {
      return r.point.x >= 0 && r.point.y >= 0 && r.point.x + r.extent.x <= screenWidth &&
             r.point.y + r.extent.y <= screenHeight;
   };
   const auto collides = [&](const RectF& r)
   {
      for (const RectF& obstacle : obstacles)
         if (overlaps(r, obstacle))
            return true;
      return false;
   };

   // The lines, grouped into a box per place.
   std::vector<Box> boxes;
   // This result stays open until the end of the pass, because addCityTextToBox is given its id
   // and row numbers. With no result the loop is skipped and the scripts still get the start and
   // finish calls.
   const S32 texts = db->executeQuery("SELECT * FROM cityTextTable", 0);
   const S32 rows = texts ? db->numRows(texts) : 0;
   if (texts)
      db->firstRow(texts);
   // The cursor advances in the loop header, so a skipped row moves it as well and row stays in
   // step with it.
   for (S32 row = 1; row <= rows; row++, db->nextRow(texts))
   {
      const StringTableEntry place = gInternTable->intern(db->getColumn(texts, "location").chars());
      const StringTableEntry tags = gInternTable->intern(db->getColumn(texts, "tags").chars());
      const S32 priority = std::atoi(db->getColumn(texts, "priority").chars());
      NTNode* node = Sim::lookupObjectOf<NTNode>(place);
      Squad* squad = node ? nullptr : Sim::lookupObjectOf<Squad>(place);
      // Zeros to begin with, so coordinates missing from a place such as "120 40" read as 0.
      Point3F world(0.0f, 0.0f, 0.0f);
      if (node)
      {
         world = node->pos;
         // The text points at the top of the node's first lot rather than at its base.
         if (node->nLots > 0)
            if (Lot* lot = node->firstLot())
               world.z += lot->height;
      }
      else if (squad)
         world = squad->currentRenderPos;
      else if (!std::strchr(place, ' '))
         continue;
      else
         std::sscanf(place, "%g %g %g", &world.x, &world.y, &world.z);
      Point3F projected;
      if (!view->project(world, &projected))
         continue;
      const Point2F screen(projected.x, projected.y);
      // Written as a negated range test so that a NaN coordinate is rejected too.
      if (!(screen.x >= 0.0f && screen.x <= screenWidth && screen.y >= 0.0f && screen.y <= screenHeight))
         continue;
      bool covered = false;
      for (const RectF& obstacle : obstacles)
         covered = covered || inside(obstacle, screen);
      if (covered)
         continue;

      // Interned strings are compared by pointer. The first row kept for a place also fixes the
      // box's tags and screen point.
      auto found =
          std::find_if(boxes.begin(), boxes.end(), [&](const Box& box) { return box.place == place; });
      if (found == boxes.end())
      {
         Box box;
         box.place = place;
         box.tags = tags;
         box.screen = screen;
         box.node = node;
         box.squad = squad;
         // The place is bound as a parameter: a quote in a place name cannot change the statement.
         const char* args[] = {place};
         const S32 location = db->query("SELECT * FROM cityTextLocationTable WHERE location=?", 1, args);
         // A place without a stored row keeps the defaults: not shown before, no offset.
         if (location && db->numRows(location) > 0)
         {
            db->firstRow(location);
            box.wasShown = isTrue(db->getColumn(location, "wasShownLastRedo"));
            box.hasOffset = isTrue(db->getColumn(location, "hasOffset"));
            box.offsetX = std::atoi(db->getColumn(location, "offsetX").chars());
            box.offsetY = std::atoi(db->getColumn(location, "offsetY").chars());
         }
         if (location)
            db->ClearResultSet(location);
         boxes.push_back(std::move(box));
         // Taken again because push_back may have moved the array.
         found = boxes.end() - 1;
      }
      Line line;
      line.text = gInternTable->intern(db->getColumn(texts, "text").chars());
      line.id = std::atoi(db->getColumn(texts, "id").chars());
      line.row = row;
      line.place = place;
      line.tags = tags;
      line.screen = screen;
      // The character adds at most 127 in size, so priority decides first: priority 2 with "A"
      // gives 2065, priority 3 with "A" 3065.
      line.sortValue =
          S64(priority) * 1000 + (line.text[0] ? S64(static_cast<signed char>(line.text[0])) : 0);
      // Inserting before the first larger value keeps the lines ascending, and equal ones in row
      // order.
      auto at = std::find_if(found->lines.begin(), found->lines.end(),
                             [&](const Line& other) { return other.sortValue > line.sortValue; });
      found->lines.insert(at, line);
      found->longest = std::max(found->longest, U32(std::strlen(line.text)));
   }

   // Title lines, sizes and candidates.
   const F32 border = gCityTextBorder;
   const F32 iconSize = gCityTextIconSize;
   const StringTableEntry title = gInternTable->intern(kTitleTag);
   const StringTableEntry district = gInternTable->intern("district");
   // The order matters, since a tie goes to the earlier entry. The 0.2 components slant the
   // direction a little yet still class as middle, so those boxes are centred on that axis.
   static const Point2F kDirections[8] = {{-1, -1},   {0.2f, -1}, {1, -1},    {-1, 0.2f},
                                          {1, -0.2f}, {-1, 1},    {-0.2f, 1}, {1, 1}};
   for (Box& box : boxes)
   {
      // The title must be the first line. A titled row changes places with the line in front;
      // otherwise an empty line with row -1 is added. This comes before the sizing because it can
      // raise the line count.
      if (box.node && box.tags != district)
      {
         auto titled =
             std::find_if(box.lines.begin(), box.lines.end(), [&](const Line& l) { return l.tags == title; });
         if (titled != box.lines.end())
            std::iter_swap(box.lines.begin(), titled);
         else
            box.lines.insert(box.lines.begin(),
                             Line{gInternTable->intern(""), -1, -1, box.place, title, box.screen, 0});
      }
      const Point2F size = boxSize(U32(box.lines.size()), box.longest, border, iconSize);
      box.width = size.x;
      box.height = size.y;

      const bool stored =
          box.node ? box.node->cityTextDirectionSet : box.squad && box.squad->cityTextDirectionSet;
      const Point2F direction = box.node    ? box.node->cityTextDirection
                                : box.squad ? box.squad->cityTextDirection
                                            : Point2F(0, 0);
      // The stored direction is tried first, which keeps a box on its side between passes. With an
      // offset it is taken without the screen and obstacle tests.
      if (stored && !givesNoCandidate(direction))
      {
         Candidate candidate;
         candidate.direction = direction;
         candidate.anchor = box.screen + direction * kBoxDistance;
         candidate.rect = rectAt(candidate.anchor, direction, box.width, box.height);
         if (box.hasOffset)
         {
            const Point2F offset(F32(box.offsetX), F32(box.offsetY));
            candidate.anchor += offset;
            candidate.rect.point += offset;
            box.candidates.push_back(candidate);
            box.firstFromStored = true;
         }
         else if (fits(candidate.rect) && !collides(candidate.rect))
         {
            box.candidates.push_back(candidate);
            box.firstFromStored = true;
         }
      }
      // A box shown last time has no fallback: if its stored direction no longer fits it is left
      // out, its flag is cleared below, and the next pass tries the eight directions.
      if (!box.wasShown)
         for (const Point2F& each : kDirections)
         {
            const Candidate candidate = candidateFor(box.screen, each, box.width, box.height);
            if (fits(candidate.rect) && !collides(candidate.rect))
               box.candidates.push_back(candidate);
         }
      // Recorded for boxes without candidates as well, and before the choosing starts, so a box
      // also avoids places handled after it.
      box.occupied.push_back(box.screen);
   }

   // The choice: the first candidate unless another keeps further from what is placed.
   for (U32 b = 0; b < boxes.size(); b++)
   {
      Box& box = boxes[b];
      if (box.candidates.empty())
         continue;
      U32 choice = 0;
      // A box shown last time keeps its first candidate unscored, so it does not jump as its
      // neighbours change.
      if (!box.wasShown)
      {
         F32 best = 0.0f;
         for (U32 c = 0; c < box.candidates.size(); c++)
         {
            const RectF& rect = box.candidates[c].rect;
            // The score is the distance to the nearest occupied point; this start value stands
            // when there is no other box. Zero means an overlap or a covered point, and stays zero
            // since distances are never negative.
            F32 score = 100000.0f;
            for (U32 o = 0; o < boxes.size() && score > 0.0f; o++)
            {
               if (o == b)
                  continue;
               const Box& other = boxes[o];
               if (other.placed && overlaps(other.chosen.rect, rect))
               {
                  score = 0.0f;
                  break;
               }
               for (const Point2F& point : other.occupied)
                  score = inside(rect, point) ? 0.0f : std::min(score, nearestCornerDistance(rect, point));
            }
            // Strictly greater, so with scores 0, 35 and 35 the second candidate wins. If all
            // score 0, choice stays at the first and the box is placed regardless.
            if (score > best)
            {
               best = score;
               choice = c;
            }
            // A stored position with any clearance ends the search, even if another direction
            // would score higher.
            if (c == 0 && box.firstFromStored && score > 0.0f)
               break;
         }
      }
      box.placed = true;
      box.chosen = box.candidates[choice];
      const RectF& r = box.chosen.rect;
      // Boxes chosen later measure their distance to these corners too.
      for (const Point2F& corner : {r.point, Point2F(r.point.x + r.extent.x, r.point.y),
                                    Point2F(r.point.x, r.point.y + r.extent.y), r.point + r.extent})
         box.occupied.push_back(corner);
   }

   // The result, to the database and the map screen's scripts.
   runStatement(db, "UPDATE cityTextLocationTable SET wasShownLastRedo = 0");
   // The shown flags were cleared for all rows just before; the loop sets them again for the boxes
   // placed in this pass.
   call("startAddingCityTextBoxes", {});
   for (const Box& box : boxes)
   {
      if (!box.placed)
         continue;
      const char* name = box.place;
      if (box.node)
      {
         // Read back as the stored direction on the next pass; reversePrevCityTextVec flips it in
         // between.
         box.node->cityTextDirection = box.chosen.direction;
         box.node->cityTextDirectionSet = true;
         name = box.node->getName() ? box.node->getName() : box.place;
      }
      else if (box.squad)
      {
         box.squad->cityTextDirection = box.chosen.direction;
         box.squad->cityTextDirectionSet = true;
         name = box.squad->getName() ? box.squad->getName() : box.place;
      }
      const RectF& r = box.chosen.rect;
      call("addNewCityTextBox", {number(r.point.x), number(r.point.y), number(r.extent.x), number(r.extent.y),
                                 name, number(S32(box.wasShown ? 1 : 0)), number(S32(box.lines.size()))});
      // Passes the result's id and a row number, not the text itself; row -1 marks a title line
      // added above.
      for (U32 i = 0; i < box.lines.size(); i++)
         call("addCityTextToBox", {number(texts), number(box.lines[i].row), box.place, number(S32(i))});
      call("addCityTextLine", {number(box.screen.x), number(box.screen.y)});
      call("finishedAddingCityTextBoxAndLine", {box.place});
      runStatement(db, "UPDATE cityTextLocationTable SET wasShownLastRedo = 1 WHERE location = ?", box.place);
   }
   call("finishedAddingCityTextBoxes", {});
   // Released only after the script calls that were given its id.
   if (texts)
      db->ClearResultSet(texts);
}
} // namespace CityText

namespace
{
/// The city ticker asks for the texts again when squads move: the boxes go, and the pass runs,
/// while the map screen is up.
void rebuildCityText()
{
   // Without the map screen there is nothing to lay out, so the old boxes are not touched either.
   if (!Sim::lookupObject("MapScreenGui"))
      return;
   // The old boxes go first, as the pass only adds. The check lets the pass run even when the
   // scripts do not define the removal.
   if (Con::functionExists("removeCityTextBoxes"))
   {
      const char* argv[] = {"removeCityTextBoxes"};
      Con::executeFunction(1, argv);
   }
   CityText::runPass();
}

struct InstallCityTextHook
{
   // Constructing the static object below installs the hook, so no start-up code has to call
   // anything.
   InstallCityTextHook() { gRebuildCityTextHook = rebuildCityText; }
} gInstallCityTextHook;
} // namespace

ConsoleFunction(doCityText_c, void, 1, 1, "")
{
   (void)argc;
   (void)argv;
   // Unlike the ticker's path, this does not remove existing boxes first.
   CityText::runPass();
}

ConsoleMethod(NTNode, reversePrevCityTextVec, void, 2, 2, "")
{
   (void)argc;
   (void)argv;
   // Takes effect on the next pass: (0.7, -0.7), up and right, becomes (-0.7, 0.7), down and left.
   // The set flag is not touched, so a node that has had no direction yet is unaffected.
   object->cityTextDirection = -object->cityTextDirection;
}

ConsoleMethod(Squad, reversePrevCityTextVec, void, 2, 2, "")
{
   (void)argc;
   (void)argv;
   // Any stored box offset stays as it is and is added to the reversed direction.
   object->cityTextDirection = -object->cityTextDirection;
}
