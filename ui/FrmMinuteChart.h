// The small window of the day's chart beside the quote window: the program's dialog frame
// (title bar with the security's name and code, no button bar, no close button), a tool
// window above the others that never takes the focus, so the quote window keeps it and the
// pointer can rest on the rows. The quote window's hover code opens, fills and closes it.
#pragma once
#include <QRect>
#include <QString>

#include "ui/BaseStyleForm.h"

class TMinuteChartView;

class TFrm_MinuteChart : public TFrm_BaseStyleForm {
  Q_OBJECT
 public:
  static constexpr int kWidth = 400;
  static constexpr int kHeight = 250;

  explicit TFrm_MinuteChart(QWidget* parent = nullptr);

  TMinuteChartView* View() const { return FView; }
  // The title: the name (the alias when set) and the code, e.g. "贵州茅台 600519".
  void SetTitle(const QString& title);
  // Shows the window beside anchor (the quote window's frame), right of it when the screen
  // has room there, else left of it, its top at rowTop (clamped to the screen).
  void ShowBeside(const QRect& anchor, int rowTop);
  // Where the window goes for anchor and rowTop on a screen's available area.
  static QPoint PlaceBeside(const QRect& anchor, int rowTop, const QRect& screen, QSize size);

 private:
  TMinuteChartView* FView = nullptr;
};
