// The scattering sky's dome, pixel stage: the Mie phase towards the sun, the exposure curve, and at
// night a blend towards the night colour or the night cubemap.

in vec4 rayleighColor;
in vec4 mieColor;
in vec3 toCamera;
in vec3 skyDirection;

uniform samplerCube nightSky;
uniform vec4 nightColor;
// (exposure, night factor)
uniform vec2 nightInterpAndExposure;
uniform float useCubemap;
uniform vec3 lightDir;

out vec4 OUT_col;

void main()
{
   float cosine = dot(lightDir, toCamera) / length(toCamera);
   float miePhase = 0.009013339 * (1.0 + cosine * cosine) / pow(abs(1.9820809 + 1.982 * cosine), 1.5);
   vec3 color = rayleighColor.rgb + mieColor.rgb * miePhase;
   color = vec3(1.0) - exp(-color * nightInterpAndExposure.x);

   vec3 night = nightColor.rgb;
   if (useCubemap > 0.5)
      night = texture(nightSky, normalize(skyDirection)).rgb;
   OUT_col = vec4(mix(color, night, nightInterpAndExposure.y), 1.0);
}
