// Image codecs against stb, on one thread, each figure the median of five runs:
//
//   - reading 2048 x 2048 PNG, JPEG, TGA, BMP and GIF files (made by ImageMagick from one picture)
//     through the image-format table, against stb_image on the same bytes;
//   - DXT1 and DXT5 compression of a DDS file against stb_dxt (normal and high quality), with the
//     PSNR of each result decoded by libsquish;
//   - writing PNG at level 6 against stb_image_write at level 6, in time and size.
//
// Ratios are our time over the peer's: below 1 we are faster.
//
//   imageCodecsBench            all of it
//   imageCodecsBench --quick    512 x 512 pictures, for a check that it runs
//   imageCodecsBench [--quick] --only TEXT    only the lines whose name contains TEXT

#include "core/stream/memStream.h"
#include "gfx/bitmap/ddsFile.h"
#include "gfx/bitmap/dxtCompress.h"
#include "gfx/bitmap/gBitmap.h"

#include <stb_dxt.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Handed to posix_spawn so that the converter runs with this process's environment; POSIX leaves
// the declaration to the program.
extern char** environ;

namespace
{
// Odd, so that the sorted times have one middle element.
const int Runs = 5;
// Points into argv; null selects every line.
const char* gOnly = nullptr;

bool selected(const char* name)
{
   return !gOnly || std::strstr(name, gOnly);
}
const char* const kConvert = "/usr/bin/convert";

// Sorts the five times and returns the third, so one disturbed run does not move the figure: 9,
// 10, 10, 11 and 40 ms give 10 ms. The work runs five times and must start afresh each time.
double medianSeconds(const std::function<void()>& work)
{
   std::vector<double> times;
   for (int i = 0; i < Runs; i++)
   {
      auto start = std::chrono::steady_clock::now();
      work();
      times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
   }
   std::sort(times.begin(), times.end());
   return times[Runs / 2];
}

// True only if the program started, ended by itself and returned 0. The arguments go straight to
// it, without a shell to split or expand them.
bool runConvert(const std::vector<std::string>& arguments)
{
   std::vector<std::string> argv = {kConvert};
   argv.insert(argv.end(), arguments.begin(), arguments.end());
   // Points into the strings of argv, so argv must be complete by now: growing it later could move
   // them. The list has to end with a null pointer.
   std::vector<char*> args;
   for (std::string& arg : argv)
      args.push_back(arg.data());
   args.push_back(nullptr);
   pid_t child;
   if (posix_spawn(&child, kConvert, nullptr, nullptr, args.data(), environ) != 0)
      return false;
   int status = 0;
   waitpid(child, &status, 0);
   return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<U8> readFile(const std::string& path)
{
   // A file that cannot be opened gives an empty vector.
   std::ifstream in(path, std::ios::binary);
   return std::vector<U8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// A picture with smooth areas, edges and a little noise, as photographs and textures have.
std::vector<U8> picture(U32 side)
{
   std::vector<U8> rgba(size_t(side) * side * 4);
   // The fixed start makes each call with the same side return the same bytes, so all the
   // benchmarks work on one picture. The multiplication wraps at 32 bits.
   U32 noise = 12345;
   for (U32 y = 0; y < side; y++)
      for (U32 x = 0; x < side; x++)
      {
         noise = noise * 1103515245 + 12345;
         // Four bits of the noise, 0 to 15, shifted to -8 to 7.
         const int jitter = int((noise >> 16) & 15) - 8;
         // The subtractions are unsigned and wrap left of or above the centre, but the squares
         // come out right modulo 2^32: at side 512 and x = 0 the wrapped -256 still squares to
         // 65536. The radius is side / 4.
         const bool disc =
             (x - side / 2) * (x - side / 2) + (y - side / 3) * (y - side / 3) < side * side / 16;
         U8* p = &rgba[(size_t(y) * side + x) * 4];
         p[0] = U8(std::clamp(128 + int(100 * std::sin(x / 90.0) * std::cos(y / 70.0)) + jitter, 0, 255));
         // At x = 0 the sum can be as low as -8; without the clamp the cast would turn that into
         // 248, a bright speck.
         p[1] = U8(std::clamp(int(x * 200 / side) + (disc ? 40 : 0) + jitter, 0, 255));
         p[2] = U8(std::clamp(int(y * 180 / side) + jitter, 0, 255));
         p[3] = U8(disc ? 160 : 255);
      }
   return rgba;
}

double psnr(const U8* a, const U8* b, size_t count)
{
   double sum = 0;
   for (size_t i = 0; i < count; i++)
      sum += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
   // Equal inputs would divide by zero, so they get 99 dB. A mean squared error of 65.025 gives
   // 65025 / 65.025 = 1000, which is 30 dB.
   return sum == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / (sum / double(count)));
}

// The exit code: 1 once a reader fails or a comparison is refused. A file that ImageMagick could
// not make is skipped and leaves it alone.
int gStatus = 0;

/// Whether ours and the peer's decoding of one file agree: the same size, and the same colours (a
/// JPEG within 40 dB, decoders rounding their transforms apart); prints why not.
bool samePicture(const char* what, GBitmap& ours, const U8* theirs, int width, int height, int channels,
                 bool lossy)
{
   if (S32(ours.getWidth()) != width || S32(ours.getHeight()) != height || ours.getBytesPerPixel() < 3 ||
       channels < 3)
   {
      std::printf("%-28s no ratio: ours %u x %u, stb_image %d x %d, not the same work\n", what,
                  ours.getWidth(), ours.getHeight(), width, height);
      return false;
   }
   double sum = 0.0;
   size_t differing = 0;
   for (int y = 0; y < height; y++)
      for (int x = 0; x < width; x++)
      {
         const U8* a = ours.getAddress(x, y);
         const U8* b = theirs + (size_t(y) * width + x) * channels;
         // Colour only; a fourth channel on either side is ignored.
         for (int c = 0; c < 3; c++)
         {
            const double d = double(a[c]) - double(b[c]);
            sum += d * d;
            differing += d != 0.0 ? 1 : 0;
         }
      }
   const double agreement =
       sum == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / (sum / (3.0 * width * height)));
   // Lossless formats must match in each channel. For JPEG, 40 dB allows a mean squared error of
   // about 6.5, some 2.5 levels per channel.
   if (lossy ? agreement >= 40.0 : differing == 0)
      return true;
   std::printf("%-28s no ratio: %zu channels differ from stb_image's (%.1f dB), not the same work\n", what,
               differing, agreement);
   return false;
}

// Takes both times in seconds. For 2048 x 2048, 4194304 pixels in 0.02 s print as 209.7 MPixel/s,
// and against a peer's 0.04 s the ratio is 0.50.
void printRatio(const char* what, double ours, double peer, const char* peerName, double pixels)
{
   std::printf("%-28s ours %7.1f MPixel/s   %-16s %7.1f MPixel/s   ratio %.2f\n", what, pixels / ours / 1e6,
               peerName, pixels / peer / 1e6, ours / peer);
}

void benchReaders(const std::string& folder, U32 side)
{
   const std::string raw = folder + "/picture.rgba";
   {
      // The temporary stream is closed at the end of the statement, so the converter finds the
      // whole file; the block frees the picture before any timing.
      const std::vector<U8> rgba = picture(side);
      std::ofstream(raw, std::ios::binary)
          .write(reinterpret_cast<const char*>(rgba.data()), std::streamsize(rgba.size()));
   }
   const std::string size = std::to_string(side) + "x" + std::to_string(side);
   struct Kind
   {
      const char* name;
      const char* file;
      std::vector<std::string> options;
   } kinds[] = {
       {"PNG read (RGB)", "p.png", {"-alpha", "off"}},
       {"JPEG read (RGB, quality 90)", "p.jpg", {"-alpha", "off", "-quality", "90"}},
       {"TGA read (RGB, raw)", "p.tga", {"-alpha", "off", "-compress", "None"}},
       {"BMP read (RGB)", "p.bmp", {"-alpha", "off"}},
       {"GIF read (256 colours)", "p.gif", {"-alpha", "off", "-colors", "256"}},
   };
   const double pixels = double(side) * side;
   for (const Kind& kind : kinds)
   {
      if (!selected(kind.name))
         continue;
      const std::string path = folder + "/" + kind.file;
      // Raw pixels have no header, so size and depth must stand before the input. The options of
      // each kind follow it and act on the loaded picture.
      std::vector<std::string> arguments = {"-size", size, "-depth", "8", "rgba:" + raw};
      arguments.insert(arguments.end(), kind.options.begin(), kind.options.end());
      // The prefix chooses version 3 of the BMP format, which the extension alone would not
      // settle.
      arguments.push_back(std::string(kind.file).ends_with(".bmp") ? "BMP3:" + path : path);
      if (!runConvert(arguments))
      {
         std::printf("%-28s skipped: ImageMagick could not make the file\n", kind.name);
         continue;
      }
      std::vector<U8> bytes = readFile(path);
      const char* extension = std::strrchr(kind.file, '.') + 1;
      // Shared by both timed bodies and never set back to true, so a single failed run among the
      // ten rejects the line.
      bool ok = true;
      const double ours = medianSeconds(
          [&]
          {
             // Made anew in each run so that reading starts at the first byte. Both timed bodies
             // also include freeing the decoded pixels.
             MemStream stream(U32(bytes.size()), bytes.data(), true, false);
             GBitmap bitmap;
             ok = ok && bitmap.readBitmap(extension, stream);
          });
      const double peer = medianSeconds(
          [&]
          {
             int w, h, n;
             // The last 0 keeps the file's own channel count, so no conversion is added to the
             // peer's time.
             stbi_uc* data = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &n, 0);
             ok = ok && data;
             stbi_image_free(data);
          });
      // Both must read the same picture: one decoding of each compared, outside the times.
      MemStream stream(U32(bytes.size()), bytes.data(), true, false);
      GBitmap decoded;
      const bool read = decoded.readBitmap(extension, stream);
      int w = 0, h = 0, n = 0;
      stbi_uc* theirs = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &n, 0);
      // Failures are sorted out first because samePicture() reads through 'theirs' without a
      // check.
      if (!ok || !read || !theirs)
      {
         std::printf("%-28s a reader failed\n", kind.name);
         gStatus = 1;
      }
      else if (samePicture(kind.name, decoded, theirs, w, h, n, std::strstr(kind.file, ".jpg") != nullptr))
         printRatio(kind.name, ours, peer, "stb_image", pixels);
      else
         gStatus = 1;
      // Reached on success and failure alike; stb_image accepts null here.
      stbi_image_free(theirs);
   }
}

void benchDXT(U32 side)
{
   const std::vector<U8> rgba = picture(side);
   GBitmap bitmap(side, side, false, GFXFormatR8G8B8A8);
   // One copy for the whole picture, which needs the bitmap's rows to be packed without gaps.
   std::memcpy(bitmap.getBits(), rgba.data(), rgba.size());
   const double pixels = double(side) * side;
   struct Kind
   {
      const char* name;
      GFXFormat format;
      bool alpha;
   } kinds[] = {{"DXT1", GFXFormatDXT1, false}, {"DXT5", GFXFormatDXT5, true}};
   for (const Kind& kind : kinds)
   {
      if (!selected(kind.name))
         continue;
      std::vector<U8> ours;
      const double oursTime = medianSeconds(
          [&]
          {
             DDSFile* file = DDSFile::createFromBitmap(&bitmap);
             file->compressToDXT(kind.format);
             const U8* blocks = file->getSurfaceBits(0, 0);
             // The blocks are copied out because the file that holds them is deleted next.
             // Creating the file, this copy and the deletion are all part of our time.
             ours.assign(blocks, blocks + file->getSurfaceSize(0));
             delete file;
          });
      // Bytes per block of 4 x 4 pixels. At side 2048 there are 512 x 512 blocks: 2097152 bytes
      // for DXT1 and 4194304 for DXT5.
      const U32 blockBytes = kind.alpha ? 16 : 8;
      // Our result is measured once and set against both of the peer's modes.
      for (int mode : {STB_DXT_NORMAL, STB_DXT_HIGHQUAL})
      {
         std::vector<U8> peer(size_t(side / 4) * (side / 4) * blockBytes);
         const double peerTime = medianSeconds(
             [&]
             {
                U8* out = peer.data();
                // Blocks are written left to right, then top to bottom, the order the decoder
                // reads. The division by 4 above relies on a side that is a multiple of 4.
                for (U32 by = 0; by < side; by += 4)
                   for (U32 bx = 0; bx < side; bx += 4, out += blockBytes)
                   {
                      U8 block[64];
                      for (U32 y = 0; y < 4; y++)
                         std::memcpy(block + y * 16, &rgba[((size_t(by) + y) * side + bx) * 4], 16);
                      stb_compress_dxt_block(out, block, kind.alpha ? 1 : 0, mode);
                   }
             });
         // DXT1 keeps no alpha here: compare colour only, against opaque pixels.
         std::vector<U8> source = rgba;
         if (!kind.alpha)
            for (size_t i = 3; i < source.size(); i += 4)
               source[i] = 255;
         std::vector<U8> oursCompared(size_t(side) * side * 4), peerDecoded(size_t(side) * side * 4);
         // One decoder serves both results, so a difference in PSNR comes from the compressors.
         dxtDecompressLevel(ours.data(), side, side, kind.format, oursCompared.data());
         dxtDecompressLevel(peer.data(), side, side, kind.format, peerDecoded.data());
         // psnr() runs over all four channels, so alpha has to be 255 here as in 'source', or it
         // would count as an error.
         if (!kind.alpha)
            for (size_t i = 3; i < oursCompared.size(); i += 4)
               oursCompared[i] = 255;
         char label[64];
         std::snprintf(label, sizeof(label), "%s compress", kind.name);
         const double oursPsnr = psnr(oursCompared.data(), source.data(), source.size());
         const double peerPsnr = psnr(peerDecoded.data(), source.data(), source.size());
         // Both must compress the whole picture: every block of it, decoding to it within 30 dB.
         if (ours.size() == peer.size() && oursPsnr >= 30.0 && peerPsnr >= 30.0)
            printRatio(label, oursTime, peerTime, mode == STB_DXT_NORMAL ? "stb_dxt" : "stb_dxt (high)",
                       pixels);
         else
         {
            std::printf("%-28s no ratio: %zu bytes of blocks against %zu, not the same work\n", label,
                        ours.size(), peer.size());
            gStatus = 1;
         }
         std::printf("%-28s PSNR ours %.1f dB, %s %.1f dB\n", "", oursPsnr,
                     mode == STB_DXT_NORMAL ? "stb_dxt" : "stb_dxt (high)", peerPsnr);
      }
   }
}

// Callback for stb_image_write, with the output vector as its context. It appends, so the file
// comes out whole in however many pieces it is delivered.
void appendBytes(void* context, void* data, int size)
{
   auto* out = static_cast<std::vector<U8>*>(context);
   out->insert(out->end(), static_cast<U8*>(data), static_cast<U8*>(data) + size);
}

void benchPNGWrite(U32 side)
{
   if (!selected("PNG write"))
      return;
   const std::vector<U8> rgba = picture(side);
   GBitmap bitmap(side, side, false, GFXFormatR8G8B8);
   // Drops alpha: pixel i moves from byte i * 4 to byte i * 3, with no gap between rows, which
   // matches the row length given to stb_image_write below.
   for (size_t i = 0; i < size_t(side) * side; i++)
      std::memcpy(bitmap.getBits() + i * 3, &rgba[i * 4], 3);
   U32 oursSize = 0;
   const double ours = medianSeconds(
       [&]
       {
          MemStream stream(1 << 20, true, true);
          bitmap.writeBitmap("png", stream, 6);
          oursSize = stream.tell();
       });
   std::vector<U8> peerBytes;
   // A global of stb_image_write, read when it encodes, so it must be set before the timed calls;
   // it matches the 6 given to writeBitmap().
   stbi_write_png_compression_level = 6;
   const double peer = medianSeconds(
       [&]
       {
          // Without this the five runs would pile up in one vector and the size would come out
          // five times too large.
          peerBytes.clear();
          stbi_write_png_to_func(appendBytes, &peerBytes, int(side), int(side), 3, bitmap.getBits(),
                                 int(side * 3));
       });
   // Both files must hold the picture: each read back by stb_image, outside the times.
   MemStream written(1 << 20, true, true);
   bitmap.writeBitmap("png", written, 6);
   U32 lost = 0;
   for (const auto& [data, size] :
        {std::pair<const U8*, size_t>(static_cast<const U8*>(written.getBuffer()), written.tell()),
         std::pair<const U8*, size_t>(peerBytes.data(), peerBytes.size())})
   {
      int w = 0, h = 0, n = 0;
      // Three channels are asked for, so the result has the layout of the bitmap it is compared
      // with.
      stbi_uc* back = stbi_load_from_memory(data, int(size), &w, &h, &n, 3);
      // The order matters: null is ruled out first, then a different size, and memcmp reads just
      // when both buffers hold side * side * 3 bytes.
      lost += back && w == int(side) && h == int(side) &&
                      std::memcmp(back, bitmap.getBits(), size_t(side) * side * 3) == 0
                  ? 0
                  : 1;
      stbi_image_free(back);
   }
   if (lost == 0)
      printRatio("PNG write (RGB, level 6)", ours, peer, "stb_image_write", double(side) * side);
   else
   {
      std::printf("%-28s no ratio: %u of the two files do not read back as the picture, not the same work\n",
                  "PNG write (RGB, level 6)", lost);
      gStatus = 1;
   }
   // Printed whether or not the files read back; below 1 means ours is the smaller.
   std::printf("%-28s size ours %u bytes, stb_image_write %zu bytes, ratio %.2f\n", "", oursSize,
               peerBytes.size(), double(oursSize) / double(peerBytes.size()));
}
} // namespace

int main(int argc, char** argv)
{
   bool quick = false;
   for (int i = 1; i < argc; i++)
      if (std::strcmp(argv[i], "--quick") == 0)
         quick = true;
      else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc)
         gOnly = argv[++i];
   const U32 side = quick ? 512 : 2048;
   // A writable array, because mkdtemp replaces the X characters in place with the name it chose.
   char folderTemplate[] = "/tmp/imageCodecsBench-XXXXXX";
   if (!mkdtemp(folderTemplate))
      return 1;
   std::printf("Image codecs, %u x %u, one thread, median of %d runs\n", side, side, Runs);
   benchReaders(folderTemplate, side);
   benchDXT(side);
   benchPNGWrite(side);
   // Comes after the benchmarks, whose files lie in this folder; the raw picture alone takes 16
   // MiB at full size.
   std::filesystem::remove_all(folderTemplate);
   return gStatus;
}
