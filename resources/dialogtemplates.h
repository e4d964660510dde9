// Short forms for writing dialog templates as data: a control and a dialog of the resources.
#pragma once

#include <utility>
#include <vector>

#include "platform/resourceregistry.h"

namespace resources {

inline fw::ControlTemplate C(int id, fw::ControlKind kind, const char* text, int x, int y, int w,
                             int h, unsigned styles = 0) {
  return fw::ControlTemplate{id, kind, text, styles, x, y, w, h};
}

inline fw::DialogTemplate D(const char* name, const char* caption, const char* font, int w, int h,
                            std::vector<fw::ControlTemplate> controls) {
  fw::DialogTemplate d;
  d.name = name;
  d.caption = caption;
  d.fontName = font;
  d.fontSize = 8;
  d.width = w;
  d.height = h;
  d.controls = std::move(controls);
  return d;
}

}  // namespace resources
