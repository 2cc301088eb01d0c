/*
 * Drives a CubemapData object named Sky through script text and direct calls, then reads the
 * outcome back from a recording device that counts cubemaps and notes how they were built. The
 * fixture writes six small PNG faces into a mounted game folder, declare() turns face names into a
 * script declaration, and errors() filters the captured console lines. Declaring the object builds
 * nothing: a test calls createMap() first, and later changes to the face names take effect through
 * updateFaces().
 */
#include "gfx/cubemapData.h"

#include "console/scriptTestSupport.h"
#include "core/gameVolume.h"
#include "core/stream/fileStream.h"
#include "gfx/gfxTextureProfile.h"
#include "gfx/textureTestDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using GFXTest::RecordingCube;

namespace
{
class CubemapDataTest : public ScriptRunTest::ScriptFixture
{
protected:
   void SetUp() override
   {
      ScriptRunTest::ScriptFixture::SetUp();
      // TearDown ends the current device through GFXDevice, so mDevice serves just as a view for
      // reading the device's counters.
      mDevice = new GFXTest::TextureTestDevice;
      for (const char* name : {"a", "b", "c", "d", "e", "f"})
         writeFace(std::string("faces/") + name + ".png");
      // Messages from the set-up are dropped so that errors() reports what the test itself caused.
      mCapture.clear();
   }
   void TearDown() override
   {
      // Sky goes first, while the device still exists, because it holds a cubemap and textures
      // made by that device. The isObject check covers a test that stopped before declaring it.
      eval("if (isObject(Sky)) Sky.delete();");
      GFXDevice::destroyCurrent();
      ScriptRunTest::ScriptFixture::TearDown();
   }

   void writeFace(const std::string& name)
   {
      // The six faces have the same pixels, so the tests tell them apart by path or handle, not by
      // content.
      GBitmap face(4, 4, false, GFXFormatR8G8B8);
      face.fill(ColorI(1, 2, 3));
      mGame.folder().write(name, "");
      FileStream stream;
      ASSERT_TRUE(stream.openPath(mGame.native(name).c_str(), Korvex::FS::File::Write));
      ASSERT_TRUE(face.writeBitmap("png", stream));
   }
   /// Declares the object Sky with the six face names and more fields.
   CubemapData* declare(const std::vector<std::string>& faces, const std::string& extra = "")
   {
      std::string text = "new CubemapData(Sky) {";
      for (size_t i = 0; i < faces.size(); i++)
         text += " cubeFace[" + std::to_string(i) + "] = \"" + faces[i] + "\";";
      text += extra + " };";
      eval(text.c_str());
      // Null when the script made no object of that name or one of another class.
      return dynamic_cast<CubemapData*>(Sim::lookupObject("Sky"));
   }
   std::vector<std::string> errors()
   {
      std::vector<std::string> texts;
      for (const ConsoleTest::LevelCapture::Line& line : mCapture.all())
         if (line.level == 2)
            texts.push_back(line.text);
      return texts;
   }

   const std::vector<std::string> mFaces = {"game:/faces/a", "game:/faces/b", "game:/faces/c",
                                            "game:/faces/d", "game:/faces/e", "game:/faces/f"};
   GameVolume mGame{false};
   GFXTest::TextureTestDevice* mDevice = nullptr;
};
} // namespace

TEST_F(CubemapDataTest, FieldsAndTheirDefaults)
{
   CubemapData* data = declare({}, "");
   ASSERT_NE(data, nullptr);
   EXPECT_FALSE(data->mDynamic);
   EXPECT_EQ(data->mDynamicSize, 512);
   EXPECT_FLOAT_EQ(data->mDynamicNearDist, 0.1f);
   EXPECT_FLOAT_EQ(data->mDynamicFarDist, 100.0f);
   EXPECT_EQ(data->mDynamicObjectTypeMask, 0);
   EXPECT_EQ(data->getCubemap(), nullptr);

   eval("Sky.cubeFace[5] = \"game:/faces/f\"; Sky.dynamicSize = 64;");
   EXPECT_STREQ(data->mCubeFaceFile[5].chars(), "game:/faces/f");
   EXPECT_EQ(data->mDynamicSize, 64);
}

TEST_F(CubemapDataTest, StaticFacesBuildOneCubemapOnce)
{
   CubemapData* data = declare(mFaces);
   data->createMap();
   ASSERT_NE(data->getCubemap(), nullptr);
   RecordingCube* cube = static_cast<RecordingCube*>(data->getCubemap());
   EXPECT_TRUE(cube->builtFromFaces);
   for (U32 i = 0; i < GFXCubemap::FaceCount; i++)
   {
      EXPECT_EQ(cube->faces[i].get(), data->getFace(i).get());
      EXPECT_STREQ(data->getFace(i)->getPath().chars(), (mFaces[i] + ".png").c_str());
   }

   // A second createMap() keeps the existing cubemap, so the device's count stays at 1.
   data->createMap();
   EXPECT_EQ(mDevice->cubes, 1u);
   EXPECT_TRUE(errors().empty());
}

// An empty name is not a load failure: the cubemap is still built, with null handles for its faces
// and unlike the unreadable name in the next test.
TEST_F(CubemapDataTest, EmptyNamesGiveEmptyFaces)
{
   CubemapData* data = declare({});
   data->createMap();
   ASSERT_NE(data->getCubemap(), nullptr);
   RecordingCube* cube = static_cast<RecordingCube*>(data->getCubemap());
   EXPECT_TRUE(cube->builtFromFaces);
   for (const GFXTexHandle& face : cube->faces)
      EXPECT_TRUE(face.isNull());
}

TEST_F(CubemapDataTest, AnUnreadableFaceMakesNoCubemap)
{
   std::vector<std::string> faces = mFaces;
   faces[3] = "game:/faces/missing";
   CubemapData* data = declare(faces);
   data->createMap();
   EXPECT_EQ(data->getCubemap(), nullptr);
   EXPECT_EQ(errors(), std::vector<std::string>{
                           "CubemapData::createMap - Failed to load texture 'game:/faces/missing'"});
   // The other five faces stay loaded although no cubemap comes of them; index 3 alone is null.
   for (U32 i = 0; i < GFXCubemap::FaceCount; i++)
      EXPECT_EQ(data->getFace(i).isNull(), i == 3) << i;
}

TEST_F(CubemapDataTest, UpdatingFacesReplacesTheCubemapOnlyWhenAllLoad)
{
   CubemapData* data = declare(mFaces);
   data->createMap();
   GFXCubemap* first = data->getCubemap();

   eval("Sky.cubeFace[0] = \"game:/faces/missing\";");
   mCapture.clear();
   eval("Sky.updateFaces();");
   EXPECT_EQ(data->getCubemap(), first) << "a failed update keeps the cubemap";
   EXPECT_EQ(errors(), std::vector<std::string>{
                           "CubemapData::createMap - Failed to load texture 'game:/faces/missing'"});

   eval("Sky.cubeFace[0] = \"game:/faces/f\";");
   eval("Sky.updateFaces();");
   ASSERT_NE(data->getCubemap(), nullptr);
   // One cubemap came from createMap() and one from the successful update, so the failed update in
   // between created none.
   EXPECT_EQ(mDevice->cubes, 2u);
   EXPECT_STREQ(data->getFace(0)->getPath().chars(), "game:/faces/f.png");
}

TEST_F(CubemapDataTest, DynamicCubemapsRenderIntoATargetUntilFacesAreUpdated)
{
   // Face names are given as well, to show that createMap() ignores them while dynamic is set.
   CubemapData* data = declare(mFaces, " dynamic = true; dynamicSize = 32;");
   data->createMap();
   RecordingCube* cube = static_cast<RecordingCube*>(data->getCubemap());
   ASSERT_NE(cube, nullptr);
   EXPECT_EQ(cube->dynamicSize, 32u);
   EXPECT_FALSE(cube->builtFromFaces);
   ASSERT_FALSE(data->getDepthBuffer().isNull());
   EXPECT_EQ(data->getDepthBuffer().getFormat(), GFXFormatD24S8);
   EXPECT_EQ(data->getDepthBuffer()->getProfile(), &GFXDefaultZTargetProfile);
   EXPECT_NE(data->getRenderTarget(), nullptr);
   EXPECT_TRUE(data->getFace(0).isNull()) << "a dynamic cubemap loads no faces";

   // Updating the faces makes a static cubemap of them, dynamic or not.
   data->updateFaces();
   cube = static_cast<RecordingCube*>(data->getCubemap());
   EXPECT_TRUE(cube->builtFromFaces);
}

TEST_F(CubemapDataTest, ScriptsAskWhereTheObjectWasDeclared)
{
   VL2Test::TempFolder folder;
   folder.write("sky.cs", "new CubemapData(Sky);\n");
   eval(("exec(\"" + folder.file("sky.cs") + "\");").c_str());
   const std::string declaredIn = eval("return Sky.getFilename();");
   EXPECT_NE(declaredIn.find("sky.cs"), std::string::npos) << declaredIn;
}
