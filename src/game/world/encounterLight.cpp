/*
 * Keeps a level light's settings and the polygon it lights, computing the polygon only when it is
 * needed. Moving or copying a light marks it dirty, and rebuild clears the mark after sweeping the
 * current terrain's edges. meshSize rebuilds a dirty light first, so its counts fit the present
 * position. Editor lights draw their colour and radius from the display generator, which leaves
 * the match generator untouched.
 */
#include "game/world/encounterLight.h"

#include "console/console.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/turnState.h"
#include "game/world/gameTerrain.h"

#include <cmath>

EncounterLight::EncounterLight()
    : material(gInternTable->intern("DefaultGameLightMaterial")),
      renderBin(gInternTable->intern("EncounterLightBin"))
{
}

EncounterLight::EncounterLight(const ColorF& lightColour, F32 lightRadius, bool lit) : EncounterLight()
{
   colour = lightColour;
   radius = lightRadius;
   startLit = lit;
   if (lit)
      fade = 1.0f;
}

EncounterLight::EncounterLight(const EncounterLight& other)
    : colour(other.colour), fade(other.fade), brightness(other.brightness), castsShadows(other.castsShadows),
      hardEdge(other.hardEdge), material(other.material), startLit(other.startLit), position(other.position),
      radius(other.radius), renderBin(other.renderBin), dirty(true), enabled(other.enabled)
{
}

void EncounterLight::setPosition(const Point2F& at)
{
   position = at;
   dirty = true;
}

void EncounterLight::rebuild(bool force)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   TurnState* state = manager ? manager->getTurnState() : nullptr;
   // Without a turn the light stays dirty, so a later call still does the work.
   if (!state || (!dirty && !force))
      return;
   visibility.build(position, radius,
                    castsShadows && state->terrain ? &state->terrain->outlineEdges : nullptr,
                    gRejectBackfacingLightSurfaces);
   dirty = false;
}

void EncounterLight::meshSize(U32& vertexCount, U32& indexCount)
{
   if (dirty)
      rebuild(false);
   // The output holds two points per triangle, the centre being shared: 10 points make 5 triangles
   // and 15 vertices.
   vertexCount = indexCount = visibility.output.size() / 2 * 3;
}

EncounterLight* EncounterLight::makeEditorLight(const Point2F& at)
{
   MRandomLCG& random = DedavudeZozoroz::displayGenerator();
   const ColorF colour = editorColour(random.next31() % 100U);
   const F32 radius = F32(200U + random.next31() % 50U);
   EncounterLight* light = new EncounterLight(colour, radius, false);
   light->setPosition(at);
   return light;
}

ColorF EncounterLight::editorColour(U32 roll)
{
   // Rolls 0 to 32, 33 to 65 and 66 to 99 give the three colours 33, 33 and 34 chances in a
   // hundred.
   if (roll < 33)
      return ColorF(0.04f, 0.05f, 0.84f, 0.5f);
   if (roll < 66)
      return ColorF(0.15f, 0.2f, 0.94f, 0.6f);
   return ColorF(0.35f, 0.4f, 1.0f, 0.7f);
}
