// Outline layers: a file of polylines (coasts, borders) read into a CKOutline of CKLines,
// projected through the display's transformation and drawn with one pen.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "map/coordinate.h"
#include "map/layer.h"
#include "map/mapobject.h"

class RegularFileBlocks;

struct LineStyle {
    int penStyle = 0;                    // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot
    fw::Color color = fw::Color::Black;
};

// One polyline; it owns its points.
class CKLine : public MapObject {
public:
    CKLine(Map* map, std::vector<Coordinate> points, const LineStyle& style);
    void Draw(fw::DC& dc, bool mono) override;
    void Project(Transformation* t) override;
    const std::vector<Coordinate>& Points() const { return points; }
    const LineStyle& Style() const { return style; }

private:
    std::vector<Coordinate> points;
    LineStyle style;
};

// The lines of one outline file, in file order.
class CKOutline : public MapObject {
public:
    explicit CKOutline(Map* map) : MapObject(map) {}
    void Add(std::unique_ptr<CKLine> line) { lines.push_back(std::move(line)); }
    void Draw(fw::DC& dc, bool mono) override;
    void Project(Transformation* t) override;
    int LineCount() const { return static_cast<int>(lines.size()); }
    const CKLine& Line(int i) const { return *lines[static_cast<std::size_t>(i)]; }
    // Points of all lines together.
    long PointCount() const;

private:
    std::vector<std::unique_ptr<CKLine>> lines;
};

// The largest outline file that is read on a computer of that much memory: the bound of its
// kind, lowered to what the memory holds with the file read whole and the most points a file of
// that size can make, each kept in sizeof(Coordinate) bytes (a binary point takes 16 bytes of
// the file, a text one at least 4: "0 0" and a separator).
std::uintmax_t OutlineFileBound(bool binary, std::uintmax_t memoryBytes);
// The same for this computer's physical memory.
std::uintmax_t OutlineFileBound(bool binary);

class LineLayer : public Layer {
public:
    LineLayer(Map* map, const std::string& fileName, bool binary, const LineStyle& style, bool radians);

    bool Read() override;
    void Draw(fw::DC& dc, bool mono) override;
    void Project(Transformation* t) override;
    int FindPoint(const fw::Point&) override { return -1; }

    // The file's coordinate pairs, ended per line by a latitude outside -90..90; lines that
    // step across the 180th meridian are cut there. Reads the lines the count at the file's
    // start announces (the pieces of a cut line do not count against it), nothing after them,
    // and stops at the file's end.
    bool ReadBinary();
    // Numbered lines of text: a header "id n", then n points, up to three pairs per line.
    bool ReadAscii();

    bool IsBinary() const { return binary; }
    const LineStyle& Style() const { return style; }
    // None before the first Read.
    const CKOutline* Outline() const { return outline.get(); }

private:
    void AddLine(std::vector<Coordinate>& points);
    // The file opened to be read in blocks, refused above OutlineFileBound with the reason kept.
    bool OpenOutlineFile(bool binaryFile, RegularFileBlocks& file);
    // A read that failed: the outline emptied and the reason kept (a bound the memory set named
    // as such); answers false.
    bool Failed(std::uintmax_t bound, std::string reason);
    // A note to the map when the outline read holds no point, with why where it is known.
    void NoteWithoutLines(const char* why);

    bool binary;
    LineStyle style;
    std::unique_ptr<CKOutline> outline;
};
