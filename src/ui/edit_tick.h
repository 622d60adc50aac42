#pragma once
// The main window's 20 ms edit tick (Timer1). A marker drag only records where the dragged
// marker has got to; the tick applies it, so that at most one frequency change and one gain
// change are formatted and sent per tick however fast the mouse moves. Then, when the last
// change differs from the one last drawn, it redraws that change's band on the EQ graph.
// The tick switches Timer1 off while it works, so that it never starts inside itself.
namespace qv {

class MainWindow;

class EditTick {
 public:
  explicit EditTick(MainWindow& window) : w_(window) {}
  EditTick(const EditTick&) = delete;
  EditTick& operator=(const EditTick&) = delete;

  // Installs Tick as Timer1's handler. The timer stays stopped until the first page selection.
  void Attach();
  void Tick();

 private:
  void ApplyDrag();
  void RedrawLastChange();

  MainWindow& w_;
};

}  // namespace qv
