#pragma once

#include "core/save/SafeFileWriter.h"

#include <exception>
#include <string>

// What saving `bytes` to `path` in one go throws, or "" when nothing is thrown.
inline std::string SaveError(const std::string& path, const std::string& bytes)
{
    try
    {
        quorvane::SafeFileWriter::Write(path, bytes);
    }
    catch (const std::exception& e)
    {
        return e.what();
    }
    return "";
}
