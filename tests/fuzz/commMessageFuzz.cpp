// Fuzz target: communication messages from other parties through the message reader. The input is
// the document's text; when it parses, every item of every section is loaded into the fields and
// saved back, and the document is written out again.

#include "console/console.h"
#include "console/sim.h"
#include "core/strings/internTable.h"
#include "core/util/frameScratch.h"
#include "game/encounter/commMessageProcessor.h"

#include <cstddef>
#include <cstdint>
#include <jansson.h>
#include <string>

namespace
{
CommMessageProcessor* startOnce()
{
   static CommMessageProcessor* processor = [] {
      FrameScratch::init(1u << 20);
      InternTable::createGlobal();
      Con::startUp();
      Con::logBufferEnabled = false;
      Sim::startUp();
      CommMessageProcessor* made = new CommMessageProcessor();
      made->registerWithSim();
      return made;
   }();
   return processor;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size > 1u << 16)
      return 0;
   CommMessageProcessor* processor = startOnce();
   std::string text(reinterpret_cast<const char*>(data), size);
   if (!processor->parseText(text.c_str()))
      return 0;
   // The section names, read from a second parse so that the walk does not depend on the processor.
   json_t* root = json_loads(text.c_str(), 0, nullptr);
   const char* name = nullptr;
   json_t* value = nullptr;
   json_object_foreach(root, name, value)
   {
      if (std::string(name) == "keys")
         continue;
      processor->setSection(name);
      for (S32 i = 0; i < processor->getDataCount() && i < 64; i++)
         if (processor->loadItemToFields(i))
            processor->saveFieldsToItem(i);
   }
   json_decref(root);
   processor->toText();
   processor->reset();
   return 0;
}
