#include "conversion/loops/splats.h"

namespace velmora::simd {

namespace {

constexpr Splats MakeSplats() {
    Splats splats{};
    for (int b = 0; b < 256; ++b) {
        for (std::uint8_t& x : splats.rows[b]) x = static_cast<std::uint8_t>(b);
    }
    return splats;
}

}  // namespace

constinit const Splats TheSplats = MakeSplats();

}  // namespace velmora::simd
