#pragma once

// SFXParameter: a named value that drives one property (its channel) of every source attached to
// it, so that one setting changes the volume, pitch or position of many sources at once. Every
// parameter lives in SFXParameterGroup under a unique internal name.

#include "console/simObject.h"
#include "core/util/signal.h"
#include "core/util/str.h"
#include "math/mPoint2.h"
#include "sfx/sfxCommon.h"

class SFXParameter;
typedef void (*SFXParameterUpdateHost)(SFXParameter* parameter);
extern "C" SFXParameterUpdateHost cbSFXParameter_onUpdate;

class SFXParameter : public SimObject
{
   typedef SimObject Parent;

public:
   DECLARE_CONOBJECT(SFXParameter);

   typedef SignalBaseT<void(SFXParameter*, SFXParameterEvent)> EventSignal;

   static void initPersistFields();

   bool onAdd() override;
   void onRemove() override;

   /// The member of SFXParameterGroup with that internal name, or null.
   static SFXParameter* find(StringTableEntry name);
   /// The channel of that name (letter case ignored); Volume for an unknown name.
   static SFXChannel channelByName(const char* name);
   static const char* channelName(SFXChannel channel);

   F32 getValue() const { return mValue; }
   const Point2F& getRange() const { return mRange; }
   SFXChannel getChannel() const { return mChannel; }
   F32 getDefaultValue() const { return mDefaultValue; }
   String getParameterName() const;

   void setValue(F32 value);
   void setRange(F32 minimum, F32 maximum);
   void setDefaultValue(F32 value);
   void setChannel(SFXChannel channel);
   void reset();
   /// Called by the sound system every parameter update: the script hook onUpdate.
   virtual void update();

   EventSignal& getEventSignal() { return mEventSignal; }

protected:
   F32 clampToRange(F32 value) const;

   static bool setValueField(void* object, void* address, const char* index, const char* value);
   static bool setRangeField(void* object, void* address, const char* index, const char* value);
   static bool setChannelField(void* object, void* address, const char* index, const char* value);
   static const char* getChannelField(void* object, void* address, const char* value);
   static bool setDefaultValueField(void* object, void* address, const char* index, const char* value);

   F32 mValue = 1.0f;
   Point2F mRange = Point2F(0.0f, 1.0f);
   SFXChannel mChannel = SFXChannelVolume;
   F32 mDefaultValue = 1.0f;
   String mDescription;
   EventSignal mEventSignal;
};
