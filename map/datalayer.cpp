// Point layers, point collections and data points.
#include "map/datalayer.h"

#include <algorithm>
#include <cmath>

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

void VDPoint::DrawCross(fw::DC& dc, const fw::Point& p) {
    const int r = SymbolSize() / 3;
    radius = r;
    const int ends[4][2] = {{r, r}, {-r, -r}, {r, -r}, {-r, r}};
    for (const auto& e : ends) {
        dc.MoveTo(p.x, p.y);
        dc.LineTo(p.x + e[0], p.y + e[1]);
    }
}

void VDPoint::DrawSymbol(fw::DC& dc, const fw::Point& p, bool mono) {
    value1 = std::min(value1, 100);
    value2 = std::min(value2, 100);
    if (value1 < -1) return;
    const int s = SymbolSize();

    // First value: the right half (or the whole disc when there is no second value).
    const fw::Color red = mono ? fw::Color::Black : fw::Color::LtRed;
    const fw::Pen oldPen = dc.SelectPen(fw::Pen(red));
    const fw::Brush oldBrush =
        dc.SelectBrush(value1 == 100 ? fw::Brush(red, fw::HatchStyle::BDiagonal) : fw::Brush(red));
    const int r1 = RadiusOf(s, value1);
    radius = r1;
    if (value2 < -1) {
        if (value1 > 0) dc.Ellipse(p.x - r1, p.y - r1, p.x + r1, p.y + r1);
        dc.SelectBrush(oldBrush);
        dc.SelectPen(oldPen);
        return;
    }
    if (value1 > 0) dc.Pie(p.x - r1, p.y - r1, p.x + r1, p.y + r1, p.x - 1, p.y + r1, p.x - 1, p.y - r1);
    dc.SelectBrush(oldBrush);

    // Second value: the left half. In mono only a full value gets a brush of its own.
    const fw::Color blue = mono ? fw::Color::Black : fw::Color::LtBlue;
    dc.SelectPen(fw::Pen(blue));
    if (!mono || value2 == 100) {
        dc.SelectBrush(value2 == 100 ? fw::Brush(blue, fw::HatchStyle::FDiagonal) : fw::Brush(blue));
    }
    const int r2 = RadiusOf(s, value2);
    radius = r2;
    if (value2 > 0) dc.Pie(p.x - r2, p.y - r2, p.x + r2, p.y + r2, p.x - 1, p.y - r2, p.x - 1, p.y + r2);
    dc.SelectBrush(oldBrush);
    dc.SelectPen(oldPen);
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
    auto at = std::upper_bound(points.begin(), points.end(), point,
                               [](const std::unique_ptr<VDPoint>& a, const std::unique_ptr<VDPoint>& b) { return *a < *b; });
    points.insert(at, std::move(point));
}

void VDPointColl::AddAll(std::vector<std::unique_ptr<VDPoint>> added) {
    // A stable sort keeps points of an equal value in the order they came, as Add does; one
    // sort instead of an insertion for each point keeps a large map quick to load.
    for (auto& p : added) points.push_back(std::move(p));
    std::stable_sort(points.begin(), points.end(),
                     [](const std::unique_ptr<VDPoint>& a, const std::unique_ptr<VDPoint>& b) { return *a < *b; });
}

void VDPointColl::Draw(fw::DC& dc, bool mono) {
    VDPoint::SetPointStyle(kind);
    // Thousands of symbols of a few sizes and colours: a screen context copies each from a
    // picture drawn once.
    const bool repeated = dc.SetRepeatedFigures(true);
    for (std::size_t i = 0; i < points.size(); ++i) {
        // The points lie in memory in file order and are drawn in size order: asking for a
        // later point early hides most of the wait for it.
        if (i + 8 < points.size()) __builtin_prefetch(points[i + 8].get());
        points[i]->Draw(dc, mono);
    }
    dc.SetRepeatedFigures(repeated);
}

void VDPointColl::Project(Transformation* t) {
    for (auto& p : points) p->Project(t);
}

int VDPointColl::FindPoint(const fw::Point& point) const {
    if (points.empty()) return -1;
    float best = static_cast<float>(points.front()->Distance(point));
    int found = points.front()->Index();
    if (best == -1.0f) {
        best = 30000.0f;
        found = -1;
    }
    for (std::size_t i = 1; i < points.size(); ++i) {
        const float d = static_cast<float>(points[i]->Distance(point));
        if (d != -1.0f && d < best) {
            best = d;
            found = points[i]->Index();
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
