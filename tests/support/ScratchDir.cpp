#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

namespace
{

// Our names are UTF-8 on every system; Windows opens files by their wide names.
fs::path FromUtf8(const std::string& name)
{
    return fs::path(std::u8string(name.begin(), name.end()));
}

std::string ToUtf8(const fs::path& path)
{
    const std::u8string name = path.u8string();
    return std::string(name.begin(), name.end());
}

} // namespace

ScratchDir::ScratchDir()
{
    // TMPDIR is the test run's own private folder; a new name of our own in it, made only by us.
    std::random_device random;
    for (int attempt = 0; attempt < 100 && m_dir.empty(); ++attempt)
    {
        const fs::path name =
            fs::temp_directory_path() / ("quorvane-scratch-" + std::to_string(random()));
        std::error_code taken;
        if (fs::create_directory(name, taken))
            m_dir = ToUtf8(name);
    }
    if (m_dir.empty())
        ADD_FAILURE() << "cannot make a scratch folder in " << fs::temp_directory_path();
}

ScratchDir::~ScratchDir()
{
    // A test may leave a folder locked against writes; removal needs it open again.
    std::error_code walking, ignored;
    for (fs::recursive_directory_iterator entry(FromUtf8(m_dir), walking), end;
         !walking && entry != end; entry.increment(walking))
        if (entry->is_directory(ignored) && !entry->is_symlink(ignored))
            fs::permissions(entry->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(FromUtf8(m_dir), ignored);
}

std::string ScratchDir::Path(const std::string& name) const
{
    return name.empty() ? m_dir : m_dir + "/" + name;
}

std::string ScratchDir::Write(const std::string& name, const std::string& bytes) const
{
    const std::string path = Path(name);
    std::ofstream out(FromUtf8(path), std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out.flush())
        ADD_FAILURE() << "cannot write " << path;
    return path;
}

std::size_t ScratchDir::Entries() const
{
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(FromUtf8(m_dir)), {}));
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(FromUtf8(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
