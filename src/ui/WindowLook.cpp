#include "ui/WindowLook.h"

#include <QApplication>
#include <QIcon>
#include <QPalette>
#include <QPushButton>
#include <QStringList>
#include <QWindow>

QColor ButtonFaceColor()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Button);
}

QFont WindowFont(int pixelHeight, bool bold, bool underline)
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    font.setUnderline(underline);
    return font;
}

void ApplyWindowLook(QWidget* window)
{
    window->setFont(WindowFont());
    QPalette face = window->palette();
    face.setColor(QPalette::Window, ButtonFaceColor());
    window->setPalette(face);
}

void ApplyFixedDialogFrame(QWidget* window)
{
    // Without a system menu Windows gives a dialog its modal frame, which shows an icon only when
    // the window has one of its own.
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    ClearWindowIcon(window);
}

void ClearWindowIcon(QWidget* window)
{
    // An empty icon set on purpose, rather than none, which would mean the program's.
    window->setWindowIcon(QIcon());
}

void ResizeToOuterSize(QWidget* window, const QSize& outerSize)
{
    if (const QWindow* handle = window->windowHandle()) {
        const QMargins frame = handle->frameMargins();
        window->resize(outerSize.width() - frame.left() - frame.right(),
                       outerSize.height() - frame.top() - frame.bottom());
    }
}

QPushButton* MakePlainButton(QWidget* parent, const QString& text, const QRect& place)
{
    auto* button = new QPushButton(text, parent);
    button->setGeometry(place);
    button->setAutoDefault(false);
    button->setAccessibleName(text);
    return button;
}
