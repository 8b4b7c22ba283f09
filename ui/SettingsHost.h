// What the settings dialog asks of the program beyond the settings themselves, handed to the
// dialog by whoever opens it (the quote window). The settings go through TAppSettings, whose
// subscribers (the window, its tray icon and keys) follow each change on their own; the watch
// list goes through TWatchListStore, whose notices the window follows the same way.
#pragma once
#include "model/AppSettings.h"

class ISettingsHost {
 public:
  virtual ~ISettingsHost() = default;
  // Whether the key of a chord setting (ShowHideKey, MoneyKey, GroupKey) was taken at its
  // last change or at start; false when another program holds it.
  virtual bool KeyTaken(TSetting key) const = 0;
  // Whether the desktop has a tray for the icon.
  virtual bool TrayAvailable() const = 0;
  // Lets go of every global key of the program while a key field records a chord (so that its
  // keys reach the field), and takes the stored ones again afterwards.
  virtual void SuspendHotkeys(bool suspended) = 0;
};
