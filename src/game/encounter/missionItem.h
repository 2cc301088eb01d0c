#pragma once

// A mission item lying in the level or carried by a unit. Its orders and pick-up rules are written
// with the items; this file fixes its record and copy.

#include "game/world/objectBase.h"

class MissionItem : public ObjectBase
{
   typedef ObjectBase Parent;

public:
   MissionItem();
   void write(Stream& stream) const override;
   bool read(Stream& stream, S32 version) override;
   void copyTo(ObjectBase* other) const override;

   bool carried = false;
   S32 carrierId = -1;
   StringTableEntry cityItemName = nullptr;
   StringTableEntry itemName = nullptr;
   F32 activeFromTime = 0.0f;
   bool showInFog = false;
};
