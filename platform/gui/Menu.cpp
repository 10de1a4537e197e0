#include "platform/gui/Menu.h"

#include <map>
#include <stdexcept>

#include "platform/core/Encoding.h"
#include "platform/gui/Application.h"
#include "platform/gui/WindowPlumbing.h"

namespace platform::gui {

namespace {

// Command identifiers of the live menu entries; GUI thread only.
std::map<UINT, MenuItem*>& Commands() {
  static std::map<UINT, MenuItem*> commands;
  return commands;
}

// Below this, identifiers are left to dialogs (IDOK and the like).
constexpr UINT kFirstCommandId = 0x1000;
constexpr UINT kLastCommandId = 0xEFFF;

UINT NextCommandId() {
  static UINT next = kFirstCommandId;
  // Identifiers are 16 bits in WM_COMMAND; skip those still in use after a wrap.
  for (UINT tries = 0; tries <= kLastCommandId - kFirstCommandId; ++tries) {
    const UINT id = next;
    next = next == kLastCommandId ? kFirstCommandId : next + 1;
    if (Commands().count(id) == 0) return id;
  }
  throw std::runtime_error("Too many menu entries");
}

}  // namespace

namespace detail {

bool DispatchMenuCommand(UINT id) {
  auto it = Commands().find(id);
  if (it == Commands().end()) return false;
  MenuItem* item = it->second;
  Application::Instance().Guard([item] { item->Click(); });
  return true;
}

}  // namespace detail

MenuItem::MenuItem(HMENU menu, std::string name, std::string_view caption, bool separator)
    : menu_(menu), name_(std::move(name)), caption_(caption), separator_(separator), id_(NextCommandId()) {
  Commands()[id_] = this;
  const std::wstring text = Utf8ToWide(caption);
  AppendMenuW(menu_, separator ? MF_SEPARATOR : MF_STRING, id_, separator ? nullptr : text.c_str());
}

MenuItem::~MenuItem() { Commands().erase(id_); }

void MenuItem::SetEnabled(bool enabled) {
  enabled_ = enabled;
  EnableMenuItem(menu_, id_, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

void MenuItem::Click() {
  if (enabled_ && !separator_ && OnClick) OnClick();
}

PopupMenu::PopupMenu() : menu_(CreatePopupMenu()) {
  if (menu_ == nullptr) throw std::runtime_error("Could not create a menu");
}

PopupMenu::~PopupMenu() {
  items_.clear();
  DestroyMenu(menu_);
}

MenuItem* PopupMenu::Add(std::string name, std::string_view caption, std::function<void()> onClick) {
  items_.push_back(std::make_unique<MenuItem>(menu_, std::move(name), caption, caption == "-"));
  items_.back()->OnClick = std::move(onClick);
  return items_.back().get();
}

MenuItem* PopupMenu::Find(std::string_view name) const {
  for (const auto& item : items_)
    if (item->Name() == name) return item.get();
  return nullptr;
}

void PopupMenu::Popup(HWND owner, int x, int y) {
  // The owner must be in the foreground, or the menu would not close when the user clicks
  // elsewhere; the posted message lets it close on the next click as well.
  SetForegroundWindow(owner);
  TrackPopupMenu(menu_, TPM_RIGHTBUTTON | TPM_BOTTOMALIGN, x, y, 0, owner, nullptr);
  PostMessageW(owner, WM_NULL, 0, 0);
}

}  // namespace platform::gui
