// Foliage replicator billboards, vertex stage. Each vertex holds the billboard's base point, its
// corner offsets (normal x across, normal z up) and light phase (normal y), its texture
// coordinate, and its sway factor and top flag (second texture coordinate). The corner is turned
// to face the camera about the vertical axis (fully with TRUE_BILLBOARD), the top corners sway;
// the pixel stage gets the luminance lit by the ambient colour as a tint, and the distance ramp's
// fade (read from the ramp texture at the corner's distance) times the ground alpha toward the base.

in vec4 vPosition;
in vec3 vNormal;
in vec2 vTexCoord0;
in vec2 vTexCoord1;

uniform mat4 projection;
uniform mat4 world;
uniform float GlobalSwayPhase;
uniform float SwayMagnitudeSide;
uniform float SwayMagnitudeFront;
uniform float GlobalLightPhase;
uniform float LuminanceMagnitude;
uniform float LuminanceMidpoint;
uniform float DistanceRange;
uniform vec3 CameraPos;
uniform float TrueBillboard;
uniform sampler2D alphaMap;
uniform vec4 groundAlpha;
uniform vec4 ambient;

out vec2 texCoord;
out vec3 tint;
out float alphaScale;

void main()
{
   vec3 base = vPosition.xyz;
   vec3 toCamera = CameraPos - base;
   vec3 flatDir = vec3(toCamera.xy, 0.0);
   if (dot(flatDir, flatDir) < 0.000001)
      flatDir = vec3(0.0, -1.0, 0.0);
   vec3 right = normalize(cross(vec3(0.0, 0.0, 1.0), flatDir));
   vec3 up = vec3(0.0, 0.0, 1.0);
#ifdef TRUE_BILLBOARD
   up = normalize(cross(normalize(toCamera), right));
#endif
   if (TrueBillboard > 0.5)
      up = normalize(cross(normalize(toCamera), right));

   vec3 position = base + right * vNormal.x + up * vNormal.z;
   // While swaying, the top corners circle about their place; a billboard without sway (factor 0)
   // stands still rather than leaning by the front magnitude.
   float sway = GlobalSwayPhase * vTexCoord1.x;
   float swaying = vTexCoord1.x != 0.0 ? vTexCoord1.y : 0.0;
   position.x += sin(sway) * SwayMagnitudeSide * swaying;
   position.y += cos(sway) * SwayMagnitudeFront * swaying;

   gl_Position = projection * world * vec4(position, 1.0);
   texCoord = vTexCoord0;
   float luminance = LuminanceMidpoint + LuminanceMagnitude * cos(GlobalLightPhase + vNormal.y);
   tint = clamp(luminance + ambient.rgb, 0.0, 1.0);
   float distanceFraction = clamp(length(toCamera) / max(DistanceRange, 0.001), 0.0, 1.0);
   float fade = textureLod(alphaMap, vec2(distanceFraction, 0.5), 0.0).r;
   alphaScale = fade * mix(groundAlpha.a, 1.0, clamp(vTexCoord1.y, 0.0, 1.0));
}
