// The pictures of the species editor's parameter groups (BMP_TI, BMP_MI, BMP_LI, BMP_CS,
// BMP_HS, BMP_DS, BMP_WS, BMP_SMILE): small diagrams of how each index responds, drawn through
// fw::DC on a square of IndexPictureSize logical units, so they can be stretched to any box.
#pragma once

#include <string>

#include "platform/dc.h"

namespace resources {

constexpr int IndexPictureSize = 126;

// Draws the picture of that name on the square 0..IndexPictureSize; false (nothing drawn) for
// a name that is not an index picture.
bool DrawIndexPicture(const std::string& name, fw::DC& dc);

}  // namespace resources
