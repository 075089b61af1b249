/*
 * Rejects empty or malformed UTF-8 before looking up the decoded code point.
 */
#include "conversion/letters.h"

namespace velmora {

int FindLetter(std::string_view s) {
    if (s.empty() || WellFormedPrefix(s) != s.size()) return 0;
    return FindLetter(DecodeUtf8(s));
}

}  // namespace velmora
