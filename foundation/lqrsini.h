// LQRSini: the program's one reader and writer of INI-syntax files: sections, keys, list values
// split at a separator, parent-child section links; the file is written back after a change.
#pragma once

#include "foundation/lqrsstring.h"

#include <memory>
#include <string>
#include <vector>

class LQRSini {
public:
    struct Entry {
        LQRSstring key;
        LQRSstring value;
        bool isChildLink = false;  // the value names a child section linked to this key
    };

    struct Section {
        LQRSstring name;
        bool hasParent = false;
        LQRSstring parentSection;  // name of the parent section
        LQRSstring parentKey;      // key of the parent section whose value names this section
        std::vector<std::unique_ptr<Entry>> entries;
    };

    static constexpr int MaxFields = 30;

    // Reads the whole file (a missing or unreadable file gives an empty object, silently).
    // Reading never changes the file.
    LQRSini(const std::string& fileName, const std::string& separator);
    // The middle argument is ignored.
    LQRSini(const std::string& fileName, const std::string& ignored, const std::string& separator);
    // Writes the file when something was changed (a failure is silent here: callers that must
    // know call Write() themselves).
    ~LQRSini();

    LQRSini(const LQRSini&) = delete;
    LQRSini& operator=(const LQRSini&) = delete;

    // Replaces the content by the file's; true when the file could be opened.
    bool Read();
    // True when the file exists but could not be read; Write() then refuses to replace it.
    bool IsUnreadable() const { return unreadable; }
    // Why such a file could not be read ("it is larger than 16 MB, ..."); empty otherwise.
    std::string ReadProblem() const { return unreadable ? readProblem : std::string(); }
    // Writes the whole file now through the safe writer (CR LF line ends). True on success,
    // which also clears the change mark; on failure the old file is intact, the mark stays and
    // LastError() says why. A file that existed but could not be read is never replaced.
    bool Write();
    const std::string& LastError() const { return lastError; }
    // A change whose key, value, name or comment would read back as something else (a key that
    // starts with "[" or holds "=", a line end, a NUL ...) is refused and not made, so that a
    // written file keeps its structure. Empty when no change was refused; otherwise the reason
    // for the last refusal, for the user.
    const std::string& RefusedChange() const { return refusedChange; }
    bool IsModified() const { return modified; }
    // Forgets the change mark, so that the destructor does not write.
    void DiscardChanges() { modified = false; }

    void SetFileName(const std::string& name) { fileName = name; unreadable = false; }
    const LQRSstring& FileName() const { return fileName; }
    void SetSeparator(const std::string& text) { separator = text; }
    void SetNotFoundValue(const std::string& text) { notFoundValue = text; }
    const LQRSstring& NotFoundValue() const { return notFoundValue; }

    // Sections and entries in file order (then order of addition).
    const std::vector<std::unique_ptr<Section>>& Sections() const { return sections; }
    Section* FindSection(const std::string& name);
    const Section* FindSection(const std::string& name) const;
    Entry* FindEntry(const std::string& section, const std::string& key);
    const Entry* FindEntry(const std::string& section, const std::string& key) const;
    int SectionCount() const { return static_cast<int>(sections.size()); }
    int EntryCount(const std::string& section) const;

    // The first-line comment of the file.
    const LQRSstring& GetComment() const { return comment; }
    void SetComment(const std::string& text);
    void SetComment(const char* text) { SetComment(std::string(text ? text : "")); }
    void ClearComment() { SetComment(std::string()); }

    // List values, on a section named explicitly.
    void Split(const std::string& section, const std::string& key);
    LQRSstring GetValue(const std::string& section, const std::string& key) const;
    LQRSstring GetField(const std::string& section, const std::string& key, int index);
    void SetField(const std::string& section, const std::string& key, const std::string& value, int index);
    void AppendValue(const std::string& section, const std::string& key, const std::string& text);
    void DeleteFields(const std::string& section, const std::string& key, int first, int last);
    void DeleteField(const std::string& section, const std::string& key, int index);
    // Fields of the last split.
    int LastFieldCount() const { return fieldCount; }
    const LQRSstring& FieldAt(int index) const;

    // Changes of sections and entries; each does nothing when what it names is missing.
    void AddSection(const std::string& name);
    void AddEntry(const std::string& section, const std::string& key, const std::string& value);
    void SetValue(const std::string& section, const std::string& key, const std::string& value);
    void ClearValue(const std::string& section, const std::string& key);
    void DeleteEntry(const std::string& section, const std::string& key);
    void DeleteSection(const std::string& name);
    void RenameSection(const std::string& name, const std::string& newName);
    void RenameKey(const std::string& section, const std::string& key, const std::string& newKey);
    void SetParent(const std::string& section, const std::string& parentSection, const std::string& parentKey);
    void ClearParent(const std::string& section);

    // Current-section operations, the ones most of the program uses.
    void SetSection(const std::string& name) { currentSection = name; }
    const LQRSstring& CurrentSection() const { return currentSection; }
    LQRSstring GetString(const std::string& key, int index = 0);
    int FieldCount(const std::string& key);
    int GetInt(const std::string& key, int index = 0);
    double GetDouble(const std::string& key, int index = 0);
    void SetString(const std::string& key, int index, const std::string& value);
    void SetInt(const std::string& key, int index, int value);
    void SetDouble(const std::string& key, int index, double value);
    void Clear(const std::string& key);

    // Twins on the current section (they do not test for an empty current section).
    void RenameSection(const std::string& newName);
    void RenameKey(const std::string& key, const std::string& newKey);
    void SetValue(const std::string& key, const std::string& value);
    void AddEntry(const std::string& key, const std::string& value);
    LQRSstring GetValue(const std::string& key) const;
    LQRSstring GetField(const std::string& key, int index);
    void AppendValue(const std::string& key, const std::string& text);
    void SetField(const std::string& key, const std::string& value, int index);
    int EntryCount() const;
    void SetParent(const std::string& parentSection, const std::string& parentKey);
    void DeleteSection();
    void DeleteEntry(const std::string& key);
    void DeleteFields(const std::string& key, int first, int last);
    void DeleteField(const std::string& key, int index);
    void ClearValue(const std::string& key);
    void ClearParent();

    // The whole file as Write() would store it.
    std::string Serialise() const;

private:
    std::vector<std::unique_ptr<Section>> sections;
    LQRSstring fileName;
    LQRSstring comment;
    LQRSstring currentSection;
    int fieldCount = 0;
    LQRSstring fields[MaxFields];
    LQRSstring separator;
    LQRSstring notFoundValue;
    bool modified = false;
    bool unreadable = false;
    std::string readProblem;  // why the file could not be read
    LQRSstring numberText;
    std::string lastError;
    std::string refusedChange;

    // Records the refusal and returns true when problem is not empty; key names the entry a
    // refused value was meant for.
    bool Refuse(const std::string& what, const std::string& text, const std::string& problem,
                const std::string& key = std::string());
    void Parse(const std::string& text);
    void JoinFieldsInto(Entry& entry);
};
