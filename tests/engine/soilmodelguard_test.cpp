// The soil-model guard: which values a run's species install into the options, and that the
// values they replaced always come back.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/soilmodelguard.h"
#include "engine/speciesstore.h"
#include "foundation/globaloptions.h"
#include "speciesfiles_testutil.h"

using namespace speciesfiles;

namespace {

// Builds one species record with CR LF line ends. extra goes in directly before *END, so it must
// be empty or made of whole lines that each end in \r\n.
std::string Record(int id, const std::string& name, const std::string& extra = "") {
    return "ID  " + std::to_string(id) + "\r\nSPECIES  " + name + "\r\n" + extra + "*END\r\n";
}

class SoilModelGuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFile(ws.species() + "/species.par",
                  Record(1, "Own", "PARAM  STRMAX 80.0\r\nPARAM  PETCF  0.9\r\n") + Record(2, "Plain") +
                      Record(3, "Twin", "PARAM  STRMAX 80.0\r\nPARAM  PETCF  0.9\r\n") +
                      Record(4, "Capacity", "PARAM  STRMAX 100\r\n"));
        store = std::make_unique<SpeciesStore>(ws.species() + "/species.par");
        // The global store is a plain pointer into this fixture. TearDown puts the previous one
        // back before the store member is destroyed, so the global never points at a dead store.
        previous = SetSpeciesStore(store.get());
        // These values differ from the 80 and 0.9 of Own and Twin, so an install shows. Capacity's
        // 100 equals the option on purpose, which lets it agree with Plain.
        ws.options().MaxSoilMoistureStorage = 100.0f;
        ws.options().EvapotransporationCoefficient = 0.8f;
    }
    void TearDown() override { SetSpeciesStore(previous); }
    Workspace ws;
    std::unique_ptr<SpeciesStore> store;
    SpeciesStore* previous = nullptr;
};

TEST_F(SoilModelGuardTest, InstallsTheRunsValuesAndRestoresTheOptions) {
    struct Case {
        const char* species1;
        const char* species2;
        // True also when the installed values equal the options, as for Plain, so the values alone
        // can't tell an install from none.
        bool installed;
        float strmax;  // inside the guard's scope
        float petcf;
    };
    const Case cases[] = {
        {.species1 = "Own", .species2 = "", .installed = true, .strmax = 80.0f, .petcf = 0.9f},
        {.species1 = "", .species2 = "Own", .installed = true, .strmax = 80.0f, .petcf = 0.9f},
        {.species1 = "Plain", .species2 = "", .installed = true, .strmax = 100.0f, .petcf = 0.8f},
        {.species1 = "Own", .species2 = "Twin", .installed = true, .strmax = 80.0f, .petcf = 0.9f},
        // The options' value stands for the species without its own, and it agrees.
        {.species1 = "Capacity", .species2 = "Plain", .installed = true, .strmax = 100.0f, .petcf = 0.8f},
        // Disagreeing species install nothing.
        {.species1 = "Own", .species2 = "Plain", .installed = false, .strmax = 100.0f, .petcf = 0.8f},
        {.species1 = "", .species2 = "", .installed = false, .strmax = 100.0f, .petcf = 0.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.species1) + " / " + c.species2);
        {
            // The inner braces end the guard's life before the restore checks. A value left behind
            // would also spoil the starting point of the next case.
            SoilModelGuard guard(c.species1, c.species2);
            EXPECT_EQ(guard.Installed(), c.installed);
            EXPECT_FLOAT_EQ(GetOptions()->MaxSoilMoistureStorage, c.strmax);
            EXPECT_FLOAT_EQ(GetOptions()->EvapotransporationCoefficient, c.petcf);
        }
        EXPECT_FLOAT_EQ(GetOptions()->MaxSoilMoistureStorage, 100.0f);
        EXPECT_FLOAT_EQ(GetOptions()->EvapotransporationCoefficient, 0.8f);
    }
}

TEST_F(SoilModelGuardTest, RestoresWhenTheScopeIsLeftByAnException) {
    try {
        // This constructor takes the two values directly, capacity first and coefficient second,
        // so no species is involved.
        SoilModelGuard guard(55.0f, 0.5f);
        EXPECT_FLOAT_EQ(GetOptions()->MaxSoilMoistureStorage, 55.0f);
        throw std::runtime_error("run failed");
    } catch (const std::runtime_error&) {
    }
    // Unwinding destroys the guard on the way to the handler, so the options are back by the time
    // this line runs.
    EXPECT_FLOAT_EQ(GetOptions()->MaxSoilMoistureStorage, 100.0f);
    EXPECT_FLOAT_EQ(GetOptions()->EvapotransporationCoefficient, 0.8f);
}

TEST_F(SoilModelGuardTest, NestedGuardsRestoreInTurn) {
    {
        SoilModelGuard outer(60.0f, 0.6f);
        {
            // The inner guard has to save what it finds, 60 and 0.6, and not the fixture's 100 and
            // 0.8. Otherwise the checks after its scope would fail.
            SoilModelGuard inner("Own", "");
            EXPECT_FLOAT_EQ(GetOptions()->MaxSoilMoistureStorage, 80.0f);
        }
        EXPECT_FLOAT_EQ(GetOptions()->MaxSoilMoistureStorage, 60.0f);
        EXPECT_FLOAT_EQ(GetOptions()->EvapotransporationCoefficient, 0.6f);
    }
    EXPECT_FLOAT_EQ(GetOptions()->MaxSoilMoistureStorage, 100.0f);
}

}  // namespace
