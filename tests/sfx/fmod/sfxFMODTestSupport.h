#pragma once

// The FMOD provider over the stand-in, for tests: a library folder made of links to the staged
// stand-in libraries (one folder per arrangement), the stand-in's control face, and a provider
// that loads from that folder; a hold on the stand-in's mixing thread and a scoped environment
// variable, and the size of a file the disk audio driver writes.

#include "console/consoleTestSupport.h"
#include "sfx/fmod/sfxFMODDevice.h"
#include "sfx/fmod/sfxFMODProvider.h"
#include "standins/fmod/fmodStandinLibrary.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace FmodEngineTest
{
inline std::string exLibrary()
{
   return FmodStandinTest::libraryFolder() + "/libfmodex64.so";
}
inline std::string eventLibrary()
{
   return FmodStandinTest::libraryFolder() + "/libfmod_event64.so";
}
inline std::string incompleteEventLibrary()
{
   return VL2Test::fmodIncompleteEventLibrary();
}

/// A folder of links: file name in the folder -> library it points at. A link reaches the same
/// loaded instance as its target, so the control face acts on what the provider loads.
class LibraryFolder
{
public:
   explicit LibraryFolder(const std::map<std::string, std::string>& links)
   {
      for (const auto& link : links)
         EXPECT_EQ(symlink(link.second.c_str(), mFolder.file(link.first).c_str()), 0) << link.first;
   }
   const std::string& path() const { return mFolder.path(); }

private:
   VL2Test::TempFolder mFolder;
};

/// The console started, the stand-in reset to manual output, and the provider's library folder.
class FMODFixture : public testing::Test
{
protected:
   void SetUp() override
   {
      ConsoleTest::startConsole();
      ASSERT_TRUE(fmod.ok());
      Con::writeVariable("$_forceAllMainThread", "");
      Con::writeVariable("$pref::SFX::updateInterval", "");
   }
   void TearDown() override
   {
      provider.reset();
      SFXFMODProvider::setLibraryFolder("");
   }

   /// A provider loading from 'folder', initialised.
   SFXFMODProvider* makeProvider(const LibraryFolder& folder)
   {
      provider.reset();
      SFXFMODProvider::setLibraryFolder(folder.path().c_str());
      provider = std::make_unique<SFXFMODProvider>();
      provider->init();
      return provider.get();
   }
   /// A provider over both complete libraries.
   SFXFMODProvider* makeFullProvider()
   {
      mFolder = std::make_unique<LibraryFolder>(std::map<std::string, std::string>{
          {"libfmodex64.so", exLibrary()}, {"libfmod_event64.so", eventLibrary()}});
      return makeProvider(*mFolder);
   }
   SFXFMODProvider* makeExOnlyProvider()
   {
      mFolder = std::make_unique<LibraryFolder>(
          std::map<std::string, std::string>{{"libfmodex64.so", exLibrary()}});
      return makeProvider(*mFolder);
   }

   FmodStandinTest::Library fmod;
   std::unique_ptr<SFXFMODProvider> provider;
   std::unique_ptr<LibraryFolder> mFolder;
};
/// A DSP unit on the stand-in's mix that holds the mixing thread at its next block until it is
/// let go: while held, no channel moves. It notes the length of the blocks it sees.
class MixerHold
{
public:
   ~MixerHold() { release(); }

   /// Adds the unit to the mix of 'system', closed.
   bool attach(FmodStandinTest::Library& fmod, FMOD_SYSTEM* system)
   {
      FMOD_DSP_DESCRIPTION description;
      std::memset(&description, 0, sizeof(description));
      std::strncpy(description.name, "hold", sizeof(description.name) - 1);
      description.version = 1;
      description.read = &MixerHold::read;
      description.userdata = this;
      FMOD_DSP* dsp = nullptr;
      return fmod.FMOD_System_CreateDSP(system, &description, &dsp) == FMOD_OK &&
             fmod.FMOD_System_AddDSP(system, dsp, nullptr) == FMOD_OK;
   }
   void release()
   {
      {
         std::lock_guard<std::mutex> guard(mLock);
         mOpen = true;
      }
      mOpened.notify_all();
   }
   /// Holds the mixing thread again at its next block: a capture stops growing while the test
   /// reads it, however slowly the test runs.
   void close()
   {
      std::lock_guard<std::mutex> guard(mLock);
      mOpen = false;
   }
   /// The mixing thread has reached the hold at least once.
   bool reached() const { return mReached.load(); }
   /// Frames of the last block the unit saw.
   unsigned int blockFrames() const { return mBlockFrames.load(); }

private:
   static FMOD_RESULT read(FMOD_DSP_STATE* state, float* in, float* out, unsigned int length, int inChannels,
                           int outChannels)
   {
      auto* self = static_cast<MixerHold*>(state->plugindata);
      self->mBlockFrames.store(length);
      self->mReached.store(true);
      {
         std::unique_lock<std::mutex> guard(self->mLock);
         self->mOpened.wait(guard, [self] { return self->mOpen; });
      }
      if (inChannels != outChannels)
         return FMOD_ERR_INVALID_PARAM;
      std::memcpy(out, in, size_t(length) * size_t(inChannels) * sizeof(float));
      return FMOD_OK;
   }

   std::mutex mLock;
   std::condition_variable mOpened;
   bool mOpen = false;
   std::atomic<bool> mReached{false};
   std::atomic<unsigned int> mBlockFrames{0};
};

/// The size of a file in bytes (0 when there is none): how far SDL's disk driver has written.
inline size_t fileSize(const std::string& path)
{
   struct stat info;
   return stat(path.c_str(), &info) == 0 ? size_t(info.st_size) : size_t(0);
}

/// The first 'frames' stereo float frames of a capture of SDL's disk driver (fewer when it holds
/// fewer): only what a test measures is read, however far the mixer ran ahead of it.
inline std::vector<float> captureFrames(const std::string& path, size_t frames)
{
   std::vector<float> played(frames * 2);
   FILE* file = std::fopen(path.c_str(), "rb");
   const size_t read = file ? std::fread(played.data(), sizeof(float) * 2, frames, file) : 0;
   if (file)
      std::fclose(file);
   played.resize(read * 2);
   return played;
}

/// Sets an environment variable for the scope and puts back what was there.
class ScopedEnvironment
{
public:
   ScopedEnvironment(const char* name, const char* value) : mName(name)
   {
      const char* old = std::getenv(name);
      mHad = old != nullptr;
      if (old)
         mOld = old;
      setenv(name, value, 1);
   }
   ~ScopedEnvironment()
   {
      if (mHad)
         setenv(mName.c_str(), mOld.c_str(), 1);
      else
         unsetenv(mName.c_str());
   }

private:
   std::string mName, mOld;
   bool mHad = false;
};
} // namespace FmodEngineTest
