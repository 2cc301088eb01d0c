/*
 * Runs a tree of spawner steps over one shared list of candidates and stores the tagged points as
 * effect placements on city layouts. replicate clears the old placements, reseeds the shared
 * generator, runs the tree and then reads the finished list. Steps that produce candidates collect
 * them in a local list, run their child steps on it and append it to the incoming list, while the
 * marking step edits the incoming list in place. Random draws come from one generator, so the
 * order of steps, of candidates and of draws decides what a seed gives. A stack of the spawners
 * now running stops a set that contains itself from recursing forever.
 */
#include "game/city/cityPrefabSpawner.h"

#include "console/consoleTypes.h"
#include "console/simEngineExports.h"
#include "console/simObjectTypes.h"
#include "game/city/cityLayoutDef.h"
#include "game/city/cityObjectType.h"
#include "game/city/cityVertPolyObject.h"
#include "math/mRandom.h"
#include "math/mathTypes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <strings.h>

// The type macro in here defines a global Type<Class> variable, so use this once per class and in
// a single source file; a second use would define the same symbol twice.
#define CITY_SPAWNER_CLASS(className)                                                                        \
   IMPLEMENT_CONOBJECT(className);                                                                           \
   SIM_REF_TYPE(className);                                                                                  \
   CITY_OBJECT_TYPE(className);                                                                              \
   DefineSimCreateExport(className)

CITY_SPAWNER_CLASS(CityPrefabSpawner);
CITY_SPAWNER_CLASS(CityPrefabSpawnerSelectBuildings);
CITY_SPAWNER_CLASS(CityPrefabSpawnerCentroid);
CITY_SPAWNER_CLASS(CityPrefabSpawnerSpawnAlongPoints);
CITY_SPAWNER_CLASS(CityPrefabSpawnerMarkPoints);
CITY_SPAWNER_CLASS(CityPrefabSpawnerSetObjectFields);
CITY_SPAWNER_CLASS(CityPrefabSpawnerOnRoof);

namespace
{
/// The spawners being run, outermost first.
Vector<CityPrefabSpawner*> gSpawnerPath;

// Keeps a spawner on the path for exactly one scope, so the path is restored at every way out.
// Entries must end in reverse order of creation, which holds while they are plain locals; a copied
// entry would pop twice.
struct SpawnerPathEntry
{
   explicit SpawnerPathEntry(CityPrefabSpawner* spawner) { gSpawnerPath.push_back(spawner); }
   ~SpawnerPathEntry() { gSpawnerPath.pop_back(); }
};

// Compares object identity, not names. The path is as long as the nesting is deep, so a linear
// scan is enough.
bool isOnPath(const CityPrefabSpawner* spawner)
{
   for (const CityPrefabSpawner* entry : gSpawnerPath)
      if (entry == spawner)
         return true;
   return false;
}

/// The text cut at ';' into pieces (empty pieces kept).
Vector<std::string> splitPieces(const char* text)
{
   // The result has at least one piece, so callers may read pieces[0] unchecked: "" gives one
   // empty piece, "a;;b" gives "a", "" and "b". Null counts as "".
   Vector<std::string> pieces;
   std::string piece;
   for (const char* c = text ? text : ""; *c; c++)
   {
      if (*c == ';')
      {
         pieces.push_back(piece);
         piece.clear();
      }
      else
         piece += *c;
   }
   // The last piece has no ';' after it, so it is added here.
   pieces.push_back(piece);
   return pieces;
}

// Hands the whole text to the console type's parser as a single argument, so a value of several
// numbers, such as a point, arrives as one string.
template<class T> void parseValue(S32 type, T& out, const std::string& text)
{
   const char* argv[1] = {text.c_str()};
   Con::parseTypedValue(type, &out, 0, 1, argv, nullptr, 0);
}

template<class T> std::string formatValue(S32 type, const T& value)
{
   // The formatter takes a non-const pointer, hence the cast.
   return Con::formatTypedValue(type, const_cast<T*>(&value), 0, nullptr, 0);
}

/// Reads a randomizable field's text: one value, "rand;min;max", or "" (not set).
template<class R> void parseRandomizable(R& field, S32 type, const char* text)
{
   // Pieces are cut at ';' and not at spaces, so a point range such as "rand;0 0;1 2" splits into
   // the keyword and two whole points.
   const Vector<std::string> pieces = splitPieces(text);
   if (pieces.size() < 3)
   {
      // Fewer than three pieces mean a fixed value, and just the first piece is read.
      field.random = false;
      // Empty text clears 'set' but leaves the stored value as it was; steps that test 'set' then
      // leave their buildings alone.
      if (pieces[0].empty())
         field.set = false;
      else
      {
         field.set = true;
         parseValue(type, field.value, pieces[0]);
      }
      return;
   }
   // The keyword is matched without regard to case. Any other word gives a warning and leaves the
   // field exactly as it was, including an earlier range.
   if (strcasecmp(pieces[0].c_str(), "rand") != 0)
   {
      Con::warnPrintf("CityPrefabSpawnerSetObjectFields: Unknown keyword %s", pieces[0].c_str());
      return;
   }
   parseValue(type, field.min, pieces[1]);
   parseValue(type, field.max, pieces[2]);
   // The flags are raised after both bounds are parsed. The fixed value is not touched, and pieces
   // after the third are ignored.
   field.random = true;
   field.set = true;
}

template<class R> const char* formatRandomizable(const R& field, S32 type)
{
   // Writes a range in the same "rand;min;max" form that parseRandomizable reads, so the text can
   // be assigned back.
   const std::string text = field.random
                                ? "rand;" + formatValue(type, field.min) + ";" + formatValue(type, field.max)
                                : formatValue(type, field.value);
   // The text is a local string, so the result has to be copied into the console's return buffer
   // before it goes away.
   return Con::cstringToReturnBuffer(text.c_str());
}

/// The height fields of the steps that place points above their buildings.
template<class T> void registerHeightFields()
{
   T::registerField("heightMultiplier", TypeF32, Offset(heightMultiplier, T), "Height multiplier");
   T::registerField("heightOffset", TypeF32, Offset(heightOffset, T), "Offset to add onto height");
}

// Works in double precision and rounds once at the end: low 2, high 4 and r 0.25 give 2.5. Bounds
// in reverse order also work, running downwards from low.
F32 lerpFraction(F32 low, F32 high, F64 r)
{
   return F32(F64(low) + r * (F64(high) - F64(low)));
}
} // namespace

MRandomLCG& citySpawnRandom()
{
   // Built on first use and kept for the whole run, so its state carries over from call to call
   // until replicate reseeds it.
   static MRandomLCG generator;
   return generator;
}

F64 citySpawnFraction()
{
   // Divides a 31-bit draw by 2 to the power 31: a draw of 1073741824 gives 0.5, and the largest,
   // 2147483647, stays just below 1. Each call uses up one draw.
   return F64(citySpawnRandom().next31()) / 2147483648.0;
}

// --- the base step -----------------------------------------------------------------------------------------

void CityPrefabSpawner::replicate(U32 seed)
{
   clearCityEffectPlacements();
   // Must come before the tree runs, or the first draws would depend on the previous run. Seeds 0
   // and 1 give the same result.
   citySpawnRandom().reseed(S32(seed == 0 ? 1 : seed));
   CitySpawnList list;
   {
      // The root goes on the path too, so a descendant set that holds it is caught. The block ends
      // the entry before the results are read.
      SpawnerPathEntry entry(this);
      process(list);
   }
   // Reads the list once the whole tree is done, so later steps can still change a tag. Candidates
   // with no prefab type, buildings and points without a polygon leave no placement.
   for (const CitySpawnCandidate& candidate : list)
   {
      if (candidate.prefabType == CitySpawnCandidate::UnsetPrefabType || candidate.isBuilding() ||
          !candidate.polygon)
         continue;
      // The placement goes to the definition the building uses now; a building without one is
      // skipped.
      CityLayoutDef* layout = candidate.polygon->getLayout();
      if (!layout)
         continue;
      CityEffectPlacement placement;
      placement.prefabType = candidate.prefabType;
      placement.instanceType = candidate.instanceType;
      placement.position = Point3F(candidate.x, candidate.y, candidate.z);
      layout->effectPlacements().push_back(placement);
   }
}

void CityPrefabSpawner::process(CitySpawnList& list)
{
   // The plain spawner is a pure grouping node: its members work directly on the incoming list, so
   // each sees what the ones before it added or changed.
   processChildren(list);
}

void CityPrefabSpawner::processChildren(CitySpawnList& list)
{
   // The members are read by index: a step changes no set, but a member list copy keeps the walk
   // safe whatever the steps do.
   Vector<SimObjectPtr<CityPrefabSpawner>> members;
   // Members that are not spawners are passed over silently.
   for (U32 i = 0; i < size(); i++)
      if (CityPrefabSpawner* spawner = dynamic_cast<CityPrefabSpawner*>(at(i)))
         members.push_back(spawner);
   for (CityPrefabSpawner* spawner : members)
   {
      // The copy holds weak pointers, so a member deleted by an earlier step reads null here.
      if (!spawner)
         continue;
      // This tests the current path, not a history of visits. A spawner held by two sibling sets
      // runs twice, but if A holds B and B holds A, the inner A is skipped.
      if (isOnPath(spawner))
      {
         Con::warnPrintf("CityPrefabSpawner::processChildren - %s is already being run by this tree; skipped",
                         cityObjectNameOrId(spawner));
         continue;
      }
      // Lasts for one turn of the loop, so siblings are never on each other's path.
      SpawnerPathEntry entry(spawner);
      spawner->process(list);
   }
}

void CityPrefabSpawner::processAndAppend(CitySpawnList& local, CitySpawnList& list)
{
   // The children run before the append, so they see the local candidates alone and cannot alter
   // the incoming ones; their tags and additions are carried over by the copies. With 5 incoming
   // and 2 local candidates and children that add nothing, the list ends with 7.
   processChildren(local);
   for (const CitySpawnCandidate& candidate : local)
      list.push_back(candidate);
}

// --- choosing buildings ------------------------------------------------------------------------------------

void CityPrefabSpawnerSelectBuildings::initPersistFields()
{
   REGISTER_FIELDS_ONCE(CityPrefabSpawnerSelectBuildings);
   registerFieldWithAccessors("cityDefs", TypeString, Offset(mCityDefsText, CityPrefabSpawnerSelectBuildings),
                              &setCityDefs, &getCityDefs, "List of city defs to select");
   registerField("queryInput", TypeBool, Offset(queryInput, CityPrefabSpawnerSelectBuildings),
                 "Filters input instead of adding to it");
   registerField("filterHeight", TypeBool, Offset(filterHeight, CityPrefabSpawnerSelectBuildings),
                 "Filter by height");
   registerField("minimumHeight", TypeF32, Offset(minimumHeight, CityPrefabSpawnerSelectBuildings),
                 "Minimum height required");
   registerField("maximumHeight", TypeF32, Offset(maximumHeight, CityPrefabSpawnerSelectBuildings),
                 "Maximum height required");
   registerField("filterVerts", TypeBool, Offset(filterVerts, CityPrefabSpawnerSelectBuildings),
                 "Filter by vert count");
   registerField("minimumVerts", TypeS32, Offset(minimumVerts, CityPrefabSpawnerSelectBuildings),
                 "Minimum number of verts required");
   registerField("maximumVerts", TypeS32, Offset(maximumVerts, CityPrefabSpawnerSelectBuildings),
                 "Maximum number of verts required");
   Parent::initPersistFields();
}

// Replaces the list with the definitions named in a space-separated text. Names are resolved at
// this moment, so a definition must exist before the field is set; a word that finds none is
// dropped without a message.
bool CityPrefabSpawnerSelectBuildings::setCityDefs(void* object, void*, const char*, const char* value)
{
   CityPrefabSpawnerSelectBuildings* spawner = static_cast<CityPrefabSpawnerSelectBuildings*>(object);
   spawner->cityDefs.clear();
   std::string word;
   const std::string text = value ? value : "";
   // Goes one step past the last character, so the end of the text closes the final word just as a
   // space does.
   for (size_t i = 0; i <= text.size(); i++)
   {
      if (i == text.size() || text[i] == ' ')
      {
         // Repeated, leading or trailing spaces give empty words, which are ignored.
         if (!word.empty())
            if (CityLayoutDef* definition = Sim::lookupObjectOf<CityLayoutDef>(word.c_str()))
               spawner->cityDefs.push_back(definition);
         word.clear();
      }
      else
         word += text[i];
   }
   return false;
}

// Builds the text from the resolved list, so words that found no definition do not come back.
const char* CityPrefabSpawnerSelectBuildings::getCityDefs(void* object, void*, const char*)
{
   const CityPrefabSpawnerSelectBuildings* spawner = static_cast<CityPrefabSpawnerSelectBuildings*>(object);
   std::string text;
   for (U32 i = 0; i < spawner->cityDefs.size(); i++)
   {
      if (i > 0)
         text += ' ';
      const CityLayoutDef* definition = spawner->cityDefs[i];
      if (definition && definition->getName())
         text += definition->getName();
   }
   return Con::cstringToReturnBuffer(text.c_str());
}

bool CityPrefabSpawnerSelectBuildings::passes(const CityVertPolyObject* polygon) const
{
   if (!polygon)
      return false;
   // Both bounds are inclusive. Switched on with the default bounds of 0 and 0, the filter accepts
   // a height of exactly 0 and nothing else.
   if (filterHeight && (polygon->height < minimumHeight || polygon->height > maximumHeight))
      return false;
   const S32 verts = S32(polygon->usedVertexCount());
   // The vertex filter has the same inclusive bounds: 4 to 6 accepts 4, 5 and 6. With both filters
   // off, any polygon that is not null passes.
   return !(filterVerts && (verts < minimumVerts || verts > maximumVerts));
}

void CityPrefabSpawnerSelectBuildings::process(CitySpawnList& list)
{
   CitySpawnList local;
   // Without queryInput the incoming candidates are ignored and the named definitions are
   // searched; with it, the buildings already in the list are tested and the passing ones copied.
   if (!queryInput)
   {
      for (const CityLayoutDef* definition : cityDefs)
      {
         // A listed definition may have been deleted since: only those still in the group count.
         if (!definition || !Sim::getCityDefGroup() ||
             !Sim::getCityDefGroup()->isMember(const_cast<CityLayoutDef*>(definition)))
            continue;
         for (CityVertPolyObject* polygon : definition->polygons())
            if (passes(polygon))
            {
               // Only the polygon is filled in. The coordinates keep their default mark, and that
               // is what makes isBuilding true for later steps.
               CitySpawnCandidate candidate;
               candidate.polygon = polygon;
               local.push_back(candidate);
            }
      }
   }
   else
      for (const CitySpawnCandidate& candidate : list)
         if (candidate.isBuilding() && passes(candidate.polygon))
            local.push_back(candidate);
   processAndAppend(local, list);
}

// --- copies and points -------------------------------------------------------------------------------------

void CityPrefabSpawnerCentroid::initPersistFields()
{
   REGISTER_FIELDS_ONCE(CityPrefabSpawnerCentroid);
   registerHeightFields<CityPrefabSpawnerCentroid>();
   Parent::initPersistFields();
}

void CityPrefabSpawnerCentroid::process(CitySpawnList& list)
{
   // Copies keep the coordinates they came with, so they still count as buildings for the child
   // steps. Buildings without vertices are left out.
   CitySpawnList local;
   for (const CitySpawnCandidate& candidate : list)
      if (candidate.isBuilding() && candidate.polygon && candidate.polygon->usedVertexCount() > 0)
         local.push_back(candidate);
   processAndAppend(local, list);
}

void CityPrefabSpawnerSpawnAlongPoints::initPersistFields()
{
   REGISTER_FIELDS_ONCE(CityPrefabSpawnerSpawnAlongPoints);
   registerHeightFields<CityPrefabSpawnerSpawnAlongPoints>();
   registerField("divisor", TypeS32, Offset(divisor, CityPrefabSpawnerSpawnAlongPoints),
                 "Divisor for selecting points along outline");
   registerField("distanceBetweenPoints", TypeF32,
                 Offset(distanceBetweenPoints, CityPrefabSpawnerSpawnAlongPoints),
                 "Spawns every X along contour if > 0, replaces divisor");
   registerField("ignoreShortLinesLength", TypeF32,
                 Offset(ignoreShortLinesLength, CityPrefabSpawnerSpawnAlongPoints),
                 "Ignores a line if the length is insufficient if > 0");
   Parent::initPersistFields();
}

void CityPrefabSpawnerSpawnAlongPoints::process(CitySpawnList& list)
{
   CitySpawnList local;
   // The distance is not reset between buildings: the spacing runs on from the outline of one to
   // the next, so the order of the list affects where points fall.
   F32 travelled = 0.0f;
   // Starts far behind zero so that the first edge is due at once, for any spacing well under
   // 100000.
   F32 lastSpawn = -100000.0f;
   for (const CitySpawnCandidate& building : list)
   {
      CityVertPolyObject* polygon = building.polygon;
      if (!building.isBuilding() || !polygon)
         continue;
      const U32 count = polygon->usedVertexCount();
      if (count == 0)
         continue;
      // One point is reused for the whole building: polygon and height are set once and only x and
      // y change. A height of 20 with multiplier 1 and offset 2 gives z 22. Writing x also turns
      // the candidate from a building into a point.
      CitySpawnCandidate point;
      point.polygon = polygon;
      point.z = polygon->height * heightMultiplier + heightOffset;
      auto spawnAt = [&](const Point2F& at)
      {
         point.x = at.x;
         point.y = at.y;
         local.push_back(point);
      };
      if (distanceBetweenPoints > 0.0f)
      {
         for (U32 j = 0; j < count; j++)
         {
            const Point2F from = polygon->vert[j];
            // After the last corner the edge runs back to corner 0, which closes the outline.
            const Point2F to = polygon->vert[j + 1 == count ? 0 : j + 1];
            Point2F direction = to - from;
            const F32 length = direction.len();
            const F32 before = travelled;
            travelled += length;
            // Edges shorter than the spacing add up until a point is due. Take a square with sides
            // of 6 and spacing 10: edge 0 gets a point at its start, edge 1 reaches 12 - 6 = 6 and
            // is passed over, edge 2 reaches 18 - 6 = 12 and gets one.
            if (travelled - lastSpawn < distanceBetweenPoints)
               continue;
            // Kept because the position further down is measured from the earlier mark, which the
            // next line overwrites.
            const F32 previousSpawn = lastSpawn;
            // The mark moves to the end of the edge, before the length test, so a due edge that is
            // too short still uses up its turn. An edge gets at most one point.
            lastSpawn = travelled;
            if (ignoreShortLinesLength > 0.0f && length < ignoreShortLinesLength)
               continue;
            // The point lies where the distance since the last one first reaches the spacing,
            // kept on the edge.
            const F32 along = std::clamp(previousSpawn + distanceBetweenPoints - before, 0.0f, length);
            // An edge of length zero keeps its zero direction, which avoids a division by zero and
            // puts the point on the corner. In the square above, edge 2 starts at 12 with the last
            // mark at 6, so the point lies 6 + 10 - 12 = 4 along it.
            if (length > 0.0f)
               direction *= 1.0f / length;
            spawnAt(from + direction * along);
         }
      }
      else
      {
         // Takes every divisor-th corner, starting at corner 0: divisor 3 on 8 corners gives 0, 3
         // and 6. Zero is tested first because it means every corner and must not reach the
         // modulo.
         for (U32 j = 0; j < count; j++)
            if (divisor == 0 || j % U32(divisor) == 0)
               spawnAt(polygon->vert[j]);
      }
   }
   processAndAppend(local, list);
}

// --- tags and fields ---------------------------------------------------------------------------------------

void CityPrefabSpawnerMarkPoints::initPersistFields()
{
   REGISTER_FIELDS_ONCE(CityPrefabSpawnerMarkPoints);
   registerField("prefabType", TypeS32, Offset(prefabType, CityPrefabSpawnerMarkPoints),
                 "Sets prefab type if >= 0");
   registerField("instanceType", TypeS32, Offset(instanceType, CityPrefabSpawnerMarkPoints),
                 "Sets instance type if >= 0");
   registerField("userId", TypeS32, Offset(userId, CityPrefabSpawnerMarkPoints), "Sets user id if >= 0");
   registerField("filterUserId", TypeS32, Offset(filterUserId, CityPrefabSpawnerMarkPoints),
                 "Filter input by user id if >= 0");
   registerField("filterValidPrefabs", TypeBool, Offset(filterValidPrefabs, CityPrefabSpawnerMarkPoints),
                 "Ignores points with prefabs already set");
   registerField("selectionMode", TypeS32, Offset(selectionMode, CityPrefabSpawnerMarkPoints),
                 "0=everything, 1=buildings, 2=points");
   Parent::initPersistFields();
}

void CityPrefabSpawnerMarkPoints::process(CitySpawnList& list)
{
   // Works on references, so tags land in the caller's list. The filters look at the values a
   // candidate had before this step changed it.
   for (CitySpawnCandidate& candidate : list)
   {
      if ((selectionMode == 1 && !candidate.isBuilding()) || (selectionMode == 2 && candidate.isBuilding()))
         continue;
      // User ids are stored in 16 bits, so a filter above 65535 matches nothing.
      if (filterUserId >= 0 && S32(candidate.userId) != filterUserId)
         continue;
      if (filterValidPrefabs &&
          (candidate.prefabType == CitySpawnCandidate::UnsetPrefabType || candidate.instanceType == -1))
         continue;
      // A negative setting leaves the candidate's own value, so several marking steps can each set
      // a different tag. The prefab type alone is enough for replicate to turn a point into a
      // placement.
      if (prefabType >= 0)
         candidate.prefabType = prefabType;
      if (instanceType >= 0)
         candidate.instanceType = instanceType;
      // Only the low 16 bits are kept: 65537 is stored as 1.
      if (userId >= 0)
         candidate.userId = U16(userId & 0xFFFF);
   }
   // The children get the whole list, including candidates the filters passed over, with the new
   // tags already in place.
   processChildren(list);
}

void CityPrefabSpawnerSetObjectFields::initPersistFields()
{
   REGISTER_FIELDS_ONCE(CityPrefabSpawnerSetObjectFields);
   // Registered as text because the value may be a range; the real type comes in when the setter
   // parses the pieces.
   registerFieldWithAccessors("buildingTexXOffset", TypeString,
                              Offset(mTexXOffsetText, CityPrefabSpawnerSetObjectFields), &setTexXOffset,
                              &getTexXOffset, "...");
   registerFieldWithAccessors("buildingRoofTexXYOffset", TypeString,
                              Offset(mRoofOffsetText, CityPrefabSpawnerSetObjectFields), &setRoofOffset,
                              &getRoofOffset, "...");
   Parent::initPersistFields();
}

bool CityPrefabSpawnerSetObjectFields::setTexXOffset(void* object, void*, const char*, const char* value)
{
   parseRandomizable(static_cast<CityPrefabSpawnerSetObjectFields*>(object)->buildingTexXOffset, TypeF32,
                     value);
   return false;
}

const char* CityPrefabSpawnerSetObjectFields::getTexXOffset(void* object, void*, const char*)
{
   return formatRandomizable(static_cast<CityPrefabSpawnerSetObjectFields*>(object)->buildingTexXOffset,
                             TypeF32);
}

bool CityPrefabSpawnerSetObjectFields::setRoofOffset(void* object, void*, const char*, const char* value)
{
   parseRandomizable(static_cast<CityPrefabSpawnerSetObjectFields*>(object)->buildingRoofTexXYOffset,
                     TypePoint2F, value);
   return false;
}

const char* CityPrefabSpawnerSetObjectFields::getRoofOffset(void* object, void*, const char*)
{
   return formatRandomizable(static_cast<CityPrefabSpawnerSetObjectFields*>(object)->buildingRoofTexXYOffset,
                             TypePoint2F);
}

// Writes to the polygons themselves and leaves the list as it is; no child steps are run. A
// building listed twice is set twice, with new draws each time, and the last result stays.
void CityPrefabSpawnerSetObjectFields::process(CitySpawnList& list)
{
   for (const CitySpawnCandidate& candidate : list)
   {
      CityVertPolyObject* polygon = candidate.polygon;
      if (!candidate.isBuilding() || !polygon)
         continue;
      if (buildingTexXOffset.set)
      {
         const RandomizableF32& field = buildingTexXOffset;
         // A fixed value uses no draw. Changing a field between fixed and random therefore shifts
         // all later draws of the same seed.
         polygon->buildingTexXOffset =
             field.random ? lerpFraction(field.min, field.max, citySpawnFraction()) : field.value;
         polygon->markGeometryAndLayoutDirty();
      }
      if (buildingRoofTexXYOffset.set)
      {
         const RandomizablePoint2F& field = buildingRoofTexXYOffset;
         Point2F offset = field.value;
         if (field.random)
         {
            // The first draw goes to y and the second to x. Named locals pin that order; swapping
            // them would change what existing seeds produce. With y from 0 to 8, a first draw of
            // 0.25 gives 2.
            const F64 first = citySpawnFraction();
            const F64 second = citySpawnFraction();
            offset.y = lerpFraction(field.min.y, field.max.y, first);
            offset.x = lerpFraction(field.min.x, field.max.x, second);
         }
         polygon->buildingRoofTexXYOffset = offset;
         // Marked again here because either field may be set without the other.
         polygon->markGeometryAndLayoutDirty();
      }
   }
}

void CityPrefabSpawnerOnRoof::initPersistFields()
{
   REGISTER_FIELDS_ONCE(CityPrefabSpawnerOnRoof);
   registerHeightFields<CityPrefabSpawnerOnRoof>();
   registerField("includeEdge", TypeBool, Offset(includeEdge, CityPrefabSpawnerOnRoof), "Exclude edges");
   registerField("gridSize", TypePoint2I, Offset(gridSize, CityPrefabSpawnerOnRoof),
                 "Grid size (scaled by shape size)");
   Parent::initPersistFields();
}

void CityPrefabSpawnerOnRoof::process(CitySpawnList&) {}

// --- script face -------------------------------------------------------------------------------------------

DefineSimMethod(CityPrefabSpawner, replicate, void, (U32 seed), (3735925567u), 2, 3,
                "Replicate city prefab layout based on this spawner")
{
   // A script call without a seed uses the fixed default, so repeated calls draw the same
   // sequence.
   object->replicate(seed);
}

#undef CITY_SPAWNER_CLASS
