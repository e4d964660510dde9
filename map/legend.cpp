// Map legends: measuring their frames and drawing them.
#include "map/legend.h"

#include <algorithm>

#include "map/datalayer.h"

namespace {

// y + f * s, truncated toward zero.
int Down(int y, double f, int s) { return static_cast<int>(y + f * s); }

} // namespace

// The height is cut to whole pixels, so a symbol size of 5 gives 7. Measuring and drawing both
// take their font from here, which keeps the frame matched to the text.
fw::Font CKLegend::LegendFont() const {
    fw::Font font;
    font.height = static_cast<int>(1.5 * SymbolSize());
    font.weight = fw::FontWeight::Bold;
    font.charSet = fw::FontCharSet::Ansi;
    font.pitchAndFamily = fw::FontPitch::Variable | fw::FontFamily::Roman;
    return font;
}

// The frame's extent comes from the subclass through Measure, working on a copy of the point, so
// the caller's position stays put. The rectangle is filled, so it has to be drawn before the
// legend's contents or it would cover them.
void CKLegend::DrawFrame(fw::DC& dc, bool mono, const fw::Point& at) {
    const fw::Pen oldPen = dc.SelectPen(fw::Pen(mono ? fw::Color::Black : fw::Color::LtRed));
    fw::Rect rect{at.x, at.y, at.x, at.y};
    Measure(rect, dc);
    dc.Rectangle(rect);
    dc.SelectPen(oldPen);
}

// ---------------------------------------------------------------------------------------------
// Species legend

CKSpeciesLegend::CKSpeciesLegend(Map* map, const Coordinate& position, const std::string& title,
                                 const std::string& firstName, const std::string& secondName)
    : CKLegend(map, position), firstName(firstName), secondName(secondName), title(title) {}

void CKSpeciesLegend::Measure(fw::Rect& rect, fw::DC& dc) {
    const int s = SymbolSize();
    // Text extents depend on the selected font, and DrawFrame calls this before Draw has selected
    // the legend font.
    const fw::Font oldFont = dc.SelectFont(LegendFont());
    rect.top -= s;
    if (!firstName.empty()) {
        rect.left -= 2 * s;
        // With s = 10 and the legend at y = 100, top is 90 and bottom 145 for one name, or 170 for
        // two, one row of 2.5 s more.
        rect.bottom = static_cast<int>(rect.top + 5.5 * s + (secondName.empty() ? 0.0 : 2.5 * s));
        const int first = dc.GetTextExtent(firstName).cx;
        const int second = secondName.empty() ? 0 : dc.GetTextExtent(secondName).cx;
        // Names start 4 s from the left edge, past the column for the samples; the fifth s is the
        // right margin.
        rect.right = rect.left + 5 * s + std::max(first, second);
    } else {
        // A title alone needs no sample column, so the margin is s on either side of the text.
        rect.left -= s;
        const fw::Size extent = dc.GetTextExtent(title);
        rect.bottom = rect.top + s + extent.cy;
        rect.right = rect.left + 2 * s + extent.cx;
    }
    dc.SelectFont(oldFont);
}

void CKSpeciesLegend::Draw(fw::DC& dc, bool mono, fw::Point& at) {
    const int s = SymbolSize();
    const fw::Color oldColor = dc.SetTextColor(fw::Color::Black);
    const fw::BkMode oldMode = dc.SetBkMode(fw::BkMode::Transparent);
    DrawFrame(dc, mono, at);
    const fw::Pen oldPen = dc.SelectPen(fw::Pen(fw::Color::Black));
    const fw::Font oldFont = dc.SelectFont(LegendFont());
    // Read only after DrawFrame, which fills with the brush the caller left selected; the samples
    // go back to this one.
    const fw::Brush oldBrush = dc.GetBrush();
    int x = at.x;
    int y = at.y;
    dc.TextOut(x, y - s, title);
    y = Down(y, 2.5, s);

    if (!secondName.empty()) {
        // First species: the right half of a disc, solid above and hatched below.
        const fw::Color red = mono ? fw::Color::Black : fw::Color::LtRed;
        fw::Pen halfPen = dc.SelectPen(fw::Pen(red));
        dc.SelectBrush(fw::Brush(red));
        // The last two points pick the quarter of the disc: here from due right to the top.
        dc.Pie(x - s, y - s, x + s, y + s, x + s - 1, y, x - 1, y - s);
        dc.SelectBrush(oldBrush);
        dc.SelectBrush(fw::Brush(red, fw::HatchStyle::BDiagonal));
        dc.Pie(x - s, y - s, x + s, y + s, x - 1, y + s, x + s - 1, y);
        dc.SelectBrush(oldBrush);
        dc.SelectPen(halfPen);

        // Second species one row lower: the left half; in mono without a solid brush of its own.
        const fw::Color blue = mono ? fw::Color::Black : fw::Color::LtBlue;
        halfPen = dc.SelectPen(fw::Pen(blue));
        y = Down(y, 2.5, s);
        // In mono both species are black, so this quarter keeps the caller's brush and tells the
        // second species from the first.
        if (!mono) dc.SelectBrush(fw::Brush(blue));
        dc.Pie(x - s, y - s, x + s, y + s, x - 1, y - s, x - s - 1, y);
        dc.SelectBrush(oldBrush);
        dc.SelectBrush(fw::Brush(blue, fw::HatchStyle::FDiagonal));
        dc.Pie(x - s, y - s, x + s, y + s, x - s - 1, y, x - 1, y + s);
        dc.SelectBrush(oldBrush);
        dc.SelectPen(halfPen);
        // Back up to the first species' row, since the names are written after both samples: with
        // s = 10, from 150 to 125.
        y = Down(y, -2.5, s);
    }
    if (!firstName.empty()) {
        // Clears the sample's radius s and leaves a gap of s; a single name is indented too,
        // although it has no sample.
        x += 2 * s;
        dc.TextOut(x, y - s, firstName);
    }
    y = Down(y, 2.5, s);
    if (!secondName.empty()) dc.TextOut(x, y - s, secondName);
    // The row advances even without names, so from y = 100 with s = 10 the caller gets 150 back; x
    // has moved by 2 s only if there is a first name.
    at = fw::Point{x, y};

    dc.SetTextColor(oldColor);
    dc.SetBkMode(oldMode);
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
    dc.SelectFont(oldFont);
}

// ---------------------------------------------------------------------------------------------
// Symbol legend

CKSymbolLegend::CKSymbolLegend(Map* map, const Coordinate& position, const std::vector<int>& values,
                               const std::vector<LQRSstring>& labels)
    : CKLegend(map, position), values(values), labels(labels) {
    // One label per value: missing ones become empty and surplus ones are dropped, so Draw can
    // index both lists alike and Measure sees only labels that are drawn.
    this->labels.resize(this->values.size());
}

void CKSymbolLegend::Measure(fw::Rect& rect, fw::DC& dc) {
    const int s = SymbolSize();
    const fw::Font oldFont = dc.SelectFont(LegendFont());
    rect.top -= 2 * s;
    rect.left -= 2 * s;
    // Three classes with s = 10 at y = 100 give top 80 and bottom 80 + 75 + 15 = 170, around rows
    // at 100, 125 and 150.
    rect.bottom = static_cast<int>(rect.top + s * (ClassCount() * 2.5) + 1.5 * s);
    int widest = 0;
    for (const LQRSstring& label : labels) widest = std::max(widest, dc.GetTextExtent(label).cx);
    rect.right = rect.left + 5 * s + widest;
    dc.SelectFont(oldFont);
}

void CKSymbolLegend::Draw(fw::DC& dc, bool mono, fw::Point& at) {
    const int s = SymbolSize();
    const fw::Color oldColor = dc.SetTextColor(fw::Color::Black);
    const fw::BkMode oldMode = dc.SetBkMode(fw::BkMode::Transparent);
    DrawFrame(dc, mono, at);
    const fw::Font oldFont = dc.SelectFont(LegendFont());
    // Kept once before the loop, which selects a new pen and brush for each class without putting
    // the old ones back.
    const fw::Pen oldPen = dc.GetPen();
    const fw::Brush oldBrush = dc.GetBrush();
    int y = at.y;
    for (int i = 0; i < ClassCount(); ++i) {
        const int value = values[static_cast<std::size_t>(i)];
        // Class value 0 stays black in colour output as well.
        const fw::Color color = (value == 0 || mono) ? fw::Color::Black : fw::Color::LtRed;
        dc.SelectPen(fw::Pen(color));
        dc.SelectBrush(fw::Brush(color));
        VDPoint sample(map, Coordinate(), value, -2);
        // The sample is placed directly in device units; its default coordinate is never projected
        // here.
        sample.SetScreenPoint(fw::Point{at.x, y});
        sample.Draw(dc, mono);
        dc.TextOut(at.x + 2 * s, y - s, labels[static_cast<std::size_t>(i)]);
        // Truncated at every row: with s = 5, rows starting at 100 fall at 112 and 124.
        y = Down(y, 2.5, s);
    }
    // Ends one row below the last class; x is left as it came, and with no classes y is too.
    at.y = y;
    dc.SetTextColor(oldColor);
    dc.SetBkMode(oldMode);
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
    dc.SelectFont(oldFont);
}
