/*
 * Each class overrides a pair of value hooks, one to encode and one to decode, plus text of the
 * generated method around them, and is bound to one buffer format at construction.
 */
#pragma once

// The encodings of deferred lighting's two buffers: the light buffer (light colour, diffuse
// intensity and specular) and the G-buffer of the pre-pass (view-space normal and depth).

#include "shaderGeneration/conditionerFeature.h"

class AdvancedLightBufferConditioner : public ConditionerFeature
{
public:
   enum ColorSpace
   {
      // Light colour scaled by intensity; decoding derives the intensity from the colour.
      RGB = 0,
      // Chromaticity in xy, intensity in z, specular times intensity in w.
      LUV = 1,
   };

   AdvancedLightBufferConditioner(GFXFormat format, ColorSpace colorSpace)
       : ConditionerFeature(format), mColorSpace(colorSpace)
   {
   }
   String displayName() override;

protected:
   LangElement* conditionValue(LangElement* value, MultiLine* meta) override;
   LangElement* unconditionValue(LangElement* value, MultiLine* meta) override;
   Var* writeMethodHead(U32 kind, const String& name, Stream& stream, MultiLine* meta) override;
   void writeMethodTail(U32 kind, LangElement* result, Stream& stream, MultiLine* meta) override;

private:
   ColorSpace mColorSpace;
};

class GBufferConditioner : public ConditionerFeature
{
public:
   enum NormalStorage
   {
      CartesianXYZ,
      // Angle around z divided by pi, then z itself.
      Spherical,
      // Two coordinates of a projection centred on y = -1.
      LambertAzimuthalEqualArea,
   };

   GBufferConditioner(GFXFormat format, bool equalAreaNormals);
   void writeVertexCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   void writePixelCode(Vector<ShaderComponent*>& components, const FeatureData& fd) override;
   Resources resourceCounts(const FeatureData& fd) override;
   String displayName() override { return "GBuffer Conditioner"; }

   NormalStorage normalStorage() const { return mNormalStorage; }
   bool canWriteNegative() const { return mCanWriteNegative; }
   U32 channelBits() const { return mChannelBits; }

   // packSigned and unpackSigned must stay inverses; both return the value unchanged when
   // mCanWriteNegative is set.
   virtual LangElement* packSigned(LangElement* value);
   virtual LangElement* unpackSigned(LangElement* value);

protected:
   LangElement* conditionValue(LangElement* value, MultiLine* meta) override;
   LangElement* unconditionValue(LangElement* value, MultiLine* meta) override;
   Var* writeMethodHead(U32 kind, const String& name, Stream& stream, MultiLine* meta) override;

private:
   NormalStorage mNormalStorage = CartesianXYZ;
   bool mCanWriteNegative = false;
   // Sets the scale of the hi/lo depth split; 0 for formats the constructor doesn't list.
   U32 mChannelBits = 0;
};
