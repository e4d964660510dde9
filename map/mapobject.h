// The base of everything drawn on a map, with its two steps Project and Draw, and map labels.
#pragma once

#include <string>

#include "foundation/lqrsstring.h"
#include "map/coordinate.h"
#include "platform/dc.h"

class Map;
class Transformation;

// Projected whenever the view, the projection or the window size changed; drawn from the stored
// device points as often as the window is painted. Drawing never projects.
class MapObject {
public:
    explicit MapObject(Map* map) : map(map) {}
    virtual ~MapObject() = default;

    // mono asks for black-and-white output (printing).
    virtual void Draw(fw::DC& dc, bool mono) = 0;
    virtual void Project(Transformation* t) = 0;

    Map* GetMap() const { return map; }
    // The map's symbol size truncated toward zero (1 without a map).
    int SymbolSize() const;

protected:
    Map* map;
};

// A text at a geographic position.
class CKLabel : public MapObject {
public:
    CKLabel(Map* map, const Coordinate& position, const char* text);
    void Draw(fw::DC& dc, bool mono) override;
    // Gives the position the forward transform, as every other map object does.
    void Project(Transformation* t) override;
    const LQRSstring& Text() const { return text; }
    const Coordinate& Position() const { return position; }

private:
    LQRSstring text;
    Coordinate position;
};
