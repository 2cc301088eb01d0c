// Projected shadow decal: the decal geometry lies in world space; the pixel stage needs its world
// position and the decal's texture coordinate and fade (vertex alpha).

in vec4 vPosition;
in vec4 vColor;
in vec2 vTexCoord0;

uniform mat4 modelview;
uniform mat4 objTrans;

out vec4 color;
out vec2 uv0;
out vec3 wsPosition;

void main()
{
   gl_Position = modelview * vec4(vPosition.xyz, 1.0);
   wsPosition = (objTrans * vec4(vPosition.xyz, 1.0)).xyz;
   color = vColor;
   uv0 = vTexCoord0;
}
