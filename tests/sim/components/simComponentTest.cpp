// SimComponent: its script methods, the registration and removal of whole hierarchies, the guards
// of the child list, the sample components' dependency, saving, the exports and the built-in
// unit tests.

#include "sim/components/simComponent.h"

#include "console/scriptObjectTestSupport.h"
#include "sim/components/moreAdvancedComponent.h"
#include "support/testSupport.h"
#include "util/unitTest.h"

#include <string>
#include <utility>
#include <vector>

// Exercises SimComponent hierarchies both from script, with named objects, and from C++, with
// components built by the fixture's make. The fixture keeps weak references to what make creates,
// so a test may delete components itself and leave the rest to TearDown. Tests then check child
// lists, owners, callbacks, console messages and saved text after each change. The exported create
// function is declared here by hand so that one test can call it directly.
extern "C" SimComponent* fnSimComponent_create();

namespace
{
class SimComponentTest : public ScriptRunTest::ScriptFixture
{
protected:
   // Clean-up has to come before the base TearDown, while the sim is still there to take the
   // registered components.
   void TearDown() override
   {
      // Components made here join no group: those still registered go with the sim's shutdown, as
      // components made by script do; those never registered are the test's to delete.
      for (const SimObjectPtr<SimComponent>& component : mMade)
      {
         // The test has already deleted this one, and the reference became null with it.
         if (!component)
            continue;
         if (component->isProperlyAdded())
            SimTest::inRoot(component.get());
         else
            component->deleteObject();
      }
      mMade.clear();
      ScriptRunTest::ScriptFixture::TearDown();
   }

   // Clears the whole capture, not just the matching line, so a message can satisfy one check
   // only. To check two messages from the same call, use mCapture.has for the first and this for
   // the last.
   bool printed(U32 level, const std::string& text)
   {
      bool found = mCapture.has(level, text);
      mCapture.clear();
      return found;
   }

   // Attaches the component to its owner before registering it. Pass false for registered when the
   // top of the hierarchy is to register its children. A registration failure is reported with
   // EXPECT_TRUE because the ASSERT macros return without a value and cannot be used in a function
   // that returns a pointer.
   template<class T = SimComponent> T* make(SimComponent* owner = nullptr, bool registered = true)
   {
      T* component = new T();
      mMade.push_back(component);
      if (owner)
         owner->addComponent(component);
      if (registered)
      {
         EXPECT_TRUE(component->registerWithSim());
      }
      return component;
   }

   // Weak references: they do not keep a component alive, and TearDown relies on them turning
   // null.
   std::vector<SimObjectPtr<SimComponent>> mMade;
};
} // namespace

TEST_F(SimComponentTest, AddingTwiceKeepsOneEntryAndOneCallback)
{
   eval("function AddChild::onComponentAdd(%this, %owner) { $adds++; $addOwner = %owner; }"
        "function AddChild::onComponentRemove(%this, %owner) { $removes++; $removeOwner = %owner; }"
        "$adds = 0; $removes = 0;"
        "new SimComponent(AddChild); new SimComponent(AddOwner);");
   // The child is named twice in one call and once more in the next. The call still answers true,
   // and the counts below stay at one entry and one callback.
   EXPECT_EQ(eval("return AddOwner.addComponents(AddChild, AddChild);"), "1");
   eval("AddOwner.addComponents(AddChild);");
   EXPECT_EQ(eval("return AddOwner.getComponentCount() SPC $adds SPC ($addOwner == AddOwner.getId());"),
             "1 1 1");
   EXPECT_EQ(eval("return AddOwner.getComponent(0) == AddChild.getId();"), "1");

   EXPECT_EQ(eval("return AddOwner.removeComponents(AddChild);"), "1");
   EXPECT_EQ(eval("return AddOwner.getComponentCount() SPC $removes SPC ($removeOwner == AddOwner.getId());"),
             "0 1 1");
}

TEST_F(SimComponentTest, CallbacksMayDeleteTheComponents)
{
   eval("function DelChild::onComponentAdd(%this, %owner) { %this.delete(); }"
        "function DelOwner::onComponentRemove(%this, %owner) { %owner.delete(); }"
        "new SimComponent(DelChild); new SimComponent(DelOwner); new SimComponent(DelTop);");
   // The child deletes itself while it is being added. The count is 0, so no empty entry is left
   // behind, unlike for a child deleted after the add has finished.
   EXPECT_EQ(
       eval("DelTop.addComponents(DelChild); return isObject(DelChild) SPC DelTop.getComponentCount();"),
       "0 0");
   // DelOwner is the child here and DelTop the %owner that its callback deletes. Naming DelOwner
   // twice leaves the call with an argument to handle after the object it was made on is gone.
   EXPECT_EQ(eval("DelTop.addComponents(DelOwner); DelTop.removeComponents(DelOwner, DelOwner);"
                  "return isObject(DelTop) SPC isObject(DelOwner);"),
             "0 0");
}

TEST_F(SimComponentTest, ArgumentsThatNameNoComponentArePrintedAndSkipped)
{
   eval("new SimComponent(ArgOwner); new SimComponent(ArgChild); new ScriptObject(ArgScript);");
   // NoSuchThing names no object at all, while ArgScript names one that is not a component. Both
   // are skipped and the valid argument after them is still added.
   EXPECT_EQ(eval("return ArgOwner.addComponents(NoSuchThing, ArgScript, ArgChild);"), "1");
   // Uses has rather than printed, which would clear the capture before the second message is
   // checked.
   EXPECT_TRUE(mCapture.has(0, "SimComponent::addComponents - Invalid Component Object \"NoSuchThing\""));
   EXPECT_TRUE(printed(0, "SimComponent::addComponents - Invalid Component Object \"ArgScript\""));
   EXPECT_EQ(eval("return ArgOwner.getComponentCount();"), "1");

   // Removing what is not a child changes nothing and still answers true.
   EXPECT_EQ(eval("new SimComponent(ArgStranger); return ArgOwner.removeComponents(ArgStranger);"), "1");
   EXPECT_EQ(eval("return ArgOwner.getComponentCount();"), "1");
   eval("ArgOwner.removeComponents(Nope);");
   EXPECT_TRUE(printed(0, "SimComponent::removeComponents - Invalid Component Object \"Nope\""));

   auto* owner = Sim::lookupObjectOf<SimComponent>("ArgOwner");
   const char* args[] = {"ArgStranger", "Nope"};
   // ArgStranger is added and Nope is only reported, so the answer is still true and the count
   // goes from 1 to 2.
   EXPECT_TRUE(owner->processArguments(2, args));
   EXPECT_TRUE(printed(0, "SimComponent::processArguments - Invalid Component Object \"Nope\""));
   EXPECT_EQ(owner->getComponentCount(), 2u);
}

TEST_F(SimComponentTest, GetComponentOutsideTheListPrintsAndAnswersZero)
{
   eval("new SimComponent(IdxOwner); IdxOwner.addComponents(new SimComponent());");
   // With one child only index 0 is valid, so 1 is the first index past the end.
   for (const char* index : {"-1", "1", "99"})
   {
      EXPECT_EQ(eval((std::string("return IdxOwner.getComponent(") + index + ");").c_str()), "0");
      EXPECT_TRUE(printed(2, std::string("SimComponent::getComponent - Invalid index ") + index)) << index;
   }
}

TEST_F(SimComponentTest, EnabledAndTemplateReadTextsAsBooleans)
{
   eval("new SimComponent(FlagC);");
   EXPECT_EQ(eval("return FlagC.isEnabled() SPC FlagC.getIsTemplate();"), "1 0");
   // Numbers count as true when they are not zero, without being cut to an integer first: 0.5
   // gives 1. A text that is neither a number nor "true" in some case, such as abc, gives 0, and
   // so does an empty one.
   const std::pair<const char*, const char*> cases[] = {
       {"TRUE", "1"}, {"2", "1"}, {"0.5", "1"}, {"abc", "0"}, {"0", "0"}, {"true", "1"}, {"\"\"", "0"}};
   for (const auto& [text, expected] : cases)
   {
      eval((std::string("FlagC.setEnabled(") + text + "); FlagC.setIsTemplate(" + text + ");").c_str());
      EXPECT_EQ(eval("return FlagC.isEnabled() SPC FlagC.getIsTemplate();"),
                std::string(expected) + " " + expected)
          << text;
   }
   // The Template field and the setIsTemplate method share one value: a change through either
   // shows in the other, and reading gives 1 or 0, not the text assigned.
   eval("FlagC.Template = \"TRUE\";");
   EXPECT_EQ(eval("return FlagC.getIsTemplate() SPC FlagC.Template;"), "1 1");
   eval("FlagC.setIsTemplate(0);");
   EXPECT_EQ(eval("return FlagC.Template;"), "0");
}

TEST_F(SimComponentTest, RegisteringTheTopGivesEveryComponentItAsOwner)
{
   // The top stays unregistered while child and grandChild are registered on their own, so at
   // first grandChild has its direct parent as owner.
   SimComponent* top = make(nullptr, false);
   SimComponent* child = make(top);
   SimComponent* grandChild = make(child);
   EXPECT_EQ(grandChild->getOwner(), child);
   // Registering the top replaces the owner down the whole tree: grandChild now answers top,
   // although it still sits in child's list.
   ASSERT_TRUE(top->registerWithSim());
   EXPECT_EQ(child->getOwner(), top);
   EXPECT_EQ(grandChild->getOwner(), top);

   // Removal detaches the owners and deletes the registered children with their own children.
   SimObjectPtr<SimComponent> childRef = child, grandChildRef = grandChild;
   top->deleteObject();
   EXPECT_TRUE(childRef.isNull());
   EXPECT_TRUE(grandChildRef.isNull());
}

TEST_F(SimComponentTest, ComponentCannotBeAddedBelowItself)
{
   SimComponent* top = make();
   SimComponent* child = make(top);
   // The direct case, then the indirect one: child is already below top, so adding top to child
   // would close a loop. In both calls top is the component being added, so it is the one named in
   // the message.
   EXPECT_FALSE(top->addComponent(top));
   EXPECT_FALSE(child->addComponent(top));
   EXPECT_TRUE(printed(2, std::string("SimComponent::addComponent - ") + top->getIdString() +
                              " cannot be added below itself"));
   EXPECT_EQ(top->getComponentCount(), 1u);
   EXPECT_EQ(child->getComponentCount(), 0u);
}

TEST_F(SimComponentTest, ChildDeletedElsewhereLeavesAnEmptyEntry)
{
   SimComponent* top = make();
   SimComponent* child = make(top);
   SimComponent* other = make(top);
   child->deleteObject();
   // Deleting a child does not shrink its parent's list. The count stays 2 and other keeps index
   // 1, so code that walks the list by count has to expect null from getComponent.
   EXPECT_EQ(top->getComponentCount(), 2u);
   EXPECT_EQ(top->getComponent(0), nullptr);
   // In script the empty entry reads as 0, the same answer as for an index outside the list.
   EXPECT_EQ(SimTest::callMethod(top, {"getComponent", "0"}), "0");
   EXPECT_EQ(SimTest::callMethod(top, {"getComponent", "1"}), other->getIdString());

   // The same child in two owners: the first owner's removal deletes it, the second keeps an
   // empty entry.
   SimComponent* second = make();
   // Being added to a second owner does not take a child out of the first one's list, so other now
   // sits in both.
   second->addComponent(other);
   top->deleteObject();
   EXPECT_EQ(second->getComponentCount(), 1u);
   EXPECT_EQ(second->getComponent(0), nullptr);
}

TEST_F(SimComponentTest, DependentComponentNeedsTheSimpleOne)
{
   // The advanced component has no SimpleComponent beside it. Its failure makes the registration
   // of its parent fail too.
   SimComponent* lonely = make(nullptr, false);
   make<MoreAdvancedComponent>(lonely, false);
   EXPECT_FALSE(lonely->registerWithSim());
   lonely->deleteObject();

   SimComponent* top = make(nullptr, false);
   // Both children are left unregistered so that the top's registration brings them in together.
   // Having the simple one in the list is not enough: the dependency is met only after that
   // registration.
   SimpleComponent* simple = make<SimpleComponent>(top, false);
   MoreAdvancedComponent* advanced = make<MoreAdvancedComponent>(top, false);
   EXPECT_FALSE(advanced->checkDependency());
   ASSERT_TRUE(top->registerWithSim());
   EXPECT_TRUE(advanced->checkDependency());
   simple->deleteObject();
   // The answer follows the simple component's lifetime, so an earlier true must not be relied on
   // after components are removed.
   EXPECT_FALSE(advanced->checkDependency());
}

TEST_F(SimComponentTest, SimpleInterfaceIsCachedOnTheWholeChain)
{
   // Nothing is registered until the whole chain stands, so registering top covers simple two
   // levels down.
   SimComponent* top = make(nullptr, false);
   SimComponent* middle = make(top, false);
   SimpleComponent* simple = make<SimpleComponent>(middle, false);
   ASSERT_TRUE(top->registerWithSim());

   ComponentInterfaceList onTop;
   // The publisher filter narrows the search to simple, which proves that top knows an interface
   // published by a component that is not its direct child.
   EXPECT_TRUE(top->findInterfaces(&onTop, "example", "isfortytwo", simple, false));
   ASSERT_EQ(onTop.size(), 1u);
   EXPECT_EQ(onTop[0]->getPublisher(), simple);
   // A null list is accepted when only the yes or no matters. The last argument excludes simple,
   // and nothing else under top published an "example" interface.
   EXPECT_FALSE(top->findInterfaces(nullptr, "example", nullptr, simple, true));
   // Even without a filter, middle finds nothing, although it is the direct parent of simple. Look
   // interfaces up on the top component.
   EXPECT_FALSE(middle->findInterfaces(nullptr, nullptr, nullptr, nullptr, false));
}

TEST_F(SimComponentTest, SavingWritesChildrenInsideTheOwner)
{
   // SaveB gets an unnamed child and SaveA none, so the expected text covers a component with
   // children, one without, and one without a name.
   eval("new SimComponent(SaveOwner) { Template = true; };"
        "new SimComponent(SaveA); new SimpleComponent(SaveB);"
        "SaveOwner.addComponents(SaveA, SaveB); SaveB.addComponents(new SimComponent());");
   // The field lines of a component: its own, then those of the object base.
   auto fields = [](const std::string& indent, const char* isTemplate)
   {
      return indent + "Template = \"" + isTemplate + "\";\r\n" + indent + "forceLinkName = \"0\";\r\n" +
             indent + "canSave = \"1\";\r\n" + indent + "canSaveDynamicFields = \"1\";\r\n";
   };
   const std::string note =
       "// Note: This is a list of behaviors, not arbitrary SimObjects as in a SimGroup or SimSet.\r\n\r\n";
   SimObject* owner = Sim::lookupObject("SaveOwner");
   // The 1 is the starting depth, written as three spaces, and each level below adds three more.
   // The note appears only inside components that have children, here SaveOwner and SaveB.
   EXPECT_EQ(SimTest::written([&](Stream& stream) { owner->write(stream, 1); }),
             "   new SimComponent(SaveOwner) {\r\n" + fields("      ", "1") + "\r\n      " + note +
                 "      new SimComponent(SaveA) {\r\n" + fields("         ", "0") + "      };\r\n" +
                 "      new SimpleComponent(SaveB) {\r\n" + fields("         ", "0") + "\r\n         " +
                 note + "         new SimComponent() {\r\n" + fields("            ", "0") +
                 "         };\r\n" + "      };\r\n" + "   };\r\n");

   // A field named "owner", in any case, is never saved; other script fields are.
   eval("SaveA.owner = SaveOwner; SaveA.OWNER = 5; SaveA.kept = 7;");
   // SaveA is written on its own here, so the text holds no line of SaveOwner that could disturb
   // the search.
   const std::string savedA =
       SimTest::written([&](Stream& stream) { Sim::lookupObject("SaveA")->write(stream, 0); });
   // The first letter is left out of the search so that "owner" and "Owner" are both caught.
   EXPECT_EQ(savedA.find("wner"), std::string::npos) << savedA;
   // Field names keep the first spelling the process met: compare in lower case.
   EXPECT_NE(VL2Test::lowerCase(savedA).find("kept = \"7\";"), std::string::npos) << savedA;
   // Setting a script field to an empty text removes it. Without this the exact comparison below
   // would meet an extra line for kept.
   eval("SaveA.owner = \"\"; SaveA.kept = \"\";");

   // Writing only the selected objects writes the selected children, not the owner.
   Sim::lookupObject("SaveA")->markSelected(true);
   // The child is written at the depth given for the owner, with no indent and no surrounding
   // block, because the unselected owner adds none.
   EXPECT_EQ(SimTest::written([&](Stream& stream) { owner->write(stream, 0, SimObject::SelectedOnly); }),
             "new SimComponent(SaveA) {\r\n" + fields("   ", "0") + "};\r\n");
}

TEST_F(SimComponentTest, ExportsCreateRegisteredComponents)
{
   EXPECT_STREQ(ConsoleTest::exportPrototype("fnSimComponent_create"), "SimComponent* create()");
   EXPECT_STREQ(ConsoleTest::exportPrototype("fnMoreAdvancedComponent_staticGetType"),
                "const EngineTypeInfo* staticGetType()");
   for (const char* name :
        {"SimComponent", "DynamicConsoleMethodComponent", "SimpleComponent", "MoreAdvancedComponent"})
   {
      // Each class must have an export named fn, the class name and _create; the description is
      // checked against the same class name.
      const EngineFunctionInfo* create =
          ConsoleTest::findExport((std::string("fn") + name + "_create").c_str());
      ASSERT_NE(create, nullptr) << name;
      EXPECT_EQ(std::string(create->docString()), std::string("Create a new ") + name + " instance.");
      EXPECT_EQ(eval((std::string("return isClass(") + name + ");").c_str()), "1") << name;
   }
   ConsoleTest::EngineInitializedScope initialized;
   // This component does not come from make, so TearDown knows nothing of it and the test deletes
   // it itself. It arrives registered and with one reference already counted.
   SimComponent* created = fnSimComponent_create();
   EXPECT_TRUE(created->isProperlyAdded());
   EXPECT_EQ(created->refCount(), 1u);
   created->deleteObject();
}

TEST_F(SimComponentTest, BuiltInUnitTestsPass)
{
   // A separate capture, made just before the run, collects the lines of the unit tests.
   VL2Test::ConsoleCapture capture;
   // The text "Component" selects both the "Components/" and the "Component/" tests. Another unit
   // test whose name matches, or a sub-test added to one of these two, changes the totals expected
   // below.
   EXPECT_TRUE(UnitTesting::runTests("Component", true));
   EXPECT_TRUE(capture.contains("-- Testing: Components/SimpleComponent"));
   EXPECT_TRUE(capture.contains("-- Testing: Component/MoreAdvancedComponent"));
   EXPECT_TRUE(capture.contains("-- 2 tests run (with 5 sub-tests)"));
   EXPECT_TRUE(capture.contains("-- No reported failures"));
}
