// The undo keys in the Qt window: Ctrl+Z undoes a typed entry even while the edit has the focus
// (the edit's own text undo does not take the key), Ctrl+Y and Ctrl+Shift+Z redo it, and the
// buttons name their keys in their tooltips.
#include "native/undo_keys.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "native/eq_painter.h"
#include "native/view_form.h"
#include "ui/form_fixture.h"
#include "ui/undo_history.h"
#include "ui/window_lifecycle.h"

namespace qv {
namespace {

class UndoKeysTest : public ::testing::Test, protected test::WindowParts {
 protected:
  UndoKeysTest() : WindowParts(std::make_unique<QtLabelMetrics>()) {
    view.SetClientSize({FormClientWidth, FormClientHeight});
    form.Show();
    lifecycle.FirstShow({folder.path().toStdString(), {}, "en_US"});
    EXPECT_TRUE(QTest::qWaitForWindowExposed(view.Window()));
    view.Window()->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(view.Window()));
  }
  QLineEdit* Line(const char* name) { return qobject_cast<QLineEdit*>(view.WidgetOf(name)); }

  QTemporaryDir folder;
  WindowLifecycle lifecycle{window};
  FormView view{form};
  UndoHistory undo{window, clock};
  UndoKeys keys{view};
};

TEST_F(UndoKeysTest, CtrlZUndoesAndCtrlYAndCtrlShiftZRedo) {
  QLineEdit* freq = Line("MusFreEdit1");
  ASSERT_NE(freq, nullptr);
  const QString before = freq->text();
  QTest::mouseClick(freq, Qt::LeftButton);
  freq->selectAll();
  QTest::keyClicks(freq, "1000");
  QTest::keyClick(freq, Qt::Key_Return);
  clock.Advance(EditTickMs);
  ASSERT_EQ(freq->text(), QStringLiteral("1000Hz"));
  ASSERT_TRUE(freq->hasFocus());

  const struct {
    QKeyCombination key;
    QString text;
  } steps[] = {
      {Qt::CTRL | Qt::Key_Z, before},
      {Qt::CTRL | Qt::Key_Y, QStringLiteral("1000Hz")},
      {Qt::CTRL | Qt::Key_Z, before},
      {Qt::CTRL | Qt::SHIFT | Qt::Key_Z, QStringLiteral("1000Hz")},
  };
  for (const auto& s : steps) {
    QTest::keyClick(QApplication::focusWidget(), s.key.key(), s.key.keyboardModifiers());
    EXPECT_EQ(freq->text(), s.text) << QKeySequence(s.key).toString().toStdString();
  }
  EXPECT_TRUE(view.WidgetOf("UndoBtn")->toolTip().contains("Ctrl+Z"));
  EXPECT_TRUE(view.WidgetOf("RedoBtn")->toolTip().contains("Ctrl+Y"));
}

}  // namespace
}  // namespace qv
