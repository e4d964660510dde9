// Point (data) layers: the results a map shows, one point per location with one or two small
// values, read from a point file, sorted so that big symbols are drawn first, and found again
// under the mouse by their position in the file.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "map/coordinate.h"
#include "map/layer.h"
#include "map/mapobject.h"

class VDPoint : public MapObject {
public:
    VDPoint(Map* map, const Coordinate& position, int value1, int value2);

    void Draw(fw::DC& dc, bool mono) override;
    void Project(Transformation* t) override;

    // Descending by the larger of the two values.
    bool operator<(const VDPoint& other) const;
    // -1 outside the view, else the distance between the device points.
    double Distance(const fw::Point& p) const;

    void SetIndex(int i) { index = i; }
    int Index() const { return index; }
    void SetCoordinate(const Coordinate& c) { position = c; }
    const Coordinate& Position() const { return position; }
    // Places the point on the device directly (the legends draw samples this way).
    void SetScreenPoint(const fw::Point& p) { position.SetScreenPoint(p); }
    int Value1() const { return value1; }
    int Value2() const { return value2; }
    // The radius of the last symbol half or cross drawn.
    int Radius() const { return radius; }

    // The drawing kind of the collection being drawn (0 symbols, 1 text, other: nothing).
    static void SetPointStyle(int style);
    static int PointStyle();

    void DrawCross(fw::DC& dc, const fw::Point& p);
    void DrawSymbol(fw::DC& dc, const fw::Point& p, bool mono);
    void DrawText(fw::DC& dc, const fw::Point& p, bool mono);

private:
    Coordinate position;
    int value1;
    int value2;
    int radius = 0;
    int index = 0;
};

class VDPointColl : public MapObject {
public:
    explicit VDPointColl(Map* map) : MapObject(map) {}

    void SetKind(int k) { kind = k; }
    int Kind() const { return kind; }
    // After every point whose larger value is greater or equal, before the first smaller one.
    void Add(std::unique_ptr<VDPoint> point);
    // Adds every point in one pass; the order is the one that adding them one by one gives.
    void AddAll(std::vector<std::unique_ptr<VDPoint>> added);
    void Draw(fw::DC& dc, bool mono) override;
    void Project(Transformation* t) override;
    // The file position of the nearest visible point closer than the symbol size, or -1.
    int FindPoint(const fw::Point& point) const;

    int Count() const { return static_cast<int>(points.size()); }
    const VDPoint& Point(int i) const { return points[static_cast<std::size_t>(i)]; }
    VDPoint& Point(int i) { return points[static_cast<std::size_t>(i)]; }

private:
    // In drawing order, one after the other in memory.
    std::vector<VDPoint> points;
    int kind = 0;
};

class DataLayer : public Layer {
public:
    // Point files are always in degrees: the map passes radians false.
    DataLayer(Map* map, const std::string& fileName, bool radians);

    bool Read() override;
    void Draw(fw::DC& dc, bool mono) override;
    void Project(Transformation* t) override;
    int FindPoint(const fw::Point& point) override;

    int Kind() const { return kind; }
    // None before the first Read.
    const VDPointColl* Points() const { return points.get(); }
    VDPointColl* Points() { return points.get(); }

private:
    std::unique_ptr<VDPointColl> points;
    int kind = 0;
};
