/*
 * Runs MaterialManager and the objects it tracks through script and direct calls. Materials are
 * mostly made by script, instances come from newMatInstance or the manager, and the manager's
 * instance list is the state that the dump and lifetime tests look at. Hooks and materials that
 * count their deletions show who frees what and when. Preference changes take another path: they
 * mark a rebuild as pending, and the next start-of-frame event carries it out.
 */
#include "materials/materialManager.h"

#include "gfx/gfxVertexTypes.h"
#include "materials/materialTestSupport.h"
#include "shaderGeneration/featureType.h"

#include <gtest/gtest.h>

using MaterialTest::CountingHook;
using MaterialTest::MaterialFixture;

namespace
{
class MaterialManagerTest : public MaterialFixture
{
};

// Objects at namespace scope in one file are constructed in the order written, so the second id is
// the first plus one. A test below relies on this; a new hook type defined between them would
// break it.
const MatHookTypeId kFirstHook("TestHookFirst");
const MatHookTypeId kSecondHook("TestHookSecond");

/// A material that counts its destructions.
class DestructionCountingTestMaterial : public Material
{
public:
   explicit DestructionCountingTestMaterial(int& destructions) : mDestructions(destructions) {}
   ~DestructionCountingTestMaterial() override { mDestructions++; }

private:
   // Refers to the test's own counter, which must outlive the material because the destructor
   // still writes to it.
   int& mDestructions;
};

int gFlushes = 0;
void countFlush()
{
   gFlushes++;
}
} // namespace

TEST_F(MaterialManagerTest, TextureMappingIgnoresCaseAndTheLastMappingWins)
{
   // Neither "M" nor "N" is a material here: a mapping stores names and does not look the material
   // up.
   eval("addMaterialMapping(\"Brick\", \"M\");");
   EXPECT_EQ(eval("return getMapEntry(\"brick\");"), "M");
   EXPECT_EQ(eval("return getMaterialMapping(\"BRICK\");"), "M");
   eval("addMaterialMapping(\"brick\", \"N\");");
   EXPECT_EQ(eval("return getMapEntry(\"Brick\");"), "N");
   EXPECT_EQ(eval("return getMapEntry(\"other\");"), "");
}

TEST_F(MaterialManagerTest, HookTypeIdsByNameIgnoringCase)
{
   // A name already known gives back its id, whatever its case, instead of a new one.
   EXPECT_EQ(MatHookTypeId("testhookfirst").id(), kFirstHook.id());
   EXPECT_EQ(kSecondHook.id(), kFirstHook.id() + 1);
}

TEST_F(MaterialManagerTest, HooksReplaceDropAndLookUp)
{
   eval("new Material(Hooked);");
   MatInstance* instance = material("Hooked")->newMatInstance();
   int deletions = 0;
   instance->attachHook(new CountingHook(deletions, kSecondHook));
   EXPECT_EQ(instance->findHook(kFirstHook), nullptr);
   instance->attachHook(new CountingHook(deletions, kSecondHook));
   EXPECT_EQ(deletions, 1);
   EXPECT_NE(instance->findHook(kSecondHook), nullptr);
   // An id past anything attached must be harmless both to look up and to drop.
   EXPECT_EQ(instance->findHook(kSecondHook + 5), nullptr);
   instance->dropHook(kSecondHook + 5);
   instance->attachHook(new CountingHook(deletions, kFirstHook));
   // The two are the replacement second hook and the first hook, so deletions go from 1 to 3.
   EXPECT_EQ(instance->dropAllHooks(), 2u);
   EXPECT_EQ(deletions, 3);
   EXPECT_EQ(instance->findHook(kFirstHook), nullptr);
   MatInstanceHook* held = new CountingHook(deletions, kFirstHook);
   instance->attachHook(held);
   instance->attachHook(held);
   EXPECT_EQ(deletions, 3) << "the hook already held is kept, not deleted";
   EXPECT_EQ(instance->findHook(kFirstHook), held);
   // A rebuild deletes every hook, built or not; their owners attach them again on next use.
   instance->rebuild();
   EXPECT_EQ(deletions, 4);
   EXPECT_EQ(instance->findHook(kFirstHook), nullptr);
   instance->attachHook(new CountingHook(deletions, kFirstHook));
   delete instance;
   EXPECT_EQ(deletions, 5);
}

TEST_F(MaterialManagerTest, InstancesListThemselvesForTheirLifetime)
{
   eval("new Material(Listed);");
   const U32 before = manager().instances().size();
   MatInstance* first = material("Listed")->newMatInstance();
   MatInstance* second = material("Listed")->newMatInstance();
   MatInstance* third = material("Listed")->newMatInstance();
   EXPECT_EQ(manager().instances().size(), before + 3);
   delete second;
   ASSERT_EQ(manager().instances().size(), before + 2);
   EXPECT_EQ(manager().instances()[before], first);
   // Removing the middle one closes the gap: the third moves from index before + 2 to before + 1.
   EXPECT_EQ(manager().instances()[before + 1], third);
   delete first;
   delete third;
   EXPECT_EQ(manager().instances().size(), before);
}

TEST_F(MaterialManagerTest, AMaterialDeletedByScriptStaysReadableUntilItsLastInstanceGoes)
{
   int destructions = 0;
   Material* doomed = new DestructionCountingTestMaterial(destructions);
   ASSERT_TRUE(doomed->registerWithSimNamed("Doomed"));
   MatInstance* first = doomed->newMatInstance();
   MatInstance* second = doomed->newMatInstance();

   eval("Doomed.delete();");
   // The name goes at once, but the object is kept while instances refer to it. With two
   // instances, deleting the first leaves the count at 0 and deleting the second brings it to 1.
   EXPECT_EQ(Sim::lookupObject("Doomed"), nullptr);
   EXPECT_EQ(destructions, 0);
   ASSERT_EQ(first->getMaterial(), doomed);
   EXPECT_TRUE(doomed->isDeleted());
   // A deleted material can still be read but not built from again.
   EXPECT_FALSE(first->rebuild());

   delete first;
   EXPECT_EQ(destructions, 0);
   delete second;
   EXPECT_EQ(destructions, 1);

   // A material destroyed outright, not through the sim, leaves its instance nothing to give back.
   Material* outright = new DestructionCountingTestMaterial(destructions);
   MatInstance* orphan = outright->newMatInstance();
   delete outright;
   EXPECT_EQ(destructions, 2);
   delete orphan;
}

TEST_F(MaterialManagerTest, FlushStripsTheHooksOfTheFirstInstanceOnly)
{
   eval("new Material(Flushed);");
   int deletions = 0;
   MatInstance* instances[3];
   for (MatInstance*& instance : instances)
   {
      instance = material("Flushed")->newMatInstance();
      instance->attachHook(new CountingHook(deletions, kFirstHook));
   }
   eval("Flushed.flush();");
   EXPECT_EQ(deletions, 1);
   EXPECT_EQ(instances[0]->findHook(kFirstHook), nullptr);
   EXPECT_NE(instances[1]->findHook(kFirstHook), nullptr);
   EXPECT_NE(instances[2]->findHook(kFirstHook), nullptr);
   for (MatInstance* instance : instances)
      delete instance;
}

TEST_F(MaterialManagerTest, DumpsListEveryInstanceOrThoseOfOneMaterial)
{
   eval("dumpMaterialInstances();");
   EXPECT_TRUE(takeLines().empty());

   eval("new Material(Dumped) { mapTo = \"dumpTex\"; }; new Material(Other);");
   MatInstance* dumped = material("Dumped")->newMatInstance();
   MatInstance* other = material("Other")->newMatInstance();
   takeLines();
   eval("Dumped.dumpInstances();");
   EXPECT_EQ(takeLines(), (std::vector<std::string>{
                              "--------------------- Dumped MatInstances ---------------------",
                              "Material Info for object Dumped - dumpTex",
                              "  [no processed material!]",
                              "",
                              "---------------------- Dump complete ----------------------",
                          }));
   eval("dumpMaterialInstances();");
   const std::vector<std::string> all = takeLines();
   // A heading, three lines for each of two instances and a closing line make 8, so index 4 is
   // where the second instance starts. Its line ends after the dash because Other was given no
   // mapTo.
   ASSERT_EQ(all.size(), 8u);
   EXPECT_EQ(all[0], "--------------------- MatInstances 2 ---------------------");
   EXPECT_EQ(all[4], "Material Info for object " + ConsoleTest::spelling("Other") + " - ");
   delete dumped;
   delete other;
}

TEST_F(MaterialManagerTest, FeaturePreferencesRebuildOnceAtTheNextFrame)
{
   // Brings the feature sets into line with the preferences, so that nothing is pending before the
   // changes below.
   manager().updateFeatureSets();
   EXPECT_FALSE(manager().excludedFeatures().contains(MFT_NormalMap));
   EXPECT_FALSE(manager().isReinitPending());

   eval("$pref::Video::disableNormalMapping = true;");
   eval("$pref::Video::disableParallaxMapping = 1;");
   // The two changes only mark the rebuild as pending; the excluded set stays as it was until a
   // frame starts.
   EXPECT_TRUE(manager().isReinitPending());
   EXPECT_FALSE(manager().excludedFeatures().contains(MFT_NormalMap));

   gFlushes = 0;
   manager().flushSignal().insertByOrder(&countFlush);
   GFXDevice::eventSignal().raise(GFXDeviceEventStartOfFrame);
   GFXDevice::eventSignal().raise(GFXDeviceEventStartOfFrame);
   // The first event rebuilds once for both preferences and clears the pending mark, so the second
   // finds nothing to do.
   EXPECT_EQ(gFlushes, 1);
   EXPECT_FALSE(manager().isReinitPending());
   EXPECT_TRUE(manager().excludedFeatures().contains(MFT_NormalMap));
   EXPECT_TRUE(manager().excludedFeatures().contains(MFT_Parallax));
   EXPECT_FALSE(manager().excludedFeatures().contains(MFT_CubeMap));

   eval("$pref::Video::disableNormalMapping = false;");
   // The script call rebuilds at once, with no frame event needed.
   eval("reInitMaterials();");
   EXPECT_EQ(gFlushes, 2);
   EXPECT_FALSE(manager().excludedFeatures().contains(MFT_NormalMap));
   manager().flushSignal().removeAll();
}

TEST_F(MaterialManagerTest, DefaultFeaturesAreTheRegistryDefaults)
{
   manager().updateFeatureSets();
   for (const MaterialFeatureType* type : MaterialFeatureType::allTypes())
      EXPECT_EQ(manager().defaultFeatures().contains(*type), type->inDefaultSet) << type->name.chars();
}

TEST_F(MaterialManagerTest, FindingAndAllocatingMaterials)
{
   EXPECT_EQ(manager().findMaterial("Nowhere"), nullptr);
   EXPECT_EQ(linesAt(2), std::vector<std::string>{"MaterialManager: Unable to find material 'Nowhere'"});
   EXPECT_EQ(manager().instanceFromName("Nowhere"), nullptr);

   // Allocation registers the material, adds it to the root group and maps the texture to it, so
   // it can be found by its own name or through the texture's.
   Material* made = manager().allocateMaterial("Made", "madeTex");
   ASSERT_NE(made, nullptr);
   EXPECT_EQ(made->getGroup(), Sim::rootGroup());
   EXPECT_EQ(std::string(manager().mapEntryFor("MADETEX").chars()), "Made");
   EXPECT_EQ(manager().findMaterial("Made"), made);

   // A failed lookup must not be remembered: once the material exists, the next call makes the
   // instance, and the call after that returns the same one.
   EXPECT_EQ(manager().warningMatInstance(), nullptr);
   eval("new Material(WarningMaterial);");
   MatInstance* warning = manager().warningMatInstance();
   ASSERT_NE(warning, nullptr);
   EXPECT_EQ(warning->getMaterial(), material("WarningMaterial"));
   EXPECT_EQ(manager().warningMatInstance(), warning);
}

TEST_F(MaterialManagerTest, InstancesMadeWithFeaturesOrWithTheDefaultOnes)
{
   manager().updateFeatureSets();
   EXPECT_EQ(manager().instanceWithFormat("Nowhere", GFXVertexPNTTB::format()), nullptr);
   eval("new Material(Plain);");
   MatInstance* plain = manager().instanceWithFormat("Plain", GFXVertexPNTTB::format());
   ASSERT_NE(plain, nullptr);
   EXPECT_EQ(plain->getMaterial(), material("Plain"));
   // A vertex format on the instance shows that it was set up for drawing, not just created.
   EXPECT_NE(plain->builtVertexFormat(), nullptr);
   EXPECT_EQ(plain->requestedFeatures().description(), manager().defaultFeatures().description());

   ShaderFeatureSet features;
   features.insert(MFT_DiffuseMap);
   MatInstance* chosen = manager().instanceWithFeatures("Plain", features, GFXVertexPCT::format());
   ASSERT_NE(chosen, nullptr);
   EXPECT_NE(chosen->builtVertexFormat(), nullptr);
   EXPECT_EQ(chosen->requestedFeatures().description(), features.description());
   // Instances asked for by material name are the caller's to delete, unlike the shared warning
   // instance, which the test above leaves alone.
   delete plain;
   delete chosen;
}

TEST_F(MaterialManagerTest, MaterialsJoinTheMaterialSet)
{
   eval("new SimSet(MaterialSet); new Material(Joined);");
   EXPECT_EQ(eval("return MaterialSet.getCount();"), "1");

   // A set deleted by script is not used again; the one made in its place is found.
   eval("MaterialSet.delete(); new Material(Homeless); new SimSet(MaterialSet); new Material(Rejoined);");
   // Homeless is made while no set exists and is not added later, so the new set's count of 1 is
   // Rejoined alone.
   EXPECT_EQ(eval("return MaterialSet.getCount();"), "1");
   EXPECT_EQ(eval("return MaterialSet.isMember(Rejoined);"), "1");
}
