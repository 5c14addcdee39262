/*
 * Splits the raw argument list into a command word, the words after it and the options, without
 * judging which options a command accepts. ReadCommandLine walks the arguments once. It looks each
 * option up in the local form table to learn whether it consumes a value, and records it in
 * Options in the order given. Has and Value then search that list.
 */
#include "bank/CommandLine.h"

#include <algorithm>

namespace bank {
namespace {

// An option's spelling, and whether it takes a value, either after "=" or as the next argument.
struct TOptionForm {
    std::string_view Name;
    bool TakesValue;
};

// Every option of every command; which command takes which is the command table's.
constexpr TOptionForm OptionForms[] = {
    {"--json", false}, {"--replace", false}, {"--skip-invalid", false}, {"--all", false},
    {"--csv", false},  {"--since", true},    {"--level", true},   {"--questions", false},
    {"--html", true},
    {"--role", true},
};

// Linear search of the table; nullptr for a name not listed, which leaves that option's Known
// false.
const TOptionForm* FormOf(std::string_view name)
{
    for (const TOptionForm& form : OptionForms)
        if (form.Name == name)
            return &form;
    return nullptr;
}

}  // namespace

bool TCommandLine::Has(std::string_view option) const
{
    return std::any_of(Options.begin(), Options.end(), [&](const TGivenOption& given) { return given.Name == option; });
}

// Scans every option so a repeated one yields its last value, e.g. "--since a --since b" gives
// "b".
std::string TCommandLine::Value(std::string_view option) const
{
    std::string value;
    for (const TGivenOption& given : Options)
        if (given.Name == option)
            value = given.Value;
    return value;
}

TCommandLine ReadCommandLine(const std::vector<std::string>& args)
{
    TCommandLine line;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A word is anything after "--", anything shorter than two characters (a lone "-" or an
        // empty string) or anything not starting with "-"; the first word becomes the command.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            if (line.Command.empty())
                line.Command = arg;
            else
                line.Positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            line.Help = true;
            continue;
        }
        TGivenOption given;
        given.Text = arg;
        given.Name = arg;
        const std::size_t equals = arg.find('=');
        // Only long options split at "="; "-x=1" stays whole as its name.
        const bool attached = arg.starts_with("--") && equals != std::string::npos;
        if (attached) {
            given.Name = arg.substr(0, equals);
            given.Value = arg.substr(equals + 1);
        }
        if (const TOptionForm* form = FormOf(given.Name)) {
            // A flag written with "=" (such as "--json=1") is recorded but not Known; an option
            // that takes a value is Known in either form.
            given.Known = form->TakesValue || !attached;
            // The next argument is consumed even if it starts with "-": "--level --json" gives
            // --level the value "--json", and --json is not read as an option.
            if (form->TakesValue && !attached) {
                if (i + 1 < args.size())
                    given.Value = args[++i];
                else
                    given.Missing = true;
            }
        }
        line.Options.push_back(std::move(given));
    }
    return line;
}

}  // namespace bank
