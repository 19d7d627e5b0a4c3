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
    // Opening at dawn: the presenter before the title card, the hour after it.
    vec4(0.0, 0.9375, 1.0, 1.0), vec4(1.0, 0.5, 0.5, 0.06), vec4(264.0, 696.0, 72.0, 0.0),
    vec4(0.0, 0.25, 1.0, 0.3125), vec4(2.0, 0.5, 0.1, 0.045), vec4(1368.0, 1512.0, 48.0, 0.0),
    // The red fog at the rest stop, after its plate, then the lanterns.
    vec4(0.0, 0.75, 1.0, 0.875), vec4(0.0, 0.5, 0.6, 0.12), vec4(2328.0, 2856.0, 96.0, 0.0),
    vec4(0.0, 0.8125, 1.0, 0.875), vec4(1.0, 0.5, 0.51, 0.06), vec4(2400.0, 2856.0, 96.0, 0.0),
    vec4(0.0, 0.9375, 1.0, 1.0), vec4(2.0, 0.5, 0.1, 0.045), vec4(2400.0, 2856.0, 72.0, 0.0),
    vec4(0.0, 0.5625, 1.0, 0.625), vec4(1.0, 0.5, 0.12, 0.06), vec4(2904.0, 3240.0, 72.0, 0.0),
    // The climb out of the impact.
    vec4(0.0, 0.5, 1.0, 0.5625), vec4(1.0, 0.5, 0.2, 0.06), vec4(5688.0, 6024.0, 72.0, 0.0),
    vec4(0.0, 0.6875, 1.0, 0.75), vec4(2.0, 0.5, 0.13, 0.045), vec4(5736.0, 6024.0, 72.0, 0.0),
    // The wide valley, then two lines low in the calm.
    vec4(0.0, 0.625, 1.0, 0.75), vec4(0.0, 0.5, 0.62, 0.11), vec4(6144.0, 6720.0, 120.0, 0.0),
    vec4(0.0, 0.75, 1.0, 0.8125), vec4(1.0, 0.5, 0.535, 0.06), vec4(6216.0, 6720.0, 120.0, 0.0),
    vec4(0.0, 0.875, 1.0, 0.9375), vec4(2.0, 0.5, 0.1, 0.045), vec4(6216.0, 6720.0, 72.0, 0.0),
    vec4(0.0, 0.4375, 1.0, 0.5), vec4(1.0, 0.5, 0.12, 0.06), vec4(6768.0, 7176.0, 72.0, 0.0),
    vec4(0.0, 0.625, 1.0, 0.6875), vec4(2.0, 0.5, 0.1, 0.045), vec4(7224.0, 7584.0, 72.0, 0.0),
    // The ride, after its section card and the road's profile, then a
    // caption in the lower right every five or six bars, clear of the
    // place plates in the lower left.
    vec4(0.0, 0.5, 1.0, 0.625), vec4(0.0, 0.5, 0.62, 0.12), vec4(8376.0, 8904.0, 96.0, 0.0),
    vec4(0.0, 0.6875, 1.0, 0.75), vec4(1.0, 0.5, 0.535, 0.06), vec4(8448.0, 8904.0, 96.0, 0.0),
    vec4(0.0, 0.5625, 1.0, 0.625), vec4(2.0, 0.5, 0.1, 0.045), vec4(8448.0, 8904.0, 72.0, 0.0),
    vec4(0.0, 0.375, 1.0, 0.4375), vec4(1.0, 0.72, 0.12, 0.055), vec4(8976.0, 9456.0, 72.0, 0.0),
    vec4(0.0, 0.5, 1.0, 0.5625), vec4(2.0, 0.78, 0.1, 0.045), vec4(9528.0, 9960.0, 72.0, 0.0),
    vec4(0.0, 0.3125, 1.0, 0.375), vec4(1.0, 0.72, 0.12, 0.055), vec4(10032.0, 10512.0, 72.0, 0.0),
    vec4(0.0, 0.4375, 1.0, 0.5), vec4(2.0, 0.78, 0.1, 0.045), vec4(10584.0, 11016.0, 72.0, 0.0),
    vec4(0.0, 0.25, 1.0, 0.3125), vec4(1.0, 0.72, 0.12, 0.055), vec4(11088.0, 11568.0, 72.0, 0.0),
    vec4(0.0, 0.8125, 1.0, 0.875), vec4(2.0, 0.78, 0.1, 0.045), vec4(11640.0, 12072.0, 72.0, 0.0),
    vec4(0.0, 0.1875, 1.0, 0.25), vec4(1.0, 0.72, 0.12, 0.055), vec4(12120.0, 12456.0, 72.0, 0.0),
    // The finale: the hour of the sunset, the counted valley on the right,
    // away from the setting sun, then two lines under the nightfall inset
    // while the credits roll up on the left.
    vec4(0.0, 0.375, 1.0, 0.4375), vec4(2.0, 0.77, 0.12, 0.045), vec4(13272.0, 13512.0, 48.0, 0.0),
    vec4(0.0, 0.0, 1.0, 1.0), vec4(-1.0, 0.77, -0.75, 1.5), vec4(13536.0, 14496.0, 1.0, 0.0026041667),
    vec4(0.0, 0.3125, 1.0, 0.375), vec4(2.0, 0.74, 0.3, 0.045), vec4(14640.0, 14952.0, 72.0, 0.0),
    vec4(0.0, 0.0625, 1.0, 0.125), vec4(1.0, 0.74, 0.3, 0.055), vec4(15000.0, 15336.0, 72.0, 0.0)
);
