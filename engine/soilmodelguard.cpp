// SoilModelGuard: the options' soil moisture capacity and evapotranspiration coefficient,
// replaced for a run and restored after it.
#include "engine/soilmodelguard.h"

#include <optional>

#include "engine/speciesstore.h"
#include "foundation/globaloptions.h"

// Swaps two fields of the options record on construction and puts the old ones back on
// destruction. Both constructors go through Install, which saves before it overwrites, and the
// destructor writes only if Install got that far. Guards in nested scopes unwind in step, because
// the last one built is the first destroyed.
SoilModelGuard::SoilModelGuard(float strmax, float petcf) { Install(strmax, petcf); }

SoilModelGuard::SoilModelGuard(const LQRSstring& species1, const LQRSstring& species2) {
    const bool first = !species1.empty(), second = !species2.empty();
    if (first && second) {
        const std::optional<float> strmax = CommonSTRMAX(species1, species2);
        const std::optional<float> petcf = CommonPETCF(species1, species2);
        // Leaving here keeps installed false, so the destructor does not write the initial zeros
        // of the saved fields into the options.
        if (!strmax || !petcf) return;
        Install(*strmax, *petcf);
    } else if (first || second) {
        const LQRSstring& name = first ? species1 : species2;
        Install(GetEffectiveSTRMAX(name), GetEffectivePETCF(name));
    }
}

SoilModelGuard::~SoilModelGuard() {
    TGlobalOptions* options = GetOptions();
    if (!installed || !options) return;
    options->MaxSoilMoistureStorage = savedSTRMAX;
    options->EvapotransporationCoefficient = savedPETCF;
}

void SoilModelGuard::Install(float strmax, float petcf) {
    TGlobalOptions* options = GetOptions();
    if (!options) return;
    savedSTRMAX = options->MaxSoilMoistureStorage;
    savedPETCF = options->EvapotransporationCoefficient;
    options->MaxSoilMoistureStorage = strmax;
    options->EvapotransporationCoefficient = petcf;
    installed = true;
}
