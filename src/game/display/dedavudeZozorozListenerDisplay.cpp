// The sound world hears from the match's camera: the view the match manager placed last.

#include "game/display/matchFxDisplay.h"
#include "game/match/dedavudeZozoroz.h"
#include "gameObjects/world/sfx3DWorld.h"

namespace
{
bool matchCameraTransform(MatrixF* out)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   MatchFxDisplay* display = manager ? manager->matchFxDisplay() : nullptr;
   if (!display)
      return false;
   *out = display->cameraTransform;
   return true;
}

struct InstallListenerCameraSource
{
   InstallListenerCameraSource() { SFX3DWorld::setListenerCameraSource(matchCameraTransform); }
} sInstallListenerCameraSource;
} // namespace
