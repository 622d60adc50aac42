// Typed text: reduced to digits, converted by kind, committed through FormatValue, or rejected
// with the last accepted text put back.
#include "ui/value_entry.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "value_fixture.h"

namespace qv::test {
namespace {

using Sent = std::vector<std::pair<ParamCode, int>>;

// This filters characters and does not judge the result: "1,5" loses its comma and becomes 15,
// while "-" and "1.2.3" pass through and are left for the caller to refuse. Full-width digits
// vanish because none of their UTF-8 bytes is an ASCII digit.
TEST(DigitsOnly, KeepsSignPointAndDigitsInOrder) {
  const struct {
    const char* text;
    const char* digits;
  } cases[] = {
      {"1000Hz", "1000"},
      {"-3.5dB", "-3.5"},
      {"abc", ""},
      {"  -", "-"},
      {"1,5", "15"},
      {"8.00", "8.00"},
      {"\xEF\xBC\x91\xEF\xBC\x92", ""},  // full-width 12
      {"1.2.3", "1.2.3"},
  };
  for (const auto& c : cases) EXPECT_EQ(DigitsOnly(c.text), c.digits) << c.text;
}

TEST(ParseEntry, ConvertsTypedNumbersToPositions) {
  const struct {
    int kind;
    double number;
    double position;
  } cases[] = {
      {3, -3.5, 132},  // 132.5, the tie goes to the even position
      {3, 0, 150},       {3, 12, 210},        {4, 8, 61},     {5, 8, 61},
      {4, 0.05, 0},      {4, 0.41, 10},       {4, 128, 109},  {4, 500, 109},
      {15, -12.5, 12},   {15, -11.5, 14},  // ties to even
      {2, 25000, 25000}, {6, 1234.5, 1234.5}, {13, 7.7, 7.7},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ParseEntry(c.kind, c.number), c.position) << "kind " << c.kind << " " << c.number;
}

class CommitEntryTest : public ValueTest {
 protected:
  // Selects the edit as its click handler would: current, with its shown text accepted.
  Edit& Select(const std::string& name, const std::string& shown) {
    // CommitEntry takes no control argument and works on ctx.CurrentEdit, so both the current edit
    // and the text to fall back on must be set before anything is typed.
    Edit& e = EditNamed(name);
    e.SetText(shown);
    ctx.CurrentEdit = &e;
    ctx.LastGoodText = shown;
    return e;
  }
};

TEST_F(CommitEntryTest, CommitsOrRestoresTypedText) {
  const struct {
    const char* edit;
    // Matters for the Q rows: a typed 8 is position 61, kept in mode 0 but cut to 30 in mode 1,
    // where it goes to the shelf Q.
    int mode;  // the band's stored mode value
    const char* typed;
    // The step is applied after the conversion: a gain of 0 is position 150, and one step down
    // gives 149, shown as -0.2dB. Refused text is not stepped, so an empty entry with StepUp just
    // restores the old text.
    int step;
    const char* shown;
    // An empty optional marks a refused entry, for which nothing may be sent and the text returns
    // to 500Hz.
    std::optional<std::pair<ParamCode, int>> sent;
  } cases[] = {
      {"MusFreEdit1", 0, "1000Hz", StepNone, "1000Hz", {{MusBand(0, 1), 1000}}},
      {"MusFreEdit1", 0, "1000", StepUp, "1015Hz", {{MusBand(0, 1), 1015}}},
      {"MusFreEdit1", 0, "25000", StepNone, "20000Hz", {{MusBand(0, 1), 20000}}},
      {"MusFreEdit1", 0, "12", StepNone, "20Hz", {{MusBand(0, 1), 20}}},
      {"MusFreEdit1", 0, "abc", StepNone, "500Hz", std::nullopt},
      {"MusFreEdit1", 0, "  -", StepNone, "500Hz", std::nullopt},
      {"MusFreEdit1", 0, "1.2.3", StepNone, "500Hz", std::nullopt},
      {"MusFreEdit1", 0, "", StepUp, "500Hz", std::nullopt},
      {"MusGainEdit1", 0, "-3.5dB", StepNone, "-3.6dB", {{MusBand(0, 2), 132}}},
      {"MusGainEdit1", 0, "0", StepDown, "-0.2dB", {{MusBand(0, 2), 149}}},
      {"MusQEdit1", 0, "8", StepNone, "8.00", {{MusBand(0, 3), 61}}},
      {"MusQEdit1", 1, "8", StepNone, "1.30", {{MusBand(0, 4), 30}}},
      {"MusHPuserQEdit", 0, "1", StepUp, "1.06", {{MusHPuserQ, 26}}},
  };
  for (const auto& c : cases) {
    link.sent.clear();
    model.SetValue(MusBand(0, 0), c.mode);
    // 500Hz is put even into the gain and Q edits. It only has to differ from the expected result,
    // so that restored and committed text can be told apart.
    Edit& e = Select(c.edit, "500Hz");
    e.SetText(c.typed);
    CommitEntry(ctx, c.step);
    EXPECT_EQ(e.Text(), c.shown) << c.edit << " typed " << c.typed;
    EXPECT_EQ(ctx.LastGoodText, c.shown) << c.edit << " typed " << c.typed;
    EXPECT_EQ(link.sent, c.sent ? Sent{*c.sent} : Sent{}) << c.edit << " typed " << c.typed;
    // A refused entry says why; an accepted one (clamped or not) says nothing.
    EXPECT_EQ(dialogs.Texts(),
              c.sent ? std::vector<std::string>{}
                     : std::vector<std::string>{"Enter a number from 20Hz to 20000Hz!"})
        << c.edit << " typed " << c.typed;
    // Messages add up across cases, so they are dropped before the next row is compared.
    dialogs.Clear();
  }
}

TEST_F(CommitEntryTest, EditWithoutAKindShowsErrorAndStoresNothing) {
  auto& bare = window.form.Add<Edit>("BareEdit", nullptr);
  // The Tag is a valid band frequency, so a value that slipped through would show up in the model
  // check at the end.
  bare.SetTag(MusBand(0, 1));
  bare.SetText("300Hz");
  ctx.CurrentEdit = &bare;
  ctx.LastGoodText = "300Hz";

  // The text is a proper number, so it is the missing Hint that leads to the error message and the
  // restored text.
  bare.SetText("12");
  CommitEntry(ctx, StepNone);
  EXPECT_EQ(bare.Text(), "300Hz");
  EXPECT_EQ(dialogs.Texts(), std::vector<std::string>{"error"});

  bare.SetText("abc");  // no number: restored and asked for, with no range without a kind
  CommitEntry(ctx, StepNone);
  EXPECT_EQ(bare.Text(), "300Hz");
  EXPECT_EQ(dialogs.Texts(), (std::vector<std::string>{"error", "Enter a number!"}));

  bare.SetHint("Freq");  // a Hint that is no number: restored without a message
  bare.SetText("12");
  CommitEntry(ctx, StepNone);
  EXPECT_EQ(bare.Text(), "300Hz");
  // The two earlier messages are still in the list, so an unchanged count proves that no third one
  // was shown.
  EXPECT_EQ(dialogs.Shown.size(), 2u);

  EXPECT_TRUE(link.sent.empty());
  EXPECT_EQ(model.Value(MusBand(0, 1)), 0);
}

// The placeholder gets a numeric Hint and a valid number, yet its text must stay "1000", neither
// formatted as "1000Hz" nor put back to "x".
TEST_F(CommitEntryTest, PlaceholderDoesNothing) {
  Edit& placeholder = Select(std::string(PlaceholderName), "x");
  placeholder.SetHint("2");
  placeholder.SetText("1000");
  CommitEntry(ctx, StepNone);
  EXPECT_EQ(placeholder.Text(), "1000");
  EXPECT_TRUE(link.sent.empty());
}

// Relies on the fixture declaring the window before the context, so that the edit already exists
// when the context is built.
TEST_F(CommitEntryTest, StartsOnTheFirstBandFrequency) {
  EXPECT_EQ(ctx.CurrentEdit, &EditNamed("MusFreEdit1"));
}

}  // namespace
}  // namespace qv::test
