/*
 * Prints a message and returns 1 when there is no desktop to open windows on; otherwise opens the
 * dialog and runs the event loop.
 */
#include "display_platform.h"
#include "font_configuration.h"
#include "form1.h"
#include "toolkit_language.h"
#include "window_placement.h"

#include <QApplication>

#include <cstdio>

namespace {

constexpr char kNeedsDesktop[] =
    "Grixrete ha bisogno di un desktop grafico: avvialo da un terminale aperto nel desktop, "
    "non da una console di testo o da una connessione SSH.\n";

} // namespace

int main(int argc, char* argv[])
{
    if (!chooseDisplayPlatform()) {
        std::fputs(kNeedsDesktop, stderr);
        return 1;
    }
    FontConfigurationReader fonts;
    QApplication app(argc, argv);
    // Waits before the first window is built, so its text finds the font configuration already
    // read.
    fonts.finish();
    speakItalianInToolkitTexts();
    auto* dialog = new Form1;
    dialog->show();
    bringForward(dialog);
    return app.exec();
}
