/*
 * Lets queued notes finish, then closes any open file, completing a pending replacement.
 */
#include "platform/services.hpp"

namespace hk {

void Services::EndProgram() {
  tunes.WaitUntilSilent();
  if (file.isOpen()) file.CloseFile();
}

}  // namespace hk
