// libFuzzer target: any bytes through both decoders and the display text, and round trips
// through every encoder setting.
#include "core/convert/Converter.h"
#include "core/convert/SteppedConversion.h"
#include "core/display/DisplayText.h"

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

namespace
{

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Every character is a Unicode scalar value, so the text converts to valid UTF-8 and the
// toolkit shows it instead of refusing the whole text.
void CheckShowable(const std::wstring& text)
{
    for (wchar_t c : text)
    {
        const auto code = static_cast<std::uint32_t>(c);
        Check(code != 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Decoded bytes are shown through the locale; UTF-8 is the interesting one.
    std::setlocale(LC_ALL, "C.UTF-8");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);

    for (int type : {quorvane::FromBase64, quorvane::FromBase64URL})
    {
        const quorvane::Converter decoder(type, 0);
        const std::string decoded = decoder.ConvertBytes(input);
        Check(decoded.size() <= decoder.ResultCapacity(size));
        const std::wstring text = quorvane::DisplayText(decoded, false);
        CheckShowable(text);
        Check(text.size() <= decoded.size());
        Check(quorvane::DisplayText(decoded, false, quorvane::kFileDisplayLimit).size() <=
              quorvane::kFileDisplayLimit);
    }

    // Read from a file in steps, as the window does: the one-step result, whatever the step.
    static const std::string file = "/tmp/quorvane-fuzz-" + std::to_string(getpid()) + ".bin";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << input;
    const std::size_t step = size == 0 ? 1 : 1 + static_cast<std::uint8_t>(input[0]) % 97;
    for (int type : {quorvane::ToBase64, quorvane::ToBase64URL, quorvane::FromBase64})
    {
        const quorvane::Converter converter(type, 76);
        quorvane::SteppedConversion stepped(converter, file);
        while (!stepped.Step(step))
        {
        }
        Check(stepped.TakeResult() == converter.ConvertBytes(input));
    }

    // The raw input as a decoded result: any byte pattern at all.
    CheckShowable(quorvane::DisplayText(input, false));

    const struct
    {
        int type, lineLength, decoder;
    } settings[] = {{quorvane::ToBase64, 0, quorvane::FromBase64},
                    {quorvane::ToBase64, 64, quorvane::FromBase64},
                    {quorvane::ToBase64, 76, quorvane::FromBase64},
                    {quorvane::ToBase64URL, 0, quorvane::FromBase64URL}};
    for (const auto& s : settings)
    {
        const quorvane::Converter encoder(s.type, s.lineLength);
        const std::string encoded = encoder.ConvertBytes(input);
        Check(encoded.size() == encoder.ResultCapacity(size));
        Check(quorvane::DisplayText(encoded, true).size() == encoded.size());
        Check(quorvane::Converter(s.decoder, 0).ConvertBytes(encoded) == input);
    }
    return 0;
}
