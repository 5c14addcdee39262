#pragma once
// rotanik-bank's command line, read once for every command: the command, the words after it and
// the options, which the command table (BankTool.cpp) then judges for the command given.
#include <string>
#include <string_view>
#include <vector>

namespace bank {

struct TGivenOption {
    std::string Name;   // "--since"
    std::string Value;  // what an option that takes a value was given
    std::string Text;   // the argument as it was typed: "--since=2026-12-16"
    bool Known = false;     // an option of some command, in its right form
    bool Missing = false;   // an option that takes a value came last, without one
};

struct TCommandLine {
    std::string Command;                  // the first word that is no option; empty when none
    std::vector<std::string> Positional;  // the words after it
    std::vector<TGivenOption> Options;    // in the order given
    bool Help = false;                    // --help or -h

    bool Has(std::string_view option) const;
    // The value the option was given last; empty when it was not given.
    std::string Value(std::string_view option) const;
};

// Reads the arguments. "--" ends the options; a lone "-" is a word. An option that takes a value
// takes it after "=" or as the next argument, whatever that looks like.
TCommandLine ReadCommandLine(const std::vector<std::string>& args);

}  // namespace bank
