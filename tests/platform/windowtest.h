// The fixture of window tests: after each test the queued messages run and the scripted
// services report what was expected but never came, then start afresh.
#pragma once

#include <gtest/gtest.h>

#include "platform/scriptedservices.h"

namespace fw::test {

class WindowTest : public ::testing::Test {
 protected:
  ScriptedServices& services = ScriptedServices::Instance();
  void TearDown() override {
    ProcessEvents();
    services.Reset();
  }
};

// The image printer the test main installs as printer service.
ImagePrinter& TestPrinter();

}  // namespace fw::test
