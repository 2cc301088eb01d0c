/*
 * Exercises script objects and groups, callback dispatch, the dictionary list and the Sim naming
 * and spawning functions against a live console. Native functions registered under test namespaces
 * stand in for script methods and append to a shared record that SetUp empties. Several tests
 * repeat a call after changing a namespace, router or link, to show that a remembered lookup
 * follows the change. Registrations outlast a single test, whereas objects and installed callbacks
 * are removed by the test that made them.
 */
#include "console/simTestSupport.h"

#include "console/consoleCalls.h"
#include "console/scriptObjects.h"

#include <string>
#include <vector>

using namespace SimTest;

// C linkage makes this declaration match an unmangled symbol. Passing nullptr takes the host
// callback away again.
extern "C" void set_cbScriptObject_onAdd(void (*callback)(SimObject* object, SimObjectId id));

namespace
{
std::vector<std::string> gCallbacks;

// Builds entries such as "SimTestFoo::onAdd(12)" from the object's name, the method in argv[0] and
// the id in argv[2]. The object must have a name, since a null one cannot be turned into a
// std::string.
const char* recordCallback(SimObject* object, S32, const char** argv)
{
   gCallbacks.push_back(std::string(object->getName()) + "::" + argv[0] + "(" + argv[2] + ")");
   return "";
}

void registerScriptObjectStandIns()
{
   // The commands stay registered for the whole process, so the flag keeps later tests from adding
   // them again.
   static bool registered = false;
   if (registered)
      return;
   registered = true;
   Con::addStringCommand("SimTestFoo", "onAdd", recordCallback, "", 3, 3);
   Con::addStringCommand("SimTestFoo", "onRemove", recordCallback, "", 3, 3);
   Con::addStringCommand("SimTestBar", "onAdd", recordCallback, "", 3, 3);
}
} // namespace

class SimScriptObjectsTest : public SimFixture
{
protected:
   void SetUp() override
   {
      SimFixture::SetUp();
      registerScriptObjectStandIns();
      // Cleared last, so that each test starts with an empty record whatever earlier ones left
      // behind.
      gCallbacks.clear();
   }
};

TEST_F(SimScriptObjectsTest, AScriptObjectTellsItsNamespaceWhenAddedAndRemoved)
{
   ScriptObject* object = make<ScriptObject>("SimTestFoo");
   // Kept as a string of its own because the object is gone by the time the onRemove entry is
   // compared.
   std::string id = object->getIdString();
   EXPECT_EQ(gCallbacks, (std::vector<std::string>{"SimTestFoo::onAdd(" + id + ")"}));
   object->deleteObject();
   EXPECT_EQ(gCallbacks.back(), "SimTestFoo::onRemove(" + id + ")");
}

TEST_F(SimScriptObjectsTest, AScriptGroupLinksItsNameOnlyWhenItsNamespaceExists)
{
   ScriptGroup* group = make<ScriptGroup>("SimTestBar");
   EXPECT_EQ(gCallbacks,
             (std::vector<std::string>{std::string("SimTestBar::onAdd(") + group->getIdString() + ")"}));
   group->deleteObject();
   // No command is registered under this name, so no such namespace exists and the group stays
   // directly on its class namespace.
   ScriptGroup* unlinked = make<ScriptGroup>("SimTestNoFunctions");
   EXPECT_STREQ(unlinked->getNamespace()->displayName(), "ScriptGroup");
   unlinked->deleteObject();
}

TEST_F(SimScriptObjectsTest, AHostCallbackReplacesTheScript)
{
   // Static storage lets the lambda below reach the list without a capture, which it needs to
   // convert to a plain function pointer. It is cleared because it outlives a run of the test.
   static std::vector<SimObjectId> hostCalls;
   hostCalls.clear();
   set_cbScriptObject_onAdd([](SimObject*, SimObjectId id) { hostCalls.push_back(id); });
   ScriptObject* object = make<ScriptObject>("SimTestFoo");
   // Removed before the checks so that a failure cannot leave the host callback in place for later
   // tests.
   set_cbScriptObject_onAdd(nullptr);
   EXPECT_EQ(hostCalls, (std::vector<SimObjectId>{object->getId()}));
   EXPECT_TRUE(gCallbacks.empty());
   // Deleted only after the record was found empty, because SimTestFoo::onRemove is still a
   // script-side method and would add an entry.
   object->deleteObject();
}

// A callback site keeps whether objects of a class are routed to components; setting the router
// or its claim anew makes it ask again.
TEST_F(SimScriptObjectsTest, ACallbackSiteFollowsTheComponentRouterAsItIsSetAgain)
{
   static U32 routed = 0;
   routed = 0;
   const Con::ComponentRouter router = [](SimObject*, S32, const char**)
   {
      routed++;
      return true;
   };
   const Con::ComponentClaim claimsNone = [](SimObject*) { return false; };
   const Con::ComponentClaim claimsAll = [](SimObject*) { return true; };
   // The router and claim are process-wide, so the present pair is kept here and put back at the
   // end.
   const Con::ComponentRouter keptRouter = Con::componentRouter();
   const Con::ComponentClaim keptClaim = Con::componentClaim();
   ScriptObject* object = make<ScriptObject>("SimTestRouted");
   // One site serves all the steps; a new one per step would have no earlier answer to go stale.
   Con::CallbackSite site;
   struct Step
   {
      Con::ComponentClaim claim;
      // The running total expected after the step, not the number of calls made in it.
      U32 routed;
   };
   // The total goes 0, 0 while nothing is claimed, then 1 and 2 once everything is, and stays at 2
   // when the claim is withdrawn. The null steps check that the answer also holds on a repeated
   // raise.
   const Step steps[] = {{claimsNone, 0}, {nullptr, 0}, {claimsAll, 1}, {nullptr, 2}, {claimsNone, 2}};
   for (U32 i = 0; i < sizeof(steps) / sizeof(steps[0]); i++)
   {
      // A null claim raises again under the router set before.
      if (steps[i].claim)
         Con::setComponentRouter(router, steps[i].claim);
      Con::raiseMethod1(site, object, "simTestRoutedPing", object->getIdString());
      EXPECT_EQ(routed, steps[i].routed) << "step " << i;
   }
   Con::setComponentRouter(keptRouter, keptClaim);
   object->deleteObject();
}

TEST_F(SimScriptObjectsTest, TheDictionaryListGrowsUntilCleared)
{
   ScriptObject* object = make<ScriptObject>();
   EXPECT_EQ(callMethod(object, {"getDicSize"}), "0");
   callMethod(object, {"setFieldValue", "a", "1"});
   callMethod(object, {"setFieldValue", "b", "2"});
   callMethod(object, {"initDicList"});
   // Each call appends the current field names without dropping the earlier ones, so two fields
   // listed twice give 4. After clearDicList a single call gives 2.
   callMethod(object, {"initDicList"});
   EXPECT_EQ(callMethod(object, {"getDicSize"}), "4");
   callMethod(object, {"clearDicList"});
   callMethod(object, {"initDicList"});
   EXPECT_EQ(callMethod(object, {"getDicSize"}), "2");
   std::string first = callMethod(object, {"getDicEntry", "0"});
   // The test fixes neither which field is listed first nor the case in which its name comes back.
   EXPECT_TRUE(first == "a" || first == "b" || first == "A" || first == "B") << first;
   // Index 2 is one past the end of a two-entry list and must give an empty string.
   EXPECT_EQ(callMethod(object, {"getDicEntry", "2"}), "");
   object->deleteObject();
}

TEST_F(SimScriptObjectsTest, MethodCallsFollowTheNamesNamespaceAsItIsLinkedAgain)
{
   // A named object links its name's namespace under its class's; deleting it unlinks it, and the
   // next object of that name may link it under another class. Calls of the same method through
   // the name, remembered between calls, follow each link, as do the name's own methods.
   static const auto answerA = [](SimObject*, S32, const char**) -> const char* { return "A"; };
   static const auto answerB = [](SimObject*, S32, const char**) -> const char* { return "B"; };
   static const auto answerOwn = [](SimObject*, S32, const char**) -> const char* { return "own"; };
   Con::addStringCommand("SimTestLinkA", "greet", answerA, "", 2, 2);
   Con::addStringCommand("SimTestLinkB", "greet", answerB, "", 2, 2);
   Con::addStringCommand("SimTestLinked", "own", answerOwn, "", 2, 2);
   // Going back to SimTestLinkA in the third case catches an answer left over from SimTestLinkB.
   // The last case links straight under ScriptObject, which has no greet, so the result is empty.
   const struct
   {
      const char* className;
      const char* greeting;
   } cases[] = {{"SimTestLinkA", "A"}, {"SimTestLinkB", "B"}, {"SimTestLinkA", "A"}, {"ScriptObject", ""}};
   for (const auto& c : cases)
   {
      auto* object = new ScriptObject();
      // The class name and the object name are both set before registration, so the object is
      // built by hand here.
      object->setClassName(c.className);
      object->assignName("SimTestLinked");
      ASSERT_TRUE(object->registerWithSim());
      EXPECT_EQ(callMethod(object, {"greet"}), c.greeting) << c.className;
      // The repeat takes the path where the method was already looked up under the current link.
      EXPECT_EQ(callMethod(object, {"greet"}), c.greeting) << c.className << ", again";
      EXPECT_EQ(callMethod(object, {"own"}), "own") << c.className;
      object->deleteObject();
   }
}

TEST_F(SimScriptObjectsTest, TheDictionaryListKeepsItsNamesWhileFieldsComeAndGo)
{
   // The list holds names: a listed field that goes, and the fields that take its place or move
   // the others to a larger array, leave the names listed as they were.
   ScriptObject* object = make<ScriptObject>();
   callMethod(object, {"setFieldValue", "first", "1"});
   callMethod(object, {"setFieldValue", "second", "2"});
   callMethod(object, {"initDicList"});
   // Copied into strings, so the later comparison does not depend on storage that the field
   // changes may touch.
   const std::vector<std::string> listed = {callMethod(object, {"getDicEntry", "0"}),
                                            callMethod(object, {"getDicEntry", "1"})};
   // Storing an empty value removes the field, yet its name must stay in the list.
   callMethod(object, {"setFieldValue", "first", ""});
   for (int i = 0; i < 12; i++)
      callMethod(object, {"setFieldValue", ("later" + std::to_string(i)).c_str(), "x"});
   EXPECT_EQ(callMethod(object, {"getDicEntry", "0"}), listed[0]);
   EXPECT_EQ(callMethod(object, {"getDicEntry", "1"}), listed[1]);
   object->deleteObject();
}

// --- the Sim functions
// ---------------------------------------------------------------------------------------

TEST_F(SimScriptObjectsTest, ObjectTestsAndNames)
{
   SimObject* box = make("SimTestBox");
   SimObject* box2 = make("SimTestBox2");
   SimObject* crate = make("SimTestCrate7");
   struct Case
   {
      std::vector<const char*> call;
      const char* result;
   };
   // SimTestBox and SimTestBox2 are taken, so the next free name is SimTestBox3, while
   // SimTestCrate7 counts on to 8 and an unused name comes back unchanged. In the last case
   // SimTestBox is a plain object and not a set, so there is nothing to search and the result is
   // empty.
   const std::vector<Case> cases = {
       {{"isObject", "0"}, "0"},
       {{"isObject", ""}, "0"},
       {{"isObject", "SimTestBox"}, "1"},
       {{"isObject", "NoSuchBox"}, "0"},
       {{"nameToID", "SimTestBox"}, box->getIdString()},
       {{"nameToID", "NoSuchBox"}, "-1"},
       {{"isValidObjectName", ""}, "1"},
       {{"isValidObjectName", "9lives"}, "0"},
       {{"isValidObjectName", "_a1"}, "1"},
       {{"isValidObjectName", "a b"}, "0"},
       {{"isValidObjectName", "a.b"}, "0"},
       {{"getUniqueName", "SimTestBox"}, "SimTestBox3"},
       {{"getUniqueName", "SimTestFree"}, "SimTestFree"},
       {{"getUniqueName", "SimTestCrate7"}, "SimTestCrate8"},
       {{"getUniqueName", ""}, ""},
       {{"getUniqueInternalName", "x", "SimTestBox", "0"}, ""},
   };
   for (const Case& c : cases)
   {
      // The table entry is const, so the call gets a writable copy of its argument list.
      std::vector<const char*> argv = c.call;
      EXPECT_EQ(std::string(Con::executeFunction(S32(argv.size()), argv.data())), c.result)
          << argv[0] << " " << argv[1];
   }
   for (SimObject* object : {box, box2, crate})
      object->deleteObject();
}

TEST_F(SimScriptObjectsTest, UniqueNamesCountOnFromATrailingNumber)
{
   // A trailing "_5" reads as -5: object names count on from its size, internal names from -5 + 1.
   SimObject* named = make("SimTestBox_5");
   SimSet* set = make<SimSet>();
   SimSet* nested = make<SimSet>();
   set->addObject(nested);
   std::vector<SimObject*> members;
   auto addMember = [&](SimSet* into, const char* internalName)
   {
      SimObject* object = make();
      object->assignInternalName(internalName);
      into->addObject(object);
      members.push_back(object);
   };
   addMember(set, "it_5");
   addMember(nested, "deep");
   // Together with the loop below this takes "full" and "full0" to "full99". One name fewer would
   // leave a free one within the 100 attempts, and the failure case would not occur.
   addMember(set, "full");
   for (S32 i = 0; i < 100; i++)
      addMember(set, String::formatted("full%d", i).chars());

   VL2Test::ConsoleCapture capture;
   // The table stores pointers into this string, so it has to live as long as the cases do.
   const std::string setId = set->getIdString();
   struct Case
   {
      std::vector<const char*> call;
      const char* result;
   };
   // "deep" belongs only to the nested set: a search of the outer set alone finds it free, while
   // the recursive one finds it taken and tries "deep0". For "it_5" the count starts at -5 + 1,
   // which gives "it-4".
   const std::vector<Case> cases = {
       {{"getUniqueName", "SimTestBox_5"}, "SimTestBox6"},
       {{"getUniqueInternalName", "it_5", setId.c_str(), "0"}, "it-4"},
       {{"getUniqueInternalName", "deep", setId.c_str(), "0"}, "deep"},
       {{"getUniqueInternalName", "deep", setId.c_str(), "true"}, "deep0"},
       {{"getUniqueInternalName", "full", setId.c_str(), "0"}, ""},
   };
   for (const Case& c : cases)
   {
      std::vector<const char*> argv = c.call;
      EXPECT_EQ(std::string(Con::executeFunction(S32(argv.size()), argv.data())), c.result)
          << argv[0] << " " << argv[1];
   }
   EXPECT_TRUE(capture.contains("Sim::getUniqueInternalName( full ) - failed after 100 attempts"));

   for (SimObject* object : members)
      object->deleteObject();
   nested->deleteObject();
   set->deleteObject();
   named->deleteObject();
}

TEST_F(SimScriptObjectsTest, SpawningWithoutAClassFails)
{
   VL2Test::ConsoleCapture capture;
   // An empty class name gives a null result and a logged error rather than an object.
   EXPECT_EQ(Sim::spawnObject("", "", "", "", ""), nullptr);
   EXPECT_TRUE(capture.contains("Unable to spawn an object without a spawnClass"));
}

TEST_F(SimScriptObjectsTest, SpawnObjectCreatesTheClassWithoutANoneDataBlock)
{
   // "None" stands for no data block. The last argument is script run on the new object, and the
   // simTestMark field checked below shows that it ran.
   std::string id =
       callFunction({"spawnObject", "ScriptObject", "None", "SimTestSpawned", "simTestMark = \"7\";"});
   SimObject* spawned = Sim::lookupObject("SimTestSpawned");
   ASSERT_NE(spawned, nullptr);
   EXPECT_EQ(id, spawned->getIdString());
   EXPECT_STREQ(spawned->getClassName(), "ScriptObject");
   EXPECT_STREQ(spawned->getFieldDictionary()->valueOf(ConsoleTest::intern("simTestMark")), "7");
   spawned->deleteObject();
   // The script function reports failure as the text "-1", where the C++ call above returns null.
   EXPECT_EQ(callFunction({"spawnObject", "SimTestNoSuchClass", ""}), "-1");
}

TEST_F(SimScriptObjectsTest, AQuietRemovalIsLookedUpOncePerNamespaceUntilTheNamespacesChange)
{
   ScriptObject* first = make<ScriptObject>();
   ScriptObject* second = make<ScriptObject>();
   ScriptObject* answering = make<ScriptObject>("SimTestFoo");
   ScriptObject* late = make<ScriptObject>("SimTestLateRemover");
   // This first query does the lookup, so the search count taken next already includes it.
   ASSERT_TRUE(ScriptObject::removesQuietly(first));
   const U32 searches = ScriptObject::callbackMethodSearches();
   for (U32 round = 0; round < 3; round++)
   {
      EXPECT_TRUE(ScriptObject::removesQuietly(first));
      // Both objects are unnamed and share the ScriptObject namespace, so six queries in the loop
      // must add no search.
      EXPECT_TRUE(ScriptObject::removesQuietly(second));
   }
   EXPECT_EQ(ScriptObject::callbackMethodSearches(), searches);
   // Another namespace is asked itself, and the first is asked again after it.
   EXPECT_FALSE(ScriptObject::removesQuietly(answering));
   EXPECT_TRUE(ScriptObject::removesQuietly(first));
   // A method defined later is seen.
   EXPECT_TRUE(ScriptObject::removesQuietly(late));
   Con::addStringCommand("SimTestLateRemover", "onRemove", recordCallback, "", 3, 3);
   EXPECT_FALSE(ScriptObject::removesQuietly(late));
   // The new onRemove belongs to another namespace, so the answer for this one has to stay the
   // same after the change.
   EXPECT_TRUE(ScriptObject::removesQuietly(first));
   for (ScriptObject* object : {first, second, answering, late})
      object->deleteObject();
}
