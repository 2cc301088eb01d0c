#pragma once

// Sound for the GUI tests: the sound system on its null device, the game's own sound objects with
// the denied sound's file, and the names of the tracks playing once.

#include "console/simSet.h"
#include "sfx/media/sfxWavStream.h"
#include "sfx/null/sfxNullProvider.h"
#include "sfx/sfxFileStream.h"
#include "sfx/sfxSource.h"
#include "sfx/sfxSystem.h"
#include "sfx/sfxTrack.h"
#include "support/testPaths.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace GuiTest
{
struct NullSound
{
   NullSound()
   {
      SFXFileStream::registerExtension(".wav", &SFXWavStream::create);
      provider.init();
      SFXSystem::init();
      ok = SFXSystem::getSingleton()->createDevice("Null", "SFX Null Device", false, 8, true);
   }
   ~NullSound()
   {
      SFXSystem::shutdown();
      SFXFileStream::unregisterExtension(".wav");
   }
   SFXNullProvider provider;
   bool ok = false;
};

/// The game's audio script and the denied sound's file, copied into the game folder at 'gameRoot'
/// (a native path); the script's text to evaluate, empty when it could not be read.
inline std::string gameAudioScript(const std::string& gameRoot)
{
   const std::string source = VL2Test::sourcePath("/game/");
   std::filesystem::create_directories(gameRoot + "/core/art/sound");
   std::filesystem::copy_file(source + "core/art/sound/inputDenied.wav",
                              gameRoot + "/core/art/sound/inputDenied.wav",
                              std::filesystem::copy_options::overwrite_existing);
   std::ifstream audio(source + "core/scripts/audio.cs");
   return std::string((std::istreambuf_iterator<char>(audio)), std::istreambuf_iterator<char>());
}

/// The names of the tracks of the sources playing once.
inline std::vector<std::string> playedOnceNames()
{
   std::vector<std::string> names;
   SimSet* sources = Sim::getSFXSourceSet();
   for (U32 i = 0; sources && i < sources->size(); i++)
      if (SFXSource* played = dynamic_cast<SFXSource*>(sources->at(i)))
         if (SFXSystem::getSingleton()->isPlayOnce(played) && played->getTrack())
            names.push_back(played->getTrack()->getName());
   return names;
}
} // namespace GuiTest
