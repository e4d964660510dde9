// Reading a species exchange file (.vdp) of this or an older version into a species: obsolete
// parameters converted, missing ones reported, and the notices for the user in their order.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "engine/species.h"
#include "foundation/filesizes.h"

// A notice for the user; the window shows them as message boxes, in order, those of one kind
// gathered into one box (GatherImportNotices).
struct ImportNotice {
    enum class Icon { Stop, Information };
    enum class Kind {
        OpenFailed,
        TooLarge,
        Failed,
        IllegalName,
        NameShortened,
        Essential,
        EndOfFile,
        ObsoleteDiapause,
        ObsoleteStress,
        Missing,
        SoilValue,
        CommentFile,
        CommentFileRefused,
    };
    std::string text;
    std::string caption;
    Icon icon = Icon::Information;
    Kind kind = Kind::Failed;
};

extern const char* const kImportCaption;  // "Species Import"

// The largest exchange file read (its kind's bound): a larger file is refused before it is read.
constexpr std::size_t SPECIES_EXCHANGE_FILE_MAX_BYTES = filesizes::kSpeciesExchangeFileMaxBytes;

// Most notices of a kind that one line of the file can give (a soil value, a comment file) one
// gathered box lists; it says how many more there were. The other kinds come a bounded number
// of times (a missing parameter at most once each) and are all listed.
constexpr std::size_t IMPORT_NOTICES_LISTED = 10;
bool RepeatsPerLine(ImportNotice::Kind kind);

struct SpeciesImportResult {
    std::unique_ptr<Species> species;   // null when nothing can be imported
    std::vector<ImportNotice> notices;  // every warning and error, in the order they arose
    std::string commentFileGiven;       // the comment file the species names, as the file gives it
};

// The token from position: blanks (0x20 only) skipped, then the characters up to the delimiter
// or the end of the line. position ends on the delimiter (or the end). A delimiter of '\0'
// takes the rest of the line.
std::string ReadToken(const std::string& line, std::size_t& position, char delimiter);

// Reads the exchange file. A file that cannot be opened or is larger than
// SPECIES_EXCHANGE_FILE_MAX_BYTES, has no name line or a name that New Species would refuse,
// misses essential parameters or ends before "*END" gives no species and the notices that say
// why. The comment file is not copied: the species names base.cmt of the species directory,
// relative to the base directory, and a notice asks the user to put the file there; a comment
// name that the comment editor or the species file could not keep is not taken.
SpeciesImportResult ReadSpeciesFile(const std::string& fileName);
// The same on a stream or on text already read (lines end with LF or CR LF).
SpeciesImportResult ReadSpeciesStream(std::istream& in);
SpeciesImportResult ReadSpeciesText(const std::string& text);

// Takes from the species read the comment file it names where that file is the comment of another
// species of the store (owner, its name): an edit of either one's comment would replace the
// other's. The notice that asked for the file to be copied gives way to one saying why it is not
// kept. The caller finds the owner (the species the import would replace aside).
void RefuseCommentFileOfAnotherSpecies(SpeciesImportResult& read, const std::string& owner);

// The notices as the user sees them: one notice per kind, in the order the kinds first arose.
// A kind that arose once keeps its notice; several of one kind become one notice listing their
// texts, one a line: of a kind that repeats per line only the first `listed`, and how many more
// there were.
std::vector<ImportNotice> GatherImportNotices(const std::vector<ImportNotice>& notices,
                                              std::size_t listed = IMPORT_NOTICES_LISTED);
