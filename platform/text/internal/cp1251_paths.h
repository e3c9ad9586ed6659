#pragma once
// The conversions from UTF-8 of cp1251.h along a path of the caller's
// choice, so that the tests run each; the public ones take kProgramPath.

#include "platform/text/code_path.h"
#include "platform/text/cp1251.h"

namespace text {

std::string utf8ToCp1251(std::string_view utf8, bool* lossy, CodePath path);
std::variant<std::string, Utf8Fault> utf8ToCp1251Exactly(std::string_view utf8, CodePath path);
std::string utf8ToCp1251ForTerminal(std::string_view utf8, CodePath path);

}  // namespace text
