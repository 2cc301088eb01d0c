#pragma once

// The importer material for one COLLADA <material> (or a bare material symbol).

#include "ts/loader/appSequence.h"

class daeElement;

class ColladaAppMaterial : public AppMaterial
{
public:
   /// From a <material> element.
   explicit ColladaAppMaterial(daeElement* material);
   /// Named after a material symbol that names no <material>.
   explicit ColladaAppMaterial(const char* symbol);

   String materialName() override { return mName; }

   daeElement* material() const { return mMaterial; }

private:
   void setName(const String& name);

   daeElement* mMaterial = nullptr;
   String mName;
};
