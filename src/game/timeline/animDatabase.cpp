/*
 * Turns the text lines of a PlayerAnimData into an AnimDatabase, answers duration questions about
 * it, and keeps three global tables that scripts fill. Timeline::prepareAnimationNodes starts the
 * parse: each line is split into units, its animations are measured on the timeline's shape, and
 * the records stay with the PlayerAnimData. Animation names go through gInternTable, so later
 * searches compare pointers and not characters. The tables are separate from the databases:
 * entries are only added, up to a fixed size, until resetAnimTables empties all three.
 */
#include "game/timeline/animDatabase.h"

#include "console/console.h"
#include "game/display/pfxEffectRegistry.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/timeline/timeline.h"
#include "game/world/gamePlayerData.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
struct BespokeTransition
{
   S32 from;
   S32 to;
   F32 time;
};

const S32 kMaxBespoke = 32;
const S32 kMaxOptional = 128;
const S32 kMaxStark = 128;

Vector<BespokeTransition> sBespoke;
Vector<S32> sOptional;
Vector<StringTableEntry> sStark;

/// The units of a text between single separators; empty units are kept.
std::vector<std::string> splitUnits(const char* text, char separator)
{
   // Keeping empty units lets callers address units by position: "a||b" split at '|' gives "a",
   // "", "b", and a trailing separator adds an empty unit at the end. Null or empty text gives no
   // units at all, not one empty unit.
   std::vector<std::string> units;
   if (!text || !*text)
      return units;
   const char* start = text;
   for (const char* c = text;; c++)
   {
      if (*c == separator || *c == '\0')
      {
         units.emplace_back(start, c);
         if (*c == '\0')
            break;
         start = c + 1;
      }
   }
   return units;
}

F32 toFloat(const std::string& text)
{
   // atof gives 0 for text that is no number but accepts "inf" and "nan"; those become 0 as well
   // so that they cannot spread through the speed and duration sums.
   const F32 value = F32(std::atof(text.c_str()));
   return std::isfinite(value) ? value : 0.0f;
}

S32 toInt(const std::string& text)
{
   return S32(std::strtol(text.c_str(), nullptr, 10));
}

bool isTrue(const std::string& text)
{
   // Case does not matter for the word; otherwise a number other than 0 counts as true, so "1" is
   // true while "0", "yes" and an empty unit are false.
   if (strcasecmp(text.c_str(), "true") == 0)
      return true;
   return toFloat(text) != 0.0f;
}

bool isInterstateType(S32 type)
{
   // 'variants' is a fixed array of kSlots lists, so a type that comes from a caller has to pass
   // this test before it is used as an index.
   return type >= 0 && type < AnimDatabase::kSlots;
}

/// Floats from unit 'first' on, up to the first empty unit.
Vector<F32> floatsUntilEmpty(const std::vector<std::string>& units, size_t first, S32 limit)
{
   Vector<F32> values;
   for (size_t i = first; i < units.size() && !units[i].empty() && S32(values.size()) < limit; i++)
      values.push_back(toFloat(units[i]));
   return values;
}

void parseGroups(AnimVariantRecord& record, const std::string& unit)
{
   // The index runs on across groups because the entries of all groups share one list: "0*90|0*90"
   // gives entries 0 and 1 to the first group and 2 and 3 to the second. A group of fewer than two
   // values ends the parse, so a lone "0" means no groups.
   S32 entryIndex = 0;
   for (const std::string& group : splitUnits(unit.c_str(), '|'))
   {
      const std::vector<std::string> values = splitUnits(group.c_str(), '*');
      if (values.size() < 2 || record.groupCount() >= AnimVariantRecord::kMaxGroups)
         break;
      Vector<F32> angles;
      Vector<S32> entries;
      for (const std::string& value : values)
      {
         if (S32(angles.size()) >= AnimVariantRecord::kMaxGroupValues)
            break;
         angles.push_back(toFloat(value));
         entries.push_back(entryIndex++);
      }
      record.groupAngles.push_back(angles);
      record.groupEntries.push_back(entries);
   }
}

void parseAnimList(AnimVariantRecord& record, const char* line, const Timeline& timeline)
{
   // The first seven units are read by position, so a doubled space shifts the ones behind it. A
   // unit past the end reads as empty, which gives 0, false or no values.
   const std::vector<std::string> units = splitUnits(line, ' ');
   auto unit = [&](size_t i) { return i < units.size() ? units[i] : std::string(); };
   record.durationPart = toInt(unit(0));
   record.programKind = toInt(unit(1));
   record.rightFootPhase = toInt(unit(2));
   for (const std::string& time : splitUnits(unit(3).c_str(), '*'))
      record.ballTimes.push_back(toFloat(time));
   record.transitionTime = toFloat(unit(4));
   record.blendOff = isTrue(unit(5)) ? 1 : 0;
   parseGroups(record, unit(6));
   const S32 firstGroup = record.groupCount() > 0 ? S32(record.groupAngles[0].size()) : 0;
   for (size_t i = 7; i < units.size(); i++)
   {
      if (units[i].empty())
         continue;
      if (S32(record.entries.size()) >= AnimVariantRecord::kMaxEntries)
      {
         Con::errorPrintf("AnimVariantRecord::parse - more than %d animations in a variant",
                          AnimVariantRecord::kMaxEntries);
         break;
      }
      AnimEntry entry;
      measureAnimEntry(entry, timeline, gInternTable->intern(units[i].c_str()));
      const S32 index = S32(record.entries.size());
      // With two ball times, the entries of the first group take the first time and later entries
      // the second: for groups of 2 and 2 and times "120*200", entries 0 and 1 get 120 and entries
      // 2 and 3 get 200. Without groups, or with one time, each entry gets the first; without
      // times it gets -1.
      const bool second = record.groupCount() > 0 && index >= firstGroup && record.ballTimes.size() > 1;
      entry.ballTime = record.ballTimes.empty() ? -1.0f : record.ballTimes[second ? 1 : 0];
      record.entries.push_back(entry);
      char carrier[160];
      // carrierNames must stay index for index with entries, since findEntry reads both with one
      // index. snprintf cuts a name that does not fit the 160 bytes.
      std::snprintf(carrier, sizeof(carrier), "%s_bc", units[i].c_str());
      record.carrierNames.push_back(gInternTable->intern(carrier));
   }
   for (const AnimEntry& entry : record.entries)
   {
      if (entry.speed < record.minSpeed)
         record.minSpeed = entry.speed;
      if (entry.speed > record.maxSpeed)
         record.maxSpeed = entry.speed;
   }
}

S32 registerEffectNamed(const char* name)
{
   DedavudeZozoroz* manager = DedavudeZozoroz::instance();
   PFXEffectRegistry* registry = manager ? manager->effectRegistry() : nullptr;
   return registry ? S32(registry->registerEffect(gInternTable->intern(name), false)) : -1;
}

void parseOptions(AnimVariantRecord& record, const char* line, S32 type)
{
   for (const std::string& option : splitUnits(line, '\t'))
   {
      const std::vector<std::string> units = splitUnits(option.c_str(), ' ');
      if (units.empty())
         continue;
      // The first unit decides. An unknown key is passed over, and so is a "shake" or "pfx" once
      // its list is full, because the size test is part of the match.
      const std::string& key = units[0];
      auto unit = [&](size_t i) { return i < units.size() ? units[i] : std::string(); };
      if (key == "useSecondBallBone")
         record.useSecondBallBone = 1;
      else if (key == "switchToSecondBB")
         record.switchToSecondBB = 1;
      else if (key == "ambientHasHeadlook")
         record.ambientHasHeadlook = 1;
      else if (key == "disableLocoNormStuff")
         record.disableLocoNormStuff = 1;
      else if (key == "checkTerrainClipping")
         record.checkTerrainClipping = 1;
      else if (key == "playEndingAnim")
         record.playEndingAnim = 1;
      else if (key == "neverSelectUnlessPreOrdained")
         record.neverSelectUnlessPreOrdained = 1;
      else if (key == "neverSpeedUp")
         record.neverSpeedUp = 1;
      else if (key == "noDoubleTransFix")
         record.noDoubleTransFix = 1;
      else if (key == "minThrowDistance")
         record.minThrowDistance = toFloat(unit(1));
      else if (key == "maxThrowDistance")
         record.maxThrowDistance = toFloat(unit(1));
      else if (key == "shake" && S32(record.shakes.size()) < AnimVariantRecord::kMaxShakes)
      {
         AnimShakeEntry shake;
         shake.name = gInternTable->intern(unit(1).c_str());
         shake.value = toFloat(unit(2));
         shake.parameters = floatsUntilEmpty(units, 3, 32);
         record.shakes.push_back(shake);
      }
      else if (key == "pfx" && S32(record.effects.size()) < AnimVariantRecord::kMaxEffects)
      {
         AnimEffectEntry effect;
         effect.effect = gInternTable->intern(unit(1).c_str());
         effect.effectIndex = registerEffectNamed(effect.effect);
         // Empty values between '*' count as 0 here, unlike the parameters of shakes and sounds,
         // which end at the first empty unit.
         for (const std::string& value : splitUnits(unit(2).c_str(), '*'))
            if (effect.parameters.size() < 32)
               effect.parameters.push_back(toFloat(value));
         effect.node = gInternTable->intern(unit(3).c_str());
         effect.nodeIsBall = std::strcmp(effect.node, "U_B_Ballpos") == 0 ? 1 : 0;
         if (units.size() > 4)
            effect.extra = toInt(units[4]);
         for (size_t s = 0; s < 3 && 5 + s < units.size(); s++)
            effect.switches[s] = isTrue(units[5 + s]) ? 1 : 0;
         effect.interstate = type;
         record.effects.push_back(effect);
      }
   }
}

void parseSounds(AnimVariantRecord& record, const char* line)
{
   static const char* const kTestSounds[] = {"sfxTest_planning_step", "sfxTest_outcome_3d_step",
                                             "sfxTest_planning_move", "sfxTest_outcome_3d_move"};
   // The position of a word is the value stored in AnimSoundEntry::where, so the order must match
   // that field. An unknown or missing word leaves 0, everywhere.
   static const char* const kWhere[] = {"everywhere", "planning", "outcome", "outcomeSlow", "outcomeFast"};
   for (const std::string& text : splitUnits(line, '\t'))
   {
      const std::vector<std::string> units = splitUnits(text.c_str(), ' ');
      if (units.empty() || units[0].empty())
         continue;
      if (S32(record.sounds.size()) >= AnimVariantRecord::kMaxSounds)
         break;
      AnimSoundEntry sound;
      sound.name = gInternTable->intern(units[0].c_str());
      for (const char* test : kTestSounds)
         if (units[0] == test)
            sound.testSound = 1;
      for (S32 w = 0; w < 5 && units.size() > 1; w++)
         if (units[1] == kWhere[w])
            sound.where = w;
      sound.parameters = floatsUntilEmpty(units, 2, 32);
      record.sounds.push_back(sound);
   }
}

void releaseDatabase(AnimDatabase* database)
{
   delete database;
}
} // namespace

S32 AnimVariantRecord::findEntry(StringTableEntry name) const
{
   // Pointers are compared, so the name must come from gInternTable; an equal text at another
   // address is not found.
   for (U32 i = 0; name && i < entries.size(); i++)
      if (entries[i].name == name || (i < carrierNames.size() && carrierNames[i] == name))
         return S32(i);
   return -1;
}

const AnimVariantRecord* AnimDatabase::variant(S32 type, S32 index) const
{
   if (!isInterstateType(type) || index < 0 || U32(index) >= variants[type].size())
      return nullptr;
   // Points into the type's list, so it holds only while the database lives and that list does not
   // change size.
   return &variants[type][U32(index)];
}

S32 AnimDatabase::variantCount(S32 type) const
{
   return isInterstateType(type) ? S32(variants[type].size()) : 0;
}

S32 variantPartnerEntry(const AnimVariantRecord& record)
{
   // Entries are stored group after group, so the size of the first group is the index where the
   // second begins: with 2 angles in the first group and 4 entries it is 2. With only 2 entries
   // there is nothing at that index and the result is -1.
   if (record.entries.size() < 2 || record.groupCount() < 2)
      return -1;
   const S32 partner = S32(record.groupAngles[0].size());
   return partner < S32(record.entries.size()) ? partner : -1;
}

namespace
{
F32 entryPart(const AnimEntry& entry, S32 part)
{
   // For a length of 1000 and an offset point of 400, the offset part is 400 and the rest 600.
   // AnimPartOffsetThenRest measures like the offset part alone, and an unknown part measures the
   // whole.
   switch (part)
   {
   case AnimPartOffset:
   case AnimPartOffsetThenRest:
      return entry.offsetPoint;
   case AnimPartRest:
      return entry.length - entry.offsetPoint;
   default:
      return entry.length;
   }
}
} // namespace

F32 variantDuration(const AnimDatabase& database, S32 type, S32 variant, F32 mix, S32 part)
{
   const AnimVariantRecord* record = database.variant(type, variant);
   if (!record)
   {
      Con::errorPrintf("animation does not exist!");
      return 0.0f;
   }
   if (record->entries.empty())
      return 0.0f;
   if (part == AnimPartDefault)
      part = record->durationPart;
   const F32 first = entryPart(record->entries[0], part);
   const S32 partner = variantPartnerEntry(*record);
   // -1 marks "no mixing" and must not reach the sum below. The mix is not clamped: first 800,
   // partner 1200 and mix 0.25 give 900, while a mix above 1 goes past the partner.
   if (mix == -1.0f || partner < 0 || !std::isfinite(mix))
      return first;
   return first + (entryPart(record->entries[U32(partner)], part) - first) * mix;
}

void measureAnimEntry(AnimEntry& entry, const Timeline& timeline, StringTableEntry name)
{
   entry.name = name;
   SequenceInfo info;
   // With a missing sequence only the name is set. parseAnimList still stores the entry, so the
   // indices of the entries behind it do not move.
   if (!timeline.sequenceInfo(name, info))
   {
      Con::errorPrintf("Can't find animation: %s", name);
      return;
   }
   entry.length = info.duration;
   entry.keyCount = info.numKeyframes;
   entry.locoDistance = timeline.totalLoco(name, &entry.locoVector);
   entry.speed = entry.length > 0.0f ? entry.locoDistance / entry.length : 0.0f;
   entry.offsetPoint = animDataChangePoint(timeline.shape, name, &entry.offsetPosition, &entry.offsetKey);
   if (entry.offsetPoint == -1.0f)
      entry.offsetPoint = entry.length * 0.5f;
   entry.rightFoot = std::strstr(name, "_rfoot") ? 1 : 0;
}

void parseAnimVariant(AnimVariantRecord& record, S32 type, const char* animList, const char* options,
                      const char* sounds, const Timeline& timeline)
{
   // The parse functions append to the record's lists, so it has to start empty.
   record = AnimVariantRecord();
   record.interstate = type;
   parseAnimList(record, animList, timeline);
   parseOptions(record, options, type);
   parseSounds(record, sounds);
}

void parseAnimationData(PlayerAnimData& data, const Timeline& timeline)
{
   if (data.parsed)
      return;
   PlayerAnimData::smReleaseDatabase = &releaseDatabase;
   AnimDatabase* database = new AnimDatabase();
   for (S32 type = 0; type < PlayerAnimData::kNamedStates; type++)
   {
      S32 count = PlayerAnimData::kEntries;
      for (S32 v = 0; v < PlayerAnimData::kEntries; v++)
      {
         // The first empty line ends the type: lines behind a gap are not read, and parsedCounts
         // equals the number of records.
         const char* line = data.animList[type][v];
         if (!line || !*line)
         {
            count = v;
            break;
         }
         database->variants[type].increment();
         // The record is filled in place; the reference from last() holds because nothing grows
         // this list during the call.
         parseAnimVariant(database->variants[type].last(), type, line, data.animAddendum[type][v],
                          data.animSFX[type][v], timeline);
      }
      data.parsedCounts[type] = count;
   }
   delete data.database;
   data.database = database;
   data.parsed = true;
}

const AnimDatabase* animDatabaseOf(const PlayerAnimData* data)
{
   return data ? data->database : nullptr;
}

// --- tables -----------------------------------------------------------------------------------------------

bool registerBespokeTransition(S32 from, S32 to, F32 time)
{
   if (!isInterstateType(from) || !isInterstateType(to) || !std::isfinite(time))
   {
      Con::errorPrintf("registerBespokeTransition - bad interstate types %d, %d", from, to);
      return false;
   }
   if (S32(sBespoke.size()) >= kMaxBespoke)
   {
      Con::errorPrintf("registerBespokeTransition - the table holds %d transitions", kMaxBespoke);
      return false;
   }
   // A second entry for the same pair is stored but has no effect, because bespokeTransitionTime
   // takes the first match.
   sBespoke.push_back({from, to, time});
   return true;
}

bool registerOptionalAnimType(S32 type)
{
   if (!isInterstateType(type))
   {
      Con::errorPrintf("registerOptionalAnimType - bad interstate type %d", type);
      return false;
   }
   if (S32(sOptional.size()) >= kMaxOptional)
   {
      Con::errorPrintf("registerOptionalAnimType - the table holds %d types", kMaxOptional);
      return false;
   }
   sOptional.push_back(type);
   return true;
}

bool registerStarkLocoDataAnim(const char* name)
{
   if (S32(sStark.size()) >= kMaxStark)
   {
      Con::errorPrintf("registerStarkLocoDataAnim - the table holds %d animations", kMaxStark);
      return false;
   }
   sStark.push_back(gInternTable->intern(name ? name : ""));
   return true;
}

bool bespokeTransitionTime(S32 from, S32 to, F32& time)
{
   for (const BespokeTransition& entry : sBespoke)
      if (entry.from == from && entry.to == to)
      {
         time = entry.time;
         return true;
      }
   return false;
}

bool isOptionalAnimType(S32 type)
{
   for (S32 entry : sOptional)
      if (entry == type)
         return true;
   return false;
}

bool isStarkLocoDataAnim(const char* name)
{
   // Asked for every measured animation: with no stark animations there is nothing to look up.
   if (sStark.empty())
      return false;
   StringTableEntry interned = gInternTable->intern(name ? name : "");
   for (StringTableEntry entry : sStark)
      if (entry == interned)
         return true;
   return false;
}

void resetAnimTables()
{
   sBespoke.clear();
   sOptional.clear();
   sStark.clear();
}

// --- the timeline's set-up ---------------------------------------------------------------------------------

void Timeline::prepareAnimationNodes()
{
   // Runs on each call, while parseAnimationData returns at once for data that is already parsed.
   lookUpNodes();
   if (animData)
      parseAnimationData(*animData, *this);
}
