// The list "今日提醒": the alerts fired today (price alerts and day-gain alerts), each with its
// time on its market's clock, oldest first; amounts as "****" while money is hidden. One
// window at a time, non-modal; closing destroys it. It fills itself again when an alert fires
// while it is open.
#pragma once
#include "ui/BaseStyleForm.h"

class QListWidget;
class TGlobal;

class TFrm_TodayAlerts : public TFrm_BaseStyleForm {
  Q_OBJECT
 public:
  // Creates the window unless it is open, fills it and brings it to the front.
  static void ShowTodayAlerts(TGlobal& global);
  // The open window; nullptr when none is open.
  static TFrm_TodayAlerts* Instance();
  // Fills the open window again (none open: nothing).
  static void RefillOpen();

  explicit TFrm_TodayAlerts(TGlobal& global, QWidget* parent = nullptr);

  // Reads today's alerts and the money mask again.
  void Refill();
  // One row per alert: "10:31:05  贵州茅台 1342.25 突破上限 1340.00"; a single "今日暂无提醒"
  // row when there is none.
  QListWidget* AlertList() const { return lstAlerts; }

 private:
  TGlobal& FGlobal;
  QListWidget* lstAlerts = nullptr;
};
