// Every byte value, 32 times over: the AVX2 kernels read their constants from here (see Bytes in
// avx2.cpp). Defined in splats.cpp, so that the kernels know the splats are constant but not
// what they hold.
#pragma once

#include <cstdint>

namespace velmora::simd {

struct Splats {
    alignas(32) std::uint8_t rows[256][32];
};

extern const Splats TheSplats;

}  // namespace velmora::simd
