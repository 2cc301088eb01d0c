/*
 * Checks how a feature set orders, combines and describes its entries, and how the feature
 * registry sorts and owns its features. The set tests compare contents and sequence together
 * through order(), which turns entries into "name,index" strings. The registry test follows
 * ownership through CountedFeature, whose destructor raises a counter held by the test. The tests
 * build their own sets or registry, so they can run in any order.
 */
#include "shaderGeneration/featureSet.h"

#include "shaderGeneration/featureMgr.h"
#include "shaderGeneration/featureType.h"
#include "shaderGeneration/shaderFeature.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> order(const ShaderFeatureSet& set)
{
   std::vector<std::string> names;
   for (U32 i = 0; i < set.count(); i++)
   {
      // entryAt fills in the index through the pointer; a feature inserted without one shows as
      // -1.
      S32 index = 0;
      const MaterialFeatureType* type = set.entryAt(i, &index);
      names.push_back(std::string(type->name.chars()) + "," + std::to_string(index));
   }
   return names;
}

/// Counts its own destruction.
class CountedFeature : public NamedFeature
{
public:
   // The counter is borrowed and must outlive the feature, which writes to it while being
   // destroyed.
   explicit CountedFeature(int* deaths) : NamedFeature("counted"), mDeaths(deaths) {}
   ~CountedFeature() override { (*mDeaths)++; }

private:
   int* mDeaths;
};
} // namespace

TEST(FeatureSetTest, CanonicalOrderAndDescription)
{
   struct Case
   {
      std::vector<std::pair<const MaterialFeatureType*, S32>> inserts;
      std::vector<std::string> expected;
   };
   const Case cases[] = {
       {{{&MFT_Fog, -1}, {&MFT_DiffuseMap, -1}, {&MFT_VertTransform, -1}},
        {"MFT_VertTransform,-1", "MFT_DiffuseMap,-1", "MFT_Fog,-1"}},
       // Group -1 sorts after every group.
       {{{&MFT_IsDXTnm, -1}, {&MFT_HDROut, -1}}, {"MFT_HDROut,-1", "MFT_IsDXTnm,-1"}},
       // Within a group the index outranks the order.
       {{{&MFT_DiffuseMap, 1}, {&MFT_DetailMap, 0}}, {"MFT_DetailMap,0", "MFT_DiffuseMap,1"}},
       // Full ties fall to the type id, whatever the insertion order.
       {{{&MFT_ALMap2, -1}, {&MFT_ALMap1, -1}}, {"MFT_ALMap1,-1", "MFT_ALMap2,-1"}},
       {{{&MFT_ALMap1, -1}, {&MFT_ALMap2, -1}}, {"MFT_ALMap1,-1", "MFT_ALMap2,-1"}},
   };
   for (const Case& c : cases)
   {
      ShaderFeatureSet set;
      for (const auto& insert : c.inserts)
         set.insert(*insert.first, insert.second);
      EXPECT_EQ(order(set), c.expected);
      std::string description;
      for (const std::string& line : c.expected)
         description += line + "\n";
      // The description is the canonical order as text, one "name,index" line per entry, so it
      // does not depend on the insertion order either.
      EXPECT_EQ(std::string(set.description().chars()), description);
   }
}

TEST(FeatureSetTest, InsertContainsEraseAndSetFeature)
{
   ShaderFeatureSet set;
   set.insert(MFT_DiffuseMap, 0);
   // The same type and index again adds nothing, while index 1 makes a second entry, hence a count
   // of 2.
   set.insert(MFT_DiffuseMap, 0);
   set.insert(MFT_DiffuseMap, 1);
   EXPECT_EQ(set.count(), 2u);
   // Found although the entries have only indices 0 and 1: here -1 asks for the type whatever its
   // index.
   EXPECT_TRUE(set.contains(MFT_DiffuseMap, -1));
   EXPECT_TRUE(set.contains(MFT_DiffuseMap, 1));
   EXPECT_FALSE(set.contains(MFT_DiffuseMap, 2));

   const String before = set.description();
   // One call removes one entry, not all entries of the type: 2 becomes 1. The description must
   // change with it, which would catch text kept from before the erase.
   set.erase(MFT_DiffuseMap);
   EXPECT_EQ(set.count(), 1u);
   EXPECT_NE(std::string(set.description().chars()), std::string(before.chars()));
   // Erasing a type that is not in the set is harmless.
   set.erase(MFT_Fog);
   EXPECT_EQ(set.count(), 1u);

   set.setFeature(MFT_Fog, true);
   // Switching a feature on twice adds one entry, and switching it off twice below removes just
   // that one.
   set.setFeature(MFT_Fog, true);
   EXPECT_EQ(set.count(), 2u);
   set.setFeature(MFT_Fog, false);
   set.setFeature(MFT_Fog, false);
   EXPECT_EQ(set.count(), 1u);
}

TEST(FeatureSetTest, MergeKeepOnlyAndRemoveAll)
{
   ShaderFeatureSet a;
   a.insert(MFT_VertTransform);
   a.insert(MFT_Fog);
   ShaderFeatureSet b;
   b.insert(MFT_Fog);
   b.insert(MFT_DiffuseMap);
   ShaderFeatureSet merged;
   merged.assignFrom(a);
   merged.merge(b);
   // Fog is in both sets but appears once, and the merged entries are in canonical order, not
   // appended.
   EXPECT_EQ(order(merged),
             (std::vector<std::string>{"MFT_VertTransform,-1", "MFT_DiffuseMap,-1", "MFT_Fog,-1"}));
   // Keeps the entries also found in b, so VertTransform goes.
   merged.keepOnly(b);
   EXPECT_EQ(order(merged), (std::vector<std::string>{"MFT_DiffuseMap,-1", "MFT_Fog,-1"}));
   // Takes out Fog; VertTransform, also in a, is already gone and is passed over.
   merged.removeAll(a);
   EXPECT_EQ(order(merged), (std::vector<std::string>{"MFT_DiffuseMap,-1"}));
}

TEST(FeatureSetTest, DefaultsAreTheSixtyOneMaterialTypes)
{
   ShaderFeatureSet set;
   set.addDefaults();
   EXPECT_EQ(set.count(), 61u);
   EXPECT_FALSE(set.contains(MFT_TerrainBaseMap));
   EXPECT_FALSE(set.contains(MFT_Fog));
   EXPECT_TRUE(set.contains(MFT_HDROut));
   // Ids count from 0, so 85 types end at id 84. Ids settle ties in the canonical order, so a type
   // added in the middle can shift later ids; these checks make that visible.
   EXPECT_EQ(MaterialFeatureType::allTypes().size(), 85u);
   EXPECT_EQ(MFT_DebugFeature.id, 8u);
   EXPECT_EQ(MFT_TerrainAdditive.id, 84u);
}

TEST(FeatureSetTest, RegistryReplacesWithdrawsAndSorts)
{
   ShaderGenFeatureMgr registry;
   int deaths = 0;
   registry.enrolFeature(MFT_IsDXTnm, new CountedFeature(&deaths));
   CountedFeature* second = new CountedFeature(&deaths);
   registry.enrolFeature(MFT_IsDXTnm, second);
   // The registry owns what it is given: enrolling a second feature for the same type deletes the
   // first.
   EXPECT_EQ(deaths, 1);
   EXPECT_EQ(registry.featureFor(MFT_IsDXTnm), second);

   registry.enrolFeature(MFT_Fog, new CountedFeature(&deaths));
   registry.enrolFeature(MFT_VertTransform, new CountedFeature(&deaths));
   // Enrolled as IsDXTnm, Fog, VertTransform, but listed in canonical order, with the group -1
   // type last.
   EXPECT_EQ(registry.entryAt(0).type, &MFT_VertTransform);
   EXPECT_EQ(registry.entryAt(1).type, &MFT_Fog);
   EXPECT_EQ(registry.entryAt(2).type, &MFT_IsDXTnm);

   registry.withdrawFeature(MFT_Fog);
   // The repeated withdrawal finds nothing, so deaths rises by only one, to 2.
   registry.withdrawFeature(MFT_Fog);
   EXPECT_EQ(deaths, 2);
   EXPECT_EQ(registry.featureFor(MFT_Fog), nullptr);
   // Deletes the two features left, 2 + 2 = 4. It has to come before the end of the test, because
   // deaths is declared after the registry and so goes out of scope first.
   registry.clear();
   EXPECT_EQ(deaths, 4);
   EXPECT_EQ(registry.count(), 0u);
}
