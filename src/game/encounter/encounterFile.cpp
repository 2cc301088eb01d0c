// The encounter file: version, header, units with their datablocks, name strings and plans, placed
// objects, triggers, turn data, multiplayer commands, walls, lights and turn starts. The writer
// always writes the current version; the reader takes every version from before 5 on.
//
// Stop flags let a file end early: a stop flag read as non-zero ends the read and what follows keeps
// its value. A file that simply runs out where a stop flag stands ends there as well (old files do).
// Everything else is outside input (turn files come from the other player): counts are bounded by
// what is left of the stream, floats must be numbers, plans must be well formed, and a record that
// fails ends the read with the encounter marked damaged. Nothing of a damaged file is played: the
// callers refuse it.

#include "console/console.h"
#include "console/sim.h"
#include "console/simSet.h"
#include "core/stream/fileStream.h"
#include "core/stream/memStream.h"
#include "core/stream/replacementFileStream.h"
#include "core/stream/stream.h"
#include "core/util/consoleSeam.h"
#include "game/encounter/encounter.h"
#include "game/encounter/gameTrigger.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/plans/plan.h"
#include "game/world/encounterLight.h"
#include "game/world/gamePlayer.h"
#include "game/world/gamePlayerData.h"
#include "game/world/gameTerrain.h"
#include "game/world/recordCounts.h"
#include "game/world/wallBase.h"

#include <memory>

namespace
{
// The smallest records, for bounding counts by the bytes left.
const U32 kSmallestPlan = 13;    // name, team, turn start time, edge count
const U32 kSmallestUnit = 14;    // kind, datablock name, name string, id, team
const U32 kSmallestObject = 16;  // type, then id, type, x, y (no id before version 11)
const U32 kSmallestTrigger = 25; // team, tag, x, y, width, height, name
const U32 kSmallestCommand = 1;  // a short string
const U32 kSmallestLegacyWall = 17;
const U32 kSmallestLight = 28;
const U32 kSmallestTurnStart = 4;

/// Reads one plan record into a new plan and checks it; null when the record is damaged.
StrongRefPtr<Plan> readCheckedPlan(Stream& stream, S32 version, const char*& reason)
{
   StrongRefPtr<Plan> plan(new Plan());
   if (!plan->read(stream, version))
   {
      reason = "damaged plan record";
      return nullptr;
   }
   if (const char* malformation = plan->findMalformation())
   {
      reason = malformation;
      return nullptr;
   }
   return plan;
}

/// A unit datablock read inline from a file, not registered yet. It may be registered under the name
/// its record holds when that name is free or names another unit datablock; any other name would
/// let a file put an object in the place of whatever scripts or the engine look up by that name.
GamePlayerData* readInlineDatablock(Stream& stream, S32 version, const char*& reason)
{
   std::unique_ptr<GamePlayerData> datablock(new GamePlayerData());
   if (!datablock->readRecord(stream, version))
   {
      reason = "short or damaged inline datablock";
      return nullptr;
   }
   const char* name = datablock->name ? datablock->name : "";
   if (!Sim::isValidObjectName(name))
   {
      reason = "inline datablock without a usable name";
      return nullptr;
   }
   SimObject* holder = Sim::lookupObject(name);
   if (holder && !dynamic_cast<GamePlayerData*>(holder))
   {
      Con::errorPrintf("Encounter::loadFrom - inline datablock %s would replace another object", name);
      reason = "inline datablock names another object";
      return nullptr;
   }
   return datablock.release();
}

/// The match generator as it stood before a file was read: every zone made while reading draws from
/// it, and a file refused as a whole must leave the running match as it was.
class MatchDraws
{
public:
   MatchDraws()
   {
      if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
         mSeed = manager->random().getSeed();
   }
   void undo() const
   {
      if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
         manager->random().reseed(mSeed);
   }

private:
   S32 mSeed = 0;
};

struct BodyReader
{
   BodyReader(Encounter& into, Stream& from, EncounterReadResult& outcome)
       : encounter(into), stream(from), result(outcome)
   {
   }

   Encounter& encounter;
   Stream& stream;
   EncounterReadResult& result;
   S32 version = Encounter::kFileVersion;
   /// The inline datablocks read: registered only once the whole file has been read.
   Vector<GamePlayerData*> inlineDatablocks;

   bool fail(const char* record, S32 index, const char* reason)
   {
      result.damaged = true;
      result.record = record;
      result.index = index;
      result.reason = reason;
      if (stream.getStatus() == Stream::Ok)
         stream.setStatus(Stream::IOError);
      return false;
   }

   /// Whether the stream has nothing left: a stop flag standing there ends the file cleanly.
   bool atEnd() { return stream.supports(Stream::StreamPosition) && stream.tell() >= stream.totalSize(); }

   enum StopAnswer
   {
      Continue,
      Stop,
      EndOfFile,
   };
   /// Reads a stop flag: a flag read as non-zero stops, and so does a file that ends where a flag
   /// stands (the reads that would follow could only fail and keep every value).
   StopAnswer stopFlag(U8& last)
   {
      if (atEnd())
         return EndOfFile;
      U8 value = 0;
      if (!readU8(stream, value))
         return EndOfFile;
      last = value;
      return value != 0 ? Stop : Continue;
   }

   bool readSplitPlans()
   {
      S32 count = 0;
      if (!readRecordCount(stream, kSmallestPlan, count))
         return fail("split plan list", -1, "bad count");
      for (S32 i = 0; i < count; i++)
      {
         const char* reason = nullptr;
         StrongRefPtr<Plan> plan = readCheckedPlan(stream, version, reason);
         if (!plan)
            return fail("split plan", i, reason);
         plan->split = 1;
         encounter.splitPlans.push_back(plan);
      }
      return true;
   }

   bool readUnit(S32 index)
   {
      S32 kind = -1;
      if (!readS32(stream, kind))
         return fail("unit", index, "truncated");
      if (kind != 0)
      {
         Con::errorPrintf("what the hell?");
         return fail("unit", index, "unknown unit kind");
      }
      bool byName = true;
      if (version >= 8 && !readFlag(stream, byName))
         return fail("unit", index, "truncated");
      GamePlayerData* datablock = nullptr;
      if (byName)
      {
         StringTableEntry name = nullptr;
         if (!readName(stream, name))
            return fail("unit", index, "truncated");
         DedavudeZozoroz* manager = DedavudeZozoroz::instance();
         datablock = manager ? manager->findPlayerData(name) : nullptr;
         if (!datablock)
         {
            Con::errorPrintf("Couldn't find datablock: %s", name);
            return fail("unit", index, "missing datablock");
         }
      }
      else
      {
         const char* reason = nullptr;
         datablock = readInlineDatablock(stream, version, reason);
         if (!datablock)
            return fail("unit", index, reason);
         inlineDatablocks.push_back(datablock);
      }
      StringTableEntry nameString = nullptr;
      if (!readName(stream, nameString))
         return fail("unit", index, "truncated");

      UnitEntry* entry = new UnitEntry();
      entry->unit = new GamePlayer(datablock, nameString);
      if (!entry->unit->read(stream, version))
      {
         entry->unit->deleteSelf();
         delete entry;
         return fail("unit", index, "damaged unit record");
      }
      // The entry is kept from here on, so that what was read before any damage stays.
      encounter.unitEntries.push_back(entry);
      S32 planCount = 1;
      if (version >= 10 && !readRecordCount(stream, kSmallestPlan, planCount))
         return fail("unit", index, "bad plan count");
      for (S32 i = 0; i < planCount; i++)
      {
         const char* reason = nullptr;
         StrongRefPtr<Plan> plan = readCheckedPlan(stream, version, reason);
         if (!plan)
            return fail("unit plan", index, reason);
         entry->plans.push_back(plan);
      }
      return true;
   }

   bool readObject(S32 index)
   {
      S32 type = -1;
      if (!readS32(stream, type))
         return fail("object", index, "truncated");
      ObjectBase* object = createNewObjectOfType(type);
      if (!object)
         return fail("object", index, "unknown object type");
      if (!object->read(stream, version) || stream.getStatus() != Stream::Ok)
      {
         object->deleteSelf();
         return fail("object", index, "damaged object record");
      }
      encounter.objects.push_back(object);
      return true;
   }

   bool readCommands()
   {
      S32 count = 0;
      if (!readRecordCount(stream, kSmallestCommand, count))
         return fail("command list", -1, "bad count");
      if (count > Encounter::kMaxMPCommands)
         Con::errorPrintf("Encounter::loadFrom - %d multiplayer commands, only the first %d are kept", count,
                          Encounter::kMaxMPCommands);
      S32 kept = 0;
      for (S32 i = 0; i < count; i++)
      {
         // Kept in the spelling written: a command is the scripts' text, not a game name.
         const StringTableEntry command = stream.readInternedString(true);
         if (stream.getStatus() != Stream::Ok)
            return fail("command", i, "truncated");
         if (i < Encounter::kMaxMPCommands)
         {
            encounter.mpCommands[i] = command;
            kept = i + 1;
         }
      }
      encounter.mpCommandCount = kept;
      return true;
   }

   bool readLegacyWalls(U8 lastStop)
   {
      GameTerrain& terrain = *encounter.terrain;
      terrain.clearWalls();
      S32 count = 0;
      if (!readRecordCount(stream, kSmallestLegacyWall, count))
         return fail("legacy wall list", -1, "bad count");
      bool low = lastStop != 0;
      for (S32 i = 0; i < count; i++)
      {
         F32 x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
         if (!readFinitePoint(stream, x, y) || !readFinitePoint(stream, width, height) ||
             !readFlag(stream, low))
            return fail("legacy wall", i, "truncated or not a number");
         WallBase* wall = new WallBase(low, 0);
         wall->setRect(RectF(x, y, width, height));
         wall->makeRectangleOutline();
         wall->buildWorldEdges();
         terrain.walls.push_back(wall);
      }
      terrain.takeNewRevision();
      return true;
   }

   bool readLights(S32& lightCount, U32& firstLight)
   {
      GameTerrain& terrain = *encounter.terrain;
      if (!readRecordCount(stream, kSmallestLight, lightCount))
         return fail("light list", -1, "bad count");
      firstLight = terrain.lights.size();
      for (S32 i = 0; i < lightCount; i++)
      {
         F32 values[7] = {};
         for (F32& value : values)
            if (!readFiniteF32(stream, value))
               return fail("light", i, "truncated or not a number");
         EncounterLight* light = new EncounterLight();
         light->position.set(values[0], values[1]);
         light->colour.set(values[2], values[3], values[4], values[5]);
         light->radius = values[6];
         terrain.lights.push_back(light);
      }
      return true;
   }

   bool readTurnStarts()
   {
      encounter.turnStarts.clear();
      S32 count = 0;
      if (!readRecordCount(stream, kSmallestTurnStart, count))
         return fail("turn start list", -1, "bad count");
      for (S32 i = 0; i < count; i++)
      {
         S32 value = 0;
         if (!readS32(stream, value))
            return fail("turn start", i, "truncated");
         encounter.turnStarts.push_back(value);
      }
      return true;
   }

   /// Per-light values applied by index from the first light this file added.
   template<class Apply> bool readPerLight(const char* record, S32 lightCount, U32 firstLight, Apply apply)
   {
      for (S32 i = 0; i < lightCount; i++)
         if (!apply(*encounter.terrain->lights[firstLight + U32(i)]))
            return fail(record, i, "truncated or not a number");
      return true;
   }

   bool read(bool skipZoneRefresh)
   {
      if (!readS32(stream, version))
         return fail("version", -1, "truncated");
      if (version < 0 || version > Encounter::kFileVersion)
         return fail("version", -1, "unknown file version");
      encounter.version = version;
      if (version > 4 && !readName(stream, encounter.header, true))
         return fail("header", -1, "truncated");
      if (version < 10 && !readSplitPlans())
         return false;

      S32 unitCount = 0;
      if (!readRecordCount(stream, kSmallestUnit, unitCount))
         return fail("unit list", -1, "bad count");
      for (S32 i = 0; i < unitCount; i++)
         if (!readUnit(i))
            return false;

      S32 objectCount = 0;
      if (!readRecordCount(stream, version >= 11 ? kSmallestObject : kSmallestObject - 4, objectCount))
         return fail("object list", -1, "bad count");
      for (S32 i = 0; i < objectCount; i++)
         if (!readObject(i))
            return false;

      // The zone caches are refreshed before the triggers are read, as they always were.
      if (!skipZoneRefresh)
         if (DedavudeZozoroz* manager = DedavudeZozoroz::instance())
            manager->refreshZoneCaches();

      S32 triggerCount = 0;
      if (!readRecordCount(stream, kSmallestTrigger, triggerCount))
         return fail("trigger list", -1, "bad count");
      for (S32 i = 0; i < triggerCount; i++)
      {
         GameTrigger* trigger = new GameTrigger();
         if (!trigger->readRecord(stream) || stream.getStatus() != Stream::Ok)
         {
            delete trigger;
            return fail("trigger", i, "damaged trigger record");
         }
         encounter.triggers.push_back(trigger);
      }

      U8 lastStop = 0;
      StopAnswer afterTriggers = stopFlag(lastStop);
      if (afterTriggers == Stop || (afterTriggers == EndOfFile && skipZoneRefresh))
         return true;
      // A file that ends here without the zone refresh skipped goes on: the turn data cannot be read
      // and keeps its values, but a turn length of 0 still means the standard turn.
      if (afterTriggers == Continue &&
          (!readFiniteF32(stream, encounter.turnStart) || !readFiniteF32(stream, encounter.turnLength) ||
           !readFiniteF32(stream, encounter.randomSeed)))
         return fail("turn data", -1, "truncated or not a number");
      if (encounter.turnLength == 0.0f)
         encounter.turnLength = 5000.0f;
      if (afterTriggers == EndOfFile || stopFlag(lastStop) != Continue)
         return true;
      if (!readCommands())
         return false;
      if (stopFlag(lastStop) != Continue)
         return true;

      U8 legacyWalls = 0;
      if (!readU8(stream, legacyWalls))
         return true;
      if (legacyWalls != 0)
      {
         lastStop = legacyWalls;
         if (!readLegacyWalls(lastStop))
            return false;
      }
      if (stopFlag(lastStop) != Continue)
         return true;
      if (!encounter.terrain->readWalls(stream))
         return fail("wall list", -1, "damaged wall record");
      if (stopFlag(lastStop) != Continue)
         return true;

      S32 lightCount = 0;
      U32 firstLight = 0;
      if (!readLights(lightCount, firstLight))
         return false;
      if (stopFlag(lastStop) != Continue)
         return true;
      if (!readTurnStarts())
         return false;
      if (stopFlag(lastStop) != Continue)
         return true;
      if (!readPerLight("light material", lightCount, firstLight,
                        [this](EncounterLight& light) { return readName(stream, light.material); }))
         return false;
      if (stopFlag(lastStop) != Continue || stopFlag(lastStop) != Continue)
         return true;
      if (!readPerLight("light flag", lightCount, firstLight,
                        [this](EncounterLight& light) { return readFlag(stream, light.castsShadows); }) ||
          !readPerLight("light scalar", lightCount, firstLight,
                        [this](EncounterLight& light) { return readFiniteF32(stream, light.brightness); }) ||
          !readPerLight("light flag", lightCount, firstLight,
                        [this](EncounterLight& light) { return readFlag(stream, light.hardEdge); }))
         return false;
      U8 finalStop = 0;
      if (readU8(stream, finalStop))
      {
         result.finalStopRead = true;
         result.finalStop = finalStop;
      }
      return true;
   }

   /// Registers the inline datablocks of a file read whole, kept in the object tree, which the sim
   /// deletes when it shuts down. Those of a refused file never reach the sim: they go, with the
   /// units made of them, and a name they would have taken stays with what holds it.
   bool settleInlineDatablocks(bool whole)
   {
      U32 registered = 0;
      for (; whole && registered < inlineDatablocks.size(); registered++)
      {
         GamePlayerData* datablock = inlineDatablocks[registered];
         if (!datablock->registerWithSimNamed(datablock->name))
         {
            whole = fail("unit", -1, "inline datablock could not be registered");
            break;
         }
         Sim::rootGroup()->addObject(datablock);
      }
      if (registered == inlineDatablocks.size())
         return whole;
      const auto unregistered = [&](const GamePlayerData* datablock)
      {
         for (U32 i = registered; i < inlineDatablocks.size(); i++)
            if (inlineDatablocks[i] == datablock)
               return true;
         return false;
      };
      for (UnitEntry* entry : encounter.unitEntries)
         if (entry->unit && unregistered(entry->unit->dataBlock))
         {
            entry->unit->deleteSelf();
            entry->unit = nullptr;
         }
      for (U32 i = registered; i < inlineDatablocks.size(); i++)
         delete inlineDatablocks[i];
      return whole;
   }
};
} // namespace

// --- writing -----------------------------------------------------------------------------------------------

void Encounter::writeBody(Stream& stream) const
{
   stream.writeU32(kFileVersion);
   stream.writeShortString(header ? header : "");
   stream.writeU32(S32(unitEntries.size()));
   for (const UnitEntry* entry : unitEntries)
   {
      const GamePlayer* unit = entry->unit;
      // Unit kind: every unit is a GamePlayer.
      stream.writeU32(0);
      const GamePlayerData* datablock = unit ? unit->dataBlock : nullptr;
      bool byName = !datablock || datablock->isGlobalDB;
      stream.writeByte(byName);
      if (byName)
         stream.writeShortString(datablock && datablock->getName() ? datablock->getName() : "");
      else
         datablock->writeRecord(stream, kFileVersion);
      stream.writeShortString(unit && unit->nameString ? unit->nameString : "");
      if (unit)
         unit->write(stream);
      else
      {
         GamePlayer placeholder;
         placeholder.write(stream);
      }
      stream.writeU32(S32(entry->plans.size()));
      for (const StrongRefPtr<Plan>& plan : entry->plans)
         plan->write(stream, kFileVersion);
   }
   stream.writeU32(S32(objects.size()));
   for (const ObjectBase* object : objects)
   {
      stream.writeU32(object->objectType);
      object->write(stream);
   }
   stream.writeU32(S32(triggers.size()));
   for (const GameTrigger* trigger : triggers)
      trigger->writeRecord(stream);
   stream.writeByte(U8(0));
   stream.writeF32(turnStart);
   stream.writeF32(turnLength);
   stream.writeF32(randomSeed);
   stream.writeByte(U8(0));
   S32 commands =
       mpCommandCount < 0 ? 0 : (mpCommandCount > kMaxMPCommands ? kMaxMPCommands : mpCommandCount);
   stream.writeU32(commands);
   for (S32 i = 0; i < commands; i++)
      stream.writeShortString(mpCommands[i] ? mpCommands[i] : "");
   stream.writeByte(U8(0));
   // No legacy walls: the walls follow in the terrain record.
   stream.writeByte(U8(0));
   stream.writeByte(U8(0));
   terrain->writeWalls(stream);
   stream.writeByte(U8(0));
   const Vector<EncounterLight*>& lights = terrain->lights;
   stream.writeU32(S32(lights.size()));
   for (const EncounterLight* light : lights)
   {
      stream.writeF32(light->position.x);
      stream.writeF32(light->position.y);
      stream.writeF32(light->colour.red);
      stream.writeF32(light->colour.green);
      stream.writeF32(light->colour.blue);
      stream.writeF32(light->colour.alpha);
      stream.writeF32(light->radius);
   }
   stream.writeByte(U8(0));
   stream.writeU32(S32(turnStarts.size()));
   for (S32 start : turnStarts)
      stream.writeU32(start);
   stream.writeByte(U8(0));
   for (const EncounterLight* light : lights)
      stream.writeShortString(light->material ? light->material : "");
   stream.writeByte(U8(0));
   stream.writeByte(U8(0));
   for (const EncounterLight* light : lights)
      stream.writeByte(light->castsShadows);
   for (const EncounterLight* light : lights)
      stream.writeF32(light->brightness);
   for (const EncounterLight* light : lights)
      stream.writeByte(light->hardEdge);
   stream.writeByte(U8(1));
}

bool Encounter::saveTo(const char* path) const
{
   if (Con::readBoolVariable("Platform::isDevMode", false))
      Con::warnPrintf("[DEV]Encounter being saved to %s!", path);
   // What the reader would refuse is not written: the old file stays, and it loads.
   for (const UnitEntry* entry : unitEntries)
      for (U32 i = 0; i < entry->plans.size(); i++)
         if (const char* malformation = entry->plans[i]->findMalformation())
         {
            Con::errorPrintf("Encounter::saveTo - %s not written: plan %u of unit %d: %s", path, i,
                             entry->unit ? entry->unit->id : -1, malformation);
            return false;
         }
   // Written beside the target and put in its place only when whole: a full disk leaves the old file.
   ReplacementFileStream stream;
   if (!stream.openReplacing(path))
   {
      Con::errorPrintf("Encounter::saveTo: could not open save file, presume directory not existing");
      return false;
   }
   writeBody(stream);
   if (!stream.commit())
   {
      Con::errorPrintf("Encounter::saveTo - could not write %s; the old file is left as it was", path);
      return false;
   }
   return true;
}

// --- reading -----------------------------------------------------------------------------------------------

namespace
{
/// Which files must reach their final stop byte: none (levels may end at any stop flag), those of
/// the current version (turn files), or every file.
enum class FinalStop
{
   Optional,
   CurrentVersion,
   EveryVersion,
};

/// Reads the body whole: a file that is damaged or lacks a final stop byte it must have is refused
/// and leaves no trace (no datablock registered, the match's generator as it was).
bool readWholeBody(Encounter& encounter, Stream& stream, bool skipZoneRefresh, EncounterReadResult& result,
                   FinalStop finalStop)
{
   result = EncounterReadResult();
   const MatchDraws draws;
   BodyReader reader(encounter, stream, result);
   bool whole = reader.read(skipZoneRefresh);
   const bool stopRequired =
       finalStop == FinalStop::EveryVersion ||
       (finalStop == FinalStop::CurrentVersion && encounter.version >= Encounter::kFileVersion);
   if (stopRequired && !result.finalStopRead)
      whole = false;
   whole = reader.settleInlineDatablocks(whole);
   if (!whole)
      draws.undo();
   return whole;
}

/// The largest file read into memory in one piece before its records are read.
const U32 kWholeReadLimit = 64u << 20;

enum class FileRead
{
   Whole,
   NotOpened,
   Refused,
};

/// Opens and reads the file whole; a damaged file gets its error line here, a missing final stop
/// byte is the caller's to report.
FileRead readEncounterFile(Encounter& encounter, const char* path, bool skipZoneRefresh,
                           EncounterReadResult& result, FinalStop finalStop)
{
   if (Con::readBoolVariable("Platform::isDevMode", false))
      Con::normalPrintf("[DEV]Encounter::loadFrom(%s)", path);
   std::unique_ptr<FileStream> file(FileStream::openNew(path, Korvex::FS::File::Read));
   if (!file)
   {
      Con::errorPrintf("[DEV]Encounter::loadFrom: could not open file: %s", path);
      return FileRead::NotOpened;
   }
   encounter.fileName = gInternTable->intern(path);
   // A file of a usual size is read in one piece and its records from memory: a turn file holds
   // thousands of small records, each of which would otherwise be a read of the file's stream. A
   // larger one is read from the file as it goes, never taking its size in memory at once.
   const U32 size = file->totalSize();
   std::unique_ptr<MemStream> memory;
   if (size <= kWholeReadLimit)
   {
      memory.reset(new MemStream(size, nullptr, true, false));
      if (size > 0 && (!file->readBytes(size, memory->getBuffer()) || file->tell() != size))
      {
         Con::errorPrintf("Encounter::loadFrom - %s could not be read", path);
         return FileRead::NotOpened;
      }
   }
   Stream& stream = memory ? static_cast<Stream&>(*memory) : *file;
   if (readWholeBody(encounter, stream, skipZoneRefresh, result, finalStop))
      return FileRead::Whole;
   if (!result.damaged)
      return FileRead::Refused;
   if (result.index >= 0)
      Con::errorPrintf("Encounter::loadFrom - %s is damaged: %s %d: %s", path, result.record, result.index,
                       result.reason);
   else
      Con::errorPrintf("Encounter::loadFrom - %s is damaged: %s: %s", path, result.record, result.reason);
   return FileRead::Refused;
}
} // namespace

bool Encounter::readBody(Stream& stream, bool skipZoneRefresh, EncounterReadResult& result)
{
   return readWholeBody(*this, stream, skipZoneRefresh, result, FinalStop::Optional);
}

bool Encounter::loadFrom(const char* path, bool, bool skipZoneRefresh, EncounterReadResult* result)
{
   EncounterReadResult local;
   return readEncounterFile(*this, path, skipZoneRefresh, result ? *result : local, FinalStop::Optional) ==
          FileRead::Whole;
}

bool Encounter::loadTurnFile(const char* path, const char* caller, bool skipZoneRefresh, bool everyVersion)
{
   // A turn file is read beside the running match, which it never touches: what its zones drew from
   // the match's generator is given back whether it is taken or refused.
   const MatchDraws draws;
   EncounterReadResult result;
   const FileRead read =
       readEncounterFile(*this, path, skipZoneRefresh, result,
                         everyVersion ? FinalStop::EveryVersion : FinalStop::CurrentVersion);
   draws.undo();
   if (read == FileRead::Refused && !result.damaged)
      Con::errorPrintf("%s - %s ends before its final stop byte", caller, path);
   return read == FileRead::Whole;
}

StringTableEntry Encounter::readHeader(const char* path)
{
   StringTableEntry empty = gInternTable->emptyEntry();
   std::unique_ptr<FileStream> stream(FileStream::openNew(path, Korvex::FS::File::Read));
   if (!stream)
   {
      Con::errorPrintf("readEncHeader: could not open %s", path);
      return empty;
   }
   S32 fileVersion = 0;
   if (!readS32(*stream, fileVersion))
      return empty;
   if (fileVersion < 5)
   {
      Con::errorPrintf("readEncHeader: encounter has old format and no header");
      return empty;
   }
   StringTableEntry header = empty;
   return readName(*stream, header, true) ? header : empty;
}
