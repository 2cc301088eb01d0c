// States switched by counting: activation and disabling, included and excluded states, the
// active list, cycles of states that would switch each other for ever, and deleted states.

#include "sfx/sfxSystemTestSupport.h"

#include "console/scriptObjectTestSupport.h"
#include "core/stream/bitStream.h"
#include "sfx/sfxAmbience.h"
#include "sfx/sfxState.h"

#include <string>
#include <vector>

namespace
{
// Shared by the two recorders below, which are plain functions because the engine's callback hooks
// are function pointers and cannot carry a test's own state. SetUp empties it, so no test sees
// events of the one before.
std::vector<std::string> gEvents;

void recordActivate(SFXState* state)
{
   gEvents.push_back(std::string("+") + state->getName());
}

void recordDeactivate(SFXState* state)
{
   gEvents.push_back(std::string("-") + state->getName());
}

class SFXStateTest : public SFXSystemFixture
{
protected:
   void SetUp() override
   {
      SFXSystemFixture::SetUp();
      mSavedActivate = cbSFXState_onActivate;
      mSavedDeactivate = cbSFXState_onDeactivate;
      cbSFXState_onActivate = &recordActivate;
      cbSFXState_onDeactivate = &recordDeactivate;
      gEvents.clear();
   }
   // The states are deleted while the recorders are still installed and before the base fixture's
   // teardown. A state the test deleted itself reads as null through its SimObjectPtr and is
   // skipped.
   void TearDown() override
   {
      // States made here belong to no group, so the object system would not delete them; the
      // active list is the process's, so every test ends with its states gone.
      for (SimObjectPtr<SFXState>& made : mStates)
         if (made.get())
            made->deleteObject();
      cbSFXState_onActivate = mSavedActivate;
      cbSFXState_onDeactivate = mSavedDeactivate;
      SFXSystemFixture::TearDown();
   }

public:
   // Public because the build functions of CyclesStopWithAnError call it through a SFXStateTest
   // reference, which protected access would refuse.
   SFXState* state(const char* name)
   {
      SFXState* result = new SFXState();
      EXPECT_TRUE(result->registerWithSimNamed(name));
      mStates.push_back(result);
      return result;
   }

protected:
   // Asks through the script function, so the names come separated by spaces in the order of the
   // active list.
   static std::string activeNames() { return ConsoleTest::call({"sfxGetActiveStates"}); }

   std::vector<SimObjectPtr<SFXState>> mStates;
   SFXStateCallbackHost mSavedActivate = nullptr;
   SFXStateCallbackHost mSavedDeactivate = nullptr;
};

std::string joined(const std::vector<std::string>& events)
{
   std::string text;
   for (const std::string& event : events)
      text += (text.empty() ? "" : " ") + event;
   return text;
}
} // namespace

// The steps run on the same states, each starting from the counts the last one left, so their
// order matters. The third step deactivates twice from a count of 1: the count stops at 0, or the
// single activate of the fourth would not turn StateA on again.
TEST_F(SFXStateTest, CountsDecideAndLinksCascade)
{
   SFXState* a = state("StateA");
   SFXState* b = state("StateB");
   SFXState* c = state("StateC");
   SFXState* under = state("Underwater");
   SFXState* outdoors = state("Outdoors");
   SFXState* self = state("SelfIncluded");
   under->setIncludedState(0, b);
   under->setExcludedState(0, outdoors);
   self->setIncludedState(0, self);

   struct Step
   {
      std::function<void()> action;
      const char* events;
      // The order is part of the check: when StateA leaves "StateA StateB StateC", the last entry
      // takes its place, giving "StateC StateB".
      const char* active;
   } steps[] = {
       {[&] { a->activate(), a->activate(), a->deactivate(); }, "+StateA", "StateA"},
       {[&] { a->disable(); }, "-StateA", ""},
       {[&] { a->deactivate(), a->deactivate(); }, "", ""},
       {[&] { a->activate(), a->enable(); }, "+StateA", "StateA"},
       {[&] { a->enable(); }, "", "StateA"},
       {[&] { b->activate(), c->activate(); }, "+StateB +StateC", "StateA StateB StateC"},
       {[&] { a->deactivate(); }, "-StateA", "StateC StateB"},
       {[&] { outdoors->activate(), under->activate(); }, "+Outdoors +Underwater -Outdoors",
        "StateC StateB Underwater"},
       {[&] { under->deactivate(); }, "-Underwater +Outdoors", "StateC StateB Outdoors"},
       {[&] { self->activate(); }, "+SelfIncluded", "StateC StateB Outdoors SelfIncluded"},
       {[&] { self->deactivate(); }, "", "StateC StateB Outdoors SelfIncluded"},
   };
   for (const Step& step : steps)
   {
      SCOPED_TRACE(step.events);
      gEvents.clear();
      step.action();
      EXPECT_EQ(joined(gEvents), step.events);
      EXPECT_EQ(activeNames(), step.active);
   }
   // StateB was activated once directly and once through Underwater; 1 shows that Underwater took
   // back only its own activation.
   EXPECT_EQ(b->getActiveCount(), 1u);
   EXPECT_FALSE(a->isDisabled());
}

// Activating MutualA turns on MutualB, which activates MutualA a second time. One deactivate takes
// that count from 2 to 1, so neither state goes off.
TEST_F(SFXStateTest, StatesIncludingEachOtherStayOn)
{
   SFXState* a = state("MutualA");
   SFXState* b = state("MutualB");
   a->setIncludedState(0, b);
   b->setIncludedState(0, a);
   a->activate();
   a->deactivate();
   EXPECT_TRUE(a->isActive());
   EXPECT_TRUE(b->isActive());
}

// In both cases being on leads to being excluded, and going off lifts the exclusion, which would
// turn the state on again without end.
TEST_F(SFXStateTest, CyclesStopWithAnError)
{
   struct Case
   {
      const char* name;
      std::function<SFXState*(SFXStateTest&)> build;
   } cases[] = {
       {"a state excluding itself",
        [](SFXStateTest& t)
        {
           SFXState* a = t.state("ExcludesItself");
           a->setExcludedState(0, a);
           return a;
        }},
       {"a state including one that excludes it",
        [](SFXStateTest& t)
        {
           SFXState* a = t.state("IncludesB");
           SFXState* b = t.state("ExcludesA");
           a->setIncludedState(0, b);
           b->setExcludedState(0, a);
           return a;
        }},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      SFXState* start = c.build(*this);
      VL2Test::ConsoleCapture capture;
      start->activate();
      // The text stops at the opening quote, so the test does not fix which state of the cycle is
      // named.
      EXPECT_TRUE(capture.contains("SFXState::_onActivate - state cycle involving '"));
      // The states stay usable.
      start->deactivate();
      start->enable();
   }
}

TEST_F(SFXStateTest, ADeletedStateLeavesTheActiveListAndItsLinks)
{
   SFXState* a = state("Leaving");
   SFXState* b = state("Included");
   SFXState* c = state("Holder");
   a->setIncludedState(0, b);
   // Slot 0 stays empty, so activating Holder also has to pass over a null link before it reaches
   // Leaving.
   c->setIncludedState(1, a);
   c->activate();
   EXPECT_EQ(activeNames(), "Holder Leaving Included");

   a->deleteObject();
   EXPECT_EQ(activeNames(), "Holder");
   // Only Leaving had activated Included, so its deletion must withdraw that activation too.
   EXPECT_FALSE(b->isActive());
   EXPECT_EQ(c->getIncludedState(1), nullptr);
   c->deactivate();
   EXPECT_EQ(activeNames(), "");
}

TEST_F(SFXStateTest, ReferencesAClientCannotResolveFailEveryPreload)
{
   // A state outside the datablock ids travels by name: a client without it cannot resolve it.
   SFXState* gone = new SFXState();
   ASSERT_TRUE(gone->registerWithSimNamed("GoneState"));
   SFXState state;
   state.setIncludedState(0, gone);
   SFXAmbience ambience;
   ambience.setState(1, gone);
   SimDataBlock* const servers[] = {&state, &ambience};
   U8 buffers[2][1024] = {};
   for (U32 i = 0; i < 2; i++)
   {
      BitStream out(buffers[i], sizeof(buffers[i]));
      servers[i]->packData(&out);
   }
   // Deleted only after packing, which needs the state's name, and before any preload, which would
   // otherwise find it by that name in this same process.
   gone->deleteObject();

   // Same order as the servers, since each client unpacks the buffer of its index.
   SimDataBlock* const clients[] = {new SFXState(), new SFXAmbience()};
   for (U32 i = 0; i < 2; i++)
   {
      SCOPED_TRACE(clients[i]->getClassName());
      BitStream in(buffers[i], sizeof(buffers[i]));
      clients[i]->unpackData(&in);
      // The second preload (after files were fetched) fails as the first did.
      for (int attempt = 0; attempt < 2; attempt++)
      {
         String error;
         EXPECT_FALSE(clients[i]->preload(false, error));
         EXPECT_STREQ(error.chars(),
                      "sfxResolve - Could not resolve local SFXState datablock with name 'GoneState'");
      }
      // The clients were never registered with the object system, so they are deleted directly and
      // not through deleteObject.
      delete clients[i];
   }
}

TEST(SFXStateExportTest, ExportsCarryTheirPrototypes)
{
   ConsoleTest::expectExportPrototypes({
       {"fnSFXState_create", "SFXState* create()"},
       {"fnsfxGetActiveStates", "const char* sfxGetActiveStates()"},
   });
}
