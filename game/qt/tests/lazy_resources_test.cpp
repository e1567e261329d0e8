#include "form1.h"
#include "window_checks.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

const QString kStandIn = QStringLiteral("Comic Neue");

// Image plugins mapped into this process, from /proc/self/maps.
QStringList loadedImagePlugins()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return {"(no /proc/self/maps)"};
    QStringList plugins;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype at = line.indexOf("/imageformats/");
        if (at >= 0 && !plugins.contains(QString::fromUtf8(line.mid(at))))
            plugins << QString::fromUtf8(line.mid(at));
    }
    return plugins;
}

} // namespace

// The dialog starts without what only the screens need: the stand-in display font and the
// image plugins (the banner is a JPEG). The first screen brings both, with no set-up call.
class LazyResourcesTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { closeAllWindows(); }
    void theScreensBringTheirFontAndPictures();
};

void LazyResourcesTest::theScreensBringTheirFontAndPictures()
{
    if (QFontDatabase::families().contains(kStandIn))
        QSKIP("the stand-in family is installed on this machine");
    auto* form = new Form1;
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QCOMPARE(loadedImagePlugins(), QStringList());
    QVERIFY(!QFontDatabase::families().contains(kStandIn));

    QTest::keyClicks(form->findChild<QComboBox*>("Combo2")->lineEdit(),
                     QStringLiteral("\\\\SERVER\\DISCO SERVER"));
    QTest::mouseClick(form->findChild<QPushButton*>("Command1"), Qt::LeftButton);
    QWidget* fine = nullptr;
    QTRY_VERIFY((fine = topLevelNamed("Fine")) != nullptr); // shown once the credits are up
    const QFontInfo shown(fine->findChild<QLabel*>("frase")->font());
    if (!QFontDatabase::families().contains("Tempus Sans ITC")) QCOMPARE(shown.family(), kStandIn);
    QVERIFY(!loadedImagePlugins().filter("jpeg").isEmpty());
}

QTEST_MAIN(LazyResourcesTest)
#include "lazy_resources_test.moc"
