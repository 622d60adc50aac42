#pragma once
// A window of headless controls: creates and owns them, finds them by name, keeps the focus,
// and carries the window's own state (caption, shown or hidden, close request, mouse wheel).
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/controls.h"

namespace qv {

enum class FormProperty { Caption, Visible, BroughtToFront };

// A view of a whole form: every control's changes, the form's own, and new controls.
class FormObserver : public ControlObserver {
 public:
  virtual void FormChanged(Form&, FormProperty) {}
  virtual void ControlAdded(Control&) {}
};

// What a close request does; the close handler may change it.
enum class CloseAction { None, Hide, Quit };

class Form {
 public:
  explicit Form(std::string name) : name_(std::move(name)) {}
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  const std::string& Name() const { return name_; }

  // Creates a control of class T under parent (nullptr: the form itself). Names are unique within
  // the form; an empty name makes an anonymous control that lookup does not find. A duplicate name
  // or a parent of another form is a programming error (std::logic_error).
  template <class T, class... Args>
  T& Add(const std::string& name, Control* parent, Args&&... args) {
    if (!name.empty() && byName_.count(name)) throw std::logic_error("duplicate control " + name);
    if (parent && &parent->OwnerForm() != this)
      throw std::logic_error("parent of " + name + " is on another form");
    auto owned = std::make_unique<T>(ControlInit(*this, name, parent), std::forward<Args>(args)...);
    T& made = *owned;
    Register(std::move(owned));
    return made;
  }

  Control* Find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
  }
  // nullptr when missing or of another class.
  template <class T>
  T* Find(const std::string& name) const {
    return As<T>(Find(name));
  }
  // Throws std::out_of_range when missing or of another class.
  template <class T>
  T& Get(const std::string& name) const {
    if (T* c = Find<T>(name)) return *c;
    throw std::out_of_range("no control " + name + " of the requested class");
  }
  // Every control in creation order.
  const std::vector<Control*>& Controls() const { return order_; }

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  bool Visible() const { return visible_; }
  void Show();
  void Hide();
  // Shown on top of other windows (a no-op for the logic, a request for the view).
  void BringToFront();

  Control* FocusedControl() const { return focused_; }
  // Moves the focus as SetFocus does; nullptr takes it away from every control (the user went to
  // another window). Ignored while observers are notified.
  void UserFocus(Control* c);

  // The mouse wheel anywhere over the form. Returns whether the handler marked it handled.
  bool UserWheel(int delta);
  std::function<void(Form&, int delta, bool& handled)> OnMouseWheel;

  // A mouse button was released anywhere: over a control (after that control's own release
  // handler, whether or not it takes input), over the form or outside it. Ends whatever a press
  // started, even when no control saw the release.
  void UserMouseRelease(MouseButton b);
  std::function<void(Form&, MouseButton)> OnMouseRelease;

  // The user asks to close the window. The handler gets the default action (Hide) and may change
  // it; Hide and Quit hide the form. Returns the final action for the program to carry out.
  CloseAction UserClose();
  std::function<void(Form&, CloseAction&)> OnClose;

  void AddObserver(FormObserver* o);
  // The one observer of user actions (nullptr: none).
  void SetUserActionObserver(UserActionObserver* o) { actionObserver_ = o; }
  UserActionObserver* ActionObserver() const { return actionObserver_; }
  void RemoveObserver(FormObserver* o);
  // True while an observer is being told of a change.
  bool Notifying() const { return notifying_ > 0; }

 private:
  friend class Control;
  void Register(std::unique_ptr<Control> c);
  void MoveFocus(Control* to);
  void NotifyControl(Control& c, Property what, const std::vector<ControlObserver*>& own);
  void NotifyForm(FormProperty what);

  std::string name_;
  std::vector<std::unique_ptr<Control>> owned_;
  std::vector<Control*> order_;
  std::map<std::string, Control*> byName_;
  std::vector<FormObserver*> observers_;
  friend class UserActionScope;
  UserActionObserver* actionObserver_ = nullptr;
  int actionDepth_ = 0;
  std::string caption_;
  bool visible_ = false;
  Control* focused_ = nullptr;
  int notifying_ = 0;
};

}  // namespace qv
