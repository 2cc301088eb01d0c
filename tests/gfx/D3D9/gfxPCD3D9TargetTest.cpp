#include "gfx/D3D9/pc/gfxPCD3D9Target.h"
#include "d3d9DeviceFixture.h"
#include "gfx/D3D9/gfxD3D9Cubemap.h"
#include "gfx/D3D9/gfxD3D9TextureObject.h"
#include "gfx/gfxTextureProfile.h"

#include <string>
#include <vector>

namespace
{
/// A card with eight simultaneous targets and multisampled render targets.
class D3D9TargetTest : public D3D9DeviceFixture
{
protected:
   D3D9Standin::AdapterConfig adapterConfig() const override
   {
      // The card reports eight targets, so the limit of four seen in the activation test comes
      // from the target code and not from the capabilities.
      D3D9Standin::AdapterConfig config;
      config.caps.NumSimultaneousRTs = 8;
      config.caps.Caps2 = D3DCAPS2_CANAUTOGENMIPMAP;
      return config;
   }

   void releaseObjects() override
   {
      // The order matters: unbinding comes first so the device no longer uses a target that is
      // about to go. Windows go last, because window targets were built from plain pointers to
      // them.
      mDevice->bindRenderTarget(nullptr);
      mTarget = nullptr;
      mTextures.clear();
      mWindowTargets.clear();
      mCubemap = nullptr;
      mWindows.clear();
   }

   GFXPCD3D9TextureTarget* textureTarget()
   {
      // Created on first use and then shared, so repeated calls within a test reach the same
      // slots. The cast relies on the fixture's device creating this target type.
      if (!mTarget)
         mTarget = mDevice->newTextureTarget();
      return static_cast<GFXPCD3D9TextureTarget*>(mTarget.get());
   }

   GFXD3D9TextureObject* make(U32 width, U32 height, GFXTexProfile* profile, S32 antialias = 0,
                              GFXFormat format = GFXFormatR8G8B8A8, U32 mips = 1)
   {
      // The sample count and mip count change places here: make takes antialias before format and
      // mips, while makeTexture takes mips before antialias. Both are integers, so swapping them
      // would compile without an error.
      return makeTexture(mTextures, width, height, format, profile, mips, antialias);
   }

   /// A target for a further window of the given size, kept until the test ends.
   GFXWindowTarget* windowTarget(S32 width, S32 height)
   {
      mWindows.push_back(std::make_unique<Win32Window>());
      GFXVideoMode mode;
      mode.resolution.set(width, height);
      // The mode has to be set before the target is made, since the size of the new swap chain is
      // taken from it.
      mWindows.back()->setVideoMode(mode);
      mWindowTargets.push_back(mDevice->newWindowTarget(mWindows.back().get()));
      return mWindowTargets.last();
   }

   /// Log entries that set targets or the depth-stencil surface.
   static std::vector<std::string> targetCalls()
   {
      std::vector<std::string> calls;
      for (const std::string& entry : D3D9Standin::callLog())
      {
         // Searching backwards from position 0 can match only at the start, so this is a prefix
         // test. Entries keep their logged order, which lets a test check the sequence as well as
         // the calls.
         if (entry.rfind("SetRenderTarget", 0) == 0 || entry.rfind("SetDepthStencilSurface", 0) == 0)
            calls.push_back(entry);
      }
      return calls;
   }

   GFXTextureTargetRef mTarget;
   Vector<GFXTexHandle> mTextures;
   Vector<GFXWindowTargetRef> mWindowTargets;
   StrongRefPtr<GFXCubemap> mCubemap;
   // Held by pointer so that growing the vector does not move a window a target already points to.
   std::vector<std::unique_ptr<Win32Window>> mWindows;
};
} // namespace

TEST_F(D3D9TargetTest, ActivationSetsAtMostFourColourTargetsAndLeavesTargetZeroWhenEmpty)
{
   GFXPCD3D9TextureTarget* target = textureTarget();
   GFXD3D9TextureObject* second = make(8, 4, &GFXDefaultRenderTargetProfile);
   target->attachTexture(GFXTextureTarget::RenderSlot(2), second);
   EXPECT_TRUE(target->changedSinceApplied());
   D3D9Standin::clearCallLog();
   target->activate();
   EXPECT_FALSE(target->changedSinceApplied());
   // Slot 0 is depth and colour slot n is device target n - 1, so slot 2 lands on target 1.
   // Targets 1 to 3 are cleared before the attached one is set. Target 0 has no entry because slot
   // 1 is empty, while an empty depth slot is set to null.
   const std::vector<std::string> expected = {"SetRenderTarget 1 null", "SetRenderTarget 2 null",
                                              "SetRenderTarget 3 null", "SetRenderTarget 1 surface",
                                              "SetDepthStencilSurface null"};
   EXPECT_EQ(targetCalls(), expected);
   EXPECT_EQ(mDevice->d3dDevice()->renderTarget(1), target->surface(2));

   // Colour slot 5 would be target 4: beyond what is activated.
   for (U32 slot = 1; slot < GFXPCD3D9TextureTarget::SlotCount; ++slot)
      target->attachTexture(GFXTextureTarget::RenderSlot(slot), make(8, 4, &GFXDefaultRenderTargetProfile));
   D3D9Standin::clearCallLog();
   target->activate();
   EXPECT_EQ(D3D9Standin::callsStartingWith("SetRenderTarget 4").size(), 0u);
   // Three calls clear targets 1 to 3, then four set targets 0 to 3, seven in all.
   EXPECT_EQ(D3D9Standin::callsStartingWith("SetRenderTarget").size(), 3u + 4u);
   // The target was activated directly, not through bindRenderTarget, so the device's targets are
   // put back by hand: the back buffer in target 0 and null in 1 to 3.
   mDevice->d3dDevice()->SetRenderTarget(0, mDevice->backBufferSurface());
   for (DWORD i = 1; i < 4; ++i)
      mDevice->d3dDevice()->SetRenderTarget(i, nullptr);
}

TEST_F(D3D9TargetTest, AttachingTakesSizeFormatAndTheRightSurface)
{
   GFXPCD3D9TextureTarget* target = textureTarget();
   EXPECT_EQ(target->targetSize(), Point2I(0, 0));

   // A level of a texture: its size.
   GFXD3D9TextureObject* chain = make(16, 8, &GFXDefaultRenderTargetProfile, 0, GFXFormatR8G8B8A8, 3);
   target->attachTexture(GFXTextureTarget::Color0, chain, 1);
   // Level 1 of a 16 by 8 texture halves both sides, giving 8 by 4.
   EXPECT_EQ(target->targetSize(), Point2I(8, 4));
   EXPECT_EQ(target->targetFormat(), GFXFormatR8G8B8A8);
   EXPECT_EQ(target->surface(1), chain->get2DTex()->level(1));
   // Drawing goes straight into the texture's level, so there is nothing to resolve afterwards.
   EXPECT_EQ(target->resolveTexture(1), nullptr);

   // The reserved depth value shares the window's depth-stencil surface; a depth target its own.
   target->attachTexture(GFXTextureTarget::DepthStencil, GFXTextureTarget::defaultDepthStencil());
   EXPECT_EQ(target->surface(0), mDevice->depthStencilSurface());
   GFXD3D9TextureObject* depth = make(16, 8, &GFXDefaultZTargetProfile, 0, GFXFormatD24S8);
   target->attachTexture(GFXTextureTarget::DepthStencil, depth);
   EXPECT_EQ(target->surface(0), depth->getSurface());

   // A multisampled texture draws into its own surface and is resolved into itself.
   GFXD3D9TextureObject* multisampled = make(4, 4, &GFXDefaultRenderTargetProfile, 2);
   ASSERT_NE(multisampled->getSurface(), nullptr);
   target->attachTexture(GFXTextureTarget::Color0, multisampled);
   EXPECT_EQ(target->surface(1), multisampled->getSurface());
   EXPECT_EQ(target->resolveTexture(1), multisampled);
   // The 16 by 8 depth surface is still attached, yet the size follows the newly attached colour
   // texture.
   EXPECT_EQ(target->targetSize(), Point2I(4, 4));
   // Marks the multisampled surface with a byte that can reach the texture's level 0 only through
   // the copy made by resolve.
   multisampled->getSurface()->bits()[0] = 0x77;
   D3D9Standin::clearCallLog();
   target->resolve();
   EXPECT_EQ(D3D9Standin::callsStartingWith("StretchRect"),
             std::vector<std::string>{"StretchRect 0 0 4 4 -> 0 0 4 4 0"});
   EXPECT_EQ(multisampled->get2DTex()->level(0)->bits()[0], 0x77);

   // A cube face of a dynamic cube map.
   mCubemap = mDevice->newCubemap();
   mCubemap->initDynamic(32);
   target->attachTextureCubemap(GFXTextureTarget::Color0, mCubemap, 3);
   EXPECT_EQ(target->surface(1), static_cast<GFXD3D9Cubemap*>(mCubemap.get())->cubeTexture()->surface(3, 0));
   EXPECT_EQ(target->targetSize(), Point2I(32, 32));

   // Nothing: the slot is empty and its size gone; a reset empties every slot.
   target->attachTexture(GFXTextureTarget::Color0, nullptr);
   // The depth slot is still filled here, so a size of zero shows that depth alone gives the
   // target no size. That filled slot is also what makes the reset check below meaningful.
   EXPECT_EQ(target->surface(1), nullptr);
   EXPECT_EQ(target->targetSize(), Point2I(0, 0));
   target->releaseForReset();
   EXPECT_EQ(target->surface(0), nullptr);
}

TEST_F(D3D9TargetTest, ResolveToCopiesColourTargetZero)
{
   GFXPCD3D9TextureTarget* target = textureTarget();
   GFXD3D9TextureObject* source = make(4, 2, &GFXDefaultRenderTargetProfile);
   GFXD3D9TextureObject* dest = make(2, 1, &GFXDefaultRenderTargetProfile);
   // The marker byte shows that pixels really arrive, while the log shows the rectangles: all of
   // the 4 by 2 source is scaled into the 2 by 1 destination. The target is never activated, so
   // resolveTo works from what is attached.
   source->get2DTex()->level(0)->bits()[0] = 0x33;
   target->attachTexture(GFXTextureTarget::Color0, source);
   D3D9Standin::clearCallLog();
   target->resolveTo(dest);
   EXPECT_EQ(D3D9Standin::callsStartingWith("StretchRect"),
             std::vector<std::string>{"StretchRect 0 0 4 2 -> 0 0 2 1 0"});
   EXPECT_EQ(dest->get2DTex()->level(0)->bits()[0], 0x33);
}

// A window copies its whole back buffer into the texture.
TEST_F(D3D9TargetTest, AWindowResolvesItsBackBufferIntoATexture)
{
   GFXWindowTarget* window = windowTarget(320, 200);
   GFXD3D9TextureObject* dest = make(160, 100, &GFXDefaultRenderTargetProfile);
   D3D9Standin::clearCallLog();
   window->resolveTo(dest);
   EXPECT_EQ(D3D9Standin::callsStartingWith("StretchRect"),
             std::vector<std::string>{"StretchRect 0 0 320 200 -> 0 0 160 100 0"});
}

TEST_F(D3D9TargetTest, FurtherWindowsGetSwapChainsOfTheirOwnUnlessAFullScreenWindowIsActive)
{
   // The first window's target takes the device's own swap chain.
   GFXPCD3D9WindowTarget* implicit = new GFXPCD3D9WindowTarget(mWindow.get(), mDevice);
   // The reference list takes the new target at once, so it is released with the others even if an
   // assertion ends the test early.
   mWindowTargets.push_back(implicit);
   implicit->attachToDevice(mDevice);
   implicit->setImplicitSwapChain();
   ASSERT_NE(implicit->swapChain(), nullptr);
   EXPECT_EQ(implicit->backBuffer(), mDevice->backBufferSurface());

   mWindows.push_back(std::make_unique<Win32Window>());
   GFXVideoMode mode;
   mode.resolution.set(320, 200);
   mWindows.back()->setVideoMode(mode);
   D3D9Standin::clearCallLog();
   GFXWindowTargetRef second = mDevice->newWindowTarget(mWindows.back().get());
   mWindowTargets.push_back(second);
   GFXPCD3D9WindowTarget* secondTarget = static_cast<GFXPCD3D9WindowTarget*>(second.get());
   EXPECT_FALSE(secondTarget->isImplicit());
   // Creating the target is enough to create its swap chain and a depth-stencil surface of the
   // same 320 by 200 size; no activation has happened yet.
   EXPECT_EQ(D3D9Standin::callsStartingWith("CreateAdditionalSwapChain"),
             std::vector<std::string>{"CreateAdditionalSwapChain 320 200 22 1"});
   EXPECT_EQ(D3D9Standin::callsStartingWith("CreateDepthStencilSurface"),
             std::vector<std::string>{"CreateDepthStencilSurface 320 200 75 0 0 0"});
   ASSERT_NE(secondTarget->backBuffer(), nullptr);
   EXPECT_NE(secondTarget->depthStencil(), mDevice->depthStencilSurface());
   // Activation must bind the window's own back buffer and depth surface together, in place of the
   // device's.
   second->activate();
   EXPECT_EQ(secondTarget->presentedSize(), Point2I(320, 200));
   EXPECT_EQ(mDevice->d3dDevice()->renderTarget(0), secondTarget->backBuffer());
   EXPECT_EQ(mDevice->d3dDevice()->currentDepthStencil(), secondTarget->depthStencil());
   D3D9Standin::clearCallLog();
   EXPECT_TRUE(second->presentFrame());
   // The last entry is a present on the swap chain itself, so the second window is shown through
   // its own chain.
   EXPECT_EQ(D3D9Standin::callLog().back(), "SwapChainPresent 320 200 0x0");

   // Window targets drop their chains for a reset and take them back.
   mDevice->releaseDefaultPoolResources();
   // Both kinds of chain have to be gone, the additional one and the one taken from the device,
   // before they are acquired again.
   EXPECT_EQ(secondTarget->swapChain(), nullptr);
   EXPECT_EQ(implicit->swapChain(), nullptr);
   mDevice->reacquireDefaultPoolResources();
   EXPECT_NE(secondTarget->swapChain(), nullptr);
   EXPECT_NE(implicit->swapChain(), nullptr);

   // While a full-screen window is drawn into, a new window gets no swap chain.
   mWindows.push_back(std::make_unique<Win32Window>());
   GFXVideoMode fullScreen;
   fullScreen.fullScreen = true;
   mWindows.back()->setVideoMode(fullScreen);
   GFXPCD3D9WindowTarget* fullScreenTarget = new GFXPCD3D9WindowTarget(mWindows.back().get(), mDevice);
   mWindowTargets.push_back(fullScreenTarget);
   // Binding makes the full-screen target the device's current one, and that is the state
   // newWindowTarget meets when the third window asks for a target.
   mDevice->bindRenderTarget(fullScreenTarget);
   mWindows.push_back(std::make_unique<Win32Window>());
   GFXWindowTargetRef third = mDevice->newWindowTarget(mWindows.back().get());
   mWindowTargets.push_back(third);
   EXPECT_EQ(static_cast<GFXPCD3D9WindowTarget*>(third.get())->swapChain(), nullptr);
   // Without a swap chain, presenting reports failure through its return value.
   EXPECT_FALSE(third->presentFrame());
}

// The resource dump shows both kinds of target by their address alone.
TEST_F(D3D9TargetTest, BothKindsOfTargetDescribeThemselvesWithAnEmptyText)
{
   GFXWindowTarget* window = windowTarget(320, 200);
   // Activated first, so the description is asked of a window target in use; the texture target is
   // asked with nothing attached.
   window->activate();
   EXPECT_STREQ(window->describe().chars(), "");
   EXPECT_STREQ(textureTarget()->describe().chars(), "");
}

TEST_F(D3D9TargetTest, AnUnchangedModeDoesNotResetAndAChangedOneDoes)
{
   GFXPCD3D9WindowTarget* implicit = new GFXPCD3D9WindowTarget(mWindow.get(), mDevice);
   mWindowTargets.push_back(implicit);
   implicit->initPresentationParams();
   implicit->setImplicitSwapChain();
   implicit->activate();
   // Assigning a mode is not enough to cause a reset: resetMode is expected to leave the device
   // alone when the window's mode brings no change.
   mWindow->setVideoMode(GFXVideoMode());
   D3D9Standin::clearCallLog();
   implicit->resetMode();
   EXPECT_TRUE(D3D9Standin::callsStartingWith("Reset").empty());

   GFXVideoMode larger;
   larger.resolution.set(1024, 768);
   mWindow->setVideoMode(larger);
   implicit->resetMode();
   // The log was not cleared between the two resetMode calls, so a count of one covers both: none
   // for the unchanged mode and one for 1024 by 768. The presented size must follow the new mode.
   EXPECT_EQ(D3D9Standin::callsStartingWith("Reset").size(), 1u);
   EXPECT_EQ(implicit->presentedSize(), Point2I(1024, 768));
}
