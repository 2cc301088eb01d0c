// What signal orders add to the plan drawing: the link picture of signals above 9 and the places
// of the orders of each signal for the signal display. Main thread only.

#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/plans/orders/flowOrders.h"
#include "game/world/gamePlayer.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxTextureProfile.h"

void TAWOrder::layoutIcon(const Point2F&, const Point2F& iconPosition, const PlanExecInfo*)
{
   if (signal > 9 && !signalTextureAsked && GFXDevice::devicePresent() && !DedavudeZozoroz::isOffMainThread())
   {
      signalTextureAsked = true;
      GFXTexHandle picture(signalTexturePath(), &GFXDefaultStaticDiffuseProfile, "TAWOrder::layoutIcon");
      signalTexture = picture.get();
   }
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   const TurnState* state = manager ? manager->getTurnState() : nullptr;
   const GamePlayer* shown =
       state && manager->signalDisplayUnitId >= 0 ? state->findUnit(manager->signalDisplayUnitId) : nullptr;
   if (shown && (shown->team == 1 || shown->team == 2) && signal >= 0 && signal <= 8)
      manager->signalPositions[shown->team - 1][signal].push_back(iconPosition);
}
