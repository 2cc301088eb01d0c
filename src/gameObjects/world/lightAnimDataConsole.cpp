// The script face of LightAnimData: its class, types and fields.

#include "console/objectPointerType.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/strings/internTable.h"
#include "gameObjects/world/lightAnimData.h"

// Goes with DECLARE_CONOBJECT in the class and makes it known to the console as a datablock.
IMPLEMENT_CO_DATABLOCK_V1(LightAnimData);
OBJECT_POINTER_CONSOLE_TYPE(LightAnimData)
SIM_REF_TYPE(LightAnimData);
DefineSimCreateExport(LightAnimData);
ConsoleDocClass(LightAnimData, "Moves, turns, tints and fades a light along keyed timelines.\n");

namespace
{
/// The five fields of one channel, named prefix + "A", "Z", "Period", "Keys", "Smooth".
template<U32 N> void registerChannel(const char* prefix, U32 offset)
{
   // The caller's offset locates the channel within the datablock, and offsetof adds the place of
   // each array inside it. The prefix "rot" thus gives rotA, rotZ, rotPeriod, rotKeys and
   // rotSmooth, each with N elements.
   typedef LightAnimChannel<N> Channel;
   const String a = String(prefix) + "A";
   const String z = String(prefix) + "Z";
   const String period = String(prefix) + "Period";
   const String keys = String(prefix) + "Keys";
   const String smooth = String(prefix) + "Smooth";
   // The String locals end with this function, so the names are interned to give the field table
   // pointers that last.
   ConsoleObject::registerFieldElements(gInternTable->intern(a.chars()), TypeF32,
                                        offset + U32(offsetof(Channel, valueA)), N,
                                        "Value of the key letter A.");
   ConsoleObject::registerFieldElements(gInternTable->intern(z.chars()), TypeF32,
                                        offset + U32(offsetof(Channel, valueZ)), N,
                                        "Value of the key letter Z.");
   // Measured in the light's own time, which runs at 1 / animationPeriod: a period of 3 takes 6
   // seconds on a light whose animationPeriod is 2.
   ConsoleObject::registerFieldElements(gInternTable->intern(period.chars()), TypeF32,
                                        offset + U32(offsetof(Channel, period)), N,
                                        "Time of one pass of the keys.");
   // Changing keys or periods has no effect until updateKeys derives the lengths and time scales
   // again. Those derived arrays get no fields.
   ConsoleObject::registerFieldElements(gInternTable->intern(keys.chars()), TypeString,
                                        offset + U32(offsetof(Channel, keys)), N,
                                        "Key letters A to Z, each a point between the A and Z values.");
   ConsoleObject::registerFieldElements(gInternTable->intern(smooth.chars()), TypeBool,
                                        offset + U32(offsetof(Channel, smooth)), N,
                                        "Smooth transitions between neighbouring keys.");
}
} // namespace

void LightAnimData::initPersistFields()
{
   REGISTER_FIELDS_ONCE(LightAnimData);
   beginFieldGroup("Offset", "Translation relative to the light's position.");
   // The template argument must equal the member's N, because the array offsets inside a channel
   // depend on it.
   registerChannel<3>("offset", Offset(mOffset, LightAnimData));
   endFieldGroup("Offset");

   beginFieldGroup("Rotation", "Rotation relative to the light's orientation, in degrees.");
   // Entered in degrees; animate converts to radians before building the matrix.
   registerChannel<3>("rot", Offset(mRot, LightAnimData));
   endFieldGroup("Rotation");

   beginFieldGroup("Color", "Red, green and blue.");
   // Three components only, so the alpha of the light's colour cannot be animated.
   registerChannel<3>("color", Offset(mColor, LightAnimData));
   endFieldGroup("Color");

   beginFieldGroup("Brightness", "Brightness of the light.");
   // A channel of one, whose result also decides what LightAnimData::animate returns.
   registerChannel<1>("brightness", Offset(mBrightness, LightAnimData));
   endFieldGroup("Brightness");

   Parent::initPersistFields();
}
