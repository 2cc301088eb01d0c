#pragma once

// A fixture for the protocol engine and channel tests: the core started on a fresh event registry
// and a server record without connection, to which lines are handed as the read thread would.

#include "social/tiCore.h"

#include <gtest/gtest.h>

#include <memory>

namespace IRCTest
{
class CoreFixture : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ASSERT_TRUE(tiCore::createEventRegistry());
      ASSERT_TRUE(tiCore::initCore());
   }
   void TearDown() override
   {
      tiCore::shutdownCore();
      tiCore::destroyEventRegistry();
   }
   void feed(const char* line)
   {
      std::unique_ptr<tiCore::IRCMessage> message(server->parseMessage(line));
      if (message)
         tiCore::dispatchMessage(server.ptr(), message.get());
   }

   tiCore::ServerRef server{new tiCore::Server()};
};
} // namespace IRCTest
