/*
 * Tracks which page of a page control shows, beside border and scroll setters that announce only
 * real changes. ChildAdded fills pages_ as the form completes each child, and ShowsChild answers
 * from active_ when Control::Showing walks up the parents. Pages are only ever appended, so
 * active_ stays a valid index once the first sheet has arrived.
 */
#include "platform/controls_container.h"

#include <algorithm>

namespace qv {

void Panel::SetBorderWidth(int w) {
  if (w == borderWidth_) return;
  borderWidth_ = w;
  Notify(Property::Border);
}

void Panel::SetBorderColour(Rgb c) {
  if (c == borderColour_) return;
  borderColour_ = c;
  Notify(Property::Border);
}

int TabSheet::PageIndex() const {
  auto* pc = As<PageControl>(Parent());
  if (!pc) return -1;
  const auto& pages = pc->Pages();
  auto it = std::find(pages.begin(), pages.end(), this);
  return it == pages.end() ? -1 : static_cast<int>(it - pages.begin());
}

void PageControl::SetActivePageIndex(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= pages_.size() || index == active_) return;
  active_ = index;
  Notify(Property::ActivePage);
}

void PageControl::UserSelectPage(int index) {
  const UserActionScope userAction(OwnerForm(), this, UserAction::Page);
  // The setter does not report whether it changed anything, so the same tests stand here; without
  // them a click on the current tab would run OnChange.
  if (!AcceptsUserInput() || index < 0 || static_cast<std::size_t>(index) >= pages_.size() ||
      index == active_)
    return;
  SetActivePageIndex(index);
  Fire(OnChange, *this);
}

bool PageControl::ShowsChild(const Control& child) const {
  if (child.Class() != ControlClass::TabSheet) return true;
  return active_ >= 0 && pages_[active_] == &child;
}

void PageControl::ChildAdded(Control& child) {
  auto* page = As<TabSheet>(&child);
  if (!page) return;
  pages_.push_back(page);
  if (active_ < 0) active_ = 0;
}

void ScrollBox::SetHorzScrollPosition(int pos) {
  // A position of -5 becomes 0; no upper limit is applied.
  pos = std::max(pos, 0);
  if (pos == horz_) return;
  horz_ = pos;
  Notify(Property::Scroll);
}

}  // namespace qv
