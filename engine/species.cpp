// Species: parameter values and ranges, the species parameter table, dependent ranges, name
// lookup, soil-model values and the stress tests.
#include "engine/species.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/speciesfile.h"
#include "foundation/datestamp.h"
#include "foundation/globaloptions.h"
#include "foundation/numbertext.h"
#include "foundation/paths.h"
#include "foundation/textencoding.h"
#include "foundation/textfileutilities.h"

namespace {

// Keeps the numbered values of a species and checks them against the limits in this table or, on
// request, against the current values of their neighbours. The row number is the shared key: the
// enum, param[] and the group sizes all follow this order, so moving a row means changing them
// together. Calls by name first get an index from FindParam. SetParam takes its limits from
// GetParamRange, and BrokenOrders puts stored values to the same neighbour test. Copying writes
// values unchecked, so a species may hold values that SetParam would refuse.
const SpeciesParamInfo kParamTable[SPECIES_PARAM_COUNT] = {
    {"DV0", GROUP_TEMPERATURE, -10.0f, 50.0f, false},
    {"DV1", GROUP_TEMPERATURE, -10.0f, 50.0f, false},
    {"DV2", GROUP_TEMPERATURE, -10.0f, 50.0f, false},
    {"DV3", GROUP_TEMPERATURE, -10.0f, 50.0f, false},
    {"PDD", GROUP_TEMPERATURE, 0.0f, 5000.0f, false},
    {"SM0", GROUP_MOISTURE, 0.0f, 10.0f, false},
    {"SM1", GROUP_MOISTURE, 0.0f, 10.0f, false},
    {"SM2", GROUP_MOISTURE, 0.0f, 10.0f, false},
    {"SM3", GROUP_MOISTURE, 0.0f, 10.0f, false},
    {"DPD0", GROUP_DIAPAUSE, 0.0f, 24.0f, false},
    {"DPT0", GROUP_DIAPAUSE, -30.0f, 50.0f, false},
    {"DPT1", GROUP_DIAPAUSE, -30.0f, 50.0f, false},
    {"DPD", GROUP_DIAPAUSE, 0.0f, 365.0f, false},
    {"DPSW", GROUP_DIAPAUSE, 0.0f, 1.0f, false},
    {"LT0", GROUP_LIGHT, 0.0f, 24.0f, false},
    {"LT1", GROUP_LIGHT, 0.0f, 23.9f, false},
    {"TTCS", GROUP_COLD_STRESS, -30.0f, 30.0f, false},
    {"THCS", GROUP_COLD_STRESS, 0.0f, 1.0f, false},
    {"DTCS", GROUP_COLD_STRESS, 0.0f, 100.0f, false},
    {"DHCS", GROUP_COLD_STRESS, 0.0f, 1.0f, false},
    {"TTHS", GROUP_HEAT_STRESS, 10.0f, 50.0f, true},
    {"THHS", GROUP_HEAT_STRESS, 0.0f, 1.0f, false},
    {"DTHS", GROUP_HEAT_STRESS, 0.0f, 5000.0f, true},
    {"DHHS", GROUP_HEAT_STRESS, 0.0f, 1.0f, false},
    {"SMDS", GROUP_DRY_STRESS, 0.0f, 1.0f, false},
    {"HDS", GROUP_DRY_STRESS, 0.0f, 1.0f, false},
    {"SMWS", GROUP_WET_STRESS, 0.2f, 10.0f, true},
    {"HWS", GROUP_WET_STRESS, 0.0f, 1.0f, false},
    {"DTCD", GROUP_COLD_DRY_STRESS, -30.0f, 30.0f, false},
    {"MTCD", GROUP_COLD_DRY_STRESS, 0.0f, 1.0f, false},
    {"PCD", GROUP_COLD_DRY_STRESS, 0.0f, 1.0f, false},
    {"DTCW", GROUP_COLD_WET_STRESS, -30.0f, 30.0f, false},
    {"MTCW", GROUP_COLD_WET_STRESS, 0.2f, 10.0f, true},
    {"PCW", GROUP_COLD_WET_STRESS, 0.0f, 1.0f, false},
    {"TTHD", GROUP_HOT_DRY_STRESS, 10.0f, 50.0f, true},
    {"MTHD", GROUP_HOT_DRY_STRESS, 0.0f, 1.0f, false},
    {"PHD", GROUP_HOT_DRY_STRESS, 0.0f, 1.0f, false},
    {"TTHW", GROUP_HOT_WET_STRESS, 10.0f, 50.0f, true},
    {"MTHW", GROUP_HOT_WET_STRESS, 0.2f, 10.0f, true},
    {"PHW", GROUP_HOT_WET_STRESS, 0.0f, 1.0f, false},
};

const char* const kGroupNames[SPECIES_PARAM_GROUP_COUNT] = {
    "Temperature", "Moisture",        "Diapause",        "Light",
    "Cold Stress", "Heat Stress",     "Dry Stress",      "Wet Stress",
    "Cold/Dry Stress", "Cold/Wet Stress", "Hot/Dry Stress", "Hot/Wet Stress"};

// The sizes must add up to 40 and match the runs of equal group in kParamTable, because a group's
// first row is found by adding the sizes before it.
const int kGroupSizes[SPECIES_PARAM_GROUP_COUNT] = {5, 4, 5, 2, 4, 4, 2, 2, 3, 3, 3, 3};

// Margin kept between a parameter and the neighbour that bounds it.
constexpr float kNeighbourMargin = Species::NEIGHBOUR_MARGIN;
// Below this a value counts as the switched-off value 0.
constexpr float kZeroTolerance = 1e-7f;

// A neighbour bound: the neighbour's index and whether it bounds the minimum (value + margin)
// or the maximum (value - margin); -1 when the table bound stands.
struct DependentRange {
    int minNeighbour;
    int maxNeighbour;
};

// Two chains are kept rising, DV0 to DV3 and SM0 to SM3; TTCS must also stay below DV1 and TTHS
// above DV2. These last two ties are one-sided: DV1 is bounded by DV0 and DV2 alone, so lowering
// DV1 under TTCS is accepted and shows up later in BrokenOrders, when TTCS is tested.
DependentRange DependentRangeOf(int index) {
    switch (index) {
        case DV0: return {-1, DV1};
        case DV1: return {DV0, DV2};
        case DV2: return {DV1, DV3};
        case DV3: return {DV2, -1};
        case SM0: return {-1, SM1};
        case SM1: return {SM0, SM2};
        case SM2: return {SM1, SM3};
        case SM3: return {SM2, -1};
        case TTCS: return {-1, DV1};
        case TTHS: return {DV2, -1};
        default: return {-1, -1};
    }
}

bool IsParamIndex(int index) { return index >= 0 && index < SPECIES_PARAM_COUNT; }

// The marker -1 lies outside both ranges, so it cannot be mistaken for a value within them. It
// gets in because Parameter::SetValue does not check, and HasSTRMAX and HasPETCF compare with it
// exactly.
void SetSoilModelDefaults(Parameter& strmax, Parameter& petcf) {
    strmax.SetRange(Species::GetSTRMAXMin(), Species::GetSTRMAXMax(), false);
    strmax.SetValue(Species::SOIL_VALUE_NOT_SET);
    petcf.SetRange(Species::GetPETCFMin(), Species::GetPETCFMax(), false);
    petcf.SetValue(Species::SOIL_VALUE_NOT_SET);
}

}  // namespace

// The pointer leads into the constant table, so it stays valid for the whole run and must not be
// deleted.
const SpeciesParamInfo* GetSpeciesParamInfo(int index) {
    return IsParamIndex(index) ? &kParamTable[index] : nullptr;
}

const char* GetSpeciesParamName(int index) {
    return IsParamIndex(index) ? kParamTable[index].name : "";
}

const char* GetSpeciesParamGroupName(int group) {
    return group >= 0 && group < SPECIES_PARAM_GROUP_COUNT ? kGroupNames[group] : "";
}

int GetSpeciesParamGroupSize(int group) {
    return group >= 0 && group < SPECIES_PARAM_GROUP_COUNT ? kGroupSizes[group] : 0;
}

// Adds the sizes of the groups before this one: group 4 gives 5 + 4 + 5 + 2 = 16, the index of
// TTCS. A bad group gives 40, one past the last row, where GetSpeciesParamGroupSize gives 0, so a
// loop over start and size does nothing.
int GetSpeciesParamGroupStart(int group) {
    if (group < 0 || group >= SPECIES_PARAM_GROUP_COUNT) return SPECIES_PARAM_COUNT;
    int start = 0;
    for (int g = 0; g < group; ++g) start += kGroupSizes[g];
    return start;
}

// ---------------------------------------------------------------------------------------------

Species::Species(const LQRSstring& speciesName) : name(speciesName) {
    SetDefaultRanges();
    SetSoilModelDefaults(STRMAX, PETCF);
}

// A partial copy leaves commentFile and isProtected at their member defaults. Either kind starts
// from the table's ranges, so a range changed with SetParamRange in the source is not carried
// over, while STRMAX and PETCF are copied as whole Parameter objects.
Species::Species(const Species& source, bool full) : name(source.name) {
    if (full) {
        commentFile = source.commentFile;
        modified = source.modified;
        isProtected = source.isProtected;
    } else {
        modified = DateStamp("");
    }
    SetDefaultRanges();
    // Written straight to the Parameter, since SetParam could refuse a stored value that is out of
    // range or out of order with its neighbours.
    for (int i = 0; i < SPECIES_PARAM_COUNT; ++i) param[i].SetValue(source.param[i].GetValue());
    STRMAX = source.STRMAX;
    PETCF = source.PETCF;
}

Species& Species::operator=(const Species& source) {
    if (this == &source) return *this;
    // The same as a full copy: default ranges, the values as stored.
    name = source.name;
    isProtected = source.isProtected;
    commentFile = source.commentFile;
    modified = source.modified;
    // Ranges set earlier on this object with SetParamRange are lost here too, not just those of
    // the source.
    SetDefaultRanges();
    for (int i = 0; i < SPECIES_PARAM_COUNT; ++i) param[i].SetValue(source.param[i].GetValue());
    STRMAX = source.STRMAX;
    PETCF = source.PETCF;
    return *this;
}

void Species::SetName(const LQRSstring& newName) {
    name = newName;
    name.Strip();
}

// Blanks are trimmed before the comparison, so that outer blanks alone do not count as a change. "
// Weed! " becomes "Weed!" and then "Weed", which sets endsStripped; " Weed " is "Weed" in both
// steps and does not. The length is measured after the strip, so characters lost at the ends
// cannot cause a cut.
SpeciesNameKept KeepSpeciesName(std::string_view name) {
    SpeciesNameKept kept;
    LQRSstring given(name);
    TrimBlanks(given);
    LQRSstring stripped = given;
    stripped.Strip();
    kept.endsStripped = stripped != given;
    kept.cut = stripped.size() > SPECIES_NAME_MAX_STORED;
    // The cut may end the name on a blank or another character the strip takes off.
    kept.stored = LQRSstring(CutToBytes(stripped, SPECIES_NAME_MAX_STORED));
    kept.stored.Strip();
    return kept;
}

std::string SpeciesNameKept::Why() const {
    std::string why;
    if (endsStripped) why = "a stored name has no blank, '!' or '\"' at either end";
    if (cut) {
        why += (why.empty() ? "" : "; ") + std::string("a stored name keeps its first ") +
               FormatInt(static_cast<long long>(SPECIES_NAME_MAX_STORED)) + " characters";
    }
    return why;
}

void Species::SetCommentFile(const LQRSstring& fileName, bool deleteOld) {
    // The old file has to go before commentFile is overwritten below, as its name is known only
    // from there.
    if (deleteOld && !commentFile.empty()) {
        // The stored name comes from the species file: it is deleted only when it names a file
        // inside the base directory.
        const std::string path = FindFileInsideFolder(GetOptions()->BaseDirectory, commentFile);
        if (!path.empty()) std::remove(path.c_str());
    }
    commentFile = fileName;
    commentFile.Strip();
    // One leading backslash goes; a name that begins with two (a network path) is kept whole,
    // or every save would take another one off. What the strip would take off after the
    // backslash goes with it, and so does a single backslash that this uncovers, so that the
    // name set again (saved and read) stays as it is.
    while (!commentFile.empty() && commentFile[0] == '\\' && commentFile.compare(0, 2, "\\\\") != 0) {
        commentFile.erase(0, 1);
        commentFile.StripLeading();
    }
}

void Species::Touch() { modified = DateStamp(""); }

// Both special answers, 40 and 41, fail IsParamIndex, so callers need that single test before they
// use the result as an index into param[].
int Species::FindParam(const LQRSstring& paramName) {
    for (int i = 0; i < SPECIES_PARAM_COUNT; ++i)
        if (paramName.EqualsNoCase(kParamTable[i].name)) return i;
    if (paramName.EqualsNoCase("TTCD")) return DTCD;
    if (paramName.EqualsNoCase("TTCW")) return DTCW;
    if (paramName.EqualsNoCase("STRMAX") || paramName.EqualsNoCase("PETCF"))
        return PARAM_SOIL_MODEL;
    return PARAM_NOT_FOUND;
}

float Species::GetParam(const LQRSstring& paramName) const {
    const int index = FindParam(paramName);
    return IsParamIndex(index) ? param[index].GetValue() : NOT_A_PARAM;
}

// A neighbour's bound replaces the table's bound on that side and is not combined with it. With
// DV0 = 10 and DV2 = 20, DV1 may run from 10.001 to 19.999. The result can be empty: in a new
// species, where all values are 0, DV1 gets 0.001 to -0.001 and nothing fits. Filling such a
// species with dependent ranges works from DV3 downwards, or the values are set as independent.
bool Species::GetParamRange(int index, float& minOut, float& maxOut, bool& zeroAllowedOut,
                            bool dependent) const {
    minOut = maxOut = 0.0f;
    if (!IsParamIndex(index) || !param[index].HasRange()) return false;
    param[index].GetRange(minOut, maxOut);
    zeroAllowedOut = param[index].IsZeroAllowed();
    if (dependent) {
        const DependentRange bound = DependentRangeOf(index);
        if (bound.minNeighbour >= 0)
            minOut = param[bound.minNeighbour].GetValue() + kNeighbourMargin;
        if (bound.maxNeighbour >= 0)
            maxOut = param[bound.maxNeighbour].GetValue() - kNeighbourMargin;
    }
    return true;
}

bool Species::GetParamRange(const LQRSstring& paramName, float& minOut, float& maxOut,
                            bool& zeroAllowedOut, bool dependent) const {
    const int index = FindParam(paramName);
    if (!IsParamIndex(index)) {
        minOut = maxOut = 0.0f;
        return false;
    }
    return GetParamRange(index, minOut, maxOut, zeroAllowedOut, dependent);
}

// A new species with all values 0 reports seven pairs: three in the DV chain, three in the SM
// chain, and TTCS with DV1. TTHS is passed over because its 0 means switched off.
std::vector<ParamOrder> Species::BrokenOrders() const {
    std::vector<ParamOrder> broken;
    // A broken pair within a chain is met from both sides. With DV0 = 12 and DV1 = 10, DV0 exceeds
    // its maximum 9.999 and DV1 then falls short of its minimum 12.001; the second find is
    // dropped.
    auto add = [&broken](int low, int high, int switchable) {
        const bool known = std::any_of(broken.begin(), broken.end(),
                                       [&](const ParamOrder& o) { return o.low == low && o.high == high; });
        if (!known) broken.push_back({low, high, switchable});
    };
    // The test of SetParam with dependent ranges, applied to each stored value.
    for (int index = 0; index < SPECIES_PARAM_COUNT; ++index) {
        float lo, hi;
        bool zeroOk = false;
        if (!GetParamRange(index, lo, hi, zeroOk, true)) continue;
        const float value = param[index].GetValue();
        if (zeroOk && std::fabs(value) < kZeroTolerance) continue;
        const DependentRange bound = DependentRangeOf(index);
        const int switchable = zeroOk ? index : -1;
        // Only a side with a neighbour is tested, so a value outside its plain table bound is not
        // reported here.
        if (bound.minNeighbour >= 0 && value < lo) add(bound.minNeighbour, index, switchable);
        if (bound.maxNeighbour >= 0 && value > hi) add(index, bound.maxNeighbour, switchable);
    }
    return broken;
}

// With DV2 = 28, a dependent TTHS of 28 is refused, as the minimum is 28.001, while 0 is accepted.
// An accepted near-zero is stored as given, not rounded to 0. NaN fails every comparison here and
// is refused.
bool Species::SetParam(int index, float value, bool independent) {
    float lo, hi;
    bool zeroOk = false;
    if (!GetParamRange(index, lo, hi, zeroOk, !independent)) return false;
    const bool inRange = lo <= value && value <= hi;
    const bool acceptedZero = zeroOk && std::fabs(value) < kZeroTolerance;
    if (!inRange && !acceptedZero) return false;
    param[index].SetValue(value);
    return true;
}

bool Species::SetParam(const LQRSstring& paramName, float value, bool independent) {
    const int index = FindParam(paramName);
    if (index == PARAM_SOIL_MODEL) return true;
    if (!IsParamIndex(index)) return false;
    return SetParam(index, value, independent);
}

bool Species::SetParamRange(int index, float minValue, float maxValue, bool zeroAllowed) {
    if (!IsParamIndex(index)) return false;
    param[index].SetRange(minValue, maxValue, zeroAllowed);
    return true;
}

bool Species::SetParamRange(const LQRSstring& paramName, float minValue, float maxValue,
                            bool zeroAllowed) {
    const int index = FindParam(paramName);
    if (index == PARAM_SOIL_MODEL) return true;
    // An unknown name arrives as 40, which the call by index rejects, so it needs no test of its
    // own.
    return SetParamRange(index, minValue, maxValue, zeroAllowed);
}

// Only -1 selects the cold rate; any other sign, 0 included, reads the heat rate. The two tests
// below choose in the same way.
bool Species::HasTempStress(int sign) const {
    return param[sign == -1 ? THCS : THHS].GetValue() > 0.0f;
}

bool Species::HasDegreeDayStress(int sign) const {
    return param[sign == -1 ? DHCS : DHHS].GetValue() > 0.0f;
}

bool Species::HasMoistStress(int sign) const {
    return param[sign == -1 ? HDS : HWS].GetValue() > 0.0f;
}

// PHW is the fallback, not just the answer for (1, 1): a pair with a sign other than -1 or 1, such
// as (0, -1), is also judged by it.
bool Species::HasInteractStress(int tempSign, int moistSign) const {
    int rate = PHW;
    if (tempSign == -1 && moistSign == -1) rate = PCD;
    else if (tempSign == -1 && moistSign == 1) rate = PCW;
    else if (tempSign == 1 && moistSign == -1) rate = PHD;
    return param[rate].GetValue() > 0.0f;
}

// Values already stored are not checked again, so one may lie outside the range it gets here.
void Species::SetDefaultRanges() {
    for (int i = 0; i < SPECIES_PARAM_COUNT; ++i)
        param[i].SetRange(kParamTable[i].min, kParamTable[i].max, kParamTable[i].zeroAllowed);
}
