// rotanik-bank report: the results report as one HTML file for a browser and for paper. The page
// is the results library's (HtmlReport); here the file is named and the outcome said.
#include <ctime>

#include "bank/BankTool.h"
#include "bank/JournalReading.h"
#include "core/Errors.h"
#include "core/JournalRecord.h"
#include "core/PluralForm.h"
#include "results/HtmlReport.h"
#include "results/ItemStatistics.h"
#include "results/TextForms.h"

namespace bank {

using namespace results;

int RunReport(const TCall& call)
{
    std::ostream& out = call.Out;
    std::ostream& err = call.Err;
    // The output file is checked before the journal is opened, so a missing --html fails as a
    // usage error without touching the folder.
    const std::string file = call.Line.Value("--html");
    if (file.empty())
        return UsageError(err, "вкажіть файл звіту: rotanik-bank report [ПАПКА] --html ФАЙЛ");
    TOpenedJournal journal;
    if (const auto failed = OpenJournal(call, journal))
        return *failed;

    // The moment stamped on the report is the local time taken at this call.
    const TReportRequest request{journal.Data,          journal.Tests,
                                 journal.Filter,        journal.Folder,
                                 journal.ResultsFolder, ShownMoment(IsoLocalTime(std::time(nullptr)))};
    const TReplaceResult saved = SaveHtmlReport(file, HtmlReport(request));
    // Any stage other than rsReplaced counts as a failed write. When no system error was recorded,
    // the message says the writing broke off.
    if (saved.Stage != rsReplaced) {
        err << "rotanik-bank: не вдалося записати звіт «" << file << "»: "
            << (saved.Error ? SystemReason(saved.Error) : std::string("запис обірвався")) << "\n";
        return ExitFindings;
    }
    // The statistics are computed again here only to count the questions. A question counts as
    // needing attention when it carries at least one flag.
    const std::vector<TItemStats> items = ItemStatistics(journal.Tests, journal.Data.Versions);
    long flagged = 0;
    for (const TItemStats& item : items)
        flagged += item.Flags.empty() ? 0 : 1;
    const long tests = static_cast<long>(journal.Tests.size());
    out << "Звіт записано: " << file << "\n"
        << "У ньому " << tests << " " << PluralForm(tests, "тест", "тести", "тестів") << " і " << items.size() << " "
        << PluralForm(static_cast<long>(items.size()), "питання", "питання", "питань") << ", з них "
        << PluralForm(flagged, "потребує", "потребують", "потребують") << " уваги: " << flagged
        << ". Відкрийте файл у браузері; його можна й надрукувати.\n";
    // The report itself was written, so this warning goes to out and the exit status stays ExitOk.
    if (const long forged = journal.Data.ForgedLines(); forged > 0)
        out << "Увага: чужих або підроблених рядків — " << forged
            << "; їх не враховано, а у звіті їх перелічено в розділі «Рядки, не враховані у звіті».\n";
    return ExitOk;
}

}  // namespace bank
