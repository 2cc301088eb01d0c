// COLLADA materials as the loader's materials, and the engine materials made from them.

#include "ts/collada/colladaAppMaterial.h"

#include "console/console.h"
#include "core/util/path.h"
#include "core/volume.h"
#include "materials/material.h"
#include "materials/materialManager.h"
#include "math/mRandom.h"
#include "platform/platformFilePaths.h"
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

/// "#id", the reference to an element of this document. Built by appending: g++ 12 warns wrongly
/// (-Wrestrict) about the same text joined with operator+.
std::string localReference(const std::string& id)
{
   std::string reference = "#";
   reference += id;
   return reference;
}

/// The <color> of a colour-or-texture element, or 'fallback'.
ColorF colorOf(daeElement* element, const ColorF& fallback)
{
   // Fewer than three numbers give the fallback. Exactly three give alpha 1, so "0.2 0.4 0.6"
   // reads as an opaque colour.
   const std::vector<double> values = numbersOf(element ? element->getChild("color") : nullptr);
   if (values.size() < 3)
      return fallback;
   return ColorF(F32(values[0]), F32(values[1]), F32(values[2]), values.size() > 3 ? F32(values[3]) : 1.0f);
}

// The first number of the element's <float> child; numbers after it are ignored, and 'fallback' is
// returned when none is read.
F32 floatOf(daeElement* element, F32 fallback)
{
   const std::vector<double> values = numbersOf(element ? element->getChild("float") : nullptr);
   return values.empty() ? fallback : F32(values[0]);
}

/// 0 for opaque; the technique's <transparent> and <transparency> combined.
F32 transparencyAmount(daeElement* technique)
{
   // The result is deliberately left unclamped, because readEffect takes values above 1 as
   // additive and values below 0 as subtractive. With neither element present the defaults give 1
   // - 1 * 1 = 0, which is opaque; a lone <transparency> of 0.25 gives 0.75.
   const F32 t = floatOf(technique->getChild("transparency"), 1.0f);
   daeElement* transparent = technique->getChild("transparent");
   const ColorF color = colorOf(transparent, ColorF(1, 1, 1, 1));
   // RGB_ZERO takes the mean of the three colour channels times the transparency, so (0.3, 0.6,
   // 0.9) at 0.5 gives 0.3. Every other mode uses the alpha formula below.
   if (transparent && transparent->getAttribute("opaque") == "RGB_ZERO")
      return (color.red + color.green + color.blue) / 3.0f * t;
   return 1.0f - color.alpha * t;
}

/// The image path behind a colour-or-texture input: through its sampler, or, for documents that
/// name the image straight from the <texture>, that image; empty when the chain breaks.
String imagePathForInput(daeElement* effect, daeElement* input)
{
   // A sampler settles the matter: once one is found its chain is followed to the end, and if that
   // chain breaks later the result is empty. The direct lookup below runs only when there is no
   // sampler.
   if (daeElement* sampler = ColladaUtils::samplerForTexture(effect, input))
      return ColladaUtils::imagePathForSampler(effect, sampler);
   daeElement* profile = ColladaUtils::findCommonProfile(effect);
   daeElement* texture = input ? input->getChild("texture") : nullptr;
   if (!profile || !texture)
      return String();
   // Here the texture attribute is read as an image id instead of a parameter SID. The element it
   // leads to must really be an <image>, since an id can belong to any kind of element.
   daeElement* image =
       ColladaUtils::resolveUrl(profile, localReference(texture->getAttribute("texture")).c_str());
   daeElement* file = named(image, "image") ? image->getChild("init_from") : nullptr;
   return file ? colladaImageFilePath(file->getCharData().c_str()) : String();
}

/// The <newparam> a SID names relative to an element, when it is a child of the common profile.
daeElement* commonParam(daeElement* profile, const std::string& sid, daeElement* container)
{
   if (!profile || sid.empty())
      return nullptr;
   // The SID lookup may end at an element of another kind or in another scope, so both the element
   // name and the parent are checked before the match counts.
   daeElement* found = daeSidRef(sid, container).resolve().elt;
   return named(found, "newparam") && found->getParentElement() == profile ? found : nullptr;
}

/// A sampler's wrap element: WRAP (or none) repeats and MIRROR mirrors; the rest turn repeating off.
void readWrap(daeElement* sampler, const char* name, bool& wrap, bool& mirror)
{
   daeElement* element = sampler->getChild(name);
   const std::string mode = element ? element->getCharData() : std::string();
   // MIRROR sets both outputs and a missing element sets only 'wrap'. An element with other text,
   // such as CLAMP, clears both. Both outputs are written on each call, so values set earlier do
   // not survive it.
   mirror = mode == "MIRROR";
   wrap = mirror || !element || mode == "WRAP";
}
} // namespace

// --- the common profile's inputs ---------------------------------------------------------------------

daeElement* ColladaUtils::findCommonProfile(daeElement* effect)
{
   return effect ? effect->getChild("profile_COMMON") : nullptr;
}

namespace
{
// Returns the first of 'kinds' that the common technique has. The order of the list is the
// priority, whatever the order in the document.
daeElement* commonShading(daeElement* effect, std::initializer_list<const char*> kinds)
{
   daeElement* profile = ColladaUtils::findCommonProfile(effect);
   daeElement* technique = profile ? profile->getChild("technique") : nullptr;
   if (!technique)
      return nullptr;
   for (const char* kind : kinds)
      if (daeElement* shading = technique->getChild(kind))
         return shading;
   return nullptr;
}
} // namespace

daeElement* ColladaUtils::findSpecularInput(daeElement* effect)
{
   // Only these two shading models are searched, so a <lambert> or <constant> effect yields no
   // specular input and therefore no specular map.
   daeElement* shading = commonShading(effect, {"phong", "blinn"});
   return shading ? shading->getChild("specular") : nullptr;
}

daeElement* ColladaUtils::samplerForTexture(daeElement* effect, daeElement* input)
{
   daeElement* texture = input ? input->getChild("texture") : nullptr;
   if (!texture)
      return nullptr;
   // The attribute is the SID of a <newparam>, looked up from the effect. commonParam accepts it
   // only as a direct child of the common profile.
   daeElement* param = commonParam(findCommonProfile(effect), texture->getAttribute("texture"), effect);
   return param ? param->getChild("sampler2D") : nullptr;
}

String ColladaUtils::imagePathForSampler(daeElement* effect, daeElement* sampler)
{
   daeElement* profile = findCommonProfile(effect);
   daeElement* source = sampler ? sampler->getChild("source") : nullptr;
   if (!profile || !source)
      return String();
   // The chain has two more links: <source> is the SID of a second <newparam>, whose <surface>
   // gives an image id in <init_from>. The <image> with that id holds the file path in an
   // <init_from> of its own.
   daeElement* param = commonParam(profile, source->getCharData(), profile);
   daeElement* surface = param ? param->getChild("surface") : nullptr;
   daeElement* initFrom = surface ? surface->getChild("init_from") : nullptr;
   if (!initFrom)
      return String();
   daeElement* image = resolveUrl(profile, localReference(initFrom->getCharData()).c_str());
   daeElement* file = named(image, "image") ? image->getChild("init_from") : nullptr;
   return file ? colladaImageFilePath(file->getCharData().c_str()) : String();
}

// --- the effect's extras -----------------------------------------------------------------------------

ColladaExtension_effect::ColladaExtension_effect(daeElement* effect)
{
   // Without an effect the in-class defaults stand: wrapping both ways, no mirroring, single
   // sided, and an identity placement made of the default values.
   if (!effect)
      return;
   daeElement* profile = ColladaUtils::findCommonProfile(effect);
   // mTechnique selects the technique that the reads after it use, so it has to be switched before
   // each group. GOOGLEEARTH is read second and so has the last word on double_sided.
   mTechnique = findTechnique(effect, "MAX3D");
   readBool("double_sided", double_sided);
   mTechnique = findTechnique(profile, "GOOGLEEARTH");
   readBool("double_sided", double_sided);

   daeElement* diffuse = ColladaUtils::findDiffuseInput(effect);
   if (daeElement* sampler = ColladaUtils::samplerForTexture(effect, diffuse))
   {
      readWrap(sampler, "wrap_s", wrapU, mirrorU);
      readWrap(sampler, "wrap_t", wrapV, mirrorV);
   }
   daeElement* texture = diffuse ? diffuse->getChild("texture") : nullptr;
   // This technique hangs on the <texture> element, not on the effect. It is read after the
   // sampler's wrap modes, so its flags override them.
   mTechnique = texture ? findTechnique(texture, "MAYA") : nullptr;
   readBool("wrapU", wrapU);
   readBool("wrapV", wrapV);
   readBool("mirrorU", mirrorU);
   readBool("mirrorV", mirrorV);
   // Only the parameter elements are bound here, not their values. valueAt reads them later for a
   // given time, which keeps animated placements working; a parameter that is not found keeps the
   // default from its declaration.
   const std::pair<const char*, ColladaAnimatedFloat*> placement[] = {{"coverageU", &coverageU},
                                                                      {"coverageV", &coverageV},
                                                                      {"translateFrameU", &translateFrameU},
                                                                      {"translateFrameV", &translateFrameV},
                                                                      {"rotateFrame", &rotateFrame},
                                                                      {"stagger", &stagger},
                                                                      {"repeatU", &repeatU},
                                                                      {"repeatV", &repeatV},
                                                                      {"offsetU", &offsetU},
                                                                      {"offsetV", &offsetV},
                                                                      {"rotateUV", &rotateUV},
                                                                      {"noiseU", &noiseU},
                                                                      {"noiseV", &noiseV}};
   for (const auto& [name, value] : placement)
      if (daeElement* param = mTechnique ? findParam(name) : nullptr)
         value->element = param;

   // The bump map sits in an extra of the common technique. Its texture names a <newparam> by SID
   // like any other input, but only the sampler element is kept; the material's constructor turns
   // it into a path.
   daeElement* commonTechnique = profile ? profile->getChild("technique") : nullptr;
   if (daeElement* fcollada = commonTechnique ? findTechnique(commonTechnique, "FCOLLADA") : nullptr)
   {
      daeElement* bump = fcollada->getChild("bump");
      daeElement* bumpTexture = bump ? bump->getChild("texture") : nullptr;
      if (daeElement* param =
              bumpTexture ? commonParam(profile, bumpTexture->getAttribute("texture"), effect) : nullptr)
         bumpSampler = param->getChild("sampler2D");
   }
   mTechnique = nullptr;
}

bool ColladaExtension_effect::animatesTextureTransform() const
{
   // These are the values that applyTextureTransform uses. Curves on coverage, the translate and
   // rotate frame or stagger do not count, because they never move a coordinate there.
   for (const ColladaAnimatedFloat* value :
        {&repeatU, &repeatV, &offsetU, &offsetV, &rotateUV, &noiseU, &noiseV})
      if (value->isAnimated())
         return true;
   return false;
}

void ColladaExtension_effect::applyTextureTransform(Point2F& uv, F32 time)
{
   // Only the last time is remembered, so going from time 0 to 1 and back to 0 builds the matrix
   // again with new noise. Calls in a row with one time share a matrix, which gives all their
   // coordinates the same noise. The negated equality also makes a NaN time rebuild.
   if (!(time == mLastTransformTime))
   {
      mTextureTransform = MatrixF(EulerAnglesF(0.0f, 0.0f, F32(rotateUV.valueAt(time))));
      // Both numbers are drawn even when the noise is zero, so each rebuild advances the shared
      // generator by two steps. The first draw goes to V and the second to U.
      const F32 r1 = globalRandomGenerator.randomUnit();
      const F32 r2 = globalRandomGenerator.randomUnit();
      mTextureTransform(1, 3) = F32(offsetV.valueAt(time) + noiseV.valueAt(time) * r1);
      mTextureTransform(0, 3) = F32(offsetU.valueAt(time) + noiseU.valueAt(time) * r2);
      mTextureTransform(2, 3) = 0.0f;
      const F32 scale[3] = {F32(repeatU.valueAt(time)), F32(repeatV.valueAt(time)), 1.0f};
      // Scaling the columns after the rotation is set means a coordinate is first repeated, then
      // rotated, then offset. Column 3 is left out, so offsets are not scaled: repeatU 2 and
      // offsetU 0.1 without rotation or noise take u = 0.5 to 0.5 * 2 + 0.1 = 1.1.
      for (U32 r = 0; r < 3; r++)
         for (U32 c = 0; c < 3; c++)
            mTextureTransform(r, c) *= scale[c];
      mLastTransformTime = time;
   }
   const MatrixF& m = mTextureTransform;
   // Both arguments are computed before set stores anything, so the new V still uses the old U.
   uv.set(uv.x * m(0, 0) + uv.y * m(0, 1) + m(0, 3), uv.x * m(1, 0) + uv.y * m(1, 1) + m(1, 3));
}

String colladaImageFilePath(const char* initFrom)
{
   std::string text(initFrom ? initFrom : "");
   if (text.rfind("file://", 0) == 0)
      text.erase(0, 7);
   if (text.size() > 2 && text[0] == '/' && text.find(':') == 2)
      text.erase(0, 1);
   std::string spaced;
   // Only "%20" is decoded; other escapes stay as written. Adding 2 here and 1 in the loop header
   // steps over the three characters.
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
   // A document may not point the engine at files outside the game: a full path keeps its folder
   // only when it lies in the game's folder, a relative path that climbs keeps its folder only while
   // it stays in the game's folder, and a path with a scheme keeps only its file name.
   const auto isFull = [](const std::string& path)
   { return !path.empty() && (path[0] == '/' || (path.size() > 1 && path[1] == ':')); };
   // Judged by the form of the path that relativePathFrom returns: a root part, a leading "/" or a
   // leading ".." folder means outside. A folder called "..art" still counts as inside, since the
   // test wants "../" or exactly "..".
   const auto outsideGame = [&isFull](const std::string& path)
   {
      const String whole =
          isFull(path) ? Korvex::Path::compressPath(String(path.c_str())) : String(path.c_str());
      const Korvex::Path inGame{String(Platform::relativePathFrom(whole.chars()))};
      const std::string folder = inGame.directoryPart().chars();
      return inGame.rootPart().byteLength() != 0 || folder.rfind('/', 0) == 0 ||
             folder.rfind("../", 0) == 0 || folder == "..";
   };
   const bool full = isFull(text);
   const bool climbs = text.rfind("../", 0) == 0 || text.find("/../") != std::string::npos || text == "..";
   Korvex::Path file{String(text.c_str())};
   const auto nameOnly = [&file]
   {
      Korvex::Path named;
      named.setFileNamePart(file.fileNamePart());
      return named;
   };
   Korvex::Path out;
   if (full && text.find("://") == std::string::npos)
      out = outsideGame(text) ? nameOnly() : Korvex::Path(Korvex::Path::compressPath(String(text.c_str())));
   else if (full || text == ".." || text.find("://") != std::string::npos)
      out = nameOnly();
   else
   {
      // Starting from the shape's own path gives the result the shape's root and folder. With the
      // shape in "art/shapes", the text "maps/bark.png" ends as "art/shapes/maps/bark".
      out = TSShapeLoader::currentShapePath;
      if (file.directoryPart().byteLength() != 0)
         out.setDirectoryPart(Korvex::Path::joinWith(out.directoryPart(), '/', file.directoryPart()));
      // The joined folder is kept as written (".." included) while it does not leave the game.
      if (climbs && outsideGame(std::string(out.directoryPart().chars()) + "/" + file.fileNamePart().chars()))
         out = nameOnly();
   }
   // In the relative case 'out' still carries the shape's file name and extension, so the name is
   // replaced here and the extension cleared at the end.
   out.setFileNamePart(file.fileNamePart());
   // A texture beside the shape is named by its file name alone.
   if (out.directoryPart() == TSShapeLoader::currentShapePath.directoryPart())
      out = nameOnly();
   out.setExtensionPart(String());
   return out.fullPathString();
}

ColladaAppMaterial::ColladaAppMaterial(daeElement* material) : mMaterial(material)
{
   reflectanceValue = 1.0f;
   daeElement* instance = material->getChild("instance_effect");
   daeElement* effect =
       instance ? ColladaUtils::resolveUrl(instance, instance->getAttribute("url").c_str()) : nullptr;
   // A url that leads to some other kind of element counts as no effect.
   if (!named(effect, "effect"))
      effect = nullptr;
   // Made even for a null effect, so each material built from an element has an extension and only
   // those built from a bare symbol lack one.
   mEffectExtension = std::make_unique<ColladaExtension_effect>(effect);
   // This assigns 'flags' whole, so it must run before readEffect, which adds the translucency
   // bits to it.
   flags = (mEffectExtension->wrapU ? MatFlagWrapU : 0u) | (mEffectExtension->wrapV ? MatFlagWrapV : 0u);
   if (effect)
      readEffect(effect);
   doubleSided = mEffectExtension->double_sided;
   if (effect)
   {
      mDiffuseMap = imagePathForInput(effect, ColladaUtils::findDiffuseInput(effect));
      mSpecularMap = imagePathForInput(effect, ColladaUtils::findSpecularInput(effect));
      mNormalMap = ColladaUtils::imagePathForSampler(effect, mEffectExtension->bumpSampler);
   }
   // Built after the maps because nameByDiffuseMap takes the name from mDiffuseMap: with the
   // prefix "m_" and the map "maps/bark" the material is called "m_bark".
   String name = ColladaUtils::importOptions().matNamePrefix;
   if (ColladaUtils::importOptions().nameByDiffuseMap)
      name += Korvex::Path(mDiffuseMap).fileNamePart();
   else
      name += ColladaUtils::elementName(material);
   mName = name;
}

ColladaAppMaterial::ColladaAppMaterial(const char* symbol)
{
   // There is no extension to take the wrap modes from, so both are set directly. Colours and
   // specular power keep their in-class defaults, white and 8.
   flags = MatFlagWrapU | MatFlagWrapV;
   reflectanceValue = 1.0f;
   String name = ColladaUtils::importOptions().matNamePrefix;
   name += symbol ? symbol : "null";
   mName = name;
}

void ColladaAppMaterial::readEffect(daeElement* effect)
{
   daeElement* profile = ColladaUtils::findCommonProfile(effect);
   daeElement* technique = profile ? profile->getChild("technique") : nullptr;
   if (!technique)
      return;
   daeElement* shading = nullptr;
   // If the technique holds several shading elements, the earliest in this list wins, not the
   // earliest in the document.
   for (const char* kind : {"constant", "lambert", "phong", "blinn"})
      if (!shading && technique->getChild(kind))
         shading = technique->getChild(kind);
   if (!shading)
      return;
   const bool constant = named(shading, "constant");
   const bool lambert = named(shading, "lambert");
   // <constant> and <lambert> have no specular term, so their reflective colour and reflectivity
   // are read in its place, and a <constant> gets a white diffuse colour. The alpha read here does
   // not last: the transparency amount below replaces it.
   mDiffuseColor = constant ? ColorF(1, 1, 1, 1) : colorOf(shading->getChild("diffuse"), mDiffuseColor);
   mSpecularColor =
       colorOf(shading->getChild(constant || lambert ? "reflective" : "specular"), mSpecularColor);
   mSpecularPower =
       floatOf(shading->getChild(constant || lambert ? "reflectivity" : "shininess"), mSpecularPower);
   // Values up to 1 are taken as a fraction of 128, so 0.25 becomes 32 and 1 becomes 128, while
   // 1.5 stays 1.5. Zero and negative values end at 1 through the clamp below.
   if (mSpecularPower <= 1.0f)
      mSpecularPower *= 128.0f;
   mSpecularPower = std::min(std::max(mSpecularPower, 1.0f), 128.0f);

   // Only an amount of exactly 0 is opaque. An amount of 1.4 is additive with alpha 0.4, and -0.5
   // (alpha 1 with a transparency of 1.5) is subtractive with alpha 0.5. Both keep the translucent
   // bit as well.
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
}

Material* ColladaAppMaterial::createMaterial(const Korvex::Path& scriptPath) const
{
   MaterialManager* manager = MaterialManager::get();
   if (!manager)
      return nullptr;
   String name = ColladaUtils::cleanMaterialName(mName);
   const String prefix = ColladaUtils::cleanMaterialName(TSShapeLoader::currentShapePath.fileNamePart());
   // The shape's name is put in front unless the material's name already begins with it, ignoring
   // case. For the shape "tree", "bark" becomes "tree_bark", while "Tree_bark" and "treetop" stay
   // as they are.
   if (strncasecmp(name.chars(), prefix.chars(), prefix.byteLength()) != 0)
   {
      String prefixed = prefix;
      prefixed += "_";
      prefixed += name;
      name = prefixed;
   }
   // allocateMaterial runs while $Con::File names the material script. The old value is put back
   // straight after the call and before the null test, so a failed allocation restores it too.
   const String savedFile = Con::readVariable("$Con::File");
   Con::writeVariable("$Con::File", scriptPath.fullPathString().chars());
   Material* material = manager->allocateMaterial(name, mName);
   Con::writeVariable("$Con::File", savedFile.chars());
   if (!material)
      return nullptr;
   material->mDiffuseMapFilename[0] = mDiffuseMap;
   material->mNormalMapFilename[0] = mNormalMap;
   material->mSpecularMapFilename[0] = mSpecularMap;
   material->mDiffuse[0] = mDiffuseColor;
   material->mSpecular[0] = mSpecularColor;
   material->mSpecularPower[0] = mSpecularPower;
   material->mDoubleSided = doubleSided;
   material->mTranslucent = (flags & MatFlagTranslucent) != 0;
   // Additive and subtractive materials also carry the translucent bit, so they must be tested
   // first; testing that bit first would turn both into LerpAlpha.
   material->mTranslucentBlendOp = (flags & MatFlagAdditive)      ? Material::Add
                                   : (flags & MatFlagSubtractive) ? Material::Sub
                                   : (flags & MatFlagTranslucent) ? Material::LerpAlpha
                                                                  : Material::None;
   return material;
}
