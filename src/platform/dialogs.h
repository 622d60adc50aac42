#pragma once
// Messages and message boxes. Every message the program shows goes through this interface: the
// window fills it with real boxes, tests with a scripted one that records what was shown.
// A box is modal for the user, but timers and transport events keep running while it is open.
#include <string>

namespace qv {

enum class BoxButtons { Ok, OkCancel, YesNo };
enum class BoxAnswer { Ok, Cancel, Yes, No };

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // A plain message dialog with an OK button.
  virtual void ShowMessage(const std::string& text) = 0;
  // A message box with a caption and buttons; returns the button pressed.
  virtual BoxAnswer MessageBox(const std::string& text, const std::string& caption,
                               BoxButtons buttons) = 0;
};

}  // namespace qv
