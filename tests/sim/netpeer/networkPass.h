#pragma once

// One pass of the main loop's network steps for the programs and tests that run the connection
// layer without the shell: the virtual clock and sim time move on by 'milliseconds', received
// datagrams are handed over, the server ends send, then the client ends, then time-outs run.

#include "platform/types.h"

namespace NetPeerTest
{
void runNetworkPass(U32 milliseconds);
} // namespace NetPeerTest
