/*
 * Reads datagrams before anything is sent, and moves sim time on between the server's packets and
 * the client's.
 */
#include "sim/netpeer/networkPass.h"

#include "console/simEvents.h"
#include "gameObjects/processList.h"
#include "platform/platformNet.h"
#include "platform/platformTime.h"
#include "sim/netInterface.h"

namespace NetPeerTest
{
namespace
{
bool gTicksProcessLists = false;
}

void setPassTicksProcessLists(bool on)
{
   gTicksProcessLists = on;
}

void runNetworkPass(U32 milliseconds)
{
   Platform::advanceTime(milliseconds);
   Net::process();
   // Ticking here lets the server's objects use moves that arrived in this pass, and its packets
   // then show the result.
   if (gTicksProcessLists)
      ServerProcessList::get()->advanceMs(milliseconds);
   NetInterface::global()->sendServerPackets();
   Sim::advanceTime(milliseconds);
   if (gTicksProcessLists)
      ClientProcessList::get()->advanceMs(milliseconds);
   NetInterface::global()->sendClientPackets();
   NetInterface::global()->tickTimeouts();
}
} // namespace NetPeerTest
