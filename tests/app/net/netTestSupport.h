#pragma once

// Helpers of the network tests: loopback socket addresses, and a wait that runs the engine's steps
// until a condition holds, with a watchdog instead of sleeps.

#include "platform/types.h"

#include <arpa/inet.h>
#include <chrono>
#include <functional>
#include <netinet/in.h>
#include <thread>

namespace NetTest
{
inline sockaddr_in loopbackAddress(U16 port, const char* host = "127.0.0.1")
{
   sockaddr_in address = {};
   address.sin_family = AF_INET;
   address.sin_port = htons(port);
   inet_pton(AF_INET, host, &address.sin_addr);
   return address;
}

/// Runs 'step' until 'done' holds; false when the watchdog's time runs out first.
inline bool runUntil(const std::function<bool()>& done, const std::function<void()>& step, int seconds)
{
   const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
   while (!done())
   {
      if (std::chrono::steady_clock::now() > deadline)
         return false;
      step();
      std::this_thread::yield();
   }
   return true;
}
} // namespace NetTest
