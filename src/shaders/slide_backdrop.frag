#version 440
// A home slide's backdrop in one pass: the dark base, the picture cropped to cover the slide,
// and the two fades into the page colour (towards the right and towards the bottom). Drawn as
// four full-slide layers, every frame of the autoplay's step blended each of them in full.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float pictureShown; // 0 until the picture has loaded
    vec4 crop;          // xy: origin, zw: extent of the shown part, in texture coordinates
    vec4 baseColor;     // premultiplied, opaque
};
layout(binding = 1) uniform sampler2D picture;

void main()
{
    vec2 u = qt_TexCoord0;
    vec4 pic = texture(picture, crop.xy + u * crop.zw) * pictureShown;
    vec4 colour = pic + baseColor * (1.0 - pic.a);
    // Across: clear to 20 %, 70 % of the page colour at 55 %, all of it from 80 %.
    float across = u.x < 0.2 ? 0.0
            : u.x < 0.55 ? 0.7 * (u.x - 0.2) / 0.35
            : u.x < 0.8 ? mix(0.7, 1.0, (u.x - 0.55) / 0.25)
            : 1.0;
    // Down: clear to 63 %, then into the page colour at the bottom edge.
    float down = u.y < 0.63 ? 0.0 : (u.y - 0.63) / 0.37;
    float clear = (1.0 - across) * (1.0 - down);
    fragColor = (colour * clear + baseColor * (1.0 - clear)) * qt_Opacity;
}
