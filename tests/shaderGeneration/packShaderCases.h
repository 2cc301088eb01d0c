#pragma once

// The hand-written shaders of the game folder and every macro set the engine can compile them
// with: the three deferred light shaders for each shadow kind, filter and cookie (and the debug and
// occlusion macros once each), the particle shaders with and without the pre-pass, each post
// effect, the sky and cloud shaders of the outdoor objects and the foliage replicator's. Paths are
// relative to the game folder; the GLSL files sit in a "gl" folder beside the HLSL files, with the
// same names.

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace ShaderGenTest
{
/// The validator's full path from PATH, or empty.
inline std::string glslangValidatorPath()
{
   const char* path = getenv("PATH");
   std::string folders = path ? path : "/usr/bin";
   size_t start = 0;
   while (start <= folders.size())
   {
      const size_t end = folders.find(':', start);
      const std::string folder =
          folders.substr(start, end == std::string::npos ? std::string::npos : end - start);
      const std::string candidate = folder + "/glslangValidator";
      if (!folder.empty() && access(candidate.c_str(), X_OK) == 0)
         return candidate;
      if (end == std::string::npos)
         break;
      start = end + 1;
   }
   return std::string();
}

struct PackShaderCase
{
   std::string name;
   /// HLSL paths of the two stages; the GLSL ones are derived by packGlslPath.
   std::string vertex;
   std::string pixel;
   /// Macros as "NAME" or "NAME=value".
   std::vector<std::string> macros;
   /// Whether the shader reads the G-buffer and writes the light buffer through the conditioner
   /// methods of "prepass" and "lightinfo".
   bool conditioners = false;
};

/// "shaders/x/yP.hlsl" -> "shaders/x/gl/yP.glsl".
inline std::string packGlslPath(const std::string& hlslPath)
{
   const size_t slash = hlslPath.rfind('/');
   std::string stem = hlslPath.substr(slash + 1);
   stem = stem.substr(0, stem.size() - 5);
   return hlslPath.substr(0, slash) + "/gl/" + stem + ".glsl";
}

inline std::vector<PackShaderCase> packShaderCases()
{
   std::vector<PackShaderCase> cases;
   const std::string light = "shaders/common/lighting/advanced/";

   // Deferred lights, with the macros the light bin asks for: shadow kind (or none), the filter
   // only with a shadow, the cookie.
   struct LightShader
   {
      const char* name;
      const char* vertex;
      const char* pixel;
   };
   const LightShader lights[] = {{"point", "convexGeometryV.hlsl", "pointLightP.hlsl"},
                                 {"spot", "convexGeometryV.hlsl", "spotLightP.hlsl"},
                                 {"vector", "farFrustumQuadV.hlsl", "vectorLightP.hlsl"}};
   const char* shadowMacros[] = {"NO_SHADOW",
                                 "SHADOW_SPOT",
                                 "SHADOW_PSSM",
                                 "SHADOW_PARABOLOID",
                                 "SHADOW_DUALPARABOLOID_SINGLE_PASS",
                                 "SHADOW_DUALPARABOLOID",
                                 "SHADOW_CUBE"};
   for (const LightShader& shader : lights)
   {
      for (const char* shadow : shadowMacros)
      {
         const bool shadowed = std::string(shadow) != "NO_SHADOW";
         for (int filter = 0; filter < (shadowed ? 3 : 1); filter++)
         {
            for (int cookie = 0; cookie < 2; cookie++)
            {
               PackShaderCase c;
               c.vertex = light + shader.vertex;
               c.pixel = light + shader.pixel;
               c.conditioners = true;
               c.macros.push_back(shadow);
               if (filter > 0)
                  c.macros.push_back("SOFTSHADOW");
               if (filter > 1)
                  c.macros.push_back("SOFTSHADOW_HIGH_QUALITY");
               if (cookie)
                  c.macros.push_back("USE_COOKIE_TEX");
               c.name = std::string(shader.name) + " light";
               for (const std::string& macro : c.macros)
                  c.name += " " + macro;
               cases.push_back(c);
            }
         }
      }
      PackShaderCase debug;
      debug.name = std::string(shader.name) + " light with split debugging";
      debug.vertex = light + shader.vertex;
      debug.pixel = light + shader.pixel;
      debug.conditioners = true;
      debug.macros = {"SHADOW_PSSM", "SOFTSHADOW", "PSSM_DEBUG_RENDER"};
      cases.push_back(debug);
      PackShaderCase occlusion = debug;
      occlusion.name = std::string(shader.name) + " light with the occlusion mask";
      occlusion.macros = {"NO_SHADOW", "USE_SSAO_MASK"};
      cases.push_back(occlusion);
   }

   // Particles without and with the pre-pass (its decode macros given), the composite; the
   // projected shadow decal; the post effects on the screen quad.
   const std::string particles = "shaders/common/particles/";
   const std::string postFx = "shaders/common/postFx/";
   const std::string basic = "shaders/common/lighting/basic/";
   const std::string common = "shaders/common/";
   const std::string water = "shaders/common/water/";
   const std::string foliage = "shaders/common/foliage/";
   const PackShaderCase others[] = {
       {"particles", particles + "particlesV.hlsl", particles + "particlesP.hlsl", {}, false},
       {"soft particles", particles + "particlesV.hlsl", particles + "particlesP.hlsl", {}, true},
       {"off-screen particle composite",
        particles + "offscreenCompositeV.hlsl",
        particles + "offscreenCompositeP.hlsl",
        {},
        false},
       {"projected shadow", basic + "projectedShadowV.hlsl", basic + "projectedShadowP.hlsl", {}, false},
       {"pass-through effect", postFx + "postFxV.hlsl", postFx + "passthruP.hlsl", {}, false},
       {"blur effect", postFx + "postFxV.hlsl", postFx + "gaussianBlurP.hlsl", {}, false},
       {"camera motion blur", postFx + "postFxV.hlsl", postFx + "motionBlurCameraP.hlsl", {}, true},
       {"object motion blur", postFx + "postFxV.hlsl", postFx + "motionBlurObjectP.hlsl", {}, false},
       {"underwater fog", postFx + "postFxV.hlsl", postFx + "underwaterFogP.hlsl", {}, true},
       {"scattering sky", common + "scatterSkyV.hlsl", common + "scatterSkyP.hlsl", {}, false},
       {"basic clouds", common + "basicCloudsV.hlsl", common + "basicCloudsP.hlsl", {}, false},
       {"cloud layer", common + "cloudLayerV.hlsl", common + "cloudLayerP.hlsl", {}, false},
       {"thick line", common + "basicLineV.hlsl", common + "basicLineP.hlsl", {}, false},
       {"water", water + "waterV.hlsl", water + "waterP.hlsl", {}, false},
       {"under water", water + "waterV.hlsl", water + "waterP.hlsl", {"UNDERWATER"}, false},
       {"basic water", water + "waterV.hlsl", water + "waterP.hlsl", {"BASIC_LIGHTING"}, false},
       {"basic under water",
        water + "waterV.hlsl",
        water + "waterP.hlsl",
        {"UNDERWATER", "BASIC_LIGHTING"},
        false},
       {"foliage replicator", foliage + "fxFoliageReplicatorV.hlsl", foliage + "fxFoliageReplicatorP.hlsl", {},
        false},
   };
   cases.insert(cases.end(), std::begin(others), std::end(others));
   return cases;
}
} // namespace ShaderGenTest
