#include "core/PosixReplaceWriter.h"

#include "core/SafeFileWriter.h"

#include <cryptopp/files.h>

#include <cerrno>
#include <limits>

#include <fcntl.h>
#include <unistd.h>

namespace quorvane::posix
{

namespace fs = std::filesystem;

namespace
{

const std::string kTag = ".quorvane-";

// An unnamed new file in `folder`, with the mode a plain create gives there (umask, or the
// folder's default access list); -1 where the file system has no unnamed files or they cannot
// be named later.
int OpenUnnamed(const fs::path& folder)
{
    if (access("/proc/self/fd", X_OK) != 0)
        return -1;
    return open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
}

} // namespace

PosixReplaceWriter::PosixReplaceWriter(std::shared_ptr<const PosixSaveTarget> shared,
                                       std::string_view data)
    : m_target(std::move(shared)), m_data(data)
{
    const PosixSaveTarget& target = *m_target;
    const fs::path folder = target.Path().parent_path();
    m_unnamed.Reset(OpenUnnamed(folder));
    if (!m_unnamed)
    {
        m_named = NamedFile::Create(folder, target.Path().filename().string(), kTag, "", 0666);
        if (!m_named)
        {
            if (!target.Exists())
                throw CryptoPP::FileSink::OpenErr(target.Path().string());
            throw WriteError("the folder of " + target.Path().string() +
                             " takes no new file: " + SystemText(errno) + ".");
        }
    }
    const int fd = m_unnamed ? m_unnamed.Get() : m_named->Get();
    if (target.Exists() && !target.GiveAttributes(fd, false))
        throw WriteError("cannot give a new file the group and attributes of " +
                         target.Path().string() + ": " + SystemText(errno) + ".");
    m_stream = std::make_unique<DescriptorStream>(fd);
    m_source = std::make_unique<CryptoPP::StringSource>(
        reinterpret_cast<const CryptoPP::byte*>(m_data.data()), m_data.size(), false,
        new CryptoPP::FileSink(m_stream->Get()));
}

PosixReplaceWriter::~PosixReplaceWriter()
{
    m_source.reset();
    if (!m_placed)
        m_target->Forget();
}

std::string PosixReplaceWriter::Unchanged() const
{
    return m_target->Exists() ? " The old file is unchanged." : "";
}

void PosixReplaceWriter::Pump(std::size_t bytes)
{
    try
    {
        if (bytes == std::numeric_limits<std::size_t>::max())
            m_source->PumpAll(); // and ends the message, which flushes the file
        else
            m_written += m_source->Pump(bytes);
    }
    catch (const CryptoPP::Exception& e)
    {
        // The library's words, and why, which it does not say.
        const int error = m_stream->Error();
        throw WriteError(e.GetWhat() + ": " + m_target->Path().string() +
                         (error ? ": " + SystemText(error) : std::string()) + "." + Unchanged());
    }
}

bool PosixReplaceWriter::Step(std::size_t bytes)
{
    if (!m_source || m_written >= m_data.size())
        return true;
    Pump(std::min<std::size_t>(std::max<std::size_t>(bytes, 1), m_data.size() - m_written));
    return m_written >= m_data.size();
}

std::string PosixReplaceWriter::Name()
{
    if (m_named)
        return m_named->Path();
    const fs::path folder = m_target->Path().parent_path();
    const std::string self = "/proc/self/fd/" + std::to_string(m_unnamed.Get());
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        // A name of ours only for the moment before the rename.
        auto probe = NamedFile::Create(folder, m_target->Path().filename().string(), kTag, "", 0);
        if (!probe)
            break;
        const std::string name = probe->Path();
        probe.reset();
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return name;
        if (errno != EEXIST)
            break;
    }
    throw WriteError("cannot put the new " + m_target->Path().string() +
                     " in place: " + SystemText(errno) + "." + Unchanged());
}

void PosixReplaceWriter::Commit()
{
    Pump(std::numeric_limits<std::size_t>::max());
    m_source.reset();
    const int fd = m_unnamed ? m_unnamed.Get() : m_named->Get();
    // Writing clears set-id bits and file capabilities: what the user had set goes on now that
    // the file is whole.
    if (m_target->Exists() && !m_target->GiveAttributes(fd, true))
        throw WriteError("cannot give " + m_target->Path().string() +
                         " its group, permissions and attributes: " + SystemText(errno) + "." +
                         Unchanged());
    if (fsync(fd) != 0)
        throw WriteError("cannot write " + m_target->Path().string() +
                         " to disk: " + SystemText(errno) + "." + Unchanged());
    const std::string name = Name();
    if (rename(name.c_str(), m_target->Path().c_str()) != 0)
    {
        const int error = errno;
        if (!m_named)
            unlink(name.c_str());
        throw WriteError("cannot put the new " + m_target->Path().string() +
                         " in place: " + SystemText(error) + "." + Unchanged());
    }
    if (m_named)
        m_named->Keep();
    m_placed = true;
    SyncFolder(m_target->Path().parent_path());
}

void PosixReplaceWriter::Cancel()
{
    // Nothing of ours is in the target yet: the new file goes with the writer.
    m_source.reset();
    m_named.reset();
    m_unnamed.Reset();
    m_target->Forget();
}

} // namespace quorvane::posix
