// The frame shared by every dialog: a borderless window with a coloured title bar that
// drags the window, a close button, a content area and a button bar. The window stays
// fully transparent until shortly after its first show, so it never flickers while it paints.
#pragma once
#include <QDialog>
#include <functional>
#include <string>
#include <utility>

class QLabel;
class QTimer;
class QToolButton;
class QFrame;
class QPushButton;
class QWidget;

class TFrm_BaseStyleForm : public QDialog {
  Q_OBJECT
 public:
  explicit TFrm_BaseStyleForm(QWidget* parent = nullptr);
  ~TFrm_BaseStyleForm() override;

  static constexpr int kTitleHeight = 36;
  static constexpr int kButtonBarHeight = 55;
  static constexpr int kBorderWidth = 2;
  // The title bar's colour, RGB 69, 129, 180.
  static QColor TitleColor();

  // True from creation until the first-show step has run (a few milliseconds after the
  // window is first shown). Derived dialogs ignore control events caused by filling their
  // controls while it is true.
  bool FirstShow() const { return FFirstShow; }

  QWidget* TitleBar() const { return pnlTop; }
  QLabel* Caption() const { return CaptionLabel; }
  QToolButton* CloseBtn() const { return CloseButton; }
  QWidget* ButtonBar() const { return pnlBottom; }
  QWidget* ContentArea() const { return pnlCenter; }

  // Whether dragging the window's edge resizes it (on by default).
  void SetResizable(bool resizable) { FResizable = resizable; }
  bool Resizable() const { return FResizable; }

 protected:
  // Runs once, about 5 ms after the first show: makes the window opaque.
  virtual void AfterFirstShow();
  // Frame show handler: a caption label still holding its design text takes the title, and
  // the dialog is placed (PlaceOnScreen).
  void showEvent(QShowEvent* event) override;
  // Puts the dialog inside the work area of its screen (sized down to it as far as its
  // minimum size allows) and clear of the windows that stay above the others, such as the
  // quote window; where there is no room beside them it stays above them while it is open.
  // Dialogs that size themselves when shown call it again afterwards; a window that stays
  // above the others itself is left where it put itself.
  void PlaceOnScreen();
  bool eventFilter(QObject* watched, QEvent* event) override;

  // The small dialogs' pieces, built alike: a grey note and the hint line (where a refusal
  // shows in red) for the content area, and the button bar's "确  定" with, on request,
  // "取  消" (which rejects). autoDefault: whether a focused button takes Enter.
  QLabel* NewNoteLabel(const QString& text);
  QLabel* NewHintLabel();
  std::pair<QPushButton*, QPushButton*> AddOkCancelButtons(bool withCancel, bool autoDefault);
  // A refusal for the hint line: the reason in red, escaped.
  static QString RefusalHtml(const std::string& reason);
  // Ends an OK click: unless the input was refused (reason not empty), runs store; a refusal
  // or a store that throws shows on the hint line and keeps the dialog open, else it accepts.
  void AcceptUnlessRefused(QLabel* hint, std::string reason, const std::function<void()>& store);

  bool FFirstShow = true;
  QTimer* FTimer = nullptr;
  int FTimerTag = 0;

  QFrame* BorderPanel = nullptr;
  QWidget* pnlTop = nullptr;
  QLabel* CaptionLabel = nullptr;
  QToolButton* CloseButton = nullptr;
  QWidget* pnlBottom = nullptr;
  QWidget* pnlCenter = nullptr;

 private:
  void FirstShowStep();
  void SetCloseHot(bool hot);
  Qt::Edges EdgesAt(const QPoint& pos) const;
  bool FResizable = true;
};
