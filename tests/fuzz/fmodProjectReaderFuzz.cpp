// Fuzz target: any bytes through the FMOD stand-in's reader of designer project files. What it
// accepts has named groups, events and parameters (names without NUL), groups no deeper than the
// limit, and only the event properties the stand-in knows, integers where it wants integers.

#include "fmodProjectReader.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace
{
void checkName(const std::string& name)
{
   if (name.empty() || std::strlen(name.c_str()) != name.size())
      __builtin_trap();
}

void checkGroup(const StandinFmodGroupDef& group, int depth)
{
   if (depth > StandinFmodMaxGroupDepth)
      __builtin_trap();
   checkName(group.name);
   for (const StandinFmodEventDef& event : group.events)
   {
      checkName(event.name);
      if (event.maxInstances < 0 || std::strlen(event.sound.c_str()) != event.sound.size())
         __builtin_trap();
      for (const StandinFmodParameterDef& parameter : event.parameters)
      {
         checkName(parameter.name);
         if (!std::isfinite(parameter.minimum) || !std::isfinite(parameter.maximum) ||
             !std::isfinite(parameter.value))
            __builtin_trap();
      }
      for (const auto& property : event.properties)
         if (!standinFmodIsKnownProperty(property.first) || !std::isfinite(property.second) ||
             (standinFmodIsIntegerProperty(property.first) && property.second != std::floor(property.second)))
            __builtin_trap();
   }
   for (const StandinFmodGroupDef& child : group.groups)
      checkGroup(child, depth + 1);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   StandinFmodProjectDef project;
   std::string error;
   if (!standinFmodParseProject(data, size, project, error))
      return 0;
   checkName(project.name);
   for (const StandinFmodGroupDef& group : project.groups)
      checkGroup(group, 1);
   return 0;
}
