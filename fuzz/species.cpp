// Fuzzes the species parameter file (species.par): the store read from any
// bytes, written, and read again holds the same species; each species exported
// to an exchange file reads back as the species exported. The same bytes read as
// an exchange file give a species that the species file keeps whole.
#include "engine/species.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/speciesexport.h"
#include "engine/speciesfile.h"
#include "engine/speciesimport.h"
#include "engine/speciesstore.h"
#include "foundation/globaloptions.h"
#include "foundation/textfileutilities.h"
#include "support/fuzzsupport.h"

namespace {

// Bytes a record keeps of a name.
constexpr std::size_t kStoredNameBytes = 50;

bool IsUtf8(const std::string &text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const std::size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

// A value written with six decimals and read back.
bool SameAsWritten(float read, float readAgain) {
    if (read == readAgain || (std::isnan(read) && std::isnan(readAgain))) return true;
    return std::fabs(static_cast<double>(read) - static_cast<double>(readAgain)) <=
           5.1e-7 + 1.2e-7 * std::fabs(static_cast<double>(read));
}

// What differs between two species; names are compared by the caller.
std::string Differences(const Species &a, const Species &b) {
    std::string out;
    if (a.IsProtected() != b.IsProtected()) out += "protected flag\n";
    // The setter leaves a name that it keeps when set again.
    if (a.GetCommentFile() != b.GetCommentFile())
        out +=
            "comment file " + fuzz::Printable(a.GetCommentFile()) + " | " + fuzz::Printable(b.GetCommentFile()) + "\n";
    // A record keeps every modified text it reads.
    if (a.GetModified() != b.GetModified())
        out += "modified " + fuzz::Printable(a.GetModified()) + " | " + fuzz::Printable(b.GetModified()) + "\n";
    for (int i = 0; i < SPECIES_PARAM_COUNT; ++i) {
        if (!SameAsWritten(a.GetParam(i), b.GetParam(i)))
            out += std::string(GetSpeciesParamName(i)) + " " + std::to_string(a.GetParam(i)) + " | " +
                   std::to_string(b.GetParam(i)) + "\n";
    }
    if (a.HasSTRMAX() != b.HasSTRMAX() || (a.HasSTRMAX() && !SameAsWritten(a.GetSTRMAX(), b.GetSTRMAX())))
        out += "STRMAX " + std::to_string(a.GetSTRMAX()) + " | " + std::to_string(b.GetSTRMAX()) + "\n";
    if (a.HasPETCF() != b.HasPETCF() || (a.HasPETCF() && !SameAsWritten(a.GetPETCF(), b.GetPETCF())))
        out += "PETCF " + std::to_string(a.GetPETCF()) + " | " + std::to_string(b.GetPETCF()) + "\n";
    return out;
}

// The name read back from a record: the whole name when it fits, else a cut of
// it that keeps whole characters.
std::string NameProblem(const std::string &name, const std::string &readBack) {
    if (name.size() <= kStoredNameBytes) {
        return readBack == name ? std::string()
                                : "name " + fuzz::Printable(name) + " read back as " + fuzz::Printable(readBack);
    }
    if (readBack.size() > kStoredNameBytes || name.compare(0, readBack.size(), readBack) != 0)
        return "long name " + fuzz::Printable(name) + " read back as " + fuzz::Printable(readBack);
    if (IsUtf8(name) && !IsUtf8(readBack))
        return "the cut of " + fuzz::Printable(name) + " splits a character: " + fuzz::Printable(readBack);
    return std::string();
}

// The store's species with their ids, compared with another store's.
std::string StoreDifferences(const SpeciesStore &a, const SpeciesStore &b) {
    if (a.GetCount() != b.GetCount())
        return "species count " + std::to_string(a.GetCount()) + " | " + std::to_string(b.GetCount());
    std::string out;
    for (int i = 0; i < a.GetCount(); ++i) {
        const SpeciesItem &x = a.Items()[static_cast<std::size_t>(i)];
        const SpeciesItem &y = b.Items()[static_cast<std::size_t>(i)];
        if (x.id != y.id) out += "id " + std::to_string(x.id) + " | " + std::to_string(y.id) + "\n";
        out += NameProblem(x.species->GetName(), y.species->GetName());
        out += Differences(*x.species, *y.species);
    }
    return out;
}

// The input as an exchange file: a species it gives has a name New Species
// would take and text fields the species file keeps, so that its record reads
// back as the species imported; the notices come one box per kind.
void CheckImport(const std::string &input) {
    const SpeciesImportResult result = ReadSpeciesText(input);
    const std::vector<ImportNotice> boxes = GatherImportNotices(result.notices);
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t k = 0; k < i; ++k) FUZZ_CHECK(boxes[i].kind != boxes[k].kind, "two boxes of one kind");
    if (!result.species) return;
    const Species &species = *result.species;
    FUZZ_CHECK(!species.GetName().empty() && IsValidName(species.GetName()),
               "imported name " + fuzz::Printable(species.GetName()));
    FUZZ_CHECK(species.GetName().size() <= kStoredNameBytes, "imported name too long to be stored");
    FUZZ_CHECK(species.GetCommentFile().empty() || RecordKeepsCommentFile(species.GetCommentFile()),
               "imported comment file " + fuzz::Printable(species.GetCommentFile()));
    std::stringstream record;
    WriteSpecies(record, species, 1);
    std::string idLine;
    std::getline(record, idLine);
    Species back{LQRSstring()};
    FUZZ_CHECK(ReadSpecies(record, back),
               "the imported species' record does not read: " + fuzz::Printable(record.str()));
    FUZZ_CHECK(back.GetName() == species.GetName(),
               "imported name " + fuzz::Printable(species.GetName()) + " stored as " + fuzz::Printable(back.GetName()));
    const std::string lost = Differences(species, back);
    FUZZ_CHECK(lost.empty(), "imported, stored and read back:\n" + lost);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzz::ClearPrivateFolder();
    // Stored comment-file names are looked up in the private folder only.
    static TGlobalOptions options;
    options.BaseDirectory = fuzz::PrivateFolder();
    options.SpeciesDirectory = fuzz::PrivateFolder();
    static ScopedOptions installed(&options);

    const std::string input(reinterpret_cast<const char *>(data), size);
    const std::string file = fuzz::WriteInput("species.par", input);

    CheckImport(input);

    SpeciesStore read(file);
    FUZZ_CHECK(fuzz::ReadWhole(file) == input, "reading changed the file");
    if (read.GetCount() == 0) return 0;
    FUZZ_CHECK(read.WriteAll(), "the store could not be written: " + read.LastWriteError());

    SpeciesStore readAgain(file);
    const std::string changed = StoreDifferences(read, readAgain);
    FUZZ_CHECK(changed.empty(), "read, written and read again:\n" + changed);
    // From the second round on the file no longer changes (the first may cut
    // long names).
    FUZZ_CHECK(readAgain.WriteAll(), "the store read back could not be written: " + readAgain.LastWriteError());
    const std::string written = fuzz::ReadWhole(file);
    SpeciesStore third(file);
    FUZZ_CHECK(third.WriteAll(), "the store read a third time could not be written: " + third.LastWriteError());
    FUZZ_CHECK(fuzz::ReadWhole(file) == written, "a third write changed the file:\n" + fuzz::Printable(written) + "\n" +
                                                     fuzz::Printable(fuzz::ReadWhole(file)));

    // The exchange file of each species holds the same record, without its id
    // and protection.
    for (const SpeciesItem &item : readAgain.Items()) {
        const Species &species = *item.species;
        const std::string exchange = fuzz::PathOf("export.vdp");
        std::remove(exchange.c_str());
        FUZZ_CHECK(ExportSpecies(species, exchange) == EXPORT_OK, "the species could not be exported");
        std::ifstream in(exchange, std::ios::binary);
        Species imported{LQRSstring()};
        FUZZ_CHECK(ReadSpecies(in, imported),
                   "the exchange file is not one record: " + fuzz::Printable(fuzz::ReadWhole(exchange)));
        FUZZ_CHECK(imported.GetName() == species.GetName(), "exported name " + fuzz::Printable(species.GetName()) +
                                                                " read back as " + fuzz::Printable(imported.GetName()));
        imported.SetProtected(species.IsProtected());
        const std::string lost = Differences(species, imported);
        FUZZ_CHECK(lost.empty(), "exported and read back:\n" + lost);
    }
    return 0;
}
