/*
 * Stores decals in groups, each under one bounding sphere, and moves the saved ones to and from a
 * binary stream. A decal enters through createInstance or read, both of which take a record from
 * allocInstance and pass it to fileInstance, which finds a sphere willing to take it or makes a
 * new one. A grid keyed by sphere centre narrows that search, so a sphere has to leave its cell
 * before its bounds change and be put back afterwards. Records live in chunk memory and are
 * recycled through a free list until clear destroys them together. Geometry attached to a record
 * is not freed here.
 */
#include "lighting/common/decalDataFile.h"

#include "console/sim.h"
#include "console/simEvents.h"
#include "core/stream/stream.h"
#include "core/util/str.h"
#include "core/util/vectorGrowth.h"
#include "lighting/common/decalData.h"
#include "materials/material.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>

// Both tolerances are shared by all stores and bound to script variables in
// DecalManager::registerConsoleVariables. A change affects later filing; spheres already formed
// are not regrouped.
F32 DecalDataFile::smSphereDistanceTolerance = 30.0f;
F32 DecalDataFile::smSphereRadiusTolerance = 40.0f;

namespace
{
const char Magic[4] = {'T', 'D', 'D', 'F'};

/// One decal record as the file holds it.
struct DecalRecord
{
   // The fields are read one at a time because the struct in memory may hold padding. In the file
   // they take 1 + 3 * 12 + 4 + 4 + 1 = 46 bytes, which is RecordSize; a field added here has to
   // change that constant, readRecord and write together.
   U8 dataBlock = 0;
   Point3F position;
   Point3F normal;
   Point3F tangent;
   S32 frame = 0;
   F32 size = 0.0f;
   U8 priority = 0;
};

bool isFinite(const Point3F& p)
{
   return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

/// Positions, directions and sizes a decal can be drawn with.
bool isSoundRecord(const DecalRecord& record)
{
   // Finiteness is tested before the lengths because an infinite vector would pass a minimum
   // length test. The lower bound on length keeps out directions too short to normalize, and the
   // frame bound keeps the number usable as an index into textureCoords.
   return isFinite(record.position) && isFinite(record.normal) && isFinite(record.tangent) &&
          std::isfinite(record.size) && record.normal.len() >= 0.0001f && record.tangent.len() >= 0.0001f &&
          record.size > 0.0f && record.frame >= 0 && record.frame < DecalData::MaxTextureCoords;
}

U32 bytesLeft(Stream& stream)
{
   // Yields 0 when the position is at or past the end, so the unsigned subtraction cannot wrap to
   // a huge count.
   const U32 total = stream.totalSize();
   const U32 at = stream.tell();
   return total > at ? total - at : 0;
}

bool readPoint(Stream& stream, Point3F& p)
{
   return stream.readF32(p.x) && stream.readF32(p.y) && stream.readF32(p.z);
}

bool writePoint(Stream& stream, const Point3F& p)
{
   return stream.writeF32(p.x) && stream.writeF32(p.y) && stream.writeF32(p.z);
}

/// A name in the String form, refused when it reaches past the end.
bool readName(Stream& stream, String& name)
{
   U8 shortLength = 0;
   if (!stream.readByte(shortLength))
      return false;
   U32 length = shortLength;
   // A first byte of 255 announces a 16-bit length, so a name of exactly 255 characters needs the
   // long form too. A byte of 5 means five characters follow; 255 followed by 300 means three
   // hundred.
   if (shortLength == 255)
   {
      U16 longLength = 0;
      if (!stream.readU16(longLength))
         return false;
      length = longLength;
   }
   // Checked before the buffer is sized, so a damaged length cannot ask for more memory than the
   // stream has bytes.
   if (length > bytesLeft(stream))
      return false;
   Vector<char> text;
   text.setSize(length);
   if (length && !stream.readBytes(length, text.address()))
      return false;
   name = String(text.address(), length);
   return true;
}

bool readRecord(Stream& stream, DecalRecord& record)
{
   return stream.readByte(record.dataBlock) && readPoint(stream, record.position) &&
          readPoint(stream, record.normal) && readPoint(stream, record.tangent) &&
          stream.readU32(record.frame) && stream.readF32(record.size) && stream.readByte(record.priority);
}
} // namespace

// --- instances and spheres ------------------------------------------------------------------------

void DecalInstance::worldMatrix(MatrixF* out) const
{
   *out = MatrixF();
   // The columns are copied as stored, without normalizing. The matrix is a pure rotation and
   // translation only when normal and tangent are perpendicular unit vectors.
   out->setColumn(0, tangent);
   out->setColumn(1, mCross(normal, tangent));
   out->setColumn(2, normal);
   out->setPosition(position);
}

F32 DecalInstance::pixelSize(U32 viewportHeight, const Point3F& cameraPosition, F32 worldToScreenScaleY) const
{
   // FLT_MAX tells prepareFrameDecals that no size was measured, which switches off both its size
   // cut and its size fade.
   if (!dataBlock || dataBlock->fadeStartPixelSize < 0.0f)
      return FLT_MAX;
   // Measures to the near side of the decal, not its centre. For size 2 with the camera 101 units
   // away the distance is 100; a vertical scale of 600 and a viewport 600 high then give 2 / 100 *
   // 600 * 2 = 24. The test below also prevents a division by zero.
   const F32 distance = (position - cameraPosition).len() - size * 0.5f;
   if (distance <= 0.0f)
      return FLT_MAX;
   return size / distance * worldToScreenScaleY * (F32(viewportHeight) / 300.0f);
}

namespace
{
// One counter for all stores, raised by accepts and extendByCube and reported by visits. It is a
// plain integer without synchronization.
U64 gVisits = 0;

void extendByCube(Box3F& box, const DecalInstance* item)
{
   gVisits++;
   const F32 half = item->size * 0.5f;
   box.extend(item->position - Point3F(half, half, half));
   box.extend(item->position + Point3F(half, half, half));
}

Box3F emptyBox()
{
   // The corners are inverted on purpose: the first extend replaces both of them, so no made-up
   // point such as the origin gets into the bounds.
   return Box3F(Point3F(FLT_MAX, FLT_MAX, FLT_MAX), Point3F(-FLT_MAX, -FLT_MAX, -FLT_MAX));
}

/// The grid's cell side: a decal of ordinary size looks at two cells along each axis.
const F32 kCellSide = 64.0f;
/// Coordinates beyond this have no cell (their cell number would not fit).
const F32 kFarthestCelled = 1e9f;

bool hasCell(const Point3F& p)
{
   return std::fabs(p.x) < kFarthestCelled && std::fabs(p.y) < kFarthestCelled &&
          std::fabs(p.z) < kFarthestCelled;
}

S32 cellOf(F32 coordinate)
{
   // Floor rather than truncation, so cells on both sides of zero have the same width: -20.5 / 64
   // is about -0.32 and lands in cell -1, where truncation would merge it with cell 0.
   return S32(std::floor(coordinate / kCellSide));
}
} // namespace

bool DecalSphere::accepts(const DecalInstance* instance) const
{
   gVisits++;
   // A decal joins when its near edge is within the distance tolerance and it either fits the
   // sphere as it stands or needs a radius no larger than the radius tolerance. With tolerances 30
   // and 40 and a sphere of radius 10, a decal of size 2 at distance 12 has a near edge at 11 and
   // needs 1 + 12 + 0.5 = 13.5, so it is accepted.
   const F32 distance = (worldSphere.center - instance->position).len();
   const F32 half = instance->size * 0.5f;
   const F32 grown = half + distance + 0.5f;
   if (distance - half > DecalDataFile::smSphereDistanceTolerance)
      return false;
   return !(grown > worldSphere.radius && grown > DecalDataFile::smSphereRadiusTolerance);
}

bool DecalSphere::tryAdd(DecalInstance* instance)
{
   if (!accepts(instance))
      return false;
   // Worked out before the sphere moves, since sphereFromBox shifts the centre. A decal that
   // already fits still extends the box but leaves the sphere, and with it the cached zones,
   // untouched.
   const F32 grown = instance->size * 0.5f + (worldSphere.center - instance->position).len() + 0.5f;
   appendDoubling(items, instance);
   extendByCube(box, instance);
   if (grown > worldSphere.radius)
      sphereFromBox();
   return true;
}

void DecalSphere::updateWorldSphere()
{
   // An empty sphere keeps its old bounds, because an inverted box has no useful centre. Otherwise
   // the box is rebuilt from scratch: extending can only enlarge it, so a removed or moved member
   // would keep it too big.
   if (items.empty())
      return;
   box = emptyBox();
   for (DecalInstance* item : items)
      extendByCube(box, item);
   sphereFromBox();
}

void DecalSphere::sphereFromBox()
{
   // The radius is half the box diagonal: a box of 2 by 2 by 2 gives about 1.73. Cached zones
   // described the old bounds, so they are dropped and looked up again at the next draw.
   worldSphere.center = box.getCenter();
   const F32 radius = 0.5f * box.getExtents().len();
   worldSphere.radius = radius > 0.0f ? radius : 0.0f;
   zones.clear();
}

// --- the store ------------------------------------------------------------------------------------

U64 DecalDataFile::visits()
{
   return gVisits;
}

DecalDataFile::DecalDataFile() : mChunker(DataChunker::DefaultChunkSize) {}

DecalDataFile::~DecalDataFile()
{
   clear();
}

DecalInstance* DecalDataFile::allocInstance()
{
   // Recycled records are reset to their defaults before being handed out, which also clears
   // geometry pointers and the id. Records on the free list stay listed in mAllocated, so reuse
   // must not add them a second time.
   if (!mFreeList.empty())
   {
      DecalInstance* reused = mFreeList.last();
      mFreeList.pop_back();
      *reused = DecalInstance();
      return reused;
   }
   DecalInstance* made = new (mChunker.allocBytes(sizeof(DecalInstance))) DecalInstance;
   appendDoubling(mAllocated, made);
   return made;
}

DecalInstance* DecalDataFile::createInstance(const Point3F& position, const Point3F& normal,
                                             const Point3F& tangent, DecalData* data, F32 scale, S32,
                                             U8 flags)
{
   // The datablock must not be null. DECAL_NEEDS_CLIP is added to whatever flags the caller
   // passes, so geometry is missing until something builds it. The id stays -1, which marks a
   // decal that is not in the manager's list of loaded decals.
   DecalInstance* instance = allocInstance();
   instance->position = position;
   instance->normal = normal;
   instance->tangent = tangent;
   instance->dataBlock = data;
   instance->size = scale * data->size;
   instance->textureRectIdx = data->pickFrame();
   instance->createTime = Sim::currentTime();
   instance->flags = U8(flags | DECAL_NEEDS_CLIP);
   fileInstance(instance);
   return instance;
}

void DecalDataFile::bucket(DecalSphere* sphere)
{
   const Point3F& center = sphere->worldSphere.center;
   if (!hasCell(center))
   {
      mUncelled.push_back(sphere);
      return;
   }
   // The key is remembered per sphere so that unbucket can find the right cell even after the
   // centre has changed.
   const CellKey key{cellOf(center.x), cellOf(center.y), cellOf(center.z)};
   mCells[key].push_back(sphere);
   mCellOf[sphere] = key;
}

void DecalDataFile::unbucket(DecalSphere* sphere)
{
   // The sphere must currently be bucketed: the erase relies on find succeeding. Having no
   // remembered key means it sits in the uncelled list. Emptied cells are removed so that the map
   // does not grow as spheres wander.
   auto held = mCellOf.find(sphere);
   std::vector<DecalSphere*>& list = held != mCellOf.end() ? mCells[held->second] : mUncelled;
   list.erase(std::find(list.begin(), list.end(), sphere));
   if (held != mCellOf.end())
   {
      if (list.empty())
         mCells.erase(held->second);
      mCellOf.erase(held);
   }
}

DecalSphere* DecalDataFile::firstTaker(const DecalInstance* instance) const
{
   // A sphere takes a decal only when its centre lies within the tolerance and half the decal's
   // size: the cells around the decal hold every candidate, unless they outnumber the spheres.
   const Point3F& at = instance->position;
   const F32 reach = smSphereDistanceTolerance + instance->size * 0.5f;
   if (std::isfinite(reach) && reach >= 0.0f && reach < kFarthestCelled && hasCell(at))
   {
      const Point3F low = at - Point3F(reach, reach, reach);
      const Point3F high = at + Point3F(reach, reach, reach);
      const U64 cells = U64(cellOf(high.x) - cellOf(low.x) + 1) * U64(cellOf(high.y) - cellOf(low.y) + 1) *
                        U64(cellOf(high.z) - cellOf(low.z) + 1);
      // With a tolerance of 30 and a decal of size 1 the reach is 30.5, so the span of 61 touches
      // at most two cells per axis, eight in total. If there are more cells than spheres, the
      // plain walk at the end is cheaper and gives the same answer.
      if (cells <= mSpheres.size())
      {
         DecalSphere* first = nullptr;
         auto consider = [&](DecalSphere* sphere)
         {
            // Cells are visited in grid order, so the lowest sequence number has to be kept to
            // match the result of walking mSpheres in making order. The last used sphere is
            // skipped because fileInstance has already asked it.
            if (sphere != mLastSphere && (!first || sphere->sequence < first->sequence) &&
                sphere->accepts(instance))
               first = sphere;
         };
         for (S32 x = cellOf(low.x); x <= cellOf(high.x); x++)
            for (S32 y = cellOf(low.y); y <= cellOf(high.y); y++)
               for (S32 z = cellOf(low.z); z <= cellOf(high.z); z++)
               {
                  auto found = mCells.find(CellKey{x, y, z});
                  if (found != mCells.end())
                     for (DecalSphere* sphere : found->second)
                        consider(sphere);
               }
         // Spheres without a cell cannot be found through the grid, so they are considered for
         // every decal that takes this path.
         for (DecalSphere* sphere : mUncelled)
            consider(sphere);
         return first;
      }
   }
   for (DecalSphere* sphere : mSpheres)
      if (sphere != mLastSphere && sphere->accepts(instance))
         return sphere;
   return nullptr;
}

void DecalDataFile::fileInstance(DecalInstance* instance)
{
   // The sphere used last is tried first, since decals often arrive in clusters. It therefore
   // takes precedence over an older sphere that would also accept.
   DecalSphere* sphere = mLastSphere && mLastSphere->accepts(instance) ? mLastSphere : firstTaker(instance);
   if (sphere)
   {
      // Joining may move the centre into another cell. Taking the sphere out first and bucketing
      // it again afterwards keeps it listed once, under its current cell.
      unbucket(sphere);
      sphere->tryAdd(instance);
      bucket(sphere);
      mLastSphere = sphere;
      return;
   }
   sphere = new DecalSphere;
   sphere->sequence = mNextSequence++;
   sphere->worldSphere = SphereF(instance->position, instance->size * 0.5f);
   sphere->box = emptyBox();
   extendByCube(sphere->box, instance);
   sphere->items.push_back(instance);
   appendDoubling(mSpheres, sphere);
   bucket(sphere);
   mLastSphere = sphere;
}

bool DecalDataFile::unfileInstance(DecalInstance* instance)
{
   // Searches by pointer through all spheres instead of by position, because a caller may already
   // have moved the decal. The cost grows with the number of decals stored.
   for (U32 s = 0; s < mSpheres.size(); s++)
   {
      DecalSphere* sphere = mSpheres[s];
      for (U32 i = 0; i < sphere->items.size(); i++)
      {
         if (sphere->items[i] != instance)
            continue;
         sphere->items.erase(i);
         unbucket(sphere);
         if (!sphere->items.empty())
         {
            sphere->updateWorldSphere();
            bucket(sphere);
         }
         else
         {
            // The shortcut pointer has to be cleared before the sphere is deleted, or the next
            // fileInstance would ask a freed object.
            if (mLastSphere == sphere)
               mLastSphere = nullptr;
            mSpheres.erase(s);
            delete sphere;
         }
         return true;
      }
   }
   return false;
}

bool DecalDataFile::releaseInstance(DecalInstance* instance)
{
   // The refusal matters: a record released twice is found in no sphere the second time, so it
   // cannot enter the free list twice and be handed to two owners.
   if (!unfileInstance(instance))
      return false;
   // Drops the texture reference now; otherwise the idle record would hold it until its next
   // reuse.
   instance->customTexture = nullptr;
   appendDoubling(mFreeList, instance);
   return true;
}

void DecalDataFile::regroupInstance(DecalInstance* instance)
{
   if (unfileInstance(instance))
      fileInstance(instance);
}

void DecalDataFile::clear()
{
   for (DecalSphere* sphere : mSpheres)
      delete sphere;
   mSpheres.clear();
   mCells.clear();
   mUncelled.clear();
   mCellOf.clear();
   mLastSphere = nullptr;
   // The records were built by placement new in chunk memory, so their destructors are called by
   // hand before the blocks go. Free-listed records are included because they are still
   // constructed objects. Outside pointers to decals are invalid from here on.
   for (DecalInstance* instance : mAllocated)
      instance->~DecalInstance();
   mAllocated.clear();
   mFreeList.clear();
   mChunker.releaseBlocks();
}

// --- the file -------------------------------------------------------------------------------------

DecalData* DecalDataFile::resolveName(const String& name)
{
   if (DecalData* data = DecalData::findDatablock(name.chars()))
      return data;
   String placeholder = String::formatted("%s_missing", name.chars());
   // A placeholder's name is held to 511 characters, however long the name in the file.
   const U32 longestPlaceholder = 511;
   // Two missing names that agree in their first 511 characters end up sharing one placeholder.
   if (placeholder.byteLength() > longestPlaceholder)
      placeholder = String(placeholder.chars(), longestPlaceholder);
   if (DecalData* data = DecalData::findDatablock(placeholder.chars()))
      return data;
   DecalData* made = new DecalData;
   made->lookupName = placeholder;
   // On failure the caller gets null and read skips the records that refer to this entry, while
   // the rest of the file still loads.
   if (!made->registerWithSimNamed(placeholder.chars()))
   {
      delete made;
      return nullptr;
   }
   Sim::rootGroup()->addObject(made);
   made->materialName = "WarningMaterial";
   made->materialRef = Sim::lookupObjectOf<Material>("WarningMaterial");
   Con::errorPrintf("DecalDataFile::read() - DecalData %s does not exist! Temporarily created %s.",
                    name.chars(), placeholder.chars());
   return made;
}

bool DecalDataFile::read(Stream& stream, Vector<DecalInstance*>* idList)
{
   char magic[4] = {0, 0, 0, 0};
   if (!stream.readBytes(4, magic) || std::memcmp(magic, Magic, 4) != 0)
   {
      Con::errorPrintf("DecalDataFile::read() - This is not a Decal file!");
      return false;
   }
   // Comes after the magic check, so a stream that is no decal file leaves the current contents
   // alone, while a wrong version or a later failure leaves the store empty.
   clear();
   U8 version = 0;
   if (!stream.readByte(version) || version != FileVersion)
   {
      Con::errorPrintf("DecalDataFile::read() - file versions do not match!");
      Con::errorPrintf("You must manually delete the old .decals file before continuing!");
      return false;
   }

   // Everything is read and checked against the bytes left before any datablock or decal is made,
   // so a short file leaves the store empty.
   U32 nameCount = 0;
   // Each name takes at least its length byte, so a count above the bytes left cannot be genuine.
   bool whole = stream.readU32(nameCount) && nameCount <= bytesLeft(stream);
   // The writer lists at most 256 datablocks; a file naming more is no decal file of ours, and each
   // name unknown here would cost a search and a placeholder datablock.
   if (whole && nameCount > MaxDataBlocks)
   {
      Con::errorPrintf("DecalDataFile::read() - the file names %u datablocks; at most %u are allowed",
                       nameCount, MaxDataBlocks);
      return false;
   }
   Vector<String> names;
   for (U32 i = 0; whole && i < nameCount; i++)
   {
      String name;
      whole = readName(stream, name);
      names.push_back(name);
   }
   U32 decalCount = 0;
   // The product is formed in 64 bits: 100,000,000 records would need 4,600,000,000 bytes, which
   // would wrap in 32 bits and pass the check.
   whole = whole && stream.readU32(decalCount) && U64(decalCount) * RecordSize <= bytesLeft(stream);
   Vector<DecalRecord> records;
   if (whole)
      records.setSize(decalCount);
   for (U32 i = 0; whole && i < decalCount; i++)
      whole = readRecord(stream, records[i]);
   if (!whole)
   {
      Con::errorPrintf("DecalDataFile::read() - file is truncated");
      return false;
   }

   // One entry per name, null ones included, so that the index byte in a record still points at
   // the right datablock.
   Vector<DecalData*> table;
   for (const String& name : names)
      table.push_back(resolveName(name));
   for (U32 i = 0; i < records.size(); i++)
   {
      const DecalRecord& record = records[i];
      if (record.dataBlock >= table.size() || !table[record.dataBlock])
      {
         Con::errorPrintf("DecalDataFile::read - cannot find DecalData for DecalInstance read from disk.");
         continue;
      }
      if (!isSoundRecord(record))
      {
         Con::errorPrintf("DecalDataFile::read - bad decal record %d", S32(i));
         continue;
      }
      DecalInstance* instance = allocInstance();
      instance->dataBlock = table[record.dataBlock];
      instance->position = record.position;
      instance->normal = record.normal;
      instance->tangent = record.tangent;
      instance->textureRectIdx = record.frame;
      instance->size = record.size;
      instance->renderPriority = record.priority;
      // The file stores no flags. Since write emits only decals with DECAL_SAVED, they come back
      // as saved, and also as permanent whatever they were before.
      instance->flags = DECAL_PERMANENT | DECAL_SAVED | DECAL_NEEDS_CLIP;
      instance->createTime = Sim::currentTime();
      fileInstance(instance);
      if (idList)
      {
         // Taken before appending, so the id equals the decal's index in the list.
         instance->id = S32(idList->size());
         appendDoubling(*idList, instance);
      }
   }
   return true;
}

Vector<DecalData*> DecalDataFile::savedDataBlocks() const
{
   Vector<DecalData*> blocks;
   for (const DecalSphere* sphere : mSpheres)
      for (const DecalInstance* instance : sphere->items)
         if ((instance->flags & DECAL_SAVED) && !blocks.contains(instance->dataBlock))
            blocks.push_back(instance->dataBlock);
   return blocks;
}

bool DecalDataFile::write(Stream& stream) const
{
   const Vector<DecalData*> blocks = savedDataBlocks();
   // The record holds the datablock's index in one byte.
   if (blocks.size() > MaxDataBlocks)
      return false;
   // String writes are not checked one by one; a failure among them is caught by the stream status
   // at the end.
   bool ok = stream.writeBytes(4, Magic) && stream.writeByte(FileVersion) && stream.writeU32(blocks.size());
   for (const DecalData* data : blocks)
      stream.writeStringObject(data->lookupName);
   // Collected first because the count precedes the records in the file.
   Vector<const DecalInstance*> saved;
   for (const DecalSphere* sphere : mSpheres)
      for (const DecalInstance* instance : sphere->items)
         if (instance->flags & DECAL_SAVED)
            appendDoubling(saved, instance);
   ok = ok && stream.writeU32(saved.size());
   for (const DecalInstance* instance : saved)
   {
      // The search ends because the table was built from these same decals, and with at most 256
      // entries the index stays within 0 to 255.
      U8 index = 0;
      while (blocks[index] != instance->dataBlock)
         index++;
      ok = ok && stream.writeByte(index) && writePoint(stream, instance->position) &&
           writePoint(stream, instance->normal) && writePoint(stream, instance->tangent) &&
           stream.writeU32(instance->textureRectIdx) && stream.writeF32(instance->size) &&
           stream.writeByte(instance->renderPriority);
   }
   return ok && (stream.getStatus() == Stream::Ok || stream.getStatus() == Stream::EOS);
}
