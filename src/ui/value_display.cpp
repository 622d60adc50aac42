/*
 * Turns a value for one control into what the window shows, the model holds and the device
 * receives. The control's Hint gives the kind and its Tag the parameter code, from which
 * ConvertKind yields an optional text, a held position and a stored word. FormatValue hands these
 * in turn to the control, the code's primary control, the model and the link, and returns with
 * nothing changed when kind or code is not usable.
 */
#include "ui/value_display.h"

#include <algorithm>

#include "model/value_number.h"
#include "model/value_tables.h"
#include "platform/controls_choice.h"
#include "ui/band_highlight.h"

namespace qv {

namespace {

// The kind of a control that FormatValue formats; nothing for the controls it leaves alone.
std::optional<int> FormattedKind(const Control& control) {
  switch (control.Class()) {
    case ControlClass::Edit:
      if (IsPlaceholder(&control)) return std::nullopt;
      return ParseKindHint(control.Hint());
    case ControlClass::ValuePane: {
      const std::optional<int> kind = ParseKindHint(control.Hint());
      if (!kind || *kind <= 5) return std::nullopt;
      return kind;
    }
    case ControlClass::ComboBox:
      if (control.Hint().empty()) return std::nullopt;
      return ParseKindHint(control.Hint());
    default:
      return std::nullopt;
  }
}

// The limit of a band Q edit: the full table for a parametric or allpass band, the shelf range
// for any other mode value (including the bypassed ones).
int QLimitOf(const Model& m, ParamCode code) {
  // The remainder by 256 is the field's place within its band, so code - field is the code of
  // field 0, which holds the mode: for field 3, three codes lower.
  const int field = LocateEqField(code) % 256;
  if (field != 3 && field != 4) return QIndexMax;
  const std::int32_t mode = m.Value(code - field);
  return mode == 0 || mode == 3 ? QIndexMax : ShelfQIndexMax;
}

void Show(Control& control, const std::string& text) {
  if (auto* edit = As<Edit>(&control)) {
    edit->SetText(text);
  } else {
    control.SetCaption(text);
  }
}

}  // namespace

void FormatValue(ValueContext& ctx, Control& control, int step, int origin, double x) {
  const std::optional<int> kindOf = FormattedKind(control);
  if (!kindOf) return;
  const int kind = *kindOf;
  const ParamCode code = ResolveCode(ctx.model, control.Tag());
  if (!ValidCode(code)) return;

  // The word is read here, before SetWord below replaces it, so the conversion sees the former
  // one.
  const KindInput in{.step = step,
                     .origin = origin,
                     .qLimit = kind == 4 ? QLimitOf(ctx.model, code) : QIndexMax,
                     .word = ctx.model.Word(code)};
  const KindResult r = ConvertKind(kind, x, in);

  if (kind == 1) {
    if (auto* box = As<ComboBox>(&control)) box->SetItemIndex(r.stored);
  }
  if (r.text) Show(control, *r.text);
  Control* primary = ctx.host.PrimaryControl(code);
  if (kind == 2 || kind == 6) {
    if (auto* edit = As<Edit>(primary)) ctx.CurrentEdit = edit;
  }
  if (kind >= 1 && kind <= 4) HighlightBand(ctx, control);

  if (auto* bar = As<TrackBar>(primary)) {
    // The former flag is put back rather than false, so a caller that had already suppressed
    // events keeps them suppressed.
    const bool before = ctx.SuppressEvents;
    ctx.SuppressEvents = true;
    if (kind != 2) bar->SetPosition(NearestInt(r.held));
    ctx.SuppressEvents = before;
  }

  const bool eqKind = kind >= 0 && kind <= 7;
  if (eqKind) {
    ctx.model.SetValue(code, r.stored);
    ctx.model.SetWord(code, r.stored);
  }
  // Kinds above 7 skip the model but are still sent for a user's change.
  if (origin == UserOrigin) ctx.link.SendParam(code, r.stored);
  if (eqKind && !ctx.host.RefreshInProgress()) {
    ctx.LastEditCode = code;
    ctx.LastEditValue = r.stored;
    if (kind <= 4 && ctx.host.CurrentPage() <= 1) ShowBandInCommonPanel(ctx, code);
  }
}

}  // namespace qv
