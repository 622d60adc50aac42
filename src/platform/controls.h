#pragma once
// Headless controls: the window's logic works on these objects, a view (the Qt layer) renders them.
//
// Every control belongs to one Form (form.h), which creates it, owns it and finds it by name. A
// control has a name, a class, a parent (nullptr: the form itself), a Tag, a Hint, a caption,
// enabled and visible flags, a position and size, a font colour, a back colour and a cursor;
// each class adds its own state (see the controls_*.h headers).
//
// EVENT RULES (those of the form library the window was designed with):
// - Changing a value FROM CODE runs the handler only where that library does, and only when the
//   value really changes:
//     TrackBar::SetPosition (also via SetRange clamping)  -> OnChange
//     CheckBox::SetChecked                                 -> OnClick
//     RadioButton::SetChecked(true)                        -> OnClick (siblings go off silently;
//                                                             SetChecked(false) runs nothing)
//     Edit::SetText                                        -> OnChange
//     Control::SetFocus                                    -> OnExit of the old, OnEnter of the new
//   and does NOT run it for:
//     ComboBox::SetItemIndex / SetItems / ClearItems, GlassButton::SetDown, any Face, Caption,
//     Hint, Enabled, Visible, bounds, ListBox/FileList/KeyValueGrid selection, PageControl's
//     active page, Memo lines, ProgressBar position.
//   Click() on a button or menu item runs its OnClick whatever its state (as the library's Click
//   method does).
// - USER actions come in through the User* entry points, which the view calls. They run the
//   handlers: UserSelect on a combo box runs OnChange every time an item is picked, even the
//   current one; UserSetPosition, UserSetText, UserClick on check and radio boxes run theirs only
//   on a real change; a button click always runs OnClick (a toggle glass button flips Down first).
//   A user action is ignored when the control is not showing (itself or a parent hidden, or on an
//   inactive page) or not enabled (itself or a parent disabled), and while any observer of the form
//   is being notified (a view updating a widget must not echo the change back as a user action).
// - Handlers run synchronously, may change any control (which may run further handlers, also of
//   the same control: a track bar handler that moves its own bar sees the nested change through
//   to the end first) and may reassign themselves.
// - Every state change is announced to the observers of the control and of its form, whether it
//   came from code or from the user, before the handler runs.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/colour.h"

namespace qv {

class Form;
class Control;

// What a user action was, for an observer that groups the changes one action makes (the window's
// undo history): the view's clicks, picks, keys, mouse and wheel events each run as one action.
enum class UserAction {
  Click,
  Pick,
  Position,
  Key,
  Text,
  MouseDown,
  MouseMove,
  MouseUp,
  Wheel,
  Focus,
  Page,
  Row,
  Close
};

class UserActionObserver {
 public:
  virtual ~UserActionObserver() = default;
  // source: the control acted on (nullptr for the form itself: the wheel, a focus change away).
  virtual void UserActionStarted(Control* source, UserAction kind) = 0;
  virtual void UserActionEnded(Control* source, UserAction kind) = 0;
};

// Brackets one user action for the form's observer; an action run inside another (a click that
// moves the focus) is part of the outer one.
class UserActionScope {
 public:
  UserActionScope(Form& form, Control* source, UserAction kind);
  ~UserActionScope();
  UserActionScope(const UserActionScope&) = delete;
  UserActionScope& operator=(const UserActionScope&) = delete;

 private:
  Form& form_;
  Control* source_;
  UserAction kind_;
  bool outer_;
};

enum class ControlClass {
  Label,
  Edit,
  ValuePane,
  ComboBox,
  TrackBar,
  CheckBox,
  RadioButton,
  GlassButton,
  BitmapButton,
  PushButton,
  GroupBox,
  Panel,
  PageControl,
  TabSheet,
  ScrollBox,
  Image,
  ListBox,
  Memo,
  KeyValueGrid,
  FileList,
  ProgressBar,
  MenuItem,
  Timer
};

// What changed, for observers.
enum class Property {
  Caption,
  Hint,
  Enabled,
  Visible,
  Bounds,
  FontColour,
  BackColour,
  Cursor,
  Focus,
  Text,
  ReadOnly,
  Items,
  ItemIndex,
  Range,
  Position,
  Checked,
  Down,
  Face,
  Border,
  ActivePage,
  Lines,
  Rows,
  Picture,
  Scroll
};

enum class CursorShape { Default, Cross };
enum class MouseButton { Left, Right, Middle };
// Buttons held during a mouse move.
struct HeldButtons {
  bool left = false, right = false, middle = false;
};

// A view of controls. ControlChanged reports a change of one property of one control.
class ControlObserver {
 public:
  virtual ~ControlObserver() = default;
  virtual void ControlChanged(Control& control, Property what) = 0;
};

// Passed by the form to the controls it creates; nothing else can make one.
class ControlInit {
  friend class Form;
  ControlInit(Form& f, std::string n, Control* p) : form(f), name(std::move(n)), parent(p) {}

 public:
  Form& form;
  std::string name;
  Control* parent;
};

class Control {
 public:
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const std::string& Name() const { return name_; }
  ControlClass Class() const { return class_; }
  Control* Parent() const { return parent_; }
  const std::vector<Control*>& Children() const { return children_; }
  Form& OwnerForm() const { return form_; }

  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& hint);
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool Visible() const { return visible_; }
  void SetVisible(bool on);
  // Visible, with every parent visible and on the active page of any page control above it.
  bool Showing() const;
  // Enabled, with every parent enabled.
  bool EffectivelyEnabled() const;

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetBounds(int left, int top, int width, int height);
  void SetPosition(int left, int top) { SetBounds(left, top, width_, height_); }

  Rgb FontColour() const { return fontColour_; }
  void SetFontColour(Rgb c);
  // nullopt: the system's colour for the class (button face for buttons).
  std::optional<Rgb> BackColour() const { return backColour_; }
  void SetBackColour(std::optional<Rgb> c);
  CursorShape Cursor() const { return cursor_; }
  void SetCursor(CursorShape c);

  // Focus: one control of a form at a time. SetFocus does nothing for a control that cannot take
  // it (a label, a pane, a hidden or disabled control).
  virtual bool CanFocus() const { return false; }
  bool Focused() const;
  void SetFocus();

  // Raw mouse events, coordinates in the control's own pixels.
  void UserMouseDown(MouseButton b, int x, int y);
  void UserMouseMove(HeldButtons held, int x, int y);
  void UserMouseUp(MouseButton b, int x, int y);
  std::function<void(Control&, MouseButton, int x, int y)> OnMouseDown;
  std::function<void(Control&, HeldButtons, int x, int y)> OnMouseMove;
  std::function<void(Control&, MouseButton, int x, int y)> OnMouseUp;
  std::function<void(Control&)> OnEnter;
  std::function<void(Control&)> OnExit;

  // Observers of this control only (see Form::AddObserver for all controls).
  void AddObserver(ControlObserver* o);
  void RemoveObserver(ControlObserver* o);

  // Whether the view's user actions reach this control now (see the rules above).
  bool AcceptsUserInput() const;

 protected:
  Control(const ControlInit& init, ControlClass cls);
  void Notify(Property what);
  // Whether a child is shown by this control (a page control shows its active page only).
  virtual bool ShowsChild(const Control&) const { return true; }
  // Called by the form once a child is complete.
  virtual void ChildAdded(Control&) {}

  // Runs a handler on a copy, so that a handler may reassign itself.
  template <class F, class... A>
  static void Fire(const F& handler, A&&... args) {
    if (!handler) return;
    F copy = handler;
    copy(std::forward<A>(args)...);
  }

 private:
  friend class Form;
  Form& form_;
  std::string name_;
  ControlClass class_;
  Control* parent_;
  std::vector<Control*> children_;
  std::vector<ControlObserver*> observers_;
  int tag_ = 0;
  std::string hint_;
  std::string caption_;
  bool enabled_ = true;
  bool visible_ = true;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  Rgb fontColour_{};
  std::optional<Rgb> backColour_;
  CursorShape cursor_ = CursorShape::Default;
};

// The control as T, or nullptr when it is missing or of another class.
template <class T>
T* As(Control* c) {
  return dynamic_cast<T*>(c);
}

}  // namespace qv
