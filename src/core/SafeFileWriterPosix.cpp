#include "core/PosixInPlaceWriter.h"
#include "core/PosixReplaceWriter.h"
#include "core/PosixSaveTarget.h"
#include "core/PosixStreamWriter.h"
#include "core/SafeFileWriter.h"
#include "core/SaveWay.h"

namespace quorvane
{

std::unique_ptr<SaveWay> ChooseSaveWay(const std::string& path, SaveSource& source)
{
    using namespace posix;
    auto target = std::make_shared<const PosixSaveTarget>(path);
    if (target->Exists() && !S_ISREG(target->Status().st_mode))
        return std::make_unique<PosixStreamWriter>(target, source); // never replaced by a file
    if (!target->Replaceable())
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
