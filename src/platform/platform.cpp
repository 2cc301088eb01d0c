#include "platform/platform.h"

#include "math/mRandom.h"
#include "platform/nativeDialogs/modalAnswers.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace
{
// The platform's own generator, seeded at library load by the generator's own rule.
MRandomLCG& platformRandom()
{
   static MRandomLCG generator;
   return generator;
}

// Replacement 5-5-5-1 downsampler: each 5-bit channel is the sum of the 2 x 2 block divided by
// 4 (low bits dropped); the alpha bit of the result is always 0.
void extrude5551(const void* source, void* destination, U32 height, U32 width)
{
   const U16* src = static_cast<const U16*>(source);
   U16* dst = static_cast<U16*>(destination);
   U32 srcStride = width * 2;
   for (U32 y = 0; y < height; y++)
      for (U32 x = 0; x < width; x++)
      {
         const U16* row0 = src + (y * 2) * srcStride + x * 2;
         const U16* row1 = row0 + srcStride;
         U32 a = 0, b = 0, c = 0;
         for (U16 p : {row0[0], row0[1], row1[0], row1[1]})
         {
            a += (p >> 11) & 0x1f;
            b += (p >> 6) & 0x1f;
            c += (p >> 1) & 0x1f;
         }
         *dst++ = U16(((a >> 2) << 11) | ((b >> 2) << 6) | ((c >> 2) << 1));
      }
}

const S32 kOkOnly[] = {ModalAnswers::Ok, 0};
const S32 kOkCancel[] = {ModalAnswers::Ok, ModalAnswers::Cancel, 0};
const S32 kRetryCancel[] = {ModalAnswers::Retry, ModalAnswers::Cancel, 0};
} // namespace

namespace Platform
{
void* appInstance = nullptr;

void showInfoAlert(const char* title, const char* message)
{
   ModalAnswers::ask(title, message, kOkOnly, ModalAnswers::Ok);
}

bool askOkCancel(const char* title, const char* message)
{
   return ModalAnswers::ask(title, message, kOkCancel, ModalAnswers::Cancel) == ModalAnswers::Ok;
}

bool askRetryCancel(const char* title, const char* message)
{
   return ModalAnswers::ask(title, message, kRetryCancel, ModalAnswers::Cancel) == ModalAnswers::Retry;
}

namespace
{
S32 gRequestedExitCode = 0;
}

S32 requestedExitCode()
{
   return gRequestedExitCode;
}

void setRequestedExitCode(S32 code)
{
   gRequestedExitCode = code;
}

bool webDeploymentFlag()
{
   return false;
}

S32 randomIntBetween(S32 a, S32 b)
{
   return randomValueToRange(platformRandom().next31(), a, b);
}

F32 randomUnitFloat()
{
   return F32(platformRandom().next31()) * 4.656612873077392578125e-10f;
}

void setRandomSeed(S32 seed)
{
   platformRandom().reseed(seed);
   setGlobalRandomSeed(seed);
}

namespace
{
void (*gInstall5551)(MipDownsampler) = nullptr;
}

void setBlitRoutineHook(void (*install5551)(MipDownsampler routine))
{
   gInstall5551 = install5551;
}

void installBlitRoutines()
{
   if (gInstall5551)
      gInstall5551(extrude5551);
}

void splitCommandLine(const char* commandLine, Vector<char*>& out)
{
   const char* p = commandLine;
   while (*p)
   {
      while (std::isspace(static_cast<unsigned char>(*p)))
         p++;
      const char* start;
      const char* end;
      bool quoted = *p == '"';
      if (quoted)
      {
         start = ++p;
         while (*p && *p != '"')
            p++;
      }
      else
      {
         start = p;
         while (*p && !std::isspace(static_cast<unsigned char>(*p)))
            p++;
      }
      end = p;
      // An argument counts unless the scan stopped at the end of the text: "" mid-line is an
      // empty argument, a lone quote or blanks at the very end add nothing.
      if (*start)
      {
         size_t length = size_t(end - start);
         char* copy = static_cast<char*>(std::malloc(length + 1));
         std::memcpy(copy, start, length);
         copy[length] = 0;
         out.push_back(copy);
      }
      if (quoted)
      {
         if (!*p)
            break;
         p++;
      }
   }
}
} // namespace Platform
