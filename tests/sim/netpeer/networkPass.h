#pragma once

// One pass of the main loop's network steps for the programs and tests that run the connection
// layer without the shell: the virtual clock and sim time move on by 'milliseconds', received
// datagrams are handed over, the server ends send, then the client ends, then time-outs run.

#include "platform/types.h"

namespace NetPeerTest
{
void runNetworkPass(U32 milliseconds);
/// Whether the passes also tick the server's and the client's process lists as the main loop does
/// (the server's objects step with their connections' moves, the client collects and sends its
/// moves); off unless a test's script turns it on.
void setPassTicksProcessLists(bool on);
} // namespace NetPeerTest
