// Parameter: one species parameter value with its accepted range.
#include "engine/parameter.h"

// Plain storage for a value and its limits: SetValue never consults the range, so any check
// against it is left to the caller.
Parameter::Parameter() = default;

Parameter::Parameter(const LQRSstring& parameterName) : name(parameterName) {}

bool Parameter::SetValue(float v) {
    value = v;
    return true;
}

void Parameter::GetRange(float& minOut, float& maxOut) const {
    minOut = min;
    maxOut = max;
}

void Parameter::SetRange(float minValue, float maxValue, bool zeroOk) {
    min = minValue;
    max = maxValue;
    zeroAllowed = zeroOk;
    rangeSet = true;
}
