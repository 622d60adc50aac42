/*
 * Owns a window's controls, tracks its focus and visibility, and spreads changes to observers.
 * Each round of notifications runs inside a NotifyScope, and the user entry points do nothing
 * while one is in progress, so a view that echoes a change back does not start a new user action's
 * handlers. A UserActionScope brackets most user entry points and reports only the outermost
 * action to the action observer.
 */
#include "platform/form.h"

#include <algorithm>

namespace qv {

namespace {
// Runs f for each observer of a snapshot that is still registered when its turn comes.
template <class Obs, class F>
void ForEachLive(const std::vector<Obs*>& live, F f) {
  // The copy keeps the loop valid when a callback adds or removes observers. The lookup in the
  // live list skips one removed earlier in the round, and one added now waits for the next change.
  const std::vector<Obs*> snapshot = live;
  for (Obs* o : snapshot)
    if (std::find(live.begin(), live.end(), o) != live.end()) f(o);
}

// Counts a notification in progress for as long as it runs.
class NotifyScope {
 public:
  // A depth rather than a flag, because an observer may cause another notification: the inner
  // scope brings 2 back to 1, and the form still counts as notifying.
  explicit NotifyScope(int& depth) : depth_(depth) { ++depth_; }
  ~NotifyScope() { --depth_; }
  NotifyScope(const NotifyScope&) = delete;
  NotifyScope& operator=(const NotifyScope&) = delete;

 private:
  int& depth_;
};
}  // namespace

void Form::Register(std::unique_ptr<Control> c) {
  // Taken before the move empties c. The pointer stays good when owned_ grows, since only the
  // unique_ptrs move, not the controls.
  Control* raw = c.get();
  owned_.push_back(std::move(c));
  order_.push_back(raw);
  if (!raw->Name().empty()) byName_[raw->Name()] = raw;
  if (raw->parent_) {
    raw->parent_->children_.push_back(raw);
    // The parent is told once the child is in its list and can be found on the form; form
    // observers hear of it after that.
    raw->parent_->ChildAdded(*raw);
  }
  NotifyScope scope(notifying_);
  ForEachLive(observers_, [&](FormObserver* o) { o->ControlAdded(*raw); });
}

void Form::SetCaption(const std::string& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  NotifyForm(FormProperty::Caption);
}

void Form::Show() {
  if (visible_) return;
  visible_ = true;
  NotifyForm(FormProperty::Visible);
}

void Form::Hide() {
  if (!visible_) return;
  visible_ = false;
  NotifyForm(FormProperty::Visible);
}

void Form::BringToFront() { NotifyForm(FormProperty::BroughtToFront); }

void Form::UserFocus(Control* c) {
  // Opened before the check below, so an ignored request is still reported as started and ended.
  const UserActionScope userAction(*this, c, UserAction::Focus);
  if (Notifying()) return;
  if (c) {
    c->SetFocus();
  } else {
    MoveFocus(nullptr);
  }
}

void Form::MoveFocus(Control* to) {
  Control* from = focused_;
  if (from == to) return;
  // Set before any notification or handler, so the exit handler already sees the new focus and can
  // redirect it by moving it again.
  focused_ = to;
  if (from) {
    from->Notify(Property::Focus);
    Control::Fire(from->OnExit, *from);
  }
  // An exit handler may have moved the focus on; then the new control is not entered.
  if (to && focused_ == to) {
    to->Notify(Property::Focus);
    Control::Fire(to->OnEnter, *to);
  }
}

bool Form::UserWheel(int delta) {
  const UserActionScope userAction(*this, nullptr, UserAction::Wheel);
  if (Notifying()) return false;
  bool handled = false;
  Control::Fire(OnMouseWheel, *this, delta, handled);
  return handled;
}

void Form::UserMouseRelease(MouseButton b) {
  if (Notifying()) return;
  Control::Fire(OnMouseRelease, *this, b);
}

CloseAction Form::UserClose() {
  const UserActionScope userAction(*this, nullptr, UserAction::Close);
  if (Notifying()) return CloseAction::None;
  CloseAction action = CloseAction::Hide;
  Control::Fire(OnClose, *this, action);
  // The handler had action by reference, so this tests its final choice; None leaves the form
  // visible.
  if (action != CloseAction::None) Hide();
  return action;
}

void Form::AddObserver(FormObserver* o) {
  // Null and repeated observers are dropped, so each registered one hears a change once.
  if (o && std::find(observers_.begin(), observers_.end(), o) == observers_.end())
    observers_.push_back(o);
}

void Form::RemoveObserver(FormObserver* o) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), o), observers_.end());
}

void Form::NotifyControl(Control& c, Property what, const std::vector<ControlObserver*>& own) {
  NotifyScope scope(notifying_);
  ForEachLive(own, [&](ControlObserver* o) { o->ControlChanged(c, what); });
  ForEachLive(observers_, [&](FormObserver* o) { o->ControlChanged(c, what); });
}

void Form::NotifyForm(FormProperty what) {
  NotifyScope scope(notifying_);
  ForEachLive(observers_, [&](FormObserver* o) { o->FormChanged(*this, what); });
}

// outer_ is true only when the depth was 0 before the increment, so an action begun inside another
// one's handler reports nothing.
UserActionScope::UserActionScope(Form& form, Control* source, UserAction kind)
    : form_(form), source_(source), kind_(kind), outer_(form.actionDepth_++ == 0) {
  if (outer_ && form_.actionObserver_) form_.actionObserver_->UserActionStarted(source_, kind_);
}

// The depth drops before the report, so an action started from UserActionEnded counts as outermost
// again. The observer is read afresh: one installed during the action gets the end without the
// start.
UserActionScope::~UserActionScope() {
  --form_.actionDepth_;
  if (outer_ && form_.actionObserver_) form_.actionObserver_->UserActionEnded(source_, kind_);
}

}  // namespace qv
