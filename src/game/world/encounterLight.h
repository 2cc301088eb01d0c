#pragma once

// A flat light of the level: a point of the game plane with a colour, a radius and a material. The
// encounter file stores it; what it lights is its visibility polygon against the walls' outline
// edges, which the display meshes as a fan and draws in the light bin.

#include "core/strings/internTable.h"
#include "game/world/lightVisibility.h"
#include "math/mColor.h"
#include "math/mPoint2.h"
#include "math/mPoint3.h"

struct EncounterLight;
struct GFXVertexPCT;

/// Where one light's triangles sit in a level geometry's light arrays.
struct LightDraw
{
   S32 startVertex = 0;
   S32 startIndex = 0;
   U32 vertexCount = 0;
   U32 triangleCount = 0;
   Point3F boundsMin;
   Point3F boundsMax;
   S32 materialIndex = -1;
   EncounterLight* light = nullptr;
   F32 x = 0.0f;
   F32 y = 0.0f;
   F32 z = 0.0f;
   U8 bin = 0;
   S32 lightIndex = -1;
};

struct EncounterLight
{
   EncounterLight();
   EncounterLight(const ColorF& colour, F32 radius, bool startLit);
   /// Copies the settings; the copy's visibility starts empty and it is dirty.
   EncounterLight(const EncounterLight& other);
   EncounterLight& operator=(const EncounterLight&) = delete;

   void setPosition(const Point2F& at);
   bool isEnabled() const { return enabled; }
   /// Recomputes the visibility polygon against the current terrain's outline edges when dirty or
   /// forced; nothing without a current turn state.
   void rebuild(bool force);
   /// Both counts are three per visible triangle; rebuilds first when dirty.
   void meshSize(U32& vertexCount, U32& indexCount);

   // Display side (encounterLightDisplay.cpp).
   /// The per-frame step: the fade rises, the debug lines of "$gde" are queued, a dirty light
   /// rebuilds.
   void update();
   /// Writes the fan (centre, then each visible pair) into the destinations.
   LightDraw fillMesh(GFXVertexPCT* vertices, U16* indices);
   void debugDraw(bool forced);

   /// The colour of a light the level editor adds, picked by a roll of 0 to 99.
   static ColorF editorColour(U32 roll);
   /// A light the level editor adds at the point: one of the three editor colours and a radius of
   /// 200 to 249, both drawn from the display generator; not lit at the start.
   static EncounterLight* makeEditorLight(const Point2F& at);

   /// Kept and saved; the light mesh takes the match's light colour instead.
   ColorF colour = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   /// Fade-in level 0..1.
   F32 fade = 0.0f;
   /// Divides the texture-coordinate gradient: a brighter light spreads its falloff further.
   F32 brightness = 1.0f;
   /// Without shadows the walls are left out of the sweep and the light fills its disc.
   bool castsShadows = true;
   /// Kept and saved; the display does not read it.
   bool hardEdge = false;
   LightVisibility visibility;
   StringTableEntry material = nullptr;
   bool startLit = false;
   Point2F position;
   F32 radius = 300.0f;
   /// The custom render bin the light draws in.
   StringTableEntry renderBin = nullptr;
   /// The visibility must be recomputed.
   bool dirty = true;
   /// Off while a locked fog holds the light.
   bool enabled = true;
};
