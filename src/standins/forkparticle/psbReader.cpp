#include "psbReader.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
bool nameAcceptable(const std::string& name)
{
   if (name.empty() || name.size() > PsbEffectData::MaxNameBytes || name[0] == '/' || name[0] == '\\' ||
       name.find(':') != std::string::npos || name.find("..") != std::string::npos)
      return false;
   for (unsigned char c : name)
      if (c < 0x20 || c == 0x7F)
         return false;
   return true;
}

/// The whole text as a number in [low, high]; false for anything else.
bool readNumber(const std::string& text, float low, float high, float& out)
{
   if (text.empty())
      return false;
   errno = 0;
   char* end = nullptr;
   const float value = std::strtof(text.c_str(), &end);
   if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(value) || value < low ||
       value > high)
      return false;
   out = value;
   return true;
}

std::string trimmed(const std::string& text)
{
   const size_t first = text.find_first_not_of(" \t\r");
   if (first == std::string::npos)
      return std::string();
   const size_t last = text.find_last_not_of(" \t\r");
   return text.substr(first, last - first + 1);
}
} // namespace

bool readPsbEffect(const void* bytes, size_t size, PsbEffectData& out, std::string& error)
{
   if (!bytes && size)
   {
      error = "no data";
      return false;
   }
   if (size > PsbEffectData::MaxFileBytes)
   {
      error = "file larger than 64 KiB";
      return false;
   }
   const char* text = static_cast<const char*>(bytes);
   PsbEffectData data;
   bool header = false;
   bool seen[4] = {false, false, false, false};
   static const char* const kKeywords[4] = {"rate", "life", "duration", "maxParticles"};
   size_t lineNumber = 0;
   for (size_t at = 0; at < size;)
   {
      const void* newline = std::memchr(text + at, '\n', size - at);
      const size_t end = newline ? size_t(static_cast<const char*>(newline) - text) : size;
      lineNumber++;
      const std::string where = "line " + std::to_string(lineNumber) + ": ";
      if (end - at > PsbEffectData::MaxLineBytes)
      {
         error = where + "longer than 256 bytes";
         return false;
      }
      const std::string line = trimmed(std::string(text + at, end - at));
      at = end + 1;
      if (line.find('\0') != std::string::npos)
      {
         error = where + "holds a zero byte";
         return false;
      }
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
      if (keyword == "texture")
      {
         if (data.textures.size() == PsbEffectData::MaxTextures)
         {
            error = where + "more than 64 textures";
            return false;
         }
         if (!nameAcceptable(value))
         {
            error = where + "texture name refused";
            return false;
         }
         data.textures.push_back(value);
         continue;
      }
      int which = -1;
      for (int i = 0; i < 4; i++)
         if (keyword == kKeywords[i])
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
      float number = 0.0f;
      static const float kLow[4] = {0.0f, 0.0f, 0.0f, 1.0f};
      static const float kHigh[4] = {10000.0f, 60.0f, 3600.0f, 4096.0f};
      if (!readNumber(value, kLow[which], kHigh[which], number) ||
          (which == 3 && number != std::floor(number)))
      {
         error = where + "'" + keyword + "' out of range";
         return false;
      }
      if (which == 0)
         data.rate = number;
      else if (which == 1)
         data.life = number;
      else if (which == 2)
         data.duration = number;
      else
         data.maxParticles = unsigned(number);
   }
   if (!header)
   {
      error = "not a version 1 effect file";
      return false;
   }
   out = std::move(data);
   return true;
}
