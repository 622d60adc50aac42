#pragma once
// The state that value display and entry share with the window: the current EQ edit and its last
// accepted text, the flag that marks a programmatic track bar move, and the last edit for the EQ
// graph. The window owns one ValueContext per device and fills ValueHost with what it knows
// (the control map, the page shown, the refresh flag); tests build small ones.
#include <string>
#include <string_view>

#include "model/model.h"
#include "model/value_convert.h"
#include "platform/controls.h"
#include "platform/controls_text.h"
#include "platform/dialogs.h"
#include "platform/form.h"

namespace qv {

// The invisible edit that fills the free slots of the control map and stands for "no EQ edit".
inline constexpr std::string_view PlaceholderName = "Example";
// The EQ edit that is current before the user picks one.
inline constexpr std::string_view FirstEqEditName = "MusFreEdit1";

inline bool IsPlaceholder(const Control* c) { return c && c->Name() == PlaceholderName; }

// What value display reads from the window.
class ValueHost {
 public:
  virtual ~ValueHost() = default;
  // The control that edits code (the control map's primary table); nullptr for an empty slot or
  // a code outside the map.
  virtual Control* PrimaryControl(ParamCode code) const = 0;
  // The page shown: 0 the EQ page of music, microphones and outputs, 1 the effect page, 2..4 the
  // mixer, system and factory pages.
  virtual int CurrentPage() const = 0;
  // True while a channel refresh loads the controls.
  virtual bool RefreshInProgress() const = 0;
  // The interface language of the window's messages: true Chinese, false English.
  virtual bool Chinese() const { return false; }
};

struct ValueContext {
  ValueContext(Model& model, ModelHooks& link, Form& form, Dialogs& dialogs, ValueHost& host)
      : model(model),
        link(link),
        form(form),
        dialogs(dialogs),
        host(host),
        CurrentEdit(form.Find<Edit>(std::string(FirstEqEditName))) {}
  ValueContext(const ValueContext&) = delete;
  ValueContext& operator=(const ValueContext&) = delete;

  Model& model;
  ModelHooks& link;  // SendParam; the link ignores it while a refresh has NoSend set
  Form& form;        // the main window: band panels and the common EQ panel are found by name
  Dialogs& dialogs;
  ValueHost& host;

  // The EQ edit that typed text, arrow keys and the wheel apply to (the placeholder when none;
  // nullptr only when the form has neither).
  Edit* CurrentEdit = nullptr;
  // The last accepted text of CurrentEdit, put back when typed text is rejected.
  std::string LastGoodText;
  // Set while the program itself moves a track bar: the bars' change handlers ignore the move.
  bool SuppressEvents = false;
  // The code and position of the last EQ-page edit outside a refresh (kinds 0..7).
  ParamCode LastEditCode = 0;
  int LastEditValue = 0;
};

}  // namespace qv
