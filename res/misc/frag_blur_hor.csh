// The horizontal blur of the glow sprite: nine taps blurSize apart along x
// (blurSize is one texel: 1 / the picture's size), weighted
// 0.05, 0.09, 0.12, 0.15, 0.18, 0.15, 0.12, 0.09, 0.05.
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

uniform sampler2D u_texture;
uniform float blurSize;

void main()
{
    float weights[9];
    weights[0] = 0.05; weights[1] = 0.09; weights[2] = 0.12; weights[3] = 0.15; weights[4] = 0.18;
    weights[5] = 0.15; weights[6] = 0.12; weights[7] = 0.09; weights[8] = 0.05;
    vec4 sum = vec4(0.0);
    for (int i = -4; i <= 4; ++i) {
        sum += texture2D(u_texture, v_texCoord + vec2(float(i) * blurSize, 0.0)) * weights[i + 4];
    }
    gl_FragColor = sum;
}
