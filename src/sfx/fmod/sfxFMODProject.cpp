#include "sfx/fmod/sfxFMODProject.h"

#include "console/codeBlock.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/scriptEval.h"
#include "console/sim.h"
#include "console/simEngineExports.h"
#include "console/simFieldDictionary.h"
#include "console/simObjectTypes.h"
#include "core/stream/bitStream.h"
#include "core/stream/fileStream.h"
#include "core/stream/replacementFileStream.h"
#include "core/util/path.h"
#include "core/volume.h"
#include "sfx/fmod/sfxFMODDevice.h"
#include "sfx/fmod/sfxFMODEvent.h"
#include "sfx/fmod/sfxFMODEventGroup.h"
#include "sfx/sfxDescription.h"
#include "sfx/sfxNameConsoleType.h"
#include "sfx/sfxSystem.h"
#include "sfx/sfxTypes.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

IMPLEMENT_CONOBJECT_FULL(SFXFMODProject, 1, AbstractClassRep::NetClassTypeDataBlock, 0, "SFX FMOD",
                         "An FMOD Designer project.");
DefineSimCreateExport(SFXFMODProject);
SIM_REF_TYPE(SFXFMODProject);
ConsoleDocClass(SFXFMODProject, "@brief An FMOD Designer project loaded into Korvex.\n\n"
                                "@section SFXFMODProject_resources Resource Loading\n\n"
                                "@ingroup SFXFMOD\n@ingroup Datablocks");

S32 TypeSFXFMODProject = -1;
static SFXNameConsoleType<SFXFMODProject> sProjectType(&TypeSFXFMODProject, "TypeSFXFMODProject",
                                                       "SFXFMODProject");

bool SFXFMODProject::smBeingRemoved = false;

namespace
{
void writeText(Stream& stream, const char* text)
{
   stream.writeBytes(U32(std::strlen(text)), text);
}

/// FMOD opens files itself: the machine's path of an engine path, or the name as it is when the
/// engine's file system has none for it.
String fmodPathFor(const Korvex::Path& path)
{
   Korvex::Path native;
   if (Korvex::FS::nativePathFor(path, native))
      return native.fullPathString();
   return path.fullPathString();
}
/// The datablock ids a project's objects take: one a group, two an event (its description too).
/// Counted over the handles before any object is made; the tree is walked without recursion.
U64 datablockIdsNeeded(const FModFunctionTable& f, FMOD_EVENTPROJECT* project, S32 rootGroups)
{
   U64 needed = 0;
   std::vector<FMOD_EVENTGROUP*> pending;
   for (S32 i = 0; i < rootGroups; ++i)
   {
      FMOD_EVENTGROUP* handle = nullptr;
      if (FMODCall(f.FMOD_EventProject_GetGroupByIndex, project, i, FMOD_BOOL(1), &handle) == FMOD_OK &&
          handle)
         pending.push_back(handle);
   }
   while (!pending.empty())
   {
      FMOD_EVENTGROUP* group = pending.back();
      pending.pop_back();
      S32 events = 0;
      S32 groups = 0;
      FMODCall(f.FMOD_EventGroup_GetNumEvents, group, &events);
      FMODCall(f.FMOD_EventGroup_GetNumGroups, group, &groups);
      needed += 1 + 2 * U64(events > 0 ? events : 0);
      for (S32 i = 0; i < groups; ++i)
      {
         FMOD_EVENTGROUP* child = nullptr;
         if (FMODCall(f.FMOD_EventGroup_GetGroupByIndex, group, i, FMOD_BOOL(1), &child) == FMOD_OK && child)
            pending.push_back(child);
      }
   }
   return needed;
}
/// The datablocks an event script declares: the lines whose first word is "datablock", as the
/// generated script writes each group, description and event. Without the text, the datablock
/// declarations of its compiled file (then named in 'countedPath'), counted without running it;
/// zero when neither can be read.
U64 datablocksDeclaredIn(const String& scriptPath, String& countedPath)
{
   countedPath = scriptPath;
   void* buffer = nullptr;
   U32 size = 0;
   if (!Korvex::FS::readWholeFile(Korvex::Path::fromString(scriptPath), buffer, size) || !buffer)
   {
      delete[] static_cast<char*>(buffer);
      countedPath = scriptPath + ".dso";
      std::unique_ptr<FileStream> compiled(FileStream::openNew(countedPath.chars(), Korvex::FS::File::Read));
      U64 count = 0;
      return compiled && CodeBlock::countDataBlockDeclarations(*compiled, count) ? count : 0;
   }
   const char* text = static_cast<const char*>(buffer);
   static const char kWord[] = "datablock";
   const U32 wordLength = sizeof(kWord) - 1;
   U64 count = 0;
   bool lineStart = true;
   for (U32 i = 0; i < size; i++)
   {
      const char c = text[i];
      if (c == '\n')
      {
         lineStart = true;
         continue;
      }
      if (c == ' ' || c == '\t' || c == '\r')
         continue;
      if (lineStart && size - i > wordLength && std::memcmp(text + i, kWord, wordLength) == 0 &&
          (text[i + wordLength] == ' ' || text[i + wordLength] == '\t'))
         count++;
      lineStart = false;
   }
   delete[] static_cast<char*>(buffer);
   return count;
}
} // namespace

SFXFMODProject::SFXFMODProject()
{
   if (SFXSystem* system = SFXSystem::getSingleton())
   {
      system->getEventSignal().insertByOrder(this, &SFXFMODProject::_onSystemEvent, 0.5f);
      mSystemHandler = true;
   }
}

SFXFMODProject::~SFXFMODProject()
{
   if (mSystemHandler)
      if (SFXSystem* system = SFXSystem::getSingleton())
         system->getEventSignal().removeDelegate(this, &SFXFMODProject::_onSystemEvent);
   smBeingRemoved = false;
}

void SFXFMODProject::initPersistFields()
{
   REGISTER_FIELDS_ONCE(SFXFMODProject);
   beginFieldGroup("FMOD");
   registerField("fileName", TypeStringFilename, Offset(mFileName, SFXFMODProject),
                 "The compiled .fev file from FMOD Designer.");
   registerField("mediaPath", TypeStringFilename, Offset(mMediaPath, SFXFMODProject),
                 "Path to the media files; if unset, defaults to project directory.");
   endFieldGroup("FMOD");
   Parent::initPersistFields();
}

String SFXFMODProject::scriptPathFor(const String& fileName)
{
   return fileName + ".cs";
}

String SFXFMODProject::cleanName(const char* name)
{
   // Only identifier characters survive, so that a designer name can never close the name, the
   // declaration or the statement it is written into.
   std::string text(name ? name : "");
   for (char& c : text)
   {
      bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
      if (!keep)
         c = '_';
   }
   return String(text.c_str());
}

bool SFXFMODProject::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // A project declared locally (no datablock id) loads at once; a server's loads on preload.
   if (!hasDataBlockId() && !_load())
      return false;
   return true;
}

void SFXFMODProject::onRemove()
{
   smBeingRemoved = true;
   release();
   // Each group deletes its events and child groups and unlinks itself.
   while (!mGroups.empty())
   {
      SFXFMODEventGroup* group = mGroups.last();
      if (group->isProperlyAdded() && !group->isRemoved())
         group->deleteObject();
      else
         mGroups.pop_back();
   }
   mGroups.clear();
   mEvents.clear();
   mRootGroups = nullptr;
   Parent::onRemove();
}

bool SFXFMODProject::preload(bool server, String& errorText)
{
   if (!Parent::preload(server, errorText))
      return false;
   if (server)
   {
      if (mFileName.hasNoChars())
      {
         errorText = String::formatted("SFXFMODProject::preload - no filename set on %i (%s)", getId(),
                                       getName() ? getName() : "");
         return false;
      }
      if (mGroups.empty() || mEvents.empty())
         _load();
      // The server keeps the datablocks, not FMOD's data.
      release();
   }
   return true;
}

void SFXFMODProject::packData(BitStream* stream)
{
   Parent::packData(stream);
   stream->writePackedString(mFileName.chars());
   stream->writePackedString(mMediaPath.chars());
}

void SFXFMODProject::unpackData(BitStream* stream)
{
   Parent::unpackData(stream);
   char text[256];
   stream->readPackedString(text);
   mFileName = text;
   stream->readPackedString(text);
   mMediaPath = text;
}

void SFXFMODProject::_onSystemEvent(S32 event)
{
   if (event == SFXSystemEvent_DestroyDevice && SFXFMODDevice::currentDevice)
      release();
}

bool SFXFMODProject::_load()
{
   String scriptPath = scriptPathFor(mFileName);
   String compiledPath = scriptPath + ".dso";
   bool haveScript = Korvex::FS::fileExists(scriptPath) || Korvex::FS::fileExists(compiledPath);

   bool outdated = true;
   if (haveScript)
   {
      outdated = Korvex::FS::compareModifiedTimes(mFileName, scriptPath) > 0;
      if (!outdated)
         outdated = Korvex::FS::compareModifiedTimes(mFileName, compiledPath) > 0;
   }

   bool haveFMOD = SFXFMODDevice::currentDevice != nullptr;
   if (outdated && !haveFMOD)
   {
      if (!haveScript)
      {
         Con::errorPrintf("SFXFMODProject::_load() - event script for '%s' does not exist and device is not "
                          "FMOD; load this project under FMOD first",
                          mFileName.chars());
         return false;
      }
      Con::warnPrintf(
          "SFXMODProject::_load() - event script for '%s' is outdated and device is not FMOD; event "
          "data may not match .fev contents",
          mFileName.chars());
   }

   if (!outdated || !haveFMOD)
   {
      bool failed = false;
      bool loaded = _executeScript(scriptPath, haveFMOD, failed);
      if (!failed)
         return loaded;
      if (!haveFMOD)
         return false;
   }
   return _regenerate();
}

bool SFXFMODProject::_executeScript(const String& scriptPath, bool canRegenerate, bool& failed)
{
   // exec answers false when the script cannot be found or compiled; a script that runs counts as
   // loaded whatever happens inside it. The text returns exec's answer: a bare statement would leave
   // whatever value its evaluation ended with as the result.
   // A script whose datablocks cannot all have ids is not run: it would take the ids left and
   // fail every datablock declared after it, each with its own lines.
   String countedPath;
   const U64 needed = datablocksDeclaredIn(scriptPath, countedPath);
   if (needed > SimDataBlock::freeDataBlockIds())
   {
      Con::errorPrintf("SFXFMODProject::_load - event script '%s' declares %llu datablocks; %u datablock ids "
                       "are left",
                       countedPath.chars(), (unsigned long long)needed, SimDataBlock::freeDataBlockIds());
      // Not a failure to regenerate from: the project would need as many ids again.
      failed = false;
      return false;
   }
   String command =
       String::formatted("return exec( \"%s\" );", escapedScriptText(scriptPath.chars()).chars());
   const char* result = Con::evaluateScript(command.chars());
   failed = !result || !result[0] || !Con::textToBool(result);
   if (failed)
   {
      Con::errorPrintf("SFXFMODProject::_load() - failed to execute event script for '%s'%s",
                       mFileName.chars(), canRegenerate ? "; trying to regenerate" : "");
      return false;
   }
   Con::normalPrintf("SFXFMODProject - %s: Loaded event script", getName() ? getName() : "");
   return true;
}

bool SFXFMODProject::_regenerate()
{
   acquire();
   if (!mHandle)
      return false;
   const FModFunctionTable& f = *SFXFMODDevice::fmodFunctions;

   FMOD_EVENT_PROJECTINFO info;
   std::memset(&info, 0, sizeof(info));
   S32 numEvents = 0;
   S32 numGroups = 0;
   FMODCall(f.FMOD_EventProject_GetInfo, mHandle, static_cast<void*>(&info));
   FMODCall(f.FMOD_EventProject_GetNumEvents, mHandle, &numEvents);
   FMODCall(f.FMOD_EventProject_GetNumGroups, mHandle, &numGroups);
   info.name[sizeof(info.name) - 1] = '\0';
   Con::normalPrintf("SFXFMODProject - %s: Loading '%s' from '%s' (index: %i, events: %i, groups: %i)",
                     getName() ? getName() : "", info.name, mFileName.chars(), info.index, numEvents,
                     numGroups);
   // A project whose datablocks cannot all have ids takes none: the datablocks declared after it
   // still get theirs.
   if (hasDataBlockId())
   {
      const U64 needed = datablockIdsNeeded(f, mHandle, numGroups);
      if (needed > SimDataBlock::freeDataBlockIds())
      {
         Con::errorPrintf("SFXFMODProject::_load - '%s' needs %llu datablock ids for its groups and events; "
                          "%u are left",
                          mFileName.chars(), (unsigned long long)needed, SimDataBlock::freeDataBlockIds());
         return false;
      }
   }

   for (S32 i = 0; i < numGroups; ++i)
   {
      FMOD_EVENTGROUP* handle = nullptr;
      if (FMODCall(f.FMOD_EventProject_GetGroupByIndex, mHandle, i, FMOD_BOOL(1), &handle) != FMOD_OK ||
          !handle)
         continue;
      SFXFMODEventGroup* group = new SFXFMODEventGroup(this, handle, nullptr);
      group->mSibling = mRootGroups;
      mRootGroups = group;
      if (hasDataBlockId())
         group->assignDataBlockId();
      String name = String::formatted("%s_%s", getName() ? getName() : "",
                                      cleanName(group->getQualifiedName().chars()).chars());
      if (!group->registerWithSimNamed(name.chars()))
      {
         mRootGroups = group->mSibling;
         delete group;
         continue;
      }
      if (!group->hasDataBlockId())
         Sim::rootGroup()->addObject(group);
      group->createChildren();
   }

   _writeScript(scriptPathFor(mFileName));
   return true;
}

void SFXFMODProject::_writeScript(const String& scriptPath)
{
   ReplacementFileStream stream;
   if (!stream.openReplacing(scriptPath.chars()))
   {
      Con::errorPrintf("SFXFMODProject::_load - could not create event script file for '%s'",
                       mFileName.chars());
      return;
   }
   String header = String::formatted("// This file has been auto-generated from '%s'\n", mFileName.chars());
   writeText(stream, header.chars());
   writeText(stream, "// Do not edit this file manually and do not move it away from the Designer file.\n\n");
   for (SFXFMODEventGroup* group : mGroups)
   {
      group->write(stream, 0);
      writeText(stream, "\n");
   }
   for (SFXFMODEvent* event : mEvents)
   {
      if (SFXDescription* description = event->getDescription())
         description->write(stream, 0);
      event->write(stream, 0);
      writeText(stream, "\n");
   }
   if (!stream.commit())
   {
      Con::errorPrintf("SFXFMODProject::_load - could not create event script file for '%s'",
                       mFileName.chars());
      return;
   }
   Con::normalPrintf("SFXFMODProject - %s: Generated event script '%s'", getName() ? getName() : "",
                     scriptPath.chars());
}

void SFXFMODProject::acquire(bool recursive)
{
   const FModFunctionTable* f = SFXFMODDevice::fmodFunctions;
   if (!mHandle)
   {
      if (!f || !SFXFMODDevice::fmodEventSystem)
         return;
      String fmodFileName = fmodPathFor(Korvex::Path(mFileName));
      FMOD_RESULT result = FMODCall(f->FMOD_EventSystem_Load, SFXFMODDevice::fmodEventSystem,
                                    fmodFileName.chars(), static_cast<void*>(nullptr), &mHandle);
      if (result != FMOD_OK || !mHandle)
      {
         mHandle = nullptr;
         Con::errorPrintf("SFXFMODProject::acquire - could not load '%s' (%s)", mFileName.chars(),
                          FMODResultToString(result));
         return;
      }
      Con::normalPrintf("SFXFMODProject - %s: Opened project '%s'", getName() ? getName() : "",
                        mFileName.chars());

      String mediaPath;
      if (mMediaPath.hasNoChars())
      {
         Korvex::Path path(mFileName);
         if (path.rootPart().hasNoChars())
            path.setRootPart("game");
         path.setFileNamePart("");
         path.setExtensionPart("");
         mediaPath = fmodPathFor(path);
      }
      else
         mediaPath = fmodPathFor(Korvex::Path(mMediaPath));
      if (mediaPath.hasNoChars() || mediaPath.chars()[mediaPath.byteLength() - 1] != '/')
         mediaPath += "/";
      FMODCall(f->FMOD_EventSystem_SetMediaPath, SFXFMODDevice::fmodEventSystem, mediaPath.chars());
   }
   if (recursive)
      for (SFXFMODEventGroup* group = mRootGroups; group; group = group->mSibling)
         group->acquire(true);
   if (SFXFMODDevice::currentDevice)
      SFXFMODDevice::currentDevice->updateMemoryStatistics();
}

void SFXFMODProject::release()
{
   if (!mHandle)
      return;
   const FModFunctionTable* f = SFXFMODDevice::fmodFunctions;
   Con::normalPrintf("SFXFMODProject - %s: Closing project '%s'", getName() ? getName() : "",
                     mFileName.chars());
   if (f && SFXFMODDevice::fmodEventSystem)
      FMODCall(f->FMOD_EventSystem_SetMediaPath, SFXFMODDevice::fmodEventSystem, "");
   for (SFXFMODEventGroup* group = mRootGroups; group; group = group->mSibling)
      group->release();
   if (f)
      FMODCall(f->FMOD_EventProject_Release, mHandle);
   mHandle = nullptr;
   if (SFXFMODDevice::currentDevice)
      SFXFMODDevice::currentDevice->updateMemoryStatistics();
}

void SFXFMODProject::_addGroup(SFXFMODEventGroup* group)
{
   mGroups.push_back(group);
}

void SFXFMODProject::_removeGroup(SFXFMODEventGroup* group)
{
   mGroups.remove(group);
   SFXFMODEventGroup** link = &mRootGroups;
   while (*link)
   {
      if (*link == group)
      {
         *link = group->mSibling;
         break;
      }
      link = &(*link)->mSibling;
   }
}

void SFXFMODProject::_addEvent(SFXFMODEvent* event)
{
   mEvents.push_back(event);
}

void SFXFMODProject::_removeEvent(SFXFMODEvent* event)
{
   mEvents.remove(event);
}
