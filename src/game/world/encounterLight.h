#pragma once

// A light of the level, kept as data: the encounter file stores it and the display draws it.

#include "core/strings/internTable.h"
#include "math/mColor.h"
#include "math/mPoint2.h"

struct EncounterLight
{
   EncounterLight();

   Point2F position;
   ColorF colour = ColorF(1.0f, 1.0f, 1.0f, 1.0f);
   F32 radius = 300.0f;
   StringTableEntry material = nullptr;
   StringTableEntry renderBin = nullptr;
   bool flagA = false;
   bool flagB = false;
   F32 scalar = 0.0f;
   /// Set when a terrain is copied: 1 once the match has started, else 0.
   F32 lightValue = 0.0f;
   /// The lit area must be rebuilt before the light is next drawn.
   bool needsRebuild = true;
   /// Off while a locked fog holds the light.
   bool enabled = true;

   /// The colour of a light the level editor adds, picked by a roll of 0 to 99.
   static ColorF editorColour(U32 roll);
};
