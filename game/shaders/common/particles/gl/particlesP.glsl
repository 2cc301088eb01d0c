// Particles: the texture tinted by the vertex colour, brightened by the emission gain and put into
// the blend style's form (the state blocks blend one and one minus source alpha). With the pre-pass
// (its decode macro defined) a particle fades out where it nears the scene's depth.

#ifdef prepassUncondition
#include "../../gl/hlslCompat.glsl"
#include "shadergen:/autogenConditioners.h"
#endif

in vec4 color;
in vec2 uv0;
in vec4 fsPos;

uniform sampler2D diffuseMap;
uniform float alphaFactor;
uniform float alphaScale;
uniform float emissionGain;

#ifdef prepassUncondition
uniform sampler2D prepassTex;
uniform float oneOverFar;
uniform float oneOverSoftness;
uniform vec4 prePassTargetParams;
#endif

out vec4 OUT_col;

void main()
{
   vec4 result = texture(diffuseMap, uv0) * color;
   result.rgb *= 1.0 + emissionGain;

#ifdef prepassUncondition
   vec2 screen = fsPos.xy / fsPos.w * 0.5 + 0.5;
   vec2 uvScene = prePassTargetParams.xy + screen * prePassTargetParams.zw;
   float sceneDepth = prepassUncondition(prepassTex, uvScene).w;
   float particleDepth = fsPos.w * oneOverFar;
   result.a *= clamp((sceneDepth - particleDepth) * oneOverSoftness, 0.0, 1.0);
#endif

   // Factor 1 premultiplies by alpha, 0 keeps the colour, -1 multiplies by one minus alpha; the
   // scale 0 makes the particle add to the scene.
   float premultiply = alphaFactor < 0.0 ? 1.0 - result.a : mix(1.0, result.a, alphaFactor);
   result.rgb *= premultiply;
   result.a *= alphaScale;
   OUT_col = result;
}
