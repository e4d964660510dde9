// Location selections: reading selection files and iterating the selected locations.
#include "metdata/locationselection.h"

#include <cstdlib>
#include <limits>
#include <sstream>
#include <unordered_set>

#include "foundation/filesizes.h"
#include "foundation/paths.h"
#include "foundation/regularfile.h"
#include "foundation/textencoding.h"
#include "metdata/metdatabase.h"
#include "metdata/textfield.h"

namespace {

// Reads a selection into a title and a list of distinct keys, then resolves those keys to
// directory positions in the current met-data base. A selection has to be read before an iterator
// is built from it, since the constructor does all the resolving and keeps no link to the
// selection. Moving the iterator then only changes an index into the resolved positions, and the
// record is fetched from the base on request.
void dropLineEnd(std::string& line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
}

// A key at the start of the line (after blanks), ended by the line end or a blank.
bool parseKey(const std::string& line, std::int32_t* key) {
    std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) return false;
    std::size_t end = line.find_first_of(" \t", start);
    if (end == std::string::npos) end = line.size();
    // The whole word must be a number: "  42 north" gives the text "42", while "42x" gives no key.
    const std::string text = line.substr(start, end - start);
    std::size_t i = 0;
    if (text[0] == '+' || text[0] == '-') i = 1;
    // A lone sign is no key. At most 11 digits, leading zeros included, keep strtoll far from
    // overflow, so the 32-bit range test below sees the true value.
    if (i == text.size() || text.size() - i > 11) return false;
    for (std::size_t k = i; k < text.size(); ++k) {
        if (text[k] < '0' || text[k] > '9') return false;
    }
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        return false;
    }
    *key = static_cast<std::int32_t>(value);
    return true;
}

}  // namespace

int TLocationSelection::read(const char* file) {
    // State is cleared before anything can fail, so after a 0 the selection is unread and empty
    // rather than holding its former keys.
    read_ = false;
    builtIn_ = false;
    title_.clear();
    keys_.clear();
    ignoredLines_ = 0;
    const std::string name = file == nullptr ? std::string() : std::string(file);
    if (compareNamesIgnoringCase(name, kBuiltInSelectionName) == 0) {
        builtIn_ = true;
        read_ = true;
        title_ = kBuiltInSelectionTitle;
        return 1;
    }
    if (name.empty()) return 0;
    std::string found;
    try {
        found = FindStoredFile(name);
    } catch (const std::exception&) {
        return 0;
    }
    if (found.empty()) return 0;
    std::string contents;
    if (ReadRegularFile(found, contents, filesizes::kSelectionFileMaxBytes) != FileOpenStatus::Opened) return 0;
    return readContents(contents);
}

int TLocationSelection::readContents(const std::string& contents) {
    read_ = false;
    builtIn_ = false;
    title_.clear();
    keys_.clear();
    ignoredLines_ = 0;
    std::istringstream in(contents);
    SkipByteOrderMark(in);
    std::string line;
    // Empty contents still count as read, with an empty title and no keys.
    if (std::getline(in, line)) {
        dropLineEnd(line);
        title_ = line;
    }
    std::unordered_set<std::int32_t> seen;
    while (std::getline(in, line)) {
        dropLineEnd(line);
        std::int32_t key = 0;
        if (!parseKey(line, &key) || !seen.insert(key).second) {
            if (line.find_first_not_of(" \t") != std::string::npos) ++ignoredLines_;
            continue;
        }
        keys_.push_back(key);
    }
    read_ = true;
    return 1;
}

TLocationIterator::TLocationIterator(const TLocationSelection* selection)
    : base_(currentMetDatabase()) {
    // Without a read selection or a base the iterator stays empty, so first() and next() answer
    // false.
    if (selection == nullptr || !selection->isRead() || !base_) return;
    const Directory& directory = base_->getDirectory();
    if (selection->isBuiltIn()) {
        positions_.reserve(static_cast<std::size_t>(directory.getNumLocations()));
        for (int i = 0; i < directory.getNumLocations(); ++i) positions_.push_back(i);
        return;
    }
    positions_.reserve(selection->getKeys().size());
    for (std::int32_t key : selection->getKeys()) {
        const int position = directory.findKey(key);
        if (position < 0) {
            ++skipped_;
        } else {
            positions_.push_back(position);
        }
    }
}

TLocationIterator::~TLocationIterator() = default;

bool TLocationIterator::first() { return at(0); }

bool TLocationIterator::next() {
    // An unpositioned iterator starts at the first location, so a plain loop on next() visits
    // every one.
    if (index_ < 0) return first();
    return at(index_ + 1);
}

bool TLocationIterator::at(long index) {
    if (index < 0 || index >= getNumLocations()) return false;
    index_ = index;
    return true;
}

const LocationData& TLocationIterator::getLocationData() const {
    // One shared empty record gives the returned reference something lasting to refer to when
    // there is no position or the base yields no record.
    static const LocationData empty;
    if (index_ < 0 || index_ >= getNumLocations()) return empty;
    const LocationData* record = base_->getRecordAt(positions_[static_cast<std::size_t>(index_)]);
    return record != nullptr ? *record : empty;
}
