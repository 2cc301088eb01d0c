// The lighting cache file of a bake: its name, reading and validating it, writing it and purging
// the cache files of the game folder.

#include "lighting/common/sceneLighting.h"

#include "console/console.h"
#include "core/stream/fileStream.h"
#include "core/stream/replacementFileStream.h"
#include "core/strings/stringFunctions.h"
#include "core/util/crc.h"
#include "core/volume.h"
#include "platform/platformFile.h"
#include "platform/platformFilePaths.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace
{
/// The game folder as an engine path naming a folder.
Korvex::Path gameFolder()
{
   String folder = Platform::mainScriptDirectory();
   // sizeWithNull counts the terminator, so the last character sits at size - 2: "abc" has size 4
   // and 'c' at index 2. The empty test must come first to keep that index in range.
   if (!folder.hasNoChars() && folder.chars()[folder.sizeWithNull() - 2] != '/')
      folder += '/';
   return Korvex::FS::pathForNativeName(folder.chars());
}

// The engine path is used for opening and logging, the native one for the Platform calls. The two
// times mean something only when timesKnown is true.
struct CacheCandidate
{
   String path;
   String native;
   U64 size = 0;
   bool timesKnown = false;
   Platform::FileTime created;
   Platform::FileTime modified;
};

/// Newest first; files whose times cannot be read go last.
bool newerFirst(const CacheCandidate& a, const CacheCandidate& b, bool creation)
{
   if (a.timesKnown != b.timesKnown)
      return a.timesKnown;
   // Two files without times compare as equal, which the sort needs for a consistent order; being
   // stable, it leaves them in the order they had.
   if (!a.timesKnown)
      return false;
   return creation ? Platform::compareFileTimes(a.created, b.created) > 0
                   : Platform::compareFileTimes(a.modified, b.modified) > 0;
}

// The message is a format string and must hold exactly one "%s" for the path. A path containing
// ".." is logged but left on disk.
void deleteCacheFile(const CacheCandidate& candidate, const char* message)
{
   Con::warnPrintf(message, candidate.path.chars());
   if (!std::strstr(candidate.path.chars(), ".."))
      Platform::deletePath(candidate.native.chars());
}
} // namespace

U32 SceneLighting::combinedCrc() const
{
   Vector<U32> values;
   for (const ObjectProxy* proxy : mProxies)
      values.push_back(proxy->validation());
   values.push_back(levelCheck());
   // Ordered by signed 32-bit difference. That order is not transitive for values far apart, so
   // the values are first put in plain ascending order: the result then depends only on the set
   // of values, never on the order of the objects, and the insertion sort stays in bounds.
   std::sort(values.begin(), values.end());
   for (U32 i = 1; i < values.size(); i++)
   {
      // Two values show the effect: 1 and 0xFFFFFFFF start in that order, the signed difference is
      // -2, and 0xFFFFFFFF moves to the front.
      const U32 value = values[i];
      U32 j = i;
      while (j > 0 && S32(value - values[j - 1]) < 0)
      {
         values[j] = values[j - 1];
         j--;
      }
      values[j] = value;
   }
   U32 crc = 0xFFFFFFFF;
   for (U32 value : values)
   {
      // The bytes are taken lowest first by shifting, so the CRC, and with it the file name, does
      // not depend on the machine's byte order.
      const U8 bytes[4] = {U8(value), U8(value >> 8), U8(value >> 16), U8(value >> 24)};
      crc = computeCrc32(bytes, 4, crc);
   }
   return crc;
}

void SceneLighting::cacheFileName(const char* levelName, U32 crc, U32 size, char* out)
{
   if (size == 0)
      return;
   // "%x" does not pad, so a CRC of 0x2f ends the name in "_2f.ml"; code that parses these names
   // cannot expect eight digits.
   std::snprintf(out, size, "%s_%x.ml", levelName ? levelName : "", crc);
}

bool SceneLighting::missionChunkMatches(const PersistInfo::PersistChunk* chunk)
{
   // A null chunk makes the cast yield null, so mChunkCRC is not read in that case.
   return dynamic_cast<const PersistInfo::MissionChunk*>(chunk) && chunk->mChunkCRC == levelCheck();
}

bool SceneLighting::cachePathAllowed(const char* path)
{
   return path && path[0] && Korvex::FS::resolvesWithin(Korvex::Path(path), gameFolder());
}

bool SceneLighting::cacheWritable(const char* path)
{
   if (!cachePathAllowed(path))
      return false;
   const Korvex::Path target(path);
   // The probe below only makes a new file beside the target and would not notice a read-only
   // target, hence the separate test.
   if (Korvex::FS::fileExists(target) && Korvex::FS::isReadOnly(target))
      return false;
   ReplacementFileStream probe;
   if (!probe.openReplacing(path))
      return false;
   probe.discard();
   return true;
}

// Any false result makes light go on to a fresh bake unless LoadOnly is set. The inner scope
// closes the stream before anything is restored.
bool SceneLighting::loadCache(const char* path)
{
   if (!cachePathAllowed(path))
      return false;
   PersistInfo info;
   {
      std::unique_ptr<FileStream> stream(FileStream::openNew(path, Korvex::FS::File::Read));
      if (!stream || !info.read(*stream, mInterfaces))
         return false;
   }
   if (info.mChunks.empty() || !missionChunkMatches(info.mChunks[0]))
      return false;
   for (SceneLightingInterface* lightingInterface : mInterfaces->list())
      if (!lightingInterface->restoreAll(&info, mProxies))
         return false;
   // Chunk 0 belongs to the mission and chunk i + 1 to proxy i, so two proxies need exactly three
   // chunks. The match is by position: the same objects in another order give the same file name
   // but are refused here.
   if (info.mChunks.size() != mProxies.size() + 1)
      return false;
   // All CRCs are compared before the first restoreFromChunk, so a mismatch in a late proxy does
   // not leave earlier ones restored by the loop below.
   for (U32 i = 0; i < mProxies.size(); i++)
      if (info.mChunks[i + 1]->mChunkCRC != mProxies[i]->validation())
         return false;
   for (U32 i = 0; i < mProxies.size(); i++)
      if (!mProxies[i]->restoreFromChunk(info.mChunks[i + 1]))
         return false;
   return true;
}

bool SceneLighting::saveCache(const char* path)
{
   if (!cacheWritable(path))
      return false;
   PersistInfo info;
   PersistInfo::MissionChunk* mission = new PersistInfo::MissionChunk;
   mission->mChunkCRC = levelCheck();
   info.add(mission);
   for (ObjectProxy* proxy : mProxies)
   {
      PersistInfo::PersistChunk* chunk = nullptr;
      for (SceneLightingInterface* lightingInterface : mInterfaces->list())
         if (lightingInterface->chunkForProxy(proxy, &chunk))
            break;
      // One proxy without a chunk fails the whole save, since loadCache insists on one chunk for
      // each proxy.
      if (!chunk)
         return false;
      info.add(chunk);
      if (!proxy->storeToChunk(chunk))
         return false;
   }
   // Written beside the old file and renamed over it only when complete.
   ReplacementFileStream stream;
   if (!stream.openReplacing(path))
      return false;
   // Both the writer's result and the stream's state must be good before the rename; otherwise the
   // new data is dropped and the old file remains.
   if (!info.write(stream) || !stream.isSound())
   {
      stream.discard();
      return false;
   }
   return stream.commit();
}

void SceneLighting::purgeCache()
{
   const char* sizeText = Con::readVariable("$sceneLighting::cacheSize");
   // An unset or empty variable gives -1, which means no size limit; files of an old version are
   // removed even then.
   const S64 limit =
       sizeText && sizeText[0] ? S64(Con::readIntVariable("$sceneLighting::cacheSize", -1)) : -1;

   const Korvex::Path folder = gameFolder();
   Vector<String> files;
   Korvex::FS::findByPattern(folder, "*.ml", true, files);
   U64 total = 0;
   Vector<CacheCandidate> candidates;
   for (const String& file : files)
   {
      Korvex::Path native;
      if (!Korvex::FS::nativePathFor(Korvex::Path(file), native))
         continue;
      CacheCandidate candidate;
      candidate.path = file;
      candidate.native = native.fullPathString();
      const S32 size = Platform::fileSize(candidate.native.chars());
      if (size < 0)
         continue;
      candidate.size = U64(size);
      // The bake's own file adds to the total but does not become a candidate, so neither the
      // version check nor the size limit can delete it.
      if (mCacheFileName[0] && std::strstr(file.chars(), mCacheFileName))
      {
         total += candidate.size;
         continue;
      }
      // A file reached through a link that leads out of the game folder is not the game's.
      if (!Korvex::FS::resolvesWithin(Korvex::Path(file), folder))
         continue;
      candidate.timesKnown =
          Platform::fileTimes(candidate.native.chars(), &candidate.created, &candidate.modified);
      candidates.push_back(candidate);
   }

   // Going backwards keeps the indices still to be visited valid after an erase. A file that
   // cannot be opened stays a candidate for the size limit.
   for (S32 i = S32(candidates.size()) - 1; i >= 0; i--)
   {
      std::unique_ptr<FileStream> stream(
          FileStream::openNew(candidates[i].path.chars(), Korvex::FS::File::Read));
      if (!stream)
         continue;
      U32 version = 0;
      // The version is the first value in the file; one too short to hold it counts as old.
      const bool current = stream->readU32(version) && version == PersistInfo::Version;
      // The file is closed before it is deleted, because some platforms refuse to delete an open
      // file.
      stream.reset();
      if (current)
         continue;
      deleteCacheFile(candidates[i], "Removing old lighting file '%s'.");
      candidates.erase(U32(i));
   }

   if (limit == -1 || candidates.empty())
      return;
   for (const CacheCandidate& candidate : candidates)
      total += candidate.size;
   if (S64(total / 1024) < limit)
      return;
   // Each order puts the first victim at the back: "minSize" removes the smallest, "maxSize" the
   // largest, "lastCreated" the oldest by creation. Any other text, including none, removes the
   // oldest by modification. Case does not matter.
   const char* method = Con::readVariable("$sceneLighting::purgeMethod");
   method = method ? method : "";
   // The last candidate goes first.
   if (compareTextNoCase(method, "minSize") == 0)
      std::stable_sort(candidates.begin(), candidates.end(),
                       [](const CacheCandidate& a, const CacheCandidate& b) { return a.size > b.size; });
   else if (compareTextNoCase(method, "maxSize") == 0)
      std::stable_sort(candidates.begin(), candidates.end(),
                       [](const CacheCandidate& a, const CacheCandidate& b) { return a.size < b.size; });
   else
   {
      const bool creation = compareTextNoCase(method, "lastCreated") == 0;
      std::stable_sort(candidates.begin(), candidates.end(),
                       [creation](const CacheCandidate& a, const CacheCandidate& b)
                       { return newerFirst(a, b, creation); });
   }
   // The limit is in whole kilobytes, rounded down. With a limit of 10, an own file of 4096 bytes
   // and "minSize" candidates of 4096, 3072 and 1024, the total falls from 12 to 11 and then to 8,
   // so the two smallest go. The loop also ends when only the bake's own file is left.
   while (S64(total / 1024) > limit && !candidates.empty())
   {
      // Copied, because pop_back destroys the element while its path and size are still needed.
      const CacheCandidate candidate = candidates.back();
      candidates.pop_back();
      deleteCacheFile(candidate, "Removing lighting file '%s'.");
      total -= candidate.size;
   }
}
