// Controls drawn through their stamps look exactly as the same controls under the program's style
// sheet: faces, states, read-only and disabled looks, both slider orientations, the value pane, a
// scroll box and its bar.
#include "native/view_stamp_style.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <functional>

#include "native/view_style.h"
#include "native/view_widgets.h"
#include "program_look.h"

namespace qv::test {
namespace {

// Each case renders the same control twice, once under a host that carries WindowStyleSheet() and
// once on a plain host after StampStyle::Adopt has taken the control over, and the two images must
// match pixel for pixel. A case therefore holds a factory instead of a widget, since both
// renderings need an instance with its own parent. The second test looks at the sharing behind
// this: it adopts and re-adopts controls in one style and follows StampCount().
struct Case {
  const char* name;
  std::function<QWidget*(QWidget* parent)> make;
  // Empty when the control has no rules beyond the window's sheet. The sheeted control gets the
  // text with %1 already replaced by its object name, while Adopt is handed the text with %1 still
  // in it.
  QString ownRules;  // for the selector %1
  QSize size{90, 22};
};

// setCheckable has to come before setChecked, because Qt ignores setChecked on a button that is
// not checkable.
QWidget* Button(QWidget* parent, bool checkable, bool checked, bool enabled) {
  auto* b = new QPushButton(QStringLiteral("Sing"), parent);
  b->setCheckable(checkable);
  b->setChecked(checked);
  b->setEnabled(enabled);
  return b;
}

QWidget* Edit(QWidget* parent, bool readOnly, bool enabled) {
  auto* e = new QLineEdit(QStringLiteral("30.0Hz"), parent);
  e->setReadOnly(readOnly);
  e->setEnabled(enabled);
  return e;
}

// With 60 of 100 the handle stands off centre, so a groove whose two sides were swapped would show
// up as differing pixels.
QWidget* Slider(QWidget* parent, Qt::Orientation o, bool enabled) {
  auto* s = new QSlider(o, parent);
  s->setRange(0, 100);
  s->setValue(60);
  s->setEnabled(enabled);
  return s;
}

// The resize comes first because grab() paints the widget at its current size. The widgets are
// never shown; grab() renders hidden ones too.
QImage Rendered(QWidget& w, QSize size) {
  w.resize(size);
  return w.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(StampStyle, DrawsAsTheStyleSheet) {
  const ProgramLook look;
  const QString down = QStringLiteral("#%1 { ") + ButtonFaceRules(ButtonFace::Down) + " }";
  const QString compact = QStringLiteral("#%1 { ") + CompactButtonRules() + " }";
  // The id selector with :disabled is more specific than the plain one, so a disabled button takes
  // DisabledTextRule() and not the red. One arg() call fills in both %1 markers.
  const QString colour =
      QStringLiteral("#%1 { color: rgb(255, 0, 0); } #%1:disabled { ") + DisabledTextRule() + " }";
  // Entries that end after their rules keep the default size of 90 x 22.
  const Case cases[] = {
      {"button", [](QWidget* p) { return Button(p, false, false, true); }, {}},
      {"button down face", [](QWidget* p) { return Button(p, false, false, true); }, down},
      {"compact button",
       [](QWidget* p) { return Button(p, false, false, true); },
       compact,
       {40, 14}},
      {"checked glass button", [](QWidget* p) { return Button(p, true, true, true); }, {}},
      {"disabled button", [](QWidget* p) { return Button(p, false, false, false); }, {}},
      {"coloured disabled button", [](QWidget* p) { return Button(p, false, false, false); },
       colour},
      {"edit", [](QWidget* p) { return Edit(p, false, true); }, {}},
      {"read-only edit", [](QWidget* p) { return Edit(p, true, true); }, {}},
      {"disabled edit", [](QWidget* p) { return Edit(p, false, false); }, {}},
      {"combo box",
       [](QWidget* p) {
         auto* c = new QComboBox(p);
         c->addItems({QStringLiteral("Parametric"), QStringLiteral("Low shelf")});
         return c;
       },
       {}},
      {"horizontal slider",
       [](QWidget* p) { return Slider(p, Qt::Horizontal, true); },
       {},
       {140, 20}},
      {"vertical slider", [](QWidget* p) { return Slider(p, Qt::Vertical, true); }, {}, {20, 120}},
      {"disabled slider",
       [](QWidget* p) { return Slider(p, Qt::Horizontal, false); },
       {},
       {140, 20}},
      {"checked check box",
       [](QWidget* p) {
         auto* c = new QCheckBox(QStringLiteral("Bypass"), p);
         c->setChecked(true);
         return c;
       },
       {}},
      {"checked radio button",
       [](QWidget* p) {
         auto* r = new QRadioButton(QStringLiteral("AUX"), p);
         r->setChecked(true);
         return r;
       },
       {}},
      {"scroll box with its bar",
       [](QWidget* p) {
         auto* area = new QScrollArea(p);
         auto* content = new QWidget();
         // The content is wider than the 160 pixels of the case, which is what brings up the
         // horizontal bar. It must be set before the bar's value, because setValue clamps to a
         // range that the area derives from the content.
         content->resize(400, 30);
         area->setWidget(content);
         area->horizontalScrollBar()->setValue(50);
         return area;
       },
       {},
       {160, 60}},
      {"value pane",
       [](QWidget* p) {
         auto* l = new ValuePaneLabel(p);
         l->setAlignment(Qt::AlignCenter);
         l->setText(QStringLiteral("-25.0dB"));
         return l;
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Under the sheet, as the widget of a window that has it.
    QWidget sheetHost;
    // The sheet goes on the host so that it reaches the control by inheritance; the control's own
    // rules are then set on the control itself.
    sheetHost.setStyleSheet(WindowStyleSheet());
    QWidget* sheeted = c.make(&sheetHost);
    // The rules select by id, so without this name #probe would match nothing and the case would
    // compare the usual look only.
    sheeted->setObjectName(QStringLiteral("probe"));
    if (!c.ownRules.isEmpty()) sheeted->setStyleSheet(c.ownRules.arg(QStringLiteral("probe")));
    // Through its stamp.
    StampStyle style;
    // Declared after the style, so the host and its child are destroyed first. setStyle does not
    // take ownership, and the control must not be left pointing at a style that is gone.
    QWidget plainHost;
    QWidget* stamped = c.make(&plainHost);
    stamped->setObjectName(QStringLiteral("probe"));
    // A failed ASSERT ends the whole test, so the remaining cases do not run; the EXPECTs after
    // the pixel loop let the next case go on.
    ASSERT_TRUE(StampStyle::Stamps(*stamped));
    style.Adopt(*stamped, c.ownRules, stamped->font());
    ASSERT_EQ(stamped->style(), &style);

    const QImage want = Rendered(*sheeted, c.size);
    const QImage got = Rendered(*stamped, c.size);
    // The loop below reads both images with the coordinates of one, so equal sizes are a
    // precondition for it.
    ASSERT_EQ(got.size(), want.size());
    // Each comparison adds 0 or 1. There is no tolerance: a single pixel off by one colour step
    // fails the case. The second count takes the top left pixel as background and guards against
    // two blank images passing as equal.
    int differing = 0, drawn = 0;
    for (int y = 0; y < want.height(); ++y) {
      for (int x = 0; x < want.width(); ++x) {
        differing += got.pixel(x, y) != want.pixel(x, y);
        drawn += want.pixel(x, y) != want.pixel(0, 0);
      }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(drawn, 0);  // the case shows something
  }
}

// Controls that look alike share a stamp; another face or orientation has its own.
TEST(StampStyle, SharesStampsBetweenControlsThatLookAlike) {
  const ProgramLook look;
  StampStyle style;
  QWidget host;
  const QString down = QStringLiteral("#%1 { ") + ButtonFaceRules(ButtonFace::Down) + " }";
  // Same kind, same empty rules and same font: the first button makes the stamp and the other four
  // find it.
  for (int i = 0; i < 5; ++i) {
    auto* b = new QPushButton(&host);
    style.Adopt(*b, {}, b->font());
  }
  EXPECT_EQ(style.StampCount(), 1);
  auto* pressed = new QPushButton(&host);
  style.Adopt(*pressed, down, pressed->font());
  EXPECT_TRUE(pressed->font().bold());  // the face's bold text
  auto* slider = new QSlider(Qt::Horizontal, &host);
  style.Adopt(*slider, {}, slider->font());
  // The new orientation is followed by another Adopt, which picks the stamp for the vertical look.
  slider->setOrientation(Qt::Vertical);
  style.Adopt(*slider, {}, slider->font());
  // One for the usual button, one for the down face and one for each slider orientation. The
  // horizontal stamp still counts although the slider has moved on to the vertical one.
  EXPECT_EQ(style.StampCount(), 4);
  // Back to the usual face: the usual stamp and weight again.
  style.Adopt(*pressed, {}, QPushButton().font());
  // The font handed back came from a fresh button, because the pressed button's own font was bold
  // by then and would have kept the weight.
  EXPECT_FALSE(pressed->font().bold());
  EXPECT_EQ(style.StampCount(), 4);
}

}  // namespace
}  // namespace qv::test
