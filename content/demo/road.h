#pragma once
// The road's centre line in the world's metres, shared by the world's
// generator and the camera keys, so that the camera flies along the road the
// generator lays: an S through the valley, straight where it passes the rest
// stop (z = -296), climbing gently away from it at both ends.

#include "content/common/valley_flight.h"

namespace demo::road {

constexpr double X(double z) {
    const double dz = z + 296.0;
    return 30.0 + 12.0 * (1.0 - valley::Cos(dz * 0.01)) * (dz > 0.0 ? 1.0 : -0.8);
}

constexpr double Y(double z) {
    const double dz = z + 296.0;
    return -0.5 + 3.0e-5 * dz * dz;
}

} // namespace demo::road
