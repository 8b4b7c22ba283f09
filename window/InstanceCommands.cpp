/*
 * Maps each text command of the channel to one call on the quote window and answers whether it was
 * obeyed; an unknown command gives false.
 */
#include "window/InstanceCommands.h"

#include <cstdint>
#include <string>

#include "platform/InstanceChannel.h"
#include "rt/RTText.h"
#include "window/FrmMain.h"

void ServeInstanceCommands(TInstanceServer& server, TFrmMain& frm) {
  server.SetHandler([&frm](const std::string& command) {
    if (command == "quit") {
      frm.close();  // saves the position and ends the process, as the close key does
    } else if (command == "toggle") {
      frm.ToggleQuotesHidden();
    } else if (command == "toggle-money") {
      frm.ToggleMoneyHidden();
    } else if (command == "toggle-compact") {
      frm.ToggleCompact();
    } else if (command == "show") {
      frm.SetQuotesHidden(false);
    } else if (command == "reload") {
      frm.ReloadWatchList();
    } else if (command.rfind("group ", 0) == 0) {
      // For "group 12" the text from position 6 is "12"; the fallback 0 is refused before
      // ShowGroup is asked.
      const int64_t id = ParseInt64Or(command.substr(6), 0);
      return id > 0 && frm.ShowGroup(id);
    } else {
      return false;
    }
    return true;
  });
}
