#pragma once

// Helpers of the sim tests: a fixture with the console (shared by the test program) and a fresh
// sim for every test, calls of console functions and methods by name, and native stand-ins for
// script functions and methods.

#include "console/consoleCalls.h"
#include "console/consoleTestSupport.h"
#include "console/sim.h"
#include "console/simEvents.h"
#include "console/simObject.h"
#include "console/simSet.h"
#include "core/stream/memStream.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace SimTest
{
/// Calls the global console function argv[0].
inline std::string callFunction(std::initializer_list<const char*> args)
{
   std::vector<const char*> argv(args);
   return Con::executeFunction(S32(argv.size()), argv.data());
}

/// Calls the method argv[0] on the object; argv[1] is filled with the object.
inline std::string callMethod(SimObject* object, std::initializer_list<const char*> args)
{
   std::vector<const char*> argv;
   argv.push_back(*args.begin());
   argv.push_back("");
   argv.insert(argv.end(), args.begin() + 1, args.end());
   return Con::execute(object, S32(argv.size()), argv.data());
}

/// Puts a registered object into the RootGroup, as an object made by script goes into it, unless it
/// is in a group already: the sim's shutdown then deletes it.
template<class T> T* inRoot(T* object)
{
   if (object->isProperlyAdded() && !object->getGroup())
      Sim::rootGroup()->addObject(object);
   return object;
}

/// Registers a new object of class T, optionally named, outside any group: the test deletes it.
template<class T = SimObject> T* makeLoose(const char* name = nullptr)
{
   T* object = new T();
   if (name)
      object->assignName(name);
   EXPECT_TRUE(object->registerWithSim());
   return object;
}

/// Registers a new object of class T, optionally named, in the RootGroup (see inRoot).
template<class T = SimObject> T* make(const char* name = nullptr)
{
   return inRoot(makeLoose<T>(name));
}

/// The text that 'write' writes into a growing memory stream.
template<class Write> std::string written(Write&& write)
{
   MemStream stream(1024, true, true);
   write(stream);
   return std::string(static_cast<const char*>(stream.getBuffer()), stream.tell());
}

/// Every test gets a freshly started sim; the console stays up for the whole program.
class SimFixture : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ConsoleTest::startConsole();
      Sim::startUp();
   }
   void TearDown() override { Sim::shutDown(); }
};
} // namespace SimTest
