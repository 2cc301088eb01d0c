#pragma once

// The importer material for one COLLADA <material> (or a bare material symbol): the common profile's
// colours, specular power and transparency, the diffuse texture, and the engine Material made from it.

#include "math/mColor.h"
#include "ts/loader/appSequence.h"

class Material;
class daeElement;

class ColladaAppMaterial : public AppMaterial
{
public:
   enum Flags : U32
   {
      MatFlagWrapU = 1,
      MatFlagWrapV = 2,
      MatFlagTranslucent = 4,
      MatFlagAdditive = 8,
      MatFlagSubtractive = 16,
   };

   /// From a <material> element.
   explicit ColladaAppMaterial(daeElement* material);
   /// Named after a material symbol that names no <material>.
   explicit ColladaAppMaterial(const char* symbol);

   String materialName() override { return mName; }
   /// Creates and registers the engine Material (in the folder of the material script); null when
   /// the material manager cannot make it.
   Material* createMaterial(const Korvex::Path& scriptPath) const;

   daeElement* material() const { return mMaterial; }
   const String& diffuseMap() const { return mDiffuseMap; }
   const ColorF& diffuseColor() const { return mDiffuseColor; }
   F32 specularPower() const { return mSpecularPower; }
   bool doubleSided = false;

private:
   void readEffect(daeElement* effect);

   daeElement* mMaterial = nullptr;
   String mName;
   String mDiffuseMap;
   ColorF mDiffuseColor = ColorF(1, 1, 1, 1);
   ColorF mSpecularColor = ColorF(1, 1, 1, 1);
   F32 mSpecularPower = 8.0f;
};

/// The file path of an image's <init_from> text, made relative to the shape's folder, without its
/// extension; a path that leaves the game folder keeps only its file name.
String colladaImageFilePath(const char* initFrom);
