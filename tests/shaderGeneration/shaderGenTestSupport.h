#pragma once

// Helpers of the shader generator's tests: a recording device of a chosen adapter kind, and the
// text an element, a component or a conditioner's method prints.

#include "core/stream/memStream.h"
#include "gfx/recordingDevice.h"
#include "shaderGeneration/conditionerFeature.h"
#include "shaderGeneration/featureMgr.h"
#include "shaderGeneration/langElement.h"
#include "shaderGeneration/shaderComp.h"
#include "shaderGeneration/shaderFeature.h"

#include <regex>
#include <string>

namespace ShaderGenTest
{
inline std::string printed(LangElement* element)
{
   MemStream stream(256, false, true);
   element->print(stream);
   return std::string(static_cast<const char*>(stream.getBuffer()), stream.totalSize());
}

/// A conditioner's method (ConditionerFeature::ConditionMethod or UnconditionMethod) as text.
inline std::string printedMethod(ConditionerFeature& conditioner, U32 kind)
{
   MemStream stream(1024, false, true);
   conditioner.printMethod(kind, conditioner.methodName(kind), stream);
   LangElement::clearAll();
   return std::string(static_cast<const char*>(stream.getBuffer()), stream.totalSize());
}

inline std::string printedComponent(ShaderComponent* component, bool vertex, bool mainInputs = false)
{
   MemStream stream(256, false, true);
   if (mainInputs)
      component->printMainInputs(stream, vertex);
   else
      component->print(stream, vertex);
   return std::string(static_cast<const char*>(stream.getBuffer()), stream.totalSize());
}

/// Replaces every "tempName<n>" with "tempName#": the numbers depend on the process's history.
inline std::string normalised(const std::string& text)
{
   return std::regex_replace(text, std::regex("tempName[0-9]+"), "tempName#");
}

/// A recording device of the adapter kind, current while it lives; elements and registrations
/// are cleared at the end.
class DeviceScope
{
public:
   explicit DeviceScope(GFXAdapterType kind)
   {
      device = new GFXTest::RecordingDevice;
      device->adapterType = kind;
      // The language's type names, as its initialiser would select them.
      selectShaderTypeNames(kind);
   }
   ~DeviceScope()
   {
      LangElement::clearAll();
      ShaderGenFeatureMgr::get().clear();
      delete device;
   }

   GFXTest::RecordingDevice* device;
};
} // namespace ShaderGenTest
