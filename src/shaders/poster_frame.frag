#version 440
// A poster's whole frame in one pass: the dark base, the picture cropped to the box inside a
// rounded rectangle, the shade over it, and the 1 px border round the outside. A grid draws
// dozens of posters a frame: one pass each instead of four blended layers.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 boxSize;
    float radius;       // of the picture's box, which sits 0.5 px inside the frame
    float pictureShown; // 0 until the picture has loaded
    float borderOn;
    float shadeMiddleAt;
    vec4 crop;          // xy: origin, zw: extent of the shown part, in texture coordinates
    vec4 baseColor;     // colours arrive premultiplied
    vec4 shadeTopColor;
    vec4 shadeMiddleColor;
    vec4 shadeBottomColor;
    vec4 borderColor;
};
layout(binding = 1) uniform sampler2D picture;

// Signed distance from p to a rounded box centred at c with half extent h.
float roundedBox(vec2 p, vec2 c, vec2 h, float r)
{
    vec2 q = abs(p - c) - (h - vec2(r));
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

void main()
{
    vec2 p = qt_TexCoord0 * boxSize;
    vec2 centre = boxSize * 0.5;
    vec2 inner = boxSize - vec2(1.0);
    // Position in the picture's box, 0..1.
    vec2 u = (p - vec2(0.5)) / inner;

    vec4 pic = texture(picture, crop.xy + u * crop.zw) * pictureShown;
    vec4 colour = pic + baseColor * (1.0 - pic.a);

    vec4 shade = u.y < shadeMiddleAt
            ? mix(shadeTopColor, shadeMiddleColor, u.y / shadeMiddleAt)
            : mix(shadeMiddleColor, shadeBottomColor, (u.y - shadeMiddleAt) / (1.0 - shadeMiddleAt));
    colour = shade + colour * (1.0 - shade.a);

    // Only the edge pixels and the corners need the masks: elsewhere each is 1.
    vec2 edge = min(p, boxSize - p);
    if (min(edge.x, edge.y) < 1.5 || max(edge.x, edge.y) < radius + 1.0) {
        // One pixel wide ramps centred on each edge, as antialiased rectangles draw them.
        float cover = clamp(0.5 - roundedBox(p, centre, inner * 0.5, radius), 0.0, 1.0);
        float outer = clamp(0.5 - roundedBox(p, centre, centre, radius + 0.5), 0.0, 1.0);
        float hole = clamp(0.5 - roundedBox(p, centre, centre - vec2(1.0), radius - 0.5), 0.0, 1.0);
        vec4 border = borderColor * (max(outer - hole, 0.0) * borderOn);
        colour = border + colour * cover * (1.0 - border.a);
    }
    fragColor = colour * qt_Opacity;
}
