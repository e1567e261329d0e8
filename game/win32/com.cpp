#include "com.h"

#include <objbase.h>

namespace {

struct Com {
    decltype(&CoInitializeEx) initialize = nullptr;
    decltype(&CoCreateInstance) create = nullptr;
};

template <typename Function> void find(HMODULE library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

const Com& com()
{
    static const Com functions = [] {
        Com found;
        HMODULE library = LoadLibraryExW(L"ole32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (library == nullptr) return found;
        find(library, "CoInitializeEx", found.initialize);
        find(library, "CoCreateInstance", found.create);
        return found;
    }();
    return functions;
}

} // namespace

void startCom()
{
    static bool started = false;
    if (started) return;
    started = true;
    if (com().initialize != nullptr) com().initialize(nullptr, COINIT_APARTMENTTHREADED);
}

HRESULT createInstance(REFCLSID type, REFIID interfaceId, void** instance)
{
    if (com().create == nullptr) return E_NOINTERFACE;
    return com().create(type, nullptr, CLSCTX_INPROC_SERVER, interfaceId, instance);
}
