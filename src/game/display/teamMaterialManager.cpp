/*
 * Gives shape instances team colours by swapping their material list for a clone and attaching
 * named override uniforms to its material instances. acquireMaterialList finds or makes the clone
 * and its record, then hands each material instance to createOverrideUniform, which finds or
 * registers the uniform and records an entry. The colours come in a separate step: a caller
 * gathers entries with a visit call and passes them to applyTeamTintConstants. Records and entries
 * lie in two vectors mirrored by Index, so single appends and removals go through helpers that
 * update both. Released uniforms stay until collectGarbage.
 */
#include "game/display/teamMaterialManager.h"

#include "console/console.h"
#include "console/sim.h"
#include "console/simSet.h"
#include "core/strings/internTable.h"
#include "core/util/hashFunction.h"
#include "game/gameVariables.h"
#include "game/match/dedavudeZozoroz.h"
#include "game/match/teamDefinitions.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "materials/materialOverrideUniform.h"
#include "scene/reflectionMatHook.h"
#include "ts/tsMaterialList.h"
#include "ts/tsShapeInstance.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace
{
/// The manager's progress lines, printed only while "gDebugTeamMaterials" is set.
void verbose(const char* format, ...) KORVEX_PRINTF(1, 2);
void verbose(const char* format, ...)
{
   if (!gDebugTeamMaterials)
      return;
   char line[1024];
   va_list args;
   va_start(args, format);
   std::vsnprintf(line, sizeof(line), format, args);
   va_end(args);
   // Passed through %s because the finished line may hold a percent sign from a material name,
   // which must not be read as a format.
   Con::normalPrintf("%s", line);
}

const MatHookTypeId& minimapHookType()
{
   static const MatHookTypeId type("MiniMap");
   return type;
}

// An unnamed material gives an empty string, since the results go to %s, where null is undefined.
const char* nameOf(const Material* material)
{
   const char* name = material->getName();
   return name ? name : "";
}

void releaseRecord(TeamMaterialList* record)
{
   record->clone.reset();
   record->base.reset();
   delete record;
}

/// A material list and a team code.
struct ListKey
{
   const TSMaterialList* list;
   S32 teamCode;
   bool operator==(const ListKey& other) const { return list == other.list && teamCode == other.teamCode; }
};

struct ListKeyHash
{
   size_t operator()(const ListKey& key) const
   {
      // The multiplication spreads the small team codes over the whole word, so that one list
      // under codes 1 and 2 does not differ in the low bits alone.
      return std::hash<const void*>()(key.list) ^ (size_t(U32(key.teamCode)) * size_t(0x9E3779B97F4A7C15ull));
   }
};

/// Ascending sequence numbers of records or entries.
using Seqs = std::vector<U64>;
} // namespace

// Every record and entry gets a sequence number when appended; the numbers of the vectors' items
// stay ascending (removals keep the order), so a number's position is a binary search away and
// each key's numbers list its items in vector order.
struct TeamMaterialManager::Index
{
   template<class Key, class Hash = std::hash<Key>> using Table = std::unordered_map<Key, Seqs, Hash>;

   // One counter serves both vectors; the gaps this leaves do no harm, since only the order
   // counts. With lists numbered 0 and 3 and entries 1, 2 and 4, removing entry 2 leaves 1 and 4,
   // and number 4 is then found at position 1.
   U64 next = 0;
   /// The numbers of mLists and mEntries, position by position.
   Seqs listSeq;
   Seqs entrySeq;
   Table<ListKey, ListKeyHash> listsByCloneCode;
   Table<ListKey, ListKeyHash> listsByBaseCode;
   Table<const TSMaterialList*> listsByClone;
   Table<U32> listsByObject;
   Table<const TSMaterialList*> entriesByList;
   Table<U32> entriesByObject;
   Table<U32> entriesByHash;

   // The counter starts again from 0 too, so both vectors must be emptied along with this.
   void clear() { *this = Index(); }

   void addList(const TeamMaterialList& record)
   {
      const U64 seq = next++;
      listSeq.push_back(seq);
      listsByCloneCode[ListKey{record.clone.get(), record.instanceType}].push_back(seq);
      listsByBaseCode[ListKey{record.base.get(), record.instanceType}].push_back(seq);
      listsByClone[record.clone.get()].push_back(seq);
      listsByObject[record.objectId].push_back(seq);
   }
   // The record must still be the item at this position, with the clone, base, code and object it
   // was added under: the keys are rebuilt from its fields, and a changed field would leave a
   // stale number behind in a table.
   void dropList(const TeamMaterialList& record, U32 position)
   {
      const U64 seq = listSeq[position];
      drop(listsByCloneCode, ListKey{record.clone.get(), record.instanceType}, seq);
      drop(listsByBaseCode, ListKey{record.base.get(), record.instanceType}, seq);
      drop(listsByClone, record.clone.get(), seq);
      drop(listsByObject, record.objectId, seq);
      listSeq.erase(listSeq.begin() + position);
   }
   void addEntry(const MaterialOverrideEntry& entry)
   {
      const U64 seq = next++;
      entrySeq.push_back(seq);
      entriesByList[entry.list].push_back(seq);
      entriesByObject[entry.objectId].push_back(seq);
      entriesByHash[entry.hash].push_back(seq);
   }
   void dropEntry(const MaterialOverrideEntry& entry, U32 position)
   {
      const U64 seq = entrySeq[position];
      drop(entriesByList, entry.list, seq);
      drop(entriesByObject, entry.objectId, seq);
      drop(entriesByHash, entry.hash, seq);
      entrySeq.erase(entrySeq.begin() + position);
   }

   /// The numbers under the key, in vector order; null when there are none.
   template<class Map, class Key> static const Seqs* find(const Map& map, const Key& key)
   {
      auto found = map.find(key);
      // The result points into the table and dies when drop empties the key, so loops that remove
      // items copy the numbers first.
      return found == map.end() ? nullptr : &found->second;
   }
   static U32 positionOf(const Seqs& order, U64 seq)
   {
      // Counts the smaller numbers: in {3, 7, 9} the number 7 is at position 1. A number that is
      // not present would give the place of the next larger one, so callers pass only numbers that
      // are held.
      return U32(std::lower_bound(order.begin(), order.end(), seq) - order.begin());
   }

private:
   template<class Map, class Key> static void drop(Map& map, const Key& key, U64 seq)
   {
      auto found = map.find(key);
      if (found == map.end())
         return;
      Seqs& seqs = found->second;
      auto at = std::lower_bound(seqs.begin(), seqs.end(), seq);
      if (at != seqs.end() && *at == seq)
         seqs.erase(at);
      // An empty list never stays under a key, which lets firstListOf call front() on whatever
      // find returns.
      if (seqs.empty())
         map.erase(found);
   }
};

// --- entries ------------------------------------------------------------------------------------------

bool MaterialOverrideEntry::sameFieldsAs(const MaterialOverrideEntry& other) const
{
   return uniform.get() == other.uniform.get() && list == other.list && instanceType == other.instanceType &&
          objectId == other.objectId && group == other.group;
}

U32 TeamMaterialManager::defaultEntryHash(const MaterialOverrideEntry& entry)
{
   // The 32 bytes after the hash slot of the record: uniform, list, type, object, group, padding.
   U8 bytes[32] = {};
   const uintptr_t uniform = reinterpret_cast<uintptr_t>(entry.uniform.get());
   const uintptr_t list = reinterpret_cast<uintptr_t>(entry.list);
   std::memcpy(bytes, &uniform, sizeof(uniform));
   std::memcpy(bytes + 8, &list, sizeof(list));
   std::memcpy(bytes + 16, &entry.instanceType, 4);
   std::memcpy(bytes + 20, &entry.objectId, 4);
   std::memcpy(bytes + 24, &entry.group, 4);
   // The bytes start zeroed, so the last four stay constant and equal fields give equal hashes.
   return computeJenkinsHash(bytes, sizeof(bytes), 0);
}

// A replacement may collide freely, which costs holdsEntry extra comparisons, but it must give
// equal fields equal hashes, or duplicates would be missed.
U32(*TeamMaterialManager::smEntryHash)
(const MaterialOverrideEntry& entry) = &TeamMaterialManager::defaultEntryHash;

void TeamMaterialManager::releaseEntry(MaterialOverrideEntry& entry)
{
   // Matches the addUse made when the entry was appended; a null pointer has nothing to give back.
   if (MaterialOverrideUniform* uniform = entry.uniform.get())
      uniform->dropUse();
}

// --- the manager --------------------------------------------------------------------------------------

TeamMaterialManager::TeamMaterialManager() : mIndex(std::make_unique<Index>()) {}

// Defined here, where Index is a complete type, because the unique_ptr member needs that to
// destroy it.
TeamMaterialManager::~TeamMaterialManager()
{
   for (TeamMaterialList* record : mLists)
      releaseRecord(record);
   for (MaterialOverrideEntry& entry : mEntries)
      releaseEntry(entry);
}

void TeamMaterialManager::appendList(TeamMaterialList* record)
{
   mLists.push_back(record);
   mIndex->addList(*record);
}

void TeamMaterialManager::appendEntry(const MaterialOverrideEntry& entry)
{
   mEntries.push_back(entry);
   mIndex->addEntry(entry);
}

void TeamMaterialManager::removeListAt(U32 position)
{
   TeamMaterialList* record = mLists[position];
   // The index goes first: its keys come from the record, which the next line frees, and its
   // position must still match the vector.
   mIndex->dropList(*record, position);
   releaseRecord(record);
   mLists.erase(position);
}

void TeamMaterialManager::removeEntryAt(U32 position)
{
   mIndex->dropEntry(mEntries[position], position);
   releaseEntry(mEntries[position]);
   mEntries.erase(position);
}

TeamMaterialList* TeamMaterialManager::firstListOf(bool byClone, const TSMaterialList* list,
                                                   S32 teamCode) const
{
   const auto& table = byClone ? mIndex->listsByCloneCode : mIndex->listsByBaseCode;
   const Seqs* seqs = Index::find(table, ListKey{list, teamCode});
   // Numbers ascend, so the front one belongs to the oldest record still held.
   return seqs ? mLists[Index::positionOf(mIndex->listSeq, seqs->front())] : nullptr;
}

bool TeamMaterialManager::holdsEntry(const MaterialOverrideEntry& entry) const
{
   const Seqs* candidates = Index::find(mIndex->entriesByHash, entry.hash);
   if (!candidates)
      return false;
   for (auto seq = candidates->rbegin(); seq != candidates->rend(); ++seq)
      if (mEntries[Index::positionOf(mIndex->entrySeq, *seq)].sameFieldsAs(entry))
         return true;
   return false;
}

SimGroup* TeamMaterialManager::cleanupGroup()
{
   if (!mCleanupGroup)
      mCleanupGroup = Sim::lookupObjectOf<SimGroup>("MaterialCleanup");
   return mCleanupGroup;
}

std::shared_ptr<TSMaterialList> copyShapeMaterialList(TSShapeInstance* instance)
{
   if (!instance || !instance->getMaterialList())
      return nullptr;
   auto copy = std::make_shared<TSMaterialList>(*instance->getMaterialList());
   // The copy is installed before the preparation, which then works on it and not on the list
   // other instances share.
   instance->replaceMaterialList(copy);
   instance->prepareMaterials(nullptr);
   return copy;
}

void TeamMaterialManager::acquireMaterialList(TSShapeInstance* instance, S32 teamCode, U32 objectId)
{
   if (!instance || !instance->getMaterialList())
      return;
   // Held for the whole operation: replacing the instance's list must not free it under us.
   const std::shared_ptr<TSMaterialList> list = instance->materialListRef();
   // Stays the target when the instance already draws with a clone for this code, so a repeated
   // call makes no clone of a clone.
   TSMaterialList* target = list.get();
   TeamMaterialList* record = nullptr;

   // The first record (in vector order) of the clone, then of the base list, for this code.
   if (const TeamMaterialList* reused = firstListOf(true, list.get(), teamCode))
      verbose("[TeamMaterialManager] material list %p reused (object %i)", static_cast<void*>(list.get()),
              S32(reused->objectId));
   else
   {
      // Code 31 skips the search by base list, so two objects of the same shape get separate
      // clones.
      if (teamCode != 31)
      {
         verbose("[TeamMaterialManager] trying to find a material list we can share");
         if (TeamMaterialList* existing = firstListOf(false, list.get(), teamCode))
         {
            // The object has a record already, for instance from another shape instance with the
            // same base; only the clone has to be installed.
            if (existing->objectId == objectId)
            {
               if (gDebugTeamMaterials)
                  Con::warnPrintf(
                      "[TeamMaterialManager] MaterialList %p already has a suitable original override "
                      "for object %u",
                      static_cast<void*>(list.get()), objectId);
               record = existing;
            }
            else
            {
               // Copying the record shares the clone and adds a holder: objects 500 and 501 each
               // have a record, so releasing 500 leaves that of 501 in place.
               record = new TeamMaterialList(*existing);
               record->objectId = objectId;
               appendList(record);
               verbose("[TeamMaterialManager] Using material list %p for object %u too",
                       static_cast<void*>(record->clone.get()), objectId);
            }
            instance->replaceMaterialList(record->clone);
         }
      }
      if (!record)
      {
         record = new TeamMaterialList;
         record->shapeKey = U64(reinterpret_cast<uintptr_t>(instance->getShape()));
         record->clone = copyShapeMaterialList(instance);
         // The instance already holds the clone by now, so the base has to come from the pointer
         // taken at the start.
         record->base = list;
         record->instanceType = teamCode;
         record->objectId = objectId;
         appendList(record);
      }
      target = record->clone.get();
      verbose("[TeamMaterialManager] material list %p registered from %p (object %i)",
              static_cast<void*>(record->clone.get()), static_cast<void*>(record->base.get()),
              S32(record->objectId));
   }

   if (!target)
      return;
   for (U32 i = 0; i < target->size(); i++)
      createOverrideUniform(target, target->getMaterialInst(i), teamCode, objectId);
}

void TeamMaterialManager::acquireMaterialInstance(MatInstance* instance, S32 teamCode, U32 objectId)
{
   // A null list keeps the entry out of reach of releaseMaterialList; it is found by object id
   // alone.
   createOverrideUniform(nullptr, instance, teamCode, objectId);
}

void TeamMaterialManager::createOverrideUniform(TSMaterialList* list, MatInstance* instance, S32 teamCode,
                                                U32 objectId)
{
   // Called to fill mCleanupGroup, which is read when a new uniform needs an owner.
   cleanupGroup();
   Material* material = instance ? instance->getMaterial() : nullptr;
   if (!material)
      return;

   MaterialOverrideEntry entry;
   entry.group = material->mMaterialGroup;
   entry.instanceType = teamCode;
   entry.list = list;
   entry.objectId = objectId;
   char name[256];
   const bool custom = teamCode == 31;
   // The name decides who shares a uniform. Material Hull in group 8 under code 1 gives
   // TMGeneric_Hull_8_1 for every object, while code 31 and object 500 give TMVariant_Hull_8_500,
   // which belongs to that object.
   if (custom)
      std::snprintf(name, sizeof(name), "TMVariant_%s_%i_%i", nameOf(material), entry.group, S32(objectId));
   else
      std::snprintf(name, sizeof(name), "TMGeneric_%s_%i_%i", nameOf(material), entry.group, teamCode);
   const char* kind = custom ? "custom" : "generic";

   MaterialOverrideUniform* uniform = Sim::lookupObjectOf<MaterialOverrideUniform>(name);
   if (uniform)
   {
      verbose("[TeamMaterialManager] %s material uniform %s already found for object %i", kind, name,
              S32(objectId));
      entry.uniform = uniform;
      // Comes after the uniform is set, because its address is part of the hash.
      entry.hash = smEntryHash(entry);
      if (!holdsEntry(entry))
      {
         // One use is counted per entry, so an entry already held must not count again:
         // releaseEntry gives back just one.
         uniform->addUse();
         appendEntry(entry);
      }
   }
   else
   {
      uniform = new MaterialOverrideUniform();
      uniform->setGeneric(!custom);
      if (!uniform->registerWithSimNamed(name))
      {
         // Nothing has been recorded or counted yet, so a failed registration leaves no trace and
         // the material instance keeps what it had.
         delete uniform;
         return;
      }
      entry.uniform = uniform;
      uniform->addUse();
      entry.hash = smEntryHash(entry);
      // Scripts make the group; without it the uniform still needs an owner for the sim's shutdown.
      if (SimGroup* group = mCleanupGroup.get())
         group->addObject(uniform);
      else
         Sim::rootGroup()->addObject(uniform);
      appendEntry(entry);
      verbose("[TeamMaterialManager] %s material uniform %s created for object %i id=%i", kind, name,
              S32(objectId), S32(uniform->getId()));
   }
   // Done even when the entry was already held, so a material instance seen for the first time
   // still gets the shared uniform.
   instance->setUserObject(uniform);
   instance->dropHook(ReflectionMaterialHook::Type);
   instance->dropHook(minimapHookType());
}

void TeamMaterialManager::removeEntriesForList(const TSMaterialList* list)
{
   const Seqs* found = Index::find(mIndex->entriesByList, list);
   if (!found)
      return;
   // A copy, since each removal edits the indexed numbers and the last one erases the key;
   // positions are looked up afresh because removals shift the items behind them.
   const Seqs seqs = *found;
   for (auto seq = seqs.rbegin(); seq != seqs.rend(); ++seq)
      removeEntryAt(Index::positionOf(mIndex->entrySeq, *seq));
}

void TeamMaterialManager::releaseMaterialList(TSShapeInstance* instance)
{
   if (!instance || mLists.empty())
      return;
   // Holding the clone keeps its address valid as a key until the entries are removed, even if the
   // records and the instance held the last references.
   const std::shared_ptr<TSMaterialList> clone = instance->materialListRef();
   if (!clone)
      return;
   if (const Seqs* found = Index::find(mIndex->listsByClone, clone.get()))
   {
      const Seqs seqs = *found;
      for (auto seq = seqs.rbegin(); seq != seqs.rend(); ++seq)
      {
         const U32 position = Index::positionOf(mIndex->listSeq, *seq);
         TeamMaterialList* record = mLists[position];
         verbose("[TeamMaterialManager] material list %p deleted (object %i)",
                 static_cast<void*>(clone.get()), S32(record->objectId));
         // Must precede the removal, which frees the record that names the base.
         instance->replaceMaterialList(record->base);
         removeListAt(position);
      }
   }
   removeEntriesForList(clone.get());
}

// Works without the instance, so no base list is put back. The entries are searched by object id,
// which also catches those made by acquireMaterialInstance with no list.
void TeamMaterialManager::releaseObjectLists(U32 objectId)
{
   if (const Seqs* found = Index::find(mIndex->listsByObject, objectId))
   {
      const Seqs seqs = *found;
      for (auto seq = seqs.rbegin(); seq != seqs.rend(); ++seq)
      {
         const U32 position = Index::positionOf(mIndex->listSeq, *seq);
         verbose("[TeamMaterialManager] material list %p deleted (object %i)",
                 static_cast<void*>(mLists[position]->clone.get()), S32(objectId));
         removeListAt(position);
      }
   }
   if (const Seqs* found = Index::find(mIndex->entriesByObject, objectId))
   {
      const Seqs seqs = *found;
      for (auto seq = seqs.rbegin(); seq != seqs.rend(); ++seq)
         removeEntryAt(Index::positionOf(mIndex->entrySeq, *seq));
   }
}

// Clearing the index with the vectors keeps positions and numbers in step. Instances keep their
// clones, and uniforms keep existing with lowered counts until collectGarbage.
void TeamMaterialManager::deleteAll()
{
   verbose("[TeamMaterialManager] Deleting all team materials");
   for (TeamMaterialList* record : mLists)
      releaseRecord(record);
   for (MaterialOverrideEntry& entry : mEntries)
      releaseEntry(entry);
   mLists.clear();
   mEntries.clear();
   mIndex->clear();
}

void TeamMaterialManager::visitEntriesFor(const TSMaterialList* list,
                                          Vector<MaterialOverrideEntry>& out) const
{
   if (const Seqs* seqs = Index::find(mIndex->entriesByList, list))
      for (auto seq = seqs->rbegin(); seq != seqs->rend(); ++seq)
         out.push_back(mEntries[Index::positionOf(mIndex->entrySeq, *seq)]);
}

void TeamMaterialManager::visitEntriesForObject(U32 objectId, Vector<MaterialOverrideEntry>& out) const
{
   if (const Seqs* seqs = Index::find(mIndex->entriesByObject, objectId))
      for (auto seq = seqs->rbegin(); seq != seqs->rend(); ++seq)
         out.push_back(mEntries[Index::positionOf(mIndex->entrySeq, *seq)]);
}

void TeamMaterialManager::debugPrint() const
{
   Con::normalPrintf("-- Active Material Lists cloned(%i) --", S32(mLists.size()));
   for (const TeamMaterialList* record : mLists)
      Con::normalPrintf("[%p:%p] shape %u object %u instanceType %u", static_cast<void*>(record->clone.get()),
                        static_cast<void*>(record->base.get()), U32(record->shapeKey), record->objectId,
                        U32(record->instanceType));
   Con::normalPrintf("-- Active Override Uniforms(%i) --", S32(mEntries.size()));
   for (const MaterialOverrideEntry& entry : mEntries)
      Con::normalPrintf("[%u] materialObject %p object %u instanceType %u group %u",
                        entry.uniform ? U32(entry.uniform->getId()) : 0u, static_cast<void*>(entry.list),
                        entry.objectId, U32(entry.instanceType), U32(entry.group));
}

void TeamMaterialManager::collectGarbage()
{
   SimGroup* group = cleanupGroup();
   if (!group)
      return;
   // The index moves on only when nothing was deleted, because a deleted uniform leaves the group
   // and the next object takes its place.
   for (U32 i = 0; i < group->size();)
   {
      auto* uniform = dynamic_cast<MaterialOverrideUniform*>(group->at(i));
      // A uniform some instance still draws with stays, whatever its count says.
      if (uniform && uniform->useCount() <= 0 && uniform->attachmentCount() == 0)
         uniform->deleteObject();
      else
         i++;
   }
}

// --- tints --------------------------------------------------------------------------------------------

void collectTintedEntries(TSMaterialList* list, Vector<MaterialOverrideEntry>& out)
{
   if (!list)
      return;
   for (U32 i = 0; i < list->size(); i++)
   {
      MatInstance* instance = list->getMaterialInst(i);
      if (!instance || !instance->userObject())
         continue;
      MaterialOverrideEntry entry;
      entry.uniform = instance->userObject();
      entry.list = list;
      // The list does not tell which team or object it serves, so a caller has to fill in the team
      // code before tinting.
      entry.instanceType = -1;
      entry.objectId = 0;
      entry.group = instance->getMaterial() ? instance->getMaterial()->mMaterialGroup : 0;
      out.push_back(entry);
   }
}

namespace
{
// Groups without a case, such as 0, take ColorC. The reference points into the definition and
// lasts only as long as it.
const ColorF& tintColourFor(const TeamDef& definition, S32 group)
{
   switch (group)
   {
   case 8:
      return definition.WaypointColor;
   case 9:
      return definition.WaypointLineColor;
   case 10:
      return definition.WaypointOtherLineColor;
   case 11:
      return definition.WaypointOtherColor;
   default:
      return definition.ColorC;
   }
}

Point4F colourAsPoint(const ColorF& colour)
{
   return Point4F(colour.red, colour.green, colour.blue, colour.alpha);
}
} // namespace

void applyTeamTintConstants(const Vector<MaterialOverrideEntry>& entries, const DedavudeZozoroz* manager)
{
   if (!manager)
      return;
   static StringTableEntry teamColor = gInternTable->intern("$teamColor", true);
   static StringTableEntry tint1 = gInternTable->intern("$almTex1_Tint", true);
   static StringTableEntry tint2 = gInternTable->intern("$almTex2_Tint", true);
   // Entries of several objects may share one generic uniform; its name fixes group and code, so
   // writing it again for each stores the same values.
   for (const MaterialOverrideEntry& entry : entries)
   {
      const TeamDef* definition = manager->getTeamDefForPlanKind(entry.instanceType);
      MaterialOverrideUniform* uniform = entry.uniform.get();
      if (!definition || !uniform)
         continue;
      // The entry's group affects only this colour; the two tints below are the same for every
      // group of the team.
      uniform->float4Entry(teamColor).value = colourAsPoint(tintColourFor(*definition, entry.group));
      uniform->float4Entry(tint1).value = colourAsPoint(definition->ALMTint1);
      uniform->float4Entry(tint2).value = colourAsPoint(definition->ALMTint2);
   }
}
