// The script face of TimeOfDay: its class, types, fields and methods.

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "environment/timeOfDay.h"

#include <cstdlib>

IMPLEMENT_CO_NETOBJECT_V1(TimeOfDay);
SIM_REF_TYPE(TimeOfDay);
DefineSimCreateExport(TimeOfDay);
ConsoleDocClass(TimeOfDay,
                "@brief Environmental object that triggers a day/night cycle in level.\n\n"
                "@note TimeOfDay only works in Advanced Lighting with a Sub object or ScatterSky\n\n"
                "@tsexample\n"
                "new TimeOfDay(LevelDayCycle)\n"
                "{\n"
                "   axisTilt = \"23.44\";\n"
                "   dayLength = \"300\";\n"
                "   startTime = \"0.25\";\n"
                "   time = \"0.25\";\n"
                "   play = \"true\";\n"
                "   azimuthOverride = \"0\";\n"
                "   dayScale = \"1\";\n"
                "   nightScale = \"1.5\";\n"
                "};\n"
                "@endtsexample\n");

namespace
{
// Field setters get the object as a void pointer to its ConsoleObject part, so the cast goes back
// through that type; casting straight to TimeOfDay would skip any pointer adjustment between the
// two.
TimeOfDay* timeOfDayOf(void* object)
{
   return static_cast<TimeOfDay*>(static_cast<ConsoleObject*>(object));
}

// The setters store the value themselves and answer false, so the text is not stored again.
bool setDayLengthField(void* object, void*, const char*, const char* value)
{
   // Null, empty or wordy text reads as 0, and 0 leaves the old length in place: "300" stores 300
   // and marks the orbit, "abc" changes nothing.
   const F32 seconds = F32(std::strtod(value ? value : "", nullptr));
   if (seconds != 0.0f)
   {
      TimeOfDay* day = timeOfDayOf(object);
      day->mDayLength = seconds;
      day->markDirtyBits(TimeOfDay::OrbitMask);
   }
   return false;
}

bool setTimeField(void* object, void*, const char*, const char* value)
{
   // Goes through setTimeOfDay so that the field wraps as the method does: "-0.25" is stored as
   // 0.75. Text without a number reads as 0 and so sets the time to 0, while "nan" is parsed as
   // such and refused there.
   timeOfDayOf(object)->setTimeOfDay(F32(std::strtod(value ? value : "", nullptr)));
   return false;
}

bool setPlayField(void* object, void*, const char*, const char* value)
{
   timeOfDayOf(object)->setPlay(Con::textToBool(value ? value : ""));
   return false;
}
} // namespace

void TimeOfDay::initPersistFields()
{
   REGISTER_FIELDS_ONCE(TimeOfDay);
   beginFieldGroup("TimeOfDay");
   registerField("axisTilt", TypeF32, Offset(mAxisTilt, TimeOfDay),
                 "The angle in degrees between global equator and tropic.");
   // Only writing needs its own function here; reading hands back the member as it stands. The
   // fields registered without a setter, such as startTime, do not pass through setTimeOfDay when
   // written.
   registerFieldWithAccessors("dayLength", TypeF32, Offset(mDayLength, TimeOfDay), &setDayLengthField,
                              &defaultFieldGetFn, "The length of a virtual day in real world seconds.");
   registerField("startTime", TypeF32, Offset(mStartTime, TimeOfDay));
   registerFieldWithAccessors("time", TypeF32, Offset(mTimeOfDay, TimeOfDay), &setTimeField,
                              &defaultFieldGetFn, "Current time of day.");
   registerFieldWithAccessors("play", TypeBool, Offset(mPlay, TimeOfDay), &setPlayField, &defaultFieldGetFn,
                              "True when the TimeOfDay object is operating.");
   registerField("azimuthOverride", TypeF32, Offset(mAzimuthOverride, TimeOfDay));
   registerField("dayScale", TypeF32, Offset(mDayScale, TimeOfDay),
                 "Scalar applied to time that elapses while the sun is up.");
   registerField("nightScale", TypeF32, Offset(mNightScale, TimeOfDay),
                 "Scalar applied to time that elapses while the sun is down.");
   endFieldGroup("TimeOfDay");
   Parent::initPersistFields();
}

// clang-format off
DefineSimMethod(TimeOfDay, addTimeOfDayEvent, void, (F32 elevation, const char* identifier), , 4, 4, "")
{
   // A null identifier becomes an empty one, so the event is still added and sorted in by its
   // elevation.
   object->addTimeOfDayEvent(elevation, String(identifier ? identifier : ""));
}

// The two counts are the number of parameters plus two: 4 here for two parameters, 3 in the
// methods below that take one. They have to change together with the parameter list.
DefineSimMethod(TimeOfDay, animate, void, (F32 elevation, F32 degreesPerSecond), , 4, 4, "")
{
   object->animate(elevation, degreesPerSecond);
}

DefineSimMethod(TimeOfDay, setDayLength, void, (F32 seconds), , 3, 3, "")
{
   // This path takes the check in TimeOfDay::setDayLength, whereas the dayLength field has its own
   // in setDayLengthField, so a new rule for the length has to be put in both.
   object->setDayLength(seconds);
}

DefineSimMethod(TimeOfDay, setPlay, void, (bool enabled), , 3, 3, "")
{
   object->setPlay(enabled);
}

DefineSimMethod(TimeOfDay, setTimeOfDay, void, (F32 time), , 3, 3, "")
{
   object->setTimeOfDay(time);
}
// clang-format on
