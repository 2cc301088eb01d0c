// Water surfaces, pixel stage. Above the surface the water colour (the scene behind it seen through
// with the clarity, the base colour over it) takes the reflection by the Fresnel term: the planar
// reflection while it is live, the cubemap otherwise; the sun adds its highlight and, under
// advanced lighting, the foam lies on top. From below (UNDERWATER) the surface shows the scene
// through it tinted by the base colour, without reflection. BASIC_LIGHTING draws without the
// scene behind: the base colour blends over it by the clarity instead.

in vec4 screenPos;
in vec3 worldPos;
in vec3 toEye;
in vec2 rippleCoord0;
in vec2 rippleCoord1;
in vec2 rippleCoord2;
in vec4 foamCoord;
in vec4 vertColor;

uniform sampler2D bumpMap;
uniform sampler2D reflectMap;
uniform sampler2D refractBuff;
uniform samplerCube skyMap;
uniform sampler2D foamMap;

uniform vec4 baseColor;
// Fresnel bias, Fresnel power, clarity, and 1 for a river.
uniform vec4 miscParams;
// Surface height, near, far, and 1 when there is no live reflection.
uniform vec4 reflectParams;
uniform vec3 reflectNormal;
uniform vec3 ambientColor;
uniform vec3 inLightVec;
// Colour times the sun, and the power.
uniform vec4 specularParams;
uniform vec4 rippleMagnitude;
// Overall opacity, maximum depth, ambient blend, ripple influence.
uniform vec4 foamParams;
uniform vec2 foamOpacity;
uniform float reflectivity;

out vec4 OUT_col;

vec3 surfaceNormal()
{
   vec2 tilt = (texture(bumpMap, rippleCoord0).xy * 2.0 - 1.0) * rippleMagnitude.x +
               (texture(bumpMap, rippleCoord1).xy * 2.0 - 1.0) * rippleMagnitude.y +
               (texture(bumpMap, rippleCoord2).xy * 2.0 - 1.0) * rippleMagnitude.z;
   return normalize(vec3(tilt * rippleMagnitude.w, 1.0));
}

void main()
{
   vec3 normal = surfaceNormal();
   vec3 eye = normalize(toEye);
   vec2 screen = screenPos.xy / screenPos.w * 0.5 + 0.5;
   vec3 base = baseColor.rgb * ambientColor;
   float clarity = clamp(miscParams.z, 0.0, 1.0);

#ifdef UNDERWATER
#ifdef BASIC_LIGHTING
   OUT_col = vec4(base, 1.0 - clarity);
#else
   vec3 behind = texture(refractBuff, screen + normal.xy * 0.02).rgb;
   OUT_col = vec4(mix(base, behind * base, clarity), 1.0);
#endif
#else
   float facing = clamp(abs(dot(eye, normal)), 0.0, 1.0);
   float fresnel = clamp(miscParams.x + (1.0 - miscParams.x) * pow(1.0 - facing, miscParams.y), 0.0, 1.0);
   vec3 reflected;
   if (reflectParams.w > 0.5)
      reflected = texture(skyMap, reflect(-eye, normal)).rgb;
   else
      reflected = texture(reflectMap, screen + normal.xy * 0.02).rgb;
   float mirror = clamp(fresnel * reflectivity, 0.0, 1.0);
   vec3 highlight = specularParams.rgb *
                    pow(clamp(dot(reflect(inLightVec, normal), eye), 0.0, 1.0), max(specularParams.w, 1.0));
#ifdef BASIC_LIGHTING
   OUT_col = vec4(mix(base, reflected, mirror) + highlight, mix(1.0 - clarity, 1.0, mirror));
#else
   vec3 behind = texture(refractBuff, screen + normal.xy * 0.02).rgb;
   vec3 water = mix(base, behind, clarity);
   vec3 color = mix(water, reflected, mirror) + highlight;
   vec4 foam = texture(foamMap, foamCoord.xy) * foamOpacity.x + texture(foamMap, foamCoord.zw) * foamOpacity.y;
   float foamAmount = clamp(foam.a * foamParams.x, 0.0, 1.0);
   color = mix(color, foam.rgb * mix(vec3(1.0), ambientColor, foamParams.z), foamAmount);
   OUT_col = vec4(color, 1.0);
#endif
#endif
}
