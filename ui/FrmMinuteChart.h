// The small window of the day's chart beside the quote window: the program's dialog frame
// (title bar with the security's name and code, no button bar, no close button), a tool
// window above the others that never takes the focus, so the quote window keeps it and the
// pointer can rest on the rows. The quote window's hover code opens, fills and closes it.
// It has two pages, the day's minute chart (分时) and the daily K-line (日K); the title bar
// names the page shown, and a click on it asks for the other (PageToggleRequested).
#pragma once
#include <QRect>
#include <QString>

#include "ui/BaseStyleForm.h"

class QStackedWidget;
class TKLineView;
class TMinuteChartView;

class TFrm_MinuteChart : public TFrm_BaseStyleForm {
  Q_OBJECT
 public:
  static constexpr int kWidth = 400;
  static constexpr int kHeight = 250;

  explicit TFrm_MinuteChart(QWidget* parent = nullptr);

  enum TPage { Page_Minute = 0, Page_KLine = 1 };

  TMinuteChartView* View() const { return FView; }
  TKLineView* KLine() const { return FKLine; }
  // The title: the name (the alias when set) and the code, e.g. "贵州茅台 600519"; the title
  // bar adds the page's name ("分时", "日K").
  void SetTitle(const QString& title);
  void SetPage(TPage page);
  TPage Page() const { return FPage; }
  QString CaptionText() const;

 signals:
  // A left click on the title bar.
  void PageToggleRequested();

 public:
  // Shows the window beside anchor (the quote window's frame), right of it when the screen
  // has room there, else left of it, its top at rowTop (clamped to the screen).
  void ShowBeside(const QRect& anchor, int rowTop);
  // Where the window goes for anchor and rowTop on a screen's available area.
  static QPoint PlaceBeside(const QRect& anchor, int rowTop, const QRect& screen, QSize size);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowCaption();

  TMinuteChartView* FView = nullptr;
  TKLineView* FKLine = nullptr;
  QStackedWidget* FPages = nullptr;
  TPage FPage = Page_Minute;
  QString FTitle;
};
