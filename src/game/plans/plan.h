#pragma once

// A unit's plan: its name, its unit and its edges with their order stacks. The edges, orders and
// their records are built on this object; here it is what encounters and units hold by counted
// reference.

#include "core/strings/internTable.h"
#include "core/util/refBase.h"
#include "platform/types.h"

class Plan : public StrongRefBase
{
public:
   /// "AIPotentialTurn" names the alert plan.
   StringTableEntry name = nullptr;
   S32 unitId = -1;
   /// Set on plans read from the leading split-plan list of old encounter files.
   U8 split = 0;
};
