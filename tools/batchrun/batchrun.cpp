// veldrix-batchrun: runs one species of a species file over a location selection of a met-data
// base and writes one comma-separated line of results per location to standard output.
#include <cstdio>
#include <iostream>
#include <string>

#include "engine/comploc.h"
#include "engine/soilmodelguard.h"
#include "engine/speciesstore.h"
#include "foundation/globaloptions.h"
#include "metdata/metdatabase.h"

int main(int argc, char** argv)
{
    if (argc < 5 || argc > 6) {
        std::cerr << "usage: veldrix-batchrun SPECIESFILE SPECIES METDATA SELECTION [--quiet]\n"
                     "  SELECTION is a .sel file or norvik (every location of the base).\n"
                     "  Writes: location number, DD, EI, GI, TI, MI, DI, LI, CS, HS, DS, WS, CDS,\n"
                     "  CWS, HDS, HWS (indices in percent), one line per location.\n";
        return 2;
    }
    const std::string speciesFile = argv[1];
    const std::string speciesName = argv[2];
    const std::string baseFile = argv[3];
    const std::string selectionFile = argv[4];
    const bool quiet = argc == 6 && std::string(argv[5]) == "--quiet";

    TGlobalOptions options;  // the model constants at their defaults
    SetOptions(&options);

    MetDatabase* base = setMetDatabase(baseFile.c_str());
    if (!base || base->isEmpty() || !base->isValid()) {
        std::cerr << "veldrix-batchrun: " << baseFile << " is not a usable met-data base"
                  << (base && !base->getError().empty() ? ": " + base->getError() : "") << "\n";
        return 1;
    }
    SpeciesStore store(speciesFile);
    if (!store.Loaded()) {
        std::cerr << "veldrix-batchrun: no species could be read from " << speciesFile << "\n";
        return 1;
    }
    // The species' own soil-model values are looked up in the program-wide store.
    SetSpeciesStore(&store);
    CompLoc run(nullptr, &store);
    switch (run.SetSelection(selectionFile)) {
    case RUN_OK:
        break;
    case RUN_EMPTY:
        std::cerr << "veldrix-batchrun: the selection " << selectionFile
                  << " holds no location of the base\n";
        return 1;
    default:
        std::cerr << "veldrix-batchrun: the selection " << selectionFile << " cannot be read\n";
        return 1;
    }
    if (run.SetSpecies(0, speciesName) != RUN_OK) {
        std::cerr << "veldrix-batchrun: " << speciesFile << " holds no species named \""
                  << speciesName << "\"\n";
        return 1;
    }
    {
        // The species' own STRMAX and PETCF hold for the run, as in Compare Locations.
        SoilModelGuard soil(speciesName, "");
        run.WriteBatchResults(std::cout, std::cerr, quiet, false, true, true);
    }
    std::cerr << "\n";
    SetSpeciesStore(nullptr);
    SetOptions(nullptr);
    return std::cout.good() ? 0 : 1;
}
