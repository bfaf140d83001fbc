// Colour from-to: the picture's grey ramp becomes a ramp of the target
// colour. Black stays black, mid grey becomes colourTo, white stays white,
// the shades between are blended; the picture's alpha is kept. Pictures meant
// for recolouring are drawn in greys; coloured pixels are taken by their
// brightness (0.299 r + 0.587 g + 0.114 b).
//
// colourTo is the target colour with components from 0 to 255.
#ifdef GL_ES
precision lowp float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

uniform sampler2D u_texture;
uniform vec3 colourTo;

void main()
{
    vec4 texel = texture2D(u_texture, v_texCoord);
    float grey = dot(texel.rgb, vec3(0.299, 0.587, 0.114));
    vec3 target = colourTo / 255.0;
    vec3 rgb;
    if (grey < 0.5) {
        rgb = target * (grey * 2.0);
    } else {
        rgb = mix(target, vec3(1.0), (grey - 0.5) * 2.0);
    }
    gl_FragColor = vec4(rgb, texel.a) * v_fragmentColor;
}
