// Every text of the main window fits its control with the program's font, in both languages and
// at the longest value each control can show: captions of labels, buttons, check boxes, radio
// buttons and group titles, every item of every combo box, and the values of edits and panes over
// their whole range (a frequency edit at 20000Hz, a gain at -30.0dB, the longest Q entry).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "link/usb_access.h"
#include "model/value_kinds.h"
#include "model/value_number.h"
#include "model/value_tables.h"
#include "native/eq_painter.h"
#include "native/qt_dialogs.h"
#include "native/view_form.h"
#include "native/view_main_window.h"
#include "native/view_style.h"
#include "qt_wait.h"
#include "ui/form_fixture.h"
#include "ui/form_texts.h"
#include "ui/language.h"
#include "ui/undo_history.h"
#include "ui/value_display.h"
#include "ui/value_entry.h"
#include "ui/window_lifecycle.h"

namespace qv::test {
namespace {

// The room a plain label or pane leaves for its text (the pane's frame and padding) and a check
// box or radio button beside its mark; the other widgets tell theirs through the style.
constexpr int PaneChrome = 8;
constexpr int CheckChrome = 17;
constexpr int GroupTitleChrome = 14;
constexpr int LineEditMargin = 2;  // the line edit's own margin inside its contents, each side

int LineEditRoom(const QLineEdit& e) {
  QStyleOptionFrame opt;
  opt.initFrom(&e);
  opt.rect = e.rect();
  opt.lineWidth = e.hasFrame() ? e.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, &e) : 0;
  const QMargins m = e.textMargins();
  return e.style()->subElementRect(QStyle::SE_LineEditContents, &opt, &e).width() - m.left() -
         m.right() - 2 * LineEditMargin;
}

int ComboRoom(const QComboBox& b) {
  QStyleOptionComboBox opt;
  opt.initFrom(&b);
  opt.rect = b.rect();
  opt.editable = false;
  opt.frame = true;
  return b.style()
      ->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, &b)
      .width();
}

int ButtonRoom(const QPushButton& b) {
  QStyleOptionButton opt;
  opt.initFrom(&b);
  opt.rect = b.rect();
  opt.text = b.text();
  return b.style()->subElementRect(QStyle::SE_PushButtonContents, &opt, &b).width();
}

class FitTest : public ::testing::Test, protected WindowParts {
 protected:
  FitTest() : WindowParts(std::make_unique<QtLabelMetrics>()) {
    view.SetClientSize({FormClientWidth, FormClientHeight});
    form.Show();
    lifecycle.FirstShow({folder.path().toStdString(), {}, "en_US"});
    QApplication::processEvents();
  }

  // Every value text a control with this kind can show.
  static std::vector<std::string> KindTexts(int kind) {
    std::vector<std::string> out;
    const std::optional<KindSpec> found = FindKind(kind);
    if (!found || found->shown == Shown::Nothing) return out;
    const int lo = static_cast<int>(found->min), hi = static_cast<int>(found->max);
    const int step = std::max(1, (hi - lo) / 400);
    for (int x = lo; x <= hi; x += step) {
      const KindResult r = ConvertKind(kind, x, {.step = StepNone, .origin = RefreshOrigin});
      if (r.text) out.push_back(*r.text);
    }
    const KindResult last = ConvertKind(kind, hi, {.step = StepNone, .origin = RefreshOrigin});
    if (last.text) out.push_back(*last.text);
    return out;
  }

  // The texts the program writes into controls that carry no kind: the common EQ panels.
  static std::vector<std::string> WrittenTexts(const std::string& name) {
    auto ends = [&](const char* tail) {
      return name.size() >= std::strlen(tail) && name.ends_with(tail);
    };
    if (ends("ComEQFreEdit")) return {"20000.0Hz", "10635.0Hz"};
    if (ends("ComEQGainEdit")) return {"-30.0dB", "12.0dB"};
    if (ends("ComEQQvalueEdit")) {
      std::vector<std::string> q;
      for (int i = 0; i <= QIndexMax; ++i) q.push_back(QText(i));
      return q;
    }
    if (ends("COMEQlabel")) return {"12"};
    // The undo history's line, in both languages, at its longest counts.
    if (name == "HistoryLabel") {
      std::vector<std::string> texts;
      for (const char* lang : {"en", "zh"}) {
        for (const UndoHistory::Message m : UndoHistory::AllMessages)
          texts.push_back(UndoHistory::MessageText(m, 999, lang[0] == 'z'));
      }
      return texts;
    }
    return {};
  }

  // Checks one widget; adds a line to misfits for each text that does not fit.
  void Check(const Control& c, QWidget* w) {
    const QFontMetrics fm(w->font());
    auto need = [&](const QString& text) {
      int width = 0;
      for (const QString& line : text.split('\n'))
        width = std::max(width, fm.horizontalAdvance(line));
      return width;
    };
    auto fits = [&](const QString& text, int room, const char* what) {
      const int n = need(text);
      if (text.isEmpty() || n <= room) return;
      // The widest text that does not fit, per control.
      Misfit& m = misfits[c.Name()];
      if (n - room > m.over)
        m = {n - room, std::string(what) + " '" + text.toStdString() + "' needs " +
                           std::to_string(n) + " px, has " + std::to_string(room)};
    };
    std::vector<std::string> values;
    if (const auto kind = ParseKindHint(c.Hint()); kind && !c.Hint().empty())
      values = KindTexts(*kind);
    for (const std::string& t : WrittenTexts(c.Name())) values.push_back(t);

    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      if (edit->echoMode() != QLineEdit::Normal) return;
      values.push_back(edit->text().toStdString());
      for (const std::string& v : values)
        fits(QString::fromStdString(v), LineEditRoom(*edit), "value");
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
      const bool pane = c.Class() == ControlClass::ValuePane;
      values.push_back(label->text().toStdString());
      for (const std::string& v : values)
        fits(QString::fromStdString(v), w->width() - (pane ? PaneChrome : 0), "text");
      const QString shown = label->text();
      const int lines = static_cast<int>(shown.count('\n')) + 1;
      if (!shown.isEmpty() && lines * fm.height() > w->height() + 1)
        misfits[c.Name() + " (height)"] = {1, "'" + shown.toStdString() + "' needs " +
                                                  std::to_string(lines * fm.height()) +
                                                  " px, has " + std::to_string(w->height())};
    } else if (auto* box = qobject_cast<QComboBox*>(w)) {
      for (int i = 0; i < box->count(); ++i) fits(box->itemText(i), ComboRoom(*box), "item");
    } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
      fits(static_cast<QAbstractButton*>(w)->text(), w->width() - CheckChrome, "caption");
    } else if (auto* button = qobject_cast<QPushButton*>(w)) {
      fits(button->text(), ButtonRoom(*button), "caption");
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
      QFont bold = w->font();
      bold.setBold(true);
      const int n = QFontMetrics(bold).horizontalAdvance(group->title());
      const int room = w->width() - GroupTitleChrome;
      if (n > room)
        misfits[c.Name()] = {n - room, "title '" + group->title().toStdString() + "' needs " +
                                           std::to_string(n) + " px, has " + std::to_string(room)};
    }
  }

  void CheckAll() {
    QApplication::processEvents();
    for (const Control* c : form.Controls()) {
      // Hidden controls too: "EQ PASS" and the other texts shown only at times must fit then.
      if (c->Class() == ControlClass::Timer) continue;
      if (QWidget* w = view.WidgetOf(c->Name())) Check(*c, w);
    }
  }

  // The program's look is set before its window is made, as the program does.
  struct Look {
    Look() { ApplyViewStyle(*qApp); }
  } look_;
  QTemporaryDir folder;
  WindowLifecycle lifecycle{window};
  FormView view{form};
  MainWindowLook look{view, window.graph.Scene()};
  struct Misfit {
    int over = 0;
    std::string text;
  };
  std::map<std::string, Misfit> misfits;
};

TEST_F(FitTest, EveryTextFitsItsControlInBothLanguages) {
  for (int language : {0, 1}) {
    ApplyLanguage(window, language);
    CheckAll();
  }
  std::string all;
  for (const auto& [name, m] : misfits) all += "  " + name + " " + m.text + "\n";
  EXPECT_TRUE(misfits.empty()) << misfits.size() << " texts do not fit:\n" << all;
}

// Every message box fits its texts with the program's look, in both languages: the whole title
// beside the title bar's icon and buttons, the message, and each button's caption. With
// QV_SCREENSHOT_DIR set, each box is saved there (message_en_0.png, message_zh_0.png, ...).
TEST_F(FitTest, EveryMessageBoxFitsItsTitleTextAndButtons) {
  struct Message {
    std::string chinese, english;
    const char* caption;  // nullptr: a plain message under the program's title
    BoxButtons buttons;
  };
  const Message messages[] = {
      {"保存成功!", "Save Successfully!", nullptr, BoxButtons::Ok},
      {"已断开连接!", "Device Disconnected!", nullptr, BoxButtons::Ok},
      {UsbAccessDeniedChinese, UsbAccessDeniedEnglish, nullptr, BoxButtons::Ok},
      {RefusedEntryText(2, true), RefusedEntryText(2, false), nullptr, BoxButtons::Ok},
      {std::string(DeviceFaultMessage), std::string(DeviceFaultMessage), nullptr, BoxButtons::Ok},
      {"密码错误!", "Password error!", "prompt", BoxButtons::Ok},
      {"确定要恢复出厂数据?", "Sure you want to restore the factory data?", "Confirm",
       BoxButtons::YesNo},
      {"重置所有EQ参数?", "Reset all EQ parameters?", "Confirm", BoxButtons::OkCancel},
  };
  QtDialogs dialogs("Software[Quelvox]", view.Window());
  bool chinese = false;
  dialogs.SetChinese([&] { return chinese; });
  const QString dir = qEnvironmentVariable("QV_SCREENSHOT_DIR");
  for (bool zh : {false, true}) {
    chinese = zh;
    int n = 0;
    for (const Message& m : messages) {
      const std::string text = zh ? m.chinese : m.english;
      const std::string caption = m.caption ? (zh ? "提示" : m.caption) : "";
      SCOPED_TRACE(text);
      bool seen = false;
      WhenBoxOpens(
          [&](QMessageBox& box) {
            seen = true;
            QApplication::processEvents();
            QFont bold = box.font();
            bold.setBold(true);
            EXPECT_GE(box.width(),
                      QFontMetrics(bold).horizontalAdvance(box.windowTitle()) + TitleBarRoom)
                << "title '" << box.windowTitle().toStdString() << "' is cut";
            auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            ASSERT_NE(label, nullptr);
            if (label->wordWrap()) {
              EXPECT_LE(label->heightForWidth(label->width()), label->height());
            } else {
              EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()),
                        label->contentsRect().width());
            }
            for (QAbstractButton* b : box.buttons()) {
              auto* push = qobject_cast<QPushButton*>(b);
              if (!push) continue;
              QString shown = push->text();
              shown.remove(QChar('&'));
              EXPECT_LE(QFontMetrics(push->font()).horizontalAdvance(shown), ButtonRoom(*push))
                  << "button '" << shown.toStdString() << "'";
            }
            if (!dir.isEmpty())
              box.grab().save(dir + (zh ? "/message_zh_" : "/message_en_") + QString::number(n) +
                              ".png");
          },
          QMessageBox::NoButton);
      if (m.caption) {
        dialogs.MessageBox(text, caption, m.buttons);
      } else {
        dialogs.ShowMessage(text);
      }
      EXPECT_TRUE(seen);
      ++n;
    }
  }
}

}  // namespace
}  // namespace qv::test
