#include "d3d9Control.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
/// A stand-in with one capable adapter and a device over a 4 x 2 back buffer, all released at the end.
class D3D9StandInTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      // Resetting comes first because the adapter list is shared; after it no adapter exists, so
      // the one added next is adapter 0.
      D3D9Standin::resetAll();
      D3D9Standin::addAdapter(D3D9Standin::AdapterConfig());
      mD3D = Direct3DCreate9(D3D_SDK_VERSION);
      ASSERT_NE(mD3D, nullptr);
      D3DPRESENT_PARAMETERS params;
      params.BackBufferWidth = 4;
      params.BackBufferHeight = 2;
      params.BackBufferFormat = D3DFMT_A8R8G8B8;
      params.Windowed = 1;
      params.EnableAutoDepthStencil = 1;
      params.AutoDepthStencilFormat = D3DFMT_D24S8;
      // A failed assertion in SetUp skips the test body but still runs TearDown, which is why
      // TearDown checks both pointers for null.
      ASSERT_EQ(mD3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params,
                                   &mDevice),
                D3D_OK);
      // Counted after the device exists, so the baseline includes whatever the device created for
      // itself. Tests that compare against it at their end show that they gave back everything
      // they made.
      mLiveAtStart = D3D9Standin::liveObjects();
   }

   void TearDown() override
   {
      if (mDevice)
      {
         // Release returns the count that is left, so zero shows that no test kept a reference to
         // the device. The device goes before the Direct3D object that created it.
         EXPECT_EQ(mDevice->Release(), 0u);
      }
      if (mD3D)
      {
         EXPECT_EQ(mD3D->Release(), 0u);
      }
      D3D9Standin::resetAll();
   }

   // GetBackBuffer adds a reference, so the caller must release the surface returned. The check is
   // an EXPECT because ASSERT macros only compile in functions returning void; after a failure the
   // result can be null.
   IDirect3DSurface9* backBuffer()
   {
      IDirect3DSurface9* surface = nullptr;
      EXPECT_EQ(mDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface), D3D_OK);
      return surface;
   }

   IDirect3D9* mD3D = nullptr;
   IDirect3DDevice9* mDevice = nullptr;
   UINT mLiveAtStart = 0;
};
} // namespace

TEST(D3D9StandInConfigTest, AnOrdinaryRunListsNoAdapterAndAMissingDirect3DGivesNull)
{
   D3D9Standin::resetAll();
   IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
   ASSERT_NE(d3d, nullptr);
   EXPECT_EQ(d3d->GetAdapterCount(), 0u);
   // With no adapter configured even index 0 is out of range, so the capability query has to fail.
   D3DCAPS9 caps;
   EXPECT_TRUE(FAILED(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps)));
   d3d->Release();
   // A version other than D3D_SDK_VERSION is refused without any scripting; the line after it
   // makes even the right version fail.
   EXPECT_EQ(Direct3DCreate9(31), nullptr);
   D3D9Standin::setCreateFails(true);
   EXPECT_EQ(Direct3DCreate9(D3D_SDK_VERSION), nullptr);
   // The forced creation failure is shared state and would otherwise carry over into the next
   // test.
   D3D9Standin::resetAll();
}

TEST(D3D9StandInConfigTest, TheConfiguredAdapterAnswersItsIdentityModesAndLevels)
{
   D3D9Standin::resetAll();
   D3D9Standin::AdapterConfig config;
   config.description = "Test Card";
   config.multisampleLevels = 3;
   D3D9Standin::addAdapter(config);
   IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
   D3DADAPTER_IDENTIFIER9 identifier;
   ASSERT_EQ(d3d->GetAdapterIdentifier(0, 0, &identifier), D3D_OK);
   EXPECT_STREQ(identifier.Description, "Test Card");
   // Modes are listed per display format. The format without alpha has two, at indexes 0 and 1, so
   // index 2 fails below, and the format with alpha has none.
   EXPECT_EQ(d3d->GetAdapterModeCount(0, D3DFMT_X8R8G8B8), 2u);
   EXPECT_EQ(d3d->GetAdapterModeCount(0, D3DFMT_A8R8G8B8), 0u);
   D3DDISPLAYMODE mode;
   ASSERT_EQ(d3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, 1, &mode), D3D_OK);
   EXPECT_EQ(mode.Width, 1024u);
   EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);
   EXPECT_TRUE(FAILED(d3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, 2, &mode)));
   // Starts at zero so that the 3 checked afterwards can only have come from the adapter's
   // multisampleLevels.
   DWORD levels = 0;
   EXPECT_EQ(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0,
                                             D3DMULTISAMPLE_NONMASKABLE, &levels),
             D3D_OK);
   EXPECT_EQ(levels, 3u);
   d3d->Release();
   D3D9Standin::resetAll();
}

TEST_F(D3D9StandInTest, ScriptedResultsAreHandedOutInOrderThenSuccess)
{
   // Each call takes the next scripted result. With two entries queued, the third call finds the
   // queue empty and succeeds.
   D3D9Standin::scriptCooperativeLevel({D3DERR_DEVICELOST, D3DERR_DEVICENOTRESET});
   EXPECT_EQ(mDevice->TestCooperativeLevel(), D3DERR_DEVICELOST);
   EXPECT_EQ(mDevice->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
   EXPECT_EQ(mDevice->TestCooperativeLevel(), D3D_OK);

   D3D9Standin::scriptCreateDevice({D3DERR_NOTAVAILABLE});
   D3DPRESENT_PARAMETERS params;
   // A non-null start value shows that a failing CreateDevice writes null to its output instead of
   // leaving it alone.
   IDirect3DDevice9* other = reinterpret_cast<IDirect3DDevice9*>(1);
   EXPECT_EQ(mD3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &params, &other), D3DERR_NOTAVAILABLE);
   EXPECT_EQ(other, nullptr);

   // One failure is queued, so the first Reset fails and leaves the 4 x 2 back buffer, and the
   // second, with the same parameters, succeeds and gives 8 x 8.
   D3D9Standin::scriptReset({D3DERR_DEVICELOST});
   params.BackBufferWidth = 8;
   params.BackBufferHeight = 8;
   EXPECT_EQ(mDevice->Reset(&params), D3DERR_DEVICELOST);
   IDirect3DSurface9* surface = backBuffer();
   EXPECT_EQ(surface->width(), 4u) << "a failed reset keeps the swap chain";
   // Direct3D 9 wants outside references to the back buffer dropped before a Reset, so the surface
   // is released here and fetched again afterwards.
   surface->Release();
   EXPECT_EQ(mDevice->Reset(&params), D3D_OK);
   surface = backBuffer();
   EXPECT_EQ(surface->width(), 8u);
   surface->Release();
}

TEST_F(D3D9StandInTest, ReferenceCountsKeepSurfacesAliveAndReleaseThemAll)
{
   IDirect3DSurface9* surface = backBuffer();
   // The device's own reference, its render-target slot, its swap chain, and ours.
   EXPECT_EQ(surface->AddRef(), 5u);
   // The first Release undoes the AddRef and the second gives back the reference from
   // backBuffer(). The 3 left belong to the device side, so the surface lives on although this
   // test no longer owns it.
   EXPECT_EQ(surface->Release(), 4u);
   EXPECT_EQ(surface->Release(), 3u);

   IDirect3DSurface9* depth = nullptr;
   ASSERT_EQ(mDevice->GetDepthStencilSurface(&depth), D3D_OK);
   // Clearing the slot does not invalidate depth, because GetDepthStencilSurface gave the test its
   // own reference. With the slot empty the getter reports D3DERR_NOTAVAILABLE and no surface.
   EXPECT_EQ(mDevice->SetDepthStencilSurface(nullptr), D3D_OK);
   IDirect3DSurface9* none = nullptr;
   EXPECT_EQ(mDevice->GetDepthStencilSurface(&none), D3DERR_NOTAVAILABLE);
   EXPECT_EQ(none, nullptr);
   depth->Release();

   // Taken after depth is released, so that the end of that surface cannot disturb the comparisons
   // with the query.
   const UINT live = D3D9Standin::liveObjects();
   IDirect3DQuery9* query = nullptr;
   ASSERT_EQ(mDevice->CreateQuery(D3DQUERYTYPE_EVENT, &query), D3D_OK);
   EXPECT_EQ(D3D9Standin::liveObjects(), live + 1);
   EXPECT_EQ(query->Release(), 0u);
   EXPECT_EQ(D3D9Standin::liveObjects(), live);
   // A null output pointer only asks whether the query type is supported, so the live count must
   // stay the same.
   EXPECT_EQ(mDevice->CreateQuery(D3DQUERYTYPE_OCCLUSION, nullptr), D3D_OK) << "a probe makes nothing";
   EXPECT_EQ(D3D9Standin::liveObjects(), live);
}

TEST_F(D3D9StandInTest, LocksGiveRealPointersAndPitchesAndRefuseBadRanges)
{
   IDirect3DSurface9* surface = nullptr;
   ASSERT_EQ(mDevice->CreateOffscreenPlainSurface(5, 3, D3DFMT_R5G6B5, D3DPOOL_SYSTEMMEM, &surface, nullptr),
             D3D_OK);
   D3DLOCKED_RECT locked;
   // The sides are left, top, right, bottom. At 2 bytes a pixel a row of 5 takes 10 bytes without
   // padding, so pixel (1, 1) starts at 10 + 2 = 12 bytes.
   RECT rect = {1, 1, 3, 3};
   ASSERT_EQ(surface->LockRect(&locked, &rect, 0), D3D_OK);
   EXPECT_EQ(locked.Pitch, 10);
   EXPECT_EQ(static_cast<std::uint8_t*>(locked.pBits), surface->bits() + 10 + 2);
   EXPECT_EQ(surface->LockRect(&locked, nullptr, 0), D3DERR_INVALIDCALL) << "locked twice";
   EXPECT_EQ(surface->UnlockRect(), D3D_OK);
   EXPECT_EQ(surface->UnlockRect(), D3DERR_INVALIDCALL);
   // The left edge equals the width of 5, so the rectangle lies wholly beyond the last column.
   RECT outside = {5, 0, 9, 3};
   EXPECT_EQ(surface->LockRect(&locked, &outside, 0), D3DERR_INVALIDCALL);
   surface->Release();

   IDirect3DVertexBuffer9* buffer = nullptr;
   ASSERT_EQ(mDevice->CreateVertexBuffer(64, D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &buffer, nullptr), D3D_OK);
   struct Case
   {
      UINT offset, size;
      HRESULT expected;
   };
   // A size of zero is accepted at any offset up to the end, including 64, but not at 65. In the
   // last case offset plus size wraps in 32 bits to 3, so a plain comparison of the sum with 64
   // would wrongly accept it.
   const Case cases[] = {{0, 64, D3D_OK},
                         {60, 4, D3D_OK},
                         {0, 0, D3D_OK},
                         {64, 0, D3D_OK},
                         {60, 8, D3DERR_INVALIDCALL},
                         {65, 0, D3DERR_INVALIDCALL},
                         {4, 0xFFFFFFFFu, D3DERR_INVALIDCALL}};
   for (const Case& c : cases)
   {
      void* data = nullptr;
      EXPECT_EQ(buffer->Lock(c.offset, c.size, &data, D3DLOCK_DISCARD), c.expected)
          << c.offset << " " << c.size;
      // A refused lock leaves nothing to unlock. Each accepted one is undone before the next case,
      // so that every case starts from an unlocked buffer.
      if (SUCCEEDED(c.expected))
      {
         EXPECT_EQ(data, buffer->bytes() + c.offset);
         buffer->Unlock();
      }
   }
   // The entry holds offset, size and flags, with D3DLOCK_DISCARD as 0x2000. Only the second case
   // has offset 60 and size 4, hence exactly one match.
   EXPECT_EQ(D3D9Standin::callsStartingWith("LockVB 60 4 0x2000").size(), 1u);
   buffer->Release();
}

TEST_F(D3D9StandInTest, ClearFillsTheViewportOrTheRectanglesOfTargetZero)
{
   IDirect3DSurface9* surface = backBuffer();
   // With no rectangles the whole viewport is filled, here still the full 4 x 2 target, so both
   // opposite corners are checked.
   ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x80FF2010, 1.0f, 0), D3D_OK);
   EXPECT_EQ(surface->pixel32(0, 0), 0x80FF2010u);
   EXPECT_EQ(surface->pixel32(3, 1), 0x80FF2010u);
   // Blue, green, red, alpha in memory.
   EXPECT_EQ(surface->bits()[0], 0x10);
   EXPECT_EQ(surface->bits()[2], 0xFF);

   // Right and bottom are exclusive: columns 1 to 2 and rows 0 to 1 cover just pixel (1, 0), and
   // its neighbour (2, 0) keeps the first colour.
   D3DRECT rect = {1, 0, 2, 1};
   ASSERT_EQ(mDevice->Clear(1, &rect, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
   EXPECT_EQ(surface->pixel32(1, 0), 0xFF000000u);
   EXPECT_EQ(surface->pixel32(2, 0), 0x80FF2010u);

   // X, Y, width and height pick out the single pixel (3, 1), so the clear must leave (2, 1) as it
   // was.
   D3DVIEWPORT9 viewport = {3, 1, 1, 1, 0.0f, 1.0f};
   mDevice->SetViewport(&viewport);
   ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0x11223344, 1.0f, 0), D3D_OK);
   EXPECT_EQ(surface->pixel32(3, 1), 0x11223344u);
   EXPECT_EQ(surface->pixel32(2, 1), 0x80FF2010u);
   // A count of one without a rectangle array is contradictory and is refused, rather than treated
   // as a full clear.
   EXPECT_EQ(mDevice->Clear(1, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3DERR_INVALIDCALL);
   surface->Release();
}

TEST_F(D3D9StandInTest, StretchRectAndGetRenderTargetDataCopyBytes)
{
   IDirect3DSurface9* back = backBuffer();
   // Everything is cleared to blue first, then columns 0 and 1 to red, so that each half of the 4
   // x 2 buffer has one flat colour.
   D3DRECT left = {0, 0, 2, 2};
   mDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
   mDevice->Clear(1, &left, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);

   IDirect3DSurface9* target = nullptr;
   ASSERT_EQ(mDevice->CreateRenderTarget(2, 1, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, 0, &target, nullptr),
             D3D_OK);
   // Shrinking 4 x 2 to 2 x 1 takes one source pixel from each half. Pure red and pure blue in the
   // result show that no blending took place.
   ASSERT_EQ(mDevice->StretchRect(back, nullptr, target, nullptr, D3DTEXF_NONE), D3D_OK);
   EXPECT_EQ(target->pixel32(0, 0), 0xFFFF0000u) << "nearest: left half";
   EXPECT_EQ(target->pixel32(1, 0), 0xFF0000FFu) << "nearest: right half";

   IDirect3DSurface9* system = nullptr;
   ASSERT_EQ(mDevice->CreateOffscreenPlainSurface(2, 1, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &system, nullptr),
             D3D_OK);
   ASSERT_EQ(mDevice->GetRenderTargetData(target, system), D3D_OK);
   // Two pixels of 4 bytes make 8, and there is only one row, so the pitch plays no part in the
   // comparison.
   EXPECT_EQ(std::memcmp(system->bits(), target->bits(), 8), 0);
   EXPECT_EQ(mDevice->GetRenderTargetData(back, system), D3DERR_INVALIDCALL) << "size differs";

   IDirect3DSurface9* other = nullptr;
   ASSERT_EQ(mDevice->CreateOffscreenPlainSurface(2, 1, D3DFMT_R5G6B5, D3DPOOL_SYSTEMMEM, &other, nullptr),
             D3D_OK);
   // A 32-bit source cannot go into a 16-bit target: StretchRect converts no pixels here, it
   // copies them.
   EXPECT_EQ(mDevice->StretchRect(target, nullptr, other, nullptr, D3DTEXF_NONE), D3DERR_INVALIDCALL);
   other->Release();
   // With and without alpha share one layout.
   ASSERT_EQ(mDevice->CreateRenderTarget(2, 1, D3DFMT_X8R8G8B8, D3DMULTISAMPLE_NONE, 0, 0, &other, nullptr),
             D3D_OK);
   EXPECT_EQ(mDevice->StretchRect(target, nullptr, other, nullptr, D3DTEXF_NONE), D3D_OK);
   // The alpha byte 0xFF arrives too, since the copy moves whole pixels even though the target
   // format ignores alpha.
   EXPECT_EQ(other->pixel32(0, 0), 0xFFFF0000u);
   other->Release();
   system->Release();
   target->Release();
   back->Release();
}

TEST_F(D3D9StandInTest, QueriesCompleteAfterTheConfiguredPolls)
{
   IDirect3DQuery9* query = nullptr;
   ASSERT_EQ(mDevice->CreateQuery(D3DQUERYTYPE_EVENT, &query), D3D_OK);
   DWORD result = 0;
   query->Issue(D3DISSUE_END);
   // Without a configured number of polls, the first GetData after the end already has the result;
   // for an event query that is 1.
   EXPECT_EQ(query->GetData(&result, sizeof(result), D3DGETDATA_FLUSH), S_OK);
   EXPECT_EQ(result, 1u);

   // With three polls the first two answer S_FALSE and the third S_OK.
   D3D9Standin::setQueryPolls(3);
   query->Issue(D3DISSUE_END);
   EXPECT_EQ(query->GetData(&result, sizeof(result), 0), S_FALSE);
   EXPECT_EQ(query->GetData(&result, sizeof(result), 0), S_FALSE);
   EXPECT_EQ(query->GetData(&result, sizeof(result), 0), S_OK);
   query->Release();

   // Zero polls means the query does not finish, however often it is asked.
   D3D9Standin::setQueryPolls(0);
   D3D9Standin::setOcclusionPixels(7);
   ASSERT_EQ(mDevice->CreateQuery(D3DQUERYTYPE_OCCLUSION, &query), D3D_OK);
   query->Issue(D3DISSUE_BEGIN);
   query->Issue(D3DISSUE_END);
   for (int i = 0; i < 30; ++i)
      EXPECT_EQ(query->GetData(&result, sizeof(result), 0), S_FALSE);
   // The new setting reaches the query that is already pending: the next poll completes it without
   // another Issue and yields the 7 pixels configured above.
   D3D9Standin::setQueryPolls(1);
   EXPECT_EQ(query->GetData(&result, sizeof(result), 0), S_OK);
   EXPECT_EQ(result, 7u);
   query->Release();
}

TEST_F(D3D9StandInTest, StateCallsLandInTheLogAndTheStateTables)
{
   // Creating the device in SetUp may already have logged calls, and the log is compared as a
   // whole below.
   D3D9Standin::clearCallLog();
   const float constants[8] = {1, 2, 3, 4, 5, 6, 7, 8};
   EXPECT_EQ(mDevice->SetRenderState(7, 1), D3D_OK);
   EXPECT_EQ(mDevice->SetSamplerState(3, 5, 2), D3D_OK);
   EXPECT_EQ(mDevice->SetVertexShaderConstantF(8, constants, 2), D3D_OK);
   // Registers 255 and 256 are asked for, but 255 is the last one. This call and the one for
   // sampler 16 are refused and therefore must not appear in the expected log.
   EXPECT_EQ(mDevice->SetVertexShaderConstantF(255, constants, 2), D3DERR_INVALIDCALL);
   EXPECT_EQ(mDevice->SetSamplerState(16, 1, 1), D3DERR_INVALIDCALL);
   EXPECT_EQ(mDevice->DrawPrimitive(D3DPT_TRIANGLEFAN, 0, 2), D3D_OK);
   D3DPERF_BeginEvent(0xFFFF0000, u"Pass");
   D3DPERF_EndEvent();
   const std::vector<std::string> expected = {"SetRenderState 7 1",
                                              "SetSamplerState 3 5 2",
                                              "SetVertexShaderConstantF 8 2",
                                              "DrawPrimitive 6 0 2",
                                              "D3DPERF_BeginEvent 0xffff0000 Pass",
                                              "D3DPERF_EndEvent"};
   EXPECT_EQ(D3D9Standin::callLog(), expected);
   EXPECT_EQ(mDevice->renderState(7), 1u);
   EXPECT_EQ(mDevice->samplerState(3, 5), 2u);
   // Eight floats from register 8 fill two registers: 8 gets 1 to 4 and 9 gets 5 to 8, so the last
   // component of register 9 is 8.
   EXPECT_EQ(mDevice->vertexConstantF(9)[3], 8.0f);
}

TEST_F(D3D9StandInTest, TexturesHaveHalvingLevelsBlockPitchesAndBoundedLocks)
{
   struct Case
   {
      UINT width, height, levels;
      D3DFORMAT format;
      UINT madeLevels, lastWidth, lastHeight;
      int pitch;
   };
   // Zero levels asks for the full chain: 8 x 2, 4 x 1, 2 x 1, 1 x 1, with no side falling below
   // 1. Nine levels for 8 x 8 are cut to the 4 that exist. Compressed pitches count 4 x 4 blocks:
   // DXT1 at width 8 has two of 8 bytes, and DXT5 at width 2 still needs one whole block of 16.
   const Case cases[] = {
       {8, 2, 0, D3DFMT_A8R8G8B8, 4, 1, 1, 32}, {8, 2, 2, D3DFMT_A8R8G8B8, 2, 4, 1, 32},
       {8, 8, 9, D3DFMT_L8, 4, 1, 1, 8},        {8, 8, 1, D3DFMT_DXT1, 1, 8, 8, 16},
       {2, 2, 1, D3DFMT_DXT5, 1, 2, 2, 16},
   };
   for (const Case& c : cases)
   {
      IDirect3DTexture9* texture = nullptr;
      ASSERT_EQ(mDevice->CreateTexture(c.width, c.height, c.levels, 0, c.format, D3DPOOL_MANAGED, &texture,
                                       nullptr),
                D3D_OK);
      EXPECT_EQ(texture->GetLevelCount(), c.madeLevels);
      D3DSURFACE_DESC desc;
      ASSERT_EQ(texture->GetLevelDesc(c.madeLevels - 1, &desc), D3D_OK);
      EXPECT_EQ(desc.Width, c.lastWidth);
      EXPECT_EQ(desc.Height, c.lastHeight);
      // Levels are counted from zero, so the level count itself is the first invalid index.
      EXPECT_EQ(texture->GetLevelDesc(c.madeLevels, &desc), D3DERR_INVALIDCALL);
      D3DLOCKED_RECT locked;
      ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
      EXPECT_EQ(locked.Pitch, c.pitch);
      EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
      texture->Release();
   }

   // A bound texture lives while the stage holds it.
   IDirect3DCubeTexture9* cube = nullptr;
   ASSERT_EQ(mDevice->CreateCubeTexture(4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &cube,
                                        nullptr),
             D3D_OK);
   EXPECT_EQ(mDevice->SetTexture(0, cube), D3D_OK);
   // The 1 left is the reference held by stage 0. The cube pointer stays usable only until the
   // stage is cleared below, so every check on it has to come before that.
   EXPECT_EQ(cube->Release(), 1u);
   // Faces run from 0 to 5; asking for a sixth index gives null instead of a surface.
   EXPECT_NE(cube->surface(5, 0), nullptr);
   EXPECT_EQ(cube->surface(6, 0), nullptr);
   EXPECT_EQ(mDevice->SetTexture(16, cube), D3DERR_INVALIDCALL);
   EXPECT_EQ(mDevice->SetTexture(0, nullptr), D3D_OK);

   // Volume boxes outside the volume are refused.
   IDirect3DVolumeTexture9* volume = nullptr;
   ASSERT_EQ(mDevice->CreateVolumeTexture(4, 2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &volume, nullptr),
             D3D_OK);
   IDirect3DVolume9* level = nullptr;
   ASSERT_EQ(volume->GetVolumeLevel(0, &level), D3D_OK);
   D3DLOCKED_BOX box;
   D3DBOX outside;
   outside.Right = 4;
   outside.Bottom = 2;
   // The volume is only 2 slices deep, so a box reaching to 3 is refused although its width and
   // height fit.
   outside.Back = 3;
   EXPECT_EQ(level->LockBox(&box, &outside, 0), D3DERR_INVALIDCALL);
   ASSERT_EQ(level->LockBox(&box, nullptr, 0), D3D_OK);
   // Four pixels of 4 bytes give a row of 16, and two rows give a slice of 32.
   EXPECT_EQ(box.RowPitch, 16);
   EXPECT_EQ(box.SlicePitch, 32);
   EXPECT_EQ(level->UnlockBox(), D3D_OK);
   level->Release();
   volume->Release();
   // Back at the baseline, which also shows that clearing the stage destroyed the cube texture.
   EXPECT_EQ(D3D9Standin::liveObjects(), mLiveAtStart);
}

TEST_F(D3D9StandInTest, SwapChainsCarryTheirParametersAndBackBuffers)
{
   IDirect3DSwapChain9* implicit = nullptr;
   ASSERT_EQ(mDevice->GetSwapChain(0, &implicit), D3D_OK);
   D3DPRESENT_PARAMETERS params;
   ASSERT_EQ(implicit->GetPresentParameters(&params), D3D_OK);
   EXPECT_EQ(params.BackBufferWidth, 4u);
   IDirect3DSurface9* surface = nullptr;
   ASSERT_EQ(implicit->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &surface), D3D_OK);
   IDirect3DSurface9* own = backBuffer();
   // The implicit chain and the device hand out the same surface object, not two copies, and each
   // getter adds a reference that needs its own release.
   EXPECT_EQ(surface, own);
   own->Release();
   surface->Release();
   implicit->Release();
   EXPECT_EQ(mDevice->GetSwapChain(1, &implicit), D3DERR_INVALIDCALL);

   // The parameters read from the implicit chain serve as a template; only the size changes, so
   // that the two chains can be told apart.
   params.BackBufferWidth = 6;
   params.BackBufferHeight = 3;
   IDirect3DSwapChain9* extra = nullptr;
   ASSERT_EQ(mDevice->CreateAdditionalSwapChain(&params, &extra), D3D_OK);
   ASSERT_EQ(extra->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &surface), D3D_OK);
   EXPECT_EQ(surface->width(), 6u);
   // Only the extra chain still holds its back buffer, whereas the device's own back buffer has
   // three holders.
   EXPECT_EQ(surface->Release(), 1u);
   D3D9Standin::clearCallLog();
   EXPECT_EQ(extra->Present(nullptr, nullptr, nullptr, nullptr, 0), D3D_OK);
   // The entry carries 6 x 3, which shows that the extra chain presented and not the implicit 4 x
   // 2 one.
   EXPECT_EQ(D3D9Standin::callLog().back(), "SwapChainPresent 6 3 0x0");
   extra->Release();
   // Releasing the extra chain must also free its back buffer, or the count would stay above the
   // baseline.
   EXPECT_EQ(D3D9Standin::liveObjects(), mLiveAtStart);
}
