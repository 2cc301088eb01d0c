/*
 * Makes the tuning values of room and building generation a console object whose fields scripts
 * set by name. The constructor gives the text fields a starting value, and initPersistFields
 * publishes the members by their offsets. Wall-kind fields are not written out one by one: their
 * names are built from a table of prefixes and their offsets from the position in that table.
 * Light profiles are pointers to other objects, so they are set through a watched slot and given
 * up when the watched object is deleted. A console type lets a field elsewhere hold a pointer to
 * such a settings object.
 */
#include "game/levelgen/levelGenSettings.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "console/watchedSlot.h"
#include "core/strings/internTable.h"
#include "game/levelgen/roomLightProfile.h"

#include <cstddef>
#include <string>

IMPLEMENT_CONOBJECT(LevelGenSettings);
DefineSimCreateExport(LevelGenSettings);
SIM_REF_TYPE(LevelGenSettings);

ConsoleType(LevelGenSettings, TypeLevelGenSettings, LevelGenSettings*, LevelGenSettings::staticGetType());
// A null pointer reads as empty text, a named object as its name and an unnamed one as its id, so
// a setting can be written out as text and looked up again.
ConsoleGetType(TypeLevelGenSettings)
{
   LevelGenSettings* settings = *static_cast<LevelGenSettings**>(dptr);
   if (!settings)
      return "";
   return settings->getName() ? settings->getName() : Con::cstringToReturnBuffer(settings->getIdString());
}
// The cast leaves null in the slot when the name belongs to an object of another class, replacing
// whatever was there. With any argument count other than one the slot keeps its old value.
ConsoleSetType(TypeLevelGenSettings)
{
   if (argc == 1)
      *static_cast<LevelGenSettings**>(dptr) = dynamic_cast<LevelGenSettings*>(Sim::lookupObject(argv[0]));
   else
      Con::errorPrintf("Cannot set multiple args to a single ConsoleObject*.");
}

// The order is binding: an entry's position picks its record in wallKinds, and only the first
// kKindsWithDoorSpacing entries get the door-spacing fields. The text is part of the script
// interface, since "border" yields "borderDoorChance", so renaming an entry breaks scripts that
// set the old name.
const char* const LevelGenSettings::kWallKindNames[kWallKinds] = {
    "internal",    "foyer",         "border",     "external",
    "foyerBorder", "foyerExternal", "roomCutIn",  "roomInternalCutIn",
    "cutInBorder", "cutInExternal", "cutInFoyer", "internalCutInFoyer"};

LevelGenSettings::LevelGenSettings()
{
   // Text members start on the intern table's shared empty entry, so readers find a string and not
   // a null. A new TypeString field has to join this list or one of the loops below.
   StringTableEntry empty = gInternTable->emptyEntry();
   for (StringTableEntry* text :
        {&foyerSubgen, &closeBackgroundSubgen, &farBackgroundSubgen, &allBackgroundSubgen,
         &externalCutInSubGen, &internalCutInSubGen, &cutInFloorTexture, &outsideBackgroundTexture,
         &interiorSubGen, &smallRoomLocationType, &largeRoomLocationType})
      *text = empty;
   for (WallOpeningSettings& kind : wallKinds)
      kind.wallStyle = empty;
   for (StringTableEntry& texture : buildingFloorTextures)
      texture = empty;
}

namespace
{
/// The field names must outlive the registration: they are interned.
const char* fieldName(const char* prefix, const char* suffix)
{
   // The joined string is a temporary that ends with this statement, so the pointer handed back
   // must be the table's own. "foyer" and "DoorChance" give "foyerDoorChance".
   return gInternTable->intern((std::string(prefix) + suffix).c_str());
}

// Flattens one wall kind's record into separately named fields; a member added to
// WallOpeningSettings stays invisible to scripts until it is registered here, and then appears for
// the other kinds too.
void registerWallKind(S32 kind)
{
   const char* prefix = LevelGenSettings::kWallKindNames[kind];
   // The record's place is the array's offset plus whole records: kind 2, "border", starts two
   // records in, and each member's own offset is added to that.
   const U32 base = Offset(wallKinds, LevelGenSettings) + U32(kind) * sizeof(WallOpeningSettings);
   ConsoleObject::registerField(fieldName(prefix, "DoorChance"), TypeF32,
                                base + offsetof(WallOpeningSettings, doorChance));
   ConsoleObject::registerField(fieldName(prefix, "WindowChance"), TypeF32,
                                base + offsetof(WallOpeningSettings, windowChance));
   ConsoleObject::registerField(fieldName(prefix, "DoorLength"), TypeF32,
                                base + offsetof(WallOpeningSettings, doorLength));
   ConsoleObject::registerField(fieldName(prefix, "WindowLength"), TypeF32,
                                base + offsetof(WallOpeningSettings, windowLength));
   ConsoleObject::registerField(fieldName(prefix, "WallWidth"), TypeF32,
                                base + offsetof(WallOpeningSettings, wallWidth));
   ConsoleObject::registerField(fieldName(prefix, "WallStyleChance"), TypeF32,
                                base + offsetof(WallOpeningSettings, wallStyleChance));
   ConsoleObject::registerField(fieldName(prefix, "WallStyle"), TypeString,
                                base + offsetof(WallOpeningSettings, wallStyle));
   // Later kinds stop here: their records still contain the two distances, but scripts get no
   // field for them.
   if (kind >= LevelGenSettings::kKindsWithDoorSpacing)
      return;
   ConsoleObject::registerField(fieldName(prefix, "DistBetweenMultDoorsMin"), TypeF32,
                                base + offsetof(WallOpeningSettings, distBetweenMultDoorsMin));
   ConsoleObject::registerField(fieldName(prefix, "DistBetweenMultDoorsMax"), TypeF32,
                                base + offsetof(WallOpeningSettings, distBetweenMultDoorsMax));
}
} // namespace

// The type given with each field must match the member at that offset, because the console
// converts through a raw pointer, as the setter above does. A bool registered as TypeF32 would
// have the bytes after it overwritten.
void LevelGenSettings::initPersistFields()
{
   REGISTER_FIELDS_ONCE(LevelGenSettings);
   registerField("useFoyerSubgen", TypeBool, Offset(useFoyerSubgen, LevelGenSettings));
   registerField("foyerSubgen", TypeString, Offset(foyerSubgen, LevelGenSettings));
   registerField("closeBackgroundSubgen", TypeString, Offset(closeBackgroundSubgen, LevelGenSettings));
   registerField("farBackgroundSubgen", TypeString, Offset(farBackgroundSubgen, LevelGenSettings));
   registerField("allBackgroundSubgen", TypeString, Offset(allBackgroundSubgen, LevelGenSettings));
   registerField("externalCutInSubGen", TypeString, Offset(externalCutInSubGen, LevelGenSettings));
   registerField("internalCutInSubGen", TypeString, Offset(internalCutInSubGen, LevelGenSettings));
   registerField("cutInFloorTexture", TypeString, Offset(cutInFloorTexture, LevelGenSettings));
   registerField("outsideBackgroundTexture", TypeString, Offset(outsideBackgroundTexture, LevelGenSettings));
   registerField("useInteriorSubGen", TypeBool, Offset(useInteriorSubGen, LevelGenSettings));
   registerField("interiorSubGen", TypeString, Offset(interiorSubGen, LevelGenSettings));
   registerField("smallRoomLocationType", TypeString, Offset(smallRoomLocationType, LevelGenSettings));
   registerField("largeRoomLocationType", TypeString, Offset(largeRoomLocationType, LevelGenSettings));
   registerField("minEdgeLengthForDoorOrWindow", TypeF32,
                 Offset(minEdgeLengthForDoorOrWindow, LevelGenSettings));
   registerField("doorEdgeSpace", TypeF32, Offset(doorEdgeSpace, LevelGenSettings));
   for (S32 kind = 0; kind < kWallKinds; kind++)
      registerWallKind(kind);
   // Assignments go through WatchedSlot instead of a plain pointer write, the counterpart of
   // onWatchedObjectDeleted, which hands these same slots to WatchedSlot::forget. Registered as
   // ordinary fields, they could be left pointing at a deleted profile.
   registerFieldElementsWithAccessors(
       "roomLightProfiles", TypeRoomLightProfile, Offset(roomLightProfiles, LevelGenSettings),
       &WatchedSlot::setField<RoomLightProfile>, &defaultFieldGetFn, kLightProfiles);
   // Textures and their chances are two arrays sharing one length, so an index valid in one is
   // valid in the other; changing only one count would break that.
   registerFieldElements("buildingFloorTextures", TypeString, Offset(buildingFloorTextures, LevelGenSettings),
                         kFloorTextures);
   registerFieldElements("buildingFloorTextureChance", TypeF32,
                         Offset(buildingFloorTextureChance, LevelGenSettings), kFloorTextures);
   registerField("deleteRoomsPostGenChance", TypeF32, Offset(deleteRoomsPostGenChance, LevelGenSettings));
   registerField("noRoomsOnBorder", TypeBool, Offset(noRoomsOnBorder, LevelGenSettings));
   registerField("onlyRoomsOnBorder", TypeBool, Offset(onlyRoomsOnBorder, LevelGenSettings));
   registerField("angledWalls", TypeBool, Offset(angledWalls, LevelGenSettings));
   registerField("noInternalWalls", TypeBool, Offset(noInternalWalls, LevelGenSettings));
   registerField("noRoomFoyerWalls", TypeBool, Offset(noRoomFoyerWalls, LevelGenSettings));
   registerField("deleteAllButBiggestBuilding", TypeBool,
                 Offset(deleteAllButBiggestBuilding, LevelGenSettings));
   registerField("solidRoomChance", TypeF32, Offset(solidRoomChance, LevelGenSettings));
   registerField("closedRoomChance", TypeF32, Offset(closedRoomChance, LevelGenSettings));
   registerField("nRoomsclosedRoomThreshold", TypeS32, Offset(nRoomsclosedRoomThreshold, LevelGenSettings));
   registerField("everyRoomMustHaveFoyerDoor", TypeBool,
                 Offset(everyRoomMustHaveFoyerDoor, LevelGenSettings));
   registerField("useMPLotWeirdness", TypeBool, Offset(useMPLotWeirdness, LevelGenSettings));
   Parent::initPersistFields();
}

void LevelGenSettings::onWatchedObjectDeleted(SimObject* object)
{
   // The loop does not stop at a match, since one profile can be assigned to several slots. Taking
   // each slot by reference lets forget change the member itself and not a copy.
   for (RoomLightProfile*& profile : roomLightProfiles)
      WatchedSlot::forget(profile, object);
   // The base class gets the call as well, or anything it watches itself would miss the deletion.
   Parent::onWatchedObjectDeleted(object);
}
