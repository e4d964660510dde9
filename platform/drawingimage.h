// Drawings made in memory: a picture of a given size drawn through fw::DC, and the same put on
// the clipboard, for windows that keep no Qt types of their own.
#pragma once

#include <functional>

#include "platform/dc.h"

namespace fw {

// A picture of size pixels (at 96 dots per inch), filled with the background colour, then drawn
// by draw through a painter context. An empty size gives a null picture and draws nothing.
Bitmap DrawToBitmap(Size size, Color background, const std::function<void(DC&)>& draw);

// The same picture put on the clipboard; false (and nothing put) for an empty size.
bool CopyDrawingToClipboard(Size size, Color background, const std::function<void(DC&)>& draw);

}  // namespace fw
