// The script face of LightAnimData: its class, types and fields.

#include "console/objectPointerType.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/strings/internTable.h"
#include "gameObjects/world/lightAnimData.h"

IMPLEMENT_CO_DATABLOCK_V1(LightAnimData);
OBJECT_POINTER_CONSOLE_TYPE(LightAnimData)
SIM_REF_TYPE(LightAnimData);
DefineSimCreateExport(LightAnimData);
ConsoleDocClass(LightAnimData, "A datablock which defines and performs light animation, such as rotation, "
                               "brightness fade, and colorization.\n");

namespace
{
/// The five fields of one channel, named prefix + "A", "Z", "Period", "Keys", "Smooth".
template<U32 N> void registerChannel(const char* prefix, U32 offset)
{
   typedef LightAnimChannel<N> Channel;
   const String a = String(prefix) + "A";
   const String z = String(prefix) + "Z";
   const String period = String(prefix) + "Period";
   const String keys = String(prefix) + "Keys";
   const String smooth = String(prefix) + "Smooth";
   ConsoleObject::registerFieldElements(gInternTable->intern(a.chars()), TypeF32,
                                        offset + U32(offsetof(Channel, valueA)), N,
                                        "The value of the A key in the keyframe sequence.");
   ConsoleObject::registerFieldElements(gInternTable->intern(z.chars()), TypeF32,
                                        offset + U32(offsetof(Channel, valueZ)), N,
                                        "The value of the Z key in the keyframe sequence.");
   ConsoleObject::registerFieldElements(gInternTable->intern(period.chars()), TypeF32,
                                        offset + U32(offsetof(Channel, period)), N,
                                        "The animation time for keyframe sequence.");
   ConsoleObject::registerFieldElements(gInternTable->intern(keys.chars()), TypeString,
                                        offset + U32(offsetof(Channel, keys)), N,
                                        "The keyframe sequence encoded into a string where characters from A "
                                        "to Z define a position between the two animation values.");
   ConsoleObject::registerFieldElements(gInternTable->intern(smooth.chars()), TypeBool,
                                        offset + U32(offsetof(Channel, smooth)), N,
                                        "If true the transition between keyframes will be smooth.");
}
} // namespace

void LightAnimData::initPersistFields()
{
   beginFieldGroup("Offset", "The XYZ translation animation state relative to the light position.");
   registerChannel<3>("offset", Offset(mOffset, LightAnimData));
   endFieldGroup("Offset");

   beginFieldGroup("Rotation", "The XYZ rotation animation state relative to the light orientation.");
   registerChannel<3>("rot", Offset(mRot, LightAnimData));
   endFieldGroup("Rotation");

   beginFieldGroup("Color", "The RGB color animation state.");
   registerChannel<3>("color", Offset(mColor, LightAnimData));
   endFieldGroup("Color");

   beginFieldGroup("Brightness", "The brightness animation state.");
   registerChannel<1>("brightness", Offset(mBrightness, LightAnimData));
   endFieldGroup("Brightness");

   Parent::initPersistFields();
}
