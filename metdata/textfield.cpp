// Text helpers of the met-data library: UTF-8-safe cutting and the directory's name order.
#include "metdata/textfield.h"

#include <cstring>

std::string cutUtf8(const std::string& text, std::size_t maxBytes) {
    std::size_t length = text.find('\0');
    if (length == std::string::npos) length = text.size();
    if (length <= maxBytes) return text.substr(0, length);
    std::size_t cut = maxBytes;
    // Step back over continuation bytes (10xxxxxx) to the start of the character that would be
    // split; that character is left out whole.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut);
}

void copyTextField(char* field, std::size_t fieldSize, const std::string& text) {
    if (fieldSize == 0) return;
    std::memset(field, 0, fieldSize);
    const std::string cut = cutUtf8(text, fieldSize - 1);
    std::memcpy(field, cut.data(), cut.size());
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
