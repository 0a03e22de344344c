// SPDX-License-Identifier: MIT
#pragma once
// Checks on run-time errors: the message text that the operator would see.

#include <gtest/gtest.h>

#include <string>

#include "base/message_table.h"
#include "base/run_error.h"

namespace vorn::test {

// The message text of the run-time error that `operation` raises, or "(no error)".
template <typename Operation>
std::string errorText(Operation&& operation) {
  try {
    operation();
  } catch (const RunError& error) {
    return std::string(messageText(static_cast<std::uint16_t>(error.code())));
  }
  return "(no error)";
}

}  // namespace vorn::test
