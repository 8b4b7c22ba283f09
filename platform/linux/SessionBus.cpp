#include "platform/linux/SessionBus.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

bool SessionBusConfigured() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address != nullptr && *address != '\0') return std::string(address) != "disabled:";
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat st {};
  return runtime != nullptr && *runtime == '/' &&
         stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

bool KeepToConfiguredSessionBus() {
  if (SessionBusConfigured()) return true;
  if (setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1) != 0)
    std::perror("quovix: DBUS_SESSION_BUS_ADDRESS");
  std::fprintf(stderr,
               "quovix: no session bus (DBUS_SESSION_BUS_ADDRESS unset, no $XDG_RUNTIME_DIR/bus): "
               "no global-shortcuts portal and no desktop notifications\n");
  return false;
}
