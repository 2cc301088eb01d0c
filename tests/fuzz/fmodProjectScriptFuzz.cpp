// Fuzz target: any bytes as a designer project file, loaded through the FMOD stand-in (linked in,
// its functions bound by hand) under an FMOD device, which writes the project's event script.
// The script must compile, and running it must declare only objects named from the project's
// name and identifier characters, whatever names the project holds.

#include "console/console.h"
#include "console/scriptEval.h"
#include "console/sim.h"
#include "console/simSet.h"
#include "core/strings/internTable.h"
#include "core/util/frameScratch.h"
#include "fmodControl.h"
#include "sfx/fmod/sfxFMODDevice.h"
#include "sfx/fmod/sfxFMODProject.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace
{
FModFunctionTable gTable;
SFXFMODDevice* gDevice = nullptr;
std::string gFolder;

void start()
{
   FrameScratch::init(1u << 20);
   InternTable::createGlobal();
   Con::startUp();
   Con::logBufferEnabled = false;
   Sim::startUp();

#define FMOD_FUZZ_BIND(name, params) gTable.name = &::name;
   FMOD_STANDIN_EX_FUNCTIONS(FMOD_FUZZ_BIND)
   FMOD_STANDIN_EVENT_FUNCTIONS(FMOD_FUZZ_BIND)
#undef FMOD_FUZZ_BIND
   gTable.exBound = gTable.eventBound = true;
   standinFmod_setOutput(STANDIN_FMOD_OUTPUT_MANUAL);
   if (FMOD_EventSystem_Create(&SFXFMODDevice::fmodEventSystem) != FMOD_OK ||
       FMOD_EventSystem_GetSystemObject(SFXFMODDevice::fmodEventSystem, &SFXFMODDevice::fmodSystem) !=
           FMOD_OK)
      std::abort();
   Con::writeVariable("$_forceAllMainThread", "1");
   gDevice = new SFXFMODDevice(nullptr, &gTable, 0, "fuzz");
   if (!gDevice->_init())
      std::abort();

   char folder[] = "/tmp/fmodProjectScriptFuzz.XXXXXX";
   if (!mkdtemp(folder))
      std::abort();
   gFolder = folder;
}

bool identifierText(const char* name)
{
   if (!name || std::strncmp(name, "F_", 2) != 0)
      return false;
   for (const char* c = name; *c; ++c)
      if (!((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') || *c == '_'))
         return false;
   return true;
}

/// Deletes the objects added to the root group after the first 'keep', except 'spare'.
void deleteAddedObjects(SimGroup* root, U32 keep, SimObject* spare)
{
   for (U32 i = root->size(); i > keep; --i)
   {
      if (i > root->size())
         continue;
      SimObject* object = root->at(i - 1);
      if (object != spare)
         object->deleteObject();
   }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   static bool started = false;
   if (!started)
   {
      start();
      started = true;
   }
   if (size > 65536)
      return 0;

   std::string file = gFolder + "/fuzz.fev";
   std::string script = file + ".cs";
   unlink(script.c_str());
   FILE* out = std::fopen(file.c_str(), "wb");
   if (!out)
      std::abort();
   if (size)
      std::fwrite(data, 1, size, out);
   std::fclose(out);

   SimGroup* root = Sim::rootGroup();
   SimGroup* parameters = Sim::getSFXParameterGroup();
   U32 rootCount = root->size();
   U32 parameterCount = parameters ? parameters->size() : 0;

   Con::evaluateScript(("new SFXFMODProject(F) { fileName = \"" + file + "\"; };").c_str());
   SFXFMODProject* project = Sim::lookupObjectOf<SFXFMODProject>("F");
   if (project && access(script.c_str(), F_OK) == 0)
   {
      // Declared again from the script alone, everything the script makes has a clean name.
      deleteAddedObjects(root, rootCount, project);
      U32 withProject = root->size();
      const char* result = Con::evaluateScript(("exec(\"" + script + "\");").c_str());
      if (!result || !Con::textToBool(result))
         __builtin_trap();
      for (U32 i = withProject; i < root->size(); ++i)
         if (!identifierText(root->at(i)->getName()))
            __builtin_trap();
   }
   if (project)
      project->deleteObject();
   deleteAddedObjects(root, rootCount, nullptr);
   while (parameters && parameters->size() > parameterCount)
      parameters->last()->deleteObject();
   return 0;
}
