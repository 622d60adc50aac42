// TForm3: the window frame, the top strip, the page button column and the EQ graph area.
#include <string>

#include "model/param_items.h"
#include "ui/eq_import.h"
#include "ui/form_build.h"
#include "ui/form_main.h"
#include "ui/form_texts.h"

namespace qv {

namespace {

constexpr Rgb GraphPanelColour{21, 21, 21};
constexpr int PageTabHeight = 10;

// Visible order of the page buttons in the column (the mixer and factory buttons last, hidden).
constexpr std::array<int, PageButtonCount> PageButtonSlot{0, 1,  2,  12, 3, 4, 5,
                                                          6, 11, 13, 7,  8, 9, 10};

}  // namespace

TForm3::TForm3(Clock& clock) : Form("TForm3") {
  SetCaption(std::string(BaseCaption));
  FormBuilder b(*this);

  BuildTopStrip();

  PageControl& pages = b.Pages(nullptr, "MainPageControl", {0, 33, 1139, FormClientHeight - 33});
  BuildEqPage(b.Sheet(pages, "AdvTabSheet1", "音乐", PageTabHeight));
  BuildEffectPage(b.Sheet(pages, "AdvTabSheet2", "效果", PageTabHeight));
  BuildMixerPage(b.Sheet(pages, "AdvTabSheet3", "混合", PageTabHeight));
  BuildSystemPage(b.Sheet(pages, "AdvTabSheet4", "系统", PageTabHeight));
  BuildFactoryPage(b.Sheet(pages, "AdvTabSheet5", "工厂参数", PageTabHeight));
  pages.SetActivePageIndex(0);

  // Created after the pages so that it lies over them.
  BuildEqArea();
  BuildSideColumn();
  BuildEqImportControls(*this);

  Add<TimerControl>("Timer1", nullptr, clock, EditTickMs);
  ApplyIndexMap();
}

void TForm3::BuildTopStrip() {
  FormBuilder b(*this);
  Panel& strip = b.Frame(nullptr, "CurvyPanel35", {0, 0, FormClientWidth, 32});

  struct Volume {
    std::string_view chinese, english, bar, pane;
    int labelWidth;
  };
  constexpr std::array<Volume, 4> volumes{{
      {"音乐", "Music", "SysMusNormalVolBar", "SysMusNormalVolPane", 44},
      {"话筒", "MIC", "SysMicNormalVolBar", "SysMicNormalVolPane", 44},
      {"效果", "Effect", "SysEffNormalVolBar", "SysEffNormalVolPane", 44},
      {"总音量", "Master", "SysTotalVolBar", "SysTotalVolPane", 50},
  }};
  int x = 6;
  for (const Volume& v : volumes) {
    b.Text(&strip, {}, {x, 8, v.labelWidth, 16}, v.chinese, v.english);
    b.Bar(&strip, std::string(v.bar), {x + v.labelWidth + 2, 5, 88, 22});
    b.Pane(&strip, std::string(v.pane), {x + v.labelWidth + 92, 6, 36, 20}, "0");
    x += v.labelWidth + 136;
  }
  // The three normal volumes follow the start/maximum rules (Hint "0": the normal bar).
  for (const char* name : {"SysMusNormalVolBar", "SysMicNormalVolBar", "SysEffNormalVolBar"})
    Get<TrackBar>(name).SetHint("0");

  b.Text(&strip, {}, {x, 8, 60, 16}, "反馈抑制", "Anti-FB");
  b.Combo(&strip, "MicFBETypeBox", {x + 62, 5, 62, 22}, "0", FeedbackEliminatorItems, 3);

  // The link label also names the transport the connect scan tries; the device label beside it
  // keeps that name for the link window, hidden here.
  Label& link =
      b.Text(&strip, "LinkLabel", {866, 8, 234, 16}, "设备未连接", "Device is not connected");
  link.SetFontColour({0, 114, 227});
  b.Status(&strip, "LinkDeviceLaber", {1040, 8, 60, 16}, "").SetVisible(false);

  GlassButton& language = b.Button(&strip, "AdvGlassButton2", {1104, 5, 30, 22}, "En", "Cn");
  language.SetTag(1);
  b.Button(&strip, "LinkBtn", {1138, 5, 56, 22}, "联机", "Link");
  b.Button(&strip, "UnLinkBtn", {1198, 5, 78, 22}, "断开", "Disconnect");
}

void TForm3::BuildSideColumn() {
  FormBuilder b(*this);
  b.Text(nullptr, "EQFormLabel", {1142, 40, 136, 18}, "音 乐", "Music");

  Panel& column = b.Frame(nullptr, "CurvyPanel1", {1140, 64, 140, 480});
  for (int tag = 0; tag < PageButtonCount; ++tag) {
    const PageButtonSpec& s = PageButtonSpecs[static_cast<std::size_t>(tag)];
    const int slot = PageButtonSlot[static_cast<std::size_t>(tag)];
    BitmapButton& button = b.Bitmap(&column, std::string(s.name), {8, 6 + 34 * slot, 124, 28},
                                    s.chinese, std::to_string(s.channel));
    button.SetTag(tag);
    button.SetVisible(s.visible);
  }
}

void TForm3::BuildEqArea() {
  FormBuilder b(*this);
  Panel& adv = b.Frame(nullptr, "EQAdvPanel", {1, 33, 1137, 280});
  adv.SetBackColour(GraphPanelColour);

  Panel& dis = b.Frame(&adv, "DisEQPanel", {40, 22, 1078, 240}, 0);
  dis.SetBackColour(GraphPanelColour);
  Add<Image>("Image1", &dis).SetBounds(0, 0, 1078, 240);
  for (std::size_t i = 0; i < MarkerNames.size(); ++i) {
    const int size = i < 15 ? 18 : 24;
    Image& marker = Add<Image>(std::string(MarkerNames[i]), &dis);
    marker.SetBounds(0, 0, size, size);
    marker.SetTag(static_cast<int>(i));
    marker.SetVisible(false);
  }
  Label& info = b.Status(&dis, "EQlabel", {0, 0, 70, 40}, "");
  info.SetFontColour({199, 255, 255});
  Label& pass = b.Text(&dis, "EQPassLabel", {385, 72, 180, 46}, "EQ PASS", "");
  pass.SetFontColour({255, 255, 255});
  pass.SetVisible(false);

  b.Bitmap(&adv, "EQResetBtn", {41, 3, 77, 14}, "EQ 重置");
  // The channel being edited, in the header row between the EQ buttons and the mode buttons.
  b.Text(&adv, "CurChnLabel", {210, 3, 230, 16}, "[ 当前通道:音 乐 ]", "[ Current CH:Music ]");
  // Undo and redo of the user's changes (Ctrl+Z, Ctrl+Shift+Z or Ctrl+Y), and what the history
  // last had to say.
  b.Button(&adv, "UndoBtn", {444, 3, 56, 14}, "撤销", "Undo");
  b.Button(&adv, "RedoBtn", {504, 3, 56, 14}, "重做", "Redo");
  b.Status(&adv, "HistoryLabel", {566, 3, 190, 16}, "").SetFontColour({150, 150, 150});
  // The echo's bypass button lies under the music one; the music one hides on the effect page.
  b.Bitmap(&adv, "EchoEQAllpassBtn", {119, 3, 77, 14}, "EQ 直通", "0");
  b.Bitmap(&adv, "MusEQAllPassBtn", {119, 3, 77, 14}, "EQ 直通", "0");

  Panel& modes = b.Frame(&adv, "SingDiscoGropPane", {760, 1, 370, 20}, 0);
  modes.SetBackColour(GraphPanelColour);
  b.Bitmap(&modes, "SingModeBtn", {2, 2, 80, 16}, "唱歌").SetTag(SceneButtonTag);
  b.Bitmap(&modes, "DiscoModeBtn", {86, 2, 80, 16}, "热舞").SetTag(SceneButtonTag);
  b.Bitmap(&modes, "ManulModeBtn", {200, 2, 80, 16}, "手动").SetTag(ModeButtonTag);
  b.Bitmap(&modes, "AutoModeBtn", {284, 2, 80, 16}, "自动").SetTag(ModeButtonTag);

  b.TextEdit(&adv, "Example", {0, 0, 8, 8}).SetVisible(false);
  b.Bitmap(&adv, "ExampleBtn", {0, 0, 8, 8}, "").SetVisible(false);
}

}  // namespace qv
