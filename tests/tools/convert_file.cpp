// Converts a file to Base64 (76-character lines) with the core, as the window does, so that a
// test can run it as a process of its own under a memory limit:
//   convert_file save INPUT OUTPUT     Save File: OUTPUT gets the result, OUTPUT.preview the
//                                      box's share
//   convert_file convert INPUT OUTPUT  CONVERT: OUTPUT gets the box's share and the size
//   convert_file whole INPUT OUTPUT    the whole result held in memory, then written
// Exits with 0 when done, 1 on an error, 2 when memory ran out.
#include "core/convert/ConversionSource.h"
#include "core/convert/Converter.h"
#include "core/convert/SteppedConversion.h"
#include "core/display/DisplayText.h"
#include "core/save/SafeFileWriter.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <new>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 4)
        return 1;
    const std::string mode = argv[1];
    const std::string input = argv[2];
    const std::string output = argv[3];
    const quorvane::Converter converter(quorvane::ToBase64, 76);
    try
    {
        if (mode == "save")
        {
            quorvane::ConversionSource source(converter, input, quorvane::kFileDisplayLimit);
            quorvane::SafeFileWriter writer(output, source);
            while (!writer.Step())
            {
            }
            writer.Commit();
            std::ofstream(output + ".preview", std::ios::binary) << source.TakePreview();
        }
        else if (mode == "convert")
        {
            quorvane::SteppedConversion conversion(converter, input, quorvane::kFileDisplayLimit);
            while (!conversion.Step())
            {
            }
            const std::uintmax_t size = conversion.ResultSize();
            std::ofstream(output, std::ios::binary) << conversion.TakeResult() << "\n" << size;
        }
        else if (mode == "whole")
        {
            std::ofstream(output, std::ios::binary) << converter.ConvertFile(input);
        }
        else
            return 1;
    }
    catch (const std::bad_alloc&)
    {
        return 2;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
