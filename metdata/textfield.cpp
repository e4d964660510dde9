// Text helpers of the met-data library: UTF-8-safe cutting and the directory's name order.
#include "metdata/textfield.h"

#include <cstring>

namespace {

// The length of cutUtf8's result.
std::size_t cutLength(std::string_view text, std::size_t maxBytes) {
    std::size_t length = text.find('\0');
    if (length == std::string_view::npos) length = text.size();
    if (length <= maxBytes) return length;
    std::size_t cut = maxBytes;
    // Step back over continuation bytes (10xxxxxx) to the start of the character that would be
    // split; that character is left out whole.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return cut;
}

}  // namespace

std::string cutUtf8(std::string_view text, std::size_t maxBytes) {
    return std::string(text.substr(0, cutLength(text, maxBytes)));
}

void copyTextField(char* field, std::size_t fieldSize, std::string_view text) {
    if (fieldSize == 0) return;
    const std::size_t length = cutLength(text, fieldSize - 1);
    // Moved, not copied: the text may be the field itself.
    if (length > 0) std::memmove(field, text.data(), length);
    std::memset(field + length, 0, fieldSize - length);
}

int compareNamesIgnoringCase(const std::string& a, const std::string& b) {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char ca = static_cast<unsigned char>(a[i]);
        unsigned char cb = static_cast<unsigned char>(b[i]);
        if (ca >= 'a' && ca <= 'z') ca = static_cast<unsigned char>(ca - 'a' + 'A');
        if (cb >= 'a' && cb <= 'z') cb = static_cast<unsigned char>(cb - 'a' + 'A');
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}
