#version 440
// One pass of a Gaussian blur along texelStep: 41 taps weighted for sigma 10 (in taps), the
// taps spread * texelStep apart, so the blur's sigma is 10 * spread source pixels and a
// changing spread needs no new shader. With radius > 0 the result is cut to a rounded box.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 texelStep;
    float spread;
    vec2 boxSize;
    float radius;
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -20; i <= 20; ++i) {
        float w = exp(-float(i * i) / 200.0);
        sum += texture(source, qt_TexCoord0 + texelStep * (float(i) * spread)) * w;
        total += w;
    }
    float cover = 1.0;
    if (radius > 0.0) {
        vec2 p = qt_TexCoord0 * boxSize;
        vec2 centre = boxSize * 0.5;
        float r = min(radius, min(centre.x, centre.y));
        vec2 q = abs(p - centre) - (centre - vec2(r));
        float dist = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
        cover = 1.0 - smoothstep(-0.5, 0.5, dist);
    }
    fragColor = sum / total * (cover * qt_Opacity);
}
