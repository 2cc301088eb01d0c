#include "gui/editor/guiFilterCtrl.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

void FilterCurve::set(S32 argc, const char** argv)
{
   clear();
   if (argc == 1)
   {
      char text[1024];
      std::strncpy(text, argv[0] ? argv[0] : "", sizeof(text) - 1);
      text[sizeof(text) - 1] = '\0';
      for (char* part = std::strtok(text, " \t\n"); part; part = std::strtok(nullptr, " \t\n"))
         push_back(F32(std::atof(part)));
      return;
   }
   for (S32 i = 0; i < argc; i++)
      push_back(F32(std::atof(argv[i])));
}

F32 FilterCurve::getValue(F32 x) const
{
   const S32 count = S32(size());
   if (count < 2)
      return 0.0f;
   const F32 scaled = std::clamp(x, 0.0f, 1.0f) * F32(count - 1);
   S32 i = S32(scaled);
   if (i >= count - 1)
      i = count - 2;
   const F32 t = scaled - F32(i);
   const F32 p1 = (*this)[i], p2 = (*this)[i + 1];
   // The missing outer neighbours are reflected through the end points.
   const F32 p0 = i > 0 ? (*this)[i - 1] : 2.0f * p1 - p2;
   const F32 p3 = i + 2 < count ? (*this)[i + 2] : 2.0f * p2 - p1;
   const F32 t2 = t * t, t3 = t2 * t;
   const F32 value = 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                             (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
   return std::clamp(value, 0.0f, 1.0f);
}
