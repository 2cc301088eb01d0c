// The plan editor's selected-waypoint effect and its fonts: display only, the simulation never
// reads them.

#include "console/console.h"
#include "core/strings/internTable.h"
#include "game/display/pfxEffectRegistry.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/plans/plan.h"
#include "game/plans/planEditor.h"
#include "game/world/gamePlayer.h"
#include "gfx/gFont.h"
#include "math/mMatrix.h"

// Hands the manager the effect for the selected waypoint. Without a unit or manager, or off the
// main thread, it returns before touching the effect already held.
void PlanEditor::updateSelectionEffect(const PlanSelection& selection)
{
   const GamePlayer* unit = selection.getUnit();
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   if (!unit || !manager || DedavudeZozoroz::isOffMainThread())
      return;
   // Only a time edge selected by itself qualifies: a selected order or aim handle rules it out,
   // as does switching waypoint walls off.
   const bool start = !selection.order && !selection.aimHandle && selection.edge &&
                      selection.edge->isTimeEdge() && gEnableWaypointWalls;
   PFXInstance* started = nullptr;
   PFXEffectRegistry* registry = manager->effectRegistry();
   // The sign test must precede the U32 cast, which would turn -1 into a huge index.
   if (start && registry && selectionEffect >= 0)
      started =
          registry->activateEffect(U32(selectionEffect), Plan::displayStyle(unit, selection.getPlan(), 0),
                                   true, 0, MatrixF(), Point3F(1.0f, 1.0f, 1.0f), -1.0f);
   // Runs even when nothing was started, so the manager then receives null.
   manager->setSelectionEffect(started);
}

void PlanEditor::registerSelectionEffect(PFXEffectRegistry& registry)
{
   selectionEffect = S32(registry.registerEffect(gInternTable->intern("WaypointOnSelectedFX"), false));
}

namespace
{
Resource<GFont> editorFont(U32 size)
{
   return GFont::acquire("Orbitron", size, Con::readVariable("$GUI::fontCacheDirectory"));
}
} // namespace

Resource<GFont> PlanEditor::largeFont()
{
   return editorFont(64);
}

Resource<GFont> PlanEditor::smallFont()
{
   return editorFont(24);
}

namespace
{
// The comma expression assigns the hook while this constant is initialised, then yields true.
const bool sSelectionEffectInstalled = (
    PlanEditor::smUpdateSelectionEffectHook = [](PlanEditor& editor, const PlanSelection& selection)
    { editor.updateSelectionEffect(selection); },
    true);
} // namespace
