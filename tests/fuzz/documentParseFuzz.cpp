// Fuzz target: any text given to the parse methods of the JSON and the XML document objects. A JSON
// text that parses must write out as text that parses again; an XML text is walked through the
// element stack, attribute cursor and text reads. None may crash.

#include "console/console.h"
#include "console/sim.h"
#include "console/simJSONDocument.h"
#include "console/simXMLDocument.h"
#include "core/strings/internTable.h"
#include "core/util/frameScratch.h"

#include <jansson.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
SimJSONDocument* gJson = nullptr;
SimXMLDocument* gXml = nullptr;

void checkJson(const char* text)
{
   if (!gJson->parse(text))
      return;
   const String written = gJson->getString();
   if (written.hasNoChars() || !gJson->parse(written.chars()))
      std::abort();
}

/// Visits the current element's attributes, text and children, depth first, to a bounded depth.
void walkXml(U32 depth)
{
   for (const char* name = gXml->firstAttribute(); *name; name = gXml->nextAttribute())
      gXml->attribute(name);
   gXml->getText();
   gXml->readComment(0);
   if (depth >= 64)
      return;
   for (S32 child = 0; gXml->pushChildElement(child); child++)
   {
      walkXml(depth + 1);
      gXml->popElement();
   }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
   // Member order in written JSON follows the hash seed: a fixed seed keeps runs alike.
   json_object_seed(1);
   FrameScratch::init(1u << 20);
   InternTable::createGlobal();
   Con::startUp();
   Sim::startUp();
   gJson = new SimJSONDocument();
   gJson->registerWithSim();
   gXml = new SimXMLDocument();
   gXml->registerWithSim();
   return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   const std::string text(reinterpret_cast<const char*>(data), size);
   checkJson(text.c_str());
   gXml->parse(text.c_str());
   walkXml(0);
   gXml->clearError();
   return 0;
}
