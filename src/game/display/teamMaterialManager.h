#pragma once

// TeamMaterialManager: team-coloured materials for shape instances without touching the shared
// materials. A tinted instance draws with a clone of its material list (shared by every object of
// the same base list and team code, one per object for code 31); each material instance of the clone
// gets a named MaterialOverrideUniform kept in the SimGroup "MaterialCleanup", into which the team's
// colours are written. Main thread only.

#include "console/simObject.h"
#include "core/util/vector.h"
#include "platform/types.h"

#include <memory>

class DedavudeZozoroz;
class MatInstance;
class MaterialOverrideUniform;
class SimGroup;
class TSMaterialList;
class TSShapeInstance;

/// One material instance that was given an override uniform.
struct MaterialOverrideEntry
{
   /// Buckets entries for the duplicate search; equal entries are found by their fields.
   U32 hash = 0;
   SimObjectPtr<MaterialOverrideUniform> uniform;
   TSMaterialList* list = nullptr;
   /// The team code; -1 in entries collected from a list.
   S32 instanceType = 0;
   U32 objectId = 0;
   /// The material's "materialGroup".
   S32 group = 0;

   bool sameFieldsAs(const MaterialOverrideEntry& other) const;
};

/// One object's use of a cloned material list.
struct TeamMaterialList
{
   /// The identity of the instance's shape (printed only).
   U64 shapeKey = 0;
   std::shared_ptr<TSMaterialList> clone;
   std::shared_ptr<TSMaterialList> base;
   S32 instanceType = -1;
   U32 objectId = 0;
};

class TeamMaterialManager
{
public:
   TeamMaterialManager();
   ~TeamMaterialManager();
   TeamMaterialManager(const TeamMaterialManager&) = delete;
   TeamMaterialManager& operator=(const TeamMaterialManager&) = delete;

   /// Gives the instance a team-coloured clone of its list (reused, shared or made) and every
   /// material instance of it an override uniform.
   void acquireMaterialList(TSShapeInstance* instance, S32 teamCode, U32 objectId);
   /// Gives one material instance of an object without a shape (a zone volume, an order icon) a
   /// team override uniform; releaseObjectLists lets go of it.
   void acquireMaterialInstance(MatInstance* instance, S32 teamCode, U32 objectId);
   /// Puts the instance's base list back and drops every record of its clone, whoever owns them.
   void releaseMaterialList(TSShapeInstance* instance);
   /// Drops the object's records and entries; instances keep the lists they hold.
   void releaseObjectLists(U32 objectId);
   void deleteAll();

   /// Copies of the entries of the list (or the object), from the last to the first.
   void visitEntriesFor(const TSMaterialList* list, Vector<MaterialOverrideEntry>& out) const;
   void visitEntriesForObject(U32 objectId, Vector<MaterialOverrideEntry>& out) const;

   void debugPrint() const;
   /// Deletes the uniforms of "MaterialCleanup" that nobody counts on and no material instance
   /// holds.
   void collectGarbage();

   U32 listCount() const { return mLists.size(); }
   const TeamMaterialList& listAt(U32 index) const { return *mLists[index]; }
   U32 entryCount() const { return mEntries.size(); }
   const MaterialOverrideEntry& entryAt(U32 index) const { return mEntries[index]; }

   /// The hash of an entry's fields; tests replace it to force collisions.
   static U32 (*smEntryHash)(const MaterialOverrideEntry& entry);
   static U32 defaultEntryHash(const MaterialOverrideEntry& entry);

private:
   void createOverrideUniform(TSMaterialList* list, MatInstance* instance, S32 teamCode, U32 objectId);
   void removeEntriesForList(const TSMaterialList* list);
   /// Records and entries release what they hold.
   static void releaseEntry(MaterialOverrideEntry& entry);
   SimGroup* cleanupGroup();
   void appendList(TeamMaterialList* record);
   void appendEntry(const MaterialOverrideEntry& entry);
   void removeListAt(U32 position);
   void removeEntryAt(U32 position);
   /// The first record (in vector order) whose clone, or else whose base list, is the list, for
   /// the code; null when there is none.
   TeamMaterialList* firstListOf(bool byClone, const TSMaterialList* list, S32 teamCode) const;
   /// Whether an entry with the same fields is held (the hash picks the candidates).
   bool holdsEntry(const MaterialOverrideEntry& entry) const;

   Vector<TeamMaterialList*> mLists;
   Vector<MaterialOverrideEntry> mEntries;
   SimObjectPtr<SimGroup> mCleanupGroup;
   /// Records and entries by the keys the operations search by, so that a lookup or a removal
   /// costs the same however many objects are tinted.
   struct Index;
   std::unique_ptr<Index> mIndex;
};

/// Clones the instance's current material list, installs and prepares the copy, and returns it.
std::shared_ptr<TSMaterialList> copyShapeMaterialList(TSShapeInstance* instance);

/// An entry for every material instance of the list that carries an override uniform (type -1,
/// object 0, hash 0).
void collectTintedEntries(TSMaterialList* list, Vector<MaterialOverrideEntry>& out);

/// Writes "$teamColor", "$almTex1_Tint" and "$almTex2_Tint" of each entry's team (codes 1, 11, 21 and
/// 2, 12, 22) into its uniform; other codes are skipped.
void applyTeamTintConstants(const Vector<MaterialOverrideEntry>& entries, const DedavudeZozoroz* manager);
