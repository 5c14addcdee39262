// rotanik-bank journal ask-name [on|off]: whether a test starts by asking the student's name and
// class for the journal. The setting and its rules are core's (JournalSettings.h), which the
// teacher's desk shares; here it is said.
#include "bank/BankTool.h"
#include "bank/JournalCommands.h"
#include "core/Errors.h"
#include "core/JournalFile.h"
#include "core/JournalSettings.h"
#include "core/SettingsLock.h"
#include "core/platform/Files.h"

namespace bank {

// The word after the first positional counts as a change only when it is exactly "on" or "off";
// then the folder, if any, is the third positional. Otherwise that word is taken as the folder.
// For example, "ask-name on D:\T" reads the folder from index 2, while "ask-name D:\T" reads it
// from index 1 and only shows the setting.
int RunJournalAskName(const TCall& call)
{
    const std::vector<std::string>& positional = call.Line.Positional;
    const bool change = positional.size() > 1 && (positional[1] == "on" || positional[1] == "off");
    std::string folder;
    if (const auto failed = ResolveLastFolder(positional, change ? 2 : 1, call.DefaultFolder, folder, call.Err))
        return *failed;
    // The journal counts as on whenever the Results folder exists. This feeds only the warnings
    // below and never blocks the change.
    const bool journalOn = IsFolder(ResultsFolderName(folder));

    if (!change) {
        const bool on = ReadAskName(folder);
        call.Out << (on ? "На початку тесту програма запитує прізвище та ім'я учня і клас ([Journal] AskName=1 у prog.ini).\n"
                        : "Програма не запитує імені учня (так є без налаштування; увімкнути: rotanik-bank journal "
                          "ask-name on).\n");
        // Asking for names is pointless without a journal, so the showing path warns about it too,
        // not just the changing path.
        if (on && !journalOn)
            call.Out << "Але журнал результатів вимкнено, тож імена нікуди не записуються. Увімкнути: rotanik-bank journal on\n";
        return ExitOk;
    }
    const bool on = positional[1] == "on";
    // Either failure leaves prog.ini as it was. Both are reported with ExitFindings rather than a
    // usage error, because the call itself was well formed.
    try {
        WriteAskName(folder, on);
    } catch (const ESettingsBusy& busy) {
        call.Err << "rotanik-bank: " << busy.what() << " Налаштування не змінено; спробуйте ще раз трохи згодом.\n";
        return ExitFindings;
    } catch (const EIniWriteError& error) {
        call.Err << "rotanik-bank: " << error.what()
                 << ": налаштування не змінено. Змінювати prog.ini може лише той, хто має право записувати в папку "
                    "програми (учитель).\n";
        return ExitFindings;
    }
    if (on) {
        call.Out << "Тепер на початку кожного тесту програма запитуватиме прізвище та ім'я учня і клас; вони "
                    "потраплять у журнал і у файл відповідей. Скасувати: rotanik-bank journal ask-name off\n";
        if (!journalOn)
            call.Out << "Журнал результатів зараз вимкнено, тож імена нікуди не записуватимуться, доки його не "
                        "ввімкнено: rotanik-bank journal on\n";
    } else {
        call.Out << "Програма більше не запитує імені учня: тест починається одразу.\n";
    }
    return ExitOk;
}

}  // namespace bank
