#pragma once

// While it lives, the test program's own calls to one function of a system library reach
// `replacement` instead: its entry in the program's import table is changed, and put back at
// the end. Only for functions the program imports by name (the core is linked in, so its calls
// are the program's).
class ImportPatch
{
public:
    ImportPatch(const char* library, const char* function, void* replacement);
    ~ImportPatch();
    ImportPatch(const ImportPatch&) = delete;
    ImportPatch& operator=(const ImportPatch&) = delete;

    // False where the program does not import that function.
    bool Active() const { return m_slot != nullptr; }

private:
    void** m_slot = nullptr;
    void* m_original = nullptr;
};
