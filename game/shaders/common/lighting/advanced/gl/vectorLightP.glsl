// Directional light (the sun) of the deferred light pass, drawn as a full-screen quad: its light
// on every pixel of the G-buffer plus the ambient colour.

#include "../../../gl/hlslCompat.glsl"
#include "shadergen:/autogenConditioners.h"
#include "../../../gl/conditionerDefaults.glsl"
#include "shadowMap.glsl"
#include "deferredLight.glsl"

in vec2 uv0;
in vec3 wsEyeRay;
in vec3 vsEyeRay;

uniform sampler2D prepassBuffer;
uniform vec3 lightDirection;
uniform vec4 lightColor;
uniform float lightBrightness;
uniform vec4 lightAmbient;
uniform vec4 lightMapParams;

out vec4 OUT_col;

void main()
{
   vec4 normalDepth = prepassUncondition(prepassBuffer, uv0);
   // Nothing was drawn where the G-buffer holds the far plane.
   if (normalDepth.w > 0.9999)
      discard;
   vec3 vsPosition = vsEyeRay * normalDepth.w;

   float NL_att;
   float specular;
   evaluateDeferredLight(vsPosition, normalDepth.xyz, vsPosition - lightDirection * 100000.0, 0.0, lightDirection,
                         -2.0, 1.0, NL_att, specular);

   vec3 debugColor;
   float shadowed = lightShadow(vsPosition, uv0, length(vsPosition), debugColor);
   float occlusion = 1.0;
#ifdef USE_SSAO_MASK
   occlusion = ambientOcclusion(uv0);
#endif
   NL_att *= lightBrightness * shadowed * occlusion;
   vec3 color = lightColor.rgb * debugColor * NL_att;
#ifdef USE_COOKIE_TEX
   color *= lightCookie(vsPosition);
#endif
   color += lightAmbient.rgb * occlusion;

   // The colour carries the intensity, so the light buffer's intensity is that of the colour.
   OUT_col = lightinfoCondition(color, 1.0, specular * NL_att, vec4(0.0));
   if (lightMapParams != vec4(1.0))
      OUT_col = mix(lightMapParams, vec4(1.0), shadowed);
}
