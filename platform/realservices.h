// The real message box and help window of the services, for the tests that try them on the
// screen, and the wrapping of a message box's text.
#pragma once

#include <memory>
#include <string>

#include "platform/services.h"

class QFontMetrics;

namespace fw {

std::shared_ptr<MessageBoxService> MakeRealMessageBoxService();
std::shared_ptr<HelpService> MakeRealHelpService();

// The text with every line that is wider than maxWidth pixels broken at its blanks; a word
// wider than that by itself is broken after a folder separator, or else where it must.
std::string WrapMessageText(const std::string& text, const QFontMetrics& metrics, int maxWidth);

}  // namespace fw
