// Records of the species parameter file (species.par): reading one species record and writing
// it back, and finding a species' comment file inside the program's own folders.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/lqrsstring.h"
#include "foundation/valuenote.h"

class Species;

// Most lines a record may hold before its "*" line; a longer record is refused.
constexpr int SPECIES_RECORD_MAX_LINES = 60;

// Most bytes of a species name that a record or an exchange file stores; a longer name is cut
// before the last whole character that fits.
constexpr std::size_t SPECIES_NAME_MAX_STORED = 50;

// Most bytes of a modified text that a record keeps; a date stamp has 21.
constexpr std::size_t SPECIES_MODIFIED_MAX_STORED = 22;

// The modified text a record keeps of what follows its keyword: the blanks and tabs after the
// keyword skipped, then at most SPECIES_MODIFIED_MAX_STORED bytes, stripped at both ends. A text
// read this way is written and read back unchanged.
LQRSstring StoredModifiedText(std::string_view afterKeyword);

// True when a record written with this comment-file name reads the same name back: no blank,
// tab or control character, and nothing the name's setter would trim.
bool RecordKeepsCommentFile(const std::string& name);

// True for a line whose first word is "ID" (letter case ignored), the start of a record; id is
// then the integer that follows, as far as its digits go ("ID 1e2" is 1, "ID 0x10" 0), when it
// is above 0 and fits an int, else 0.
bool IsSpeciesIdLine(std::string_view line, int& id);

// Reads one record from after its "ID" line up to and including the line that starts with '*'.
// Keywords (letter case ignored): LABEL or SPECIES (name), PROTECTED, COMMENTFILE, MODIFIED;
// any other keyword is a parameter line "<keyword> <name> <value>". Unknown names and values
// outside a parameter's table range are dropped. False when the record has no name, holds more
// than SPECIES_RECORD_MAX_LINES lines, or the input ends before its '*' line. The species is
// normally a fresh one made from an empty name. Line ends CR LF and LF both read.
// Numbers are read by the stored-number rule (valuenote.h): with an exponent, and a value that is
// no finite number (nan, inf, a word, 1e999) as 0. With held, each such value is added to it, each
// value dropped outside its table range, and every soil-model value (STRMAX, PETCF), whose range
// the store checks: the name, the text as the record holds it, how it read and the value the
// species holds after that line. A value given twice is added by its last line.
struct HeldValue {
    std::string name;
    std::string held;
    StoredNumber read;
    float used = 0.0f;
};
bool ReadSpecies(std::istream& in, Species& species, std::vector<HeldValue>* held = nullptr);

// How the reading of one record ended, for a reader that keeps what ReadSpecies refuses.
enum class RecordRead {
    Named,       // at its "*" line, with a name
    Unnamed,     // at its "*" line, with a name line of which the species keeps nothing
    NoNameLine,  // at its "*" line, without a name line
    TooLong,     // more than SPECIES_RECORD_MAX_LINES lines before a "*" line
    Cut,         // the input ended before its "*" line
};
// ReadSpecies, telling how the record ended; nameText gets the text of its last name line with
// the blanks and tabs around it left out.
RecordRead ReadSpeciesRecord(std::istream& in, Species& species, std::vector<HeldValue>* held = nullptr,
                             std::string* nameText = nullptr);

// Writes one record with the given id, lines ended by CR LF, numbers in the C locale.
void WriteSpecies(std::ostream& out, const Species& species, int id);

// The path of the file a stored comment-file name stands for: a relative name is taken in the
// base directory (the folder stored names are relative to), an absolute one must lie inside the
// base or the species directory. Empty when the name is empty, would leave those folders or
// names no existing plain file.
std::string FindCommentFile(const std::string& storedName);
