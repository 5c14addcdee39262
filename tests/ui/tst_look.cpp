// The fixed look of the main and results windows: every caption, hint, font, colour and position
// as the windows were designed, in one table, and the name a screen reader reads for each.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>

#include "support/ModalHelpers.h"
#include "support/ProgramFolderFixture.h"
#include "ui/BevelPanel.h"
#include "ui/Forms.h"
#include "ui/PieGauge.h"
#include "ui/Picture.h"
#include "ui/Shape.h"
#include "ui/Startup.h"
#include "ui/Unit1.h"
#include "ui/Unit4.h"
#include "ui/WindowLook.h"

namespace {

// One control as designed. Positions are left, top, width x height in pixels within the parent's
// client area; a label sizes itself to its text, so only its place is given (width and height 0).
struct TDesigned {
    // Defaults describe the common case: an 11-pixel font that is neither bold nor underlined, and
    // an invalid colour. An invalid colour means the check skips colour for that row. A nullptr
    // caption or hint is compared as an empty string.
    TDesigned(const char* name, std::function<QObject*()> control, QRect place, const char* caption = nullptr,
              const char* hint = nullptr, int pixels = 11, bool bold = false, bool underline = false,
              QColor colour = QColor())
        : Name(name), Control(std::move(control)), Place(place), Caption(caption), Hint(hint),
          Pixels(pixels), Bold(bold), Underline(underline), Colour(colour)
    {
    }

    // Used as the data row's tag, so a failure names the control, e.g. "Form1.SpeedButton2".
    const char* Name;
    // Looks the control up only when called, so each row reads the global window pointers as they
    // stand during the check, not when the table is built.
    std::function<QObject*()> Control;
    // A default-constructed rect leaves a window's place unchecked, and an empty size leaves the
    // size unchecked.
    QRect Place;
    const char* Caption;  // the visible text; nullptr where the control shows none
    const char* Hint;     // the hint shown on hovering; nullptr for none
    int Pixels;           // the font's character height
    bool Bold;
    bool Underline;
    // Which of the three is meant depends on the control's kind, as ColourOf picks it.
    QColor Colour;        // a label's text, a shape's fill, a text box's background
};

// Zero width and height make the size empty and the rect null. Only the top-left corner is
// compared, and only because labels are not windows.
const QRect SizedToText(int left, int top)
{
    return QRect(left, top, 0, 0);
}

// Written from the windows' design; the program start leaves them so, apart from the time
// indicator, which the creation handler sets to 1 pixel.
QList<TDesigned> DesignedLook()
{
    // The button face colour is expected twice: as the question box's background and as the fill
    // of the time indicator Shape9.
    const QColor face = ButtonFaceColor();
    // Row order is the test's data order. Rows are addressed by index, so the list must come out
    // the same on every call.
    return {
        // The main window
        {"Form1", [] { return Form1; }, {}, "Тест"},
        {"Form1.ToolBar1", [] { return Form1->ToolBar1; }, {0, 0, 570, 29}},
        {"Form1.SpeedButton1", [] { return Form1->SpeedButton1; }, {0, 2, 23, 23}, nullptr, "Почати тест"},
        {"Form1.SpeedButton2", [] { return Form1->SpeedButton2; }, {23, 2, 23, 23}, nullptr, "Почати тест спочатку"},
        {"Form1.SpeedButton3", [] { return Form1->SpeedButton3; }, {46, 2, 23, 23}, nullptr, "Редактор питань"},
        {"Form1.SpeedButton4", [] { return Form1->SpeedButton4; }, {69, 2, 23, 23}, nullptr, "Закрити тест"},
        {"Form1.Panel1", [] { return Form1->Panel1; }, {120, 40, 321, 65}},
        {"Form1.Image1", [] { return Form1->Image1; }, {2, 2, 318, 62}},
        {"Form1.Label6", [] { return Form1->Label6; }, SizedToText(136, 120), "Рівень складності питань",
         nullptr, 11, true, false, Look::Teal},
        {"Form1.Label1", [] { return Form1->Label1; }, SizedToText(304, 120), "", nullptr, 11, true, false,
         Look::Teal},
        {"Form1.Memo1", [] { return Form1->Memo1; }, {120, 144, 321, 65}, nullptr, "Питання", 11, false, false,
         face},
        {"Form1.GroupBox1", [] { return Form1->GroupBox1; }, {120, 216, 321, 121}, "Варіанти відповідей",
         "Варіанти відповідей"},
        {"Form1.RadioButton1", [] { return Form1->RadioButton1; }, {8, 24, 297, 17}, ""},
        {"Form1.RadioButton2", [] { return Form1->RadioButton2; }, {8, 56, 297, 17}, ""},
        {"Form1.RadioButton3", [] { return Form1->RadioButton3; }, {8, 88, 297, 17}, ""},
        {"Form1.Button1", [] { return Form1->Button1; }, {152, 344, 249, 25}, "Прийняти варіант відповіді"},
        {"Form1.Label8", [] { return Form1->Label8; }, SizedToText(168, 376),
         "Для продовження тесту натисніть ENTER", nullptr, 11, true, false,
         QApplication::palette().color(QPalette::WindowText)},
        {"Form1.Shape4", [] { return Form1->Shape4; }, {48, 72, 25, 249}, nullptr, nullptr, 11, false, false,
         Look::MoneyGreen},
        {"Form1.Shape5", [] { return Form1->Shape5; }, {52, 80, 17, 233}, nullptr, "Правильні відповіді", 11,
         false, false, Qt::white},
        {"Form1.Shape6", [] { return Form1->Shape6; }, {52, 312, 17, 2}, nullptr, nullptr, 11, false, false,
         Look::Lime},
        {"Form1.Label4", [] { return Form1->Label4; }, SizedToText(58, 56), "", nullptr, 13, true, false,
         Look::Teal},
        {"Form1.Label2", [] { return Form1->Label2; }, SizedToText(16, 336), "Правильні відповіді", nullptr, 11,
         true, false, Look::Teal},
        {"Form1.Shape1", [] { return Form1->Shape1; }, {496, 72, 25, 249}, nullptr, nullptr, 11, false, false,
         Look::MoneyGreen},
        {"Form1.Shape2", [] { return Form1->Shape2; }, {500, 80, 17, 233}, nullptr, "Не правильні відповіді", 11,
         false, false, Qt::white},
        {"Form1.Shape3", [] { return Form1->Shape3; }, {500, 312, 17, 2}, nullptr, nullptr, 11, false, false,
         Look::Red},
        {"Form1.Label5", [] { return Form1->Label5; }, SizedToText(505, 56), "", nullptr, 13, true, false,
         Look::Maroon},
        {"Form1.Label3", [] { return Form1->Label3; }, SizedToText(424, 336), "Неправильні відповіді", nullptr,
         11, true, false, Look::Maroon},
        {"Form1.Shape7", [] { return Form1->Shape7; }, {40, 400, 497, 16}, nullptr, nullptr, 11, false, false,
         Look::Cream},
        {"Form1.Shape8", [] { return Form1->Shape8; }, {44, 403, 489, 10}, nullptr, nullptr, 11, false, false,
         Look::MoneyGreen},
        {"Form1.Shape9", [] { return Form1->Shape9; }, {44, 403, 1, 10}, nullptr, nullptr, 11, false, false,
         face},
        {"Form1.Label7", [] { return Form1->Label7; }, SizedToText(40, 416), "Індикатор прoйденого часу",
         nullptr, 11, true, false, Look::Teal},
        {"Form1.StatusBar1", [] { return Form1->StatusBar1; }, {0, 437, 570, 19}},
        // Its menu
        {"Form1.N1", [] { return Form1->N1->menuAction(); }, {}, "Тест"},
        {"Form1.N11", [] { return Form1->N11; }, {}, "Почати тест "},
        {"Form1.N12", [] { return Form1->N12; }, {}, "Почати тест спочатку"},
        {"Form1.N13", [] { return Form1->N13; }, {}, "Закрити тест"},
        {"Form1.N2", [] { return Form1->N2->menuAction(); }, {}, "Складність питань"},
        {"Form1.N3", [] { return Form1->N3; }, {}, "Легкі"},
        {"Form1.N4", [] { return Form1->N4; }, {}, "Середні"},
        {"Form1.N5", [] { return Form1->N5; }, {}, "Достатні"},
        {"Form1.N6", [] { return Form1->N6; }, {}, "Складні"},
        {"Form1.N7", [] { return Form1->N7; }, {}, "Редактор питань"},
        {"Form1.N8", [] { return Form1->N8->menuAction(); }, {}, "Відомості"},
        {"Form1.N10", [] { return Form1->N10; }, {}, "Про програму"},

        // The results window
        {"Form4", [] { return Form4; }, {424, 199, 0, 0}, "Результати тесту "},
        {"Form4.Gauge1", [] { return Form4->Gauge1; }, {24, 8, 100, 100}},
        {"Form4.Shape1", [] { return Form4->Shape1; }, {144, 32, 17, 17}, nullptr, nullptr, 11, false, false,
         Look::Red},
        {"Form4.Shape2", [] { return Form4->Shape2; }, {144, 64, 17, 17}, nullptr, nullptr, 11, false, false,
         Look::Lime},
        {"Form4.Label1", [] { return Form4->Label1; }, SizedToText(168, 34), "Неправильні відповіді"},
        {"Form4.Label2", [] { return Form4->Label2; }, SizedToText(168, 66), "Правильні відповіді"},
        {"Form4.Label3", [] { return Form4->Label3; }, SizedToText(32, 120), "Ваш бал", nullptr, 13, true, true},
        {"Form4.Label4", [] { return Form4->Label4; }, SizedToText(104, 120), "0", nullptr, 16, true, false,
         QColor(0, 128, 128)},
        {"Form4.Label5", [] { return Form4->Label5; }, SizedToText(32, 152), "Складність питань", nullptr, 13,
         true},
        {"Form4.Label6", [] { return Form4->Label6; }, SizedToText(176, 152), "", nullptr, 13, true, true},
        {"Form4.Memo1", [] { return Form4->Memo1; }, {56, 184, 185, 89}, nullptr, nullptr, 11, false, false,
         QColor(192, 220, 192)},
        {"Form4.Button1", [] { return Form4->Button1; }, {112, 296, 75, 25}, "Ok"},
    };
}

// The order of the casts matters. Actions are not widgets, so they are tried first. Tool and push
// buttons are taken before labels. The window title counts only for top-level widgets. Any other
// control, such as a shape or the tool bar, yields an empty string.
QString CaptionOf(QObject* control)
{
    if (auto* action = qobject_cast<QAction*>(control))
        return action->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->text();
    if (auto* box = qobject_cast<QGroupBox*>(control))
        return box->title();
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text();
    if (auto* widget = qobject_cast<QWidget*>(control); widget && widget->isWindow())
        return widget->windowTitle();
    return QString();
}

// For a shape the colour is its fill, and for a plain text box its Base colour. For everything
// else, mainly labels, it is the palette's WindowText colour.
QColor ColourOf(QWidget* control)
{
    if (auto* shape = qobject_cast<TShape*>(control))
        return shape->Fill();
    if (auto* text = qobject_cast<QPlainTextEdit*>(control))
        return text->palette().color(QPalette::Base);
    return control->palette().color(QPalette::WindowText);
}

// Where a control stands in its parent's client area; inside the tool bar, positions count from
// within its edges.
QPoint PlaceOf(QWidget* control)
{
    // A window's position is compared as it is, with no parent offset.
    if (control->isWindow())
        return control->pos();
    QPoint place = control->pos();
    // Subtracting the tool bar's inner top-left lets the table give SpeedButton2 as (23, 2),
    // whatever width the bar's frame has.
    if (control->parentWidget() == Form1->ToolBar1)
        place -= Form1->ToolBar1->contentsRect().topLeft();
    return place;
}

}  // namespace

// Every check reads the same pair of windows, created once. The data function only numbers the
// rows of DesignedLook, and each test row rebuilds the table and checks one control.
class TLookTest : public QObject {
    Q_OBJECT

private:
    // Lives for the whole run, as the windows do.
    std::unique_ptr<TProgramFolderFixture> FFolder;
    std::unique_ptr<TMessageBoxAnswerer> FBoxes;

private slots:
    // The checks only read: the windows are made once, as at program start.
    void initTestCase()
    {
        // Created before the windows, so it is already in place for anything their creation
        // raises.
        FBoxes = std::make_unique<TMessageBoxAnswerer>();
        FFolder = std::make_unique<TProgramFolderFixture>();
        // The banner and music are written before Form1 is made, so its creation handler finds
        // them and runs all its steps. Only then does the time indicator end up at the 1-pixel
        // width the table expects.
        FFolder->WriteBanner();
        FFolder->WriteMusic();
        CreateForm1();
        CreateForm4();
    }

    void cleanupTestCase()
    {
        // Form4 is not deleted here; only its pointer is cleared.
        delete Form1;
        Form1 = nullptr;
        Form4 = nullptr;
        // The helpers go only after the windows are gone.
        FBoxes.reset();
        FFolder.reset();
    }

    void controlsLookAsDesigned_data()
    {
        // Only the row index goes into the data column, and the test looks the row up by it.
        QTest::addColumn<int>("row");
        const QList<TDesigned> look = DesignedLook();
        for (int i = 0; i < look.size(); ++i)
            QTest::newRow(look[i].Name) << i;
    }

    void controlsLookAsDesigned()
    {
        QFETCH(int, row);
        // A fresh copy of the table is taken and indexed by the row number. This relies on
        // DesignedLook returning the rows in a fixed order.
        const TDesigned designed = DesignedLook()[row];
        QObject* control = designed.Control();
        QVERIFY(control);

        // The caption as the student sees it, and the name a screen reader reads: the caption, or
        // for a picture button its hint. (A bar's track and frame say nothing themselves; the bar
        // says what it shows.)
        const QString caption = CaptionOf(control);
        // A caption of "" and no caption compare alike, because both sides end up as empty
        // strings.
        QCOMPARE(caption, designed.Caption ? QString::fromUtf8(designed.Caption) : QString());
        // A tool button with no caption is a picture button, and its spoken name comes from the
        // hint. For example, SpeedButton1 must be read as "Почати тест".
        const bool pictureButton = caption.isEmpty() && qobject_cast<QToolButton*>(control);
        const QString spoken = pictureButton ? QString::fromUtf8(designed.Hint) : caption;
        if (auto* action = qobject_cast<QAction*>(control)) {
            // An item with no submenu is looked up among the children of the menu that owns it. A
            // submenu's own action, such as N1, N2 or N8, is looked up in the menu bar, where it
            // is shown.
            QMenu* menu = action->menu() ? nullptr : qobject_cast<QMenu*>(action->parent());
            QWidget* shownIn = menu ? static_cast<QWidget*>(menu) : static_cast<QWidget*>(Form1->menuBar());
            QAccessibleInterface* holder = QAccessible::queryAccessibleInterface(shownIn);
            bool read = false;
            // The flag is set by the matching child alone. If no child belongs to the action, it
            // stays false and the check fails, printing the expected name.
            for (int i = 0; i < holder->childCount(); ++i)
                if (holder->child(i)->object() == action)
                    read = holder->child(i)->text(QAccessible::Name) == spoken;
            QVERIFY2(read, qPrintable(spoken));
            // Actions have no place, font or colour to check, so the row ends here.
            return;
        }
        auto* widget = qobject_cast<QWidget*>(control);
        QVERIFY(widget);
        // An empty name is not checked, and neither is a window's. A window's caption is only
        // checked as its title, above.
        if (!spoken.isEmpty() && !widget->isWindow())
            QCOMPARE(QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name), spoken);

        QCOMPARE(widget->toolTip(), designed.Hint ? QString::fromUtf8(designed.Hint) : QString());
        // A window is placed only when its rect is not null, i.e. has a non-zero size. Child
        // controls are always compared at their top-left corner.
        if (!designed.Place.isNull() || !widget->isWindow())
            QCOMPARE(PlaceOf(widget), designed.Place.topLeft());
        // Labels and rows with no rect skip the size. A label's size follows its text.
        if (!designed.Place.size().isEmpty())
            QCOMPARE(widget->size(), designed.Place.size());
        // The expected value is a pixel size, so a font set in points would report -1 here and
        // fail every row.
        QCOMPARE(widget->font().pixelSize(), designed.Pixels);
        QCOMPARE(widget->font().bold(), designed.Bold);
        QCOMPARE(widget->font().underline(), designed.Underline);
        // Rows without a colour leave it unchecked, e.g. Form4.Label3.
        if (designed.Colour.isValid())
            QCOMPARE(ColourOf(widget), designed.Colour);
    }

    // The hints are the table's: no other control of the two windows has one.
    void onlyTheDesignedControlsHaveHints()
    {
        // Collects the controls that the table gives a hint.
        QSet<QObject*> hinted;
        for (const TDesigned& designed : DesignedLook())
            if (designed.Hint)
                hinted.insert(designed.Control());
        // Every descendant widget of both windows is scanned, and any tooltip outside the table
        // fails with that tooltip as the message. Menu actions are not widgets, so they are not
        // covered.
        for (QWidget* window : {static_cast<QWidget*>(Form1), static_cast<QWidget*>(Form4)})
            for (QWidget* control : window->findChildren<QWidget*>())
                if (!hinted.contains(control))
                    QVERIFY2(control->toolTip().isEmpty(), qPrintable(control->toolTip()));
    }
};

// The Q_OBJECT class is declared in this .cpp file, so the generated moc file is included after
// it.
QTEST_MAIN(TLookTest)
#include "tst_look.moc"
