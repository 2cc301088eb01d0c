#pragma once

// A fake shader for constant tests on any device: its handles are named (every name, or a given
// list), and its buffers keep the last values written to each constant by name.

#include "gfx/gfxShader.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace MaterialTest
{
/// A handle to one named constant of the fake shader; arrays hold 16 elements.
class NamedHandle : public GFXShaderConstHandle
{
public:
   NamedHandle(const String& name, bool valid, S32 samplerRegister = -1)
       : mName(name), mSamplerRegister(samplerRegister)
   {
      mValid = valid;
   }
   const String& name() const override { return mName; }
   GFXConstType constType() const override { return GFXConstFloat4; }
   U32 arraySize() const override { return 16; }
   S32 samplerRegister() const override { return mSamplerRegister; }

private:
   String mName;
   S32 mSamplerRegister;
};

/// Keeps the last values written to each constant by name.
class RecordedConstants : public GFXShaderConstBuffer
{
public:
   GFXShader* shader() override { return nullptr; }
   void setFloat(GFXShaderConstHandle* h, F32 v) override { put(h, {v}); }
   void setFloat2(GFXShaderConstHandle* h, const Point2F& v) override { put(h, {v.x, v.y}); }
   void setFloat3(GFXShaderConstHandle* h, const Point3F& v) override { put(h, {v.x, v.y, v.z}); }
   void setFloat4(GFXShaderConstHandle* h, const Point4F& v) override { put(h, {v.x, v.y, v.z, v.w}); }
   void setInt(GFXShaderConstHandle* h, S32 v) override { put(h, {F32(v)}); }
   void setMatrix(GFXShaderConstHandle* h, const MatrixF& m, GFXConstType type) override
   {
      if (h && h->isValid())
         matrixTypes[h->name().chars()] = type;
      put(h, std::vector<F32>(m.m, m.m + 16));
   }
   void setMatrixArray(GFXShaderConstHandle* h, const MatrixF*, U32 count, GFXConstType) override
   {
      put(h, {F32(count)});
   }
   void setFloat4Array(GFXShaderConstHandle* h, const Point4F* v, U32 count) override
   {
      std::vector<F32> flat;
      for (U32 i = 0; i < count; i++)
         flat.insert(flat.end(), {v[i].x, v[i].y, v[i].z, v[i].w});
      put(h, std::move(flat));
   }
   bool wasLost() const override { return lost; }
   void releaseForReset() override {}
   void resurrect() override {}
   String describe() const override { return String(); }

   std::map<std::string, std::vector<F32>> values;
   /// The type each matrix constant was last written as.
   std::map<std::string, GFXConstType> matrixTypes;
   bool lost = true;

private:
   void put(GFXShaderConstHandle* h, std::vector<F32> v)
   {
      if (h && h->isValid())
         values[h->name().chars()] = std::move(v);
   }
};

/// A shader that declares every constant asked for, or only the names it is given.
class UniformShader : public GFXShader
{
public:
   UniformShader() = default;
   explicit UniformShader(std::vector<std::string> names) : mNames(std::move(names)) {}
   ~UniformShader() override
   {
      for (NamedHandle* handle : mHandles)
         delete handle;
   }
   GFXShaderConstBuffer* newConstantBuffer() override { return buffer = new RecordedConstants; }
   const Vector<GFXShaderConstDesc>& constantDescList() const override { return descs; }
   GFXShaderConstHandle* handleByName(const String& name) override
   {
      bool valid = mNames.empty();
      for (const std::string& known : mNames)
         valid |= known == name.chars();
      valid = valid && !missing.count(name.chars());
      const auto sampler = samplerRegisters.find(name.chars());
      mHandles.push_back(
          new NamedHandle(name, valid, sampler == samplerRegisters.end() ? -1 : sampler->second));
      return mHandles.back();
   }
   U32 constantAlignment(GFXConstType) const override { return 16; }
   bool init() override { return true; }
   void releaseForReset() override {}
   void resurrect() override {}

   RecordedConstants* buffer = nullptr;
   /// Constants the shader does not have, even when every other name is declared.
   std::set<std::string> missing;
   /// The register of each sampler constant named here; other handles have none (-1).
   std::map<std::string, S32> samplerRegisters;
   /// What the shader lists as its constants (nothing unless a test fills it).
   Vector<GFXShaderConstDesc> descs;

private:
   std::vector<NamedHandle*> mHandles;
   std::vector<std::string> mNames;
};
} // namespace MaterialTest
