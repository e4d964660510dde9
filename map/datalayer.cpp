// Point layers, point collections and data points.
#include "map/datalayer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "foundation/numbertext.h"
#include "map/map.h"
#include "map/pointfile.h"
#include "map/transformation.h"

namespace {

int pointStyle = 0;

// The smallest integer not below s * value / 100, in integers so that whole products stay whole.
int RadiusOf(int s, int value) {
    const long product = static_cast<long>(s) * value;
    return static_cast<int>(product >= 0 ? (product + 99) / 100 : product / 100);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// VDPoint

VDPoint::VDPoint(Map* map, const Coordinate& position, int value1, int value2)
    : MapObject(map), position(position), value1(value1), value2(value2) {}

void VDPoint::SetPointStyle(int style) { pointStyle = style; }
int VDPoint::PointStyle() { return pointStyle; }

bool VDPoint::operator<(const VDPoint& other) const {
    return std::max(value1, value2) > std::max(other.value1, other.value2);
}

double VDPoint::Distance(const fw::Point& p) const {
    const fw::Point& s = position.ScreenPoint();
    if (IsOutsideView(s)) return -1.0;
    const double dx = static_cast<double>(s.x) - p.x;
    const double dy = static_cast<double>(s.y) - p.y;
    return std::sqrt(dx * dx + dy * dy);
}

void VDPoint::Project(Transformation* t) {
    if (t) position.SetScreenPoint(t->Forward(position));
}

void VDPoint::Draw(fw::DC& dc, bool mono) {
    const fw::Point p = position.ScreenPoint();
    if (IsOutsideView(p)) return;
    switch (pointStyle) {
    case 0:
        if (value1 == 0 && (value2 == 0 || value2 == -2)) {
            DrawCross(dc, p);
        } else {
            DrawSymbol(dc, p, mono);
        }
        break;
    case 1:
        DrawText(dc, p, mono);
        break;
    default:
        break;
    }
}

namespace {

// The keys of the repeated figures points draw: a cross by its arm, a symbol by the radius of
// each half that is drawn (0: not drawn), whether it is full (hatched), one value or two, and
// mono. Nothing else of a point changes what it draws with the same tools.
std::uint64_t CrossKey(int arm) { return std::uint64_t{1} << 62 | static_cast<std::uint32_t>(arm); }

std::uint64_t SymbolKey(int r1, bool full1, int r2, bool full2, bool oneValue, bool mono) {
    return std::uint64_t{2} << 62 | std::uint64_t{oneValue} << 61 | std::uint64_t{mono} << 60 |
           std::uint64_t{full1} << 59 | std::uint64_t{full2} << 58 |
           static_cast<std::uint64_t>(static_cast<std::uint32_t>(r1) & 0xFFFFFFu) << 24 |
           (static_cast<std::uint32_t>(r2) & 0xFFFFFFu);
}

}  // namespace

void VDPoint::DrawCross(fw::DC& dc, const fw::Point& p) {
    const int r = SymbolSize() / 3;
    radius = r;
    // Four strokes with the context's pen, repeated at every point of no value.
    const int reach = r + std::max(1, dc.GetPen().width) + 1;
    dc.DrawRepeated(CrossKey(r), p, reach, [&p, r](fw::DC& d) {
        const int ends[4][2] = {{r, r}, {-r, -r}, {r, -r}, {-r, r}};
        for (const auto& e : ends) {
            d.MoveTo(p.x, p.y);
            d.LineTo(p.x + e[0], p.y + e[1]);
        }
    });
    // Where the last stroke leaves the current position, also when the strokes were copied.
    dc.MoveTo(p.x - r, p.y + r);
}

void VDPoint::DrawSymbol(fw::DC& dc, const fw::Point& p, bool mono) {
    value1 = std::min(value1, 100);
    value2 = std::min(value2, 100);
    if (value1 < -1) return;
    const int s = SymbolSize();
    const bool oneValue = value2 < -1;
    const int r1 = RadiusOf(s, value1);
    const int r2 = oneValue ? 0 : RadiusOf(s, value2);
    radius = oneValue ? r1 : r2;
    const bool first = value1 > 0;
    const bool second = !oneValue && value2 > 0;
    if (!first && !second) return;
    const bool full1 = value1 == 100;
    const bool full2 = value2 == 100;
    const std::uint64_t key = SymbolKey(first ? r1 : 0, full1, second ? r2 : 0, full2, oneValue, mono);
    dc.DrawRepeated(key, p, std::max(r1, r2) + 2, [&](fw::DC& d) {
        // First value: the right half (or the whole disc when there is no second value).
        const fw::Color red = mono ? fw::Color::Black : fw::Color::LtRed;
        const fw::Pen oldPen = d.SelectPen(fw::Pen(red));
        const fw::Brush oldBrush = d.SelectBrush(full1 ? fw::Brush(red, fw::HatchStyle::BDiagonal) : fw::Brush(red));
        if (oneValue) {
            d.Ellipse(p.x - r1, p.y - r1, p.x + r1, p.y + r1);
            d.SelectBrush(oldBrush);
            d.SelectPen(oldPen);
            return;
        }
        if (first) d.Pie(p.x - r1, p.y - r1, p.x + r1, p.y + r1, p.x - 1, p.y + r1, p.x - 1, p.y - r1);
        d.SelectBrush(oldBrush);

        // Second value: the left half. In mono only a full value gets a brush of its own.
        const fw::Color blue = mono ? fw::Color::Black : fw::Color::LtBlue;
        d.SelectPen(fw::Pen(blue));
        if (!mono || full2) d.SelectBrush(full2 ? fw::Brush(blue, fw::HatchStyle::FDiagonal) : fw::Brush(blue));
        if (second) d.Pie(p.x - r2, p.y - r2, p.x + r2, p.y + r2, p.x - 1, p.y - r2, p.x - 1, p.y + r2);
        d.SelectBrush(oldBrush);
        d.SelectPen(oldPen);
    });
}

void VDPoint::DrawText(fw::DC& dc, const fw::Point& p, bool mono) {
    const int s = SymbolSize();
    fw::Font font("Arial", s);
    font.charSet = fw::FontCharSet::Default;
    const fw::Font oldFont = dc.SelectFont(font);
    // The positions below are left edges, so the text is aligned left: centre alignment on top
    // of them would move every label half its width to the left of its point.
    const unsigned oldAlign = dc.SetTextAlign(fw::TextAlign::Left | fw::TextAlign::Top);
    const fw::BkMode oldMode = dc.SetBkMode(fw::BkMode::Transparent);
    const bool two = value2 >= 0 && value2 <= 100;
    const int y = p.y - s / 2;
    fw::Color oldColor;
    if (mono) {
        oldColor = dc.SetTextColor(fw::Color::Black);
        const std::string text = two ? FormatInt(value1) + "/" + FormatInt(value2) : FormatInt(value1);
        dc.TextOut(p.x - dc.GetTextExtent(text).cx / 2, y, text);
    } else if (two) {
        const std::string first = FormatInt(value1);
        const std::string second = FormatInt(value2);
        const int w1 = dc.GetTextExtent(first).cx;
        const int w2 = dc.GetTextExtent(second).cx;
        const int wb = dc.GetTextExtent(" ").cx;
        const int x0 = p.x - (w1 + w2 + wb) / 2;
        oldColor = dc.SetTextColor(fw::Color::LtRed);
        dc.TextOut(x0, y, first);
        dc.SetTextColor(fw::Color::Black);
        dc.TextOut(x0 + w1, y, " ");
        dc.SetTextColor(fw::Color::LtBlue);
        dc.TextOut(x0 + w1 + wb, y, second);
    } else {
        oldColor = dc.SetTextColor(fw::Color::LtRed);
        const std::string text = FormatInt(value1);
        dc.TextOut(p.x - dc.GetTextExtent(text).cx / 2, y, text);
    }
    dc.SetTextAlign(oldAlign);
    dc.SetTextColor(oldColor);
    dc.SetBkMode(oldMode);
    dc.SelectFont(oldFont);
}

// ---------------------------------------------------------------------------------------------
// VDPointColl

void VDPointColl::Add(std::unique_ptr<VDPoint> point) {
    // First point that the new one sorts before (its larger value is smaller).
    auto at = std::upper_bound(points.begin(), points.end(), *point,
                               [](const VDPoint& a, const VDPoint& b) { return a < b; });
    points.insert(at, std::move(*point));
}

void VDPointColl::AddAll(std::vector<std::unique_ptr<VDPoint>> added) {
    // A stable sort keeps points of an equal value in the order they came, as Add does; one
    // sort instead of an insertion for each point keeps a large map quick to load.
    points.reserve(points.size() + added.size());
    for (auto& p : added) points.push_back(std::move(*p));
    std::stable_sort(points.begin(), points.end(), [](const VDPoint& a, const VDPoint& b) { return a < b; });
}

void VDPointColl::Draw(fw::DC& dc, bool mono) {
    VDPoint::SetPointStyle(kind);
    // Thousands of symbols of a few sizes and colours: a screen context copies each from a
    // picture drawn once.
    const bool repeated = dc.SetRepeatedFigures(true);
    for (VDPoint& p : points) p.Draw(dc, mono);
    dc.SetRepeatedFigures(repeated);
}

void VDPointColl::Project(Transformation* t) {
    for (VDPoint& p : points) p.Project(t);
}

int VDPointColl::FindPoint(const fw::Point& point) const {
    if (points.empty()) return -1;
    float best = static_cast<float>(points.front().Distance(point));
    int found = points.front().Index();
    if (best == -1.0f) {
        best = 30000.0f;
        found = -1;
    }
    for (std::size_t i = 1; i < points.size(); ++i) {
        const float d = static_cast<float>(points[i].Distance(point));
        if (d != -1.0f && d < best) {
            best = d;
            found = points[i].Index();
        }
    }
    return static_cast<double>(best) < static_cast<double>(SymbolSize()) ? found : -1;
}

// ---------------------------------------------------------------------------------------------
// DataLayer

DataLayer::DataLayer(Map* map, const std::string& fileName, bool radians) : Layer(map, fileName, radians) {}

bool DataLayer::Read() {
    points = std::make_unique<VDPointColl>(map);
    PointFile file;
    const PointFileStatus status = ReadPointFile(fileName, file, &failureReason);
    if (status == PointFileStatus::NotOpened) return false;
    failureReason.clear();
    if (file.hasHeader) {
        kind = file.kind;
        points->SetKind(kind);
        if (map) {
            map->MakeSpeciesLegend(file.title, file.firstName, file.secondName);
            if (kind != 1 && !file.classes.empty()) map->MakeSymbolLegend(file.classes);
        }
    }
    std::vector<std::unique_ptr<VDPoint>> read;
    read.reserve(file.points.size());
    for (std::size_t i = 0; i < file.points.size(); ++i) {
        const PointRecord& r = file.points[i];
        auto p = std::make_unique<VDPoint>(map, Coordinate(r.latitude, r.longitude, radians), r.value1, r.value2);
        p->SetIndex(static_cast<int>(i));
        read.push_back(std::move(p));
    }
    points->AddAll(std::move(read));
    if (status == PointFileStatus::Truncated && map) {
        std::string note = "The point file ";
        note += fileName;
        note += " ends early; ";
        note += FormatInt(static_cast<long long>(file.points.size()));
        note += " points were read.";
        map->AddNote(note);
    }
    return true;
}

void DataLayer::Draw(fw::DC& dc, bool mono) {
    if (points) points->Draw(dc, mono);
}

void DataLayer::Project(Transformation* t) {
    if (points) points->Project(t);
}

int DataLayer::FindPoint(const fw::Point& point) { return points ? points->FindPoint(point) : -1; }
