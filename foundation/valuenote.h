// Stored values as the program reads them and as the start-up note names them: one rule for
// every number of the configuration, species and scenario files, and the note's sentence on a
// value that is not used as the file holds it or that its dialog would not accept.
#pragma once

#include <string>
#include <string_view>

// A stored value's text as a note names it: without the blanks around it, a long one cut after
// 40 bytes and marked so.
std::string HeldText(std::string_view held);

// What a stored number's text gives a field. The text's leading number is read, an exponent
// included ("2.5e2" is 250; "12abc" is 12). A value that is no finite number reads as 0, by one
// rule for a text that holds no number ("nan", "inf", a word) and a number too large for the
// field ("1e999"; "1e40" for a field of single precision). An integer field takes the number
// truncated toward zero, saturated at the limits of its 32 bits ("1e10" gives 2147483647).
struct StoredNumber {
    enum class Kind {
        Number,    // a number, or an empty text (a missing value, which reads as 0)
        NoNumber,  // a text that holds no number
        TooLarge,  // a number too large for the field
    };
    Kind kind = Kind::Number;
    double value = 0.0;  // what the field holds
    // True when the text is one number and the field holds it as written (single precision
    // aside): false for "12abc", for a whole-number field given "2.5" or "1e10", and for the
    // two kinds that read as 0.
    bool asWritten = true;
    // True for a whole number beyond 32 bits, held at the nearest limit: outside any range.
    bool atLimit = false;
};
StoredNumber ReadStoredFloat(std::string_view held);
StoredNumber ReadStoredInt(std::string_view held);

// How a note names the range of a value and what the field holds instead of it.
struct NoteWording {
    // What low to high is, after the two numbers.
    std::string_view range = "the range its dialog accepts";
    // What the field holds in place of the value read, as the note names it ("1", "the default
    // layout"), where the reader does not keep read.value (a flag takes 1 for any other number,
    // a species value outside its table keeps the one before); empty where it keeps read.value.
    std::string instead;
    // Nothing takes the value's place: the reader leaves it out ("it is not used").
    bool dropped = false;
};

// The note on a stored value read as read from its text held, empty when none is due: a value
// that is no finite number ("The value 1e999 of RH3to9Ratio is too large a number; 0 is used
// instead, which lies outside 0.5 to 1.2, the range its dialog accepts."), and one outside low
// to high, the range its dialog accepts ("...; it is used as stored.", or the value used where
// the field does not hold it as written). The value is named as the file holds it. where begins
// the sentence (`Species "A": `) or is empty. A value inside its range that reading cuts ("12abc"
// is 12, "2.5" for a whole number 2) is read by that rule and no note is due.
std::string StoredValueNote(const std::string& where, std::string_view held, const std::string& name,
                            const StoredNumber& read, double low, double high, const NoteWording& wording = {});
