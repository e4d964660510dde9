// The three map legends: species (title and one or two species names with symbol samples),
// symbol classes (a sample point and a label per class) and scale (keeps a value, draws nothing).
#pragma once

#include <string>
#include <vector>

#include "foundation/lqrsstring.h"
#include "map/coordinate.h"
#include "map/mapobject.h"

class CKLegend : public MapObject {
public:
    CKLegend(Map* map, const Coordinate& position) : MapObject(map), position(position) {}

    // Legends are not projected: the display places them at the screen point of Position().
    void Draw(fw::DC&, bool) override {}
    void Project(Transformation*) override {}

    // Draws at the screen point; position moves down the rows as the legend is drawn.
    virtual void Draw(fw::DC& dc, bool mono, fw::Point& position) = 0;
    // rect comes in empty at the screen position and grows to the legend's frame.
    virtual void Measure(fw::Rect& rect, fw::DC& dc) = 0;
    // The frame around the legend, filled with the context's brush.
    void DrawFrame(fw::DC& dc, bool mono, const fw::Point& position);

    const Coordinate& Position() const { return position; }

protected:
    // The bold legend font, cell height 1.5 s.
    fw::Font LegendFont() const;

    Coordinate position;
};

class CKSpeciesLegend : public CKLegend {
public:
    CKSpeciesLegend(Map* map, const Coordinate& position, const std::string& title,
                    const std::string& firstName, const std::string& secondName);
    using CKLegend::Draw;
    void Draw(fw::DC& dc, bool mono, fw::Point& position) override;
    void Measure(fw::Rect& rect, fw::DC& dc) override;

    const LQRSstring& Title() const { return title; }
    const LQRSstring& FirstName() const { return firstName; }
    const LQRSstring& SecondName() const { return secondName; }

private:
    LQRSstring firstName;
    LQRSstring secondName;
    LQRSstring title;
};

class CKSymbolLegend : public CKLegend {
public:
    CKSymbolLegend(Map* map, const Coordinate& position, const std::vector<int>& values,
                   const std::vector<LQRSstring>& labels);
    using CKLegend::Draw;
    void Draw(fw::DC& dc, bool mono, fw::Point& position) override;
    void Measure(fw::Rect& rect, fw::DC& dc) override;

    int ClassCount() const { return static_cast<int>(values.size()); }
    const std::vector<int>& Values() const { return values; }
    const std::vector<LQRSstring>& Labels() const { return labels; }

private:
    std::vector<int> values;
    std::vector<LQRSstring> labels;
};

class CKScaleLegend : public CKLegend {
public:
    CKScaleLegend(Map* map, const Coordinate& position, int upperValue)
        : CKLegend(map, position), upperValue(upperValue) {}
    using CKLegend::Draw;
    void Draw(fw::DC&, bool, fw::Point&) override {}
    void Measure(fw::Rect&, fw::DC&) override {}
    int UpperValue() const { return upperValue; }

private:
    int upperValue;
};
