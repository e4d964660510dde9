// Species: the 40 growth and stress parameters of an organism, its two soil-model values,
// name, protection, comment file and modification date; and the species parameter table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/parameter.h"
#include "foundation/lqrsstring.h"

// Index of a species parameter: the row of the parameter table, and the order of every file
// that lists parameters.
enum SpeciesParam : int {
    DV0 = 0, DV1, DV2, DV3, PDD,          // Temperature
    SM0, SM1, SM2, SM3,                   // Moisture
    DPD0, DPT0, DPT1, DPD, DPSW,          // Diapause
    LT0, LT1,                             // Light
    TTCS, THCS, DTCS, DHCS,               // Cold Stress
    TTHS, THHS, DTHS, DHHS,               // Heat Stress
    SMDS, HDS,                            // Dry Stress
    SMWS, HWS,                            // Wet Stress
    DTCD, MTCD, PCD,                      // Cold/Dry Stress
    DTCW, MTCW, PCW,                      // Cold/Wet Stress
    TTHD, MTHD, PHD,                      // Hot/Dry Stress
    TTHW, MTHW, PHW,                      // Hot/Wet Stress
    SPECIES_PARAM_COUNT                   // 40
};

// FindParam's answers besides 0..39.
constexpr int PARAM_NOT_FOUND = 40;   // not a parameter name
constexpr int PARAM_SOIL_MODEL = 41;  // "STRMAX" or "PETCF"

// The 12 parameter groups in table order.
enum SpeciesParamGroup : int {
    GROUP_TEMPERATURE = 0, GROUP_MOISTURE, GROUP_DIAPAUSE, GROUP_LIGHT,
    GROUP_COLD_STRESS, GROUP_HEAT_STRESS, GROUP_DRY_STRESS, GROUP_WET_STRESS,
    GROUP_COLD_DRY_STRESS, GROUP_COLD_WET_STRESS, GROUP_HOT_DRY_STRESS, GROUP_HOT_WET_STRESS,
    SPECIES_PARAM_GROUP_COUNT             // 12
};

// One row of the species parameter table.
struct SpeciesParamInfo {
    const char* name;        // upper case, e.g. "DV0"
    SpeciesParamGroup group;
    float min;               // default range, inclusive
    float max;
    bool zeroAllowed;        // 0 accepted outside min..max
};

// Row index (0..39) of the parameter table; nullptr outside 0..39.
const SpeciesParamInfo* GetSpeciesParamInfo(int index);
// Name of parameter index 0..39, "" outside.
const char* GetSpeciesParamName(int index);
// Group heading ("Temperature", "Cold/Dry Stress", ...) of group 0..11, "" outside.
const char* GetSpeciesParamGroupName(int group);
// Number of consecutive parameters in group 0..11 (5, 4, 5, 2, 4, 4, 2, 2, 3, 3, 3, 3), 0 outside.
int GetSpeciesParamGroupSize(int group);
// Index of the first parameter of group 0..11, SPECIES_PARAM_COUNT outside.
int GetSpeciesParamGroupStart(int group);

// Two parameters that the dependent ranges keep in order: high at least the neighbour margin
// above low. switchable: the one of them that may be 0 instead (its switched-off value), -1
// when neither.
struct ParamOrder {
    int low;
    int high;
    int switchable;
};

// What the species store keeps of a name, the one rule of the store and of every dialog where a
// species name is typed or arrives: both ends stripped as Species::SetName strips them (blanks,
// '!', '"' and every character that is not printable go), cut to the bytes a record stores and
// stripped again, so that the name is the one a record reads back.
struct SpeciesNameKept {
    LQRSstring stored;          // the name as the store keeps it; empty when nothing of it is kept
    bool endsStripped = false;  // characters other than blanks went at its ends ("Weed!" keeps "Weed")
    bool cut = false;           // longer than a record stores

    // Nothing is kept: the name is refused.
    bool Empty() const { return stored.empty(); }
    // Less is kept than was given, its outer blanks aside: the user is told the stored name first.
    bool Shortened() const { return !Empty() && (endsStripped || cut); }
    // Why less (or nothing) is kept, as a clause ("a stored name has no blank, ..."); two
    // joined by "; " where both hold, empty where the name is kept as given.
    std::string Why() const;
};
SpeciesNameKept KeepSpeciesName(std::string_view name);

class Species {
public:
    // Least distance the dependent ranges keep between a parameter and its bounding neighbour.
    static constexpr float NEIGHBOUR_MARGIN = 0.001f;
    // Value returned by GetParam(name) for a name outside the table and for STRMAX/PETCF.
    static constexpr float NOT_A_PARAM = 3.4028235e38f;
    // Value of STRMAX and PETCF when the species has none of its own.
    static constexpr float SOIL_VALUE_NOT_SET = -1.0f;

    // A species of that name (kept exactly as passed), all 40 values 0 with their default
    // ranges, STRMAX and PETCF not set, not protected, no comment file, no modification date.
    explicit Species(const LQRSstring& name = LQRSstring());
    // Copy. full = true copies everything. full = false makes a new species derived from
    // source: same name and values, no comment file, not protected, modified = now.
    Species(const Species& source, bool full = true);
    // A full copy; self-assignment changes nothing.
    Species& operator=(const Species& source);

    const LQRSstring& GetName() const { return name; }
    // Assigns, then trims both ends with LQRSstring::Strip (a record keeps at most its first
    // bytes: see KeepSpeciesName).
    void SetName(const LQRSstring& newName);

    bool IsProtected() const { return isProtected; }
    void SetProtected(bool value) { isProtected = value; }

    const LQRSstring& GetCommentFile() const { return commentFile; }
    // deleteOld: the current comment file is deleted first (failure ignored; a name that would
    // leave the base directory is never deleted). Then the new name is stripped and one leading
    // backslash removed.
    void SetCommentFile(const LQRSstring& fileName, bool deleteOld);

    const LQRSstring& GetModified() const { return modified; }
    void SetModified(const LQRSstring& text) { modified = text; }
    // modified := the date stamp of now.
    void Touch();

    // Index of a parameter name, ignoring case: 0..39; "TTCD" 28 and "TTCW" 31 (old names);
    // PARAM_SOIL_MODEL (41) for "STRMAX"/"PETCF"; PARAM_NOT_FOUND (40) otherwise.
    static int FindParam(const LQRSstring& paramName);

    // Value of parameter index 0..39 (not checked: callers keep to it).
    float GetParam(int index) const { return param[index].GetValue(); }
    // Value by name; NOT_A_PARAM for unknown names and for STRMAX/PETCF.
    float GetParam(const LQRSstring& paramName) const;

    // min, max := 0 first. False when there is no range (zeroAllowed then untouched).
    // dependent: the bounds tied to neighbouring parameters replace the table's bounds.
    bool GetParamRange(int index, float& minOut, float& maxOut, bool& zeroAllowedOut,
                       bool dependent) const;
    bool GetParamRange(const LQRSstring& paramName, float& minOut, float& maxOut,
                       bool& zeroAllowedOut, bool dependent) const;

    // The ordered pairs whose values the dependent ranges would refuse (a stored species may hold
    // such values: each is read within its own range alone), in table order, each pair once.
    std::vector<ParamOrder> BrokenOrders() const;

    // Stores the value when it lies in the range (dependent ranges unless independent), or
    // when |value| < 1e-7 and zero is accepted. False (nothing stored) otherwise.
    // By name: unknown gives false; STRMAX/PETCF give true and store nothing.
    bool SetParam(int index, float value, bool independent);
    bool SetParam(const LQRSstring& paramName, float value, bool independent);

    // Explicit range. By index: false outside 0..39. By name: false for an unknown name,
    // true without change for STRMAX/PETCF.
    bool SetParamRange(int index, float minValue, float maxValue, bool zeroAllowed);
    bool SetParamRange(const LQRSstring& paramName, float minValue, float maxValue,
                       bool zeroAllowed);

    // Soil-model values: the species' own storage capacity (mm) and evapotranspiration
    // coefficient; -1 means not set. Stored without a range check.
    bool HasSTRMAX() const { return STRMAX.GetValue() != SOIL_VALUE_NOT_SET; }
    float GetSTRMAX() const { return STRMAX.GetValue(); }
    void SetSTRMAX(float value) { STRMAX.SetValue(value); }
    static float GetSTRMAXMin() { return 0.0001f; }
    static float GetSTRMAXMax() { return 200.0f; }
    bool HasPETCF() const { return PETCF.GetValue() != SOIL_VALUE_NOT_SET; }
    float GetPETCF() const { return PETCF.GetValue(); }
    void SetPETCF(float value) { PETCF.SetValue(value); }
    static float GetPETCFMin() { return 0.4f; }
    static float GetPETCFMax() { return 1.5f; }

    // Stress tests: true when the named rate is strictly above 0.
    bool HasTempStress(int sign) const;                          // THCS (-1) / THHS
    bool HasDegreeDayStress(int sign) const;                     // DHCS (-1) / DHHS
    bool HasMoistStress(int sign) const;                         // HDS (-1) / HWS
    bool HasInteractStress(int tempSign, int moistSign) const;   // PCD, PCW, PHD / PHW

    // Loads the 40 default ranges of the table (values unchanged).
    void SetDefaultRanges();

private:
    LQRSstring name;
    bool isProtected = false;
    LQRSstring commentFile;
    LQRSstring modified;
    Parameter param[SPECIES_PARAM_COUNT];
    Parameter STRMAX;
    Parameter PETCF;
};
