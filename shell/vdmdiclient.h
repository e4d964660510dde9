// VDMDIClient: the main frame's MDI client, which shows the product picture centred in the
// empty client area while no MDI child is open.
#pragma once

#include <string>

#include "platform/mdi.h"

class VDMDIClient : public fw::MdiClient {
 public:
  VDMDIClient();

  // Where the picture goes in a client of that outer size: centred, each offset truncated
  // toward zero (negative when the client is smaller, so the picture is clipped evenly).
  static fw::Point PictureOrigin(int clientWidth, int clientHeight, int pictureWidth, int pictureHeight);
  // The picture of the resources it shows, and its size.
  const std::string& PictureName() const { return Bitmap; }
  fw::Size PictureSize() const { return bitmapSize_; }
  // Whether the picture is drawn now: only while no MDI child is open (a minimised one counts).
  bool ShowsPicture() const;

  void Paint(fw::DC& dc, bool erase, const fw::Rect& rect) override;
  // A size change invalidates the whole client, so the picture is drawn again re-centred.
  void EvSize(int sizeType, const fw::Size& size) override;

 private:
  std::string Bitmap;  // BMP_VELDRIX
  fw::Size bitmapSize_;
};
