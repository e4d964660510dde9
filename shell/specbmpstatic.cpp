// TSpecBMPStatic: the group picture of the species editor.
#include "shell/specbmpstatic.h"

#include "resources/indexpictures.h"
#include "shell/progressdialogs.h"

namespace {

constexpr int kPictureCount = 12;

}  // namespace

const char* TSpecBMPStatic::BitmapName(int index) {
  // Indexes 2 and 8 to 11 share one picture.
  static const char* const names[kPictureCount] = {"BMP_TI",    "BMP_MI",    "BMP_SMILE", "BMP_LI",
                                                   "BMP_CS",    "BMP_HS",    "BMP_DS",    "BMP_WS",
                                                   "BMP_SMILE", "BMP_SMILE", "BMP_SMILE", "BMP_SMILE"};
  return index >= 0 && index < kPictureCount ? names[index] : "";
}

TSpecBMPStatic::TSpecBMPStatic(fw::Dialog* parent, int resourceId)
    : fw::Window(parent), dialog_(parent), placeHolder_(resourceId) {
  SetId(resourceId);
  SetBitmap(0);
}

void TSpecBMPStatic::SetupWindow() {
  fw::Window::SetupWindow();
  // The place-holder draws the one-pixel border; the picture fills what lies inside it.
  PlaceOnControl(*dialog_, *this, placeHolder_);
  fw::Rect outer = GetWindowRect();
  fw::Point topLeft = dialog_->ScreenToClient(fw::Point{outer.left, outer.top});
  // The screen position was turned into the dialog's client coordinates because a child is moved
  // relative to its parent. A place-holder of 100 by 80 at (10, 20) gives a picture from (11, 21)
  // to (109, 99), so 98 by 78.
  MoveWindow(fw::Rect{topLeft.x + 1, topLeft.y + 1, topLeft.x + outer.Width() - 1, topLeft.y + outer.Height() - 1});
  Show(true);
}

void TSpecBMPStatic::SetBitmap(int index) {
  // An index outside the table leaves the previous picture showing, so Paint always has a valid
  // name to draw.
  if (index < 0 || index >= kPictureCount) return;
  bitmapIndex = index;
  Invalidate(true);
}

void TSpecBMPStatic::Paint(fw::DC& dc, bool, const fw::Rect&) {
  const fw::Rect client = GetClientRect();
  // Anisotropic mode scales each axis separately: a square of IndexPictureSize units covers the
  // whole client area, even when that is not square.
  dc.SetMapMode(fw::MapMode::Anisotropic);
  dc.SetWindowExt(resources::IndexPictureSize, resources::IndexPictureSize);
  dc.SetViewportExt(client.Width(), client.Height());
  resources::DrawIndexPicture(BitmapName(bitmapIndex), dc);
}
