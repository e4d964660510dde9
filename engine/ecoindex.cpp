// EcoIndex: builds the weekly growth and stress series of a species on a climate and combines
// their annual values into the ecoclimatic index and the other results.
#include "engine/ecoindex.h"

#include <cmath>

#include "engine/climate.h"
#include "engine/species.h"
#include "engine/stressindex.h"

namespace {

const char* const kTitles[RESULT_TITLE_COUNT] = {
    "DD", "GI",  "TI",  "MI",  "DI",  "LI",   "CS", "HS",  "DS",
    "WS", "CDS", "CWS", "HDS", "HWS", "RAIN", "EI", "GEN", "MAX"};

// |PDD| at or below this means the species has no generation requirement.
constexpr float kMinGenerationDegrees = 0.01f;

}  // namespace

const char* GetEcoIndexTitle(int id) {
    return id >= 0 && id < RESULT_TITLE_COUNT ? kTitles[id] : "";
}

// The weekly series of one species on one climate, built in the order in which they read each
// other; the members' order is their construction order.
struct EcoIndex::Components {
    DayDegree dd0;
    DayDegree dd3;  // only for the heat stress; not a component
    TempIndex temperature;
    MoistIndex moisture;
    DiapIndex diapause;
    LightIndex light;
    GrowthIndex growth;
    TempStress cold;
    TempStress heat;
    MoistStress dry;
    MoistStress wet;
    InteractStress coldDry;
    InteractStress coldWet;
    InteractStress hotDry;
    InteractStress hotWet;
    const WeeklyPattern* byId[COMPONENT_COUNT];

    Components(const Species& s, const Climate& c, const Carried& prev)
        : dd0(c, s, s.GetParam(DV0)),
          dd3(c, s, s.GetParam(DV3)),
          temperature(c, s, dd0),
          moisture(c, s),
          diapause(c, s, prev.diapauseDays),
          light(c, s),
          growth(temperature, moisture, diapause, light),
          cold(c, dd0, s, -1, prev.cold),
          heat(c, dd3, s, +1, prev.heat),
          dry(c, s, -1, prev.dry),
          wet(c, s, +1, prev.wet),
          coldDry(c, dd0, s, -1, -1),
          coldWet(c, dd0, s, -1, +1),
          hotDry(c, dd0, s, +1, -1),
          hotWet(c, dd0, s, +1, +1),
          byId{&dd0, &growth, &temperature, &moisture, &diapause, &light, &cold,
               &heat, &dry,   &wet,         &coldDry,  &coldWet,  &hotDry, &hotWet} {}
};

EcoIndex::EcoIndex(const Species& s, const Climate& climate, bool freeComponents)
    : species(&s), previous(nullptr) {
    BuildComponents(climate);
    Combine(climate);
    if (freeComponents) FreeComponents();
}

EcoIndex::EcoIndex(const Species& s, const Climate& climate, const EcoIndex* previousYear)
    : species(&s), previous(previousYear) {
    if (previousYear && previousYear->components) {
        const Components& p = *previousYear->components;
        carried.diapauseDays = {true, p.diapause.GetDiapauseDays()};
        carried.cold = {true, p.cold.GetRunLength()};
        carried.heat = {true, p.heat.GetRunLength()};
        carried.dry = {true, p.dry.GetRunLength()};
        carried.wet = {true, p.wet.GetRunLength()};
    }
    BuildComponents(climate);
    Combine(climate);
}

EcoIndex::~EcoIndex() = default;

void EcoIndex::BuildComponents(const Climate& climate) {
    if (components) return;
    components = std::make_unique<Components>(*species, climate, carried);
}

void EcoIndex::FreeComponents() { components.reset(); }

const WeeklyPattern* EcoIndex::GetComponent(int id) const {
    if (!components || id < 0 || id >= COMPONENT_COUNT) return nullptr;
    return components->byId[id];
}

const float* EcoIndex::GetWeekly(int id, const Climate& climate) {
    if (id < 0 || id >= COMPONENT_COUNT) return nullptr;
    BuildComponents(climate);
    return components->byId[id]->Weekly();
}

void EcoIndex::ComputeValues(const Species& s, const Climate& climate, float out[RESULT_COUNT]) {
    const Components components(s, climate, Carried{});
    CombineInto(components, s, climate, out);
}

void EcoIndex::Combine(const Climate& climate) {
    if (!components) return;
    CombineInto(*components, *species, climate, value);
}

void EcoIndex::CombineInto(const Components& components, const Species& species, const Climate& climate,
                           float value[RESULT_COUNT]) {
    for (int i = 0; i < COMPONENT_COUNT; ++i) value[i] = components.byId[i]->Annual();

    // Each stress removes its share of what survives the ones before it; a stress of 1 or more
    // leaves nothing.
    float survival = 1.0f;
    for (int i = RESULT_CS; i <= RESULT_HWS; ++i) {
        const float stress = value[i] < 1.0f ? value[i] : 1.0f;
        survival *= 1.0f - stress;
    }
    value[RESULT_EI] = value[RESULT_GI] * survival;

    const float* rain = climate.Weekly(CLIM_RAINFALL);
    float total = 0.0f;
    for (int w = 0; w < WeeklyPattern::WEEKS; ++w) total += rain[w];
    value[RESULT_RAIN] = total;

    const float pdd = species.GetParam(PDD);
    if (std::fabs(pdd) > kMinGenerationDegrees) {
        value[RESULT_GEN] = value[RESULT_DD] / pdd;
        // A species that cannot complete one generation a year cannot persist.
        if (value[RESULT_GEN] < 1.0f) value[RESULT_EI] = 0.0f;
    } else {
        value[RESULT_GEN] = 0.0f;
    }
}
