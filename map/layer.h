// The common base of the outline (line) layers and the point (data) layers of a map.
#pragma once

#include <string>

#include "foundation/lqrsstring.h"
#include "platform/dc.h"

class Map;
class Transformation;

class Layer {
public:
    Layer(Map* map, const std::string& fileName, bool radians)
        : map(map), fileName(fileName), radians(radians) {}
    virtual ~Layer() = default;
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    // Reads the file; false when it cannot be opened, with the reason in FailureReason().
    virtual bool Read() = 0;
    virtual void Draw(fw::DC& dc, bool mono) = 0;
    virtual void Project(Transformation* t) = 0;
    // The position in its file of the point under a device point, or -1.
    virtual int FindPoint(const fw::Point& point) = 0;

    LQRSstring FileName() const { return fileName; }
    bool IsRadians() const { return radians; }
    bool operator==(const Layer& other) const { return fileName == other.fileName; }

    // Why the last Read failed, for the user ("the file does not exist"); empty after a read.
    const std::string& FailureReason() const { return failureReason; }

protected:
    Map* map;
    LQRSstring fileName;
    bool radians;
    std::string failureReason;
};
