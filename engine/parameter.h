// Parameter: one species parameter value with its accepted range and zero rule.
#pragma once

#include "foundation/lqrsstring.h"

class Parameter {
public:
    // No name, no range, zero not accepted, value 0.
    Parameter();
    // A named value; the range is not set.
    explicit Parameter(const LQRSstring& name);

    const LQRSstring& GetName() const { return name; }

    float GetValue() const { return value; }
    // Stores the value without any check; always true.
    bool SetValue(float v);

    // The accepted range, inclusive; meaningful only when HasRange().
    void GetRange(float& minOut, float& maxOut) const;
    // Sets min, max and the zero rule, and marks the range as set.
    void SetRange(float minValue, float maxValue, bool zeroAllowed);
    bool HasRange() const { return rangeSet; }
    // The value 0 is accepted even outside min..max (the model treats it as switched off).
    bool IsZeroAllowed() const { return zeroAllowed; }

private:
    LQRSstring name;
    float value = 0.0f;
    float min = 0.0f;
    float max = 0.0f;
    bool rangeSet = false;
    bool zeroAllowed = false;
};
