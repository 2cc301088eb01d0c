#pragma once

// Modifiers: small objects a source owns and polls while it plays. The marker calls
// "onMarkerPassed" on its source once playback passes its position, and is then finished.

#include "core/util/str.h"
#include "platform/types.h"

class SFXSource;

class SFXModifier
{
public:
   explicit SFXModifier(SFXSource* source) : mSource(source) {}
   virtual ~SFXModifier() = default;
   /// True while the modifier wants to be polled again; false when it is finished.
   virtual bool update() = 0;

protected:
   SFXSource* mSource;
};

/// Fires once when the play position reaches the trigger time (seconds).
class SFXOneShotModifier : public SFXModifier
{
public:
   SFXOneShotModifier(SFXSource* source, F32 triggerTime) : SFXModifier(source), mTriggerTime(triggerTime) {}
   bool update() override;
   virtual void fire() = 0;

protected:
   F32 mTriggerTime;
};

class SFXMarkerModifier : public SFXOneShotModifier
{
public:
   SFXMarkerModifier(SFXSource* source, const String& name, F32 position)
       : SFXOneShotModifier(source, position), mMarkerName(name)
   {
   }
   void fire() override;

protected:
   String mMarkerName;
};
