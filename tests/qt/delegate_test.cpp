// The control in item views: MaskVornDelegate shows a table's cells through their masks and
// edits them with the control, writing the raw value, the displayed text or the number back; and
// the widget's USER property, which QDataWidgetMapper uses.
#include "mkvorn/hosts/qt/mask_vorn_delegate.h"
#include "mkvorn/hosts/qt/mask_vorn_widget.h"

#include <QDataWidgetMapper>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "qt_support.h"

namespace {

using mkvorn::qt::MaskVornDelegate;
using mkvorn::qt::MaskVornWidget;
using Stored = MaskVornDelegate::StoredValue;

/// The delegate with the view's side of display open to the tests.
class ShownDelegate : public MaskVornDelegate {
 public:
  using MaskVornDelegate::initStyleOption;
};

// Column numbers of the 2-by-4 model; kNote has no column mask until StoredValueKinds gives it
// one.
enum Column { kQuantity, kDate, kAmount, kNote };

/// Order lines in a table under German separators: quantity (a number), date (its raw value),
/// amount (a number) and a note without a mask; beside the table a line edit to move to.
class OrderLinesFixture : public testing::Test {
 protected:
  // Masks are written with "." for thousands and "," for decimals, matching the German locale set
  // on the window. Row 1 stays empty so tests can look at cells without a value.
  OrderLinesFixture() : model(2, 4) {
    window.setLocale(QLocale(QLocale::German, QLocale::Germany));
    auto* layout = new QVBoxLayout(&window);
    view = new QTableView(&window);
    other = new QLineEdit(&window);
    layout->addWidget(view);
    layout->addWidget(other);
    // Quantity and amount are stored as numbers, so a commit writes a double (12.0) even though
    // the constructor stored the int 3. The date column, given no kind, writes its raw digits
    // back.
    delegate.setColumnMask(kQuantity, QStringLiteral("##0"), Stored::Number);
    delegate.setColumnMask(kDate, QStringLiteral("99/99/9999"));
    delegate.setColumnMask(kAmount, QStringLiteral("#.##0,00"), Stored::Number);
    view->setItemDelegate(&delegate);
    view->setModel(&model);
    model.setData(model.index(0, kQuantity), 3);
    model.setData(model.index(0, kDate), QStringLiteral("05032024"));
    model.setData(model.index(0, kAmount), 1250.5);
    model.setData(model.index(0, kNote), QStringLiteral("first"));
  }

  // Fills the style option the way the view would for painting. The locale is taken from the view,
  // so changing the view's locale changes the separators returned. The alignment is written out
  // only when a pointer is given.
  QString shown(int row, int column, Qt::Alignment* alignment = nullptr) {
    QStyleOptionViewItem option;
    option.locale = view->locale();
    delegate.initStyleOption(&option, model.index(row, column));
    if (alignment != nullptr) {
      *alignment = option.displayAlignment;
    }
    return option.text;
  }

  // Keys are sent to the window handle, so the window must be active first. This returns false if
  // it does not become active within QTest's wait.
  bool showTable() {
    window.show();
    QApplication::setActiveWindow(&window);
    return QTest::qWaitForWindowActive(&window);
  }

  /// Opens the editor of the cell as the user does (F2) and returns it.
  MaskVornWidget* edit(int row, int column) {
    // The view needs focus for F2 to reach it. The result is null when no editor opened or the
    // editor is not a MaskVornWidget.
    view->setFocus();
    view->setCurrentIndex(model.index(row, column));
    QTest::keyClick(window.windowHandle(), Qt::Key_F2);
    return qobject_cast<MaskVornWidget*>(view->indexWidget(model.index(row, column)));
  }

  void type(std::u16string_view keys) {
    mkvorn::qt_testing::typeOnWindow(window.windowHandle(), keys);
  }

  QVariant value(int row, int column) { return model.data(model.index(row, column)); }

  QWidget window;
  QStandardItemModel model;
  ShownDelegate delegate;
  QTableView* view = nullptr;
  QLineEdit* other = nullptr;
};

TEST_F(OrderLinesFixture, ShowsTheModelValueThroughTheMask) {
  Qt::Alignment alignment;
  EXPECT_EQ(shown(0, kDate, &alignment), QStringLiteral("05/03/2024"));
  EXPECT_FALSE(alignment.testFlag(Qt::AlignRight));
  EXPECT_EQ(shown(0, kAmount, &alignment), QStringLiteral("1.250,50"));
  EXPECT_TRUE(alignment.testFlag(Qt::AlignRight)) << "numbers stand to the right";
  EXPECT_EQ(shown(0, kQuantity), QStringLiteral("3"));
  EXPECT_EQ(shown(0, kNote), QStringLiteral("first")) << "a cell without a mask is left alone";
  // Row 1 was never given data.
  EXPECT_EQ(shown(1, kAmount), QString()) << "a cell without a value shows nothing";

  // A cell's own mask comes before its column's.
  model.setData(model.index(1, kNote), QStringLiteral("AB1234"));
  // MaskRole on the item overrides the mask set for its column.
  model.setData(model.index(1, kNote), QStringLiteral("\?\?-9999"), MaskVornDelegate::MaskRole);
  EXPECT_EQ(shown(1, kNote), QStringLiteral("AB-1234"));

  // The view's locale gives the separators.
  view->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(shown(0, kAmount), QStringLiteral("1,250.50"));
}

TEST_F(OrderLinesFixture, EditsACellByKeysAndCommitsWithEnter) {
  ASSERT_TRUE(showTable());
  MaskVornWidget* editor = edit(0, kDate);
  ASSERT_NE(editor, nullptr);
  // Focus goes to the editor's active box, not to the widget itself.
  EXPECT_EQ(QApplication::focusWidget(), editor->activeBox());
  EXPECT_EQ(editor->Text(), QStringLiteral("05/03/2024"));
  QTest::keyClick(window.windowHandle(), Qt::Key_Home);
  type(u"24122025");
  QTest::keyClick(window.windowHandle(), Qt::Key_Return);
  // Lets queued work from the commit run before the model and the open editor are checked.
  QApplication::processEvents();
  EXPECT_EQ(value(0, kDate), QVariant(QStringLiteral("24122025")));
  EXPECT_EQ(view->indexWidget(model.index(0, kDate)), nullptr) << "the editor is closed";

  editor = edit(0, kAmount);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->Text(), QStringLiteral("1.250,50"));
  QTest::keyClick(window.windowHandle(), Qt::Key_Delete);  // the whole text is selected
  type(u"75,2");
  QTest::keyClick(window.windowHandle(), Qt::Key_Return);
  QApplication::processEvents();
  // "75,2" typed into the emptied amount becomes 75,20, written back as the number 75.2.
  EXPECT_EQ(value(0, kAmount), QVariant(75.2));
}

TEST_F(OrderLinesFixture, EscapeKeepsTheModelAndLeavingTheCellCommits) {
  ASSERT_TRUE(showTable());
  ASSERT_NE(edit(0, kQuantity), nullptr);
  QTest::keyClick(window.windowHandle(), Qt::Key_Delete);
  type(u"12");
  QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
  QApplication::processEvents();
  // Still the int 3 the constructor wrote, so Escape wrote nothing.
  EXPECT_EQ(value(0, kQuantity), QVariant(3));

  ASSERT_NE(edit(0, kQuantity), nullptr);
  QTest::keyClick(window.windowHandle(), Qt::Key_Delete);
  type(u"12");
  other->setFocus();
  QApplication::processEvents();
  // Losing focus commits, and the Number kind writes a double.
  EXPECT_EQ(value(0, kQuantity), QVariant(12.0));
  EXPECT_EQ(view->indexWidget(model.index(0, kQuantity)), nullptr);

  // Tab commits and goes on to the next cell.
  ASSERT_NE(edit(0, kQuantity), nullptr);
  QTest::keyClick(window.windowHandle(), Qt::Key_Delete);
  type(u"7");
  QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
  QApplication::processEvents();
  EXPECT_EQ(value(0, kQuantity), QVariant(7.0));
  // Tab moves the current cell from quantity to the next column, the date.
  EXPECT_EQ(view->currentIndex(), model.index(0, kDate));
}

// An unacceptable value is never committed: Enter, Tab and the focus leaving keep the editor open
// with the reason as its tool tip, and the model keeps its value until the value is put right.
TEST_F(OrderLinesFixture, UnacceptableValueKeepsTheEditorOpen) {
  // Connected before the editor opens, so the amount editor gets its 10.5 to 100 range as it is
  // created.
  QObject::connect(&delegate, &MaskVornDelegate::editorCreated,
                   [](MaskVornWidget* editor, const QModelIndex& index) {
                     if (index.column() == kAmount) {
                       editor->ValMin(10.5);
                       editor->ValMax(100);
                     }
                   });
  ASSERT_TRUE(showTable());
  MaskVornWidget* editor = edit(0, kAmount);
  ASSERT_NE(editor, nullptr);
  const QModelIndex cell = model.index(0, kAmount);
  QTest::keyClick(window.windowHandle(), Qt::Key_Delete);
  type(u"500");
  int entersSeen = 0;
  // Connected after "500" is typed. Only the Return in the loop below can count, because Tab
  // carries no character 13.
  QObject::connect(editor, &MaskVornWidget::KeyPress,
                   [&entersSeen](int16_t& KeyAscii) { entersSeen += KeyAscii == 13 ? 1 : 0; });
  // Enter and Tab are refused alike: the editor stays, the model keeps 1250.5, and the tool tip
  // gives the reason.
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Tab}) {
    SCOPED_TRACE(key);
    // Focus is put back before each key so the key reaches the editor.
    editor->SetFocus();
    QTest::keyClick(window.windowHandle(), key);
    QApplication::processEvents();
    EXPECT_EQ(view->indexWidget(cell), editor) << "the editor is closed";
    EXPECT_EQ(value(0, kAmount), QVariant(1250.5));
    EXPECT_EQ(editor->toolTip(), QStringLiteral("Above the maximum 100"));
  }
  EXPECT_EQ(entersSeen, 1) << "the control sees the Enter that commits nothing";
  other->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(view->indexWidget(cell), editor);
  // A refused commit on focus loss leaves the editor open with its invalid cue shown.
  EXPECT_TRUE(editor->showsInvalidCue());
  editor->Text(QStringLiteral("5,00"));
  // Calling setModelData directly with an out-of-range 5,00 still writes nothing. The refusal is
  // in the commit itself, not only in key handling.
  delegate.setModelData(editor, &model, cell);
  EXPECT_EQ(value(0, kAmount), QVariant(1250.5));

  editor->SetFocus();
  QTest::keyClick(window.windowHandle(), Qt::Key_Return);
  // The limit is shown with the German decimal comma.
  EXPECT_EQ(editor->toolTip(), QStringLiteral("Below the minimum 10,5"));
  QTest::keyClick(window.windowHandle(), Qt::Key_Home);
  // Home then "5" turns 5,00 into 55,00. The tool tip clears as soon as the value changes, before
  // any Enter.
  type(u"5");
  EXPECT_EQ(editor->toolTip(), QString()) << "the reason goes with the value";
  QTest::keyClick(window.windowHandle(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(value(0, kAmount), QVariant(55.0));
  EXPECT_EQ(view->indexWidget(cell), nullptr);

  // A date is acceptable when complete.
  editor = edit(0, kDate);
  ASSERT_NE(editor, nullptr);
  QTest::keyClick(window.windowHandle(), Qt::Key_End);
  // Removing the last year digit leaves the date incomplete, so Enter commits nothing.
  QTest::keyClick(window.windowHandle(), Qt::Key_Backspace);
  QTest::keyClick(window.windowHandle(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(editor->toolTip(), QStringLiteral("Incomplete"));
  EXPECT_EQ(value(0, kDate), QVariant(QStringLiteral("05032024")));
}

// What an edit writes: the raw value, the displayed text, or the number, read back the same way.
TEST_F(OrderLinesFixture, StoredValueKinds) {
  struct Case {
    Stored Kind;
    QString Mask;
    QVariant InModel;
    QString Shown;
  };
  // Number with the amount mask rounds to two decimals: 0.125 gives qRound(12.5) = 13, shown as
  // 0,13 and read back as 0.13. Number with a date mask keeps the raw digit string.
  const Case cases[] = {
      {Stored::RawText, QStringLiteral("#.##0,00"), QStringLiteral("125050"),
       QStringLiteral("1.250,50")},
      {Stored::DisplayedText, QStringLiteral("#.##0,00"), QStringLiteral("1.250,50"),
       QStringLiteral("1.250,50")},
      {Stored::Number, QStringLiteral("#.##0,00"), 1250.5, QStringLiteral("1.250,50")},
      {Stored::Number, QStringLiteral("#.##0,00"), 0.125, QStringLiteral("0,13")},
      {Stored::DisplayedText, QStringLiteral("99/99/9999"), QStringLiteral("05/03/2024"),
       QStringLiteral("05/03/2024")},
      {Stored::Number, QStringLiteral("99/99/9999"), QStringLiteral("05032024"),
       QStringLiteral("05/03/2024")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Mask.toStdString() + " " + std::to_string(static_cast<int>(c.Kind)));
    // Each case replaces the previous case's mask and kind on kNote.
    delegate.setColumnMask(kNote, c.Mask, c.Kind);
    const QModelIndex cell = model.index(1, kNote);
    model.setData(cell, c.InModel);
    EXPECT_EQ(shown(1, kNote), c.Shown);
    // An editor loads the value and writes back what it holds.
    QStyleOptionViewItem option;
    option.locale = view->locale();
    // Parented to the viewport like a real editor; the unique_ptr deletes it at the end of each
    // case.
    std::unique_ptr<QWidget> editor(delegate.createEditor(view->viewport(), option, cell));
    auto* widget = qobject_cast<MaskVornWidget*>(editor.get());
    ASSERT_NE(widget, nullptr);
    delegate.setEditorData(widget, cell);
    EXPECT_EQ(widget->Text(), c.Shown);
    // Clearing the cell first shows that the value read back was written by the editor.
    model.setData(cell, QVariant());
    delegate.setModelData(widget, &model, cell);
    const QVariant back = model.data(cell);
    // Only number kinds under a "#" mask compare numerically after two-decimal rounding; every
    // other case compares the stored text.
    if (c.Kind == Stored::Number && c.Mask.startsWith(QLatin1Char('#'))) {
      EXPECT_DOUBLE_EQ(back.toDouble(), qRound(c.InModel.toDouble() * 100) / 100.0);
    } else {
      EXPECT_EQ(back.toString(), c.InModel.toString());
    }
  }
}

TEST(WidgetUserProperty, DataWidgetMapperUsesText) {
  // QDataWidgetMapper::addMapping without a property name uses the widget's USER property, so that
  // must be Text.
  const QMetaProperty user = MaskVornWidget::staticMetaObject.userProperty();
  ASSERT_TRUE(user.isValid());
  EXPECT_STREQ(user.name(), "Text");

  QStandardItemModel model(1, 1);
  model.setData(model.index(0, 0), QStringLiteral("05/03/2024"));
  MaskVornWidget widget;
  widget.Mask(QStringLiteral("99/99/9999"));
  QDataWidgetMapper mapper;
  mapper.setModel(&model);
  mapper.addMapping(&widget, 0);
  // Loads row 0 into the widget through Text.
  mapper.toFirst();
  EXPECT_EQ(widget.Text(), QStringLiteral("05/03/2024"));
  widget.Text(QStringLiteral("24/12/2025"));
  // The mapper writes back the displayed text with its slashes, not the raw digits the delegate's
  // default writes.
  ASSERT_TRUE(mapper.submit());
  EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("24/12/2025"));
}

}  // namespace
