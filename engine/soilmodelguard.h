// SoilModelGuard: puts the soil-model values of a run's species (STRMAX, PETCF) into the options
// record for as long as it lives, and puts the values it replaced back when it goes, however the
// scope is left.
#pragma once

#include "foundation/lqrsstring.h"

class SoilModelGuard {
public:
    // The values themselves.
    SoilModelGuard(float strmax, float petcf);
    // The effective values of a run's species: of both when two are named (empty names count as
    // not chosen) and they agree, else of the one named. Two that disagree install nothing:
    // Installed() is false and the options keep their values.
    SoilModelGuard(const LQRSstring& species1, const LQRSstring& species2);
    ~SoilModelGuard();
    SoilModelGuard(const SoilModelGuard&) = delete;
    SoilModelGuard& operator=(const SoilModelGuard&) = delete;

    bool Installed() const { return installed; }

private:
    void Install(float strmax, float petcf);
    bool installed = false;
    float savedSTRMAX = 0.0f;
    float savedPETCF = 0.0f;
};
