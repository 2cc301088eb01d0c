/*
 * Direct3D 9 is played here entirely in memory: surfaces, volumes and buffers are byte arrays,
 * calls check their arguments, and accepted calls mostly leave a line of text in a log. Everything
 * scripted or recorded sits in a single Configuration reached through config(), which the
 * D3D9Standin functions at the end fill and read back. Control runs from Direct3DCreate9 through
 * CreateDevice to the device, which hands out reference-counted resources. Adapters must be added
 * before a device can be created, since an adapter index without an entry is refused. Pixels
 * change through locks, Clear, StretchRect and GetRenderTargetData; draw calls just record what
 * they were given.
 */
#include "d3d9.h"

#include "d3d9Control.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <string>

namespace
{
// Holds both directions of traffic: the answers a caller scripts in advance and the traces that
// API calls leave behind. A default-constructed value is the neutral state resetAll goes back to,
// so a new field needs a default that means "behave normally".
struct Configuration
{
   std::vector<D3D9Standin::AdapterConfig> adapters;
   bool createFails = false;
   // The three result queues are consumed from the front by nextScripted, one entry per call; an
   // empty queue means success.
   std::deque<HRESULT> createDeviceResults;
   std::deque<HRESULT> cooperativeResults;
   std::deque<HRESULT> resetResults;
   // Which GetData call after an Issue with the end flag delivers the result: 1 is the first one,
   // 0 means the result is not ready however often it is polled.
   UINT queryPolls = 1;
   bool queryDeviceLost = false;
   DWORD occlusionPixels = 0;
   // Decides CheckDeviceFormat from usage and checked format; while empty, every format is
   // accepted for a known adapter.
   std::function<HRESULT(DWORD, D3DFORMAT)> formatCheck;
   // Failures still to be delivered per call name. An entry stays in the map once it has counted
   // down to 0.
   std::map<std::string, UINT> failures;
   std::vector<std::string> log;
   // The x and y of each vertex of the latest DrawPrimitive, rewritten by every such call.
   std::vector<std::pair<float, float>> drawnPositions;
   // Follows the D3D9Object constructor and destructor, so it is the one field that resetAll has
   // to carry over.
   UINT liveObjects = 0;
};

// The function-local static is built on first use, so it exists before any object's constructor
// counts itself, whatever the initialisation order of other translation units.
Configuration& config()
{
   static Configuration sConfig;
   return sConfig;
}

// Formats like printf and appends one entry. vsnprintf cuts at the buffer size, so an entry holds
// at most 511 characters. The wording of each format string matters, because callsStartingWith
// compares entries by prefix.
void logCall(const char* format, ...)
{
   char line[512];
   va_list args;
   va_start(args, format);
   std::vsnprintf(line, sizeof(line), format, args);
   va_end(args);
   config().log.emplace_back(line);
}

HRESULT nextScripted(std::deque<HRESULT>& results)
{
   // An exhausted script falls back to success: with two failures queued, the first two calls
   // return them in order and the third and later ones return D3D_OK.
   if (results.empty())
      return D3D_OK;
   HRESULT hr = results.front();
   results.pop_front();
   return hr;
}

/// True (and one failure used up) when a test asked the call to fail.
bool failsNow(const char* call)
{
   // find is used rather than the index operator so that asking about a call does not add an entry
   // for it. Callers ask after their argument checks, so an invalid call does not use up a
   // failure. Outside the shader functions they also ask before logging, so a failure on request
   // leaves no log entry there.
   auto found = config().failures.find(call);
   if (found == config().failures.end() || found->second == 0)
      return false;
   --found->second;
   return true;
}

// The pointer leads into the adapters vector, so it must not be kept across addAdapter or
// resetAll. An index past the end gives null, which callers turn into D3DERR_INVALIDCALL or an
// empty mode list.
const D3D9Standin::AdapterConfig* adapterAt(UINT adapter)
{
   return adapter < config().adapters.size() ? &config().adapters[adapter] : nullptr;
}

// Mode lists exist for two display formats; any other format gives null, which shows up as a mode
// count of 0.
const std::vector<D3DDISPLAYMODE>* modesFor(UINT adapter, D3DFORMAT format)
{
   const D3D9Standin::AdapterConfig* found = adapterAt(adapter);
   if (!found)
      return nullptr;
   if (format == D3DFMT_R5G6B5)
      return &found->modes16;
   if (format == D3DFMT_X8R8G8B8)
      return &found->modes32;
   return nullptr;
}

/// A rectangle clipped to a surface; false when nothing is left.
bool clipToSurface(const RECT* rect, const IDirect3DSurface9& surface, RECT& out)
{
   // Starts from the full surface, which is also the answer for a null rectangle, and then narrows
   // each edge. On a 640 x 480 surface the rectangle 600, 400, 700, 500 becomes 600, 400, 640,
   // 480. One that lies wholly outside ends with left not below right, or top not below bottom,
   // and gives false.
   out = {0, 0, std::int32_t(surface.width()), std::int32_t(surface.height())};
   if (rect)
   {
      out.left = std::max(out.left, rect->left);
      out.top = std::max(out.top, rect->top);
      out.right = std::min(out.right, rect->right);
      out.bottom = std::min(out.bottom, rect->bottom);
   }
   return out.left < out.right && out.top < out.bottom;
}

/// Formats StretchRect copies between: equal ones, and the two 32-bit colour layouts with and
/// without alpha.
bool sameLayout(D3DFORMAT a, D3DFORMAT b)
{
   const auto colour32 = [](D3DFORMAT f) { return f == D3DFMT_A8R8G8B8 || f == D3DFMT_X8R8G8B8; };
   return a == b || (colour32(a) && colour32(b));
}

/// Bytes of a 4 x 4 block of a block format; 0 for other formats.
UINT blockSize(D3DFORMAT format)
{
   switch (format)
   {
   case D3DFMT_DXT1:
      return 8;
   case D3DFMT_DXT2:
   case D3DFMT_DXT3:
   case D3DFMT_DXT4:
   case D3DFMT_DXT5:
      return 16;
   default:
      return 0;
   }
}

/// A D3DCOLOR (A, R, G, B from the top byte down) in the pixel layout of a colour format.
bool packColor(D3DFORMAT format, D3DCOLOR color, std::uint8_t* out)
{
   // The number of bytes written to 'out' equals D3D9Standin::bytesPerPixel of the same format,
   // which Clear relies on when it copies the packed value into each pixel. 'out' needs room for 4
   // bytes.
   switch (format)
   {
   case D3DFMT_A8R8G8B8:
   case D3DFMT_X8R8G8B8:
      std::memcpy(out, &color, 4);
      return true;
   case D3DFMT_R8G8B8:
      // In little-endian memory the colour lies as blue, green, red, alpha, so copying three bytes
      // drops just the alpha.
      std::memcpy(out, &color, 3);
      return true;
   case D3DFMT_R5G6B5:
   {
      // Each channel keeps its top bits, 5 for red, 6 for green and 5 for blue, shifted into place
      // before the mask. For 0xFFFF8040 the parts are 0xF800, 0x0400 and 0x0008, which gives
      // 0xFC08.
      const std::uint16_t packed =
          std::uint16_t(((color >> 8) & 0xF800) | ((color >> 5) & 0x07E0) | ((color >> 3) & 0x001F));
      std::memcpy(out, &packed, 2);
      return true;
   }
   case D3DFMT_A8:
      out[0] = std::uint8_t(color >> 24);
      return true;
   case D3DFMT_L8:
      // Luminance is taken from the red channel alone; green and blue have no influence.
      out[0] = std::uint8_t(color >> 16);
      return true;
   default:
      return false;
   }
}
} // namespace

// --- D3D9Object ----------------------------------------------------------------------------------

D3D9Object::D3D9Object()
{
   ++config().liveObjects;
}

D3D9Object::~D3D9Object()
{
   --config().liveObjects;
}

// The count is copied to a local first, because after 'delete this' no member may be read. Callers
// must treat the pointer as gone once 0 comes back.
UINT D3D9Object::Release()
{
   const UINT left = --mRefCount;
   if (left == 0)
      delete this;
   return left;
}

// --- surfaces ------------------------------------------------------------------------------------

IDirect3DSurface9::IDirect3DSurface9(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool, DWORD usage)
{
   mDesc.Width = width;
   mDesc.Height = height;
   mDesc.Format = format;
   mDesc.Pool = pool;
   mDesc.Usage = usage;
   const UINT blockBytes = blockSize(format);
   // Sizes are rounded up to whole blocks. A 10 x 6 DXT1 surface has 3 blocks across and 2 down,
   // so the pitch is 24 bytes, there are 2 rows and the storage is 48 bytes. The one byte per
   // pixel set here is not used for addressing in LockRect, which works with blockSize instead.
   if (blockBytes)
   {
      // Block formats: rows of 4 x 4 blocks.
      mBytesPerPixel = 1;
      mPitch = std::max<UINT>(1, (width + 3) / 4) * blockBytes;
      mRows = std::max<UINT>(1, (height + 3) / 4);
   }
   else
   {
      // bytesPerPixel answers 0 for a format it does not list; raising that to 1 keeps the pitch
      // and the storage from being empty for such formats.
      mBytesPerPixel = std::max<UINT>(1, D3D9Standin::bytesPerPixel(format));
      mPitch = width * mBytesPerPixel;
      mRows = height;
   }
   // The storage starts zeroed, so reading a new surface gives the same bytes each time.
   mBits.assign(std::size_t(mPitch) * mRows, 0);
}

HRESULT IDirect3DSurface9::GetDesc(D3DSURFACE_DESC* desc)
{
   if (!desc)
      return D3DERR_INVALIDCALL;
   *desc = mDesc;
   return D3D_OK;
}

HRESULT IDirect3DSurface9::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
   RECT area;
   // A second lock without an unlock is refused, and so is a rectangle with nothing on the
   // surface. A rectangle that hangs over the edge is cut to the surface instead, and the log
   // entry shows the cut values.
   if (!locked || mLocked || !clipToSurface(rect, *this, area))
      return D3DERR_INVALIDCALL;
   logCall("LockRect %u %u %d %d %d %d 0x%x", mDesc.Width, mDesc.Height, area.left, area.top, area.right,
           area.bottom, flags);
   mLocked = true;
   // The pitch is that of the full surface even when a small rectangle is locked, so the caller
   // steps from row to row in the same way for both.
   locked->Pitch = int(mPitch);
   // Block formats are addressed by block, so a corner inside a block rounds down to that block's
   // start. On a 64 wide DXT5 surface the pitch is 256, and a corner at left 8, top 4 gives 1 *
   // 256 + 2 * 16 = byte 288.
   if (blockSize(mDesc.Format))
      locked->pBits = mBits.data() + std::size_t(area.top / 4) * mPitch +
                      std::size_t(area.left / 4) * blockSize(mDesc.Format);
   else
      locked->pBits = mBits.data() + std::size_t(area.top) * mPitch + std::size_t(area.left) * mBytesPerPixel;
   return D3D_OK;
}

HRESULT IDirect3DSurface9::UnlockRect()
{
   if (!mLocked)
      return D3DERR_INVALIDCALL;
   mLocked = false;
   logCall("UnlockRect %u %u", mDesc.Width, mDesc.Height);
   return D3D_OK;
}

DWORD IDirect3DSurface9::pixel32(UINT x, UINT y) const
{
   // Answers 0 for a position off the surface and for formats that are not 4 bytes per pixel, so a
   // 0 does not by itself prove that the pixel is black.
   if (mBytesPerPixel != 4 || x >= mDesc.Width || y >= mDesc.Height)
      return 0;
   DWORD value;
   std::memcpy(&value, mBits.data() + std::size_t(y) * mPitch + std::size_t(x) * 4, 4);
   return value;
}

// --- textures ------------------------------------------------------------------------------------

UINT IDirect3DBaseTexture9::fullChain(UINT width, UINT height, UINT depth)
{
   // The largest side decides the length, halving with rounding down until it is 1. A 256 x 64
   // image has 9 levels; a side of 5 goes 5, 2, 1 and has 3.
   UINT largest = std::max(std::max(width, height), depth);
   UINT levels = 1;
   while (largest > 1)
   {
      largest >>= 1;
      ++levels;
   }
   return levels;
}

// A request for 0 levels means the full chain, and a request for more than the chain holds is cut
// to it. Without that cut, further levels of 1 x 1 would be added.
IDirect3DTexture9::IDirect3DTexture9(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                     D3DPOOL pool)
    : IDirect3DBaseTexture9(levels ? std::min(levels, fullChain(width, height)) : fullChain(width, height),
                            usage, format, pool)
{
   // Each side shrinks on its own and stops at 1, so an 8 x 2 texture gets 8 x 2, 4 x 1, 2 x 1 and
   // 1 x 1.
   for (UINT i = 0; i < mLevels; ++i)
      mSurfaces.push_back(new IDirect3DSurface9(std::max<UINT>(1, width >> i), std::max<UINT>(1, height >> i),
                                                format, pool, usage));
}

// Gives up the texture's own reference to each level. A level that a caller obtained through
// GetSurfaceLevel lives on until the caller releases it too.
IDirect3DTexture9::~IDirect3DTexture9()
{
   for (IDirect3DSurface9* surface : mSurfaces)
      surface->Release();
}

// The returned level carries an added reference, so each successful call has to be matched by a
// Release.
HRESULT IDirect3DTexture9::GetSurfaceLevel(UINT index, IDirect3DSurface9** surface)
{
   if (!surface || index >= mSurfaces.size())
      return D3DERR_INVALIDCALL;
   *surface = mSurfaces[index];
   (*surface)->AddRef();
   return D3D_OK;
}

HRESULT IDirect3DTexture9::GetLevelDesc(UINT index, D3DSURFACE_DESC* desc)
{
   if (index >= mSurfaces.size())
      return D3DERR_INVALIDCALL;
   // The level index is checked here, while a null 'desc' is refused by the surface itself.
   return mSurfaces[index]->GetDesc(desc);
}

HRESULT IDirect3DTexture9::LockRect(UINT index, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
   if (index >= mSurfaces.size())
      return D3DERR_INVALIDCALL;
   return mSurfaces[index]->LockRect(locked, rect, flags);
}

HRESULT IDirect3DTexture9::UnlockRect(UINT index)
{
   if (index >= mSurfaces.size())
      return D3DERR_INVALIDCALL;
   return mSurfaces[index]->UnlockRect();
}

IDirect3DCubeTexture9::IDirect3DCubeTexture9(UINT edge, UINT levels, DWORD usage, D3DFORMAT format,
                                             D3DPOOL pool)
    : IDirect3DBaseTexture9(levels ? std::min(levels, fullChain(edge, edge)) : fullChain(edge, edge), usage,
                            format, pool)
{
   // Surfaces are stored face by face, with all levels of one face together. surface() computes
   // its index from this order, so the two loops must not be swapped.
   for (UINT face = 0; face < 6; ++face)
   {
      for (UINT i = 0; i < mLevels; ++i)
      {
         const UINT size = std::max<UINT>(1, edge >> i);
         mSurfaces.push_back(new IDirect3DSurface9(size, size, format, pool, usage));
      }
   }
}

IDirect3DCubeTexture9::~IDirect3DCubeTexture9()
{
   for (IDirect3DSurface9* surface : mSurfaces)
      surface->Release();
}

IDirect3DSurface9* IDirect3DCubeTexture9::surface(UINT face, UINT level) const
{
   // Both limits are tested before the index is formed; otherwise a level that is too high would
   // land in the next face's surfaces. The result is borrowed, without an added reference.
   if (face >= 6 || level >= mLevels)
      return nullptr;
   // With 4 levels, face 2 at level 1 is entry 2 * 4 + 1 = 9.
   return mSurfaces[std::size_t(face) * mLevels + level];
}

HRESULT IDirect3DCubeTexture9::GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** out)
{
   IDirect3DSurface9* found = surface(face, level);
   if (!out || !found)
      return D3DERR_INVALIDCALL;
   *out = found;
   found->AddRef();
   return D3D_OK;
}

HRESULT IDirect3DCubeTexture9::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
   // All six faces have the same sizes and format, so face 0 can answer for any of them.
   IDirect3DSurface9* found = surface(0, level);
   return found ? found->GetDesc(desc) : D3DERR_INVALIDCALL;
}

HRESULT IDirect3DCubeTexture9::LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked,
                                        const RECT* rect, DWORD flags)
{
   IDirect3DSurface9* found = surface(face, level);
   return found ? found->LockRect(locked, rect, flags) : D3DERR_INVALIDCALL;
}

HRESULT IDirect3DCubeTexture9::UnlockRect(D3DCUBEMAP_FACES face, UINT level)
{
   IDirect3DSurface9* found = surface(face, level);
   return found ? found->UnlockRect() : D3DERR_INVALIDCALL;
}

// mRowPitch is computed from the member mBytesPerPixel. Members are initialised in the order the
// class declares them, so mBytesPerPixel has to be declared first there.
IDirect3DVolume9::IDirect3DVolume9(UINT width, UINT height, UINT depth, D3DFORMAT format)
    : mWidth(width), mHeight(height), mDepth(depth),
      mBytesPerPixel(std::max<UINT>(1, D3D9Standin::bytesPerPixel(format))), mRowPitch(width * mBytesPerPixel)
{
   mBits.assign(std::size_t(mRowPitch) * height * depth, 0);
}

HRESULT IDirect3DVolume9::LockBox(D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags)
{
   D3DBOX area = {0, 0, mWidth, mHeight, 0, mDepth};
   if (box)
      area = *box;
   // Unlike a surface rectangle, a box that reaches outside is refused and not cut. An empty or
   // inverted box is refused on each of the three axes.
   if (!locked || mLocked || area.Left >= area.Right || area.Top >= area.Bottom || area.Front >= area.Back ||
       area.Right > mWidth || area.Bottom > mHeight || area.Back > mDepth)
      return D3DERR_INVALIDCALL;
   logCall("LockBox %u %u %u %u %u %u 0x%x", area.Left, area.Top, area.Front, area.Right, area.Bottom,
           area.Back, flags);
   mLocked = true;
   locked->RowPitch = int(mRowPitch);
   locked->SlicePitch = int(slicePitch());
   // The address goes to the front slice, then the top row, then the left pixel. Both pitches
   // handed out are those of the full volume, so a caller with a partial box still steps by them.
   locked->pBits = mBits.data() + std::size_t(area.Front) * slicePitch() + std::size_t(area.Top) * mRowPitch +
                   std::size_t(area.Left) * mBytesPerPixel;
   return D3D_OK;
}

HRESULT IDirect3DVolume9::UnlockBox()
{
   if (!mLocked)
      return D3DERR_INVALIDCALL;
   mLocked = false;
   logCall("UnlockBox %u %u %u", mWidth, mHeight, mDepth);
   return D3D_OK;
}

IDirect3DVolumeTexture9::IDirect3DVolumeTexture9(UINT width, UINT height, UINT depth, UINT levels,
                                                 DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : IDirect3DBaseTexture9(levels ? std::min(levels, fullChain(width, height, depth))
                                   : fullChain(width, height, depth),
                            usage, format, pool)
{
   // Depth halves along with width and height and also stops at 1, so the volumes of a 16 x 16 x 4
   // texture have depths 4, 2, 1, 1, 1.
   for (UINT i = 0; i < mLevels; ++i)
      mVolumes.push_back(new IDirect3DVolume9(std::max<UINT>(1, width >> i), std::max<UINT>(1, height >> i),
                                              std::max<UINT>(1, depth >> i), format));
}

IDirect3DVolumeTexture9::~IDirect3DVolumeTexture9()
{
   for (IDirect3DVolume9* volume : mVolumes)
      volume->Release();
}

HRESULT IDirect3DVolumeTexture9::GetVolumeLevel(UINT level, IDirect3DVolume9** volume)
{
   if (!volume || level >= mVolumes.size())
      return D3DERR_INVALIDCALL;
   *volume = mVolumes[level];
   (*volume)->AddRef();
   return D3D_OK;
}

// --- swap chains ---------------------------------------------------------------------------------

IDirect3DSwapChain9::IDirect3DSwapChain9(const D3DPRESENT_PARAMETERS& params, IDirect3DSurface9* backBuffer)
    : mParams(params), mBackBuffer(backBuffer)
{
   // The chain holds its own reference to the back buffer, separate from its creator's. This lets
   // CreateAdditionalSwapChain drop its reference at once and leave the chain as the owner.
   mBackBuffer->AddRef();
}

IDirect3DSwapChain9::~IDirect3DSwapChain9()
{
   mBackBuffer->Release();
}

HRESULT IDirect3DSwapChain9::Present(const RECT*, const RECT*, HWND, const void*, DWORD flags)
{
   // The back buffer's size in the entry helps tell which of several chains was presented.
   logCall("SwapChainPresent %u %u 0x%x", mBackBuffer->width(), mBackBuffer->height(), flags);
   return D3D_OK;
}

HRESULT IDirect3DSwapChain9::GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE, IDirect3DSurface9** surface)
{
   // There is one back buffer per chain, so index 0 is the one accepted, whatever count the
   // present parameters ask for.
   if (!surface || index != 0)
      return D3DERR_INVALIDCALL;
   *surface = mBackBuffer;
   mBackBuffer->AddRef();
   return D3D_OK;
}

HRESULT IDirect3DSwapChain9::GetPresentParameters(D3DPRESENT_PARAMETERS* params)
{
   if (!params)
      return D3DERR_INVALIDCALL;
   *params = mParams;
   return D3D_OK;
}

// --- buffers -------------------------------------------------------------------------------------

D3D9Buffer::D3D9Buffer(const char* kind, UINT length, DWORD usage, D3DPOOL pool, DWORD format)
    : mKind(kind), mBytes(length, 0), mUsage(usage), mPool(pool), mFormat(format)
{
}

HRESULT D3D9Buffer::Lock(UINT offset, UINT size, void** data, DWORD flags)
{
   // Testing the offset first keeps the subtraction from wrapping, and comparing with the
   // remainder avoids a sum that could overflow 32 bits. In a 100-byte buffer, offset 80 allows
   // size 20 but not 21. Size 0 is accepted and still gives the address at the offset.
   if (!data || mLocked || offset > mBytes.size() || size > mBytes.size() - offset)
      return D3DERR_INVALIDCALL;
   // The kind is part of the call name in the entry, so vertex and index buffers log as LockVB and
   // LockIB and can be told apart by prefix.
   logCall("Lock%s %u %u 0x%x", mKind, offset, size, flags);
   mLocked = true;
   *data = mBytes.data() + offset;
   return D3D_OK;
}

HRESULT D3D9Buffer::Unlock()
{
   if (!mLocked)
      return D3DERR_INVALIDCALL;
   mLocked = false;
   logCall("Unlock%s", mKind);
   return D3D_OK;
}

// --- queries -------------------------------------------------------------------------------------

HRESULT IDirect3DQuery9::Issue(DWORD flags)
{
   logCall("Issue %u 0x%x", UINT(mType), flags);
   // Ending a query restarts the count of polls, so a reused query has to be waited for again.
   // Other flags are logged and change nothing.
   if (flags & D3DISSUE_END)
      mPolls = 0;
   return D3D_OK;
}

HRESULT IDirect3DQuery9::GetData(void* data, DWORD size, DWORD flags)
{
   logCall("GetData %u 0x%x", UINT(mType), flags);
   // Comes before the poll is counted, so polls made while the device is reported lost do not
   // bring the result nearer.
   if (config().queryDeviceLost)
      return D3DERR_DEVICELOST;
   const UINT needed = config().queryPolls;
   ++mPolls;
   // With queryPolls at 3 the first two calls answer S_FALSE and the third S_OK. Later calls keep
   // succeeding until the next Issue with the end flag.
   if (needed == 0 || mPolls < needed)
      return S_FALSE;
   // An event query yields 1 for "reached"; an occlusion query yields the configured pixel count.
   const DWORD result = mType == D3DQUERYTYPE_OCCLUSION ? config().occlusionPixels : 1;
   // A null pointer or a buffer that is too small gets no data but still learns from S_OK that the
   // query is finished.
   if (data && size >= sizeof(result))
      std::memcpy(data, &result, sizeof(result));
   return S_OK;
}

// --- the device ----------------------------------------------------------------------------------

IDirect3DDevice9::IDirect3DDevice9(UINT adapter, const D3DPRESENT_PARAMETERS& params, const D3DCAPS9& caps,
                                   DWORD behaviour)
    : mAdapter(adapter), mParams(params), mCaps(caps), mBehaviour(behaviour),
      mRenderStates(RenderStateCount, 0), mSamplerStates(SamplerStages * SamplerStateCount, 0),
      mVertexConstF(ConstantRegisters * 4, 0.0f), mPixelConstF(ConstantRegisters * 4, 0.0f),
      mVertexConstI(16 * 4, 0), mPixelConstI(16 * 4, 0)
{
   // Runs after the initialiser list because it reads mParams. Render states, sampler states and
   // shader constants start at 0 here, so the getters answer 0 for a state until it is set.
   makeSwapChainSurfaces();
}

// Gives back the references that SetTexture took and then those on the swap chain, targets and
// depth surface. Resources the application still holds survive the device.
IDirect3DDevice9::~IDirect3DDevice9()
{
   for (IDirect3DBaseTexture9*& texture : mTextures)
   {
      if (texture)
         texture->Release();
      texture = nullptr;
   }
   releaseSwapChainSurfaces();
}

void IDirect3DDevice9::makeSwapChainSurfaces()
{
   // A size of 0 is raised to 1, so there is a real surface even when the parameters leave the
   // size open. mParams itself keeps the values it was given.
   const UINT width = std::max<UINT>(1, mParams.BackBufferWidth);
   const UINT height = std::max<UINT>(1, mParams.BackBufferHeight);
   const D3DFORMAT format =
       mParams.BackBufferFormat == D3DFMT_UNKNOWN ? D3DFMT_X8R8G8B8 : mParams.BackBufferFormat;
   mBackBuffer = new IDirect3DSurface9(width, height, format, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET);
   mSwapChain = new IDirect3DSwapChain9(mParams, mBackBuffer);
   // The slots are overwritten without a release, so they must be empty at this point: they are in
   // a new device or after releaseSwapChainSurfaces. The back buffer now has separate references
   // from mBackBuffer, the swap chain and slot 0, so binding another target does not destroy it.
   mRenderTargets[0] = mBackBuffer;
   mBackBuffer->AddRef();
   if (mParams.EnableAutoDepthStencil)
   {
      mAutoDepthStencil = new IDirect3DSurface9(width, height, mParams.AutoDepthStencilFormat,
                                                D3DPOOL_DEFAULT, D3DUSAGE_DEPTHSTENCIL);
      // Two references again, one for the automatic surface and one for its binding.
      // SetDepthStencilSurface may therefore unbind it while the device still owns it.
      mDepthStencil = mAutoDepthStencil;
      mDepthStencil->AddRef();
   }
   mViewport = {0, 0, width, height, 0.0f, 1.0f};
}

void IDirect3DDevice9::releaseSwapChainSurfaces()
{
   if (mSwapChain)
      mSwapChain->Release();
   mSwapChain = nullptr;
   // Surfaces the application bound are let go as well, not just the device's own. Each pointer is
   // cleared after its release, because makeSwapChainSurfaces does not set all of them: without an
   // automatic depth surface, mDepthStencil has to be null already.
   for (IDirect3DSurface9*& target : mRenderTargets)
   {
      if (target)
         target->Release();
      target = nullptr;
   }
   if (mDepthStencil)
      mDepthStencil->Release();
   mDepthStencil = nullptr;
   if (mBackBuffer)
      mBackBuffer->Release();
   mBackBuffer = nullptr;
   if (mAutoDepthStencil)
      mAutoDepthStencil->Release();
   mAutoDepthStencil = nullptr;
}

HRESULT IDirect3DDevice9::TestCooperativeLevel()
{
   const HRESULT hr = nextScripted(config().cooperativeResults);
   logCall("TestCooperativeLevel %d", hr);
   return hr;
}

HRESULT IDirect3DDevice9::Reset(D3DPRESENT_PARAMETERS* params)
{
   // A null argument returns before the script is consulted, so it uses up no scripted result.
   if (!params)
      return D3DERR_INVALIDCALL;
   const HRESULT hr = nextScripted(config().resetResults);
   logCall("Reset %u %u %u %d %u %u -> %d", params->BackBufferWidth, params->BackBufferHeight,
           UINT(params->BackBufferFormat), params->Windowed, UINT(params->MultiSampleType),
           params->MultiSampleQuality, hr);
   // A scripted failure leaves the device as it was, with the old surfaces and parameters in
   // place, and the call can simply be repeated.
   if (FAILED(hr))
      return hr;
   // The old surfaces must go before new ones are made, since the slots are overwritten. Bindings
   // and the viewport return to their starting values; textures, render states and shader
   // constants are kept.
   releaseSwapChainSurfaces();
   mParams = *params;
   makeSwapChainSurfaces();
   return D3D_OK;
}

HRESULT IDirect3DDevice9::BeginScene()
{
   // Logged before the check, so a nested BeginScene that is refused still shows in the log.
   // EndScene does the same.
   logCall("BeginScene");
   if (mInScene)
      return D3DERR_INVALIDCALL;
   mInScene = true;
   return D3D_OK;
}

HRESULT IDirect3DDevice9::EndScene()
{
   logCall("EndScene");
   if (!mInScene)
      return D3DERR_INVALIDCALL;
   mInScene = false;
   return D3D_OK;
}

HRESULT IDirect3DDevice9::Present(const RECT*, const RECT*, HWND, const void*)
{
   logCall("Present");
   return D3D_OK;
}

HRESULT IDirect3DDevice9::GetDeviceCaps(D3DCAPS9* caps)
{
   if (!caps)
      return D3DERR_INVALIDCALL;
   *caps = mCaps;
   return D3D_OK;
}

HRESULT IDirect3DDevice9::GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode)
{
   if (!mode || swapChain != 0)
      return D3DERR_INVALIDCALL;
   // Size and format come from the back buffer rather than from mParams, so they show the values
   // after a size of 0 or an unknown format was replaced. A windowed device reports refresh rate
   // 0.
   mode->Width = mBackBuffer->width();
   mode->Height = mBackBuffer->height();
   mode->RefreshRate = mParams.Windowed ? 0 : mParams.FullScreen_RefreshRateInHz;
   mode->Format = mBackBuffer->format();
   return D3D_OK;
}

HRESULT IDirect3DDevice9::GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE,
                                        IDirect3DSurface9** surface)
{
   if (!surface || swapChain != 0 || index != 0)
      return D3DERR_INVALIDCALL;
   *surface = mBackBuffer;
   mBackBuffer->AddRef();
   return D3D_OK;
}

HRESULT IDirect3DDevice9::GetDepthStencilSurface(IDirect3DSurface9** surface)
{
   if (!surface)
      return D3DERR_INVALIDCALL;
   *surface = mDepthStencil;
   // With nothing bound the caller gets both a null pointer and an error code, and has nothing to
   // release.
   if (!mDepthStencil)
      return D3DERR_NOTAVAILABLE;
   mDepthStencil->AddRef();
   return D3D_OK;
}

HRESULT IDirect3DDevice9::SetDepthStencilSurface(IDirect3DSurface9* surface)
{
   logCall("SetDepthStencilSurface %s", surface ? "surface" : "null");
   // The new surface gains its reference before the old one loses its own. If both are the same
   // object and this binding holds the last reference, the reverse order would destroy it in
   // between.
   if (surface)
      surface->AddRef();
   if (mDepthStencil)
      mDepthStencil->Release();
   mDepthStencil = surface;
   return D3D_OK;
}

HRESULT IDirect3DDevice9::GetRenderTarget(DWORD index, IDirect3DSurface9** surface)
{
   if (!surface || index >= 4)
      return D3DERR_INVALIDCALL;
   *surface = mRenderTargets[index];
   // An empty slot is reported as not available, with null already stored in the output.
   if (!*surface)
      return D3DERR_NOTAVAILABLE;
   (*surface)->AddRef();
   return D3D_OK;
}

HRESULT IDirect3DDevice9::SetRenderTarget(DWORD index, IDirect3DSurface9* surface)
{
   logCall("SetRenderTarget %u %s", index, surface ? "surface" : "null");
   // Target 0 is never empty.
   if (index >= 4 || (index == 0 && !surface))
      return D3DERR_INVALIDCALL;
   if (surface)
      surface->AddRef();
   if (mRenderTargets[index])
      mRenderTargets[index]->Release();
   mRenderTargets[index] = surface;
   // Binding target 0 resets the viewport to cover it, so a viewport meant for the new target has
   // to be set afterwards. Slots 1 to 3 leave the viewport alone. 'surface' cannot be null here,
   // as the check above refuses that for slot 0.
   if (index == 0)
      mViewport = {0, 0, surface->width(), surface->height(), 0.0f, 1.0f};
   return D3D_OK;
}

HRESULT IDirect3DDevice9::SetViewport(const D3DVIEWPORT9* viewport)
{
   if (!viewport)
      return D3DERR_INVALIDCALL;
   logCall("SetViewport %u %u %u %u", viewport->X, viewport->Y, viewport->Width, viewport->Height);
   mViewport = *viewport;
   return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateVertexBuffer(UINT length, DWORD usage, DWORD, D3DPOOL pool,
                                             IDirect3DVertexBuffer9** buffer, void*)
{
   if (!buffer || length == 0)
      return D3DERR_INVALIDCALL;
   // The create calls for buffers and surfaces share this order: check arguments, deliver a
   // requested failure, log, then build the object. On an early return the output pointer is left
   // untouched.
   if (failsNow("CreateVertexBuffer"))
      return E_OUTOFMEMORY;
   logCall("CreateVertexBuffer %u 0x%x %u", length, usage, UINT(pool));
   *buffer = new IDirect3DVertexBuffer9("VB", length, usage, pool, 0);
   return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            IDirect3DIndexBuffer9** buffer, void*)
{
   if (!buffer || length == 0 || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32))
      return D3DERR_INVALIDCALL;
   if (failsNow("CreateIndexBuffer"))
      return E_OUTOFMEMORY;
   logCall("CreateIndexBuffer %u 0x%x %u %u", length, usage, UINT(format), UINT(pool));
   *buffer = new IDirect3DIndexBuffer9("IB", length, usage, pool, format);
   return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE,
                                             DWORD, BOOL, IDirect3DSurface9** surface, void*)
{
   if (!surface || width == 0 || height == 0)
      return D3DERR_INVALIDCALL;
   if (failsNow("CreateRenderTarget"))
      return E_OUTOFMEMORY;
   logCall("CreateRenderTarget %u %u %u", width, height, UINT(format));
   *surface = new IDirect3DSurface9(width, height, format, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET);
   return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                                      IDirect3DSurface9** surface, void*)
{
   if (!surface || width == 0 || height == 0)
      return D3DERR_INVALIDCALL;
   if (failsNow("CreateOffscreenPlainSurface"))
      return E_OUTOFMEMORY;
   logCall("CreateOffscreenPlainSurface %u %u %u %u", width, height, UINT(format), UINT(pool));
   *surface = new IDirect3DSurface9(width, height, format, pool, 0);
   return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                                    D3DMULTISAMPLE_TYPE multisample, DWORD quality,
                                                    BOOL discard, IDirect3DSurface9** surface, void*)
{
   if (!surface || width == 0 || height == 0)
      return D3DERR_INVALIDCALL;
   if (failsNow("CreateDepthStencilSurface"))
      return E_OUTOFMEMORY;
   logCall("CreateDepthStencilSurface %u %u %u %u %u %d", width, height, UINT(format), UINT(multisample),
           quality, discard);
   *surface = new IDirect3DSurface9(width, height, format, D3DPOOL_DEFAULT, D3DUSAGE_DEPTHSTENCIL);
   return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                        D3DPOOL pool, IDirect3DTexture9** texture, void*)
{
   if (!texture || width == 0 || height == 0 || format == D3DFMT_UNKNOWN)
      return D3DERR_INVALIDCALL;
   // A requested failure of a texture call reports D3DERR_OUTOFVIDEOMEMORY, where buffers and
   // plain surfaces report E_OUTOFMEMORY. Code that handles the two differently can thus be
   // exercised on both paths.
   if (failsNow("CreateTexture"))
      return D3DERR_OUTOFVIDEOMEMORY;
   logCall("CreateTexture %u %u %u 0x%x %u %u", width, height, levels, usage, UINT(format), UINT(pool));
   *texture = new IDirect3DTexture9(width, height, levels, usage, format, pool);
   return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format,
                                            D3DPOOL pool, IDirect3DCubeTexture9** texture, void*)
{
   if (!texture || edge == 0 || format == D3DFMT_UNKNOWN)
      return D3DERR_INVALIDCALL;
   if (failsNow("CreateCubeTexture"))
      return D3DERR_OUTOFVIDEOMEMORY;
   logCall("CreateCubeTexture %u %u 0x%x %u %u", edge, levels, usage, UINT(format), UINT(pool));
   *texture = new IDirect3DCubeTexture9(edge, levels, usage, format, pool);
   return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage,
                                              D3DFORMAT format, D3DPOOL pool,
                                              IDirect3DVolumeTexture9** texture, void*)
{
   if (!texture || width == 0 || height == 0 || depth == 0 || format == D3DFMT_UNKNOWN)
      return D3DERR_INVALIDCALL;
   if (failsNow("CreateVolumeTexture"))
      return D3DERR_OUTOFVIDEOMEMORY;
   logCall("CreateVolumeTexture %u %u %u %u 0x%x %u %u", width, height, depth, levels, usage, UINT(format),
           UINT(pool));
   *texture = new IDirect3DVolumeTexture9(width, height, depth, levels, usage, format, pool);
   return D3D_OK;
}

HRESULT IDirect3DDevice9::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture)
{
   if (stage >= SamplerStages)
      return D3DERR_INVALIDCALL;
   logCall("SetTexture %u %s", stage, texture ? "texture" : "null");
   // The reference is added before the old one is dropped, so setting the texture that is already
   // bound does not destroy it.
   if (texture)
      texture->AddRef();
   if (mTextures[stage])
      mTextures[stage]->Release();
   mTextures[stage] = texture;
   return D3D_OK;
}

HRESULT IDirect3DDevice9::GetSwapChain(UINT index, IDirect3DSwapChain9** swapChain)
{
   if (!swapChain || index != 0)
      return D3DERR_INVALIDCALL;
   *swapChain = mSwapChain;
   mSwapChain->AddRef();
   return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS* params,
                                                    IDirect3DSwapChain9** swapChain)
{
   if (!params || !swapChain)
      return D3DERR_INVALIDCALL;
   if (failsNow("CreateAdditionalSwapChain"))
      return E_OUTOFMEMORY;
   logCall("CreateAdditionalSwapChain %u %u %u %d", params->BackBufferWidth, params->BackBufferHeight,
           UINT(params->BackBufferFormat), params->Windowed);
   const D3DFORMAT format =
       params->BackBufferFormat == D3DFMT_UNKNOWN ? D3DFMT_X8R8G8B8 : params->BackBufferFormat;
   IDirect3DSurface9* backBuffer = new IDirect3DSurface9(std::max<UINT>(1, params->BackBufferWidth),
                                                         std::max<UINT>(1, params->BackBufferHeight), format,
                                                         D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET);
   *swapChain = new IDirect3DSwapChain9(*params, backBuffer);
   // Hands sole ownership of the back buffer to the chain, which took its own reference in its
   // constructor. Without this release the surface would outlive the chain.
   backBuffer->Release();
   return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query)
{
   // Two query types are supported. A null output pointer is a question about support: it is
   // logged as a probe, creates nothing and can use up a requested failure like a real creation.
   if (type != D3DQUERYTYPE_EVENT && type != D3DQUERYTYPE_OCCLUSION)
      return D3DERR_NOTAVAILABLE;
   if (failsNow("CreateQuery"))
      return D3DERR_NOTAVAILABLE;
   logCall("CreateQuery %u %s", UINT(type), query ? "object" : "probe");
   if (query)
      *query = new IDirect3DQuery9(type);
   return D3D_OK;
}

namespace
{
/// The words of a well-formed token stream of a stage, up to and with its end token; empty when
/// the version is not of the stage or a comment or the stream runs past the limit of words.
std::vector<DWORD> shaderTokens(const DWORD* function, DWORD versionHigh)
{
   // The limit is 1048576 words. No length comes with the pointer, so the end token is what marks
   // the end of the stream and the limit stops the search when none turns up.
   const std::size_t limit = 1u << 20;
   // The high half of the first word names the shader stage; the low half, the version number, is
   // not checked.
   if (!function || (function[0] & 0xFFFF0000u) != versionHigh)
      return {};
   std::size_t at = 1;
   while (at < limit)
   {
      const DWORD token = function[at];
      if (token == D3DSIO_END)
         return std::vector<DWORD>(function, function + at + 1);
      // A comment's payload is skipped by its length, because its words may be any value,
      // including one equal to the end token. A comment of 3 words at index 5 continues the search
      // at index 9.
      if ((token & 0xFFFF) == D3DSIO_COMMENT)
         at += 1 + ((token & D3DSI_COMMENTSIZE_MASK) >> D3DSI_COMMENTSIZE_SHIFT);
      else
         ++at;
   }
   return {};
}
} // namespace

HRESULT IDirect3DDevice9::CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader)
{
   // A vertex shader's version word starts with 0xFFFE, so a pixel shader's stream, which starts
   // with 0xFFFF, comes back empty and is refused.
   std::vector<DWORD> tokens = shaderTokens(function, 0xFFFE0000u);
   // Written for valid and invalid streams alike, before any return. A failure requested through
   // failNext therefore logs "ok" here although the call then fails.
   logCall("CreateVertexShader %s", tokens.empty() ? "invalid" : "ok");
   if (tokens.empty() || !shader)
      return D3DERR_INVALIDCALL;
   if (failsNow("CreateVertexShader"))
      return E_OUTOFMEMORY;
   *shader = new IDirect3DVertexShader9(std::move(tokens));
   return D3D_OK;
}

HRESULT IDirect3DDevice9::CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader)
{
   std::vector<DWORD> tokens = shaderTokens(function, 0xFFFF0000u);
   logCall("CreatePixelShader %s", tokens.empty() ? "invalid" : "ok");
   if (tokens.empty() || !shader)
      return D3DERR_INVALIDCALL;
   if (failsNow("CreatePixelShader"))
      return E_OUTOFMEMORY;
   *shader = new IDirect3DPixelShader9(std::move(tokens));
   return D3D_OK;
}

HRESULT IDirect3DDevice9::SetVertexShader(IDirect3DVertexShader9* shader)
{
   logCall("SetVertexShader %s", shader ? "shader" : "null");
   return D3D_OK;
}

HRESULT IDirect3DDevice9::SetPixelShader(IDirect3DPixelShader9* shader)
{
   logCall("SetPixelShader %s", shader ? "shader" : "null");
   return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                                  IDirect3DVertexDeclaration9** declaration)
{
   if (!elements || !declaration)
      return D3DERR_INVALIDCALL;
   std::vector<D3DVERTEXELEMENT9> list;
   std::string text;
   // Stream 0xFF marks the end of the list; the terminator itself is not stored. Up to 64 elements
   // on streams 0 to 15 are accepted.
   for (UINT i = 0; elements[i].Stream != 0xFF; ++i)
   {
      if (i >= 64 || elements[i].Stream > 15)
         return D3DERR_INVALIDCALL;
      list.push_back(elements[i]);
      char entry[64];
      // Each element becomes stream/offset/type/usage/index in the log, for example " 0/12/2/3/0",
      // so a declaration's layout can be checked from its text.
      std::snprintf(entry, sizeof(entry), " %u/%u/%u/%u/%u", elements[i].Stream, elements[i].Offset,
                    elements[i].Type, elements[i].Usage, elements[i].UsageIndex);
      text += entry;
   }
   logCall("CreateVertexDeclaration%s", text.c_str());
   *declaration = new IDirect3DVertexDeclaration9(std::move(list));
   return D3D_OK;
}

HRESULT IDirect3DDevice9::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration)
{
   logCall("SetVertexDeclaration %s", declaration ? "declaration" : "null");
   return D3D_OK;
}

HRESULT IDirect3DDevice9::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
   if (state >= RenderStateCount)
      return D3DERR_INVALIDCALL;
   // Every accepted call is logged, including one that sets the value already held, so redundant
   // state changes can be counted.
   logCall("SetRenderState %u %u", state, value);
   mRenderStates[state] = value;
   return D3D_OK;
}

HRESULT IDirect3DDevice9::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE state, DWORD value)
{
   if (sampler >= SamplerStages || state >= SamplerStateCount)
      return D3DERR_INVALIDCALL;
   logCall("SetSamplerState %u %u %u", sampler, state, value);
   // States lie in one row per sampler; samplerState reads with the same formula, so the two must
   // change together.
   mSamplerStates[sampler * SamplerStateCount + state] = value;
   return D3D_OK;
}

DWORD IDirect3DDevice9::renderState(D3DRENDERSTATETYPE state) const
{
   return state < RenderStateCount ? mRenderStates[state] : 0;
}

DWORD IDirect3DDevice9::samplerState(DWORD sampler, D3DSAMPLERSTATETYPE state) const
{
   return sampler < SamplerStages && state < SamplerStateCount
              ? mSamplerStates[sampler * SamplerStateCount + state]
              : 0;
}

HRESULT IDirect3DDevice9::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset,
                                          UINT stride)
{
   if (stream >= 4)
      return D3DERR_INVALIDCALL;
   logCall("SetStreamSource %u %s %u %u", stream, buffer ? "buffer" : "null", offset, stride);
   // Stream 0 is the one remembered, because noteDrawnPositions reads its vertices. The other
   // streams are just logged.
   if (stream == 0)
   {
      mStream0 = buffer;
      mStream0Offset = offset;
      mStream0Stride = stride;
   }
   return D3D_OK;
}

HRESULT IDirect3DDevice9::SetStreamSourceFreq(UINT stream, UINT frequency)
{
   if (stream >= 4)
      return D3DERR_INVALIDCALL;
   logCall("SetStreamSourceFreq %u 0x%x", stream, frequency);
   return D3D_OK;
}

HRESULT IDirect3DDevice9::SetIndices(IDirect3DIndexBuffer9* buffer)
{
   logCall("SetIndices %s", buffer ? "buffer" : "null");
   return D3D_OK;
}

namespace
{
/// Four values per register; a range outside the registers is refused.
template<class T>
HRESULT storeConstants(const char* name, std::vector<T>& store, UINT start, const T* data, UINT count)
{
   // The store's size gives the number of registers. The integer stores hold 64 values, so 16
   // registers: start 14 with count 2 fits, count 3 is refused. Checking 'start' first keeps the
   // subtraction from wrapping.
   if (!data || start > store.size() / 4 || count > store.size() / 4 - start)
      return D3DERR_INVALIDCALL;
   logCall("%s %u %u", name, start, count);
   std::memcpy(store.data() + std::size_t(start) * 4, data, std::size_t(count) * 4 * sizeof(T));
   return D3D_OK;
}
} // namespace

HRESULT IDirect3DDevice9::SetVertexShaderConstantF(UINT start, const float* data, UINT count)
{
   return storeConstants("SetVertexShaderConstantF", mVertexConstF, start, data, count);
}

HRESULT IDirect3DDevice9::SetPixelShaderConstantF(UINT start, const float* data, UINT count)
{
   return storeConstants("SetPixelShaderConstantF", mPixelConstF, start, data, count);
}

HRESULT IDirect3DDevice9::SetVertexShaderConstantI(UINT start, const int* data, UINT count)
{
   return storeConstants("SetVertexShaderConstantI", mVertexConstI, start, data, count);
}

HRESULT IDirect3DDevice9::SetPixelShaderConstantI(UINT start, const int* data, UINT count)
{
   return storeConstants("SetPixelShaderConstantI", mPixelConstI, start, data, count);
}

HRESULT IDirect3DDevice9::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount)
{
   logCall("DrawPrimitive %u %u %u", UINT(type), startVertex, primitiveCount);
   noteDrawnPositions(type, startVertex, primitiveCount);
   return D3D_OK;
}

// Turns the primitive count into a vertex count and copies the first two floats of each vertex
// from stream 0. The vertex declaration is not consulted, so the values are positions just when x
// and y lead the vertex.
void IDirect3DDevice9::noteDrawnPositions(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount)
{
   std::vector<std::pair<float, float>>& positions = config().drawnPositions;
   // Cleared before anything can return, so a draw with an unknown type or without a usable stream
   // leaves an empty list and not that of an earlier draw.
   positions.clear();
   UINT count = 0;
   switch (type)
   {
   case D3DPT_POINTLIST:
      count = primitiveCount;
      break;
   case D3DPT_LINELIST:
      count = primitiveCount * 2;
      break;
   case D3DPT_LINESTRIP:
      count = primitiveCount + 1;
      break;
   case D3DPT_TRIANGLELIST:
      count = primitiveCount * 3;
      break;
   // A strip or fan uses two vertices to start and one more per triangle, so 4 triangles take 6
   // vertices, against 12 in a list.
   case D3DPT_TRIANGLESTRIP:
   case D3DPT_TRIANGLEFAN:
      count = primitiveCount + 2;
      break;
   default:
      return;
   }
   // A stride under 8 bytes cannot hold two floats per vertex, so nothing is recorded.
   if (!mStream0 || mStream0Stride < 2 * sizeof(float))
      return;
   for (UINT i = 0; i < count; i++)
   {
      const std::size_t at = std::size_t(mStream0Offset) + std::size_t(startVertex + i) * mStream0Stride;
      // Stops at the first vertex that would reach past the buffer; the positions gathered before
      // it stay in the list.
      if (at + 2 * sizeof(float) > mStream0->length())
         return;
      float xy[2];
      std::memcpy(xy, mStream0->bytes() + at, sizeof(xy));
      positions.emplace_back(xy[0], xy[1]);
   }
}

HRESULT IDirect3DDevice9::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int baseVertex, UINT minIndex,
                                               UINT vertexCount, UINT startIndex, UINT primitiveCount)
{
   // Indexed draws are logged but leave the recorded positions as the last DrawPrimitive set them.
   logCall("DrawIndexedPrimitive %u %d %u %u %u %u", UINT(type), baseVertex, minIndex, vertexCount,
           startIndex, primitiveCount);
   return D3D_OK;
}

HRESULT IDirect3DDevice9::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                                DWORD stencil)
{
   if (count != 0 && !rects)
      return D3DERR_INVALIDCALL;
   logCall("Clear %u 0x%x 0x%08x %g %u", count, flags, color, double(z), stencil);
   IDirect3DSurface9* target = mRenderTargets[0];
   // Colour is filled on target 0. Depth and stencil values appear in the log entry but change no
   // surface.
   if (!(flags & D3DCLEAR_TARGET) || !target)
      return D3D_OK;
   std::uint8_t packed[4];
   // A target format packColor does not know keeps its pixels, and the call still succeeds.
   if (!packColor(target->format(), color, packed))
      return D3D_OK;
   // Turns the viewport's origin and size into edges, the form the clipping works with.
   const RECT viewport = {std::int32_t(mViewport.X), std::int32_t(mViewport.Y),
                          std::int32_t(mViewport.X + mViewport.Width),
                          std::int32_t(mViewport.Y + mViewport.Height)};
   auto fill = [&](const RECT& wanted)
   {
      RECT area;
      // Each rectangle is cut to the viewport first and then to the surface. With a viewport from
      // 10 to 50 on both axes, a rectangle from 0 to 20 fills 10 to 19.
      RECT inViewport = {std::max(wanted.left, viewport.left), std::max(wanted.top, viewport.top),
                         std::min(wanted.right, viewport.right), std::min(wanted.bottom, viewport.bottom)};
      if (!clipToSurface(&inViewport, *target, area))
         return;
      const UINT bpp = target->bytesPerPixel();
      for (std::int32_t y = area.top; y < area.bottom; ++y)
      {
         std::uint8_t* row = target->bits() + std::size_t(y) * target->pitch();
         for (std::int32_t x = area.left; x < area.right; ++x)
            std::memcpy(row + std::size_t(x) * bpp, packed, bpp);
      }
   };
   // No rectangles means the full viewport, not the full target; pixels outside the viewport keep
   // their values.
   if (count == 0)
      fill(viewport);
   for (DWORD i = 0; i < count; ++i)
      fill({rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2});
   return D3D_OK;
}

HRESULT IDirect3DDevice9::StretchRect(IDirect3DSurface9* source, const RECT* sourceRect,
                                      IDirect3DSurface9* dest, const RECT* destRect,
                                      D3DTEXTUREFILTERTYPE filter)
{
   // Source and destination must be different surfaces, so the copy loop never reads pixels it has
   // just written. Block formats are refused because the loop addresses single pixels.
   if (!source || !dest || source == dest || !sameLayout(source->format(), dest->format()) ||
       blockSize(source->format()))
      return D3DERR_INVALIDCALL;
   RECT from, to;
   if (!clipToSurface(sourceRect, *source, from) || !clipToSurface(destRect, *dest, to))
      return D3DERR_INVALIDCALL;
   logCall("StretchRect %d %d %d %d -> %d %d %d %d %u", from.left, from.top, from.right, from.bottom, to.left,
           to.top, to.right, to.bottom, UINT(filter));
   // One pixel size serves both surfaces, since sameLayout lets through equal formats or two
   // 32-bit ones. Bytes are copied unchanged, alpha included.
   const UINT bpp = source->bytesPerPixel();
   const std::int64_t fromWidth = from.right - from.left, fromHeight = from.bottom - from.top;
   const std::int64_t toWidth = to.right - to.left, toHeight = to.bottom - to.top;
   for (std::int64_t y = 0; y < toHeight; ++y)
   {
      // Nearest-pixel scaling with rounding down, the same on both axes: 4 pixels stretched to 8
      // read columns 0, 0, 1, 1, 2, 2, 3, 3, and 8 shrunk to 4 read 0, 2, 4, 6. The filter is
      // logged but does not affect this.
      const std::int64_t sy = from.top + y * fromHeight / toHeight;
      for (std::int64_t x = 0; x < toWidth; ++x)
      {
         const std::int64_t sx = from.left + x * fromWidth / toWidth;
         std::memcpy(dest->bits() + std::size_t(to.top + y) * dest->pitch() + std::size_t(to.left + x) * bpp,
                     source->bits() + std::size_t(sy) * source->pitch() + std::size_t(sx) * bpp, bpp);
      }
   }
   return D3D_OK;
}

HRESULT IDirect3DDevice9::GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* dest)
{
   // Equal size and format also mean equal pitch and row count, because the surface constructor
   // derives both from them. That is what allows the single copy of the full storage below.
   if (!renderTarget || !dest || renderTarget->width() != dest->width() ||
       renderTarget->height() != dest->height() || renderTarget->format() != dest->format())
      return D3DERR_INVALIDCALL;
   logCall("GetRenderTargetData %u %u", dest->width(), dest->height());
   std::memcpy(dest->bits(), renderTarget->bits(), std::size_t(dest->pitch()) * dest->rows());
   return D3D_OK;
}

// --- the Direct3D object -------------------------------------------------------------------------

UINT IDirect3D9::GetAdapterCount()
{
   return UINT(config().adapters.size());
}

HRESULT IDirect3D9::GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* identifier)
{
   const D3D9Standin::AdapterConfig* found = adapterAt(adapter);
   if (!found || !identifier)
      return D3DERR_INVALIDCALL;
   *identifier = D3DADAPTER_IDENTIFIER9();
   // snprintf cuts a long description to the field and still terminates it.
   std::snprintf(identifier->Description, sizeof(identifier->Description), "%s", found->description.c_str());
   std::snprintf(identifier->Driver, sizeof(identifier->Driver), "%s", "korvex_d3d9");
   // Display names count from 1, so adapter 0 is DISPLAY1.
   std::snprintf(identifier->DeviceName, sizeof(identifier->DeviceName), "\\\\.\\DISPLAY%u", adapter + 1);
   return D3D_OK;
}

HRESULT IDirect3D9::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps)
{
   const D3D9Standin::AdapterConfig* found = adapterAt(adapter);
   if (!found || !caps)
      return D3DERR_INVALIDCALL;
   *caps = found->caps;
   // The configured caps are a template; index and device type are overwritten to match what was
   // asked for.
   caps->AdapterOrdinal = adapter;
   caps->DeviceType = type;
   return D3D_OK;
}

UINT IDirect3D9::GetAdapterModeCount(UINT adapter, D3DFORMAT format)
{
   const std::vector<D3DDISPLAYMODE>* modes = modesFor(adapter, format);
   return modes ? UINT(modes->size()) : 0;
}

HRESULT IDirect3D9::EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* out)
{
   const std::vector<D3DDISPLAYMODE>* modes = modesFor(adapter, format);
   if (!modes || !out || mode >= modes->size())
      return D3DERR_INVALIDCALL;
   *out = (*modes)[mode];
   // The mode reports the requested format, whatever format the configured entry carries.
   out->Format = format;
   return D3D_OK;
}

HRESULT IDirect3D9::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode)
{
   const D3D9Standin::AdapterConfig* found = adapterAt(adapter);
   if (!found || !mode)
      return D3DERR_INVALIDCALL;
   *mode = found->desktop;
   return D3D_OK;
}

HRESULT IDirect3D9::CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE, D3DFORMAT, BOOL,
                                               D3DMULTISAMPLE_TYPE multisample, DWORD* qualityLevels)
{
   const D3D9Standin::AdapterConfig* found = adapterAt(adapter);
   if (!found)
      return D3DERR_INVALIDCALL;
   // No multisampling is available on every adapter with one level. All other types share the
   // adapter's one configured number, and 0 makes them unavailable; the count is written out in
   // that case too.
   const DWORD levels = multisample == D3DMULTISAMPLE_NONE ? 1 : found->multisampleLevels;
   if (qualityLevels)
      *qualityLevels = levels;
   return levels > 0 ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT IDirect3D9::CheckDeviceFormat(UINT adapter, D3DDEVTYPE, D3DFORMAT, DWORD usage, DWORD,
                                      D3DFORMAT checkFormat)
{
   if (!adapterAt(adapter))
      return D3DERR_INVALIDCALL;
   return config().formatCheck ? config().formatCheck(usage, checkFormat) : D3D_OK;
}

HRESULT IDirect3D9::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND, DWORD behaviour,
                                 D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device)
{
   const D3D9Standin::AdapterConfig* found = adapterAt(adapter);
   if (!found || !params || !device)
      return D3DERR_INVALIDCALL;
   // Taken after the argument checks, so a call with a bad adapter or null pointer leaves the
   // script as it is. A scripted failure is logged with its code.
   const HRESULT hr = nextScripted(config().createDeviceResults);
   logCall("CreateDevice %u %u 0x%x %u %u %d -> %d", adapter, UINT(type), behaviour, params->BackBufferWidth,
           params->BackBufferHeight, params->Windowed, hr);
   *device = nullptr;
   if (FAILED(hr))
      return hr;
   // A copy, so filling in the index and type does not alter the adapter's configuration.
   D3DCAPS9 caps = found->caps;
   caps.AdapterOrdinal = adapter;
   caps.DeviceType = type;
   *device = new IDirect3DDevice9(adapter, *params, caps, behaviour);
   return D3D_OK;
}

IDirect3D9* Direct3DCreate9(UINT sdkVersion)
{
   // A null result stands for a failed start, either requested through setCreateFails or caused by
   // an SDK version that differs from the header's.
   if (config().createFails || sdkVersion != D3D_SDK_VERSION)
      return nullptr;
   return new IDirect3D9();
}

namespace
{
std::string narrow(const char16_t* name)
{
   std::string text;
   // Units from 0x80 up become '?', so a character stored as two units gives two of them. A null
   // name gives an empty text.
   for (; name && *name; ++name)
      text += *name < 0x80 ? char(*name) : '?';
   return text;
}
} // namespace

void D3DPERF_BeginEvent(D3DCOLOR color, const char16_t* name)
{
   logCall("D3DPERF_BeginEvent 0x%08x %s", color, narrow(name).c_str());
}

void D3DPERF_SetMarker(D3DCOLOR color, const char16_t* name)
{
   logCall("D3DPERF_SetMarker 0x%08x %s", color, narrow(name).c_str());
}

int D3DPERF_EndEvent()
{
   logCall("D3DPERF_EndEvent");
   return 0;
}

// --- configuration -------------------------------------------------------------------------------

namespace D3D9Standin
{
// The defaults describe an adapter with shader model 3.0, 8192 texture limits, one 16-bit mode and
// two 32-bit ones. A caller changes the fields it cares about and passes the result to addAdapter.
AdapterConfig::AdapterConfig()
{
   caps.PixelShaderVersion = d3dShaderVersion(3, 0);
   caps.VertexShaderVersion = d3dShaderVersion(3, 0);
   caps.PS20Caps.NumTemps = 32;
   caps.MaxSimultaneousTextures = 8;
   caps.NumSimultaneousRTs = 4;
   caps.MaxTextureWidth = 8192;
   caps.MaxTextureHeight = 8192;
   caps.MaxTextureBlendStages = 8;
   modes16 = {{800, 600, 60, D3DFMT_R5G6B5}};
   modes32 = {{800, 600, 60, D3DFMT_X8R8G8B8}, {1024, 768, 60, D3DFMT_X8R8G8B8}};
}

void resetAll()
{
   // Objects made before the reset still count themselves out when they are destroyed. With 3
   // alive and the count zeroed, the next release would wrap the unsigned number. Adapters are
   // dropped as well, so they must be added again before a device can be created.
   const UINT live = config().liveObjects;
   config() = Configuration();
   config().liveObjects = live;
}

void addAdapter(const AdapterConfig& adapter)
{
   // The order of adding sets the adapter indices, starting at 0.
   config().adapters.push_back(adapter);
}

void setCreateFails(bool fails)
{
   config().createFails = fails;
}

void scriptCreateDevice(const std::vector<HRESULT>& results)
{
   // Replaces what is left of an earlier script instead of adding to it; the other two script
   // functions do the same.
   config().createDeviceResults.assign(results.begin(), results.end());
}

void scriptCooperativeLevel(const std::vector<HRESULT>& results)
{
   config().cooperativeResults.assign(results.begin(), results.end());
}

void scriptReset(const std::vector<HRESULT>& results)
{
   config().resetResults.assign(results.begin(), results.end());
}

void setQueryPolls(UINT polls)
{
   config().queryPolls = polls;
}

void setQueryDeviceLost(bool lost)
{
   config().queryDeviceLost = lost;
}

void setOcclusionPixels(DWORD pixels)
{
   config().occlusionPixels = pixels;
}

void setFormatCheck(std::function<HRESULT(DWORD, D3DFORMAT)> check)
{
   config().formatCheck = std::move(check);
}

void failNext(const std::string& call, UINT count)
{
   // Sets the number of failures rather than adding to it, so 0 cancels a request. The name must
   // match the text passed to failsNow, such as "CreateTexture"; another name is stored without
   // effect.
   config().failures[call] = count;
}

const std::vector<std::string>& callLog()
{
   // A reference to the live log: it grows with later calls and is emptied by clearCallLog and
   // resetAll, so copy it to compare before and after.
   return config().log;
}

void clearCallLog()
{
   config().log.clear();
   config().drawnPositions.clear();
}

const std::vector<std::pair<float, float>>& lastDrawnPositions()
{
   return config().drawnPositions;
}

// Returns copies in call order. A prefix can match several calls: "Lock" finds LockRect, LockBox
// and both buffer locks, so add a space or more of the name to narrow it.
std::vector<std::string> callsStartingWith(const std::string& prefix)
{
   std::vector<std::string> found;
   for (const std::string& entry : config().log)
   {
      if (entry.compare(0, prefix.size(), prefix) == 0)
         found.push_back(entry);
   }
   return found;
}

void appendToLog(const std::string& entry)
{
   // Puts the caller's own markers in sequence with the API calls; the entry is stored whole,
   // without logCall's length limit.
   config().log.push_back(entry);
}

UINT liveObjects()
{
   return config().liveObjects;
}

UINT bytesPerPixel(D3DFORMAT format)
{
   // Block formats and others not listed give 0. Surfaces and volumes raise that to 1, so a new
   // format has to be added here before its pixels are addressed at their true size.
   switch (format)
   {
   case D3DFMT_A8:
   case D3DFMT_L8:
   case D3DFMT_A4L4:
      return 1;
   case D3DFMT_R5G6B5:
   case D3DFMT_X1R5G5B5:
   case D3DFMT_A1R5G5B5:
   case D3DFMT_A8L8:
   case D3DFMT_L16:
   case D3DFMT_R16F:
   case D3DFMT_D16:
      return 2;
   case D3DFMT_R8G8B8:
      return 3;
   case D3DFMT_A8R8G8B8:
   case D3DFMT_X8R8G8B8:
   case D3DFMT_G16R16:
   case D3DFMT_A2R10G10B10:
   case D3DFMT_G16R16F:
   case D3DFMT_R32F:
   case D3DFMT_D32:
   case D3DFMT_D24S8:
   case D3DFMT_D24X8:
   case D3DFMT_D24FS8:
      return 4;
   case D3DFMT_A16B16G16R16:
   case D3DFMT_A16B16G16R16F:
      return 8;
   case D3DFMT_A32B32G32R32F:
      return 16;
   default:
      return 0;
   }
}
} // namespace D3D9Standin
