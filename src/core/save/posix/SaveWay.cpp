#include "core/save/SaveWay.h"

#include "core/save/SafeFileWriter.h"
#include "core/save/posix/Folders.h"
#include "core/save/posix/InPlaceWriter.h"
#include "core/save/posix/ReplaceWriter.h"
#include "core/save/posix/SaveTarget.h"
#include "core/save/posix/StreamWriter.h"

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
    auto target = std::make_shared<const SaveTarget>(path);
    if (target->Exists() && !S_ISREG(target->Status().st_mode))
        return std::make_unique<StreamWriter>(target, source); // never replaced by a file
    if (!target->Replaceable() ||
        (target->Exists() && KeepsEveryEntry(target->Path().parent_path())))
        return std::make_unique<posix::InPlaceWriter>(target, source);
    try
    {
        return std::make_unique<ReplaceWriter>(target, source);
    }
    catch (const WriteError&)
    {
        // A folder that takes no file of ours, or a group or attribute we cannot give: the file
        // keeps its identity and is rewritten instead.
        if (!target->Exists())
            throw;
        return std::make_unique<posix::InPlaceWriter>(target, source);
    }
}

} // namespace quorvane
