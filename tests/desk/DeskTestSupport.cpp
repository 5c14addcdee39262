/*
 * Helpers that drive the desk's windows through QTest as a teacher would, and build question file
 * bytes in the encoding and line endings the banks use.
 */
#include "DeskTestSupport.h"

#include <QApplication>
#include <QTableView>
#include <QTest>

#include "support/KeyTyping.h"

void ShowAndActivate(QWidget* window)
{
    window->show();
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
}

std::unique_ptr<desk::TDeskWindow> OpenDesk(const TProgramFolderFixture& folder)
{
    auto window = std::make_unique<desk::TDeskWindow>(folder.ExeDir());
    ShowAndActivate(window.get());
    return window;
}

void ClickRow(QTableView* view, int row)
{
    // The row is scrolled into view first, so the centre of the cell's visual rectangle lies
    // inside the viewport where the click lands.
    const QModelIndex index = view->model()->index(row, 1);
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(index).center());
}

void TypeLines(QWidget* widget, const QStringList& lines)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Return goes only between lines, so no empty last line is typed: three lines give two
        // presses.
        if (i > 0)
            QTest::keyClick(widget, Qt::Key_Return);
        TypeText(widget, lines[i]);
    }
}

QByteArray QuestionFile(const QStringList& lines)
{
    return Cp1251(lines.join(QStringLiteral("\r\n")));
}
