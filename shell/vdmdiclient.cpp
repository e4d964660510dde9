// The MDI client of the main frame and its product picture.
#include "shell/vdmdiclient.h"

#include "platform/resourceregistry.h"

VDMDIClient::VDMDIClient() : Bitmap("BMP_VELDRIX"), bitmapSize_(fw::ResourceRegistry::Instance().PictureSize(Bitmap)) {}

fw::Point VDMDIClient::PictureOrigin(int clientWidth, int clientHeight, int pictureWidth, int pictureHeight) {
  return fw::Point{(clientWidth - pictureWidth) / 2, (clientHeight - pictureHeight) / 2};
}

bool VDMDIClient::ShowsPicture() const { return MdiChildren().empty(); }

// Every paint of the whole client draws the whole picture, so it appears in one piece and
// re-centred; a partial paint (the last child closed, a corner uncovered) would show only that
// piece of it, so it asks for a paint of the whole client as well.
void VDMDIClient::Paint(fw::DC& dc, bool, const fw::Rect& rect) {
  if (!ShowsPicture() || bitmapSize_.cx <= 0 || bitmapSize_.cy <= 0) return;
  const fw::Rect client = GetClientRect();
  if (rect != client) Invalidate();
  const fw::Rect outer = GetWindowRect();
  const fw::Point origin = PictureOrigin(outer.Width(), outer.Height(), bitmapSize_.cx, bitmapSize_.cy);
  dc.DrawPicture(Bitmap, fw::Rect{origin.x, origin.y, origin.x + bitmapSize_.cx, origin.y + bitmapSize_.cy});
}

void VDMDIClient::EvSize(int sizeType, const fw::Size& size) {
  fw::MdiClient::EvSize(sizeType, size);
  Invalidate();
}
