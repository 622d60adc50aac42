#pragma once
// Containers and surfaces: group box, panel, page control with its tab sheets, scroll box, image.
#include <optional>
#include <vector>

#include "platform/controls.h"

namespace qv {

// A framed group with a caption.
class GroupBox : public Control {
 public:
  explicit GroupBox(const ControlInit& init) : Control(init, ControlClass::GroupBox) {}
};

// A panel with a border of a given width and colour.
class Panel : public Control {
 public:
  explicit Panel(const ControlInit& init) : Control(init, ControlClass::Panel) {}
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int w);
  Rgb BorderColour() const { return borderColour_; }
  void SetBorderColour(Rgb c);

 private:
  int borderWidth_ = 0;
  Rgb borderColour_{128, 128, 128};
};

// One page of a page control (its parent); Caption is the tab's text.
class TabSheet : public Control {
 public:
  explicit TabSheet(const ControlInit& init) : Control(init, ControlClass::TabSheet) {}
  // Index among the pages of its page control, -1 when its parent is not one.
  int PageIndex() const;
};

// Pages are its TabSheet children in creation order; only the active one shows. The first page
// added becomes active. SetActivePageIndex from code runs nothing; UserSelectPage (a tab click)
// runs OnChange when the page changes.
class PageControl : public Control {
 public:
  explicit PageControl(const ControlInit& init) : Control(init, ControlClass::PageControl) {}
  const std::vector<TabSheet*>& Pages() const { return pages_; }
  int ActivePageIndex() const { return active_; }
  TabSheet* ActivePage() const { return active_ < 0 ? nullptr : pages_[active_]; }
  // An index outside the pages is ignored.
  void SetActivePageIndex(int index);
  void UserSelectPage(int index);
  std::function<void(PageControl&)> OnChange;

 protected:
  bool ShowsChild(const Control& child) const override;
  void ChildAdded(Control& child) override;

 private:
  std::vector<TabSheet*> pages_;
  int active_ = -1;
};

// A scrolling area; only the horizontal position is used.
class ScrollBox : public Control {
 public:
  explicit ScrollBox(const ControlInit& init) : Control(init, ControlClass::ScrollBox) {}
  int HorzScrollPosition() const { return horz_; }
  void SetHorzScrollPosition(int pos);

 private:
  int horz_ = 0;
};

// A picture surface (the EQ graph and its markers). The picture belongs to whoever draws it;
// Invalidate tells the view to paint it again.
class Image : public Control {
 public:
  explicit Image(const ControlInit& init) : Control(init, ControlClass::Image) {}
  void Invalidate() { Notify(Property::Picture); }
};

}  // namespace qv
