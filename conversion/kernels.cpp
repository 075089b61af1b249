#include "kernels.h"

#include "cpu.h"
#include "letters.h"

#if defined(VELMORA_X86_KERNELS)
#include "simd.h"
#endif

namespace velmora::kernels {

namespace {

#if defined(VELMORA_X86_KERNELS)
const Byte* const TwoByte = letters_detail::TheByteTables.twoByte.data();
const Byte* const ThreeByte = letters_detail::TheByteTables.threeByte.data();
#endif

}  // namespace

Byte* Convert(const Byte* p, const Byte* end, Byte* o, bool& afterLetter) {
#if defined(VELMORA_X86_KERNELS)
    if (ActivePath() == CpuPath::Avx512) o = simd::ConvertAvx512(p, end, o, TwoByte, ThreeByte, afterLetter);
#endif
    return walk::Convert(p, end, o, afterLetter);
}

Byte* MapBlanks(const Byte* p, const Byte* end, Byte* o, Byte lineBreak, Before& before) {
#if defined(VELMORA_X86_KERNELS)
    if (ActivePath() == CpuPath::Avx512) o = simd::MapBlanksAvx512(p, end, o, TwoByte, ThreeByte, lineBreak, before);
#endif
    return walk::MapBlanks(p, end, o, lineBreak, before);
}

Byte* CollapseSpaces(const Byte* p, const Byte* end, Byte* o, bool& afterSpace) {
#if defined(VELMORA_X86_KERNELS)
    if (ActivePath() == CpuPath::Avx512) o = simd::CollapseSpacesAvx512(p, end, o, afterSpace);
#endif
    return walk::CollapseSpaces(p, end, o, afterSpace);
}

}  // namespace velmora::kernels
