// The stepped run protocol shared by the three analyses.
#include "engine/runbase.h"

#include <cmath>

#include "engine/climate.h"
#include "engine/vdscenarioset.h"

RunBase::RunBase(VDScenarioSet* scenarios) : scenarios(scenarios)
{
    RunBase::Reset();
}

RunBase::~RunBase()
{
    delete scenario;
}

void RunBase::Reset()
{
    done = 0;
}

int RunBase::SetScenarioIn(VDScenarioSet* scenarios, ClimVar*& target, const std::string& name)
{
    ClearScenarioIn(target);
    target = new ClimVar();
    if (scenarios && scenarios->Find(name, target))
        return RUN_OK;
    // Not found: the all-zero scenario stays and changes no climate.
    *target = ClimVar();
    return RUN_NOTFOUND;
}

int RunBase::ClearScenarioIn(ClimVar*& target)
{
    if (!target)
        return RUN_EMPTY;
    delete target;
    target = nullptr;
    return RUN_OK;
}

int RunBase::SetScenarioValueIn(ClimVar*& target, int key, float value)
{
    if (!target)
        target = new ClimVar();
    if (key >= 0 && key < SCENARIO_KEY_COUNT)
        target->Set(key, value);
    return RUN_OK;
}

int RunBase::GetScenarioValueIn(ClimVar*& target, int key, float* out)
{
    if (!target)
        target = new ClimVar();
    if (out && key >= 0 && key < SCENARIO_KEY_COUNT)
        *out = target->Get(key);
    return RUN_OK;
}

int RunBase::SetScenario(const std::string& name)
{
    return SetScenarioIn(scenarios, scenario, name);
}

int RunBase::ClearScenario()
{
    return ClearScenarioIn(scenario);
}

int RunBase::SetScenarioValue(int key, float value)
{
    return SetScenarioValueIn(scenario, key, value);
}

int RunBase::GetScenarioValue(int key, float* out)
{
    return GetScenarioValueIn(scenario, key, out);
}

int RunBase::PercentDone(int done, int count)
{
    // An empty run has done nothing: 0 percent.
    if (count <= 0)
        return 0;
    return static_cast<int>(std::trunc(static_cast<double>(done) / count * 100.0));
}

int RunBase::PlanSlice(int count, int stepPercent, int* percentDone, int* slice,
                       bool capAtCount) const
{
    *percentDone = PercentDone(done, count);
    if (done >= count)
        return RUN_DONE;
    if (stepPercent < 1 || stepPercent > 100)
        return RUN_BADINDEX;
    // The fraction is worked out in double and then held in single precision, so a slice may
    // come out one item smaller than exact arithmetic gives; the last slice still ends exactly
    // at count. (A step of 5 percent gives 0.05f, a little above 0.05, so 100 items go in
    // slices of 5.)
    float fraction = static_cast<float>(static_cast<double>(done) / count + stepPercent * 0.01);
    if (fraction > 1.0f)
        fraction = 1.0f;
    int n = static_cast<int>(std::trunc(static_cast<float>(count) * fraction -
                                        static_cast<float>(done)));
    if (capAtCount && n > count - done)
        n = count - done;
    if (n <= 0)
        n = 1;
    *slice = n;
    return RUN_OK;
}
