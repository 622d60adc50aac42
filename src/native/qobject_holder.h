#pragma once
// Owns one QObject for a plain C++ object that forwards its signals to callbacks. A callback may
// destroy the owner (a link dropping its transport from a receive handler, a timer tick deleting
// its timer); the QObject is then still on Qt's stack, so its deletion is deferred to the event
// loop. Callbacks run through Notify, which keeps track of that.
#include <QObject>
#include <memory>
#include <utility>

namespace qv {

template <class T>
class QObjectHolder {
 public:
  explicit QObjectHolder(T* object) : object_(object) {}
  ~QObjectHolder() {
    state_->alive = false;
    QObject::disconnect(object_, nullptr, nullptr, nullptr);
    if (state_->busy > 0) {
      object_->deleteLater();
    } else {
      delete object_;
    }
  }
  QObjectHolder(const QObjectHolder&) = delete;
  QObjectHolder& operator=(const QObjectHolder&) = delete;

  T* get() const { return object_; }
  T* operator->() const { return object_; }

  // Calls a copy of callback with args, so the owner and the callback stored in it may be destroyed
  // meanwhile. Returns whether the owner still exists; if not, the caller must not touch it.
  template <class Callback, class... Args>
  bool Notify(const Callback& callback, Args&&... args) {
    if (!callback) return true;
    Callback copy = callback;
    std::shared_ptr<State> state = state_;
    ++state->busy;
    copy(std::forward<Args>(args)...);
    --state->busy;
    return state->alive;
  }

 private:
  struct State {
    int busy = 0;  // notifications on the stack (they nest when a callback runs a modal loop)
    bool alive = true;
  };
  T* object_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace qv
