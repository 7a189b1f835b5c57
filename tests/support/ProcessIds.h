// Process ids for the tests of what a file's name says about the process that wrote it.
#pragma once

namespace testing_support {

// The id of this process, which runs.
unsigned long ThisProcessId();

// The id of a process that ran and has ended (a child made for the purpose and waited for).
unsigned long EndedProcessId();

} // namespace testing_support
