// The main of window tests: the Qt application (offscreen), the scripted services, failures of
// the layer reported as test failures, and a watchdog for modal dialogs left open.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/application.h"
#include "platform/printing.h"
#include "windowtest.h"

namespace fw::test {

ImagePrinter& TestPrinter() {
  static auto printer = std::make_shared<ImagePrinter>();
  return *printer;
}

namespace {

class FreshServices : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    auto hooks = GetTestHooks().fail;
    GetTestHooks().fail = nullptr;  // leftovers of an earlier test are not this test's failures
    ScriptedServices::Instance().Reset();
    GetTestHooks().fail = hooks;
    TestPrinter() = ImagePrinter();
  }
};

}  // namespace
}  // namespace fw::test

int main(int argc, char** argv) {
  // Tests never need a display (test discovery runs without the test environment).
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  fw::Application::InitQt(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  fw::test::ScriptedServices::Instance().Install();
  std::shared_ptr<fw::PrinterService> printer(std::shared_ptr<fw::PrinterService>{}, &fw::test::TestPrinter());
  fw::GetPrinterService() = printer;
  fw::GetTestHooks().fail = [](const std::string& what) { ADD_FAILURE() << what; };
  fw::GetTestHooks().modalWatchdogMs = 10000;
  ::testing::UnitTest::GetInstance()->listeners().Append(new fw::test::FreshServices);
  return RUN_ALL_TESTS();
}
