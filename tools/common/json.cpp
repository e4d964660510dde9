// Reading a whole file for the JSON reader.
#include "tools/common/json.h"

#include <fstream>

bool readWholeFile(const std::string& file, std::string* text, std::string* error) {
    // Opened at its end, so that tellg gives the size to reserve; binary mode keeps that count
    // equal to the bytes that read delivers.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) {
        *error = "cannot open " + file;
        return false;
    }
    text->assign(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    if (!in.read(text->data(), static_cast<std::streamsize>(text->size()))) {
        *error = "cannot read " + file;
        return false;
    }
    return true;
}
