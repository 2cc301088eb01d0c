/*
 * Collects named values frame by frame and hands them to a backend that writes them as rows of CSV
 * text. Keys are registered with addKey and switched on by pattern before beginSampling, which
 * fixes the columns; after that come beginFrame, sample and endFrame in each frame until
 * stopSampling. The key list, the backend and the frame counter are globals without locking, so
 * the calls belong on one thread. Console functions and a bound variable give scripts control of
 * it.
 */
#include "util/sampler.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/stream/fileStream.h"
#include "core/util/str.h"
#include "core/util/vector.h"

#include <cctype>
#include <cstdio>
#include <strings.h>

namespace
{
struct SampleKey
{
   bool enabled = false;
   String name;
};

// A key's number is its index here plus one, so 0 can stand for no key.
Vector<SampleKey> gKeys;
ISamplerBackend* gBackend = nullptr;
bool gActive = false;
S32 gFrameCounter = 0;
S32 gFrequency = 1;

/// Writes the enabled keys' values as comma-separated text, one row per sampled frame.
class CSVSamplerBackend : public ISamplerBackend
{
public:
   ~CSVSamplerBackend() override { delete mStream; }

   bool init(const char* location) override;
   void beginFrame() override {}
   void endFrame() override;
   void sample(U32 key, const char* value) override;
   void sample(U32 key, F32 value) override;
   void sample(U32 key, U32 value) override;
   void sample(U32 key, bool value) override;

private:
   enum ValueType
   {
      BoolValue,
      IntValue,
      FloatValue,
      TextValue,
   };

   struct Record
   {
      U32 key = 0;
      ValueType type = IntValue;
      bool set = false;
      bool boolValue = false;
      U32 intValue = 0;
      F32 floatValue = 0.0f;
      String textValue;
   };

   /// The record of an enabled key, or null for a key that was not enabled when sampling began.
   Record* recordOf(U32 key);
   /// Sets the record's value through 'assign'; a key without a record is ignored.
   template<class Assign> void store(U32 key, ValueType type, Assign&& assign)
   {
      if (Record* record = recordOf(key))
      {
         record->type = type;
         assign(*record);
         record->set = true;
      }
   }
   void writeValue(const Record& record);
   void writeText(const char* text) { mStream->writeRawText(text); }

   FileStream* mStream = nullptr;
   Vector<Record> mRecords;
};

bool CSVSamplerBackend::init(const char* location)
{
   mStream = FileStream::openNew(location, Korvex::FS::File::Write);
   if (!mStream)
   {
      Con::errorPrintf("CSVSamplerBackend::init -- could not open '%s' for writing", location);
      return false;
   }
   Con::normalPrintf("CSVSamplerBackend::init -- writing samples to '%s'", location);
   // The header row and the records are made in one pass, so the columns keep the order of gKeys.
   // The number i + 1 matches what addKey returned for the key.
   bool first = true;
   for (U32 i = 0; i < gKeys.size(); i++)
   {
      if (!gKeys[i].enabled)
         continue;
      if (!first)
         writeText(",");
      first = false;
      writeText(gKeys[i].name.chars());
      Record record;
      record.key = i + 1;
      mRecords.push_back(record);
   }
   writeText("\n");
   return true;
}

CSVSamplerBackend::Record* CSVSamplerBackend::recordOf(U32 key)
{
   for (Record& record : mRecords)
      if (record.key == key)
         return &record;
   return nullptr;
}

void CSVSamplerBackend::sample(U32 key, const char* value)
{
   store(key, TextValue, [&](Record& record) { record.textValue = value; });
}

void CSVSamplerBackend::sample(U32 key, F32 value)
{
   store(key, FloatValue, [&](Record& record) { record.floatValue = value; });
}

void CSVSamplerBackend::sample(U32 key, U32 value)
{
   store(key, IntValue, [&](Record& record) { record.intValue = value; });
}

void CSVSamplerBackend::sample(U32 key, bool value)
{
   store(key, BoolValue, [&](Record& record) { record.boolValue = value; });
}

void CSVSamplerBackend::writeValue(const Record& record)
{
   // Room enough for "%f": the largest F32 has 39 digits before the point, so with sign, point and
   // 6 decimals it takes 47 characters.
   char text[64];
   switch (record.type)
   {
   case BoolValue:
      writeText(record.boolValue ? "true" : "false");
      return;
   case IntValue:
      std::snprintf(text, sizeof(text), "%d", S32(record.intValue));
      break;
   case FloatValue:
      std::snprintf(text, sizeof(text), "%f", record.floatValue);
      break;
   case TextValue:
      // Quoted as it is: the text is not escaped.
      writeText("\"");
      writeText(record.textValue.chars());
      writeText("\"");
      return;
   }
   writeText(text);
}

void CSVSamplerBackend::endFrame()
{
   for (U32 i = 0; i < mRecords.size(); i++)
   {
      if (i > 0)
         writeText(",");
      Record& record = mRecords[i];
      // A key not sampled since the last row leaves its field empty, which keeps the columns in
      // place: 1, nothing and 3 give "1,,3".
      if (record.set)
         writeValue(record);
      record.set = false;
      record.textValue = String();
   }
   writeText("\n");
}
} // namespace

namespace Sampler
{
void init()
{
   Con::bindTypedVariable("Sampler::frequency", TypeS32, &gFrequency, "Samples taken every nth frame.");
}

void destroy()
{
   delete gBackend;
   gBackend = nullptr;
   gActive = false;
}

void beginFrame()
{
   // With a frequency of 3 the counter goes 1, 2, 3; the third frame is written and endFrame sets
   // it back to 0. Values sampled in the two skipped frames still reach the records, so the row
   // holds the latest of each key.
   gFrameCounter++;
   if (gBackend && gFrameCounter == gFrequency)
      gBackend->beginFrame();
}

void endFrame()
{
   if (gBackend && gFrequency == gFrameCounter)
   {
      gBackend->endFrame();
      gFrameCounter = 0;
   }
}

void stopSampling()
{
   if (!gActive)
      return;
   destroy();
}

void beginSampling(const char* location, const char* backend)
{
   stopSampling();
   if (strcasecmp(backend, "CSV") != 0)
   {
      Con::errorPrintf("beginSampling -- No backend called '%s'", backend);
      return;
   }
   gBackend = new CSVSamplerBackend();
   if (!gBackend->init(location))
   {
      destroy();
      return;
   }
   gActive = true;
   // beginFrame counts without a backend as well, so the count must restart here.
   gFrameCounter = 0;
}

bool isSampling()
{
   return gActive;
}

bool matchesPattern(const char* pattern, const char* name)
{
   const char* p = pattern;
   const char* n = name;
   for (;;)
   {
      if (!*p)
         return true;
      // A name that ends first still matches when a star comes next, unless that star opens the
      // pattern: "zone*" fits "zone".
      if (!*n)
         return *p == '*' && p != pattern;
      if (*p == '*')
      {
         while (*p == '*')
            p++;
         while (*n && *n != '/')
            n++;
         continue;
      }
      if (std::tolower(static_cast<unsigned char>(*p)) != std::tolower(static_cast<unsigned char>(*n)))
         return false;
      p++;
      n++;
   }
}

void enableKeys(const char* pattern, bool state)
{
   if (gActive)
   {
      Con::errorPrintf("Sampler::enableKeys -- cannot change key states while sampling");
      return;
   }
   for (SampleKey& key : gKeys)
      if (matchesPattern(pattern, key.name.chars()))
      {
         key.enabled = state;
         Con::normalPrintf("Sampler::enableKeys -- %s %s", state ? "enabling" : "disabling",
                           key.name.chars());
      }
}

U32 addKey(const char* name)
{
   // No record has the number 0, so samples made with it are ignored.
   if (gActive)
      return 0;
   SampleKey key;
   key.name = name;
   gKeys.push_back(key);
   return gKeys.size();
}

void clearKeys()
{
   // Numbering restarts at 1, so numbers handed out before must no longer be used.
   gKeys.clear();
}

void sample(U32 key, const char* value)
{
   if (gBackend)
      gBackend->sample(key, value);
}

void sample(U32 key, F32 value)
{
   if (gBackend)
      gBackend->sample(key, value);
}

void sample(U32 key, U32 value)
{
   if (gBackend)
      gBackend->sample(key, value);
}

void sample(U32 key, bool value)
{
   if (gBackend)
      gBackend->sample(key, value);
}
} // namespace Sampler

ConsoleFunction(beginSampling, void, 2, 3, "")
{
   // argc counts the function's name as well, so it is 2 when only the location is given.
   Sampler::beginSampling(argv[1], argc > 2 ? argv[2] : "CSV");
}

ConsoleFunction(stopSampling, void, 1, 1, "")
{
   Sampler::stopSampling();
}

ConsoleFunction(enableSamples, void, 2, 3, "")
{
   Sampler::enableKeys(argv[1], argc < 3 || Con::textToBool(argv[2]));
}
