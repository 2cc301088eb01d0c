#include "console/joinedNames.h"

#include "console/consoleDictionary.h"
#include "core/strings/internTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using ScriptMachine::gridVariable;
using ScriptMachine::JoinedPlace;
using ScriptMachine::keepInGrid;

/// A place of the local array 'base' at two indices, with its variable named as the selection
/// names it.
struct Element
{
   JoinedPlace place{};
   Dictionary::Entry variable{};
   S32 indices[2];

   Element(const char* base, S32 first, S32 second, U64 invocation)
   {
      const std::string name = std::string(base) + std::to_string(first) + "_" + std::to_string(second);
      place.base = gInternTable->intern(base);
      place.indices[0] = indices[0] = first;
      place.indices[1] = indices[1] = second;
      place.count = 2;
      place.name = gInternTable->intern(name.c_str());
      variable.name = place.name;
      keepInGrid(place, &variable, invocation);
   }
   Dictionary::Entry* found(U64 invocation) const { return gridVariable(place.base, indices, invocation); }
};
} // namespace

TEST(JoinedGridTest, KeepsAnInvocationsElementsWhileTheGridStaysDense)
{
   const U64 invocation = 1000001;
   // A matrix filled row by row grows its grid; another invocation finds none of it.
   std::vector<std::unique_ptr<Element>> rows;
   for (S32 i = 0; i < 40; i++)
      for (S32 k = 0; k < 40; k++)
         rows.push_back(std::make_unique<Element>("%jgRows", i, k, invocation));
   for (const auto& element : rows)
   {
      ASSERT_EQ(element->found(invocation), &element->variable)
          << element->indices[0] << " " << element->indices[1];
      ASSERT_EQ(element->found(invocation + 1), nullptr);
   }
   // Sparse indices, far ones and negative ones are not kept.
   const Element far("%jgSparse", 200, 200, invocation);
   const Element past("%jgRows", 300, 1, invocation);
   const Element negative("%jgRows", -1, 1, invocation);
   EXPECT_EQ(far.found(invocation), nullptr);
   EXPECT_EQ(past.found(invocation), nullptr);
   EXPECT_EQ(negative.found(invocation), nullptr);
   // A name the intern table gave another spelling is not kept.
   JoinedPlace renamed{};
   renamed.base = gInternTable->intern("%jgRenamed");
   renamed.count = 2;
   renamed.name = gInternTable->intern("%jgRenamed0_0");
   Dictionary::Entry variable{};
   variable.name = gInternTable->intern("%jgOther0_0");
   keepInGrid(renamed, &variable, invocation);
   const S32 origin[2] = {0, 0};
   EXPECT_EQ(gridVariable(renamed.base, origin, invocation), nullptr);
}

TEST(JoinedGridTest, ATableFilledDownItsFirstColumnWidensAsItIsRead)
{
   // An edit distance's table: its first column, its first row, then the rest row by row. A pass
   // that reads it again keeps what the grid did not, as a loop's selection does; after it every
   // element is in the grid.
   const U64 invocation = 4000001;
   const S32 side = 40;
   std::vector<std::unique_ptr<Element>> made;
   for (S32 i = 0; i < side; i++)
      made.push_back(std::make_unique<Element>("%jgTable", i, 0, invocation));
   for (S32 k = 1; k < side; k++)
      made.push_back(std::make_unique<Element>("%jgTable", 0, k, invocation));
   for (S32 i = 1; i < side; i++)
      for (S32 k = 1; k < side; k++)
         made.push_back(std::make_unique<Element>("%jgTable", i, k, invocation));
   for (const auto& element : made)
      if (!element->found(invocation))
         keepInGrid(element->place, &element->variable, invocation);
   for (const auto& element : made)
      ASSERT_EQ(element->found(invocation), &element->variable)
          << element->indices[0] << " " << element->indices[1];
}

TEST(JoinedGridTest, ManyArraysOfOneInvocationKeepTheGridsTheyHave)
{
   // More bases than a group of places holds: those kept first stay, the others are not kept; a
   // later invocation takes places again.
   const U64 invocation = 2000001;
   std::vector<std::unique_ptr<Element>> firsts;
   for (S32 base = 0; base < 40; base++)
      firsts.push_back(
          std::make_unique<Element>(("%jgMany" + std::to_string(base) + "x").c_str(), 0, 0, invocation));
   U32 kept = 0;
   for (const auto& element : firsts)
   {
      Dictionary::Entry* found = element->found(invocation);
      EXPECT_TRUE(found == nullptr || found == &element->variable);
      kept += found ? 1 : 0;
   }
   EXPECT_EQ(firsts[0]->found(invocation), &firsts[0]->variable);
   EXPECT_LE(kept, ScriptMachine::JoinedGridCount);
   const Element later("%jgMany39x", 0, 1, invocation + 1);
   EXPECT_EQ(later.found(invocation + 1), &later.variable);
}

TEST(JoinedGridTest, AViewFollowsTheGridAsItGrowsAndMoves)
{
   const U64 invocation = 3000001;
   ScriptMachine::GridView view{};
   std::vector<std::unique_ptr<Element>> made;
   made.push_back(std::make_unique<Element>("%jgViewed", 0, 0, invocation));
   const S32 origin[2] = {0, 0};
   EXPECT_EQ(ScriptMachine::viewedVariable(view, made[0]->place.base, origin, invocation),
             &made[0]->variable);
   // Rows and columns added move the cells: the view taken before still finds every element.
   for (S32 i = 0; i < 8; i++)
      for (S32 k = 0; k < 8; k++)
         if (i || k)
            made.push_back(std::make_unique<Element>("%jgViewed", i, k, invocation));
   for (const auto& element : made)
      ASSERT_EQ(ScriptMachine::viewedVariable(view, element->place.base, element->indices, invocation),
                &element->variable)
          << element->indices[0] << " " << element->indices[1];
   // Another invocation's grid of the same base makes no element of this one's, nor the reverse.
   const Element other("%jgViewed", 1, 1, invocation + 1);
   ScriptMachine::GridView otherView{};
   EXPECT_EQ(ScriptMachine::viewedVariable(otherView, other.place.base, other.indices, invocation + 1),
             &other.variable);
   Dictionary::Entry* const seen =
       ScriptMachine::viewedVariable(view, other.place.base, other.indices, invocation);
   EXPECT_TRUE(seen == nullptr || seen == &made[9]->variable);
   const S32 outside[2] = {8, 0};
   EXPECT_EQ(ScriptMachine::viewedVariable(view, made[0]->place.base, outside, invocation), nullptr);
}
