#pragma once

namespace kartovia {

// The end of a DOS program.

// Flushes both standard streams and exits with the status, as the DOS
// runtime's exit did.
[[noreturn]] void dos_exit(int status);

} // namespace kartovia
