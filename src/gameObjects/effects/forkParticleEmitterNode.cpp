#include "gameObjects/effects/forkParticleEmitterNode.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/strings/internTable.h"
#include "core/volume.h"
#include "forkParticle.h"
#include "game/encounter/gameCoordinates.h"
#include "psbReader.h"

#include <cstring>

IMPLEMENT_CO_NETOBJECT_V1(ForkParticleEmitterNode);
SIM_REF_TYPE(ForkParticleEmitterNode);
DefineSimCreateExport(ForkParticleEmitterNode);
ConsoleDocClass(ForkParticleEmitterNode,
                "@brief Runs one particle kit effect in one of the kit's three particle systems.");

ForkParticleEmitterNode::ForkParticleEmitterNode()
{
   // Each side runs its own particles.
   removeNetFlags(Ghostable | ScopeAlways);
   addNetFlags(IsGhost);
}

ForkParticleEmitterNode::ForkParticleEmitterNode(const ForkTextureSource* textures)
    : ForkParticleEmitterNode()
{
   mTextures = textures;
}

ForkParticleEmitterNode::~ForkParticleEmitterNode()
{
   releaseSystem();
}

void ForkParticleEmitterNode::initPersistFields()
{
   registerField("effectName", TypeString, Offset(mEffectName, ForkParticleEmitterNode),
                 "The effect file's name, without folder or extension.");
   registerField("particleZone", TypeS32, Offset(mParticleZone, ForkParticleEmitterNode),
                 "The particle system the effect runs in, 0 to 2.");
   registerField("waitUntilStop", TypeBool, Offset(mWaitUntilStop, ForkParticleEmitterNode),
                 "Stopping lets the live particles finish.");
   registerField("startsActive", TypeBool, Offset(mStartsActive, ForkParticleEmitterNode),
                 "Starts when added.");
   registerField("glow", TypeBool, Offset(mGlow, ForkParticleEmitterNode), "Draws into the glow buffer.");
   registerField("renderInReflections", TypeBool, Offset(mRenderInReflections, ForkParticleEmitterNode),
                 "Draws in reflections.");
   registerField("emissionGain", TypeF32, Offset(mEmissionGain, ForkParticleEmitterNode),
                 "Brightness factor.");
   Parent::initPersistFields();
}

bool ForkParticleEmitterNode::onAdd()
{
   if (!Parent::onAdd())
      return false;
   mObjBox = Box3F(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f));
   updateWorldBounds();
   attachToScene();
   // The system is made ready here; it emits once started at a place.
   if (mEffectName && mEffectName[0])
      restart();
   return true;
}

void ForkParticleEmitterNode::onRemove()
{
   releaseSystem();
   detachFromScene();
   Parent::onRemove();
}

void ForkParticleEmitterNode::setEffectName(const char* name)
{
   mEffectName = gInternTable->intern(name ? name : "");
}

String ForkParticleEmitterNode::effectPath(const char* name)
{
   return String("core/art/ForkResourcesUni64/") + String(name ? name : "") + String(".psb");
}

std::shared_ptr<const FrkEffect> ForkParticleEmitterNode::loadEffect(StringTableEntry name)
{
   if (!name || !name[0])
      return nullptr;
   if (auto known = FrkDataServer::instance().findEffect(name))
      return known;
   // Names come from prefabs and scripts: they stay inside the effect folder.
   if (std::strstr(name, "..") || std::strchr(name, ':') || name[0] == '/' || name[0] == '\\')
   {
      Con::errorPrintf("ForkParticleEmitterNode::loadEffect - effect name refused: %s", name);
      return nullptr;
   }
   const Korvex::Path path(effectPath(name));
   void* bytes = nullptr;
   U32 size = 0;
   if (Korvex::FS::readWholeFileUpTo(path, PsbEffectData::MaxFileBytes, bytes, size) !=
       Korvex::FS::WholeFileRead::Read)
   {
      Con::errorPrintf("ForkParticleEmitterNode::loadEffect - cannot read %s", effectPath(name).chars());
      return nullptr;
   }
   std::string error;
   auto effect = FrkDataServer::instance().loadEffect(name, bytes, size, error);
   delete[] static_cast<U8*>(bytes);
   if (!effect)
      Con::errorPrintf("ForkParticleEmitterNode::loadEffect - %s: %s", effectPath(name).chars(),
                       error.c_str());
   return effect;
}

void ForkParticleEmitterNode::releaseSystem()
{
   if (!mSystem)
      return;
   if (FrkParticleSystem* system = FrkParticleSystem::global(mSystem->systemIndex()))
      system->destroyInstance(mSystem);
   mSystem = nullptr;
}

void ForkParticleEmitterNode::restart()
{
   releaseSystem();
   FrkParticleSystem* system = FrkParticleSystem::global(mParticleZone);
   if (!system)
      return;
   mSystem = system->createInstance(loadEffect(mEffectName));
}

void ForkParticleEmitterNode::stop()
{
   releaseSystem();
}

void ForkParticleEmitterNode::stopOrWindDown()
{
   if (mWaitUntilStop && mSystem)
      mSystem->stopEmitting();
   else
      stop();
}

bool ForkParticleEmitterNode::windDown()
{
   if (!mWaitUntilStop || !mSystem || mSystem->isFinished())
      return true;
   mSystem->stopEmitting();
   return false;
}

bool ForkParticleEmitterNode::startAtTransform()
{
   if (!mSystem)
      return false;
   Point3F scale = getScale();
   if (mUseRenderScale)
   {
      const Point3F encounter = getEncounterRenderScale();
      scale = Point3F(scale.x * encounter.x, scale.y * encounter.y, scale.z * encounter.z);
   }
   const F32 scales[3] = {scale.x, scale.y, scale.z};
   F32 matrix[16];
   for (U32 i = 0; i < 16; i++)
      matrix[i] = transformRef()[i];
   return mSystem->start(matrix, scales);
}

bool ForkParticleEmitterNode::hasFinished() const
{
   return !mSystem || mSystem->isFinished();
}

GFXTexHandle ForkParticleEmitterNode::findTexture(const char* name) const
{
   return mTextures ? mTextures->findTexture(name) : GFXTexHandle();
}
