/*
 * Builds the teacher's desk window: a tab widget holding a banks page and a results page over the
 * same program folder, with the folder shown in the status bar. The results page feeds the banks
 * page in three ways: through status messages, a chosen question that switches tabs, and the
 * per-question figures. Closing goes through the banks page so that unsaved edits are settled
 * first.
 */
#include "desk/DeskWindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QStatusBar>
#include <QTabWidget>

#include "core/platform/Paths.h"
#include "desk/BanksPage.h"
#include "desk/ResultsPage.h"
#include "ui/WindowLook.h"

namespace desk {

TDeskWindow::TDeskWindow(const std::string& folder, QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("DeskWindow"));
    setWindowTitle(QStringLiteral("Ротанік — кабінет учителя"));
    setAccessibleName(windowTitle());
    ApplyWindowLook(this);
    // The desk reads more than the test windows: the same face, a size for reading.
    setFont(WindowFont(13));

    Tabs = new QTabWidget(this);
    Tabs->setObjectName(QStringLiteral("DeskTabs"));
    Tabs->setAccessibleName(QStringLiteral("Кабінет учителя"));
    Banks = new TBanksPage(folder, Tabs);
    Results = new TResultsPage(folder, Tabs);
    Tabs->addTab(Banks, QStringLiteral("&Банки питань"));
    Tabs->addTab(Results, QStringLiteral("&Результати"));
    setCentralWidget(Tabs);

    FolderLabel = new QLabel(QStringLiteral("Папка програми: %1").arg(QString::fromStdString(folder)), this);
    // Plain text, so characters in the folder path are never read as markup.
    FolderLabel->setTextFormat(Qt::PlainText);
    statusBar()->addPermanentWidget(FolderLabel);
    // Each page's messages show in the status bar for 15 seconds.
    connect(Banks, &TBanksPage::Said, this, [this](const QString& text) { statusBar()->showMessage(text, 15000); });
    connect(Results, &TResultsPage::Said, this, [this](const QString& text) { statusBar()->showMessage(text, 15000); });
    connect(Results, &TResultsPage::QuestionChosen, this, [this](TLevel level, int32_t number) {
        // The tab is switched first, so the question appears on the page the teacher is looking
        // at.
        Tabs->setCurrentWidget(Banks);
        Banks->ShowQuestion(level, number);
    });
    connect(Results, &TResultsPage::FiguresRead, Banks, &TBanksPage::SetFigures);
    // The results were read before the banks could hear of them.
    Banks->SetFigures(MapOfFigures(FiguresOf(Results->Results().Tests, Results->Results().Versions)));
    // The results are read again each time their tab is chosen, so tests written meanwhile appear.
    connect(Tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (Tabs->widget(index) == Results)
            Results->Reload();
    });
    resize(1000, 720);
}

void TDeskWindow::closeEvent(QCloseEvent* event)
{
    if (!Banks->SettleUnsavedChanges()) {
        // Ignoring the event keeps the window open when the banks page does not settle its unsaved
        // changes, as on Cancel.
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace desk
