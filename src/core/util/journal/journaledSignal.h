#pragma once

// JournaledSignal: a signal whose raises go through the journal, so platform events (input,
// window, timer and network) are recorded and replayed; while a journal plays back, live raises
// are dropped. Signals are declared to the journal in the order they are made, which must be the
// same when a journal is recorded and when it is played.

#include "core/util/journal/journal.h"
#include "core/util/signal.h"

template<class Signature> class JournaledSignal;

template<class... Args> class JournaledSignal<void(Args...)> : public SignalBaseT<void(Args...)>
{
public:
   JournaledSignal() { Journal::declareMethod(this, &JournaledSignal::raiseDelegates); }
   ~JournaledSignal() { Journal::removeMethod(this, &JournaledSignal::raiseDelegates); }
   JournaledSignal(const JournaledSignal&) = delete;
   JournaledSignal& operator=(const JournaledSignal&) = delete;

   /// Raises the signal as a journaled call.
   void trigger(Args... args) { Journal::callMethod(this, &JournaledSignal::raiseDelegates, args...); }

private:
   void raiseDelegates(Args... args) { this->raise(args...); }
};
