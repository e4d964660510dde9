// LQRSini: reading, list values, section links and writing of INI-syntax files.
#include "foundation/lqrsini.h"

#include <algorithm>
#include <climits>

#include "foundation/filesizes.h"
#include "foundation/numbertext.h"
#include "foundation/regularfile.h"
#include "foundation/safefile.h"
#include "foundation/textencoding.h"

namespace {

// Holds an INI file in memory as sections with their entries, in file order. Read loads the file
// and Parse builds the sections; the changing methods work on them and set modified; Write turns
// them back into text through Serialise, also from the destructor when changes are unsaved. New
// texts are tested through Refuse, so that what is stored reads back the same. Lists go through
// Split into the shared fields and fieldCount, which the next list call overwrites. The short
// forms near the end work on currentSection.
const char* const lineEnd = "\r\n";

bool StartsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

bool HoldsLineBreakOrNul(const std::string& text) {
    // The length is given, as a constructor without it would stop before the NUL.
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

// The two link lines are the exact keys "PARSECNAME" and "PARENTNAME" followed by "="; a key
// that only begins with either is an entry.
bool IsLinkLine(const std::string& line, const char* key) {
    const std::size_t length = std::char_traits<char>::length(key);
    return StartsWith(line, key) && line.size() > length && line[length] == '=';
}

// Line starts that the reader takes for something other than an entry.
bool StartsLikeStructure(const std::string& text) {
    return StartsWith(text, "[") || IsLinkLine(text, "PARSECNAME") || IsLinkLine(text, "PARENTNAME");
}

// Why text cannot be stored as a key so that the file reads back the same; empty when it can.
std::string KeyProblem(const std::string& key) {
    if (HoldsLineBreakOrNul(key)) return "it holds a line end or a NUL";
    if (key.find('=') != std::string::npos) return "it holds \"=\"";
    LQRSstring stripped(key);
    stripped.Strip();
    // Parse strips keys, so " a" would come back as "a" and no longer be found.
    if (stripped != key) return "it begins or ends with characters the reader removes";
    // The "=" is added because a link line is told by it: "PARENTNAME" is refused, "PARENTNAMES"
    // is not.
    if (StartsLikeStructure(key + "=")) return "it would read back as a section header or a section link";
    return std::string();
}

// Why text cannot be stored as a value, a section name or a link name; empty when it can.
std::string TextProblem(const std::string& text) {
    // "=" is allowed here, since Parse splits a line at the first one: "a=b=c" is key "a" with
    // value "b=c".
    return HoldsLineBreakOrNul(text) ? "it holds a line end or a NUL" : std::string();
}

// Why text cannot be the first-line comment; empty when it can.
std::string CommentProblem(const std::string& text) {
    if (text.empty()) return std::string();
    if (HoldsLineBreakOrNul(text)) return "it holds a line end or a NUL";
    // A byte-order mark at the start would be taken off by Read, and a line with "=" is not kept
    // as a comment.
    if (StartsLikeStructure(text) || text.find('=') != std::string::npos ||
        WithoutByteOrderMark(text).size() != text.size()) {
        return "it would read back as something other than a comment";
    }
    return std::string();
}

// long can be wider than int, and a plain cast could keep just the low bits: 4294967297 would
// become 1 instead of INT_MAX.
int ClampToInt(long value) {
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace

// A failed read is no error here: the object starts empty, and unreadable tells Write whether it
// may replace the file.
LQRSini::LQRSini(const std::string& name, const std::string& listSeparator)
    : fileName(name), separator(listSeparator) {
    Read();
}

LQRSini::LQRSini(const std::string& name, const std::string& /*ignored*/, const std::string& listSeparator)
    : LQRSini(name, listSeparator) {}

LQRSini::~LQRSini() {
    // The result is lost here, so a caller that must know whether the changes were stored calls
    // Write() before.
    if (modified) Write();
}

bool LQRSini::Read() {
    // The old sections go before the file is opened, so pointers to sections and entries do not
    // outlive a Read, and a failed one leaves the object empty.
    sections.clear();
    comment.clear();
    // Only regular files are read: a folder, a device or a pipe could not be read to its end.
    // An existing file that cannot be read is kept from being overwritten by Write().
    std::string text;
    readProblem.clear();
    const FileOpenStatus status = ReadRegularFile(fileName, text, filesizes::kConfigurationFileMaxBytes, &readProblem);
    // With any other status Write() stays allowed, which lets it create a file that is not there
    // yet.
    unreadable = status == FileOpenStatus::NotRegularFile || status == FileOpenStatus::NoAccess ||
                 status == FileOpenStatus::TooLarge;
    if (status != FileOpenStatus::Opened) return false;
    // An editor may have put a byte-order mark before the first line.
    Parse(std::string(WithoutByteOrderMark(text)));
    return true;
}

void LQRSini::Parse(const std::string& text) {
    // The section that following lines belong to. Until the first header it is null, and link and
    // entry lines are dropped.
    Section* filling = nullptr;
    std::size_t start = 0;
    bool firstLine = true;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The text of a line ends at a NUL byte, as a C text would.
        std::size_t nul = line.find('\0');
        if (nul != std::string::npos) line.resize(nul);
        // Noted before the blank-line test: a comment counts only on the very first line, not on
        // the first line with text.
        bool isFirst = firstLine;
        firstLine = false;

        if (line.empty()) continue;
        if (line[0] == '[') {
            auto section = std::make_unique<Section>();
            // The first and last characters are cut off, whatever the last is: "[Run]" gives
            // "Run". A lone "[" would make size() - 2 wrap round, so it gets an empty name.
            section->name = line.size() >= 2 ? line.substr(1, line.size() - 2) : std::string();
            filling = section.get();
            sections.push_back(std::move(section));
        } else if (IsLinkLine(line, "PARSECNAME")) {
            if (filling) {
                // 11 is the length of "PARSECNAME=", and of "PARENTNAME=" below.
                filling->parentSection = LQRSstring(line).SubString(11);
                filling->hasParent = true;
            }
        } else if (IsLinkLine(line, "PARENTNAME")) {
            if (filling) filling->parentKey = LQRSstring(line).SubString(11);
        } else if (std::size_t equals = line.find('='); equals != std::string::npos) {
            if (filling) {
                auto entry = std::make_unique<Entry>();
                entry->key = line.substr(0, equals);
                // The key is stripped, the value is kept as it stands, blanks included. A repeated
                // key adds another entry, but FindEntry finds the first.
                entry->key.Strip();
                entry->value = line.substr(equals + 1);
                filling->entries.push_back(std::move(entry));
            }
        } else if (isFirst) {
            // Keeping the comment is not a change: reading never rewrites the file.
            comment = line;
        }
    }
}

std::string LQRSini::Serialise() const {
    // Every text here passed the checks of the changes that stored it, or was read from a file
    // line, so each line reads back as what it was.
    std::string out;
    if (!comment.empty()) {
        out += comment;
        out += lineEnd;
        out += lineEnd;
    }
    for (const auto& section : sections) {
        out += "[" + section->name + "]" + lineEnd;
        // Both link lines are written or neither; a PARENTNAME read without a PARSECNAME is not
        // written back.
        if (section->hasParent) {
            out += "PARSECNAME=" + section->parentSection + lineEnd;
            out += "PARENTNAME=" + section->parentKey + lineEnd;
        }
        for (const auto& entry : section->entries) {
            // A key read from a line that began with blanks may start like a header or a link;
            // the reader strips a leading blank from keys, so one keeps the line an entry.
            if (StartsLikeStructure(entry->key + "=")) out += " ";
            out += entry->key + "=" + entry->value + lineEnd;
        }
        out += lineEnd;
    }
    return out;
}

// Returns true when the change must not be made, so callers can chain several tests with || and
// stop at the first problem. refusedChange keeps the last refusal; a later accepted change does
// not clear it.
bool LQRSini::Refuse(const std::string& what, const std::string& text, const std::string& problem,
                     const std::string& key) {
    if (problem.empty()) return false;
    refusedChange = "Cannot store the " + what + " \"" + text + "\"" + (key.empty() ? "" : " of \"" + key + "\"") +
                    " in \"" + fileName + "\": " + problem + ".";
    return true;
}

bool LQRSini::Write() {
    // After a failed read the sections lack what the file holds, so writing them would lose it.
    if (unreadable) {
        lastError = "Cannot write \"" + fileName + "\": it exists but could not be read (" + readProblem +
                    "), so it is not replaced";
        return false;
    }
    // On failure modified stays set, so the destructor tries once more.
    if (!WriteFileSafely(fileName, Serialise(), &lastError, AtLink::FollowInsideWorkingFolder, OwnFile::Configuration))
        return false;
    lastError.clear();
    modified = false;
    return true;
}

// Returns the first section of exactly this name, or null; later ones with the same name are kept
// and written but cannot be reached by name. The pointer is valid until the section is deleted or
// the file is read again.
LQRSini::Section* LQRSini::FindSection(const std::string& name) {
    for (auto& section : sections) {
        if (section->name == name) return section.get();
    }
    return nullptr;
}

const LQRSini::Section* LQRSini::FindSection(const std::string& name) const {
    return const_cast<LQRSini*>(this)->FindSection(name);
}

LQRSini::Entry* LQRSini::FindEntry(const std::string& sectionName, const std::string& key) {
    Section* section = FindSection(sectionName);
    if (!section) return nullptr;
    for (auto& entry : section->entries) {
        if (entry->key == key) return entry.get();
    }
    return nullptr;
}

const LQRSini::Entry* LQRSini::FindEntry(const std::string& sectionName, const std::string& key) const {
    return const_cast<LQRSini*>(this)->FindEntry(sectionName, key);
}

int LQRSini::EntryCount(const std::string& sectionName) const {
    const Section* section = FindSection(sectionName);
    return section ? static_cast<int>(section->entries.size()) : 0;
}

void LQRSini::SetComment(const std::string& text) {
    if (comment == text || Refuse("comment", text, CommentProblem(text))) return;
    comment = text;
    modified = true;
}

// Fills fields and fieldCount from the value, or from notFoundValue when there is no such entry.
// With "," the value "a,,b" gives "a", "" and "b", but "a," gives just "a", and an empty value
// gives no field. Fields past MaxFields are left out.
void LQRSini::Split(const std::string& sectionName, const std::string& key) {
    const Entry* entry = FindEntry(sectionName, key);
    std::string remainder = entry ? entry->value : notFoundValue;
    fieldCount = 0;
    std::size_t at = 0;
    // Only the first character of the separator splits.
    bool hasSeparator = !separator.empty();
    while (at < remainder.size() && fieldCount < MaxFields) {
        std::size_t next = hasSeparator ? remainder.find(separator[0], at) : std::string::npos;
        if (next == std::string::npos) {
            fields[fieldCount++] = remainder.substr(at);
            at = remainder.size();
        } else {
            fields[fieldCount++] = remainder.substr(at, next - at);
            at = next + 1;
        }
    }
    // Leftovers of an earlier, longer list must go: FieldAt and SetField rely on unused fields
    // being empty.
    for (int i = fieldCount; i < MaxFields; ++i) fields[i].clear();
}

// Reads what the last split or change left in fields, so the key must be split first, for example
// by FieldCount.
const LQRSstring& LQRSini::FieldAt(int index) const {
    static const LQRSstring empty;
    if (index < 0 || index >= MaxFields) return empty;
    return fields[index];
}

LQRSstring LQRSini::GetValue(const std::string& sectionName, const std::string& key) const {
    const Entry* entry = FindEntry(sectionName, key);
    return entry ? entry->value : notFoundValue;
}

LQRSstring LQRSini::GetField(const std::string& sectionName, const std::string& key, int index) {
    Split(sectionName, key);
    if (index >= 0 && index < fieldCount) return fields[index];
    return notFoundValue;
}

void LQRSini::JoinFieldsInto(Entry& entry) {
    std::string joined;
    for (int i = 0; i < fieldCount; ++i) {
        if (i > 0) joined += separator;
        joined += fields[i];
    }
    entry.value = std::move(joined);
}

void LQRSini::SetField(const std::string& sectionName, const std::string& key, const std::string& value, int index) {
    // Split comes first, because JoinFieldsInto rebuilds the whole value from fields.
    Split(sectionName, key);
    Entry* entry = FindEntry(sectionName, key);
    if (!entry || Refuse("value", value, TextProblem(value), key)) return;
    if (index >= MaxFields) {
        modified = true;
        return;
    }
    if (index < 0) return;
    // An index past the end lengthens the list with empty fields: setting field 3 of "a,b" to "x"
    // gives "a,b,,x".
    fieldCount = std::max(fieldCount, index + 1);
    fields[index] = value;
    JoinFieldsInto(*entry);
    modified = true;
}

void LQRSini::AppendValue(const std::string& sectionName, const std::string& key, const std::string& text) {
    Entry* entry = FindEntry(sectionName, key);
    if (!entry || Refuse("value", text, TextProblem(text), key)) return;
    // An empty value gets the separator too: appending "x" to it gives ",x", whose first field is
    // empty.
    entry->value = entry->value + separator + text;
    modified = true;
}

void LQRSini::DeleteFields(const std::string& sectionName, const std::string& key, int first, int last) {
    Split(sectionName, key);
    Entry* entry = FindEntry(sectionName, key);
    if (!entry) return;
    if (first < 0 || first >= fieldCount || last < 0 || last >= fieldCount || first > last) return;
    int kept = 0;
    for (int i = 0; i < fieldCount; ++i) {
        // kept does not run ahead of i, so a field is read before it is overwritten. Deleting 1 to
        // 2 of "a,b,c,d" leaves "a,d".
        if (i < first || i > last) fields[kept++] = fields[i];
    }
    for (int i = kept; i < MaxFields; ++i) fields[i].clear();
    fieldCount = kept;
    JoinFieldsInto(*entry);
    modified = true;
}

void LQRSini::DeleteField(const std::string& sectionName, const std::string& key, int index) {
    DeleteFields(sectionName, key, index, index);
}

// Does not look for an existing section of this name; SetString does that before it calls this.
void LQRSini::AddSection(const std::string& name) {
    if (Refuse("section name", name, TextProblem(name))) return;
    auto section = std::make_unique<Section>();
    section->name = name;
    sections.push_back(std::move(section));
    modified = true;
}

void LQRSini::AddEntry(const std::string& sectionName, const std::string& key, const std::string& value) {
    Section* section = FindSection(sectionName);
    if (!section || Refuse("key", key, KeyProblem(key)) || Refuse("value", value, TextProblem(value), key)) return;
    auto entry = std::make_unique<Entry>();
    entry->key = key;
    entry->value = value;
    // Appended even when the key exists already; lookups then still find the older entry.
    section->entries.push_back(std::move(entry));
    modified = true;
}

void LQRSini::SetValue(const std::string& sectionName, const std::string& key, const std::string& value) {
    Entry* entry = FindEntry(sectionName, key);
    if (!entry || Refuse("value", value, TextProblem(value), key)) return;
    entry->value = value;
    modified = true;
}

void LQRSini::ClearValue(const std::string& sectionName, const std::string& key) {
    SetValue(sectionName, key, std::string());
}

void LQRSini::DeleteEntry(const std::string& sectionName, const std::string& key) {
    Section* section = FindSection(sectionName);
    if (!section) return;
    auto& entries = section->entries;
    auto found = std::find_if(entries.begin(), entries.end(), [&](const auto& entry) { return entry->key == key; });
    if (found == entries.end()) return;
    entries.erase(found);
    modified = true;
}

void LQRSini::DeleteSection(const std::string& name) {
    auto found = std::find_if(sections.begin(), sections.end(), [&](const auto& section) { return section->name == name; });
    if (found == sections.end()) return;
    // Copies: the section is gone before its parent's link entry is looked up.
    bool hasParent = (*found)->hasParent;
    std::string parentSection = (*found)->parentSection;
    std::string parentKey = (*found)->parentKey;
    sections.erase(found);
    modified = true;
    // The entry in the parent names a section that is gone, so it goes too.
    if (hasParent) DeleteEntry(parentSection, parentKey);
}

void LQRSini::RenameSection(const std::string& name, const std::string& newName) {
    Section* section = FindSection(name);
    if (!section || Refuse("section name", newName, TextProblem(newName))) return;
    section->name = newName;
    modified = true;
    if (section->hasParent) {
        // The parent's entry holds the section's name as its value and must follow it. newName was
        // tested above, so it is set directly.
        if (Entry* link = FindEntry(section->parentSection, section->parentKey)) link->value = newName;
    }
}

void LQRSini::RenameKey(const std::string& sectionName, const std::string& key, const std::string& newKey) {
    Entry* entry = FindEntry(sectionName, key);
    if (!entry || Refuse("key", newKey, KeyProblem(newKey))) return;
    entry->key = newKey;
    modified = true;
    // A link entry's value is the child's name; the child's parentKey must follow, or deleting the
    // child later would miss the entry.
    if (entry->isChildLink) {
        if (Section* child = FindSection(entry->value)) child->parentKey = newKey;
    }
}

void LQRSini::SetParent(const std::string& sectionName, const std::string& parentSection, const std::string& parentKey) {
    Section* section = FindSection(sectionName);
    if (!section || Refuse("section name", parentSection, TextProblem(parentSection)) ||
        Refuse("key", parentKey, KeyProblem(parentKey))) {
        return;
    }
    section->parentSection = parentSection;
    section->parentKey = parentKey;
    section->hasParent = true;
    // The child records its parent even where the parent section does not exist; the entry there
    // is added only when it does.
    if (!FindSection(parentSection)) return;
    // The name is copied: AddEntry may be handed a reference into this section.
    std::string childName = section->name;
    AddEntry(parentSection, parentKey, childName);
    if (Entry* link = FindEntry(parentSection, parentKey)) link->isChildLink = true;
    modified = true;
}

void LQRSini::ClearParent(const std::string& sectionName) {
    Section* section = FindSection(sectionName);
    if (!section) return;
    if (section->hasParent) {
        std::string parentSection = section->parentSection;
        std::string parentKey = section->parentKey;
        section->hasParent = false;
        DeleteEntry(parentSection, parentKey);
    }
    modified = true;
}

LQRSstring LQRSini::GetString(const std::string& key, int index) {
    // Without a current section the result is an empty text, not notFoundValue.
    if (currentSection.empty()) return LQRSstring();
    return GetField(currentSection, key, index);
}

int LQRSini::FieldCount(const std::string& key) {
    if (currentSection.empty()) return 0;
    // For a missing key this counts the fields of notFoundValue, so the count does not tell
    // whether the key exists.
    Split(currentSection, key);
    return fieldCount;
}

int LQRSini::GetInt(const std::string& key, int index) {
    if (currentSection.empty()) return 0;
    Split(currentSection, key);
    if (index < 0 || index >= fieldCount) return 0;
    return ClampToInt(ParseLeadingWhole(fields[index]));
}

double LQRSini::GetDouble(const std::string& key, int index) {
    if (currentSection.empty()) return 0.0;
    Split(currentSection, key);
    if (index < 0 || index >= fieldCount) return 0.0;
    return ParseLeadingDouble(fields[index]);
}

void LQRSini::SetString(const std::string& key, int index, const std::string& value) {
    if (currentSection.empty()) return;
    // Copies: the arguments may refer to this object's own texts.
    std::string section = currentSection;
    std::string text = value;
    // Nothing is added for a change that cannot be stored.
    if (Refuse("key", key, KeyProblem(key)) || Refuse("value", text, TextProblem(text), key)) return;
    // Each step gives the next what it needs: AddEntry wants the section and SetField the entry.
    // On a new key, index 2 with "x" gives ",,x" when the separator is ",".
    if (!FindSection(section)) AddSection(section);
    if (!FindEntry(section, key)) AddEntry(section, key, std::string());
    SetField(section, key, text, index);
}

void LQRSini::SetInt(const std::string& key, int index, int value) {
    numberText = FormatInt(value);
    SetString(key, index, numberText);
}

void LQRSini::SetDouble(const std::string& key, int index, double value) {
    numberText = FormatIniDouble(value);
    SetString(key, index, numberText);
}

void LQRSini::Clear(const std::string& key) {
    if (currentSection.empty()) return;
    ClearValue(currentSection, key);
}

// These short forms do not test for an empty currentSection, as GetString and SetString do; they
// then look for a section with an empty name. The copy here keeps the argument apart from the
// member; currentSection itself still holds the old name afterwards.
void LQRSini::RenameSection(const std::string& newName) { RenameSection(std::string(currentSection), newName); }
void LQRSini::RenameKey(const std::string& key, const std::string& newKey) { RenameKey(currentSection, key, newKey); }
void LQRSini::SetValue(const std::string& key, const std::string& value) { SetValue(currentSection, key, value); }
void LQRSini::AddEntry(const std::string& key, const std::string& value) { AddEntry(currentSection, key, value); }
LQRSstring LQRSini::GetValue(const std::string& key) const { return GetValue(currentSection, key); }
LQRSstring LQRSini::GetField(const std::string& key, int index) { return GetField(currentSection, key, index); }
void LQRSini::AppendValue(const std::string& key, const std::string& text) { AppendValue(currentSection, key, text); }
// The value comes before the index here, the other way round than in SetString.
void LQRSini::SetField(const std::string& key, const std::string& value, int index) {
    SetField(currentSection, key, value, index);
}
int LQRSini::EntryCount() const { return EntryCount(currentSection); }
void LQRSini::SetParent(const std::string& parentSection, const std::string& parentKey) {
    SetParent(currentSection, parentSection, parentKey);
}
// currentSection still names the deleted section afterwards, so a later SetString adds it anew if
// no other section has that name.
void LQRSini::DeleteSection() { DeleteSection(std::string(currentSection)); }
void LQRSini::DeleteEntry(const std::string& key) { DeleteEntry(currentSection, key); }
void LQRSini::DeleteFields(const std::string& key, int first, int last) { DeleteFields(currentSection, key, first, last); }
void LQRSini::DeleteField(const std::string& key, int index) { DeleteField(currentSection, key, index); }
void LQRSini::ClearValue(const std::string& key) { ClearValue(currentSection, key); }
void LQRSini::ClearParent() { ClearParent(currentSection); }
