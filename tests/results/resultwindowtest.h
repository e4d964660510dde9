// Helpers of the result-window tests: an application with an MDI frame (and, when asked, the
// program's frame menu), and a stand-in control dialog that keeps the location requests it is
// posted, as it reads them when it takes the message.
#pragma once

#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/mdi.h"
#include "shell/shellmessages.h"

namespace resultstest {

class TestApp : public fw::Application {
 public:
  // With a menu name the frame carries that menu as the program's frame does.
  explicit TestApp(std::string menu = std::string()) : Application("RESULTWINDOWTEST"), menu_(std::move(menu)) {}
  void InitMainWindow() override {
    client = new fw::MdiClient;
    frame = new fw::MdiFrame("Frame", client);
    if (!menu_.empty()) frame->SetMenuDescr(fw::MenuDescr(menu_, 2, 1, 0, 0, 2, 1));
    SetMainWindow(frame);
  }
  fw::MdiClient* client = nullptr;
  fw::MdiFrame* frame = nullptr;

 private:
  std::string menu_;
};

class Receiver : public fw::Window {
 public:
  Receiver() : fw::Window(nullptr) {
    OnMessage(UM_LOCATIONACTION, [this](fw::WParam w, fw::LParam l) -> fw::LResult {
      received.push_back({static_cast<int>(w), *reinterpret_cast<const LocationRequest*>(l)});
      return 0;
    });
  }
  struct Got {
    int action;
    LocationRequest request;
  };
  std::vector<Got> received;
};

}  // namespace resultstest
