/*
 * Checks which Direct3D calls follow when state blocks are applied, by reading the text log kept
 * by D3D9Standin. The first test applies one block with force to establish a known device state,
 * then switches to slightly changed blocks and expects just the differences in the log. The second
 * covers the sampler reset done by applyDefaultStates. Applying a block sends nothing the tests
 * rely on until applyPendingStates runs, so the two calls go in pairs.
 */
#include "gfx/D3D9/gfxD3D9StateBlock.h"
#include "gfx/D3D9/d3d9DeviceFixture.h"

#include <cmath>
#include <limits>

namespace
{
class D3D9StateBlockTest : public D3D9DeviceFixture
{
protected:
   void releaseObjects() override
   {
      mFirst = nullptr;
      mSecond = nullptr;
   }

   StrongRefPtr<GFXStateBlock> mFirst;
   StrongRefPtr<GFXStateBlock> mSecond;
};

// Render state calls come first and sampler calls after them, whatever their real order in the
// log, so expected lists must be grouped the same way.
std::vector<std::string> stateCalls()
{
   std::vector<std::string> calls = D3D9Standin::callsStartingWith("SetRenderState");
   for (const std::string& call : D3D9Standin::callsStartingWith("SetSamplerState"))
      calls.push_back(call);
   return calls;
}
} // namespace

TEST_F(D3D9StateBlockTest, OnlyDifferingStatesAreSent)
{
   GFXRenderStateDesc desc;
   desc.setBlending(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
   mFirst = mDevice->newStateBlockObject(desc);

   // A forced application sends every render state and the sampler states of each stage.
   mDevice->applyStateBlock(mFirst);
   mDevice->applyPendingStates(true);
   const std::vector<std::string> forced = D3D9Standin::callsStartingWith("SetRenderState");
   ASSERT_EQ(forced.size(), 28u);
   EXPECT_EQ(forced.front(), "SetRenderState 27 1");
   EXPECT_EQ(forced[1], "SetRenderState 19 5");
   EXPECT_EQ(forced.back(), "SetRenderState 8 3");
   EXPECT_EQ(D3D9Standin::callsStartingWith("SetSamplerState").size(), 9u * mDevice->samplerCount());

   const struct
   {
      const char* name;
      void (*change)(GFXRenderStateDesc&);
      std::vector<std::string> sent;
   } cases[] = {
       {"the same states", [](GFXRenderStateDesc&) {}, {}},
       {"only the stencil write mask",
        [](GFXRenderStateDesc& d) { d.stencilWriteMask = 0x0F; },
        {"SetRenderState 59 15"}},
       {"colour writes as one mask",
        [](GFXRenderStateDesc& d) { d.colorWriteBlue = false; },
        {"SetRenderState 168 11"}},
       {"a sampler of stage 2",
        [](GFXRenderStateDesc& d)
        {
           d.samplers[2].addressModeV = GFXAddressClamp;
           d.samplers[2].srgbSample = true;
        },
        {"SetSamplerState 2 11 1", "SetSamplerState 2 2 3"}},
       {"a NaN bias always differs",
        [](GFXRenderStateDesc& d) { d.samplers[0].mipLODBias = std::numeric_limits<F32>::quiet_NaN(); },
        {"SetSamplerState 0 8 2143289344"}},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.name);
      GFXRenderStateDesc changed = desc;
      c.change(changed);
      mSecond = mDevice->newStateBlockObject(changed);
      // Going back to the first block and then clearing the log gives each case the same baseline,
      // so changes from an earlier case cannot show up in a later one.
      mDevice->applyStateBlock(mFirst);
      mDevice->applyPendingStates(false);
      D3D9Standin::clearCallLog();
      mDevice->applyStateBlock(mSecond);
      mDevice->applyPendingStates(false);
      EXPECT_EQ(stateCalls(), c.sent);
   }
}

TEST_F(D3D9StateBlockTest, DefaultStatesResetTheFirstEightSamplers)
{
   mDevice->applyDefaultStates();
   const std::vector<std::string> calls = D3D9Standin::callsStartingWith("SetSamplerState");
   ASSERT_EQ(calls.size(), 8u * 13u);
   EXPECT_EQ(calls.front(), "SetSamplerState 0 1 1");
   // States are numbered from 1 within a stage, so index 5 is state 6 of stage 0, and the last
   // index, 103, is state 13 of stage 7.
   EXPECT_EQ(calls[5], "SetSamplerState 0 6 1");
   EXPECT_EQ(calls[6], "SetSamplerState 0 7 0");
   EXPECT_EQ(calls.back(), "SetSamplerState 7 13 0");
   EXPECT_TRUE(D3D9Standin::callsStartingWith("SetRenderState").empty());
}
