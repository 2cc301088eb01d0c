/*
 * Each poll compares the source's play position with the trigger time, and the finished modifier
 * reports false.
 */
#include "sfx/sfxModifier.h"

#include "console/consoleCalls.h"
#include "sfx/sfxSource.h"

bool SFXOneShotModifier::update()
{
   if (mSource->_getPlayPosition() < mTriggerTime)
      return true;
   fire();
   return false;
}

void SFXMarkerModifier::fire()
{
   Con::executeMethod1(mSource, "onMarkerPassed", mMarkerName.chars());
}
