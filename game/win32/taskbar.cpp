/*
 * Takes a window's button off the task bar through the shell's COM object, doing nothing where
 * that cannot be had.
 */
#include "taskbar.h"

#include "com.h"

#include <shobjidl.h>
#include <wrl/client.h>

using Microsoft::WRL::ComPtr;

void keepOutOfTaskbar(HWND window)
{
    ComPtr<ITaskbarList> taskbar;
    // HrInit must come before the interface's other methods.
    if (FAILED(createInstance(CLSID_TaskbarList, IID_PPV_ARGS(&taskbar))) ||
        FAILED(taskbar->HrInit())) {
        return;
    }
    taskbar->DeleteTab(window);
}

UINT taskbarCreatedMessage()
{
    static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
    return message;
}
