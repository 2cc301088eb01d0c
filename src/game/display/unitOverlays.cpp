#include "game/display/unitOverlays.h"

#include "console/console.h"
#include "core/strings/internTable.h"
#include "game/display/ostrimPlayerObject.h"
#include "game/display/pfxEffectPool.h"
#include "game/display/pfxEffectRegistry.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/world/gamePlayer.h"
#include "gfx/gFont.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "math/mMatrix.h"
#include "platform/threads/thread.h"

#include <cstdio>
#include <cstdlib>

namespace
{
/// The face the world labels are drawn in; the resource manager keeps it once loaded.
Resource<GFont> labelFont()
{
   return GFont::acquire("Arial", 14, GFont::cacheDirectory().chars());
}
} // namespace

String lastSeenLabelText(const GamePlayer& unit, const DedavudeZozoroz& manager)
{
   if (!unit.alive || unit.deactivated || unit.sighted || unit.lastSeenTime < 0.0f || manager.visMode == 6)
      return String();
   char text[64];
   std::snprintf(text, sizeof(text), "LAST SEEN: %2.2fs AGO",
                 double((manager.playbackTime - unit.lastSeenTime) * 0.001f));
   return String(text);
}

bool drawBoxedText(const char* text, const Point3F& position)
{
   GFXDevice* device = GFXDevice::get();
   if (!gRenderBoxedLetters || !device || !text || !text[0])
      return false;
   Resource<GFont> font = labelFont();
   if (!font.getPointer())
      return false;
   MatrixF world;
   world.scale(Point3F(0.02f, -0.02f, 1.0f));
   world.setPosition(position);
   device->pushWorldMatrix();
   device->multiplyWorld(world);
   device->drawUtilOnDemand()->drawTextString(font.getPointer(), Point2I(0, 0), text);
   device->popWorldMatrix();
   return true;
}

bool setPlayerMuzzleEffect(S32 unitId, const char* effectName, F32 emissionGain, F32 scale, F32 lifetime)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   GamePlayer* unit = state ? state->findUnit(unitId) : nullptr;
   OstrimPlayerObject* model = unitModelOf(unit);
   PFXEffectRegistry* registry = manager ? manager->effectRegistry() : nullptr;
   if (!unit || !model || !registry || !isMainThread())
      return false;
   const StringTableEntry name = gInternTable->intern(effectName ? effectName : "");
   U32 index = registry->findEffect(name);
   if (index == PFXEffectRegistry::NoEffect)
      index = registry->registerEffect(name, false);
   const MatrixF muzzle = model->mountTransformWorld(2, true);
   PFXInstance* instance =
       registry->activateEffect(index, 30, false, 0, muzzle, Point3F(scale, scale, scale), lifetime);
   attachHandle(model->muzzleHandle, instance);
   if (!instance)
      return true;
   for (const SimObjectPtr<ForkParticleEmitterNode>& emitter : instance->emitters)
      if (ForkParticleEmitterNode* node = emitter.get())
      {
         node->setEmissionGain(emissionGain >= 0.0f ? emissionGain : node->defaultEmissionGain());
         node->setWaitUntilStop(true);
      }
   instance->pendingRounds++;
   return true;
}

ConsoleFunction(setPlayerMuzzleEffect, void, 3, 6, "")
{
   const F32 gain = argc > 3 ? F32(std::atof(argv[3])) : 1.0f;
   const F32 scale = argc > 4 ? F32(std::atof(argv[4])) : 1.0f;
   const F32 lifetime = argc > 5 ? F32(std::atof(argv[5])) : -1.0f;
   setPlayerMuzzleEffect(std::atoi(argv[1]), argv[2], gain, scale, lifetime);
}
