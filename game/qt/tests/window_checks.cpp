/*
 * Closes and finds top-level windows for the tests, and compares a screen's state, labels, banner,
 * keys and spoken names with what is expected. The helpers that return bool leave the verdict to
 * the caller. In the void ones a failed QVERIFY or QCOMPARE leaves only the helper, so the calling
 * test runs on after it. checkScreenKeys ends with the screen destroyed, so it must be the last
 * check made on a screen.
 */
#include "window_checks.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

void closeAllWindows()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        widget->close();
    // Windows that delete themselves on closing only post that deletion; without this they would
    // live on into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QWidget* topLevelNamed(const QString& name)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // A window that was closed but not destroyed is still listed, so hidden ones are passed
        // over.
        if (widget->objectName() == name && widget->isVisible()) return widget;
    }
    return nullptr;
}

bool screenLabelIs(const QLabel* label, const QString& text, const QRect& place,
                   const QColor& colour, double points, bool italic)
{
    auto fail = [&](const QString& what) {
        qWarning("%s: %s", qPrintable(label ? label->objectName() : QString("?")),
                 qPrintable(what));
        return false;
    };
    // Must come first, since every later check dereferences the label.
    if (label == nullptr) return fail("missing");
    if (label->text() != text) return fail("text " + label->text());
    if (label->geometry() != place) return fail("place");
    if (label->palette().color(label->foregroundRole()) != colour) return fail("colour");
    // This is the family asked for, not the one drawn, so it holds where the font is replaced by
    // another.
    if (label->font().family() != "Tempus Sans ITC")
        return fail("family " + label->font().family());
    if (!qFuzzyCompare(label->font().pointSizeF(), points)) return fail("size");
    if (!label->font().bold() || label->font().italic() != italic) return fail("style");
    if (label->alignment() != (Qt::AlignHCenter | Qt::AlignTop) || !label->wordWrap())
        return fail("alignment");
    if (label->autoFillBackground()) return fail("background not transparent");
    return true;
}

void checkScreenWindow(QWidget* screen, const QString& caption, QPalette::ColorRole background)
{
    QCOMPARE(screen->windowTitle(), caption);
    QVERIFY(hasAppIcon(screen));
    QVERIFY(screen->windowFlags() & Qt::FramelessWindowHint);
    // Compared whole, because a tool window's type also contains the Qt::Window bit and would pass
    // a test with &.
    QCOMPARE(screen->windowType(), Qt::Window);
    QVERIFY(screen->windowState() & Qt::WindowMaximized);
    QCOMPARE(screen->backgroundRole(), background);
}

void checkBanner(QWidget* screen)
{
    auto* image = screen->findChild<QLabel*>("Image1");
    QVERIFY(image != nullptr);
    QCOMPARE(image->geometry(), QRect(136, 64, 512, 46));
    QCOMPARE(image->pixmap().size(), QSize(512, 46));
    auto* outline = screen->findChild<QFrame*>("Shape1");
    QVERIFY(outline != nullptr);
    QCOMPARE(outline->geometry(), QRect(136, 64, 513, 49));
}

void checkScreenKeys(QWidget* screen)
{
    // Becomes null when the screen is destroyed, so it can be asked after the raw pointer is no
    // longer valid.
    QPointer<QWidget> watched(screen);
    auto* button = screen->findChild<QPushButton*>("Command1");
    QVERIFY(button != nullptr);
    button->setFocus();
    QTest::keyClick(screen, Qt::Key_Escape);
    QTest::keyClick(button, Qt::Key_Escape);
    // Had Escape closed the screen, its pending deletion would take effect here and the next check
    // would see it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!watched.isNull() && watched->isVisible());
    QTest::keyClick(button, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Hiding is not enough: the screen must be destroyed on closing.
    QVERIFY(watched.isNull());
}

void checkEveryControlIsNamed(QWidget* window)
{
    QCOMPARE(QAccessible::queryAccessibleInterface(window)->text(QAccessible::Name),
             window->windowTitle());
    // Direct children only, so the inner parts of a control, such as a combo box's line edit, need
    // no name.
    for (QWidget* control : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(control);
        QVERIFY2(spoken != nullptr, qPrintable(control->objectName()));
        QString name = spoken->text(QAccessible::Name);
        // On Linux a combo box's own name is its text; readers say its label's.
        if (qobject_cast<QComboBox*>(control) != nullptr) {
            const auto labels = spoken->relations(QAccessible::Label);
            name = labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
        }
        QVERIFY2(!name.trimmed().isEmpty(), qPrintable(control->objectName() + " has no name"));
    }
}

bool hasAppIcon(const QWidget* window)
{
    const QList<QSize> sizes = window->windowIcon().availableSizes();
    return sizes.contains(QSize(32, 32)) && sizes.contains(QSize(16, 16));
}
