// EcoIndex: the complete weekly model result of one species at one location-year, its fourteen
// weekly component series and seventeen result values; EcoIndexResult ids and their titles.
#pragma once

#include <memory>

#include "engine/weeklypattern.h"

class Climate;
class Species;

// Result ids. Ids 0-13 are also component ids with 52 weekly values; 14-16 are annual only.
enum EcoIndexResult : int {
    RESULT_DD = 0,   // day-degrees above DV0, annual total
    RESULT_GI,       // growth index
    RESULT_TI,       // temperature index
    RESULT_MI,       // moisture index
    RESULT_DI,       // diapause index
    RESULT_LI,       // light index
    RESULT_CS,       // cold stress
    RESULT_HS,       // heat stress
    RESULT_DS,       // dry stress
    RESULT_WS,       // wet stress
    RESULT_CDS,      // cold-dry stress
    RESULT_CWS,      // cold-wet stress
    RESULT_HDS,      // hot-dry stress
    RESULT_HWS,      // hot-wet stress
    RESULT_RAIN,     // annual rainfall (after any scenario and irrigation)
    RESULT_EI,       // ecoclimatic index
    RESULT_GEN,      // generations per year
    RESULT_COUNT,    // 17 result values
    RESULT_TITLE_MAX = RESULT_COUNT,  // 17: the "MAX" heading the tables use beside the results
    RESULT_TITLE_COUNT                // 18 titles
};

// Number of components (ids 0..13) with weekly values.
constexpr int COMPONENT_COUNT = 14;

// Title of id 0..17 ("DD", "GI", ... "GEN", "MAX"); "" outside.
const char* GetEcoIndexTitle(int id);

class EcoIndex : public Index {
public:
    // Builds the components from the climate, combines them, and frees the components when
    // freeComponents is true (GetWeekly rebuilds them on request).
    EcoIndex(const Species& species, const Climate& climate, bool freeComponents);
    // One year of a multi-year run: the diapause and the cold, heat, dry and wet stresses
    // continue previousYear's state (which must hold its components; without them, or with
    // null, the year starts on its own). Keeps the components. The species must outlive the
    // EcoIndex; previousYear need not.
    EcoIndex(const Species& species, const Climate& climate, const EcoIndex* previousYear);
    ~EcoIndex() override;

    EcoIndex(const EcoIndex&) = delete;
    EcoIndex& operator=(const EcoIndex&) = delete;

    // The seventeen result values of a species on a climate, the same as an EcoIndex built with
    // freed components gives, computed without keeping anything and without heap memory.
    static void ComputeValues(const Species& species, const Climate& climate, float out[RESULT_COUNT]);

    // Result value of id 0..16 (not checked).
    float GetValue(int id) const { return value[id]; }
    const float* GetValues() const { return value; }

    // 52 weekly values of component 0..13, rebuilt from climate first when the components were
    // freed (pass the same location-year's climate, with the same scenario, as at
    // construction); null for EI and any other id outside 0..13.
    const float* GetWeekly(int id, const Climate& climate);
    // The component series 0..13 while the components exist, else null.
    const WeeklyPattern* GetComponent(int id) const;

    void BuildComponents(const Climate& climate);
    void FreeComponents();
    bool HasComponents() const { return components != nullptr; }
    // Recomputes the result values from the components; nothing when they are absent.
    void Combine(const Climate& climate);

    const Species& GetSpecies() const { return *species; }
    // The preceding year given at construction, or null (for identity; it may be gone).
    const EcoIndex* GetPrevious() const { return previous; }

private:
    struct Components;
    // What the preceding year hands on, taken when this year is built so that a rebuild of
    // freed components gives the same series even after that year is gone.
    struct Carried {
        CarriedCount diapauseDays, cold, heat, dry, wet;
    };

    // The result values of built components: their annual values combined.
    static void CombineInto(const Components& components, const Species& species, const Climate& climate,
                            float value[RESULT_COUNT]);

    const Species* species;
    const EcoIndex* previous;  // never read through after construction
    Carried carried;
    std::unique_ptr<Components> components;
    float value[RESULT_COUNT] = {};
};
