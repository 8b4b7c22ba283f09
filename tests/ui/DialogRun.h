// One OK click on a small dialog of a watch-list entry (holding, price alert) and what came of
// it: what the dialog handed to its store, whether it closed, and the hint line it left.
#pragma once
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QtTest>
#include <functional>
#include <stdexcept>
#include <vector>

template <typename T>
struct TDialogRun {
  std::vector<T> Stored;
  bool Accepted = false;
  bool StillOpen = false;
  QString Hint;
};

// The dialog's store: records into run, or raises as a locked database does.
template <typename T>
std::function<void(const T&)> RecordInto(TDialogRun<T>& run, bool storeFails) {
  return [&run, storeFails](const T& value) {
    if (storeFails) throw std::runtime_error("database is locked");
    run.Stored.push_back(value);
  };
}

// Shows dlg, lets fill() type into its fields, clicks OK and records the outcome in run.
template <typename TDialog, typename T>
void ClickOk(TDialog& dlg, TDialogRun<T>& run, const std::function<void()>& fill) {
  dlg.show();
  if (!QTest::qWaitForWindowExposed(&dlg)) return;
  fill();
  QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
  run.Accepted = dlg.result() == QDialog::Accepted;
  run.StillOpen = dlg.isVisible();
  run.Hint = dlg.HintLabel()->text();
}
