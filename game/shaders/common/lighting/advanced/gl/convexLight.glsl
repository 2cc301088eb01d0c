// Point and spot lights of the deferred light pass: read normal and depth from the G-buffer and add
// the light's colour, intensity and specular to the light buffer. SPOT_LIGHT limits the light to
// its cone; LIGHT_COOKIE_CUBE takes the cookie as a cube map around the light.

#include "../../../gl/hlslCompat.glsl"
#include "shadergen:/autogenConditioners.h"
#include "../../../gl/conditionerDefaults.glsl"
#include "shadowMap.glsl"
#include "deferredLight.glsl"

in vec4 ssPos;
in vec3 vsEyeRay;

uniform sampler2D prepassBuffer;
uniform vec4 rtParams0;
uniform vec4 vsFarPlane;
uniform vec3 lightPosition;
uniform vec4 lightColor;
uniform float lightBrightness;
uniform float lightRange;
uniform vec4 lightMapParams;
#ifdef SPOT_LIGHT
uniform vec3 lightDirection;
uniform vec4 lightSpotParams;
#endif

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

   // A point light is a spot light whose cone takes in everything.
#ifdef SPOT_LIGHT
   vec3 spotDirection = lightDirection;
   float spotAngle = lightSpotParams.x;
   float spotFalloff = 1.0 / max(lightSpotParams.y, 0.0001);
#else
   vec3 spotDirection = vec3(0.0, 0.0, 1.0);
   float spotAngle = -2.0;
   float spotFalloff = 1.0;
#endif
   float NL_att;
   float specular;
   evaluateDeferredLight(vsPosition, normalDepth.xyz, lightPosition, 1.0 / max(lightRange * lightRange, 0.0001),
                         spotDirection, spotAngle, spotFalloff, NL_att, specular);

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
   // The extra pass over lightmapped geometry multiplies the shadow-darken colour into the shadow.
   if (lightMapParams != vec4(1.0))
      OUT_col = mix(lightMapParams, vec4(1.0), shadowed);
}
