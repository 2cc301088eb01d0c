// Light volume (sphere or cone) of a point or spot light: its clip position, the screen position for
// the G-buffer read, and the view-space ray through the vertex.

in vec4 vPosition;

uniform mat4 modelview;
uniform mat4 worldViewOnly;

out vec4 ssPos;
out vec3 vsEyeRay;

void main()
{
   gl_Position = modelview * vPosition;
   ssPos = gl_Position;
   vsEyeRay = (worldViewOnly * vPosition).xyz;
}
