#pragma once

// The animation database of a unit: its PlayerAnimData's variant lines parsed once into records,
// each animation measured on the unit's shape, and the global tables scripts fill (bespoke
// transition times, optional interstate types, animations whose locomotion is used as recorded).

#include "core/strings/internTable.h"
#include "core/util/vector.h"
#include "math/mPoint2.h"
#include "platform/types.h"

class PlayerAnimData;
class Timeline;

struct AnimEntry
{
   StringTableEntry name = nullptr;
   F32 length = 0.0f;
   S32 keyCount = 0;
   F32 locoDistance = 0.0f;
   Point2F locoVector = Point2F(0.0f, 0.0f);
   /// Distance / length.
   F32 speed = 0.0f;
   /// Where the locomotion node starts to rise (half the length when it never does), its position
   /// and key.
   F32 offsetPoint = 0.0f;
   Point2F offsetPosition = Point2F(0.0f, 0.0f);
   S32 offsetKey = 0;
   F32 ballTime = -1.0f;
   U8 rightFoot = 0;
};

struct AnimEffectEntry
{
   StringTableEntry effect = nullptr;
   StringTableEntry node = nullptr;
   U8 nodeIsBall = 0;
   Vector<F32> parameters;
   S32 effectIndex = -1;
   S32 extra = 0;
   U8 switches[3] = {0, 0, 0};
   S32 interstate = 0;
};

struct AnimSoundEntry
{
   StringTableEntry name = nullptr;
   Vector<F32> parameters;
   /// 0 everywhere, 1 planning, 2 outcome, 3 outcome slow, 4 outcome fast.
   S32 where = 0;
   U8 testSound = 0;
};

struct AnimShakeEntry
{
   StringTableEntry name = nullptr;
   Vector<F32> parameters;
   F32 value = 0.0f;
};

/// One variant line of one interstate type.
struct AnimVariantRecord
{
   static constexpr S32 kMaxEntries = 32;
   static constexpr S32 kMaxGroups = 8;
   static constexpr S32 kMaxGroupValues = 32;
   static constexpr S32 kMaxEffects = 32;
   static constexpr S32 kMaxSounds = 128;
   static constexpr S32 kMaxShakes = 8;

   Vector<AnimEntry> entries;
   /// Each entry's name followed by "_bc".
   Vector<StringTableEntry> carrierNames;
   /// 0 the whole animation, 1 or 3 its offset part, 2 the rest.
   S32 durationPart = 0;
   S32 programKind = 0;
   S32 rightFootPhase = 0;
   F32 transitionTime = 0.0f;
   U8 blendOff = 0;
   /// Turn-angle groups: their angle values and the entry index of each (numbered across groups).
   Vector<Vector<F32>> groupAngles;
   Vector<Vector<S32>> groupEntries;
   F32 minSpeed = 1000000.0f;
   F32 maxSpeed = -100000.0f;
   Vector<F32> ballTimes;
   U8 useSecondBallBone = 0;
   U8 switchToSecondBB = 0;
   U8 checkTerrainClipping = 0;
   U8 ambientHasHeadlook = 0;
   U8 disableLocoNormStuff = 0;
   U8 playEndingAnim = 0;
   U8 neverSpeedUp = 0;
   F32 minThrowDistance = -1.0f;
   F32 maxThrowDistance = -1.0f;
   S32 interstate = 0;
   Vector<AnimEffectEntry> effects;
   Vector<AnimSoundEntry> sounds;
   Vector<AnimShakeEntry> shakes;
   U8 neverSelectUnlessPreOrdained = 0;
   U8 noDoubleTransFix = 0;

   S32 groupCount() const { return S32(groupAngles.size()); }
   /// The index of the entry of that name (or its "_bc" twin); -1.
   S32 findEntry(StringTableEntry name) const;
};

/// The parsed variants of one PlayerAnimData: up to 12 per interstate slot.
struct AnimDatabase
{
   static constexpr S32 kSlots = 96;
   static constexpr S32 kVariants = 12;

   Vector<AnimVariantRecord> variants[kSlots];

   /// The record of a type and variant; null out of range.
   const AnimVariantRecord* variant(S32 type, S32 index) const;
   S32 variantCount(S32 type) const;
};

/// The part of an animation a duration measures: the whole, the offset part (up to the entry's
/// offset point) or the rest.
enum AnimDurationPart : S32
{
   AnimPartWhole = 0,
   AnimPartOffset = 1,
   AnimPartRest = 2,
   AnimPartOffsetThenRest = 3,
   /// The variant's own part.
   AnimPartDefault = -1,
};

/// The duration of a variant's animation part, mixed by 'mix' from its first entry towards the first
/// entry of its second variant group (mix -1, one entry or one group: the first entry alone). A
/// variant the type does not have gives 0 with "animation does not exist!".
F32 variantDuration(const AnimDatabase& database, S32 type, S32 variant, F32 mix, S32 part = AnimPartDefault);
/// The entry a variant's measures mix towards: the first of its second variant group; -1 when it has
/// fewer than two groups or two entries.
S32 variantPartnerEntry(const AnimVariantRecord& record);

/// Parses the object's lines once, measuring each animation with the timeline's shape; later calls
/// return at once. The parsed records stay with the object.
void parseAnimationData(PlayerAnimData& data, const Timeline& timeline);
/// The parsed records of an object; null before it was parsed.
const AnimDatabase* animDatabaseOf(const PlayerAnimData* data);

/// Parses one variant: the animation list line, the options line and the sound line.
void parseAnimVariant(AnimVariantRecord& record, S32 type, const char* animList, const char* options,
                      const char* sounds, const Timeline& timeline);
/// Fills an entry's measures from the timeline's shape; "Can't find animation: %s" and zero
/// measures when the shape has no such sequence.
void measureAnimEntry(AnimEntry& entry, const Timeline& timeline, StringTableEntry name);

// --- the global tables
// --------------------------------------------------------------------------------------

/// False (with an error line) when the table is full or a type is out of range.
bool registerBespokeTransition(S32 from, S32 to, F32 time);
bool registerOptionalAnimType(S32 type);
bool registerStarkLocoDataAnim(const char* name);
/// The time of the first bespoke transition from one type to another; false when none.
bool bespokeTransitionTime(S32 from, S32 to, F32& time);
bool isOptionalAnimType(S32 type);
bool isStarkLocoDataAnim(const char* name);
/// Empties the three tables (a fresh process has them empty; scripts only add).
void resetAnimTables();
