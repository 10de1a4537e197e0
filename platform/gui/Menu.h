#pragma once
// Popup menus: entries with captions, separators, enabled state and click handlers. A menu
// command reaches the entry through WM_COMMAND on any window of the layer.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::gui {

class MenuItem {
 public:
  MenuItem(HMENU menu, std::string name, std::string_view caption, bool separator);
  ~MenuItem();
  MenuItem(const MenuItem&) = delete;
  MenuItem& operator=(const MenuItem&) = delete;

  const std::string& Name() const { return name_; }
  const std::string& Caption() const { return caption_; }
  bool IsSeparator() const { return separator_; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // The WM_COMMAND identifier of the entry.
  UINT CommandId() const { return id_; }
  // Runs OnClick when the entry is enabled.
  void Click();
  std::function<void()> OnClick;

 private:
  HMENU menu_;  // owned by the PopupMenu
  std::string name_;
  std::string caption_;
  bool separator_;
  bool enabled_ = true;
  UINT id_;
};

class PopupMenu {
 public:
  PopupMenu();
  ~PopupMenu();
  PopupMenu(const PopupMenu&) = delete;
  PopupMenu& operator=(const PopupMenu&) = delete;

  // Appends an entry; the caption "-" makes a separator.
  MenuItem* Add(std::string name, std::string_view caption, std::function<void()> onClick = {});
  const std::vector<std::unique_ptr<MenuItem>>& Items() const { return items_; }
  MenuItem* Find(std::string_view name) const;
  HMENU Handle() const { return menu_; }
  // Shows the menu at the screen point for `owner`, which receives the command.
  void Popup(HWND owner, int x, int y);

 private:
  HMENU menu_;
  std::vector<std::unique_ptr<MenuItem>> items_;
};

}  // namespace platform::gui
