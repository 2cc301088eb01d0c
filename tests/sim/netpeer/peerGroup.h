#pragma once

// Runs vl2_netpeer processes in lockstep for the multi-process network tests: every step advances
// each peer's clock by the same amount, one peer after the other, so the peers agree on time and a
// datagram sent in one peer's step is read in the next peer's step at the latest. Only a real-time
// watchdog (a peer that does not answer a step in time) stops a run that hangs.

#include "platform/types.h"

#include <string>
#include <vector>

namespace NetPeerTest
{
/// A UDP port on 127.0.0.1 that was free a moment ago.
U16 freeUdpPort();

/// The scripts of the tests (tests/fixtures/sim/net/).
std::string fixtureScript(const std::string& name);

class Peer
{
public:
   /// Starts vl2_netpeer with the script and "name=value" arguments; its console goes to 'logPath'.
   Peer(const std::string& script, const std::vector<std::string>& arguments, const std::string& logPath);
   ~Peer();
   Peer(const Peer&) = delete;
   Peer& operator=(const Peer&) = delete;

   /// One step of 'milliseconds'; false when the peer died or did not answer in time.
   bool step(U32 milliseconds);
   bool isDone() const { return mDone; }
   int doneCode() const { return mDoneCode; }
   bool isAlive() const { return mAlive; }

   /// The console lines written so far.
   std::vector<std::string> logLines() const;
   /// The lines containing 'text'.
   std::vector<std::string> linesWith(const std::string& text) const;
   /// The virtual time in front of a log line.
   static U32 timeOf(const std::string& line);
   /// The text after a log line's time stamp.
   static std::string textOf(const std::string& line);
   /// The whole log, for failure messages.
   std::string logText() const;

private:
   bool readAnswer();

   int mPid = -1;
   int mInput = -1;
   int mOutput = -1;
   std::string mLogPath;
   std::string mPending;
   bool mAlive = false;
   bool mDone = false;
   int mDoneCode = 0;
};

/// Steps all peers until every peer of 'finishers' is done or 'limitMilliseconds' of virtual time
/// have passed; false when a peer died or hung.
bool runLockstep(const std::vector<Peer*>& peers, const std::vector<Peer*>& finishers, U32 limitMilliseconds,
                 U32 stepMilliseconds = 32);
} // namespace NetPeerTest
