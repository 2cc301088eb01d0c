// Full-screen quad of the sun: the texture coordinate is the clip position, the normal the
// view-space far-plane corner.

in vec4 vPosition;
in vec3 vNormal;
in vec2 vTexCoord0;

uniform vec4 rtParams0;

out vec2 uv0;
out vec3 wsEyeRay;
out vec3 vsEyeRay;

void main()
{
   gl_Position = vec4(vTexCoord0, 0.0, 1.0);
   uv0 = rtParams0.xy + (vTexCoord0 * 0.5 + 0.5) * rtParams0.zw;
   wsEyeRay = vPosition.xyz;
   vsEyeRay = vNormal;
}
