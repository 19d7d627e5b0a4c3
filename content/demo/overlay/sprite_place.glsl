// The sprite layer: one instance per row of the sprite table, a rectangle
// of the title atlas (or of the tall column) placed on the screen while
// the show's ticks ("tc".y) lie in its window. Sprites outside their
// window collapse to a point and draw nothing.
uniform vec3 tc; // y: ticks of the show
uniform vec2 resolution;
uniform sampler2DArray fbo5000;
uniform sampler2D fbo5101;
out vec3 U; // atlas coordinate and layer
out float F; // opacity of the fade

// Places this instance's rectangle; while it fades in or out it sits `rise`
// picture heights lower and `grow` times larger about its centre, so that
// it moves into place as it appears and out as it goes.
void PlaceSprite(float rise, float grow) {
    vec4 atlas = Sprites[3 * gl_InstanceID];
    vec4 place = Sprites[3 * gl_InstanceID + 1];
    vec4 timing = Sprites[3 * gl_InstanceID + 2];
    float t = tc.y;
    F = smoothstep(0.0, 1.0, clamp(min(t - timing.x, timing.y - t) / timing.z, 0.0, 1.0));
    vec2 texels = place.x < 0.0 ? vec2(textureSize(fbo5101, 0)) : vec2(textureSize(fbo5000, 0).xy);
    vec2 extent = (atlas.zw - atlas.xy) * texels;
    vec2 size = vec2(place.w * extent.x / extent.y * resolution.y / resolution.x, place.w);
    size *= 1.0 + grow * (1.0 - F);
    // Two triangles: corners 0 1 2 and 2 1 3 of the rectangle.
    int i = gl_VertexID;
    vec2 corner = vec2(i == 1 || i == 4 || i == 5, i == 2 || i == 3 || i == 5);
    vec2 centre = place.yz + vec2(0.0, timing.w * (t - timing.x) - rise * (1.0 - F));
    vec2 p = centre + (corner - 0.5) * size;
    U = vec3(mix(atlas.xy, atlas.zw, corner), place.x);
    gl_Position = F > 0.0 ? vec4(p * 2.0 - 1.0, 0.0, 1.0) : vec4(2.0, 2.0, 0.0, 1.0);
}
