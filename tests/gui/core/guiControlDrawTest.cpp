// What the profile border styles hand the device, read from the recording device: the exact end
// points and colours of each style's lines, the outline and the filled border. Where those lines
// land in pixels is OpenGL's rasterisation of points on pixel corners; the canvas pixel tests
// check the lines within that pixel of choice.

#include "gui/core/guiControl.h"

#include "gfx/gfxVertexTypes.h"
#include "gfx/recordingDevice.h"
#include "gui/core/guiControlProfile.h"
#include "gui/guiTestSupport.h"

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace
{
class GuiControlDrawTest : public GuiTest::GuiFixture
{
protected:
   void beforeDevice() override
   {
      mDevice = new GFXTest::RecordingDevice;
      mDevice->setInitialized();
      mTarget = mDevice->makeTarget("window", Point2I(640, 480));
      mDevice->bindRenderTarget(mTarget);
   }
   void TearDown() override
   {
      mTarget = nullptr;
      GuiTest::GuiFixture::TearDown();
   }

   /// Each draw as "<type> <colour letter>: x,y x,y ..." with the letters the profile's colours
   /// are given below.
   std::vector<std::string> drawsOf(const RectI& rect, GuiControlProfile* profile)
   {
      mDevice->draws.clear();
      GuiControl::drawProfileBorder(rect, profile);
      std::vector<std::string> out;
      for (const GFXTest::RecordingDevice::Draw& draw : mDevice->draws)
      {
         std::vector<GFXVertexPCT> all(draw.vertices.size() / sizeof(GFXVertexPCT));
         std::memcpy(all.data(), draw.vertices.data(), all.size() * sizeof(GFXVertexPCT));
         const bool lines = draw.type == GFXLineList;
         const U32 count = lines ? draw.primitiveCount * 2 : draw.primitiveCount + 2;
         std::vector<GFXVertexPCT> v(all.begin() + draw.startVertex, all.begin() + draw.startVertex + count);
         std::ostringstream text;
         text << (lines                           ? "line"
                  : draw.type == GFXTriangleStrip ? "strip"
                                                  : "other")
              << " " << letter(v[0].color.packed) << ":";
         for (const GFXVertexPCT& p : v)
            text << " " << p.point.x << "," << p.point.y;
         out.push_back(text.str());
      }
      return out;
   }
   static char letter(U32 packed)
   {
      const struct
      {
         ColorI color;
         char name;
      } names[] = {{{255, 0, 0, 255}, 'B'},
                   {{0, 255, 0, 255}, 'N'},
                   {{0, 0, 255, 255}, 'H'},
                   {{255, 255, 0, 255}, 'L'},
                   {{10, 20, 30, 255}, 'F'}};
      for (const auto& n : names)
         if (GFXVertexColor(n.color).packed == packed)
            return n.name;
      return '?';
   }

   GFXTest::RecordingDevice* mDevice = nullptr;
   StrongRefPtr<GFXTest::RecordingTarget> mTarget;
};
} // namespace

TEST_F(GuiControlDrawTest, BorderStylesDrawTheirListedLinesInOrder)
{
   // B border, N border NA, H bevel HL, L bevel LL, F fill. The rectangle: x..r = 10..49, y..b = 20..49.
   eval("new GuiControlProfile(Look) { borderColor = \"255 0 0 255\"; borderColorNA = \"0 255 0 255\";"
        "   bevelColorHL = \"0 0 255 255\"; bevelColorLL = \"255 255 0 255\"; fillColor = \"10 20 30 255\";"
        "   borderThickness = 2; };");
   GuiControlProfile* look = named<GuiControlProfile>("Look");
   const RectI rect(10, 20, 40, 30);
   const struct
   {
      S32 border;
      std::vector<std::string> draws;
   } styles[] = {
       {0, {}},
       {1, {"strip B: 10,20 11,21 50,20 49,21 50,50 49,49 10,50 11,49 10,20 11,21"}},
       {2,
        {"line H: 11,21 11,47", "line H: 12,21 47,21", "line H: 49,20 49,49", "line H: 10,49 48,49",
         "line N: 10,20 48,20", "line N: 10,21 10,48", "line N: 11,48 48,48", "line N: 48,21 48,47"}},
       {3,
        {"line H: 10,49 49,49", "line H: 49,20 49,48", "line F: 11,48 48,48", "line F: 48,21 48,47",
         "line N: 10,20 10,48", "line N: 11,20 48,20", "line L: 11,21 11,47", "line L: 12,21 47,21"}},
       {4,
        {"line H: 10,20 10,48", "line H: 11,20 49,20", "line L: 10,49 49,49", "line L: 49,21 49,48",
         "line B: 11,48 48,48", "line B: 48,21 48,47"}},
       // The border colour over the whole rectangle, then the fill inside the thickness.
       {5, {"strip B: 10,20 50,20 10,50 50,50", "strip F: 12,22 48,22 12,48 48,48"}},
       {6, {}},
   };
   for (const auto& style : styles)
   {
      look->mBorder = style.border;
      EXPECT_EQ(drawsOf(rect, look), style.draws) << "border " << style.border;
   }
}
