// The map screen's thick line, vertex stage: every vertex lies on the segment and is pushed out
// along the direction in its texture coordinate by half the line's width, so the centre line keeps
// its alpha of 1 and the band's edges their alpha of 0.

in vec4 vPosition;
in vec4 vColor;
in vec2 vTexCoord0;

uniform mat4 modelview;
uniform float lineWidth;

out vec4 color;

void main()
{
   vec2 pushed = vPosition.xy + vTexCoord0 * (0.5 * lineWidth);
   gl_Position = modelview * vec4(pushed, vPosition.z, 1.0);
   color = vColor;
}
