// TSpecBMPStatic: the picture of the parameter group being edited in the species editor, one of
// the index pictures stretched over the control inside the border of its place-holder.
#pragma once

#include <string>

#include "platform/dialog.h"
#include "platform/window.h"

class TSpecBMPStatic : public fw::Window {
 public:
  // On the place-holder control of the parent dialog's template with that id.
  TSpecBMPStatic(fw::Dialog* parent, int resourceId);

  // Shows picture index 0..11 (indexed like the parameter groups); other indexes are ignored.
  void SetBitmap(int index);
  int GetBitmapIndex() const { return bitmapIndex; }
  // The picture shown for a group index ("" outside 0..11).
  static const char* BitmapName(int index);

  void SetupWindow() override;
  void Paint(fw::DC& dc, bool erase, const fw::Rect& rect) override;
  std::string GetClassName() const override { return "TSpecBMPStatic"; }

 private:
  fw::Dialog* dialog_;
  int placeHolder_;
  int bitmapIndex = 0;
};
