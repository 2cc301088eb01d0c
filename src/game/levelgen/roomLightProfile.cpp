/*
 * Makes light profiles available to the console, where scripts can create them, set their fields
 * by name and refer to them from fields of type TypeRoomLightProfile. Reading such a field turns
 * the stored pointer into text, and writing it looks an object up from text, so the two
 * conversions mirror each other. The numbers and flags start from the header's defaults, while the
 * two text fields get theirs in the constructor.
 */
#include "game/levelgen/roomLightProfile.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "core/strings/internTable.h"

IMPLEMENT_CONOBJECT(RoomLightProfile);
DefineSimCreateExport(RoomLightProfile);
SIM_REF_TYPE(RoomLightProfile);

ConsoleType(RoomLightProfile, TypeRoomLightProfile, RoomLightProfile*, RoomLightProfile::staticGetType());
ConsoleGetType(TypeRoomLightProfile)
{
   RoomLightProfile* profile = *static_cast<RoomLightProfile**>(dptr);
   if (!profile)
      return "";
   // An unnamed profile is given by its id, so a reference to it still has text.
   return profile->getName() ? profile->getName() : Con::cstringToReturnBuffer(profile->getIdString());
}
ConsoleSetType(TypeRoomLightProfile)
{
   // An object of another class fails the cast and stores null; a wrong argument count leaves the
   // field unchanged.
   if (argc == 1)
      *static_cast<RoomLightProfile**>(dptr) = dynamic_cast<RoomLightProfile*>(Sim::lookupObject(argv[0]));
   else
      Con::errorPrintf("Cannot set multiple args to a single ConsoleObject*.");
}

RoomLightProfile::RoomLightProfile()
    : lightingType(gInternTable->intern("central")),
      material(gInternTable->intern("DefaultGameLightMaterial"))
{
}

void RoomLightProfile::initPersistFields()
{
   REGISTER_FIELDS_ONCE(RoomLightProfile);
   // Only the profile's own fields: SimObject's are not listed.
   registerField("chance", TypeF32, Offset(chance, RoomLightProfile));
   // A size bound of zero or less sets no limit.
   registerField("minRoomSize", TypeF32, Offset(minRoomSize, RoomLightProfile));
   registerField("maxRoomSize", TypeF32, Offset(maxRoomSize, RoomLightProfile));
   registerField("minNLights", TypeS32, Offset(minNLights, RoomLightProfile));
   registerField("maxNLights", TypeS32, Offset(maxNLights, RoomLightProfile));
   registerField("lightingType", TypeString, Offset(lightingType, RoomLightProfile));
   registerField("lightDistFromWall", TypeF32, Offset(lightDistFromWall, RoomLightProfile));
   registerField("material", TypeString, Offset(material, RoomLightProfile));
   registerField("minLightBrightness", TypeF32, Offset(minLightBrightness, RoomLightProfile));
   registerField("maxLightBrightness", TypeF32, Offset(maxLightBrightness, RoomLightProfile));
   registerField("minLightRange", TypeF32, Offset(minLightRange, RoomLightProfile));
   registerField("maxLightRange", TypeF32, Offset(maxLightRange, RoomLightProfile));
   // Above zero, this replaces the random range between minLightRange and maxLightRange.
   registerField("lightRangeRoomSizeModifier", TypeF32, Offset(lightRangeRoomSizeModifier, RoomLightProfile));
   // Moves the profile to the corner pass, which ignores the size bounds, light counts and
   // lightingType.
   registerField("isOutsideCornerLight", TypeBool, Offset(isOutsideCornerLight, RoomLightProfile));
   registerField("castsShadows", TypeBool, Offset(castsShadows, RoomLightProfile));
}
