#include "core/util/signal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> gCalls;

void freeA()
{
   gCalls.push_back("freeA");
}

void freeB()
{
   gCalls.push_back("freeB");
}

// A listener that records its calls and can change the signal while it runs.
struct Listener
{
   std::string name;
   SignalBaseT<void()>* signal = nullptr;
   Listener* removeOnCall = nullptr;
   bool removeAllOnCall = false;
   Listener* addOnCall = nullptr;
   F32 addOrder = 0.5f;

   void onEvent()
   {
      gCalls.push_back(name);
      if (removeOnCall)
         signal->removeDelegate(removeOnCall, &Listener::onEvent);
      if (removeAllOnCall)
         signal->removeAll();
      if (addOnCall)
         signal->insertByOrder(addOnCall, &Listener::onEvent, addOrder);
      addOnCall = nullptr;
   }
   bool answer(U32 value)
   {
      gCalls.push_back(name + std::to_string(value));
      return value != 0 && name != "stop";
   }
   int constQuery(int x) const { return x + int(name.size()); }
};

class SignalTest : public ::testing::Test
{
protected:
   void SetUp() override { gCalls.clear(); }

   Listener make(const char* name)
   {
      Listener l;
      l.name = name;
      l.signal = &signal;
      return l;
   }

   /// Attaches each listener at the default order value, in the given order.
   void attach(std::initializer_list<Listener*> listeners)
   {
      for (Listener* listener : listeners)
         signal.insertByOrder(listener, &Listener::onEvent);
   }

   SignalBaseT<void()> signal;
};

using Calls = std::vector<std::string>;
} // namespace

TEST_F(SignalTest, DelegatesRunByOrderThenByArrival)
{
   Listener a = make("a"), b = make("b"), c = make("c"), d = make("d");
   signal.insertByOrder(&a, &Listener::onEvent);
   signal.insertByOrder(&b, &Listener::onEvent, 0.5f);
   signal.insertByOrder(&c, &Listener::onEvent, 0.5f);
   signal.insertByOrder(&d, &Listener::onEvent, 0.25f);
   signal.insertByOrder(&freeA, 1.0f);
   signal.insertByOrder(&freeB, 0.0f);
   signal.raiseNoArgs();
   EXPECT_EQ(gCalls, (Calls{"freeB", "d", "a", "b", "c", "freeA"}));
}

TEST_F(SignalTest, RemoveDelegateMatchesObjectAndFunction)
{
   Listener a = make("a"), b = make("b");
   attach({&a, &b});
   signal.insertByOrder(&freeA);

   Listener stranger = make("a");
   signal.removeDelegate(&freeB);                        // not attached: nothing happens
   signal.removeDelegate(&stranger, &Listener::onEvent); // same function, other object
   signal.removeDelegate(&b, &Listener::onEvent);
   EXPECT_FALSE(signal.contains(SignalBaseT<void()>::DelegateSig(&b, &Listener::onEvent)));
   EXPECT_TRUE(signal.contains(SignalBaseT<void()>::DelegateSig(&a, &Listener::onEvent)));
   signal.raise();
   EXPECT_EQ(gCalls, (Calls{"a", "freeA"}));

   signal.removeDelegate(&freeA);
   signal.removeDelegate(&a, &Listener::onEvent);
   EXPECT_TRUE(signal.isEmpty());
}

TEST_F(SignalTest, ALinkKeptFromItsInsertionIsRemovedAloneEvenBesideTwins)
{
   // The same object and function attached twice: the kept link takes out that one, not the first.
   Listener a = make("a"), b = make("b"), c = make("c");
   signal.insertByOrder(&a, &Listener::onEvent);
   SignalBase::DelegateLink* second = signal.insertLinkByOrder(&a, &Listener::onEvent, 0.75f);
   SignalBase::DelegateLink* early = signal.insertLinkByOrder(&b, &Listener::onEvent, 0.25f);
   attach({&c});
   signal.raise();
   EXPECT_EQ(gCalls, (Calls{"b", "a", "c", "a"}));

   gCalls.clear();
   signal.removeLink(second);
   signal.removeLink(early);
   signal.raise();
   EXPECT_EQ(gCalls, (Calls{"a", "c"}));
}

TEST_F(SignalTest, DelegateRemovingItselfLetsTheRestRun)
{
   Listener a = make("a"), b = make("b"), c = make("c");
   a.removeOnCall = &a;
   attach({&a, &b, &c});
   signal.raise();
   EXPECT_EQ(gCalls, (Calls{"a", "b", "c"}));
   a.removeOnCall = nullptr;
   gCalls.clear();
   signal.raise();
   EXPECT_EQ(gCalls, (Calls{"b", "c"}));
}

TEST_F(SignalTest, DelegateRemovingTheNextOneSkipsIt)
{
   Listener a = make("a"), b = make("b"), c = make("c");
   a.removeOnCall = &b;
   attach({&a, &b, &c});
   signal.raise();
   EXPECT_EQ(gCalls, (Calls{"a", "c"}));
}

TEST_F(SignalTest, NestedRaisesEachSeeRemovals)
{
   // 'outer' raises the signal again from inside; the inner raise removes 'last', which the outer
   // raise has stored as its next link.
   struct Reentrant
   {
      SignalBaseT<void()>* signal;
      Listener* last;
      int depth = 0;
      void onEvent()
      {
         gCalls.push_back("outer" + std::to_string(depth));
         if (depth++ == 0)
         {
            signal->raise();
            signal->removeDelegate(last, &Listener::onEvent);
         }
      }
   };
   Listener last = make("last");
   Reentrant outer{&signal, &last};
   signal.insertByOrder(&outer, &Reentrant::onEvent);
   signal.insertByOrder(&last, &Listener::onEvent);
   signal.raise();
   EXPECT_EQ(gCalls, (Calls{"outer0", "outer1", "last"}));
}

TEST_F(SignalTest, RemoveAllDuringARaiseStopsIt)
{
   Listener a = make("a"), b = make("b");
   a.removeAllOnCall = true;
   attach({&a, &b});
   signal.raise();
   EXPECT_EQ(gCalls, (Calls{"a"}));
   EXPECT_TRUE(signal.isEmpty());
}

TEST_F(SignalTest, LinksAddedBehindTheRaisePositionRun)
{
   Listener a = make("a"), b = make("b"), late = make("late"), early = make("early");
   a.addOnCall = &late;
   a.addOrder = 0.9f;
   b.addOnCall = &early;
   b.addOrder = 0.1f;
   attach({&a, &b});
   signal.raise();
   EXPECT_EQ(gCalls, (Calls{"a", "b", "late"}));
}

TEST_F(SignalTest, CopiesHoldTheirOwnLinks)
{
   Listener a = make("a"), b = make("b");
   signal.insertByOrder(&a, &Listener::onEvent, 0.7f);
   signal.insertByOrder(&b, &Listener::onEvent, 0.2f);
   SignalBaseT<void()> copy(signal);
   signal.removeAll();
   copy.raise();
   EXPECT_EQ(gCalls, (Calls{"b", "a"}));

   // A copy kept in a growing Vector must survive the moves.
   Vector<SignalBaseT<void()>> signals;
   for (int i = 0; i < 40; i++)
      signals.push_back(copy);
   gCalls.clear();
   signals[0].raise();
   signals[39].raise();
   EXPECT_EQ(gCalls, (Calls{"b", "a", "b", "a"}));

   signal = copy;
   copy.removeAll();
   gCalls.clear();
   signal.raise();
   EXPECT_EQ(gCalls, (Calls{"b", "a"}));
}

TEST(SignalArgumentsTest, RaiseUntilFalseStopsAtTheFirstFalse)
{
   gCalls.clear();
   Listener go, stop, after;
   go.name = "go";
   stop.name = "stop";
   after.name = "after";
   SignalBaseT<bool(U32)> signal;
   signal.insertByOrder(&go, &Listener::answer);
   EXPECT_TRUE(signal.raiseUntilFalse(1));
   signal.insertByOrder(&stop, &Listener::answer);
   signal.insertByOrder(&after, &Listener::answer);
   EXPECT_FALSE(signal.raiseUntilFalse(2));
   EXPECT_EQ(gCalls, (Calls{"go1", "go2", "stop2"}));
   signal.raiseIntArg(3);
   EXPECT_EQ(gCalls.back(), "after3");
}

TEST(SignalArgumentsTest, ArgumentsReachEveryDelegate)
{
   std::string seen;
   struct Sink
   {
      std::string* out;
      void take(const std::string& text, int count) { *out += text + std::to_string(count) + ";"; }
   };
   Sink first{&seen}, second{&seen};
   SignalBaseT<void(const std::string&, int)> signal;
   signal.insertByOrder(&first, &Sink::take);
   signal.insertByOrder(&second, &Sink::take);
   signal.raiseTwoArgs("x", 2);
   EXPECT_EQ(seen, "x2;x2;");

   Listener named;
   named.name = "abc";
   Delegate<int(int)> query(&named, &Listener::constQuery);
   EXPECT_EQ(query(1), 4);
   EXPECT_TRUE(query == Delegate<int(int)>(&named, &Listener::constQuery));
   EXPECT_FALSE(bool(Delegate<int(int)>()));
}
