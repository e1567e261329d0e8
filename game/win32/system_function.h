#pragma once

#include <windows.h>

// A function of one of the system's own DLLs, loaded from the system's folder alone the first
// time it is asked for, so that a program imports at start only what its first window needs;
// null where the DLL or the function is missing.
template <typename Function> Function systemFunction(const wchar_t* library, const char* name)
{
    HMODULE module = LoadLibraryExW(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (module == nullptr) return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}
