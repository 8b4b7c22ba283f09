// The message box: a hint, error, warning or yes/no question in the dialog frame. One box
// object serves every message of the run (see TQtMessageHandler for nested requests).
#pragma once
#include <QString>

#include "rt/RTCore.h"
#include "ui/BaseStyleForm.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TFrm_UserMsg : public TFrm_BaseStyleForm {
  Q_OBJECT
 public:
  explicit TFrm_UserMsg(QWidget* parent = nullptr);

  // Prepares the box for one message; sCaption goes in front of the kind's title.
  void initializa(const QString& sCaption, const QString& SrcMsg, TRT_MessageBox_Type aType);

  static constexpr int kImageWidth = 90;
  static constexpr int kMinWidth = 300;
  static constexpr int kMinImageHeight = 70;

  QString SrcMsg() const { return FSrcMsg; }
  QPushButton* OkButton() const { return btnOK; }
  QPushButton* CancelButton() const { return btnExit; }
  QLabel* MessageLabel() const { return FLable; }
  QLabel* MessageImage() const { return FImage; }
  QPlainTextEdit* Memo() const { return Memo1; }
  // Whether the message shows in the scrolling memo (too tall for the label).
  bool MemoShown() const;
  // The tallest the box gets: the screen height minus 400 pixels (at least 200).
  int MaxBoxHeight() const { return FMaxHeight; }
  // Puts the untrimmed message on the clipboard ("复制内容").
  void CopyContent();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ShowCopyMenu(QWidget* source, const QPoint& pos);

  QString FSrcMsg;
  int FMaxHeight = 0;  // screen height minus 400
  TRT_MessageBox_Type FType = MES_HINT;
  QLabel* FImage = nullptr;
  QLabel* FLable = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnExit = nullptr;
};
