// The settings dialog's pages "关于" (product name, version and the terms of use with the
// contact fields of the last announcement) and "赞助作者" (the sponsor pictures).
#pragma once
#include <QWidget>

class QLabel;
class QMenu;
class QPlainTextEdit;
class TGlobal;

class TSysConfigAboutPage : public QWidget {
  Q_OBJECT
 public:
  explicit TSysConfigAboutPage(QWidget* parent = nullptr);
  // Fills the names and the terms' contact fields (from the context's announcement).
  void Load(TGlobal& global);

  QLabel* ProductNameLabel() const { return labelN; }
  QLabel* ProductVersionLabel() const { return labelV; }
  QPlainTextEdit* RemarkMemo() const { return mmRemark; }

 private:
  QLabel* labelN = nullptr;
  QLabel* labelV = nullptr;
  QPlainTextEdit* mmRemark = nullptr;
};

class TSysConfigSponsorPage : public QWidget {
  Q_OBJECT
 public:
  // menu: what a right click on the text opens (the watch list's menu, as it always has).
  TSysConfigSponsorPage(QMenu* menu, QWidget* parent = nullptr);

  QLabel* SponsorLabel() const { return lblSponsor; }
  QLabel* SponsorPicture(int index) const { return index == 0 ? DBImageEh1 : DBImageEh2; }

 protected:
  // Swallows the mouse wheel over the two pictures.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* lblSponsor = nullptr;
  QLabel* DBImageEh1 = nullptr;
  QLabel* DBImageEh2 = nullptr;
};
