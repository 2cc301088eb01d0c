#pragma once

// The FMOD provider over the stand-in, for tests: a library folder made of links to the staged
// stand-in libraries (one folder per arrangement), the stand-in's control face, and a provider
// that loads from that folder.

#include "console/consoleTestSupport.h"
#include "sfx/fmod/sfxFMODDevice.h"
#include "sfx/fmod/sfxFMODProvider.h"
#include "standins/fmod/fmodStandinLibrary.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <unistd.h>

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
   return VL2_FMOD_INCOMPLETE_EVENT_LIBRARY;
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
} // namespace FmodEngineTest
