// What signal orders add to the plan drawing: the link picture of signals above 9 and the places
// of the orders of each signal for the signal display. Main thread only.

#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/plans/orders/flowOrders.h"
#include "game/world/gamePlayer.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxTextureProfile.h"

namespace
{
/// The signal order's part of the plan drawing (TAWOrder::layoutIcon).
void layoutSignalOrderIcon(TAWOrder& order, const Point2F& iconPosition)
{
   if (order.signal > 9 && !order.signalTextureAsked && GFXDevice::devicePresent() &&
       !DedavudeZozoroz::isOffMainThread())
   {
      order.signalTextureAsked = true;
      GFXTexHandle picture(order.signalTexturePath(), &GFXDefaultStaticDiffuseProfile,
                           "TAWOrder::layoutIcon");
      order.signalTexture = picture.get();
   }
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   const TurnState* state = manager ? manager->getTurnState() : nullptr;
   const GamePlayer* shown =
       state && manager->signalDisplayUnitId >= 0 ? state->findUnit(manager->signalDisplayUnitId) : nullptr;
   if (shown && (shown->team == 1 || shown->team == 2) && order.signal >= 0 && order.signal <= 8)
      manager->signalPositions[shown->team - 1][order.signal].push_back(iconPosition);
}

const bool sSignalOrderInstalled = (TAWOrder::smLayoutIconHook = layoutSignalOrderIcon, true);
} // namespace
