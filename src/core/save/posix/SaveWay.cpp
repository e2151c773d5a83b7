#include "core/PosixInPlaceWriter.h"
#include "core/PosixReplaceWriter.h"
#include "core/PosixSaveTarget.h"
#include "core/PosixStreamWriter.h"
#include "core/SafeFileWriter.h"
#include "core/SaveWay.h"

namespace quorvane
{

// Which way, and why:
// - nothing there yet: a new file, made whole under no name and then named (replace);
// - a pipe or a device: a stream, as no file may take its place;
// - a file with other links, another user's, or mounted on its own: in place, as a new file
//   would break the links, change the owner, or could not be renamed over it;
// - a file in a folder where nothing can be renamed or removed (append-only): in place, as
//   nothing of ours may be left beside it;
// - our own plain file: replaced, unless its folder takes no new file or its group or
//   attributes cannot be given to one, when it is rewritten in place after all.
std::unique_ptr<SaveWay> ChooseSaveWay(const std::string& path, SaveSource& source)
{
    using namespace posix;
    auto target = std::make_shared<const PosixSaveTarget>(path);
    if (target->Exists() && !S_ISREG(target->Status().st_mode))
        return std::make_unique<PosixStreamWriter>(target, source); // never replaced by a file
    if (!target->Replaceable() ||
        (target->Exists() && KeepsEveryEntry(target->Path().parent_path())))
        return std::make_unique<PosixInPlaceWriter>(target, source);
    try
    {
        return std::make_unique<PosixReplaceWriter>(target, source);
    }
    catch (const WriteError&)
    {
        // A folder that takes no file of ours, or a group or attribute we cannot give: the file
        // keeps its identity and is rewritten instead.
        if (!target->Exists())
            throw;
        return std::make_unique<PosixInPlaceWriter>(target, source);
    }
}

} // namespace quorvane
