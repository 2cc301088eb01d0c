// OpenGL textures, cube maps and render targets on Mesa: creation rules, uploads read back,
// locks, textured generic shaders, render-to-texture and resolves.

#include "gfx/gl/glTestSupport.h"

#include "gfx/bitmap/ddsFile.h"
#include "gfx/bitmap/dxtCompress.h"
#include "gfx/gfxCardProfiler.h"
#include "gfx/gfxCubemap.h"
#include "gfx/gfxTextureHandle.h"
#include "gfx/gfxTextureManager.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/gl/gfxGLEnumTranslate.h"
#include "gfx/gl/gfxGLTarget.h"
#include "gfx/gl/gfxGLTextureObject.h"
#include "lighting/lightInfo.h"
#include "lighting/shadowMap/shadowMapParams.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <functional>
#include <iterator>

using namespace GLTest;

namespace
{
class GLTexture : public GLFixture
{
protected:
   /// A bitmap whose pixel (x, y) is (x * 16, y * 16, 100) and, with four channels, alpha 255.
   static GBitmap* gradient(U32 width, U32 height, GFXFormat format)
   {
      GBitmap* bitmap = new GBitmap(width, height, false, format);
      const U32 bytes = format == GFXFormatR8G8B8A8 ? 4 : 3;
      for (U32 y = 0; y < height; y++)
         for (U32 x = 0; x < width; x++)
         {
            U8* pixel = bitmap->getAddress(x, y);
            pixel[0] = U8(x * 16);
            pixel[1] = U8(y * 16);
            pixel[2] = 100;
            if (bytes == 4)
               pixel[3] = 255;
         }
      return bitmap;
   }

   /// Draws the texture over the whole window with a generic shader of the kind.
   void drawTextured(GFXTextureObject* texture, U32 kind, ColorI color)
   {
      std::vector<GFXVertexPCT> vertices(4);
      const F32 xs[4] = {0, 64, 0, 64};
      const F32 ys[4] = {0, 0, 48, 48};
      for (U32 i = 0; i < 4; i++)
      {
         vertices[i].point.set(xs[i], ys[i], 0);
         vertices[i].color = color;
         vertices[i].texCoord.set(xs[i] / 64, ys[i] / 48);
      }
      GFXVertBufferRef buffer;
      buffer.allocate(device(), 4, GFXVertexPCT::format(), sizeof(GFXVertexPCT), GFXBufferKindVolatile);
      void* memory = nullptr;
      buffer->lock(0, 4, &memory);
      memcpy(memory, vertices.data(), sizeof(GFXVertexPCT) * 4);
      buffer->unlock();
      GFXRenderStateDesc desc;
      desc.samplersDefined = true;
      desc.samplers[0] = GFXSamplerDesc::clampPoint();
      device()->applyStateBlock(device()->stateBlockFor(desc));
      pixelProjection();
      device()->bindTexture(0, texture);
      device()->bindVertexBuffer(buffer);
      device()->useGenericShader(kind);
      device()->drawPrims(GFXTriangleStrip, 0, 2);
   }
};
} // namespace

TEST_F(GLTexture, BitmapsUploadAndReadBackInFourChannels)
{
   GFXTexHandle texture = GFXTexHandle::fromBitmap(gradient(8, 4, GFXFormatR8G8B8),
                                                   &GFXDefaultPersistentProfile, true, "gradient");
   ASSERT_TRUE(texture);
   EXPECT_EQ(texture->getFormat(), GFXFormatR8G8B8A8);
   GBitmap back(8, 4, false, GFXFormatR8G8B8A8);
   ASSERT_TRUE(texture->readIntoBitmap(&back));
   for (U32 y = 0; y < 4; y++)
      for (U32 x = 0; x < 8; x++)
      {
         const U8* pixel = back.getAddress(x, y);
         EXPECT_EQ(pixel[0], x * 16);
         EXPECT_EQ(pixel[1], y * 16);
         EXPECT_EQ(pixel[3], 255);
      }
   // A smaller bitmap cannot take the level.
   GBitmap small(4, 4, false, GFXFormatR8G8B8A8);
   EXPECT_FALSE(texture->readIntoBitmap(&small));
   GBitmap wrongFormat(8, 4, false, GFXFormatA8);
   EXPECT_FALSE(texture->readIntoBitmap(&wrongFormat));
}

TEST_F(GLTexture, GreyBitmapsWithoutAGreyTextureBecomeFourChannels)
{
   // Grey with alpha (alpha byte first) and 16-bit grey (most significant byte first, as PNG
   // reading holds it) have no OpenGL grey layout: red, green and blue take the grey value.
   struct Case
   {
      GFXFormat format;
      U8 bytes[2];
      U8 grey, alpha;
   };
   for (const Case& c :
        {Case{GFXFormatA8L8, {200, 90}, 90, 200}, Case{GFXFormatR5G6B5, {0x4c, 0xcd}, 0x4c, 255}})
   {
      GBitmap* bitmap = new GBitmap(4, 4, false, c.format);
      for (U32 i = 0; i < 16; i++)
         std::memcpy(bitmap->getBits(0) + i * 2, c.bytes, 2);
      GFXTexHandle texture = GFXTexHandle::fromBitmap(bitmap, &GFXDefaultPersistentProfile, true, "grey");
      ASSERT_TRUE(texture) << GFXFormatToText(c.format);
      EXPECT_EQ(texture->getFormat(), GFXFormatR8G8B8A8);
      GBitmap back(4, 4, false, GFXFormatR8G8B8A8);
      ASSERT_TRUE(texture->readIntoBitmap(&back));
      const U8* pixel = back.getAddress(2, 1);
      EXPECT_EQ(pixel[0], c.grey) << GFXFormatToText(c.format);
      EXPECT_EQ(pixel[1], c.grey);
      EXPECT_EQ(pixel[2], c.grey);
      EXPECT_EQ(pixel[3], c.alpha);
   }
}

TEST_F(GLTexture, SizesAndLevelsFollowTheCreationRules)
{
   struct Case
   {
      U32 width, height;
      GFXFormat format;
      GFXTexProfile* profile;
      U32 mips;
      U32 expectedWidth, expectedHeight, expectedLevels;
   };
   const Case cases[] = {
       {100, 60, GFXFormatR8G8B8A8, &GFXDefaultPersistentProfile, 1, 128, 64, 1},
       {256, 256, GFXFormatR8G8B8A8, &GFXDefaultStaticDiffuseProfile, 0, 256, 256, 8},
       {100, 60, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, 1, 100, 60, 1},
       {6, 6, GFXFormatDXT1, &GFXDefaultPersistentProfile, 1, 6, 6, 1},
       {6, 6, GFXFormatDXT5, &GFXDefaultStaticDiffuseProfile, 0, 6, 6, 1},
   };
   for (const Case& test : cases)
   {
      GFXTexHandle texture;
      ASSERT_TRUE(texture.assignNew(test.width, test.height, test.format, test.profile, "sized", test.mips));
      EXPECT_EQ(texture->getWidth(), test.expectedWidth) << test.width << "x" << test.height;
      EXPECT_EQ(texture->getHeight(), test.expectedHeight) << test.width << "x" << test.height;
      EXPECT_EQ(texture->getMipLevels(), test.expectedLevels) << test.width << "x" << test.height;
   }
}

TEST_F(GLTexture, AFormatWithoutAnOpenGLFormatIsRefused)
{
   // 16-bit integer RGBA has no OpenGL internal format here; making it must fail, not hand back a
   // texture GL never allocated.
   VL2Test::ConsoleCapture console;
   GFXTexHandle texture;
   EXPECT_FALSE(
       texture.assignNew(64, 64, GFXFormatR16G16B16A16, &GFXDefaultRenderTargetProfile, "rgba16", 1));
   EXPECT_TRUE(console.contains("has no OpenGL texture format"));
   EXPECT_TRUE(
       texture.assignNew(64, 64, GFXFormatR16G16B16A16F, &GFXDefaultRenderTargetProfile, "rgba16f", 1));
}

TEST_F(GLTexture, ALevelLockWritesThatLevel)
{
   GFXTexHandle texture;
   ASSERT_TRUE(texture.assignNew(8, 8, GFXFormatR8G8B8A8, &GFXDefaultPersistentProfile, "locked", 1));
   RectI corner(2, 2, 2, 2);
   GFXLockedRect* locked = texture->lock(0, &corner);
   ASSERT_NE(locked, nullptr);
   EXPECT_EQ(locked->pitch, 8);
   for (U32 i = 0; i < 4; i++)
   {
      locked->bits[i * 4 + 0] = 10;
      locked->bits[i * 4 + 1] = 20;
      locked->bits[i * 4 + 2] = 30;
      locked->bits[i * 4 + 3] = 40;
   }
   texture->unlockLevel(0);
   GBitmap back(8, 8, false, GFXFormatR8G8B8A8);
   ASSERT_TRUE(texture->readIntoBitmap(&back));
   EXPECT_EQ(back.getAddress(2, 2)[0], 10);
   EXPECT_EQ(back.getAddress(3, 3)[3], 40);
   // A rectangle reaching outside the level is refused rather than written past the texture.
   RectI outside(6, 6, 4, 4);
   EXPECT_EQ(texture->lock(0, &outside), nullptr);
}

TEST_F(GLTexture, GenericShadersSampleTheStageTexture)
{
   GFXTexHandle texture = GFXTexHandle::fromBitmap(gradient(4, 4, GFXFormatR8G8B8A8),
                                                   &GFXDefaultPersistentProfile, true, "quad");
   ASSERT_TRUE(texture);
   device()->clearTargets(GFXClearTarget, ColorI(0, 0, 0, 255), 1.0f, 0);
   // Kind 2: colour times texture; half-grey halves the texels.
   drawTextured(texture, 2, ColorI(128, 128, 128, 255));
   expectFrame(readFrame(),
               [](U32 x, U32 y)
               {
                  const U32 tx = x * 4 / 64, ty = y * 4 / 48;
                  return Rgb{int(tx * 16 * 128 / 255), int(ty * 16 * 128 / 255), 100 * 128 / 255};
               });
}

TEST_F(GLTexture, AlphaOnlyTexturesAreReadFromRed)
{
   GBitmap* coverage = new GBitmap(4, 4, false, GFXFormatA8);
   for (U32 i = 0; i < 16; i++)
      coverage->getBits(0)[i] = i < 8 ? 255 : 0;
   GFXTexHandle texture = GFXTexHandle::fromBitmap(coverage, &GFXDefaultPersistentProfile, true, "coverage");
   ASSERT_TRUE(texture);
   device()->clearTargets(GFXClearTarget, ColorI(0, 0, 0, 255), 1.0f, 0);
   GFXRenderStateDesc desc;
   desc.setBlending(true, GFXBlendSrcAlpha, GFXBlendInvSrcAlpha, GFXBlendOpAdd);
   desc.samplersDefined = true;
   desc.samplers[0] = GFXSamplerDesc::clampPoint();
   device()->applyStateBlock(device()->stateBlockFor(desc));
   // Kind 6 (text): the texture's red channel scales the vertex alpha, so only glyph texels show.
   std::vector<GFXVertexPCT> vertices(4);
   const F32 xs[4] = {0, 64, 0, 64};
   const F32 ys[4] = {0, 0, 48, 48};
   for (U32 i = 0; i < 4; i++)
   {
      vertices[i].point.set(xs[i], ys[i], 0);
      vertices[i].color = ColorI(255, 255, 255, 255);
      vertices[i].texCoord.set(xs[i] / 64, ys[i] / 48);
   }
   GFXVertBufferRef buffer;
   buffer.allocate(device(), 4, GFXVertexPCT::format(), sizeof(GFXVertexPCT), GFXBufferKindVolatile);
   void* memory = nullptr;
   buffer->lock(0, 4, &memory);
   memcpy(memory, vertices.data(), sizeof(GFXVertexPCT) * 4);
   buffer->unlock();
   pixelProjection();
   device()->bindTexture(0, texture);
   device()->bindVertexBuffer(buffer);
   device()->useGenericShader(6);
   device()->drawPrims(GFXTriangleStrip, 0, 2);
   expectFrame(readFrame(), [](U32, U32 y) { return y < 24 ? Rgb{255, 255, 255} : Rgb{0, 0, 0}; });
}

TEST_F(GLTexture, SRGBTexturesAreLinearisedWhenSampled)
{
   GBitmap* grey = new GBitmap(4, 4, false, GFXFormatR8G8B8A8);
   memset(grey->getBits(0), 128, 4 * 4 * 4);
   GFXTexHandle texture;
   texture.assignNew(4, 4, GFXFormatR8G8B8A8_SRGB, &GFXDefaultPersistentProfile, "srgb", 1);
   ASSERT_TRUE(texture);
   ASSERT_TRUE(device()->getTextureManager()->loadFromBitmap(texture, grey));
   delete grey;
   device()->clearTargets(GFXClearTarget, ColorI(0, 0, 0, 255), 1.0f, 0);
   drawTextured(texture, 1, ColorI(255, 255, 255, 255));
   expectFrame(readFrame(), [](U32, U32) { return Rgb{55, 55, 55}; });
}

TEST_F(GLTexture, RenderToTextureAndResolves)
{
   GFXTexHandle color;
   ASSERT_TRUE(color.assignNew(16, 16, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, "rtt", 1));
   GFXTextureTargetRef target = device()->newTextureTarget();
   target->attachTexture(GFXTextureTarget::Color0, color);
   EXPECT_EQ(target->targetSize(), Point2I(16, 16));
   device()->bindRenderTarget(target);
   device()->clearTargets(GFXClearTarget, ColorI(0, 200, 0, 255), 1.0f, 0);

   GFXTexHandle copy;
   ASSERT_TRUE(copy.assignNew(8, 8, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, "copy", 1));
   static_cast<GFXGLTextureTarget*>(target.get())->resolveTo(copy);
   GBitmap pixels(8, 8, false, GFXFormatR8G8B8A8);
   ASSERT_TRUE(copy->readIntoBitmap(&pixels));
   EXPECT_EQ(pixels.getAddress(3, 3)[1], 200);

   // The window target resolves by image copy when sizes match, by a blit otherwise.
   device()->bindRenderTarget(windowTarget());
   device()->clearTargets(GFXClearTarget, ColorI(0, 0, 77, 255), 1.0f, 0);
   GFXGLWindowTarget* window = static_cast<GFXGLWindowTarget*>(windowTarget());
   GFXTexHandle same, smaller;
   ASSERT_TRUE(same.assignNew(64, 48, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, "same", 1));
   ASSERT_TRUE(smaller.assignNew(16, 16, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, "smaller", 1));
   int copies = 0, blits = 0;
   GLTEST_COUNT(glCopyImageSubData, copies);
   GLTEST_COUNT(glBlitFramebuffer, blits);
   window->resolveTo(same);
   window->resolveTo(smaller);
   EXPECT_EQ(copies, 1);
   EXPECT_EQ(blits, 1);
   GBitmap full(64, 48, false, GFXFormatR8G8B8A8);
   ASSERT_TRUE(same->readIntoBitmap(&full));
   EXPECT_EQ(full.getAddress(10, 10)[2], 77);
   GBitmap part(16, 16, false, GFXFormatR8G8B8A8);
   ASSERT_TRUE(smaller->readIntoBitmap(&part));
   EXPECT_EQ(part.getAddress(5, 5)[2], 77);
}

TEST_F(GLTexture, ClearingAttachmentsDetachesTheColoursAndKeepsTheDepth)
{
   GFXTexHandle first, second, depth;
   ASSERT_TRUE(first.assignNew(16, 8, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, "first", 1));
   ASSERT_TRUE(second.assignNew(16, 8, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, "second", 1));
   ASSERT_TRUE(depth.assignNew(16, 8, GFXFormatD24S8, &GFXDefaultZTargetProfile, "depth", 1));
   GFXTextureTargetRef target = device()->newTextureTarget();
   target->attachTexture(GFXTextureTarget::Color0, first);
   target->attachTexture(GFXTextureTarget::RenderSlot(GFXTextureTarget::Color0 + 1), second);
   target->attachTexture(GFXTextureTarget::DepthStencil, depth);
   const S32 firstName = S32(static_cast<GFXGLTextureObject*>(first.get())->glName());
   const S32 depthName = S32(static_cast<GFXGLTextureObject*>(depth.get())->glName());
   EXPECT_EQ(target->describe(),
             String::formatted("   Color0 Attachment: %i   Depth Attachment: %i", firstName, depthName));
   device()->bindRenderTarget(target);
   device()->clearTargets(GFXClearTarget, ColorI(0, 0, 30, 255), 1.0f, 0);
   device()->bindRenderTarget(windowTarget());

   target->clearAttachments();
   EXPECT_EQ(target->describe(),
             String::formatted("   Color0 Attachment: 0   Depth Attachment: %i", depthName));

   // A new colour slot 0 is drawn into alone.
   GFXTexHandle third;
   ASSERT_TRUE(third.assignNew(16, 8, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, "third", 1));
   target->attachTexture(GFXTextureTarget::Color0, third);
   device()->bindRenderTarget(target);
   device()->clearTargets(GFXClearTarget | GFXClearZBuffer, ColorI(0, 0, 90, 255), 1.0f, 0);
   GBitmap pixels(16, 8, false, GFXFormatR8G8B8A8);
   device()->bindRenderTarget(windowTarget());
   ASSERT_TRUE(third->readIntoBitmap(&pixels));
   EXPECT_EQ(pixels.getAddress(4, 4)[2], 90);
   for (GFXTexHandle* detached : {&first, &second})
   {
      GBitmap untouched(16, 8, false, GFXFormatR8G8B8A8);
      ASSERT_TRUE((*detached)->readIntoBitmap(&untouched));
      EXPECT_EQ(untouched.getAddress(4, 4)[2], 30);
   }
}

// A target that is left unbinds its framebuffer, so later drawing no longer lands in its texture;
// one whose attachments are cleared while another target is drawn into leaves that one bound.
TEST_F(GLTexture, LeavingATextureTargetStopsDrawingIntoIt)
{
   struct Row
   {
      const char* what;
      bool windowBound; // the window target is drawn into when the texture target is left
      U8 windowBlue;    // the window's blue after a raw clear to 200; the texture keeps its 30
   } rows[] = {
       {"left while bound", false, 60},
       {"attachments cleared while the window is drawn", true, 200},
   };
   for (const Row& row : rows)
   {
      SCOPED_TRACE(row.what);
      GFXTexHandle color;
      ASSERT_TRUE(color.assignNew(16, 8, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, "left", 1));
      GFXTextureTargetRef target = device()->newTextureTarget();
      target->attachTexture(GFXTextureTarget::Color0, color);
      device()->bindRenderTarget(target);
      device()->clearTargets(GFXClearTarget, ColorI(0, 0, 30, 255), 1.0f, 0);
      device()->bindRenderTarget(windowTarget());
      device()->clearTargets(GFXClearTarget, ColorI(0, 0, 60, 255), 1.0f, 0);
      if (!row.windowBound)
      {
         // Back on the texture target, then left with nothing bound after it.
         device()->bindRenderTarget(target);
         device()->flushRenderTarget();
         target->deactivate();
      }
      else
         target->clearAttachments();
      gGL.glClearColor(0, 0, 200 / 255.0f, 1);
      gGL.glClear(GL_COLOR_BUFFER_BIT);
      static_cast<GFXGLDevice*>(device())->restoreClearColor();
      GBitmap pixels(16, 8, false, GFXFormatR8G8B8A8);
      ASSERT_TRUE(color->readIntoBitmap(&pixels));
      EXPECT_EQ(pixels.getAddress(4, 4)[2], 30);
      EXPECT_EQ(readFrame()->getAddress(4, 4)[2], row.windowBlue);
   }
}

TEST_F(GLTexture, CubeMapsNeedSixMatchingFaces)
{
   GFXTexHandle faces[6];
   for (U32 i = 0; i < 6; i++)
      ASSERT_TRUE(faces[i].assignNew(4, 4, GFXFormatR8G8B8A8, &GFXDefaultPersistentProfile, "face", 1));
   GFXCubemapRef good = device()->newCubemap();
   good->initStaticFromFaces(faces);
   EXPECT_EQ(good->getSize(), 4u);
   EXPECT_NE(static_cast<GFXGLCubemap*>(good.get())->glName(), 0u);

   ConsoleTest::LevelCapture capture;
   faces[3].assignNew(8, 8, GFXFormatR8G8B8A8, &GFXDefaultPersistentProfile, "odd face", 1);
   GFXCubemapRef mismatched = device()->newCubemap();
   mismatched->initStaticFromFaces(faces);
   EXPECT_EQ(static_cast<GFXGLCubemap*>(mismatched.get())->glName(), 0u);

   GFXCubemapRef dynamic = device()->newCubemap();
   dynamic->initDynamic(32);
   EXPECT_EQ(dynamic->getSize(), 32u);
   device()->bindCubemap(0, dynamic);
   device()->applyPendingStates(false);
}

// A cube map made of faces takes their sRGB flag.
TEST_F(GLTexture, CubeMapsTakeTheSRGBFlagOfTheirFaces)
{
   for (const auto& c :
        {std::make_pair(GFXFormatR8G8B8A8, false), std::make_pair(GFXFormatR8G8B8A8_SRGB, true)})
   {
      SCOPED_TRACE(GFXFormatToText(c.first));
      GFXTexHandle faces[6];
      for (U32 i = 0; i < 6; i++)
         ASSERT_TRUE(faces[i].assignNew(4, 4, c.first, &GFXDefaultPersistentProfile, "face", 1));
      GFXCubemapRef cube = device()->newCubemap();
      cube->initStaticFromFaces(faces);
      ASSERT_NE(static_cast<GFXGLCubemap*>(cube.get())->glName(), 0u);
      EXPECT_EQ(cube->isSRGB(), c.second);
   }
}

TEST_F(GLTexture, StaticGeometryDrawsIntoATextureTarget)
{
   GFXTexHandle color;
   ASSERT_TRUE(color.assignNew(32, 32, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, "rtt", 1));
   GFXTextureTargetRef target = device()->newTextureTarget();
   target->attachTexture(GFXTextureTarget::Color0, color);
   std::vector<GFXVertexPC> vertices(4);
   const F32 xs[4] = {0, 16, 0, 16};
   const F32 ys[4] = {0, 0, 16, 16};
   for (U32 i = 0; i < 4; i++)
   {
      vertices[i].point.set(xs[i], ys[i], 0);
      vertices[i].color = ColorI(0, 128, 200, 255);
   }
   GFXVertBufferRef buffer;
   buffer.allocate(device(), 4, GFXVertexPC::format(), sizeof(GFXVertexPC), GFXBufferKindStatic);
   void* memory = nullptr;
   buffer->lock(0, 4, &memory);
   memcpy(memory, vertices.data(), sizeof(GFXVertexPC) * 4);
   buffer->unlock();

   device()->bindRenderTarget(target);
   device()->applyClipRect(RectI(0, 0, 32, 32));
   device()->clearTargets(GFXClearTarget, ColorI(0, 0, 0, 255), 1.0f, 0);
   device()->bindVertexBuffer(buffer);
   device()->useGenericShader(0);
   device()->drawPrims(GFXTriangleStrip, 0, 2);
   GBitmap pixels(32, 32, false, GFXFormatR8G8B8A8);
   ASSERT_TRUE(color->readIntoBitmap(&pixels));
   // Texture rows run bottom-up: the top-left quad is in the last rows.
   EXPECT_EQ(pixels.getAddress(1, 30)[1], 128);
   EXPECT_EQ(pixels.getAddress(1, 1)[1], 0);
   EXPECT_EQ(pixels.getAddress(20, 30)[1], 0);
   device()->bindRenderTarget(windowTarget());
}

// A volume texture of an odd width is stored at the next power of two; its raw pixels, packed at
// the asked size, fill exactly that part.
TEST_F(GLTexture, VolumeTexturesTakeRawPixelsAtTheirAskedSize)
{
   const U32 width = 3, height = 2, depth = 2;
   std::vector<U8> pixels(width * height * depth * 4);
   for (U32 i = 0; i < width * height * depth; i++)
   {
      pixels[i * 4] = U8(i * 10);
      pixels[i * 4 + 1] = U8(200 - i);
      pixels[i * 4 + 2] = 7;
      pixels[i * 4 + 3] = 255;
   }
   GFXTexHandle texture(device()->getTextureManager()->createTexture(
       width, height, depth, pixels.data(), GFXFormatR8G8B8A8, &GFXDefaultStaticDiffuseProfile));
   ASSERT_TRUE(texture);
   ASSERT_EQ(texture->getSize().x, 4u);
   ASSERT_EQ(texture->getSize().z, 2u);
   std::vector<U8> read(4 * height * depth * 4);
   device()->bindTextureForUpdate(GL_TEXTURE_3D, static_cast<GFXGLTextureObject*>(texture.get())->glName());
   gGL.glPixelStorei(GL_PACK_ALIGNMENT, 1);
   gGL.glGetTexImage(GL_TEXTURE_3D, 0, GL_RGBA, GL_UNSIGNED_BYTE, read.data());
   for (U32 z = 0; z < depth; z++)
      for (U32 y = 0; y < height; y++)
         for (U32 x = 0; x < width; x++)
         {
            const U8* expected = &pixels[((z * height + y) * width + x) * 4];
            const U8* actual = &read[((z * height + y) * 4 + x) * 4];
            EXPECT_TRUE(memcmp(expected, actual, 4) == 0) << x << " " << y << " " << z;
         }
   // A new texture clamps on every axis, the third included, until a sampler says otherwise.
   for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R})
   {
      GLint mode = 0;
      gGL.glGetTexParameteriv(GL_TEXTURE_3D, wrap, &mode);
      EXPECT_EQ(mode, GL_CLAMP_TO_EDGE) << wrap;
   }
}

// Under the workaround switch a DXT1 texture of 6 x 6 is decoded before upload: GL holds exactly
// the decoded pixels (compressed storage would refuse them and stay empty).
TEST_F(GLTexture, CompressedTexturesOfOddSizesAreDecodedUnderTheWorkaround)
{
   device()->cardProfiler()->setCapability("GL::Workaround::noCompressedNPoTTextures", 1);
   GBitmap* source = gradient(6, 6, GFXFormatR8G8B8A8);
   DDSFile* dds = DDSFile::createFromBitmap(source);
   ASSERT_NE(dds, nullptr);
   const U32 bytes = dxtLevelSize(GFXFormatDXT1, 6, 6, 0);
   U8* blocks = new U8[bytes];
   dxtCompressLevel(source->getBits(0), 6, 6, GFXFormatDXT1, false, blocks);
   delete source;
   for (U8* level : dds->mSurfaces[0]->mMips)
      delete[] level;
   dds->mSurfaces[0]->mMips.clear();
   dds->mSurfaces[0]->mMips.push_back(blocks);
   dds->mFormat = GFXFormatDXT1;
   dds->mMipMapCount = 1;
   std::vector<U8> decoded(6 * 6 * 4);
   dxtDecompressLevel(blocks, 6, 6, GFXFormatDXT1, decoded.data());

   GFXTexHandle texture(
       device()->getTextureManager()->createTexture(dds, &GFXDefaultStaticDiffuseProfile, true));
   ASSERT_TRUE(texture);
   std::vector<U8> read(6 * 6 * 4);
   device()->bindTextureForUpdate(GL_TEXTURE_2D, static_cast<GFXGLTextureObject*>(texture.get())->glName());
   gGL.glPixelStorei(GL_PACK_ALIGNMENT, 1);
   gGL.glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, read.data());
   EXPECT_EQ(read, decoded);
}

// A DDS file's levels down to 1 x 1 go into storage that stops at 2 x 2: the levels past it are left
// out rather than sent to GL (which refuses them).
TEST_F(GLTexture, ADDSChainLongerThanTheStorageLoadsWithoutAnError)
{
   GBitmap* source = new GBitmap(64, 64, true, GFXFormatR8G8B8A8);
   source->fill(ColorI(40, 160, 220, 255));
   source->extrudeMipLevels();
   DDSFile* dds = DDSFile::createFromBitmap(source);
   delete source;
   ASSERT_NE(dds, nullptr);
   ASSERT_TRUE(dds->compressToDXT(GFXFormatDXT1));
   EXPECT_EQ(dds->getMipLevels(), 7u);
   GFXTexHandle texture(
       device()->getTextureManager()->createTexture(dds, &GFXDefaultStaticDiffuseProfile, true));
   ASSERT_TRUE(texture);
   std::vector<U8> read(2 * 2 * 4);
   device()->bindTextureForUpdate(GL_TEXTURE_2D, static_cast<GFXGLTextureObject*>(texture.get())->glName());
   gGL.glPixelStorei(GL_PACK_ALIGNMENT, 1);
   gGL.glGetTexImage(GL_TEXTURE_2D, 5, GL_RGBA, GL_UNSIGNED_BYTE, read.data());
   EXPECT_NEAR(read[1], 160, 4);
}

// DDS files that ImageMagick compresses load as compressed textures, and GL decodes them to what
// ImageMagick decodes, within 2 per channel.
TEST_F(GLTexture, ImageMagickDXTFilesDecodeAsImageMagickDecodesThem)
{
   std::filesystem::create_directories(mGame->native("tex"));
   for (const char* compression : {"dxt1", "dxt5"})
   {
      SCOPED_TRACE(compression);
      const std::string name = std::string("tex/") + compression;
      std::string output;
      ASSERT_EQ(VL2Test::runProgram({"/usr/bin/convert", "-size", "16x16", "gradient:#FF2000-#1040C0",
                                     "-define", std::string("dds:compression=") + compression, "-define",
                                     "dds:mipmaps=0", mGame->native(name + ".dds")},
                                    &output),
                0)
          << output;
      ASSERT_EQ(VL2Test::runProgram({"/usr/bin/convert", mGame->native(name + ".dds"), "-depth", "8",
                                     "rgba:" + mGame->native(name + ".rgba")},
                                    &output),
                0)
          << output;
      std::ifstream file(mGame->native(name + ".rgba"), std::ios::binary);
      const std::vector<U8> expected((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
      ASSERT_EQ(expected.size(), 16u * 16u * 4u);

      GFXTexHandle texture(String("game:/") + name.c_str() + ".dds", &GFXDefaultStaticDiffuseProfile, "dxt");
      ASSERT_TRUE(texture);
      EXPECT_TRUE(gfxFormatIsDXT(texture->getFormat()));
      std::vector<U8> read(16 * 16 * 4);
      device()->bindTextureForUpdate(GL_TEXTURE_2D,
                                     static_cast<GFXGLTextureObject*>(texture.get())->glName());
      gGL.glPixelStorei(GL_PACK_ALIGNMENT, 1);
      gGL.glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, read.data());
      U32 off = 0;
      for (U32 i = 0; i < read.size(); i++)
         if (abs(int(read[i]) - int(expected[i])) > 2)
            off++;
      EXPECT_EQ(off, 0u) << "first pixel " << int(read[0]) << " " << int(read[1]) << " " << int(read[2])
                         << ", ImageMagick " << int(expected[0]) << " " << int(expected[1]) << " "
                         << int(expected[2]);
   }
}

namespace
{
/// The 128 header bytes of an uncompressed one-level DDS file of size x size pixels.
std::vector<U8> ddsHeader(U32 size, U32 formatFlags, U32 bitCount, const std::array<U32, 4>& masks, U32 caps1,
                          U32 caps2)
{
   std::vector<U8> out = {'D', 'D', 'S', ' '};
   auto put = [&out](U32 value)
   {
      for (U32 i = 0; i < 4; i++)
         out.push_back(U8(value >> (8 * i)));
   };
   put(124);
   for (U32 value : {0x100Fu, size, size, size * bitCount / 8, 0u, 1u})
      put(value);
   for (U32 i = 0; i < 11; i++)
      put(0);
   for (U32 value :
        {32u, formatFlags, 0u, bitCount, masks[0], masks[1], masks[2], masks[3], caps1, caps2, 0u, 0u, 0u})
      put(value);
   return out;
}

/// A 4 x 4 RGBA cube map DDS whose face i is filled with (40 * i, 255 - 40 * i, 100, 255).
std::vector<U8> cubeDDSBytes()
{
   std::vector<U8> out = ddsHeader(4, 0x41, 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}, 0x1008, 0xFE00);
   for (U32 face = 0; face < 6; face++)
      for (U32 pixel = 0; pixel < 16; pixel++)
         for (U8 channel : {U8(40 * face), U8(255 - 40 * face), U8(100), U8(255)})
            out.push_back(channel);
   return out;
}

/// The red and green of the first texel of each face of the cube map.
/// Writes cubeDDSBytes() to the file; gives the red and green of each face in order.
std::vector<std::pair<U8, U8>> writeCubeDDS(const std::string& path)
{
   const std::vector<U8> bytes = cubeDDSBytes();
   std::ofstream file(path, std::ios::binary);
   file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
   std::vector<std::pair<U8, U8>> colours;
   for (U32 face = 0; face < 6; face++)
      colours.emplace_back(U8(40 * face), U8(255 - 40 * face));
   return colours;
}

std::vector<std::pair<U8, U8>> cubeFaceColours(GFXGLDevice* device, GFXCubemap* cube)
{
   std::vector<std::pair<U8, U8>> colours;
   device->bindTextureForUpdate(GL_TEXTURE_CUBE_MAP, static_cast<GFXGLCubemap*>(cube)->glName());
   gGL.glPixelStorei(GL_PACK_ALIGNMENT, 1);
   for (U32 face = 0; face < 6; face++)
   {
      std::vector<U8> read(4 * 4 * 4);
      gGL.glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGBA, GL_UNSIGNED_BYTE, read.data());
      colours.emplace_back(read[0], read[1]);
   }
   device->bindTextureForUpdate(GL_TEXTURE_CUBE_MAP, 0);
   return colours;
}
} // namespace

// A 16-bit DDS without alpha holds 5-6-5 pixels: they reach the texture as the colours they are.
TEST_F(GLTexture, A565DDSLoadsWithItsOwnColours)
{
   std::vector<U8> bytes = ddsHeader(2, 0x40, 16, {0xF800, 0x07E0, 0x001F, 0}, 0x1000, 0);
   // Red, green, blue and a mid grey (16, 32, 16 of 31, 63, 31).
   for (U16 pixel : {U16(0xF800), U16(0x07E0), U16(0x001F), U16(0x8410)})
   {
      bytes.push_back(U8(pixel));
      bytes.push_back(U8(pixel >> 8));
   }
   {
      std::ofstream file(mGame->native("rgb565.dds"), std::ios::binary);
      file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
   }
   GFXTexHandle texture(String("game:/rgb565.dds"), &GFXDefaultStaticDiffuseProfile, "565");
   ASSERT_TRUE(texture);
   EXPECT_EQ(texture->getFormat(), GFXFormatR5G6B5);
   std::vector<U8> read(2 * 2 * 4);
   device()->bindTextureForUpdate(GL_TEXTURE_2D, static_cast<GFXGLTextureObject*>(texture.get())->glName());
   gGL.glPixelStorei(GL_PACK_ALIGNMENT, 1);
   gGL.glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, read.data());
   const U8 expected[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {132, 130, 132, 255}};
   for (U32 pixel = 0; pixel < 4; pixel++)
      for (U32 channel = 0; channel < 4; channel++)
         EXPECT_NEAR(read[pixel * 4 + channel], expected[pixel][channel], 2) << pixel << " " << channel;
}

// A cube map made from a DDS, from a file through the texture manager or from one held in memory,
// has its faces again after the device resets.
TEST_F(GLTexture, ADDSCubeMapKeepsItsFacesOverADeviceReset)
{
   const std::vector<std::pair<U8, U8>> expected = writeCubeDDS(mGame->native("sky.dds"));

   GFXCubemapRef fromFile = device()->getTextureManager()->createCubemap(Korvex::Path("game:/sky.dds"));
   ASSERT_TRUE(fromFile);
   Resource<DDSFile> loaded = DDSFile::load(Korvex::Path("game:/sky.dds"), 0);
   ASSERT_FALSE(loaded.isNull());
   std::unique_ptr<DDSFile> inMemory(new DDSFile(*loaded.getPointer()));
   inMemory->mSourcePath = Korvex::Path();
   loaded = Resource<DDSFile>();
   GFXCubemapRef fromMemory = device()->newCubemap();
   fromMemory->initStaticFromDDS(inMemory.get());
   inMemory.reset();
   for (GFXCubemap* cube : {fromFile.get(), fromMemory.get()})
      EXPECT_EQ(cubeFaceColours(device(), cube), expected);

   device()->releaseAllForReset();
   EXPECT_EQ(static_cast<GFXGLCubemap*>(fromFile.get())->glName(), 0u);
   device()->resurrectAll();
   for (GFXCubemap* cube : {fromFile.get(), fromMemory.get()})
   {
      ASSERT_NE(static_cast<GFXGLCubemap*>(cube)->glName(), 0u);
      EXPECT_EQ(cubeFaceColours(device(), cube), expected);
   }
   device()->bindCubemap(0, fromFile);
   device()->applyPendingStates(false);
}

// Static cube maps are cached by their path, in any letter case, until the last user lets go; only
// DDS files are read as cube maps.
TEST_F(GLTexture, CubeMapsAreCachedByPathUntilReleased)
{
   const std::vector<std::pair<U8, U8>> expected = writeCubeDDS(mGame->native("sky.dds"));
   writeCubeDDS(mGame->native("sky.png"));
   GFXTextureManager* textures = device()->getTextureManager();
   GFXCubemapRef first = textures->createCubemap(Korvex::Path("game:/sky.dds"));
   ASSERT_TRUE(first);
   EXPECT_EQ(textures->createCubemap(Korvex::Path("game:/sky.dds")), first.get());
   EXPECT_EQ(textures->createCubemap(Korvex::Path("game:/SKY.DDS")), first.get());
   EXPECT_EQ(textures->createCubemap(Korvex::Path("game:/sky.png")), nullptr);
   EXPECT_EQ(textures->createCubemap(Korvex::Path("game:/none.dds")), nullptr);

   // Released, it leaves the cache: the next request reads the file again.
   first = nullptr;
   GFXCubemapRef again = textures->createCubemap(Korvex::Path("game:/sky.dds"));
   ASSERT_TRUE(again);
   EXPECT_EQ(again->refCount(), 1u) << "a fresh cube map, held by this test alone";
   EXPECT_EQ(cubeFaceColours(device(), again), expected);
}

// A light's cookie named by a cube DDS file loads as a cube map, once per name; a name without a
// file, or none, gives no cube map.
TEST_F(GLTexture, ALightsCookieLoadsAsACubeMapFromItsFile)
{
   const std::vector<std::pair<U8, U8>> expected = writeCubeDDS(mGame->native("cookie.dds"));

   LightInfo light;
   light.mType = LightInfo::Point;
   ShadowMapParams* params = new ShadowMapParams(&light);
   light.addExtension(params);
   for (const char* name : {"game:/cookie", "game:/cookie.dds"})
   {
      params->cookie = name;
      GFXCubemap* cube = params->getCookieCubeTex();
      ASSERT_NE(cube, nullptr) << name;
      EXPECT_EQ(cubeFaceColours(device(), cube), expected) << name;
      EXPECT_EQ(params->getCookieCubeTex(), cube) << name;
   }
   params->cookie = "game:/missing";
   {
      ConsoleCapture capture;
      EXPECT_EQ(params->getCookieCubeTex(), nullptr);
      EXPECT_EQ(params->getCookieCubeTex(), nullptr);
      const std::string message = "ShadowMapParams::getCookieCubeTex - no cube map in \"game:/missing\"";
      EXPECT_EQ(std::count_if(capture.lines().begin(), capture.lines().end(),
                              [&](const std::string& line)
                              { return line.find(message) != std::string::npos; }),
                1);
   }
   params->cookie = "";
   EXPECT_EQ(params->getCookieCubeTex(), nullptr);
}

namespace
{
/// The bytes the texture's pixel-unpack buffer was last given (0 for none).
GLint unpackBufferBytes(GFXTextureObject* texture)
{
   const GLuint buffer = static_cast<GFXGLTextureObject*>(texture)->glUnpackBuffer();
   if (!buffer)
      return 0;
   GLint bytes = 0;
   gGL.glBindBuffer(GL_PIXEL_UNPACK_BUFFER, buffer);
   gGL.glGetBufferParameteriv(GL_PIXEL_UNPACK_BUFFER, GL_BUFFER_SIZE, &bytes);
   gGL.glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
   return bytes;
}
} // namespace

// Four-byte bitmaps and locks reach the texture through its pixel-unpack buffer, which is unbound
// again after, so that the next upload from memory is read from memory.
TEST_F(GLTexture, FourBytePixelsGoThroughTheTexturesUnpackBuffer)
{
   // A 6 x 3 bitmap in its 8 x 4 texture: only its own pixels, row by row.
   GFXTexHandle padded = GFXTexHandle::fromBitmap(gradient(6, 3, GFXFormatR8G8B8A8),
                                                  &GFXDefaultPersistentProfile, true, "padded");
   ASSERT_TRUE(padded);
   EXPECT_EQ(padded->getWidth(), 8u);
   EXPECT_EQ(unpackBufferBytes(padded), 6 * 3 * 4);
   GLint bound = -1;
   gGL.glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &bound);
   EXPECT_EQ(bound, 0);
   GBitmap back(8, 4, false, GFXFormatR8G8B8A8);
   ASSERT_TRUE(padded->readIntoBitmap(&back));
   for (U32 y = 0; y < 3; y++)
      for (U32 x = 0; x < 6; x++)
      {
         EXPECT_EQ(back.getAddress(x, y)[0], x * 16) << x << " " << y;
         EXPECT_EQ(back.getAddress(x, y)[1], y * 16) << x << " " << y;
      }

   // A lock hands its rectangle's pixels over the same way.
   RectI corner(4, 0, 2, 2);
   GFXLockedRect* locked = padded->lock(0, &corner);
   ASSERT_NE(locked, nullptr);
   memset(locked->bits, 77, 2 * 2 * 4);
   padded->unlockLevel(0);
   EXPECT_EQ(unpackBufferBytes(padded), 2 * 2 * 4);
   gGL.glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &bound);
   EXPECT_EQ(bound, 0);
   ASSERT_TRUE(padded->readIntoBitmap(&back));
   EXPECT_EQ(back.getAddress(5, 1)[2], 77);
   EXPECT_EQ(back.getAddress(3, 1)[0], 3 * 16) << "outside the rectangle";

   // A one-byte bitmap goes straight from memory.
   GBitmap* grey = new GBitmap(4, 4, false, GFXFormatA8);
   memset(grey->getBits(0), 200, 16);
   GFXTexHandle alpha = GFXTexHandle::fromBitmap(grey, &GFXDefaultPersistentProfile, true, "alpha");
   ASSERT_TRUE(alpha);
   EXPECT_EQ(unpackBufferBytes(alpha), 0);
}

namespace
{
/// A 64 x 64 DXT1 DDS file holding the first 'levels' levels of a full chain.
DDSFile* shortChainDDS(U32 levels)
{
   GBitmap* source = new GBitmap(64, 64, true, GFXFormatR8G8B8A8);
   source->fill(ColorI(40, 160, 220, 255));
   source->extrudeMipLevels();
   DDSFile* dds = DDSFile::createFromBitmap(source);
   delete source;
   if (!dds || !dds->compressToDXT(GFXFormatDXT1))
      return nullptr;
   Vector<U8*>& mips = dds->mSurfaces[0]->mMips;
   while (mips.size() > levels)
   {
      delete[] mips.last();
      mips.pop_back();
   }
   dds->mMipMapCount = levels;
   dds->mSourcePath = Korvex::Path("game:/short.dds");
   return dds;
}

GLint maxLevelOf(GFXGLDevice* device, GFXTextureObject* texture)
{
   device->bindTextureForUpdate(GL_TEXTURE_2D, static_cast<GFXGLTextureObject*>(texture)->glName());
   GLint level = -1;
   gGL.glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &level);
   return level;
}
} // namespace

// A 64 x 64 chain has 6 levels (64 down to 2). A file with fewer is sampled only down to its last
// level, and says so; the card workaround against manual levels keeps only the first.
TEST_F(GLTexture, ADDSWithAShortChainStopsSamplingAtItsLastLevel)
{
   struct Case
   {
      U32 fileLevels;
      bool noManualMips;
      const char* warning;
      GLint maxLevel;
   };
   const Case cases[] = {
       {7, false, nullptr, 5},
       {4, false, "GENMIPS FOR game:/short.dds  [max = 6, numMips = 4]!", 3},
       {7, true, "GENMIPS FOR game:/short.dds  [max = 6, numMips = 1]!", 0},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.fileLevels);
      device()->cardProfiler()->setCapability("GL::Workaround::noManualMips", c.noManualMips ? 1 : 0);
      DDSFile* dds = shortChainDDS(c.fileLevels);
      ASSERT_NE(dds, nullptr);
      VL2Test::ConsoleCapture console;
      GFXTexHandle texture(
          device()->getTextureManager()->createTexture(dds, &GFXDefaultStaticDiffuseProfile, true));
      ASSERT_TRUE(texture);
      EXPECT_EQ(console.contains("GENMIPS FOR"), c.warning != nullptr);
      if (c.warning)
      {
         EXPECT_TRUE(console.contains(c.warning));
      }
      EXPECT_EQ(maxLevelOf(device(), texture), c.maxLevel);
   }
}

// The minification filter of a bound texture follows its sampler: the mip-mapped forms only for
// a texture with levels, linear or nearest by the minification filter, the level choice by the
// mip filter.
TEST_F(GLTexture, BindingSetsTheMinificationFilterTheSamplerAsks)
{
   struct Case
   {
      bool mipmapped;
      GFXTextureFilterType minFilter;
      GFXTextureFilterType mipFilter;
      GLint expected;
   };
   const Case cases[] = {
       {true, GFXTextureFilterLinear, GFXTextureFilterPoint, GL_LINEAR_MIPMAP_NEAREST},
       {true, GFXTextureFilterLinear, GFXTextureFilterLinear, GL_LINEAR_MIPMAP_LINEAR},
       {true, GFXTextureFilterLinear, GFXTextureFilterNone, GL_LINEAR},
       {true, GFXTextureFilterAnisotropic, GFXTextureFilterLinear, GL_NEAREST_MIPMAP_LINEAR},
       {true, GFXTextureFilterPoint, GFXTextureFilterPoint, GL_NEAREST_MIPMAP_NEAREST},
       {true, GFXTextureFilterPoint, GFXTextureFilterNone, GL_NEAREST},
       {false, GFXTextureFilterLinear, GFXTextureFilterLinear, GL_LINEAR},
       {false, GFXTextureFilterPoint, GFXTextureFilterLinear, GL_NEAREST},
   };
   GFXTextureManager* manager = device()->getTextureManager();
   GFXTexHandle mipmapped(
       manager->createTexture(64, 64, GFXFormatR8G8B8A8, &GFXDefaultStaticDiffuseProfile, 0, 0));
   GFXTexHandle single(
       manager->createTexture(64, 64, GFXFormatR8G8B8A8, &GFXDefaultStaticDiffuseProfile, 1, 0));
   ASSERT_GT(mipmapped->getMipLevels(), 1u);
   ASSERT_EQ(single->getMipLevels(), 1u);
   auto useSampler = [this](const Case& c)
   {
      GFXRenderStateDesc desc;
      desc.samplersDefined = true;
      desc.samplers[0] = GFXSamplerDesc::clampPoint();
      desc.samplers[0].minFilter = c.minFilter;
      desc.samplers[0].mipFilter = c.mipFilter;
      device()->applyStateBlock(device()->stateBlockFor(desc));
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << c.mipmapped << " " << int(c.minFilter) << " " << int(c.mipFilter));
      useSampler(c);
      GFXTextureObject* texture = (c.mipmapped ? mipmapped : single).get();
      device()->bindTexture(0, texture);
      device()->applyPendingStates(false);
      device()->bindTextureForUpdate(GL_TEXTURE_2D, static_cast<GFXGLTextureObject*>(texture)->glName());
      GLint filter = 0;
      gGL.glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
      EXPECT_EQ(filter, c.expected);
   }

   // A cube map has one level and takes the mip-mapped rule all the same, which samples that level
   // as the plain filter does.
   GFXCubemapRef cube = device()->newCubemap();
   cube->initDynamic(16);
   for (const Case& c : cases)
   {
      if (!c.mipmapped)
         continue;
      SCOPED_TRACE(testing::Message() << "cube " << int(c.minFilter) << " " << int(c.mipFilter));
      useSampler(c);
      // A cube map takes the sampler when it is bound, not when a block is activated.
      device()->bindCubemap(0, nullptr);
      device()->applyPendingStates(false);
      device()->bindCubemap(0, cube);
      device()->applyPendingStates(false);
      GLint filter = 0;
      gGL.glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, &filter);
      EXPECT_EQ(filter, c.expected);
   }
}

TEST_F(GLTexture, ASamplerDifferingOnlyInLODBiasIsRecordedWithoutParameters)
{
   GFXTexHandle texture(device()->getTextureManager()->createTexture(64, 64, GFXFormatR8G8B8A8,
                                                                     &GFXDefaultStaticDiffuseProfile, 0, 0));
   GFXRenderStateDesc plain;
   plain.samplersDefined = true;
   plain.samplers[0] = GFXSamplerDesc::clampPoint();
   device()->applyStateBlock(device()->stateBlockFor(plain));
   device()->bindTexture(0, texture);
   device()->applyPendingStates(false);

   int parameters = 0;
   GLTEST_COUNT(glTexParameteri, parameters);
   GLTEST_COUNT(glTexParameterf, parameters);
   GFXRenderStateDesc biased = plain;
   biased.samplers[0].mipLODBias = 0.5f;
   device()->applyStateBlock(device()->stateBlockFor(biased));
   device()->applyPendingStates(false);
   EXPECT_EQ(parameters, 0);
   EXPECT_FALSE(static_cast<GFXGLTextureObject*>(texture.get())->samplerDiffers(biased.samplers[0]));
   EXPECT_TRUE(static_cast<GFXGLTextureObject*>(texture.get())->samplerDiffers(plain.samplers[0]));
}

namespace
{
GFXTexProfile GLTestDynamicProfile("GLTestDynamicProfile", GFXTexProfile::DiffuseMap,
                                   GFXTexProfile::NoMipmap | GFXTexProfile::Dynamic);
GFXTexProfile GLTestDynamicKeptProfile("GLTestDynamicKeptProfile", GFXTexProfile::DiffuseMap,
                                       GFXTexProfile::NoMipmap | GFXTexProfile::Dynamic |
                                           GFXTexProfile::KeepBitmap);
} // namespace

// Over a device reset a texture of a dynamic profile loses its OpenGL texture and gets a new one of
// the same size; one that keeps its bitmap has its pixels again (storage first, then the pixels);
// any other texture keeps its texture throughout.
TEST_F(GLTexture, ADeviceResetRebuildsOnlyDynamicTextures)
{
   GFXTexHandle kept =
       GFXTexHandle::fromBitmap(gradient(8, 4, GFXFormatR8G8B8A8), &GLTestDynamicKeptProfile, true, "kept");
   GFXTexHandle empty(
       device()->getTextureManager()->createTexture(16, 8, GFXFormatR8G8B8A8, &GLTestDynamicProfile, 1, 0));
   GFXTexHandle still = GFXTexHandle::fromBitmap(gradient(8, 4, GFXFormatR8G8B8A8),
                                                 &GFXDefaultPersistentProfile, true, "still");
   ASSERT_TRUE(kept && empty && still);
   auto nameOf = [](const GFXTexHandle& texture)
   { return static_cast<GFXGLTextureObject*>(texture.get())->glName(); };
   const GLuint stillName = nameOf(still);

   device()->releaseAllForReset();
   EXPECT_EQ(nameOf(kept), 0u);
   EXPECT_EQ(nameOf(empty), 0u);
   EXPECT_EQ(nameOf(still), stillName);
   device()->resurrectAll();
   EXPECT_NE(nameOf(kept), 0u);
   EXPECT_NE(nameOf(empty), 0u);
   EXPECT_EQ(nameOf(still), stillName);
   EXPECT_EQ(empty->getWidth(), 16u);
   EXPECT_EQ(empty->getHeight(), 8u);

   GBitmap back(8, 4, false, GFXFormatR8G8B8A8);
   ASSERT_TRUE(kept->readIntoBitmap(&back));
   for (U32 y = 0; y < 4; y++)
      for (U32 x = 0; x < 8; x++)
      {
         EXPECT_EQ(back.getAddress(x, y)[0], x * 16) << x << "," << y;
         EXPECT_EQ(back.getAddress(x, y)[1], y * 16) << x << "," << y;
      }
}

// Faces of a floating-point format go into the cube map as they are: a float texture's texels read
// back from the face they were given to.
TEST_F(GLTexture, CubeMapsTakeFloatFacesWithTheirValues)
{
   for (GFXFormat format : {GFXFormatR32G32B32A32F, GFXFormatR16G16B16A16F})
   {
      SCOPED_TRACE(GFXFormatToText(format));
      GFXTexHandle faces[6];
      for (U32 i = 0; i < 6; i++)
      {
         faces[i] = GFXTexHandle(
             device()->getTextureManager()->createTexture(2, 2, format, &GFXDefaultPersistentProfile, 1, 0));
         ASSERT_TRUE(faces[i]);
         std::vector<F32> texels(2 * 2 * 4, F32(i) + 0.5f);
         texels[3] = 2.25f;
         device()->bindTextureForUpdate(GL_TEXTURE_2D,
                                        static_cast<GFXGLTextureObject*>(faces[i].get())->glName());
         gGL.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 2, 2, GL_RGBA, GL_FLOAT, texels.data());
      }
      GFXCubemapRef cube = device()->newCubemap();
      cube->initStaticFromFaces(faces);
      const GLuint name = static_cast<GFXGLCubemap*>(cube.get())->glName();
      ASSERT_NE(name, 0u);
      EXPECT_EQ(cube->getFormat(), format);
      device()->bindTextureForUpdate(GL_TEXTURE_CUBE_MAP, name);
      for (U32 i = 0; i < 6; i++)
      {
         std::vector<F32> read(2 * 2 * 4, -1.0f);
         gGL.glPixelStorei(GL_PACK_ALIGNMENT, 1);
         gGL.glGetTexImage(GFXGLCubeFaces[i], 0, GL_RGBA, GL_FLOAT, read.data());
         EXPECT_FLOAT_EQ(read[0], F32(i) + 0.5f) << i;
         EXPECT_FLOAT_EQ(read[3], 2.25f) << i;
         EXPECT_FLOAT_EQ(read[15], F32(i) + 0.5f) << i;
      }
   }
}

// A unit that held a cube map and takes a 2D texture is left with no cube map bound; a unit given
// no texture unbinds what it held.
TEST_F(GLTexture, AUnitSwitchingFromACubeMapToA2DTextureUnbindsTheCubeMap)
{
   GFXTexHandle flat;
   ASSERT_TRUE(flat.assignNew(4, 4, GFXFormatR8G8B8A8, &GFXDefaultPersistentProfile, "flat", 1));
   auto* glFlat = static_cast<GFXGLTextureObject*>(static_cast<GFXTextureObject*>(flat));
   GLuint cube = 0;
   gGL.glGenTextures(1, &cube);
   device()->bindCubemapToUnit(1, GL_TEXTURE_CUBE_MAP, cube);
   const auto bound = [](GLenum binding)
   {
      gGL.glActiveTexture(GL_TEXTURE1);
      GLint name = -1;
      gGL.glGetIntegerv(binding, &name);
      return name;
   };
   EXPECT_EQ(bound(GL_TEXTURE_BINDING_CUBE_MAP), GLint(cube));

   device()->applyTextureToStage(1, flat);
   EXPECT_EQ(bound(GL_TEXTURE_BINDING_CUBE_MAP), 0);
   EXPECT_EQ(bound(GL_TEXTURE_BINDING_2D), GLint(glFlat->glName()));

   device()->applyTextureToStage(1, nullptr);
   EXPECT_EQ(bound(GL_TEXTURE_BINDING_2D), 0);
   gGL.glDeleteTextures(1, &cube);
}

// Which attachment calls count as a change (and so re-attach everything at the next activation):
// the same texture at the same level again and clearing an empty slot do not, another level of it
// does; a cube map is never taken for the depth-stencil slot.
TEST_F(GLTexture, OnlyRealAttachmentChangesCount)
{
   GFXTexHandle color;
   ASSERT_TRUE(color.assignNew(16, 16, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, "color", 2));
   GFXCubemapRef cube = device()->newCubemap();
   cube->initDynamic(16);
   GFXTextureTargetRef target = device()->newTextureTarget();
   const GFXTextureTarget::RenderSlot second = GFXTextureTarget::RenderSlot(GFXTextureTarget::Color0 + 1);
   const struct
   {
      const char* what;
      std::function<void()> attach;
      bool counts;
   } cases[] = {
       {"a texture", [&] { target->attachTexture(GFXTextureTarget::Color0, color); }, true},
       {"the same texture", [&] { target->attachTexture(GFXTextureTarget::Color0, color); }, false},
       {"the same texture at level 1", [&] { target->attachTexture(GFXTextureTarget::Color0, color, 1); },
        true},
       {"the same texture at level 1 again",
        [&] { target->attachTexture(GFXTextureTarget::Color0, color, 1); }, false},
       {"nothing on an empty slot", [&] { target->attachTexture(second, nullptr); }, false},
       {"a cube face on the depth slot",
        [&] { target->attachCubeFace(GFXTextureTarget::DepthStencil, cube, 2); }, false},
       {"a cube face on a colour slot", [&] { target->attachCubeFace(second, cube, 2); }, true},
       {"nothing on that slot", [&] { target->attachTexture(second, nullptr); }, true},
   };
   for (const auto& test : cases)
   {
      SCOPED_TRACE(test.what);
      const U32 before = target->changeCount();
      test.attach();
      EXPECT_EQ(target->changeCount() != before, test.counts);
   }
}

// A slice of a volume texture is a colour attachment of its own: clearing the target fills that
// slice and leaves the others as they were; another slice of the same texture replaces it.
TEST_F(GLTexture, AVolumeTextureSliceIsDrawnIntoAlone)
{
   const U32 size = 4, depth = 4;
   std::vector<U8> pixels(size * size * depth * 4, 9);
   GFXTexHandle volume(device()->getTextureManager()->createTexture(
       size, size, depth, pixels.data(), GFXFormatR8G8B8A8, &GFXDefaultStaticDiffuseProfile));
   ASSERT_TRUE(volume);
   ASSERT_EQ(volume->getSize().x, size);
   ASSERT_EQ(volume->getSize().z, depth);
   GFXTextureTargetRef target = device()->newTextureTarget();
   target->attachTexture(GFXTextureTarget::Color0, volume, 0, 1);
   device()->bindRenderTarget(target);
   device()->clearTargets(GFXClearTarget, ColorI(0, 120, 0, 255), 1.0f, 0);
   device()->bindRenderTarget(windowTarget());
   // Another slice of the same texture is attached in its place.
   target->attachTexture(GFXTextureTarget::Color0, volume, 0, 3);
   device()->bindRenderTarget(target);
   device()->clearTargets(GFXClearTarget, ColorI(0, 60, 0, 255), 1.0f, 0);
   device()->bindRenderTarget(windowTarget());

   std::vector<U8> read(size * size * depth * 4);
   device()->bindTextureForUpdate(GL_TEXTURE_3D, static_cast<GFXGLTextureObject*>(volume.get())->glName());
   gGL.glPixelStorei(GL_PACK_ALIGNMENT, 1);
   gGL.glGetTexImage(GL_TEXTURE_3D, 0, GL_RGBA, GL_UNSIGNED_BYTE, read.data());
   for (U32 z = 0; z < depth; z++)
   {
      const U8* texel = &read[((z * size + 2) * size + 2) * 4];
      EXPECT_EQ(texel[1], z == 1 ? 120 : z == 3 ? 60 : 9) << z;
   }
}
