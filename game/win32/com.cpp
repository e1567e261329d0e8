/*
 * Looks up two COM functions in ole32.dll at first use and calls them through pointers, which are
 * tested for null first.
 */
#include "com.h"

#include "system_function.h"

#include <objbase.h>

namespace {

struct Com {
    decltype(&CoInitializeEx) initialize = nullptr;
    decltype(&CoCreateInstance) create = nullptr;
};

const Com& com()
{
    static const Com functions{
        systemFunction<decltype(&CoInitializeEx)>(L"ole32.dll", "CoInitializeEx"),
        systemFunction<decltype(&CoCreateInstance)>(L"ole32.dll", "CoCreateInstance"),
    };
    return functions;
}

} // namespace

void startCom()
{
    static bool started = false;
    if (started) return;
    // Set before the call, so a failed start is not tried again.
    started = true;
    if (com().initialize != nullptr) com().initialize(nullptr, COINIT_APARTMENTTHREADED);
}

HRESULT createInstance(REFCLSID type, REFIID interfaceId, void** instance)
{
    if (com().create == nullptr) return E_NOINTERFACE;
    return com().create(type, nullptr, CLSCTX_INPROC_SERVER, interfaceId, instance);
}
