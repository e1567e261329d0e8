/*
 * Readies the standard controls, opens the dialog and returns the message loop's result as exit
 * status.
 */
#include "form1.h"
#include "program.h"

#include <windows.h>

#include <commctrl.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    form1::show();
    return runMessageLoop();
}
