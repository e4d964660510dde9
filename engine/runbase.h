// RunBase: the stepped run protocol shared by the three analyses (return codes, item counter,
// the run's greenhouse scenario, slice arithmetic).
#pragma once

#include <string>

class ClimVar;
class VDScenarioSet;

// Return codes of every run operation.
enum RunCode : int {
    RUN_OK = 0,             // success; from Run: more items remain
    RUN_DONE = 1,           // every item processed
    RUN_BADINDEX = 2,       // slot, index, year, location or step out of range
    RUN_NOTFOUND = 3,       // scenario, file or location not found or unreadable
    RUN_NOENVIRONMENT = 4,  // Match Climates Run before its environment was set
    RUN_EMPTY = 5           // nothing to clear, unknown species, empty selection, ...
};

class RunBase {
public:
    explicit RunBase(VDScenarioSet* scenarios);
    virtual ~RunBase();

    RunBase(const RunBase&) = delete;
    RunBase& operator=(const RunBase&) = delete;

    // Processes about stepPercent percent of the items (1..100) and reports the share done.
    virtual int Run(int stepPercent, int* percentDone) = 0;
    // The next Run starts from the first item.
    virtual void Reset();

    // The stored scenario of that name becomes the run's scenario: RUN_OK, or RUN_NOTFOUND with
    // an all-zero scenario that changes nothing.
    int SetScenario(const std::string& name);
    // RUN_OK, or RUN_EMPTY when the run had no scenario.
    int ClearScenario();
    // One value of the run's scenario, creating an all-zero one first; always RUN_OK.
    int SetScenarioValue(int key, float value);
    int GetScenarioValue(int key, float* out);

    const ClimVar* GetScenario() const { return scenario; }

protected:
    // The number of items the next slice processes, or a return code when it processes none:
    // sets *percentDone, answers RUN_DONE when every item is done and RUN_BADINDEX for a bad
    // step; otherwise stores the slice size in *slice and answers RUN_OK. capAtCount keeps the
    // slice within the remaining items.
    int PlanSlice(int count, int stepPercent, int* percentDone, int* slice, bool capAtCount) const;
    // The share done in whole percent.
    static int PercentDone(int done, int count);

    // Helpers for the scenario operations of runs with more than one scenario.
    static int SetScenarioIn(VDScenarioSet* scenarios, ClimVar*& target, const std::string& name);
    static int ClearScenarioIn(ClimVar*& target);
    static int SetScenarioValueIn(ClimVar*& target, int key, float value);
    static int GetScenarioValueIn(ClimVar*& target, int key, float* out);

    int done = 0;
    ClimVar* scenario = nullptr;
    VDScenarioSet* scenarios;
};
