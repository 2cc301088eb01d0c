// Screen quad of the post effects: the texture coordinate mapped into the textures of stages 0 and
// 1, and the world-space ray from the eye to the far plane.

in vec4 vPosition;
in vec2 vTexCoord0;
in vec3 vTexCoord1;

uniform vec4 rtParams0;
uniform vec4 rtParams1;

out vec2 uv0;
out vec2 uv1;
out vec3 wsEyeRay;

void main()
{
   gl_Position = vec4(vPosition.xyz, 1.0);
   uv0 = rtParams0.xy + vTexCoord0 * rtParams0.zw;
   uv1 = rtParams1.xy + vTexCoord0 * rtParams1.zw;
   wsEyeRay = vTexCoord1;
}
