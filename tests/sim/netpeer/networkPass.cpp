#include "sim/netpeer/networkPass.h"

#include "console/simEvents.h"
#include "platform/platformNet.h"
#include "platform/platformTime.h"
#include "sim/netInterface.h"

namespace NetPeerTest
{
void runNetworkPass(U32 milliseconds)
{
   Platform::advanceTime(milliseconds);
   Net::process();
   NetInterface::global()->sendServerPackets();
   Sim::advanceTime(milliseconds);
   NetInterface::global()->sendClientPackets();
   NetInterface::global()->tickTimeouts();
}
} // namespace NetPeerTest
