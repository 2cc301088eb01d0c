// Font rasterising against plain FreeType, on DejaVu Sans 14, each figure the median of nine runs
// in the thread's processor time (the machine is shared; wall time is printed beside it). The
// works compared run in turn, one run of each per round with the one going first moving on each
// round, so changes in the machine's load fall on all of them alike, and none always finds the
// memory the set-up freed (the cache read runs all its runs first, then the rasterising, so that
// each read reuses the memory the one before freed, as a program reading its fonts one after
// another does):
//
//   - glyphs per second of a new font populating 0x20-0x7F, and the Greek and Cyrillic ranges,
//     against FT_Load_Glyph and FT_Render_Glyph over the same codes on a new face of the same
//     file and size each run (the engine's size: a 14-pixel cell over the face's Windows ascent and
//     descent), as each engine run has a new font (goal: at most 2 times slower); every glyph's box
//     and advance must match FreeType's for a ratio to be printed;
//     beside them the same population into a new font whose first sheet already exists, and the
//     page faults of a run: a new font's first glyph makes its 256 x 256 sheet, whose fresh pages
//     cost several microseconds each on a virtual machine (the sheet is cleared only as far as
//     glyphs reach until its pixels are handed out, and becomes a texture only when a draw asks
//     for it, so no upload is timed on either side);
//   - reading the font's .uft cache against rasterising the same glyphs anew (goal: at least 10
//     times faster).

#include "console/consoleTestSupport.h"
#include "core/stream/memStream.h"
#include "core/volume.h"
#include "gfx/gFont.h"
#include "gfx/textureTestDevice.h"
#include "platform/platformFont.h"
#include "platformPOSIX/posixVolume.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include <sys/resource.h>
#include <time.h>

namespace
{
const int Runs = 9;
const char* const kFaceFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Range
{
   const char* name;
   U32 first;
   U32 last;
};

double threadSeconds()
{
   timespec now;
   clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
   return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

long minorFaults()
{
   rusage usage;
   getrusage(RUSAGE_THREAD, &usage);
   return usage.ru_minflt;
}

/// Medians of the runs' wall and thread times, and the page faults of a run on average.
struct Timing
{
   double wall;
   double cpu;
   double faults;
};

/// Runs the works in turn, each 'Runs' times, the one going first moving on by one each round:
/// whichever work runs first after the set-up takes the memory the set-up freed and grows the
/// heap for the others, so each work goes first equally often.
std::vector<Timing> measureInTurn(const std::vector<std::function<void()>>& works)
{
   const size_t count = works.size();
   std::vector<std::vector<double>> walls(count), cpus(count);
   std::vector<long> faults(count, 0);
   for (int i = 0; i < Runs; i++)
      for (size_t k = 0; k < count; k++)
      {
         const size_t w = (size_t(i) + k) % count;
         const long faultsBefore = minorFaults();
         const double cpuStart = threadSeconds();
         const auto start = std::chrono::steady_clock::now();
         works[w]();
         walls[w].push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
         cpus[w].push_back(threadSeconds() - cpuStart);
         faults[w] += minorFaults() - faultsBefore;
      }
   std::vector<Timing> timings;
   for (size_t w = 0; w < count; w++)
   {
      std::sort(walls[w].begin(), walls[w].end());
      std::sort(cpus[w].begin(), cpus[w].end());
      timings.push_back({walls[w][Runs / 2], cpus[w][Runs / 2], double(faults[w]) / Runs});
   }
   return timings;
}

Timing measure(const std::function<void()>& work)
{
   return measureInTurn({work})[0];
}

/// A new font of the face with no glyphs yet: its cache folder is new and empty.
Resource<GFont> freshFont(U32 size)
{
   static int made = 0;
   // A cache folder of its own each time keeps the resource cache from handing back a populated font.
   char folder[64];
   std::snprintf(folder, sizeof(folder), "game:/fonts%d", made++);
   Resource<GFont> font = GFont::acquire("DejaVu Sans", size, folder);
   if (!font.getPointer())
   {
      std::printf("cannot make DejaVu Sans %u\n", size);
      std::exit(1);
   }
   return font;
}

/// The face set to the engine's size 14: a cell of 14 pixels spanning the face's Windows ascent and
/// descent (its OS/2 table, else its horizontal header), as the engine's fonts are sized.
bool setEngineSize(FT_Face face, U32 cell)
{
   double ascent = face->ascender, descent = -face->descender;
   const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
   if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0)
   {
      ascent = os2->usWinAscent;
      descent = os2->usWinDescent;
   }
   const double em = double(cell) * face->units_per_EM / (ascent + descent);
   return FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(em * 64.0)), 72, 72) == 0;
}

/// The codes of the range whose glyph in the font has another black box or advance than FreeType's
/// rendering of the code on the face the plain side ran on: both sides must make the same glyphs.
U32 otherGlyphs(FT_Face face, GFont* font, U32 first, U32 last)
{
   U32 other = 0;
   for (U32 code = first; code <= last; code++)
   {
      const FT_UInt index = FT_Get_Char_Index(face, code);
      const S32 mapped = font->mappedIndex(code);
      if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0 ||
          FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
      {
         other += mapped >= 0 && font->glyphAt(U32(mapped)).width > 0 ? 1 : 0;
         continue;
      }
      const FT_Bitmap& bitmap = face->glyph->bitmap;
      other += mapped < 0 || font->glyphAt(U32(mapped)).width != bitmap.width ||
                       font->glyphAt(U32(mapped)).height != bitmap.rows ||
                       font->glyphAt(U32(mapped)).xIncrement != S32((face->glyph->advance.x + 32) >> 6)
                   ? 1
                   : 0;
   }
   return other;
}

void populate(GFont* font, U32 first, U32 last)
{
   for (U32 code = first; code <= last; code++)
      font->loadGlyph(code);
}

/// FreeType on new faces of the same file and size, one per run, made before the clock starts as
/// the engine's new fonts are: both sides pay a new face's first glyphs (the hinting set-up runs
/// on the first glyph of each size).
struct FreeTypeRuns
{
   FreeTypeRuns(FT_Library library, U32 first, U32 last) : first(first), last(last), faces(Runs)
   {
      for (FT_Face& face : faces)
      {
         if (FT_New_Face(library, kFaceFile, 0, &face))
         {
            std::printf("cannot open %s\n", kFaceFile);
            std::exit(1);
         }
         setEngineSize(face, 14);
      }
   }
   ~FreeTypeRuns()
   {
      for (FT_Face face : faces)
         FT_Done_Face(face);
   }
   /// One run: every code of the range on the next new face.
   void operator()()
   {
      FT_Face face = faces[run++];
      for (U32 code = first; code <= last; code++)
      {
         const FT_UInt index = FT_Get_Char_Index(face, code);
         if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0)
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
      }
   }

   U32 first;
   U32 last;
   std::vector<FT_Face> faces;
   size_t run = 0;
};
} // namespace

int main()
{
   ConsoleTest::startConsole();
   const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vl2FontRasterBench";
   std::filesystem::create_directories(folder);
   Korvex::FS::FileSystemRef volume = Korvex::Win32::createNativeFileSystem(folder.string().c_str());
   Korvex::FS::mount("game", volume.get());
   Korvex::FS::setWorkingPath(Korvex::Path("game:/"));
   GFXTest::TextureTestDevice device;
   if (!Platform::createFontDeviceContext())
   {
      std::printf("no font context\n");
      return 1;
   }
   Con::writeVariable("$GUI::fontCacheDirectory", "game:/fonts");
   Con::writeBoolVariable("$Platform::loadFonts", true);
   Con::writeBoolVariable("$Platform::saveFonts", false);

   FT_Library library;
   if (FT_Init_FreeType(&library))
   {
      std::printf("cannot start FreeType\n");
      return 1;
   }

   int status = 0;
   const Range ranges[] = {{"ASCII 0x20-0x7F", 0x20, 0x7F},
                           {"Greek 0x391-0x3C9", 0x391, 0x3C9},
                           {"Cyrillic 0x410-0x44F", 0x410, 0x44F}};
   std::printf("%-21s %14s %12s %6s %6s | %17s %6s | %13s\n", "range", "engine glyph/s", "FT glyph/s",
               "ratio", "(wall)", "sheet made before", "ratio", "faults/run");
   for (const Range& range : ranges)
   {
      const U32 glyphs = range.last - range.first + 1;
      // Each run rasterises into a font of its own, so every glyph is new; the second set of fonts
      // gets its first sheet from a one-pixel glyph before the clock starts (no FreeType work).
      std::vector<Resource<GFont>> fonts, sheeted;
      for (int i = 0; i < Runs; i++)
      {
         fonts.push_back(freshFont(14));
         sheeted.push_back(freshFont(14));
         const U8 pixel = 255;
         sheeted.back()->addGlyph(0xE000, &pixel, 1, 1, 0, 0, 1);
      }
      FreeTypeRuns freeType(library, range.first, range.last);
      int run = 0, sheetedRun = 0;
      const std::vector<Timing> timings = measureInTurn(
          {[&] { populate(fonts[run++], range.first, range.last); },
           [&] { populate(sheeted[sheetedRun++], range.first, range.last); }, std::ref(freeType)});
      const Timing& engine = timings[0];
      const U32 other = otherGlyphs(freeType.faces[0], fonts[0], range.first, range.last);
      if (other > 0)
      {
         std::printf("%-21s no ratio: %u of %u glyphs differ from FreeType's, not the same work\n",
                     range.name, other, glyphs);
         status = 1;
         continue;
      }
      const Timing& withSheet = timings[1];
      const Timing& plain = timings[2];
      std::printf("%-21s %14.0f %12.0f %6.2f %6.2f | %17.0f %6.2f | %5.1f / %5.1f\n", range.name,
                  glyphs / engine.cpu, glyphs / plain.cpu, engine.cpu / plain.cpu, engine.wall / plain.wall,
                  glyphs / withSheet.cpu, withSheet.cpu / plain.cpu, engine.faults, plain.faults);
   }

   // One font holding every range, written to memory, read back against rasterising it again.
   Resource<GFont> full = freshFont(14);
   for (const Range& range : ranges)
      populate(full, range.first, range.last);
   MemStream cache(1 << 20, true, true);
   full->write(cache);
   const U32 bytes = cache.tell();
   const Timing reading = measure(
       [&]
       {
          cache.seek(0);
          GFont loaded;
          loaded.read(cache);
       });
   std::vector<Resource<GFont>> fonts;
   for (int i = 0; i < Runs; i++)
      fonts.push_back(freshFont(14));
   int run = 0;
   const Timing rasterising = measure(
       [&]
       {
          for (const Range& range : ranges)
             populate(fonts[run], range.first, range.last);
          run++;
       });
   std::printf("\n.uft of %u glyphs (%u bytes): read %.3f ms, rasterise %.3f ms, %.1f times faster"
               " (faults/run %.1f / %.1f)\n",
               full->glyphCount(), bytes, reading.cpu * 1e3, rasterising.cpu * 1e3,
               rasterising.cpu / reading.cpu, reading.faults, rasterising.faults);

   FT_Done_FreeType(library);
   Platform::destroyFontDeviceContext();
   Korvex::FS::mountSystem().unmount(volume.get());
   std::filesystem::remove_all(folder);
   return status;
}
