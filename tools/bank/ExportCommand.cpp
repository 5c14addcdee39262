// rotanik-bank export: a level's questions as Aiken text for Moodle.
#include "bank/BankTool.h"
#include "banks/AikenExport.h"
#include "banks/LevelName.h"

namespace bank {

int RunExport(const TCall& call)
{
    const std::vector<std::string>& positional = call.Line.Positional;
    if (positional.empty())
        return UsageError(call.Err, "команді export потрібен РІВЕНЬ, наприклад: rotanik-bank export Легкі > легкі.txt");
    if (positional.size() > 2)
        return UsageError(call.Err, "забагато аргументів для команди export");
    TLevel level = lvEasy;
    if (const auto failed = ResolveLevel(positional[0], level, call.Err))
        return *failed;
    std::string folder;
    if (const auto failed = ResolveFolder(positional, 1, call.DefaultFolder, folder, call.Err))
        return *failed;

    // Questions 0..20 (or, with --all, every numbered question file of the level in order) as UTF-8
    // Aiken text, a blank line between questions; a question left out is named on the errors.
    const banks::TAikenExport exported = banks::ExportAikenLevel(folder, level, call.Line.Has("--all"));
    if (exported.LevelFolderMissing) {
        const TLevelInfo& info = LevelInfo(level);
        call.Err << "У папці програми " << folder << " немає папки " << info.Folder << " рівня «"
                 << banks::LevelCaption(level) << "».\n";
        return ExitFindings;
    }
    call.Out << exported.Text;
    call.Out.flush();
    for (const banks::TExportSkip& skip : exported.Skipped)
        call.Err << skip.File << ": " << skip.Reason << " — пропущено\n";
    const std::size_t skipped = exported.Skipped.size();
    call.Err << "Експортовано питань: " << exported.Written
             << (skipped ? ", пропущено: " + std::to_string(skipped) : "") << ".\n";
    return skipped ? ExitFindings : ExitOk;
}

}  // namespace bank
