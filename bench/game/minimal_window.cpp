#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>

// The floor Grixrete is measured against: an empty Qt Widgets window of the dialog's size.
// With the argument "text" it shows one label too, which shows what text alone costs (the
// font database and the style's text layout).
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(418, 125);
    if (argc > 1 && std::strcmp(argv[1], "text") == 0)
        new QLabel(QStringLiteral("Unità:"), &window);
    window.show();
    return app.exec();
}
