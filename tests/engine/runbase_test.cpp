// The run protocol: slice arithmetic, codes and the run's scenario.
#include "engine/runbase.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/climate.h"

namespace {

// A run over count items that records how many each slice processed.
class CountingRun : public RunBase {
public:
    explicit CountingRun(int count) : RunBase(nullptr), count(count) {}
    int Run(int stepPercent, int* percentDone) override
    {
        int slice = 0;
        const int planned = PlanSlice(count, stepPercent, percentDone, &slice, true);
        if (planned != RUN_OK)
            return planned;
        for (int k = 0; k < slice && done < count; ++k)
            ++done;
        slices.push_back(slice);
        *percentDone = PercentDone(done, count);
        return *percentDone == 100 ? RUN_DONE : RUN_OK;
    }
    int Done() const { return done; }
    int count;
    std::vector<int> slices;
};

TEST(RunBase, SlicesAdvanceAtLeastOneItemAndEndExactlyAtCount)
{
    struct Case {
        int count, step;
        int firstSlice, firstPercent;
    };
    const Case cases[] = {
        {40, 100, 40, 100},  // one call does everything
        {7, 5, 1, 14},       // trunc(0.35) = 0 becomes 1
        // 0.05f is a little above 0.05: a step of 5 percent of 100 items is 5 of them.
        {100, 5, 5, 5},
        {40, 5, 2, 5},
        {10, 20, 2, 20},
        {1, 5, 1, 100},
        {3000, 5, 150, 5},
        {10, 50, 5, 50},
        // 0.53 held in single precision is a little below 0.53: one item less than 53.
        {100, 53, 52, 52},
    };
    for (const Case& c : cases) {
        CountingRun run(c.count);
        int percent = -1;
        const int first = run.Run(c.step, &percent);
        EXPECT_EQ(run.slices.front(), c.firstSlice) << c.count << "/" << c.step;
        EXPECT_EQ(percent, c.firstPercent) << c.count << "/" << c.step;
        int code = first;
        int calls = 1;
        while (code == RUN_OK && calls < 10000) {
            code = run.Run(c.step, &percent);
            ++calls;
        }
        EXPECT_EQ(code, RUN_DONE);
        EXPECT_EQ(percent, 100);
        EXPECT_EQ(run.Done(), c.count);
        // Done stays done and processes nothing.
        const std::size_t slicesBefore = run.slices.size();
        EXPECT_EQ(run.Run(c.step, &percent), RUN_DONE);
        EXPECT_EQ(percent, 100);
        EXPECT_EQ(run.slices.size(), slicesBefore);
    }
}

TEST(RunBase, BadStepsProcessNothing)
{
    for (int step : {0, 101, -5}) {
        CountingRun run(10);
        int percent = -1;
        EXPECT_EQ(run.Run(step, &percent), RUN_BADINDEX) << step;
        EXPECT_EQ(percent, 0);
        EXPECT_EQ(run.Done(), 0);
    }
}

TEST(RunBase, ResetStartsAgain)
{
    CountingRun run(10);
    int percent = 0;
    EXPECT_EQ(run.Run(100, &percent), RUN_DONE);
    run.Reset();
    EXPECT_EQ(run.Run(50, &percent), RUN_OK);
    EXPECT_EQ(percent, 50);
}

TEST(RunBase, ScenarioValuesCreateAnUnnamedScenario)
{
    CountingRun run(1);
    EXPECT_EQ(run.ClearScenario(), RUN_EMPTY);
    EXPECT_EQ(run.GetScenario(), nullptr);
    EXPECT_EQ(run.SetScenarioValue(WINIRRI, 12.5f), RUN_OK);
    ASSERT_NE(run.GetScenario(), nullptr);
    float value = 0.0f;
    EXPECT_EQ(run.GetScenarioValue(WINIRRI, &value), RUN_OK);
    EXPECT_FLOAT_EQ(value, 12.5f);
    EXPECT_EQ(run.GetScenario()->GetName(), "");
    EXPECT_EQ(run.ClearScenario(), RUN_OK);
    EXPECT_EQ(run.GetScenario(), nullptr);
    // Without a scenario set nothing is found, and the all-zero scenario stays.
    EXPECT_EQ(run.SetScenario("Warmer"), RUN_NOTFOUND);
    ASSERT_NE(run.GetScenario(), nullptr);
    EXPECT_TRUE(run.GetScenario()->IsZero());
}

}  // namespace
