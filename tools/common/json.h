// A small JSON reader of the converters' own: a cursor over the text that reads what its caller
// asks for and skips the rest, for the npm packages they read (world outlines, gazetteer, airports).
#pragma once

#include <charconv>
#include <string>
#include <string_view>

// The whole of a file as it is stored; false with *error ("cannot open ...") when it cannot be read.
bool readWholeFile(const std::string& file, std::string* text, std::string* error);

// A cursor over JSON text; every reader returns false at the first thing that does not fit.
class Json {
public:
    explicit Json(std::string_view text) : text_(text) {}

    bool failed() const { return failed_; }
    bool fail() {
        failed_ = true;
        return false;
    }
    // Moves past white space for good, then shows the next character without taking it; '\0'
    // stands for the end of the text.
    char peek() {
        while (pos_ < text_.size() &&
               (text_[pos_] == ' ' || text_[pos_] == '\n' || text_[pos_] == '\r' || text_[pos_] == '\t')) {
            ++pos_;
        }
        return pos_ < text_.size() ? text_[pos_] : '\0';
    }
    // White space before c is allowed. On another character pos_ stays in front of it and failed_
    // is set, which no method clears again.
    bool take(char c) {
        if (peek() != c) return fail();
        ++pos_;
        return true;
    }
    bool atEnd() { return peek() == '\0'; }

    // Calls item() for each element of an array; item reads the element.
    template <typename Item>
    bool array(Item item) {
        if (!take('[')) return false;
        if (peek() == ']') return take(']');
        do {
            if (!item()) return fail();
        } while (peek() == ',' && take(','));
        return take(']');
    }
    // Calls member(key) for each member of an object; member reads the value.
    template <typename Member>
    bool object(Member member) {
        if (!take('{')) return false;
        if (peek() == '}') return take('}');
        do {
            std::string key;
            if (!string(&key) || !take(':') || !member(key)) return fail();
        } while (peek() == ',' && take(','));
        return take('}');
    }

    // Replaces *out with the string, escapes resolved. The loop reads through pos_ itself, as
    // peek() would swallow the blanks inside the quotes; a text that ends before the closing quote
    // fails at the last take.
    bool string(std::string* out) {
        if (!take('"')) return false;
        out->clear();
        while (pos_ < text_.size() && text_[pos_] != '"') {
            char c = text_[pos_++];
            if (c != '\\') {
                *out += c;
                continue;
            }
            if (pos_ >= text_.size()) return fail();
            c = text_[pos_++];
            switch (c) {
                case 'b': *out += '\b'; break;
                case 'f': *out += '\f'; break;
                case 'n': *out += '\n'; break;
                case 'r': *out += '\r'; break;
                case 't': *out += '\t'; break;
                case 'u': {
                    unsigned code = 0;
                    if (!hex4(&code)) return false;
                    if (code >= 0xD800 && code < 0xDC00) {  // a surrogate pair
                        unsigned low = 0;
                        if (!take('\\') || pos_ >= text_.size() || text_[pos_++] != 'u' || !hex4(&low) ||
                            low < 0xDC00 || low >= 0xE000) {
                            return fail();
                        }
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    }
                    appendUtf8(code, out);
                    break;
                }
                default: *out += c;  // " \ /
            }
        }
        return take('"');
    }

    // Takes the longest run of characters a number can be made of and demands that from_chars use
    // it up: "1.5e3" gives 1500, while "1-2" fails at the minus, with 1 already in *out and pos_
    // still before the run.
    bool number(double* out) {
        peek();
        std::size_t end = pos_;
        while (end < text_.size() && std::string_view("+-0123456789.eE").find(text_[end]) != std::string_view::npos) {
            ++end;
        }
        const char* first = text_.data() + pos_;
        const char* last = text_.data() + end;
        const auto result = std::from_chars(first, last, *out);
        if (end == pos_ || result.ec != std::errc() || result.ptr != last) return fail();
        pos_ = end;
        return true;
    }

    // Reads a value of any kind and drops it, going down into objects and arrays by calling
    // itself. Strings are read in full, so that a bracket or an escaped quote inside them does not
    // count as structure.
    bool skip() {
        switch (peek()) {
            case '{': return object([&](const std::string&) { return skip(); });
            case '[': return array([&] { return skip(); });
            case '"': {
                std::string ignored;
                return string(&ignored);
            }
            case 't': return word("true");
            case 'f': return word("false");
            case 'n': return word("null");
            default: {
                double ignored;
                return number(&ignored);
            }
        }
    }

private:
    // Compares right at pos_, since skip() has passed the white space with peek(); at the end of
    // the text substr gives fewer characters, and a cut "tru" fails.
    bool word(std::string_view w) {
        if (text_.substr(pos_, w.size()) != w) return fail();
        pos_ += w.size();
        return true;
    }
    // Reads exactly four digits, the length checked before the loop indexes the text: "00e9" gives
    // 14 * 16 + 9 = 233.
    bool hex4(unsigned* code) {
        if (pos_ + 4 > text_.size()) return fail();
        *code = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[pos_++];
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0) return fail();
            *code = *code * 16 + static_cast<unsigned>(digit);
        }
        return true;
    }
    // Above 0x7F the first byte tells the length and each further byte carries six bits: 0xE9
    // becomes 0xC3 (0xC0 | 3) and 0xA9 (0x80 | 0x29).
    static void appendUtf8(unsigned code, std::string* out) {
        if (code < 0x80) {
            *out += static_cast<char>(code);
        } else if (code < 0x800) {
            *out += static_cast<char>(0xC0 | (code >> 6));
            *out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            *out += static_cast<char>(0xE0 | (code >> 12));
            *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            *out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            *out += static_cast<char>(0xF0 | (code >> 18));
            *out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            *out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    // A view, not a copy: the caller's text must outlive the cursor.
    std::string_view text_;
    std::size_t pos_ = 0;
    bool failed_ = false;
};
