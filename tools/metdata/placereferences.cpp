// Reading the gazetteer and the airport list, and the normalised names they are found by.
#include "tools/metdata/placereferences.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <tuple>

#include "tools/common/json.h"

namespace climate {

namespace {

// The letters of U+00C0-U+017F without their accents; '+' marks the letters written as two
// (Æ, Þ, ß, Ĳ, Œ) and ' ' the signs × and ÷.
constexpr std::string_view kLatin1 = "aaaaaa+ceeeeiiiidnooooo ouuuuy++aaaaaa+ceeeeiiiidnooooo ouuuuy+y";
// Indexed by the code less 0x100, sixteen letters to a row, so the row is the second-last hex
// digit and the column the last. U+0161 (š) is row 6, column 1: 's'.
constexpr std::string_view kLatinExtendedA =
    "aaaaaaccccccccdd"
    "ddeeeeeeeeeegggg"
    "gggghhhhiiiiiiii"
    "ii++jjkkklllllll"
    "lllnnnnnnnnnoooo"
    "oo++rrrrrrssssss"
    "ssttttttuuuuuuuu"
    "uuuuwwyyyzzzzzzs";
// Holds the tables to 64 and 128 entries at compile time. normalisedPlaceName indexes them by code
// without a further check, so a letter lost while editing would otherwise shift all that follow or
// lead past the end.
static_assert(kLatin1.size() == 0x100 - 0xC0 && kLatinExtendedA.size() == 0x180 - 0x100);

// Covers the codes marked '+' in the two tables, capital and small letter alike giving small
// letters. A new '+' needs a case here too, or its letter vanishes from the name.
const char* twoLetters(unsigned code) {
    switch (code) {
        case 0xC6:
        case 0xE6: return "ae";
        case 0xDE:
        case 0xFE: return "th";
        case 0xDF: return "ss";
        case 0x132:
        case 0x133: return "ij";
        case 0x152:
        case 0x153: return "oe";
        default: return "";
    }
}

// The words that name a kind of station or airport rather than its place.
constexpr std::string_view kStationWords[] = {
    "a",       "ap",   "aero",   "aeroporto", "aeropuerto", "aeroport",      "aerodrome", "airp",
    "airport", "arpt", "apt",    "intl",      "int",        "international", "obs",       "observatory",
    "met",     "off",  "office", "mun",       "municipal",  "regional",      "stn",       "station",
};

// Compares whole words and exactly, so the word must already be in lower case and without accents.
bool isStationWord(std::string_view word) {
    return std::find(std::begin(kStationWords), std::end(kStationWords), word) != std::end(kStationWords);
}

// Decodes the UTF-8 character at text[*at], moving past it; a stray byte stands for itself.
unsigned nextCode(std::string_view text, std::size_t* at) {
    // Read as unsigned, since a plain char may be negative for bytes from 0x80 on and the shifts
    // and comparisons below would then go wrong.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned first = byte(*at);
    // The leading bits of the first byte give the length: 110, 1110 and 11110 begin two, three and
    // four bytes. Anything else, a continuation byte included, is taken alone.
    const std::size_t length = first < 0x80         ? 1
                               : (first >> 5) == 6  ? 2
                               : (first >> 4) == 14 ? 3
                               : (first >> 3) == 30 ? 4
                                                    : 1;
    // A character cut off by the end of the text is treated as a stray byte, which keeps the loop
    // below inside the text.
    if (length == 1 || *at + length > text.size()) {
        ++*at;
        return first;
    }
    // The mask keeps the payload bits of the first byte, 0x1F for two bytes. For C5 A1 that leaves
    // 5, and 5 * 64 + 0x21 is 0x161.
    unsigned code = first & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(*at + i) & 0xC0) != 0x80) {
            // Moves on by one byte only, so that the bytes after a broken sequence are decoded
            // afresh and a plain letter among them is not swallowed.
            ++*at;
            return first;
        }
        code = (code << 6) | (byte(*at + i) & 0x3F);
    }
    *at += length;
    return code;
}

}  // namespace

// Works in two passes: the first folds case, accents and signs, the second splits at spaces and
// drops the station words. "Zürich-Kloten Intl." becomes "zurich kloten". The table is keyed by
// this form, so a name must go through here before it is looked up. A name made of station words
// alone gives an empty string.
std::string normalisedPlaceName(std::string_view name) {
    std::string folded;
    for (std::size_t at = 0; at < name.size();) {
        const std::size_t start = at;
        const unsigned code = nextCode(name, &at);
        if (code < 0x80) {
            const char c = static_cast<char>(code);
            if (c >= 'A' && c <= 'Z') {
                folded += static_cast<char>(c - 'A' + 'a');
            } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
                folded += c;
            } else if (c != '\'' && c != '.') {
                // Other signs part two words, while an apostrophe or full stop joins what stands
                // around it: "St. John's" gives "st johns", and "A.P." gives "ap", which the
                // second pass then drops.
                folded += ' ';
            }
        } else if (code >= 0xC0 && code <= 0x17F) {
            const char letter = code < 0x100 ? kLatin1[code - 0xC0] : kLatinExtendedA[code - 0x100];
            folded += letter == '+' ? twoLetters(code) : std::string(1, letter);
        } else if (code == 0x218 || code == 0x219) {
            folded += 's';  // Ș ș
        } else if (code == 0x21A || code == 0x21B) {
            folded += 't';  // Ț ț
        } else if (code == 0x2019 || (code >= 0x300 && code <= 0x36F)) {
            // a typographic apostrophe, or a combining accent: left out as the plain ones are
        } else {
            // Characters outside the tables, such as Cyrillic letters, are copied byte for byte
            // from where nextCode began, with their case unchanged.
            folded.append(name.substr(start, at - start));
        }
    }
    std::string out;
    for (std::size_t at = 0; at < folded.size();) {
        const std::size_t start = folded.find_first_not_of(' ', at);
        if (start == std::string::npos) break;
        std::size_t end = folded.find(' ', start);
        if (end == std::string::npos) end = folded.size();
        const std::string_view word = std::string_view(folded).substr(start, end - start);
        // Tested on whole words, so "metz" stays although "met" is dropped.
        if (!isStationWord(word)) {
            if (!out.empty()) out += ' ';
            out.append(word);
        }
        at = end;
    }
    return out;
}

namespace {

// The words of a name in lower case, apostrophes and full stops left out, split at every other
// sign that is no letter or digit.
std::vector<std::string> plainWords(std::string_view name) {
    // Starts with one empty word so that back() is valid from the first character on. A new word
    // is begun only when the last has letters, so a run of signs makes no empty words, and at most
    // one is left to remove at the end.
    std::vector<std::string> words(1);
    for (const char c : name) {
        if (c == '\'' || c == '.') continue;
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            words.back() += c;
        } else if (c >= 'A' && c <= 'Z') {
            words.back() += static_cast<char>(c - 'A' + 'a');
        } else if (!words.back().empty()) {
            words.emplace_back();
        }
    }
    if (words.back().empty()) words.pop_back();
    return words;
}

// Uses plainWords because normalisedPlaceName would already have dropped the very words looked for
// here. The wanted words must be lower-case ASCII without full stops.
bool hasWord(std::string_view name, std::initializer_list<std::string_view> wanted) {
    for (const std::string& word : plainWords(name)) {
        if (std::find(wanted.begin(), wanted.end(), word) != wanted.end()) return true;
    }
    return false;
}

}  // namespace

bool namesInternationalAirport(std::string_view stationName) {
    return hasWord(stationName, {"intl", "int", "international"});
}

// Includes the three words of namesInternationalAirport, so a station that passes that test passes
// this one too. These lists are separate from kStationWords; a new word has to be entered in each
// list it is meant for.
bool namesAirport(std::string_view stationName) {
    return hasWord(stationName, {"ap", "airp", "airport", "arpt", "apt", "aero", "aeropuerto", "aeroporto", "aeroport",
                                 "aerodrome", "aerop", "intl", "int", "international"});
}

// Gives the whole name first and then its parts: "Oslo/Gardermoen" yields "oslo gardermoen",
// "oslo" and "gardermoen". The result may be empty.
std::vector<std::string> placeNamesOfStation(std::string_view stationName) {
    std::vector<std::string> names;
    const auto addName = [&](std::string_view part) {
        std::string name = normalisedPlaceName(part);
        // Spaces do not count towards the three characters required. A name without separators
        // comes back as its own single part, which the search for duplicates drops.
        const auto letters = std::count_if(name.begin(), name.end(), [](char c) { return c != ' '; });
        if (letters >= 3 && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    };
    addName(stationName);
    std::size_t start = 0;
    for (std::size_t i = 0; i <= stationName.size(); ++i) {
        // The end of the name acts as a last separator, so the final part is taken too; it is
        // tested first, so that no character past the end is read.
        if (i == stationName.size() || std::string_view("/,()-").find(stationName[i]) != std::string_view::npos) {
            if (i > start) addName(stationName.substr(start, i - start));
            start = i + 1;
        }
    }
    return names;
}

namespace {

// A number given as a JSON number or as text; NaN otherwise.
bool numberOrText(Json& json, double* value) {
    // Text that is no number gives NaN and still returns true, so one bad entry is passed over
    // later by validPosition and does not stop the whole file.
    if (json.peek() != '"') return json.number(value);
    std::string text;
    if (!json.string(&text)) return false;
    *value = std::nan("");
    const char* first = text.data();
    // std::from_chars does not accept a leading plus sign, so "+12.5" is read from its second
    // character.
    if (!text.empty() && text.front() == '+') ++first;
    const auto result = std::from_chars(first, text.data() + text.size(), *value);
    // The whole text must be used up. For "12N" from_chars has already stored 12, so the value is
    // set back to NaN.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) *value = std::nan("");
    return true;
}

bool validPosition(double latitude, double longitude) {
    return std::fabs(latitude) <= 90 && std::fabs(longitude) <= 180;  // false for NaN
}

// Reads an array of objects, calling take(member, json) for each member and done() after each.
template <typename Member, typename Done>
bool readObjects(std::string_view text, const char* what, std::string* error, Member member, Done done) {
    Json json(text);
    const bool ok = json.array([&] {
        const bool read = json.object([&](const std::string& key) { return member(key, json); });
        // done() runs only for an object read to its end, but objects taken before a later error
        // have already been handed on.
        if (read) done();
        return read;
    });
    // Text after the closing bracket counts as an error too.
    if (!ok || json.failed() || !json.atEnd()) {
        *error = std::string("not a JSON array of ") + what;
        return false;
    }
    return true;
}

// Cleared first, so that a value of another kind, such as null, leaves an empty string and not the
// text of an earlier one.
bool stringOrSkip(Json& json, std::string* out) {
    out->clear();
    return json.peek() == '"' ? json.string(out) : json.skip();
}

}  // namespace

// A name that normalises to nothing is not stored; otherwise all such places would share one empty
// key.
void PlaceReferences::add(std::string_view name, const ReferencePlace& place) {
    const std::string key = normalisedPlaceName(name);
    if (key.empty()) return;
    std::vector<ReferencePlace>& places = byName_[key];
    // An airport found by its city and its name alike is one reference.
    for (const ReferencePlace& p : places) {
        // Exact comparison of the coordinates is enough, since the two calls for one airport pass
        // the same place. Different airports of one city all stay.
        if (p.what == place.what && p.position.latitude == place.position.latitude &&
            p.position.longitude == place.position.longitude) {
            return;
        }
    }
    places.push_back(place);
    // Counts entries and not places: an airport stored under its name and under a different city
    // adds two.
    ++count_;
}

bool PlaceReferences::readGazetteer(std::string_view text, std::string* error) {
    std::string name;
    // Kept outside the two callbacks, because the first fills them member by member and the second
    // uses them once the object is complete. NaN marks a coordinate not given, which validPosition
    // refuses.
    double latitude = std::nan(""), longitude = std::nan("");
    return readObjects(
        text, "places", error,
        [&](const std::string& key, Json& json) {
            if (key == "name") return stringOrSkip(json, &name);
            if (key == "lat") return numberOrText(json, &latitude);
            if (key == "lng") return numberOrText(json, &longitude);
            return json.skip();
        },
        [&] {
            if (!name.empty() && validPosition(latitude, longitude)) {
                // placesNamedAlike tells gazetteer places from airports by this prefix, so the two
                // texts must be changed together.
                add(name, {"GeoNames place " + name, {latitude, longitude}});
            }
            // Without this reset an object that lacks a member would take over the value of the
            // one before it.
            name.clear();
            latitude = longitude = std::nan("");
        });
}

bool PlaceReferences::readAirports(std::string_view text, std::string* error) {
    std::string name, city, icao;
    double latitude = std::nan(""), longitude = std::nan(""), altitude = std::nan("");
    return readObjects(
        text, "airports", error,
        [&](const std::string& key, Json& json) {
            if (key == "name") return stringOrSkip(json, &name);
            if (key == "city") return stringOrSkip(json, &city);
            if (key == "icao") return stringOrSkip(json, &icao);
            if (key == "latitude") return numberOrText(json, &latitude);
            if (key == "longitude") return numberOrText(json, &longitude);
            if (key == "altitude") return numberOrText(json, &altitude);  // in feet
            return json.skip();
        },
        [&] {
            if (!name.empty() && validPosition(latitude, longitude)) {
                const ReferencePlace place{"airport " + name + (icao.empty() ? "" : " (" + icao + ")"),
                                           {latitude, longitude}};
                add(name, place);
                // Stored under the city as well, so a station named after the town finds the
                // airport. When both names normalise alike, add keeps a single entry.
                if (!city.empty()) add(city, place);
                // Turns feet into metres: 1000 ft becomes 304.8 m. An airport without an altitude
                // can still be found by name.
                if (std::isfinite(altitude)) addAirport({place.what, place.position, altitude * 0.3048});
            }
            name.clear();
            city.clear();
            icao.clear();
            latitude = longitude = altitude = std::nan("");
        });
}

// Takes the reader as a member pointer, so both formats share the loading. The file name is put
// before a reader's message only; that of readWholeFile is passed on as it is.
bool PlaceReferences::readFile(const std::string& file, bool (PlaceReferences::*read)(std::string_view, std::string*),
                               std::string* error) {
    std::string text;
    if (!readWholeFile(file, &text, error)) return false;
    if (!(this->*read)(text, error)) {
        *error = file + ": " + *error;
        return false;
    }
    return true;
}

std::vector<Airport> PlaceReferences::airportsWithin(GeoPoint position, double km) const {
    std::vector<Airport> near;
    for (const Airport& airport : airports_) {
        // A cheap test ahead of the full distance. A degree of latitude is about 111 km, so a
        // difference above km / 100 degrees is already too far: for 2 km the limit is 0.02
        // degrees, about 2.2 km. Longitude has no such test, as its degrees shrink towards the
        // poles.
        if (std::fabs(airport.position.latitude - position.latitude) > km / 100.0) continue;
        if (distanceKm(airport.position, position) <= km) near.push_back(airport);
    }
    return near;
}

// Goes through the whole table for gazetteer places whose name continues the given one or differs
// from it in one letter. An exact match is not returned; named() finds those.
std::vector<ReferencePlace> PlaceReferences::placesNamedAlike(const std::string& normalisedName) const {
    std::vector<ReferencePlace> alike;
    if (normalisedName.empty()) return alike;
    const auto oneLetterApart = [&](const std::string& other) {
        // Names under six bytes are refused, since a single changed letter in a short name easily
        // gives another place.
        if (other.size() != normalisedName.size() || normalisedName.size() < 6) return false;
        int differing = 0;
        for (std::size_t i = 0; i < other.size(); ++i) differing += other[i] != normalisedName[i];
        return differing == 1;
    };
    for (const auto& [name, places] : byName_) {
        // The length is compared first, which keeps the index of the last test within the name.
        // The space demanded there makes "san" match "san jose" but not "santiago".
        const bool longer = name.size() > normalisedName.size() &&
                            name.compare(0, normalisedName.size(), normalisedName) == 0 &&
                            name[normalisedName.size()] == ' ';
        if (!longer && !oneLetterApart(name)) continue;
        for (const ReferencePlace& place : places) {
            if (place.what.rfind("GeoNames place ", 0) == 0) alike.push_back(place);
        }
    }
    // In a fixed order, whatever the order of the table.
    std::sort(alike.begin(), alike.end(), [](const ReferencePlace& a, const ReferencePlace& b) {
        return std::tie(a.what, a.position.latitude, a.position.longitude) <
               std::tie(b.what, b.position.latitude, b.position.longitude);
    });
    return alike;
}

const std::vector<ReferencePlace>& PlaceReferences::named(const std::string& normalisedName) const {
    // Static, so that the reference returned for an unknown name stays valid after the call.
    static const std::vector<ReferencePlace> kNone;
    const auto found = byName_.find(normalisedName);
    return found == byName_.end() ? kNone : found->second;
}

}  // namespace climate
