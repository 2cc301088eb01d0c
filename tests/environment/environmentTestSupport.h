#pragma once

// Helpers of the environment tests: the sim with the process's scene manager, a light manager any
// device runs, what the console printed, and the object a script made.

#include "console/consoleTestSupport.h"
#include "console/scriptEval.h"
#include "console/sim.h"
#include "console/simTestSupport.h"
#include "environment/skyBox.h"
#include "lighting/lightManager.h"
#include "math/mPoint3.h"
#include "scene/sceneManager.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace EnvironmentTest
{
/// Makes the sky box `name`, whose material `name`Mat has the cube map `name`Cube with the picture at
/// facePath on all six faces; null when the script made no sky box.
inline SkyBox* skyWithCubemap(const std::string& name, const std::string& facePath)
{
   std::string script = "new CubemapData(" + name + "Cube) {";
   for (U32 i = 0; i < 6; i++)
      script += " cubeFace[" + std::to_string(i) + "] = \"" + facePath + "\";";
   script += " }; new Material(" + name + "Mat) { cubemap = " + name + "Cube; };" + " new SkyBox(" + name +
             ") { material = " + name + "Mat; };";
   Con::evaluateScript(script.c_str());
   return dynamic_cast<SkyBox*>(Sim::lookupObject(name.c_str()));
}

/// The variable naming the file a child test writes its bytes to.
inline const char* const kSecondProcessFile = "VL2_SECOND_PROCESS_BYTES";

/// Runs this test program again with only the tests of 'filter', which write the bytes they make
/// into the file the variable names; true with 'bytes' filled when the child ended well.
inline bool secondProcessBytes(const std::string& filter, std::vector<U8>& bytes, std::string& output)
{
   VL2Test::TempFolder folder;
   const std::string file = folder.file("bytes");
   const int status = VL2Test::runProgram({"/proc/self/exe", "--gtest_filter=" + filter}, &output,
                                          {std::string(kSecondProcessFile) + "=" + file});
   std::ifstream in(file, std::ios::binary);
   bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
   return status == 0 && in.good();
}

/// In a child test: writes the bytes into the file its parent named; false (the child then skips)
/// when the test does not run as a child.
inline bool writeSecondProcessBytes(const std::vector<U8>& bytes)
{
   const char* file = std::getenv(kSecondProcessFile);
   if (!file)
      return false;
   std::ofstream out(file, std::ios::binary);
   out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
   return true;
}

/// Whether some printed line contains 'text'.
inline bool printed(const ConsoleTest::LevelCapture& capture, const std::string& text)
{
   for (const ConsoleTest::LevelCapture::Line& line : capture.all())
      if (line.text.find(text) != std::string::npos)
         return true;
   return false;
}

/// Every printed line, one a line.
inline std::string printedText(const ConsoleTest::LevelCapture& capture)
{
   std::string text;
   for (const ConsoleTest::LevelCapture::Line& line : capture.all())
      text += line.text + "\n";
   return text;
}

/// Runs the script and looks the named object up as T.
template<class T> T* scripted(const std::string& script, const char* name)
{
   Con::evaluateScript(script.c_str());
   return dynamic_cast<T*>(Sim::lookupObject(name));
}

/// Each coordinate within the tolerance.
inline void expectNear(const Point3F& actual, const Point3F& expected, F32 tolerance = 1e-3f)
{
   EXPECT_NEAR(actual.x, expected.x, tolerance);
   EXPECT_NEAR(actual.y, expected.y, tolerance);
   EXPECT_NEAR(actual.z, expected.z, tolerance);
}

/// The sim and the one scene manager, which the outdoor objects enter when added.
class SceneFixture : public SimTest::SimFixture
{
protected:
   void SetUp() override
   {
      SimFixture::SetUp();
      SceneManager::createGlobal();
   }
   void TearDown() override
   {
      SimFixture::TearDown();
      SceneManager::destroyGlobal();
   }
};

/// A light manager that any device runs and that keeps what it is given.
class KeepingLightManager : public LightManager
{
public:
   KeepingLightManager() : LightManager("Environment Test Lighting", "ENVTEST") {}
   bool isCompatible() const override { return true; }
   void addLightInfoEx(LightInfo*) override {}
};
} // namespace EnvironmentTest
