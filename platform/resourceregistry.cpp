// The process-wide table of dialog templates, menus, strings and pictures.
#include "platform/resourceregistry.h"

#include <QImage>

#include "platform/qtpainterdc.h"

namespace fw {

// Keeps the program's resources in maps keyed by name or number. Adding under a key that exists
// replaces the earlier entry, and a lookup that fails gives null or an empty value. Dialogs and
// menus are handed out as pointers into the maps; adding other names leaves these valid, while
// adding the same name again changes the object behind them. Pictures are registered as functions:
// LoadPicture runs one on the first request and keeps the result, and PictureSize and LoadBitmap
// go through it, so they too can set off that first making.
const ControlTemplate* DialogTemplate::FindControl(int id) const {
  for (const ControlTemplate& control : controls)
    if (control.id == id) return &control;
  return nullptr;
}

ResourceRegistry& ResourceRegistry::Instance() {
  static ResourceRegistry registry;
  return registry;
}

void ResourceRegistry::AddDialog(DialogTemplate dialog) {
  std::string name = dialog.name;
  dialogs_[name] = std::move(dialog);
}

const DialogTemplate* ResourceRegistry::FindDialog(const std::string& name) const {
  auto it = dialogs_.find(name);
  return it == dialogs_.end() ? nullptr : &it->second;
}

std::vector<std::string> ResourceRegistry::DialogNames() const {
  std::vector<std::string> names;
  for (const auto& entry : dialogs_) names.push_back(entry.first);
  return names;
}

void ResourceRegistry::AddMenu(MenuTemplate menu) {
  std::string name = menu.name;
  menus_[name] = std::move(menu);
}

const MenuTemplate* ResourceRegistry::FindMenu(const std::string& name) const {
  auto it = menus_.find(name);
  return it == menus_.end() ? nullptr : &it->second;
}

void ResourceRegistry::AddString(int id, std::string text) { strings_[id] = std::move(text); }

std::string ResourceRegistry::LoadString(int id) const {
  auto it = strings_.find(id);
  return it == strings_.end() ? std::string() : it->second;
}

void ResourceRegistry::AddPicture(const std::string& name, PictureMaker maker) {
  pictures_[name] = std::move(maker);
  // Forgets the picture an earlier function made under this name, so that the next LoadPicture
  // runs the new one.
  madePictures_.erase(name);
}

QImage ResourceRegistry::LoadPicture(const std::string& name) const {
  auto made = madePictures_.find(name);
  if (made != madePictures_.end()) return *made->second;
  auto it = pictures_.find(name);
  if (it == pictures_.end()) return QImage();
  // The result is kept even when it is a null image, so such a function is not run again either.
  auto picture = std::make_shared<const QImage>(it->second());
  madePictures_[name] = picture;
  return *picture;
}

Size ResourceRegistry::PictureSize(const std::string& name) const {
  QImage picture = LoadPicture(name);
  return Size{picture.width(), picture.height()};
}

Bitmap ResourceRegistry::LoadBitmap(const std::string& name) const {
  return QtPainterDC::FromQImage(LoadPicture(name), name);
}

bool ResourceRegistry::HasPicture(const std::string& name) const {
  return pictures_.count(name) != 0;
}

std::string ResourceRegistry::HelpPageForContext(int context) const {
  // The closing quote is part of the search text: without it, context 1 would also match the
  // anchor of context 12.
  const std::string anchor = "name=\"context" + std::to_string(context) + "\"";
  for (const auto& [name, html] : helpPages_)
    if (html.find(anchor) != std::string::npos) return name;
  return std::string();
}

std::vector<std::string> ResourceRegistry::HelpPageNames() const {
  std::vector<std::string> names;
  for (const auto& entry : helpPages_) names.push_back(entry.first);
  return names;
}

std::string NumberedResource(int number) { return "#" + std::to_string(number); }

}  // namespace fw
