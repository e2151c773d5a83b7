/*
 * Passes each stage of a save on to the implementation object made in the constructor, and follows
 * symbolic links by hand. Write does a whole save in one call.
 */
#include "core/SafeFileWriter.h"

#include "core/SafeFileWriterImpl.h"

#include <filesystem>
#include <system_error>

namespace quorvane
{

namespace fs = std::filesystem;

SafeFileWriter::SafeFileWriter(const std::string& path, std::string&& data)
    : m_impl(Impl::Create(path, std::move(data)))
{
}

SafeFileWriter::~SafeFileWriter() = default;

bool SafeFileWriter::Step(std::size_t bytes)
{
    return m_impl->Step(bytes);
}

std::uintmax_t SafeFileWriter::Done() const
{
    return m_impl->Done();
}

std::uintmax_t SafeFileWriter::Total() const
{
    return m_impl->Total();
}

void SafeFileWriter::Commit()
{
    m_impl->Commit();
}

std::string SafeFileWriter::TakeData()
{
    return m_impl->TakeData();
}

std::string SafeFileWriter::ResolveLinks(const std::string& path)
{
    fs::path current(path);
    std::error_code error;
    // The limit of 40 hops ends a loop of links. A path that does not exist is no link, so it
    // comes back as it is.
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(current, error)); ++hops)
    {
        const fs::path target = fs::read_symlink(current, error);
        if (error)
            break;
        // A relative target counts from the link's own folder: /a/link pointing to b/f gives
        // /a/b/f.
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return current.string();
}

void SafeFileWriter::Write(const std::string& path, std::string data)
{
    SafeFileWriter writer(path, std::move(data));
    writer.Commit();
}

} // namespace quorvane
