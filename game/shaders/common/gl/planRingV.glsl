// The plan's rings (waypoint walls, their pulses, unit radii), vertex stage: the ring's points
// placed by the view.

in vec4 vPosition;
in vec2 vTexCoord0;

uniform mat4 modelview;

void main()
{
   gl_Position = modelview * vPosition;
}
