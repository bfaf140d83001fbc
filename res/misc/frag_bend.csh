// Bend: the picture sways like water. Each texel is read from a point moved
// sideways and up and down by slow sine waves that travel across the picture
// with time. timeTotal runs from 0 to 120 seconds and starts again; every
// wave below completes a whole number of periods in 120 s, so the restart
// does not jump.
#ifdef GL_ES
precision mediump float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

uniform sampler2D u_texture;
uniform float timeTotal;

void main()
{
    // 2 pi / 120 s times a whole number of turns.
    float phase = timeTotal * 0.0523598776;
    vec2 uv = v_texCoord;
    uv.x += 0.012 * sin(uv.y * 18.0 + phase * 30.0);
    uv.y += 0.008 * sin(uv.x * 14.0 + phase * 24.0);
    uv = clamp(uv, 0.0, 1.0);
    gl_FragColor = texture2D(u_texture, uv) * v_fragmentColor;
}
