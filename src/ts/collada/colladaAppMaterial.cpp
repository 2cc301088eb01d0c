// COLLADA materials as the loader's materials, and the engine materials made from them.

#include "ts/collada/colladaAppMaterial.h"

#include "console/console.h"
#include "core/util/path.h"
#include "core/volume.h"
#include "materials/material.h"
#include "materials/materialManager.h"
#include "ts/collada/colladaUtils.h"
#include "ts/loader/tsShapeLoader.h"

#include <dae.h>
#include <dae/daeSIDResolver.h>

#include <cmath>
#include <cstring>
#include <strings.h>

namespace
{

using ColladaUtils::named;
using ColladaUtils::numbersOf;

/// The <color> of a colour-or-texture element, or 'fallback'.
ColorF colorOf(daeElement* element, const ColorF& fallback)
{
   const std::vector<double> values = numbersOf(element ? element->getChild("color") : nullptr);
   if (values.size() < 3)
      return fallback;
   return ColorF(F32(values[0]), F32(values[1]), F32(values[2]), values.size() > 3 ? F32(values[3]) : 1.0f);
}

F32 floatOf(daeElement* element, F32 fallback)
{
   const std::vector<double> values = numbersOf(element ? element->getChild("float") : nullptr);
   return values.empty() ? fallback : F32(values[0]);
}

/// 0 for opaque; the technique's <transparent> and <transparency> combined.
F32 transparencyAmount(daeElement* technique)
{
   const F32 t = floatOf(technique->getChild("transparency"), 1.0f);
   daeElement* transparent = technique->getChild("transparent");
   const ColorF color = colorOf(transparent, ColorF(1, 1, 1, 1));
   if (transparent && transparent->getAttribute("opaque") == "RGB_ZERO")
      return (color.red + color.green + color.blue) / 3.0f * t;
   return 1.0f - color.alpha * t;
}

/// The image path behind a <texture> input of the common profile; empty when the chain breaks.
String texturePath(daeElement* profile, daeElement* input)
{
   daeElement* texture = input ? input->getChild("texture") : nullptr;
   if (!profile || !texture)
      return String();
   daeElement* sampler = daeSidRef(texture->getAttribute("texture"), profile).resolve().elt;
   daeElement* samplerSource = sampler && named(sampler, "newparam") && sampler->getChild("sampler2D")
                                   ? sampler->getChild("sampler2D")->getChild("source")
                                   : nullptr;
   std::string imageId;
   if (samplerSource)
   {
      daeElement* surfaceParam = daeSidRef(samplerSource->getCharData(), profile).resolve().elt;
      daeElement* surface = named(surfaceParam, "newparam") ? surfaceParam->getChild("surface") : nullptr;
      daeElement* initFrom = surface ? surface->getChild("init_from") : nullptr;
      if (initFrom)
         imageId = initFrom->getCharData();
   }
   else
      // Documents that name the image straight from the texture.
      imageId = texture->getAttribute("texture");
   daeElement* image = ColladaUtils::resolveUrl(profile, ("#" + imageId).c_str());
   daeElement* file = named(image, "image") ? image->getChild("init_from") : nullptr;
   return file ? colladaImageFilePath(file->getCharData().c_str()) : String();
}
} // namespace

String colladaImageFilePath(const char* initFrom)
{
   std::string text(initFrom ? initFrom : "");
   if (text.rfind("file://", 0) == 0)
      text.erase(0, 7);
   if (text.size() > 2 && text[0] == '/' && text.find(':') == 2)
      text.erase(0, 1);
   std::string spaced;
   for (size_t i = 0; i < text.size(); i++)
   {
      if (text.compare(i, 3, "%20") == 0)
      {
         spaced += ' ';
         i += 2;
      }
      else
         spaced += text[i];
   }
   text = spaced;
   // Only a file name is kept from a path that is full, has a scheme or climbs out of the shape's
   // folder: a document may not point the engine at files outside the game.
   const bool full = !text.empty() && (text[0] == '/' || (text.size() > 1 && text[1] == ':'));
   const bool climbs = text.rfind("../", 0) == 0 || text.find("/../") != std::string::npos || text == "..";
   Korvex::Path file{String(text.c_str())};
   Korvex::Path out = TSShapeLoader::currentShapePath;
   if (full || climbs || text.find("://") != std::string::npos)
   {
      out = Korvex::Path();
      out.setFileNamePart(file.fileNamePart());
   }
   else
   {
      if (file.directoryPart().byteLength() != 0)
         out.setDirectoryPart(Korvex::Path::joinWith(out.directoryPart(), '/', file.directoryPart()));
      out.setFileNamePart(file.fileNamePart());
      if (out.directoryPart() == TSShapeLoader::currentShapePath.directoryPart())
      {
         out = Korvex::Path();
         out.setFileNamePart(file.fileNamePart());
      }
   }
   out.setExtensionPart(String());
   return out.fullPathString();
}

ColladaAppMaterial::ColladaAppMaterial(daeElement* material) : mMaterial(material)
{
   flags = MatFlagWrapU | MatFlagWrapV;
   reflectanceValue = 1.0f;
   daeElement* instance = material->getChild("instance_effect");
   daeElement* effect =
       instance ? ColladaUtils::resolveUrl(instance, instance->getAttribute("url").c_str()) : nullptr;
   if (named(effect, "effect"))
      readEffect(effect);
   String name = ColladaUtils::importOptions().matNamePrefix;
   name += ColladaUtils::elementName(material);
   mName = name;
}

ColladaAppMaterial::ColladaAppMaterial(const char* symbol)
{
   flags = MatFlagWrapU | MatFlagWrapV;
   reflectanceValue = 1.0f;
   String name = ColladaUtils::importOptions().matNamePrefix;
   name += symbol ? symbol : "null";
   mName = name;
}

void ColladaAppMaterial::readEffect(daeElement* effect)
{
   daeElement* profile = effect->getChild("profile_COMMON");
   daeElement* technique = profile ? profile->getChild("technique") : nullptr;
   if (!technique)
      return;
   daeElement* shading = nullptr;
   for (const char* kind : {"constant", "lambert", "phong", "blinn"})
      if (!shading && technique->getChild(kind))
         shading = technique->getChild(kind);
   if (!shading)
      return;
   const bool constant = named(shading, "constant");
   const bool lambert = named(shading, "lambert");
   mDiffuseColor = constant ? ColorF(1, 1, 1, 1) : colorOf(shading->getChild("diffuse"), mDiffuseColor);
   mSpecularColor =
       colorOf(shading->getChild(constant || lambert ? "reflective" : "specular"), mSpecularColor);
   mSpecularPower =
       floatOf(shading->getChild(constant || lambert ? "reflectivity" : "shininess"), mSpecularPower);
   if (mSpecularPower <= 1.0f)
      mSpecularPower *= 128.0f;
   mSpecularPower = std::min(std::max(mSpecularPower, 1.0f), 128.0f);

   F32 amount = transparencyAmount(shading);
   if (amount == 0.0f)
      mDiffuseColor.alpha = 1.0f;
   else
   {
      flags |= MatFlagTranslucent;
      if (amount > 1.0f)
      {
         flags |= MatFlagAdditive;
         amount -= 1.0f;
      }
      else if (amount < 0.0f)
      {
         flags |= MatFlagSubtractive;
         amount = -amount;
      }
      mDiffuseColor.alpha = amount;
   }
   if (!constant)
      mDiffuseMap = texturePath(profile, shading->getChild("diffuse"));
}

Material* ColladaAppMaterial::createMaterial(const Korvex::Path& scriptPath) const
{
   MaterialManager* manager = MaterialManager::get();
   if (!manager)
      return nullptr;
   String name = ColladaUtils::cleanMaterialName(mName);
   const String prefix = ColladaUtils::cleanMaterialName(TSShapeLoader::currentShapePath.fileNamePart());
   if (strncasecmp(name.chars(), prefix.chars(), prefix.byteLength()) != 0)
   {
      String prefixed = prefix;
      prefixed += "_";
      prefixed += name;
      name = prefixed;
   }
   const String savedFile = Con::readVariable("$Con::File");
   Con::writeVariable("$Con::File", scriptPath.fullPathString().chars());
   Material* material = manager->allocateMaterial(name, mName);
   Con::writeVariable("$Con::File", savedFile.chars());
   if (!material)
      return nullptr;
   material->mDiffuseMapFilename[0] = mDiffuseMap;
   material->mDiffuse[0] = mDiffuseColor;
   material->mSpecular[0] = mSpecularColor;
   material->mSpecularPower[0] = mSpecularPower;
   material->mDoubleSided = doubleSided;
   material->mTranslucent = (flags & MatFlagTranslucent) != 0;
   material->mTranslucentBlendOp = (flags & MatFlagAdditive)      ? Material::Add
                                   : (flags & MatFlagSubtractive) ? Material::Sub
                                   : (flags & MatFlagTranslucent) ? Material::LerpAlpha
                                                                  : Material::None;
   return material;
}
