// "开机自动启动": a check box that shows whether the desktop's autostart entry of the program
// exists (read again whenever the box is shown) and creates or removes it when clicked.
#pragma once
#include <QCheckBox>

class TAutostartCheckBox : public QCheckBox {
  Q_OBJECT
 public:
  explicit TAutostartCheckBox(QWidget* parent = nullptr);
  // Reads the state from the entry file.
  void Reload();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Apply(bool enabled);
};
