#include "scene/reflectionManager.h"

#include "console/simTestSupport.h"
#include "gfx/gfxPrimitiveBuffer.h"
#include "gfx/gfxShader.h"
#include "gfx/gfxTextureObject.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/gl/gfxGLTextureObject.h"
#include "gfx/gl/glTestSupport.h"
#include "materials/matTextureTarget.h"
#include "materials/material.h"
#include "materials/materialGLSupport.h"
#include "renderBins/renderInst.h"
#include "renderBins/renderMeshMgr.h"
#include "renderBins/renderPassManager.h"
#include "scene/reflectedQuad.h"
#include "scene/reflectionMatHook.h"
#include "scene/reflector.h"
#include "scene/sceneRenderState.h"
#include "scene/sceneTestSupport.h"
#include "shaderGeneration/featureType.h"
#include "shaderGeneration/reflectionFeatures.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace
{
class ReflectionGL : public GLTest::GLFixture
{
protected:
   void fill(const ColorI& colour)
   {
      mDevice->bindRenderTarget(windowTarget());
      mDevice->clearTargets(GFXClearTarget, colour, 1.0f, 0);
   }
   /// The red byte of a texel of the texture.
   static int redOf(GFXTextureObject* texture)
   {
      GBitmap image(texture->getWidth(), texture->getHeight(), false, GFXFormatR8G8B8A8);
      EXPECT_TRUE(texture->readIntoBitmap(&image));
      return int(image.getAddress(1, 1)[0]);
   }
};
} // namespace

TEST_F(ReflectionGL, TheRefractionCopyIsMadeOnceAFrame)
{
   ReflectionManager& manager = ReflectionManager::get();
   ReflectionManager::smRefractTexScale = 0.5f;
   mDevice->startRender();
   fill(ColorI(200, 0, 0, 255));
   GFXTextureObject* copy = manager.getRefractTex();
   ASSERT_NE(copy, nullptr);
   EXPECT_EQ(copy->getWidth(), 32u);
   EXPECT_EQ(copy->getHeight(), 24u);
   EXPECT_EQ(redOf(copy), 200);

   // Drawn into again in the same frame: the copy stays.
   fill(ColorI(100, 0, 0, 255));
   EXPECT_EQ(redOf(manager.getRefractTex()), 200);
   mDevice->finishRender();

   // The next frame copies again on its first request; a scale of 0 still gives a texture.
   mDevice->startRender();
   fill(ColorI(100, 0, 0, 255));
   EXPECT_EQ(redOf(manager.getRefractTex()), 100);
   ReflectionManager::smRefractTexScale = 0.0f;
   EXPECT_EQ(manager.getRefractTex()->getWidth(), 1u);
   mDevice->finishRender();
   ReflectionManager::smRefractTexScale = 0.5f;
}

TEST_F(ReflectionGL, SharedTexturesArePublishedByName)
{
   ReflectionManager& manager = ReflectionManager::get();
   GFXTextureObject* offsets = manager.getRefractOffsetTexture();
   ASSERT_NE(offsets, nullptr);
   EXPECT_EQ(NamedTexTarget::findByName("RefractOffsetTexture")->getTexture(0), offsets);
   // What planar reflections bind as their refraction texture.
   EXPECT_EQ(refractTexTarget(), NamedTexTarget::findByName("RefractOffsetTexture"));
   GBitmap image(64, 64, false, GFXFormatR8G8B8A8);
   ASSERT_TRUE(offsets->readIntoBitmap(&image));
   // Each texel is a unit direction packed into two bytes; the other two are zero.
   for (U32 y = 0; y < 64; y += 7)
      for (U32 x = 0; x < 64; x += 5)
      {
         const U8* texel = image.getAddress(S32(x), S32(y));
         const F32 s = texel[0] / 127.5f - 1.0f;
         const F32 c = texel[1] / 127.5f - 1.0f;
         EXPECT_NEAR(s * s + c * c, 1.0f, 0.03f) << x << ", " << y;
         EXPECT_EQ(texel[2], 0);
         EXPECT_EQ(texel[3], 0);
      }

   // The reflect format is used from the next allocation on.
   GFXTexHandle first = manager.allocRenderTarget(32);
   EXPECT_EQ(first->getFormat(), GFXFormatR8G8B8A8);
   manager.setReflectFormat(GFXFormatR16G16B16A16F);
   GFXTexHandle second = manager.allocRenderTarget(16);
   EXPECT_EQ(second->getFormat(), GFXFormatR16G16B16A16F);
   EXPECT_EQ(second->getWidth(), 16u);
   EXPECT_EQ(NamedTexTarget::findByName("reflectTexture")->getTexture(0),
             static_cast<GFXTextureObject*>(second));
   manager.setReflectFormat(GFXFormatR8G8B8A8);
}

namespace
{
using SceneTest::ReflectedQuad;

/// A scene with a mesh bin in its diffuse pass and a camera above a mirror at z = 0 looking down
/// at 37 degrees.
class ReflectionSceneGL : public MaterialGLTest::ShaderGenFixture
{
protected:
   void SetUp() override
   {
      ShaderGenFixture::SetUp();
      if (IsSkipped() || HasFatalFailure())
         return;
      Sim::startUp();
      mSimStarted = true;
      pass = SimTest::make<RenderPassManager>("DiffuseRenderPassManager");
      auto* meshes = new RenderMeshMgr;
      ASSERT_TRUE(meshes->registerWithSim());
      pass->addManager(meshes);
      scene = std::make_unique<SceneTest::PrivateScene>();
      Point3F forward(0.0f, 0.8f, -0.6f);
      const Point3F right(1.0f, 0.0f, 0.0f);
      camera.setColumn(0, right);
      camera.setColumn(1, forward);
      camera.setColumn(2, mCross(right, forward));
      camera.setPosition(Point3F(0.0f, -4.0f, 4.0f));
      frustum = std::make_unique<ViewFrustum>(false, -0.1f, 0.1f, 0.1f, -0.1f, 0.1f, 100.0f, camera);
      desc.texSize = 64;
      mirror = scene->addAt(Point3F(-10.0f, -10.0f, -0.01f), Point3F(10.0f, 10.0f, 0.01f));
   }
   void TearDown() override
   {
      reflector.reset();
      if (pass)
         pass->deleteObject();
      scene.reset();
      mSources.clear();
      mMaterials.clear();
      if (mSimStarted)
         Sim::shutDown();
      ShaderGenFixture::TearDown();
   }
   S32 windowWidth() const override { return 64; }
   S32 windowHeight() const override { return 64; }

   /// An instance of a one-colour emissive material.
   MatInstance* material(ColorF colour, bool inReflections = true, F32 reflectionIntensity = 1.0f,
                         bool doubleSided = true)
   {
      mMaterials.push_back(std::make_unique<Material>());
      Material* made = mMaterials.back().get();
      made->mDoubleSided = doubleSided;
      made->mEmissive[0] = true;
      made->mDiffuse[0] = colour;
      made->mIncludedInReflections = inReflections;
      // Reflections draw at this strength; full strength keeps the colours exact.
      made->mReflectionIntensity = reflectionIntensity;
      mSources.push_back(std::make_unique<MatInstance>(*made));
      ShaderFeatureSet requested;
      requested.addDefaults();
      requested.erase(MFT_UseInstancing);
      EXPECT_TRUE(mSources.back()->initFeatures(requested, GFXVertexPNT::format()));
      return mSources.back().get();
   }

   ReflectedQuad* quad(MatInstance* instance, F32 x0, F32 x1, F32 y0, F32 y1, F32 z)
   {
      return insert(new ReflectedQuad(mDevice, instance, x0, x1, y0, y1, z));
   }

   ReflectedQuad* insert(ReflectedQuad* object)
   {
      scene->manager.insertObject(object);
      scene->objects.push_back(object);
      return object;
   }

   /// What the view hands a reflector: its camera and frustum on a 64 x 64 viewport.
   ReflectParams viewParams()
   {
      ReflectParams params;
      params.cameraMatrix = &camera;
      params.culler = frustum.get();
      params.viewportExtent = Point2I(64, 64);
      return params;
   }

   void renderReflection()
   {
      mDevice->bindRenderTarget(windowTarget());
      reflector->updateReflection(viewParams());
      mDevice->bindRenderTarget(windowTarget());
   }

   /// The reflection texture read back (rows bottom up).
   std::unique_ptr<GBitmap> readReflection()
   {
      GFXTextureObject* texture = NamedTexTarget::findByName("reflectTexture")->getTexture(0);
      EXPECT_NE(texture, nullptr);
      if (!texture)
         return nullptr;
      auto image =
          std::make_unique<GBitmap>(texture->getWidth(), texture->getHeight(), false, GFXFormatR8G8B8A8);
      EXPECT_TRUE(texture->readIntoBitmap(image.get()));
      return image;
   }

   /// Where a point's mirror image lies on the view's screen, in texels of a 64-texel texture.
   Point2I texelOfMirrorImage(const Point3F& point)
   {
      const Point3F image(point.x, point.y, -point.z);
      MatrixF toCamera = camera;
      toCamera.inverse();
      const Point3F local = toCamera.mulP(image);
      // The frustum's near rectangle is 0.1 wide at distance 0.1: a 90 degree view.
      return Point2I(S32((local.x / local.y + 1.0f) * 32.0f), S32((local.z / local.y + 1.0f) * 32.0f));
   }

   RenderPassManager* pass = nullptr;
   std::unique_ptr<SceneTest::PrivateScene> scene;
   SceneTest::BoxObject* mirror = nullptr;
   std::unique_ptr<PlaneReflector> reflector = std::make_unique<PlaneReflector>();
   ReflectorDesc desc;
   MatrixF camera;
   std::unique_ptr<ViewFrustum> frustum;
   std::vector<std::unique_ptr<Material>> mMaterials;
   std::vector<std::unique_ptr<MatInstance>> mSources;
   bool mSimStarted = false;
};
} // namespace

TEST_F(ReflectionSceneGL, AnObjectAboveTheMirrorAppearsMirroredAndWhatLiesBelowIsClipped)
{
   // Red above the mirror; green below it, between the mirrored camera and the red quad.
   quad(material(ColorF(1.0f, 0.0f, 0.0f, 1.0f)), -1.0f, 1.0f, -1.0f, 3.0f, 1.0f);
   quad(material(ColorF(0.0f, 1.0f, 0.0f, 1.0f)), -4.0f, 4.0f, -4.0f, 4.0f, -0.5f);
   reflector->attachToObject(mirror, &desc);
   mDevice->applyFrustumPlanes(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 50.0f, true);
   const MatrixF projection = mDevice->projectionMatrix();
   const MatrixF world = mDevice->worldMatrix();
   renderReflection();
   EXPECT_EQ(reflector->texSize, 64u);
   EXPECT_FALSE(reflector->isRendering());
   std::unique_ptr<GBitmap> image = readReflection();
   ASSERT_TRUE(image);
   ASSERT_EQ(image->getWidth(), 64u);
   auto at = [&](const Point2I& texel) { return image->getAddress(texel.x, texel.y); };
   const Point2I centre = texelOfMirrorImage(Point3F(0.0f, 1.0f, 1.0f));
   const U8* red = at(centre);
   EXPECT_EQ(red[0], 255) << centre.x << ", " << centre.y;
   EXPECT_EQ(red[1], 0);
   // Beyond the quad's far edge only the background (the fog colour) shows.
   const Point2I beyond = texelOfMirrorImage(Point3F(0.0f, 6.0f, 1.0f));
   EXPECT_NEAR(at(beyond)[0], 127, 1) << beyond.x << ", " << beyond.y;
   EXPECT_NEAR(at(beyond)[1], 127, 1);
   // The red patch is where the mirror image is, not where the quad itself is seen.
   U32 redTexels = 0;
   U32 greenTexels = 0;
   for (U32 y = 0; y < 64; y++)
      for (U32 x = 0; x < 64; x++)
      {
         const U8* texel = image->getAddress(S32(x), S32(y));
         greenTexels += texel[1] > 200 ? 1 : 0;
         redTexels += texel[0] == 255 && texel[1] == 0 ? 1 : 0;
      }
   EXPECT_EQ(greenTexels, 0u);
   EXPECT_GT(redTexels, 40u);
   EXPECT_EQ(NamedTexTarget::findByName("reflectTexture")->getTexture(0),
             static_cast<GFXTextureObject*>(reflector->reflectTex));
   // The view's device state is back as it was.
   EXPECT_EQ(mDevice->targetStackDepth(), 0u);
   for (U32 i = 0; i < 16; i++)
   {
      EXPECT_EQ(mDevice->projectionMatrix().m[i], projection.m[i]) << i;
      EXPECT_EQ(mDevice->worldMatrix().m[i], world.m[i]) << i;
   }
   EXPECT_EQ(mDevice->frustumCopy().getFarDist(), 50.0f);
}

TEST_F(ReflectionSceneGL, MaterialsOutOfReflectionsAreNotDrawnAndVariantsAreKept)
{
   MatInstance* hidden = material(ColorF(1.0f, 0.0f, 0.0f, 1.0f), false);
   ReflectedQuad* object = quad(hidden, -1.0f, 1.0f, -1.0f, 3.0f, 1.0f);
   MatInstance* shown = material(ColorF(0.0f, 0.0f, 1.0f, 1.0f));
   quad(shown, -1.0f, 1.0f, 3.0f, 5.0f, 1.0f);
   // A material's reflection strength scales what it gives the reflection.
   quad(material(ColorF(0.0f, 1.0f, 0.0f, 1.0f), true, 0.5f), -1.0f, 1.0f, -3.0f, -1.0f, 1.0f);
   reflector->attachToObject(mirror, &desc);
   renderReflection();
   EXPECT_EQ(object->submitted, 1u);
   EXPECT_EQ(hidden->findHook(ReflectionMaterialHook::Type), nullptr);
   EXPECT_EQ(ReflectionManager::get().getReflectionMaterial(hidden), nullptr);

   auto* hook = static_cast<ReflectionMaterialHook*>(shown->findHook(ReflectionMaterialHook::Type));
   ASSERT_NE(hook, nullptr);
   MatInstance* variant = hook->matInstance();
   ASSERT_NE(variant, nullptr);
   EXPECT_TRUE(variant->isValid());
   EXPECT_TRUE(variant->activeFeatures().contains(MFT_ForwardShading));
   EXPECT_TRUE(variant->userStateDesc().zEnable);
   EXPECT_TRUE(variant->userStateDesc().zWriteEnable);
   // The next render draws with the same variant.
   renderReflection();
   EXPECT_EQ(ReflectionManager::get().getReflectionMaterial(shown), variant);
   // Taken out of reflections later, the material gives no variant although its hook stays.
   shown->getMaterial()->mIncludedInReflections = false;
   EXPECT_EQ(ReflectionManager::get().getReflectionMaterial(shown), nullptr);
   shown->getMaterial()->mIncludedInReflections = true;

   std::unique_ptr<GBitmap> image = readReflection();
   ASSERT_TRUE(image);
   const U8* centre = image->getAddress(texelOfMirrorImage(Point3F(0.0f, 1.0f, 1.0f)).x,
                                        texelOfMirrorImage(Point3F(0.0f, 1.0f, 1.0f)).y);
   EXPECT_NEAR(centre[0], 127, 1);
   const Point2I blue = texelOfMirrorImage(Point3F(0.0f, 4.0f, 1.0f));
   EXPECT_EQ(image->getAddress(blue.x, blue.y)[2], 255);
   const Point2I dim = texelOfMirrorImage(Point3F(0.0f, -2.0f, 1.0f));
   EXPECT_NEAR(image->getAddress(dim.x, dim.y)[1], 128, 2);
}

TEST_F(ReflectionSceneGL, AFailedVariantGetsAWarningInstanceOfItsOwn)
{
   Material* warning = MaterialManager::get()->allocateMaterial("WarningMaterial", "");
   ASSERT_NE(warning, nullptr);
   MatInstance* source = material(ColorF(1.0f, 0.0f, 0.0f, 1.0f));
   ASSERT_TRUE(source->isValid());

   // Without a shader generator no variant can compile.
   mGenerator.reset();
   MatInstance* variant = ReflectionManager::get().getReflectionMaterial(source);
   ASSERT_NE(variant, nullptr);
   EXPECT_EQ(variant->getMaterial(), warning);
   EXPECT_NE(variant, MaterialManager::get()->warningMatInstance());
   // The hook and the manager each free only their own instances.
   source->dropHook(ReflectionMaterialHook::Type);
   EXPECT_NE(MaterialManager::get()->warningMatInstance(), nullptr);
}

namespace
{
/// The texel at the centre of a cube face, read back from the GL cube texture.
ColorI cubeFaceCentre(GFXGLDevice* device, GFXCubemap* cubemap, U32 face)
{
   const U32 size = cubemap->getSize();
   std::vector<U8> texels(size * size * 4);
   device->bindTextureForUpdate(GL_TEXTURE_CUBE_MAP, static_cast<GFXGLCubemap*>(cubemap)->glName());
   gGL.glPixelStorei(GL_PACK_ALIGNMENT, 1);
   gGL.glGetTexImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
   const U8* centre = &texels[((size / 2) * size + size / 2) * 4];
   return ColorI(centre[0], centre[1], centre[2], centre[3]);
}
} // namespace

TEST_F(ReflectionSceneGL, ACubeReflectorShowsWhatLiesOnEachSideInThatFace)
{
   // Walls 3 units from the cube's centre: red at +x, green at -x, white at -y, blue above.
   auto wall = [&](ColorF colour, std::array<Point3F, 4> corners)
   { insert(new ReflectedQuad(mDevice, material(colour), corners)); };
   wall(ColorF(1, 0, 0, 1), {Point3F(3, -2, -2), Point3F(3, 2, -2), Point3F(3, -2, 2), Point3F(3, 2, 2)});
   wall(ColorF(0, 1, 0, 1), {Point3F(-3, -2, -2), Point3F(-3, 2, -2), Point3F(-3, -2, 2), Point3F(-3, 2, 2)});
   wall(ColorF(1, 1, 1, 1), {Point3F(-2, -3, -2), Point3F(2, -3, -2), Point3F(-2, -3, 2), Point3F(2, -3, 2)});
   wall(ColorF(0, 0, 1, 1), {Point3F(-2, -2, 3), Point3F(2, -2, 3), Point3F(-2, 2, 3), Point3F(2, 2, 3)});
   SceneTest::BoxObject* ball = scene->addAt(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f));
   CubeReflector cube;
   desc.texSize = 16;
   cube.registerReflector(ball, &desc);
   EXPECT_EQ(ReflectionManager::get().getReflectorCount(), 1u);

   mDevice->applyFrustumPlanes(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 50.0f, true);
   const MatrixF projection = mDevice->projectionMatrix();
   const MatrixF world = mDevice->worldMatrix();
   const ReflectParams params = viewParams();
   mDevice->bindRenderTarget(windowTarget());
   cube.updateReflection(params);

   GFXCubemap* cubemap = cube.getCubemap();
   ASSERT_NE(cubemap, nullptr);
   EXPECT_EQ(cube.faceSize, 32u);
   EXPECT_EQ(cubemap->getSize(), 32u);
   EXPECT_FALSE(cube.isRendering());
   // The background is the scene's fog colour.
   const ColorI background(127, 127, 127, 255);
   const ColorI expected[6] = {ColorI(255, 0, 0, 255),     ColorI(0, 255, 0, 255), background,
                               ColorI(255, 255, 255, 255), ColorI(0, 0, 255, 255), background};
   for (U32 face = 0; face < 6; face++)
   {
      const ColorI texel = cubeFaceCentre(mDevice, cubemap, face);
      EXPECT_NEAR(texel.red, expected[face].red, 1) << face;
      EXPECT_NEAR(texel.green, expected[face].green, 1) << face;
      EXPECT_NEAR(texel.blue, expected[face].blue, 1) << face;
   }
   // The view's device state is back as it was.
   EXPECT_EQ(mDevice->targetStackDepth(), 0u);
   for (U32 i = 0; i < 16; i++)
   {
      EXPECT_EQ(mDevice->projectionMatrix().m[i], projection.m[i]) << i;
      EXPECT_EQ(mDevice->worldMatrix().m[i], world.m[i]) << i;
   }
   EXPECT_EQ(mDevice->frustumCopy().getFarDist(), 50.0f);
   EXPECT_EQ(scene->manager.getVisibleDistance(), 500.0f);

   // The same size keeps the cube map; a new size or reflect format makes a new one.
   cube.updateReflection(params);
   EXPECT_EQ(cube.getCubemap(), cubemap);
   desc.texSize = 48;
   cube.updateReflection(params);
   EXPECT_EQ(cube.getCubemap()->getSize(), 48u);
   ReflectionManager::get().setReflectFormat(GFXFormatR16G16B16A16F);
   cube.updateReflection(params);
   EXPECT_EQ(cube.getCubemap()->getFormat(), GFXFormatR16G16B16A16F);
   ReflectionManager::get().setReflectFormat(GFXFormatR8G8B8A8);
   EXPECT_EQ(cubeFaceCentre(mDevice, cube.getCubemap(), 3).red, 255);
}

namespace
{
/// Looks a cube map up the way material shaders do, through a samplerCube in a GLSL program, one
/// direction per draw into a 1 x 1 target.
class CubeLookup
{
public:
   CubeLookup(GFXGLDevice* device, GameVolume& game) : mDevice(device)
   {
      game.folder().write("test/cubeLookupV.glsl", "in vec4 vPosition;\n"
                                                   "void main() { gl_Position = vPosition; }\n");
      game.folder().write("test/cubeLookupP.glsl",
                          "uniform samplerCube cubeMap;\n"
                          "uniform vec3 direction;\n"
                          "out vec4 OUT_col;\n"
                          "void main() { OUT_col = texture(cubeMap, direction); }\n");
      mShader = device->newShader();
      mBuilt = mShader->initFromFiles(Korvex::Path("test/cubeLookupV.glsl"),
                                      Korvex::Path("test/cubeLookupP.glsl"), 3.0f, {}, {String("$cubeMap")});
      if (!mBuilt)
         return;
      mConstants = mShader->newConstantBuffer();
      mTexel.assignNew(1, 1, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, "cube lookup");
      mTarget = device->newTextureTarget();
      mTarget->attachTexture(GFXTextureTarget::Color0, mTexel);
      GFXRenderStateDesc desc;
      desc.setCulling(GFXCullNone);
      desc.samplersDefined = true;
      desc.samplers[0] = GFXSamplerDesc::clampPoint();
      mState = device->stateBlockFor(desc);
      std::vector<GFXVertexPC> corners(4);
      const F32 xs[4] = {-1, 1, -1, 1};
      const F32 ys[4] = {-1, -1, 1, 1};
      for (U32 i = 0; i < 4; i++)
         corners[i].point.set(xs[i], ys[i], 0);
      mQuad.allocate(device, 4, GFXVertexPC::format(), sizeof(GFXVertexPC), GFXBufferKindStatic);
      void* memory = nullptr;
      mQuad->lock(0, 4, &memory);
      memcpy(memory, corners.data(), sizeof(GFXVertexPC) * 4);
      mQuad->unlock();
   }

   bool built() const { return mBuilt; }

   ColorI operator()(GFXCubemap* cubemap, const Point3F& direction)
   {
      mDevice->bindRenderTarget(mTarget);
      mDevice->applyViewport(RectI(0, 0, 1, 1));
      mDevice->applyStateBlock(mState);
      mDevice->applyShader(mShader);
      mConstants->setFloat3(mShader->handleByName("$direction"), direction);
      mDevice->bindShaderConstBuffer(mConstants);
      mDevice->bindCubemap(0, cubemap);
      mDevice->bindVertexBuffer(mQuad);
      mDevice->drawPrims(GFXTriangleStrip, 0, 2);
      GBitmap texel(1, 1, false, GFXFormatR8G8B8A8);
      EXPECT_TRUE(mTexel->readIntoBitmap(&texel));
      const U8* c = texel.getAddress(0, 0);
      return ColorI(c[0], c[1], c[2], c[3]);
   }

private:
   GFXGLDevice* mDevice;
   GFXShaderRef mShader;
   StrongRefPtr<GFXShaderConstBuffer> mConstants;
   GFXTexHandle mTexel;
   GFXTextureTargetRef mTarget;
   GFXStateBlockRef mState;
   GFXVertBufferRef mQuad;
   bool mBuilt = false;
};
} // namespace

TEST_F(ReflectionSceneGL, ACubeMapLookUpSeesWhatLiesInItsDirectionFromTheReflector)
{
   // Six walls 3 units from the cube's centre along each axis, each cut into four one-sided quads
   // facing the centre, every quarter in a colour of its own: red tells the wall, green and blue
   // the quarter's side along the wall's two other axes.
   struct Quarter
   {
      Point3F direction;
      ColorI colour;
   };
   std::vector<Quarter> quarters;
   for (U32 wall = 0; wall < 6; wall++)
   {
      const U32 axis = wall / 2;
      const F32 side = wall % 2 ? -1.0f : 1.0f;
      const U32 u = (axis + 1) % 3;
      const U32 v = (axis + 2) % 3;
      for (U32 quarter = 0; quarter < 4; quarter++)
      {
         const F32 du = quarter & 1 ? 1.0f : -1.0f;
         const F32 dv = quarter & 2 ? 1.0f : -1.0f;
         auto at = [&](F32 pu, F32 pv)
         {
            Point3F point;
            point[axis] = 3.0f * side;
            point[u] = pu;
            point[v] = pv;
            return point;
         };
         // Seen from the centre the corners run clockwise: the quad faces inwards.
         const F32 u0 = du > 0 ? 0.0f : -2.0f, v0 = dv > 0 ? 0.0f : -2.0f;
         std::array<Point3F, 4> corners = {at(u0, v0), at(u0 + 2, v0), at(u0, v0 + 2), at(u0 + 2, v0 + 2)};
         if (side < 0)
            std::swap(corners[1], corners[2]);
         const ColorI colour(U8(30 + 40 * wall), quarter & 1 ? 220 : 40, quarter & 2 ? 220 : 40, 255);
         const ColorF shade(colour.red / 255.0f, colour.green / 255.0f, colour.blue / 255.0f, 1.0f);
         insert(new ReflectedQuad(mDevice, material(shade, true, 1.0f, false), corners));
         Point3F direction;
         direction[axis] = side;
         direction[u] = 0.5f * du;
         direction[v] = 0.5f * dv;
         quarters.push_back({direction, colour});
      }
   }
   SceneTest::BoxObject* ball = scene->addAt(Point3F(-0.5f, -0.5f, -0.5f), Point3F(0.5f, 0.5f, 0.5f));
   CubeReflector cube;
   desc.texSize = 32;
   cube.registerReflector(ball, &desc);
   mDevice->bindRenderTarget(windowTarget());
   cube.updateReflection(viewParams());
   ASSERT_NE(cube.getCubemap(), nullptr);

   CubeLookup lookUp(mDevice, *mGame);
   ASSERT_TRUE(lookUp.built());
   for (const Quarter& quarter : quarters)
   {
      const ColorI seen = lookUp(cube.getCubemap(), quarter.direction);
      const Point3F& d = quarter.direction;
      SCOPED_TRACE(::testing::Message() << "direction " << d.x << " " << d.y << " " << d.z);
      EXPECT_NEAR(seen.red, quarter.colour.red, 1);
      EXPECT_NEAR(seen.green, quarter.colour.green, 1);
      EXPECT_NEAR(seen.blue, quarter.colour.blue, 1);
   }
   mDevice->bindRenderTarget(windowTarget());
}
