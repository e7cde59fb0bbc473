#version 440
// A picture cropped to its box, inside a rounded rectangle with a one-pixel smooth edge.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 boxSize;
    float radius;
    vec4 crop; // xy: origin, zw: extent of the shown part, in texture coordinates
};
layout(binding = 1) uniform sampler2D picture;

void main()
{
    vec2 p = qt_TexCoord0 * boxSize;
    vec2 centre = boxSize * 0.5;
    float r = min(radius, min(centre.x, centre.y));
    vec2 q = abs(p - centre) - (centre - vec2(r));
    float dist = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    float cover = 1.0 - smoothstep(-0.5, 0.5, dist);
    fragColor = texture(picture, crop.xy + qt_TexCoord0 * crop.zw) * (cover * qt_Opacity);
}
