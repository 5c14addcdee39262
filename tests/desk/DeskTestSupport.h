#pragma once
// What the desk's window tests share: the desk opened on a fixture's program folder and made the
// active window, rows clicked as a teacher clicks them, lines typed into a text box.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

#include "desk/DeskWindow.h"
#include "support/ProgramFolderFixture.h"

class QTableView;
class QWidget;

// Shows the window and makes it the active one, as the offscreen platform does not by itself.
void ShowAndActivate(QWidget* window);

// The desk on the fixture's program folder, shown and active.
std::unique_ptr<desk::TDeskWindow> OpenDesk(const TProgramFolderFixture& folder);

// A mouse click on a row of a table, in its second column.
void ClickRow(QTableView* view, int row);

// Types the lines into the focused text box, Enter between them, as a teacher types.
void TypeLines(QWidget* widget, const QStringList& lines);

// A question file's bytes: the lines joined with CR LF, in Windows-1251.
QByteArray QuestionFile(const QStringList& lines);
