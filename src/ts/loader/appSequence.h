#pragma once

// The importer's animation clip and material, as the shape loader reads them.

#include "core/util/str.h"
#include "ts/tsShape.h"

class AppSequence
{
public:
   AppSequence() = default;
   AppSequence(const AppSequence&) = delete;
   AppSequence& operator=(const AppSequence&) = delete;
   virtual ~AppSequence() = default;

   /// Turns the clip's animation data on before sampling and off after it.
   virtual void activate(bool) {}
   virtual S32 triggerCount() { return 0; }
   virtual void triggerAt(S32, TSShape::Trigger& trigger) { trigger.state = 0; }
   virtual const char* sequenceName() { return "ambient"; }
   virtual F32 startTime() { return 0.0f; }
   virtual F32 endTime() { return 0.0f; }
   /// The shape sequence flags the importer knows (8 blend, 16 cyclic).
   virtual U32 sequenceFlags() { return 0; }
   virtual F32 priority() { return 5.0f; }
   virtual F32 blendReferenceTime() { return 0.0f; }

   /// Keyframes per second used when the loader samples the clip.
   S32 frameRate = 30;
};

class AppMaterial
{
public:
   AppMaterial() = default;
   AppMaterial(const AppMaterial&) = delete;
   AppMaterial& operator=(const AppMaterial&) = delete;
   virtual ~AppMaterial() = default;

   virtual String materialName() { return String("unnamed"); }
   virtual U32 materialFlags() { return flags; }
   virtual F32 reflectance() { return reflectanceValue; }

   U32 flags = 0;
   F32 reflectanceValue = 0.0f;
};
