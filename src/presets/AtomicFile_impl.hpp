#pragma once

// A test seam of ReplaceFileAtomically: failures that a test cannot bring about otherwise (a
// process that may write anywhere cannot be refused a file or a rename).

#include <functional>

namespace qirmirtkiv::implementation {

enum class file_replace_step_t { open, write, sync, rename };

/// Asked before each step of ReplaceFileAtomically; answering true makes the step fail as a
/// failing system call would. Empty (the default): no step is made to fail.
using file_replace_fault_t = std::function<bool(file_replace_step_t)>;
void SetFileReplaceFault(file_replace_fault_t fault);

} // namespace qirmirtkiv::implementation
