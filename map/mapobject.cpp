// Map objects and labels.
#include "map/mapobject.h"

#include "map/map.h"
#include "map/transformation.h"

// Stores a label's projected device point and later draws its text from it, sizing and placing the
// text by the map's symbol size.
int MapObject::SymbolSize() const {
    return map ? static_cast<int>(map->SymbolSize()) : 1;
}

CKLabel::CKLabel(Map* map, const Coordinate& position, const char* text)
    : MapObject(map), text(text), position(position) {}

void CKLabel::Project(Transformation* t) {
    if (t) position.SetScreenPoint(t->Forward(position));
}

void CKLabel::Draw(fw::DC& dc, bool) {
    const int s = SymbolSize();
    fw::Font font("Arial", static_cast<int>(1.5 * s));
    font.charSet = fw::FontCharSet::Default;
    const fw::Color oldColor = dc.SetTextColor(fw::Color::Black);
    const fw::BkMode oldMode = dc.SetBkMode(fw::BkMode::Transparent);
    const fw::Font oldFont = dc.SelectFont(font);
    const fw::Point p = position.ScreenPoint();
    // The offset follows the symbol size like the font does: with s = 10 the font gets 15 and the
    // text moves up by 7, both truncated.
    dc.TextOut(p.x, p.y - static_cast<int>(0.75 * s), text);
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldColor);
    dc.SelectFont(oldFont);
}
