#pragma once

// The unit datablock: everything a kind of unit is (weapon, ranges, speeds, animations, models).
// A SimObject that registers itself with the match manager when added.

#include "console/simObject.h"

class GamePlayerData : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(GamePlayerData);

   bool onAdd() override;
   void onRemove() override;

   /// Looked up by name in files rather than stored inline.
   bool isGlobalDB = false;
};
