#pragma once

// The fixture of the material tests: the console, a fresh sim and a material manager for every test,
// script evaluation, and the error lines printed.

#include "console/scriptTestSupport.h"
#include "materials/matInstance.h"
#include "materials/material.h"
#include "materials/materialManager.h"

#include <string>
#include <vector>

namespace MaterialTest
{
class MaterialFixture : public ScriptRunTest::ScriptFixture
{
protected:
   void SetUp() override
   {
      ScriptRunTest::ScriptFixture::SetUp();
      mOwnsManager = MaterialManager::get() == nullptr;
      if (mOwnsManager)
         MaterialManager::createGlobal();
      mCapture.clear();
   }
   void TearDown() override
   {
      ScriptRunTest::ScriptFixture::TearDown();
      if (mOwnsManager)
         MaterialManager::destroyGlobal();
   }

   MaterialManager& manager() { return *MaterialManager::get(); }
   Material* material(const char* name) { return dynamic_cast<Material*>(Sim::lookupObject(name)); }

   /// The texts of the lines printed at the level (0 normal, 1 warning, 2 error) since the last clear.
   std::vector<std::string> linesAt(U32 level) const
   {
      std::vector<std::string> texts;
      for (const ConsoleTest::LevelCapture::Line& line : mCapture.all())
         if (line.level == level)
            texts.push_back(line.text);
      return texts;
   }

private:
   bool mOwnsManager = false;
};

/// A hook that counts its deletions.
class CountingHook : public MatInstanceHook
{
public:
   explicit CountingHook(int& deletions, const MatHookTypeId& type) : mDeletions(deletions), mType(type) {}
   ~CountingHook() override { mDeletions++; }
   const MatHookTypeId& getHookType() const override { return mType; }

private:
   int& mDeletions;
   const MatHookTypeId& mType;
};
} // namespace MaterialTest
