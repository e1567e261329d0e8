/*
 * Opens the dialog, which deletes itself on closing, and runs Qt's event loop.
 */
#include "form1.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    auto* dialog = new Form1;
    dialog->show();
    return app.exec();
}
