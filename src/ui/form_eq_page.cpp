// Page 0 of TForm3, the EQ page of music, microphones and outputs: the twelve band groups, the
// filter and common band panels and the function sub-pages below the graph.
#include <string>

#include "ui/form_build.h"
#include "ui/form_main.h"

namespace qv {

namespace {
constexpr int ContentTop = 272;  // the graph area lies over the page above this
constexpr int SubPageTabHeight = 10;
}  // namespace

void TForm3::BuildEqPage(TabSheet& sheet) {
  FormBuilder b(*this);
  Panel& groups = b.Frame(&sheet, "EQGropPanel", {0, ContentTop, 1139, 136});
  ScrollBox& scroll = Add<ScrollBox>("MicScrollBox", &groups);
  scroll.SetBounds(2, 2, 1135, 132);
  BuildBandGroups(scroll);
  BuildFilterAndCommonPanels(sheet);
  BuildFunctionPages(sheet);
}

void TForm3::BuildBandGroups(Control& box) {
  FormBuilder b(*this);
  for (int band = 1; band <= 12; ++band)
    b.BandGroup(&box, "EQP" + std::to_string(band) + "Grop", {2 + 94 * (band - 1), 2, 92, 126},
                "Mus", band);
}

void TForm3::BuildFilterAndCommonPanels(TabSheet& sheet) {
  FormBuilder b(*this);
  b.FilterPanel(&sheet, "LHPGropPanel", {0, 412, 272, 120}, "Mus");
  b.CommonPanel(&sheet, "EQControlPanel", {0, 536, 272, 108}, "");
}

void TForm3::BuildFunctionPages(TabSheet& sheet) {
  FormBuilder b(*this);
  PageControl& sub = b.Pages(&sheet, "InOutFunChnPageControl", {278, 412, 744, 244});
  sub.SetHint("0");
  BuildMusicSubPage(b.Sheet(sub, "MusicPage", "音乐", SubPageTabHeight));
  BuildMicSubPage(b.Sheet(sub, "MicApage", "话筒", SubPageTabHeight));
  constexpr std::array<std::string_view, 8> outputs{"Chn1", "Chn2", "Chn3", "Chn4",
                                                    "chn5", "chn6", "chn7", "chn8"};
  for (int n = 1; n <= 8; ++n) {
    const std::string caption = "输出" + std::to_string(n);
    BuildOutputSubPage(b.Sheet(sub, std::string(outputs[static_cast<std::size_t>(n - 1)]), caption,
                               SubPageTabHeight),
                       n);
  }
  BuildCopySubPage(b.Sheet(sub, "Copy", "其它", SubPageTabHeight));
  sub.SetActivePageIndex(0);

  // The microphone choice and the copy button in a column beside the sub-pages.
  GroupBox& mics = b.Group(&sheet, "MicGroupBox", {1026, 412, 112, 130});
  struct Mic {
    std::string_view name;
    int tag;
  };
  constexpr std::array<Mic, 4> buttons{
      {{"MicABtn", 0}, {"MicBBtn", 1}, {"MicCBtn", 12}, {"MicDBtn", 13}}};
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    b.Button(&mics, std::string(buttons[i].name), {8, 8 + 30 * static_cast<int>(i), 96, 26},
             "话筒" + n, "MIC" + n)
        .SetTag(buttons[i].tag);
  }
  b.Button(&sheet, "CopyFormBtn", {1026, 626, 112, 28}, "其它功能", "More");
}

}  // namespace qv
