/*
 * Reads effect files, a line-based text format, into PsbEffectData and writes such data out as
 * text again. readPsbEffect takes one line at a time: first the version header, then top-level
 * keys and emitter sections, whose keys go to readEmitterKey. Once the lines are read,
 * resolveChildren turns child names into indices and refuses cycles and oversized trees, which
 * code that walks the children recursively relies on. The first problem stops the read with a
 * reason in the error string, and the caller's data is replaced only on success.
 */
#include "psbReader.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <cstdio>
#include <functional>

PsbEmitterData::Shape PsbEmitterData::shape() const
{
   // The order of the tests decides when flags and byte disagree: square wins over ribbon, so the
   // ribbon flag with shape byte 1 gives Square. Byte 0 and values above 4 end up as Diamond.
   if ((flags & SquareShape) || shapeByte == 1)
      return Square;
   if ((flags & RibbonShape) || shapeByte == 2)
      return Ribbon;
   if (shapeByte == 4)
      return Point;
   if (shapeByte == 3)
      return Triangle;
   return Diamond;
}

bool psbNameAcceptable(const std::string& name)
{
   // Keeps out absolute paths, drive or stream prefixes and parent folders. "smoke/puff" passes;
   // "a..b" is refused, as two dots count anywhere in the name.
   if (name.empty() || name.size() > PsbEffectData::MaxNameBytes || name[0] == '/' || name[0] == '\\' ||
       name.find(':') != std::string::npos || name.find("..") != std::string::npos)
      return false;
   // The unsigned type matters: as signed chars, bytes from 0x80 up would be negative and fail the
   // test against 0x20. They are accepted here.
   for (unsigned char c : name)
      if (c < 0x20 || c == 0x7F)
         return false;
   return true;
}

namespace
{
/// The whole text as a number in [low, high]; false for anything else.
bool readNumber(const std::string& text, float low, float high, float& out)
{
   if (text.empty())
      return false;
   // strtof reports overflow through errno but doesn't reset it, so a stale value would refuse a
   // good number.
   errno = 0;
   char* end = nullptr;
   const float value = std::strtof(text.c_str(), &end);
   // The end test refuses trailing text such as "1.5x", and the finite test the words "inf" and
   // "nan", which strtof accepts.
   if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(value) || value < low ||
       value > high)
      return false;
   out = value;
   return true;
}

/// A 32-bit word, decimal or 0x hex.
bool readWord(const std::string& text, uint32_t& out)
{
   // strtoull takes a minus sign and wraps the value around, so signs are refused up front.
   if (text.empty() || text[0] == '-' || text[0] == '+')
      return false;
   errno = 0;
   char* end = nullptr;
   // Base 0 lets the prefix choose the base: 10 gives 10, 0x10 gives 16 and 010 gives 8.
   const unsigned long long value = std::strtoull(text.c_str(), &end, 0);
   if (errno != 0 || end != text.c_str() + text.size() || value > 0xFFFFFFFFull)
      return false;
   out = uint32_t(value);
   return true;
}

std::string trimmed(const std::string& text)
{
   // Stripping the carriage return lets files with Windows line ends read the same.
   const size_t first = text.find_first_not_of(" \t\r");
   if (first == std::string::npos)
      return std::string();
   const size_t last = text.find_last_not_of(" \t\r");
   return text.substr(first, last - first + 1);
}

std::vector<std::string> words(const std::string& text)
{
   std::vector<std::string> out;
   size_t at = 0;
   while (at < text.size())
   {
      // Runs of spaces and tabs count as one gap, so no empty word is produced.
      const size_t first = text.find_first_not_of(" \t", at);
      if (first == std::string::npos)
         break;
      const size_t last = text.find_first_of(" \t", first);
      out.push_back(text.substr(first, last == std::string::npos ? std::string::npos : last - first));
      at = last == std::string::npos ? text.size() : last;
   }
   return out;
}

/// 'count' numbers in [low, high] from the value words.
bool readNumbers(const std::vector<std::string>& values, size_t first, size_t count, float low, float high,
                 float* out)
{
   // The count must match exactly, so extra words are refused as well as missing ones.
   if (values.size() != first + count)
      return false;
   // A failure part way leaves the earlier numbers written, which does no harm to callers that
   // drop the whole file on false.
   for (size_t i = 0; i < count; i++)
      if (!readNumber(values[first + i], low, high, out[i]))
         return false;
   return true;
}

/// The keys shared by the top level and emitter sections.
struct RateKeys
{
   // Pointers to the targets let one parser fill either the file's top-level values or an
   // emitter's.
   float* rate;
   float* life;
   float* duration;
   unsigned* maxParticles;
};

/// 1 handled, 0 not one of these keys, -1 refused (error set).
int readRateKey(const std::string& keyword, const std::string& value, const RateKeys& keys, std::string& error)
{
   // The three tables and the branches below share one index, so a new key has to be added to all
   // of them at the same position.
   static const char* const kKeywords[4] = {"rate", "life", "duration", "maxParticles"};
   static const float kLow[4] = {0.0f, 0.0f, 0.0f, 1.0f};
   static const float kHigh[4] = {10000.0f, 60.0f, 3600.0f, 16384.0f};
   int which = -1;
   for (int i = 0; i < 4; i++)
      if (keyword == kKeywords[i])
         which = i;
   if (which < 0)
      return 0;
   float number = 0.0f;
   // maxParticles is read as a float and must be whole: "1e3" gives 1000 and "12.5" is refused.
   // Zero is fine for the other three; a duration of 0 makes the emitter loop.
   if (!readNumber(value, kLow[which], kHigh[which], number) || (which == 3 && number != std::floor(number)))
   {
      error = "'" + keyword + "' out of range";
      return -1;
   }
   if (which == 0)
      *keys.rate = number;
   else if (which == 1)
      *keys.life = number;
   else if (which == 2)
      *keys.duration = number;
   else
      *keys.maxParticles = unsigned(number);
   return 1;
}

/// One key of an emitter section; false with the error set when refused.
bool readEmitterKey(const std::string& keyword, const std::string& value, PsbEmitterData& emitter,
                    std::string& error)
{
   // The shared keys are tried first. A result of 0 means the keyword is none of them and falls
   // through to the emitter's own keys.
   const int rateKey =
       readRateKey(keyword, value, {&emitter.rate, &emitter.life, &emitter.duration, &emitter.maxParticles}, error);
   if (rateKey != 0)
      return rateKey > 0;
   const std::vector<std::string> values = words(value);
   const std::string refused = "'" + keyword + "' out of range";
   // Sets the error and passes the result on, so each key below can test and return in one
   // expression.
   auto check = [&](bool ok)
   {
      if (!ok)
         error = refused;
      return ok;
   };
   if (keyword == "shape")
   {
      float number = 0.0f;
      // Whole numbers from 0 to 255 pass, including those without a shape of their own, which
      // shape() treats as Diamond.
      if (!check(readNumbers(values, 0, 1, 0.0f, 255.0f, &number) && number == std::floor(number)))
         return false;
      emitter.shapeByte = unsigned(number);
      return true;
   }
   if (keyword == "flags" || keyword == "flags2")
      return check(values.size() == 1 && readWord(values[0], keyword == "flags" ? emitter.flags : emitter.flags2));
   if (keyword == "sizeScale")
      return check(readNumbers(values, 0, 2, 0.0f, 1000.0f, emitter.sizeScale));
   if (keyword == "colour")
      return check(readNumbers(values, 0, 4, 0.0f, 16.0f, emitter.colour));
   if (keyword == "particleColour")
      return check(readNumbers(values, 0, 4, 0.0f, 16.0f, emitter.particleColour));
   if (keyword == "size")
      return check(readNumbers(values, 0, 1, 0.0f, 1000.0f, &emitter.size));
   if (keyword == "velocity")
      return check(readNumbers(values, 0, 3, -10000.0f, 10000.0f, emitter.velocity));
   if (keyword == "offset")
      return check(readNumbers(values, 0, 3, -100000.0f, 100000.0f, emitter.offset));
   if (keyword == "rotation")
      return check(readNumbers(values, 0, 1, -100.0f, 100.0f, &emitter.rotation));
   if (keyword == "spin")
      return check(readNumbers(values, 0, 1, -1000.0f, 1000.0f, &emitter.spin));
   if (keyword == "jitter")
      return check(readNumbers(values, 0, 1, 0.0f, 1000.0f, &emitter.jitter));
   if (keyword == "frameRate")
      return check(readNumbers(values, 0, 1, 0.0f, 1000.0f, &emitter.frameRate));
   if (keyword == "scroll")
      return check(readNumbers(values, 0, 2, -100.0f, 100.0f, emitter.scroll));
   if (keyword == "frame")
   {
      if (emitter.frames.size() == PsbEffectData::MaxFrames)
      {
         error = "more than 64 frames";
         return false;
      }
      PsbFrame frame;
      // The name is the first word, so a frame name can't hold spaces, unlike texture and emitter
      // names, which take the whole rest of the line.
      if (values.empty() || !psbNameAcceptable(values[0]))
      {
         error = "frame name refused";
         return false;
      }
      frame.name = values[0];
      // Exactly four numbers follow the name, in the order u0, v0, u1, v1: "frame puff 0 0 0.5
      // 0.5" covers the first half of the texture in both directions.
      if (!check(readNumbers(values, 1, 4, 0.0f, 1.0f, frame.rect)))
         return false;
      emitter.frames.push_back(frame);
      return true;
   }
   if (keyword == "child")
   {
      if (emitter.childNames.size() == PsbEffectData::MaxChildren)
      {
         error = "more than 16 children";
         return false;
      }
      if (!psbNameAcceptable(value))
      {
         error = "child name refused";
         return false;
      }
      // Only the name is kept for now, because the child's section may come later in the file.
      emitter.childNames.push_back(value);
      return true;
   }
   if (keyword == "point")
   {
      // The path is a flat list with three floats to a point, hence the factor of 3.
      if (emitter.path.size() == 3 * PsbEffectData::MaxPathPoints)
      {
         error = "more than 4096 path points";
         return false;
      }
      float point[3];
      if (!check(readNumbers(values, 0, 3, -100000.0f, 100000.0f, point)))
         return false;
      emitter.path.insert(emitter.path.end(), point, point + 3);
      return true;
   }
   error = "unknown keyword";
   return false;
}

/// Resolves the children by name, flags them child-only, and refuses unknown names, cycles and trees
/// that expand past the limit.
bool resolveChildren(std::vector<PsbEmitterData>& emitters, std::string& error)
{
   for (PsbEmitterData& emitter : emitters)
      for (const std::string& name : emitter.childNames)
      {
         size_t found = emitters.size();
         // The search stops at the first match, so with duplicate names the earlier emitter
         // becomes the child.
         for (size_t i = 0; i < emitters.size() && found == emitters.size(); i++)
            if (emitters[i].name == name)
               found = i;
         if (found == emitters.size())
         {
            error = "child emitter '" + name + "' not found";
            return false;
         }
         emitter.children.push_back(found);
      }
   // The flags must be complete before the count at the end, which adds up only emitters that are
   // nobody's child.
   for (PsbEmitterData& emitter : emitters)
      for (size_t child : emitter.children)
         emitters[child].flags |= PsbEmitterData::ChildOnly;

   // Depth first with colours: 1 on the path, 2 done. 'expanded' counts each emitter with its
   // subtree, so shared subtrees count every time they appear.
   std::vector<int> state(emitters.size(), 0);
   std::vector<size_t> expanded(emitters.size(), 0);
   std::function<bool(size_t)> visit = [&](size_t index) -> bool
   {
      // A finished emitter keeps its count in 'expanded', so a shared subtree is walked once
      // however often it appears.
      if (state[index] == 2)
         return true;
      // Meeting an emitter that is still on the current path means it is its own descendant,
      // directly or through others.
      if (state[index] == 1)
      {
         error = "child emitters form a cycle at '" + emitters[index].name + "'";
         return false;
      }
      state[index] = 1;
      size_t total = 1;
      for (size_t child : emitters[index].children)
      {
         if (!visit(child))
            return false;
         total += expanded[child];
         // Checked after each child, so the sum stays small. In a chain where each emitter names
         // the next one twice, 12 emitters expand to 4095 and pass, while 13 would need 8191 and
         // are refused.
         if (total > PsbEffectData::MaxExpandedEmitters)
         {
            error = "child emitters expand past 4096";
            return false;
         }
      }
      expanded[index] = total;
      state[index] = 2;
      return true;
   };
   size_t total = 0;
   for (size_t i = 0; i < emitters.size(); i++)
   {
      // Starts from every emitter, not just the top-level ones: the members of a cycle are all
      // children, so a cycle might never be reached from the top.
      if (!visit(i))
         return false;
      // Children are already counted within their parents' trees. The sum is the number of
      // emitters an instance builds for this effect, without its references.
      if (!(emitters[i].flags & PsbEmitterData::ChildOnly))
         total += expanded[i];
      if (total > PsbEffectData::MaxExpandedEmitters)
      {
         error = "child emitters expand past 4096";
         return false;
      }
   }
   return true;
}
} // namespace

bool readPsbEffect(const void* bytes, size_t size, PsbEffectData& out, std::string& error)
{
   // A null pointer with size 0 is let through and ends as a file without a header.
   if (!bytes && size)
   {
      error = "no data";
      return false;
   }
   if (size > PsbEffectData::MaxFileBytes)
   {
      error = "file larger than 1 MB";
      return false;
   }
   const char* text = static_cast<const char*>(bytes);
   // Everything is gathered here and moved to 'out' at the very end, so a refused file leaves the
   // caller's data untouched.
   PsbEffectData data;
   bool header = false;
   bool seen[4] = {false, false, false, false};
   PsbEmitterData* section = nullptr;
   std::vector<std::string> sectionKeys;
   size_t lineNumber = 0;
   for (size_t at = 0; at < size;)
   {
      // The bytes need not end in a zero, so the search is bounded by the size. The last line may
      // lack its newline.
      const void* newline = std::memchr(text + at, '\n', size - at);
      const size_t end = newline ? size_t(static_cast<const char*>(newline) - text) : size;
      lineNumber++;
      const std::string where = "line " + std::to_string(lineNumber) + ": ";
      // Measured before trimming, so indentation and a carriage return count towards the limit.
      if (end - at > PsbEffectData::MaxLineBytes)
      {
         error = where + "longer than 256 bytes";
         return false;
      }
      const std::string line = trimmed(std::string(text + at, end - at));
      // Steps over the newline. After a last line without one, 'at' becomes size + 1, which ends
      // the loop too.
      at = end + 1;
      // Comes before the comment test, so a zero byte is refused even in a # line.
      if (line.find('\0') != std::string::npos)
      {
         error = where + "holds a zero byte";
         return false;
      }
      // Skipped before the header test, so comments and blank lines may stand above the "psb 1"
      // line.
      if (line.empty() || line[0] == '#')
         continue;
      const size_t gap = line.find_first_of(" \t");
      const std::string keyword = line.substr(0, gap);
      const std::string value = gap == std::string::npos ? std::string() : trimmed(line.substr(gap));
      if (!header)
      {
         if (keyword != "psb" || value != "1")
         {
            error = where + "not a version 1 effect file";
            return false;
         }
         header = true;
         continue;
      }
      if (section)
      {
         // An "end" followed by anything else doesn't close the section; it is treated as a key
         // and refused as unknown.
         if (keyword == "end" && value.empty())
         {
            section = nullptr;
            continue;
         }
         // These three keys build lists and may repeat. Any other key may stand only once in a
         // section.
         if (keyword != "frame" && keyword != "child" && keyword != "point")
         {
            for (const std::string& key : sectionKeys)
               if (key == keyword)
               {
                  error = where + "'" + keyword + "' given twice";
                  return false;
               }
            sectionKeys.push_back(keyword);
         }
         std::string reason;
         if (!readEmitterKey(keyword, value, *section, reason))
         {
            error = where + reason;
            return false;
         }
         continue;
      }
      if (keyword == "texture")
      {
         if (data.textures.size() == PsbEffectData::MaxTextures)
         {
            error = where + "more than 64 textures";
            return false;
         }
         if (!psbNameAcceptable(value))
         {
            error = where + "texture name refused";
            return false;
         }
         data.textures.push_back(value);
         continue;
      }
      if (keyword == "reference")
      {
         if (data.references.size() == PsbEffectData::MaxReferences)
         {
            error = where + "more than 16 references";
            return false;
         }
         if (!psbNameAcceptable(value))
         {
            error = where + "reference name refused";
            return false;
         }
         data.references.push_back(value);
         continue;
      }
      if (keyword == "emitter")
      {
         if (data.emitters.size() == PsbEffectData::MaxEmitters)
         {
            error = where + "more than 256 emitters";
            return false;
         }
         if (!psbNameAcceptable(value))
         {
            error = where + "emitter name refused";
            return false;
         }
         data.emitters.emplace_back();
         // The pointer stays valid because another emitter can be added only after "end" has
         // cleared it; until then every line goes to the open section.
         section = &data.emitters.back();
         section->name = value;
         sectionKeys.clear();
         continue;
      }
      // The same four names as in readRateKey. The lookup is needed here for the index into
      // 'seen', and it also means that readRateKey can't return 0 below.
      static const char* const kRateKeys[4] = {"rate", "life", "duration", "maxParticles"};
      int which = -1;
      for (int i = 0; i < 4; i++)
         if (keyword == kRateKeys[i])
            which = i;
      if (which < 0)
      {
         error = where + "unknown keyword";
         return false;
      }
      if (seen[which])
      {
         error = where + "'" + keyword + "' given twice";
         return false;
      }
      seen[which] = true;
      std::string reason;
      if (readRateKey(keyword, value, {&data.rate, &data.life, &data.duration, &data.maxParticles}, reason) < 0)
      {
         error = where + reason;
         return false;
      }
   }
   // Reached with no lines at all, or with nothing but comments and blanks.
   if (!header)
   {
      error = "not a version 1 effect file";
      return false;
   }
   if (section)
   {
      error = "emitter '" + section->name + "' has no end";
      return false;
   }
   // The top-level rate, life, duration and maxParticles go into this one emitter. Emitter
   // sections don't inherit them and start from their own defaults.
   if (data.emitters.empty())
   {
      // The whole file is one diamond emitter drawing with its textures.
      PsbEmitterData only;
      only.name = "default";
      only.rate = data.rate;
      only.life = data.life;
      only.duration = data.duration;
      only.maxParticles = data.maxParticles;
      // One frame for each texture, in file order, so several textures play as an animation when
      // the frame rate is above 0.
      for (const std::string& texture : data.textures)
      {
         PsbFrame frame;
         frame.name = texture;
         only.frames.push_back(frame);
      }
      data.emitters.push_back(only);
   }
   else
   {
      std::string reason;
      // Runs only after the last line, when every emitter a child line may name is known.
      if (!resolveChildren(data.emitters, reason))
      {
         error = reason;
         return false;
      }
      // The frames' textures join the list the effect's owners load, each name once.
      for (const PsbEmitterData& emitter : data.emitters)
         for (const PsbFrame& frame : emitter.frames)
         {
            bool listed = false;
            for (const std::string& texture : data.textures)
               listed = listed || texture == frame.name;
            // Once the list is full, further names are left out without an error.
            if (!listed && data.textures.size() < PsbEffectData::MaxTextures)
               data.textures.push_back(frame.name);
         }
   }
   out = std::move(data);
   return true;
}

namespace
{
std::string numbers(const float* values, size_t count)
{
   std::string text;
   char one[32];
   for (size_t i = 0; i < count; i++)
   {
      // Nine significant digits are enough to bring back the same float: 0.1f is written as
      // 0.100000001. The longest such number fits the buffer with room to spare.
      std::snprintf(one, sizeof(one), "%s%.9g", i ? " " : "", double(values[i]));
      text += one;
   }
   return text;
}
} // namespace

std::string writePsbEffect(const PsbEffectData& data)
{
   std::string text = "psb 1\n";
   // Names used by frames get no texture line of their own, because readPsbEffect adds them to the
   // list from the frame lines.
   std::vector<std::string> framed;
   for (const PsbEmitterData& emitter : data.emitters)
      for (const PsbFrame& frame : emitter.frames)
         framed.push_back(frame.name);
   for (const std::string& texture : data.textures)
      if (std::find(framed.begin(), framed.end(), texture) == framed.end())
         text += "texture " + texture + "\n";
   for (const std::string& reference : data.references)
      text += "reference " + reference + "\n";
   char word[32];
   // The top-level rate, life, duration and maxParticles are not written, since each emitter
   // carries its own values, the default one included.
   for (const PsbEmitterData& emitter : data.emitters)
   {
      text += "emitter " + emitter.name + "\n";
      // ChildOnly is left out because resolveChildren sets it again from the child lines.
      std::snprintf(word, sizeof(word), "0x%x", unsigned(emitter.flags & ~uint32_t(PsbEmitterData::ChildOnly)));
      text += std::string("   flags ") + word + "\n";
      std::snprintf(word, sizeof(word), "0x%x", unsigned(emitter.flags2));
      text += std::string("   flags2 ") + word + "\n";
      text += "   shape " + std::to_string(emitter.shapeByte) + "\n";
      // Gathered in an array so that numbers() formats each of them, one value to a line.
      const float rate[3] = {emitter.rate, emitter.life, emitter.duration};
      text += "   rate " + numbers(rate, 1) + "\n   life " + numbers(rate + 1, 1) + "\n   duration " +
              numbers(rate + 2, 1) + "\n   maxParticles " + std::to_string(emitter.maxParticles) + "\n";
      text += "   sizeScale " + numbers(emitter.sizeScale, 2) + "\n";
      text += "   colour " + numbers(emitter.colour, 4) + "\n";
      text += "   particleColour " + numbers(emitter.particleColour, 4) + "\n";
      text += "   size " + numbers(&emitter.size, 1) + "\n";
      text += "   velocity " + numbers(emitter.velocity, 3) + "\n";
      text += "   offset " + numbers(emitter.offset, 3) + "\n";
      text += "   rotation " + numbers(&emitter.rotation, 1) + "\n";
      text += "   spin " + numbers(&emitter.spin, 1) + "\n";
      text += "   jitter " + numbers(&emitter.jitter, 1) + "\n";
      text += "   frameRate " + numbers(&emitter.frameRate, 1) + "\n";
      text += "   scroll " + numbers(emitter.scroll, 2) + "\n";
      // The order must be kept, as the position in the list is the frame index that playback uses.
      for (const PsbFrame& frame : emitter.frames)
         text += "   frame " + frame.name + " " + numbers(frame.rect, 4) + "\n";
      // Writes the names, not the resolved indices, since the format refers to children by name.
      for (const std::string& child : emitter.childNames)
         text += "   child " + child + "\n";
      // Takes whole points only; one or two floats left over at the end are not written.
      for (size_t i = 0; i + 2 < emitter.path.size(); i += 3)
         text += "   point " + numbers(&emitter.path[i], 3) + "\n";
      text += "end\n";
   }
   return text;
}
