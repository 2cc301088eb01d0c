#pragma once

// The Direct3D 9 interfaces the engine's Direct3D 9 back-end calls, kept in memory. Objects are
// reference counted; buffers, surfaces and textures own byte arrays and hand out real pointers and
// pitches; Clear fills colour surfaces, StretchRect and GetRenderTargetData copy bytes (nearest
// scaling); draws are recorded, never rasterised. Every call that changes state or moves data goes
// into one ordered call log beside the current state, so tests assert on what the back-end asked.
//
// Adapters are configured, not discovered: an ordinary run sees none. Tests add an adapter, script
// the results of CreateDevice, TestCooperativeLevel and Reset, and choose how many polls a query
// needs through d3d9Control.h.

#include <cstdint>

#include <utility>
#include <vector>

typedef std::int32_t HRESULT;
typedef std::uint32_t DWORD;
typedef std::uint32_t UINT;
typedef std::uint32_t D3DCOLOR;
typedef std::int32_t BOOL;
typedef void* HWND;

// --- results -------------------------------------------------------------------------------------

enum : HRESULT
{
   S_OK = 0,
   D3D_OK = 0,
   S_FALSE = 1,
   E_FAIL = -0x7000,
   E_OUTOFMEMORY = -0x7001,
   E_NOINTERFACE = -0x7002,
   D3DERR_INVALIDCALL = -0x7100,
   D3DERR_NOTAVAILABLE = -0x7101,
   D3DERR_OUTOFVIDEOMEMORY = -0x7102,
   D3DERR_DEVICELOST = -0x7103,
   D3DERR_DEVICENOTRESET = -0x7104,
   D3DERR_WASSTILLDRAWING = -0x7105,
};

inline bool FAILED(HRESULT hr)
{
   return hr < 0;
}
inline bool SUCCEEDED(HRESULT hr)
{
   return hr >= 0;
}

#define D3D_SDK_VERSION 32

// --- enumerations --------------------------------------------------------------------------------

constexpr DWORD d3dFourCC(char a, char b, char c, char d)
{
   return DWORD(std::uint8_t(a)) | (DWORD(std::uint8_t(b)) << 8) | (DWORD(std::uint8_t(c)) << 16) |
          (DWORD(std::uint8_t(d)) << 24);
}

enum D3DFORMAT : DWORD
{
   D3DFMT_UNKNOWN = 0,
   D3DFMT_R8G8B8 = 20,
   D3DFMT_A8R8G8B8 = 21,
   D3DFMT_X8R8G8B8 = 22,
   D3DFMT_R5G6B5 = 23,
   D3DFMT_X1R5G5B5 = 24,
   D3DFMT_A1R5G5B5 = 25,
   D3DFMT_A8 = 28,
   D3DFMT_G16R16 = 34,
   D3DFMT_A2R10G10B10 = 35,
   D3DFMT_A16B16G16R16 = 36,
   D3DFMT_L8 = 50,
   D3DFMT_A8L8 = 51,
   D3DFMT_A4L4 = 52,
   D3DFMT_D32 = 71,
   D3DFMT_D24S8 = 75,
   D3DFMT_D24X8 = 77,
   D3DFMT_D16 = 80,
   D3DFMT_L16 = 81,
   D3DFMT_D24FS8 = 83,
   D3DFMT_INDEX16 = 101,
   D3DFMT_INDEX32 = 102,
   D3DFMT_R16F = 111,
   D3DFMT_G16R16F = 112,
   D3DFMT_A16B16G16R16F = 113,
   D3DFMT_R32F = 114,
   D3DFMT_A32B32G32R32F = 116,
   D3DFMT_DXT1 = d3dFourCC('D', 'X', 'T', '1'),
   D3DFMT_DXT2 = d3dFourCC('D', 'X', 'T', '2'),
   D3DFMT_DXT3 = d3dFourCC('D', 'X', 'T', '3'),
   D3DFMT_DXT4 = d3dFourCC('D', 'X', 'T', '4'),
   D3DFMT_DXT5 = d3dFourCC('D', 'X', 'T', '5'),
};

enum D3DDEVTYPE : DWORD
{
   D3DDEVTYPE_HAL = 1,
   D3DDEVTYPE_REF = 2,
};

enum D3DPOOL : DWORD
{
   D3DPOOL_DEFAULT = 0,
   D3DPOOL_MANAGED = 1,
   D3DPOOL_SYSTEMMEM = 2,
};

enum : DWORD
{
   D3DUSAGE_RENDERTARGET = 0x1,
   D3DUSAGE_DEPTHSTENCIL = 0x2,
   D3DUSAGE_DYNAMIC = 0x200,
   D3DUSAGE_WRITEONLY = 0x8,
   D3DUSAGE_AUTOGENMIPMAP = 0x400,
   D3DUSAGE_QUERY_FILTER = 0x20000,
   D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING = 0x80000,
};

enum : DWORD
{
   D3DLOCK_READONLY = 0x10,
   D3DLOCK_DISCARD = 0x2000,
   D3DLOCK_NOOVERWRITE = 0x1000,
};

enum : DWORD
{
   D3DCREATE_FPU_PRESERVE = 0x2,
   D3DCREATE_MULTITHREADED = 0x4,
   D3DCREATE_PUREDEVICE = 0x10,
   D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20,
   D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40,
   D3DCREATE_MIXED_VERTEXPROCESSING = 0x80,
};

enum : DWORD
{
   D3DCLEAR_TARGET = 0x1,
   D3DCLEAR_ZBUFFER = 0x2,
   D3DCLEAR_STENCIL = 0x4,
};

enum D3DMULTISAMPLE_TYPE : DWORD
{
   D3DMULTISAMPLE_NONE = 0,
   D3DMULTISAMPLE_NONMASKABLE = 1,
};

enum D3DSWAPEFFECT : DWORD
{
   D3DSWAPEFFECT_DISCARD = 1,
   D3DSWAPEFFECT_FLIP = 2,
   D3DSWAPEFFECT_COPY = 3,
};

enum : DWORD
{
   D3DPRESENT_INTERVAL_DEFAULT = 0,
   D3DPRESENT_INTERVAL_ONE = 1,
   D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000u,
};

enum D3DBACKBUFFER_TYPE : DWORD
{
   D3DBACKBUFFER_TYPE_MONO = 0,
};

/// Stream frequency flags: stream 0 is indexed geometry, the others are per instance.
enum : DWORD
{
   D3DSTREAMSOURCE_INDEXEDDATA = 0x40000000u,
   D3DSTREAMSOURCE_INSTANCEDATA = 0x80000000u,
};

/// The six faces of a cube texture, in this order.
enum D3DCUBEMAP_FACES : DWORD
{
   D3DCUBEMAP_FACE_POSITIVE_X = 0,
   D3DCUBEMAP_FACE_NEGATIVE_X = 1,
   D3DCUBEMAP_FACE_POSITIVE_Y = 2,
   D3DCUBEMAP_FACE_NEGATIVE_Y = 3,
   D3DCUBEMAP_FACE_POSITIVE_Z = 4,
   D3DCUBEMAP_FACE_NEGATIVE_Z = 5,
};

enum D3DRESOURCETYPE : DWORD
{
   D3DRTYPE_SURFACE = 1,
   D3DRTYPE_TEXTURE = 3,
   D3DRTYPE_VOLUMETEXTURE = 4,
   D3DRTYPE_CUBETEXTURE = 5,
};

/// Capability bits of D3DCAPS9.
enum : DWORD
{
   D3DCAPS2_CANAUTOGENMIPMAP = 0x40000000,
   D3DTEXOPCAPS_SUBTRACT = 0x200,
   D3DTEXOPCAPS_LERP = 0x2000000,
   D3DPMISCCAPS_TSSARGTEMP = 0x400,
};

enum D3DQUERYTYPE : DWORD
{
   D3DQUERYTYPE_EVENT = 8,
   D3DQUERYTYPE_OCCLUSION = 9,
};

enum : DWORD
{
   D3DISSUE_END = 0x1,
   D3DISSUE_BEGIN = 0x2,
   D3DGETDATA_FLUSH = 0x1,
};

enum D3DPRIMITIVETYPE : DWORD
{
   D3DPT_POINTLIST = 1,
   D3DPT_LINELIST = 2,
   D3DPT_LINESTRIP = 3,
   D3DPT_TRIANGLELIST = 4,
   D3DPT_TRIANGLESTRIP = 5,
   D3DPT_TRIANGLEFAN = 6,
};

enum D3DDECLTYPE : DWORD
{
   D3DDECLTYPE_FLOAT1 = 0,
   D3DDECLTYPE_FLOAT2 = 1,
   D3DDECLTYPE_FLOAT3 = 2,
   D3DDECLTYPE_FLOAT4 = 3,
   D3DDECLTYPE_D3DCOLOR = 4,
   D3DDECLTYPE_UBYTE4 = 5,
   D3DDECLTYPE_UNUSED = 17,
};

enum D3DDECLMETHOD : std::uint8_t
{
   D3DDECLMETHOD_DEFAULT = 0,
};

enum D3DDECLUSAGE : std::uint8_t
{
   D3DDECLUSAGE_POSITION = 0,
   D3DDECLUSAGE_BLENDWEIGHT = 1,
   D3DDECLUSAGE_BLENDINDICES = 2,
   D3DDECLUSAGE_NORMAL = 3,
   D3DDECLUSAGE_TEXCOORD = 5,
   D3DDECLUSAGE_TANGENT = 6,
   D3DDECLUSAGE_BINORMAL = 7,
   D3DDECLUSAGE_COLOR = 10,
};

/// One element of a vertex declaration; a list ends with an element of stream 0xFF and type UNUSED.
struct D3DVERTEXELEMENT9
{
   std::uint16_t Stream;
   std::uint16_t Offset;
   std::uint8_t Type;
   std::uint8_t Method;
   std::uint8_t Usage;
   std::uint8_t UsageIndex;
};

#define D3DDECL_END()                                                                                        \
   {                                                                                                         \
      0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0                                                                   \
   }

/// Values of the sampler states are their numbers 1 to 13; render states are passed as numbers too.
typedef DWORD D3DSAMPLERSTATETYPE;
typedef DWORD D3DRENDERSTATETYPE;

enum : DWORD
{
   D3DRS_ZENABLE = 7,
   D3DRS_FILLMODE = 8,
   D3DRS_ZWRITEENABLE = 14,
   D3DRS_ALPHATESTENABLE = 15,
   D3DRS_SRCBLEND = 19,
   D3DRS_DESTBLEND = 20,
   D3DRS_CULLMODE = 22,
   D3DRS_ZFUNC = 23,
   D3DRS_ALPHAREF = 24,
   D3DRS_ALPHAFUNC = 25,
   D3DRS_ALPHABLENDENABLE = 27,
   D3DRS_STENCILENABLE = 52,
   D3DRS_STENCILFAIL = 53,
   D3DRS_STENCILZFAIL = 54,
   D3DRS_STENCILPASS = 55,
   D3DRS_STENCILFUNC = 56,
   D3DRS_STENCILREF = 57,
   D3DRS_STENCILMASK = 58,
   D3DRS_STENCILWRITEMASK = 59,
   D3DRS_COLORWRITEENABLE = 168,
   D3DRS_BLENDOP = 171,
   D3DRS_SLOPESCALEDEPTHBIAS = 175,
   D3DRS_SRGBWRITEENABLE = 194,
   D3DRS_DEPTHBIAS = 195,
   D3DRS_SEPARATEALPHABLENDENABLE = 206,
   D3DRS_SRCBLENDALPHA = 207,
   D3DRS_DESTBLENDALPHA = 208,
   D3DRS_BLENDOPALPHA = 209,
};

enum D3DTEXTUREFILTERTYPE : DWORD
{
   D3DTEXF_NONE = 0,
   D3DTEXF_POINT = 1,
   D3DTEXF_LINEAR = 2,
};

/// The version token of a shader stage: major in the second byte, minor in the first.
constexpr DWORD d3dShaderVersion(DWORD major, DWORD minor)
{
   return 0xFFFF0000u | (major << 8) | minor;
}
/// The version token that opens a vertex shader's token stream (pixel shaders use the one above).
constexpr DWORD d3dVertexShaderVersion(DWORD major, DWORD minor)
{
   return 0xFFFE0000u | (major << 8) | minor;
}

/// Tokens of a shader's token stream: the end, and a comment (its length in words in bits 16-30).
enum : DWORD
{
   D3DSIO_END = 0x0000FFFF,
   D3DSIO_COMMENT = 0x0000FFFE,
   D3DSI_COMMENTSIZE_MASK = 0x7FFF0000,
   D3DSI_COMMENTSIZE_SHIFT = 16,
};

// --- records -------------------------------------------------------------------------------------

struct D3DPSHADERCAPS2_0
{
   DWORD Caps = 0;
   int DynamicFlowControlDepth = 0;
   int NumTemps = 0;
   int StaticFlowControlDepth = 0;
   int NumInstructionSlots = 0;
};

struct D3DCAPS9
{
   D3DDEVTYPE DeviceType = D3DDEVTYPE_HAL;
   UINT AdapterOrdinal = 0;
   DWORD Caps2 = 0;
   DWORD PrimitiveMiscCaps = 0;
   DWORD TextureOpCaps = 0;
   DWORD MaxTextureWidth = 0;
   DWORD MaxTextureHeight = 0;
   DWORD MaxTextureBlendStages = 0;
   DWORD MaxSimultaneousTextures = 0;
   DWORD VertexShaderVersion = 0;
   DWORD PixelShaderVersion = 0;
   DWORD NumSimultaneousRTs = 0;
   D3DPSHADERCAPS2_0 PS20Caps;
};

struct D3DADAPTER_IDENTIFIER9
{
   char Driver[512] = {};
   char Description[512] = {};
   char DeviceName[32] = {};
};

struct D3DDISPLAYMODE
{
   UINT Width = 0;
   UINT Height = 0;
   UINT RefreshRate = 0;
   D3DFORMAT Format = D3DFMT_UNKNOWN;
};

struct D3DPRESENT_PARAMETERS
{
   UINT BackBufferWidth = 0;
   UINT BackBufferHeight = 0;
   D3DFORMAT BackBufferFormat = D3DFMT_UNKNOWN;
   UINT BackBufferCount = 0;
   D3DMULTISAMPLE_TYPE MultiSampleType = D3DMULTISAMPLE_NONE;
   DWORD MultiSampleQuality = 0;
   D3DSWAPEFFECT SwapEffect = D3DSWAPEFFECT_DISCARD;
   HWND hDeviceWindow = nullptr;
   BOOL Windowed = 0;
   BOOL EnableAutoDepthStencil = 0;
   D3DFORMAT AutoDepthStencilFormat = D3DFMT_UNKNOWN;
   DWORD Flags = 0;
   UINT FullScreen_RefreshRateInHz = 0;
   UINT PresentationInterval = 0;
};

struct D3DSURFACE_DESC
{
   D3DFORMAT Format = D3DFMT_UNKNOWN;
   DWORD Usage = 0;
   D3DPOOL Pool = D3DPOOL_DEFAULT;
   D3DMULTISAMPLE_TYPE MultiSampleType = D3DMULTISAMPLE_NONE;
   DWORD MultiSampleQuality = 0;
   UINT Width = 0;
   UINT Height = 0;
};

struct D3DLOCKED_RECT
{
   int Pitch = 0;
   void* pBits = nullptr;
};

struct RECT
{
   std::int32_t left = 0;
   std::int32_t top = 0;
   std::int32_t right = 0;
   std::int32_t bottom = 0;
};

struct D3DBOX
{
   UINT Left = 0;
   UINT Top = 0;
   UINT Right = 0;
   UINT Bottom = 0;
   UINT Front = 0;
   UINT Back = 0;
};

struct D3DLOCKED_BOX
{
   int RowPitch = 0;
   int SlicePitch = 0;
   void* pBits = nullptr;
};

struct D3DRECT
{
   std::int32_t x1 = 0;
   std::int32_t y1 = 0;
   std::int32_t x2 = 0;
   std::int32_t y2 = 0;
};

struct D3DVIEWPORT9
{
   DWORD X = 0;
   DWORD Y = 0;
   DWORD Width = 0;
   DWORD Height = 0;
   float MinZ = 0.0f;
   float MaxZ = 1.0f;
};

// --- objects -------------------------------------------------------------------------------------

/// Reference counting shared by every object: one reference at creation, deleted at zero.
class D3D9Object
{
public:
   virtual ~D3D9Object();
   UINT AddRef() { return ++mRefCount; }
   UINT Release();
   UINT refCount() const { return mRefCount; }

protected:
   D3D9Object();
   D3D9Object(const D3D9Object&) = delete;
   D3D9Object& operator=(const D3D9Object&) = delete;

private:
   UINT mRefCount = 1;
};

class IDirect3DDevice9;

/// A 2D array of pixels in memory; a colour target, a depth-stencil surface, a plain surface or one
/// level of a texture.
class IDirect3DSurface9 : public D3D9Object
{
public:
   IDirect3DSurface9(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool, DWORD usage);

   HRESULT GetDesc(D3DSURFACE_DESC* desc);
   /// A null rectangle locks the whole surface.
   HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
   HRESULT UnlockRect();

   // Stand-in access for tests and for the copies between surfaces.
   UINT width() const { return mDesc.Width; }
   UINT height() const { return mDesc.Height; }
   D3DFORMAT format() const { return mDesc.Format; }
   UINT pitch() const { return mPitch; }
   UINT bytesPerPixel() const { return mBytesPerPixel; }
   std::uint8_t* bits() { return mBits.data(); }
   /// Rows of the memory: the height, or rows of 4 x 4 blocks for block formats.
   UINT rows() const { return mRows; }
   bool isLocked() const { return mLocked; }
   /// The four bytes of a pixel of a 32-bit surface as a little-endian value; 0 elsewhere.
   DWORD pixel32(UINT x, UINT y) const;

private:
   D3DSURFACE_DESC mDesc;
   UINT mBytesPerPixel;
   UINT mPitch;
   UINT mRows;
   std::vector<std::uint8_t> mBits;
   bool mLocked = false;
};

/// What every texture kind shares: its level count and how it was made.
class IDirect3DBaseTexture9 : public D3D9Object
{
public:
   IDirect3DBaseTexture9(UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool)
       : mLevels(levels), mUsage(usage), mFormat(format), mPool(pool)
   {
   }
   DWORD GetLevelCount() const { return mLevels; }
   DWORD usage() const { return mUsage; }
   D3DFORMAT format() const { return mFormat; }
   D3DPOOL pool() const { return mPool; }
   /// The levels of a full chain down to 1 x 1 (x 1).
   static UINT fullChain(UINT width, UINT height, UINT depth = 1);

protected:
   UINT mLevels;
   DWORD mUsage;
   D3DFORMAT mFormat;
   D3DPOOL mPool;
};

/// A 2D texture: one surface per level, each half the size of the one before (at least 1).
class IDirect3DTexture9 : public IDirect3DBaseTexture9
{
public:
   /// Levels 0 make a full chain.
   IDirect3DTexture9(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);
   ~IDirect3DTexture9() override;

   /// The level's surface with a reference for the caller.
   HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface);
   HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc);
   HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
   HRESULT UnlockRect(UINT level);

   /// Stand-in access: the level's surface without a reference, null past the last level.
   IDirect3DSurface9* level(UINT level) const
   {
      return level < mSurfaces.size() ? mSurfaces[level] : nullptr;
   }

private:
   std::vector<IDirect3DSurface9*> mSurfaces;
};

/// A cube texture: six faces of square levels.
class IDirect3DCubeTexture9 : public IDirect3DBaseTexture9
{
public:
   IDirect3DCubeTexture9(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);
   ~IDirect3DCubeTexture9() override;

   HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface);
   HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc);
   HRESULT LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
   HRESULT UnlockRect(D3DCUBEMAP_FACES face, UINT level);

   IDirect3DSurface9* surface(UINT face, UINT level) const;

private:
   std::vector<IDirect3DSurface9*> mSurfaces;
};

/// One level of a volume texture: slices of rows of pixels.
class IDirect3DVolume9 : public D3D9Object
{
public:
   IDirect3DVolume9(UINT width, UINT height, UINT depth, D3DFORMAT format);
   /// A null box locks the whole volume.
   HRESULT LockBox(D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags);
   HRESULT UnlockBox();

   UINT width() const { return mWidth; }
   UINT height() const { return mHeight; }
   UINT depth() const { return mDepth; }
   UINT rowPitch() const { return mRowPitch; }
   UINT slicePitch() const { return mRowPitch * mHeight; }
   const std::uint8_t* bits() const { return mBits.data(); }

private:
   UINT mWidth, mHeight, mDepth;
   UINT mBytesPerPixel;
   UINT mRowPitch;
   std::vector<std::uint8_t> mBits;
   bool mLocked = false;
};

class IDirect3DVolumeTexture9 : public IDirect3DBaseTexture9
{
public:
   IDirect3DVolumeTexture9(UINT width, UINT height, UINT depth, UINT levels, DWORD usage, D3DFORMAT format,
                           D3DPOOL pool);
   ~IDirect3DVolumeTexture9() override;
   HRESULT GetVolumeLevel(UINT level, IDirect3DVolume9** volume);

private:
   std::vector<IDirect3DVolume9*> mVolumes;
};

/// Vertex and index buffers: bytes and the lock calls.
class D3D9Buffer : public D3D9Object
{
public:
   D3D9Buffer(const char* kind, UINT length, DWORD usage, D3DPOOL pool, DWORD format);
   /// A size of 0 locks from the offset to the end.
   HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
   HRESULT Unlock();

   UINT length() const { return UINT(mBytes.size()); }
   DWORD usage() const { return mUsage; }
   D3DPOOL pool() const { return mPool; }
   DWORD format() const { return mFormat; }
   const std::uint8_t* bytes() const { return mBytes.data(); }
   bool isLocked() const { return mLocked; }

private:
   const char* mKind;
   std::vector<std::uint8_t> mBytes;
   DWORD mUsage;
   D3DPOOL mPool;
   DWORD mFormat;
   bool mLocked = false;
};

class IDirect3DVertexBuffer9 : public D3D9Buffer
{
public:
   using D3D9Buffer::D3D9Buffer;
};

class IDirect3DIndexBuffer9 : public D3D9Buffer
{
public:
   using D3D9Buffer::D3D9Buffer;
};

/// An event or occlusion query; it completes after the configured number of polls.
class IDirect3DQuery9 : public D3D9Object
{
public:
   explicit IDirect3DQuery9(D3DQUERYTYPE type) : mType(type) {}
   HRESULT Issue(DWORD flags);
   /// S_FALSE until complete, then S_OK with the result (4 bytes: TRUE for events, the pixel count
   /// for occlusion).
   HRESULT GetData(void* data, DWORD size, DWORD flags);
   D3DQUERYTYPE GetType() const { return mType; }

private:
   D3DQUERYTYPE mType;
   UINT mPolls = 0;
};

/// A vertex or pixel shader: a copy of the token stream it was made from.
class D3D9Shader : public D3D9Object
{
public:
   explicit D3D9Shader(std::vector<DWORD> tokens) : mTokens(std::move(tokens)) {}
   const std::vector<DWORD>& tokens() const { return mTokens; }
   DWORD version() const { return mTokens.empty() ? 0 : mTokens[0]; }

private:
   std::vector<DWORD> mTokens;
};

class IDirect3DVertexShader9 : public D3D9Shader
{
public:
   using D3D9Shader::D3D9Shader;
};

class IDirect3DPixelShader9 : public D3D9Shader
{
public:
   using D3D9Shader::D3D9Shader;
};

/// A vertex declaration: a copy of its elements without the end marker.
class IDirect3DVertexDeclaration9 : public D3D9Object
{
public:
   explicit IDirect3DVertexDeclaration9(std::vector<D3DVERTEXELEMENT9> elements)
       : mElements(std::move(elements))
   {
   }
   const std::vector<D3DVERTEXELEMENT9>& elements() const { return mElements; }

private:
   std::vector<D3DVERTEXELEMENT9> mElements;
};

/// A chain that presents into a window: its parameters and one back buffer.
class IDirect3DSwapChain9 : public D3D9Object
{
public:
   /// Takes a reference to the back buffer.
   IDirect3DSwapChain9(const D3DPRESENT_PARAMETERS& params, IDirect3DSurface9* backBuffer);
   ~IDirect3DSwapChain9() override;
   HRESULT Present(const RECT* source, const RECT* dest, HWND window, const void* dirty, DWORD flags);
   HRESULT GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface);
   HRESULT GetPresentParameters(D3DPRESENT_PARAMETERS* params);

private:
   D3DPRESENT_PARAMETERS mParams;
   IDirect3DSurface9* mBackBuffer;
};

class IDirect3DDevice9 : public D3D9Object
{
public:
   IDirect3DDevice9(UINT adapter, const D3DPRESENT_PARAMETERS& params, const D3DCAPS9& caps, DWORD behaviour);
   ~IDirect3DDevice9() override;

   HRESULT TestCooperativeLevel();
   HRESULT Reset(D3DPRESENT_PARAMETERS* params);
   HRESULT BeginScene();
   HRESULT EndScene();
   HRESULT Present(const RECT* source, const RECT* dest, HWND window, const void* dirty);
   HRESULT GetDeviceCaps(D3DCAPS9* caps);
   HRESULT GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode);
   HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** surface);
   HRESULT GetDepthStencilSurface(IDirect3DSurface9** surface);
   HRESULT SetDepthStencilSurface(IDirect3DSurface9* surface);
   HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface);
   HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface);
   HRESULT SetViewport(const D3DVIEWPORT9* viewport);

   HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                              IDirect3DVertexBuffer9** buffer, void* shared);
   HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                             IDirect3DIndexBuffer9** buffer, void* shared);
   HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multisample,
                              DWORD quality, BOOL lockable, IDirect3DSurface9** surface, void* shared);
   HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                       IDirect3DSurface9** surface, void* shared);
   HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                     D3DMULTISAMPLE_TYPE multisample, DWORD quality, BOOL discard,
                                     IDirect3DSurface9** surface, void* shared);
   /// Levels 0 make a full chain.
   HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                         IDirect3DTexture9** texture, void* shared);
   HRESULT CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                             IDirect3DCubeTexture9** texture, void* shared);
   HRESULT CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage,
                               D3DFORMAT format, D3DPOOL pool, IDirect3DVolumeTexture9** texture,
                               void* shared);
   /// Binds a texture (holding a reference) to a sampler stage below 16.
   HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture);
   /// Swap chain 0 is the device's own; it is made again by a reset.
   HRESULT GetSwapChain(UINT index, IDirect3DSwapChain9** swapChain);
   /// A chain of its own back buffer; no depth-stencil surface comes with it.
   HRESULT CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS* params, IDirect3DSwapChain9** swapChain);
   /// A null output only asks whether the query type is supported.
   HRESULT CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query);
   /// The token stream must start with a version token of the stage and reach the end token
   /// through whole comments; D3DERR_INVALIDCALL otherwise.
   HRESULT CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader);
   HRESULT CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader);
   HRESULT SetVertexShader(IDirect3DVertexShader9* shader);
   /// Elements up to the end marker (at most 64); streams above 15 are refused.
   HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                   IDirect3DVertexDeclaration9** declaration);
   HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration);
   HRESULT SetPixelShader(IDirect3DPixelShader9* shader);

   HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value);
   HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE state, DWORD value);
   HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride);
   HRESULT SetStreamSourceFreq(UINT stream, UINT frequency);
   HRESULT SetIndices(IDirect3DIndexBuffer9* buffer);
   HRESULT SetVertexShaderConstantF(UINT start, const float* data, UINT count);
   HRESULT SetPixelShaderConstantF(UINT start, const float* data, UINT count);
   HRESULT SetVertexShaderConstantI(UINT start, const int* data, UINT count);
   HRESULT SetPixelShaderConstantI(UINT start, const int* data, UINT count);
   HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount);
   HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int baseVertex, UINT minIndex, UINT vertexCount,
                                UINT startIndex, UINT primitiveCount);

   /// Fills the rectangles (or the viewport) of render target 0 with the colour; depth and stencil
   /// are only logged.
   HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil);
   /// Copies between surfaces of one layout (A8R8G8B8 and X8R8G8B8 count as one) with nearest scaling;
   /// null rectangles mean whole surfaces.
   HRESULT StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest,
                       const RECT* destRect, D3DTEXTUREFILTERTYPE filter);
   /// Copies a render target into a system-memory surface of the same size and format.
   HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* dest);

   // Stand-in access.
   DWORD behaviourFlags() const { return mBehaviour; }
   const D3DPRESENT_PARAMETERS& presentParameters() const { return mParams; }
   DWORD renderState(D3DRENDERSTATETYPE state) const;
   DWORD samplerState(DWORD sampler, D3DSAMPLERSTATETYPE state) const;
   IDirect3DBaseTexture9* texture(DWORD stage) const
   {
      return stage < SamplerStages ? mTextures[stage] : nullptr;
   }
   IDirect3DSurface9* renderTarget(DWORD index) const { return index < 4 ? mRenderTargets[index] : nullptr; }
   IDirect3DSurface9* currentDepthStencil() const { return mDepthStencil; }
   const float* vertexConstantF(UINT reg) const { return mVertexConstF.data() + reg * 4; }
   const float* pixelConstantF(UINT reg) const { return mPixelConstF.data() + reg * 4; }
   const int* vertexConstantI(UINT reg) const { return mVertexConstI.data() + reg * 4; }
   const int* pixelConstantI(UINT reg) const { return mPixelConstI.data() + reg * 4; }

   enum
   {
      ConstantRegisters = 256,
      SamplerStages = 16,
      SamplerStateCount = 14,
      RenderStateCount = 256,
   };

private:
   void makeSwapChainSurfaces();
   void releaseSwapChainSurfaces();
   /// Notes the screen positions (x, y) of the vertices a non-indexed draw takes from stream 0.
   void noteDrawnPositions(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount);

   /// Stream 0 as last set: the buffer (not held), its offset and stride.
   IDirect3DVertexBuffer9* mStream0 = nullptr;
   UINT mStream0Offset = 0;
   UINT mStream0Stride = 0;

   UINT mAdapter;
   D3DPRESENT_PARAMETERS mParams;
   D3DCAPS9 mCaps;
   DWORD mBehaviour;
   IDirect3DSurface9* mBackBuffer = nullptr;
   IDirect3DSurface9* mAutoDepthStencil = nullptr;
   IDirect3DSurface9* mDepthStencil = nullptr;
   IDirect3DSurface9* mRenderTargets[4] = {};
   IDirect3DSwapChain9* mSwapChain = nullptr;
   IDirect3DBaseTexture9* mTextures[SamplerStages] = {};
   D3DVIEWPORT9 mViewport;
   bool mInScene = false;
   std::vector<DWORD> mRenderStates;
   std::vector<DWORD> mSamplerStates;
   std::vector<float> mVertexConstF;
   std::vector<float> mPixelConstF;
   std::vector<int> mVertexConstI;
   std::vector<int> mPixelConstI;
};

class IDirect3D9 : public D3D9Object
{
public:
   UINT GetAdapterCount();
   HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier);
   HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps);
   UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format);
   HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* out);
   HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode);
   HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT format, BOOL windowed,
                                      D3DMULTISAMPLE_TYPE multisample, DWORD* qualityLevels);
   /// S_OK unless a test's format check refuses the combination.
   HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                             DWORD resourceType, D3DFORMAT checkFormat);
   HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviour,
                        D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device);
};

IDirect3D9* Direct3DCreate9(UINT sdkVersion);

void D3DPERF_BeginEvent(D3DCOLOR color, const char16_t* name);
void D3DPERF_SetMarker(D3DCOLOR color, const char16_t* name);
int D3DPERF_EndEvent();
