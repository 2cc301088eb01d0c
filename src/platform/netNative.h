#pragma once

// What the network pass asks of the native socket layer beyond the public socket calls.

#include "platform/platformNet.h"

namespace Net
{
/// Gives a reserved handle a TCP socket of the address type's family (IPv4 for IPv4 addresses,
/// IPv6 for every other type). False when the handle is not reserved or no socket can be made.
bool createStreamSocket(NetSocket handle, U32 addressType);
/// Lets a listener bind its port while connections of an earlier listener linger.
Error setSocketReuseAddress(NetSocket handle);
/// Ends the sending side of a connection (the peer reads the end of the stream); the receiving
/// side stays open.
Error shutdownSending(NetSocket handle);
/// Starts a connect on a non-blocking socket: NoError when it completed at once, WouldBlock while
/// it is in progress, otherwise the failure.
Error connectSocket(NetSocket handle, const NetAddress& address);

enum PendingConnect
{
   PendingQueryFailed = 0,
   PendingStill = 1,
   PendingDone = 2,
   PendingFailed = 3,
};
/// Where a connect in progress stands. For a query failure or a failed connect, 'error' gets the
/// C runtime error number of the reason.
PendingConnect pendingConnectState(NetSocket handle, S32* error);

/// Reads the waiting datagrams of the IPv4 and then the IPv6 UDP socket and raises packet receive
/// for each one that is reported.
void receiveDatagrams();
} // namespace Net
