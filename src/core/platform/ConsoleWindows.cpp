// A command-line program's arguments and console on Windows: a UTF-8 command line and console.
#include "core/platform/Console.h"

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <streambuf>

#include "core/platform/WindowsApi.h"

#include <shellapi.h>

namespace {

// How many bytes at the end of text begin a UTF-8 sequence that is not complete yet.
std::size_t IncompleteTail(const std::string& text)
{
    for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        const auto byte = static_cast<unsigned char>(text[text.size() - back]);
        if ((byte & 0xC0) == 0x80)
            continue;  // a continuation byte: look further back for the lead byte
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

// Standard output or error on a console: the UTF-8 text goes to the console as UTF-16, which shows
// every letter whatever the console's code page. A sequence cut by a flush waits for its rest. To a
// file or a pipe whose reader takes UTF-16 (wide), the same text goes as UTF-16LE bytes after a
// byte-order mark.
class TConsoleBuffer : public std::streambuf {
public:
    explicit TConsoleBuffer(HANDLE console, bool wide = false) : FConsole(console), FWide(wide) {}

protected:
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        FPending += traits_type::to_char_type(c);
        if (FPending.size() >= 4096)
            Flush();
        return c;
    }

    std::streamsize xsputn(const char* text, std::streamsize count) override
    {
        FPending.append(text, static_cast<std::size_t>(count));
        if (FPending.size() >= 4096)
            Flush();
        return count;
    }

    int sync() override
    {
        Flush();
        return 0;
    }

private:
    void Flush()
    {
        const std::size_t whole = FPending.size() - IncompleteTail(FPending);
        const std::wstring text = WideFromUtf8(std::string_view(FPending).substr(0, whole));
        FPending.erase(0, whole);
        if (FWide) {
            const std::wstring marked = FMarked ? text : L"\xFEFF" + text;
            FMarked = true;
            DWORD written = 0;
            ::WriteFile(FConsole, marked.data(), static_cast<DWORD>(marked.size() * sizeof(wchar_t)), &written,
                        nullptr);
            return;
        }
        for (std::size_t done = 0; done < text.size();) {
            DWORD written = 0;
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 8192));
            if (!::WriteConsoleW(FConsole, text.data() + done, chunk, &written, nullptr) || written == 0)
                return;  // the console went away: nothing more can be shown
            done += written;
        }
    }

    HANDLE FConsole;
    bool FWide;
    bool FMarked = false;
    std::string FPending;
};

void UseConsoleFor(std::ostream& stream, DWORD which, bool wideElsewhere = false)
{
    const HANDLE handle = ::GetStdHandle(which);
    DWORD mode = 0;
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return;
    const bool console = ::GetConsoleMode(handle, &mode) != 0;
    if (!console && !wideElsewhere)
        return;  // a file or a pipe: the bytes go as they are
    // Never freed: the streams are flushed once more at the very end of the program.
    stream.rdbuf(new TConsoleBuffer(handle, !console));
}

}  // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv)
{
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr)
        return std::vector<std::string>(argv + 1, argv + argc);
    std::vector<std::string> args;
    for (int i = 1; i < count; ++i)
        args.push_back(Utf8FromWide(wide[i]));
    ::LocalFree(wide);
    return args;
}

void UseUtf8Console()
{
    // Binary, so that a line feed stays one byte in a file and the CSV report keeps its CR LF.
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
    UseConsoleFor(std::cout, STD_OUTPUT_HANDLE);
    UseConsoleFor(std::cerr, STD_ERROR_HANDLE);
}

void UseUtf16Output()
{
    UseConsoleFor(std::cout, STD_OUTPUT_HANDLE, true);
}
