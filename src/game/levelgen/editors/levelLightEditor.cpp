/*
 * Lets the designer pick, move, resize, create, copy and delete the lights of the current terrain
 * in the plan view. A press picks a light or the range knob of the selected one, a drag changes
 * position or radius, and the release lays out the handles and rebuilds the light. The terrain's
 * list decides which lights exist, so the selection is checked against it through getSelectedLight
 * before use. Selecting calls a script that may delete the editor, so methods that still need the
 * editor afterwards look at selectLight's result first.
 */
#include "game/levelgen/editors/levelLightEditor.h"

#include "console/console.h"
#include "game/encounter/gameCoordinates.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/world/encounterLight.h"
#include "game/world/gameTerrain.h"
#include "gfx/gfxDevice.h"
#include "gfx/sim/debugDrawer.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace
{
using Colours::kWhite;
using Colours::kRed;

/// "%.9g" of a value, for the script calls.
struct NumberText
{
   // Nine significant digits are enough to read the same F32 back. The longest such text, with
   // sign, point and exponent, fits the 32 characters easily.
   explicit NumberText(F32 value) { std::snprintf(text, sizeof(text), "%.9g", F64(value)); }
   char text[32];
};

// Accepts null, so a caller can hand over currentTerrain() unchecked.
void takeNewTerrainRevision(GameTerrain* terrain)
{
   if (terrain)
      terrain->takeNewRevision();
}

// The line runs from the centre towards smaller y and ends on the circle, at the point where the
// range knob of a selected light is centred.
void drawLightMarks(DebugDrawer& drawer, const EncounterLight& light, const ColorF& colour)
{
   const Point3F centre = gameToWorldCoordFrom2D(light.position, true);
   drawer.drawRing(centre, light.radius * 0.1f, colour);
   drawer.drawLine(centre,
                   gameToWorldCoordFrom2D(Point2F(light.position.x, light.position.y - light.radius), true),
                   colour);
}
} // namespace

// Looked up on each call and not kept, since manager, turn state and terrain may each be missing
// or replaced between two events.
GameTerrain* LevelLightEditor::currentTerrain()
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   return state ? state->terrain.get() : nullptr;
}

// Compares addresses only and does not read the light, so it may be asked about a pointer whose
// light has already been freed. No terrain, a null light and an unlisted light all give -1.
S32 LevelLightEditor::lightIndex(const EncounterLight* light)
{
   GameTerrain* terrain = currentTerrain();
   if (!light || !terrain)
      return -1;
   for (S32 i = 0; i < S32(terrain->lights.size()); i++)
      if (terrain->lights[i] == light)
         return i;
   return -1;
}

// A light at (100, 100) with radius 50 gives the square at (50, 50) with sides of 100.
RectF LevelLightEditor::lightSquare(const EncounterLight& light)
{
   return RectF(light.position.x - light.radius, light.position.y - light.radius, 2.0f * light.radius,
                2.0f * light.radius);
}

EncounterLight* LevelLightEditor::getSelectedLight()
{
   // A light deleted by a script or left behind by a rewind to the turn start is no longer listed.
   if (selectedLight && lightIndex(selectedLight) < 0)
      selectedLight = nullptr;
   return selectedLight;
}

// The script gets the index in the terrain's list, so a new light has to be listed before it is
// selected; -1 reports that nothing is selected. False means the callback deleted the editor.
bool LevelLightEditor::selectLight(EncounterLight* light)
{
   selectedLight = light;
   char index[16];
   std::snprintf(index, sizeof(index), "%d", lightIndex(light));
   return raiseCallback("onLightSelected", index);
}

// --- handles -----------------------------------------------------------------------------------------

void LevelLightEditor::setElementRect(RectF& rect)
{
   // With a light selected the caller's rectangle is overwritten by the light's square, so handles
   // and light cannot drift apart.
   if (EncounterLight* light = getSelectedLight())
      rect = lightSquare(*light);
   Parent::setElementRect(rect);
   const F64 knobX = F64(rect.point.x) + F64(rect.extent.x) * 0.5 - 8.0;
   const F64 knobY = F64(rect.point.y) - 8.0;
   // Has to follow the base's layout, which fills the handle rectangles itself. For the square at
   // (50, 50) with sides of 100 the knob is at (92, 42) and 16 by 16, so it is centred on the
   // middle of the top side.
   handleRects[kRangeKnob] = RectF(F32(knobX), F32(knobY), 16.0f, 16.0f);
   elementRect = rect;
}

S32 LevelLightEditor::hitTestHandle(const Point2F& point)
{
   // The knob goes first because its lower half lies within the light's circle and would otherwise
   // count as the inside.
   if (rectContains(handleRects[kRangeKnob], point))
      return kRangeKnob;
   if (EncounterLight* light = getSelectedLight())
      if ((point - light->position).len() <= light->radius)
         return HandleInside;
   return HandleNone;
}

// --- mouse -------------------------------------------------------------------------------------------

void LevelLightEditor::onMouseDown(S32 button, const Point2F& point)
{
   dragged = false;
   pressPoint = point;
   accumulatedDrag.set(0.0f, 0.0f);
   if (button != LeftButton)
      return;
   if (getSelectedLight())
   {
      // Only a hit on the selected light's knob ends the press here. Any other hit goes on to the
      // picking below, which may choose a different light.
      activeHandle = hitTestHandle(point);
      if (activeHandle == kRangeKnob)
         return;
   }
   GameTerrain* terrain = currentTerrain();
   Vector<EncounterLight*> candidates;
   if (terrain)
      for (EncounterLight* light : terrain->lights)
         if ((point - light->position).len() <= std::max(8.0f, light->radius))
            candidates.push_back(light);
   if (candidates.empty())
   {
      if (getSelectedLight())
         selectLight(nullptr);
      return;
   }
   // The smallest light under the cursor wins, so a small light inside a large one can be picked.
   std::stable_sort(candidates.begin(), candidates.end(),
                    [](const EncounterLight* a, const EncounterLight* b) { return a->radius < b->radius; });
   // On false the editor is gone, and setting activeHandle would write to it.
   if (!selectLight(candidates[0]))
      return;
   activeHandle = HandleInside;
}

void LevelLightEditor::onMouseDragged(S32 button, const Point2F& point, const Point2F& step)
{
   dragged = true;
   lastDragPoint = point;
   if (button == RightButton)
   {
      const NumberText x(point.x), y(point.y), dx(step.x), dy(step.y);
      const char* argv[] = {x.text, y.text, dx.text, dy.text};
      raiseGlobal("rightMouseDragged", 4, argv);
      return;
   }
   EncounterLight* light = getSelectedLight();
   if (!light)
      return;
   if (activeHandle == HandleInside)
      light->position += step;
   else if (activeHandle == kRangeKnob)
      light->radius -= step.y;
   if (light->radius < 0.0f)
      light->radius = 0.0f;
   RectF square = lightSquare(*light);
   setElementRect(square);
   light->dirty = true;
   takeNewTerrainRevision(currentTerrain());
}

void LevelLightEditor::onMouseUp(S32 button, const Point2F&)
{
   // Runs for the release of any button while a light is selected. After a press that picked a new
   // light, this is where the handles are laid out around it.
   if (EncounterLight* light = getSelectedLight())
   {
      RectF square = lightSquare(*light);
      setElementRect(square);
      light->rebuild(true);
   }
   if (button == RightButton && !dragged)
      raiseGlobal("openRightClickMenu", 0, nullptr);
}

// --- the script commands --------------------------------------------------------------------------------

void LevelLightEditor::createNewLight(F32 x, F32 y, F32 w, F32 h)
{
   GameTerrain* terrain = currentTerrain();
   if (!terrain)
   {
      Con::errorPrintf("LevelLightEditor::createNewLight - no level is loaded");
      return;
   }
   EncounterLight* light = new EncounterLight();
   light->position.set(x + w * 0.5f, y + h * 0.5f);
   light->radius = h < 0.0f ? 0.0f : h;
   // Listed before selectLight, which would otherwise report -1 and whose choice getSelectedLight
   // would drop.
   terrain->lights.push_back(light);
   takeNewTerrainRevision(terrain);
   light->rebuild(true);
   selectLight(light);
}

void LevelLightEditor::deleteSelectedLight()
{
   EncounterLight* light = getSelectedLight();
   if (!active || !light)
      return;
   // Needs no null check: getSelectedLight returns a light only when it stands in the current
   // terrain's list.
   GameTerrain* terrain = currentTerrain();
   // Goes backwards so that erasing an entry does not shift the ones still to be visited.
   for (S32 i = S32(terrain->lights.size()) - 1; i >= 0; i--)
      if (terrain->lights[i] == light)
         terrain->lights.erase(U32(i));
   // The light is out of the list: it is freed whatever the script does with the editor.
   selectLight(nullptr);
   delete light;
}

void LevelLightEditor::duplicateObjects()
{
   EncounterLight* light = getSelectedLight();
   if (!active || !light)
      return;
   GameTerrain* terrain = currentTerrain();
   EncounterLight* copy = new EncounterLight(*light);
   terrain->lights.push_back(copy);
   takeNewTerrainRevision(terrain);
   selectLight(copy);
}

// --- activation --------------------------------------------------------------------------------------------

void LevelLightEditor::onActivated()
{
   active = true;
   boxSelecting = false;
   rotateMode = false;
   // The selection is cleared before the rewind in enterLevelEditing, which can leave the old
   // light unlisted. If the script deletes the editor here, level editing is not entered at all.
   if (!selectLight(nullptr))
      return;
   enterLevelEditing();
   raiseCallback("onActivated");
}

void LevelLightEditor::onDeactivated()
{
   active = false;
   boxSelecting = false;
   rotateMode = false;
   if (!selectLight(nullptr))
      return;
   // When the editor is deactivated by its deletion, the raise functions answer true without a
   // script, so the edits are still made the turn start.
   leaveLevelEditing();
   raiseCallback("onDeactivated");
}

// --- drawing -------------------------------------------------------------------------------------------

void LevelLightEditor::render(ObjectRenderInst*, SceneRenderState*, MatInstance*)
{
   std::optional<GFXMatrixStateGuard> saved;
   if (GFXDevice::get())
      saved.emplace();
   GameTerrain* terrain = currentTerrain();
   if (!terrain)
      return;
   DebugDrawer& drawer = *DebugDrawer::instance();
   EncounterLight* selected = getSelectedLight();
   for (const EncounterLight* light : terrain->lights)
   {
      // The selected light is left for the end, so that its red marks are drawn after all the
      // white ones.
      if (light == selected)
         continue;
      drawLightMarks(drawer, *light, kWhite);
      drawer.drawBoxEdges(gameToWorldCoordFrom2D(light->position - Point2F(8.0f, 8.0f), true),
                          gameToWorldCoordFrom2D(light->position + Point2F(8.0f, 8.0f), true), kWhite);
   }
   if (!selected)
      return;
   drawLightMarks(drawer, *selected, kRed);
   // Drawn from the rectangle that hitTestHandle tests, so the box shows the area that can be
   // grabbed.
   const RectF& knob = handleRects[kRangeKnob];
   const Point2F a = gameToWorldCoord2D(knob.point, true);
   const Point2F b = gameToWorldCoord2D(knob.point + knob.extent, true);
   drawer.drawBoxEdges(Point3F(a.x, a.y, 0.01f), Point3F(b.x, b.y, 0.01f), kRed);
}
