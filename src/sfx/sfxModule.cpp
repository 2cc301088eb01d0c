#include "core/module.h"
#include "sfx/media/sfxVorbisStream.h"
#include "sfx/media/sfxWavStream.h"
#include "sfx/sfxInternal.h"
#include "sfx/sfxProvider.h"
#include "sfx/sfxSystem.h"

namespace
{
/// The engine module "SFX": the sound module's start-up creates the "SFX" read pool, registers the
/// sound file readers (".wav" before ".ogg") and lets the providers find their devices when the
/// provider registry is first read; its shutdown undoes that. The provider modules start before it
/// and stop after it. The sound system is made last and goes first; it runs ahead of "Sim" both
/// ways, so that its sources are deleted while the object system still runs.
class SFXModule : public Module
{
public:
   SFXModule()
   {
      addDependency(ModeInitialize, DependencyBefore, "Sim");
      addDependency(ModeShutdown, DependencyBefore, "Sim");
   }
   const char* moduleName() const override { return "SFX"; }
   void initialize() override
   {
      SFXInternal::createThreadPool();
      SFXFileStream::registerExtension(".wav", &SFXWavStream::create);
      SFXFileStream::registerExtension(".ogg", &SFXVorbisStream::create);
      SFXProvider::deferInitAllProviders();
      SFXSystem::init();
   }
   void shutdown() override
   {
      SFXFileStream::unregisterExtension(".wav");
      SFXFileStream::unregisterExtension(".ogg");
      SFXSystem::shutdown();
      SFXProvider::cancelPendingInit();
      SFXInternal::destroyThreadPool();
   }
};
SFXModule gSFXModule;
} // namespace
