// Bright pass of the glow sprite: only the bright parts of the picture stay.
// A texel's brightness (0.299 r + 0.587 g + 0.114 b) above one half is kept
// in proportion to how far above it lies: fully at white, nothing at one
// half or below.
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

uniform sampler2D u_texture;

void main()
{
    vec4 texel = texture2D(u_texture, v_texCoord);
    float bright = dot(texel.rgb, vec3(0.299, 0.587, 0.114));
    float keep = clamp((bright - 0.5) * 2.0, 0.0, 1.0);
    gl_FragColor = texel * keep;
}
