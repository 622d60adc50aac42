/*
 * Turns clicks on page and choice buttons into one path through SelectPage, which takes the
 * channel from the button's Hint, arranges the panels around it, refreshes the controls and ends
 * at the EQ graph. The choice buttons first write their channel into the Hint of the page button
 * and then select that button. The Hint of the function page control holds the sub-page to return
 * to, which the copy and return buttons read back.
 */
#include "ui/navigation.h"

#include <charconv>
#include <optional>
#include <string>

#include "ui/channel_refresh.h"
#include "ui/form_texts.h"
#include "ui/main_window.h"

namespace qv {

namespace {

constexpr int MusicSubPage = 0;
constexpr int MicSubPage = 1;
constexpr int FirstOutputSubPage = 2;  // CH1; CH8 is sub-page 9

// A decimal number held in a Hint; nothing for any other text.
std::optional<int> HintNumber(const Control& c) {
  const std::string& h = c.Hint();
  int n = 0;
  const auto [end, ec] = std::from_chars(h.data(), h.data() + h.size(), n);
  // The whole text must be a number that fits an int: "12" gives 12, while "12a", "+5" and an
  // empty Hint give nothing.
  if (h.empty() || ec != std::errc() || end != h.data() + h.size()) return std::nullopt;
  return n;
}

bool IsMic(int ch) { return ch == ChMic1 || ch == ChMic2 || ch == ChMic3 || ch == ChMic4; }
bool IsOutput(int ch) { return ch >= ChOut1 && ch <= ChOut8; }
bool IsMusic(int ch) { return ch == ChMusic || ch == ChMusicDisco; }
bool IsEffect(int ch) { return ch == ChEcho || ch == ChReverb; }
// The channels with twelve bands show the band groups 10..12.
bool HasTwelveBands(int ch) { return ch <= ChMic2 || ch == ChMic3 || ch == ChMic4; }

// Passing over the whole group also clears the colour of the button chosen before. A button
// missing from the form is skipped.
void MarkChosen(MainWindow& w, const auto& buttons, int channel) {
  for (const ChoiceButton& b : buttons) {
    if (Control* c = w.form.Find(b.name))
      c->SetBackColour(b.channel == channel ? std::optional<Rgb>(ChosenButtonColour)
                                            : std::nullopt);
  }
}

}  // namespace

// The handlers capture this object, so it must live as long as the buttons can be clicked.
// Controls the form lacks are passed over.
void Navigation::Attach() {
  for (const PageButtonSpec& entry : PageButtonSpecs) {
    if (auto* button = w_.form.Find<BitmapButton>(std::string(entry.name)))
      button->OnClick = [this](BitmapButton& b) { SelectPage(b); };
  }
  for (const ChoiceButton& b : MicChoiceButtons) {
    if (auto* button = w_.form.Find<GlassButton>(b.name))
      button->OnClick = [this](GlassButton& g) { MicChoice(g); };
  }
  for (const ChoiceButton& b : EffectChoiceButtons) {
    if (auto* button = w_.form.Find<GlassButton>(b.name))
      button->OnClick = [this](GlassButton& g) { EffectChoice(g); };
  }
  if (auto* copy = w_.form.Find<GlassButton>("CopyFormBtn"))
    copy->OnClick = [this](GlassButton&) { CopyPageClick(); };
  for (const char* name : {"AdvGlassButton17", "AdvGlassButton19"}) {
    if (auto* back = w_.form.Find<GlassButton>(name))
      back->OnClick = [this](GlassButton&) { ReturnClick(); };
  }
}

void Navigation::SelectPage(BitmapButton& button) {
  const std::optional<int> hinted = HintNumber(button);
  // Leaves before any state changes, so a button without a usable channel keeps the current page
  // and channel as they are.
  if (!hinted || !ValidChannel(*hinted)) return;
  Model& m = w_.model;
  int channel = *hinted;
  if (channel == ChMusic) {
    // One page button serves both music channels, and the scene word in the device image picks
    // between them: zero gives ChMusic, any other value ChMusicDisco.
    channel = m.DeviceImage[ChMusic][SceneWord] != 0 ? ChMusicDisco : ChMusic;
    w_.Get<ScrollBox>("MicScrollBox").SetHorzScrollPosition(0);
  }
  m.CurrentEqChannel = channel;
  // Built from the resolved channel, not the Hint: channel 5 with a Tag of 2 gives 5 * 256 + 2 =
  // 1282.
  w_.PageKey = channel * 256 + button.Tag();

  ArrangeFunctionArea(channel);

  // Set before the refresh because the value and EQ views report CurrentPage; later, they would
  // still name the page being left.
  w_.CurrentPage = PageOfButtonTag(button.Tag());
  w_.Get("EQAdvPanel").SetVisible(w_.CurrentPage == 0 || w_.CurrentPage == 1);

  RefreshChannel(w_, channel);
  ShowPageButtonFaces(button.Tag());
  w_.Get<PageControl>("MainPageControl").SetActivePageIndex(w_.CurrentPage);
  w_.Get<TimerControl>("Timer1").SetRunning(true);
  if (w_.CurrentPage == SystemPage) return;

  // The current channel may have changed in the refresh (the scene picks the music channel).
  const int ch = m.CurrentEqChannel;
  const ParamCode firstFreq = MakeCode(ch, EqStart[static_cast<std::size_t>(ch)] + 1);
  auto* edit = As<Edit>(w_.map.Primary(firstFreq));
  // Without a frequency edit of its own the channel gets neither a selection nor a redraw here.
  if (!edit || edit == w_.map.Example) return;
  // With the EQ group panel disabled no edit is selected, and the curves are redrawn directly for
  // the channel.
  if (w_.Get("EQGropPanel").Enabled())
    w_.eqEditor.SelectEdit(*edit);
  else
    w_.DrawEq(0, ch);
}

// A channel in none of the four groups keeps the panels and the sub-page as they were; only the
// steps after the branches run for it. The effect branch likewise leaves the sub-page alone.
void Navigation::ArrangeFunctionArea(int channel) {
  Control& outputs = w_.Get("ChnGroupBox");
  Control& mics = w_.Get("MicGroupBox");
  Control& scenes = w_.Get("SingDiscoGropPane");
  auto& sub = w_.Get<PageControl>("InOutFunChnPageControl");

  if (IsMusic(channel)) {
    outputs.SetVisible(false);
    mics.SetVisible(false);
    sub.SetActivePageIndex(MusicSubPage);
    scenes.SetVisible(true);
  } else if (IsMic(channel)) {
    outputs.SetVisible(false);
    mics.SetVisible(true);
    sub.SetActivePageIndex(MicSubPage);
    scenes.SetVisible(false);
    MarkChosen(w_, MicChoiceButtons, channel);
  } else if (IsEffect(channel)) {
    outputs.SetVisible(false);
    mics.SetVisible(false);
    scenes.SetVisible(false);
    MarkChosen(w_, EffectChoiceButtons, channel);
  } else if (IsOutput(channel)) {
    outputs.SetVisible(true);
    mics.SetVisible(false);
    // Outputs follow each other from sub-page 2, so the third one gives 2 + 2 = 4. This relies on
    // the output channel numbers being consecutive.
    sub.SetActivePageIndex(FirstOutputSubPage + channel - ChOut1);
    scenes.SetVisible(true);
  }

  Control& micCopy = w_.Get("MicInGroupBox");
  micCopy.SetVisible(mics.Visible());
  // Must follow the branches above, since it reads the visibility they have just set.
  w_.Get("CopyFormBtn").SetVisible(outputs.Visible() || micCopy.Visible());
  // Records the sub-page for ReturnToChannelSubPage, so it has to come after the branches have
  // chosen one.
  sub.SetHint(std::to_string(sub.ActivePageIndex()));

  const bool twelve = HasTwelveBands(channel);
  for (const char* name : {"EQP10Grop", "EQP11Grop", "EQP12Grop"}) w_.Get(name).SetVisible(twelve);
}

void Navigation::ShowPageButtonFaces(int tag) {
  // Buttons are matched by Tag, not by their place in the map, and empty entries are skipped.
  for (BitmapButton* b : w_.map.PageButtons)
    if (b) b->SetFace(b->Tag() == tag ? ButtonFace::Down : ButtonFace::Up);
}

void Navigation::MicChoice(Control& button) {
  auto& page = w_.Get<BitmapButton>("MicPageBtn");
  // Written before SelectPage, which reads the channel from this Hint. Channel 16 of MicCBtn needs
  // a Tag of 12.
  page.SetHint(std::to_string(button.Tag() + 4));
  SelectPage(page);
}

void Navigation::EffectChoice(Control& button) {
  auto& page = w_.Get<BitmapButton>("EffPageBtn");
  // Any button other than RvbEQBtn selects channel 6.
  page.SetHint(button.Name() == "RvbEQBtn" ? "7" : "6");
  SelectPage(page);
}

void Navigation::CopyPageClick() {
  auto& sub = w_.Get<PageControl>("InOutFunChnPageControl");
  // Opening the Copy sub-page leaves the Hint untouched, so a second click still finds the
  // channel's sub-page there.
  if (sub.ActivePageIndex() != CopySubPage)
    sub.SetActivePageIndex(CopySubPage);
  else
    ReturnToChannelSubPage();
}

void Navigation::ReturnClick() { ReturnToChannelSubPage(); }

void Navigation::ReturnToChannelSubPage() {
  auto& sub = w_.Get<PageControl>("InOutFunChnPageControl");
  // A Hint that holds no number leaves the current sub-page showing.
  if (const std::optional<int> back = HintNumber(sub)) sub.SetActivePageIndex(*back);
}

}  // namespace qv
