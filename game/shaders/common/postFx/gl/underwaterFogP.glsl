// Underwater fog: the scene behind the water surface fades to the water colour with the distance
// the view travels under water, and darkens with depth below the surface.

#include "../../gl/hlslCompat.glsl"
#include "shadergen:/autogenConditioners.h"
#include "../../gl/conditionerDefaults.glsl"

in vec2 uv0;
in vec2 uv1;
in vec3 wsEyeRay;

uniform sampler2D backBuffer;
uniform sampler2D prepassTex;
uniform vec3 eyePosWorld;
uniform vec4 waterColor;
// Density, density offset, wet depth, wet darkening.
uniform vec4 waterFogData;
uniform vec4 waterFogPlane;
uniform float waterDepthGradMax;
uniform vec3 ambientColor;

out vec4 OUT_col;

void main()
{
   float depth = prepassUncondition(prepassTex, uv1).w;
   vec3 wsPosition = eyePosWorld + wsEyeRay * depth;
   vec4 scene = texture(backBuffer, uv0);

   // Below the plane its distance is negative; the eye is under water while this effect runs.
   float pixelBelow = max(-(dot(waterFogPlane.xyz, wsPosition) + waterFogPlane.w), 0.0);
   float travelled = length(wsPosition - eyePosWorld);
   float fog = clamp(1.0 - exp(-waterFogData.x * travelled) - waterFogData.y, 0.0, 1.0);
   float darkening = clamp(pixelBelow / max(waterFogData.z, 0.0001), 0.0, 1.0) * waterFogData.w;
   float gradient = clamp(pixelBelow / max(waterDepthGradMax, 0.0001), 0.0, 1.0);

   vec3 fogColor = waterColor.rgb * ambientColor * (1.0 - 0.5 * gradient);
   vec3 color = mix(scene.rgb * (1.0 - darkening), fogColor, fog);
   OUT_col = vec4(color, scene.a);
}
