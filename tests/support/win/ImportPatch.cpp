/*
 * Redirects one imported function by walking the running executable's import table in memory. The
 * constructor finds the library's entry, then the function's name, and swaps the address that
 * belongs to it; the destructor writes the saved address back. When nothing matches, m_slot stays
 * null and the destructor changes nothing.
 */
#include "support/win/ImportPatch.h"

#include <cstring>

#include <windows.h>

namespace
{

// The table may lie in read-only memory, so it is made writable just for the store.
void Put(void** slot, void* value)
{
    DWORD old = 0;
    VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &old);
    *slot = value;
    // VirtualProtect fails without a place for the previous protection, so `old` is passed again
    // although its new value is not used.
    VirtualProtect(slot, sizeof *slot, old, &old);
}

} // namespace

ImportPatch::ImportPatch(const char* library, const char* function, void* replacement)
{
    // A null name gives the executable itself, so the imports of other loaded modules stay as they
    // are.
    auto* const base = reinterpret_cast<BYTE*>(GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0)
        return;
    for (auto* entry = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         entry->Name != 0; ++entry)
    {
        if (_stricmp(reinterpret_cast<const char*>(base + entry->Name), library) != 0 ||
            entry->OriginalFirstThunk == 0)
            continue;
        // The two arrays run in parallel. The loader has overwritten the second with addresses, so
        // the names can only be read from the first.
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->OriginalFirstThunk);
        auto* addresses = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++addresses)
        {
            // An import by ordinal holds a number here, not the offset of a name.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            const auto* byName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) != 0)
                continue;
            m_slot = reinterpret_cast<void**>(&addresses->u1.Function);
            m_original = *m_slot;
            Put(m_slot, replacement);
            return;
        }
    }
}

ImportPatch::~ImportPatch()
{
    if (m_slot)
        Put(m_slot, m_original);
}
