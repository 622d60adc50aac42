// FormatValue on a tiny window: which controls it formats, what it stores and sends, the track
// bar it moves, and the state it leaves for the EQ graph and the common panel.
#include "ui/value_display.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "value_fixture.h"

namespace qv::test {
namespace {

using Sent = std::vector<std::pair<ParamCode, int>>;

class FormatValueTest : public ValueTest {};

TEST_F(FormatValueTest, PaneShowsItsKindMovesTheBarSilentlyAndSends) {
  // 276 is one above the bar's range of 0 to 275, so the value shown, stored on the bar and sent
  // is the limited 275.
  FormatValue(ctx, window.Get("Chn1OutGainPane"), StepNone, UserOrigin, 276);
  EXPECT_EQ(CaptionOf("Chn1OutGainPane"), "15.0dB");
  EXPECT_EQ(window.Get<TrackBar>("Chn1OutGainBar").Position(), 275);
  // Exactly one change reached the bar's handler, and it saw SuppressEvents set. Otherwise the
  // programmatic move would look like the user dragging the bar.
  EXPECT_EQ(window.barChanges, std::vector<bool>{true});
  EXPECT_FALSE(ctx.SuppressEvents);
  EXPECT_EQ(link.sent, (Sent{{OutGain, 275}}));
  EXPECT_EQ(ctx.LastEditCode, 0) << "only kinds 0..7 are an EQ edit";
}

TEST_F(FormatValueTest, RefreshShowsAndStoresWithoutSending) {
  host.refreshing = true;
  FormatValue(ctx, window.Get("Chn1OutGainPane"), StepNone, RefreshOrigin, 0.5);
  EXPECT_EQ(CaptionOf("Chn1OutGainPane"), "Off");
  EXPECT_TRUE(link.sent.empty());

  // Only the text is limited to 20000Hz here. The model's value and word both keep 25000, unlike a
  // user edit, which is limited before it is sent.
  FormatValue(ctx, EditNamed("MusFreEdit1"), StepNone, RefreshOrigin, 25000);
  EXPECT_EQ(EditNamed("MusFreEdit1").Text(), "20000Hz");
  EXPECT_EQ(model.Value(MusBand(0, 1)), 25000) << "a refresh keeps the unclamped position";
  EXPECT_EQ(model.Word(MusBand(0, 1)), 25000);
  EXPECT_TRUE(link.sent.empty());
  EXPECT_EQ(ctx.LastEditCode, 0);
  EXPECT_EQ(window.Get("EQP1Grop").Tag(), 0) << "no band highlight during a refresh";
}

TEST_F(FormatValueTest, ControlsWithoutAKindAreLeftUntouched) {
  auto& noHintPane = window.form.Add<ValuePane>("NoHintPane", nullptr);
  auto& lowPane = window.form.Add<ValuePane>("LowKindPane", nullptr);
  lowPane.SetHint("5");
  auto& noHintBox = window.form.Add<ComboBox>("NoHintBox", nullptr);
  noHintBox.SetItems({"a", "b"});
  auto& textHint = window.form.Add<ValuePane>("CaptionHintPane", nullptr);
  textHint.SetHint("Gain");
  auto& label = window.form.Add<Label>("SomeLabel", nullptr);
  label.SetHint("8");
  Control* untouched[] = {&noHintPane, &lowPane, &noHintBox,
                          &textHint,   &label,   &window.Get("Example")};
  for (Control* c : untouched) {
    // Every control gets the code of a real output gain, so one that was formatted by mistake
    // would move Chn1OutGainBar or send something, and the checks after the loop would see it.
    c->SetTag(OutGain);
    c->SetCaption("before");
    FormatValue(ctx, *c, StepNone, UserOrigin, 1);
    EXPECT_EQ(c->Caption(), "before") << c->Name();
  }
  // The box has two items, so the value 1 would have been a valid choice; -1 means that nothing
  // was selected.
  EXPECT_EQ(noHintBox.ItemIndex(), -1);
  EXPECT_EQ(window.Get<TrackBar>("Chn1OutGainBar").Position(), 0);
  EXPECT_TRUE(link.sent.empty());
}

TEST_F(FormatValueTest, FrequencyEditBecomesCurrentAndRecordsTheEdit) {
  // Starts on the placeholder so that the switch to the edited control can be seen.
  ctx.CurrentEdit = &EditNamed("Example");
  // One step up from 1000 lands on 1015. The stepped number, not the one passed in, is what the
  // text, the model, the link, LastEditValue and the common bar must all agree on.
  FormatValue(ctx, EditNamed("MusFreEdit2"), StepUp, UserOrigin, 1000);
  EXPECT_EQ(EditNamed("MusFreEdit2").Text(), "1015Hz");
  EXPECT_EQ(ctx.CurrentEdit, &EditNamed("MusFreEdit2"));
  EXPECT_EQ(model.Value(MusBand(1, 1)), 1015);
  EXPECT_EQ(model.Word(MusBand(1, 1)), 1015);
  EXPECT_EQ(link.sent, (Sent{{MusBand(1, 1), 1015}}));
  EXPECT_EQ(ctx.LastEditCode, MusBand(1, 1));
  EXPECT_EQ(ctx.LastEditValue, 1015);
  EXPECT_EQ(window.Get("EQP2Grop").Tag(), 1);
  // The common panel follows the edit: its frequency bar now carries the code of band 2.
  EXPECT_EQ(window.Get<TrackBar>("ComEQFreBar").Tag(), MusBand(1, 1));
  EXPECT_EQ(window.Get<TrackBar>("ComEQFreBar").Position(), 1015);
}

TEST_F(FormatValueTest, TypedFrequencyAboveTheRangeIsSentAtTheTop) {
  // This edit has kind 6, which shows one decimal, whereas the band frequency edits of kind 2 show
  // whole numbers.
  FormatValue(ctx, EditNamed("MusHPFreEdit"), StepNone, UserOrigin, 25000);
  EXPECT_EQ(EditNamed("MusHPFreEdit").Text(), "20000.0Hz");
  EXPECT_EQ(link.sent, (Sent{{MusHPFre, 20000}}));
  EXPECT_EQ(ctx.CurrentEdit, &EditNamed("MusHPFreEdit"));
}

// The Q edit carries the shelf-Q code; the band's stored mode picks the slot and the range.
TEST_F(FormatValueTest, BandModeChoosesTheQSlotAndItsRange) {
  // Every case passes position 61. Modes 0 and 3 use field 3 and keep it, reading 8.00; the other
  // modes listed use field 4, whose range ends at 30, so they show 1.30 and send 30.
  const struct {
    int mode;
    int field;
    const char* text;
    int stored;
  } cases[] = {
      {0, 3, "8.00", 61}, {3, 3, "8.00", 61},  {1, 4, "1.30", 30},
      {2, 4, "1.30", 30}, {10, 4, "1.30", 30}, {12, 4, "1.30", 30},
  };
  for (const auto& c : cases) {
    link.sent.clear();
    // The mode has to be in the model before the call, because the edit's own Tag names field 4 in
    // every case.
    model.SetValue(MusBand(0, 0), c.mode);
    FormatValue(ctx, EditNamed("MusQEdit1"), StepNone, UserOrigin, 61);
    EXPECT_EQ(EditNamed("MusQEdit1").Text(), c.text) << "mode " << c.mode;
    EXPECT_EQ(link.sent, (Sent{{MusBand(0, c.field), c.stored}})) << "mode " << c.mode;
  }
}

// The 7 passed in must not appear anywhere: during a refresh a Q edit takes its number from the
// model's word for the chosen slot.
TEST_F(FormatValueTest, RefreshedQShowsTheDeviceWordOfTheChosenSlot) {
  host.refreshing = true;
  // Mode 0 selects field 3, so the word is read from there although the edit is tagged with field
  // 4.
  model.SetValue(MusBand(0, 0), 0);
  model.SetWord(MusBand(0, 3), 150);  // above QTable
  FormatValue(ctx, EditNamed("MusQEdit1"), StepNone, RefreshOrigin, 7);
  EXPECT_EQ(EditNamed("MusQEdit1").Text(), "150");
  EXPECT_EQ(model.Value(MusBand(0, 3)), 150);

  // This Q has the shorter range, so 45 is cut to 30 and written back to both word and value,
  // whereas the 150 above was kept as it came.
  model.SetWord(MusHPuserQ, 45);
  FormatValue(ctx, EditNamed("MusHPuserQEdit"), StepNone, RefreshOrigin, 7);
  EXPECT_EQ(EditNamed("MusHPuserQEdit").Text(), "1.30");
  EXPECT_EQ(model.Word(MusHPuserQ), 30);
  EXPECT_EQ(model.Value(MusHPuserQ), 30);
  EXPECT_TRUE(link.sent.empty());
}

TEST_F(FormatValueTest, BandModeBoxTakesTheTruncatedIndex) {
  // 2.7 must become 2. Rounding would give 3, which is past the last of the box's three items.
  FormatValue(ctx, window.Get("MusModeBox1"), StepNone, UserOrigin, 2.7);
  EXPECT_EQ(window.Get<ComboBox>("MusModeBox1").ItemIndex(), 2);
  EXPECT_EQ(link.sent, (Sent{{MusBand(0, 0), 2}}));
  EXPECT_EQ(ctx.LastEditCode, MusBand(0, 0));
  EXPECT_EQ(window.Get("EQP1Grop").Tag(), 0) << "a combo box gets no band highlight";
}

// The edit is tagged for CH2, but CH2 shares the EQ of CH3, so 440 is stored and sent under CH3's
// code and CH2's own value stays 0.
TEST_F(FormatValueTest, GroupedOutputStoresInItsGroupLeader) {
  const ParamCode out2Freq = MakeCode(ChOut2, 25);
  const ParamCode out3Freq = MakeCode(ChOut3, 25);
  model.CurrentEqChannel = ChOut2;
  model.ChannelValues[ChOut2][OutGroupIndex] = 2;  // uses the EQ of CH3
  auto& edit = EditNamed("MusFreEdit1");
  edit.SetTag(out2Freq);
  // The host's map has no entry for CH3's code until this line makes the edit the control found
  // for it.
  host.primary[out3Freq] = &edit;
  FormatValue(ctx, edit, StepNone, UserOrigin, 440);
  EXPECT_EQ(link.sent, (Sent{{out3Freq, 440}}));
  EXPECT_EQ(model.Value(out3Freq), 440);
  EXPECT_EQ(model.Value(out2Freq), 0);
}

// Page 2 has no band panel or common panel to update, yet LastEditCode must still name the edited
// gain.
TEST_F(FormatValueTest, OtherPagesRecordTheEditButShowNoBand) {
  host.page = 2;
  FormatValue(ctx, EditNamed("MusGainEdit1"), StepNone, UserOrigin, 160);
  EXPECT_EQ(EditNamed("MusGainEdit1").Text(), "2.0dB");
  EXPECT_EQ(ctx.LastEditCode, MusBand(0, 2));
  EXPECT_EQ(window.Get("COMEQlabel").Caption(), "");
  EXPECT_EQ(window.Get("EQP1Grop").Tag(), 0);
}

}  // namespace
}  // namespace qv::test
