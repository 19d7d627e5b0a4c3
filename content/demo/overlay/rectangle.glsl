// A rectangle of a picture on the screen: two triangles, corners 0 1 2 and
// 2 1 3. Both rectangles are (x0, y0, x1, y1): on the screen in units of
// the picture (0 ... 1, y up), in the texture in texture coordinates. While
// the fade is 0 the rectangle collapses outside the picture and draws
// nothing, so that a clip costs nothing between its images.
out vec2 T;

void PlaceRectangle(vec4 screen, vec4 source, float fade) {
    int i = gl_VertexID;
    vec2 corner = vec2(i == 1 || i == 4 || i == 5, i == 2 || i == 3 || i == 5);
    vec2 p = mix(screen.xy, screen.zw, corner);
    T = mix(source.xy, source.zw, corner);
    gl_Position = fade > 0.0 ? vec4(p * 2.0 - 1.0, 0.0, 1.0) : vec4(2.0, 2.0, 0.0, 1.0);
}
