// The running window's end of the command channel: the commands another start of the program
// sends (app/CommandChannel.h).
#pragma once

class TFrmMain;
class TInstanceServer;

// The running program obeys the channel's commands: quit closes the window (its position is
// saved), toggle hides or shows it, toggle-money hides or shows the money figures,
// toggle-compact switches between the one-line ticker and the full window, show
// shows it, "group ID" shows that group (false for an unknown one), reload reads the watch
// list again (after an import).
void ServeInstanceCommands(TInstanceServer& server, TFrmMain& frm);
