// Match Climates over the whole default base: five targets against the world selection, from
// Run to the ranked table and the match map shown, with the run dialog's timer pacing left out
// (its timers fire at once on virtual time), on Qt's offscreen platform and a copy of the
// default data.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analyses/locationdirectory.h"
#include "analyses/matchclimates.h"
#include "analyses/targetselect.h"
#include "bench/support/datacopy.h"
#include "bench/support/knownstate.h"
#include "engine/speciesstore.h"
#include "engine/vdscenarioset.h"
#include "foundation/globaloptions.h"
#include "metdata/metdatabase.h"
#include "platform/controls.h"
#include "platform/mdi.h"
#include "platform/scriptedservices.h"
#include "results/mapchild.h"
#include "results/resulttables.h"
#include "shell/vdmdiclient.h"
#include "shell/vdwinapp.h"
#include "shell/windowopeners.h"

namespace {

const char* const kTargets[] = {"Tokyo", "Nairobi", "Adelaide", "Lima", "Madrid"};

void BM_FiveTargetsAgainstTheWorld(benchmark::State& state) {
    fw::test::ScriptedServices& services = fw::test::ScriptedServices::Instance();
    services.Install();
    // An unexpected box or dialog ends the measurement.
    std::string failure;
    fw::GetTestHooks().fail = [&failure](const std::string& what) { failure = what; };
    BenchDataCopy data("veldrix-mcbench");
    setMetDatabase("metdata.bmt");
    InstallMatchClimatesOpener();
    {
        TVDwinApp app("VDWIN");
        app.InitInstance();
        app.GetMainWindow()->Show();
        VDMDIClient* client = app.GetClient();
        dynamic_cast<fw::MdiFrame*>(app.GetMainWindow())->RouteCommand(803);
        QCoreApplication::processEvents();
        TMCDialog* dialog = ChildrenOf<TMatchClimates>(*client).front()->GetDialog();
        services.OnModal("DLG_TARGET", [](fw::Dialog& d) {
            auto& select = dynamic_cast<TTargetSelect&>(d);
            BaseLocationDirectory directory;
            for (const char* name : kTargets) {
                const int position = FindTypedPosition(directory, name);
                select.GetPicker()->SetPosition(position);
                select.SelectRow(101, position - select.GetPicker()->GetPosition());
                select.PressButton(105);
            }
            select.PressButton(fw::IDOK);
        });
        dialog->PressButton(114);
        auto* selections = dynamic_cast<fw::ComboBox*>(dialog->ChildWithId(107));
        for (int i = 0; i < selections->GetCount(); ++i)
            if (selections->GetString(i).rfind("World", 0) == 0) dialog->SelectRow(107, i);
        if (dialog->GetTargets().size() != 5 || !dialog->IsSelectionChosen()) {
            state.SkipWithError("the five targets or the world selection could not be chosen");
        }
        int locations = 0;
        double runMs = 0, tableMs = 0, mapMs = 0;
        int rounds = 0;
        // The first round fills Qt's caches and the map's; the resident size is read from its end.
        // Enough rounds for a leak of 4 KB a round to pass the slack of the check within them.
        std::optional<ResidentCheck> resident;
        for (auto _ : state) {
            if (!dialog->IsControlEnabled(103)) dialog->ResetRunState();
            services.OnModal("DLG_RUNNING", [&services](fw::Dialog& d) {
                while (d.IsWindow() && d.GetWidget()->isVisible() && services.timers->FireNext())
                    QCoreApplication::processEvents();
            });
            using Clock = std::chrono::steady_clock;
            const Clock::time_point start = Clock::now();
            dialog->PressButton(103);
            const Clock::time_point ran = Clock::now();
            dialog->PressButton(110);
            services.messageBoxes->Expect(fw::IDYES);  // the large table's question
            dialog->PressButton(112);
            const Clock::time_point tabled = Clock::now();
            dialog->PressButton(109);
            dialog->PressButton(112);
            QCoreApplication::processEvents();
            // The share of each stage, for finding where the time goes.
            auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
            runMs += ms(ran - start);
            tableMs += ms(tabled - ran);
            mapMs += ms(Clock::now() - tabled);
            ++rounds;
            state.PauseTiming();
            locations = dialog->GetRun().GetNumProcessed();
            const bool shown =
                ChildrenOf<TMCYearlyTable>(*client).size() == 1 && ChildrenOf<MapChild>(*client).size() == 1;
            for (fw::MdiChild* child : client->MdiChildren())
                if (dynamic_cast<TMCYearlyTable*>(child) || dynamic_cast<MapChild*>(child)) child->CloseWindow();
            DeleteLaterNow();
            if (!shown || !failure.empty()) {
                state.SkipWithError(failure.empty() ? "the table or the map was not shown" : failure.c_str());
                break;
            }
            // A failed check has ended the benchmark with its timer stopped.
            if (!resident) resident.emplace(CheckSlack{.heapPerRepetitionKB = 1.0 + kHeapPixmapsOfMatchRoundKB});
            else if (!resident->Returned(state)) break;
            state.ResumeTiming();
        }
        if (resident) resident->Report(state);
        state.counters["locations"] = locations;
        state.counters["rss_MB"] = ResidentMB();
        if (rounds > 0) {
            state.counters["run_ms"] = runMs / rounds;
            state.counters["table_ms"] = tableMs / rounds;
            state.counters["map_ms"] = mapMs / rounds;
        }
    }
    fw::GetTestHooks().fail = nullptr;
    delete SetSpeciesStore(nullptr);
    delete SetScenarioSet(nullptr);
    SetOptions(nullptr);
}
BENCHMARK(BM_FiveTargetsAgainstTheWorld)->Unit(benchmark::kMillisecond)->Iterations(16);

}  // namespace
