#include "console/simSerialize.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/engineAPI.h"
#include "console/scriptFilename.h"
#include "console/simDictionary.h"
#include "console/simFieldDictionary.h"
#include "console/simProgressiveLoader.h"
#include "console/simSet.h"
#include "core/stream/fileStream.h"
#include "core/stream/replacementFileStream.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace
{
const U32 SetRecordTag = 0x4A424F53;    // "SOBJ"
const U32 ObjectRecordTag = 0x4B484353; // "SCHK"
const U32 MaxShortString = 255;
/// Set in a field entry's index: the value follows as a long string (a U32 length, then the
/// bytes) instead of a short string. Values longer than a short string holds are written so,
/// whole; files without such values are what they always were.
const U16 LongValueFlag = 0x8000;

/// Names left out by the save in progress, interned without regard to letter case.
Vector<StringTableEntry> gExcludedNames;
/// Set when the save in progress met something it cannot write whole.
bool gSaveIncomplete = false;

using GlobalIntern::intern;

bool isFileNameType(S32 type)
{
   return type == TypeFilename || type == TypeStringFilename || type == TypeImageFilename ||
          type == TypePrefabFilename || type == TypeShapeFilename;
}

/// A name must fit a short string whole: one that does not is not saved cut, the save fails.
bool fitsShortString(const char* what, const char* name)
{
   if (std::strlen(name) <= MaxShortString)
      return true;
   Con::errorPrintf("Sim::saveObjectToStream - the %s \"%.32s...\" is longer than %u characters", what, name,
                    MaxShortString);
   gSaveIncomplete = true;
   return false;
}

void writeField(Stream& stream, StringTableEntry name, U16 index, const char* value)
{
   if (!fitsShortString("field name", name))
      return;
   const size_t length = std::strlen(value);
   if (length <= MaxShortString)
   {
      stream.writeShortString(name);
      stream.writeU16(index);
      stream.writeShortString(value);
      return;
   }
   stream.writeShortString(name);
   stream.writeU16(U16(index | LongValueFlag));
   stream.writeU32(U32(length));
   stream.writeBytes(U32(length), value);
}

/// Reads a field entry's value in the form its index names; false when the stream cannot hold it.
bool readFieldValue(Stream& stream, U16 index, std::string& value)
{
   if (!(index & LongValueFlag))
   {
      char text[MaxShortString + 1];
      stream.readShortString(text);
      value = text;
      return true;
   }
   U32 length = 0;
   if (!stream.readU32(length) || length > stream.totalSize() - std::min(stream.tell(), stream.totalSize()))
      return false;
   value.resize(length);
   return stream.readBytes(length, value.data());
}

/// A static field's element as saved: file names in their short form, cut to what a short string
/// holds.
std::string savedValue(const ConsoleField& field, const char* value)
{
   std::string saved = value;
   if (isFileNameType(field.type))
   {
      char collapsed[1024];
      Con::collapseScriptPath(collapsed, sizeof(collapsed), value);
      saved = collapsed;
   }
   if (saved.size() > MaxShortString)
   {
      Con::warnPrintf("Field %s too long!", field.name);
      saved.resize(MaxShortString);
   }
   return saved;
}

/// True while more can be read: a damaged file must end the reading, never make it loop.
bool canRead(Stream& stream)
{
   return stream.getStatus() == Stream::Ok && stream.tell() < stream.totalSize();
}

/// Objects that a loaded name must never replace: the root of the tree, objects whose name is
/// locked, and sets whose members are still being read.
bool isProtected(SimObject* object, SimProgressiveLoader* loader)
{
   return object == Sim::rootGroup() || object->isFlagSet(SimObject::nameLocked) ||
          (loader && loader->isFilling(object));
}

/// The name a loaded object gets: the loader may rename the mission group and the level info.
StringTableEntry chosenName(SimObject* object, StringTableEntry saved, SimProgressiveLoader* loader)
{
   if (loader && loader->missionGroupName() && saved == intern("MissionGroup"))
      return loader->missionGroupName();
   if (loader && loader->levelInfoName() && std::strcmp(object->getClassName(), "LevelInfo") == 0)
      return loader->levelInfoName();
   return saved;
}

/// Gives the object the name, replacing (deleting) an object that has it.
void takeName(SimObject* object, StringTableEntry name, SimProgressiveLoader* loader)
{
   SimGlobalNameIndex* names = Sim::globalNameIndex();
   if (SimObject* existing = names ? names->find(name) : nullptr)
   {
      if (isProtected(existing, loader))
      {
         Con::warnPrintf("Existing object %s kept; the loaded object stays unnamed.", name);
         return;
      }
      Con::warnPrintf("Existing object %s replaced.", name);
      existing->deleteObject();
   }
   object->assignName(name);
}

/// Whether a record that was read ended where its size says. One that did not disagrees with
/// itself and may have read into the next record, so it is treated as damaged. A set read by the
/// progressive loader has its members still to come: it only must not have run past its end.
bool endsAtItsSize(Stream& stream, SimObject* object, SimProgressiveLoader* loader,
                   StringTableEntry className, U32 start, U32 bodySize)
{
   const U64 end = U64(start) + 8 + bodySize;
   const bool membersFollow = loader && dynamic_cast<SimSet*>(object);
   if (membersFollow ? stream.tell() <= end : stream.tell() == end)
      return true;
   Con::errorPrintf(
       "Sim::loadObjectFromStream - the %s record at byte %u does not match its size of %u bytes", className,
       start, bodySize);
   return false;
}

/// Deletes the members that a set read from its record before the record turned out damaged.
void deleteLoadedMembers(SimObject* object)
{
   SimSet* set = dynamic_cast<SimSet*>(object);
   if (!set)
      return;
   Vector<SimObject*> members;
   for (SimObject* member : set->objectList())
      members.push_back(member);
   for (SimObject* member : members)
      member->deleteObject();
}

/// Skips what is left of a record that could not be read.
void skipRecord(Stream& stream, U32 start, U32 bodySize)
{
   const U64 end = U64(start) + 8 + bodySize;
   stream.seek(U32(std::min<U64>(end, stream.totalSize())));
}
} // namespace

// --- writing --------------------------------------------------------------------------------------------

bool SimObject::writeToStream(Stream& stream)
{
   if (mName)
      fitsShortString("object name", mName);
   stream.writeShortString(mName ? mName : "");
   const U32 countPosition = stream.tell();
   U32 count = 0;
   stream.writeU32(count);

   for (const ConsoleField& field : getFieldList())
   {
      if (field.type < 0)
         continue;
      for (S32 element = 0; element < field.elementCount; element++)
      {
         char indexText[16];
         std::snprintf(indexText, sizeof(indexText), "%d", element);
         const char* value = lookupFieldValue(field.name, indexText);
         if (!*value || !shouldWriteField(field.name, value))
            continue;
         writeField(stream, field.name, U16(element), savedValue(field, value).c_str());
         count++;
      }
   }
   if (isFlagSet(saveDynamicFields))
      for (SimFieldDictionaryCursor cursor(mFieldDictionary); cursor.current(); cursor.next())
      {
         const SimFieldDictionary::Entry* entry = cursor.current();
         writeField(stream, entry->slotName, 0, entry->value() ? entry->value() : "");
         count++;
      }

   const U32 end = stream.tell();
   stream.seek(countPosition);
   stream.writeU32(count);
   stream.seek(end);
   return true;
}

bool SimSet::writeToStream(Stream& stream)
{
   SimSetNestedWalk level(getClassName(), "writeToStream");
   if (level.refused())
      return false;
   if (!Parent::writeToStream(stream))
      return false;
   const U32 countPosition = stream.tell();
   const U32 count = size();
   stream.writeU32(count);
   U32 written = 0;
   for (SimObject* member : objectList())
      if (Sim::saveObjectToStream(member, stream))
         written++;
   // A file that left out sets nested too deep would not load back as the tree that was saved.
   if (SimSetNestedWalk::walkWasCut())
      return false;
   if (written != count)
   {
      const U32 end = stream.tell();
      stream.seek(countPosition);
      stream.writeU32(written);
      stream.seek(end);
   }
   return true;
}

namespace Sim
{
bool saveObjectToStream(SimObject* object, Stream& stream)
{
   if (object->getName() && gExcludedNames.contains(intern(object->getName())))
      return false;
   const U32 start = stream.tell();
   stream.writeU32(dynamic_cast<SimSet*>(object) ? SetRecordTag : ObjectRecordTag);
   stream.writeU32(U32(0));
   stream.writeShortString(object->getClassName());
   if (!object->writeToStream(stream))
   {
      stream.seek(start);
      return false;
   }
   const U32 end = stream.tell();
   stream.seek(start + 4);
   stream.writeU32(end - start - 8);
   stream.seek(end);
   return true;
}

bool saveObjectToFile(SimObject* object, const char* fileName)
{
   ReplacementFileStream stream;
   if (!stream.openReplacing(fileName))
   {
      Con::errorPrintf("Sim::saveObjectToFile - could not create a file beside %s", fileName);
      return false;
   }
   gSaveIncomplete = false;
   const bool saved = saveObjectToStream(object, stream);
   if (gSaveIncomplete)
   {
      stream.discard();
      Con::errorPrintf("Sim::saveObjectToFile - %s was not written; the old file is left as it was",
                       fileName);
      return false;
   }
   if (!stream.commit())
   {
      Con::errorPrintf("Sim::saveObjectToFile - could not write %s; the old file is left as it was",
                       fileName);
      return false;
   }
   return saved;
}

bool saveObjectExcluding(SimObject* object, const char* fileName, const char* exclusionList)
{
   const std::string exclusions = exclusionList ? exclusionList : "";
   for (size_t start = 0; start <= exclusions.size();)
   {
      size_t end = exclusions.find(';', start);
      if (end == std::string::npos)
         end = exclusions.size();
      gExcludedNames.push_back(intern(exclusions.substr(start, end - start).c_str()));
      start = end + 1;
   }
   const bool saved = object && fileName && *fileName && saveObjectToFile(object, fileName);
   gExcludedNames.clear();
   return saved;
}
} // namespace Sim

// --- reading --------------------------------------------------------------------------------------------

bool SimObject::readFromStream(Stream& stream, SimProgressiveLoader* loader)
{
   StringTableEntry saved = stream.readInternedString();
   bool cameraBookmarks = false;
   if (*saved)
   {
      StringTableEntry name = chosenName(this, saved, loader);
      cameraBookmarks = name == saved && saved == intern("CameraBookmarks");
      if (!cameraBookmarks)
         takeName(this, name, loader);
   }

   U32 count = 0;
   stream.readU32(count);
   for (U32 i = 0; i < count && canRead(stream); i++)
   {
      StringTableEntry field = stream.readInternedString();
      U16 index = 0;
      stream.readU16(index);
      std::string value;
      if (!readFieldValue(stream, index, value))
         return false;
      index &= ~LongValueFlag;
      char indexText[16];
      std::snprintf(indexText, sizeof(indexText), "%u", U32(index));
      storeFieldValue(field, index ? indexText : nullptr, value.c_str());
   }
   if (cameraBookmarks)
      assignInternalName(saved);
   return stream.getStatus() == Stream::Ok;
}

bool SimSet::readFromStream(Stream& stream, SimProgressiveLoader* loader)
{
   SimSetNestedWalk level(getClassName(), "readFromStream");
   if (level.refused())
      return false;
   if (!Parent::readFromStream(stream, loader))
      return false;
   U32 count = 0;
   if (!stream.readU32(count))
      return false;
   if (loader)
   {
      loader->pushSet(this, count);
      return true;
   }
   for (U32 i = 0; i < count && canRead(stream); i++)
      if (SimObject* member = Sim::loadObjectFromStream(stream, nullptr))
         addObject(member);
   // Sets nested too deep were skipped: the tree read is not the one in the file.
   return !SimSetNestedWalk::walkWasCut();
}

namespace Sim
{
SimObject* loadObjectFromStream(Stream& stream, SimProgressiveLoader* loader)
{
   const U32 start = stream.tell();
   U32 tag = 0;
   U32 bodySize = 0;
   stream.readU32(tag);
   stream.readU32(bodySize);
   if (stream.getStatus() != Stream::Ok)
      return nullptr;
   StringTableEntry className = stream.readInternedString();

   const U32 stackDepth = loader ? loader->stackDepth() : 0;
   ConsoleObject* created = AbstractClassRep::createInstanceByName(className);
   SimObject* object = dynamic_cast<SimObject*>(created);
   if (object && object->readFromStream(stream, loader) &&
       endsAtItsSize(stream, object, loader, className, start, bodySize) && object->registerWithSim())
      return object;

   // A set that stacked itself for the loader must not stay there once its record is skipped.
   if (loader)
      loader->truncateStack(stackDepth);
   if (object)
   {
      deleteLoadedMembers(object);
      object->deleteObject();
   }
   else
      delete created;
   skipRecord(stream, start, bodySize);
   return nullptr;
}

SimObject* loadObjectFromFile(const char* fileName)
{
   std::unique_ptr<FileStream> stream(FileStream::openNew(fileName, Korvex::FS::File::Read));
   if (!stream)
      return nullptr;
   SimObject* object = loadObjectFromStream(*stream, nullptr);
   stream->closeFile();
   return object;
}
} // namespace Sim

// --- console functions and exports ---------------------------------------------------------------------

// clang-format off
DefineEngineFunctionWithLimits(loadObject, SimObject*, ( const char *filename ), , 2, 2,
   "Loads a serialized object from a file.\n\n"
   "@param filename A file saveObject() wrote.\n"
   "@return The loaded object, or nothing when it could not be loaded.")
{
   return Sim::loadObjectFromFile(filename);
}

DefineEngineFunctionWithLimits(saveObject, bool, ( SimObject *object, const char *filename, const char *exclusionList ),
   ( nullptr, nullptr, nullptr ), 1, 4,
   "Serialize the object to a file.\n\n"
   "The object, and a set's members, are written as binary records that loadObject() reads back. "
   "The file is replaced only when the whole object was written.\n\n"
   "@param object The object to save.\n"
   "@param filename The file to write.\n"
   "@param exclusionList Names of objects to leave out, separated by ';'.\n"
   "@return Whether the object was saved.")
{
   return Sim::saveObjectExcluding(object, filename, exclusionList);
}
// clang-format on
