// Both fog textures blurred along one axis with weights that fall with the
// distance in texels and with the square of the depth difference, so that
// fog does not bleed across depth edges.
uniform sampler2D fbo71; // view distance at half size
layout(location = 0) out vec4 inScattered;
layout(location = 1) out vec4 transmittance;

void blurAlong(ivec2 axis, sampler2D scattered, sampler2D transmitted) {
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    ivec2 last = textureSize(fbo71, 0) - 1;
    float z0 = texelFetch(fbo71, pixel, 0).r;
    vec4 sumS = vec4(0.0);
    vec4 sumTr = vec4(0.0);
    float sumW = 0.0;
    for (int j = -4; j <= 4; ++j) {
        ivec2 texel = clamp(pixel + axis * j, ivec2(0), last);
        float dz = texelFetch(fbo71, texel, 0).r - z0;
        float w = exp2(-(float(j * j) * 0.08) - dz * dz);
        sumS += texelFetch(scattered, texel, 0) * w;
        sumTr += texelFetch(transmitted, texel, 0) * w;
        sumW += w;
    }
    inScattered = sumS / sumW;
    transmittance = sumTr / sumW;
}
