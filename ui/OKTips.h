// The fading tip: a short confirmation in the middle of the screen that stays 600 ms at full
// opacity, then fades out and closes by itself (about a second in all). The alert tip is the
// same tip held 8 s, or until it is clicked, so that an alert is not missed.
#pragma once
#include <QDialog>
#include <cstdint>

class QLabel;
class QTimer;

class TFrm_OKTips : public QDialog {
  Q_OBJECT
 public:
  explicit TFrm_OKTips(QWidget* parent = nullptr);

  // Creates, shows modally and destroys one tip; returns when it has faded out.
  static void ShowOKTips(const QString& sTips);
  // Shows one tip without waiting for it; it destroys itself when it has faded out. The
  // window title is the text, so that the tip can be told apart from others.
  static TFrm_OKTips* ShowFadingTip(const QString& sTips);
  // The same for a fired alert: held kAlertHoldMs before it fades; a click closes it at once.
  static TFrm_OKTips* ShowAlertTip(const QString& sTips);

  // Prepares the tip for a text: width = measured text width + 80, at least 240.
  void SetTips(const QString& sTips);
  static int WidthForTextWidth(int textWidth) { return std::max(240, textWidth + 80); }

  static constexpr int kHeight = 66;
  static constexpr int kHoldMs = 600;
  static constexpr int kAlertHoldMs = 8000;
  static constexpr int kFadeStep = 6;
  static constexpr int kCloseAlpha = 40;

  int Alpha() const { return FAlpha; }
  QString Tips() const { return FTips; }
  int HoldMs() const { return FHoldMs; }
  // One step of the fade, run every 10 ms by the tip's timer: the hold is judged on the
  // process clock's tick count, so tests drive it with a manual clock.
  void Timer1Timer();
  QTimer* FadeTimer() const { return Timer1; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  static TFrm_OKTips* ShowNonModal(const QString& sTips, int holdMs, bool clickCloses);

  uint32_t FStartTime = 0;
  int FTag = 0;
  int FAlpha = 255;
  int FHoldMs = kHoldMs;
  bool FClickCloses = false;
  QString FTips;
  QLabel* FMeasure = nullptr;
  QTimer* Timer1 = nullptr;
};
