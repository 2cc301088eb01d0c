// Spot light of the deferred light pass: the point light's terms inside the light's cone.

#include "../../../gl/hlslCompat.glsl"
#include "shadergen:/autogenConditioners.h"
#include "shadowMap.glsl"
#include "deferredLight.glsl"

in vec4 ssPos;
in vec3 vsEyeRay;

uniform sampler2D prepassBuffer;
uniform vec4 rtParams0;
uniform vec4 vsFarPlane;
uniform vec3 lightPosition;
uniform vec3 lightDirection;
uniform vec4 lightSpotParams;
uniform vec4 lightColor;
uniform float lightBrightness;
uniform float lightRange;
uniform vec4 lightMapParams;

out vec4 OUT_col;

void main()
{
   vec2 screen = ssPos.xy / ssPos.w * 0.5 + 0.5;
   vec2 uvScene = rtParams0.xy + screen * rtParams0.zw;
   vec4 normalDepth = prepassUncondition(prepassBuffer, uvScene);
   vec3 vsPosition = viewPositionOnRay(vsEyeRay, vsFarPlane, normalDepth.w);

   vec3 toLight = lightPosition - vsPosition;
   if (dot(toLight, toLight) > lightRange * lightRange)
      discard;

   float NL_att;
   float specular;
   evaluateDeferredLight(vsPosition, normalDepth.xyz, lightPosition, 1.0 / max(lightRange * lightRange, 0.0001),
                         lightDirection, lightSpotParams.x, 1.0 / max(lightSpotParams.y, 0.0001), NL_att,
                         specular);

   vec3 debugColor;
   float shadowed = lightShadow(vsPosition, uvScene, length(vsPosition), debugColor);
   vec3 color = lightColor.rgb * debugColor;
#ifdef USE_COOKIE_TEX
   color *= lightCookie(vsPosition);
#endif
   NL_att *= lightBrightness * shadowed;
#ifdef USE_SSAO_MASK
   NL_att *= ambientOcclusion(uvScene);
#endif

   OUT_col = lightinfoCondition(color, NL_att, specular, vec4(0.0));
   if (lightMapParams != vec4(1.0))
      OUT_col = mix(lightMapParams, vec4(1.0), shadowed);
}
