#pragma once

// The planner's worker: runs the threadable planning stages (1 to 6) in a loop, holding the
// planner's mutex, until they are done or a stop is asked for, then tells the scripts which.

#include "platform/threads/thread.h"

class Charon;

class CharonIterationThread : public Thread
{
public:
   explicit CharonIterationThread(Charon* planner) : mPlanner(planner) {}
   ~CharonIterationThread() override;

   /// The body: one planner step per pass while no stop is asked for, until the threadable
   /// stages are done; then "onAIThreadStopped" or "getAITurnFinishedThreadedSteps".
   void run();

   /// The priority the body takes when it starts.
   S32 priority = Thread::PriorityHighest;

protected:
   void runBody(void*) override { run(); }

private:
   Charon* mPlanner;
};
