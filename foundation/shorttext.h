// Copying and comparing texts in a table's hot loops: a text of up to 16 bytes (as a table's
// names mostly are) with a load and a store, or a compare, of a word from each end, which
// overlap, instead of a call of memcpy or memcmp; a longer one with those.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace shorttext {

// The word of bytes at from.
template <class Word>
Word Load(const char* from) {
    Word word;
    std::memcpy(&word, from, sizeof word);
    return word;
}

// count bytes, at least a word's and at most two words', copied by a word from each end.
template <class Word>
void CopyEnds(char* to, const char* from, std::size_t count) {
    const Word head = Load<Word>(from), tail = Load<Word>(from + count - sizeof(Word));
    std::memcpy(to, &head, sizeof head);
    std::memcpy(to + count - sizeof tail, &tail, sizeof tail);
}

// Whether count bytes, at least a word's and at most two words', are the same at a and b.
template <class Word>
bool SameEnds(const char* a, const char* b, std::size_t count) {
    const std::size_t last = count - sizeof(Word);
    return ((Load<Word>(a) ^ Load<Word>(b)) | (Load<Word>(a + last) ^ Load<Word>(b + last))) == 0;
}

}  // namespace shorttext

// Copies count bytes from from to to (which do not overlap).
inline void CopyText(char* to, const char* from, std::size_t count) {
    if (count > 16) {
        std::memcpy(to, from, count);
    } else if (count >= 8) {
        shorttext::CopyEnds<std::uint64_t>(to, from, count);
    } else if (count >= 4) {
        shorttext::CopyEnds<std::uint32_t>(to, from, count);
    } else if (count > 0) {
        to[0] = from[0];
        to[count / 2] = from[count / 2];
        to[count - 1] = from[count - 1];
    }
}

// Whether a and b hold the same bytes.
inline bool SameText(std::string_view a, std::string_view b) {
    const std::size_t count = a.size();
    if (count != b.size()) return false;
    if (count > 16) return std::memcmp(a.data(), b.data(), count) == 0;
    if (count >= 8) return shorttext::SameEnds<std::uint64_t>(a.data(), b.data(), count);
    if (count >= 4) return shorttext::SameEnds<std::uint32_t>(a.data(), b.data(), count);
    for (std::size_t i = 0; i < count; ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}
