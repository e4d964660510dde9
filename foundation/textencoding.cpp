// UTF-8 byte-order mark skipping and character-safe cuts.
#include "foundation/textencoding.h"

#include <istream>

namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The length a lead byte announces: 2 to 4, or 1 for ASCII and for bytes that lead nothing.
std::size_t AnnouncedLength(unsigned char c) {
    if (c >= 0xC2 && c <= 0xDF) return 2;
    if (c >= 0xE0 && c <= 0xEF) return 3;
    if (c >= 0xF0 && c <= 0xF4) return 4;
    return 1;
}

}  // namespace

std::string_view WithoutByteOrderMark(std::string_view text) {
    if (text.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) text.remove_prefix(kUtf8ByteOrderMark.size());
    return text;
}

void SkipByteOrderMark(std::istream& in) {
    std::streambuf* buffer = in.rdbuf();
    if (!buffer || !in.good()) return;
    const std::istream::pos_type start = in.tellg();
    char head[3] = {};
    in.read(head, 3);
    if (in.gcount() == 3 && std::string_view(head, 3) == kUtf8ByteOrderMark) return;
    in.clear();
    if (start != std::istream::pos_type(-1)) in.seekg(start);
}

std::string CutToBytes(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    // Walk whole characters; a sequence that is not well formed counts byte by byte.
    std::size_t end = 0;
    while (end < maxBytes) {
        const auto lead = static_cast<unsigned char>(text[end]);
        std::size_t length = AnnouncedLength(lead);
        for (std::size_t k = 1; k < length; ++k) {
            if (end + k >= text.size() || !IsContinuation(static_cast<unsigned char>(text[end + k]))) {
                length = 1;
                break;
            }
        }
        if (end + length > maxBytes) break;
        end += length;
    }
    return std::string(text.substr(0, end));
}
