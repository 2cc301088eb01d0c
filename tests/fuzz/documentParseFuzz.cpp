// Fuzz target: any text given to the parse methods of the JSON and the XML document objects. A JSON
// text that parses must write out as text that parses again; an XML text is walked through the
// element stack, attribute cursor and text reads, and one that parses must print as text that
// parses again. None may crash. An input that starts with 'R' stands for the rest repeated to
// about 20,000 bytes, so a few bytes of corpus nest far deeper than the readers allow.

#include "console/console.h"
#include "console/sim.h"
#include "console/simJSONDocument.h"
#include "console/simXMLDocument.h"
#include "console/xmlText.h"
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

/// The input, or for one starting with 'R' its rest repeated.
std::string inputText(const uint8_t* data, size_t size)
{
   std::string text(reinterpret_cast<const char*>(data), size);
   if (size < 2 || data[0] != 'R')
      return text;
   const std::string unit = text.substr(1);
   text.clear();
   while (text.size() < 20000)
      text += unit;
   return text;
}

void checkXml(const char* text)
{
   gXml->parse(text);
   walkXml(0);
   if (*gXml->getErrorDesc())
   {
      gXml->clearError();
      return;
   }
   std::string printed, problem;
   if (XMLText::print(*gXml->document(), printed, problem))
   {
      gXml->parse(printed.c_str());
      if (*gXml->getErrorDesc())
         std::abort();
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
   const std::string text = inputText(data, size);
   checkJson(text.c_str());
   checkXml(text.c_str());
   return 0;
}
