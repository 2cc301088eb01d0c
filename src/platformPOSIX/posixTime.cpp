// Local calendar times through the C library: localtime_r for the conversions, and the
// environment's LC_TIME locale for text (never the process-wide locale, which would change how
// every number is printed).

#include "platform/platformSystemInfo.h"
#include "platform/platformTime.h"

#include <clocale>
#include <ctime>
#include <locale.h>
#include <string>

namespace
{
void fillLocalTime(const tm& parts, Platform::LocalTime& out)
{
   out.sec = U8(parts.tm_sec);
   out.min = U8(parts.tm_min);
   out.hour = U8(parts.tm_hour);
   out.month = U8(parts.tm_mon);
   out.monthday = U8(parts.tm_mday);
   out.weekday = U8(parts.tm_wday);
   out.year = U16(parts.tm_year);
   out.yearday = U16(parts.tm_yday);
   out.isdst = parts.tm_isdst > 0;
}

/// Formats one strftime conversion in the user's LC_TIME locale (C when it cannot be made).
std::string formatTime(const char* format, const tm& parts)
{
   locale_t locale = newlocale(LC_TIME_MASK, "", locale_t(0));
   if (!locale)
      locale = newlocale(LC_TIME_MASK, "C", locale_t(0));
   char text[1024] = "";
   if (locale)
   {
      strftime_l(text, sizeof(text), format, &parts, locale);
      freelocale(locale);
   }
   return text;
}
} // namespace

namespace Platform
{
void getLocalTime(LocalTime& out)
{
   time_t seconds = time_t(wallClockSeconds());
   tm parts = {};
   localtime_r(&seconds, &parts);
   fillLocalTime(parts, out);
}

void fileToLocalTime(const FileTime& fileTime, LocalTime* out)
{
   *out = LocalTime();
   U64 ticks = (U64(fileTime.high) << 32) | fileTime.low;
   // The native conversions refuse times with the top bit set.
   if (ticks > 0x7FFFFFFFFFFFFFFFull)
      return;
   time_t seconds = time_t(S64(ticks / 10000000) - S64(FileTimeOfUnixEpoch / 10000000));
   tm parts = {};
   if (!localtime_r(&seconds, &parts))
      return;
   fillLocalTime(parts, *out);
   if (parts.tm_year < 0)
      out->year = 0;
   out->yearday = 0;
   out->isdst = false;
}

String localTimeToString(const LocalTime& time)
{
   tm parts = {};
   parts.tm_year = time.year;
   parts.tm_mon = time.month;
   parts.tm_mday = time.monthday;
   parts.tm_wday = time.weekday;
   parts.tm_hour = time.hour;
   parts.tm_min = time.min;
   parts.tm_sec = time.sec;
   std::string text = formatTime("%x", parts) + "\t" + formatTime("%X", parts);
   return String(text.c_str());
}
} // namespace Platform
