#pragma once

// The FMOD stand-in as the tests reach it: the staged libfmodex64.so opened with dlopen (the same
// instance the engine's provider loads), its functions and its test-control face by name.

#include "fmod.h"
#include "fmodControl.h"
#include "support/testPaths.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace FmodStandinTest
{
inline std::string libraryFolder()
{
   return VL2Test::runPath("/lib");
}

/// Holds the library open for the test's lifetime and resets the stand-in to manual output.
class Library
{
public:
   Library()
   {
      mHandle = dlopen((libraryFolder() + "/libfmodex64.so").c_str(), RTLD_NOW | RTLD_LOCAL);
      EXPECT_TRUE(mHandle) << dlerror();
      if (!mHandle)
         return;
      fn(reset, "standinFmod_reset");
      fn(setOutput, "standinFmod_setOutput");
      fn(getOutput, "standinFmod_getOutput");
      fn(setVersions, "standinFmod_setVersions");
      fn(setDrivers, "standinFmod_setDrivers");
      fn(failNext, "standinFmod_failNext");
      fn(render, "standinFmod_render");
      fn(getInt, "standinFmod_getInt");
      fn(getString, "standinFmod_getString");
#define FMOD_TEST_BIND(name, params) fn(name, #name);
      FMOD_STANDIN_EX_FUNCTIONS(FMOD_TEST_BIND)
#undef FMOD_TEST_BIND
      reset();
      setOutput(STANDIN_FMOD_OUTPUT_MANUAL);
   }
   ~Library()
   {
      if (!mHandle)
         return;
      reset();
      dlclose(mHandle);
   }
   Library(const Library&) = delete;
   Library& operator=(const Library&) = delete;

   bool ok() const
   {
      return mHandle != nullptr;
   }

   /// Renders 'frames' frames of the mix.
   std::vector<float> mix(unsigned frames)
   {
      std::vector<float> out(size_t(frames) * 2);
      render(frames, out.data());
      return out;
   }

   decltype(&::standinFmod_reset) reset = nullptr;
   decltype(&::standinFmod_setOutput) setOutput = nullptr;
   decltype(&::standinFmod_getOutput) getOutput = nullptr;
   decltype(&::standinFmod_setVersions) setVersions = nullptr;
   decltype(&::standinFmod_setDrivers) setDrivers = nullptr;
   decltype(&::standinFmod_failNext) failNext = nullptr;
   decltype(&::standinFmod_render) render = nullptr;
   decltype(&::standinFmod_getInt) getInt = nullptr;
   decltype(&::standinFmod_getString) getString = nullptr;
#define FMOD_TEST_SLOT(name, params) decltype(&::name) name = nullptr;
   FMOD_STANDIN_EX_FUNCTIONS(FMOD_TEST_SLOT)
#undef FMOD_TEST_SLOT

private:
   template<typename T> void fn(T& slot, const char* name)
   {
      slot = reinterpret_cast<T>(dlsym(mHandle, name));
      EXPECT_TRUE(slot) << name;
   }

   void* mHandle = nullptr;
};
} // namespace FmodStandinTest
