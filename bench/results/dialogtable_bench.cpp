// Show table through the windows, as the user gets it: the program on a copy of the default data
// whose met-data base is a large benchmark base (100,000 or 260,000 locations) with a selection
// of all of them; the Compare Locations window run with two species, the Match Climates window
// with five targets, each run once through its run dialog. Each figure is Show pressed with the
// table output chosen (the large table's question answered Yes) to the table window's last
// paint: the control dialog reads the finished run, fills and shows the table, and the events
// its showing posted are given out until none is left. Floor: the same run read through its
// accessors as the dialog reads it into rows kept as lean as can be, drawn at the table's places
// in a plain scrolling window of the table's size shown and painted the same way, its cells
// checked against the table's; the two are timed rep by rep in the same iterations and every
// window is destroyed with its widgets before the next is made, the resident size checked
// after each iteration.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <algorithm>
#include <bitset>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "analyses/compareloc.h"
#include "analyses/matchclimates.h"
#include "analyses/matchoutputs.h"
#include "analyses/targetselect.h"
#include "bench/support/datacopy.h"
#include "bench/support/knownstate.h"
#include "bench/support/tablefloor.h"
#include "engine/speciesstore.h"
#include "engine/vdscenarioset.h"
#include "foundation/globaloptions.h"
#include "jitteredbase.h"
#include "metdata/metdatabase.h"
#include "platform/controls.h"
#include "platform/mdi.h"
#include "platform/scriptedservices.h"
#include "results/resulttables.h"
#include "shell/vdmdiclient.h"
#include "shell/vdwinapp.h"
#include "shell/windowopeners.h"

namespace {

const char* const kSpecies[2] = {"Example temperate insect", "Example Mediterranean weed"};
const char* const kSelectionTitle = "All places";

// The default data copied into a folder of its own, made the working folder, with the base of
// that file as its met-data base (linked, not copied) and a selection of all of its locations;
// removed at the end.
class DataCopy {
public:
    explicit DataCopy(const std::string& baseFile) : copy_("veldrix-dialogtablebench", baseFile) {
        const auto base = MetDatabase::open(baseFile);
        std::ofstream selection(copy_.Folder() / "sel" / "allplaces.sel", std::ios::binary);
        selection << kSelectionTitle << "\r\n";
        for (int i = 0; i < base->getNumLocations(); ++i) selection << base->getRecordAt(i)->key << "\r\n";
        selection.close();
        locations_ = base->getNumLocations();
    }

    int Locations() const { return locations_; }

private:
    BenchDataCopy copy_;
    int locations_ = 0;
};

template <typename W>
W* ChildOf(fw::MdiClient& client) {
    const std::vector<W*> children = ChildrenOf<W>(client);
    return children.empty() ? nullptr : children.front();
}

// Chooses the combo entry whose text starts with the given one, as the user does; false when
// there is none.
bool Choose(fw::Dialog& dialog, int id, const std::string& text) {
    auto* combo = dynamic_cast<fw::ComboBox*>(dialog.ChildWithId(id));
    for (int i = 0; combo && i < combo->GetCount(); ++i)
        if (combo->GetString(i).rfind(text, 0) == 0) {
            dialog.SelectRow(id, i);
            return true;
        }
    return false;
}

// The program on the data copy with a base of count locations (the default base's, jittered),
// the services answered by script; fails the benchmark on an unexpected box or dialog.
class Program {
public:
    explicit Program(int count) {
        services_.Install();
        fw::GetTestHooks().fail = [this](const std::string& what) { failure_ = what; };
        const std::string& base = JitteredBase(count);
        if (base.empty()) return;
        data_ = std::make_unique<DataCopy>(base);
        MetDatabase* opened = setMetDatabase("metdata.bmt");
        if (data_->Locations() != count || !opened || opened->getNumLocations() != count) data_.reset();
    }
    ~Program() {
        app_.reset();
        data_.reset();
        services_.Reset();
        fw::GetTestHooks().fail = nullptr;
        delete SetSpeciesStore(nullptr);
        delete SetScenarioSet(nullptr);
        SetOptions(nullptr);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool Usable() const { return data_ != nullptr; }
    // Starts the program and opens the analysis window of the menu command: its control dialog,
    // or null.
    template <class Window>
    auto* Open(int command) {
        app_ = std::make_unique<TVDwinApp>("VDWIN");
        app_->InitInstance();
        app_->GetMainWindow()->Show();
        dynamic_cast<fw::MdiFrame*>(app_->GetMainWindow())->RouteCommand(command);
        QCoreApplication::processEvents();
        Window* window = ChildOf<Window>(Client());
        return window ? window->GetDialog() : nullptr;
    }
    fw::MdiClient& Client() const { return *app_->GetClient(); }
    fw::test::ScriptedServices& Services() { return services_; }
    const std::string& Failure() const { return failure_; }
    // Presses Run with the run dialog answered by firing its timers until it ends.
    void Run(fw::Dialog& dialog) {
        services_.OnModal("DLG_RUNNING", [this](fw::Dialog& d) {
            while (d.IsWindow() && d.GetWidget()->isVisible() && services_.timers->FireNext())
                QCoreApplication::processEvents();
        });
        dialog.PressButton(103);
    }
    // Show pressed with the table output chosen and the large table's question answered Yes,
    // to the table window's last paint; the table window of type T, or null.
    template <class T>
    TTable* ShowTable(fw::Dialog& dialog) {
        services_.messageBoxes->Expect(fw::IDYES);
        dialog.PressButton(112);
        T* table = ChildOf<T>(Client());
        if (table) PaintShown(Viewport(*table), PaintBy::Events);
        return table;
    }

private:
    fw::test::ScriptedServices& services_ = fw::test::ScriptedServices::Instance();
    std::string failure_;
    std::unique_ptr<DataCopy> data_;
    std::unique_ptr<TVDwinApp> app_;
};

// The run of the dialog over every location through its run dialog, then the figure beside its
// floor with the output of the table chosen.
template <class T, class Dialog, class FillFloor>
void RunAndShowBesideFloor(benchmark::State& state, Program& program, Dialog& dialog, int count,
                           const TableShapeOfRows& shape, FillFloor&& fillFloor) {
    const auto first = static_cast<ShownFirst>(state.range(1));
    program.Run(dialog);
    if (dialog.GetRun().GetNumProcessed() != count || !dialog.IsControlEnabled(112)) {
        state.SkipWithError("the run did not process every location");
        return;
    }
    dialog.PressButton(110);
    FigureBesideFloor(
        state, program.Client(), shape, [&] { return program.ShowTable<T>(dialog); }, fillFloor, PaintBy::Events,
        first);
    if (!program.Failure().empty()) FailCheck(state, program.Failure());
    state.counters["locations"] = count;
}

void BM_CompareLocationsShowTable(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    InstallCompareLocationsOpener();
    Program program(count);
    TCLDialog* dialog = program.Usable() ? program.Open<TCompareLocations>(801) : nullptr;
    if (!dialog || !Choose(*dialog, 121, kSpecies[0]) || !Choose(*dialog, 120, kSpecies[1]) ||
        !Choose(*dialog, 101, kSelectionTitle)) {
        state.SkipWithError("the window, its species or its selection could not be had");
        return;
    }
    const CompLoc& run = dialog->GetRun();
    RunAndShowBesideFloor<TCLYearlyTable>(
        state, program, *dialog, count, YearlyShape(), [&](PlainTable& plain, const ViewLayout& layout) {
            LeanRows& lean = plain.Start(layout, YearlyShape().firstDataRow);
            lean.Start(count, kYearlyValues);
            MultiLoc::LocationTexts texts;
            float values[2][16];
            std::bitset<16> held;
            float row[kYearlyValues];
            for (int i = 0; i < count; ++i) {
                run.GetLocationTexts(i, texts);
                dialog->GetYearlyValues(i, 0, values[0], held);
                dialog->GetYearlyValues(i, 1, values[1], held);
                row[0] = values[0][0];
                std::copy_n(values[0] + 1, 15, row + 1);
                std::copy_n(values[1] + 1, 15, row + 16);
                lean.AddRow(texts.continent, texts.country, texts.state, texts.name, row);
            }
        });
}

void BM_MatchClimatesShowTable(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    InstallMatchClimatesOpener();
    Program program(count);
    TMCDialog* dialog = program.Usable() ? program.Open<TMatchClimates>(803) : nullptr;
    if (!dialog) {
        state.SkipWithError("no Match Climates window");
        return;
    }
    // The five targets spread over the base's directory, as the table benchmark takes them.
    program.Services().OnModal("DLG_TARGET", [count](fw::Dialog& d) {
        auto& select = dynamic_cast<TTargetSelect&>(d);
        for (int t = 0; t < MatchClim::kMaxTargets; ++t) {
            const int position = t * count / MatchClim::kMaxTargets;
            select.GetPicker()->SetPosition(position);
            select.SelectRow(101, position - select.GetPicker()->GetPosition());
            select.PressButton(105);
        }
        select.PressButton(fw::IDOK);
    });
    dialog->PressButton(114);
    if (dialog->GetTargets().size() != MatchClim::kMaxTargets || !Choose(*dialog, 107, kSelectionTitle)) {
        state.SkipWithError("the five targets or the selection could not be chosen");
        return;
    }
    const MatchClim& run = dialog->GetRun();
    RunAndShowBesideFloor<TMCYearlyTable>(state, program, *dialog, count, MatchShape(),
                                          [&](PlainTable& plain, const ViewLayout& layout) {
                                              FillMatchRows(plain.Start(layout, MatchShape().firstDataRow), run, count);
                                          });
}

const bool registered = [] {
    for (int count : {100000, 260000}) {
        for (int first : {0, 1}) {
            benchmark::RegisterBenchmark("BM_CompareLocationsShowTable", BM_CompareLocationsShowTable)
                ->Args({count, first})
                ->ArgNames({"locations", "floor_first"})
                ->MinTime(2.0)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark("BM_MatchClimatesShowTable", BM_MatchClimatesShowTable)
                ->Args({count, first})
                ->ArgNames({"locations", "floor_first"})
                ->MinTime(2.0)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
    return true;
}();

}  // namespace
