#include "display_font.h"
#include "form1.h"
#include "window_checks.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include <unistd.h>

namespace {

// Resident set size in KiB, the second field of /proc/self/statm (in pages).
qint64 residentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2) return -1;
    return fields[1].toLongLong() * sysconf(_SC_PAGESIZE) / 1024;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

} // namespace

// A class may try wrong answers for a whole lesson: each try must give back what it took.
class WrongAnswersMemoryTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { installDisplayFont(); }
    void cleanup() { closeAllWindows(); }
    void aThousandWrongAnswersLeaveMemoryFlat();

private:
    void answerWrongly(int times);

    QPointer<Form1> form;
    int boxesSeen = 0;
};

// Types a wrong path, presses OK and closes the error box with its own OK button.
void WrongAnswersMemoryTest::answerWrongly(int times)
{
    auto* path = form->findChild<QComboBox*>("Combo2");
    auto* ok = form->findChild<QPushButton*>("Command1");
    for (int i = 0; i < times; ++i) {
        QTest::keyClicks(path->lineEdit(), QStringLiteral("\\\\SERVER\\DISCO"));
        QTimer::singleShot(0, this, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                ++boxesSeen;
                box->button(QMessageBox::Ok)->click();
            }
        });
        QTest::mouseClick(ok, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void WrongAnswersMemoryTest::aThousandWrongAnswersLeaveMemoryFlat()
{
    if (kUnderAddressSanitizer)
        QSKIP("AddressSanitizer keeps freed memory in quarantine; its leak check covers this");
    form = new Form1;
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));

    // The first tries load what every later one reuses (the style, the error icon).
    answerWrongly(10);
    const qint64 afterTen = residentKiB();
    answerWrongly(990);
    const qint64 afterThousand = residentKiB();

    QCOMPARE(boxesSeen, 1000);
    QVERIFY(!form.isNull() && form->isVisible());
    QVERIFY(afterTen > 0);
    qInfo("resident memory: %lld KiB after 10 wrong answers, %lld KiB after 1000", afterTen,
          afterThousand);
    QVERIFY2(afterThousand - afterTen <= 256,
             qPrintable(QStringLiteral("grew by %1 KiB").arg(afterThousand - afterTen)));
}

QTEST_MAIN(WrongAnswersMemoryTest)
#include "wrong_answers_memory_test.moc"
