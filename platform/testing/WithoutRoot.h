#pragma once

// Root may write into any folder, so a test that needs a folder its process may not write
// runs that part in a child process with the rights of an ordinary user.

#include <functional>

namespace terrix::platform::testing {

// What RunWithoutRoot returns when the child could not give up root's rights.
inline constexpr int kCannotDropRoot = 125;

// Runs `work` in a child process: as the user and group 65534 ("nobody") when this process is
// root, as it is otherwise. Returns the child's exit status, which is what `work` returned
// (0 to 124), kCannotDropRoot, or -1 when the child did not exit.
int RunWithoutRoot(const std::function<int()>& work);

}  // namespace terrix::platform::testing
