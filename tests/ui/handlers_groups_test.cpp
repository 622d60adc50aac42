// The output group boxes and the copy buttons with their questions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "handlers_fixture.h"
#include "link/link_probe.h"
#include "ui/language.h"

namespace qv::test {
namespace {

// Checks when changing an output's group or copying an EQ asks for confirmation, and what the
// answer does to the link and the model. The locale decides whether a question appears, and the
// interface language only its wording. The base does not show the window here, so each test first
// calls Show with its own locale. The answer is scripted before the action, because showing the
// window clears the dialogs and the handler asks while it runs; the questions are then read back
// from the recorded dialogs.
class GroupsTest : public HandlersWindow {
 protected:
  void Choose(const std::string& name, int index) {
    auto& box = Get<ComboBox>(name);
    box.SetItemIndex(index);
    auto handler = box.OnChange;
    handler(box);
  }
  // Every output in a group of its own, so that each uses its own EQ.
  void OwnGroups() {
    for (int c = ChOut1; c <= ChOut8; ++c) {
      // The group number is the zero-based output, 0 for CH1 up to 7 for CH8, and is written to
      // the stored word and the current value alike.
      model.SetWord(MakeCode(c, OutGroupIndex), c - ChOut1);
      model.SetValue(MakeCode(c, OutGroupIndex), c - ChOut1);
    }
  }
  // The questions asked so far.
  std::vector<std::string> Questions() const {
    std::vector<std::string> out;
    for (const ShownDialog& d : dialogs.Shown) {
      // Other kinds of dialog are passed over, so a test sees only message boxes.
      if (!d.isBox) continue;
      // These are EXPECT checks because a fatal assertion cannot be used in a function that
      // returns a value.
      EXPECT_EQ(d.caption, "prompt");
      EXPECT_EQ(d.buttons, BoxButtons::YesNo);
      out.push_back(d.text);
    }
    return out;
  }
};

struct GroupCase {
  const char* label;
  const char* locale;
  bool chinese;  // interface language
  BoxAnswer answer;
  const char* question;  // empty: none asked
  bool changed;
};

class GroupChange : public GroupsTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(GroupChange, AsksOnANonChineseLocaleAndSendsTheGroup) {
  const GroupCase& c = GetParam();
  Show(c.locale);
  // Applied after Show, so the text can be Chinese on an English locale and the two influences
  // stay apart.
  if (c.chinese) ApplyLanguage(window, LanguageChinese);
  Press("OutPageBtn4");
  Get<PageControl>("InOutFunChnPageControl").SetActivePageIndex(10);
  dialogs.Answer(c.answer);
  link.sent.clear();
  const ParamCode code = MakeCode(ChOut4, OutGroupIndex);
  const int before = model.Value(code);
  // The row needs a real change: if CH4 were already in group 2, a refused choice would look like
  // an accepted one.
  ASSERT_NE(before, 2);

  // Items count from 0 and the texts from 1, so item 2 is "group 3" in the question.
  Choose("Chn4LinkBox", 2);
  const std::vector<std::string> asked = Questions();
  if (*c.question)
    EXPECT_EQ(asked, std::vector<std::string>{c.question});
  else
    EXPECT_TRUE(asked.empty());
  const std::vector<SentParam> sent =
      c.changed ? std::vector<SentParam>{{code, 2}} : std::vector<SentParam>{};
  EXPECT_EQ(link.sent, sent);
  const int after = c.changed ? 2 : before;
  // After a refusal the box must go back to the old group, although the user had already picked
  // another item.
  EXPECT_EQ(Get<ComboBox>("Chn4LinkBox").ItemIndex(), after);
  // The window shows the output in its group and selects its first band again.
  const std::string group = std::to_string(after + 1);
  const std::string caption = Get("EQFormLabel").Caption();
  // Either language is accepted, since only the group number matters here; item 2 gives
  // "(Group-3)".
  const bool english = caption.find("(Group-" + group + ")") != std::string::npos;
  const bool chinese = caption.find("(编组-" + group + ")") != std::string::npos;
  EXPECT_TRUE(english || chinese) << caption;
  EXPECT_EQ(window.values.CurrentEdit->Name(), "MusFreEdit1");
}

// The first row scripts No and still expects the change, which shows that the answer is not used
// when no question is asked.
INSTANTIATE_TEST_SUITE_P(
    Locales, GroupChange,
    ::testing::Values(
        GroupCase{"ChineseLocaleNoQuestion", ChineseLocale, false, BoxAnswer::No, "", true},
        GroupCase{"EnglishYes", EnglishLocale, false, BoxAnswer::Yes, "Sure to select group 3 ?",
                  true},
        GroupCase{"EnglishNo", EnglishLocale, false, BoxAnswer::No, "Sure to select group 3 ?",
                  false},
        GroupCase{"ChineseTextYes", EnglishLocale, true, BoxAnswer::Yes, "确定选择:编组3 ?", true}),
    [](const auto& info) { return std::string(info.param.label); });

struct CopyCase {
  const char* label;
  const char* locale;
  bool chinese;
  const char* button;
  const char* from;
  const char* to;
  // Zero-based items of the two boxes; source and target are the channels they stand for.
  int fromItem, toItem;
  int source, target;
  BoxAnswer answer;
  const char* question;
  bool copied;
};

class CopyButtons : public GroupsTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(CopyButtons, AskAndCopyTheEq) {
  const CopyCase& c = GetParam();
  Show(c.locale);
  if (c.chinese) ApplyLanguage(window, LanguageChinese);
  // Outputs sharing a group would use one leader's EQ, and source and target could not be told
  // apart.
  OwnGroups();
  // The remainder drops the channel from the code and leaves the index inside that channel's row
  // of the device image.
  const ParamCode freq = BandField(c.source, 0, 1) % 256;
  // A marker placed in the source only, so finding it in the target afterwards means the EQ was
  // copied.
  model.DeviceImage[static_cast<std::size_t>(c.source)][static_cast<std::size_t>(freq)] = 1234;
  Get<ComboBox>(c.from).SetItemIndex(c.fromItem);
  Get<ComboBox>(c.to).SetItemIndex(c.toItem);
  dialogs.Answer(c.answer);

  Get<GlassButton>(c.button).Click();
  const std::vector<std::string> asked = Questions();
  if (*c.question)
    EXPECT_EQ(asked, std::vector<std::string>{c.question});
  else
    EXPECT_TRUE(asked.empty());
  const int copied =
      model.DeviceImage[static_cast<std::size_t>(c.target)][static_cast<std::size_t>(freq)];
  // Comparing two booleans covers both outcomes: a refused copy must leave the marker out of the
  // target.
  EXPECT_EQ(copied == 1234, c.copied);
}

// Questions are compared character by character: the microphone text has a space before the
// question mark, the output text has none. The Chinese locale rows script No and still expect a
// copy.
INSTANTIATE_TEST_SUITE_P(
    Questions, CopyButtons,
    ::testing::Values(
        CopyCase{"OutputsEnglish", EnglishLocale, false, "OutCopyBtn", "CopyChnInBox",
                 "CopyChnOutBox", 0, 2, ChOut1, ChOut3, BoxAnswer::Yes, "Copy CH1's EQ to CH3?",
                 true},
        CopyCase{"OutputsRefused", EnglishLocale, false, "OutCopyBtn", "CopyChnInBox",
                 "CopyChnOutBox", 1, 6, ChOut2, ChOut7, BoxAnswer::No, "Copy CH2's EQ to CH7?",
                 false},
        CopyCase{"OutputsChineseText", EnglishLocale, true, "OutCopyBtn", "CopyChnInBox",
                 "CopyChnOutBox", 0, 2, ChOut1, ChOut3, BoxAnswer::Yes,
                 "从输出通道1的EQ参数复制到输出通道3中？", true},
        CopyCase{"OutputsChineseLocale", ChineseLocale, false, "OutCopyBtn", "CopyChnInBox",
                 "CopyChnOutBox", 7, 0, ChOut8, ChOut1, BoxAnswer::No, "", true},
        CopyCase{"MicsEnglish", EnglishLocale, false, "MicCopyBtn", "CopyMicInBox", "CopyMicOutBox",
                 0, 2, ChMic1, ChMic3, BoxAnswer::Yes, "Copy MIC1's EQ to MIC3 ?", true},
        CopyCase{"MicsChineseLocale", ChineseLocale, false, "MicCopyBtn", "CopyMicInBox",
                 "CopyMicOutBox", 3, 1, ChMic4, ChMic2, BoxAnswer::No, "", true}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(GroupsTest, CopyingAChannelOntoItselfSendsNothing) {
  Show(ChineseLocale);
  // Online, so that the empty record comes from the copy itself and not from an offline link.
  Probe(link).LinkState = LinkState::Online;
  Get<ComboBox>("CopyChnInBox").SetItemIndex(0);
  Get<ComboBox>("CopyChnOutBox").SetItemIndex(0);
  Get<ComboBox>("CopyChnTypeBox").SetItemIndex(1);  // ALL
  Get<GlassButton>("OutCopyBtn").Click();
  EXPECT_TRUE(link.sent.empty());
}

TEST_F(GroupsTest, CopyingOnlineSendsTheCopiedWords) {
  Show(ChineseLocale);
  OwnGroups();
  Probe(link).LinkState = LinkState::Online;
  Get<ComboBox>("CopyChnInBox").SetItemIndex(0);
  Get<ComboBox>("CopyChnOutBox").SetItemIndex(1);
  Get<GlassButton>("OutCopyBtn").Click();
  // The loop below would pass on an empty record, so something must have been sent first.
  ASSERT_FALSE(link.sent.empty());
  // Each word sent must belong to the target, CH2; the source is only read.
  for (const SentParam& s : link.sent) EXPECT_EQ(ChannelOf(s.code), ChOut2) << s;
}

}  // namespace
}  // namespace qv::test
