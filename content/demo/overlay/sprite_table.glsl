// The sprite layer's table, three rows per sprite, in show ticks:
//   (u0, v0, u1, v1)        the atlas rectangle, texture coordinates
//   (layer, x, y, height)   atlas layer (-1: the tall column 5101), the
//                           centre on the screen and the height, in screen
//                           units (0 ... 1 over the 16:9 picture); the
//                           width keeps the rectangle's aspect
//   (start, end, fade, rise) shown from start to end, fading in and out
//                           over `fade` ticks; moving up `rise` per tick
// Atlas slots: layer 0 strips of 1/8, layers 1 and 2 strips of 1/16 of
// the height, slot k from v = k/8 (or k/16) upwards.
const vec4 Sprites[] = vec4[](
    // Opening at dawn: the title card.
    vec4(0.0, 0.9375, 1.0, 1.0), vec4(1.0, 0.5, 0.5, 0.06), vec4(96.0, 528.0, 72.0, 0.0),
    vec4(0.0, 0.875, 1.0, 1.0), vec4(0.0, 0.5, 0.56, 0.16), vec4(432.0, 1392.0, 120.0, 0.00002),
    vec4(0.0, 0.875, 1.0, 0.9375), vec4(1.0, 0.5, 0.44, 0.075), vec4(576.0, 1392.0, 120.0, 0.00002),
    // The red fog at the rest stop.
    vec4(0.0, 0.75, 1.0, 0.875), vec4(0.0, 0.5, 0.6, 0.12), vec4(1632.0, 2112.0, 96.0, 0.0),
    vec4(0.0, 0.8125, 1.0, 0.875), vec4(1.0, 0.5, 0.51, 0.06), vec4(1704.0, 2112.0, 96.0, 0.0),
    vec4(0.0, 0.9375, 1.0, 1.0), vec4(2.0, 0.5, 0.1, 0.045), vec4(1704.0, 2112.0, 72.0, 0.0),
    // The wide valley.
    vec4(0.0, 0.625, 1.0, 0.75), vec4(0.0, 0.5, 0.62, 0.11), vec4(6144.0, 6720.0, 120.0, 0.0),
    vec4(0.0, 0.75, 1.0, 0.8125), vec4(1.0, 0.5, 0.535, 0.06), vec4(6216.0, 6720.0, 120.0, 0.0),
    vec4(0.0, 0.875, 1.0, 0.9375), vec4(2.0, 0.5, 0.1, 0.045), vec4(6216.0, 6720.0, 72.0, 0.0),
    // The ride.
    vec4(0.0, 0.5, 1.0, 0.625), vec4(0.0, 0.5, 0.62, 0.12), vec4(7704.0, 8160.0, 96.0, 0.0),
    vec4(0.0, 0.6875, 1.0, 0.75), vec4(1.0, 0.5, 0.535, 0.06), vec4(7776.0, 8160.0, 96.0, 0.0),
    vec4(0.0, 0.8125, 1.0, 0.875), vec4(2.0, 0.5, 0.1, 0.045), vec4(7776.0, 8160.0, 72.0, 0.0),
    // The finale: nightfall, then the counted valley on the right, away
    // from the setting sun, before the credits roll up on the left.
    vec4(0.0, 0.375, 1.0, 0.5), vec4(0.0, 0.5, 0.62, 0.12), vec4(13104.0, 13584.0, 120.0, 0.0),
    vec4(0.0, 0.625, 1.0, 0.6875), vec4(1.0, 0.5, 0.535, 0.06), vec4(13176.0, 13584.0, 120.0, 0.0),
    vec4(0.0, 0.75, 1.0, 0.8125), vec4(2.0, 0.5, 0.1, 0.045), vec4(13176.0, 13584.0, 72.0, 0.0),
    vec4(0.0, 0.0, 1.0, 1.0), vec4(-1.0, 0.77, -0.75, 1.5), vec4(13536.0, 14496.0, 1.0, 0.0026041667)
);
