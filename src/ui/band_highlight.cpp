/*
 * Decodes an EQ parameter code into a band and a field, then moves the band mark or loads the
 * common panel. Both entry points split LocateEqField's result as band * 256 + field and look up
 * controls by name for the page shown. The mark lives in the panels' Tags, the values come from
 * the model, and the track bars are given the codes they stand for from then on.
 */
#include "ui/band_highlight.h"

#include <span>
#include <string>

#include "model/value_number.h"
#include "model/value_tables.h"
#include "platform/controls_choice.h"
#include "platform/controls_container.h"
#include "ui/value_display.h"

namespace qv {

namespace {

// Common panel ranges: frequency in hertz, gain position, band Q index.
constexpr int FreqBarMin = 20;
constexpr int FreqBarMax = 20000;
constexpr int GainBarMax = 210;

std::span<const std::string_view> PanelsOfPage(int page) {
  if (page == 0) return EqBandPanels;
  if (page == 1) return EffBandPanels;
  return {};
}

// A pane of the common panel shows its text as an edit's text or as a caption.
void ShowText(Control* c, const std::string& text) {
  if (!c) return;
  if (auto* edit = As<Edit>(c)) {
    edit->SetText(text);
  } else {
    c->SetCaption(text);
  }
}

// The panel's Tag says whether it is marked; its border shows it.
void Mark(Control& panel, bool on) {
  panel.SetTag(on ? 1 : 0);
  if (auto* p = As<Panel>(&panel)) p->SetBorderWidth(on ? BandMarkWidth : 0);
}

void MoveBar(TrackBar* bar, ParamCode code, int min, int max, int position) {
  if (!bar) return;
  // Tag and range come first, so the position is read against the new band's code and limits.
  bar->SetTag(code);
  bar->SetRange(min, max);
  bar->SetPosition(position);
}

}  // namespace

void HighlightBand(ValueContext& ctx, Control& edit) {
  if (ctx.host.RefreshInProgress() || edit.Class() != ControlClass::Edit) return;
  const int located = LocateEqField(edit.Tag());
  if (located == 255) return;
  const int band = located / 256;
  const std::span<const std::string_view> names = PanelsOfPage(ctx.host.CurrentPage());
  if (band < 0 || static_cast<std::size_t>(band) >= names.size()) return;
  Control* marked = ctx.form.Find(std::string(names[static_cast<std::size_t>(band)]));
  // Tag 1 means the mark is already here, so repeated events in one band change nothing.
  if (!marked || marked->Tag() == 1) return;
  for (std::string_view name : names) {
    if (Control* c = ctx.form.Find(std::string(name))) Mark(*c, false);
  }
  Mark(*marked, true);
}

void ShowBandInCommonPanel(ValueContext& ctx, ParamCode code) {
  if (!ValidCode(code)) return;
  const int located = LocateEqField(code);
  const int field = located % 256;
  const int band = located / 256;
  if (field < 1 || field > 4) return;
  const int page = ctx.host.CurrentPage();
  if (page != 0 && page != 1) return;
  const CommonPanelNames& names = CommonPanels[static_cast<std::size_t>(page)];

  // Fields count from 1, so code - field is the slot before the band: for field 2, frequency is
  // code - 1, gain is code and Q is code + 1. A code of field 4 shows that field as the Q instead
  // of field 3.
  const ParamCode freqCode = code - field + 1;
  const ParamCode gainCode = code - field + 2;
  const ParamCode qCode = field == 4 ? code - field + 4 : code - field + 3;
  const int freq = ctx.model.Value(freqCode);
  const int gain = ctx.model.Value(gainCode);
  const int q = ctx.model.Value(qCode);
  auto find = [&](std::string_view name) { return ctx.form.Find(std::string(name)); };

  // The earlier value is put back at the end rather than false, so a caller that already
  // suppresses events stays suppressed.
  const bool before = ctx.SuppressEvents;
  ctx.SuppressEvents = true;
  if (Control* label = find(names.bandLabel)) {
    // A label the program writes carries the same text in both languages.
    const std::string text = std::to_string(band + 1);
    label->SetCaption(text);
    label->SetHint(text);
  }
  ShowText(find(names.qPane), QText(q));
  // Five steps make one decibel, counted from -30: 150 gives 0, and GainBarMax 210 gives 12.
  ShowText(find(names.gainPane), FormatPattern(gain / 5.0 - 30, 1) + "dB");
  ShowText(find(names.freqPane), FormatPattern(freq, 1) + "Hz");
  MoveBar(As<TrackBar>(find(names.freqBar)), freqCode, FreqBarMin, FreqBarMax, freq);
  MoveBar(As<TrackBar>(find(names.gainBar)), gainCode, 0, GainBarMax, gain);
  MoveBar(As<TrackBar>(find(names.qBar)), qCode, 0, QIndexMax, q);
  ctx.SuppressEvents = before;
}

}  // namespace qv
