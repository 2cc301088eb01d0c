/*
 * Keeps one clamped value per parameter and tells listeners through the event signal when it
 * changes. Script writes to the fields go through the same setters as C++ calls, so clamping and
 * events apply to both. The channel picks the range: a new channel brings its default range, which
 * in turn clamps the value and the default value. A parameter becomes findable once onAdd has
 * checked its internal name and put it into the parameter group, and it announces its own deletion
 * before it leaves the object system.
 */
#include "sfx/sfxParameter.h"
#include "sfx/sfxTypes.h"

#include "console/console.h"
#include "console/consoleCalls.h"
#include "console/consoleConstructor.h"
#include "console/consoleTypes.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/simSet.h"
#include "core/strings/internTable.h"
#include "core/strings/stringFunctions.h"
#include "math/mathTypes.h"

#include <cstdio>
#include <cstdlib>
#include <limits>

IMPLEMENT_CONOBJECT_FULL(SFXParameter, 0, AbstractClassRep::NetClassTypeNone, 0, "SFX",
                         "A sound channel value that can be bound to multiple sound sources.");
DefineSimCreateExport(SFXParameter);
SIM_REF_TYPE(SFXParameter);
ConsoleDocClass(SFXParameter, "A sound channel value that can be bound to multiple sound sources.");

// clang-format off
DefineSimCallbackSlot(SFXParameter, onUpdate, SFXParameterUpdateHost, (),
                      "Called when the sound system triggers an update on the parameter.\n"
                      "This occurs periodically during system operation.");
// clang-format on

namespace
{
// Indexed by channel number, so the order must follow the SFXChannel enumeration. The text is the
// script name and can differ from the enumerator: SFXChannelMinDistance is called
// "ReferenceDistance" here.
const char* const kChannelNames[SFXChannelCount] = {"Volume",
                                                    "Pitch",
                                                    "Priority",
                                                    "PositionX",
                                                    "PositionY",
                                                    "PositionZ",
                                                    "RotationX",
                                                    "RotationY",
                                                    "RotationZ",
                                                    "VelocityX",
                                                    "VelocityY",
                                                    "VelocityZ",
                                                    "ReferenceDistance",
                                                    "MaxDistance",
                                                    "ConeInsideAngle",
                                                    "ConeOutsideAngle",
                                                    "ConeOutsideVolume",
                                                    "Cursor",
                                                    "Status",
                                                    "User0",
                                                    "User1",
                                                    "User2",
                                                    "User3"};

// Used where a range has no practical limit. It is finite, so an infinite value is still cut by
// clampToRange.
const F32 kLargest = std::numeric_limits<F32>::max();

// Gives the range that setChannel installs when a parameter moves to a channel. It replaces a
// range set earlier, so a custom range has to be set after the channel.
Point2F defaultRange(SFXChannel channel)
{
   switch (channel)
   {
   case SFXChannelVolume:
   case SFXChannelConeOutsideVolume:
      return Point2F(0.0f, 1.0f);
   case SFXChannelPitch:
   case SFXChannelMinDistance:
   case SFXChannelMaxDistance:
   case SFXChannelCursor:
      return Point2F(0.0f, kLargest);
   case SFXChannelConeInsideAngle:
   case SFXChannelConeOutsideAngle:
      return Point2F(0.0f, 360.0f);
   case SFXChannelStatus:
      return Point2F(1.0f, 2.0f);
   // Priority, positions, rotations, velocities and the user channels land here and are limited in
   // neither direction.
   default:
      return Point2F(-kLargest, kLargest);
   }
}
} // namespace

// A linear search through the name table. Null is compared as an empty string, which matches no
// entry and so ends at Volume too.
SFXChannel SFXParameter::channelByName(const char* name)
{
   for (S32 i = 0; i < SFXChannelCount; i++)
      if (compareTextNoCase(kChannelNames[i], name ? name : "") == 0)
         return SFXChannel(i);
   return SFXChannelVolume;
}

const char* SFXParameter::channelName(SFXChannel channel)
{
   // The bounds check keeps a number outside the enumeration from indexing past the table; it
   // reads as an empty string.
   return channel >= 0 && channel < SFXChannelCount ? kChannelNames[channel] : "";
}

void SFXParameter::initPersistFields()
{
   REGISTER_FIELDS_ONCE(SFXParameter);
   beginFieldGroup("Sound");
   // The fields with a setter of their own are clamped and raise events when script writes them.
   // Plain registration, as for the description, stores the text directly and tells nobody.
   registerFieldWithAccessors("value", TypeF32, Offset(mValue, SFXParameter), &SFXParameter::setValueField,
                              &defaultFieldGetFn, "Current value of the audio parameter.");
   registerFieldWithAccessors("range", TypePoint2F, Offset(mRange, SFXParameter),
                              &SFXParameter::setRangeField, &defaultFieldGetFn,
                              "Permitted range for values of the parameter.");
   registerFieldWithAccessors(
       "channel", TypeSFXChannel, Offset(mChannel, SFXParameter), &SFXParameter::setChannelField,
       &SFXParameter::getChannelField,
       "Channel that the parameter controls.\nThis controls which property of the sources "
       "it is attached to the parameter controls.");
   registerFieldWithAccessors("defaultValue", TypeF32, Offset(mDefaultValue, SFXParameter),
                              &SFXParameter::setDefaultValueField, &defaultFieldGetFn,
                              "Value to which the parameter is initially set.");
   registerField("description", TypeRealString, Offset(mDescription, SFXParameter),
                 "Textual description of the parameter.\nPrimarily for use in the Audio Parameters "
                 "dialog of the editor to allow for easier identification of parameters.");
   endFieldGroup("Sound");
   Parent::initPersistFields();
}

bool SFXParameter::setValueField(void* object, void*, const char*, const char* value)
{
   // Text that does not start with a number reads as 0, which setValue then clamps. The value is
   // stored by this call, and false keeps the console from writing the raw text over it.
   static_cast<SFXParameter*>(object)->setValue(F32(std::atof(value ? value : "")));
   return false;
}

bool SFXParameter::setRangeField(void* object, void*, const char*, const char* value)
{
   // Preset to zero because sscanf leaves a number it cannot read untouched. "2 8" gives minimum 2
   // and maximum 8.
   Point2F range(0.0f, 0.0f);
   std::sscanf(value ? value : "", "%g %g", &range.x, &range.y);
   static_cast<SFXParameter*>(object)->setRange(range.x, range.y);
   return false;
}

bool SFXParameter::setChannelField(void* object, void*, const char*, const char* value)
{
   static_cast<SFXParameter*>(object)->setChannel(channelByName(value));
   return false;
}

const char* SFXParameter::getChannelField(void* object, void*, const char*)
{
   return channelName(static_cast<SFXParameter*>(object)->mChannel);
}

bool SFXParameter::setDefaultValueField(void* object, void*, const char*, const char* value)
{
   static_cast<SFXParameter*>(object)->setDefaultValue(F32(std::atof(value ? value : "")));
   return false;
}

SFXParameter* SFXParameter::find(StringTableEntry name)
{
   // The group is asked for only while the object system runs, so a lookup before start-up or
   // after shutdown yields null.
   SimGroup* group = Sim::isRunning() ? Sim::getSFXParameterGroup() : nullptr;
   if (!group || !name)
      return nullptr;
   // Internal names are string table entries, so the name is interned before the lookup. The cast
   // turns a group member of another class into null.
   return dynamic_cast<SFXParameter*>(group->findByInternalName(gInternTable->intern(name)));
}

bool SFXParameter::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The parameter starts from its default, so a "value" given while the object was being created
   // is replaced here. No event is raised.
   mValue = mDefaultValue;

   StringTableEntry name = getInternalName();
   if (!name || !name[0])
   {
      Con::errorPrintf("SFXParameter::onAdd - %i (%s): parameter object does not have a name", S32(getId()),
                       getName() ? getName() : "");
      return false;
   }
   // This check has to come before addObject below; afterwards the search would find this very
   // object and report it as a duplicate.
   if (find(name))
   {
      Con::errorPrintf("SFXParameter::onAdd - %i (%s): a parameter called '%s' already exists", S32(getId()),
                       getName() ? getName() : "", name);
      return false;
   }
   if (SimGroup* group = Sim::getSFXParameterGroup())
      group->addObject(this);
   return true;
}

void SFXParameter::onRemove()
{
   // Raised before the parent removes the object, so listeners can still use the parameter while
   // they let go of it.
   mEventSignal.raise(this, SFXParameterEvent_Deleted);
   Parent::onRemove();
}

String SFXParameter::getParameterName() const
{
   StringTableEntry name = getInternalName();
   return name ? String(name) : String();
}

// The maximum is applied first and the minimum last, so the minimum wins if the two are reversed.
// With range 0 to 1, 1.5 gives 1 and -2 gives 0. A NaN fails the first comparison and becomes the
// maximum.
F32 SFXParameter::clampToRange(F32 value) const
{
   F32 upper = value < mRange.y ? value : mRange.y;
   return mRange.x > upper ? mRange.x : upper;
}

void SFXParameter::setValue(F32 value)
{
   if (value == mValue)
      return;
   // Stored before the event, so a listener that calls getValue reads the new, clamped value.
   mValue = clampToRange(value);
   mEventSignal.raise(this, SFXParameterEvent_ValueChanged);
}

// Fits the current value and the default into the new range. Listeners hear of it only if the
// current value had to move: with value 0.5, a change from 0..1 to 0..2 is silent, while a change
// to 1..2 raises the value to 1 and sends the event.
void SFXParameter::setRange(F32 minimum, F32 maximum)
{
   if (minimum == mRange.x && maximum == mRange.y)
      return;
   mRange = Point2F(minimum, maximum);
   F32 clamped = clampToRange(mValue);
   if (clamped != mValue)
   {
      mValue = clamped;
      mEventSignal.raise(this, SFXParameterEvent_ValueChanged);
   }
   // Keeps the default inside the range as well, so a later reset finds a permitted value. A
   // change of the default alone raises no event.
   mDefaultValue = clampToRange(mDefaultValue);
}

void SFXParameter::setDefaultValue(F32 value)
{
   mDefaultValue = clampToRange(value);
}

void SFXParameter::setChannel(SFXChannel channel)
{
   if (channel == mChannel)
      return;
   mChannel = channel;
   F32 before = mValue;
   Point2F range = defaultRange(channel);
   setRange(range.x, range.y);
   // Listeners must hear of the new channel even if the value stays the same, and setRange raises
   // the event only for a changed value. Volume at 0.5 moved to Pitch keeps 0.5, so the event is
   // raised here; moved to Status it becomes 1, and setRange has already raised it.
   if (mValue == before)
      mEventSignal.raise(this, SFXParameterEvent_ValueChanged);
}

void SFXParameter::reset()
{
   if (mDefaultValue == mValue)
      return;
   mValue = clampToRange(mDefaultValue);
   mEventSignal.raise(this, SFXParameterEvent_ValueChanged);
}

void SFXParameter::update()
{
   // A host callback, when installed, replaces the script method. The script method is called only
   // on a registered object.
   if (cbSFXParameter_onUpdate)
      cbSFXParameter_onUpdate(this);
   else if (isProperlyAdded())
      Con::executeMethod0(this, "onUpdate");
}

DefineSimMethod(SFXParameter, getParameterName, String, (), , 2, 2, "() Get the name of the parameter.")
{
   return object->getParameterName();
}

DefineSimMethod(SFXParameter, reset, void, (), , 2, 2, "() Reset the parameter's value to its default.")
{
   object->reset();
}
